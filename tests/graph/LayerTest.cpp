// Layers: their properties, their records with the objects on them, and the look-ups.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/TestUtil.h"
#include "drawing16/GraphCon.h"
#include "foundation/DXFDWGCanvas.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"
#include "graph/GraphObject.h"
#include "graph/LabelObjects.h"
#include "graph/Layer.h"
#include "graph/VectorSettings.h"
#include "platform/rtl/StrTables.h"

namespace {

// A short string here is one length byte followed by the characters with no terminator, so "Old"
// becomes 3, 'O', 'l', 'd'. The cast keeps the low eight bits of the length, so a text must stay
// within 255 bytes or the length would no longer match what follows.
void AppendShortStr(std::vector<uint8_t>& b, const std::string& ascii)
{
    b.push_back(static_cast<uint8_t>(ascii.size()));
    b.insert(b.end(), ascii.begin(), ascii.end());
}

// The older layer record with the given switches and no objects.
std::vector<uint8_t> OlderLayer(bool visible, uint8_t fontStyleSet)
{
    std::vector<uint8_t> b;
    AppendShortStr(b, "Old");
    // Comes back as the layer's Reserved value, which OlderRecord checks as 7.
    Push<int16_t>(b, 7);
    // Unlike the name, the font name fills a fixed field: one length byte and 31 character bytes,
    // zero padded. All 32 bytes must be written whatever the name's length, or each later field
    // would be read from the wrong place.
    std::vector<uint8_t> font(32, 0);
    font[0] = 5;
    std::copy_n("Arial", 5, font.begin() + 1);
    b.insert(b.end(), font.begin(), font.end());
    Push<int16_t>(b, 12);
    Push<uint8_t>(b, fontStyleSet);
    Push<uint8_t>(b, visible);
    Push<uint8_t>(b, 1);  // printable
    Push<uint8_t>(b, 0);  // frozen
    Push<uint8_t>(b, 1);  // can remove
    Push<uint16_t>(b, 4095);
    Push<int32_t>(b, 0x0000FF);
    Push<int32_t>(b, 0xFFFFFF);
    // The older record holds the width in 16 bits and marks an empty one with the lowest value.
    // OlderRecord expects it back as EmptyInt, not clamped to 0 as a negative width is by
    // SetPenWidth.
    Push<int16_t>(b, -32768);  // pen width empty
    Push<uint8_t>(b, 2);
    Push<uint8_t>(b, 3);
    // With this switch off the record ends after the next byte, with no object list. The reader
    // must then stop exactly at the end of the stream.
    Push<uint8_t>(b, 0);  // objects not stored
    Push<uint8_t>(b, 1);  // stored for results
    return b;
}

}  // namespace

TEST(Layer, NewLayerDefaults)
{
    TLayer l;
    EXPECT_TRUE(l.UserLayer());
    EXPECT_EQ(l.Id, -1000);
    EXPECT_EQ(l.GetName(), "");
    EXPECT_EQ(l.GetPenColor(), 0);
    EXPECT_EQ(l.GetPenWidth(), 1);
    EXPECT_EQ(l.GetBrushColor(), 16777215);
    EXPECT_EQ(l.FontName, "Arial");
    EXPECT_EQ(l.GetFontSize(), 10);
    EXPECT_EQ(l.GetFontCharSet(), 1);
    EXPECT_EQ(l.EditOptions, 8191);
    // 109 - 77 = 32, so a new TLayer differs from a bare TCustomLayer, checked below, in a single
    // bit of the flag word.
    EXPECT_EQ(l.GetFlagWord(), 109);
    EXPECT_EQ(l.Reserved, -1);
    EXPECT_EQ(TCustomLayer().GetFlagWord(), 77);
}

