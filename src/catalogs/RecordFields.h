#pragma once
// Small helpers of the catalog modules' records: a field made on a record, and the object a
// field's record shows.
#include "catalog/CatItems.h"
#include "datafw/JwDB.h"
#include "platform/gui/Graphics.h"

// A new field of class F on Record, named and captioned.
template <class F>
F* NewRecordField(TJwDBRecord* Record, const char* Name, const char* Caption)
{
    auto* f = new F(Record);
    f->SetName(Name);
    f->SetCaption(Caption);
    f->SetRecord(Record);
    return f;
}

// The object linked to the field's record as the kind the handler works on; none otherwise.
template <class T>
T* RecordLinked(TCustomJwField* Field)
{
    TObject* o = Field && Field->GetRecord() ? Field->GetRecord()->GetLinkedObject() : nullptr;
    return dynamic_cast<T*>(o);
}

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
