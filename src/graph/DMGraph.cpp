#include "graph/DMGraph.h"

#include "catalog/CatItems.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBString.h"
#include "platform/gui/StdCtrls.h"

TDM_Graph* DM_Graph = nullptr;
int32_t SystemBlockRowHeight = 100;

TDM_Graph::TDM_Graph(TComponent* AOwner) : TComponent(AOwner)
{
    R_Block = new TJwDBRecord(this);
    R_Block->SetName("R_Block");
    auto* typ = new TPropertyLookUpField(R_Block);
    typ->SetName("PF_Typ");
    typ->SetCaption("Тип");
    typ->SetRecord(R_Block);
    typ->ValueProperty = "Typ";
    PF_Typ = typ;
    auto* symbol = new TPropertyStringField(R_Block);
    symbol->SetName("PF_Symbol");
    symbol->SetCaption("Символ");
    symbol->SetRecord(R_Block);
    symbol->ValueProperty = "D_DisplaySymbol";
    symbol->DefaultValueProperty = "DisplaySymbol";
    PF_Symbol = symbol;
}

TDM_Graph::~TDM_Graph()
{
    R_Block->LinkObjectQuiet(nullptr);
    if (DM_Graph == this) DM_Graph = nullptr;
}

void CreateGraphDataModule()
{
    if (!DM_Graph) DM_Graph = new TDM_Graph(nullptr);
}

void FreeGraphDataModule()
{
    // The destructor lets go of the global.
    delete DM_Graph;
}

void DrawBlockItemCell(TControl*, TCanvas& Canvas, TCatItem* Item, bool, uint32_t State, const TRect& Rect)
{
    const bool selected = (State & odSelected) != 0;
    Canvas.Brush->SetColor(selected ? clHighlight : clWindow);
    Canvas.FillRect(Rect);
    if (!selected) {
        Canvas.Pen->SetColor(clBtnShadow);
        Canvas.MoveTo(Rect.Left, Rect.Bottom - 1);
        Canvas.LineTo(Rect.Right, Rect.Bottom - 1);
    }
    if (!Item) return;
    Canvas.Font->SetColor(selected ? clHighlightText : clWindowText);
    const int line = Canvas.TextHeight("Wy");
    const TRect caption{Rect.Left, Rect.Top, Rect.Right, Rect.Top + line};
    Canvas.TextRect(caption, caption.Left + 2, caption.Top, Item->GetCaption());
}
