// The error collection: what each Add puts into a record, the errors file byte by byte, posting by
// program mode, the temporary file and its replacement of the old file, and reading the file back.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "common/TestUtil.h"
#include "foundation/ErrorItem16.h"
#include "foundation/Errors16.h"
#include "foundation/HvFileStream.h"
#include "foundation/ObjStream16.h"
#include "foundation/StreamValues16.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs with program mode 1 and a fresh errors file, puts the mode back after.
class ErrorsFileTest : public ::testing::Test {
protected:
    void SetUp() override { SetErrorsMode(ErrorsCalculationMode); }
    void TearDown() override
    {
        Errors16().CloseFile();
        Errors16().Enabled = 1;
        SetErrorsMode(0);
    }
    // A new folder for the errors file "x.gre" of one test.
    static std::string ErrName(const std::string& folder)
    {
        const std::string dir = TempPath(folder);
        fs::remove_all(dir);
        fs::create_directories(dir);
        return dir + "/x.gre";
    }
};

std::string ErrReal48Bytes(double v)
{
    TObjectStream16 s;
    WriteReal48Value16(s, v);
    std::string bytes(6, '\0');
    s.SetPosition(0);
    s.ReadBuffer(bytes.data(), 6);
    return bytes;
}

int32_t ErrInt32At(const std::string& bytes, size_t offset)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[offset + static_cast<size_t>(i)]);
    return static_cast<int32_t>(v);
}

TEST_F(ErrorsFileTest, RecordsAreWrittenByteByByte)
{
    const std::string name = ErrName("errors-bytes");
    Errors16().OpenFile(name);
    const TSectionId16 s1{1, 36};
    const TSectionId16 s2{2, -5};
    Errors16().AddErrorTwoObjectsTwoNamesValues(70, 1234, 7, 3, 60127, s1, s2, "AB", "Ж", 1.5, -2.25);
    Errors16().AddErrorObjectValueInt(0, 9, 0, 0, 60128, s1, 3.0, 25);
    EXPECT_TRUE(Errors16().CloseFile());

    const std::string file = ReadAll(name);
    ASSERT_EQ(file.size(), 12u + 2 * 245u);
    EXPECT_EQ(file.substr(0, 12), "G_HV-ERR3.80") << "bare signature, no length byte";
    const std::string r = file.substr(12, 245);
    EXPECT_EQ(r[0], 1) << "version";
    EXPECT_EQ(static_cast<uint8_t>(r[1]), 70) << "place";
    EXPECT_EQ(ErrInt32At(r, 2), 1234);
    EXPECT_EQ(ErrInt32At(r, 6), 7) << "row";
    EXPECT_EQ(r[10], 3) << "column";
    EXPECT_EQ(ErrInt32At(r, 11), 60127);
    EXPECT_EQ(r.substr(15, 6), std::string("A\0B\0\0\0", 6)) << "Name1 in UTF-16LE";
    EXPECT_EQ(r.substr(81, 4), std::string("\x16\x04\0\0", 4)) << "Name2: Ж is U+0416";
    EXPECT_EQ(r.substr(147, 66), std::string(66, '\0')) << "Name3 stays empty";
    EXPECT_EQ(ErrInt32At(r, 213), -32768) << "IntValue unset";
    EXPECT_EQ(ErrInt32At(r, 217), static_cast<int32_t>(0x80000001u)) << "ElementNo unset";
    EXPECT_EQ(r.substr(221, 6), std::string("\x01\0\x24\0\0\0", 6)) << "Section1";
    EXPECT_EQ(r.substr(227, 6), std::string("\x02\0\xFB\xFF\xFF\xFF", 6)) << "Section2";
    EXPECT_EQ(r.substr(233, 6), ErrReal48Bytes(1.5));
    EXPECT_EQ(r.substr(239, 6), ErrReal48Bytes(-2.25));
    const std::string r2 = file.substr(12 + 245, 245);
    EXPECT_EQ(ErrInt32At(r2, 213), 25) << "IntValue";
    EXPECT_EQ(r2.substr(239, 6), ErrReal48Bytes(-1e17)) << "Value2 unset";
}

