#pragma once
// Fittings for the tests of the fitting data, and what their checks post to the error list, read
// back as a calculation run writes it.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "catalog16/DztData.h"
#include "foundation/EmptyValues.h"
#include "foundation/ErrorItem16.h"
#include "foundation/Errors16.h"
#include "foundation/HvFileStream.h"
#include "foundation/ObjStream16.h"

struct TKvTestRow {
    int Size;
    double Kv;
    double DpMax = EmptyReal;
    double Third = EmptyReal;
};

// A Kv valve of that kind whose rows are given by size; the sizes named are the ones offered.
inline std::unique_ptr<TDKKvDzt> KvTestValve(uint16_t kind, const std::vector<TKvTestRow>& rows, const std::string& symbol = "V1")
{
    auto valve = std::make_unique<TDKKvDzt>();
    valve->Symbol = symbol;
    valve->TypeCode = kind;
    int count = 0;
    for (const TKvTestRow& r : rows) count = std::max(count, r.Size + 1);
    valve->Rows.ElementSize = 39;
    valve->Rows.RowCount = static_cast<uint16_t>(count);
    valve->Rows.Capacity = static_cast<uint16_t>(count);
    valve->Rows.Data.assign(static_cast<size_t>(count) * 39, 0);
    for (int i = 0; i < count; ++i) {
        valve->Rows.SetReal(i, 0, 0.001);
        valve->Rows.SetReal(i, 1, EmptyReal);
        valve->Rows.SetReal(i, 2, EmptyReal);
    }
    for (const TKvTestRow& r : rows) {
        valve->Rows.SetReal(r.Size, 0, r.Kv);
        valve->Rows.SetReal(r.Size, 1, r.DpMax);
        valve->Rows.SetReal(r.Size, 2, r.Third);
        valve->SizeMask |= 1u << r.Size;
    }
    return valve;
}

// The item written to a stream and read back by its registration code; nil when another class
// comes back.
template <class T>
std::unique_ptr<T> ReloadedByCode(T& item)
{
    TObjectStream16 s;
    s.Put(item);
    s.SetPosition(0);
    std::unique_ptr<TStreamableObject16> read = s.Get();
    auto* typed = dynamic_cast<T*>(read.get());
    if (typed) read.release();
    return std::unique_ptr<T>(typed);
}

// Collects what the checks post, as a calculation run would write them to its errors file.
class TKvTestErrors {
public:
    TKvTestErrors() : FSavedActivity(CurrentActivity16)
    {
        CurrentActivity16 = 1;
        Errors16().Stream = &FStream;
    }
    ~TKvTestErrors()
    {
        Errors16().Stream = nullptr;
        CurrentActivity16 = FSavedActivity;
    }
    // The records posted since the last call.
    std::vector<std::unique_ptr<TErrorItem16>> Items()
    {
        std::vector<std::unique_ptr<TErrorItem16>> items;
        const int64_t end = FStream.GetPosition();
        FStream.SetPosition(FRead);
        while (FStream.GetPosition() < end) {
            items.push_back(std::make_unique<TErrorItem16>());
            items.back()->Load(FStream);
        }
        FRead = end;
        return items;
    }

private:
    TObjectStream16 FStream;
    int64_t FRead = 0;
    int FSavedActivity;
};
