#pragma once

#include "framework/classes/Event.h"
#include "framework/classes/Types.h"
#include "framework/controls/Messages.h"

#include <cstdint>

class TCanvas;

// The thin platform calls that product code makes directly, with their classic meaning.

// A hidden window that receives messages (timers) through a window procedure.
class TMessageWindow;
using HWND = TMessageWindow*;

HWND AllocateHWnd(TWndMethod method);
void DeallocateHWnd(HWND wnd);
// Starts (or restarts) timer id of wnd; WM_TIMER with WParam = id arrives at the
// window procedure. Returns 0 when no timer can be had. No callbacks are supported.
std::uintptr_t SetTimer(HWND wnd, std::uintptr_t id, unsigned elapseMs, void* timerProc);
bool KillTimer(HWND wnd, std::uintptr_t id);
// Default handling for the messages a window procedure does not handle itself.
LRESULT DefWindowProc(HWND wnd, unsigned msg, WPARAM wParam, LPARAM lParam);

// The pointer's position on the screen.
bool GetCursorPos(TPoint* point);

using HDC = TCanvas*;
constexpr std::uint32_t SRCCOPY = 0x00CC0020;
// Copies a block of pixels between canvases (SRCCOPY only).
bool BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, std::uint32_t rop);

// Dynamic libraries, found by the system loader's standard search but never in the current
// directory. Where shared objects are the system's libraries, a classic "NAME.dll" is
// looked up as "libNAME.so".
using HMODULE = void*;
using FARPROC = void*;
HMODULE LoadLibraryA(const char* fileName);
FARPROC GetProcAddress(HMODULE module, const char* procName);
bool FreeLibrary(HMODULE module);
