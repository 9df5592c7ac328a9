// The stream records of the engine's labels, texts, level marks, dimension lines, ellipses, arcs,
// triangles, picture objects and system groups: their bytes, what they read back as, the forms
// older files hold, links between objects, and damaged records.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "drawing16/BasgrobjLabels.h"
#include "drawing16/BasgrobjLevels.h"
#include "drawing16/BasgrobjText.h"
#include "drawing16/GraphCon.h"
#include "drawing16/GrobjDim.h"
#include "drawing16/GrobjPicture.h"
#include "drawing16/GrobjShapes.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/HvFileStream.h"
#include "foundation/ObjStream16.h"
#include "model/SysGroupObject.h"
#include "results/DMHv16_32Server.h"

using namespace v16;

namespace {

// Expected records put together field by field, little-endian.
class EngRecord {
public:
    // Returns the record itself, as the other appenders do, so a layout can be written as one
    // chain in stored order.
    EngRecord& U8(uint8_t v)
    {
        Bytes.push_back(v);
        return *this;
    }
    // Copies the value as it lies in memory, so the little-endian result relies on a little-endian
    // host.
    EngRecord& I16(int16_t v) { return Raw(&v, 2); }
    EngRecord& I32(int32_t v) { return Raw(&v, 4); }
    EngRecord& Raw(const void* p, size_t n)
    {
        const auto* b = static_cast<const uint8_t*>(p);
        Bytes.insert(Bytes.end(), b, b + n);
        return *this;
    }
    EngRecord& Block(const std::vector<uint8_t>& b) { return Raw(b.data(), b.size()); }
    // One count byte and then the characters, so the text may have at most 255 of them.
    EngRecord& ShortStr(const std::string& s)
    {
        U8(static_cast<uint8_t>(s.size()));
        return Raw(s.data(), s.size());
    }
    // The count takes two bytes here, which lets a name of 304 characters through where ShortStr
    // could not hold it.
    EngRecord& Str(const std::string& s)
    {
        I16(static_cast<int16_t>(s.size()));
        return Raw(s.data(), s.size());
    }
    // Registration code and the graph object's base record: id, group -1, subtype, X, Y, flags.
    EngRecord& Base(uint16_t code, int32_t id, int32_t x, int32_t y, uint8_t subtype = 0, uint16_t flags = 0)
    {
        // Nineteen bytes in all: 2 for the code, 4 for the id, 2 for the group, 1 for the subtype,
        // 4 each for X and Y, and 2 for the flags.
        return I16(static_cast<int16_t>(code)).I32(id).I16(-1).U8(subtype).I32(x).I32(y).I16(static_cast<int16_t>(flags));
    }
    EngRecord& Line(uint16_t code, int32_t id, int32_t x, int32_t y, int32_t dx, int32_t dy)
    {
        // Adds the extents, not the end point, which brings the record to 27 bytes. Offsets into
        // longer records build on that.
        return Base(code, id, x, y).I32(dx).I32(dy);
    }
    std::vector<uint8_t> Bytes;
};

std::vector<uint8_t> EngBytes(TObjectStream16& s)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    // Writing leaves the position at the end, so it goes back to the start before the whole
    // content is read.
    s.SetPosition(0);
    if (!bytes.empty()) s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

std::vector<uint8_t> EngStored(TStreamableObject16& obj)
{
    TObjectStream16 s;
    s.Put(obj);
    return EngBytes(s);
}

// The stream comes back rewound, so the first Get meets the first registration code.
std::unique_ptr<TObjectStream16> EngStream(const std::vector<uint8_t>& bytes)
{
    auto s = std::make_unique<TObjectStream16>();
    if (!bytes.empty()) s->WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    s->SetPosition(0);
    return s;
}

// Sets the version index that readers and writers test, and puts the old one back.
class EngFileVersion {
public:
    // The index is global state shared by readers and writers. The old table and index are saved
    // before either is changed, and nested guards unwind in reverse order, so an inner one gives
    // the outer one's version back.
    explicit EngFileVersion(uint8_t index)
        : FTable(CurrentFileVersionTable16), FIndex(ProjectFileTable16.VersionIndex)
    {
        ProjectFileTable16.VersionIndex = index;
        CurrentFileVersionTable16 = &ProjectFileTable16;
    }
    ~EngFileVersion()
    {
        ProjectFileTable16.VersionIndex = FIndex;
        CurrentFileVersionTable16 = FTable;
    }

private:
    FileSignatureTable16* FTable;
    uint8_t FIndex;
};

// Consecutive byte values, wrapping after 255, make a lost or shifted byte show in a comparison.
// EngFilled(5, 0x50) gives 0x50 to 0x54.
std::vector<uint8_t> EngFilled(size_t n, uint8_t first)
{
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(first + i);
    return b;
}

// A metafile as stored: its length counting itself, then the data.
std::vector<uint8_t> EngMetafile(size_t dataSize)
{
    EngRecord r;
    // For 6 data bytes the stored length is 10, since its own four bytes count. A bitmap's length,
    // by contrast, covers only the data.
    r.I32(static_cast<int32_t>(dataSize + 4)).Block(EngFilled(dataSize, 0xA0));
    return r.Bytes;
}

// The measures of a drawing image: extents, factor, sizes, the factor again and the format. The
// factor is stored twice and read into one field, so both copies hold the same bytes.
std::vector<uint8_t> EngImageHead()
{
    std::vector<uint8_t> head(68);
    for (size_t i = 0; i < head.size(); ++i) head[i] = static_cast<uint8_t>(i + 1);
    // Bytes 32 to 39 are repeated at 56 to 63. If the two copies differed, the single field read
    // from them could not write both back unchanged.
    std::copy(head.begin() + 32, head.begin() + 40, head.begin() + 56);
    return head;
}

// The image of a drawing with that file name, read as a project gives it: the measures above, a
// metafile of 6 bytes and a drawing block of 5, which the server keeps.
void EngLoadImage(v16::TVIPImage16& image, const std::string& fileName)
{
    EngRecord r;
    const std::vector<uint8_t> head = EngImageHead();
    // The byte after the name tells whether a metafile follows. It is 1 here; with 0 the length of
    // the drawing block comes next.
    r.Raw(head.data(), head.size()).Str(fileName).U8(1).Block(EngMetafile(6)).I32(0);
    r.I32(5).Block(EngFilled(5, 0x50));
    // The stream lives only until the end of this statement, so the image must have taken
    // everything it needs by then.
    image.Load(*EngStream(r.Bytes));
}

// A drawing picture of 200 x 100 with that file name, a metafile of 6 bytes and a block of 5,
// as a file of the current version stores it.
std::vector<uint8_t> EngCadPicture(const std::string& fileName)
{
    EngRecord r;
    const std::vector<uint8_t> head = EngImageHead();
    // The kind lies at byte 30, after the 27 bytes of the line record and three single bytes. One
    // more byte follows it before the graphic begins.
    r.Line(717, 9, 0, 0, 200, 100).U8(0).U8(0).U8(0).U8(pkCad16).U8(1);
    r.Raw(head.data(), head.size()).Str(fileName).U8(1).Block(EngMetafile(6)).I32(0);
    r.I32(5).Block(EngFilled(5, 0x50));
    return r.Bytes;
}

struct EngCase {
    const char* What;
    // A factory instead of an object, so each test works on a fresh one.
    std::function<std::unique_ptr<TGraphObject16>()> Make;
    std::vector<uint8_t> Expected;
    // The ObjectKind expected after reading. It need not tell classes apart: plain and filled arcs
    // share okArc16.
    uint8_t Kind;
    // What the record read back stores; empty when it is the record itself.
    std::vector<uint8_t> Again;
};

// Each case sets an object's fields by hand and spells out the bytes separately, so neither side
// is derived from the other. A class added here is covered both by the round trip and by the
// truncation test. Field values differ within a record as far as possible, so that two swapped
// fields change the bytes.
std::vector<EngCase> EngCases()
{
    std::vector<EngCase> cases;
    {
        auto make = [] {
            auto o = std::make_unique<TLabelObject>(100, 200, 130, 160);
            o->Id = 1;
            o->Direction = ldUp16;
            o->Length = 57;
            o->Thickness = 9;
            return o;
        };
        EngRecord r;
        // The corners (100, 200) and (130, 160) are stored as a position and the extents 30 and
        // -40. The -1 means no owner, and 4 is the stored form of ldUp16.
        r.Line(706, 1, 100, 200, 30, -40).I32(-1).U8(4).I32(57).I32(9);
        cases.push_back({"label", make, r.Bytes, okLabel16, {}});
    }
    {
        auto make = [] {
            auto o = std::make_unique<TTextLabelObject>(-5, 7, 15, 7);
            o->Id = 2;
            o->Direction = ldLeft16;
            o->Length = 57;
            o->Thickness = 4;
            o->Text = "Котёл 2";
            return o;
        };
        // The text is held as Unicode but stored with one byte per character, so these seven
        // characters give a count byte of 7.
        const std::string ansi = "\xCA\xEE\xF2\xB8\xEB 2";
        EngRecord r, again;
        r.Line(707, 2, -5, 7, 20, 0).I32(-1).U8(1).I32(57).I32(4).ShortStr(ansi);
        // Reading sets the shelf length to 20 whatever was stored.
        again.Line(707, 2, -5, 7, 20, 0).I32(-1).U8(1).I32(20).I32(4).ShortStr(ansi);
        cases.push_back({"text label", make, r.Bytes, okTextLabel16, again.Bytes});
    }
    {
        auto make = [] {
            auto o = std::make_unique<TTextObject>(300, 400);
            o->Id = 3;
            o->DX = 101;
            o->DY = 12;
            o->Text = "Zone A";
            o->Framed = 1;
            o->TextFlags = tfHorizontal16 | tfCentred16;
            return o;
        };
        EngRecord r;
        // The final 18 is the horizontal and centred flags combined. The text's offset has no
        // field of its own, because it is worked out again on reading.
        r.Line(715, 3, 300, 400, 101, 12).ShortStr("Zone A").U8(1).U8(18);
        cases.push_back({"text", make, r.Bytes, okText16, {}});
    }
    for (const bool zero : {false, true}) {
        auto make = [zero] {
            // The reference mark derives from the level mark and shares its layout, so only the
            // registration code and the object kind differ.
            std::unique_ptr<TKotaObject> o = zero ? std::make_unique<TKota0Object>(10, 20) : std::make_unique<TKotaObject>(10, 20);
            o->Id = 4;
            o->Level = -45;
            o->SymbolHeight = 8;
            o->TextWidth = 30;
            o->BoxHeight = 16;
            return o;
        };
        EngRecord r;
        // After the base come -1 for no owner, then the level, symbol height, text width and box
        // height, and a last field that stays 0.
        r.Base(zero ? 709 : 708, 4, 10, 20).I32(-1).I32(-45).I32(8).I32(30).I32(16).I32(0);
        cases.push_back({zero ? "reference mark" : "level mark", make, r.Bytes,
                         static_cast<uint8_t>(zero ? okZeroLevelMark16 : okLevelMark16), {}});
    }
    {
        auto make = [] {
            auto o = std::make_unique<TDimObject>(0, 0, -250, 0, dkVertical16);
            o->Id = 5;
            o->Offset = -35;
            o->TextPos = 3;
            o->TextWidth = 44;
            o->TextHeight = 11;
            return o;
        };
        EngRecord r;
        // The dimension's direction is a byte of its own, 21 for dkVertical16, and the subtype in
        // the base record stays 0.
        r.Line(716, 5, 0, 0, -250, 0).U8(21).I32(-35).U8(3).I32(44).I32(11);
        cases.push_back({"dimension", make, r.Bytes, okDimension16, {}});
    }
    for (const bool filled : {false, true}) {
        auto make = [filled] {
            // The constructor takes X, the radius and then Y, so -70, 25, 80 is stored as the
            // position (-70, 80) followed by Rx 25.
            std::unique_ptr<TEllipseObject> o =
                filled ? std::make_unique<TFillEllipseObject>(-70, 25, 80) : std::make_unique<TEllipseObject>(-70, 25, 80);
            o->Id = 6;
            // Set apart from Rx, so the record shows that both radii are stored and in which
            // order.
            o->Ry = 12;
            return o;
        };
        EngRecord r;
        r.Base(filled ? 711 : 703, 6, -70, 80).I32(25).I32(12);
        cases.push_back({filled ? "filled ellipse" : "ellipse", make, r.Bytes,
                         static_cast<uint8_t>(filled ? okFillEllipse16 : okEllipse16), {}});
    }
    for (const bool filled : {false, true}) {
        auto make = [filled] {
            std::unique_ptr<TArcObject> o =
                filled ? std::make_unique<TFillArcObject>(50, 60, 150, 10) : std::make_unique<TArcObject>(50, 60, 150, 10);
            o->Id = 7;
            return o;
        };
        EngRecord r;
        // The end point (150, 10) is stored relative to the start (50, 60), which gives 100 and
        // -50.
        r.Line(filled ? 720 : 719, 7, 50, 60, 100, -50);
        cases.push_back({filled ? "filled arc" : "arc", make, r.Bytes, okArc16, {}});
    }
    {
        auto make = [] {
            auto o = std::make_unique<TFillTraingleObject>(1, 2);
            o->Id = 8;
            o->DX = 40;
            o->DY = 3;
            o->DX3 = -20;
            o->DY3 = 33;
            return o;
        };
        EngRecord r;
        // The second and third corners are both stored as offsets from the first: (40, 3) and then
        // (-20, 33).
        r.Line(721, 8, 1, 2, 40, 3).I32(-20).I32(33);
        cases.push_back({"triangle", make, r.Bytes, okFillTriangle16, {}});
    }
    // Picture objects, one per kind of graphic.
    auto picture = [](uint8_t kind) {
        // The kind is captured by value, because the factory runs long after this call has
        // returned.
        return [kind] {
            auto o = std::make_unique<TWinPictureObject>(0, 0, 200, 100);
            o->Id = 9;
            o->FreeAspect = true;
            o->ShowFrame = true;
            o->Filled = false;
            o->Kind = kind;
            // GraphicData holds the block exactly as stored, with its length in front, for
            // metafiles and bitmaps alike.
            if (kind == pkMetafile16 || kind == pkEnhMetafile16) o->GraphicData = EngMetafile(10);
            if (kind == pkBitmap16) {
                EngRecord bitmap;
                bitmap.I32(7).Block(EngFilled(7, 0x30));
                o->GraphicData = bitmap.Bytes;
            }
            // A drawing keeps its graphic in Image and leaves GraphicData empty, so it is filled
            // by reading an image record.
            if (kind == pkCad16) EngLoadImage(o->Image, "C:\\plans\\floor.dwg");
            return o;
        };
    };
    auto pictureHead = [](uint8_t kind) {
        EngRecord r;
        r.Line(717, 9, 0, 0, 200, 100).U8(1).U8(0).U8(1).U8(kind).U8(0);
        return r;
    };
    // With no graphic the record ends after the head, at 32 bytes.
    cases.push_back({"empty picture", picture(pkNone16), pictureHead(0).Bytes, okWinPicture16, {}});
    for (const uint8_t kind : {pkMetafile16, pkEnhMetafile16}) {
        EngRecord r = pictureHead(kind);
        // Both metafile kinds are followed by a 32-bit zero. The bitmap record below has none and
        // ends with its data.
        r.Block(EngMetafile(10)).I32(0);
        cases.push_back({kind == pkMetafile16 ? "metafile picture" : "enhanced metafile picture", picture(kind), r.Bytes,
                         okWinPicture16, {}});
    }
    {
        EngRecord r = pictureHead(pkBitmap16);
        r.I32(7).Block(EngFilled(7, 0x30));
        cases.push_back({"bitmap picture", picture(pkBitmap16), r.Bytes, okWinPicture16, {}});
    }
    {
        const std::vector<uint8_t> head = EngImageHead();
        EngRecord r = pictureHead(pkCad16);
        r.Raw(head.data(), head.size()).Str("C:\\plans\\floor.dwg").U8(1).Block(EngMetafile(6)).I32(0);
        r.I32(5).Block(EngFilled(5, 0x50));
        cases.push_back({"drawing picture", picture(pkCad16), r.Bytes, okWinPicture16, {}});
    }
    {
        auto make = [] {
            auto o = std::make_unique<TSysGroupObject>();
            o->Id = 10;
            o->X = 5;
            o->Y = 6;
            o->Width = 70;
            o->Height = 80;
            o->SetSymbol("  szk-4 ");
            return o;
        };
        EngRecord r;
        // SetSymbol trims the blanks and changes the letters to capitals, so "  szk-4 " is stored
        // as "SZK-4".
        r.Base(722, 10, 5, 6).I32(70).I32(80).I16(0).Str("SZK-4");
        cases.push_back({"system group", make, r.Bytes, okGroup16, {}});
    }
    return cases;
}

} // namespace

