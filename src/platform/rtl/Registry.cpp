#include "platform/rtl/Registry.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include "platform/rtl/SettingsFiles.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TRegValue {
    std::string Name;
    TRegDataType Type = rdString;
    std::string Data;  // text for strings, little-endian bytes otherwise
};

struct TRegKey {
    std::string Path;  // as spelled when created
    std::vector<TRegValue> Values;

    TRegValue* Find(const std::string& name)
    {
        for (auto& v : Values)
            if (SettingsSameText(v.Name, name)) return &v;
        return nullptr;
    }
};

std::string NormalisePath(const std::string& path)
{
    std::string out;
    size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && path[i] == '\\') ++i;
        const size_t j = path.find('\\', i);
        const std::string part = path.substr(i, j == std::string::npos ? std::string::npos : j - i);
        if (!part.empty()) {
            if (!out.empty()) out += '\\';
            out += part;
        }
        i = j == std::string::npos ? path.size() : j;
    }
    return out;
}

std::string Escape(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

// Reads a quoted text at s[i] (on the opening quote); i ends after the closing quote.
bool Unescape(const std::string& s, size_t& i, std::string& out)
{
    out.clear();
    if (i >= s.size() || s[i] != '"') return false;
    for (++i; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            ++i;
            return true;
        }
        if (c == '\\' && i + 1 < s.size()) {
            const char n = s[++i];
            out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += c;
        }
    }
    return false;
}

