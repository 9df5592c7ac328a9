// Level marks and dimension lines of the older engine: the level texts measured from the
// picture's origin, the one reference mark of a layer, the scale limit, the box tests; the
// dimension's length text, its three lines, mirroring, handle drags and odd stored kinds; and
// a picture of each kind, selected and not, at two zooms.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "DxfRead16.h"
#include "common/TestUtil.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/BasgrobjLevels.h"
#include "drawing16/BasgrobjText.h"
#include "drawing16/GraphCon.h"
#include "drawing16/GrobjDim.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream16.h"
#include "platform/gui/DeviceContext.h"

using v16::TDimObject;
using v16::TKota0Object;
using v16::TKotaObject;

namespace {

// Any pixel that is not exactly white counts as ink, so the bitmap has to be filled with white
// before the object under test is painted.
int MarkInk(const TBitmap& b)
{
    int n = 0;
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x) n += b.GetPixel(x, y) != clWhite;
    return n;
}

// Ink off the given segments (horizontal or vertical ones), one pixel of slack.
int MarkInkOffSegments(const TBitmap& b, const std::vector<v16::TDimSegment16>& segments)
{
    // A blank bitmap also gives 0 here, so a result of 0 says that no ink strays from the
    // segments, not that something was drawn. The check at scale 20 therefore pairs it with
    // MarkInk.
    int n = 0;
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x) {
            if (b.GetPixel(x, y) == clWhite) continue;
            bool on = false;
            // A segment may run in either direction, as a dimension drawn to the left has its line
            // from X 1005 to 745, hence the min and max. A pixel counts as stray only when no
            // segment covers it.
            for (const auto& s : segments)
                on = on || (x >= std::min(s.X1, s.X2) - 1 && x <= std::max(s.X1, s.X2) + 1 &&
                            y >= std::min(s.Y1, s.Y2) - 1 && y <= std::max(s.Y1, s.Y2) + 1);
            n += !on;
        }
    return n;
}

// Writes the object to a memory stream and builds a second object from the same bytes. The caller
// owns the result and casts it to the type it expects; with a vector passed in, it also gets the
// raw record.
std::unique_ptr<TStreamableObject16> MarkRoundTrip(TGraphObject16& obj, std::vector<uint8_t>* bytes = nullptr)
{
    TObjectStream16 s;
    s.Put(obj);
    if (bytes) {
        bytes->resize(static_cast<size_t>(s.GetSize()));
        s.SetPosition(0);
        s.ReadBuffer(bytes->data(), static_cast<int32_t>(bytes->size()));
    }
    // Both writing and the optional copy leave the position at the end of the data, so the stream
    // is rewound before the object is read.
    s.SetPosition(0);
    return s.Get();
}

} // namespace

// Gives each test one picture with two layers and a white 400 by 300 bitmap. The picture owns the
// layers, and Layers keeps plain pointers to them in the order they were added, so index 0 is
// "Piony" and index 1 is "Rzuty".
class LevelMarks16 : public testing::Test {
protected:
    void SetUp() override
    {
        // The object counter is global, so it is reset to keep the numbering independent of the
        // tests that ran before.
        NextObjectId = 0;
        Picture = std::make_unique<TVectPicture16>(nullptr);
        for (const char* name : {"Piony", "Rzuty"}) {
            auto layer = std::make_unique<TLayer16>(nullptr);
            layer->NameStr = name;
            // The pointer is taken before the move below, which leaves the local unique_ptr empty.
            Layers.push_back(layer.get());
            Picture->AddLayer(std::move(layer));
        }
        Clear();
    }
    void Clear()
    {
        Shot.GetCanvas()->Brush->SetColor(clWhite);
        Shot.GetCanvas()->FillRect({0, 0, 400, 300});
    }
    template <class T>
    T* Add(T* obj, int layer = 0)
    {
        // A refused object is reported as a test failure, yet the pointer is still returned. Tests
        // that expect a refusal call AddObject directly.
        EXPECT_TRUE(Layers[static_cast<size_t>(layer)]->AddObject(obj));
        return obj;
    }
    void Paint(TGraphObject16& obj, double scale = 1.0)
    {
        TCanvas& dc = *Shot.GetCanvas();
        obj.Paint(dc, &dc, scale);
    }
    std::unique_ptr<TVectPicture16> Picture;
    std::vector<TLayer16*> Layers;
    TBitmap Shot{400, 300};
};

