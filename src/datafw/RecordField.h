#pragma once
// A field made on a record.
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
