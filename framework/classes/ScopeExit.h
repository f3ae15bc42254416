#pragma once

#include <utility>

// Runs a function when the scope ends, however it ends: for flags that must be put back
// also when an exception leaves the scope.
template <class F>
class TScopeExit {
public:
    explicit TScopeExit(F onExit) : onExit_(std::move(onExit)) {}
    ~TScopeExit() { onExit_(); }
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;

private:
    F onExit_;
};
