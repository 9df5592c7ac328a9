#include "app/FDogol.h"
#include "app/FPictureList.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/FileRoutines.h"
#include "app/Fgrzpodl.h"
#include "app/Fpom.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "catalog16/DztData.h"
#include "catalogs/DMCatFlatStations.h"
#include "catalogs/Edition.h"
#include "catalogs/Simultaneity.h"
#include "model/EquipmentData.h"
#include "datafw/Edit.h"
#include "controls/JwControls.h"
#include "datafw/JwTabsExt.h"
#include "controls/NewControl.h"
#include "datafw/NumEdit.h"
#include "foundation/EmptyValues.h"
#include "foundation/ErrorItem16.h"
#include "foundation/Expr16.h"
#include "foundation/MsgBox.h"
#include "foundation/MsgBox16.h"
#include "foundation/TextToValue.h"
#include "foundation/Tools.h"
#include "foundation/Utils16.h"
#include "model/Dane.h"
#include "model/ShellServices.h"
#include "model/HvVectPicture.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Notebooks.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "tables/Tab16.h"
#include "tables/TabEdit16.h"

namespace {

constexpr int DogolHelpContext = 1500;
constexpr int DogolFormWidth = 680;
// Beside its widest entry a list shows its scroll bar, frame and item margins.
constexpr int DogolListMargins = 32;
constexpr int DogolTextLength = 50;
constexpr int DogolSymbolLength = 8;
constexpr int DogolFirstFluidMsg = 55049;
constexpr int DogolFirstColumnHintMsg = 55040;
// Column 0 has its own hint; columns 1 to 7 take the numbers from 55042 on.
constexpr int DogolSecondColumnHintMsg = 55042;
// Supply temperatures above this are heating in the captions, from this on in the closing check.
constexpr double DogolCaptionCoolingUpTo = 18;
constexpr double DogolHeatingFrom = 30;
constexpr double DogolLeastReturn = 25;
constexpr double DogolColdSupplyMax = 18;
constexpr double DogolColdReturnMax = 26;
constexpr double DogolMaxRoughness = 3;
constexpr double DogolRoughnessSlack = 0.00001;

enum : int {
    DogolMsgNoVariant = 55054,
    DogolMsgNoZone = 55027,
    DogolMsgSupply = 55052,
    DogolMsgDifference = 55053,
    DogolMsgLowReturn = 55055,
    DogolMsgColdSupply = 55056,
    DogolMsgHighReturn = 55057,
    DogolMsgBadSymbol = 55060,
    DogolMsgNoSymbol = 54180,
    DogolMsgMinDn = 55064,
    DogolMsgMaxDn = 55065,
    DogolMsgScale = 55066,
    DogolMsgSmallRoughness = 55067,
    DogolMsgBigRoughness = 55068,
    DogolMsgMinFactor = 55069,
    DogolMsgMaxFactor = 55070,
    DogolMsgCoolingOrder = 55082,
    DogolMsgHeatingCaptions = 56182,
    DogolMsgFlatStationSupply = 1143,
    // A required field left empty, with the field's caption.
    DogolMsgRequiredField = 2617,
    // A text field holding characters the project file cannot store, with the field's caption
    // and those characters.
    DogolMsgLostCharacters = 2608,
};
// The lowest supply temperature of the flat stations lies at least this far above the hot
// water's; an empty default insulation of pipes is taken as this.
constexpr double DogolSupplyOverHotWater = 5;

const char* const DogolVariants[] = {"Проектирование нового оборудования", "Регулирование существующего оборудования",
                                     "Проектирование и регулирование"};
const char* const DogolLetteredZones[] = {"I   - темп. наружная tн = -16 °C", "II  - темп. наружная tн = -18 °C",
                                          "III - темп. наружная tн = -20 °C", "IV - темп. наружная tн = -22 °C",
                                          "V  - темп. наружная tн = -24 °C"};

TLabel* DogolLabel(TWinControl* parent, const std::string& caption, int left, int top)
{
    auto* l = new TLabel(parent);
    l->SetParent(parent);
    l->SetBounds(left, top + 3, 200, 16);
    l->SetCaption(caption);
    return l;
}

TNumEdit* DogolNumber(TWinControl* parent, const char* name, int left, int top, double min, double max, bool required,
                      double step = 1, uint8_t decimals = 0)
{
    auto* e = NewItemFormControl<TNumEdit>(parent, name, left, top, 70, 21);
    e->FormulaEnabled = false;
    e->ValMin = min;
    e->ValMax = max;
    e->Required = required;
    e->Increment = step;
    e->SetNumFP(decimals);
    e->SetBtnStyle(btnsSpin);
    return e;
}

// The caption a user reads beside a field: the label on its line nearest to its left.
std::string DogolFieldCaption(const TControl& field)
{
    const TWinControl* parent = field.GetParent();
    const TLabel* best = nullptr;
    for (int i = 0; parent && i < parent->ControlCount(); ++i) {
        const auto* l = dynamic_cast<const TLabel*>(parent->Controls(i));
        if (!l || !l->GetVisible() || l->GetLeft() >= field.GetLeft()) continue;
        const bool sameLine =
            l->GetTop() < field.GetTop() + field.GetHeight() && field.GetTop() < l->GetTop() + l->GetHeight();
        if (sameLine && (!best || l->GetLeft() > best->GetLeft())) best = l;
    }
    std::string caption;
    const std::string text = best ? best->GetCaption() : std::string();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        caption += text[i];
    }
    return Trim(caption);
}

int DogolWidestItem(TListBox& list)
{
    TBitmap measure(1, 1);
    measure.GetCanvas()->Font->Assign(*list.Font);
    int widest = 0;
    for (int i = 0; i < list.Items->Count(); ++i) widest = std::max(widest, measure.GetCanvas()->TextWidth((*list.Items)[i]));
    return widest;
}

TCheckBox* DogolCheck(TWinControl* parent, const char* name, const std::string& caption, int top)
{
    auto* c = NewItemFormControl<TCheckBox>(parent, name, 8, top, 520, 19);
    c->SetCaption(caption);
    return c;
}

// An integer value of an edit (the empty 16-bit value when blank).
int16_t DogolSmallInt(TNumEdit* e) { return e->GetSmallIntValue(); }
double DogolIntValue(int16_t v) { return v == TDOgol::EmptyInt16 ? EmptyReal : v; }
std::string DogolCut(const std::string& text, int width) { return AnsiToUtf8(Utf8ToAnsi(text).substr(0, width)); }
std::string DogolZoneText(int zone)
{
    if (zone < 5) return DogolLetteredZones[zone];
    return "Темп. наружная tн = " + IntToStr(static_cast<int>(TDOgol::ZoneTemperature(zone))) + " °C";
}

