#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../../fuzz/Stream16Harness.h"
#include "common/TestUtil.h"

namespace fs = std::filesystem;

namespace {

// Replays the fuzz target's seed files and the inputs it once failed on: each must be read
// or refused, never crash or leak.
TEST(Fuzz16Test, KeptInputsAreReadOrRefused)
{
    fuzz16::RegisterFuzzClasses();
    const std::string file = TempPath("fuzz16.grd");
    int replayed = 0;
    for (const fs::path& folder : {fs::path(TestDataPath("fuzz16")), fs::path(TestDataPath("../../fuzz/seeds16"))}) {
        if (!fs::is_directory(folder)) continue;
        for (const auto& e : fs::directory_iterator(folder)) {
            std::ifstream in(e.path(), std::ios::binary);
            const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            SCOPED_TRACE(e.path().string());
            fuzz16::RunInput(data.data(), data.size(), file);
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0);
}

}  // namespace
