#pragma once
// What the fittings fuzz target does with one input, shared with the tests that replay the
// inputs it found. An input is a fittings catalog file, opened as the program opens it (header,
// class dispatch, records); each fitting read whole is asked for its sizes and codes.
// The record readers are replayed on their own (the inputs they once failed on), one record an
// input. The first byte chooses the reader: 0 and 1 a fitting item in the current and
// the older record form, 2 to 4 a DN row with presets (current, older, older with the short
// symbol), 5 a polynomial Kv row, 6 a Kv preset, 7 the rest as a typed connection text, 8 and 9
// a fixed-Kv fitting with its rows (current, older), 10 by the next byte a presettable valve, a
// flow meter or a compensator in the older form, a manifold in the current one, a pipe series or
// an orifice in the older form, or a radiator in either form, 11 an assembled manifold, 12 by the
// next byte a flow limiter (plain or by temperature), a differential-pressure controller (plain
// or with a valve) or a one-pipe valve, in the current or the older form. An item that reads is
// asked for its sizes and codes, written in the same form and read back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "CatalogFileHarness.h"
#include "catalogs/CatDztHv.h"
#include "catalogs/CatManifolds.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/CatRadiators.h"
#include "catalogs/Connections.h"
#include "catalogs/DMCatPipes.h"
#include "catalogs/DztItems.h"
#include "catalogs/DztOrifices.h"
#include "catalogs/DztRows.h"
#include "catalogs/DztSeries.h"
#include "foundation/Formatting.h"
#include "foundation/ObjStream.h"
#include "foundation/TextToValue.h"

namespace fuzzfitt {

template <class T, class... Tag>
std::unique_ptr<T> Read(const uint8_t* data, size_t size, Tag... tag)
{
    TObjectStream s;
    if (size) s.Write(data, static_cast<int32_t>(size));
    s.SetPosition(0);
    try {
        return std::make_unique<T>(s, tag...);
    } catch (const Exception&) {
        return nullptr;
    }
}

inline void AskItem(TCatDztItem& item)
{
    std::string text;
    for (uint8_t dn = 0; dn < 32; ++dn) {
        item.GetConnCode(1, dn);
        item.GetConnCode(3, dn);
        item.SizeText(dn, 2, text, true);
        item.ZetaFromKv(dn, 1.5);
        item.KvFromZeta(dn, 2);
    }
    item.GetConnectableDnSet();
    item.NearestDnDown(255);
    item.NearestDnUp(255);
    item.GetRegulatingDn(3, 0);
    item.NConn16();
    item.CheckConn1Size(false, false, 20);
    item.SizeFamilyCount();
    TCatDztOrFittItem0* member = nullptr;
    item.GetSupplyReturnItem(member, 2);
    item.Pack();
}

// The table questions, for every size the item offers.
inline void AskKind(TCatDztDnItemsItem& item)
{
    AskItem(item);
    const TDnSet set = item.GetDnSet();
    for (uint8_t dn = 0; dn < 31; ++dn) {
        if (!DnSetHas(set, dn)) continue;
        item.GetKvAt(dn, 1.5);
        item.GetQmaxAt(dn);
        item.GetdPRealised(dn, 0, 5000, 1.5, 1);
    }
    item.GetQmaxOverall();
    item.DnForFlow(0, 2);
}

template <class T, class... Tag>
void ReadKind(const uint8_t* data, size_t size, bool older, Tag... tag);

template <class T, class... Tag>
void WriteAndReadBack(T& item, bool older, Tag... tag)
{
    TObjectStream s;
    try {
        if (older)
            item.Store16(s);
        else
            item.Store(s);
    } catch (const Exception&) {
        return;  // a value the record form cannot hold
    }
    std::string bytes(static_cast<size_t>(s.GetSize()), '\0');
    s.SetPosition(0);
    if (!bytes.empty()) s.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    Read<T>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), tag...);
}

template <class T, class... Tag>
void ReadKind(const uint8_t* data, size_t size, bool older, Tag... tag)
{
    if (auto item = Read<T>(data, size, tag...)) {
        AskKind(*item);
        WriteAndReadBack(*item, older, tag...);
    }
}

