// One-pipe loops in the calculation: the connection checks of loop pipes and bypasses, the loop
// pipes that turn into supply or return pipes, the bypasses' share checks, and the loop as one
// receiver: its flow, the radiators' shares, the distribution of the flow and the temperatures.
#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "model/Armakce2.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/Pipe1.h"
#include "model/PrzewPasses.h"
#include "foundation/CachedCast.h"

namespace {

// The least flow a bypass carries (kg/s), so that it keeps a defined pressure loss.
constexpr double Pipe1LeastBypassFlow = 1.1944577e-5;
// The least flow share of a radiator.
constexpr double Pipe1LeastShare = 0.05;

bool Pipe1IsBypass(uint8_t kind) { return kind == okBypassV || kind == okBypassH || kind == okBypassZZ; }

bool Pipe1NodeHolds(const v16::TConnector* node, uint8_t kind)
{
    if (!node) return false;
    return std::any_of(node->Attached.begin(), node->Attached.end(),
                       [kind](const TGraphObject16* o) { return o->ObjectKind == kind; });
}

// The radiator behind a receiver link, for its share limits; nil for other receivers.
TGrzejnik* Pipe1Radiator(TOdbiornik* r) { return CachedCast<TGrzejnik>(r); }

double Pipe1GivenBeta(TOdbiornik* r)
{
    const TGrzejnik* radiator = Pipe1Radiator(r);
    return radiator ? radiator->Beta : EmptyReal;
}

// The room's design temperature of a receiver; empty without a room that gives one.
double Pipe1RoomTemperature(const TOdbiornik* r)
{
    if (!r || !r->Room || r->Room->DesignTemperature == -32768) return EmptyReal;
    return r->Room->DesignTemperature;
}

// The flow of a receiver reaches its connection pipes.
void Pipe1FlowToConnectionPipes(TOdbiornik* r, TDzialka* supply, TDzialka* ret)
{
    for (TDzialka* pipe : {supply, ret})
        if (pipe) pipe->Flow = r->Flow;
}

// Saves the calculation settings a loop changes while it computes its flow and puts them back
// when it is done, also on failure.
class TPipe1SettingsGuard {
public:
    TPipe1SettingsGuard()
        : FTemperatureSetting(ReceiverTemperatureSetting), FCounter(CalcIterationCounter),
          FMean(CalcMeanTemperature), FSpecificHeat(CalcSpecificHeat)
    {
    }
    ~TPipe1SettingsGuard()
    {
        ReceiverTemperatureSetting = FTemperatureSetting;
        CalcIterationCounter = FCounter;
        CalcMeanTemperature = FMean;
        CalcSpecificHeat = FSpecificHeat;
    }
    TPipe1SettingsGuard(const TPipe1SettingsGuard&) = delete;
    TPipe1SettingsGuard& operator=(const TPipe1SettingsGuard&) = delete;

private:
    int32_t FTemperatureSetting;
    int32_t FCounter;
    double FMean;
    double FSpecificHeat;
};

} // namespace

// ---------------------------------------------------------------- connection checks

void TPipe1Pipe::CheckConnections()
{
    TErrors& errors = Errors16();
    if (ObjectKind == okOnePipe) {
        TKindSet16 kinds;
        kinds.set(okOnePipe);
        kinds.set(okBypassV);
        kinds.set(okBypassH);
        const bool branches = (StartNode && StartNode->CountAttachedOfKinds(kinds) > 2) ||
                              (EndNode && EndNode->CountAttachedOfKinds(kinds) > 2);
        if (branches) errors.AddErrorObject(70, ElementNumber(), 0, 0, 60177, Designation);
        return;
    }
    if (!Pipe1IsBypass(ObjectKind) || !StartNode || !EndNode) return;
    if (Pipe1NodeHolds(StartNode, okSupplyPipe) && Pipe1NodeHolds(EndNode, okSupplyPipe))
        errors.AddErrorObject(70, ElementNumber(), 0, 0, 60179, Designation);
    else if (Pipe1NodeHolds(StartNode, okReturnPipe) && Pipe1NodeHolds(EndNode, okReturnPipe))
        errors.AddErrorObject(70, ElementNumber(), 0, 0, 60180, Designation);
    for (const v16::TConnector* node : {StartNode, EndNode})
        if (Pipe1NodeHolds(node, okSupplyPipe) && Pipe1NodeHolds(node, okReturnPipe))
            errors.AddErrorObject(70, ElementNumber(), 0, 0, 60178, Designation);
}

