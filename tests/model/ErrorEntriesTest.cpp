// Error entries posted through the writers: kinds from the code's class, levels, the writer's
// settings and overrides, entries filled from the check result, and check runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/ErrorWriters.h"
#include "foundation/ErrorsWriter.h"
#include "common/TestUtil.h"
#include "foundation/FileRoutines.h"
#include "foundation/ObjStream.h"
#include "foundation/EmptyValues.h"
#include "foundation/TextToValue.h"

TEST(ErrorEntriesTest, KindFromTheCodesClassAndLevelFromTheKind)
{
    struct {
        int32_t Code;
        uint8_t Kind;
    } kinds[] = {{0x10000 | 5, 1}, {0x20000, 2}, {0x30000 | 2616, 4}, {0x40000, 5}, {0x50000, 6},
                 {0x60000, 7},     {0x70000, 8}, {0x80000 | 1, 3},    {0x90000, 0}, {12, 0}};
    for (const auto& c : kinds) EXPECT_EQ(ErrorKindOfCode(c.Code), c.Kind) << std::hex << c.Code;
    const uint8_t levels[] = {0, 0, 0, 2, 3, 0, 1, 2, 3};
    for (uint8_t kind = 0; kind < 9; ++kind) EXPECT_EQ(ErrorLevelOfKind(kind), levels[kind]) << int(kind);
    TErrorItem item(0x30000 | 2616);
    EXPECT_EQ(item.GetKind(), 4);
    item.Kind = 6;
    EXPECT_EQ(item.GetKind(), 6) << "the own kind wins";
}

TEST(ErrorEntriesTest, PostAppliesTheWritersSettings)
{
    TErrorsListWriter w;
    w.IndentTag = 2;
    w.Numbered = false;
    w.AddCodeTwoTexts(0x10000 | 7, "~~", "");
    ASSERT_EQ(w.Count(), 1);
    const TErrorItem& a = w.Items(0);
    EXPECT_EQ(a.Texts, std::vector<std::string>{""}) << "\"~~\" dropped, an empty text kept";
    EXPECT_EQ(a.Indent, 2);
    EXPECT_EQ(a.Flags, 1 | 8) << "not numbered, with a tick box";
    EXPECT_TRUE(w.Posted);

    w.OverrideCode = 0x70000 | 9;
    w.OverrideObjectRef = 44;
    w.OverrideFieldTag = 3;
    w.OverrideLocate1 = 5;
    w.OverrideGroupRef = 6;
    TErrorItem* b = w.AddLocated(9, 1, 2, 77, 0x10000, "x", "y");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Code, 0x70000 | 9);
    EXPECT_EQ(b->ObjectRef, 44);
    EXPECT_EQ(b->FieldTag, 3);
    EXPECT_EQ(b->Locate1, 5);
    EXPECT_EQ(b->Locate2, 77) << "no override";
    EXPECT_EQ(b->GroupRef, 6);
    EXPECT_EQ(w.MaxKind, 8) << "from the replaced code";

    w.Accept = false;
    EXPECT_EQ(w.AddCodeText(0x30000, "t"), nullptr);
    EXPECT_EQ(w.Count(), 2) << "not accepted: freed unseen";
    w.Clear();
    EXPECT_FALSE(w.Posted);
    EXPECT_EQ(w.MaxKind, 0);
    EXPECT_EQ(w.Count(), 0);
}

