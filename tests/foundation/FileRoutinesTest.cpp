// File, command-line and text routines: names they build, files they move, texts they make.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "common/TestUtil.h"
#include "foundation/FileRoutines.h"
#include "foundation/MsgBox.h"
#include "foundation/SharedUtils.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/Files.h"

namespace fs = std::filesystem;

namespace {

void WriteAll(const std::string& name, const std::string& bytes)
{
    std::ofstream(name, std::ios::binary) << bytes;
}


// Messages reach the silent-mode log (in the ANSI code page) in tests.
std::string TakeLog()
{
    const std::string text = AnsiToUtf8(ReadAll(SilentLogFileName));
    std::ofstream(SilentLogFileName, std::ios::trunc).flush();
    return text;
}

// The log holds the message without its mark-up.
bool Logged(const std::string& log, const std::string& text)
{
    return log.find(StripTextMarkup(text)) != std::string::npos;
}

bool Reported(const std::string& log, uint32_t code, const std::string& fileName)
{
    return Logged(log, FmtLoadStr(code, {fileName}));
}

// A fresh folder per test.
std::string Folder(const std::string& name)
{
    const std::string f = TempPath("files-" + name);
    fs::remove_all(f);
    fs::create_directories(f);
    return f;
}

TEST(FileRoutines, BackupNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"file.grd", "file.~grd"},
        {"file.docx", "file.~doc"},
        {"/x.grd/a.grd", "/x.grd/a.~grd"},  // the extension at the end counts
        {"/x.grd/a", "/x.grd/a.~"},
        {"file", "file.~"},
        {"plan.ąęść", "plan.~ąęś"},  // characters, not bytes
    };
    for (const auto& [name, backup] : cases) EXPECT_EQ(BackupFileName(name), backup) << name;
}

