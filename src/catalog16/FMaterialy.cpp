#include "catalog16/FMaterialy.h"

#include <algorithm>
#include <memory>

#include "catalog16/DaneKat0.h"
#include "catalog16/KatMat.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox16.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Notebooks.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "tables/Edit16.h"

namespace {
constexpr int MatWinHelp = 64001;
constexpr int MatWinSymbolColumns = 10;
// The window's size, kept for the next window of the run.
int MatWinKeptWidth = 0, MatWinKeptHeight = 0;

std::string MatWinLineSymbol(const std::string& line) { return Trim(Utf8Left(line, MatWinSymbolColumns)); }

template <class T>
T* MatWinPlace(TWinControl* parent, TComponent* owner, int left, int top, int width, int height)
{
    auto* c = new T(owner);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

TButton* MatWinButton(TForm* form, const char* caption, int left, int top, int result, const char* hint = "")
{
    auto* b = MatWinPlace<TButton>(form, form, left, top, 90, 25);
    b->SetCaption(caption);
    b->ModalResult = result;
    b->Hint = hint;
    return b;
}

struct MatWinHeaderSection {
    const char* Caption;
    int Width;
};

// A header row of sections above the list of a page.
void MatWinHeaderRow(TWinControl* page, TComponent* owner, int top, std::initializer_list<MatWinHeaderSection> sections)
{
    auto* row = MatWinPlace<TPanel>(page, owner, 0, top, 10, 18);
    row->SetAlign(alTop);
    row->SetBevelOuter(bvNone);
    int left = 0;
    for (const MatWinHeaderSection& section : sections) {
        auto* cell = MatWinPlace<TPanel>(row, owner, left, 0, section.Width, 18);
        cell->SetCaption(section.Caption);
        left += section.Width;
    }
}

TListBox* MatWinList(TWinControl* page, TComponent* owner, const char* hint)
{
    auto* list = MatWinPlace<TListBox>(page, owner, 0, 40, 10, 10);
    list->SetAlign(alClient);
    list->Items->SetSorted(true);
    list->Font->SetName("Courier New");
    list->Font->SetStyle(fsBold);
    list->Hint = hint;
    return list;
}

void MatWinFill(TListBox& list, TKat0& catalog)
{
    list.Items->BeginUpdate();
    list.Items->Clear();
    for (int32_t i = 0; i < catalog.GetCount(); ++i)
        if (auto* item = dynamic_cast<TMatItem*>(catalog.Item(i))) list.Items->Add(item->GetListText());
    list.Items->EndUpdate();
}

// The shared part of both editors: symbol, producer and description above three numbers.
struct MatEditFields {
    TEdit* Symbol;
    TEdit* Producer;
    TMemo* Description;
    TNumEdit16* Numbers[3];
    TButton* Ok;
    TButton* Cancel;
};

MatEditFields MatEditBuild(TForm* form, const char* caption, const char* const labels[3], const double limits[3][2],
                           const uint8_t decimals[3])
{
    form->SetCaption(caption);
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poScreenCenter);
    form->SetClientSize(420, 250);
    MatEditFields f{};
    const auto label = [form](const std::string& text, int top) {
        auto* l = MatWinPlace<TLabel>(form, form, 8, top + 3, 10, 14);
        l->SetCaption(text);
    };
    label("Символ", 8);
    f.Symbol = MatWinPlace<TEdit>(form, form, 140, 8, 100, 21);
    f.Symbol->SetMaxLength(10);
    label("Производитель", 36);
    f.Producer = MatWinPlace<TEdit>(form, form, 140, 36, 100, 21);
    f.Producer->SetMaxLength(10);
    label("Описание", 64);
    f.Description = MatWinPlace<TMemo>(form, form, 140, 64, 272, 40);
    f.Description->SetMaxLength(40);
    for (int i = 0; i < 3; ++i) {
        label(labels[i], 112 + i * 28);
        auto* e = MatWinPlace<TNumEdit16>(form, form, 300, 112 + i * 28, 64, 21);
        e->ValMin = limits[i][0];
        e->ValMax = limits[i][1];
        e->SetNumLen(7);
        e->SetNumFP(decimals[i]);
        // A blank message makes the range check report with the message it is given.
        e->ErrorMsg = " ";
        f.Numbers[i] = e;
    }
    f.Ok = MatWinButton(form, "OK", 120, 216, mrOk);
    f.Ok->SetDefault(true);
    f.Cancel = MatWinButton(form, "Отмена", 216, 216, mrCancel);
    f.Cancel->Cancel = true;
    for (TWinControl* c : std::initializer_list<TWinControl*>{f.Symbol, f.Producer, f.Description, f.Numbers[0],
                                                              f.Numbers[1], f.Numbers[2]})
        c->OnKeyDown = [form](TObject* s, uint16_t& key, TShiftState) {
            if (key == VK_ESCAPE) form->SetModalResult(mrCancel);
            else ShowControlHintOnF1(static_cast<TControl*>(s), key);
        };
    return f;
}

bool MatEditModified(const MatEditFields& f)
{
    bool modified = f.Symbol->GetModified() || f.Producer->GetModified() || f.Description->GetModified();
    for (TNumEdit16* e : f.Numbers) modified = modified || e->GetModified();
    return modified;
}

// The checks of both editors; ownCatalog is the catalog the material goes to.
bool MatEditCheck(TForm* form, const MatEditFields& f, const std::string& startSymbol, TKat0* ownCatalog,
                  TKat0* otherCatalog, int blankMsg, int otherMsg, int orderMsg, bool humidAboveNormal)
{
    if (form->GetModalResult() == mrCancel) return true;
    const std::string symbol = Trim(f.Symbol->GetText());
    const auto refuse = [](TWinControl* control) {
        if (control->CanFocus()) control->SetFocus();
        return false;
    };
    if (symbol.empty()) {
        ShowErrorFmtId(blankMsg);
        return refuse(f.Symbol);
    }
    if (otherCatalog && otherCatalog->FindBySymbol(symbol)) {
        ShowErrorFmtId(otherMsg, {symbol});
        return refuse(f.Symbol);
    }
    for (TNumEdit16* e : f.Numbers)
        if (!e->CheckRange(MsgValueOutOfRange)) return false;
    const double normal = f.Numbers[0]->GetValue(), humid = f.Numbers[1]->GetValue();
    if (humidAboveNormal ? humid < normal : humid > normal) {
        ShowErrorFmtId(orderMsg);
        return refuse(f.Numbers[1]);
    }
    if (ownCatalog && ownCatalog->FindBySymbol(symbol) && symbol != Trim(startSymbol))
        return AskYesNoId(MsgAskReplaceItem, {symbol}) == mrYes;
    return true;
}

const char* const MatLamLabels[3] = {"Lambda при &нормальной  влажности", "Lambda при влажном режиме", "Плотность"};
const double MatLamLimits[3][2] = {{0.02, 250}, {0.02, 250}, {10, 200000}};
const uint8_t MatLamDecimals[3] = {3, 3, 0};
const char* const MatRLabels[3] = {"Сопротивление R при &норм. режиме", "Сопротивление R при влажном режиме",
                                   "Толщина слоя ...................................."};
const double MatRLimits[3][2] = {{0.001, 99}, {0.001, 99}, {0.001, 9}};
const uint8_t MatRDecimals[3] = {3, 3, 3};
}  // namespace

