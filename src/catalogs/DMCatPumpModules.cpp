/*
 * Builds the catalog module for pump modules: its file settings, type look-ups, extra item fields
 * and the table of pumps belonging to the item on show. The constructor makes the look-ups, then
 * the fields that use them, then the table, and runs DataModuleCreate after these. Field callbacks
 * reach their data through the object linked to the field's record, while the table callbacks ask
 * CurrentModule, so both follow the item linked to R_CatItem. StartUpCatPumpModules manages the
 * start-up instance, and DM_CatPumpModules names the instance that FindCatPumpModule searches.
 */
#include "catalogs/DMCatPumpModules.h"

#include "datafw/CatDlg.h"
#include "datafw/CatManagerDlg.h"
#include "datafw/CustomCat.h"
#include "catalog/StartUpModule.h"
#include "catalogs/CatPumpModules.h"
#include "catalogs/FCatPumpModuleItem.h"
#include "catalog/RecordFields.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpGroup.h"
#include "foundation/EmptyValues.h"
#include "tables/TabRecord.h"

// Set as the last step of the constructor, so a half-built module is not reachable through it, and
// handed on by the destructor.
TDM_CatPumpModules* DM_CatPumpModules = nullptr;

namespace {

TStartUpModule<TDM_CatPumpModules> StartUpCatPumpModules;

// One row of the extended type list: Id is the value the type field works with, Caption the text
// shown, and Key the identifier passed to the look-up next to them.
struct TPumpModuleExtType {
    int32_t Id;
    const char* Key;
    const char* Caption;
};

// In list order; the group kinds (10000 and up) are what an item is offered.
const TPumpModuleExtType kPumpModuleExtTypes[] = {
    {7, "NOMIXPUMPS", "Нерегулируемый контур (без смесителя)"},
    {8, "NOMIXBYPASPUMPS", "Bez podmieszania z bypassem pompa na zasilaniu"},
    {0, "MIX2VALVEPUMPS", "Z dwoma zaworami pompa na zasilaniu"},
    {1, "MIX3DVALVESPUMPS", "3-ходовой клапан, насос на подаче"},
    {9, "MIXBYPAS3DVALVESPUMPS", "3-ходовой клапан, байпас и насос на подаче"},
    {11, "MIX3DVALVERPUMPS", "3-ходовой клапан на обратке, насос на подаче"},
    {6, "MIX3DVALVERPUMPR", "3-ходовой клапан на обратке, насос на обратке"},
    {2, "MIX4DVALVEPUMPS", "Zawór 4 drogowy pompa na zasilaniu"},
    {10, "MIXBYPAS4DVALVEPUMPS", "Zawór 4 drogowy i bypass pompa na zasilaniu"},
    {3, "MIX2VALVEPUMPB", "Podmieszanie pompowe dwa zawory pompa na podmieszaniu"},
    {4, "MIX3DVALVESPUMPB", "Podmieszanie pompowe Zawór 3 drogowy pompa na podmieszaniu"},
    {16, "MIX3DVALVERPUMPRTR", "3-ходовой – контроль обратной линии (3-ходовой смеситель)"},
    {10001, "MIX3DVALVESPUMPSGROUP", "Регулируемый контур (3-ходовой смеситель)"},
    {10009, "MIXBYPAS3DVALVESPUMPSGROUP", "Регулируемый контур с байпасом (3-ходовой смеситель)"},
    {10007, "NOMIXPUMPSGROUP", "Нерегулируемый контур (безсмесителя)"},
    {10008, "NOMIXBYPASPUMPSGROUP", "Нерегулируемый контур с байпасом (без смесителя)"},
    {10016, "MIX3DVALVERPUMPRTRGROUP", "Регулируемый контур – контроль обратной линии (3-ходовой смеситель)"},
};

}  // namespace

void CreatePumpModulesDataModule()
{
    // Sort mode 1 without documents, but with blocks and pictures. The call goes through the
    // override below, so the index catalog also receives its predefined kind items here.
    StartUpCatPumpModules.Create(InitCatPumpModulesUnit,
                                 [](TDM_CatPumpModules& m) { m.LoadCatalogs(1, false, true, true); });
}

