// The water-flow analysis: how the water would really share itself out over the designed
// installation when the source gives more pressure than the network needs. Each section's loss is
// fitted to a law S·G^n around its design flow, then every receiver's flow is corrected pass after
// pass until the pressure its circuit loses matches what the source leaves for the network. The
// design flows are put back afterwards; each circuit keeps the per-cent change of its flow.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "calc/CalcLayerWalk.h"
#include "calc/CalcRun.h"
#include "calc/CalcWalks.h"
#include "calc/Obieg.h"
#include "calc/PressureWalks.h"
#include "foundation/EmptyValues.h"
#include "foundation/HeatCarrier.h"
#include "foundation/ScopeExit.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/Odbior.h"

namespace {

constexpr int FlowMsgStage = 57012;
constexpr double FlowEmpty = EmptyReal;
// The flows are tried at these shares of the design flow to fit the loss law.
constexpr double FlowLowShare = 0.85;
constexpr double FlowHighShare = 1.15;
// A receiver whose circuit loses nothing of the pressure takes this much more water a pass.
constexpr double FlowUnresistedRise = 1.2;
constexpr int FlowCoarsePassLimit = 500;
constexpr int FlowFinePassLimit = 51;

double FlowValue(double v) { return v == FlowEmpty ? 0 : v; }

double FlowTemperature(const TDzialka& s)
{
    const double t = s.InletTemperature();
    return t == FlowEmpty ? CalcMeanTemperature : t;
}

// What the analysis keeps of a section: its loss law, its cumulative loss and gravitational term
// from the source, and of a receiver the gravitational pressure of its circuit and the memory that
// averages its flow over the passes of a cycle.
struct TFlowLaw {
    double S = 0, N = 2, L = 0, H = 0, Pg = 0, M = 0;
    // The carrier's density at the temperature the section's volume flow was last worked out at,
    // with that temperature's bits (the first temperature is always worked out).
    uint64_t DensityAt = 0;
    bool HasDensity = false;
    double Density = 0;
};

// The design state every section goes back to.
struct TFlowDesign {
    double G = 0, V = 0;
};

class TFlowAnalysis {
public:
    TFlowAnalysis(TCalcObject& calc, double excess)
        : Calc(calc), General(*calc.Document.General), Excess(excess),
          Rise(PressureSourceRise(calc.HeatSource))
    {
        calc.ForEachOnLayer(hvlayer::OnePipeInstallations, [this](TGraphObject16&) { OnePipeLoops = true; });
    }

    // Records the trees, the receivers' circuits and every section's design flows once: nothing
    // in the analysis links, unlinks or reorders a section, so every pass walks the same records.
    void Record(const std::vector<TOdbiornik*>& receivers);
    // The passes; they end early on an abort, at a pass limit or on a change that is no number,
    // with the flows reached so far.
    void Run();
    void RestoreDesign();

