#pragma once
// One hydraulic calculation of the open project: the stages in their fixed order with their stops,
// the progress and stage texts they report, the abort test, and the outcome left in the project
// document. The run talks to no window: a reporter shows its texts and progress and answers the
// abort test (the calculation dialog is one, a silent one serves tests and silent mode).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/System.h"

class TDane;
class TDzialka;
class TFlatStation;
class TGraphObject16;
class THeatBufferObject;
class TIntList;
class TPom;

class TCalcReporter {
public:
    virtual ~TCalcReporter() = default;
    // Shown at once, before the stage starts.
    virtual void StageText(const std::string& text) = 0;
    virtual void SetProgress(int percent) = 0;
    // Lets pending window messages run; true once the user asked to abort.
    virtual bool AbortRequested() = 0;
};

// Keeps what it was told; OnAbortTest runs at every abort test (a test may ask to abort there).
class TSilentCalcReporter : public TCalcReporter {
public:
    void StageText(const std::string& text) override { Texts.push_back(text); }
    void SetProgress(int percent) override { Progress.push_back(percent); }
    bool AbortRequested() override;

    std::vector<std::string> Texts;
    std::vector<int> Progress;
    int AbortTests = 0;
    bool Abort = false;
    std::function<void()> OnAbortTest;
};

// Run outcomes as the project document keeps them.
enum : uint8_t { roFinished = 0, roAborted = 1, roStopped = 2, roFinishedWithErrors = 3 };

// More supply and return pipes than this cannot be calculated.
constexpr int64_t CalcMaxPipes = 4174848;

// What the calculation and the results reader share: the pump's section, the pipe pieces made for
// flat stations, and the walks along an unbranched run.
class TCalcObject0 : public TObject {
public:
    TCalcObject0() = default;
    ~TCalcObject0() override;
    TCalcObject0(const TCalcObject0&) = delete;
    TCalcObject0& operator=(const TCalcObject0&) = delete;

    // The visitor on the start and on each following section of its unbranched run; the last
    // section reached.
    TDzialka* WalkRun(TDzialka* start, const std::function<void(TDzialka&)>& visitor);
    // The same descent, visiting pipes only.
    TDzialka* WalkPipeRun(TDzialka* start, const std::function<void(TDzialka&)>& visitor);
    // A flat station with a heating circuit on the side (supply or return) gets a piece of pipe
    // made by the run at its primary node, marked as such and kept here: the station and its
    // circuit pipe move onto the piece's new end connector. Nil when the station has no circuit
    // pipe there.
    TDzialka* SubstituteStationPiece(TFlatStation& station, bool supply);
    // Each station goes back onto its node and its circuit pipe onto the circuit node; the pieces
    // and their connectors are freed.
    void UndoFlatStationSubstitutions();

    TDzialka* PumpSection = nullptr;
    // Made by the connection check for flat stations; the undo frees them.
    std::vector<TDzialka*> SupplyPieces;
    std::vector<TDzialka*> ReturnPieces;
    int32_t RunCounter = 0;
};

class TCalcObject : public TCalcObject0 {
public:
    TCalcObject(TDane& document, TCalcReporter& reporter);
    ~TCalcObject() override;

    // The dialog's first timer tick: the guard, numbering, saving, the run and the clean-up.
    // True when the dialog closes with OK; false when the pipe guard stopped it (it stays open).
    // An exception other than the ordinary one passes on after the clean-up.
    bool Tick();

    // Stage text of the message; progress rounded to an integer.
    void StageText(int messageId);
    void SetProgress(double percent);
    // Runs the reporter's abort test; on an abort the outcome becomes 1 and 50663 is posted.
    bool Aborted();