// ---------------------------------------------------------------- editors

TFmatLamEdit::TFmatLamEdit(TComponent* owner) : TNoHelpForm(owner)
{
    const MatEditFields f = MatEditBuild(this, "Однородные материалы", MatLamLabels, MatLamLimits, MatLamDecimals);
    HelpContext = 64002;
    Ed_Symbol = f.Symbol;
    Ed_Producent = f.Producer;
    Mem_Opis = f.Description;
    Ed_LamSrWilg = f.Numbers[0];
    Ed_LamWilg = f.Numbers[1];
    Ed_Ro = f.Numbers[2];
    Btn_OK = f.Ok;
    Btn_Cancel = f.Cancel;
}

void TFmatLamEdit::Activate()
{
    TNoHelpForm::Activate();
    StartSymbol = Ed_Symbol->GetText();
}

bool TFmatLamEdit::CloseQuery()
{
    TDaneKat0* data = MaterialsData();
    const MatEditFields f{Ed_Symbol, Ed_Producent, Mem_Opis, {Ed_LamSrWilg, Ed_LamWilg, Ed_Ro}, Btn_OK, Btn_Cancel};
    return TNoHelpForm::CloseQuery() &&
           MatEditCheck(this, f, StartSymbol, data ? static_cast<TKat0*>(data->KatMatLam.get()) : nullptr,
                        data ? static_cast<TKat0*>(data->KatMatR.get()) : nullptr, 53500, 53504, 53502, true);
}