std::string HexBytesText(const std::string& data)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t k = 0; k < data.size(); ++k) {
        if (k) out += ',';
        const auto b = static_cast<unsigned char>(data[k]);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

bool ParseHexBytes(const std::string& text, std::string& data)
{
    data.clear();
    std::string digits;
    for (char c : text) {
        if (c == ',' || c == ' ') continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        digits += c;
    }
    if (digits.size() % 2) return false;
    for (size_t k = 0; k < digits.size(); k += 2)
        data += static_cast<char>(std::stoi(digits.substr(k, 2), nullptr, 16));
    return true;
}

std::string DwordBytes(uint32_t v)
{
    std::string d(4, '\0');
    for (int k = 0; k < 4; ++k) d[k] = static_cast<char>((v >> (8 * k)) & 0xFF);
    return d;
}

uint32_t BytesDword(const std::string& d)
{
    uint32_t v = 0;
    for (size_t k = 0; k < 4 && k < d.size(); ++k) v |= static_cast<uint32_t>(static_cast<unsigned char>(d[k])) << (8 * k);
    return v;
}

// One root's keys, kept in step with its file.
class THive {
public:
    explicit THive(std::string fileName) : FFileName(std::move(fileName)) {}

    // With reread the file is read even when its stamp is unchanged: a change made within the
    // clock's resolution can leave the stamp as it was.
    void Refresh(bool reread = false)
    {
        const TSettingsFileStamp stamp = SettingsFileStamp(FFileName);
        if (!reread && FLoaded && stamp == FStamp) return;
        FLoaded = true;
        FStamp = stamp;
        FKeys.clear();
        std::string bytes;
        if (!SettingsReadFile(FFileName, bytes)) return;
        Parse(bytes);
    }

    TRegKey* Find(const std::string& path)
    {
        const auto it = FKeys.find(SettingsFoldCase(path));
        return it == FKeys.end() ? nullptr : &it->second;
    }

    TRegKey& Create(const std::string& path)
    {
        // Every ancestor exists too, as in the registry.
        TRegKey* key = nullptr;
        size_t pos = 0;
        for (;;) {
            pos = path.find('\\', pos);
            const std::string prefix = path.substr(0, pos);
            auto [it, added] = FKeys.try_emplace(SettingsFoldCase(prefix));
            if (added) it->second.Path = prefix;
            key = &it->second;
            if (pos == std::string::npos) break;
            ++pos;
        }
        return *key;
    }

    std::vector<std::string> SubKeys(const std::string& path)
    {
        std::vector<std::string> names;
        const std::string folded = SettingsFoldCase(path);
        const std::string prefix = folded.empty() ? std::string() : folded + "\\";
        for (const auto& [k, key] : FKeys) {
            if (k.size() <= prefix.size() || k.compare(0, prefix.size(), prefix) != 0) continue;
            if (k.find('\\', prefix.size()) != std::string::npos) continue;
            const size_t cut = key.Path.rfind('\\');
            names.push_back(cut == std::string::npos ? key.Path : key.Path.substr(cut + 1));
        }
        return names;
    }

    void Erase(const std::string& path)
    {
        const std::string folded = SettingsFoldCase(path);
        for (auto it = FKeys.begin(); it != FKeys.end();) {
            const std::string& k = it->first;
            if (k == folded || (k.size() > folded.size() && k.compare(0, folded.size(), folded) == 0 &&
                                k[folded.size()] == '\\'))
                it = FKeys.erase(it);
            else
                ++it;
        }
    }

    void Save()
    {
        std::string text = "; Settings registry. One [key] section per key; values are \"text\", dword:hex or hex:bytes.\n";
        for (const auto& [k, key] : FKeys) {
            text += "\n[" + key.Path + "]\n";
            for (const auto& v : key.Values) {
                text += Escape(v.Name) + "=";
                if (v.Type == rdString || v.Type == rdExpandString) {
                    if (v.Type == rdExpandString) text += "expand:";
                    text += Escape(v.Data);
                } else if (v.Type == rdInteger) {
                    char buf[16];
                    std::snprintf(buf, sizeof buf, "dword:%08x", BytesDword(v.Data));
                    text += buf;
                } else {
                    text += "hex:" + HexBytesText(v.Data);
                }
                text += "\n";
            }
        }
        try {
            SettingsWriteFile(FFileName, text, true);
        } catch (const EIniFileException& e) {
            // Keep memory and disk alike: the next read sees the file as it is.
            FLoaded = false;
            throw ERegistryException(e.Message);
        }
        FStamp = SettingsFileStamp(FFileName);
    }

private:
    void Parse(const std::string& text)
    {
        std::istringstream in(text);
        std::string line;
        TRegKey* key = nullptr;
        // Where each value stands, by key and folded name: a later line of the same name
        // replaces it without a search through the key's values.
        std::map<std::pair<const TRegKey*, std::string>, size_t> index;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == ';') continue;
            if (line[0] == '[') {
                const size_t close = line.rfind(']');
                const std::string path = NormalisePath(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
                key = path.empty() ? nullptr : &Create(path);
                continue;
            }
            if (!key) continue;
            size_t i = 0;
            TRegValue v;
            if (!Unescape(line, i, v.Name) || i >= line.size() || line[i] != '=') continue;
            const std::string rest = line.substr(i + 1);
            if (rest.rfind("dword:", 0) == 0) {
                v.Type = rdInteger;
                try {
                    v.Data = DwordBytes(static_cast<uint32_t>(std::stoul(rest.substr(6), nullptr, 16)));
                } catch (const std::exception&) {
                    continue;
                }
            } else if (rest.rfind("hex:", 0) == 0) {
                v.Type = rdBinary;
                if (!ParseHexBytes(rest.substr(4), v.Data)) continue;
            } else {
                size_t j = 0;
                std::string s = rest;
                if (s.rfind("expand:", 0) == 0) {
                    v.Type = rdExpandString;
                    s = s.substr(7);
                }
                if (!Unescape(s, j, v.Data)) continue;
            }
            const auto [at, added] = index.try_emplace({key, SettingsFoldCase(v.Name)}, key->Values.size());
            if (added)
                key->Values.push_back(std::move(v));
            else
                key->Values[at->second] = std::move(v);
        }
    }

    std::string FFileName;
    bool FLoaded = false;
    TSettingsFileStamp FStamp;
    std::map<std::string, TRegKey> FKeys;
};

std::mutex HiveMutex;

THive& HiveOf(THKey root, bool reread = false)
{
    // One hive per file name, so that a test that moves XDG_CONFIG_HOME gets fresh stores.
    static std::map<std::string, std::unique_ptr<THive>> hives;
    const std::string name = RegistryFileName(root);
    auto& slot = hives[name];
    if (!slot) slot = std::make_unique<THive>(name);
    slot->Refresh(reread);
    return *slot;
}

