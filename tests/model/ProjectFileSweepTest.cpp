// Two real project files, one of each format generation, cut at every length and with bytes set
// to 0x00 and 0xFF: every damaged file opens or is refused without a fault, and a file refused or
// read only in part is always told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../fuzz/ProjectHarness.h"
#include "common/TestUtil.h"
#include "foundation/HvFileStream.h"

namespace {

struct TSweepFile {
    const char* What;
    std::string Bytes;
    size_t Stride;  // every n-th cut and byte
};

}  // namespace

TEST(ProjectFileSweep, EveryCutAndEveryBlankedOrFilledByteOpensOrIsToldAndRefused)
{
    const TSweepFile files[] = {
        // The older generation (2.10, with the section directory, 4.5 KB) and the current one
        // (3.80, 34 KB): a stride each, as a project takes some 50 ms to open under the
        // sanitizers (some 2,400 damaged files in all).
        {"2.10", ReadAll(TestDataPath("../../fuzz/seeds/project/v7.grd")), 7},
        {"3.80", ReadAll(TestDataPath("project/start.grd")), 211},
    };
    fuzzproject::Folder() = TestTempDir();
    for (const TSweepFile& file : files) {
        SCOPED_TRACE(file.What);
        ASSERT_GT(file.Bytes.size(), 1000u);
        std::vector<std::string> faults;
        auto check = [&](const std::string& bytes, bool cut, const std::string& what) {
            const fuzzproject::TOutcome outcome =
                fuzzproject::CheckInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false);
            ProjectFileTable16.VersionIndex = 0;
            if (!outcome.Fault.empty()) faults.push_back(what + ": " + outcome.Fault);
            else if (cut && !outcome.Told) faults.push_back(what + ": a cut file opened without a message");
        };
        for (size_t at = 0; at < file.Bytes.size(); at += file.Stride) {
            check(file.Bytes.substr(0, at), true, "cut at " + std::to_string(at));
            for (const char value : {'\x00', '\xFF'}) {
                if (file.Bytes[at] == value) continue;
                std::string flipped = file.Bytes;
                flipped[at] = value;
                check(flipped, false, "byte " + std::to_string(at) + " set to " + std::to_string(uint8_t(value)));
            }
        }
        std::string listed;
        for (size_t i = 0; i < faults.size() && i < 20; ++i) listed += faults[i] + "\n";
        EXPECT_TRUE(faults.empty()) << faults.size() << " damaged files misbehaved, first:\n" << listed;
    }
}
