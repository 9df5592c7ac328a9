// The floor heater in the calculation: data and drawing checks, the design of the loop (size,
// spacings, area, length), its output at a given flow, its pressure loss and the warnings.
#include <algorithm>
#include <cmath>

#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "catalog16/DKGrzPodl.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/Utils16.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/GrzPodl.h"
#include "model/GrzPodlDesign.h"
#include "model/HvVectPicture.h"
#include "model/Pom.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SysUtils.h"
#include "foundation/CachedCast.h"

namespace {
// Table columns the data findings point at.
constexpr uint8_t FhColSymbol = 0, FhColShare = 1, FhColArea = 2, FhColSpacing = 3, FhColBorderArea = 4,
                  FhColBorderSpacing = 5, FhColDn = 7, FhColRoom = 8, FhColRoomBelow = 9;
constexpr uint8_t FhErrorKind = 45;
// Temperature iterations stop here at the latest, keeping the last values.
constexpr int FhMaxPasses = 100;
constexpr uint8_t FhAnySize = 254, FhNoSize = 255;

bool FhGiven(double v) { return v != EmptyReal; }

// The heater's general data ask for a regulating variant.
bool FhRegulation(const TGrzPodl& heater)
{
    const TDOgol* g = GeneralDataOf(heater);
    return g && g->Variant != TDOgol::EmptyInt16 && g->Variant >= 1;
}

// The construction of that symbol in the heater's project, or nil.
TDKGrzPodl* FhConstruction(const TGrzPodl& heater, const std::string& symbol)
{
    const TDane* document = DocumentOf(heater);
    return document ? document->FindFloorConstruction(symbol) : nullptr;
}

double FhRoomDemand(const TPom* room)
{
    if (!room) return 0;
    const auto value = [](int32_t v) { return v == static_cast<int32_t>(0x80000001u) ? 0.0 : double(v); };
    return value(room->HeatLoss) - value(room->HeatGains);
}

bool FhStrictlyInside(const TGraphObject16& zone, int32_t x, int32_t y)
{
    const auto* r = CachedCast<const v16::TLineObject>(&zone);
    if (!r) return false;
    const int64_t x1 = std::min<int64_t>(r->X, int64_t(r->X) + r->DX), x2 = std::max<int64_t>(r->X, int64_t(r->X) + r->DX);
    const int64_t y1 = std::min<int64_t>(r->Y, int64_t(r->Y) + r->DY), y2 = std::max<int64_t>(r->Y, int64_t(r->Y) + r->DY);
    return x > x1 && x < x2 && y > y1 && y < y2;
}

std::string FhSeriesSymbol(const TDzialka& section)
{
    return DaneKat ? DaneKat->PipeSeriesSymbol(section.SeriesIndex) : std::string();
}

bool FhSameSeries(const std::string& a, const std::string& b) { return Trim(a) == Trim(b); }
} // namespace

// ---------------------------------------------------------------- design helpers

TFloorBorderDesign FloorBorderDesign(double qreq, double fluxUp, double borderFluxUp, double totalArea,
                                     double givenBorderArea, double spacing, double borderSpacing, bool correct,
                                     double allowed)
{
    TFloorBorderDesign d;
    const double r = totalArea / givenBorderArea;
    d.BorderArea = qreq / (fluxUp * (r - 1) + borderFluxUp);
    d.Area = r * d.BorderArea;
    if (d.Area > totalArea || !correct) {
        d.Area = totalArea;
        d.BorderArea = d.Area / r;
    }
    d.BorderLength = d.BorderArea / borderSpacing;
    d.Length = d.BorderLength + (d.Area - d.BorderArea) / spacing;
    if (correct && d.Length >= allowed) {
        const double share = d.BorderLength / d.Length;
        d.Length = allowed;
        d.BorderLength = share * allowed;
        d.BorderArea = d.BorderLength * borderSpacing;
        d.Area = d.BorderArea + (d.Length - d.BorderLength) * spacing;
        d.Limited = true;
    }
    d.Output = fluxUp * (d.Area - d.BorderArea) + borderFluxUp * d.BorderArea;
    return d;
}

double FloorBorderSpacingFor(double spacing, double step, double minimum)
{
    double b = spacing;
    // Whole steps down: a step that does not move would never reach the limit.
    for (int i = 0; b > 2.0 / 3.0 * spacing + 1e-7 && step > 0 && i < 10000; ++i) b -= step;
    return std::max(b, minimum);
}

