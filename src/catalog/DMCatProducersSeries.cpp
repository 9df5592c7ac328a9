// The producers module's series records and tables, its document catalogs, its dialogs and the
// handlers of its pictures catalog.
#include "catalog/DMCatProducers.h"

#include "datafw/CatDlg.h"
#include "catalog/CatExtraItems.h"
#include "catalog/CatItemForm.h"
#include "datafw/CatItems.h"
#include "catalog/CatSeriesItems.h"
#include "catalog/DMCatCustomWithPic.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBInteger.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "tables/TabRecord.h"

namespace {

constexpr int ProducersDlgHelpContext = 62520;
constexpr int32_t ProducersTableRowMask = 268435455;

template <class F>
F* ProducersSeriesField(TJwDBRecord* Record, const char* Name, const char* Caption, const char* Value, int Width = 0)
{
    auto* f = new F(Record);
    f->SetName(Name);
    f->SetCaption(Caption);
    f->SetRecord(Record);
    f->ValueProperty = Value;
    if (Width > 0) {
        f->SetDisplayLength(Width);
        f->SetTabDisplayLength(Width);
        f->SetTreeDisplayLength(Width);
    }
    return f;
}

TDBTabData* ProducersTable(TComponent* Owner, const char* Name, TJwDBRecord* Record)
{
    auto* t = new TDBTabData(Owner);
    t->SetName(Name);
    t->SetJwDBRecord(Record);
    t->SetRowMask(ProducersTableRowMask);
    t->SetColMask(EveryColumnMask);
    t->SetFirstLineOnly(false);
    t->SetShowUnits(false);
    t->SetCompareKey(0);
    return t;
}

}  // namespace

void TDM_CatProducers::CreateSeriesRecords()
{
    R_SeriesCatItem = new TJwDBRecord(this);
    R_SeriesCatItem->SetName("R_SeriesCatItem");
    TJwDBRecord* r = R_SeriesCatItem;
    auto* symbol = ProducersSeriesField<TPropertyStringField>(r, "PF_SeriesSymbol", "Символ", "Symbol", 20);
    symbol->SetHint("Символ производителя.");
    symbol->SetMaxLength(20);
    symbol->SetCharCase(ecUpperCase);
    // The field's own check decides.
    symbol->OnCheckText = [](TCustomJwField*, bool, bool, const std::string&, uint8_t&, bool& UseDefaultProc) {
        UseDefaultProc = true;
    };
    auto* description =
        ProducersSeriesField<TPropertyStringField>(r, "PF_SeriesDescription", "Описание", "D_Description");
    description->DefaultValueProperty = "Description";
    description->SetHint("Описание производителя.");
    description->SetRequired(false);
    ProducersSeriesField<TPropertyWordField>(r, "PF_SeriesTyp", "Тип", "Typ")->SetLookUp(LUp_Types);
    ProducersSeriesField<TPropertyBooleanField>(r, "PF_SeriesVisible", "Видимый", "Visible");
    auto* cat2 = ProducersSeriesField<TPropertyBooleanField>(r, "PF_SeriesIn16BitCat2", "W drugim katalogu",
                                                             "In16BitCat2", 4);
    cat2->SetTabCaption("Kat2");
    cat2->SetHint("W wersji 16 bitowej grzejnik ma być umieszczany w drugim katalogu.");
    auto* picture =
        ProducersSeriesField<TPropertyStringField>(r, "PF_SeriesPictureSymbol", "Символ рисунка", "PictureSymbol");
    picture->SetRequired(false);
    picture->OnPullDown = [this](TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text, int, int,
                                 int, int) { PF_PictureSymbolPullDown(Sender, OnSetText, Text); };
    picture->OnHelp = [this](TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text) {
        PF_PictureSymbolPullDown(Sender, OnSetText, Text);
    };
    // Only the second-catalog switch is edited through the member table.
    for (int i = 0; i < r->GetFieldCount(); ++i)
        if (TCustomJwField* f = r->GetField(i); f != cat2) f->SetReadOnly(true);

    R_Series = new TJwDBRecord(this);
    R_Series->SetName("R_Series");
    auto* member = ProducersSeriesField<TPropertyStringField>(R_Series, "PF_SeriesItemSymbol", "Символ", "Symbol", 22);
    member->SetHint("Символ производителя, находящегося в типоряде.");
    member->SetMaxLength(20);
    member->SetCharCase(ecUpperCase);
    member->SetCat(Cat);

    R_CalcParams = new TJwDBRecord(this);
    R_CalcParams->SetName("R_CalcParams");

    TD_CatProdItems = ProducersTable(this, "TD_CatProdItems", R_CatItem);
    TD_CatProdItems->OnGetCount = [this](TObject* Sender, int32_t& Count) { TD_CatProdItemsGetCount(Sender, Count); };
    TD_CatProdItems->OnGetRecordLinkedObject = [this](TObject* Sender, int32_t Row, TObject*& Object) {
        TD_CatProdItemsGetRecordLinkedObject(Sender, Row, Object);
    };
    TD_Series = ProducersTable(this, "TD_Series", R_Series);
    TD_Series->OnGetCount = [this](TObject* Sender, int32_t& Count) { TD_SeriesGetCount(Sender, Count); };
    TD_Series->OnGetRecordLinkedObject = [this](TObject* Sender, int32_t Row, TObject*& Object) {
        TD_SeriesGetRecordLinkedObject(Sender, Row, Object);
    };
    TD_Series->OnInsRow = [this](TObject* Sender, int32_t Row, bool& IsOk) { TD_SeriesInsRow(Sender, Row, IsOk); };
    TD_Series->OnDelRow = [this](TObject* Sender, int32_t Row, bool& IsOk) { TD_SeriesDelRow(Sender, Row, IsOk); };
    TD_Series->OnCellEnter = [this](TObject* Sender, int32_t Row, int32_t Col) { TD_SeriesCellEnter(Sender, Row, Col); };
}

