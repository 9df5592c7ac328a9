/*
 * Builds the data module behind a catalogue of floor heating constructions and runs a room
 * calculation for the one being edited. The linked item supplies the construction's own values,
 * R_CalcData holds the room's input, which is kept in the settings, and R_CalcRes holds the
 * results. Changes of fields lead through handlers to RecalcUFRadiator, which gathers the input,
 * calls RecalcUFRoom and writes the answers back. The constructor must create look-ups before the
 * fields that use them, and fields before the settings are loaded. A small second module holds two
 * shared temperatures that serve as fallbacks for the room below.
 */
#include "catalogs/DMCatUFRadiators.h"

#include <memory>
#include <string>

#include "catalog/CatExtraItems.h"
#include "datafw/CatManagerDlg.h"
#include "datafw/CustomCat.h"
#include "catalog/StartUpModule.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/CatUFRadiators.h"
#include "catalogs/DMCatBCMat.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBInteger.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "datafw/RecordField.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjCollection.h"
#include "foundation/ObjStream.h"
#include "foundation/TextToValue.h"
#include "catalogs/DMCatPipes.h"
#include "controls/EditTypes.h"
#include "platform/gui/Controls.h"
#include "platform/rtl/SysUtils.h"
#include "tables/TabRecord.h"
#include "foundation/ValueScope.h"

// Both pointers are set by the constructors and dropped by the destructors, so code that reads
// them has to allow for null.
TDM_DataCommon* DM_DataCommon = nullptr;
TDM_CatUFRadiators* DM_CatUFRadiators = nullptr;