    TCalcObject& Calc;
    TDOgol& General;
    const double Excess;
    const double Rise;
    // The pass of the averaging cycle (1, 2, 3) and the largest relative flow change of a pass.
    int Cycle = 1;
    double D = 0;
    bool Stop = false;
    bool OnePipeLoops = false;
    // The order the temperature steps meet the trees' sections in, recorded with the analysis'
    // own records.
    TPassOrder Order;

private:
    static constexpr uint32_t NoLaw = UINT32_MAX;
    // A section as a pass meets it: its law and its parent's (NoLaw at the top of a tree).
    struct TStep {
        TDzialka* Section;
        uint32_t Law;
        uint32_t Parent;
    };
    // A pipe whose flow is its children's, with its law.
    struct TSumStep {
        TDzialka* Section;
        uint32_t Law;
    };
    // A receiver with its law and its return section's (NoLaw without one).
    struct TReceiverStep {
        TOdbiornik* Receiver;
        uint32_t Law;
        uint32_t Back;
    };
    struct TDesignStep {
        TDzialka* Section;
        TFlowDesign Design;
    };
    // The law of a section, one per section however often it is met (see Record).
    uint32_t LawOf(TDzialka& s);
    // A law for a section not met before.
    uint32_t NewLaw(TDzialka& s);
    // Every section below s, parents first; the pipes into sums children first.
    void RecordTree(TDzialka& s, TDzialka* walkParent, uint32_t parentLaw, bool pipesOnly,
                    std::vector<TSumStep>& sums);
    // The flow and its volume at the section's temperature; the law keeps the density of the
    // last temperature, which the quick passes and the fits ask again and again.
    void SetFlow(TDzialka& s, TFlowLaw& law, double g);
    void Characteristics();
    // The logarithm of the two fitted flows' ratio: the same few values come again and again
    // (each section's ratio is its shares' ratio up to the last bit), so the last few are kept
    // by their bits.
    double FlowRatioLog(double ratio);
    void FlowSums();
    double SourceHead(const TDzialka& s) const
    {
        return Rise == 0 ? 0 : Rise * 9.81 / 2 * HeatCarrierDensity(FlowTemperature(s));
    }
    double ParentH(const TStep& step) const { return step.Parent == NoLaw ? 0 : Laws[step.Parent].H; }
    double GravityShare(const TReceiverStep& receiver) const;
    // One pass: the cumulative losses of both trees, then every receiver's balance.
    void Pass(bool full);
    void Balance(TOdbiornik& receiver, TFlowLaw& law, double p);
    void NextCycle() { Cycle = Cycle % 3 + 1; }
    // Passes of the quick kind until the largest change falls below limit; false when the
    // analysis has to end (abort, pass limit or a change that is no number).
    bool QuickPasses(double limit);
    bool Ended();

