#pragma once
// The block catalogs module: the block catalogs registered for drawing, their items attached,
// and for every product type of such a catalog the blocks that draw it on riser diagrams, plans
// and cross-sections.
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"

class TCat;
class TCustomCat;
class TCustomLookUp;
class TCatBlockItem;
class TDiagramPlanAnCrossBlocks;
class TDrawWndConfig;

class TDM_Blocks : public TComponent {
public:
    explicit TDM_Blocks(TComponent* AOwner);
    ~TDM_Blocks() override;

    static constexpr int BlockCatalogCount = 10;
    // Ten application catalogs, never loaded by the program itself.
    TCat* Cat_Blocks[BlockCatalogCount] = {};
    // The ten application catalogs, and the registered ones in registration order.
    std::unique_ptr<TCustomLookUp> LookUpAppl, LookUpSystem;
    std::vector<TCustomCat*> RegisteredBlockCatalogs;  // not owned
    std::vector<TCustomCat*> BlockCatalogsToSetUp;     // not owned
    std::vector<std::unique_ptr<TDiagramPlanAnCrossBlocks>> ViewBlockSets;
    // The window settings of the block editor and of block previews (owned): read from the
    // settings at creation, never written back.
    TDrawWndConfig* DRConf_BlockEdit = nullptr;
    TDrawWndConfig* DRConf_BlockPreview = nullptr;

    // A catalog registered once; a second registration does nothing.
    void RegisterBlockCatalog(TCustomCat* Cat);
    void RebuildBlockLookUps();
    // Every item of the registered catalogs whose System equals the flag is told its catalog.
    void AttachBlockCatalogItems(bool System);
    // The view-block sets of every type of the registered catalogs whose System equals the flag.
    void BuildViewBlockSets(bool System);
    // Registers the system blocks, attaches them, builds their sets and fetches the special-point
    // blocks again. Running it twice leaves what the first run left.
    void SetUpBlockCatalogs();
};

// The view-block sets of every row of the catalog's type look-up: the blocks named after the
// type (diagram, cross-section, plan), the catalog's fall-backs, else the default block. A row
// without a set gets a new one kept in Sets.
void BuildTypeBlockSets(TCustomCat& Cat, std::vector<std::unique_ptr<TDiagramPlanAnCrossBlocks>>& Sets);

// The block catalog file last opened or saved (empty at start).
extern std::string LastBlockFile;
// The open and save dialogs of block catalog files ("*.blo"): true when a file was chosen
// (FileName then holds it), else FileName is kept.
bool OpenBlockFileDialog(std::string& FileName);
bool SaveBlockFileDialog(std::string& FileName);

// The one block catalogs module (made by the start-up after the drawing data module).
extern TDM_Blocks* DM_Blocks;
void CreateBlocksDataModule();
void FreeBlocksDataModule();
