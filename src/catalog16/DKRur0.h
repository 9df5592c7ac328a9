#pragma once
// The base of the pipe series of the older pipe catalog: its stored values, its table of sizes
// and its connection texts; the questions about its sizes and the hydraulic and thermal formulas
// of a pipe section of the series.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "catalog16/KeptHeatEmission.h"
#include "catalog16/KeptUnitLoss.h"
#include "foundation/HeatCarrier.h"
#include "foundation/SameBits.h"
#include "foundation/Utils16.h"
#include "tables/Kat0.h"

// Row indexes of a size table: no size (size 0) and not found.
constexpr uint8_t PipeNoRow = 254;
constexpr uint8_t PipeRowNotFound = 255;
// The least stored element of a size table: the fields of a row end there.
constexpr uint16_t PipeRowSize = 55;
// A velocity no sizing may exceed, m/s.
constexpr double PipeVelocityCap = 1.5;

// One pipe size, as the size table holds it.
struct TPipeRow {
    int16_t Code = 0;
    // Nominal diameter in mm (the outer diameter in mm when the series says so); -32768 empty.
    int16_t Dn = -32768;
    double OuterDiameter = 0;
    double InnerDiameter = 0;
    // Amount per metre that the bill of materials multiplies by the length.
    double PerMetre = 0;
    double MinVelocity = 0;
    double MaxVelocity = 0;
    std::string Text;
};

// The texts of one connection of a series; the count is not stored.
struct TPipeConnection {
    uint8_t Count = 0;
    std::array<std::string, 4> Texts;
};

class TDKRur0 : public TSOPKatItem {
public:
    static constexpr uint16_t ClassCode = 301;
    static constexpr int ConnectionCount = 20;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // A size table whose elements are shorter than a row, or that the record cannot hold,
    // refuses the record.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;

    // Kinds: 0 other, 1 steel, 2 polymer, 3 copper.
    std::string GetKindName() const;
    std::string GetTypeName() const override { return GetKindName(); }
    std::string GetGlyphName() const;
    // The glyph of the series' kind.
    const TBitmap* GetBitmap() const override;

    int32_t RowCount() const { return static_cast<int32_t>(Rows.size()); }
    // Null for an index past the table (254 and 255 included).
    const TPipeRow* Row(int row) const { return IsRowIndex(row) ? &Rows[static_cast<size_t>(row)] : nullptr; }
    bool HasDn(double dn) const;
    bool IsRowIndex(int index) const { return index >= 0 && index < RowCount(); }
    // 254 for DN 0; 255 when no row has the DN; else the first row with it.
    uint8_t RowOfDn(int dn) const;
    int16_t GetRowDn(int row) const;
    // The DN, or for polymer and copper series when asked the DN, "x" and the wall in mm.
    std::string SizeText(int row, bool withWall) const;
    // 254 stays; a row past the last becomes the last.
    uint8_t ClampSizeIndex(int row) const;
    int GetSizeCode(int row) const;
    // The first row with the code; the last row when none has it.
    uint8_t RowOfSizeCode(int code) const;
    void MaskAvailableSizes(uint32_t& rowMask, uint32_t mask, bool byCode) const;
    double RowOuterDiameter(int row) const
    {
        const TPipeRow* r = Row(row);
        return r ? r->OuterDiameter : 0;
    }
    double RowInnerDiameter(int row) const
    {
        const TPipeRow* r = Row(row);
        return r ? r->InnerDiameter : 0;
    }
    double RowMinVelocity(int row) const;
    double RowMaxVelocity(int row) const;
    std::string RowText(int row) const;

