// Fields: the texts a value is shown in (edit, display, table, tree and print texts), their
// formats and widths, the units table and the hints.
#include <utility>

#include "datafw/CatItems.h"
#include "controls/DMStyles.h"
#include "datafw/CustomCat.h"
#include "datafw/JwDB.h"
#include "foundation/MsgBox16.h"
#include "foundation/Formatting.h"
#include "foundation/SharedUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {
// "%U" in any case replaced.
std::string JwReplaceUnitsMacro(const std::string& Text, const std::string& With)
{
    return StringReplace(Text, "%U", With, rfReplaceAll | rfIgnoreCase);
}

// Units as the program writes them, by the units the designer gave.
const std::pair<const char*, const char*> JwUnitsTable[] = {
    {"m!+2!-", "м!+2!-"}, {"m!+2!=", "м!+2!="}, {"m!+3!-", "м!+3!-"}, {"m!+3!=", "м!+3!="},
    {"m!+3!-/h", "м!+3!-/ч"}, {"m!+3!=/h", "м!+3!=/ч"}, {"m", "м"}, {"m/s", "м/с"}, {"Pa/m", "Па/м"},
    {"mm", "мм"}, {"Pa", "Па"}, {"kPa", "кПа"}, {"MPa", "MПа"}, {"bar", "бар"}, {"wym.", "обм."},
    {"el.", "сек."}, {"W/m!+2!-", "Вт/м!+2!-"}, {"szt.", "шт."}, {"m!+2!-K/W", "м!+2!-K/Вт"},
    {"°C", "°C"}, {"s", "с"}, {"l/h", "л/ч"}, {"l", "л"}, {"l/s", "л/с"}, {"kg/s", "кг/с"},
    {"kg/m3", "кг/м!+3!="}, {"kg/m!+3!=", "кг/м!+3!="}, {"kg/m!+3!-", "кг/м!+3!-"}, {"l/min", "л/мин"},
    {"cm", "см"}, {"K", "K"}, {"kg", "кг"}, {"h", "ч"}, {"PLN", ""}, {"W", "Вт"}, {"W/m!+2!=", "Вт/м!+2!="},
    {"m!+3!-/h; -; Pa", "м!+3!-/ч; -; Па"}, {"kJ", "кДж"},
};

// Colours a screen can show; system colours stay as they are.
TColor JwScreenColor(TColor Color)
{
    if ((static_cast<uint32_t>(Color) & 0xFF000000u) == static_cast<uint32_t>(clSystemColor)) return Color;
    return NearestScreenColor(Color);
}
}  // namespace

std::string TCustomJwField::RuntimeCaption(const std::string& Caption) const
{
    return HasState(csDesigning) ? Caption : JwReplaceUnitsMacro(Caption, GetUnits() + "!=");
}

TColor TCustomJwField::GetBackGroundColor() const
{
    if (FRecord && FRecord->GetBackGroundColor() != clNone) return FRecord->GetBackGroundColor();
    return FBackGroundColor;
}

TColor TCustomJwField::GetFontColor() const
{
    if (FRecord && FRecord->GetFontColor() != clNone) return FRecord->GetFontColor();
    return CurrentTextColor;
}

TColor TCustomJwField::GetEditColor() const
{
    if (const TColor c = GetBackGroundColor(); c != clNone) return JwScreenColor(c);
    if (GetCalculated()) return JwScreenColor(DM_Styles()->St_CalculatedValue.Color);
    if (GetRequired()) return JwScreenColor(GetDesignBackColor());
    return JwScreenColor(DM_Styles()->St_NotRequiredValue.Color);
}

TColor TCustomJwField::GetEditFontColor() const
{
    if (const TColor c = GetFontColor(); c != clNone) return JwScreenColor(c);
    if (GetCalculated()) return JwScreenColor(DM_Styles()->St_CalculatedValue.TextColor);
    if (ValueIsDefault) return DM_Styles()->St_DefaultValue.TextColor;
    if (GetRequired()) return FDesignFontColor == clNone ? clWindowText : JwScreenColor(FDesignFontColor);
    return JwScreenColor(DM_Styles()->St_NotRequiredValue.TextColor);
}

std::string TranslateFieldUnits(const std::string& Units)
{
    std::string key = Units;
    if (const size_t open = key.find('['); open != std::string::npos) key.erase(open, 1);
    if (const size_t close = key.find(']'); close != std::string::npos) key.erase(close, 1);
    for (const auto& [given, stored] : JwUnitsTable)
        if (key == given) return stored;
    return key;
}

