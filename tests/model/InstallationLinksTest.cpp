// What reading gives back beyond the bytes: where an object label places its text, the valve
// sets that hang on radiators, the kinds that a mixing system's valves take when they were
// stored without one, and a mixing system's results read back as its result variant.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RecordBytes.h"
#include "common/TestUtil.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/HvFileStream.h"
#include "foundation/ObjStream16.h"
#include "model/ArmAkces.h"
#include "model/Armakce2.h"
#include "model/Dane.h"
#include "model/GrHvobj.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/Pom.h"
#include "model/Przew.h"
#include "model/Zmiesz.h"

namespace {

std::unique_ptr<TStreamableObject16> ReadRecordBack(TGraphObject16& obj)
{
    TObjectStream16 s;
    s.Put(obj);
    s.SetPosition(0);
    return s.Get();
}

struct LnkResultsVersionScope {
    explicit LnkResultsVersionScope(uint8_t index) { SetFileVersionIndex16(ResultsFileTable16, index); }
    ~LnkResultsVersionScope() { SetFileVersionIndex16(ResultsFileTable16, 0); }
};

template <class T>
std::vector<T*> LnkAll(THvVectPicture& p, const char* layer)
{
    std::vector<T*> found;
    TLayer16* l = p.TypedLayer(layer);
    for (int32_t i = 0; l && i < l->Count(); ++i)
        if (auto* o = dynamic_cast<T*>(l->At(i))) found.push_back(o);
    return found;
}

v16::TConnector* LnkNode(THvVectPicture& p, int32_t x, int32_t y)
{
    auto* node = new v16::TConnector(x, y);
    p.ConnectorsLayer->AddObject(node);
    return node;
}

// A radiator carrying a valve set of the given class and style, with the set's two nodes and
// its two points at the radiator.
template <class Set>
Set* LnkRadiatorOnSet(THvVectPicture& p, int32_t x, uint8_t style)
{
    auto* radiator = new TGrzejnik(x, 100);
    p.TypedLayer(hvlayer::Radiators)->AddObject(radiator);
    auto* set = new Set(x, 160);
    set->SetStyle(style);
    p.TypedLayer(hvlayer::Fittings)->AddObject(set);
    radiator->AttachObject(set);
    set->Radiator = radiator;
    radiator->OnValveSet = 1;
    set->SupplyNode = LnkNode(p, x + 10, 200);
    set->ReturnNode = LnkNode(p, x + 30, 200);
    for (v16::TConnector* n : {set->SupplyNode, set->ReturnNode}) n->AttachObject(set);
    set->RadiatorSupplyPoint = LnkNode(p, x, 95);
    set->RadiatorReturnPoint = LnkNode(p, x + 140, 95);
    for (v16::TConnector* n : {set->RadiatorSupplyPoint, set->RadiatorReturnPoint}) {
        set->AttachObject(n);
        n->AttachObject(set);
    }
    return set;
}

} // namespace

// A read object label sits centred on X (halves to the even side), ends at X, or starts there.
TEST(InstallationLinks, ObjectLabelPlacesItsTextByAlignment)
{
    struct Case {
        uint8_t Alignment;
        int32_t DX;
        int32_t Offset;
    };
    for (const Case& c : {Case{0x10, 40, -20}, Case{0x10, 41, -20}, Case{0x10, 43, -22}, Case{0x20, 40, -40},
                          Case{0x30, 40, -20}, Case{0x00, 40, 0}}) {
        SCOPED_TRACE(int(c.Alignment) * 1000 + c.DX);
        TObjectLabel label(0, 0);
        label.SetGeometry(10, 20, c.DX, 12);
        label.Alignment = c.Alignment;
        label.Offset = 999;
        auto read = ReadRecordBack(label);
        auto* back = dynamic_cast<TObjectLabel*>(read.get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Alignment, c.Alignment);
        EXPECT_EQ(back->Offset, c.Offset);
        EXPECT_EQ(back->DX, c.DX);
    }
}

// A copied room rectangle makes its own label: the room label itself gives no copy, and an
// object label's copy keeps how its text is placed.
TEST(InstallationLinks, CopiesOfLabels)
{
    TPomLabelObject roomLabel(0, 0, 30, -20);
    TGraphObject16* copy = nullptr;
    roomLabel.CopyTo(nullptr, nullptr, copy);
    EXPECT_EQ(copy, nullptr);

    TObjectLabel label(10, 20);
    label.SetGeometry(10, 20, 41, 12);
    label.Alignment = 0x20;
    label.SetAlignment(0x20);
    label.UpdateOffset();
    label.CopyTo(nullptr, nullptr, copy);
    std::unique_ptr<TGraphObject16> owned(copy);
    auto* c = dynamic_cast<TObjectLabel*>(copy);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Alignment, 0x20);
    EXPECT_EQ(c->Offset, -41);
    EXPECT_EQ(c->DX, 41);
}

