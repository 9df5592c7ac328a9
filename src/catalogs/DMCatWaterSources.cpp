/*
 * Sets up the water-source catalog module and keeps its type list, blocks and series table
 * connected. The constructor fills one list of source types and shares it among the source and
 * block catalogs, the type field and the series records. Loading runs the inherited work first and
 * then builds the block set of each type from the blocks catalog; TypeBlocks later finds a set
 * through its type row. The series table holds no rows itself: its handlers ask the item record
 * for the linked series at each call.
 */
#include "catalogs/DMCatWaterSources.h"

#include "datafw/CatItems.h"
#include "catalog/CatSeriesItems.h"
#include "datafw/CustomCat.h"
#include "catalogs/CatWaterSources.h"
#include "catalog/RecordFields.h"
#include "datafw/JwDB.h"
#include "datafw/LookUp.h"
#include "foundation/FileVerInfo.h"
#include "graph/DMBlocks.h"
#include "graph/DMGraph.h"
#include "graph/VectPicture.h"
#include "tables/TabRecord.h"

TDM_CatWaterSources* DM_CatWaterSources = nullptr;

namespace {

// One row of the type list. Id is the key TypeBlocks searches by, while Caption and Code are
// passed on to the look-up as its texts.
struct TWaterSourceType {
    const char* Caption;
    const char* Code;
    int32_t Id;
};

const TWaterSourceType kWaterSourceTypes[] = {
    {"ZAM", "ZAM", wsReplacer},
    {"Źródło zimnej wody", "ZW", wsColdWater},
    {"Źródło ciepłej wody", "CW", wsHotWater},
    {"Źródło cyrkulacji", "CYR", wsCirculation},
    {"Źródło zimnej i ciepłej wody", "ZWCW", wsColdAndHotWater},
    {"Źródło ciepłej wody i cyrkulacji", "CWCYR", wsHotWaterAndCirculation},
    {"Źródło zimnej i ciepłej wody i cyrkulacji", "ZWCWCYR", wsAll},
};

}  // namespace

// The order matters: the type list is filled before CreateSeriesTable, which hands it to the
// series' item record, and the global pointer is set last, when the module is complete.
TDM_CatWaterSources::TDM_CatWaterSources(TComponent* AOwner)
    : TDM_CatCustomWithBloAndPic(AOwner),
      FFileVerInfo(std::make_unique<TFileVerInfo>(true, "TDQCDWSO1.61", "TDQCDWSO1.60"))
{
    SetName("DM_CatWaterSources");
    Cat->Caption = IndCat->Caption = "Katalog źródeł wody";
    Cat->DefaultExt = "wso";
    Cat->Filter = "Wszystkie pliki (*.*)|*.*|Źródła wody (*.wso)|*.wso";
    Cat->NewItemClass = []() -> TCatItem* { return new TCatWaterSourItem; };
    CatBlocks->Caption = IndCatBlocks->Caption = "Katalog źródeł wody - Bloki";

    LUp_Types = new TLookUp(this);
    LUp_Types->SetName("LUp_Types");
    for (const TWaterSourceType& t : kWaterSourceTypes) LUp_Types->Add(t.Caption, {}, t.Id, t.Code);
    PF_Typ->SetLookUp(LUp_Types);
    // The blocks catalog names its blocks after these types.
    for (TCustomCat* c : {static_cast<TCustomCat*>(Cat), static_cast<TCustomCat*>(IndCat),
                          static_cast<TCustomCat*>(CatBlocks), static_cast<TCustomCat*>(IndCatBlocks)})
        c->ItemsTypeLookUp = LUp_Types;
    CreateSeriesTable();
    DataModuleCreate();
    // The item record shows the sources' own diagram and plan blocks.
    PF_BlockForDiagramSymbol->SetVisible(true);
    PF_BlockForPlanSymbol->SetVisible(true);
    DM_CatWaterSources = this;
}

TDM_CatWaterSources::~TDM_CatWaterSources()
{
    // Both records let go of the entry and its item first, so neither holds a link while the rest
    // of the module is taken down.
    for (TJwDBRecord* r : {R_Series, R_SeriesCatItem}) r->LinkObjectQuiet(nullptr);
    // The type rows point at sets about to go.
    for (int i = 0; i < LUp_Types->Count(); ++i) LUp_Types->SetItemObject(i, nullptr);
    // A module made later may have taken the global over, and its pointer has to stay.
    if (DM_CatWaterSources == this) DM_CatWaterSources = nullptr;
}

