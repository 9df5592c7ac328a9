#include "graph/DMBlocks.h"

#include "datafw/CatLookUp.h"
#include "datafw/CustomCat.h"
#include "datafw/LookUp.h"
#include "graph/DMGraph.h"
#include "graph/DrawWndConfig.h"
#include "datafw/JwDB.h"
#include "foundation/DrawRoutines.h"
#include "foundation/MessageTexts.h"
#include "graph/VectPicture.h"
#include "platform/gui/FileDialogs.h"

TDM_Blocks* DM_Blocks = nullptr;
std::string LastBlockFile;

namespace {

const char* const BlockCatalogCaptions[TDM_Blocks::BlockCatalogCount] = {
    "Tradycyjne pionopiętra", "Poziomy system mieszkaniowy", "Rozdzielaczowy system mieszkaniowy",
    "Zestaw 1", "Zestaw 2", "Zestaw 3", "Zestaw 4", "Zestaw 5", "Zestaw 6", "Zestaw 7"};

enum TView { vDiagram, vCross, vPlan };

bool UsableFor(const TCatBlockItem& Item, TView View)
{
    switch (View) {
    case vDiagram: return Item.GetForDiagram();
    case vCross: return Item.GetForCross();
    default: return Item.GetForPlan();
    }
}

// The first block item of the catalog with the symbol that is usable in the view.
TCatBlockItem* FindViewBlock(TCustomCat& Cat, const std::string& Symbol, TView View)
{
    for (int32_t i = 0; i < Cat.GetCount(); ++i)
        if (auto* b = dynamic_cast<TCatBlockItem*>(Cat.GetItem(i)); b && UsableFor(*b, View) && b->GetProdSymbol() == Symbol)
            return b;
    return nullptr;
}

// The block of a type for the view: the type with the view's suffix, the bare type, then the
// catalog's fall-back block.
TCatBlockItem* ChooseViewBlock(TCustomCat& Cat, const std::string& Type, TView View)
{
    static const char* const suffixes[] = {"_D", "_C", "_P"};
    static const char* const fallBacks[] = {"INNY", "INNY_C", "INNY_P"};
    if (TCatBlockItem* b = FindViewBlock(Cat, Type + suffixes[View], View)) return b;
    if (TCatBlockItem* b = FindViewBlock(Cat, Type, View)) return b;
    return FindViewBlock(Cat, fallBacks[View], View);
}

}  // namespace

TDM_Blocks::TDM_Blocks(TComponent* AOwner) : TComponent(AOwner)
{
    SetName("DM_Blocks");
    for (int i = 0; i < BlockCatalogCount; ++i) {
        Cat_Blocks[i] = new TCat(this);
        Cat_Blocks[i]->SetName("Cat_Blocks" + std::to_string(i));
        Cat_Blocks[i]->Caption = BlockCatalogCaptions[i];
        Cat_Blocks[i]->Filter = "Wszystkie pliki (*.*)|*.*|Bloki (*.blo)|*.blo";
        Cat_Blocks[i]->FilterIndex = 2;
        Cat_Blocks[i]->System = false;
        Cat_Blocks[i]->AllowDuplicates = false;
        Cat_Blocks[i]->AllowEmptySymbols = false;
    }
    LookUpAppl = std::make_unique<TCustomLookUp>();
    LookUpAppl->SetName("LookUpAppl");
    LookUpSystem = std::make_unique<TCustomLookUp>();
    LookUpSystem->SetName("LookUpSystem");
    RegisteredBlockCatalogs.reserve(10);
    BlockCatalogsToSetUp.reserve(10);
    ViewBlockSets.reserve(50);
    RebuildBlockLookUps();
    DRConf_BlockEdit = new TDrawWndConfig(this);
    DRConf_BlockEdit->SetName("DRConf_BlockEdit");
    DRConf_BlockPreview = new TDrawWndConfig(this);
    DRConf_BlockPreview->SetName("DRConf_BlockPreview");
    DRConf_BlockPreview->SetScale(80);
    DRConf_BlockPreview->SetShowGrid(false);
    if (DM_Graph && DM_Graph->R_DrawWndConfig)
        for (TDrawWndConfig* config : {DRConf_BlockEdit, DRConf_BlockPreview})
            DM_Graph->R_DrawWndConfig->LoadFromRegistryForComponent(config, 1);
}

TDM_Blocks::~TDM_Blocks()
{
    // The look-up items of the registered catalogs point at sets about to go.
    for (TCustomCat* cat : RegisteredBlockCatalogs)
        if (cat->ItemsTypeLookUp)
            for (int i = 0; i < cat->ItemsTypeLookUp->Count(); ++i)
                for (const auto& set : ViewBlockSets)
                    if (cat->ItemsTypeLookUp->GetItemObject(i) == set.get()) cat->ItemsTypeLookUp->SetItemObject(i, nullptr);
    if (DM_Blocks == this) DM_Blocks = nullptr;
}