namespace {

TStartUpModule<TDM_CatUFRadiators> StartUpCatUFRadiators;

// Runs before the module makes its fields, because those reach the item's properties by text names
// such as "Bmin".
void InitCatUFRadiatorsUnit()
{
    RegisterStreamClass<TCatUFRadiatorItem>();
    RegisterUFRadiatorProperties();
}
// Passed to Free as the closing step: the registrations above are left in place, so there is
// nothing to undo.
void NoUnitEnd() {}

// Short form for the tables below, where it marks a bound that is not given.
constexpr double E = EmptyReal;
// The settings store of the room's calculation data (the user's).
constexpr uint8_t UFCalcDataStore = 1;

// One row describes one number field. Property decides which class of field is made, and Formula
// is looked at only when Property is given. Texts that do not apply must be "" and not null, since
// UFFloatField reads their first character.
struct TUFFloatDef {
    const char* Name;
    const char* Caption;
    const char* Property;  // the item's property; "" for a field holding its own value
    const char* Formula;   // the item's formula property; "" for none
    const char* Units;
    int Fp;
    double Min;
    double Max;
    double Step;
};

// These values live in the item: PF_Bmin, for example, works on the item's Bmin, with ForBmin as
// its formula and limits of 0.05 to 0.5 m. They therefore change with the linked construction.
const TUFFloatDef kItemFloats[] = {
    {"PF_Bmin", "B!-min", "Bmin", "ForBmin", "м", 3, 0.05, 0.5, 0.01},
    {"PF_Bmax", "B!-max", "Bmax", "ForBmax", "м", 3, 0.05, 0.5, 0.01},
    {"PF_ENL", "L", "ENL", "ForENL", "м", 4, E, 1, 0},
    {"PF_ENSWL", "s!-WL", "ENSWL", "ForENSWL", "м", 4, E, 0.05, 0},
    {"PF_ENLambdaWL", "λ!-WL", "ENLambdaWL", "ForENLambdaWL", "Вт/(м·K)", 3, 1, 300, 0},
    {"PF_Bstep", "ΔB", "Bstep", "ForBstep", "м", 3, 0.005, 0.2, 0},
    {"PF_Lmax", "L!-max", "Lmax", "ForLmax", "м", 2, 10, 999, 0},
};

// Room input, with no item property behind it. The values belong to the fields of R_CalcData, so
// they stay when another construction is linked and are saved with the user's settings.
const TUFFloatDef kCalcFloats[] = {
    {"PF_Ts", "T!-s", "", "", "°C", 1, 25, 60, 0},
    {"PF_dT", "ΔT", "", "", "K", 1, 2, 20, 0},
    {"PF_TiTop", "t!-i,top", "", "", "°C", 1, -50, 50, 0},
    {"PF_Tibottom", "t!-i,bottom", "", "", "°C", 1, -65, 50, 0},
    {"PF_B", "B", "", "", "м", 3, 0.02, 1, 0},
    {"PF_Qo", "Q!-o", "", "", "Вт", 0, 4, 9000, 0},
    {"PF_F", "F", "", "", "м!+2", 2, 0.5, 100, 0},
    {"PF_L", "L", "", "", "м", 2, 1, 1000, 0},
    {"PF_Lcon", "L!-con", "", "", "м", 2, E, 100, 0},
    {"PF_Bb", "B!-b", "", "", "м", 3, 0.02, 1, 0},
    {"PF_Qob", "Q!-o,b", "", "", "Вт", 0, 4, 9000, 0},
    {"PF_Fb", "F!-b", "", "", "м!+2", 2, 0.5, 100, 0},
    {"PF_Lb", "L!-b", "", "", "м", 2, 1, 1000, 0},
};

// Output of RecalcUFRadiator. Both bounds are left empty because the numbers are calculated, not
// typed; a new row here also needs an entry in that method's results list.
const TUFFloatDef kResFloats[] = {
    {"PF_Qtop", "q!-top", "", "", "Вт/м!+2", 2, E, E, 0},
    {"PF_Qbottom", "q!-bottom", "", "", "Вт/м!+2", 2, E, E, 0},
    {"PF_Alfatop", "α!-top", "", "", "Вт/(м!+2!=·K)", 2, E, E, 0},
    {"PF_Alfabottom", "α!-bottom", "", "", "Вт/(м!+2!=·K)", 2, E, E, 0},
    {"PF_Ttop", "t!-top", "", "", "°C", 1, E, E, 0},
    {"PF_Tbottom", "t!-bottom", "", "", "°C", 1, E, E, 0},
    {"PF_Qtopb", "q!-top,b", "", "", "Вт/м!+2", 2, E, E, 0},
    {"PF_Qbottomb", "q!-bottom,b", "", "", "Вт/м!+2", 2, E, E, 0},
    {"PF_Ttopb", "t!-top,b", "", "", "°C", 1, E, E, 0},
    {"PF_Tbottomb", "t!-bottom,b", "", "", "°C", 1, E, E, 0},
    {"PF_Fc", "F!-c", "", "", "м!+2", 2, E, E, 0},
    {"PF_Lc", "L!-c", "", "", "м", 2, E, E, 0},
    {"PF_Qoc", "Q!-o,c", "", "", "Вт", 0, E, E, 0},
    {"PF_G", "G", "", "", "кг/с", 4, E, E, 0},
    {"PF_dP", "Δp", "", "", "Па", 0, E, E, 0},
};

// Makes a field from a table row. With a Property the field works on the linked object, otherwise
// it keeps a value of its own; name, caption, units and limits are then set the same way for both
// kinds.
TCustomFloatField* UFFloatField(TJwDBRecord* Record, const TUFFloatDef& D)
{
    TCustomFloatField* f = nullptr;
    if (*D.Property) {
        auto* p = new TPropertyFloatField(Record);
        p->ValueProperty = D.Property;
        // A formula only makes sense next to a property, so an empty Formula leaves the field with
        // a plain value.
        if (*D.Formula) p->SetFormulaProperty(D.Formula);
        f = p;
    } else {
        f = new TDataFloatField(Record);
    }
    SetUpFloatField(f, Record, D.Name, D.Caption, D.Units, D.Fp, D.Min, D.Max, D.Step);
    return f;
}

// The construction's fields may stay empty.
template <class F>
F* UFField(TJwDBRecord* Record, const char* Name, const char* Caption)
{
    F* f = NewRecordField<F>(Record, Name, Caption);
    f->SetRequired(false);
    return f;
}

// The Id is what the code compares, as with location 2 and calculation method 1, so renumbering a
// row changes behaviour as well as the list.
struct TLookUpRow {
    int32_t Id;
    const char* Caption;
    const char* Code;
    const char* Hint;
};

TLookUp* UFLookUp(TComponent* Owner, const char* Name, std::initializer_list<TLookUpRow> Rows)
{
    auto* l = new TLookUp(Owner);
    l->SetName(Name);
    // Add takes caption, hint, id and code, which is not the order of the row's members.
    for (const TLookUpRow& r : Rows) l->Add(r.Caption, r.Hint, r.Id, r.Code);
    return l;
}

// Translates the integer mark for "not given" into the one for real numbers. Without this step
// EmptyInt would enter the calculation as a huge temperature; an ordinary -20 simply becomes
// -20.0. A missing field also counts as not given.
double IntToTemperature(TDataIntegerField* Field)
{
    if (!Field) return EmptyReal;
    const int32_t v = Field->GetAsInteger();
    return v == EmptyInt ? EmptyReal : v;
}

}  // namespace