int32_t FloorLoopBends(double area, double borderArea, double spacing, double borderSpacing)
{
    const double s = FhGiven(borderArea) && borderArea > 0
                         ? ((area - borderArea) * spacing + borderArea * borderSpacing) / area
                         : spacing;
    return RoundInt(2 * std::sqrt(area) / s);
}

double FloorLocalLoss(double density, int32_t bends, double velocity)
{
    return density * 0.3 * bends * velocity * velocity / 2;
}

double FloorRegulationCooling(double drop, double required, double output, double designCooling)
{
    const double dc = FhGiven(designCooling) ? designCooling : 10;
    const double dT = drop / std::pow(required / output, 1 / 1.1);
    return std::clamp(dT, 0.75 * dc, 1.5 * dc);
}

void FloorSurfaceLimits(double roomTemperature, double& main, double& border)
{
    main = 29;
    border = 34;
    if (roomTemperature >= 20) {
        main = roomTemperature + 9;
        border = roomTemperature + 14;
    }
    main = std::min(main, 36.0);
    border = std::min(border, 41.0);
}

double FloorRequiredResistance(int16_t location, double roomTemperature, double temperatureBelow, double r)
{
    if (location == FloorAboveOpenPassage || location == FloorOnGround) return r < 1.98 ? 2.0 : 0.0;
    if (location != FloorBetweenStoreys || !FhGiven(roomTemperature) || !FhGiven(temperatureBelow)) return 0;
    const double d = roomTemperature - temperatureBelow;
    if (d < 4.99) return r < 0.73 ? 0.75 : 0.0;
    if (d < 11.99) return r < 1.23 ? 1.25 : 0.0;
    return r < 1.98 ? 2.0 : 0.0;
}

// ---------------------------------------------------------------- reports

void TGrzPodl::ReportHeater(uint16_t messageId, uint8_t column)
{
    TCheckContext context;
    context.Place = FhErrorKind;
    context.ObjectNo = ElementNumber();
    context.Section1 = GetDesignation();
    context.Column = column;
    Errors16().AddErrorObjectNameValues(context, messageId, RoomName, EmptyReal);
}

void TGrzPodl::ReportValues(uint16_t messageId, double value1, double value2)
{
    TCheckContext context;
    context.Place = FhErrorKind;
    context.ObjectNo = ElementNumber();
    context.Section1 = GetDesignation();
    Errors16().AddErrorObjectNameValues(context, messageId, RoomName, value1, value2);
}

// ---------------------------------------------------------------- checks

