// Labels: frame layout and measuring, placement changes by grip, turn and mirror, painting at
// the scales that matter, hit tests, owners, copies, records and export.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "datafw/CatItems.h"
#include "common/TestUtil.h"
#include "graph/InkSheet.h"
#include "foundation/ObjStream.h"
#include "graph/EngineDrawing.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/LabelObjects.h"
#include "graph/Layer.h"
#include "graph/ProjectGraphItems.h"
#include "graph/VectPicture.h"
#include "graph/TextObjects.h"
#include "foundation/DXFDWGCanvas.h"

namespace {

// An owner that shows a name, keeps its labels' anchors on its own point and may paint them.
class TLabelTestOwner : public TGraphObject {
public:
    // Every member starts from a default, so a test states just what it needs: by default the
    // owner refuses to paint and both counters stand at zero.
    TLabelTestOwner(int32_t x, int32_t y) : TGraphObject(x, y) {}
    std::string Name = "Pump";
    bool Paints = false;
    int Painted = 0, Written = 0;
    std::string GetDisplayText() override { return Name; }
    void GetLabelAnchor(int32_t& AX, int32_t& AY) override
    {
        // Whatever anchor comes in is overwritten with the owner's own point. A label made at (0,
        // 0) therefore jumps to the owner when it is attached.
        AX = X;
        AY = Y;
    }
    bool DrawLabelFor(TCanvas&, TGraphObject*) override
    {
        // Counted before the answer is given, so a refusal counts as well. Tests can tell an owner
        // that was asked and declined from one that was never asked.
        ++Painted;
        return Paints;
    }
    bool WriteLabelFor(TDXFDWGCanvas&, TGraphObject*) override
    {
        ++Written;
        return Paints;
    }
};

// A label turned about its text point, as owned labels are.
class TTestTurnedLabel : public TLabelObject {
public:
    using TLabelObject::TLabelObject;
    double Angle = 0;
    // The turn in radians, handed out exactly as the test set it, with no threshold applied here.
    double GetLabelAngle() const override { return Angle; }
};

// A square zone of 100 at its point that keeps its zone label, paints it as a small cross and
// puts outside anchors on its nearest border.
class TTestZone : public TGraphObject {
public:
    TTestZone(int32_t x, int32_t y) : TGraphObject(x, y) {}
    // A plain pointer that the zone does not free. It has to go back to null when the label dies,
    // which the zone label test checks after deleting the label.
    TGraphObject* Label = nullptr;
    int Painted = 0, Written = 0;
    TPoint GetLabelPoint() override { return {X + 50, Y + 50}; }
    bool HitsPoint(int32_t PX, int32_t PY) override { return PX >= X && PX <= X + 100 && PY >= Y && PY <= Y + 100; }
    void GetLabelAnchor(int32_t& AX, int32_t& AY) override
    {
        // Each coordinate is clamped by itself, so a point inside the square stays where it is and
        // one outside lands on the border. For a zone at (0, 0), (200, 70) becomes (100, 70).
        AX = std::clamp(AX, X, X + 100);
        AY = std::clamp(AY, Y, Y + 100);
    }
    TGraphObject* GetZoneLabel() const override { return Label; }
    void SetZoneLabel(TGraphObject* L) override { Label = L; }
    bool DrawLabelFor(TCanvas& DC, TGraphObject* L) override
    {
        ++Painted;
        DC.Rectangle(L->X - 2, L->Y - 2, L->X + 3, L->Y + 3);
        // Answering true tells the label that its painting is done. The label then adds nothing of
        // its own, neither leader nor frame.
        return true;
    }
    bool WriteLabelFor(TDXFDWGCanvas& C, TGraphObject* L) override
    {
        ++Written;
        C.PointEntity(L->X, L->Y);
        return true;
    }
};

// An object that notes, when painted, whether the layer still holds an object.
class TLayerProbe : public TGraphObject {
public:
    TLayerProbe(TGraphObject* Watched) : TGraphObject(10, 10), Watched(Watched) {}
    TGraphObject* Watched;
    bool SeenHeld = false;
    void Draw(TCanvas&, double) override
    {
        // Or-ed over the whole list, so one match is enough and a later paint cannot take it back.
        // GetLayer() is used unchecked: the probe must be on a layer before it is painted.
        for (int32_t i = 0; i < GetLayer()->Count(); ++i) SeenHeld |= GetLayer()->Object(i) == Watched;
    }
    // Meets every rectangle, so a layer that skips objects outside the painted area still calls
    // Draw on the probe.
    bool IntersectsRect(int32_t, int32_t, int32_t, int32_t, bool) override { return true; }
};

// Frame from the label's current placement and sizes. The rectangle starts at zeros because
// CalcFrame leaves it untouched for a placement without a rule. Painting measures the text, so
// call this after Draw when the painted frame is wanted.
TRect LabelFrameOf(const TCustomLabelObject& l)
{
    TRect r{};
    l.CalcFrame(r);
    return r;
}

}  // namespace

