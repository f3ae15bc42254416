#include "framework/testing/ManualClock.h"

int TManualClock::Start(int intervalMs, std::function<void()> tick)
{
    if (exhausted_ || intervalMs <= 0)
        return 0;
    int id = nextId_++;
    timers_[id] = Timer{intervalMs, now_ + intervalMs, std::move(tick)};
    return id;
}

void TManualClock::Stop(int id) { timers_.erase(id); }

void TManualClock::Advance(std::int64_t ms)
{
    const std::int64_t end = now_ + ms;
    for (;;) {
        // The earliest due timer; ids grow with start order, so the map order breaks ties.
        int nextId = 0;
        std::int64_t nextDue = end + 1;
        for (auto& [id, t] : timers_)
            if (t.due < nextDue) {
                nextDue = t.due;
                nextId = id;
            }
        if (nextId == 0)
            break;
        now_ = nextDue;
        Timer& t = timers_[nextId];
        t.due += t.interval;
        auto tick = t.tick; // the tick may stop or restart its own timer
        tick();
    }
    now_ = end;
}
