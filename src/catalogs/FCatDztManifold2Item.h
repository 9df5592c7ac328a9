#pragma once
// The item form of a manifold pair: the pair's symbol, description, producer and state above the
// page of its type, its two manifolds and their distance, and a page of its blocks and picture.
#include "catalog/CatItemPages.h"
#include "catalogs/FCatDztItem.h"

class TDM_CatDzt;
class TJwDBEdit;
class TJwDBLookUpComboBox;

// Where the fitting forms keep the manifold form's page.
inline constexpr const char* kDztManifoldFormSection = "FCatDZTSeries";

class TF_CatDztManifold2Item : public TF_CustomCatItem {
public:
    TF_CatDztManifold2Item(TComponent* AOwner, TDM_CatDzt* Module);

    void JwTabSetChange(int OryginalNewTab) override;
    void ShowItem(TObject* Sender, TCatItem* Item, bool TakeData) override;

    TItemStateRow State{};
    TCatStateCheckBox* CB_Recommended = nullptr;
    TJwDBLookUpComboBox* CB_Typ = nullptr;
    TJwDBEdit* ED_TopManifoldSymbol = nullptr;
    TJwDBEdit* ED_BottomManifoldSymbol = nullptr;
    TJwDBEdit* ED_TopBoottomDist = nullptr;
    TJwDBEdit* ED_BlockForDiagramSymbol = nullptr;
    TJwDBEdit* ED_BlockForPlanSymbol = nullptr;
    TJwDBEdit* ED_PictureSymbol = nullptr;

protected:
    void FormCreate() override;

private:
    TDM_CatDzt* FModule;
};
