#pragma once
// The producers catalog: one producer item per producer or distributor, read from the older
// producers file. It answers which producer has a symbol, shows a producer's information,
// finds its picture and gives the notice of producers that no longer update their data.
#include <string>

#include "catalog/CustomCat.h"

class TCatItem;
class TCat;
class TCustomJwDBRecord;
class TCustomJwField;
class TIndCat;
class TJwDBRecord;
class TLabelField;
class TLookUp;
class TCustomCatItemForm0;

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
    // A block item form for a picture item; an existing form stays, no item gives none.
    static void CatPicturesGetFormEx(TComponent* Sender, TCatDisplayMode DisplayMode, TCatItem* CatItem,
                                     TCustomCatItemForm0*& Form);
    void R_CatItemLinkObject(TCustomJwDBRecord* Sender);
    // 1 for a blank text when strict, 0 for a blank text or a date, else 13.
    static void PF_LastUpdateDateCheckText(TCustomJwField* Sender, bool ShowErrMsg, bool ValidateStric,
                                           const std::string& Text, uint8_t& Result, bool& UseDefaultProc);

    // The folder of the producers file: the catalog data folder unless set otherwise.
    std::string DataFolder;

    TCat* Cat = nullptr;
    TIndCat* IndCat = nullptr;
    TCat* CatPictures = nullptr;
    TIndCat* IndCatPictures = nullptr;
    TLookUp* LUp_Types = nullptr;
    TLookUp* LUp_Activities = nullptr;
    // The producer shown in the forms; fields named as the forms bind them.
    TJwDBRecord* R_CatItem = nullptr;
    TCustomJwField* PF_NotUpdated = nullptr;
    TLabelField* PFL_NotUpdatedText = nullptr;
};

// The producers module of the running program (nil until the start-up creates it).
extern TDM_CatProducers* DM_CatProducers;
