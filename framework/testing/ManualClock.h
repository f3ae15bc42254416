#pragma once

#include "framework/backend/TimerService.h"

#include <cstdint>
#include <functional>
#include <map>

// A timer service driven by hand: Advance fires exactly the ticks that fall due, in
// the order of their due times (ties in the order the timers were started).
class TManualClock : public TTimerService {
public:
    int Start(int intervalMs, std::function<void()> tick) override;
    void Stop(int id) override;

    void Advance(std::int64_t ms);
    std::int64_t Now() const { return now_; }
    int ActiveCount() const { return static_cast<int>(timers_.size()); }
    bool IsActive(int id) const { return timers_.count(id) != 0; }
    // Refuse new timers from now on (to test "no timers available").
    void SetExhausted(bool value) { exhausted_ = value; }

private:
    struct Timer {
        std::int64_t interval;
        std::int64_t due;
        std::function<void()> tick;
    };
    std::map<int, Timer> timers_;
    std::int64_t now_ = 0;
    int nextId_ = 1;
    bool exhausted_ = false;
};
