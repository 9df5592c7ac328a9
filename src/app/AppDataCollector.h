#pragma once
// The usage-data mode: an installer asks the installed program for facts about itself, either
// sent to the maker's usage-data service ("sendappdata") or printed ("getappdata").
#include <ostream>
#include <string>
#include <vector>

// The facts "key=value" in their fixed order; args are the command-line arguments (the mode
// first, then the download area's parts 2 to 5).
std::vector<std::string> AppDataFacts(const std::vector<std::string>& args);

// The collector's address with the facts as its query; empty without the "AppDataService" setting.
std::string AppDataRequestUrl(const std::vector<std::string>& facts);

// False when the program was not started in usage-data mode. Else the facts are sent (the
// answer kept as "app_data_result.txt" in the internet services' folder) or printed, one a
// line, to out; true: the program is to end.
bool RunAppDataCollector(const std::vector<std::string>& args, std::ostream& out);
