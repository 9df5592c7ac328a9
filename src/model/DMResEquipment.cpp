/*
 * Turns a fixed column list per equipment kind into a row record, a data table and an older table
 * that repeats the data table's lines. A column's index in its list runs through all of it: it is
 * also the field index in the record, the bit in the column mask, the sort key and the item index
 * in the dialogs. The older table's format object holds the mask and sort key that EditFormat and
 * CompareObjects read back. The modules keep plain object lists and build their tables on first
 * demand, which for flat stations is already the first Add.
 */
#include "model/DMResEquipment.h"

#include <algorithm>

#include "catalogs/EquipmentItems.h"
#include "controls/GroupBtn.h"
#include "controls/GroupBtn16.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/JwDBString.h"
#include "foundation/EmptyValues.h"
#include "model/ArmAkces.h"
#include "model/DMResAddMatItems.h"
#include "model/HotWaterTank.h"
#include "model/WFlatStation.h"
#include "model/Zmiesz.h"
#include "platform/rtl/TypInfo.h"
#include "tables/Tab16.h"
#include "tables/TabRecord.h"

namespace {

// One column of a row record: caption, bound property (and the one shown while it is empty),
// units, width and decimals; a text column has no decimals given (-1).
struct TColumn {
    const char* Caption;
    const char* Property;
    // Handed on for text columns only; NewColumnField does not look at it for a numeric one.
    const char* DefaultProperty;
    const char* Units;
    int Width;
    int Decimals;
    // Affects the starting mask only: a hidden column still gets its field, so the field indexes
    // do not depend on what is shown.
    bool Hidden;
    // Limits for a numeric field. A column that names none passes EmptyReal for both; the hot
    // water flow in л/мин passes 1 and 20.
    double Min = EmptyReal;
    double Max = EmptyReal;
};

// NewColumnField tests for exactly this value, so 0 decimals still makes a numeric field, as for Q
// in Вт.
constexpr int kText = -1;

// The lists are function statics, so the returned reference stays valid while the program runs.
// Position matters: an entry inserted in the middle shifts the mask bits, sort keys and PF_Column
// names of all that follow, and its text in ResEquipmentDialogItems has to go in at the same
// position.
const std::vector<TColumn>& Columns(TResEquipmentKind kind)
{
    // Eighteen columns, of which indexes 9 to 17 start hidden. The dialogs have items for the
    // first eight only, so the pump at index 8 is shown without an item of its own.
    static const std::vector<TColumn> flatStations = {
        {"Символ", "Symbol", "", "", 20, kText, false},
        {"Q", "QHW", "", "Вт", 7, 0, false},
        {"dT", "dTHW", "", "°C", 6, 1, false},
        {"Qгв", "QHW_lmin", "", "л/мин", 4, 1, false, 1, 20},
        {"Gгв", "GH2O", "", "кг/с", 7, 3, false},
        {"dPгв", "dPH2O", "", "Пa", 7, 0, false},
        {"Gh.v.", "GHv", "", "кг/с", 7, 3, false},
        {"dPh.v.", "dPHv", "", "Пa", 7, 0, false},
        {"Насос H.V.", "D_SymbolPumpHv", "SymbolPumpHv", "", 20, kText, false},
        {"Цир. насос гв.", "D_SymbolPumpHWcir", "", "", 20, kText, true},
        {"dPэ", "dPr", "", "Па", 7, 0, true},
        {"Hэ", "Hr", "", "м", 6, 2, true},
        {"dPэH2O", "dPrH2O", "", "Па", 7, 0, true},
        {"HэH2O", "HrH2O", "", "м", 6, 2, true},
        {"Qцир", "QvlsCyr", "", "л/с", 6, 2, true, 0.01, 10},
        {"dPцир", "dPCyr", "", "м", 6, 3, true},
        {"dPэцир", "dPrcyr", "", "Па", 7, 0, true},
        {"Hэцир", "Hrcyr", "", "м", 6, 2, true},
    };
    static const std::vector<TColumn> lowLossHeaders = {
        {"Символ", "Symbol", "", "", 20, kText, false},
        {"Размер", "D_Size", "Size", "", 20, kText, false},
        {"Gит", "G1", "", "кг/с", 7, 3, false},
        {"Gсис", "G2", "", "кг/с", 7, 3, false},
        {"Gмакс", "Gmax", "", "кг/с", 7, 3, false},
        {"dPит", "dPBoilerSide", "", "Пa", 7, 0, false},
        {"dPсис", "dPInstallationSide", "", "Пa", 7, 0, false},
    };
    static const std::vector<TColumn> heatBuffers = {
        {"Символ", "Symbol", "", "", 20, kText, false},
        {"Размер", "D_Size", "Size", "", 20, kText, false},
        {"Vmin", "Vmin", "", "м3", 8, 3, false},
        {"V", "V", "", "м3", 7, 3, false},
        {"Qрез", "PowerReserve", "", "Вт", 7, 0, false},
        {"G", "G2", "", "кг/с", 7, 3, false},
        {"dPи", "dPBoilerSide", "", "Пa", 7, 0, false},
        {"dPс", "dPInstallationSide", "", "Пa", 7, 0, false},
    };
    static const std::vector<TColumn> pumpModules = {
        {"Символ", "Symbol", "", "", 20, kText, false},
        {"Tпсмеш", "D_TMixed", "", "°C", 6, 1, false},
        {"Насос Ц.O.", "D_SymbolPump", "SymbolPump", "", 20, kText, false},
        {"G", "G2", "", "кг/с", 7, 3, false},
        {"dP", "dPpomp", "", "Па", 7, 0, false},
        {"dPэ", "dPr", "", "Па", 7, 0, false},
        {"Hэ", "Hr", "", "м", 6, 2, false},
        {"dPH2O", "dPCor", "", "Па", 7, 0, false},
        {"HH2O", "HCor", "", "м", 6, 2, false},
    };
    static const std::vector<TColumn> equipment = {
        {"Символ", "Symbol", "", "", 20, kText, false},
        {"Размер", "Size", "", "", 20, kText, false},
        {"Описание", "D_Description", "Description", "", 40, kText, false},
        {"Каталожный номер", "CatSymbol", "", "", 20, kText, false},
        {"Производитель", "Producer", "", "", 20, kText, false},
    };
    static const std::vector<TColumn> hotWaterTanks = {{"Символ", "Symbol", "", "", 20, kText, false}};
    switch (kind) {
    case TResEquipmentKind::FlatStations: return flatStations;
    case TResEquipmentKind::LowLossHeaders: return lowLossHeaders;
    case TResEquipmentKind::HeatBuffers: return heatBuffers;
    case TResEquipmentKind::PumpModules: return pumpModules;
    case TResEquipmentKind::Equipment: return equipment;
    // Leaves the switch for the return below it, which also serves a value outside the
    // enumeration, so a list is returned on every path.
    case TResEquipmentKind::HotWaterTanks: break;
    }
    return hotWaterTanks;
}

struct TDialogTexts {
    const char* Name;
    const char* FormatCaption;
    const char* SortCaption;
};

// The array is indexed by the numeric value of the kind, so its entries must stand in the order of
// TResEquipmentKind, and a new kind needs its entry at the same place. There is no range check.
const TDialogTexts& DialogTexts(TResEquipmentKind kind)
{
    static const TDialogTexts texts[] = {
        {"F_WFlatStationFormat", "Формат таблицы с итогами расчетов Квартирные станции", "Сортировка - Квартирные станции"},
        {"F_WLowLossHeaderFormat", "Формат таблицы с итогами расчетов гидравлических стрелок",
         "Сортировка - Гидравлические стрелки"},
        {"F_WHeatBufferFormat", "Формат таблицы с итогами расчетов буферных накопителей тепла",
         "Сортировка - Буферные накопители тепла"},
        {"F_WPumpModuleFormat", "Формат таблицы с итогами расчетов Насосные группы", "Сортировка - Насосные группы"},
        {"F_WEquipmentFormat", "Формат таблицы с итогами расчетов Другое оборудование",
         "Сортировка - Другое оборудование"},
        {"F_WHotWaterTankFormat", "Формат таблицы с итогами расчетов водонагревателей", "Сортировка - Водонагреватели"},
    };
    return texts[static_cast<size_t>(kind)];
}

constexpr int32_t kFormatHelpContext = 60453;
// Bits 0 to 27 set, 2^28 - 1. A column at index 28 or higher would have no bit here and would
// start out not shown.
constexpr int32_t kAllColumns = 268435455;

// The columns shown at first: every one not hidden by default.
int32_t InitialColumnMask(TResEquipmentKind kind)
{
    const std::vector<TColumn>& columns = Columns(kind);
    int32_t mask = kAllColumns;
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].Hidden) mask &= ~(int32_t{1} << i);
    // For flat stations bits 9 to 17 are cleared, together 261632, which leaves 268173823. A kind
    // without hidden columns keeps kAllColumns; the bits past its last column stay set and stand
    // for no column.
    return mask;
}

