// Pressure losses of the whole network: the losses summed from the heat source, the pressure the
// source has to give, the surplus each section has beyond its need, and the diameter correction
// that spends surplus on smaller pipes run by run.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <span>
#include <vector>

#include "calc/CalcRun.h"
#include "calc/CalcWalks.h"
#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "calc/Obieg.h"
#include "calc/PressureWalks.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "catalog16/Dzt0.h"
#include "foundation/EmptyValues.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/Odbior.h"
#include "model/StrefaZmiesz.h"
#include "model/Zmiesz.h"
#include "foundation/CachedCast.h"

namespace {

constexpr int PlMsgCorrection = 57009;
constexpr int PlMsgSourcePressure = 57018;
constexpr double PlLowest = -1.7e38;
constexpr double PlEmpty = EmptyReal;

// The mixing system variants whose zones keep no surplus.
bool PlZoneWithoutSurplus(const TStrefaZmiesz& zone)
{
    const TZmieszObject* system = zone.MixingSystem;
    if (!system) return false;
    const int v = system->ObjectSubtype;
    return v == 5 || v == 7 || v == 8 || (v >= 12 && v <= 16);
}

// ρ·g·h; no density is asked for without a height (the temperature may still be unknown).
double PlHead(double height, double temperature)
{
    return height == 0 ? 0 : height * 9.81 * HeatCarrierDensity(temperature);
}

double PlRecursiveMaxChild(const TDzialka& s)
{
    double m = -1e37;
    for (const TDzialka* c : s.Children) m = std::max(m, c->CumulativeLoss);
    return m;
}

// The surplus of each section of the tree: a receiver's is the pressure available at the source
// less its circuit's loss, a pipe's the least of its children's, which keep the rest (all 0 when
// off).
void PlDistributeSurplus(const TSectionOrder& tree, double available, double authorityPressure, bool off)
{
    using TEntry = TSectionOrder::TEntry;
    tree.Walk(
        [&](const TEntry& e) {
            if (TOdbiornik* receiver = e.Receiver()) {
                receiver->Surplus = available - receiver->CumulativeLoss;
                if (e.IsZone) {
                    auto* zone = static_cast<TStrefaZmiesz*>(receiver);
                    zone->SetPressure(zone->Surplus);
                    if (PlZoneWithoutSurplus(*zone)) zone->Surplus = 0;
                }
                receiver->ComputeValveAuthority(authorityPressure);
                return false;
            }
            if (!e.Pipe) return false;
            e.Section->Surplus = 1e38;
            return true;
        },
        [&](const TEntry& e) {
            // A receiver's step sets its own values only, so the children's surpluses are final here.
            TDzialka& s = *e.Section;
            for (const TDzialka* child : s.Children) s.Surplus = off ? 0 : std::min(s.Surplus, child->Surplus);
            if (off) return;
            for (TDzialka* child : s.Children) child->Surplus -= s.Surplus;
        });
}

// What the summations of this thread keep: one summation at a time (none runs inside another),
// the storage kept between them.
[[gnu::tls_model("initial-exec")]] thread_local TSummationKept PlKept;
// The next summation of the thread takes the pipes' losses the last one kept.
[[gnu::tls_model("initial-exec")]] thread_local bool PlCarryNext = false;
// The next summation of the thread leaves the circuits' gravity step to a later one.
[[gnu::tls_model("initial-exec")]] thread_local bool PlCircuitsLater = false;
// The stage has changed nothing but surpluses since the last summation (TCarriedPipeLosses::
// SurplusesOnly); a section was forgotten since; the records (by their number) the last summation
// walked when it left only the circuits' step out, without controllers, keeping every pipe's loss
// (0 when it did not).
[[gnu::tls_model("initial-exec")]] thread_local bool PlSurplusesOnlyNext = false;
[[gnu::tls_model("initial-exec")]] thread_local bool PlForgotten = false;
[[gnu::tls_model("initial-exec")]] thread_local uint64_t PlLeftCircuitsOf = 0;

// Numbers that no two summations, nor two recordings of the trees, anywhere share.
std::atomic<uint64_t> PlNumbers{0};

// The trees the last summation of the thread walked, and the roots they were recorded from.
struct PlRecordedTrees {
    TSectionOrder Supply, Return;
    const TDzialka* SupplyRoot = nullptr;
    const TDzialka* ReturnRoot = nullptr;
    // The supply record is regular, of supply pipes, and each of its receivers returns through a
    // return pipe (or none): no section of the supply record is a receiver's return section.
    bool SupplyAlone = false;
    // The return record's pipes are regular and return pipes (its receivers hang below their
    // supply sections).
    bool ReturnAlone = false;
    // The records serve the summations to come (a stage of unchanged trees is under way and
    // recorded them within it).
    bool Kept = false;
    // A summation has worked out SupplyAlone and ReturnAlone for the records.
    bool Checked = false;
    // Counts the recordings of the thread.
    uint64_t Number = 0;
    int Stages = 0;
};
[[gnu::tls_model("initial-exec")]] thread_local PlRecordedTrees PlTrees;

// Records both trees for the summations, unless the stage under way has records of them already.
void PlRecordTrees(TCalcObject& calc, TSummationKept& kept)
{
    PlRecordedTrees& trees = PlTrees;
    if (trees.Kept && trees.SupplyRoot == calc.MainSupply && trees.ReturnRoot == calc.MainReturn) return;
    // The objects' count bounds the sections of either tree.
    const auto sections = static_cast<size_t>(std::max(calc.LastObjectNumber, 0));
    trees.Supply.Record(calc.MainSupply, sections);
    trees.Return.Record(calc.MainReturn, sections);
    kept.NewTrees();
    trees.SupplyRoot = calc.MainSupply;
    trees.ReturnRoot = calc.MainReturn;
    trees.Kept = trees.Stages > 0;
    trees.Checked = false;
    ++trees.Number;
}

// The rows a run may try: from the largest row below its ends (at least the series' lowest) up to
// below the run's own. k0 receives the first of them.
uint32_t PlRowsToTry(const TDzialka& start, const TDzialka* last, const TDzialka* partnerLast, int& k0)
{
    k0 = DaneKat->SlotLowestRow(start.SeriesIndex);
    for (const TDzialka* end : {last, partnerLast})
        if (end && PressureIsPipe(*end))
            for (const TDzialka* c : end->Children)
                if (c->DiameterIndex < PipeNoRow) k0 = std::max<int>(k0, c->DiameterIndex);
    const int top = std::min<int>(start.DiameterIndex, 32);
    if (k0 >= top) return 0;
    // Bits k0 .. top - 1.
    const uint32_t belowTop = top == 32 ? ~0u : (1u << top) - 1;
    return belowTop & ~((1u << k0) - 1);
}

// Tries the rows of allowed on the run (own: its sections; partner: its partner run's pipes) and
// takes each one whose extra loss the surplus still covers.
void PlTryRows(TCalcObject& calc, const TDzialka& start, std::span<TDzialka* const> own,
               std::span<TDzialka* const> partner, int k0, uint32_t allowed, double surplus)
{
    const int top = start.DiameterIndex;
    uint32_t flags = 0;
    for (const auto list : {own, partner})
        for (const TDzialka* s : list) flags |= s->StateFlags;
    if (flags & (PressureControllerMark | sfFixedDiameter)) return;
    for (const auto list : {own, partner})
        for (TDzialka* s : list) {
            if (!allowed) return;
            allowed &= s->AllowedDiameters();
        }
    if (!allowed) return;

    double oldLoss = 0;
    for (const auto list : {own, partner})
        for (TDzialka* s : list) oldLoss += s->PressureLoss();

    const auto rowAllowedFor = [](const TDzialka& s, int k) {
        return k >= DaneKat->SlotLowestRow(s.SeriesIndex) && k <= DaneKat->SlotHighestRow(s.SeriesIndex);
    };
    const auto clamp = [](const TDzialka& s, int k) {
        TDKRur* series = DaneKat->SlotSeries(s.SeriesIndex);
        return series ? series->ClampSizeIndex(k) : static_cast<uint8_t>(k);
    };
    for (int k = k0; k < top && k < 32; ++k) {
        if (!(allowed & (1u << k))) continue;
        double newLoss = 0;
        for (const auto list : {own, partner})
            for (TDzialka* s : list) {
                const uint8_t saved = s->DiameterIndex;
                bool tooFast = false;
                if (rowAllowedFor(*s, k)) {
                    s->DiameterIndex = clamp(*s, k);
                    const double flow = s->VolumeFlow == PlEmpty ? 0 : s->VolumeFlow / 3600;
                    tooFast = DaneKat->PipeVelocity(s->SeriesIndex, s->DiameterIndex, flow) >
                              DaneKat->PipeRowValueScaled(s->SeriesIndex, s->DiameterIndex);
                }
                if (tooFast) newLoss = 1e20;
                newLoss += s->PressureLoss();
                s->DiameterIndex = saved;
            }
        const double d = newLoss - oldLoss;
        // A loss that is no number (a damaged row) never passes this test.
        if (!(d > 0 && d <= surplus)) continue;
        calc.DiametersChanged = true;
        surplus -= d;
        for (TDzialka* s : own) {
            if (PressureIsPipe(*s) && rowAllowedFor(*s, k))
                s->DiameterIndex = clamp(*s, k);
            else
                s->SelectDiameter();
        }
        for (TDzialka* s : partner)
            if (rowAllowedFor(*s, k)) s->DiameterIndex = clamp(*s, k);
    }
}

// The runs of a supply tree in the two orders the correction walks them, each with its ends and
// its lists found once. Only rows change while the correction runs; the tree's links, its
// sections' kinds and the runs' partners stay, and with them everything kept here.
class PlSupplyRuns {
public:
    struct TRun {
        TDzialka* Start;
        TDzialka* Last;
        TDzialka* PartnerLast;
        // The run's sections, then its partner run's pipes, in Sections.
        size_t OwnBegin, PartnerBegin, PartnerEnd;
    };
    // Every section below the root, parents first; Run is the run it starts (-1 for none).
    struct TVisit {
        TDzialka* Section;
        int Run;
    };

