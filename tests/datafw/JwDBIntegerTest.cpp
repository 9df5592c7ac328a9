// Whole-number fields: the bounds and empty values of each width, conversions between widths,
// texts that name look-up items or catalog items, defaults and the stored forms.
#include <gtest/gtest.h>

#include <memory>

#include "JwTestFields.h"
#include "controls/DMStyles.h"
#include "datafw/CatItems.h"
#include "datafw/CustomCat.h"
#include "datafw/JwDBInteger.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"
#include "foundation/SharedUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TypInfo.h"

namespace {

class TIntegerTestObject : public TPersistent {
public:
    int32_t Width = 0xFFFF;
    int32_t Count = 255;
};

void IntegerTestRegister()
{
    RegisterPublishedProperties<TIntegerTestObject>({
        MemberProp("Width", &TIntegerTestObject::Width),
        MemberProp("Count", &TIntegerTestObject::Count),
    });
}

class TIntegerTestItem : public TCatItem {
public:
    std::string GetSymbol() override { return "PUMP-1"; }
    std::string GetDisplaySymbol() override { return "Pump 1"; }
};

// Items are known by the CRC-32 of their symbols.
class TIntegerTestCat : public TCustomCat {
public:
    using TCustomCat::TCustomCat;
    TIntegerTestItem Item;
    TCatItem* FindItemByCrc(uint32_t Value) override { return Value == StrCrc32("PUMP-1") ? &Item : nullptr; }
};

class JwInteger : public testing::Test {
protected:
    void SetUp() override
    {
        IntegerTestRegister();
        Root = std::make_unique<TComponent>(nullptr);
        Rec = new TJwDBRecord(Root.get());
        Rec->LinkObject(&Obj);
        Int = new TDataIntegerField(Root.get());
        Int->SetName("Int");
        Word = new TPropertyWordField(Root.get());
        Word->SetName("Word");
        Word->ValueProperty = "Width";
        Word->SetRecord(Rec);
        Byte = new TDataByteField(Root.get());
        Byte->SetName("Byte");
    }
    void TearDown() override { Rec->LinkObject(nullptr); }
    std::unique_ptr<TComponent> Root;
    TJwDBRecord* Rec = nullptr;
    TIntegerTestObject Obj;
    TDataIntegerField* Int = nullptr;
    TPropertyWordField* Word = nullptr;
    TDataByteField* Byte = nullptr;
};

TEST_F(JwInteger, BoundsKeepTheEmptyValueOutOfRange)
{
    EXPECT_EQ(Int->GetKind(), 3);
    EXPECT_EQ(Word->GetKind(), 4);
    EXPECT_EQ(Byte->GetKind(), 5);
    struct Case {
        const char* What;
        double Min, Max;
    } created[] = {{"integer", -2147483646.0, 2147483647.0}, {"word", 0, 65534}, {"byte", 0, 254}};
    TJwIntegerField0* fields[] = {Int, Word, Byte};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fields[i]->GetMinValue(), created[i].Min) << created[i].What;
        EXPECT_EQ(fields[i]->GetMaxValue(), created[i].Max) << created[i].What;
        EXPECT_EQ(fields[i]->GetAlignment(), taRightJustify) << created[i].What;
        EXPECT_EQ(fields[i]->SetTextMode, stmInsert) << created[i].What;
    }
    // Typing the empty value of a width fails the range check.
    EXPECT_EQ(Byte->CheckTextValue("255", false, false), 6);
    EXPECT_EQ(Byte->CheckTextValue("254", false, false), 0);
    EXPECT_EQ(Word->CheckTextValue("-1", false, false), 6);
    Byte->SetMaxValue(255);
    EXPECT_EQ(Byte->GetMaxValueProp(), 254);
    Byte->SetMaxValue(100);
    EXPECT_EQ(Byte->GetMaxValueProp(), 100);
    Word->SetMaxValue(65535);
    EXPECT_EQ(Word->GetMaxValueProp(), 65534);
    Int->SetMinValue(static_cast<int32_t>(0x80000000u));
    EXPECT_EQ(Int->GetMinValueProp(), -2147483646);
    Int->SetMaxValue(5);
    Int->SetMinValue(7);
    EXPECT_EQ(Int->GetMinValueText(), "") << "bounds the wrong way round give no texts";
    Int->SetMinValue(-3);
    EXPECT_EQ(Int->GetMinValueText(), "-3");
    EXPECT_EQ(Int->GetMaxValueText(), "5");

}

