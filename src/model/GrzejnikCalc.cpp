// The radiator in a calculation run: its data checks, design flow, output from the radiator
// catalog, the equivalent Kv of its branch, the warnings of the flow analysis and its results
// record.
#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "foundation/SameBits.h"
#include "catalog16/DKGrz.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "catalog16/DztData.h"
#include "catalog16/DztPreset.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/HvFileStream.h"
#include "foundation/ObjStream16.h"
#include "foundation/StreamValues16.h"
#include "foundation/Symbols16.h"
#include "model/ArmAkces.h"
#include "model/Armakce2.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/NastDzt.h"
#include "model/OdbInny.h"
#include "model/Pipe1.h"
#include "platform/rtl/SysUtils.h"
#include "foundation/CachedCast.h"

namespace {

constexpr int32_t GrzCalcEmptyInt = static_cast<int32_t>(0x80000001u);
// State bits of a run: the radiator is worked out by its one-pipe loop; its diameter is no size
// of the pipe series.
constexpr uint32_t GrzCalcByLoop = 0x100000;
constexpr uint32_t GrzCalcRawSize = 0x100;
constexpr uint32_t GrzCalcRegulatingPipe = 0x200;
// A fitting symbol of the results that no catalog knows.
constexpr uint16_t GrzCalcMsgUnknownValve = 54184;
// The size code of a connection without size.
constexpr int GrzCalcNoSize = 254;

// The calculation variant of the radiator's general data (0 when not given).
int GrzCalcVariant(const TGrzejnik& radiator)
{
    const TDOgol* general = GeneralDataOf(radiator);
    return general && general->Variant != TDOgol::EmptyInt16 ? general->Variant : 0;
}

bool GrzCalcEmpty(double v) { return v == EmptyReal; }

// Types whose valve sits in the radiator (VK radiators and the like).
bool GrzCalcValveInBody(uint8_t type) { return type == 3 || type == 5 || type == 19 || type == 20 || type == 21; }

} // namespace

bool GrzCalcWholeSetKind(int code) { return code == 83 || code == 84; }

double GrzCalcRowValue(TDKGrz0& item, int row)
{
    try {
        return item.GetSizeCount(row);
    } catch (const Exception&) {
        return EmptyReal;
    }
}

double GrzCalcRowLength(TDKGrz0& item, int row)
{
    try {
        return item.GetSizeLength(row);
    } catch (const Exception&) {
        return EmptyReal;
    }
}

double TGrzejnik::RoomDemand() const
{
    if (!Room || Room->HeatLoss == GrzCalcEmptyInt) return 0;
    const double gains = Room->HeatGains == GrzCalcEmptyInt ? 0 : Room->HeatGains;
    return Room->HeatLoss - gains;
}

namespace {

// The room's design air temperature; 20 °C while it has none. The values taken for the run
// serve once they are taken.
double GrzCalcRoomTemperature(const TGrzejnik& r)
{
    if (r.RunRoom.Taken) return r.RunRoom.Temperature;
    return r.Room && r.Room->DesignTemperature != -32768 ? r.Room->DesignTemperature : 20.0;
}

double GrzCalcRoomDemand(const TGrzejnik& r) { return r.RunRoom.Taken ? r.RunRoom.Demand : r.RoomDemand(); }

bool GrzCalcRoomHasLoss(const TGrzejnik& r)
{
    return r.RunRoom.Taken ? r.RunRoom.HasLoss : r.Room && r.Room->HeatLoss != GrzCalcEmptyInt;
}

} // namespace

void TGrzejnik::TakeRunRoom()
{
    RunRoom = {};
    const double temperature = GrzCalcRoomTemperature(*this);
    const double demand = RoomDemand();
    const bool hasLoss = GrzCalcRoomHasLoss(*this);
    RunRoom = {temperature, demand, hasLoss, true};
}

double TGrzejnik::DesignHeatOutput()
{
    double output = DesignHeat;
    if (GrzCalcRoomHasLoss(*this)) output = GrzCalcRoomDemand(*this) * SharePercent / 100.0;
    if (output == EmptyReal || output <= 10) output = 10;
    return output;
}

namespace {

// An entry on the radiator: its element number and designation, the room name, a column.
void GrzCalcPost(TGrzejnik& r, uint16_t message, uint8_t column, double v1 = EmptyReal, double v2 = EmptyReal,
                 uint8_t level = 40)
{
    TCheckContext context;
    context.Place = level;
    context.ObjectNo = r.ElementNumber();
    context.Section1 = r.Designation;
    context.Column = column;
    Errors16().AddErrorObjectNameValues(context, message, r.RoomName, v1, v2);
}

} // namespace

