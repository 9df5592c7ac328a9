/*
 * Builds the dialogs that choose the columns and the sort key of each result table, and the
 * heading lines of those tables. EditResultTableFormat is the entry for editing: it makes the
 * dialog for the table, fills it from the format, shows it modally and writes the choices back
 * only after Ok. The format dialogs share one base class that lays itself out from a TLayout,
 * while sorting uses a single class fed with a caption and keys. The caption lists serve both
 * kinds of dialog, so their order is part of what a stored format means.
 */
#include "model/ResultFormats.h"

#include <algorithm>

#include "controls/GroupBtn.h"
#include "controls/GroupBtn16.h"
#include "foundation/Formatting.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/StringList.h"
#include "tables/Tab16.h"

namespace {

constexpr uint32_t msgNoColumnShown = 50539;
// kLineH is both the height of the extra check box and the row height from which the groups are
// sized. A group takes one row per item, one more for its caption and 8 pixels: the 7 room columns
// give (7 + 1) * 20 + 8 = 168.
constexpr int kButtonW = 80, kButtonH = 25, kLineH = 20;

// The sort dialog stores the position of the chosen caption as the sort key, so inserting or
// reordering captions changes what stored keys select. An ampersand marks the letter that follows
// it as the accelerator and is not drawn. The same holds for the other lists below.
const std::vector<std::string> kRoomColumns = {
    "Символ &помещения", "&Температура (tвн)", "Те&плопотери (Qo)", "&Теплопоступления (Qдоп)",
    "&Дефицит тепловой мощности (Qдеф)", "&Мощность отопит. пр. в помещении (Qоп)",
    "&Авторитет отопительных приборов (Aоп)"};
// These 16 captions run in the same order as kRadiatorHeader. A column added to one list has to be
// added to the other at the same place.
const std::vector<std::string> kRadiatorColumns = {
    "&Номер отопит. прибора", "Символ &помещения", "Т&ип отопительного прибора", "&Количество элементов (n)",
    "&Длина отопит. прибора (L)", "&Расчетная мощность (Qрас)", "&Треб. мощн. отоп. пр. (Qтр)",
    "Р&еал. мощн. отоп. пр. (Qреа)", "Дефи&цит мощности (Qдеф)", "&Авторитет отопит. приб. (Aоп)",
    "&Температура подачи (tп)", "&Охлаждение воды (dt)", "&Характеристика гидравл. (AG)", "Расход воды (&G)",
    "Коэф. затекания (&Beta)", "Граничный коэф. затекания (&Beta гр)"};
const std::vector<std::string> kFloorColumns = {
    "&Номер отопительного прибора", "С&имвол помещения", "&Тип отопительного прибора", "&Общая поверхность (Fо)",
    "Общая длина труб (&Lо)", "&Шаг укладки труб (B)", "Температура пола (T&f)", "Поверхность граничной зоны (Fг)",
    "Длина труб в граничной зоне (Lг)", "Шаг уклади труб в граничной зоне (Bг)",
    "Температура пола в граничной зоне (Tfг)", "&Расчетная мощность (Qрас)", "Тре&буемая мощность (Qтр)",
    "Р&еальная мощность (Qреа)", "&Дефицит мощности (Qдеф)", "&Авторитет отопительного прибора (Aоп)",
    "Но&минальный диаметр труб (dn)", "&Скорость теплоносителя в трубах (w)", "Сопротивление &гидравлическое (dP)",
    "Температура подачи (&tп)", "Охла&ждение воды (dt)", "&Характеристика гидравлическая (AG)", "Расход воды (&G)"};
const std::vector<std::string> kOtherReceiverColumns = {
    "&Номер отопительного прибора", "&Расчетная мощность (Qрас)", "Расход воды (&G)", "&Температура подачи (tр)",
    "&Охлаждение воды (dt)", "&Падение давления (dP)", "&Емкость (V)", "Опи&сание"};
const std::vector<std::string> kPipeColumns = {
    "&Тип трубопровода", "Т&ип труб", "&Номер участка", "Длина (&L)", "&Диаметр (Dn)",
    "Тепловая &нагрузка участка (Q)", "Расход &воды (G)", "&Скорость (w)", "&Удельное линейное сопротивление (R)",
    "Д&зета (Dzeta)", "&Падение давления (dP)"};
const std::vector<std::string> kPresetColumns = {
    "&Тип трубопровода", "&Номер участка", "Номер &помещения.", "&Символ", "Наст&ройка",
    "&Авторитет термостатического вентиля", "&Диаметр номинальный (dn)", "Расход &воды (G)", "Коэффициент &Kv",
    "П&отери давления (dP)", "&Расположение элемента"};
const std::vector<std::string> kFittingColumns = {
    "&Тип трубопровода", "Номер &участка", "Номер п&омещения.", "&Символ", "&Настройки",
    "&Авторитет термостатического вентиля", "&Диаметр номинальный (dn)", "Расход &воды (G)", "Коэффициент &Kv",
    "&Падение давления (dP)", "&Расположение элемента"};
const std::vector<std::string> kPumpColumns = {
    "&Номер насоса", "Требуемое давление, создаваемое насосом (d&P)", "Массовый расход теплоносителя (&G)",
    "&Требуемый напор (&H)", "&Объемная подача насоса (V)", "&Температура перемещаемого теплоносителя (T)",
    "&Плотность премещаемого теплоносителя",
    "Требуемое давление(dP H2O), создаваемое насосом, пересчитанное на водную характеристику насоса ",
    "Требуемый напор насоса (H H2O), пересчитанный на водную характеристику насоса "};
// Used only as sort keys. The circuits have no choice of columns, so ResultTableColumns does not
// return this list.
const std::vector<std::string> kCircuitKeys = {"&Номер кольца", "&Длина кольца (L)",
                                               "&Гравитационное давление", "&Разность высот",
                                               "&Избыточное давление"};
// ResultTableColumns returns these keys as the columns of the floor constructions, although that
// table has no format dialog.
const std::vector<std::string> kConstructionKeys = {"&Символ отопит. прибора", "&Описание отопит. прибора"};
// ResultTableColumns returns a reference to this list, so it has to outlive the call. As a
// layout's columns it makes the dialog leave out the column group.
const std::vector<std::string> kNone;

// A column of a result table's header: caption, unit and the width its lines give it (a caption
// over a riser and its section spans both parts and the separator between them).
struct THeaderColumn {
    const char* Caption;
    // Empty for a column without a unit; the column is still padded in the units line so that both
    // lines keep their separators in step.
    const char* Unit;
    int Width;
};

// The widths add up to 58, and the 6 separators between the 7 columns bring a heading line to 64
// characters. A width changed here must also change in the code that writes the table's lines, or
// the heading no longer stands over its figures.
const std::vector<THeaderColumn> kRoomHeader = {{"Символ", "", 8},      {"tвн", "[oC]", 7},  {"Qo", "[Вт]", 9},
                                                {"Qдоп", "[Вт]", 9},    {"Qдеф", "[Вт]", 9}, {"Qоп", "[Вт]", 8},
                                                {"Aоп", "", 8}};
const std::vector<THeaderColumn> kRadiatorHeader = {
    {"Номер", "", 13},      {"Помещ.", "", 8},      {"Тип", "", 14},        {"n", "[шт.]", 5},
    {"L", "[м]", 6},        {"Qрас", "[Вт]", 7},    {"Qтр", "[Вт]", 7},     {"Qреа", "[Вт]", 7},
    {"Qдеф", "[Вт]", 7},    {"Aоп", "", 7},         {"tп", "[oC]", 7},      {"dt", "[K]", 7},
    {"AG", "", 7},          {"G", "[кг/с]", 9},     {"Beta", "", 4},        {"Beta гр", "", 7}};
const std::vector<THeaderColumn> kFloorHeader = {
    {"Номер", "", 13},   {"Помещ.", "", 8},   {"Тип", "", 14},     {"Fо", "[м2]", 5},   {"Lо", "[м]", 5},
    {"B", "[м]", 5},     {"Tf", "[oC]", 6},   {"Fг", "[м2]", 5},   {"Lг", "[м]", 5},    {"Bг", "[м]", 5},
    {"Tfг", "[oC]", 6},  {"Qрас", "[Вт]", 7}, {"Qтр", "[Вт]", 7},  {"Qреа", "[Вт]", 7}, {"Qдеф", "[Вт]", 7},
    {"Aоп", "", 7},      {"dn", "[мм]", 4},   {"w", "[м/с]", 5},   {"dP", "[Па]", 7},   {"tп", "[oC]", 7},
    {"dt", "[K]", 7},    {"AG", "", 7},       {"G", "[кг/с]", 9}};
const std::vector<THeaderColumn> kOtherReceiverHeader = {
    {"Номер", "", 13}, {"Q", "[Вт]", 6},  {"G", "[кг/с]", 7}, {"tп", "[oC]", 6},
    {"dt", "[K]", 4},  {"dP", "[Па]", 6}, {"V", "[л]", 5},    {"Описание", "", 40}};
const std::vector<THeaderColumn> kPipeHeader = {
    {"Тип", "", 3},    {"Тр.", "", 3},       {"Участок", "", 13},  {"L", "[м]", 7},    {"Dn", "[мм]", 5},
    {"Q", "[Вт]", 7},  {"G", "[кг/с]", 7},   {"w", "[м/с]", 7},    {"R", "[Па/м]", 7}, {"Dzeta", "", 8},
    {"dP", "[Па]", 8}};
// The presets and the fittings share their lines' layout.
const std::vector<THeaderColumn> kValveHeader = {
    {"Тип", "", 3},       {"Участок", "", 13}, {"Помещ.", "", 8}, {"Символ", "", 12}, {"Настройка", "", 9},
    {"Aв", "", 4},        {"dn", "[мм]", 5},   {"G", "[кг/с]", 7}, {"Kv", "", 7},     {"dP", "[Па]", 8},
    {"Расположение", "", 25}};
const std::vector<THeaderColumn> kPumpHeader = {
    {"Номер", "", 13},   {"dP", "[Па]", 7},  {"G", "[кг/с]", 7}, {"H", "[м]", 6},         {"V", "[м3/ч]", 7},
    {"T", "[oC]", 5},    {"Ro", "", 5},      {"dP H2O", "[Па]", 7}, {"H H2O", "[м]", 6}};

// The form owns the button, so callers keep the pointer but never delete it. A Result other than
// mrNone closes a modal form when the button is clicked.
TButton* DialogButton(TForm* Form, const char* Name, const char* Caption, int Left, int Top, int Result)
{
    auto* b = new TButton(Form);
    b->SetName(Name);
    b->SetParent(Form);
    b->SetCaption(Caption);
    b->SetBounds(Left, Top, kButtonW, kButtonH);
    b->ModalResult = Result;
    return b;
}

// Dialog border, centred, with the three buttons along the bottom at Top.
void DialogFrame(TForm* Form, const char* Name, const std::string& Caption, int32_t HelpContext, int Width,
                 int Top, TButton*& Ok, TButton*& Cancel, TButton*& Help)
{
    Form->SetName(Name);
    Form->SetCaption(Caption);
    Form->HelpContext = HelpContext;
    Form->SetBorderStyle(bsDialog);
    Form->SetBorderIcons(biSystemMenu);
    Form->SetPosition(poScreenCenter);
    // Three buttons and two gaps of 8 take 256 pixels. At the smallest width the constructors use,
    // 272, this leaves (272 - 256) / 2 = 8 on each side, which is also the lower limit; a width of
    // 400 gives 72.
    const int left = std::max(8, (Width - 3 * kButtonW - 16) / 2);
    Ok = DialogButton(Form, "Btn_Ok", "Ok", left, Top, mrOk);
    // Enter presses this button, and Escape presses the Cancel button below.
    Ok->SetDefault(true);
    Cancel = DialogButton(Form, "Btn_Cancel", "Отмена", left + kButtonW + 8, Top, mrCancel);
    Cancel->Cancel = true;
    // mrNone keeps the dialog open when help is asked for.
    Help = DialogButton(Form, "Btn_Help", "&Справка", left + 2 * (kButtonW + 8), Top, mrNone);
    // Sets the client area rather than the outer size, so the border and title bar do not eat into
    // the space reckoned here.
    Form->SetClientSize(Width, Top + kButtonH + 8);
}

// The width of the widest item with its box and margins, in the form's font.
int WidestItem(TForm* Form, const std::vector<std::string>& Items)
{
    // A bitmap of one pixel is enough, since its canvas is only used to measure text and nothing
    // is drawn on it.
    TBitmap probe(1, 1);
    TCanvas& c = *probe.GetCanvas();
    c.Font->Assign(*Form->Font);
    int w = 0;
    // Accelerator marks are taken out first because they would be measured as characters although
    // they are not shown.
    for (const std::string& s : Items) w = std::max(w, c.TextWidth(StripAccelerators(s)));
    // An empty list gives 48, which the callers then raise to their minimum width.
    return w + 48;
}

} // namespace

