#pragma once
// The heat source: the root of the network the calculation builds. One class serves five kinds,
// chosen by the style byte: floor-standing boiler, wall boiler, heat exchanger, plate heat
// exchanger and the supply point of the installation.
#include <cstdint>
#include <string>

#include "model/Zcgrz.h"

enum : uint8_t { okHeatSource = 62 };
// Kinds of heat source (the style byte).
enum : uint8_t { hsFloorBoiler, hsWallBoiler, hsExchanger, hsPlateExchanger, hsSupplyPoint };

class TZCObject : public TZCGrzObject {
public:
    static constexpr uint16_t ClassCode = 810;
    TZCObject();
    TZCObject(int32_t AX, int32_t AY);
    uint16_t GetRegistrationCode() const override { return ClassCode; }

    // The section record, then the symbol text, the mirrored flag, the two kept values and the
    // two design temperatures. Files before 3.00 get the kind's default size.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // The results file holds the same record.
    void StoreResults(TObjectStream16& s) override { Store(s); }
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;

    // DX and DY of the kind; other kinds keep their size.
    void SetDefaultSize();

    std::string SymbolText;
    double ValueA = -1e17;
    double ValueB = -1e17;
    int16_t SupplyTemperature = static_cast<int16_t>(0x8000);
    int16_t TemperatureDifference = static_cast<int16_t>(0x8000);
};
