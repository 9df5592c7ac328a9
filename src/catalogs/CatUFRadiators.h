#pragma once
// Underfloor radiator constructions: the heat output of a floor with pipes between its top and
// bottom layers.
#include <cstdint>
#include <vector>

#include "foundation/EmptyValues.h"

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