// Makes either a text or a numeric field bound to the object's property by name. The field is
// created on the record, and the caller ignores the returned pointer. Calls must come in column
// order, because the rest of the code addresses fields by index.
TCustomJwField* NewColumnField(TJwDBRecord* record, const TColumn& c, size_t index)
{
    const std::string name = "PF_Column" + std::to_string(index);
    TCustomJwField* field = nullptr;
    if (c.Decimals == kText) {
        auto* f = new TPropertyStringField(record);
        f->SetName(name);
        f->SetCaption(c.Caption);
        f->SetRecord(record);
        f->ValueProperty = c.Property;
        f->DefaultValueProperty = c.DefaultProperty;
        f->SetRequired(false);
        field = f;
    } else {
        auto* f = new TPropertyFloatField(record);
        SetUpFloatField(f, record, name.c_str(), c.Caption, c.Units, c.Decimals, c.Min, c.Max, 0);
        f->ValueProperty = c.Property;
        field = f;
    }
    // The same width goes to the field's own display and to its table column, so the two agree.
    field->SetDisplayLength(c.Width);
    field->SetTabDisplayLength(c.Width);
    // The tables show calculation results. The properties registered below match this: their
    // setters ignore the value.
    field->SetReadOnly(true);
    return field;
}

}  // namespace

