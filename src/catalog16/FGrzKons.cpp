#include "foundation/Services.h"
#include "catalog16/FGrzKons.h"

#include <algorithm>

#include "catalog16/DKGrzPodl.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "catalog16/KatMat.h"
#include "catalog16/Warstwa.h"
#include "foundation/EmptyValues.h"
#include "foundation/ErrorItem16.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox16.h"
#include "foundation/Tools.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "tables/Edit16.h"
#include "tables/Flibres.h"
#include "tables/Tab16.h"
#include "tables/VarKat.h"

namespace {
constexpr int GrzKonsMsgAskCancel = 50517;
constexpr int GrzKonsMsgNoSymbol = 60036;
constexpr int GrzKonsMsgThickness = 53506;
constexpr int GrzKonsMsgNoMaterial = 53507;
constexpr int GrzKonsMsgFirstColumnHint = 53508;
constexpr int GrzKonsAboveLevel = 46;
constexpr int GrzKonsBelowLevel = 47;
constexpr double GrzKonsMinThickness = 0.001, GrzKonsMaxThickness = 9.999;
constexpr uint16_t GrzKonsCellPullDown = 0x10;
// The hints of the layer columns in order: symbol, thickness, description, lambda, density, R.
constexpr int GrzKonsColumnHints[] = {53508, 53510, 53509, 53511, 53512, 53513};
const char* const GrzKonsTableHint =
    "|Введи данные о слоях в строительной конструкции. F1 - справочная информация к полям таблицы";

TVarKat* GrzKonsVars()
{
    return FloorConstructionServices().ProjectVariables();
}

TWarstwa* GrzKonsLayer(TLinesColl16* layers, int32_t row)
{
    return row >= 0 && row < layers->GetCount() ? static_cast<TWarstwa*>(layers->At(row)) : nullptr;
}

// The table keeps its page filled with blank rows; those are no layers and are left out.
std::unique_ptr<TLinesColl16> GrzKonsCopyLayers(const TLinesColl16& from, int32_t capacity)
{
    auto to = std::make_unique<TLinesColl16>(capacity, nullptr);
    for (int32_t i = 0; i < from.GetCount(); ++i) {
        auto* layer = static_cast<TWarstwa*>(from.At(i));
        if (layer->IsEmpty()) continue;
        std::unique_ptr<TWarstwa> copy;
        layer->CopyTo(copy);
        to->AtInsert(to->GetCount(), copy.release());
    }
    return to;
}

template <class T>
T* GrzKonsPlace(TWinControl* parent, TComponent* owner, int left, int top, int width, int height)
{
    auto* c = new T(owner);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

TNumEdit16* GrzKonsNumEdit(TForm* form, int left, int top, double min, double max, uint8_t len, uint8_t decimals)
{
    auto* e = GrzKonsPlace<TNumEdit16>(form, form, left, top, 64, 21);
    e->ValMin = min;
    e->ValMax = max;
    e->SetNumLen(len);
    e->SetNumFP(decimals);
    e->VarKat = GrzKonsVars();
    // A blank message makes the range check report with the message it is given.
    e->ErrorMsg = " ";
    return e;
}

void GrzKonsLabel(TForm* form, const std::string& caption, int left, int top)
{
    auto* l = GrzKonsPlace<TLabel>(form, form, left, top, 10, 14);
    l->SetCaption(caption);
}

std::string GrzKonsFormula(TNumEdit16* edit)
{
    return edit->Focused() ? edit->GetText() : edit->GetFormulaText16();
}

void GrzKonsSetNumber(TNumEdit16* edit, double value, const std::string& formula)
{
    edit->SetValue(value == -32768 ? EmptyReal : value);
    edit->SetFormulaText16(formula);
}
}  // namespace

void TFloorConstructionServices::ShowDiameterList(TControl*, bool, const std::function<void(TObject*, const char*)>&,
                                                  const std::string&)
{
}
TVarKat* TFloorConstructionServices::ProjectVariables() { return nullptr; }
bool TFloorConstructionServices::ProjectHasConstruction(const std::string&) { return false; }
TFloorConstructionServices* SetFloorConstructionServices(TFloorConstructionServices* Services)
{
    return ServiceSlot<TFloorConstructionServices>().Set(Services);
}
TFloorConstructionServices& FloorConstructionServices() { return ServiceSlot<TFloorConstructionServices>().Get(); }

void TFloorPreCalcServices::PreCalc(TDKGrzPodl&) {}
TFloorPreCalcServices* SetFloorPreCalcServices(TFloorPreCalcServices* Services)
{
    return ServiceSlot<TFloorPreCalcServices>().Set(Services);
}
TFloorPreCalcServices& FloorPreCalcServices() { return ServiceSlot<TFloorPreCalcServices>().Get(); }

TF_GrzKons::TF_GrzKons(TComponent* owner, TErrorItem16* error) : TNoHelpForm(owner), FError(error)
{
    FFilling = true;
    SetCaption("Конструкция подпольного отопительного прибора");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(640, 470);

    GrzKonsLabel(this, "С&имвол", 8, 10);
    Ed_Symbol = GrzKonsPlace<TEdit>(this, this, 80, 8, 130, 21);
    Ed_Symbol->SetMaxLength(14);
    Ed_Symbol->Hint = "|Задай символ конструкции подпольного отопительного прибора, максимум 14 знаков.";
    GrzKonsLabel(this, "&Описание", 220, 10);
    ED_Opis = GrzKonsPlace<TEdit>(this, this, 290, 8, 342, 21);
    ED_Opis->SetMaxLength(40);
    ED_Opis->Hint = "|Задай описание конструкции подпольного отопительного прибора, максимум 40 знаков.";

    GrzKonsLabel(this, "Символ труб", 8, 40);
    ED_SymbolRur = GrzKonsPlace<TJwEdit16>(this, this, 80, 38, 100, 21);
    ED_SymbolRur->SetMaxLength(8);
    ED_SymbolRur->SetShowPullBtn(true);
    ED_SymbolRur->Hint = "|Задай каталожный символ труб, из которых будет выполнен греющий контур.";
    // Its pull-down button does what F1 does.
    ED_SymbolRur->OnPullDown = [this](TObject*, int, int, int, int) { ChoosePipe(); };
    GrzKonsLabel(this, "dnmin", 190, 40);
    ED_DnMin = GrzKonsNumEdit(this, 230, 38, 4, 1000, 0, 0);
    GrzKonsLabel(this, "dnmax", 300, 40);
    ED_DnMax = GrzKonsNumEdit(this, 340, 38, 4, 1000, 0, 0);
    for (TNumEdit16* dn : {ED_DnMin, ED_DnMax}) {
        dn->SetShowPullBtn(true);
        dn->OnPullDown = [this, dn](TObject*, int, int, int, int) {
            FloorConstructionServices().ShowDiameterList(
                dn, false, [dn](TObject*, const char* text) { dn->SetText(Trim(text)); }, Trim(ED_SymbolRur->GetText()));
        };
    }
    GrzKonsLabel(this, " Расположение", 410, 40);
    CB_Lokalizacja = GrzKonsPlace<TComboBox>(this, this, 500, 38, 132, 21);
    CB_Lokalizacja->SetStyle(csDropDownList);
    for (const char* place : {"Между этажами", "Над проездом", "На грунте"}) CB_Lokalizacja->Items->Add(place);
    CB_Lokalizacja->Hint = "|Выбери месторасположение отопительного прибора.";

    GrzKonsLabel(this, "Lmax", 8, 70);
    ED_LMax = GrzKonsNumEdit(this, 40, 68, 10, 999, 3, 0);
    GrzKonsLabel(this, "м", 108, 70);
    GrzKonsLabel(this, "Bmin", 130, 70);
    ED_Bmin = GrzKonsNumEdit(this, 165, 68, 0.05, 0.5, 5, 3);
    GrzKonsLabel(this, "м  Bmax", 235, 70);
    ED_Bmax = GrzKonsNumEdit(this, 290, 68, 0.05, 0.5, 5, 3);
    GrzKonsLabel(this, "Bизм", 360, 70);
    ED_BSkok = GrzKonsNumEdit(this, 395, 68, 0.001, 0.2, 5, 3);

    MakeLayerTable(Tab_WarstwyG, TD_WarstwyG, &TF_GrzKons::LayersAbove, 100, 170,
                   "Слои над трубами вместе со слоем, в котором расположены трубы");
    MakeLayerTable(Tab_WarstwyD, TD_WarstwyD, &TF_GrzKons::LayersBelow, 290, 130, "Слои под трубами");

    const auto button = [this](int left, const char* caption, int result) {
        auto* b = GrzKonsPlace<TButton>(this, this, left, 436, 100, 25);
        b->SetCaption(caption);
        b->ModalResult = result;
        return b;
    };
    Btn_OK = button(8, "Ok", mrOk);
    Btn_OK->SetDefault(true);
    Btn_Cancel = button(116, "Отмена", mrCancel);
    Btn_Cancel->OnClick = [this](TObject*) { FCancelPressed = true; };
    Btn_Help = button(224, "&Справка", mrNone);
    BitBtn1 = button(440, "Предварительные расчеты", mrNone);
    BitBtn1->SetWidth(192);
    BitBtn1->OnClick = [this](TObject*) { PreliminaryCalculation(); };

    for (TWinControl* edit : std::initializer_list<TWinControl*>{Ed_Symbol, ED_Opis, CB_Lokalizacja, ED_LMax, ED_Bmin,
                                                                 ED_Bmax, ED_BSkok, ED_SymbolRur, ED_DnMin, ED_DnMax})
        edit->OnKeyDown = [this](TObject* s, uint16_t& key, TShiftState) { EditKeyDown(s, key); };
    FAbove = std::make_unique<TLinesColl16>(10, nullptr);
    FBelow = std::make_unique<TLinesColl16>(5, nullptr);
}

TF_GrzKons::~TF_GrzKons() = default;

TLinesColl16* TF_GrzKons::LayersAbove() { return FAbove.get(); }
TLinesColl16* TF_GrzKons::LayersBelow() { return FBelow.get(); }

void TF_GrzKons::MakeLayerTable(TTab16*& tab, TTabData16*& data, TLinesColl16* (TF_GrzKons::*layers)(), int top,
                                int height, const std::string& caption)
{
    auto* title = GrzKonsPlace<TPanel>(this, this, 8, top, 624, 18);
    title->SetCaption(caption);
    data = new TTabData16(this);
    TTabData16* d = data;
    data->SetHeaderLines({"Символ    ¦d [м] ¦Описание материала                      ¦Lambda¦Плотн.¦R     "});
    data->OnGetCount = [this, layers](TObject*, int32_t& n) { n = (this->*layers)()->GetCount(); };
    data->OnGetLine = [this, layers](TObject*, int32_t row, std::string& line) {
        TWarstwa* layer = GrzKonsLayer((this->*layers)(), row);
        line = layer ? layer->GetLine(layer->LineContext) : std::string();
    };
    data->OnGetCellTextEven = [d](TObject*, int32_t, int32_t col, std::string&, int32_t&, uint16_t& style, TVarKat*&) {
        if (d->ToDataCol(col) == 0) style |= GrzKonsCellPullDown;
    };
    data->OnInsRow = [this, layers](TObject*, int32_t row, bool& ok) {
        TLinesColl16* list = (this->*layers)();
        list->AtInsert(std::clamp(row, 0, list->GetCount()), new TWarstwa);
        ok = true;
    };
    data->OnDelRow = [this, layers](TObject*, int32_t row, bool& ok) {
        TLinesColl16* list = (this->*layers)();
        ok = row >= 0 && row < list->GetCount();
        if (ok) list->AtFree(row);
    };
    data->OnCheckCell = [this, d, layers](TObject*, int32_t row, int32_t col, const std::string& text,
                                          const std::string&, bool& ok) {
        CheckLayerCell(d, (this->*layers)(), row, d->ToDataCol(col), text, ok);
    };
    data->OnGetHint = [d](TObject*, int32_t, int32_t col, std::string& hint) {
        const int32_t c = d->ToDataCol(col);
        if (c >= 0 && c < 6) hint = LoadResStr16(GrzKonsColumnHints[c]);
    };
    tab = GrzKonsPlace<TTab16>(this, this, 8, top + 18, 624, height - 18);
    tab->Hint = GrzKonsTableHint;
    if (F_LibRes) tab->SetPopupMenu(F_LibRes->PopUpMenu_DatTab);
    if (TableFont) tab->Font->Assign(*TableFont);
    tab->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
        if (key == VK_ESCAPE) SetModalResult(mrCancel);
    };
    tab->SetTabData(data);
}

