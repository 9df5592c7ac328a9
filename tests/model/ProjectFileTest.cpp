// The project file: the bytes of a saved project, reading every version, and what a failed save
// or a bad file leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ProjectFixtures.h"
#include "common/TestUtil.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/Config.h"
#include "drawing16/Layer16.h"
#include "foundation/HvFileStream.h"
#include "foundation/IntSets.h"
#include "foundation/ObjStream16.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/PullDownSBtnRes.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrTables.h"
#include "tables/Katalog.h"
#include "tables/VarKat.h"

namespace {

int32_t PfInt32(const std::string& bytes, size_t pos)
{
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + pos, 4);
    return v;
}

int16_t PfInt16(const std::string& bytes, size_t pos)
{
    int16_t v = 0;
    std::memcpy(&v, bytes.data() + pos, 2);
    return v;
}

void PfWrite(const std::string& name, const std::string& bytes)
{
    std::filesystem::remove(name);
    TObjectStream16 s(name, fmCreate);
    s.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// A project with something in each part, saved under the name.
std::string PfSaveSample(const std::string& name)
{
    std::filesystem::remove(name);
    TDane doc;
    doc.General->ProjectName = "Школа";
    doc.General->Zone = 33;
    doc.TemperatureVars->Add("TW", 21.5);
    doc.LabelMasks[2] = 3;
    auto* room = new TPom;
    room->Symbol = "101";
    room->HeatLoss = 1200;
    doc.Picture(1)->RoomList->Insert(room);
    doc.Picture(1)->GetLayer(0)->AddObject(new v16::TLineObject(0, 0, 500, 300));
    doc.EnsureOutdoorTemperature();
    doc.Modified = true;
    doc.SetFileName(name);
    EXPECT_TRUE(doc.SaveProject());
    EXPECT_FALSE(doc.Untitled);
    EXPECT_FALSE(doc.IsModified());
    return ReadAll(name);
}

std::unique_ptr<TDane> PfLoad(const std::string& name)
{
    return std::make_unique<TDane>(TDane::TLoadFromFile{}, name, true);
}

}  // namespace

TEST(ProjectFileTest, SavedProjectByteByByte)
{
    const std::string name = TempPath("bytes.grd");
    const std::string bytes = PfSaveSample(name);
    ASSERT_GT(bytes.size(), 1300u);
    EXPECT_EQ(bytes.substr(0, 12), "G_HV-DAT3.80");
    std::vector<int32_t> dir;
    for (int i = 0; i < 9; ++i) dir.push_back(PfInt32(bytes, 12 + 4 * size_t(i)));
    EXPECT_EQ(dir[0], 140);
    EXPECT_EQ(bytes.substr(12 + 36, 92), std::string(92, '\0')) << "the reserved directory bytes";
    EXPECT_LT(dir[3], dir[6]);
    EXPECT_LT(dir[6], dir[7]);
    EXPECT_LT(dir[7], dir[8]);
    EXPECT_LT(dir[8], dir[4]);
    EXPECT_LT(dir[4], dir[5]);
    // The flat-station settings follow the general data.
    EXPECT_EQ(dir[0] + TDOgol::RecordSize, 1231);
    EXPECT_EQ(PfInt32(bytes, 1231), 12) << "the number of flat-station settings stored";
    // Empty constructions, and no material marked used.
    const std::vector<int16_t> constructions = {PfInt16(bytes, size_t(dir[1])), PfInt16(bytes, size_t(dir[1]) + 2),
                                                PfInt16(bytes, size_t(dir[1]) + 4)};
    EXPECT_EQ(constructions, (std::vector<int16_t>{0, 10, 10}));
    EXPECT_EQ(dir[2], dir[1] + 6);
    for (int entry : {2, 3}) {
        const size_t p = size_t(dir[size_t(entry)]);
        EXPECT_EQ((std::vector<int16_t>{PfInt16(bytes, p), PfInt16(bytes, p + 2), PfInt16(bytes, p + 4)}),
                  (std::vector<int16_t>{0, 0, 10}))
            << "materials entry " << entry;
    }
    EXPECT_EQ(dir[6], dir[3] + 6);
    // The variables, then the masks and the pictures.
    TObjectStream16 s(name, fmOpenRead);
    s.SetPosition(dir[8]);
    TVarKat globals;
    globals.Load(s);
    const size_t masks = size_t(s.GetPosition());
    std::vector<int32_t> read;
    for (int i = 0; i < 12; ++i) read.push_back(PfInt32(bytes, masks + 4 * size_t(i)));
    EXPECT_EQ(read, (std::vector<int32_t>{15, 7, 3, 7, 65535, 65535, 15, 15, 7, 7, 65535, 65535}));
    EXPECT_EQ(PfInt16(bytes, masks + 48), 15) << "the picture count";
    // The palettes and the configuration close the file.
    s.SetPosition(dir[4]);
    TPullDownSBtnRes palettes;
    EXPECT_TRUE(palettes.Load(s, 0));
    EXPECT_EQ(s.GetPosition(), dir[5]);
    TConfig config;
    config.ReadLayout(s);
    EXPECT_EQ(s.GetPosition(), int64_t(bytes.size()));
    EXPECT_EQ(config.Layout, TConfigLayout());
}

