#include "framework/backend/Backend.h"

#include "framework/controls/WinControl.h"
#include "framework/forms/Application.h"
#include "framework/forms/MessageBox.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/TextFormat.h"
#include "framework/testing/ManualClock.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>

namespace {
TBackendFactory& ScreenBackendFactory()
{
    static TBackendFactory factory = nullptr;
    return factory;
}

std::unique_ptr<TBackend>& Current()
{
    static std::unique_ptr<TBackend> backend = std::make_unique<TBackend>();
    return backend;
}
} // namespace

void TBackend::ProcessMessages()
{
    // What these calls post waits for the next round.
    std::vector<std::function<void()>> due;
    due.swap(posted_);
    for (auto& fn : due)
        Guarded(nullptr, fn);
}

int TBackend::MessageBox(const std::string&, const std::string&, unsigned flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
    }
}

TFrameMetrics ClassicFrameMetrics(TFormBorderStyle style)
{
    // Sizing frames are 4 pixels, fixed ones 3; captions 19, small (tool) captions 16.
    switch (style) {
    case bsNone: return {};
    case bsSingle:
    case bsDialog: return {3, 3 + 19, 3, 3};
    case bsToolWindow: return {3, 3 + 16, 3, 3};
    case bsSizeToolWin: return {4, 4 + 16, 4, 4};
    case bsSizeable:
    default: return {4, 4 + 19, 4, 4};
    }
}

TFrameMetrics TBackend::FrameMetrics(TFormBorderStyle style, bool maximized)
{
    return maximized ? TFrameMetrics{} : ClassicFrameMetrics(style);
}

TPoint TBackend::MeasureText(const TFont& font, const std::string& text, int width, unsigned format)
{
    // A character cell of 6 by 13 pixels for the classic 8-point font, scaled with the
    // font's height. In 64 bits and saturated: a layout may give any height.
    const std::int64_t height = font.Height();
    const std::int64_t h = height < 0 ? -height : (height > 0 ? height * 11 / 13 : 11);
    const std::int64_t charWidth = std::max<std::int64_t>(1, h * 6 / 11);
    const std::int64_t lineHeight = std::max<std::int64_t>(1, h * 13 / 11);
    const std::int64_t perLine =
        (format & DT_WORDBREAK) && width > 0 ? std::max<std::int64_t>(1, width / charWidth) : 0;
    std::int64_t lines = 0, widest = 0;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = (format & DT_SINGLELINE) ? std::string::npos : text.find('\n', start);
        std::int64_t n = static_cast<std::int64_t>((end == std::string::npos ? text.size() : end) - start);
        if (n > 0 && text[start + static_cast<std::size_t>(n) - 1] == '\r')
            --n;
        const std::int64_t rows = perLine > 0 && n > perLine ? (n + perLine - 1) / perLine : 1;
        lines += rows;
        widest = std::max(widest, (rows > 1 ? perLine : n) * charWidth);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // Heights below 2^31 times text lengths far below 2^32: the products fit in 64 bits.
    const auto saturate = [](std::int64_t v) { return static_cast<int>(std::min<std::int64_t>(v, INT_MAX)); };
    return {saturate(widest), saturate(lines * lineHeight)};
}

TTimerService& TBackend::Timers()
{
    static TManualClock clock; // without a screen nothing ever advances it
    return clock;
}

TBackend& Backend() { return *Current(); }

void SetBackend(std::unique_ptr<TBackend> backend)
{
    Current() = backend ? std::move(backend) : std::make_unique<TBackend>();
}

bool RegisterScreenBackend(TBackendFactory factory)
{
    ScreenBackendFactory() = factory;
    return true;
}

std::unique_ptr<TBackend> CreateScreenBackend()
{
    TBackendFactory factory = ScreenBackendFactory();
    return factory ? factory() : nullptr;
}

void PaintReportingOnce(TWinControl* control, const TSurface& surface, TPoint origin, const TRect& dirty, bool& failed)
{
    try {
        control->PaintHandler(surface, origin, dirty);
        failed = false;
    } catch (...) {
        if (!failed) {
            failed = true;
            std::exception_ptr error = std::current_exception();
            Backend().Post([error, control] { Guarded(control, [&] { std::rethrow_exception(error); }); });
        }
    }
}