void TDM_Blocks::RegisterBlockCatalog(TCustomCat* Cat)
{
    if (!Cat) return;
    for (TCustomCat* c : RegisteredBlockCatalogs)
        if (c == Cat) return;
    RegisteredBlockCatalogs.push_back(Cat);
    BlockCatalogsToSetUp.push_back(Cat);
    RebuildBlockLookUps();
}

void TDM_Blocks::RebuildBlockLookUps()
{
    LookUpAppl->Clear();
    LookUpSystem->Clear();
    for (TCat* cat : Cat_Blocks) LookUpAppl->Add(std::make_unique<TCatLookUpItem>(cat));
    for (TCustomCat* cat : RegisteredBlockCatalogs) LookUpSystem->Add(std::make_unique<TCatLookUpItem>(cat));
}

void TDM_Blocks::AttachBlockCatalogItems(bool System)
{
    for (TCustomCat* cat : BlockCatalogsToSetUp)
        if (cat->System == System)
            for (int32_t i = 0; i < cat->GetCount(); ++i) cat->GetItem(i)->SetCat(cat);
}

void BuildTypeBlockSets(TCustomCat& Cat, std::vector<std::unique_ptr<TDiagramPlanAnCrossBlocks>>& Sets)
{
    for (int32_t i = 0; i < Cat.GetCount(); ++i)
        if (auto* b = dynamic_cast<TCatBlockItem*>(Cat.GetItem(i))) b->ComputeExtents();
    TCustomLookUp* types = Cat.ItemsTypeLookUp;
    if (!types) return;
    for (int i = 0; i < types->Count(); ++i) {
        const std::string type = GetLookUpItemTextPart(types->GetItem(i), 0);
        auto* set = dynamic_cast<TDiagramPlanAnCrossBlocks*>(types->GetItemObject(i));
        if (!set) {
            Sets.push_back(std::make_unique<TDiagramPlanAnCrossBlocks>());
            set = Sets.back().get();
        }
        TCatBlockItem* diagram = ChooseViewBlock(Cat, type, vDiagram);
        TCatBlockItem* cross = ChooseViewBlock(Cat, type, vCross);
        TCatBlockItem* plan = ChooseViewBlock(Cat, type, vPlan);
        if (!plan) plan = diagram;
        // Copied before the default stands in: with no diagram block the cross-section has none.
        if (!cross) cross = diagram;
        TCatBlockItem* noBlock = DM_Graph ? DM_Graph->GetDefaultBlockItem() : nullptr;
        if (!diagram) diagram = noBlock;
        if (!plan) plan = noBlock;
        for (TCatBlockItem* b : {diagram, plan, cross})
            if (b) b->SetPredefinied(true);
        set->SetDiagramBlock(diagram);
        set->SetPlanBlock(plan);
        set->CrossBlock = cross;
        types->SetItemObject(i, set);
    }
}

void TDM_Blocks::BuildViewBlockSets(bool System)
{
    for (int walk = 0; walk < 2; ++walk)
        for (TCustomCat* cat : BlockCatalogsToSetUp)
            if (cat->System == System) BuildTypeBlockSets(*cat, ViewBlockSets);
}

void TDM_Blocks::SetUpBlockCatalogs()
{
    if (DM_Graph && DM_Graph->Cat_SystemBlocks) RegisterBlockCatalog(DM_Graph->Cat_SystemBlocks);
    AttachBlockCatalogItems(true);
    BuildViewBlockSets(true);
    if (DM_Graph) DM_Graph->FetchPointKindBlocks();
}

namespace {

std::string BlockFileFilter()
{
    return LoadMessage(2869) + " (*.blo)|*.blo|" + LoadMessage(2854) + " (*.*)|*.*";
}

}  // namespace

bool OpenBlockFileDialog(std::string& FileName)
{
    TOpenDialog dialog(nullptr);
    return ExecuteFileDialog(FileName, dialog, 60150, 0, BlockFileFilter(), "blo", LoadMessage(2868));
}

bool SaveBlockFileDialog(std::string& FileName)
{
    TSaveDialog dialog(nullptr);
    return ExecuteFileDialog(FileName, dialog, 60160, 0, BlockFileFilter(), "blo", LoadMessage(2870));
}

void CreateBlocksDataModule()
{
    if (!DM_Blocks) DM_Blocks = new TDM_Blocks(nullptr);
}

void FreeBlocksDataModule()
{
    delete DM_Blocks;
    LastBlockFile.clear();
}
