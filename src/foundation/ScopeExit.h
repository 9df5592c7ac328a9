#pragma once
// Runs an action when the scope ends, however it ends (also by an exception): the restoring half
// of a state change made by hand, written once instead of in a catch block and again after it.
// The action runs in a destructor, so it must not throw: plain assignments, flag bits, counters.
#include <utility>

template <typename F>
class TScopeExit {
public:
    explicit TScopeExit(F action) : FAction(std::move(action)) {}
    ~TScopeExit() { FAction(); }
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;

private:
    F FAction;
};
