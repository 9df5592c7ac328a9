#include "datafw/LookUp.h"

#include <algorithm>

#include "datafw/LookUpCtrls.h"
#include "foundation/DrawRoutines.h"
#include "foundation/MsgBox.h"
#include "foundation/SharedUtils.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

TCustomLookUpItem::TCustomLookUpItem(std::string caption, int32_t id, std::string hint, std::string idStr)
    : Caption(std::move(caption)), Hint(std::move(hint)), FId(id), FIdStr(std::move(idStr))
{
}

TCustomLookUp::TCustomLookUp(TComponent* AOwner) : TComponent(AOwner) {}

TCustomLookUp::~TCustomLookUp()
{
    for (TControl* c : FLinked) c->RemoveFreeNotification(this);
}

TCustomLookUpItem* TCustomLookUp::GetItem(int Index) const
{
    if (Index < 0 || Index >= static_cast<int>(FItems.size())) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FItems[static_cast<size_t>(Index)].get();
}

TCustomLookUpItem& TCustomLookUp::Add(std::unique_ptr<TCustomLookUpItem> Item)
{
    FItems.push_back(std::move(Item));
    return *FItems.back();
}

TCustomLookUpItem& TCustomLookUp::Add(const std::string& Caption, const std::string& Hint, int32_t Id,
                                      const std::string& IdStr)
{
    return Add(std::make_unique<TCustomLookUpItem>(Caption, Id, Hint, IdStr));
}

void TCustomLookUp::Clear() { FItems.clear(); }

namespace {

// The first character, case ignored.
bool SameFirstChar(const std::string& text, const std::string& caption)
{
    if (caption.empty()) return false;
    return AnsiSameText(text, Utf8Left(caption, 1));
}

} // namespace

int TCustomLookUp::IndexOfCaption(const std::string& Text) const
{
    const int n = Count();
    if (Utf8Length(Text) == 1)
        for (int i = 0; i < n; ++i)
            if (SameFirstChar(Text, GetItem(i)->Caption)) return i;
    for (int i = 0; i < n; ++i)
        if (AnsiSameText(Text, GetItem(i)->Caption)) return i;
    for (int i = 0; i < n; ++i)
        if (AnsiSameText(Text, StripTextMarkup(GetItem(i)->Caption))) return i;
    return -1;
}

int TCustomLookUp::IndexOfHint(const std::string& Text) const
{
    const int n = Count();
    if (Utf8Length(Text) == 1)
        for (int i = 0; i < n; ++i)
            if (SameFirstChar(Text, GetItem(i)->Hint)) return i;
    for (int i = 0; i < n; ++i)
        if (AnsiSameText(Text, GetItem(i)->Hint)) return i;
    for (int i = 0; i < n; ++i)
        if (AnsiSameText(Text, StripTextMarkup(GetItem(i)->Hint))) return i;
    return EmptyInt;
}

int TCustomLookUp::IndexOfIdStr(const std::string& Text) const
{
    const int n = Count();
    for (int i = 0; i < n; ++i)
        if (GetItem(i)->GetIdStr() == Text) return i;
    for (int i = 0; i < n; ++i)
        if (StripTextMarkup(GetItem(i)->GetIdStr()) == Text) return i;
    return -1;
}

int TCustomLookUp::IndexOfIdText(const std::string& Text) const
{
    const bool saved = MessagesEnabled;
    MessagesEnabled = false;
    int32_t id = EmptyInt;
    bool ok = false;
    try {
        ok = TextToInt(Text, id);
    } catch (...) {
        MessagesEnabled = saved;
        throw;
    }
    MessagesEnabled = saved;
    return ok ? IndexOfId(id) : -1;
}

int TCustomLookUp::IndexOfId(int32_t Id) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->GetId() == Id) return i;
    return -1;
}

TCustomLookUpItem* TCustomLookUp::FindItemById(int32_t Id) const
{
    const int i = IndexOfId(Id);
    return i >= 0 ? GetItem(i) : nullptr;
}

void TCustomLookUp::LinkControl(TControl* Control)
{
    if (!Control || std::find(FLinked.begin(), FLinked.end(), Control) != FLinked.end()) return;
    FLinked.push_back(Control);
    Control->FreeNotification(this);
}

void TCustomLookUp::UnlinkControl(TControl* Control)
{
    auto it = std::find(FLinked.begin(), FLinked.end(), Control);
    if (it == FLinked.end()) return;
    FLinked.erase(it);
    Control->RemoveFreeNotification(this);
}

void TCustomLookUp::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove)
        FLinked.erase(std::remove(FLinked.begin(), FLinked.end(), AComponent), FLinked.end());
}

void TCustomLookUp::Changed()
{
    for (TControl* c : std::vector<TControl*>(FLinked)) c->Invalidate();
}

std::string TCustomLookUp::ReturnText(int Index, TReturnStr ReturnStr) const
{
    const TCustomLookUpItem* item = GetItem(Index);
    switch (ReturnStr) {
    case rsHint: return item->Hint;
    case rsId: return item->GetId() == EmptyInt ? std::string() : std::to_string(item->GetId());
    case rsIdStr: return item->GetIdStr();
    case rsNo: return std::to_string(Index);
    default: return item->Caption;
    }
}

void TCustomLookUp::DrawItem(TControl*, TCanvas& Canvas, int, bool Enabled, int Alignment, const TRect& Rect,
                             int Spacing, int Index, TDisplayStyle Style)
{
    const TCustomLookUpItem* item = GetItem(Index);
    std::string caption;
    switch (Style) {
    case dsGlyph: case dsPicture: break;
    case dsIdStr: case dsIdStrGlyph: case dsIdStrPicture: caption = item->GetIdStr(); break;
    case dsId: case dsIdGlyph: case dsIdPicture:
        caption = item->GetId() == EmptyInt ? std::string() : std::to_string(item->GetId());
        break;
    default: caption = item->Caption; break;
    }
    const bool glyph = Style == dsGlyph || Style == dsCaptionGlyph || Style == dsIdStrGlyph || Style == dsIdGlyph;
    const TBitmap* bmp = glyph ? item->GetGlyph() : nullptr;
    DrawGlyphAndCaption(Canvas, Spacing, Rect, 0, bmp ? bmp->GetWidth() : 0, Enabled ? 0 : 2, Alignment, caption, bmp);
}

void TCustomLookUp::PullDown(TWinControl* Owner, TReturnStr ReturnStr, const std::string& Text,
                             const TSetTextEvent& OnSetText)
{
    Changed();
    OpenLookUpList(Owner, this, ReturnStr, Text, OnSetText);
}
