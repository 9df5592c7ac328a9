/*
 * Implements text-valued fields whose text comes from event handlers, from a string of their own
 * or from a published property of the linked object. A read takes the own text and, when that is
 * empty, falls back to GetDefaultAsString; the Boolean and numeric getters then parse the result.
 * Typed setters go the other way: they format their value and pass it to SetAsString, which drops
 * NothingChosen and unchanged text before it stores, calls Change and refreshes the controls. The
 * formula helpers at the top follow the same pattern for formula text. ValueIsDefault and
 * CurrentTextColor are side effects of reading, so they describe the latest read.
 */
#include "datafw/JwDBString.h"

#include <cmath>

#include "controls/DMStyles.h"
#include "datafw/CustomCat.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/MsgBox16.h"
#include "foundation/ObjStream.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/Utf8.h"

// ---------------------------------------------------------------------------- TJwFormulaField

void TJwFormulaField::SetFormulaEnabled(bool Value)
{
    FFormulaEnabled = Value;
    UpdateControls(true, false, false);
}

// With formulas on, an empty field is not a default: there must be a value, and its formula must
// be blank.
bool TJwFormulaField::IsDefault()
{
    if (!FFormulaEnabled) return TJwField::IsDefault();
    return !IsEmpty() && Trim(GetFormula()).empty();
}

void TJwFormulaField::StoreFormula(std::string& Stored, const std::string& Text)
{
    if (Text == GetFormula() || Text == NothingChosen) return;
    Stored = Text;
    // Stored is filled first, so a GetFormula that returns it already gives the new text while it
    // is applied. With formulas off it is cleared again right after.
    ApplyFormulaText(Text);
    if (!GetFormulaEnabled()) Stored.clear();
    UpdateControls(false, false, false);
}

std::string TJwFormulaField::FormulaFromHandler(const std::function<void(TCustomJwField*, std::string&)>& OnGetFormula)
{
    std::string t;
    if (GetFormulaEnabled() && OnGetFormula) OnGetFormula(this, t);
    return t;
}

void TJwFormulaField::PassFormula(const std::function<void(TCustomJwField*, std::string&)>& OnGetFormula,
                                  const TJwFieldSetTextEvent& OnSetFormula, const std::string& Text)
{
    // With formulas off the handler's text counts as empty, so an empty Text stops here, while any
    // other text is still applied but never reaches OnSetFormula.
    if (Text == FormulaFromHandler(OnGetFormula) || Text == NothingChosen) return;
    ApplyFormulaText(Text);
    if (GetFormulaEnabled() && OnSetFormula) {
        bool useDefault = false;
        OnSetFormula(this, Text, useDefault);
    }
    UpdateControls(false, false, false);
}

void TJwFormulaField::SetFormulaPropertyName(std::string& Stored, const std::string& Value)
{
    // The same name returns early and leaves the formula switch as it is, even if
    // SetFormulaEnabled was called in between.
    if (Value == Stored) return;
    Stored = Value;
    SetFormulaEnabled(!Trim(Value).empty());
}

std::string TJwFormulaField::PropertyFormula(const std::string& FormulaProperty)
{
    if (!GetLinkedObject() || !GetFormulaEnabled()) return {};
    return VarToStr(ReadLinkedProperty(FormulaProperty, 2));
}

void TJwFormulaField::SetPropertyFormula(const std::string& FormulaProperty, const std::string& ValueProperty,
                                         const std::string& Text)
{
    // Unlike StoreFormula, this drops the text when formulas are off instead of applying it.
    if (!GetFormulaEnabled() || Text == NothingChosen || !GetLinkedObject() || Text == GetFormula()) return;
    if (IsPublishedProp(GetLinkedObject(), ValueProperty)) WriteLinkedProperty(FormulaProperty, 2, Variant(Text));
    ApplyFormulaText(Text);
    UpdateControls(false, false, false);
}

void TJwFormulaField::WithFormulasOff(const std::function<void()>& Read)
{
    // The former state is put back on both exits, by return and by exception. Both switches go
    // through SetFormulaEnabled, so the controls are updated twice around Read.
    const bool formula = GetFormulaEnabled();
    SetFormulaEnabled(false);
    try {
        Read();
    } catch (...) {
        SetFormulaEnabled(formula);
        throw;
    }
    SetFormulaEnabled(formula);
}

// ------------------------------------------------------------------------- TCustomStringField