// Item i describes column i of the same kind, because the format dialog's check box i becomes mask
// bit i and the sort dialog's choice i becomes sort key i. The list may be shorter than the column
// list, as for flat stations (8 of 18), but must never skip or reorder a column.
const std::vector<std::string>& ResEquipmentDialogItems(TResEquipmentKind kind)
{
    static const std::vector<std::string> flatStations = {
        "Символ.\t", "Мощность теплообменника. (Q).\t", "Перепад температуры на теплообменнике. (dT).\t",
        "Расход горячей воды. (Qгв).\t", "Расход воды в теплообменнике, приготовляющем горячую воду. (Gгв).\t",
        "Потери давления в контуре горячей воды. (dPгв).\t", "Расход теплоносителя в систему отопления. (Gh.v.).\t",
        "Потери давления при подаче теплоносителя в систему отопления. (dPh.v.).\t"};
    static const std::vector<std::string> lowLossHeaders = {
        "Символ (Символ).\t", "Размер гидравлической стрелки (Размер).\t",
        "Расход теплоносителя, протекающего через стрелку со стороны источника тепла. (Gит).\t",
        "Расход теплоносителя, протекающего через стрелку со стороны системы. (Gсис).\t",
        "Максимальный допускаемый расход теплоносителя, протекающего через выбранную модель стрелки. (Gмакс).\t",
        "Потери давления со стороны источника тепла. (dPит).\t", "Потери давления со стороны системы. (dPсис).\t"};
    static const std::vector<std::string> heatBuffers = {
        "Символ (Символ).\t", "Размер буферного накопителя. (Размер).\t",
        "Требуемая минимальная емкость буферного накопителя. (Vmin).\t",
        "Емкость подобранного буферного накопителя. (V).\t",
        "Резервная тепловая мощность, необходимая для загрузки буферного накопителя тепла. (Qrez).\t",
        "Расход теплоносителя в буферном накопителе. (G).\t", "Потери давления со стороны источника тепла. (dPи).\t",
        "Потери давления со стороны системы. (dPс).\t"};
    static const std::vector<std::string> pumpModules = {
        "Символ.", "Температура теплоносителя после смешения. (Tпсмеш).", "Символ смесительного насоса. (Насос Ц.O.).",
        "Требуемый массовый расход воды, перемещаемой насосом. (G).",
        "Требуемое минимальное давление, создаваемое насосом. (dP).",
        "Эксплуатационное давление, создаваемое насосом. (dPэ).", "Эксплуатационный напор насоса. (Hэ).",
        "Требуемое минимальное давление, создаваемое насосом, пересчитанное на водную характеристику насоса. (dPH2O).",
        "Требуемый напор насоса, пересчитанный в водную характеристику насоса.  (HH2O)."};
    static const std::vector<std::string> equipment = {
        "Символ оборудования.  (Символ).\t", "Размер оборудования. (Размер).\t", "Описание оборудования. (Описание).\t",
        "Каталожный номер оборудования.  (Каталожный номер).\t", "Производитель оборудования. (Производитель).\t"};
    // Hot water tanks have one column and no dialog items.
    static const std::vector<std::string> none;
    switch (kind) {
    case TResEquipmentKind::FlatStations: return flatStations;
    case TResEquipmentKind::LowLossHeaders: return lowLossHeaders;
    case TResEquipmentKind::HeatBuffers: return heatBuffers;
    case TResEquipmentKind::PumpModules: return pumpModules;
    case TResEquipmentKind::Equipment: return equipment;
    case TResEquipmentKind::HotWaterTanks: break;
    }
    return none;
}

