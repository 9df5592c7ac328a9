#include "calc/CalcRun.h"

#include "calc/CalcLayerWalk.h"

#include <algorithm>
#include <cmath>

#include "calc/CalcWalks.h"
#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "calc/Obieg.h"
#include "catalog16/DaneKat.h"
#include "catalogs/CatLowLossHeaders.h"
#include "model/EquipmentData.h"
#include "catalogs/Simultaneity.h"
#include "drawing16/Layer16.h"
#include "foundation/EmptyValues.h"
#include "foundation/IntSets.h"
#include "foundation/MsgBox16.h"
#include "foundation/ScopeExit.h"
#include "model/DOgol.h"
#include "model/FlatStation.h"
#include "model/GrzPodl.h"
#include "model/Pom.h"
#include "model/Przew.h"
#include "model/Dzialka.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/StrefaZmiesz.h"
#include "model/Zmiesz.h"
#include "platform/rtl/Exceptions.h"
#include "foundation/CachedCast.h"

TCalcObject* CurrentCalcObject = nullptr;

namespace {

constexpr int CalcRunMsgTooManyPipes = 57000;
constexpr int CalcRunMsgSaving = 57001;
constexpr int CalcRunMsgDrawing = 57002;
constexpr int CalcRunMsgConnections = 57003;
constexpr int CalcRunMsgData = 57004;
constexpr int CalcRunMsgDiameters = 57008;
constexpr int CalcRunMsgHeatGains = 57010;
constexpr int CalcRunMsgResultChecks = 57013;
constexpr int CalcRunMsgSavingResults = 57015;
constexpr int CalcRunMsgAborted = 50663;
constexpr int CalcRunMsgNoFlowAnalysis = 54012;
constexpr uint16_t CalcRunMsgSecondPump = 60117;
constexpr uint16_t CalcRunMsgUseBuffers = 60121;

// A supply temperature at or below this runs the project as cooling.
constexpr int16_t CalcRunCoolingLimit = 18;
constexpr int32_t CalcRunBufferSystem = 17;
constexpr int32_t CalcRunFewFlatStations = 7;

int64_t CalcRunLayerCount(const THvVectPicture& picture, const char* name)
{
    const TLayer16* layer = picture.TypedLayer(name);
    return layer ? layer->Count() : 0;
}

bool CalcRunAnyOn(TDane& document, const char* name)
{
    for (int p = 0; p < document.PictureCount(); ++p)
        if (CalcRunLayerCount(*document.Picture(p), name) > 0) return true;
    return false;
}

// A clean-up step whose failure must not keep the others from running.
template <class Step>
void CalcRunGuarded(Step&& step)
{
    try {
        step();
    } catch (...) {
    }
}

double CalcRunNonEmpty(double value) { return value == EmptyReal ? 0.0 : value; }

}  // namespace

bool TSilentCalcReporter::AbortRequested()
{
    ++AbortTests;
    if (OnAbortTest) OnAbortTest();
    return Abort;
}

// ---------------------------------------------------------------- TCalcObject0

// The pieces are freed by the undo of the clean-up, not here: a piece may still lie in its layer.
TCalcObject0::~TCalcObject0() = default;

TDzialka* TCalcObject0::WalkRun(TDzialka* start, const std::function<void(TDzialka&)>& visitor)
{
    return ForEachSectionOfRun(start, visitor);
}

TDzialka* TCalcObject0::WalkPipeRun(TDzialka* start, const std::function<void(TDzialka&)>& visitor)
{
    return ForEachPipeOfRun(start, visitor);
}

// ---------------------------------------------------------------- TCalcObject

TCalcObject::TCalcObject(TDane& document, TCalcReporter& reporter)
    : Document(document), Reporter(reporter), IntList(std::make_unique<TIntList>())
{
}

TCalcObject::~TCalcObject() = default;

void TCalcObject::StageText(int messageId) { Reporter.StageText(LoadResStr16(messageId)); }

void TCalcObject::SetProgress(double percent) { Reporter.SetProgress(static_cast<int>(std::nearbyint(percent))); }

bool TCalcObject::Aborted()
{
    if (!Reporter.AbortRequested()) return false;
    Outcome = roAborted;
    Errors16().AddMessage(CalcRunMsgAborted);
    return true;
}

