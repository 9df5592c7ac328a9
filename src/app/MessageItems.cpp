/*
 * Merges messages from an XML text into a catalog, picks the next one to display, lists the ids
 * that belong in the archive, and decides what happens when a page asks to navigate. The catalog
 * is the shared state: reading fills or updates its items, and a close command found in a URL
 * marks an item that the archive list then leaves out unless closed ones are wanted. Dates are
 * numbers such as 20240315 and are compared as days with the caller's current day.
 */
#include "app/MessageItems.h"

#include <algorithm>
#include <climits>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "platform/xml/XmlDocument.h"

namespace {

constexpr size_t IdListLimit = 1800;

void AppendId(std::string& list, int32_t id)
{
    // The length is tested before appending, so a list may end slightly above the limit but never
    // with a cut id; later ids are dropped.
    if (list.size() > IdListLimit) return;
    if (!list.empty()) list += ",";
    list += std::to_string(id);
}

bool InShowingDays(const TMessageItem& m, double today)
{
    // Both end days count. The day passed in should be whole, since a time fraction would already
    // exceed the last valid day.
    return MessageDay(m.PublishDate, today) <= today && today <= MessageDay(m.ValidDate, today);
}

}  // namespace

int32_t TMessagesCatalog::HighestId() const
{
    int32_t highest = -1;
    for (const auto& m : Items) highest = std::max(highest, m.Id);
    return highest;
}

TMessageItem* TMessagesCatalog::Find(int32_t id)
{
    for (auto& m : Items)
        if (m.Id == id) return &m;
    return nullptr;
}

double MessageDay(int32_t value, double today)
{
    TDateTime day = 0;
    // 20240315 splits into 2024, 3 and 15. A missing or impossible date becomes today, so it never
    // excludes a message from its showing days.
    if (value <= 0 || !TryEncodeDate(value / 10000, value / 100 % 100, value % 100, day)) return today;
    return day;
}

std::string ReadNewMessages(const std::string& xml, TMessagesCatalog& catalog, int maxWidth, int maxHeight)
{
    TXmlDocument doc;
    try {
        doc.LoadFromString(xml);
    } catch (const std::exception&) {
        return {};
    }
    const TXmlNode* root = doc.Root();
    if (!root) return {};
    // Taken before the loop so that new ids are measured against the old catalog: with 7 as
    // highest, a feed of 9 then 8 returns "9,8". An empty catalog gives -1, which lets id 0 count
    // as new.
    const int32_t highest = catalog.HighestId();
    std::string ids;
    for (int i = 0; i < root->ElementCount(); ++i) {
        const TXmlNode* e = root->Elements(i);
        int64_t id = 0;
        // A message without a usable id cannot be kept.
        if (!TryStrToInt64(Trim(e->AttributeByName("ID")), id) || id < 0 || id > INT32_MAX) continue;
        TMessageItem* item = catalog.Find(static_cast<int32_t>(id));
        const bool added = !item;
        TMessageItem fresh;
        // A new message is filled in a local and appended only after its fields are read; a known
        // one is changed in place, and fields absent from the XML keep their values.
        if (added) item = &fresh;
        item->Id = static_cast<int32_t>(id);
        for (int k = 0; k < e->ElementCount(); ++k) {
            const TXmlNode* v = e->Elements(k);
            const std::string& name = v->Name();
            if (name == "MsgType")
                item->MsgType = std::clamp(StrToIntDef(Trim(v->Value()), 0), 0, 3);
            else if (name == "MsgTitle")
                item->MsgTitle = v->Value();
            else if (name == "PublishDate")
                item->PublishDate = StrToIntDef(Trim(v->Value()), 0);
            else if (name == "ValidDate")
                item->ValidDate = StrToIntDef(Trim(v->Value()), 0);
            else if (name == "Width")
                item->Width = std::clamp(StrToIntDef(Trim(v->Value()), 0), 0, maxWidth);
            else if (name == "Height")
                item->Height = std::clamp(StrToIntDef(Trim(v->Value()), 0), 0, maxHeight);
            else if (name == "Interval")
                item->Interval = std::clamp(StrToIntDef(Trim(v->Value()), 0), 0, 7 * 24 * 60);
            else if (name == "Closed")
                item->Closed = SameText(Trim(v->Value()), "true") || Trim(v->Value()) == "1";
            else if (name == "Displayed")
                item->Displayed = SameText(Trim(v->Value()), "true") || Trim(v->Value()) == "1";
        }
        if (added) catalog.Items.push_back(fresh);
        if (id > highest) AppendId(ids, static_cast<int32_t>(id));
    }
    return ids;
}

int NextMessageCandidate(const TMessagesCatalog& catalog, bool displayOn, double today)
{
    auto first = [&](bool priorityOnly) {
        for (size_t i = 0; i < catalog.Items.size(); ++i) {
            const TMessageItem& m = catalog.Items[i];
            if (m.Id < 0 || m.Displayed || !InShowingDays(m, today)) continue;
            if (priorityOnly ? m.MsgType == 3 : m.MsgType != 0) return static_cast<int>(i);
        }
        return -1;
    };
    // Type 3 wins over list position: with type 1 at index 0 and type 3 at index 2, the result is
    // 2. With display off, the other types are not tried; type 0 is never picked.
    const int priority = first(true);
    if (priority >= 0 || !displayOn) return priority;
    return first(false);
}

std::string ArchiveIds(const TMessagesCatalog& catalog, const TMessagesOptions& options, double today)
{
    std::string ids;
    for (const auto& m : catalog.Items) {
        if (m.Id < 0 || (m.Closed && !options.ShowClosed)) continue;
        const bool shown = (m.MsgType == 3 && options.ShowUrgent) || (m.MsgType == 1 && options.ShowCentral) ||
                           (m.MsgType == 2 && options.ShowSide) || (m.MsgType == 0 && options.ShowBasic);
        const double published = MessageDay(m.PublishDate, today);
        // With today at 45000 and a range of 30, publishing days 44970 to 45000 pass, both ends
        // included.
        if (!shown || published > today || today - options.ArchiveRange > published) continue;
        AppendId(ids, m.Id);
    }
    return ids;
}

TNavigation MessagesNavigation(const std::string& url, TMessagesCatalog& catalog, bool& reload)
{
    reload = false;
    // Commands are looked for before ordinary addresses. "$$$12,2" closes message 12, asks for a
    // reload and cancels the navigation; "$$$12" has no action, so it is allowed through.
    const size_t mark = url.find("$$$");
    if (mark != std::string::npos) {
        const std::string rest = url.substr(mark + 3);
        const size_t comma = rest.find(',');
        const int32_t id = rest.empty() ? -1 : StrToIntDef(rest.substr(0, comma), -1);
        const int32_t action = rest.empty() || comma == std::string::npos ? -1 : StrToIntDef(rest.substr(comma + 1), -1);
        if (action < 0) return TNavigation::Allow;
        if (action == 2)
            if (TMessageItem* m = catalog.Find(id)) m->Closed = true;
        reload = true;
        return TNavigation::Cancel;
    }
    if (url.find("page_changing") != std::string::npos) return TNavigation::Allow;
    if (url.find("messages.php") == std::string::npos) {
        const std::string scheme = LowerCase(url.substr(0, url.find(':')));
        return (scheme == "http" || scheme == "https") && url.find("://") != std::string::npos ? TNavigation::OpenOutside
                                                                                                 : TNavigation::Cancel;
    }
    return TNavigation::Allow;
}
