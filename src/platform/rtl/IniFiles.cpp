#include "platform/rtl/IniFiles.h"

#include <sstream>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SettingsFiles.h"
#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------------------------------------
// TCustomIniFile: the typed readers and writers over ReadString and WriteString.

int32_t TCustomIniFile::ReadInteger(const std::string& section, const std::string& ident, int32_t def)
{
    return StrToIntDef(ReadString(section, ident, ""), def);
}

void TCustomIniFile::WriteInteger(const std::string& section, const std::string& ident, int32_t value)
{
    WriteString(section, ident, std::to_string(value));
}

bool TCustomIniFile::ReadBool(const std::string& section, const std::string& ident, bool def)
{
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string& section, const std::string& ident, bool value)
{
    WriteString(section, ident, value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const std::string& section, const std::string& ident, double def)
{
    const std::string s = ReadString(section, ident, "");
    if (s.empty()) return def;
    double v = def;
    return SettingsTextToFloat(s, v) ? v : def;
}

void TCustomIniFile::WriteFloat(const std::string& section, const std::string& ident, double value)
{
    WriteString(section, ident, SettingsFloatToText(value));
}

bool TCustomIniFile::SectionExists(const std::string& section)
{
    return !ReadSection(section).empty();
}

bool TCustomIniFile::ValueExists(const std::string& section, const std::string& ident)
{
    for (const auto& name : ReadSection(section))
        if (SettingsSameText(name, ident)) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// TIniFile

struct TIniFile::TLines {
    std::vector<std::string> Lines;
    bool Utf8 = false;
    bool Bom = false;
    bool Loaded = false;
    TSettingsFileStamp Stamp;
};

namespace {

bool IsSectionLine(const std::string& line, std::string& name)
{
    const std::string t = SettingsTrim(line);
    if (t.size() < 2 || t.front() != '[') return false;
    const size_t close = t.find(']');
    name = SettingsTrim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

bool IsKeyLine(const std::string& line, std::string& name, std::string& value)
{
    const std::string t = SettingsTrim(line);
    if (t.empty() || t.front() == ';') return false;
    const size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    name = SettingsTrim(t.substr(0, eq));
    value = SettingsTrim(t.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return true;
}

// The line range [first, last) of the first section of that name; first == npos when absent.
void FindSection(const std::vector<std::string>& lines, const std::string& section, size_t& first, size_t& last)
{
    first = std::string::npos;
    last = lines.size();
    std::string name;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!IsSectionLine(lines[i], name)) continue;
        if (first != std::string::npos) {
            last = i;
            return;
        }
        if (SettingsSameText(name, section)) first = i + 1;
    }
}

}  // namespace

TIniFile::TIniFile(std::string fileName) : FFileName(std::move(fileName)), FLines(std::make_unique<TLines>())
{
}

TIniFile::~TIniFile() = default;

void TIniFile::Load(bool reread)
{
    const TSettingsFileStamp stamp = SettingsFileStamp(FFileName);
    if (!reread && FLines->Loaded && stamp == FLines->Stamp) return;
    FLines->Loaded = true;
    FLines->Lines.clear();
    FLines->Stamp = stamp;
    std::string bytes;
    if (!SettingsReadFile(FFileName, bytes)) return;
    FLines->Bom = bytes.rfind("\xEF\xBB\xBF", 0) == 0;
    if (FLines->Bom) bytes.erase(0, 3);
    FLines->Utf8 = FLines->Bom || SettingsIsUtf8WithNonAscii(bytes);
    const std::string text = FLines->Utf8 ? bytes : AnsiToUtf8(bytes);
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        FLines->Lines.push_back(line);
    }
}

void TIniFile::Save()
{
    std::string text;
    for (const auto& line : FLines->Lines) {
        text += line;
        text += "\r\n";
    }
    if (!FLines->Utf8) {
        // Keep a file readable in the ANSI code page unless a character does not fit it.
        const std::string ansi = Utf8ToAnsi(text);
        if (AnsiToUtf8(ansi) == text)
            text = ansi;
        else
            FLines->Utf8 = true;
    }
    if (FLines->Bom) text.insert(0, "\xEF\xBB\xBF");
    try {
        SettingsWriteFile(FFileName, text);
    } catch (...) {
        // Memory follows the file: what could not be written is not there.
        FLines->Loaded = false;
        throw;
    }
    FLines->Stamp = SettingsFileStamp(FFileName);
}

std::string TIniFile::ReadString(const std::string& section, const std::string& ident, const std::string& def)
{
    Load();
    size_t first, last;
    FindSection(FLines->Lines, section, first, last);
    if (first == std::string::npos) return def;
    std::string name, value;
    for (size_t i = first; i < last; ++i)
        if (IsKeyLine(FLines->Lines[i], name, value) && SettingsSameText(name, ident)) return value;
    return def;
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value)
{
    const TSettingsWriteLock lock(FFileName);
    Load(true);
    auto& lines = FLines->Lines;
    const std::string line = ident + "=" + value;
    size_t first, last;
    FindSection(lines, section, first, last);
    if (first == std::string::npos) {
        if (!lines.empty() && !SettingsTrim(lines.back()).empty()) lines.emplace_back();
        lines.push_back("[" + section + "]");
        lines.push_back(line);
    } else {
        std::string name, old;
        bool done = false;
        for (size_t i = first; i < last && !done; ++i)
            if (IsKeyLine(lines[i], name, old) && SettingsSameText(name, ident)) {
                lines[i] = line;
                done = true;
            }
        if (!done) {
            // After the last non-blank line of the section.
            size_t at = last;
            while (at > first && SettingsTrim(lines[at - 1]).empty()) --at;
            lines.insert(lines.begin() + static_cast<ptrdiff_t>(at), line);
        }
    }
    Save();
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section)
{
    Load();
    std::vector<std::string> names;
    size_t first, last;
    FindSection(FLines->Lines, section, first, last);
    if (first == std::string::npos) return names;
    std::string name, value;
    for (size_t i = first; i < last; ++i)
        if (IsKeyLine(FLines->Lines[i], name, value)) names.push_back(name);
    return names;
}

std::vector<std::string> TIniFile::ReadSections()
{
    Load();
    std::vector<std::string> names;
    std::string name;
    for (const auto& line : FLines->Lines)
        if (IsSectionLine(line, name)) names.push_back(name);
    return names;
}

void TIniFile::EraseSection(const std::string& section)
{
    const TSettingsWriteLock lock(FFileName);
    Load(true);
    size_t first, last;
    FindSection(FLines->Lines, section, first, last);
    if (first == std::string::npos) return;
    FLines->Lines.erase(FLines->Lines.begin() + static_cast<ptrdiff_t>(first - 1),
                        FLines->Lines.begin() + static_cast<ptrdiff_t>(last));
    Save();
}

void TIniFile::DeleteKey(const std::string& section, const std::string& ident)
{
    const TSettingsWriteLock lock(FFileName);
    Load(true);
    size_t first, last;
    FindSection(FLines->Lines, section, first, last);
    if (first == std::string::npos) return;
    std::string name, value;
    for (size_t i = first; i < last; ++i)
        if (IsKeyLine(FLines->Lines[i], name, value) && SettingsSameText(name, ident)) {
            FLines->Lines.erase(FLines->Lines.begin() + static_cast<ptrdiff_t>(i));
            Save();
            return;
        }
}
