/*
 * Streams, copies and tests for emptiness the models of materials and layers together with their
 * data objects. Each level handles its own fields after calling its base, so the stream holds base
 * fields first and the reading constructors follow the same order. The two concrete models share
 * the thickness level and the same kind of data object, and differ only in their own type.
 */
#include "catalogs/CatItemModels.h"

namespace {

// Handed to the base constructor as a plain function, because a virtual call made there would not
// yet reach NewData of the concrete model.
std::unique_ptr<TLinesItem> ReadMatData(TObjectStream& S) { return std::make_unique<TCatMatGBXMLData>(S); }

}  // namespace

TCustomGBXMLData::TCustomGBXMLData(TObjectStream& S) : TLinesItem(S) { Value = S.ReadInteger(); }

void TCustomGBXMLData::Store(TObjectStream& S)
{
    TLinesItem::Store(S);
    S.WriteInteger(Value);
}

// The default 0 counts as nothing entered, so a stored 0 cannot be told from an unset value.
bool TCustomGBXMLData::IsEmpty() const { return TLinesItem::IsEmpty() && Value == 0; }

void TCustomGBXMLData::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCustomGBXMLData;
    TLinesItem::GetCopy(Target);
    static_cast<TCustomGBXMLData&>(*Target).Value = Value;
}

TCatMatGBXMLData::TCatMatGBXMLData(TObjectStream& S) : TCustomGBXMLData(S)
{
    Text1 = S.ReadStr();
    Text2 = S.ReadStr();
}

void TCatMatGBXMLData::Store(TObjectStream& S)
{
    TCustomGBXMLData::Store(S);
    S.WriteStr(Text1);
    S.WriteStr(Text2);
}

bool TCatMatGBXMLData::IsEmpty() const { return TCustomGBXMLData::IsEmpty() && Text1.empty() && Text2.empty(); }

void TCatMatGBXMLData::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatMatGBXMLData;
    TCustomGBXMLData::GetCopy(Target);
    auto& t = static_cast<TCatMatGBXMLData&>(*Target);
    t.Text1 = Text1;
    t.Text2 = Text2;
}

TCustomDatDModel::TCustomDatDModel(TObjectStream& S, const TDataReader& Reader) : TCustomDatModel(S, Reader)
{
    FThickness = S.ReadDouble();
}

void TCustomDatDModel::Store(TObjectStream& S)
{
    TCustomDatModel::Store(S);
    S.WriteDouble(FThickness);
}

bool TCustomDatDModel::IsEmpty() const { return TCustomDatModel::IsEmpty() && FThickness == EmptyReal; }

// Makes no target of its own at this level; the concrete models create one of their type before
// calling it, which the cast below relies on.
void TCustomDatDModel::GetCopy(TStreamableObject*& Target) const
{
    TCustomDatModel::GetCopy(Target);
    static_cast<TCustomDatDModel&>(*Target).FThickness = FThickness;
}

TCatMatItemModel::TCatMatItemModel(TObjectStream& S) : TCustomDatDModel(S, ReadMatData) {}

void TCatMatItemModel::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatMatItemModel;
    TCustomDatDModel::GetCopy(Target);
}

// The type must match the one ReadMatData makes, so that GetMatData finds its texts in new and
// loaded models alike.
std::unique_ptr<TLinesItem> TCatMatItemModel::NewData() const { return std::make_unique<TCatMatGBXMLData>(); }

TDatBCMatLayerModelData::TDatBCMatLayerModelData(TObjectStream& S) : TCustomDatDModel(S, ReadMatData) {}

void TDatBCMatLayerModelData::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TDatBCMatLayerModelData;
    TCustomDatDModel::GetCopy(Target);
}

std::unique_ptr<TLinesItem> TDatBCMatLayerModelData::NewData() const { return std::make_unique<TCatMatGBXMLData>(); }
