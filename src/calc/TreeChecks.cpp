// The stages that finish the calculated network before the flows: supply and return partners,
// first temperatures, elevations with their agreement, mixing zones and circuits, and where the
// regulating fittings may stand.
#include <cmath>

#include "calc/CalcLayerWalk.h"
#include "calc/CalcRun.h"
#include "calc/CalcWalks.h"
#include "foundation/Errors16.h"
#include "calc/OnePipeCheck.h"
#include "calc/Obieg.h"
#include "catalog16/DztInfo.h"
#include "drawing16/Layer16.h"
#include "foundation/IntSets.h"
#include "foundation/PointerSet.h"
#include "model/CircuitTrace.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/Pipe1.h"
#include "model/Przew.h"
#include "model/StrefaZmiesz.h"
#include "model/Zmiesz.h"
#include "foundation/CachedCast.h"

namespace {

constexpr int TreeMsgLinking = 57007;
constexpr uint16_t TreeMsgThirdZoneLevel = 60068;
constexpr uint16_t TreeMsgStartsLower = 60153;
constexpr uint16_t TreeMsgStartsHigher = 60152;
constexpr uint16_t TreeMsgMainStartsLower = 60159;
constexpr uint16_t TreeMsgMainStartsHigher = 60158;
constexpr uint16_t TreeMsgExtraFlowRegulator = 60157;
constexpr uint16_t TreeMsgExtraPressureRegulator = 60156;
constexpr uint16_t TreeMsgRegulatorWithoutPartner = 60154;
constexpr uint16_t TreeMsgNoSignalPoint = 60155;
constexpr uint16_t TreeMsgExtraThermostaticValve = 60171;
constexpr uint16_t TreeMsgValveOnCollectingRun = 60164;

constexpr uint8_t TreePipePlace = 70;
constexpr uint8_t TreeMixingPlace = 75;
// A connection through a low-loss header or a heat buffer opens no zone level.
constexpr uint32_t TreeFromStore = 1u << 28;
constexpr uint32_t TreeByPassRadiator = 1u << 21;
constexpr uint32_t TreeSignalPoint = 1u << 3;
constexpr uint32_t TreeSignalPointOfKind39 = 1u << 26;
constexpr uint32_t TreeInTree = 1u;
constexpr int TreeNoLimit = 0xFFFF;
// Radiators of the bottom-connection test count this much more in their height (m).
constexpr double TreeBottomConnectionExtra = 0.05;

bool TreeIsPipe(const TDzialka& s) { return s.ObjectKind == okSupplyPipe || s.ObjectKind == okReturnPipe; }

// The section's own vertical extent in the run (m): a pipe's from the trace, a device's own.
double TreeRise(const TDzialka& s) { return TreeIsPipe(s) ? s.StaticHeight : s.HeightDifference(); }

uint8_t TreePlace(TDzialka& s)
{
    if (TreeIsPipe(s) || CachedCast<TOnePipeOdb>(&s)) return TreePipePlace;
    return static_cast<uint8_t>(s.ErrorElementKind());
}

// The circuits of the receivers below the section, down its pipes, in tree order.
void TreeCollectCircuits(TDzialka& s, TObiegi& circuits)
{
    if (TreeIsPipe(s)) {
        for (TDzialka* child : s.Children) TreeCollectCircuits(*child, circuits);
        return;
    }
    if (auto* receiver = CachedCast<TOdbiornik>(&s); receiver && receiver->Circuit) circuits.Insert(receiver->Circuit);
}

const TFittingKindSet& TreeFlowRegulators()
{
    static const TFittingKindSet kinds = FittingKinds({9, 10});
    return kinds;
}
const TFittingKindSet& TreePressureRegulators()
{
    static const TFittingKindSet kinds = FittingKinds({7, 8});
    return kinds;
}
const TFittingKindSet& TreeThermostaticValves()
{
    static const TFittingKindSet kinds = FittingKinds({14, 17, 41, 42, 56, 57, 58, 59, 60, 61, 62, 65, 68, 69, 71});
    return kinds;
}
const TFittingKindSet& TreeRadiatorValves()
{
    static const TFittingKindSet kinds = FittingKinds({15, 16});
    return kinds;
}

// The data check along the main tree: both walks share the zone depth and the heat source's rise.
class TElevationWalk {
public:
    TElevationWalk(TCalcObject& calc) : Calc(calc), General(*calc.Document.General)
    {
        if (auto* source = CachedCast<TDzialka>(calc.HeatSource)) SourceRise = source->HeightDifference();
    }