TEST(ErrorEntriesTest, FilledFromTheCheckResult)
{
    struct {
        int32_t Kind;
        uint8_t ValueKind;
        int32_t Message;
        std::vector<std::string> Texts;
        size_t Reals;
    } cases[] = {
        {ckInvalid, 0, 2616, {}, 0},          {ckInvalid, vtBoolean, 2614, {}, 0},
        {ckInvalid, vtSymbol, 2598, {}, 0},   {ckInvalid, vtReal, 2612, {}, 0},
        {ckNoItem, 0, 1966, {"CAT", "IN"}, 0}, {ckItemNotHere, 0, 1968, {"IN"}, 0},
        {ckBadSymbol, 0, 2606, {"IN"}, 0},    {ckWrongValue, 1, 2618, {"IN"}, 0},
        {ckWrongValue, vtBoolean, 2602, {"IN"}, 0}, {ckWrongValue, 8, 2606, {"IN"}, 0},
        {ckWrongValue, 11, 2620, {"IN"}, 0},  {ckWrongValue, vtReal, 2600, {"IN"}, 0},
        {ckOutOfRange, 0, 2610, {"m"}, 3},    {ckUnknownVariable, 0, 2659, {"V"}, 0},
        {ckSymbolError, 0, 2923, {"MSG"}, 0}, {ckVariableNoValue, 0, 2661, {"V"}, 0},
        {ckNotInList, 0, 2620, {"IN"}, 0},    {ckMessage, 0, 2923, {"MSG"}, 0},
        {ckNotDate, 0, 0, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.Kind << " value kind " << int(c.ValueKind));
        TCheckResult r;
        r.SetKind(c.Kind);
        r.ValueType = c.ValueKind;
        r.Level = 4;
        r.InputText = "IN";
        r.CatalogName = "CAT";
        r.VariableSymbol = "V";
        r.MessageText = "MSG";
        r.UnitText = "m";
        r.Value = 7;
        r.Min = 1;
        r.Max = 5;
        TErrorItem item(0x10000 | 1);
        FillErrorFromCheckResult(item, r);
        EXPECT_EQ(item.Kind, 4);
        EXPECT_EQ(item.SubCode & 0xFFFF, c.Message);
        if (c.Message == 2606 || c.Message == 2923) {
            EXPECT_EQ(item.SubCode >> 16, 1);
        } else if (c.Message != 0) {
            EXPECT_EQ(item.SubCode >> 16, 3);
        }
        EXPECT_EQ(item.Texts, c.Texts);
        EXPECT_EQ(item.Reals.size(), c.Reals);
    }
    TCheckResult own;
    own.SetKind(0x30000 | 500);
    own.AddText("a");
    own.AddInteger(3);
    TErrorItem item(0x10000 | 1);
    FillErrorFromCheckResult(item, own);
    EXPECT_EQ(item.SubCode, 0x30000 | 500);
    EXPECT_EQ(item.Texts, std::vector<std::string>{"a"});
    EXPECT_EQ(item.Integers, std::vector<int32_t>{3});
}

TEST(ErrorEntriesTest, CheckRunSetsTheLevelAndRestoresTheWriter)
{
    TCustomErrorsWriter* global = GetErrorsWriter();
    TErrorsListWriter w;
    int32_t level = -5;
    const auto setLevel = [&](int32_t v) { level = v; };
    EXPECT_EQ(RunCheck(w, true, [] {}, setLevel), 0);
    EXPECT_EQ(level, EmptyInt) << "nothing posted leaves the level empty";

    const uint8_t maxKind = RunCheck(
        w, true,
        [&] {
            EXPECT_EQ(GetErrorsWriter(), &w);
            EXPECT_TRUE(ErrorCheckRunning());
            GetErrorsWriter()->AddCodeText(0x70000 | 1, "a");
            GetErrorsWriter()->AddCodeText(0x50000 | 1, "b");
        },
        setLevel);
    EXPECT_EQ(maxKind, 8);
    EXPECT_EQ(level, 7);
    EXPECT_EQ(GetErrorsWriter(), global);
    EXPECT_FALSE(ErrorCheckRunning());

    level = -5;
    EXPECT_THROW(RunCheck(w, false, [] { throw std::runtime_error("check"); }, setLevel), std::runtime_error);
    EXPECT_EQ(GetErrorsWriter(), global) << "restored when the check raises";
    EXPECT_FALSE(ErrorCheckRunning());
    EXPECT_EQ(level, -5);
}

