// The radiator's symbol, its DXF twin and its label, and the radiator's plan symbol.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "drawing16/Basgrobj.h"
#include "drawing16/DxfRead16.h"
#include "drawing16/GraphCon.h"
#include "model/Armakce2.h"
#include "model/GrzRzut.h"
#include "platform/gui/Graphics.h"
#include "RadiatorFixture.h"

namespace {

class RadiatorDrawing : public RadiatorDocument {};

// Widths of the wide pieces the radiator writes.
std::vector<double> RadDrawTubeWidths(TGrzejnik& r)
{
    std::vector<double> widths;
    for (const TDxfEntity16& e : DxfOfKind16(DxfEntities16(r, nullptr), "POLYLINE"))
        if (e.Has(40)) widths.push_back(e.Real(40));
    return widths;
}

std::vector<std::string> RadDrawBlocks(TGrzejnik& r)
{
    std::vector<std::string> names;
    for (const TDxfEntity16& e : DxfOfKind16(DxfEntities16(r, nullptr), "INSERT")) names.push_back(e.Text(2));
    return names;
}

} // namespace

TEST_F(RadiatorDrawing, TubesSetTheirMarginAndPen)
{
    struct Case {
        uint8_t Type;
        int32_t DY;
        int32_t Margin;
        double Width;
        size_t Pieces;
    } const cases[] = {
        {7, -12, 6, 5, 1},   // r = 2 x round(3)
        {7, -10, 4, 3, 1},   // r = 2 x round(2.5): halves to even
        {8, -40, 9, 5, 3},   // two rows, gap 5, fins 18: one bend of two pieces and the last row
        {11, -20, 0, 3, 1},
        {12, -30, 0, 5, 3},  // step 30
        {14, -20, 0, 3, 7},  // step round(20 / 3) = 7: thin in DXF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Type) + " / " + std::to_string(c.DY));
        TGrzejnik r(0, 100);
        r.SetStyle(c.Type);
        r.SetGeometry(0, 100, 140, c.DY);
        TBitmap b(200, 200);
        r.Draw(*b.GetCanvas(), nullptr, 1.0);
        EXPECT_EQ(r.Margin, c.Margin);
        const std::vector<double> widths = RadDrawTubeWidths(r);
        ASSERT_EQ(widths.size(), c.Pieces);
        for (double w : widths) EXPECT_EQ(w, c.Width);
    }
}

TEST_F(RadiatorDrawing, ValveHeadSideOnScreenAndInDxf)
{
    struct Case {
        uint8_t Type;
        int32_t DY;
        uint8_t Supply;
        uint8_t Mirrored;
        bool Left;
    } const cases[] = {
        {3, -30, 3, 1, false}, {3, -40, 3, 1, true},   {3, -40, 7, 1, false}, {3, -30, 0, 1, true},
        {23, -30, 8, 0, true}, {19, -30, 3, 1, false}, {19, -30, 7, 0, true}, {21, -60, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Type) + " / " + std::to_string(c.DY) + " / " + std::to_string(c.Supply));
        TGrzejnik r(100, 100);
        r.SetStyle(c.Type);
        r.SetGeometry(100, 100, 140, c.DY);
        r.SupplyPosition = c.Supply;
        r.Mirrored = c.Mirrored;
        EXPECT_EQ(r.ValveHeadOnLeft(), c.Left);
        // The DXF head goes on the side the screen shows.
        EXPECT_EQ(RadDrawBlocks(r), std::vector<std::string>{c.Left ? "ZAWTERMOSTVKL" : "ZAWTERMOSTVKR"});
    }
    // A head that stands on the left is drawn there: its cap reaches 8 beyond the edge.
    TGrzejnik r(100, 100);
    r.SetStyle(3);
    r.SetGeometry(100, 100, 140, -40);
    r.SupplyPosition = 3;
    r.Mirrored = 1;
    TBitmap b(300, 200);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 300, 200});
    dc.Pen->SetColor(clBlack);
    r.Draw(dc, nullptr, 1.0);
    EXPECT_EQ(b.GetPixel(97, 64), clBlack) << "left head body";
    EXPECT_NE(b.GetPixel(245, 68), clBlack) << "nothing on the right";
}

TEST_F(RadiatorDrawing, HeatingWallKeepsItsFixedFins)
{
    TGrzejnik r(0, 100);
    r.SetStyle(22);
    r.SetGeometry(0, 100, 80, -60);
    int verticals = 0;
    for (const TDxfEntity16& e : DxfOfKind16(DxfEntities16(r, nullptr), "LINE"))
        if (e.Real(10) == e.Real(11) && e.Real(10) > 0 && std::fmod(e.Real(10), 20) == 0 && e.Real(20) == -90 &&
            e.Real(21) == -50)
            ++verticals;
    EXPECT_EQ(verticals, 6) << "fins at 20 .. 120 whatever the width";
}