TEST(LabelObjects, FrameOfEachPlacement)
{
    TLabelObject l(0, 0, 100, 50);  // text point (100, 50)
    l.FrameWidth = 40;
    l.FrameHeight = 10;
    l.FrameDepth = 3;  // half of 13 rounds to 6 (halves to even)
    // The frame is 40 long and 10 + 3 = 13 across. Placement 1 puts it left of the text point, 2
    // right, 4 above and 8 below, the last two standing upright. 16 centres it sideways and 32 up
    // and down. Placement 33 is 32 + 1: the right edge stays at 100, the top is 50 - 6 = 44 and
    // the bottom 44 + 13 = 57.
    struct {
        uint8_t Placement;
        TRect Frame;
    } cases[] = {
        {1, {60, 40, 100, 53}},  {2, {100, 40, 140, 53}}, {4, {90, 10, 103, 50}},  {8, {90, 50, 103, 90}},
        {16, {80, 40, 120, 53}}, {32, {90, 30, 103, 70}}, {33, {60, 44, 100, 57}}, {34, {100, 44, 140, 57}},
        {48, {80, 44, 120, 57}},
        // A quarter turn of 33 or 34 leaves 40 or 36: framed as 8 or 4.
        {40, {90, 50, 103, 90}}, {36, {90, 10, 103, 50}},
    };
    for (const auto& c : cases) {
        l.Placement = c.Placement;
        EXPECT_EQ(LabelFrameOf(l), c.Frame) << int(c.Placement);
    }
    // Without a rule the rectangle stays as given.
    l.Placement = 64;
    TRect r{1, 2, 3, 4};
    l.CalcFrame(r);
    EXPECT_EQ(r, (TRect{1, 2, 3, 4}));
}

TEST(LabelObjects, MeasuringKeepsTheMinimumWidth)
{
    TInkSheet s;
    TLabelObject l(0, 0, 10, 10);
    // With neither owner nor text, a label shows four blanks, so there is still something to
    // measure.
    EXPECT_EQ(l.GetDisplayText(), "    ");
    EXPECT_EQ(l.FrameWidth, GlobalDrawConfig->MinLabelLen);
    // Measure returns the margin and also stores the frame size in the label; the checks below
    // need both.
    const int m = l.Measure(s.Dc);
    const int h = s.Dc.TextHeight("\xC5\xBCj");
    // The margin is a percentage of the text height, halved. With a margin of 50 and a height of
    // 16 it would be 50 / 100 * 16 / 2 = 4. It is then added on both sides, hence the 2 * m in
    // width and height.
    EXPECT_EQ(m, static_cast<int>(std::lrint(GlobalDrawConfig->LabelMargin / 100.0 * h / 2)));
    EXPECT_EQ(l.FrameHeight, h + 2 * m);
    EXPECT_EQ(l.FrameWidth, std::max(s.Dc.TextWidth("    ") + 2 * m, 20));
    EXPECT_EQ(l.FrameWidth, 20);  // four blanks are narrower than the minimum

    TTextLabelObject t(0, 0, 10, 10);
    t.SetText("A much longer label");
    t.Measure(s.Dc);
    EXPECT_EQ(t.FrameWidth, s.Dc.TextWidth("A much longer label") + 2 * m);
    EXPECT_EQ(t.FrameDepth, 0);
}

TEST(LabelObjects, PlacementFollowsGripsTurnsAndMirrors)
{
    // The text point dragged across the anchor flips the frame to the other side.
    TLabelObject l(100, 100, 150, 100);
    // One label goes through all drags, so each starts where the last one ended; only the
    // placement is set afresh. Anchor at (100, 100): the first drag takes the text point from x =
    // 150 to 60, left of the anchor, and placement 2 becomes 1. A centred frame (16) has no side
    // to flip and stays.
    struct {
        uint8_t Before;
        int X, Y;
        uint8_t After;
    } drags[] = {{2, 60, 100, 1}, {1, 160, 100, 2}, {8, 100, 40, 4}, {4, 100, 160, 8}, {16, 40, 40, 16}};
    for (const auto& d : drags) {
        l.Placement = d.Before;
        // Selector 2 is the text point and takes the target position, not a distance.
        l.MoveSelector(2, d.X, d.Y, 0, 0, 0);
        EXPECT_EQ(l.Placement, d.After) << int(d.Before);
        EXPECT_EQ(l.GetTextX(), d.X);
        EXPECT_EQ(l.X, 100);
    }

    // The text grip: the steeper direction wins, a diagonal counts as horizontal; no point moves.
    TLabelObject g(0, 0, 50, 50);
    // Positions are judged against the text point (50, 50). (60, 60) is 10 across and 10 down, a
    // tie, so it counts as right. (55, 0) is 5 across and 50 up, so the frame goes above.
    struct {
        int X, Y;
        uint8_t After;
    } grips[] = {{60, 60, 2}, {40, 40, 1}, {55, 0, 4}, {45, 100, 8}, {100, 51, 2}};
    for (const auto& c : grips) {
        g.MoveSelector(TextGripIndex, c.X, c.Y, 0, 0, 0);
        EXPECT_EQ(g.Placement, c.After) << c.X << "," << c.Y;
    }
    EXPECT_EQ((std::vector<int>{g.X, g.Y, g.DX, g.DY}), (std::vector<int>{0, 0, 50, 50}));

    // Only the direction bits turn, the centring bit stays: 33 = 32 + 1 turned by sine -1 becomes
    // 32 + 8 = 40. Since y grows downwards, sine 1 takes right (2) to below (8). An eighth of a
    // turn is not enough to change the side.
    struct {
        uint8_t Before;
        double Sine;
        uint8_t After;
    } turns[] = {{2, 1, 8}, {2, -1, 4}, {2, std::sin(std::numbers::pi / 4), 2}, {1, 1, 4}, {8, -1, 2}, {33, -1, 40}, {34, -1, 36}};
    for (const auto& c : turns) {
        TLabelObject r(0, 0, 10, 0);
        r.Placement = c.Before;
        // The cosine is derived as the positive root, so these cases cover turns from minus to
        // plus a quarter only.
        r.Rotate(0, 0, c.Sine, std::sqrt(1 - c.Sine * c.Sine));
        EXPECT_EQ(r.Placement, c.After) << int(c.Before) << " " << c.Sine;
    }

    // MirrorX swaps left and right, MirrorY above and below, and each leaves the other pair alone.
    // The centring bits survive both, so 33 becomes 34 in MirrorX and stays 33 in MirrorY.
    struct {
        uint8_t Before, AfterX, AfterY;
    } mirrors[] = {{33, 34, 33}, {16, 16, 16}, {32, 32, 32}, {48, 48, 48}, {4, 4, 8}, {1, 2, 1}};
    for (const auto& c : mirrors) {
        TLabelObject mx(0, 0, 10, 0), my(0, 0, 10, 0);
        mx.Placement = my.Placement = c.Before;
        mx.MirrorX(0);
        my.MirrorY(0);
        EXPECT_EQ(mx.Placement, c.AfterX);
        EXPECT_EQ(my.Placement, c.AfterY);
    }
}

