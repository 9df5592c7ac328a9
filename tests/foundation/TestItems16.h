#pragma once
// Small streamable classes of the older framework for the tests.
#include <cstdint>
#include <string>

#include "foundation/Collections16.h"
#include "foundation/Lines16.h"

// A line item with a key, a text and a line count; counts live instances so tests see
// what was freed.
class TKeyItem16 : public TLinesItem16 {
public:
    static constexpr uint16_t ClassCode = 906;
    static inline int Alive = 0;

    TKeyItem16() { ++Alive; }
    TKeyItem16(int32_t key, std::string text = {}, int32_t lines = 1) : Key(key), Text(std::move(text)), Lines(lines) { ++Alive; }
    ~TKeyItem16() override { --Alive; }

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override
    {
        s.ReadBuffer(&Key, 4);
        Text = s.ReadStr();
    }
    void Store(TObjectStream16& s) override
    {
        s.WriteBuffer(&Key, 4);
        s.WriteStr(Text);
    }
    // The result variant keeps only the key.
    void StoreResults(TObjectStream16& s) override { s.WriteBuffer(&Key, 4); }

    void GetText(int32_t line, int32_t column, std::string& text) override
    {
        text = std::to_string(Key) + ":" + std::to_string(line) + ":" + std::to_string(column);
    }
    int32_t GetLineCount() override { return Lines; }
    bool IsEmpty() override { return Text.empty(); }

    int32_t Key = 0;
    std::string Text;
    int32_t Lines = 1;
};

// Its result variant, read back under code + 10000.
class TKeyResult16 : public TStreamableObject16 {
public:
    static constexpr uint16_t ClassCode = 10906;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override { s.ReadBuffer(&Key, 4); }
    void Store(TObjectStream16& s) override { s.WriteBuffer(&Key, 4); }
    int32_t Key = 0;
};

// Sorted by key.
class TKeyColl16 : public TSortedCollection16 {
public:
    static constexpr uint16_t ClassCode = 251;
    using TSortedCollection16::TSortedCollection16;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    int Compare(const void* a, const void* b) const override
    {
        const int32_t ka = static_cast<const TKeyItem16*>(a)->Key;
        const int32_t kb = static_cast<const TKeyItem16*>(b)->Key;
        return ka < kb ? -1 : (ka > kb ? 1 : 0);
    }
    int32_t KeyAt(int32_t i) const { return static_cast<TKeyItem16*>(At(i))->Key; }
};

class TLinesTestColl16 : public TLinesColl16 {
public:
    static constexpr uint16_t ClassCode = 252;
    using TLinesColl16::TLinesColl16;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
};

inline void RegisterTestClasses16()
{
    RegisterStreamClass16(StreamClass16<TKeyItem16>());
    RegisterStreamClass16(StreamClass16<TKeyResult16>());
    RegisterStreamClass16(StreamClass16<TKeyColl16>());
    RegisterStreamClass16(StreamClass16<TLinesTestColl16>());
}