TEST(EngineRecords16, EachClassWritesItsLayoutAndReadsBackTheSame)
{
    EngFileVersion version(0);
    for (const EngCase& c : EngCases()) {
        SCOPED_TRACE(c.What);
        auto obj = c.Make();
        EXPECT_EQ(HexBytes(EngStored(*obj)), HexBytes(c.Expected));

        // Reading starts from the expected bytes, not from those just written, so a mistake made
        // alike by writer and reader cannot cancel out.
        auto back = EngStream(c.Expected)->Get();
        auto* read = dynamic_cast<TGraphObject16*>(back.get());
        ASSERT_NE(read, nullptr);
        // The exact class is compared, since a cast to the base would also accept a plain arc in
        // place of a filled one.
        EXPECT_EQ(typeid(*read), typeid(*obj));
        EXPECT_EQ(read->ObjectKind, c.Kind);
        EXPECT_EQ(HexBytes(EngStored(*read)), HexBytes(c.Again.empty() ? c.Expected : c.Again));
    }
}

TEST(EngineRecords16, EveryRecordCutShortRaisesTheStreamError)
{
    EngFileVersion version(0);
    for (const EngCase& c : EngCases()) {
        // The cut starts at 2 to keep the registration code whole, and stops one byte short of the
        // full record. The 40-byte label is thus tried at 2 to 39 bytes, including cuts that fall
        // exactly between two fields.
        for (size_t n = 2; n < c.Expected.size(); ++n) {
            const std::vector<uint8_t> cut(c.Expected.begin(), c.Expected.begin() + static_cast<std::ptrdiff_t>(n));
            EXPECT_THROW(EngStream(cut)->Get(), EReadError) << c.What << " cut to " << n;
        }
    }
}

