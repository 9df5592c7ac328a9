#include "calc/DiagLists.h"

#include <algorithm>
#include <stdexcept>

#include "datafw/DMSystem.h"
#include "calc/ErrList.h"
#include "calc/ErrList16.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpGroup.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {
constexpr int32_t DiagMsgNoErrors = (1 << 16) | 2777;
constexpr int32_t DiagMsgNoFile = (4 << 16) | 2776;
constexpr int32_t DiagMsgNoImportErrors = (1 << 16) | 2778;
constexpr int32_t DiagNoFileHelp = 100;
constexpr uint32_t DiagMsgFormatCaption = 2982;
constexpr uint32_t DiagMsgFormatHint = 2983;
constexpr int32_t DiagPrintChars = 80;

uint8_t DiagLevelBit(const TErrorItem& item) { return static_cast<uint8_t>(1u << ErrorLevelOfEntry(item)); }
} // namespace

uint8_t ErrorLevelOfEntry(const TErrorItem& Item) { return ErrorLevelOfKind(Item.GetKind()); }

bool IsPlaceholderEntry(const TErrorItem& Item)
{
    return Item.Code == DiagMsgNoErrors || Item.Code == DiagMsgNoFile || Item.Code == DiagMsgNoImportErrors;
}

TColor ErrorLevelFieldColor(uint8_t Kind)
{
    const uint32_t color = static_cast<uint32_t>(ErrorKindColor(Kind));
    const uint32_t add = color == 0xFF93FF ? 50 : 150;
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        result |= std::min<uint32_t>(((color >> shift) & 0xFF) + add, 255) << shift;
    return static_cast<TColor>(result);
}

// ================================================================ TErrData

TErrData::~TErrData()
{
    for (TErrListData* list : FLists) list->FErrData = nullptr;
}

int TErrData::Count() const { return FWriter.Count(); }

TErrorItem& TErrData::Items(int Index) const { return FWriter.Items(Index); }

void TErrData::Refresh()
{
    const std::vector<TErrListData*> lists = FLists;
    for (TErrListData* list : lists) list->Rebuild();
    if (OnRefresh) OnRefresh();
}

void TErrData::Clear()
{
    FWriter.Clear();
    FItem = nullptr;
    Refresh();
}

// ================================================================ TErrFileData

void TErrFileData::SetFilename(const std::string& fileName)
{
    FFilename = fileName;
    FItems.clear();
    if (!Trim(fileName).empty()) {
        bool damaged = false;
        try {
            FItems = ReadCalcErrorsFile(fileName, damaged);
        } catch (const Exception&) {
            damaged = true;
        }
        if (damaged) {
            auto item = std::make_unique<TErrorItem>(DiagMsgNoFile);
            item->HelpContext = DiagNoFileHelp;
            FItems.push_back(std::move(item));
        }
    }
    if (FItems.empty()) FItems.push_back(std::make_unique<TErrorItem>(DiagMsgNoErrors));
    Refresh();
}

// ================================================================ TErrListData

TErrListData::TErrListData(TErrData* Data) : TLinesDataSource(nullptr) { SetErrData(Data); }

TErrListData::~TErrListData()
{
    OnRebuilt = nullptr;
    for (TErrList* window : FWindows) window->FData = nullptr;
    if (FErrData) std::erase(FErrData->FLists, this);
}

void TErrListData::SetErrData(TErrData* Data)
{
    if (FErrData) std::erase(FErrData->FLists, this);
    FErrData = Data;
    if (FErrData) FErrData->FLists.push_back(this);
    Rebuild();
}

void TErrListData::SetHasViewFormat(bool On)
{
    if (On == (FViewFormat != nullptr)) return;
    FViewFormat = On ? std::make_unique<TErrListViewFormat>(this) : nullptr;
    Rebuild();
}

void TErrListData::SetLevelsVisible(uint8_t Levels)
{
    if (!FViewFormat) FViewFormat = std::make_unique<TErrListViewFormat>(this);
    FViewFormat->ErrorLevelsVisiblity = Levels & AllMsgLevels;
    FViewFormat->LevelsToItems();
    Rebuild();
}

void TErrListData::LoadFormat(TObjectStream& S)
{
    SetHasViewFormat(true);
    FViewFormat->LevelsToItems();
    FViewFormat->StoreLinksSorted(S, 0, false, false);
    FViewFormat->ItemsToLevels();
    Rebuild();
}

void TErrListData::StoreFormat(TObjectStream& S)
{
    SetHasViewFormat(true);
    FViewFormat->LevelsToItems();
    FViewFormat->StoreLinks(S, 0, false, false);
}

// ---------------------------------------------------------------- TErrListViewFormat

TErrListViewFormat::TErrListViewFormat(TErrListData* AData)
    : TCustomItemViewVisibilityFormat(nullptr, 0, -1, -1), FData(AData)
{
    ErrNumberVisibilityFormat = std::make_unique<TErrItemVisibilityFormat>(nullptr, 1, 2986, 2987);
    ErrNumberVisibilityFormat->SetParentFormat(this);
    LevelsViewFormat = std::make_unique<TLabelViewFormat>(nullptr, 2, 2988, 2989);
    LevelsViewFormat->SetParentFormat(this);
    LegendVisibilityFormat = std::make_unique<TErrItemVisibilityFormat>(nullptr, 3, 2984, 2985);
    LegendVisibilityFormat->SetParentFormat(this);
    if (DM_System) FLevelsLookUp = DM_System->SLUp_DefErrMsgLevels.get();
    RebuildLevels();
}

