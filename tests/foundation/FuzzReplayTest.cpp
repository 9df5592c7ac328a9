// Replays each fuzz target's seeds and the inputs it once failed on: each must be read or
// refused, never crash, leak or break what the harness checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "../../fuzz/CatalogHarness.h"
#include "../../fuzz/FittingsHarness.h"
#include "../../fuzz/HeatLoadHarness.h"
#include "../../fuzz/MarkupHarness.h"
#include "../../fuzz/MaterialsHarness.h"
#include "../../fuzz/MessagesCatalogHarness.h"
#include "../../fuzz/MetafileHarness.h"
#include "../../fuzz/ObjStreamHarness.h"
#include "../../fuzz/Picture16Harness.h"
#include "../../fuzz/ProjectHarness.h"
#include "../../fuzz/PumpsHarness.h"
#include "../../fuzz/ResultsHarness.h"
#include "../../fuzz/SettingsHarness.h"
#include "../../fuzz/UpdateAnswerHarness.h"
#include "../../fuzz/ValuesHarness.h"
#include "../../fuzz/VersionHeaderHarness.h"
#include "../../fuzz/XmlStreamHarness.h"
#include "common/TestUtil.h"

namespace fs = std::filesystem;

namespace {

using TRunInput = std::function<void(const uint8_t*, size_t)>;

// Runs every file of the target's seed folder and of its kept inputs; answers how many.
int ReplayInputs(const std::string& name, const TRunInput& run)
{
    int replayed = 0;
    for (const fs::path& folder : {fs::path(TestDataPath("fuzz/" + name)), fs::path(TestDataPath("../../fuzz/seeds/" + name))}) {
        if (!fs::is_directory(folder)) continue;
        for (const auto& e : fs::directory_iterator(folder)) {
            std::ifstream in(e.path(), std::ios::binary);
            const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            SCOPED_TRACE(e.path().string());
            run(data.data(), data.size());
            ++replayed;
        }
    }
    return replayed;
}

std::optional<std::string> FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(FuzzReplay, KeptInputsOfEachTargetAreReadOrRefused)
{
    const std::string folder = TestTempDir();
    fuzzobj::Setup(folder);
    fuzzxml::Setup(folder);
    fuzzver::Setup(folder);
    fuzzsettings::Setup(folder);
    fuzzpic16::Setup(folder);
    fuzzcat::Setup(folder);
    fuzzmat::SetupRecords();
    fuzzmessages::Setup(folder);
    const struct {
        const char* name;
        TRunInput run;
    } targets[] = {
        {"objstream", fuzzobj::RunInput},   {"xmlstream", fuzzxml::RunInput}, {"verheader", fuzzver::RunInput},
        {"values", fuzzvalues::RunInput},   {"markup", fuzzmarkup::RunInput},
        {"picture16", fuzzpic16::RunInput}, {"catalog", fuzzcat::RunInput},
        {"metafile", fuzzmetafile::RunInput}, {"fittings-records", fuzzfitt::RunRecord},
        {"pumps-records", fuzzpump::RunRecord}, {"materials-records", fuzzmat::RunRecord},
        {"messagescat", fuzzmessages::RunInput}, {"updateanswer", fuzzupdate::RunInput},
    };
    for (const auto& t : targets) {
        SCOPED_TRACE(t.name);
        EXPECT_GT(ReplayInputs(t.name, t.run), 0);
    }
}

TEST(FuzzReplay, KeptProjectFilesAreReadOrRefused)
{
    // The program's start-up registered the classes already.
    fuzzproject::Folder() = TestTempDir();
    // What broke the harness's rules is told by name, not by an abort.
    const auto check = [](const uint8_t* data, size_t size) {
        EXPECT_EQ(fuzzproject::CheckInput(data, size).Fault, "");
    };
    EXPECT_GT(ReplayInputs("project", check), 0);
}

TEST(FuzzReplay, KeptHeatLoadFilesAreReadOrRefused)
{
    // The program's start-up registered the classes already.
    fuzzheatload::Folder() = TestTempDir();
    EXPECT_GT(ReplayInputs("heatload", fuzzheatload::RunInput), 0);
}

TEST(FuzzReplay, KeptResultsFilesAreReadOrRefused)
{
    // The program's start-up registered the classes already.
    fuzzresults::Folder() = TestTempDir();
    EXPECT_GT(ReplayInputs("results", fuzzresults::RunInput), 0);
}

TEST(FuzzReplay, KeptSettingsFilesAreReadOrRefused)
{
    // The harness writes the user's registry store: the test process's own comes back after.
    fuzzsettings::Setup(TestTempDir());
    const std::string store = RegistryFileName(HKEY_CURRENT_USER);
    const std::optional<std::string> saved = FileText(store);
    EXPECT_GT(ReplayInputs("settings", fuzzsettings::RunInput), 0);
    if (saved) {
        std::ofstream(store, std::ios::binary | std::ios::trunc) << *saved;
    } else {
        fs::remove(store);
    }
}
