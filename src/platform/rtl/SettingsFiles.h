#pragma once
// Shared helpers of the INI file and the registry files: reading, replacing a file through a
// temporary file, change stamps, and name comparison.
#include <cstdint>
#include <string>

#include "platform/rtl/Exceptions.h"

HV_DECLARE_EXCEPTION(EIniFileException, Exception)

// Identifies a file's state on disk so that a store re-reads it after another writer.
struct TSettingsFileStamp {
    bool Exists = false;
    int64_t Size = 0;
    int64_t ModifiedNs = 0;
    uint64_t Inode = 0;
    bool operator==(const TSettingsFileStamp&) const = default;
};

TSettingsFileStamp SettingsFileStamp(const std::string& fileName);
// The whole file; false when it cannot be read.
bool SettingsReadFile(const std::string& fileName, std::string& bytes);
// Writes the bytes to a temporary file in the same folder and renames it over the file, so
// that the file is either the old or the new one, never half-written. Raises
// EIniFileException on failure (the old file stays). With createFolder the folder is made.
void SettingsWriteFile(const std::string& fileName, const std::string& bytes, bool createFolder = false);

// Holds an exclusive advisory lock for writing a settings file, so that programs which re-read,
// change and replace the same file take turns and never drop each other's values. The lock is
// taken on the file's folder: the file itself is replaced on every write, and a lock file beside
// it would stay among the user's files. Where the folder cannot be locked the write goes on
// unlocked and reports its own errors.
class TSettingsWriteLock {
public:
    explicit TSettingsWriteLock(const std::string& fileName);
    ~TSettingsWriteLock();
    TSettingsWriteLock(const TSettingsWriteLock&) = delete;
    TSettingsWriteLock& operator=(const TSettingsWriteLock&) = delete;

private:
    int FFolder = -1;
};

// The permissions a new file gets (0666 less the process's umask).
unsigned NewFileMode();

bool SettingsIsUtf8WithNonAscii(const std::string& bytes);
std::string SettingsTrim(const std::string& s);
// Names of sections, keys and values are compared without regard to case.
std::string SettingsFoldCase(const std::string& s);
bool SettingsSameText(const std::string& a, const std::string& b);

std::string SettingsFloatToText(double value);
bool SettingsTextToFloat(const std::string& text, double& value);