    void Return(TDzialka& s)
    {
        s.SetInletTemperature(General.SupplyTemperature - 20.0);
        s.WorkValue = -TreeRise(s);
        const bool connection = s.IsEquipmentConnection();
        const bool opensLevel = connection && !(s.StateFlags & TreeFromStore);
        if (connection) MakeZone(s);
        if (opensLevel) ++Depth;
        if (!TreeIsPipe(s)) {
            s.LevelValue = ++Calc.ReceiverCounter;
            if (!s.Children.empty()) s.WorkValue += s.Children.front()->WorkValue;
            return;
        }
        s.LevelValue = 0;
        if (&s == Calc.MainReturn)
            s.WorkValue -= SourceRise / 2;
        else if (s.Parent)
            s.WorkValue += s.Parent->WorkValue;
        for (TDzialka* child : s.Children) {
            Return(*child);
            s.LevelValue += child->LevelValue;
        }
        if (opensLevel) --Depth;
    }

    void Supply(TDzialka& s)
    {
        const bool main = &s == Calc.MainSupply;
        double t = main || !s.Parent ? General.SupplyTemperature : s.Parent->InletTemperature();
        if (s.IsEquipmentConnection() && s.Equipment) t = s.Equipment->GetTZmiesz();
        s.SetInletTemperature(t);
        if (!TreeIsPipe(s)) {
            const double above = s.Parent ? s.Parent->WorkValue : 0;
            s.WorkValue = above - s.WorkValue;
            if (std::abs(s.WorkValue - TreeRise(s)) <= 0.01) {
                s.FHeightDifference = 0;
                s.WorkValue = 0;
            }
            double h = TreeRise(s) / 2;
            if (auto* radiator = CachedCast<TGrzejnik>(&s); radiator && radiator->IsBottomConnectedVK())
                h = (TreeRise(s) + TreeBottomConnectionExtra) / 2;
            if (auto* receiver = CachedCast<TOdbiornik>(&s); receiver && Calc.AllCircuits) {
                auto* circuit = new TObieg(receiver, above + h);
                receiver->Circuit = circuit;
                Calc.AllCircuits->Insert(circuit);
            }
            return;
        }
        s.LevelValue = 0;
        s.WorkValue = TreeRise(s) + (main || !s.Parent ? SourceRise / 2 : s.Parent->WorkValue);
        for (TDzialka* child : s.Children) {
            Supply(*child);
            s.LevelValue += child->LevelValue;
        }
        CheckNode(s);
    }

private:
    void MakeZone(TDzialka& s)
    {
        // The zone is made for the supply side of the connection.
        TDzialka* supply = s.ObjectKind == okReturnPipe && s.Partner ? s.Partner : &s;
        auto zone = std::make_unique<TStrefaZmiesz>(supply, Depth);
        if (Depth >= 2) {
            const int32_t number = s.Equipment ? s.Equipment->ObjectNumber : s.ObjectNumber;
            Errors16().AddError(TreeMixingPlace, number, 0, 0, TreeMsgThirdZoneLevel);
        }
        Calc.ZoneDepthMax = std::max(Calc.ZoneDepthMax, Depth);
        auto& zones = zone->ObjectKind == TStrefaZmiesz::AdmixingKind ? Calc.Variant34Zones : Calc.OrdinaryZones;
        zones.push_back(std::move(zone));
    }

