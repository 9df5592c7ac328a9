/*
 * Implements Boolean fields whose value lives in event handlers, in the field itself or in a
 * property of a linked object. The base class turns values into texts, glyphs, streams and
 * settings through the virtual GetAsBoolean, GetOwnAsBoolean and SetAsBoolean, so a variant
 * supplies little more than its storage access. A setter usually skips an unchanged value, stores
 * the new one, then raises the change event, refreshes the controls and clears the other fields of
 * its radio group. WriteOwnBoolean is the quiet way into storage that keeps this group step from
 * recursing. Three-state variants carry a signed byte inside a uint8_t, so it must be cast back to
 * int8_t before its sign is tested.
 */
#include "datafw/JwDBBoolean.h"

#include <cstdlib>

#include "foundation/DMGlyphs.h"
#include "datafw/LookUp.h"
#include "foundation/FileRoutines.h"
#include "foundation/Formatting.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjStream.h"
#include "foundation/ObjXmlStream.h"
#include "foundation/ScopeExit.h"
#include "foundation/Settings.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {
constexpr uint32_t MsgBoolTrue = 2901, MsgBoolFalse = 2902;

// A published property of the linked object as a signed byte; Empty when it cannot be read.
int8_t BoolFieldProperty(TCustomJwField& F, const std::string& Name, int Which, int8_t Empty)
{
    const Variant v = F.ReadLinkedProperty(Name, Which);
    // An unset or null property counts as no value rather than as 0, which would mean False.
    if (v.IsEmpty() || v.IsNull()) return Empty;
    try {
        // The cast keeps only the low eight bits, so -128 and -127 come through intact but 300
        // would arrive as 44.
        return static_cast<int8_t>(v.AsInteger());
    } catch (const EVariantError&) {
        return Empty;
    }
}
} // namespace

// -------------------------------------------------------------------------- TCustomBooleanField

TCustomBooleanField::TCustomBooleanField(TComponent* AOwner) : TJwField(AOwner) { SetupTexts(); }

void TCustomBooleanField::Loaded()
{
    // The texts are set up again after the inherited step, so they follow the display values and
    // look-up as they stand once loading is done.
    TJwField::Loaded();
    SetupTexts();
}

void TCustomBooleanField::SetLookUp(TCustomLookUp* Value)
{
    TJwField::SetLookUp(Value);
    SetupTexts();
}

void TCustomBooleanField::SetupTexts()
{
    // Explicit display values win over the look-up and the messages, so a later change of look-up
    // leaves them alone.
    if (!FDisplayValues.empty()) return;
    if (TCustomLookUp* lookUp = GetLookUp()) {
        // Items are found by id, 0 for False and 1 for True, not by position. If an id is missing,
        // the text already held for that state stays.
        if (const TCustomLookUpItem* item = lookUp->FindItemById(0)) FTexts[0] = item->Caption;
        if (const TCustomLookUpItem* item = lookUp->FindItemById(1)) FTexts[1] = item->Caption;
        return;
    }
    FTexts[0] = LoadStr(MsgBoolFalse);
    FTexts[1] = LoadStr(MsgBoolTrue);
}

void TCustomBooleanField::SetDisplayValues(const std::string& Value)
{
    if (Value == FDisplayValues) return;
    // Must be stored before SetupTexts runs, because that method returns at once while
    // FDisplayValues is not empty.
    FDisplayValues = Value;
    if (Value.empty()) {
        SetupTexts();
    } else {
        // Only the first semicolon separates: "Yes;No" gives True "Yes" and False "No", while
        // "a;b;c" gives "a" and "b;c".
        const size_t semi = Value.find(';');
        if (semi != std::string::npos) {
            FTexts[1] = Utf8Left(Value.substr(0, semi), 255);
            FTexts[0] = Utf8Left(Value.substr(semi + 1), 255);
        } else {
            // Without a semicolon the text is cut by length: the first 255 characters are the true
            // text and up to 255 more the false text. A plain "Yes" therefore leaves the false
            // text empty, and GetGlyph then shows no state glyph for False.
            FTexts[1] = Utf8Left(Value, 255);
            FTexts[0] = Utf8Copy(Value, 256, 255);
        }
    }
    UpdateControls(false, false, false);
}

