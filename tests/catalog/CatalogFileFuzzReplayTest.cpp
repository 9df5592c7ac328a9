// Replays the catalog-file fuzz targets' seeds (the starter catalogs of each kind) and the inputs
// they once failed on through the data modules' own open path: each file opens or is refused,
// and a starter catalog opens with every item it lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../fuzz/CatalogFileHarness.h"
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