TEST(LabelObjects, PaintingAtTheScalesThatMatter)
{
    TInkSheet big;
    TTextLabelObject l(20, 100, 60, 60);
    l.SetText("Label");
    l.Draw(big.Dc, 1.0);
    // Taken after the first Draw, which measures the text; before it the frame would still have
    // its starting size. The same rectangle serves all the sheets below.
    const TRect f = LabelFrameOf(l);
    EXPECT_GT(big.InkCount(f.Left + 1, f.Top + 1, f.Right - 1, f.Bottom - 1), 20);  // the text
    // The bottom row has to be inked almost from end to end; a few missing end pixels are
    // tolerated. Letters alone would not fill it.
    EXPECT_GT(big.InkCount(f.Left, f.Bottom, f.Right, f.Bottom), f.Right - f.Left - 2);  // the underline

    // Text too small to read but at least half the least height: leader and frame outline only.
    const int h = big.Dc.TextHeight("W");
    const int least = GlobalDrawConfig->GetMinScreenTextHeigh_cm();
    TInkSheet mid;
    // A larger scale paints smaller: the height on the sheet is h / scale. Dividing h by 0.75 *
    // least gives a text of exactly 0.75 * least, between half the least height and the whole.
    // With h = 16 and least = 8 the scale is 16 / 6 and the text 6 high.
    l.Draw(mid.Dc, h / (0.75 * least));
    EXPECT_GT(mid.InkCount(f.Left, f.Top, f.Left, f.Bottom), f.Bottom - f.Top - 2);   // the frame's left edge
    EXPECT_EQ(mid.InkCount(f.Left + 2, f.Top + 2, f.Right - 2, f.Bottom - 2), 0);     // no text
    // The leader runs from (20, 100) to (60, 60), so it crosses this rectangle from (30, 90) to
    // (40, 80), well away from the frame.
    EXPECT_GT(mid.InkCount(30, 80, 50, 90), 0);                                       // the leader
    // Below half of it: nothing at all.
    TInkSheet tiny;
    l.Draw(tiny.Dc, h / (0.4 * least));
    EXPECT_EQ(tiny.InkCount(0, 0, 199, 199), 0);

    // Erasing paints over the whole frame whatever the scale.
    for (double scale : {1.0, 1000.0}) {
        TInkSheet e;
        // The sheet's brush is red by default. With the pen red too, the erased frame shows red
        // whichever of the two fills it.
        e.Dc.Pen->SetColor(clRed);
        l.AssignDrawMode(dmErased);
        l.Draw(e.Dc, scale);
        // The mode stays with the label, so it is put back before the next round.
        l.AssignDrawMode(dmNormal);
        EXPECT_EQ(e.Dc.GetPixel((f.Left + f.Right) / 2, (f.Top + f.Bottom) / 2), clRed) << scale;
        EXPECT_EQ(e.Dc.GetPixel(f.Left + 1, f.Bottom - 1), clRed) << scale;
    }
    // The brush is put back after painting.
    EXPECT_EQ(big.Dc.Brush->GetStyle(), bsSolid);
    EXPECT_EQ(big.Dc.Brush->GetColor(), clRed);
}

TEST(LabelObjects, PngOfAllPlacements)
{
    TInkSheet s(420, 300);
    // Paired by index with the styles below: each placement is painted with one style, not with
    // all four.
    const uint8_t placements[] = {1, 2, 4, 8};
    const uint8_t styles[] = {255, 1, 2, 4};
    for (int i = 0; i < 4; ++i) {
        TTextLabelObject l(40 + 100 * i, 150, 80 + 100 * i, 120);
        l.SetText("Kp " + std::to_string(i + 1));
        l.Placement = placements[i];
        l.LabelStyle = styles[i];
        l.Draw(s.Dc, 1.0);
        const TRect f = LabelFrameOf(l);
        // Counts the edges too, so text, underline and outline all add to it. This only proves
        // that something was painted; the saved picture is for looking at.
        EXPECT_GT(s.InkCount(f.Left, f.Top, f.Right, f.Bottom), 20) << i;
    }
    s.Bitmap.SaveToFile(ScreenshotPath("graph-labels.png"));
}

