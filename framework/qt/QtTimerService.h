#pragma once

#include "framework/backend/TimerService.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <memory>

// Timers of the Qt event loop.
class QtTimerService : public QObject, public TTimerService {
public:
    int Start(int intervalMs, std::function<void()> tick) override;
    void Stop(int id) override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // Shared so that a tick can run while it stops (or restarts) its own timer.
    QHash<int, std::shared_ptr<const std::function<void()>>> ticks_;
};