TEST(Layer, PropertiesAreClamped)
{
    struct Case {
        const char* what;
        // Setters and getters are held as member pointers of the base class, so one loop can drive
        // every property. This needs them all to take and return int32_t.
        void (TCustomLayer::*set)(int32_t);
        int32_t (TCustomLayer::*get)() const;
        int32_t value, stored;
    };
    // A value out of range is replaced, not refused, and the replacement depends on the property:
    // 0 for pen width and the styles, 1 for font size and character set. Rows such as pen style
    // 255 and 256 sit on both sides of a limit.
    const Case cases[] = {
        {"pen width below 0", &TCustomLayer::SetPenWidth, &TCustomLayer::GetPenWidth, -3, 0},
        {"pen width", &TCustomLayer::SetPenWidth, &TCustomLayer::GetPenWidth, 7, 7},
        {"font size 0", &TCustomLayer::SetFontSize, &TCustomLayer::GetFontSize, 0, 1},
        {"font size below 0", &TCustomLayer::SetFontSize, &TCustomLayer::GetFontSize, -5, 1},
        {"brush style 9", &TCustomLayer::SetBrushStyle, &TCustomLayer::GetBrushStyle, 9, 0},
        {"brush style 7", &TCustomLayer::SetBrushStyle, &TCustomLayer::GetBrushStyle, 7, 7},
        {"font style 8", &TCustomLayer::SetFontStyle, &TCustomLayer::GetFontStyle, 8, 0},
        {"font style -1", &TCustomLayer::SetFontStyle, &TCustomLayer::GetFontStyle, -1, 0},
        {"pen style 256", &TCustomLayer::SetPenStyle, &TCustomLayer::GetPenStyle, 256, 0},
        {"pen style 255", &TCustomLayer::SetPenStyle, &TCustomLayer::GetPenStyle, 255, 255},
        {"char set 255", &TCustomLayer::SetFontCharSet, &TCustomLayer::GetFontCharSet, 255, 1},
        {"char set 204", &TCustomLayer::SetFontCharSet, &TCustomLayer::GetFontCharSet, 204, 204},
    };
    for (const Case& c : cases) {
        // Each row gets a fresh layer, so a value left by the row before cannot pass for this
        // row's result.
        TLayer l;
        (l.*c.set)(c.value);
        EXPECT_EQ((l.*c.get)(), c.stored) << c.what;
    }
}

TEST(Layer, NamesAndState)
{
    TLayer user;
    user.SetName("Pipes");
    EXPECT_EQ(user.GetNameAndState(), "Pipes");
    user.SetFrozen(true);
    // The frozen state is appended to the name between the marks !B and !b. The plain name is
    // returned alone when the layer is not frozen.
    EXPECT_EQ(user.GetNameAndState(), "Pipes - !B" + LoadStr(2267) + "!b");
    EXPECT_EQ(LoadStr(2267), "Замороженный");

    // A system layer keeps no name of its own; a name stored while it was a user layer stays.
    TLayer system(5);
    system.SetName("Ignored");
    EXPECT_EQ(system.GetName(), "");
    // Changing the number afterwards does not clear the name: the user layer check is made when a
    // name is set, not when it is read.
    user.Id = 5;
    EXPECT_EQ(user.GetName(), "Pipes");
    TLayer zero(0);
    EXPECT_EQ(zero.GetName(), "0");
}

