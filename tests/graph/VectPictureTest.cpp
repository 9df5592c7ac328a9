// The picture document: its record in the three layouts, its settings, its layers, the
// selection and searches, the grips, and the line and rectangle objects.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "common/TestUtil.h"
#include "controls/ApplProgress.h"
#include "drawing16/GraphCon.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/GroupObject.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "graph/Selector.h"
#include "graph/Units.h"
#include "graph/VectPicture.h"
#include "datafw/LookUp.h"
#include "graph/DMGraph.h"
#include "graph/EngineDrawing.h"
#include "foundation/PlaneGeometry.h"
#include "graph/VectorSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Printers.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StrTables.h"
#include "printing/VectPicturesPlotData.h"
#include "tables/TabData.h"

namespace {

// Rewinds the stream and reads all of it, leaving the position at the end. An empty stream skips
// Read, so an empty vector's data pointer, which may be null, is not passed on.
std::vector<uint8_t> PictureStreamBytes(TObjectStream& s)
{
    std::vector<uint8_t> b(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    if (!b.empty()) s.Read(b.data(), static_cast<int32_t>(b.size()));
    return b;
}

// Builds a stream holding exactly these bytes and rewinds it, since writing leaves the position at
// the end and a loader reads from the current position. The stream belongs to the caller; where a
// test writes *StreamOf(...) inside a call, the temporary lives until that full expression ends,
// which covers the load.
std::unique_ptr<TObjectStream> StreamOf(const std::vector<uint8_t>& b)
{
    auto s = std::make_unique<TObjectStream>();
    if (!b.empty()) s->Write(b.data(), static_cast<int32_t>(b.size()));
    s->SetPosition(0);
    return s;
}

// Returns a bare pointer. A test passes it to AddLayer and from then on leaves it to the picture,
// or keeps it in a unique_ptr when the layer is refused or taken out again.
TLayer* UserLayer(const std::string& Name)
{
    auto* l = new TLayer();
    l->SetName(Name);
    return l;
}

// A system layer: named while still a user layer, then numbered.
TLayer* SystemLayer(const std::string& Name, int32_t Number)
{
    TLayer* l = UserLayer(Name);
    l->Id = Number;
    return l;
}

// Hands back the object with its own type, so a test can create, add and keep a typed pointer in
// one expression. The tests do not free such an object unless its removal is the thing being
// tested.
template <class T>
T* Put(TLayer* Layer, T* Object)
{
    Layer->Add(Object);
    return Object;
}

std::vector<std::string> LayerNames(const TVectPicture& P)
{
    std::vector<std::string> names;
    for (TLayer* l : P.Layers()) names.push_back(l->GetName());
    return names;
}

// What a picture holds, to compare two pictures.
struct TPictureDigest {
    std::string Name;
    uint8_t Kind;
    bool Views;
    size_t ViewCount;
    std::vector<std::string> Layers;
    int32_t ZeroX, ZeroY;
    std::vector<std::vector<int32_t>> Objects;  // per layer: id, class, x, y, dx, dy
    std::vector<std::vector<int32_t>> Groups;   // member ids
    // The defaulted comparison takes in each member, so a field added to this struct also becomes
    // part of every comparison made with it and must be filled by Digest.
    bool operator==(const TPictureDigest&) const = default;
};

// Flattens the picture into plain values, so that two pictures can be compared without comparing
// pointers. Connectors and the drawing limits are left out; a test that cares about those checks
// them itself.
TPictureDigest Digest(const TVectPicture& P)
{
    TPictureDigest d{P.GetNameStr(), P.Kind, P.GetStoreViews(), P.GetViews() ? P.GetViews()->size() : 0,
                     LayerNames(P), P.ZeroX, P.ZeroY, {}, {}};
    for (TLayer* l : P.Layers()) {
        // One row per layer with six numbers per object, so object i starts at index 6 * i. An
        // object that is not a TLineObject gets 0, 0 in the last two places, which keeps the rows
        // in step.
        std::vector<int32_t> row;
        for (int32_t i = 0; i < l->Count(); ++i) {
            auto* o = dynamic_cast<TLineObject*>(l->Object(i));
            row.insert(row.end(), {l->Object(i)->Id, l->Object(i)->ObjClass, l->Object(i)->X, l->Object(i)->Y,
                                   o ? o->DX : 0, o ? o->DY : 0});
        }
        d.Objects.push_back(row);
    }
    for (int32_t i = 0; i < P.GetGroupsLayer()->Count(); ++i) {
        std::vector<int32_t> ids;
        if (auto* g = dynamic_cast<TGroupObject*>(P.GetGroupsLayer()->Object(i)))
            for (TGraphObject* m : g->Members()) ids.push_back(m->Id);
        // Pushed even when the cast fails or the group is empty, so the number of rows equals the
        // number of objects on the groups layer.
        d.Groups.push_back(ids);
    }
    return d;
}

// A picture with lines, rectangles (one filled), a group of two, a user layer and views.
std::unique_ptr<TVectPicture> SamplePicture()
{
    auto p = std::make_unique<TVectPicture>();
    p->SetNameStr("Plan");
    p->Kind = 3;
    p->SetZeroPos(120, -40);
    p->SetStoreViews(true);
    p->GetViews()->push_back(TView("Whole", 1, 2, 3, 4));
    TLayer* walls = UserLayer("Walls");
    p->AddLayer(walls);
    TLayer* zero = p->GetDefaultLayer();
    auto* a = Put(zero, new TLineObject(0, 0, 100, 50));
    auto* b = Put(walls, new TRectangleObject(10, 10, 60, 40));
    auto* c = Put(walls, new TRectangleObject(-20, -20, -5, -5));
    c->SetFilled(true);
    Put(zero, new TLineObject(5, 5, 5, 80));
    auto* g = new TGroupObject({a, b});
    p->GetGroupsLayer()->Add(g);
    // The digest compares ids, so they are given out before anything is stored. Numbering starts
    // at 1 and takes the group first, which leaves 2 to 5 for the four objects.
    int32_t next = 1;
    p->RenumberObjects(next);
    return p;
}

// Stores the picture in today's layout or the one for results, rewinds and loads it with the
// matching reader. The two after-load steps are run in their order before the picture is handed
// back. P is not const because storing changes it, for instance by clearing Modified.
std::unique_ptr<TVectPicture> ReadBack(TVectPicture& P, bool ForResults)
{
    TObjectStream s;
    if (ForResults)
        P.StoreForResults(s);
    else
        P.Store(s);
    s.SetPosition(0);
    auto q = ForResults ? TVectPicture::LoadForResults(nullptr, s) : TVectPicture::Load(nullptr, s);
    q->AfterLoadFirst();
    q->AfterLoadSecond();
    // A reader that stops early would leave bytes behind and could still give a plausible picture;
    // comparing the position with the size catches that for each test that goes through here.
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    return q;
}

// The older record of a layer (string8 name), with its objects written by Write (count given).
void OlderLayer(std::vector<uint8_t>& b, const std::string& Name, int16_t Count,
                const std::function<void(std::vector<uint8_t>&)>& Write)
{
    // A string8 is one length byte followed by the characters, so the name must be at most 255
    // characters long.
    b.push_back(static_cast<uint8_t>(Name.size()));
    b.insert(b.end(), Name.begin(), Name.end());
    Push<int16_t>(b, 0);
    // The font name has a fixed field of 32 bytes: the length 5, the letters of "Arial", and zeros
    // up to the end. Unlike the layer name, its size does not follow the text.
    std::vector<uint8_t> font(32, 0);
    font[0] = 5;
    std::copy_n("Arial", 5, font.begin() + 1);
    b.insert(b.end(), font.begin(), font.end());
    Push<int16_t>(b, 10);
    Push<uint8_t>(b, 0);
    for (uint8_t flag : {1, 1, 0, 1}) b.push_back(flag);  // visible, printable, not frozen, removable
    Push<uint16_t>(b, 4095);
    Push<int32_t>(b, 0);
    Push<int32_t>(b, 0xFFFFFF);
    Push<int16_t>(b, 1);
    Push<uint8_t>(b, 0);
    Push<uint8_t>(b, 0);
    Push<uint8_t>(b, 1);  // objects stored
    Push<uint8_t>(b, 1);  // stored for results
    // The count is written as given and is not checked against what Write produces. A caller must
    // pass the number of object records its function appends, or the reader will take the closing
    // bytes for an object or the reverse.
    Push<int16_t>(b, Count);
    Push<int16_t>(b, 0);
    Push<int16_t>(b, 10);
    // The objects stand inside the layer record, after its header and before the last two bytes. A
    // layer without objects passes nullptr and a count of 0.
    if (Write) Write(b);
    Push<uint8_t>(b, 1);  // duplicates
    Push<uint8_t>(b, 0);  // sorted
}

// An older object record: code, id, group id, type, x, y, flags, then dx, dy.
void OlderObject(std::vector<uint8_t>& b, int16_t Code, int32_t Id, int16_t Group, int32_t X, int32_t Y, int32_t DX,
                 int32_t DY, bool Group16 = false)
{
    Push<int16_t>(b, Code);
    Push<int32_t>(b, Id);
    Push<int16_t>(b, Group);
    Push<uint8_t>(b, 255);
    Push<int32_t>(b, X);
    Push<int32_t>(b, Y);
    Push<uint16_t>(b, 0);
    Push<int32_t>(b, DX);
    Push<int32_t>(b, DY);
    // The group record carries one more 16-bit number after dx and dy than the line records do;
    // leaving it out would shift everything that follows by two bytes.
    if (Group16) Push<int16_t>(b, 0);
}

// An older picture: a group (id 9) holding the line 1 and the line 2 on layer A, a loose line
// 3 on layer B, and LayerCount as stored.
std::vector<uint8_t> OlderPicture(int16_t LayerCount)
{
    std::vector<uint8_t> b;
    b.push_back(3);
    b.insert(b.end(), {'O', 'l', 'd'});
    Push<int32_t>(b, 5000);
    Push<int32_t>(b, 6000);
    // The layers "L" and "G" come before the layer count and are not included in it. That is why
    // the tests find only "A" and "B" among the picture's layers, while the group from "G" turns
    // up on the groups layer.
    OlderLayer(b, "L", 0, nullptr);
    OlderLayer(b, "G", 1, [](std::vector<uint8_t>& o) { OlderObject(o, 704, 9, -1, 0, 0, 10, 10, true); });
    // Only the stored number varies: "A" and "B" are written whatever it says. A count of 0
    // therefore leaves their bytes unread, and 20000 promises far more layers than the bytes can
    // hold.
    Push<int16_t>(b, LayerCount);
    Push<int32_t>(b, 7);
    Push<int32_t>(b, 8);
    OlderLayer(b, "A", 2, [](std::vector<uint8_t>& o) {
        // Membership is held by the members: both lines name group 9, whose own record came
        // earlier in "G" with no list in it. The reader has to match the two after both have been
        // read. The line on "B" has -1 and belongs to no group.
        OlderObject(o, 701, 1, 9, 0, 0, 10, 0);
        OlderObject(o, 702, 2, 9, 20, 20, 5, 5);
    });
    OlderLayer(b, "B", 1, [](std::vector<uint8_t>& o) { OlderObject(o, 701, 3, -1, 1, 1, 0, 0); });
    return b;
}

// Saves the shared drawing settings on construction and puts them back in the destructor, so a
// test that ends early through an ASSERT or an exception does not pass its settings on. Cfg must
// stay the first member, because the initialisers below read through it and members are
// initialised in the order of declaration.
struct TConfigKeep {
    TGlobalDrawConfig& Cfg = *GlobalDrawConfig;
    int32_t Size = Cfg.SelectorSize;
    double Scale = Cfg.SelectorScale;
    bool InWindow = Cfg.SelInWindow;
    ~TConfigKeep()
    {
        Cfg.SelectorSize = Size;
        Cfg.SelectorScale = Scale;
        Cfg.SelInWindow = InWindow;
        // These three pointers are set to null and not to an earlier value, because the tests aim
        // them at local boxes, pictures and objects that do not outlive the test.
        Cfg.LayerBox = nullptr;
        Cfg.LayerBoxPicture = nullptr;
        Cfg.ConstructionObject = nullptr;
    }
};

}  // namespace

// ---------------------------------------------------------------- record

TEST(PictureRecord, EachLayoutReadsBackWhatWasStored)
{
    // Stores one picture twice and compares the digests. The two assertions on the groups come
    // first, so that the later equality cannot hold merely because both sides have no group.
    auto p = SamplePicture();
    const TPictureDigest stored = Digest(*p);
    ASSERT_EQ(stored.Groups.size(), 1u);
    ASSERT_EQ(stored.Groups[0].size(), 2u);

    auto current = ReadBack(*p, false);
    EXPECT_EQ(Digest(*current), stored);
    EXPECT_EQ(current->GetCurLayer(), current->GetLayer(0));
    // These layer pointers are not part of the digest. After reading, they must point at layers of
    // the new picture, with "0" serving as default, current and drawing layer.
    EXPECT_EQ(current->GetDefaultLayer(), current->FindLayer("0"));
    EXPECT_EQ(current->GetDrawingLayer(), current->GetDefaultLayer());
    EXPECT_EQ((*current->GetViews())[0], TView("Whole", 1, 2, 3, 4));
    EXPECT_EQ(current->GetLayer(1)->Object(1)->ObjClass, 6);  // the filled rectangle
    EXPECT_FALSE(current->GetUndoEnabled());                  // read pictures start without undo

    auto results = ReadBack(*p, true);
    // The results record differs from the full one in the views alone: the expected digest drops
    // the switch and the count, and the name, origin, layers, ids and groups must still agree.
    TPictureDigest expected = stored;
    expected.Views = false;
    expected.ViewCount = 0;
    EXPECT_EQ(Digest(*results), expected);
    EXPECT_TRUE(results->IsForResults());
}

TEST(PictureRecord, OlderLayoutResolvesGroupsAndReadsOrigin)
{
    const auto bytes = OlderPicture(2);
    auto s = StreamOf(bytes);
    auto p = TVectPicture::Load16(nullptr, *s);
    EXPECT_EQ(p->GetNameStr(), "Old");
    EXPECT_EQ(LayerNames(*p), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(p->ZeroX, 7);
    EXPECT_EQ(p->ZeroY, 8);
    // The record holds 5000 and 6000 but no 32000, so the limit after reading is the drawing area
    // and not a stored number.
    EXPECT_EQ(p->GetXLimit(), 32000);
    ASSERT_EQ(p->GetGroupsLayer()->Count(), 1);
    auto* g = dynamic_cast<TGroupObject*>(p->GetGroupsLayer()->Object(0));
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->Members().size(), 2u);
    // The members stand in the order in which the lines were read, so id 1 comes first.
    EXPECT_EQ(g->Members()[0]->Id, 1);
    EXPECT_EQ(p->GetLayer(1)->Object(0)->GetGroup(), nullptr);
    // A stored line of no length reads as one unit long.
    auto* loose = dynamic_cast<TLineObject*>(p->GetLayer(1)->Object(0));
    EXPECT_EQ(loose->DX, 1);
    EXPECT_EQ(loose->DY, 0);
}

// A block item of the 16-era catalogs: its texts, type and measures, then its picture in the older
// layout; it has no points, is visible, and stores in today's layout what it read.
TEST(PictureRecord, OlderBlockItemReadsItsPictureAndStoresAgain)
{
    // Builds the bytes of one item. Its texts have a 16-bit length in front, whereas the picture
    // that follows uses one length byte for its name. The second measure is fixed at -32768, which
    // must read as empty in both cases.
    const auto record = [](uint8_t Type, int16_t MeasureX) {
        std::vector<uint8_t> b;
        for (const std::string text : {"ZAW16", "Zawor"}) {
            Push<uint16_t>(b, static_cast<uint16_t>(text.size()));
            b.insert(b.end(), text.begin(), text.end());
        }
        b.push_back(9);  // read and overwritten by the next byte
        b.push_back(Type);
        Push<int16_t>(b, MeasureX);
        Push<int16_t>(b, -32768);
        const auto picture = OlderPicture(2);
        b.insert(b.end(), picture.begin(), picture.end());
        return b;
    };
    // Shows how the narrow empty values widen: type 7 and measure 120 pass through unchanged,
    // while type 255 and measure -32768 both become EmptyInt. A plain widening would give 255 and
    // -32768 instead.
    struct Case {
        uint8_t Type;
        int16_t MeasureX;
        int32_t Typ, X;
    } const cases[] = {{7, 120, 7, 120}, {255, -32768, EmptyInt, EmptyInt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Type);
        const auto bytes = record(c.Type, c.MeasureX);
        auto s = StreamOf(bytes);
        TCatBlockItem item(*s, TLoad16{});
        EXPECT_EQ(s->GetPosition(), s->GetSize());
        EXPECT_EQ(item.GetProdSymbol(), "ZAW16");
        EXPECT_EQ(item.GetD_Description(), "Zawor");
        EXPECT_EQ(item.GetTyp(), c.Typ);
        EXPECT_EQ(item.MeasureX, c.X);
        EXPECT_EQ(item.MeasureY, EmptyInt);
        EXPECT_TRUE(item.GetVisible());
        EXPECT_TRUE(item.InsertionPoints.empty() && item.ConnectionPoints.empty() && item.GripPoints.empty());
        ASSERT_NE(item.Picture, nullptr);
        EXPECT_EQ(LayerNames(*item.Picture), (std::vector<std::string>{"A", "B"}));

        TObjectStream out;
        // Put and Get go through the streamable base class, so the class is recovered from the
        // record and the cast below proves it. The returned pointer owns the object, and back only
        // borrows from it.
        out.Put(item);
        out.SetPosition(0);
        std::unique_ptr<TStreamableObject> read = out.Get();
        EXPECT_EQ(out.GetPosition(), out.GetSize());
        auto* back = dynamic_cast<TCatBlockItem*>(read.get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetProdSymbol(), "ZAW16");
        EXPECT_EQ(back->GetTyp(), c.Typ);
        ASSERT_NE(back->Picture, nullptr);
        EXPECT_EQ(LayerNames(*back->Picture), (std::vector<std::string>{"A", "B"}));
        EXPECT_EQ(back->Picture->GetLayer(1)->Count(), 1);
    }
    // Cut anywhere, the record fails as damaged and nothing is left behind.
    const auto whole = record(7, 120);
    // The first text takes 7 bytes (2 for the length, 5 letters). A cut at 3 leaves one letter of
    // it, and a cut at 12 leaves three letters of the second text. The other two fall halfway
    // through the record and one byte before its end.
    for (size_t cut : {size_t{3}, size_t{12}, whole.size() / 2, whole.size() - 1}) {
        auto s = StreamOf(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_ANY_THROW(TCatBlockItem(*s, TLoad16{})) << cut;
    }
}

// Covers what a round trip changes on purpose: whether there is a view list, the kind, the limits,
// and which layers are written at all.
TEST(PictureRecord, CountsAndSwitches)
{
    // Views: none written as -1 and read back without a list; an empty list as 0.
    for (bool views : {false, true}) {
        TVectPicture p;
        p.SetStoreViews(views);
        TObjectStream s;
        p.Store(s);
        s.SetPosition(0);
        // Steps over the fields in front of the view count: the name, one byte and seven 32-bit
        // integers. The reads must keep the order of the record, as a field added ahead of the
        // views would move the count.
        s.ReadStr();
        s.ReadShortInt();
        for (int i = 0; i < 7; ++i) s.ReadInteger();
        EXPECT_EQ(s.ReadInteger(), views ? 0 : -1);
        EXPECT_EQ(ReadBack(p, false)->GetStoreViews(), views);
    }
    // Kinds 1 and 4 read as 2; the limits read as the drawing area.
    const std::pair<uint8_t, uint8_t> kinds[] = {{0, 0}, {1, 2}, {2, 2}, {3, 3}, {4, 2}};
    for (const auto& [stored, read] : kinds) {
        TVectPicture p;
        p.Kind = stored;
        p.SetXLimit(5000);
        // The limit of 5000 is in force on the live picture, which shows that the 32000 found
        // after reading comes from the loader and not from SetXLimit.
        EXPECT_EQ(p.GetXLimit(), 5000);
        auto q = ReadBack(p, false);
        EXPECT_EQ(q->Kind, read) << int(stored);
        EXPECT_EQ(q->GetXLimit(), 32000);
    }
    // A layer kept from storing is neither counted nor written; for results, one not needed.
    TVectPicture p;
    TLayer* kept = UserLayer("Kept");
    kept->SetDontStore(true);
    p.AddLayer(kept);
    TLayer* local = SystemLayer("Local", 7);
    local->SetNeedStoreForRes(false);
    p.AddLayer(local);
    // The system layer comes back with an empty name, so it has to be recognised by its number
    // after reading. ReadBack also checks that no bytes are left over, which would fail if a
    // skipped layer were still counted or written.
    EXPECT_EQ(LayerNames(*ReadBack(p, false)), (std::vector<std::string>{"0", ""}));
    EXPECT_EQ(LayerNames(*ReadBack(p, true)), (std::vector<std::string>{"0"}));
}

// The application progress while a picture's layers are written and read: the percent runs
// over the layers when it counts no steps, else each layer's objects are counted.
TEST(PictureRecord, LayersMoveTheApplicationProgress)
{
    TApplProgress progress;
    TProgressBar bar(nullptr);
    progress.SetControls(nullptr, nullptr, nullptr, &bar, nullptr, nullptr);
    TApplProgress* const saved = ApplProgress;
    ApplProgress = &progress;
    // The global pointer refers to a local object during this test. Being declared after the
    // progress, this guard is destroyed before it and puts the former pointer back while the
    // progress still exists, even if an exception ends the test.
    struct TPutBack {
        TApplProgress* Saved;
        ~TPutBack() { ApplProgress = Saved; }
    } putBack{saved};

    // Two objects go on the default layer, one on the layer kept from storing and three on "B".
    // That makes six objects in the picture and five in the record, which tells the two counts
    // below apart.
    TVectPicture p;
    for (int i = 0; i < 2; ++i) Put(p.GetDefaultLayer(), new TLineObject(i, 0, 5, 5));
    TLayer* kept = UserLayer("Kept");
    kept->SetDontStore(true);
    p.AddLayer(kept);
    Put(kept, new TLineObject(0, 0, 1, 1));
    TLayer* b = UserLayer("B");
    p.AddLayer(b);
    for (int i = 0; i < 3; ++i) Put(b, new TLineObject(i, 1, 5, 5));

    progress.Start("store");
    EXPECT_EQ(progress.GetPercent(), 0);
    TObjectStream s;
    p.Store(s);
    EXPECT_EQ(progress.GetPercent(), 100);

    // Counting steps: every layer's objects, stored or not, while writing; what was stored while reading.
    progress.Start("store");
    // Setting a total after Start is what switches from the percent over layers to counting single
    // objects. The total of 100 stays well above the six steps.
    progress.TotalCount = 100;
    TObjectStream counted;
    p.Store(counted);
    EXPECT_EQ(progress.CurrentCount(), 6);
    progress.Start("read");
    progress.TotalCount = 100;
    counted.SetPosition(0);
    auto q = TVectPicture::Load(nullptr, counted);
    EXPECT_EQ(progress.CurrentCount(), 5);
    // No total is set after this start, so the same record now moves the percent over the layers
    // and ends at 100.
    progress.Start("read");
    counted.SetPosition(0);
    q = TVectPicture::Load(nullptr, counted);
    EXPECT_EQ(progress.GetPercent(), 100);

    // A progress that is not running is left alone.
    progress.Finish();
    const int32_t before = progress.CurrentCount();
    TObjectStream idle;
    p.Store(idle);
    EXPECT_EQ(progress.CurrentCount(), before);
    // The bar was declared after the progress and is destroyed before it, so it is detached here
    // to leave no pointer to it behind.
    progress.SetControls(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Storing changes the picture itself. The first connector has no sub-object and is gone
// afterwards, while the second holds a line and stays. A caller must not keep a pointer to a loose
// connector across Store.
TEST(PictureRecord, StoreLeavesNoLooseConnectorAndClearsModified)
{
    TVectPicture p;
    p.AddConnector(new TLineObject(1, 1, 2, 2));
    auto* used = new TLineObject(2, 2, 3, 3);
    p.AddConnector(used);
    used->AddSubObject(Put(p.GetDefaultLayer(), new TLineObject(0, 0, 5, 5)));
    p.Modified = true;
    TObjectStream s;
    p.Store(s);
    EXPECT_FALSE(p.Modified);
    ASSERT_EQ(p.GetConnectorsLayer()->Count(), 1);
    EXPECT_EQ(p.GetConnectorsLayer()->Object(0), used);
    // Takes the link between the connector and the line apart again before the picture and its
    // layers are destroyed.
    used->RemoveSubObject(used->SubObjects().front());
}

TEST(PictureRecord, RenumbersFromTheStart)
{
    TVectPicture empty;
    int32_t next = 10;
    empty.RenumberObjects(next);
    // With nothing to number, LastId lies one below FirstId, so LastId - FirstId + 1 gives the
    // number of objects: 9 - 10 + 1 = 0 here, and 104 - 100 + 1 = 5 for the sample below.
    EXPECT_EQ(empty.FirstId, 10);
    EXPECT_EQ(empty.LastId, 9);
    auto p = SamplePicture();
    next = 100;
    p->RenumberObjects(next);
    EXPECT_EQ(p->FirstId, 100);
    EXPECT_EQ(p->LastId, 104);  // the group and four objects
    // The groups layer is numbered before the ordinary layers, so the group gets the first id.
    EXPECT_EQ(p->GetGroupsLayer()->Object(0)->Id, 100);
}

// Feeds shortened and altered records to both loaders. Bad input has to end in a stream error, and
// a layer count of zero or less in an empty picture.
TEST(PictureRecord, DamagedRecordsAreRefusedWithoutLeaks)
{
    auto p = SamplePicture();
    TObjectStream s;
    p->Store(s);
    const std::vector<uint8_t> whole = PictureStreamBytes(s);
    // Every cut of the record is refused by the stream error (and the half-built picture freed).
    for (size_t cut = 0; cut < whole.size(); cut += 7) {
        auto in = StreamOf(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_THROW(TVectPicture::Load(nullptr, *in), Exception) << cut;
    }
    // Counts beyond what the bytes left can hold.
    const size_t viewsAt = 2 + 4 + 1 + 4 * 7;
    std::vector<uint8_t> views = whole;
    const int32_t huge = 100000000;
    std::memcpy(views.data() + viewsAt, &huge, 4);
    // EReadError is expected here and not a failed allocation, so the loader has to weigh the
    // count against the bytes left before it makes room for a hundred million views.
    EXPECT_THROW(TVectPicture::Load(nullptr, *StreamOf(views)), EReadError);

    // The older layout: an empty or non-positive layer count reads as no layers.
    for (int16_t count : {int16_t(-32768), int16_t(0), int16_t(-3)}) {
        std::vector<uint8_t> b = OlderPicture(count);
        auto in = StreamOf(b);
        auto q = TVectPicture::Load16(nullptr, *in);
        EXPECT_EQ(q->LayerCount(), 0) << count;
        // The group lost its members and vanished.
        EXPECT_EQ(q->GetGroupsLayer()->Count(), 0) << count;
    }
    EXPECT_THROW(TVectPicture::Load16(nullptr, *StreamOf(OlderPicture(20000))), EReadError);
}

TEST(PictureRecord, GroupWithoutMembersVanishes)
{
    auto p = SamplePicture();
    auto* g = dynamic_cast<TGroupObject*>(p->GetGroupsLayer()->Object(0));
    // Members that are not stored: their layer is kept from storing.
    for (TGraphObject* m : std::vector<TGraphObject*>(g->Members())) {
        TLayer* l = m->GetLayer();
        l->Remove(m);
        delete m;
    }
    // The live group stays on its layer with no members; it is the round trip that drops it.
    EXPECT_TRUE(g->Members().empty());
    auto q = ReadBack(*p, false);
    EXPECT_EQ(q->GetGroupsLayer()->Count(), 0);
}

// ---------------------------------------------------------------- document

TEST(PictureDocument, LimitsClampToTheDrawingArea)
{
    TVectPicture p;
    p.AddWindow(&p);  // a window's place: the layouts asked are counted
    const std::pair<int32_t, int32_t> rows[] = {{0, 32000}, {-5, 32000}, {40000, 32000}, {1000, 1000}};
    for (const auto& [given, kept] : rows) {
        p.SetXLimit(given);
        EXPECT_EQ(p.GetXLimit(), kept) << given;
    }
    // Setting the limit to the value it already has asks for no new layout, while a real change of
    // the other limit asks for exactly one.
    const int32_t asked = p.LayoutRequests;
    p.SetXLimit(1000);
    EXPECT_EQ(p.LayoutRequests, asked);
    p.SetYLimit(1000);
    EXPECT_EQ(p.LayoutRequests, asked + 1);
    // The picture was entered as its own window only to have a listener, so that entry is
    // withdrawn before the picture is destroyed.
    p.RemoveWindow(&p);
    EXPECT_FALSE(p.HasTimers());
}

TEST(PictureDocument, ReadOnlyUndoViewsAndUpdateLock)
{
    TVectPicture p;
    EXPECT_TRUE(p.GetUndoEnabled());
    EXPECT_TRUE(p.GetRedoEnabled());
    p.SetReadOnly(true);
    EXPECT_FALSE(p.GetUndoEnabled());
    EXPECT_FALSE(p.GetRedoEnabled());
    // Asking for undo while the picture is read-only has no effect and is not remembered either:
    // it has to be asked for again once the picture can be changed.
    p.SetUndoEnabled(true);
    EXPECT_FALSE(p.GetUndoEnabled());
    p.SetReadOnly(false);
    EXPECT_FALSE(p.GetUndoEnabled());  // switching read-only off does not bring the lists back
    p.SetUndoEnabled(true);
    EXPECT_TRUE(p.GetUndoEnabled());

    // The switch owns the list: turning it off discards the views, and turning it on again starts
    // with an empty list. The view pushed here must not come back.
    p.SetStoreViews(true);
    p.GetViews()->push_back({});
    p.SetStoreViews(false);
    EXPECT_FALSE(p.GetStoreViews());
    p.SetStoreViews(true);
    ASSERT_TRUE(p.GetStoreViews());
    EXPECT_TRUE(p.GetViews()->empty());

    p.BeginUpdate();
    // Three ends follow a single begin. The lock count stops at 0, so a surplus end cannot make it
    // negative and cancel out a later begin.
    for (int i = 0; i < 3; ++i) p.EndUpdate();
    EXPECT_EQ(p.UpdateLockCount(), 0);
    EXPECT_FALSE(p.IsUpdateLocked());
}

TEST(PictureDocument, DefaultLayerOriginAndCopy)
{
    TVectPicture p;
    ASSERT_EQ(p.LayerCount(), 1);
    EXPECT_EQ(p.GetLayer(0)->GetName(), "0");
    EXPECT_EQ(p.GetCurLayer(), p.GetLayer(0));
    EXPECT_EQ(p.GetDrawingLayer(), p.GetLayer(0));
    EXPECT_EQ(p.GetDefaultLayer()->EditOptions, 8190);

    // Under an owner in design mode the picture starts with no layers, while an ordinary one
    // starts with "0".
    TComponent form(nullptr);
    form.SetDesigning(true);
    TVectPicture designed(&form);
    EXPECT_EQ(designed.LayerCount(), 0);

    int changes = 0;
    p.OnZeroPosChange = [&](TVectPicture*, int32_t, int32_t) { ++changes; };
    // The result says whether the origin really moved, and the event follows it: the second call
    // with the same point returns false and raises nothing.
    EXPECT_TRUE(p.SetZeroPos(5, 6));
    EXPECT_FALSE(p.SetZeroPos(5, 6));
    EXPECT_EQ(changes, 1);

    auto sample = SamplePicture();
    sample->AddConnector(new TLineObject(3, 3, 4, 4));
    // Passing a null pointer makes CopyTo create the picture and hand it back through the
    // reference. The caller owns it, hence the unique_ptr right after the call.
    TVectPicture* copy = nullptr;
    sample->CopyTo(copy);
    std::unique_ptr<TVectPicture> owned(copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetNameStr(), "Plan");
    EXPECT_EQ(LayerNames(*copy), LayerNames(*sample));
    for (int32_t i = 0; i < sample->LayerCount(); ++i) EXPECT_EQ(copy->GetLayer(i)->Count(), sample->GetLayer(i)->Count());
    EXPECT_EQ(copy->GetConnectorsLayer()->Count(), 0);
    // A copied layer must point at its new picture. If it kept the old one, the copy would depend
    // on a picture that may be freed first.
    EXPECT_EQ(copy->GetLayer(1)->GetPicture(), copy);
}

// A picture belongs to one plot data at a time. Adding it again to the same one changes nothing, a
// second one refuses it with an exception, and the link is undone from either side.
TEST(PictureDocument, PlotDataBindsAPictureOnce)
{
    TVectPicture p, q;
    p.SetNameStr("First");
    TVectPicturesPlotData one, other;
    one.AddPicture(&p);
    one.AddPicture(&p);
    EXPECT_EQ(one.Pictures().size(), 1u);
    EXPECT_EQ(p.GetPlotData(), &one);
    try {
        other.AddPicture(&p);
        ADD_FAILURE();
    } catch (const EPrinter& e) {
        // The expected message is the picture's name followed by the loaded text without its first
        // two characters.
        EXPECT_EQ(std::string(e.what()), "First" + LoadStr(2633).substr(2));
    }
    one.AddPicture(&q);
    one.SetPictureIndex(1);
    one.RemovePicture(&q);
    // The index pointed at the second picture. Removing that one brings it back to 0, so it does
    // not stay beyond the end of the list.
    EXPECT_EQ(one.GetPictureIndex(), 0);
    EXPECT_EQ(q.GetPlotData(), nullptr);
    one.Clear();
    EXPECT_EQ(p.GetPlotData(), nullptr);
    // A picture that goes leaves its plot data.
    auto r = std::make_unique<TVectPicture>();
    other.AddPicture(r.get());
    r.reset();
    EXPECT_TRUE(other.Pictures().empty());
}

// ---------------------------------------------------------------- layers

TEST(PictureLayers, UniqueNames)
{
    // A free name is used in upper case, and a taken one gets the next unused number: the second
    // "abc" becomes "ABC 1" and the third "ABC 2". The layers then stand as "0", "abc", "ABC 1",
    // "ABC 2", so the last is found at index 3.
    TVectPicture p;
    p.AddLayer(UserLayer("abc"));
    TLayer* second = UserLayer("abc");
    p.AddLayer(second);
    TLayer* third = UserLayer("abc");
    p.AddLayer(third);
    EXPECT_EQ(second->GetName(), "ABC 1");
    EXPECT_EQ(third->GetName(), "ABC 2");
    EXPECT_EQ(p.UniqueLayerName("dach"), "DACH");
    EXPECT_EQ(p.UniqueLayerName("Abc"), "ABC 3");  // names are compared in upper case
    EXPECT_EQ(p.IndexOfLayer("missing"), -1);
    EXPECT_EQ(p.IndexOfLayer("0"), 0);
    EXPECT_EQ(p.IndexOfLayer("ABC 2"), 3);

    // A system layer keeps its name; the user layer of that name gives way.
    TLayer* user = UserLayer("X");
    p.AddLayer(user);
    TLayer* system = SystemLayer("X", 12);
    p.AddLayer(system);
    EXPECT_EQ(user->GetName(), "X 1");
    EXPECT_EQ(system->GetName(), "X");
    EXPECT_EQ(p.FindLayerByNumber(12), system);
    // Two system layers of one name: refused, the picture unchanged.
    std::unique_ptr<TLayer> again(SystemLayer("X", 14));
    const int32_t before = p.LayerCount();
    p.SetName("Plan");
    try {
        p.AddLayer(again.get());
        ADD_FAILURE();
    } catch (const EGraphError& e) {
        EXPECT_NE(std::string(e.what()).find("'Plan'"), std::string::npos);
    }
    EXPECT_EQ(p.LayerCount(), before);
}

TEST(PictureLayers, RemovingLayers)
{
    TVectPicture p;
    TLayer* a = UserLayer("a");
    p.AddLayer(a);
    // Makes the layer about to be freed the current one, so that its loss has to move the current
    // layer to the first one left. Otherwise the picture would hold a pointer to freed memory.
    p.SetCurLayer(a);
    delete a;  // a layer freed leaves its picture
    EXPECT_EQ(p.LayerCount(), 1);
    EXPECT_EQ(p.GetCurLayer(), p.GetLayer(0));
    TLayer* zero = p.GetLayer(0);
    // RemoveLayer takes the layer out but does not free it, so the delete is the caller's. With no
    // layer left, the current, drawing and default layer are all null until a default layer is
    // asked for.
    p.RemoveLayer(zero);
    delete zero;
    EXPECT_EQ(p.GetCurLayer(), nullptr);
    EXPECT_EQ(p.GetDrawingLayer(), nullptr);
    EXPECT_EQ(p.GetDefaultLayer(), nullptr);
    p.EnsureDefaultLayer();  // made anew
    EXPECT_EQ(LayerNames(p), std::vector<std::string>{"0"});

    // Only the layer with objects stays, the default layer too goes.
    TVectPicture q;
    TLayer* b = UserLayer("b");
    q.AddLayer(b);
    q.AddLayer(UserLayer("c"));
    Put(b, new TLineObject(0, 0, 1, 1));
    q.RemoveEmptyLayers();
    EXPECT_EQ(LayerNames(q), (std::vector<std::string>{"b"}));
    EXPECT_EQ(q.GetDefaultLayer(), nullptr);
}

TEST(PictureLayers, CommandLayerIsMadeOnce)
{
    TVectPicture p;
    TLayer* first = p.GetCommandLayer();
    // Switched off on purpose: the second call has to return the same layer and make it active
    // again, without adding another one with the number 1000.
    first->SetActive(false);
    TLayer* second = p.GetCommandLayer();
    EXPECT_EQ(first, second);
    EXPECT_TRUE(second->GetActive());
    int numbered = 0;
    for (TLayer* l : p.Layers()) numbered += l->Id == 1000;
    EXPECT_EQ(numbered, 1);
    EXPECT_EQ(second->GetName(), AnsiUpperCase(LoadStr(198890)));
    EXPECT_TRUE(second->GetDontStoreForRes());
    Put(second, new TLineObject(0, 0, 3, 3));
    // Clearing frees the layer of its objects but leaves the layer itself, so the pointer stays
    // usable.
    p.ClearCommandLayer();
    EXPECT_EQ(second->Count(), 0);
}

TEST(PictureLayers, LayerBoxListsTheLayersForThePicture)
{
    TConfigKeep keep;
    TComboBox box(nullptr);
    keep.Cfg.LayerBox = &box;
    TVectPicture p;
    for (const char* name : {"b", "a"}) {
        TLayer* l = UserLayer(name);
        l->SetCanRemove(true);
        p.AddLayer(l);
    }
    TLayer* fixed = SystemLayer("fixed", 3);  // not removable: not offered
    fixed->SetCanRemove(false);
    p.AddLayer(fixed);
    p.FillLayerBox();
    EXPECT_EQ(p.GetLayerBox(), &box);
    std::vector<std::string> items;
    for (int i = 0; i < box.Items->GetCount(); ++i) items.push_back(box.Items->Get(i));
    // The layers were added as "b", "a" and are listed in order of name, with "0" in front and one
    // loaded text after them. The box index is therefore not the layer's index in the picture.
    EXPECT_EQ(items, (std::vector<std::string>{"0", "a", "b", LoadStr(67698)}));
    EXPECT_EQ(box.GetItemIndex(), 0);
    // A new drawing layer is passed on to the box: "b" stands third in the list, hence index 2.
    p.SetDrawingLayer(p.FindLayer("b"));
    EXPECT_EQ(box.GetItemIndex(), 2);
    // Another picture does not reach the box.
    TVectPicture other;
    EXPECT_EQ(other.GetLayerBox(), nullptr);
}

TEST(PictureLayers, SyncLayersTakesOrderAndProperties)
{
    TVectPicture from, to;
    TLayer* a = UserLayer("a");
    a->SetPenColor(clRed);
    from.AddLayer(a);
    // The target loses its "0" and holds "b" and "a" in the wrong order, so the call has to create
    // a layer, move one and copy its pen colour. A layer the source does not know is kept behind
    // the others.
    TLayer* zero = to.GetLayer(0);
    to.RemoveLayer(zero);
    delete zero;
    to.AddLayer(UserLayer("b"));
    to.AddLayer(UserLayer("a"));
    from.SyncLayersTo(&to);
    EXPECT_EQ(LayerNames(to), (std::vector<std::string>{"0", "a", "b"}));
    EXPECT_EQ(to.FindLayer("a")->GetPenColor(), clRed);
    EXPECT_EQ(to.FindLayer("0")->Id, 0);
    // Takes over "b" before the exact sync, since that call only detaches it. Without an owner
    // here the layer would leak.
    std::unique_ptr<TLayer> b(to.FindLayer("b"));
    from.SyncLayersExactlyTo(&to);  // b leaves the other picture, not freed
    EXPECT_EQ(LayerNames(to), (std::vector<std::string>{"0", "a"}));
    EXPECT_EQ(b->GetPicture(), nullptr);
}

// ---------------------------------------------------------------- selection

TEST(PictureSelection, GroupMemberSelectsTheGroup)
{
    auto p = SamplePicture();
    auto* g = dynamic_cast<TGroupObject*>(p->GetGroupsLayer()->Object(0));
    TGraphObject* member = g->Members()[0];
    std::vector<std::pair<TGraphObject*, bool>> reports;
    p->OnObjectSelChange = [&](TVectPicture*, TGraphObject* o, bool sel, bool) { reports.emplace_back(o, sel); };
    // The second argument makes the call a toggle: the first call selects and returns the group in
    // place of its member, the second takes it out again and returns null. The member's draw mode
    // follows its group.
    EXPECT_EQ(p->SelectObject(member, true), g);
    EXPECT_EQ(p->Selection(), std::vector<TGraphObject*>{g});
    EXPECT_EQ(member->GetDrawMode(), dmSelected);
    // One group on its own is not enough to make a new group.
    EXPECT_FALSE(p->CanGroup());
    EXPECT_EQ(p->SelectObject(member, true), nullptr);
    EXPECT_TRUE(p->Selection().empty());
    EXPECT_EQ(member->GetDrawMode(), dmNormal);
    ASSERT_FALSE(reports.empty());
    // The reports name the group and not the member that was picked: the first is its selection,
    // and the last is a deselection.
    EXPECT_EQ(reports.front(), std::make_pair(static_cast<TGraphObject*>(g), true));
    EXPECT_EQ(reports.back().second, false);

    // Two free objects may be grouped; one may not.
    TLayer* walls = p->FindLayer("Walls");
    // Object 1 of each layer, the filled rectangle and the second line, lies outside the sample's
    // group, so each is selected as itself.
    p->SelectObject(walls->Object(1), false);
    EXPECT_FALSE(p->CanGroup());
    p->SelectObject(p->GetDefaultLayer()->Object(1), false);
    EXPECT_TRUE(p->CanGroup());
    p->ClearSelection(nullptr, true);
    EXPECT_TRUE(p->Selection().empty());
    // A selected object that is freed leaves the selection.
    p->SelectObject(walls->Object(1), false);
    delete walls->Object(1);
    EXPECT_TRUE(p->Selection().empty());
}

// Both lines are 5 units from (50, 5), within the tolerance of 8, so the tie is what decides.
// Naming the winner as the fourth argument makes the search give the other line, and at (50, 40)
// the nearer line is 30 away and nothing is found.
TEST(PictureSelection, FindObjectAt)
{
    TVectPicture p;
    TLayer* l = p.GetLayer(0);
    auto* first = Put(l, new TLineObject(0, 0, 100, 0));
    auto* second = Put(l, new TLineObject(0, 10, 100, 10));
    // Equally near: the later one.
    EXPECT_EQ(p.FindObjectAt(50, 5, 8, nullptr, false, false), second);
    EXPECT_EQ(p.FindObjectAt(50, 5, 8, second, false, false), first);
    // Beyond the tolerance: none.
    EXPECT_EQ(p.FindObjectAt(50, 40, 8, nullptr, false, false), nullptr);
    // At the point beats nearer: a rectangle holding the point against a line closer by.
    auto* box = Put(l, new TRectangleObject(40, -20, 60, 4));
    // At (50, 1) this line and the first one are both 1 unit away, so the later one wins. With the
    // last argument true, the rectangle wins because the point lies inside it, though its nearest
    // side, at y 4, is 3 units off.
    auto* near = Put(l, new TLineObject(0, 2, 100, 2));
    EXPECT_EQ(p.FindObjectAt(50, 1, 8, nullptr, false, false), near);
    EXPECT_EQ(p.FindObjectAt(50, 1, 8, nullptr, false, true), box);
    // Hidden layers are not searched.
    l->SetVisible(false);
    EXPECT_EQ(p.FindObjectAt(50, 1, 8, nullptr, false, false), nullptr);
}

TEST(PictureSelection, SelectInRect)
{
    TConfigKeep keep;
    keep.Cfg.SelInWindow = true;
    TVectPicture p;
    TLayer* l = p.GetLayer(0);
    // This line fits wholly into the square from 0 to 50, while the next one runs on to x 200 and
    // only touches it. The pair tells containing apart from touching in the calls below.
    auto* inside = Put(l, new TLineObject(10, 10, 20, 20));
    auto* across = Put(l, new TLineObject(15, 15, 200, 15));
    // A rectangle without size selects nothing.
    p.SelectInRect(30, 30, 30, 30, false, true);
    EXPECT_TRUE(p.Selection().empty());
    p.SelectInRect(0, 0, 50, 50, false, true);
    EXPECT_EQ(p.Selection(), std::vector<TGraphObject*>{inside});
    p.ClearSelection(nullptr, false);
    p.SelectInRect(50, 0, 0, 50, false, true);  // right to left: touching counts
    EXPECT_EQ(p.Selection(), (std::vector<TGraphObject*>{inside, across}));
    p.ClearSelection(nullptr, false);
    // With the setting off, touching is enough from left to right as well, so the same square now
    // yields both lines.
    keep.Cfg.SelInWindow = false;
    p.SelectInRect(0, 0, 50, 50, false, true);
    EXPECT_EQ(p.Selection().size(), 2u);
    EXPECT_FALSE(RubberBandSelecting);

    // A results picture selects one object per rectangle.
    TObjectStream s;
    p.ClearSelection(nullptr, false);
    p.StoreForResults(s);
    s.SetPosition(0);
    auto results = TVectPicture::LoadForResults(nullptr, s);
    // The same drag from right to left gave two objects above, so the single one here is the limit
    // of a results picture at work.
    results->SelectInRect(50, 0, 0, 50, false, true);
    EXPECT_EQ(results->Selection().size(), 1u);
}

// ---------------------------------------------------------------- grips

TEST(Grips, SizeFollowsTheFactor)
{
    TConfigKeep keep;
    keep.Cfg.SelectorSize = 3;
    keep.Cfg.SelectorScale = 1;
    // Both results are written through the references. At the smaller factor the size drops from 4
    // to 3, although the factor falls to less than half, so the size is not simply proportional to
    // it.
    int32_t s = 0, q = 0;
    TSelector::ComputeSize(-1, s, q);
    EXPECT_EQ(s, 4);
    EXPECT_EQ(q, 1);
    TSelector::ComputeSize(-0.4, s, q);
    EXPECT_EQ(s, 3);

    // A kind 0 grip at (100, 100) paints the square (96, 96)-(104, 104), right and bottom open.
    TBitmap bmp(200, 200);
    TCanvas& dc = *bmp.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 200, 200});
    TSelector grip(nullptr, 100, 100, 1, 0, EmptyReal);
    grip.Draw(dc, -1);
    RestoreGDIObjects(dc);
    // Finds the bounds of all painted pixels within 80 to 119. The starting values lie outside
    // that range, so a grip that painted nothing would leave 999 and -1 and fail the checks.
    int minX = 999, minY = 999, maxX = -1, maxY = -1;
    for (int y = 80; y < 120; ++y)
        for (int x = 80; x < 120; ++x)
            if (dc.GetPixel(x, y) != clWhite) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    EXPECT_EQ(minX, 96);
    EXPECT_EQ(minY, 96);
    EXPECT_EQ(maxX, 103);
    EXPECT_EQ(maxY, 103);
    // Measured from the grip's centre: 3 across and 4 down from (100, 100) gives 5.
    EXPECT_EQ(grip.DistanceTo(103, 104, false, false), 5);
}

namespace {
// A rectangle on an owner turned by a quarter.
class TTurnedRectangle : public TRectangleObject {
public:
    using TRectangleObject::TRectangleObject;
    double GetOwnerRotation() const override { return std::numbers::pi / 2; }
};
}  // namespace

TEST(Grips, DraggingMovesTheOwnersPoint)
{
    TVectPicture p;
    auto* r = Put(p.GetLayer(0), new TRectangleObject(0, 0, 40, 20));
    p.SelectObject(r, false);
    p.CreateSelectorsForSingle();
    ASSERT_EQ(p.SelectorCount(), 8);
    EXPECT_EQ(p.GetSelectorsLayer()->Count(), 8);
    // The right side's grip (kind 11) moves along x only.
    TSelector* right = p.GetSelector(8);
    EXPECT_EQ(right->GetTyp(), 11);
    // The grip is asked to go to (50, 17). The 10 along x widens the rectangle from 40 to 50, the
    // 7 along y is dropped, and the grip ends at (50, 10), still in the middle of the side.
    right->MoveAll(right->X + 10, right->Y + 7, 10, 7);
    EXPECT_EQ(r->DX, 50);
    EXPECT_EQ(r->DY, 20);
    EXPECT_EQ(right->X, 50);
    EXPECT_EQ(right->Y, 10);

    // Turned a quarter, the rectangle's own x is the screen's y: a move along the screen's x
    // does nothing, one along its y moves the side.
    auto* t = Put(p.GetLayer(0), new TTurnedRectangle(100, 100, 140, 120));
    TSelector side(t, 140, 110, 8, 11, EmptyReal);
    side.MoveAll(150, 110, 10, 0);
    EXPECT_EQ(side.X, 140);
    EXPECT_EQ(side.Y, 110);
    side.MoveAll(140, 120, 0, 10);
    EXPECT_EQ(side.X, 140);
    EXPECT_EQ(side.Y, 120);

    // A command grip has no owner and moves nothing.
    TSelector mark(nullptr, 5, 5, GripBasePoint, 7, EmptyReal);
    mark.MoveAll(15, 15, 10, 10);
    EXPECT_EQ(mark.X, 5);
    p.ClearSelectors();
    EXPECT_EQ(p.SelectorCount(), 0);
    EXPECT_EQ(p.GetSelectorsLayer()->Count(), 0);
}

// ---------------------------------------------------------------- lines and rectangles

TEST(LinesAndRectangles, Geometry)
{
    // The screen's y grows downwards, so "down" is +90 in the direction angle and -90 in the
    // natural one. Straight left is the exception to the change of sign: it is 180 in both and not
    // -180.
    const double pi = std::numbers::pi;
    struct Row {
        const char* What;
        int32_t DX, DY;
        double Rotation, Direction, Natural;
    };
    const Row rows[] = {
        {"right", 10, 0, 0, 0, 0},
        {"down", 0, 10, pi / 2, 90, -90},
        {"up", 0, -10, -pi / 2, -90, 90},
        {"left", -10, 0, pi, 180, 180},
        {"left and up", -10, -10, -3 * pi / 4, -135, 135},
    };
    for (const Row& r : rows) {
        TLineObject l(0, 0, r.DX, r.DY);
        EXPECT_NEAR(l.GetRotation(), r.Rotation, 1e-12) << r.What;
        EXPECT_NEAR(l.GetDirectionAngle(), r.Direction, 1e-9) << r.What;
        EXPECT_NEAR(l.BaseAlfaNatural(), r.Natural, 1e-9) << r.What;
        // A vertical line has no slope or intercept, so these fields hold EmptyReal exactly when
        // DX is 0. Code that uses them must test for that first.
        EXPECT_EQ(l.DX == 0, l.Slope == EmptyReal) << r.What;
        EXPECT_EQ(l.DX == 0, l.Intercept == EmptyReal && l.Norm == EmptyReal) << r.What;
    }
    TLineObject l(0, 0, 5, 5);
    // A line has the points 0 and 1. Point 0 cannot be set this way, and index 2 does not exist;
    // both are refused with an exception. A rectangle refuses point 1 as well, as the last check
    // shows.
    EXPECT_THROW(l.SetPoint(0, {1, 1}), EGraphError);
    EXPECT_THROW(l.GetPoint(2), EGraphError);
    // Moving the end to (30, 40) gives a 3-4-5 triangle, so the length is exactly 50 and can be
    // compared without a tolerance.
    l.SetPoint(1, {30, 40});
    EXPECT_EQ(l.GetLength(), 50);
    // A vertical line's bounds are at least one unit wide.
    TLineObject upright(7, 0, 7, 20);
    TUpdateRegion region(false);
    upright.AddBounds(region);
    EXPECT_EQ(region.MaxX - region.MinX, 1);
    // Turning keeps the length in drawing units.
    TLineObject turned(0, 0, 30, 40);
    // The length of 50 is kept and laid along the new direction: a quarter turn points down the
    // screen, giving DX 0 and DY 50.
    turned.SetRotation(pi / 2);
    EXPECT_EQ(turned.DX, 0);
    EXPECT_EQ(turned.DY, 50);
    EXPECT_THROW(TRectangleObject(0, 0, 2, 2).SetPoint(1, {1, 1}), EGraphError);
}

TEST(LinesAndRectangles, RecordsKeepKinds)
{
    for (bool filled : {false, true}) {
        TRectangleObject r(0, 0, 10, 10);
        // Filling a rectangle changes its class number from 5 to 6. The number has to follow the
        // switch, since it is also what shows the kind after reading.
        r.SetFilled(filled);
        EXPECT_EQ(r.ObjClass, filled ? 6 : 5);
        TObjectStream s;
        s.Put(r);
        s.SetPosition(0);
        auto back = s.Get();
        EXPECT_EQ(dynamic_cast<TGraphObject*>(back.get())->ObjClass, filled ? 6 : 5);
    }
    // A line stored without length reads as one unit to the right.
    TLineObject zero(3, 3, 3, 3);
    TObjectStream s;
    s.Put(zero);
    s.SetPosition(0);
    auto back = s.Get();
    auto* l = dynamic_cast<TLineObject*>(back.get());
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->DX, 1);
    EXPECT_EQ(l->DY, 0);
}

TEST(LinesAndRectangles, DeselectedZeroLineLeavesItsPicture)
{
    TConfigKeep keep;
    TVectPicture p;
    TLayer* l = p.GetLayer(0);
    auto* drawn = Put(l, new TLineObject(5, 5, 5, 5));
    // While the line is the one being constructed, having no length is normal, so Deselect leaves
    // it alone.
    keep.Cfg.ConstructionObject = drawn;
    drawn->Deselect();
    EXPECT_EQ(l->Count(), 1);
    keep.Cfg.ConstructionObject = nullptr;
    p.SelectObject(drawn, false);
    // No longer under construction, the line of no length is dropped from both its layer and the
    // selection. The pointer is not used after this call.
    drawn->Deselect();
    EXPECT_EQ(l->Count(), 0);
    EXPECT_TRUE(p.Selection().empty());
}

TEST(LinesAndRectangles, ShiftMakesTheDraggedRectangleSquare)
{
    TVectPicture p;
    auto* r = Put(p.GetLayer(0), new TRectangleObject(0, 0, 10, 10));
    TForm form(nullptr);
    form.SetBounds(0, 0, 100, 80);
    form.Show();
    // The grip is dragged with the mouse while Shift is held.
    SendMouseEvent(&form, WM_MOUSEMOVE, {10, 10}, ssShift | ssLeft);
    // The corner is dragged to (30, 10). With Shift held, the height follows the width, so DY
    // becomes 30.
    r->MoveSelector(2, 30, 10, 0, 20, 0);
    // Sends a move without Shift, so the held key does not reach the next call. The same drag then
    // gives a height of 10.
    SendMouseEvent(&form, WM_MOUSEMOVE, {10, 10}, ssLeft);
    EXPECT_EQ(r->DX, 30);
    EXPECT_EQ(r->DY, 30);
    r->MoveSelector(2, 30, 10, 0, 0, 0);
    EXPECT_EQ(r->DY, 10);
}

TEST(LinesAndRectangles, PaintedWithGripsAtTwoScales)
{
    TConfigKeep keep;
    TBitmap bmp(240, 120);
    TCanvas& dc = *bmp.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 240, 120});
    const double factors[] = {-1, -0.4};
    for (int i = 0; i < 2; ++i) {
        TVectPicture p;
        TLayer* l = p.GetLayer(0);
        // The second round is drawn 120 units further right, so both factors share one bitmap
        // without covering each other.
        const int32_t ox = i * 120;
        auto* line = Put(l, new TLineObject(ox + 10, 100, ox + 50, 20));
        auto* rect = Put(l, new TRectangleObject(ox + 60, 30, ox + 110, 90));
        rect->SetFilled(i == 1);
        // The layer is drawn with the positive factor, 1 or 0.4, while the grips below take the
        // same number with a minus sign. Mixing up the two signs would not be caught by the
        // compiler.
        l->Draw(dc, -factors[i]);
        RestoreGDIObjects(dc);
        for (TGraphObject* o : {static_cast<TGraphObject*>(line), static_cast<TGraphObject*>(rect)}) {
            p.SelectObject(o, false);
            p.CreateSelectorsForSingle();
            // Grips are counted from 1 up to and including the count, and a number without a grip
            // gives null and is passed over.
            for (int32_t g = 1; g <= p.SelectorCount(); ++g)
                if (TSelector* grip = p.GetSelector(g)) grip->Draw(dc, factors[i]);
            RestoreGDIObjects(dc);
            // The single-object grips need exactly one selected object, so the selection is
            // emptied before the next one is taken.
            p.ClearSelection(nullptr, false);
        }
    }
    EXPECT_NE(dc.GetPixel(60 + 120, 60), clWhite);  // the filled rectangle's grip-free edge
    bmp.SaveToFile(ScreenshotPath("picture-lines-rectangles-grips.png"));
}

