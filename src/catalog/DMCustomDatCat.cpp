#include "catalog/DMCustomDatCat.h"

#include <algorithm>

#include "datafw/DMSystem.h"
#include "datafw/CatCollection.h"
#include "datafw/CatDlg.h"
#include "catalog/CatExtraItems.h"
#include "catalog/CatItemForm.h"
#include "datafw/CatItems.h"
#include "datafw/CatLookUp.h"
#include "datafw/CatManagerDlg.h"
#include "catalog/DMCatProducers.h"
#include "catalog/ItemChecks.h"
#include "catalog16/DaneKat.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUpGroup.h"
#include "foundation/ObjStream.h"
#include "foundation/ScopeExit.h"
#include "foundation/Settings.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/rtl/Files.h"
#include "tables/TabRecord.h"

namespace {

constexpr int DatCatHelpContext = 64002;
constexpr int32_t DatCatSymbolLength = 512;
constexpr uint32_t DatCatKeptFlag = 2048;
constexpr uint8_t DatCatSettingsStore = 1;

enum class TDatCatFieldKind { String, LookUp, Boolean };

struct TDatCatFieldDef {
    const char* Name;
    TDatCatFieldKind Kind;
    const char* Caption;
    const char* Value;
    const char* Default;
    const char* Hint;
    int MaxLength;  // 0: the field's own
    bool NotRequired;  // else the field's default
    bool UpperCase;
};

const char* const DatCatSymbolHint =
    "В этом поле следует указать !LTerm_CatSymbol¤symbol katalogowy!l элемента каталога. Каждый элемент каталога "
    "должен иметь уникальный символ.";
const char* const DatCatDescriptionHint =
    "Поле редактирования, содержащее краткое описание элемента каталога. Поле может остаться незаполненным.";

const TDatCatFieldDef DatCatItemFields[] = {
    {"PF_Symbol", TDatCatFieldKind::String, "Символ", "D_DisplaySymbol", "DisplaySymbol", DatCatSymbolHint, 512, false,
     true},
    {"PF_Description", TDatCatFieldKind::String, "Описание", "D_Description", "Description", DatCatDescriptionHint, 0,
     true, false},
    {"PF_AddDescription", TDatCatFieldKind::String, "Дополнительное описание", "D_AddDescription", "AddDescription",
     "В это поле следует ввести дополнительное описание элемента.", 0, true, false},
    {"PF_Producer", TDatCatFieldKind::String, "Производитель", "Producer", "",
     "Поле редактирования, предназначенное для символа производителя элемента каталога. Поле может остаться "
     "незаполненным.",
     20, true, true},
    {"PF_Typ", TDatCatFieldKind::LookUp, "Тип", "Typ", "", "Информация о типе элемента каталога.", 0, true, false},
    {"PF_NeedOrder", TDatCatFieldKind::Boolean, "На заказ", "NeedOrder", "", "Элемент доступен по специальному заказу.",
     0, false, false},
    {"PF_Removed", TDatCatFieldKind::Boolean, "Изъят из производства", "Removed", "", "Элемент изъят из производства.",
     0, false, false},
    {"PF_Visible", TDatCatFieldKind::Boolean, "Видимый ", "Visible", "", "Элемент видимый для проектировщика.", 0, false,
     false},
    {"PF_Predefinied", TDatCatFieldKind::Boolean, "Заранее определенный", "Predefinied", "",
     "Заранее определенный элемент. У проектировщика нет возможности изменить его параметры .", 0, false, false},
    {"PF_Recommended", TDatCatFieldKind::Boolean, "Рекомендуемый", "Recommended", "", "Рекомендуемый элемент.", 0, false,
     false},
    {"PF_IsDefault", TDatCatFieldKind::Boolean, "По умолчанию", "IsDefault", "", "Элемент по умолчанию.", 0, false,
     false},
    {"PF_NotUpdated", TDatCatFieldKind::Boolean, "не обновляемый", "NotUpdated", "", "", 0, false, false},
};

// Table and tree widths of the item's columns, in characters.
struct TDatCatWidths {
    const char* Name;
    int Table;
    int Tree;
};
const TDatCatWidths DatCatItemWidths[] = {
    {"PF_Symbol", 10, 20},  {"PF_Description", 40, 40}, {"PF_AddDescription", 55, 55}, {"PF_Producer", 20, 20},
    {"PF_Typ", 2, 2},       {"PF_NeedOrder", 1, 1},     {"PF_Removed", 1, 1},           {"PF_Visible", 3, 3},
    {"PF_Predefinied", 3, 3}, {"PF_NotUpdated", 4, 4},
};

template <class F>
F* DatCatMakeField(TJwDBRecord* Record, const TDatCatFieldDef& D)
{
    auto* f = new F(Record);
    f->SetName(D.Name);
    f->SetCaption(D.Caption);
    f->SetRecord(Record);
    f->ValueProperty = D.Value;
    if constexpr (requires { f->DefaultValueProperty; }) f->DefaultValueProperty = D.Default;
    if (*D.Hint) f->SetHint(D.Hint);
    if (D.NotRequired) f->SetRequired(false);
    return f;
}

TCustomJwField* DatCatField(TJwDBRecord* Record, const TDatCatFieldDef& D)
{
    switch (D.Kind) {
    case TDatCatFieldKind::LookUp:
        return DatCatMakeField<TPropertyLookUpField>(Record, D);
    case TDatCatFieldKind::Boolean:
        return DatCatMakeField<TPropertyBooleanField>(Record, D);
    case TDatCatFieldKind::String:
        break;
    }
    auto* f = DatCatMakeField<TPropertyStringField>(Record, D);
    if (D.MaxLength) f->SetMaxLength(D.MaxLength);
    if (D.UpperCase) f->SetCharCase(ecUpperCase);
    return f;
}

int32_t DatCatSelChangeCount = 0;

constexpr TCatDisplayOptions DatCatDlgOptions = CatOption(voInfoItemBtn) | CatOption(voInfoProdBtn) |
                                                CatOption(voSelProd) | CatOption(voSeltyp) | CatOption(voProd);

}  // namespace

