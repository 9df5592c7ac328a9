// The heat-balance steps of the run: temperatures along the trees, the receivers' outputs through
// their rooms, the design flows, the section totals with the flat stations' simultaneity, and the
// passes that leave the results.
#include <algorithm>
#include <utility>

#include "calc/CalcLayerWalk.h"
#include "calc/CalcRun.h"
#include "calc/CalcWalks.h"
#include "model/EquipmentData.h"
#include "drawing16/Layer16.h"
#include "foundation/EmptyValues.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/Dzialka.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/Odbior.h"
#include "model/Pipe1.h"
#include "model/Pom.h"
#include "model/PrzewPasses.h"
#include "model/ZCObject.h"
#include "model/Zmiesz.h"
#include "foundation/CachedCast.h"

namespace {

// Where the general data's summary keeps the return temperature at the source.
constexpr int HeatBalanceReturnTemperature = 12;
constexpr int32_t HeatBalanceBufferSystem = 17;
// Marks a section whose water is already in the flat stations' total volume.
constexpr uint32_t HeatBalanceInStationVolume = 1u << 29;
// Larger than any volume a drawing can hold: no flat station was met.
constexpr double HeatBalanceNoVolume = 1e12;

double HeatBalanceValue(double v) { return v == EmptyReal ? 0 : v; }

}  // namespace

void TCalcObject::TemperatureStep()
{
    TDOgol& general = *Document.General;
    if (MainSupply) {
        MainSupply->SetInletTemperature(general.SupplyTemperature);
        if (!KeptPassOrder)
            SupplyTemperaturePass(MainSupply);
        else if (!SupplyTemperaturesStand || KeptPassOrder->SupplyRoot != MainSupply)
            SupplyTemperaturePass(MainSupply, *KeptPassOrder);
    }
    if (MainReturn) {
        if (ReturnLossesStand && KeptPassOrder && KeptPassOrder->ReturnRoot == MainReturn)
            ReturnTemperaturePassLossesStand(*KeptPassOrder);
        else if (KeptPassOrder)
            ReturnTemperaturePass(MainReturn, *KeptPassOrder);
        else
            ReturnTemperaturePass(MainReturn);
        general.SetSummary(HeatBalanceReturnTemperature, MainReturn->OutletTemperature());
    }
}

// The supply temperature pass reads the temperature at the top, each section's parent's outlet
// (a pipe's: its inlet, flow and loss), the equipment between, and each pipe's loss inputs (its
// size, series, length, insulation, flow and room temperature, the carrier). The receiver steps
// of the design passes change none of them when only radiators take part: a radiator's choice
// changes its own size, output and catalog item, and its room's delivered heat; the return pass
// changes the return tree's pipes and the radiators' outputs. A radiator's own step of the pass
// takes its inlet and has no loss.
bool TCalcObject::DesignPassesKeepSupply()
{
    if (!KeptPassOrder || !MainSupply || KeptPassOrder->SupplyRoot != MainSupply || MainSupply->Parent) return false;
    for (TDzialka* s : KeptPassOrder->Supply) {
        if (s->IsEquipmentConnection()) return false;
        if (s->ObjectKind == okSupplyPipe) continue;
        if (s->ObjectKind == okReturnPipe || !CachedCast<TGrzejnik>(s) || !s->Children.empty())
            return false;
    }
    bool radiatorsOnly = true;
    ForEachOnLayer(hvlayer::OtherReceivers, [&radiatorsOnly](TGraphObject16& obj) {
        if (CachedCast<TOdbiornik>(&obj)) radiatorsOnly = false;
    });
    for (int p = 0; radiatorsOnly && p < Document.PictureCount(); ++p) {
        const THvVectPicture& picture = *Document.Picture(p);
        for (int32_t i = 0; radiatorsOnly && i < picture.RoomList->GetCount(); ++i)
            for (TOdbiornik* r : static_cast<TPom*>(picture.RoomList->At(i))->Receivers)
                if (!CachedCast<TGrzejnik>(r)) radiatorsOnly = false;
    }
    return radiatorsOnly;
}

