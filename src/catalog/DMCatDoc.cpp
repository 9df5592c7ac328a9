#include "catalog/DMCatDoc.h"

#include "datafw/DMSystem.h"
#include "datafw/CatDlg.h"
#include "catalog/CatExtraItems.h"
#include "catalog/CatItemForm.h"
#include "datafw/CatItems.h"
#include "datafw/CatLookUp.h"
#include "catalog/DMCatProducers.h"
#include "catalog/StartUpModule.h"
#include "catalog/DMDocItem.h"
#include "catalog/FCatDocItem.h"
#include "catalog16/DaneKat.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBInteger.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "foundation/Settings.h"

namespace {
constexpr const char* CatDocCaption = "Katalog dokumentacji";
constexpr int32_t CatDocTabImage = 3;

template <class F>
F* CatDocField(TJwDBRecord* Record, const char* Name, const char* Caption, const char* Hint, const char* Property)
{
    auto* f = new F(Record);
    f->SetName(Name);
    f->SetCaption(Caption);
    if (*Hint) f->SetHint(Hint);
    f->SetRecord(Record);
    f->ValueProperty = Property;
    return f;
}

// The fields of a document entry, with the look-ups of the document module.
void MakeDocItemFields(TJwDBRecord* r)
{
    const auto lookUpField = [r](const char* Name, const char* Caption, const char* Hint, const char* Property,
                                 int Width, TLookUp* LookUp) {
        auto* f = CatDocField<TPropertyLookUpField>(r, Name, Caption, Hint, Property);
        f->SetTabDisplayLength(Width);
        if (LookUp) f->SetLookUp(LookUp);
        return f;
    };
    const auto stringField = [r](const char* Name, const char* Caption, const char* Hint, const char* Property,
                                 int Width) {
        auto* f = CatDocField<TPropertyStringField>(r, Name, Caption, Hint, Property);
        f->SetTabDisplayLength(Width);
        return f;
    };
    TDM_DocItem* docs = DM_DocItem;
    auto* state = lookUpField("PF_FileState", "Stan", "Stan pliku", "FileState", 4, docs ? docs->LUp_FileState : nullptr);
    state->SetReadOnly(true);
    state->SetVisible(false);
    lookUpField("PF_Level", "Poz", "Poziom", "Level", 3, docs ? docs->LUp_Level : nullptr);
    auto* visible = CatDocField<TPropertyBooleanField>(r, "PF_Visible2", "Wid", "Dokument widoczny dla użytkownika.",
                                                       "Visible");
    visible->SetTabDisplayLength(3);
    if (DM_System && DM_System->LUp_CheckExtGreen) visible->SetLookUp(DM_System->LUp_CheckExtGreen.get());
    lookUpField("PF_CaptionTyp", "Typ", "", "CaptionTyp", 3, docs ? docs->LUp_Types : nullptr);
    stringField("PF_Caption", "Tytuł dokumentu", "", "Caption", 40);
    stringField("PF_FileName", "Nazwa pliku z dokumentem", "", "FileName", 40);
    stringField("PF_Pages", "Strony",
                "Lista stron oddzielona śrdnikami lub przecinkami np: 1,2,3 lub 1;2;3 lub zakres stron podany w "
                "postaci 1-3 (od 1 do 3) 3- (od 3 do końca). ",
                "Pages", 20);
    stringField("PF_Destination", "Nazwa miejsca", "Nazwa miejsca w dokumencie PDF", "Destination", 20);
    stringField("PF_Hint", "Opis dokumentu", "Dodatkowy opis dokumentu.", "Hint", 40);
    auto* isDocItem = CatDocField<TPropertyBooleanField>(r, "PF_IsDocItem", "Kat", "", "IsDocItem");
    isDocItem->SetTabDisplayLength(3);
    isDocItem->SetVisible(false);
}
} // namespace

TDM_CatDoc* DM_CatDoc = nullptr;

namespace {
TDM_CatDoc* StartUpCatDoc = nullptr;
}