int64_t TCalcObject::PipeCount() const
{
    int64_t count = 0;
    for (int p = 0; p < Document.PictureCount(); ++p) {
        count += CalcRunLayerCount(*Document.Picture(p), hvlayer::SupplyPipes);
        count += CalcRunLayerCount(*Document.Picture(p), hvlayer::ReturnPipes);
    }
    return count;
}

bool TCalcObject::Tick()
{
    SetProgress(0);
    if (PipeCount() > CalcMaxPipes) {
        ShowErrorFmtId(CalcRunMsgTooManyPipes, {std::string()});
        return false;
    }
    Document.NumberObjects();
    NumberObjects();
    if (SaveFirst) {
        StageText(CalcRunMsgSaving);
        SetProgress(2);
        // A run over a project that could not be saved would leave results that belong to no
        // file: the failure was told, and the run ends before it began.
        if (!Document.SaveProject()) return false;
    }
    if (OnRunStart) OnRunStart();
    Outcome = roStopped;
    // The run asks the catalogs the same questions on every pipe; they keep their answers until
    // its end.
    struct TRunLookups {
        TDaneKat* Catalogs = DaneKat;
        TRunLookups() { if (Catalogs) Catalogs->KeepRunLookups(true); }
        ~TRunLookups()
        {
            if (Catalogs && Catalogs == DaneKat) Catalogs->KeepRunLookups(false);
        }
        TRunLookups(const TRunLookups&) = delete;
        TRunLookups& operator=(const TRunLookups&) = delete;
    } lookups;
    struct TCleanUp {
        TCalcObject& Calc;
        ~TCleanUp() { Calc.CleanUp(); }
    } cleanUp{*this};
    try {
        ResetModelState();
        CreateRunCollections();
        MainRun();
    } catch (const Exception& e) {
        ShowErrorCaption(CalcRunMsgAborted, e.Message);
    }
    return true;
}