TEST(FileRoutines, ReplacingReportsWhatKeptTheFileFromBeingReplaced)
{
    const std::string dir = Folder("replace");
    const std::string dst = dir + "/old.grd";
    const auto write = [](const std::string& text) {
        return [text](const std::string& temp) { WriteAll(temp, text); };
    };
    const auto left = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };

    // The plain case, the old file kept as the backup when asked.
    TakeLog();
    WriteAll(dst, "old");
    EXPECT_TRUE(ReplaceFileChecked(dst, write("new"), 2953, BackupOptions(dst)));
    EXPECT_EQ(ReadAll(dst), "new");
    EXPECT_EQ(ReadAll(dir + "/old.~grd"), "old");
    EXPECT_EQ(left(), (std::vector<std::string>{"old.grd", "old.~grd"}));

    // A read-only target is refused with the caller's message, and nothing is left behind.
    fs::permissions(dst, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(TakeLog(), "");
    EXPECT_FALSE(ReplaceFileChecked(dst, write("newer")));
    EXPECT_EQ(ReadAll(dst), "new");
    EXPECT_TRUE(Reported(TakeLog(), 2953, dst));
    fs::permissions(dst, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(left(), (std::vector<std::string>{"old.grd", "old.~grd"}));

    // A folder in the file's place, or a folder that does not exist: the reason, with the name.
    const std::string folderTarget = dir + "/folder";
    fs::create_directories(folderTarget + "/inner");
    EXPECT_FALSE(ReplaceFileChecked(folderTarget, write("x")));
    EXPECT_TRUE(fs::exists(folderTarget + "/inner"));
    const std::string log = TakeLog();
    EXPECT_NE(log.find(folderTarget), std::string::npos) << log;
    EXPECT_NE(log.find(LoadStr(50754)), std::string::npos) << log;
    EXPECT_FALSE(ReplaceFileChecked(dir + "/missing/x.grd", write("x")));
    EXPECT_NE(TakeLog().find(dir + "/missing/x.grd"), std::string::npos);
}

TEST(FileRoutines, TheBackupOfALinkedFileLiesBesideTheFile)
{
    const std::string dir = Folder("backup");
    fs::create_directories(dir + "/real");
    WriteAll(dir + "/real/p.grd", "current");
    fs::create_symlink("real/p.grd", dir + "/p.grd");
    EXPECT_EQ(BackupOptions(dir + "/p.grd").BackupName, dir + "/real/p.~grd");
    EXPECT_EQ(BackupOptions(dir + "/real/p.grd").BackupName, dir + "/real/p.~grd");
}

TEST(FileRoutines, ReadOnlyAndDeleting)
{
    const std::string dir = Folder("ro");
    const std::string f = dir + "/r.grd";
    WriteAll(f, "x");
    TakeLog();
    EXPECT_FALSE(IsReadOnlyFile(f));
    EXPECT_FALSE(ReportReadOnlyFile(f));
    EXPECT_EQ(TakeLog(), "");
    fs::permissions(f, fs::perms::owner_read);
    EXPECT_TRUE(IsReadOnlyFile(f));
    EXPECT_TRUE(ReportReadOnlyFile(f));
    EXPECT_TRUE(Reported(TakeLog(), 2953, f));
    EXPECT_FALSE(DeleteFileChecked(f));
    EXPECT_TRUE(fs::exists(f));
    EXPECT_TRUE(Reported(TakeLog(), 2954, f));
    fs::permissions(f, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_TRUE(DeleteFileChecked(f));
    EXPECT_FALSE(fs::exists(f));
    EXPECT_FALSE(DeleteFileChecked(f));
    EXPECT_FALSE(IsReadOnlyFile(f));  // not found is not read-only

    uint32_t attr = 1234;
    EXPECT_FALSE(GetFileAttr(f, attr));
    EXPECT_EQ(attr, 0u);
    EXPECT_TRUE(GetFileAttr(dir, attr));
    EXPECT_EQ(attr & faDirectory, uint32_t(faDirectory));
}

TEST(FileRoutines, SizesAndRealPathNames)
{
    const std::string dir = Folder("real");
    fs::create_directories(dir + "/My Projects");
    WriteAll(dir + "/My Projects/A.GRD", "12345");
    EXPECT_EQ(GetFileSize64(dir + "/My Projects/A.GRD"), 5);
    EXPECT_EQ(GetFileSize64(dir + "/my projects/a.grd"), 5);  // found without regard to case
    EXPECT_EQ(GetFileSize64(dir + "/none.grd"), -1);

    std::string real;
    RealPathName(dir + "/my projects/a.grd", real);
    EXPECT_EQ(real, dir + "/My Projects/A.GRD");
    RealPathName(dir + "/MY PROJECTS/", real);
    EXPECT_EQ(real, dir + "/My Projects/");
    RealPathName(dir + "/my projects/missing/a.grd", real);
    EXPECT_EQ(real, dir + "/my projects/missing/a.grd");  // unchanged when a part is missing
}

TEST(FileRoutines, ProjectFileFromTheCommandLine)
{
    const std::string dir = Folder("cmd");
    fs::create_directories(dir + "/My Projects");
    WriteAll(dir + "/My Projects/a.GRD", "");
    std::string name;
    // A path with a blank given without quotes arrives as two arguments.
    GetProjectFileFromCommandLine(name, {dir + "/my", "projects/A.grd"});
    EXPECT_EQ(name, dir + "/My Projects/a.GRD");
    GetProjectFileFromCommandLine(name, {dir + "/My", "Projects/a.GRD", "extra"});
    EXPECT_EQ(name, dir + "/My Projects/a.GRD");
    GetProjectFileFromCommandLine(name, {});
    EXPECT_EQ(name, "");
    GetProjectFileFromCommandLine(name, {"/no/such", "file"});
    EXPECT_EQ(name, "/no/such file");
}

TEST(FileRoutines, CommandLineSwitchMustStartTheArgument)
{
    struct Case {
        std::vector<std::string> Args;
        bool Found;
        const char* Value;
    };
    const Case cases[] = {
        {{"/S=abc"}, true, "abc"},
        {{"/s:/tmp/test.log"}, true, "/tmp/test.log"},
        {{"/S"}, true, ""},
        {{"project.grd", "/S:x.log"}, true, "x.log"},
        {{"/home/u/data/sets/x.grd"}, false, "-"},  // "/s" inside a path
        {{"/Shared/plans/a.grd"}, false, "-"},      // a path that begins with "/S"
        {{"x/S:a"}, false, "-"},
        {{}, false, "-"},
    };
    for (const auto& c : cases) {
        std::string value = "-";
        EXPECT_EQ(FindCommandLineSwitch("/s", value, c.Args), c.Found) << (c.Args.empty() ? "" : c.Args[0]);
        EXPECT_EQ(value, c.Value);
    }
}

TEST(FileRoutines, AppDataCommandLine)
{
    EXPECT_TRUE(IsAppDataCommandLine(true, {"SendAppData"}));
    EXPECT_FALSE(IsAppDataCommandLine(true, {"getappdata"}));
    EXPECT_TRUE(IsAppDataCommandLine(false, {"GETAPPDATA", "x"}));
    EXPECT_FALSE(IsAppDataCommandLine(false, {"x", "sendappdata"}));
    EXPECT_FALSE(IsAppDataCommandLine(false, {}));
}

TEST(FileRoutines, EnvironmentValuesAreReadWhole)
{
    const std::string longValue(5000, 'v');
    ::setenv("HV_TEST_LONG", longValue.c_str(), 1);
    std::string value = "x";
    GetEnvVar("HV_TEST_LONG", value);
    EXPECT_EQ(value, longValue);
    GetEnvVar("HV_TEST_UNDEFINED_VARIABLE", value);
    EXPECT_EQ(value, "");
}

TEST(FileRoutines, TextTransformations)
{
    std::string out;
    PolishToAscii("Zażółć gęślą jaźń ŁÓDŹ", out);
    EXPECT_EQ(out, "Zazolc gesla jazn LODZ");
    IdentifierChars("a-b c_1.Ж", out);
    EXPECT_EQ(out, "a_b_c_1__");
    const std::pair<const char*, const char*> names[] = {
        {"  Żółw q.1  ", "_olw___1"},
        {"ÓŁ", "ol"},
        {"Ąćęń-(x)@", "acen-(x)@"},
        {"Plan Śląsk", "plan__lask"},
    };
    for (const auto& [text, expected] : names) {
        FileNameFromText(text, out);
        EXPECT_EQ(out, expected) << text;
    }
    RemoveBlanks(" 1 2  3 ", out);
    EXPECT_EQ(out, "123");
}

TEST(FileRoutines, SentencesOccurrencesAndChoices)
{
    const std::pair<const char*, const char*> sentences[] = {
        {"Note:", "Note."}, {"a,", "a."}, {"Abc", "Abc."}, {"Done.", "Done."}, {"", ""}, {"x\ty", "x y."},
    };
    for (const auto& [text, expected] : sentences) {
        std::string s = text;
        MakeSentence(s);
        EXPECT_EQ(s, expected) << text;
    }
    EXPECT_EQ(CountOccurrences("aa", "aaaa"), 2);
    EXPECT_EQ(CountOccurrences("aa", "aaa"), 1);
    EXPECT_EQ(CountOccurrences("x", "abc"), 0);
    EXPECT_EQ(CountOccurrences("", "abc"), 0);

    std::string out;
    ChooseText(true, "a", "b", out);
    EXPECT_EQ(out, "a");
    ChooseText(false, "a", "b", out);
    EXPECT_EQ(out, "b");
    PrefixText("DN", "DN 20", out);
    EXPECT_EQ(out, "DNDN 20");
    PrefixText("DN", "20", out);
    EXPECT_EQ(out, "20");
    PrefixText(" ", "20", out);
    EXPECT_EQ(out, "20");
}

TEST(FileRoutines, WordMatches)
{
    struct Case {
        const char* Word;
        const char* Text;
        int Flags;
        bool Result;
    };
    const Case cases[] = {
        {"AB", "xab ab", 2, false},  // only the first occurrence is tried
        {"AB", "ab-x", 2, true},
        {"AB", "xab", 0, true},
        {"AB", "ab", 1, false},      // case-sensitive
        {"ab", "ab", 1, true},
        {"AB", "a b", 4, true},      // blanks ignored
        {"AB", "a b", 0, false},
        {"АБ", "вабв", 2, false},    // Cyrillic letters are word characters
        {"АБ", "в аб", 2, true},
        {"AB", "ab_", 2, false},
        {"X", "", 0, false},
    };
    for (const auto& c : cases) EXPECT_EQ(TextMatches(c.Word, c.Text, c.Flags), c.Result) << c.Word << " in " << c.Text;
}

TEST(FileRoutines, FieldsDefaultsAndHistory)
{
    EXPECT_EQ(NthFieldReal(';', "1;2,5;3", 1), 2.5);
    EXPECT_EQ(NthFieldReal(';', "1;2,5;3", 0), 1);
    EXPECT_EQ(NthFieldReal(';', "1;2,5;3", 2), 3);
    EXPECT_EQ(NthFieldReal(';', "1;2", 5), 0);

    std::string t = " ";
    SetTextIfEmpty(t, 2, 3.14159);
    EXPECT_EQ(t, "3.14");
    t = "x";
    SetTextIfEmpty(t, 2, 3.14159);
    EXPECT_EQ(t, "x");

    TStringList list;
    list.Add("a");
    list.Add("b");
    AddToHistory("b", list);
    AddToHistory("c", list);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0], "c");
    EXPECT_EQ(list[1], "b");
    EXPECT_EQ(list[2], "a");

    try {
        RunErrorCode(211);
        FAIL();
    } catch (const ERunError& e) {
        EXPECT_EQ(e.ErrorCode, 211);
    }
}