    std::vector<TFlowLaw> Laws;
    // The section of each law.
    std::vector<const TDzialka*> Owners;
    // The return tree's pipes and every section of the supply tree, parents first.
    std::vector<TStep> Steps;
    // The pipes of both trees, children first: the flow sums' order.
    std::vector<TSumStep> Sums;
    std::vector<TReceiverStep> Receivers;
    std::vector<TDesignStep> Design;
    struct TRatioLog {
        uint64_t Ratio = 0;
        double Log = 0;
    };
    static constexpr size_t RatioLogSlots = 4;
    std::array<TRatioLog, RatioLogSlots> RatioLogs{};
    size_t RatioLogsUsed = 0;
    size_t RatioLogNext = 0;
    // A section was met that may be met twice, or below another than its parent: from then on the
    // laws are looked up.
    bool Irregular = false;
};

// A section's working value holds the slot of its law once the analysis gave it one, and the slot
// names its section back: whatever an earlier stage left there names no slot of this analysis. A
// table of the whole network's sections keyed by address missed the cache at nearly every look-up
// in a large run. No stage after the analysis reads the working value.
uint32_t TFlowAnalysis::LawOf(TDzialka& s)
{
    const double kept = s.WorkValue;
    if (kept >= 0 && kept < static_cast<double>(Owners.size())) {
        const auto slot = static_cast<uint32_t>(kept);
        if (slot == kept && Owners[slot] == &s) return slot;
    }
    return NewLaw(s);
}

uint32_t TFlowAnalysis::NewLaw(TDzialka& s)
{
    const auto slot = static_cast<uint32_t>(Laws.size());
    s.WorkValue = slot;
    Owners.push_back(&s);
    Laws.emplace_back();
    return slot;
}

void TFlowAnalysis::RecordTree(TDzialka& s, TDzialka* walkParent, uint32_t parentLaw, bool pipesOnly,
                               std::vector<TSumStep>& sums)
{
    Design.push_back({&s, {s.Flow, s.VolumeFlow}});
    const bool pipe = PressureIsPipe(s);
    const bool walkPipe = calcwalks::IsPipe(s);
    if (!pipesOnly)
        Order.AddSupply(s);
    else if (walkPipe)
        Order.BeginReturnPipe(s);
    uint32_t law = NoLaw;
    if (!pipesOnly || pipe) {
        // A section below the section the walk came from takes that one's law as its parent's, and
        // a section of its own tree's kind is met once. Any other section (and every section after
        // one) looks its laws up by the working value: it may be met again, or its parent after it.
        const int otherKind = pipesOnly ? okSupplyPipe : okReturnPipe;
        if ((s.Parent && s.Parent != walkParent) || s.ObjectKind == otherKind) Irregular = true;
        if (Irregular) {
            law = LawOf(s);
            Steps.push_back({&s, law, s.Parent ? LawOf(*s.Parent) : NoLaw});
        } else {
            law = NewLaw(s);
            Steps.push_back({&s, law, s.Parent ? parentLaw : NoLaw});
        }
    }
    if (walkPipe) {
        for (TDzialka* child : s.Children) {
            RecordTree(*child, &s, law, pipesOnly, sums);
            if (pipesOnly) Order.AddReturnShare(*child);
        }
        if (pipesOnly) Order.EndReturnPipe(s, s.Children.empty() ? nullptr : s.Children.front(), s.Children.size());
    }
    // Every pipe met has its law (see above).
    if (pipe) sums.push_back({&s, law});
}

void TFlowAnalysis::Record(const std::vector<TOdbiornik*>& receivers)
{
    // Room for every record at once: the objects' count bounds the sections of the trees, a receiver
    // met in both of them twice. Records grown step by step were copied, and the new memory
    // faulted in, at every step of a large network.
    const size_t room = static_cast<size_t>(std::max(Calc.LastObjectNumber, 0)) + receivers.size();
    Design.reserve(room);
    Order.Reserve(room);
    Steps.reserve(room);
    Laws.reserve(room);
    Owners.reserve(room);
    Sums.reserve(room);
    // A receiver met in both trees is kept twice with the same values, which puts back the same.
    // The return tree's passes walk its pipes only.
    std::vector<TSumStep> returnSums;
    if (Calc.MainReturn) RecordTree(*Calc.MainReturn, nullptr, NoLaw, true, returnSums);
    if (Calc.MainSupply) RecordTree(*Calc.MainSupply, nullptr, NoLaw, false, Sums);
    Sums.insert(Sums.end(), returnSums.begin(), returnSums.end());
    Order.SupplyRecorded(Calc.MainSupply);
    Order.ReturnRecorded(Calc.MainReturn);
    Receivers.reserve(receivers.size());
    for (TOdbiornik* receiver : receivers) {
        TDzialka* back = PressureReturnOf(*receiver);
        const uint32_t law = LawOf(*receiver);
        Receivers.push_back({receiver, law, back ? LawOf(*back) : NoLaw});
    }
}

void TFlowAnalysis::SetFlow(TDzialka& s, TFlowLaw& law, double g)
{
    s.Flow = g;
    const double t = FlowTemperature(s);
    const auto bits = std::bit_cast<uint64_t>(t);
    if (!law.HasDensity || bits != law.DensityAt) {
        law.DensityAt = bits;
        law.HasDensity = true;
        law.Density = HeatCarrierDensity(t);
    }
    s.VolumeFlow = g * 3600 / law.Density;
}

void TFlowAnalysis::RestoreDesign()
{
    for (const TDesignStep& d : Design) {
        d.Section->Flow = d.Design.G;
        d.Section->VolumeFlow = d.Design.V;
    }
}

void TFlowAnalysis::Characteristics()
{
    for (const TStep& step : Steps) {
        TDzialka& s = *step.Section;
        TFlowLaw& law = Laws[step.Law];
        const double g0 = FlowValue(s.Flow);
        const double g1 = FlowLowShare * g0;
        const double g2 = FlowHighShare * g0;
        SetFlow(s, law, g1);
        const double p1 = s.PressureLoss();
        SetFlow(s, law, g2);
        const double p2 = s.PressureLoss();
        SetFlow(s, law, g0);
        // A section that loses nothing (or carries no water) has no law to fit: it stays
        // without loss instead of spreading 0/0 through every balance.
        if (p1 > 0 && p2 > 0 && g1 > 0) {
            law.N = std::log(p2 / p1) / FlowRatioLog(g2 / g1);
            law.S = p1 / std::pow(g1, law.N);
        } else {
            law.S = 0;
            law.N = 2;
        }
        if (!std::isfinite(law.S) || !std::isfinite(law.N)) {
            law.S = 0;
            law.N = 2;
        }
        const double own = s.GravityPressure();
        law.H = own + (s.Parent ? ParentH(step) : SourceHead(s));
    }
    for (const TReceiverStep& receiver : Receivers) Laws[receiver.Law].Pg = GravityShare(receiver);
}

double TFlowAnalysis::FlowRatioLog(double ratio)
{
    const auto bits = std::bit_cast<uint64_t>(ratio);
    for (size_t i = 0; i < RatioLogsUsed; ++i)
        if (RatioLogs[i].Ratio == bits) return RatioLogs[i].Log;
    const double log = std::log(ratio);
    RatioLogs[RatioLogNext] = {bits, log};
    RatioLogNext = (RatioLogNext + 1) % RatioLogSlots;
    RatioLogsUsed = std::min(RatioLogsUsed + 1, RatioLogSlots);
    return log;
}

double TFlowAnalysis::GravityShare(const TReceiverStep& receiver) const
{
    const double h = (receiver.Back != NoLaw ? Laws[receiver.Back].H : 0) + Laws[receiver.Law].H;
    return h * -(General.Params.GravityShare / 100.0);
}

void TFlowAnalysis::FlowSums()
{
    for (const TSumStep& sum : Sums) {
        double g = 0;
        for (TDzialka* child : sum.Section->Children) g += FlowValue(child->Flow);
        SetFlow(*sum.Section, Laws[sum.Law], g);
    }
}

void TFlowAnalysis::Pass(bool full)
{
    D = 0;
    for (const TStep& step : Steps) {
        TDzialka& s = *step.Section;
        TFlowLaw& law = Laws[step.Law];
        const double parentL = step.Parent == NoLaw ? 0 : Laws[step.Parent].L;
        if (full) {
            SetFlow(s, law, FlowValue(s.Flow));
            law.L = s.PressureLoss() + parentL;
            law.H = s.GravityPressure() + (s.Parent ? ParentH(step) : SourceHead(s));
        } else {
            law.L = law.S * std::pow(FlowValue(s.Flow), law.N) + parentL;
        }
    }
    for (const TReceiverStep& receiver : Receivers) {
        TFlowLaw& law = Laws[receiver.Law];
        if (full) law.Pg = GravityShare(receiver);
        Balance(*receiver.Receiver, law, (receiver.Back != NoLaw ? Laws[receiver.Back].L : 0) + law.L - law.Pg);
    }
}

void TFlowAnalysis::Balance(TOdbiornik& receiver, TFlowLaw& law, double p)
{
    double g = FlowValue(receiver.Flow);
    if (Cycle == 1) law.M = g;
    if (!(p > 0)) {
        g *= FlowUnresistedRise;
        law.M += g;
        SetFlow(receiver, law, g);
        return;
    }
    const double r = std::sqrt(Excess / p);
    const double deviation = r - 1;
    g = (law.M + g * r / 2) / (Cycle + 0.5);
    law.M += g;
    SetFlow(receiver, law, g);
    // A change that is no number ends the analysis (see Ended).
    if (std::isnan(deviation) || std::fabs(deviation) > std::fabs(D)) D = deviation;
}

bool TFlowAnalysis::Ended()
{
    if (std::isnan(D)) Stop = true;
    if (!Stop && Calc.Aborted()) Stop = true;
    return Stop;
}

bool TFlowAnalysis::QuickPasses(double limit)
{
    for (int passes = 1; !(std::fabs(D) < limit); ++passes) {
        if (passes > FlowCoarsePassLimit) {
            Stop = true;
            return false;
        }
        FlowSums();
        NextCycle();
        Pass(false);
        if (Ended()) return false;
    }
    return true;
}

void TFlowAnalysis::Run()
{
    Characteristics();
    FlowSums();
    Cycle = 1;
    Pass(false);
    if (Ended()) return;
    if (std::fabs(D) > 0.35 && !QuickPasses(0.15)) return;
    Calc.SetProgress(90);
    // The laws are fitted anew only for quick passes to use: the full passes below work every
    // loss out at its flow and every head from its temperatures.
    const bool refit = !(std::fabs(D) < 0.05);
    // The full passes sum the flows and work the temperatures out anew before they read them, so
    // the temperatures here serve only the new laws; one-pipe loops start their passes from their
    // last shares, which this step moves.
    if (refit || OnePipeLoops) Calc.SourceTemperatureStep();
    if (refit) {
        Characteristics();
        if (!QuickPasses(0.05)) return;
    }
    Calc.SetProgress(93);
    Cycle = 1;
    for (int passes = 1; passes <= FlowFinePassLimit; ++passes) {
        FlowSums();
        Calc.SourceTemperatureStep();
        Pass(true);
        NextCycle();
        if (Ended() || !(std::fabs(D) >= 0.01)) break;
    }
}

} // namespace

