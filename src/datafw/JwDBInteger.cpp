/*
 * Gives number fields of integer, word and byte width their reading, writing, text conversion and
 * storage. The three widths have different empty values (EmptyInt, 0xFFFF and 255), which are
 * translated when a value passes from one width to another. A read takes the field's own value
 * first, working out a formula where formulas are on, and turns to the default only if that value
 * is empty. Typed text is resolved through the lookup, the catalog or the numeric base and ends in
 * a setter that signals a change. Formula results take the separate path ConvertFormula,
 * SetValueFromFormula, WriteOwnValue.
 */
#include "datafw/JwDBInteger.h"

#include <cmath>

#include "datafw/CatItems.h"
#include "datafw/CustomCat.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjStream.h"
#include "foundation/ObjXmlStream.h"
#include "foundation/Settings.h"
#include "foundation/SharedUtils.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

namespace {
// Messages stay off for the length of a scope: conversions fill the check result silently.
class TJwIntMessagesOff {
public:
    // The earlier state is kept rather than assumed to be on, so an inner scope that ends leaves
    // messages off for the outer one.
    TJwIntMessagesOff() : Saved(MessagesEnabled) { MessagesEnabled = false; }
    ~TJwIntMessagesOff() { MessagesEnabled = Saved; }
    // A copy would put the flag back a second time, at the end of its own life.
    TJwIntMessagesOff(const TJwIntMessagesOff&) = delete;
    TJwIntMessagesOff& operator=(const TJwIntMessagesOff&) = delete;
    bool Saved;
};

// A published property of the linked object as an integer; Empty when it cannot be read.
int32_t JwIntProperty(TCustomJwField& F, const std::string& Name, int Which, int32_t Empty)
{
    // Which goes straight on to ReadLinkedProperty; the callers here pass 0 with ValueProperty and
    // 1 with DefaultValueProperty.
    const Variant v = F.ReadLinkedProperty(Name, Which);
    if (v.IsEmpty() || v.IsNull()) return Empty;
    try {
        return v.AsInteger();
    } catch (const EVariantError&) {
        // Only a failed variant conversion counts as empty; other exceptions pass on to the
        // caller.
        return Empty;
    }
}

}  // namespace

// --------------------------------------------------------------------------- TJwIntegerField0

TJwIntegerField0::TJwIntegerField0(TComponent* AOwner) : TJwNumericField(AOwner) { SetTextMode = stmInsert; }

// Announces the change before the controls are refreshed. TDataIntegerField makes the same two
// calls itself, because it guards only the second one.
void TJwIntegerField0::Changed()
{
    Change();
    UpdateControls(false, false, false);
}

// Read's result is kept in v while the guard learns only whether a default was found, that is,
// whether it differs from Empty. Empty must therefore be the empty value of the caller's width:
// EmptyInt, 0xFFFF or 255. If Read does not finish, v still holds Empty.
int32_t TJwIntegerField0::ReadDefault(const std::function<int32_t()>& Read, int32_t Empty, bool SetsDefaultBit)
{
    int32_t v = Empty;
    ReadDefaultGuarded([&] { return (v = Read()) != Empty; }, SetsDefaultBit);
    return v;
}

// EmptyReal is a marker and not a number, so it is exchanged for EmptyInt before rounding could
// treat it as a quantity.
void TJwIntegerField0::SetAsFloat(double Value)
{
    if (Value == EmptyReal) {
        SetAsInteger(EmptyInt);
        return;
    }
    SetAsInteger(RoundRealToInt(Value));
}

// The reverse of the lookup part of ValueToText: LookUpReturnStr says which text of an item the
// field shows, so the same text must be searched here. Gives -1 without a lookup.
int TJwIntegerField0::IndexOfText(const std::string& Text) const
{
    TCustomLookUp* lookUp = GetLookUp();
    if (!lookUp) return -1;
    switch (LookUpReturnStr) {
    case rsHint: {
        const int i = lookUp->IndexOfHint(Text);
        return i < 0 ? -1 : i;
    }
    case rsId: return lookUp->IndexOfIdText(Text);
    case rsIdStr: return lookUp->IndexOfIdStr(Text);
    default: return lookUp->IndexOfCaption(Text);
    }
}

void TJwIntegerField0::SetAsString(const std::string& Value)
{
    // NothingChosen leaves the present value as it is; it does not clear the field.
    if (Value == NothingChosen) return;
    TCustomLookUp* lookUp = GetLookUp();
    if (lookUp && GetValueMode() == vmItemIndex) {
        // In this mode the position itself is the value, so text that is not found is handed on as
        // the index -1.
        SetAsInteger(IndexOfText(Value));
        return;
    }
    if (lookUp && GetValueMode() == vmItemId) {
        // Here the value is the item's id. With ids 10, 20, 30, the text of the second item gives
        // index 1 and stores 20; text that is not found stores EmptyInt.
        const int i = IndexOfText(Value);
        SetAsInteger(i >= 0 && i < lookUp->Count() ? lookUp->GetItem(i)->GetId() : EmptyInt);
        return;
    }
    // The catalog form keeps the checksum of the text as the value. A checksum above 2147483647
    // becomes a negative integer, and ValueToText casts it back to unsigned before it searches the
    // catalog. Both casts must stay paired.
    if (TCustomCat* cat = GetCat(); cat && cat->CRC32Search) {
        SetAsInteger(static_cast<int32_t>(StrCrc32(Value)));
        return;
    }
    TJwNumericField::SetAsString(Value);
}

