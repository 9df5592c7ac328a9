// Checks of typed texts, pull-downs and help of fields.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/ErrorsWriter.h"
#include "datafw/CatItems.h"
#include "datafw/CustomCat.h"
#include "common/TestUtil.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/JwDBString.h"
#include "foundation/LiveObjects.h"
#include "datafw/LookUp.h"
#include "foundation/TextToValue.h"
#include "JwTestFields.h"

namespace {

class TChecksTestItem : public TCatItem {
public:
    std::string GetSymbol() override { return "PUMP"; }
    std::string GetDisplaySymbol() override { return "P-1"; }
    std::string GetDescription() override { return "Circulation pump"; }
};

class TChecksTestCat : public TCustomCat {
public:
    using TCustomCat::TCustomCat;
    TChecksTestItem Pump;
    TCatItem* FindItem(const std::string& Symbol, bool) override { return Symbol == "PUMP" ? &Pump : nullptr; }
};

class TChecksTestLookUp : public TCustomLookUp {
public:
    using TCustomLookUp::TCustomLookUp;
    int PullDowns = 0;
    void PullDown(TWinControl*, TReturnStr, const TSetTextEvent&, const std::string&, int) override { ++PullDowns; }
};

using JwChecks = TStringFieldTest;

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

TEST_F(JwChecks, ErrorChecksWriteOneItemPerFailure)
{
    TErrorsListWriter writer;
    SetErrorsWriter(&writer);
    auto* label = new TLabelField(Rec);
    label->SetName("Title");
    TItemRef element;
    element.CatalogId = 9;
    // An empty required field fails; a label never reports.
    EXPECT_FALSE(Field->CheckForErrors(2616, 3, &element));
    EXPECT_EQ(CheckResult->Level, 8);
    EXPECT_TRUE(label->CheckForErrors(2616, 4, &element));
    EXPECT_TRUE(label->CheckForErrors1(2616, 4, {}));
    ASSERT_EQ(writer.Count(), 1);
    EXPECT_EQ(writer.Items(0).Code, 2616);
    EXPECT_EQ(writer.Items(0).GetRow(), 3);
    EXPECT_EQ(writer.Items(0).GetFieldKey(), Field->GetErrorId());
    EXPECT_EQ(writer.Items(0).GetTextParam(0), "Symbol!_");
    EXPECT_EQ(writer.Items(0).GetItemRef(0).CatalogId, 9);
    Field->SetText("given");
    EXPECT_TRUE(Field->CheckForErrors(2616, 5, nullptr));
    // A handler's failure, without text.
    Field->OnCheckText = [](TCustomJwField*, bool, bool, const std::string&, uint8_t& result, bool&) { result = 2; };
    EXPECT_FALSE(Field->CheckForErrors1(2617, 6, {"x"}));
    ASSERT_EQ(writer.Count(), 2);
    EXPECT_EQ(writer.Items(1).TextCount(), 1);
    EXPECT_EQ(writer.Items(1).GetTextParam(0), "x");
    SetErrorsWriter(nullptr);
}

TEST_F(JwChecks, HintsNameTheCatalogItemByTheCatalogsLiveNumber)
{
    uint32_t catId = 0;
    {
        TChecksTestCat cat(nullptr);
        catId = cat.GetLiveId();
        Field->SetCat(&cat);
        Field->SetText("PUMP");
        Field->SetHint("Circulation pump");
        EXPECT_EQ(Field->GetHint(), "\xC2\xA4@" + std::to_string(catId) + ".PUMP\xC2\xA4" +
                                        "Circulation pump\r\n\r\nP-1\r\nCirculation pump");
        EXPECT_EQ(FindLiveObject(catId), &cat);
        // A hint that is not the item's own text stays as it is.
        Field->SetHint("Pick a pump");
        EXPECT_EQ(Field->GetHint(), "Pick a pump");
        Field->SetCat(nullptr);
    }
    EXPECT_EQ(FindLiveObject(catId), nullptr);
}

TEST_F(JwChecks, NumberHintsShowRangeAndFormula)
{
    auto* f = new TDataFloatField(Rec);
    f->SetName("Mass");
    f->SetCaption("Mass");
    f->SetUnits("kg");
    f->SetMinValue(0);
    f->SetMaxValue(100);
    f->SetFormulaEnabled(true);
    f->SetText("2*3");
    const std::string hint = f->GetHint();
    EXPECT_NE(hint.find("Диапазон значения: = !B0 .. 100!b кг!="), std::string::npos) << hint;
    EXPECT_NE(hint.find("Выражение:!=\r\n!B2*3 = 6!b кг!="), std::string::npos) << hint;
    EXPECT_NE(hint.find("\r\n\r\n!B6!b"), std::string::npos) << hint;
}

}  // namespace
