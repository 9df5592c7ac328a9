#pragma once
// Circuits: the water path through one receiver, from the heat source along the supply tree to the
// receiver and back along the return tree. A run makes one per receiver, finds the gravitational
// pressure difference between the highest and the lowest circuit, and writes one results record
// per circuit.
#include <cstdint>
#include <string>

#include "foundation/EmptyValues.h"
#include "foundation/Lines16.h"

class TDOgol;
class TSummationKept;
class TOdbiornik;

class TObieg : public TLinesItem16 {
public:
    static constexpr uint16_t ClassCode = 811;

    TObieg() = default;
    TObieg(TOdbiornik* receiver, double height);

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The circuit's own record: receiver number, then the five reals in field order.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // Takes the receiver's gravitational pressure, then writes receiver number, dH, circuit
    // pressure drop, gravitational pressure and flow change.
    void StoreResults(TObjectStream16& s) override;
    void GetText(int32_t, int32_t, std::string& text) override { text.clear(); }

    // Not owned; the receiver refers back through its Circuit.
    TOdbiornik* Receiver = nullptr;
    // The receiver's object number as read (the receiver itself is not in a stream).
    int32_t ReceiverNumber = 0;
    // m.
    double Height = 0;
    // Pa.
    double CircuitPressureDrop = EmptyReal;
    double SecondResult = EmptyReal;
    // %.
    double FlowChange = EmptyReal;
    // Pa.
    double GravityPressure = EmptyReal;
};

// A collection of circuits in the order they were added. The run's all-circuits collection owns
// its circuits; the main-tree collection only refers to them.
class TObiegi : public TLinesColl16 {
public:
    static constexpr int32_t DefaultCapacity = 100;

    explicit TObiegi(bool ownsItems = true);
    ~TObiegi() override;

    TObieg* Circuit(int32_t index) const { return static_cast<TObieg*>(At(index)); }
    // Pa between the highest and the lowest circuit, at the run's supply and return temperatures;
    // 0 for fewer than two circuits or with the option to count it switched off.
    double GravityPressureDifference(const TDOgol& general) const;
    // Each receiver's gravitational surplus: what the difference leaves over the losses of the
    // receiver and of its unbranched supply and return runs, never below 0. The pipes' losses
    // and the receivers' return sections go into kept when one is given.
    void GravitySurplus(double difference, TSummationKept* kept = nullptr) const;

    bool OwnsItems = true;

protected:
    void FreeItem(TObject* item) override;
    // Only circuits belong here: any other record in a file is corruption.
    std::unique_ptr<TStreamableObject16> GetItem(TObjectStream16& s) override;
};

// The circuit collection of the run under way in results form; an empty collection outside a run.
void StoreCircuitResults(TObjectStream16& s);

// Registers the circuit with the object stream (once, however often called).
void InitObiegUnit();
void DoneObiegUnit();