// --- common data

TDM_DataCommon::TDM_DataCommon(TComponent* AOwner) : TComponent(AOwner)
{
    SetName("DM_DataCommon");
    R_Data = new TJwDBRecord(this);
    R_Data->SetName("R_Data");
    PF_Te = UFField<TDataIntegerField>(R_Data, "PF_Te", "t!-e");
    PF_Tg = UFField<TDataIntegerField>(R_Data, "PF_Tg", "t!-g");
    // Both temperatures start as not given, so IntToTemperature returns EmptyReal until somebody
    // enters a value.
    PF_Te->SetAsInteger(EmptyInt);
    PF_Tg->SetAsInteger(EmptyInt);
    // The module made last becomes the shared one.
    DM_DataCommon = this;
}

TDM_DataCommon::~TDM_DataCommon()
{
    // Clears the pointer only if it still refers to this object, so that deleting an older module
    // does not take away a newer one.
    if (DM_DataCommon == this) DM_DataCommon = nullptr;
}

// --- start-up

namespace {
std::unique_ptr<TDM_DataCommon> StartUpDataCommon;
}  // namespace

// On a repeated call the new module is built, and takes over the global pointer, before the old
// one is deleted. The old destructor then finds a different address there and leaves it alone.
void CreateDataCommonModule() { StartUpDataCommon = std::make_unique<TDM_DataCommon>(nullptr); }

void FreeDataCommonModule() { StartUpDataCommon.reset(); }

void CreateUFRadiatorsDataModule()
{
    StartUpCatUFRadiators.Create(InitCatUFRadiatorsUnit, [](auto&) {});
}

void FreeUFRadiatorsDataModule() { StartUpCatUFRadiators.Free(NoUnitEnd); }

// --- module

TDM_CatUFRadiators::TDM_CatUFRadiators(TComponent* AOwner) : TDM_CustomDatCat(AOwner)
{
    // Made without the start-up too (the print server, tests): the unit's registrations repeat
    // harmlessly.
    InitCatUFRadiatorsUnit();
    SetName("DM_CatUFRadiators");
    Cat->Caption = IndCat->Caption = "Katalog konstrukcji grzejników podłogowych";
    Cat->DefaultExt = "equ";
    Cat->Filter = "Wszystkie pliki (*.*)|*.*|Konstrukcje grzejników podłogowych (*.ufr)|*.ufr";
    // Lets the general catalogue code create items of this class without knowing it.
    Cat->NewItemClass = [] { return static_cast<TCatItem*>(new TCatUFRadiatorItem); };
    CatManDlg->SetCaption("Zestaw konstrukcji grzejników podłogowych");
    IndCatManDlg->SetCaption("Zestaw konstrukcji grzejników podłogowych");
    CreateLookUps();
    CreateItemFields();
    CreateCalcFields();
    // The flag selects the list of layers: true for those above, false for those below. Both
    // tables must exist before RefreshLayerTables runs, since it uses them without a test.
    TD_MatLayersTop = CreateLayerTable("TD_MatLayersTop", true);
    TD_MatLayersBottom = CreateLayerTable("TD_MatLayersBottom", false);
    CreatePrintTable();
    DataModuleCreate();
    // Temporary catalogue handed to the search below. It has to live as long as the handler can be
    // called, which is why the destructor detaches the handler first.
    FTempCat = std::make_unique<TCat>(nullptr);
    IndCat->OnFindCatItemEx = [this](const std::string& Symbol, const std::string&, TCatItem*& Item) {
        FindOrTakeIndCatItem(Symbol, FTempCat.get(), IndCat, Item, 0);
    };
    PF_Predefinied->SetReadOnly(true);
    PF_Visible->SetVisible(false);
    // Needs the fields from CreateCalcFields as well as the name set above, because the name is
    // part of the settings key.
    R_CalcData->LoadFromRegistry(CalcDataSettingsKey(), UFCalcDataStore);
    // Set last, so that the global pointer shows a fully built module.
    DM_CatUFRadiators = this;
}

