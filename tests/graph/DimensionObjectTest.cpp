// Linear dimensions: the value text, the geometry of lines and text, grips, mirroring, scaling,
// painting at the scales that matter, records and export.
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "common/TestUtil.h"
#include "graph/InkSheet.h"
#include "foundation/ObjStream.h"
#include "graph/DimensionObject.h"
#include "graph/EngineDrawing.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/TextObjects.h"
#include "foundation/DXFDWGCanvas.h"

namespace {

std::vector<int> DimPts(const TPoint& a, const TPoint& b) { return {a.X, a.Y, b.X, b.Y}; }

}  // namespace

TEST(DimensionObject, ValueTextAndGeometry)
{
    TDimObject h(0, 0, 250, 40, dkHorizontal);
    const std::string v = h.GetObjectText();
    EXPECT_TRUE(v == "2.50" || v == "2,50") << v;
    EXPECT_EQ(h.ObjClass, dkHorizontal);
    EXPECT_NE(h.HintText().find(" L = " + v + "\xD0\xBC  "), std::string::npos) << h.HintText();
    EXPECT_EQ(h.DimDistance, GlobalDrawConfig->DimLineDist);

    TPoint a, b;
    h.DimDistance = 20;
    h.GetFirstExtensionLine(a, b);
    EXPECT_EQ(DimPts(a, b), (std::vector<int>{0, 0, 0, 25}));
    h.GetSecondExtensionLine(a, b);
    EXPECT_EQ(DimPts(a, b), (std::vector<int>{250, 40, 250, 15}));  // from below the line up past it
    h.GetDimensionLine(a, b);
    EXPECT_EQ(DimPts(a, b), (std::vector<int>{-5, 20, 255, 20}));
    h.DimDistance = -20;
    h.GetFirstExtensionLine(a, b);
    EXPECT_EQ(DimPts(a, b), (std::vector<int>{0, 0, 0, -25}));

    // Text rectangles of the positions (W 40, H 10, gap 20 percent).
    h.DimDistance = 20;
    h.TextWidth = 40;
    h.TextHeight = 10;
    const TRect horizontal[] = {{105, 8, 145, 18}, {105, 22, 145, 32}, {120, -22, 130, 18}, {120, 22, 130, 62}};
    for (int p = 1; p <= 4; ++p) {
        h.TextPosition = static_cast<uint8_t>(p);
        EXPECT_EQ(h.GetTextRect(), horizontal[p - 1]) << p;
    }
    TDimObject vd(0, 0, 30, 200, dkVertical);
    vd.DimDistance = 20;
    vd.TextWidth = 40;
    vd.TextHeight = 10;
    const TRect vertical[] = {{8, 80, 18, 120}, {22, 80, 32, 120}, {-22, 95, 18, 105}, {22, 95, 62, 105}};
    for (int p = 1; p <= 4; ++p) {
        vd.TextPosition = static_cast<uint8_t>(p);
        EXPECT_EQ(vd.GetTextRect(), vertical[p - 1]) << p;
    }
}

TEST(DimensionObject, GripsMoveLineTextAndPoints)
{
    TDimObject h(0, 0, 200, 0, dkHorizontal);
    h.DimDistance = 40;
    h.TextWidth = 30;
    // The text grip: far above turns the text, just above keeps it, below and far below likewise.
    struct {
        int Y;
        uint8_t Position;
    } grips[] = {{-10, 3}, {30, 1}, {50, 2}, {100, 4}, {70, 2}, {9, 3}};
    for (const auto& g : grips) {
        h.MoveSelector(TextGripIndex, 100, g.Y, 0, 0, 0);
        EXPECT_EQ(h.TextPosition, g.Position) << g.Y;
    }
    // The first point's grip keeps the dimension line where it is; grip 3 moves the line.
    h.MoveSelector(1, 0, 10, 0, 0, 10);
    EXPECT_EQ((std::vector<int>{h.X, h.Y, h.DX, h.DY, h.DimDistance}), (std::vector<int>{0, 10, 200, -10, 30}));
    h.MoveSelector(3, 100, 60, 0, 0, 10);
    EXPECT_EQ(h.DimDistance, 40);
    h.MoveSelector(-1, 300, 10, 0, 0, 0);
    EXPECT_EQ((std::vector<int>{h.DX, h.DY}), (std::vector<int>{300, 0}));

    // Mirroring a vertical dimension about a vertical axis puts the line on the other side.
    TDimObject v(10, 0, 10, 100, dkVertical);
    v.DimDistance = 20;
    v.TextPosition = 3;
    v.MirrorX(0);
    EXPECT_EQ((std::vector<int>{v.X, v.DX, v.DimDistance, v.TextPosition}), (std::vector<int>{-10, 0, -20, 4}));
    v.MirrorY(0);  // along its own direction: the side stays
    EXPECT_EQ((std::vector<int>{v.DimDistance, v.TextPosition}), (std::vector<int>{-20, 4}));

    TDimObject s(0, 0, 100, 0, dkHorizontal);
    s.DimDistance = 20;
    s.Scale(3, 0.5);
    EXPECT_EQ((std::vector<int>{s.DX, s.DimDistance}), (std::vector<int>{300, 10}));
}

