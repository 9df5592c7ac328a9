// Checks of typed texts, pull-downs and help of fields.
#include <gtest/gtest.h>

#include <memory>

#include "catalog/CatItems.h"
#include "catalog/CustomCat.h"
#include "common/TestUtil.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "foundation/TextToValue.h"

namespace {

class TChecksTestCat : public TCustomCat {
public:
    using TCustomCat::TCustomCat;
    TCatItem Pump;
    TCatItem* FindItem(const std::string& Symbol, bool) override { return Symbol == "PUMP" ? &Pump : nullptr; }
};

class TChecksTestLookUp : public TCustomLookUp {
public:
    using TCustomLookUp::TCustomLookUp;
    int PullDowns = 0;
    void PullDown(TWinControl*, TReturnStr, const std::string&, const TSetTextEvent&) override { ++PullDowns; }
};

class JwChecks : public testing::Test {
protected:
    void SetUp() override
    {
        Root = std::make_unique<TComponent>(nullptr);
        Rec = new TJwDBRecord(Root.get());
        Field = new TDataStringField(Rec);
        Field->SetName("Symbol");
        Field->SetRecord(Rec);
        Field->SetCaption("Symbol");
    }
    std::unique_ptr<TComponent> Root;
    TJwDBRecord* Rec = nullptr;
    TDataStringField* Field = nullptr;
    size_t LogStart = SilentLogText().size();
};

TEST_F(JwChecks, CodesOfTextChecks)
{
    Field->SetRequired(false);
    EXPECT_EQ(Field->CheckTextRequired("  ", false), 1);
    EXPECT_EQ(CheckResult->Kind(), 1);
    EXPECT_EQ(Field->CheckText("  ", false, false), 0);
    EXPECT_EQ(Field->CheckText("  ", true, false), 1);
    TChecksTestCat cat(nullptr);
    cat.Caption = "Pumps";
    Field->SetCat(&cat);
    EXPECT_EQ(Field->CheckTextValue("pump", true, false), 0);
    EXPECT_EQ(Field->CheckTextValue("valve", true, false), 2);
    EXPECT_EQ(CheckResult->InputText, "VALVE");
    EXPECT_EQ(SilentLogText().size(), LogStart);
    Field->OnCheckText = [](TCustomJwField*, bool, bool, const std::string&, uint8_t& result, bool&) { result = 2; };
    EXPECT_EQ(Field->CheckText("pump", true, false), 66);
    Field->SetCat(nullptr);
}

TEST_F(JwChecks, TreeListFromSixtyOneItems)
{
    TChecksTestLookUp lookUp(nullptr);
    for (int i = 0; i < 60; ++i) lookUp.Add("item" + std::to_string(i));
    Field->SetLookUp(&lookUp);
    Field->SetPullDownDisplayStyle(pdsTreeListIfManyItems);
    EXPECT_FALSE(Field->UsesTreeList());
    lookUp.Add("one more");
    EXPECT_TRUE(Field->UsesTreeList());
    Field->SetLookUp(nullptr);
}

TEST_F(JwChecks, PullDownHandlerAndDefault)
{
    TChecksTestLookUp lookUp(nullptr);
    Field->SetLookUp(&lookUp);
    int handled = 0;
    Field->OnPullDown = [&](TObject*, const TSetTextEvent&, const std::string&, int, int, int, int) { ++handled; };
    EXPECT_TRUE(Field->PullDownAt(nullptr, "x", {}, 0, 0, 10, 10));
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(lookUp.PullDowns, 0);
    Field->OnPullDown = nullptr;
    EXPECT_TRUE(Field->PullDownAt(nullptr, "x", {}, 0, 0, 10, 10));
    EXPECT_EQ(lookUp.PullDowns, 1);
    Field->SetLookUp(nullptr);
}

TEST_F(JwChecks, HelpOfAReadOnlyFieldWithoutHintAnswersFalse)
{
    auto* label = new TLabelField(Rec);
    label->SetName("Blank");
    EXPECT_FALSE(label->PullDown(nullptr, "", {}));
    label->SetCaption("Heading");
    EXPECT_TRUE(label->PullDown(nullptr, "", {}));
}

TEST_F(JwChecks, HelpGivesTheAncestorItsHelpContextBack)
{
    TWinControl parent(nullptr);
    parent.HelpContext = 7;
    TWinControl child(nullptr);
    child.SetParent(&parent);
    int during = -1;
    Field->OnHelp = [&](TObject*, const TSetTextEvent&, const std::string&) { during = parent.HelpContext; };
    EXPECT_TRUE(Field->PullDown(&child, "x", {}));
    EXPECT_EQ(during, 0);
    EXPECT_EQ(parent.HelpContext, 7);
    child.SetParent(nullptr);
}

}  // namespace
