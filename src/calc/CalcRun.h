#pragma once
// One hydraulic calculation of a project document: the stages in their fixed order with their
// stops, the progress and stage texts they report, the abort test, and how the run ended. The run talks to no window: a reporter shows its texts and progress and answers the
// abort test (the calculation dialog is one, a silent one serves tests and silent mode).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/EmptyValues.h"
#include "model/RunOutcome.h"
#include "platform/rtl/System.h"

class TCalcObject;
class TDane;
class TDKDzt0;
class TDzialka;
class TFlatStation;
class TGraphObject16;
class THeatBufferObject;
class TIntList;
class TObiegi;
class TOdbiornik;
class TPassOrder;
class TPom;
class TSectionOrder;
class TStrefaZmiesz;

class TCalcReporter {
public:
    virtual ~TCalcReporter() = default;
    // Shown at once, before the stage starts.
    virtual void StageText(const std::string& text) = 0;
    virtual void SetProgress(int percent) = 0;
    // Lets pending window messages run; true once the user asked to abort.
    virtual bool AbortRequested() = 0;
    // Runs the calculation object as the run under way (CurrentCalcObject): at once here; the
    // calculation dialog runs it from its modal loop, so that its abort button works.
    virtual void Run(TCalcObject& calc);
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
    // True when the run began; false when it ended before (too many pipes, or the save failed),
    // its message shown. Either way the dialog closes. An exception other than the ordinary one
    // passes on after the clean-up.
    bool Tick();

    // Stage text of the message; progress rounded to an integer.
    void StageText(int messageId);
    void SetProgress(double percent);
    // Runs the reporter's abort test; on an abort the outcome becomes roAborted and 50663 is posted.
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
    // Receivers numbered, pipes signed, supply and return runs serving the same receivers paired,
    // and every mixing system checked for symmetry.
    virtual bool LinkSupplyReturn();
    // Pipes of the main trees take the data left open from their neighbours.
    virtual bool OnePipeConnections();
    // Every section of the trees and one-pipe loops that the designer left without a number gets
    // the next free one: a run without branches shares one, a return pipe its supply partner's.
    void NumberSections();
    // Rooms and receivers check their data, then, when they passed, the mixing systems theirs;
    // false when errors are present.
    virtual bool CheckObjectData();
    // First inlet temperatures, elevations and their agreement, the mixing zones and one circuit
    // per receiver (CheckTemperaturesAndElevations).
    virtual bool CheckMainTreeData();
    // The circuits of the receivers below the main supply section.
    virtual void CollectMainTreeCircuits();
    // Low-loss headers and heat buffers off the heat source are reported (false then).
    virtual bool EquipmentDataStep();
    // The fitting placement check of every zone's pair and of the main pair, with the network
    // cut at the zones.
    virtual bool PairCheck();
    // The fittings of the sections carrying a differential-pressure controller and its signal
    // point on the main supply tree are put in order from the upstream node.
    virtual bool SectionCheck();
    // Elbows, arcs, tees, crosses and branching pieces where the drawing turns and branches.
    virtual bool BendFittings();
    // The receivers' shares of each room's output must sum to 100 %.
    virtual bool RoomOutputShares();
    // The flat stations behind each section of the main trees are counted.
    virtual bool CheckTrees();
    // The design flows summed up both main trees with the flat stations' simultaneity; false when
    // errors are present.
    virtual bool SumTreeFlows();
    // Every pipe chooses its size row for its flow, then the receivers size their connections;
    // false when errors are present.
    virtual bool SelectDiameters();
    // Pipes without a designer's size take a neighbour's row where it serves the same flow, then
    // the selection runs again.
    virtual bool ReselectDiameters();
    // Temperatures down the supply tree from the general data's supply temperature and down the
    // return tree; the return temperature at the source kept in the general data.
    virtual void TemperatureStep();
    // The same with the volume flows, the heat source taking the general data's temperatures and
    // the one-pipe loops their final temperatures in between.
    virtual void SourceTemperatureStep();
    // Receivers sized for the design output their rooms ask of them.
    virtual void HeatGainStep();
    // Receivers' flows found for the output their rooms ask of them.
    virtual void ReceiverStep();
    // Summed loads and design values of both main trees with the flat stations' simultaneity, and
    // the heat buffers' extra load on their connection runs.
    virtual void SectionTotals();
    // The sections of the heat buffers' connection runs choose their sizes again.
    virtual void RefreshBufferRuns();
    // Once the flows are known: the low-loss headers sized (with their catalog Kv), the pump
    // modules' catalog Kv put on their connection sections, the flat stations' zone valves on
    // theirs.
    virtual void ApplyEquipmentResistances();
    // Smaller pipes where a run has pressure to spare, pass after pass until nothing changes; a
    // single pass only works out the surpluses.
    virtual void CorrectDiameters(bool singlePass = false);
    // The water volumes (m3) of the pipes to the flat stations, for the heat buffers' sizing: the
    // smallest from the source to one station and the total of all pipes serving any.
    virtual void ReceiverResults();
    // The surplus of every run throttled by its presettable fittings and its receivers' valves;
    // false when errors are present.
    virtual bool SelectValvesAndPresets();
    // Mixing zones: their secondary networks one by one, the primary network with the zones as
    // receivers, then every zone's valve, pump and warnings; the network is whole again after.
    void CorrectDiametersWithZones();
    // As the correction; true when the error collection holds no errors.
    bool ValvesAndPresetsWithZones();
    // Every main-tree circuit's pressure: what the source gives beyond its own loss with the
    // circuit's gravitational pressure; the receivers hear of it unless the flow analysis will.
    void SetCircuitPressureDrops();
    virtual void FloorConstructionSteps() {}
    // The pump modules choose their pumps for the pressures the valves stage left them, and so
    // do the flat stations for their modules.
    virtual void EquipmentResults();
    // The pump, the available pressure, misplaced pumps and the equipment's own result checks;
    // answers the result flag.
    virtual bool ResultChecks();
    // With more pressure at the source than the network needs: how the water would really share
    // itself out; each main-tree circuit keeps the per-cent change of its receiver's flow, every
    // flow is the design flow again afterwards.
    virtual void FlowAnalysis();
    // The rooms' heat balance, the other receivers' totals, then the general totals.
    virtual void ResultPasses();
    // Every section of both main trees keeps its own pressure loss for the results.
    virtual void FinalSectionResults();
    // The steel series of the shaped fittings in pipe type 36, and every section's share of the
    // fitting list.
    virtual void PrepareFittingList();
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
    // The main supply section's flow into the general data's results.
    void KeepMainFlow();
    // Every heat buffer sized for its stations; the positive loads summed into HeatBufferLoadTotal.
    void HeatBufferSteps();
    // Flat-station design load, reduced load and simultaneity, with the advice 60121, handed to
    // the general data for the results file.
    void FlatStationResults();
    void FlatStationLoads();
    // The routine on every room of every picture's room list.
    void ForEachRoom(const std::function<void(TPom&)>& routine);
    // The routine on each object of the named layer of every picture, in order. Defined in
    // calc/CalcLayerWalk.h, which the files that use it include.
    template <class Fn>
    void ForEachOnLayer(const char* layer, Fn&& routine);
    // The routine on each flat station the run collected.
    void ForEachFlatStation(const std::function<void(TFlatStation&)>& routine);
    // The routine on each section of the buffer's supply and return connection runs, from its
    // connection sections up through the parents.
    static void ForEachBufferRunSection(THeatBufferObject& buffer, const std::function<void(TDzialka&)>& routine);
    // Returns the model to its drawn state; each part is guarded so one failure stops no other.
    void CleanUp();

