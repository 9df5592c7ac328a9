/*
 * Turns an integer into a choice from a look-up and back, the integer being an item's position or
 * its id depending on the value mode. Text comes in through SetAsString, which finds the item with
 * IndexOfText, and goes out through ValueText, which serves both the string and the control text.
 * EmptyInt means no value; EffectiveFromOwn then puts the default in its place and ValueIsDefault
 * records that. The event, data and property variants differ in where the own value lives, and
 * their setters store a changed value first and call Changed afterwards.
 */
#include "datafw/JwDBLookUp.h"

#include "datafw/CustomCat.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileRoutines.h"
#include "foundation/Formatting.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjStream.h"
#include "foundation/ObjXmlStream.h"
#include "foundation/ScopeExit.h"
#include "foundation/Settings.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/rtl/SysUtils.h"

namespace {
// A text read as an integer with the messages off (by the variables catalog when there is
// one); EmptyInt when it is no number.
int32_t LookUpFieldTextToInt(const std::string& Text, TVarCat* VarCat, bool& Ok)
{
    // An Exception from the parser counts as "no number" and is swallowed, so the saved message
    // setting is put back on that path too.
    const bool saved = MessagesEnabled;
    MessagesEnabled = false;
    int32_t v = EmptyInt;
    try {
        Ok = VarCat ? VarCat->EvaluateInteger(Text, v) : TextToInt(Text, v);
    } catch (const Exception&) {
        Ok = false;
        v = EmptyInt;
    }
    MessagesEnabled = saved;
    // The parser may have written to v before failing, so the number counts only together with Ok.
    return Ok ? v : EmptyInt;
}
} // namespace

TCustomLookUpField::TCustomLookUpField(TComponent* AOwner) : TJwField(AOwner)
{
    // A new field holds item ids, not positions.
    SetValueMode(vmItemId);
    SetTextMode = stmReplace;
    SetAlignment(taLeftJustify);
}

// Must be called after the new value is stored, since the change event and the controls may read
// the field.
void TCustomLookUpField::Changed()
{
    Change();
    UpdateControls(false, false, false);
}

int32_t TCustomLookUpField::ReadDefault(const std::function<int32_t()>& Read)
{
    int32_t v = EmptyInt;
    // The reader's result tells the guard whether a default was found; if the reader is not run, v
    // keeps EmptyInt.
    ReadDefaultGuarded([&] { return (v = Read()) != EmptyInt; }, true);
    return v;
}

int32_t TCustomLookUpField::GetDefaultValue()
{
    return ReadDefault([this] {
        int32_t v = EmptyInt;
        // A handler takes the place of DefaultValue altogether: if it leaves v alone, the default
        // is empty.
        if (OnGetDefaultValue) OnGetDefaultValue(this, v);
        else v = DefaultValue;
        return v;
    });
}

int32_t TCustomLookUpField::EffectiveFromOwn(int32_t Own)
{
    // Reset before anything else, so that a mark from an earlier read cannot survive when the
    // field now has a value of its own.
    ValueIsDefault = false;
    if (Own != EmptyInt) {
        CurrentTextColor = GetOwnFontColor();
        return Own;
    }
    return GetDefaultValue();
}

int TCustomLookUpField::IndexOfText(const std::string& Text) const
{
    TCustomLookUp* lookUp = GetLookUp();
    if (!lookUp) return -1;
    // The text is searched in the same item property that ValueText shows. The default branch also
    // covers rsNo, which shows nothing but is still searched by caption.
    switch (LookUpReturnStr) {
    case rsHint: {
        const int i = lookUp->IndexOfHint(Text);
        return i < 0 ? -1 : i;
    }
    case rsId: return lookUp->IndexOfIdText(Text);
    case rsIdStr: return lookUp->IndexOfIdStrNoCase(Text);
    default: return lookUp->IndexOfCaption(Text);
    }
}

TCustomLookUpItem* TCustomLookUpField::ValueAsLookUpItem()
{
    TCustomLookUp* lookUp = GetLookUp();
    if (!lookUp) return nullptr;
    const int32_t v = GetAsInteger();
    // In index mode the value is the position itself. An empty value is then negative and fails
    // the range check below; in id mode it is looked up like any other id.
    const int i = GetValueMode() == vmItemIndex ? v : lookUp->IndexOfId(v);
    return i >= 0 && i < lookUp->Count() ? lookUp->GetItem(i) : nullptr;
}

