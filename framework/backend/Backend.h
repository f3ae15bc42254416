#pragma once

#include "framework/backend/BorderStyle.h"
#include "framework/backend/WindowHandle.h"
#include "framework/classes/Types.h"
#include "framework/graphics/TextRenderer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TWinControl;
class TTimerService;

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
// are made, loops return at once, message boxes answer with their first button, timers
// never tick. It is the text renderer too (SetBackend installs it as the canvas's).
class TBackend : public TTextRenderer {
public:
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

private:
    std::vector<std::function<void()>> posted_;
};

// The frame sizes of the classic desktop at 96 dpi, for when the window system cannot tell.
TFrameMetrics ClassicFrameMetrics(TFormBorderStyle style);

TBackend& Backend();
void SetBackend(std::unique_ptr<TBackend> backend);

// A screen backend library registers its factory when the program is loaded; Initialize
// then brings it up. Without one (the model's unit tests) the headless defaults stay.
using TBackendFactory = std::unique_ptr<TBackend> (*)();
bool RegisterScreenBackend(TBackendFactory factory);
std::unique_ptr<TBackend> CreateScreenBackend();
