#pragma once
// File, path and process routines. Paths are UTF-8 with "/" as the delimiter; folders that
// these routines answer end with the delimiter.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/Streams.h"

constexpr char PathDelim = '/';

// File attributes as the class library numbers them.
constexpr int faReadOnly = 0x01;
constexpr int faHidden = 0x02;
constexpr int faSysFile = 0x04;
constexpr int faDirectory = 0x10;
constexpr int faArchive = 0x20;
constexpr int faSymLink = 0x40;

// ---------------------------------------------------------------- names

std::string IncludeTrailingPathDelimiter(std::string_view Path);
std::string ExcludeTrailingPathDelimiter(std::string_view Path);
// Up to and including the last delimiter.
std::string ExtractFilePath(std::string_view FileName);
// The folder without its trailing delimiter ("/" stays for the root).
std::string ExtractFileDir(std::string_view FileName);
std::string ExtractFileName(std::string_view FileName);
// From the last "." of the name part, the dot included; "" when none.
std::string ExtractFileExt(std::string_view FileName);
std::string ChangeFileExt(std::string_view FileName, std::string_view Extension);
// An absolute path with "." and ".." resolved by name (links are not followed).
std::string ExpandFileName(std::string_view FileName);
// A path written with "\" (as the program's texts and older files hold them) in this system's form.
std::string NativePath(std::string_view Path);

// ---------------------------------------------------------------- queries

bool FileExists(std::string_view FileName);        // a file, not a folder
bool DirectoryExists(std::string_view Directory);
// -1 when there is no such file or folder.
int64_t FileSize(std::string_view FileName);
int FileGetAttr(std::string_view FileName);        // -1 when missing
// Read-only: the program may not write it.
bool FileIsReadOnly(std::string_view FileName);
bool FileSetReadOnly(std::string_view FileName, bool ReadOnly);
// Last modification as local TDateTime; false when missing.
bool FileAge(std::string_view FileName, double& DateTime);
// The path of an existing file or folder whose components match the given ones ignoring case,
// spelled as stored (an exact match wins); "" when none exists.
std::string FindFileNoCase(std::string_view Path);

// ---------------------------------------------------------------- changes

bool DeleteFile(std::string_view FileName);        // refuses read-only files and folders
// Moves a file or folder; refuses to replace an existing target.
bool RenameFile(std::string_view OldName, std::string_view NewName);
bool CreateDir(std::string_view Dir);
bool RemoveDir(std::string_view Dir);
// Creates every missing folder of the path; an empty path raises EInOutError.
bool ForceDirectories(std::string_view Dir);
// Appends to an existing file (never creates one); false on failure.
bool AppendToFile(std::string_view FileName, std::string_view Data);
// The whole file; false when it cannot be read.
bool ReadFileBytes(std::string_view FileName, std::string& Data);

// Replaces (or creates) a file so that a failure never leaves it half-written: the data go to
// a temporary file in the same folder, are flushed to disk and the temporary file is renamed
// over the old one, keeping its permissions. A read-only target or any failure raises
// EFCreateError and leaves the old file as it was.
void WriteFileAtomic(std::string_view FileName, std::string_view Data);

// A stream for replacing a file safely: it writes to a temporary file beside the target, and
// Commit() flushes it and renames it over the target. Destroyed without Commit, it removes
// the temporary file and the target stays untouched.
class TAtomicFileStream : public TFileStream {
public:
    explicit TAtomicFileStream(const std::string& FileName);
    ~TAtomicFileStream() override;
    void Commit();
    const std::string& TargetName() const { return FTarget; }

private:
    std::string FTarget;
    bool FCommitted = false;
};

// ---------------------------------------------------------------- process and folders

std::string GetCurrentDir();
bool SetCurrentDir(std::string_view Dir);
std::string ExecutablePath();
// The program folder: the executable's folder.
std::string ExecutableFolder();
std::string TempFolder();           // $TMPDIR, else /tmp
std::string UserConfigFolder();     // $XDG_CONFIG_HOME, else ~/.config
std::string UserDataFolder();       // $XDG_DATA_HOME, else ~/.local/share
std::string GetEnvironmentVariable(std::string_view Name);  // "" when undefined
// Command-line arguments of the running program; ParamStr(0) is the executable.
int ParamCount();
std::string ParamStr(int Index);
