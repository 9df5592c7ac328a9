/*
 * Turns the update service's XML reply into a struct and cuts single fields out of a
 * semicolon-separated line; malformed XML gives false, a missing field an empty string.
 */
#include "autoupdate/UpdateAnswer.h"

#include "platform/rtl/SysUtils.h"
#include "platform/xml/XmlDocument.h"

bool ParseUpdateAnswer(const std::string& xml, TUpdateAnswer& answer)
{
    // Cleared first, so a false return leaves nothing of an earlier answer behind.
    answer = {};
    TXmlDocument doc;
    try {
        doc.LoadFromString(xml);
    } catch (const std::exception&) {
        return false;
    }
    const TXmlNode* root = doc.Root();
    if (!root) return false;
    auto text = [&](const char* name) -> std::string {
        for (int i = 0; i < root->ElementCount(); ++i)
            if (SameText(root->Elements(i)->Name(), name)) return Trim(root->Elements(i)->Value());
        return {};
    };
    int64_t exists = 0;
    answer.FileExists = TryStrToInt64(text("FileExists"), exists) && exists == 1;
    answer.Url = text("URL");
    answer.NewDate = text("NewDate");
    return true;
}

std::string SetupInfoField(const std::string& line, int n)
{
    size_t at = 0;
    for (int i = 0; i < n; ++i) {
        at = line.find(';', at);
        if (at == std::string::npos) return {};
        ++at;
    }
    // For "a;b;c;" and n = 1, at is 2 and end is 3, giving "b"; "a;b" has no closing ";" and gives
    // an empty string.
    const size_t end = line.find(';', at);
    return end == std::string::npos ? std::string() : line.substr(at, end - at);
}
