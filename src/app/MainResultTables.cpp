#include "app/MainResultTables.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/Fmain.h"
#include "app/Fmainadd.h"
#include "datafw/CustomCat.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/Lines16.h"
#include "model/Dzialka.h"
#include "model/Pom.h"
#include "model/Przew.h"
#include "platform/rtl/SysUtils.h"
#include "drawing16/Materialy.h"
#include "results/ResultCompare.h"
#include "model/ResultFormats.h"
#include "calc/Obieg.h"
#include "catalog16/DKGrzPodl.h"
#include "catalog16/Dzt0.h"
#include "tables/Katalog.h"
#include "drawing16/Layer16.h"
#include "model/ArmAkces.h"
#include "model/Armakce2.h"
#include "model/HotWaterTank.h"
#include "model/HvVectPicture.h"
#include "model/WFlatStation.h"
#include "model/Zmiesz.h"
#include "results/DMHv16_32Server.h"
#include "model/DMResEquipment.h"
#include "model/ReceiverShares.h"
#include "model/WArm.h"
#include "model/WGrzPodl.h"
#include "model/WGrzejnik.h"
#include "model/WObieg.h"
#include "model/WOdbInny.h"
#include "model/WPom.h"
#include "tables/Tab16Interface.h"
#include "foundation/Utils16.h"
#include "model/WNast.h"
#include "model/WOgol.h"
#include "model/WPompa.h"
#include "model/Wyniki.h"
#include "tables/Tab16.h"

TMainResultTables* MainResultTables = nullptr;