// ---------------------------------------------------------------- conversion

namespace {

TPrzewod* Pipe1Convert(TPipe1Pipe* loopPipe, TPrzewod* made, uint8_t kind, const char* layerName)
{
    TGraphObject16* copy = made;
    loopPipe->CopyTo(nullptr, nullptr, copy);
    auto* picture = CachedCast<THvVectPicture>(loopPipe->GetPicture());
    if (TLayer16* layer = picture ? picture->TypedLayer(layerName) : nullptr) layer->AddObject(made);
    made->ObjectNumber = loopPipe->ObjectNumber;
    loopPipe->ObjectNumber += 1;
    made->ObjectKind = kind;
    for (TGraphObject16* a : std::vector<TGraphObject16*>(loopPipe->Attached)) made->AttachObject(a);
    if (picture) {
        picture->ForgetInUndo(loopPipe);
        picture->Modified = true;
    }
    // The loop pipe goes before the new pipe joins, so that no node it held alone stays with the
    // new pipe.
    loopPipe->Unlink();
    if (picture)
        picture->FreeGraphObject(loopPipe);
    else
        delete loopPipe;
    made->ConnectWithOthers();
    return made;
}

} // namespace

TPrzewod* TPipe1Pipe::ConvertToSupplyPipe(TPipe1Pipe* loopPipe)
{
    return Pipe1Convert(loopPipe, new TPrzewodZ(), okSupplyPipe, hvlayer::SupplyPipes);
}

TPrzewod* TPipe1Pipe::ConvertToReturnPipe(TPipe1Pipe* loopPipe)
{
    return Pipe1Convert(loopPipe, new TPrzewodP(), okReturnPipe, hvlayer::ReturnPipes);
}

// ---------------------------------------------------------------- bypasses

void TByPass1PipeV::ResetCalculation()
{
    TPipe1Pipe::ResetCalculation();
    MakeFirstOn(StartNode);
    MakeFirstOn(EndNode);
    ConnectionPipes.fill(nullptr);
    Receiver1 = Receiver2 = nullptr;
    OnePipeValve = nullptr;
    ValveLossShares = {0, 0};
}