TEST_F(JwInteger, EmptyValuesAndConversionsBetweenWidths)
{
    Int->SetDisplayLength(4);
    EXPECT_TRUE(Int->IsEmpty());
    EXPECT_EQ(Int->GetAsFloat(), -2147483647.0) << "the empty integer is not mapped to the empty real";
    EXPECT_EQ(Int->GetAsWord(), 0xFFFF);
    EXPECT_EQ(Int->GetAsByte(), 255);
    EXPECT_EQ(Int->GetAsString(), "    ");

    struct Case {
        const char* What;
        std::function<void()> Set;
        int32_t AsInteger;
        uint16_t AsWord;
        uint8_t AsByte;
    } cases[] = {
        {"word 300", [&] { Word->SetAsWord(300); }, 300, 300, 44},
        {"word from integer 70000", [&] { Word->SetAsInteger(70000); }, 4464, 4464, 112},
        {"word from the empty integer", [&] { Word->SetAsInteger(EmptyInt); }, EmptyInt, 0xFFFF, 255},
        {"word from byte 255", [&] { Word->SetAsWord(1); Word->SetAsByte(255); }, EmptyInt, 0xFFFF, 255},
        {"byte from word 0xFFFF", [&] { Byte->SetAsByte(3); Byte->SetAsWord(0xFFFF); }, EmptyInt, 0xFFFF, 255},
        {"byte from integer 300", [&] { Byte->SetAsInteger(300); }, 44, 44, 44},
        {"integer from word 0xFFFF", [&] { Int->SetAsInteger(1); Int->SetAsWord(0xFFFF); }, EmptyInt, 0xFFFF, 255},
        {"integer from byte 7", [&] { Int->SetAsByte(7); }, 7, 7, 7},
        {"integer from real 2.5", [&] { Int->SetAsFloat(2.5); }, 2, 2, 2},
        {"integer from the empty real", [&] { Int->SetAsInteger(1); Int->SetAsFloat(EmptyReal); }, EmptyInt, 0xFFFF, 255},
    };
    for (const Case& c : cases) {
        c.Set();
        TCustomJwField* f = std::string(c.What).rfind("word", 0) == 0   ? static_cast<TCustomJwField*>(Word)
                            : std::string(c.What).rfind("byte", 0) == 0 ? static_cast<TCustomJwField*>(Byte)
                                                                          : Int;
        EXPECT_EQ(f->GetAsInteger(), c.AsInteger) << c.What;
        EXPECT_EQ(f->GetAsWord(), c.AsWord) << c.What;
        EXPECT_EQ(f->GetAsByte(), c.AsByte) << c.What;
    }
    EXPECT_EQ(Obj.Width, 0xFFFF) << "the word property holds the empty word";
    Word->SetAsWord(12);
    EXPECT_EQ(Obj.Width, 12);
    Word->SetAsVariant(Variant(static_cast<int32_t>(0xFFFF)));
    EXPECT_TRUE(Word->IsEmpty()) << "the width's empty value clears";
}

TEST_F(JwInteger, TextsNameLookUpItemsByPositionOrId)
{
    TLookUp look(Root.get());
    look.Add("A", {}, 10);
    look.Add("B", {}, 20);
    look.Add("C", {}, 30);
    Int->SetLookUp(&look);

    Int->SetValueMode(vmItemIndex);
    Int->SetText("B");
    EXPECT_EQ(Int->GetAsInteger(), 1);
    EXPECT_EQ(Int->GetDisplayText(), "B");
    Int->SetText("X");
    EXPECT_EQ(Int->GetAsInteger(), -1);
    EXPECT_EQ(Int->GetDisplayText(), "");

    Int->SetValueMode(vmItemId);
    Int->SetText("B");
    EXPECT_EQ(Int->GetAsInteger(), 20);
    Int->SetText("X");
    EXPECT_EQ(Int->GetAsInteger(), EmptyInt);
    Int->SetAsInteger(20);
    struct Case {
        TReturnStr Return;
        const char* Shown;
    } shown[] = {{rsCaption, "B"}, {rsId, "20"}, {rsNo, ""}};
    for (const Case& c : shown) {
        Int->LookUpReturnStr = c.Return;
        EXPECT_EQ(Int->GetDisplayText(), c.Shown) << c.Return;
    }
    Int->LookUpReturnStr = rsId;
    Int->SetText("30");
    EXPECT_EQ(Int->GetAsInteger(), 30);
    Int->SetLookUp(nullptr);
}

