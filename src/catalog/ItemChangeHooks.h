#pragma once
// The routines that item forms register with their data module to hear of each item the module
// links. Every open form keeps its own routine, so freeing one form never silences another.
#include <functional>
#include <utility>
#include <vector>

class TItemChangeHooks {
public:
    // Registers the routine of Owner, in place of one it registered before.
    void Set(const void* Owner, std::function<void()> Routine);
    // Takes the routine of Owner away; nothing happens when Owner holds none.
    void Clear(const void* Owner);
    void ClearAll() { FHooks.clear(); }
    bool Holds(const void* Owner) const;
    explicit operator bool() const { return !FHooks.empty(); }
    // Calls every registered routine; one whose form an earlier routine freed is not called.
    void operator()() const;

private:
    std::vector<std::pair<const void*, std::function<void()>>> FHooks;
};
