#include "catalog/DMCatProducers.h"

#include "datafw/DMSystem.h"
#include "catalog/BlockItemHost.h"
#include "datafw/CatCollection.h"
#include "catalog/CatExtraItems.h"
#include "catalog/CatItemForm.h"
#include "datafw/CatItems.h"
#include "catalog/CatSeriesItems.h"
#include "catalog/CatStartup.h"
#include "catalog/DMCatCustomWithPic.h"
#include "catalog/DMCustomDatCat.h"
#include "catalog/FCatMatItem.h"
#include "catalog/FCatProducerItem.h"
#include "catalog/FCatProducersSeriesItem.h"
#include "catalog16/DaneKat.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBInteger.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "foundation/MsgBox.h"
#include "foundation/Settings.h"
#include "platform/gui/ImgList.h"
#include "foundation/DMGlyphs.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/SvgGlyphs.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "tables/TabRecord.h"

namespace {

constexpr int ProducersMsgNoInfo = 1934;
constexpr int ProducersHelpContext = 64004;
constexpr int ProducersNotUpdated1 = 1889;
constexpr int ProducersNotUpdated2 = 1890;

// A text field of the producer record: its value and default properties.
struct TProducersTextField {
    const char* Name;
    const char* Caption;
    const char* Value;
    const char* Default;
    const char* Hint;
    int MaxLength;
    bool Stored;
};

const TProducersTextField ProducersAddressFields[] = {
    {"PF_Address", "Улица", "D_Address", "Address", "", 512, true},
    {"PF_PostCode", "Почтовый\r\nиндекс", "D_PostCode", "PostCode", "", 512, true},
    {"PF_Locality", "Населенный пункт", "D_Locality", "Locality", "", 512, true},
    {"PF_Phone", "Телефон", "D_Phone", "Phone", "Телефон производителя или дистрибьютора.", 512, true},
    {"PF_SkypePhone", "Skype", "D_SkypePhone", "SkypePhone", "", 512, true},
    {"PF_Fax", "Факс", "D_Fax", "Fax", "Факс производителя или дистрибьютора", 512, true},
    {"PF_WWW", "WWW", "D_WWW", "WWW", "Адрес Интернет - страницы производителя или дистрибьютора.", 512, true},
    {"PF_Email", "Email", "D_Email", "Email", "Адрес электронной почты производителя или дистрибьютора.", 512,
     true},
    {"PF_InvNIP", "NIP", "D_InvNIP", "InvNIP", "NIP firmy", 512, true},
    {"PF_InvName", "Nazwa", "D_InvName", "InvName", "Nazwa producenta na fakturze", 512, true},
    {"PF_InvAddress", "Ulica", "D_InvAddress", "InvAddress", "Ulica na fakturze", 512, true},
    {"PF_InvPostCode", "Kod pocztowy", "D_InvPostCode", "InvPostCode", "Kod pocztowy na fakturze", 512, true},
    {"PF_InvLocality", "Населенный пункт", "D_InvLocality", "InvLocality", "Miejscowość na fakturze", 512, true},
    {"PF_BankName", "Nazwa banku", "D_BankName", "BankName", "", 512, true},
    {"PF_BankAccount", "Numer konta", "D_BankAccount", "BankAccount", "", 512, true},
};

template <class F>
F* ProducersField(TJwDBRecord* Record, const std::string& Name, const std::string& Caption)
{
    auto* f = new F(Record);
    f->SetName(Name);
    f->SetCaption(Caption);
    f->SetRecord(Record);
    return f;
}

TPropertyStringField* ProducersText(TJwDBRecord* Record, const TProducersTextField& D)
{
    auto* f = ProducersField<TPropertyStringField>(Record, D.Name, D.Caption);
    f->ValueProperty = D.Value;
    f->DefaultValueProperty = D.Default;
    if (*D.Hint) f->SetHint(D.Hint);
    f->SetMaxLength(D.MaxLength);
    f->SetStoreEnabled(D.Stored);
    return f;
}

TPropertyLookUpField* ProducersCountry(TJwDBRecord* Record, const char* Name, const char* Caption,
                                       const char* Value, const char* Default)
{
    auto* f = ProducersField<TPropertyLookUpField>(Record, Name, Caption);
    f->ValueProperty = Value;
    f->DefaultValueProperty = Default;
    // The ids are those of the program's countries look-up.
    if (DM_System) f->SetLookUp(DM_System->LUp_Countries.get());
    return f;
}

}  // namespace