// Taken before a hive is changed: the file's writers in other programs wait until the change is
// saved, and the hive, read afresh under the lock, keeps what they saved before.
TSettingsWriteLock HiveWriteLock(THKey root)
{
    const std::string name = RegistryFileName(root);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(name).parent_path(), ec);
    return TSettingsWriteLock(name);
}

}  // namespace

std::string RegistryFileName(THKey root)
{
    std::string base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        base = std::string(h) + "/.config";
    else
        base = ".";
    return base + "/hv/registry/" + (root == HKEY_LOCAL_MACHINE ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER") + ".ini";
}

// ---------------------------------------------------------------------------------------------
// TRegistry

TRegistry::TRegistry(THKey root) : FRoot(root) {}

void TRegistry::SetRootKey(THKey root)
{
    CloseKey();
    FRoot = root;
}

std::string TRegistry::Resolve(const std::string& key) const
{
    if (!key.empty() && key[0] == '\\') return NormalisePath(key);
    if (!FOpen || FCurrentPath.empty()) return NormalisePath(key);
    return NormalisePath(FCurrentPath + "\\" + key);
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate)
{
    const std::string path = Resolve(key);
    std::lock_guard lock(HiveMutex);
    THive& hive = HiveOf(FRoot);
    if (!path.empty()) {
        if (TRegKey* k = hive.Find(path)) {
            FCurrentPath = k->Path;
        } else if (canCreate) {
            const TSettingsWriteLock fileLock = HiveWriteLock(FRoot);
            HiveOf(FRoot, true).Create(path);
            try {
                hive.Save();
            } catch (const ERegistryException&) {
                return false;  // cannot be created, as without write access
            }
            FCurrentPath = path;
        } else {
            return false;
        }
    } else {
        FCurrentPath.clear();
    }
    FOpen = true;
    return true;
}

void TRegistry::CloseKey()
{
    FOpen = false;
    FCurrentPath.clear();
}

bool TRegistry::KeyExists(const std::string& key)
{
    const std::string path = Resolve(key);
    std::lock_guard lock(HiveMutex);
    return path.empty() || HiveOf(FRoot).Find(path) != nullptr;
}

bool TRegistry::ValueExists(const std::string& name)
{
    return GetDataType(name) != rdUnknown;
}

TRegDataType TRegistry::GetDataType(const std::string& name)
{
    std::lock_guard lock(HiveMutex);
    TRegKey* key = FOpen ? HiveOf(FRoot).Find(FCurrentPath) : nullptr;
    const TRegValue* v = key ? key->Find(name) : nullptr;
    return v ? v->Type : rdUnknown;
}

std::vector<std::string> TRegistry::GetValueNames()
{
    std::vector<std::string> names;
    std::lock_guard lock(HiveMutex);
    if (TRegKey* key = FOpen ? HiveOf(FRoot).Find(FCurrentPath) : nullptr)
        for (const auto& v : key->Values) names.push_back(v.Name);
    return names;
}

std::vector<std::string> TRegistry::GetKeyNames()
{
    std::lock_guard lock(HiveMutex);
    if (!FOpen) return {};
    return HiveOf(FRoot).SubKeys(FCurrentPath);
}

bool TRegistry::DeleteValue(const std::string& name)
{
    std::lock_guard lock(HiveMutex);
    const TSettingsWriteLock fileLock = HiveWriteLock(FRoot);
    THive& hive = HiveOf(FRoot, true);
    TRegKey* key = FOpen ? hive.Find(FCurrentPath) : nullptr;
    if (!key) return false;
    for (auto it = key->Values.begin(); it != key->Values.end(); ++it)
        if (SettingsSameText(it->Name, name)) {
            key->Values.erase(it);
            hive.Save();
            return true;
        }
    return false;
}

bool TRegistry::DeleteKey(const std::string& key)
{
    const std::string path = Resolve(key);
    if (path.empty()) return false;
    std::lock_guard lock(HiveMutex);
    const TSettingsWriteLock fileLock = HiveWriteLock(FRoot);
    THive& hive = HiveOf(FRoot, true);
    if (!hive.Find(path)) return false;
    hive.Erase(path);
    hive.Save();
    return true;
}

namespace {

// Reads a value of the open key; nullptr when there is none.
template <class F>
auto WithValue(THKey root, bool open, const std::string& path, const std::string& name, F&& f)
{
    std::lock_guard lock(HiveMutex);
    TRegKey* key = open ? HiveOf(root).Find(path) : nullptr;
    return f(key ? key->Find(name) : nullptr);
}

void Store(THKey root, bool open, const std::string& path, const std::string& name, TRegDataType type, std::string data)
{
    // Values live in keys, never in the root itself.
    if (!open || path.empty()) throw ERegistryException("Failed to set data for '" + name + "'");
    std::lock_guard lock(HiveMutex);
    const TSettingsWriteLock fileLock = HiveWriteLock(root);
    THive& hive = HiveOf(root, true);
    TRegKey& key = hive.Create(path);
    if (TRegValue* v = key.Find(name)) {
        v->Type = type;
        v->Data = std::move(data);
    } else {
        key.Values.push_back({name, type, std::move(data)});
    }
    hive.Save();
}

}  // namespace

std::string TRegistry::ReadString(const std::string& name)
{
    return WithValue(FRoot, FOpen, FCurrentPath, name, [&](const TRegValue* v) -> std::string {
        if (!v) return {};
        if (v->Type == rdString || v->Type == rdExpandString) return v->Data;
        if (v->Type == rdInteger) return std::to_string(static_cast<int32_t>(BytesDword(v->Data)));
        throw ERegistryException("Invalid data type for '" + name + "'");
    });
}

void TRegistry::WriteString(const std::string& name, const std::string& value)
{
    Store(FRoot, FOpen, FCurrentPath, name, rdString, value);
}

int32_t TRegistry::ReadInteger(const std::string& name)
{
    return WithValue(FRoot, FOpen, FCurrentPath, name, [&](const TRegValue* v) -> int32_t {
        if (!v || v->Type != rdInteger) throw ERegistryException("Invalid data type for '" + name + "'");
        return static_cast<int32_t>(BytesDword(v->Data));
    });
}

void TRegistry::WriteInteger(const std::string& name, int32_t value)
{
    Store(FRoot, FOpen, FCurrentPath, name, rdInteger, DwordBytes(static_cast<uint32_t>(value)));
}

double TRegistry::ReadFloat(const std::string& name)
{
    const std::vector<uint8_t> d = ReadBinaryData(name);
    if (d.size() != sizeof(double)) throw ERegistryException("Invalid data type for '" + name + "'");
    double v;
    std::memcpy(&v, d.data(), sizeof v);
    return v;
}

void TRegistry::WriteFloat(const std::string& name, double value)
{
    std::vector<uint8_t> d(sizeof value);
    std::memcpy(d.data(), &value, sizeof value);
    WriteBinaryData(name, d);
}

std::vector<uint8_t> TRegistry::ReadBinaryData(const std::string& name)
{
    return WithValue(FRoot, FOpen, FCurrentPath, name, [&](const TRegValue* v) -> std::vector<uint8_t> {
        if (!v || v->Type != rdBinary) throw ERegistryException("Invalid data type for '" + name + "'");
        return {v->Data.begin(), v->Data.end()};
    });
}

void TRegistry::WriteBinaryData(const std::string& name, const std::vector<uint8_t>& data)
{
    Store(FRoot, FOpen, FCurrentPath, name, rdBinary, std::string(data.begin(), data.end()));
}

// ---------------------------------------------------------------------------------------------
// TRegIniFile

TRegIniFile::TRegIniFile(const std::string& key, THKey root) : TRegistry(root), FKey(key)
{
    OpenKey(key, true);
}

std::string TRegIniFile::ReadString(const std::string& section, const std::string& ident, const std::string& def)
{
    const std::string base = CurrentPath();
    std::string result = def;
    if (section.empty() || OpenKey(section, false)) {
        if (ValueExists(ident)) result = TRegistry::ReadString(ident);
        if (!section.empty()) OpenKey("\\" + base, false);
    }
    return result;
}

void TRegIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value)
{
    const std::string base = CurrentPath();
    if (!section.empty()) OpenKey(section, true);
    TRegistry::WriteString(ident, value);
    if (!section.empty()) OpenKey("\\" + base, false);
}