// The text of a pipe-type cell read as a real; false for a text that is no number.
bool DogolCellReal(const std::string& text, double& value)
{
    if (IsBlankStr(text)) {
        value = EmptyReal;
        return true;
    }
    return TryStrToReal(Trim(text), value);
}

}  // namespace

TF_DatFlatStationsSystem::TF_DatFlatStationsSystem(TComponent* owner) : TForm(owner)
{
    SetName("F_DatFlatStationsSystem");
    SetCaption("Danfoss");
    SetClientSize(636, 430);
    GB_FlatStations = NewItemFormControl<TGroupBox>(this, "GB_FlatStations", 8, 8, 620, 210);
    GB_FlatStations->SetCaption("Параметры работы квартирных станций");
    DogolLabel(GB_FlatStations, "Система квартирных станций", 8, 20)->SetWidth(200);
    CB_FlatSystem = NewItemFormControl<TComboBox>(GB_FlatStations, "CB_FlatSystem", 220, 20, 200, 21);
    CB_FlatSystem->SetStyle(csDropDownList);
    for (const TFlatStationLookUpRow& row : FlatStationTables().LUp_Systems) CB_FlatSystem->Items->Add(row.Caption);
    struct {
        TNumEdit** Edit;
        const char* Name;
        const char* Caption;
        double Min, Max, Step;
    } const flat[] = {
        {&ED_TCW, "ED_TCW", "T!-хв!+", 5, 15, 1},
        {&ED_THW, "ED_THW", "T!-гв!+", 45, 60, 5},
        {&ED_TS, "ED_TS", "T!-min кс!+", 50, 90, 5},
    };
    int top = 48;
    for (const auto& f : flat) {
        auto* caption = NewItemFormControl<TJwLabel>(GB_FlatStations, "", 8, top + 3, 100, 18);
        caption->SetCaption(f.Caption);
        *f.Edit = DogolNumber(GB_FlatStations, f.Name, 110, top, f.Min, f.Max, true, f.Step, 1);
        DogolLabel(GB_FlatStations, "°C", 186, top);
        top += 26;
    }
    L_SimultVariant = DogolLabel(GB_FlatStations, "Вариант выполнения расчета коэф. одновременности", 8, top);
    L_SimultVariant->SetWidth(330);
    CB_SimultVariant = NewItemFormControl<TComboBox>(GB_FlatStations, "CB_SimultVariant", 340, top, 270, 21);
    CB_SimultVariant->SetStyle(csDropDownList);
    for (const TFlatStationLookUpRow& row : FlatStationTables().LUp_CalcSimultAptStVariants)
        CB_SimultVariant->Items->Add(row.Caption);
    top += 28;
    CB_HWPriority = NewItemFormControl<TCheckBox>(GB_FlatStations, "CB_HWPriority", 8, top, 300, 19);
    CB_HWPriority->SetCaption("Приоритет горячей воды");
    CB_HWPriority->AllowGrayed = true;
}

TF_DatSystemTalden::TF_DatSystemTalden(TComponent* owner) : TForm(owner)
{
    SetName("F_DatSystemTalden");
    SetCaption("Talden");
    SetClientSize(636, 430);
}

