#include <cstring>
#include <fstream>

#include <gtest/gtest.h>

#include "common/TestUtil.h"
#include "foundation/FileVerInfo.h"
#include "foundation/ObjStream.h"

namespace {

std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Append(std::vector<uint8_t>& v, const std::string& s) { v.insert(v.end(), s.begin(), s.end()); }

std::string Text(const std::vector<uint8_t>& bytes, size_t from, size_t n)
{
    return std::string(bytes.begin() + static_cast<ptrdiff_t>(from), bytes.begin() + static_cast<ptrdiff_t>(from + n));
}

// A stream that keeps what the header tells it, as the streams of other subsystems do.
class TRecordingStream : public TObjectStream {
public:
    TRecordingStream(const std::string& fileName, TFileVerInfo* set, uint16_t mode, uint8_t& headerFlag, uint8_t ext = 0)
        : TObjectStream(TDeferOpen{})
    {
        ExtFlag = ext;
        OpenFile(7, fileName, set, mode, headerFlag, false);
    }
    void SetProgramId(const std::string& s) override { ProgramId = s; }
    void SetLanguage(const std::string& s) override { Language = s; }

    std::string ProgramId = "(none)";
    std::string Language = "(none)";
};

class VersionInfoHeader : public testing::Test {
protected:
    void SetUp() override
    {
        saved = {VersionInfoProgramId, VersionInfoLanguage, VersionInfoBaseLanguage, VersionInfoEdition,
                 VersionInfoReserved};
        savedVersion = VersionInfoVersion;
        VersionInfoVersion = 3;
        VersionInfoProgramId = "HV_3_8         ";
        VersionInfoLanguage = "RUSSIAN        ";
        VersionInfoBaseLanguage = "POLISH         ";
        VersionInfoEdition = "TALDEN 3.8     ";
        VersionInfoReserved = "";
    }
    void TearDown() override
    {
        VersionInfoProgramId = saved[0];
        VersionInfoLanguage = saved[1];
        VersionInfoBaseLanguage = saved[2];
        VersionInfoEdition = saved[3];
        VersionInfoReserved = saved[4];
        VersionInfoVersion = savedVersion;
    }

    // Writes a file with the set and one integer of data; answers its bytes.
    std::vector<uint8_t> WriteSigned(const std::string& path, TFileVerInfo& set, uint8_t headerFlag = 0, uint8_t ext = 0)
    {
        {
            TRecordingStream s(path, &set, fmCreate, headerFlag, ext);
            EXPECT_EQ(s.Opened, 1);
            s.WriteInteger(0x11223344);
        }
        return FileBytes(path);
    }

    std::vector<std::string> saved;
    uint16_t savedVersion = 1;
    TFileVerInfo set{true, "SIGNATURE_01", "SIGNATURE_00"};
};

TEST_F(VersionInfoHeader, Version3Layout)
{
    const std::string path = TempPath("v3.dat");
    const auto bytes = WriteSigned(path, set, 0x5A, 0x07);
    ASSERT_EQ(bytes.size(), 116u);
    EXPECT_EQ(Text(bytes, 0, 12), "JWFILEVERINF");
    EXPECT_EQ(Text(bytes, 12, 12), "SIGNATURE_01");
    EXPECT_EQ(HexBytes(&bytes[24], 8), "03 00 50 00 00 00 5A 07");
    const char* fields[] = {"HV_3_8         ", "RUSSIAN        ", "POLISH         ", "TALDEN 3.8     ", ""};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const size_t at = 32 + 16 * static_cast<size_t>(i);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[at]), strnlen(reinterpret_cast<const char*>(&bytes[at]), 16)),
                  fields[i]);
    }
    EXPECT_EQ(bytes[112 - 16], 0);  // the fifth field begins with a zero byte
    EXPECT_EQ(HexBytes(&bytes[112], 4), "44 33 22 11");

    uint8_t flag = 0;
    TRecordingStream r(path, &set, fmOpenRead, flag);
    EXPECT_EQ(r.GetPosition(), 112);
    EXPECT_EQ(flag, 0x5A);
    EXPECT_EQ(r.ExtFlag, 0x07);
    EXPECT_EQ(r.VersionIndex, 0);
    EXPECT_EQ(r.CaptionId, 7);
    EXPECT_EQ(r.ProgramId, "HV_3_8         ");
    EXPECT_EQ(r.Language, "RUSSIAN        ");
    EXPECT_EQ(r.ReadInteger(), 0x11223344);
}

