#include <gtest/gtest.h>

#include <cerrno>

#include "common/TestUtil.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Streams.h"

TEST(MemoryStream, ShortReadAnswersCountAndReadBufferRaises)
{
    TMemoryStream m;
    const uint8_t data[3] = {1, 2, 3};
    EXPECT_EQ(m.Write(data, 3), 3);
    m.SetPosition(1);
    uint8_t buf[8] = {};
    EXPECT_EQ(m.Read(buf, 8), 2);
    EXPECT_EQ(buf[0], 2);
    EXPECT_EQ(m.Read(buf, 8), 0);
    m.SetPosition(2);
    EXPECT_THROW(m.ReadBuffer(buf, 2), EReadError);
}

TEST(MemoryStream, CopyFromZeroCopiesWholeSource)
{
    TMemoryStream a, b;
    a.Write("hello", 5);
    EXPECT_EQ(b.CopyFrom(a, 0), 5);
    EXPECT_EQ(HexBytes(b.Bytes()), "68 65 6C 6C 6F");
}

TEST(FileStream, ModesAndErrors)
{
    const std::string path = TempPath("fs.bin");
    {
        TFileStream f(path, fmCreate);
        EXPECT_EQ(f.Write("abcdef", 6), 6);
    }
    {
        TFileStream f(path, fmOpenRead);
        EXPECT_EQ(f.GetSize(), 6);
        char buf[4];
        EXPECT_EQ(f.Write("x", 1), 0);  // read-only: nothing written
        EXPECT_EQ(f.Read(buf, 4), 4);
    }
    {
        TFileStream f(path, fmOpenReadWrite);
        f.SetPosition(6);
        EXPECT_EQ(f.Write("gh", 2), 2);
        EXPECT_EQ(f.GetSize(), 8);
    }
    EXPECT_THROW(TFileStream(TempPath("missing.bin"), fmOpenRead), EFOpenError);
    EXPECT_THROW(TFileStream(TempPath("no/such/dir/x.bin"), fmCreate), EFCreateError);
}

// What the user reads when a file cannot be opened: the program's own words naming the file, and
// the system's reason in Russian.
TEST(FileStream, FailuresNameTheFileAndTheReasonInRussian)
{
    ForceDirectories(TempPath("a-folder"));
    const struct {
        std::string File;
        uint16_t Mode;
        const char* Text;
    } cases[] = {
        {TempPath("missing.bin"), fmOpenRead, "Не удается открыть файл \"%s\". Файл или папка не найдены."},
        {TempPath("a-folder"), fmOpenRead, "Не удается открыть файл \"%s\". Указанное имя принадлежит папке."},
        {TempPath("no/such/dir/x.bin"), fmCreate, "Не удается создать файл \"%s\". Файл или папка не найдены."},
        {TempPath("a-folder"), fmCreate, "Не удается создать файл \"%s\". Указанное имя принадлежит папке."},
    };
    for (const auto& c : cases) {
        try {
            TFileStream f(c.File, c.Mode);
            ADD_FAILURE() << c.File;
        } catch (const EFileStreamError& e) {
            EXPECT_EQ(e.Message, Format(c.Text, {c.File}));
        }
    }
    // A reason the program has no words of its own for still comes in Russian, with its number.
    EXPECT_EQ(SysErrorMessage(EPROTO), "Системная ошибка " + std::to_string(EPROTO) + ".");
}