int32_t TRegIniFile::ReadInteger(const std::string& section, const std::string& ident, int32_t def)
{
    return StrToIntDef(ReadString(section, ident, ""), def);
}

void TRegIniFile::WriteInteger(const std::string& section, const std::string& ident, int32_t value)
{
    WriteString(section, ident, std::to_string(value));
}

bool TRegIniFile::ReadBool(const std::string& section, const std::string& ident, bool def)
{
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TRegIniFile::WriteBool(const std::string& section, const std::string& ident, bool value)
{
    WriteString(section, ident, value ? "1" : "0");
}

// ---------------------------------------------------------------------------------------------
// TRegistryIniFile

TRegistryIniFile::TRegistryIniFile(const std::string& key, THKey root) : FKey(key), FReg(root)
{
    FReg.OpenKey(key, true);
}

template <class F>
bool TRegistryIniFile::WithSection(const std::string& section, bool create, F&& f)
{
    // Without its key (it could not be created) the store holds nothing and takes nothing.
    if (!FReg.HasCurrentKey()) return false;
    const std::string base = FReg.CurrentPath();
    if (!section.empty() && !FReg.OpenKey(section, create)) return false;
    struct Restore {
        TRegistry& Reg;
        const std::string& Base;
        bool Moved;
        ~Restore()
        {
            if (Moved) Reg.OpenKey("\\" + Base, false);
        }
    } restore{FReg, base, !section.empty()};
    f();
    return true;
}

namespace {
[[noreturn]] void RaiseWriteFailure(const std::string& ident)
{
    throw ERegistryException("Failed to set data for '" + ident + "'");
}
}  // namespace

std::string TRegistryIniFile::ReadString(const std::string& section, const std::string& ident, const std::string& def)
{
    std::string result = def;
    WithSection(section, false, [&] {
        if (FReg.ValueExists(ident)) result = FReg.ReadString(ident);
    });
    return result;
}

void TRegistryIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value)
{
    if (!WithSection(section, true, [&] { FReg.WriteString(ident, value); })) RaiseWriteFailure(ident);
}