std::string TCustomLookUpField::ValueAsLookUpItemCaption()
{
    const TCustomLookUpItem* item = ValueAsLookUpItem();
    return item ? item->Caption : std::string();
}

std::string TCustomLookUpField::ValueAsLookUpItemHint()
{
    const TCustomLookUpItem* item = ValueAsLookUpItem();
    return item ? item->GetHint() : std::string();
}

std::string TCustomLookUpField::ValueAsLookUpItemIdStr()
{
    const TCustomLookUpItem* item = ValueAsLookUpItem();
    return item ? item->GetIdStr() : std::string();
}

void TCustomLookUpField::SetAsString(const std::string& Value)
{
    // This text stands for no choice made and leaves the present value untouched.
    if (Value == NothingChosen) return;
    TCustomLookUp* lookUp = GetLookUp();
    bool ok = false;
    if (!lookUp) {
        // Without a look-up the text is read as a number, with the variables catalog if there is
        // one; a text that is no number empties the field.
        SetAsInteger(LookUpFieldTextToInt(Value, GetVarCat(), ok));
        return;
    }
    const int i = IndexOfText(Value);
    if (GetValueMode() == vmItemIndex) {
        SetAsInteger(i);
        return;
    }
    if (i >= 0 && i < lookUp->Count()) {
        // If the text matches the item at position 2 whose id is 40, id mode stores 40, while
        // index mode above has stored 2.
        SetAsInteger(lookUp->GetItem(i)->GetId());
        return;
    }
    // An unmatched text empties the field unless foreign values are accepted and it reads as a
    // number. The variables catalog is not used here.
    int32_t v = EmptyInt;
    if (AcceptNotLookUpValues) {
        v = LookUpFieldTextToInt(Value, nullptr, ok);
        if (!ok) v = EmptyInt;
    }
    SetAsInteger(v);
}

void TCustomLookUpField::SetAsVariantValue(const Variant& Value)
{
    const int32_t v = Value.AsInteger();
    // Emptying goes through Clear and not through the setter, so SetDefaultValueAfterClear is
    // respected.
    if (v == EmptyInt) Clear();
    else SetAsInteger(v);
}

bool TCustomLookUpField::SetValueFromFormula(const std::string& Text)
{
    const bool saved = MessagesEnabled;
    MessagesEnabled = false;
    bool result = true, useDefault = true, dontSet = false;
    int32_t v = EmptyInt;
    {
        // Restores the messages when the block ends, even by an exception, and thus before
        // SetAsInteger below triggers change events.
        const TScopeExit finally([&] { MessagesEnabled = saved; });
        double handlerValue = EmptyReal;
        if (OnGetValueFromFormula) {
            // Cleared before the call: a handler that wants the built-in evaluation as well has to
            // set it back to true.
            useDefault = false;
            OnGetValueFromFormula(this, Text, handlerValue, result, useDefault, dontSet);
        }
        if (useDefault) {
            TVarCat* vc = GetVarCat();
            result = vc ? vc->EvaluateInteger(Text, v) : TextToInt(Text, v);
        } else {
            // The empty real is translated explicitly, because it is a marker and not a number to
            // be rounded.
            v = handlerValue == EmptyReal ? EmptyInt : RoundRealToInt(handlerValue);
        }
    }
    // The handler can keep the value from being stored; its result is returned all the same.
    if (!dontSet) SetAsInteger(v);
    return result;
}

