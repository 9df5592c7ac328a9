// The results file read back: what the program's own writer left comes back as result objects,
// and a file that is missing, foreign or damaged leaves no results behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "calc/Obieg.h"
#include "catalog16/DaneKat.h"
#include "common/TestUtil.h"
#include "drawing16/Layer16.h"
#include "foundation/HvFileStream.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/OdbInny.h"
#include "model/Przew.h"
#include "model/WOdbInny.h"
#include "model/WOgol.h"
#include "model/WPom.h"
#include "model/Wyniki.h"
#include "platform/rtl/Files.h"
#include "results/ResultPipes.h"
#include "tables/Katalog.h"

namespace {

// A project with a supply pipe and a room on its first picture, its results written as a run
// writes them; answers the project file name.
std::string ReaderWrite(TDane& doc, const std::string& name, int16_t supply)
{
    doc.General->SupplyTemperature = supply;
    doc.General->Summary2 = 1.5;
    auto* pipe = new TPrzewodZ(100, 200, 100, 900);
    pipe->ObjectNumber = 7;
    EXPECT_TRUE(doc.Picture(0)->TypedLayer(hvlayer::SupplyPipes)->AddObject(pipe));
    auto* room = new TPom;
    room->Symbol = "101";
    room->DeliveredHeat = 1234.5;
    doc.Picture(0)->RoomList->Insert(room);
    doc.SetFileName(TempPath(name) + ".grd");
    std::filesystem::remove(TempPath(name) + ".grr");
    doc.SaveResults();
    return doc.FileName();
}

TEST(ResultsReader, ReadsBackWhatTheRunWrote)
{
    struct Case {
        int16_t supply;
        bool cooling;
    };
    for (const Case c : {Case{80, false}, Case{19, false}, Case{18, true}}) {
        SCOPED_TRACE(c.supply);
        TDane doc;
        const std::string project = ReaderWrite(doc, "reader-round", c.supply);
        SetFileVersionIndex16(ProjectFileTable16, 2);
        TWyniki results;
        results.ReadResults(project);
        ASSERT_TRUE(results.Loaded);
        EXPECT_EQ(results.Version, 0);
        EXPECT_EQ(ProjectFileTable16.VersionIndex, 2) << "the project table's index is given back";
        SetFileVersionIndex16(ProjectFileTable16, 0);
        ASSERT_TRUE(results.General);
        EXPECT_EQ(results.General->SupplyTemperature, c.supply);
        EXPECT_DOUBLE_EQ(results.General->QSummer, 1.5) << "the run's summer output";
        EXPECT_EQ(results.General->BufferReserve, 0) << "no reserve in the file reads as none";
        EXPECT_EQ(results.Cooling, c.cooling);
        ASSERT_TRUE(results.Circuits);
        EXPECT_EQ(results.Circuits->GetCount(), 0);
        ASSERT_TRUE(results.FloorHeatingCat && results.LayerMatCat && results.MatCat);
        EXPECT_EQ(results.FloorHeatingCat->GetCount(), doc.FloorConstructions->GetCount());

        ASSERT_EQ(results.Pictures.size(), 1u) << "only the picture that holds objects";
        ASSERT_EQ(results.Picture, results.Pictures.front().get());
        EXPECT_EQ(results.Picture->NameStr, "RR 1");
        const TLayer16* pipes = results.Picture->TypedLayer(hvlayer::SupplyPipes);
        ASSERT_TRUE(pipes);
        ASSERT_EQ(pipes->Count(), 1);
        auto* pipe = dynamic_cast<TWPrzewodZ*>(pipes->At(0));
        ASSERT_TRUE(pipe) << "the pipe is read as its result variant";
        EXPECT_EQ(results.FindObjectById(7), pipe);
        ASSERT_EQ(results.Picture->RoomList->GetCount(), 1);
        auto* room = dynamic_cast<TWPom*>(results.Picture->RoomList->At(0));
        ASSERT_TRUE(room);
        EXPECT_EQ(room->Symbol, "101");
        EXPECT_DOUBLE_EQ(room->QHeaters, 1234.5) << "the heaters' output";
    }
}

TEST(ResultsReader, AFileWithoutPicturesLoadsWithNone)
{
    TDane doc;
    doc.Pictures.clear();
    doc.CurrentPicture = nullptr;
    doc.SetFileName(TempPath("reader-none") + ".grd");
    doc.SaveResults();
    TWyniki results;
    results.ReadResults(doc.FileName());
    EXPECT_TRUE(results.Loaded);
    EXPECT_TRUE(results.Pictures.empty());
    EXPECT_EQ(results.Picture, nullptr);
    EXPECT_EQ(results.FindObjectById(0), nullptr);
}

TEST(ResultsReader, FittingListsFollowTheRunsCouplingsChoice)
{
    // Loading a project clears the switch; the results keep the run's choice for the catalogs.
    const std::string folder = IncludeTrailingPathDelimiter(TempPath("reader-couplings"));
    ForceDirectories(folder);
    TDaneKat holder(folder);
    struct Restore {
        TDaneKat* Saved;
        ~Restore() { DaneKat = Saved; }
    } restore{DaneKat};
    DaneKat = &holder;
    for (const uint8_t couplings : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(int(couplings));
        TDane doc;
        doc.General->Params.FullFittingsList = couplings;
        const std::string project = ReaderWrite(doc, "reader-couplings", 80);
        holder.ResultsFlag = 7;
        TWyniki results;
        results.ReadResults(project);
        ASSERT_TRUE(results.Loaded);
        EXPECT_EQ(holder.ResultsFlag, couplings);
        EXPECT_EQ(results.General->Params.FullFittingsList, 0) << "the general data's own switch is cleared";
    }
}

TEST(ResultsReader, MissingForeignOrDamagedFilesLeaveNoResults)
{
    TDane doc;
    const std::string project = ReaderWrite(doc, "reader-damaged", 80);
    const std::string whole = ReadAll(TempPath("reader-damaged") + ".grr");
    ASSERT_GT(whole.size(), 100u);
    const std::string target = TempPath("reader-bad") + ".grr";
    const auto attempt = [&](const std::string& bytes) {
        std::filesystem::remove(target);
        if (!bytes.empty()) std::ofstream(target, std::ios::binary) << bytes;
        TWyniki results;
        results.Picture = nullptr;
        results.ReadResults(TempPath("reader-bad") + ".grd");
        EXPECT_FALSE(results.Loaded);
        EXPECT_FALSE(results.General);
        EXPECT_FALSE(results.Circuits);
        EXPECT_TRUE(results.Pictures.empty());
        EXPECT_EQ(results.Picture, nullptr);
    };
    {
        SCOPED_TRACE("no file");
        attempt("");
    }
    {
        SCOPED_TRACE("unknown signature");
        attempt("G_HV-RES9.99" + whole.substr(12));
    }
    {
        SCOPED_TRACE("materials position beyond the file");
        std::string bad = whole;
        bad[12] = bad[13] = bad[14] = '\x7f';
        attempt(bad);
    }
    // Cut anywhere, the file never reads as results.
    for (size_t cut = 12; cut < whole.size(); cut += 1 + cut / 40) {
        SCOPED_TRACE(cut);
        attempt(whole.substr(0, cut));
    }
    TWyniki results;
    results.ReadResults(project);
    EXPECT_TRUE(results.Loaded) << "the sound file still reads";
}

// A results file of any version is read in its own form, and afterwards a project holding a
// result object (an other receiver, whose results record differs between versions) opens in the
// project's own form again: the read leaves no older version behind, and the project's read
// takes its own version whatever the results table holds.
TEST(ResultsReader, AfterAnyResultsFileAProjectsResultObjectsReadInTheProjectsForm)
{
    TDane doc;
    TOdbInny model(300, 100);
    model.DisplaySymbol = "AHU-1";
    model.CatSymbol = "AHU";
    model.ResultValue = 3.5;
    TObjectStream16 record;
    record.PutResults(model);
    record.SetPosition(0);
    std::unique_ptr<TStreamableObject16> read = record.Get();
    auto* other = dynamic_cast<TWOdbInny*>(read.get());
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(doc.Picture(0)->TypedLayer(hvlayer::OtherReceivers)->AddObject(other));
    read.release();
    const std::string project = ReaderWrite(doc, "reader-version", 80);
    ASSERT_TRUE(doc.SaveProject());
    const std::string written = ReadAll(TempPath("reader-version") + ".grr");

    for (uint8_t version = 0; version < 6; ++version) {
        SCOPED_TRACE(int(version));
        std::string results = written;
        results.replace(0, 12, ResultsFileTable16.Signatures[version]);
        std::ofstream(TempPath("reader-version") + ".grr", std::ios::binary | std::ios::trunc) << results;
        {
            TWyniki reader;
            reader.ReadResults(project);
            EXPECT_EQ(reader.Version, version) << "the file's own version while it is read";
        }
        EXPECT_EQ(ResultsFileTable16.VersionIndex, 0);

        // Whatever the results table holds, the project's own version decides.
        SetFileVersionIndex16(ResultsFileTable16, version);
        TDane opened(TDane::TLoadFromFile{}, project, false);
        EXPECT_EQ(ResultsFileTable16.VersionIndex, version) << "given back";
        SetFileVersionIndex16(ResultsFileTable16, 0);
        EXPECT_FALSE(opened.Untitled) << "the project opens";
        const TLayer16* layer = opened.Picture(0)->TypedLayer(hvlayer::OtherReceivers);
        ASSERT_EQ(layer->Count(), 1);
        auto* back = dynamic_cast<TWOdbInny*>(layer->At(0));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->DisplaySymbol, "AHU-1");
        EXPECT_EQ(back->CatSymbol, "AHU");
        EXPECT_DOUBLE_EQ(back->ResultValue, 3.5);
    }
}

// A circuit list holding a record of another registered class (a drawing object) is damage: the
// file is refused where the list is read, before anything takes the record for a circuit.
TEST(ResultsReader, ACircuitListHoldingAnotherClassIsRefused)
{
    const std::string stem = TempPath("reader-foreign-circuit");
    std::filesystem::copy_file(TestDataPath("fuzz/results/results-downcast.grr"), stem + ".grr",
                               std::filesystem::copy_options::overwrite_existing);
    TWyniki results;
    results.ReadResults(stem + ".grd");
    EXPECT_FALSE(results.Loaded);
    EXPECT_FALSE(results.Circuits);
    EXPECT_TRUE(results.Pictures.empty());
}

}  // namespace
