#include "framework/backend/Backend.h"

#include "framework/backend/Guarded.h"
#include "framework/backend/MessageBox.h"
#include "framework/backend/PointerScript.h"
#include "framework/backend/StillTimerService.h"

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

int TBackend::ShowMessageBox(const std::string&, const std::string&, unsigned flags)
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

TTimerService& TBackend::Timers()
{
    static TStillTimerService timers;
    return timers;
}

TBackend& Backend() { return *Current(); }

void SetBackend(std::unique_ptr<TBackend> backend)
{
    Current() = backend ? std::move(backend) : std::make_unique<TBackend>();
    SetTextRenderer(Current().get());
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

namespace {
const TPointerScript*& InstalledPointerScript()
{
    static const TPointerScript* script = nullptr;
    return script;
}
} // namespace

const TPointerScript* PointerScript() { return InstalledPointerScript(); }

void SetPointerScript(const TPointerScript* script) { InstalledPointerScript() = script; }
