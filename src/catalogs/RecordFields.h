#pragma once
// Small helpers of the catalog modules' records: a field made on a record, and the object a
// field's record shows.
#include "datafw/JwDB.h"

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
