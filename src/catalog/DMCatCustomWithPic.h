#pragma once
// The catalog modules with companion catalogs of pictures and of drawing blocks (for the diagram
// and the plan), both system-block files beside the product file: "<name>_Obrazki.sbl" and
// "<name>.sbl". Their rows are drawn as block cells.
#include <string>

#include "catalog/DMCatCustomWithDoc.h"

class TCatDlg;
class TJwFieldsGroup;

// The events of a catalog of pictures or blocks: rows drawn as block cells of the system-block
// row height, the chosen item shown in the drawing module's block record, no new items, every
// insertion allowed, the catalog's own loading and storing. Module is the sender the catalog's
// first form is told the chosen item with.
void BindBlockCatalogEvents(TCat& Catalog, TObject* Module);
// The selection of a picture or block catalog: pending edits of the block record are taken;
// a catalog that shows items links the new item to the block record and tells its first form.
void BlockCatalogItemSelChange(TObject* Module, TObject* Sender, TCatItem* NewItem, bool GetDataFromItem);
// The item form of a picture or block catalog: the block record is unlinked; a form already
// there stays, else an item gets a new block item form in the display mode, with the block
// record's type fields on the catalog's type look-up and read-only unless items are edited.
void BlockCatalogGetFormEx(TCustomCat* Catalog, TComponent* Sender, TCatDisplayMode DisplayMode, TCatItem* Item,
                           TCustomCatItemForm0*& Form);
// Lets the user choose in the catalog starting at Text; a chosen symbol that differs goes back
// to the field through OnSetText.
void ChooseSymbolForField(TCustomCat* Catalog, TObject* Sender, const TSetTextEvent& OnSetText,
                          const std::string& Text);
// The window in which a picture or block catalog (and its index catalog) is viewed and chosen
// from, owned by Owner.
TCatDlg* NewBlockChoiceDlg(TComponent* Owner, const char* Name, const char* ListCaption, TCat* Catalog);
// A symbol field whose pull-down button and help both choose in the catalog.
void ChooseSymbolsFrom(TCustomJwField& Field, TCustomCat* Catalog);

class TDM_CatCustomWithPic : public TDM_CatCustomWithDoc {
public:
    explicit TDM_CatCustomWithPic(TComponent* AOwner);
    ~TDM_CatCustomWithPic() override;
    void DataModuleCreate();

    void ReleaseItems(bool RefreshLookUps) override;
    void CloseCatalogs() override;
    void LoadCatalogs(uint8_t SortMode, bool WithDocuments, bool WithBlocks, bool WithPictures) override;
    void LoadFullCatalog(uint8_t SortMode, bool WithDocuments, bool WithBlocks, bool WithPictures) override;
    void AttachItems(bool Full) override;
    void SaveExtraCatalogs(uint8_t Flag) override;

    void LoadPictures();
    void AttachPictureItems();
    // The system-block signatures of the picture and block files.
    static TFileVerInfo* GetPicturesFileVerInfo();

    // --- handlers shared by the picture and block catalogs
    void CatPicturesDrawCatItem(TObject* Sender, TControl* Control, TCanvas& Canvas, TCatItem* Item,
                                const TRect& Rect, uint32_t State);
    void CatPicturesMeasureCatItem(TObject* Sender, TControl* Control, TCatItem* Item, int32_t& Height);
    void CatPicturesItemSelChange(TObject* Sender, TCatItem* NewItem, bool GetDataFromItem);

    std::string PicturesFileName;
    TIndCat* IndCatPictures = nullptr;
    TCat* CatPictures = nullptr;
    TCatDlg* CatPicturesDlg = nullptr;
    TCustomJwField* PF_PictureSymbol = nullptr;

protected:
    // Binds the events of a picture or block catalog to the picture handlers.
    void BindPictureEvents(TCat* Catalog);
    // A symbol field choosing from the catalog; the chosen symbol goes back to the field.
    TCustomJwField* AddSymbolField(const char* Name, const char* Caption, const char* Hint, const char* Value,
                                   TCustomCat* Catalog);
    // Reads a whole picture or block catalog when it still needs it.
    void LoadWholeCompanion(TIndCat* Index, TCat* Catalog, const std::string& Name);
    void OpenCompanionIndex(TIndCat* Index, const std::string& Name);
    void SaveCompanion(TCat* Catalog, const std::string& Name);
};

class TDM_CatCustomWithBloAndPic : public TDM_CatCustomWithPic {
public:
    explicit TDM_CatCustomWithBloAndPic(TComponent* AOwner);
    ~TDM_CatCustomWithBloAndPic() override;
    void DataModuleCreate();

    void ReleaseItems(bool RefreshLookUps) override;
    void CloseCatalogs() override;
    void LoadCatalogs(uint8_t SortMode, bool WithDocuments, bool WithBlocks, bool WithPictures) override;
    void LoadFullCatalog(uint8_t SortMode, bool WithDocuments, bool WithBlocks, bool WithPictures) override;
    void AttachItems(bool Full) override;
    void SaveExtraCatalogs(uint8_t Flag) override;

    void LoadBlocks();
    void AttachBlockItems();

    std::string BlocksFileName;
    TIndCat* IndCatBlocks = nullptr;
    TCat* CatBlocks = nullptr;
    TCatDlg* CatBlocksDlg = nullptr;
    TCustomJwField* PF_BlockForDiagramSymbol = nullptr;
    TCustomJwField* PF_BlockForPlanSymbol = nullptr;
    TJwFieldsGroup* FG_DefOrNoItemSE2014 = nullptr;
};
