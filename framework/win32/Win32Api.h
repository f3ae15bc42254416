#pragma once

// The Windows API for the backend's own files, and only for them.
//
// The Windows headers define many names as macros that the model also declares, with the
// same classic values (WM_TIMER, MB_OK, DT_CENTER, RGB, ...), and rename calls and methods
// by their A/W macros (MessageBox, DrawText, TextOut). Macros rewrite tokens wherever they
// stand, inside namespaces and classes too, so the two are kept apart by units:
//
// - The backend's units that include this header (the system side) include only model
//   headers that declare no name of the Windows API: controls, forms, menus, fonts,
//   surfaces, the backend interface, Guarded.h. The constants they use come from the
//   system, with the same values as the model's.
// - The model's names that clash live in headers of their own (Messages.h, MessageBox.h,
//   Color.h, FontCharset.h, TextFormat.h, Platform.h), and a model header that declares a
//   method named as a Windows call includes the constants it takes (Application.h
//   MessageBox.h, Canvas.h TextFormat.h). So a unit that includes this header first fails
//   to compile on such a header instead of renaming a model declaration.
// - What the system side needs from the application it reaches through Win32Model.h,
//   defined in a unit of the model's side that never includes this header.
//
// The build proves it: framework/CMakeLists.txt compiles this header followed by every
// model header that a backend unit includes (Win32HeaderCheck.cpp), and that unit is part
// of the backend; the Windows suite's Win32ModelNames checks that none of those headers,
// nor any they include, names a macro of the Windows headers (CheckModelNames.cmake).

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif

#include <windows.h>

#include <commctrl.h>
#include <richedit.h>
