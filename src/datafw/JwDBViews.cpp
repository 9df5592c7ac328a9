// What fields and records give the views that show them: value hints, the drawing object of a
// value, and the sort-key and column dialogs of tree list data.
#include "datafw/CatItems.h"
#include "datafw/CustomCat.h"
#include "datafw/JwDB.h"
#include "datafw/LookUp.h"
#include "foundation/MsgBox16.h"
#include "foundation/Services.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"

bool TSortFormatServices::ChooseSortFormat(TComponent*, const TStringList&, uint8_t, const std::string&, int64_t&)
{
    return false;
}
TSortFormatServices* SetSortFormatServices(TSortFormatServices* Services)
{
    return ServiceSlot<TSortFormatServices>().Set(Services);
}
TSortFormatServices& SortFormatServices() { return ServiceSlot<TSortFormatServices>().Get(); }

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

TObject* TCustomJwField::GetGlyphObject()
{
    TObject* picture = nullptr;
    if (TCustomCat* cat = GetCat()) {
        picture = cat->FindBlockItem(ValueSymbol());
    } else {
        const int i = GetLookUpIndex();
        if (i >= 0) picture = GetLookUp()->GetItem(i)->GetPicture();
    }
    if (!picture)
        if (auto* item = dynamic_cast<TCatItem*>(GetLinkedObject())) picture = item->GetBlockItem();
    return picture;
}

namespace {
int64_t JwChooseSortFormat(TComponent* Data, TCustomJwDBRecord* Record, const std::string& Caption, uint8_t Mode,
                           int64_t Value)
{
    TStringList titles;
    if (Record) Record->GetFieldDescriptions(titles);
    std::string caption = Caption;
    if (!Trim(caption).empty()) caption += " - ";
    caption += LoadResStr16(Mode == 1 ? 2851 : 2850);
    int64_t chosen = Value;
    return SortFormatServices().ChooseSortFormat(Data, titles, Mode, caption, chosen) ? chosen : Value;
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
