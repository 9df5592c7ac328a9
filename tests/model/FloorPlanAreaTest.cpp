// The floor-heating plan area: its loop laid out as a double spiral, its strips, inlet, handles
// and texts, and what it gives the linked floor heater.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "common/TestUtil.h"
#include "drawing16/DxfRead16.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/ObjStream16.h"
#include "model/GrzPodl.h"
#include "model/GrzPodlDesign.h"
#include "platform/gui/Graphics.h"
#include "RiserFixture.h"

namespace {

struct PlanPiece {
    int X1, Y1, X2, Y2;
    bool operator==(const PlanPiece&) const = default;
};

std::ostream& operator<<(std::ostream& os, const PlanPiece& p)
{
    return os << "(" << p.X1 << "," << p.Y1 << ")-(" << p.X2 << "," << p.Y2 << ")";
}

// The loop's pieces in drawing units as the DXF output writes them (Y is written negated).
std::vector<PlanPiece> PlanPieces(TGrzPodlRzut& area)
{
    std::vector<PlanPiece> out;
    for (const TDxfEntity16& e : DxfOfKind16(DxfEntities16(area, nullptr), "LINE"))
        out.push_back({int(std::lround(e.Real(10))), int(std::lround(-e.Real(20))), int(std::lround(e.Real(11))),
                       int(std::lround(-e.Real(21)))});
    return out;
}

std::unique_ptr<TGrzPodlRzut> PlanArea(int32_t dx, int32_t dy, int32_t inletX = 0, int32_t inletY = 0)
{
    auto a = std::make_unique<TGrzPodlRzut>(0, 0, dx, dy);
    a->InletOffsetX = inletX;
    a->InletOffsetY = inletY;
    return a;
}

} // namespace

TEST(FloorPlanLoop, SquareWithoutStripsByHand)
{
    // 1 m by 1 m, spacing 0.2 m, inlet at the top left corner: the first centre line lies 0.2 m
    // in, so the outer pipe runs 0.1 m and the inner pipe 0.3 m from the edge.
    auto a = PlanArea(100, 100);
    const std::vector<PlanPiece> expected = {
        {10, 0, 10, 90}, {10, 90, 30, 90}, {30, 0, 30, 70},   // down the left side
        {30, 70, 70, 70}, {30, 90, 90, 90}, {90, 90, 90, 70}, // right along the bottom
        {70, 70, 70, 30}, {90, 70, 90, 10}, {90, 10, 70, 10}, // up the right side
        {70, 10, 50, 10}, {50, 10, 50, 30}, {70, 30, 70, 30}, // the closing step along the top
        {50, 30, 70, 30},                                     // the centre piece
    };
    EXPECT_EQ(PlanPieces(*a), expected);
    double area = 0, border = 0, borderLength = 0, length = 0;
    int32_t bends = 0;
    a->GetLayoutResults(area, border, bends, borderLength, length);
    EXPECT_EQ(bends, 8);
    EXPECT_NEAR(length, 4.8 - 8 * 0.0429204, 1e-6);
    EXPECT_NEAR(borderLength, 0, 1e-12);
    EXPECT_DOUBLE_EQ(area, 1);
    EXPECT_DOUBLE_EQ(border, 0);
}

TEST(FloorPlanLoop, RingsAreTwoSpacingsApart)
{
    // 3 m by 2 m without strips: the left runs of successive rings lie 0.4 m apart.
    auto a = PlanArea(300, 200);
    std::set<int> left;
    // The long runs down the left side; the short turns between them are left out.
    for (const PlanPiece& p : PlanPieces(*a))
        if (p.X1 == p.X2 && p.X1 < 80 && std::abs(p.Y2 - p.Y1) >= 40) left.insert(p.X1);
    EXPECT_EQ(left, (std::set<int>{10, 30, 50, 70}));
}

TEST(FloorPlanLoop, LeftStripTakesTheBorderSpacing)
{
    // A left strip of 0.3 m at 0.1 m border and 0.2 m main spacing: the first centre line lies
    // 0.1 m in (pipes at 0.05 and 0.15 m); 0.2 m of strip remain, so the boundary moves 0.25 m
    // (pipes at 0.25 and 0.45 m); further rings are 0.4 m apart again.
    auto a = PlanArea(300, 200);
    a->LeftBorderWidth = 30;
    std::set<int> left;
    double strip = 0, total = 0;
    for (const PlanPiece& p : PlanPieces(*a)) {
        const int length = std::abs(p.X2 - p.X1) + std::abs(p.Y2 - p.Y1);
        total += length;
        if (p.X1 == p.X2 && p.X1 <= 30) strip += length;
        if (p.X1 == p.X2 && p.X1 < 60 && length >= 40) left.insert(p.X1);
    }
    EXPECT_EQ(left, (std::set<int>{5, 15, 25, 45}));
    double area = 0, border = 0, borderLength = 0, length = 0;
    int32_t bends = 0;
    a->GetLayoutResults(area, border, bends, borderLength, length);
    EXPECT_DOUBLE_EQ(border, 0.6);
    // The runs in the strip are its border length, less their share of what the bends save.
    const double saved = bends * (0.2 - std::acos(-1.0) * 0.1 / 2);
    EXPECT_NEAR(length, total / 100 - saved, 1e-9);
    EXPECT_NEAR(borderLength, strip / 100 * (1 - saved / (total / 100)), 1e-9);
}

