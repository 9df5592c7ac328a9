#pragma once
// The producers catalog: one producer item per producer or distributor, read from the older
// producers file. It answers which producer has a symbol, shows a producer's information,
// finds its picture and gives the notice of producers that no longer update their data.
#include <string>

#include "datafw/CustomCat.h"

class TCatDlg;
class TCatItem;
class TCat;
class TCanvas;
class TDBTabData;
class TObjectCollection;
class TCustomJwDBRecord;
class TCustomJwField;
class TIndCat;
class TJwDBRecord;
class TLabelField;
class TLookUp;
class TCustomCatItemForm0;
class TCustomImageList;

class TDM_CatProducers : public TComponent {
public:
    explicit TDM_CatProducers(TComponent* AOwner = nullptr);
    ~TDM_CatProducers() override;

    // Reads "Produc.pro" of DataFolder into the index catalog; every producer gets type 1.
    void LoadCatalog();
    // The producer item of that symbol (case ignored, trimmed); false when there is none.
    bool FindProducer(const std::string& Symbol, TCatItem*& Item);
    bool FindByDisplaySymbol(const std::string& Symbol, TCatItem*& Item);
    // The information of the producer of that name, or message 1934 and false.
    bool ShowProducer(TComponent* Form, const std::string& Name);
    // Views the producer through the catalog's view dialog; the catalog then announces that no
    // item is shown, also when the view fails.
    void ViewProducer(const std::string& Symbol, const TIntSet* Data, std::string& Result);
    // The block item that draws the producer's picture; nil for a blank symbol or none.
    TCatItem* GetProducerPicture(const std::string& PictureSymbol);
    // True while the producer shown in the record is edited in its catalog's edit mode.
    bool IsEditingCatItem();
    // Texts 1889 and 1890 on two lines.
    static std::string GetNotUpdatedNotice();

    // Handlers of the catalogs and the record.
    void CatGetFormEx(TComponent* Sender, TCatDisplayMode DisplayMode, TCatItem* CatItem, TCustomCatItemForm0*& Form);
    void CatItemSelChange(TObject* Sender, TCatItem* NewItem, bool GetDataFromItem);
    // A block item form for a picture item, the block record writable only while editing; an
    // existing form stays, no item gives none.
    void CatPicturesGetFormEx(TComponent* Sender, TCatDisplayMode DisplayMode, TCatItem* CatItem,
                                     TCustomCatItemForm0*& Form);
    void R_CatItemLinkObject(TCustomJwDBRecord* Sender);
    // The document item of a producer: held in the working set, else taken from the index.
    bool FindDocumentItem(const std::string& Symbol, TCatItem*& Item);
    // The document list of the producer's document item; nil when it has none.
    void CatGetDocItems(TCatItem* CatItem, TObjectCollection*& DocItems);

    // The table of all producers and the member table of the series linked to R_CatItem.
    void TD_CatProdItemsGetCount(TObject* Sender, int32_t& Count);
    void TD_CatProdItemsGetRecordLinkedObject(TObject* Sender, int32_t Row, TObject*& Object);
    void TD_SeriesGetCount(TObject* Sender, int32_t& Count);
    void TD_SeriesGetRecordLinkedObject(TObject* Sender, int32_t Row, TObject*& Object);
    // R_SeriesCatItem shows the item the member at Row names.
    void TD_SeriesCellEnter(TObject* Sender, int32_t Row, int32_t Col);
    // Members are inserted and deleted only while the series is edited in its catalog.
    void TD_SeriesInsRow(TObject* Sender, int32_t Row, bool& IsOk);
    void TD_SeriesDelRow(TObject* Sender, int32_t Row, bool& IsOk);

    // The pictures catalog: the chosen picture is shown in the block record and the catalog's
    // first form.
    void CatPicturesItemSelChange(TObject* Sender, TCatItem* NewItem, bool GetDataFromItem);
    // Chooses a picture in the pictures catalog; a different symbol goes back to the field.
    void PF_PictureSymbolPullDown(TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text);
    // 1 for a blank text when strict, 0 for a blank text or a date, else 13.
    static void PF_LastUpdateDateCheckText(TCustomJwField* Sender, bool ShowErrMsg, bool ValidateStric,
                                           const std::string& Text, uint8_t& Result, bool& UseDefaultProc);

    // The folder of the producers file: the catalog data folder unless set otherwise.
    std::string DataFolder;

    TCat* Cat = nullptr;
    TIndCat* IndCat = nullptr;
    TCat* CatPictures = nullptr;
    TIndCat* IndCatPictures = nullptr;
    TCatDlg* CatDlg = nullptr;
    TCatDlg* IndCatDlg = nullptr;
    TCatDlg* CatPicturesDlg = nullptr;
    // The producers' document items: their index and the working set taken from it.
    TIndCat* IndCatDoc = nullptr;
    TCat* TempCatDoc = nullptr;
    // The item-type images of the catalogs and of LUp_Types.
    TCustomImageList* Glyphs = nullptr;
    TLookUp* LUp_Types = nullptr;
    TLookUp* LUp_Activities = nullptr;
    // The producer shown in the forms; fields named as the forms bind them.
    TJwDBRecord* R_CatItem = nullptr;
    TCustomJwField* PF_NotUpdated = nullptr;
    TLabelField* PFL_NotUpdatedText = nullptr;
    // The producer a series member names, and the member row of a series.
    TJwDBRecord* R_SeriesCatItem = nullptr;
    TJwDBRecord* R_Series = nullptr;
    TJwDBRecord* R_CalcParams = nullptr;
    TDBTabData* TD_CatProdItems = nullptr;
    TDBTabData* TD_Series = nullptr;

private:
    void CreateSeriesRecords();
    void CreateDialogs();
};

// The producers module of the running program (nil until the start-up creates it).
extern TDM_CatProducers* DM_CatProducers;
// The start-up's module, named "DM_CatProducers"; its catalogs stay empty until the producers
// file is loaded. Freed by FreeProducersDataModule, whatever DM_CatProducers points at then.
void CreateProducersDataModule();
void FreeProducersDataModule();