// Stacks the optional check box, the optional column group and the buttons from the top down, with
// top holding the next free position. The width is settled first because every control takes its
// own from it.
TFWResFormat::TFWResFormat(TComponent* AOwner, const TLayout& Layout)
    : TForm(AOwner), FExtraDisablesColumns(Layout.ExtraDisablesColumns)
{
    const int width = std::max(3 * kButtonW + 32, WidestItem(this, Layout.Columns) + 16);
    int top = 8;
    // A null ExtraName means no check box. ExtraBox is then tested for null wherever it is used in
    // this class and in EditResultTableFormat.
    if (Layout.ExtraName) {
        ExtraBox = new TCheckBox(this);
        ExtraBox->SetName(Layout.ExtraName);
        ExtraBox->SetParent(this);
        ExtraBox->SetCaption(Layout.ExtraCaption);
        ExtraBox->SetBounds(8, top, width - 16, kLineH);
        // The handler captures the form, which also owns the box.
        ExtraBox->OnClick = [this](TObject*) { UpdateColumnsEnabled(); };
        top += kLineH + 8;
    }
    if (!Layout.Columns.empty()) {
        CheckBoxGroup = new TCheckBoxGroup16(this);
        CheckBoxGroup->SetName("CheckBoxGroup");
        CheckBoxGroup->SetParent(this);
        CheckBoxGroup->SetCaption("Поместить столбцы");
        TStringList items;
        for (const std::string& c : Layout.Columns) items.Add(c);
        CheckBoxGroup->SetItems(items);
        const int height = static_cast<int>(Layout.Columns.size() + 1) * kLineH + 8;
        CheckBoxGroup->SetBounds(8, top, width - 16, height);
        top += height + 8;
    }
    // Comes last because the buttons and the height of the form depend on the final value of top.
    DialogFrame(this, Layout.Name, Layout.Caption, Layout.HelpContext, width, top, Btn_Ok, Btn_Cancel, Btn_Help);
    OnCloseQuery = [this](TObject*, bool& CanClose) { FormCloseQuery(CanClose); };
}

