#pragma once
// A file replaced the safe way: the new content is written under a temporary name beside the
// target and renamed over it only when complete, so the target is at every moment either the old
// file or the whole new one.
#include <string>
#include <string_view>
#include <utility>

struct TAtomicFileOptions {
    TAtomicFileOptions() = default;
    TAtomicFileOptions(std::string tempName, std::string backupName = {}, bool keepTempOnFailure = false)
        : TempName(std::move(tempName)), BackupName(std::move(backupName)), KeepTempOnFailure(keepTempOnFailure)
    {
    }

    // The temporary's full name; empty: the target's name followed by ".tmp".
    std::string TempName;
    // Not empty: the old file, when there is one, is first copied to this name.
    std::string BackupName;
    // A failed replacement keeps the complete temporary (the caller names it to the user).
    bool KeepTempOnFailure = false;
};

class TAtomicFile {
public:
    explicit TAtomicFile(std::string target, TAtomicFileOptions options = {});
    // Not committed: the temporary is removed.
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    // Where the new content is to be written.
    const std::string& TempName() const { return FOptions.TempName; }
    const std::string& Target() const { return FTarget; }
    // Keeps the backup, then renames the temporary over the target: 0, or the system's error
    // number, the target then being left as it was.
    int Commit();

private:
    std::string FTarget;
    TAtomicFileOptions FOptions;
    bool FDone = false;
};

// Writes bytes to the target through a TAtomicFile: 0, or the system's error number (unlike
// WriteFileAtomic of Files.h, which raises).
int TryWriteFileAtomic(const std::string& target, std::string_view bytes, TAtomicFileOptions options = {});
