#pragma once
// The errors writer that data checks post their error items into, and the error item that
// tables locate. The least the record framework uses; the error checking completes them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ParamsObject.h"
#include "platform/rtl/Format.h"

// One error-list entry: message code and parameters, plus where it points. The record
// framework keeps the table row in Locate1, the field key (CRC-32 of the owner class name and
// the field name) in Locate2 and the column id in FieldTag (255: the whole row). Element
// references are its item references.
class TErrorItem : public TParamsObject {
public:
    explicit TErrorItem(int32_t ACode) : Code(ACode) { MessageCode = ACode; }
    int32_t Code;
    int32_t SubCode = 0;
    int32_t ObjectRef = -1;
    uint16_t FieldTag = 0xFFFF;
    int32_t Locate1 = 0;
    int32_t Locate2 = 0;
    int32_t GroupRef = -1;
    // How grave the entry is; the errors module shows the highest level of the current writer.
    uint8_t Level = 1;

    int32_t GetRow() const { return Locate1; }
    uint32_t GetFieldKey() const { return static_cast<uint32_t>(Locate2); }
    uint8_t GetColumnId() const { return static_cast<uint8_t>(FieldTag); }
};

constexpr uint8_t ErrorColumnWholeRow = 255;

class TCustomErrorsWriter : public TObject {
public:
    // Forgets the entries written so far (a writer that keeps none has nothing to forget).
    virtual void Clear() {}
    // The highest level of the entries it keeps; 0 when none.
    virtual uint8_t HighestLevel() const { return 0; }
    // One item with the code, the row, the field key, the element and the text (Reserved
    // arguments are 0).
    TErrorItem* AddError(int32_t Code, int32_t Reserved, const std::string& Text, const TItemRef* Element,
                         int32_t Row, uint32_t FieldKey, int32_t Reserved2, uint8_t Column = ErrorColumnWholeRow);
    // The same with message arguments; the text "~~" means no text.
    TErrorItem* AddErrorArgs(int32_t Code, int32_t Reserved, const std::string& Text, const TFormatArgs& Args,
                             int32_t Row, uint32_t FieldKey, int32_t Reserved2, uint8_t Column = ErrorColumnWholeRow);
    TErrorItem* AddErrorArgs1(int32_t Code, int32_t Reserved, const std::string& Text, const TFormatArgs& Args,
                              const TItemRef& Element1, int32_t Row, uint32_t FieldKey, int32_t Reserved2,
                              uint8_t Column = ErrorColumnWholeRow);
    TErrorItem* AddErrorArgs2(int32_t Code, int32_t Reserved, const std::string& Text, const TFormatArgs& Args,
                              const TItemRef& Element1, const TItemRef& Element2, int32_t Row, uint32_t FieldKey,
                              int32_t Reserved2, uint8_t Column = ErrorColumnWholeRow);

protected:
    // Takes the item; answers it while it lives (nullptr when the writer dropped it).
    virtual TErrorItem* Post(std::unique_ptr<TErrorItem> Item) = 0;
};

// Keeps every item it is given.
class TErrorsListWriter : public TCustomErrorsWriter {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TErrorItem& Items(int Index) const { return *FItems.at(static_cast<size_t>(Index)); }
    void Clear() override { FItems.clear(); }
    uint8_t HighestLevel() const override;

protected:
    TErrorItem* Post(std::unique_ptr<TErrorItem> Item) override;

private:
    std::vector<std::unique_ptr<TErrorItem>> FItems;
};

// The current errors writer: the one installed last, else a program-wide list writer.
TCustomErrorsWriter* GetErrorsWriter();
// Installs a writer (not owned; nullptr: the program-wide one); answers the previous one.
TCustomErrorsWriter* SetErrorsWriter(TCustomErrorsWriter* Writer);
