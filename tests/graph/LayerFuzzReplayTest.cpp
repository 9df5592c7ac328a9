// Replays the layer fuzz target's seeds and the inputs it once failed on: each must be read or
// refused, never crash, leak or change when stored again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../../fuzz/LayerHarness.h"
#include "common/TestUtil.h"

namespace fs = std::filesystem;

TEST(LayerFuzzReplay, SeedsAndKeptInputsAreReadOrRefused)
{
    int replayed = 0;
    for (const fs::path& folder : {fs::path(TestDataPath("fuzz/layer")), fs::path(TestDataPath("../../fuzz/seeds/layer"))}) {
        if (!fs::is_directory(folder)) continue;
        for (const auto& e : fs::directory_iterator(folder)) {
            std::ifstream in(e.path(), std::ios::binary);
            const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            SCOPED_TRACE(e.path().string());
            fuzzlayer::RunInput(data.data(), data.size());
            ++replayed;
        }
    }
    EXPECT_GE(replayed, 4);
}

TEST(LayerFuzzReplay, SeedsReadWhole)
{
    // The seeds are sound records: each reads as a layer (a refusal would hide a reader fault).
    for (const char* name : {"current", "owned", "system", "older"}) {
        std::ifstream in(TestDataPath(std::string("../../fuzz/seeds/layer/") + name), std::ios::binary);
        const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(data.empty()) << name;
        EXPECT_NO_THROW(fuzzlayer::ReadLayer(data.data() + 1, data.size() - 1, data[0])) << name;
    }
}