TEST(EngineRecords16, GraphicBlockLengthsBeyondTheRecordAreRefused)
{
    EngFileVersion version(0);
    EngRecord head;
    // The head stops before the kind, which each tail supplies along with its own length field.
    head.Line(717, 9, 0, 0, 200, 100).U8(0).U8(0).U8(0);
    struct Case {
        const char* What;
        std::vector<uint8_t> Tail;
    };
    const std::vector<uint8_t> imageHead = EngImageHead();
    auto cad = [&imageHead](int32_t blockLength, size_t blockBytes) {
        EngRecord r;
        // The 0 after the name says there is no metafile, so the block length under test follows
        // at once.
        r.U8(pkCad16).U8(1).Raw(imageHead.data(), imageHead.size()).Str("a.dxf").U8(0).I32(blockLength);
        return r.Block(EngFilled(blockBytes, 0)).Bytes;
    };
    auto tail = [](uint8_t kind, int32_t length, size_t bytes) {
        EngRecord r;
        // The closing zero adds four bytes, so 20 bytes remain after the length when 16 are asked
        // for.
        r.U8(kind).U8(1).I32(length).Block(EngFilled(bytes, 0)).I32(0);
        return r.Bytes;
    };
    // The over-long bitmap and drawing block miss by a single byte: 21 against the 20 left, and 9
    // against 8. A metafile length of 3 is impossible because the length field alone takes 4.
    const Case cases[] = {
        {"metafile longer than the record", tail(pkMetafile16, 4000, 16)},
        {"metafile length not counting itself", tail(pkEnhMetafile16, 3, 16)},
        {"negative metafile length", tail(pkMetafile16, -8, 16)},
        {"bitmap longer than the record", tail(pkBitmap16, 21, 16)},
        {"negative bitmap length", tail(pkBitmap16, -1, 16)},
        {"drawing block longer than the record", cad(9, 8)},
        {"negative drawing block", cad(-4, 8)},
    };
    for (const Case& c : cases) {
        EngRecord r = head;
        r.Block(c.Tail);
        EXPECT_THROW(EngStream(r.Bytes)->Get(), EReadError) << c.What;
    }
}