void TGrzPodl::CheckDataForCalculation()
{
    RoomName = Room ? Room->Symbol : std::string();
    Construction = nullptr;
    if (IsBlankStr(ConstructionSymbol)) {
        ReportHeater(60015, FhColSymbol);
    } else {
        auto* found = FhConstruction(*this, ConstructionSymbol);
        if (!found) {
            ReportHeater(60016, FhColSymbol);
        } else {
            Construction = found;
            if (!Construction->Pipe) Construction->ResolvePipe();
            if (LoopDiameter != EmptySmallInt && LoopDiameter >= 1) {
                DiameterIndex = Construction->Pipe ? Construction->Pipe->RowOfDn(LoopDiameter) : FhNoSize;
                if (DiameterIndex == FhNoSize) {
                    TCheckContext context;
                    context.Place = FhErrorKind;
                    context.ObjectNo = ElementNumber();
                    context.Section1 = GetDesignation();
                    context.Column = FhColDn;
                    Errors16().AddErrorTwoObjectsTwoNamesValues(context, 60025, ConstructionSymbol, Construction->PipeSymbol,
                                                         EmptyReal, EmptyReal);
                }
            } else if (LoopDiameter == EmptySmallInt) {
                DiameterIndex = FhAnySize;
                if (FhRegulation(*this)) ReportHeater(60212, FhColDn);
            }
        }
    }
    if (!FhGiven(SharePercent)) ReportHeater(60018, FhColShare);
    if (Room) {
        Room->AddReceiver(this);
        if (FhGiven(SharePercent)) HeatOutput = std::max(0.0, FhRoomDemand(Room) * SharePercent / 100);
    }
    if (FhGiven(TotalArea))
        Area = TotalArea;
    else
        ReportHeater(60019, FhColArea);
    if (FhGiven(GivenBorderArea) && FhGiven(TotalArea) && GivenBorderArea > TotalArea / 2) {
        TCheckContext context;
        context.Place = FhErrorKind;
        context.ObjectNo = ElementNumber();
        context.Section1 = GetDesignation();
        context.Column = FhColBorderArea;
        Errors16().AddErrorObjectNameValues(context, 60020, RoomName,
                                            RoundInt(GivenBorderArea / TotalArea * 1000) / 10.0);
    } else {
        BorderArea = GivenBorderArea;
    }
    if (FhRegulation(*this) && FhGiven(GivenBorderArea) && !FhGiven(GivenBorderSpacing))
        ReportHeater(60214, FhColBorderSpacing);
    if (FhGiven(GivenSpacing) && FhGiven(GivenBorderSpacing) && GivenBorderSpacing > GivenSpacing + 1e-7)
        ReportHeater(60021, FhColBorderSpacing);
    if (FhGiven(GivenBorderSpacing) && FhGiven(GivenBorderArea) && GivenBorderArea > 0.001) {
        BorderSpacing = GivenBorderSpacing;
        BorderLoopLength = GivenBorderArea / BorderSpacing;
    }
    if (FhGiven(GivenSpacing)) {
        Spacing = GivenSpacing;
        if (FhGiven(Area))
            LoopLength = FhGiven(BorderLoopLength) && FhGiven(BorderArea)
                             ? (Area - BorderArea) / Spacing + BorderLoopLength
                             : Area / Spacing;
    } else if (FhRegulation(*this)) {
        ReportHeater(60213, FhColSpacing);
    }
    if (PlanArea()) SetStateBit(false);
}

TPom* TGrzPodl::RoomZoneBelow(int32_t& candidates)
{
    candidates = 0;
    auto* picture = CachedCast<THvVectPicture>(GetPicture());
    TLayer16* rooms = picture ? picture->TypedLayer(hvlayer::Rooms) : nullptr;
    TPom* found = nullptr;
    const int64_t a = X, w = DX;
    for (int32_t i = 0; rooms && i < rooms->Count(); ++i) {
        auto* zone = CachedCast<TPomObject>(rooms->At(i));
        if (!zone) continue;
        const int64_t L = std::min<int64_t>(zone->X, int64_t(zone->X) + zone->DX);
        const int64_t R = std::max<int64_t>(zone->X, int64_t(zone->X) + zone->DX);
        const int64_t T = std::min<int64_t>(zone->Y, int64_t(zone->Y) + zone->DY);
        if (!(T >= Y && T - Y < 30)) continue;
        const bool covers = a >= L && R >= a + w;
        const bool inside = a < L && R < a + w;
        if (!(covers || inside || (a <= L && L < a + w - 1) || (a + 1 < R && R <= a + w))) continue;
        ++candidates;
        if (covers || inside || (a <= L && double(L) < a + w / 3.0) || (a + 2.0 * w / 3.0 < R && R <= a + w))
            found = zone->Room;
    }
    return found;
}

