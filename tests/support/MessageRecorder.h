#pragma once

#include "framework/classes/Component.h"
#include "framework/controls/Messages.h"

#include <functional>
#include <string>
#include <vector>

// A message as a recorded control received it.
struct TRecordedMessage {
    std::string Who;
    unsigned Msg;
    WPARAM WParam;
    LPARAM LParam;
    bool operator==(const TRecordedMessage&) const = default;
};
using TMessageLog = std::vector<TRecordedMessage>;

// A control of class Base that writes the messages it dispatches into a shared log (all
// of them, or those Records accepts), then handles them as Base does.
template <class Base>
class TRecorded : public Base {
public:
    TRecorded(TComponent* owner, TMessageLog& log, std::string who) : Base(owner), log_(log), who_(std::move(who)) {}

    // Which messages go into the log; empty: every one.
    std::function<bool(unsigned Msg)> Records;

    void Dispatch(TMessage& m) override
    {
        Record(m);
        Base::Dispatch(m);
    }

protected:
    void Record(const TMessage& m)
    {
        if (!Records || Records(m.Msg))
            log_.push_back({who_, m.Msg, m.WParam, m.LParam});
    }

private:
    TMessageLog& log_;
    std::string who_;
};