TEST_F(LevelMarks16, LevelFromThePicturesOrigin)
{
    Picture->OriginY = 1280;
    struct Case {
        int32_t y;
        const char* sign;
        const char* number;
    };
    // A level is the origin's Y less the mark's Y, with Y growing downwards and 100 units to one
    // unit of text. For Y 1000 that is 1280 - 1000 = 280, "+" and "2.80"; for Y 1325 it is -45,
    // and the minus goes into the sign while the number stays "0.45". Zero takes a plus.
    const Case cases[] = {{1000, "+", "2.80"}, {1325, "-", "0.45"}, {1280, "+", "0.00"}, {-62720, "+", "640.00"}};
    for (const Case& c : cases) {
        auto* mark = Add(new TKotaObject(100, c.y));
        mark->UpdateLevel();
        std::string sign, number;
        mark->LevelTexts(sign, number);
        EXPECT_EQ(sign, c.sign) << c.y;
        EXPECT_EQ(number, c.number) << c.y;
        // The mark is taken out of the layer before it is deleted, so the layer is not left with a
        // dangling pointer and the next case starts with an empty layer.
        Layers[0]->RemoveObject(mark);
        delete mark;
    }
    // Outside a picture there is no origin: "+" and no number.
    TKotaObject loose(100, 1000);
    // The level is preset so that the check can tell whether UpdateLevel replaced it: a 5 left in
    // place would come out as "0.05" instead of an empty number.
    loose.Level = 5;
    loose.UpdateLevel();
    std::string sign, number;
    loose.LevelTexts(sign, number);
    EXPECT_EQ(sign, "+");
    EXPECT_EQ(number, "");
}

TEST_F(LevelMarks16, OneReferenceMarkPerLayerAndItsMovesUpdateTheLayer)
{
    // The second reference mark lives on the stack. The first layer has to refuse it, and the
    // question to the other layer is asked without adding it, so no layer ever holds its address.
    auto* zero = Add(new TKota0Object(50, 300));
    TKota0Object second(60, 400);
    EXPECT_FALSE(second.CanAddToLayer(Layers[0]));
    EXPECT_FALSE(Layers[0]->AddObject(&second));
    EXPECT_TRUE(second.CanAddToLayer(Layers[1]));

    auto* here = Add(new TKotaObject(100, 100));
    auto* other = Add(new TKotaObject(100, 100), 1);
    // Ending the change of the reference mark moves the picture's origin to the mark and
    // recomputes the marks of its own layer, giving 300 - 100 = 200 for the mark here. The mark on
    // the other layer gets its level from an explicit UpdateLevel.
    zero->EndChange();
    EXPECT_EQ(Picture->OriginY, 300);
    EXPECT_EQ(zero->Level, 0);
    EXPECT_EQ(here->Level, 200);
    other->UpdateLevel();
    EXPECT_EQ(other->Level, 200);
    // The reference mark moves down: its layer's marks follow at once, the other layer's not.
    zero->Y = 350;
    zero->EndChange();
    EXPECT_EQ(Picture->OriginY, 350);
    EXPECT_EQ(here->Level, 250);
    // The other layer's mark still shows 200, although the new origin would give 350 - 100 = 250.
    // It stays so until its own UpdateLevel runs.
    EXPECT_EQ(other->Level, 200);
    std::string d;
    // Descriptions count from the origin, which follows the reference mark in X as well. The mark
    // at (100, 100) is therefore (100 - 50) / 100 = 0.50 across and (350 - 100) / 100 = 2.50 up.
    zero->GetDescription(d);
    EXPECT_EQ(d, "Отметка соответствия (нулевая)  X=0.00  Y=0.00");
    here->GetDescription(d);
    EXPECT_EQ(d, "Отметка  X=0.50  Y=2.50");
}

