#include "app/Fgrzpodl.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "catalog16/DKGrzPodl.h"
#include "foundation/ErrorItem16.h"
#include "foundation/HvFileStream.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox16.h"
#include "model/Dane.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tables/Katalog.h"

namespace {

constexpr int GrzPodlMsgLost = 54007;
constexpr int GrzPodlMsgLine = 51001;
constexpr int GrzPodlMinWidth = 565, GrzPodlMinHeight = 363;

TButton* GrzPodlButton(TForm* form, const char* name, const char* caption, int top)
{
    auto* b = new TButton(form);
    b->SetName(name);
    b->SetParent(form);
    b->SetCaption(caption);
    b->SetBounds(GrzPodlMinWidth - 112, top, 100, 25);
    b->SetAnchors(akTop | akRight);
    return b;
}

}  // namespace

TF_GrzPodl::TF_GrzPodl(TComponent* owner, TDane& document, TMode mode) : TForm(owner), FDocument(document), FMode(mode)
{
    SetName("F_GrzPodl");
    SetCaption("Данные - Конструкция подпольных отопительных приборов");
    SetPosition(poScreenCenter);
    SetClientSize(GrzPodlMinWidth, GrzPodlMinHeight);
    GetConstraints()->SetMinWidth(GrzPodlMinWidth);
    GetConstraints()->SetMinHeight(GrzPodlMinHeight);
    KeyPreview = true;

    LB_Grzejniki = new TListBox(this);
    LB_Grzejniki->SetName("LB_Grzejniki");
    LB_Grzejniki->SetParent(this);
    LB_Grzejniki->SetBounds(8, 8, GrzPodlMinWidth - 132, GrzPodlMinHeight - 16);
    LB_Grzejniki->SetAnchors(akLeft | akTop | akRight | akBottom);
    LB_Grzejniki->SetMultiSelect(true);
    if (FixedFont16) LB_Grzejniki->Font->Assign(*FixedFont16);
    LB_Grzejniki->OnClick = [this](TObject*) { UpdateButtons(); };
    LB_Grzejniki->OnKeyUp = [this](TObject*, uint16_t&, TShiftState) { UpdateButtons(); };
    LB_Grzejniki->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
        if (key != VK_RETURN) return;
        key = 0;
        SelectNext(LB_Grzejniki, true, true);
    };
    LB_Grzejniki->OnDblClick = [this](TObject*) {
        if (FMode == fmSelect) Btn_SelectClick();
        else Btn_EditClick();
    };

    Btn_Add = GrzPodlButton(this, "Btn_Add", "&Добавить", 8);
    Btn_Del = GrzPodlButton(this, "Btn_Del", "&Удалить", 38);
    Btn_Edit = GrzPodlButton(this, "Btn_Edit", "&Правка", 68);
    Btn_Open = GrzPodlButton(this, "Btn_Open", "Из &файла", 98);
    Btn_Select = GrzPodlButton(this, "Btn_Select", "&Выбрать", 148);
    Btn_Cancel = GrzPodlButton(this, "Btn_Cancel", "Отмена", 178);
    Btn_Cancel->ModalResult = mrCancel;
    Btn_OK = GrzPodlButton(this, "Btn_OK", "&Закрыть", 148);
    Btn_OK->ModalResult = mrOk;
    Btn_Help = GrzPodlButton(this, "Btn_Help", "&Справка", 208);
    Btn_Add->OnClick = [this](TObject*) { Btn_AddClick(); };
    Btn_Del->OnClick = [this](TObject*) { Btn_DelClick(); };
    Btn_Edit->OnClick = [this](TObject*) { Btn_EditClick(); };
    Btn_Open->OnClick = [this](TObject*) { Btn_OpenClick(); };
    Btn_Select->OnClick = [this](TObject*) { Btn_SelectClick(); };

    // The list's menu: the buttons' commands under the keys of the materials window's list.
    PopupMenu1 = new TPopupMenu(this);
    const auto menuItem = [this](const char* caption, TShortCut key, void (TF_GrzPodl::*handler)()) {
        auto* item = new TMenuItem(PopupMenu1);
        item->Caption = caption;
        item->ShortCut = key;
        item->OnClick = [this, handler](TObject*) { (this->*handler)(); };
        PopupMenu1->Items->Add(item);
        return item;
    };
    Dodaj1 = menuItem("&Добавить", ShortCut(VK_INSERT, 0), &TF_GrzPodl::Btn_AddClick);
    Usun = menuItem("&Удалить", ShortCut(VK_DELETE, 0), &TF_GrzPodl::Btn_DelClick);
    Edytuj1 = menuItem("&Правка", ShortCut('E', ssCtrl), &TF_GrzPodl::Btn_EditClick);
    FormFile = menuItem("Добавить из &файла ...", 0, &TF_GrzPodl::Btn_OpenClick);
    Usun2 = menuItem("Удалить", ShortCut(VK_BACK, ssCtrl), &TF_GrzPodl::Btn_DelClick);
    Usun2->Visible = false;
    Usun2->ShortCutWhenHidden = true;
    LB_Grzejniki->SetPopupMenu(PopupMenu1);

    const bool select = mode == fmSelect;
    for (TMenuItem* item : {Dodaj1, Usun, Edytuj1, Usun2}) item->Enabled = !select;
    Btn_OK->SetVisible(!select);
    Btn_Select->SetVisible(select);
    Btn_Cancel->SetVisible(select);
    for (TButton* b : {Btn_Add, Btn_Del, Btn_Edit}) b->SetVisible(!select);
    (select ? Btn_Select : Btn_Edit)->SetDefault(true);

    OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
        if (key != VK_ESCAPE) return;
        key = 0;
        SetModalResult(mrCancel);
    };
    OnActivate = [this](TObject*) { FormActivate(); };
    OnDeactivate = [](TObject*) {
        if (PosLine16) PosLine16->SetText({});
    };
}