TCatManagerDlg* DatCatNewManagerDlg(TComponent* Owner, const char* Name)
{
    auto* d = new TCatManagerDlg(Owner);
    d->SetName(Name);
    d->DesCaption = "Выбранные элементы";
    d->SourCaption = "Доступные элементы";
    d->SetOptions(DatCatDlgOptions);
    d->SelNoLimit = 48;
    d->StoreSize = true;
    return d;
}

void ShowNotUpdatedState(TCustomJwDBRecord& Record, bool NotUpdated, const std::string& Prefix)
{
    TCustomJwField* field = Record.FieldByName(Prefix + "NotUpdated");
    field->SetVisible(NotUpdated);
    field->SetBackGroundColor(NotUpdated ? clRed : clBtnFace);
    Record.FieldByName(Prefix + "Producer")->SetBackGroundColor(NotUpdated ? clRed : clWindow);
}

TSubLookUp* NewCatSearchFields(TComponent* Owner, std::initializer_list<int32_t> Ids)
{
    auto* fields = new TSubLookUp(Owner);
    fields->SetName("SLUp_CatSearchFields");
    if (DM_System) fields->SetLookUp(DM_System->LUp_CatSearchFields.get());
    for (const int32_t id : Ids) fields->AddId(id);
    return fields;
}

TCatDlg* DatCatNewDlg(TComponent* Owner, const char* Name)
{
    auto* d = new TCatDlg(Owner);
    d->SetName(Name);
    d->SetOptions(DatCatDlgOptions);
    d->StoreSize = true;
    return d;
}

void RaiseCatSelChangeCount() { ++DatCatSelChangeCount; }
void LowerCatSelChangeCount() { DatCatSelChangeCount = std::max(0, DatCatSelChangeCount - 1); }
int32_t CatSelChangeCount() { return DatCatSelChangeCount; }