TEST_F(RadiatorDrawing, TypesWithoutBodyStillTakeTheirWidth)
{
    for (uint8_t type : {uint8_t(15), uint8_t(18), uint8_t(25), uint8_t(200)}) {
        TGrzejnik r(0, 100);
        r.SetStyle(type);
        r.SymbolWidth = 0;
        TBitmap b(200, 200);
        TCanvas& dc = *b.GetCanvas();
        dc.Brush->SetColor(clWhite);
        dc.FillRect({0, 0, 200, 200});
        r.Draw(dc, nullptr, 30.0);
        EXPECT_EQ(r.SymbolWidth, 140);
        EXPECT_EQ(CountColor(b, {0, 0, 200, 200}, clBlack), 0) << int(type);
    }
}

TEST_F(RadiatorDrawing, LabelLines)
{
    TGrzejnik r(0, 0);
    r.Symbol = "P22";
    r.Size = 12;
    r.SharePercent = 50;
    r.PlacementCoef = 1.05;
    r.ShieldingCoef = 1.2;
    r.MaxLength = 1.5;
    r.ResultOutput = 812.6;
    struct Case {
        bool Result;
        int32_t Mask;
        const char* Line1;
        const char* Line2;
    } const cases[] = {
        {false, 1 | 2 | 4, "P22  12 эл. 50 %", ""},
        {false, 2, "  12 эл.", ""},
        {false, 8 | 16 | 32, "", "u 1.05 o 1.20 Lmax 1.5 м"},
        {true, 1 | 2 | 4, "P22", "  12 эл. 813 Вт"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line1);
        r.IsResult = c.Result;
        doc->LabelMasks[c.Result ? RadiatorResultLabelMask : RadiatorDataLabelMask] = c.Mask;
        std::string l1, l2;
        r.LabelTexts(l1, l2);
        EXPECT_EQ(l1, c.Line1);
        EXPECT_EQ(l2, c.Line2);
    }
    // Empty lines still size the box: two lines high, half a line wide.
    r.IsResult = false;
    doc->LabelMasks[RadiatorDataLabelMask] = 0;
    TBitmap b(100, 100);
    TRadiatorLabelBox box;
    EXPECT_TRUE(r.DrawLabelFrame(*b.GetCanvas(), *b.GetCanvas(), box));
    const int32_t t = TextHeight16(*b.GetCanvas(), "W");
    EXPECT_EQ(box.Height, 2 * t);
    EXPECT_EQ(box.Width, std::max(1, static_cast<int32_t>(std::nearbyint(t / 2.0))));
}

TEST_F(RadiatorDrawing, RadiatorsAndValveSetsPicture)
{
    TBitmap b(1400, 900);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 1400, 900});
    const uint8_t styles[] = {17, 18, 41, 42, 43, 65};
    for (uint8_t type = 0; type <= 24; ++type) {
        const int32_t x = 40 + (type % 7) * 190, y = 140 + (type / 7) * 200;
        TGrzejnik* r = AddRadiator(x, y, type);
        r->Symbol = "R" + std::to_string(type);
        r->Size = 10;
        TZawZespObject* set = nullptr;
        const uint8_t style = styles[type % 6];
        set = new TZawZespObject(x + 138, y + 2);
        set->SetStyle(style);
        picture->TypedLayer(hvlayer::Fittings)->AddObject(set);
        set->ConnectWithOthers();
        r->PrepareDrawTools(dc);
        r->Draw(dc, &dc, 1.0);
        set->PrepareDrawTools(dc);
        set->Draw(dc, &dc, 1.0);
    }
    b.SaveToFile(ScreenshotPath("model-radiators.png"));
    EXPECT_GT(CountColor(b, {0, 0, 1400, 900}, clWhite), 0);
}

// ---------------------------------------------------------------- plan symbol

TEST_F(RadiatorDrawing, PlanSymbolTexts)
{
    TGrzRzut symbol(100, 100);
    EXPECT_EQ(symbol.SymbolText(), "Несвязанный ");
    std::string text;
    symbol.GetDescription(text);
    EXPECT_EQ(text, "Несвязанный отопительный прибор.");
    TGrzejnik* r = AddRadiator(0, 0);
    r->Symbol = "P22";
    r->Size = 8;
    symbol.SetLinkedObject(r);
    EXPECT_EQ(symbol.SymbolText(), "P22 8 эл. ");
    r->SizeInMetres = 1;
    r->Size = 1.2;
    doc->LabelMasks[RadiatorDataLabelMask] = 2;
    EXPECT_EQ(symbol.SymbolText(), " 1.2 м ");
    symbol.GetDescription(text);
    EXPECT_EQ(text.rfind("Отопительный прибор панельный", 0), 0u);
    symbol.SetLinkedObject(nullptr);
}