namespace mrt {

// Lines of the general results of a cooling installation.
constexpr int32_t CoolingGeneralLines = 24;

TResultItemNumber NumberOf(const TSectionId16& id)
{
    return {id.Prefix < 0 ? uint16_t(0xFFFF) : static_cast<uint16_t>(id.Prefix), id.Number};
}

// The materials tables' unit line shows the currency in its price column.
std::string WithCurrency(std::string units)
{
    const size_t at = UpperCase(units).find(" [  ]");
    if (at == std::string::npos) return units;
    std::string unit = Trim("[" + CurrencyText + "]");
    if (unit.size() < 5) unit.append(5 - unit.size(), ' ');
    return units.replace(at, 5, unit);
}

TResultSortKeys PipeKeys(TDzialka& pipe)
{
    auto* p = dynamic_cast<TPrzewod*>(&pipe);
    // The pipe's own figures are chosen before the list is made: chosen inside it, GCC 12 warns
    // that some of the list's values may be used unset (a false alarm of its optimiser).
    const double letter = p ? static_cast<unsigned char>(p->TypeLetter) : ' ';
    const double dn = p ? static_cast<double>(p->ResultDn) : EmptyReal;
    const double velocity = p ? p->Velocity : EmptyReal;
    const double unitLoss = p ? p->UnitLoss : EmptyReal;
    const double localLoss = p ? p->LocalLoss : EmptyReal;
    return {static_cast<double>(pipe.ObjectKind),
            letter,
            NumberOf(pipe.Designation),
            pipe.Length(),
            dn,
            pipe.DesignHeat,
            pipe.Flow,
            velocity,
            unitLoss,
            localLoss,
            pipe.PressureLossValue};
}

TResultSortKeys PresetKeys(TWNastawa& preset)
{
    TDzialka* pipe = preset.Pipe;
    const double none = EmptyReal;
    return {pipe ? static_cast<double>(pipe->ObjectKind) : none,
            pipe ? NumberOf(pipe->Designation) : TResultItemNumber{},
            preset.RoomText,
            preset.Data ? preset.Data->GetSymbol() : std::string(),
            preset.Data ? preset.Data->SettingResult() : none,
            preset.Data ? preset.Data->LossOffset() : none,
            pipe && preset.Data ? static_cast<double>(preset.Data->InletDn(pipe->FittingSizeFor(*preset.Data))) : none,
            pipe ? pipe->Flow : none,
            preset.Kv,
            preset.DP};
}

std::string PresetLocation(TWNastawa& preset) { return preset.Pipe ? preset.Pipe->GetPresetDescription() : std::string(); }

// The preset holding the row's line; nil past the end.
TWNastawa* PresetAt(int32_t row, bool firstOnly)
{
    if (!Wyniki || row < 0) return nullptr;
    for (const auto& p : Wyniki->Presets) {
        const int32_t n = firstOnly ? std::min<int32_t>(1, p->GetLineCount()) : p->GetLineCount();
        if (row < n) return p.get();
        row -= n;
    }
    return nullptr;
}

// The object a preset's line marks: its own object; for one a radiator's valve set stands for
// (flag 4), the result object of the first results picture under the radiator's identifier
// (subtypes 83 and 84) or the object's own; nil when that picture holds none.
TGraphObject16* PresetMarkedObject(const TWNastawa& preset)
{
    auto* obj = dynamic_cast<TGraphObject16*>(preset.Object);
    if (!obj || !(obj->Flags & 4)) return obj;
    const bool radiatorsOwn = (obj->ObjectSubtype == 83 || obj->ObjectSubtype == 84) && obj->Owner;
    const int32_t id = radiatorsOwn ? obj->Owner->ObjectNumber : obj->ObjectNumber;
    return Wyniki ? Wyniki->FindObjectById(id) : nullptr;
}

TResultSortKeys PumpKeys(const TWPompa& pump)
{
    return {NumberOf(pump.Section), pump.DP, pump.G, pump.Head, pump.VolumeFlow, pump.T, pump.Ro};
}

// The line of the pipes' lines at the row, and the line inside it; false past the end.
bool PipeLineAt(int32_t row, bool firstOnly, TDzialka*& pipe, int32_t& index)
{
    if (!Wyniki || row < 0) return false;
    for (TDzialka* p : Wyniki->PipeLines) {
        const int32_t n = firstOnly ? 1 : std::max<int32_t>(1, p->GetLineCount());
        if (row < n) {
            pipe = p;
            index = row;
            return true;
        }
        row -= n;
    }
    return false;
}

// The objects of a layer of the first results picture that are of the result class T.
template <class T>
std::vector<TObject*> LayerObjects(const char* name)
{
    std::vector<TObject*> out;
    const TLayer16* layer = Wyniki && Wyniki->Picture ? Wyniki->Picture->TypedLayer(name) : nullptr;
    if (!layer) return out;
    for (int32_t i = 0; i < layer->Count(); ++i)
        if (auto* o = dynamic_cast<T*>(layer->At(i))) out.push_back(o);
    return out;
}

// The result rooms of the first results picture.
std::vector<TObject*> RoomObjects()
{
    std::vector<TObject*> out;
    TLinesColl16* rooms = Wyniki && Wyniki->Picture ? Wyniki->Picture->RoomList.get() : nullptr;
    if (!rooms) return out;
    for (int32_t i = 0; i < rooms->GetCount(); ++i)
        if (auto* room = dynamic_cast<TWPom*>(rooms->At(i))) out.push_back(room);
    return out;
}

// The heaters of the room that have a line under it in the rooms table.
std::vector<TOdbiornik*> RoomHeaters(TWPom& room)
{
    std::vector<TOdbiornik*> out;
    for (TOdbiornik* r : room.Receivers)
        if (dynamic_cast<TWGrzejnik*>(r) || dynamic_cast<TWGrzPodl*>(r)) out.push_back(r);
    return out;
}

void RoomLine(TObject& o, int32_t line, std::string& text)
{
    auto& room = static_cast<TWPom&>(o);
    if (line == 0) {
        text = room.RoomLine();
        return;
    }
    const std::vector<TOdbiornik*> heaters = RoomHeaters(room);
    if (line > static_cast<int32_t>(heaters.size())) return;
    TOdbiornik* heater = heaters[static_cast<size_t>(line - 1)];
    if (auto* r = dynamic_cast<TWGrzejnik*>(heater)) r->GetRoomTableLine(text);
    else if (auto* f = dynamic_cast<TWGrzPodl*>(heater)) f->GetRoomTableLine(text);
}

TResultSortKeys RadiatorKeys(TWGrzejnik& r)
{
    return {NumberOf(r.Designation),
            r.GetRoomSymbol(),
            r.GetCatalogSymbol(),
            r.CatalogElements(),
            r.CatalogRowLength(),
            r.RequiredHeat,
            r.RequiredOutput(),
            r.HeatOutput,
            r.OutputDeficit(),
            r.OutputShare(),
            r.FInletTemperature,
            ReceiverDifference(r.FInletTemperature, r.EndTemperature),
            r.HydraulicCharacteristic(),
            r.Flow,
            r.ResultValue,
            r.BetaLimit};
}

TResultSortKeys FloorHeaterKeys(TWGrzPodl& f)
{
    return {NumberOf(f.Designation),
            f.GetRoomSymbol(),
            f.ConstructionSymbol,
            f.Area,
            f.LoopLength,
            f.Spacing,
            f.SurfaceTemp,
            f.BorderArea,
            f.BorderLoopLength,
            f.BorderSpacing,
            f.BorderSurfaceTemp,
            f.RequiredHeat,
            f.RequiredOutput(),
            f.HeatOutput,
            f.OutputDeficit(),
            f.OutputShare(),
            static_cast<double>(f.GetNominalDiameter()),
            f.WaterVelocity,
            f.PressureLossValue,
            f.FInletTemperature,
            f.WaterCooling,
            f.HydraulicCharacteristic(),
            f.Flow};
}

TResultSortKeys OtherReceiverKeys(TObject& o)
{
    auto* r = dynamic_cast<TWOdbInny*>(&o);
    if (!r) return {};
    return {NumberOf(r->Designation),
            r->HeatOutput == EmptyInt ? EmptyReal : static_cast<double>(r->HeatOutput),
            r->Flow,
            r->FInletTemperature,
            r->DesignCooling == EmptyByte ? EmptyReal : static_cast<double>(r->DesignCooling),
            r->Resistance == EmptyInt ? EmptyReal : static_cast<double>(r->Resistance),
            r->Capacity == EmptySmallInt ? EmptyReal : static_cast<double>(r->Capacity),
            r->Description};
}

TResultSortKeys CircuitKeys(TObject& o)
{
    auto* c = dynamic_cast<TWObieg*>(&o);
    if (!c) return {};
    return {c->StartSection ? NumberOf(c->StartSection->Designation) : TResultItemNumber{}, c->CircuitLength,
            c->GravityPressure, c->Height, c->Excess};
}

TResultSortKeys FittingKeys(TArmObject& a)
{
    TDzialka* pipe = a.Section;
    const double none = EmptyReal;
    return {pipe ? static_cast<double>(pipe->ObjectKind) : none,
            pipe ? NumberOf(pipe->Designation) : TResultItemNumber{},
            a.RoomName,
            a.Symbol,
            a.AssignedItem ? a.AssignedItem->SettingResult() : none,
            a.AssignedItem ? a.AssignedItem->LossOffset() : none,
            a.Dn == -32768 ? none : static_cast<double>(a.Dn),
            pipe ? pipe->Flow : none,
            a.Kv,
            a.PressureLoss};
}

std::string FittingLocation(TArmObject& a) { return a.Section ? a.Section->GetPresetDescription() : std::string(); }

// The line of a fittings table row: the line of the fitting's result class.
std::string FittingLine(TObject& o)
{
    if (auto* f = dynamic_cast<TWRozdzielaczObject*>(&o)) return f->GetLine();
    if (auto* f = dynamic_cast<TWZawZespObject*>(&o)) return f->GetLine();
    if (auto* f = dynamic_cast<TWArmObject*>(&o)) return f->GetLine();
    return {};
}

// The floor-heating constructions of the results.
std::vector<TObject*> ConstructionObjects()
{
    std::vector<TObject*> out;
    TKatalog* cat = Wyniki ? Wyniki->FloorHeatingCat.get() : nullptr;
    if (!cat) return out;
    for (int32_t i = 0; i < cat->GetCount(); ++i)
        if (TKatItem* item = cat->Item(i)) out.push_back(item);
    return out;
}

std::string ConstructionLine(TKatItem& item)
{
    if (auto* c = dynamic_cast<TDKGrzPodl*>(&item)) return c->ListLine();
    return StrPadRight(item.GetSymbol(), 16) + StrPadRight(item.GetDescription(), 40);
}

// The header of the constructions table: symbol and description as its lines lay them out.
std::string ConstructionsHeader()
{
    const std::vector<std::string>& keys = ResultTableColumns(TResultTable::FloorConstructions);
    return StrPadRight(StripAccelerators(keys.at(0)), 16) + StrPadRight(StripAccelerators(keys.at(1)), 40);
}

// The print server's table of the result table; nil when it has none.
TTabData16Interface* PrintTable(TResultTable table)
{
    TDM_Hv16_32Server& server = DM_Hv16_32Server();
    switch (table) {
    case TResultTable::Rooms: return server.TD_WPom;
    case TResultTable::Radiators: return server.TD_WGrz;
    case TResultTable::FloorHeating: return server.TD_WGrzPodl;
    case TResultTable::OtherReceivers: return server.TD_WInneOdb;
    case TResultTable::Pipes: return server.TD_WPrz;
    case TResultTable::Presets: return server.TD_WNast;
    case TResultTable::Pumps: return server.TD_WPompy;
    default: return nullptr;
    }
}

// The print server's tables show the columns of the format (at least one) as their lines do: the
// older table cuts the hidden columns out of its lines in the first-lines mode only, so with
// every line shown the header keeps every column too.
void CopyColumnMask(TResultTable table, const TTabFormat16& format)
{
    TTabData16Interface* print = PrintTable(table);
    if (!print) return;
    const TTabData16* lines = print->GetTabData16();
    const TTabFormat16& shown = lines && lines->GetTabFormat() ? *lines->GetTabFormat() : format;
    if (!shown.GetFirstLineOnly()) {
        print->SetColMask(EveryColumnMask);
        return;
    }
    const int32_t mask = shown.GetColMask();
    print->SetColMask(mask == 0 ? 1 : static_cast<int64_t>(static_cast<uint32_t>(mask)));
}

} // namespace mrt