namespace {
// The default-getter guard of one field for one call.
class TJwDefaultGuard {
public:
    // The flag is set and cleared without saving its former value, so a nested guard would clear
    // it too early. Callers test DefaultGetterBusy before they create one.
    explicit TJwDefaultGuard(TCustomJwField& f) : F(f) { F.DefaultGetterBusy = true; }
    ~TJwDefaultGuard() { F.DefaultGetterBusy = false; }
    TJwDefaultGuard(const TJwDefaultGuard&) = delete;
    TJwDefaultGuard& operator=(const TJwDefaultGuard&) = delete;

private:
    TCustomJwField& F;
};

// The characters of message 1580: a text written for True begins with the first, one for False
// with the fifth; the first four read as True.
std::u32string JwBooleanChars()
{
    std::u32string chars = Utf8Decode(LoadResStr16(1580));
    // SetAsBoolean needs the character at index 4 for False, so a message shorter than five
    // characters is replaced whole. Decoding comes first because these letters take two bytes each
    // in UTF-8.
    if (chars.size() < 5) chars = U"\u0414\u0434\u0418\u0438\u041B\u043B\u041D\u043D";
    return chars;
}

bool JwTextIsTrue(const std::string& Text)
{
    // Just the first character decides, and it is not trimmed; an empty text reads as False.
    const std::u32string t = Utf8Decode(Text);
    if (t.empty()) return false;
    const std::u32string chars = JwBooleanChars();
    return chars.substr(0, 4).find(t[0]) != std::u32string::npos;
}

// The empty and clipping rules of TextToInt for a value a catalog of variables gave.
int32_t JwRealToIntRule(double v)
{
    if (v == EmptyReal) return EmptyInt;
    if (v > 2147483647.0) return 2147483647;
    // The lower clip is -2147483646, so -3e9 gives that value and not the smallest int32_t. Values
    // in range are rounded, halves to even in the default rounding mode: 2.5 gives 2.
    if (v < -2147483646.0) return static_cast<int32_t>(0x80000002u);
    return static_cast<int32_t>(std::nearbyint(v));
}
}  // namespace

std::string TCustomStringField::GetDefaultAsString()
{
    // A handler that reads this field's value while supplying its default gets an empty text here
    // instead of endless recursion.
    if (DefaultGetterBusy) return {};
    TJwDefaultGuard guard(*this);
    if (!OnGetDefaultValue) {
        // The fixed DefaultValue is shown in the field's own colour and does not set
        // ValueIsDefault; a non-empty text from the handler does both differently.
        CurrentTextColor = GetOwnFontColor();
        return DefaultValue;
    }
    std::string text;
    OnGetDefaultValue(this, text);
    if (!text.empty()) {
        ValueIsDefault = true;
        CurrentTextColor = DM_Styles()->St_DefaultValue.TextColor;
    } else {
        CurrentTextColor = GetOwnFontColor();
    }
    return text;
}

std::string TCustomStringField::ValueFromOwn(const std::string& Own)
{
    // The default getters only ever set this flag, so it must be cleared first or an earlier
    // default would still mark an own text.
    ValueIsDefault = false;
    if (!Own.empty()) {
        CurrentTextColor = GetOwnFontColor();
        return Own;
    }
    return GetDefaultAsString();
}

namespace {
double JwStringToFloat(TCustomJwField& f, const std::string& text)
{
    double v = EmptyReal;
    if (TVarCat* vc = f.GetVarCat())
        vc->EvaluateFloat(text, v);
    else
        TextToReal(text, v);
    return v;
}

int32_t JwStringToInt(TCustomJwField& f, const std::string& text)
{
    // With a catalog the text is evaluated as a real number first, then rounded and clipped;
    // without one it is parsed directly as an integer.
    if (f.GetVarCat()) return JwRealToIntRule(JwStringToFloat(f, text));
    int32_t v = EmptyInt;
    TextToInt(text, v);
    return v;
}

uint16_t JwStringToWord(TCustomJwField& f, const std::string& text)
{
    if (f.GetVarCat()) {
        const double v = JwStringToFloat(f, text);
        // 0xFFFF stands for both an empty value and the upper clip: 70000 gives 65535, -3 gives 0
        // and 12.5 gives 12.
        if (v == EmptyReal || v > 65535) return 0xFFFF;
        return v < 0 ? 0 : static_cast<uint16_t>(std::nearbyint(v));
    }
    uint16_t v = 0xFFFF;
    TextToWord(text, v);
    return v;
}

uint8_t JwStringToByte(TCustomJwField& f, const std::string& text)
{
    if (f.GetVarCat()) {
        const double v = JwStringToFloat(f, text);
        // The byte rule mirrors the word rule with 255 as the shared mark, so 300 and an empty
        // value read alike.
        if (v == EmptyReal || v > 255) return 255;
        return v < 0 ? 0 : static_cast<uint8_t>(std::nearbyint(v));
    }
    uint8_t v = 255;
    TextToByte(text, v);
    return v;
}

// Three states: 128 for an empty text, 1 for True, 0 for False. SetAsBooleanExt takes 128 back as
// empty.
uint8_t JwStringToBooleanExt(const std::string& text) { return text.empty() ? 128 : (JwTextIsTrue(text) ? 1 : 0); }
}  // namespace

