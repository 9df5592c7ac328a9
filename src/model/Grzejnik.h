#pragma once
// The radiator: a receiver drawn as a rectangle on the radiators layer, naming a radiator or a
// type series of the radiator catalog by its symbol.
#include <cstdint>
#include <string>

#include "model/Odbior.h"

class TGrzejnik : public TOdbiornik {
public:
    static constexpr uint16_t ClassCode = 805;
    static constexpr uint8_t Kind = 60;
    TGrzejnik();
    // A new radiator 140 wide and 60 high standing on (X, Y).
    TGrzejnik(int32_t AX, int32_t AY);

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The section's record, then the radiator's data record.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;

    virtual const std::string& GetSymbol() const { return Symbol; }

    double OutputFactor = EmptyReal;
    // Inset of the connection points from the corners.
    int32_t Margin = 5;
    std::string Symbol;
    // Elements, or metres when SizeInMetres; 0 lets the calculation choose.
    double Size = 0;
    // Flow-in coefficient in a one-pipe system.
    double Beta = EmptyReal;
    double SharePercent = 100;
    double PlacementCoef = 1.0;
    double ShieldingCoef = 1.0;
    // Row of the connection-variant table; 255 while not determined.
    uint8_t ConnectionVariant = 1;
    double MaxLength = 0;
    // Empty finds the room from the room zones under the radiator.
    std::string RoomSymbol;
    uint8_t SizeInMetres = 0;
    // Catalog items (not owned); looked up on demand.
    const void* CatItem = nullptr;
    const void* SavedCatItem = nullptr;
    uint16_t SizeRow = 0;
    double HeatOutput = 0;
    double ResultOutput = EmptyReal;
    double FlowChange = EmptyReal;
    uint8_t SizeFixed = 0;
    uint8_t ValveItemFromSet = 0;

    // One-pipe loops: the share limit the loop gives the radiator, the bypass made for its valve
    // set (not owned) and the local-resistance sum of its connection.
    double BetaLimit = EmptyReal;
    TGraphObject16* ZZBypass = nullptr;
    double ConnectionResistance() const { return ConnectionResistanceSum; }
    double ConnectionResistanceSum = 0;
    // The radiator's share of its room's heat loss, at least 10 W; without a room the design
    // heat given, at least 10 W.
    double DesignHeatOutput() override;
};