int32_t TRegistryIniFile::ReadInteger(const std::string& section, const std::string& ident, int32_t def)
{
    int32_t result = def;
    WithSection(section, false, [&] {
        const TRegDataType type = FReg.GetDataType(ident);
        if (type == rdInteger) {
            result = FReg.ReadInteger(ident);
        } else if (type == rdString || type == rdExpandString) {
            result = StrToIntDef(FReg.ReadString(ident), def);
        }
    });
    return result;
}

void TRegistryIniFile::WriteInteger(const std::string& section, const std::string& ident, int32_t value)
{
    const bool done = WithSection(section, true, [&] {
        // A value that exists as text stays text.
        const TRegDataType type = FReg.GetDataType(ident);
        if (type == rdString || type == rdExpandString)
            FReg.WriteString(ident, std::to_string(value));
        else
            FReg.WriteInteger(ident, value);
    });
    if (!done) RaiseWriteFailure(ident);
}

double TRegistryIniFile::ReadFloat(const std::string& section, const std::string& ident, double def)
{
    double result = def;
    WithSection(section, false, [&] {
        const TRegDataType type = FReg.GetDataType(ident);
        if (type == rdBinary) {
            result = FReg.ReadFloat(ident);
        } else if (type == rdString || type == rdExpandString) {
            double v = def;
            result = SettingsTextToFloat(FReg.ReadString(ident), v) ? v : def;
        }
    });
    return result;
}

void TRegistryIniFile::WriteFloat(const std::string& section, const std::string& ident, double value)
{
    if (!WithSection(section, true, [&] { FReg.WriteFloat(ident, value); })) RaiseWriteFailure(ident);
}

std::vector<std::string> TRegistryIniFile::ReadSection(const std::string& section)
{
    std::vector<std::string> names;
    WithSection(section, false, [&] { names = FReg.GetValueNames(); });
    return names;
}

std::vector<std::string> TRegistryIniFile::ReadSections()
{
    return FReg.GetKeyNames();
}

void TRegistryIniFile::EraseSection(const std::string& section)
{
    if (!section.empty()) FReg.DeleteKey(section);
}

void TRegistryIniFile::DeleteKey(const std::string& section, const std::string& ident)
{
    WithSection(section, false, [&] { FReg.DeleteValue(ident); });
}