TEST(Layer, RecordReadsBackEqual)
{
    TLayer l;
    l.SetName("Ducts");
    l.SetPenColor(0x123456);
    l.SetPenWidth(3);
    l.SetFontStyle(5);
    l.SetVisible(false);
    l.SetFrozen(true);
    l.EditOptions = 4062;
    auto* a = new TGraphObject(1, 2);
    auto* b = new TGraphObject(3, 4);
    a->SetMoveScaleOptions(3);  // a data object makes the objects' records differ in length
    ASSERT_TRUE(l.Add(a));
    ASSERT_TRUE(l.Add(b));
    // Objects are written by their class codes; the base class has none, so put owned labels.
    TLayer labels;
    labels.SetName("Labels");
    auto* la = new TLabelOwnedByGraphObject(5, 6, 5, 6);
    la->Id = 1;
    ASSERT_TRUE(labels.Add(la));
    auto* lb = new TLabelOwnedByGraphObject(7, 8, 7, 8);
    lb->Id = 2;
    lb->SetFontName("Courier");
    ASSERT_TRUE(labels.Add(lb));

    TObjectStream s;
    labels.Store(s);
    // Storing leaves the position behind the last byte written, so the stream must be rewound
    // before the reading constructor runs.
    s.SetPosition(0);
    TLayer back(s);
    // The reader must take exactly the bytes the writer put down. A field added to one side alone
    // shows up here, even when the values checked below still agree.
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    EXPECT_EQ(back.GetName(), "Labels");
    EXPECT_EQ(back.GetFlagWord(), labels.GetFlagWord());
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Object(0)->X, 5);
    EXPECT_EQ(back.Object(1)->GetFontName(), "Courier");
    // The objects read must point to the layer that read them, not to the one that stored them.
    EXPECT_EQ(back.Object(1)->GetLayer(), &back);

    // Without stored objects only the properties travel.
    l.SetStoreGraphObjects(false);
    TObjectStream s2;
    l.Store(s2);
    s2.SetPosition(0);
    TLayer back2(s2);
    EXPECT_EQ(s2.GetPosition(), s2.GetSize());
    EXPECT_EQ(back2.GetName(), "Ducts");
    EXPECT_EQ(back2.GetPenColor(), 0x123456);
    EXPECT_EQ(back2.GetPenWidth(), 3);
    EXPECT_EQ(back2.GetFontStyle(), 5);
    EXPECT_EQ(back2.GetFlagWord(), l.GetFlagWord());
    EXPECT_EQ(back2.EditOptions, 4062);
    // The stored layer still holds its two objects; the switch keeps them out of the record, not
    // out of the layer.
    EXPECT_EQ(back2.Count(), 0);
}

TEST(Layer, SystemNumbersOfOlderFiles)
{
    TLayer l(10);
    l.SetStoreGraphObjects(false);
    TObjectStream older;
    // The version has to be set before storing, because the layer number is mapped as it is
    // written. The number is the first field of the record, so it can be read back directly.
    older.VersionIndex = -1;
    l.Store(older);
    older.SetPosition(0);
    EXPECT_EQ(older.ReadInteger(), 20);  // the first pair whose current number is 10

    TObjectStream current;
    l.Store(current);
    current.SetPosition(0);
    // The bytes were written unmapped as 10. Changing the version between writing and reading
    // makes the reader map them, which gives 12.
    current.VersionIndex = -1;  // the same 10 in a file of an older version
    EXPECT_EQ(TLayer(current).Id, 12);

    TLayer user;
    user.SetName("U");
    user.SetStoreGraphObjects(false);
    TObjectStream s;
    s.VersionIndex = -1;
    user.Store(s);
    s.SetPosition(0);
    EXPECT_EQ(TLayer(s).GetName(), "U");  // negative numbers are never mapped

    struct Case {
        int32_t (*map)(int32_t);
        int32_t in, out;
    };
    // The two directions are not inverses: current 14 is written as 10, and an older 10 is read as
    // 12. A number without a pair, such as 3, passes through unchanged. Layer numbers and object
    // classes have separate maps.
    const Case cases[] = {
        {MapOldLayerNumber, 10, 12}, {MapNewLayerNumber, 14, 10}, {MapOldLayerNumber, 3, 3},
        {MapNewLayerNumber, 10, 20}, {MapOldObjectClass, 55, 22}, {MapNewObjectClass, 23, 60},
        {MapOldObjectClass, 22, 22},
    };
    for (const Case& c : cases) EXPECT_EQ(c.map(c.in), c.out) << c.in;
}