void TDM_CustomDatCat0::BeginUpdate(bool LockRecords)
{
    ++FUpdateCount;
    if (LockRecords) LockRecordsUpdate();
}

void TDM_CustomDatCat0::EndUpdate(bool LockRecords)
{
    --FUpdateCount;
    if (LockRecords) UnlockRecordsUpdate();
}

TDM_CustomDatCat::TDM_CustomDatCat(TComponent* AOwner)
    : TDM_CustomDatCat0(AOwner), DataFolder(CatalogDataFolder()), SharedDataFolder(SharedCatalogDataFolder())
{
    CatManDlg = DatCatNewManagerDlg(this, "CatManDlg");
    IndCatManDlg = DatCatNewManagerDlg(this, "IndCatManDlg");
    CatDlg = DatCatNewDlg(this, "CatDlg");
    IndCatDlg = DatCatNewDlg(this, "IndCatDlg");
    IndCat = new TIndCat(this);
    IndCat->SetName("IndCat");
    IndCat->SetCatManagerDlg(IndCatManDlg);
    IndCat->SetSelectCatDlg(IndCatDlg);
    IndCat->SetViewCatDlg(IndCatDlg);
    Cat = new TCat(this);
    Cat->SetName("Cat");
    Cat->Caption = "Каталог";
    Cat->SetCatManagerDlg(CatManDlg);
    Cat->SetEditCatDlg(CatDlg);
    Cat->SetSelectCatDlg(CatDlg);
    Cat->SetViewCatDlg(CatDlg);
    Cat->IndCat = IndCat;
    Cat->AllowDuplicates = false;
    Cat->AllowEmptySymbols = true;
    Cat->DefaultExt = "xxx";
    Cat->Filter = "Все файлы (*.*)|*.*|xxx (*.xxx)|*.xxx";
    Cat->FilterIndex = 2;
    Cat->ExportSQLTables = true;
    Cat->OpenTitle = "Открыть";
    Cat->StoreTitle = "Сохранить";
    Cat->OnGetDataFromControls = [this](TObject* Sender, TCatItem* Item, bool ShowErrMsg, TValidateMode Mode,
                                        bool& Modified, bool& Result) {
        CatGetDataFromControls(Sender, Item, ShowErrMsg, Mode, Modified, Result);
    };
    Cat->OnGetNewItem = [this](TObject* Sender, TCatItem*& Item) { CatGetNewItem(Sender, Item); };
    // Every insertion is allowed, and the catalog loads and stores its files itself.
    UsePlainItemHandling(*Cat);
    Cat->OnTabEdit = [](TComponent*) {};
    for (TCustomCat* c : {static_cast<TCustomCat*>(Cat), static_cast<TCustomCat*>(IndCat)}) {
        c->HelpContext = DatCatHelpContext;
        c->FormatEnabled = c->SortEnabled = true;
        c->ImageIndex = 3;
        c->TabImageIndex = 4;
        c->OnGetFormEx = [this](TComponent* Sender, TCatDisplayMode Mode, TCatItem* Item, TCustomCatItemForm0*& Form) {
            CatGetFormEx(Sender, Mode, Item, Form);
        };
        c->OnItemSelChange = [this](TObject* Sender, TCatItem* Item, bool Take) { CatItemSelChange(Sender, Item, Take); };
    }
    IndCat->OnFindCatItemEx = [this](const std::string& Symbol, const std::string&, TCatItem*& Item) {
        FindFullCatItem(Symbol, Item);
    };

    R_CatItem = new TJwDBRecord(this);
    R_CatItem->SetName("R_CatItem");
    for (const TDatCatFieldDef& d : DatCatItemFields) DatCatField(R_CatItem, d);
    for (const TDatCatWidths& w : DatCatItemWidths) {
        TCustomJwField* f = R_CatItem->FieldByName(w.Name);
        f->SetTabDisplayLength(w.Table);
        f->SetTreeDisplayLength(w.Tree);
    }
    PF_Symbol = R_CatItem->FieldByName("PF_Symbol");
    PF_Description = R_CatItem->FieldByName("PF_Description");
    PF_Producer = R_CatItem->FieldByName("PF_Producer");
    PF_Visible = R_CatItem->FieldByName("PF_Visible");
    PF_Predefinied = R_CatItem->FieldByName("PF_Predefinied");
    PF_NotUpdated = R_CatItem->FieldByName("PF_NotUpdated");
    PF_AddDescription = R_CatItem->FieldByName("PF_AddDescription");
    PF_Typ = R_CatItem->FieldByName("PF_Typ");
    PF_AddDescription->SetBackGroundColor(15400938);
    for (TCustomJwField* f : {PF_AddDescription, PF_Producer, PF_Typ}) f->SetBtnStyle(btnsArrowDown);
    for (TCustomJwField* f : {PF_Producer, PF_Typ}) f->SetDisplayStyle(dsCaptionGlyph);
    for (TCustomJwField* f : {PF_Visible, PF_Predefinied, PF_NotUpdated}) f->SetDisplayStyle(dsGlyph);
    // A symbol that is wrong or taken stays in its control until mended.
    PF_Symbol->DontExitControlIfWrongData = true;
    PF_NotUpdated->SetTabCaption("Вид");
    static_cast<TCustomBooleanField*>(PF_NotUpdated)->SetDisplayValues("Tak");
    PF_NotUpdated->SetReadOnly(true);
    if (DM_CatProducers) PF_Producer->SetCat(DM_CatProducers->IndCat);
    PF_Symbol->OnChange = [this](TCustomJwField*) { CheckCurrentItem(); };
    PF_Symbol->OnCheckText = [this](TCustomJwField* Sender, bool ShowErrMsg, bool Strict, const std::string& Text,
                                    uint8_t& Result, bool& UseDefaultProc) {
        PF_SymbolCheckText(Sender, ShowErrMsg, Strict, Text, Result, UseDefaultProc);
    };
    for (TCustomJwField* f : {PF_Description, PF_Producer, R_CatItem->FieldByName("PF_Typ")})
        f->OnChange = [this](TCustomJwField*) { OnChangeCheckCurrentItem(); };

    R_CatTreeList = new TJwDBRecord(this);
    R_CatTreeList->SetName("R_CatTreeList");
    const TDatCatFieldDef columns[] = {
        {"PFC_Symbol", TDatCatFieldKind::String, "Символ", "D_DisplaySymbol", "DisplaySymbol", DatCatSymbolHint, 512,
         false, true},
        {"PFC_Description", TDatCatFieldKind::String, "Описание", "D_Description", "Description",
         DatCatDescriptionHint, 512, true, false},
    };
    for (const TDatCatFieldDef& d : columns) DatCatField(R_CatTreeList, d);
    PFC_Symbol = R_CatTreeList->FieldByName("PFC_Symbol");

    R_CalcParams = new TJwDBRecord(this);
    R_CalcParams->SetName("R_CalcParams");
    LUpG_AllSelections = new TLookUpGroup(this);
    LUpG_AllSelections->SetName("LUpG_AllSelections");
    auto* pullDown = new TCatLookUp(this);
    pullDown->SetName("LUp_SelectPullDown");
    pullDown->SetCat(IndCat);
    LUpG_AllSelections->AddLookUp(pullDown);
    SLUp_Temp = new TSubLookUp(this);
    SLUp_Temp->SetName("SLUp_Temp");
    Glyphs = new TImageList(this, 16, 16);
    Glyphs->SetName("Glyphs");
    Glyphs->BkColor = clFuchsia;

    TD_CatItems = new TDBTabData(this);
    TD_CatItems->SetName("TD_CatItems");
    TD_CatItems->SetJwDBRecord(R_CatItem);
    TD_CatItems->SetJwDBRowRecord(R_CatItem);
    TD_CatItems->SetRowMask(268435455);
    TD_CatItems->SetColMask(INT64_MAX);
    TD_CatItems->SetFirstLineOnly(false);
    TD_CatItems->SetShowUnits(false);
    TD_CatItems->SetCompareKey(0);
    TD_CatItems->OnGetCount = [this](TObject* Sender, int32_t& Count) { TD_CatItemsGetCount(Sender, Count); };
    TD_CatItems->OnGetRecordLinkedObject = [this](TObject* Sender, int32_t Row, TObject*& Object) {
        TD_CatItemsGetRecordLinkedObject(Sender, Row, Object);
    };
    TD_CatItems->OnDelRow = [this](TObject* Sender, int32_t Row, bool& IsOk) { TD_CatItemsDelRow(Sender, Row, IsOk); };
    TD_CatItems->OnInsRow = [this](TObject* Sender, int32_t Row, bool& IsOk) { TD_CatItemsInsRow(Sender, Row, IsOk); };
}

