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
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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

// Why the file may not be written, 0 when it may: EACCES when the owner's write permission is
// off (which holds even for a superuser) or this process may not write it, EROFS when it lies on
// a disk mounted for reading only.
int WriteRefusal(const std::string& name, const struct stat& st)
{
    if ((st.st_mode & S_IWUSR) == 0) return EACCES;
    if (::access(name.c_str(), W_OK) == 0) return 0;
    return errno == EROFS ? EROFS : EACCES;
}

// Read-only as the program means it: the file may not be written, whatever the reason.
bool ReadOnlyMode(const std::string& name, const struct stat& st) { return WriteRefusal(name, st) != 0; }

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

bool SameFile(std::string_view A, std::string_view B)
{
    struct stat a {}, b {};
    if (StatPath(A, a) && StatPath(B, b)) return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    return ExpandFileName(A) == ExpandFileName(B);
}

bool FileIsReadOnly(std::string_view FileName)
{
    const int attr = FileGetAttr(FileName);
    return attr != -1 && (attr & faReadOnly);
}

int FileWriteRefusal(std::string_view FileName)
{
    struct stat st {};
    const std::string name = Str(FileName);
    if (name.empty() || ::stat(name.c_str(), &st) != 0) return 0;
    return WriteRefusal(name, st);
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

int ForceUsableFolder(std::string_view Dir)
{
    const std::string dir = ExcludeTrailingPathDelimiter(Dir);
    if (dir.empty()) return ENOENT;
    if (!ForceDirectories(dir)) {
        // The deepest part of the path that is there tells why: a file in a folder's place, a
        // folder this user may not write, or the system's reason for not reaching it.
        for (std::string part = dir;;) {
            struct stat st {};
            if (::stat(part.c_str(), &st) == 0) {
                if (!S_ISDIR(st.st_mode)) return ENOTDIR;
                return ::access(part.c_str(), W_OK | X_OK) != 0 ? errno : EACCES;
            }
            if (errno != ENOENT) return errno;
            const std::string up = ExtractFileDir(part);
            if (up.empty() || up == part) return ENOENT;
            part = up;
        }
    }
    // The folder is there: this user must be able to list it, enter it and put files into it.
    if (::access(dir.c_str(), R_OK | W_OK | X_OK) != 0) return errno;
    return 0;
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

// ---------------------------------------------------------------- replacing a file

namespace {

mode_t CurrentUmask()
{
    // Read without changing it (umask() would, briefly, for every thread).
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtol(line.c_str() + 6, nullptr, 8));
    return 022;
}

// 0, or the system's error number.
int WriteAll(int fd, const char* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

// Copies the whole of one open file over another from its start and cuts it to that length.
int CopyContent(int from, int to)
{
    if (::lseek(from, 0, SEEK_SET) < 0 || ::lseek(to, 0, SEEK_SET) < 0) return errno;
    char buf[65536];
    off_t total = 0;
    for (;;) {
        const ssize_t n = ::read(from, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        if (const int err = WriteAll(to, buf, static_cast<size_t>(n))) return err;
        total += n;
    }
    return ::ftruncate(to, total) == 0 ? 0 : errno;
}

std::string ResolveLinks(const std::string& name)
{
    std::string path = name;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n <= 0) return path;
        link.resize(static_cast<size_t>(n));
        path = link[0] == PathDelim ? link : ExtractFilePath(path) + link;
    }
    return {};
}

// Creates the first free temporary name beside the file exclusively, readable by the owner
// only until it takes the target's mode, and locks it while it is in use: answers the open
// handle, or -1 with errno.
int CreateTemporary(const std::string& fileName, std::string& name)
{
    for (int n = 0; n < 1000; ++n) {
        name = TemporaryFileName(fileName, n);
        if (name.empty()) break;
        if (name == fileName) continue;
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // A lock tells a later clean-up that the file is still being written.
            ::flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    name.clear();
    errno = EEXIST;
    return -1;
}

// The folder a file lies in, as the user gave it ("." for a bare name).
std::string FolderOf(const std::string& name)
{
    const std::string dir = ExtractFileDir(name);
    return dir.empty() ? std::string(".") : dir;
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

// A flushed copy of the file under a temporary name beside copyName, with the file's mode:
// 0 and its name, or the error.
int FlushedCopy(const std::string& source, const std::string& copyName, std::string& temp)
{
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    const int out = CreateTemporary(copyName, temp);
    int err = out < 0 ? errno : 0;
    struct stat st {};
    if (!err) err = CopyContent(in, out);
    if (!err && ::fstat(in, &st) == 0) ::fchmod(out, st.st_mode & 07777);
    if (!err && ::fsync(out) != 0) err = errno;
    if (out >= 0 && ::close(out) != 0 && !err) err = errno;
    ::close(in);
    if (err && out >= 0) ::unlink(temp.c_str());
    return err;
}

// Keeps the file under the backup name so that the backup is whole at every moment: a new
// hard link (or, where the file system has none or a copy is asked for, a flushed copy) is
// renamed over the old backup.
int KeepBackup(const std::string& fileName, const std::string& backupName, bool copy)
{
    std::string temp;
    int err = -1;
    for (int n = 0; !copy && err < 0 && n < 1000; ++n) {
        temp = TemporaryFileName(backupName, n);
        if (temp.empty()) break;
        if (temp == backupName || temp == fileName) continue;
        if (::link(fileName.c_str(), temp.c_str()) == 0) err = 0;
        else if (errno != EEXIST) break;
    }
    if (err != 0) err = FlushedCopy(fileName, backupName, temp);
    if (err) return err;
    if (::rename(temp.c_str(), backupName.c_str()) != 0) {
        err = errno;
        ::unlink(temp.c_str());
        return err;
    }
    return 0;
}

// Writes the new content into the file itself (which keeps its other hard links); the old
// content is first kept whole elsewhere and goes back should the writing fail.
int ReplaceInPlace(const std::string& target, const std::string& temp, const std::string& backupName)
{
    std::string old = backupName;
    int err = old.empty() ? FlushedCopy(target, target, old) : KeepBackup(target, old, true);
    if (err) return err;
    const int in = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = in < 0 ? -1 : ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (in < 0 || out < 0) err = errno;
    if (!err) err = CopyContent(in, out);
    if (!err && ::fsync(out) != 0) err = errno;
    if (err && out >= 0) {
        const int saved = ::open(old.c_str(), O_RDONLY | O_CLOEXEC);
        if (saved >= 0 && CopyContent(saved, out) == 0) ::fsync(out);
        if (saved >= 0) ::close(saved);
    }
    if (out >= 0) ::close(out);
    if (in >= 0) ::close(in);
    if (backupName.empty()) ::unlink(old.c_str());
    if (!err) ::unlink(temp.c_str());
    return err;
}

}  // namespace

namespace {

std::string ReplaceErrorText(const std::string& fileName, int code, const std::string& folder)
{
    if (folder.empty() || (code != EACCES && code != EPERM)) return FileErrorText(SFWriteErrorEx, fileName, code);
    return FmtLoadStr(SFWriteErrorEx, {fileName, FmtLoadStr(SFolderNotWritable, {folder})});
}

}  // namespace

EFileReplaceError::EFileReplaceError(const std::string& fileName, int code, const std::string& folder)
    : EFCreateError(ReplaceErrorText(fileName, code, folder)), ErrorCode(code), FileName(fileName), Folder(folder)
{
}

bool EFileReplaceError::ReadOnly() const { return Folder.empty() && (ErrorCode == EACCES || ErrorCode == EPERM); }

TFileIdentity TFileIdentity::Of(std::string_view FileName)
{
    TFileIdentity id;
    id.FileName = Str(FileName);
    struct stat st {};
    if (::stat(id.FileName.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        id.Size = st.st_size;
        id.ModifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        id.Inode = st.st_ino;
        id.Device = st.st_dev;
    }
    return id;
}

bool TFileIdentity::SameAsOnDisk() const
{
    const TFileIdentity now = Of(FileName);
    return now.Size < 0 || (now.Size == Size && now.ModifiedNs == ModifiedNs && now.Inode == Inode && now.Device == Device);
}

std::string FollowLinks(std::string_view FileName) { return ResolveLinks(Str(FileName)); }

std::string TemporaryFileName(std::string_view FileName, int Number)
{
    std::string name = ChangeFileExt(FileName, ".TMP");
    if (Number <= 0) return name;
    const std::string digits = std::to_string(Number);
    const size_t start = name.rfind(PathDelim) + 1;  // 0 without a folder
    if (digits.size() + 1 > name.size() - start) return {};
    name.replace(name.size() - digits.size(), digits.size(), digits);
    return name;
}

TFileReplacement::TFileReplacement(std::string_view FileName, TReplaceOptions Options)
    : FName(FileName), FTarget(ResolveLinks(FName)), FOptions(std::move(Options))
{
    if (FTarget.empty()) throw EFileReplaceError(FName, ELOOP);
    struct stat st {};
    if (::stat(FTarget.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) throw EFileReplaceError(FName, EISDIR);
        if (const int refusal = WriteRefusal(FTarget, st)) throw EFileReplaceError(FName, refusal);
    }
    FLock = CreateTemporary(FTarget, FTemp);
    // The file itself may be written: what refuses the temporary beside it is the folder.
    if (FLock < 0) throw EFileReplaceError(FName, errno, FolderOf(FTarget));
}

TFileReplacement::~TFileReplacement()
{
    if (!FDone) ::unlink(FTemp.c_str());
    if (FLock >= 0) ::close(FLock);
}

void TFileReplacement::RaiseIfDiskFull() const
{
    struct statvfs fs {};
    // The space a writer ran out of is all but gone: a few blocks at most remain.
    if (FLock >= 0 && ::fstatvfs(FLock, &fs) == 0 && fs.f_bavail * fs.f_frsize < 65536)
        throw EFileReplaceError(FName, ENOSPC);
}

void TFileReplacement::Commit()
{
    if (FDone) return;
    FDone = true;
    int err = 0;
    // Opened again by name: a writer may have put a new file there.
    const int fd = ::open(FTemp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) err = errno;
    struct stat old {};
    const bool exists = ::stat(FTarget.c_str(), &old) == 0;
    // A file made read-only while the new content was written is not replaced either.
    const int refusal = !err && exists ? WriteRefusal(FTarget, old) : 0;
    if (refusal) err = refusal;
    if (!err) {
        ::fchmod(fd, exists ? (old.st_mode & 07777) : (0666 & ~CurrentUmask()));
        // The group is kept where this user may give it; a private file stays private anyway.
        if (exists && old.st_gid != ::getegid()) ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        if (::fsync(fd) != 0) err = errno;
    }
    if (fd >= 0 && ::close(fd) != 0 && !err) err = errno;
    if (!err && exists && old.st_nlink > 1) {
        err = ReplaceInPlace(FTarget, FTemp, FOptions.BackupName);
    } else {
        if (!err && exists && !FOptions.BackupName.empty()) err = KeepBackup(FTarget, FOptions.BackupName, false);
        if (!err && ::rename(FTemp.c_str(), FTarget.c_str()) != 0) err = errno;
    }
    if (FLock >= 0) ::close(FLock);
    FLock = -1;
    if (err) {
        if (!FOptions.KeepTempOnFailure) ::unlink(FTemp.c_str());
        // Past the file's own check, a refusal is the folder's (its backup or the rename).
        throw EFileReplaceError(FName, err, refusal ? std::string() : FolderOf(FTarget));
    }
    SyncFolderOf(FTarget);
}

void ReplaceFile(std::string_view FileName, const std::function<void(const std::string& TempName)>& Write,
                 TReplaceOptions Options)
{
    TFileReplacement file(FileName, std::move(Options));
    try {
        Write(file.TempName());
    } catch (...) {
        file.RaiseIfDiskFull();
        throw;
    }
    file.Commit();
}

void WriteFileAtomic(std::string_view FileName, std::string_view Data, TReplaceOptions Options)
{
    const std::string name(FileName);
    ReplaceFile(
        FileName,
        [&](const std::string& temp) {
            const int fd = ::open(temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            int err = fd < 0 ? errno : WriteAll(fd, Data.data(), Data.size());
            if (fd >= 0 && ::close(fd) != 0 && !err) err = errno;
            if (err) throw EFileReplaceError(name, err);
        },
        std::move(Options));
}

void RemoveStaleTemporaries(std::string_view FileName, const std::function<bool(const std::string& Head)>& Ours)
{
    const std::string target = ResolveLinks(Str(FileName));
    if (target.empty()) return;
    for (int n = 0; n < 1000; ++n) {
        const std::string name = TemporaryFileName(target, n);
        if (name.empty()) break;
        if (name == target) continue;
        const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // A lock held means a writer is still at work on it.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::string head(16, '\0');
            const ssize_t got = ::read(fd, head.data(), head.size());
            head.resize(got > 0 ? static_cast<size_t>(got) : 0);
            if (Ours(head)) ::unlink(name.c_str());
        }
        ::close(fd);
    }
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