TEST(FloorPlanLoop, InletStarts)
{
    // A 1 m square at 0.2 m: the inner rectangle's centre lines run from 0.2 to 0.8 m.
    struct Case {
        const char* Name;
        int32_t InletX, InletY;
        std::vector<PlanPiece> First;
    } const cases[] = {
        // A short pair down to the first ring, then rightwards along the top.
        {"top, before the middle", 40, 0, {{30, 0, 30, 30}, {30, 30, 50, 30}, {50, 0, 50, 10}, {50, 10, 90, 10}}},
        // The exact middle counts as past it: the pair runs on the right, then leftwards.
        {"top, at the middle", 50, 0, {{40, 0, 40, 10}, {60, 0, 60, 30}, {60, 30, 40, 30}, {40, 10, 10, 10}}},
        {"top, past the middle", 70, 0, {{60, 0, 60, 10}, {80, 0, 80, 30}, {80, 30, 60, 30}, {60, 10, 10, 10}}},
        // At or beyond a corner of the inner rectangle no pair is laid first.
        {"top, left corner", 10, 0, {{10, 0, 10, 90}, {10, 90, 30, 90}, {30, 0, 30, 70}}},
        {"top, right corner", 90, 0, {{70, 0, 70, 70}, {90, 0, 90, 90}, {90, 90, 70, 90}}},
        {"left, before the middle", 0, 30, {{0, 20, 30, 20}, {30, 20, 30, 40}, {0, 40, 10, 40}}},
        {"bottom, right corner", 100, 100, {{70, 100, 70, 30}, {90, 100, 90, 10}, {90, 10, 70, 10}}},
        {"right, past the middle", 100, 60, {{100, 50, 90, 50}, {100, 70, 70, 70}, {70, 70, 70, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto a = PlanArea(100, 100, c.InletX, c.InletY);
        const std::vector<PlanPiece> pieces = PlanPieces(*a);
        ASSERT_GE(pieces.size(), c.First.size());
        EXPECT_EQ(std::vector<PlanPiece>(pieces.begin(), pieces.begin() + long(c.First.size())), c.First);
    }
}

TEST(FloorPlanLoop, BendsShortenTheLengths)
{
    double length = 50, border = 10;
    FloorBendDeduction(length, border, 20, 0.1);
    EXPECT_NEAR(length, 49.1416, 1e-4);
    EXPECT_NEAR(border, 9.8283, 1e-4);
    length = 1, border = 0;
    FloorBendDeduction(length, border, 1, 0.1);
    EXPECT_NEAR(1 - length, 0.0429, 1e-4);
}

TEST(FloorPlanLoop, TooSmallAreasGetTheirAreasOnly)
{
    auto a = PlanArea(4, 300);
    a->PlanBendCount = 7;
    double area = 0, border = 0, borderLength = 0, length = 0;
    int32_t bends = 0;
    a->GetLayoutResults(area, border, bends, borderLength, length);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(borderLength, 1);
    EXPECT_EQ(bends, 7);
    EXPECT_DOUBLE_EQ(area, 0.12);
}

TEST(FloorPlanLoop, ZeroSpacingsAreReplacedAndTheLoopEnds)
{
    auto a = PlanArea(200, 200);
    a->PlanSpacing = 0;
    a->PlanBorderSpacing = -1;
    a->LayOutLoop(nullptr, 2, 1);
    EXPECT_EQ(a->PlanSpacing, 0.1);
    EXPECT_EQ(a->PlanBorderSpacing, 0.1);
    // A spacing that rounds to 0 mm moves no boundary: the lay-out stops instead of running on.
    a->PlanSpacing = 0.0004;
    a->LayOutLoop(nullptr, 2, 1);
    EXPECT_GT(a->PlanBendCount, 0);
}

TEST(FloorPlanLoop, FarZoomDrawsOutlineAndStripEdgesOnly)
{
    const auto draw = [](double scale, int& loopInk, int& edgeInk) {
        auto a = PlanArea(100, 100);
        a->TopBorderWidth = 20;
        TBitmap b(120, 120);
        TCanvas& dc = *b.GetCanvas();
        dc.Brush->SetColor(clWhite);
        dc.FillRect({0, 0, 120, 120});
        dc.Pen->SetColor(clBlack);
        a->LayOutLoop(&dc, 0, scale);
        loopInk = 90 * 70 - CountColor(b, {5, 25, 95, 95}, clWhite);
        edgeInk = 100 - CountColor(b, {0, 20, 100, 21}, clWhite);
        double area = 0, border = 0, borderLength = 0, length = 0;
        int32_t bends = 0;
        a->GetLayoutResults(area, border, bends, borderLength, length);
        EXPECT_GT(bends, 0) << "measuring is not affected by the scale";
    };
    int loop = 0, edge = 0;
    draw(1, loop, edge);
    EXPECT_GT(loop, 0);
    EXPECT_GT(edge, 0);
    draw(14.25, loop, edge);
    EXPECT_EQ(loop, 0);
    EXPECT_GT(edge, 0);
}

// ---------------------------------------------------------------- the plan area's edits

class FloorPlanAreaEdits : public RiserDocument {
protected:
    TGrzPodlRzut* AddArea(int32_t x, int32_t y, int32_t dx, int32_t dy)
    {
        return AddTo<TGrzPodlRzut>(hvlayer::FloorHeating, x, y, x + dx, y + dy);
    }
};

TEST_F(FloorPlanAreaEdits, SidesAndStripsAreKeptInBounds)
{
    TGrzPodlRzut* a = AddArea(0, 0, 30, 200);
    a->EndChange();
    EXPECT_EQ(a->DX, 50);
    EXPECT_EQ(a->DY, 200);

    TGrzPodlRzut* b = AddArea(0, 0, 1000, 600);
    b->MoveHandle(12, 500, 300, 0, 0);
    b->MoveHandle(13, 500, 300, 0, 0);
    b->MoveHandle(10, 500, 500, 0, 0);
    b->MoveHandle(11, 500, 100, 0, 0);
    EXPECT_EQ(b->LeftBorderWidth, 400);
    EXPECT_EQ(b->RightBorderWidth, 400);
    EXPECT_EQ(b->TopBorderWidth, 240);
    EXPECT_EQ(b->BottomBorderWidth, 240);
}

TEST_F(FloorPlanAreaEdits, InletStaysOnTheEdge)
{
    TGrzPodlRzut* a = AddArea(100, 100, 1000, 600);
    struct Case {
        int32_t X, Y;
        int32_t OffsetX, OffsetY;
    } const cases[] = {
        {600, 450, 500, 600},   // inside: nearer the bottom than the other edges
        {200, 400, 0, 300},     // near the left edge
        {900, 150, 800, 0},     // near the top edge
        {1500, 400, 1000, 300}, // beyond the right edge it stays on it
        {-50, -50, 0, 0},
    };
    for (const Case& c : cases) {
        a->MoveHandle(9, c.X, c.Y, 0, 0);
        EXPECT_EQ(a->InletOffsetX, c.OffsetX) << c.X << "," << c.Y;
        EXPECT_EQ(a->InletOffsetY, c.OffsetY) << c.X << "," << c.Y;
    }
}

TEST_F(FloorPlanAreaEdits, AreasGoToTheLinkedHeater)
{
    TGrzPodlRzut* a = AddArea(0, 0, 1000, 600);
    a->LeftBorderWidth = a->RightBorderWidth = 100;
    a->TopBorderWidth = a->BottomBorderWidth = 50;
    double area = 0, border = 0, borderLength = 0, length = 0;
    int32_t bends = 0;
    a->GetLayoutResults(area, border, bends, borderLength, length);
    EXPECT_DOUBLE_EQ(area, 60);
    EXPECT_DOUBLE_EQ(border, 20);

    auto* heater = new TGrzPodl(0, 0);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::FloorHeating)->AddObject(heater));
    heater->GivenSpacing = 0.2;
    heater->GivenBorderSpacing = 0.1;
    a->SetLinkedObject(heater);
    a->NormalizeLayout();
    EXPECT_DOUBLE_EQ(heater->TotalArea, 60);
    EXPECT_DOUBLE_EQ(heater->GivenBorderArea, 20);
    heater->UpdateFromPlanArea();
    EXPECT_GT(heater->LoopLength, heater->BorderLoopLength);
    EXPECT_GT(heater->BorderLoopLength, 0);
    EXPECT_GT(heater->BendCount, 0);
    // Without a given spacing the heater keeps no lengths.
    heater->GivenSpacing = EmptyReal;
    heater->UpdateFromPlanArea();
    EXPECT_EQ(heater->LoopLength, EmptyReal);
    EXPECT_EQ(heater->BorderLoopLength, EmptyReal);
    // The calculated spacings serve once the results say so.
    heater->Spacing = 0.25;
    a->UseCalculatedSpacing = 1;
    a->RefreshSpacing();
    EXPECT_EQ(a->PlanSpacing, 0.25);
    EXPECT_EQ(a->PlanBorderSpacing, 0.1);
}

TEST_F(FloorPlanAreaEdits, HandlesStandOnTheInletAndStrips)
{
    TGrzPodlRzut* a = AddArea(100, 100, 400, 200);
    a->InletOffsetX = 400;
    a->InletOffsetY = 50;
    a->TopBorderWidth = 40;
    a->LeftBorderWidth = 5;
    a->Select();
    const auto handle = [&](int16_t kind) {
        for (TSelector16* h : picture->Handles)
            if (h && h->HandleKind == kind) return std::pair{h->X, h->Y};
        return std::pair{-1, -1};
    };
    EXPECT_EQ(handle(9), (std::pair{510, 150})) << "10 outwards from the right edge";
    EXPECT_EQ(handle(10), (std::pair{300, 140}));
    EXPECT_EQ(handle(11), (std::pair{300, 290})) << "a strip under 10 wide: moved inwards";
    EXPECT_EQ(handle(12), (std::pair{115, 200}));
    EXPECT_EQ(handle(13), (std::pair{490, 200}));
}

TEST_F(FloorPlanAreaEdits, UnlinkedTextsAndMirroring)
{
    TGrzPodlRzut* a = AddArea(0, 0, 1000, 600);
    a->LayOutLoop(nullptr, 2, 1);
    std::string text;
    a->GetTextLine(0, text);
    EXPECT_EQ(text, "Несвязанный ");
    a->GetTextLine(1, text);
    EXPECT_EQ(text, "Fо=60.0 Lо= B=");
    a->GetDescription(text);
    EXPECT_EQ(text.rfind("Несвязанный подпольный отопительный прибор  X=", 0), 0u) << text;

    a->LeftBorderWidth = 100;
    a->InletOffsetX = 300;
    a->MirrorX(2000);
    EXPECT_EQ(a->X, 3000);
    EXPECT_EQ(a->RightBorderWidth, 100);
    EXPECT_EQ(a->LeftBorderWidth, 0);
    EXPECT_EQ(a->InletOffsetX, 700);
}

TEST_F(FloorPlanAreaEdits, TextBlockIsCentredAfterLoading)
{
    TGrzPodlRzut* a = AddArea(0, 0, 400, 300);
    a->TextOffsetX = 7;
    a->TextOffsetY = -90;
    TObjectStream16 s;
    s.Put(*a);
    s.SetPosition(0);
    std::unique_ptr<TStreamableObject16> read = s.Get();
    auto* back = dynamic_cast<TGrzPodlRzut*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->TextOffsetX, 200);
    EXPECT_EQ(back->TextOffsetY, 150);
}

