// Level marks and the zero mark: levels from the picture's origin, owners found under the
// point, the one zero mark of a layer, painting, records and export.
#include <gtest/gtest.h>

#include <vector>

#include "common/TestUtil.h"
#include "graph/DrawWnd.h"
#include "graph/EngineDrawing.h"
#include "graph/InkSheet.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"
#include "graph/Layer.h"
#include "graph/LevelMarkObjects.h"
#include "graph/TextObjects.h"
#include "graph/VectPicture.h"
#include "platform/gui/Forms.h"
#include "foundation/DXFDWGCanvas.h"

namespace {

struct TLevelPicture {
    TVectPicture Picture;
    TLayer* Layer = new TLayer();
    TLevelPicture()
    {
        Layer->SetName("Levels");
        Picture.AddLayer(Layer);
        Picture.ZeroX = 0;
        Picture.ZeroY = 1000;
    }
};

// An object under the mark's point that takes the mark onto its own top edge.
class TLevelTestSlab : public TGraphObject {
public:
    TLevelTestSlab() : TGraphObject(100, 500) { ObjClass = 63; }
    void GetLabelAnchor(int32_t& AX, int32_t& AY) override { AY = Y; }
};

std::string LevelDecimal(const std::string& s)
{
    std::string r = s;
    for (char& c : r)
        if (c == ',') c = '.';
    return r;
}

}  // namespace

TEST(LevelMarkObjects, LevelsFromTheOrigin)
{
    TLevelPicture w;
    auto* up = new TOrdinateObject(10, 750);
    auto* down = new TOrdinateObject(10, 2234);
    ASSERT_TRUE(w.Layer->Add(up));
    ASSERT_TRUE(w.Layer->Add(down));
    up->Deselect();
    down->Deselect();
    EXPECT_EQ(up->Level, 250);
    EXPECT_EQ(up->LevelSign(), "+");
    EXPECT_EQ(LevelDecimal(up->LevelNumber()), "2.50");
    EXPECT_EQ(down->LevelSign(), "-");
    EXPECT_EQ(LevelDecimal(down->LevelNumber()), "12.34");
    // Nothing found under the point: the mark stays where it was put, without owner.
    EXPECT_EQ((std::vector<int>{up->X, up->Y}), (std::vector<int>{10, 750}));
    EXPECT_EQ(up->GetOwner(), nullptr);

    // Without an origin the level is empty: "+" alone.
    w.Picture.ZeroY = EmptyInt;
    up->UpdateLevel();
    EXPECT_EQ(up->Level, EmptyInt);
    EXPECT_EQ(up->LevelSign(), "+");
    EXPECT_EQ(up->LevelNumber(), "");
}

TEST(LevelMarkObjects, OwnerUnderThePointTakesTheMark)
{
    TLevelPicture w;
    TLevelTestSlab slab;
    w.Picture.OnGetConnectedToObjectForObject = [&](TVectPicture*, TGraphObject*, int32_t, int32_t Y, TGraphObject*& Found) {
        if (Y > 400 && Y < 600) Found = &slab;
    };
    auto* m = new TOrdinateObject(120, 520);
    w.Layer->Add(m);
    m->Deselect();
    EXPECT_EQ(m->GetOwner(), &slab);
    EXPECT_EQ((std::vector<int>{m->X, m->Y, m->Level}), (std::vector<int>{120, 500, 500}));
    slab.RemoveSubObject(m);
}

TEST(LevelMarkObjects, ZeroMarkMovesTheOriginOncePerLayer)
{
    TLevelPicture w;
    auto* other = new TOrdinateObject(50, 900);
    w.Layer->Add(other);
    other->Deselect();
    EXPECT_EQ(other->Level, 100);

    // Put down at the origin: nothing changes.
    auto* zero = new TOrdinate0Object(0, 1000);
    ASSERT_TRUE(w.Layer->Add(zero));
    EXPECT_EQ(zero->ObjClass, 28);
    int moves = 0;
    w.Picture.OnZeroPosChange = [&](TVectPicture*, int32_t, int32_t) { ++moves; };
    zero->Deselect();
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(other->Level, 100);
    EXPECT_EQ(zero->Level, 0);

    // Moved and put down again: the origin follows and the other marks recompute.
    zero->Y = 800;
    zero->Deselect();
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(w.Picture.ZeroY, 800);
    EXPECT_EQ(other->Level, -100);
    EXPECT_EQ(zero->Level, 0);

    // A second zero mark is refused by the layer.
    TOrdinate0Object second(5, 5);
    EXPECT_FALSE(w.Layer->Add(&second));
    EXPECT_EQ(second.GetLayer(), nullptr);
}

namespace {

class TInvalidationCountingWnd : public TDrawWnd {
public:
    using TDrawWnd::TDrawWnd;
    int Invalidations = 0;
    void Invalidate() override
    {
        ++Invalidations;
        TDrawWnd::Invalidate();
    }
};

}  // namespace

