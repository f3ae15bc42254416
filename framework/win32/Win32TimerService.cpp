#include "framework/win32/Win32TimerService.h"

#include "framework/backend/Guarded.h"
#include "framework/win32/Win32Api.h"

Win32TimerService::~Win32TimerService()
{
    for (const auto& [id, tick] : ticks_)
        KillTimer(window_, static_cast<UINT_PTR>(id));
}

int Win32TimerService::Start(int intervalMs, std::function<void()> tick)
{
    const int id = nextId_++;
    if (nextId_ <= 0)
        nextId_ = 1;
    if (!SetTimer(window_, static_cast<UINT_PTR>(id), static_cast<UINT>(intervalMs < 1 ? 1 : intervalMs), nullptr))
        return 0;
    ticks_[id] = std::make_shared<const std::function<void()>>(std::move(tick));
    return id;
}

void Win32TimerService::Stop(int id)
{
    if (ticks_.erase(id))
        KillTimer(window_, static_cast<UINT_PTR>(id));
}

void Win32TimerService::Tick(int id)
{
    auto it = ticks_.find(id);
    if (it == ticks_.end())
        return;
    auto tick = it->second; // the tick may stop its own timer
    Guarded(nullptr, *tick);
}