TKatalog& TF_GrzPodl::Catalog() const { return *FDocument.FloorConstructions; }

void TF_GrzPodl::Refill()
{
    LB_Grzejniki->Items->Clear();
    TKatalog& catalog = Catalog();
    for (int32_t i = 0; i < catalog.GetCount(); ++i)
        if (auto* c = dynamic_cast<TDKGrzPodl*>(catalog.Item(i))) LB_Grzejniki->Items->AddObject(c->ListLine(), c);
}

TDKGrzPodl* TF_GrzPodl::LineConstruction(int line) const
{
    if (line < 0 || line >= LB_Grzejniki->Items->Count()) return nullptr;
    return static_cast<TDKGrzPodl*>(LB_Grzejniki->Items->Objects(line));
}

int TF_GrzPodl::LineOf(const TKatItem* item) const
{
    for (int i = 0; i < LB_Grzejniki->Items->Count(); ++i)
        if (LB_Grzejniki->Items->Objects(i) == item) return i;
    return -1;
}

void TF_GrzPodl::UpdateButtons()
{
    const int count = LB_Grzejniki->Items->Count();
    if (count == 0) {
        Btn_Del->SetEnabled(false);
        Btn_Edit->SetEnabled(false);
        if (PosLine16) PosLine16->SetText({});
        return;
    }
    if (LB_Grzejniki->GetItemIndex() < 0) LB_Grzejniki->SetItemIndex(0);
    const TDKGrzPodl* current = LineConstruction(LB_Grzejniki->GetItemIndex());
    const bool editable = current && current->IsEditable();
    Btn_Del->SetEnabled(editable);
    Btn_Edit->SetEnabled(editable);
    if (PosLine16)
        PosLine16->SetText(LoadResStr16(GrzPodlMsgLine) + ": " + std::to_string(LB_Grzejniki->GetItemIndex() + 1));
}

void TF_GrzPodl::FormActivate()
{
    if (FActivated) return;
    FActivated = true;
    Refill();
    if (ErrorItem) {
        TKatalog& catalog = Catalog();
        TDKGrzPodl* named = nullptr;
        for (int32_t i = 0; i < catalog.GetCount() && !named; ++i) {
            auto* c = dynamic_cast<TDKGrzPodl*>(catalog.Item(i));
            if (c && c->Number == ErrorItem->ObjectNo) named = c;
        }
        if (named) {
            SelectedSymbol = named->GetSymbol();
        } else {
            ShowErrorFmtId(GrzPodlMsgLost);
            ErrorItem = nullptr;
        }
    }
    int line = 0;
    for (int i = 0; i < LB_Grzejniki->Items->Count(); ++i)
        if (LineConstruction(i)->GetSymbol() == TrimRight(SelectedSymbol)) {
            line = i;
            break;
        }
    if (LB_Grzejniki->Items->Count() > 0) {
        LB_Grzejniki->SetItemIndex(line);
        LB_Grzejniki->SetSelected(line, true);
    }
    UpdateButtons();
    if (LB_Grzejniki->CanFocus()) LB_Grzejniki->SetFocus();
    if (ErrorItem) {
        Repaint();
        Btn_EditClick();
    }
    ErrorItem = nullptr;
}

