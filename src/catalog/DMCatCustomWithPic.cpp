#include "catalog/DMCatCustomWithPic.h"

#include "catalog/BlockItemHost.h"
#include "datafw/CatCollection.h"
#include "datafw/CatDlg.h"
#include "catalog/CatItemForm.h"
#include "datafw/CatItems.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBGroups.h"
#include "datafw/JwDBString.h"
#include "foundation/Tools.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr uint8_t PicCatId = 121;
constexpr uint8_t BloCatId = 221;
constexpr int32_t PicCatImage = 64;
constexpr uint32_t PicPredefinedFlag = 8;
const char* const PicCatFilter = "Wszystkie pliki (*.*)|*.*|Bloki systemowe (*.sbl)|*.sbl";

void PicCatSetUp(TIndCat* Index, TCat* Catalog, uint8_t Id, TCatDlg* Dlg)
{
    for (TCustomCat* c : {static_cast<TCustomCat*>(Index), static_cast<TCustomCat*>(Catalog)}) {
        c->Id = Id;
        c->ImageIndex = c->TabImageIndex = PicCatImage;
        c->SelectEx = c->ViewEx = false;
        c->OnGetFileVerInfo = [] { return TDM_CatCustomWithPic::GetPicturesFileVerInfo(); };
    }
    Catalog->AllowDuplicates = false;
    Catalog->DefaultExt = "sbl";
    Catalog->Filter = PicCatFilter;
    Catalog->FilterIndex = 2;
    Catalog->IndCat = Index;
    Catalog->SetEditCatDlg(Dlg);
    Catalog->SetSelectCatDlg(Dlg);
    Catalog->SetViewCatDlg(Dlg);
    Dlg->StoreSize = true;
}

}  // namespace

void BindBlockCatalogEvents(TCat& Catalog, TObject* Module)
{
    Catalog.OnDrawCatItem = [](TObject*, TControl* Control, TCanvas& Canvas, TCatItem* Item, const TRect& Rect,
                               uint32_t State) {
        BlockItemHost().DrawBlockItemCell(Control, Canvas, Item, true, State, Rect);
    };
    Catalog.OnMeasureCatItem = [](TObject*, TControl*, TCatItem*, int32_t& Height) {
        BlockItemHost().MeasureBlockRow(Height);
    };
    Catalog.OnItemSelChange = [Module](TObject* Sender, TCatItem* Item, bool Take) {
        BlockCatalogItemSelChange(Module, Sender, Item, Take);
    };
    // No new pictures or blocks are made here.
    Catalog.OnGetNewItem = [](TObject*, TCatItem*& Item) { Item = nullptr; };
    UsePlainItemHandling(Catalog);
}

void BlockCatalogItemSelChange(TObject* Module, TObject* Sender, TCatItem* NewItem, bool GetDataFromItem)
{
    TJwDBRecord* block = BlockItemRecord();
    if (!block) return;
    if (GetDataFromItem) block->PostControls();
    auto* cat = dynamic_cast<TCustomCat*>(Sender);
    if (!cat || !(cat->GetViewEx() || cat->GetSelectEx() || cat->DisplayMode == cdmEditItems)) return;
    if (!NewItem) {
        block->LinkObjectQuiet(nullptr);
        return;
    }
    block->LinkObject(NewItem);
    if (TCustomCatItemForm0* form = GetFirstCatForm(cat); form && form->OnItemSelChange)
        form->OnItemSelChange(Module, NewItem, false);
}

void BlockCatalogGetFormEx(TCustomCat* Catalog, TComponent* Sender, TCatDisplayMode DisplayMode, TCatItem* Item,
                           TCustomCatItemForm0*& Form)
{
    TJwDBRecord* block = BlockItemRecord();
    if (block) block->LinkObjectQuiet(nullptr);
    if (Form || !Item) return;
    TBlockItemHost& host = BlockItemHost();
    Form = host.NewBlockItemForm(Sender);
    if (!Form) return;
    if (block) host.SetBlockTypeLookUp(Catalog->ItemsTypeLookUp);
    Form->SetDisplayMode(DisplayMode);
    if (block) block->SetFieldsReadOnly(DisplayMode != cdmEditItems && DisplayMode != cdmEditandSelectItems, true);
}

void ChooseSymbolForField(TCustomCat* Catalog, TObject* Sender, const TSetTextEvent& OnSetText,
                          const std::string& Text)
{
    std::string result;
    Catalog->EditItemNotify(
        Text, nullptr, result,
        [Sender, OnSetText](TObject*, TObject*, const std::string& Symbol, TObject*) {
            if (OnSetText) OnSetText(Sender, Symbol, {});
        },
        Sender);
}

