#pragma once
// The blocks page of an item form (the item's diagram block, plan block and picture block) and
// the error-list pop-up that opens under an item form's error panel.
#include "controls/dxBarForm.h"

class TCatItem;
class TJwDBCaptionLabel;
class TJwDBEdit;
class TJwField0;
class TErrList;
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

// Placed at the control on the screen (below it, or above it when there is no room below) and
// owned by it; frees itself when closed by Enter, Esc or leaving its list. Message boxes stay
// off while it lives.
class TF_ErrorListPullDown : public TForm {
public:
    explicit TF_ErrorListPullDown(TControl* Control);
    ~TF_ErrorListPullDown() override;

    // Shows the current item's entries (the errors module's ItemErrListData).
    TErrList* ErrList = nullptr;

protected:
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void DoClose(TCloseAction& Action) override;
    void Activate() override;

private:
    bool FMessagesEnabled;
};
