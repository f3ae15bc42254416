#pragma once

#include "framework/classes/Component.h"
#include "framework/classes/Event.h"

// A repeating timer served by the message loop. It runs while Enabled, with an
// Interval above 0 and an OnTimer handler, once its layout has been loaded.
class TTimer : public TComponent {
public:
    T_CLASS_NAME(TTimer)

    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned value);
    TNotifyEvent OnTimer() const { return onTimer_; }
    void SetOnTimer(TNotifyEvent value);

    bool Running() const { return id_ != 0; }
    void Loaded() override;

private:
    void UpdateTimer();
    void Tick();

    bool enabled_ = true;
    unsigned interval_ = 1000;
    TNotifyEvent onTimer_;
    int id_ = 0;
};
