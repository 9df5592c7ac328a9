#pragma once
// Mixing systems: the rectangle with four pipe connectors that joins a primary circuit to a
// secondary one, and the catalog equipment drawn as one (low-loss header, heat buffer, pump
// module).
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "drawing16/BasgrobjShapes.h"
#include "foundation/EmptyValues.h"

class TPrzewod;

// Geometry and the four connectors; never stored by itself.
class TZmieszObject0 : public v16::TRectangleObject {
public:
    TZmieszObject0();
    TZmieszObject0(int32_t AX, int32_t AY);
    // Leaves its connectors, which list the system without owning it.
    ~TZmieszObject0() override;

    // The line's record, the offsets, the vessel length (3.80 files only), the rotation and the
    // connector ids. Connectors stay empty until ResolveLinks.
    void Load(TObjectStream16& s) override;
    // Takes the connector ids from the connectors (-1 for a free one) before writing.
    void Store(TObjectStream16& s) override;
    // The connectors named by the ids; an id naming none leaves that connector free.
    void ResolveLinks() override;
    void DetachObject(TGraphObject16* obj) override;
    void OwnerRemoved(TGraphObject16* owner) override;

    int32_t SupplyOffset = 10;
    int32_t ReturnOffset = 0;
    int32_t VesselLength = 0;
    uint8_t Rotated = 0;
    std::array<int32_t, 4> ConnectorIds{-1, -1, -1, -1};
    bool IsResult = false;
    std::array<v16::TConnector*, 4> Connectors{};
};

class TZmieszObject : public TZmieszObject0 {
public:
    static constexpr uint16_t ClassCode = 822;
    static constexpr uint8_t Kind = 69;
    TZmieszObject();
    TZmieszObject(int32_t AX, int32_t AY);
    ~TZmieszObject() override;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The base record, the ids of the valves and the pump symbol, then the temperatures, flows
    // and pump pressures.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // The record, the second valve's pipe's results, then the ids of the first, fourth, third
    // and second sections (-1 none).
    void StoreResults(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // The connectors, then the valves and the pump symbol by id; they follow the system.
    void ResolveLinks() override;
    void DetachObject(TGraphObject16* obj) override;

    double TZmiesz = EmptyReal;
    double TZmieszDane = EmptyReal;
    double dPpomp = EmptyReal;
    double G1 = EmptyReal;
    double G2 = EmptyReal;
    double D_dPpump = EmptyReal;
    // The variant's valves and its pump symbol (attached to the system).
    TGraphObject16* Valve = nullptr;
    TGraphObject16* SecondValve = nullptr;
    TGraphObject16* Accessory = nullptr;
    int32_t ValveId = -1;
    int32_t SecondValveId = -1;
    int32_t AccessoryId = -1;
    // The sections joined at the four connectors in the calculated network (not owned).
    TGraphObject16* FirstSection = nullptr;
    TGraphObject16* SecondSection = nullptr;
    TGraphObject16* ThirdSection = nullptr;
    TGraphObject16* FourthSection = nullptr;
    // The pipe that carries the second valve in the calculation.
    std::unique_ptr<TPrzewod> SecondValvePipe;
    // Of a result: the sections in stored order (first, fourth, third, second) and their ids.
    std::array<int32_t, 4> ResultSectionIds{-1, -1, -1, -1};
    std::array<TGraphObject16*, 4> ResultSections{};

    // --- what the network passes ask of the system (ZmieszCalc.cpp)
    // The flow (kg/s) the system draws from the section it is connected to.
    double ConnectionFlow() const;
    double GetTZmiesz() const { return TZmiesz; }
    void SetTZmieszDane(double t) { TZmieszDane = t; }
    // The return temperature (°C) on the primary side.
    double GetTpPrim() const;
    // The supply section's flow changed to g (kg/s).
    void UpdateFromSupply(double g);
    double TpPrim = EmptyReal;

protected:
    void CopyMixingTo(TZmieszObject& copy) const;
};

// A mixing system read back from the results file.
class TWZmieszObject : public TZmieszObject {
public:
    static constexpr uint16_t ClassCode = 10822;
    TWZmieszObject() { IsResult = true; }

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // What StoreResults wrote; results files before the newest hold no section ids.
    void Load(TObjectStream16& s) override;
    // The mixing system's links, then the result sections by id.
    void ResolveLinks() override;
};

// Equipment found by a catalog symbol; never stored by itself.
class TSymbolZmieszObject : public TZmieszObject {
public:
    using TZmieszObject::TZmieszObject;
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;

    std::string Symbol;
    const void* CatItem = nullptr;
};

// Equipment with a size typed by the designer; never stored by itself.
class TSymbolSizeZmieszObject : public TSymbolZmieszObject {
public:
    using TSymbolZmieszObject::TSymbolZmieszObject;
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;

    std::string D_Size;
};

class TLowLossHeaderObject : public TSymbolSizeZmieszObject {
public:
    static constexpr uint16_t ClassCode = 869;
    static constexpr uint8_t Kind = 79;
    TLowLossHeaderObject();
    TLowLossHeaderObject(int32_t AX, int32_t AY);

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The flow ratio is stored where the pump pressure would be.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;

    // The boiler-side flow per heating-side flow: the ratio entered, else 1.2.
    double GetPrimLowLossHeaderMInc() const { return D_PrimLowLossHeaderMInc == EmptyReal ? 1.2 : D_PrimLowLossHeaderMInc; }

    double V = EmptyReal;
    double D_PrimLowLossHeaderMInc = EmptyReal;
};

class THeatBufferObject : public TSymbolSizeZmieszObject {
public:
    static constexpr uint16_t ClassCode = 870;
    static constexpr uint8_t Kind = 80;
    THeatBufferObject();
    THeatBufferObject(int32_t AX, int32_t AY);

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;

    double Vmin = EmptyReal;
    double PowerReserve = EmptyReal;
    double SimultAptStNo = EmptyReal;
    double QhwSim = EmptyReal;
    double QHv = EmptyReal;
    double NeerestFlatStationPipeVolume = EmptyReal;
    double AllFlatStationPipeVolume = EmptyReal;
    // W the buffer takes while charging, left by its equipment step in a run.
    double HeatLoad = EmptyReal;
};

class TPumpModuleObject : public TSymbolZmieszObject {
public:
    static constexpr uint16_t ClassCode = 871;
    static constexpr uint8_t Kind = 81;
    TPumpModuleObject();
    TPumpModuleObject(int32_t AX, int32_t AY);

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;

    std::string D_SymbolPump;
    double dPCor = EmptyReal;
    double dPr = EmptyReal;
    double HCor = EmptyReal;
    double H = EmptyReal;
    double Hr = EmptyReal;
    double V = EmptyReal;
};