TDM_CatProducers* DM_CatProducers = nullptr;

namespace {
TDM_CatProducers* StartUpProducers = nullptr;
}

void CreateProducersDataModule()
{
    if (StartUpProducers) return;
    StartUpProducers = new TDM_CatProducers(nullptr);
    DM_CatProducers = StartUpProducers;
}

void FreeProducersDataModule()
{
    delete StartUpProducers;
    StartUpProducers = nullptr;
}

TDM_CatProducers::TDM_CatProducers(TComponent* AOwner) : TComponent(AOwner), DataFolder(CatalogDataFolder())
{
    SetName("DM_CatProducers");
    // The item-type images: all producers, others, a producer, the catalog, a substitute.
    Glyphs = new TImageList(this, ScreenGlyphSize(16), ScreenGlyphSize(16));
    Glyphs->SetName("Glyphs");
    Glyphs->BkColor = clFuchsia;
    AddIconImages(*Glyphs, {"gl_ProdAll", "gl_ProdOther", "gl_Producer", "prod_Catalog", "prod_Substitute"});
    LUp_Types = new TLookUp(this);
    LUp_Types->SetName("LUp_Types");
    LUp_Types->SetImages(Glyphs);
    LUp_Types->Add("Заменитель", "Заменитель", 255, "ZAM").SetImageIndex(4);
    LUp_Types->Add("Nieznany producent", {}, 0).SetImageIndex(2);
    LUp_Types->Add("Производитель", "Производитель", 1).SetImageIndex(2);
    LUp_Types->Add("Dystrybutor", "Dystrubutor", 2);
    LUp_Types->Add("Hurtownia", {}, 3);
    LUp_Types->Add("Магазин", {}, 4);
    LUp_Types->Add("Biuro projektów", {}, 5);
    LUp_Types->Add("Firma wykonawcza", {}, 6);
    LUp_Activities = new TLookUp(this);
    LUp_Activities->SetName("LUp_Activities");
    LUp_Activities->Add("Produkcja rur", {}, 0);
    LUp_Activities->Add("Produkcja armatury", {}, 1);
    LUp_Activities->Add("Produkcja grzejników", {}, 2);
    LUp_Activities->Add("Produkcja kształtek", {}, 4);

    IndCatPictures = new TIndCat(this);
    IndCatPictures->Id = 120;
    CatPictures = new TCat(this);
    CatPictures->Caption = "Producenci - Obrazki";
    CatPictures->Id = 120;
    CatPictures->IndCat = IndCatPictures;
    CatPictures->AllowDuplicates = false;
    CatPictures->AllowEmptySymbols = true;
    CatPictures->DefaultExt = "sbl";
    CatPictures->Filter = "Wszystkie pliki (*.*)|*.*|Bloki systemowe (*.sbl)|*.sbl";
    CatPictures->FilterIndex = 2;
    for (TCustomCat* c : {static_cast<TCustomCat*>(CatPictures), static_cast<TCustomCat*>(IndCatPictures)}) {
        c->ImageIndex = c->TabImageIndex = 64;
        c->OnGetFormEx = [this](TComponent* Sender, TCatDisplayMode Mode, TCatItem* Item, TCustomCatItemForm0*& Form) {
            CatPicturesGetFormEx(Sender, Mode, Item, Form);
        };
    }
    BindBlockCatalogEvents(*CatPictures, this);
    // The pictures go out with the producers, not by the catalog's own SQL export.
    CatPictures->OnBeginSQLExport = [](TObject*, bool& UseDefaultProc) { UseDefaultProc = false; };
    IndCatDoc = new TIndCat(this);
    IndCatDoc->SetName("IndCatDoc");
    TempCatDoc = new TCat(this);
    TempCatDoc->SetName("TempCatDoc");
    TempCatDoc->IndCat = IndCatDoc;

    IndCat = new TIndCat(this);
    IndCat->SetName("IndCat");
    IndCat->Caption = "Каталог производителей";
    IndCat->HelpContext = ProducersHelpContext;
    IndCat->Id = 1;
    IndCat->ItemsTypeLookUp = LUp_Types;
    IndCat->PicturesCat = CatPictures;
    IndCat->Images = Glyphs;
    IndCat->ImageIndex = IndCat->TabImageIndex = 3;
    Cat = new TCat(this);
    Cat->SetName("Cat");
    Cat->Caption = "Каталог производителей";
    Cat->HelpContext = ProducersHelpContext;
    Cat->Id = 1;
    Cat->AllowDuplicates = false;
    Cat->IndCat = IndCat;
    Cat->ItemsTypeLookUp = LUp_Types;
    Cat->PicturesCat = CatPictures;
    Cat->Images = Glyphs;
    Cat->ImageIndex = Cat->TabImageIndex = 3;
    Cat->MaxSymbolLength = 20;
    for (TCustomCat* c : {static_cast<TCustomCat*>(Cat), static_cast<TCustomCat*>(IndCat)}) {
        c->OnGetFormEx = [this](TComponent* Sender, TCatDisplayMode Mode, TCatItem* Item, TCustomCatItemForm0*& Form) {
            CatGetFormEx(Sender, Mode, Item, Form);
        };
        c->OnItemSelChange = [this](TObject* Sender, TCatItem* Item, bool Take) { CatItemSelChange(Sender, Item, Take); };
        c->OnGetDocItems = [this](TObject*, TCatItem* Item, TObjectCollection*& DocItems) {
            CatGetDocItems(Item, DocItems);
        };
    }
    // Producers are read from their file, never made in the editor; the catalog's own loading,
    // storing and SQL export serve, and inserting an existing producer is always allowed.
    Cat->OnGetNewItem = [](TObject*, TCatItem*& Item) { Item = nullptr; };
    UsePlainItemHandling(*Cat);
    Cat->OnBeginSQLExport = [](TObject*, bool&) {};
    Cat->OnTabEdit = [](TComponent*) {};
    IndCat->OnFindCatItemEx = [this](const std::string& Symbol, const std::string&, TCatItem*& Item) {
        FindProducer(Symbol, Item);
    };
    const std::string section = "Cat\\" + GetName();
    const std::string indSection = "IndCat\\" + GetName();
    Cat->SelectEx = SettingsReadBool(section, "SelectEx", 1, true);
    Cat->ViewEx = SettingsReadBool(section, "ViewEx", 1, true);
    IndCat->SelectEx = SettingsReadBool(indSection, "SelectEx", 1, true);
    IndCat->ViewEx = SettingsReadBool(indSection, "ViewEx", 1, true);
    Cat->InitialDir = SettingsReadString(section, "InitialDir", 1, UserCatalogDataFolder());
    IndCat->InitialDir = SettingsReadString(indSection, "InitialDir", 1, UserCatalogDataFolder());

    R_CatItem = new TJwDBRecord(this);
    R_CatItem->SetName("R_CatItem");
    TJwDBRecord* r = R_CatItem;
    auto* symbol = ProducersField<TPropertyStringField>(r, "PF_Symbol", "Символ");
    symbol->ValueProperty = "DisplaySymbol";
    symbol->SetHint("Символ производителя или дистрибьютора.");
    symbol->SetMaxLength(20);
    symbol->SetCharCase(ecUpperCase);
    symbol->SetStoreEnabled(false);
    auto* description = ProducersField<TPropertyStringField>(r, "PF_Description", "Описание");
    description->ValueProperty = "D_Description";
    description->DefaultValueProperty = "Description";
    description->SetHint("Описание производителя или дистрибьютора");
    description->SetRequired(false);
    description->SetMaxLength(512);
    description->SetStoreEnabled(false);
    auto* producer = ProducersField<TEventStringField>(r, "PF_Producer", "Symbol producenta");
    producer->SetEnabled(false);
    producer->SetVisible(false);
    producer->SetColumnVisible(false);
    producer->SetStoreEnabled(false);
    auto* typ = ProducersField<TPropertyLookUpField>(r, "PF_Typ", "Тип");
    typ->ValueProperty = "Typ";
    typ->SetHint("Informacja o rodzaju działalności firmy wpisanej do katalogu.");
    typ->SetLookUp(LUp_Types);
    auto* visible = ProducersField<TPropertyBooleanField>(r, "PF_Visible", "Widoczny");
    visible->ValueProperty = "Visible";
    visible->SetTabCaption("Вид");
    auto* notUpdated = ProducersField<TPropertyBooleanField>(r, "PF_NotUpdated", "Nieaktualizowany");
    notUpdated->ValueProperty = "NotUpdated";
    notUpdated->SetTabCaption("Вид");
    notUpdated->SetHint("Produkty producenta od dawna nie były aktualizowane.");
    for (TPropertyBooleanField* mark : {visible, notUpdated}) {
        mark->SetDisplayStyle(dsGlyph);
        mark->SetDisplayValues("Tak");
        mark->SetTabDisplayLength(4);
        mark->SetTreeDisplayLength(4);
    }
    typ->SetDisplayStyle(dsCaptionGlyph);
    PF_NotUpdated = notUpdated;
    PFL_NotUpdatedText = ProducersField<TLabelField>(r, "PFL_NotUpdatedText", GetNotUpdatedNotice());
    PFL_NotUpdatedText->SetStoreEnabled(false);
    auto* picture = ProducersField<TPropertyStringField>(r, "PF_PictureSymbol", "Symbol rysunku");
    picture->ValueProperty = "PictureSymbol";
    picture->SetCat(CatPictures);
    picture->SetStoreEnabled(false);
    picture->OnPullDown = [this](TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text, int, int,
                                 int, int) { PF_PictureSymbolPullDown(Sender, OnSetText, Text); };
    picture->OnHelp = [this](TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text) {
        PF_PictureSymbolPullDown(Sender, OnSetText, Text);
    };
    auto* activities = ProducersField<TPropertyIntegerField>(r, "PF_Activities", "Zakres działalności");
    activities->ValueProperty = "Activities";
    activities->SetLookUp(LUp_Activities);
    auto* docVisible = ProducersField<TPropertyBooleanField>(r, "PF_DocVisible", "Dokumentacja widoczna dla projektanta");
    docVisible->ValueProperty = "DocVisible";
    docVisible->SetStoreEnabled(false);
    auto* lastUpdate = ProducersField<TPropertyStringField>(r, "PF_LastUpdateDate", "Data ostatniej aktualizacji");
    lastUpdate->ValueProperty = "LastUpdateDateStr";
    lastUpdate->SetTabCaption("Aktual.");
    lastUpdate->SetHint("Informacja o tym, kiedy informacje na temat tej firmy były aktualizowane po raz ostatni.");
    lastUpdate->SetRequired(false);
    lastUpdate->SetStoreEnabled(false);
    lastUpdate->OnCheckText = &TDM_CatProducers::PF_LastUpdateDateCheckText;
    ProducersCountry(r, "PF_Country", "Страна", "D_Country", "Country")->SetDisplayStyle(dsCaptionGlyph);
    for (const TProducersTextField& d : ProducersAddressFields) {
        TPropertyStringField* f = ProducersText(r, d);
        if (d.Name == std::string("PF_InvNIP")) ProducersCountry(r, "PF_InvCountry", "Kraj", "D_InvCountry", "InvCountry")
                                                    ->SetHint("Kraj na fakturze");
        if (d.Name == std::string("PF_InvName")) f->SetReadOnly(true);
    }
    R_CatItem->OnLinkObject = [this](TCustomJwDBRecord* Sender) { R_CatItemLinkObject(Sender); };

    // Hidden from the start; the not-updated flag is never edited.
    for (const char* name : {"PF_DocVisible", "PF_Visible", "PF_Activities", "PF_LastUpdateDate", "PF_SkypePhone",
                             "PF_PictureSymbol", "PF_Typ"})
        R_CatItem->FieldByName(name)->SetVisible(false);
    PF_NotUpdated->SetReadOnly(true);
    CreateSeriesRecords();
    CreateDialogs();
}

