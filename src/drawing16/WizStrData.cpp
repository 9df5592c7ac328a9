#include "drawing16/WizStrData.h"

#include "foundation/StreamValues16.h"

void TKondInfoItem::Load(TObjectStream16& s)
{
    Height = ReadReal48Value16(s);
    Thickness = ReadReal48Value16(s);
}

void TKondInfoItem::Store(TObjectStream16& s)
{
    WriteReal48Value16(s, Height);
    WriteReal48Value16(s, Thickness);
}

TWizStrData::TWizStrData() : Items(std::make_unique<TCollection16>(10)) { RebuildItems(); }

void TWizStrData::SetDefaults()
{
    Count = 5;
    Length = 50.0;
    Height = 3.0;
    Thickness = 0.3;
    AddMarks = true;
    AutoScale = true;
    Scale = 1.0;
    RebuildItems();
}

void TWizStrData::RebuildItems()
{
    Items->FreeAll();
    for (int32_t i = 0; i < Count; ++i) {
        auto* item = new TKondInfoItem();
        item->Height = Height;
        item->Thickness = Thickness;
        Items->AtInsert(Items->GetCount(), item);
    }
}

void TWizStrData::Load(TObjectStream16& s)
{
    s.ReadBuffer(&Count, 4);
    Length = ReadReal48Value16(s);
    Height = ReadReal48Value16(s);
    Thickness = ReadReal48Value16(s);
    uint8_t flag = 0;
    s.ReadBuffer(&flag, 1);
    AddMarks = flag != 0;
    s.ReadBuffer(&flag, 1);
    AutoScale = flag != 0;
    Scale = ReadReal48Value16(s);
    Items->Load(s);
}

void TWizStrData::Store(TObjectStream16& s)
{
    s.WriteBuffer(&Count, 4);
    WriteReal48Value16(s, Length);
    WriteReal48Value16(s, Height);
    WriteReal48Value16(s, Thickness);
    const uint8_t marks = AddMarks ? 1 : 0, autoScale = AutoScale ? 1 : 0;
    s.WriteBuffer(&marks, 1);
    s.WriteBuffer(&autoScale, 1);
    WriteReal48Value16(s, Scale);
    Items->Store(s);
}

void RegisterWizStrData()
{
    RegisterStreamClass16(StreamClass16<TKondInfoItem>());
    RegisterStreamClass16(StreamClass16<TWizStrData>());
}
