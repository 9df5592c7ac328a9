#pragma once
// Receivers: the base of every heat receiver on the installation picture and the base of the
// receivers with a second pair of connections (flat stations, hot-water tanks).
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/EmptyValues.h"
#include "model/Zcgrz.h"

class TDKDzt0;
class TObieg;
class TPrzewod;
class TWyniki;

class TOdbiornik : public TZCGrzObject {
public:
    TOdbiornik();
    TOdbiornik(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    ~TOdbiornik() override;

    void SetResultValue(double value) { ResultValue = value; }
    void SetValveData(std::unique_ptr<TDKDzt0> data);
    // The regulating valve of the receiver's circuit (not owned; none clears it).
    void SetCircuit(TDKDzt0* valve) { CircuitValve = valve; }
    // The circuit's valve, else the receiver's own valve data.
    TDKDzt0* RegulatingValve() const { return CircuitValve ? CircuitValve : ValveData.get(); }

    // The symbol rectangle stands on the base line, centred on it; a line wider than the symbol
    // is hit over its whole length.
    int32_t DistanceTo(int32_t AX, int32_t AY) override;
    bool IntersectsRect(const TDrawRect16& rect) override;
    void AddBounds(TUpdateRegion16& region) override;
    void OnSelect() override;
    void DoUnselect() override;
    void AttachedSelected(TGraphObject16* obj) override;
    void AttachedUnselected(TGraphObject16* obj) override;

    // Clears the values of the last calculation run; the result value stays.
    virtual void ResetCalculation();
    virtual TOdbiornik* GetMainReceiver() { return this; }
    virtual bool ReportsOwnNumber() { return false; }
    // The design mass flow (kg/s) between a supply and a return temperature; empty without an
    // output or a cooling. The concrete receivers give their own.
    virtual double ComputeFlow(double t1, double t2);
    // The design heat output (W) the flow is computed from.
    virtual double DesignHeatOutput() { return DesignHeat; }
    virtual void MarkNoDiameter() { DiameterIndex = 254; }
    // The temperature the receiver gives back: the one set for it, else what its output leaves
    // of its inlet temperature at its flow.
    double OutletTemperature() override
    {
        return EndTemperature != EmptyReal ? EndTemperature : TZCGrzObject::OutletTemperature();
    }
    // Pairs the tops of the supply and the return runs that serve the same receivers; runs
    // whose level values never meet are marked as a mismatch.
    virtual void TraceCircuit();
    virtual void ClearCircuitMark() { CircuitMark = 0; }
    // Pa kept with the receiver for its run.
    double AddedPressure() override { return FAddedPressure; }
    virtual void AfterNumbering() {}
    virtual void GetCircuitHeaderText(std::string& text);
    // Once the results are read: the result receiver joins its room and reports its materials.
    virtual void CompleteResults(TWyniki&) {}
    // The output passes through the rooms: the heat to deliver in the design variant and in the
    // regulation variants (each sets OutputDone and answers the output), the share of the room
    // in per cent and the room's demand on the receiver. Receivers of fixed heat keep theirs.
    virtual double CalculateDesignOutput(double heat);
    virtual double CalculateActualOutput(double heat);
    virtual void ClearOutputDone() { OutputDone = 0; }
    virtual double GetRoomSharePercent() { return 0; }
    virtual void SetRoomHeatDemand(double) {}
    // Warnings of the flow analysis: the per-cent change of the flow, and the pressure (Pa)
    // available to the receiver's ring.
    virtual void ReportFlowDeviation(double) {}
    virtual void ReportPressureExcess(double) {}

    // The room whose rectangle holds the point strictly inside becomes the receiver's room;
    // changed is set when it had another room, missing when no rectangle holds the point.
    void AssignRoomAt(int32_t AX, int32_t AY, bool& changed, bool& missing);
    // The pressure (Pa) the receiver's valve has to work with.
    double GetAvailablePressure(double pressure) const;
    // Gives the valve data its authority at the section's flow.
    void ComputeValveAuthority(double pressure);
    // Reports an authority of the regulating valve outside its limits.
    void CheckValves() override;

    // Height H and width W of the symbol rectangle.
    int32_t TextHeight = 20;
    int32_t SymbolWidth = 25;
    // Kept with the receiver by the calculation or the results reader; empty until then.
    double ResultValue = EmptyReal;
    double FAddedPressure = 0;
    double EndTemperature = EmptyReal;
    // The design flow (kg/s), the ring's pressure limit (Pa), and whether the output was worked
    // out in the current pass.
    double CalcFlow = EmptyReal;
    double PressureLimit = EmptyReal;
    double RingPressure = EmptyReal;
    uint8_t OutputDone = 0;
    // The regulating valve's data (owned).
    std::unique_ptr<TDKDzt0> ValveData;
    TDKDzt0* CircuitValve = nullptr;
    uint8_t CircuitMark = 0;
    // The receiver's circuit of the run (owned by the run's circuit collection).
    TObieg* Circuit = nullptr;
    // Excess pressure, fitting sum, gravity term and its counterpart, loop flows.
    std::array<double, 6> CalcValues{EmptyReal, EmptyReal, EmptyReal, EmptyReal, EmptyReal, EmptyReal};
    double PressureExcess() const { return CalcValues[0]; }
    // The gravitational pressure of the receiver's circuit and what the circuits' difference
    // leaves over the circuit's losses (Pa).
    double CircuitGravityPressure() const { return CalcValues[2]; }
    double GravitySurplus() const { return CalcValues[3]; }
    void SetGravitySurplus(double value) { CalcValues[3] = value; }
    TDzialka* ValveSection = nullptr;
    // The radiator valve found on the supply run above the receiver (not owned).
    TDKDzt0* RadiatorValve = nullptr;
    TDzialka* StabiliserSection = nullptr;
    TDKDzt0* Stabiliser = nullptr;
    int32_t ReportedNumber = -1;
    double ValvePressure = EmptyReal;
    // The return section as a summation of the losses found it, and that summation's number
    // (0: none yet).
    TDzialka* KeptReturnSection = nullptr;
    uint64_t KeptReturnIn = 0;
    // The loss a summation of the losses asked of the receiver, and that summation's number
    // (0: none yet).
    double KeptLoss = 0;
    uint64_t KeptLossIn = 0;
};

class TReciver4Connectors : public TOdbiornik {
public:
    TReciver4Connectors() = default;
    TReciver4Connectors(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TOdbiornik(X1, Y1, X2, Y2) {}
    // Leaves the second pair's nodes, which list the receiver without owning it.
    ~TReciver4Connectors() override;

    // The section's record, then the catalog symbol, the ids of the second pair's nodes and
    // the mirrored flag. The second nodes stay empty until ResolveLinks.
    void Load(TObjectStream16& s) override;
    // Takes the second pair's ids from its nodes (-1 for none) before writing.
    void Store(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // The section's nodes, then the second pair's; an id that names no connector leaves the
    // slot empty.
    void ResolveLinks() override;
    void DetachObject(TGraphObject16* obj) override;
    void OwnerRemoved(TGraphObject16* owner) override;
    void ChangeOwner(TGraphObject16* oldOwner, TGraphObject16* newOwner) override;
    void BeginDrag() override;
    TSelector16* GetActiveSelector() override { return nullptr; }
    void GetTextLine(int32_t index, std::string& text) override;
    void GetText(std::string& text) override { text = Symbol; }
    // Frees the nodes that join nothing, then looks for pipe ends near each empty slot.
    bool ConnectWithOthers() override;
    void ResetCalculation() override;
    // Adds the device's heat to the general data's summary of such devices.
    void AddToTotals() override;
    // The heat (W) the device counts in the totals: the section's heat unless the device knows
    // better.
    virtual double GetHeatGain() const { return DesignHeat; }

    // Upper-cased; a changed symbol drops the cached catalog item and takes the item's subtype.
    virtual void SetSymbol(const std::string& value);
    // The catalog item of the symbol (not owned); the devices look theirs up.
    virtual const void* GetCatalogItem() { return CatalogItem; }
    // The subtype the catalog item gives the receiver.
    virtual uint8_t CatalogItemSubtype(const void*) { return ObjectSubtype; }
    virtual bool HasSecondConnectorPair() { return true; }
    // The pipe of the second pair's supply (58) or return (59) node, nil when none.
    TDzialka* GetSupplyPipe() const;
    TDzialka* GetReturnPipe() const;

    std::string Symbol;
    v16::TConnector* SecondSupplyNode = nullptr;
    v16::TConnector* SecondReturnNode = nullptr;
    int32_t SecondSupplyNodeId = -1;
    int32_t SecondReturnNodeId = -1;
    // Cache of the catalog item that matches Symbol (not owned).
    const void* CatalogItem = nullptr;

protected:
    // Copies the receiver's part into a copy that the subclass made.
    void CopyReceiverTo(TReciver4Connectors& copy) const;

private:
    void FreeLooseNodes();
    // Joins the pipe's free end to the slot its kind fills (nothing when that slot is taken).
    void JoinPipeEnd(TPrzewod& pipe, bool atStart);
};