// Loading and saving share this key. It contains the component's name, here giving
// CatCalcData\DM_CatUFRadiators, so renaming the module between the two would separate it from its
// stored values.
std::string TDM_CatUFRadiators::CalcDataSettingsKey() const { return "CatCalcData\\" + GetName(); }

void TDM_CatUFRadiators::SaveSettings()
{
    TDM_CustomDatCat::SaveSettings();
    try {
        R_CalcData->SaveToRegistry(CalcDataSettingsKey(), UFCalcDataStore);
    } catch (const Exception&) {
        // Settings that cannot be written keep their old values.
    }
}

TDM_CatUFRadiators::~TDM_CatUFRadiators()
{
    // The global is replaced only when it refers to this module, and by whatever the start-up
    // object gives as the successor.
    if (DM_CatUFRadiators == this) DM_CatUFRadiators = StartUpCatUFRadiators.After(this);
    IndCat->OnFindCatItemEx = nullptr;
    // Done while this class's records and tables still exist, because the unlinking refreshes the
    // tables.
    UnlinkItemRecord();
    FTempCat.reset();
}

void TDM_CatUFRadiators::CreateLookUps()
{
    // Owned by this module, like the look-ups that follow.
    LUp_Types = UFLookUp(this, "LUp_Types", {{100, "Grzejnik podłogowy", "GP", ""}});
    // Id 2, on the ground, is the case PF_LocationChange treats apart, because there is no room
    // below.
    LUp_Location = UFLookUp(this, "LUp_Location", {{0, "Między kondygnacjami", "MK", ""},
                                                   {1, "Nad przejazdem", "NP", ""},
                                                   {2, "Na gruncie", "NG", ""}});
    // Id 1 is what PF_CalcMethodChange tests to show the EN 1264 radiator type.
    LUp_CalcMethod = UFLookUp(this, "LUp_CalcMethod",
                              {{0, "Metoda trapezów", "", ""},
                               {1, "EN 1264", "", "Metoda wg Normy Europejskiej EN 1264"}});
    LUp_ENRadiatorType = UFLookUp(this, "LUp_ENRadiatorType",
                                  {{0, "typ A", "", ""}, {1, "typ B", "", ""}, {2, "typ C", "", ""},
                                   {3, "z el. powierzchn.", "", ""}});
    LUp_ENRLambdaB = UFLookUp(this, "LUp_ENRLambdaB",
                              {{1, "Płytki ceramiczne", "0,019", ""},
                               {2, "Marmur", "0,013", ""},
                               {3, "Wykładzina dywanowa", "0,15", ""},
                               {4, "Linoleum", "0,015", ""},
                               {5, "Wykładzina PVC", "0,010", ""},
                               {6, "PVC na filcu", "0,086", ""},
                               {7, "PVC na korku", "0,071", ""},
                               {8, "Mozaika dębowa 8 mm", "0,040", ""},
                               {9, "Klepka dębowa 22 mm", "0,111", ""}});
    LUp_RoomDescription = new TLookUp(this);
    LUp_RoomDescription->SetName("LUp_RoomDescription");
    // Only captions are added, with no ids, as the field that offers them stores plain text.
    for (const char* room : {"Комната", "Гостиная", "Спальня", "Кухня", "Ванная", "Санузел", "Прихожая",
                             "Лестничная площадка", "Коридор", "Подвал", "Котельная", "Тепловой пункт",
                             "Сушильное отделение", "Магазин", "Склад", "Офис"})
        LUp_RoomDescription->Add(room);
}

