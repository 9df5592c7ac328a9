#include <gtest/gtest.h>

#include <fstream>

#include "common/TestUtil.h"
#include "foundation/FileVerInfo.h"
#include "foundation/HvFileStream.h"
#include "platform/rtl/Format.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Graphics.h"

namespace {

void WriteFile(const std::string& name, const std::string& content)
{
    std::ofstream(name, std::ios::binary) << content;
}

// The version-info header: tag, signature, block version and length, flag bytes by version,
// then the block's bytes (length L of them).
std::string Tagged(const std::string& signature, uint16_t version, int32_t length)
{
    std::string h = "JWFILEVERINF" + signature;
    h.append(reinterpret_cast<const char*>(&version), 2);
    h.append(reinterpret_cast<const char*>(&length), 4);
    if (version >= 2) h += '\x01';
    if (version >= 3) h += '\x02';
    h += std::string(static_cast<size_t>(length), 'T');
    return h;
}

struct Opened {
    int index;
    int64_t dataStart;
};

Opened Open(FileSignatureTable16& table, const std::string& content)
{
    const std::string name = TempPath("open.dat");
    WriteFile(name, content + "DATA");
    THvFileStream s(50577, fmOpenRead, table, name);
    return {table.VersionIndex, s.GetPosition()};
}

TEST(HvFileStreamTest, EverySignatureOfATableMapsToItsVersionIndex)
{
    struct Table {
        const char* name;
        FileSignatureTable16* table;
        size_t used;
    };
    const Table tables[] = {
        {"project", &ProjectFileTable16, 9},   {"results", &ResultsFileTable16, 6},  {"errors", &ErrorsFileTable16, 6},
        {"parameters", &ParamsFileTable16, 1}, {"blocks", &BlockCatalogTable16, 6}, {"layered", &LayerMaterialsTable16, 6},
        {"materials", &MaterialsTable16, 6},   {"sibling 1", &SiblingResults1Table16, 3},
        {"sibling 4", &SiblingResults4Table16, 5}, {"sibling 6", &SiblingResults6Table16, 7},
    };
    for (const Table& t : tables) {
        for (size_t i = 0; i < t.table->Signatures.size(); ++i) {
            const std::string& sig = t.table->Signatures[i];
            if (i >= t.used) {
                EXPECT_TRUE(sig.empty()) << t.name << " " << i;
                continue;
            }
            ASSERT_EQ(sig.size(), 12u) << t.name << " " << i;
            const Opened o = Open(*t.table, sig);
            EXPECT_EQ(o.index, static_cast<int>(i)) << t.name << " " << sig;
            EXPECT_EQ(o.dataStart, 12) << t.name << " " << sig;
            EXPECT_EQ(CurrentFileVersionTable16, t.table);
        }
        t.table->VersionIndex = 0;
    }
    EXPECT_EQ(ProjectFileTable16.Signatures[5], "G_HV-DAT3.10");
    EXPECT_EQ(ErrorsFileTable16.Signatures[0], "G_HV-ERR3.80");
    EXPECT_EQ(ParamsFileTable16.Signatures[0], "G_HV-PAR3.00");
    EXPECT_EQ(ResultsFileTable16.Signatures[5], "G_HV-RES3.10");
}

TEST(HvFileStreamTest, HeadersBeforeTheData)
{
    struct Case {
        const char* name;
        std::string content;
        int index;
        int64_t dataStart;
    };
    const Case cases[] = {
        {"bare old signature", "G_HV-DAT3.10", 5, 12},
        {"version-3 block", Tagged("G_HV-DAT3.80", 3, 80), 0, 112},
        {"version-1 block", Tagged("G_HV-DAT3.70", 1, 80), 1, 110},
        {"longer block skipped", Tagged("G_HV-DAT3.60", 2, 90), 2, 121},
        {"3_6 read as 3.0, the newest", "G_HV-DAT3_60", 0, 12},
    };
    for (const Case& c : cases) {
        ProjectFileTable16.VersionIndex = 7;
        const Opened o = Open(ProjectFileTable16, c.content);
        EXPECT_EQ(o.index, c.index) << c.name;
        EXPECT_EQ(o.dataStart, c.dataStart) << c.name;
    }
    ProjectFileTable16.VersionIndex = 0;
}

// A signature of the table's kind in a version it does not know is a version error; anything else
// is a file of another kind, told with the table's own text when it has one.
TEST(HvFileStreamTest, UnknownOrDamagedHeadersAreRefusedWithTheFileName)
{
    const std::string version = "Неверная версия файла '%s'";
    const std::string notProject = "Файл '%s' не является файлом данных проекта или поврежден.";
    struct Case {
        const char* name;
        FileSignatureTable16* table;
        std::string content;
        const std::string& message;
    };
    const Case cases[] = {
        {"results older than the table", &ResultsFileTable16, "G_HV-RES3.00", version},
        {"materials without the trailing blanks", &MaterialsTable16, "DKMATR3.50", version},
        {"results file of another kind", &ResultsFileTable16, "G_HV-DAT3.80", version},
        {"project newer than the table", &ProjectFileTable16, "G_HV-DAT4.10", version},
        {"project older than the table", &ProjectFileTable16, "G_HV-DAT1_00", version},
        {"tagged project of another version", &ProjectFileTable16, Tagged("G_HV-DAT9.00", 3, 80), version},
        {"empty file", &ProjectFileTable16, "", notProject},
        {"cut inside the signature", &ProjectFileTable16, "G_HV-DA", notProject},
        {"the kind's letters, garbage for the version", &ProjectFileTable16, "G_HV-DAT\xff.80", notProject},
        {"another kind of file", &ProjectFileTable16, "G_HV-RES3.80", notProject},
        {"tag only", &ProjectFileTable16, "JWFILEVERINF", notProject},
        {"tag and signature, block cut", &ProjectFileTable16, "JWFILEVERINFG_HV-DAT3.80\x03", notProject},
        {"block longer than the file", &ProjectFileTable16, Tagged("G_HV-DAT3.80", 3, 80).substr(0, 100), notProject},
        {"block length negative", &ProjectFileTable16, Tagged("G_HV-DAT3.80", 1, 80).replace(26, 4, "\xF0\xFF\xFF\xFF", 4),
         notProject},
        {"tagged 3_6 gets no alternative", &ProjectFileTable16, Tagged("G_HV-DAT3_60", 3, 80), version},
    };
    const std::string name = TempPath("bad.grd");
    for (const Case& c : cases) {
        WriteFile(name, c.content);
        c.table->VersionIndex = 4;
        try {
            THvFileStream s(50577, fmOpenRead, *c.table, name);
            ADD_FAILURE() << c.name << ": opened";
        } catch (const EFVersionError& e) {
            EXPECT_EQ(e.Message, Format(c.message, {name})) << c.name;
        }
        EXPECT_EQ(c.table->VersionIndex, 4) << c.name << ": the index is left unchanged";
        EXPECT_FALSE(CheckFileSignature16(name, *c.table)) << c.name;
        c.table->VersionIndex = 0;
    }
    EXPECT_THROW(THvFileStream(50577, fmOpenRead, ProjectFileTable16, TempPath("missing.grd")), EFOpenError);
}

TEST(HvFileStreamTest, CreatingWritesTheBareSignatureOfTheChosenVersion)
{
    const std::string name = TempPath("new.grd");
    SetFileVersionIndex16(ProjectFileTable16, 0);
    {
        THvFileStream s(50578, fmCreate, ProjectFileTable16, name);
        EXPECT_EQ(s.CaptionId, 50578);
    }
    EXPECT_EQ(ReadAll(name), "G_HV-DAT3.80");

    SetFileVersionIndex16(ErrorsFileTable16, 2);
    {
        THvFileStream s(50573, fmCreate, ErrorsFileTable16, name);
        const uint8_t data[] = {1, 2};
        s.Write(data, 2);
    }
    EXPECT_EQ(ReadAll(name), std::string("G_HV-ERR3.60\x01\x02", 14));
    SetFileVersionIndex16(ErrorsFileTable16, 0);

    ErrorsFileTable16.VersionIndex = 9;
    EXPECT_THROW(THvFileStream(50573, fmCreate, ErrorsFileTable16, name), EFVersionError);
    ErrorsFileTable16.VersionIndex = 0;
}

TEST(HvFileStreamTest, SignatureCheckLeavesTheTableAlone)
{
    const std::string name = TempPath("check.grd");
    WriteFile(name, Tagged("G_HV-DAT3.20", 3, 80));
    ProjectFileTable16.VersionIndex = 0;
    EXPECT_TRUE(CheckFileSignature16(name, ProjectFileTable16));
    EXPECT_FALSE(CheckFileSignature16(name, ResultsFileTable16));
    EXPECT_EQ(ProjectFileTable16.VersionIndex, 0);
    EXPECT_FALSE(CheckFileSignature16(TempPath("none.grd"), ProjectFileTable16));
}

TEST(HvFileStreamTest, ReadingPastTheEndSaysTheNamedFileIsDamaged)
{
    const std::string name = TempPath("short.grd");
    WriteFile(name, std::string("G_HV-DAT3.80\x05\x00", 14));
    THvFileStream s(50577, fmOpenRead, ProjectFileTable16, name);
    try {
        s.ReadStr();
        FAIL() << "read past the end";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message, "Файл '" + name + "' поврежден: его данные оборваны или искажены.");
    }
}

TEST(HvFileStreamTest, StatusLine)
{
    TPosLine line;
    line.SetText("a");
    EXPECT_EQ(line.GetText(), "a");
    TControl status(nullptr);
    line.Display = &status;
    line.SetTextFmt("%d of %d", {3, 7});
    EXPECT_EQ(line.GetText(), "3 of 7");
    EXPECT_EQ(status.GetCaption(), "3 of 7");
    ASSERT_NE(PosLine16, nullptr);
    ASSERT_NE(FixedFontBold16, nullptr);
    EXPECT_EQ(FixedFontBold16->GetName(), "Courier New");
    EXPECT_EQ(FixedFontBold16->GetSize(), 10);
    EXPECT_EQ(FixedFontBold16->GetStyle(), fsBold);
    EXPECT_EQ(FixedFont16->GetStyle(), 0);
    EXPECT_EQ(CurrentFont16, FixedFontBold16);
    EXPECT_EQ(Blanks16, std::string(1024, ' '));
}

}  // namespace
