#pragma once
// The administrator's internet settings ("config.ini" and "proxy.ini" in the program folder),
// the connectivity test, downloads, and the version marker date.
//
// config.ini, section "internet": "BlockInternet" ("true" forbids internet use) and the hosts the
// connectivity test may contact: "PublicHost" and "MakerHost" (each "host" or "host:port") and
// "MakerUrl" (the maker's web site), and the services "UpdateService", "MessagesService" and
// "AppDataService". Nothing is contacted that is not configured there.
#include <cstdint>
#include <string>

// The program folder without a trailing delimiter, set by the edition start-up.
extern std::string ProgramFolder;

bool IsInternetBlocked();
// False without config.ini; otherwise whether the value (default "false") is exactly "true".
bool ReadConfigIniFlag(const std::string& key, const std::string& section);
// Section "proxy" of config.ini when it exists, else of proxy.ini. False with neither file
// (outputs untouched) or when server, user name or password is missing ("@@" is put there).
// The password goes only to the caller: nothing here logs or shows it.
bool ReadProxySettings(bool& basicAuthentication, std::string& password, std::string& server,
                       std::string& userName, int32_t& port);
bool IsInternetAvailable(bool honourBlock);
bool CheckWinInetConnection();
// True only when the whole resource arrived; the file is replaced only then. File errors raise
// EInOutError.
bool DownloadUrlToFile(const std::string& url, const std::string& fileName);
// The name the program's requests give as their agent: the program file's name.
std::string ProgramAgentName();

// The internet services' temporary folder, with its trailing delimiter: a folder of the user's
// own under the system's temporary folder that only its owner can enter or write (made when
// missing). A folder of that name owned by another user, or no folder, raises EInOutError, so
// nothing another user placed there is ever read or run.
std::string InternetTempFolder();
// The value of the key in section "internet" of config.ini (trimmed; empty when absent).
std::string InternetSetting(const std::string& key);
// A service address from the setting: "https://" is put before a bare host ("host" or
// "host:port"), a trailing "/" is dropped; empty when the setting is absent.
std::string InternetServiceUrl(const std::string& key);

// The date (dd.mm.yyyy) of the marker file named from the three numbers in the program file's
// folder, empty when there is none.
void VersionMarkerDate(int32_t first, int32_t second, int32_t third, std::string& text);
// yyyymmdd at the end of the first line as dd.mm.yyyy; an unreadable file raises EInOutError.
void ReadMarkerDateFile(const std::string& fileName, std::string& text);
// 7 -> "0007"; a text longer than four characters -> "".
void PadNumber4(int32_t number, std::string& text);