void TDM_CatUFRadiators::CreateItemFields()
{
    PF_Typ->SetLookUp(LUp_Types);
    auto* catSymbol = UFField<TPropertyStringField>(R_CatItem, "PF_CatSymbol", "Номер по каталогу");
    catSymbol->ValueProperty = "CatSymbol";
    auto* pipe = UFField<TPropertyStringField>(R_CatItem, "PF_PipeSymbol", "Труба");
    pipe->ValueProperty = "PipeSymbol";
    pipe->OnChange = [this](TCustomJwField*) { PF_PipeSymbolChange(); };
    auto* location = UFField<TPropertyLookUpField>(R_CatItem, "PF_Location", "Размещение");
    location->ValueProperty = "Location";
    location->SetLookUp(LUp_Location);
    location->OnChange = [this](TCustomJwField*) { PF_LocationChange(); };
    for (const TUFFloatDef& d : kItemFloats) UFFloatField(R_CatItem, d);
    // Name and property are paired by hand because they differ in case: PF_Dnmin belongs to DnMin.
    // The caption is the name without its first three characters, so "PF_Dnmin" is shown as
    // "Dnmin".
    for (auto [name, property] : {std::pair{"PF_Dnmin", "DnMin"}, {"PF_Dnmax", "DnMax"}}) {
        auto* dn = UFField<TPropertyIntegerField>(R_CatItem, name, name + 3);
        dn->ValueProperty = property;
        dn->SetMinValue(1);
        dn->SetMaxValue(100);
        // The limits above are only a coarse range; whether the chosen pipe really comes in this
        // size is decided by the check.
        dn->OnCheckText = PipeDnCheck();
        SetPipeDnPullDown(dn);
    }
    auto* hum = UFField<TPropertyLookUpField>(R_CatItem, "PF_HumCond", "Условия влажности");
    hum->ValueProperty = "HumCond";
    // The materials module may not exist yet. RefreshLayerTables then supplies the look-up later.
    if (DM_CatBCMat) hum->SetLookUp(DM_CatBCMat->HumCond);
    hum->OnChange = [this](TCustomJwField*) { RefreshLayerTables(); };
    auto* method = UFField<TPropertyLookUpField>(R_CatItem, "PF_CalcMethod", "Метод расчета");
    method->ValueProperty = "CalcMethod";
    method->SetLookUp(LUp_CalcMethod);
    method->OnChange = [this](TCustomJwField*) { PF_CalcMethodChange(); };
    auto* enType = UFField<TPropertyLookUpField>(R_CatItem, "PF_ENRadiatorType", "EN 1264");
    enType->ValueProperty = "ENRadiatorType";
    enType->SetLookUp(LUp_ENRadiatorType);
}

void TDM_CatUFRadiators::CreateCalcFields()
{
    R_CalcData = new TJwDBRecord(this);
    R_CalcData->SetName("R_CalcData");
    R_CalcRes = new TJwDBRecord(this);
    R_CalcRes->SetName("R_CalcRes");
    UFField<TDataStringField>(R_CalcData, "PF_RoomSymbol", "Символ помещения");
    auto* room = UFField<TDataStringField>(R_CalcData, "PF_RoomDescription", "Помещение");
    // The room names are offered; any other text is taken as typed.
    room->SetLookUp(LUp_RoomDescription);
    room->SetBtnStyle(btnsArrowDown);
    UFField<TDataStringField>(R_CalcData, "PF_Remarks", "Примечания");
    for (const TUFFloatDef& d : kCalcFloats) UFFloatField(R_CalcData, d);
    auto* dn = UFField<TDataIntegerField>(R_CalcData, "PF_Dn", "DN");
    dn->SetMinValue(4);
    dn->SetMaxValue(1000);
    dn->OnCheckText = PipeDnCheck();
    SetPipeDnPullDown(dn);
    auto* border = UFField<TDataBooleanField>(R_CalcData, "PF_BorderZone", "Краевая зона");
    border->OnChange = [this](TCustomJwField*) { PF_BorderZoneChange(); };
    // These two read the item's RTop and RBottom through their properties, so RecalcUFRadiator
    // does not write them. Skipping "PF_" gives both the caption and the property name.
    for (const char* name : {"PF_RTop", "PF_RBottom"}) {
        auto* r = UFField<TPropertyFloatField>(R_CalcRes, name, name + 3);
        r->ValueProperty = name + 3;
        r->SetUnits("м!+2!=·K/Вт");
        r->SetNumFp(3);
        r->SetReadOnly(true);
    }
    // Read-only concerns the user's typing; RecalcUFRadiator still fills these fields from code.
    for (const TUFFloatDef& d : kResFloats) UFFloatField(R_CalcRes, d)->SetReadOnly(true);
    // Called by hand to match the visible fields to the initial state of the flag. It looks up
    // fields in both records, so it must come after the loops above. With no item linked, its
    // recalculation returns at once.
    PF_BorderZoneChange();
}