void TF_GrzPodl::Btn_AddClick()
{
    auto added = std::make_unique<TDKGrzPodl>();
    bool changed = false;
    if (added->Edit(this, changed, nullptr) == mrOk) {
        TKatalog& catalog = Catalog();
        TDKGrzPodl* item = added.release();
        if (TKatItem* old = catalog.FindBySymbol(item->GetSymbol())) {
            const int32_t at = catalog.IndexOf(old);
            catalog.AtFree(at);
            catalog.AtInsert(at, item);
        } else {
            TDKGrzPodl* current = LineConstruction(LB_Grzejniki->GetItemIndex());
            const int32_t at = current ? catalog.IndexOf(current) + 1 : catalog.GetCount();
            catalog.AtInsert(std::min(at, catalog.GetCount()), item);
        }
        catalog.Modified = true;
        Refill();
        LB_Grzejniki->SetItemIndex(LineOf(item));
    }
    if (LB_Grzejniki->CanFocus()) LB_Grzejniki->SetFocus();
    UpdateButtons();
}

void TF_GrzPodl::Btn_DelClick()
{
    const int current = LB_Grzejniki->GetItemIndex();
    TDKGrzPodl* shown = LineConstruction(current);
    if (!shown) return;
    if (AskYesNoId(MsgAskDeleteItem, {shown->GetSymbol()}) != mrYes) return;
    std::vector<TDKGrzPodl*> chosen;
    for (int i = 0; i < LB_Grzejniki->Items->Count(); ++i)
        if (LB_Grzejniki->GetSelected(i) || i == current) chosen.push_back(LineConstruction(i));
    int first = -1;
    TKatalog& catalog = Catalog();
    for (TDKGrzPodl* c : chosen) {
        if (!c->IsEditable()) {
            ShowErrorFmtId(MsgCannotDeletePredefined, {c->GetSymbol()});
            continue;
        }
        if (first < 0) first = LineOf(c);
        catalog.Free(c);
        catalog.Modified = true;
    }
    Refill();
    if (first < 0) first = current;
    const int count = LB_Grzejniki->Items->Count();
    if (count > 0) LB_Grzejniki->SetItemIndex(std::min(std::max(first, 0), count - 1));
    if (LB_Grzejniki->CanFocus()) LB_Grzejniki->SetFocus();
    UpdateButtons();
}

void TF_GrzPodl::Btn_EditClick()
{
    TDKGrzPodl* edited = LineConstruction(LB_Grzejniki->GetItemIndex());
    if (!edited) return;
    if (!edited->IsEditable()) {
        ShowErrorFmtId(MsgCannotEditPredefined, {edited->GetSymbol()});
        return;
    }
    std::unique_ptr<TDKGrzPodl> copy;
    edited->CopyTo(copy);
    bool changed = false;
    if (copy && copy->Edit(this, changed, ErrorItem) == mrOk) {
        TKatalog& catalog = Catalog();
        if (auto* same = dynamic_cast<TDKGrzPodl*>(catalog.FindBySymbol(copy->GetSymbol()))) {
            copy->Number = same->Number;
            catalog.Free(same);
        }
        TDKGrzPodl* item = copy.release();
        catalog.Insert(item);
        catalog.Modified = true;
        Refill();
        LB_Grzejniki->SetItemIndex(LineOf(item));
    }
    if (LB_Grzejniki->CanFocus()) LB_Grzejniki->SetFocus();
    UpdateButtons();
}

void TF_GrzPodl::Btn_OpenClick()
{
    if (std::unique_ptr<TKatalog> other = FDocument.ImportFloorConstructions(false))
        FDocument.AddFloorConstructions(*other);
    Refill();
    UpdateButtons();
}

void TF_GrzPodl::Btn_SelectClick()
{
    SetModalResult(mrOk);
    const TDKGrzPodl* c = LineConstruction(LB_Grzejniki->GetItemIndex());
    SelectedSymbol = c ? c->GetSymbol() : std::string();
}

std::optional<std::string> RunFloorConstructionsForm(TComponent* owner, TDane& document, bool selectMode,
                                                     TErrorItem16* error, const std::string& symbol)
{
    TF_GrzPodl form(owner, document, selectMode ? TF_GrzPodl::fmSelect : TF_GrzPodl::fmEdit);
    form.SelectedSymbol = symbol;
    form.ErrorItem = error;
    if (form.ShowModal() != mrOk || !selectMode) return std::nullopt;
    return form.SelectedSymbol;
}