void TGrzejnik::CheckData()
{
    RoomName = Room ? Room->Symbol : std::string();
    TakeRunRoom();
    const int variant = GrzCalcVariant(*this);
    const bool noSymbol = Trim(Symbol).empty();
    TDKGrz0* item = noSymbol ? nullptr : GetCatalogItem();
    if (noSymbol) {
        GrzCalcPost(*this, 59058, 0);
    } else if (!item) {
        GrzCalcPost(*this, 59060, 0);
    } else {
        SavedCatItem = CatItem;
        if (GrzCalcEmpty(Size)) {
            GrzCalcPost(*this, 59059, 1);
        } else if (item->IsSeries()) {
            if (variant == 1)
                GrzCalcPost(*this, 59076, 0);
            else if (Size != 0)
                GrzCalcPost(*this, 59074, 1);
        } else if (variant == 1 && Size == 0) {
            GrzCalcPost(*this, 59077, 1);
        } else if (Size != 0) {
            int row = 0;
            if (item->FindSizeRow(row, Size))
                SizeRow = static_cast<uint16_t>(row);
            else
                GrzCalcPost(*this, 59075, 1);
        }
        SizeFixed = Size != 0;
    }
    if (GrzCalcEmpty(SharePercent)) GrzCalcPost(*this, 59061, 2);
    if (Room) {
        Room->AddReceiver(this);
        const double share = GrzCalcEmpty(SharePercent) ? 0 : SharePercent;
        HeatOutput = std::max(share / 100 * GrzCalcRoomDemand(*this), 0.0);
    }
    if (GrzCalcEmpty(PlacementCoef)) GrzCalcPost(*this, 59062, 3);
    if (GrzCalcEmpty(ShieldingCoef)) GrzCalcPost(*this, 59063, 4);
    if (GrzCalcEmpty(MaxLength)) GrzCalcPost(*this, 59064, 5);
}

namespace {

// The nine points of the radiator's rectangle: corners, edge middles, centre.
bool GrzCalcOverlaps(const TGrzejnik& a, const TGraphObject16& b)
{
    const auto* other = CachedCast<const v16::TLineObject>(&b);
    if (!other || other == &a) return false;
    const int32_t h = static_cast<int32_t>(std::nearbyint(a.DX / 2.0)), v = static_cast<int32_t>(std::nearbyint(a.DY / 2.0));
    const int32_t points[9][2] = {{a.X, a.Y},         {a.X + a.DX, a.Y + a.DY}, {a.X + a.DX, a.Y}, {a.X, a.Y + a.DY},
                                  {a.X + h, a.Y},      {a.X + h, a.Y + a.DY},    {a.X + a.DX, a.Y + v},
                                  {a.X, a.Y + v},      {a.X + h, a.Y + v}};
    const int32_t rx = std::min(other->X, other->X + other->DX), ry = std::min(other->Y, other->Y + other->DY);
    for (const auto& p : points)
        if (PointInRectOpen(p[0], p[1], rx, ry, std::abs(other->DX), std::abs(other->DY))) return true;
    return false;
}

// The first valve set among the attached objects.
TGraphObject16* GrzCalcAttachedValveSet(const TGrzejnik& r)
{
    for (TGraphObject16* obj : r.Attached)
        if (obj && IsValveSetKind(obj->ObjectKind)) return obj;
    return nullptr;
}

bool GrzCalcOnePipe(TDzialka* s) { return s && s->ObjectKind == okOnePipe; }

// Marks a radiator that made a bypass of its own for the run.
constexpr uint32_t GrzCalcOwnBypass = 0x200000;

// Valve sets that bring their own one-pipe bypass or stand for the whole connection.
bool GrzCalcSetWithoutBypass(uint8_t code) { return (code >= 65 && code <= 70) || code == 83 || code == 84; }

} // namespace

