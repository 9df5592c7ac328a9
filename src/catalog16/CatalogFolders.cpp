#include "catalog16/CatalogFolders.h"

#include "platform/rtl/Files.h"

namespace {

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
