// Fields: the look-up item of the value, and the texts and pictures taken from it.
#include "datafw/CatLookUp.h"
#include "datafw/CustomCat.h"
#include "datafw/JwDB.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "controls/DMStyles.h"
#include "foundation/Formatting.h"
#include "foundation/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace {
bool JwIsCaptionStyle(TDisplayStyle Style)
{
    return Style == dsCaption || Style == dsCaptionGlyph || Style == dsCaptionPicture;
}

// Kinds whose value is the item's position or id rather than its text.
bool JwIsNumberLookUpKind(uint8_t Kind) { return (Kind >= 2 && Kind <= 5) || Kind == fkLookUp || Kind == fkBooleanExt; }

}  // namespace

bool TCustomJwField::UsesCatalogTree() const
{
    if (!UsesTreeList()) return false;
    const auto* catLookUp = dynamic_cast<const TCatLookUp*>(GetLookUp());
    return !GetLookUp() || (catLookUp && catLookUp->Count() == 0);
}

std::string TCustomJwField::ValueSymbol()
{
    std::string symbol = GetText();
    return Trim(symbol).empty() ? GetDisplayText() : symbol;
}

void TCustomJwField::SetValueMode(TValueMode Value)
{
    if (Value == vmDefault && GetKind() == fkLookUp) return;
    FValueMode = Value;
}

int TCustomJwField::GetLookUpIndex()
{
    TCustomLookUp* lookUp = GetLookUp();
    if (!lookUp) return -1;
    if (JwIsNumberLookUpKind(GetKind())) {
        const int32_t value = GetAsInteger();
        switch (FValueMode) {
        case vmItemIndex: return value >= 0 && value < lookUp->Count() ? value : -1;
        case vmDefault:
        case vmItemId: return lookUp->IndexOfId(value);
        }
        return -1;
    }
    switch (LookUpReturnStr) {
    case rsCaption: return lookUp->IndexOfCaption(GetText());
    case rsHint: {
        const int index = lookUp->IndexOfHint(GetText());
        return index == EmptyInt ? -1 : index;
    }
    case rsIdStr: return lookUp->IndexOfIdStr(GetText());
    case rsId:
    case rsNo: return lookUp->IndexOfId(GetAsInteger());
    }
    return -1;
}

std::string TCustomJwField::GetLookUpCaption()
{
    const int index = GetLookUpIndex();
    return index < 0 ? std::string() : GetLookUp()->GetItem(index)->Caption;
}

std::string TCustomJwField::GetLookUpText()
{
    const int index = GetLookUpIndex();
    return index < 0 ? std::string() : GetLookUp()->GetItem(index)->GetIdStr();
}

int32_t TCustomJwField::GetLookUpId()
{
    const int index = GetLookUpIndex();
    return index < 0 ? EmptyInt : GetLookUp()->GetItem(index)->GetId();
}

void TCustomJwField::GetStyleText(TDisplayStyle Style, std::string& Text)
{
    if (JwIsCaptionStyle(GetDisplayStyle()) && JwIsCaptionStyle(Style)) {
        Text = GetDisplayText();
        return;
    }
    switch (Style) {
    case dsGlyph: return;
    case dsIdStr:
    case dsIdStrGlyph:
    case dsIdStrPicture: Text = GetLookUpText(); return;
    case dsId:
    case dsIdGlyph:
    case dsIdPicture: Text = GetLookUpIndex() < 0 ? std::string() : IntToText(GetLookUpId(), 0); return;
    case dsCaption:
    case dsCaptionGlyph:
    case dsCaptionPicture:
    case dsPicture: Text = GetLookUpCaption(); return;
    }
}

bool TCustomJwField::ReadDefaultGuarded(const std::function<bool()>& Read, bool MarkDefault)
{
    if (DefaultGetterBusy) return false;
    DefaultGetterBusy = true;
    bool found = false;
    {
        const TScopeExit finally([&] { DefaultGetterBusy = false; });
        found = Read();
    }
    if (found) {
        if (MarkDefault) ValueIsDefault = true;
        CurrentTextColor = DM_Styles()->St_DefaultValue.TextColor;
    } else {
        CurrentTextColor = GetOwnFontColor();
    }
    return found;
}

bool TCustomJwField::GlyphFromHandler(bool OnlyId, TBitmap*& Glyph, int64_t& Id)
{
    Glyph = nullptr;
    Id = -1;
    if (!OnGetGlyph) return false;
    bool useDefault = false;
    OnGetGlyph(this, OnlyId, Glyph, Id, useDefault);
    return !useDefault;
}

TBitmap* TCustomJwField::GetGlyph()
{
    TBitmap* glyph = nullptr;
    int64_t id = -1;
    if (GlyphFromHandler(false, glyph, id)) return glyph;
    if (TCustomCat* cat = GetCat()) {
        return cat->GetItemBitmap(ValueSymbol());
    }
    const int index = GetLookUpIndex();
    return index < 0 ? nullptr : GetLookUp()->GetItem(index)->GetGlyph();
}

int64_t TCustomJwField::GetGlyphId()
{
    TBitmap* glyph = nullptr;
    int64_t id = -1;
    if (GlyphFromHandler(true, glyph, id)) return id;
    if (TCustomCat* cat = GetCat()) {
        return cat->GetItemId(ValueSymbol());
    }
    const int index = GetLookUpIndex();
    return index < 0 ? -1 : GetLookUp()->GetItem(index)->GetId();
}

int64_t TCustomJwField::GetGlyphId2()
{
    TBitmap* glyph = nullptr;
    int64_t id = -1;
    if (GlyphFromHandler(true, glyph, id)) return id;
    if (TCustomCat* cat = GetCat()) return cat->FindBlockItemHandle(ValueSymbol());
    const int index = GetLookUpIndex();
    TObject* picture = index < 0 ? nullptr : GetLookUp()->GetItem(index)->GetPicture();
    return picture ? static_cast<int64_t>(reinterpret_cast<intptr_t>(picture)) : -1;
}