TDM_CatProducers::~TDM_CatProducers()
{
    if (DM_CatProducers == this) DM_CatProducers = nullptr;
    // The block record may show one of the pictures that go with this module.
    UnlinkBlockItemRecord();
    // The catalogs may announce while they go; the tables and records they reach may be gone.
    for (TCustomCat* c : {static_cast<TCustomCat*>(Cat), static_cast<TCustomCat*>(IndCat),
                          static_cast<TCustomCat*>(CatPictures)}) {
        c->OnItemSelChange = nullptr;
        c->OnGetDocItems = nullptr;
    }
}

void TDM_CatProducers::LoadCatalog()
{
    Cat->Close(false);
    ReadCatalogFile(*IndCat, DataFolder, "Produc.pro", true, [&](const std::string& file, bool show) {
        IndCat->LoadFromFile16(file, OldProducersSignatures.get(), 1, show);
    });
    IndCat->AttachItems();
    for (int32_t i = 0; i < IndCat->GetCount(); ++i) IndCat->GetItem(i)->SetTyp(1);
}

bool TDM_CatProducers::FindProducer(const std::string& Symbol, TCatItem*& Item)
{
    Item = Cat ? Cat->FindBySymbol(Symbol, true) : nullptr;
    return Item != nullptr;
}

bool TDM_CatProducers::FindByDisplaySymbol(const std::string& Symbol, TCatItem*& Item)
{
    Item = Cat ? Cat->FindByDisplaySymbol(Symbol, true) : nullptr;
    return Item != nullptr;
}