void TGrzejnik::CheckConnections(int32_t index)
{
    if (CoolingRunOf(*this)) {
        GrzCalcPost(*this, 59057, 0, EmptyReal, EmptyReal, 0);
        return;
    }
    auto* picture = CachedCast<THvVectPicture>(GetPicture());
    // The room is found anew: its values are taken again by the data check.
    RunRoom = {};
    if (!RoomSymbol.empty()) {
        Room = picture ? picture->FindRoom(RoomSymbol) : nullptr;
        if (!Room) {
            TCheckContext context;
            context.Place = 40;
            context.ObjectNo = ElementNumber();
            context.Section1 = Designation;
            context.Column = 7;
            Errors16().AddErrorNameObject(context, 59085, RoomSymbol);
        }
    } else {
        Room = nullptr;
        bool changed = false, missing = false;
        AssignRoomAt(X, Y, changed, missing);
        AssignRoomAt(X + DX, Y + DY, changed, missing);
        RoomName.clear();
        if (missing)
            GrzCalcPost(*this, 59083, 0, EmptyReal, EmptyReal, 0);
        else if (changed)
            GrzCalcPost(*this, 59082, 0, EmptyReal, EmptyReal, 0);
    }
    RoomName = Room ? Room->Symbol : std::string();
    // Another radiator overlaps this one only where their boxes meet.
    if (Layer && TReceiverOverlapGrid::AnyFrom(*Layer, index + 1, std::min<int64_t>(X, int64_t(X) + DX) - 1,
                                               std::min<int64_t>(Y, int64_t(Y) + DY) - 1,
                                               std::max<int64_t>(X, int64_t(X) + DX) + 1,
                                               std::max<int64_t>(Y, int64_t(Y) + DY) + 1,
                                               [this](TGraphObject16& other) { return GrzCalcOverlaps(*this, other); }))
        GrzCalcPost(*this, 59084, 0, EmptyReal, EmptyReal, 0);
    if (TDKGrz0* item = GetCatalogItem()) {
        SetStyle(static_cast<uint8_t>(item->GetTypeCode()));
        SizeInMetres = item->GetSizeKind();
    }
    if (OnValveSet) {
        ConnectionVariant = GrzCalcValveInBody(ObjectSubtype) ? (Mirrored ? 6 : 7) : 0;
    } else {
        if (!StartNode || !EndNode) ConnectWithOthers();
        TKindSet16 pipes;
        for (uint8_t kind : {58, 59, 72}) pipes.set(kind);
        if (!StartNode)
            GrzCalcPost(*this, EndNode ? 59079 : 59078, 0, EmptyReal, EmptyReal, 0);
        else if (!EndNode)
            GrzCalcPost(*this, 59080, 0, EmptyReal, EmptyReal, 0);
        else if (StartNode->CountAttachedOfKinds(pipes) > 1 || EndNode->CountAttachedOfKinds(pipes) > 1)
            GrzCalcPost(*this, 60000, 0, EmptyReal, EmptyReal, 0);
        DetermineConnectionVariant(false);
    }
    if (OnValveSet) {
        ValveSet = GrzCalcAttachedValveSet(*this);
        if (!ValveSet) {
            OnValveSet = 0;
            return;
        }
        auto* set = CachedCast<TZCGrzObject>(ValveSet);
        if (set && set->StartNode && set->EndNode && GrzCalcWholeSetKind(ValveSet->ObjectSubtype)) {
            TKindSet16 onePipe;
            onePipe.set(okOnePipe);
            if (!set->StartNode->CountAttachedOfKinds(onePipe) && !set->EndNode->CountAttachedOfKinds(onePipe)) {
                TCheckContext context;
                context.Place = 40;
                context.ObjectNo = ElementNumber();
                context.Section1 = Designation;
                Errors16().AddErrorNameObject(context, 60220, Symbol);
            }
        }
        FHeightDifference = set && set->StartNode && set->EndNode ? (set->StartNode->Y - set->EndNode->Y) / 100.0 : 0;
    } else if (IsBottomConnectedVK()) {
        FHeightDifference = (5 - std::abs(DY)) / 100.0;
    } else {
        FHeightDifference = StartNode && EndNode ? (StartNode->Y - EndNode->Y) / 100.0 : 0;
    }
}

void TGrzejnik::DetermineConnectionVariant(bool strict)
{
    if (!StartNode || !EndNode) return;
    CatItem = nullptr;
    if (TDKGrz0* kept = RunLookup.Item; kept && RunLookup.Catalogs == DaneKat && RunLookup.Symbol == Symbol) {
        const std::string* own = kept->KeptSymbol();
        if (own && *own == Symbol) CatItem = kept;
    }
    RunLookup = {};
    TDKGrz0* item = GetCatalogItem();
    if (!item) return;
    ConnectionVariant = 255;
    for (uint8_t row = 0; row < 15; ++row) {
        if (!item->IsConnectionAllowed(row)) continue;
        const TVariantRow& v = Variants[row];
        if ((v.Supply == SupplyPosition && v.Return == ReturnPosition) ||
            (v.MirroredSupply == SupplyPosition && v.MirroredReturn == ReturnPosition)) {
            ConnectionVariant = row;
            return;
        }
    }
    if (!strict && (GrzCalcOnePipe(GetSupplySection()) || GrzCalcOnePipe(GetReturnSection()))) return;
    GrzCalcPost(*this, 59081, 0, EmptyReal, EmptyReal, 0);
}

void TGrzejnik::AfterNumbering()
{
    TOdbiornik::AfterNumbering();
    TDKGrz0* item = CatItem ? CatItem : GetCatalogItem();
    if (!item) {
        GrzCalcPost(*this, Trim(Symbol).empty() ? 59058 : 59060, 0);
        return;
    }
    OutputFactor = item->GetConnectionFactor(ConnectionVariant) * PlacementCoef * ShieldingCoef;
    if (GrzCalcEmpty(PlacementCoef) || GrzCalcEmpty(ShieldingCoef) || !(OutputFactor > 0)) OutputFactor = 1.0;

    uint32_t flags = 0;
    if (TDzialka* p = Parent) {
        flags |= p->StateFlags & 0xFFFF;
        for (TDzialka* q = p->Parent; q && q->ChildCount() <= 1; q = q->Parent) flags |= q->StateFlags & 0xFFFF;
    }
    if (GrzCalcValveInBody(ObjectSubtype)) flags |= GrzCalcRegulatingPipe;
    if (!Children.empty()) {
        flags |= Children.front()->StateFlags & 0xFFFF;
        if (Children.size() == 1) flags |= StateFlags & 0xFFFF;
    }
    const TDOgol* general = GeneralDataOf(*this);
    const bool thermostaticSet = OnValveSet && ValveSet && DztOwnDataKind(ValveSet->ObjectSubtype);
    if (general && general->Params.IncreaseRadiatorOutput && general->OutputIncrease != TDOgol::EmptyInt16 &&
        ((flags & GrzCalcRegulatingPipe) || thermostaticSet))
        OutputFactor *= 1 + general->OutputIncrease / 100.0;
}

