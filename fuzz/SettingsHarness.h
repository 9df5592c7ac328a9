#pragma once
// The settings files: the first byte picks an INI file or the user's registry store; the rest
// is the file. Every section, key and value is read in each type, then a value is written
// into an existing and a new place and must read back. Shared with the test that replays the
// inputs found.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"

namespace fuzzsettings {

inline std::string& IniFileName()
{
    static std::string file;
    return file;
}

inline void Setup(const std::string& folder) { IniFileName() = folder + "/input.ini"; }

inline void Require(bool ok)
{
    if (!ok) std::abort();
}

inline void WriteFile(const std::string& name, const uint8_t* data, size_t size)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(name).parent_path(), ec);
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void RunIni(const uint8_t* data, size_t size)
{
    WriteFile(IniFileName(), data, size);
    TIniFile ini(IniFileName());
    const std::vector<std::string> sections = ini.ReadSections();
    for (size_t i = 0; i < sections.size() && i < 16; ++i) {
        const std::vector<std::string> keys = ini.ReadSection(sections[i]);
        for (size_t k = 0; k < keys.size() && k < 16; ++k) {
            ini.ReadString(sections[i], keys[k], "");
            ini.ReadInteger(sections[i], keys[k], 0);
            ini.ReadBool(sections[i], keys[k], false);
            ini.ReadFloat(sections[i], keys[k], 0);
            ini.ValueExists(sections[i], keys[k]);
        }
        if (!keys.empty()) {
            ini.WriteString(sections[i], keys[0], "written");
            Require(ini.ReadString(sections[i], keys[0], "") == "written");
            ini.DeleteKey(sections[i], keys[0]);
        }
    }
    ini.WriteString("Fuzz", "Key", "value");
    Require(TIniFile(IniFileName()).ReadString("Fuzz", "Key", "") == "value");
    if (!sections.empty()) ini.EraseSection(sections.front());
}

// Reads every value of the open key in its type.
inline void ReadValues(TRegistry& reg)
{
    const std::vector<std::string> names = reg.GetValueNames();
    for (size_t i = 0; i < names.size() && i < 16; ++i) {
        try {
            switch (reg.GetDataType(names[i])) {
            case rdInteger: reg.ReadInteger(names[i]); break;
            case rdBinary: reg.ReadBinaryData(names[i]); break;
            default: reg.ReadString(names[i]); break;
            }
        } catch (const Exception&) {
        }
        try {
            reg.ReadFloat(names[i]);
        } catch (const Exception&) {
        }
    }
}

inline void RunRegistry(const uint8_t* data, size_t size)
{
    WriteFile(RegistryFileName(HKEY_CURRENT_USER), data, size);
    TRegistry reg;
    std::vector<std::string> keys;
    if (reg.OpenKey("", false)) {
        keys = reg.GetKeyNames();
        ReadValues(reg);
    }
    for (size_t i = 0; i < keys.size() && i < 8; ++i) {
        reg.CloseKey();
        if (!reg.OpenKey("\\" + keys[i], false)) continue;
        ReadValues(reg);
        for (const std::string& sub : reg.GetKeyNames()) reg.KeyExists(sub);
    }
    reg.CloseKey();
    if (reg.OpenKey("\\Software\\Fuzz", true)) {
        reg.WriteString("Value", "written");
        reg.WriteInteger("Number", -7);
        Require(reg.ReadString("Value") == "written");
        Require(reg.ReadInteger("Number") == -7);
        reg.DeleteValue("Value");
    }
    reg.CloseKey();
    TRegIniFile regIni("Software\\Fuzz");
    regIni.ReadString("Section", "Ident", "");
    regIni.WriteBool("Section", "Flag", true);
    Require(regIni.ReadBool("Section", "Flag", false));
}

inline void RunInput(const uint8_t* data, size_t size)
{
    if (size < 1) return;
    try {
        if (data[0] & 1)
            RunRegistry(data + 1, size - 1);
        else
            RunIni(data + 1, size - 1);
    } catch (const Exception&) {
    }
}

}  // namespace fuzzsettings