// The value is fetched in the field's own width so that the formatter meets that width's empty
// value. Fetched as an integer, an empty word would arrive as EmptyInt instead of 0xFFFF.
std::string TJwIntegerField0::WidthText(int Width)
{
    switch (GetKind()) {
    case fkWord: return WordToText(GetAsWord(), Width);
    case fkByte: return ByteToText(GetAsByte(), Width);
    default: return IntToText(GetAsInteger(), Width);
    }
}

std::string TJwIntegerField0::GetAsString() { return WidthText(GetDisplayLength()); }

// Builds the text for showing (Display true) or for the edit box (false). The source is chosen in
// a fixed order: lookup item, catalog item, formula text when editing, then the number. Padding
// comes afterwards and applies to whichever source was used.
void TJwIntegerField0::ValueToText(std::string& Text, bool Display)
{
    TCustomLookUp* lookUp = GetLookUp();
    TCustomCat* cat = GetCat();
    // With any other value mode a lookup is ignored here and the field is treated as a catalog
    // value, formula or number.
    const bool lookUpForm = lookUp && (GetValueMode() == vmItemIndex || GetValueMode() == vmItemId);
    const bool catalogForm = !lookUpForm && cat && cat->CRC32Search;
    // The qualified call goes to the numeric base's getter directly and bypasses one declared in a
    // descendant.
    const std::string ownDisplay = TJwNumericField::GetDisplayFormat();
    if (lookUpForm) {
        const int32_t v = GetAsInteger();
        // Both modes end in a position: the value itself, or the place where its id is found. An
        // empty or unknown value falls outside the range tested below and leaves the text empty.
        const int i = GetValueMode() == vmItemIndex ? v : lookUp->IndexOfId(v);
        Text.clear();
        if (i >= 0 && i < lookUp->Count()) {
            const TCustomLookUpItem* item = lookUp->GetItem(i);
            switch (LookUpReturnStr) {
            case rsHint: Text = item->GetHint(); break;
            case rsIdStr: Text = item->GetIdStr(); break;
            case rsId: Text = IntToText(item->GetId(), 0); break;
            case rsNo: break;
            default: Text = item->Caption; break;
            }
        }
        // The format is applied to item texts for display only; an id stays as plain digits.
        if (Display && !ownDisplay.empty() && LookUpReturnStr != rsId) Text = JwApplyFormat(ownDisplay, Text);
    } else if (catalogForm) {
        // A checksum with no matching catalog item gives an empty text, not the number.
        TCatItem* item = cat->FindItemByCrc(static_cast<uint32_t>(GetAsInteger()));
        Text = item ? item->GetDisplaySymbol() : std::string();
    } else if (!Display && GetFormulaEnabled()) {
        // The user edits the formula itself; its result is seen only in display mode.
        Text = GetFormula();
    } else {
        // Reading the value can also change ValueIsDefault, which the last test of this method
        // looks at.
        const int32_t v = GetAsInteger();
        const bool empty = IsEmpty();
        const std::string ownEdit = TJwNumericField::GetEditFormat();
        // FormatFloat is reached only with a value that is not empty; an empty one goes to
        // IntToText in both modes. When editing, the display format serves in place of a missing
        // edit format only if UseDisplayFormatWhenEditing is set.
        if (Display)
            Text = (empty || ownDisplay.empty()) ? IntToText(v, 0) : FormatFloat(ownDisplay, v);
        else if (!empty && (!ownEdit.empty() || (UseDisplayFormatWhenEditing && !ownDisplay.empty())))
            Text = FormatFloat(GetEditFormat(), v);
        else
            Text = IntToText(v, 0);
    }
    // Item and catalog texts are padded for display only, so the edit box gets no extra spaces
    // that would spoil a later search by text. Numbers are padded in both modes, but only when
    // left aligned or centred; with other alignments they keep their bare digits.
    const int len = GetDisplayLength();
    if (len > 0) {
        if (lookUpForm || catalogForm) {
            if (Display) {
                if (GetAlignment() == taLeftJustify) Text = PadRightText(Text, len, true);
                else if (GetAlignment() == taCenter) Text = CenterText(Text, len);
                else Text = PadLeftText(Text, len, true);
            }
        } else if (GetAlignment() == taLeftJustify) {
            Text = PadRightText(Text, len, true);
        } else if (GetAlignment() == taCenter) {
            Text = CenterText(Text, len);
        }
    }
    // A value shown from its default is edited as an empty box.
    if (!Display && ValueIsDefault) Text.clear();
}

