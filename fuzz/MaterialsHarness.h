#pragma once
// What the building-materials fuzz target does with one input, shared with the tests that
// replay the inputs it found. An input is a materials catalog file (by thermal conductivity or
// by resistance), opened as the program opens it (header, class dispatch, records); each
// material read whole is asked for its values. The record readers are replayed on their own
// (the seeds of single records), one record an input. The first byte chooses the reader: bits 0-1 the class (a
// homogeneous material, a non-homogeneous layer, an air layer, a construction layer), bit 2 the
// older record form, bit 3 the stream's format flag (a material's data model follows). What
// reads is asked for its values, written and read back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "CatalogFileHarness.h"
#include "catalogs/CatBCMat.h"
#include "catalogs/DatBCMatLayer.h"
#include "foundation/ObjStream.h"

namespace fuzzmat {

inline void SetupRecords() { InitCatBCMatUnit(); }

template <class T>
std::unique_ptr<T> Read(const uint8_t* data, size_t size, bool form16, uint8_t extFlag)
{
    TObjectStream s;
    s.ExtFlag = extFlag;
    if (size) s.Write(data, static_cast<int32_t>(size));
    s.SetPosition(0);
    try {
        if (form16) {
            if constexpr (std::is_constructible_v<T, TObjectStream&, TLoad16>) return std::make_unique<T>(s, TLoad16{});
            return nullptr;
        }
        return std::make_unique<T>(s);
    } catch (const Exception&) {
        return nullptr;
    }
}

template <class T>
void WriteAndReadBack(T& item, bool form16, uint8_t extFlag)
{
    TObjectStream s;
    s.ExtFlag = extFlag;
    form16 ? item.Store16(s) : item.Store(s);
    std::string bytes(static_cast<size_t>(s.GetSize()), '\0');
    s.SetPosition(0);
    if (!bytes.empty()) s.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    Read<T>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), form16, extFlag);
}

inline void AskMaterial(TCatBCMatItem0& m)
{
    for (int32_t hum : {0, 1, 2, EmptyInt})
        for (int32_t type : {4, 5, 15, 150})
            for (double d : {0.0, 0.012, EmptyReal}) {
                (void)m.GetR(type, hum, d, nullptr, -1);
                (void)m.GetRp(type, hum, d, nullptr, -1);
            }
    (void)m.GetLambda(0);
    (void)m.GetDelta(1);
    (void)m.GetDescription();
    (void)m.GetDisplaySymbol();
}

inline void AskLayer(TDatBCMatLayer& layer)
{
    for (double v : {layer.GetD(), layer.GetR(), layer.GetRp(), layer.GetMi(), layer.GetSd(), layer.GetLambdaEq(),
                     layer.GetLambdacor()})
        (void)v;
    (void)layer.GetDInt();
    (void)layer.GetDisplaySymbol();
}

template <class T>
void RunMaterial(const uint8_t* data, size_t size, bool form16, uint8_t extFlag)
{
    if (auto item = Read<T>(data, size, form16, extFlag)) {
        AskMaterial(*item);
        WriteAndReadBack(*item, form16, extFlag);
    }
}

inline void RunRecord(const uint8_t* data, size_t size)
{
    if (size == 0) return;
    const uint8_t mode = data[0];
    ++data;
    --size;
    const bool form16 = mode & 4;
    const uint8_t extFlag = (mode & 8) ? 1 : 0;
    switch (mode & 3) {
    case 0: RunMaterial<TCatBCMatLamItem>(data, size, form16, extFlag); break;
    case 1: RunMaterial<TCatBCMatRItem>(data, size, form16, extFlag); break;
    case 2: RunMaterial<TCatBCMatWPSWItem>(data, size, form16, extFlag); break;
    default:
        if (auto layer = Read<TDatBCMatLayer>(data, size, form16, extFlag)) {
            AskLayer(*layer);
            WriteAndReadBack(*layer, false, extFlag);
        }
        break;
    }
}

inline void AskFileItem(TCatItem& item)
{
    if (auto* material = dynamic_cast<TCatBCMatItem0*>(&item)) AskMaterial(*material);
}

inline void Setup(const std::string& folder, bool startedUnits = false)
{
    fuzzcatfile::SetupRecordFiles(folder, {"mla", "mr"}, startedUnits);
}

inline void RunInput(const uint8_t* data, size_t size) { fuzzcatfile::RunRecordFile(data, size, AskFileItem); }

}  // namespace fuzzmat
