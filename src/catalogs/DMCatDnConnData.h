#pragma once
// The data-module bases of the equipment catalogs: items with one connection on each side, and
// multi-size items with the item's two connection types, the size-row record and the table of
// the current item's size rows, whose connection fields show a row's own connection or the one
// it inherits.
#include "catalog/DMCatCustomWithPic.h"

class TCatDnConnDataItemCommon;
class TCatMultiSize2ConnItemCommon;
class TDBTabData;
class TItemSize2DnConnDataCommon;
class TJwDBRecord;

class TDM_CatDnConnDataCommon : public TDM_CatCustomWithBloAndPic {
public:
    explicit TDM_CatDnConnDataCommon(TComponent* AOwner);
    // The item linked to R_CatItem; none without one.
    TCatDnConnDataItemCommon* GetCurrentItem() const;

    // A typed size takes the side's type in front, for the check and for the value alike.
    TCustomJwField* PF_BoilerSideConnText = nullptr;
    TCustomJwField* PF_InstallationSideConnText = nullptr;
    // Upper case, at most 512 characters.
    TCustomJwField* PF_CatSymbol = nullptr;
};

class TDM_CatDnConnDataMultiSizeCommon : public TDM_CatCustomWithBloAndPic {
public:
    explicit TDM_CatDnConnDataMultiSizeCommon(TComponent* AOwner);
    ~TDM_CatDnConnDataMultiSizeCommon() override;
    // The base creation; the sizes table is read-only.
    void DataModuleCreate();
    // The base's change events, then the sizes table recounts.
    void DoChangeAll(TObject* Object) override;

    // The item linked to R_CatItem; none without one.
    TCatMultiSize2ConnItemCommon* GetCurrentItem() const;
    // The row linked to R_ItemSize while there is a current item.
    TItemSize2DnConnDataCommon* GetCurrentItemSize() const;
    // CheckCatItemFields of this module under code 221 and ItemCheckHeading.
    bool CheckCatItem(TCatItem* Item);
    // The heading message of the item check (0: none).
    uint32_t ItemCheckHeading = 0;

    // --- the sizes table
    void TD_ItemSizesGetCount(TObject* Sender, int32_t& Count);
    void TD_ItemSizesGetRecordLinkedObject(TObject* Sender, int32_t Row, TObject*& Object);
    // A new row of the item's row class at Row; refused without a current item.
    void TD_ItemSizesInsRow(TObject* Sender, int32_t Row, bool& IsOk);
    void TD_ItemSizesDelRow(TObject* Sender, int32_t Row, bool& IsOk);

    TCustomJwField* PF_BoilerSideConnType = nullptr;
    TCustomJwField* PF_InstallationSideConnType = nullptr;
    TJwDBRecord* R_ItemSize = nullptr;
    TDBTabData* TD_ItemSizes = nullptr;
    TCustomJwField* PF_ItemSize = nullptr;
    TCustomJwField* PF_ItemBoilerSideConnText = nullptr;
    TCustomJwField* PF_ItemInstallationSideConnText = nullptr;
    TCustomJwField* PF_ItemKvBoiler = nullptr;
    TCustomJwField* PF_ItemKvInstallation = nullptr;
    TCustomJwField* PF_ItemCatSymbol = nullptr;

protected:
    void CheckItemData(TCatItem* Item) override { CheckCatItem(Item); }

private:
    void CreateConnTypeFields();
    void CreateSizeRecord();
};

// The item's visible fields of the module's item record, read-only ones included, checked under
// the error code with the errors writer's object set to the item's number (back to -1
// afterwards, also when a check raises); a predefined item passes. Each failing field posts
// one entry: with a heading message, that message with the item's display symbol and the
// field's caption as its parameter, else the field's caption as its text. False when a field
// fails.
bool CheckCatItemFields(TDM_CustomDatCat& Module, TCatItem* Item, int32_t Code, uint32_t HeadingMsg = 0);
