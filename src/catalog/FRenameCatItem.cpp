#include "catalog/FRenameCatItem.h"

#include "catalog/CatItems.h"
#include "catalog/CustomCat.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/Edits.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

namespace {

template <class T>
T* RenameCatItemMake(TF_RenameCatItem* Form, const char* Name, int Left, int Top, int Width, int Height)
{
    auto* c = new T(Form);
    c->SetName(Name);
    c->SetParent(Form);
    c->SetBounds(Left, Top, Width, Height);
    return c;
}

}  // namespace

TF_RenameCatItem::TF_RenameCatItem(TComponent* AOwner) : TdxBar_Form(AOwner)
{
    SetName("F_RenameCatItem");
    SetCaption("Zmiana symbolu elementu katalogu");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(330, 110);
    Label1 = RenameCatItemMake<TLabel>(this, "Label1", 8, 12, 90, 16);
    Label1->SetCaption("Stary symbol:");
    ED_OldSymbol = RenameCatItemMake<TEdit>(this, "ED_OldSymbol", 100, 8, 222, 21);
    ED_OldSymbol->SetReadOnly(true);
    ED_OldSymbol->SetColor(clBtnFace);
    ED_OldSymbol->Font->SetStyle(fsBold);
    Label2 = RenameCatItemMake<TLabel>(this, "Label2", 8, 42, 90, 16);
    Label2->SetCaption("Nowy symbol:");
    ED_NewSymbol = RenameCatItemMake<TEdit>(this, "ED_NewSymbol", 100, 38, 222, 21);
    ED_NewSymbol->Font->SetStyle(fsBold);
    ED_NewSymbol->OnChange = [this](TObject*) { ED_NewSymbolChange(); };
    Btn_Ok = RenameCatItemMake<TBitBtn>(this, "Btn_Ok", 150, 74, 82, 27);
    Btn_Ok->SetKind(bkOK);
    Btn_Ok->Hint = "Wybranie elementu";
    Btn_Cancel = RenameCatItemMake<TBitBtn>(this, "Btn_Cancel", 240, 74, 82, 27);
    Btn_Cancel->SetKind(bkCancel);
    Btn_Cancel->SetCaption("Anuluj");
    Btn_Cancel->Hint = "Anulowanie";
    SetActiveControl(ED_NewSymbol);
    ED_NewSymbolChange();
}

void TF_RenameCatItem::ED_NewSymbolChange()
{
    if (FChanging) return;
    FChanging = true;
    const std::string text = ED_NewSymbol->GetText();
    const std::string upper = AnsiUpperCase(text);
    if (upper != text) ED_NewSymbol->SetText(upper);
    FChanging = false;
    Btn_Ok->SetEnabled(!Trim(upper).empty());
}

void RegisterRenameCatItemDialog()
{
    SetRenameItemDialog([](TCatItem* Item, std::string& NewSymbol) {
        TF_RenameCatItem form(nullptr);
        form.ED_OldSymbol->SetText(Item ? Item->GetDisplaySymbol() : std::string());
        form.ED_NewSymbol->SetText(NewSymbol);
        if (form.ShowModal() != mrOk) return false;
        NewSymbol = form.ED_NewSymbol->GetText();
        return true;
    });
}