TFDatOgolne::TFDatOgolne(TComponent* owner) : TForm(owner)
{
    SetName("FDatOgolne");
    SetCaption("Данные - Общие");
    HelpContext = DogolHelpContext;
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(DogolFormWidth, 500);
    OnActivate = [this](TObject* s) { FormActivate(s); };
    OnCloseQuery = [this](TObject* s, bool& can) { FormCloseQuery(s, can); };

    JwTabSet = NewItemFormControl<TJwTabSetExt>(this, "JwTabSet", 0, 0, DogolFormWidth, 22);
    JwTabSet->SetTabPosition(tpTop);
    for (const char* t : {"&Данные", "Квартирные станции", "&Talden", "Параметры &расчетов",
                          "Модернизация однотрубных систем"})
        JwTabSet->GetTabs()->Add(t);
    JwTabSet->OnChange = [this](TObject*, int tab) { JwTabSetChange(tab); };
    Notebook1 = NewItemFormControl<TNotebook>(this, "Notebook1", 0, 22, DogolFormWidth, 438);
    for (const char* p : {"Data", "FlatStations", "System", "Params", "OnePipe"}) Notebook1->AddPage(p);

    // Page 0: the data.
    TWinControl* page = Notebook1->Pages(pgData);
    const auto memo = [page](const char* name, int top, const char* hint) {
        auto* m = NewItemFormControl<TJwMemo>(page, name, 120, top, 300, 21);
        m->WantReturns = false;
        m->WordWrap = false;
        m->SetMaxLength(DogolTextLength);
        m->Hint = hint;
        m->OnKeyDown = [m](TObject*, uint16_t& key, TShiftState) { ShowControlHintOnF1(m, key); };
        m->OnDblClick = [m](TObject*) {
            uint16_t f1 = VK_F1;
            ShowControlHintOnF1(m, f1);
        };
        return m;
    };
    DogolLabel(page, "Название проекта", 8, 8);
    Mem_ProjName = memo("Mem_ProjName", 8, "|Введите название проекта, максим 50 знаков.");
    DogolLabel(page, "Расположение", 8, 32);
    Mem_ProjLok = memo("Mem_ProjLok", 32, "|Введите расположение проекта, максимум 50 знаков.");
    DogolLabel(page, "Проектировщик", 8, 56);
    Mem_Projektant = memo("Mem_Projektant", 56, "|Введите информацию о проектировщике, максимум 50 знаков.");
    DogolLabel(page, "Вариант расчетов", 8, 80);
    CBox_WariantObl = NewItemFormControl<TComboBox>(page, "CBox_WariantObl", 120, 80, 300, 21);
    CBox_WariantObl->SetStyle(csDropDownList);
    for (const char* v : DogolVariants) CBox_WariantObl->Items->Add(v);
    LB_StrKlim = NewItemFormControl<TListBox>(page, "LB_StrKlim", 430, 8, 202, 94);
    for (int zone = 0; zone < TDOgol::ZoneCount; ++zone) LB_StrKlim->Items->Add(DogolZoneText(zone));
    // The zones show whole: the list is as wide as its widest entry, the fields before it take
    // the room that is left.
    const int listWidth = DogolWidestItem(*LB_StrKlim) + DogolListMargins;
    LB_StrKlim->SetBounds(DogolFormWidth - 8 - listWidth, 8, listWidth, 94);
    for (TControl* c : std::initializer_list<TControl*>{Mem_ProjName, Mem_ProjLok, Mem_Projektant, CBox_WariantObl})
        c->SetWidth(LB_StrKlim->GetLeft() - 8 - c->GetLeft());

    GB_Carrier = NewItemFormControl<TGroupBox>(page, "GB_Carrier", 8, 106, 300, 100);
    GB_Carrier->SetCaption("Температура теплоносителя");
    CB_Fluid = NewItemFormControl<TComboBox>(GB_Carrier, "CB_Fluid", 8, 18, 140, 21);
    CB_Fluid->SetStyle(csDropDownList);
    for (int i = 0; i < 3; ++i) CB_Fluid->Items->Add(LoadResStr16(DogolFirstFluidMsg + i));
    CB_Fluid->OnChange = [this](TObject* s) { CB_FluidChange(s); };
    DogolLabel(GB_Carrier, "Tп, °C", 8, 44);
    ED_Tz = DogolNumber(GB_Carrier, "ED_Tz", 60, 44, -10, 150, true, 5);
    ED_Tz->OnExit = [this](TObject* s) { ED_TzExit(s); };
    ED_Tz->OnChange = [this](TObject* s) {
        if (ED_Tz->Focused()) return;
        ED_TzExit(s);
    };
    DogolLabel(GB_Carrier, "dT, K", 150, 44);
    ED_dT = DogolNumber(GB_Carrier, "ED_dT", 200, 44, 2, 70, true, 5);
    L_Concentr = DogolLabel(GB_Carrier, "Концентрация", 8, 70);
    ED_Concentr = DogolNumber(GB_Carrier, "ED_Concentr", 120, 70, 1, 60, true, 5);
    L_ConcentrUnit = DogolLabel(GB_Carrier, "%", 196, 70);

    GB_Source = NewItemFormControl<TGroupBox>(page, "GB_Source", 316, 106, DogolFormWidth - 8 - 316, 100);
    GB_Source->SetCaption("Параметры источника тепла");
    DogolLabel(GB_Source, "dP, Pa", 8, 18);
    ED_dPzc = DogolNumber(GB_Source, "ED_dPzc", 110, 18, 0, 900000, true, 1000);
    DogolLabel(GB_Source, "V, l", 8, 44);
    Ed_Vzc = DogolNumber(GB_Source, "Ed_Vzc", 110, 44, 0, 100000, true);
    DogolLabel(GB_Source, "dPрасп, Pa", 8, 70);
    ED_dPdysp = DogolNumber(GB_Source, "ED_dPdysp", 110, 70, 1000, 900000, false, 1000);

    TabData_Rury = new TTabData16(this);
    TabData_Rury->SetName("TabData_Rury");
    TabData_Rury->SetHeaderLines({"Тип¦Символ труб¦dnmin ¦dnmax ¦  K   ¦Kам.¦Wmin¦Wmax",
                                  "   ¦           ¦  мм  ¦  мм  ¦  мм  ¦ мм ¦    ¦    "});
    TabData_Rury->OnGetCount = [this](TObject* s, int32_t& n) { TabData_RuryGetCount(s, n); };
    TabData_Rury->OnGetLine = [this](TObject* s, int32_t r, std::string& l) { TabData_RuryGetLine(s, r, l); };
    TabData_Rury->OnGetHint = [this](TObject* s, int32_t r, int32_t c, std::string& h) {
        TabData_RuryGetHint(s, r, c, h);
    };
    TabData_Rury->OnCellPullDown = [this](TObject* s, int32_t r, int32_t c, int32_t, int32_t, int32_t, int32_t,
                                          std::string& cell) { TabData_RuryCellPullDown(s, r, c, cell); };
    TabData_Rury->OnHelp = [this](TObject* s, int32_t r, int32_t c, std::string& cell, bool& contextHelp) {
        if (c >= 1 && c <= 3) {
            TabData_RuryCellPullDown(s, r, c, cell);
            contextHelp = false;
        }
    };
    TabData_Rury->OnCheckCell = [this](TObject* s, int32_t r, int32_t c, const std::string& cell, const std::string&,
                                       bool& ok) { TabData_RuryCheckCell(s, r, c, cell, ok); };
    DogolLabel(page, "Изоляция труб по умолчанию ", 8, 212)->SetWidth(180);
    JwDBEdit1 = DogolNumber(page, "JwDBEdit1", 190, 212, 0, 100, false, 5);
    DogolLabel(page, "%", 264, 212);
    Tab_Rury = NewItemFormControl<TTab16>(page, "Tab_Rury", 8, 238, DogolFormWidth - 16, 194);
    Tab_Rury->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { Tab_RuryKeyDown(s, k, sh); };
    Tab_Rury->SetTabData(TabData_Rury);

    // Page 1: the working parameters of the flat stations, page 2 the edition firm's system;
    // both forms docked borderless into their pages, with this form's hint setting.
    F_DatFlatStationsSystem = new TF_DatFlatStationsSystem(this);
    F_DatSystemTalden = new TF_DatSystemTalden(this);
    for (auto [form, at] : {std::pair<TForm*, int>{F_DatFlatStationsSystem, pgFlatStations}, {F_DatSystemTalden, pgSystem}}) {
        form->SetShowHint(GetShowHint());
        DockFormInto(form, Notebook1->Pages(at), true);
    }
    GB_FlatStations = F_DatFlatStationsSystem->GB_FlatStations;
    CB_FlatSystem = F_DatFlatStationsSystem->CB_FlatSystem;
    ED_TCW = F_DatFlatStationsSystem->ED_TCW;
    ED_THW = F_DatFlatStationsSystem->ED_THW;
    ED_TS = F_DatFlatStationsSystem->ED_TS;
    L_SimultVariant = F_DatFlatStationsSystem->L_SimultVariant;
    CB_SimultVariant = F_DatFlatStationsSystem->CB_SimultVariant;
    CB_HWPriority = F_DatFlatStationsSystem->CB_HWPriority;
    CB_FlatSystem->OnChange = [this](TObject* s) { CB_FlatSystemChange(s); };
    CB_SimultVariant->OnChange = [this](TObject*) { CheckSimultaneityCurve(ChosenFlatSystem(), ChosenSimultVariant()); };

    // Page 3: the calculation parameters.
    page = Notebook1->Pages(pgParams);
    struct {
        TNumEdit** Edit;
        const char* Name;
        const char* Caption;
        double Min, Max;
        bool Required;
    } numbers[] = {
        {&ED_Rmax, "ED_Rmax", "Максимальные удельные потери давления в трубах, Pa/m", 20, 300, true},
        {&ED_DpGrProc, "ED_DpGrProc", "Учитываемая доля гравитационного давления, %", 0, 100, true},
        {&ED_dTgmin, "ED_dTgmin", "Минимальное охлаждение в приборах, °C", 5, 30, true},
        {&ED_dTgmax, "ED_dTgmax", "Максимальное охлаждение в приборах, °C", 10, 60, true},
        {&ED_ZCProc, "ED_ZCProc", "Учитываемая доля теплопоступлений от труб, %", 0, 100, true},
        {&ED_UwzglZCProc, "ED_UwzglZCProc", "Максимальная доля теплопоступлений от труб в балансе помещения, %", 0,
         100, true},
        {&ED_dPZawTermin, "ED_dPZawTermin", "Минимальный перепад давления на термостатических клапанах, Pa", 0,
         20000, false},
        {&ED_dPZawRegmin, "ED_dPZawRegmin", "Минимальный перепад давления на регулирующих клапанах, Pa", 0, 20000,
         false},
        {&ED_dPRegdPmin, "ED_dPRegdPmin", "Минимальный перепад давления на регуляторах перепада, Pa", 0, 20000,
         false},
    };
    int top = 8;
    for (const auto& n : numbers) {
        DogolLabel(page, n.Caption, 8, top)->SetWidth(460);
        *n.Edit = DogolNumber(page, n.Name, 480, top, n.Min, n.Max, n.Required);
        top += 24;
    }
    DogolLabel(page, "Минимальный авторитет термостатических клапанов", 8, top)->SetWidth(460);
    ED_AutZTMin = DogolNumber(page, "ED_AutZTMin", 480, top, 0.1, 0.6, true, 0.05, 2);
    top += 24;
    DogolLabel(page, "Увеличение поверхности приборов с термостатическими клапанами, %", 8, top)->SetWidth(460);
    ED_FgInc = DogolNumber(page, "ED_FgInc", 480, top, 0, 15, true);
    top += 30;
    CB_CalcAutZT = DogolCheck(page, "CB_CalcAutZT", "Учитывать требуемый авторитет клапанов", top);
    CB_Fg15Inc = DogolCheck(page, "CB_Fg15Inc", "Увеличить приборы с термостатическими клапанами", top += 21);
    CB_AnalRozpl = DogolCheck(page, "CB_AnalRozpl", "Анализ распределения воды", top += 21);
    CB_CorectDN = DogolCheck(page, "CB_CorectDN", "Корректировать диаметры трубопроводов", top += 21);
    // Hidden, so it takes no row: the rows below must end within the page.
    CB_AddZlacz = DogolCheck(page, "CB_AddZlacz", "Полный список соединителей", top);
    CB_AddZlacz->SetVisible(false);
    CB_AddZlacz->SetEnabled(false);
    CB_AdddPzcToAutZT = DogolCheck(page, "CB_AdddPzcToAutZT", "Учитывать сопротивление источника в авторитете клапанов",
                                   top += 21);
    CB_CalcdPGmin = DogolCheck(page, "CB_CalcdPGmin",
                               "Учитывать минимальное сопротивление прибора при предварительной настройке", top += 21);
    JwDBExtCheckBox1 = DogolCheck(page, "JwDBExtCheckBox1", "Не подбирать арматуру DN10", top += 21);

    Btn_OK = NewItemFormControl<TButton>(this, "Btn_OK", DogolFormWidth - 176, 468, 80, 25);
    Btn_OK->SetCaption("OK");
    Btn_OK->ModalResult = mrOk;
    Btn_OK->SetDefault(true);
    Btn_Cancel = NewItemFormControl<TButton>(this, "Btn_Cancel", DogolFormWidth - 88, 468, 80, 25);
    Btn_Cancel->SetCaption("Отмена");
    Btn_Cancel->ModalResult = mrCancel;
    Btn_Cancel->Cancel = true;

    JwTabSet->SetTabIndex(pgData);
    Notebook1->SetPageIndex(pgData);
    if (TTabItem* t = JwTabSet->GetTabByIndex(pgOnePipe)) t->SetVisible(false);
    TabData_Rury->DataChanged();
}