void TGrzPodl::CheckDrawingForCalculation(int32_t index)
{
    if (CoolingRunOf(*this)) {
        ReportHeater(60002, 0);
        return;
    }
    auto* picture = CachedCast<THvVectPicture>(GetPicture());
    TPom* roomBelow = nullptr;
    if (!IsBlankStr(RoomSymbol)) {
        Room = picture ? picture->FindRoom(RoomSymbol) : nullptr;
        if (!Room) ReportHeater(60012, FhColRoom);
    } else {
        TLayer16* rooms = picture ? picture->TypedLayer(hvlayer::Rooms) : nullptr;
        const int32_t points[2][2] = {{X, SubCoord16(Y, 1)}, {AddCoord16(X, DX), AddCoord16(Y, DY)}};
        TPom* found[2] = {nullptr, nullptr};
        bool missing = false;
        for (int p = 0; p < 2; ++p) {
            TPomObject* zone = nullptr;
            for (int32_t i = 0; rooms && i < rooms->Count() && !zone; ++i) {
                auto* z = CachedCast<TPomObject>(rooms->At(i));
                if (z && FhStrictlyInside(*z, points[p][0], points[p][1])) zone = z;
            }
            if (zone) {
                found[p] = zone->Room;
                Room = zone->Room;
            } else {
                missing = true;
            }
        }
        if (missing)
            ReportHeater(60011, 0);
        else if (found[0] != found[1])
            ReportHeater(60010, 0);
    }
    RoomName = Room ? Room->Symbol : std::string();
    if (!IsBlankStr(RoomBelowSymbol)) {
        roomBelow = picture ? picture->FindRoom(RoomBelowSymbol) : nullptr;
        if (!roomBelow) ReportHeater(60012, FhColRoomBelow);
    }
    RoomTemperature = Room && Room->DesignTemperature != -32768 ? double(Room->DesignTemperature) : EmptyReal;
    // A heater read from a file holds no construction until the data check, which comes after
    // this one and reports a symbol it cannot find; the space below needs it now.
    if (!Construction && !IsBlankStr(ConstructionSymbol)) Construction = FhConstruction(*this, ConstructionSymbol);
    if (Construction) {
        switch (Construction->Location) {
        case FloorBetweenStoreys:
            if (!IsBlankStr(RoomBelowSymbol)) {
                if (roomBelow && roomBelow->DesignTemperature != -32768)
                    TemperatureBelow = roomBelow->DesignTemperature;
            } else {
                int32_t candidates = 0;
                TPom* below = RoomZoneBelow(candidates);
                if (candidates >= 2)
                    ReportHeater(60014, FhColRoomBelow);
                else if (!below)
                    ReportHeater(60013, FhColRoomBelow);
                else if (below->DesignTemperature != -32768)
                    TemperatureBelow = below->DesignTemperature;
            }
            break;
        case FloorAboveOpenPassage: {
            const TDOgol* general = GeneralDataOf(*this);
            TemperatureBelow = general ? general->OutdoorTemperature : EmptyReal;
            break;
        }
        case FloorOnGround: TemperatureBelow = 8; break;
        default: break;
        }
    }
    // Overlap with a heater later in the layer.
    if (Layer) {
        const int32_t right = AddCoord16(X, DX), bottom = AddCoord16(Y, DY);
        const int32_t mx = AddCoord16(X, RoundInt(DX / 2.0)), my = AddCoord16(Y, RoundInt(DY / 2.0));
        const int32_t points[9][2] = {{X, Y}, {right, Y}, {X, bottom}, {right, bottom}, {mx, Y},
                                      {mx, bottom}, {X, my}, {right, my}, {mx, my}};
        bool overlap = false;
        for (int32_t i = index + 1; i < Layer->Count() && !overlap; ++i) {
            auto* other = CachedCast<TGrzPodl>(Layer->At(i));
            if (!other || other == this) continue;
            for (const auto& p : points)
                if (FhStrictlyInside(*other, p[0], p[1])) overlap = true;
        }
        if (overlap) ReportHeater(60006, 0);
    }
    FHeightDifference = 0;
    if (!StartNode && !EndNode)
        ReportHeater(60007, 0);
    else if (!StartNode)
        ReportHeater(60008, 0);
    else if (!EndNode)
        ReportHeater(60009, 0);
    else {
        FHeightDifference = (double(StartNode->Y) - EndNode->Y) / 100;
        for (TDzialka* section : {GetSupplySection(), GetReturnSection()})
            if (section && (section->ObjectKind == okOnePipe || section->ObjectKind == okBypassV || section->ObjectKind == okBypassH)) {
                ReportHeater(60199, 0);
                break;
            }
    }
}

// ---------------------------------------------------------------- the run

void TGrzPodl::ResetState()
{
    TOdbiornik::ResetState();
    ResetCalculation();
    BendCount = 0;
    PressureLossValue = 0;
    SurfaceTemp = SurfaceTempBelow = BorderSurfaceTemp = BorderSurfaceTempBelow = EmptyReal;
    HeatFluxUp = HeatFluxDown = EmptyReal;
    BorderHeatFluxUp = BorderHeatFluxDown = 0;
    RoomTemperature = TemperatureBelow = HeatOutput = Spacing = BorderSpacing = Area = BorderArea = EmptyReal;
    LoopLength = FhGiven(TotalArea) ? TotalArea / 0.15 : EmptyReal;
    BorderLoopLength = EmptyReal;
    SupplyConnectionLength = ReturnConnectionLength = 0;
    CalcFlow = EmptyReal;
    FlowAccumulator = 0;
    OutputDone = 0;
    EndTemperature = EmptyReal;
    // A node that joins nothing but the heater was made for a run.
    for (v16::TConnector** node : {&StartNode, &EndNode})
        if (*node && (*node)->Attached.size() == 1) {
            FreeNodeOf(*node, this);
            *node = nullptr;
        }
}