TEST(EngineRecords16, PictureKindsWithoutStoredGraphicReadAsEmpty)
{
    EngFileVersion version(0);
    struct Case {
        uint8_t Stored;
        uint8_t Read;
    };
    // Icons and unknown kinds carry no data; a CAD graphic of the reading-only kind is written as 4.
    const Case cases[] = {{pkIcon16, pkNone16}, {9, pkNone16}, {pkCadRead16, pkCad16}};
    for (const Case& c : cases) {
        EngRecord r;
        r.Line(717, 9, 0, 0, 200, 100).U8(0).U8(0).U8(0).U8(c.Stored).U8(1);
        // Only the CAD kind is followed by data: the measures, a name, no metafile and a block of
        // length 0.
        if (c.Stored == pkCadRead16) {
            const std::vector<uint8_t> head = EngImageHead();
            r.Raw(head.data(), head.size()).Str("b.dxf").U8(0).I32(0);
        }
        auto stream = EngStream(r.Bytes);
        auto back = stream->Get();
        // Nothing may be left over, or the next record in a file would be read from the wrong
        // place.
        EXPECT_EQ(stream->Remaining(), 0) << int(c.Stored);
        auto* p = dynamic_cast<TWinPictureObject*>(back.get());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetKind(), c.Read) << int(c.Stored);
        // Byte 30 is the kind: 19 bytes of base record, 8 of extents and three single bytes come
        // before it. Storing writes the kind that was read, not the one in the old file.
        EXPECT_EQ(EngStored(*p)[30], c.Read) << int(c.Stored);
    }
}