void FreePumpModulesDataModule() { StartUpCatPumpModules.Free(DoneCatPumpModulesUnit); }

TDM_CatPumpModules::TDM_CatPumpModules(TComponent* AOwner) : TDM_CatDnConnDataCommon(AOwner)
{
    // A module may be constructed without going through CreatePumpModulesDataModule, so the unit
    // is started here when its version information does not exist yet. GetFileVerInfo returns that
    // same pointer.
    if (!PumpModulesFileVerInfo()) InitCatPumpModulesUnit();
    SetName("DM_CatPumpModules");
    FileName = "Moduly pompowe.mpo";
    Cat->Caption = IndCat->Caption = "Каталог насосных групп";
    Cat->DefaultExt = "mpo";
    Cat->Filter = "Wszystkie pliki (*.*)|*.*|mpo (*.mpo)|*.mpo";
    // New items must be of this class: CurrentModule, CreateItemForm and FindCatPumpModule cast to
    // it and treat another class as no module at all.
    Cat->NewItemClass = []() -> TCatItem* { return new TCatPumpModuleItem; };
    CatManDlg->SetCaption("Elementy XXX");
    CatPictures->Caption = "Katalog modułów pompowych - Obrazki";
    CatBlocks->Caption = "Katalog modułów pompowych - Bloki";
    // The order matters: CreateItemFields hands SLUp_TypesExt to the extended type field, and that
    // pointer is still null until CreateTypes has run.
    CreateTypes();
    CreateItemFields();
    CreatePumpsTable();
    DataModuleCreate();
    // As for the pumps: no item-information button and no extended windows.
    DisableExtendedDialogs();
    // The flag is added to the options already set, so whatever the dialogs were given before
    // stays in force.
    for (TCatDlg* d : {CatDlg, IndCatDlg}) d->SetOptions(d->GetOptions() | CatOption(voNoViewEx));
    for (TCatManagerDlg* d : {CatManDlg, IndCatManDlg}) d->SetOptions(d->GetOptions() | CatOption(voNoViewEx));
    // Must come after CreatePumpsTable, which creates the table object.
    TD_HvPumps->ReadOnly = true;
    // A module made later takes the pointer over from the one serving before it; the destructor
    // undoes this.
    DM_CatPumpModules = this;
}

TDM_CatPumpModules::~TDM_CatPumpModules()
{
    // The records must not outlive the items they show.
    R_HvPumps->LinkObjectQuiet(nullptr);
    // Only the published module gives up the pointer. If an older module is destroyed while a
    // newer one serves, the pointer is left alone; otherwise the start-up holder names the
    // successor.
    if (DM_CatPumpModules == this) DM_CatPumpModules = StartUpCatPumpModules.After(this);
}

TFileVerInfo* TDM_CatPumpModules::GetFileVerInfo() { return PumpModulesFileVerInfo(); }