    // The children's common elevation moves up to the node; what each child keeps beyond it is a
    // height the drawing gets wrong.
    static void CheckNode(TDzialka& s)
    {
        if (s.Children.empty()) return;
        double r = s.Children.front()->WorkValue;
        for (size_t i = 1; i < s.Children.size(); ++i) {
            const double e = s.Children[i]->WorkValue;
            if ((e > 0 && r < 0) || (e < 0 && r > 0)) {
                r = 0;
                break;
            }
            if (std::abs(e) > std::abs(r)) r = e;
        }
        s.WorkValue = r;
        for (TDzialka* c : s.Children) {
            c->WorkValue -= r;
            if (std::abs(c->WorkValue) < 0.001) continue;
            if (c->WorkValue > 0)
                Errors16().AddErrorObjectValue(TreePlace(*c), c->ObjectNumber, 0, 0, TreeMsgStartsLower,
                                               c->GetDesignation(), c->WorkValue);
            else
                Errors16().AddErrorObjectValue(TreePlace(*c), c->ObjectNumber, 0, 0, TreeMsgStartsHigher,
                                               c->GetDesignation(), -c->WorkValue);
        }
    }

    TCalcObject& Calc;
    TDOgol& General;
    double SourceRise = 0;
    int32_t Depth = 0;
};

// The counters of one pair of partner runs and the limits of the current mode.
struct TPlacementCount {
    int FlowRegulators = 0, PressureRegulators = 0, ThermostaticValves = 0, RadiatorValves = 0;
    int PressureLimit = 1, ThermostaticLimit = 1;
    uint16_t PressureMessage = TreeMsgExtraPressureRegulator;
    uint16_t ThermostaticMessage = TreeMsgExtraThermostaticValve;
    TDKDzt0* Regulator = nullptr;
    TDKDzt0* ThermostaticValve = nullptr;
    TDKDzt0* RadiatorValve = nullptr;
    TDzialka* ValveSection = nullptr;

    void Clear() { *this = TPlacementCount(); }
};

// The partner, the no-partner marker counting as none.
TDzialka* PlacementPartner(const TDzialka& s) { return s.PartnerMismatch ? nullptr : s.Partner; }

// pipe is s as a pipe, null for any other section.
void PlacementCountSection(TDzialka& s, TPrzewod* pipe, TPlacementCount& c)
{
    // A pipe answers from its fitting list alone: with the list empty none of the questions below
    // finds, counts or reports anything.
    if (pipe && (!pipe->FittingList || pipe->FittingList->Count() == 0)) return;
    // On a pipe a question whose kinds its list lacks finds, counts and reports nothing: the list
    // is read once for the kinds it holds and only the questions that can find something are asked.
    enum : unsigned { AskFlow = 1, AskPressure = 2, AskThermostatic = 4, AskRadiator = 8, AskAll = 15 };
    unsigned ask = AskAll;
    if (pipe) {
        ask = 0;
        TDztInfo& list = *pipe->FittingList;
        for (int i = 0; i < list.Count(); ++i) {
            const int kind = list[i].Item->GetTypeCode();
            if (kind < 0 || kind > 255) continue;
            const auto k = static_cast<size_t>(kind);
            if (TreeFlowRegulators().test(k)) ask |= AskFlow;
            if (TreePressureRegulators().test(k)) ask |= AskPressure;
            if (TreeThermostaticValves().test(k)) ask |= AskThermostatic;
            if (TreeRadiatorValves().test(k)) ask |= AskRadiator;
        }
    }
    int32_t id = 0;
    if (ask & AskFlow) s.FindFittingOfKinds(TreeFlowRegulators(), c.FlowRegulators, id, TreeMsgExtraFlowRegulator, 1);
    if (ask & AskPressure)
        if (TDKDzt0* f = s.FindFittingOfKinds(TreePressureRegulators(), c.PressureRegulators, id, c.PressureMessage,
                                              c.PressureLimit))
            c.Regulator = f;
    if (ask & AskThermostatic)
        if (TDKDzt0* f = s.FindFittingOfKinds(TreeThermostaticValves(), c.ThermostaticValves, id,
                                              c.ThermostaticMessage, c.ThermostaticLimit)) {
            c.ThermostaticValve = f;
            c.ValveSection = &s;
        }
    if (ask & AskRadiator)
        if (TDKDzt0* f = s.FindFittingOfKinds(TreeRadiatorValves(), c.RadiatorValves, id, 0, TreeNoLimit))
            c.RadiatorValve = f;
}


class TPlacementCheck {
public:
    TPlacementCheck() = default;
    // Room for about that many pipes, so that a long pair does not grow the set step by step.
    explicit TPlacementCheck(size_t pipes) { Prepared.Reserve(pipes); }

