#include "platform/rtl/Files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace fs = std::filesystem;

namespace {

std::string Str(std::string_view s) { return std::string(s); }

bool StatPath(std::string_view path, struct stat& st) { return ::stat(Str(path).c_str(), &st) == 0; }

// Read-only as the program means it: the owner's write permission is off (which holds even
// for a superuser), or this process may not write the file.
bool ReadOnlyMode(const std::string& name, const struct stat& st)
{
    return (st.st_mode & S_IWUSR) == 0 || ::access(name.c_str(), W_OK) != 0;
}

// Days between 1899-12-30 and 1970-01-01.
constexpr double kUnixEpochDays = 25569.0;

}  // namespace

// ---------------------------------------------------------------- names

std::string IncludeTrailingPathDelimiter(std::string_view Path)
{
    std::string r(Path);
    if (r.empty() || r.back() != PathDelim) r += PathDelim;
    return r;
}

std::string ExcludeTrailingPathDelimiter(std::string_view Path)
{
    std::string r(Path);
    if (r.size() > 1 && r.back() == PathDelim) r.pop_back();
    return r;
}

std::string ExtractFilePath(std::string_view FileName)
{
    const size_t p = FileName.rfind(PathDelim);
    return p == std::string_view::npos ? std::string() : Str(FileName.substr(0, p + 1));
}

std::string ExtractFileDir(std::string_view FileName)
{
    const size_t p = FileName.rfind(PathDelim);
    if (p == std::string_view::npos) return {};
    return p == 0 ? std::string(1, PathDelim) : Str(FileName.substr(0, p));
}

std::string ExtractFileName(std::string_view FileName)
{
    const size_t p = FileName.rfind(PathDelim);
    return Str(p == std::string_view::npos ? FileName : FileName.substr(p + 1));
}

std::string ExtractFileExt(std::string_view FileName)
{
    const size_t dot = FileName.rfind('.');
    const size_t slash = FileName.rfind(PathDelim);
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    return Str(FileName.substr(dot));
}

std::string ChangeFileExt(std::string_view FileName, std::string_view Extension)
{
    const std::string ext = ExtractFileExt(FileName);
    return Str(FileName.substr(0, FileName.size() - ext.size())) + Str(Extension);
}

std::string ExpandFileName(std::string_view FileName)
{
    if (FileName.empty()) return {};
    std::string path = FileName[0] == PathDelim ? Str(FileName) : IncludeTrailingPathDelimiter(GetCurrentDir()) + Str(FileName);
    const bool trailing = path.back() == PathDelim;
    std::vector<std::string> parts;
    size_t p = 0;
    while (p < path.size()) {
        size_t q = path.find(PathDelim, p);
        if (q == std::string::npos) q = path.size();
        const std::string part = path.substr(p, q - p);
        if (part == "..") { if (!parts.empty()) parts.pop_back(); }
        else if (!part.empty() && part != ".") parts.push_back(part);
        p = q + 1;
    }
    std::string r;
    for (const auto& part : parts) r += PathDelim + part;
    if (r.empty() || trailing) r += PathDelim;
    return r;
}

std::string NativePath(std::string_view Path)
{
    std::string r(Path);
    for (char& c : r)
        if (c == '\\') c = PathDelim;
    return r;
}

// ---------------------------------------------------------------- queries

