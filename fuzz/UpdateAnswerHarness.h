#pragma once
// The update service's answer, the setup-information line and the list of new messages, read
// from arbitrary bytes. The XML is parsed by the toolkit, whose code gives the fuzzer no
// coverage: most mutated documents end there. So inputs whose first byte is zero are fields
// instead, which the target writes as well-formed documents: every input then reaches what the
// program itself does with the elements (the answer's fields, the messages' values, the pick of
// the message to show, the archive and the navigation).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/MessageItems.h"
#include "autoupdate/UpdateAnswer.h"

namespace fuzzupdate {

// Text as XML character data: the markup characters escaped, control characters but tab and
// line breaks dropped (no XML document holds them).
inline std::string XmlText(const std::string& s)
{
    std::string out;
    for (const char c : s) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default:
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') out += c;
        }
    }
    return out;
}

// An element name from a field: letters and digits only, never empty.
inline std::string XmlName(const std::string& s)
{
    std::string out;
    for (const char c : s)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (!out.empty() && c >= '0' && c <= '9')) out += c;
    return out.empty() ? std::string("x") : out;
}

// The fields (separated by zero bytes) in pairs of name and value: "message" starts a message
// element, a name beginning with "@" is an attribute of the current message, others are
// elements with the value as their text, children of the current message and of the answer.
struct TDocuments {
    std::string Answer, Messages;
};

inline TDocuments FieldDocuments(const std::string& fields)
{
    std::vector<std::string> parts;
    size_t at = 0;
    for (;;) {
        const size_t end = fields.find('\0', at);
        parts.push_back(fields.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    std::string answer = "<?xml version=\"1.0\"?><root>", messages = "<?xml version=\"1.0\"?><messages>";
    std::string attributes, children;
    bool open = false;
    const auto close = [&] {
        if (open) messages += "<message" + attributes + ">" + children + "</message>";
        attributes.clear();
        children.clear();
    };
    for (size_t i = 0; i < parts.size(); i += 2) {
        const std::string& name = parts[i];
        const std::string value = i + 1 < parts.size() ? parts[i + 1] : std::string();
        if (name == "message") {
            close();
            open = true;
        } else if (!name.empty() && name[0] == '@') {
            attributes += " " + XmlName(name.substr(1)) + "=\"" + XmlText(value) + "\"";
        } else {
            const std::string element = "<" + XmlName(name) + ">" + XmlText(value) + "</" + XmlName(name) + ">";
            answer += element;
            children += element;
        }
    }
    close();
    return {answer + "</root>", messages + "</messages>"};
}

inline void Read(const std::string& answerText, const std::string& messagesText, const TMessagesOptions& options,
                 double today)
{
    TUpdateAnswer answer;
    if (ParseUpdateAnswer(answerText, answer)) {
        volatile size_t sink = answer.Url.size() + answer.NewDate.size();
        (void)sink;
    }
    for (int n = 0; n < 8; ++n) (void)SetupInfoField(answerText, n);
    // The list of new messages read twice (new, then known ids), then chosen from and listed.
    TMessagesCatalog catalog;
    ReadNewMessages(messagesText, catalog);
    ReadNewMessages(messagesText, catalog);
    (void)NextMessageCandidate(catalog, options.DisplayMsg, today);
    (void)ArchiveIds(catalog, options, today);
    bool reload = false;
    for (const auto& m : catalog.Items) (void)MessagesNavigation(m.MsgTitle, catalog, reload);
}

inline void RunInput(const uint8_t* data, size_t size)
{
    if (size > 0 && data[0] == 0) {
        // Then: the options' switches, the sort, the archive range, the day; then the fields.
        if (size < 5) return;
        TMessagesOptions options;
        options.DisplayMsg = data[1] & 1;
        options.ShowUrgent = data[1] & 2;
        options.ShowCentral = data[1] & 4;
        options.ShowSide = data[1] & 8;
        options.ShowBasic = data[1] & 16;
        options.ShowClosed = data[1] & 32;
        options.SortMsg = data[2] % 4;
        options.ArchiveRange = data[3];
        const double today = 46000 + static_cast<int8_t>(data[4]) * 8;
        const TDocuments docs = FieldDocuments(std::string(reinterpret_cast<const char*>(data + 5), size - 5));
        Read(docs.Answer, docs.Messages, options, today);
        return;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    Read(text, text, TMessagesOptions{}, 46000);
}

}  // namespace fuzzupdate