TDM_CustomDatCat::~TDM_CustomDatCat()
{
    // The record must not outlive the items it shows.
    R_CatItem->LinkObjectQuiet(nullptr);
    R_CatTreeList->LinkObjectQuiet(nullptr);
}

void TDM_CustomDatCat::DataModuleCreate()
{
    PF_Predefinied->SetReadOnly(true);
    PF_Visible->SetVisible(false);
    Cat->OnGetFileVerInfo = IndCat->OnGetFileVerInfo = [this] { return GetFileVerInfo(); };
    Cat->RegisterClipboardFormat(GetClipboardFormatCode(), Cat->Caption, {});
    Cat->MaxSymbolLength = DatCatSymbolLength;
    const std::string section = "Cat\\" + GetName();
    const std::string indSection = "IndCat\\" + GetName();
    const std::string folder = UserCatalogDataFolder();
    Cat->SelectEx = SettingsReadBool(section, "SelectEx", DatCatSettingsStore, true);
    Cat->ViewEx = SettingsReadBool(section, "ViewEx", DatCatSettingsStore, true);
    CatInitialDir = SettingsReadString(section, "InitialDir", DatCatSettingsStore, folder);
    IndCat->SelectEx = SettingsReadBool(indSection, "SelectEx", DatCatSettingsStore, true);
    IndCat->ViewEx = SettingsReadBool(indSection, "ViewEx", DatCatSettingsStore, true);
    IndCatInitialDir = SettingsReadString(indSection, "InitialDir", DatCatSettingsStore, folder);
    R_CatTreeList->Caption = Cat->Caption;
    PF_NotUpdated->SetHint(TDM_CatProducers::GetNotUpdatedNotice());
}

