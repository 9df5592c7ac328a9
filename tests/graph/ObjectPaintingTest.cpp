// How objects paint themselves on a layer: the looks of the draw modes, the tools they take
// from their own record, the layer and the configuration, and the colour mode of a layer.
#include <gtest/gtest.h>

#include <numbers>

#include <stdexcept>
#include <vector>

#include "common/TestUtil.h"
#include "graph/EngineDrawing.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/GraphObject.h"
#include "graph/LabelObjects.h"
#include "graph/Layer.h"
#include "graph/Units.h"
#include "graph/VectorSettings.h"

namespace {

// A 10 by 10 square at its insertion point, filled with the brush and framed with the pen.
class TSquare : public TGraphObject {
public:
    TSquare(int32_t x, int32_t y) : TGraphObject(x, y) {}
    std::vector<int32_t> ModesSeen;
    // Where, in which draw mode and whether printing each drawing happened.
    std::vector<TPoint> At;
    std::vector<int> ObjectModes;
    std::vector<bool> Printing;
    bool Fail = false;
    void Draw(TCanvas& DC, double) override
    {
        ModesSeen.push_back(DrawModeOverride);
        At.push_back({X, Y});
        ObjectModes.push_back(GetDrawMode());
        Printing.push_back(EnginePrinting);
        if (Fail) throw std::runtime_error("drawing failed");
        DC.Rectangle(X, Y, X + 10, Y + 10);
    }
    bool IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool) override
    {
        return RectsOverlap(X, Y, X + 10, Y + 10, X1, Y1, X2, Y2);
    }
};

// An owned label that counts how often it is drawn.
class TCountedLabel : public TLabelOwnedByGraphObject {
public:
    TCountedLabel() : TLabelOwnedByGraphObject(0, 0, 0, 0) {}
    int Drawn = 0;
    void Draw(TCanvas&, double) override { ++Drawn; }
};

class TOrdinaryLabel : public TGraphObject {
public:
    TOrdinaryLabel() : TGraphObject(0, 0) { ObjClass = 22; }
};

struct TPainting : ::testing::Test {
    TBitmap Bitmap{40, 40};
    TCanvas& Dc = *Bitmap.GetCanvas();
    TLayer Layer;
    TSquare* Square = new TSquare(10, 10);
    void SetUp() override
    {
        Dc.Brush->SetColor(clWhite);
        Dc.FillRect({0, 0, 40, 40});
        Layer.SetPenColor(clRed);
        Layer.SetBrushColor(clYellow);
        Layer.Add(Square);
        EngineEraseColor = clWhite;
    }
    void Paint()
    {
        Square->PaintObject(Dc, 1.0);
        RestoreGDIObjects(Dc);
    }
    TColor Edge() { return Bitmap.GetCanvas()->GetPixel(10, 15); }
    TColor Inside() { return Bitmap.GetCanvas()->GetPixel(15, 15); }
};