bool TCustomStringField::GetAsBoolean() { return JwTextIsTrue(GetAsString()); }
uint8_t TCustomStringField::GetAsBooleanExt() { return JwStringToBooleanExt(GetAsString()); }
double TCustomStringField::GetAsFloat() { return JwStringToFloat(*this, GetAsString()); }
int32_t TCustomStringField::GetAsInteger() { return JwStringToInt(*this, GetAsString()); }
uint16_t TCustomStringField::GetAsWord() { return JwStringToWord(*this, GetAsString()); }
uint8_t TCustomStringField::GetAsByte() { return JwStringToByte(*this, GetAsString()); }
// The own getters parse GetOwnAsString. TDataStringField returns its default from that too, so
// there they match the plain getters.
bool TCustomStringField::GetOwnAsBoolean() { return JwTextIsTrue(GetOwnAsString()); }
uint8_t TCustomStringField::GetOwnAsBooleanExt() { return JwStringToBooleanExt(GetOwnAsString()); }
double TCustomStringField::GetOwnAsFloat() { return JwStringToFloat(*this, GetOwnAsString()); }
int32_t TCustomStringField::GetOwnAsInteger() { return JwStringToInt(*this, GetOwnAsString()); }
uint16_t TCustomStringField::GetOwnAsWord() { return JwStringToWord(*this, GetOwnAsString()); }
uint8_t TCustomStringField::GetOwnAsByte() { return JwStringToByte(*this, GetOwnAsString()); }

void TCustomStringField::SetAsBoolean(bool Value)
{
    const std::u32string chars = JwBooleanChars();
    SetAsString(Utf8Encode(chars.substr(Value ? 0 : 4, 1)));
}

void TCustomStringField::SetAsBooleanExt(uint8_t Value)
{
    // Read as signed, 128 to 255 turn negative and empty the text; 0 writes False and 1 to 127
    // write True.
    const int8_t v = static_cast<int8_t>(Value);
    if (v < 0)
        SetAsString({});
    else
        SetAsBoolean(v > 0);
}

void TCustomStringField::SetAsFloat(double Value) { SetAsString(FloatToStr(Value)); }
void TCustomStringField::SetAsInteger(int32_t Value) { SetAsString(IntToText(Value, GetDisplayLength())); }
void TCustomStringField::SetAsWord(uint16_t Value) { SetAsString(WordToText(Value, GetDisplayLength())); }
void TCustomStringField::SetAsByte(uint8_t Value) { SetAsString(ByteToText(Value, GetDisplayLength())); }

void TCustomStringField::ValueToText(std::string& Text, bool Display)
{
    ValueIsDefault = false;
    TJwFormulaField::ValueToText(Text, Display);
    // For display only, "ab|cd" becomes "ab cd". Replacing single bytes cannot split a character,
    // since '|' never occurs inside a multi-byte UTF-8 sequence.
    if (Display && MultyLine)
        for (char& c : Text)
            if (c == '|') c = ' ';
}

// -------------------------------------------------------------------------------- variants

std::string TEventStringField::GetOwnAsString()
{
    if (!OnGetText) return {};
    std::string text;
    bool useDefault = false;
    OnGetText(this, text, false, useDefault);
    // The empty text makes ValueFromOwn turn to the default, whatever the handler wrote.
    return useDefault ? std::string() : text;
}

void TEventStringField::SetAsString(const std::string& Value)
{
    if (!OnSetText || Value == NothingChosen || Value == GetOwnAsString()) return;
    bool useDefault = false;
    OnSetText(this, Value, useDefault);
    Change();
    UpdateControls(false, false, false);
}

void TDataStringField::SetAsString(const std::string& Value)
{
    // The comparison is with the stored text, not the shown one: with an empty FText and the
    // default "A", setting "A" stores it as an own value.
    if (Value == FText || Value == NothingChosen) return;
    FText = Value;
    Change();
    UpdateControls(false, false, false);
}