int TMainResultTables::ComparePipes(int32_t key, TDzialka& a, TDzialka& b)
{
    return CompareResultSortKeys(key, mrt::PipeKeys(a), mrt::PipeKeys(b), {0, 2});
}

int TMainResultTables::ComparePresets(int32_t key, TWNastawa& a, TWNastawa& b)
{
    if (key == 10) {
        const int r = mrt::PresetLocation(a).compare(mrt::PresetLocation(b));
        if (r != 0) return r < 0 ? -1 : 1;
    }
    return CompareResultSortKeys(key == 10 ? 1 : key, mrt::PresetKeys(a), mrt::PresetKeys(b), {1, 0});
}

int TMainResultTables::ComparePumps(int32_t key, const TWPompa& a, const TWPompa& b)
{
    return CompareResultSortKeys(key, mrt::PumpKeys(a), mrt::PumpKeys(b), {0});
}

int TMainResultTables::CompareOtherReceivers(int32_t key, TObject& a, TObject& b)
{
    return CompareResultSortKeys(key, mrt::OtherReceiverKeys(a), mrt::OtherReceiverKeys(b), {0, 7});
}

int TMainResultTables::CompareCircuits(int32_t key, TObject& a, TObject& b)
{
    return CompareResultSortKeys(key, mrt::CircuitKeys(a), mrt::CircuitKeys(b), {0});
}

int TMainResultTables::CompareFittings(int32_t key, TArmObject& a, TArmObject& b)
{
    if (key == 10) {
        const int r = mrt::FittingLocation(a).compare(mrt::FittingLocation(b));
        if (r != 0) return r < 0 ? -1 : 1;
    }
    return CompareResultSortKeys(key == 10 ? 1 : key, mrt::FittingKeys(a), mrt::FittingKeys(b), {1, 0});
}

namespace {

// The equipment module's table marks the object of the line entered (its rows are the module's
// items in their order).
template <class T>
void MarkEquipmentRows(TDM_ResEquipmentOf<T>& module)
{
    module.Tables().TD_ResItems16->OnCellEnter = [&module](TObject*, int32_t row, int32_t) {
        if (auto* obj = dynamic_cast<TGraphObject16*>(module.Item(row))) TF_MainForm::MarkCurrentResultObject(obj);
    };
}

}  // namespace

