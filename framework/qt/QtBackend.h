#pragma once

#include "framework/backend/Backend.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class QApplication;
class QtTimerService;

// The screen backend on Qt widgets.
class QtBackend : public TBackend {
public:
    QtBackend();
    ~QtBackend() override;

    static QtBackend* Instance();

    std::unique_ptr<TWindowHandle> CreateWindowHandle(TWinControl* control) override;
    void Run() override;
    void Quit() override;
    void ProcessMessages() override;
    void Post(std::function<void()> fn) override;
    TScreenMetrics ScreenMetrics() override;
    TPoint CursorPos() override;
    TFrameMetrics FrameMetrics(TFormBorderStyle style, bool maximized) override;
    // Whether a window manager has shown us its frame for such windows; until then the
    // frame is the classic one, which the window only keeps free around itself.
    bool FrameKnown(TFormBorderStyle style, bool maximized) const;
    int MenuBarHeight() override { return menuBarHeight_; }
    int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
    TTimerService& Timers() override;
    TPoint MeasureText(const TFont& font, const std::string& text, int width, unsigned format) override;
    void PaintText(const TSurface& surface, const TRect& clip, const TRect& rect, const TFont& font,
                   const std::string& text, unsigned format) override;

    // The application's idle moment waits until widget has been painted once (or a
    // quarter of a second has passed): on the classic desktop a newly shown window's
    // paint comes before the idle moment, since paints come when the queue has run empty.
    void AwaitFirstPaint(QWidget* widget);

    // A shown window tells the size of the frame the window system put around it.
    void LearnFrame(TFormBorderStyle style, bool maximized, const QRect& frame, const QRect& client);

private:
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<QtTimerService> timers_;
    std::map<std::pair<int, bool>, TFrameMetrics> frames_;
    int menuBarHeight_ = 19;
    bool AwaitingFirstPaint();

    bool inIdle_ = false;
    std::vector<QPointer<QWidget>> awaitingPaint_;
    std::unique_ptr<QObject> firstPaintWatch_;
};
