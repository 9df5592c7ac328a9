/*
 * Keeps one program-wide map from numbers to object pointers. The map does not own the objects, so
 * a number must be unregistered before its object goes.
 */
#include "foundation/LiveObjects.h"

#include <unordered_map>

namespace {
struct TLiveObjects {
    uint32_t LastId = 0;
    std::unordered_map<uint32_t, TObject*> Objects;
};

TLiveObjects& LiveObjects()
{
    // Built on first use, so it is ready for callers' static initialisers.
    static TLiveObjects registry;
    return registry;
}
}  // namespace

uint32_t RegisterLiveObject(TObject* Object)
{
    TLiveObjects& r = LiveObjects();
    const uint32_t id = ++r.LastId;
    r.Objects[id] = Object;
    return id;
}

void UnregisterLiveObject(uint32_t Id) { LiveObjects().Objects.erase(Id); }

TObject* FindLiveObject(uint32_t Id)
{
    const auto& objects = LiveObjects().Objects;
    auto it = objects.find(Id);
    return it == objects.end() ? nullptr : it->second;
}
