/*
 * Hands out timer ids from 1 upwards; refused intervals consume none.
 */
#include "framework/backend/StillTimerService.h"

int TStillTimerService::Start(int intervalMs, std::function<void()> tick)
{
    if (intervalMs <= 0)
        return 0;
    const int id = nextId_++;
    ticks_[id] = std::move(tick);
    return id;
}