TEST_F(VersionInfoHeader, OlderBlockVersionsHaveFewerFlagBytes)
{
    const struct {
        uint16_t version;
        int64_t dataStart;
        uint8_t flagRead;
        uint8_t extRead;
    } cases[] = {{1, 110, 0, 0}, {2, 111, 0x5A, 0}, {3, 112, 0x5A, 0x07}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        VersionInfoVersion = c.version;
        const std::string path = TempPath("vn.dat");
        const auto bytes = WriteSigned(path, set, 0x5A, 0x07);
        EXPECT_EQ(static_cast<int64_t>(bytes.size()), c.dataStart + 4);
        EXPECT_EQ(bytes[24], c.version);

        uint8_t flag = 0x33;
        TRecordingStream r(path, &set, fmOpenRead, flag, 0x44);
        EXPECT_EQ(r.GetPosition(), c.dataStart);
        EXPECT_EQ(flag, c.flagRead);
        EXPECT_EQ(r.ExtFlag, c.extRead);
        EXPECT_EQ(r.ReadInteger(), 0x11223344);
    }
}

TEST_F(VersionInfoHeader, WithoutBlockOnlyTheSignature)
{
    TFileVerInfo bare(false, "BARE_SIG_1.0");
    const std::string path = TempPath("bare.dat");
    const auto bytes = WriteSigned(path, bare, 0x5A, 0x07);
    EXPECT_EQ(Text(bytes, 0, 12), "BARE_SIG_1.0");
    EXPECT_EQ(bytes.size(), 16u);

    uint8_t flag = 0x33;  // kept: a file without the block says nothing about it
    TRecordingStream r(path, &bare, fmOpenRead, flag, 0x44);
    EXPECT_EQ(r.GetPosition(), 12);
    EXPECT_EQ(flag, 0x33);
    EXPECT_EQ(r.ExtFlag, 0);
    EXPECT_EQ(r.ProgramId, "(none)");
}

TEST_F(VersionInfoHeader, LongerBlockIsSkipped)
{
    std::vector<uint8_t> f;
    Append(f, "JWFILEVERINF");
    Append(f, "SIGNATURE_00");
    f.insert(f.end(), {0x03, 0x00, 88, 0, 0, 0, 0x01, 0x02});
    Append(f, std::string("PROG_ID\0\0\0\0\0\0\0\0\0", 16) + std::string(64, '\0') + "EXTRAEXT");
    f.insert(f.end(), {0x2A, 0, 0, 0});
    const std::string path = TempPath("long.dat");
    WriteFileBytes(path, f);

    uint8_t flag = 0;
    TRecordingStream r(path, &set, fmOpenRead, flag);
    EXPECT_EQ(r.GetPosition(), 120);
    EXPECT_EQ(r.VersionIndex, -1);
    EXPECT_EQ(set.ReadIndex, 1);
    EXPECT_EQ(r.ProgramId, "PROG_ID");
    EXPECT_EQ(r.ReadInteger(), 42);
}