void TF_GrzKons::CheckLayerCell(TTabData16* data, TLinesColl16* layers, int32_t row, int32_t col,
                                const std::string& text, bool& ok)
{
    TWarstwa* layer = GrzKonsLayer(layers, row);
    if (!layer) return;
    if (col == 0) {
        const std::string symbol = Trim(text);
        TMatItem* material = symbol.empty() || !DaneKat ? nullptr : DaneKat->FindMaterial(symbol);
        if (!symbol.empty() && !material) {
            ShowErrorFmtId(GrzKonsMsgNoMaterial, {text});
            ok = false;
            return;
        }
        layer->Material = material;
        if (auto* resistance = dynamic_cast<TMatR*>(material)) layer->Thickness = resistance->GetThickness(layer->Thickness);
        layer->SetSymbol(material ? material->GetSymbol() : std::string());
        data->CellsChanged(1, row, 5, row, false);
    } else if (col == 1) {
        double value = EmptyReal;
        std::string err;
        if (!EvaluateVarExpression(text, GrzKonsVars(), value, err)) {
            ok = false;
            return;
        }
        if (value >= GrzKonsMinThickness && value <= GrzKonsMaxThickness) {
            layer->Thickness = value;
            layer->ThicknessFormula = text;
            data->CellsChanged(1, row, 5, row, false);
        } else {
            layer->Thickness = EmptyReal;
            ShowErrorFmtId(GrzKonsMsgThickness);
            ok = false;
        }
    }
}