TF_WResEquipmentFormat::TF_WResEquipmentFormat(TComponent* AOwner, TResEquipmentKind Kind)
    : TFWResFormat(AOwner, {DialogTexts(Kind).Name, DialogTexts(Kind).FormatCaption, kFormatHelpContext,
                            ResEquipmentDialogItems(Kind), nullptr, nullptr, false})
{
}

TF_WResEquipmentSort::TF_WResEquipmentSort(TComponent* AOwner, TResEquipmentKind Kind)
    : TFWResSort(AOwner, DialogTexts(Kind).SortCaption, ResEquipmentDialogItems(Kind))
{
}

// Count and Item are copied into the table callbacks and called each time, so the tables hold no
// copy of the list and follow it as it changes. Whatever the two functions refer to must outlive
// this component. The steps depend on each other: the record gets its fields before the data table
// takes it, and the data table has record and mask before the header lines are read from it.
TResEquipmentTables::TResEquipmentTables(TResEquipmentKind Kind, std::function<int32_t()> Count,
                                         std::function<TObject*(int32_t)> Item)
    : TComponent(nullptr), FKind(Kind)
{
    R_ResItem = new TJwDBRecord(this);
    R_ResItem->SetName("R_ResItem");
    const std::vector<TColumn>& columns = Columns(Kind);
    for (size_t i = 0; i < columns.size(); ++i) NewColumnField(R_ResItem, columns[i], i);

    const int32_t mask = InitialColumnMask(Kind);
    TD_ResItems = new TDBTabData(this);
    TD_ResItems->SetName("TD_ResItems");
    TD_ResItems->OnGetCount = [Count](TObject*, int32_t& n) { n = Count(); };
    TD_ResItems->OnGetRecordLinkedObject = [Item](TObject*, int32_t Row, TObject*& Object) { Object = Item(Row); };
    TD_ResItems->SetJwDBRecord(R_ResItem);
    TD_ResItems->SetVisibleAsRecord(true);
    // Both tables start with the same key, column 0, which is the symbol in every kind; EditFormat
    // later changes the two keys together.
    TD_ResItems->SetCompareKey(0);
    TD_ResItems->SetColMask(mask);

    TF_ResItems16 = new TTabFormat16(this);
    TF_ResItems16->SetName("TF_ResItems16");
    TF_ResItems16->SetSortKey(0);
    TF_ResItems16->SetRowMask(kAllColumns);
    TF_ResItems16->SetColMask(mask);
    // The older table's format request ends in the same EditFormat as a direct call, with no owner
    // for the dialog, and its answer is dropped.
    TF_ResItems16->OnEditFormat = [this](TObject*, TTabFormat16*, uint8_t kind) { EditFormat(nullptr, kind); };

    TD_ResItems16 = new TTabData16(this);
    TD_ResItems16->SetName("TD_ResItems16");
    TD_ResItems16->OnGetCount = [Count](TObject*, int32_t& n) { n = Count(); };
    TD_ResItems16->OnGetLine = [this, Count](TObject*, int32_t row, std::string& line) {
        line.clear();
        // The older table may ask for a row past the list; the line has been cleared first, so
        // such a row comes out empty instead of keeping the caller's old text.
        if (row >= 0 && row < Count()) TD_ResItems->GetLine(row, line);
    };
    TD_ResItems16->OnCompareEvent = [this](const void* a, const void* b, uint8_t, int32_t& result) {
        // The pointers must have been TObject pointers when they became void pointers. A pointer
        // to a derived class stored directly could point elsewhere in the object, and this cast
        // would not correct it.
        result = CompareObjects(static_cast<TObject*>(const_cast<void*>(a)), static_cast<TObject*>(const_cast<void*>(b)));
    };
    TD_ResItems16->SetTabFormat(TF_ResItems16);
    CopyHeaderLines();
}

