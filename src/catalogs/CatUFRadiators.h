#pragma once
// Underfloor radiator constructions: the heat output of a floor with pipes between its top and
// bottom layers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogs/CatBCMat.h"
#include "foundation/EmptyValues.h"

class TCatPipeItem;
class TDatBCMatLayer;
class TObjectCollection;

// What the heat output calculation of a floor gives; a value not computed stays empty.
struct TUFHeatOutput {
    double qTop = EmptyReal;         // W/m2 upwards
    double qBottom = EmptyReal;      // W/m2 downwards
    double alphaTop = EmptyReal;     // W/m2K of the floor surface
    double alphaBottom = EmptyReal;  // W/m2K of the ceiling below
    double tFloor = EmptyReal;       // degrees C
    double tCeiling = EmptyReal;     // degrees C
};

// Surface heat transfer of the floor (11.63 before its temperature is known).
double UFFloorAlpha(double tFloor, double TiTop);
// Heat transfer of the ceiling below by the floor's location: 0 between storeys (8.32 before
// its temperature is known), 1 above a passage, 2 on the ground, 0 for any other.
double UFCeilingAlpha(int32_t Location, double tCeiling, double TiBottom);

// The floor's two-way resistance model: RTop and RBottom are the layer resistances above and
// below the pipes, Lambda1 the conductivity the pipes are embedded in, da and di the pipe's
// diameters and LambdaP its conductivity; Ts and dT the supply temperature and the drop, TiTop
// and TiBottom the rooms above and below, B the pipe spacing. It repeats until both fluxes change
// by less than 0.1 W/m2, or ends early when the water is less than 0.5 K above a room; a round
// that gives no finite value, or a 100th round, ends it with the outputs of the last finished
// round. Returns the number of rounds run.
int32_t CalcUFTrapezium(TUFHeatOutput& Out, double RTop, double RBottom, double Lambda1, int32_t Location, double da,
                        double di, double LambdaP, double Ts, double dT, double TiTop, double TiBottom, double B);

// What the calculation needs of one layer of the construction.
struct TUFLayerValues {
    enum TKind : int8_t { Unresolved, LambdaMaterial, ResistanceMaterial, OtherMaterial };
    TKind Kind = Unresolved;
    double D = EmptyReal;          // thickness, m
    double R = EmptyReal;          // resistance for the heat flow of its side
    double Lambda = EmptyReal;
    double Lambdacor = EmptyReal;  // corrected conductivity of a resistance material
};

// What the calculation needs of a construction; Location is EmptyInt while not set.
struct TUFConstructionValues {
    bool PipeFound = false;
    double LambdaP = EmptyReal;    // the pipe material's conductivity
    std::vector<double> Dout;      // outer and inner diameter of each pipe size, m
    std::vector<double> Dins;
    std::vector<TUFLayerValues> Top;  // from the floor surface down
    std::vector<TUFLayerValues> Bottom;
    int32_t Location = EmptyInt;
    uint8_t CalcMethod = 0;        // 0 trapezium, else EN 1264
    uint8_t ENRadiatorType = 0;    // 0 A, 1 B, 2 C, 3 D
    double ENL = 0, ENSWL = 0, ENLambdaWL = 0;
};

// The sum of the layers' resistances; empty when no layer has one.
double UFLayerResistance(const std::vector<TUFLayerValues>& Layers);

// The heat output of a construction for the pipe size DnIndex. A failed precondition, or B below
// 0.01, leaves every output empty; the EN 1264 method gives qTop only and shows the failure of
// types A and C in an error box.
void CalcUFRadiator(const TUFConstructionValues& C, uint8_t DnIndex, TUFHeatOutput& Out, double Ts, double dT,
                    double TiTop, double TiBottom, double B);

// An underfloor radiator construction: the floor layers above the pipes (from the surface
// down) and below them, the pipe of the coil, the admissible spacings, sizes and lengths, the
// floor's location and the calculation method with the data of the EN 1264 types.
class TCatUFRadiatorItem : public TCustomBC0 {
public:
    TCatUFRadiatorItem();
    // The current record: the construction, the values of the catalog module's item record,
    // then both layer lists. Reading and writing it needs the module.
    explicit TCatUFRadiatorItem(TObjectStream& S);
    // The older record of project data.
    TCatUFRadiatorItem(TObjectStream& S, TLoad16 t);
    ~TCatUFRadiatorItem() override;
    static int32_t GetRegistrationCode() { return 819; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void GetCopy(TStreamableObject*& Target) const override;
    void Pack() override;
    void Store(TObjectStream& S) override;
    // Evaluates the formulas of the item's fields anew, then every layer's derived data.
    void RefreshDerivedData();
    // Every layer of both lists takes the item as its construction.
    void SetCat(TCustomCat* Cat) override;

    std::string GetPipeSymbol() const { return FPipeSymbol; }
    // Trimmed.
    void SetPipeSymbol(const std::string& Value);
    // The pipe of the symbol, looked up on every call; nil when not found.
    TCatPipeItem* PipeItem();
    // 0 between storeys, 1 above a passage, 2 on the ground; the empty integer while not set (a
    // value outside 0..255 is stored so).
    int32_t GetLocation() const;
    void SetLocation(int32_t Value);

    TObjectCollection& TopLayers() const { return *FTop; }
    TObjectCollection& BottomLayers() const { return *FBottom; }
    // Sums of the layers' R for heat flowing up (top) and down (bottom); empty when no layer
    // has one. The type word is 150 again afterwards.
    double RTop();
    double RBottom();
    bool IsCalculable();
    // The heat output for the pipe size DnIndex; see CalcUFRadiator.
    void Calc(uint8_t DnIndex, double& qTop, double Ts, double dT, double TiTop, double TiBottom, double B,
              double& qBottom, double& alphaTop, double& alphaBottom, double& tFloor, double& tCeiling);

    double Bmin = 0, Bmax = 0, Bstep = 0, Lmax = 0;
    std::string ForBmin, ForBmax, ForBstep, ForLmax;
    int32_t DnMin = 0, DnMax = 0;
    std::string ForDnMin, ForDnMax;
    uint8_t CalcMethod = 0;
    uint8_t ENRadiatorType = 0;
    double ENL = 0, ENSWL = 0, ENLambdaWL = 0;
    std::string ForENL, ForENSWL, ForENLambdaWL;

    // The type word of the item; the layers read 8 or 7 while their side is summed.
    static constexpr int32_t ItemType = 150;

private:
    double LayerSum(TObjectCollection& Layers, int32_t Type);
    void AdoptLayers();
    // What the calculation needs of the item.
    TUFConstructionValues Values();

    std::string FPipeSymbol;
    uint8_t FLocation = 255;
    std::unique_ptr<TObjectCollection> FTop;
    std::unique_ptr<TObjectCollection> FBottom;
};

// The published properties of the construction (run by the module's start-up).
void RegisterUFRadiatorProperties();
