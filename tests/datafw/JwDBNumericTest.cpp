// Real fields: scale, decimals and widths of their texts, defaults, rounding, stored values,
// bounds and the checks of typed texts.
#include <gtest/gtest.h>

#include <memory>

#include "common/TestUtil.h"
#include "datafw/JwDBNumeric.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/SysUtils.h"

namespace {

class JwNumeric : public testing::Test {
protected:
    void SetUp() override
    {
        SavedSeparator = FormatSettings.DecimalSeparator;
        FormatSettings.DecimalSeparator = ".";
        Root = std::make_unique<TComponent>(nullptr);
        Root->SetName("DM_Num");
        Rec = new TJwDBRecord(Root.get());
        Rec->SetName("R_Num");
    }
    void TearDown() override { FormatSettings.DecimalSeparator = SavedSeparator; }
    template <class F = TDataFloatField>
    F* Add(TJwDBRecord* r, const std::string& name)
    {
        auto* f = new F(r);
        f->SetName(name);
        f->SetRecord(r);
        return f;
    }
    std::string NewLog() const { return SilentLogText().substr(LogStart); }

    std::string SavedSeparator;
    std::unique_ptr<TComponent> Root;
    TJwDBRecord* Rec = nullptr;
    size_t LogStart = SilentLogText().size();
};

TEST_F(JwNumeric, ScaledValuesShowScaledAndStoreUnscaled)
{
    auto* f = Add(Rec, "Flow");
    f->SetDisplayScale(1000);
    f->SetNumFp(1);
    f->SetAsFloat(0.0025);
    EXPECT_EQ(f->GetDisplayText(), "2.5");
    EXPECT_EQ(f->GetAsString(), "2.5");
    f->SetText("5");
    EXPECT_DOUBLE_EQ(f->GetAsFloat(), 0.005);
    EXPECT_EQ(f->GetOwnAsString(), "0.0");
    f->SetNumFp(3);
    EXPECT_EQ(f->GetOwnAsString(), "0.005");
    for (double scale : {0.0, -1e17}) {
        f->SetDisplayScale(scale);
        EXPECT_EQ(f->GetDisplayScale(), 1);
        f->SetDisplayScale(2);
    }
}

TEST_F(JwNumeric, DecimalsAndWidths)
{
    auto* f = Add(Rec, "Value");
    f->SetAsFloat(3.14159);
    struct Case {
        int32_t NumFp;
        int DisplayLength;
        const char* Display;
        const char* Format;
    } cases[] = {{2, 0, "3.14", "0.00"}, {0, 0, "3", ""}, {-1, 0, "3.14159", ""}, {1, 6, "   3.1", "0.0"}};
    for (const Case& c : cases) {
        f->SetNumFp(c.NumFp);
        f->SetDisplayLength(c.DisplayLength);
        EXPECT_EQ(f->GetDisplayText(), c.Display) << c.NumFp;
        EXPECT_EQ(f->GetDisplayFormat(), c.Format) << c.NumFp;
    }
    // A new field is empty and takes any number.
    auto* g = Add(Rec, "Fresh");
    EXPECT_TRUE(g->IsEmpty());
    EXPECT_EQ(g->GetDisplayText(), "");
    EXPECT_EQ(g->CheckTextValue("1e9", true, false), 0);
}

TEST_F(JwNumeric, DefaultsShowButAreNeitherEditedNorStored)
{
    auto* f = Add(Rec, "Temp");
    f->DefaultValue = 20;
    EXPECT_EQ(f->GetDisplayText(), "20");
    EXPECT_EQ(f->GetText(), "");
    EXPECT_TRUE(f->IsDefault());
    TObjectStream s;
    f->StoreValue(s);
    s.SetPosition(0);
    EXPECT_EQ(s.ReadByte(), 7);
    EXPECT_EQ(s.ReadDouble(), EmptyReal);
    f->SetDefaultValueAfterClear = true;
    f->Clear();
    EXPECT_EQ(f->GetOwnAsFloat(), 20);
}

TEST_F(JwNumeric, RoundingToIntegersHalvesToEven)
{
    auto* f = Add(Rec, "Value");
    EXPECT_EQ(f->GetAsInteger(), EmptyInt);
    f->SetAsFloat(2.5);
    EXPECT_EQ(f->GetAsInteger(), 2);
    f->SetAsFloat(3.5);
    EXPECT_EQ(f->GetAsInteger(), 4);
    EXPECT_EQ(f->GetAsWord(), 4);
    f->SetAsInteger(EmptyInt);
    EXPECT_TRUE(f->IsEmpty());
}

TEST_F(JwNumeric, ValuesReadBackWithAndWithoutStoredDefault)
{
    for (bool storeDefault : {false, true}) {
        SCOPED_TRACE(storeDefault);
        auto* w = new TJwDBRecord(Root.get());
        Add(w, "A")->SetAsFloat(1.25);
        auto* wb = Add(w, "B");
        wb->DefaultValue = 7;
        wb->StoreDefaultValue = storeDefault;
        TObjectStream s;
        w->StoreValues(s);
        auto* r = new TJwDBRecord(Root.get());
        auto* ra = Add(r, "A");
        auto* rb = Add(r, "B");
        rb->StoreDefaultValue = storeDefault;
        rb->SetAsFloat(3);
        s.SetPosition(0);
        r->LoadValues(s, false, false, false);
        EXPECT_EQ(s.GetPosition(), s.GetSize());
        EXPECT_EQ(ra->GetAsFloat(), 1.25);
        EXPECT_EQ(rb->GetOwnAsFloat(), EmptyReal);
        EXPECT_EQ(rb->DefaultValue, storeDefault ? 7 : EmptyReal);
        delete w;
        delete r;
    }
}

TEST_F(JwNumeric, BoundsAreLimited)
{
    auto* f = Add(Rec, "Value");
    f->SetMaxValue(1e20);
    f->SetMinValue(-1e20);
    EXPECT_EQ(f->GetMaxValue(), 1.1e17);
    EXPECT_EQ(f->GetMinValue(), -1.1e17);
}

TEST_F(JwNumeric, ChecksOfTypedTexts)
{
    auto* f = Add(Rec, "Flow");
    f->SetCaption("Flow");
    f->SetMinValue(0);
    f->SetMaxValue(100);
    struct Case {
        const char* Text;
        bool Required;
        uint8_t Code;
    } cases[] = {{"50", true, 0}, {"150", true, 6}, {"abc", true, 5}, {"  ", true, 1}, {"=", true, 1}, {"  ", false, 0}};
    for (const Case& c : cases) EXPECT_EQ(f->CheckTextValue(c.Text, c.Required, false), c.Code) << c.Text;
    EXPECT_EQ(NewLog(), "");
    EXPECT_EQ(f->CheckTextValue("150", true, true), 6);
    EXPECT_NE(NewLog().find("150"), std::string::npos) << NewLog();
    // A blank text passes while a default is shown.
    f->DefaultValue = 5;
    EXPECT_EQ(f->CheckTextValue("", true, false), 0);
    f->OnCheckText = [](TCustomJwField*, bool, bool, const std::string&, uint8_t& result, bool&) { result = 2; };
    EXPECT_EQ(f->CheckText("50", true, false), 66);
    f->OnCheckText = [](TCustomJwField*, bool, bool, const std::string&, uint8_t&, bool& useDefault) { useDefault = true; };
    EXPECT_EQ(f->CheckText("150", true, false), 6);
    f->SetFormulaEnabled(true);
    f->SetFormula("=");
    EXPECT_FALSE(f->CheckValue(false));
    EXPECT_EQ(CheckResult->Kind(), 1);
}

}  // namespace
