// Catalogs seen from text fields: the replacer catalog applied to typed texts, linked catalogs
// and the catalog names a failed check of a text reports.
#include <gtest/gtest.h>

#include <memory>

#include "datafw/CatLookUp.h"
#include "datafw/ReplacerCat.h"
#include "common/TestUtil.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "foundation/TextToValue.h"
#include "JwTestFields.h"
#include "foundation/TestSeam.h"

namespace {

using JwCatalogs = TStringFieldTest;

// Records what a tree pull-down is given before the catalog opens its tree.
class TTreeRecordingCat : public TCustomCat {
public:
    using TCustomCat::TCustomCat;
    void PullDownTree(TWinControl* Control, const std::string& Text, const std::string& Caption, TCustomLookUp* LookUp,
                      const TSetTextEvent& OnSetText) override
    {
        ++Trees;
        GivenCaption = Caption;
        GivenLookUp = LookUp;
        TCustomCat::PullDownTree(Control, Text, Caption, LookUp, OnSetText);
    }
    int Trees = 0;
    std::string GivenCaption;
    TCustomLookUp* GivenLookUp = nullptr;
};

TEST_F(JwCatalogs, TreePullDownOfACatalogLookUpHandsTheChoiceOver)
{
    TTreeRecordingCat cat(nullptr);
    TCatLookUp lookUp(nullptr);
    lookUp.SetCat(&cat);
    Field->SetLookUp(&lookUp);
    Field->SetPullDownDisplayStyle(pdsTreeList);
    TWinControl control(nullptr);
    std::string dialogText;
    int dialogs = 0;
    TestSeam().CatDialog = [&](TCustomCat* c, TControl* ctl, const std::string& text) {
        ++dialogs;
        EXPECT_EQ(c, &cat);
        EXPECT_EQ(ctl, &control);
        dialogText = text;
        return text == "none" ? std::string() : std::string("P-2");
    };
    std::vector<std::string> chosen;
    const TSetTextEvent onSetText = [&](TObject* sender, const std::string& value, const std::string& prefix) {
        EXPECT_EQ(sender, &control);
        EXPECT_EQ(prefix, "");
        chosen.push_back(value);
    };
    EXPECT_TRUE(Field->DefaultPullDown(&control, "p", onSetText));
    EXPECT_EQ(cat.Trees, 1);
    EXPECT_EQ(cat.GivenCaption, "Symbol");
    EXPECT_EQ(cat.GivenLookUp, &lookUp);
    EXPECT_EQ(dialogText, "p");
    EXPECT_EQ(chosen, std::vector<std::string>{"P-2"});
    // A cancelled tree sets nothing.
    Field->DefaultPullDown(&control, "none", onSetText);
    EXPECT_EQ(chosen.size(), 1u);
    // A read-only field, or no call-back, opens no tree.
    Field->DefaultPullDown(&control, "p", nullptr);
    Field->SetReadOnly(true);
    Field->DefaultPullDown(&control, "p", onSetText);
    EXPECT_EQ(cat.Trees, 2);
    Field->SetReadOnly(false);
    EXPECT_EQ(dialogs, 2);
    TestSeam().CatDialog = nullptr;
    Field->SetLookUp(nullptr);
}

TEST_F(JwCatalogs, ReplacerCatalogRewritesTypedTexts)
{
    auto* cat = new TReplacerCat(Root.get());
    cat->AddItem("dn", "Ø");
    cat->AddItem("ZV", "zawór", true);
    cat->AddItem("x", "X");
    cat->AddItem("", "never");
    cat->AddItem("pipe", "tube").SetDisabled(true);
    struct Case {
        const char* Text;
        const char* Result;
    } cases[] = {
        {"dn20 dN25", "Ø20 Ø25"},        // every occurrence, any case
        {" zv ", " zv "},                // whole words compare exactly, after trimming
        {" ZV ", "zawór"},               // the whole text is the symbol
        {"zv dn15", "zv Ø15"},           // a whole-words symbol inside a text stays
        {"x-ray", "x-ray"},              // same symbol in other case: no replacement
        {"pipe", "pipe"},                // disabled entry
        {"dn15|ZV|a", "Ø15\tzawór\ta"},  // parts get passes of their own
        {"   ", "   "},                  // blank texts stay
    };
    std::string result;
    for (const Case& c : cases) {
        Field->ApplyReplacerCat(c.Text, result);
        EXPECT_EQ(result, c.Text) << "no replacer catalog yet";
    }
    Field->SetReplacerCat(cat);
    for (const Case& c : cases) {
        Field->ApplyReplacerCat(c.Text, result);
        EXPECT_EQ(result, c.Result) << c.Text;
    }
    // A freed catalog leaves the field.
    delete cat;
    EXPECT_EQ(Field->GetReplacerCat(), nullptr);
    Field->ApplyReplacerCat("dn20", result);
    EXPECT_EQ(result, "dn20");
    // The catalog's own call, as the fields use it.
    TReplacerCat own(nullptr);
    own.AddItem("dn", "Ø");
    for (const Case& c : {Case{"dn15|dn20", "Ø15\tØ20"}, Case{"", ""}, Case{"a|b", "a\tb"}}) {
        ReplaceByCat(&own, c.Text, result);
        EXPECT_EQ(result, c.Result) << c.Text;
    }
}

TEST_F(JwCatalogs, LinkedCatalogsFollowOneOwner)
{
    TCustomCat a(nullptr), b(nullptr), c(nullptr);
    a.SetLinkedCat(&b);
    EXPECT_EQ(b.GetLinkOwner(), &a);
    // b moves to c: a forgets it.
    c.SetLinkedCat(&b);
    EXPECT_EQ(a.GetLinkedCat(), nullptr);
    EXPECT_EQ(b.GetLinkOwner(), &c);
    c.SetLinkedCat(&c);
    EXPECT_EQ(c.GetLinkedCat(), &b);
    {
        TCustomCat d(nullptr);
        b.SetLinkedCat(&d);
        a.SetLinkedCat(&c);
    }
    EXPECT_EQ(b.GetLinkedCat(), nullptr);
    c.SetLinkedCat(nullptr);
    EXPECT_EQ(b.GetLinkOwner(), nullptr);
}

TEST_F(JwCatalogs, HandlerFailuresNameTheCatalogChain)
{
    TCustomCat pumps(nullptr), valves(nullptr), fittings(nullptr);
    pumps.Caption = "Pumps";
    valves.Caption = "Valves";
    fittings.Caption = "Fittings";
    pumps.SetLinkedCat(&valves);
    valves.SetLinkedCat(&fittings);
    Field->SetCat(&pumps);
    std::string checked;
    Field->OnCheckText = [&](TCustomJwField*, bool, bool, const std::string& t, uint8_t& result, bool&) {
        checked = t;
        result = 2;
    };
    EXPECT_EQ(Field->CheckText(" wp-25 ", true, false), 66);
    EXPECT_EQ(checked, "wp-25");
    EXPECT_EQ(CheckResult->Kind(), 2);
    EXPECT_EQ(CheckResult->CatalogName, "Pumps!b , !BValves!b , !BFittings");
    EXPECT_EQ(CheckResult->InputText, "wp-25");
    EXPECT_EQ(CheckResult->GetTextParam(0), "wp-25");
    EXPECT_EQ(CheckResult->ValueType, fkString);
    EXPECT_EQ(SilentLogText().size(), LogStart);
    // A chain that turns back names each catalog once.
    fittings.SetLinkedCat(&pumps);
    Field->CheckText("wp-25", true, false);
    EXPECT_EQ(CheckResult->CatalogName, "Pumps!b , !BValves!b , !BFittings");
    // Shown when asked; a blank text is checked as the display text shows it.
    Field->SetText("p-1");
    EXPECT_EQ(Field->CheckText("  ", true, true), 66);
    EXPECT_EQ(checked, "p-1");
    EXPECT_NE(SilentLogText().find("p-1", LogStart), std::string::npos) << SilentLogText().substr(LogStart);
    // A handler that set its own message keeps it.
    Field->OnCheckText = [](TCustomJwField*, bool, bool, const std::string&, uint8_t& result, bool&) {
        CheckResult->SetMessage(fkString, 2617, {"own"});
        result = 4;
    };
    EXPECT_EQ(Field->CheckText("x", true, false), 68);
    EXPECT_EQ(CheckResult->Kind(), ckMessage);
    Field->SetCat(nullptr);
}

}  // namespace