TEST(LevelMarkObjects, ZeroMarkInvalidatesTheWindowsWhileUpdatesAreHeld)
{
    TLevelPicture w;
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* a = new TInvalidationCountingWnd(&form);
    auto* b = new TInvalidationCountingWnd(&form);
    for (TDrawWnd* wnd : {static_cast<TDrawWnd*>(a), static_cast<TDrawWnd*>(b)}) {
        wnd->SetParent(&form);
        wnd->SetBounds(0, 0, 200, 150);
        wnd->SetPicture(&w.Picture);
    }
    auto* zero = new TOrdinate0Object(0, 1000);
    ASSERT_TRUE(w.Layer->Add(zero));
    // Every level shown changes with the origin, so the windows are told also while the
    // picture holds its updates (a repaint would wait for the lock).
    w.Picture.BeginUpdate();
    w.Picture.BatchPaint = true;
    a->Invalidations = b->Invalidations = 0;
    zero->Y = 700;
    zero->Deselect();
    EXPECT_EQ(w.Picture.ZeroY, 700);
    EXPECT_GE(a->Invalidations, 1);
    EXPECT_GE(b->Invalidations, 1);
    EXPECT_TRUE(w.Picture.BatchPaint);
    EXPECT_TRUE(w.Picture.IsUpdateLocked());
    // Put down where the origin already is: nothing to tell.
    a->Invalidations = b->Invalidations = 0;
    zero->Deselect();
    EXPECT_EQ(a->Invalidations + b->Invalidations, 0);
    w.Picture.BatchPaint = false;
    w.Picture.EndUpdate();
    a->SetPicture(nullptr);
    b->SetPicture(nullptr);
}

TEST(LevelMarkObjects, PaintingRecordsAndExport)
{
    TLevelPicture w;
    auto* m = new TOrdinateObject(60, 750);
    w.Layer->Add(m);
    m->UpdateLevel();
    TBitmap b(160, 120);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 160, 120});
    dc.Pen->SetColor(clBlack);
    dc.Font->SetName("DejaVu Sans");
    dc.Font->SetSize(10);
    const int y0 = 100;
    m->Y = y0;  // drawn where the sheet shows it
    m->Draw(dc, 1.0);
    EXPECT_EQ(m->MarkSize, dc.TextHeight("9"));
    EXPECT_EQ(m->MarkHeight, 2 * m->MarkSize);
    const int a = m->MarkSize;
    EXPECT_NE(dc.GetPixel(60, y0 - 1), clWhite);                 // the stem
    EXPECT_NE(dc.GetPixel(60 - a / 2, y0 - a / 2), clWhite);     // the tip
    EXPECT_NE(dc.GetPixel(60 + m->MarkTextWidth - 2, y0 - a), clWhite);  // the shelf
    int textInk = 0;
    for (int y = y0 - 2 * a; y < y0 - a - 1; ++y)
        for (int x = 62; x < 60 + m->MarkTextWidth; ++x) textInk += dc.GetPixel(x, y) != clWhite;
    EXPECT_GT(textInk, 10);
    b.SaveToFile(ScreenshotPath("graph-level-mark.png"));

    // Too small to read: the symbol without its text.
    TBitmap s(160, 120);
    TCanvas& sc = *s.GetCanvas();
    sc.Brush->SetColor(clWhite);
    sc.FillRect({0, 0, 160, 120});
    sc.Pen->SetColor(clBlack);
    sc.Font->SetName("DejaVu Sans");
    sc.Font->SetSize(10);
    m->Draw(sc, 1000.0);
    int small = 0;
    for (int y = y0 - 2 * a; y < y0 - a - 1; ++y)
        for (int x = 62; x < 60 + m->MarkTextWidth; ++x) small += sc.GetPixel(x, y) != clWhite;
    EXPECT_EQ(small, 0);

    TRecordingDXFDWGCanvas c;
    EngineTextDC = &dc;
    m->ExportToCanvas(c);
    EngineTextDC = nullptr;
    EXPECT_EQ(c.Lines.size(), 3u);
    ASSERT_EQ(c.Entities.size(), 2u);
    EXPECT_EQ(c.Entities[0].Text, m->LevelSign());
    EXPECT_EQ(c.Entities[1].Text, m->LevelNumber());
    EXPECT_EQ(c.Entities[1].Values[0], 1);

    TObjectStream st;
    st.Put(*m);
    st.SetPosition(0);
    auto back = st.Get();
    auto* r = dynamic_cast<TOrdinateObject*>(back.get());
    ASSERT_TRUE(r);
    EXPECT_EQ((std::vector<int>{r->X, r->Y, r->Level, r->MarkSize, r->MarkHeight, r->MarkTextWidth, r->GetOwnerId(), r->ObjClass}),
              (std::vector<int>{60, y0, m->Level, m->MarkSize, m->MarkHeight, m->MarkTextWidth, -1, 29}));
    TOrdinate0Object z(1, 2);
    TObjectStream zs;
    zs.Put(z);
    zs.SetPosition(0);
    auto zb = zs.Get();
    EXPECT_EQ(zb->RegistrationCode(), 709);
    EXPECT_EQ(dynamic_cast<TGraphObject*>(zb.get())->ObjClass, 28);
}