    explicit PlSupplyRuns(TDzialka* root)
    {
        if (root) Collect(*root);
    }

    std::vector<TRun> Runs;
    std::vector<TVisit> ParentsFirst;
    // Runs' indexes, the runs below a section before it (children first).
    std::vector<int> ChildrenFirst;

    // The correction's reduction of one run at the surplus, as ReduceRunSizes does it. Rows it
    // tried or took change the losses of the run's and its partner run's sections and of the
    // sections below their ends: the next summation asks those again.
    void Reduce(TCalcObject& calc, const TRun& run, double surplus, TCarriedPipeLosses& carried) const
    {
        if (!(surplus > 0) || !DaneKat) return;
        int k0 = 0;
        const uint32_t allowed = PlRowsToTry(*run.Start, run.Last, run.PartnerLast, k0);
        if (!allowed) return;
        const std::span<TDzialka* const> all(Sections);
        PlTryRows(calc, *run.Start, all.subspan(run.OwnBegin, run.PartnerBegin - run.OwnBegin),
                  all.subspan(run.PartnerBegin, run.PartnerEnd - run.PartnerBegin), k0, allowed, surplus);
        for (const TDzialka* s : all.subspan(run.OwnBegin, run.PartnerEnd - run.OwnBegin)) carried.Forget(*s);
        for (const TDzialka* end : {run.Last, run.PartnerLast})
            if (end)
                for (const TDzialka* child : end->Children) carried.Forget(*child);
    }

private:
    // As ForEachSectionOfTree walks: down through pipes only.
    void Collect(TDzialka& s)
    {
        int run = -1;
        if (PressureStartsRun(s)) {
            run = static_cast<int>(Runs.size());
            TRun r{&s, TDzialka::LastSectionOfRun(&s), s.Partner ? TDzialka::LastSectionOfRun(s.Partner) : nullptr,
                   Sections.size(), 0, 0};
            ForEachSectionOfRun(&s, [&](TDzialka& x) { Sections.push_back(&x); });
            r.PartnerBegin = Sections.size();
            if (s.Partner) ForEachPipeOfRun(s.Partner, [&](TDzialka& x) { Sections.push_back(&x); });
            r.PartnerEnd = Sections.size();
            Runs.push_back(r);
        }
        ParentsFirst.push_back({&s, run});
        if (calcwalks::IsPipe(s))
            for (TDzialka* child : s.Children) Collect(*child);
        if (run >= 0) ChildrenFirst.push_back(run);
    }