TCatDlg* NewBlockChoiceDlg(TComponent* Owner, const char* Name, const char* ListCaption, TCat* Catalog)
{
    auto* dlg = new TCatDlg(Owner);
    dlg->SetName(Name);
    dlg->SetListCaption(ListCaption);
    dlg->SetOptions(CatOption(voInfoItemBtn) | CatOption(voSelProd) | CatOption(voSeltyp));
    dlg->StoreSize = true;
    for (TCustomCat* c : {static_cast<TCustomCat*>(Catalog), static_cast<TCustomCat*>(Catalog->IndCat)}) {
        if (!c) continue;
        c->SetEditCatDlg(dlg);
        c->SetSelectCatDlg(dlg);
        c->SetViewCatDlg(dlg);
    }
    return dlg;
}

void ChooseSymbolsFrom(TCustomJwField& Field, TCustomCat* Catalog)
{
    Field.SetBtnStyle(btnsArrowDown);
    const auto choose = [Catalog](TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text) {
        ChooseSymbolForField(Catalog, Sender, OnSetText, Text);
    };
    Field.OnPullDown = [choose](TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text, int, int,
                                int, int) { choose(Sender, OnSetText, Text); };
    Field.OnHelp = choose;
}

// ------------------------------------------------------------------------------ pictures

TDM_CatCustomWithPic::TDM_CatCustomWithPic(TComponent* AOwner) : TDM_CatCustomWithDoc(AOwner)
{
    CatPicturesDlg = new TCatDlg(this);
    CatPicturesDlg->SetName("CatPicturesDlg");
    CatPicturesDlg->SetListCaption("Obrazki");
    CatPicturesDlg->SetOptions(CatOption(voSelProd) | CatOption(voSeltyp) | CatOption(voProd));
    IndCatPictures = new TIndCat(this);
    IndCatPictures->SetName("IndCatPictures");
    CatPictures = new TCat(this);
    CatPictures->SetName("CatPictures");
    PicCatSetUp(IndCatPictures, CatPictures, PicCatId, CatPicturesDlg);
    CatPictures->AllowEmptySymbols = true;
    CatPictures->SQLTableName = "catdztpic";
    BindPictureEvents(CatPictures);
    // The catalog's own SQL export stays off: the pictures are exported with their items.
    CatPictures->OnBeginSQLExport = [](TObject*, bool& UseDefaultProc) { UseDefaultProc = false; };
    Cat->PicturesCat = IndCat->PicturesCat = CatPictures;
    PF_PictureSymbol = AddSymbolField("PF_PictureSymbol", "Символ изображения",
                                      "Изображение или снимок выбранного элемента.", "PictureSymbol", CatPictures);
    static_cast<TPropertyStringField*>(PF_PictureSymbol)->DefaultValueProperty = "DefPictureSymbol";
    PF_PictureSymbol->SetRequired(false);
    PF_PictureSymbol->SetDisplayLength(20);
    PF_PictureSymbol->SetTabDisplayLength(20);
    PF_PictureSymbol->SetTreeDisplayLength(20);
}

TDM_CatCustomWithPic::~TDM_CatCustomWithPic()
{
    UnlinkBlockItemRecord();
    UnlinkItemRecord();
}

void TDM_CatCustomWithPic::DataModuleCreate()
{
    if (Trim(PicturesFileName).empty()) PicturesFileName = CatCompanionFileName(FileName, "_Obrazki.sbl", false);
    TDM_CatCustomWithDoc::DataModuleCreate();
    PF_PictureSymbol->SetVisible(false);
}

TFileVerInfo* TDM_CatCustomWithPic::GetPicturesFileVerInfo() { return SystemBlockSignatures; }

void TDM_CatCustomWithPic::BindPictureEvents(TCat* Catalog)
{
    BindBlockCatalogEvents(*Catalog, this);
    // There is no item form.
    Catalog->OnGetFormEx = [](TComponent*, TCatDisplayMode, TCatItem*, TCustomCatItemForm0*&) {};
}

TCustomJwField* TDM_CatCustomWithPic::AddSymbolField(const char* Name, const char* Caption, const char* Hint,
                                                     const char* Value, TCustomCat* Catalog)
{
    auto* f = new TPropertyStringField(R_CatItem);
    f->SetName(Name);
    f->SetCaption(Caption);
    f->SetHint(Hint);
    f->SetRecord(R_CatItem);
    f->ValueProperty = Value;
    f->SetCat(Catalog);
    ChooseSymbolsFrom(*f, Catalog);
    return f;
}