double TGrzejnik::ComputeFlow(double t1, double t2)
{
    // A radiator in no room (a one-pipe loop's, sized by the design heat given) flows for that.
    if (!Room) return TOdbiornik::ComputeFlow(t1, t2);
    if (!GrzCalcEmpty(CalcFlow)) return Flow;
    const double share = GrzCalcEmpty(SharePercent) ? 0 : SharePercent;
    double q = share / 100 * GrzCalcRoomDemand(*this);
    HeatOutput = q;
    if (q < 0) q = 0;
    const double c = CalcSpecificHeat;
    // Without a temperature drop no flow carries the heat.
    if (!(t1 > t2) || !(c > 0)) return EmptyReal;
    // At least 100 W worth of flow, so that a radiator of a room without demand stays warm.
    const double flow = std::max(q, 100.0) / ((t1 - t2) * c);
    Flow = CalcFlow = BaseFlow = flow;
    return Flow;
}

double TGrzejnik::CalculateDesignOutput(double heat)
{
    OutputDone = 1;
    TDKGrz0* item = CatItem ? CatItem : GetCatalogItem();
    if (!item) return HeatOutput;
    const double room = GrzCalcRoomTemperature(*this);
    if (SizeFixed) {
        HeatOutput =
            item->KeptHeatOutput(KeptOutput, ConnectionVariant, SizeRow, InletTemperature(), room, Flow, OutputFactor);
    } else {
        const double supply = InletTemperature();
        TKeptSizeChoice& kept = KeptChoice;
        if (kept.Used && kept.Item == item && SameBits(kept.Supply, supply) && SameBits(kept.Heat, heat) &&
            SameBits(kept.Flow, Flow) && SameBits(kept.Room, room) && SameBits(kept.Factor, OutputFactor) &&
            SameBits(kept.MaxLength, MaxLength) && SameBits(kept.SpecificHeat, CalcSpecificHeat) &&
            kept.RowBefore == SizeRow && SameBits(kept.OutputBefore, HeatOutput)) {
            CatItem = kept.Chosen;
            SizeRow = kept.Row;
            HeatOutput = kept.Output;
            return HeatOutput;
        }
        TKeptSizeChoice next{item, SizeRow, HeatOutput, supply, room, Flow, heat, OutputFactor, MaxLength,
                             CalcSpecificHeat};
        int row = SizeRow;
        uint8_t status = 0;
        CatItem = item->ChooseSize(row, HeatOutput, supply, room, Flow, heat, OutputFactor, MaxLength, status);
        SizeRow = static_cast<uint16_t>(row);
        next.Chosen = CatItem;
        next.Row = SizeRow;
        next.Output = HeatOutput;
        next.Used = true;
        kept = next;
    }
    return HeatOutput;
}

double TGrzejnik::CalculateActualOutput(double heat)
{
    if (StateFlags & GrzCalcByLoop) return HeatOutput;
    TDKGrz0* item = CatItem ? CatItem : GetCatalogItem();
    OutputDone = 1;
    if (!item) return HeatOutput;
    const double room = GrzCalcRoomTemperature(*this);
    const double remembered = Flow;
    const double q0 =
        item->KeptHeatOutput(KeptOutput, ConnectionVariant, SizeRow, InletTemperature(), room, Flow, OutputFactor);
    uint8_t status = 0;
    double flow = Flow;
    item->FlowForOutput(SizeRow, HeatOutput, InletTemperature(), room, heat, OutputFactor, status, flow);
    Flow = flow;
    BaseFlow = (GrzCalcEmpty(BaseFlow) ? 0 : BaseFlow) + Flow;
    // A new flow of 0 tells no relative change (and must not carry an infinite one into the
    // results record).
    FlowChange = Flow != 0 ? (Flow - remembered) / Flow : 0;
    Flow = BaseFlow / (CalcIterationCounter + 1);
    HeatOutput =
        item->KeptHeatOutput(KeptOutput, ConnectionVariant, SizeRow, InletTemperature(), room, Flow, OutputFactor);
    if (HeatOutput != 0) {
        const double change = std::fabs(HeatOutput - q0) / HeatOutput;
        if (change > CalcLargestChange) CalcLargestChange = change;
    }
    return HeatOutput;
}

double TGrzejnik::ActualEmittedHeat()
{
    TDKGrz0* item = CatItem ? CatItem : GetCatalogItem();
    if (!item) return HeatOutput;
    // The passes ask at the inputs of the last ask most times: a model's kept output is taken
    // here without the call through the item.
    const TDKGrz* model = item->RadiatorModel();
    if (!model && item->IsSeries()) return HeatOutput;
    const double inlet = InletTemperature();
    const double room = GrzCalcRoomTemperature(*this);
    if (model && model->HoldsOutput(KeptOutput, SizeRow, inlet, room, Flow, OutputFactor)) {
        HeatOutput = KeptOutput.Value;
    } else if (model && model->HoldsOutput(EarlierOutput, SizeRow, inlet, room, Flow, OutputFactor)) {
        std::swap(KeptOutput, EarlierOutput);
        HeatOutput = KeptOutput.Value;
    } else {
        if (model) EarlierOutput = KeptOutput;
        HeatOutput = item->KeptHeatOutput(KeptOutput, ConnectionVariant, SizeRow, inlet, room, Flow, OutputFactor);
    }
    return HeatOutput;
}