    std::vector<TDzialka*> Sections;
};

} // namespace

double PressureSourceLoss(const TDOgol& general)
{
    return general.SourcePressureLoss == PlEmpty ? 0 : general.SourcePressureLoss;
}

double PressureSourceRise(TGraphObject16* source)
{
    auto* section = CachedCast<TDzialka>(source);
    return section ? section->HeightDifference() : 0;
}

TDzialka* PressureReturnOf(TDzialka& receiver)
{
    if (!receiver.Children.empty()) return receiver.Children.front();
    // A receiver hangs below both its sections; its return section is the pipe at its return node.
    auto* object = CachedCast<TZCGrzObject>(&receiver);
    return object ? object->GetReturnSection() : nullptr;
}

void PressureUpdateGravityDifference(TCalcObject& calc)
{
    calc.GravityDifference =
        calc.MainTreeCircuits ? calc.MainTreeCircuits->GravityPressureDifference(*calc.Document.General) : 0;
}

double PressureExtraResistance(const TOdbiornik& receiver)
{
    const double x = receiver.CalcValues[1];
    return x == PlEmpty ? 0 : x;
}

void TSectionOrder::Record(TDzialka* root, size_t sections)
{
    List.clear();
    List.reserve(sections);
    FRegular = FPipesRegular = !root || !root->Parent;
    FPlain = true;
    RootKind = root ? root->ObjectKind : 0;
    if (root) Add(*root, Root);
}

