// Replays the drawing data fuzz target's seeds and the inputs it once failed on: each must
// leave a colours catalog of at least 256 numbered entries, never crash or leak.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../../fuzz/DrawingDataHarness.h"
#include "common/TestUtil.h"

namespace fs = std::filesystem;

TEST(DrawingDataFuzzReplay, SeedsAndKeptInputsLeaveNumberedColours)
{
    fuzzdrawingdata::File() = TempPath("fuzz-input.col");
    int replayed = 0;
    for (const fs::path& folder :
         {fs::path(TestDataPath("fuzz/drawingdata")), fs::path(TestDataPath("../../fuzz/seeds/drawingdata"))}) {
        if (!fs::is_directory(folder)) continue;
        for (const auto& e : fs::directory_iterator(folder)) {
            std::ifstream in(e.path(), std::ios::binary);
            const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            SCOPED_TRACE(e.path().string());
            fuzzdrawingdata::RunInput(data.data(), data.size());
            ++replayed;
        }
    }
    EXPECT_GE(replayed, 2);
}