TEST(LabelObjects, HitTestsOfLeaderAndFrame)
{
    // The leader runs along y = 0 from 0 to 100. The sizes set next put the frame to the right of
    // the text point: x from 100 to 140, y from -10 to 0. All the distances and rectangles below
    // follow from this.
    TLabelObject l(0, 0, 100, 0);
    l.FrameWidth = 40;
    l.FrameHeight = 10;
    EXPECT_EQ(l.DistanceTo(50, 3, false, false), 3);
    // DistanceTo also records which part was nearest, so HitPart has to be read before the next
    // distance query.
    EXPECT_EQ(l.HitPart, lhLeader);
    EXPECT_EQ(l.DistanceTo(120, -5, false, false), 0);
    EXPECT_EQ(l.HitPart, lhFrame);
    EXPECT_TRUE(l.IntersectsRect(130, -20, 150, -8, false));  // touches the frame only
    EXPECT_FALSE(l.IntersectsRect(145, -20, 150, -15, false));
    EXPECT_TRUE(l.IsInsideRect(-1, -11, 141, 1));
    // The right side at 139 falls one short of the frame's edge at 140. Being inside takes the
    // whole frame as well as the leader.
    EXPECT_FALSE(l.IsInsideRect(-1, -11, 139, 1));

    // Turned, the frame is tested turned about the text point; an angle of 0 is not turned.
    TTestTurnedLabel t(0, 0, 100, 0);
    t.FrameWidth = 40;
    t.FrameHeight = 10;
    EXPECT_EQ(t.FrameDistance(135, -5), 0);
    // The frame now covers x from 90 to 100 and y from -40 to 0. (135, -5), inside before, is 35
    // away from it, and (95, -35) is inside.
    t.Angle = std::numbers::pi / 2;  // the frame now stands above the text point
    EXPECT_GT(t.FrameDistance(135, -5), 20);
    EXPECT_EQ(t.FrameDistance(95, -35), 0);
    EXPECT_TRUE(t.IntersectsRect(96, -40, 98, -30, false));
    // This rectangle lies within the unturned frame, so it would be hit if the turn were ignored.
    EXPECT_FALSE(t.IntersectsRect(125, -8, 135, -2, false));

    // A turn below 0.01 degree paints as unturned.
    TInkSheet a, b;
    t.Angle = 0;
    t.Draw(a.Dc, 1.0);
    t.Angle = 0.005 * std::numbers::pi / 180;
    t.Draw(b.Dc, 1.0);
    EXPECT_EQ(a.InkCount(0, 0, 199, 199), b.InkCount(0, 0, 199, 199));

    EXPECT_EQ(l.GetSnapPoint(1), (TPoint{100, 0}));
    EXPECT_ANY_THROW(l.GetSnapPoint(2));
}

TEST(LabelObjects, OwnersGiveTextAnchorAndMayPaint)
{
    TLabelTestOwner owner(30, 40);
    // The offset to the text point is (20, -10). Attaching moves the anchor to the owner's (30,
    // 40) and keeps the offset, so the text point becomes (50, 30).
    auto* l = new TLabelObject(0, 0, 20, -10);
    owner.AddSubObject(l);
    EXPECT_EQ(l->GetOwner(), &owner);
    EXPECT_EQ((std::vector<int>{l->X, l->Y, l->GetTextX(), l->GetTextY()}), (std::vector<int>{30, 40, 50, 30}));
    EXPECT_EQ(l->GetDisplayText(), "Pump");
    EXPECT_EQ(l->HitPart, lhNone);

    TInkSheet s;
    l->Draw(s.Dc, 1.0);
    EXPECT_EQ(owner.Painted, 1);
    EXPECT_GT(s.InkCount(0, 0, 199, 199), 0);  // the owner did not, the label did
    owner.Paints = true;
    TInkSheet t;
    l->Draw(t.Dc, 1.0);
    // The owner claims the painting but inks nothing, so an empty sheet proves that the label held
    // back.
    EXPECT_EQ(t.InkCount(0, 0, 199, 199), 0);
    // Moving or erasing does not ask the owner.
    l->AssignDrawMode(dmMoving);
    l->Draw(t.Dc, 1.0);
    // Still two, from the two normal paints: a label being moved paints itself without asking.
    EXPECT_EQ(owner.Painted, 2);
    l->AssignDrawMode(dmNormal);

    TRecordingDXFDWGCanvas c;
    l->ExportToCanvas(c);
    EXPECT_EQ(owner.Written, 1);
    EXPECT_TRUE(c.Entities.empty());

    // The record names the owner by its id.
    owner.Id = 77;
    TObjectStream st;
    l->Store(st);
    st.SetPosition(0);
    TLabelObject back(st);
    // Only the id comes back from the stream. The label read here has no owner attached; the id is
    // what is left to find it by.
    EXPECT_EQ(back.GetOwnerId(), 77);
    EXPECT_EQ(st.GetPosition(), st.GetSize());
    // Taken off before it is freed, so that the owner, which lives until the end of the test,
    // keeps no pointer to a dead label.
    owner.RemoveSubObject(l);
    delete l;
}