    // --- pressure losses, surpluses, authorities and presets
    // The losses of the whole network summed from the source (cumulative, own and gravitational
    // pressure of every section) and the additional pressure the source has to give.
    void SumPressureLosses();
    // The pressure each section below root has beyond what it needs.
    void DistributeSurplus(TDzialka* root);
    // The main return section's surplus from the source's pressures (warning 57018 once a run).
    void SetSourceSurplus();
    // The pressure the network needs at the source beyond the source's own loss.
    void SetAdditionalSourcePressure(double value);
    // Tries smaller rows on the unbranched run from start (and its partner's run) while the
    // extra loss fits into the surplus.
    void ReduceRunSizes(TDzialka* start, double surplus);
    // The thermostatic valves' drops for the required authority over the supply tree (as the
    // summation recorded it).
    void ValveAuthorityPass(const TSectionOrder& supply);
    // The drop (Pa) of the differential-pressure controller on the run from start or its
    // partner's run, with the valves of its loop; 0 without a controller.
    double ControllerLoop(TDzialka* start);
    // The presettable fittings of the run from start and its partner's run throttle surplus;
    // surplus ends as what they could not take up, which is all the sections below have left.
    void PresetRun(TDzialka* start, double& surplus);
    bool CheckTemperaturesAndElevations();
    // Regulating fittings counted on each pair of partner runs below the two roots; true when
    // the error collection holds no errors afterwards.
    bool CheckFittingPlacement(TDzialka* supplyRoot, TDzialka* returnRoot);
    bool AssignBendAndBranchFittings();