// A project with radiators on a valve set and on a bottom valve set: saved, read and saved
// again, each set hangs on its radiator again, the radiator knows it is on a set, and the
// bytes stay the same.
TEST(InstallationLinks, RadiatorsOnValveSetsComeBackLinked)
{
    const std::string name = TempPath("valvesets.grd");
    std::filesystem::remove(name);
    {
        TDane doc;
        THvVectPicture& p = *doc.Picture(0);
        LnkRadiatorOnSet<TZawZespObject>(p, 100, 17);
        LnkRadiatorOnSet<TZawZespDolObject>(p, 400, 40);
        doc.EnsureOutdoorTemperature();
        doc.SetFileName(name);
        ASSERT_TRUE(doc.SaveProject());
    }
    const std::string first = ReadAll(name);
    int32_t palettes = 0;
    std::memcpy(&palettes, first.data() + 12 + 4 * 4, 4);
    ASSERT_GT(palettes, 0);
    std::string saved;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TDane doc(TDane::TLoadFromFile{}, name, true);
        ASSERT_FALSE(doc.Untitled);
        THvVectPicture& p = *doc.Picture(0);
        const auto radiators = LnkAll<TGrzejnik>(p, hvlayer::Radiators);
        const auto sets = LnkAll<TZawZespObject>(p, hvlayer::Fittings);
        ASSERT_EQ(radiators.size(), 2u);
        ASSERT_EQ(sets.size(), 2u);
        EXPECT_EQ(dynamic_cast<TZawZespDolObject*>(sets[0]), nullptr);
        EXPECT_NE(dynamic_cast<TZawZespDolObject*>(sets[1]), nullptr);
        for (size_t i = 0; i < 2; ++i) {
            TZawZespObject* set = sets[i];
            TGrzejnik* radiator = radiators[i];
            EXPECT_EQ(set->Radiator, radiator);
            EXPECT_EQ(set->Owner, radiator);
            EXPECT_EQ(radiator->Attached, std::vector<TGraphObject16*>{set});
            EXPECT_EQ(radiator->OnValveSet, 1);
            EXPECT_EQ(radiator->CalculationMark, 0) << "only the sets a run makes are marked";
            ASSERT_TRUE(set->SupplyNode && set->ReturnNode && set->RadiatorSupplyPoint && set->RadiatorReturnPoint);
            EXPECT_EQ(set->SupplyNode->Attached, std::vector<TGraphObject16*>{set});
            EXPECT_EQ(set->RadiatorReturnPoint->Owner, set);
            EXPECT_EQ(set->RadiatorReturnPoint->X, radiator->X + 140);
        }
        ASSERT_TRUE(doc.SaveProject());
        const std::string bytes = ReadAll(name);
        EXPECT_TRUE(bytes.compare(0, size_t(palettes), first, 0, size_t(palettes)) == 0);
        if (round == 1) {
            EXPECT_TRUE(bytes == saved);
        }
        saved = bytes;
    }
}

// Valves stored without a kind (0 or 106) take their variant's kind when the picture is read; a
// valve with a kind of its own keeps it, and a second valve without one becomes kind 2.
TEST(InstallationLinks, MixingValvesTakeTheVariantsKindOnReading)
{
    struct Case {
        uint8_t Variant;
        uint8_t Stored;
        uint8_t Kind;
    };
    const Case cases[] = {
        {0, 0, 61},   {3, 106, 61}, {2, 0, 59},   {10, 106, 59}, {7, 106, 0},  {8, 0, 0},
        {5, 106, 106}, {12, 0, 0},  {15, 106, 106}, {1, 0, 56},  {9, 106, 56}, {16, 0, 56},
        {1, 57, 57},  {2, 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Variant) + "/" + std::to_string(c.Stored));
        THvVectPicture made(nullptr);
        made.NameStr = "VK 1";
        auto* mixing = new TZmieszObject(100, 100);
        mixing->SetStyle(c.Variant);
        made.TypedLayer(hvlayer::MixingSystems)->AddObject(mixing);
        auto* valve = new TArmObject(110, 110);
        valve->SetStyle(c.Stored);
        auto* second = new TArmObject(120, 110);
        second->SetStyle(c.Stored);
        for (TArmObject* v : {valve, second}) {
            made.TypedLayer(hvlayer::Fittings)->AddObject(v);
            mixing->AttachObject(v);
        }
        mixing->Valve = valve;
        mixing->SecondValve = second;
        auto read = LoadPictureBytes(StorePictureBytes(made));
        ASSERT_TRUE(read);
        auto mixings = LnkAll<TZmieszObject>(*read, hvlayer::MixingSystems);
        ASSERT_EQ(mixings.size(), 1u);
        ASSERT_TRUE(mixings[0]->Valve && mixings[0]->SecondValve);
        EXPECT_EQ(mixings[0]->Valve->ObjectSubtype, c.Kind);
        const bool unset = c.Stored == 0 || c.Stored == 106;
        EXPECT_EQ(mixings[0]->SecondValve->ObjectSubtype, unset ? 2 : c.Stored);
    }
}

