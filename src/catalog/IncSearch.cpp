#include "catalog/IncSearch.h"

#include <vector>

#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"

namespace {

std::vector<std::string> IncSearchParts(const std::string& Text, const std::string& Separator)
{
    std::vector<std::string> parts;
    size_t from = 0;
    while (true) {
        const size_t at = Separator.empty() ? std::string::npos : Text.find(Separator, from);
        std::string part = Text.substr(from, at == std::string::npos ? std::string::npos : at - from);
        if (!part.empty()) parts.push_back(std::move(part));
        if (at == std::string::npos) break;
        from = at + Separator.size();
    }
    return parts;
}

}  // namespace

bool TIncSearchEngine::Search(const std::string& Text)
{
    Stopped = false;
    int32_t rows = 0;
    int32_t previous = -1;
    bool result = false;
    auto* list = dynamic_cast<ICatIncSearchList*>(List);
    if (!list || Text.empty()) return false;
    const std::string sought = CaseSensitive ? Text : AnsiLowerCase(Text);
    int32_t next = -1;
    std::string rowText;
    TObject* entry = nullptr;
    while (list->GetNextSearchText(previous, next, rowText, entry)) {
        ++rows;
        if ((rows < 20 || rows % 100 == 0) && Application) Application->ProcessMessages();
        previous = next;
        if (Stopped) return result;
        if (rowText.empty()) continue;
        for (const std::string& part : IncSearchParts(rowText, Separator)) {
            if (Stopped) return result;
            const std::string compared = CaseSensitive ? part : AnsiLowerCase(part);
            if (compared.find(sought) == std::string::npos || !OnFound) continue;
            OnFound(part, rowText, next, entry);
            result = true;
            if (!FindAll) return true;
        }
    }
    return result;
}