// The older table keeps its own copy of the two header lines, while its rows are fetched through
// OnGetLine. Therefore this has to run after each change of TD_ResItems' column mask, or captions
// and rows would no longer line up.
void TResEquipmentTables::CopyHeaderLines()
{
    std::vector<std::string> lines(2);
    for (int32_t i = 0; i < 2; ++i) TD_ResItems->GetHeaderLine(i, lines[static_cast<size_t>(i)]);
    TD_ResItems16->SetHeaderLines(lines);
    TD_ResItems16->LoadFromStrings();
}

// Compares by the one field the older format's sort key names; there is no second criterion, so
// objects with equal values count as equal and the callers decide their order.
int32_t TResEquipmentTables::CompareObjects(TObject* a, TObject* b)
{
    const int32_t key = TF_ResItems16->GetSortKey();
    // A key outside the record's fields makes all objects equal. The stable sort then leaves the
    // list as it is, and Add puts a new station at the end.
    if (key < 0 || key >= R_ResItem->GetFieldCount()) return 0;
    return R_ResItem->CompareObjectsByField(a, b, false, key);
}

// Both dialogs start from the state in TF_ResItems16, and nothing is written until the user
// confirms. Any kind other than 2 or 4 does nothing and answers false.
bool TResEquipmentTables::EditFormat(TComponent* Owner, uint8_t Kind)
{
    if (Kind == 2) {
        TF_WResEquipmentFormat dlg(Owner, FKind);
        if (dlg.CheckBoxGroup) dlg.CheckBoxGroup->SetValue(static_cast<uint32_t>(TF_ResItems16->GetColMask()));
        // Without a check box group there is no choice to read, so even "Ok" leaves the masks
        // alone.
        if (dlg.ShowModal() != mrOk || !dlg.CheckBoxGroup) return false;
        // The columns past the dialog's items keep their state.
        const uint32_t items = (uint32_t{1} << dlg.CheckBoxGroup->ItemCount()) - 1;
        // Bits covered by the dialog come from the check boxes, the others from the old mask. With
        // eight items, the bit mask is 255: if the old mask is 268173823 and only the first two
        // boxes are ticked (3), the result is 268173568 + 3 = 268173571, and columns 8 and up are
        // unchanged.
        const auto mask = static_cast<int32_t>((static_cast<uint32_t>(TF_ResItems16->GetColMask()) & ~items) |
                                               (dlg.CheckBoxGroup->GetValue() & items));
        TD_ResItems->SetColMask(mask);
        TF_ResItems16->SetColMask(mask);
        // The older table's header follows the shown columns.
        CopyHeaderLines();
        return true;
    }
    if (Kind == 4) {
        TF_WResEquipmentSort dlg(Owner, FKind);
        dlg.RadioGroup->SetItemIndex(TF_ResItems16->GetSortKey());
        // An index below 0 means no key was chosen and is treated like Cancel, so it never becomes
        // a sort key.
        if (dlg.ShowModal() != mrOk || dlg.RadioGroup->GetItemIndex() < 0) return false;
        const int32_t key = dlg.RadioGroup->GetItemIndex();
        TD_ResItems->SetCompareKey(key);
        // Compared before the new key is stored, since afterwards the two would always be equal.
        const bool changed = key != TF_ResItems16->GetSortKey();
        TF_ResItems16->SetSortKey(key);
        // Called after both keys are set, because the handler's sort reads the new key through
        // CompareObjects. Confirming the same key skips the call but still answers true.
        if (changed && OnSortKeyChanged) OnSortKeyChanged();
        return true;
    }
    return false;
}

// The lambdas keep a pointer to this module, which cannot be copied and owns the tables, so the
// pointer holds as long as they do. After FreeTables the next call builds a new set with the
// starting mask and sort key; earlier references are then dead.
template <class T>
TResEquipmentTables& TDM_ResEquipmentOf<T>::Tables()
{
    if (!FTables) {
        FTables = std::make_unique<TResEquipmentTables>(
            Kind, [this] { return Count(); }, [this](int32_t n) -> TObject* { return Item(n); });
        // Only the flat station list is itself kept in sort order, so only this kind reorders
        // Items on a new key. The sort comes before DataChanged so that the table is told once the
        // new order is in place.
        if constexpr (Kind == TResEquipmentKind::FlatStations) {
            FTables->OnSortKeyChanged = [this] {
                Sort();
                FTables->TD_ResItems16->DataChanged();
            };
        }
    }
    return *FTables;
}

