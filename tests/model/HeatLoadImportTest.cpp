// Rooms taken over from heat-load results files of the three generations, made byte by byte,
// and files that lie about their lengths, counts and positions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "drawing16/Layer16.h"
#include "foundation/EmptyValues.h"
#include "foundation/HvFileStream.h"
#include "foundation/ObjStream.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/Pom.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Utf8.h"

namespace {

// Little-endian bytes of a results file.
struct TTqrBytes {
    std::string B;
    size_t Size() const { return B.size(); }
    template <typename T> TTqrBytes& Put(T v)
    {
        char raw[sizeof v];
        std::memcpy(raw, &v, sizeof v);
        B.append(raw, sizeof v);
        return *this;
    }
    template <typename T> void PutAt(size_t at, T v) { std::memcpy(&B[at], &v, sizeof v); }
    TTqrBytes& Zeros(size_t n)
    {
        B.append(n, '\0');
        return *this;
    }
    TTqrBytes& Raw(const std::string& s)
    {
        B += s;
        return *this;
    }
    TTqrBytes& Real48(double v)
    {
        uint8_t r[6];
        DoubleToReal48(v, r);
        B.append(reinterpret_cast<const char*>(r), 6);
        return *this;
    }
    TTqrBytes& Ansi(const std::string& utf8)
    {
        const std::string a = Utf8ToAnsi(utf8);
        Put(static_cast<uint16_t>(a.size()));
        return Raw(a);
    }
    TTqrBytes& Wide(const std::string& utf8)
    {
        const std::u16string w = Utf8ToUtf16(utf8);
        Put(static_cast<uint16_t>(w.size()));
        for (char16_t c : w) Put(static_cast<uint16_t>(c));
        return *this;
    }
};

struct TTqrRoom {
    std::string Number;
    std::string Description;
    double Temperature, A, B;
};

constexpr uint32_t TqrRoomType = 0x8400025D;

// A generation 4 or 5 file: one other section, then the room section; a record of another
// type between the rooms. Without rooms section the file has the other section alone.
std::string TqrNewFile(bool wide, const std::vector<TTqrRoom>& rooms, bool withRoomSection = true)
{
    TTqrBytes f;
    f.Raw(wide ? "TQV__RES6.10" : "TQV__RES4.80");
    f.Put<uint8_t>(withRoomSection ? 2 : 1);
    f.Put<int32_t>(7).Put<int32_t>(0);
    const size_t entry = f.Size();
    if (withRoomSection) f.Put<int32_t>(115).Put<int32_t>(0);
    f.Zeros(5);
    const size_t section = f.Size();
    if (withRoomSection) f.PutAt<int32_t>(entry + 4, static_cast<int32_t>(section));
    f.Put<int32_t>(static_cast<int32_t>(rooms.size() + 1)).Zeros(8);
    size_t nextField = 0;
    const auto record = [&](uint32_t type) {
        if (nextField) f.PutAt<int32_t>(nextField, static_cast<int32_t>(f.Size()));
        nextField = f.Size();
        f.Put<int32_t>(0).Put<uint32_t>(type);
    };
    for (size_t i = 0; i < rooms.size(); ++i) {
        if (i == 1) {
            record(0x84000111);
            f.Zeros(40);
        }
        const TTqrRoom& r = rooms[i];
        record(TqrRoomType);
        f.Zeros(14);
        if (wide) {
            f.Wide(r.Number).Wide(r.Description);
        } else {
            f.Ansi(r.Number).Ansi(r.Description);
        }
        f.Zeros(2).Put(r.Temperature).Zeros(164).Put(r.A).Zeros(72).Put(r.B).Zeros(3);
    }
    if (rooms.size() < 2) {
        record(0x84000111);
        f.Zeros(4);
    }
    return f.B;
}

struct TTqrOldRoom {
    int32_t Number;
    double Temperature, Loss, Gains;
    std::string Description;
};

std::string TqrOldFile(const std::vector<TTqrOldRoom>& rooms)
{
    TTqrBytes f;
    f.Raw("TQVA-RES1.20").Put<uint8_t>(1);
    for (int i = 0; i < 4; ++i) f.Put<int32_t>(99);
    const size_t listField = f.Size();
    f.Put<int32_t>(0).Zeros(10);
    f.PutAt<int32_t>(listField, static_cast<int32_t>(f.Size()));
    f.Put<int16_t>(static_cast<int16_t>(rooms.size()));
    for (const TTqrOldRoom& r : rooms)
        f.Put(r.Number).Real48(r.Temperature).Real48(r.Loss).Real48(r.Gains).Ansi(r.Description);
    return f.B;
}

void TqrWrite(const std::string& name, const std::string& bytes)
{
    std::ofstream(name, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class HeatLoadImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = std::make_unique<TDane>();
        doc->ClearModified();
        picture = doc->CurrentPicture;
        ASSERT_NE(picture, nullptr);
        drawn = AddRoom("1", 18, 500, 10, "old");
        auto* rect = new TPomObject(0, 0, 100, 100);
        ASSERT_TRUE(picture->TypedLayer(hvlayer::Rooms)->AddObject(rect));
        drawn->AddRoomObject(rect);
        AddRoom("X", 16, 300, 0, "kept");
        AddRoom("", -32768, EmptyInt, EmptyInt, " ");
    }
    TPom* AddRoom(const std::string& symbol, int16_t t, int32_t loss, int32_t gains, const std::string& desc)
    {
        auto* room = new TPom;
        room->Symbol = symbol;
        room->DesignTemperature = t;
        room->HeatLoss = loss;
        room->HeatGains = gains;
        room->Description = desc;
        picture->RoomList->Insert(room);
        return room;
    }
    // Imports the bytes; answers what the error boxes said since.
    std::string Import(const std::string& bytes)
    {
        const std::string name = TempPath("rooms.tqr");
        TqrWrite(name, bytes);
        doc->General->HeatLoadFileName = name;
        const size_t logStart = SilentLogText().size();
        doc->ImportHeatLoadResults();
        return SilentLogText().substr(logStart);
    }
    TPom* Room(const std::string& symbol) const { return picture->FindRoom(symbol); }
    int RoomCount() const { return picture->RoomList->GetCount(); }

    std::unique_ptr<TDane> doc;
    THvVectPicture* picture = nullptr;
    TPom* drawn = nullptr;
};

TEST_F(HeatLoadImport, NewerGenerationsUpdateAndAddRooms)
{
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "generation 5" : "generation 4");
        SetUp();
        const std::string log = Import(TqrNewFile(wide, {{"1", "Кухня", 20.5, 100, 1000.4}, {" 2 ", "Bad", 24, EmptyReal, 850.5}}));
        EXPECT_EQ(log, "");
        ASSERT_EQ(Room("1"), drawn) << "a present room is updated in place";
        EXPECT_EQ(drawn->DesignTemperature, 20);
        EXPECT_EQ(drawn->HeatLoss, 1100);
        EXPECT_EQ(drawn->HeatGains, 100);
        EXPECT_EQ(drawn->Description, "Кухня");
        EXPECT_EQ(drawn->Imported, 1);
        EXPECT_EQ(drawn->Rectangles.size(), 1u) << "its drawn rectangle stays";
        TPom* added = Room("2");
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->HeatGains, 0) << "no value A: no gains";
        EXPECT_EQ(added->HeatLoss, 850) << "halves go to the even neighbour";
        EXPECT_EQ(added->DesignTemperature, 24);
        EXPECT_EQ(added->Imported, 1);
        ASSERT_NE(Room("X"), nullptr);
        EXPECT_EQ(Room("X")->HeatLoss, 300) << "a room the file lacks stays as it was";
        EXPECT_EQ(RoomCount(), 3) << "the entirely empty room went";
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(CurrentFileVersionTable16, &ProjectFileTable16);
    }
}