// ---------------------------------------------------------------- drawing data module

TEST(PictureDataModule, KindsListsAndFoundObject)
{
    // The module is a global that has to exist before this test runs; the assertion stops the test
    // before a null pointer is used.
    ASSERT_NE(DM_Graph, nullptr);
    ASSERT_EQ(DM_Graph->LUp_PictureType->Count(), 2);
    EXPECT_EQ(DM_Graph->LUp_PictureType->GetItem(1)->Caption, LoadStr(950103));
    TVectPicture p;
    p.Kind = 3;
    EXPECT_EQ(p.GetPictureTypeBitmap(), nullptr);  // beyond the listed kinds

    // Clearing the selection (no object excepted) empties the listed objects and tells their tables.
    auto* line = Put(p.GetLayer(0), new TLineObject(0, 0, 9, 9));
    DM_Graph->GraphicSelection.push_back(line);
    DM_Graph->TextSelection.push_back(line);
    // With an object named as the exception, the module's lists are left as they are; only the
    // call with null empties both of them.
    p.ClearSelection(line, true);
    EXPECT_EQ(DM_Graph->GraphicSelection.size(), 1u);
    p.ClearSelection(nullptr, true);
    EXPECT_TRUE(DM_Graph->GraphicSelection.empty());
    EXPECT_TRUE(DM_Graph->TextSelection.empty());
    // Starts at -1, so a handler that writes nothing cannot be mistaken for one that reports 0
    // rows.
    int32_t rows = -1;
    DM_Graph->TD_GraphItems->OnGetCount(nullptr, rows);
    EXPECT_EQ(rows, 0);

    DM_Graph->SyncObject(line, true);
    EXPECT_EQ(p.GetFoundObject(), line);
    EXPECT_EQ(line->GetDrawMode(), dmFound);
    // Freeing the object also clears the picture's pointer to the found object, which would
    // otherwise refer to freed memory.
    delete line;
    EXPECT_EQ(p.GetFoundObject(), nullptr);
}
