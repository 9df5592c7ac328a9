// Text blocks: the lines and their layout, alignment and direction changes by grip, turn and
// mirror, records current and older, painting and export.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "app/FormSteps.h"
#include "controls/TextEditor.h"
#include "common/TestUtil.h"
#include "graph/EngineDrawing.h"
#include "graph/InkSheet.h"
#include "foundation/ObjStream.h"
#include "graph/LabelObjects.h"
#include "graph/Layer.h"
#include "graph/TextObjects.h"
#include "foundation/DXFDWGCanvas.h"

namespace {

std::unique_ptr<TTextObject> TextReload(TTextObject& o)
{
    TObjectStream s;
    s.Put(o);
    s.SetPosition(0);
    auto back = s.Get();
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    auto* t = dynamic_cast<TTextObject*>(back.get());
    EXPECT_NE(t, nullptr);
    back.release();
    return std::unique_ptr<TTextObject>(t);
}

}  // namespace

TEST(TextObjects, NewTextAndItsLines)
{
    TTextObject t(10, 20);
    EXPECT_EQ(t.GetText(), "???");
    EXPECT_EQ(t.GetAlign(), 3);
    EXPECT_EQ(t.ObjClass, 19);
    TInkSheet s;
    const auto l = t.Layout(s.Dc);
    EXPECT_EQ(t.Indent, 0);  // reported right, laid out left
    EXPECT_EQ(t.DX, s.Dc.TextWidth("???"));

    struct {
        const char* Text;
        std::vector<std::string> Lines;
    } cases[] = {{"a|b", {"a", "b"}}, {"a|", {"a", ""}}, {"", {}}, {"|", {"", ""}}};
    for (const auto& c : cases) {
        t.SetText(c.Text);
        EXPECT_EQ(t.Lines, c.Lines) << c.Text;
        EXPECT_EQ(t.GetText(), c.Text);
    }

    // A blank only line shows "???"; two blank lines stay two empty lines.
    t.SetText("  ");
    EXPECT_EQ(t.Layout(s.Dc).Lines, (std::vector<std::string>{"???"}));
    t.SetText("|");
    const auto two = t.Layout(s.Dc);
    EXPECT_EQ(two.Lines, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(t.DY, 2 * two.F);
    EXPECT_EQ(t.DX, 0);
    (void)l;
}

TEST(TextObjects, LayoutOfAlignmentFrameAndDirection)
{
    TInkSheet s;
    TTextObject t(100, 100);
    t.SetText("Wide line|ab");
    t.SetAlignBits(tfAlignRight);
    t.SetFramed(true);
    const auto l = t.Layout(s.Dc);
    const int w = s.Dc.TextWidth("Wide line"), q = static_cast<int>(std::lrint(l.F / 4.0));
    EXPECT_EQ(l.Margin, q);
    EXPECT_EQ(t.DX, w + 2 * q);
    EXPECT_EQ(t.DY, 2 * l.F + 2 * q);
    EXPECT_EQ(t.Indent, -t.DX);
    EXPECT_EQ(l.Offsets, (std::vector<int32_t>{0, w - s.Dc.TextWidth("ab")}));

    // Turned upward the box stands on its base line.
    t.TextFlags = tfVertical | tfAlignLeft;
    t.Layout(s.Dc);
    EXPECT_EQ(t.DX, 2 * l.F + 2 * q);
    EXPECT_EQ(t.DY, -(w + 2 * q));

    // "%B" lines are measured without the mark, a little wider, and make the block taller.
    TTextObject b(0, 0);
    b.SetText("%BKey");
    const auto lb = b.Layout(s.Dc);
    const int qb = static_cast<int>(std::lrint(lb.F / 4.0));
    EXPECT_EQ(b.DX, s.Dc.TextWidth("Key") + 2 * qb);
    EXPECT_EQ(b.DY, lb.F + qb);
    EXPECT_EQ(lb.Lines[0], "%BKey");
}

TEST(TextObjects, CentredIndentRoundsHalvesToEven)
{
    TTextObject t(0, 0);
    t.DX = 101;
    t.SetAlignBits(tfAlignCentre);
    auto back = TextReload(t);
    EXPECT_EQ(back->Indent, -50);
    t.DX = 103;
    EXPECT_EQ(TextReload(t)->Indent, -52);
    t.SetAlignBits(tfAlignRight);
    EXPECT_EQ(TextReload(t)->Indent, -103);
}

TEST(TextObjects, GripTurnsAndMirrors)
{
    // Dragged steeply, a left-aligned horizontal text turns upward and loses the left bit.
    TTextObject t(100, 100);
    t.TextFlags = tfHorizontal | tfAlignLeft;
    t.DX = 60;
    t.DY = 20;
    t.MoveSelector(TextGripIndex, 110, 30, 0, 0, 0);
    EXPECT_EQ(t.TextFlags, tfVertical);
    EXPECT_EQ(t.GetAlign(), 3);
    EXPECT_EQ((std::vector<int>{t.X, t.Y, t.DX, t.DY}), (std::vector<int>{100, 100, 20, -60}));
    // Back flat (a diagonal counts as flat), keeping a centred alignment.
    t.SetAlignBits(tfAlignCentre);
    t.MoveSelector(TextGripIndex, 140, 140, 0, 0, 0);
    EXPECT_EQ(t.TextFlags, tfHorizontal | tfAlignCentre);
    EXPECT_EQ((std::vector<int>{t.DX, t.DY}), (std::vector<int>{60, 20}));

    struct {
        uint8_t Flags;
        double Sine;
        uint8_t After;
    } turns[] = {{tfHorizontal, 1, tfVertical}, {tfDirection1, 1, tfDirection8}, {tfHorizontal, -1, tfDirection8},
                 {tfVertical, -1, tfHorizontal}, {tfHorizontal | tfAlignRight, 0.5, tfHorizontal | tfAlignRight}};
    for (const auto& c : turns) {
        TTextObject r(0, 0);
        r.TextFlags = c.Flags;
        r.Rotate(0, 0, c.Sine, std::sqrt(1 - c.Sine * c.Sine));
        EXPECT_EQ(r.TextFlags, c.After) << int(c.Flags) << " " << c.Sine;
    }

    struct {
        uint8_t Flags, After;
    } mirrors[] = {{tfHorizontal | tfAlignRight, tfHorizontal | tfAlignLeft},
                   {tfHorizontal | tfAlignCentre, tfHorizontal | tfAlignCentre},
                   {tfHorizontal | tfAlignLeft, tfHorizontal | tfAlignRight}};
    for (const auto& c : mirrors) {
        TTextObject m(10, 0);
        m.TextFlags = c.Flags;
        m.MirrorX(0);
        EXPECT_EQ(m.TextFlags, c.After);
        EXPECT_EQ(m.X, -10);
    }
    TTextObject v(10, 0);
    v.TextFlags = tfVertical;
    v.DX = 20;
    v.MirrorX(0);
    EXPECT_EQ(v.X, -30);  // -10, then moved across its (now negative) width
}

TEST(TextObjects, RecordsCurrentAndOlder)
{
    TTextObject t(5, 6);
    t.SetText("one|two");
    t.SetIdStr("  ab ");
    EXPECT_EQ(t.GetIdStr(), "AB");
    t.SetFramed(true);
    t.SetFilled(true);
    EXPECT_EQ(t.ObjClass, 21);
    auto back = TextReload(t);
    EXPECT_EQ(back->GetText(), "one|two");
    EXPECT_EQ(back->GetIdStr(), "AB");
    EXPECT_TRUE(back->Framed);
    EXPECT_EQ(back->ObjClass, 21);

    // The id goes between U+0001 marks ahead of the text; without the closing mark the first
    // character becomes a blank.
    TObjectStream s;
    t.Store(s);
    s.SetPosition(0);
    const auto bytes = [&] {
        std::string b(static_cast<size_t>(s.GetSize()), '\0');
        s.Read(b.data(), static_cast<int32_t>(b.size()));
        s.SetPosition(0);
        return b;
    }();
    EXPECT_NE(bytes.find("\x01" "AB\x01one|two"), std::string::npos);
    std::string id, text;
    SplitIdAndText("\x01" "AB", id, text);
    EXPECT_EQ(id, "");
    EXPECT_EQ(text, " AB");
    // A text that starts with the mark (read from a damaged file) keeps it behind an empty id:
    // read again it is the same text, not an id.
    EXPECT_EQ(JoinIdAndText("", "\x01" "x\x01y"), "\x01\x01\x01" "x\x01y");
    SplitIdAndText(JoinIdAndText("", "\x01" "x\x01y"), id, text);
    EXPECT_EQ(id, "");
    EXPECT_EQ(text, "\x01" "x\x01y");

    // Filled 0 in the rectangle record and 1 after the flags: filled.
    TTextObject f(0, 0);
    f.SetFramed(true);
    TObjectStream fs;
    f.Store(fs);
    fs.SetPosition(fs.GetSize() - 1);
    fs.WriteByte(1);
    fs.SetPosition(0);
    TTextObject f2(fs);
    EXPECT_TRUE(f2.GetFilled());
    EXPECT_EQ(f2.ObjClass, 21);

    // Older records: alignment bits converted.
    struct {
        uint8_t Stored, Loaded;
    } older[] = {{16 | 2, 32 | 2}, {32 | 2, 64 | 2}, {2, 16 | 2}};
    for (const auto& c : older) {
        TObjectStream o;
        o.WriteInteger(1);
        o.WriteSmallIntEx(-1);
        o.WriteByte(255);
        o.WriteInteger(10);
        o.WriteInteger(20);
        o.WriteWord(0);
        o.WriteInteger(40);  // dx, dy
        o.WriteInteger(12);
        o.WriteByte(3);
        o.Write("abc", 3);
        o.WriteByte(0);
        o.WriteByte(c.Stored);
        o.SetPosition(0);
        TTextObject t16(o, TLoad16{});
        EXPECT_EQ(o.GetPosition(), o.GetSize());
        EXPECT_EQ(t16.TextFlags, c.Loaded);
        EXPECT_EQ(t16.GetText(), "abc");
        EXPECT_FALSE(t16.GetFilled());
    }

    // A text longer than the bytes left raises the stream error.
    TObjectStream cut;
    TRectangleObject(0, 0, 10, 10).Store(cut);  // the rectangle record, then a length with no text behind it
    cut.WriteWord(60000);
    cut.SetPosition(0);
    EXPECT_ANY_THROW(TTextObject x(cut));
}

TEST(TextObjects, PaintingAndExport)
{
    TInkSheet s(240, 240, clYellow);
    TTextObject h(20, 20);
    h.SetText("Text|line two");
    h.SetFramed(true);
    h.SetFilled(true);
    h.Draw(s.Dc, 1.0);
    // The frame fills the box with the brush.
    EXPECT_EQ(s.Dc.GetPixel(20 + h.DX / 2, 20 + h.DY - 2), clYellow);

    TTextObject v(120, 220);
    v.SetText("Upward");
    v.TextFlags = tfVertical;
    TInkSheet u(240, 240);
    v.Draw(u.Dc, 1.0);
    const auto box = u.InkBox();
    ASSERT_GE(box[2], box[0]);
    EXPECT_GT(box[3] - box[1], 2 * (box[2] - box[0]));  // written upward
    EXPECT_LE(box[3], 220);
    EXPECT_GE(box[0], 120);
    h.Draw(u.Dc, 1.0);
    u.Bitmap.SaveToFile(ScreenshotPath("graph-texts.png"));

    // Too small on screen: only the box.
    TInkSheet tiny;
    TTextObject small(10, 10);
    small.DX = 50;
    small.DY = 20;
    small.Draw(tiny.Dc, 1000.0);
    EXPECT_EQ(tiny.InkBox(), (std::vector<int>{10, 10, 60, 30}));

    TRecordingDXFDWGCanvas c;
    EngineTextDC = &s.Dc;
    h.SetAlignBits(tfAlignCentre);
    h.ExportToCanvas(c);
    v.ExportToCanvas(c);
    EngineTextDC = nullptr;
    ASSERT_EQ(c.Entities.size(), 5u);
    EXPECT_EQ(c.Entities[0].Kind, "solid");
    EXPECT_EQ(c.Entities[1].Kind, "polyline");
    EXPECT_EQ(c.Entities[2].Kind, "text");
    EXPECT_EQ(c.Entities[2].Text, "Text");
    EXPECT_EQ(c.Entities[3].Text, "line two");
    // Centred: code 2; the shifted box starts half its width left of the point.
    EXPECT_EQ(c.Entities[2].Values[0], 2);
    EXPECT_EQ(h.Indent, -static_cast<int>(std::lrint(h.DX / 2.0)));
    EXPECT_EQ(c.Entities[1].Values[0], 20 + h.Indent);
    EXPECT_EQ(c.Entities[4].Text, "Upward");
    EXPECT_DOUBLE_EQ(c.Entities[4].Values[6], std::numbers::pi / 2);
    EXPECT_EQ(c.Entities[4].Values[0], 3);
}

TEST(TextObjects, TheEditorChangesTextsAndTextLabels)
{
    TTextObject t(0, 0);
    t.SetText("one|two");
    bool confirmed = false;
    RunFormSteps<TF_TextEditor>(
        {[](TF_TextEditor& f) {
             EXPECT_EQ(f.M_Text->GetText(), "one\ntwo");
             EXPECT_FALSE(f.M_Text->GetReadOnly());
             TypeOver(f.M_Text, "new");
         },
         [](TF_TextEditor& f) { ClickControl(f.Btn_OK); }},
        [](TF_TextEditor& f) { f.Close(); }, [&] { confirmed = t.EditText(); });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(t.GetText(), "new");

    // On a frozen layer the text can be read but not changed.
    TLayer frozen;
    frozen.SetFrozen(true);
    auto* locked = new TTextObject(0, 0);
    frozen.Add(locked);
    locked->SetText("kept");
    RunFormSteps<TF_TextEditor>({[](TF_TextEditor& f) { EXPECT_TRUE(f.M_Text->GetReadOnly()); }},
                                [](TF_TextEditor& f) { f.Close(); }, [&] { confirmed = locked->EditText(); });
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(locked->GetText(), "kept");

    // A text label is edited on one line.
    TTextLabelObject l(0, 0, 10, 10);
    l.SetText("Kp 1");
    RunFormSteps<TF_TextEditor>(
        {[](TF_TextEditor& f) {
             EXPECT_EQ(f.M_Text->GetText(), "Kp 1");
             TypeOver(f.M_Text, "Kp 2");
         },
         [](TF_TextEditor& f) { ClickControl(f.Btn_OK); }},
        [](TF_TextEditor& f) { f.Close(); }, [&] { confirmed = l.EditText(); });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(l.Text, "Kp 2");
}
