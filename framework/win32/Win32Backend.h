#pragma once

#include "framework/backend/Backend.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

struct HBRUSH__;
struct HFONT__;
struct HWND__;
struct tagMSG;
class Win32TimerService;

// The screen backend on the plain Win32 API: a window per windowed control, the system's
// own controls for the standard ones, GDI for text, and the classic message loop.
class Win32Backend : public TBackend {
public:
    Win32Backend();
    ~Win32Backend() override;

    static Win32Backend* Instance();

    std::unique_ptr<TWindowHandle> CreateWindowHandle(TWinControl* control) override;
    void Run() override;
    void Quit() override;
    void ProcessMessages() override;
    void Post(std::function<void()> fn) override;
    TScreenMetrics ScreenMetrics() override;
    TPoint CursorPos() override;
    TFrameMetrics FrameMetrics(TFormBorderStyle style, bool maximized) override;
    int MenuBarHeight() override;
    int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
    TTimerService& Timers() override;
    TPoint MeasureText(const TFont& font, const std::string& text, int width, unsigned format) override;
    void PaintText(const TSurface& surface, const TRect& clip, const TRect& rect, const TFont& font,
                   const std::string& text, unsigned format) override;

    // The system font for a model font at a screen resolution (the model's heights are
    // pixels at 96 dpi), made once and kept while the backend lives.
    HFONT__* Font(const TFont& font, unsigned dpi = 96);
    // A solid brush of a colour (0x00BBGGRR), made once and kept while the backend lives.
    HBRUSH__* Brush(std::uint32_t rgb);
    // The hidden window that receives posted calls and timer ticks.
    HWND__* MessageWindow() const { return messageWindow_; }
    // The message window's handlers: the calls posted so far, a timer's tick.
    static constexpr unsigned RunPostedMessage = 0x8000 + 1; // WM_APP + 1
    void RunPosted();
    void TimerTicked(int id);
    // The frame that the system gave a shown form of that style (in the model's units),
    // from then on the one the model reckons with.
    void LearnFrame(TFormBorderStyle style, bool maximized, const TFrameMetrics& frame);
    // While a message box is up every window of ours waits for its answer; a form shown
    // meanwhile is made to wait as well.
    bool BoxShown() const { return boxDepth_ > 0; }
    void BlockForBox(HWND__* window);

private:
    // Handles one message from the queue: dialog keys first, then the window's procedure.
    void Dispatch(tagMSG& msg);
    bool DialogKey(const tagMSG& msg);

    HWND__* messageWindow_ = nullptr;
    std::unique_ptr<Win32TimerService> timers_;
    std::deque<std::function<void()>> posted_;
    std::map<std::tuple<std::string, int, unsigned, int, unsigned>, HFONT__*> fonts_;
    std::map<std::uint32_t, HBRUSH__*> brushes_;
    bool running_ = false;
    bool quit_ = false;
    std::map<std::pair<int, bool>, TFrameMetrics> frames_;
    int boxDepth_ = 0;
    bool comInitialized_ = false;
    std::vector<HWND__*> blockedByBox_; // the windows that a box disabled, to enable again
};