TEST(EngineRecords16, EllipseOfOlderFilesHasOneRadius)
{
    struct Case {
        uint8_t Version;
        int32_t Rx, Ry;
        bool RyStored;
        int32_t ReadRx, ReadRy;
    };
    // Version indexes grow with age, 0 being the newest. The last case shows that negative radii
    // are raised to 1 as well, each separately.
    const Case cases[] = {
        {6, 30, 12, true, 30, 12},  // 3.00 holds both
        {7, 30, 0, false, 30, 30},  // 2.10: Ry follows Rx
        {8, 0, 0, false, 1, 1},     // 2.00: a radius of 0 becomes 1
        {0, -4, -9, true, 1, 1},
    };
    for (const Case& c : cases) {
        EngFileVersion version(c.Version);
        EngRecord r;
        r.Base(703, 1, 0, 0).I32(c.Rx);
        // Versions 7 and 8 have no second radius, so the field is left out of the record and not
        // written as 0.
        if (c.RyStored) r.I32(c.Ry);
        // The next record follows directly.
        r.Base(700, 2, 3, 4);
        auto s = EngStream(r.Bytes);
        auto back = s->Get();
        auto* e = dynamic_cast<TEllipseObject*>(back.get());
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Rx, c.ReadRx) << int(c.Version);
        EXPECT_EQ(e->Ry, c.ReadRy) << int(c.Version);
        // If the ellipse had taken four bytes too many or too few, this would not find the point's
        // registration code.
        auto next = s->Get();
        ASSERT_NE(dynamic_cast<TPointObject*>(next.get()), nullptr) << int(c.Version);
        EXPECT_EQ(static_cast<TPointObject*>(next.get())->X, 3);
    }
}