void TGrzPodl::TraceCircuit()
{
    TOdbiornik::TraceCircuit();
    SupplyConnectionLength = ReturnConnectionLength = 0;
    SupplyConnectionDiameter = ReturnConnectionDiameter = FhNoSize;
    const auto walk = [this](TDzialka* section, uint8_t kind, double& length, uint8_t& diameter) {
        for (int guard = 0; section && section->ObjectKind == kind && guard < 100000; ++guard) {
            if (Construction && !FhSameSeries(FhSeriesSymbol(*section), Construction->PipeSymbol)) break;
            if (diameter != FhNoSize && section->DiameterIndex != FhAnySize && section->DiameterIndex != diameter)
                break;
            length += section->Length();
            if (section->DiameterIndex != FhAnySize) diameter = section->DiameterIndex;
            section = section->Parent;
            if (section && section->ChildCount() > 1) break;
        }
    };
    walk(Parent, 58, SupplyConnectionLength, SupplyConnectionDiameter);
    if (ChildCount() > 0) walk(GetChild(0), 59, ReturnConnectionLength, ReturnConnectionDiameter);
    if (SupplyConnectionDiameter == FhNoSize) SupplyConnectionDiameter = FhAnySize;
    if (ReturnConnectionDiameter == FhNoSize) ReturnConnectionDiameter = FhAnySize;
}

uint32_t TGrzPodl::AllowedDiameters()
{
    if (DiameterIndex == FhAnySize) return 0x0FFFFFFF;
    return DiameterIndex < 32 ? 1u << DiameterIndex : 0;
}

double TGrzPodl::CalculateFlow(double, double)
{
    const double dT = FhGiven(DesignCooling) ? DesignCooling : 10;
    if (!FhGiven(CalcFlow)) {
        const double q = FhGiven(SharePercent) ? SharePercent / 100 * FhRoomDemand(Room) : 0;
        DesignHeat = std::max(q, 0.0);
        HeatOutput = q;
        Flow = std::max(q, 100.0) / (CalcSpecificHeat * dT);
        CalcFlow = FlowAccumulator = Flow;
    }
    return Flow;
}

void TGrzPodl::ZoneFluxes(int row, double inlet, double drop, bool border)
{
    TFloorHeatFlux r{};
    FloorHeatFlux(*Construction, row, inlet, drop, RoomTemperature, TemperatureBelow,
                  border ? BorderSpacing : Spacing, r);
    if (border) {
        BorderHeatFluxUp = r.QUp;
        BorderHeatFluxDown = r.QDown;
        BorderSurfaceTemp = r.SurfaceUp;
        BorderSurfaceTempBelow = r.SurfaceDown;
    } else {
        HeatFluxUp = r.QUp;
        HeatFluxDown = r.QDown;
        SurfaceTemp = r.SurfaceUp;
        SurfaceTempBelow = r.SurfaceDown;
    }
}

