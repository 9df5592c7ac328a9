// Colours of fields: the record's colours over the field's, the colours of bound editing
// controls from the styles, and the design colours a field returns to.
#include <gtest/gtest.h>

#include <memory>

#include "controls/DMStyles.h"
#include "datafw/JwDBString.h"
#include "platform/rtl/TypInfo.h"

namespace {

class JwColors : public testing::Test {
protected:
    void SetUp() override
    {
        Root = std::make_unique<TComponent>(nullptr);
        Root->SetName("DM_Colors");
        Rec = new TJwDBRecord(Root.get());
        Rec->SetName("R_Colors");
        Field = new TDataStringField(Rec);
        Field->SetName("Value");
        Field->SetRecord(Rec);
    }
    std::unique_ptr<TComponent> Root;
    TJwDBRecord* Rec = nullptr;
    TDataStringField* Field = nullptr;
};

TEST_F(JwColors, EditColoursByTheFirstRuleThatApplies)
{
    const TDM_Styles& st = *DM_Styles();
    struct Case {
        const char* Name;
        TColor Back, Font;
        bool Calculated, Required;
        TColor EditColor, EditFontColor;
    } cases[] = {
        {"own colours", 0x123456, 0x654321, true, false, 0x123456, 0x654321},
        {"calculated", clNone, clNone, true, true, st.St_CalculatedValue.Color, st.St_CalculatedValue.TextColor},
        {"required", clNone, clNone, false, true, clWindow, clWindowText},
        {"not required", clNone, clNone, false, false, st.St_NotRequiredValue.Color,
         st.St_NotRequiredValue.TextColor},
    };
    Field->SetText("own");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Field->SetBackGroundColor(c.Back);
        Field->SetFontColor(c.Font);
        Field->SetCalculated(c.Calculated);
        Field->SetRequired(c.Required);
        EXPECT_EQ(Field->GetEditColor(), c.EditColor);
        EXPECT_EQ(Field->GetEditFontColor(), c.EditFontColor);
    }
    // A value shown from the default takes the default-value text colour.
    Field->SetText("");
    Field->OnGetDefaultValue = [](TCustomJwField*, std::string& t) { t = "20"; };
    EXPECT_EQ(Field->GetDisplayText(), "20");
    EXPECT_EQ(Field->GetEditFontColor(), st.St_DefaultValue.TextColor);
}

TEST_F(JwColors, RecordColoursComeFirstButAreNeverTheFieldsOwn)
{
    Field->SetBackGroundColor(0x112233);
    Field->SetFontColor(0x445566);
    // A record starts without colours of its own.
    EXPECT_EQ(Field->GetBackGroundColor(), 0x112233);
    EXPECT_EQ(Field->GetFontColor(), 0x445566);
    Rec->SetBackGroundColor(0x00FF00);
    Rec->SetFontColor(0x0000FF);
    EXPECT_EQ(Field->GetBackGroundColor(), 0x00FF00);
    EXPECT_EQ(Field->GetFontColor(), 0x0000FF);
    EXPECT_EQ(Field->GetEditColor(), 0x00FF00);
    EXPECT_EQ(Field->GetEditFontColor(), 0x0000FF);
    // The published colours stay the field's own.
    EXPECT_EQ(GetPropValue(Field, "BackGroundColor").AsInteger(), 0x112233);
    EXPECT_EQ(GetPropValue(Field, "FontColor").AsInteger(), 0x445566);
    // A field that leaves the record has its own colours again.
    Field->SetRecord(nullptr);
    EXPECT_EQ(Field->GetBackGroundColor(), 0x112233);
    EXPECT_EQ(Field->GetEditFontColor(), 0x445566);
    Field->SetRecord(Rec);
}

TEST_F(JwColors, ClearedBackgroundReturnsToTheDesignColourAtRunTimeOnly)
{
    Field->SetBackGroundColor(0x00C0C0);
    Field->SetFontColor(0x000080);
    Root->BeginLoad();
    Root->EndLoad();
    EXPECT_EQ(Field->GetDesignBackColor(), 0x00C0C0);
    EXPECT_EQ(Field->GetDesignFontColor(), 0x000080);
    Field->SetBackGroundColor(0xFF0000);
    Field->SetBackGroundColor(clNone);
    EXPECT_EQ(Field->GetBackGroundColor(), 0x00C0C0);
    Field->SetBackGroundColor(0xFF0000);
    Field->RestoreBackGroundColor();
    EXPECT_EQ(Field->GetBackGroundColor(), 0x00C0C0);
    // Required with no colour set: the saved design colours.
    Field->SetFontColor(clNone);
    Field->SetText("own");
    EXPECT_EQ(Field->GetEditFontColor(), 0x000080);
    Root->SetDesigning(true);
    Field->SetBackGroundColor(clNone);
    EXPECT_EQ(Field->GetBackGroundColor(), clNone);
    EXPECT_EQ(Field->GetEditColor(), 0x00C0C0);
    Root->SetDesigning(false);
}

TEST_F(JwColors, FieldsWithoutDesignColoursUseTheSystemColours)
{
    auto* f = new TDataStringField(Root.get());
    EXPECT_EQ(f->GetDesignBackColor(), clWindow);
    EXPECT_EQ(f->GetDesignFontColor(), clWindowText);
    EXPECT_EQ(f->GetEditColor(), clWindow);
    EXPECT_EQ(f->GetEditFontColor(), clWindowText);
}

}  // namespace