TEST(EngineRecords16, DrawingFileNameFollowsTheFileVersion)
{
    // 304 characters, which is more than the older fixed field can hold.
    const std::string longName = std::string(300, 'x') + ".dwg";
    struct Case {
        uint8_t Version;
        size_t FieldBytes;
        size_t ReadLength;
    };
    // 3.60 and newer: a counted string; older: a fixed field of 256 bytes holding 255 characters.
    const Case cases[] = {{0, 2 + 304, 304}, {2, 2 + 304, 304}, {3, 256, 255}, {8, 256, 255}};
    for (const Case& c : cases) {
        EngFileVersion version(c.Version);
        auto source = [&longName] {
            // The sample record has the newest layout, so it must be read under index 0. This
            // inner guard ends with the lambda, and storing below then runs under the version of
            // the case.
            EngFileVersion newest(0);
            return EngStream(EngCadPicture(longName))->Get();
        }();
        auto& p = dynamic_cast<TWinPictureObject&>(*source);
        const std::vector<uint8_t> bytes = EngStored(p);
        // In order: code, rest of the base record, extents, five single bytes, measures, name
        // field, metafile mark, metafile with its length, the zero after it, and the drawing block
        // as 4 bytes of length plus 5 of data.
        EXPECT_EQ(bytes.size(), 2 + 17 + 8 + 5 + 68 + c.FieldBytes + 1 + 10 + 4 + 9) << int(c.Version);
        auto back = EngStream(bytes)->Get();
        auto* read = dynamic_cast<TWinPictureObject*>(back.get());
        ASSERT_NE(read, nullptr);
        // An older version keeps the first 255 characters, so the ".dwg" at the end is lost. The
        // blocks checked next prove that the name field was still passed over at its full width.
        EXPECT_EQ(read->Image.FileName, longName.substr(0, c.ReadLength)) << int(c.Version);
        EXPECT_EQ(read->Image.MetafileData, EngMetafile(6));
        ASSERT_NE(read->Image.PictureObject, nullptr);
        EXPECT_EQ(read->Image.PictureObject->Block, EngFilled(5, 0x50));
    }
}

TEST(EngineRecords16, TextOffsetFollowsAlignmentAfterReading)
{
    struct Case {
        uint8_t Flags;
        int32_t DX;
        int32_t Offset;
    };
    // Left-aligned text has offset 0, centred text minus half its width and right-aligned text
    // minus the whole width. The half is rounded towards zero, so a width of 101 also gives -50.
    const Case cases[] = {{tfHorizontal16, 100, 0}, {tfHorizontal16 | tfCentred16, 100, -50},
                          {tfHorizontal16 | tfCentred16, 101, -50}, {tfVertical16 | tfRightAligned16, 100, -100}};
    for (const Case& c : cases) {
        EngRecord r;
        r.Line(715, 1, 0, 0, c.DX, 10).ShortStr("T").U8(0).U8(c.Flags);
        auto back = EngStream(r.Bytes)->Get();
        auto* t = dynamic_cast<TTextObject*>(back.get());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Offset, c.Offset) << int(c.Flags) << " " << c.DX;
        std::string text;
        t->GetText(text);
        EXPECT_EQ(text, "T");
    }
}