TFmatREdit::TFmatREdit(TComponent* owner) : TNoHelpForm(owner)
{
    const MatEditFields f =
        MatEditBuild(this, "Слои материала с неоднородной структурой", MatRLabels, MatRLimits, MatRDecimals);
    HelpContext = 64003;
    Ed_Symbol = f.Symbol;
    Ed_Producent = f.Producer;
    Mem_Opis = f.Description;
    Ed_RSrWilg = f.Numbers[0];
    Ed_RWilg = f.Numbers[1];
    Ed_D = f.Numbers[2];
    Btn_OK = f.Ok;
    Btn_Cancel = f.Cancel;
}

void TFmatREdit::Activate()
{
    TNoHelpForm::Activate();
    StartSymbol = Ed_Symbol->GetText();
}

bool TFmatREdit::CloseQuery()
{
    TDaneKat0* data = MaterialsData();
    const MatEditFields f{Ed_Symbol, Ed_Producent, Mem_Opis, {Ed_RSrWilg, Ed_RWilg, Ed_D}, Btn_OK, Btn_Cancel};
    return TNoHelpForm::CloseQuery() &&
           MatEditCheck(this, f, StartSymbol, data ? static_cast<TKat0*>(data->KatMatR.get()) : nullptr,
                        data ? static_cast<TKat0*>(data->KatMatLam.get()) : nullptr, 53501, 53505, 53503, false);
}

int EditMaterial(TMatLam& material, TComponent* owner, bool& modified)
{
    TFmatLamEdit form(owner);
    form.Ed_Symbol->SetText(material.GetSymbol());
    form.Mem_Opis->SetText(material.GetDescription());
    form.Ed_Producent->SetText(material.GetProducer());
    form.Ed_LamSrWilg->SetValue(material.LamNormal);
    form.Ed_LamWilg->SetValue(material.LamHumid);
    form.Ed_Ro->SetValue(material.Density);
    for (TCustomEdit* e : std::initializer_list<TCustomEdit*>{form.Ed_Symbol, form.Ed_Producent, form.Mem_Opis,
                                                              form.Ed_LamSrWilg, form.Ed_LamWilg, form.Ed_Ro})
        e->SetModified(false);
    const int result = form.ShowModal();
    if (result == mrOk) {
        material.SetSymbol(Trim(form.Ed_Symbol->GetText()));
        material.SetDescription(Trim(form.Mem_Opis->GetText()));
        material.SetProducer(Trim(form.Ed_Producent->GetText()));
        material.LamNormal = form.Ed_LamSrWilg->GetValue();
        material.LamHumid = form.Ed_LamWilg->GetValue();
        material.Density = form.Ed_Ro->GetValue();
        modified = modified || MatEditModified({form.Ed_Symbol, form.Ed_Producent, form.Mem_Opis,
                                                {form.Ed_LamSrWilg, form.Ed_LamWilg, form.Ed_Ro}, nullptr, nullptr});
    }
    return result;
}

int EditMaterial(TMatR& material, TComponent* owner, bool& modified)
{
    TFmatREdit form(owner);
    form.Ed_Symbol->SetText(material.GetSymbol());
    form.Mem_Opis->SetText(material.GetDescription());
    form.Ed_Producent->SetText(material.GetProducer());
    form.Ed_RSrWilg->SetValue(material.RNormal);
    form.Ed_RWilg->SetValue(material.RHumid);
    form.Ed_D->SetValue(material.Thickness);
    for (TCustomEdit* e : std::initializer_list<TCustomEdit*>{form.Ed_Symbol, form.Ed_Producent, form.Mem_Opis,
                                                              form.Ed_RSrWilg, form.Ed_RWilg, form.Ed_D})
        e->SetModified(false);
    const int result = form.ShowModal();
    if (result == mrOk) {
        material.SetSymbol(form.Ed_Symbol->GetText());
        material.SetDescription(form.Mem_Opis->GetText());
        material.SetProducer(form.Ed_Producent->GetText());
        material.RNormal = form.Ed_RSrWilg->GetValue();
        material.RHumid = form.Ed_RWilg->GetValue();
        material.Thickness = form.Ed_D->GetValue();
        modified = modified || MatEditModified({form.Ed_Symbol, form.Ed_Producent, form.Mem_Opis,
                                                {form.Ed_RSrWilg, form.Ed_RWilg, form.Ed_D}, nullptr, nullptr});
    }
    return result;
}

