#include "app/CatMessages.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "datafw/CatCollection.h"
#include "datafw/CatDlg.h"
#include "datafw/CustomCat.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileVerInfo.h"
#include "foundation/ObjStream.h"
#include "foundation/Settings.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

namespace {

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
    LastDateCheckMsg = SettingsReadFloat(OptionsKey, "PF_LastDateCheckMsg", ssUserEdition, EmptyReal);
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

namespace {

// The items of the catalog in a framework catalog, in catalog order; titled: each item's
// description is its title (shown, never stored).
void FillMessagesCat(TCat& cat, const TMessagesCatalog& catalog, bool titled)
{
    InitCatMessagesUnit();
    cat.Caption = "Komunikaty";
    cat.SetSortModeFlag(0);
    for (const auto& m : catalog.Items) {
        auto* item = new TCatMessagesItem;
        item->Values = m;
        item->SetProdSymbol(m.Id >= 0 ? std::to_string(m.Id) : std::string());
        if (titled) item->SetDescription(m.MsgTitle);
        cat.AddItem(item, false);
    }
}

}  // namespace

bool SaveMessagesCatalog(const std::string& fileName, const TMessagesCatalog& catalog)
{
    TCat cat(nullptr);
    FillMessagesCat(cat, catalog, false);
    const bool saved = cat.SaveToFile(fileName, &MessagesSignature());
    cat.Close(true);
    return saved;
}

void BrowseMessagesCatalog(const TMessagesCatalog& catalog)
{
    TCat cat(nullptr);
    FillMessagesCat(cat, catalog, true);
    TCatDlg dialog(nullptr);
    dialog.SetCatalog(&cat);
    cat.SetViewCatDlg(&dialog);
    std::string shown;
    cat.ViewItem("", nullptr, shown);
    cat.SetViewCatDlg(nullptr);
    cat.Close(true);
}