TEST_F(LevelMarks16, DrawnBelowScale20OnlyAndTheReferenceInRed)
{
    Picture->OriginY = 200;
    auto* mark = Add(new TKotaObject(100, 100));
    auto* zero = Add(new TKota0Object(250, 200));
    mark->UpdateLevel();
    zero->UpdateLevel();
    // The scale limit is exclusive: at exactly 20 nothing is drawn. The casts give both elements
    // one pointer type, without which the braced list has no common type to loop over.
    for (TGraphObject16* m : {static_cast<TGraphObject16*>(mark), static_cast<TGraphObject16*>(zero)}) Paint(*m, 20.0);
    EXPECT_EQ(MarkInk(Shot), 0);
    for (TGraphObject16* m : {static_cast<TGraphObject16*>(mark), static_cast<TGraphObject16*>(zero)}) Paint(*m, 1.0);
    TCanvas& dc = *Shot.GetCanvas();
    // Painting measures the symbol with the canvas font, so the expected sizes are taken from the
    // same canvas after the paint and not written as fixed numbers.
    const int32_t h = TextHeight16(dc, "9");
    EXPECT_EQ(mark->SymbolHeight, h);
    EXPECT_EQ(mark->BoxHeight, 2 * h);
    // The level is 200 - 100 = 100, shown as "1.00". The measured string has one more letter,
    // which leaves some room after the number.
    EXPECT_EQ(mark->TextWidth, TextWidth16(dc, "1.00w"));
    // The tip, the stroke up from it, and the shelf.
    EXPECT_NE(Shot.GetPixel(100, 100), clWhite);
    // The upright stroke covers 2 * h rows ending at the tip, so its last row is 100 - 2 * h + 1.
    // The shelf lies halfway up, at 100 - h, and ends at TextWidth - 1 for the same reason.
    EXPECT_NE(Shot.GetPixel(100, 100 - 2 * h + 1), clWhite);
    EXPECT_NE(Shot.GetPixel(100 + mark->TextWidth - 1, 100 - h), clWhite);
    // TColor keeps red in its lowest byte, so 255 is pure red. The reference mark must show some
    // of it and the ordinary mark none, each looked for in its own box.
    EXPECT_GT(CountColor(Shot, {240, 200 - 2 * h, 250 + zero->TextWidth, 200}, TColor(255)), 5);
    EXPECT_EQ(CountColor(Shot, {80, 100 - 2 * h, 100 + mark->TextWidth, 101}, TColor(255)), 0);
}

TEST_F(LevelMarks16, BoxTests)
{
    TKotaObject mark(100, 100);
    // The three measures are set by hand because this mark is never painted. They give the box:
    // left 100 - 10, top 100 - 20, right 100 + 30, and the bottom at the mark's own Y.
    mark.SymbolHeight = 10;
    mark.BoxHeight = 20;
    mark.TextWidth = 30;
    // The box (90, 80)-(130, 100).
    struct Case {
        TDrawRect16 rect;
        bool inside, meets;
    };
    // Being inside needs the rectangle to pass the box on every side, so sharing a single edge
    // already fails. Meeting is inclusive: a rectangle starting at the corner (130, 100) still
    // touches, and one unit further right it does not.
    const Case cases[] = {
        {{89, 79, 131, 101}, true, true},   {{90, 79, 131, 101}, false, true},
        {{89, 79, 130, 101}, false, true},  {{89, 79, 131, 100}, false, true},
        {{130, 100, 140, 110}, false, true}, {{131, 100, 140, 110}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mark.IsInsideRect(c.rect), c.inside) << c.rect.Left << "," << c.rect.Top;
        EXPECT_EQ(mark.IntersectsRect(c.rect), c.meets) << c.rect.Left << "," << c.rect.Top;
    }
    EXPECT_EQ(mark.DistanceTo(95, 90), 0);
    // The point is level with the box and 140 - 130 = 10 to the right of it. Mirroring at X 200
    // then gives 2 * 200 - 100 = 300.
    EXPECT_EQ(mark.DistanceTo(140, 90), 10);
    mark.MirrorX(200);
    EXPECT_EQ(mark.X, 300);
}