std::string JwApplyFormat(const std::string& Fmt, const std::string& Text)
{
    try {
        return Format(Fmt, {Text});
    } catch (const Exception&) {
        return Text;
    }
}

std::string TCustomJwField::FitToWidth(const std::string& Text, int Width) const
{
    switch (GetAlignment()) {
    case taRightJustify: return PadLeftText(Text, Width, true);
    case taCenter: return CenterText(Text, Width);
    case taNoJustify: return FitText(Text, Width);
    default: return PadRightText(Text, Width, true);
    }
}

void TCustomJwField::ValueToText(std::string& Text, bool Display)
{
    Text = GetAsString();
    const std::string fmt = Display ? GetDisplayFormat() : GetEditFormat();
    if (!fmt.empty()) Text = JwApplyFormat(fmt, Text);
    if (Display && GetDisplayLength() > 0) Text = FitToWidth(Text, GetDisplayLength());
    if (!Display && ValueIsDefault) Text.clear();
}

std::string TCustomJwField::GetText()
{
    ValueIsDefault = false;
    std::string text;
    bool useDefault = false;
    if (OnGetText) {
        OnGetText(this, text, false, useDefault);
        if (!useDefault) return text;
    }
    ValueToText(text, false);
    return text;
}

std::string TCustomJwField::GetDisplayText()
{
    std::string text;
    bool useDefault = true;
    if (OnGetText) {
        useDefault = false;
        OnGetText(this, text, true, useDefault);
        if (!useDefault && GetDisplayLength() > 0) text = FitToWidth(text, GetDisplayLength());
    }
    if (useDefault) {
        const TDisplayStyle style = GetDisplayStyle();
        if (style == dsCaption || style == dsCaptionGlyph || style == dsCaptionPicture)
            ValueToText(text, true);
        else
            GetStyleText(style, text);
    }
    return text == "-0" ? "0" : text;
}

void TCustomJwField::BuildExtText(bool Display, int Composition, std::string& Text, const std::string& Sep)
{
    Text = Display ? GetDisplayText() : GetText();
    if (Composition == 0) Composition = GetTabTextDisplayStyle();
    const std::string& t = Text;
    switch (Composition) {
    case 2: Text = GetCaption() + Sep + t; break;
    case 3: Text = GetCaption() + Sep + GetUnits(); break;
    case 4: Text = GetCaption() + Sep + t + Sep + GetUnits(); break;
    case 5: Text = GetCaption() + Sep + t + Sep + GetHint(); break;
    case 6: Text = GetTabCaption() + Sep + t; break;
    case 7: Text = GetTabCaption() + Sep + GetUnits(); break;
    case 8: Text = GetTabCaption() + Sep + t + Sep + GetUnits(); break;
    case 9: Text = GetTabCaption() + Sep + t + Sep + GetHint(); break;
    case 10: Text = t + Sep + GetUnits(); break;
    case 11: Text = GetHint() + Sep + t; break;
    case 12: Text = GetHint() + Sep + t + Sep + GetUnits(); break;
    default: break;
    }
}

void TCustomJwField::BuildTabText(bool Display, int Composition, std::string& Text, const std::string& Sep)
{
    BuildExtText(Display, Composition, Text, Sep);
    const int width = GetTabDisplayLength();
    if (!Display || width <= 0) return;
    if (Text.find('!') == std::string::npos) {
        Text = FitToWidth(Text, width);
        return;
    }
    // Mark-up takes no room: the blanks fill up to the width of the visible characters.
    const std::string trimmed = Trim(Text);
    const int d = width - static_cast<int>(Utf8Length(StripTextMarkup(trimmed)));
    if (GetAlignment() == taNoJustify) return;
    if (d < 1) {
        Text = trimmed;
        return;
    }
    switch (GetAlignment()) {
    case taRightJustify: Text = SpaceString(d) + trimmed; break;
    case taCenter: Text = SpaceString((d + 1) / 2) + trimmed + SpaceString(d / 2); break;
    default: Text = trimmed + SpaceString(d); break;
    }
}

std::string TCustomJwField::GetTabText()
{
    std::string text;
    if (OnGetText) {
        bool useDefault = false;
        OnGetText(this, text, true, useDefault);
        if (!useDefault) return GetTabDisplayLength() > 0 ? FitToWidth(text, GetTabDisplayLength()) : text;
    }
    if (GetTabTextDisplayStyle() == 1) {
        GetStyleText(GetDisplayStyle(), text);
        return GetTabDisplayLength() > 0 ? FitToWidth(text, GetTabDisplayLength()) : text;
    }
    BuildTabText(true, GetTabTextDisplayStyle(), text, " ");
    return text;
}