// Makes a table over one of the item's two layer lists. The table holds no rows itself: its
// handlers ask for the list each time they are called, so it follows the linked item without being
// rebuilt.
TDBTabData* TDM_CatUFRadiators::CreateLayerTable(const char* Name, bool Top)
{
    auto* table = new TDBTabData(this);
    table->SetName(Name);
    if (DM_CatBCMat) table->SetJwDBRecord(DM_CatBCMat->R_MatLayer);
    table->DisableInsRow = true;
    // The single place where the item and side are resolved. It yields null when no construction
    // is linked, which the handlers turn into an empty table.
    const auto layers = [this, Top]() -> TObjectCollection* {
        TCatUFRadiatorItem* item = CurrentItem();
        if (!item) return nullptr;
        return Top ? &item->TopLayers() : &item->BottomLayers();
    };
    table->OnGetCount = [layers](TObject*, int32_t& Count) {
        const TObjectCollection* list = layers();
        Count = list ? list->Count() : 0;
    };
    table->OnGetRecordLinkedObject = [layers](TObject*, int32_t Row, TObject*& Object) {
        const TObjectCollection* list = layers();
        // Valid rows run from 0 to Count - 1: with three layers, row 2 gives the last layer and
        // row 3 gives null.
        Object = list && Row >= 0 && Row < list->Count() ? list->At(Row) : nullptr;
    };
    // Refuses rows inserted through the table, in line with DisableInsRow.
    table->OnInsRow = [](TObject*, int32_t, bool& IsOk) { IsOk = false; };
    table->OnDelRow = [layers](TObject*, int32_t Row, bool& IsOk) {
        TObjectCollection* list = layers();
        IsOk = list && Row >= 0 && Row < list->Count();
        // The layer is taken out of the item's own list here, so IsOk reports a deletion that has
        // already been done.
        if (IsOk) list->AtFree(Row);
    };
    return table;
}

// Reloads both tables and connects whatever the materials module could not offer at construction.
// Called on linking, on unlinking and when the humidity condition changes.
void TDM_CatUFRadiators::RefreshLayerTables()
{
    // The materials' module may have come after this one.
    TJwDBRecord* layer = DM_CatBCMat ? DM_CatBCMat->R_MatLayer : nullptr;
    TCustomJwField* hum = ItemField("PF_HumCond");
    if (DM_CatBCMat && !hum->GetLookUp()) hum->SetLookUp(DM_CatBCMat->HumCond);
    for (TDBTabData* table : {TD_MatLayersTop, TD_MatLayersBottom}) {
        // The record is assigned only if it differs, while the data is announced as changed in any
        // case, since the rows may belong to another item.
        if (layer && table->GetJwDBRecord() != layer) table->SetJwDBRecord(layer);
        table->DataChanged();
    }
}

// Callers use the result of these three look-ups unchecked, so a name must match a field made in
// the Create methods or by the base class.
TCustomJwField* TDM_CatUFRadiators::CalcField(const char* Name) const { return R_CalcData->FieldByName(Name); }
TCustomJwField* TDM_CatUFRadiators::ResField(const char* Name) const { return R_CalcRes->FieldByName(Name); }
TCustomJwField* TDM_CatUFRadiators::ItemField(const char* Name) const { return R_CatItem->FieldByName(Name); }

TCatUFRadiatorItem* TDM_CatUFRadiators::CurrentItem() const
{
    // Gives null both when nothing is linked and when the linked object is of another class, so
    // callers have to test the result.
    return dynamic_cast<TCatUFRadiatorItem*>(R_CatItem->GetLinkedObject());
}

void TDM_CatUFRadiators::LinkObject(TObject* Object)
{
    // The base call comes first because CurrentItem reads the link of R_CatItem, which this class
    // does not set itself. The tables and the recalculation below depend on it.
    TDM_CustomDatCat::LinkObject(Object);
    R_CalcData->LinkObjectQuiet(Object);
    R_CalcRes->LinkObjectQuiet(Object);
    RefreshLayerTables();
    RecalcUFRadiator();
}

void TDM_CatUFRadiators::UnlinkItemRecord()
{
    TDM_CustomDatCat::UnlinkItemRecord();
    R_CalcData->LinkObjectQuiet(nullptr);
    R_CalcRes->LinkObjectQuiet(nullptr);
    RefreshLayerTables();
}