TMainResultTables::TMainResultTables(TComponent* AOwner) : TComponent(AOwner)
{
    SetName("MainResultTables");
    auto source = [this](const std::vector<std::string>& header) {
        auto* data = new TTabData16(this);
        data->SetHeaderLines(header);
        data->LoadFromStrings();
        return data;
    };
    auto format = [this]() {
        auto* f = new TTabFormat16(this);
        f->SetFirstLineOnly(true);
        return f;
    };

    TD_WOgol = source({" "});
    TD_WOgol->OnGetCount = [](TObject*, int32_t& count) {
        count = Wyniki && Wyniki->General ? (Wyniki->Cooling ? mrt::CoolingGeneralLines : TWOgol::LineCount) : 0;
    };
    TD_WOgol->OnGetLine = [](TObject*, int32_t row, std::string& line) {
        line.clear();
        if (Wyniki && Wyniki->General && row >= 0 && row < TWOgol::LineCount)
            line = Wyniki->General->GeneralLine(row, Wyniki->Cooling, Wyniki->MixingPumpCount);
    };
    TD_WOgol->OnGetMinPrnLines = [](int32_t row, int32_t& count) { count = std::max(1, TWOgol::KeepTogether(row)); };


    // Rooms with their heaters, radiators, floor heating and its constructions, other receivers
    // and fittings: tables over result objects in their own sort order.
    // A table and its twin, each with its format.
    auto twins = [this, &source](TTabData16*& data, TTabData16*& twinData, TTabFormat16*& format,
                                 TTabFormat16*& twinFormat, bool firstLineOnly, const TObjectTable& table) {
        for (TTabFormat16** f : {&format, &twinFormat}) {
            *f = new TTabFormat16(this);
            (*f)->SetFirstLineOnly(firstLineOnly);
        }
        data = source(ResultTableHeader(table.Table));
        twinData = source(ResultTableHeader(table.Table));
        BindObjects(data, format, twinFormat, table);
        BindObjects(twinData, twinFormat, format, table);
    };
    const TObjectTable rooms{
        TResultTable::Rooms, mrt::RoomObjects,
        [](TObject& o, bool firstOnly) {
            return firstOnly ? 1 : 1 + static_cast<int32_t>(mrt::RoomHeaters(static_cast<TWPom&>(o)).size());
        },
        mrt::RoomLine,
        [](int32_t key, TObject& a, TObject& b) { return CompareRooms(key, static_cast<TWPom&>(a), static_cast<TWPom&>(b)); }};
    twins(TD_WPom, TD_WPom_Rozw, TabForm_WPom, TabForm_WPomRozw, true, rooms);

    auto receiverLines = [](TObject& o, bool firstOnly) {
        return firstOnly ? 1 : std::max<int32_t>(1, static_cast<TLinesItem16&>(static_cast<TOdbiornik&>(o)).GetLineCount());
    };
    const TObjectTable radiators{
        TResultTable::Radiators, [] { return mrt::LayerObjects<TWGrzejnik>(hvlayer::Radiators); }, receiverLines,
        [](TObject& o, int32_t line, std::string& text) { static_cast<TWGrzejnik&>(o).GetLine(line, text); },
        [](int32_t key, TObject& a, TObject& b) {
            return CompareRadiators(key, mrt::RadiatorKeys(static_cast<TWGrzejnik&>(a)),
                                    mrt::RadiatorKeys(static_cast<TWGrzejnik&>(b)));
        }};
    twins(TD_WGrz, TD_WGrz_Rozw, TabForm_WGrz, TabForm_WGrzRozw, false, radiators);

    const TObjectTable floorHeaters{
        TResultTable::FloorHeating, [] { return mrt::LayerObjects<TWGrzPodl>(hvlayer::FloorHeating); }, receiverLines,
        [](TObject& o, int32_t line, std::string& text) { static_cast<TWGrzPodl&>(o).GetLine(line, text); },
        [](int32_t key, TObject& a, TObject& b) {
            return CompareFloorHeaters(key, mrt::FloorHeaterKeys(static_cast<TWGrzPodl&>(a)),
                                       mrt::FloorHeaterKeys(static_cast<TWGrzPodl&>(b)));
        }};
    twins(TD_WGrzPodl, TD_WGrzPodl_Rozw, TabForm_WGrzPodl, TabForm_WGrzPodlRozw, false, floorHeaters);

    // First lines only: the constructions the results use.
    const TObjectTable constructions{
        TResultTable::FloorConstructions, mrt::ConstructionObjects,
        [](TObject& o, bool firstOnly) {
            return !firstOnly || (static_cast<TKatItem&>(o).Flags & TWGrzPodl::ConstructionUsed) ? 1 : 0;
        },
        [](TObject& o, int32_t, std::string& text) { text = mrt::ConstructionLine(static_cast<TKatItem&>(o)); },
        [](int32_t key, TObject& a, TObject& b) {
            return CompareFloorConstructions(key, static_cast<TKatItem&>(a), static_cast<TKatItem&>(b));
        }};
    TabForm_WDKGrzPodl = format();
    TD_WDKGrzPodl = source({mrt::ConstructionsHeader()});
    BindObjects(TD_WDKGrzPodl, TabForm_WDKGrzPodl, nullptr, constructions);

    const TObjectTable others{
        TResultTable::OtherReceivers, [] { return mrt::LayerObjects<TWOdbInny>(hvlayer::OtherReceivers); }, [](TObject&, bool) { return 1; },
        [](TObject& o, int32_t line, std::string& text) { static_cast<TWOdbInny&>(o).GetLine(line, text); },
        CompareOtherReceivers};
    twins(TD_WInneOdb, TD_WInneOdb_Rozw, TabForm_WOdb, TabForm_WOdbRozw, true, others);

    const TObjectTable fittings{
        TResultTable::Fittings,
        []() {
            std::vector<TObject*> out;
            if (Wyniki)
                for (TGraphObject16* o : Wyniki->FittingLines)
                    if (dynamic_cast<TArmObject*>(o)) out.push_back(o);
            return out;
        },
        [](TObject&, bool) { return 1; }, [](TObject& o, int32_t, std::string& text) { text = mrt::FittingLine(o); },
        [](int32_t key, TObject& a, TObject& b) {
            return CompareFittings(key, static_cast<TArmObject&>(a), static_cast<TArmObject&>(b));
        }};
    TabForm_WArm = format();
    TD_WArm_Rozw = source(ResultTableHeader(TResultTable::Fittings));
    BindObjects(TD_WArm_Rozw, TabForm_WArm, nullptr, fittings);

    TabForm_WObi = format();
    TabForm_WObiRozw = format();
    TD_WObieg = source({" "});
    TD_WObieg_Rozw = source({" "});
    BindCircuits(TD_WObieg, TabForm_WObi, TabForm_WObiRozw);
    BindCircuits(TD_WObieg_Rozw, TabForm_WObiRozw, TabForm_WObi);

    TabForm_WPrz = format();
    TabForm_WPrzRozw = format();
    TD_WPrz = source(ResultTableHeader(TResultTable::Pipes));
    TD_WPrz_Rozw = source(ResultTableHeader(TResultTable::Pipes));
    BindPipes(TD_WPrz, TabForm_WPrz, TabForm_WPrzRozw);
    BindPipes(TD_WPrz_Rozw, TabForm_WPrzRozw, TabForm_WPrz);

    TabForm_WNast = format();
    TabForm_WNastRozw = format();
    TD_WNast = source(ResultTableHeader(TResultTable::Presets));
    TD_WNast_Rozw = source(ResultTableHeader(TResultTable::Presets));
    BindPresets(TD_WNast, TabForm_WNast, TabForm_WNastRozw);
    BindPresets(TD_WNast_Rozw, TabForm_WNastRozw, TabForm_WNast);

    TabForm_WPompy = format();
    TabForm_WPompyRozw = format();
    TD_WPompy = source(ResultTableHeader(TResultTable::Pumps));
    TD_WPompy_Rozw = source(ResultTableHeader(TResultTable::Pumps));
    BindPumps(TD_WPompy, TabForm_WPompy, TabForm_WPompyRozw);
    BindPumps(TD_WPompy_Rozw, TabForm_WPompyRozw, TabForm_WPompy);

    // The bills of materials: pipes, radiators and fittings.
    struct TMaterialTable {
        TTabData16** Data;
        const char* const* Header;
        int Which;
    };
    const TMaterialTable tables[] = {{&TD_WMRur, MRuryHeader, 0}, {&TD_WMGrz, MGrzHeader, 1}, {&TD_WMArm, MDztHeader, 2}};
    for (const TMaterialTable& t : tables) {
        TTabData16* data = source({t.Header[0], mrt::WithCurrency(t.Header[1])});
        const int which = t.Which;
        auto collection = [which]() -> TLinesColl16* {
            if (!Wyniki) return nullptr;
            TMaterialy& m = Wyniki->Materials;
            return which == 0 ? static_cast<TLinesColl16*>(m.Pipes.get())
                 : which == 1 ? static_cast<TLinesColl16*>(m.Radiators.get())
                              : static_cast<TLinesColl16*>(m.Fittings.get());
        };
        data->OnGetCount = [collection](TObject*, int32_t& count) {
            TLinesColl16* c = collection();
            count = c ? c->GetLineCount() : 0;
        };
        data->OnGetLine = [collection](TObject*, int32_t row, std::string& line) {
            line.clear();
            if (TLinesColl16* c = collection(); c && row >= 0 && row < c->GetLineCount()) c->GetLineText(row, 0, line);
        };
        data->OnGetMinPrnLines = [collection](int32_t row, int32_t& count) {
            TLinesColl16* c = collection();
            count = c ? c->GetMinPrnLines(row) : 1;
        };
        *t.Data = data;
    }

    // The print server prints these tables: its tables read them.
    TDM_Hv16_32Server& server = DM_Hv16_32Server();
    const std::pair<TTabData16Interface*, TTabData16*> printed[] = {
        {server.TD_WOgol, TD_WOgol},         {server.TD_WPom, TD_WPom},         {server.TD_WPrz, TD_WPrz},
        {server.TD_WGrz, TD_WGrz},           {server.TD_WDKGrzPodl, TD_WDKGrzPodl}, {server.TD_WGrzPodl, TD_WGrzPodl},
        {server.TD_WInneOdb, TD_WInneOdb},   {server.TD_WPompy, TD_WPompy},     {server.TD_WObieg, TD_WObieg},
        {server.TD_WNast, TD_WNast},         {server.TD_WMRur, TD_WMRur},       {server.TD_WMGrz, TD_WMGrz},
        {server.TD_WMArm, TD_WMArm}};
    for (const auto& [print, data] : printed) print->SetTabData16(data);
    // Entering a line of an equipment result table marks its object, as the other result tables do.
    MarkEquipmentRows(DM_ResFlatStation);
    MarkEquipmentRows(DM_ResLowLossHeader);
    MarkEquipmentRows(DM_ResHeatBuffer);
    MarkEquipmentRows(DM_ResPumpModule);
    MarkEquipmentRows(DM_ResEquipment);
    MarkEquipmentRows(DM_ResHotWaterTank);
    // The results reader puts the other receivers of a read into this module.
    if (!DM_ResOtherReceivers) DM_ResOtherReceivers = FOtherReceivers = new TDM_ResOtherReceivers(this);
    MainResultTables = this;
}