TEST_F(TPainting, LooksOfTheDrawModes)
{
    const TGlobalDrawConfig& cfg = *GlobalDrawConfig;
    struct Row {
        const char* What;
        uint8_t Mode;
        bool OwnRecord;
        TColor Edge, Inside;
        bool Locked = false, LayerActive = true;
    };
    const TColor paleRed = InactiveColor(clRed), paleYellow = InactiveColor(clYellow);
    ASSERT_NE(paleRed, clRed);
    ASSERT_NE(paleYellow, clYellow);
    const Row rows[] = {
        {"normal, layer tools", dmNormal, false, clRed, clYellow},
        {"normal, own pen over the layer's brush", dmNormal, true, clBlue, clYellow},
        {"erased", dmErased, false, clWhite, clWhite},
        {"selected, layer tools", dmSelected, false, cfg.SelectedObjectColor, clWhite},
        {"selected, own record", dmSelected, true, cfg.SelectedObjectColor, cfg.SelectedObjectColor},
        {"found", dmFound, false, cfg.FoundObjectColor, clWhite},
        {"found and selected, own record", dmFoundSelected, true, cfg.FoundSelObjectColor, cfg.FoundObjectColor},
        {"locked on the active layer, layer tools", dmNormal, false, paleRed, paleYellow, true},
        {"locked, own record keeps its colours", dmNormal, true, clBlue, clYellow, true},
        {"locked on an inactive layer (the layer's colour mode does that)", dmNormal, false, clRed, clYellow, true,
         false},
    };
    for (const Row& r : rows) {
        Dc.Brush->SetColor(clWhite);
        Dc.FillRect({0, 0, 40, 40});
        if (r.OwnRecord) Square->SetPenColor(clBlue);
        Square->SetLocked(r.Locked);
        Layer.SetFActive(r.LayerActive);
        Square->AssignDrawMode(r.Mode);
        Paint();
        EXPECT_EQ(Edge(), r.Edge) << r.What;
        EXPECT_EQ(Inside(), r.Inside) << r.What;
        Layer.SetFActive(true);
        Layer.Remove(Square);
        delete Square;
        Square = new TSquare(10, 10);
        Layer.Add(Square);
    }

    // The looks side by side: normal, erased, selected, found, found and selected, moving.
    TBitmap all(130, 30);
    all.GetCanvas()->Brush->SetColor(clWhite);
    all.GetCanvas()->FillRect({0, 0, 130, 30});
    const uint8_t modes[] = {dmNormal, dmErased, dmSelected, dmFound, dmFoundSelected, dmMoving};
    for (int i = 0; i < 6; ++i) {
        Square->X = 5 + 20 * i;
        Square->AssignDrawMode(modes[i]);
        Square->PaintObject(*all.GetCanvas(), 1.0);
        RestoreGDIObjects(*all.GetCanvas());
    }
    all.SaveToFile(ScreenshotPath("engine-draw-modes.png"));
}

TEST_F(TPainting, MovingOutlineDrawnTwiceLeavesThePicture)
{
    Paint();  // something under the outline
    const TColor edge = Edge(), inside = Inside();
    Square->AssignDrawMode(dmMoving);
    Paint();
    EXPECT_NE(Edge(), edge);          // the outline shows inverted
    EXPECT_EQ(Inside(), inside);      // and is hollow
    Bitmap.SaveToFile(ScreenshotPath("engine-moving-outline.png"));
    Paint();
    EXPECT_EQ(Edge(), edge);
    EXPECT_EQ(Dc.Pen->GetMode(), pmCopy);  // the bracket gave the canvas its own pen back
}

TEST_F(TPainting, InactiveLayerLookAndFailures)
{
    struct Row {
        const char* What;
        bool Active;
        int32_t Before, Seen;
    };
    const Row rows[] = {
        {"inactive from state 0", false, 0, 9},
        {"inactive from state 1", false, 1, 9},
        {"inactive keeps a mode of the painting", false, 5, 5},
        {"active layer", true, 1, 1},
    };
    const int32_t saved = DrawModeOverride;
    for (const Row& r : rows) {
        Layer.SetFActive(r.Active);
        DrawModeOverride = r.Before;
        Square->ModesSeen.clear();
        Layer.Draw(Dc, 1.0);
        RestoreGDIObjects(Dc);
        ASSERT_EQ(Square->ModesSeen.size(), 1u) << r.What;
        EXPECT_EQ(Square->ModesSeen[0], r.Seen) << r.What;
        EXPECT_EQ(DrawModeOverride, r.Before) << r.What;
    }
    // A failing object leaves the colour mode and, once the bracket closes, the canvas's tools.
    Layer.SetFActive(false);
    DrawModeOverride = 1;
    Dc.Pen->SetColor(clGreen);
    Square->Fail = true;
    EXPECT_THROW(Layer.Draw(Dc, 1.0), std::runtime_error);
    EXPECT_EQ(DrawModeOverride, 1);
    RestoreGDIObjects(Dc);
    EXPECT_EQ(Dc.Pen->GetColor(), clGreen);
    EXPECT_EQ(LiveEngineTools(), 0);
    DrawModeOverride = saved;

    // Objects outside the clip rectangle and erased ones are not painted.
    Square->Fail = false;
    Square->ModesSeen.clear();
    Square->AssignDrawMode(dmErased);
    Layer.Draw(Dc, 1.0);
    Square->AssignDrawMode(dmNormal);
    Square->X = 100;
    Layer.Draw(Dc, 1.0);
    RestoreGDIObjects(Dc);
    EXPECT_TRUE(Square->ModesSeen.empty());
}