TEST(LabelObjects, CopiesAndRecords)
{
    TTextLabelObject t(1, 2, 41, 22);
    t.SetText("Text");
    // Ids are trimmed and put in capitals when set, so " ab " is kept as "AB".
    t.SetIdStr(" ab ");
    t.Placement = 8;
    t.LabelStyle = 1;
    t.FrameWidth = 70;
    t.FrameDepth = 4;
    TGraphObject* copy = nullptr;
    ASSERT_TRUE(t.CopyTo(nullptr, nullptr, copy));
    // The copy belongs to the caller. It is wrapped before the checks that may leave the test
    // early, so it is freed either way.
    std::unique_ptr<TGraphObject> owned(copy);
    auto* c = dynamic_cast<TTextLabelObject*>(copy);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Text, "Text");
    EXPECT_EQ(c->GetIdStr(), "AB");
    EXPECT_EQ(c->Placement, 8);
    EXPECT_EQ(c->FrameWidth, 70);
    EXPECT_EQ(c->LabelStyle, 255);  // the style and depth are the new label's
    EXPECT_EQ(c->FrameDepth, 0);
    EXPECT_EQ(c->HitPart, lhNone);
    EXPECT_EQ((std::vector<int>{c->X, c->Y, c->DX, c->DY}), (std::vector<int>{1, 2, 40, 20}));

    TObjectStream s;
    // Put and Get go through the class's registration, so Get builds the right class without being
    // told which. Unlike the copy above, the record does keep the style and the depth.
    s.Put(t);
    s.SetPosition(0);
    auto back = s.Get();
    auto* b = dynamic_cast<TTextLabelObject*>(back.get());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Text, "Text");
    EXPECT_EQ(b->GetIdStr(), "AB");
    EXPECT_EQ(b->Placement, 8);
    EXPECT_EQ(b->LabelStyle, 1);
    EXPECT_EQ(b->FrameDepth, 4);
    EXPECT_EQ(b->FrameWidth, GlobalDrawConfig->MinLabelLen);  // measured again when painted
    EXPECT_EQ(b->GetOwnerId(), -1);
    EXPECT_EQ(b->ObjClass, 23);

    // The older label record: line, owner id, placement, frame width and height.
    TObjectStream o;
    // Fields carry no names in the stream, so the order and width of these writes must match the
    // reader exactly. The last four are the label's own: owner id 12, placement 4, frame 55 by 14.
    o.WriteInteger(9);
    o.WriteSmallIntEx(-1);
    o.WriteByte(255);
    o.WriteInteger(10);
    o.WriteInteger(20);
    o.WriteWord(0);
    o.WriteInteger(30);
    o.WriteInteger(-5);
    o.WriteInteger(12);
    o.WriteByte(4);
    o.WriteInteger(55);
    o.WriteInteger(14);
    o.SetPosition(0);
    TLabelObject l16(o, TLoad16{});
    // The record must be used up to the last byte; in a longer stream, a reader that stopped short
    // would spoil whatever follows. The record has neither depth nor style, and both read as 0,
    // not as the 255 of a new label.
    EXPECT_EQ(o.GetPosition(), o.GetSize());
    EXPECT_EQ((std::vector<int>{l16.GetOwnerId(), l16.Placement, l16.FrameWidth, l16.FrameHeight, l16.FrameDepth, l16.LabelStyle}),
              (std::vector<int>{12, 4, 55, 14, 0, 0}));
}