TTabData16* TMainResultTables::SourceOf(TResultWindow kind) const
{
    switch (kind) {
    case TResultWindow::General: return TD_WOgol;
    case TResultWindow::Rooms: return TD_WPom;
    case TResultWindow::Radiators: return TD_WGrz;
    case TResultWindow::Circuits: return TD_WObieg;
    case TResultWindow::OtherReceivers: return TD_WInneOdb;
    case TResultWindow::FloorConstructions: return TD_WDKGrzPodl;
    case TResultWindow::FloorHeating: return TD_WGrzPodl;
    case TResultWindow::Pipes: return TD_WPrz;
    case TResultWindow::Pumps: return TD_WPompy;
    case TResultWindow::Presets: return TD_WNast;
    case TResultWindow::PipeMaterials: return TD_WMRur;
    case TResultWindow::RadiatorMaterials: return TD_WMGrz;
    case TResultWindow::FittingMaterials: return TD_WMArm;
    default: return nullptr;
    }
}

TFWResult* TMainResultTables::OpenTable(TResultWindow kind)
{
    TTabData16* data = SourceOf(kind);
    if (!data) return nullptr;
    if (!Wyniki && !LoadResults()) {
        ReportNoResultsFile();
        return nullptr;
    }
    return OpenResultWindow(kind, Owner(), data, F_MainForm && Owner() == F_MainForm);
}

TMainResultTables::~TMainResultTables()
{
    if (MainResultTables == this) MainResultTables = nullptr;
    if (DM_ResOtherReceivers == FOtherReceivers) DM_ResOtherReceivers = nullptr;
}