void TF_GrzKons::EditKeyDown(TObject* sender, uint16_t& key)
{
    if (key == VK_ESCAPE) {
        SetModalResult(mrCancel);
        return;
    }
    if (key != VK_F1) return;
    if (sender == ED_SymbolRur) {
        ChoosePipe();
        key = 0;
    } else if (sender == ED_DnMin || sender == ED_DnMax) {
        auto* edit = static_cast<TNumEdit16*>(sender);
        if (DaneKat)
            if (auto dn = DaneKat->PickPipeSize(this, Trim(ED_SymbolRur->GetText()), false, edit->GetText()))
                edit->SetText(*dn);
        key = 0;
    } else if (auto* edit = dynamic_cast<TJwEdit16*>(sender)) {
        edit->ShowHelp16(key);
    }
}

void TF_GrzKons::ChoosePipe()
{
    if (auto symbol = TDaneKat::SelectPipe(ED_SymbolRur->GetText())) ED_SymbolRur->SetText(*symbol);
}

void TF_GrzKons::ToDialog(const TDKGrzPodl& construction)
{
    FFilling = true;
    construction.CopyTo(FWork);
    FAbove = GrzKonsCopyLayers(*construction.LayersAbove, 10);
    FBelow = GrzKonsCopyLayers(*construction.LayersBelow, 5);
    Ed_Symbol->SetText(construction.GetSymbol());
    ED_Opis->SetText(const_cast<TDKGrzPodl&>(construction).GetDescription());
    ED_SymbolRur->SetText(construction.PipeSymbol);
    GrzKonsSetNumber(ED_DnMin, construction.DnMin, construction.DnMinFormula);
    GrzKonsSetNumber(ED_DnMax, construction.DnMax, construction.DnMaxFormula);
    GrzKonsSetNumber(ED_LMax, construction.LMax, construction.LMaxFormula);
    GrzKonsSetNumber(ED_Bmax, construction.BMax, construction.BMaxFormula);
    GrzKonsSetNumber(ED_Bmin, construction.BMin, construction.BMinFormula);
    GrzKonsSetNumber(ED_BSkok, construction.BStep, construction.BStepFormula);
    CB_Lokalizacja->SetItemIndex(construction.Location);
    FOpenedSymbol = Utf8Left(construction.GetSymbol(), 14);
    TD_WarstwyG->DataChanged();
    TD_WarstwyD->DataChanged();
    TD_WarstwyG->Modified = TD_WarstwyD->Modified = false;
    FFilledFields = FieldsSnapshot();
    FFilling = false;
}

