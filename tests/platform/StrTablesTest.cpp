#include <gtest/gtest.h>

#include "common/TestUtil.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrTables.h"

namespace {

class StringTables : public testing::Test {
protected:
    void SetUp() override { LoadStringTables(TestDataPath("strings")); }
    void TearDown() override { LoadStringTables(StringTablesFolder()); }
};

TEST_F(StringTables, NumbersByLowSixteenBits)
{
    EXPECT_EQ(LoadStr(2521), "Неверная версия файла !B'%s'!b.");  // CR of a CRLF line dropped
    EXPECT_EQ(LoadStr(0x30000 | 2521), LoadStr(2521));
    EXPECT_EQ(LoadStr(70000 & 0xFFFF), "high bits %D");
    EXPECT_EQ(LoadStr(100), "first");                                 // first file wins
    EXPECT_EQ(LoadStr(7), "");
    EXPECT_EQ(LoadStr(12), "");                                        // malformed lines skipped
    EXPECT_EQ(LoadStr(9999), "");
    EXPECT_EQ(FmtLoadStr(101, {"муфты", 2.5}), "Łączniki муфты, 2.5");
    EXPECT_EQ(FmtLoadStr(9999, {1}), "");
}

TEST(StringTablesFolder, BesideTheExecutable)
{
    EXPECT_EQ(StringTablesFolder(), ExecutableFolder() + "strings");
}

}  // namespace
