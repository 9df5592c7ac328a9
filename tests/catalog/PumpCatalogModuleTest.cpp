// The pump catalog module: what linking a pump makes current, the curve tabs, edits of the
// curve points written into the pump's curve, and the tables without a pump.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "datafw/CustomCat.h"
#include "catalogs/CatPumps.h"
#include "catalogs/DMCatPumps.h"
#include "catalogs/DMDatXYPoints.h"
#include "catalogs/FCatPumpItem.h"
#include "common/PumpTestItems.h"
#include "common/TestUtil.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "datafw/CatLookUp.h"
#include "datafw/JwDB.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpGroup.h"
#include "tables/Tab.h"
#include "tables/TabRecord.h"

namespace {

class PumpCatalogModule : public testing::Test {
protected:
    void SetUp() override
    {
        InitCatPumpsUnit();
        Points = std::make_unique<TDM_DatXYPumpSplinePoints>(nullptr);
        Module = std::make_unique<TDM_CatPumps>(nullptr);
        // Pumps are edited in the catalog being edited; the extended views are off.
        Module->Cat->DisplayMode = cdmEditItems;
    }
    void TearDown() override
    {
        Module.reset();
        Points.reset();
        DoneCatPumpsUnit();
    }
    // The pump chosen in the catalog, as the catalog window tells the module.
    TCatPumpItem* Choose(TCatPumpItem* Pump)
    {
        if (Pump && !Pump->GetCat()) Module->Cat->AddItem(Pump, true);
        Module->CatItemSelChange(Module->Cat, Pump, false);
        return Pump;
    }
    int32_t Rows(TDBTabData* Table)
    {
        int32_t n = -1;
        Table->OnGetCount(Table, n);
        return n;
    }
    std::unique_ptr<TDM_DatXYPumpSplinePoints> Points;
    std::unique_ptr<TDM_CatPumps> Module;
};

TEST_F(PumpCatalogModule, NewPumpGetsACharacteristicASpeedAndACurve)
{
    TCatPumpItem* pump = Choose(new TCatPumpItem);
    ASSERT_EQ(Module->CurrentPump(), pump);
    ASSERT_EQ(pump->CharacteristicCount(), 1);
    TPumpCharacteristic* c = pump->GetCharacteristic(0);
    ASSERT_EQ(c->SpeedCount(), 1);
    ASSERT_EQ(c->GetSpeed(0)->CurveCount(), 1);
    EXPECT_EQ(Module->CurrentCharacteristic(), c);
    EXPECT_EQ(Module->CurrentSpeed(), c->GetSpeed(0));
    EXPECT_EQ(Module->CurrentCurve(), c->GetSpeed(0)->MainCurve());
    EXPECT_EQ(Module->PF_CurrentCubicSpline->GetAsInteger(), 0);
    EXPECT_EQ(Rows(Module->TD_PumpCharacteristic), 1);
    EXPECT_EQ(Rows(Module->TD_PumpSpeedCharacteristic), 1);
    EXPECT_EQ(Points->PointCount(), 0);
    EXPECT_EQ(Points->PF_X->GetCaption(), "Q");
    EXPECT_EQ(Module->Cat->Caption, "Каталог насосов");
    EXPECT_EQ(Module->CatPictures->Caption, "Katalog pomp - Obrazki");
    EXPECT_EQ(Module->CatBlocks->Caption, "Katalog pomp - Bloki");
    EXPECT_EQ(Points->PF_Y->GetCaption(), "H");
}

TEST_F(PumpCatalogModule, CurveTabsAndPointEditsReachThePump)
{
    TCatPumpItem* pump = Choose(new TCatPumpItem);
    TPumpSpeedCharacteristic* speed = pump->GetCharacteristic(0)->GetSpeed(0);
    Module->PF_CurrentCubicSpline->SetAsString("3");
    ASSERT_EQ(speed->CurveCount(), 4);
    EXPECT_EQ(Module->CurrentCurve(), speed->GetCurve(3));

    Module->PF_CurrentCubicSpline->SetAsInteger(0);
    TDBTabData* table = Points->TD_R_XYPoints;
    ASSERT_TRUE(table->DoInsRow(0));
    ASSERT_TRUE(table->DoInsRow(1));
    const struct {
        int32_t Row, Col;
        const char* Text;
    } cells[] = {{0, 0, "0"}, {0, 1, "6"}, {1, 0, "3"}, {1, 1, "2,4"}};
    for (const auto& c : cells) ASSERT_TRUE(table->SetCellText(c.Row, c.Col, c.Text, c.Text)) << c.Row << c.Col;
    TPumpCharacteristicCubicSpline* main = speed->MainCurve();
    EXPECT_EQ(main->X, (std::vector<double>{0, 3}));
    EXPECT_EQ(main->Y, (std::vector<double>{6, 2.4}));
    EXPECT_TRUE(main->Computed);
    EXPECT_NEAR(main->Evaluate(1.5), 4.2, 1e-12);

    // Deleting a row rebuilds the curve as well.
    ASSERT_TRUE(table->DoDelRow(0));
    EXPECT_EQ(main->X, (std::vector<double>{3}));
    EXPECT_FALSE(main->Computed);
}

TEST_F(PumpCatalogModule, EditedCurvesAreWrittenWithTheCatalog)
{
    TCatPumpItem* pump = Choose(new TCatPumpItem);
    pump->SetSymbol("P-EDIT");
    pump->GetCharacteristic(0)->Typ = 1;
    pump->GetCharacteristic(0)->GetSpeed(0)->SetSymbol("I");
    TDBTabData* table = Points->TD_R_XYPoints;
    for (int32_t row = 0; row < 2; ++row) ASSERT_TRUE(table->DoInsRow(row));
    for (const auto& [row, col, text] : {std::tuple{0, 0, "0,5"}, {0, 1, "6"}, {1, 0, "3"}, {1, 1, "2"}})
        ASSERT_TRUE(table->SetCellText(row, col, text, text));
    // An unfinished blank speed is not kept.
    pump->GetCharacteristic(0)->InsertSpeed(1);
    pump->Pack();

    const std::string file = TempPath("pumps-edited.pum");
    ASSERT_TRUE(Module->Cat->SaveToFile(file, Module->GetFileVerInfo()));
    TCat read(nullptr);
    ASSERT_TRUE(read.LoadFromFile(file, PumpsFileVerInfo(), 0, false));
    ASSERT_EQ(read.GetCount(), 1);
    auto* back = dynamic_cast<TCatPumpItem*>(read.GetItem(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSymbol(), "P-EDIT");
    ASSERT_EQ(back->CharacteristicCount(), 1);
    EXPECT_EQ(back->GetCharacteristic(0)->Typ, 1);
    ASSERT_EQ(back->GetCharacteristic(0)->SpeedCount(), 1);
    const TPumpCharacteristicCubicSpline* main = back->GetCharacteristic(0)->GetSpeed(0)->MainCurve();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->X, (std::vector<double>{0.5, 3}));
    EXPECT_EQ(main->Y, (std::vector<double>{6, 2}));
}

TEST_F(PumpCatalogModule, NoPumpNoRows)
{
    Choose(nullptr);
    EXPECT_EQ(Module->CurrentPump(), nullptr);
    EXPECT_EQ(Module->CurrentCharacteristic(), nullptr);
    EXPECT_EQ(Module->CurrentSpeed(), nullptr);
    EXPECT_EQ(Rows(Module->TD_PumpCharacteristic), 0);
    EXPECT_EQ(Rows(Module->TD_PumpSpeedCharacteristic), 0);
    EXPECT_FALSE(Module->TD_PumpCharacteristic->DoInsRow(0));
    EXPECT_FALSE(Module->TD_PumpSpeedCharacteristic->DoInsRow(0));
}

TEST(XYPointTables, PlainTablesRefuseNewRows)
{
    TDM_DatXYPoints points(nullptr);
    EXPECT_FALSE(points.TD_R_XYPoints->DoInsRow(0));
    EXPECT_EQ(points.PointCount(), 0);
    TXYPoint a(1, 2), b(1, 3), c(0, 9);
    EXPECT_EQ(TDM_DatXYPoints::ComparePoints(a, b), -1);
    EXPECT_EQ(TDM_DatXYPoints::ComparePoints(a, c), 1);
    EXPECT_EQ(TDM_DatXYPoints::ComparePoints(a, a), 0);
    EXPECT_TRUE(TXYPoint().IsEmpty());
    EXPECT_FALSE(TXYPoint(EmptyReal, EmptyReal, "A").IsEmpty());
}

TEST_F(PumpCatalogModule, TestPanelNamesTheLowestSpeedThatFits)
{
    // Speed I is too weak for 0.5 m3/h at 1.5 m; speed II serves.
    TCatPumpItem* pump = Choose(MakeTestPump("P", {{"I", {{0, 1.2}, {1, 1.0}, {2, 0.4}}},
                                                  {"II", {{0, 6}, {1, 5.6}, {2, 4.4}, {3, 2.4}}}})
                                    .release());
    TF_CatPumpItem form(nullptr, Module.get());
    form.SetBounds(0, 0, 717, 520);
    EXPECT_EQ(form.Tab3->GetTabData(), Points->TD_R_XYPoints);
    EXPECT_EQ(form.E_Qinst->GetText(), "0,5");
    EXPECT_EQ(form.E_Hinst->GetText(), "1,5");
    const size_t logStart = SilentLogText().size();
    form.Button1->Click();
    EXPECT_NE(SilentLogText().find("Pompa pasuje dla biegu \"II\".", logStart), std::string::npos)
        << SilentLogText().substr(logStart);
    TPumpSpeedSelection out;
    ASSERT_TRUE(pump->SelectSpeed(0.5, 1.5, out));
    EXPECT_EQ(StrToFloat(form.E_QPomp->GetText(), ","), StrToFloat(FloatToStr(out.SystemWorkQ), "."));
    EXPECT_NE(form.E_HPomp->GetText(), "1,2");
    TBitmap shot;
    form.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("pump_item_form.png"));