// Adapts the fields to what lies under the floor and works out the temperature there. On the
// ground the ceiling results are hidden; a location not given differs from 2 and so leaves them
// visible.
void TDM_CatUFRadiators::PF_LocationChange()
{
    TCatUFRadiatorItem* item = CurrentItem();
    const int32_t location = item ? item->GetLocation() : EmptyInt;
    const bool below = location != 2;
    for (const char* name : {"PF_Tbottom", "PF_Alfabottom", "PF_Tbottomb"}) ResField(name)->SetVisible(below);
    TCustomJwField* tiBottom = CalcField("PF_Tibottom");
    // The project's outside temperature and the shared ones are passed side by side, each as
    // EmptyReal if its source is absent. The field's present value goes in as the last argument,
    // and the answer replaces it.
    const double outside = ProjectOutsideTemperature ? ProjectOutsideTemperature() : EmptyReal;
    const double commonOutside = DM_DataCommon ? IntToTemperature(DM_DataCommon->PF_Te) : EmptyReal;
    const double commonGround = DM_DataCommon ? IntToTemperature(DM_DataCommon->PF_Tg) : EmptyReal;
    tiBottom->SetAsFloat(UFRoomBelowTemperature(location, CalcField("PF_TiTop")->GetAsFloat(), outside, commonOutside,
                                                commonGround, tiBottom->GetAsFloat()));
}

// Drops sizes that do not fit the new pipe. If DnMin is 16 and the pipe comes in 17 and 20, DnMin
// becomes EmptyInt; if the symbol leads to no pipe, both given sizes are emptied.
void TDM_CatUFRadiators::PF_PipeSymbolChange()
{
    TCatUFRadiatorItem* item = CurrentItem();
    if (!item) return;
    TCatPipeItem* pipe = item->PipeItem();
    // A size the new pipe lacks is emptied; one not given stays so.
    for (int32_t* dn : {&item->DnMin, &item->DnMax})
        if (*dn != EmptyInt && *dn != 0 && !(pipe && pipe->HasDn(*dn))) *dn = EmptyInt;
}

void TDM_CatUFRadiators::PF_CalcMethodChange()
{
    TCatUFRadiatorItem* item = CurrentItem();
    // With no item linked the field is hidden as well.
    ItemField("PF_ENRadiatorType")->SetVisible(item && item->CalcMethod == 1);
}

// Shows the input and results of the border zone only while the zone is switched on. The
// recalculation follows because the flag itself is part of the input.
void TDM_CatUFRadiators::PF_BorderZoneChange()
{
    const bool border = CalcField("PF_BorderZone")->GetAsBoolean();
    for (const char* name : {"PF_Bb", "PF_Qob", "PF_Fb", "PF_Lb"}) CalcField(name)->SetVisible(border);
    for (const char* name : {"PF_Qtopb", "PF_Qbottomb", "PF_Ttopb", "PF_Tbottomb"}) ResField(name)->SetVisible(border);
    RecalcUFRadiator();
}

// Returns the text check shared by the three pipe size fields. It finds the item when it runs, not
// when it is made, so it judges by the pipe chosen at that moment.
auto TDM_CatUFRadiators::PipeDnCheck()
    -> std::function<void(TCustomJwField*, bool, bool, const std::string&, uint8_t&, bool&)>
{
    return [this](TCustomJwField*, bool ShowErrMsg, bool, const std::string& Text, uint8_t& Result,
                  bool& UseDefaultProc) {
        // Switches off the field's standard check on every path, so Result alone decides: 0
        // accepts the text, 1 rejects it.
        UseDefaultProc = false;
        Result = 0;
        // An empty text reaches the check only where the field may stay empty.
        if (Trim(Text).empty()) return;
        int32_t dn = EmptyInt;
        if (!TextToIntEx(Text, ShowErrMsg, dn)) {
            Result = 1;
            return;
        }
        if (dn == EmptyInt) return;
        const TCatUFRadiatorItem* item = CurrentItem();
        // Without an item or the pipe module a size cannot be confirmed, so a given number is
        // rejected.
        if (!item || !DM_CatPipes || !DM_CatPipes->CheckPipeDn(item->GetPipeSymbol(), dn, ShowErrMsg)) Result = 1;
    };
}

void TDM_CatUFRadiators::SetPipeDnPullDown(TCustomJwField* Field)
{
    Field->SetBtnStyle(btnsArrowDown);
    Field->OnPullDown = [this](TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text, int, int, int,
                               int) {
        const TCatUFRadiatorItem* item = CurrentItem();
        // Without a pipe the pipe module says what is missing.
        if (!DM_CatPipes || !DM_CatPipes->FillDnLookUp(false, item ? item->GetPipeSymbol() : std::string())) return;
        // The list belongs to the pipe module and is shared, so it must be refilled for the
        // current pipe just before it is opened.
        DM_CatPipes->LUp_Dn()->PullDown(dynamic_cast<TWinControl*>(Sender), rsIdStr, OnSetText, Text);
    };
}