TEST_F(LevelMarks16, StoredMeasuresAreRecomputedAtThePaint)
{
    auto* mark = Add(new TKotaObject(100, 100));
    // Extreme measures stand for whatever a stored record may contain. They must survive the round
    // trip, must not make AddBounds throw, and must be replaced by real measures at the first
    // paint.
    mark->SymbolHeight = 1 << 30;
    mark->TextWidth = -(1 << 30);
    auto back = MarkRoundTrip(*mark);
    auto* read = dynamic_cast<TKotaObject*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->SymbolHeight, 1 << 30);
    TUpdateRegion16 region;
    EXPECT_NO_THROW(read->AddBounds(region));
    Layers[1]->AddObject(read);
    Paint(*read);
    EXPECT_EQ(read->SymbolHeight, TextHeight16(*Shot.GetCanvas(), "9"));
    // The unique_ptr still owns this object, so it leaves the layer before the pointer goes out of
    // scope.
    Layers[1]->RemoveObject(read);
}

// ---------------------------------------------------------------- dimensions

TEST(DimensionLines16, LengthTextAndLines)
{
    TDimObject dim(1000, 500, 750, 500, v16::dkHorizontal16);
    EXPECT_EQ(dim.DX, -250);
    EXPECT_EQ(dim.GetLengthText(), "2.50");
    const v16::TDimSegment16 line = dim.GetDimensionLine();
    // The dimension line sticks out 5 units beyond each end, following the direction of the
    // dimension. Running left from 1000 to 750 it starts at 1005 and ends at 745, and the default
    // Offset of 20 puts it at Y 520.
    EXPECT_EQ(line.X1, 1005);
    EXPECT_EQ(line.X2, 745);
    EXPECT_EQ(line.Y1, 520);
    // Extension lines run 5 past the dimension line.
    EXPECT_EQ(dim.GetExtensionLine1().Y2, 525);
    EXPECT_EQ(dim.GetExtensionLine2().Y2, 525);
    dim.Offset = -20;
    // With a negative Offset the line sits at 500 - 20 = 480, and the overrun of 5 goes the same
    // way, to 475.
    EXPECT_EQ(dim.GetExtensionLine1().Y2, 475);
    EXPECT_EQ(dim.GetExtensionLine2().Y2, 475);

    TDimObject vertical(100, 100, 100, 420, v16::dkVertical16);
    EXPECT_EQ(vertical.GetLengthText(), "3.20");
    const v16::TDimSegment16 v = vertical.GetDimensionLine();
    EXPECT_EQ(v.X1, 120);
    EXPECT_EQ(v.Y1, 95);
    EXPECT_EQ(v.Y2, 425);

    struct Case {
        uint8_t kind;
        const char* text;
    };
    // The kind byte decides the text: 22 gives question marks, while 0 and 99 give an empty
    // string.
    for (const Case& c : {Case{22, "????"}, Case{0, ""}, Case{99, ""}}) {
        TDimObject odd(0, 0, 100, 0, c.kind);
        EXPECT_EQ(odd.GetLengthText(), c.text) << int(c.kind);
    }
}

TEST(DimensionLines16, TextPlacesAndTheTextHandle)
{
    struct Case {
        uint8_t kind, pos;
        TDrawRect16 box;
    };
    // From (0, 0) to (100, 200), Offset 20, text 20 by 10.
    const Case cases[] = {
        {20, 1, {40, 8, 60, 18}},   {20, 2, {40, 22, 60, 32}},  {20, 3, {45, -2, 55, 18}},
        {20, 4, {45, 22, 55, 42}},  {21, 1, {8, 90, 18, 110}},  {21, 2, {22, 90, 32, 110}},
        {21, 3, {-2, 95, 18, 105}}, {21, 4, {22, 95, 42, 105}},
    };
    for (const Case& c : cases) {
        TDimObject dim(0, 0, 100, 200, c.kind);
        dim.TextPos = c.pos;
        dim.TextWidth = 20;
        dim.TextHeight = 10;
        const TDrawRect16 r = dim.GetTextRect();
        EXPECT_EQ(r.Left, c.box.Left) << int(c.kind) << "/" << int(c.pos);
        EXPECT_EQ(r.Top, c.box.Top) << int(c.kind) << "/" << int(c.pos);
        EXPECT_EQ(r.Right, c.box.Right) << int(c.kind) << "/" << int(c.pos);
        EXPECT_EQ(r.Bottom, c.box.Bottom) << int(c.kind) << "/" << int(c.pos);
    }
    struct Drag {
        uint8_t kind;
        int32_t x, y;
        uint8_t pos;
    };
    // The dimension line at 20 (Y for 20, X for 21); text width 20.
    const Drag drags[] = {{20, 0, -1, 3}, {20, 0, 0, 1}, {20, 0, 19, 1}, {20, 0, 20, 2},
                          {20, 0, 40, 2}, {20, 0, 41, 4}, {21, -1, 0, 3}, {21, 41, 0, 4}};
    for (const Drag& d : drags) {
        TDimObject dim(0, 0, 100, 200, d.kind);
        dim.TextWidth = 20;
        // The pointer's distance from the line at 20 picks the position, with the text width as
        // the limit. Below 20 - 20 = 0 gives 3, from 0 to 19 gives 1, from 20 to 40 gives 2, and
        // beyond 40 gives 4.
        dim.MoveHandle(4, d.x, d.y, 0, 0);
        EXPECT_EQ(dim.TextPos, d.pos) << int(d.kind) << " " << d.x << "," << d.y;
    }
}