TEST(Layer, OlderRecord)
{
    for (bool visible : {false, true}) {
        // Both values of the visible byte are tried, so a reader that left the switch at its
        // default would fail one of them.
        const auto b = OlderLayer(visible, 1 /* bold */);
        TObjectStream s;
        s.Write(b.data(), static_cast<int32_t>(b.size()));
        s.SetPosition(0);
        // The TLoad16 tag picks the constructor that reads the older layout; the plain stream
        // constructor expects the current one.
        TLayer l(s, TLoad16{});
        EXPECT_EQ(s.GetPosition(), s.GetSize());
        EXPECT_EQ(l.GetName(), "Old");
        EXPECT_EQ(l.Id, -1000);
        // The older record has one visible byte, and it sets both the ordinary and the 3D
        // visibility.
        EXPECT_EQ(l.GetFVisible(), visible);
        EXPECT_EQ(l.GetGLVisible(), visible);
        EXPECT_TRUE(l.GetPrintable());
        EXPECT_TRUE(l.GetCanRemove());
        EXPECT_FALSE(l.GetStoreGraphObjects());
        EXPECT_TRUE(l.GetNeedStoreForRes());
        EXPECT_EQ(l.GetFontStyle(), 2);  // bold is bit 1 of the style index
        EXPECT_EQ(l.GetFontSize(), 12);
        EXPECT_EQ(l.GetPenWidth(), EmptyInt);
        EXPECT_EQ(l.GetFontCharSet(), 1);
        EXPECT_EQ(l.Reserved, 7);
        EXPECT_EQ(l.Count(), 0);
    }
}

TEST(Layer, FindById)
{
    TLayer l;
    for (int id : {5, 6, 9}) {
        auto* o = new TGraphObject(id, 0);
        // X repeats the number, so the checks can tell which object was found and not merely that
        // one was.
        o->Id = id;
        l.Add(o);
    }
    EXPECT_EQ(l.FindById(7), nullptr);  // not the object at the position 7 would take
    ASSERT_NE(l.FindById(9), nullptr);
    EXPECT_EQ(l.FindById(9)->X, 9);
    EXPECT_EQ(l.FindById(6)->X, 6);
    EXPECT_EQ(l.FindById(-1), nullptr);
    EXPECT_EQ(TLayer().FindById(0), nullptr);
}

TEST(Layer, MembershipAndDamagedRecords)
{
    TLayer a, b;
    auto* o = new TGraphObject(0, 0);
    ASSERT_TRUE(a.Add(o));
    try {
        b.Add(o);
        FAIL() << "an object went onto a second layer";
    } catch (const EGraphError& e) {
        EXPECT_EQ(e.Message, LoadStr(2164));
    }
    // The refused call must change neither side: the object still belongs to the first layer and
    // the second stays empty.
    EXPECT_EQ(o->GetLayer(), &a);
    EXPECT_EQ(b.Count(), 0);
    // Remove detaches the object without freeing it, so the caller holds it again and may add it
    // elsewhere.
    a.Remove(o);
    EXPECT_EQ(o->GetLayer(), nullptr);
    EXPECT_TRUE(b.Add(o));
    delete o;  // leaves its layer as it goes
    EXPECT_EQ(b.Count(), 0);

    // A stored object of a class nobody registered: the error reaches the caller, the objects
    // read before it are freed (the sanitizer checks).
    TLayer good;
    good.Add(new TLabelOwnedByGraphObject(1, 1, 1, 1));
    good.Add(new TLabelOwnedByGraphObject(2, 2, 2, 2));
    TObjectStream s;
    good.Store(s);
    const int64_t size = s.GetSize();
    // Overwrite the second object's code.
    TObjectStream one;
    // An equal label is stored alone just to measure how many bytes its record takes.
    TLabelOwnedByGraphObject(2, 2, 2, 2).Store(one);
    // Counted back from the end: 2 bytes close the layer record, before them lies the last label's
    // record, and before that its 4-byte class code. With a 300-byte stream and a 100-byte label
    // the code would start at 300 - 2 - 100 - 4 = 194. A change to the end of the layer record
    // must be followed here.
    const int64_t second = size - 2 - one.GetSize() - 4;
    s.SetPosition(second);
    // Overwrites the code in place, so the first label is still read normally before the error is
    // raised.
    s.WriteInteger(4242);
    s.SetPosition(0);
    try {
        TLayer bad(s);
        FAIL() << "read an unknown class";
    } catch (const EObjectStream& e) {
        EXPECT_EQ(e.ErrorCode, -6);
    }
}

