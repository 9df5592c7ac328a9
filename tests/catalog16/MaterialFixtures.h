#pragma once
// Materials of the tests: a homogeneous one by its lambda and a resistance layer.
#include <memory>
#include <string>

#include "catalog16/KatMat.h"

inline std::unique_ptr<TMatLam> MakeLamMaterial(const std::string& symbol, double lambda, uint8_t predefined = 0)
{
    auto m = std::make_unique<TMatLam>();
    m->SetSymbol(symbol);
    m->SetDescription("lam " + symbol);
    m->LamNormal = lambda;
    m->Predefined = predefined;
    return m;
}

inline std::unique_ptr<TMatR> MakeResistanceMaterial(const std::string& symbol, double r, double thickness,
                                                     uint8_t predefined = 0)
{
    auto m = std::make_unique<TMatR>();
    m->SetSymbol(symbol);
    m->SetDescription("r " + symbol);
    m->RNormal = r;
    m->Thickness = thickness;
    m->Predefined = predefined;
    return m;
}