// Turns formula text into a number of the field's width without storing it. Value comes back as
// int32_t but holds the width's own empty value, for example 0xFFFF for a word, so the caller must
// cast it to that width before use. The return value tells whether the conversion succeeded, and
// DontSet can become true only through the handler.
bool TJwIntegerField0::ConvertFormula(const std::string& Text, int32_t& Value, bool& DontSet)
{
    // Lasts until the method returns, so it covers the handler as well as the evaluators.
    TJwIntMessagesOff quiet;
    bool result = true, useDefault = true;
    DontSet = false;
    double handlerValue = EmptyReal;
    if (OnGetValueFromFormula) {
        // A handler's number counts unless the handler sets useDefault back to true. In that case
        // its number and result are dropped and the text is converted as if there were no handler,
        // though a DontSet it set remains.
        useDefault = false;
        OnGetValueFromFormula(this, Text, handlerValue, result, useDefault, DontSet);
    }
    TVarCat* vc = GetVarCat();
    if (!useDefault) {
        // A handler's number outside the width is a range error (a byte gives its empty value).
        switch (GetKind()) {
        // EmptyReal is sorted out before the conversion for words and integers, since it stands
        // for no value and not for one out of range.
        case fkWord: Value = handlerValue == EmptyReal ? 0xFFFF : RealToWord(handlerValue); break;
        case fkByte: Value = RealToByte(handlerValue); break;
        default: Value = handlerValue == EmptyReal ? EmptyInt : RoundRealToInt(handlerValue); break;
        }
        return result;
    }
    switch (GetKind()) {
    case fkWord: {
        // The local has the exact type the evaluator writes to and starts as the empty value, so a
        // failed conversion that leaves it alone gives an empty result. A TVarCat evaluates the
        // text when the field has one; otherwise it is converted directly.
        uint16_t w = 0xFFFF;
        result = vc ? vc->EvaluateWord(Text, w) : TextToWord(Text, w);
        Value = w;
        break;
    }
    case fkByte: {
        uint8_t b = 255;
        result = vc ? vc->EvaluateByte(Text, b) : TextToByte(Text, b);
        Value = b;
        break;
    }
    default: {
        int32_t i = EmptyInt;
        result = vc ? vc->EvaluateInteger(Text, i) : TextToInt(Text, i);
        Value = i;
        break;
    }
    }
    return result;
}

// ------------------------------------------------------------------------ TCustomIntegerField

TCustomIntegerField::TCustomIntegerField(TComponent* AOwner) : TJwIntegerField0(AOwner) {}

// The two lowest numbers, -2147483648 and -2147483647, are both raised to -2147483646.
void TCustomIntegerField::SetMinValue(int32_t Value) { FMinValue = Value < -2147483646 ? -2147483646 : Value; }

// 0xFFFF is the empty word, so it arrives as EmptyInt and not as the number 65535; 65534 is stored
// as it is.
void TCustomIntegerField::SetAsWord(uint16_t Value) { SetAsInteger(Value == 0xFFFF ? EmptyInt : Value); }
void TCustomIntegerField::SetAsByte(uint8_t Value) { SetAsInteger(Value == 255 ? EmptyInt : Value); }

// An empty value goes through Clear and not SetAsInteger(EmptyInt), so SetDefaultValueAfterClear
// takes effect here too.
void TCustomIntegerField::SetAsVariantValue(const Variant& Value)
{
    const int32_t v = Value.AsInteger();
    if (v == EmptyInt) Clear();
    else SetAsInteger(v);
}

// With formulas on, only the formula text counts: a formula whose result is empty still makes the
// field filled in.
bool TCustomIntegerField::IsEmptyOrDefault() { return GetFormulaEnabled() ? Trim(GetFormula()).empty() : IsEmpty(); }

// A maximum below the minimum means there is no range, and both texts are empty. With 1 and 0
// neither limit is given; with 5 and 5 both are.
std::string TCustomIntegerField::GetMinValueText() { return FMaxValue < FMinValue ? std::string() : IntToText(FMinValue, 0); }
std::string TCustomIntegerField::GetMaxValueText() { return FMaxValue < FMinValue ? std::string() : IntToText(FMaxValue, 0); }

namespace {
// Only EmptyInt is translated; other numbers keep their low 16 bits, so 70000 gives 4464.
uint16_t JwIntToWord(int32_t v) { return v == EmptyInt ? 0xFFFF : static_cast<uint16_t>(v); }
// Keeps the low 8 bits in the same way: 300 gives 44.
uint8_t JwIntToByte(int32_t v) { return v == EmptyInt ? 255 : static_cast<uint8_t>(v); }
}  // namespace