void CreateCatDocDataModule()
{
    if (StartUpCatDoc) return;
    StartUpCatDoc = new TDM_CatDoc(nullptr);
    StartUpModulesInOrder().push_back(StartUpCatDoc);
}

void FreeCatDocDataModule()
{
    std::erase(StartUpModulesInOrder(), static_cast<const void*>(StartUpCatDoc));
    delete StartUpCatDoc;
    StartUpCatDoc = nullptr;
}

TDM_CatDoc::TDM_CatDoc(TComponent* AOwner) : TComponent(AOwner)
{
    SetName("DM_CatDoc");
    LUp_Types = new TLookUp(this);
    LUp_Types->SetName("LUp_Types");
    LUp_Types->Add("Inny", {}, 0);
    LUp_Types->Add("Do przeglądarki dokumentacji", {}, 1);

    for (TCatDlg** dlg : {&CatDlg, &IndCatDlg}) {
        *dlg = new TCatDlg(this);
        (*dlg)->SetListCaption("Symbole dokumentacji");
    }
    CatDlg->SetName("CatDlg");
    IndCatDlg->SetName("IndCatDlg");

    IndCat = new TIndCat(this);
    IndCat->SetName("IndCat");
    Cat = new TCat(this);
    Cat->SetName("Cat");
    Cat->IndCat = IndCat;
    Cat->DefaultExt = "cdoc";
    Cat->Filter = "Wszystkie pliki (*.*)|*.*|Dokumentacje (*.cdoc)|*.cdoc";
    Cat->FilterIndex = 2;
    Cat->SQLTableName = "catdoc";
    Cat->ExportSQLTables = true;
    for (TCustomCat* c : {static_cast<TCustomCat*>(Cat), static_cast<TCustomCat*>(IndCat)}) {
        c->Caption = CatDocCaption;
        c->ItemsTypeLookUp = LUp_Types;
        c->TabImageIndex = CatDocTabImage;
        c->OnGetFormEx = [this](TComponent* Sender, TCatDisplayMode Mode, TCatItem* Item, TCustomCatItemForm0*& Form) {
            CatGetFormEx(Sender, Mode, Item, Form);
        };
        c->OnItemSelChange = [this](TObject* Sender, TCatItem* Item, bool Take) { CatItemSelChange(Sender, Item, Take); };
    }
    IndCat->OnFindCatItemEx = [this](const std::string& Symbol, const std::string&, TCatItem*& Item) {
        FindDocItem(Symbol, Item);
    };
    Cat->OnGetNewItem = [](TObject*, TCatItem*& Item) { Item = new TCatDocItem; };
    // Inserting is always allowed; the catalog's own loading and storing serve.
    UsePlainItemHandling(*Cat);
    Cat->OnBeginSQLExport = [](TObject*, bool&) {};
    Cat->SetEditCatDlg(CatDlg);
    Cat->SetSelectCatDlg(CatDlg);
    Cat->SetViewCatDlg(CatDlg);
    IndCat->SetSelectCatDlg(IndCatDlg);
    IndCat->SetViewCatDlg(IndCatDlg);

    const std::string folder = CatalogDataFolder();
    for (TCustomCat* c : {static_cast<TCustomCat*>(Cat), static_cast<TCustomCat*>(IndCat)}) {
        const std::string section = (c == Cat ? "Cat\\" : "IndCat\\") + GetName();
        c->SelectEx = SettingsReadBool(section, "SelectEx", 1, true);
        c->ViewEx = SettingsReadBool(section, "ViewEx", 1, true);
        c->InitialDir = SettingsReadString(section, "InitialDir", 1, folder);
    }

    R_CatItem = new TJwDBRecord(this);
    R_CatItem->SetName("R_CatItem");
    TJwDBRecord* r = R_CatItem;
    CatDocField<TPropertyLookUpField>(r, "PF_Typ", "Typ", "Typ dokumentacji", "Typ")->SetLookUp(LUp_Types);
    auto* symbol = CatDocField<TPropertyStringField>(r, "PF_Symbol", "Symbol", "Symbol dokumentacji.", "Symbol");
    symbol->SetTabDisplayLength(25);
    // Any text is a symbol of a documentation item.
    symbol->OnCheckText = [](TCustomJwField*, bool, bool, const std::string&, uint8_t& Result, bool& UseDefault) {
        Result = 0;
        UseDefault = false;
    };
    auto* description =
        CatDocField<TPropertyStringField>(r, "PF_Description", "Opis", "Opis dokumentacji.", "D_Description");
    description->DefaultValueProperty = "Description";
    description->SetTabDisplayLength(40);
    description->TabEditStretch = true;
    auto* producer = CatDocField<TPropertyStringField>(r, "PF_Producer", "Producent",
                                                       "Symbol producenta związanego z dokumetacją", "Producer");
    producer->SetTabDisplayLength(20);
    producer->TabEditStretch = true;
    if (DM_CatProducers) producer->SetCat(DM_CatProducers->Cat);
    CatDocField<TPropertyBooleanField>(r, "PF_Visible", "Widoczna", "Dokumentacja widoczna dla projektanta",
                                       "Visible");
    CatDocField<TPropertyIntegerField>(r, "PF_TreeLevel", "Wcięcie", "Głębokość wcięcia w liście.", "TreeLevel");

    LookUp = new TCatLookUp(this);
    LookUp->SetName("LookUp");
    LookUp->SetCat(Cat);

    R_DocItem = new TJwDBRecord(this);
    R_DocItem->SetName("R_DocItem");
    MakeDocItemFields(R_DocItem);

    // The newest module serves the program; the start-up one serves again when it goes.
    SetDocumentationCat(Cat);
    DM_CatDoc = this;
}