TEST_F(ErrorsFileTest, EachAddFillsItsFields)
{
    const TSectionId16 s1{1, 36};
    const TSectionId16 s2{3, -7};
    const TSectionId16 none;
    TErrors& e = Errors16();
    struct {
        const char* Label;
        std::function<void()> Add;
        std::string Name1, Name2;
        double Value1, Value2;
        int32_t Int;
        TSectionId16 Section1, Section2;
        int32_t ElementNo;
    } cases[] = {
        {"AddMessage", [&] { e.AddMessage(60117); }, "", "", -1e17, -1e17, -32768, none, none, int32_t(0x80000001u)},
        {"AddError", [&] { e.AddError(5, 6, 7, 8, 60117); }, "", "", -1e17, -1e17, -32768, none, none,
         int32_t(0x80000001u)},
        {"AddErrorValue", [&] { e.AddErrorValue(5, 6, 7, 8, 60117, 1); }, "", "", 1, -1e17, -32768, none, none,
         int32_t(0x80000001u)},
        {"AddErrorValues", [&] { e.AddErrorValues(5, 6, 7, 8, 60117, 1, 2); }, "", "", 1, 2, -32768, none, none,
         int32_t(0x80000001u)},
        {"AddErrorObject", [&] { e.AddErrorObject(5, 6, 7, 8, 60117, s1); }, "", "", -1e17, -1e17, -32768, s1, none,
         int32_t(0x80000001u)},
        {"AddErrorObjectInt", [&] { e.AddErrorObjectInt(5, 6, 7, 8, 60117, s1, 9); }, "", "", -1e17, -1e17, 9, s1,
         none, int32_t(0x80000001u)},
        {"AddErrorObjectIntName", [&] { e.AddErrorObjectIntName(5, 6, 7, 8, 60117, s1, 9, "N"); }, "N", "", -1e17,
         -1e17, 9, s1, none, int32_t(0x80000001u)},
        {"AddErrorObjectName", [&] { e.AddErrorObjectName(5, 6, 7, 8, 60117, "N", s1); }, "N", "", -1e17, -1e17,
         -32768, s1, none, int32_t(0x80000001u)},
        {"AddErrorNameObject", [&] { e.AddErrorNameObject(5, 6, 7, 8, 60117, s1, "N"); }, "N", "", -1e17, -1e17,
         -32768, s1, none, int32_t(0x80000001u)},
        {"AddErrorObjectValue", [&] { e.AddErrorObjectValue(5, 6, 7, 8, 60117, s1, 1); }, "", "", 1, -1e17, -32768,
         s1, none, int32_t(0x80000001u)},
        {"AddErrorObjectValues", [&] { e.AddErrorObjectValues(5, 6, 7, 8, 60117, s1, 1, 2); }, "", "", 1, 2, -32768,
         s1, none, int32_t(0x80000001u)},
        {"AddErrorObjectValueInt", [&] { e.AddErrorObjectValueInt(5, 6, 7, 8, 60117, s1, 1, 9); }, "", "", 1, -1e17,
         9, s1, none, int32_t(0x80000001u)},
        {"AddErrorNameObjectValue", [&] { e.AddErrorNameObjectValue(5, 6, 7, 8, 60117, "N", s1, 1); }, "N", "", 1,
         -1e17, -32768, s1, none, int32_t(0x80000001u)},
        {"AddErrorObjectTwoNames", [&] { e.AddErrorObjectTwoNames(5, 6, 7, 8, 60117, s1, "N", "M"); }, "N", "M",
         -1e17, -1e17, -32768, s1, none, int32_t(0x80000001u)},
        {"AddErrorObjectNameValues", [&] { e.AddErrorObjectNameValues(5, 6, 7, 8, 60117, s1, "N", 1, 2); }, "N", "",
         1, 2, -32768, s1, none, int32_t(0x80000001u)},
        {"AddErrorTwoObjectsTwoNamesValues",
         [&] { e.AddErrorTwoObjectsTwoNamesValues(5, 6, 7, 8, 60117, s1, s2, "N", "M", 1, 2); }, "N", "M", 1, 2,
         -32768, s1, s2, int32_t(0x80000001u)},
        {"AddErrorNumberValues", [&] { e.AddErrorNumberValues(5, 6, 7, 8, 60117, 77, 1, 2); }, "", "", 1, 2, -32768,
         none, none, 77},
        {"AddErrorValuesObjectName", [&] { e.AddErrorValuesObjectName(5, 6, 7, 8, 60117, "N", s1, 1, 2); }, "N", "",
         1, 2, -32768, s1, none, int32_t(0x80000001u)},
        {"AddErrorName", [&] { e.AddErrorName(5, 6, 7, 8, 60117, "N"); }, "N", "", -1e17, -1e17, -32768, none, none,
         int32_t(0x80000001u)},
        {"AddErrorTwoNames", [&] { e.AddErrorTwoNames(5, 6, 7, 8, 60117, "N", "M"); }, "N", "M", -1e17, -1e17,
         -32768, none, none, int32_t(0x80000001u)},
        {"AddErrorNameValue", [&] { e.AddErrorNameValue(5, 6, 7, 8, 60117, "N", 1); }, "N", "", 1, -1e17, -32768,
         none, none, int32_t(0x80000001u)},
        {"AddErrorNameValues", [&] { e.AddErrorNameValues(5, 6, 7, 8, 60117, "N", 1, 2); }, "N", "", 1, 2, -32768,
         none, none, int32_t(0x80000001u)},
        {"AddErrorTwoNamesValues", [&] { e.AddErrorTwoNamesValues(5, 6, 7, 8, 60117, "N", "M", 1, 2); }, "N", "M", 1,
         2, -32768, none, none, int32_t(0x80000001u)},
        {"a long name is cut to 32", [&] { e.AddErrorName(5, 6, 7, 8, 60117, std::string(40, 'q')); },
         std::string(32, 'q'), "", -1e17, -1e17, -32768, none, none, int32_t(0x80000001u)},
    };
    const std::string name = ErrName("errors-adds");
    e.OpenFile(name);
    for (const auto& c : cases) c.Add();
    ASSERT_TRUE(e.CloseFile());
    ASSERT_EQ(ErrorsFileRecordCount(name), static_cast<int>(std::size(cases)));
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        const auto item = ReadErrorsFileRecord(name, index++);
        const bool bare = std::string(c.Label) == "AddMessage";
        EXPECT_EQ(item->Place, bare ? 0 : 5);
        EXPECT_EQ(item->ObjectNo, bare ? 0 : 6);
        EXPECT_EQ(item->Row, bare ? 0 : 7);
        EXPECT_EQ(item->Column, bare ? 0 : 8);
        EXPECT_EQ(item->MessageId, 60117);
        EXPECT_EQ(item->Name1, c.Name1);
        EXPECT_EQ(item->Name2, c.Name2);
        EXPECT_EQ(item->Name3, "");
        EXPECT_DOUBLE_EQ(item->Value1, c.Value1);
        EXPECT_DOUBLE_EQ(item->Value2, c.Value2);
        EXPECT_EQ(item->IntValue, c.Int);
        EXPECT_EQ(item->Section1.Prefix, c.Section1.Prefix);
        EXPECT_EQ(item->Section1.Number, c.Section1.Number);
        EXPECT_EQ(item->Section2.Prefix, c.Section2.Prefix);
        EXPECT_EQ(item->Section2.Number, c.Section2.Number);
        EXPECT_EQ(item->ElementNo, c.ElementNo);
    }
}

