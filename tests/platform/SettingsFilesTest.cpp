// INI files and the registry files: the syntax they read, what they keep when they write, and
// that their files are replaced whole.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "common/TestUtil.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"

namespace fs = std::filesystem;

namespace {

void WriteAll(const std::string& name, const std::string& bytes)
{
    std::ofstream(name, std::ios::binary) << bytes;
}

// Files in a folder, to see that no temporary file stays behind.
std::vector<std::string> FolderFiles(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(IniFile, ReadsTheProfileSyntax)
{
    const std::string name = TempPath("syntax.ini");
    WriteAll(name,
             "; comment\r\n"
             "[Internet]\r\n"
             "  BlockInternet =  true  \r\n"
             "Quoted=\"  spaced  \"\r\n"
             "Single='x'\r\n"
             "Hex=$1F\r\n"
             "CHex=0x10\r\n"
             "Bad=12abc\r\n"
             "[proxy]\n"
             "Server=host\n"
             "[Internet]\r\n"
             "Later=1\r\n");
    TIniFile ini(name);
    EXPECT_EQ(ini.ReadString("internet", "blockinternet", "false"), "true");
    EXPECT_EQ(ini.ReadString("Internet", "Quoted", ""), "  spaced  ");
    EXPECT_EQ(ini.ReadString("Internet", "Single", ""), "x");
    EXPECT_EQ(ini.ReadInteger("Internet", "Hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("Internet", "CHex", 0), 16);
    EXPECT_EQ(ini.ReadInteger("Internet", "Bad", -1), -1);
    EXPECT_EQ(ini.ReadString("PROXY", "server", ""), "host");
    // Only the first section of a name counts, as with the profile routines.
    EXPECT_EQ(ini.ReadString("Internet", "Later", "none"), "none");
    EXPECT_EQ(ini.ReadString("Missing", "x", "def"), "def");
    EXPECT_TRUE(ini.ValueExists("internet", "QUOTED"));
    EXPECT_FALSE(ini.ValueExists("internet", "Server"));
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Internet", "proxy", "Internet"}));
}

TEST(IniFile, WritingKeepsOtherLinesAndLeavesNoTemporaryFile)
{
    const std::string folder = TempPath("ini-write");
    fs::create_directories(folder);
    const std::string name = folder + "/keep.ini";
    WriteAll(name, "; header\r\n[A]\r\nx=1\r\n; note\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
    TIniFile ini(name);
    ini.WriteString("a", "Y", "20");     // replaced where it stands
    ini.WriteString("A", "new", "n");    // after the section's last line
    ini.WriteInteger("C", "k", -4);      // a new section at the end
    EXPECT_EQ(ReadAll(name),
              "; header\r\n[A]\r\nx=1\r\n; note\r\nY=20\r\nnew=n\r\n\r\n[B]\r\nz=3\r\n\r\n[C]\r\nk=-4\r\n");
    ini.DeleteKey("A", "x");
    ini.EraseSection("B");
    EXPECT_EQ(ReadAll(name), "; header\r\n[A]\r\n; note\r\nY=20\r\nnew=n\r\n\r\n[C]\r\nk=-4\r\n");
    EXPECT_EQ(FolderFiles(folder), (std::vector<std::string>{"keep.ini"}));
}

TEST(IniFile, KeepsTheCodePageOfTheFile)
{
    // A new file is written in the ANSI code page, one byte per letter.
    const std::string ansi = TempPath("ansi.ini");
    TIniFile a(ansi);
    a.WriteString("S", "Name", "Да");
    EXPECT_EQ(ReadAll(ansi), "[S]\r\nName=\xC4\xE0\r\n");
    EXPECT_EQ(TIniFile(ansi).ReadString("S", "Name", ""), "Да");

    // A file written in UTF-8 stays UTF-8.
    const std::string utf8 = TempPath("utf8.ini");
    WriteAll(utf8, "[S]\nA=Нет\n");
    TIniFile u(utf8);
    EXPECT_EQ(u.ReadString("S", "A", ""), "Нет");
    u.WriteString("S", "B", "Да");
    EXPECT_EQ(ReadAll(utf8), "[S]\r\nA=Нет\r\nB=Да\r\n");
}

TEST(IniFile, SeesChangesMadeByAnotherWriter)
{
    const std::string name = TempPath("shared.ini");
    TIniFile first(name), second(name);
    first.WriteString("S", "V", "1");
    EXPECT_EQ(second.ReadString("S", "V", ""), "1");
    second.WriteString("S", "W", "2");
    first.WriteString("S", "V", "3");
    EXPECT_EQ(ReadAll(name), "[S]\r\nV=3\r\nW=2\r\n");
}

class RegistryFiles : public testing::Test {
protected:
    void SetUp() override { FSaved = std::getenv("XDG_CONFIG_HOME"); }
    void TearDown() override { ::setenv("XDG_CONFIG_HOME", FSaved.c_str(), 1); }
    void UseConfig(const std::string& folder) { ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1); }
    std::string FSaved;
};

TEST_F(RegistryFiles, ValuesSurviveInTheFileWithTheirKinds)
{
    UseConfig(TempPath("reg-a"));
    {
        TRegistryIniFile store("Software\\Test\\Kinds");
        store.WriteString("Sub\\Deeper", "Text", "a \"quoted\" \\ path\nline two");
        store.WriteInteger("Sub", "Int", -7);
        store.WriteFloat("Sub", "Real", 2.75);
        store.WriteBool("Sub", "Flag", true);
    }
    const std::string file = RegistryFileName(HKEY_CURRENT_USER);
    EXPECT_EQ(file, TempPath("reg-a") + "/hv/registry/HKEY_CURRENT_USER.ini");
    const std::string text = ReadAll(file);
    EXPECT_NE(text.find("[Software\\Test\\Kinds\\Sub]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Int\"=dword:fffffff9"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Real\"=hex:00,00,00,00,00,00,06,40"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Flag\"=\"1\""), std::string::npos) << text;

    // Another configuration folder with a copy of the file is a fresh reader of it.
    fs::create_directories(TempPath("reg-b") + "/hv/registry");
    fs::copy_file(file, TempPath("reg-b") + "/hv/registry/HKEY_CURRENT_USER.ini");
    UseConfig(TempPath("reg-b"));
    TRegistryIniFile again("software\\TEST\\kinds");
    EXPECT_EQ(again.ReadString("sub\\deeper", "TEXT", ""), "a \"quoted\" \\ path\nline two");
    EXPECT_EQ(again.ReadInteger("Sub", "Int", 0), -7);
    EXPECT_EQ(again.ReadFloat("Sub", "Real", 0), 2.75);
    EXPECT_TRUE(again.ReadBool("Sub", "Flag", false));
    EXPECT_EQ(again.ReadSections(), (std::vector<std::string>{"Sub"}));
    EXPECT_EQ(again.ReadSection("Sub"), (std::vector<std::string>{"Int", "Real", "Flag"}));
    // The machine root is another file.
    TRegistryIniFile machine("Software\\Test\\Kinds", HKEY_LOCAL_MACHINE);
    EXPECT_EQ(machine.ReadInteger("Sub", "Int", 0), 0);
}

TEST_F(RegistryFiles, RereadsAFileChangedByAnotherProcess)
{
    UseConfig(TempPath("reg-c"));
    TRegistryIniFile store("Software\\Test");
    store.WriteInteger("S", "V", 1);
    const std::string file = RegistryFileName(HKEY_CURRENT_USER);
    std::string text = ReadAll(file);
    const size_t at = text.find("dword:00000001");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 14, "dword:00000002");
    WriteAll(file + ".new", text);
    fs::rename(file + ".new", file);
    EXPECT_EQ(store.ReadInteger("S", "V", 0), 2);
}

TEST_F(RegistryFiles, KeysAndValuesAreRemovedWithTheirSubkeys)
{
    UseConfig(TempPath("reg-d"));
    TRegistryIniFile store("Software\\Test");
    store.WriteString("A\\B\\C", "v", "1");
    store.WriteString("A", "w", "2");
    store.WriteString("Z", "w", "3");
    store.EraseSection("a");
    EXPECT_EQ(store.ReadString("A\\B\\C", "v", "gone"), "gone");
    EXPECT_EQ(store.ReadSections(), (std::vector<std::string>{"Z"}));
    store.DeleteKey("Z", "W");
    EXPECT_FALSE(store.ValueExists("Z", "w"));
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey("\\Software\\Test\\A", false));
    EXPECT_TRUE(reg.OpenKey("\\Software\\Test\\Z", false));
    EXPECT_THROW(reg.ReadInteger("missing"), ERegistryException);
    EXPECT_EQ(FolderFiles(TempPath("reg-d") + "/hv/registry"), (std::vector<std::string>{"HKEY_CURRENT_USER.ini"}));
}

TEST_F(RegistryFiles, RegIniFileKeepsEveryValueAsText)
{
    UseConfig(TempPath("reg-e"));
    TRegIniFile store("PROGRAM.INI");
    store.WriteInteger("TF_Main.ToolBar1", "Left", 12);
    store.WriteBool("TF_Main.ToolBar1", "Visible", true);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\PROGRAM.INI\\TF_Main.ToolBar1", false));
    EXPECT_EQ(reg.GetDataType("Left"), rdString);
    EXPECT_EQ(reg.ReadString("Left"), "12");
    EXPECT_EQ(reg.ReadString("Visible"), "1");
    EXPECT_EQ(store.ReadInteger("TF_Main.ToolBar1", "Left", 0), 12);
    EXPECT_EQ(store.ReadInteger("TF_Main.ToolBar1", "Missing", 5), 5);
    EXPECT_TRUE(store.ReadBool("TF_Main.ToolBar1", "Visible", false));
}

TEST_F(RegistryFiles, AStoreWhoseKeyCannotBeMadeHoldsNothing)
{
    const std::string blocker = TempPath("reg-blocker");
    WriteAll(blocker, "a plain file where the configuration folder should be");
    UseConfig(blocker + "/config");
    TRegistryIniFile store("Software\\Test");
    EXPECT_EQ(store.ReadString("S", "V", "default"), "default");
    EXPECT_EQ(store.ReadInteger("S", "V", 7), 7);
    EXPECT_TRUE(store.ReadSections().empty());
    EXPECT_THROW(store.WriteString("S", "V", "x"), ERegistryException);
    EXPECT_THROW(store.WriteInteger("S", "V", 1), ERegistryException);
    EXPECT_THROW(store.WriteFloat("S", "V", 1.5), ERegistryException);
}

TEST_F(RegistryFiles, AValueNameMayHoldABackslash)
{
    UseConfig(TempPath("reg-f"));
    {
        TRegistryIniFile store("Software\\Test");
        store.WriteBool("Cat", "Search\\CaseSensitive", true);
        store.WriteInteger("Cat", "Search", 3);
    }
    // A fresh reader of the file sees one value of that name beside "Search", and no subkey.
    fs::create_directories(TempPath("reg-g") + "/hv/registry");
    fs::copy_file(RegistryFileName(HKEY_CURRENT_USER), TempPath("reg-g") + "/hv/registry/HKEY_CURRENT_USER.ini");
    UseConfig(TempPath("reg-g"));
    TRegistryIniFile again("Software\\Test");
    EXPECT_TRUE(again.ReadBool("Cat", "Search\\CaseSensitive", false));
    EXPECT_EQ(again.ReadInteger("Cat", "Search", 0), 3);
    EXPECT_EQ(again.ReadSection("Cat"), (std::vector<std::string>{"Search\\CaseSensitive", "Search"}));
    EXPECT_EQ(again.ReadSections(), (std::vector<std::string>{"Cat"}));
    again.DeleteKey("Cat", "Search\\CaseSensitive");
    EXPECT_FALSE(again.ValueExists("Cat", "Search\\CaseSensitive"));
    EXPECT_TRUE(again.ValueExists("Cat", "Search"));

    const std::string ini = TempPath("backslash.ini");
    {
        TIniFile file(ini);
        file.WriteBool("Cat", "Search\\CaseSensitive", true);
    }
    TIniFile file(ini);
    EXPECT_TRUE(file.ReadBool("Cat", "Search\\CaseSensitive", false));
}

}  // namespace