TEST(DimensionObject, PaintingAndSmallScale)
{
    TInkSheet big(300, 200);
    TDimObject h(40, 100, 240, 100, dkHorizontal);
    h.DimDistance = 40;
    h.Draw(big.Dc, 1.0);
    const TRect text = h.GetTextRect();
    EXPECT_EQ(h.TextWidth, big.Dc.TextWidth(h.GetObjectText()));
    EXPECT_GT(big.InkCount(text), 10);
    // The ticks cross the dimension line's ends.
    EXPECT_GT(big.InkCount({44, 144, 46, 146}), 0);
    EXPECT_GT(big.InkCount({34, 134, 36, 136}), 0);

    TDimObject v(260, 20, 260, 180, dkVertical);
    v.DimDistance = -30;
    v.TextPosition = 1;
    v.Draw(big.Dc, 1.0);
    const TRect vt = v.GetTextRect();
    EXPECT_GT(big.InkCount(vt), 10);
    big.Bitmap.SaveToFile(ScreenshotPath("graph-dimensions.png"));

    // Too small on screen: the three lines only, no ticks, no text.
    TInkSheet small(300, 200);
    h.Draw(small.Dc, 1000.0);
    EXPECT_EQ(small.InkCount(text), 0);
    EXPECT_EQ(small.InkCount({44, 144, 46, 146}), 0);
    EXPECT_GT(small.InkCount({100, 140, 100, 140}), 0);
    EXPECT_GT(small.InkCount({40, 110, 40, 130}), 0);

    // The older kind has no geometry: nothing is painted or written, its value is "????".
    TDimObject old(40, 100, 240, 100, dkOlder);
    TInkSheet none(300, 200);
    old.Draw(none.Dc, 1.0);
    EXPECT_EQ(none.InkCount({0, 0, 299, 199}), 0);
    EXPECT_EQ(old.GetObjectText(), "????");
    TRecordingDXFDWGCanvas c;
    old.ExportToCanvas(c);
    EXPECT_TRUE(c.Entities.empty() && c.Lines.empty());
}

TEST(DimensionObject, RecordsCurrentAndOlder)
{
    TDimObject h(1, 2, 301, 2, dkHorizontal);
    h.DimDistance = -35;
    h.TextPosition = 4;
    h.TextWidth = 44;
    h.TextHeight = 12;
    TObjectStream s;
    s.Put(h);
    s.SetPosition(0);
    auto back = s.Get();
    auto* d = dynamic_cast<TDimObject*>(back.get());
    ASSERT_TRUE(d);
    EXPECT_EQ((std::vector<int>{d->X, d->Y, d->DX, d->DY, d->DimKind, d->DimDistance, d->TextPosition, d->TextWidth, d->TextHeight}),
              (std::vector<int>{1, 2, 300, 0, 30, -35, 4, 44, 12}));

    for (const auto& [older, kind] : std::vector<std::pair<int, int>>{{20, 30}, {21, 31}, {22, 32}}) {
        TObjectStream o;
        o.WriteInteger(5);
        o.WriteSmallIntEx(-1);
        o.WriteByte(255);
        o.WriteInteger(0);
        o.WriteInteger(0);
        o.WriteWord(0);
        o.WriteInteger(0);
        o.WriteInteger(120);
        o.WriteByte(static_cast<uint8_t>(older));
        o.WriteInteger(15);
        o.WriteByte(2);
        o.WriteInteger(30);
        o.WriteInteger(9);
        o.SetPosition(0);
        TDimObject d16(o, TLoad16{});
        EXPECT_EQ(o.GetPosition(), o.GetSize());
        EXPECT_EQ(d16.DimKind, kind);
        EXPECT_EQ(d16.ObjClass, kind);
    }
}

TEST(DimensionObject, ExportLinesTicksAndText)
{
    TInkSheet s;
    EngineTextDC = &s.Dc;
    struct {
        uint8_t Kind, Position;
        double H, V, Angle;
    } cases[] = {{30, 1, 2, 3, 0}, {30, 2, 2, 1, 0}, {30, 3, 1, 2, std::numbers::pi / 2}, {30, 4, 3, 2, std::numbers::pi / 2},
                 {31, 3, 2, 3, 0}, {31, 4, 2, 1, 0}, {31, 1, 1, 2, std::numbers::pi / 2}, {31, 2, 3, 2, std::numbers::pi / 2}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Kind * 10 + k.Position);
        TDimObject d(0, 0, k.Kind == 30 ? 200 : 0, k.Kind == 30 ? 0 : 200, k.Kind);
        d.TextPosition = k.Position;
        TRecordingDXFDWGCanvas c;
        d.ExportToCanvas(c);
        ASSERT_EQ(c.Lines.size(), 5u);  // two extension lines, the dimension line, two ticks
        EXPECT_EQ(c.Lines[3].X2 - c.Lines[3].X1, 2 * GlobalDrawConfig->DimOver);
        ASSERT_EQ(c.Entities.size(), 1u);
        const auto& t = c.Entities[0];
        EXPECT_EQ(t.Values[0], k.H);
        EXPECT_EQ(t.Values[1], k.V);
        EXPECT_DOUBLE_EQ(t.Values[6], k.Angle);
        const TRect r = d.GetTextRect();
        EXPECT_EQ(t.Values[2], r.Left);
        EXPECT_EQ(t.Values[3], k.Angle == 0 ? r.Top : r.Bottom);
        EXPECT_EQ(t.Text, d.GetObjectText());
    }
    EngineTextDC = nullptr;
}