void TSectionOrder::Add(TDzialka& s, uint32_t up)
{
    const auto i = static_cast<uint32_t>(List.size());
    const bool pipe = calcwalks::IsPipe(s);
    if (up != Root && (s.Parent != List[up].Section || (pipe && s.ObjectKind != RootKind))) {
        FRegular = false;
        if (pipe) FPipesRegular = false;
    }
    // A receiver derives from the section without virtual bases: a bit is enough to cast back.
    auto* receiver = CachedCast<TOdbiornik>(&s);
    if (!pipe && !(receiver && (s.ObjectKind == okRadiator || s.ObjectKind == okOtherReceiver))) FPlain = false;
    List.push_back({&s, 0, up, pipe, receiver != nullptr, receiver && CachedCast<TStrefaZmiesz>(receiver)});
    if (pipe)
        for (TDzialka* child : s.Children) Add(*child, i);
    List[i].End = static_cast<uint32_t>(List.size());
}

void TKeptPipeLosses::Grow()
{
    std::vector<TEntry> old(std::max<size_t>(256, 2 * Entries.size()));
    old.swap(Entries);
    Mask = Entries.size() - 1;
    Shift = 64 - static_cast<unsigned>(std::countr_zero(Entries.size()));
    for (const TEntry& e : old)
        if (e.Section) Entries[Slot(e.Section)] = e;
}

void TKeptPipeLosses::Reserve(size_t n)
{
    if (Count || 2 * (n + 1) <= Entries.size()) return;
    Entries.assign(std::bit_ceil(std::max<size_t>(256, 2 * (n + 1))), TEntry{});
    Mask = Entries.size() - 1;
    Shift = 64 - static_cast<unsigned>(std::countr_zero(Entries.size()));
}

void TKeptPipeLosses::Clear()
{
    if (Count) std::fill(Entries.begin(), Entries.end(), TEntry{});
    Count = 0;
}

