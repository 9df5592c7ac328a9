// Replays the catalog-file fuzz targets' seeds (the starter catalogs of each kind) and the inputs
// they once failed on through the data modules' own open path: each file opens or is refused,
// and a starter catalog opens with every item it lists. The record targets (fittings, pumps,
// materials) read whole catalog files of their kinds the same way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../fuzz/CatalogFileHarness.h"
#include "../../fuzz/FittingsHarness.h"
#include "../../fuzz/MaterialsHarness.h"
#include "../../fuzz/PumpsHarness.h"
#include "../../fuzz/RecordSeeds.h"
#include "common/TestUtil.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> CfrBytes(const fs::path& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(CatalogFileFuzzReplay, EveryKindOpensItsStarterCatalogWholeAndSurvivesTheKeptInputs)
{
    const std::string starter = CatalogDataFolder();
    for (const fuzzcatfile::TKind& kind : fuzzcatfile::Kinds()) {
        const std::string ext(kind.Ext);
        SCOPED_TRACE(ext);
        const bool wasRead = kind.Index() && kind.Index()->GetCount() > 0;
        fuzzcatfile::Setup(TestTempDir() + "/catfile-" + ext, kind.Ext, true);
        int replayed = 0;
        // The seeds: every starter catalog of the extension (older forms too).
        for (const auto& e : fs::directory_iterator(starter)) {
            const std::string name = e.path().filename().string();
            if (!AnsiSameText(ExtractFileExt(name), "." + ext)) continue;
            SCOPED_TRACE(name);
            const std::vector<uint8_t> data = CfrBytes(e.path());
            fuzzcatfile::RunInput(data.data(), data.size());
            ++replayed;
            if (name == kind.FileName) {
                EXPECT_GT(fuzzcatfile::State().Listed, 0);
                EXPECT_EQ(fuzzcatfile::State().Found, fuzzcatfile::State().Listed) << "every listed item reads whole";
            }
        }
        EXPECT_GT(replayed, 0);
        const fs::path kept = TestDataPath("fuzz/catfile_" + ext);
        if (fs::is_directory(kept)) {
            for (const auto& e : fs::directory_iterator(kept)) {
                SCOPED_TRACE(e.path().string());
                const std::vector<uint8_t> data = CfrBytes(e.path());
                fuzzcatfile::RunInput(data.data(), data.size());
            }
        }
        fuzzcatfile::Restore(wasRead);
    }
}

TEST(CatalogFileFuzzReplay, RecordTargetsReadTheStarterCatalogsOfTheirKindsAndTheKeptInputs)
{
    const std::string starter = CatalogDataFolder();
    const struct {
        const char* Name;
        void (*Setup)(const std::string&, bool);
        void (*Run)(const uint8_t*, size_t);
    } targets[] = {
        {"fittings", fuzzfitt::Setup, fuzzfitt::RunInput},
        {"pumps", fuzzpump::Setup, fuzzpump::RunInput},
        {"materials", fuzzmat::Setup, fuzzmat::RunInput},
    };
    for (const auto& target : targets) {
        SCOPED_TRACE(target.Name);
        target.Setup(TestTempDir() + "/records-" + target.Name, true);
        const std::vector<const fuzzcatfile::TKind*> kinds = fuzzcatfile::RecordFiles().Kinds;
        std::vector<bool> wasRead;
        for (const fuzzcatfile::TKind* kind : kinds) wasRead.push_back(kind->Index() && kind->Index()->GetCount() > 0);
        // The seeds: the starter catalogs of the target's kinds. Each opens whole as its own kind
        // (the last kind opened is that of the file's extension).
        for (const fuzzcatfile::TKind* kind : kinds) {
            const fs::path file = fs::path(starter) / std::string(kind->FileName);
            SCOPED_TRACE(file.string());
            const std::vector<uint8_t> data = CfrBytes(file);
            ASSERT_FALSE(data.empty());
            fuzzcatfile::RunFile(*kind, fuzzcatfile::RecordFiles().Folder, data.data(), data.size());
            EXPECT_GT(fuzzcatfile::State().Listed, 0);
            EXPECT_EQ(fuzzcatfile::State().Found, fuzzcatfile::State().Listed) << "every listed item reads whole";
            target.Run(data.data(), data.size());
        }
        const fs::path kept = TestDataPath(std::string("fuzz/") + target.Name);
        if (fs::is_directory(kept)) {
            for (const auto& e : fs::directory_iterator(kept)) {
                SCOPED_TRACE(e.path().string());
                const std::vector<uint8_t> data = CfrBytes(e.path());
                target.Run(data.data(), data.size());
            }
        }
        for (size_t i = 0; i < kinds.size(); ++i) fuzzcatfile::Restore(*kinds[i], wasRead[i]);
    }
}

// The seeds written for the record targets hold one item of every class their kinds dispatch:
// each reads back whole, as its own class, through its kind's open path, and answers the
// target's questions.
TEST(CatalogFileFuzzReplay, RecordSeedsOfEveryClassReadBackWholeAsTheirClasses)
{
    const struct {
        const char* Name;
        void (*Setup)(const std::string&, bool);
        void (*Run)(const uint8_t*, size_t);
    } targets[] = {
        {"fittings", fuzzfitt::Setup, fuzzfitt::RunInput},
        {"materials", fuzzmat::Setup, fuzzmat::RunInput},
    };
    for (const auto& target : targets) {
        SCOPED_TRACE(target.Name);
        target.Setup(TestTempDir() + "/seeds-" + target.Name, true);
        const std::vector<const fuzzcatfile::TKind*> kinds = fuzzcatfile::RecordFiles().Kinds;
        std::vector<bool> wasRead;
        for (const fuzzcatfile::TKind* kind : kinds) wasRead.push_back(kind->Index() && kind->Index()->GetCount() > 0);
        const std::string folder = TestTempDir() + "/seed-files-" + target.Name;
        fs::create_directories(folder);
        const std::vector<fuzzseeds::TSeedFile> files = fuzzseeds::WriteSeeds(target.Name, folder);
        ASSERT_FALSE(files.empty());
        for (const fuzzseeds::TSeedFile& file : files) {
            SCOPED_TRACE(file.Name);
            const fuzzcatfile::TKind* kind = fuzzcatfile::KindOf(ExtractFileExt(file.Name).substr(1));
            ASSERT_NE(kind, nullptr);
            const std::vector<uint8_t> data = CfrBytes(fs::path(folder) / file.Name);
            fuzzcatfile::RunFile(*kind, fuzzcatfile::RecordFiles().Folder, data.data(), data.size());
            EXPECT_GE(fuzzcatfile::State().Listed, static_cast<int32_t>(file.Items.size()));
            EXPECT_EQ(fuzzcatfile::State().Found, fuzzcatfile::State().Listed) << "every listed item reads whole";
            for (const fuzzseeds::TSeedItem& written : file.Items) {
                TCatItem* item = nullptr;
                try {
                    item = kind->Full()->FindBySymbol(written.Symbol, true);
                } catch (const Exception& e) {
                    ADD_FAILURE() << written.Symbol << ": " << e.Message;
                }
                ASSERT_NE(item, nullptr) << written.Symbol;
                if (written.FoundAs.empty())
                    EXPECT_EQ(item->RegistrationCode(), written.Code) << written.Symbol;
                else
                    EXPECT_EQ(item->GetSymbol(), written.FoundAs) << written.Symbol;
            }
            target.Run(data.data(), data.size());
        }
        for (size_t i = 0; i < kinds.size(); ++i) fuzzcatfile::Restore(*kinds[i], wasRead[i]);
    }
}