void TDM_CustomDatCat::SaveSettings()
{
    const std::string section = "Cat\\" + GetName();
    const std::string indSection = "IndCat\\" + GetName();
    try {
        SettingsWriteBool(Cat->GetSelectEx(), section, "SelectEx", DatCatSettingsStore);
        SettingsWriteBool(Cat->GetViewEx(), section, "ViewEx", DatCatSettingsStore);
        SettingsWriteString(CatInitialDir, section, "InitialDir", DatCatSettingsStore);
        SettingsWriteBool(IndCat->GetSelectEx(), indSection, "SelectEx", DatCatSettingsStore);
        SettingsWriteBool(IndCat->GetViewEx(), indSection, "ViewEx", DatCatSettingsStore);
        SettingsWriteString(IndCatInitialDir, indSection, "InitialDir", DatCatSettingsStore);
    } catch (const Exception&) {
        // Settings that cannot be written keep their old values.
    }
}

void TDM_CustomDatCat::LoadFromStream(TObjectStream& S)
{
    S.ReadInteger();
    UnlinkItemRecord();
    R_CalcParams->LoadValues(S, false, true, true);
    LoadSelections(S);
}

void TDM_CustomDatCat::StoreToStream(TObjectStream& S)
{
    S.WriteInteger(0);
    R_CalcParams->PostControls();
    R_CalcParams->StoreValues(S);
    StoreSelections(S);
}

void TDM_CustomDatCat::LoadSelections(TObjectStream& S) { LUpG_AllSelections->LoadSelections(S); }
void TDM_CustomDatCat::StoreSelections(TObjectStream& S) { LUpG_AllSelections->StoreSelections(S); }

