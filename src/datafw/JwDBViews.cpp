// What fields and records give the views that show them: value hints, look-up positions and
// pictures of values, cell alignments, and the sort-key and column dialogs of tree list data.
#include "catalog/CustomCat.h"
#include "datafw/JwDB.h"
#include "datafw/LookUp.h"
#include "foundation/MsgBox16.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"

TSortFormatDialog SortFormatDialog;

std::string TCustomJwField::GetValueHint()
{
    std::string text;
    bool useDefault = true;
    if (OnGetValueHint) {
        useDefault = false;
        OnGetValueHint(this, text, useDefault);
    }
    if (useDefault) text = GetText();
    if (Trim(text).empty()) text = GetDisplayText();
    return text;
}

int TCustomJwField::GetLookUpIndex()
{
    TCustomLookUp* lookUp = GetLookUp();
    if (!lookUp) return -1;
    // Whole-number kinds hold the item's id.
    const uint8_t kind = GetKind();
    if ((kind >= 2 && kind <= fkByte) || kind == fkLookUp || kind == fkBooleanExt) return lookUp->IndexOfId(GetAsInteger());
    int index = -1;
    switch (LookUpReturnStr) {
    case rsCaption: index = lookUp->IndexOfCaption(GetText()); break;
    case rsHint: index = lookUp->IndexOfHint(GetText()); break;
    case rsIdStr: index = lookUp->IndexOfIdStr(GetText()); break;
    default: index = lookUp->IndexOfId(GetAsInteger());
    }
    return index >= 0 && index < lookUp->Count() ? index : -1;
}

TBitmap* TCustomJwField::GetGlyph()
{
    if (OnGetGlyph) {
        TBitmap* glyph = nullptr;
        int64_t id = -1;
        bool useDefault = false;
        OnGetGlyph(this, false, glyph, id, useDefault);
        if (!useDefault) return glyph;
    }
    if (TCustomCat* cat = GetCat()) {
        std::string text = GetText();
        if (Trim(text).empty()) text = GetDisplayText();
        return cat->GetItemBitmap(text);
    }
    const int i = GetLookUpIndex();
    return i >= 0 ? GetLookUp()->GetItem(i)->GetGlyph() : nullptr;
}

TObject* TCustomJwField::GetGlyphObject()
{
    const int i = GetLookUpIndex();
    return i >= 0 ? GetLookUp()->GetItem(i)->GetPicture() : nullptr;
}

int TCustomJwField::GetFieldCellAlignment() const
{
    switch (GetAlignment()) {
    case taRightJustify: return 1;
    case taCenter: case taNoJustify: return 2;
    default: return 0;
    }
}

namespace {
int64_t JwChooseSortFormat(TComponent* Data, TCustomJwDBRecord* Record, const std::string& Caption, uint8_t Mode,
                           int64_t Value)
{
    if (!SortFormatDialog) return Value;
    TStringList titles;
    if (Record) Record->GetFieldDescriptions(titles);
    std::string caption = Caption;
    if (!Trim(caption).empty()) caption += " - ";
    caption += LoadResStr16(Mode == 1 ? 2851 : 2850);
    int64_t chosen = Value;
    return SortFormatDialog(Data, titles, Mode, caption, chosen) ? chosen : Value;
}
} // namespace

int32_t ChooseCompareKey(TComponent* TreeListData, TCustomJwDBRecord* Record, const std::string& Caption,
                         int32_t Key)
{
    return static_cast<int32_t>(JwChooseSortFormat(TreeListData, Record, Caption, 1, Key));
}

int64_t ChooseColumnMask(TComponent* TreeListData, TCustomJwDBRecord* Record, const std::string& Caption,
                         int64_t Mask)
{
    return JwChooseSortFormat(TreeListData, Record, Caption, 0, Mask);
}
