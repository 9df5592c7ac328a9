// The hot-water tank: its connectors, its answers to the calculation and its results record.
#include <gtest/gtest.h>

#include <memory>

#include "datafw/CustomCat.h"
#include "catalogs/DMCatHotWaterTanks.h"
#include "datafw/LookUp.h"
#include "common/TestUtil.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/DxfRead16.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/ObjStream16.h"
#include "foundation/Utils16.h"
#include "model/HvVectPicture.h"
#include "platform/gui/Graphics.h"
#include "model/HotWaterTank.h"
#include "model/OdbInny.h"
#include "model/Przew.h"
#include "model/WOdbInny.h"

TEST(HotWaterTank, ConnectorsFollowMirroringAndPipeKind)
{
    struct TCase {
        const char* Name;
        uint8_t Mirrored;
        int32_t PointX;
        int16_t Kind;
        uint8_t Connector;
        int32_t AnchorX;
    };
    // The tank stands at X 100 with DX 70.
    const TCase cases[] = {
        {"mirrored: connector 1 at 5", 1, 100, okSupplyPipe, 1, 105},
        {"mirrored: connector 4 at 35", 1, 200, okReturnPipe, 4, 135},
        {"mirrored: connector 3 at 25", 1, 124, okSupplyPipe, 3, 125},
        {"mirrored: connector 2 at 15", 1, 100, okReturnPipe, 2, 115},
        {"connector 1 at DX - 5", 0, 200, okSupplyPipe, 1, 165},
        {"connector 3 at DX - 25", 0, 100, okSupplyPipe, 3, 145},
        {"connector 2 at DX - 15", 0, 200, okReturnPipe, 2, 155},
        {"connector 4 at DX - 35", 0, 100, okReturnPipe, 4, 135},
        {"mirrored: a tie stays with connector 1", 1, 115, okSupplyPipe, 1, 105},
        {"a tie stays with connector 1", 0, 155, okSupplyPipe, 1, 165},
        {"no connector for another kind", 0, 100, 60, 255, 100},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        THotWaterTank tank(100, 300);
        tank.Mirrored = c.Mirrored;
        int32_t x = c.PointX, y = 280;
        EXPECT_EQ(tank.GetAnchorPosition(x, y, c.Kind), c.Connector);
        EXPECT_EQ(x, c.AnchorX);
        EXPECT_EQ(y, c.Connector == 255 ? 280 : 300);
        x = c.PointX;
        EXPECT_EQ(tank.GetAnchorPoint(x, y, c.Kind), c.Connector != 255);
    }
    THotWaterTank other(100, 300);
    other.ObjectSubtype = 1;
    for (int16_t kind : {okSupplyPipe, okReturnPipe}) {
        int32_t x = 165, y = 300;
        EXPECT_EQ(other.GetAnchorPosition(x, y, kind), 255) << "type 1 takes no pipe";
    }
}

TEST(HotWaterTank, TakesNoPartInTheCalculation)
{
    THotWaterTank tank(0, 0);
    EXPECT_EQ(tank.EmittedHeat(), EmptyReal);
    EXPECT_EQ(tank.ActualEmittedHeat(), EmptyReal);
    EXPECT_EQ(tank.PressureLoss(), EmptyReal);
    EXPECT_EQ(tank.ComputeFlow(70, 50), EmptyReal);
    EXPECT_EQ(tank.CalculateActualOutput(1000), 0) << "a room adds nothing for it";
    EXPECT_EQ(tank.CalculateDesignOutput(1000), 0);
    EXPECT_EQ(tank.ErrorElementKind(), 86);
    EXPECT_EQ(tank.AllowedDiameters(), 0x0FFFFFFFu);
    THotWaterTank parent(0, 0);
    parent.DiameterIndex = 4;
    tank.SelectDiameter();
    EXPECT_EQ(tank.DiameterIndex, 255);
    tank.Parent = &parent;
    tank.SelectDiameter();
    EXPECT_EQ(tank.DiameterIndex, 4);
}