void TFWResFormat::Activate()
{
    TForm::Activate();
    // The caller ticks the extra box after construction, so the column group is brought into line
    // with it here, when the dialog becomes active.
    UpdateColumnsEnabled();
}

// Ticking the extra box greys the column group in dialogs whose layout asks for it. The ticks in
// the group are left as they are, so EditResultTableFormat still reads and stores them.
void TFWResFormat::UpdateColumnsEnabled()
{
    if (FExtraDisablesColumns && CheckBoxGroup && ExtraBox) CheckBoxGroup->SetEnabled(!ExtraBox->GetChecked());
}

void TFWResFormat::FormCloseQuery(bool& CanClose)
{
    // A dialog without a column group has nothing to check and may close.
    if (!CheckBoxGroup || !CheckBoxGroup->IsNoneChecked()) return;
    ShowErrorById(msgNoColumnShown);
    CanClose = false;
    // A disabled control cannot take the focus, and the group is disabled while the extra box is
    // ticked in the room and pipe dialogs.
    if (CheckBoxGroup->GetEnabled()) FocusControl(CheckBoxGroup);
}

// The last layout value, true, lets the extra box disable the column group. CB_ShowGrzLines is
// another name for the base's ExtraBox, which exists by then because the base constructor runs
// before the members are initialised.
TFWPomFormat::TFWPomFormat(TComponent* AOwner)
    : TFWResFormat(AOwner, {"FWPomFormat", "Формат таблицы с помещениями", 60451, kRoomColumns, "CB_ShowGrzLines",
                            "Поместить строку с отопител. приборами", true}),
      CB_ShowGrzLines(ExtraBox)
{
}