    // No number: the platform's conversion error, and nothing selected.
    form.E_Hinst->SetText("abc");
    const std::string before = form.E_QPomp->GetText();
    EXPECT_THROW(form.Button1->Click(), EConvertError);
    EXPECT_EQ(form.E_QPomp->GetText(), before);

    // A design point no speed serves.
    form.E_Hinst->SetText("9");
    const size_t failStart = SilentLogText().size();
    form.Button1->Click();
    EXPECT_NE(SilentLogText().find("Pompa nie pasuje", failStart), std::string::npos);
}

TEST_F(PumpCatalogModule, TestingPacksAwayTheSpeedOnShowWithoutLosingTheSelection)
{
    TCatPumpItem* pump = Choose(MakeTestPump("P", {{"I", {{0, 6}, {1, 5.6}, {2, 4.4}, {3, 2.4}}}}).release());
    TPumpCharacteristic* c = pump->GetCharacteristic(0);
    // A blank speed, made current: the selection packs it away.
    TPumpSpeedCharacteristic* blank = c->InsertSpeed(1);
    Module->SetCurrentSpeed(blank);
    ASSERT_EQ(Module->CurrentSpeed(), blank);
    TF_CatPumpItem form(nullptr, Module.get());
    form.Button1->Click();
    ASSERT_EQ(c->SpeedCount(), 1);
    EXPECT_EQ(Module->CurrentSpeed(), c->GetSpeed(0));
    EXPECT_EQ(Module->CurrentCurve(), c->GetSpeed(0)->MainCurve());
    EXPECT_EQ(Points->PointCount(), 4) << "the points table shows the curve that is left";
}