TEST(ProjectFileTest, SavedReadAndSavedAgainGivesTheSameBytes)
{
    const std::string name = TempPath("again.grd");
    const std::string first = PfSaveSample(name);
    const auto resave = [&] {
        auto doc = PfLoad(name);
        EXPECT_FALSE(doc->Untitled);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_TRUE(doc->SaveProject());
        return doc;
    };
    {
        auto doc = resave();
        EXPECT_EQ(doc->General->ProjectName, "Школа");
        EXPECT_EQ(doc->General->Zone, 33);
        ASSERT_EQ(doc->PictureCount(), 15);
        ASSERT_NE(doc->Picture(1)->FindRoom("101"), nullptr);
        EXPECT_EQ(doc->Picture(1)->FindRoom("101")->HeatLoss, 1200);
        EXPECT_NE(doc->TemperatureVars->Find("TW"), nullptr);
        ASSERT_NE(doc->TemperatureVars->Find("TE"), nullptr);
        EXPECT_DOUBLE_EQ(doc->TemperatureVars->Find("TE")->Value, -20);
    }
    const std::string second = ReadAll(name);
    EXPECT_EQ(ReadAll(name.substr(0, name.size() - 3) + "~grd"), first) << "the backup is the file saved before";
    resave();
    EXPECT_EQ(ReadAll(name), second);
    // A new project's file is already what every later save writes, palettes included.
    EXPECT_EQ(first, second);
}

TEST(ProjectFileTest, OlderVersionsAreRead)
{
    struct TVersionCase {
        const char* What;
        uint8_t Version;
        int Pictures;
    };
    const TVersionCase cases[] = {{"3.80", 0, 2}, {"3.70", 1, 3}, {"3.60", 2, 2}, {"3.50", 3, 1}, {"3.20", 4, 2},
                                  {"3.10", 5, 2}, {"3.00", 6, 1}, {"2.10", 7, 1},  {"2.00", 8, 1}};
    for (const TVersionCase& c : cases) {
        const std::string name = TempPath(std::string("old") + c.What + ".grd");
        TOgolFixture f;
        WriteProjectFixture(name, c.Version, f, c.Pictures);
        const std::string before = ReadAll(name);
        EquipmentData().FlatStations.Settings.ColdWater = 12;
        const std::string log = SilentLogText();
        auto doc = PfLoad(name);
        EXPECT_EQ(SilentLogText(), log) << c.What << " loads without a message";
        EXPECT_EQ(ReadAll(name), before) << "reading leaves the file alone";
        EXPECT_FALSE(doc->Untitled) << c.What;
        EXPECT_EQ(doc->General->ProjectName, "Dom") << c.What;
        EXPECT_DOUBLE_EQ(EquipmentData().FlatStations.Settings.ColdWater, c.Version == 0 ? 8 : 10)
            << c.What << ": flat-station data in 3.80 only";
        EXPECT_EQ(doc->LabelMasks[11], 111) << c.What;
        EXPECT_NE(doc->TemperatureVars->Find("TE"), nullptr) << c.What;
        EXPECT_EQ(Config().Layout.RoomStep1000, 1) << c.What << ": the parameters after the palettes are read";
        if (c.Version <= 6) {
            ASSERT_EQ(doc->PictureCount(), c.Pictures) << c.What;
            EXPECT_NE(doc->TemperatureVars->Find("TI"), nullptr) << c.What;
            EXPECT_EQ(doc->Picture(0)->NameStr, "P1");
        } else {
            ASSERT_EQ(doc->PictureCount(), 15) << c.What;
            EXPECT_EQ(doc->Picture(0)->NameStr, "RR 1") << c.What;
            for (int i = 1; i < 15; ++i) EXPECT_EQ(doc->Picture(i)->NameStr, "KK " + std::to_string(i)) << c.What;
            EXPECT_EQ(doc->Picture(5)->LayerCount(), doc->Picture(0)->LayerCount()) << c.What;
            EXPECT_EQ(doc->TemperatureVars->Find("TI"), nullptr) << c.What << ": no variables before 3.00";
        }
        // A room symbol stored as a number before 3.60.
        EXPECT_NE(doc->Picture(0)->FindRoom("10"), nullptr) << c.What;
        if (c.Version >= 5 && c.Version <= 6) {
            EXPECT_EQ(doc->General->Zone, 20) << c.What;
            EXPECT_EQ(doc->General->GainsShare, 100) << c.What;
        }
        const TIntSet& nine = doc->Palettes->List(9).TypeSet();
        EXPECT_TRUE(nine.Contains(22)) << c.What;
        EXPECT_FALSE(doc->Palettes->List(13).TypeSet().Contains(41)) << c.What << ": the orifice kinds are not offered";
    }
    Config().SetDefaults();
    ProjectFileTable16.VersionIndex = 0;
}