// ---------------------------------------------------------------- window

TFMaterialy::TFMaterialy(TComponent* owner, uint8_t mode) : TNoHelpForm(owner), Mode(mode)
{
    SetCaption("Каталог материалов");
    SetPosition(poScreenCenter);
    SetClientSize(640, 380);
    HelpContext = MatWinHelp;
    Notebook = MatWinPlace<TNotebook>(this, this, 8, 8, 624, 300);
    TPage* lamPage = Notebook->AddPage("&Материалы однородные");
    TPage* rPage = Notebook->AddPage("&Слои с неоднородной структурой");
    MatWinHeaderRow(lamPage, this, 0,
                    {{"Символ", 89}, {"Описание материала", 323}, {"LambdaВт/м*K", 116}, {"Плотность", 89}});
    MatWinHeaderRow(lamPage, this, 18, {{"", 88}, {"", 323}, {"норм.", 62}, {"влаж.", 53}, {"кг/м3", 71}});
    MatWinHeaderRow(rPage, this, 0, {{"Символ", 89}, {"Описание материала", 323}, {"Сопротивление R м2*K/Вт", 215}});
    MatWinHeaderRow(rPage, this, 18, {{"", 88}, {"", 323}, {"норм.", 71}, {"влаж.", 62}});
    LB_MatLam = MatWinList(lamPage, this, "|Список материалов с однородной структурой.");
    Lb_MatR = MatWinList(rPage, this, "|Список строительных материалов с неоднородной структурой.");
    TabSet = MatWinPlace<TTabControl>(this, this, 8, 308, 624, 22);
    TabSet->Hint = "|Выбор вида материала.";
    for (int i = 0; i < Notebook->PageCount(); ++i) TabSet->GetTabs()->Add(Notebook->Pages(i)->GetCaption());
    TabSet->SetTabIndex(0);
    TabSet->OnChange = [this](TObject*) {
        Notebook->SetPageIndex(TabSet->GetTabIndex());
        UpdateState();
    };

    Btn_Add = MatWinButton(this, "&Добавить", 8, 346, mrNone, "|Добавление нового материала.");
    Btn_Del = MatWinButton(this, "&Удалить", 104, 346, mrNone, "|Удаление указанного материала.");
    Btn_Edit = MatWinButton(this, "&Правка", 200, 346, mrNone, "|Правка указанного материала.");
    Btn_Cancel = MatWinButton(this, "&Закрыть", 350, 346, mrCancel);
    Btn_Select = MatWinButton(this, "&Выбрать", 446, 346, mrNone, "|Выбор указанного материала.");
    Btn_OK = MatWinButton(this, "&Закрыть", 446, 346, mrCancel);
    Btn_Help = MatWinButton(this, "&Справка", 542, 346, mrNone);
    Btn_Add->OnClick = [this](TObject* s) { Btn_AddClick(s); };
    Btn_Del->OnClick = [this](TObject* s) { Btn_DelClick(s); };
    Btn_Edit->OnClick = [this](TObject* s) { Btn_EditClick(s); };
    Btn_Select->OnClick = [this](TObject* s) { Btn_SelectClick(s); };
    const bool select = Mode == 0;
    Btn_OK->SetVisible(!select);
    Btn_Select->SetVisible(select);
    Btn_Cancel->SetVisible(select);
    (select ? Btn_Select : Btn_Edit)->SetDefault(true);
    Btn_Cancel->Cancel = select;
    Btn_OK->Cancel = !select;

    LBMenu = new TPopupMenu(this);
    const auto menuItem = [this](const char* caption, TShortCut key, int help, void (TFMaterialy::*handler)(TObject*)) {
        auto* item = new TMenuItem(LBMenu);
        item->Caption = caption;
        item->ShortCut = key;
        item->HelpContext = help;
        item->OnClick = [this, handler](TObject* s) { (this->*handler)(s); };
        LBMenu->Items->Add(item);
        return item;
    };
    Dodaj1 = menuItem("&Добавить", ShortCut(VK_INSERT, 0), 1300, &TFMaterialy::Btn_AddClick);
    Usu1 = menuItem("&Удалить", ShortCut(VK_DELETE, 0), 1301, &TFMaterialy::Btn_DelClick);
    Edytuj1 = menuItem("&Правка", ShortCut('E', ssCtrl), 1302, &TFMaterialy::Btn_EditClick);
    Usun2 = menuItem("Удалить", ShortCut(VK_BACK, ssCtrl), 1301, &TFMaterialy::Btn_DelClick);
    Usun2->Visible = false;
    Usun2->ShortCutWhenHidden = true;

    for (TListBox* list : {LB_MatLam, Lb_MatR}) {
        list->SetPopupMenu(LBMenu);
        list->OnClick = [this](TObject*) { UpdateState(); };
        list->OnDblClick = [this](TObject* s) { Mode == 1 ? Btn_EditClick(s) : Btn_SelectClick(s); };
        list->OnKeyDown = [this](TObject* s, uint16_t& key, TShiftState) {
            if (key == VK_ESCAPE) SetModalResult(mrCancel);
            else ShowControlHintOnF1(static_cast<TControl*>(s), key);
        };
    }
    if (TDaneKat0* data = MaterialsData()) {
        MatWinFill(*LB_MatLam, *static_cast<TKat0*>(data->KatMatLam.get()));
        MatWinFill(*Lb_MatR, *static_cast<TKat0*>(data->KatMatR.get()));
    }
    if (MatWinKeptHeight > 0) SetClientSize(MatWinKeptWidth, MatWinKeptHeight);
    OnClose = [this](TObject*, TCloseAction&) {
        MatWinKeptWidth = ClientWidth();
        MatWinKeptHeight = ClientHeight();
    };
}