void TDM_CustomDatCat::ReleaseItems(bool RefreshLookUps)
{
    UnlinkItemRecord();
    R_CatTreeList->LinkObjectQuiet(nullptr);
    Cat->FreeItems();
    if (RefreshLookUps) LUpG_AllSelections->RefreshLookUps();
}

void TDM_CustomDatCat::ReleaseItemUsers()
{
    UnlinkItemRecord();
    R_CatTreeList->LinkObjectQuiet(nullptr);
    Cat->ReleaseAllItemUsers();
}

void TDM_CustomDatCat::CloseCatalogs()
{
    UnlinkItemRecord();
    R_CatTreeList->LinkObjectQuiet(nullptr);
    Cat->Close(true);
}

void TDM_CustomDatCat::StripItemFlags()
{
    for (int32_t i = 0; i < Cat->GetCount(); ++i) {
        TCatItem* item = Cat->GetItem(i);
        item->SetFlags(item->GetFlags() & DatCatKeptFlag);
    }
}

void TDM_CustomDatCat::LoadCatalogs(uint8_t SortMode, bool, bool, bool)
{
    Cat->Close(false);
    Cat->SetSortMode(SortMode);
    ReadCatalogFile(*IndCat, DataFolder, FileName, true, [&](const std::string& file, bool show) {
        IndCat->LoadFromFile(file, GetFileVerInfo(), SortMode, show);
    });
    AttachItems(false);
}

void TDM_CustomDatCat::LoadFullCatalog(uint8_t SortMode, bool, bool, bool)
{
    IndCat->Close(false);
    if (!Cat->NeedsLoading()) return;
    ReadCatalogFile(*Cat, DataFolder, FileName, true, [&](const std::string& file, bool show) {
        Cat->LoadFromFile(file, GetFileVerInfo(), SortMode, show);
    });
    AttachItems(true);
}

void TDM_CustomDatCat::SaveCatalog(uint8_t)
{
    if (Cat->NeedsLoading()) return;
    // Back to the file it was read from: a user's own catalog is not shadowed by the saved one.
    Cat->SaveToFile(CatalogFileIn(DataFolder, FileName), GetFileVerInfo());
}

void TDM_CustomDatCat::AttachItems(bool Full)
{
    if (Full)
        Cat->AttachItems();
    else
        IndCat->AttachItems();
}

void TDM_CustomDatCat::SaveUserItems()
{
    TCat temp(nullptr);
    try {
        for (int32_t i = 0; i < Cat->GetCount(); ++i) {
            TCatItem* item = Cat->GetItem(i);
            if (!item->GetPredefinied()) temp.AddItem(item, false);
        }
        ForceDirectories(SharedDataFolder);
        temp.SaveToFile(IncludeTrailingPathDelimiter(SharedDataFolder) + FileName, GetFileVerInfo());
    } catch (const Exception&) {
        // The user's copy is a convenience; the catalog itself is untouched.
    }
    // The items belong to Cat: the temporary catalog lets go of them unfreed.
    temp.DetachAll();
}

TCatLookUp* TDM_CustomDatCat::NewCatLookUp(const std::string& Name, TSubLookUp* Types)
{
    auto* lookUp = new TCatLookUp(this);
    lookUp->SetName(Name);
    lookUp->SetCat(IndCat);
    lookUp->SetSubLookUp(Types);
    LUpG_AllSelections->AddLookUp(lookUp);
    return lookUp;
}

void TDM_CustomDatCat::DisableExtendedDialogs()
{
    for (TCatDlg* d : {CatDlg, IndCatDlg}) d->SetOptions(d->GetOptions() & ~CatOption(voInfoItemBtn));
    for (TCatManagerDlg* d : {CatManDlg, IndCatManDlg}) d->SetOptions(d->GetOptions() & ~CatOption(voInfoItemBtn));
    Cat->SelectEx = Cat->ViewEx = false;
    IndCat->SelectEx = IndCat->ViewEx = false;
}