// A pipe series of the older catalog: its size texts, limits and losses for every row.
inline void ReadPipeSeries(const uint8_t* data, size_t size)
{
    auto pipe = Read<TCatPipeItem>(data, size, TLoad16{});
    if (!pipe) return;
    std::string text;
    for (int32_t i = 0; i < pipe->DnCount() && i < 255; ++i) {
        pipe->DnText(i, true, text);
        const TPipeDnItem& row = *pipe->DnItem(i);
        row.GetWminCH();
        row.GetWmaxH2O();
        row.GetWeight();
        pipe->KvFromZeta(i, 2);
        pipe->HeatOutput(static_cast<uint8_t>(i), 70, 20, 0.05, 10, 3, 20);
        if (!IsEmptyReal(row.Dins) && row.Dins > 0) pipe->PressureLoss(i, 0.0002, 65, 10, 3, 1e-5, 0);
    }
    pipe->DnIndexOf(20);
    pipe->Pack();
    WriteAndReadBack(*pipe, true, TLoad16{});
}

// A radiator in either record form: its sizes, catalog numbers, outputs and size choice.
inline void ReadRadiator(const uint8_t* data, size_t size, bool older)
{
    auto item = older ? Read<TCatRadiatorItem>(data, size, TLoad16{}) : Read<TCatRadiatorItem>(data, size);
    if (!item) return;
    try {
        for (int32_t i = 0; i < item->GetSizeCount() && i < 64; ++i) {
            item->GetCatSymbol(i);
            item->GetSizeText(i);
            item->GetOutput(i, 75, 20, 0.05, 1);
        }
        if (item->GetSizeCount() > 0) {
            int32_t i = 0;
            double q = 0;
            uint8_t status = 0;
            item->SelectSize(i, q, 75, 20, 0.05, 1000, 1, 1, 0, status);
            item->GetRequiredFlow(0, q, 75, 20, 800, 1, status, q);
        }
        CalcRadiatorOutput(75, 65, 20, item->C1, item->C2, item->MC, item->A0, item->A1, 10, item->F0, item->Fel);
        item->GetDefConn();
    } catch (const Exception&) {
    }
    item->Pack();
    if (older)
        WriteAndReadBack(*item, true, TLoad16{});
    else
        WriteAndReadBack(*item, false);
}

