#pragma once
// Pipe series and older catalog files written by the tests.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalog16/DKRur.h"
#include "catalog16/Dzt0.h"
#include "foundation/HvFileStream.h"
#include "foundation/StreamValues16.h"
#include "tables/Katalog.h"

// A fitting whose Kv is 10 plus its size index.
class TPipeTestFitting : public TDKDzt {
public:
    static constexpr uint16_t ClassCode = 9901;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    double Kv(int size, double) override { return 10.0 + size; }
};

inline void RegisterPipeTestFitting() { RegisterStreamClass16(StreamClass16<TPipeTestFitting>()); }

struct TPipeRowSpec {
    int16_t Dn;
    double Outer;
    double Inner;
    double MaxVelocity;
};

inline std::unique_ptr<TDKRur> MakePipeSeries(const std::string& symbol, uint16_t kind,
                                              const std::vector<TPipeRowSpec>& rows, double roughness = 0.0002)
{
    auto pipe = std::make_unique<TDKRur>();
    pipe->TypeCode = kind;
    pipe->SetSymbol(symbol);
    pipe->SetDescription("series " + symbol);
    pipe->Roughness = roughness;
    pipe->Density = 7850;
    pipe->FrictionCorrection = 1.0;
    int16_t code = 0;
    for (const TPipeRowSpec& r : rows) {
        TPipeRow row;
        row.Code = code++;
        row.Dn = r.Dn;
        row.OuterDiameter = r.Outer;
        row.InnerDiameter = r.Inner;
        row.PerMetre = 1.0;
        row.MinVelocity = 0.1;
        row.MaxVelocity = r.MaxVelocity;
        row.Text = "DN" + std::to_string(r.Dn);
        pipe->Rows.push_back(row);
    }
    return pipe;
}

// The steel series of the tests: DN 15 to 32.
inline std::unique_ptr<TDKRur> MakeSteelSeries(const std::string& symbol = "STAL")
{
    return MakePipeSeries(symbol, 1,
                          {{15, 0.0213, 0.016, 0.5}, {20, 0.0269, 0.0216, 0.6}, {25, 0.0337, 0.0273, 0.8},
                           {32, 0.0424, 0.036, 1.0}});
}

inline TPipeTestFitting* AddPipeTestFitting(TKatalog& catalog, const std::string& symbol, uint32_t sizes = 0xF)
{
    auto fitting = std::make_unique<TPipeTestFitting>();
    fitting->Symbol = symbol;
    fitting->SizeMask = sizes;
    catalog.Insert(fitting.get());
    return fitting.release();
}

// The record of a series as the pipe file holds it: the series, then its three catalogs.
inline void WritePipeRecord(TObjectStream16& s, TDKRur& pipe)
{
    WriteValue16<uint16_t>(s, TDKRur::ClassCode);
    pipe.TDKRur0::Store(s);
    pipe.LinkedCatalog->Store(s);
    pipe.KvDataCatalog->Store(s);
    pipe.FittingsCatalog->Store(s);
}

// A catalog file of the records, each behind the position of its end.
inline void WriteCatalogFile(const std::string& name, FileSignatureTable16& table,
                             const std::vector<std::function<void(TObjectStream16&)>>& records)
{
    THvFileStream s(50575, fmCreate, table, name);
    const auto count = static_cast<uint16_t>(records.size());
    for (uint16_t v : {count, count, uint16_t(10)}) WriteValue16<uint16_t>(s, v);
    for (const auto& record : records) {
        const int64_t p = s.GetPosition();
        WriteValue16<int32_t>(s, 0);
        record(s);
        const int64_t e = s.GetPosition();
        s.SetPosition(p);
        WriteValue16<int32_t>(s, static_cast<int32_t>(e));
        s.SetPosition(e);
    }
}

inline std::function<void(TObjectStream16&)> PipeRecordOf(TDKRur& pipe)
{
    return [&pipe](TObjectStream16& s) { WritePipeRecord(s, pipe); };
}

// An index entry that sends its symbol on to another.
inline std::function<void(TObjectStream16&)> ReplacementRecordOf(const std::string& symbol, const std::string& target)
{
    return [symbol, target](TObjectStream16& s) {
        v16::TCatReplaceItem item;
        item.TypeCode = KatReplacementType;
        item.SetSymbol(symbol);
        item.SetProducer(target);
        s.Put(item);
    };
}
