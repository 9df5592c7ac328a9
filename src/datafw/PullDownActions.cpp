/*
 * Actions that remember one choice from a drop-down list and repeat it when executed.
 * TLookUpAction opens its look-up with a callback; the chosen text comes back to SetSelectedText,
 * which finds the item, checks it against the catalog and passes it to ChangeSelItemAndExecute.
 * That stores the symbol and type, updates hint, image and caption, and runs the action. The hint
 * and caption saved in Loaded are what ResetSelection returns to.
 */
#include "datafw/PullDownActions.h"

#include "datafw/CatItems.h"
#include "datafw/CatLookUp.h"
#include "datafw/CustomCat.h"
#include "datafw/LookUp.h"
#include "foundation/Formatting.h"
#include "foundation/MsgBox.h"
#include "foundation/SharedUtils.h"
#include "platform/gui/ImgList.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr uint32_t msgPullDownItemNotHere = 1968;

// The hint of a choice added to the action's own: short parts and long parts joined apart.
std::string PullDownCombinedHint(const std::string& Saved, const std::string& Hint)
{
    const size_t hs = Hint.find('|'), ss = Saved.find('|');
    // "Pen|Pick a pen" with "Red|Red ink" gives "Pen Red|Pick a pen Red ink". In the cases below,
    // a hint without a bar serves as both its short and its long part.
    if (hs != std::string::npos && ss != std::string::npos)
        return Saved.substr(0, ss) + " " + Hint.substr(0, hs) + "|" + Saved.substr(ss + 1) + " " + Hint.substr(hs + 1);
    if (hs != std::string::npos) return Saved + " " + Hint.substr(0, hs) + "|" + Saved + " " + Hint.substr(hs + 1);
    if (ss != std::string::npos) return Saved.substr(0, ss) + " " + Hint + "|" + Saved.substr(ss + 1) + " " + Hint;
    return Saved + " " + Hint;
}

} // namespace

TCustomPullDownAction::TCustomPullDownAction(TComponent* AOwner) : TAction(AOwner) {}

void TCustomPullDownAction::Loaded()
{
    TAction::Loaded();
    // Must follow the inherited call and precede the first choice, since choices overwrite Hint
    // and Caption.
    FSavedHint = Hint;
    FSavedCaption = Caption;
}

std::string TCustomPullDownAction::GetSelectedSymbol() { return SelectedSymbol; }

int32_t TCustomPullDownAction::GetSelectedItemType()
{
    // EmptyInt means that no type was chosen, and the default stands in.
    return SelectedItemType == EmptyInt ? DefaultItemType : SelectedItemType;
}

void TCustomPullDownAction::SetSelectedText(TObject*, const std::string& NewText, const std::string&)
{
    SelectedSymbol = NewText;
    Hint = NewText;
}

void TCustomPullDownAction::ResetSelection()
{
    SelectedSymbol.clear();
    SelectedItemType = DefaultItemType;
    Hint = FSavedHint;
    Caption = FSavedCaption;
}

void TCustomPullDownAction::ChangeSelItem(const std::string& Symbol, const std::string& Caption_,
                                          const std::string& Hint_, int32_t ItemType, const TBitmap* Glyph)
{
    SelectedItemType = ItemType;
    SelectedSymbol = Symbol;
    std::string hint;
    if (StaticHint) hint = PullDownCombinedHint(FSavedHint, Hint_);
    else hint = Hint_.empty() ? Caption_ + "|" + Caption_ : Hint_;
    Hint = StripAccelerators(hint);
    TCustomImageList* images = GetActionList() ? GetActionList()->GetImages() : nullptr;
    if (!StaticGlyph && images && ImageIndex >= 0 && ImageIndex < images->Count()) {
        if (Glyph) {
            // This changes the image in the action list's own image list, so whatever else uses
            // the same index shows the new glyph too.
            images->Replace(ImageIndex, *Glyph, nullptr);
        } else {
            // A choice without a glyph gets a fully transparent image, otherwise the previous
            // choice's picture would remain.
            TBitmap empty(images->GetWidth(), images->GetHeight());
            empty.GetCanvas()->Brush->SetColor(clFuchsia);
            empty.GetCanvas()->FillRect(Rect(0, 0, images->GetWidth(), images->GetHeight()));
            empty.SetTransparentColor(clFuchsia);
            images->Replace(ImageIndex, empty, nullptr);
        }
    }
    if (!StaticCaption) Caption = Caption_;
}