bool TSummationKept::Clear(bool losses, bool carry)
{
    Summation = ++PlNumbers;
    const bool carried = carry && losses && KeepsLosses;
    if (!carried) Losses.Clear();
    KeepsLosses = losses;
    return carried;
}

void TSummationKept::NewTrees() { Trees = ++PlNumbers; }

TDzialka* TSummationKept::ReturnOf(TOdbiornik& receiver)
{
    if (receiver.KeptReturnIn != Trees) {
        receiver.KeptReturnSection = PressureReturnOf(receiver);
        receiver.KeptReturnIn = Trees;
    }
    return receiver.KeptReturnSection;
}

double TSummationKept::ReceiverLoss(TOdbiornik& receiver)
{
    if (!KeepsLosses || (receiver.ObjectKind != okRadiator && receiver.ObjectKind != okOtherReceiver))
        return receiver.PressureLoss();
    if (receiver.KeptLossIn != Summation) {
        receiver.KeptLoss = receiver.PressureLoss();
        receiver.KeptLossIn = Summation;
    }
    return receiver.KeptLoss;
}

void TCalcObject::SumPressureLosses()
{
    TDOgol& general = *Document.General;
    const double share = general.Params.GravityShare;
    const double rise = PressureSourceRise(HeatSource);
    const bool controllers = (CalcSectionMarks & PressureControllerMark) != 0;
    // The circuits' pipes are asked first; the walks below take their answers. A controller's
    // loop changes its valves as the supply walk goes, so with controllers every pipe is asked
    // where the walk meets it.
    TSummationKept& kept = PlKept;
    const bool surplusesOnly = PlSurplusesOnlyNext, forgotten = PlForgotten;
    const uint64_t leftCircuitsOf = PlLeftCircuitsOf;
    PlSurplusesOnlyNext = PlForgotten = false;
    PlLeftCircuitsOf = 0;
    const bool carry = PlCarryNext;
    PlCarryNext = false;
    // Left out, the step leaves the pipes to the walks below, which ask and keep them alike.
    const bool circuitsLater = PlCircuitsLater;
    PlCircuitsLater = false;
    // Nothing the summation calls links, unlinks or reorders sections, so both trees are recorded
    // once for all of its walks (or once for a whole stage that changes neither).
    PlRecordedTrees& trees = PlTrees;
    PlRecordTrees(*this, kept);
    // The last summation walked these records with the same losses, gravity, receivers and valves
    // and wrote what the walks below would write: only the circuits' step was left for this one,
    // which takes the losses it asked of the pipes and receivers. (The step sets the receivers'
    // gravity surplus, which no walk below reads.)
    if (surplusesOnly && carry && !forgotten && leftCircuitsOf == trees.Number && !circuitsLater && !controllers &&
        !general.Params.RequiredAuthority && trees.Supply.Plain() && trees.Return.Plain()) {
        if (MainTreeCircuits) MainTreeCircuits->GravitySurplus(GravityDifference, &kept);
        return;
    }
    // Carried over from the last summation, the pipes keep the gravity it summed for them too.
    const bool carried = kept.Clear(!controllers, carry);
    if (!carried) kept.Reserve(trees.Supply.Entries().size() + trees.Return.Entries().size());
    if (MainTreeCircuits && !circuitsLater) MainTreeCircuits->GravitySurplus(GravityDifference, &kept);
    if (!trees.Checked) {
        trees.Checked = true;
        // The gravity step, where it ran, has searched most receivers' return sections already.
        trees.SupplyAlone = MainSupply && MainSupply->ObjectKind == okSupplyPipe && trees.Supply.Regular();
        trees.ReturnAlone = MainReturn && MainReturn->ObjectKind == okReturnPipe && trees.Return.PipesRegular();
        for (const TSectionOrder::TEntry& e : trees.Supply.Entries()) {
            if (!trees.SupplyAlone) break;
            if (TOdbiornik* receiver = e.Receiver()) {
                const TDzialka* back = kept.ReturnOf(*receiver);
                if (back && back->ObjectKind != okReturnPipe) trees.SupplyAlone = false;
            }
        }
    }
    const auto pipeLoss = [&kept](TDzialka& s) {
        if (const double* loss = kept.FindLoss(&s)) return *loss;
        const double loss = s.PressureLoss();
        if (kept.KeepsAll) kept.KeepLoss(&s, loss);
        return loss;
    };
    using TEntry = TSectionOrder::TEntry;

    // Return tree: the receivers end the descent.
    for (const TEntry& e : trees.Return.Entries()) {
        if (!e.Pipe) continue;
        TDzialka& s = *e.Section;
        if (!carried) {
            s.GravitySum = s.GravityPressure();
            if (s.IsEquipmentConnection())
                s.GravitySum += PlHead(s.CarriedHeightOffset, s.OutletTemperature());
            else if (s.Parent)
                s.GravitySum += s.Parent->GravitySum;
            else
                s.GravitySum += PlHead(rise / 2, s.OutletTemperature());
        }
        s.OwnLoss = pipeLoss(s);
        s.CumulativeLoss = s.OwnLoss + (s.Parent ? s.Parent->CumulativeLoss : 0);
    }

    // Supply tree: each section's own loss and gravity on the way down, a pipe's children's
    // greatest circuit loss (and its controller's loop) on the way back.
    const auto enter = [&](const TEntry& e) __attribute__((always_inline)) {
        TDzialka& s = *e.Section;
        s.StateFlags &= ~PressureDoneMark;
        s.CumulativeLoss = s.OwnLoss =
            e.Pipe ? pipeLoss(s) : (e.IsReceiver ? kept.ReceiverLoss(*e.Receiver()) : s.PressureLoss());
        // A radiator's or other receiver's gravity follows its height and temperatures as a pipe's
        // does: carried with the pipes above it.
        const bool gravityCarried =
            carried && (e.Pipe || (e.IsReceiver && (s.ObjectKind == okRadiator || s.ObjectKind == okOtherReceiver)));
        if (!gravityCarried) {
            s.GravitySum = s.GravityPressure();
            if (!s.IsEquipmentConnection()) {
                if (s.Parent)
                    s.GravitySum += s.Parent->GravitySum;
                else
                    s.GravitySum += PlHead(rise / 2, s.InletTemperature());
            }
        }
        if (TOdbiornik* receiver = e.Receiver()) {
            TDzialka* back = kept.ReturnOf(*receiver);
            double credit = 0;
            if (e.IsZone)
                receiver->CalcValues[0] = receiver->CalcValues[1] = 0;
            else
                credit = -((back ? back->GravitySum : 0) + receiver->GravitySum) * share / 100;
            receiver->CalcValues[2] = credit;
            if (TDKDzt0* valve = receiver->RegulatingValve()) valve->SetExtraValue(0);
            receiver->CumulativeLoss += PressureExtraResistance(*receiver) - credit;
            receiver->OwnLoss = receiver->CumulativeLoss;
            if (back) receiver->CumulativeLoss += back->CumulativeLoss;
            return false;
        }
        return e.Pipe;
    };
    // Below, each section's loss from the source (its own and its parent's) replaces what the
    // way back summed: only the controllers' loops and the authorities read that.
    const auto fromSource = [](TDzialka& s) { s.CumulativeLoss = s.OwnLoss + (s.Parent ? s.Parent->CumulativeLoss : 0); };
    const bool oneWayDown = !controllers && !general.Params.RequiredAuthority && trees.SupplyAlone;
    if (!oneWayDown) {
        trees.Supply.Walk(enter, [&](const TEntry& e) {
            TDzialka& s = *e.Section;
            if (!s.Children.empty()) s.CumulativeLoss += PlRecursiveMaxChild(s);
            if (controllers && s.Partner && PressureStartsRun(s)) s.CumulativeLoss += ControllerLoop(&s);
        });
        if (general.Params.RequiredAuthority) ValveAuthorityPass(trees.Supply);
        for (const TEntry& e : trees.Supply.Entries()) fromSource(*e.Section);
    } else {
        // Without them the way down does both: a section's parent is the entry met before it and
        // has its loss from the source already, and no step reads another supply section's loss
        // (a receiver reads its return section's, which lies in the return tree).
        for (const TEntry& e : trees.Supply.Entries()) {
            enter(e);
            fromSource(*e.Section);
        }
    }

    // The return pipes' losses from the source stand as the first walk left them when the way
    // down touched no return pipe (none lies in the supply record) and each return pipe's parent
    // is the one the walk came from (which the first walk summed before it).
    const bool returnStands = oneWayDown && trees.ReturnAlone;
    double additional = PlLowest;
    for (const TEntry& e : trees.Return.Entries()) {
        TDzialka& s = *e.Section;
        if (e.Pipe) {
            if (!returnStands) s.CumulativeLoss = s.OwnLoss + (s.Parent ? s.Parent->CumulativeLoss : 0);
            continue;
        }
        // A receiver met from its return section: the whole circuit through it.
        const double supplySide = s.Parent ? s.Parent->CumulativeLoss : 0;
        TDzialka* back = e.IsReceiver ? kept.ReturnOf(*e.Receiver()) : PressureReturnOf(s);
        s.CumulativeLoss = supplySide + s.OwnLoss + (back ? back->CumulativeLoss : 0);
        additional = std::max(additional, s.CumulativeLoss);
    }
    SetAdditionalSourcePressure(additional);
    if (circuitsLater && kept.KeepsAll && !controllers && !general.Params.RequiredAuthority)
        PlLeftCircuitsOf = trees.Number;
}