void TCustomBooleanField::SetAsInteger(int32_t Value)
{
    if (Value < 0) Clear();
    else SetAsBoolean(Value > 0);
}

void TCustomBooleanField::SetAsVariantValue(const Variant& Value)
{
    // The type is tested first because a Boolean True read as an integer is -1, which SetAsInteger
    // would take as a request to clear.
    if (Value.VarType() == varBoolean)
        SetAsBoolean(Value.AsBoolean());
    else
        SetAsInteger(Value.AsInteger());
}

void TCustomBooleanField::Changed(bool NewValue)
{
    Change();
    UpdateControls(false, false, false);
    RadioGroupStep(NewValue);
}

void TCustomBooleanField::RadioGroupStep(bool NewValue)
{
    TJwDBRecord0* record = GetRecord();
    // Only a change to True affects the group; setting False leaves the sisters as they are, so a
    // group may have no True field at all. Group index 0 means no group.
    if (!NewValue || GroupIndex == 0 || !record) return;
    for (int i = 0; i < record->GetFieldCount(); ++i) {
        auto* sister = dynamic_cast<TCustomBooleanField*>(record->GetField(i));
        if (!sister || sister == this || sister->GroupIndex != GroupIndex) continue;
        if (sister->GetKind() != fkBoolean && sister->GetKind() != fkBooleanExt) continue;
        // WriteOwnBoolean is used instead of SetAsBoolean so that a sister raises no change event
        // and starts no group step of its own. It also skips the refresh, hence the UpdateControls
        // call that follows. With A, B and C in group 3, setting C to True writes False to A and
        // B; a three-state sister gets 0, not the no-value.
        sister->WriteOwnBoolean(false);
        sister->UpdateControls(false, false, false);
    }
}

bool TCustomBooleanField::ConvertText(const std::string& Text, bool& Value)
{
    const bool saved = MessagesEnabled;
    MessagesEnabled = false;
    bool ok = false;
    {
        // The guard restores the flag even if the conversion throws; the inner block ends its life
        // before the result is returned.
        const TScopeExit finally([&] { MessagesEnabled = saved; });
        ok = TextToBool(Text, FTexts, Value);
    }
    return ok;
}

// In a two-state field False is empty, so it gives an empty string and the false text never
// appears here. A three-state 0 is not empty and does give the false text.
std::string TCustomBooleanField::GetAsString() { return IsEmpty() ? std::string() : FTexts[GetAsBoolean() ? 1 : 0]; }

std::string TCustomBooleanField::GetOwnAsString() { return GetOwnAsBoolean() ? FTexts[1] : std::string(); }

uint8_t TCustomBooleanField::CheckTextValue(const std::string& Text, bool, bool ShowMsg)
{
    TCheckNesting nesting(*this);
    CheckResult->Reset();
    // Blank text passes before any conversion, whatever the unnamed Required argument says.
    if (Trim(Text).empty()) return 0;
    const bool saved = MessagesEnabled;
    MessagesEnabled = false;
    bool value = false;
    bool ok = false;
    {
        const TScopeExit finally([&] { MessagesEnabled = saved; });
        ok = TextToBoolNotEmpty(Trim(Text), FTexts, value);
    }
    if (ok) return 0;
    // The code is taken from the shared CheckResult before the message is shown, and it is
    // returned whether or not ShowMsg is set.
    const uint8_t code = static_cast<uint8_t>(CheckResult->Kind());
    CheckResult->ValueType = vtBoolean;
    if (ShowMsg) {
        CheckResult->FieldName = GetCaption();
        ShowCheckResult();
    }
    return code;
}

TBitmap* TCustomBooleanField::GetGlyph()
{
    TBitmap* glyph = nullptr;
    int64_t id = -1;
    // A glyph from the handler takes precedence over both the look-up and the state glyphs.
    if (GlyphFromHandler(false, glyph, id)) return glyph;
    if (TCustomLookUp* lookUp = GetLookUp()) {
        const TCustomLookUpItem* item = lookUp->FindItemById(GetAsInteger());
        // Once a look-up is set it decides alone: an id without an item gives no glyph, with no
        // fallback to the state glyphs.
        return item ? item->GetGlyph() : nullptr;
    }
    if (GetAsBoolean()) return GetStateGlyph(2);
    return FTexts[0].empty() ? nullptr : GetStateGlyph(4);
}