void TMainResultTables::BindPipes(TTabData16* data, TTabFormat16* format, TTabFormat16* twin)
{
    data->SetTabFormat(format);
    data->OnGetCount = [data](TObject*, int32_t& count) {
        count = 0;
        if (!Wyniki) return;
        const bool firstOnly = !data->GetTabFormat() || data->GetTabFormat()->GetFirstLineOnly();
        for (TDzialka* p : Wyniki->PipeLines) count += firstOnly ? 1 : std::max<int32_t>(1, p->GetLineCount());
    };
    data->OnGetLine = [data](TObject*, int32_t row, std::string& line) {
        line.clear();
        TDzialka* pipe = nullptr;
        int32_t index = 0;
        const bool firstOnly = !data->GetTabFormat() || data->GetTabFormat()->GetFirstLineOnly();
        if (mrt::PipeLineAt(row, firstOnly, pipe, index)) pipe->GetResultTableLine(index, line);
    };
    data->OnCellEnter = [data](TObject*, int32_t row, int32_t) {
        TDzialka* pipe = nullptr;
        int32_t index = 0;
        const bool firstOnly = !data->GetTabFormat() || data->GetTabFormat()->GetFirstLineOnly();
        if (mrt::PipeLineAt(row, firstOnly, pipe, index)) TF_MainForm::MarkCurrentResultObject(pipe);
    };
    FFirstRow[data] = [data](TObject& object) {
        if (!Wyniki) return -1;
        const bool firstOnly = !data->GetTabFormat() || data->GetTabFormat()->GetFirstLineOnly();
        int32_t row = 0;
        for (TDzialka* p : Wyniki->PipeLines) {
            if (p == &object) return row;
            row += firstOnly ? 1 : std::max<int32_t>(1, p->GetLineCount());
        }
        return -1;
    };
    data->OnGetMinPrnLines = [data](int32_t row, int32_t& count) {
        TDzialka* pipe = nullptr;
        int32_t index = 0;
        const bool firstOnly = !data->GetTabFormat() || data->GetTabFormat()->GetFirstLineOnly();
        count = mrt::PipeLineAt(row, firstOnly, pipe, index) && !firstOnly ? pipe->GetMinPrnLines(index) : 1;
    };
    data->OnChangeFormat = [this](TObject*, TTabFormat16* f, uint8_t kind) {
        if (!f || !(Wyniki || LoadResults())) return;
        if (kind == 4) SortPipes(f->GetSortKey());
        else Wyniki->ResetMarks();
    };
    format->OnEditFormat = [this, twin](TObject*, TTabFormat16* f, uint8_t kind) {
        if (f) EditFormat(TResultTable::Pipes, kind, *f, twin);
    };
}

int32_t TMainResultTables::FirstRowOf(const TTabData16* data, TObject& object) const
{
    const auto found = FFirstRow.find(data);
    return found == FFirstRow.end() ? -1 : found->second(object);
}

namespace {

template <class T>
int32_t RowInModule(const TDM_ResEquipmentOf<T>& module, TObject& object)
{
    auto* listed = dynamic_cast<T*>(&object);
    const auto found = std::find(module.Items.begin(), module.Items.end(), listed);
    return listed && found != module.Items.end() ? static_cast<int32_t>(found - module.Items.begin()) : -1;
}

}  // namespace

TTabData16* TMainResultTables::EquipmentTableOf(int32_t tab)
{
    switch (tab) {
    case FlatStationResultTab: return DM_ResFlatStation.Tables().TD_ResItems16;
    case LowLossHeaderResultTab: return DM_ResLowLossHeader.Tables().TD_ResItems16;
    case HeatBufferResultTab: return DM_ResHeatBuffer.Tables().TD_ResItems16;
    case PumpModuleResultTab: return DM_ResPumpModule.Tables().TD_ResItems16;
    case EquipmentResultTab: return DM_ResEquipment.Tables().TD_ResItems16;
    default: return nullptr;
    }
}

int32_t TMainResultTables::EquipmentRowOf(int32_t tab, TObject& object)
{
    switch (tab) {
    case FlatStationResultTab: return RowInModule(DM_ResFlatStation, object);
    case LowLossHeaderResultTab: return RowInModule(DM_ResLowLossHeader, object);
    case HeatBufferResultTab: return RowInModule(DM_ResHeatBuffer, object);
    case PumpModuleResultTab: return RowInModule(DM_ResPumpModule, object);
    case EquipmentResultTab: return RowInModule(DM_ResEquipment, object);
    default: return -1;
    }
}

void TMainResultTables::GotoObject(int32_t tab, TGraphObject16& object)
{
    if (TTabData16* equipment = EquipmentTableOf(tab)) {
        const int32_t row = EquipmentRowOf(tab, object);
        if (row >= 0) equipment->GotoLine(row);
        return;
    }
    std::vector<TTabData16*> tables;
    TObject* listed = &object;
    switch (tab) {
    case FittingsResultTab: tables = {TD_WArm_Rozw}; break;
    case RadiatorsResultTab: tables = {TD_WGrz, TD_WGrz_Rozw}; break;
    case FloorHeatingResultTab: tables = {TD_WGrzPodl, TD_WGrzPodl_Rozw}; break;
    case OtherReceiversResultTab: tables = {TD_WInneOdb, TD_WInneOdb_Rozw}; break;
    case RoomsResultTab:
        // A room rectangle stands for its room.
        if (auto* rectangle = dynamic_cast<TPomObject*>(&object)) listed = rectangle->Room;
        tables = {TD_WPom, TD_WPom_Rozw};
        break;
    case PipesResultTab: tables = {TD_WPrz, TD_WPrz_Rozw}; break;
    default: break;
    }
    for (TTabData16* data : tables) {
        const int32_t row = listed ? FirstRowOf(data, *listed) : -1;
        if (row >= 0) data->GotoLine(row);
    }
}

void TMainResultTables::SortPipes(int32_t key)
{
    ++Sorts;
    std::stable_sort(Wyniki->PipeLines.begin(), Wyniki->PipeLines.end(),
                     [key](TDzialka* a, TDzialka* b) { return ComparePipes(key, *a, *b) < 0; });
}

