#pragma once
// The edition's start-up configuration: identity, silent mode and the data folders.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/FileRoutines.h"

// The folders of this edition, each ending with a path delimiter; set by InitEdition.
struct TEditionFolders {
    std::string LocalData;      // the user's data folder of the edition (created)
    std::string CommonData;     // the data folder shared by the user's editions (created)
    std::string LocalCatalog;   // catalog data of the user (created)
    std::string CommonCatalog;  // shared catalog data (created)
    std::string Catalog;        // catalog data installed with the program
    std::string CatalogDoc;     // the documentation beside the installed catalogs
    std::string Formats;        // the installed formats
    std::string LocalFormats;   // the user's formats (created)
};
extern TEditionFolders EditionFolders;

// The edition's name for its data folders: the program folder's last component, or the last
// two joined by a delimiter when the last is "RUS" (any case); empty without a delimiter.
std::string EditionSubFolderName(const std::string& programFolder);

// Builds the folders for the program folder under the user's data folder and creates those
// that are created at start-up; false when one cannot be made or used (this user may not read,
// enter or write it), with the first such folder and the reason.
bool MakeEditionFolders(const std::string& programFolder, TEditionFolders& folders, std::string& failed,
                        std::string& reason);

// What the program writes goes to the user's folders, never to the program folder (an installed
// program's folder is not writable): the edition's folders (EditionFolders once the start-up has
// set them, else those of the executable's folder, made on the way).
TEditionFolders UserFolders();
// A file of the user's settings folder (made when missing): the program parameters.
std::string UserSettingsFile(const std::string& name);
// The file to read: the user's own copy when there is one, else the program's default (both
// found ignoring case; the default's name as given when neither is there).
std::string UserOrDefaultFile(const std::string& userFile, const std::string& defaultFile);

// Silent mode from the arguments: "/S" logs into "test.log" in the user's data folder, "/S:path"
// (or "/S=path") into the path. Once on it stays on.
void ApplySilentSwitch(const std::vector<std::string>& args);

// The messages service's test switch "msgtest" (any case).
bool IsMessagesTestSwitch(const std::string& arg);
// The arguments that name the project: all but the program's switches (silent mode, the messages
// test); none in usage-data mode, whose further arguments are the collector's.
std::vector<std::string> ProjectArguments(const std::vector<std::string>& args);

// Run once at start-up, before the main window is created and before any data file is written.
// With readProgramFolder the program folder is the executable's and the data folders are made;
// a folder that cannot be made or used is told once, and the program goes on with its own
// catalogs. True: the start-up goes on.
bool InitEdition(bool readProgramFolder, const std::vector<std::string>& args = CommandLineArguments());

// The edition's own flat-station system, forced into the settings while it is set.
extern int32_t ForcedFlatStationSystem;

// The edition's ids for the internet services, the empty integer until ResolveEditionIds.
extern int32_t EditionLanguageId, EditionFirmId, EditionProgramId;
// Looks the edition's language, firm and program up; each one missing is reported and stays empty.
void ResolveEditionIds();
