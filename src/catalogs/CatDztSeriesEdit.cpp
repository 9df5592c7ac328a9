// The fittings module's records of a fitting series: a member entry with its symbol, the member's
// fitting shown read-only, and the table of the members with its insert and delete rules.
#include <functional>

#include "datafw/CatItems.h"
#include "catalog/CatSeriesItems.h"
#include "datafw/CustomCat.h"
#include "catalog/DMCustomDatCat.h"
#include "catalogs/CatDzt.h"
#include "catalogs/DztSeries.h"
#include "catalog/RecordFields.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "tables/TabRecord.h"

namespace {

// Lets a user edit the members of the fitting series linked to R_CatItem. The table TD_Series asks
// CurrentSeries() afresh on each callback, so it follows that link and holds no series itself. It
// hands the member entry of a row to R_Series, whose one field shows and changes the symbol.
// Entering a cell, or setting a symbol, links the fitting the entry resolves to into
// R_SeriesCatItem, which only displays it. Rows are inserted or deleted only while the series'
// catalog is being edited.
constexpr int32_t kDztSeriesRowMask = 268435455;
// Limits the typed symbol to 20 characters; the field is displayed two wider, at 22.
constexpr int kSeriesSymbolLength = 20;

using TDztItemText = std::function<std::string(TCatItem&)>;
using TDztItemFlag = std::function<bool(TCatItem&)>;

}  // namespace

// Every field reads through the linked TCatItem when it is asked, so nothing is copied into the
// record. With no fitting linked, the texts are empty, the type is EmptyInt and the flags are
// false. Two captions are parameters, so the caller words them.
TJwDBRecord* NewSeriesCatItemRecord(TComponent* Owner, TLookUp* Types, const char* RemovedCaption,
                                    const char* VisibleCaption)
{
    auto* r = new TJwDBRecord(Owner);
    r->SetName("R_SeriesCatItem");
    // Get is captured by value in the handler, because the handler is called long after this
    // function has returned.
    auto text = [r](const char* Name, const char* Caption, TDztItemText Get) {
        auto* f = NewRecordField<TEventStringField>(r, Name, Caption);
        f->OnGetText = [Get](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
            auto* item = RecordLinked<TCatItem>(Sender);
            Text = item ? Get(*item) : std::string();
            UseDefault = false;
        };
    };
    text("PF_SeriesSymbol", "Символ", [](TCatItem& i) { return i.GetDisplaySymbol(); });
    text("PF_SeriesDescription", "Описание", [](TCatItem& i) { return i.GetDescription(); });
    text("PF_SeriesProducer", "Производитель", [](TCatItem& i) { return i.GetDisplayProducer(); });
    text("PF_SeriesPictureSymbol", "Символ рисунка", [](TCatItem& i) { return i.GetPictureSymbol(); });
    auto* typ = NewRecordField<TEventLookUpField>(r, "PF_SeriesTyp", "Тип");
    typ->SetLookUp(Types);
    typ->OnGetValue = [](TCustomJwField* Sender, int32_t& Value) {
        auto* item = RecordLinked<TCatItem>(Sender);
        Value = item ? item->GetTyp() : EmptyInt;
    };
    for (const auto& [name, caption, get] :
         {std::tuple<const char*, const char*, TDztItemFlag>{"PF_SeriesRemoved", RemovedCaption,
                                                          [](TCatItem& i) { return i.GetRemoved(); }},
          std::tuple<const char*, const char*, TDztItemFlag>{"PF_SeriesNeedOrder", "На заказ",
                                                          [](TCatItem& i) { return i.GetNeedOrder(); }},
          std::tuple<const char*, const char*, TDztItemFlag>{"PF_SeriesVisible", VisibleCaption,
                                                          [](TCatItem& i) { return i.GetVisible(); }},
          std::tuple<const char*, const char*, TDztItemFlag>{"PF_SeriesRecommended", "Рекомендуемая",
                                                          [](TCatItem& i) { return i.GetRecommended(); }},
          std::tuple<const char*, const char*, TDztItemFlag>{"PF_SeriesNotUpdated", "не обновляемый",
                                                          [](TCatItem& i) { return i.GetNotUpdated(); }}}) {
        auto* f = NewRecordField<TEventBooleanField>(r, name, caption);
        // The init-capture copies the function into the handler. The tuple list lives only as long
        // as the loop, so a reference to its element would dangle when the field is read later.
        f->OnGetValue = [get = get](TCustomJwField* Sender, bool& Value) {
            auto* item = RecordLinked<TCatItem>(Sender);
            Value = item && get(*item);
        };
    }
    // The member's fitting is edited in its own form: here it is only shown.
    for (int i = 0; i < r->GetFieldCount(); ++i) r->GetField(i)->SetReadOnly(true);
    // An object that is not a TCatItem, or no object, counts as not marked, so the state left by
    // the fitting shown before is replaced. One handler serves both link events.
    auto linkItem = [](TCustomJwDBRecord* Sender) {
        auto* item = dynamic_cast<TCatItem*>(Sender->GetLinkedObject());
        ShowNotUpdatedState(*Sender, item && item->GetNotUpdated(), "PF_Series");
    };
    r->OnLinkObject = linkItem;
    r->OnFLinkObject = linkItem;
    return r;
}