void TDataStringField::LoadValue(TObjectStream& S)
{
    TCustomStringField::LoadValue(S);
    // The default follows the base value in the stream, as StoreValue writes it. StoreDefaultValue
    // must be the same at loading as at storing, or later reads are out of step.
    if (StoreDefaultValue) DefaultValue = S.ReadStr();
}

void TDataStringField::StoreValue(TObjectStream& S)
{
    TCustomStringField::StoreValue(S);
    if (StoreDefaultValue) S.WriteStr(DefaultValue);
}

std::string TPropertyStringField::GetOwnAsString() { return VarToStr(ReadLinkedProperty(ValueProperty, 0)); }

std::string TPropertyStringField::GetAsString()
{
    TValidatingData* cache = GetValidatingData();
    // While validating data exists, the first read is kept and repeated. The default flag is kept
    // with the text because ValueFromOwn, which normally sets it, is skipped.
    if (cache && cache->HasValueText) {
        ValueIsDefault = cache->ValueFromDefault;
        return cache->ValueText;
    }
    const std::string text = ValueFromOwn(GetOwnAsString());
    if (cache) {
        cache->HasValueText = true;
        cache->ValueText = text;
        cache->ValueFromDefault = ValueIsDefault;
    }
    return text;
}

std::string TPropertyStringField::GetDefaultAsString()
{
    TValidatingData* cache = GetValidatingData();
    if (cache && cache->HasDefaultText) return cache->DefaultText;
    if (DefaultGetterBusy) return {};
    std::string text;
    if (OnGetDefaultValue) {
        // No guard is taken in this branch: the base method takes its own and would return an
        // empty text if the flag were already set.
        text = TCustomStringField::GetDefaultAsString();
    } else {
        TJwDefaultGuard guard(*this);
        // Without a handler the default comes from the linked object's property; the DefaultValue
        // member is not used here.
        text = VarToStr(ReadLinkedProperty(DefaultValueProperty, 1));
        if (!text.empty()) {
            ValueIsDefault = true;
            CurrentTextColor = DM_Styles()->St_DefaultValue.TextColor;
        } else {
            CurrentTextColor = GetOwnFontColor();
        }
    }
    if (cache) {
        // A nested call returns before this point, so an interrupted default is not cached by it.
        cache->HasDefaultText = true;
        cache->DefaultText = text;
    }
    return text;
}

void TPropertyStringField::SetAsString(const std::string& Value)
{
    if (Value == NothingChosen || !GetLinkedObject() || Value == GetOwnAsString()) return;
    WriteLinkedProperty(ValueProperty, 0, Variant(Value));
    Change();
    UpdateControls(false, false, false);
}

// ------------------------------------------------------------------------------- TLabelField

TLabelField::TLabelField(TComponent* AOwner) : TCustomJwField(AOwner)
{
    FReadOnly = true;
    // The base setters are named explicitly because this class overrides both with empty bodies; a
    // plain call would change nothing.
    TCustomJwField::SetStoreEnabled(false);
    TCustomJwField::SetStoreForResEnabled(false);
}

bool TLabelField::IsEmpty() { return Trim(GetCaption()).empty(); }

// ------------------------------------------------------------------------------ properties

void RegisterJwStringFieldProperties()
{
    using S = TCustomStringField;
    // Setting this property goes through SetFormulaEnabled and so updates the controls; the
    // members registered below are assigned directly.
    RegisterPublishedProperties<TJwFormulaField>({MakeProp<TJwFormulaField>(
        "FormulaEnabled", [](const TJwFormulaField& f) { return f.GetFormulaEnabled(); },
        [](TJwFormulaField& f, bool v) { f.SetFormulaEnabled(v); })});
    RegisterPublishedProperties<S>({MemberProp("DefaultValue", &S::DefaultValue), MemberProp("MultyLine", &S::MultyLine),
                                    MemberProp("LenCompare", &S::LenCompare),
                                    MemberProp("BuildingItemNoCompare", &S::BuildingItemNoCompare)});
    RegisterPublishedProperties<TDataStringField>(
        {MakeProp<TDataStringField>(
             "Text", [](const TDataStringField& f) { return const_cast<TDataStringField&>(f).GetText(); },
             [](TDataStringField& f, std::string v) { f.SetText(v); }),
         MemberProp("StoreDefaultValue", &TDataStringField::StoreDefaultValue)});
    RegisterPublishedProperties<TPropertyStringField>(
        {MemberProp("ValueProperty", &TPropertyStringField::ValueProperty),
         MemberProp("DefaultValueProperty", &TPropertyStringField::DefaultValueProperty)});
}
