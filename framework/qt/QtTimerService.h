#pragma once

#include "framework/TimerService.h"

#include <QHash>
#include <QObject>

#include <functional>

// Timers of the Qt event loop.
class QtTimerService : public QObject, public TTimerService {
public:
    int Start(int intervalMs, std::function<void()> tick) override;
    void Stop(int id) override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QHash<int, std::function<void()>> ticks_;
};
