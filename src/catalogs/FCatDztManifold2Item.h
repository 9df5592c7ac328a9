#pragma once
// The item form of a manifold pair: the pair's symbol, description, producer and state above the
// page of its type, its two manifolds and their distance, and a page of its blocks and picture.
#include "catalog/CatItemPages.h"
#include "catalogs/FCatDztItem.h"

class TDM_CatDzt;
class TF_CatItemBlocks;
class TPictureWnd;
class TJwDBEdit;
class TJwDBLookUpComboBox;

// Where the fitting forms keep the manifold form's page.
inline constexpr const char* kDztManifoldFormSection = "FCatDZTSeries";

class TF_CatDztManifold2Item : public TF_CustomCatItem {
public:
    TF_CatDztManifold2Item(TComponent* AOwner, TDM_CatDzt* Module);
    ~TF_CatDztManifold2Item() override;

    void JwTabSetChange(int OryginalNewTab) override;
    void ShowItem(TObject* Sender, TCatItem* Item, bool TakeData) override;

    TItemStateRow State{};
    TCatStateCheckBox* CB_Recommended = nullptr;
    TJwDBLookUpComboBox* CB_Typ = nullptr;
    TJwDBEdit* ED_TopManifoldSymbol = nullptr;
    TJwDBEdit* ED_BottomManifoldSymbol = nullptr;
    TJwDBEdit* ED_TopBoottomDist = nullptr;
    // The pair's picture on the general page, shown only when there is one.
    TPictureWnd* Pic_Item = nullptr;
    // The pictures page: the symbols with the drawings of the blocks and of the picture.
    TF_CatItemBlocks* Blocks = nullptr;
    TJwDBEdit* ED_BlockForDiagramSymbol = nullptr;
    TJwDBEdit* ED_BlockForPlanSymbol = nullptr;
    TJwDBEdit* ED_PictureSymbol = nullptr;

protected:
    void FormCreate() override;

private:
    void ShowDrawings();
    TDM_CatDzt* FModule;
};