namespace {
// An object that writes one point entity at its insertion point.
class TPointExport : public TGraphObject {
public:
    using TGraphObject::TGraphObject;
    // The insertion point serves as a tag: the recorded values tell which object wrote an entity.
    void ExportToCanvas(TDXFDWGCanvas& Canvas) override { Canvas.PointEntity(X, Y); }
};
class TLabelExport : public TLabelOwnedByGraphObject {
public:
    using TLabelOwnedByGraphObject::TLabelOwnedByGraphObject;
    void ExportToCanvas(TDXFDWGCanvas& Canvas) override { Canvas.PointEntity(X, Y); }
};
}  // namespace

TEST(Layer, ExportTakesTheLayersAttributesWhereTheObjectHasNone)
{
    TLayer l;
    l.SetName("Heat");
    l.SetPenColor(0x0000FF);
    l.SetFontSize(14);
    auto* own = new TPointExport(1, 2);
    own->SetPenColor(0x00FF00);
    own->SetFontName("Courier");
    own->FlagWord |= gfHasOwnedLabels;
    l.Add(own);
    auto* plain = new TPointExport(3, 4);
    l.Add(plain);
    auto* hidden = new TPointExport(5, 6);
    hidden->State |= gsNotPainted;
    l.Add(hidden);
    // A label the object owns is written with it.
    own->AddSubObject(new TLabelExport(7, 8, 7, 8));

    TRecordingDXFDWGCanvas c;
    l.ExportToDXFDWG(c);
    EXPECT_EQ(c.LayerAttributes.PenColor, 0x0000FF);
    // The layer's font colour is taken from its pen colour, as no font colour was set.
    EXPECT_EQ(c.LayerAttributes.FontColor, 0x0000FF);
    EXPECT_EQ(c.LayerAttributes.FontSize, 14);
    EXPECT_EQ(c.LayerAttributes.FontName, "Arial");
    // The layer, the object, its owned label, the other object; the hidden object writes none.
    ASSERT_EQ(c.Entities.size(), 4u);
    EXPECT_EQ(c.Entities[0].Kind, "layer");
    EXPECT_EQ(c.Entities[0].Text, "Heat");
    EXPECT_EQ(c.Entities[1].Values, (std::vector<double>{1, 2}));
    EXPECT_EQ(c.Entities[1].Layer, "Heat");
    EXPECT_EQ(c.Entities[1].Attributes.PenColor, 0x00FF00);
    EXPECT_EQ(c.Entities[1].Attributes.FontName, "Courier");
    // -1, or an empty text for the font name, means the object sets nothing of its own and the
    // layer's value holds, here size 14. The export must not copy the layer's value into the
    // object's attributes.
    EXPECT_EQ(c.Entities[1].Attributes.FontSize, -1);
    EXPECT_EQ(c.Entities[2].Values, (std::vector<double>{7, 8}));
    // The label was given no colour, so this one comes from the object that owns it.
    EXPECT_EQ(c.Entities[2].Attributes.PenColor, 0x00FF00);
    EXPECT_EQ(c.Entities[3].Values, (std::vector<double>{3, 4}));
    EXPECT_EQ(c.Entities[3].Attributes.PenColor, -1);
    EXPECT_EQ(c.Entities[3].Attributes.FontName, "");
}

