#pragma once

#include "framework/backend/WindowHandle.h"
#include "framework/classes/Types.h"
#include "framework/controls/BorderStyle.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TFont;
class TWinControl;
class TTimerService;
struct TSurface;

struct TScreenMetrics {
    int Width = 1280;
    int Height = 1024;
    int PixelsPerInch = 96;
    TRect WorkArea{0, 0, 1280, 1024};
};

// Sizes of the window frame around a form's client area (caption included; menu bar not).
struct TFrameMetrics {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TFrameMetrics&) const = default;
};

// The screen backend. The defaults are those of a machine without a screen: no windows
// are made, loops return at once, message boxes answer with their first button.
class TBackend {
public:
    virtual ~TBackend() = default;

    virtual std::unique_ptr<TWindowHandle> CreateWindowHandle(TWinControl*) { return nullptr; }

    // Runs the message loop until Quit.
    virtual void Run() {}
    virtual void Quit() {}
    // Runs what was posted (the default backend's whole message queue).
    virtual void ProcessMessages();
    // Runs fn later, from the message loop.
    virtual void Post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }

    virtual TScreenMetrics ScreenMetrics() { return {}; }
    virtual TPoint CursorPos() { return {}; }
    // The frame around a form of that border style; maximised forms keep theirs off the screen.
    virtual TFrameMetrics FrameMetrics(TFormBorderStyle style, bool maximized);
    virtual int MenuBarHeight() { return 19; }
    // The classic message box: returns the id of the button chosen (IDOK, ...).
    virtual int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags);

    // Timers of the message loop; tests replace them with a manual clock.
    virtual TTimerService& Timers();

    // Text on the model's surfaces, through the screen's font system; format holds DT_
    // flags. MeasureText gives the size the text takes in a rectangle of that width (one
    // line per line break, more where DT_WORDBREAK wraps). PaintText draws it in the
    // font's colour into rect (surface coordinates), clipped to clip, leaving the fourth
    // byte of the pixels 0. Without a screen, text measures as a fixed-pitch estimate and
    // draws nothing.
    virtual TPoint MeasureText(const TFont& font, const std::string& text, int width, unsigned format);
    virtual void PaintText(const TSurface&, const TRect& /*clip*/, const TRect& /*rect*/, const TFont&,
                           const std::string& /*text*/, unsigned /*format*/)
    {}

private:
    std::vector<std::function<void()>> posted_;
};

// The frame sizes of the classic desktop at 96 dpi, for when the window system cannot tell.
TFrameMetrics ClassicFrameMetrics(TFormBorderStyle style);

TBackend& Backend();
void SetBackend(std::unique_ptr<TBackend> backend);

// A window's paint through its model, as the backends run it. A paint that throws is
// reported once, posted to the loop: reported from inside the paint, the report would come
// again with every repaint behind its message box. `failed` holds that it was reported
// until a paint succeeds.
void PaintReportingOnce(TWinControl* control, const TSurface& surface, TPoint origin, const TRect& dirty, bool& failed);

// A screen backend library registers its factory when the program is loaded; Initialize
// then brings it up. Without one (the model's unit tests) the headless defaults stay.
using TBackendFactory = std::unique_ptr<TBackend> (*)();
bool RegisterScreenBackend(TBackendFactory factory);
std::unique_ptr<TBackend> CreateScreenBackend();
