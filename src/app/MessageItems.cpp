#include "app/MessageItems.h"

#include <algorithm>
#include <climits>

#include "catalog/CatCollection.h"
#include "catalog/CustomCat.h"
#include "foundation/FileVerInfo.h"
#include "foundation/ObjStream.h"
#include "foundation/Settings.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/xml/XmlDocument.h"

namespace {

constexpr size_t IdListLimit = 1800;

void AppendId(std::string& list, int32_t id)
{
    if (list.size() > IdListLimit) return;
    if (!list.empty()) list += ",";
    list += std::to_string(id);
}

bool InShowingDays(const TMessageItem& m, double today)
{
    return MessageDay(m.PublishDate, today) <= today && today <= MessageDay(m.ValidDate, today);
}

constexpr const char* OptionsKey = "Messages\\Options";
// A title longer than this is no title: the record is damaged.
constexpr int32_t TitleLimit = 65535;

TFileVerInfo& MessagesSignature()
{
    static TFileVerInfo signature(true, "VORCDXM_1.60");
    return signature;
}

// The messages catalog takes a file whole or not at all: a damaged record would otherwise be
// passed over and the rest saved back without it.
class TMessagesCollection : public TCatCollection {
public:
    using TCatCollection::TCatCollection;

protected:
    bool SkipsDamagedEntries() const override { return false; }
};

class TMessagesCat : public TCat {
public:
    using TCat::TCat;

protected:
    TCatCollection* NewCollection(int32_t Capacity) const override { return new TMessagesCollection(Capacity); }
};

int ChoiceOr(int value, const int (&choices)[7], int fallback)
{
    return std::find(std::begin(choices), std::end(choices), value) != std::end(choices) ? value : fallback;
}

}  // namespace

const int MessagesPerPageChoices[7] = {5, 10, 15, 20, 25, 50, 100};
const int ArchiveRangeChoices[7] = {3, 7, 14, 30, 90, 180, 365};

void TMessagesOptions::Load()
{
    DisplayMsg = SettingsReadBool(OptionsKey, "PF_DisplayMsg", ssUserEdition, true);
    SortMsg = std::clamp(SettingsReadInteger(OptionsKey, "PF_SortMsg", ssUserEdition, 0), 0, 1);
    CheckMsg = SettingsReadInteger(OptionsKey, "PF_CheckMsg", ssUserEdition, 1);
    Msg4Page = ChoiceOr(SettingsReadInteger(OptionsKey, "PF_Msg4Page", ssUserEdition, 5), MessagesPerPageChoices, 5);
    ShowUrgent = SettingsReadBool(OptionsKey, "PF_ShowUrgent", ssUserEdition, true);
    ShowCentral = SettingsReadBool(OptionsKey, "PF_ShowCentral", ssUserEdition, true);
    ShowSide = SettingsReadBool(OptionsKey, "PF_ShowSide", ssUserEdition, true);
    ShowBasic = SettingsReadBool(OptionsKey, "PF_ShowBasic", ssUserEdition, true);
    ShowClosed = SettingsReadBool(OptionsKey, "PF_ShowClosed", ssUserEdition, false);
    ArchiveRange =
        ChoiceOr(SettingsReadInteger(OptionsKey, "PF_ArchiveRange", ssUserEdition, 3), ArchiveRangeChoices, 3);
    LastDateCheckMsg = SettingsReadFloat(OptionsKey, "PF_LastDateCheckMsg", ssUserEdition, -1e17);
}

void TMessagesOptions::Save() const
{
    SettingsWriteBool(DisplayMsg, OptionsKey, "PF_DisplayMsg", ssUserEdition);
    SettingsWriteInteger(SortMsg, OptionsKey, "PF_SortMsg", ssUserEdition);
    SettingsWriteInteger(CheckMsg, OptionsKey, "PF_CheckMsg", ssUserEdition);
    SettingsWriteInteger(Msg4Page, OptionsKey, "PF_Msg4Page", ssUserEdition);
    SettingsWriteBool(ShowUrgent, OptionsKey, "PF_ShowUrgent", ssUserEdition);
    SettingsWriteBool(ShowCentral, OptionsKey, "PF_ShowCentral", ssUserEdition);
    SettingsWriteBool(ShowSide, OptionsKey, "PF_ShowSide", ssUserEdition);
    SettingsWriteBool(ShowBasic, OptionsKey, "PF_ShowBasic", ssUserEdition);
    SettingsWriteBool(ShowClosed, OptionsKey, "PF_ShowClosed", ssUserEdition);
    SettingsWriteInteger(ArchiveRange, OptionsKey, "PF_ArchiveRange", ssUserEdition);
    SettingsWriteFloat(LastDateCheckMsg, OptionsKey, "PF_LastDateCheckMsg", ssUserEdition);
}

