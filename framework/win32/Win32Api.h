#pragma once

// The Windows API for the backend's own files, and only for them.
//
// The model names the classic constants and calls itself (WM_TIMER, MB_OK, DT_CENTER,
// RGB, MessageBox, DrawText, ...) with the classic values; the system headers define the
// same names as macros. Those macros are dropped here, so the model's declarations stand
// whichever header comes first, and the values, being the same, still reach the system.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif

#include <windows.h>

#include <commctrl.h>
#include <richedit.h>

// Functions the model has as methods of its own.
#undef DrawText
#undef MessageBox
#undef TextOut

// Constants the model declares.
#undef ANSI_CHARSET
#undef CLR_INVALID
#undef DEFAULT_CHARSET
#undef SYMBOL_CHARSET
#undef DT_BOTTOM
#undef DT_CALCRECT
#undef DT_CENTER
#undef DT_EXPANDTABS
#undef DT_LEFT
#undef DT_NOPREFIX
#undef DT_RIGHT
#undef DT_SINGLELINE
#undef DT_VCENTER
#undef DT_WORDBREAK
#undef IDABORT
#undef IDCANCEL
#undef IDIGNORE
#undef IDNO
#undef IDOK
#undef IDRETRY
#undef IDYES
#undef MB_ABORTRETRYIGNORE
#undef MB_DEFBUTTON2
#undef MB_DEFBUTTON3
#undef MB_ICONASTERISK
#undef MB_ICONERROR
#undef MB_ICONEXCLAMATION
#undef MB_ICONHAND
#undef MB_ICONINFORMATION
#undef MB_ICONMASK
#undef MB_ICONQUESTION
#undef MB_ICONSTOP
#undef MB_ICONWARNING
#undef MB_OK
#undef MB_OKCANCEL
#undef MB_RETRYCANCEL
#undef MB_SETFOREGROUND
#undef MB_TOPMOST
#undef MB_TYPEMASK
#undef MB_YESNO
#undef MB_YESNOCANCEL
#undef MK_LBUTTON
#undef VK_ESCAPE
#undef VK_RETURN
#undef VK_SPACE
#undef VK_TAB
#undef WA_ACTIVE
#undef WA_CLICKACTIVE
#undef WA_INACTIVE
#undef WM_ACTIVATE
#undef WM_KEYDOWN
#undef WM_KILLFOCUS
#undef WM_SETFOCUS
#undef WM_LBUTTONDBLCLK
#undef WM_LBUTTONDOWN
#undef WM_LBUTTONUP
#undef WM_MOUSEMOVE
#undef WM_QUERYNEWPALETTE
#undef WM_TIMER
#undef WM_USER
#undef RGB
#undef GetRValue
#undef GetGValue
#undef GetBValue

// The model's declarations of what was dropped above.
#include "framework/controls/Messages.h"
#include "framework/forms/MessageBox.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/TextFormat.h"
