#pragma once
// The hot-water tank of the riser diagram: a four-connector receiver, one pair per coil, that
// takes no flow and gives off no heat in the calculation.
#include <cstdint>

#include "model/Odbior.h"

class THotWaterTank : public TReciver4Connectors {
public:
    static constexpr uint16_t ClassCode = 867;
    static constexpr uint8_t Kind = 74;
    THotWaterTank();
    THotWaterTank(int32_t AX, int32_t AY);

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The four-connector receiver's record and nothing more.
    void Load(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
};