void TGrzejnik::SetRoomHeatDemand(double heat)
{
    if (ValveItem) ValveItem->RecordUse(1, 40, ElementNumber(), Designation, VolumeFlow);
    const double inlet = InletTemperature();
    const double room = GrzCalcRoomTemperature(*this);
    if (inlet <= room) GrzCalcPost(*this, 59065, 0, inlet);
    TDKGrz0* item = CatItem ? CatItem : GetCatalogItem();
    if (item && MaxLength > 0) {
        const double length = GrzCalcRowLength(*item, SizeRow);
        if (!GrzCalcEmpty(length) && length >= MaxLength + 0.005) GrzCalcPost(*this, 59069, 0, length - MaxLength);
    }
    const TDOgol* general = GeneralDataOf(*this);
    if (GrzCalcVariant(*this) == 0 && general && general->TemperatureDifference != TDOgol::EmptyInt16 &&
        room >= inlet - general->TemperatureDifference && HeatOutput <= 0.95 * heat)
        GrzCalcPost(*this, 59066, 0, inlet);
}

void TGrzejnik::ClearOutputDone()
{
    TOdbiornik::ClearOutputDone();
    CatItem = SavedCatItem;
}

namespace {

// The size code of the radiator's connection in its pipe series; none without a series row.
int GrzCalcPipeSizeCode(const TDzialka& s)
{
    if (!DaneKat || !DaneKat->HasPipeSeries(s.SeriesIndex) || s.DiameterIndex >= GrzCalcNoSize) return GrzCalcNoSize;
    const int code = DaneKat->SlotSeries(s.SeriesIndex)->GetSizeCode(s.DiameterIndex);
    return code < 0 || code >= GrzCalcNoSize ? GrzCalcNoSize : code;
}

double GrzCalcTerm(double kv) { return kv > 0 ? 1 / (kv * kv) : 0; }

} // namespace

void TGrzejnik::TakeValveVariant(TDKGrz0& item)
{
    if (!ValveItem->HasPresetVariants()) return;
    const uint8_t row = item.GetSizeVariant(SizeRow);
    if (row == 255 || row == 0 || row - 1 == ValveVariant) return;
    // The variant is made before the old copy goes: a copy answers its catalog item's variants.
    TDKDzt0* variant = ValveItem->Variant(row - 1);
    if (!variant) return;
    FreeValveItem();
    ValveItem = variant;
    ValveItemIsCopy = true;
    ValveVariant = row - 1;
}

void TGrzejnik::ReplaceValveItem(TDKDzt0* data)
{
    if (data == ValveItem) return;
    TDKDzt0* old = ValveItem;
    const int variant = ValveVariant;
    FreeValveItem();
    ValveItem = data;
    ValveItemIsCopy = data && data->IsPlacementData();
    // The new data stand for the same variant: the size row does not swap them again.
    ValveVariant = data ? variant : -1;
    if (CircuitValve == old) SetCircuit(data);
    if (RadiatorValve == old) RadiatorValve = data;
}

void TGrzejnik::RenewValveData()
{
    // A preset valve keeps its setting and presets itself no more.
    const auto* preset = CachedCast<TDKRKvDztDat>(ValveItem);
    if (!preset || !preset->Adjusted) return;
    TDKGrz0* item = CatItem ? CatItem : GetCatalogItem();
    TDKDzt0* valve = item ? item->GetResistanceFitting() : nullptr;
    TDKDzt0* fresh = nullptr;
    if (valve) fresh = ValveVariant >= 0 ? valve->Variant(ValveVariant) : valve->CreateData(true);
    ReplaceValveItem(fresh);
}

double TGrzejnik::ConnectionResistance()
{
    TDKGrz0* item = CatItem ? CatItem : GetCatalogItem();
    const int code = GrzCalcPipeSizeCode(*this);
    if (item && OnValveSet && ValveSet && GrzCalcWholeSetKind(ValveSet->ObjectSubtype))
        return item->GetRadiatorKv(code, SizeRow, ConnectionVariant);
    double sum = 0;
    if (!(StateFlags & GrzCalcByLoop) && DaneKat) {
        if (Parent) {
            if (Parent->DiameterIndex > DiameterIndex)
                sum += GrzCalcTerm(DaneKat->PipeLinkedValue(Parent->SeriesIndex, Parent->DiameterIndex));
            else if (Parent->DiameterIndex < DiameterIndex)
                sum += GrzCalcTerm(DaneKat->PipeLinkedValue2(Parent->SeriesIndex, Parent->DiameterIndex));
        }
        if (!Children.empty()) {
            const TDzialka* child = Children.front();
            if (child->DiameterIndex < DiameterIndex)
                sum += GrzCalcTerm(DaneKat->PipeLinkedValue(child->SeriesIndex, child->DiameterIndex));
            else if (child->DiameterIndex > DiameterIndex)
                sum += GrzCalcTerm(DaneKat->PipeLinkedValue2(child->SeriesIndex, child->DiameterIndex));
        }
    }
    if (ValveItem) {
        if (item) TakeValveVariant(*item);
        SetCircuit(DztOwnDataKind(ValveItem->GetTypeCode()) ? ValveItem : nullptr);
        int size = code;
        const uint32_t allowed = item ? item->GetValveSizes() : 0;
        if (item && size == GrzCalcNoSize)
            size = TDKGrz0::NearestValveSize(0, allowed);
        else if (item && (size > 31 || !(allowed & (1u << size))))
            size = TDKGrz0::NearestValveSize(size, allowed);
        sum += GrzCalcTerm(ValveItem->Kv(size, GrzCalcEmpty(VolumeFlow) ? 0 : VolumeFlow));
    }
    if (item) {
        const int size = (StateFlags & GrzCalcRawSize) ? DiameterIndex : code;
        sum += GrzCalcTerm(item->GetRadiatorKv(size, SizeRow, ConnectionVariant));
    }
    return sum > 0 ? 1 / std::sqrt(sum) : 1000000.0;
}