TEST_F(JwInteger, CatalogItemsAreKnownByTheCrcOfTheirSymbol)
{
    TIntegerTestCat cat(Root.get());
    cat.CRC32Search = true;
    Int->SetCat(&cat);
    Int->SetText("PUMP-1");
    EXPECT_EQ(static_cast<uint32_t>(Int->GetAsInteger()), StrCrc32("PUMP-1"));
    EXPECT_EQ(Int->GetDisplayText(), "Pump 1");
    Int->SetAsInteger(12345);
    EXPECT_EQ(Int->GetDisplayText(), "") << "no item has that CRC";
    Int->SetCat(nullptr);
}

TEST_F(JwInteger, DefaultsShowInTheDefaultColour)
{
    const TColor defaultColour = DM_Styles()->St_DefaultValue.TextColor;
    Int->DefaultValue = 5;
    EXPECT_EQ(Int->GetDisplayText(), "5");
    EXPECT_EQ(Int->CurrentTextColor, defaultColour);
    EXPECT_EQ(Int->GetText(), "") << "a default is edited as an empty box";
    EXPECT_TRUE(Int->IsDefault());
    EXPECT_EQ(StoredValueBytes(*Int), std::string("\x03\x01\x00\x00\x80", 5)) << "a default is stored as the empty integer";
    Int->SetAsInteger(42);
    EXPECT_EQ(Int->GetDisplayText(), "42");
    EXPECT_NE(Int->CurrentTextColor, defaultColour);
    Int->StoreDefaultValue = true;
    EXPECT_EQ(StoredValueBytes(*Int), std::string("\x03\x2A\x00\x00\x00\x05\x00\x00\x00", 9)) << "the default follows";
    TObjectStream s;
    Int->StoreValue(s);
    s.SetPosition(0);
    auto* copy = new TDataIntegerField(Root.get());
    copy->StoreDefaultValue = true;
    copy->LoadValue(s);
    EXPECT_EQ(copy->GetAsInteger(), 42);
    EXPECT_EQ(copy->DefaultValue, 5);
    EXPECT_EQ(s.GetPosition(), s.GetSize());

    // Word and byte defaults come from the handler alone and are edited as they show.
    Byte->OnGetDefaultValue = [](TCustomJwField*, uint8_t& v) { v = 7; };
    EXPECT_EQ(Byte->GetDisplayText(), "7");
    EXPECT_EQ(Byte->CurrentTextColor, defaultColour);
    EXPECT_EQ(Byte->GetText(), "7");

    Byte->SetAsByte(9);
    EXPECT_EQ(StoredValueBytes(*Byte), std::string("\x05\x09", 2));
    Word->SetAsWord(0x1234);
    EXPECT_EQ(StoredValueBytes(*Word), std::string("\x04\x34\x12", 3));
}

TEST_F(JwInteger, TypedTextsGoThroughTheWidthsConversions)
{
    struct Case {
        const char* Text;
        int32_t Int;
        uint16_t Word;
        uint8_t Byte;
    } cases[] = {
        {"12", 12, 12, 12},
        {"", EmptyInt, 0xFFFF, 255},
        {"3000000000", 2147483647, 0xFFFF, 255},
        {"-3000000000", static_cast<int32_t>(0x80000002u), 0, 0},
        {"-5", -5, 0, 0},
        {"70000", 70000, 0xFFFF, 255},
    };
    for (const Case& c : cases) {
        Int->SetText(c.Text);
        Word->SetText(c.Text);
        Byte->SetText(c.Text);
        EXPECT_EQ(Int->GetAsInteger(), c.Int) << c.Text;
        EXPECT_EQ(Word->GetAsWord(), c.Word) << c.Text;
        EXPECT_EQ(Byte->GetAsByte(), c.Byte) << c.Text;
    }
    TVarCat vars(Root.get());
    vars.AddVariable("H", 40);
    Int->SetCat(&vars);
    Int->SetText("H*2+1");
    EXPECT_EQ(Int->GetAsInteger(), 81);
    Int->SetCat(nullptr);
}

} // namespace