void TCustomLookUpField::ValueText(std::string& Text, bool Display, bool AsString)
{
    // Comes before GetLookUp, so that the pointer is fetched after any binding done here.
    BindCatLookUp();
    TCustomLookUp* lookUp = GetLookUp();
    const int32_t v = GetAsInteger();
    const bool empty = v == EmptyInt;
    const std::string ownDisplay = TJwField::GetDisplayFormat();
    const std::string ownEdit = TJwField::GetEditFormat();
    // Display text uses the display format. Edit text and strings use the edit format, or ask for
    // it also when UseDisplayFormatWhenEditing is set and a display format exists. An empty value
    // is never passed to FormatFloat. With the display format "0.00" a 7 is displayed as "7.00".
    auto number = [&] {
        if (!AsString && Display)
            return (!empty && !ownDisplay.empty()) ? FormatFloat(ownDisplay, v) : IntToText(v, 0);
        if (!empty && (!ownEdit.empty() || (UseDisplayFormatWhenEditing && !ownDisplay.empty())))
            return FormatFloat(GetEditFormat(), v);
        return IntToText(v, 0);
    };
    // Marks a text that is a number, which keeps the display format from being applied to it again
    // as a text format at the end.
    bool isNumber = false;
    const int i = !lookUp ? -1 : GetValueMode() == vmItemIndex ? v : lookUp->IndexOfId(v);
    const bool hasItem = lookUp && i >= 0 && i < lookUp->Count();
    Text.clear();
    // In id mode an item may carry the empty id, for instance to give "none" a caption; it is then
    // shown like any other item.
    if (empty && !(hasItem && GetValueMode() != vmItemIndex)) {
        // No value, unless the look-up holds an item for the empty id.
    } else if (!lookUp) {
        Text = number();
        isNumber = true;
    } else if (hasItem) {
        const TCustomLookUpItem* item = lookUp->GetItem(i);
        switch (LookUpReturnStr) {
        case rsHint: Text = item->GetHint(); break;
        case rsIdStr: Text = item->GetIdStr(); break;
        case rsId: Text = IntToText(item->GetId(), 0); isNumber = true; break;
        case rsNo: break;
        default: Text = item->Caption; break;
        }
    } else if (AcceptNotLookUpValues) {
        Text = number();
        isNumber = true;
    }
    // Item texts take the display format for display and for GetAsString; the text for editing
    // stays unformatted.
    if (!isNumber && !ownDisplay.empty() && (AsString || Display)) Text = JwApplyFormat(ownDisplay, Text);
}

std::string TCustomLookUpField::GetAsString()
{
    std::string text;
    ValueText(text, false, true);
    return text;
}

void TCustomLookUpField::ValueToText(std::string& Text, bool Display)
{
    // Has to run first: it reads the value, and that read sets ValueIsDefault, which is tested
    // below.
    ValueText(Text, Display, false);
    if (Display && GetDisplayLength() > 0) Text = FitToWidth(Text, GetDisplayLength());
    // A value shown from its default is edited as an empty box.
    if (!Display && ValueIsDefault) Text.clear();
}

void TCustomLookUpField::Clear()
{
    TJwField::Clear();
    // Only the stored DefaultValue is used here; OnGetDefaultValue is not asked.
    if (SetDefaultValueAfterClear && DefaultValue != EmptyInt) SetAsInteger(DefaultValue);
}

uint8_t TCustomLookUpField::CheckTextValue(const std::string& Text, bool, bool ShowMsg)
{
    TCheckNesting nesting(*this);
    CheckResult->Reset();
    const std::string t = Trim(Text);
    // A blank text passes, as a missing value is the concern of CheckTextRequired; without a
    // look-up there is no list to check against.
    if (!GetLookUp() || t.empty()) return 0;
    bool ok = IndexOfText(t) >= 0;
    // A text outside the list still passes if it reads as a number and foreign values are
    // accepted.
    if (!ok && AcceptNotLookUpValues) LookUpFieldTextToInt(t, nullptr, ok);
    if (ok) return 0;
    CheckResult->SetKind(ckNotInList);
    CheckResult->ValueType = fkLookUp;
    CheckResult->SetText(t);
    if (ShowMsg) {
        CheckResult->FieldName = GetCaption();
        ShowCheckResult();
    }
    return ckNotInList;
}

uint8_t TCustomLookUpField::CheckTextRequired(const std::string& Text, bool ShowMsg)
{
    // The field's present value decides, not the text, so a default also counts as a value; the
    // inherited check then has the last word.
    if (GetAsInteger() != EmptyInt) return TJwField::CheckTextRequired(Text, ShowMsg);
    ReportMissingValue(ShowMsg);
    return ckInvalid;
}

void TCustomLookUpField::StoreValue(TObjectStream& S)
{
    S.WriteByte(fkLookUp);
    // A value that is only the default is written as empty, so after loading the field follows its
    // default again. StoreValueForRes writes the effective value instead.
    S.WriteInteger(IsDefault() ? EmptyInt : GetAsInteger());
}

void TCustomLookUpField::StoreValueForRes(TObjectStream& S)
{
    S.WriteByte(fkLookUp);
    S.WriteInteger(GetAsInteger());
}

void TCustomLookUpField::StoreValueXml(TObjectXMLStream& S)
{
    S.WriteInteger(GetName(), IsDefault() ? EmptyInt : GetAsInteger());
}