void TFDatOgolne::LoadFrom(const TDOgol& data)
{
    FModifiedWas = data.Modified;
    Mem_ProjName->SetText(data.ProjectName);
    Mem_ProjLok->SetText(data.Location);
    Mem_Projektant->SetText(data.Designer);
    CBox_WariantObl->SetItemIndex(data.Variant >= 0 && data.Variant < 3 ? data.Variant : -1);
    LB_StrKlim->SetItemIndex(data.Zone);
    ED_Tz->SetValue(DogolIntValue(data.SupplyTemperature));
    ED_dT->SetValue(DogolIntValue(data.TemperatureDifference));
    ED_dPzc->SetValue(data.SourcePressureLoss);
    ED_dPdysp->SetValue(data.AvailablePressure);
    Ed_Vzc->SetValue(data.WaterVolume);
    CB_Fluid->SetItemIndex(data.Carrier);
    ED_Concentr->SetValue(data.Concentration);
    CB_FluidChange(CB_Fluid);
    ED_dPZawRegmin->SetValue(data.MinValveLoss);
    ED_dPRegdPmin->SetValue(data.MinRegulatorLoss);
    ED_dPZawTermin->SetValue(data.MinThermostaticLoss);
    ED_ZCProc->SetValue(DogolIntValue(data.GainsShare));
    ED_AutZTMin->SetValue(data.MinAuthority);
    ED_FgInc->SetValue(DogolIntValue(data.OutputIncrease));
    std::copy_n(data.PipeTypes.begin(), TypeRows, PipeTypes.begin());
    ED_Rmax->SetValue(DogolIntValue(data.Params.Rmax));
    ED_DpGrProc->SetValue(DogolIntValue(data.Params.GravityShare));
    ED_UwzglZCProc->SetValue(DogolIntValue(data.Params.MaxGainsShare));
    ED_dTgmin->SetValue(DogolIntValue(data.Params.dTmin));
    ED_dTgmax->SetValue(DogolIntValue(data.Params.dTmax));
    CB_CalcAutZT->SetChecked(data.Params.RequiredAuthority != 0);
    CB_Fg15Inc->SetChecked(data.Params.IncreaseRadiatorOutput != 0);
    CB_AnalRozpl->SetChecked(data.Params.AnalyseFlow != 0);
    CB_CorectDN->SetChecked(data.Params.CorrectDiameters != 0);
    CB_AddZlacz->SetChecked(data.Params.FullFittingsList != 0);
    CB_AdddPzcToAutZT->SetChecked(data.Params.SourceInAuthorities != 0);
    // The box asks for the minimum resistance; the stored switch skips it.
    CB_CalcdPGmin->SetChecked(data.Params.SkipMinPresetLoss == 0);
    const TFlatStationSettings& flat = EquipmentData().FlatStations.Settings;
    JwDBEdit1->SetValue(flat.DefaultInsulation == EmptyInt ? EmptyReal : flat.DefaultInsulation);
    const TDM_DatFlatStation& stations = EquipmentData().FlatStations;
    const int32_t system = stations.SystemKind();
    int systemIndex = -1;
    const auto& systems = FlatStationTables().LUp_Systems;
    for (size_t i = 0; i < systems.size(); ++i)
        if (systems[i].Id == system) systemIndex = static_cast<int>(i);
    CB_FlatSystem->SetItemIndex(systemIndex);
    CB_FlatSystem->SetEnabled(ForcedFlatStationSystem == EmptyInt);
    FFlatSystemShown = system;
    ApplyFlatSystemLimits(system, false);
    ED_TCW->SetValue(flat.ColdWater);
    ED_THW->SetValue(flat.HotWater);
    ED_TS->SetValue(flat.LowestSupply);
    int variantIndex = -1;
    const auto& variants = FlatStationTables().LUp_CalcSimultAptStVariants;
    for (size_t i = 0; i < variants.size(); ++i)
        if (variants[i].Id == flat.SimultaneityVariant) variantIndex = static_cast<int>(i);
    CB_SimultVariant->SetItemIndex(variantIndex);
    CB_HWPriority->SetState(flat.HWPriority < 0 ? cbGrayed : flat.HWPriority > 0 ? cbChecked : cbUnchecked);
    JwDBExtCheckBox1->SetChecked(DontSelectDN1 != 0);
    for (TCustomEdit* e : Edits()) e->SetModified(false);
    TabData_Rury->Modified = false;
    TabData_Rury->DataChanged();
    ShowCarrierCaptions(DogolIntValue(data.SupplyTemperature));
}

