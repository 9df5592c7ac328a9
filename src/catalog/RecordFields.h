#pragma once
// Small helpers of the catalog modules' records: the object a field's record shows.
#include <functional>

#include "datafw/CatItems.h"
#include "datafw/CustomCat.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBInteger.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/JwDBString.h"
#include "datafw/RecordField.h"
#include "foundation/EmptyValues.h"
#include "platform/gui/Graphics.h"

// Both editing modes of a catalog: its items may be changed.
inline bool IsEditingMode(int32_t Mode) { return Mode == cdmEditItems || Mode == cdmEditandSelectItems; }

// The object linked to the field's record as the kind the handler works on; none otherwise.
template <class T>
T* RecordLinked(TCustomJwField* Field)
{
    TObject* o = Field && Field->GetRecord() ? Field->GetRecord()->GetLinkedObject() : nullptr;
    return dynamic_cast<T*>(o);
}

class TLookUp;
// The cell style of a document field whose item has several documents.
constexpr char kCellSeveralDocs = 45;
// PF_DocItem: the caption of the shown item's first document (empty without one), read-only,
// in style kCellSeveralDocs when the item has more than one.
TEventStringField* NewDocItemField(TJwDBRecord* Record);
// The record of the item a series member stands for, read-only: symbol, description, producer,
// picture symbol, type by the look-up and the state flags (PF_Series... fields); the withdrawn and
// visible boxes take the captions given.
TJwDBRecord* NewSeriesCatItemRecord(TComponent* Owner, TLookUp* Types, const char* RemovedCaption,
                                    const char* VisibleCaption);
// The record of a series' member entry: its symbol (PF_SeriesItemSymbol), which, once typed, is
// looked up in the catalog of the series Series answers (never the series itself) and shown in
// MemberItem.
TJwDBRecord* NewSeriesEntryRecord(TComponent* Owner, std::function<TCatItem*()> Series, TJwDBRecord* MemberItem);

// A table row's background by its state: withdrawn, else not recommended, else on order (the
// catalog colours), else none.
inline void ShowRowStateColour(TCustomJwDBRecord& Record, bool Removed, bool NotRecommend, bool NeedOrder)
{
    const int32_t colour = Removed        ? CatalogColors[ccRemoved]
                           : NotRecommend ? CatalogColors[ccNotRecommended]
                           : NeedOrder    ? CatalogColors[ccOnOrder]
                                          : clNoColor;
    Record.SetBackGroundColor(colour == clNoColor ? clNone : static_cast<TColor>(colour));
}

// A real of the row object a record shows, through Get and Set; read-only without Set.
template <class Row>
TEventFloatField* RowReal(TJwDBRecord* Record, const char* Name, const char* Caption, int Fp,
                          std::function<double(Row&)> Get, std::function<void(Row&, double)> Set = {})
{
    auto* f = NewRecordField<TEventFloatField>(Record, Name, Caption);
    f->SetNumFp(Fp);
    f->OnGetValue = [Get](TCustomJwField* Sender, double& Value) {
        Row* row = RecordLinked<Row>(Sender);
        Value = row ? Get(*row) : EmptyReal;
    };
    if (Set)
        f->OnSetValue = [Set](TCustomJwField* Sender, double Value) {
            if (Row* row = RecordLinked<Row>(Sender)) Set(*row, Value);
        };
    else
        f->SetReadOnly(true);
    return f;
}

// A stored real of a row, optionally shown scaled (Pa as kPa, m as mm).
template <class Row>
TEventFloatField* RowMember(TJwDBRecord* Record, const char* Name, const char* Caption, int Fp, double Row::*Member,
                            double Scale = 1)
{
    TEventFloatField* f = RowReal<Row>(
        Record, Name, Caption, Fp, [Member](Row& r) { return r.*Member; }, [Member](Row& r, double v) { r.*Member = v; });
    if (Scale != 1) f->SetDisplayScale(Scale);
    return f;
}

template <class Row>
TEventIntegerField* RowInteger(TJwDBRecord* Record, const char* Name, const char* Caption, int32_t Row::*Member)
{
    auto* f = NewRecordField<TEventIntegerField>(Record, Name, Caption);
    f->OnGetValue = [Member](TCustomJwField* Sender, int32_t& Value) {
        Row* row = RecordLinked<Row>(Sender);
        Value = row ? row->*Member : EmptyInt;
    };
    f->OnSetValue = [Member](TCustomJwField* Sender, int32_t Value) {
        if (Row* row = RecordLinked<Row>(Sender)) row->*Member = Value;
    };
    return f;
}

// A text of the row object a record shows, through Get and Set; read-only without Set.
template <class Item>
TEventStringField* RowText(TJwDBRecord* Record, const char* Name, const char* Caption,
                           std::function<std::string(Item&)> Get, std::function<void(Item&, const std::string&)> Set)
{
    auto* f = NewRecordField<TEventStringField>(Record, Name, Caption);
    f->OnGetText = [Get](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
        Item* item = RecordLinked<Item>(Sender);
        Text = item ? Get(*item) : std::string();
        UseDefault = false;
    };
    if (Set)
        f->OnSetText = [Set](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
            if (Item* item = RecordLinked<Item>(Sender)) Set(*item, Text);
            UseDefault = false;
        };
    else
        f->SetReadOnly(true);
    return f;
}

// A switch of the row object a record shows, through Get and Set; read-only without Set.
template <class Item>
TEventBooleanField* RowBool(TJwDBRecord* Record, const char* Name, const char* Caption, std::function<bool(Item&)> Get,
                            std::function<void(Item&, bool)> Set)
{
    auto* f = NewRecordField<TEventBooleanField>(Record, Name, Caption);
    f->OnGetValue = [Get](TCustomJwField* Sender, bool& Value) {
        Item* item = RecordLinked<Item>(Sender);
        Value = item && Get(*item);
    };
    if (Set)
        f->OnSetValue = [Set](TCustomJwField* Sender, bool Value) {
            if (Item* item = RecordLinked<Item>(Sender)) Set(*item, Value);
        };
    else
        f->SetReadOnly(true);
    return f;
}