TEST(DimensionLines16, MirroringAndHandleMoves)
{
    TDimObject h(100, 100, 300, 100, v16::dkHorizontal16);
    h.Offset = 40;
    h.TextPos = 3;
    // Mirroring in X maps 100 to 2 * 500 - 100 = 900 and turns DX round. The Offset of a
    // horizontal dimension is measured in Y, so it and the text position stay.
    h.MirrorX(500);
    EXPECT_EQ(h.X, 900);
    EXPECT_EQ(h.DX, -200);
    EXPECT_EQ(h.Offset, 40);
    EXPECT_EQ(h.TextPos, 3);

    TDimObject v(100, 100, 100, 300, v16::dkVertical16);
    v.Offset = 40;
    for (uint8_t pos = 1; pos <= 4; ++pos) {
        v.TextPos = pos;
        v.MirrorX(500);
        EXPECT_EQ(v.Offset, -40);
        // For a vertical dimension the Offset is measured in X and changes sign, so the text swaps
        // sides as well: 1 with 2, and 3 with 4. A second mirroring has to restore everything.
        EXPECT_EQ(v.TextPos, pos % 2 ? pos + 1 : pos - 1);
        EXPECT_EQ(v.LineCoord(), 900 - 40);
        v.MirrorX(500);
        EXPECT_EQ(v.Offset, 40);
        EXPECT_EQ(v.TextPos, pos);
        EXPECT_EQ(v.X, 100);
    }

    // Dragging the start keeps the dimension line where it is; the middle handle moves it.
    TDimObject d(100, 100, 300, 100, v16::dkHorizontal16);
    d.MoveHandle(1, 100, 130, 0, 30);
    EXPECT_EQ(d.Y, 130);
    EXPECT_EQ(d.LineCoord(), 120);
    // The far end stays at Y 100, so DY becomes 100 - 130 = -30. The line keeps its coordinate of
    // 120, which means the Offset absorbs the move, going from 20 to -10.
    EXPECT_EQ(d.DY, -30);
    d.MoveHandle(3, 0, 0, 7, 15);
    EXPECT_EQ(d.LineCoord(), 135);
    d.MoveHandle(2, 0, 0, 10, 0);
    EXPECT_EQ(d.DX, 210);

    // A kind other than 20 and 21 ignores handles 1, 3 and 4, follows 2, and keeps its record.
    for (uint8_t kind : {uint8_t(22), uint8_t(7)}) {
        TDimObject odd(100, 100, 300, 150, kind);
        odd.Offset = 33;
        odd.TextPos = 2;
        odd.MoveHandle(1, 0, 0, 10, 10);
        odd.MoveHandle(3, 0, 0, 10, 10);
        odd.MoveHandle(4, 0, -500, 0, 0);
        EXPECT_EQ(odd.X, 100);
        EXPECT_EQ(odd.Offset, 33);
        EXPECT_EQ(odd.TextPos, 2);
        odd.MoveHandle(2, 0, 0, 10, 10);
        EXPECT_EQ(odd.DX, 210);
        std::vector<uint8_t> bytes;
        // The record is compared byte by byte from its end, since the dimension's own fields come
        // last: 1 + 4 + 1 + 4 + 4 = 14 bytes, low byte first. The text size still has its initial
        // values because nothing was painted.
        auto back = MarkRoundTrip(odd, &bytes);
        auto* read = dynamic_cast<TDimObject*>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->DimKind, kind);
        EXPECT_EQ(read->Offset, 33);
        EXPECT_EQ(read->DX, 210);
        EXPECT_EQ(read->DY, 60);
        // DimKind, Offset, TextPos, TextWidth 20, TextHeight 3.
        EXPECT_EQ(HexBytes(std::vector<uint8_t>(bytes.end() - 14, bytes.end())),
                  HexBytes(std::vector<uint8_t>{kind, 33, 0, 0, 0, 2, 20, 0, 0, 0, 3, 0, 0, 0}));
    }
}

