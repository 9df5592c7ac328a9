#pragma once
// The folders the catalog files are kept in, and the file a catalog is read from and saved to.
#include <functional>
#include <string>

class TCustomCat;

// The catalog data folder: the program folder and "Dane katalogowe Hv".
std::string CatalogDataFolder();
// The user's catalog data folder (the start folder of the catalog dialogs) and the shared one,
// under the user's data folder and the program folder's name.
std::string UserCatalogDataFolder();
std::string SharedCatalogDataFolder();

// The file of that name in the folder, as the folder spells it (a name is found whatever its
// case); the name as given when the folder lacks it.
std::string FileInFolder(const std::string& Folder, const std::string& Name);
// The catalog file of that name in the folder, as FileInFolder. In the catalog data folder the
// user's own catalog of the name in the user's catalog data folder takes precedence; a name
// spelled exactly so wins over one that differs in case (two generations keep files whose
// names differ only in case).
std::string CatalogFileIn(const std::string& Folder, const std::string& Name);

// Reads the catalog file of that name in the folder (as CatalogFileIn finds it) with Read,
// which is given the file and whether to report a failure itself, and answers whether the file
// was read whole. A user's own catalog that Read refuses gives way to the program's catalog of
// the name; the user is told once per file which catalog was refused and which one is used.
// Answers Read's answer for the file finally read.
bool ReadCatalogFile(const std::string& Folder, const std::string& Name,
                     const std::function<bool(const std::string& File, bool Report)>& Read);
// The same for a catalog whose Load reads the file into it (its LoadFromFile or LoadFromFile16
// with ShowMessages as given); a refusal is what its collection's read tells.
bool ReadCatalogFile(TCustomCat& Cat, const std::string& Folder, const std::string& Name, bool ShowMessages,
                     const std::function<void(const std::string& File, bool ShowMessages)>& Load);