    void Supply(TDzialka* s)
    {
        if (!s) return;
        if (!TreeIsPipe(*s)) {
            TakeOver(*s);
            return;
        }
        Count.Clear();
        TDzialka* partner = PlacementPartner(*s);
        if (!partner) {
            Count.PressureLimit = 0;
            Count.PressureMessage = TreeMsgRegulatorWithoutPartner;
        }
        TDzialka* last = CountRun(*s, false);
        if (partner) {
            if (Count.Regulator) {
                if (!HasSignalPoint(*partner)) CountRegulatorsAgain(*s, false);
                CountRun(*partner, true);
            } else {
                CountRun(*partner, true);
                if (Count.Regulator && !HasSignalPoint(*s)) CountRegulatorsAgain(*partner, true);
            }
        }
        if (!TreeIsPipe(*last)) {
            TakeOver(*last);
            return;
        }
        for (TDzialka* child : last->Children) Supply(child);
    }

    void Return(TDzialka* d)
    {
        if (!d) return;
        TDzialka* last = d;
        if (!PlacementPartner(*d)) {
            d->PartnerMismatch = false;
            Count.Clear();
            Count.PressureLimit = 0;
            Count.PressureMessage = TreeMsgRegulatorWithoutPartner;
            Count.ThermostaticLimit = 0;
            Count.ThermostaticMessage = TreeMsgValveOnCollectingRun;
            last = CountRun(*d, true);
        } else {
            last = ForEachSectionOfRun(d, [](TDzialka&) {});
        }
        if (!TreeIsPipe(*last)) return;
        for (TDzialka* child : last->Children) Return(child);
    }

private:
    // Each section reads its fittings once per check: a second reading would count them twice.
    // s as a pipe, null for any other section.
    TPrzewod* Prepare(TDzialka& s)
    {
        s.PartnerMismatch = false;
        auto* pipe = CachedCast<TPrzewod>(&s);
        if (pipe && Prepared.Insert(&s)) pipe->PrepareForCalculation();
        return pipe;
    }

    TDzialka* CountRun(TDzialka& start, bool pipesOnly)
    {
        const auto count = [this](TDzialka& s) {
            PlacementCountSection(s, Prepare(s), Count);
        };
        return pipesOnly ? ForEachPipeOfRun(&start, count) : ForEachSectionOfRun(&start, count);
    }

    // A pressure-signal point on the run: a fitting of kind 39 first, else any signalling one.
    bool HasSignalPoint(TDzialka& start)
    {
        bool found = false;
        ForEachSectionOfRun(&start, [this](TDzialka& s) { Prepare(s); });
        ForEachSectionOfRun(&start, [&found](TDzialka& s) {
            if (s.StateFlags & (TreeSignalPointOfKind39 | TreeSignalPoint)) found = true;
        });
        return found;
    }

    // The run's regulators once more, none allowed: each is reported as lacking its signal.
    void CountRegulatorsAgain(TDzialka& start, bool pipesOnly)
    {
        int counter = 0;
        const auto count = [&counter](TDzialka& s) {
            int32_t id = 0;
            s.FindFittingOfKinds(TreePressureRegulators(), counter, id, TreeMsgNoSignalPoint, 0);
        };
        if (pipesOnly)
            ForEachPipeOfRun(&start, count);
        else
            ForEachSectionOfRun(&start, count);
    }

    void TakeOver(TDzialka& s)
    {
        auto* receiver = CachedCast<TOdbiornik>(&s);
        if (!receiver) return;
        if (Count.ThermostaticValve) receiver->SetCircuit(Count.ThermostaticValve);
        receiver->ValveSection = Count.ValveSection;
        receiver->RadiatorValve = Count.RadiatorValve;
    }

    TPlacementCount Count;
    TPointerSet Prepared;
};

}  // namespace