TEST_F(LevelMarks16, DimensionDrawsItsLinesOnlyAtScale20AndForOddKinds)
{
    auto* dim = Add(new TDimObject(100, 100, 300, 100, v16::dkHorizontal16));
    dim->Offset = 60;
    // The segments are computed once, after the Offset is set. They also serve the paint with the
    // odd kind, whose ink has to lie on these same lines.
    const std::vector<v16::TDimSegment16> lines = {dim->GetExtensionLine1(), dim->GetExtensionLine2(),
                                                   dim->GetDimensionLine()};
    Paint(*dim, 20.0);
    EXPECT_EQ(MarkInkOffSegments(Shot, lines), 0);
    EXPECT_GT(MarkInk(Shot), 200);
    // At scale 20 the text is neither drawn nor measured, so the width keeps its initial 20. The
    // paint at scale 1 replaces it with the width of "2.00".
    EXPECT_EQ(dim->TextWidth, 20);
    Clear();
    Paint(*dim, 1.0);
    EXPECT_GT(MarkInkOffSegments(Shot, lines), 20);  // slashes and text
    EXPECT_EQ(dim->TextWidth, TextWidth16(*Shot.GetCanvas(), "2.00"));

    dim->DimKind = 22;
    Clear();
    Paint(*dim, 1.0);
    EXPECT_EQ(MarkInkOffSegments(Shot, lines), 0);
    std::string d;
    dim->GetDescription(d);
    EXPECT_EQ(d, "Нанесение размеров. L = ????м  Слой: Piony");
}

TEST_F(LevelMarks16, DimensionHandlesAndHits)
{
    auto* dim = Add(new TDimObject(100, 100, 300, 100, v16::dkHorizontal16));
    // No paint measures the text here, so its size is set by hand. With the line at Y 120 the text
    // box is (190, 108)-(210, 118), and the text handle stands 5 units to its right at half
    // height, (215, 113).
    dim->TextWidth = 20;
    dim->TextHeight = 10;
    dim->SetDrawState(dsSelected16);
    // Ends, the middle of the dimension line, and the diamond right of the text (TextPos 1).
    struct Slot {
        int slot;
        int32_t x, y;
    };
    for (const Slot& s : {Slot{1, 100, 100}, Slot{2, 300, 100}, Slot{3, 200, 120}, Slot{4, 215, 113}}) {
        TSelector16* h = Picture->Handles[static_cast<size_t>(s.slot - 1)];
        ASSERT_NE(h, nullptr) << s.slot;
        EXPECT_EQ(h->HandleKind, s.slot);
        EXPECT_EQ(h->X, s.x) << s.slot;
        EXPECT_EQ(h->Y, s.y) << s.slot;
    }
    EXPECT_EQ(Picture->Handles[3]->ObjectSubtype, 1);
    // Hits: on the dimension line, inside the text box, and off everything.
    EXPECT_EQ(dim->DistanceTo(250, 120), 0);
    EXPECT_EQ(dim->DistanceTo(200, 112), 0);
    EXPECT_EQ(dim->DistanceTo(200, 160), 40);
    // This rectangle lies clear of the three lines and overlaps the text box in its first rows, so
    // the hit comes from the text. The next one starts at 130, below the extension lines' end at
    // 125.
    EXPECT_TRUE(dim->IntersectsRect({195, 105, 205, 109}));
    EXPECT_FALSE(dim->IntersectsRect({150, 130, 250, 150}));
    TUpdateRegion16 region;
    dim->AddBounds(region);
    // The bounds take in the overruns: 5 units beyond each end in X, and 20 + 5 units below the
    // measured points in Y.
    EXPECT_EQ(region.MinX, 95);
    EXPECT_EQ(region.MaxX, 305);
    EXPECT_EQ(region.MinY, 100);
    EXPECT_EQ(region.MaxY, 125);
}