void TGrzPodl::DesignSpacing(int row, double qreq, double allowed, bool& limited)
{
    const double inlet = InletTemperature();
    const bool border = FhGiven(GivenBorderArea) && GivenBorderArea > 0.001;
    TGrzPodlRzut* plan = PlanArea();
    double dT = FhGiven(DesignCooling) ? DesignCooling : 10;
    double sum = 0, previous = 10000;
    int n = 0;
    bool averaging = false;
    for (int pass = 0; pass < FhMaxPasses; ++pass) {
        if (averaging) {
            ++n;
            sum += dT;
            dT = sum / n;
        }
        const double used = dT;
        limited = false;
        ZoneFluxes(row, inlet, used, false);
        if (border) ZoneFluxes(row, inlet, used, true);
        // Without a flux there is nothing to size the loop by.
        if (!FhGiven(HeatFluxUp) || HeatFluxUp <= 0 || (border && (!FhGiven(BorderHeatFluxUp) || BorderHeatFluxUp <= 0))) {
            HeatOutput = 0;
            return;
        }
        const double qm = HeatFluxUp * Spacing;
        if (plan) {
            plan->PlanSpacing = Spacing;
            plan->PlanBorderSpacing = border ? BorderSpacing : 0.1;
            plan->GetLayoutResults(Area, BorderArea, BendCount, BorderLoopLength, LoopLength);
            HeatOutput = border ? (LoopLength - BorderLoopLength) * qm + BorderLoopLength * BorderHeatFluxUp * BorderSpacing
                                : LoopLength * qm;
        } else if (border) {
            const TFloorBorderDesign d = FloorBorderDesign(qreq, HeatFluxUp, BorderHeatFluxUp, TotalArea, GivenBorderArea,
                                                           Spacing, BorderSpacing, CorrectsArea(), allowed);
            Area = d.Area;
            BorderArea = d.BorderArea;
            LoopLength = d.Length;
            BorderLoopLength = d.BorderLength;
            HeatOutput = d.Output;
            if (d.Limited) return;
        } else {
            Area = qreq / HeatFluxUp;
            if (Area > TotalArea || !CorrectsArea()) Area = TotalArea;
            LoopLength = Area / Spacing;
            if (CorrectsArea() && LoopLength >= allowed) {
                LoopLength = allowed;
                Area = allowed * Spacing;
                limited = true;
            }
            HeatOutput = HeatFluxUp * Area;
        }
        dT = EmittedHeat() / (CalcSpecificHeat * Flow);
        if (FhGiven(RoomTemperature) && inlet - dT < RoomTemperature + 1) dT = inlet - RoomTemperature - 1;
        EndTemperature = inlet - dT;
        if (std::isnan(dT)) return;
        const double difference = std::fabs(used - dT);
        if (previous < 10000 && difference >= 0.999 * previous) averaging = true;
        previous = difference;
        if (difference < 0.05 || (n > 20 && difference < 0.2)) return;
    }
}

double TGrzPodl::CalculateDesignOutput(double Heat)
{
    if (!Construction || !Construction->Pipe) return HeatOutput;
    TDKGrzPodl0& c = *Construction;
    if (c.BStep < 0.005) c.BStep = 0.005;
    const double qreq = std::max(Heat, 10.0);
    const double inlet = InletTemperature();
    const double dT = FhGiven(DesignCooling) ? DesignCooling : 10;
    if (FhGiven(RoomTemperature) && inlet - dT < RoomTemperature + 2.5) {
        ReportValues(60123, inlet - dT, RoomTemperature);
        return HeatOutput;
    }
    int first = 0, last = 0;
    if (LoopDiameter != EmptySmallInt && LoopDiameter > 0) {
        // A size the series lacks was reported with the data; nothing can be designed with it.
        if (!c.Pipe->IsRowIndex(DiameterIndex)) return HeatOutput;
        first = last = DiameterIndex;
    } else {
        first = c.Pipe->RowOfDn(c.DnMin);
        last = c.Pipe->RowOfDn(c.DnMax);
        if (!c.Pipe->IsRowIndex(first) || !c.Pipe->IsRowIndex(last)) return HeatOutput;
    }
    OutputDone = 1;
    const double start = FhGiven(GivenSpacing) ? GivenSpacing : c.BMax;
    const double end = FhGiven(GivenSpacing) ? GivenSpacing : c.BMin;
    const bool border = FhGiven(GivenBorderArea) && GivenBorderArea > 0.001;
    for (int k = first; k <= last; ++k) {
        DiameterIndex = static_cast<uint8_t>(k);
        double L = c.LMax;
        MaxLoopLength = L;
        if (SupplyConnectionDiameter == FhAnySize || SupplyConnectionDiameter == k) MaxLoopLength -= SupplyConnectionLength;
        if (ReturnConnectionDiameter == FhAnySize || ReturnConnectionDiameter == k) MaxLoopLength -= ReturnConnectionLength;
        if (MaxLoopLength > 0.1 * L) L = MaxLoopLength;
        Spacing = start + c.BStep;
        bool limited = false;
        for (int guard = 0; guard < 10000; ++guard) {
            Spacing -= c.BStep;
            if (border)
                BorderSpacing = FhGiven(GivenBorderSpacing) ? GivenBorderSpacing
                                                            : FloorBorderSpacingFor(Spacing, c.BStep, c.BMin);
            DesignSpacing(k, qreq, L, limited);
            if (limited || HeatOutput >= 0.97 * qreq || Spacing - c.BStep < end - 1e-5) break;
        }
        const double loss = PressureLoss();
        const double mean = (inlet + OutletTemperature()) / 2;
        WaterVelocity = c.Pipe->Velocity(k, Flow / HeatCarrierDensity(mean), 0);
        if (!(WaterVelocity > 0.5 || loss > 20000)) break;
    }
    return HeatOutput;
}