// Stable, so stations with equal values in the key column keep the order they had before.
template <class T>
void TDM_ResEquipmentOf<T>::Sort()
{
    TResEquipmentTables& t = Tables();
    std::stable_sort(Items.begin(), Items.end(), [&t](T* a, T* b) { return t.CompareObjects(a, b) < 0; });
}

// For flat stations this relies on Items already being sorted by the current key; Sort restores
// that order whenever EditFormat changes the key. A direct change to Items or to the sort key
// would break the binary search.
template <class T>
void TDM_ResEquipmentOf<T>::Add(T* object)
{
    if constexpr (Kind == TResEquipmentKind::FlatStations) {
        // Bound to its table: a station goes after those that do not sort after it.
        TResEquipmentTables& t = Tables();
        // The upper bound is the place after all equal stations, so equal ones stay in the order
        // added. With values A, B, B in the list, a new B goes in at index 3 and a new A at index
        // 1.
        auto at = std::upper_bound(Items.begin(), Items.end(), object,
                                   [&t](T* a, T* b) { return t.CompareObjects(a, b) < 0; });
        Items.insert(at, object);
    } else {
        Items.push_back(object);
    }
}

// Drops the pointers without deleting the objects. It has to run before the objects are destroyed,
// or the tables could still reach them through Item.
template <class T>
void TDM_ResEquipmentOf<T>::Clear()
{
    Items.clear();
    // Tells the older table only if tables exist; clearing does not build them.
    if (FTables) FTables->TD_ResItems16->DataChanged();
}

template <>
void TDM_ResFlatStation::ReportMaterials(TDM_ResAddMatItems& materials) const
{
    for (TWFlatStation* s : Items) {
        // There may be no catalog item for the station. It is then still reported, with an empty
        // description and producer.
        const TCatFlatStationItem* item = s->FlatStationItem();
        // A result station's catalog number is its symbol.
        materials.AddItem(s->Symbol, item ? item->Description() : std::string(), EmptyReal, s->Symbol, {},
                          item ? item->Producer() : std::string());
    }
}

// No price is known for this kind, so EmptyReal is passed; catalog number and size come from the
// object.
template <>
void TDM_ResLowLossHeader::ReportMaterials(TDM_ResAddMatItems& materials) const
{
    for (TWLowLossHeaderObject* h : Items)
        materials.AddItem(h->Symbol, h->Description(), EmptyReal, h->CatSymbol, h->Size(), h->Producer());
}

template <>
void TDM_ResHeatBuffer::ReportMaterials(TDM_ResAddMatItems& materials) const
{
    for (TWHeatBufferObject* b : Items)
        materials.AddItem(b->Symbol, b->Description(), EmptyReal, b->CatSymbol, b->Size(), b->Producer());
}

// The only kind that reports a price; the size is left empty.
template <>
void TDM_ResPumpModule::ReportMaterials(TDM_ResAddMatItems& materials) const
{
    for (TWPumpModuleObject* m : Items)
        materials.AddItem(m->Symbol, m->Description(), m->GetModulePrice(), m->CatSymbol, {}, m->Producer());
}

template <>
void TDM_ResEquipment::ReportMaterials(TDM_ResAddMatItems& materials) const
{
    for (TAkcesObject* a : Items)
        materials.AddItem(a->Symbol, a->Description(), EmptyReal, a->CatSymbol, a->Size, a->Producer);
}

// The tanks are listed in their table but are no material of the installation.
template <>
void TDM_ResHotWaterTank::ReportMaterials(TDM_ResAddMatItems&) const
{
}

// The header declares these instantiations extern, so the code for each kind is made here, after
// the template bodies and where the object classes are complete; converting T* to TObject* needs
// that. A new kind needs a line here, its extern line, its ResEquipmentKindOf value unless it is
// Equipment, and its own ReportMaterials, which has no general body.
template class TDM_ResEquipmentOf<TWFlatStation>;
template class TDM_ResEquipmentOf<TWLowLossHeaderObject>;
template class TDM_ResEquipmentOf<TWHeatBufferObject>;
template class TDM_ResEquipmentOf<TWPumpModuleObject>;
template class TDM_ResEquipmentOf<TAkcesObject>;
template class TDM_ResEquipmentOf<TWHotWaterTank>;