void TCustomPullDownAction::ChangeSelItemAndExecute(const std::string& Symbol, const std::string& Caption_,
                                                    const std::string& Hint_, int32_t ItemType, const TBitmap* Glyph)
{
    Checked = false;
    ChangeSelItem(Symbol, Caption_, Hint_, ItemType, Glyph);
    // Checked and the new selection are in place before Execute, so its handlers see the final
    // state.
    Checked = true;
    Execute();
}

// ------------------------------------------------------------------------ look-up actions

TLookUpAction::TLookUpAction(TComponent* AOwner) : TCustomPullDownAction(AOwner) {}

TLookUpAction::~TLookUpAction()
{
    // The look-up may outlive the action and must not notify a destroyed object.
    if (FLookUp) FLookUp->RemoveFreeNotification(this);
}

void TLookUpAction::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomPullDownAction::Notification(AComponent, Operation);
    // The look-up is not owned and may be destroyed first; the null pointer makes the other
    // methods treat it as absent.
    if (Operation == opRemove && AComponent == FLookUp) FLookUp = nullptr;
}

void TLookUpAction::SetLookUp(TCustomLookUp* Value)
{
    if (Value == FLookUp) return;
    if (FLookUp) FLookUp->RemoveFreeNotification(this);
    FLookUp = Value;
    if (FLookUp) FLookUp->FreeNotification(this);
    // While loading, the stored selection is kept, and the saved hint and caption that a reset
    // needs are not there yet.
    if (HasState(csLoading)) return;
    ResetSelection();
    if (auto* cat = dynamic_cast<TCatLookUp*>(Value)) {
        // A catalog look-up remembers its last choice, so the action takes that over instead of
        // starting empty.
        SelectedSymbol = cat->RememberedText;
        SelectedItemType = cat->GetRememberedItemType();
    }
}

TSetTextEvent TLookUpAction::SetTextHandler()
{
    // The callback holds a bare pointer to the action, which must therefore still exist when the
    // list reports a choice.
    return [this](TObject* Sender, const std::string& NewText, const std::string& TextPrefix) {
        SetSelectedText(Sender, NewText, TextPrefix);
    };
}

void TLookUpAction::PullDownAt(int X, int Y, int Width, int Height)
{
    if (FLookUp) FLookUp->PullDownAt(X, Y, Width, Height, LookUpReturnStr, SetTextHandler(), {}, 0);
}

void TLookUpAction::PullDown(TControl* Control)
{
    if (!FLookUp || !Control) return;
    if (auto* control = dynamic_cast<TWinControl*>(Control)) {
        FLookUp->PullDown(control, LookUpReturnStr, SetTextHandler(), {}, 0);
        return;
    }
    // A tool button has no window of its own: the list opens at its place on the screen.
    const TPoint at = Control->GetParent() ? Control->GetParent()->ClientToScreen({Control->GetLeft(), Control->GetTop()})
                                           : Control->ClientToScreen({0, 0});
    PullDownAt(at.X, at.Y, Control->GetWidth(), Control->GetHeight());
}

int TLookUpAction::FindChosenIndex(const std::string& NewText) const
{
    if (!FLookUp) return -1;
    // An index set by the look-up wins over a search by text, which could hit another item with
    // the same caption or hint.
    if (FLookUp->SelectedIndex != EmptyInt) return FLookUp->SelectedIndex;
    switch (LookUpReturnStr) {
    case rsCaption: return FLookUp->IndexOfCaption(NewText);
    case rsHint: return FLookUp->IndexOfHint(NewText);
    case rsId: {
        int32_t id = 0;
        return TryStrToInt(Trim(NewText), id) ? FLookUp->IndexOfId(id) : -1;
    }
    case rsIdStr: return FLookUp->IndexOfIdStr(NewText);
    // No text is returned in this mode, so there is nothing to search for and the first item is
    // taken.
    case rsNo: return 0;
    }
    return -1;
}