std::vector<TCustomEdit*> TFDatOgolne::Edits() const
{
    return {Mem_ProjName,   Mem_ProjLok,    Mem_Projektant, ED_Tz,          ED_dT,          ED_Concentr,
            ED_dPzc,        Ed_Vzc,         ED_dPdysp,      ED_Rmax,        ED_DpGrProc,    ED_dTgmin,
            ED_dTgmax,      ED_ZCProc,      ED_UwzglZCProc, ED_dPZawTermin, ED_dPZawRegmin, ED_dPRegdPmin,
            ED_AutZTMin,    ED_FgInc,       JwDBEdit1,      ED_TCW,         ED_THW,         ED_TS};
}

bool TFDatOgolne::ChangedFrom(const TDOgol& data) const
{
    if (FModifiedWas) return true;
    for (TCustomEdit* e : Edits())
        if (e->GetModified()) return true;
    const int variant = CBox_WariantObl->GetItemIndex();
    if ((variant < 0 ? TDOgol::EmptyInt16 : variant) != data.Variant) return true;
    if (LB_StrKlim->GetItemIndex() != data.Zone) return true;
    if (CB_Fluid->GetItemIndex() != data.Carrier) return true;
    const TFlatStationSettings& flat = EquipmentData().FlatStations.Settings;
    if (ChosenFlatSystem() != EquipmentData().FlatStations.SystemKind() ||
        ChosenSimultVariant() != flat.SimultaneityVariant || ChosenHWPriority() != flat.HWPriority)
        return true;
    if (TabData_Rury->Modified || !std::equal(PipeTypes.begin(), PipeTypes.end(), data.PipeTypes.begin())) return true;
    const TDOgol::TParams& p = data.Params;
    return CB_CalcAutZT->GetChecked() != (p.RequiredAuthority != 0) ||
           CB_Fg15Inc->GetChecked() != (p.IncreaseRadiatorOutput != 0) ||
           CB_AnalRozpl->GetChecked() != (p.AnalyseFlow != 0) || CB_CorectDN->GetChecked() != (p.CorrectDiameters != 0) ||
           CB_AddZlacz->GetChecked() != (p.FullFittingsList != 0) ||
           CB_AdddPzcToAutZT->GetChecked() != (p.SourceInAuthorities != 0) ||
           CB_CalcdPGmin->GetChecked() != (p.SkipMinPresetLoss == 0);
}

void TFDatOgolne::StoreTo(TDOgol& data) const
{
    data.ProjectName = DogolCut(Mem_ProjName->GetText(), DogolTextLength);
    data.Location = DogolCut(Mem_ProjLok->GetText(), DogolTextLength);
    data.Designer = DogolCut(Mem_Projektant->GetText(), DogolTextLength);
    const int variant = CBox_WariantObl->GetItemIndex();
    // The list index is kept as a byte: no selection is 255.
    data.Variant = static_cast<int16_t>(variant < 0 ? 255 : variant);
    data.SupplyTemperature = DogolSmallInt(ED_Tz);
    data.TemperatureDifference = DogolSmallInt(ED_dT);
    data.SetPressureLoss(ED_dPzc->GetValue());
    data.AvailablePressure = ED_dPdysp->GetValue();
    data.WaterVolume = Ed_Vzc->GetValue();
    data.Zone = static_cast<int16_t>(LB_StrKlim->GetItemIndex() < 0 ? TDOgol::NoZone : LB_StrKlim->GetItemIndex());
    data.OutdoorTemperature = TDOgol::ZoneTemperature(data.Zone);
    data.Carrier = static_cast<uint8_t>(std::max(CB_Fluid->GetItemIndex(), 0));
    data.Concentration = ED_Concentr->GetValue();
    data.MinValveLoss = ED_dPZawRegmin->GetValue();
    data.MinRegulatorLoss = ED_dPRegdPmin->GetValue();
    data.MinThermostaticLoss = ED_dPZawTermin->GetValue();
    data.GainsShare = DogolSmallInt(ED_ZCProc);
    data.MinAuthority = ED_AutZTMin->GetValue();
    data.OutputIncrease = DogolSmallInt(ED_FgInc);
    std::copy(PipeTypes.begin(), PipeTypes.end(), data.PipeTypes.begin());
    TDOgol::TParams& p = data.Params;
    p.Rmax = DogolSmallInt(ED_Rmax);
    p.GravityShare = DogolSmallInt(ED_DpGrProc);
    p.MaxGainsShare = DogolSmallInt(ED_UwzglZCProc);
    p.dTmin = DogolSmallInt(ED_dTgmin);
    p.dTmax = DogolSmallInt(ED_dTgmax);
    p.RequiredAuthority = CB_CalcAutZT->GetChecked();
    p.IncreaseRadiatorOutput = CB_Fg15Inc->GetChecked();
    p.AnalyseFlow = CB_AnalRozpl->GetChecked();
    p.CorrectDiameters = CB_CorectDN->GetChecked();
    p.FullFittingsList = CB_AddZlacz->GetChecked();
    p.SourceInAuthorities = CB_AdddPzcToAutZT->GetChecked();
    p.SkipMinPresetLoss = !CB_CalcdPGmin->GetChecked();
    // The flat-station data travel with the project as well; the DN 10 switch is the program's.
    TFlatStationSettings& flat = EquipmentData().FlatStations.Settings;
    const double insulation = JwDBEdit1->GetValue();
    flat.DefaultInsulation = insulation == EmptyReal ? FlatStationDefaultInsulation : RoundRealToInt(insulation);
    flat.ColdWater = ED_TCW->GetValue();
    flat.HotWater = ED_THW->GetValue();
    flat.LowestSupply = ED_TS->GetValue();
    flat.System = ChosenFlatSystem();
    flat.SimultaneityVariant = ChosenSimultVariant();
    flat.HWPriority = ChosenHWPriority();
    EquipmentData().FlatStations.SystemChanged();
    DontSelectDN1 = JwDBExtCheckBox1->GetChecked() ? 1 : 0;
}