// Prepares the calculation for the linked construction and returns false if there is none or it
// cannot be calculated.
bool TDM_CatUFRadiators::PrepareRoomCalculation()
{
    TCatUFRadiatorItem* item = CurrentItem();
    if (!item || !item->IsCalculable()) return false;
    TCatPipeItem* pipe = item->PipeItem();
    TCustomJwField* dn = CalcField("PF_Dn");
    // The stored size may come from work with another pipe. If PF_Dn is 16 and the pipe's sizes
    // are 17 and 20, the first one, 17, is set. The count is tested first because an empty pipe
    // has no item 0.
    if (pipe && pipe->DnCount() > 0 && !pipe->HasDn(dn->GetAsInteger())) dn->SetAsInteger(pipe->DnItem(0)->Dnom);
    RecalcUFRadiator();
    return true;
}

// Takes the room's input from the fields, calculates, and writes back both the completed input and
// the results. Without an item or its pipe it returns early, and the fields keep the values they
// had.
void TDM_CatUFRadiators::RecalcUFRadiator()
{
    TCatUFRadiatorItem* item = CurrentItem();
    if (!item || !item->PipeItem() || FRecalculating) return;
    // Posting controls and setting fields can fire handlers such as PF_BorderZoneChange, which
    // call this method again. The flag turns such nested calls away for as long as this scope
    // lasts.
    TValueScope<bool> recalculating(FRecalculating, true);
    // Text still in the edit controls has to reach the fields, and formulas and the item's derived
    // data have to be renewed, before anything is read below. Otherwise the calculation would use
    // old values.
    R_CalcData->CheckControls(false);
    R_CalcData->PostControls();
    R_CalcData->RecalculateFormulas();
    item->RefreshDerivedData();
    const auto get = [this](const char* name) { return CalcField(name)->GetAsFloat(); };
    TUFRoomData data;
    data.Ts = get("PF_Ts");
    data.dT = get("PF_dT");
    data.TiTop = get("PF_TiTop");
    data.TiBottom = get("PF_Tibottom");
    data.Dn = CalcField("PF_Dn")->GetAsInteger();
    data.B = get("PF_B");
    data.Qo = get("PF_Qo");
    data.F = get("PF_F");
    data.L = get("PF_L");
    data.Lcon = get("PF_Lcon");
    data.BorderZone = CalcField("PF_BorderZone")->GetAsBoolean();
    data.Bb = get("PF_Bb");
    data.Qob = get("PF_Qob");
    data.Fb = get("PF_Fb");
    data.Lb = get("PF_Lb");
    // The modes are kept in the module, not in fields, one for the main area and one for the
    // border zone.
    data.Mode = EntryMode;
    data.ModeB = EntryModeB;
    TUFRoomResults res;
    RecalcUFRoom(*item, data, res);
    const auto put = [this](const char* name, double value) { CalcField(name)->SetAsFloat(value); };
    // RecalcUFRoom may change its input, so Qo, F and L and their border counterparts are copied
    // back. The other inputs are only read from their fields.
    put("PF_Qo", data.Qo);
    put("PF_F", data.F);
    put("PF_L", data.L);
    put("PF_Qob", data.Qob);
    put("PF_Fb", data.Fb);
    put("PF_Lb", data.Lb);
    // Pairs each result with its field in R_CalcRes. Border zone results are written even while
    // their fields are hidden.
    const std::pair<const char*, double> results[] = {
        {"PF_Qtop", res.qTop},       {"PF_Qbottom", res.qBottom},   {"PF_Alfatop", res.alphaTop},
        {"PF_Alfabottom", res.alphaBottom}, {"PF_Ttop", res.tFloor}, {"PF_Tbottom", res.tCeiling},
        {"PF_Qtopb", res.qTopb},     {"PF_Qbottomb", res.qBottomb}, {"PF_Ttopb", res.tFloorb},
        {"PF_Tbottomb", res.tCeilingb}, {"PF_Fc", res.Fc},        {"PF_Lc", res.Lc},
        {"PF_Qoc", res.Qoc},         {"PF_G", res.G},               {"PF_dP", res.dP}};
    for (const auto& [name, value] : results) ResField(name)->SetAsFloat(value);
}