TEST_F(HeatLoadImport, OldGenerationNumbersBecomeSymbols)
{
    EXPECT_EQ(Import(TqrOldFile({{36, 21.5, 1234.5, 55.4, "Pokój"}, {1, 19.4, 700.6, 0, "Hall"}})), "");
    TPom* r = Room("10");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->DesignTemperature, 22);
    EXPECT_EQ(r->HeatLoss, 1234);
    EXPECT_EQ(r->HeatGains, 55);
    EXPECT_EQ(r->Description, "Pokoj") << "the code page lacks the letter: its base letter";
    EXPECT_EQ(Room("1"), drawn);
    EXPECT_EQ(drawn->HeatLoss, 701);
    EXPECT_EQ(drawn->Description, "Hall");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(CurrentFileVersionTable16, &ProjectFileTable16);
}

TEST_F(HeatLoadImport, FileWithoutRoomSectionChangesNothing)
{
    EXPECT_EQ(Import(TqrNewFile(false, {{"1", "new", 20, 1, 2}}, false)), "");
    EXPECT_EQ(drawn->HeatLoss, 500);
    EXPECT_EQ(drawn->Description, "old");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(CurrentFileVersionTable16, &ProjectFileTable16);
}

// Each file is refused with the reading caption; the rooms read before the fault stay read,
// none after it is touched.
TEST_F(HeatLoadImport, BrokenFilesAreRefusedKeepingWhatWasRead)
{
    const std::string good = TqrNewFile(false, {{"1", "new", 20, 100, 200}, {"2", "two", 22, 1, 2}});
    // The record between the rooms, and the first room's "next" field.
    const size_t otherType = good.find(std::string("\x11\x01\x00\x84", 4));
    ASSERT_NE(otherType, std::string::npos);
    const size_t firstNext = good.find(std::string("\x5D\x02\x00\x84", 4)) - 4;
    const auto with = [](std::string b, size_t at, int32_t v) {
        std::memcpy(&b[at], &v, 4);
        return b;
    };
    // Signature, section count, two entries and five spare bytes come before the record count.
    const size_t countAt = 12 + 1 + 16 + 5;
    const std::string oldGood = TqrOldFile({{5, 20, 100, 0, "five"}, {6, 20, 100, 0, "six"}});
    const size_t oldCountAt = oldGood.find(std::string("\x02\x00\x05\x00", 4));
    ASSERT_NE(oldCountAt, std::string::npos);
    const size_t oldListField = 12 + 1 + 16;
    struct TCase {
        const char* Name;
        std::string Bytes;
        bool FirstRoomRead;
    } cases[] = {
        {"chain points back to its own record", with(good, firstNext, static_cast<int32_t>(firstNext)), true},
        {"chain points to the file's start", with(good, firstNext, 0), true},
        {"chain points beyond the file", with(good, firstNext, 1 << 30), true},
        {"record count beyond the file", with(good, countAt, 0x7FFFFFF0), false},
        {"negative record count", with(good, countAt, -1), false},
        {"room section beyond the file", with(good, 12 + 1 + 8 + 4, 1 << 30), false},
        {"section count beyond the file", good.substr(0, 12) + std::string(1, '\xFF') + good.substr(13, 20), false},
        {"file cut inside the first room", good.substr(0, otherType - 100), false},
        {"file cut inside the second room", good.substr(0, good.size() - 50), true},
        {"old: room count beyond the file", with(oldGood, oldCountAt, 0x7FFF), false},
        {"old: room list beyond the file", with(oldGood, oldListField, -5), false},
        {"old: text longer than the file", oldGood.substr(0, oldGood.size() - 5) + "\xFF\xFF", true},
        {"unknown signature", "TQV__RES9.99" + good.substr(12), false},
        {"shorter than a signature", "TQV", false},
        {"empty", "", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        const std::string log = Import(c.Bytes);
        EXPECT_NE(log.find("Считывание итогов расчетов"), std::string::npos) << log;
        EXPECT_EQ(CurrentFileVersionTable16, &ProjectFileTable16);
        EXPECT_EQ(Room("2"), nullptr) << "nothing after the fault";
        EXPECT_EQ(Room("6"), nullptr) << "nothing after the fault";
        if (c.FirstRoomRead) {
            const bool old = c.Bytes.compare(0, 4, "TQVA") == 0;
            ASSERT_NE(Room(old ? "5" : "1"), nullptr);
            EXPECT_EQ(Room(old ? "5" : "1")->Imported, 1);
            EXPECT_TRUE(doc->IsModified());
        } else {
            EXPECT_EQ(drawn->HeatLoss, 500);
        }
    }
}

TEST_F(HeatLoadImport, MissingFileIsReported)
{
    doc->General->HeatLoadFileName = TempPath("none.tqr");
    const size_t logStart = SilentLogText().size();
    doc->ImportHeatLoadResults();
    EXPECT_NE(SilentLogText().substr(logStart).find("Считывание итогов расчетов"), std::string::npos);
    EXPECT_EQ(drawn->HeatLoss, 500);
    EXPECT_FALSE(doc->IsModified());
}

} // namespace
