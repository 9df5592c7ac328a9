#pragma once
// What the fuzz target does with one input, shared with the tests that replay the inputs
// it found: the first byte picks a memory stream (top bit) or the kind of file, the rest is
// the content; records are read until the end or until one is refused with an exception.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "foundation/Collections16.h"
#include "foundation/ErrorItem16.h"
#include "foundation/HvFileStream.h"
#include "foundation/Lines16.h"
#include "foundation/ObjStream16.h"
#include "foundation/Utils16.h"

namespace fuzz16 {

// A line item with a key and a text.
class TFuzzItem : public TLinesItem16 {
public:
    static constexpr uint16_t ClassCode = 905;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override
    {
        s.ReadBuffer(&Id, 4);
        Text = s.ReadStr();
    }
    void Store(TObjectStream16& s) override
    {
        s.WriteBuffer(&Id, 4);
        s.WriteStr(Text);
    }
    void GetText(int32_t, int32_t, std::string& text) override { text = Text; }
    std::string Text;
};

// Sorted by Id, so that loads meet duplicate keys; any other record sorts as 0.
class TFuzzSorted : public TSortedCollection16 {
public:
    static constexpr uint16_t ClassCode = 951;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    int Compare(const void* a, const void* b) const override
    {
        const int32_t kx = KeyValue(a);
        const int32_t ky = KeyValue(b);
        return kx < ky ? -1 : (kx > ky ? 1 : 0);
    }

private:
    static int32_t KeyValue(const void* key)
    {
        const auto* item = dynamic_cast<const TLinesItem16*>(static_cast<const TObject*>(key));
        return item ? item->Id : 0;
    }
};

class TFuzzLines : public TLinesColl16 {
public:
    static constexpr uint16_t ClassCode = 952;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
};

inline void RegisterFuzzClasses()
{
    RegisterStreamClass16(StreamClass16<TFuzzItem>());
    RegisterStreamClass16(StreamClass16<TFuzzSorted>());
    RegisterStreamClass16(StreamClass16<TFuzzLines>());
}

// Each record starts with a byte that chooses its reader.
inline void ReadAll(TObjectStream16& s)
{
    for (int guard = 0; guard < 64 && s.Remaining() > 0; ++guard) {
        uint8_t op = 0;
        s.ReadBuffer(&op, 1);
        switch (op % 8) {
        case 0: {
            auto obj = s.Get();
            if (auto* lines = dynamic_cast<TLinesColl16*>(obj.get())) {
                std::string text;
                const int32_t n = lines->GetLineCount();
                for (int32_t line = 0; line < n && line < 100; ++line) lines->GetLineText(line, 0, text);
                lines->Pack();
            }
            break;
        }
        case 1: s.ReadStr(); break;
        case 2: s.ReadShortStr(); break;
        case 3: s.StrRead(); break;
        case 4: s.ReadWideStr(); break;
        case 5: {
            TErrorItem16 e;
            e.Load(s);
            std::string text;
            e.GetText(text);
            break;
        }
        case 6: {
            TDynArray a;
            a.Load(s);
            break;
        }
        case 7: {
            v16::TDateTime d;
            d.Load(s);
            d.GetText();
            break;
        }
        }
    }
}

// One input; file is where a file input is written. Refusals are what a reader must do
// with a bad file; anything else escapes.
inline void RunInput(const uint8_t* data, size_t size, const std::string& file)
{
    if (size == 0) return;
    if (data[0] & 0x80) {
        try {
            TObjectStream16 s;
            s.Write(data + 1, static_cast<int32_t>(size - 1));
            s.SetPosition(0);
            ReadAll(s);
        } catch (const Exception&) {
        }
        return;
    }
    FileSignatureTable16* const tables[] = {&ProjectFileTable16, &ResultsFileTable16, &ErrorsFileTable16,
                                            &ParamsFileTable16, &MaterialsTable16};
    FileSignatureTable16& table = *tables[data[0] % (sizeof tables / sizeof tables[0])];
    {
        std::ofstream f(file, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    try {
        CheckFileSignature16(file, table);
        THvFileStream s(50577, fmOpenRead, table, file);
        ReadAll(s);
    } catch (const Exception&) {
    }
}

}  // namespace fuzz16