uint16_t TCustomIntegerField::GetAsWord() { return JwIntToWord(GetAsInteger()); }
uint8_t TCustomIntegerField::GetAsByte() { return JwIntToByte(GetAsInteger()); }
uint16_t TCustomIntegerField::GetOwnAsWord() { return JwIntToWord(GetOwnAsInteger()); }
uint8_t TCustomIntegerField::GetOwnAsByte() { return JwIntToByte(GetOwnAsInteger()); }

void TCustomIntegerField::Clear()
{
    TJwIntegerField0::Clear();
    // The default is written as an ordinary own value, so it no longer depends on later changes to
    // DefaultValue. It must follow the base Clear, which would otherwise wipe it out.
    if (SetDefaultValueAfterClear && DefaultValue != EmptyInt) SetAsInteger(DefaultValue);
}

// Called from inside the getters of formula fields, so it must store through WriteOwnValue.
// TPropertyIntegerField::SetAsInteger, for one, first reads the own value, which would evaluate
// the formula again without end. The result is only reported: unless the handler forbids storing,
// the value is written even when the conversion failed.
bool TCustomIntegerField::SetValueFromFormula(const std::string& Text)
{
    int32_t v = EmptyInt;
    bool dontSet = false;
    const bool result = ConvertFormula(Text, v, dontSet);
    if (!dontSet) WriteOwnValue(v);
    return result;
}

int32_t TCustomIntegerField::GetDefaultValue()
{
    return ReadDefault(
        [this] {
            int32_t v = EmptyInt;
            // The handler replaces DefaultValue entirely; if it leaves v alone, the field has no
            // default.
            if (OnGetDefaultValue) OnGetDefaultValue(this, v);
            else v = DefaultValue;
            return v;
        },
        EmptyInt, true);
}

// Last step of a read. The flag is cleared first because reading the default may set it, and it
// must not survive from an earlier read. The field's own colour is applied only to a value of its
// own.
int32_t TCustomIntegerField::EffectiveFromOwn(int32_t Own)
{
    ValueIsDefault = false;
    if (Own != EmptyInt) {
        CurrentTextColor = GetOwnFontColor();
        return Own;
    }
    return GetDefaultValue();
}

void TCustomIntegerField::StoreValue(TObjectStream& S)
{
    if (GetFormulaEnabled()) {
        TJwIntegerField0::StoreValue(S);
        return;
    }
    // The kind byte goes first so that the stream says which width follows.
    S.WriteByte(fkInteger);
    // A value that merely comes from the default is written as empty, so the stream does not
    // record it as the field's own.
    S.WriteInteger(IsDefault() ? EmptyInt : GetAsInteger());
}

void TCustomIntegerField::StoreValueForRes(TObjectStream& S)
{
    int32_t v = EmptyInt;
    // Writes the plain number even for a formula field and, unlike StoreValue, does not replace a
    // default with the empty value.
    WithFormulasOff([&] { v = GetAsInteger(); });
    S.WriteByte(fkInteger);
    S.WriteInteger(v);
}

void TCustomIntegerField::StoreValueXml(TObjectXMLStream& S)
{
    if (GetFormulaEnabled()) TJwIntegerField0::StoreValueXml(S);
    else S.WriteInteger(GetName(), IsDefault() ? EmptyInt : GetAsInteger());
}

void TCustomIntegerField::LoadFromSettings(const std::string& Key, uint8_t Store)
{
    if (GetFormulaEnabled()) TJwIntegerField0::LoadFromSettings(Key, Store);
    // The value sits under the key plus the field name, in the entry "V": key "Form" and field
    // "Count" give "Form\Count". SaveToSettings must build the same path, or the saved value is
    // not found.
    SetAsInteger(SettingsReadInteger(Key + "\\" + GetName(), "V", Store, GetAsInteger()));
}

void TCustomIntegerField::SaveToSettings(const std::string& Key, uint8_t Store)
{
    // There is no early return as in StoreValue: with formulas on, the base saves its part and the
    // number is written as well.
    if (GetFormulaEnabled()) TJwIntegerField0::SaveToSettings(Key, Store);
    SettingsWriteInteger(IsDefault() ? EmptyInt : GetAsInteger(), Key + "\\" + GetName(), "V", Store);
}

// --------------------------------------------------------------------------- integer variants

int32_t TEventIntegerField::GetOwnAsInteger()
{
    // The field keeps no value of its own, so each read runs a handler again. OnGetValue comes
    // first; the formula handler is asked only when it is missing.
    int32_t v = EmptyInt;
    if (OnGetValue) {
        OnGetValue(this, v);
        return v;
    }
    if (!OnGetFormula) return EmptyInt;
    std::string f;
    OnGetFormula(this, f);
    if (TVarCat* vc = GetVarCat()) vc->EvaluateInteger(f, v);
    else TextToInt(f, v);
    return v;
}