bool TCalcObject::LinkSupplyReturn()
{
    StageText(TreeMsgLinking);
    SetProgress(25);
    NumberReceivers(MainReturn, MainSupply);
    const auto trace = [](TGraphObject16& obj) {
        if (auto* receiver = CachedCast<TOdbiornik>(&obj)) receiver->TraceCircuit();
    };
    {
        // The receivers' walks share their way towards the source: a walk stops where the rest
        // would change nothing. What the walks learn is kept by the sections' numbers of this run.
        TCircuitTraceScope shared(LastObjectNumber);
        ForEachOnLayer(hvlayer::Radiators, [&](TGraphObject16& obj) {
            if (!(obj.StateFlags & TreeByPassRadiator)) trace(obj);
        });
        ForEachOnLayer(hvlayer::FloorHeating, trace);
        ForEachOnLayer(hvlayer::OtherReceivers, trace);
        ForEachOnLayer(hvlayer::OnePipeInstallations, trace);
    }
    if (MainSupply && MainReturn) {
        MainSupply->Partner = MainReturn;
        MainReturn->Partner = MainSupply;
        MainSupply->PartnerMismatch = MainReturn->PartnerMismatch = false;
    }
    ForEachOnLayer(hvlayer::MixingSystems, [](TGraphObject16& obj) {
        if (auto* system = CachedCast<TZmieszObject>(&obj)) system->CheckSymmetry();
    });
    return !Errors16().HasErrors;
}

bool TCalcObject::CheckMainTreeData() { return CheckTemperaturesAndElevations(); }

bool TCalcObject::CheckTemperaturesAndElevations()
{
    ZoneDepthMax = 0;
    TElevationWalk walk(*this);
    if (MainReturn) walk.Return(*MainReturn);
    if (MainSupply) {
        walk.Supply(*MainSupply);
        const double e = MainSupply->WorkValue;
        if (std::abs(e) >= 0.009)
            Errors16().AddErrorObjectValue(TreePipePlace, MainSupply->ObjectNumber, 0, 0,
                                           e > 0 ? TreeMsgMainStartsLower : TreeMsgMainStartsHigher,
                                           MainSupply->GetDesignation(), e > 0 ? e : -e);
    }
    return !Errors16().HasErrors;
}

void TCalcObject::CollectMainTreeCircuits()
{
    if (!MainTreeCircuits) return;
    MainTreeCircuits->DeleteAll();
    if (MainSupply) TreeCollectCircuits(*MainSupply, *MainTreeCircuits);
}

bool TCalcObject::PairCheck()
{
    for (auto* zones : {&Variant34Zones, &OrdinaryZones})
        for (auto& zone : *zones) zone->DetachSubNetwork();
    for (auto* zones : {&Variant34Zones, &OrdinaryZones})
        for (auto& zone : *zones) CheckFittingPlacement(zone->SupplySection, zone->ReturnSection);
    // Each loop's own pipes are prepared as the trees' pipes are by the checks below; each receiver
    // branch of a one-pipe loop's bypass is a pair of its own.
    ForEachOnLayer(hvlayer::OnePipeInstallations, [this](TGraphObject16& obj) {
        auto* loop = CachedCast<TOnePipeOdb>(&obj);
        if (!loop) return;
        PrepareOnePipeLoop(*loop);
        for (TByPass1PipeV* bypass : loop->Bypasses)
            for (size_t i = 0; bypass && i < bypass->ConnectionPipes.size(); i += 2)
                if (bypass->ConnectionPipes[i] && bypass->ConnectionPipes[i + 1])
                    CheckFittingPlacement(bypass->ConnectionPipes[i], bypass->ConnectionPipes[i + 1]);
    });
    {
        // The main pair prepares nearly every supply and return pipe.
        size_t pipes = 0;
        for (int p = 0; p < Document.PictureCount(); ++p)
            for (const char* name : {hvlayer::SupplyPipes, hvlayer::ReturnPipes})
                if (const TLayer16* layer = Document.Picture(p)->TypedLayer(name))
                    pipes += static_cast<size_t>(layer->Count());
        TPlacementCheck check(pipes);
        check.Supply(MainSupply);
        check.Return(MainReturn);
    }
    for (auto* zones : {&OrdinaryZones, &Variant34Zones})
        for (auto& zone : *zones) zone->ReattachSubNetwork();
    return !Errors16().HasErrors;
}

bool TCalcObject::CheckFittingPlacement(TDzialka* supplyRoot, TDzialka* returnRoot)
{
    TPlacementCheck check;
    check.Supply(supplyRoot);
    check.Return(returnRoot);
    return !Errors16().HasErrors;
}
