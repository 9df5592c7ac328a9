#pragma once
// The flat station: the unit that serves one flat from the heating risers, a receiver with a
// primary pair of connections and, for the types with a heating zone, a second pair.
#include <cstdint>
#include <string>

#include "model/Odbior.h"

class TFlatStation : public TReciver4Connectors {
public:
    static constexpr uint16_t ClassCode = 866;
    static constexpr uint8_t Kind = 73;
    TFlatStation();
    TFlatStation(int32_t AX, int32_t AY);
    // The station's connections lie level.
    double HeightDifference() const override { return 0; }

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The four-connector receiver's record, then the station's entered values.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // Only the types with a heating zone use connectors 3 and 4.
    bool HasSecondConnectorPair() override { return ObjectSubtype == 0 || ObjectSubtype == 4; }

    double D_QHW_lmin = EmptyReal;
    std::string D_SymbolPumpHv;
    std::string D_SymbolPumpHWcir;
    double QHW = 0;
    double VlhHv = 0;
    double TR = 0;
    double QvlsCyr = EmptyReal;
    double Tmix = EmptyReal;
};
