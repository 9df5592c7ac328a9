#pragma once
// The program's own clipboard for copying its objects (catalog items, tree nodes) inside one
// running program. It holds at most one data object; each carries a data-type code registered
// once with a caption and a hint.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/LinesItem.h"
#include "foundation/SortedColl.h"

class TObjectCollection;

struct TClipboardFormatRec : public TObject {
    TClipboardFormatRec(int32_t code, std::string caption, std::string hint)
        : Code(code), Caption(std::move(caption)), Hint(std::move(hint)) {}
    int32_t Code;
    std::string Caption;
    std::string Hint;
};

// The registry of codes, sorted ascending by code, without duplicates.
class TClipboardFormatRecordsColl : public TCustomSortedCollection {
public:
    TClipboardFormatRecordsColl();
    int32_t Compare(const void* Key1, const void* Key2) override;
};

// Registers a code; the same code again is accepted only with the same caption.
void RegisterClipboardFormat(int32_t Code, const std::string& Caption, const std::string& Hint);
// nullptr when the code is not registered.
TClipboardFormatRec* FindClipboardFormat(int32_t Code);
// Raise EObjectStream for an unregistered code.
std::string GetClipboardFormatCaption(int32_t Code);
// The caption when the hint is blank.
std::string GetClipboardFormatHint(int32_t Code);

class TCustomClipboardData : public TLinesItem {
public:
    explicit TCustomClipboardData(int32_t Code) : DataType(Code) {}
    // 0: no type.
    int32_t DataType;
    std::string GetCaption() override;
    std::string GetHint() override;
};

// Copied objects, owned by the data.
class TCollectionClipboardData : public TCustomClipboardData {
public:
    explicit TCollectionClipboardData(int32_t Code);
    ~TCollectionClipboardData() override;
    void Add(TObject* Item);
    int32_t IndexOf(TObject* Item) const;
    TObjectCollection* Items() const { return FItems.get(); }

private:
    std::unique_ptr<TObjectCollection> FItems;
};

class TCustomClipboard : public TLinesItem {
public:
    TCustomClipboard() = default;
    ~TCustomClipboard() override;
    TCustomClipboard(const TCustomClipboard&) = delete;
    TCustomClipboard& operator=(const TCustomClipboard&) = delete;

    // Frees the data held.
    void Clear() override;
    // Takes over the data (nullptr empties the clipboard); the data already held stays.
    void SetData(TCustomClipboardData* Data);
    TCustomClipboardData* GetData() const { return FData; }
    // 0 when empty.
    int32_t DataType() const;
    // Whether the data held is of the code. With Report, a mismatch is reported; an empty
    // clipboard or data of an unregistered type is a mismatch too (nothing to paste), never
    // an error of the registry.
    bool CheckDataType(int32_t Code, bool Report);

private:
    TCustomClipboardData* FData = nullptr; // owned
};

// The program-wide clipboard (between the unit's initialisation and finalisation).
extern TCustomClipboard* TheClipboard;

void InitJwClipboardUnit();
void DoneJwClipboardUnit();