// The null name and caption leave out the extra box, so this dialog has the column group alone.
TFWGrzFormat::TFWGrzFormat(TComponent* AOwner)
    : TFWResFormat(AOwner, {"FWGrzFormat", "Формат таблицы с итогами расчетов отопительных приборов", 60453,
                            kRadiatorColumns, nullptr, nullptr, false})
{
}

TFWGrzPodlFormat::TFWGrzPodlFormat(TComponent* AOwner)
    : TFWResFormat(AOwner, {"FWGrzPodlFormat", "Формат таблицы с подпольными отопительными приборами", 60411,
                            kFloorColumns, nullptr, nullptr, false})
{
}

TFWOdbFormat::TFWOdbFormat(TComponent* AOwner)
    : TFWResFormat(AOwner,
                   {"FWOdbFormat", "Формат других потребителей", 60453, kOtherReceiverColumns, nullptr, nullptr, false})
{
}

// Has the same form as the room dialog: ticking the box for the fittings' lines disables the
// choice of columns.
TFWPrzFormat::TFWPrzFormat(TComponent* AOwner)
    : TFWResFormat(AOwner, {"FWPrzFormat", "Формат таблицы трубопроводов", 60452, kPipeColumns, "CB_ShowArmLines",
                            "Поместить строку с арматурой", true}),
      CB_ShowArmLines(ExtraBox)
{
}

