#pragma once
// What the catalog fuzz target does with one input, shared with the tests that replay the
// inputs it found. The first byte chooses the reader: bit 0 the 16-bit form, bit 1 the index
// catalog, bit 2 the input as the whole file (else the body after a valid header); 8 and 9
// read the body from memory with the readers that give up on a damaged entry. Items that
// read are asked for their texts (index items read them from the file); a full catalog is
// stored and read again and must keep its count.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "datafw/CatCollection.h"
#include "datafw/CustomCat.h"
#include "foundation/FileVerInfo.h"
#include "foundation/ObjStreamExt.h"
#include "../tests/catalog/CatTestItems.h"

namespace fuzzcat {

inline std::string& File()
{
    static std::string file;
    return file;
}

inline TFileVerInfo& Signatures()
{
    static TFileVerInfo set(true, "HVCATFUZZ1.0");
    return set;
}

inline TFileVerInfo& Older()
{
    static TFileVerInfo set(true, "HVCATFUZZ0.9");
    return set;
}

inline void Setup(const std::string& folder)
{
    File() = folder + "/input.cat";
    RegisterCatTestItems();
}

inline void WriteInput(const uint8_t* data, size_t size, bool whole, bool form16)
{
    if (whole) {
        std::ofstream(File(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                         static_cast<std::streamsize>(size));
        return;
    }
    uint8_t flag = 0;
    // A Polish file: its strings are read in code page 1250.
    TObjectStreamExt s(0, File(), form16 ? &Older() : &Signatures(), fmCreate, flag, 0);
    if (size) s.Write(data, static_cast<int32_t>(size));
}

inline void AskItems(TCustomCat& cat)
{
    for (int32_t i = 0; i < cat.GetCount(); ++i) {
        TCatItem* item = cat.GetItem(i);
        (void)item->GetDisplaySymbol();
        (void)item->GetDescription();
        if (auto* index = dynamic_cast<TIndCatItem*>(item)) {
            try {
                (void)index->ReadFullItem();
            } catch (const Exception&) {
                // A record the index could place but not read whole: refused.
            }
        }
    }
}

// A full catalog written and read again keeps its items.
inline void RoundTrip(TCustomCat& cat)
{
    TObjectStream s;
    cat.Store(s);
    s.SetPosition(0);
    TCatCollection again;
    again.ReadFrom(s);
    if (again.Count() != cat.GetCount()) std::abort();
}

inline void RunInput(const uint8_t* data, size_t size)
{
    if (size == 0) return;
    const uint8_t mode = data[0] % 10;
    ++data;
    --size;
    if (mode >= 8) {
        TObjectStream s;
        if (size) s.Write(data, static_cast<int32_t>(size));
        s.SetPosition(0);
        TCatCollection items;
        try {
            mode == 8 ? items.ReadFrom16(s) : items.ReadVersionedFrom(s);
        } catch (const Exception&) {
        }
        return;
    }
    const bool form16 = mode & 1, index = mode & 2, whole = mode & 4;
    WriteInput(data, size, whole, form16);
    if (index) {
        TIndCat cat(nullptr);
        form16 ? cat.LoadFromFile16(File(), &Older(), 1, false) : cat.LoadFromFile(File(), &Signatures(), 1, false);
        AskItems(cat);
        return;
    }
    TCat cat(nullptr);
    form16 ? cat.LoadFromFile16(File(), &Older(), 1, false) : cat.LoadFromFile(File(), &Signatures(), 1, false);
    AskItems(cat);
    RoundTrip(cat);
}

}  // namespace fuzzcat
