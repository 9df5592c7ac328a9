// The results file after a run: its bytes as the results reader expects them, which pictures
// it holds, and what a target that cannot be written leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "common/TestUtil.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/Layer16.h"
#include "foundation/HeatCarrier.h"
#include "foundation/HvFileStream.h"
#include "foundation/ObjStream16.h"
#include "foundation/StreamValues16.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "tables/Katalog.h"

namespace {

// The bytes one write produces into a memory stream.
template <typename F>
std::string ResBytes(F&& write)
{
    TObjectStream16 s;
    write(s);
    std::string bytes(static_cast<size_t>(s.GetSize()), '\0');
    s.SetPosition(0);
    s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

std::string ResSave(TDane& doc, const std::string& name)
{
    doc.SetFileName(name + ".grd");
    std::filesystem::remove(name + ".grr");
    doc.SaveResults();
    return ReadAll(name + ".grr");
}

TEST(ResultsFile, LayoutOfTheFile)
{
    TDane doc;
    doc.General->Summary2 = 1.5;
    doc.General->Summary3 = -1e17;
    doc.General->Summary4 = 400;
    doc.General->Summary[0] = 0x5A;
    doc.Picture(0)->GetLayer(0)->AddObject(new v16::TLineObject(0, 0, 500, 300));
    doc.Picture(2)->GetLayer(0)->AddObject(new v16::TLineObject(0, 0, 100, 100));
    const TDateTime before = Now();
    const std::string file = ResSave(doc, TempPath("results-layout"));
    const TDateTime after = Now();
    ASSERT_GT(file.size(), 16u);
    EXPECT_EQ(file.substr(0, 12), "G_HV-RES3.80");

    // The general data's project record, then its results part.
    const std::string record = ResBytes([&](TObjectStream16& s) { doc.General->Store(s); });
    EXPECT_EQ(file.substr(16, record.size()), record);
    TObjectStream16 s(TempPath("results-layout.grr"), fmOpenRead);
    s.SetPosition(static_cast<int64_t>(16 + record.size()));
    uint8_t summary[TDOgol::SummarySize];
    s.ReadBuffer(summary, sizeof summary);
    EXPECT_EQ(summary[0], 0x5A);
    EXPECT_DOUBLE_EQ(ReadReal48Value16(s), 1.5);
    EXPECT_EQ(ReadValue16<float>(s), -1e10f) << "an empty value";
    EXPECT_EQ(ReadValue16<int16_t>(s), 32767) << "40000 hundredths stay at the top of the range";
    int16_t stamp[6];
    for (int16_t& v : stamp) v = ReadValue16<int16_t>(s);
    int y, m, d;
    DecodeDate(before, y, m, d);
    int y2, m2, d2;
    DecodeDate(after, y2, m2, d2);
    EXPECT_TRUE((stamp[0] == y && stamp[1] == m && stamp[2] == d) || (stamp[0] == y2 && stamp[1] == m2 && stamp[2] == d2));
    EXPECT_TRUE(stamp[3] == DayOfWeek(before) || stamp[3] == DayOfWeek(after)) << "1 = Sunday";
    EXPECT_GE(stamp[4], 0);
    EXPECT_LE(stamp[4], 23);
    EXPECT_DOUBLE_EQ(ReadReal48Value16(s), KvFactor);
    EXPECT_DOUBLE_EQ(ReadReal48Value16(s), doc.General->ResultsOnlyValue);

    // The constructions in results form; field 2 points at the layered materials after them.
    const std::string constructions = ResBytes([&](TObjectStream16& t) { doc.FloorConstructions->StoreResults(t); });
    const int64_t materials = s.GetPosition() + static_cast<int64_t>(constructions.size());
    int32_t field2 = 0;
    std::memcpy(&field2, file.data() + 12, 4);
    EXPECT_EQ(field2, materials);
    EXPECT_EQ(file.substr(static_cast<size_t>(s.GetPosition()), constructions.size()), constructions);
    const std::string layered = ResBytes([](TObjectStream16& t) { TKatalog(0, 9, nullptr).StoreMarked(t, 0x200); });
    const std::string resistance = ResBytes([](TObjectStream16& t) { TKatalog(0, 10, nullptr).StoreMarked(t, 0x200); });
    EXPECT_EQ(file.substr(static_cast<size_t>(field2), layered.size()), layered);
    size_t pos = static_cast<size_t>(field2) + layered.size();
    EXPECT_EQ(file.substr(pos, resistance.size()), resistance);
    pos += resistance.size();
    // Outside a run the circuits are an empty collection: count, capacity, step, then its flags.
    const int16_t circuits[3] = {0, 100, 10};
    EXPECT_EQ(file.substr(pos, 6), std::string(reinterpret_cast<const char*>(circuits), 6));
    EXPECT_EQ(file.substr(pos + 6, 2), std::string("\x01\x00", 2));
    pos += 6;
    int16_t pictures = -1;
    std::memcpy(&pictures, file.data() + pos + 2, 2);
    EXPECT_EQ(pictures, 2) << "only the pictures that hold objects";
    // Each picture record begins with its room list, then its name.
    const std::string rooms = ResBytes([&](TObjectStream16& t) { doc.Picture(0)->RoomList->StoreResults(t); });
    EXPECT_EQ(file.substr(pos + 4, rooms.size()), rooms);
    const std::string first = std::string(1, char(4)) + "RR 1";
    const std::string third = std::string(1, char(4)) + "KK 2";
    EXPECT_EQ(file.substr(pos + 4 + rooms.size(), first.size()), first);
    const size_t thirdAt = file.find(third, pos + 4);
    EXPECT_NE(thirdAt, std::string::npos);
    EXPECT_EQ(file.find("KK 1", pos + 4), std::string::npos);
    EXPECT_EQ(doc.General->Summary4, 400);
}

TEST(ResultsFile, EmptyValueAndAllPicturesEmpty)
{
    TDane doc;
    doc.General->Summary4 = -1e17;
    const std::string name = TempPath("results-empty");
    const std::string file = ResSave(doc, name);
    EXPECT_EQ(doc.General->Summary4, 0) << "the empty value becomes 0 in the general data";
    const std::string record = ResBytes([&](TObjectStream16& s) { doc.General->Store(s); });
    int16_t hundredths = -1;
    std::memcpy(&hundredths, file.data() + 16 + record.size() + TDOgol::SummarySize + 6 + 4, 2);
    EXPECT_EQ(hundredths, 0);
    int32_t field2 = 0;
    std::memcpy(&field2, file.data() + 12, 4);
    const std::string layered = ResBytes([](TObjectStream16& t) { TKatalog(0, 9, nullptr).StoreMarked(t, 0x200); });
    // The empty circuit collection: a 6-byte header and 2 flag bytes.
    const size_t counts = static_cast<size_t>(field2) + 2 * layered.size() + 8;
    int16_t pictures = -1;
    std::memcpy(&pictures, file.data() + counts, 2);
    EXPECT_EQ(pictures, 1) << "the first picture stands in";
    const std::string rooms = ResBytes([&](TObjectStream16& t) { doc.Picture(0)->RoomList->StoreResults(t); });
    EXPECT_EQ(file.substr(counts + 2 + rooms.size(), 5), std::string(1, char(4)) + "RR 1");
}

TEST(ResultsFile, RoomsCarryTheirDeliveredHeatAndCountedGains)
{
    TDane doc;
    doc.General->Params.MaxGainsShare = 90;
    THvVectPicture& picture = *doc.Picture(0);
    picture.GetLayer(0)->AddObject(new v16::TLineObject(0, 0, 500, 300));
    auto* room = new TPom;
    room->Symbol = "101";
    room->HeatGains = 50;
    room->DeliveredHeat = 1234.5;
    picture.RoomList->Insert(room);
    auto* unset = new TPom;
    unset->Symbol = "102";
    picture.RoomList->Insert(unset);
    // 1000 W from the pipes at 90 %; the bypass of a valve set gives nothing to the room.
    TPrzewodZ pipe(0, 0, 100, 0), second(0, 0, 100, 0), bypass(0, 0, 100, 0);
    pipe.HeatGain = 600;
    second.HeatGain = 400;
    bypass.HeatGain = 5000;
    bypass.ObjectKind = 77;
    room->Pipes = {&pipe, &second, &bypass};
    unset->Pipes = {&pipe};
    const std::string file = ResSave(doc, TempPath("results-rooms"));
    room->Pipes.clear();
    unset->Pipes.clear();

    // The room list: count, capacity, step, then each room under 10809.
    const std::string own = ResBytes([&](TObjectStream16& t) { room->Store(t); });
    const size_t at = file.find(own);
    ASSERT_NE(at, std::string::npos);
    int16_t code = 0;
    std::memcpy(&code, file.data() + at - 2, 2);
    EXPECT_EQ(code, 10809);
    TObjectStream16 s(TempPath("results-rooms.grr"), fmOpenRead);
    s.SetPosition(static_cast<int64_t>(at + own.size()));
    EXPECT_DOUBLE_EQ(ReadReal48Value16(s), 1234.5);
    EXPECT_EQ(ReadValue16<int32_t>(s), 950);
    // A room without gains of its own counts the pipes' share alone.
    const std::string second102 = ResBytes([&](TObjectStream16& t) { unset->Store(t); });
    s.SetPosition(static_cast<int64_t>(file.find(second102) + second102.size()));
    EXPECT_DOUBLE_EQ(ReadReal48Value16(s), 0);
    EXPECT_EQ(ReadValue16<int32_t>(s), 540);
}

TEST(ResultsFile, ReadOnlyTargetIsLeftAlone)
{
    const std::string name = TempPath("results-readonly");
    std::filesystem::remove(name + ".grr");
    {
        TObjectStream16 old(name + ".grr", fmCreate);
        old.WriteBuffer("OLD", 3);
    }
    ASSERT_TRUE(FileSetReadOnly(name + ".grr", true));
    TDane doc;
    doc.SetFileName(name + ".grd");
    const size_t logBefore = SilentLogText().size();
    doc.SaveResults();
    EXPECT_NE(SilentLogText().substr(logBefore).find("Информацию невозможно записать в файл '" + name + ".grr'"),
              std::string::npos);
    EXPECT_EQ(ReadAll(name + ".grr"), "OLD");
    FileSetReadOnly(name + ".grr", false);
}

TEST(ResultsFile, FailedReplaceLeavesTheOldOneAndNoTemporaryFile)
{
    // A folder stands where the results go: the written file cannot take its place.
    const std::string name = TempPath("results-taken");
    std::filesystem::create_directories(name + ".grr/inside");
    TDane doc;
    doc.SetFileName(name + ".grd");
    const size_t logBefore = SilentLogText().size();
    doc.SaveResults();
    EXPECT_NE(SilentLogText().substr(logBefore).find(name + ".grr"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(name + ".grr/inside"));
    EXPECT_FALSE(std::filesystem::exists(name + ".TMP"));
}

}  // namespace