void TByPass1PipeV::CheckShares()
{
    TErrors& errors = Errors16();
    TOdbiornik* receivers[2] = {Receiver1, Receiver2};
    const double pressure = NodePressure - RequiredResistance;
    // Without a pressure over the bypass its Kv is not defined, and no share can be judged.
    if (ObjectKind != okBypassZZ && Receiver1 && pressure > 0) {
        const double kvBypass = VolumeFlow / std::sqrt(pressure / 100000);
        double kv[2] = {0, 0};
        double excess[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            TOdbiornik* r = receivers[i];
            if (!r) continue;
            excess[i] = r->CalcValues[0] == EmptyReal ? 0 : r->CalcValues[0];
            kv[i] = NodePressure > excess[i] + 1e-7 ? r->VolumeFlow / std::sqrt((NodePressure - excess[i]) / 100000)
                                                     : 1000000;
        }
        const double vSum = VolumeFlow + Receiver1->VolumeFlow + (Receiver2 ? Receiver2->VolumeFlow : 0);
        const double beta[2] = {Receiver1->ResultValue, Receiver2 ? Receiver2->ResultValue : 0};
        const double sum = beta[0] + beta[1];
        const double kvAll = kvBypass + kv[0] + kv[1];
        const double b = (kv[0] + kv[1]) / kvAll;
        const double v2 = vSum * kv[1] / kvAll;
        const double v1 = vSum - VolumeFlow - v2;
        const double shares[2] = {v1 / vSum, v2 / vSum};
        if (RequiredResistance > 1 && b < 0.95 * sum)
            errors.AddErrorObjectValues(70, ElementNumber(), 0, 0, 60204, Designation, (sum - b) / sum * 100,
                                        RequiredResistance);
        for (int i = 0; i < 2; ++i) {
            TOdbiornik* r = receivers[i];
            if (!r) continue;
            TOdbiornik* other = receivers[1 - i];
            const double bi = shares[i], beta_i = beta[i];
            if (excess[i] > 1 && bi > 1.05 * beta_i) {
                errors.AddErrorObjectValues(40, r->ElementNumber(), 0, 0, other ? 60206 : 60205, r->Designation,
                                            (bi - beta_i) / beta_i * 100, excess[i]);
            } else if (bi < 0.95 * beta_i) {
                uint16_t message = 60207;
                if (other && excess[1 - i] >= 1) message = RequiredResistance > 1 ? 60208 : 60209;
                errors.AddErrorObjectValue(40, r->ElementNumber(), 0, 0, message, r->Designation, (beta_i - bi) / beta_i * 100);
            }
        }
    }
    for (TOdbiornik* r : receivers) {
        TGrzejnik* radiator = Pipe1Radiator(r);
        if (!radiator) continue;
        const double beta = radiator->ResultValue, limit = radiator->BetaLimit;
        if (limit != EmptyReal && beta >= 1.3 * limit)
            errors.AddErrorObjectValues(40, r->ElementNumber(), 0, 0, 60203, Designation, beta, limit);
        else if (limit != EmptyReal && beta >= 1.05 * limit)
            errors.AddErrorObjectValues(40, r->ElementNumber(), 0, 0, 58008, Designation, beta, limit);
        // A direct radiator's β is 1 whatever the data say.
        const double given = r == DirectRadiator ? 1.0 : radiator->Beta;
        if (given != EmptyReal && given != 0 && std::fabs(given - beta) / given > 0.1)
            errors.AddErrorObjectValues(40, r->ElementNumber(), 0, 0, 58009, Designation, beta, given);
    }
}

// ---------------------------------------------------------------- the loop receiver

void TOnePipeOdb::ResetCalculation()
{
    TOdbiornik::ResetCalculation();
    const TDOgol* general = GeneralDataOf(*this);
    if (general && general->SupplyTemperature != TDOgol::EmptyInt16 && general->TemperatureDifference != TDOgol::EmptyInt16)
        ReturnTemperature = general->SupplyTemperature - general->TemperatureDifference;
}

void TOnePipeOdb::FreeCalculation()
{
    // The nodes belong to the loop's pipes.
    StartNode = EndNode = nullptr;
    ElementIds.clear();
}

double TOnePipeOdb::ComputeHeatFlow()
{
    Heat = CalcSpecificHeat * Flow * (InletTemperature() - ReturnTemperature);
    return Heat;
}

void TOnePipeOdb::AfterNumbering()
{
    TOdbiornik::AfterNumbering();
    for (TOdbiornik* r : Receivers) r->AfterNumbering();
}

double TOnePipeOdb::ComputeFlow(double t1, double t2)
{
    if (CalcValues[4] != EmptyReal) return Flow;
    TPipe1SettingsGuard settings;
    ReceiverTemperatureSetting = 7;
    Flow = 0;
    for (TByPass1PipeV* b : Bypasses) {
        if (b->DirectRadiator) b->SetReceiver1(b->DirectRadiator);
        for (TOdbiornik* r : {b->Receiver1, b->Receiver2}) {
            if (!r) continue;
            const double g = r->ComputeFlow(t1, t2);
            // A receiver without an output adds nothing.
            if (g != EmptyReal) Flow += g;
        }
    }
    CalcValues[4] = CalcValues[5] = Flow;
    ComputeShares(t1, t2);
    DistributeFlows();
    return Flow;
}

