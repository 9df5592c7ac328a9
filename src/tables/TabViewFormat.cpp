#include "tables/TabViewFormat.h"

#include "datafw/JwDBViewFormats.h"
#include "foundation/FileVerInfo.h"
#include "foundation/ObjStream.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/StringList.h"
#include "tables/TabData.h"

namespace {

TFileVerInfo* TabFormatFileVerInfo = nullptr;

// The places a mask is copied to: every one but "none".
constexpr TDisplayDevice TabFormatPlaces[] = {iv_All, iv_Screen, iv_Printer, iv_File, iv_Excel};

void TabFormatSetPlace(TCustomItemViewVisibilityFormat& Item, TDisplayDevice Place, bool On)
{
    const TVisibility v = Item.GetVisibility();
    // "All" stands for every device: a device taken away takes it along.
    const TVisibility off = static_cast<TVisibility>(ivBit(Place) | (Place == iv_All ? 0 : ivBit(iv_All)));
    Item.SetVisibility(On ? static_cast<TVisibility>(v | ivBit(Place)) : static_cast<TVisibility>(v & ~off));
}

// Offered in the format control only while it has items.
void TabFormatOfferIfFilled(TColumnsLabelViewFormat& Item)
{
    const TVisibilityInFormatControl v = Item.GetVisibilityInFormatControl();
    const bool offered = (v & ivBit(iv_No)) == 0;
    if (Item.ItemCount() == 0 && offered)
        Item.SetVisibilityInFormatControl(static_cast<TVisibilityInFormatControl>((v & ~ivEverywhere) | ivBit(iv_No)));
    else if (Item.ItemCount() > 0 && !offered)
        Item.SetVisibilityInFormatControl(static_cast<TVisibilityInFormatControl>((v & ~ivBit(iv_No)) | ivEverywhere));
}

TCustomTabData* TabFormatDataOf(TCustomItemViewFormat* Item)
{
    // The rows item stands beside the tree: its items fall back on their owner.
    TTabViewFormat* root = FindTableViewFormat(Item);
    return root ? root->GetTabData() : dynamic_cast<TCustomTabData*>(Item->OwnerComponent);
}

}  // namespace

// ---------------------------------------------------------------- items

TTabHeaderVisibilityFormat::TTabHeaderVisibilityFormat(TComponent* AOwner, int32_t AIndex, int32_t ACaptionId,
                                                       int32_t AHintId)
    : TTabItemVisibilityFormat(AOwner, AIndex, ACaptionId, AHintId)
{
}

TTabHeaderVisibilityFormat::~TTabHeaderVisibilityFormat() { UnitsVisibility.reset(); }

TColumnVisibilityFormat::TColumnVisibilityFormat(TComponent* AOwner, int32_t AColumn)
    : TCustomTabItemVisibilityFormat(AOwner, 10000 + AColumn, -1, -1), Column(AColumn)
{
}

std::string TColumnVisibilityFormat::GetCaption()
{
    std::string text;
    if (TCustomTabData* data = TabFormatDataOf(this)) data->GetColumnFormatTitle(Column, text);
    return text;
}

std::string TColumnVisibilityFormat::GetHint()
{
    std::string text;
    if (TCustomTabData* data = TabFormatDataOf(this)) data->GetColumnHintTitle(Column, text);
    return text;
}

TRowVisibilityFormat::TRowVisibilityFormat(TComponent* AOwner, int32_t ARow)
    : TCustomTabItemVisibilityFormat(AOwner, 20000 + ARow, -1, -1), Row(ARow)
{
}

std::string TRowVisibilityFormat::GetCaption()
{
    std::string text;
    if (TCustomTabData* data = TabFormatDataOf(this)) data->GetRowFormatTitle(Row, text);
    return text;
}

std::string TRowVisibilityFormat::GetHint()
{
    std::string text;
    if (TCustomTabData* data = TabFormatDataOf(this)) data->GetRowFormatHint(Row, text);
    return text;
}

TColumnsLabelViewFormat::~TColumnsLabelViewFormat() { FreeItems(); }

void TColumnsLabelViewFormat::AddItem(std::unique_ptr<TCustomItemViewFormat> Item)
{
    Item->SetParentFormat(this);
    FItems.push_back(std::move(Item));
}

void TColumnsLabelViewFormat::FreeItems()
{
    while (!FItems.empty()) {
        std::unique_ptr<TCustomItemViewFormat> item = std::move(FItems.front());
        FItems.erase(FItems.begin());
        item->SetParentFormat(nullptr);
    }
}

// ---------------------------------------------------------------- the root

TTabViewFormat::TTabViewFormat(TCustomTabData* AOwner, int32_t AIndex, int32_t ACaptionId, int32_t AHintId)
    : TCustomItemViewVisibilityFormat(AOwner, AIndex, ACaptionId, AHintId)
{
    BodyVisibility = std::make_unique<TTabItemVisibilityFormat>(AOwner, 1, 2974, 2975);
    BodyVisibility->SetParentFormat(this);
    CompareVisibility = std::make_unique<TJwFieldObjectValueViewFormat>(AOwner, 2, -1, -1);
    CompareVisibility->SetValueObject(this);
    CompareVisibility->SetParentFormat(BodyVisibility.get());
    // The sort key is carried with the format but has no place to set: the format editor shows
    // no row for it (its links are still stored).
    CompareVisibility->SetVisibilityInFormatControl(CompareVisibility->GetVisibilityInFormatControl() |
                                                    ivBit(iv_DontAddSelf));
    HeaderVisibility = std::make_unique<TTabHeaderVisibilityFormat>(AOwner, 3, 2976, 2979);
    HeaderVisibility->SetParentFormat(BodyVisibility.get());
    HeaderVisibility->UnitsVisibility = std::make_unique<TTabItemVisibilityFormat>(AOwner, 101, 2977, 2980);
    HeaderVisibility->UnitsVisibility->SetParentFormat(HeaderVisibility.get());
    LegendVisibility = std::make_unique<TTabItemVisibilityFormat>(AOwner, 4, 2978, 2981);
    LegendVisibility->SetParentFormat(BodyVisibility.get());
    ColumnsViewFormat = std::make_unique<TColumnsLabelViewFormat>(AOwner, 5, 2970, 2971);
    ColumnsViewFormat->SetParentFormat(BodyVisibility.get());
    RowsItem = std::make_unique<TColumnsLabelViewFormat>(AOwner, 6, 2972, 2973);
    HeaderItem = HeaderVisibility.get();
    UnitsItem = HeaderVisibility->UnitsVisibility.get();
}