    // Flow V in m³/s, temperature t in °C, lengths, roughness k and scale layer s in m.
    double Velocity(int row, double flow, double scale) const;
    // Darcy's friction factor.
    double FrictionFactor(int row, double velocity, double t, double roughness) const;
    double DynamicPressure(int row, double flow, double t, double scale) const;
    // Pa/m.
    double UnitPressureLoss(int row, double flow, double t, double roughness, double scale) const;
    // The same for a section that keeps its last answers: inputs unchanged since one of them give
    // that answer without a look-up. An answer is kept only for a bore left inside the scale layer,
    // so one found needs no more checks.
    double UnitPressureLoss(TKeptUnitLoss& kept, int row, double flow, double t, double roughness,
                            double scale) const
    {
        if (flow <= 0) return 0;
        const double inner = RowInnerDiameter(row);
        if (kept.SharedHolds(inner, FrictionCorrection, roughness, scale, HeatCarrierChangeCount()))
            if (const double* value = kept.Find(flow, t)) return *value;
        return KeepUnitPressureLoss(kept, inner, flow, t, roughness, scale);
    }
    // Pa; kv is the combined Kv (m³/h) of the section's local resistances.
    double SectionPressureLoss(int row, double flow, double t, double length, double kv, double roughness,
                               double scale) const;
    double SectionPressureLoss(TKeptUnitLoss& kept, int row, double flow, double t, double length, double kv,
                               double roughness, double scale) const
    {
        if (flow == 0) return 0;
        const double q = 3600 * flow / kv;
        double loss = 100000 * q * q;
        if (length > 0) loss += UnitPressureLoss(kept, row, flow, t, roughness, scale) * length;
        return loss;
    }
    // The row for the flow under the velocity and unit-loss limits (see the .cpp).
    uint8_t SelectSize(uint32_t allowedRows, int lowestRow, double flow, double roughness, double scale,
                       double maxVelocityFactor, double rMax, int highestRow) const;
    // ζ of a resistance with this Kv at this size; the empty real for an empty or zero Kv.
    double LossCoefficient(int row, double kv) const;
    // Litres.
    double WaterVolume(int row, double length) const;
    void Quantities(int row, double length, double& volume, double& amount, double& mass) const;
    // W given off by a section with the mass flow in kg/s.
    double HeatEmission(int row, double insulationPercent, double tWater, double tAmbient, double massFlow,
                        double length, double verticalLength) const;
    // The same for a section that keeps its last answers: inputs unchanged since one of them give
    // that answer without working it out. A kept key is compared in place, bit for bit, the
    // temperature difference and the flow first; it is built only when none is the same.
    double HeatEmission(TKeptHeatEmission& kept, int row, double insulationPercent, double tWater, double tAmbient,
                        double massFlow, double length, double verticalLength) const
    {
        if (length == 0 || tWater <= tAmbient || massFlow == 0) return 0;
        const double dt = tWater - tAmbient;
        for (uint8_t i = 0; i < 2; ++i) {
            const TKeptHeatEmission::TEntry& e = kept.Entries[i];
            const auto same = [&e](size_t k, double v) { return SameBits(e.Key[k], v); };
            if ((kept.Used & (1u << i)) && same(1, dt) && same(2, massFlow) && same(0, RowOuterDiameter(row)) &&
                same(3, length) && same(4, std::min(std::fabs(verticalLength), length)) &&
                same(5, insulationPercent) && same(6, CalcSpecificHeat) && same(7, Emission[0]) &&
                same(8, Emission[1]) && same(9, Emission[2]) && same(10, Emission[3]) && same(11, Emission[4]) &&
                same(12, Emission[5]))
                return e.Value;
        }
        return KeepHeatEmission(kept, row, insulationPercent, dt, massFlow, length, verticalLength);
    }

    // The roughness of the series in m.
    double Roughness = 0;
    int16_t Density = 0;
    double Value2 = 0;
    double FrictionCorrection = 1;
    uint32_t Value32 = 0;
    // Vertical C1, C2, m, then horizontal C1, C2, m.
    std::array<double, 6> Emission{};
    uint16_t Flags = 0;
    uint8_t DnIsOuter = 0;
    int16_t DefaultDn = 0;
    std::string SeriesGroup;
    std::vector<TPipeRow> Rows;
    std::array<TPipeConnection, ConnectionCount> Connections;

private:
    using THeatEmissionKey = std::array<double, 13>;
    THeatEmissionKey HeatEmissionKey(int row, double insulationPercent, double dt, double massFlow, double length,
                                     double verticalLength) const;
    double HeatEmissionOf(const THeatEmissionKey& key) const;
    // The unit loss from its formula for the row's bore inner, d the bore left inside the scale
    // layer, with the carrier's viscosity nu and density at the temperature.
    double WorkedUnitPressureLoss(double inner, double d, double flow, double roughness, double nu,
                                  double density) const;
    // The friction factor in a bore d with the carrier's viscosity nu.
    static double FrictionFactorOf(double d, double velocity, double nu, double roughness);
    // The section's unit loss when it has not kept it: worked out and kept.
    double KeepUnitPressureLoss(TKeptUnitLoss& kept, double inner, double flow, double t, double roughness,
                                double scale) const;
    double KeepHeatEmission(TKeptHeatEmission& kept, int row, double insulationPercent, double dt, double massFlow,
                            double length, double verticalLength) const;

    // The rows as stored, so that a longer element keeps its further bytes.
    TDynArray FSizeTable;
};

// The friction factor of turbulent flow (Colebrook's equation) for a Reynolds number and a
// relative roughness, each pass kept in the 6-byte real's precision.
double TurbulentFrictionFactor(double re, double relativeRoughness);