double TGrzejnik::PressureLoss()
{
    if (GrzCalcEmpty(VolumeFlow) || VolumeFlow == 0) return 0;
    return DztLossOfKv(VolumeFlow, ConnectionResistance());
}

void TGrzejnik::ReportFlowDeviation(double percent)
{
    const double p = PressureExcess();
    if (percent > 10 && p > 100)
        GrzCalcPost(*this, 59071, 0, p, percent);
    else if (percent < -10 && p < -1)
        GrzCalcPost(*this, 59072, 0, -p, -percent);
    else if (percent < -10)
        GrzCalcPost(*this, 59073, 0, -percent);
}

void TGrzejnik::ReportPressureExcess(double pressure)
{
    // Without an available pressure no share of it can be told.
    if (!(pressure > 0)) return;
    const double p = PressureExcess();
    if (GrzCalcEmpty(p)) return;
    if (p / pressure > 0.2) GrzCalcPost(*this, 60118, 0, p, p / pressure * 100);
}

TDKDzt0* TGrzejnik::FindFittingOfKinds(const TFittingKindSet& kinds, int& count, int32_t& id, uint16_t messageId,
                                       int maxCount)
{
    const int kind = ValveItem ? ValveItem->GetTypeCode() : -1;
    if (kind < 0 || kind > 255 || !kinds.test(static_cast<size_t>(kind))) return nullptr;
    ++count;
    id = ElementNumber();
    if (count <= maxCount) return ValveItem;
    TCheckContext context;
    context.Place = 40;
    context.ObjectNo = ElementNumber();
    context.Section1 = Designation;
    Errors16().AddErrorNameObject(context, messageId, ValveItem->GetSymbol());
    return nullptr;
}

void TGrzejnik::AddPresetItems(TNastDztItems& items)
{
    if (!ValveItem) return;
    if (static_cast<int32_t>(ValveItem->GetFlags() & static_cast<uint32_t>(items.WantedFlags)) <= 0) return;
    if (OnValveSet && (StateFlags & GrzCalcByLoop)) return;
    items.AddItem(ValveItem, 1, this, EmptyReal, EmptyReal, 255, &ValveItem, &ValveItemIsCopy);
}

void TGrzejnik::FreeOwnBypass()
{
    auto* bypass = CachedCast<TByPass1PipeZZ>(ZZBypass);
    ZZBypass = nullptr;
    StateFlags &= ~GrzCalcOwnBypass;
    if (!bypass || !bypass->MadeByRadiator || bypass->DirectRadiator != this) return;
    bypass->DirectRadiator = nullptr;
    bypass->MadeByRadiator = false;
    // The nodes stay: the radiator and its pipes hold them.
    FreeRunBypass(bypass);
}

void TGrzejnik::MakeOwnBypass()
{
    auto* set = OnValveSet ? CachedCast<TZawZespObject>(ValveSet) : nullptr;
    if (set && GrzCalcSetWithoutBypass(set->ObjectSubtype)) return;
    v16::TConnector* supply = set ? set->SupplyNode : StartNode;
    v16::TConnector* ret = set ? set->ReturnNode : EndNode;
    if (!supply || !ret) return;
    if (!GrzCalcOnePipe(GetSupplySection()) && !GrzCalcOnePipe(GetReturnSection())) return;
    auto* bypass = new TByPass1PipeZZ(supply->X, supply->Y, ret->X, ret->Y);
    StateFlags |= GrzCalcOwnBypass;
    bypass->Id = Id;
    bypass->ObjectNumber = ObjectNumber;
    supply->AttachObject(bypass);
    ret->AttachObject(bypass);
    bypass->StartNode = supply;
    bypass->EndNode = ret;
    bypass->FHeightDifference = FHeightDifference;
    bypass->Designation.Prefix = 1;
    bypass->Designation.Number = 1;
    auto* picture = CachedCast<THvVectPicture>(GetPicture());
    if (TLayer16* layer = picture ? picture->TypedLayer(hvlayer::OnePipePipes) : nullptr) layer->AddObject(bypass);
    bypass->ResetState();
    bypass->DirectRadiator = this;
    bypass->MadeByRadiator = true;
    ZZBypass = bypass;
}

