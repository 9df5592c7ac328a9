// Text objects of the older engine: the box that follows the measured text, alignment, turning
// by the handle, mirroring, the outline at small scales, lines boxed by "%B" staying inside the
// box, the stored record, and the lines of the table of texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "DxfRead16.h"
#include "common/TestUtil.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/BasgrobjText.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/ObjStream16.h"
#include "platform/gui/DeviceContext.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/RtlMath.h"

using v16::TTextObject;
using v16::TTextObject0;

namespace {

// Several lines, as the installation's labels give them.
class TextLinesObject : public TTextObject0 {
public:
    TextLinesObject(int32_t AX, int32_t AY, std::vector<std::string> lines) : TTextObject0(AX, AY), Lines(std::move(lines)) {}
    std::vector<std::string> Lines;
    uint16_t GetRegistrationCode() const override { return 0; }
    int32_t GetTextLineCount() override { return static_cast<int32_t>(Lines.size()); }
    void GetTextLine(int32_t index, std::string& text) override { text = Lines.at(static_cast<size_t>(index)); }
};

std::vector<uint8_t> TextStoredBytes(TGraphObject16& obj)
{
    TObjectStream16 s;
    s.Put(obj);
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

std::unique_ptr<TStreamableObject16> TextReadBytes(const std::vector<uint8_t>& bytes)
{
    TObjectStream16 s;
    s.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    s.SetPosition(0);
    return s.Get();
}

// Pixels that are not white outside the rectangle (right and bottom edges included).
int TextInkOutside(const TBitmap& b, const TRect& r)
{
    int n = 0;
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
            if (b.GetPixel(x, y) != clWhite && (x < r.Left || x > r.Right || y < r.Top || y > r.Bottom)) ++n;
    return n;
}

int TextInk(const TBitmap& b, const TRect& r)
{
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) n += b.GetPixel(x, y) != clWhite;
    return n;
}

} // namespace

class TextObjects16 : public testing::Test {
protected:
    void SetUp() override
    {
        NextObjectId = 0;
        Picture = std::make_unique<TVectPicture16>(nullptr);
        auto layer = std::make_unique<TLayer16>(nullptr);
        layer->NameStr = "Teksty";
        Layer = layer.get();
        Picture->AddLayer(std::move(layer));
        Shot.GetCanvas()->Brush->SetColor(clWhite);
        Shot.GetCanvas()->FillRect({0, 0, 400, 300});
    }
    template <class T>
    T* Add(T* obj)
    {
        Layer->AddObject(obj);
        return obj;
    }
    void Paint(TGraphObject16& obj, double scale = 1.0)
    {
        TCanvas& dc = *Shot.GetCanvas();
        obj.Paint(dc, &dc, scale);
    }
    std::unique_ptr<TVectPicture16> Picture;
    TLayer16* Layer = nullptr;
    TBitmap Shot{400, 300};
};

TEST_F(TextObjects16, BoxFollowsTheMeasuredText)
{
    auto* text = Add(new TTextObject(50, 60));
    EXPECT_EQ(text->Text, "???");
    EXPECT_EQ(text->DX, 10);
    EXPECT_EQ(text->DY, 10);
    Paint(*text);
    TCanvas& dc = *Shot.GetCanvas();
    const int32_t H = TextHeight16(dc, "Śj");
    EXPECT_EQ(text->DX, TextWidth16(dc, "???"));
    EXPECT_EQ(text->DY, H);
    EXPECT_EQ(TextInkOutside(Shot, {50, 60, 50 + text->DX, 60 + text->DY}), 0);
    EXPECT_GT(TextInk(Shot, {50, 60, 50 + text->DX, 60 + text->DY}), 10);

    // A blank only line shows "???"; a blank line among others stays blank.
    text->Text = "   ";
    Paint(*text);
    EXPECT_EQ(text->DX, TextWidth16(dc, "???"));
    TextLinesObject lines(50, 120, {"ab", " ", "abcd"});
    Layer->AddObject(&lines);
    Paint(lines);
    EXPECT_EQ(lines.DX, TextWidth16(dc, "abcd"));
    EXPECT_EQ(lines.DY, 3 * H);
    Layer->RemoveObject(&lines);
}