// Fills the two base look-ups first and then makes named subsets of them. A subset stores ids and
// a pointer to its base, so the base has to exist before SetLookUp is called.
void TDM_CatPumpModules::CreateTypes()
{
    LUp_Types = new TLookUp(this);
    LUp_Types->SetName("LUp_Types");
    for (const TPumpModuleKind& kind : PumpModuleKinds()) LUp_Types->Add(kind.Caption, {}, kind.Id, {});
    LUp_TypesExt = new TLookUp(this);
    LUp_TypesExt->SetName("LUp_TypesExt");
    for (const TPumpModuleExtType& t : kPumpModuleExtTypes) LUp_TypesExt->Add(t.Caption, {}, t.Id, t.Key);

    // Makes a subset of Base with the given ids, added in the order listed. An empty list gives a
    // subset to be filled afterwards, as is done for SLUp_TypesHv.
    const auto subset = [this](const char* Name, TLookUp* Base, std::initializer_list<int32_t> Ids) {
        auto* sub = new TSubLookUp(this);
        sub->SetName(Name);
        sub->SetLookUp(Base);
        for (int32_t id : Ids) sub->AddId(id);
        return sub;
    };
    SLUp_TypesHv = subset("SLUp_TypesHv", LUp_Types, {});
    // Chosen by the Heating flag rather than by a list of ids, so a change in PumpModuleKinds
    // reaches this subset without an edit here.
    for (const TPumpModuleKind& kind : PumpModuleKinds())
        if (kind.Heating) SLUp_TypesHv->AddId(kind.Id);
    // These are the five ids of kPumpModuleExtTypes from 10000 up. A group added to that table is
    // not offered until its id is listed here as well.
    SLUp_TypesExt = subset("SLUp_TypesExt", LUp_TypesExt, {10001, 10007, 10008, 10009, 10016});
    SLUp_PumpGrops = subset("SLUp_PumpGrops", LUp_TypesExt, {10001, 10007, 10008, 10009, 10016});
    // The next three subsets split the five groups without overlap: 10001 and 10009 have a
    // three-way mixer, 10007 and 10008 have none, and 10016 controls the return line.
    // PumpModuleKindOfType leads back to the basic kind, for example 10009 - 10000 = 9.
    SLUp_PumpModuleMix3D = subset("SLUp_PumpModuleMix3D", LUp_TypesExt, {10001, 10009});
    SUp_PumpModuleNoMix = subset("SUp_PumpModuleNoMix", LUp_TypesExt, {10007, 10008});
    SLUp_PumpModuleMix3DTR = subset("SLUp_PumpModuleMix3DTR", LUp_TypesExt, {10016});
    CatLUp_PumpModuleMix3D = NewCatLookUp("CatLUp_PumpModuleMix3D", SLUp_PumpModuleMix3D);
    CatLUp_PumpModuleNoMix = NewCatLookUp("CatLUp_PumpModuleNoMix", SUp_PumpModuleNoMix);
    CatLUp_PumpModuleMix3DTR = NewCatLookUp("CatLUp_PumpModuleMix3DTR", SLUp_PumpModuleMix3DTR);
    PF_Typ->SetCaption("Typ podstawowy");
    PF_Typ->SetLookUp(LUp_Types);
    // Both catalogs get the full extended list and not the group subset, so a plain id such as 1
    // and a group id such as 10001 both have a caption.
    Cat->ItemsTypeLookUp = IndCat->ItemsTypeLookUp = LUp_TypesExt;
}

// Adds the pump module fields to the inherited item record. The value callbacks look up the linked
// item at the moment of the call: without one, a read gives the empty value of its type and a
// write is dropped.
void TDM_CatPumpModules::CreateItemFields()
{
    auto* typExt = NewRecordField<TEventLookUpField>(R_CatItem, "PF_TypExt", "Тип");
    typExt->SetLookUp(SLUp_TypesExt);
    // Reads the item's own extended type, which may be empty. The default callback below uses
    // GetTypExt instead, so the field can show a type the user has not chosen explicitly.
    typExt->OnGetValue = [](TCustomJwField* Sender, int32_t& Value) {
        auto* item = RecordLinked<TCatPumpModuleItem>(Sender);
        Value = item ? item->GetD_TypExt() : EmptyInt;
    };
    typExt->OnGetDefaultValue = [](TCustomJwField* Sender, int32_t& Value) {
        auto* item = RecordLinked<TCatPumpModuleItem>(Sender);
        Value = item ? item->GetTypExt() : EmptyInt;
    };
    typExt->OnSetValue = [](TCustomJwField* Sender, int32_t Value) {
        if (auto* item = RecordLinked<TCatPumpModuleItem>(Sender)) item->SetD_TypExt(Value);
    };
    PF_TypExt = typExt;

    // A caption for the pumps table with no value callbacks; the pumps themselves come through
    // TD_HvPumps.
    PFL_HvPumps = NewRecordField<TLabelField>(R_CatItem, "PFL_HvPumps", "Насосы");
    PFL_HvPumps->SetHint("Список насосов, устанавливаемых в группe.");

    // Describes a Kv field so that one loop can build both. Value selects the item member the
    // callbacks read and write, and Field is the address of the module's pointer that receives the
    // new field.
    struct TKvField {
        const char* Name;
        const char* Caption;
        const char* Hint;
        double TCatPumpModuleItem::*Value;
        TCustomJwField** Field;
    };
    const TKvField kvs[] = {
        {"PF_KvBoiler", "k!-v,ит!=", "Коэф.k!-v!= для расхода со стороны источника тепла, [%U].",
         &TCatPumpModuleItem::KvBoiler, &PF_KvBoiler},
        {"PF_KvInstallation", "k!-v,сис!=", "Коэф.k!-v!= для расхода со стороны системы, [%U].",
         &TCatPumpModuleItem::KvInstallation, &PF_KvInstallation},
    };
    for (const TKvField& d : kvs) {
        auto* f = NewRecordField<TEventFloatField>(R_CatItem, d.Name, d.Caption);
        f->SetHint(d.Hint);
        f->SetUnits("м!+3!=/ч");
        f->SetNumFp(3);
        // Zero lies below the minimum, so a missing value is represented by EmptyReal and not by
        // 0.
        f->SetMinValue(0.1);
        f->SetMaxValue(1000000);
        // Copied out because d refers to the local array, which is gone when this method returns,
        // while the callbacks that capture the member pointer live on with the field.
        const auto member = d.Value;
        f->OnGetValue = [member](TCustomJwField* Sender, double& Value) {
            const auto* item = RecordLinked<TCatPumpModuleItem>(Sender);
            Value = item ? item->*member : EmptyReal;
        };
        f->OnSetValue = [member](TCustomJwField* Sender, double Value) {
            if (auto* item = RecordLinked<TCatPumpModuleItem>(Sender)) item->*member = Value;
        };
        *d.Field = f;
    }

    auto* valve = NewRecordField<TEventStringField>(R_CatItem, "PF_MixingValveSymbol", "Смесительный клапан");
    valve->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
        const auto* item = RecordLinked<TCatPumpModuleItem>(Sender);
        Text = item ? item->GetMixingValveSymbol() : std::string();
        // The item's text stands as it is, even when empty; no default is to replace it.
        UseDefault = false;
    };
    valve->OnSetText = [](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
        if (auto* item = RecordLinked<TCatPumpModuleItem>(Sender)) item->SetMixingValveSymbol(Text);
        UseDefault = false;
    };
    PF_MixingValveSymbol = valve;
}

