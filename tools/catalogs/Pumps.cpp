// The starter pumps (Pompy.pum) with their fixed-speed, constant-pressure and
// proportional-pressure curves, and the pump groups that take them (Moduly pompowe.mpo).
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "StarterCatalogs.h"
#include "StarterTables.h"
#include "StarterWriters.h"
#include "datafw/CustomCat.h"
#include "catalogs/CatPumpModules.h"
#include "catalogs/CatPumps.h"

namespace {

using TCurvePoints = std::vector<std::pair<double, double>>;

// Points of the largest speed's curve H = h0 (1 - (Q/qmax)^2).
constexpr int CurvePoints = 11;
// Points of the straight part of a control curve, its ends included.
constexpr int ControlPoints = 6;

struct TMaxCurve {
    double H0, Qmax;
    double Head(double Q) const { return H0 * (1 - (Q / Qmax) * (Q / Qmax)); }
    // The flow at which the curve has the head.
    double Flow(double H) const { return Qmax * std::sqrt(1 - H / H0); }
};

TCurvePoints FixedSpeedCurve(const TMaxCurve& Max, double Speed)
{
    TCurvePoints points;
    for (int i = 0; i < CurvePoints; ++i) {
        const double q = Max.Qmax * i / (CurvePoints - 1);
        points.emplace_back(q * Speed, Max.Head(q) * Speed * Speed);
    }
    return points;
}

// A straight line from (0, StartHead) to the set head on the largest speed's curve, then that
// curve.
TCurvePoints ControlCurve(const TMaxCurve& Max, double StartHead, double SetHead)
{
    TCurvePoints points;
    const double meet = Max.Flow(SetHead);
    for (int i = 0; i < ControlPoints; ++i) {
        const double t = static_cast<double>(i) / (ControlPoints - 1);
        points.emplace_back(meet * t, StartHead + (SetHead - StartHead) * t);
    }
    for (int i = 0; i < CurvePoints; ++i) {
        const double q = Max.Qmax * i / (CurvePoints - 1);
        if (q > meet + 1e-9) points.emplace_back(q, Max.Head(q));
    }
    return points;
}

void AddSpeed(TPumpCharacteristic& Characteristic, const std::string& Name, const TCurvePoints& Points)
{
    TPumpSpeedCharacteristic* speed = Characteristic.InsertSpeed(Characteristic.SpeedCount());
    speed->SetSymbol(Name);
    speed->EnsureCurves(1);
    TPumpCharacteristicCubicSpline* curve = speed->MainCurve();
    curve->Init(static_cast<int32_t>(Points.size()));
    for (const auto& [q, h] : Points) curve->AddPoint(q, h);
    curve->Compute(SplineNaturalEnd, SplineNaturalEnd);
}

std::string RomanNumeral(int Number)
{
    static const char* const numerals[] = {"I", "II", "III", "IV", "V", "VI"};
    return Number >= 1 && Number <= 6 ? numerals[Number - 1] : std::to_string(Number);
}

TCatPumpItem* MakePump(const TStarterTable& Table, int Row)
{
    auto* pump = new TCatPumpItem;
    SetStarterItem(*pump, Table.Text(Row, "symbol"), Table.Text(Row, "description"));
    pump->SetTyp(PumpTypeCirculation);
    const TMaxCurve max{Table.Real(Row, "h0"), Table.Real(Row, "qmax")};
    const std::vector<double> speeds = Table.RealList(Row, "speeds");
    const std::vector<int> setpoints = Table.IntegerList(Row, "setpoints");
    for (const int h : setpoints)
        if (h <= 0 || h >= max.H0) Table.Fail(Row, "setpoints: a set head lies between 0 and h0");
    TPumpCharacteristic* fixed = pump->InsertCharacteristic(0);
    fixed->Typ = 0;
    for (size_t i = 0; i < speeds.size(); ++i)
        AddSpeed(*fixed, RomanNumeral(static_cast<int>(i) + 1), FixedSpeedCurve(max, speeds[i]));
    TPumpCharacteristic* constant = pump->InsertCharacteristic(1);
    constant->Typ = 1;
    TPumpCharacteristic* proportional = pump->InsertCharacteristic(2);
    proportional->Typ = 2;
    for (const int h : setpoints) {
        const std::string name = std::to_string(h) + " м";
        AddSpeed(*constant, name, ControlCurve(max, h, h));
        AddSpeed(*proportional, name, ControlCurve(max, h / 2.0, h));
    }
    return pump;
}

TCatPumpModuleItem* MakePumpModule(const TStarterTable& Table, int Row, const TStarterTable& Pumps)
{
    auto* module = new TCatPumpModuleItem;
    SetStarterEquipmentItem(*module, Table, Row);
    module->SetD_TypExt(Table.Integer(Row, "group"));
    module->KvBoiler = Table.Real(Row, "kv_boiler");
    module->KvInstallation = Table.Real(Row, "kv_installation");
    // Only pumps of the pump catalog: a group names the pumps it takes.
    for (const std::string& symbol : Table.TextList(Row, "pumps")) {
        if (Pumps.RowsWhere("symbol", symbol).empty()) Table.Fail(Row, "pumps: no pump " + symbol);
        module->InsertPump(module->GetPumpCount())->SetSymbol(symbol);
    }
    return module;
}

}  // namespace

void WriteStarterPumps(const TStarterCatalogs& Out)
{
    const TStarterTable table(Out, "pumps.csv");
    TCat pumps(nullptr);
    for (int row = 0; row < table.RowCount(); ++row) pumps.AddItem(MakePump(table, row), true);
    WriteStarterCat(pumps, Out, "Pompy.pum", PumpsFileVerInfo());

    const TStarterTable groups(Out, "pump_modules.csv");
    TCat modules(nullptr);
    for (int row = 0; row < groups.RowCount(); ++row) modules.AddItem(MakePumpModule(groups, row, table), true);
    WriteStarterCat(modules, Out, "Moduly pompowe.mpo", PumpModulesFileVerInfo());
}