TEST_F(LevelMarks16, ScreenshotsOfTextsMarksAndDimensions)
{
    Layers[0]->SetPenColor(clNavy);
    Picture->OriginY = 250;
    const auto build = [&] {
        auto* plain = Add(new v16::TTextObject(20, 20));
        plain->Text = "Tekst poziomy";
        auto* framed = Add(new v16::TTextObject(300, 60));
        framed->Text = "Wyśrodkowany";
        framed->SetFramed(1);
        framed->SetAlignment(v16::tfCentred16);
        auto* turned = Add(new v16::TTextObject(380, 280));
        turned->Text = "Pionowy";
        turned->TextFlags = v16::tfVertical16;
        auto* mark = Add(new TKotaObject(60, 200));
        auto* zero = Add(new TKota0Object(160, 250));
        mark->UpdateLevel();
        zero->UpdateLevel();
        auto* h = Add(new TDimObject(20, 120, 200, 120, v16::dkHorizontal16));
        h->Offset = -30;
        auto* v = Add(new TDimObject(240, 100, 240, 260, v16::dkVertical16));
        v->Offset = 40;
        v->TextPos = 4;
        return std::vector<TGraphObject16*>{plain, framed, turned, mark, zero, h, v};
    };
    // The objects are built once and reused in all four shots; each round sets their draw state
    // anew.
    const std::vector<TGraphObject16*> objects = build();
    for (bool selected : {false, true}) {
        for (int zoom : {1, 3}) {
            TBitmap b(400, 300);
            TCanvas& dc = *b.GetCanvas();
            dc.Brush->SetColor(clWhite);
            dc.FillRect({0, 0, 400, 300});
            const TDrawRect16 all{-64000, -64000, 64000, 64000};
            for (TGraphObject16* o : objects) o->SetDrawState(selected ? dsSelected16 : dsNormal16);
            // A first paint measures the texts; the shot shows the second.
            Picture->Paint(dc, all, 1.0);
            dc.FillRect({0, 0, 400, 300});
            const int saved = SaveDC(dc);
            SetMapMode(dc, MM_ISOTROPIC);
            // A window of zoom units onto one pixel shrinks the drawing, so zoom 3 shows it at a
            // third of its size. The same number is passed to Paint as the scale.
            SetWindowExtEx(dc, zoom, zoom);
            SetViewportExtEx(dc, 1, 1);
            Picture->Paint(dc, all, zoom);
            // The handles sit on a layer of their own, which is painted separately on top of the
            // picture.
            if (selected) Picture->SelectorsLayer->PaintLayer(dc, all, zoom);
            RestoreDC(dc, saved);
            const std::string name = std::string("drawing16-texts-marks-dims-") + (selected ? "selected" : "plain") +
                                     (zoom == 1 ? "-100.png" : "-33.png");
            b.SaveToFile(ScreenshotPath(name));
            EXPECT_GT(MarkInk(b), zoom == 1 ? 600 : 150) << name;
            if (selected) continue;
            EXPECT_GT(CountColor(b, {0, 0, 400, 300}, clNavy), zoom == 1 ? 300 : 60) << name;
            if (zoom == 1) {
                // This rectangle surrounds the reference mark at (160, 250) in unscaled pixels, so
                // it fits the shot at zoom 1 and not the reduced one.
                EXPECT_GT(CountColor(b, {140, 200, 220, 252}, TColor(255)), 5) << name;
            }
        }
    }
}