void TCalcObject::SetAdditionalSourcePressure(double value)
{
    SourcePressureAdd = value;
    // The general data keep it for the source pressure (a 6-byte real cannot hold the start value).
    Document.General->SetSummary(6, std::max(value, -1e37));
}

namespace {

void PlShareSurplus(TCalcObject& calc, const TSectionOrder& tree)
{
    // The source's pressures are the general data's, which the walk does not change.
    const TDOgol& general = *calc.Document.General;
    const double sourcePressure = general.GetSourcePressure();
    const double available = sourcePressure - PressureSourceLoss(general);
    PlDistributeSurplus(tree, available, general.Params.SourceInAuthorities ? sourcePressure : available,
                        calc.SurplusOff);
}

}  // namespace

TUnchangedTrees::TUnchangedTrees()
{
    ++PlTrees.Stages;
    PlTrees.Kept = false;
}

TUnchangedTrees::~TUnchangedTrees()
{
    --PlTrees.Stages;
    PlTrees.Kept = false;
}

TCarriedPipeLosses::TCarriedPipeLosses() : Outer(!PlKept.KeepsAll)
{
    PlKept.KeepsAll = true;
    PlCarryNext = PlSurplusesOnlyNext = false;
}

TCarriedPipeLosses::~TCarriedPipeLosses()
{
    if (Outer) PlKept.KeepsAll = false;
    PlCarryNext = PlSurplusesOnlyNext = false;
}