void TEventIntegerField::SetAsInteger(int32_t Value)
{
    // The comparison uses the own value and not the effective one. With an empty own value and a
    // default of 5, setting 5 is still a change and reaches the handlers.
    if (Value == GetOwnAsInteger()) return;
    if (OnSetValue) OnSetValue(this, Value);
    if (OnSetFormula) {
        bool useDefault = false;
        // With formulas on, the number becomes the new formula text; with formulas off the handler
        // gets an empty formula.
        OnSetFormula(this, GetFormulaEnabled() ? IntToText(Value, GetDisplayLength()) : std::string(), useDefault);
    }
    Changed();
}

// Hands over the number alone: the formula it came from is not rewritten and no change is
// signalled.
void TEventIntegerField::WriteOwnValue(int32_t Value)
{
    if (OnSetValue) OnSetValue(this, Value);
}

std::string TEventIntegerField::GetFormula() { return FormulaFromHandler(OnGetFormula); }

void TEventIntegerField::SetFormula(const std::string& Text) { PassFormula(OnGetFormula, OnSetFormula, Text); }

int32_t TDataIntegerField::GetOwnAsInteger()
{
    ValueIsDefault = false;
    // The formula is worked out again at each read, before FValue is returned, so changes in what
    // it refers to are picked up.
    if (GetFormulaEnabled()) SetValueFromFormula(FFormula);
    return FValue;
}

void TDataIntegerField::SetAsInteger(int32_t Value)
{
    // Compares with the stored number directly, which avoids evaluating the formula just to set a
    // value.
    if (Value == FValue) return;
    FValue = Value;
    // The formula must be replaced together with the value and before Change. If the old text
    // stayed, the next read would evaluate it and lose the number just set.
    FFormula = GetFormulaEnabled() ? Trim(IntToText(Value, GetDisplayLength())) : std::string();
    Change();
    // A failing refresh is tried once more, then left alone: the value is stored.
    try {
        // Only the refresh is guarded; an exception from Change above still reaches the caller.
        UpdateControls(false, false, false);
    } catch (const Exception&) {
        try {
            UpdateControls(false, false, false);
        } catch (const Exception&) {
        }
    }
}

void TDataIntegerField::SetFormula(const std::string& Text) { StoreFormula(FFormula, Text); }

void TDataIntegerField::LoadValue(TObjectStream& S)
{
    TCustomIntegerField::LoadValue(S);
    // The default follows the value in the stream, in the order StoreValue writes them.
    // StoreDefaultValue must be the same when saving and loading, or the reads that follow are out
    // of step.
    if (StoreDefaultValue) DefaultValue = S.ReadInteger();
}

void TDataIntegerField::StoreValue(TObjectStream& S)
{
    TCustomIntegerField::StoreValue(S);
    if (StoreDefaultValue) S.WriteInteger(DefaultValue);
}

void TPropertyIntegerField::SetFormulaProperty(const std::string& Value) { SetFormulaPropertyName(FFormulaProperty, Value); }

int32_t TPropertyIntegerField::GetOwnAsInteger()
{
    // The formula's result is first written into the linked property and then read back from
    // there, so the linked object stays in step with the formula.
    if (GetFormulaEnabled()) SetValueFromFormula(GetFormula());
    if (!GetLinkedObject()) return EmptyInt;
    return JwIntProperty(*this, ValueProperty, 0, EmptyInt);
}

// When validating data exists, the first read fills it and later reads take the value from it
// without touching formula, property or handler. The default flag is kept beside the value,
// because a read from the cache skips the code that would set it. A double holds every int32_t
// exactly, so the round trip loses nothing.
int32_t TPropertyIntegerField::GetAsInteger()
{
    TValidatingData* cache = GetValidatingData();
    if (cache && cache->HasValueReal) {
        ValueIsDefault = cache->ValueFromDefault;
        return static_cast<int32_t>(cache->ValueReal);
    }
    ValueIsDefault = false;
    const int32_t v = EffectiveFromOwn(GetOwnAsInteger());
    if (cache) {
        cache->HasValueReal = true;
        cache->ValueReal = v;
        cache->ValueFromDefault = ValueIsDefault;
    }
    return v;
}

void TPropertyIntegerField::SetAsInteger(int32_t Value)
{
    // Without a linked object there is nowhere to keep the value, so the call has no effect and
    // signals no change.
    if (Value == GetOwnAsInteger() || !GetLinkedObject()) return;
    WriteLinkedProperty(ValueProperty, 0, Variant(Value));
    Changed();
}

void TPropertyIntegerField::WriteOwnValue(int32_t Value) { WriteLinkedProperty(ValueProperty, 0, Variant(Value)); }

std::string TPropertyIntegerField::GetFormula() { return PropertyFormula(FFormulaProperty); }