TEST(HotWaterTank, ResultsFileWithATankReadsBack)
{
    THotWaterTank tank(100, 300);
    tank.Symbol = "ZB-200";
    TOdbInny after(400, 300);
    after.HeatOutput = 2500;
    TObjectStream16 results;
    results.PutResults(tank);
    EXPECT_EQ(results.GetPosition(), 2) << "only the code";
    results.PutResults(after);
    results.SetPosition(0);
    std::unique_ptr<TStreamableObject16> read = results.Get();
    auto* back = dynamic_cast<TWHotWaterTank*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsResult);
    EXPECT_TRUE(back->Hidden);
    std::unique_ptr<TStreamableObject16> next = results.Get();
    auto* receiver = dynamic_cast<TWOdbInny*>(next.get());
    ASSERT_NE(receiver, nullptr) << "the record after the tank stays in step";
    EXPECT_EQ(receiver->HeatOutput, 2500);
    EXPECT_EQ(results.Remaining(), 0);
}

namespace {

// A tank of the type at (x, 300) on its layer of a fresh picture.
THotWaterTank* TankOnPicture(THvVectPicture& picture, int32_t x, uint8_t type, uint8_t mirrored,
                             const std::string& symbol)
{
    auto* tank = new THotWaterTank(x, 300);
    tank->ObjectSubtype = type;
    tank->Mirrored = mirrored;
    tank->Symbol = symbol;
    picture.TypedLayer(hvlayer::OtherReceivers)->AddObject(tank);
    return tank;
}

} // namespace

TEST(HotWaterTank, DrawsStubsBoxMarksAndSymbol)
{
    THvVectPicture picture(nullptr);
    THotWaterTank* plain = TankOnPicture(picture, 100, 0, 0, "ZB-200");
    THotWaterTank* mirrored = TankOnPicture(picture, 250, 0, 1, "ZB-200");
    THotWaterTank* result = TankOnPicture(picture, 400, 0, 0, "ZB-200");
    result->IsResult = true;
    const std::string wide = "ZASOBNIK-WODY-UZYTKOWEJ-500";
    THotWaterTank* other = TankOnPicture(picture, 560, 1, 0, wide);
    TBitmap b(760, 360);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 760, 360});
    for (THotWaterTank* tank : {plain, mirrored, result, other}) {
        tank->PrepareDrawTools(dc);
        tank->Draw(dc, nullptr, 1.0);
    }
    b.SaveToFile(ScreenshotPath("model-hot-water-tanks.png"));

    // Stubs in the pipes' colours: connector 1 (supply) at DX - 5, connector 2 (return) at DX - 15;
    // mirrored, connector 1 at 5 and connector 4 (return) at 35.
    EXPECT_EQ(b.GetPixel(165, 299), clRed);
    EXPECT_EQ(b.GetPixel(155, 299), clBlue);
    EXPECT_EQ(b.GetPixel(145, 299), clRed);
    EXPECT_EQ(b.GetPixel(255, 299), clRed);
    EXPECT_EQ(b.GetPixel(285, 299), clBlue);
    // The connector marks in the fittings' colour, the box in the tank's own.
    EXPECT_EQ(b.GetPixel(165, 293), clBlack);
    EXPECT_EQ(b.GetPixel(120, 200), clBlack);
    // The coil mark (lightened supply colour) and the element mark (lightened radiator brush) sit
    // on the right, mirrored on the left.
    const TColor coil = AdjustColor16(clRed, 150, 150, 150);
    const TColor element = AdjustColor16(clYellow, 150, 150, 150);
    EXPECT_EQ(b.GetPixel(162, 280), coil);
    EXPECT_EQ(b.GetPixel(140, 276), element);
    EXPECT_EQ(b.GetPixel(262, 280), coil);
    EXPECT_EQ(b.GetPixel(280, 276), element);
    // A result tank has no inner marks.
    EXPECT_EQ(CountColor(b, {400, 260, 470, 290}, coil), 0);
    EXPECT_EQ(CountColor(b, {400, 260, 470, 290}, element), 0);
    // Type 1 has neither box nor stubs, only its symbol, which widens the hit width.
    EXPECT_EQ(CountColor(b, {560, 280, 640, 301}, clRed), 0);
    EXPECT_EQ(plain->SymbolWidth, 70) << "a narrow symbol keeps the box width";
    EXPECT_EQ(other->SymbolWidth, dc.TextWidth(wide));
    EXPECT_GT(other->SymbolWidth, 70);
    EXPECT_GT(CountColor(b, {540, 200, 760, 230}, clBlack), 20) << "the symbol under the box's top";
}