TEST(LabelObjects, ExportOfPlacementsAndStyles)
{
    TInkSheet s;
    // The export has no canvas of its own to measure text on and uses this global one. The width
    // checked below comes from the same canvas.
    EngineTextDC = &s.Dc;
    // Style 255 gives leader and underline, 1 the leader only, 2 the underline only, and 4 adds a
    // circle at the anchor to both. Placements 4 and 8 turn the text by a quarter; 8 then shares
    // its alignment with 1, and 4 with 2.
    struct {
        uint8_t Placement, Style;
        int Align;
        double Angle;
        bool Circle, Leader, Underline;
    } cases[] = {{2, 255, 3, 0, false, true, true}, {1, 1, 1, 0, false, true, false},
                 {8, 4, 1, std::numbers::pi / 2, true, true, true}, {4, 2, 3, std::numbers::pi / 2, false, false, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(int(k.Placement));
        TTextLabelObject l(10, 10, 60, 40);
        l.SetText("Out");
        l.Placement = k.Placement;
        l.LabelStyle = k.Style;
        TRecordingDXFDWGCanvas c;
        l.ExportToCanvas(c);
        // Walks the entities in the order they are written: circle, leader, text. A part that the
        // style leaves out does not advance it, so the text is found at 0, 1 or 2.
        size_t i = 0;
        if (k.Circle) {
            ASSERT_EQ(c.Entities.at(i).Kind, "circle");
            EXPECT_EQ(c.Entities[i++].Values, (std::vector<double>{10, 10, 2}));
        }
        if (k.Leader) {
            ASSERT_EQ(c.Entities.at(i).Kind, "line");
            // Start and extent, not start and end: 60 - 10 = 50 and 40 - 10 = 30.
            EXPECT_EQ(c.Entities[i++].Values, (std::vector<double>{10, 10, 50, 30}));
        }
        ASSERT_EQ(c.Entities.at(i).Kind, "text");
        const auto& t = c.Entities[i];
        EXPECT_EQ(t.Values[0], k.Align);
        EXPECT_EQ(t.Values[1], 3);
        EXPECT_DOUBLE_EQ(t.Values[6], k.Angle);
        EXPECT_EQ(t.Values[4], s.Dc.TextWidth("Out"));
        // The underline is recorded apart from the entities, so it does not shift the index above.
        EXPECT_EQ(c.Lines.size(), k.Underline ? 1u : 0u);
    }
    // The global must not outlive the sheet it points to, which dies with this test.
    EngineTextDC = nullptr;
}

TEST(ZoneLabels, InsideTheZonePaintedByItOutsideByThemselves)
{
    TTestZone zone(0, 0);
    // The label starts on the zone's label point, the middle of the square at (50, 50), with no
    // offset to its text.
    auto* l = new TZoneLabelObject(&zone);
    EXPECT_EQ((std::vector<int>{l->X, l->Y, l->DX, l->DY, l->LabelStyle, l->ObjClass}), (std::vector<int>{50, 50, 0, 0, 3, 62}));
    zone.AddSubObject(l);
    // Adding the label as a sub-object also enters it as the zone's label; the two links have to
    // agree.
    EXPECT_EQ(zone.Label, l);
    EXPECT_EQ(l->GetZone(), &zone);

    TInkSheet s(300, 300);
    l->Draw(s.Dc, 1.0);
    EXPECT_EQ(zone.Painted, 1);
    EXPECT_EQ(l->Placement, lpCentred);

    // Moved out: the text point stays where it went, the anchor goes onto the border.
    l->MoveBy(0, 0, 150, 20);
    EXPECT_TRUE(l->Outside);
    EXPECT_EQ(l->LabelStyle, 255);
    EXPECT_EQ((std::vector<int>{l->X, l->Y, l->GetTextX(), l->GetTextY()}), (std::vector<int>{100, 70, 200, 70}));
    TInkSheet out(300, 300);
    l->Draw(out.Dc, 1.0);
    EXPECT_EQ(zone.Painted, 1);  // it painted itself
    EXPECT_GT(out.InkCount(120, 70, 180, 70), 30);  // its leader
    TRecordingDXFDWGCanvas c;
    l->ExportToCanvas(c);
    EXPECT_EQ(zone.Written, 0);
    EXPECT_FALSE(c.Entities.empty());

    // Back inside: the zone paints it again.
    l->MoveBy(0, 0, -150, -20);
    EXPECT_FALSE(l->Outside);
    EXPECT_EQ(l->LabelStyle, 3);
    l->Draw(s.Dc, 1.0);
    EXPECT_EQ(zone.Painted, 2);
    l->ExportToCanvas(c);
    EXPECT_EQ(zone.Written, 1);

    // Above the largest zone-label scale nothing is painted.
    TInkSheet far(300, 300);
    // The scale check comes before the zone is asked, so the zone's counter does not move either.
    l->Draw(far.Dc, GlobalDrawConfig->MinSimpleScale + 1.0);
    EXPECT_EQ(zone.Painted, 2);
    EXPECT_EQ(far.InkCount(0, 0, 299, 299), 0);

    // Never copied.
    TGraphObject* copy = nullptr;
    EXPECT_EQ(l->CopyTo(nullptr, nullptr, copy), nullptr);
    EXPECT_EQ(copy, nullptr);

    // Freed, it leaves its zone.
    delete l;
    EXPECT_EQ(zone.Label, nullptr);
    EXPECT_TRUE(zone.SubObjects().empty());
}

TEST(ZoneLabels, WithoutZoneRemovedAfterThePaintNotDuringIt)
{
    TVectPicture p;
    auto* layer = new TLayer();
    layer->SetName("Rooms");
    p.AddLayer(layer);
    auto* orphan = new TZoneLabelObject(nullptr);
    // An offset gives the orphan a leader that would show if it were painted, so the blank sheet
    // at the end means something.
    orphan->DX = 30;
    layer->Add(orphan);
    auto* probe = new TLayerProbe(orphan);
    // Added after the orphan. With objects painted in list order, the orphan has had its turn when
    // the probe looks, and must still be in the list: taking it out there would shift the entries
    // under the running loop.
    layer->Add(probe);
    TInkSheet s(100, 100);
    layer->Draw(s.Dc, 1.0);
    RestoreGDIObjects(s.Dc);
    EXPECT_TRUE(probe->SeenHeld);
    EXPECT_EQ(layer->Count(), 1);
    EXPECT_EQ(layer->Object(0), probe);
    EXPECT_EQ(s.InkCount(0, 0, 99, 99), 0);
}

TEST(ZoneLabels, Record)
{
    EXPECT_EQ(OldRegistrationCodeOf<TZoneLabelObject>(), 806);
    EXPECT_EQ(OldRegistrationCodeOf<TTextLabelObject>(), 707);
    TZoneLabelObject l(nullptr);
    // Set by hand, since without a zone nothing works out the flag; it has to come back from the
    // record itself.
    l.Outside = true;
    l.DX = 40;
    TObjectStream s;
    s.Put(l);
    s.SetPosition(0);
    auto back = s.Get();
    auto* z = dynamic_cast<TZoneLabelObject*>(back.get());
    ASSERT_TRUE(z);
    EXPECT_TRUE(z->Outside);
    EXPECT_EQ(z->DX, 40);
    EXPECT_EQ(z->ObjClass, 62);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
}

TEST(OwnedLabels, RecordInsideTheOwnersRecord)
{
    TGraphObject owner(10, 20);
    // Marks the owner as one that keeps labels of its own; the label is then read back as part of
    // the owner's record.
    owner.FlagWord |= gfHasOwnedLabels;
    auto* label = new TLabelOwnedByGraphObject(10, 20, 40, -10, 7, lpBelow);
    label->AssignLabelAngle(0.25);
    label->LabelStyle = 4;
    owner.AddSubObject(label);
    TObjectStream s;
    owner.Store(s);
    s.SetPosition(0);
    TGraphObject back(s);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    ASSERT_EQ(back.OwnedLabelCount(), 1);
    auto* l = dynamic_cast<TLabelOwnedByGraphObject*>(back.SubObjects()[0]);
    ASSERT_TRUE(l);
    // The pointer is set to the object just read, not looked up by an id.
    EXPECT_EQ(l->GetOwner(), &back);
    EXPECT_EQ(l->Tag, 7);
    EXPECT_DOUBLE_EQ(l->GetLabelAngle(), 0.25);
    EXPECT_EQ(l->Placement, lpBelow);
    EXPECT_EQ(l->LabelStyle, 4);
    EXPECT_EQ(l->GetTextX(), 40);
    EXPECT_EQ(l->GetTextY(), -10);
    EXPECT_EQ(l->ObjClass, 22);
    // Written inside the owner, the label names no owner of its own.
    EXPECT_EQ(l->GetOwnerId(), -1);
}

TEST(OwnedLabels, AnglesThatAreNoNumbersAreRefused)
{
    for (double bad : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
        TLabelOwnedByGraphObject l(0, 0, 10, 0);
        TObjectStream s;
        l.Store(s);
        // The angle is the last 8 bytes of the record. Only these are overwritten, so everything
        // before them is valid and the refusal can come from nothing but the angle.
        s.SetPosition(s.GetSize() - 8);
        s.WriteDouble(bad);
        s.SetPosition(0);
        EXPECT_THROW(TLabelOwnedByGraphObject back(s), EReadError) << bad;
    }
}

TEST(OwnedLabels, AngleKeptWithinAHundredthOfADegree)
{
    TLabelOwnedByGraphObject l(0, 0, 10, 0);
    l.SetLabelAngle(0.5);
    EXPECT_DOUBLE_EQ(l.GetLabelAngle(), 0.5);
    // 0.01 degree is about 0.0001745 radians. A change of 0.00017 is below that and dropped; the
    // 0.00018 further down is above it and taken.
    l.SetLabelAngle(0.5 + 0.00017);  // within 0.01 degree
    EXPECT_DOUBLE_EQ(l.GetLabelAngle(), 0.5);
    l.SetLabelAngle(0.5 - 0.00018);
    EXPECT_DOUBLE_EQ(l.GetLabelAngle(), 0.5 - 0.00018);
    l.AssignDrawMode(dmMoving);
    l.SetLabelAngle(1.0);
    EXPECT_DOUBLE_EQ(l.GetLabelAngle(), 1.0);
}

TEST(OwnedLabels, CopiesTagAngleAndPlacement)
{
    TLabelOwnedByGraphObject l(5, 5, 25, 15, 3, lpLeft);
    l.AssignLabelAngle(0.75);
    l.LabelStyle = 1;
    TGraphObject* copy = nullptr;
    ASSERT_TRUE(l.CopyTo(nullptr, nullptr, copy));
    std::unique_ptr<TGraphObject> owned(copy);
    auto* c = dynamic_cast<TLabelOwnedByGraphObject*>(copy);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Tag, 3);
    EXPECT_DOUBLE_EQ(c->GetLabelAngle(), 0.75);
    EXPECT_EQ(c->Placement, lpLeft);
    // As with plain labels, a copy starts with the default style although the source had 1. Tag,
    // angle and placement do go along.
    EXPECT_EQ(c->LabelStyle, 255);
    EXPECT_EQ(c->GetTextX(), 25);
    EXPECT_EQ(c->GetTextY(), 15);
}

