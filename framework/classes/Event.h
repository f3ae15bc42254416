#pragma once

#include "framework/classes/Object.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>

// An event is an object together with one of its methods. Two events are equal when
// they name the same object and the same method, so handlers can be compared,
// copied and cleared, and a layout can bind them by name.
template <class Signature>
class TEvent;

template <class R, class... Args>
class TEvent<R(Args...)> {
public:
    TEvent() = default;
    TEvent(std::nullptr_t) {}

    template <class C, class M>
    TEvent(C* object, R (M::*method)(Args...))
        : object_(object),
          invoke_(std::make_shared<const std::function<R(Args...)>>(
              [object, method](Args... args) -> R { return (object->*method)(std::forward<Args>(args)...); }))
    {
        static_assert(std::is_base_of_v<M, C>, "the method must belong to the object's class");
        static_assert(sizeof(method) <= sizeof(key_), "member pointer larger than expected");
        std::memcpy(key_.data(), &method, sizeof(method));
    }

    // An event not bound to a method (tests, glue code). Each one is distinct.
    static TEvent FromFunction(std::function<R(Args...)> fn)
    {
        static std::atomic<unsigned long> counter{0};
        TEvent e;
        e.invoke_ = std::make_shared<const std::function<R(Args...)>>(std::move(fn));
        unsigned long id = ++counter;
        std::memcpy(e.key_.data(), &id, sizeof(id));
        return e;
    }

    explicit operator bool() const { return static_cast<bool>(invoke_); }

    // Keeps the function alive for the call: a handler may clear or replace the very
    // event that is calling it, or free the object that holds it.
    R operator()(Args... args) const
    {
        auto keep = invoke_;
        return (*keep)(std::forward<Args>(args)...);
    }

    bool operator==(const TEvent& other) const
    {
        return static_cast<bool>(invoke_) == static_cast<bool>(other.invoke_) && object_ == other.object_ &&
               key_ == other.key_;
    }
    bool operator==(std::nullptr_t) const { return !invoke_; }

    // The object the event calls into (nullptr for a plain function).
    const void* Object() const { return object_; }

private:
    const void* object_ = nullptr;
    // Shared and never changed once made: copying an event or calling it allocates nothing.
    std::shared_ptr<const std::function<R(Args...)>> invoke_;
    std::array<unsigned char, 2 * sizeof(void*)> key_{};
};

using TNotifyEvent = TEvent<void(TObject* Sender)>;
