#pragma once

#include "framework/backend/TimerService.h"

#include <functional>
#include <map>
#include <memory>

struct HWND__;

// Timers of the message loop: SetTimer on the backend's hidden window, whose WM_TIMER
// runs the tick.
class Win32TimerService : public TTimerService {
public:
    explicit Win32TimerService(HWND__* window) : window_(window) {}
    ~Win32TimerService() override;

    int Start(int intervalMs, std::function<void()> tick) override;
    void Stop(int id) override;
    // The window received WM_TIMER for id.
    void Tick(int id);

private:
    HWND__* window_;
    int nextId_ = 1;
    // Shared so that a tick can run while it stops (or restarts) its own timer.
    std::map<int, std::shared_ptr<const std::function<void()>>> ticks_;
};
