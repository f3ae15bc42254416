#pragma once

#include <functional>

// Repeating timers of the message loop. Start returns a positive id, or 0 when no
// timer can be had.
class TTimerService {
public:
    virtual ~TTimerService() = default;
    virtual int Start(int intervalMs, std::function<void()> tick) = 0;
    virtual void Stop(int id) = 0;
};