// The module's look-ups as the pump modules and the item form read them: the circulation pumps
// are the plain and the twin ones; the catalog look-up lists the index catalog.
TEST_F(PumpCatalogModule, LookUpsOfTypesKindsAndCurves)
{
    const auto captions = [](const TCustomLookUp& LookUp) {
        std::vector<std::pair<int32_t, std::string>> items;
        for (int i = 0; i < LookUp.Count(); ++i) items.emplace_back(LookUp.GetItem(i)->GetId(), LookUp.GetItem(i)->Caption);
        return items;
    };
    using Items = std::vector<std::pair<int32_t, std::string>>;
    EXPECT_EQ(captions(*Module->SLup_CirPumps),
              (Items{{PumpTypeCirculation, "Бездроссельный"}, {PumpTypeTwinCirculation, "Бездроссельный сдвоенный"}}));
    EXPECT_EQ(Module->SLup_CirPumps->Caption, "Pompy obiegowe");
    EXPECT_EQ(captions(*Module->LUp_CharTypes()), (Items{{0, "Standard"}, {1, "!^D!~p!-c"}, {2, "!^D!~p!-v"}}));
    EXPECT_EQ(captions(*Module->LUp_CubicSplineTypes()), (Items{{0, "Głowna"}, {1, "1"}, {2, "2"}, {3, "3"}}));
    EXPECT_EQ(Module->LUp_Types()->Count(), 6);
    EXPECT_EQ(Module->CatLUp_Pumps->Caption, "Pompy H.V.");
    EXPECT_EQ(Module->CatLUp_Pumps->GetCat(), Module->IndCat);
}

}  // namespace
