#pragma once
// File, path and process routines. Paths are UTF-8 with "/" as the delimiter; folders that
// these routines answer end with the delimiter.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/rtl/Exceptions.h"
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
// The two names refer to one file (links followed); names of no file compare as full paths.
bool SameFile(std::string_view A, std::string_view B);
// Read-only: the program may not write it.
bool FileIsReadOnly(std::string_view FileName);
// Why the program may not write the file: EACCES (read-only, or not this user's to write), EROFS
// (on a disk mounted read-only); 0 when it may, or when there is no such file.
int FileWriteRefusal(std::string_view FileName);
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
// Creates the folder as ForceDirectories and answers 0 when this user may then read, enter and
// write it, else why not as a system error number (ENOTDIR for a file in the place of a folder
// of the path, EACCES for a folder this user may not use).
int ForceUsableFolder(std::string_view Dir);
// The whole file; false when it cannot be read.
bool ReadFileBytes(std::string_view FileName, std::string& Data);

// A file as it lies on disk, to tell later whether someone else has written it since: its
// name, size, modification time and file number (a replaced file gets a new one).
struct TFileIdentity {
    std::string FileName;
    int64_t Size = -1;          // -1: no such file
    int64_t ModifiedNs = 0;
    uint64_t Inode = 0;
    uint64_t Device = 0;

    static TFileIdentity Of(std::string_view FileName);
    // The file is still this one, or it is gone (nobody else's work to lose then).
    bool SameAsOnDisk() const;
};

// ---------------------------------------------------------------- replacing a file
// Every file the program writes is replaced the one way below: the new content goes to a
// temporary file beside the target (the name with ".TMP", or the first free of .TM1, .TM2 ...,
// made exclusively), is flushed to disk and takes the target's mode and group; an optional
// backup of the old file is made without ever being left cut (a hard link, else a flushed copy
// renamed into place); then the temporary is renamed over the target and the folder flushed.
// A name that is a symbolic link writes the file the link refers to. A file with more than one
// hard link is written in place (after the new content and a copy of the old one are safe on
// disk), so that its other names see the new content.

// A failure to replace a file: ErrorCode is the system's error number; the message names the
// file given and the reason ("no space left on the device" for a full disk, "the disk is
// read-only" for a disk mounted so, the folder for a folder this user may not write).
class EFileReplaceError : public EFCreateError {
public:
    // Folder: not empty when the folder refused the new file, not the file itself.
    EFileReplaceError(const std::string& fileName, int code, const std::string& folder = {});
    // The target file itself is read-only: the caller's read-only message applies. A folder
    // that may not be written and a read-only disk are told by the message itself.
    bool ReadOnly() const;
    int ErrorCode;
    std::string FileName;
    std::string Folder;
};

struct TReplaceOptions {
    // Not empty: the old file, when there is one, is kept under this name.
    std::string BackupName;
    // A commit that fails after the content was written keeps the temporary file (the caller
    // names it to the user); otherwise it is removed.
    bool KeepTempOnFailure = false;
};

class TFileReplacement {
public:
    // Checks the target (EFileReplaceError when it is read-only or a folder) and creates the
    // temporary file.
    explicit TFileReplacement(std::string_view FileName, TReplaceOptions Options = {});
    // Not committed: the temporary file is removed.
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    // Where the new content is written (the writer may open it by name or truncate it).
    const std::string& TempName() const { return FTemp; }
    // The file replaced: the given name with its symbolic links followed.
    const std::string& Target() const { return FTarget; }
    TReplaceOptions& Options() { return FOptions; }
    // Raises EFileReplaceError; the target is then as it was.
    void Commit();
    // The error a writer's failure stands for: no space left when the temporary's file system
    // is full; otherwise nothing (the writer's own message holds).
    void RaiseIfDiskFull() const;

private:
    std::string FName;
    std::string FTarget;
    std::string FTemp;
    TReplaceOptions FOptions;
    int FLock = -1;     // open on the temporary while it is ours, holding its lock
    bool FDone = false;
};

// Writes through Write (given the temporary's name) and replaces the file; a writer that fails
// for want of disk space raises EFileReplaceError with ENOSPC naming the file.
void ReplaceFile(std::string_view FileName, const std::function<void(const std::string& TempName)>& Write,
                 TReplaceOptions Options = {});
// ReplaceFile with the bytes.
void WriteFileAtomic(std::string_view FileName, std::string_view Data, TReplaceOptions Options = {});
// Removes the temporary files that an interrupted replacement of the file left beside it
// (x.TMP, x.TM1 ...): those no running writer holds and whose first bytes Ours accepts.
void RemoveStaleTemporaries(std::string_view FileName, const std::function<bool(const std::string& Head)>& Ours);
// The file a name refers to, its symbolic links followed (also to a file not there yet); the
// name itself when it is no link, empty for a loop of links.
std::string FollowLinks(std::string_view FileName);
// The temporary name of the given number for the file: 0 gives x.TMP, n the name's last
// characters replaced by the digits of n.
std::string TemporaryFileName(std::string_view FileName, int Number);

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