void TFDatOgolne::FormActivate(TObject*)
{
    if (TableFont) Tab_Rury->SetFont(*TableFont);
    if (!ErrorItem) return;
    TWinControl* target = nullptr;
    int tab = pgData;
    switch (ErrorItem->Column) {
    case 11: target = Mem_ProjName; break;
    case 12: target = Mem_ProjLok; break;
    case 13: target = Mem_Projektant; break;
    case 14: target = CBox_WariantObl; break;
    case 15: target = ED_Tz; break;
    case 16: target = ED_dT; break;
    case 17: target = ED_dPzc; break;
    case 18: target = Ed_Vzc; break;
    case 19:
        target = Tab_Rury;
        Tab_Rury->SetCursorPos(*ErrorItem);
        break;
    case 20: target = ED_dPdysp; break;
    case 21: target = LB_StrKlim; break;
    case 23: target = ED_Concentr; break;
    default: break;
    }
    if (target && target->GetVisible()) {
        JwTabSetChange(tab);
        target->SetFocus();
    }
    ErrorItem = nullptr;
}

void TFDatOgolne::JwTabSetChange(int tab)
{
    if (JwTabSet->GetTabIndex() != tab) JwTabSet->SetTabIndex(tab);
    Notebook1->SetPageIndex(tab);
}

void TFDatOgolne::CB_FluidChange(TObject*)
{
    const bool glycol = CB_Fluid->GetItemIndex() > 0;
    ED_Concentr->SetVisible(glycol);
    L_Concentr->SetVisible(glycol);
    L_ConcentrUnit->SetVisible(glycol);
    if (!glycol) ED_Concentr->SetValue(0);
}

void TFDatOgolne::ED_TzExit(TObject*) { ShowCarrierCaptions(ED_Tz->GetValue()); }

int32_t TFDatOgolne::ChosenFlatSystem() const
{
    if (ForcedFlatStationSystem != EmptyInt) return ForcedFlatStationSystem;
    const int i = CB_FlatSystem->GetItemIndex();
    const auto& systems = FlatStationTables().LUp_Systems;
    // A system the list does not offer (one a file brought) stays as it was.
    return i >= 0 && static_cast<size_t>(i) < systems.size() ? systems[static_cast<size_t>(i)].Id : FFlatSystemShown;
}

int32_t TFDatOgolne::ChosenSimultVariant() const
{
    const int i = CB_SimultVariant->GetItemIndex();
    const auto& variants = FlatStationTables().LUp_CalcSimultAptStVariants;
    if (i < 0 || static_cast<size_t>(i) >= variants.size()) return EquipmentData().FlatStations.Settings.SimultaneityVariant;
    // The default row means the field's default variant.
    return variants[static_cast<size_t>(i)].Id == EmptyInt ? 0 : variants[static_cast<size_t>(i)].Id;
}

int32_t TFDatOgolne::ChosenHWPriority() const
{
    const TCheckBoxState state = CB_HWPriority->GetState();
    return state == cbGrayed ? -1 : state == cbChecked ? 1 : 0;
}

void TFDatOgolne::ApplyFlatSystemLimits(int32_t system, bool takeDefaults)
{
    TFlatStationTemperatureLimits before[3], after[3];
    TDM_DatFlatStation::SystemLimits(FFlatSystemShown, before);
    TDM_DatFlatStation::SystemLimits(system, after);
    TNumEdit* edits[3] = {ED_TCW, ED_THW, ED_TS};
    for (int i = 0; i < 3; ++i) {
        edits[i]->ValMin = after[i].Min;
        edits[i]->ValMax = after[i].Max;
        // A temperature left at its default follows the new system's default.
        const double v = edits[i]->GetValue();
        if (takeDefaults && (v == EmptyReal || v == before[i].Default) && v != after[i].Default) {
            edits[i]->SetValue(after[i].Default);
            edits[i]->SetModified(true);
        }
    }
    FFlatSystemShown = system;
    const bool variantShown = system == 17;
    L_SimultVariant->SetVisible(variantShown);
    CB_SimultVariant->SetVisible(variantShown);
}

void TFDatOgolne::CB_FlatSystemChange(TObject*)
{
    ApplyFlatSystemLimits(ChosenFlatSystem(), true);
    CheckSimultaneityCurve(ChosenFlatSystem(), ChosenSimultVariant());
}

void TFDatOgolne::ShowCarrierCaptions(double supply)
{
    const bool heating = supply == EmptyReal || supply > DogolCaptionCoolingUpTo;
    const int first = DogolMsgHeatingCaptions + (heating ? 0 : 2);
    GB_Carrier->SetCaption(LoadResStr16(first));
    GB_Source->SetCaption(LoadResStr16(first + 1));
    for (TGroupBox* g : {GB_Carrier, GB_Source}) g->Font->SetColor(heating ? clRed : clBlue);
}

