// The cell checks of the pipes, floor-heating, fittings and other-receivers tables of the main
// window, and the pipes table's line.
#include <cmath>
#include <cstdlib>

#include "app/MainDataTables.h"
#include "catalog16/DKGrzPodl.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "catalog16/Dzt0.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox16.h"
#include "foundation/Symbols16.h"
#include "foundation/Utils16.h"
#include "model/ArmAkces.h"
#include "model/Dane.h"
#include "model/GrzPodl.h"
#include "model/OdbInny.h"
#include "model/Przew.h"
#include "model/Zmiesz.h"
#include "platform/rtl/SysUtils.h"
#include "tables/Tab16.h"

namespace mdt {

constexpr int BranchFirstId = 56088, BendFirstId = 56086;

int32_t Nearest(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

bool IsPipeTypeLetter(const std::string& s) { return s.size() == 1 && s[0] >= 'A' && s[0] <= 'P'; }

// min <= v <= max, an empty value passing; a refusal shows the message with the bounds.
bool StrictRange(double& value, int min, int max, int message, double empty)
{
    if (value == EmptyReal) {
        value = empty;
        return true;
    }
    if (value >= min && value <= max) return true;
    ShowErrorFmtId(message, {min, max});
    return false;
}

bool RelativeRange(double value, double min, double max, int message, bool asIntegers = false)
{
    if (RealInRange(value, min, max)) return true;
    if (asIntegers)
        ShowErrorFmtId(message, {static_cast<int>(min), static_cast<int>(max)});
    else
        ShowErrorFmtId(message, {min, max});
    return false;
}

} // namespace mdt

void PipeTableLine(TPrzewod& pipe, std::string& line)
{
    const std::string bar = "¦";
    const TSectionId16& id = pipe.Designation;
    const std::string riser = id.Prefix < 0 ? std::string("   ") : WordToSymbol16(static_cast<uint16_t>(id.Prefix), 3);
    const std::string section =
        id.Number == EmptyInt ? std::string(6, ' ') : IntToSymbol16(std::abs(id.Number), 6);
    std::string branch, bend;
    if (pipe.BranchCode <= 4) branch = Trim(LoadResStr16(mdt::BranchFirstId + pipe.BranchCode));
    if (pipe.BendCode <= 1) bend = Trim(LoadResStr16(mdt::BendFirstId + pipe.BendCode));
    line = "%R" + std::string(pipe.IsSupply() ? "П  " : "О  ") + bar + " " + std::string(1, pipe.TypeLetter) + " " +
           bar + riser + "  " + bar + section + bar +
           SmallIntToStrWidth(pipe.InsulationSoundness == static_cast<int16_t>(0x8000) ? EmptySmallInt
                                                                                          : pipe.InsulationSoundness,
                              4) +
           bar + SmallIntToStrWidth(pipe.Dn, 4) + bar + FloatToStrWidth(7, 2, pipe.CalculatedLength) + bar +
           PadStrRight(pipe.RoomSymbol, 8) + bar + PadStrRight(branch, 6) + bar + PadStrRight(bend, 7);
}

// ---------------------------------------------------------------- pipes

void TMainDataTables::TabData_PrzewodyCheckCell(int32_t row, int32_t col, const std::string& text, bool& ok)
{
    if (!ProjectDocument || row < 0 || static_cast<size_t>(row) >= ProjectDocument->Lists[dlPipes].Objects.size())
        return;
    auto* pipe = dynamic_cast<TPrzewod*>(ProjectDocument->Lists[dlPipes].Objects[static_cast<size_t>(row)]);
    if (!pipe) return;
    const std::string trimmed = Trim(text);
    double value = EmptyReal;
    uint16_t riser = 0xFFFF;
    int32_t section = EmptyInt;
    if (col == 2 && ParseSymbol3_16(trimmed, static_cast<int>(trimmed.size()), riser) != 0) {
        ok = false;
        return;
    }
    if (col == 3 && ParseSymbolPrefix16(trimmed, static_cast<int>(trimmed.size()), section) != 0) {
        ok = false;
        return;
    }
    if (col >= 4 && col <= 6 && !MainTableReal(text, value)) {
        ok = false;
        return;
    }
    const uint8_t subtype = pipe->ObjectSubtype;
    switch (col) {
    case 0: ok = false; return;
    case 1: {
        if (subtype >= 1 && subtype <= 3) return;
        char letter = ' ';
        if (!trimmed.empty()) {
            if (!mdt::IsPipeTypeLetter(trimmed)) {
                ShowErrorFmtId(55141, {trimmed});
                ok = false;
                return;
            }
            letter = trimmed[0];
        }
        if (letter != pipe->TypeLetter) {
            pipe->TypeLetter = letter;
            RedrawObject(TabData_Przewody, pipe);
        }
        return;
    }
    case 2: {
        const int16_t prefix = riser == 0xFFFF ? int16_t(-1) : static_cast<int16_t>(riser);
        if (prefix != pipe->Designation.Prefix) {
            pipe->Designation.Prefix = prefix;
            RedrawObject(TabData_Przewody, pipe);
        }
        return;
    }
    case 3: {
        const int32_t stored = pipe->Designation.Number;
        const int32_t storedAbs = stored == EmptyInt ? EmptyInt : std::abs(stored);
        if (section != storedAbs) {
            pipe->Designation.Number = section == EmptyInt || pipe->IsSupply() ? section : -section;
            RedrawObject(TabData_Przewody, pipe);
        }
        return;
    }
    case 4: {
        if (!mdt::StrictRange(value, -50, 100, 55143, EmptySmallInt)) {
            ok = false;
            return;
        }
        if (subtype != 0) return;
        const auto v = static_cast<int16_t>(mdt::Nearest(value));
        if (v != pipe->InsulationSoundness) {
            pipe->InsulationSoundness = v;
            RedrawObject(TabData_Przewody, pipe);
        }
        return;
    }
    case 5: {
        if (subtype != 0) return;
        int16_t dn = EmptySmallInt;
        if (value == 0) {
            dn = 0;
        } else if (pipe->TypeLetter < 'A' || pipe->TypeLetter > 'P') {
            if (value != EmptyReal) {
                ShowErrorFmtId(55139);
                ok = false;
                return;
            }
        } else if (value != EmptyReal) {
            const std::string symbol = pipe->GetTypeName();
            TDKRur* series = symbol.empty() || !DaneKat ? nullptr : DaneKat->FindPipe(symbol);
            if (!series) {
                ShowErrorFmtId(55140, {std::string(1, pipe->TypeLetter)});
                ok = false;
                return;
            }
            if (!series->HasDn(mdt::Nearest(value))) {
                ShowErrorFmtId(55144);
                ok = false;
                return;
            }
            dn = static_cast<int16_t>(mdt::Nearest(value));
        }
        if (dn != pipe->Dn) {
            pipe->Dn = dn;
            RedrawObject(TabData_Przewody, pipe);
        }
        return;
    }
    case 6:
        if (!RealInRange(value, 0, 999.99)) {
            ShowErrorFmtId(55142, {0.0, 999.99});
            ok = false;
            return;
        }
        if (value != pipe->CalculatedLength) {
            pipe->CalculatedLength = value;
            RedrawObject(TabData_Przewody, pipe);
        }
        return;
    case 7: pipe->RoomSymbol = Trim(AnsiUpperCase(text)); return;
    case 8:
    case 9: {
        const int first = col == 8 ? mdt::BranchFirstId : mdt::BendFirstId;
        const int count = col == 8 ? 5 : 2;
        uint8_t code = 255;
        if (!trimmed.empty()) {
            for (int i = 0; i < count && code == 255; ++i)
                if (Trim(LoadResStr16(first + i)) == trimmed) code = static_cast<uint8_t>(i);
            if (code == 255) {
                ShowErrorFmtId(col == 8 ? 55145 : 55146, {trimmed});
                ok = false;
                return;
            }
        }
        (col == 8 ? pipe->BranchCode : pipe->BendCode) = code;
        return;
    }
    default: ok = false; return;
    }
}

// ---------------------------------------------------------------- floor heating

void TMainDataTables::TabData_GrzejnikiPodlCheckCell(int32_t row, int32_t col, const std::string& text, bool& ok)
{
    if (!ProjectDocument || row < 0 ||
        static_cast<size_t>(row) >= ProjectDocument->Lists[dlFloorHeating].Objects.size())
        return;
    auto* floor = dynamic_cast<TGrzPodl*>(ProjectDocument->Lists[dlFloorHeating].Objects[static_cast<size_t>(row)]);
    if (!floor) return;
    double value = EmptyReal;
    if (col >= 1 && col <= 7 && !MainTableReal(text, value)) {
        ok = false;
        return;
    }
    auto store = [&](double& field, double tolerance) {
        if (std::fabs(value - field) > tolerance || (value == EmptyReal) != (field == EmptyReal)) {
            field = value;
            RedrawObject(TabData_GrzejnikiPodl, floor);
        }
    };
    switch (col) {
    case 0: {
        const std::string symbol = Trim(text);
        TDKGrzPodl* construction = symbol.empty() ? nullptr : ProjectDocument->FindFloorConstruction(symbol);
        if (!symbol.empty() && !construction) {
            ShowErrorFmtId(55015, {symbol});
            ok = false;
            return;
        }
        if (symbol != floor->ConstructionSymbol) {
            floor->SetConstructionSymbol(symbol);
            floor->Construction = construction;
            RedrawObject(TabData_GrzejnikiPodl, floor);
        }
        return;
    }
    case 1:
        if (!mdt::RelativeRange(value, 1, 100, 55099, true)) break;
        store(floor->SharePercent, 0);
        return;
    case 2:
    case 4:
        // A receiver with a plan-view counterpart takes its areas from the plan.
        if (floor->PlanArea()) return;
        if (!mdt::RelativeRange(value, col == 2 ? 1 : 0.5, col == 2 ? 50 : 25, col == 2 ? 55018 : 55019)) break;
        store(col == 2 ? floor->TotalArea : floor->GivenBorderArea, 1e-5);
        return;
    case 3:
    case 5:
        if (!mdt::RelativeRange(value, 0.05, 0.5, 55020)) break;
        store(col == 3 ? floor->GivenSpacing : floor->GivenBorderSpacing, 1e-5);
        return;
    case 6:
        if (!mdt::RelativeRange(value, 3, 25, 55021)) break;
        store(floor->DesignCooling, 0);
        return;
    case 7: {
        int16_t dn = EmptySmallInt;
        if (value == 0) {
            dn = 0;
        } else if (value != EmptyReal) {
            TDKGrzPodl* construction = floor->ConstructionSymbol.empty()
                                           ? nullptr
                                           : ProjectDocument->FindFloorConstruction(floor->ConstructionSymbol);
            if (!construction) break;
            TDKRur* series = construction->PipeSymbol.empty() || !DaneKat ? nullptr
                                                                           : DaneKat->FindPipe(construction->PipeSymbol);
            if (!series) {
                ShowErrorFmtId(55017, {floor->ConstructionSymbol});
                break;
            }
            if (!series->HasDn(mdt::Nearest(value))) {
                ShowErrorFmtId(60025, {floor->ConstructionSymbol, construction->PipeSymbol});
                break;
            }
            dn = static_cast<int16_t>(mdt::Nearest(value));
        }
        if (dn != floor->LoopDiameter) {
            floor->LoopDiameter = dn;
            RedrawObject(TabData_GrzejnikiPodl, floor);
        }
        return;
    }
    case 8: floor->RoomSymbol = Trim(AnsiUpperCase(text)); return;
    case 9: floor->RoomBelowSymbol = Trim(AnsiUpperCase(text)); return;
    case 10: {
        const std::string trimmed = Trim(text);
        const std::string yes = LoadResStr16(55165), no = LoadResStr16(55166);
        auto startsWith = [&](const std::string& letter) {
            return !letter.empty() && trimmed.compare(0, letter.size(), letter) == 0;
        };
        bool on = false;
        if (startsWith(yes)) {
            on = true;
        } else if (!trimmed.empty() && !startsWith(no)) {
            ShowErrorFmtId(55164);
            break;
        }
        if (on != floor->CorrectsArea()) {
            floor->SetStateBit(on);
            RedrawObject(TabData_GrzejnikiPodl, floor);
        }
        return;
    }
    default: break;
    }
    ok = false;
}

// ---------------------------------------------------------------- fittings

bool FittingKindReplaceable(int oldKind, int newKind)
{
    auto in = [](int k, std::initializer_list<int> set) {
        for (int v : set)
            if (v == k) return true;
        return false;
    };
    const std::initializer_list<std::initializer_list<int>> pairs = {{17, 18}, {31, 32}, {56, 57},
                                                                     {58, 59}, {65, 66}, {182, 188}};
    for (const auto& pair : pairs)
        if (in(newKind, pair)) return in(oldKind, pair);
    if (in(newKind, {33, 40, 41, 42, 43, 67, 68, 69, 70, 181, 183, 184})) return oldKind == newKind;
    if (newKind >= 72 && newKind <= 77) return false;
    return oldKind != 184;
}

int FittingPaletteList(int kind, int mixingVariant)
{
    if (mixingVariant >= 0) {
        switch (mixingVariant) {
        case 0: case 3: return 36;
        case 1: case 9: return 37;
        case 2: case 10: return 39;
        case 6: case 11: return 38;
        case 7: case 8: return 35;
        default: return 0;
        }
    }
    if (kind >= 1 && kind <= 6) return 16;
    if (kind >= 62 && kind <= 64) return 14;
    if (kind >= 14 && kind <= 16) return 12;
    switch (kind) {
    case 7: case 8: return 17;
    case 9: case 10: return 18;
    case 11: return 20;
    case 12: return 21;
    case 17: case 40: return 13;
    case 19: return 28;
    case 20: return 29;
    case 25: case 184: return 27;
    case 31: return 22;
    case 32: return 23;
    case 41: case 42: return 44;
    case 43: return 42;
    case 56: case 57: return 33;
    case 58: case 59: return 34;
    case 60: case 61: return 19;
    case 71: return 14;
    case 65: case 67: return 15;
    case 68: case 69: return 45;
    case 70: return 41;
    case 80: case 81: return 40;
    case 181: return 24;
    case 182: case 188: return 25;
    case 183: return 26;
    default: return 0;
    }
}

void TMainDataTables::TabData_ArmaturaCheckCell(int32_t row, int32_t col, const std::string& text, bool& ok)
{
    if (!ProjectDocument || row < 0 || static_cast<size_t>(row) >= ProjectDocument->Lists[dlFittings].Objects.size())
        return;
    auto* fitting = dynamic_cast<TArmObject*>(ProjectDocument->Lists[dlFittings].Objects[static_cast<size_t>(row)]);
    if (!fitting) return;
    double value = EmptyReal;
    if (col >= 1 && !MainTableReal(text, value)) {
        ok = false;
        return;
    }
    const int oldKind = fitting->ObjectSubtype;
    auto* mixing = dynamic_cast<TZmieszObject*>(fitting->Owner);
    switch (col) {
    case 0: {
        const std::string symbol = Trim(text);
        int32_t kind = oldKind;
        const bool givenKv = UpperCase(symbol).rfind("KV=", 0) == 0;
        if (!symbol.empty() && !givenKv && !(DaneKat && DaneKat->FittingType(symbol, kind))) {
            ShowErrorFmtId(55086, {symbol});
            ok = false;
            return;
        }
        if (mixing) {
            if (!mixing->IsValidValveKind(static_cast<uint8_t>(kind))) {
                ShowErrorFmtId(55022, {FittingKindName(kind)});
                ok = false;
                return;
            }
        } else if (!FittingKindReplaceable(oldKind, kind)) {
            ShowErrorFmtId(55090, {FittingKindName(oldKind), FittingKindName(kind)});
            ok = false;
            return;
        }
        if (CompareStrLocale16(symbol, fitting->GetCatSymbol()) == 0) return;
        fitting->SetSymbol(symbol);
        fitting->ObjectSubtype = static_cast<uint8_t>(kind);
        if (mixing && kind >= 72 && kind <= 77) {
            static const uint8_t variants[] = {7, 8, 1, 9, 2, 10};
            mixing->ObjectSubtype = variants[kind - 72];
            RedrawObject(TabData_Armatura, mixing);
        }
        RedrawObject(TabData_Armatura, fitting);
        return;
    }
    case 1: {
        if ((oldKind >= 45 && oldKind <= 52) || oldKind == 106 || (oldKind >= 181 && oldKind <= 183) ||
            oldKind == 188) {
            fitting->SetDn(EmptySmallInt);
            return;
        }
        int16_t dn = EmptySmallInt;
        if (value == 0) {
            dn = 0;
        } else if (value != EmptyReal) {
            const std::string symbol = fitting->GetCatSymbol();
            if (Trim(symbol).empty()) {
                ShowErrorFmtId(55087);
                return;
            }
            TDKDzt0* item = fitting->GetCatalogItem();
            if (!item) {
                ShowErrorFmtId(55086, {symbol});
                return;
            }
            const int code = item->GetTypeCode();
            if (code == 33 || (code >= 181 && code <= 183) || code == 188) {
                fitting->SetDn(EmptySmallInt);
                ShowErrorFmtId(55089, {symbol});
                return;
            }
            int index = 0;
            if (!item->FindDnIndex(index, mdt::Nearest(value))) {
                ShowErrorFmtId(55088, {symbol});
                ok = false;
                return;
            }
            dn = static_cast<int16_t>(mdt::Nearest(value));
        }
        if (dn != fitting->Dn) {
            fitting->SetDn(dn);
            RedrawObject(TabData_Armatura, fitting);
        }
        return;
    }
    default: ok = false; return;
    }
}

// ---------------------------------------------------------------- other receivers

void TMainDataTables::TabData_InneOdbCheckCell(int32_t row, int32_t col, const std::string& text, bool& ok)
{
    if (!ProjectDocument || row < 0 ||
        static_cast<size_t>(row) >= ProjectDocument->Lists[dlOtherReceivers].Objects.size())
        return;
    auto* receiver =
        dynamic_cast<TOdbInny*>(ProjectDocument->Lists[dlOtherReceivers].Objects[static_cast<size_t>(row)]);
    if (!receiver) return;
    double value = EmptyReal;
    if (col >= 0 && col <= 4 && !MainTableReal(text, value)) {
        ok = false;
        return;
    }
    switch (col) {
    case 0: {
        if (!mdt::StrictRange(value, 0, 999999, 55115, EmptyInt)) break;
        const int32_t v = mdt::Nearest(value);
        if (v != receiver->HeatOutput) {
            receiver->HeatOutput = v;
            RedrawObject(TabData_InneOdb, receiver);
        }
        return;
    }
    case 1:
        if (!mdt::RelativeRange(value, 0.001, 999.999, 55116)) break;
        receiver->DesignFlow = value;
        return;
    case 2:
        if (!mdt::StrictRange(value, 1, 99, 55117, EmptyByte)) break;
        receiver->DesignCooling = static_cast<uint8_t>(mdt::Nearest(value));
        return;
    case 3:
        if (!mdt::StrictRange(value, 0, 999999, 55118, EmptyInt)) break;
        receiver->Resistance = mdt::Nearest(value);
        return;
    case 4:
        // The capacity field holds 16 bits.
        if (!mdt::StrictRange(value, 0, 32767, 55119, EmptySmallInt)) break;
        receiver->Capacity = static_cast<int16_t>(mdt::Nearest(value));
        return;
    case 5:
    case 6:
    case 7: {
        const std::string& stored = col == 5 ? receiver->DisplaySymbol : col == 6 ? receiver->Size : receiver->Description;
        if (text == stored) return;
        if (col == 5) receiver->SetDisplaySymbol(text);
        else if (col == 6) receiver->SetSize(text);
        else receiver->SetDescription(text);
        RedrawObject(TabData_InneOdb, receiver);
        return;
    }
    default: break;
    }
    ok = false;
}