TEST_F(VersionInfoHeader, SignatureMatching)
{
    TFileVerInfo cat(false, "CATFILE_4.00", "CATFILE_3.00", "CATFILE_2.00");
    TFileVerInfo few(false, "AAAAAAAAAAAA", "BBBBBBBBBBBB");
    const struct {
        const char* name;
        TFileVerInfo* set;
        std::string signature;
        int32_t versionIndex;
    } cases[] = {
        {"newest", &cat, "CATFILE_4.00", 0},
        {"older", &cat, "CATFILE_2.00", -2},
        {"3_6 read as 3.0 is the newest", &cat, "CATFILE_3_60", 0},
        {"blanks match the first blank slot", &few, std::string(12, ' '), -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempPath("sig.dat");
        std::vector<uint8_t> bytes;
        Append(bytes, c.signature);
        bytes.push_back(0xAB);
        WriteFileBytes(path, bytes);
        TObjectStream s(1, path, c.set, fmOpenRead, false);
        EXPECT_EQ(s.VersionIndex, c.versionIndex);
        EXPECT_EQ(c.set->GetReadIndex(), c.versionIndex);
        EXPECT_EQ(s.Opened, 1);
        EXPECT_EQ(s.ReadByte(), 0xAB);
    }
}

TEST_F(VersionInfoHeader, WritesTheSignatureAtTheWriteIndex)
{
    set.SetWriteIndex(-1);
    const std::string path = TempPath("older.dat");
    uint8_t flag = 0;
    {
        TRecordingStream w(path, &set, fmCreate, flag);
        EXPECT_EQ(w.VersionIndex, -1);
    }
    const auto bytes = FileBytes(path);
    EXPECT_EQ(Text(bytes, 12, 12), "SIGNATURE_00");
    TRecordingStream r(path, &set, fmOpenReadWrite, flag);
    EXPECT_EQ(r.VersionIndex, -1);
}

TEST_F(VersionInfoHeader, OlderSetIsTriedWhenNothingMatches)
{
    TFileVerInfo newer(false, "NEW_SIG_2.00");
    TFileVerInfo older(false, "OLD_SIG_1.00", "OLD_SIG_0.90");
    newer.OlderSet = &older;
    const std::string path = TempPath("oldset.dat");
    WriteFileBytes(path, {'O', 'L', 'D', '_', 'S', 'I', 'G', '_', '0', '.', '9', '0', 5});
    TObjectStream s(1, path, &newer, fmOpenRead, false);
    EXPECT_EQ(s.VersionIndex, -1);
    EXPECT_EQ(older.ReadIndex, 1);
    EXPECT_EQ(s.ReadByte(), 5);

    // Sets that name each other are each tried once.
    older.OlderSet = &newer;
    WriteFileBytes(path, {'U', 'N', 'K', 'N', 'O', 'W', 'N', '_', '0', '.', '0', '0'});
    EXPECT_THROW(TObjectStream(1, path, &newer, fmOpenRead, false), EFVersionError);
    EXPECT_FALSE(CanOpenWithSignatures(path, &newer));
}

TEST_F(VersionInfoHeader, RefusedFileNamesFileAndVersion)
{
    const std::string plain = TempPath("plain.dat");
    WriteFileBytes(plain, {'N', 'O', 'T', '_', 'O', 'U', 'R', 'S', '_', '1', '.', '0', 0});
    try {
        TObjectStream s(1, plain, &set, fmOpenRead, false);
        FAIL() << "opened";
    } catch (const EFVersionError& e) {
        EXPECT_EQ(e.Message, "Неверная версия файла !B'" + plain +
                                 "'!b. Файл предназначен только для версии !B' '!b.");
    }

    // With a block, the file tells which program and edition wrote it.
    TFileVerInfo other(true, "OTHER_KIND_1");
    const std::string blocked = TempPath("blocked.dat");
    WriteSigned(blocked, other);
    try {
        TObjectStream s(1, blocked, &set, fmOpenRead, false);
        FAIL() << "opened";
    } catch (const EFVersionError& e) {
        EXPECT_EQ(e.Message, "Неверная версия файла !B'" + blocked +
                                 "'!b. Файл предназначен только для версии !B'TALDEN 3.8 HV_3_8'!b.");
    }
}

TEST_F(VersionInfoHeader, MalformedAndTruncatedHeadersAreRefused)
{
    const std::string path = TempPath("full.dat");
    const auto good = WriteSigned(path, set);
    auto withLength = [&](int32_t length) {
        auto v = good;
        std::memcpy(&v[26], &length, 4);
        return v;
    };
    // The message names the program and edition whenever the file holds their texts.
    const std::string named = "TALDEN 3.8 HV_3_8";
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string version;
    } cases[] = {
        {"empty file", {}, " "},
        {"part of the tag", std::vector<uint8_t>(good.begin(), good.begin() + 5), " "},
        {"tag and part of the signature", std::vector<uint8_t>(good.begin(), good.begin() + 18), " "},
        {"no block length", std::vector<uint8_t>(good.begin(), good.begin() + 26), " "},
        {"no flag bytes", std::vector<uint8_t>(good.begin(), good.begin() + 30), " "},
        {"half the texts", std::vector<uint8_t>(good.begin(), good.begin() + 72), " "},
        {"block past the end", withLength(1000), named},
        {"block shorter than its texts", withLength(10), named},
        {"negative block length", withLength(-100), named},
    };
    const std::string bad = TempPath("bad.dat");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(bad, c.bytes);
        try {
            TObjectStream s(1, bad, &set, fmOpenRead, false);
            ADD_FAILURE() << "opened";
        } catch (const EFVersionError& e) {
            EXPECT_EQ(e.Message, "Неверная версия файла !B'" + bad + "'!b. Файл предназначен только для версии !B'" +
                                     c.version + "'!b.");
        }
        EXPECT_FALSE(CanOpenWithSignatures(bad, &set));
    }
    // Exactly the header and no data opens.
    WriteFileBytes(bad, std::vector<uint8_t>(good.begin(), good.begin() + 112));
    EXPECT_TRUE(CanOpenWithSignatures(bad, &set));
}