void TMainResultTables::SortPresets(int32_t key)
{
    ++Sorts;
    std::stable_sort(Wyniki->Presets.begin(), Wyniki->Presets.end(),
                     [key](const auto& a, const auto& b) { return ComparePresets(key, *a, *b) < 0; });
}

void TMainResultTables::SortLoadedResults()
{
    if (!Wyniki) return;
    SortPipes(TabForm_WPrz->GetSortKey());
    SortPresets(TabForm_WNast->GetSortKey());
    SortCircuits(TabForm_WObi->GetSortKey());
    Wyniki->ResetMarks();
}

void TMainResultTables::BindPresets(TTabData16* data, TTabFormat16* format, TTabFormat16* twin)
{
    data->SetTabFormat(format);
    auto firstOnly = [data]() { return !data->GetTabFormat() || data->GetTabFormat()->GetFirstLineOnly(); };
    data->OnGetCount = [firstOnly](TObject*, int32_t& count) {
        count = 0;
        if (!Wyniki) return;
        for (const auto& p : Wyniki->Presets)
            count += firstOnly() ? std::min<int32_t>(1, p->GetLineCount()) : p->GetLineCount();
    };
    data->OnGetLine = [firstOnly](TObject*, int32_t row, std::string& line) {
        line.clear();
        if (TWNastawa* preset = mrt::PresetAt(row, firstOnly())) line = preset->GetLine();
    };
    data->OnCellEnter = [firstOnly](TObject*, int32_t row, int32_t) {
        const TWNastawa* preset = mrt::PresetAt(row, firstOnly());
        if (TGraphObject16* obj = preset ? mrt::PresetMarkedObject(*preset) : nullptr)
            TF_MainForm::MarkCurrentResultObject(obj);
    };
    data->OnChangeFormat = [this](TObject*, TTabFormat16* f, uint8_t kind) {
        if (f && kind == 4 && (Wyniki || LoadResults())) SortPresets(f->GetSortKey());
    };
    format->OnEditFormat = [this, twin](TObject*, TTabFormat16* f, uint8_t kind) {
        if (f) EditFormat(TResultTable::Presets, kind, *f, twin);
    };
}

void TMainResultTables::BindPumps(TTabData16* data, TTabFormat16* format, TTabFormat16* twin)
{
    data->SetTabFormat(format);
    data->OnGetCount = [](TObject*, int32_t& count) {
        count = Wyniki ? static_cast<int32_t>(Wyniki->Pumps.size()) : 0;
    };
    data->OnGetLine = [](TObject*, int32_t row, std::string& line) {
        line.clear();
        if (Wyniki && row >= 0 && static_cast<size_t>(row) < Wyniki->Pumps.size())
            line = Wyniki->Pumps[static_cast<size_t>(row)]->GetLine();
    };
    data->OnCellEnter = [](TObject*, int32_t row, int32_t) {
        if (!Wyniki || row < 0 || static_cast<size_t>(row) >= Wyniki->Pumps.size()) return;
        if (TAkcesObject* pump = Wyniki->Pumps[static_cast<size_t>(row)]->Station)
            TF_MainForm::MarkCurrentResultObject(pump);
    };
    data->OnChangeFormat = [this](TObject*, TTabFormat16* f, uint8_t kind) {
        if (!f || kind != 4 || !(Wyniki || LoadResults())) return;
        ++Sorts;
        const int32_t key = f->GetSortKey();
        std::stable_sort(Wyniki->Pumps.begin(), Wyniki->Pumps.end(),
                         [key](const auto& a, const auto& b) { return ComparePumps(key, *a, *b) < 0; });
    };
    format->OnEditFormat = [this, twin](TObject*, TTabFormat16* f, uint8_t kind) {
        if (f) EditFormat(TResultTable::Pumps, kind, *f, twin);
    };
}

void TMainResultTables::EditFormat(TResultTable table, uint8_t kind, TTabFormat16& format, TTabFormat16* twin)
{
    if (EditResultTableFormat(this, table, kind, format, twin) && kind == 2) mrt::CopyColumnMask(table, format);
}

void TMainResultTables::SetResultColumnMasks()
{
    const std::pair<TResultTable, TTabFormat16*> formats[] = {
        {TResultTable::Rooms, TabForm_WPom},          {TResultTable::Pipes, TabForm_WPrz},
        {TResultTable::Radiators, TabForm_WGrz},      {TResultTable::FloorHeating, TabForm_WGrzPodl},
        {TResultTable::OtherReceivers, TabForm_WOdb}, {TResultTable::Pumps, TabForm_WPompy},
        {TResultTable::Presets, TabForm_WNast}};
    for (const auto& [table, format] : formats) mrt::CopyColumnMask(table, *format);
}

