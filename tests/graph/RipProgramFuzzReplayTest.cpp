// Replays the correction program fuzz target's seeds and the inputs it once failed on: each
// must read, list, store and run without a crash, a hang or a leak.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "../../fuzz/RipProgramHarness.h"
#include "common/TestUtil.h"

namespace fs = std::filesystem;

TEST(RipProgramFuzzReplay, SeedsAndKeptInputsRunClean)
{
    int replayed = 0;
    for (const fs::path& folder :
         {fs::path(TestDataPath("fuzz/ripprogram")), fs::path(TestDataPath("../../fuzz/seeds/ripprogram"))}) {
        if (!fs::is_directory(folder)) continue;
        for (const auto& e : fs::directory_iterator(folder)) {
            std::ifstream in(e.path(), std::ios::binary);
            const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            SCOPED_TRACE(e.path().string());
            fuzzripprogram::RunInput(data.data(), data.size());
            ++replayed;
        }
    }
    EXPECT_GE(replayed, 2);
}
