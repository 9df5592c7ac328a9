#pragma once
// Pumps for tests: a catalog pump with one characteristic whose speeds carry one head curve
// each, and a pump catalog module that holds such pumps.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "datafw/CustomCat.h"
#include "catalogs/CatPumps.h"
#include "catalogs/DMCatPumps.h"
#include "common/TestCatalogModule.h"

using TTestPumpCurve = std::vector<std::pair<double, double>>;

inline std::unique_ptr<TCatPumpItem> MakeTestPump(const std::string& Symbol,
                                                  const std::vector<std::pair<std::string, TTestPumpCurve>>& Speeds)
{
    auto pump = std::make_unique<TCatPumpItem>();
    pump->SetSymbol(Symbol);
    TPumpCharacteristic* characteristic = pump->InsertCharacteristic(0);
    characteristic->Typ = 0;
    for (const auto& [name, points] : Speeds) {
        TPumpSpeedCharacteristic* speed = characteristic->InsertSpeed(characteristic->SpeedCount());
        speed->SetSymbol(name);
        speed->EnsureCurves(1);
        TPumpCharacteristicCubicSpline* curve = speed->MainCurve();
        curve->Init(static_cast<int32_t>(points.size()));
        for (const auto& [q, h] : points) curve->AddPoint(q, h);
        curve->Compute(SplineNaturalEnd, SplineNaturalEnd);
    }
    return pump;
}

// The points of H = A0 + A2 Q^2 at Q = 0, Qmax/10 ... Qmax.
inline TTestPumpCurve TestPumpParabola(double A0, double A2, double Qmax)
{
    TTestPumpCurve points;
    for (int i = 0; i <= 10; ++i) {
        const double q = Qmax * i / 10;
        points.emplace_back(q, A0 + A2 * q * q);
    }
    return points;
}

// The program's pump catalog while it lives; the pumps added are the catalog's.
using TTestPumpCatalog = TTestCatalogModule<TDM_CatPumps, TCatPumpItem>;