namespace {

std::unique_ptr<TLayer16> EngLayer(const std::string& name)
{
    auto l = std::make_unique<TLayer16>(nullptr);
    l->NameStr = name;
    return l;
}

std::vector<uint8_t> EngStoredPicture(TVectPicture16& picture)
{
    // Numbering restarts with every save. Otherwise the second save of the same picture would
    // carry other ids and could not match the first byte for byte.
    NextObjectId = 0;
    TObjectStream16 s;
    picture.Store(s);
    return EngBytes(s);
}

template <class T>
T* EngFind(TVectPicture16& picture)
{
    // On the ordinary layers the class must match exactly, or a search for TKotaObject could
    // return a TKota0Object. The groups layer is searched last and accepts derived classes too.
    // The result is null when nothing fits, and the picture keeps the object.
    for (int32_t i = 0; i < picture.LayerCount(); ++i)
        for (int32_t k = 0; k < picture.GetLayer(i)->Count(); ++k)
            if (auto* o = dynamic_cast<T*>(picture.GetLayer(i)->At(k)); o && typeid(*o) == typeid(T)) return o;
    for (int32_t k = 0; k < picture.GroupsLayer->Count(); ++k)
        if (auto* o = dynamic_cast<T*>(picture.GroupsLayer->At(k))) return o;
    return nullptr;
}

} // namespace

TEST(EngineRecords16, PictureWithEveryClassSavesReadsAndSavesTheSameBytes)
{
    EngFileVersion version(0);
    TVectPicture16 picture(nullptr);
    picture.AddLayer(EngLayer("Walls"));
    picture.AddLayer(EngLayer("Notes"));
    TLayer16& walls = *picture.GetLayer(0);
    TLayer16& notes = *picture.GetLayer(1);
    auto* wall = new TLineObject(0, 0, 500, 0);
    walls.AddObject(wall);
    auto* label = new TLabelObject(250, 0, 300, -60);
    auto* textLabel = new TTextLabelObject(100, 0, 120, 50);
    textLabel->Text = "Wall";
    auto* mark = new TKotaObject(400, 0);
    for (TGraphObject16* o : std::vector<TGraphObject16*>{label, textLabel, mark}) {
        notes.AddObject(o);
        // Attaching makes the wall the owner of all three, and these are the links checked after
        // reading.
        wall->AttachObject(o);
    }
    auto* text = new TTextObject(10, 10);
    text->Text = "Plan";
    notes.AddObject(text);
    notes.AddObject(new TKota0Object(0, 300));
    notes.AddObject(new TDimObject(0, 100, 500, 100, dkHorizontal16));
    auto* ellipse = new TEllipseObject(50, 20, 60);
    ellipse->Ry = 10;
    walls.AddObject(ellipse);
    auto* disc = new TFillEllipseObject(80, 5, 60);
    disc->Ry = 5;
    walls.AddObject(disc);
    walls.AddObject(new TArcObject(100, 100, 150, 150));
    walls.AddObject(new TFillArcObject(100, 100, 50, 50));
    auto* triangle = new TFillTraingleObject(7, 8);
    triangle->DX = 30;
    walls.AddObject(triangle);
    auto* bitmap = new TWinPictureObject(-100, -100, 0, 0);
    bitmap->Kind = pkBitmap16;
    bitmap->GraphicData = EngRecord().I32(4).Block({1, 2, 3, 4}).Bytes;
    walls.AddObject(bitmap);
    auto* drawing = new TWinPictureObject(200, 200, 300, 300);
    drawing->Kind = pkCad16;
    EngLoadImage(drawing->Image, "D:\\site.dwg");
    walls.AddObject(drawing);
    // The members stay on the walls layer, and the group on the groups layer only refers to them.
    // The links therefore run across layers.
    auto* cabinet = new TSysGroupObject(std::vector<TGraphObject16*>{ellipse, drawing});
    cabinet->SetSymbol("szk");
    picture.GroupsLayer->AddObject(cabinet);

    // Layers read back are as large as their contents; so are these.
    for (TLayer16* l : {&walls, &notes, picture.GroupsLayer.get(), picture.ConnectorsLayer.get()})
        l->Objects().SetCapacity(l->Count());
    const std::vector<uint8_t> first = EngStoredPicture(picture);
    auto back = TVectPicture16::Load(nullptr, *EngStream(first));
    // Load leaves owners as stored ids. AfterLoad turns them into pointers, so it must run before
    // the links are checked or the picture is saved again.
    back->AfterLoad();
    EXPECT_EQ(HexBytes(EngStoredPicture(*back)), HexBytes(first));

    // The links come back.
    auto* wallBack = EngFind<TLineObject>(*back);
    ASSERT_NE(wallBack, nullptr);
    auto* labelBack = EngFind<TLabelObject>(*back);
    auto* textLabelBack = EngFind<TTextLabelObject>(*back);
    auto* markBack = EngFind<TKotaObject>(*back);
    ASSERT_TRUE(labelBack && textLabelBack && markBack);
    EXPECT_EQ(labelBack->Owner, wallBack);
    EXPECT_EQ(textLabelBack->Owner, wallBack);
    EXPECT_EQ(textLabelBack->Text, "Wall");
    EXPECT_EQ(markBack->Owner, wallBack);
    // The wall's own list is rebuilt from its label, text label and mark.
    EXPECT_EQ(wallBack->Attached.size(), 3u);
    auto* cabinetBack = EngFind<TSysGroupObject>(*back);
    ASSERT_NE(cabinetBack, nullptr);
    EXPECT_EQ(cabinetBack->Symbol, "SZK");
    ASSERT_EQ(cabinetBack->Attached.size(), 2u);
    // The picture objects come back with their graphic blocks byte for byte.
    std::vector<TWinPictureObject*> pictures;
    for (int32_t k = 0; k < back->GetLayer(0)->Count(); ++k)
        if (auto* p = dynamic_cast<TWinPictureObject*>(back->GetLayer(0)->At(k))) pictures.push_back(p);
    ASSERT_EQ(pictures.size(), 2u);
    // The layer keeps the order in which objects were added, so the bitmap comes first and the
    // drawing second.
    EXPECT_EQ(pictures[0]->GraphicData, bitmap->GraphicData);
    EXPECT_EQ(pictures[1]->Image.FileName, drawing->Image.FileName);
    EXPECT_EQ(pictures[1]->Image.MetafileData, drawing->Image.MetafileData);
    ASSERT_NE(pictures[1]->Image.PictureObject, nullptr);
    EXPECT_EQ(pictures[1]->Image.PictureObject->Block, EngFilled(5, 0x50));
    EXPECT_EQ(pictures[1]->Group, cabinetBack);
}