void TOnePipeOdb::ComputeShares(double t1, double t2)
{
    LoopShare = 1 - 1 / std::sqrt(0.23 * static_cast<double>(Bypasses.size()) + 1);
    const double g = Flow, c = CalcSpecificHeat;
    // Without a flow no share can be told; the radiators keep the least share.
    if (!(g > 0) || !(c > 0)) return;
    double passed = 0;
    // The three share bounds of a radiator of output q in a room of temperature room.
    const auto bounds = [&](double q, double room, double& a, double& b, double& cc) {
        a = q / (c * 7) / g;
        double dt = std::min(5.0, (t1 - t2) * 0.5);
        b = dt > 0 ? q / (c * dt) / g : a;
        dt = std::max(40.0, (t1 - t2) * 1.5);
        if (room != EmptyReal && InletTemperature() - dt < room + 10) dt = InletTemperature() - (room + 10);
        if (dt <= 0) dt = 5;
        cc = q / (c * dt) / g;
    };
    for (TByPass1PipeV* bp : Bypasses) {
        TOdbiornik* r1 = bp->Receiver1;
        TOdbiornik* r2 = bp->Receiver2;
        const double q1 = r1 ? r1->DesignHeatOutput() : 0, q2 = r2 ? r2->DesignHeatOutput() : 0;
        double default1 = LoopShare;
        if (r1 && r2 && q1 + q2 > 0)
            default1 = LoopShare * q1 / (q1 + q2);
        else if (bp->OnePipeValve)
            default1 = 1;
        const double default2 = LoopShare - default1;
        bp->FInletTemperature = t1 - passed / (g * c);
        if (r1) {
            double a, b, cc;
            bounds(q1, Pipe1RoomTemperature(r1), a, b, cc);
            passed += q1;
            TGrzejnik* radiator = Pipe1Radiator(r1);
            if (bp->DirectRadiator) {
                // The radiator takes the whole loop flow; its stored β stays the designer's.
                bp->ShareCandidates[0] = 1;
                if (radiator) radiator->BetaLimit = 1;
                r1->ResultValue = 1;
            } else {
                double candidate = std::max(std::min({a, default1, b}), cc);
                if (Pipe1GivenBeta(r1) != EmptyReal) candidate = Pipe1GivenBeta(r1);
                bp->ShareCandidates[0] = candidate;
                r1->ResultValue = std::max(candidate, Pipe1LeastShare);
                if (radiator) radiator->BetaLimit = default1;
            }
            if (bp->OnePipeValve || (bp->ObjectKind == okBypassZZ && !bp->DirectRadiator))
                ValveStep(*bp, PreviousElement(bp));
        }
        if (r2) {
            double a, b, cc;
            bounds(q2, Pipe1RoomTemperature(r2), a, b, cc);
            passed += q2;
            const double candidate = std::max(std::min({a, default2, b}), cc);
            bp->ShareCandidates[1] = candidate;
            const double given = Pipe1GivenBeta(r2);
            r2->ResultValue = std::max(given != EmptyReal ? given : candidate, Pipe1LeastShare);
            if (TGrzejnik* radiator = Pipe1Radiator(r2)) radiator->BetaLimit = default2;
        }
    }
}

void TOnePipeOdb::DistributeFlows()
{
    const double g = Flow;
    for (TPrzewod* e : Elements) {
        auto* bp = CachedCast<TByPass1PipeV>(e);
        if (!bp) {
            e->Flow = g;
            continue;
        }
        const double beta1 = bp->Receiver1 ? bp->Receiver1->ResultValue : 0;
        const double beta2 = bp->Receiver2 ? bp->Receiver2->ResultValue : 0;
        if (bp->Receiver1) {
            bp->Receiver1->Flow = g * beta1;
            Pipe1FlowToConnectionPipes(bp->Receiver1, bp->ConnectionPipes[0], bp->ConnectionPipes[1]);
        }
        if (bp->Receiver2) {
            bp->Receiver2->Flow = g * beta2;
            Pipe1FlowToConnectionPipes(bp->Receiver2, bp->ConnectionPipes[2], bp->ConnectionPipes[3]);
        }
        double own = g * (1 - beta1);
        if (bp->Receiver2)
            own = g * (1 - beta1 - beta2);
        else if (bp->DirectRadiator)
            own = 0;
        bp->Flow = std::max(own, Pipe1LeastBypassFlow);
    }
}