TFWNasFormat::TFWNasFormat(TComponent* AOwner)
    : TFWResFormat(AOwner,
                   {"FWNasFormat", "Формат таблицы с настройками", 60455, kPresetColumns, nullptr, nullptr, false})
{
}

TFWArmFormat::TFWArmFormat(TComponent* AOwner)
    : TFWResFormat(AOwner,
                   {"FWArmFormat", "Формат таблицы с арматурой", 60450, kFittingColumns, nullptr, nullptr, false})
{
}

TFWPompyFormat::TFWPompyFormat(TComponent* AOwner)
    : TFWResFormat(AOwner,
                   {"FWPompyFormat", "Формат таблицы с насосами", 60412, kPumpColumns, nullptr, nullptr, false})
{
}

// The empty column list leaves the check box as the only setting, so the close check never refuses
// and there is no column mask to store.
TFWObiFormat::TFWObiFormat(TComponent* AOwner)
    : TFWResFormat(AOwner, {"FWObiFormat", "Формат таблиц с цирк. кольцами", 60456, kNone, "CB_ShowFullObi",
                            "&Все циркуляционные кольца", false}),
      CB_ShowFullObi(ExtraBox)
{
    // In a VCL hint the text after the bar is the long one, meant for a status line; with nothing
    // before the bar there is no short pop-up text.
    CB_ShowFullObi->Hint = "|Выдели, если хочешь чтобы в таблице были отображены все циркуляционные кольца (без "
                           "позиции совместного участка).";
}

// One class serves every table, since the dialogs differ only in caption and keys. The keys go
// into the radio group in the order given, which makes an item's index the sort key.
TFWResSort::TFWResSort(TComponent* AOwner, const std::string& Caption, const std::vector<std::string>& Keys)
    : TForm(AOwner)
{
    const int width = std::max(3 * kButtonW + 32, WidestItem(this, Keys) + 16);
    RadioGroup = new TJwRadioGroup(this);
    RadioGroup->SetName("RadioGroup");
    RadioGroup->SetParent(this);
    RadioGroup->SetCaption("Ключ сортировки");
    TStringList items;
    for (const std::string& k : Keys) items.Add(k);
    RadioGroup->SetItems(items);
    const int height = static_cast<int>(Keys.size() + 1) * kLineH + 8;
    RadioGroup->SetBounds(8, 8, width - 16, height);
    // The 16 is the group's top margin of 8 and a gap of 8 below it. Five circuit keys give a
    // group of (5 + 1) * 20 + 8 = 128 and buttons at 144.
    DialogFrame(this, "FWResSort", Caption, 0, width, height + 16, Btn_Ok, Btn_Cancel, Btn_Help);
}

