#pragma once
// The layers of a construction: a material named by symbol with a thickness, and the layer as
// read back from a results file with the resistance the calculation found.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/Lines16.h"

class TMatItem;
class TVarKat;

// What a layer's table line is computed for: the heat-flow direction code, the humidity
// condition, and two values passed on to the material's resistance.
struct TLayerLineContext {
    uint8_t Direction = 0;
    uint8_t Condition = 0;
    int32_t Value1 = 0;
    int32_t Value2 = 0;
};

class TWarstwa : public TLinesItem16 {
public:
    static constexpr uint16_t ClassCode = 604;
    TWarstwa();
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // Project files of versions 2.00 and 2.10 have no texts.
    void Load(TObjectStream16& s) override;
    // Marks the material for the project writer; a results file gets no texts.
    void Store(TObjectStream16& s) override;
    // The record as Store writes it, then the resistance (read back as a result layer).
    void StoreResults(TObjectStream16& s) override;
    // The table line for LineContext.
    void GetText(int32_t line, int32_t column, std::string& text) override;
    // No symbol and no thickness formula.
    bool IsEmpty() override;

    // Looks the symbol up in the materials and keeps what it found.
    bool HasMaterial();
    // At most 10 characters, trimmed.
    void SetSymbol(const std::string& text);
    const std::string& GetSymbol() const { return FSymbol; }
    std::string GetDescription();
    // The material's thickness for the layer's, else the layer's.
    double GetThickness();
    double GetLambda(uint8_t Condition);
    double GetDensity();
    // The material's resistance (empty without one), kept as the layer's resistance.
    double GetResistanceAt(uint8_t Direction, uint8_t Condition, int32_t Value1, int32_t Value2);
    // A non-blank formula sets the thickness, within 0.001 to 9.999 m, else empties it.
    void EvalThickness(TVarKat* Vars);
    // A new layer with the symbol, the thickness this one has, and the texts; no material yet.
    void CopyTo(std::unique_ptr<TWarstwa>& Target);
    std::string GetLine(const TLayerLineContext& Context);

    double Thickness;
    TMatItem* Material = nullptr;  // not owned
    double Resistance;
    std::string ThicknessFormula;
    std::string Text2;
    TLayerLineContext LineContext;

private:
    void StoreRecord(TObjectStream16& s);
    std::string FSymbol;
};

// A layer of a results file: its material, thickness and the resistance calculated.
class TWWarstwa : public TLinesItem16 {
public:
    static constexpr uint16_t ClassCode = 10604;
    TWWarstwa();
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // Resolves the material through the data set's OnFindMaterial.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void GetText(int32_t line, int32_t column, std::string& text) override;

    std::string GetSymbol() const;
    std::string GetDescription() const;
    double GetThickness() const;
    double GetLambda(uint8_t Condition) const;
    double GetDensity() const;
    std::string GetLine(const TLayerLineContext& Context) const;

    TMatItem* Material = nullptr;  // not owned
    double Thickness;
    double Resistance;
    TLayerLineContext LineContext;
};

void RegisterLayerClasses();