void TCalcObject::SourceTemperatureStep()
{
    // Only the step right after the heat-gain loop finds the supply tree standing.
    const bool supplyStands = std::exchange(VolumeSupplyStands, false) && KeptPassOrder && MainSupply &&
                              KeptPassOrder->SupplyRoot == MainSupply;
    TDOgol& general = *Document.General;
    if (auto* source = CachedCast<TZCObject>(HeatSource)) {
        source->SupplyTemperature = general.SupplyTemperature;
        source->TemperatureDifference = general.TemperatureDifference;
    }
    bool loops = false;
    ForEachOnLayer(hvlayer::OnePipeInstallations, [&loops](TGraphObject16& obj) {
        if (CachedCast<TOnePipeOdb>(&obj)) loops = true;
    });
    // Without loops nothing comes between the two trees' passes: one call takes both.
    if (!loops && KeptPassOrder && MainSupply && MainReturn && KeptPassOrder->SupplyRoot == MainSupply &&
        KeptPassOrder->ReturnRoot == MainReturn && KeptPassOrder->SupplyPlain && KeptPassOrder->ReturnPlain) {
        MainSupply->SetInletTemperature(general.SupplyTemperature);
        VolumePasses(*KeptPassOrder, supplyStands, supplyStands);
        general.SetSummary(HeatBalanceReturnTemperature, MainReturn->OutletTemperature());
        return;
    }
    if (MainSupply) {
        MainSupply->SetInletTemperature(general.SupplyTemperature);
        if (supplyStands)
            SupplyVolumeFlowsPass(*KeptPassOrder);
        else if (KeptPassOrder)
            SupplyVolumePass(MainSupply, *KeptPassOrder);
        else
            SupplyVolumePass(MainSupply);
    }
    // The loops mix their radiators' returns before the return tree gathers them.
    ForEachOnLayer(hvlayer::OnePipeInstallations, [](TGraphObject16& obj) {
        if (auto* loop = CachedCast<TOnePipeOdb>(&obj)) loop->FinalTemperaturePass();
    });
    if (MainReturn) {
        if (supplyStands && KeptPassOrder->ReturnRoot == MainReturn && KeptPassOrder->ReturnPlain)
            ReturnVolumePassLossesStand(*KeptPassOrder);
        else if (KeptPassOrder)
            ReturnVolumePass(MainReturn, *KeptPassOrder);
        else
            ReturnVolumePass(MainReturn);
        general.SetSummary(HeatBalanceReturnTemperature, MainReturn->OutletTemperature());
    }
}

namespace {

// Every radiator, floor heating and other receiver works its output out anew in the next pass.
void HeatBalanceClearReceivers(TCalcObject& calc)
{
    for (const char* layer : {hvlayer::Radiators, hvlayer::FloorHeating, hvlayer::OtherReceivers})
        calc.ForEachOnLayer(layer, [](TGraphObject16& obj) {
            if (auto* receiver = CachedCast<TOdbiornik>(&obj)) {
                receiver->ClearCircuitMark();
                receiver->ClearOutputDone();
            }
        });
}

}  // namespace

void TCalcObject::HeatGainStep()
{
    HeatBalanceClearReceivers(*this);
    // Receivers outside the rooms deliver their own heat.
    ForEachOnLayer(hvlayer::OtherReceivers, [](TGraphObject16& obj) {
        if (auto* receiver = CachedCast<TOdbiornik>(&obj)) receiver->CalculateDesignOutput(receiver->EmittedHeat());
    });
    ForEachRoom([this](TPom& room) { room.DistributeDesignOutput(Document.General.get()); });
}

void TCalcObject::ReceiverStep()
{
    HeatBalanceClearReceivers(*this);
    ForEachOnLayer(hvlayer::OtherReceivers, [](TGraphObject16& obj) {
        if (auto* receiver = CachedCast<TOdbiornik>(&obj)) receiver->CalculateActualOutput(receiver->EmittedHeat());
    });
    ForEachRoom([this](TPom& room) { room.DistributeActualOutput(Document.General.get()); });
}

bool TCalcObject::SumTreeFlows()
{
    const bool summed =
        KeptPassOrder ? NetworkFlowsPass(MainSupply, MainReturn, *KeptPassOrder) : NetworkFlowsPass(MainSupply, MainReturn);
    KeepMainFlow();
    return summed;
}

void TCalcObject::KeepMainFlow()
{
    // The general results give what the main supply section carries as the installation's flow.
    if (MainSupply) Document.General->SetSummary(TDOgol::SummaryMainFlow, MainSupply->Flow);
}