// Returns a reference to one of the constant lists above, so nothing is copied and callers must
// not expect a list of their own. Circuits leave the switch and get the empty list.
const std::vector<std::string>& ResultTableColumns(TResultTable Table)
{
    switch (Table) {
    case TResultTable::Rooms: return kRoomColumns;
    case TResultTable::Radiators: return kRadiatorColumns;
    case TResultTable::FloorHeating: return kFloorColumns;
    case TResultTable::OtherReceivers: return kOtherReceiverColumns;
    case TResultTable::Pipes: return kPipeColumns;
    case TResultTable::Presets: return kPresetColumns;
    case TResultTable::Fittings: return kFittingColumns;
    case TResultTable::Pumps: return kPumpColumns;
    case TResultTable::FloorConstructions: return kConstructionKeys;
    case TResultTable::Circuits: break;
    }
    return kNone;
}

// Gives two lines, captions over units, for the tables that have a column heading. Both lines are
// built in the same pass with the same widths and separators, which keeps each unit under its
// caption.
std::vector<std::string> ResultTableHeader(TResultTable Table)
{
    const std::vector<THeaderColumn>* columns = nullptr;
    switch (Table) {
    case TResultTable::Rooms: columns = &kRoomHeader; break;
    case TResultTable::Radiators: columns = &kRadiatorHeader; break;
    case TResultTable::FloorHeating: columns = &kFloorHeader; break;
    case TResultTable::OtherReceivers: columns = &kOtherReceiverHeader; break;
    case TResultTable::Pipes: columns = &kPipeHeader; break;
    case TResultTable::Presets: case TResultTable::Fittings: columns = &kValveHeader; break;
    case TResultTable::Pumps: columns = &kPumpHeader; break;
    // These two tables get a single blank line, so callers cannot count on a second line being
    // there.
    case TResultTable::FloorConstructions: case TResultTable::Circuits: return {" "};
    }
    std::string captions, units;
    for (const THeaderColumn& c : *columns) {
        // True only for the first column, because every width is above zero and the text is no
        // longer empty after it. The separator thus stands between columns and not at the start.
        if (!captions.empty()) {
            captions += "¦";
            units += "¦";
        }
        captions += CenterText(c.Caption, c.Width);
        units += CenterText(c.Unit, c.Width);
    }
    return {captions, units};
}

