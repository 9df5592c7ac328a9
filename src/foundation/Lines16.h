#pragma once
// Items of the older table windows, each taking one or more table lines, the sorted
// collection that maps table lines to items, and the compare component that orders them.
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/Collections16.h"
#include "platform/rtl/Classes.h"

class TLinesItem16 : public TStreamableObject16 {
public:
    // The item's text at a line within the item and a column.
    virtual void GetText(int32_t line, int32_t column, std::string& text) = 0;
    virtual int32_t GetLineCount() { return 1; }
    // Lines that must stay together on a printed page from that line on.
    virtual int32_t GetMinPrnLines(int32_t line) { return 1; }
    virtual bool IsEmpty() { return false; }

    int32_t Id = 0;
};

// Result items switch it on while they sum the line counts of their parts.
extern bool LinesCountMode16;

namespace v16 {
using TCompareEvent = std::function<void(const void* Key1, const void* Key2, uint8_t SortKey, int32_t& aResult)>;
}

class TCompare16 : public TComponent {
public:
    explicit TCompare16(TComponent* owner) : TComponent(owner) {}
    // -1 unless OnCompareEvent changes it.
    virtual int32_t Compare(const void* key1, const void* key2);

    v16::TCompareEvent OnCompareEvent;
};

class TLinesColl16 : public TSortedCollection16 {
public:
    TLinesColl16() = default;
    // Duplicates on; dataSource orders the items (nil keeps the order of insertion).
    TLinesColl16(int32_t capacity, TCompare16* dataSource);

    void Load(TObjectStream16& s) override;
    int Compare(const void* key1, const void* key2) const override;

    // The item holding the table line and the item's first line; nil (and the total
    // line count as first line) when no item holds it.
    TLinesItem16* ItemAtLine(int32_t line, int32_t& firstLine);
    TLinesItem16* ItemOfLine(int32_t line);
    // The item's first table line; the total when the item is not here.
    int32_t FirstLineOf(TLinesItem16* item) const;
    virtual void GetLineText(int32_t line, int32_t column, std::string& text);
    int32_t GetMinPrnLines(int32_t line);
    // The sum of the items' line counts.
    virtual int32_t GetLineCount();
    // Gives the items the counter's successive values as Id; leaves the counter after the last.
    void Renumber(int32_t& counter);
    // Frees and removes every empty item.
    void Pack();

    // Forgets the look-up position; owners call it when an item's line count changes
    // (insertions and deletions reset it themselves).
    void ResetLineCache();

    TCompare16* DataSource = nullptr;

protected:
    void Changed() override;
    // Only line items belong here: any other record in a file is corruption.
    std::unique_ptr<TStreamableObject16> GetItem(TObjectStream16& s) override;

private:
    TLinesItem16* Line(int32_t index) const { return static_cast<TLinesItem16*>(FItems[index]); }

    int32_t FCacheIndex = 0;
    int32_t FCacheFirstLine = 0;
};