double TGrzPodl::EmittedHeat()
{
    if (!FhGiven(HeatFluxDown) || !FhGiven(HeatOutput)) return FhGiven(HeatOutput) ? HeatOutput : 0;
    if (FhGiven(BorderArea) && BorderArea > 0)
        return HeatOutput + HeatFluxDown * (Area - BorderArea) + BorderHeatFluxDown * BorderArea;
    return HeatOutput + HeatFluxDown * Area;
}

double TGrzPodl::ActualEmittedHeat()
{
    if (!Construction) return FhGiven(HeatOutput) ? HeatOutput : 0;
    const double inlet = InletTemperature();
    const bool border = FhGiven(BorderArea) && BorderArea > 0.001;
    double dT = inlet - OutletTemperature(), sumDT = 0, sumQ = 0;
    for (int n = 1; n <= FhMaxPasses; ++n) {
        sumDT += dT;
        dT = sumDT / n;
        const double used = dT;
        ZoneFluxes(DiameterIndex, inlet, used, false);
        if (border) ZoneFluxes(DiameterIndex, inlet, used, true);
        if (!FhGiven(HeatFluxUp) || (border && !FhGiven(BorderHeatFluxUp))) {
            HeatOutput = 0;
            return HeatOutput;
        }
        HeatOutput = border ? HeatFluxUp * Spacing * (LoopLength - BorderLoopLength) +
                                  BorderHeatFluxUp * BorderSpacing * BorderLoopLength
                            : HeatFluxUp * Spacing * LoopLength;
        sumQ += HeatOutput;
        dT = FhGiven(Flow) && Flow > 0 ? EmittedHeat() / (CalcSpecificHeat * Flow) : 0;
        if (FhGiven(RoomTemperature) && inlet - dT < RoomTemperature + 0.1) {
            dT = inlet - RoomTemperature - 0.1;
            if (n > 20) {
                HeatOutput = sumQ / n;
                EndTemperature = inlet - dT;
                return HeatOutput;
            }
        }
        EndTemperature = inlet - dT;
        const double difference = std::fabs(dT - used);
        if (std::isnan(difference) || difference < 0.05 || (n > 20 && difference < 0.1)) break;
    }
    return HeatOutput;
}

double TGrzPodl::CalculateActualOutput(double Heat)
{
    const double qreq = std::max(Heat, 10.0);
    const double q0 = ActualEmittedHeat();
    for (int pass = 0; pass < 3; ++pass) {
        OutputDone = 1;
        // Without output there is no share to scale the flow by: it stays.
        if (!(HeatOutput > 0)) break;
        const double share = EmittedHeat() / HeatOutput;
        const double dT =
            FloorRegulationCooling(InletTemperature() - OutletTemperature(), qreq, HeatOutput, DesignCooling);
        Flow = qreq * share / (CalcSpecificHeat * dT);
        ActualEmittedHeat();
    }
    FlowAccumulator += Flow;
    Flow = FlowAccumulator / (CalcIterationCounter + 1);
    if (HeatOutput > 0) CalcLargestChange = std::max(CalcLargestChange, std::fabs(HeatOutput - q0) / HeatOutput);
    return HeatOutput;
}