void TLookUpAction::SetSelectedText(TObject*, const std::string& NewText, const std::string&)
{
    const int index = FindChosenIndex(NewText);
    // Used up once, so a later text is not matched to this old index.
    if (FLookUp) FLookUp->SelectedIndex = EmptyInt;
    // A missing look-up gives -1 and stops at the first test, before Count is called. An unknown
    // text clears the selection but still executes, so handlers learn of the reset.
    if (index < 0 || index == EmptyInt || index >= FLookUp->Count()) {
        ResetSelection();
        Execute();
        return;
    }
    TCustomLookUpItem* item = FLookUp->GetItem(index);
    std::string caption = StripTextMarkup(item->Caption);
    int32_t itemType = item->GetId();
    if (auto* cat = dynamic_cast<TCatLookUp*>(FLookUp); cat && cat->GetCat()) {
        // The search uses the raw caption, while the stripped copy goes to the action.
        if (TCatItem* catItem = cat->GetCat()->FindBySymbol(item->Caption, false)) {
            const TCustomLookUp* sub = cat->GetSubLookUp();
            // The catalog item must have its type or extended type among the sub look-up's ids;
            // otherwise the user gets a message and the previous selection stays, without
            // executing.
            if (sub && !sub->HasId(catItem->GetTyp()) && !sub->HasId(catItem->GetTypExt())) {
                ShowErrorFmtById(msgPullDownItemNotHere,
                                 {catItem->GetD_DisplaySymbol() + " - " + catItem->GetDescription()});
                return;
            }
        } else {
            // Text that names no catalog item takes the type last remembered by the look-up.
            itemType = cat->GetRememberedItemType();
        }
    }
    // Fetching other items may have refilled a generated look-up's shared item.
    item = FLookUp->GetItem(index);
    // Cleared before the symbol is chosen, so in caption mode the symbol becomes empty as well.
    if (item->HidesCaption()) caption.clear();
    const std::string hint = GetSavedHint().empty() ? item->GetHint() : GetSavedHint() + "\r\n\r\n" + item->GetHint();
    std::string symbol;
    switch (LookUpReturnStr) {
    case rsCaption: symbol = caption; break;
    case rsHint: symbol = item->GetHint(); break;
    case rsId: symbol = IntToStr(item->GetId()); break;
    case rsIdStr: symbol = item->GetIdStr(); break;
    case rsNo: return;
    }
    TBitmap* glyph = item->GetGlyph();
    // The handler runs before the change, while the action still holds the previous selection.
    if (OnOnChangeSelItem) OnOnChangeSelItem(this, symbol, caption, hint, itemType, glyph);
    ChangeSelItemAndExecute(symbol, caption, hint, itemType, glyph);
}

std::string TLookUpAction::GetSelectedSymbol()
{
    if (!SelectedSymbol.empty() || !DefaultFirstNotEmptyItemSymbol || !FLookUp) return SelectedSymbol;
    // Without a choice, the first item's text is offered if the option asks for it; the look-up is
    // told of a change before its items are read.
    FLookUp->Changed();
    if (auto* cat = dynamic_cast<TCatLookUp*>(FLookUp); cat && (!cat->GetCat() || cat->GetCat()->GetCount() == 0))
        return SelectedSymbol;
    switch (LookUpReturnStr) {
    case rsCaption: return FLookUp->FirstCaption();
    case rsHint: return FLookUp->FirstHint();
    case rsId: return IntToShortText(FLookUp->FirstId());
    case rsIdStr: return FLookUp->FirstIdStr();
    case rsNo: break;
    }
    return {};
}

int32_t TLookUpAction::GetSelectedItemType()
{
    if (SelectedItemType == EmptyInt && DefaultItemType == EmptyInt && FLookUp) {
        // For a catalog look-up the types are the ids of its sub look-up, not of the catalog
        // entries.
        const TCustomLookUp* source = dynamic_cast<TCatLookUp*>(FLookUp) ? FLookUp->GetSubLookUp() : FLookUp;
        if (source && source->Count() > 0) return source->GetItem(0)->GetId();
    }
    return TCustomPullDownAction::GetSelectedItemType();
}

void TLookUpAction::ResetSelection()
{
    TCustomPullDownAction::ResetSelection();
    // The inherited reset leaves EmptyInt when there is no default type, so the first item's id is
    // used if the list has one.
    if (DefaultItemType == EmptyInt && FLookUp && FLookUp->Count() > 0) SelectedItemType = FLookUp->GetItem(0)->GetId();
}
