// Which file a catalog is read from: the user's own catalog before the program's, the exact
// spelling of a name before another case.
#include <gtest/gtest.h>

#include <string>

#include "catalog16/CatalogFolders.h"
#include "common/TestUtil.h"
#include "platform/rtl/Files.h"

TEST(CatalogFolders, TheUsersOwnCatalogComesFirstAndAnExactNameBeforeAnotherCase)
{
    const std::string user = UserCatalogDataFolder();
    ForceDirectories(user);
    const std::string program = CatalogDataFolder();
    // The build's folder holds the current "Global.dzt" and the older "GLOBAL.DZT" side by side.
    ASSERT_TRUE(FileExists(program + "Global.dzt") && FileExists(program + "GLOBAL.DZT"));
    struct TUserFile {
        std::string Name;
        explicit TUserFile(std::string AName) : Name(std::move(AName)) { WriteFileAtomic(Name, "own"); }
        ~TUserFile() { DeleteFile(Name); }
    };
    const std::string other = IncludeTrailingPathDelimiter(TempPath("folders-other"));
    ForceDirectories(other);
    WriteFileAtomic(other + "rury.RUR", "x");

    struct Case {
        const char* Label;
        const char* UserFile;  // written into the user's folder for the case; nullptr: none
        std::string Folder;
        const char* Name;
        std::string Expected;
    };
    const Case cases[] = {
        {"no own file: the program's", nullptr, program, "Rury.rur", program + "Rury.rur"},
        {"the program's in its own spelling", nullptr, program, "rury.rur", program + "Rury.rur"},
        {"an own file first", "Rury.rur", program, "Rury.rur", user + "Rury.rur"},
        {"an own file spelled otherwise", "RURY.RUR", program, "rury.rur", user + "RURY.RUR"},
        {"an exact name before another case", "global.dzt", program, "GLOBAL.DZT", program + "GLOBAL.DZT"},
        {"a missing name as given", nullptr, program, "Nothing.cat", program + "Nothing.cat"},
        {"another folder: no own file", "Rury.rur", other, "Rury.rur", other + "rury.RUR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        std::unique_ptr<TUserFile> own;
        if (c.UserFile) own = std::make_unique<TUserFile>(user + c.UserFile);
        EXPECT_EQ(CatalogFileIn(c.Folder, c.Name), c.Expected);
    }
}
