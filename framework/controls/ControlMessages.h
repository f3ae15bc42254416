#pragma once

// A message as the model passes it, and the model's own message numbers (CM_*). Nothing here
// is a name of the Windows API, so the Win32 backend's units include this beside the
// system's headers; the numbers the model shares with Windows are in Messages.h.

#include "framework/classes/Event.h"

#include <cstdint>
#include <type_traits>

// Pointer-sized, and the very types the Windows headers declare: signed values are a
// `long` where that is pointer-sized (32-bit Windows, where intptr_t is an int), else a
// `long long`.
using WPARAM = std::uintptr_t;
using LPARAM = std::conditional_t<sizeof(long) == sizeof(void*), long, long long>;
using LRESULT = LPARAM;

// A message as the classic window procedures see it.
struct TMessage {
    unsigned Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

// A window procedure: a control's WindowProc, a hidden message window's handler.
using TWndMethod = TEvent<void(TMessage& Message)>;

constexpr unsigned CM_BASE = 0xB000;
// A form asks its controls whether one of them answers a dialog key (Enter, Esc): WParam
// is the key; a control that acts on it sets Result to 1.
constexpr unsigned CM_DIALOGKEY = CM_BASE + 5;
// Asked before Tab moves focus to the next control: WParam VK_TAB, LParam the shift state.
// A control that moves within itself instead sets Result to 1 and gets the key as WM_KEYDOWN.
constexpr unsigned CM_WANTSPECIALKEY = CM_BASE + 16;
constexpr unsigned CM_MOUSEENTER = CM_BASE + 19;
constexpr unsigned CM_MOUSELEAVE = CM_BASE + 20;

inline LPARAM MakeLParam(int lo, int hi)
{
    return static_cast<LPARAM>(static_cast<std::uint32_t>(
        (static_cast<std::uint16_t>(lo)) | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(hi)) << 16)));
}
inline int LParamX(LPARAM l) { return static_cast<std::int16_t>(l & 0xFFFF); }
inline int LParamY(LPARAM l) { return static_cast<std::int16_t>((l >> 16) & 0xFFFF); }
inline unsigned LoWord(std::uintptr_t v) { return static_cast<unsigned>(v & 0xFFFF); }
