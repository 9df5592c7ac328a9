/*
 * Runs a modal window in which the user builds a selection from one catalog, and hands the result
 * back to the caller. SetSelection copies the caller's pairs into a working list, the window edits
 * that copy, and Execute writes it back only when the window closes with mrOk. A catalog has to be
 * set before Execute. While the window is open the items' Stamp fields carry a mark, and local
 * guards undo this on every way out. If the catalog is freed meanwhile, Notification clears FCat
 * and the code after the modal loop stops there.
 */
#include "datafw/CatManagerDlg.h"

#include "datafw/CatCollection.h"
#include "datafw/CatItems.h"
#include "controls/EditTypes.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StringList.h"

namespace {

// The manager window works with the items' data-object marks; -2 marks an item it may move.
void CatManagerMarkItems(TCustomCat* Cat, uint32_t Mark)
{
    for (int32_t i = 0; i < Cat->GetCount(); ++i)
        if (TCatItem* item = Cat->GetItem(i)) item->Stamp = Mark;
}

constexpr uint32_t CatManagerMark = static_cast<uint32_t>(-2);

} // namespace

TCatManagerDlg::TCatManagerDlg(TComponent* AOwner) : TComponent(AOwner), FSelected(std::make_unique<TStringList>())
{
}

TCatManagerDlg::~TCatManagerDlg()
{
    // The catalog keeps a plain pointer to its manager dialog, so it is cleared here; another
    // dialog registered there is left alone.
    Destroying();
    if (FCat && FCat->GetCatManagerDlg() == this) FCat->SetCatManagerDlg(nullptr);
}

std::string TCatManagerDlg::GetCaption() const
{
    if (FCaption.empty() && FCat) return FCat->Caption;
    return FCaption;
}

void TCatManagerDlg::SetCatalog(TCustomCat* Value)
{
    // Setting the same catalog again must not drop its pointer to this dialog.
    if (Value == FCat) return;
    if (FCat) {
        if (FCat->GetCatManagerDlg() == this) FCat->SetCatManagerDlg(nullptr);
        FCat->RemoveFreeNotification(this);
    }
    FCat = Value;
    if (FCat) FCat->FreeNotification(this);
}

void TCatManagerDlg::SetSelection(TStringList* List)
{
    FSelected->Clear();
    if (List)
        for (int i = 0; i < List->Count(); ++i) FSelected->AddObject(List->Get(i), List->Objects(i));
    // Kept by pointer and not owned: the list has to live until Execute has returned or another
    // SetSelection has replaced it.
    FCallerList = List;
}

void TCatManagerDlg::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FCat) FCat = nullptr;
}

bool TCatManagerDlg::Execute()
{
    TCatDlgActiveFormKeeper active;
    const TCatWindowFactory& factory = GetCatWindowFactory();
    std::unique_ptr<TCustomCatDlgForm> w(factory ? factory(cwkManager, this, nullptr) : nullptr);
    if (!w || !FCat) return false;
    // Declared after w and so destroyed before it: FWindow is already null when the window is
    // deleted.
    struct TWindowRef {
        TCustomCatDlgForm*& Ref;
        ~TWindowRef() { Ref = nullptr; }
    } windowRef{FWindow};
    FWindow = w.get();
    w->Dialog = this;
    w->Cat = FCat;
    w->SetCaption(GetCaption());
    // The marks are reset whichever way the window closes: a cancelled window must not leave the
    // catalog's items marked for the next one.
    struct TMarks {
        // A reference, not a copy: when the catalog is freed during the modal loop this reads null
        // and the reset is skipped.
        TCustomCat*& Cat;
        ~TMarks()
        {
            if (Cat) CatManagerMarkItems(Cat, 0);
        }
    } marks{FCat};
    CatManagerMarkItems(FCat, CatManagerMark);
    if (!SourCaption.empty())
        if (auto* l = dynamic_cast<TControl*>(w->FindComponent("L_Source"))) l->SetCaption(SourCaption);
    if (!DesCaption.empty())
        if (auto* l = dynamic_cast<TControl*>(w->FindComponent("L_Dest"))) l->SetCaption(DesCaption);
    w->Icon = FCat->GetBitmap();
    w->HelpContext = HelpContext;
    // Catalogs that measure their rows (pictures, blocks) draw the chosen list themselves.
    if (FCat->OnMeasureCatItem)
        if (auto* dest = dynamic_cast<TCustomListBox*>(w->FindComponent("LB_Dest"))) dest->SetStyle(lbOwnerDrawVariable);
    CatDlgShowComponent(w.get(), "Btn_Open", HasCatOption(FOptions, voOpenBtn));
    for (const char* name : {"Btn_Info", "M_Characteristics"})
        CatDlgShowComponent(w.get(), name, HasCatOption(FOptions, voInfoItemBtn));
    for (const char* name : {"SB_ProdInfo", "M_ProducerInfo"})
        CatDlgShowComponent(w.get(), name, HasCatOption(FOptions, voInfoProdBtn));
    for (const char* name : {"ED_Producer", "L_Producer"})
        CatDlgShowComponent(w.get(), name, HasCatOption(FOptions, voProd));
    for (const char* name : {"L_SelProd", "CB_Producers"})
        CatDlgShowComponent(w.get(), name, HasCatOption(FOptions, voSelProd));
    for (const char* name : {"L_SelTyp", "CB_Typ"}) CatDlgShowComponent(w.get(), name, HasCatOption(FOptions, voSeltyp));
    CatDlgShowComponent(w.get(), "Btn_Select",
                        FCat->DisplayMode == cdmSelectItem || FCat->DisplayMode == cdmEditandSelectItems);

    // The modal loop can outlive the catalog, hence the second test of FCat; the caller's list
    // then stays as it was.
    if (w->ShowModal() != mrOk || !FCat) return false;
    if (FCallerList) {
        FCallerList->Clear();
        for (int i = 0; i < FSelected->Count(); ++i) FCallerList->AddObject(FSelected->Get(i), FSelected->Objects(i));
    }
    // The window still exists here, as w is destroyed only on return. Without a chosen symbol
    // nobody is notified, yet the result is still true.
    const std::string chosen = w->SymbolText;
    if (!chosen.empty() && chosen != NothingChosen && OnNotify) OnNotify(NotifyForm, this, chosen, nullptr);
    return true;
}