void TCarriedPipeLosses::Forget(const TDzialka& section)
{
    PlKept.ForgetLoss(&section);
    PlForgotten = true;
}

void TCarriedPipeLosses::Unchanged() { PlCarryNext = true; }

void TCarriedPipeLosses::SurplusesOnly()
{
    PlCarryNext = true;
    PlSurplusesOnlyNext = true;
}

void TCalcObject::DistributeSurplus(TDzialka* root)
{
    if (!root) return;
    [[gnu::tls_model("initial-exec")]] thread_local TSectionOrder tree;
    tree.Record(root);
    PlShareSurplus(*this, tree);
}

const TSectionOrder& PressureStageSupply(TCalcObject& calc)
{
    PlRecordTrees(calc, PlKept);
    return PlTrees.Supply;
}

void PressureSumAndDistribute(TCalcObject& calc, TDzialka* root, bool circuitsLater)
{
    PlCircuitsLater = circuitsLater;
    calc.SumPressureLosses();
    // Nothing runs between the summation and the walk here: the trees are as it recorded them.
    if (root && root == calc.MainSupply)
        PlShareSurplus(calc, PlTrees.Supply);
    else if (root && root == calc.MainReturn)
        PlShareSurplus(calc, PlTrees.Return);
    else
        calc.DistributeSurplus(root);
}