TEST_F(FloorPlanAreaEdits, PlanAreasPicture)
{
    TBitmap b(1100, 760);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 1100, 760});
    struct Area {
        int32_t X, Y, DX, DY;
        int16_t Strips;
        int32_t InletX, InletY;
    } const areas[] = {
        {20, 20, 300, 200, 0, 0, 0},      {360, 20, 300, 200, 0, 120, 0},  {700, 20, 360, 200, 40, 180, 0},
        {20, 270, 300, 200, 30, 0, 80},   {360, 270, 300, 200, 30, 300, 150}, {700, 270, 360, 200, 0, 200, 200},
        {20, 520, 500, 220, 50, 250, 0}, {560, 520, 500, 220, 20, 500, 220},
    };
    for (const Area& d : areas) {
        TGrzPodlRzut* a = AddArea(d.X, d.Y, d.DX, d.DY);
        a->LeftBorderWidth = a->RightBorderWidth = a->TopBorderWidth = a->BottomBorderWidth = d.Strips;
        a->InletOffsetX = d.InletX;
        a->InletOffsetY = d.InletY;
        a->PrepareDrawTools(dc);
        a->Draw(dc, &dc, 1.0);
    }
    b.SaveToFile(ScreenshotPath("model-floor-plan-areas.png"));
    EXPECT_LT(CountColor(b, {0, 0, 1100, 760}, clWhite), 1100 * 760);
}