bool TCalcObject::MainRun()
{
    TDOgol& general = *Document.General;
    // (F): the stage answered false; (A): the abort test asks to stop.
    const auto stop = [this](bool ok) { return !ok || Aborted(); };

    WorkReal = 0;
    RunCounter = 0;
    DiameterCorrection = 0;
    // The general data keep the last run's figure: the source pressure must not start from it.
    SetAdditionalSourcePressure(0);
    SourcePressureWarned = false;
    UseSourcePressure = 1;
    HasMixingSystems = CalcRunAnyOn(Document, hvlayer::MixingSystems) ? 1 : 0;

    StageText(CalcRunMsgDrawing);
    Document.CoolingMode = false;
    if (general.SupplyTemperature != TDOgol::EmptyInt16 && general.SupplyTemperature <= CalcRunCoolingLimit) {
        Document.CoolingMode = true;
        general.TemperatureDifference = static_cast<int16_t>(-general.TemperatureDifference);
    }
    DrawingCheck();
    if (Errors16().HasErrors) return false;

    SetProgress(25);
    CalcMeanTemperature = general.SupplyTemperature - general.TemperatureDifference / 2.0;
    CalcSpecificHeat = HeatCarrierSpecificHeat(CalcMeanTemperature);
    CalcDensity = HeatCarrierDensity(CalcMeanTemperature);
    KvFactor = std::pow(WaterViscosity(CalcMeanTemperature) / HeatCarrierViscosity(CalcMeanTemperature), 0.125);
    CalcUnitFactor = 1.0;
    KvFactorCopy = KvFactor;
    CalcFlagByte = 0;
    CalcMinCooling = general.Params.dTmin;
    CalcMaxCooling = general.Params.dTmax;

    StageText(CalcRunMsgConnections);
    if (stop(LinkReceivers())) return false;
    if (stop(CheckConnections())) return false;
    FindPump();
    if (stop(LinkSupplyReturn())) return false;
    if (stop(OnePipeConnections())) return false;
    NumberSections();
    SetProgress(28);
    StageText(CalcRunMsgData);
    if (stop(CheckObjectData())) return false;
    if (stop(CheckMainTreeData())) return false;
    CollectMainTreeCircuits();
    SortEquipment();
    // The run names once a simultaneity curve it needs and the curve catalog lacks.
    if (!FlatStations.empty()) {
        const TDM_DatFlatStation& stations = EquipmentData().FlatStations;
        CheckSimultaneityCurve(stations.SystemKind(), stations.Settings.SimultaneityVariant);
    }
    if (stop(EquipmentDataStep())) return false;
    if (stop(PairCheck())) return false;
    if (!SectionCheck() || stop(BendFittings())) return false;
    if (stop(RoomOutputShares())) return false;
    if (stop(CheckTrees())) return false;
    if (!SumTreeFlows()) return false;
    if (EquipmentData().FlatStations.SystemKind() == CalcRunBufferSystem) {
        ChargeHeatBuffers();
        KeepMainFlow();
    }
    if (Aborted()) return false;

    SetProgress(30);
    StageText(CalcRunMsgDiameters);
    if (general.Variant != 1 && stop(SelectDiameters())) return false;
    if (HasMixingSystems) {
        TemperatureStep();
        if (stop(SumTreeFlows())) return false;
    }
    SectionTotals();
    HeatBufferLoadTotal = 0;
    if (!HeatBuffers.empty()) {
        HeatBufferSteps();
        SectionTotals();
    }
    if (HeatBufferLoadTotal > 0 && EquipmentData().FlatStations.SystemKind() == CalcRunBufferSystem) {
        SumTreeFlows();
        if (general.Variant != 1) RefreshBufferRuns();
        TemperatureStep();
    }

    SetProgress(35);
    StageText(CalcRunMsgHeatGains);
    CalcIterationCounter = 0;
    {
        // The heat-gain passes and the volume step after them link, unlink and move no section:
        // the temperature steps walk the trees once and go down the record of that walk from then on.
        const TKeptPassOrder order(*this);
        if (!HeatGainLoop(general.Variant)) return false;

        if (Aborted()) return false;
        SourceTemperatureStep();
    }
    ApplyEquipmentResistances();
    SetProgress(60);
    // The volume step is worked out again only where it would give something new: after the
    // correction moved sizes, temperatures and outputs, or with one-pipe loops, whose passes set
    // their shares anew from the last ones. The equipment's resistances it does not read.
    bool volumesStand = !CalcRunAnyOn(Document, hvlayer::OnePipeInstallations);
    if (general.Variant != 1 && general.Params.CorrectDiameters) {
        CorrectDiametersWithZones();
        TemperatureStep();
        HeatGainStep();
        volumesStand = false;
    }
    SetProgress(70);
    if (Aborted()) return false;
    if (!volumesStand) SourceTemperatureStep();
    ReceiverResults();
    HeatBufferLoadTotal = 0;
    if (!HeatBuffers.empty()) {
        HeatBufferSteps();
        SectionTotals();
    }
    ValvesAndPresetsWithZones();
    SetProgress(78);
    FlatStationResults();
    FloorConstructionSteps();
    if (Aborted()) return false;
    SetProgress(80);
    EquipmentResults();
    StageText(CalcRunMsgResultChecks);
    if (!ResultChecks() || Aborted()) return false;
    if (general.Params.AnalyseFlow) {
        if (HasMixingSystems)
            ShowInfoId16(CalcRunMsgNoFlowAnalysis);
        else
            FlowAnalysis();
        if (Aborted()) return false;
    }
    ResultPasses();
    if (!OrdinaryZones.empty() || !Variant34Zones.empty()) GravityDifference = EmptyReal;
    // What every radiator's branch must at least take up: the general results show it.
    general.SetSummary(TDOgol::SummaryMinBranchLoss, GravityDifference);
    SectionTotals();
    FinalSectionResults();
    PrepareFittingList();
    UndoFlatStationSubstitutions();
    SaveResults();
    SetProgress(100);
    Outcome = Errors16().HasErrors ? roFinishedWithErrors : roFinished;
    return true;
}

bool TCalcObject::ReceiverPass(bool abortTest)
{
    ++CalcIterationCounter;
    if (abortTest && Aborted()) return false;
    CalcLargestChange = 0;
    TemperatureStep();
    ReceiverStep();
    if (Errors16().HasErrors) return false;
    SumTreeFlows();
    return true;
}

