/*
 * Builds a page of three drawing boxes, two side by side and one below, and fills them from the
 * blocks of one catalog item. BindFields ties the symbol captions and edits to data fields, while
 * ShowItem takes the pictures from the item itself, so the two must be fed separately. Resize
 * hands the columns to the shared head layout and then places the picture's symbol row on its own.
 */
#include "catalog/CatItemBlocks.h"

#include "catalog/CatItemForm.h"
#include "catalog/CatItemPages.h"
#include "datafw/CatItems.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBLabels.h"
#include "foundation/MsgBox.h"
#include "datafw/PictureWnd.h"
#include "foundation/PictureDrawing.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"

namespace {

// A lowered panel holding a read-only drawing window that fills it.
TPanel* CatItemBlocksBox(TWinControl* Parent, const char* PanelName, const char* WndName, int Left, int Top,
                         int Width, int Height, TPictureWnd*& Wnd)
{
    auto* panel = NewItemFormControl<TPanel>(Parent, PanelName, Left, Top, Width, Height);
    panel->SetBevelOuter(bvLowered);
    // The window starts one pixel inside the bevel: a 277 by 160 panel holds one of 275 by 158.
    Wnd = NewItemFormControl<TPictureWnd>(panel, WndName, 1, 1, Width - 2, Height - 2);
    Wnd->SetAlign(alClient);
    return panel;
}

TCustomVectPicture* CatItemBlocksPicture(TCatItem* Block)
{
    // The cast gives null for a null block and for a block of another class, so either one ends as
    // an empty window.
    auto* block = dynamic_cast<TPictureBlock*>(Block);
    return block ? block->GetPicture() : nullptr;
}

}  // namespace

// ------------------------------------------------------------------------ TF_CatItemBlocks

TF_CatItemBlocks::TF_CatItemBlocks(TComponent* AOwner) : TdxBar_Form(AOwner)
{
    SetName("F_CatItemBlocks");
    SetBorderStyle(bsNone);
    SetClientSize(571, 375);
    L_BlockForDiagramSymbol = NewItemFormControl<TJwDBCaptionLabel>(this, "L_BlockForDiagramSymbol", 4, 6, 90, 16);
    ED_BlockForDiagramSymbol = NewItemFormControl<TJwDBEdit>(this, "ED_BlockForDiagramSymbol", 96, 4, 185, 21);
    P_BlockForDiagram =
        CatItemBlocksBox(this, "P_BlockForDiagram", "DWnd_Diagram", 4, 29, 277, 160, DWnd_Diagram);
    L_BlockForPlanSymbol = NewItemFormControl<TJwDBCaptionLabel>(this, "L_BlockForPlanSymbol", 290, 6, 90, 16);
    ED_BlockForPlanSymbol = NewItemFormControl<TJwDBEdit>(this, "ED_BlockForPlanSymbol", 382, 4, 185, 21);
    P_BlockForPlan = CatItemBlocksBox(this, "P_BlockForPlan", "DWnd_Plan", 290, 29, 277, 160, DWnd_Plan);
    L_PictureSymbol = NewItemFormControl<TJwDBCaptionLabel>(this, "L_PictureSymbol", 4, 195, 90, 16);
    ED_PictureSymbol = NewItemFormControl<TJwDBEdit>(this, "ED_PictureSymbol", 96, 193, 185, 21);
    P_Picture = CatItemBlocksBox(this, "P_Picture", "DWnd_Picture", 4, 218, 563, 153, DWnd_Picture);
    P_Picture->SetVisible(false);
}

void TF_CatItemBlocks::BindFields(TJwField0* PictureField, TJwField0* DiagramBlockField, TJwField0* PlanBlockField)
{
    L_PictureSymbol->SetJwField(PictureField);
    ED_PictureSymbol->SetJwField(PictureField);
    L_BlockForDiagramSymbol->SetJwField(DiagramBlockField);
    ED_BlockForDiagramSymbol->SetJwField(DiagramBlockField);
    L_BlockForPlanSymbol->SetJwField(PlanBlockField);
    ED_BlockForPlanSymbol->SetJwField(PlanBlockField);
}

void TF_CatItemBlocks::ShowItem(TObject*, TCatItem* Item, bool)
{
    // SetPicture is called with nullptr too, otherwise a block of the previous item would stay on
    // screen.
    DWnd_Diagram->SetPicture(Item ? CatItemBlocksPicture(Item->GetDiagramBlockItem()) : nullptr);
    DWnd_Plan->SetPicture(Item ? CatItemBlocksPicture(Item->GetPlanBlockItem()) : nullptr);
    DWnd_Picture->SetPicture(Item ? CatItemBlocksPicture(Item->GetBlockItem()) : nullptr);
    // This has to follow the SetPicture call above, because it asks the window what it now holds.
    P_Picture->SetVisible(DWnd_Picture->GetPicture() != nullptr);
}

void TF_CatItemBlocks::Resize()
{
    TdxBar_Form::Resize();
    // The form is sized while its controls are made; the picture box comes last.
    if (!P_Picture) return;
    // ED_PictureSymbol goes in as the second edit, which makes the layout leave room for it above
    // P_Picture without moving it. With the diagram box at 29, 160 high, and an edit 21 high, the
    // picture starts at 29 + 160 + 4 + 21 + 4 = 218.
    ArrangeItemFormHead(this, ED_BlockForDiagramSymbol, P_Picture, ED_PictureSymbol, P_BlockForDiagram,
                        P_BlockForPlan, ED_BlockForPlanSymbol, L_BlockForPlanSymbol);
    // The picture's symbol stands between the two boxes and the picture.
    const int top = P_BlockForDiagram->GetTop() + P_BlockForDiagram->GetHeight() + 4;
    // For the same sizes the edit lands at 193 and its label at 195, the places the constructor
    // gave them.
    ED_PictureSymbol->SetTop(top);
    L_PictureSymbol->SetTop(top + 2);
}