// A mixing system's results: its record, the second valve's pipe (an empty one outside a run),
// then the first, fourth, third and second sections' ids; read back as the result variant, and
// from older results files without the ids.
TEST(InstallationLinks, MixingSystemResultsReadBack)
{
    TPrzewodZ first(0, 0, 10, 0), second(0, 0, 10, 0), fourth(0, 0, 10, 0);
    first.Id = 0x11;
    second.Id = 0x22;
    fourth.Id = 0x44;
    TZmieszObject mixing(100, 200);
    mixing.SetStyle(3);
    mixing.G1 = 0.25;
    // The secondary sides begin at the system; connector 3 is free.
    mixing.AssignedSections = {&first, &fourth, nullptr, &second};
    fourth.MixingSystem = second.MixingSystem = &mixing;

    TObjectStream16 record;
    mixing.Store(record);
    TObjectStream16 pipe;
    TPrzewodP().StoreResults(pipe);
    TObjectStream16 results;
    results.PutResults(mixing);
    const std::vector<uint8_t> bytes = RecordBytes(results);
    const std::string ids = "11 00 00 00 44 00 00 00 FF FF FF FF 22 00 00 00";
    EXPECT_EQ(HexBytes(bytes), "46 2A " + HexBytes(RecordBytes(record)) + " " + HexBytes(RecordBytes(pipe)) + " " + ids);

    struct Case {
        uint8_t Version;
        size_t Cut;
        std::array<int32_t, 4> Ids;
    };
    for (const Case& c : {Case{0, 0, {0x11, 0x44, -1, 0x22}}, Case{1, 16, {-1, -1, -1, -1}}}) {
        SCOPED_TRACE(int(c.Version));
        LnkResultsVersionScope version(c.Version);
        int64_t left = -1;
        auto read = ReadRecord(std::vector<uint8_t>(bytes.begin(), bytes.end() - std::ptrdiff_t(c.Cut)), left);
        EXPECT_EQ(left, 0) << "the whole record is read";
        auto* back = dynamic_cast<TWZmieszObject*>(read.get());
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->IsResult);
        EXPECT_EQ(back->ObjectKind, TZmieszObject::Kind);
        EXPECT_EQ(back->ObjectSubtype, 3);
        EXPECT_EQ(back->X, 100);
        EXPECT_DOUBLE_EQ(back->G1, 0.25);
        ASSERT_NE(back->SecondValvePipe, nullptr);
        EXPECT_TRUE(back->SecondValvePipe->IsReturn());
        EXPECT_EQ(back->ResultSectionIds, c.Ids);
    }
    // Cut inside the pipe's record: the stream error, not a half-read object.
    int64_t left = 0;
    EXPECT_ANY_THROW(ReadRecord(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2)), left));
}

// On the results picture the stored ids name its sections; an id that names nothing, or an
// object that is no section, leaves the slot empty.
TEST(InstallationLinks, MixingSystemResultFindsItsSections)
{
    THvVectPicture picture(nullptr);
    picture.NameStr = "RS 1";
    auto* pipe = new TPrzewodZ(0, 0, 100, 0);
    picture.TypedLayer(hvlayer::SupplyPipes)->AddObject(pipe);
    auto* mixing = new TWZmieszObject;
    picture.TypedLayer(hvlayer::MixingSystems)->AddObject(mixing);
    pipe->Id = 7;
    mixing->Id = 8;
    mixing->ResultSectionIds = {7, 99999, -1, 8};
    mixing->ResolveLinks();
    EXPECT_EQ(mixing->ResultSections[0], pipe);
    EXPECT_EQ(mixing->ResultSections[1], nullptr);
    EXPECT_EQ(mixing->ResultSections[2], nullptr);
    EXPECT_EQ(mixing->ResultSections[3], nullptr);
}