// Series is a function and not a pointer because the series being edited can change after the
// record is built. MemberItem is kept as a plain pointer in the handler, so it has to outlive the
// use of this record.
TJwDBRecord* NewSeriesEntryRecord(TComponent* Owner, std::function<TCatItem*()> Series, TJwDBRecord* MemberItem)
{
    auto* r = new TJwDBRecord(Owner);
    r->SetName("R_Series");
    auto* member = NewRecordField<TEventStringField>(r, "PF_SeriesItemSymbol", "Символ");
    member->SetMaxLength(kSeriesSymbolLength);
    member->SetCharCase(ecUpperCase);
    member->SetDisplayLength(kSeriesSymbolLength + 2);
    member->SetTabDisplayLength(kSeriesSymbolLength + 2);
    member->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
        auto* entry = RecordLinked<TSeriesItem>(Sender);
        Text = entry ? entry->GetProdSymbol() : std::string();
        UseDefault = false;
    };
    // A new symbol is resolved at once in the series' catalog, so the member's item shows.
    member->OnSetText = [Series, MemberItem](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
        // Cleared before the early return, so it is false even when no entry is linked.
        UseDefault = false;
        auto* entry = RecordLinked<TSeriesItem>(Sender);
        if (!entry) return;
        // The symbol is stored first because the search below uses the symbol read back from the
        // entry, not the typed text.
        entry->SetSymbol(Text);
        TCatItem* series = Series();
        TCustomCat* cat = series ? series->GetCat() : nullptr;
        // Without a series or a catalog nothing is found, and the entry keeps its new symbol but
        // loses its fitting.
        TCatItem* item = cat ? cat->FindBySymbolExact(entry->GetProdSymbol(), false) : nullptr;
        // A series must not become its own member: typing its own symbol leaves the entry without
        // a fitting.
        entry->SetCatItem(item != series ? item : nullptr);
        // Comes after SetCatItem, since it links what the entry now holds; a failed search
        // therefore clears the display instead of leaving the former fitting in it.
        MemberItem->LinkObjectAndUpdate(entry->GetCatItem());
    };
    return r;
}

// Null when nothing is linked or the linked fitting is not a series; the callers test for it.
TCatDztSeriesItem* TDM_CatDzt::CurrentSeries() const
{
    return dynamic_cast<TCatDztSeriesItem*>(R_CatItem->GetLinkedObject());
}

void TDM_CatDzt::CreateSeriesRecords()
{
    // Has to be created before R_Series, whose handler captures this pointer by value.
    R_SeriesCatItem = NewSeriesCatItemRecord(this, FTypes.get(), "Изъята из производства", "Видимая");
    R_Series = NewSeriesEntryRecord(this, [this]() -> TCatItem* { return CurrentSeries(); }, R_SeriesCatItem);

    TD_Series = new TDBTabData(this);
    TD_Series->SetName("TD_Series");
    TD_Series->SetJwDBRecord(R_Series);
    TD_Series->SetRowMask(kDztSeriesRowMask);
    TD_Series->SetShowUnits(false);
    TD_Series->OnGetCount = [this](TObject*, int32_t& Count) {
        TCatDztSeriesItem* series = CurrentSeries();
        Count = series ? series->GetSubItemCount() : 0;
    };
    // A row outside the members gives a null object, for which the symbol field shows an empty
    // text.
    TD_Series->OnGetRecordLinkedObject = [this](TObject*, int32_t Row, TObject*& Object) {
        TCatDztSeriesItem* series = CurrentSeries();
        Object = series && Row >= 0 && Row < series->GetSubItemCount() ? series->GetSeriesMember(Row) : nullptr;
    };
    TD_Series->OnCellEnter = [this](TObject*, int32_t Row, int32_t) { SeriesCellEnter(Row); };
    TD_Series->OnInsRow = [this](TObject*, int32_t Row, bool& IsOk) { IsOk = InsertSeriesMember(Row); };
    TD_Series->OnDelRow = [this](TObject*, int32_t Row, bool& IsOk) { IsOk = DeleteSeriesMember(Row); };
}

// A row without an entry, or an entry without a fitting, unlinks the display, so it does not keep
// the fitting of the row left before.
void TDM_CatDzt::SeriesCellEnter(int32_t Row)
{
    TCatDztSeriesItem* series = CurrentSeries();
    TSeriesItem* entry =
        series && Row >= 0 && Row < series->GetSubItemCount() ? series->GetSeriesMember(Row) : nullptr;
    R_SeriesCatItem->LinkObjectAndUpdate(entry ? entry->GetCatItem() : nullptr);
}

// The result goes back to the table through IsOk; false means that the series was left unchanged.
bool TDM_CatDzt::InsertSeriesMember(int32_t Row)
{
    TCatDztSeriesItem* series = CurrentSeries();
    if (!series || !series->GetCat() || !series->GetCat()->IsEditing()) return false;
    series->InsertMember(Row, new TSeriesItem);
    return true;
}

bool TDM_CatDzt::DeleteSeriesMember(int32_t Row)
{
    TCatDztSeriesItem* series = CurrentSeries();
    if (!series || !series->GetCat() || !series->GetCat()->IsEditing()) return false;
    if (Row < 0 || Row >= series->GetSubItemCount()) return false;
    // Unlinks the display before the entry goes, while its fitting can still be read from it. The
    // comparison is by fitting, not by entry, so deleting one of two entries with the same fitting
    // also clears the display.
    if (R_SeriesCatItem->GetLinkedObject() == series->GetSeriesMember(Row)->GetCatItem())
        R_SeriesCatItem->LinkObjectAndUpdate(nullptr);
    series->DeleteMember(Row);
    return true;
}
