#pragma once
// What the layer fuzz target does with one input, shared with the tests that replay the inputs
// it found: the first byte picks the record form (current, current from an older file, older),
// the rest is read as a layer with its objects; a layer that reads is stored, read again and
// stored again, and the two stored forms must be the same bytes. Refusals are what a reader
// must do with a bad record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ObjStream.h"
#include "graph/Layer.h"
#include "graph/Units.h"
#include "platform/rtl/Exceptions.h"

namespace fuzzlayer {

inline std::vector<uint8_t> LayerBytes(TLayer& l)
{
    TObjectStream out;
    l.Store(out);
    std::vector<uint8_t> bytes(static_cast<size_t>(out.GetSize()));
    out.SetPosition(0);
    if (!bytes.empty()) out.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

inline std::unique_ptr<TLayer> ReadLayer(const uint8_t* data, size_t size, uint8_t form)
{
    TObjectStream s;
    if (size) s.Write(data, static_cast<int32_t>(size));
    s.SetPosition(0);
    if (form == 2) return std::make_unique<TLayer>(s, TLoad16{});
    s.VersionIndex = form == 1 ? -1 : 0;
    return std::make_unique<TLayer>(s);
}

inline void Setup(const std::string&) { InitGraphUnits(); }

inline void RunInput(const uint8_t* data, size_t size)
{
    if (size == 0) return;
    std::unique_ptr<TLayer> layer;
    try {
        layer = ReadLayer(data + 1, size - 1, data[0] % 3);
    } catch (const Exception&) {
        return;
    }
    std::vector<uint8_t> first;
    try {
        first = LayerBytes(*layer);
    } catch (const Exception&) {
        // Objects read through the older record may hold what the current one cannot write.
        return;
    }
    auto again = ReadLayer(first.data(), first.size(), 0);
    if (LayerBytes(*again) != first) std::abort();
}

}  // namespace fuzzlayer