TEST(ErrorEntriesTest, FromCheckEntriesTakeTheCallersValuesAndTheCheckResult)
{
    ASSERT_NE(CheckResult, nullptr);
    CheckResult->SetKind(ckOutOfRange);
    CheckResult->Level = 4;
    CheckResult->UnitText = "m";
    TErrorsListWriter w;
    struct {
        const char* Name;
        std::function<TErrorItem*()> Add;
        std::vector<double> Values;
    } const cases[] = {
        {"none", [&] { return w.AddFromCheck(5, 7, 1, 2, 0x30000 | 12, {int32_t(3)}, "t"); }, {}},
        {"one", [&] { return w.AddFromCheckValue(5, 7, 1, 2, 0x30000 | 12, 1.5, {int32_t(3)}, "t"); }, {1.5}},
        {"two",
         [&] { return w.AddFromCheckTwoValues(5, 7, 1, 2, 0x30000 | 12, 1.5, -2.5, {int32_t(3)}, "t"); },
         {1.5, -2.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TErrorItem* item = c.Add();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Extendeds, c.Values);
        EXPECT_EQ(item->Integers, std::vector<int32_t>{3});
        EXPECT_EQ(item->Texts, (std::vector<std::string>{"t", "m"})) << "the caller's text, then the check's";
        EXPECT_EQ(item->SubCode, 0x30000 | 2610);
        EXPECT_EQ(item->Kind, 4);
        EXPECT_EQ(item->FieldTag, 5);
        EXPECT_EQ(item->ObjectRef, 7);
        EXPECT_FALSE(w.FromCheckResult) << "one-shot";
    }
    CheckResult->Reset();
}

TEST(ErrorEntriesTest, TheCheckWriterKeepsEntriesOnlyWhileACheckRuns)
{
    TErrorsWriter w;
    w.AddCodeText(0x30000 | 2923, "outside");
    EXPECT_EQ(w.Count(), 0);
    EXPECT_EQ(w.GetMaxKind(), 0) << "nothing kept, no kind";
    EXPECT_NE(SilentLogText().find("outside"), std::string::npos) << "shown in an error box instead";
    const uint8_t kind = RunCheck(w, true, [] { GetErrorsWriter()->AddCodeText(0x50000 | 2923, "inside"); }, {});
    EXPECT_EQ(kind, 6);
    EXPECT_EQ(w.Count(), 1);
    EXPECT_EQ(w.GetMaxKind(), 6);

    // With no writer installed the program's calculation writer, without a stream, shows each entry.
    TCustomErrorsWriter* previous = SetErrorsWriter(nullptr);
    EXPECT_NE(dynamic_cast<TCalcErrorsWriter*>(GetErrorsWriter()), nullptr);
    EXPECT_EQ(GetErrorsWriter()->AddCodeText(0x30000 | 2923, "no writer installed"), nullptr);
    EXPECT_NE(SilentLogText().find("no writer installed"), std::string::npos);
    SetErrorsWriter(previous);
}

namespace {
std::string ErrEntriesFolder(const std::string& name)
{
    const std::string dir = TempPath(name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Runs with the newer run mode 1, so that the calculation writer files its entries.
struct ErrEntriesRunMode {
    ErrEntriesRunMode() { SetErrorsRunMode(1); }
    ~ErrEntriesRunMode() { SetErrorsRunMode(0); }
};
} // namespace

TEST(ErrorEntriesTest, StreamFormByteByByte)
{
    TErrorItem item(0x30000 | 2616);
    item.Indent = 2;
    item.SubCode = 0x10000 | 5;
    item.ObjectRef = 7;
    item.FieldTag = 9;
    item.Locate1 = 10;
    item.Locate2 = -1;
    item.HelpContext = 0;
    item.Kind = 8;
    item.GroupRef = 3;
    item.AddText("AB");
    item.AddInteger(5);
    item.AddReal(1.5);
    item.Extendeds.push_back(1.0);
    TObjectStream s;
    item.Store(s);
    std::string bytes(static_cast<size_t>(s.GetSize()), '\0');
    s.SetPosition(0);
    s.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    const std::string expected = std::string("\x02\x00", 2) + std::string("\x38\x0A\x03\x00", 4) +
                                 std::string("\x05\x00\x01\x00", 4) + std::string("\x07\0\0\0", 4) +
                                 std::string("\x09\0", 2) + std::string("\x0A\0\0\0", 4) + "\xFF\xFF\xFF\xFF" +
                                 std::string(4, '\0') + std::string("\x0D\0", 2) + "\x08" +
                                 std::string("\x03\0\0\0", 4) + std::string("\x01\0\0\0\x02\0", 6) + "AB" +
                                 std::string("\x01\0\0\0\x05\0\0\0", 8) + std::string("\x01\0\0\0", 4) +
                                 std::string("\0\0\0\0\0\0\xF8\x3F", 8) + std::string("\x01\0\0\0", 4) +
                                 std::string("\0\0\0\0\0\0\0\x80\xFF\x3F", 10);
    EXPECT_EQ(HexBytes(bytes.data(), bytes.size()), HexBytes(expected.data(), expected.size()));

    s.SetPosition(0);
    TErrorItem back(0);
    back.Load(s, true);
    EXPECT_EQ(back.Code, item.Code);
    EXPECT_EQ(back.Kind, 8);
    EXPECT_EQ(back.GroupRef, 3);
    EXPECT_EQ(back.Texts, item.Texts);
    EXPECT_EQ(back.Extendeds, std::vector<double>{1.0});

    // An entry of an older file lacks the kind and the group reference.
    TObjectStream old;
    const std::string oldBytes = bytes.substr(0, 30) + bytes.substr(35);
    old.Write(oldBytes.data(), static_cast<int32_t>(oldBytes.size()));
    old.SetPosition(0);
    TErrorItem older(0);
    older.Load(old, false);
    EXPECT_EQ(older.Kind, 0);
    EXPECT_EQ(older.GroupRef, -1);
    EXPECT_EQ(older.Texts, item.Texts);
    EXPECT_EQ(older.Reals, item.Reals);
}

TEST(ErrorEntriesTest, CalcWriterFilesItsEntriesAndReplacesTheFile)
{
    ErrEntriesRunMode mode;
    const std::string dir = ErrEntriesFolder("err-entries-calc");
    const std::string name = dir + "/p.gre";
    {
        std::FILE* f = std::fopen(name.c_str(), "wb");
        std::fputs("old", f);
        std::fclose(f);
    }
    TCalcErrorsWriter w;
    w.Open(name);
    ASSERT_TRUE(w.IsOpen());
    w.AddCodeText(0x30000 | 2616, "a");
    w.AddCodeTwoTexts(0x10000 | 2923, "b", "~~");
    EXPECT_EQ(w.MaxKind, 4);
    EXPECT_TRUE(w.Close(true));
    EXPECT_EQ(ReadAll(BackupFileName(name)), "old");
    EXPECT_FALSE(std::filesystem::exists(w.TempName()));
    bool damaged = true;
    const auto items = ReadCalcErrorsFile(name, damaged);
    EXPECT_FALSE(damaged);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]->Texts, std::vector<std::string>{"b"});

    // A folder in the file's place: refused at once, with its name.
    const std::string blocked = dir + "/blocked.gre";
    std::filesystem::create_directories(blocked + "/inside");
    auto boxes = AnswerMessageBoxes(1, [&] { w.Open(blocked); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("blocked.gre"), std::string::npos);
    EXPECT_FALSE(w.IsOpen());
    EXPECT_FALSE(w.Close(false));
    EXPECT_TRUE(std::filesystem::is_directory(blocked + "/inside"));

    // A file made read-only during the run cannot be replaced: the old one stays, the
    // temporary file too, false.
    w.Open(name);
    w.AddCodeText(0x30000 | 2616, "a");
    std::filesystem::permissions(name, std::filesystem::perms::owner_read);
    bool closed = true;
    boxes = AnswerMessageBoxes(1, [&] { closed = w.Close(false); });
    std::filesystem::permissions(name, std::filesystem::perms::owner_all);
    EXPECT_FALSE(closed);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(name), std::string::npos);
    EXPECT_EQ(ReadCalcErrorsFile(name, damaged).size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(w.TempName()));
}

TEST(ErrorEntriesTest, DamagedFileEndsTheReading)
{
    ErrEntriesRunMode mode;
    const std::string name = ErrEntriesFolder("err-entries-damaged") + "/p.gre";
    TCalcErrorsWriter w;
    w.Open(name);
    w.AddCodeText(0x30000 | 2616, "a");
    w.AddCodeText(0x30000 | 2616, "b");
    ASSERT_TRUE(w.Close(false));
    std::string bytes = ReadAll(name);
    // The second entry's text count claims more texts than the bytes left.
    const size_t second = 12 + (bytes.size() - 12) / 2;
    bytes[second + 35] = '\x7F';
    {
        std::FILE* f = std::fopen(name.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    bool damaged = false;
    const auto items = ReadCalcErrorsFile(name, damaged);
    EXPECT_TRUE(damaged);
    EXPECT_EQ(items.size(), 1u);
}
