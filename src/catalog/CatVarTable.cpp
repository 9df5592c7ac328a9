#include "catalog/CatVarTable.h"

#include "datafw/CatVar.h"
#include "datafw/CustomCat.h"
#include "foundation/EmptyValues.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

// Latin letters with their accented forms and the Cyrillic alphabet count as letters.
bool CatVarIsLetter(char32_t c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;
    return c >= 0x400 && c <= 0x4FF;
}

}  // namespace

int32_t CheckVarSymbol(TVarCat* Cat, TCatVarItem* Item, const std::string& Symbol, std::string& Err)
{
    Err.clear();
    const std::u32string text = Utf8Decode(Trim(Symbol));
    if (text.empty() || !CatVarIsLetter(text.front())) {
        Err = LoadStr(2657);
        return 2657;
    }
    for (const char32_t c : text) {
        if (CatVarIsLetter(c) || (c >= '0' && c <= '9') || c == '_') continue;
        Err = FmtLoadStr(2658, {Utf8Encode(std::u32string(1, c))});
        return 2658;
    }
    if (Cat && Cat->FindOtherByDisplaySymbol(Trim(Symbol), Item, true)) {
        Err = FmtLoadStr(2656, {Trim(Symbol)});
        return 2656;
    }
    return 0;
}

bool SetVarFormula(TCatVarItem* Item, const std::string& Text, std::string& ErrText)
{
    ErrText.clear();
    if (!Item) return false;
    Item->SetFormula(Text);
    double value = EmptyReal;
    const bool failed = EvaluateText(Text, nullptr, value, ErrText);
    Item->Value = failed ? EmptyReal : value;
    return !failed;
}
