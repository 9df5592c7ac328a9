#pragma once
// The registry: keys holding typed values under two roots (the machine's and the user's).
// Each root lives in a text file under $XDG_CONFIG_HOME/hv/registry (one "[key\path]" section per
// key, one typed value a line), re-read when another process changed it and replaced through a
// temporary file on every write, so a crash never leaves a half-written store. A write re-reads,
// changes and replaces the file under a lock that the writers of all running copies share.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"

HV_DECLARE_EXCEPTION(ERegistryException, Exception)

enum class THKey : uint8_t { CurrentUser, LocalMachine };
constexpr THKey HKEY_CURRENT_USER = THKey::CurrentUser;
constexpr THKey HKEY_LOCAL_MACHINE = THKey::LocalMachine;

enum TRegDataType : uint8_t { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

// The file that holds a root's keys.
std::string RegistryFileName(THKey root);

class TRegistry : public TObject {
public:
    explicit TRegistry(THKey root = HKEY_CURRENT_USER);
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    THKey GetRootKey() const { return FRoot; }
    // Changing the root closes the current key.
    void SetRootKey(THKey root);
    // A key starting with "\" is taken from the root, any other from the current key.
    bool OpenKey(const std::string& key, bool canCreate);
    void CloseKey();
    bool HasCurrentKey() const { return FOpen; }
    const std::string& CurrentPath() const { return FCurrentPath; }

    bool KeyExists(const std::string& key);
    bool ValueExists(const std::string& name);
    TRegDataType GetDataType(const std::string& name);
    std::vector<std::string> GetValueNames();
    std::vector<std::string> GetKeyNames();
    bool DeleteValue(const std::string& name);
    // Deletes the key with all its subkeys.
    bool DeleteKey(const std::string& key);

    // A missing value reads as an empty text; a DWORD as its decimal text.
    std::string ReadString(const std::string& name);
    void WriteString(const std::string& name, const std::string& value);
    // Raises ERegistryException for a missing value or one of another kind.
    int32_t ReadInteger(const std::string& name);
    void WriteInteger(const std::string& name, int32_t value);
    // Eight bytes of binary data; raises ERegistryException otherwise.
    double ReadFloat(const std::string& name);
    void WriteFloat(const std::string& name, double value);
    std::vector<uint8_t> ReadBinaryData(const std::string& name);
    void WriteBinaryData(const std::string& name, const std::vector<uint8_t>& data);

private:
    std::string Resolve(const std::string& key) const;
    THKey FRoot;
    bool FOpen = false;
    std::string FCurrentPath;
};

// The registry as an INI file whose every value is a string value (integers as decimal text,
// Booleans as "0"/"1"); a section is a subkey of the opened key.
class TRegIniFile : public TRegistry {
public:
    explicit TRegIniFile(const std::string& key, THKey root = HKEY_CURRENT_USER);
    std::string ReadString(const std::string& section, const std::string& ident, const std::string& def);
    void WriteString(const std::string& section, const std::string& ident, const std::string& value);
    int32_t ReadInteger(const std::string& section, const std::string& ident, int32_t def);
    void WriteInteger(const std::string& section, const std::string& ident, int32_t value);
    bool ReadBool(const std::string& section, const std::string& ident, bool def);
    void WriteBool(const std::string& section, const std::string& ident, bool value);
    const std::string& FileName() const { return FKey; }

private:
    std::string FKey;
};

// The registry as a settings store with typed values: integers as DWORD values (or decimal text
// where a string value of that name exists), reals as eight bytes of binary data, Booleans as the
// text "0"/"1" read back as an integer.
class TRegistryIniFile : public TCustomIniFile {
public:
    // Opens (creating when missing) the key under the root.
    explicit TRegistryIniFile(const std::string& key, THKey root = HKEY_CURRENT_USER);

    std::string ReadString(const std::string& section, const std::string& ident, const std::string& def) override;
    void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;
    int32_t ReadInteger(const std::string& section, const std::string& ident, int32_t def) override;
    void WriteInteger(const std::string& section, const std::string& ident, int32_t value) override;
    double ReadFloat(const std::string& section, const std::string& ident, double def) override;
    void WriteFloat(const std::string& section, const std::string& ident, double value) override;
    std::vector<std::string> ReadSection(const std::string& section) override;
    std::vector<std::string> ReadSections() override;
    void EraseSection(const std::string& section) override;
    void DeleteKey(const std::string& section, const std::string& ident) override;
    const std::string& FileName() const override { return FKey; }

    TRegistry& RegIniFile() { return FReg; }

private:
    // Runs f with the section's key open (created when create is set), then reopens the base key.
    template <class F>
    bool WithSection(const std::string& section, bool create, F&& f);
    std::string FKey;
    TRegistry FReg;
};
