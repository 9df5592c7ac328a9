#pragma once
// The catalog modules of low-loss headers and heat buffers: multi-size equipment whose size rows
// carry one size value (the largest flow of a header, the capacity of a buffer), the item types
// with and without a pump, and the pull-down of an item's sizes for the drawing.
#include <cstdint>
#include <iterator>
#include <string>

#include "catalogs/DMCatDnConnData.h"
#include "controls/EditTypes.h"

class TCatLookUp;
class TControl;
class TLookUp;
class TSubLookUp;
class TCatMultiSize2ConnItemCommon;
class TCatLowLossHeaderItem;
class TCatHeatBufferItem;

// What sets the two catalogs apart.
struct TSizeValueCatalogKind {
    const char* Name;
    const char* Caption;
    const char* FileName;
    const char* Ext;
    const char* Filter;
    const char* SizeLookUpCaption;
    // The picture and block catalogs' captions; none keeps the common ones.
    const char* PicturesCaption;
    const char* BlocksCaption;
    int32_t ClipboardCode;
    TFileVerInfo* (*Signatures)();
    TCatItem* (*NewItem)();
    // The type rows: id, caption, key.
    const struct TSizeValueTypeRow* Types;
    int32_t TypeCount;
    // The size value's field.
    const char* SizeFieldName;
    const char* SizeCaption;
    const char* SizeTabCaption;
    const char* SizeHint;
    const char* SizeUnits;
    double SizeMin;
    double SizeMax;
    // The size value of a row; the empty real for a row of another kind.
    double (*GetSizeValue)(const TItemSize2DnConnDataCommon* Row);
    void (*SetSizeValue)(TItemSize2DnConnDataCommon* Row, double Value);
};

struct TSizeValueTypeRow {
    int32_t Id;
    const char* Caption;
    const char* Key;
};

// Types of this id and above carry a pump.
inline constexpr int32_t SizeValueTypePump = 16384;

class TDM_CatSizeValueCommon : public TDM_CatDnConnDataMultiSizeCommon {
public:
    TDM_CatSizeValueCommon(TComponent* AOwner, const TSizeValueCatalogKind& Kind);
    TFileVerInfo* GetFileVerInfo() override { return FKind.Signatures(); }
    int32_t GetClipboardFormatCode() override { return FKind.ClipboardCode; }

    // One entry per size row of the item: the trimmed size, two blanks, the size field's tab
    // caption and its value with the unit; the entry's symbol is the trimmed size.
    void FillSizeSelection(const TCatMultiSize2ConnItemCommon* Item);
    // Fills the size look-up with the item's rows and pulls it down at X, Y as wide as the
    // control, the row of the text selected; the chosen size goes to OnSetText.
    void ShowSizePullDown(const TCatMultiSize2ConnItemCommon* Item, TControl* Control, const std::string& Text, int X, int Y,
                          const TSetTextEvent& OnSetText);

    TLookUp* LUp_Types = nullptr;
    // The types without pump (offered for an item), the same as the standard ones, and those
    // with a pump.
    TSubLookUp* SLUp_Types = nullptr;
    TSubLookUp* SLUp_Standard = nullptr;
    TSubLookUp* SLUp_Pump = nullptr;
    // The items of those types that the drawing tool bar's equipment buttons offer.
    TCatLookUp* CatLUp_Standard = nullptr;
    TCatLookUp* CatLUp_Pump = nullptr;
    TLookUp* LUp_SizeSelection = nullptr;
    TCustomJwField* PF_ItemSizeValue = nullptr;

private:
    const TSizeValueCatalogKind& FKind;
};

// The low-loss header catalog ("Sprzegla hydrauliczne.sph"); becomes DM_CatLowLossHeaders while
// it lives.
class TDM_CatLowLossHeaders : public TDM_CatSizeValueCommon {
public:
    explicit TDM_CatLowLossHeaders(TComponent* AOwner);
    ~TDM_CatLowLossHeaders() override;

protected:
    TCustomCatItemForm0* CreateItemForm(TCatItem* Item, TComponent* Owner, TCustomCatItemForm0* Old,
                                        TCatDisplayMode Mode) override;
};

// The heat buffer catalog ("Bufory cieplne.hbuf"); becomes DM_CatHeatBuffers while it lives.
class TDM_CatHeatBuffers : public TDM_CatSizeValueCommon {
public:
    explicit TDM_CatHeatBuffers(TComponent* AOwner);
    ~TDM_CatHeatBuffers() override;

protected:
    TCustomCatItemForm0* CreateItemForm(TCatItem* Item, TComponent* Owner, TCustomCatItemForm0* Old,
                                        TCatDisplayMode Mode) override;
};

// The program-wide modules; nil while none exists. One of each is made at start-up, its unit
// started and its catalog opened; a module made later serves while it lives.
extern TDM_CatLowLossHeaders* DM_CatLowLossHeaders;
extern TDM_CatHeatBuffers* DM_CatHeatBuffers;
void CreateHeatBuffersDataModule();
void FreeHeatBuffersDataModule();
void CreateLowLossHeadersDataModule();
void FreeLowLossHeadersDataModule();

// The item of that symbol in the program's catalog; none without the module or such an item.
TCatLowLossHeaderItem* FindCatLowLossHeader(const std::string& Symbol);
TCatHeatBufferItem* FindCatHeatBuffer(const std::string& Symbol);