TEST(EngineRecords16, StoredOwnersThatNameNothingLeaveTheLinkEmpty)
{
    struct Case {
        const char* What;
        // The owner ids planted in the label and the mark, followed by whether each should end up
        // with an owner.
        int32_t LabelOwner;
        int32_t MarkOwner;
        bool LabelOwned, MarkOwned;
    };
    // Ids in the stored picture: the line 0, the label 1, the mark 2.
    const Case cases[] = {
        {"owners stored", 0, 0, true, true},
        {"unknown ids", 77, -5, false, false},
        {"owning themselves", 1, 2, false, false},
        {"owning each other", 2, 1, true, false},
    };
    for (const Case& c : cases) {
        EngFileVersion version(0);
        TVectPicture16 picture(nullptr);
        picture.AddLayer(EngLayer("0"));
        TLayer16& layer = *picture.GetLayer(0);
        layer.AddObject(new TLineObject(0, 0, 100, 0));
        auto* label = new TLabelObject(10, 0, 20, 20);
        layer.AddObject(label);
        auto* mark = new TKotaObject(50, 0);
        layer.AddObject(mark);
        const std::vector<uint8_t> bytes = EngStoredPicture(picture);
        // The stored ids are set on the objects read, before their links are resolved.
        auto back = TVectPicture16::Load(nullptr, *EngStream(bytes));
        auto* labelBack = dynamic_cast<TLabelObject*>(back->GetLayer(0)->At(1));
        auto* markBack = dynamic_cast<TKotaObject*>(back->GetLayer(0)->At(2));
        ASSERT_TRUE(labelBack && markBack);
        // The ids must be planted before AfterLoad, which is the step that looks them up.
        labelBack->OwnerId = c.LabelOwner;
        markBack->OwnerId = c.MarkOwner;
        back->AfterLoad();
        EXPECT_EQ(labelBack->Owner != nullptr, c.LabelOwned) << c.What;
        EXPECT_EQ(markBack->Owner != nullptr, c.MarkOwned) << c.What;
        // Saved again, a link that was not restored is stored as none.
        const std::vector<uint8_t> again = EngStoredPicture(*back);
        auto reread = TVectPicture16::Load(nullptr, *EngStream(again));
        // This picture is deliberately not passed through AfterLoad, so OwnerId is still the raw
        // stored value. For the pair naming each other, the label stores the mark's id and the
        // mark stores -1.
        EXPECT_EQ(dynamic_cast<TLabelObject*>(reread->GetLayer(0)->At(1))->OwnerId,
                  c.LabelOwned ? labelBack->Owner->Id : -1)
            << c.What;
        EXPECT_EQ(dynamic_cast<TKotaObject*>(reread->GetLayer(0)->At(2))->OwnerId,
                  c.MarkOwned ? markBack->Owner->Id : -1)
            << c.What;
    }
}