TEST(OwnedLabels, OwnerAnswersAndKeepsThemOffItsLayers)
{
    TVectPicture p;
    auto* layer = new TLayer();
    layer->SetName("Pumps");
    p.AddLayer(layer);
    auto* owner = new TLabelTestOwner(50, 50);
    owner->FlagWord |= gfHasOwnedLabels;
    layer->Add(owner);
    auto* label = new TLabelOwnedByGraphObject(0, 0, 20, 0);
    owner->AddSubObject(label);
    // Attached, the label sits on the owner's anchor and on no layer.
    EXPECT_EQ(label->X, 50);
    EXPECT_EQ(label->GetTextX(), 70);
    EXPECT_EQ(label->GetLayer(), nullptr);
    EXPECT_EQ(layer->Count(), 1);
    EXPECT_FALSE(label->IsReadOnly());
    p.SetReadOnly(true);
    // The label has no layer to ask, so the answer reaches it from the picture by way of its
    // owner.
    EXPECT_TRUE(label->IsReadOnly());
    p.SetReadOnly(false);
    // Deselecting is the owner's business: the label is not listed for an owner search.
    label->Deselect();
    EXPECT_TRUE(p.ChangedObjects().empty());
}

TEST(LabelEditing, OwnerSearchThroughTheChangedObjects)
{
    TVectPicture p;
    auto* layer = new TLayer();
    layer->SetName("Labels");
    p.AddLayer(layer);
    auto* pump = new TLabelTestOwner(100, 100);
    layer->Add(pump);
    // The picture finds the pump only with a reach of 6 or more.
    std::vector<int32_t> reaches;
    // Reads the snap step anew at each call, so it sees any widening made by the search itself.
    // Leaving found alone means that nothing was found.
    p.OnGetConnectedToObjectForObject = [&](TVectPicture*, TGraphObject*, int32_t x, int32_t y, TGraphObject*& found) {
        const int32_t reach = GlobalDrawConfig->GetSnapStep();
        reaches.push_back(reach);
        if (std::abs(x - 100) <= reach && std::abs(y - 100) <= reach) found = pump;
    };
    // 4 away from the pump: beyond the snap step of 2 set below, but within three times that.
    auto* label = new TLabelObject(104, 100, 140, 80);
    layer->Add(label);
    // These settings are global and shared with other tests, so both are saved here and put back
    // at the end.
    const int32_t step = GlobalDrawConfig->SnapStepSetting();
    const bool support = GlobalDrawConfig->GetConnSupport();
    GlobalDrawConfig->SetConnSupport(true);
    GlobalDrawConfig->SetSnapStep(2);
    // The end of an edit: a label without an owner enters the picture's list of changed objects,
    // and the search itself waits for UpdateChanged.
    label->Deselect();
    ASSERT_EQ(p.ChangedObjects().size(), 1u);
    p.UpdateChanged(nullptr);
    EXPECT_TRUE(p.ChangedObjects().empty());
    EXPECT_EQ(label->GetOwner(), pump);
    // A first try at the step of 2 fails, a second at 3 * 2 = 6 finds the pump. Checked here
    // because later searches add to the same list.
    EXPECT_EQ(reaches, (std::vector<int32_t>{2, 6}));
    // The wider reach was only for the search; the user's setting is back in place.
    EXPECT_EQ(GlobalDrawConfig->SnapStepSetting(), 2);
    // With its owner, an edited label is not listed again; removed, it leaves the index.
    label->Deselect();
    EXPECT_TRUE(p.ChangedObjects().empty());
    auto* stray = new TLabelObject(500, 500, 520, 500);
    layer->Add(stray);
    stray->Deselect();
    ASSERT_EQ(p.ChangedObjects().size(), 1u);
    // Has to come before the delete: the picture's list holds plain pointers and would otherwise
    // keep one to a freed label.
    stray->Detach();
    EXPECT_TRUE(p.ChangedObjects().empty());
    delete stray;
    // Found nowhere, a label stays ownerless and is searched again after its next edit.
    auto* far = new TLabelObject(300, 300, 320, 300);
    layer->Add(far);
    far->Deselect();
    p.UpdateChanged(nullptr);
    EXPECT_EQ(far->GetOwner(), nullptr);
    far->Deselect();
    EXPECT_EQ(p.ChangedObjects().size(), 1u);
    GlobalDrawConfig->SetSnapStep(step);
    GlobalDrawConfig->SetConnSupport(support);
}

