#pragma once
// One-pipe systems: the loop pipe and its plan-view counterpart, the three forms of bypass that
// carry the radiators along a loop, and the receiver that stands for a whole loop in the
// calculation.
#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include "model/PrzewRzut.h"
#include "model/Przew.h"
#include "model/Odbior.h"

class TNastDztItems;

// Stored as a supply pipe; only the code tells it apart.
class TPipe1Pipe : public TPrzewodZ {
public:
    static constexpr uint16_t ClassCode = 828;
    TPipe1Pipe();
    TPipe1Pipe(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // Pipes and bypasses joining it take its nearer end; anything else is answered as by a
    // plain pipe.
    bool GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t kind) override;
    // Loops that branch, and bypasses joined to supply or return pipes the wrong way.
    virtual void CheckConnections();

    // A loop pipe that continues a supply (return) pipe becomes one: a new pipe takes its
    // place, number and attached objects, and the loop pipe is freed. Answers the new pipe.
    static TPrzewod* ConvertToSupplyPipe(TPipe1Pipe* loopPipe);
    static TPrzewod* ConvertToReturnPipe(TPipe1Pipe* loopPipe);
};

class TPipe1PipeView : public TPrzewodZRzut {
public:
    static constexpr uint16_t ClassCode = 829;
    TPipe1PipeView();
    TPipe1PipeView(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void GetLinkableKinds(TKindSet16& kinds) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
};

// The vertical bypass, base of the other two forms. The project file holds the loop pipe's
// record; the links to receivers and their connection pipes exist in results files only.
class TByPass1PipeV : public TPipe1Pipe {
public:
    static constexpr uint16_t ClassCode = 830;
    TByPass1PipeV();
    TByPass1PipeV(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // The supply pipe's line, then a short mark across each end.
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void AddBounds(TUpdateRegion16& region) override;
    // The vertical form stays vertical.
    void MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    // Clears the links of the last run and puts the bypass first at both nodes.
    virtual void ResetCalculation();
    void SetReceiver1(TOdbiornik* receiver) { Receiver1 = receiver; }
    void SetReceiver2(TOdbiornik* receiver) { Receiver2 = receiver; }
    // The flow shares through the receivers against their β and limits.
    virtual void CheckShares();
    // The pressure between the bypass's nodes: the largest loss of its parallel paths (the
    // bypass and each receiver's branch less its gravity share). Sets the bypass's required
    // resistance and the receivers' excess pressures. A ZZ bypass answers its radiator's loss.
    double ComputeNodePressure();
    // Smaller bypass sizes for a resistance the presets cannot take, then the presets of the
    // bypass and of the receivers' branches take what is left.
    void BalanceBypass();
    // The one-pipe valve's share for receiver 1 beside the bypass: radiator branch Kv x and
    // bypass Kv y (1e37 while unknown) at the bypass's volume flow; its two loss shares follow.
    // Answers false when the bypass carries no valve with one-pipe valve data.
    bool ComputeValveShare(double x, double y, const TDzialka* before);
    // The nodes, then the bypass goes first in its return node's list (and its supply node's on
    // result objects), where the calculation looks for it.
    void ResolveLinks() override;
    // The pipe's results record, then the six stored ids.
    void StoreResults(TObjectStream16& s) override;
    void LoadResults(TObjectStream16& s) override;

    // Receiver 1's supply and return connection pipes, receiver 2's, receiver 1, receiver 2.
    std::array<int32_t, 6> StoredIds{-1, -1, -1, -1, -1, -1};

    // Calculation state (links not owned).
    TOdbiornik* Receiver1 = nullptr;
    TOdbiornik* Receiver2 = nullptr;
    TOdbiornik* DirectRadiator = nullptr;
    TGraphObject16* OnePipeValve = nullptr;
    // Receiver 1's supply and return connection pipes, then receiver 2's.
    std::array<TDzialka*, 4> ConnectionPipes{};
    std::array<double, 2> ShareCandidates{0, 0};
    // Pa: what the bypass must add so that all paths between its nodes lose the same pressure.
    double RequiredResistance = 0;
    double NodePressure = 0;
    // Pa: the one-pipe valve's loss on receiver 1's supply connection pipe and on the bypass.
    std::array<double, 2> ValveLossShares{0, 0};

protected:
    void MakeFirstOn(v16::TConnector* node);
};

class TByPass1PipeH : public TByPass1PipeV {
public:
    static constexpr uint16_t ClassCode = 831;
    TByPass1PipeH();
    TByPass1PipeH(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // The horizontal form stays horizontal.
    void MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
};

// The bypass built into a radiator valve set.
class TByPass1PipeZZ : public TByPass1PipeV {
public:
    static constexpr uint16_t ClassCode = 833;
    TByPass1PipeZZ();
    TByPass1PipeZZ(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    // The valve set that made it forgets it.
    ~TByPass1PipeZZ() override;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // Follows its handles freely.
    void MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    void SetValveSet(TGraphObject16* valveSet) { ValveSet = valveSet; }

    // The valve set that carries it (not owned); none after creation and loading.
    TGraphObject16* ValveSet = nullptr;
    // Made by its DirectRadiator, which knows it; whichever goes first lets go of the other.
    bool MadeByRadiator = false;
};

// A bypass of a calculation run that goes: it lets go of its nodes (which others hold) and is
// freed, by its picture when it lies on one.
void FreeRunBypass(TByPass1PipeZZ* bypass);

// A whole one-pipe loop as one receiver of the main network. The calculation makes it; the
// project file never holds it, the results file does (with the ids of the loop's elements).
class TOnePipeOdb : public TOdbiornik {
public:
    static constexpr uint16_t ClassCode = 832;
    TOnePipeOdb();
    // The nodes are its pipes' and may be gone already: it lets go of them without a word.
    ~TOnePipeOdb() override;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // Never hit.
    int32_t DistanceTo(int32_t, int32_t) override { return INT32_MAX; }
    void ResetCalculation() override;
    // Forgets its nodes and the id list.
    void FreeCalculation();
    TDzialka* GetSupplySection() const { return Parent; }
    TDzialka* GetReturnSection() const { return Children.empty() ? nullptr : Children.front(); }
    double GetFlow() const { return Flow; }
    double GetHeatGain() const { return Heat; }
    double OutletTemperature() override { return ReturnTemperature; }
    double ComputeHeatFlow();
    void AfterNumbering() override;

