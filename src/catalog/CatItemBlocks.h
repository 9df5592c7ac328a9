#pragma once
// The blocks page of an item form: the item's diagram block, plan block and picture block.
#include "controls/dxBarForm.h"

class TCatItem;
class TJwDBCaptionLabel;
class TJwDBEdit;
class TJwField0;
class TPanel;
class TPictureWnd;

class TF_CatItemBlocks : public TdxBar_Form {
public:
    explicit TF_CatItemBlocks(TComponent* AOwner);

    TJwDBCaptionLabel* L_BlockForDiagramSymbol = nullptr;
    TJwDBEdit* ED_BlockForDiagramSymbol = nullptr;
    TPanel* P_BlockForDiagram = nullptr;
    TPictureWnd* DWnd_Diagram = nullptr;
    TJwDBCaptionLabel* L_BlockForPlanSymbol = nullptr;
    TJwDBEdit* ED_BlockForPlanSymbol = nullptr;
    TPanel* P_BlockForPlan = nullptr;
    TPictureWnd* DWnd_Plan = nullptr;
    TJwDBCaptionLabel* L_PictureSymbol = nullptr;
    TJwDBEdit* ED_PictureSymbol = nullptr;
    TPanel* P_Picture = nullptr;
    TPictureWnd* DWnd_Picture = nullptr;

    void BindFields(TJwField0* PictureField, TJwField0* DiagramBlockField, TJwField0* PlanBlockField);
    // Shows the item's blocks; nullptr empties all three windows.
    void ShowItem(TObject* Sender, TCatItem* Item, bool TakeData);

protected:
    void Resize() override;
};