// Builds the record for one pump reference and the table that shows the current module's
// references. The table holds no rows of its own: it asks the handlers for the count and for the
// object behind a row.
void TDM_CatPumpModules::CreatePumpsTable()
{
    R_HvPumps = new TJwDBRecord(this);
    R_HvPumps->SetName("R_HvPumps");

    auto* symbol = NewRecordField<TEventStringField>(R_HvPumps, "PF_HvPumpSymbol", "Символ насоса");
    symbol->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
        auto* pump = RecordLinked<TModulePumpSymbol>(Sender);
        // Reading goes through GetDisplaySymbol but writing through SetSymbol, so do not count on
        // the text shown being exactly the text that was stored.
        Text = pump ? pump->GetDisplaySymbol() : std::string();
        UseDefault = false;
    };
    symbol->OnSetText = [](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
        if (auto* pump = RecordLinked<TModulePumpSymbol>(Sender)) pump->SetSymbol(Text);
        UseDefault = false;
    };
    PF_HvPumpSymbol = symbol;

    auto* catNo = NewRecordField<TEventStringField>(R_HvPumps, "PF_ModuleCatNo", "Каталожный номер группы");
    catNo->SetTabCaption("Nr. kat. modułu");
    catNo->SetHint("Каталожный номер нсосной группы.");
    catNo->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
        const auto* pump = RecordLinked<TModulePumpSymbol>(Sender);
        Text = pump ? pump->ModulePumpCatSymbol : std::string();
        UseDefault = false;
    };
    catNo->OnSetText = [](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
        if (auto* pump = RecordLinked<TModulePumpSymbol>(Sender)) pump->ModulePumpCatSymbol = Text;
        UseDefault = false;
    };
    PF_ModuleCatNo = catNo;

    TD_HvPumps = new TDBTabData(this);
    TD_HvPumps->SetName("TD_HvPumps");
    TD_HvPumps->SetJwDBRecord(R_HvPumps);
    // The same record serves as table record and row record, so the two fields above supply the
    // columns and also work on the row's linked pump.
    TD_HvPumps->SetJwDBRowRecord(R_HvPumps);
    TD_HvPumps->OnGetCount = [this](TObject* Sender, int32_t& Count) { TD_HvPumpsGetCount(Sender, Count); };
    TD_HvPumps->OnGetRecordLinkedObject = [this](TObject* Sender, int32_t Row, TObject*& Object) {
        TD_HvPumpsGetRecordLinkedObject(Sender, Row, Object);
    };
    TD_HvPumps->OnInsRow = [this](TObject* Sender, int32_t Row, bool& IsOk) { TD_HvPumpsInsRow(Sender, Row, IsOk); };
    TD_HvPumps->OnDelRow = [this](TObject* Sender, int32_t Row, bool& IsOk) { TD_HvPumpsDelRow(Sender, Row, IsOk); };
}