TDM_CatDoc::~TDM_CatDoc()
{
    TDM_CatDoc* startUp = StartUpCatDoc != this ? StartUpCatDoc : nullptr;
    if (DM_CatDoc == this) DM_CatDoc = startUp;
    if (GetDocumentationCat() == Cat) SetDocumentationCat(startUp ? startUp->Cat : nullptr);
    for (TCustomCat* c : {static_cast<TCustomCat*>(Cat), static_cast<TCustomCat*>(IndCat)}) c->OnItemSelChange = nullptr;
}

bool TDM_CatDoc::FindDocItem(const std::string& Symbol, TCatItem*& Item)
{
    Item = Cat->FindBySymbol(Symbol, true);
    return Item != nullptr;
}

void TDM_CatDoc::CatGetFormEx(TComponent* Sender, TCatDisplayMode DisplayMode, TCatItem* CatItem,
                              TCustomCatItemForm0*& Form)
{
    R_CatItem->LinkObjectQuiet(nullptr);
    if (Form && CatItem && CatItem->RegistrationCode() == Form->Tag) return;
    if (!CatItem) {
        Form = nullptr;
        return;
    }
    if (!dynamic_cast<TF_CatDocItem*>(Form)) Form = new TF_CatDocItem(dynamic_cast<TCustomForm*>(Sender), this);
    Form->SetDisplayMode(DisplayMode);
    R_CatItem->SetFieldsReadOnly(DisplayMode != cdmEditItems, true);
}

void TDM_CatDoc::CatItemSelChange(TObject* Sender, TCatItem* NewItem, bool GetDataFromItem)
{
    if (GetDataFromItem) R_CatItem->PostControls();
    auto* cat = dynamic_cast<TCustomCat*>(Sender);
    if (!cat || !(cat->GetViewEx() || cat->GetSelectEx() || cat->DisplayMode == cdmEditItems)) return;
    if (!NewItem || dynamic_cast<TCustomMatCatItem*>(NewItem)) {
        R_CatItem->LinkObjectQuiet(NewItem);
        return;
    }
    R_CatItem->LinkObjectAndUpdate(NewItem);
    if (TCustomCatItemForm0* form = GetFirstCatForm(cat); form && form->OnItemSelChange)
        form->OnItemSelChange(this, NewItem, false);
}
