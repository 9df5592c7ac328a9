#pragma once
// The other heat receiver: a consumer given by its heat output and its flow or cooling, with its
// resistance and water capacity, on the other-receivers layer.
#include <cstdint>
#include <string>

#include "model/Odbior.h"

class TOdbInny : public TOdbiornik {
public:
    static constexpr uint16_t ClassCode = 815;
    static constexpr uint8_t Kind = 61;
    TOdbInny();
    TOdbInny(int32_t AX, int32_t AY);

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The section's record, then the receiver's data; text offsets from 3.00 files on, the
    // display texts from 3.80 files only.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;

    // The subtype's extent and the heat text centred above it.
    void SetDefaultGeometry();

    int32_t TextX = 0;
    int32_t TextY = 0;
    std::string DisplaySymbol;
    std::string Size;
    std::string DisplayProducer;
    std::string CatSymbol;
    int32_t HeatOutput = EmptyInt;
    double DesignFlow = EmptyReal;
    // 255 when not given.
    uint8_t DesignCooling = EmptyByte;
    uint8_t WorkCooling = EmptyByte;
    int32_t Resistance = EmptyInt;
    int16_t Capacity = EmptySmallInt;
    std::string Description;
    double ResistanceCoef = EmptyReal;
};
