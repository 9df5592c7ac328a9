// Text and label fields: stored values, conversions, defaults and their colour, the texts a
// value is shown in, fitting to widths and the units table.
#include <gtest/gtest.h>

#include <memory>

#include "controls/DMStyles.h"
#include "common/TestUtil.h"
#include "datafw/JwDBString.h"
#include "foundation/ObjStream.h"
#include "foundation/SharedUtils.h"

namespace {

class JwString : public testing::Test {
protected:
    void SetUp() override
    {
        Root = std::make_unique<TComponent>(nullptr);
        Root->SetName("DM_Str");
        Rec = new TJwDBRecord(Root.get());
        Rec->SetName("R_Str");
    }
    template <class F>
    F* Add(TJwDBRecord* r, const std::string& name)
    {
        auto* f = new F(r);
        f->SetName(name);
        f->SetRecord(r);
        return f;
    }
    std::unique_ptr<TComponent> Root;
    TJwDBRecord* Rec = nullptr;
};

TEST_F(JwString, DataFieldsReadBackAndLabelsAreNeverStored)
{
    for (bool storeDefault : {false, true}) {
        SCOPED_TRACE(storeDefault);
        auto* w = new TJwDBRecord(Root.get());
        auto* wl = Add<TLabelField>(w, "Title");
        wl->SetCaption("Heading");
        wl->SetStoreEnabled(true);
        auto* wa = Add<TDataStringField>(w, "A");
        wa->SetText("pipe");
        auto* wb = Add<TDataStringField>(w, "B");
        wb->DefaultValue = "given";
        wb->StoreDefaultValue = storeDefault;
        TObjectStream s;
        w->StoreValues(s);
        s.SetPosition(0);
        EXPECT_EQ(s.ReadInteger(), 2);

        auto* r = new TJwDBRecord(Root.get());
        auto* ra = Add<TDataStringField>(r, "A");
        auto* rb = Add<TDataStringField>(r, "B");
        rb->StoreDefaultValue = storeDefault;
        s.SetPosition(0);
        r->LoadValues(s, false, false, false);
        EXPECT_EQ(ra->GetText(), "pipe");
        EXPECT_EQ(rb->DefaultValue, storeDefault ? "given" : "");
        EXPECT_EQ(s.GetPosition(), s.GetSize());
        delete w;
        delete r;
    }
}

TEST_F(JwString, Conversions)
{
    auto* f = Add<TDataStringField>(Rec, "Value");
    f->SetDisplayLength(4);
    f->SetAsInteger(5);
    EXPECT_EQ(f->GetAsString(), "   5");
    EXPECT_EQ(f->GetAsInteger(), 5);
    f->SetAsInteger(static_cast<int32_t>(0x80000001u));
    EXPECT_EQ(f->GetAsString(), "    ");
    f->SetAsBooleanExt(128);
    EXPECT_EQ(f->GetAsString(), "");
    EXPECT_EQ(f->GetAsBooleanExt(), 128);
    f->SetAsBoolean(true);
    EXPECT_TRUE(f->GetAsBoolean());
    EXPECT_EQ(f->GetAsBooleanExt(), 1);
    f->SetAsBooleanExt(0);
    EXPECT_FALSE(f->GetAsBoolean());
    EXPECT_EQ(f->GetAsBooleanExt(), 0);
    f->SetText("2,5*2");
    EXPECT_EQ(f->GetAsFloat(), 5);
    EXPECT_EQ(f->GetAsWord(), 5);
}

TEST_F(JwString, DefaultsShowInTheDefaultColourWithAnEmptyEditText)
{
    auto* f = Add<TDataStringField>(Rec, "Value");
    f->SetFontColor(clNone);
    f->DefaultValue = "20";
    // A DefaultValue text is shown and edited like an own value.
    EXPECT_EQ(f->GetText(), "20");
    EXPECT_EQ(f->CurrentTextColor, clNone);
    EXPECT_FALSE(f->IsDefault());
    f->OnGetDefaultValue = [](TCustomJwField*, std::string& t) { t = "20"; };
    EXPECT_EQ(f->GetDisplayText(), "20");
    EXPECT_EQ(f->CurrentTextColor, DM_Styles()->St_DefaultValue.TextColor);
    EXPECT_EQ(f->GetText(), "");
    EXPECT_TRUE(f->IsDefault());
    EXPECT_FALSE(f->IsEmpty());
    int changes = 0;
    f->OnChange = [&](TCustomJwField*) { ++changes; };
    f->SetText("7");
    f->SetText("7");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(f->GetText(), "7");
    EXPECT_EQ(f->CurrentTextColor, clNone);
}

TEST_F(JwString, MultiLineTextsShowBlanksForTheirSeparators)
{
    auto* f = Add<TDataStringField>(Rec, "Value");
    f->MultyLine = true;
    f->SetText("first|second");
    EXPECT_EQ(f->GetDisplayText(), "first second");
    EXPECT_EQ(f->GetText(), "first|second");
}

TEST_F(JwString, TextsFittedToTheirWidths)
{
    auto* f = Add<TDataStringField>(Rec, "Value");
    f->SetText(" ab ");
    struct Case {
        TAlignmentEx Alignment;
        const char* Display;
    } cases[] = {{taLeftJustify, "ab   "}, {taRightJustify, "   ab"}, {taCenter, "  ab "}, {taNoJustify, " ab  "}};
    f->SetDisplayLength(5);
    for (const Case& c : cases) {
        f->SetAlignment(c.Alignment);
        EXPECT_EQ(f->GetDisplayText(), c.Display) << c.Alignment;
    }
    // Mark-up takes no room: five blanks, three in front and two behind.
    f->SetDisplayLength(0);
    f->SetTabDisplayLength(7);
    f->SetText("!Bab!b");
    f->SetAlignment(taCenter);
    std::string t;
    f->BuildTabText(true, 1, t, " ");
    EXPECT_EQ(t, "   !Bab!b  ");
    f->SetAlignment(taLeftJustify);
    f->SetUnits("kg");
    f->SetCaption("Mass");
    f->SetTabDisplayLength(0);
    f->BuildExtText(true, 4, t, "|");
    EXPECT_EQ(t, "Mass|!Bab!b|кг");
    f->SetText("%x");
    EXPECT_EQ(f->GetTabPrintText(), "%%%x");
}

TEST_F(JwString, UnitsTable)
{
    auto* f = Add<TDataStringField>(Rec, "Value");
    struct Case {
        const char* Given;
        const char* Stored;
    } cases[] = {
        {"MPa", "MПа"},
        {"[m!+3!=/h]", "м!+3!=/ч"},
        {"PLN", ""},
        {"°C", "°C"},
        // The first "[" and the first "]" go also from units the table does not know.
        {"zł/m [PLN]", "zł/m PLN"},
        {"[[x]]", "[x]"},
        {"cost [PLN", "cost PLN"},
        {"]m[", "м"},
        {"[[m]]", "[m]"},
    };
    for (const Case& c : cases) {
        f->SetUnits("?");
        f->SetUnits(c.Given);
        EXPECT_EQ(f->GetUnits(), c.Stored) << c.Given;
    }
}

TEST_F(JwString, PropertyFieldWithoutThePropertyStillReportsTheChange)
{
    auto* f = Add<TPropertyStringField>(Rec, "Value");
    f->ValueProperty = "NoSuch";
    TPersistent obj;
    int changes = 0;
    f->OnChange = [&](TCustomJwField*) { ++changes; };
    f->SetText("x");
    EXPECT_EQ(changes, 0);
    Rec->LinkObject(&obj);
    f->SetText("x");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(f->GetText(), "");
    EXPECT_TRUE(f->IsPropertyField());
    EXPECT_TRUE(f->IsValueAvailable());
}

TEST_F(JwString, LabelsAreTheirCaption)
{
    auto* f = Add<TLabelField>(Rec, "Title");
    f->SetCaption("Heading");
    EXPECT_EQ(f->GetText(), "Heading");
    EXPECT_TRUE(f->GetReadOnly());
    EXPECT_FALSE(f->IsDefault());
    f->SetStoreEnabled(true);
    EXPECT_FALSE(f->GetStoreEnabled());
}

}  // namespace