void TPropertyIntegerField::SetFormula(const std::string& Text) { SetPropertyFormula(FFormulaProperty, ValueProperty, Text); }

int32_t TPropertyIntegerField::GetDefaultValue()
{
    TValidatingData* cache = GetValidatingData();
    if (cache && cache->HasDefaultReal) {
        // ReadDefault is skipped on this path, so the flag is set by hand, and only if there is a
        // default at all.
        if (static_cast<int32_t>(cache->DefaultReal) != EmptyInt) ValueIsDefault = true;
        return static_cast<int32_t>(cache->DefaultReal);
    }
    // Without a handler the default comes from the linked object's DefaultValueProperty; the
    // DefaultValue member is not used here.
    const int32_t v = OnGetDefaultValue ? TCustomIntegerField::GetDefaultValue()
                                        : ReadDefault([this] { return JwIntProperty(*this, DefaultValueProperty, 1, EmptyInt); },
                                                      EmptyInt, true);
    if (cache) {
        // An empty result is remembered too, so a field without a default is not asked again.
        cache->HasDefaultReal = true;
        cache->DefaultReal = v;
    }
    return v;
}

// --------------------------------------------------------------------------- TCustomWordField

TCustomWordField::TCustomWordField(TComponent* AOwner) : TJwIntegerField0(AOwner) {}

// Values other than EmptyInt keep their low 16 bits: 65537 becomes 1, and -1 becomes 0xFFFF, which
// is the empty word.
void TCustomWordField::SetAsInteger(int32_t Value) { SetAsWord(Value == EmptyInt ? 0xFFFF : static_cast<uint16_t>(Value)); }
void TCustomWordField::SetAsByte(uint8_t Value) { SetAsWord(Value == 255 ? 0xFFFF : Value); }

void TCustomWordField::SetAsVariantValue(const Variant& Value)
{
    const int32_t v = Value.AsInteger();
    // The test is for the word's own empty value, so a variant holding 65535 clears the field.
    if (v == 0xFFFF) Clear();
    else SetAsWord(static_cast<uint16_t>(v));
}

bool TCustomWordField::IsEmptyOrDefault() { return GetFormulaEnabled() ? Trim(GetFormula()).empty() : IsEmpty(); }

// In word fields the integer and byte forms are derived from the word, the opposite of
// TCustomIntegerField. An empty word must become EmptyInt here, or callers would see the number
// 65535.
int32_t TCustomWordField::GetAsInteger()
{
    const uint16_t w = GetAsWord();
    return w == 0xFFFF ? EmptyInt : w;
}

uint8_t TCustomWordField::GetAsByte()
{
    const uint16_t w = GetAsWord();
    // A word above 255 loses its high byte: 300 reads as 44.
    return w == 0xFFFF ? 255 : static_cast<uint8_t>(w);
}

int32_t TCustomWordField::GetOwnAsInteger()
{
    const uint16_t w = GetOwnAsWord();
    return w == 0xFFFF ? EmptyInt : w;
}

uint8_t TCustomWordField::GetOwnAsByte()
{
    const uint16_t w = GetOwnAsWord();
    return w == 0xFFFF ? 255 : static_cast<uint8_t>(w);
}

bool TCustomWordField::SetValueFromFormula(const std::string& Text)
{
    int32_t v = 0xFFFF;
    bool dontSet = false;
    const bool result = ConvertFormula(Text, v, dontSet);
    // The cast loses nothing as long as GetKind answers fkWord, since ConvertFormula then works in
    // 16 bits.
    if (!dontSet) WriteOwnValue(static_cast<uint16_t>(v));
    return result;
}

uint16_t TCustomWordField::GetDefaultValue()
{
    const int32_t v = ReadDefault(
        [this] {
            uint16_t w = 0xFFFF;
            // The handler is the only source of a default at this level; without one the result
            // stays 0xFFFF.
            if (OnGetDefaultValue) OnGetDefaultValue(this, w);
            return static_cast<int32_t>(w);
        },
        0xFFFF, false);
    return static_cast<uint16_t>(v);
}

uint16_t TCustomWordField::EffectiveFromOwn(uint16_t Own)
{
    ValueIsDefault = false;
    if (Own != 0xFFFF) {
        CurrentTextColor = GetOwnFontColor();
        return Own;
    }
    return GetDefaultValue();
}

void TCustomWordField::StoreValue(TObjectStream& S)
{
    if (GetFormulaEnabled()) {
        TJwIntegerField0::StoreValue(S);
        return;
    }
    S.WriteByte(fkWord);
    // As with integers, a default is stored as the empty value, here 0xFFFF.
    S.WriteWord(IsDefault() ? 0xFFFF : GetAsWord());
}

void TCustomWordField::StoreValueForRes(TObjectStream& S)
{
    uint16_t v = 0xFFFF;
    WithFormulasOff([&] { v = GetAsWord(); });
    S.WriteByte(fkWord);
    S.WriteWord(v);
}

