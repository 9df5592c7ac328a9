#pragma once
// Floor heating: the receiver of one underfloor loop on the riser diagram and its area on a
// floor plan, linked with each other.
#include <array>
#include <cstdint>
#include <string>

#include "drawing16/BasgrobjShapes.h"
#include "model/Odbior.h"

// What the floor heater and its result variant share: the construction and the calculated values.
class TGrzPodl0 : public TOdbiornik {
public:
    TGrzPodl0();
    TGrzPodl0(int32_t AX, int32_t AY);

    // The section's record, the construction symbol and the share.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;

    virtual int16_t GetLoopDiameter() const { return LoopDiameter; }

    const void* Construction = nullptr;
    std::string ConstructionSymbol;
    double SurfaceTemp = EmptyReal;
    double SurfaceTempBelow = EmptyReal;
    double BorderSurfaceTemp = EmptyReal;
    double BorderSurfaceTempBelow = EmptyReal;
    double HeatFluxUp = EmptyReal;
    double HeatFluxDown = EmptyReal;
    double BorderHeatFluxUp = EmptyReal;
    double BorderHeatFluxDown = EmptyReal;
    double RoomTemperature = EmptyReal;
    double TemperatureBelow = EmptyReal;
    double HeatOutput = EmptyReal;
    double SharePercent = EmptyReal;
    double Spacing = EmptyReal;
    double BorderSpacing = EmptyReal;
    double Area = EmptyReal;
    double BorderArea = EmptyReal;
    double LoopLength = EmptyReal;
    double BorderLoopLength = EmptyReal;
    double WaterVelocity = EmptyReal;
    double ResultHeat = EmptyReal;
    // Nominal diameter of the loop pipe; -32768 lets the program choose.
    int16_t LoopDiameter = EmptySmallInt;
};

class TGrzPodl : public TGrzPodl0 {
public:
    static constexpr uint16_t ClassCode = 818;
    static constexpr uint8_t Kind = 68;
    // Flags bit: the area is not corrected after the spacing was chosen.
    static constexpr uint16_t NoAreaCorrection = 0x20;
    TGrzPodl();
    TGrzPodl(int32_t AX, int32_t AY);

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;

    bool CorrectsArea() const { return (Flags & NoAreaCorrection) == 0; }

    // Empty means 10 K.
    double DesignCooling = EmptyReal;
    double GivenSpacing = EmptyReal;
    double GivenBorderSpacing = EmptyReal;
    double TotalArea = EmptyReal;
    double GivenBorderArea = EmptyReal;
    std::string RoomSymbol;
    std::string RoomBelowSymbol;
    // Stored and copied only.
    std::array<std::string, 7> SpareTexts;
};

// The floor heater's area on a plan: the loop's floor rectangle with its border strips and the
// point where the loop is connected.
class TGrzPodlRzut : public v16::TFillRectangleObject {
public:
    static constexpr uint16_t ClassCode = 821;
    static constexpr uint8_t Kind = 102;
    TGrzPodlRzut();
    TGrzPodlRzut(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The rectangle's record, the linked heater's id, the border widths and the offsets.
    void Load(TObjectStream16& s) override;
    // Takes the linked heater's id from the link (-1 for none) before writing.
    void Store(TObjectStream16& s) override;
    void StoreResults(TObjectStream16& s) override { Store(s); }
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // Links the floor heater named by LinkedId; an id naming none leaves the link empty.
    void ResolveLinks() override;

    uint8_t UseCalculatedSpacing = 0;
    int32_t LinkedId = -1;
    double PlanBorderSpacing = 0.1;
    double PlanSpacing = 0.2;
    int16_t LeftBorderWidth = 0;
    int16_t RightBorderWidth = 0;
    int16_t TopBorderWidth = 0;
    int16_t BottomBorderWidth = 0;
    int32_t InletOffsetX = 0;
    int32_t InletOffsetY = 0;
    int32_t TextOffsetX = 0;
    int32_t TextOffsetY = 0;
    int32_t TextBlockHeight = 10;
    int32_t TextBlockWidth = 10;
    double BendRadius = 0.1;
};
