#include "catalog/ItemChangeHooks.h"

#include <algorithm>

void TItemChangeHooks::Set(const void* Owner, std::function<void()> Routine)
{
    for (auto& hook : FHooks)
        if (hook.first == Owner) {
            hook.second = std::move(Routine);
            return;
        }
    FHooks.emplace_back(Owner, std::move(Routine));
}

void TItemChangeHooks::Clear(const void* Owner)
{
    std::erase_if(FHooks, [Owner](const auto& hook) { return hook.first == Owner; });
}

bool TItemChangeHooks::Holds(const void* Owner) const
{
    return std::any_of(FHooks.begin(), FHooks.end(), [Owner](const auto& hook) { return hook.first == Owner; });
}

void TItemChangeHooks::operator()() const
{
    std::vector<const void*> owners;
    owners.reserve(FHooks.size());
    for (const auto& hook : FHooks) owners.push_back(hook.first);
    for (const void* owner : owners) {
        // A routine may free a form (and so its registration) or register another.
        auto it = std::find_if(FHooks.begin(), FHooks.end(), [owner](const auto& hook) { return hook.first == owner; });
        if (it == FHooks.end() || !it->second) continue;
        const std::function<void()> routine = it->second;
        routine();
    }
}