void TDM_CatPumpModules::LoadCatalogs(uint8_t SortMode, bool WithDocuments, bool WithBlocks, bool WithPictures)
{
    TDM_CatDnConnDataCommon::LoadCatalogs(SortMode, WithDocuments, WithBlocks, WithPictures);
    // Has to follow the base loading, because the items already present decide which kinds still
    // need a predefined one. This method completes the index catalog, and LoadFullCatalog
    // completes Cat.
    AddPumpModuleKindItems(*IndCat);
}

void TDM_CatPumpModules::LoadFullCatalog(uint8_t SortMode, bool WithDocuments, bool WithBlocks, bool WithPictures)
{
    TDM_CatDnConnDataCommon::LoadFullCatalog(SortMode, WithDocuments, WithBlocks, WithPictures);
    AddPumpModuleKindItems(*Cat);
}

void TDM_CatPumpModules::UpdateControls()
{
    TDM_CatDnConnDataCommon::UpdateControls();
    TD_HvPumps->DataChanged();
}

TCatPumpModuleItem* TDM_CatPumpModules::CurrentModule() const
{
    // The cast gives null both when nothing is linked and when the linked object is of another
    // class; the table handlers then report no rows and refuse changes.
    return dynamic_cast<TCatPumpModuleItem*>(R_CatItem->GetLinkedObject());
}

void TDM_CatPumpModules::TD_HvPumpsGetCount(TObject*, int32_t& Count)
{
    const TCatPumpModuleItem* item = CurrentModule();
    Count = item ? item->GetPumpCount() : 0;
}

void TDM_CatPumpModules::TD_HvPumpsGetRecordLinkedObject(TObject*, int32_t Row, TObject*& Object)
{
    const TCatPumpModuleItem* item = CurrentModule();
    Object = item ? item->GetPump(Row) : nullptr;
}

void TDM_CatPumpModules::TD_HvPumpsInsRow(TObject*, int32_t Row, bool& IsOk)
{
    TCatPumpModuleItem* item = CurrentModule();
    IsOk = item != nullptr;
    if (IsOk) item->InsertPump(Row);
}

void TDM_CatPumpModules::TD_HvPumpsDelRow(TObject*, int32_t Row, bool& IsOk)
{
    TCatPumpModuleItem* item = CurrentModule();
    // The row must resolve to a pump before it is deleted, so a row without one is refused and
    // DeletePump is not reached.
    IsOk = item && item->GetPump(Row);
    if (IsOk) item->DeletePump(Row);
}

TCustomCatItemForm0* TDM_CatPumpModules::CreateItemForm(TCatItem* Item, TComponent* Owner, TCustomCatItemForm0*,
                                                        TCatDisplayMode)
{
    // An item of another class gets no form. The old form and the display mode are ignored, so a
    // fresh form is made on each call for a pump module.
    return dynamic_cast<TCatPumpModuleItem*>(Item) ? new TF_CatPumpModuleItem(Owner, this) : nullptr;
}

void TDM_CatPumpModules::CheckItemData(TCatItem* Item) { CheckCatItemFields(*this, Item, 221); }

TCatPumpModuleItem* FindCatPumpModule(const std::string& Symbol)
{
    TCatItem* item = nullptr;
    // The null test comes first so that the search is not called without a module. The result is
    // null for a missing module, an unknown symbol, or an item of another class.
    if (!DM_CatPumpModules || !DM_CatPumpModules->FindCatItem(Symbol, item)) return nullptr;
    return dynamic_cast<TCatPumpModuleItem*>(item);
}