TEST_F(TPainting, OwnedLabelsPaintedUnlessAnOrdinaryLabelIsThere)
{
    Square->FlagWord |= gfHasOwnedLabels;
    auto* label = new TCountedLabel;
    Square->AddSubObject(label);
    Paint();
    EXPECT_EQ(label->Drawn, 1);
    auto plain = std::make_unique<TOrdinaryLabel>();
    Square->AddSubObject(plain.get());
    Paint();
    EXPECT_EQ(label->Drawn, 1);
    Square->RemoveSubObject(plain.get());
}

TEST_F(TPainting, MetafileAndPrintWalks)
{
    auto* selected = new TSquare(20, 20);
    Layer.Add(selected);
    selected->AssignDrawMode(dmSelected);
    EngineOutputOffset = {5, -3};

    // Only the selected one, drawn normal at the shifted place; afterwards all as before.
    Layer.PaintShifted(Dc, true, 1.0);
    EXPECT_TRUE(Square->At.empty());
    ASSERT_EQ(selected->At.size(), 1u);
    EXPECT_EQ(selected->At[0], TPoint(25, 17));
    EXPECT_EQ(selected->ObjectModes[0], dmNormal);
    EXPECT_EQ(TPoint(selected->X, selected->Y), TPoint(20, 20));
    EXPECT_EQ(selected->GetDrawMode(), dmSelected);

    // A failure puts the place and the mode back too.
    selected->Fail = true;
    EXPECT_THROW(Layer.PaintShifted(Dc, false, 1.0), std::runtime_error);
    EXPECT_EQ(TPoint(selected->X, selected->Y), TPoint(20, 20));
    EXPECT_EQ(selected->GetDrawMode(), dmSelected);
    selected->Fail = false;
    RestoreGDIObjects(Dc);

    // Printing: in the paint state given, with the printing flag, shifted by the page offset.
    const int32_t before = DrawModeOverride;
    Square->At.clear();
    Layer.PaintForPrint(Dc, 4);
    ASSERT_EQ(Square->At.size(), 1u);
    EXPECT_EQ(Square->ModesSeen.back(), 4);
    EXPECT_TRUE(Square->Printing.back());
    EXPECT_EQ(Square->At[0], TPoint(15, 7));
    EXPECT_EQ(DrawModeOverride, before);
    EXPECT_FALSE(EnginePrinting);
    Square->Fail = true;
    EXPECT_THROW(Layer.PaintForPrint(Dc, 4), std::runtime_error);
    EXPECT_EQ(DrawModeOverride, before);
    EXPECT_FALSE(EnginePrinting);
    EXPECT_EQ(TPoint(Square->X, Square->Y), TPoint(10, 10));
    Square->Fail = false;
    RestoreGDIObjects(Dc);
    EngineOutputOffset = {0, 0};
}

TEST_F(TPainting, TransformedPaintingTurnsTheInsertionPointAndPutsItBack)
{
    // Square at (10, 10); a quarter turn (sine 1) about the origin, then moved to (20, 5).
    Square->FlagWord |= gfHasOwnedLabels;
    auto* label = new TCountedLabel;
    Square->AddSubObject(label);
    Square->PaintTransformed(Dc, 20, 5, std::numbers::pi / 2, 1, 0, 1.0);
    RestoreGDIObjects(Dc);
    ASSERT_EQ(Square->At.size(), 1u);
    EXPECT_EQ(Square->At[0].X, 20 + 10 * 0 - 10 * 1);
    EXPECT_EQ(Square->At[0].Y, 5 + 10 * 1 + 10 * 0);
    EXPECT_EQ(Square->X, 10);
    EXPECT_EQ(Square->Y, 10);
    // Drawn with the layer's pen, and its owned labels with it.
    EXPECT_EQ(Bitmap.GetCanvas()->GetPixel(10, 20), clRed);
    EXPECT_EQ(label->Drawn, 1);
    // A failing drawing still puts the point back.
    Square->Fail = true;
    EXPECT_THROW(Square->PaintTransformed(Dc, 20, 5, 0, 1, 0, 1.0), std::runtime_error);
    RestoreGDIObjects(Dc);
    EXPECT_EQ(Square->X, 10);
    EXPECT_EQ(Square->Y, 10);
}

} // namespace