TFileVerInfo* TDM_CatWaterSources::GetFileVerInfo() { return FFileVerInfo.get(); }

void TDM_CatWaterSources::LoadCatalogs(uint8_t SortMode, bool WithDocuments, bool WithBlocks, bool WithPictures)
{
    TDM_CatCustomWithBloAndPic::LoadCatalogs(SortMode, WithDocuments, WithBlocks, WithPictures);
    // The sets are rebuilt even when WithBlocks is false; they then come from whatever CatBlocks
    // holds at that moment.
    AttachTypeBlocks();
}

void TDM_CatWaterSources::LoadFullCatalog(uint8_t SortMode, bool WithDocuments, bool WithBlocks, bool WithPictures)
{
    TDM_CatCustomWithBloAndPic::LoadFullCatalog(SortMode, WithDocuments, WithBlocks, WithPictures);
    AttachTypeBlocks();
}

// FTypeBlocks owns the sets, and the type rows merely point at them. No type list is passed here;
// the constructor has set it on CatBlocks as ItemsTypeLookUp.
void TDM_CatWaterSources::AttachTypeBlocks() { BuildTypeBlockSets(*CatBlocks, FTypeBlocks); }

TCatBlockItem* TDM_CatWaterSources::FindBlock(const std::string& Symbol) const
{
    return dynamic_cast<TCatBlockItem*>(CatBlocks->FindBySymbol(Symbol, false));
}

TDiagramPlanAnCrossBlocks* TDM_CatWaterSources::TypeBlocks(int32_t Id) const
{
    const int index = LUp_Types->IndexOfId(Id);
    return index >= 0 ? dynamic_cast<TDiagramPlanAnCrossBlocks*>(LUp_Types->GetItemObject(index)) : nullptr;
}

TCatWaterSourSeriesItem* TDM_CatWaterSources::CurrentSeries() const
{
    // A linked item that is not a series fails the cast and gives nil, just as no link does; the
    // table handlers then show no rows and refuse edits.
    return dynamic_cast<TCatWaterSourSeriesItem*>(R_CatItem->GetLinkedObject());
}

void TDM_CatWaterSources::CreateSeriesTable()
{
    R_SeriesCatItem = NewSeriesCatItemRecord(this, LUp_Types, "Wycofany z produkcji", "Widoczny");
    // R_SeriesCatItem has to exist already, because the entry record is given it here.
    R_Series = NewSeriesEntryRecord(this, [this]() -> TCatItem* { return CurrentSeries(); }, R_SeriesCatItem);
    TD_Series = new TDBTabData(this);
    TD_Series->SetName("TD_Series");
    TD_Series->SetJwDBRecord(R_Series);
    TD_Series->OnGetCount = [this](TObject*, int32_t& Count) {
        TCatWaterSourSeriesItem* series = CurrentSeries();
        Count = series ? series->GetEntryCount() : 0;
    };
    TD_Series->OnGetRecordLinkedObject = [this](TObject*, int32_t Row, TObject*& Object) {
        TCatWaterSourSeriesItem* series = CurrentSeries();
        // A row outside the series links nothing instead of reaching past the entries.
        Object = series && Row >= 0 && Row < series->GetEntryCount() ? series->GetEntry(Row) : nullptr;
    };
    TD_Series->OnInsRow = [this](TObject*, int32_t Row, bool& IsOk) {
        TCatWaterSourSeriesItem* series = CurrentSeries();
        // Rows can be added just while the module is editing and a series is linked; the new entry
        // is created only after that test, so a refusal leaves nothing to free.
        IsOk = series && IsEditing();
        if (IsOk) series->InsertEntry(Row, new TSeriesItem);
    };
    TD_Series->OnDelRow = [this](TObject*, int32_t Row, bool& IsOk) {
        TCatWaterSourSeriesItem* series = CurrentSeries();
        IsOk = series && IsEditing() && Row >= 0 && Row < series->GetEntryCount();
        if (!IsOk) return;
        // Either record may be linked to the entry being deleted or to the item it stands for, so
        // both are unlinked before DeleteEntry.
        R_Series->LinkObjectQuiet(nullptr);
        R_SeriesCatItem->LinkObjectQuiet(nullptr);
        series->DeleteEntry(Row);
    };
}