void TDM_CatCustomWithPic::CatPicturesDrawCatItem(TObject*, TControl* Control, TCanvas& Canvas, TCatItem* Item,
                                                  const TRect& Rect, uint32_t State)
{
    BlockItemHost().DrawBlockItemCell(Control, Canvas, Item, true, State, Rect);
}

void TDM_CatCustomWithPic::CatPicturesMeasureCatItem(TObject*, TControl*, TCatItem*, int32_t& Height)
{
    BlockItemHost().MeasureBlockRow(Height);
}

void TDM_CatCustomWithPic::CatPicturesItemSelChange(TObject* Sender, TCatItem* NewItem, bool GetDataFromItem)
{
    BlockCatalogItemSelChange(this, Sender, NewItem, GetDataFromItem);
}

void TDM_CatCustomWithPic::ReleaseItems(bool RefreshLookUps)
{
    TDM_CatCustomWithDoc::ReleaseItems(RefreshLookUps);
    UnlinkBlockItemRecord();
    CatPictures->KeepOnlyFlagged(PicPredefinedFlag);
}

void TDM_CatCustomWithPic::CloseCatalogs()
{
    TDM_CatCustomWithDoc::CloseCatalogs();
    UnlinkBlockItemRecord();
    CatPictures->Close(true);
}

void TDM_CatCustomWithPic::OpenCompanionIndex(TIndCat* Index, const std::string& Name)
{
    ReadCatalogFile(*Index, DataFolder, Name, false, [&](const std::string& file, bool show) {
        Index->LoadFromFile(file, GetPicturesFileVerInfo(), 1, show);
    });
    Index->AttachItems();
}

void TDM_CatCustomWithPic::LoadWholeCompanion(TIndCat* Index, TCat* Catalog, const std::string& Name)
{
    Index->Close(false);
    if (!Catalog->NeedsLoading()) return;
    ReadCatalogFile(*Catalog, DataFolder, Name, false, [&](const std::string& file, bool show) {
        Catalog->LoadFromFile(file, GetPicturesFileVerInfo(), 0, show);
    });
    Catalog->AttachItems();
}

void TDM_CatCustomWithPic::SaveCompanion(TCat* Catalog, const std::string& Name)
{
    if (!Catalog->NeedsLoading())
        Catalog->SaveToFile(CatalogFileIn(DataFolder, Name), GetPicturesFileVerInfo());
}

void TDM_CatCustomWithPic::LoadCatalogs(uint8_t SortMode, bool WithDocuments, bool, bool WithPictures)
{
    TDM_CatCustomWithDoc::LoadCatalogs(SortMode, WithDocuments, true, true);
    CatPictures->Close(false);
    CatPictures->SetSortMode(SortMode);
    if (WithPictures) OpenCompanionIndex(IndCatPictures, PicturesFileName);
}

void TDM_CatCustomWithPic::LoadFullCatalog(uint8_t SortMode, bool WithDocuments, bool WithBlocks, bool WithPictures)
{
    TDM_CatCustomWithDoc::LoadFullCatalog(SortMode, WithDocuments, WithBlocks, WithPictures);
    if (WithPictures) LoadPictures();
}

void TDM_CatCustomWithPic::LoadPictures() { LoadWholeCompanion(IndCatPictures, CatPictures, PicturesFileName); }

void TDM_CatCustomWithPic::AttachItems(bool Full)
{
    TDM_CatCustomWithDoc::AttachItems(Full);
    AttachPictureItems();
}

void TDM_CatCustomWithPic::AttachPictureItems()
{
    CatPictures->AttachItems();
    IndCatPictures->AttachItems();
}

void TDM_CatCustomWithPic::SaveExtraCatalogs(uint8_t Flag)
{
    TDM_CatCustomWithDoc::SaveExtraCatalogs(Flag);
    SaveCompanion(CatPictures, PicturesFileName);
}

// ------------------------------------------------------------------------------ blocks

