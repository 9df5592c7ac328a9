// Look-up fields in id mode: the value is the id of a look-up item.
#include "datafw/JwDBLookUp.h"

#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/SysUtils.h"

namespace {
// A text read as an integer with the messages off; EmptyInt when it is no number.
int32_t LookUpFieldTextToInt(const std::string& Text)
{
    const bool saved = MessagesEnabled;
    MessagesEnabled = false;
    int32_t v = EmptyInt;
    try {
        if (!TextToInt(Text, v)) v = EmptyInt;
    } catch (...) {
        v = EmptyInt;
    }
    MessagesEnabled = saved;
    return v;
}
} // namespace

TCustomLookUpField::TCustomLookUpField(TComponent* AOwner) : TJwField(AOwner)
{
    SetTextMode = stmReplace;
    SetAlignment(taLeftJustify);
}

bool TCustomLookUpField::IsEmpty() { return GetAsInteger() == EmptyInt; }

int TCustomLookUpField::IndexOfText(const std::string& Text) const
{
    TCustomLookUp* lookUp = GetLookUp();
    if (!lookUp) return -1;
    switch (LookUpReturnStr) {
    case rsHint: {
        const int i = lookUp->IndexOfHint(Text);
        return i == EmptyInt ? -1 : i;
    }
    case rsId: return lookUp->IndexOfIdText(Text);
    case rsIdStr:
        for (int i = 0; i < lookUp->Count(); ++i)
            if (AnsiSameText(lookUp->GetItem(i)->GetIdStr(), Text)) return i;
        return -1;
    default: return lookUp->IndexOfCaption(Text);
    }
}

void TCustomLookUpField::SetAsString(const std::string& Value)
{
    if (Value == NothingChosen) return;
    TCustomLookUp* lookUp = GetLookUp();
    if (!lookUp) {
        SetAsInteger(LookUpFieldTextToInt(Value));
        return;
    }
    const int i = IndexOfText(Value);
    if (i >= 0 && i < lookUp->Count())
        SetAsInteger(lookUp->GetItem(i)->GetId());
    else
        SetAsInteger(AcceptNotLookUpValues ? LookUpFieldTextToInt(Value) : EmptyInt);
}

void TCustomLookUpField::SetAsVariantValue(const Variant& Value) { SetAsInteger(Value.AsInteger()); }

std::string TCustomLookUpField::GetAsString()
{
    TCustomLookUp* lookUp = GetLookUp();
    const int32_t v = GetAsInteger();
    const int i = GetLookUpIndex();
    if (!lookUp || i < 0) {
        if (v == EmptyInt || (lookUp && !AcceptNotLookUpValues)) return {};
        return IntToStr(v);
    }
    const TCustomLookUpItem* item = lookUp->GetItem(i);
    switch (LookUpReturnStr) {
    case rsHint: return item->Hint;
    case rsIdStr: return item->GetIdStr();
    case rsId: return IntToStr(item->GetId());
    case rsNo: return {};
    default: return item->Caption;
    }
}

int32_t TEventLookUpField::GetOwnAsInteger()
{
    int32_t v = EmptyInt;
    if (OnGetValue) OnGetValue(this, v);
    return v;
}

void TEventLookUpField::SetAsInteger(int32_t Value)
{
    if (!OnSetValue || Value == GetOwnAsInteger()) return;
    OnSetValue(this, Value);
    Change();
    UpdateControls(false, false, false);
}