void TFDatOgolne::Tab_RuryKeyDown(TObject*, uint16_t& key, TShiftState)
{
    if (key != VK_ESCAPE) return;
    // Esc first takes back what was typed into the cell; on a cell as stored it cancels the form.
    if (TTabEdit16* editor = Tab_Rury->GetEditor(); editor && editor->IsModified()) {
        editor->RestoreText();
        key = 0;
        return;
    }
    SetModalResult(mrCancel);
}

void TFDatOgolne::TabData_RuryGetCount(TObject*, int32_t& count) { count = TypeRows; }

void TFDatOgolne::TabData_RuryGetLine(TObject*, int32_t row, std::string& line)
{
    line.clear();
    if (row < 0 || row >= TypeRows) return;
    const TDOgol::TPipeType& t = PipeTypes[static_cast<size_t>(row)];
    line = "%R " + TDOgol::PipeTypeLetter(row) + " ¦%P " + StrPadRight(t.Symbol, DogolSymbolLength) + "  ¦%P" +
           SmallIntToStrWidth(t.MinDn, 4) + "  ¦%P" + SmallIntToStrWidth(t.MaxDn, 4) + "  ¦" +
           FloatToStrWidth(6, 3, t.Roughness) + "¦" + FloatToStrWidth(4, 2, t.Scale) + "¦" +
           FloatToStrWidth(4, 1, t.MinVelocityFactor) + "¦" + FloatToStrWidth(4, 1, t.MaxVelocityFactor);
}

void TFDatOgolne::TabData_RuryGetHint(TObject*, int32_t, int32_t col, std::string& hint)
{
    if (col == 0) hint = LoadResStr16(DogolFirstColumnHintMsg);
    else if (col > 0 && col < 8) hint = LoadResStr16(DogolSecondColumnHintMsg + col - 1);
}

void TFDatOgolne::TabData_RuryCellPullDown(TObject*, int32_t row, int32_t col, std::string& cell)
{
    if (row < 0 || row >= TypeRows || !DaneKat) return;
    if (col == 1) {
        if (auto symbol = DaneKat->PickPipeSymbol(this, cell)) cell = *symbol;
    } else if (col == 2 || col == 3) {
        const std::string& symbol = PipeTypes[static_cast<size_t>(row)].Symbol;
        if (auto dn = DaneKat->PickPipeSize(this, symbol, false, cell)) cell = *dn;
    }
}

void TFDatOgolne::CheckPipeSymbol(int32_t row, const std::string& text, bool& ok)
{
    TDOgol::TPipeType& t = PipeTypes[static_cast<size_t>(row)];
    const std::string symbol = DogolCut(Trim(text), DogolSymbolLength);
    TDKRur* series = DaneKat && !symbol.empty() ? DaneKat->FindPipe(symbol) : nullptr;
    if (!symbol.empty() && !series) {
        ShowErrorFmtId(DogolMsgBadSymbol, {Trim(text)});
        ok = false;
        return;
    }
    if (symbol == Trim(t.Symbol)) return;
    t.Symbol = symbol;
    if (series && series->RowCount() > 0) {
        t.MinDn = series->GetRowDn(0);
        t.MaxDn = series->GetRowDn(series->RowCount() - 1);
        t.Roughness = series->Roughness * 1000;
        t.Scale = 0;
        t.MinVelocityFactor = 1.0;
        t.MaxVelocityFactor = 3.0;
    } else {
        t = TDOgol::TPipeType{symbol};
    }
    TabData_Rury->CellsChanged(1, row, 7, row, false);
}

void TFDatOgolne::TabData_RuryCheckCell(TObject*, int32_t row, int32_t col, const std::string& cell, bool& ok)
{
    ok = true;
    if (row < 0 || row >= TypeRows) return;
    if (col == 1) {
        CheckPipeSymbol(row, cell, ok);
        return;
    }
    if (col < 2 || col > 7) return;
    double value = EmptyReal;
    if (!DogolCellReal(cell, value)) {
        ok = false;
        return;
    }
    TDOgol::TPipeType& t = PipeTypes[static_cast<size_t>(row)];
    TDKRur* series = DaneKat && !IsBlankStr(t.Symbol) ? DaneKat->FindPipe(Trim(t.Symbol)) : nullptr;
    switch (col) {
    case 2:
    case 3: {
        int16_t& dn = col == 2 ? t.MinDn : t.MaxDn;
        if (value == EmptyReal) {
            dn = TDOgol::EmptyInt16;
            return;
        }
        if (!series) {
            ShowErrorFmtId(DogolMsgNoSymbol);
        } else if (!series->HasDn(value)) {
            if (col == 2) ShowErrorFmtId(DogolMsgMinDn, {Trim(cell)});
            else ShowErrorFmtId(DogolMsgMaxDn);
        } else {
            dn = static_cast<int16_t>(RoundRealToInt(value));
            return;
        }
        ok = false;
        return;
    }
    case 4: {
        if (value == EmptyReal) {
            t.Roughness = EmptyReal;
            return;
        }
        if (!series) {
            ShowErrorFmtId(DogolMsgNoSymbol);
            ok = false;
            return;
        }
        if (value == 0) value = series->Roughness * 1000;
        // Steel may be given a smoother wall than the catalog's, down to a quarter of it.
        const double least = series->GetTypeCode() == 1 ? series->Roughness / 4 : series->Roughness;
        if (value < least * 1000 - DogolRoughnessSlack) {
            ShowErrorFmtId(DogolMsgSmallRoughness);
            ok = false;
            return;
        }
        value = RoundToStep16(value, 0.001);
        if (value > DogolMaxRoughness) {
            ShowErrorFmtId(DogolMsgBigRoughness, {static_cast<int>(DogolMaxRoughness)});
            ok = false;
            return;
        }
        t.Roughness = value;
        return;
    }
    case 5:
        if (!RealInRange(value, 0, DogolMaxRoughness)) {
            ShowErrorFmtId(DogolMsgScale, {0, static_cast<int>(DogolMaxRoughness)});
            ok = false;
            return;
        }
        t.Scale = value;
        return;
    case 6:
        if (!RealInRange(value, 0.5, 2.0)) {
            ShowErrorFmtId(DogolMsgMinFactor, {0.5, 2.0});
            ok = false;
            return;
        }
        t.MinVelocityFactor = value;
        return;
    default:
        if (!RealInRange(value, 0.5, 5.0)) {
            ShowErrorFmtId(DogolMsgMaxFactor, {0.5, 5.0});
            ok = false;
            return;
        }
        t.MaxVelocityFactor = value;
        return;
    }
}

bool TFDatOgolne::Refuse(TWinControl* control, int page, int messageId, const TFormatArgs& args)
{
    JwTabSetChange(page);
    ShowErrorFmtId(messageId, args);
    if (control->GetVisible()) control->SetFocus();
    return false;
}

