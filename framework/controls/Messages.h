#pragma once

// The message numbers, keys and states the model shares with the Windows API, with the
// classic names and values. The Windows headers define the same names as macros: no unit
// that includes them includes this header (the Win32 backend takes these from the system,
// with the same values).
#include "framework/controls/ControlMessages.h"

// Message numbers with the values the product uses. Only numbers that something dispatches.
constexpr unsigned WM_ACTIVATE = 0x0006;
// Focus came to the window (WParam 0) or left it. LParam of WM_SETFOCUS tells how it came,
// which the classic message leaves to the window to find out: 1 by Tab, -1 by Shift+Tab,
// 0 otherwise.
constexpr unsigned WM_SETFOCUS = 0x0007;
constexpr unsigned WM_KILLFOCUS = 0x0008;
// A key went down in the focused window: WParam is the virtual key, LParam the shift
// state (TShiftState's bits). A control that acts on the key sets Result to 1; the rest go
// on to the form (dialog keys).
constexpr unsigned WM_KEYDOWN = 0x0100;
constexpr unsigned WM_TIMER = 0x0113;
constexpr unsigned WM_MOUSEMOVE = 0x0200;
constexpr unsigned WM_LBUTTONDOWN = 0x0201;
constexpr unsigned WM_LBUTTONUP = 0x0202;
constexpr unsigned WM_LBUTTONDBLCLK = 0x0203;
constexpr unsigned WM_QUERYNEWPALETTE = 0x030F;
constexpr unsigned WM_USER = 0x0400;

// WM_ACTIVATE states (low word of WParam).
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;

// Virtual keys: those a form hands to its dialog buttons, and those controls act on.
constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_SPACE = 0x20;

// Mouse key state flags carried in WParam of the button messages.
constexpr WPARAM MK_LBUTTON = 0x0001;