    TDane& Document;
    TCalcReporter& Reporter;
    // How the run ended: roStopped from its beginning until it ends otherwise; roNotStarted while
    // it has not begun (and after a tick that ended before it began).
    TRunOutcome Outcome = roNotStarted;
    // Save the project before the run.
    bool SaveFirst = true;
    // Called once the project is saved (when asked) and the run proper begins: the command puts
    // the old results away and opens the errors file here, so that a run that ends before leaves
    // them as they were.
    std::function<void()> OnRunStart;
    // The main sections next to the heat source (set by the connection check).
    TDzialka* MainSupply = nullptr;
    TDzialka* MainReturn = nullptr;
    TGraphObject16* HeatSource = nullptr;
    // Equipment of the pictures, referred to.
    std::vector<TGraphObject16*> LowLossHeaders, HeatBuffers, PumpModules, FlatStations;
    // The mixing zones, ordinary and of variants 3 and 4, made by the main-tree data check.
    std::vector<std::unique_ptr<TStrefaZmiesz>> OrdinaryZones, Variant34Zones;
    // The greatest nesting depth of the zones and the receivers counted by the data check.
    int32_t ZoneDepthMax = 0;
    int32_t ReceiverCounter = 0;
    // The last object number given; objects the run makes are numbered on from it.
    int32_t LastObjectNumber = 0;
    // Every receiver's circuit (owned) and those below the main supply section (referred to).
    std::unique_ptr<TObiegi> AllCircuits, MainTreeCircuits;
    uint8_t UseSourcePressure = 0;
    uint8_t HasMixingSystems = 0;
    uint8_t DiameterCorrection = 0;
    double WorkReal = 0;
    double SourcePressureAdd = 0;
    // The source pressure of the primary network, found by the mixing-zone wrappers.
    double PrimarySourcePressure = 0;
    // Flat-station results of the run (-1e17 without flat stations).
    double HeatBufferLoadTotal = 0;
    double FlatDesignLoad = EmptyReal;
    double FlatReducedLoad = EmptyReal;
    double FlatSimultaneity = EmptyReal;
    double GravityDifference = 0;
    // Pa the source has to give: its own loss plus the additional pressure of the network.
    double SourcePressureNeeded = 0;
    // Warning 57018 given in this run.
    bool SourcePressureWarned = false;
    // Every surplus counts as 0 (the mixing-zone wrappers set it).
    bool SurplusOff = false;
    // A pass of the diameter correction changed a size.
    bool DiametersChanged = false;
    std::unique_ptr<TIntList> IntList;
    // --- kept by the stages that run the temperature steps many times over and link, unlink or
    // move no section meanwhile: the order the steps meet the trees' sections in (nil: the steps
    // walk the trees).
    TPassOrder* KeptPassOrder = nullptr;
    // --- the design passes' supply temperatures (HeatBalance.cpp)
    // Whether the design passes' receiver steps leave every input of the supply temperature pass
    // as its last pass found it, so that a pass would give the same temperatures and losses
    // again: the supply tree holds pipes and radiators only (no equipment between, nothing
    // above its top) and only radiators take part in the rooms' outputs. Asked once the order
    // of the trees is recorded.
    bool DesignPassesKeepSupply();
    // While set the temperature step leaves the supply tree as the last pass left it.
    bool SupplyTemperaturesStand = false;
    // The supply tree at the volume step after the design passes (HeatBalance.cpp).
    // Set by the heat-gain loop when its last pass left the supply tree's temperatures and
    // losses standing (the plain design passes only, DesignPassesKeepSupply): the volume step
    // that follows works out the supply tree's volume flows only. That step clears it.
    bool VolumeSupplyStands = false;
    // Set with SupplyTemperaturesStand where the return tree recorded is plain as well
    // (TPassOrder::ReturnPlain): the receiver steps of the design passes change no input of a
    // return pipe's heat loss but its inlet temperature, which the return pass works out.
    bool ReturnLossesStand = false;
    // The last totals and the final losses in one walk (HeatBalance.cpp).
    // Where the run's last SectionTotals and FinalSectionResults stand: armed by ResultPasses when
    // nothing needs to come between the trees' totals and their losses (no one-pipe loop, no
    // charged buffer), then deferred by SectionTotals, which leaves the trees to
    // FinalSectionResults' walk.
    enum class TFinalTotals : uint8_t { Separate, Armed, Deferred };
    TFinalTotals FinalTotals = TFinalTotals::Separate;

private:
    // Working values of the authority walks, shared by the plain pass and the controller loops.
    struct TAuthorityWalk {
        double P = 0, B = 0, G = 0, U = 0, X = 0;
        int Pass = 1;
        TDzialka* Controller = nullptr;
        TDKDzt0* ControllerFitting = nullptr;
        bool ValveStep = true;
    };
    void AuthorityWalk(TDzialka* section, TAuthorityWalk& w);
    // A walk's step at one section (receiver: the section as one, or null) before the sections
    // below it; true when the walk goes below it.
    bool AuthorityEnter(TDzialka& section, TOdbiornik* receiver, TAuthorityWalk& w);
    void AuthorityReceiverStep(TOdbiornik& receiver, TAuthorityWalk& w);
    // The main run; false when it stopped early.
    bool MainRun();
    bool HeatGainLoop(int16_t variant);
    // One pass of the receiver kind; false when it found errors (or, with the test, on an abort).
    bool ReceiverPass(bool abortTest);
};

// Cleared by a result check that finds a fault the run must answer for; the result checks answer it.
extern bool CalcResultsOk;

// The calculation object of the run under way and its reporter; nil outside a run.
extern TCalcObject* CurrentCalcObject;

// Both trees of a supply and return pair: each pipe of an unbranched run takes the data it left
// open from its parent, then from its only child, then from its partner (or its parent again).
void CompletePipeData(TDzialka* supplyRoot, TDzialka* returnRoot);

// Numbers, saves and calculates the document with the silent reporter (the run of silent mode and
// of tests): how the run ended.
TRunOutcome RunCalculationSilently(TDane& document, bool saveFirst);
