#pragma once
// One entry of the calculation's errors and warnings, stored as a fixed 245-byte record
// in the errors file and turned into the text the error list shows.
#include <cstdint>
#include <string>

#include "foundation/EmptyValues.h"
#include "platform/rtl/System.h"

class TObjectStream16;

// The identifier every network section carries: a prefix number (-1 none) and the section
// number, whose sign tells the side (above 0 supply). Stored as 6 bytes.
struct TSectionId16 {
    int16_t Prefix = -1;
    int32_t Number = static_cast<int32_t>(0x80000001u);
};

class TErrorItem16 : public TObject {
public:
    static constexpr int RecordSize = 245;
    // Characters a name holds in the record.
    static constexpr int NameLength = 32;

    // For Load.
    TErrorItem16();
    TErrorItem16(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId);

    // The 245 bytes; reading past the end of the file raises EReadError.
    void Load(TObjectStream16& s);
    void Store(TObjectStream16& s) const;
    // The message with its codes replaced by the record's values.
    void GetText(std::string& text) const;

    uint8_t Version = 1;
    uint8_t Place = 0;
    int32_t ObjectNo = 0;
    int32_t Row = 0;
    uint8_t Column = 0;
    // Display caches of the error list; not stored.
    int32_t LineHeight = -32768;
    int32_t TextLeft = -32768;
    uint16_t MessageId = 0;
    // At most NameLength characters each are stored.
    std::string Name1;
    std::string Name2;
    std::string Name3;
    int32_t IntValue = -32768;
    // Held as 6-byte reals in the record.
    double Value1 = EmptyReal;
    double Value2 = EmptyReal;
    TSectionId16 Section1;
    TSectionId16 Section2;
    int32_t ElementNo = static_cast<int32_t>(0x80000001u);
};