TEST(ProjectFileTest, ReadOnlyProjectIsNotWritten)
{
    const std::string name = TempPath("readonly.grd");
    const std::string before = PfSaveSample(name);
    ASSERT_TRUE(FileSetReadOnly(name, true));
    TDane doc;
    doc.Modified = true;
    doc.SetFileName(name);
    const size_t logBefore = SilentLogText().size();
    EXPECT_FALSE(doc.SaveProject());
    EXPECT_NE(SilentLogText().substr(logBefore).find("Информацию невозможно записать в файл '" + name), std::string::npos);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ReadAll(name), before);
    FileSetReadOnly(name, false);
}

TEST(ProjectFileTest, AFolderInTheProjectsPlaceIsLeftAlone)
{
    // A folder stands where the project file goes: nothing is written, and the message names
    // the project and the reason.
    const std::string folder = TempPath("taken.grd");
    std::filesystem::create_directories(folder + "/inside");
    TDane doc;
    doc.Modified = true;
    doc.SetFileName(folder);
    const size_t logBefore = SilentLogText().size();
    EXPECT_FALSE(doc.SaveProject());
    const std::string log = SilentLogText().substr(logBefore);
    EXPECT_NE(log.find(folder), std::string::npos) << log;
    EXPECT_NE(log.find(LoadStr(50754)), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside"));
    EXPECT_FALSE(std::filesystem::exists(TempPath("taken.TMP")));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.Untitled);
}

// A file that cannot be read leaves an empty project, and the message says what is wrong with it:
// a project of a version the program does not know, a damaged project, or no project at all.
TEST(ProjectFileTest, AFileThatCannotBeReadIsToldForWhatItIs)
{
    const std::string sample = PfSaveSample(TempPath("refused-sample.grd"));
    const char* version = "Неверная версия файла";
    const char* damaged = "' поврежден: ";
    const char* notProject = "не является файлом данных проекта или поврежден";
    std::string garbage(3000, '\0');
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919 + 13) % 251);
    const struct {
        const char* What;
        std::string Bytes;
        const char* Told;
    } cases[] = {
        {"a newer version", "G_HV-DAT9.99" + std::string(400, '\x01'), version},
        {"an older version", "G_HV-DAT1_00" + sample.substr(12), version},
        {"cut after the signature", sample.substr(0, 12), damaged},
        {"cut in the general data", sample.substr(0, 600), damaged},
        {"garbage after the signature", sample.substr(0, 12) + garbage, damaged},
        {"garbage", garbage, notProject},
        {"empty", "", notProject},
        {"cut inside the signature", sample.substr(0, 7), notProject},
        {"a results file", "G_HV-RES3.80" + sample.substr(12), notProject},
        {"the signature's letters with garbage for the version", "G_HV-DAT\xff\x02" + sample.substr(10), notProject},
    };
    const std::string name = TempPath("refused.grd");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        PfWrite(name, c.Bytes);
        const size_t logBefore = SilentLogText().size();
        auto doc = PfLoad(name);
        EXPECT_TRUE(doc->Untitled);
        EXPECT_EQ(doc->FileName(), "BEZNAZWY.grd");
        EXPECT_EQ(doc->PictureCount(), 15);
        const std::string told = SilentLogText().substr(logBefore);
        EXPECT_NE(told.find(c.Told), std::string::npos) << told;
        EXPECT_NE(told.find(name), std::string::npos) << told;
        for (const char* other : {version, damaged, notProject})
            if (other != c.Told) { EXPECT_EQ(told.find(other), std::string::npos) << told; }
        EXPECT_EQ(told.find(": -"), std::string::npos) << told;
        EXPECT_EQ(ReadAll(name), c.Bytes);
    }
    ProjectFileTable16.VersionIndex = 0;
}