TEST_F(TextObjects16, BoxedLinesAndFrameStayInsideTheMeasuredBox)
{
    TCanvas& dc = *Shot.GetCanvas();
    struct Case {
        std::vector<std::string> lines;
        uint8_t framed, flags;
    };
    const Case cases[] = {
        {{"%BZawór 15", "Kv 2.50", "%BDN 15"}, 0, v16::tfHorizontal16},
        {{"%BZawór 15", "Kv 2.50"}, 1, v16::tfHorizontal16 | v16::tfCentred16},
        {{"Kv 2.50", "%BDN 15", "x"}, 1, v16::tfHorizontal16 | v16::tfRightAligned16},
        {{"%BZawór 15", "Kv 2.50"}, 1, v16::tfVertical16},
    };
    for (const Case& c : cases) {
        dc.Brush->SetColor(clWhite);
        dc.FillRect({0, 0, 400, 300});
        TextLinesObject lines(200, 150, c.lines);
        lines.Framed = c.framed;
        lines.TextFlags = c.flags;
        Layer->AddObject(&lines);
        Paint(lines);
        const int32_t H = TextHeight16(dc, "Śj"), q = RoundInt(H * 0.25);
        int boxed = 0;
        for (const std::string& l : c.lines) boxed += l.rfind("%B", 0) == 0;
        const int32_t across = int32_t(c.lines.size()) * H + boxed * q + (c.framed ? 2 * q : 0);
        const bool vertical = c.flags & v16::tfVertical16;
        EXPECT_EQ(vertical ? lines.DX : lines.DY, across) << c.lines[0];
        const int32_t bx = lines.BoxX(), by = lines.BoxY();
        const TRect box{std::min(bx, bx + lines.DX), std::min(by, by + lines.DY), std::max(bx, bx + lines.DX),
                        std::max(by, by + lines.DY)};
        EXPECT_EQ(TextInkOutside(Shot, box), 0) << c.lines[0] << " flags " << int(c.flags);
        EXPECT_GT(TextInk(Shot, box), 50);
        Layer->RemoveObject(&lines);
    }
}

TEST_F(TextObjects16, AlignmentShiftsTheBox)
{
    struct Case {
        uint8_t alignment;
        int32_t left, right;
    };
    // A box 100 wide anchored at X 500.
    const Case cases[] = {{v16::tfCentred16, 450, 550}, {v16::tfRightAligned16, 400, 500}, {0, 500, 600}};
    for (const Case& c : cases) {
        TTextObject text(500, 100);
        text.DX = 100;
        text.SetAlignment(c.alignment);
        text.UpdateOffset();
        TUpdateRegion16 region;
        text.AddBounds(region);
        EXPECT_EQ(region.MinX, c.left) << int(c.alignment);
        EXPECT_EQ(region.MaxX, c.right) << int(c.alignment);
        EXPECT_EQ(text.X, 500);
        EXPECT_EQ(text.DistanceTo(c.left + 1, 105), 0);
        EXPECT_EQ(text.DistanceTo(c.left - 4, 105), 4);
        EXPECT_TRUE(text.IsInsideRect({c.left - 1, 90, c.right + 1, 120}));
        EXPECT_FALSE(text.IsInsideRect({c.left + 1, 90, c.right + 1, 120}));
    }
    // Drawn centred: the ink lies on both sides of the anchor, inside the box.
    auto* text = Add(new TTextObject(200, 100));
    text->Text = "Centred text";
    text->SetAlignment(v16::tfCentred16);
    Paint(*text);
    EXPECT_EQ(text->Offset, -RoundInt(text->DX / 2.0));
    EXPECT_GT(TextInk(Shot, {200 + text->Offset, 100, 200, 100 + text->DY}), 10);
    EXPECT_GT(TextInk(Shot, {200, 100, 200 + text->Offset + text->DX, 100 + text->DY}), 10);
    EXPECT_EQ(TextInkOutside(Shot, {200 + text->Offset, 100, 200 + text->Offset + text->DX, 100 + text->DY}), 0);
}