void TCalcObject::SetSourceSurplus()
{
    TDOgol& general = *Document.General;
    const double a = general.AvailablePressure;
    const double s = PressureSourceLoss(general);
    const double p = SourcePressureAdd;
    SourcePressureNeeded = p + s;
    double surplus;
    if (p > 0) {
        // Only a given available pressure can exceed the need: without one the source pressure is
        // the need itself, kept rounded in the general data.
        if (a != PlEmpty && general.GetSourcePressure() > p + s) {
            if (!SourcePressureWarned && a > 1.3 * (p + s)) {
                SourcePressureWarned = true;
                Errors16().AddErrorValues(10, 0, 0, 20, PlMsgSourcePressure, a, std::nearbyint(p + s));
            }
            surplus = a - p - s;
        } else {
            surplus = 0;
        }
    } else {
        surplus = a != PlEmpty ? a - s - 2 * p : -p;
    }
    if (MainReturn) MainReturn->Surplus = surplus;
}

void TCalcObject::CorrectDiameters(bool singlePass)
{
    StageText(PlMsgCorrection);
    PressureUpdateGravityDifference(*this);
    // The passes change rows only: the trees, their runs and the runs' partners stay as they are.
    const TUnchangedTrees unchanged;
    const auto sumAndShare = [this](TDzialka* root) {
        PressureSumAndDistribute(*this, root);
        SetSourceSurplus();
    };
    if (singlePass) {
        sumAndShare(MainReturn);
    } else {
        // The runs are found once and every pass walks the same lists.
        const PlSupplyRuns runs(MainSupply);
        // Each summation after the first takes the pipes' losses of the one before, but for the
        // runs the reductions between them tried.
        TCarriedPipeLosses carried;
        const bool carry = !(CalcSectionMarks & PressureControllerMark) && !Document.General->Params.RequiredAuthority;
        // Rows only ever fall, so the passes end.
        do {
            DiametersChanged = false;
            sumAndShare(MainReturn);
            for (const int i : runs.ChildrenFirst) {
                const PlSupplyRuns::TRun& run = runs.Runs[static_cast<size_t>(i)];
                runs.Reduce(*this, run, run.Start->Surplus, carried);
            }
            if (carry) carried.Unchanged();
            sumAndShare(MainSupply);
            for (const PlSupplyRuns::TVisit& v : runs.ParentsFirst) {
                if (v.Section->Parent) v.Section->Surplus += v.Section->Parent->Surplus;
                if (v.Run >= 0)
                    runs.Reduce(*this, runs.Runs[static_cast<size_t>(v.Run)], v.Section->Surplus, carried);
            }
            if (carry) carried.Unchanged();
        } while (DiametersChanged);
    }
    if (SourcePressureAdd < 0) SetAdditionalSourcePressure(0);
}

void TCalcObject::ReduceRunSizes(TDzialka* start, double surplus)
{
    if (!start || !(surplus > 0) || !DaneKat) return;
    int k0 = 0;
    const uint32_t allowed = PlRowsToTry(*start, TDzialka::LastSectionOfRun(start),
                                         start->Partner ? TDzialka::LastSectionOfRun(start->Partner) : nullptr, k0);
    if (!allowed) return;
    // The lists keep their storage from call to call (the correction asks for every run in every
    // pass); each call fills them afresh, and nothing it calls comes back here.
    [[gnu::tls_model("initial-exec")]] thread_local std::vector<TDzialka*> own, partner;
    own.clear();
    partner.clear();
    ForEachSectionOfRun(start, [&](TDzialka& s) { own.push_back(&s); });
    if (start->Partner) ForEachPipeOfRun(start->Partner, [&](TDzialka& s) { partner.push_back(&s); });
    PlTryRows(*this, *start, own, partner, k0, allowed, surplus);
}
