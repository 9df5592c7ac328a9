// Boolean fields: display texts, typed texts, radio groups, the three-state field's default and
// its set no-value, the stored forms and the state glyphs.
#include <gtest/gtest.h>

#include <memory>

#include "JwTestFields.h"
#include "foundation/DMGlyphs.h"
#include "controls/DMStyles.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/LookUp.h"
#include "foundation/ObjStream.h"
#include "foundation/TextToValue.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/TypInfo.h"

namespace {

class TBooleanTestObject : public TPersistent {
public:
    bool Open = true;
};

class JwBoolean : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterPublishedProperties<TBooleanTestObject>({MemberProp("Open", &TBooleanTestObject::Open)});
        Root = std::make_unique<TComponent>(nullptr);
        Rec = new TJwDBRecord(Root.get());
        Two = AddTwo("Heated");
    }
    TDataBooleanField* AddTwo(const std::string& Name)
    {
        auto* f = new TDataBooleanField(Root.get());
        f->SetName(Name);
        f->SetRecord(Rec);
        return f;
    }
    std::unique_ptr<TComponent> Root;
    TJwDBRecord* Rec = nullptr;
    TDataBooleanField* Two = nullptr;
};

TEST_F(JwBoolean, DisplayTextsAndTypedTexts)
{
    EXPECT_EQ(Two->GetKind(), 6);
    EXPECT_EQ(Two->GetBoolText(true), "Истина");
    EXPECT_EQ(Two->GetBoolText(false), "Ложь");
    EXPECT_TRUE(Two->IsEmpty()) << "False counts as empty";
    struct Case {
        const char* Text;
        bool Value;
    } cases[] = {{"true", true},  {"FALSE", false}, {"1", true},   {"0", false}, {"-1", true},
                 {"TrUe", true}, {"  ", false},    {"ист", true}, {"ло", false}};
    for (const Case& c : cases) {
        Two->SetAsBoolean(!c.Value);
        Two->SetText(c.Text);
        EXPECT_EQ(Two->GetAsBoolean(), c.Value) << c.Text;
    }
    Two->SetAsBoolean(true);
    Two->SetText("maybe");
    EXPECT_TRUE(Two->GetAsBoolean()) << "a text that is no Boolean changes nothing";
    EXPECT_EQ(Two->CheckTextValue("maybe", false, false), 5);
    EXPECT_EQ(CheckResult->ValueType, 6);
    EXPECT_EQ(Two->CheckTextValue(" ", true, false), 0) << "a blank text is valid";

    Two->SetDisplayValues("Yes;No");
    EXPECT_EQ(Two->GetDisplayText(), "Yes");
    Two->SetAsBoolean(false);
    EXPECT_EQ(Two->GetDisplayText(), "") << "a false field shows nothing";
    Two->SetText("N");
    EXPECT_FALSE(Two->GetAsBoolean());
    Two->SetText("Ye");
    EXPECT_TRUE(Two->GetAsBoolean());
    Two->SetDisplayValues("Only");
    EXPECT_EQ(Two->GetBoolText(true), "Only");
    EXPECT_EQ(Two->GetBoolText(false), "");
    Two->SetDisplayValues("");
    EXPECT_EQ(Two->GetBoolText(false), "Ложь");

    TLookUp look(Root.get());
    look.Add("Open", {}, 1);
    look.Add("Closed", {}, 0);
    Two->SetLookUp(&look);
    EXPECT_EQ(Two->GetBoolText(true), "Open");
    EXPECT_EQ(Two->GetBoolText(false), "Closed");
    Two->SetLookUp(nullptr);
}

TEST_F(JwBoolean, RadioGroupsSetTheirSistersFalseQuietly)
{
    TDataBooleanField* a = AddTwo("A");
    TDataBooleanField* b = AddTwo("B");
    TDataBooleanField* c = AddTwo("C");
    auto* p = new TPropertyBooleanField(Root.get());
    p->SetName("P");
    p->ValueProperty = "Open";
    p->SetRecord(Rec);
    TBooleanTestObject obj;
    Rec->LinkObject(&obj);
    int changes = 0;
    for (TDataBooleanField* f : {a, b, c}) {
        f->GroupIndex = 1;
        f->OnChange = [&](TCustomJwField*) { ++changes; };
    }
    p->GroupIndex = 1;
    a->SetAsBoolean(true);
    c->SetAsBoolean(true);
    Two->SetAsBoolean(true);
    obj.Open = true;
    changes = 0;
    b->SetAsBoolean(true);
    EXPECT_FALSE(a->GetAsBoolean());
    EXPECT_FALSE(c->GetAsBoolean());
    EXPECT_FALSE(obj.Open) << "the property sister is written";
    EXPECT_TRUE(Two->GetAsBoolean()) << "group index 0 is never touched";
    EXPECT_EQ(changes, 1) << "only the field set raises its change event";
    Rec->LinkObject(nullptr);
}