bool TDM_CatProducers::ShowProducer(TComponent* Form, const std::string& Name)
{
    TCatItem* item = nullptr;
    if (!FindByDisplaySymbol(Name, item)) {
        ShowErrorFmtById(ProducersMsgNoInfo, {Trim(Name)});
        return false;
    }
    item->ShowInfo(Form);
    return true;
}

TCatItem* TDM_CatProducers::GetProducerPicture(const std::string& PictureSymbol)
{
    if (Trim(PictureSymbol).empty() || !CatPictures) return nullptr;
    TCatItem* found = CatPictures->FindBySymbol(PictureSymbol, true);
    // Only block items draw pictures; their unmirrored variant is the item itself.
    return found ? found->GetBlockItem() : nullptr;
}

bool TDM_CatProducers::IsEditingCatItem()
{
    auto* item = dynamic_cast<TCatItem*>(R_CatItem->GetLinkedObject());
    if (!item || dynamic_cast<TIndCatItem*>(item) || !item->GetCat()) return false;
    return item->GetCat()->DisplayMode == cdmEditItems;
}

std::string TDM_CatProducers::GetNotUpdatedNotice()
{
    return LoadStr(ProducersNotUpdated1) + "\r\n" + LoadStr(ProducersNotUpdated2);
}

void TDM_CatProducers::CatGetFormEx(TComponent* Sender, TCatDisplayMode DisplayMode, TCatItem* CatItem,
                                    TCustomCatItemForm0*& Form)
{
    for (TJwDBRecord* r : {R_CatItem, R_Series, R_SeriesCatItem}) r->LinkObjectQuiet(nullptr);
    if (Form && CatItem && CatItem->RegistrationCode() == Form->Tag) return;
    // A form of another kind goes before its successor is made: the window only hides the forms
    // it is given, and a form made again beside a hidden one of its name would clash with it.
    const auto replace = [&Form] {
        delete Form;
        Form = nullptr;
    };
    if (!CatItem) {
        Form = nullptr;
    } else if (dynamic_cast<TCustomMatCatItem*>(CatItem)) {
        // The material form keeps no display mode of its own.
        if (!dynamic_cast<TF_CatMatItem*>(Form)) {
            replace();
            auto* form = new TF_CatMatItem(Sender);
            BindMatItemFields(form, R_CatItem);
            Form = form;
        }
    } else if (dynamic_cast<TCatSeriesItem*>(CatItem)) {
        if (!dynamic_cast<TF_CatProducersSeriesItem*>(Form)) {
            replace();
            Form = new TF_CatProducersSeriesItem(Sender, this);
        }
        Form->SetDisplayMode(DisplayMode);
    } else if (!dynamic_cast<TF_CatProducerItem*>(Form)) {
        replace();
        Form = new TF_CatProducerItem(Sender, this);
        Form->SetDisplayMode(DisplayMode);
    }
    for (TJwDBRecord* r : {R_Series, R_CatItem}) r->SetFieldsReadOnly(DisplayMode != cdmEditItems, true);
}