void TCustomWordField::StoreValueXml(TObjectXMLStream& S)
{
    if (GetFormulaEnabled()) TJwIntegerField0::StoreValueXml(S);
    else S.WriteWord(GetName(), IsDefault() ? 0xFFFF : GetAsWord());
}

void TCustomWordField::LoadFromSettings(const std::string& Key, uint8_t Store)
{
    if (GetFormulaEnabled()) TJwIntegerField0::LoadFromSettings(Key, Store);
    SetAsWord(SettingsReadWord(Key + "\\" + GetName(), "V", Store, GetAsWord()));
}

void TCustomWordField::SaveToSettings(const std::string& Key, uint8_t Store)
{
    if (GetFormulaEnabled()) TJwIntegerField0::SaveToSettings(Key, Store);
    SettingsWriteWord(IsDefault() ? 0xFFFF : GetAsWord(), Key + "\\" + GetName(), "V", Store);
}

void TPropertyWordField::SetFormulaProperty(const std::string& Value) { SetFormulaPropertyName(FFormulaProperty, Value); }

uint16_t TPropertyWordField::GetOwnAsWord()
{
    if (GetFormulaEnabled()) SetValueFromFormula(GetFormula());
    if (!GetLinkedObject()) return 0xFFFF;
    // 0xFFFF is also the answer for a property that cannot be read, so such a property makes the
    // field empty.
    return static_cast<uint16_t>(JwIntProperty(*this, ValueProperty, 0, 0xFFFF));
}

void TPropertyWordField::SetAsWord(uint16_t Value)
{
    if (Value == GetOwnAsWord() || !GetLinkedObject()) return;
    // An empty word is written to the property as 65535 and not as EmptyInt, which the getter's
    // cast turns back into 0xFFFF.
    WriteLinkedProperty(ValueProperty, 0, Variant(static_cast<int32_t>(Value)));
    Changed();
}

void TPropertyWordField::WriteOwnValue(uint16_t Value)
{
    WriteLinkedProperty(ValueProperty, 0, Variant(static_cast<int32_t>(Value)));
}

std::string TPropertyWordField::GetFormula() { return PropertyFormula(FFormulaProperty); }

void TPropertyWordField::SetFormula(const std::string& Text) { SetPropertyFormula(FFormulaProperty, ValueProperty, Text); }

uint16_t TPropertyWordField::GetDefaultValue()
{
    // Nothing is cached here, unlike in TPropertyIntegerField: each call asks the handler or the
    // property again.
    if (OnGetDefaultValue) return TCustomWordField::GetDefaultValue();
    return static_cast<uint16_t>(
        ReadDefault([this] { return JwIntProperty(*this, DefaultValueProperty, 1, 0xFFFF); }, 0xFFFF, true));
}

// --------------------------------------------------------------------------- TCustomByteField

TCustomByteField::TCustomByteField(TComponent* AOwner) : TJwIntegerField0(AOwner) {}

// The low 8 bits are kept: 256 becomes 0, while -1 becomes 255 and so empties the field.
void TCustomByteField::SetAsInteger(int32_t Value) { SetAsByte(Value == EmptyInt ? 255 : static_cast<uint8_t>(Value)); }
void TCustomByteField::SetAsWord(uint16_t Value) { SetAsByte(Value == 0xFFFF ? 255 : static_cast<uint8_t>(Value)); }

void TCustomByteField::SetAsVariantValue(const Variant& Value)
{
    const int32_t v = Value.AsInteger();
    // 255 is the empty byte, so a variant holding it clears the field.
    if (v == 255) Clear();
    else SetAsByte(static_cast<uint8_t>(v));
}

bool TCustomByteField::IsEmptyOrDefault() { return GetFormulaEnabled() ? Trim(GetFormula()).empty() : IsEmpty(); }

int32_t TCustomByteField::GetAsInteger()
{
    const uint8_t b = GetAsByte();
    return b == 255 ? EmptyInt : b;
}

uint16_t TCustomByteField::GetAsWord()
{
    const uint8_t b = GetAsByte();
    // Without this step an empty byte would widen to the valid word 255.
    return b == 255 ? 0xFFFF : b;
}

int32_t TCustomByteField::GetOwnAsInteger()
{
    const uint8_t b = GetOwnAsByte();
    return b == 255 ? EmptyInt : b;
}

uint16_t TCustomByteField::GetOwnAsWord()
{
    const uint8_t b = GetOwnAsByte();
    return b == 255 ? 0xFFFF : b;
}

bool TCustomByteField::SetValueFromFormula(const std::string& Text)
{
    int32_t v = 255;
    bool dontSet = false;
    const bool result = ConvertFormula(Text, v, dontSet);
    // Relies on GetKind answering fkByte, so that ConvertFormula has already brought the result
    // down to 8 bits.
    if (!dontSet) WriteOwnValue(static_cast<uint8_t>(v));
    return result;
}