TEST(FileRoutines, CheckResultShownInTheBoxOfItsLevel)
{
    std::string saved[6];
    for (int i = 0; i < 6; ++i) saved[i] = MessageTitles[i];
    const char* titles[6] = {"PLAIN", "WARNING", "SERIOUS", "ERROR", "HELP", "CONFIRM"};
    for (int i = 0; i < 6; ++i) MessageTitles[i] = titles[i];
    struct Case {
        int MessageClass;
        const char* Title;  // nullptr: nothing shown
    };
    // Message classes give the levels 0, 1, 2, 4, 5, 6, 7, 8, 3.
    const Case cases[] = {
        {0, "ERROR"}, {1, "PLAIN"}, {2, "HELP"}, {3, "ERROR"}, {4, "PLAIN"},
        {5, "WARNING"}, {6, "SERIOUS"}, {7, "ERROR"}, {8, "WARNING"},
    };
    for (const auto& c : cases) {
        TakeLog();
        CheckResult->Reset();
        CheckResult->SetMessage(7, (c.MessageClass << 16) | 2653, {"@"});
        ShowCheckResult();
        const std::string log = TakeLog();
        EXPECT_NE(log.find(std::string(c.Title) + ": "), std::string::npos) << c.MessageClass << " " << log;
        EXPECT_TRUE(Logged(log, FmtLoadStr(2653, {"!B@!b"}))) << log;
    }
    CheckResult->Level = 9;
    ShowCheckResult();
    EXPECT_EQ(TakeLog(), "");
    CheckResult->Reset();
    for (int i = 0; i < 6; ++i) MessageTitles[i] = saved[i];
}

}  // namespace
