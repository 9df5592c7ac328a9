#pragma once
// What the DXF fuzz target does with one input, shared with the tests that replay the inputs it
// found: the input is read as a drawing whose external references all answer with the input
// itself; a drawing that reads has its layer table rewritten, and the rewritten bytes must read
// again into the same primitives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "graph/DxfReader.h"

namespace fuzzdxf {

inline void Setup(const std::string&) {}

inline void RunInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    TDxfDrawing d;
    try {
        d = ReadDxf(bytes, [&](const std::string&, std::vector<uint8_t>& b) {
            b = bytes;
            return true;
        });
    } catch (const EDxfError&) {
        return;
    }
    std::vector<TDxfLayer> layers = d.Layers;
    for (TDxfLayer& l : layers) l.On = !l.On;
    const std::vector<uint8_t> again = RewriteDxfLayers(bytes, layers);
    TDxfDrawing e = ReadDxf(again, [&](const std::string&, std::vector<uint8_t>& b) {
        b = bytes;
        return true;
    });
    if (e.Primitives.size() != d.Primitives.size() || e.Layers.size() != d.Layers.size()) std::abort();
}

}  // namespace fuzzdxf
