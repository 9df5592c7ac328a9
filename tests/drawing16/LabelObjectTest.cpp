// Labels: the shelf turned by handle drags, the text box by the owner's kind, drawing only at
// scales up to 19, mirroring, and the text label's shelf length after reading.
#include <gtest/gtest.h>

#include <memory>

#include "common/TestUtil.h"
#include "drawing16/BasgrobjLabels.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/GraphCon.h"
#include "foundation/ObjStream16.h"
#include "platform/gui/DeviceContext.h"

using v16::TLabelObject;
using v16::TTextLabelObject;

namespace {

// A stand-in owner of a given kind.
class TLabelTestOwner : public v16::TLineObject {
public:
    explicit TLabelTestOwner(uint8_t kind) : TLineObject(0, 0, 10, 0) { ObjectKind = kind; }
};

TEST(LabelObject, ShelfHandleTurnsTheShelf)
{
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
        label.MoveHandle(2, c.X, c.Y, 0, 0);
        EXPECT_EQ(label.Direction, c.Direction);
        // The leader end stays.
        EXPECT_EQ(label.X + label.DX, 100);
        EXPECT_EQ(label.Y + label.DY, 100);
    }
}

TEST(LabelObject, OwnerPointHandleKeepsTheShelfOnTheLeaderSide)
{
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
        label.Owner = nullptr;
    }
}

TEST(LabelObject, DrawnUpToScale19Only)
{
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
    label.Length = 3;
    TBitmap b(80, 60);
    label.Draw(*b.GetCanvas(), b.GetCanvas(), 1.0);
    EXPECT_EQ(label.Length, 20);
    EXPECT_GT(label.Thickness, 3);
}

TEST(LabelObject, MirrorSwapsLeftAndRightAndTwiceRestores)
{
    TLabelObject label(10, 20, 60, 80);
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
    plain.GetLabelText(text);
    EXPECT_EQ(text, "----");
}

} // namespace
