#include "calc/DiagLists.h"

#include <algorithm>
#include <stdexcept>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {
constexpr int32_t DiagMsgNoErrors = (1 << 16) | 2777;
constexpr int32_t DiagMsgNoFile = (4 << 16) | 2776;
constexpr int32_t DiagMsgNoImportErrors = (1 << 16) | 2778;
constexpr int32_t DiagNoFileHelp = 100;
constexpr uint16_t DiagFlagTicked = 2;
constexpr uint16_t DiagFlagNumbered = 4;
constexpr uint16_t DiagFlagCheckBox = 8;

uint8_t DiagLevelBit(const TErrorItem& item) { return static_cast<uint8_t>(1u << ErrorLevelOfKind(item.GetKind())); }
} // namespace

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

int TErrData::Count() const { return 0; }

TErrorItem& TErrData::Items(int) const { throw std::out_of_range("TErrData::Items"); }

void TErrData::Refresh()
{
    const std::vector<TErrListData*> lists = FLists;
    for (TErrListData* list : lists) list->Rebuild();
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

TErrListData::TErrListData(TErrData* Data) { SetErrData(Data); }

TErrListData::~TErrListData() { SetErrData(nullptr); }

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
    FViewFormat = On ? std::make_unique<TErrListViewFormat>() : nullptr;
    Rebuild();
}

void TErrListData::Rebuild()
{
    Rows.clear();
    LevelsPresent = 0;
    LevelsShown = 0;
    Selected = 0;
    if (!FErrData) return;
    int32_t number = 0;
    for (int i = 0; i < FErrData->Count(); ++i) {
        TErrorItem& item = FErrData->Items(i);
        const uint8_t level = DiagLevelBit(item);
        if (!IsPlaceholderEntry(item)) LevelsPresent |= level;
        if (FViewFormat && (FViewFormat->ErrorLevelsVisiblity & level) == 0) continue;
        LevelsShown |= level;
        TErrorItemLink row;
        row.Item = &item;
        if (item.Flags & DiagFlagNumbered) row.Number = ++number;
        Rows.push_back(row);
    }
}

bool TErrListData::GetCanShowError() const { return !Rows.empty() && !IsPlaceholderEntry(*Rows.front().Item); }

void TErrListData::ToggleTick(int Row)
{
    if (Row < 0 || Row >= RowCount()) return;
    TErrorItem& item = *Rows[static_cast<size_t>(Row)].Item;
    if ((item.Flags & DiagFlagCheckBox) == 0) return;
    item.Flags ^= DiagFlagTicked;
    const uint16_t ticked = item.Flags & DiagFlagTicked;
    for (size_t k = static_cast<size_t>(Row) + 1; k < Rows.size() && Rows[k].Item->Indent > item.Indent; ++k)
        Rows[k].Item->Flags = static_cast<uint16_t>((Rows[k].Item->Flags & ~DiagFlagTicked) | ticked);
}