void TGrzejnik::MakeRunValveSet()
{
    auto* picture = CachedCast<THvVectPicture>(GetPicture());
    auto* set = new TZawZespObject(Mirrored ? SubCoord16(X, 5) : SubCoord16(AddCoord16(X, DX), 25), AddCoord16(Y, 15));
    set->Id = NextObjectId++;
    if (TLayer16* fittings = picture ? picture->TypedLayer(hvlayer::Fittings) : nullptr) fittings->AddObject(set);
    // The set is the radiator's without taking a place at its points: it only stands between
    // the radiator and the pipes.
    Attached.push_back(set);
    set->Owner = this;
    set->SetSymbol(ValveItem->GetSymbol());
    set->ResetState();
    set->SetStyle(static_cast<uint8_t>(ValveItem->GetTypeCode()));
    for (const bool supply : {true, false}) {
        v16::TConnector*& slot = supply ? StartNode : EndNode;
        v16::TConnector* outer = slot;
        auto* inner = new v16::TConnector(outer->X, outer->Y);
        if (picture) picture->AddToConnectorsLayer(inner);
        outer->DetachObject(this);
        outer->AttachObject(set);
        inner->AttachObject(set);
        set->AttachObject(inner);
        inner->AttachObject(this);
        slot = inner;
        (supply ? set->SupplyNode : set->ReturnNode) = outer;
        (supply ? set->RadiatorSupplyPoint : set->RadiatorReturnPoint) = inner;
    }
    set->Radiator = this;
    RunValveSet = set;
    ValveSet = set;
    OnValveSet = 1;
    CalculationMark = 1;
    FreeValveItem();
    ValveItemFromSet = 1;
}

void TGrzejnik::RemoveRunValveSet()
{
    TZawZespObject* set = RunValveSet;
    RunValveSet = nullptr;
    if (!set) return;
    std::erase(Attached, static_cast<TGraphObject16*>(set));
    set->Owner = nullptr;
    set->Radiator = nullptr;
    for (const bool supply : {true, false}) {
        v16::TConnector*& slot = supply ? StartNode : EndNode;
        v16::TConnector*& outerLink = supply ? set->SupplyNode : set->ReturnNode;
        v16::TConnector*& innerLink = supply ? set->RadiatorSupplyPoint : set->RadiatorReturnPoint;
        v16::TConnector* outer = outerLink;
        v16::TConnector* inner = innerLink;
        outerLink = innerLink = nullptr;
        if (inner) {
            inner->DetachObject(this);
            set->TGraphObject16::DetachObject(inner);
            FreeNodeOf(inner, set);
        }
        if (slot == inner) slot = nullptr;
        if (outer) {
            outer->DetachObject(set);
            outer->AttachObject(this);
            slot = outer;
        }
    }
    if (ValveSet == set) ValveSet = nullptr;
    OnValveSet = 0;
    CalculationMark = 0;
    if (TVectPicture16* picture = set->GetPicture())
        picture->FreeGraphObject(set);
    else
        delete set;
}

void TGrzejnik::ResetState()
{
    TOdbiornik::ResetState();
    FreeOwnBypass();
    RemoveRunValveSet();
    ResetCalculation();
    SizeRow = 0;
    HeatOutput = 0;
    KeptChoice = {};
    RunRoom = {};
    DiameterIndex = GrzCalcNoSize;
    SizeFixed = 0;
    FreeValveItem();
    ValveItemFromSet = 0;
    ResultValue = BetaLimit = EmptyReal;
    FreeLooseEndNodes();
    CatItem = nullptr;
    RunLookup = {};
    if (TDKGrz0* item = GetCatalogItem()) {
        const std::string symbol = item->GetSymbol();
        // Looked up by the symbol as it stands: the drawing check may take it again.
        if (symbol == Symbol)
            RunLookup = {DaneKat, Symbol, item};
        else
            SetCatSymbol(symbol);
        CatItem = item;
        if (TDKDzt0* builtIn = item->GetResistanceFitting()) {
            ValveItem = builtIn->CreateData(true);
            ValveItemIsCopy = ValveItem != builtIn;
        }
    }
    if (ValveItem && GrzCalcWholeSetKind(ValveItem->GetTypeCode()) && StartNode && EndNode)
        MakeRunValveSet();
    else if (OnValveSet)
        ValveSet = GrzCalcAttachedValveSet(*this);
    MakeOwnBypass();
}

void TGrzejnik::ResetStatePartly()
{
    TOdbiornik::ResetStatePartly();
    RunLookup = {};
    RunRoom = {};
    FreeOwnBypass();
    RemoveRunValveSet();
    FreeValveItem();
    if (!GrzCalcEmpty(Beta) && Beta > 0.9999) Beta = EmptyReal;
    ValveItemFromSet = 0;
}

namespace {

// The valve the results record names: the valve set's when the radiator took it from there.
TDKDzt0* GrzCalcResultValve(TGrzejnik& r)
{
    if (!r.ValveItemFromSet) return r.ValveItem;
    auto* set = CachedCast<TArmObject>(r.ValveSet);
    if (!set) return nullptr;
    return set->AssignedItem ? set->AssignedItem : set->GetCatalogItem();
}

} // namespace