TCatItem* TDM_CustomDatCat::GetCurrentCatItem() const
{
    TObject* linked = R_CatItem->GetLinkedObject();
    if (!linked) return nullptr;
    auto* item = dynamic_cast<TCatItem*>(linked);
    if (!item) throw Exception("The item record shows no catalog item.");
    return item;
}

bool TDM_CustomDatCat::IsEditing() const
{
    auto* item = dynamic_cast<TCatItem*>(R_CatItem->GetLinkedObject());
    const TCustomCat* cat = item ? item->GetCat() : Cat;
    return cat && cat->IsEditing();
}

bool TDM_CustomDatCat::FindCatItem(const std::string& Symbol, TCatItem*& Item)
{
    Item = Cat->FindBySymbol(Symbol, true);
    return Item != nullptr;
}

bool TDM_CustomDatCat::FindFullCatItem(const std::string& Symbol, TCatItem*& Item)
{
    Item = Cat->FindItem(Symbol, true);
    return Item != nullptr;
}

void TDM_CustomDatCat::EditItemBySymbol(const std::string& Symbol, std::string& Result)
{
    if (Cat->NeedsLoading()) LoadFullCatalog(0, false, true, true);
    Cat->EditItem(Symbol, nullptr, Result);
}

bool TDM_CustomDatCat::CheckControls() { return R_CatItem->CheckControls(false); }
void TDM_CustomDatCat::PushLinkedObject() { R_CatItem->PushLinkedObject(); }
void TDM_CustomDatCat::PopLinkedObject() { R_CatItem->PopLinkedObject(); }
void TDM_CustomDatCat::UnlinkItemRecord() { R_CatItem->LinkObjectQuiet(nullptr); }
void TDM_CustomDatCat::LinkObject(TObject* Object) { R_CatItem->LinkObjectQuiet(Object); }

void TDM_CustomDatCat::DoChangeAll(TObject*)
{
    for (int i = 0; i < R_CatItem->GetFieldCount(); ++i) R_CatItem->GetField(i)->Change();
}

void TDM_CustomDatCat::CheckCurrentItem()
{
    if (!R_CatItem->GetLinkedObject() || IsUpdating() || CatSelChangeCount() > 0 || !IsEditing()) return;
    RunItemCheck(false);
}

bool TDM_CustomDatCat::CheckItemBeforeStore(TCatItem* Item)
{
    if (!Item || Item->GetPredefinied()) return true;
    ItemChecks().CheckItem(Item, true, [&] { CheckItemData(Item); });
    ItemChecks().RefreshErrorLevel();
    return ItemChecks().ErrorCount() == 0;
}

void TDM_CustomDatCat::CheckCurrentItemCalc()
{
    if (R_CatItem->GetLinkedObject()) RunItemCheck(true);
}