void TMainResultTables::BindObjects(TTabData16* data, TTabFormat16* format, TTabFormat16* twin, TObjectTable table)
{
    // The objects as the results hold them and in the table's order, sorted by the key.
    struct TOrder {
        std::vector<TObject*> Held;
        std::vector<TObject*> Shown;
        int32_t Key = 0;
    };
    auto order = std::make_shared<TOrder>();
    auto layout = std::make_shared<TObjectTable>(std::move(table));
    data->SetTabFormat(format);
    auto sortShown = [order, layout]() {
        const int32_t key = order->Key;
        std::stable_sort(order->Shown.begin(), order->Shown.end(),
                         [layout, key](TObject* a, TObject* b) { return layout->Compare(key, *a, *b) < 0; });
    };
    // The objects in the table's order: taken again when the results changed, sorted by the key
    // the format holds (a format read from a file brings its key without a change).
    auto shown = [data, order, layout, sortShown]() -> const std::vector<TObject*>& {
        std::vector<TObject*> held = layout->Collect();
        if (held != order->Held) {
            order->Held = held;
            order->Shown = std::move(held);
            if (const TTabFormat16* f = data->GetTabFormat()) order->Key = f->GetSortKey();
            sortShown();
        }
        return order->Shown;
    };
    auto firstOnly = [data]() { return !data->GetTabFormat() || data->GetTabFormat()->GetFirstLineOnly(); };
    // The object holding the row and the line inside it; nil past the end.
    auto at = [shown, layout, firstOnly](int32_t row, int32_t& inner) -> TObject* {
        if (row < 0) return nullptr;
        const bool first = firstOnly();
        for (TObject* o : shown()) {
            const int32_t n = layout->LineCount(*o, first);
            if (row < n) {
                inner = row;
                return o;
            }
            row -= n;
        }
        return nullptr;
    };
    data->OnGetCount = [shown, layout, firstOnly](TObject*, int32_t& count) {
        count = 0;
        const bool first = firstOnly();
        for (TObject* o : shown()) count += layout->LineCount(*o, first);
    };
    data->OnGetLine = [at, layout](TObject*, int32_t row, std::string& line) {
        line.clear();
        int32_t inner = 0;
        if (TObject* o = at(row, inner)) layout->Line(*o, inner, line);
    };
    // The line's object becomes the current one of the results drawings; a room's line marks the
    // room's first radiator.
    data->OnCellEnter = [at](TObject*, int32_t row, int32_t) {
        int32_t inner = 0;
        TObject* o = at(row, inner);
        TGraphObject16* obj = dynamic_cast<TGraphObject16*>(o);
        if (auto* room = dynamic_cast<TWPom*>(o))
            for (TOdbiornik* r : room->Receivers)
                if (auto* radiator = dynamic_cast<TWGrzejnik*>(r)) {
                    obj = radiator;
                    break;
                }
        if (obj) TF_MainForm::MarkCurrentResultObject(obj);
    };
    FFirstRow[data] = [shown, layout, firstOnly](TObject& object) {
        const bool first = firstOnly();
        int32_t row = 0;
        for (TObject* o : shown()) {
            if (o == &object) return row;
            row += layout->LineCount(*o, first);
        }
        return -1;
    };
    data->OnGetMinPrnLines = [at, layout, firstOnly](int32_t row, int32_t& count) {
        int32_t inner = 0;
        TObject* o = at(row, inner);
        count = o ? std::max<int32_t>(1, layout->LineCount(*o, firstOnly()) - inner) : 1;
    };
    data->OnChangeFormat = [this, order, shown, sortShown](TObject*, TTabFormat16* f, uint8_t kind) {
        if (!f || kind != 4 || !(Wyniki || LoadResults())) return;
        shown();
        ++Sorts;
        order->Key = f->GetSortKey();
        sortShown();
    };
    const TResultTable which = layout->Table;
    format->OnEditFormat = [this, twin, which](TObject*, TTabFormat16* f, uint8_t kind) {
        if (f) EditFormat(which, kind, *f, twin);
    };
}

void TMainResultTables::BindCircuits(TTabData16* data, TTabFormat16* format, TTabFormat16* twin)
{
    data->SetTabFormat(format);
    // The circuits count their lines as the format asks.
    auto circuits = [data]() -> TObiegi* {
        if (!Wyniki || !Wyniki->Circuits) return nullptr;
        const bool firstOnly = !data->GetTabFormat() || data->GetTabFormat()->GetFirstLineOnly();
        if (Wyniki->CircuitsFirstLineOnly != firstOnly) {
            Wyniki->CircuitsFirstLineOnly = firstOnly;
            Wyniki->ResetMarks();
        }
        return Wyniki->Circuits.get();
    };
    data->OnGetCount = [circuits](TObject*, int32_t& count) {
        TObiegi* c = circuits();
        count = c ? c->GetLineCount() : 0;
    };
    data->OnGetLine = [circuits](TObject*, int32_t row, std::string& line) {
        line.clear();
        if (TObiegi* c = circuits(); c && row >= 0 && row < c->GetLineCount()) c->GetLineText(row, 0, line);
    };
    // The line's section (a circuit's own lines its receiver's section) is marked.
    data->OnCellEnter = [circuits](TObject*, int32_t row, int32_t) {
        TObiegi* c = circuits();
        int32_t first = 0;
        auto* circuit = c && row >= 0 ? dynamic_cast<TWObieg*>(c->ItemAtLine(row, first)) : nullptr;
        if (TGraphObject16* obj = circuit ? circuit->ObjectAtLine(row - first) : nullptr)
            TF_MainForm::MarkCurrentResultObject(obj);
    };
    data->OnGetMinPrnLines = [circuits](int32_t row, int32_t& count) {
        TObiegi* c = circuits();
        count = c ? std::max(1, c->GetMinPrnLines(row)) : 1;
    };
    data->OnChangeFormat = [this](TObject*, TTabFormat16* f, uint8_t kind) {
        if (!f || !(Wyniki || LoadResults())) return;
        if (kind == 4) SortCircuits(f->GetSortKey());
        Wyniki->CircuitsFirstLineOnly = f->GetFirstLineOnly();
        Wyniki->ResetMarks();
    };
    format->OnEditFormat = [this, twin](TObject*, TTabFormat16* f, uint8_t kind) {
        if (f) EditFormat(TResultTable::Circuits, kind, *f, twin);
    };
}

void TMainResultTables::SortCircuits(int32_t key)
{
    if (!Wyniki->Circuits) return;
    ++Sorts;
    TObiegi& circuits = *Wyniki->Circuits;
    std::vector<TObject*> items;
    for (int32_t i = 0; i < circuits.GetCount(); ++i) items.push_back(circuits.At(i));
    std::stable_sort(items.begin(), items.end(), [key](TObject* a, TObject* b) { return CompareCircuits(key, *a, *b) < 0; });
    circuits.DeleteAll();
    for (size_t i = 0; i < items.size(); ++i) circuits.AtInsert(static_cast<int32_t>(i), items[i]);
}
