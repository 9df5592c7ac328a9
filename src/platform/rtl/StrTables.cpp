#include "platform/rtl/StrTables.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/rtl/Files.h"

namespace fs = std::filesystem;

namespace {

std::mutex gMutex;
bool gLoaded = false;
std::unordered_map<uint16_t, std::string> gTexts;

void ReadFolder(const std::string& folder, std::unordered_map<uint16_t, std::string>& texts)
{
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".txt") files.push_back(e.path());
    std::sort(files.begin(), files.end());  // a number given twice: the first file wins
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const size_t tab = line.find('\t');
            if (tab == 0 || tab == std::string::npos) continue;
            uint32_t number = 0;
            bool ok = tab <= 10;
            for (size_t i = 0; ok && i < tab; ++i) {
                if (line[i] < '0' || line[i] > '9') ok = false;
                else number = number * 10 + static_cast<uint32_t>(line[i] - '0');
            }
            if (!ok) continue;
            texts.emplace(static_cast<uint16_t>(number), line.substr(tab + 1));
        }
    }
}

}  // namespace

std::string StringTablesFolder() { return IncludeTrailingPathDelimiter(ExecutableFolder()) + "strings"; }

void LoadStringTables(const std::string& folder)
{
    std::unordered_map<uint16_t, std::string> texts;
    ReadFolder(folder, texts);
    std::lock_guard lock(gMutex);
    gTexts = std::move(texts);
    gLoaded = true;
}

std::string LoadStr(uint32_t id)
{
    std::unique_lock lock(gMutex);
    if (!gLoaded) {
        lock.unlock();
        LoadStringTables(StringTablesFolder());
        lock.lock();
    }
    const auto it = gTexts.find(static_cast<uint16_t>(id & 0xFFFF));
    return it == gTexts.end() ? std::string() : it->second;
}

std::string FmtLoadStr(uint32_t id, std::initializer_list<TFormatArg> args) { return Format(LoadStr(id), args); }
std::string FmtLoadStr(uint32_t id, const TFormatArgs& args) { return Format(LoadStr(id), args); }