    // The stages of the run, each after its own Part of the calculation; those still to come
    // answer true. A stage answering false stops the run.
    // Every object of the project numbered from 1 in the fixed order of the layers, then the
    // floor-heating constructions; the error items name objects by these numbers.
    void NumberObjects();
    // State words of the network objects cleared.
    virtual void ResetModelState();
    // Work lists, the general data check, the drawing brought to the calculated form, every
    // object's calculation state reset and every floor-heating construction checked.
    virtual void CreateRunCollections();
    // Every object checks its drawing; connectors too close to others stop it at once.
    virtual void DrawingCheck();
    // Every receiver hangs below its supply section and above its return section.
    virtual bool LinkReceivers();
    // The heat source found, the supply and return trees traced from its sections with the
    // heights carried along, and every section left unconnected reported.
    virtual bool CheckConnections();
    virtual bool LinkSupplyReturn() { return true; }
    // Pipes of the main trees take the data left open from their neighbours.
    virtual bool OnePipeConnections();
    virtual bool CheckObjectData();
    virtual bool CheckMainTreeData() { return true; }
    virtual void CollectMainTreeCircuits() {}
    // Low-loss headers and heat buffers off the heat source are reported (false then).
    virtual bool EquipmentDataStep();
    virtual bool PairCheck();
    // The fittings of the sections carrying a differential-pressure controller and its signal
    // point on the main supply tree are put in order from the upstream node.
    virtual bool SectionCheck();
    virtual bool BendFittings() { return true; }
    // The receivers' shares of each room's output must sum to 100 %.
    virtual bool RoomOutputShares();
    // The flat stations behind each section of the main trees are counted.
    virtual bool CheckTrees();
    virtual bool SumTreeFlows() { return true; }
    virtual bool SelectDiameters() { return true; }
    virtual bool ReselectDiameters() { return true; }
    virtual void TemperatureStep() {}
    virtual void SourceTemperatureStep() {}
    virtual void HeatGainStep() {}
    virtual void ReceiverStep() {}
    virtual void SectionTotals() {}
    virtual void RefreshBufferRuns() {}
    virtual void ApplyEquipmentResistances() {}
    virtual void CorrectDiameters() {}
    virtual void ReceiverResults() {}
    virtual void ValvesAndPresets() {}
    virtual void FloorConstructionSteps() {}
    virtual void EquipmentResults() {}
    virtual bool ResultChecks() { return true; }
    virtual void FlowAnalysis() {}
    virtual void ResultPasses() {}
    virtual void FinalSectionResults() {}
    virtual void FittingList() {}
    virtual void SaveResults();
    // The buffer sizing of the flat-station system: false when it failed; else its design load.
    virtual bool SizeHeatBuffers(double& designLoad);
    // Supply and return pipes of every picture, for the guard.
    virtual int64_t PipeCount() const;

    // The pump on the main runs: the walks from the main sections record the section carrying a
    // pump accessory; each further pump posts 60117.
    void FindPump();
    // The run's equipment collections from the pictures' layers.
    void SortEquipment();
    // Every heat buffer's charging flow onto the sections of its two connection runs.
    void ChargeHeatBuffers();
    // Every heat buffer's step; the positive loads summed into HeatBufferLoadTotal.
    void HeatBufferSteps();
    // Flat-station design load, reduced load and simultaneity, with the advice 60121.
    void FlatStationResults();
    // The routine on every room of every picture's room list.
    void ForEachRoom(const std::function<void(TPom&)>& routine);
    // Returns the model to its drawn state; each part is guarded so one failure stops no other.
    void CleanUp();

    TDane& Document;
    TCalcReporter& Reporter;
    // Save the project before the run.
    bool SaveFirst = true;
    // The main sections next to the heat source (set by the connection check).
    TDzialka* MainSupply = nullptr;
    TDzialka* MainReturn = nullptr;
    TGraphObject16* HeatSource = nullptr;
    // Equipment of the pictures, referred to.
    std::vector<TGraphObject16*> LowLossHeaders, HeatBuffers, PumpModules, FlatStations;
    // The mixing zones, ordinary and of variants 3 and 4 (counted only so far).
    int32_t OrdinaryZones = 0, Variant34Zones = 0;
    uint8_t UseSourcePressure = 0;
    uint8_t HasMixingSystems = 0;
    uint8_t DiameterCorrection = 0;
    double WorkReal = 0;
    double SourcePressureAdd = 0;
    // Flat-station results of the run (-1e17 without flat stations).
    double HeatBufferLoadTotal = 0;
    double FlatDesignLoad = -1e17;
    double FlatReducedLoad = -1e17;
    double FlatSimultaneity = -1e17;
    double GravityDifference = 0;
    std::unique_ptr<TIntList> IntList;

private:
    // The main run; false when it stopped early.
    bool MainRun();
    bool HeatGainLoop(int16_t variant);
    // One pass of the receiver kind; false when it found errors (or, with the test, on an abort).
    bool ReceiverPass(bool abortTest);
};

// The calculation object of the run under way and its reporter; nil outside a run.
extern TCalcObject* CurrentCalcObject;

// Both trees of a supply and return pair: each pipe of an unbranched run takes the data it left
// open from its parent, then from its only child, then from its partner (or its parent again).
void CompletePipeData(TDzialka* supplyRoot, TDzialka* returnRoot);

// Numbers, saves and calculates the document with the silent reporter (the run of silent mode and
// of tests); the outcome is left in the document.
void RunCalculationSilently(TDane& document, bool saveFirst);