TEST_F(LevelMarks16, DxfTextsOfMarksAndDimensions)
{
    TFont font;
    font.SetName("Arial");
    font.SetSize(9);
    Layers[0]->SetFont(font);
    TCanvas& dc = *Shot.GetCanvas();
    // The canvas gets the layer's font, so that widths the test measures on it match those used in
    // the export.
    Layers[0]->AssignFontTo(*dc.Font);
    Picture->OriginY = 1280;
    auto* mark = Add(new TKotaObject(100, 1000));
    mark->UpdateLevel();
    auto export_ = [&](TGraphObject16& obj) { return DxfEntities16(obj, &dc); };

    // A mark: its three strokes, the sign and the number beside each other above the shelf.
    std::vector<TDxfEntity16> all = export_(*mark);
    EXPECT_EQ(DxfOfKind16(all, "LINE").size(), 3u);
    std::vector<TDxfEntity16> texts = DxfOfKind16(all, "TEXT");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Text(1), "+");
    EXPECT_EQ(texts[1].Text(1), "2.80");
    // Taken after the export, so that it is the height the entities were placed with.
    const int32_t h = mark->SymbolHeight;
    for (const TDxfEntity16& t : texts) {
        EXPECT_EQ(t.Text(8), DXFName(GetLayerDisplayName("Piony")));
        EXPECT_DOUBLE_EQ(t.Real(40), 9);
        EXPECT_DOUBLE_EQ(t.Real(50), 0);
        EXPECT_FALSE(t.Has(51));
        // DXF counts Y upwards, hence the minus. The point is the middle of the upper text row,
        // which starts 2 * h above the tip and is h high.
        EXPECT_DOUBLE_EQ(t.Real(21), -(1000 - 2 * h + h / 2.0));
    }
    // The sign stands to the left of the tip and the number to its right, within the shelf.
    EXPECT_LT(texts[0].Real(11), 100);
    EXPECT_GT(texts[1].Real(11), 100);
    EXPECT_LT(texts[1].Real(11), 100 + mark->TextWidth);
    // Without an origin only the sign is written.
    mark->Level = EmptyInt;
    EXPECT_EQ(DxfOfKind16(export_(*mark), "TEXT").size(), 1u);

    // Dimensions: the length text centred on its box, turned with a vertical dimension; the
    // scale limit of the screen does not apply; kind 22 writes no text.
    struct Case {
        uint8_t kind, pos;
        int angle;
        const char* text;
    };
    const Case cases[] = {{v16::dkHorizontal16, 1, 0, "2.50"}, {v16::dkHorizontal16, 3, 90, "2.50"},
                          {v16::dkVertical16, 1, 90, "2.50"}, {22, 1, 0, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << "/" << int(c.pos));
        auto* dim = Add(new TDimObject(1000, 500, c.kind == v16::dkVertical16 ? 1000 : 750,
                                       c.kind == v16::dkVertical16 ? 750 : 500, c.kind));
        dim->TextPos = c.pos;
        all = export_(*dim);
        texts = DxfOfKind16(all, "TEXT");
        if (!c.text) {
            EXPECT_TRUE(texts.empty());
            EXPECT_EQ(DxfOfKind16(all, "LINE").size(), 3u);
        } else {
            ASSERT_EQ(texts.size(), 1u);
            // Three lines of the dimension plus its two slashes; the odd kind above has no slashes
            // and stops at three.
            EXPECT_EQ(DxfOfKind16(all, "LINE").size(), 5u);
            EXPECT_EQ(texts[0].Text(1), c.text);
            EXPECT_DOUBLE_EQ(texts[0].Real(50), c.angle);
            const TDrawRect16 r = dim->GetTextRect();
            EXPECT_EQ(dim->TextWidth, TextWidth16(dc, c.text));
            // The point is the middle of the box along the reading direction and half a text
            // height from its edge across it. The box is asked for after the export, which has
            // just measured the text.
            EXPECT_DOUBLE_EQ(texts[0].Real(11), c.angle ? r.Left + dim->TextHeight / 2.0 : (r.Left + r.Right) / 2.0);
            EXPECT_DOUBLE_EQ(texts[0].Real(21), c.angle ? -(r.Top + r.Bottom) / 2.0 : -(r.Top + dim->TextHeight / 2.0));
        }
        Layers[0]->RemoveObject(dim);
        delete dim;
    }
}