void TCustomLookUpField::LoadFromSettings(const std::string& Key, uint8_t Store)
{
    // With the key "Forms" and a field named "Unit" the entry is "V" under "Forms\Unit", the same
    // place SaveToSettings writes to.
    SetAsInteger(SettingsReadInteger(Key + "\\" + GetName(), "V", Store, GetAsInteger()));
}

void TCustomLookUpField::SaveToSettings(const std::string& Key, uint8_t Store)
{
    SettingsWriteInteger(IsDefault() ? EmptyInt : GetAsInteger(), Key + "\\" + GetName(), "V", Store);
}

// ------------------------------------------------------------------------------------ variants

int32_t TEventLookUpField::GetOwnAsInteger()
{
    int32_t v = EmptyInt;
    if (OnGetValue) OnGetValue(this, v);
    return v;
}

void TEventLookUpField::SetAsInteger(int32_t Value)
{
    // Compared with the own value, not the effective one: if the field is empty and its default is
    // 5, setting 5 is still passed on. Without a handler nothing happens.
    if (!OnSetValue || Value == GetOwnAsInteger()) return;
    OnSetValue(this, Value);
    Changed();
}

void TDataLookUpField::SetAsInteger(int32_t Value)
{
    if (Value == FValue) return;
    FValue = Value;
    Changed();
}

void TDataLookUpField::LoadValue(TObjectStream& S)
{
    TCustomLookUpField::LoadValue(S);
    // The default follows the value in the stream, as StoreValue writes it. StoreDefaultValue must
    // be the same when saving and loading, or later reads are shifted by one integer.
    if (StoreDefaultValue) DefaultValue = S.ReadInteger();
}

void TDataLookUpField::StoreValue(TObjectStream& S)
{
    TCustomLookUpField::StoreValue(S);
    if (StoreDefaultValue) S.WriteInteger(DefaultValue);
}

namespace {
// Which is 0 for the value property and 1 for the default property. An empty or null variant, or
// one that does not convert to an integer, counts as no value.
int32_t LookUpFieldProperty(TCustomJwField& F, const std::string& Name, int Which)
{
    const Variant v = F.ReadLinkedProperty(Name, Which);
    if (v.IsEmpty() || v.IsNull()) return EmptyInt;
    try {
        return v.AsInteger();
    } catch (const EVariantError&) {
        return EmptyInt;
    }
}
} // namespace

int32_t TPropertyLookUpField::GetOwnAsInteger()
{
    if (!GetLinkedObject()) return EmptyInt;
    return LookUpFieldProperty(*this, ValueProperty, 0);
}

int32_t TPropertyLookUpField::GetAsInteger()
{
    TValidatingData* cache = GetValidatingData();
    if (cache && cache->HasValueReal) {
        // The cached path skips EffectiveFromOwn, so the default mark has to be restored along
        // with the value.
        ValueIsDefault = cache->ValueFromDefault;
        // The cache holds a real; a double represents every 32-bit integer exactly, so EmptyInt
        // also survives the round trip.
        return static_cast<int32_t>(cache->ValueReal);
    }
    const int32_t v = EffectiveFromOwn(GetOwnAsInteger());
    if (cache) {
        cache->HasValueReal = true;
        cache->ValueReal = v;
        cache->ValueFromDefault = ValueIsDefault;
    }
    return v;
}

void TPropertyLookUpField::SetAsInteger(int32_t Value)
{
    // Without a linked object there is nowhere to write, and the value is dropped without a change
    // event.
    if (!GetLinkedObject() || Value == GetOwnAsInteger()) return;
    WriteLinkedProperty(ValueProperty, 0, Variant(Value));
    Changed();
}

int32_t TPropertyLookUpField::GetDefaultValue()
{
    TValidatingData* cache = GetValidatingData();
    if (cache && cache->HasDefaultReal) {
        // A cached default skips the guarded read, so the mark is set here, but only if there
        // really is a default.
        if (static_cast<int32_t>(cache->DefaultReal) != EmptyInt) ValueIsDefault = true;
        return static_cast<int32_t>(cache->DefaultReal);
    }
    // A handler goes before the default property; the stored DefaultValue plays no part in this
    // variant.
    const int32_t v = OnGetDefaultValue ? TCustomLookUpField::GetDefaultValue()
                                        : ReadDefault([this] { return LookUpFieldProperty(*this, DefaultValueProperty, 1); });
    if (cache) {
        cache->HasDefaultReal = true;
        cache->DefaultReal = v;
    }
    return v;
}