bool TCalcObject::HeatGainLoop(int16_t variant)
{
    // Runs under the order its caller keeps.
    VolumeSupplyStands = false;
    // Whether the supply tree stood through the last of the plain passes.
    bool supplyStood = false;
    const auto plainPasses = [this, &supplyStood](double span) {
        // Past the first pass the supply tree's temperatures stand where only radiators are sized.
        const TScopeExit standsBack([this] {
            SupplyTemperaturesStand = false;
            ReturnLossesStand = false;
        });
        for (int pass = 1; pass <= 3; ++pass) {
            ++CalcIterationCounter;
            if (Aborted()) return false;
            TemperatureStep();
            if (pass == 1) {
                SupplyTemperaturesStand = DesignPassesKeepSupply();
                ReturnLossesStand = SupplyTemperaturesStand && KeptPassOrder->ReturnRoot == MainReturn &&
                                    KeptPassOrder->ReturnPlain;
            }
            HeatGainStep();
            if (Errors16().HasErrors) return false;
            SetProgress(35 + CalcIterationCounter * span / 3);
        }
        supplyStood = SupplyTemperaturesStand;
        return true;
    };
    // Passes of the receiver kind until the counter passes `last` or, above `least`, the change
    // settles below `limit`.
    const auto receiverPasses = [this](double base, double span, int last, int least, double limit) {
        while (CalcIterationCounter < last) {
            if (!ReceiverPass(true)) return false;
            SetProgress(base + CalcIterationCounter * span / last);
            if (CalcIterationCounter > least && CalcLargestChange < limit) break;
        }
        return true;
    };
    if (variant == 0) {
        if (!plainPasses(20)) return false;
        // Nothing follows the plain passes: the volume step finds the supply tree as they left it.
        VolumeSupplyStands = supplyStood;
        return true;
    }
    if (variant == 1) {
        if (!receiverPasses(35, 20, 21, 2, 0.01)) return false;
    } else {
        if (!plainPasses(5)) return false;
        CalcIterationCounter = 0;
        if (!receiverPasses(40, 5, 21, 2, 0.05)) return false;
        if (!ReselectDiameters() || Aborted()) return false;
        if (!receiverPasses(45, 10, 41, 22, 0.01)) return false;
    }
    return ReceiverPass(false);
}

void TCalcObject::ForEachRoom(const std::function<void(TPom&)>& routine)
{
    for (int p = 0; p < Document.PictureCount(); ++p) {
        THvVectPicture& picture = *Document.Picture(p);
        for (int32_t i = 0; i < picture.RoomList->GetCount(); ++i) routine(*static_cast<TPom*>(picture.RoomList->At(i)));
    }
}

void TCalcObject::ForEachBufferRunSection(THeatBufferObject& buffer, const std::function<void(TDzialka&)>& routine)
{
    for (TDzialka* start : {buffer.FirstSection(), buffer.ThirdSection()})
        for (TDzialka* s = start; s; s = s->Parent) routine(*s);
}

bool TCalcObject::CheckObjectData()
{
    ForEachRoom([](TPom& room) { room.CheckData(); });
    for (const char* layer : {hvlayer::Radiators, hvlayer::OtherReceivers})
        ForEachOnLayer(layer, [](TGraphObject16& obj) {
            if (auto* receiver = CachedCast<TZCGrzObject>(&obj)) receiver->CheckData();
        });
    ForEachOnLayer(hvlayer::FloorHeating, [](TGraphObject16& obj) {
        if (auto* floor = CachedCast<TGrzPodl>(&obj)) floor->CheckDataForCalculation();
    });
    // The equipment is checked only for receivers that passed.
    if (Errors16().HasErrors) return false;
    ForEachOnLayer(hvlayer::MixingSystems, [](TGraphObject16& obj) {
        if (auto* mixing = CachedCast<TZmieszObject>(&obj)) mixing->CheckData();
    });
    return !Errors16().HasErrors;
}

void TCalcObject::SaveResults()
{
    StageText(CalcRunMsgSavingResults);
    SetProgress(97);
    // What the results show of each pipe: its size, velocity, unit and local loss, with their
    // warnings.
    for (const char* layer : {hvlayer::SupplyPipes, hvlayer::ReturnPipes, hvlayer::OnePipePipes})
        ForEachOnLayer(layer, [](TGraphObject16& obj) {
            if (auto* pipe = CachedCast<TPrzewod>(&obj)) pipe->ComputeResultValues();
        });
    Document.SaveResults();
}

bool TCalcObject::SizeHeatBuffers(double& designLoad)
{
    // What the last buffer sizing of the run left: a buffer too small for its stations took its
    // power from the limit branch, and the flat stations are then sized by their own loads.
    if (HeatBufferSizingLimited) return false;
    designLoad = HeatBufferSizingValue;
    return true;
}