void TOnePipeOdb::CheckValves()
{
    TOdbiornik::CheckValves();
    for (TOdbiornik* r : Receivers) r->CheckValves();
    ElementIds.clear();
    ElementIds.reserve(Elements.size());
    for (TPrzewod* e : Elements) {
        auto* bp = CachedCast<TByPass1PipeV>(e);
        const bool zz = bp && bp->ObjectKind == okBypassZZ;
        // The element's fittings, those of its radiators' branches, then the shares.
        if (!zz) e->CheckValves();
        for (int i = 0; bp && !zz && i < 4; i += 2)
            if (bp->ConnectionPipes[i]) ValveCheckPass(bp->ConnectionPipes[i], bp->ConnectionPipes[i + 1]);
        if (bp) bp->CheckShares();
        int32_t id = e->Id;
        if (zz) {
            if (bp->DirectRadiator)
                id = bp->DirectRadiator->Id;
            else if (auto* set = CachedCast<TZawZespObject>(static_cast<TByPass1PipeZZ*>(bp)->ValveSet);
                     set && set->Radiator)
                id = set->Radiator->Id;
        }
        ElementIds.push_back(id);
    }
}

void TOnePipeOdb::CheckFlowChange(double percent)
{
    const double excess = CalcValues[0] == EmptyReal ? 0 : CalcValues[0];
    TErrors& errors = Errors16();
    if (percent > 10 && excess > 1)
        errors.AddErrorObjectValues(80, ElementNumber(), 0, 0, 59104, Designation, excess, percent);
    else if (percent < -10 && excess >= 0)
        errors.AddErrorObjectValue(80, ElementNumber(), 0, 0, 59106, Designation, -percent);
    else if (percent < -10)
        errors.AddErrorObjectValues(80, ElementNumber(), 0, 0, 59105, Designation, -excess, -percent);
}

void TOnePipeOdb::CheckExcessPressure(double pressure)
{
    const double excess = CalcValues[0] == EmptyReal ? 0 : CalcValues[0];
    if (!(pressure > 0) || excess / pressure <= 0.2) return;
    Errors16().AddErrorObjectValues(0, ElementNumber(), 0, 0, 60202, Designation, excess, excess / pressure * 100);
}

void TOnePipeOdb::ReleaseTemporaryBypasses()
{
    std::erase_if(Bypasses, [](const TByPass1PipeV* b) { return b->ObjectKind == okBypassZZ; });
    for (TPrzewod* e : std::vector<TPrzewod*>(Elements)) {
        auto* zz = CachedCast<TByPass1PipeZZ>(e);
        if (!zz) continue;
        auto* set = CachedCast<TZawZespObject>(zz->ValveSet);
        TZCGrzObject* radiator = zz->DirectRadiator;
        if (!set && !radiator) continue;
        if (!set && radiator) set = CachedCast<TZawZespObject>(radiator->ValveSet);
        if (set && !radiator) radiator = set->Radiator;
        // The owners forget the bypass first, so that no link outlives it.
        if (auto* r = CachedCast<TGrzejnik>(radiator); r && r->ZZBypass == zz) r->ZZBypass = nullptr;
        v16::TConnector* nodes[2] = {set ? set->SupplyNode : radiator->StartNode,
                                     set ? set->ReturnNode : radiator->EndNode};
        for (v16::TConnector* node : nodes)
            if (node) node->DetachObject(zz);
        std::erase(Elements, e);
        FreeRunBypass(zz);
    }
}