void TDM_CatProducers::CatPicturesGetFormEx(TComponent* Sender, TCatDisplayMode DisplayMode, TCatItem* CatItem,
                                            TCustomCatItemForm0*& Form)
{
    BlockCatalogGetFormEx(CatPictures, Sender, DisplayMode, CatItem, Form);
}

void TDM_CatProducers::ViewProducer(const std::string& Symbol, const TIntSet* Data, std::string& Result)
{
    try {
        Cat->ViewItem(Symbol, Data, Result);
    } catch (...) {
        Cat->DoItemSelChange(nullptr, false);
        throw;
    }
    Cat->DoItemSelChange(nullptr, false);
}

void TDM_CatProducers::CatItemSelChange(TObject* Sender, TCatItem* NewItem, bool GetDataFromItem)
{
    if (GetDataFromItem) R_CatItem->PostControls();
    auto* cat = dynamic_cast<TCustomCat*>(Sender);
    if (cat && (cat->GetViewEx() || cat->GetSelectEx() || cat->DisplayMode == cdmEditItems)) {
        if (!NewItem || dynamic_cast<TCustomMatCatItem*>(NewItem)) {
            R_CatItem->LinkObjectQuiet(NewItem);
        } else {
            R_CatItem->LinkObjectAndUpdate(NewItem);
            if (TCustomCatItemForm0* form = GetFirstCatForm(cat); form && form->OnItemSelChange)
                form->OnItemSelChange(this, NewItem, false);
        }
    }
    // The member table follows the series now linked, and shows its first member's producer.
    TD_Series->DataChanged();
    TD_Series->EnterCell(0, 0);
    // Without rows no cell is entered: the producer of a member of the former series would stay
    // linked, and that item may be freed with its catalog.
    if (TD_Series->GetCount() == 0) TD_SeriesCellEnter(TD_Series, 0, 0);
}

void TDM_CatProducers::R_CatItemLinkObject(TCustomJwDBRecord*)
{
    const bool notUpdated = R_CatItem->GetLinkedObject() && PF_NotUpdated->GetAsBoolean();
    PF_NotUpdated->SetBackGroundColor(notUpdated ? clRed : clBtnFace);
    PF_NotUpdated->SetVisible(notUpdated);
    PFL_NotUpdatedText->SetVisible(notUpdated);
}

void TDM_CatProducers::PF_LastUpdateDateCheckText(TCustomJwField*, bool, bool ValidateStric, const std::string& Text,
                                                  uint8_t& Result, bool&)
{
    const bool blank = Trim(Text).empty();
    if (ValidateStric && blank) {
        Result = 1;
        return;
    }
    TDateTime d = 0;
    Result = blank || TryStrToDate(Text, d) ? 0 : 13;
}