TEST_F(RadiatorDrawing, PlanSymbolRotationHandle)
{
    const double pi = std::numbers::pi;
    struct Case {
        int32_t DX, DY;
        bool Snap;
        double Angle;
    } const cases[] = {
        {0, -50, false, pi / 2}, {0, 50, false, 3 * pi / 2}, {50, 0, false, 0}, {-50, 0, false, pi},
        {100, -42, false, std::atan(0.42)}, {100, -42, true, pi / 4}, {-100, 100, false, 5 * pi / 4},
    };
    for (const Case& c : cases) {
        TGrzRzut symbol(100, 100);
        PlanRotationSnap = c.Snap;
        symbol.MoveHandle(1, 100 + c.DX, 100 + c.DY, 0, 0);
        PlanRotationSnap = false;
        EXPECT_NEAR(symbol.Angle, c.Angle, 1e-9) << c.DX << "," << c.DY;
    }
}

TEST_F(RadiatorDrawing, PlanSymbolLengthAndMirroring)
{
    struct Case {
        uint8_t Mark;
        double Metres;
        int32_t Half;
        int32_t X;
    } const cases[] = {{0, 1.2, 60, 110}, {32, 1.2, 60, 90}, {16, 1.2, 60, 100}, {0, 0.25, 12, 62}};
    for (const Case& c : cases) {
        TGrzRzut symbol(100, 100);
        symbol.MarkSide = c.Mark;
        symbol.SetLength(c.Metres);
        EXPECT_EQ(symbol.HalfLength, c.Half);
        EXPECT_EQ(symbol.X, c.X);
        EXPECT_EQ(symbol.Y, 100);
    }
    for (uint8_t mark : {uint8_t(0), uint8_t(16), uint8_t(32)}) {
        TGrzRzut symbol(100, 100);
        symbol.MarkSide = mark;
        symbol.MirrorX(0);
        EXPECT_EQ(symbol.MarkSide, mark == 16 ? 16 : 32 - mark);
        symbol.MirrorX(0);
        EXPECT_EQ(symbol.MarkSide, mark);
        EXPECT_EQ(symbol.X, 100);
    }
}

TEST_F(RadiatorDrawing, PlanSymbolHitTests)
{
    TGrzRzut symbol(100, 100);
    symbol.TextPosition = 2;
    symbol.TextBoxWidth = 40;
    symbol.TextBoxHeight = 10;
    EXPECT_EQ(symbol.DistanceTo(130, 104), 0) << "on the bar";
    EXPECT_EQ(symbol.DistanceTo(120, 90), 3) << "10 beside the axis, the text box below";
    EXPECT_EQ(symbol.DistanceTo(100, 125), 6) << "6 below the text box's lower edge";
    TPoint corners[4];
    ASSERT_TRUE(symbol.TextBoxCorners(corners));
    EXPECT_EQ(corners[0].X, 80);
    EXPECT_EQ(corners[0].Y, 109);
    EXPECT_TRUE(symbol.IntersectsRect({90, 112, 95, 115}));
    // A position outside 1 to 4 has no text box: only the body counts.
    symbol.TextPosition = 7;
    EXPECT_FALSE(symbol.TextBoxCorners(corners));
    EXPECT_FALSE(symbol.IntersectsRect({90, 112, 95, 115}));
    EXPECT_TRUE(symbol.IsInsideRect({40, 90, 160, 110}));
    EXPECT_EQ(symbol.DistanceTo(100, 125), 18);
}

TEST_F(RadiatorDrawing, PlanSymbolsPicture)
{
    TGrzejnik* r = AddRadiator(0, 0);
    r->Symbol = "P22";
    r->Size = 10;
    TLayer16* layer = picture->TypedLayer("Grzejniki rzuty");
    ASSERT_NE(layer, nullptr);
    TBitmap b(900, 700);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 900, 700});
    const double degrees[] = {0, 30, 90};
    for (int row = 0; row < 3; ++row)
        for (uint8_t position = 1; position <= 4; ++position) {
            auto* symbol = new TGrzRzut(120 + (position - 1) * 200, 120 + row * 220);
            symbol->Angle = degrees[row] * std::numbers::pi / 180;
            symbol->TextPosition = position;
            symbol->MarkSide = static_cast<uint8_t>((position - 1) % 3 * 16);
            layer->AddObject(symbol);
            symbol->SetLinkedObject(r);
            symbol->PrepareDrawTools(dc);
            symbol->Draw(dc, &dc, 1.0);
            EXPECT_GT(symbol->TextBoxWidth, 0);
            symbol->SetLinkedObject(nullptr);
        }
    b.SaveToFile(ScreenshotPath("model-radiator-plan-symbols.png"));
}