bool TFDatOgolne::RefuseField(TWinControl* field, int page, int messageCode, const TFormatArgs& more)
{
    TFormatArgs args{DogolFieldCaption(*field)};
    args.insert(args.end(), more.begin(), more.end());
    JwTabSetChange(page);
    ShowErrorFmtById(messageCode, args);
    if (field->GetVisible()) field->SetFocus();
    return false;
}

bool TFDatOgolne::CheckRange(TNumEdit* edit, int page, int messageId, bool emptyAllowed)
{
    const double v = edit->GetValue();
    // An empty field has no value to compare: it is refused as left unfilled, not as out of range.
    // The box names the field; the focus alone is easily missed in a field without text.
    if (v == EmptyReal) return emptyAllowed || RefuseField(edit, page, DogolMsgRequiredField, {});
    if (v >= edit->ValMin && v <= edit->ValMax) return true;
    return Refuse(edit, page, messageId, {v, edit->ValMin, edit->ValMax});
}

bool TFDatOgolne::CheckStorableText(TJwMemo* memo)
{
    // The project file keeps its texts in the Cyrillic code page: what that page lacks would be
    // written as '?'. The user is told which characters before anything is taken.
    const std::u32string lost = CharsLostInAnsi(memo->GetText());
    if (lost.empty()) return true;
    std::string shown;
    for (char32_t c : lost) {
        if (!shown.empty()) shown += ' ';
        Utf8Append(shown, c);
    }
    return RefuseField(memo, pgData, DogolMsgLostCharacters, {shown});
}

bool TFDatOgolne::CheckOnClose()
{
    for (TJwMemo* memo : {Mem_ProjName, Mem_ProjLok, Mem_Projektant})
        if (!CheckStorableText(memo)) return false;
    if (CBox_WariantObl->GetItemIndex() < 0) return Refuse(CBox_WariantObl, pgData, DogolMsgNoVariant, {});
    if (LB_StrKlim->GetItemIndex() < 0) return Refuse(LB_StrKlim, pgData, DogolMsgNoZone, {});
    if (!CheckRange(ED_Tz, pgData, DogolMsgSupply, false) || !CheckRange(ED_dT, pgData, DogolMsgDifference, false))
        return false;
    const double tp = ED_Tz->GetValue(), dt = ED_dT->GetValue();
    if (tp >= DogolHeatingFrom) {
        if (tp - dt < DogolLeastReturn) return Refuse(ED_dT, pgData, DogolMsgLowReturn, {tp - dt});
    } else {
        if (tp > DogolColdSupplyMax)
            return Refuse(ED_Tz, pgData, DogolMsgColdSupply, {tp, ED_Tz->ValMin, DogolColdSupplyMax});
        if (tp + dt > DogolColdReturnMax) return Refuse(ED_dT, pgData, DogolMsgHighReturn, {tp + dt});
    }
    if (!CheckFlatStationFields()) return false;
    struct {
        TNumEdit* Edit;
        int Page;
        int Message;
        bool EmptyAllowed;
    } const ranges[] = {
        {ED_dPzc, pgData, 55061, false},          {Ed_Vzc, pgData, 55062, false},
        {ED_dPdysp, pgData, 55028, true},         {ED_Concentr, pgData, 55063, false},
        {ED_Rmax, pgParams, 55071, false},        {ED_DpGrProc, pgParams, 55072, false},
        {ED_ZCProc, pgParams, 55073, false},      {ED_UwzglZCProc, pgParams, 55074, false},
        {ED_dTgmin, pgParams, 55080, false},      {ED_dTgmax, pgParams, 55081, false},
        {ED_dPZawTermin, pgParams, 55075, true},  {ED_dPZawRegmin, pgParams, 55076, true},
        {ED_dPRegdPmin, pgParams, 55077, true},   {ED_AutZTMin, pgParams, 55078, false},
        {ED_FgInc, pgParams, 55079, false},
    };
    for (const auto& r : ranges) {
        if (r.Edit == ED_Concentr && !ED_Concentr->GetVisible()) continue;
        if (!CheckRange(r.Edit, r.Page, r.Message, r.EmptyAllowed)) return false;
    }
    if (ED_dTgmax->GetValue() < ED_dTgmin->GetValue()) return Refuse(ED_dTgmin, pgParams, DogolMsgCoolingOrder, {});
    return true;
}

bool TFDatOgolne::CheckFlatStationFields()
{
    const std::pair<TNumEdit*, int> fields[] = {
        {ED_TCW, pgFlatStations}, {ED_THW, pgFlatStations}, {ED_TS, pgFlatStations}, {JwDBEdit1, pgData}};
    for (const auto& [edit, page] : fields) {
        if (edit->CheckRequiredValue(false)) continue;
        JwTabSetChange(page);
        edit->CheckRequiredValue(true);
        return false;
    }
    const double ts = ED_TS->GetValue(), thw = ED_THW->GetValue();
    if (ts < thw + DogolSupplyOverHotWater)
        return Refuse(ED_TS, pgFlatStations, DogolMsgFlatStationSupply,
                      {Trim(ED_TS->GetText()), DogolSupplyOverHotWater, Trim(ED_THW->GetText())});
    return true;
}

void TFDatOgolne::FormCloseQuery(TObject*, bool& CanClose)
{
    if (GetModalResult() != mrOk) return;
    if (!Tab_Rury->EndEdit()) {
        CanClose = false;
        return;
    }
    CanClose = CheckOnClose();
}

bool TShellDocumentForms::EditGeneralData(TComponent* owner, TDOgol& data, TErrorItem16* error)
{
    TFDatOgolne form(owner);
    form.ErrorItem = error;
    form.LoadFrom(data);
    if (form.ShowModal() != mrOk) return false;
    const bool changed = form.ChangedFrom(data);
    form.StoreTo(data);
    data.Modified = changed;
    return changed;
}

bool TShellDocumentForms::EditRooms(TComponent* owner, TDane& document, TErrorItem16* error)
{
    return RunRoomsForm(owner, document, error);
}

std::optional<std::string> TShellDocumentForms::EditFloorConstructions(TComponent* owner, TDane& document, bool readOnly,
                                                                       TErrorItem16* error, const std::string& symbol)
{
    return RunFloorConstructionsForm(owner, document, !readOnly, error, symbol);
}

bool TShellDocumentForms::EditPictureList(TComponent* owner, TDane& document)
{
    return EditProjectPictures(owner, document.Pictures, [&document] { return document.NewPicture(); });
}
