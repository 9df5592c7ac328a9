#pragma once
// Floor-heating constructions: the pipe loop's series, sizes, spacings and longest loop, where the
// floor lies, and the layers above and below the pipes; their check, their formula-driven values,
// the insulation checks and the heat flux of a loop through the floor.
#include <cstdint>
#include <memory>
#include <string>

#include "tables/Katalog.h"

class TComponent;
class TDKRur;
class TErrorItem16;
class TLinesColl16;
class TVarKat;

// Where the heated floor lies.
constexpr int16_t FloorBetweenStoreys = 0, FloorAboveOpenPassage = 1, FloorOnGround = 2, FloorNoLocation = -1;

class TDKGrzPodl0 : public TSOPKatItem {
public:
    TDKGrzPodl0();
    ~TDKGrzPodl0() override;
    // Finds the pipe series of PipeSymbol in the holder; true when found.
    bool ResolvePipe();
    // A layer below the pipes is of exactly that material symbol.
    virtual bool UsesMaterial(const std::string& Symbol);

    int32_t Number = 0;
    int16_t Location = FloorNoLocation;
    uint8_t ExtraFlag = 0;
    double ExtraValue1;
    double ExtraValue2;
    double BMin;
    double BMax;
    double BStep;
    int16_t DnMin;
    int16_t DnMax;
    double LMax;
    std::string PipeSymbol;
    std::unique_ptr<TLinesColl16> LayersAbove;
    std::unique_ptr<TLinesColl16> LayersBelow;
    TDKRur* Pipe = nullptr;  // not owned

protected:
    // The fields before the layers; the symbol is normalised after reading.
    void LoadFields(TObjectStream16& s);
    void StoreFields(TObjectStream16& s);
};

class TDKGrzPodl : public TDKGrzPodl0 {
public:
    static constexpr uint16_t ClassCode = 819;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    // The layers renumbered; a results file gets neither layers nor formulas.
    void Store(TObjectStream16& s) override;
    // The fields, then the layers with the resistances found (read back as TWDKGrzPodl).
    void StoreResults(TObjectStream16& s) override;
    std::string GetTypeName() const override;
    const TBitmap* GetBitmap() const override;

    // Layer thicknesses, then the values, from their formulas with the project's variables; a
    // failed formula, or one outside its range, empties the value. False when LMax failed.
    bool EvaluateFormulas(TVarKat* Vars);
    void CopyTo(std::unique_ptr<TDKGrzPodl>& Target) const;
    // The construction dialog on this construction, placed on the error entry when one is given;
    // changed becomes set when the dialog changed anything. Answers the modal result.
    int Edit(TComponent* owner, bool& changed, TErrorItem16* error);
    // Adds the error entries of the construction's data.
    void Check(TVarKat* Vars);
    // The symbol in 16 characters and the description in 40; longer texts are not cut.
    std::string ListLine() const;

    std::string ExtraFormula1;
    std::string BMinFormula;
    std::string BMaxFormula;
    std::string BStepFormula;
    std::string DnMinFormula;
    std::string DnMaxFormula;
    std::string ExtraFormula2;
    std::string LMaxFormula;
};

// A construction read back from a results file, with its result lines.
class TWDKGrzPodl : public TDKGrzPodl0 {
public:
    static constexpr uint16_t ClassCode = 10819;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    bool UsesMaterial(const std::string& Symbol) override;
    void GetText(int32_t line, int32_t column, std::string& text) override;
    int32_t GetLineCount() override;
    // 3 for the heading, 2 for the pipe line, -1 for the last line, 1 otherwise.
    int32_t GetLineKind(int32_t line);
};

class TKatGrzPodl : public TKatalog {
public:
    using TKatalog::TKatalog;
    std::unique_ptr<TKatItem> NewItem() override;
};

// The outputs of FloorHeatFlux: fluxes in W/m2, heat transfer coefficients in W/(m2 K) and the
// surface temperatures in °C; each empty when it could not be computed.
struct TFloorHeatFlux {
    double QUp;
    double QDown;
    double AlphaUp;
    double AlphaDown;
    double SurfaceUp;
    double SurfaceDown;
};

// The heat flux of a loop of the construction's pipe at the size index: supply temperature,
// temperature drop, temperatures above and below the floor in °C, pipe spacing in m.
void FloorHeatFlux(TDKGrzPodl0& Construction, int SizeIndex, double Supply, double Drop, double Above,
                   double Below, double Spacing, TFloorHeatFlux& Result);
double FloorAlphaUp(double Surface, double Above);
double FloorAlphaDown(int16_t Location, double Surface, double Below);
// The summed resistances of the layers above (heat flowing up), and of the insulating layers
// below (heat flowing down, conductivity below 0.2001 W/(m K)).
double FloorResistanceAbove(TDKGrzPodl0& Construction);
double FloorInsulationBelow(TDKGrzPodl0& Construction);
// Too much resistance above the pipes or too little insulation below adds an error entry.
void CheckFloorInsulation(TDKGrzPodl0& Construction);
std::string FloorLocationName(int16_t Location);

void RegisterFloorHeatingClasses();
