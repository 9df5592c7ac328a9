#pragma once
// The catalog module with a catalog of documents per product: the documents file lies beside
// the product file (same name, ".cdoc") in the documentation subfolder and is read item by item
// from its index.
#include <string>

#include "catalog/DMCustomDatCat.h"

class TObjectCollection;

class TDM_CatCustomWithDoc : public TDM_CustomDatCat {
public:
    explicit TDM_CatCustomWithDoc(TComponent* AOwner);
    ~TDM_CatCustomWithDoc() override;
    // The companion file names, then the inherited settings; run once the module has its name
    // and file name.
    void DataModuleCreate();

    void ReleaseItems(bool RefreshLookUps) override;
    void CloseCatalogs() override;
    void LoadCatalogs(uint8_t SortMode, bool WithDocuments, bool WithBlocks, bool WithPictures) override;
    void AttachItems(bool Full) override;

    // Opens the documents index (message 2705 when the file cannot be read).
    void OpenDocIndex();
    void AttachDocItems();
    // The document item of the product symbol, taken from the index into CatDoc (which keeps at
    // most 20).
    bool FindDocCatItem(const std::string& Symbol, TCatItem*& Item);
    // The documents of the item's product, or nullptr.
    void CatGetDocItems(TObject* Sender, TCatItem* CatItem, TObjectCollection*& DocItems);
    // The documentation subfolder of the data folder.
    std::string DocFolder() const;

    // Empty (after trimming) until DataModuleCreate names it after FileName.
    std::string DocFileName;
    TIndCat* IndCatDoc = nullptr;
    TCat* CatDoc = nullptr;
};

// Replaces the file name's extension (or adds one).
std::string CatCompanionFileName(const std::string& FileName, const std::string& Suffix, bool KeepExtension);