TEST(LabelEditing, PlaceAtMovesTheAnchorAndKeepsTheOffset)
{
    TVectPicture p;
    p.EnsureDefaultLayer();
    TLabelObject l(0, 0, 30, -20);
    // The given point is for the anchor. The offset (30, -20) is kept, so the text point lands on
    // (130, 30).
    l.PlaceAt(&p, 100, 50, 0);
    EXPECT_EQ(l.X, 100);
    EXPECT_EQ(l.Y, 50);
    EXPECT_EQ(l.GetTextX(), 130);
    EXPECT_EQ(l.GetTextY(), 30);
    EXPECT_EQ(GlobalDrawConfig->LastPlacePoint.X, 100);
    EXPECT_EQ(GlobalDrawConfig->LastPlacePoint.Y, 50);
    // The default layer was only lent.
    EXPECT_EQ(l.GetLayer(), nullptr);
    // Nothing while an object is being drawn.
    TLineObject drawn(0, 0, 1, 1);
    GlobalDrawConfig->SetConstructionObject(&drawn);
    l.PlaceAt(&p, 7, 7, 0);
    // Cleared before the line object goes out of scope, as the global holds only a pointer to it.
    GlobalDrawConfig->SetConstructionObject(nullptr);
    EXPECT_EQ(l.X, 100);
}

namespace {

// Items that give the labels of their graphics a key of their own.
template <class TItem>
class TKeyedItem : public TItem {
public:
    // Any value other than 0 would do, as 0 is what items without a key and labels without an
    // owner report.
    int32_t GetLabelKey() override { return 40; }
};

}  // namespace

TEST(LabelEditing, OwnerKeyComesFromTheOwnersItem)
{
    struct Case {
        TDatOrResObject* Data;
        int32_t Key;
        const char* Why;
    };
    // All five items are created before the first round; each is then handed to that round's
    // owner, which frees it.
    for (const Case& c : {Case{new TKeyedItem<TDatProjectGraphItem>(), 40, "data-side project item"},
                          Case{new TKeyedItem<TResProjectGraphItem>(), 40, "results-side project item"},
                          Case{new TKeyedItem<TCatItem>(), 40, "catalog item"},
                          Case{new TDatProjectGraphItem(), 0, "an item that gives no key"},
                          Case{new TDatObject(), 0, "any other data object"}}) {
        TLabelTestOwner owner(0, 0);
        owner.SetDataObject(c.Data);  // the owner frees it
        TLabelObject label(0, 0, 10, 10);
        EXPECT_EQ(label.GetLabelOwnerKey(), 0) << "without owner";
        owner.AddSubObject(&label);
        EXPECT_EQ(label.GetLabelOwnerKey(), c.Key) << c.Why;
        // The label is a local, not made for the owner to keep, so the owner has to let go of it
        // before both leave scope.
        owner.RemoveSubObject(&label);
    }
}