inline void RunRecord(const uint8_t* data, size_t size)
{
    if (size == 0) return;
    const uint8_t kind = data[0] % 13;
    ++data;
    --size;
    switch (kind) {
    case 0:
        if (auto item = Read<TCatDztItem>(data, size)) {
            AskItem(*item);
            WriteAndReadBack(*item, false);
        }
        break;
    case 1:
        if (auto item = Read<TCatDztItem>(data, size, TLoad16{})) {
            AskItem(*item);
            WriteAndReadBack(*item, true, TLoad16{});
        }
        break;
    case 2:
        if (auto row = Read<TDztDNPresetItem>(data, size)) {
            row->GetKvmax();
            row->GetKvmin();
            WriteAndReadBack(*row, false);
            WriteAndReadBack(*row, true, TLoad16{});
        }
        break;
    case 3:
        if (auto row = Read<TDztDNPresetItem>(data, size, TLoad16{})) WriteAndReadBack(*row, true, TLoad16{});
        break;
    case 4: {
        TObjectStream s;
        if (size) s.Write(data, static_cast<int32_t>(size));
        s.SetPosition(0);
        TDztDNPresetItem row;
        try {
            row.Load16Short(s);
        } catch (const Exception&) {
        }
        break;
    }
    case 5:
        if (auto row = Read<TDztKvFQDNItem>(data, size)) {
            row->KvAtFlow(1.5);
            WriteAndReadBack(*row, false);
        }
        break;
    case 6:
        if (auto preset = Read<TKvPresetItem>(data, size)) {
            preset->GetNumSymbol();
            WriteAndReadBack(*preset, false);
        }
        break;
    case 8: ReadKind<TCatDztKvItem>(data, size, false); break;
    case 9: ReadKind<TCatDztKvItem>(data, size, true, TLoad16{}); break;
    case 10:
        if (size == 0) break;
        switch (data[0] % 11) {
        case 0: ReadKind<TCatDztRKvItem>(data + 1, size - 1, true, TLoad16{}); break;
        case 1: ReadKind<TCatDztFMItem>(data + 1, size - 1, true, TLoad16{}); break;
        case 2: ReadKind<TCatDztCompensatorItem>(data + 1, size - 1, true, TLoad16{}); break;
        case 3: ReadKind<TCatDztManifoldItem>(data + 1, size - 1, false); break;
        case 4: ReadPipeSeries(data + 1, size - 1); break;
        case 5: ReadKind<TCatDztTVCyrKvItem>(data + 1, size - 1, false); break;
        case 6: ReadKind<TCatDztTVMixCWUKvItem>(data + 1, size - 1, false); break;
        case 7:
            if (auto item = Read<TCatDztSeriesItem>(data + 1, size - 1)) {
                item->GetDnSet();
                uint8_t dn = 2;
                item->FindMemberForDN(2, dn);
                WriteAndReadBack(*item, false);
            }
            break;
        case 9: ReadRadiator(data + 1, size - 1, false); break;
        case 10: ReadRadiator(data + 1, size - 1, true); break;
        default:
            if (auto item = Read<TCatDztOrificeItem>(data + 1, size - 1, TLoad16{})) {
                AskItem(*item);
                item->GetdPMostClosed(0, 0, 1.5, 0, 0);
                WriteAndReadBack(*item, true, TLoad16{});
            }
            break;
        }
        break;
    case 12:
        if (size == 0) break;
        switch (data[0] % 10) {
        case 0: ReadKind<TCatDztRQItem>(data + 1, size - 1, false); break;
        case 1: ReadKind<TCatDztRQItem>(data + 1, size - 1, true, TLoad16{}); break;
        case 2: ReadKind<TCatDztRQTItem>(data + 1, size - 1, false); break;
        case 3: ReadKind<TCatDztRQTItem>(data + 1, size - 1, true, TLoad16{}); break;
        case 4: ReadKind<TCatDZTdPContrItem>(data + 1, size - 1, false); break;
        case 5: ReadKind<TCatDZTdPContrItem>(data + 1, size - 1, true, TLoad16{}); break;
        case 6: ReadKind<TCatDztdPContrRKvItem>(data + 1, size - 1, false); break;
        case 7: ReadKind<TCatDztdPContrRKvItem>(data + 1, size - 1, true, TLoad16{}); break;
        case 8: ReadKind<TCatDzt1PipeKvItem>(data + 1, size - 1, false); break;
        default: ReadKind<TCatDzt1PipeKvItem>(data + 1, size - 1, true, TLoad16{}); break;
        }
        break;
    case 11:
        if (auto item = Read<TCatDztManifold2Item>(data, size)) {
            item->GetDnSet();
            item->GetDnSize(3);
            WriteAndReadBack(*item, false);
        }
        break;
    default: {
        TDM_CatPipes pipes;
        const std::string text(reinterpret_cast<const char*>(data), size);
        int32_t code = 0;
        std::string back;
        try {
            CheckConnectionText(text, nullptr, false, true);
            ParseConnectionEx(text, nullptr, code);
        } catch (const Exception&) {
        }
        FormatConnection(code, nullptr, true, back);
        ConnectionDnIndex(nullptr, code);
        double number = 0;
        TextToPresetNumber(text, number);
        PresetNumberToText(6, number);
        break;
    }
    }
}

// What the calculation and the dialogs ask of a fitting read from its catalog file.
inline void AskFileItem(TCatItem& item)
{
    if (auto* rows = dynamic_cast<TCatDztDnItemsItem*>(&item))
        AskKind(*rows);
    else if (auto* fitting = dynamic_cast<TCatDztItem*>(&item))
        AskItem(*fitting);
}

inline void Setup(const std::string& folder, bool startedUnits = false)
{
    fuzzcatfile::SetupRecordFiles(folder, {"dzt"}, startedUnits);
}

inline void RunInput(const uint8_t* data, size_t size) { fuzzcatfile::RunRecordFile(data, size, AskFileItem); }

}  // namespace fuzzfitt