void TF_GrzKons::FromDialog(TDKGrzPodl& construction)
{
    construction.SetSymbol(Trim(Ed_Symbol->GetText()));
    construction.SetDescription(Trim(ED_Opis->GetText()));
    construction.PipeSymbol = ED_SymbolRur->GetText();
    const auto small = [](TNumEdit16* e) {
        const double v = e->GetValue();
        return v == EmptyReal ? int16_t(-32768) : static_cast<int16_t>(v);
    };
    construction.DnMin = small(ED_DnMin);
    construction.DnMinFormula = GrzKonsFormula(ED_DnMin);
    construction.DnMax = small(ED_DnMax);
    construction.DnMaxFormula = GrzKonsFormula(ED_DnMax);
    construction.LMax = ED_LMax->GetValue();
    construction.LMaxFormula = GrzKonsFormula(ED_LMax);
    construction.BMin = ED_Bmin->GetValue();
    construction.BMinFormula = GrzKonsFormula(ED_Bmin);
    construction.BMax = ED_Bmax->GetValue();
    construction.BMaxFormula = GrzKonsFormula(ED_Bmax);
    construction.BStep = ED_BSkok->GetValue();
    construction.BStepFormula = GrzKonsFormula(ED_BSkok);
    construction.LayersAbove = GrzKonsCopyLayers(*FAbove, FAbove->GetCount());
    construction.LayersBelow = GrzKonsCopyLayers(*FBelow, FBelow->GetCount());
    construction.Location = static_cast<int16_t>(CB_Lokalizacja->GetItemIndex());
}