TEST_F(VersionInfoHeader, ModesWithoutHeaderWork)
{
    const std::string path = TempPath("modes.dat");
    WriteSigned(path, set);
    // A mode with sharing bits, or no set, opens the file as it is.
    TObjectStream shared(1, path, &set, fmOpenRead | fmShareDenyWrite, false);
    EXPECT_EQ(shared.GetPosition(), 0);
    EXPECT_EQ(shared.Opened, 1);
    TObjectStream noSet(1, path, nullptr, fmOpenRead, false);
    EXPECT_EQ(noSet.GetPosition(), 0);
    // Errors of the file itself pass through.
    EXPECT_THROW(TObjectStream(1, TempPath("missing.dat"), &set, fmOpenRead, false), EFOpenError);
    EXPECT_FALSE(CanOpenWithSignatures(TempPath("missing.dat"), &set));
    EXPECT_TRUE(CanOpenWithSignatures(path, &set));
}

TEST(FileVerInfo, SignaturesAndIndexes)
{
    TFileVerInfo s(false, "SHORT", "EXACTLY_12CH", "LONGER_THAN_12", "ТЕСТ");
    EXPECT_EQ(s.Signatures[0], "SHORT       ");
    EXPECT_EQ(s.Signatures[1], "EXACTLY_12CH");
    EXPECT_EQ(s.Signatures[2], "LONGER_THAN_");
    EXPECT_EQ(s.Signatures[3], "ТЕСТ        ");
    EXPECT_EQ(s.Signatures[4], std::string(12, ' '));
    for (size_t i = 5; i < 12; ++i) EXPECT_TRUE(s.Signatures[i].empty());
    EXPECT_EQ(s.ReadIndex, 0);
    EXPECT_EQ(s.WriteIndex, 0);
    EXPECT_EQ(s.OlderSet, nullptr);

    const struct {
        int32_t given;
        uint8_t stored;
        int32_t answered;
    } cases[] = {{0, 0, 0}, {-3, 3, -3}, {3, 3, -3}, {static_cast<int32_t>(0x80000001u), 255, -255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        s.SetReadIndex(c.given);
        s.SetWriteIndex(c.given);
        EXPECT_EQ(s.ReadIndex, c.stored);
        EXPECT_EQ(s.WriteIndex, c.stored);
        EXPECT_EQ(s.GetReadIndex(), c.answered);
        EXPECT_EQ(s.GetWriteIndex(), c.answered);
    }
    EXPECT_EQ(PadSignature("G_HV"), "G_HV        ");
}

TEST(FileVerInfo, UnitStartUp)
{
    EXPECT_EQ(VersionInfoTag, "JWFILEVERINF");
    ASSERT_NE(StandardSignatures, nullptr);
    EXPECT_EQ(StandardSignatures->Signatures[0], "STANDARD_4.0");
    EXPECT_EQ(StandardSignatures->WriteVersionInfo, 1);
    ASSERT_NE(StreamRecords(), nullptr);
    TObjectStream s;
    EXPECT_EQ(s.GetLanguageIndex(), 0);
    EXPECT_EQ(s.VersionIndex, 0);
    EXPECT_EQ(s.Opened, 1);
}

}  // namespace