TErrListViewFormat::~TErrListViewFormat()
{
    // The parts leave the tree children first.
    FLevelItems.clear();
    LegendVisibilityFormat.reset();
    LevelsViewFormat.reset();
    ErrNumberVisibilityFormat.reset();
}

void TErrListViewFormat::SetLevelsLookUp(TCustomLookUp* Value)
{
    if (Value == FLevelsLookUp) return;
    FLevelsLookUp = Value;
    RebuildLevels();
}

void TErrListViewFormat::RebuildLevels()
{
    FLevelItems.clear();
    const int count = FLevelsLookUp ? FLevelsLookUp->Count() : 0;
    for (int i = 0; i < count; ++i) {
        auto item = std::make_unique<TCustomLookUpItemViewVisibilityFormat>(nullptr, 100 + i, -1, -1);
        item->LookUpItem = FLevelsLookUp->GetItem(i);
        item->SetParentFormat(LevelsViewFormat.get());
        FLevelItems.push_back(std::move(item));
    }
    LevelsViewFormat->SetVisibilityInFormatControl(count > 0 ? ivEverywhere : ivBit(iv_No));
    LevelsToItems();
}

void TErrListViewFormat::LevelsToItems()
{
    for (size_t i = 0; i < FLevelItems.size() && i < 4; ++i)
        FLevelItems[i]->SetIVScreen((ErrorLevelsVisiblity & (1u << i)) != 0);
}

void TErrListViewFormat::ItemsToLevels()
{
    for (size_t i = 0; i < FLevelItems.size() && i < 4; ++i) {
        const auto bit = static_cast<uint8_t>(1u << i);
        ErrorLevelsVisiblity = FLevelItems[i]->GetIVScreen() ? (ErrorLevelsVisiblity | bit)
                                                             : (ErrorLevelsVisiblity & ~bit);
    }
}

std::string TErrListViewFormat::GetCaption() { return FData ? FData->ViewFormatCaption() : LoadStr(DiagMsgFormatCaption); }

std::string TErrListViewFormat::GetHint() { return FData ? FData->ViewFormatHint() : LoadStr(DiagMsgFormatHint); }

std::string TErrListData::ViewFormatCaption() const
{
    if (FErrData && !FErrData->Caption.empty()) return FErrData->Caption;
    return LoadStr(DiagMsgFormatCaption);
}

std::string TErrListData::ViewFormatHint() const
{
    if (FErrData && !FErrData->Hint.empty()) return FErrData->Hint;
    const std::string caption = ViewFormatCaption();
    return caption.empty() ? LoadStr(DiagMsgFormatHint) : caption;
}

void TErrListData::Rebuild()
{
    Rows.clear();
    LevelsPresent = 0;
    LevelsShown = 0;
    Selected = 0;
    const auto tell = [this] {
        for (TErrList* window : FWindows) window->DataChanged();
        if (OnRebuilt) OnRebuilt();
    };
    if (!FErrData) {
        tell();
        return;
    }
    int32_t number = 0;
    for (int i = 0; i < FErrData->Count(); ++i) {
        TErrorItem& item = FErrData->Items(i);
        const uint8_t level = DiagLevelBit(item);
        if (!IsPlaceholderEntry(item)) LevelsPresent |= level;
        if (FViewFormat && (FViewFormat->ErrorLevelsVisiblity & level) == 0) continue;
        LevelsShown |= level;
        TErrorItemLink row;
        row.Item = &item;
        if (item.Flags & ErrFlagNumbered) row.Number = ++number;
        Rows.push_back(row);
    }
    tell();
}

bool TErrListData::GetCanShowError() const { return !Rows.empty() && !IsPlaceholderEntry(*Rows.front().Item); }

void TErrListData::ToggleTick(int Row)
{
    if (Row < 0 || Row >= RowCount()) return;
    TErrorItem& item = *Rows[static_cast<size_t>(Row)].Item;
    if ((item.Flags & ErrFlagCheckBox) == 0) return;
    item.Flags ^= ErrFlagTicked;
    const uint16_t ticked = item.Flags & ErrFlagTicked;
    for (size_t k = static_cast<size_t>(Row) + 1; k < Rows.size() && Rows[k].Item->Indent > item.Indent; ++k)
        Rows[k].Item->Flags = static_cast<uint16_t>((Rows[k].Item->Flags & ~ErrFlagTicked) | ticked);
}

TErrList* TErrListData::GetLastFocusedErrList() const
{
    for (TErrList* window : FWindows)
        if (window->Focused()) return window;
    return FWindows.empty() ? nullptr : FWindows.back();
}

void TErrListData::ShowError()
{
    if (TErrList* window = GetLastFocusedErrList()) window->OpenEntry();
}

std::string TErrListData::RowText(int Row) const
{
    if (Row < 0 || Row >= RowCount()) return {};
    const TErrorItemLink& row = Rows[static_cast<size_t>(Row)];
    std::string text;
    row.Item->GetText(text);
    return row.Number > 0 ? std::to_string(row.Number) + ") " + text : text;
}

void TErrListData::GetLineText(int32_t line, std::string& text) { text = RowText(line); }

int32_t TErrListData::GetRowPrnLines(int32_t index, int32_t cXChar, int32_t, int32_t, int32_t BodyWidth)
{
    const int32_t chars = cXChar > 0 && BodyWidth > 0 ? std::max(BodyWidth / cXChar, 1) : DiagPrintChars;
    return static_cast<int32_t>(ErrListPrintPieces(RowText(index), chars).size());
}