TEST(HotWaterTank, DxfHoldsStubsBoxAndSymbolOfItsType)
{
    THvVectPicture picture(nullptr);
    THotWaterTank* plain = TankOnPicture(picture, 100, 0, 0, "ZB-200");
    THotWaterTank* other = TankOnPicture(picture, 300, 1, 0, "ZB-300");
    TBitmap measure(10, 10);
    measure.GetCanvas()->Font->SetSize(10);
    const auto onLayer = [](const std::vector<TDxfEntity16>& all, const std::string& kind, const std::string& layer,
                            const std::string& fill = {}) {
        int n = 0;
        for (const TDxfEntity16& e : all)
            if (e.Kind == kind && e.Has(8) && e.Text(8) == fill + DXFName(GetLayerDisplayName(layer))) ++n;
        return n;
    };
    const std::vector<TDxfEntity16> all = DxfEntities16(*plain, measure.GetCanvas());
    EXPECT_EQ(onLayer(all, "LINE", std::string(hvlayer::SupplyPipes)), 2);
    EXPECT_EQ(onLayer(all, "LINE", std::string(hvlayer::ReturnPipes)), 2);
    EXPECT_EQ(onLayer(all, "CIRCLE", hvlayer::Fittings), 4);
    EXPECT_EQ(onLayer(all, "LINE", hvlayer::Fittings), 8);
    EXPECT_GT(onLayer(all, "SOLID", hvlayer::Fittings, "ZZZ_"), 0) << "the filled markers";
    EXPECT_EQ(onLayer(all, "SOLID", hvlayer::OtherReceivers, "ZZZ_"), 1) << "the filled box";
    EXPECT_EQ(onLayer(all, "LINE", hvlayer::OtherReceivers), 8) << "the fill's outline and the rectangle";
    const std::vector<TDxfEntity16> texts = DxfOfKind16(all, "TEXT");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text(1), "ZB-200");
    EXPECT_DOUBLE_EQ(texts[0].Real(10), 135) << "centred over the box";

    const std::vector<TDxfEntity16> only = DxfEntities16(*other, measure.GetCanvas());
    ASSERT_EQ(only.size(), 1u) << "type 1 writes its symbol alone";
    EXPECT_EQ(only[0].Kind, "TEXT");
    EXPECT_EQ(only[0].Text(1), "ZB-300");
}

TEST(HotWaterTank, DescriptionNamesTheCatalogTypeAndPosition)
{
    // The program's tank catalog while the test lives, typed by a list of two types.
    TDM_CatHotWaterTanks catalog(nullptr);
    TLookUp types(nullptr);
    types.Add("Podgrzewacz z wezownica", {}, 0, {});
    types.Add("Podgrzewacz elektryczny", {}, 1, {});
    catalog.Cat->ItemsTypeLookUp = &types;
    THvVectPicture picture(nullptr);
    THotWaterTank* tank = TankOnPicture(picture, 1250, 1, 0, "ZB");
    std::string text;
    tank->GetDescription(text);
    EXPECT_EQ(text, "Podgrzewacz elektryczny  X=" + FloatToStrWidth(0, 2, tank->Layer->ToPictureX(1250) / 100.0) +
                        "  Y=" + FloatToStrWidth(0, 2, tank->Layer->ToPictureY(300) / 100.0));
    tank->ObjectSubtype = 7;
    tank->GetDescription(text);
    EXPECT_EQ(text.rfind("  X=", 0), 0u) << "a type the catalog does not list has no name";
    catalog.Cat->ItemsTypeLookUp = nullptr;
}
