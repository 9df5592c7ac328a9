#pragma once
// Building materials of the older catalogs: homogeneous materials given by their conductivity,
// layers of inhomogeneous structure given by their thermal resistance, and the three predefined
// air layers. Thicknesses in m, lambda in W/(m K), resistances in m2 K/W.
#include <cstdint>
#include <memory>
#include <string>

#include "tables/Katalog.h"

// The flags bit of the items the project writer stores with the project.
constexpr uint32_t MatItemStoredFlag = 0x200;

// Humidity conditions of the resistance look-ups.
constexpr uint8_t MatConditionNormal = 0, MatConditionHumid = 1, MatConditionNone = 255;

class TMatItem : public TSOPKatItem {
public:
    // The item header by the version of the file being read: project files of version 3.00 carry
    // the older header (no type code, a spare byte before the producer).
    void Load(TObjectStream16& s) override;

    // Items of the main files and the air layers are not the user's to edit.
    bool IsEditable() const override { return !Predefined; }
    virtual double GetLambda(uint8_t Condition) const;
    virtual double GetDensity() const;
    // The thickness a layer of LayerThickness has of this material.
    virtual double GetThickness(double LayerThickness) const { return LayerThickness; }
    // Direction: the heat-flow code of the layer's place; Value1 and Value2 pass through from
    // the caller.
    virtual double GetResistance(uint8_t Direction, uint8_t Condition, double Thickness, int32_t Value1,
                                 int32_t Value2) const;
    virtual std::string GetListText() const = 0;

    uint8_t Predefined = 0;

protected:
    // The material records' symbols hold at most 10 characters; a user's own is normalised.
    void CutSymbol();
};

// A homogeneous material.
class TMatLam : public TMatItem {
public:
    static constexpr uint16_t ClassCode = 600;
    TMatLam();
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;

    double GetLambda(uint8_t Condition) const override;
    double GetDensity() const override { return Density; }
    // The material's own thickness, when it has one, overrides the layer's.
    double GetThickness(double LayerThickness) const override;
    // The thickness over lambda; empty for an empty thickness or lambda.
    double GetResistance(uint8_t Direction, uint8_t Condition, double Thickness, int32_t Value1,
                         int32_t Value2) const override;
    std::string GetListText() const override;
    void CopyTo(std::unique_ptr<TMatLam>& Target) const;

    double LamNormal;
    double LamHumid;
    double Density;
    double Thickness;
    int16_t Reserved = 0;
};

// A layer of inhomogeneous structure given by its resistance.
class TMatR : public TMatItem {
public:
    static constexpr uint16_t ClassCode = 601;
    TMatR();
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;

    // Always its own thickness, even an empty one.
    double GetThickness(double) const override { return Thickness; }
    double GetResistance(uint8_t Direction, uint8_t Condition, double Thickness, int32_t Value1,
                         int32_t Value2) const override;
    std::string GetListText() const override;
    void CopyTo(std::unique_ptr<TMatR>& Target) const;

    double RNormal;
    double RHumid;
    double Thickness;
    int16_t Reserved = 0;
};

// An unventilated air layer.
class TMatWP : public TMatItem {
public:
    static constexpr uint16_t ClassCode = 608;
    TMatWP();
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    bool IsEditable() const override { return false; }
    double GetResistance(uint8_t Direction, uint8_t Condition, double Thickness, int32_t Value1,
                         int32_t Value2) const override;
    std::string GetListText() const override;

protected:
    TMatWP(int SymbolMsg, int DescriptionMsg, uint16_t Type);
};

// A slightly ventilated air layer: half the unventilated resistance.
class TMatSWWP : public TMatWP {
public:
    static constexpr uint16_t ClassCode = 612;
    TMatSWWP();
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    double GetResistance(uint8_t Direction, uint8_t Condition, double Thickness, int32_t Value1,
                         int32_t Value2) const override;
};

// A well ventilated air layer: no resistance to speak of.
class TMatDWWP : public TMatWP {
public:
    static constexpr uint16_t ClassCode = 613;
    TMatDWWP();
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    double GetResistance(uint8_t, uint8_t, double, int32_t, int32_t) const override { return 0.00001; }
};

class TKatMatLam : public TKatalog {
public:
    using TKatalog::TKatalog;
    std::unique_ptr<TKatItem> NewItem() override { return std::make_unique<TMatLam>(); }

protected:
    // A record of another kind than a material is a damaged item of the file.
    std::unique_ptr<TStreamableObject16> ReadItem(TObjectStream16& s) override;
};

class TKaTMatR : public TKatalog {
public:
    using TKatalog::TKatalog;
    std::unique_ptr<TKatItem> NewItem() override { return std::make_unique<TMatR>(); }

protected:
    std::unique_ptr<TStreamableObject16> ReadItem(TObjectStream16& s) override;
};

// The resistance of an unventilated air layer of thickness d by the heat-flow direction code
// (4, 8, 10, 11, 12 upward; 5, 6, 7, 9 downward; 13, 14, 15 horizontal); empty for an empty d.
double AirLayerResistance(uint8_t Direction, double d);

void RegisterMaterialClasses();