bool FileExists(std::string_view FileName)
{
    struct stat st {};
    return !FileName.empty() && StatPath(FileName, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(std::string_view Directory)
{
    struct stat st {};
    return !Directory.empty() && StatPath(Directory, st) && S_ISDIR(st.st_mode);
}

int64_t FileSize(std::string_view FileName)
{
    struct stat st {};
    if (FileName.empty() || !StatPath(FileName, st)) return -1;
    return static_cast<int64_t>(st.st_size);
}

int FileGetAttr(std::string_view FileName)
{
    struct stat st {}, lst {};
    const std::string name = Str(FileName);
    if (name.empty() || ::stat(name.c_str(), &st) != 0) return -1;
    int attr = 0;
    if (S_ISDIR(st.st_mode)) attr |= faDirectory;
    else attr |= faArchive;
    if (ReadOnlyMode(name, st)) attr |= faReadOnly;
    const std::string base = ExtractFileName(ExcludeTrailingPathDelimiter(name));
    if (base.size() > 1 && base[0] == '.' && base != "..") attr |= faHidden;
    if (::lstat(name.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) attr |= faSymLink;
    return attr;
}

bool FileIsReadOnly(std::string_view FileName)
{
    const int attr = FileGetAttr(FileName);
    return attr != -1 && (attr & faReadOnly);
}

bool FileSetReadOnly(std::string_view FileName, bool ReadOnly)
{
    struct stat st {};
    const std::string name = Str(FileName);
    if (::stat(name.c_str(), &st) != 0) return false;
    mode_t mode = st.st_mode & 07777;
    if (ReadOnly) mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else mode |= S_IWUSR;
    return ::chmod(name.c_str(), mode) == 0;
}

bool FileAge(std::string_view FileName, double& DateTime)
{
    struct stat st {};
    if (FileName.empty() || !StatPath(FileName, st)) return false;
    struct tm local {};
    const time_t t = st.st_mtim.tv_sec;
    if (!::localtime_r(&t, &local)) return false;
    const double seconds = static_cast<double>(t + local.tm_gmtoff) + st.st_mtim.tv_nsec / 1e9;
    DateTime = kUnixEpochDays + seconds / 86400.0;
    return true;
}

std::string FindFileNoCase(std::string_view Path)
{
    if (Path.empty()) return {};
    struct stat st {};
    if (StatPath(Path, st)) return Str(Path);
    const bool absolute = Path[0] == PathDelim;
    std::string result = absolute ? std::string(1, PathDelim) : std::string();
    size_t p = absolute ? 1 : 0;
    while (p < Path.size()) {
        size_t q = Path.find(PathDelim, p);
        if (q == std::string_view::npos) q = Path.size();
        const std::string part = Str(Path.substr(p, q - p));
        p = q + 1;
        if (part.empty()) continue;
        const std::string exact = result + part;
        if (part == "." || part == ".." || StatPath(exact, st)) {
            result = exact;
        } else {
            DIR* dir = ::opendir(result.empty() ? "." : result.c_str());
            if (!dir) return {};
            std::string found;
            // Several names may differ only in case: take the first in byte order, so the
            // answer does not depend on the order the folder lists them.
            while (const dirent* e = ::readdir(dir)) {
                if (AnsiSameText(e->d_name, part) && (found.empty() || found.compare(e->d_name) > 0))
                    found = e->d_name;
            }
            ::closedir(dir);
            if (found.empty()) return {};
            result += found;
        }
        if (q < Path.size()) result += PathDelim;
    }
    return result;
}

// ---------------------------------------------------------------- changes

bool DeleteFile(std::string_view FileName)
{
    const std::string name = Str(FileName);
    struct stat st {};
    if (name.empty() || ::lstat(name.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    // As on the system the program came from, a read-only file is not deleted.
    if (!S_ISLNK(st.st_mode) && ReadOnlyMode(name, st)) return false;
    return ::unlink(name.c_str()) == 0;
}

bool RenameFile(std::string_view OldName, std::string_view NewName)
{
    const std::string from = Str(OldName), to = Str(NewName);
    struct stat st {};
    if (from.empty() || to.empty() || ::lstat(from.c_str(), &st) != 0) return false;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EINVAL || errno == ENOSYS) {
        // File systems without the no-replace flag.
        if (::lstat(to.c_str(), &st) == 0) return false;
        if (::rename(from.c_str(), to.c_str()) == 0) return true;
    }
    if (errno != EXDEV) return false;
    // Another file system: copy, then remove the original.
    std::error_code ec;
    if (fs::exists(to, ec)) return false;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) {
        fs::remove_all(to, ec);
        return false;
    }
    fs::remove_all(from, ec);
    return true;
}

bool CreateDir(std::string_view Dir) { return !Dir.empty() && ::mkdir(Str(Dir).c_str(), 0777) == 0; }
bool RemoveDir(std::string_view Dir) { return !Dir.empty() && ::rmdir(Str(Dir).c_str()) == 0; }

bool ForceDirectories(std::string_view Dir)
{
    if (Dir.empty()) RaiseInOutError(SFolderErrorEx, std::string(), ENOENT);
    const std::string dir = ExcludeTrailingPathDelimiter(Dir);
    if (DirectoryExists(dir)) return true;
    const std::string parent = ExtractFileDir(dir);
    if (!parent.empty() && parent != dir && !ForceDirectories(parent)) return false;
    return CreateDir(dir) || DirectoryExists(dir);
}

bool AppendToFile(std::string_view FileName, std::string_view Data)
{
    const int fd = ::open(Str(FileName).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < Data.size()) {
        const ssize_t n = ::write(fd, Data.data() + done, Data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool ok = ::close(fd) == 0 && done == Data.size();
    return ok;
}

bool ReadFileBytes(std::string_view FileName, std::string& Data)
{
    if (DirectoryExists(FileName)) return false;
    std::ifstream in(Str(FileName), std::ios::binary);
    if (!in) return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    Data = std::move(bytes);
    return true;
}

namespace {

[[noreturn]] void RaiseCreate(const std::string& name, int err)
{
    throw EFCreateError(FileErrorText(SFCreateErrorEx, name, err));
}

mode_t CurrentUmask()
{
    // Read without changing it (umask() would, briefly, for every thread).
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtol(line.c_str() + 6, nullptr, 8));
    return 022;
}

// The real file behind a link, so that replacing it keeps the link.
std::string ResolveTarget(const std::string& name)
{
    struct stat st {};
    if (::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char buf[PATH_MAX];
        if (::realpath(name.c_str(), buf)) return buf;
    }
    return name;
}

// Checks the target, creates an empty temporary file beside it with the target's
// permissions and answers its name and open handle.
std::string CreateTempBeside(const std::string& target, int& fd)
{
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) RaiseCreate(target, EISDIR);
    if (exists && ReadOnlyMode(target, st)) RaiseCreate(target, EACCES);
    std::string tmp = ExtractFilePath(target) + "." + ExtractFileName(target) + ".XXXXXX";
    fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) RaiseCreate(target, errno);
    const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    ::fchmod(fd, mode);
    return tmp;
}

void SyncFolderOf(const std::string& name)
{
    const std::string dir = ExtractFileDir(name);
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

std::string MakeTempFor(const std::string& target)
{
    int fd = -1;
    std::string tmp = CreateTempBeside(target, fd);
    ::close(fd);
    return tmp;
}

}  // namespace

void WriteFileAtomic(std::string_view FileName, std::string_view Data)
{
    const std::string target = ResolveTarget(Str(FileName));
    int fd = -1;
    const std::string tmp = CreateTempBeside(target, fd);
    size_t done = 0;
    int err = 0;
    while (done < Data.size()) {
        const ssize_t n = ::write(fd, Data.data() + done, Data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) { err = n < 0 ? errno : EIO; break; }
        done += static_cast<size_t>(n);
    }
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(tmp.c_str(), target.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(tmp.c_str());
        RaiseCreate(Str(FileName), err);
    }
    SyncFolderOf(target);
}

TAtomicFileStream::TAtomicFileStream(const std::string& FileName)
    : TFileStream(MakeTempFor(ResolveTarget(FileName)), fmCreate), FTarget(ResolveTarget(FileName))
{
}

TAtomicFileStream::~TAtomicFileStream()
{
    if (!FCommitted) ::unlink(FileName().c_str());
}

void TAtomicFileStream::Commit()
{
    if (FCommitted) return;
    if (::fsync(Handle()) != 0 || ::rename(FileName().c_str(), FTarget.c_str()) != 0) {
        const int err = errno;
        RaiseCreate(FTarget, err);
    }
    FCommitted = true;
    SyncFolderOf(FTarget);
}

// ---------------------------------------------------------------- process and folders

std::string GetCurrentDir()
{
    std::error_code ec;
    const fs::path p = fs::current_path(ec);
    return ec ? std::string() : p.string();
}

bool SetCurrentDir(std::string_view Dir) { return !Dir.empty() && ::chdir(Str(Dir).c_str()) == 0; }

std::string ExecutablePath()
{
    std::string buf(PATH_MAX, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n <= 0) return {};
    buf.resize(static_cast<size_t>(n));
    return buf;
}

std::string ExecutableFolder() { return ExtractFilePath(ExecutablePath()); }

std::string GetEnvironmentVariable(std::string_view Name)
{
    const char* v = std::getenv(Str(Name).c_str());
    return v ? std::string(v) : std::string();
}

namespace {

std::string HomeFolder()
{
    std::string home = GetEnvironmentVariable("HOME");
    return home.empty() ? std::string("/") : home;
}

std::string EnvFolder(const char* var, const char* fallbackUnderHome)
{
    std::string v = GetEnvironmentVariable(var);
    // XDG folders must be absolute paths; a relative value is ignored.
    if (v.empty() || v[0] != PathDelim) v = IncludeTrailingPathDelimiter(HomeFolder()) + fallbackUnderHome;
    return IncludeTrailingPathDelimiter(v);
}

std::vector<std::string> CommandLine()
{
    std::vector<std::string> args;
    std::string all;
    if (!ReadFileBytes("/proc/self/cmdline", all)) return args;
    size_t p = 0;
    while (p < all.size()) {
        size_t q = all.find('\0', p);
        if (q == std::string::npos) q = all.size();
        args.push_back(all.substr(p, q - p));
        p = q + 1;
    }
    return args;
}

}  // namespace

std::string TempFolder()
{
    std::string v = GetEnvironmentVariable("TMPDIR");
    if (v.empty() || !DirectoryExists(v)) v = "/tmp";
    return IncludeTrailingPathDelimiter(v);
}

std::string UserConfigFolder() { return EnvFolder("XDG_CONFIG_HOME", ".config"); }
std::string UserDataFolder() { return EnvFolder("XDG_DATA_HOME", ".local/share"); }

int ParamCount()
{
    const auto args = CommandLine();
    return args.empty() ? 0 : static_cast<int>(args.size()) - 1;
}

std::string ParamStr(int Index)
{
    if (Index == 0) return ExecutablePath();
    const auto args = CommandLine();
    return Index > 0 && Index < static_cast<int>(args.size()) ? args[static_cast<size_t>(Index)] : std::string();
}
