#include "foundation/Internet.h"

#include <cerrno>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/PingMultiThread.h"
#include "foundation/FileRoutines.h"
#include "platform/net/Http.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"

std::string ProgramFolder;

namespace {

const std::string Absent = "@@";
constexpr int PingTimeoutMs = 1000;
constexpr int CheckTimeoutMs = 5000;

// The existing file of that name in the program folder (found without regard to case); empty
// when there is none.
std::string ProgramFolderFile(const std::string& name)
{
    if (ProgramFolder.empty()) return {};
    std::string path;
    RealPathName(IncludeTrailingPathDelimiter(ProgramFolder) + name, path);
    struct stat sb {};
    return ::stat(path.c_str(), &sb) == 0 && S_ISREG(sb.st_mode) ? path : std::string();
}

}  // namespace

std::string InternetSetting(const std::string& key)
{
    const std::string config = ProgramFolderFile("config.ini");
    return config.empty() ? std::string() : Trim(TIniFile(config).ReadString("internet", key, ""));
}

std::string InternetServiceUrl(const std::string& key)
{
    std::string url = InternetSetting(key);
    while (!url.empty() && url.back() == '/') url.pop_back();
    if (url.empty()) return url;
    return url.find("://") == std::string::npos ? "https://" + url : url;
}

std::string InternetTempFolder()
{
    const std::string folder = IncludeTrailingPathDelimiter(TempFolder()) + "hv-" + std::to_string(::getuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        RaiseInOutError(SFolderErrorEx, folder, errno);
    struct stat sb {};
    if (::lstat(folder.c_str(), &sb) != 0) RaiseInOutError(SFolderErrorEx, folder, errno);
    if (!S_ISDIR(sb.st_mode) || sb.st_uid != ::getuid())
        RaiseInOutError(SFolderErrorEx, folder, EACCES);
    if ((sb.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        RaiseInOutError(SFolderErrorEx, folder, errno);
    return folder + PathDelim;
}

bool ReadConfigIniFlag(const std::string& key, const std::string& section)
{
    const std::string config = ProgramFolderFile("config.ini");
    if (config.empty()) return false;
    return TIniFile(config).ReadString(section, key, "false") == "true";
}

bool IsInternetBlocked()
{
    return ReadConfigIniFlag("BlockInternet", "internet");
}

bool ReadProxySettings(bool& basicAuthentication, std::string& password, std::string& server,
                       std::string& userName, int32_t& port)
{
    std::string file = ProgramFolderFile("config.ini");
    if (file.empty()) file = ProgramFolderFile("proxy.ini");
    if (file.empty()) return false;
    TIniFile ini(file);
    server = ini.ReadString("proxy", "Server", Absent);
    port = ini.ReadInteger("proxy", "Port", 0);
    userName = ini.ReadString("proxy", "Username", Absent);
    password = ini.ReadString("proxy", "Password", Absent);
    basicAuthentication = ini.ReadString("proxy", "BasicAuthentication", "true") == "true";
    return password != Absent && server != Absent && userName != Absent;
}

bool CheckWinInetConnection()
{
    if (!NetConnectedState()) return false;
    const std::string url = InternetSetting("MakerUrl");
    return url.empty() || NetCheckConnection(url, CheckTimeoutMs);
}

bool IsInternetAvailable(bool honourBlock)
{
    try {
        if (honourBlock && IsInternetBlocked()) return false;
        const std::string publicHost = InternetSetting("PublicHost");
        const std::string makerHost = InternetSetting("MakerHost");
        bool answered = false;
        if (!publicHost.empty() && !makerHost.empty()) {
            auto ping = std::make_unique<TPingMultiThread>();
            answered = ping->Ping(publicHost, PingTimeoutMs) && ping->Ping(makerHost, PingTimeoutMs);
        }
        return answered || CheckWinInetConnection();
    } catch (...) {
        return false;
    }
}

std::string ProgramAgentName()
{
    const std::string exe = ExecutablePath();
    const size_t slash = exe.rfind(PathDelim);
    return slash == std::string::npos ? exe : exe.substr(slash + 1);
}

bool DownloadUrlToFile(const std::string& url, const std::string& fileName)
{
    return HttpDownloadToFile(url, fileName, ProgramAgentName());
}

void PadNumber4(int32_t number, std::string& text)
{
    text = std::to_string(number);
    if (text.size() > 4)
        text.clear();
    else
        text.insert(0, 4 - text.size(), '0');
}

void ReadMarkerDateFile(const std::string& fileName, std::string& text)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in) RaiseInOutError(SFReadErrorEx, fileName, errno ? errno : EIO);
    std::string line;
    std::getline(in, line);
    if (in.bad()) RaiseInOutError(SFReadErrorEx, fileName, EIO);
    line = Trim(line);
    const std::string tail = Trim(line.size() > 8 ? line.substr(line.size() - 8) : line);
    if (tail.empty()) {
        text.clear();
        return;
    }
    // yyyymmdd -> dd.mm.yyyy; a shorter tail gives what its places hold.
    auto part = [&](size_t from, size_t count) { return from < tail.size() ? tail.substr(from, count) : std::string(); };
    text = part(6, 2) + "." + part(4, 2) + "." + part(0, 4);
}

void VersionMarkerDate(int32_t first, int32_t second, int32_t third, std::string& text)
{
    std::string a, b, c;
    PadNumber4(first, a);
    PadNumber4(second, b);
    PadNumber4(third, c);
    const std::string name = ExecutableFolder() + a + "_" + b + "_" + c + ".txt";
    struct stat sb {};
    if (::stat(name.c_str(), &sb) != 0) {
        text.clear();
        return;
    }
    ReadMarkerDateFile(name, text);
}