std::string TF_GrzKons::FieldsSnapshot() const
{
    std::string s;
    for (TWinControl* c : std::initializer_list<TWinControl*>{Ed_Symbol, ED_Opis, ED_DnMin, ED_DnMax, ED_LMax, ED_Bmin,
                                                              ED_Bmax, ED_BSkok})
        s += c->GetText() + '\n';
    return s + std::to_string(CB_Lokalizacja->GetItemIndex());
}

bool TF_GrzKons::Changed() const
{
    return FieldsSnapshot() != FFilledFields || TD_WarstwyG->Modified || TD_WarstwyD->Modified;
}

bool TF_GrzKons::Refuse(TWinControl* control, int messageId, const std::string& pipe)
{
    const std::string symbol = Ed_Symbol->GetText();
    if (pipe.empty()) ShowErrorFmtId(messageId, {symbol});
    else ShowErrorFmtId(messageId, {symbol, pipe});
    if (control->CanFocus()) control->SetFocus();
    return false;
}

bool TF_GrzKons::CheckData()
{
    const std::string pipeSymbol = Trim(ED_SymbolRur->GetText());
    if (pipeSymbol.empty()) return Refuse(ED_SymbolRur, 60023);
    if (!DaneKat || !DaneKat->FindPipe(pipeSymbol)) return Refuse(ED_SymbolRur, 60024, pipeSymbol);
    if (!ED_DnMin->CheckRange(MsgValueOutOfRange) || !ED_DnMax->CheckRange(MsgValueOutOfRange)) return false;
    const double dnMin = ED_DnMin->GetValue(), dnMax = ED_DnMax->GetValue();
    if (DaneKat->CheckPipeDn(pipeSymbol, dnMin) == 2) return Refuse(ED_DnMin, 60025, pipeSymbol);
    if (DaneKat->CheckPipeDn(pipeSymbol, dnMax) == 2) return Refuse(ED_DnMax, 60025, pipeSymbol);
    if (dnMin > dnMax) return Refuse(ED_DnMin, 60027);
    if (CB_Lokalizacja->GetItemIndex() < 0) return Refuse(CB_Lokalizacja, 60026);
    for (TNumEdit16* e : {ED_LMax, ED_Bmin, ED_Bmax, ED_BSkok})
        if (!e->CheckRange(MsgValueOutOfRange)) return false;
    if (ED_Bmax->GetValue() < ED_Bmin->GetValue()) return Refuse(ED_Bmin, 60028);
    return true;
}