namespace {

// The floor constructions have no format dialog; the null result makes EditResultTableFormat
// return false without showing anything.
std::unique_ptr<TFWResFormat> MakeFormatDialog(TComponent* Owner, TResultTable Table)
{
    switch (Table) {
    case TResultTable::Rooms: return std::make_unique<TFWPomFormat>(Owner);
    case TResultTable::Radiators: return std::make_unique<TFWGrzFormat>(Owner);
    case TResultTable::FloorHeating: return std::make_unique<TFWGrzPodlFormat>(Owner);
    case TResultTable::OtherReceivers: return std::make_unique<TFWOdbFormat>(Owner);
    case TResultTable::Pipes: return std::make_unique<TFWPrzFormat>(Owner);
    case TResultTable::Presets: return std::make_unique<TFWNasFormat>(Owner);
    case TResultTable::Fittings: return std::make_unique<TFWArmFormat>(Owner);
    case TResultTable::Pumps: return std::make_unique<TFWPompyFormat>(Owner);
    case TResultTable::Circuits: return std::make_unique<TFWObiFormat>(Owner);
    case TResultTable::FloorConstructions: break;
    }
    return nullptr;
}

// The sort dialogs whose captions and keys are known; nil for the others.
std::unique_ptr<TFWResSort> MakeSortDialog(TComponent* Owner, TResultTable Table)
{
    switch (Table) {
    case TResultTable::Rooms: return std::make_unique<TFWResSort>(Owner, "Сортировка помещений", kRoomColumns);
    case TResultTable::Radiators:
        return std::make_unique<TFWResSort>(Owner, "Сортировка отопительных приборов", kRadiatorColumns);
    case TResultTable::FloorHeating:
        return std::make_unique<TFWResSort>(Owner, "Сортировка таблицы с подпольными отопительными приборами",
                                            kFloorColumns);
    case TResultTable::FloorConstructions:
        return std::make_unique<TFWResSort>(Owner, "Сортировка таблицы конструкций подпольных приборов",
                                            kConstructionKeys);
    // The pump keys are the pump columns, so a key has the same position in both dialogs.
    case TResultTable::Pumps: return std::make_unique<TFWResSort>(Owner, "Сортировка таблицы с насосами", kPumpColumns);
    case TResultTable::Circuits:
        return std::make_unique<TFWResSort>(Owner, "Сортировка циркуляционных колец", kCircuitKeys);
    // The tables whose sort keys are their columns.
    case TResultTable::Pipes:
    case TResultTable::Presets:
    case TResultTable::Fittings:
    case TResultTable::OtherReceivers:
        // These four tables share one caption from the string table, and their keys are looked up
        // by table instead of being named here.
        return std::make_unique<TFWResSort>(Owner, LoadStr(2851), ResultTableColumns(Table));
    default: break;
    }
    return nullptr;
}

} // namespace

// Kind 2 edits the columns and the extra line setting, Kind 4 the sort key; other kinds return
// false. True means that Ok was pressed and the format written, even if the values are the same as
// before. Twin may be null; otherwise it receives the same choices as Format, but the dialog is
// always filled from Format.
bool EditResultTableFormat(TComponent* Owner, TResultTable Table, uint8_t Kind, TTabFormat16& Format,
                           TTabFormat16* Twin)
{
    if (Kind == 2) {
        auto dlg = MakeFormatDialog(Owner, Table);
        if (!dlg) return false;
        const bool circuits = Table == TResultTable::Circuits;
        // The mask is signed in the format and unsigned in the group; the casts here and on the
        // way back carry the same 32 bits.
        if (dlg->CheckBoxGroup) dlg->CheckBoxGroup->SetValue(static_cast<uint32_t>(Format.GetColMask()));
        // For circuits the box shows the first-line-only flag as it is, for other tables its
        // opposite. A room format with the flag off therefore opens with the box ticked and its
        // columns disabled. Writing back has to use the same rule, or each Ok would flip the flag.
        if (dlg->ExtraBox) dlg->ExtraBox->SetChecked(circuits ? Format.GetFirstLineOnly() : !Format.GetFirstLineOnly());
        // Leaves before anything is written, so a cancelled dialog changes neither format.
        if (dlg->ShowModal() != mrOk) return false;
        for (TTabFormat16* f : {&Format, Twin}) {
            if (!f) continue;
            if (dlg->CheckBoxGroup) f->SetColMask(static_cast<int32_t>(dlg->CheckBoxGroup->GetValue()));
            if (dlg->ExtraBox) f->SetFirstLineOnly(circuits ? dlg->ExtraBox->GetChecked() : !dlg->ExtraBox->GetChecked());
        }
        return true;
    }
    if (Kind == 4) {
        auto dlg = MakeSortDialog(Owner, Table);
        if (!dlg) return false;
        dlg->RadioGroup->SetItemIndex(Format.GetSortKey());
        // A negative index means that no key is selected. It is treated like a cancel, so it never
        // reaches the formats.
        if (dlg->ShowModal() != mrOk || dlg->RadioGroup->GetItemIndex() < 0) return false;
        // The index counts from 0: choosing the third room caption, the heat loss, stores 2 in
        // both formats.
        for (TTabFormat16* f : {&Format, Twin})
            if (f) f->SetSortKey(dlg->RadioGroup->GetItemIndex());
        return true;
    }
    return false;
}