TObject* TCustomBooleanField::GetGlyphObject()
{
    if (GetKind() == fkBooleanExt && IsEmpty()) return nullptr;
    TCustomLookUp* lookUp = GetLookUp();
    if (!lookUp || lookUp->Count() < 2) return nullptr;
    return lookUp->GetItem(GetAsBoolean() ? 0 : 1)->GetPicture();
}

void TCustomBooleanField::StoreValue(TObjectStream& S)
{
    // The kind byte goes first, and the three-state version writes its own kind there, because the
    // value after it is in a different form.
    S.WriteByte(fkBoolean);
    S.WriteByte(GetAsBoolean() ? 1 : 0);
}

void TCustomBooleanField::StoreValueForRes(TObjectStream& S) { StoreValue(S); }

void TCustomBooleanField::StoreValueXml(TObjectXMLStream& S) { S.WriteBoolean(GetName(), GetAsBoolean()); }

void TCustomBooleanField::LoadFromSettings(const std::string& Key, uint8_t Store)
{
    SetAsBoolean(SettingsReadBool(Key + "\\" + GetName(), "V", Store, GetAsBoolean()));
}

void TCustomBooleanField::SaveToSettings(const std::string& Key, uint8_t Store)
{
    // The path, built from Key and the field name, and the entry "V" must stay the same as in
    // LoadFromSettings, or saved values are no longer found.
    SettingsWriteBool(GetAsBoolean(), Key + "\\" + GetName(), "V", Store);
}

// ---------------------------------------------------------------------------- two-state variants

bool TEventBooleanField::GetAsBoolean()
{
    // Stays False when no handler is assigned or the handler leaves the variable alone.
    bool v = false;
    if (OnGetValue) OnGetValue(this, v);
    return v;
}

void TEventBooleanField::SetAsBoolean(bool Value)
{
    // Without OnSetValue there is nowhere to store, so nothing happens. The current value comes
    // from OnGetValue; if that is missing it reads as False, and setting False is then ignored.
    if (!OnSetValue || Value == GetOwnAsBoolean()) return;
    OnSetValue(this, Value);
    Changed(Value);
}

void TEventBooleanField::SetAsString(const std::string& Value)
{
    // NothingChosen is a marker text, not a value, so it leaves the field as it was. The other
    // SetAsString versions treat it the same way.
    if (!OnSetValue || Value == NothingChosen) return;
    bool v = false;
    // Blank text means False here; text that does not convert is dropped and the value stays.
    if (Trim(Value).empty()) SetAsBoolean(false);
    else if (ConvertText(Value, v)) SetAsBoolean(v);
}

void TEventBooleanField::WriteOwnBoolean(bool Value)
{
    if (OnSetValue) OnSetValue(this, Value);
}

void TDataBooleanField::SetAsBoolean(bool Value)
{
    // Setting the same value again raises no event and does not touch the radio group.
    if (Value == FValue) return;
    FValue = Value;
    Changed(Value);
}

void TDataBooleanField::SetAsString(const std::string& Value)
{
    if (Value == NothingChosen) return;
    bool v = false;
    if (Trim(Value).empty()) FValue = false;
    else if (ConvertText(Value, v)) SetAsBoolean(v);
}

bool TPropertyBooleanField::GetAsBoolean()
{
    if (!GetLinkedObject()) return false;
    const Variant v = ReadLinkedProperty(ValueProperty, 0);
    if (v.IsEmpty() || v.IsNull()) return false;
    // A property whose content cannot be converted reads as False instead of letting the variant
    // error reach the caller.
    try {
        return v.AsBoolean();
    } catch (const EVariantError&) {
        return false;
    }
}

void TPropertyBooleanField::SetAsBoolean(bool Value)
{
    if (!GetLinkedObject() || Value == GetOwnAsBoolean()) return;
    WriteLinkedProperty(ValueProperty, 0, Variant(Value));
    Change();
    UpdateControls(false, false, false);
    // The value is read back instead of passing Value on, so if the linked object did not accept
    // True, the sisters keep their state. This is why the steps of Changed are spelled out here.
    RadioGroupStep(GetAsBoolean());
}

