#include "framework/extctrls/Timer.h"

#include "framework/backend/TimerService.h"
#include "framework/classes/Exception.h"
#include "framework/forms/Application.h"

#include <algorithm>
#include <limits>

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

TTimer::~TTimer()
{
    if (id_ && Application)
        Application->Timers().Stop(id_);
}

void TTimer::SetEnabled(bool value)
{
    if (enabled_ == value)
        return;
    enabled_ = value;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned value)
{
    if (interval_ == value)
        return;
    interval_ = value;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent value)
{
    onTimer_ = std::move(value);
    UpdateTimer();
}

void TTimer::Loaded()
{
    TComponent::Loaded();
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    if (!Application)
        return;
    if (id_) {
        Application->Timers().Stop(id_);
        id_ = 0;
    }
    if (!enabled_ || interval_ == 0 || !onTimer_ || IsLoading() || IsDesigning())
        return;
    // Intervals past the longest a timer service takes wait that longest, as on the classic platform.
    constexpr unsigned kLongest = static_cast<unsigned>(std::numeric_limits<int>::max());
    id_ = Application->Timers().Start(static_cast<int>(std::min(interval_, kLongest)), [this] { Tick(); });
    if (id_ == 0)
        throw EOutOfResources("Not enough timers available");
}

void TTimer::Tick()
{
    // A copy: the handler may change OnTimer or free this timer while it runs.
    TNotifyEvent handler = onTimer_;
    Guarded(this, [this, &handler] {
        if (handler)
            handler(this);
    });
}