void TDM_CustomDatCat::RunItemCheck(bool Calc)
{
    TCatItem* item = GetCurrentCatItem();
    PushLinkedObject();
    BeginUpdate(true);
    const auto finish = [this] {
        PopLinkedObject();
        EndUpdate(true);
        ItemChecks().RefreshErrorLevel();
    };
    try {
        if (!Calc) CheckControls();
        // The data check starts a fresh list; the calculation check adds to it.
        ItemChecks().CheckItem(item, !Calc, [&] {
            if (Calc)
                CheckItemCalc(item);
            else
                CheckItemData(item);
        });
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TDM_CustomDatCat::OnChangeCheckCurrentItem()
{
    CheckCurrentItem();
    PF_Description->UpdateControls(true, false, true);
}

void TDM_CustomDatCat::CalcCurrentItem()
{
    if (!R_CatItem->GetLinkedObject() || IsUpdating()) return;
    CheckCurrentItem();
    BeginUpdate(true);
    const auto finish = [this] {
        EndUpdate(true);
        ItemChecks().RefreshErrorLevel();
        UpdateControls();
    };
    try {
        GetCurrentCatItem()->Recalc();
        CheckCurrentItemCalc();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TDM_CustomDatCat::CalcCurrentItemSafe()
{
    if (!R_CatItem->GetLinkedObject()) return;
    const uint8_t saved = TableRefreshMode;
    TableRefreshMode = 1;
    const TScopeExit finally([&] { TableRefreshMode = saved; });
    CalcCurrentItem();
}

void TDM_CustomDatCat::UpdateControls()
{
    R_CatItem->UpdateControls(-1, true);
    auto* item = dynamic_cast<TCatItem*>(R_CatItem->GetLinkedObject());
    const bool notUpdated = item && item->GetNotUpdated();
    PF_NotUpdated->SetBackGroundColor(notUpdated ? clRed : clBtnFace);
    PF_Producer->SetBackGroundColor(notUpdated ? clRed : clWindow);
    PF_NotUpdated->SetVisible(notUpdated);
}

TCustomCatItemForm0* TDM_CustomDatCat::CreateItemForm(TCatItem*, TComponent*, TCustomCatItemForm0*, TCatDisplayMode)
{
    return nullptr;
}

void TDM_CustomDatCat::CatGetFormEx(TComponent* Sender, TCatDisplayMode DisplayMode, TCatItem* CatItem,
                                    TCustomCatItemForm0*& Form)
{
    const TCustomCat* owner = CatItem && CatItem->GetCat() ? CatItem->GetCat() : Cat;
    const bool editing = owner->IsEditing();
    static_cast<TPropertyStringField*>(PF_Symbol)->ValueProperty = editing ? "D_DisplaySymbol" : "DisplaySymbol";
    static_cast<TPropertyStringField*>(PFC_Symbol)->ValueProperty = editing ? "D_DisplaySymbol" : "DisplaySymbol";
    static_cast<TPropertyStringField*>(PF_Producer)->ValueProperty = editing ? "Producer" : "DisplayProducer";
    UnlinkItemRecord();
    if (!CatItem) {
        Form = nullptr;
        return;
    }
    if (!Form || Form->Tag != CatItem->RegistrationCode()) Form = CreateItemForm(CatItem, Sender, Form, DisplayMode);
    if (Form) {
        Form->SetDisplayMode(DisplayMode);
        Form->Tag = CatItem->RegistrationCode();
    }
    const bool editMode = DisplayMode == cdmEditItems || DisplayMode == cdmEditandSelectItems;
    R_CatItem->SetFieldsReadOnly(!(editMode && CatItem->CanEdit()), true);
}

void TDM_CustomDatCat::CatItemSelChange(TObject* Sender, TCatItem* NewItem, bool GetDataFromItem)
{
    auto* cat = dynamic_cast<TCustomCat*>(Sender);
    if (GetDataFromItem) {
        if (!cat) return;
        const bool wasModified = cat->IsModified();
        bool modified = false;
        bool taken = false;
        BeginUpdate(true);
        try {
            taken = cat->GetDataFromControls(nullptr, false, vm_NoValidate, modified);
        } catch (...) {
            EndUpdate(true);
            throw;
        }
        EndUpdate(true);
        if (taken) cat->SetModified(wasModified || modified);
        return;
    }
    UnlinkItemRecord();
    if (!NewItem || !cat) return;
    if (!cat->ViewEx && !cat->SelectEx && cat->DisplayMode != cdmEditItems) return;
    if (dynamic_cast<TCustomMatCatItem*>(NewItem)) {
        // Material items carry their own records: the full link lets them fill the controls.
        R_CatItem->LinkObject(NewItem);
        return;
    }
    BeginUpdate(true);
    LinkObject(NewItem);
    EndUpdate(true);
    LockRecordsUpdate();
    RaiseCatSelChangeCount();
    try {
        DoChangeAll(NewItem);
    } catch (...) {
        LowerCatSelChangeCount();
        UnlockRecordsUpdate();
        throw;
    }
    LowerCatSelChangeCount();
    UnlockRecordsUpdate();
    CalcCurrentItem();
    if (TCustomCatItemForm0* form = GetFirstCatForm(cat); form && form->OnItemSelChange)
        form->OnItemSelChange(this, NewItem, false);
}