// These are built during static initialization, but hold only an empty list and no tables, so no
// table component is created that early.
TDM_ResFlatStation DM_ResFlatStation;
TDM_ResLowLossHeader DM_ResLowLossHeader;
TDM_ResHeatBuffer DM_ResHeatBuffer;
TDM_ResPumpModule DM_ResPumpModule;
TDM_ResEquipment DM_ResEquipment;
TDM_ResHotWaterTank DM_ResHotWaterTank;

void ClearResEquipment()
{
    DM_ResFlatStation.Clear();
    DM_ResLowLossHeader.Clear();
    DM_ResHeatBuffer.Clear();
    DM_ResPumpModule.Clear();
    DM_ResEquipment.Clear();
    DM_ResHotWaterTank.Clear();
}

// Adds to whatever materials already holds and empties nothing, so a second call without a Clear
// in between would hand over every instance twice.
void ReportResEquipment(TDM_ResAddMatItems& materials)
{
    DM_ResFlatStation.ReportMaterials(materials);
    DM_ResLowLossHeader.ReportMaterials(materials);
    DM_ResHeatBuffer.ReportMaterials(materials);
    DM_ResPumpModule.ReportMaterials(materials);
    DM_ResEquipment.ReportMaterials(materials);
    DM_ResHotWaterTank.ReportMaterials(materials);
}

// The names here must match the Property and DefaultProperty strings in Columns letter for letter,
// since the fields find their values by name; the compiler cannot notice a difference. Each setter
// has an empty body, so a write through the property changes nothing.
void RegisterResEquipmentProperties()
{
    using M = TWPumpModuleObject;
    RegisterPublishedProperties<M>({
        MakeProp<M>("Symbol", [](const M& m) { return m.Symbol; }, [](M&, const std::string&) {}),
        MakeProp<M>("D_TMixed", [](const M& m) { return m.TZmiesz; }, [](M&, double) {}),
        MakeProp<M>("D_SymbolPump", [](const M& m) { return m.D_SymbolPump; }, [](M&, const std::string&) {}),
        MakeProp<M>("SymbolPump", [](const M& m) { return m.SymbolPump(); }, [](M&, const std::string&) {}),
        MakeProp<M>("G2", [](const M& m) { return m.G2; }, [](M&, double) {}),
        MakeProp<M>("dPpomp", [](const M& m) { return m.dPpomp; }, [](M&, double) {}),
        MakeProp<M>("dPr", [](const M& m) { return m.dPr; }, [](M&, double) {}),
        MakeProp<M>("Hr", [](const M& m) { return m.Hr; }, [](M&, double) {}),
        MakeProp<M>("dPCor", [](const M& m) { return m.dPCor; }, [](M&, double) {}),
        MakeProp<M>("HCor", [](const M& m) { return m.HCor; }, [](M&, double) {}),
    });
    using A = TAkcesObject;
    // D_Description and Description are both needed: the column shows the first and falls back to
    // the second while the first is empty.
    RegisterPublishedProperties<A>({
        MakeProp<A>("Symbol", [](const A& a) { return a.Symbol; }, [](A&, const std::string&) {}),
        MakeProp<A>("Size", [](const A& a) { return a.Size; }, [](A&, const std::string&) {}),
        MakeProp<A>("D_Description", [](const A& a) { return a.D_Description; }, [](A&, const std::string&) {}),
        MakeProp<A>("Description", [](const A& a) { return a.Description(); }, [](A&, const std::string&) {}),
        MakeProp<A>("CatSymbol", [](const A& a) { return a.CatSymbol; }, [](A&, const std::string&) {}),
        MakeProp<A>("Producer", [](const A& a) { return a.Producer; }, [](A&, const std::string&) {}),
    });
}

// Frees the tables at a chosen moment; otherwise they would live until the static modules are
// destroyed at program exit. The object lists are not touched, and a later call of Tables would
// build new tables.
void DoneResEquipment()
{
    DM_ResFlatStation.FreeTables();
    DM_ResLowLossHeader.FreeTables();
    DM_ResHeatBuffer.FreeTables();
    DM_ResPumpModule.FreeTables();
    DM_ResEquipment.FreeTables();
    DM_ResHotWaterTank.FreeTables();
}