int TFMaterialy::FindSymbolLine(const TListBox& list, const std::string& symbol)
{
    for (int i = 0; i < list.Items->Count(); ++i)
        if (MatWinLineSymbol(list.Items->Get(i)) == symbol) return i;
    return -1;
}

TListBox* TFMaterialy::VisibleList() const { return Notebook->GetPageIndex() == 1 ? Lb_MatR : LB_MatLam; }

TKat0* TFMaterialy::VisibleCatalog() const
{
    TDaneKat0* data = MaterialsData();
    if (!data) return nullptr;
    return Notebook->GetPageIndex() == 1 ? static_cast<TKat0*>(data->KatMatR.get())
                                         : static_cast<TKat0*>(data->KatMatLam.get());
}

TKatItem* TFMaterialy::LineItem(int line) const
{
    TListBox* list = VisibleList();
    TKat0* catalog = VisibleCatalog();
    if (!catalog || line < 0 || line >= list->Count()) return nullptr;
    return catalog->FindBySymbol(MatWinLineSymbol(list->Items->Get(line)));
}

void TFMaterialy::Activate()
{
    TNoHelpForm::Activate();
    if (FActivated) return;
    FActivated = true;
    for (TListBox* list : {LB_MatLam, Lb_MatR})
        if (list->Count() > 0) list->SetItemIndex(0);
    SelectedSymbol = Trim(SelectedSymbol);
    const TListBox* lists[] = {LB_MatLam, Lb_MatR};
    for (int page = 0; page < 2; ++page) {
        const int line = FindSymbolLine(*lists[page], SelectedSymbol);
        if (line < 0) continue;
        Notebook->SetPageIndex(page);
        TabSet->SetTabIndex(page);
        const_cast<TListBox*>(lists[page])->SetItemIndex(line);
        break;
    }
    UpdateState();
}

void TFMaterialy::Resize()
{
    TNoHelpForm::Resize();
    if (ClientWidth() < 622 || ClientHeight() < 363)
        SetClientSize(std::max(ClientWidth(), 622), std::max(ClientHeight(), 363));
}

void TFMaterialy::UpdateState()
{
    TListBox* list = VisibleList();
    if (list->Count() == 0) {
        Btn_Del->SetEnabled(false);
        Btn_Edit->SetEnabled(false);
        if (PosLine16) PosLine16->SetText({});
        return;
    }
    auto* item = dynamic_cast<TMatItem*>(LineItem(list->GetItemIndex()));
    const bool editable = item && item->IsEditable();
    Btn_Del->SetEnabled(editable);
    Btn_Edit->SetEnabled(editable);
    if (PosLine16) PosLine16->SetText(LoadResStr16(51001) + ": " + std::to_string(list->GetItemIndex() + 1));
}