TCatMessagesItem::TCatMessagesItem(TObjectStream& S) : TSDPPicBloCatItem(S)
{
    Values.MsgType = S.ReadInteger();
    const int32_t n = S.ReadInteger();
    if (n < 0 || n > TitleLimit) throw EObjectStream("Damaged message title.");
    // The title is kept as the service sent it (UTF-8), not in the stream's code page.
    Values.MsgTitle.resize(static_cast<size_t>(n));
    if (n > 0) S.Read(Values.MsgTitle.data(), n);
    Values.PublishDate = S.ReadInteger();
    Values.ValidDate = S.ReadInteger();
    Values.Width = S.ReadInteger();
    Values.Height = S.ReadInteger();
    Values.Interval = S.ReadInteger();
    Values.Closed = S.ReadBoolean();
    Values.Displayed = S.ReadBoolean();
    if (Values.MsgType < 0 || Values.MsgType > 3)
        throw EObjectStream("Damaged message record.");
}

void TCatMessagesItem::Store(TObjectStream& S)
{
    TSDPPicBloCatItem::Store(S);
    S.WriteInteger(Values.MsgType);
    const int32_t n = static_cast<int32_t>(std::min<size_t>(Values.MsgTitle.size(), TitleLimit));
    S.WriteInteger(n);
    if (n > 0) S.Write(Values.MsgTitle.data(), n);
    S.WriteInteger(Values.PublishDate);
    S.WriteInteger(Values.ValidDate);
    S.WriteInteger(Values.Width);
    S.WriteInteger(Values.Height);
    S.WriteInteger(Values.Interval);
    S.WriteByte(Values.Closed ? 1 : 0);
    S.WriteByte(Values.Displayed ? 1 : 0);
}

void TCatMessagesItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatMessagesItem;
    TSDPPicBloCatItem::GetCopy(Target);
    static_cast<TCatMessagesItem&>(*Target).Values = Values;
}

void InitCatMessagesUnit() { RegisterStreamClass<TCatMessagesItem>(); }

bool LoadMessagesCatalog(const std::string& fileName, TMessagesCatalog& catalog, bool showMessages)
{
    catalog.Items.clear();
    if (!FileExists(fileName)) return true;
    InitCatMessagesUnit();
    TMessagesCat cat(nullptr);
    cat.Caption = "Komunikaty";
    if (!cat.LoadFromFile(fileName, &MessagesSignature(), 0, showMessages)) {
        cat.Close(true);
        return false;
    }
    std::vector<TMessageItem> items;
    for (int32_t i = 0; i < cat.GetCount(); ++i) {
        auto* item = dynamic_cast<TCatMessagesItem*>(cat.GetItem(i));
        int64_t id = -1;
        // A record of another kind, or a symbol that is no id, is nothing this catalog holds.
        if (!item || !TryStrToInt64(Trim(item->GetProdSymbol()), id) || id < 0 || id > INT32_MAX) continue;
        TMessageItem m = item->Values;
        m.Id = static_cast<int32_t>(id);
        items.push_back(std::move(m));
    }
    cat.Close(true);
    catalog.Items = std::move(items);
    return true;
}

bool SaveMessagesCatalog(const std::string& fileName, const TMessagesCatalog& catalog)
{
    InitCatMessagesUnit();
    TCat cat(nullptr);
    cat.Caption = "Komunikaty";
    cat.SetSortModeFlag(0);
    for (const auto& m : catalog.Items) {
        auto* item = new TCatMessagesItem;
        item->Values = m;
        item->SetProdSymbol(m.Id >= 0 ? std::to_string(m.Id) : std::string());
        cat.AddItem(item, false);
    }
    const bool saved = cat.SaveToFile(fileName, &MessagesSignature());
    cat.Close(true);
    return saved;
}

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
        if (!shown || published > today || today - options.ArchiveRange > published) continue;
        AppendId(ids, m.Id);
    }
    return ids;
}

TNavigation MessagesNavigation(const std::string& url, TMessagesCatalog& catalog, bool& reload)
{
    reload = false;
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
