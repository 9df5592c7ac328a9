#pragma once
// The floor of the heat-output example and what it is made of: tiles and screed over the pipes,
// insulation and a slab below, PEX 17 x 2 mm in the pipe catalog.
#include <string>

#include "catalog/DMDatStandards.h"
#include "catalogs/CatBCMat.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/CatUFRadiators.h"
#include "catalogs/DMCatBCMat.h"
#include "catalogs/DMCatPipes.h"
#include "catalogs/DatBCMatLayer.h"
#include "foundation/ObjCollection.h"

// Material catalogs with the floor's materials and a pipe catalog with the floor's pipe.
struct UFFloorCatalogs {
    // First, so that it outlives the shared module that reads it.
    TDM_DatStandards Standards{nullptr};
    TDM_CatBCMatLam Lam{nullptr};
    TDM_CatBCMatR R{nullptr};
    TDM_CatBCMat Shared{nullptr};
    TDM_CatPipes Pipes;

    UFFloorCatalogs()
    {
        Shared.SetStandards(&Standards);
        for (auto [symbol, lambda] : {std::pair{"TERRAKOTA", 1.05}, {"JASTRYCH", 1.2}, {"STYROPIAN", 0.04},
                                      {"STROP", 1.7}}) {
            auto* item = new TCatBCMatLamItem;
            item->SetProdSymbol(symbol);
            item->LamSW = lambda;
            Lam.Cat->AddItem(item, true);
        }
        auto* pex = new TCatPipeItem;
        pex->SetProdSymbol("PEX");
        pex->Lambda = 0.35;
        pex->k = 0.000007;
        pex->InsertDn(0, new TPipeDnItem(17, 0.017, 0.013));
        Pipes.Cat()->AddItem(pex, false);
    }
};

inline TDatBCMatLayer* UFFloorLayer(const std::string& Symbol, double D)
{
    auto* l = new TDatBCMatLayer;
    l->SetD_DisplaySymbol(Symbol);
    l->SetD_D(D);
    l->D_ForD = std::to_string(D);
    return l;
}

// The floor between two storeys, on the pipe given.
inline void MakeUFFloor(TCatUFRadiatorItem& Item, const std::string& Pipe)
{
    Item.SetPipeSymbol(Pipe);
    Item.SetLocation(0);
    Item.SetHumCond(0);
    Item.TopLayers().Add(UFFloorLayer("TERRAKOTA", 0.01));
    Item.TopLayers().Add(UFFloorLayer("JASTRYCH", 0.045));
    Item.BottomLayers().Add(UFFloorLayer("STYROPIAN", 0.05));
    Item.BottomLayers().Add(UFFloorLayer("STROP", 0.15));
}
