/*
 * Runs callbacks from Qt timers, with the id from startTimer as the key that Start, Stop and
 * timerEvent share.
 */
#include "framework/qt/QtTimerService.h"

#include "framework/forms/Application.h"

#include <QTimerEvent>

int QtTimerService::Start(int intervalMs, std::function<void()> tick)
{
    int id = startTimer(intervalMs, Qt::PreciseTimer);
    // startTimer returns 0 on failure; nothing is stored and the caller gets the 0.
    if (id != 0)
        ticks_.insert(id, std::make_shared<const std::function<void()>>(std::move(tick)));
    return id;
}

void QtTimerService::Stop(int id)
{
    if (ticks_.remove(id))
        killTimer(id);
}

void QtTimerService::timerEvent(QTimerEvent* event)
{
    auto it = ticks_.find(event->timerId());
    if (it == ticks_.end())
        return;
    auto tick = it.value(); // the tick may stop its own timer
    Guarded(nullptr, *tick);
}