TTabViewFormat::~TTabViewFormat()
{
    // The parts leave the tree children first, so no part outlives the one it hangs under.
    CompareVisibility.reset();
    if (ColumnsViewFormat) ColumnsViewFormat->FreeItems();
    if (RowsItem) RowsItem->FreeItems();
    if (HeaderVisibility) HeaderVisibility->UnitsVisibility.reset();
    LegendVisibility.reset();
    HeaderVisibility.reset();
    ColumnsViewFormat.reset();
    RowsItem.reset();
    BodyVisibility.reset();
}

TCustomTabData* TTabViewFormat::GetTabData() const { return dynamic_cast<TCustomTabData*>(OwnerComponent); }

std::string TTabViewFormat::GetCaption()
{
    TCustomTabData* data = GetTabData();
    if (data && !data->GetCaption().empty()) return data->GetCaption();
    return LoadStr(2968);
}

std::string TTabViewFormat::GetHint()
{
    TCustomTabData* data = GetTabData();
    if (data) {
        if (!data->GetHint().empty()) return data->GetHint();
        if (!data->GetCaption().empty()) return GetCaption();
    }
    return LoadStr(2969);
}

int32_t TTabViewFormat::GetCompareKey() const
{
    TCustomTabData* data = GetTabData();
    return data ? data->CompareKey : 0;
}

void TTabViewFormat::SetCompareKey(int32_t Value)
{
    if (TCustomTabData* data = GetTabData()) data->SetCompareKey(Value);
}

void TTabViewFormat::PropagateChange()
{
    TCustomItemViewVisibilityFormat::PropagateChange();
    if (TCustomTabData* data = GetTabData()) data->FormatChanged(11);
}

void TTabViewFormat::AddLinkedFormat(TCustomItemViewFormat* Format)
{
    if (Format) AddObjectLink(Format)->Owned = true;
}

void TTabViewFormat::RebuildItems()
{
    TCustomTabData* data = GetTabData();
    if (!data || !ColumnsViewFormat || !RowsItem) return;
    // Columns are plain items: fields carry no view formats of their own here.
    ColumnsViewFormat->FreeItems();
    const int32_t columns = data->GetColumnCount();
    for (int32_t i = 0; i < columns; ++i)
        ColumnsViewFormat->AddItem(std::make_unique<TColumnVisibilityFormat>(data, i));
    TabFormatOfferIfFilled(*ColumnsViewFormat);
    RowsItem->FreeItems();
    const int32_t rows = data->RowFormatTitles().Count();
    for (int32_t i = 0; i < rows; ++i) RowsItem->AddItem(std::make_unique<TRowVisibilityFormat>(data, i));
    TabFormatOfferIfFilled(*RowsItem);
    for (TDisplayDevice place : TabFormatPlaces) {
        CopyRowMask(place, data->RowMask);
        CopyColMask(place, data->ColMask);
    }
}

void TTabViewFormat::CopyRowMask(TDisplayDevice Place, int32_t RowMask)
{
    if (!RowsItem) return;
    for (int32_t i = 0; i < RowsItem->ItemCount(); ++i)
        if (auto* item = dynamic_cast<TCustomItemViewVisibilityFormat*>(RowsItem->Item(i)))
            TabFormatSetPlace(*item, Place, i < 31 && ((RowMask >> i) & 1) != 0);
}

void TTabViewFormat::CopyColMask(TDisplayDevice Place, int64_t ColMask)
{
    if (!ColumnsViewFormat) return;
    for (int32_t i = 0; i < ColumnsViewFormat->ItemCount(); ++i)
        if (auto* item = dynamic_cast<TCustomItemViewVisibilityFormat*>(ColumnsViewFormat->Item(i)))
            TabFormatSetPlace(*item, Place, i >= 64 || (i < 63 && ((ColMask >> i) & 1) != 0));
}

TTabViewFormat* FindTableViewFormat(TCustomItemViewFormat* Item)
{
    for (TCustomItemViewFormat* f = Item; f; f = f->GetParentFormat())
        if (auto* root = dynamic_cast<TTabViewFormat*>(f)) return root;
    return nullptr;
}

void InitTabViewFormatUnit()
{
    RegisterStreamClass<TTabViewFormat>();
    RegisterStreamClass<TTabHeaderVisibilityFormat>();
    RegisterStreamClass<TTabItemVisibilityFormat>();
    RegisterStreamClass<TColumnsLabelViewFormat>();
    if (!TabFormatFileVerInfo) TabFormatFileVerInfo = new TFileVerInfo(false, "TAB 1.00");
}

void DoneTabViewFormatUnit()
{
    delete TabFormatFileVerInfo;
    TabFormatFileVerInfo = nullptr;
}
