#include "datafw/JwDBViewFormats.h"

#include "datafw/JwDB.h"
#include "foundation/ObjStream.h"

// ---------------------------------------------------------------- TDBRecordViewFormat

TCustomJwDBRecord* TDBRecordViewFormat::GetRecord() const
{
    if (!OwnerComponent) return nullptr;
    auto* record = dynamic_cast<TCustomJwDBRecord*>(OwnerComponent);
    if (!record) throw EInvalidCast("Invalid class typecast");
    return record;
}

bool TDBRecordViewFormat::GetFVisible()
{
    TCustomJwDBRecord* record = GetRecord();
    return !record || record->GetVisible();
}

// ---------------------------------------------------------------- TCustomJwFieldViewVisibilityFormat

TCustomJwField* TCustomJwFieldViewVisibilityFormat::GetField() const
{
    if (!OwnerComponent) return nullptr;
    auto* field = dynamic_cast<TCustomJwField*>(OwnerComponent);
    if (!field) throw EInvalidCast("Invalid class typecast");
    return field;
}

std::string TCustomJwFieldViewVisibilityFormat::GetProdSymbol()
{
    TCustomJwField* field = GetField();
    return field ? field->GetName() : TCustomObjectViewVisibilityFormat::GetProdSymbol();
}

bool TCustomJwFieldViewVisibilityFormat::GetFVisible()
{
    TCustomJwField* field = GetField();
    const bool own = !field || field->GetVisible();
    return VisiblityParentJwField ? VisiblityParentJwField->GetVisible() && own : own;
}

bool TCustomJwFieldViewVisibilityFormat::IsVisibleInMode(TDisplayDevice Mode)
{
    if (VisiblityParentJwField) return VisiblityParentJwField->GetVisible();
    return TCustomObjectViewVisibilityFormat::IsVisibleInMode(Mode);
}

std::string TCustomJwFieldViewVisibilityFormat::GetPlainCaption()
{
    TCustomJwField* field = GetField();
    const std::string caption =
        field ? field->GetTabCaption() : TCustomObjectViewVisibilityFormat::GetPlainCaption();
    const std::string hint = GetPlainHint();
    return caption == hint ? caption : "!B" + caption + "!b" + "!_" + " - " + hint;
}

// ---------------------------------------------------------------- value formats

TCustomJwField* TCustomJwFieldValueViewFormat::GetField() const
{
    return dynamic_cast<TCustomJwField*>(FormattedObject);
}

std::string TCustomJwFieldValueViewFormat::GetProdSymbol()
{
    TCustomJwField* field = GetField();
    return field ? field->GetName() : TCustomObjectValueViewFormat::GetProdSymbol();
}

bool TCustomJwFieldValueViewFormat::GetFVisible()
{
    TCustomJwField* field = GetField();
    return !field || field->GetVisible();
}

TCustomJwDBRecord* TCustomJwFieldValueViewFormat::GetEditRecord()
{
    TCustomJwField* field = GetField();
    return field ? field->GetRecord() : TCustomObjectValueViewFormat::GetEditRecord();
}

void InitJwDBViewFormats()
{
    RegisterStreamClass<TJwFieldObjectValueViewFormat>();
    RegisterStreamClass<TJwFieldViewVisibilityFormat>();
    RegisterStreamClass<TDBRecordViewFormat>();
}