void TCalcObject::SectionTotals()
{
    if (FinalTotals == TFinalTotals::Armed) {
        FinalTotals = TFinalTotals::Deferred;
        return;
    }
    FinalTotals = TFinalTotals::Separate;
    ForEachOnLayer(hvlayer::OnePipeInstallations, [](TGraphObject16& obj) {
        if (auto* loop = CachedCast<TOnePipeOdb>(&obj)) loop->AccumulateLoads();
    });
    for (TDzialka* root : {MainSupply, MainReturn}) SubtreeTotalsPass(root);
    if (EquipmentData().FlatStations.SystemKind() != HeatBalanceBufferSystem) return;
    // Charging a buffer loads its connection runs on top of what they serve.
    for (TGraphObject16* obj : HeatBuffers) {
        auto* buffer = CachedCast<THeatBufferObject>(obj);
        if (!buffer) continue;
        const double extra = std::max(0.0, HeatBalanceValue(buffer->HeatLoad));
        ForEachBufferRunSection(*buffer, [extra](TDzialka& s) { s.AccumulatedValue = s.BaseHeat + extra; });
    }
}

void TCalcObject::RefreshBufferRuns()
{
    for (TGraphObject16* obj : HeatBuffers)
        if (auto* buffer = CachedCast<THeatBufferObject>(obj))
            ForEachBufferRunSection(*buffer, [](TDzialka& s) { s.SelectDiameter(); });
}

void TCalcObject::ReceiverResults()
{
    double smallest = HeatBalanceNoVolume;
    double total = 0;
    for (TGraphObject16* obj : FlatStations) {
        auto* station = CachedCast<TDzialka>(obj);
        if (!station) continue;
        double own = 0;
        for (TDzialka* s = station->Parent; s; s = s->Parent) {
            const double volume = s->WaterVolume() / 1000;
            own += volume;
            // A pipe serving several stations counts once in the total.
            if (s->StateFlags & HeatBalanceInStationVolume) continue;
            total += volume;
            s->StateFlags |= HeatBalanceInStationVolume;
        }
        smallest = std::min(smallest, own);
    }
    CalcNearestStationPipeVolume = smallest > HeatBalanceNoVolume / 10 ? 0 : smallest;
    CalcAllStationPipeVolume = total;
}

void TCalcObject::ResultPasses()
{
    ForEachRoom([this](TPom& room) {
        // The output passes left every receiver marked done, and the final pass weighs only the
        // receivers not done: each is weighed against its share of the room here, with the
        // outputs of the last pass (the catalog item a receiver chose stays).
        for (TOdbiornik* r : room.Receivers) r->OutputDone = 0;
        room.CheckBalance(Document.General.get());
    });
    ForEachOnLayer(hvlayer::OtherReceivers, [](TGraphObject16& obj) {
        if (auto* receiver = CachedCast<TZCGrzObject>(&obj)) receiver->AddToTotals();
    });
    Document.General->SumResults();
    // The totals that follow and the final losses go in one walk over the trees when nothing comes
    // between them: the loops' loads and losses, or the buffer runs' charge.
    bool loops = false;
    for (int p = 0; !loops && p < Document.PictureCount(); ++p) {
        const TLayer16* layer = Document.Picture(p)->TypedLayer(hvlayer::OnePipeInstallations);
        loops = layer && layer->Count() > 0;
    }
    const bool charged = !HeatBuffers.empty() && EquipmentData().FlatStations.SystemKind() == HeatBalanceBufferSystem;
    FinalTotals = loops || charged ? TFinalTotals::Separate : TFinalTotals::Armed;
}

void TCalcObject::FinalSectionResults()
{
    if (FinalTotals == TFinalTotals::Deferred) {
        FinalTotals = TFinalTotals::Separate;
        for (TDzialka* root : {MainSupply, MainReturn}) SubtreeTotalsAndLossPass(root);
        return;
    }
    FinalTotals = TFinalTotals::Separate;
    ForEachOnLayer(hvlayer::OnePipeInstallations, [](TGraphObject16& obj) {
        if (auto* loop = CachedCast<TOnePipeOdb>(&obj)) loop->ConnectionPipesLossPass();
    });
    PressureLossPass(MainSupply);
    PressureLossPass(MainReturn);
}
