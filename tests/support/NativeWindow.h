#pragma once
// A control's window on the screen backend that the test program links (Qt on Linux,
// Win32 on Windows): what a test reads from it and what the window system or the user
// does to it. The model's integration suites go through these, so that the same cases
// run on both backends.

#include "framework/classes/Types.h"
#include "framework/graphics/Color.h"
#include "framework/stdctrls/RichRun.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TControl;
class TCustomForm;
class TWinControl;

// What a window shows, as the screen has it: rows top-down, each pixel 0x00RRGGBB.
struct TShot {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;

    TColor Pixel(int x, int y) const;
    TShot Copy(int x, int y, int w, int h) const;
    bool operator==(const TShot&) const = default;
};

inline TColor PixelOf(const TShot& shot, int x, int y) { return shot.Pixel(x, y); }

// Keys as the keyboard delivers them.
enum class TKey { Tab, Return, Enter, Space, Escape, Down };

namespace native {

// The control's window painted now, whole (its windowed children included).
TShot Grab(TWinControl* control);
// The window is shown on the screen (its own visibility, as the window system has it).
bool Shown(TWinControl* control);
// The window's client area in screen coordinates.
TRect ClientOnScreen(TWinControl* control);
// A child window's place in its parent's client area.
TRect Placement(TWinControl* control);
// The number of top-level entries on a form's menu bar (0 without a bar).
int MenuBarEntries(TCustomForm* form);

// What the window shows as its text, in UTF-8 (line breaks as "\n"): a form's caption, a
// button's, a memo's or rich edit's lines, a simple status bar's text.
std::string ShownText(TWinControl* control);
// A combo box's items as its window lists them, and a form's menu bar entries, in UTF-8.
std::vector<std::string> ShownItems(TWinControl* combo);
std::vector<std::string> MenuBarCaptions(TCustomForm* form);
// The user picks an item of a combo box's list, or types over all of a memo's text.
void PickItem(TWinControl* combo, int index);
void TypeText(TWinControl* memo, const std::string& utf8);

// A list box's rows: where they are shown, which one is selected (-1: none, -2: a state a
// single-selection list cannot have), and the user's click at a point of the area the rows
// are shown in, or on the middle of a row.
TRect RowArea(TWinControl* list);
TRect RowRect(TWinControl* list, int row);
int SelectedRow(TWinControl* list);
void ClickInRows(TWinControl* list, TPoint p);
void ClickRow(TWinControl* list, int row);

// A rich edit's text as it shows it: the format of the last character of the first match of
// utf8 (Found false without a match), or of the first character of paragraph n. Reading a
// format leaves the box's selection and scroll position as they were.
struct TShownFormat {
    bool Found = false;
    bool Bold = false;
    double Points = 0;
    TColor Color = 0;
    std::string Family;
    bool Italic = false;
    bool Underline = false;
    TRichPosition Position = TRichPosition::Normal;
};
TShownFormat FormatOfText(TWinControl* edit, const std::string& utf8);
TShownFormat FormatOfParagraph(TWinControl* edit, int paragraph);
// A window's vertical scroll bar: whether there is anything to scroll, and its position;
// and where a text box's caret stands (characters from the start).
struct TScrollState {
    bool Scrollable = false;
    int Position = 0;
};
TScrollState VerticalScroll(TWinControl* control);
int CaretPosition(TWinControl* edit);

// The window system closes the form, as its close box does.
void Close(TCustomForm* form);
// The window system gives a form a client area of that size, or puts its client area's
// top-left corner at (x, y) on the screen.
void ResizeClient(TCustomForm* form, int width, int height);
void MoveClient(TCustomForm* form, int x, int y);
// The system's own button click, as the user's on a push button; false when the control's
// window is no button.
bool ClickButton(TWinControl* button);

// The control's window holds the keyboard focus.
bool HasFocus(TWinControl* control);
// A key pressed and released on the window that holds the keyboard focus, through the
// window system's own delivery (keys it leaves go to its parents, dialog keys to the
// form); false when no window has the focus.
bool PressKey(TKey key, bool shift = false);
// A key pressed on the control's window itself, wherever the focus is.
void PressKeyOn(TWinControl* control, TKey key);

// The real pointer (not the scripted one) moved to a screen point.
void MoveRealPointer(TPoint p);

// Records the parts of a form's client area that the window system asks to repaint.
class TRepaintLog {
public:
    explicit TRepaintLog(TCustomForm* form);
    ~TRepaintLog();
    TRepaintLog(const TRepaintLog&) = delete;
    TRepaintLog& operator=(const TRepaintLog&) = delete;

    // Every pixel of r was asked for since the log began.
    bool Covers(const TRect& r) const;
    // The smallest rectangle holding all that was asked for.
    TRect Extent() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace native