TDM_CatCustomWithBloAndPic::TDM_CatCustomWithBloAndPic(TComponent* AOwner) : TDM_CatCustomWithPic(AOwner)
{
    CatBlocksDlg = new TCatDlg(this);
    CatBlocksDlg->SetName("CatBlocksDlg");
    CatBlocksDlg->SetListCaption("Bloki");
    CatBlocksDlg->SetOptions(CatOption(voInfoItemBtn) | CatOption(voSelProd) | CatOption(voSeltyp));
    IndCatBlocks = new TIndCat(this);
    IndCatBlocks->SetName("IndCatBlocks");
    CatBlocks = new TCat(this);
    CatBlocks->SetName("CatBlocks");
    CatBlocks->Caption = "Bloki";
    PicCatSetUp(IndCatBlocks, CatBlocks, BloCatId, CatBlocksDlg);
    CatBlocks->AllowDuplicates = true;
    CatBlocks->AllowEmptySymbols = true;
    BindPictureEvents(CatBlocks);
    Cat->BlocksCat = IndCat->BlocksCat = CatBlocks;
    PF_BlockForDiagramSymbol = AddSymbolField(
        "PF_BlockForDiagramSymbol", "Blok rozwinięcie",
        "Symbol bloku używanego przy rysowaniu elementu na rozwinięciu. Puste pole oznacza domyślny blok "
        "automatycznie określany w oparciu o typ elementu.",
        "BlockForDiagramSymbol", CatBlocks);
    PF_BlockForPlanSymbol = AddSymbolField(
        "PF_BlockForPlanSymbol", "Blok rzut",
        "Symbol bloku używanego przy rysowaniu elementu na rzucie. Puste pole oznacza domyślny blok automatycznie "
        "określany w oparciu o typ elementu.",
        "BlockForPlanSymbol", CatBlocks);
    PF_BlockForPlanSymbol->SetBtnStyle(btnsNo);
    FG_DefOrNoItemSE2014 = new TJwFieldsGroup(this);
    FG_DefOrNoItemSE2014->SetName("FG_DefOrNoItemSE2014");
    FG_DefOrNoItemSE2014->SetColumnVisible(false);
}

TDM_CatCustomWithBloAndPic::~TDM_CatCustomWithBloAndPic()
{
    UnlinkBlockItemRecord();
    UnlinkItemRecord();
}

void TDM_CatCustomWithBloAndPic::DataModuleCreate()
{
    if (Trim(BlocksFileName).empty()) BlocksFileName = CatCompanionFileName(FileName, ".sbl", true);
    TDM_CatCustomWithPic::DataModuleCreate();
    PF_BlockForDiagramSymbol->SetVisible(false);
    PF_BlockForPlanSymbol->SetVisible(false);
}

void TDM_CatCustomWithBloAndPic::ReleaseItems(bool RefreshLookUps)
{
    TDM_CatCustomWithPic::ReleaseItems(RefreshLookUps);
    CatBlocks->KeepOnlyFlagged(PicPredefinedFlag);
}

void TDM_CatCustomWithBloAndPic::CloseCatalogs()
{
    TDM_CatCustomWithPic::CloseCatalogs();
    CatBlocks->Close(true);
}

void TDM_CatCustomWithBloAndPic::LoadCatalogs(uint8_t SortMode, bool WithDocuments, bool WithBlocks,
                                              bool WithPictures)
{
    TDM_CatCustomWithPic::LoadCatalogs(SortMode, WithDocuments, WithBlocks, WithPictures);
    CatBlocks->SetSortMode(SortMode);
    if (WithBlocks && CatBlocks->NeedsLoading()) OpenCompanionIndex(IndCatBlocks, BlocksFileName);
}

void TDM_CatCustomWithBloAndPic::LoadFullCatalog(uint8_t SortMode, bool WithDocuments, bool WithBlocks,
                                                 bool WithPictures)
{
    TDM_CatCustomWithPic::LoadFullCatalog(SortMode, WithDocuments, WithBlocks, WithPictures);
    if (WithBlocks) LoadBlocks();
}

void TDM_CatCustomWithBloAndPic::LoadBlocks() { LoadWholeCompanion(IndCatBlocks, CatBlocks, BlocksFileName); }

void TDM_CatCustomWithBloAndPic::AttachItems(bool Full)
{
    TDM_CatCustomWithPic::AttachItems(Full);
    AttachBlockItems();
}

void TDM_CatCustomWithBloAndPic::AttachBlockItems()
{
    CatBlocks->AttachItems();
    IndCatBlocks->AttachItems();
}

void TDM_CatCustomWithBloAndPic::SaveExtraCatalogs(uint8_t Flag)
{
    TDM_CatCustomWithPic::SaveExtraCatalogs(Flag);
    SaveCompanion(CatBlocks, BlocksFileName);
}
