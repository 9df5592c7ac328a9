#include "catalog16/CatalogFolders.h"

#include <set>

#include "datafw/CatCollection.h"
#include "datafw/CustomCat.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox16.h"
#include "platform/rtl/Files.h"

namespace {

// A user's catalog refused, and the program's catalog read in its place.
constexpr int MsgUserCatalogRefused = 50584;

// The user's catalogs whose refusal was told: a catalog read again (each project, each
// calculation) is not told again.
std::set<std::string>& ToldRefusedCatalogs()
{
    static std::set<std::string> told;
    return told;
}

std::string FolderUnder(const std::string& Base, const std::string& Sub)
{
    // The program folder's own name keeps the folders of two installed programs apart.
    const std::string program = ExtractFileName(ExcludeTrailingPathDelimiter(ExecutableFolder()));
    return IncludeTrailingPathDelimiter(IncludeTrailingPathDelimiter(Base) + Sub + program + PathDelim +
                                        "Dane katalogowe Hv");
}

}  // namespace

std::string CatalogDataFolder()
{
    return IncludeTrailingPathDelimiter(IncludeTrailingPathDelimiter(ExecutableFolder()) + "Dane katalogowe Hv");
}

std::string UserCatalogDataFolder() { return FolderUnder(UserDataFolder(), ""); }

std::string SharedCatalogDataFolder() { return FolderUnder(UserDataFolder(), std::string("Shared") + PathDelim); }

std::string FileInFolder(const std::string& Folder, const std::string& Name)
{
    const std::string path = IncludeTrailingPathDelimiter(Folder) + Name;
    const std::string found = FindFileNoCase(path);
    return found.empty() ? path : found;
}

std::string CatalogFileIn(const std::string& Folder, const std::string& Name)
{
    const std::string path = IncludeTrailingPathDelimiter(Folder) + Name;
    if (IncludeTrailingPathDelimiter(Folder) != CatalogDataFolder()) return FileInFolder(Folder, Name);
    const std::string user = UserCatalogDataFolder() + Name;
    if (FileExists(user)) return user;
    if (FileExists(path)) return path;
    const std::string found = FindFileNoCase(user);
    return found.empty() ? FileInFolder(Folder, Name) : found;
}

bool ReadCatalogFile(const std::string& Folder, const std::string& Name,
                     const std::function<bool(const std::string& File, bool Report)>& Read)
{
    const std::string file = CatalogFileIn(Folder, Name);
    const std::string own = FileInFolder(Folder, Name);
    if (file == own) return Read(file, true);
    if (Read(file, false)) return true;
    // The program's own catalog stands in for the refused one.
    if (ToldRefusedCatalogs().insert(file).second)
        ShowErrorCaption(MsgReadingCatalogs, FormatMessage16(MsgUserCatalogRefused, {file, own}));
    return Read(own, true);
}

bool ReadCatalogFile(TCustomCat& Cat, const std::string& Folder, const std::string& Name, bool ShowMessages,
                     const std::function<void(const std::string& File, bool ShowMessages)>& Load)
{
    return ReadCatalogFile(Folder, Name, [&](const std::string& file, bool report) {
        Load(file, ShowMessages && report);
        return !Cat.GetCollection()->ReadFailed;
    });
}
