#pragma once
// What the drawing data fuzz target does with one input, shared with the tests that replay the
// inputs it found. The first byte chooses: bit 0 the input as the whole file (else the body
// after a valid header), bit 1 the system blocks' signature set (else the colours'). The file
// is read as the system colours are: whatever it holds, the catalog ends with at least 256
// colour entries numbered in order, and written and read again it keeps them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "CatalogHarness.h"
#include "datafw/CustomCat.h"
#include "catalog/Units.h"
#include "controls/Units.h"
#include "datafw/Units.h"
#include "foundation/ObjStream.h"
#include "graph/DMGraph.h"
#include "graph/JwColor.h"
#include "graph/Units.h"

namespace fuzzdrawingdata {

inline std::string& File()
{
    static std::string file;
    return file;
}

inline void Setup(const std::string& folder)
{
    File() = folder + "/input.col";
    InitControlsUnits();
    InitDatafwUnits();
    InitCatalogUnits();
    InitGraphUnits();
}

inline void WriteInput(const uint8_t* data, size_t size, bool whole, TFileVerInfo* signatures)
{
    if (whole) {
        std::ofstream(File(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                         static_cast<std::streamsize>(size));
        return;
    }
    uint8_t flag = 0;
    TObjectStream s(0, File(), signatures, fmCreate, flag, false);
    if (size) s.Write(data, static_cast<int32_t>(size));
}

inline void CheckNumbered(TCustomCat& cat)
{
    if (cat.GetCount() < 256) std::abort();
    for (int32_t i = 0; i < cat.GetCount(); ++i) {
        auto* color = dynamic_cast<TJwColor*>(cat.GetItem(i));
        if (!color || color->LP != i) std::abort();
        (void)color->GetDisplaySymbol();
        (void)color->GetDescription();
    }
}

inline void RunInput(const uint8_t* data, size_t size)
{
    if (size == 0) return;
    const bool whole = data[0] & 1;
    TFileVerInfo* signatures = (data[0] & 2) ? SystemBlocksFileSignatures : SystemColorsFileSignatures;
    WriteInput(data + 1, size - 1, whole, signatures);
    TCat cat(nullptr);
    LoadColorsCatalog(cat, File(), SystemColorsFileSignatures);
    CheckNumbered(cat);
    fuzzcat::RoundTrip(cat);
}

}  // namespace fuzzdrawingdata
