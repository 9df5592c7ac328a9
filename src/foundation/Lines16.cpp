#include "foundation/Lines16.h"

#include "foundation/TypedItems16.h"

bool LinesCountMode16 = false;

namespace {

// The cache is worth using only deep into a long list and for a line near the cached one.
constexpr int32_t CacheMinIndex = 50;
constexpr int32_t CacheMaxDistance = 300;

}  // namespace

int32_t TCompare16::Compare(const void* key1, const void* key2)
{
    int32_t result = -1;
    if (OnCompareEvent) OnCompareEvent(key1, key2, 0, result);
    return result;
}

TLinesColl16::TLinesColl16(int32_t capacity, TCompare16* dataSource)
    : TSortedCollection16(capacity), DataSource(dataSource)
{
    FDuplicates = true;
}

void TLinesColl16::Load(TObjectStream16& s)
{
    DataSource = nullptr;
    TSortedCollection16::Load(s);
}

int TLinesColl16::Compare(const void* key1, const void* key2) const
{
    return DataSource ? DataSource->Compare(key1, key2) : -1;
}

std::unique_ptr<TStreamableObject16> TLinesColl16::GetItem(TObjectStream16& s)
{
    return GetItemOf16<TLinesItem16>(s);
}

void TLinesColl16::Changed()
{
    ResetLineCache();
}

void TLinesColl16::ResetLineCache()
{
    FCacheIndex = 0;
    FCacheFirstLine = 0;
}

TLinesItem16* TLinesColl16::ItemAtLine(int32_t line, int32_t& firstLine)
{
    if (FCacheIndex > CacheMinIndex && FCacheIndex < FCount && line - FCacheFirstLine < CacheMaxDistance &&
        line >= FCacheFirstLine) {
        int32_t first = FCacheFirstLine;
        for (int32_t k = FCacheIndex; k < FCount; ++k) {
            const int32_t n = Line(k)->GetLineCount();
            if (line < first + n) {
                FCacheIndex = k;
                FCacheFirstLine = first;
                firstLine = first;
                return Line(k);
            }
            first += n;
        }
    }
    int32_t first = 0;
    for (int32_t k = 0; k < FCount; ++k) {
        const int32_t n = Line(k)->GetLineCount();
        if (line >= first && line < first + n) {
            FCacheIndex = k;
            FCacheFirstLine = first;
            firstLine = first;
            return Line(k);
        }
        first += n;
    }
    FCacheIndex = FCount;
    FCacheFirstLine = first;
    firstLine = first;
    return nullptr;
}

TLinesItem16* TLinesColl16::ItemOfLine(int32_t line)
{
    int32_t first = 0;
    return ItemAtLine(line, first);
}

int32_t TLinesColl16::FirstLineOf(TLinesItem16* item) const
{
    int32_t first = 0;
    for (int32_t k = 0; k < FCount && Line(k) != item; ++k) first += Line(k)->GetLineCount();
    return first;
}

void TLinesColl16::GetLineText(int32_t line, int32_t column, std::string& text)
{
    int32_t first = 0;
    if (TLinesItem16* item = ItemAtLine(line, first))
        item->GetText(line - first, column, text);
    else
        text.clear();
}

int32_t TLinesColl16::GetMinPrnLines(int32_t line)
{
    int32_t first = 0;
    TLinesItem16* item = ItemAtLine(line, first);
    return item ? item->GetMinPrnLines(line - first) : 1;
}

int32_t TLinesColl16::GetLineCount()
{
    int32_t total = 0;
    for (int32_t k = 0; k < FCount; ++k) {
        // A table asks for the total after every edit: a cached first line that no
        // longer matches (an earlier item changed its line count) is dropped here.
        if (k == FCacheIndex && total != FCacheFirstLine) ResetLineCache();
        total += Line(k)->GetLineCount();
    }
    return total;
}

void TLinesColl16::Renumber(int32_t& counter)
{
    for (int32_t k = 0; k < FCount; ++k) Line(k)->Id = counter++;
}

void TLinesColl16::Pack()
{
    int32_t k = 0;
    while (k < FCount) {
        if (Line(k)->IsEmpty())
            AtFree(k);
        else
            ++k;
    }
}