TEST_F(JwBoolean, ThreeStateDefaultsAndTheSetNoValue)
{
    auto* three = new TDataBooleanExtField(Root.get());
    three->SetName("Insulated");
    EXPECT_EQ(three->GetKind(), 12);
    EXPECT_TRUE(three->IsEmpty());
    EXPECT_EQ(three->GetAsInteger(), -128);
    three->SetDefaultValue(1);
    EXPECT_EQ(three->GetAsInteger(), 1);
    EXPECT_TRUE(three->IsDefault());
    EXPECT_EQ(three->CurrentTextColor, DM_Styles()->St_DefaultValue.TextColor);
    EXPECT_EQ(StoredValueBytes(*three), std::string("\x0C\x80", 2)) << "a default is stored as no value";
    three->SetAsBooleanExt(static_cast<uint8_t>(BoolExtSetNoValue));
    EXPECT_EQ(three->GetAsInteger(), -127) << "the set no-value ignores the default";
    EXPECT_EQ(three->GetDisplayText(), "");
    three->SetAsBooleanExt(0);
    three->SetAsBoolean(true);
    EXPECT_EQ(three->GetAsInteger(), 1);
    EXPECT_EQ(StoredValueBytes(*three), std::string("\x0C\x01", 2));
    three->SetAsInteger(7);
    EXPECT_EQ(three->GetAsInteger(), 1);
    three->SetAsInteger(-3);
    EXPECT_TRUE(three->IsDefault()) << "a negative value gives no value";

    struct Case {
        int8_t Set, Stored;
    } defaults[] = {{0, 0}, {1, 1}, {5, 1}, {-1, -128}, {-100, -128}};
    for (const Case& c : defaults) {
        three->SetDefaultValue(c.Set);
        EXPECT_EQ(three->GetDefaultValueProp(), c.Stored) << int(c.Set);
    }

    three->SetDefaultValue(0);
    three->StoreDefaultValue = true;
    three->SetAsBooleanExt(1);
    EXPECT_EQ(StoredValueBytes(*three), std::string("\x0C\x01\x00", 3)) << "the default follows the value";

    // With a look-up, texts name items whose ids are the values.
    TLookUp look(Root.get());
    look.Add("Yes", {}, 1);
    look.Add("No", {}, 0);
    three->SetLookUp(&look);
    three->SetText("No");
    EXPECT_EQ(three->GetAsInteger(), 0);
    three->SetText("Unknown");
    EXPECT_EQ(three->GetAsInteger(), 0) << "no item: no value, which shows the default";
    EXPECT_TRUE(three->IsDefault());
    three->SetLookUp(nullptr);
}

TEST_F(JwBoolean, StoredFormsAndGlyphs)
{
    Two->SetAsBoolean(true);
    EXPECT_EQ(StoredValueBytes(*Two), std::string("\x06\x01", 2));
    TObjectStream s;
    s.WriteByte(6);
    s.WriteByte(0);
    s.SetPosition(0);
    Two->LoadValue(s);
    EXPECT_FALSE(Two->GetAsBoolean());

    ASSERT_NE(DM_Glyphs, nullptr);
    TBitmap trueGlyph, falseGlyph;
    Two->SetAsBoolean(true);
    ASSERT_NE(Two->GetGlyph(), nullptr);
    trueGlyph.Assign(*Two->GetGlyph());
    Two->SetAsBoolean(false);
    ASSERT_NE(Two->GetGlyph(), nullptr);
    falseGlyph.Assign(*Two->GetGlyph());
    EXPECT_NE(trueGlyph.GetPixel(8, 8), falseGlyph.GetPixel(8, 8)) << "images 25 and 26 differ";
    Two->SetDisplayValues("On;");
    EXPECT_EQ(Two->GetGlyph(), nullptr) << "no false text, no false glyph";
    EXPECT_EQ(GetStateGlyph(1), nullptr);
    EXPECT_NE(GetStateGlyph(3), nullptr);
}

TEST_F(JwBoolean, VariantsSetTheValue)
{
    // A Boolean variant sets its value (True as an integer would be -1, which clears); a number
    // clears when negative and sets True above 0.
    auto* p = new TPropertyBooleanField(Root.get());
    p->SetName("Opened");
    p->ValueProperty = "Open";
    p->SetRecord(Rec);
    TBooleanTestObject obj;
    Rec->LinkObject(&obj);
    struct Case {
        Variant Value;
        bool Start;
        bool Result;
    };
    const Case cases[] = {
        {Variant(true), false, true}, {Variant(false), true, false}, {Variant(int32_t{1}), false, true},
        {Variant(int32_t{0}), true, false}, {Variant(int32_t{-1}), true, false},
    };
    for (TCustomBooleanField* f : {static_cast<TCustomBooleanField*>(Two), static_cast<TCustomBooleanField*>(p)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(f->GetName() + " " + std::to_string(c.Value.AsInteger()) + " " +
                         std::to_string(c.Value.VarType()));
            f->SetAsBoolean(c.Start);
            f->SetAsVariant(c.Value);
            EXPECT_EQ(f->GetAsBoolean(), c.Result);
        }
    }
    EXPECT_FALSE(obj.Open);
    Rec->LinkObject(nullptr);
}

} // namespace