TEST(TextObjectHandles16, TurningByTheHandle)
{
    struct Case {
        bool vertical;
        int32_t x, y;
        bool becomesVertical;
        int32_t DX, DY;
    };
    // Horizontal 40 by 10 (vertical: 10 by -40) anchored at (100, 100), centred.
    const Case cases[] = {
        {false, 100, 40, true, 10, -40},   // straight up
        {false, 160, 105, false, 40, 10},  // to the right stays
        {false, 130, 130, false, 40, 10},  // equal distances: horizontal
        {true, 150, 100, false, 40, 10},   // a vertical one dragged right
        {true, 100, 20, true, 10, -40},
        {true, 101, 100, false, 40, 10},   // the least step aside
    };
    for (const Case& c : cases) {
        TTextObject text(100, 100);
        text.DX = c.vertical ? 10 : 40;
        text.DY = c.vertical ? -40 : 10;
        text.TextFlags = (c.vertical ? v16::tfVertical16 : v16::tfHorizontal16) | v16::tfCentred16;
        text.MoveHandle(1, c.x, c.y, 0, 0);
        EXPECT_EQ(text.IsVertical(), c.becomesVertical) << c.x << "," << c.y;
        EXPECT_EQ(text.DX, c.DX) << c.x << "," << c.y;
        EXPECT_EQ(text.DY, c.DY) << c.x << "," << c.y;
        EXPECT_TRUE(text.TextFlags & v16::tfCentred16);
        EXPECT_EQ(text.TextFlags & (v16::tfVertical16 | v16::tfHorizontal16),
                  text.IsVertical() ? v16::tfVertical16 : v16::tfHorizontal16);
    }
}

TEST(TextObjectHandles16, Mirroring)
{
    struct Case {
        uint8_t flags;
        int32_t X;
        uint8_t alignment;
    };
    // Anchored at X 100, 40 by 10 (vertical 10 by -40), mirrored about 300.
    const Case cases[] = {
        {v16::tfHorizontal16, 500, v16::tfRightAligned16},
        {v16::tfHorizontal16 | v16::tfRightAligned16, 500, 0},
        {v16::tfHorizontal16 | v16::tfCentred16, 500, v16::tfCentred16},
        {v16::tfVertical16, 490, 0},
        {v16::tfVertical16 | v16::tfRightAligned16, 490, v16::tfRightAligned16},
    };
    for (const Case& c : cases) {
        TTextObject text(100, 100);
        text.TextFlags = c.flags;
        const bool vertical = c.flags & v16::tfVertical16;
        text.DX = vertical ? 10 : 40;
        text.DY = vertical ? -40 : 10;
        text.MirrorX(300);
        EXPECT_EQ(text.X, c.X) << int(c.flags);
        EXPECT_EQ(text.TextFlags & (v16::tfCentred16 | v16::tfRightAligned16), c.alignment) << int(c.flags);
    }
}

TEST_F(TextObjects16, SmallScalesDrawTheOutlineOnly)
{
    auto* text = Add(new TTextObject(100, 100));
    text->Text = "A long text to measure";
    Paint(*text, 20.0);
    // Not measured: the 10 by 10 box, its outline only.
    EXPECT_EQ(text->DX, 10);
    EXPECT_EQ(TextInkOutside(Shot, {100, 100, 110, 110}), 0);
    EXPECT_EQ(TextInk(Shot, {101, 101, 110, 110}), 0);
    EXPECT_GT(TextInk(Shot, {100, 100, 111, 111}), 30);
    Paint(*text, 19.0);
    EXPECT_GT(text->DX, 10);
}

TEST_F(TextObjects16, TurningHandleFollowsThePaint)
{
    auto* text = Add(new TTextObject(100, 100));
    text->Text = "Handle";
    text->SetDrawState(dsSelected16);
    TSelector16* handle = Picture->Handles[0];
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->ObjectSubtype, 1);
    // Before the first paint: the 10 by 10 box's turning point.
    EXPECT_EQ(handle->X, 100 + 10 + 2 + 0);
    EXPECT_EQ(handle->Y, 105);
    Paint(*text);
    int32_t tx = 0, ty = 0;
    text->TurningPoint(tx, ty);
    EXPECT_EQ(Picture->Handles[0]->X, tx);
    EXPECT_EQ(Picture->Handles[0]->Y, ty);
    EXPECT_EQ(tx, 100 + text->DX + RoundInt(text->DY / 4.0));
    // A text in a group places none.
    text->SetDrawState(dsNormal16);
    for (TSelector16*& h : Picture->Handles) {
        delete h;
        h = nullptr;
    }
    TTextObject group(0, 0);
    text->Group = &group;
    text->SetDrawState(dsSelected16);
    EXPECT_EQ(Picture->Handles[0], nullptr);
    text->Group = nullptr;
}