void TDM_CatProducers::CreateDialogs()
{
    // Both producer dialogs show the same symbols list.
    for (TCatDlg** dlg : {&CatDlg, &IndCatDlg}) {
        *dlg = new TCatDlg(this);
        (*dlg)->HelpContext = ProducersDlgHelpContext;
        (*dlg)->SetListCaption("Символы производителей");
        (*dlg)->SetOptions(CatOption(voInfoItemBtn));
        (*dlg)->StoreSize = true;
    }
    CatDlg->SetName("CatDlg");
    IndCatDlg->SetName("IndCatDlg");
    CatPicturesDlg = new TCatDlg(this);
    CatPicturesDlg->SetName("CatPicturesDlg");
    CatPicturesDlg->SetListCaption("Obrazki");
    CatPicturesDlg->SetOptions(CatOption(voSeltyp) | CatOption(voProd) | CatOption(voSelProd));
    CatPicturesDlg->StoreSize = true;

    Cat->SetEditCatDlg(CatDlg);
    Cat->SetViewCatDlg(CatDlg);
    Cat->SetSelectCatDlg(IndCatDlg);
    IndCat->SetSelectCatDlg(IndCatDlg);
    IndCat->SetViewCatDlg(IndCatDlg);
    for (TCustomCat* c : {static_cast<TCustomCat*>(CatPictures), static_cast<TCustomCat*>(IndCatPictures)}) {
        c->SetSelectCatDlg(CatPicturesDlg);
        c->SetViewCatDlg(CatPicturesDlg);
    }
    CatPictures->SetEditCatDlg(CatPicturesDlg);
}

bool TDM_CatProducers::FindDocumentItem(const std::string& Symbol, TCatItem*& Item)
{
    return FindOrTakeIndCatItem(Symbol, TempCatDoc, IndCatDoc, Item);
}

void TDM_CatProducers::CatGetDocItems(TCatItem* CatItem, TObjectCollection*& DocItems)
{
    DocItems = nullptr;
    TCatItem* doc = nullptr;
    if (CatItem && FindDocumentItem(CatItem->GetProdSymbol(), doc)) DocItems = doc->GetDocItems();
}

void TDM_CatProducers::TD_CatProdItemsGetCount(TObject*, int32_t& Count) { Count = Cat->GetCount(); }

void TDM_CatProducers::TD_CatProdItemsGetRecordLinkedObject(TObject*, int32_t Row, TObject*& Object)
{
    Object = Row >= 0 && Row < Cat->GetCount() ? Cat->GetItem(Row) : nullptr;
}

void TDM_CatProducers::TD_SeriesGetCount(TObject*, int32_t& Count)
{
    auto* series = dynamic_cast<TCatSeriesItem*>(R_CatItem->GetLinkedObject());
    Count = series ? series->GetSubItemCount() : 0;
}

void TDM_CatProducers::TD_SeriesGetRecordLinkedObject(TObject*, int32_t Row, TObject*& Object)
{
    auto* series = dynamic_cast<TCatSeriesItem*>(R_CatItem->GetLinkedObject());
    Object = series && Row >= 0 && Row < series->GetSubItemCount() ? series->GetMember(Row) : nullptr;
}

void TDM_CatProducers::TD_SeriesCellEnter(TObject*, int32_t Row, int32_t)
{
    auto* series = dynamic_cast<TCatSeriesItem*>(R_CatItem->GetLinkedObject());
    TSeriesItem* member = series && Row >= 0 && Row < series->GetSubItemCount() ? series->GetMember(Row) : nullptr;
    R_SeriesCatItem->LinkObjectAndUpdate(member ? member->GetCatItem() : nullptr);
}

void TDM_CatProducers::TD_SeriesInsRow(TObject*, int32_t Row, bool& IsOk)
{
    auto* series = dynamic_cast<TCatSeriesItem*>(R_CatItem->GetLinkedObject());
    if (!series || !IsEditingCatItem()) {
        IsOk = false;
        return;
    }
    series->InsertMember(Row, new TSeriesItem(series));
}

void TDM_CatProducers::TD_SeriesDelRow(TObject*, int32_t Row, bool& IsOk)
{
    auto* series = dynamic_cast<TCatSeriesItem*>(R_CatItem->GetLinkedObject());
    if (!series || !IsEditingCatItem() || Row < 0 || Row >= series->GetSubItemCount()) {
        IsOk = false;
        return;
    }
    series->DeleteMember(Row);
}

void TDM_CatProducers::CatPicturesItemSelChange(TObject* Sender, TCatItem* NewItem, bool GetDataFromItem)
{
    BlockCatalogItemSelChange(this, Sender, NewItem, GetDataFromItem);
}

void TDM_CatProducers::PF_PictureSymbolPullDown(TObject* Sender, const TSetTextEvent& OnSetText,
                                                const std::string& Text)
{
    ChooseSymbolForField(CatPictures, Sender, OnSetText, Text);
}