void TGrzejnik::StoreResults(TObjectStream16& s)
{
    const double inlet = InletTemperature();
    TResultExtras extras;
    extras.Drop = GrzCalcEmpty(inlet) ? EmptyReal : inlet - OutletTemperature();
    TGrzejnik::Store(s);
    if (!GrzCalcEmpty(PressureLossValue) && PressureLossValue > 50000)
        Errors16().AddErrorObjectValue(70, ElementNumber(), 0, 0, 60162, GetDesignation(), PressureLossValue / 1000);
    if (TDKGrz0* item = CatItem ? CatItem : GetCatalogItem()) {
        extras.SizeValue = GrzCalcRowValue(*item, SizeRow);
        extras.Length = GrzCalcRowLength(*item, SizeRow);
        extras.ItemSymbol = item->GetSymbol();
        std::string rowName;
        item->GetListText(SizeRow, rowName);
        if (!rowName.empty()) extras.ItemSymbol += "\t" + rowName;
    }
    StoreResultValues(s, extras);
}

void TGrzejnik::StoreResultValues(TObjectStream16& s, const TResultExtras& extras)
{
    TRecordWriter16<5 * 6 + 6 + 2 + 3 * 6 + 2 + 6 + 2 + 6 + 1 + 2 * 6 + 4> w(s);
    for (double v : {PressureLossValue, PressureExcess(), PressureLimit, Flow, CalcFlow}) w.Real48(v);
    w.ShortStr(RoomName);
    w.Real48(OutputFactor);
    w.Value<uint16_t>(SizeRow);
    w.Real48(InletTemperature());
    w.Real48(HeatOutput);
    w.Real48(FlowChange);
    const double value = extras.SizeValue;
    w.Value<int16_t>(GrzCalcEmpty(value) ? int16_t(-32768) : static_cast<int16_t>(value));
    w.Real48(extras.Length);
    w.Value<uint8_t>(DiameterIndex);
    w.Value<uint8_t>(SeriesIndex);
    w.Real48(extras.Drop);
    w.Value<uint8_t>(ConnectionVariant);
    w.Real48(ResultValue);
    w.Real48(BetaLimit);
    w.Str(extras.ItemSymbol);
    // Readers only ask whether there is a valve: an address would mean nothing in a file.
    TDKDzt0* valve = GrzCalcResultValve(*this);
    w.Value<int32_t>(valve ? 1 : 0);
    if (valve) {
        std::string spare;
        w.Str(valve->SymbolText(spare));
        w.Done();
        valve->StorePlacementState(s);
    } else {
        w.Done();
    }
}

void TGrzejnik::LoadResults(TObjectStream16& s)
{
    TGrzejnik::Load(s);
    IsResult = true;
    const uint8_t version = ResultsFileTable16.VersionIndex;
    for (double* v : {&PressureLossValue, &CalcValues[0], &PressureLimit, &Flow, &CalcFlow}) *v = ReadReal48Value16(s);
    // Before 3.60 the room was a numeric symbol and the size value one byte.
    RoomName = version > 2 ? IntToSymbol16(ReadValue16<int32_t>(s), 0) : s.ReadShortStr();
    OutputFactor = ReadReal48Value16(s);
    SizeRow = ReadValue16<uint16_t>(s);
    FInletTemperature = ReadReal48Value16(s);
    HeatOutput = ReadReal48Value16(s);
    FlowChange = ReadReal48Value16(s);
    const int16_t value = version > 2 ? ReadValue16<uint8_t>(s) : ReadValue16<int16_t>(s);
    ResultSizeValue = value == -32768 ? EmptyReal : value;
    ResultLength = ReadReal48Value16(s);
    DiameterIndex = ReadValue16<uint8_t>(s);
    SeriesIndex = ReadValue16<uint8_t>(s);
    const double drop = ReadReal48Value16(s);
    EndTemperature = GrzCalcEmpty(drop) || GrzCalcEmpty(FInletTemperature) ? EmptyReal : FInletTemperature - drop;
    ConnectionVariant = ReadValue16<uint8_t>(s);
    // The coefficient of one-pipe loops came with 3.20.
    if (version <= 4) {
        ResultValue = ReadReal48Value16(s);
        BetaLimit = ReadReal48Value16(s);
    }
    ResultItemSymbol = s.ReadStr();
    ResultHasValve = ReadValue16<int32_t>(s) != 0;
    ResultValveSymbol.clear();
    if (!ResultHasValve) return;
    ResultValveSymbol = s.ReadStr();
    TDKDzt0* found = DztHolder.FindFitting ? DztHolder.FindFitting(ResultValveSymbol) : nullptr;
    if (!found) {
        // The valve's state has the length of its class: nothing behind it can be read.
        Errors16().AddMessageName(GrzCalcMsgUnknownValve, ResultValveSymbol);
        s.RaiseCorrupt();
    }
    FreeValveItem();
    ValveItem = found->CreateData(true);
    ValveItemIsCopy = ValveItem != found;
    ValveItem->LoadPlacementState(s);
}

