#include "platform/rtl/SettingsFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"

namespace fs = std::filesystem;

TSettingsFileStamp SettingsFileStamp(const std::string& fileName)
{
    TSettingsFileStamp st;
    struct stat sb {};
    if (::stat(fileName.c_str(), &sb) != 0) return st;
    st.Exists = true;
    st.Size = sb.st_size;
    st.ModifiedNs = static_cast<int64_t>(sb.st_mtim.tv_sec) * 1000000000 + sb.st_mtim.tv_nsec;
    st.Inode = sb.st_ino;
    return st;
}

TSettingsWriteLock::TSettingsWriteLock(const std::string& fileName)
{
    const fs::path folder = fs::path(fileName).parent_path();
    FFolder = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (FFolder < 0) return;
    int rc;
    while ((rc = ::flock(FFolder, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        ::close(FFolder);
        FFolder = -1;
    }
}

TSettingsWriteLock::~TSettingsWriteLock()
{
    // Closing the descriptor releases the lock.
    if (FFolder >= 0) ::close(FFolder);
}

unsigned NewFileMode()
{
    // umask() can only be read by changing it, which races with other threads; the process
    // status tells it without a change.
    unsigned mask = 022;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
        std::fclose(f);
    }
    return 0666 & ~mask;
}

bool SettingsReadFile(const std::string& fileName, std::string& bytes)
{
    bytes.clear();
    FILE* f = std::fopen(fileName.c_str(), "rb");
    if (!f) return false;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

void SettingsWriteFile(const std::string& fileName, const std::string& bytes, bool createFolder)
{
    const fs::path target(fileName);
    std::error_code ec;
    if (createFolder && target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    try {
        WriteFileAtomic(fileName, bytes);
    } catch (const EFileReplaceError& e) {
        throw EIniFileException(e.Message);
    }
}

bool SettingsIsUtf8WithNonAscii(const std::string& bytes)
{
    bool nonAscii = false;
    size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        nonAscii = true;
        size_t len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
        if (len == 0 || i + len > bytes.size()) return false;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return nonAscii;
}

std::string SettingsTrim(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return s.substr(a, b - a);
}

std::string SettingsFoldCase(const std::string& s)
{
    return AnsiLowerCase(s);
}

bool SettingsSameText(const std::string& a, const std::string& b)
{
    return a == b || AnsiLowerCase(a) == AnsiLowerCase(b);
}

std::string SettingsFloatToText(double value)
{
    return FloatToStr(value);
}

bool SettingsTextToFloat(const std::string& text, double& value)
{
    // The separator in force, or either of the two usual ones from a file written elsewhere.
    return TryStrToFloat(text, value) || TryStrToFloat(text, value, ".") || TryStrToFloat(text, value, ",");
}