TEST(TextObjectRecords16, RecordWithItsShortString)
{
    TTextObject text(10, 20);
    text.Text = "Тест";
    text.Framed = 1;
    text.TextFlags = v16::tfVertical16 | v16::tfRightAligned16;
    const std::vector<uint8_t> bytes = TextStoredBytes(text);
    ASSERT_GE(bytes.size(), 8u);
    // Length 4, the text in code page 1251, Framed, TextFlags.
    EXPECT_EQ(HexBytes(std::vector<uint8_t>(bytes.end() - 7, bytes.end())), "04 D2 E5 F1 F2 01 24");
    auto back = TextReadBytes(bytes);
    auto* read = dynamic_cast<TTextObject*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Text, "Тест");
    EXPECT_EQ(read->ObjectKind, okText16);
    // Offset from the stored extent by the alignment.
    EXPECT_EQ(read->Offset, -10);

    // Any flags byte and a text of the greatest stored length draw without failing.
    for (uint8_t flags : {uint8_t(0), uint8_t(0xFF), uint8_t(6), uint8_t(48)}) {
        TTextObject odd(10, 20);
        odd.Text = std::string(255, 'x');
        std::vector<uint8_t> b = TextStoredBytes(odd);
        b.back() = flags;
        auto got = TextReadBytes(b);
        auto* t = dynamic_cast<TTextObject*>(got.get());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Text.size(), 255u);
        TBitmap bmp(300, 300);
        EXPECT_NO_THROW(t->Paint(*bmp.GetCanvas(), bmp.GetCanvas(), 1.0));
        EXPECT_EQ(t->IsVertical(), (flags & v16::tfVertical16) != 0);
    }
}

TEST_F(TextObjects16, DescriptionAndTableLine)
{
    Picture->OriginX = 100;
    Picture->OriginY = 200;
    auto* text = Add(new TTextObject(350, 150));
    std::string d;
    text->GetDescription(d);
    EXPECT_EQ(d, "Текст.  X=2.50  Y=0.50  Слой: Teksty");
    struct Case {
        uint8_t alignment;
        const char* tail;
    };
    const Case cases[] = {{0, "¦%P Лево   "}, {v16::tfCentred16, "¦%P Центр  "}, {v16::tfRightAligned16, "¦%P Право  "}};
    for (const Case& c : cases) {
        text->Text = "Ключ " + std::string(50, 'z');
        text->SetAlignment(c.alignment);
        std::string line = "#";
        v16::TextTableLine16(*text, line);
        EXPECT_EQ(line, "#Ключ " + std::string(35, 'z') + c.tail);
    }
    text->Text = "ab";
    std::string line;
    v16::TextTableLine16(*text, line);
    EXPECT_EQ(line.substr(0, 40), "ab" + std::string(38, ' '));
}