void TCalcObject::FindPump()
{
    PumpSection = nullptr;
    const auto visit = [this](TDzialka& section) {
        for (TGraphObject16* obj : section.Attached) {
            if (!obj || obj->ObjectKind != okAccessory || obj->ObjectSubtype != 0) continue;
            if (PumpSection)
                Errors16().AddError(0, obj->ObjectNumber, 0, 0, CalcRunMsgSecondPump);
            else
                PumpSection = &section;
        }
    };
    if (MainSupply) WalkRun(MainSupply, visit);
    if (MainReturn) WalkPipeRun(MainReturn, visit);
}

void TCalcObject::SortEquipment()
{
    ForEachOnLayer(hvlayer::MixingSystems, [this](TGraphObject16& obj) {
        if (obj.ObjectKind == TLowLossHeaderObject::Kind) LowLossHeaders.push_back(&obj);
        if (obj.ObjectKind == THeatBufferObject::Kind) HeatBuffers.push_back(&obj);
        if (obj.ObjectKind == TPumpModuleObject::Kind) PumpModules.push_back(&obj);
    });
    ForEachOnLayer(hvlayer::OtherReceivers, [this](TGraphObject16& obj) {
        if (obj.ObjectKind == okFlatStation) FlatStations.push_back(&obj);
    });
}

void TCalcObject::ChargeHeatBuffers()
{
    const TDOgol& general = *Document.General;
    const double dT = general.TemperatureDifference;
    const double c = HeatCarrierSpecificHeat(general.SupplyTemperature - dT / 2);
    for (TGraphObject16* obj : HeatBuffers) {
        auto* buffer = CachedCast<THeatBufferObject>(obj);
        if (!buffer) continue;
        const double g = std::max(0.0, CalcRunNonEmpty(buffer->HeatLoad)) / (c * dT);
        ForEachBufferRunSection(*buffer, [g](TDzialka& s) { s.Flow = CalcRunNonEmpty(s.BaseFlow) + g; });
    }
}

void TCalcObject::HeatBufferSteps()
{
    for (TGraphObject16* obj : HeatBuffers) {
        auto* buffer = CachedCast<THeatBufferObject>(obj);
        if (!buffer) continue;
        buffer->SelectEquipment();
        if (buffer->HeatLoad != EmptyReal && buffer->HeatLoad > 0) HeatBufferLoadTotal += buffer->HeatLoad;
    }
}

void TCalcObject::ForEachFlatStation(const std::function<void(TFlatStation&)>& routine)
{
    for (TGraphObject16* obj : FlatStations)
        if (auto* station = CachedCast<TFlatStation>(obj)) routine(*station);
}

void TCalcObject::ApplyEquipmentResistances()
{
    // A low-loss header is sized once the flows through it are known; its size puts its Kv on
    // its sections with the other equipment's.
    for (TGraphObject16* obj : LowLossHeaders)
        if (auto* header = CachedCast<TLowLossHeaderObject>(obj)) header->SelectEquipment();
    for (TGraphObject16* obj : PumpModules)
        if (auto* module = CachedCast<TPumpModuleObject>(obj)) module->ApplyKvResistances();
    ForEachFlatStation([](TFlatStation& station) { station.PrepareZoneValves(); });
}

void TCalcObject::EquipmentResults()
{
    for (TGraphObject16* obj : PumpModules)
        if (auto* module = CachedCast<TPumpModuleObject>(obj)) module->SelectEquipment();
    ForEachFlatStation([](TFlatStation& station) { station.SelectPump(); });
}

void TCalcObject::FlatStationResults()
{
    FlatStationLoads();
    // The results file keeps them with the general data: the design load as the source's summer
    // output, the reduced load and the simultaneity factor as its two optional values.
    TDOgol& general = *Document.General;
    general.Summary2 = FlatDesignLoad;
    general.Summary3 = FlatReducedLoad;
    general.Summary4 = FlatSimultaneity;
}