std::string TCustomJwField::GetTreeText()
{
    std::string text;
    bool useDefault = true;
    if (OnGetText) {
        useDefault = false;
        OnGetText(this, text, true, useDefault);
    }
    if (useDefault) {
        if (GetTabTextDisplayStyle() == 1)
            GetStyleText(GetDisplayStyle(), text);
        else
            BuildTabText(true, GetTabTextDisplayStyle(), text, " ");
    }
    return StripTextMarkup(text);
}

std::string TCustomJwField::GetTabPrintText()
{
    std::string text = GetTabText();
    // "%" and a letter begin a cell style code of the printouts.
    if (!text.empty() && text[0] == '%') text = "%%" + text;
    return text;
}

std::string TCustomJwField::GetTabEditText()
{
    if (GetTabTextDisplayStyle() == 1) return GetText();
    std::string text;
    BuildTabText(false, GetTabTextDisplayStyle(), text, " ");
    return text;
}

void TCustomJwField::SetDisplayFormat(const std::string& Value)
{
    FDisplayFormat = HasState(csDesigning) ? Value : JwReplaceUnitsMacro(Value, GetUnits() + "!=");
    UpdateControls(false, false, false);
}

void TCustomJwField::SetEditFormat(const std::string& Value)
{
    FEditFormat = HasState(csDesigning) ? Value : JwReplaceUnitsMacro(Value, StripTextMarkup(GetUnits()));
    UpdateControls(false, false, false);
}

std::string TCustomJwField::GetEditFormat() const
{
    if (FEditFormat.empty() && UseDisplayFormatWhenEditing) return StripTextMarkup(GetDisplayFormat());
    return FEditFormat;
}

std::string TCustomJwField::GetOwnHint() const
{
    if (OnGetHint) {
        std::string text;
        bool useDefault = false;
        OnGetHint(const_cast<TCustomJwField*>(this), text, useDefault);
        if (!useDefault) return text;
    }
    return InheritsOption(io_Hint) ? FSourceField->GetOwnHint() : FHint;
}

std::string TCustomJwField::ReplaceFieldMacros(const std::string& Text)
{
    if (Text.find('%') == std::string::npos) return Text;
    std::string s = StringReplace(Text, "%U", GetUnits() + "!=", rfReplaceAll | rfIgnoreCase);
    s = StringReplace(s, "%C", GetCaption() + "!=", rfReplaceAll | rfIgnoreCase);
    return StringReplace(s, "%T", GetDisplayText() + "!=", rfReplaceAll | rfIgnoreCase);
}

std::string TCustomJwField::RuntimeHint(std::string Hint)
{
    static const std::string crlf = "\r\n";
    const uint8_t kind = GetKind();
    const bool numeric = (kind >= 2 && kind <= 5) || kind == fkFloat || kind == fkCalculated;
    if (numeric && !GetReadOnly()) {
        const std::string lo = GetMinValueText(), hi = GetMaxValueText();
        const std::string range = !lo.empty() && !hi.empty() ? lo + " .. " + hi : lo + hi;
        if (!range.empty())
            Hint += "!=" + crlf + crlf + LoadResStr16(2991) + ": = !B" + range + "!b " + GetUnits() + "!=";
        const std::string edit = GetText();
        if (!Trim(edit).empty())
            Hint += crlf + crlf + LoadResStr16(2990) + ":!=" + crlf + "!B" + edit + " = " + Trim(GetDisplayText()) + "!b " +
                    GetUnits() + "!=";
    }
    TCustomCat* cat = GetCat();
    if (!cat || GetVarCat()) {
        // A switch shows its state itself: "true" or "false" under its caption says nothing more.
        if (kind == fkBoolean || kind == fkBooleanExt) return Hint;
        // The value shown, when there is one: a field without value keeps a blank hint blank.
        const std::string shown = Trim(GetDisplayText());
        return shown.empty() ? Hint : Hint + crlf + crlf + "!B" + shown + "!b";
    }
    TCatItem* item = cat->FindItemBySymbol(ValueSymbol(), 0);
    if (!item) return Hint;
    if (item->GetSymbol() != Hint && item->GetDisplaySymbol() != Hint && item->GetDescription() != Hint) return Hint;
    // The catalog is named by its live number, never by its address.
    return "\xC2\xA4@" + UIntToText(cat->GetLiveId()) + "." + item->GetSymbol() + "\xC2\xA4" + Hint + crlf + crlf +
           item->GetDisplaySymbol() + crlf + item->GetDescription();
}