// A project whose start is whole and the rest garbage: the message says that the file is damaged,
// from which byte on, and how many pictures were read; it never gives a bare "-" for a reason.
TEST(ProjectFileTest, GarbageAfterAWholeStartIsToldWithWhereAndWhatWasRead)
{
    const std::string sample = ReadAll(TestDataPath("flat/five-radiators.grd"));
    ASSERT_GT(sample.size(), 20000u);
    const std::string name = TempPath("garbage-tail.grd");
    for (size_t whole : {size_t(2000), size_t(5000)}) {
        for (uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::to_string(whole) + " whole bytes, seed " + std::to_string(seed));
            std::string bytes = sample.substr(0, whole);
            uint32_t x = seed;
            while (bytes.size() < sample.size()) {
                x = x * 1664525u + 1013904223u;
                bytes += static_cast<char>(x >> 24);
            }
            PfWrite(name, bytes);
            const size_t logBefore = SilentLogText().size();
            auto doc = PfLoad(name);
            const std::string told = SilentLogText().substr(logBefore);
            EXPECT_NE(told.find("Файл '" + name + "' поврежден: после "), std::string::npos) << told;
            EXPECT_NE(told.find("-го байта из " + std::to_string(sample.size())), std::string::npos) << told;
            EXPECT_NE(told.find("Считано рисунков: 0."), std::string::npos) << told;
            EXPECT_EQ(told.find(": -"), std::string::npos) << told;
            EXPECT_TRUE(doc->IsModified()) << "a save would drop what was not read";
        }
    }
    Config().SetDefaults();
}

TEST(ProjectFileTest, CutFilesNeverLeaveAPartProject)
{
    const std::string sample = TempPath("whole.grd");
    const std::string bytes = PfSaveSample(sample);
    const int32_t palettes = PfInt32(bytes, 12 + 16);
    const std::string cut = TempPath("cut.grd");
    for (size_t length : {size_t(12), size_t(100), size_t(600), size_t(1231), size_t(1300)}) {
        PfWrite(cut, bytes.substr(0, length));
        const size_t logBefore = SilentLogText().size();
        auto doc = PfLoad(cut);
        EXPECT_TRUE(doc->Untitled) << length;
        EXPECT_EQ(doc->PictureCount(), 15) << length;
        EXPECT_EQ(doc->General->ProjectName, "") << length;
        EXPECT_NE(SilentLogText().size(), logBefore) << length << ": the failure is reported";
    }
    // Cut inside the pictures: those read are kept, and the loss is told.
    PfWrite(cut, bytes.substr(0, size_t(palettes) - 10));
    const size_t logBefore = SilentLogText().size();
    auto doc = PfLoad(cut);
    EXPECT_FALSE(doc->Untitled);
    EXPECT_EQ(doc->PictureCount(), 14);
    const std::string told = SilentLogText().substr(logBefore);
    EXPECT_NE(told.find("Считано рисунков: 14."), std::string::npos) << told;
    EXPECT_NE(told.find("поврежден"), std::string::npos) << told;
    EXPECT_TRUE(doc->IsModified()) << "a save would drop the pictures not read";
    Config().SetDefaults();
}

// A file cut in its last sections (the tool palettes, the program's parameters) opens with all
// its pictures, tells what could not be read, and counts as changed: a save would drop it.
TEST(ProjectFileTest, AFileCutInItsPalettesOrParametersIsToldAndCountsAsChanged)
{
    const std::string sample = PfSaveSample(TempPath("late-sample.grd"));
    struct Case {
        const char* What;
        std::string Whole, Cut;
        const char* Told;
    };
    const Case cases[] = {
        {"3.80 cut inside palette list 9", ReadAll(TestDataPath("project/start.grd")),
         ReadAll(TestDataPath("project/start-truncated.grd")), "Палитры инструментов считаны не полностью"},
        {"2.10 cut inside the parameters", ReadAll(TestDataPath("../../fuzz/seeds/project/v7.grd")),
         ReadAll(TestDataPath("project/v210-truncated.grd")), "Параметры работы программы не считаны"},
        {"3.80 cut inside the parameters", sample, sample.substr(0, sample.size() - 20),
         "Параметры работы программы не считаны"},
    };
    const std::string whole = TempPath("late-whole.grd"), cut = TempPath("late-cut.grd");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        PfWrite(whole, c.Whole);
        PfWrite(cut, c.Cut);
        int pictures = 0;
        {
            auto full = PfLoad(whole);
            pictures = full->PictureCount();
            EXPECT_FALSE(full->IsModified());
        }
        const size_t logBefore = SilentLogText().size();
        auto doc = PfLoad(cut);
        EXPECT_FALSE(doc->Untitled);
        EXPECT_EQ(doc->PictureCount(), pictures);
        const std::string told = SilentLogText().substr(logBefore);
        EXPECT_NE(told.find(c.Told), std::string::npos) << told;
        EXPECT_NE(told.find(cut), std::string::npos) << "the reader's message names the file: " << told;
        EXPECT_TRUE(doc->IsModified());
    }
    Config().SetDefaults();
    ProjectFileTable16.VersionIndex = 0;
}