void TFMaterialy::FileItem(TKatItem* item)
{
    TListBox* list = VisibleList();
    TKat0* catalog = VisibleCatalog();
    if (TKatItem* old = catalog->FindBySymbol(item->GetSymbol())) {
        const int line = list->Items->IndexOf(static_cast<TMatItem*>(old)->GetListText());
        if (line >= 0) list->Items->Delete(line);
        catalog->Free(old);
    }
    catalog->Insert(item);
    list->SetItemIndex(list->Items->Add(static_cast<TMatItem*>(item)->GetListText()));
    catalog->Modified = true;
}

namespace {
// The editor of the material's kind.
int MatWinEdit(TKatItem& item, TComponent* owner, bool& modified)
{
    if (auto* lam = dynamic_cast<TMatLam*>(&item)) return EditMaterial(*lam, owner, modified);
    if (auto* r = dynamic_cast<TMatR*>(&item)) return EditMaterial(*r, owner, modified);
    return mrCancel;
}

std::unique_ptr<TKatItem> MatWinCopy(TKatItem& item)
{
    if (auto* lam = dynamic_cast<TMatLam*>(&item)) {
        std::unique_ptr<TMatLam> copy;
        lam->CopyTo(copy);
        return copy;
    }
    if (auto* r = dynamic_cast<TMatR*>(&item)) {
        std::unique_ptr<TMatR> copy;
        r->CopyTo(copy);
        return copy;
    }
    return nullptr;
}
}  // namespace

void TFMaterialy::Btn_AddClick(TObject*)
{
    TKat0* catalog = VisibleCatalog();
    if (!catalog) return;
    std::unique_ptr<TKatItem> item = catalog->NewItem();
    if (MatWinEdit(*item, this, catalog->Modified) == mrOk) FileItem(item.release());
    if (VisibleList()->CanFocus()) VisibleList()->SetFocus();
    UpdateState();
}

void TFMaterialy::Btn_DelClick(TObject*)
{
    TListBox* list = VisibleList();
    const int line = list->GetItemIndex();
    auto* item = dynamic_cast<TMatItem*>(LineItem(line));
    if (!item) return;
    if (!item->IsEditable()) {
        ShowErrorFmtId(MsgCannotDeletePredefined, {item->GetSymbol()});
        return;
    }
    if (AskYesNoId(MsgAskDeleteItem, {item->GetSymbol()}) != mrYes) return;
    list->Items->Delete(line);
    TKat0* catalog = VisibleCatalog();
    catalog->Free(item);
    catalog->Modified = true;
    if (list->Count() > 0) list->SetItemIndex(std::min(line, list->Count() - 1));
    UpdateState();
}

void TFMaterialy::Btn_EditClick(TObject*)
{
    auto* item = dynamic_cast<TMatItem*>(LineItem(VisibleList()->GetItemIndex()));
    if (!item) return;
    if (!item->IsEditable()) {
        ShowErrorFmtId(MsgCannotEditPredefined, {item->GetSymbol()});
        return;
    }
    std::unique_ptr<TKatItem> copy = MatWinCopy(*item);
    TKat0* catalog = VisibleCatalog();
    if (copy && MatWinEdit(*copy, this, catalog->Modified) == mrOk) FileItem(copy.release());
    UpdateState();
}

void TFMaterialy::Btn_SelectClick(TObject*)
{
    SetModalResult(mrOk);
    SelectedSymbol.clear();
    TListBox* list = VisibleList();
    if (list->GetItemIndex() >= 0) SelectedSymbol = Utf8Left(list->Items->Get(list->GetItemIndex()), MatWinSymbolColumns);
    SelectedSymbol = Trim(SelectedSymbol);
}

int ShowMaterialsWindow(TComponent* owner, uint8_t mode, std::string& symbol)
{
    TFMaterialy window(owner, mode);
    window.SelectedSymbol = symbol;
    const int result = window.ShowModal();
    if (result == mrOk) symbol = window.SelectedSymbol;
    return result;
}
