#include "catalog16/FKatalog16.h"

#include "catalog16/FRurSelDn.h"
#include "catalog16/KatLists16.h"
#include "catalog16/KatalogDlg16.h"
#include "controls/NewControl.h"
#include "platform/gui/Edits.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tables/Kat0.h"

namespace {

constexpr int KatalogListWidth = 220;
constexpr int KatalogButtonWidth = 78;

TLabel* KatalogLabel(TFKatalog16* form, const char* name, const std::string& caption, int left, int top)
{
    auto* l = NewItemFormControl<TLabel>(form, name, left, top, KatalogListWidth, 16);
    l->SetCaption(caption);
    return l;
}

}  // namespace

TFKatalog16::TFKatalog16(TComponent* owner, TKat0& catalog, const TKatalogDlg16* settings) : TForm(owner)
{
    SetName("FKatalog16");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(8 + KatalogListWidth + 8 + 200 + 8 + KatalogButtonWidth + 8, 330);
    const TKatOptions options = settings ? settings->Options : 0;
    const auto has = [options](TKatOption o) { return (options & KatOptionBit(o)) != 0; };
    if (settings) {
        SetCaption(settings->Title);
        HelpContext = settings->HelpContext;
    }

    L_Items = KatalogLabel(this, "L_Items", settings ? settings->ListTitle : std::string(), 8, 8);
    LB_Items = NewItemFormControl<TKatItemsLB16>(this, "LB_Items", 8, 24, KatalogListWidth, 298);
    L_Items->FocusControl = LB_Items;
    const int middle = 8 + KatalogListWidth + 8;
    L_Typ = KatalogLabel(this, "L_Typ", "&Тип оборудования:", middle, 8);
    CB_Typ = NewItemFormControl<TTypyUrzCB16>(this, "CB_Typ", middle, 24, 200, 21);
    L_Producers = KatalogLabel(this, "L_Producers", "Выбор &производителя:", middle, 52);
    CB_Producers = NewItemFormControl<TProducCB16>(this, "CB_Producers", middle, 68, 200, 21);
    Mem_Opis = NewItemFormControl<TMemo>(this, "Mem_Opis", middle, 100, 200, 80);
    Mem_Opis->SetReadOnly(true);
    L_Producent = KatalogLabel(this, "L_Producent", "Производитель", middle, 188);
    ED_Producent = NewItemFormControl<TEdit>(this, "ED_Producent", middle, 204, 200, 21);
    ED_Producent->SetReadOnly(true);
    const int right = middle + 200 + 8;
    const auto button = [this, right](const char* name, const char* caption, int top, int result) {
        TButton* b = NewChoiceButton(this, right, top, caption, result);
        b->SetName(name);
        return b;
    };
    Btn_Select = button("Btn_Select", "&Выбрать", 24, mrOk);
    Btn_Select->SetDefault(true);
    Btn_Cancel = button("Btn_Cancel", "Отмена", 56, mrCancel);
    Btn_Cancel->Cancel = true;
    Btn_Help = button("Btn_Help", "&Справка", 88, mrNone);

    for (TControl* c : {static_cast<TControl*>(L_Typ), static_cast<TControl*>(CB_Typ)}) c->SetVisible(has(koSeltyp));
    for (TControl* c : {static_cast<TControl*>(L_Producers), static_cast<TControl*>(CB_Producers)})
        c->SetVisible(has(koSelProd));
    for (TControl* c : {static_cast<TControl*>(L_Producent), static_cast<TControl*>(ED_Producent)})
        c->SetVisible(has(koProd));

    LB_Items->SetCatalog(&catalog);
    LB_Items->SetMemoOpis(Mem_Opis);
    LB_Items->SetEditProducent(ED_Producent);
    LB_Items->OnDblClick = [this](TObject*) {
        if (LB_Items->GetItemIndex() >= 0) SetModalResult(mrOk);
    };
    // The kind filter feeds the producer filter, which feeds the list.
    CB_Typ->SetProducCB(CB_Producers);
    CB_Producers->SetKatItemsLB(LB_Items);
    CB_Typ->SetCatalog(&catalog);
    OnActivate = [this](TObject*) {
        if (LB_Items->CanFocus()) LB_Items->SetFocus();
    };
}

void TFKatalog16::SelectSymbol(const std::string& symbol)
{
    const std::string wanted = Trim(symbol);
    int line = 0;
    for (int i = 0; i < LB_Items->Count(); ++i) {
        auto* item = static_cast<TKatItem*>(LB_Items->Items->GetObject(i));
        if (item && Trim(item->GetSymbol()) == wanted) {
            line = i;
            break;
        }
    }
    if (LB_Items->Count() > 0) LB_Items->SetItemIndex(line);
    LB_Items->UpdateDetails();
}

std::string TFKatalog16::SelectedSymbol() const
{
    TKatItem* item = LB_Items->SelectedItem();
    return item ? item->GetSymbol() : std::string();
}

std::optional<std::string> ChooseKatalogSymbol(TComponent* owner, TKat0& catalog, const TKatalogDlg16* settings,
                                               const std::string& current, const TIntSet* kinds)
{
    TFKatalog16 form(owner, catalog, settings);
    if (kinds) form.CB_Typ->SetKindSet(kinds);
    form.SelectSymbol(current);
    if (form.ShowModal() != mrOk) return std::nullopt;
    const std::string symbol = form.SelectedSymbol();
    if (symbol.empty()) return std::nullopt;
    return symbol;
}
