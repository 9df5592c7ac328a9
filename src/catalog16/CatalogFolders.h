#pragma once
// The folders the catalog files are kept in, and the file a catalog is read from and saved to.
#include <string>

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