TEST_F(ErrorsFileTest, PostingFollowsTheProgramMode)
{
    const std::string name = ErrName("errors-modes");
    Errors16().OpenFile(name);
    Errors16().Enabled = 0;
    Errors16().AddMessage(60117);
    EXPECT_EQ(Errors16().HasErrors, 0) << "mode 1, not enabled: dropped";
    Errors16().Enabled = 1;
    ASSERT_TRUE(Errors16().CloseFile());
    EXPECT_EQ(ErrorsFileRecordCount(name), 0);

    // Outside a run each Add is one box of the message routine, with the text as built.
    SetErrorsMode(0);
    Errors16().HasErrors = 0;
    const size_t before = SilentLogText().size();
    Errors16().AddErrorNameObject(0, 1, 0, 0, 60127, TSectionId16{1, 36}, "R-50%");
    Errors16().AddMessageName(60121, "7");
    const std::string log = SilentLogText().substr(before);
    EXPECT_EQ(Errors16().HasErrors, 1);
    EXPECT_NE(log.find("R-50%"), std::string::npos) << log;
    EXPECT_NE(log.find("П/1/10"), std::string::npos) << log;
    EXPECT_NE(log.find("mniej niz 7 wezlow"), std::string::npos) << log;
}

TEST_F(ErrorsFileTest, TheTemporaryFileReplacesTheOldOneAtTheEnd)
{
    const std::string name = ErrName("errors-temp");
    const std::string base = name.substr(0, name.size() - 3);
    WriteFileAtomic(name, "old");
    struct {
        const char* Label;
        std::vector<std::string> Taken;
        std::string Expected;
    } cases[] = {
        {"free", {}, "TMP"},
        {"x.TMP taken", {"TMP"}, "TM1"},
        {"up to x.TM9 taken", {"TMP", "TM1", "TM2", "TM3", "TM4", "TM5", "TM6", "TM7", "TM8", "TM9"}, "T10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        for (const auto& ext : c.Taken) WriteFileAtomic(base + ext, "busy");
        const std::string old = ReadAll(name);
        Errors16().OpenFile(name);
        EXPECT_EQ(Errors16().TempName, base + c.Expected);
        Errors16().AddMessage(60117);
        EXPECT_EQ(ReadAll(name), old) << "the old file stays until the end";
        EXPECT_TRUE(Errors16().CloseFile());
        EXPECT_EQ(ErrorsFileRecordCount(name), 1);
        EXPECT_FALSE(FileExists(base + c.Expected));
        for (const auto& ext : c.Taken) EXPECT_EQ(ReadAll(base + ext), "busy");
    }
}

TEST_F(ErrorsFileTest, AnOldFileThatCannotGoKeepsTheNewRecordsAside)
{
    const std::string name = ErrName("errors-readonly");
    WriteFileAtomic(name, "old");
    Errors16().OpenFile(name);
    // Made read-only while the run goes on.
    fs::permissions(name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Errors16().AddMessage(60117);
    const size_t before = SilentLogText().size();
    EXPECT_FALSE(Errors16().CloseFile());
    EXPECT_NE(SilentLogText().substr(before).find(name), std::string::npos) << "50661 names the errors file";
    EXPECT_EQ(ReadAll(name), "old");
    EXPECT_EQ(ErrorsFileRecordCount(Errors16().TempName), 1) << "the run's records are kept";
    fs::permissions(name, fs::perms::owner_all);
}

TEST_F(ErrorsFileTest, ManyRecordsReachTheFileInTheOrderPosted)
{
    // More than one block of records gathered in memory.
    const std::string name = ErrName("errors-many");
    Errors16().OpenFile(name);
    constexpr int n = 9000;
    for (int i = 0; i < n; ++i) Errors16().AddErrorObjectValueInt(0, i, 0, 0, 60128, {1, 36}, 3.0, i);
    EXPECT_TRUE(Errors16().CloseFile());
    ASSERT_EQ(ErrorsFileRecordCount(name), n);
    for (int i : {0, 4279, 4280, 4281, n - 1}) {
        SCOPED_TRACE(i);
        const auto item = ReadErrorsFileRecord(name, i);
        EXPECT_EQ(item->ObjectNo, i);
        EXPECT_EQ(item->IntValue, i);
    }
}

TEST_F(ErrorsFileTest, RecordsThatCannotBeWrittenLeaveTheOldFile)
{
    // The disk fills up: the open temporary file is made to write to a full device.
    const std::string name = ErrName("errors-full");
    WriteFileAtomic(name, "old");
    Errors16().OpenFile(name);
    const std::string temp = fs::canonical(Errors16().TempName).string();
    int fd = -1;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (fs::read_symlink(entry.path(), ec).string() == temp) fd = std::stoi(entry.path().filename().string());
    }
    ASSERT_GE(fd, 0);
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    ASSERT_EQ(::dup2(full, fd), fd);
    ::close(full);
    Errors16().AddMessage(60117);
    Errors16().AddMessage(60118);
    const size_t before = SilentLogText().size();
    EXPECT_FALSE(Errors16().CloseFile()) << "a failed write is no finished errors file";
    EXPECT_NE(SilentLogText().substr(before).find(name), std::string::npos) << "50661 names the errors file";
    EXPECT_EQ(ReadAll(name), "old");
}

TEST_F(ErrorsFileTest, ReadingCountsWholeRecordsAndRefusesForeignFiles)
{
    const std::string dir = TempPath("errors-read");
    fs::create_directories(dir);
    struct {
        const char* Label;
        size_t Extra;
        int Records;
    } cases[] = {{"header only", 0, 0}, {"three records and a partial one", 245 * 3 + 100, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        WriteFileAtomic(dir + "/a.gre", "G_HV-ERR3.70" + std::string(c.Extra, '\0'));
        EXPECT_EQ(ErrorsFileRecordCount(dir + "/a.gre"), c.Records);
    }
    EXPECT_THROW(ReadErrorsFileRecord(dir + "/a.gre", 3), EReadError) << "the partial record is not one";
    WriteFileAtomic(dir + "/b.gre", "G_HV-RES3.80" + std::string(245, '\0'));
    try {
        ErrorsFileRecordCount(dir + "/b.gre");
        ADD_FAILURE() << "a results file read as errors";
    } catch (const EFVersionError& e) {
        EXPECT_NE(e.Message.find("b.gre"), std::string::npos) << e.Message;
    }
}

}  // namespace
