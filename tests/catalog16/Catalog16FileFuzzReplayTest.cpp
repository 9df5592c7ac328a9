// Replays the older catalog-file fuzz targets' seeds (the starter set's file of each name) and the
// inputs they once failed on through the program's own open path: each file opens or is refused,
// and a starter file opens with every item it lists found by its symbol.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../../fuzz/Catalog16FileHarness.h"
#include "common/TestUtil.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> C16Bytes(const fs::path& name)
{
    const std::string bytes = ReadAll(name.string());
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

// The starter block catalogs are empty: the block target's seeds are catalogs the program writes
// with a block of each of the older picture target's seed pictures that the program's objects
// make. HV_WRITE_FUZZ_SEEDS=1 writes them anew; each reads whole with its blocks.
TEST(Catalog16FileFuzzReplay, BlockSeedsAreCatalogsOfPictures)
{
    const std::string seeds = TestDataPath("../../fuzz/seeds/cat16_bloki");
    if (const char* write = std::getenv("HV_WRITE_FUZZ_SEEDS"); write && std::string(write) == "1") {
        fs::create_directories(seeds);
        for (const auto& e : fs::directory_iterator(TestDataPath("../../fuzz/seeds/picture16"))) {
            const std::string name = e.path().filename().string();
            TKatalog catalog(10, 0, nullptr);
            auto* block = new TVectPictureKatItem;
            catalog.Insert(block);
            block->SetSymbol(name);
            block->SetDescription("block of " + name);
            try {
                block->Picture = fuzzpic16::FuzzReadPicture(C16Bytes(e.path()));
            } catch (const Exception&) {
                continue;  // a picture of the test objects: no block of the program's
            }
            // A picture the block record cannot hold is refused on writing.
            if (!TKat0::SaveToFile(catalog, seeds + "/" + name + ".BLO", BlockCatalogTable16))
                fs::remove(seeds + "/" + name + ".BLO");
        }
    }
    fuzzcat16::Setup(TestTempDir() + "/cat16-bloki-seeds", "bloki", true);
    int read = 0;
    for (const auto& e : fs::directory_iterator(seeds)) {
        SCOPED_TRACE(e.path().string());
        const std::vector<uint8_t> data = C16Bytes(e.path());
        fuzzcat16::RunInput(data.data(), data.size());
        EXPECT_EQ(fuzzcat16::State().Listed, 1);
        EXPECT_EQ(fuzzcat16::State().Found, 1);
        ++read;
    }
    EXPECT_GE(read, 3);
}

TEST(Catalog16FileFuzzReplay, EveryFileOpensItsStarterFormWholeAndSurvivesTheKeptInputs)
{
    for (const fuzzcat16::TKind& kind : fuzzcat16::Kinds()) {
        const std::string name(kind.Name);
        SCOPED_TRACE(name);
        fuzzcat16::Setup(TestTempDir() + "/cat16-" + name, kind.Name, true);
        const std::vector<uint8_t> seed = C16Bytes(CatalogFileIn(CatalogDataFolder(), std::string(kind.FileName)));
        ASSERT_FALSE(seed.empty());
        fuzzcat16::RunInput(seed.data(), seed.size());
        // The starter block catalogs and Kv data are empty; the other files list items.
        if (name != "bloki" && name != "globaldzl") { EXPECT_GT(fuzzcat16::State().Listed, 0); }
        EXPECT_EQ(fuzzcat16::State().Found, fuzzcat16::State().Listed) << "every listed item found";
        const fs::path kept = TestDataPath("fuzz/cat16_" + name);
        if (fs::is_directory(kept)) {
            for (const auto& e : fs::directory_iterator(kept)) {
                SCOPED_TRACE(e.path().string());
                const std::vector<uint8_t> data = C16Bytes(e.path());
                fuzzcat16::RunInput(data.data(), data.size());
            }
        }
        fuzzcat16::Restore();
    }
}