uint8_t TCustomByteField::GetDefaultValue()
{
    const int32_t v = ReadDefault(
        [this] {
            uint8_t b = 255;
            if (OnGetDefaultValue) OnGetDefaultValue(this, b);
            return static_cast<int32_t>(b);
        },
        255, false);
    return static_cast<uint8_t>(v);
}

uint8_t TCustomByteField::EffectiveFromOwn(uint8_t Own)
{
    ValueIsDefault = false;
    if (Own != 255) {
        CurrentTextColor = GetOwnFontColor();
        return Own;
    }
    return GetDefaultValue();
}

void TCustomByteField::StoreValue(TObjectStream& S)
{
    if (GetFormulaEnabled()) {
        TJwIntegerField0::StoreValue(S);
        return;
    }
    S.WriteByte(fkByte);
    // Two single bytes are written, first the kind and then the value; their order is what tells
    // them apart.
    S.WriteByte(IsDefault() ? 255 : GetAsByte());
}

void TCustomByteField::StoreValueForRes(TObjectStream& S)
{
    uint8_t v = 255;
    // The start value 255 stays if the read does not happen, so the field is then written as
    // empty.
    WithFormulasOff([&] { v = GetAsByte(); });
    S.WriteByte(fkByte);
    S.WriteByte(v);
}

void TCustomByteField::StoreValueXml(TObjectXMLStream& S)
{
    if (GetFormulaEnabled()) TJwIntegerField0::StoreValueXml(S);
    else S.WriteByte(GetName(), IsDefault() ? 255 : GetAsByte());
}

void TCustomByteField::LoadFromSettings(const std::string& Key, uint8_t Store)
{
    if (GetFormulaEnabled()) TJwIntegerField0::LoadFromSettings(Key, Store);
    SetAsByte(SettingsReadByte(Key + "\\" + GetName(), "V", Store, GetAsByte()));
}

void TCustomByteField::SaveToSettings(const std::string& Key, uint8_t Store)
{
    if (GetFormulaEnabled()) TJwIntegerField0::SaveToSettings(Key, Store);
    SettingsWriteByte(IsDefault() ? 255 : GetAsByte(), Key + "\\" + GetName(), "V", Store);
}

// Does in one step what the integer fields split between GetOwnAsInteger and EffectiveFromOwn. The
// formula must run before FValue is tested, so that a formula with an empty result falls back to
// the default.
uint8_t TDataByteField::GetAsByte()
{
    ValueIsDefault = false;
    if (GetFormulaEnabled()) SetValueFromFormula(FFormula);
    if (FValue == 255) return GetDefaultValue();
    CurrentTextColor = GetOwnFontColor();
    return FValue;
}

void TDataByteField::SetAsByte(uint8_t Value)
{
    if (Value == FValue) return;
    FValue = Value;
    // Keeps the formula in step with the number, so that the next read does not bring back the old
    // result. The refresh in Changed is not guarded here, so its exceptions reach the caller after
    // the value is stored.
    FFormula = GetFormulaEnabled() ? ByteToText(Value, GetDisplayLength()) : std::string();
    Changed();
}

void TDataByteField::SetFormula(const std::string& Text) { StoreFormula(FFormula, Text); }

void TPropertyByteField::SetFormulaProperty(const std::string& Value) { SetFormulaPropertyName(FFormulaProperty, Value); }

uint8_t TPropertyByteField::GetOwnAsByte()
{
    if (GetFormulaEnabled()) SetValueFromFormula(GetFormula());
    if (!GetLinkedObject()) return 255;
    return static_cast<uint8_t>(JwIntProperty(*this, ValueProperty, 0, 255));
}

void TPropertyByteField::SetAsByte(uint8_t Value)
{
    // Reading the own value first may evaluate the formula and write its result to the property,
    // so the comparison is with the current result.
    if (Value == GetOwnAsByte() || !GetLinkedObject()) return;
    WriteLinkedProperty(ValueProperty, 0, Variant(static_cast<int32_t>(Value)));
    Changed();
}

void TPropertyByteField::WriteOwnValue(uint8_t Value)
{
    WriteLinkedProperty(ValueProperty, 0, Variant(static_cast<int32_t>(Value)));
}

std::string TPropertyByteField::GetFormula() { return PropertyFormula(FFormulaProperty); }

void TPropertyByteField::SetFormula(const std::string& Text) { SetPropertyFormula(FFormulaProperty, ValueProperty, Text); }

uint8_t TPropertyByteField::GetDefaultValue()
{
    // A handler takes the place of the property entirely: if it gives 255, DefaultValueProperty is
    // not consulted.
    if (OnGetDefaultValue) return TCustomByteField::GetDefaultValue();
    return static_cast<uint8_t>(ReadDefault([this] { return JwIntProperty(*this, DefaultValueProperty, 1, 255); }, 255, true));
}