    // The loop's design mass flow from its radiators' demands, their shares and the flows that
    // follow from them; a flow already known is answered as it stands.
    double ComputeFlow(double t1, double t2) override;
    // The loop share and each radiator's flow share β, with the bypasses' temperatures.
    void ComputeShares(double t1, double t2);
    // The loop flow over its pipes, bypasses and radiators.
    void DistributeFlows();
    // The first pass: temperatures along the loop and the sizes of its pipes, bypasses and
    // connection pipes. The radiators get the water's temperature at their bypass, which drops by
    // what the radiators passed so far give off.
    void SelectDiameter();
    // The second pass: heat gains and temperatures along the loop with the radiators' returns
    // mixed in; a bypass with a one-pipe valve iterates its share (at most 21 steps).
    void CalculateHeatLoss() override;
    // After the supply volumes: the final temperatures and volume flows along the loop.
    void FinalTemperaturePass();
    // The loop's pressure loss (loop pipes and bypass node pressures) and gravity pressure.
    double PressureLoss() override;
    double GravityPressure();
    // The loop takes the size of the pipe that feeds it; every size is allowed.
    void MarkNoDiameter() override {}
    static uint32_t AdmissibleSizes() { return 0x0FFFFFFF; }
    // The loop pipes' presets.
    void AddPresetItems(TNastDztItems& presets) override;
    // The loop's pressure loss, then every bypass's balance.
    void BalanceBypasses();
    // The loads of the radiators' branches, summed into the loop and shared out over its pipes.
    void AccumulateLoads();
    // The pressure losses of the radiators' connection pipes.
    void ConnectionPipesLossPass();
    // Checks every radiator and bypass and lists the element ids for the results.
    void CheckValves() override;
    // Percent change of the loop's flow against its excess pressure.
    void CheckFlowChange(double percent);
    // An excess pressure above a fifth of the pressure given.
    void CheckExcessPressure(double pressure);
    // Takes the valve-set bypasses made for the run off their nodes and frees them.
    void ReleaseTemporaryBypasses();

    // Flow order; items not owned.
    std::vector<TByPass1PipeV*> Bypasses;
    std::vector<TPrzewod*> Elements;
    std::vector<TOdbiornik*> Receivers;
    double Heat = 0;
    double ReturnTemperature = 0;
    double LoopShare = 0;
    uint8_t FirstPassMark = 1;
    void Load(TObjectStream16& s) override;
    // The section record, the element ids (count, capacity, element size 4, the ids), then the
    // ids of the feeding supply section and of the return section.
    void StoreResults(TObjectStream16& s) override;
    void LoadResults(TObjectStream16& s);

    // Ids of the loop's elements in flow order.
    std::vector<int32_t> ElementIds;
    int32_t SupplySectionId = -1;
    int32_t ReturnSectionId = -1;

private:
    // The element before the bypass in flow order; nil for the first.
    TPrzewod* PreviousElement(const TByPass1PipeV* bypass) const;
    // The first pass's valve share of receiver 1 and the flows that follow from it.
    void ValveStep(TByPass1PipeV& bypass, const TDzialka* before);
    // The valve share iterated against the bypass's and the branch's Kv (second pass).
    void IterateValveShare(TByPass1PipeV& bypass, const TDzialka* before);
    // The return flows of the bypass's receivers mixed into the bypass's; answers the mixed
    // temperature. volumes runs the volume passes in place of the temperature passes.
    double MixAtBypass(TByPass1PipeV& bypass, bool volumes);
};
