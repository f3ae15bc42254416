#pragma once

#include "framework/backend/TimerService.h"

#include <map>

// The timers of a machine without a screen: they are started and stopped, and since no
// message loop runs, none ever ticks.
class TStillTimerService : public TTimerService {
public:
    int Start(int intervalMs, std::function<void()> tick) override;
    void Stop(int id) override { ticks_.erase(id); }

private:
    std::map<int, std::function<void()>> ticks_;
    int nextId_ = 1;
};