namespace {
// An object whose bounds run from its insertion point to a fixed far corner.
class TBox : public TGraphObject {
public:
    TBox(int32_t x, int32_t y, int32_t w, int32_t h) : TGraphObject(x, y), W(w), H(h) {}
    int32_t W, H;
    // Two opposite corners are enough for the region to span the box. The centre used by a move is
    // worked out from these bounds, not from the insertion point.
    void AddBounds(TUpdateRegion& r) override
    {
        r.AddPoint(X, Y);
        r.AddPoint(X + W, Y + H);
    }
};
}  // namespace

TEST(Layer, MoveScaleById)
{
    struct Case {
        const char* what;
        int32_t options;
        double a, b;
        TPoint before, after;
    };
    // A move multiplies the centre and shifts the box by the same amount, while scaling multiplies
    // the insertion point itself. For the vertical move the centre 4 becomes 4 x 3 = 12, and Y = 1
    // lies 3 before the centre, so it ends at 12 - 3 = 9. The first factor serves x, the second y.
    const Case cases[] = {
        // Bounds 1..4 have the centre 2 (2.5 to even): 2 x 2 = 4, the box keeps its offset -1.
        {"centre moved horizontally", 1024, 2, 3, {1, 0}, {3, 0}},
        // Bounds 1..6 have the centre 4 (3.5 to even).
        {"centre moved vertically", 2048, 2, 3, {0, 1}, {0, 9}},
        {"scaled both ways", 1 | 2, 2, 3, {5, 5}, {10, 15}},
        {"scaled in x, moved in y", 1 | 2048, 2, 3, {1, 1}, {2, 9}},
        {"nothing asked", 0, 2, 3, {7, 7}, {7, 7}},
        {"move with an empty factor", 1024, EmptyReal, 3, {7, 7}, {7, 7}},
    };
    for (const Case& c : cases) {
        TLayer l;
        auto* box = new TBox(c.before.X, c.before.Y, c.options & 2048 ? 0 : 3, c.options & 2048 ? 5 : 5);
        box->SetMoveScaleOptions(c.options);
        box->SetMoveScaleIdStr("k");
        auto* other = new TBox(100, 100, 1, 1);
        // This box allows scaling in both directions but is given no key, so staying at 100 shows
        // that the key decides, not the options.
        other->SetMoveScaleOptions(1 | 2);
        l.Add(box);
        l.Add(other);
        // The key was set as "k" and is asked for as "K": the comparison ignores case.
        l.MoveScaleById("K", c.a, c.b);
        EXPECT_EQ((TPoint{box->X, box->Y}), c.after) << c.what;
        EXPECT_EQ(other->X, 100) << c.what << ": another key";
    }
}

TEST(Layer, DamagedPropertiesAreClampedOnReading)
{
    TLayer l;
    l.SetStoreGraphObjects(false);
    TObjectStream s;
    l.Store(s);
    // The record of a nameless user layer: size at 17, style 21, character set 22, pen width
    // 33, brush style 38.
    auto put = [&](int64_t at, auto value) {
        s.SetPosition(at);
        s.Write(&value, sizeof value);
    };
    put(17, int32_t{0});
    put(21, uint8_t{200});
    put(22, uint8_t{255});
    put(33, int32_t{-5});
    put(38, uint8_t{9});
    s.SetPosition(0);
    TLayer back(s);
    // Bad values must not alter how much is read, or whatever follows the layer in a stream would
    // be misread. The reader ends at the same replacements as the setters: style 200 gives 0,
    // character set 255 gives 1, width -5 gives 0.
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    EXPECT_EQ(back.GetFontSize(), 1);
    EXPECT_EQ(back.GetFontStyle(), 0);
    EXPECT_EQ(back.GetFontCharSet(), 1);
    EXPECT_EQ(back.GetPenWidth(), 0);
    EXPECT_EQ(back.GetBrushStyle(), 0);
}
