// Labels: the shelf turned by handle drags, the text box by the owner's kind, drawing only at
// scales up to 19, mirroring, the text label's shelf length after reading, and the text an owner
// shows and writes to DXF for its label.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "common/TestUtil.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/BasgrobjLabels.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/DxfRead16.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/ObjStream16.h"
#include "platform/gui/DeviceContext.h"

using v16::TLabelObject;
using v16::TTextLabelObject;

namespace {

// A stand-in owner of a given kind.
class TLabelTestOwner : public v16::TLineObject {
public:
    // The kind is written once the base constructor has run, so it replaces whatever kind the line
    // gave itself. It stays the only difference from a plain line, which lets a test see how a
    // label reacts to the kind alone.
    explicit TLabelTestOwner(uint8_t kind) : TLineObject(0, 0, 10, 0) { ObjectKind = kind; }
};

TEST(LabelObject, ShelfHandleTurnsTheShelf)
{
    // The leader ends at (100, 100), and the larger offset of the pointer from there picks the
    // direction, with Y growing downwards. (90, 60) is off by (-10, -40), so the shelf goes up;
    // (60, 90) is off by (-40, -10), so it goes left. At (110, 110) both offsets are 10, and the
    // tie goes to the horizontal side, hence right.
    struct TCase {
        int32_t X, Y;
        uint8_t Direction;
    };
    const TCase cases[] = {{90, 60, v16::ldUp16},  {60, 90, v16::ldLeft16},  {110, 110, v16::ldRight16},
                           {95, 130, v16::ldDown16}, {140, 100, v16::ldRight16}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
        TLabelObject label(0, 0, 100, 100);
        label.Direction = v16::ldDown16;
        // The offsets passed are zero, so the turn has to come from the pointer position alone.
        label.MoveHandle(2, c.X, c.Y, 0, 0);
        EXPECT_EQ(label.Direction, c.Direction);
        // The leader end stays.
        EXPECT_EQ(label.X + label.DX, 100);
        EXPECT_EQ(label.Y + label.DY, 100);
    }
}

TEST(LabelObject, OwnerPointHandleKeepsTheShelfOnTheLeaderSide)
{
    // The shelf starts on the side the leader points to: DX is 100, so it lies to the right. With
    // X moved to 150 and the far end kept at 100, DX becomes 100 - 150 = -50, and the shelf has to
    // flip with the sign.
    TLabelObject label(0, 0, 100, 100);
    label.Direction = v16::ldRight16;
    // The owner point moves past the leader end: the leader now points left.
    label.MoveHandle(1, 150, 0, 150, 0);
    EXPECT_EQ(label.X, 150);
    EXPECT_EQ(label.DX, -50);
    EXPECT_EQ(label.Direction, v16::ldLeft16);
}

TEST(LabelObject, TextBoxByOwnerKind)
{
    // Without an owner the text lies on one side of the shelf: for right it fills Y from 100 - 5 =
    // 95 to 100. A pipe's label is centred across the shelf, with the half thickness cut to a
    // whole number: 100 - 5 / 2 = 98, then 98 + 5 = 103. A room's label to the left is centred on
    // the leader end along X, from 90 to 110, and hangs below it. A direction of 0 gives an empty
    // box at the leader end.
    struct TCase {
        const char* Name;
        int Owner;  // -1: none
        uint8_t Direction;
        TDrawRect16 Box;
    };
    // Leader end (100, 100), length 20, thickness 5.
    const TCase cases[] = {
        {"no owner, right", -1, v16::ldRight16, {100, 95, 120, 100}},
        {"no owner, up", -1, v16::ldUp16, {95, 80, 100, 100}},
        {"pipe, right", 58, v16::ldRight16, {100, 98, 120, 103}},
        {"pipe, left", 58, v16::ldLeft16, {80, 98, 100, 103}},
        {"pipe, down", 58, v16::ldDown16, {98, 100, 103, 120}},
        {"room, left", 63, v16::ldLeft16, {90, 100, 110, 105}},
        {"other owner, down", 12, v16::ldDown16, {95, 100, 100, 120}},
        {"no direction", -1, 0, {100, 100, 100, 100}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLabelObject label(0, 0, 100, 100);
        std::unique_ptr<TLabelTestOwner> owner;
        if (c.Owner >= 0) {
            owner = std::make_unique<TLabelTestOwner>(static_cast<uint8_t>(c.Owner));
            label.Owner = owner.get();
        }
        label.Direction = c.Direction;
        label.Length = 20;
        label.Thickness = 5;
        const TDrawRect16 box = label.TextBox();
        EXPECT_EQ(box.Left, c.Box.Left);
        EXPECT_EQ(box.Top, c.Box.Top);
        EXPECT_EQ(box.Right, c.Box.Right);
        EXPECT_EQ(box.Bottom, c.Box.Bottom);
        // The owner is declared after the label and so is destroyed before it. Clearing the
        // pointer here keeps the label from holding a destroyed owner when its own destructor
        // runs.
        label.Owner = nullptr;
    }
}

TEST(LabelObject, DrawnUpToScale19Only)
{
    // The two scales stand on either side of the limit, and 19 itself still belongs to the drawn
    // side.
    for (const double scale : {19.0, 20.0}) {
        SCOPED_TRACE(scale);
        TLabelObject label(5, 5, 40, 30);
        TBitmap b(80, 60);
        TCanvas& dc = *b.GetCanvas();
        dc.Brush->SetStyle(bsClear);
        dc.Pen->SetColor(clBlack);
        GraphPen16().SetColor(clBlack);
        SelectPen16(dc);
        label.Draw(dc, &dc, scale);
        const int black = CountColor(b, {0, 0, 80, 60}, clBlack);
        if (scale > 19)
            EXPECT_EQ(black, 0);
        else
            EXPECT_GT(black, 20);
    }
}

TEST(LabelObject, EmptyTextMeasuresToTheMinimumShelf)
{
    TTextLabelObject label(5, 5, 40, 30);
    // A length below the minimum is set first, so the 20 expected afterwards can only come from
    // the measuring done while drawing. Thickness must still come out above 3 although there is no
    // text to measure.
    label.Length = 3;
    TBitmap b(80, 60);
    label.Draw(*b.GetCanvas(), b.GetCanvas(), 1.0);
    EXPECT_EQ(label.Length, 20);
    EXPECT_GT(label.Thickness, 3);
}

TEST(LabelObject, MirrorSwapsLeftAndRightAndTwiceRestores)
{
    TLabelObject label(10, 20, 60, 80);
    // One label goes through all four directions, so each double mirroring must also bring X and
    // DX back exactly, or the next round would start from a shifted label.
    for (const uint8_t d : {v16::ldLeft16, v16::ldRight16, v16::ldUp16, v16::ldDown16}) {
        label.Direction = d;
        label.MirrorX(0);
        uint8_t expected = d;
        if (d == v16::ldLeft16) expected = v16::ldRight16;
        if (d == v16::ldRight16) expected = v16::ldLeft16;
        EXPECT_EQ(label.Direction, expected);
        label.MirrorX(0);
        EXPECT_EQ(label.Direction, d);
        EXPECT_EQ(label.X, 10);
        EXPECT_EQ(label.DX, 50);
    }
}

TEST(LabelObject, TextLabelReadsWithShelfLength20AndNoOwner)
{
    TTextLabelObject label(10, 20, 60, 80);
    label.Text = "abc";
    // The length does not survive the stream: 77 goes in and the minimum of 20 comes out. The next
    // drawing fits it to the text again. Text and direction do come back as written.
    label.Length = 77;
    label.Direction = v16::ldUp16;
    TObjectStream16 s;
    s.Put(label);
    s.SetPosition(0);
    std::unique_ptr<TStreamableObject16> read = s.Get();
    auto* back = dynamic_cast<TTextLabelObject*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Length, 20);
    EXPECT_EQ(back->Text, "abc");
    EXPECT_EQ(back->Direction, v16::ldUp16);
    EXPECT_EQ(back->Grip, 0);
    EXPECT_EQ(back->Owner, nullptr);
    std::string text;
    back->GetLabelText(text);
    EXPECT_EQ(text, "abc");
    TLabelObject plain(0, 0, 1, 1);
    // The string still holds "abc" from the call above, so a label with no owner and no text of
    // its own has to overwrite it with the dashes.
    plain.GetLabelText(text);
    EXPECT_EQ(text, "----");
}

// An owner with a label text of its own.
class TLabelTextOwner : public v16::TLineObject {
public:
    TLabelTextOwner() : TLineObject(0, 0, 10, 0) {}
    // A plain label whose Owner is set shows this text in place of its dashes.
    void GetLabelText(std::string& text) override { text = "W-12"; }
};

// The label's box as fitted to the text measured in the context.
int32_t FittedLength(TCanvas& measure, const std::string& text)
{
    // The margin is a tenth of the height of a fixed sample, not of the text itself, so it is the
    // same for any text in one font. A height of 25 gives 2.5, which nearbyint takes to the even 2
    // in the default rounding mode; a text 30 wide then needs 30 + 2 * 2 = 34, while one 10 wide
    // would need 14 and is raised to 20.
    const int32_t m = static_cast<int32_t>(std::nearbyint(TextHeight16(measure, "\xC5\x9Aj") * 0.1));
    return std::max(20, TextWidth16(measure, text) + 2 * m);
}

TEST(LabelObject, TheOwnerShowsTheLabelTextMeasuredWhereItDraws)
{
    struct TCase {
        const char* Name;
        bool Owned, TextLabel;
        const char* Text;
        bool MeasuredInDc;
    };
    // The owner measures in the context it draws in; a label by itself in the target context.
    const TCase cases[] = {{"owned", true, false, "W-12", true},
                           {"alone", false, false, "----", false},
                           {"owned text label", true, true, "Note 7", true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBitmap screen(200, 120), target(10, 10);
        // The two contexts get clearly different font sizes, so a text measured in the wrong one
        // gives another length and fails the comparison below.
        screen.GetCanvas()->Font->SetSize(10);
        target.GetCanvas()->Font->SetSize(24);
        GraphFont16().SetSize(10);
        CreateObjectFont16(*screen.GetCanvas());
        TLabelTextOwner owner;
        std::unique_ptr<TLabelObject> label;
        if (c.TextLabel) {
            auto text = std::make_unique<TTextLabelObject>(10, 10, 40, 60);
            // Text belongs to the derived type and has to be set before the pointer is held as a
            // plain label. An owned text label keeps this text: the length expected is that of
            // "Note 7", not of the owner's "W-12".
            text->Text = c.Text;
            label = std::move(text);
        } else {
            label = std::make_unique<TLabelObject>(10, 10, 40, 60);
        }
        if (c.Owned) label->Owner = &owner;
        label->Draw(*screen.GetCanvas(), target.GetCanvas(), 1.0);
        EXPECT_EQ(label->Length, FittedLength(c.MeasuredInDc ? *screen.GetCanvas() : *target.GetCanvas(), c.Text));
        const TDrawRect16 r = label->TextBox();
        // Whichever context did the measuring, the text must be painted on the screen canvas,
        // inside the box that follows from the fitted length.
        EXPECT_GT(CountColor(screen, {r.Left, r.Top, r.Right, r.Bottom}, clBlack), 10);
        label->Owner = nullptr;
    }
}

TEST(LabelObject, DxfGetsTheTextCentredInItsBoxAndTheShelf)
{
    struct TCase {
        const char* Name;
        bool Owned;
        uint8_t Direction;
        const char* Text;
        const char* Layer;
        double Size;
        int Angle;
    };
    // The owner writes on its own layer (named in capitals in DXF) with its layer's font size.
    const TCase cases[] = {{"alone", false, v16::ldRight16, "----", "LABELS", 10, 0},
                           {"owned", true, v16::ldRight16, "W-12", "PIPES", 14, 0},
                           {"owned, up", true, v16::ldUp16, "W-12", "PIPES", 14, 90}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLayer16 pipes(nullptr), labels(nullptr);
        pipes.NameStr = "Pipes";
        labels.NameStr = "Labels";
        TFont big;
        // Only the owner's layer gets this font. The case without an owner expects 10, so a size
        // taken from the wrong layer shows up.
        big.SetSize(14);
        pipes.SetFont(big);
        auto* owner = new TLabelTextOwner;
        pipes.AddObject(owner);
        auto* label = new TLabelObject(10, 10, 40, 60);
        labels.AddObject(label);
        label->Direction = c.Direction;
        if (c.Owned) label->Owner = owner;
        TBitmap measure(10, 10);
        const auto all = DxfEntities16(*label, measure.GetCanvas());
        EXPECT_EQ(label->Length, FittedLength(*measure.GetCanvas(), c.Text));
        const TDrawRect16 r = label->TextBox();
        const auto texts = DxfOfKind16(all, "TEXT");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].Text(1), c.Text);
        EXPECT_EQ(texts[0].Text(8), c.Layer);
        EXPECT_DOUBLE_EQ(texts[0].Real(40), c.Size);
        EXPECT_DOUBLE_EQ(texts[0].Real(50), c.Angle);
        EXPECT_DOUBLE_EQ(texts[0].Real(10), (r.Left + r.Right) / 2.0);
        // Y changes its sign on the way to DXF, where it grows upwards. Dividing by 2.0 keeps
        // halves: a box from 95 to 100 is centred at -97.5.
        EXPECT_DOUBLE_EQ(texts[0].Real(20), -(r.Top + r.Bottom) / 2.0);
        // The leader, then the shelf.
        const auto lines = DxfOfKind16(all, "LINE");
        ASSERT_EQ(lines.size(), 2u);
        const TDxfEntity16& shelf = lines[1];
        EXPECT_EQ(shelf.Text(8), c.Layer);
        // The shelf runs along the box edge that touches the leader end and goes one unit past the
        // text. To the right, a box from X 40 to 60 gives a line from 40 to 61 along its bottom;
        // upwards, the line follows the right edge from Bottom to Top - 1.
        const double x1 = c.Angle ? r.Right : r.Left, y1 = r.Bottom;
        const double x2 = c.Angle ? r.Right : r.Right + 1, y2 = c.Angle ? r.Top - 1 : r.Bottom;
        EXPECT_DOUBLE_EQ(shelf.Real(10), x1);
        EXPECT_DOUBLE_EQ(shelf.Real(20), -y1);
        EXPECT_DOUBLE_EQ(shelf.Real(11), x2);
        EXPECT_DOUBLE_EQ(shelf.Real(21), -y2);
        label->Owner = nullptr;
    }
}

} // namespace