void TF_GrzKons::PreliminaryCalculation()
{
    if (!CheckData()) return;
    FromDialog(*FWork);
    FWork->EvaluateFormulas(GrzKonsVars());
    FloorPreCalcServices().PreCalc(*FWork);
}

bool TF_GrzKons::CloseQuery()
{
    if (!TNoHelpForm::CloseQuery()) return false;
    if (GetModalResult() == mrCancel) {
        if (FCancelPressed) return true;
        return AskYesNoId(GrzKonsMsgAskCancel) == mrYes;
    }
    const std::string symbol = Trim(Ed_Symbol->GetText());
    if (symbol.empty()) {
        ShowErrorFmtId(GrzKonsMsgNoSymbol);
        if (Ed_Symbol->CanFocus()) Ed_Symbol->SetFocus();
        return false;
    }
    if (!CheckData()) return false;
    if (FloorConstructionServices().ProjectHasConstruction(symbol) && symbol != Trim(FOpenedSymbol))
        return AskYesNoId(MsgAskReplaceItem, {symbol}) == mrYes;
    return true;
}

void TF_GrzKons::Activate()
{
    TNoHelpForm::Activate();
    LocateError();
}

void TF_GrzKons::LocateError()
{
    if (!FError) return;
    TErrorItem16* error = FError;
    FError = nullptr;
    if (error->Place == GrzKonsAboveLevel) {
        Tab_WarstwyG->SetCursorPos(*error);
        if (Tab_WarstwyG->CanFocus()) Tab_WarstwyG->SetFocus();
        return;
    }
    if (error->Place == GrzKonsBelowLevel) {
        Tab_WarstwyD->SetCursorPos(*error);
        if (Tab_WarstwyD->CanFocus()) Tab_WarstwyD->SetFocus();
        return;
    }
    TWinControl* const fields[] = {Ed_Symbol, ED_Opis, ED_SymbolRur, CB_Lokalizacja, ED_DnMin,
                                   ED_DnMax,  ED_LMax, ED_Bmin,      ED_Bmax,        ED_BSkok};
    const int index = error->Row - 201;
    if (index >= 0 && index < 10 && fields[index]->CanFocus()) fields[index]->SetFocus();
}

int EditFloorConstruction(TDKGrzPodl& construction, TComponent* owner, bool& changed, TErrorItem16* error)
{
    construction.EvaluateFormulas(GrzKonsVars());
    TF_GrzKons dialog(owner, error);
    dialog.ToDialog(construction);
    const int result = dialog.ShowModal();
    if (result == mrOk) {
        changed = changed || dialog.Changed();
        dialog.FromDialog(construction);
    }
    return result;
}