TEST_F(TextObjects16, DxfWritesEachLineCentredInsideTheBox)
{
    TFont font;
    font.SetName("Arial");
    font.SetSize(12);
    font.SetStyle(fsItalic);
    Layer->SetFont(font);
    TCanvas& dc = *Shot.GetCanvas();
    struct Case {
        std::vector<std::string> lines;
        uint8_t framed, flags;
        int boxed;
    };
    const Case cases[] = {
        {{"Клапан"}, 0, v16::tfHorizontal16, 0},
        {{"%BКлапан 15", "Kv 2.50", "%BDN 15"}, 0, v16::tfHorizontal16 | v16::tfCentred16, 2},
        {{"Kv 2.50", "%BDN 15"}, 1, v16::tfHorizontal16 | v16::tfRightAligned16, 1},
        {{"%BКлапан 15", "Kv 2.50"}, 1, v16::tfVertical16, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines[0]);
        TextLinesObject lines(200, 150, c.lines);
        lines.Framed = c.framed;
        lines.TextFlags = c.flags;
        Layer->AddObject(&lines);
        TMemoryStream out;
        TDXFCanvas dxf(out);
        Layer->ExportLayerToDxf(dxf, dc);
        const std::vector<TDxfEntity16> all = DxfEntitiesOf16(DxfSplit16(out));
        Layer->RemoveObject(&lines);

        const bool vertical = c.flags & v16::tfVertical16;
        const std::vector<TDxfEntity16> texts = DxfOfKind16(all, "TEXT");
        ASSERT_EQ(texts.size(), c.lines.size());
        // The box as the file has it: Y negated.
        const int32_t bx = lines.BoxX(), by = lines.BoxY();
        const double left = std::min(bx, bx + lines.DX), right = std::max(bx, bx + lines.DX);
        const double top = -std::max(by, by + lines.DY), bottom = -std::min(by, by + lines.DY);
        double previous = vertical ? -1e9 : 1e9;
        for (size_t i = 0; i < texts.size(); ++i) {
            const TDxfEntity16& t = texts[i];
            const std::string expected = c.lines[i].rfind("%B", 0) == 0 ? c.lines[i].substr(2) : c.lines[i];
            EXPECT_EQ(AnsiToUtf8(t.Text(1)), expected);
            EXPECT_EQ(t.Text(8), DXFName(GetLayerDisplayName("Teksty")));
            EXPECT_DOUBLE_EQ(t.Real(40), 12);
            EXPECT_DOUBLE_EQ(t.Real(50), vertical ? 90 : 0);
            EXPECT_DOUBLE_EQ(t.Real(51), 10);
            EXPECT_EQ(t.Text(72), "1");
            EXPECT_EQ(t.Text(73), "2");
            EXPECT_EQ(t.Real(10), t.Real(11));
            EXPECT_EQ(t.Real(20), t.Real(21));
            const double x = t.Real(11), y = t.Real(21);
            EXPECT_GT(x, left);
            EXPECT_LT(x, right);
            EXPECT_GT(y, top);
            EXPECT_LT(y, bottom);
            // Lines follow one another downward, turned ones to the right.
            if (vertical) EXPECT_GT(x, previous);
            else EXPECT_LT(y, previous);
            previous = vertical ? x : y;
        }
        if (c.flags == v16::tfHorizontal16) {
            EXPECT_DOUBLE_EQ(texts[0].Real(11), 200 + TextWidth16(dc, "Клапан") / 2.0);
            EXPECT_DOUBLE_EQ(texts[0].Real(21), -(150 + TextHeight16(dc, "Śj") / 2.0));
        }
        // Each boxed line: four sides and four rounded corners; a frame: four more lines.
        EXPECT_EQ(DxfOfKind16(all, "ARC").size(), size_t(4 * c.boxed));
        EXPECT_EQ(DxfOfKind16(all, "LINE").size(), size_t(4 * c.boxed + (c.framed ? 4 : 0)));
        for (const TDxfEntity16& a : DxfOfKind16(all, "ARC")) {
            EXPECT_GE(a.Real(10) - a.Real(40), left - 0.5);
            EXPECT_LE(a.Real(10) + a.Real(40), right + 0.5);
            EXPECT_GE(a.Real(20) - a.Real(40), top - 0.5);
            EXPECT_LE(a.Real(20) + a.Real(40), bottom + 0.5);
        }
    }
}

TEST(DxfTextStyle, ItalicAndStyleGroupsAsAsked)
{
    const std::string oblique = "51\r\n" + DXFReal(10) + "\r\n";
    struct Case {
        bool Italic;
        std::string Style;
        // The groups between the angle and the alignment.
        std::string Groups;
    } cases[] = {
        {false, "", ""},
        {true, "", oblique},
        // A layer of the program's own is named as layers are: by its display name, so that the
        // style names the one the file's style table holds for that layer.
        {false, "Etykiety", "7\r\nETIKETKI\r\n"},
        {true, "Kształtki", oblique + "7\r\n" + DXFName(GetLayerDisplayName("Kształtki")) + "\r\n"},
    };
    EXPECT_NE(DXFName(GetLayerDisplayName("Kształtki")), "Kształtki");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Style);
        TMemoryStream out;
        TDXFCanvas dxf(out);
        dxf.Text("Etykiety", 0, "A", c.Italic, 10, 5, 5, c.Style);
        std::string text(static_cast<size_t>(out.GetSize()), '\0');
        out.SetPosition(0);
        out.ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
        const std::string angle = "50\r\n" + DXFReal(0) + "\r\n";
        const size_t from = text.find(angle);
        const size_t to = text.find("72\r\n1\r\n");
        ASSERT_NE(from, std::string::npos);
        ASSERT_NE(to, std::string::npos);
        EXPECT_EQ(text.substr(from + angle.size(), to - from - angle.size()), c.Groups);
    }
}
