// Two real project files, one of each format generation, cut and with bytes set to 0x00 and 0xFF
// (the older at every position, the newer by a stride): every damaged file opens or is refused
// without a fault, and a file refused or read only in part is always told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../fuzz/ProjectHarness.h"
#include "common/TestUtil.h"
#include "foundation/HvFileStream.h"

namespace {

// Opens the file cut at each position of [from, to) and with the byte there set to 0x00 and to
// 0xFF; returns what misbehaved: a fault, or a cut file opened without a message.
std::vector<std::string> SweepDamagedFiles(const std::string& bytes, size_t from, size_t to, size_t stride)
{
    fuzzproject::Folder() = TestTempDir();
    std::vector<std::string> faults;
    auto check = [&](const std::string& damaged, bool cut, const std::string& what) {
        const fuzzproject::TOutcome outcome =
            fuzzproject::CheckInput(reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size(), false);
        ProjectFileTable16.VersionIndex = 0;
        if (!outcome.Fault.empty()) faults.push_back(what + ": " + outcome.Fault);
        else if (cut && !outcome.Told) faults.push_back(what + ": a cut file opened without a message");
    };
    for (size_t at = from; at < to && at < bytes.size(); at += stride) {
        check(bytes.substr(0, at), true, "cut at " + std::to_string(at));
        for (const char value : {'\x00', '\xFF'}) {
            if (bytes[at] == value) continue;
            std::string flipped = bytes;
            flipped[at] = value;
            check(flipped, false, "byte " + std::to_string(at) + " set to " + std::to_string(uint8_t(value)));
        }
    }
    return faults;
}

std::string FirstFaults(const std::vector<std::string>& faults)
{
    std::string listed;
    for (size_t i = 0; i < faults.size() && i < 20; ++i) listed += faults[i] + "\n";
    return listed;
}

// The older generation (2.10, with the section directory, 4.5 KB) is swept whole: every cut and
// every byte, in slices that the test processes share (some 10,000 opens in all).
constexpr int SmallFileSlices = 8;

class ProjectFileSweep : public testing::TestWithParam<int> {};

TEST_P(ProjectFileSweep, EveryCutAndEveryBlankedOrFilledByteOfTheOlderFileOpensOrIsToldAndRefused)
{
    const std::string bytes = ReadAll(TestDataPath("../../fuzz/seeds/project/v7.grd"));
    ASSERT_GT(bytes.size(), 1000u);
    const size_t slice = (bytes.size() + SmallFileSlices - 1) / SmallFileSlices;
    const size_t from = slice * static_cast<size_t>(GetParam());
    const std::vector<std::string> faults = SweepDamagedFiles(bytes, from, from + slice, 1);
    EXPECT_TRUE(faults.empty()) << faults.size() << " damaged files misbehaved, first:\n" << FirstFaults(faults);
}

INSTANTIATE_TEST_SUITE_P(Slices, ProjectFileSweep, testing::Range(0, SmallFileSlices));

// The current generation (3.80, 34 KB) goes by a stride: every byte would be some 70,000 opens.
TEST(ProjectFileSweepLarge, EveryStrideCutAndBlankedOrFilledByteOpensOrIsToldAndRefused)
{
    const std::string bytes = ReadAll(TestDataPath("project/start.grd"));
    ASSERT_GT(bytes.size(), 1000u);
    const std::vector<std::string> faults = SweepDamagedFiles(bytes, 0, bytes.size(), 211);
    EXPECT_TRUE(faults.empty()) << faults.size() << " damaged files misbehaved, first:\n" << FirstFaults(faults);
}

}  // namespace