void TPropertyBooleanField::SetAsString(const std::string& Value)
{
    if (!GetLinkedObject() || Value == NothingChosen) return;
    bool v = false;
    if (Trim(Value).empty()) {
        // Writes without comparing first, so the change event fires even if the property was False
        // already. No group step is needed, since it ignores False.
        WriteLinkedProperty(ValueProperty, 0, Variant(false));
        Change();
        UpdateControls(false, false, false);
    } else if (ConvertText(Value, v)) {
        SetAsBoolean(v);
    }
}

void TPropertyBooleanField::WriteOwnBoolean(bool Value)
{
    // The comparison avoids a needless write to the linked object, which the radio-group step
    // would otherwise cause for each sister that is already False.
    if (GetLinkedObject() && Value != GetAsBoolean()) WriteLinkedProperty(ValueProperty, 0, Variant(Value));
}

// ------------------------------------------------------------------------ TCustomBooleanExtField

TCustomBooleanExtField::TCustomBooleanExtField(TComponent* AOwner) : TCustomBooleanField(AOwner) {}

// Any negative value becomes -128, so -127 cannot be held as a default; 5 becomes 1.
void TCustomBooleanExtField::SetDefaultValue(int8_t Value) { FDefaultValue = Value < 0 ? BoolExtNoValue : Value > 1 ? 1 : Value; }

void TCustomBooleanExtField::SetAsInteger(int32_t Value)
{
    // -5 becomes -128, travels as the byte 128 and is cast back to -128 by the receiver. The set
    // no-value, -127, cannot be reached this way, only through SetAsBooleanExt or
    // WriteOwnBooleanExt.
    SetAsBooleanExt(static_cast<uint8_t>(Value < 0 ? BoolExtNoValue : Value > 1 ? 1 : Value));
}

int8_t TCustomBooleanExtField::ReadDefault(const std::function<int8_t()>& Read)
{
    int8_t v = BoolExtNoValue;
    // The lambda both keeps the value in v and reports whether it is a real default, 0 or above.
    // If Read is not run, v stays at the no-value.
    ReadDefaultGuarded([&] { return (v = Read()) >= 0; }, true);
    return v;
}

int8_t TCustomBooleanExtField::GetDefaultValue()
{
    return ReadDefault([this] {
        int8_t v = BoolExtNoValue;
        // An assigned handler replaces the stored default completely: if it leaves v alone, the
        // result is no value, not FDefaultValue.
        if (OnGetDefaultValue) OnGetDefaultValue(this, v);
        else v = FDefaultValue;
        return v;
    });
}

std::string TCustomBooleanExtField::GetAsString()
{
    std::string text = TCustomBooleanField::GetAsString();
    TCustomLookUp* lookUp = GetLookUp();
    // A default of 0 or 1 already gets its display text from the inherited method, because IsEmpty
    // and GetAsBoolean see it. The look-up is asked only when that text is blank.
    if (!Trim(text).empty() || !lookUp) return text;
    const int8_t def = GetDefaultValue();
    switch (LookUpReturnStr) {
    case rsHint: return LookUpHintOfId(def, lookUp);
    case rsId: return IntToText(def, 0);
    case rsIdStr: return LookUpIdStrOfId(def, lookUp);
    default: return LookUpCaptionOfId(def, lookUp);
    }
}

void TCustomBooleanExtField::Clear()
{
    TCustomBooleanField::Clear();
    // The default becomes the field's own value here, so it comes after the inherited Clear. It is
    // taken from FDefaultValue directly; OnGetDefaultValue is not asked.
    if (SetDefaultValueAfterClear && FDefaultValue >= 0) SetAsBooleanExt(static_cast<uint8_t>(FDefaultValue));
}

void TCustomBooleanExtField::StoreValue(TObjectStream& S)
{
    S.WriteByte(fkBooleanExt);
    // A value that only comes from the default is written as -128, so that after loading the field
    // still follows its default instead of holding a fixed copy. StoreValueForRes does the
    // opposite and writes the effective value.
    S.WriteShortInt(IsDefault() ? BoolExtNoValue : static_cast<int8_t>(GetAsBooleanExt()));
}