void TCalcObject::FlatStationLoads()
{
    const int32_t count = MainSupply ? MainSupply->FlatStationCount() : 0;
    if (count <= 0) {
        FlatDesignLoad = FlatReducedLoad = FlatSimultaneity = EmptyReal;
        return;
    }
    const int32_t kind = EquipmentData().FlatStations.SystemKind();
    const double phi = SimultaneityFactor(count, kind, EquipmentData().FlatStations.Settings.SimultaneityVariant);
    double sized = 0;
    if (!HeatBuffers.empty() && kind == CalcRunBufferSystem && SizeHeatBuffers(sized)) {
        FlatDesignLoad = sized;
    } else {
        FlatDesignLoad = std::max(MainSupply->MeanStationHeat() * phi, MainSupply->AccumulatedValue);
        if (HeatBufferLoadTotal > 0) FlatDesignLoad += HeatBufferLoadTotal;
    }
    if (HeatBuffers.empty() && count < CalcRunFewFlatStations && kind == CalcRunBufferSystem)
        Errors16().AddErrorName(0, 0, 0, 0, CalcRunMsgUseBuffers, std::to_string(CalcRunFewFlatStations));
    FlatReducedLoad = MainSupply->CircuitHeatSum() - 0.7 * MainSupply->StationHeatSum();
    FlatSimultaneity = phi;
}

void TCalcObject::CleanUp()
{
    const auto freeLayer = [](THvVectPicture& picture, const char* name) {
        TLayer16* layer = picture.TypedLayer(name);
        if (!layer) return;
        for (int32_t i = 0; i < layer->Count(); ++i) {
            TGraphObject16* obj = layer->At(i);
            CalcRunGuarded([obj] { obj->ResetStatePartly(); });
        }
    };
    for (int p = 0; p < Document.PictureCount(); ++p) {
        THvVectPicture& picture = *Document.Picture(p);
        if (TLayer16* pipes = picture.TypedLayer(hvlayer::OnePipePipes)) {
            for (int32_t i = pipes->Count() - 1; i >= 0; --i) {
                TGraphObject16* obj = pipes->At(i);
                if (obj->ObjectKind == okBypassZZ) CalcRunGuarded([obj] { delete obj; });
            }
        }
        for (int32_t i = 0; i < picture.ConnectorsLayer->Count(); ++i) {
            TGraphObject16* node = picture.ConnectorsLayer->At(i);
            CalcRunGuarded([node] { node->ResetStatePartly(); });
        }
        for (const char* name : {hvlayer::Rooms, hvlayer::Radiators, hvlayer::FloorHeating, hvlayer::HeatSources,
                                 hvlayer::OtherReceivers, hvlayer::OnePipeInstallations})
            freeLayer(picture, name);
        // The one-pipe installations are the calculation's own.
        if (TLayer16* installations = picture.TypedLayer(hvlayer::OnePipeInstallations))
            CalcRunGuarded([installations] { installations->FreeAll(); });
        for (const char* name : {hvlayer::SupplyPipes, hvlayer::ReturnPipes, hvlayer::OnePipePipes, hvlayer::Fittings})
            freeLayer(picture, name);
        for (int32_t i = 0; i < picture.RoomList->GetCount(); ++i) {
            auto* room = static_cast<TPom*>(picture.RoomList->At(i));
            CalcRunGuarded([room] { room->EndCalculation(); });
        }
        freeLayer(picture, hvlayer::MixingSystems);
        for (int32_t i = 0; i < picture.GroupsLayer->Count(); ++i) {
            TGraphObject16* group = picture.GroupsLayer->At(i);
            CalcRunGuarded([group] { group->ResetStatePartly(); });
        }
    }
    CalcRunGuarded([this] { MainTreeCircuits.reset(); });
    CalcRunGuarded([this] { AllCircuits.reset(); });
    CalcRunGuarded([this] { OrdinaryZones.clear(); });
    CalcRunGuarded([this] { Variant34Zones.clear(); });
    LowLossHeaders.clear();
    HeatBuffers.clear();
    PumpModules.clear();
    FlatStations.clear();
    UndoFlatStationSubstitutions();
}

void TCalcReporter::Run(TCalcObject& calc)
{
    CurrentCalcObject = &calc;
    const TScopeExit finally([] { CurrentCalcObject = nullptr; });
    calc.Tick();
}

TRunOutcome RunCalculationSilently(TDane& document, bool saveFirst)
{
    TSilentCalcReporter reporter;
    TCalcObject calc(document, reporter);
    calc.SaveFirst = saveFirst;
    reporter.Run(calc);
    return calc.Outcome;
}
