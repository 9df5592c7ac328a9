// The water-flow analysis: how the water would really share itself out over the designed
// installation when the source gives more pressure than the network needs. Each section's loss is
// fitted to a law S·G^n around its design flow, then every receiver's flow is corrected pass after
// pass until the pressure its circuit loses matches what the source leaves for the network. The
// design flows are put back afterwards; each circuit keeps the per-cent change of its flow.
#include <cmath>
#include <functional>
#include <unordered_map>
#include <vector>

#include "calc/CalcRun.h"
#include "calc/CalcWalks.h"
#include "calc/HeatCarrier.h"
#include "calc/Obieg.h"
#include "calc/PressureWalks.h"
#include "foundation/EmptyValues.h"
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
    }

    // The passes; they end early on an abort, at a pass limit or on a change that is no number,
    // with the flows reached so far.
    void Run();
    void KeepDesign();
    void RestoreDesign();

    TCalcObject& Calc;
    TDOgol& General;
    const double Excess;
    const double Rise;
    std::unordered_map<TDzialka*, TFlowLaw> Laws;
    std::unordered_map<TDzialka*, TFlowDesign> Design;
    std::vector<TOdbiornik*> Receivers;
    // The pass of the averaging cycle (1, 2, 3) and the largest relative flow change of a pass.
    int Cycle = 1;
    double D = 0;
    bool Stop = false;

private:
    void SetFlow(TDzialka& s, double g);
    void Characteristics();
    void FlowSums();
    double SourceHead(const TDzialka& s) const
    {
        return Rise == 0 ? 0 : Rise * 9.81 / 2 * HeatCarrierDensity(FlowTemperature(s));
    }
    double GravityShare(TOdbiornik& receiver);
    // One pass: the cumulative losses of both trees, then every receiver's balance.
    void Pass(bool full);
    void Balance(TOdbiornik& receiver, double p);
    void NextCycle() { Cycle = Cycle % 3 + 1; }
    // Passes of the quick kind until the largest change falls below limit; false when the
    // analysis has to end (abort, pass limit or a change that is no number).
    bool QuickPasses(double limit);
    bool Ended();
};

void TFlowAnalysis::SetFlow(TDzialka& s, double g)
{
    s.Flow = g;
    s.VolumeFlow = g * 3600 / HeatCarrierDensity(FlowTemperature(s));
}

void TFlowAnalysis::KeepDesign()
{
    const auto keep = [this](TDzialka& s) { Design[&s] = {s.Flow, s.VolumeFlow}; };
    ForEachSectionOfTree(Calc.MainSupply, false, keep);
    ForEachSectionOfTree(Calc.MainReturn, false, keep);
}

void TFlowAnalysis::RestoreDesign()
{
    for (auto& [section, design] : Design) {
        section->Flow = design.G;
        section->VolumeFlow = design.V;
    }
}

void TFlowAnalysis::Characteristics()
{
    const auto fit = [this](TDzialka& s) {
        TFlowLaw& law = Laws[&s];
        const double g0 = FlowValue(s.Flow);
        const double g1 = FlowLowShare * g0;
        const double g2 = FlowHighShare * g0;
        SetFlow(s, g1);
        const double p1 = s.PressureLoss();
        SetFlow(s, g2);
        const double p2 = s.PressureLoss();
        SetFlow(s, g0);
        // A section that loses nothing (or carries no water) has no law to fit: it stays
        // without loss instead of spreading 0/0 through every balance.
        if (p1 > 0 && p2 > 0 && g1 > 0) {
            law.N = std::log(p2 / p1) / std::log(g2 / g1);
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
        law.H = own + (s.Parent ? Laws[s.Parent].H : SourceHead(s));
    };
    ForEachSectionOfTree(Calc.MainReturn, false, [&](TDzialka& s) {
        if (PressureIsPipe(s)) fit(s);
    });
    ForEachSectionOfTree(Calc.MainSupply, false, fit);
    for (TOdbiornik* receiver : Receivers) Laws[receiver].Pg = GravityShare(*receiver);
}

double TFlowAnalysis::GravityShare(TOdbiornik& receiver)
{
    TDzialka* back = PressureReturnOf(receiver);
    const double h = (back ? Laws[back].H : 0) + Laws[&receiver].H;
    return h * -(General.Params.GravityShare / 100.0);
}

void TFlowAnalysis::FlowSums()
{
    const std::function<void(TDzialka&)> sum = [&](TDzialka& s) {
        if (!PressureIsPipe(s)) return;
        double g = 0;
        for (TDzialka* child : s.Children) {
            sum(*child);
            g += FlowValue(child->Flow);
        }
        SetFlow(s, g);
    };
    if (Calc.MainSupply) sum(*Calc.MainSupply);
    if (Calc.MainReturn) sum(*Calc.MainReturn);
}

void TFlowAnalysis::Pass(bool full)
{
    D = 0;
    const auto step = [&](TDzialka& s) {
        TFlowLaw& law = Laws[&s];
        const double parentL = s.Parent ? Laws[s.Parent].L : 0;
        if (full) {
            SetFlow(s, FlowValue(s.Flow));
            law.L = s.PressureLoss() + parentL;
            law.H = s.GravityPressure() + (s.Parent ? Laws[s.Parent].H : SourceHead(s));
        } else {
            law.L = law.S * std::pow(FlowValue(s.Flow), law.N) + parentL;
        }
    };
    ForEachSectionOfTree(Calc.MainReturn, false, [&](TDzialka& s) {
        if (PressureIsPipe(s)) step(s);
    });
    ForEachSectionOfTree(Calc.MainSupply, false, step);
    for (TOdbiornik* receiver : Receivers) {
        TFlowLaw& law = Laws[receiver];
        if (full) law.Pg = GravityShare(*receiver);
        TDzialka* back = PressureReturnOf(*receiver);
        Balance(*receiver, (back ? Laws[back].L : 0) + law.L - law.Pg);
    }
}

void TFlowAnalysis::Balance(TOdbiornik& receiver, double p)
{
    TFlowLaw& law = Laws[&receiver];
    double g = FlowValue(receiver.Flow);
    if (Cycle == 1) law.M = g;
    if (!(p > 0)) {
        g *= FlowUnresistedRise;
        law.M += g;
        SetFlow(receiver, g);
        return;
    }
    const double r = std::sqrt(Excess / p);
    const double deviation = r - 1;
    g = (law.M + g * r / 2) / (Cycle + 0.5);
    law.M += g;
    SetFlow(receiver, g);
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
    Calc.SourceTemperatureStep();
    Characteristics();
    if (!QuickPasses(0.05)) return;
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
    for (int32_t i = 0; MainTreeCircuits && i < MainTreeCircuits->GetCount(); ++i) {
        TObieg* circuit = MainTreeCircuits->Circuit(i);
        if (!circuit || !circuit->Receiver) continue;
        circuits.push_back(circuit);
        designFlows.push_back(FlowValue(circuit->Receiver->Flow));
        analysis.Receivers.push_back(circuit->Receiver);
    }
    analysis.KeepDesign();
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