void TCustomBooleanExtField::StoreValueForRes(TObjectStream& S)
{
    S.WriteByte(fkBooleanExt);
    S.WriteShortInt(static_cast<int8_t>(GetAsBooleanExt()));
}

void TCustomBooleanExtField::StoreValueXml(TObjectXMLStream& S)
{
    S.WriteShortInt(GetName(), IsDefault() ? BoolExtNoValue : static_cast<int8_t>(GetAsBooleanExt()));
}

void TCustomBooleanExtField::LoadFromSettings(const std::string& Key, uint8_t Store)
{
    const int32_t v = SettingsReadInteger(Key + "\\" + GetName(), "V", Store, static_cast<int8_t>(GetAsBooleanExt()));
    // The inner cast restores the signed byte and the outer one fits the parameter: a stored -128
    // passes as 128 and is read as -128 again.
    SetAsBooleanExt(static_cast<uint8_t>(static_cast<int8_t>(v)));
}

void TCustomBooleanExtField::SaveToSettings(const std::string& Key, uint8_t Store)
{
    SettingsWriteInteger(IsDefault() ? BoolExtNoValue : static_cast<int8_t>(GetAsBooleanExt()), Key + "\\" + GetName(), "V",
                         Store);
}

// -------------------------------------------------------------------------- three-state variants

uint8_t TDataBooleanExtField::GetAsBooleanExt()
{
    // Reset on every read, so that the flag of an earlier default does not stick to a value of the
    // field's own.
    ValueIsDefault = false;
    // Any negative value except -127 falls through to the default. With FValue -128 and a default
    // of 1 the result is 1; with FValue -127 it stays -127 and the field is empty.
    if (FValue < 0 && FValue != BoolExtSetNoValue) return static_cast<uint8_t>(GetDefaultValue());
    CurrentTextColor = GetOwnFontColor();
    return static_cast<uint8_t>(FValue);
}

void TDataBooleanExtField::SetAsBoolean(bool Value)
{
    if (Value == GetOwnAsBoolean() && !IsEmpty()) return;
    FValue = Value ? 1 : 0;
    Changed(Value);
}

void TDataBooleanExtField::SetAsBooleanExt(uint8_t Value)
{
    const int8_t v = static_cast<int8_t>(Value);
    // Compares the raw stored byte, not the effective value, so setting 1 over a no-value whose
    // default is 1 is stored and raises the event.
    if (v == FValue) return;
    FValue = v;
    Changed(v > 0);
}

void TDataBooleanExtField::SetAsString(const std::string& Value)
{
    if (Value == NothingChosen) return;
    if (Trim(Value).empty()) {
        FValue = BoolExtNoValue;
        return;
    }
    if (TCustomLookUp* lookUp = GetLookUp()) {
        int i = -1;
        switch (LookUpReturnStr) {
        case rsCaption: i = lookUp->IndexOfCaption(Value); break;
        case rsHint: i = lookUp->IndexOfHint(Value); break;
        case rsIdStr: i = lookUp->IndexOfIdStr(Value); break;
        default: break;
        }
        SetAsInteger(i >= 0 && i < lookUp->Count() ? lookUp->GetItem(i)->GetId() : EmptyInt);
        return;
    }
    bool v = false;
    if (ConvertText(Value, v)) SetAsBoolean(v);
}

void TDataBooleanExtField::LoadValue(TObjectStream& S)
{
    TCustomBooleanExtField::LoadValue(S);
    // Must mirror StoreValue: the default is read after the value and under the same
    // StoreDefaultValue setting, or the following reads from the stream are out of step.
    // SetDefaultValue also brings the byte back into range.
    if (StoreDefaultValue) SetDefaultValue(S.ReadShortInt());
}

void TDataBooleanExtField::StoreValue(TObjectStream& S)
{
    TCustomBooleanExtField::StoreValue(S);
    if (StoreDefaultValue) S.WriteShortInt(GetDefaultValueProp());
}

