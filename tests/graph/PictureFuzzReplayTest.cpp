// Replays the picture fuzz target's seeds and the inputs it once failed on: each must be read
// or refused, never crash, leak or change when stored again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../../fuzz/PictureHarness.h"
#include "common/TestUtil.h"

namespace fs = std::filesystem;

namespace {
std::vector<uint8_t> FileBytes(const fs::path& Path)
{
    std::ifstream in(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

TEST(PictureFuzzReplay, SeedsAndKeptInputsAreReadOrRefused)
{
    int replayed = 0;
    for (const fs::path& folder :
         {fs::path(TestDataPath("fuzz/picture")), fs::path(TestDataPath("../../fuzz/seeds/picture"))}) {
        if (!fs::is_directory(folder)) continue;
        // In name order: inputs named alike are played in turn, as the fuzzer once played them,
        // since edits leave state behind them (undo references, the clipboard).
        std::vector<fs::path> inputs;
        for (const auto& e : fs::directory_iterator(folder)) inputs.push_back(e.path());
        std::sort(inputs.begin(), inputs.end());
        for (const fs::path& input : inputs) {
            const std::vector<uint8_t> data = FileBytes(input);
            SCOPED_TRACE(input.string());
            fuzzpicture::RunInput(data.data(), data.size());
            ++replayed;
        }
    }
    EXPECT_GE(replayed, 3);
}

TEST(PictureFuzzReplay, SeedsReadWhole)
{
    // The seeds are sound records: each reads as a picture with layers and objects.
    for (const char* name : {"current", "results", "older", "owned-labels"}) {
        const std::vector<uint8_t> data = FileBytes(TestDataPath(std::string("../../fuzz/seeds/picture/") + name));
        ASSERT_FALSE(data.empty()) << name;
        std::unique_ptr<TVectPicture> p;
        EXPECT_NO_THROW(p = fuzzpicture::ReadPicture(data.data() + 1, data.size() - 1, data[0])) << name;
        ASSERT_TRUE(p) << name;
        EXPECT_GT(p->LayerCount(), 0) << name;
    }
}