void TCalcObject::FlowAnalysis()
{
    struct TRunningFlag {
        TRunningFlag() { FlowAnalysisRunning = true; }
        ~TRunningFlag() { FlowAnalysisRunning = false; }
    } running;
    SetProgress(88);
    StageText(FlowMsgStage);
    const TDOgol& general = *Document.General;
    const double excess = general.GetSourcePressure() - PressureSourceLoss(general);
    if (!(excess > 0)) return;

    TFlowAnalysis analysis(*this, excess);
    std::vector<TObieg*> circuits;
    std::vector<double> designFlows;
    std::vector<TOdbiornik*> receivers;
    for (int32_t i = 0; MainTreeCircuits && i < MainTreeCircuits->GetCount(); ++i) {
        TObieg* circuit = MainTreeCircuits->Circuit(i);
        if (!circuit || !circuit->Receiver) continue;
        circuits.push_back(circuit);
        designFlows.push_back(FlowValue(circuit->Receiver->Flow));
        receivers.push_back(circuit->Receiver);
    }
    analysis.Record(receivers);
    // Nothing below links, unlinks or moves a section: the temperature steps go down the
    // analysis' record of the trees.
    TPassOrder* keptOrder = KeptPassOrder;
    KeptPassOrder = &analysis.Order;
    const TScopeExit keptBack([this, keptOrder] { KeptPassOrder = keptOrder; });
    {
        // The design flows go back also when a pass raises.
        struct TPutBack {
            TFlowAnalysis& Analysis;
            ~TPutBack() { Analysis.RestoreDesign(); }
        } putBack{analysis};
        analysis.Run();
        for (size_t i = 0; i < circuits.size(); ++i) {
            TOdbiornik& receiver = *circuits[i]->Receiver;
            const double analysed = FlowValue(receiver.Flow);
            // A receiver without design flow has no share to change.
            if (!(designFlows[i] > 0) || !std::isfinite(analysed)) {
                circuits[i]->FlowChange = FlowEmpty;
                continue;
            }
            const double deviation = analysed * 100 / designFlows[i] - 100;
            receiver.ReportFlowDeviation(deviation);
            circuits[i]->FlowChange = deviation;
        }
    }
    SumTreeFlows();
    SourceTemperatureStep();
}