int8_t TPropertyBooleanExtField::ReadProperty(const std::string& Name, int Which)
{
    if (!GetLinkedObject()) return BoolExtNoValue;
    return BoolFieldProperty(*this, Name, Which, BoolExtNoValue);
}

// The property's own value, without the default that GetAsBooleanExt would put in its place.
uint8_t TPropertyBooleanExtField::GetOwnAsBooleanExt() { return static_cast<uint8_t>(ReadProperty(ValueProperty, 0)); }

uint8_t TPropertyBooleanExtField::GetAsBooleanExt()
{
    ValueIsDefault = false;
    const int8_t v = ReadProperty(ValueProperty, 0);
    if (v >= 0 || v == BoolExtSetNoValue) {
        CurrentTextColor = GetOwnFontColor();
        return static_cast<uint8_t>(v);
    }
    return static_cast<uint8_t>(GetDefaultValue());
}

bool TPropertyBooleanExtField::GetAsBoolean()
{
    int8_t v = ReadProperty(ValueProperty, 0);
    if (v < 0 && GetLinkedObject() && !DefaultValueProperty.empty()) v = ReadProperty(DefaultValueProperty, 1);
    return v > 0;
}

void TPropertyBooleanExtField::SetAsBoolean(bool Value)
{
    if (!GetLinkedObject()) return;
    // A field that shows only its default is still written: an own value of -128 gives 128, which
    // matches neither 0 nor 1.
    if (std::abs(static_cast<int8_t>(GetOwnAsBooleanExt())) == (Value ? 1 : 0) && !IsEmpty()) return;
    WriteLinkedProperty(ValueProperty, 0, Variant(static_cast<int32_t>(Value ? 1 : 0)));
    Changed(Value);
}

void TPropertyBooleanExtField::SetAsBooleanExt(uint8_t Value)
{
    const int8_t v = static_cast<int8_t>(Value);
    if (!GetLinkedObject()) return;
    // An empty field is written even if the value is the same; otherwise the comparison is with
    // the own value, so a shown default does not block storing the same number.
    if (!IsEmpty() && v == static_cast<int8_t>(GetOwnAsBooleanExt())) return;
    WriteLinkedProperty(ValueProperty, 0, Variant(static_cast<int32_t>(v)));
    Changed(v > 0);
}

void TPropertyBooleanExtField::SetAsString(const std::string& Value)
{
    if (!GetLinkedObject() || Value == NothingChosen) return;
    // Read before the write, because the later test for a change needs the old value.
    const int8_t own = static_cast<int8_t>(GetOwnAsBooleanExt());
    int8_t v = BoolExtNoValue;
    if (!Trim(Value).empty()) {
        bool b = false;
        // Text that is no Boolean leaves the property untouched, with no event and no refresh.
        if (!ConvertText(Value, b)) return;
        v = b ? 1 : 0;
    }
    WriteLinkedProperty(ValueProperty, 0, Variant(static_cast<int32_t>(v)));
    if (own == BoolExtNoValue || (own > 0) != (v > 0)) Change();
    UpdateControls(false, false, false);
}

void TPropertyBooleanExtField::WriteOwnBoolean(bool Value)
{
    // Compares with the effective value, default included, so a sister whose default already shows
    // False is not written.
    if (GetLinkedObject() && (IsEmpty() || Value != GetAsBoolean()))
        WriteLinkedProperty(ValueProperty, 0, Variant(static_cast<int32_t>(Value ? 1 : 0)));
}

void TPropertyBooleanExtField::WriteOwnBooleanExt(int8_t Value)
{
    if (GetLinkedObject() && (IsEmpty() || Value != static_cast<int8_t>(GetAsBooleanExt())))
        WriteLinkedProperty(ValueProperty, 0, Variant(static_cast<int32_t>(Value)));
}

int8_t TPropertyBooleanExtField::GetDefaultValue()
{
    // The inherited version does its own guarded read through ReadDefault, so it is returned
    // directly and not wrapped in a second one. Without a handler the default comes from the
    // linked object, and the stored FDefaultValue is not used.
    if (OnGetDefaultValue) return TCustomBooleanExtField::GetDefaultValue();
    return ReadDefault([this] { return ReadProperty(DefaultValueProperty, 1); });
}