double TGrzPodl::PressureLoss()
{
    PressureLossValue = 0;
    // Without area or spacing there is no loop to lose pressure in.
    if (!FhGiven(Area) || !(Area > 0) || !FhGiven(Spacing) || !(Spacing > 0)) return 0;
    const double mean = (InletTemperature() + OutletTemperature()) / 2;
    const double rho = HeatCarrierDensity(mean);
    const int32_t n = BendCount != 0 ? BendCount : FloorLoopBends(Area, BorderArea, Spacing, BorderSpacing);
    TDKRur* pipe = Construction ? Construction->Pipe : nullptr;
    if (!pipe || !pipe->IsRowIndex(DiameterIndex) || !FhGiven(Flow)) return 0;
    const double volume = Flow / rho;
    WaterVelocity = pipe->Velocity(DiameterIndex, volume, 0);
    const double straight = pipe->SectionPressureLoss(DiameterIndex, volume, mean,
                                                      FhGiven(LoopLength) ? LoopLength : 0, 1000000, pipe->Roughness, 0);
    PressureLossValue = straight + FloorLocalLoss(rho, n, WaterVelocity);
    return PressureLossValue;
}

void TGrzPodl::ReportFlowDeviation(double Percent)
{
    const double excess = CalcValues[0] == EmptyReal ? 0 : CalcValues[0];
    if (Percent > 10)
        ReportValues(60003, excess, Percent);
    else if (Percent < -10) {
        if (excess >= 0)
            ReportValues(60005, -Percent);
        else
            ReportValues(60004, -excess, -Percent);
    }
}

void TGrzPodl::ReportPressureExcess(double Pressure)
{
    const double excess = CalcValues[0] == EmptyReal ? 0 : CalcValues[0];
    if (Pressure > 0 && excess / Pressure > 0.2) ReportValues(60122, excess, excess / Pressure * 100);
}

void TGrzPodl::SetRoomHeatDemand(double Heat)
{
    PressureLossValue = PressureLoss();
    const double inlet = InletTemperature();
    if (FhGiven(RoomTemperature) && inlet <= RoomTemperature) ReportValues(60042, inlet);
    if (!FhRegulation(*this) && FhGiven(RoomTemperature) && inlet - (inlet - OutletTemperature()) <= RoomTemperature &&
        HeatOutput <= 0.95 * Heat)
        ReportValues(60044, inlet);
    if (Construction) {
        if (FhGiven(MaxLoopLength) && MaxLoopLength < 0.1 * Construction->LMax) ReportValues(60048, EmptyReal);
        if (FhGiven(MaxLoopLength) && FhGiven(LoopLength) && LoopLength > MaxLoopLength)
            ReportValues(60049, LoopLength - MaxLoopLength);
    }
    if (PressureLossValue > 20000) ReportValues(60050, PressureLossValue);
    if (FhGiven(WaterVelocity) && WaterVelocity > 0.5) ReportValues(60051, WaterVelocity);
    double mainLimit = 0, borderLimit = 0;
    FloorSurfaceLimits(FhGiven(RoomTemperature) ? RoomTemperature : 0, mainLimit, borderLimit);
    if (FhGiven(SurfaceTemp) && SurfaceTemp > mainLimit) ReportValues(60052, SurfaceTemp, mainLimit);
    if (FhGiven(BorderSurfaceTemp) && BorderSurfaceTemp > borderLimit)
        ReportValues(60043, BorderSurfaceTemp, borderLimit);
    if (Construction) {
        const double r = FloorInsulationBelow(*Construction);
        const double rmin = FloorRequiredResistance(Construction->Location, RoomTemperature, TemperatureBelow, r);
        if (rmin > 0) ReportValues(60047, r, rmin);
    }
    const double emitted = EmittedHeat();
    if (emitted > 0.1 && (emitted - HeatOutput) / emitted > 0.1) ReportValues(60053, (emitted - HeatOutput) / emitted * 100);
    if (!Construction) return;
    const auto charge = [this](TDzialka& section, uint16_t messageId) {
        TCheckContext context;
        context.Place = FhErrorKind;
        context.ObjectNo = section.ElementNumber();
        context.Section1 = GetDesignation();
        Errors16().AddErrorObjectNameValues(context, messageId, RoomName, EmptyReal);
    };
    if (Parent) {
        if (!FhSameSeries(FhSeriesSymbol(*Parent), Construction->PipeSymbol))
            charge(*Parent, 60054);
        else if (Parent->DiameterIndex != DiameterIndex)
            charge(*Parent, 60056);
    }
    if (ChildCount() > 0) {
        TDzialka& back = *GetChild(0);
        if (!FhSameSeries(FhSeriesSymbol(back), Construction->PipeSymbol))
            charge(back, 60055);
        else if (back.DiameterIndex != DiameterIndex)
            charge(back, 60057);
    }
}
