// The radiator's symbol, its DXF twin and its label, and the radiator's plan symbol.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <tuple>

#include "drawing16/Basgrobj.h"
#include "drawing16/BasgrobjLabels.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/DrawWndFixture16.h"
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

TEST_F(RadiatorDrawing, LabelObjectsShowTheRadiatorsLinesAlongAndAcross)
{
    TGrzejnik* r = AddRadiator(100, 200);
    r->Symbol = "P22";
    r->Size = 12;
    r->PlacementCoef = 1.05;
    doc->LabelMasks[RadiatorDataLabelMask] = 1 | 2 | 8;
    TLayer16* labels = r->GetLabelLayer();
    ASSERT_NE(labels, nullptr);
    TBitmap b(400, 400);
    TCanvas& dc = *b.GetCanvas();
    const int32_t t = TextHeight16(dc, "W");
    const int32_t width = TextWidth16(dc, "P22  12 эл.") + std::max(1, static_cast<int32_t>(std::nearbyint(t / 2.0)));
    double spans[2] = {};
    int k = 0;
    for (const uint8_t direction : {v16::ldRight16, v16::ldUp16}) {
        SCOPED_TRACE(static_cast<int>(direction));
        auto* label = new v16::TLabelObject(150, 300, 155, 295);
        label->Direction = direction;
        ASSERT_TRUE(labels->AddObject(label));
        r->AttachObject(label);
        dc.Brush->SetColor(clWhite);
        dc.FillRect({0, 0, 400, 400});
        dc.Pen->SetColor(clBlack);
        label->Draw(dc, &dc, 1.0);
        // The label takes the size of the radiator's two lines.
        EXPECT_EQ(label->Thickness, 2 * t);
        EXPECT_EQ(label->Length, width);
        const TDrawRect16 box = label->TextBox();
        if (direction == v16::ldUp16) {
            // The separator runs the whole length of the turned box, down to its bottom.
            EXPECT_EQ(box.Bottom - box.Top, width);
            EXPECT_EQ(b.GetPixel(box.Left + t, box.Bottom - 2), clBlack);
            EXPECT_EQ(b.GetPixel(box.Left + t, box.Top + 2), clBlack);
        } else {
            EXPECT_EQ(b.GetPixel(box.Right - 2, box.Top + t), clBlack);
        }
        // The DXF copy: both lines as texts and the separator as long as the label.
        const auto all = DxfEntities16(*label, &dc);
        const auto texts = DxfOfKind16(all, "TEXT");
        ASSERT_EQ(texts.size(), 2u);
        // The file's texts are in its code page: the unit's letters are not compared.
        EXPECT_EQ(texts[0].Text(1).rfind("P22  12 ", 0), 0u);
        EXPECT_EQ(texts[1].Text(1), "u 1.05");
        EXPECT_EQ(texts[0].Has(50) ? texts[0].Real(50) : 0.0, direction == v16::ldUp16 ? 90.0 : 0.0);
        double longest = 0;
        for (const TDxfEntity16& line : DxfOfKind16(all, "LINE"))
            longest = std::max(longest, std::hypot(line.Real(11) - line.Real(10), line.Real(21) - line.Real(20)));
        spans[k++] = longest;
        r->DetachObject(label);
        picture->FreeGraphObject(label);
    }
    EXPECT_GT(spans[0], 0);
    EXPECT_NEAR(spans[1], spans[0], 1e-9) << "the turned label's separator is as long as the label";

    // The radiator with a label along and one across.
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 400, 400});
    r->PrepareDrawTools(dc);
    r->Draw(dc, &dc, 1.0);
    for (auto [direction, x, y] : {std::tuple{v16::ldRight16, 250, 120}, std::tuple{v16::ldUp16, 60, 190}}) {
        auto* label = new v16::TLabelObject(direction == v16::ldUp16 ? 100 : 240, 170, x, y);
        label->Direction = direction;
        ASSERT_TRUE(labels->AddObject(label));
        r->AttachObject(label);
        dc.Pen->SetColor(clBlack);
        label->Draw(dc, &dc, 1.0);
    }
    b.SaveToFile(ScreenshotPath("model-radiator-labels.png"));
    EXPECT_LT(CountColor(b, {0, 0, 400, 400}, clWhite), 400 * 400);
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
        // The program's switch that acts as with Shift held.
        OrthoMode = c.Snap;
        symbol.MoveHandle(1, 100 + c.DX, 100 + c.DY, 0, 0);
        OrthoMode = false;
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

// The plan symbol turned by its handle in a drawing window, with and without Shift.
class PlanSymbolWindow : public DrawWnd16Fixture {
protected:
    void TurnBy(TGrzRzut& symbol, int x, int y, TShiftState shift)
    {
        Click(symbol.X, symbol.Y);
        ASSERT_NE(Picture->Handles[0], nullptr);
        const int hx = Picture->Handles[0]->X, hy = Picture->Handles[0]->Y;
        ASSERT_EQ(hx, symbol.X + 55);
        Press(hx, hy);
        WaitDragDelay();
        MoveTo((hx + x) / 2, (hy + y) / 2, ssLeft | shift);
        MoveTo(x, y, ssLeft | shift);
        Release(x, y);
    }
};

TEST_F(PlanSymbolWindow, ShiftOnTheTurningHandleSnapsToAnEighthTurn)
{
    auto* free = new TGrzRzut(100, 100);
    auto* snapped = new TGrzRzut(100, 220);
    Layer->AddObject(free);
    Layer->AddObject(snapped);
    TurnBy(*free, 150, 70, 0);
    EXPECT_NEAR(free->Angle, std::atan2(30.0, 50.0), 1e-9);
    // Shift keeps the drag on one axis and the turn on a multiple of 45 degrees.
    TurnBy(*snapped, 150, 190, ssShift);
    EXPECT_NEAR(snapped->Angle, std::numbers::pi / 4, 1e-9);
    EXPECT_FALSE(HandleShiftHeld16);
}

} // namespace
