/*
 * Splits tab strings of the form "caption|hint" for a tab control and ties a notebook's pages to a
 * tab set. ApplyTabTexts copies the full strings to FFullTabs before ShowTabTexts overwrites the
 * tabs with bare captions, so captions and hints are looked up in the copy. Mouse moves swap the
 * control's Hint for that of the tab under the cursor.
 */
#include "datafw/JwTabsPages.h"

#include "controls/dxBarForm.h"
#include "datafw/JwTabs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ImgList.h"
#include "platform/rtl/SysUtils.h"

// ================================================================ tab control

TCustomJwTabControl0::TCustomJwTabControl0(TComponent* AOwner)
    : TCustomTabControl(AOwner), FFullTabs(std::make_unique<TStringList>())
{
}

TCustomJwTabControl0::~TCustomJwTabControl0() = default;

void TCustomJwTabControl0::Loaded()
{
    TCustomTabControl::Loaded();
    // Saved before mouse moves overwrite Hint; tabs without a hint of their own fall back to it.
    FDesignHint = Hint;
    ApplyTabTexts();
}

std::string TCustomJwTabControl0::GetTabCaption(int Index) const
{
    if (Index < 0 || Index >= FFullTabs->GetCount()) return {};
    return TabCaptionPart(FFullTabs->Get(Index));
}

std::string TCustomJwTabControl0::GetTabHint(int Index) const
{
    if (Index < 0 || Index >= FFullTabs->GetCount()) return {};
    return TabHintPart(FFullTabs->Get(Index));
}

void TCustomJwTabControl0::Dispatch(TMessage& m)
{
    if (m.Msg == WM_MOUSEMOVE) {
        const TPoint pt = MessagePos(m);
        const int tab = IndexOfTabAt(pt.X, pt.Y);
        // Moves within one tab end here, so the hint is not started again at each of them.
        if (tab == FHintTab) return;
        FHintTab = tab;
        if (tab >= GetTabs()->GetCount()) {
            TCustomTabControl::Dispatch(m);
            return;
        }
        if (tab < 0) {
            Hint.clear();
            if (Application) Application->CancelHint();
            return;
        }
        const std::string h = GetTabHint(tab);
        Hint = h.empty() ? FDesignHint : h;
        if (Application && GlobalShowHints) Application->ActivateHint(ClientToScreen(pt));
        TCustomTabControl::Dispatch(m);
        return;
    }
    if (RefuseHintWhenOff(m)) return;
    TCustomTabControl::Dispatch(m);
}

void TCustomJwTabControl::SetShowCaption(bool v)
{
    if (v == FShowCaption) return;
    FShowCaption = v;
    RecreateWnd();
    // Until ApplyTabTexts has filled the copy there is nothing to show from.
    if (FFullTabs->GetCount() > 0) ShowTabTexts();
}

void TCustomJwTabControl::ApplyTabTexts()
{
    FFullTabs->Assign(GetTabs());
    ShowTabTexts();
}

void TCustomJwTabControl::ShowTabTexts()
{
    // In the designer the tabs keep their full strings, or the hint parts would be lost.
    if (HasState(csDesigning)) return;
    TStringList* tabs = GetTabs();
    tabs->BeginUpdate();
    for (int i = 0; i < tabs->GetCount(); ++i) {
        const std::string caption = TabCaptionPart(FFullTabs->Get(i));
        tabs->Put(i, (!FShowCaption || Trim(caption).empty()) ? std::string() : caption);
    }
    tabs->EndUpdate();
    if (!FShowCaption) {
        const TCustomImageList* images = GetImages();
        // Images 16 wide give tabs of 24 at the top or bottom and 30 at the sides.
        if (!images) SetTabWidth(GetTabHeight() > 0 ? GetTabHeight() : 20);
        else if (GetTabPosition() == tpTop || GetTabPosition() == tpBottom) SetTabWidth(images->GetWidth() + 8);
        else SetTabWidth(images->GetWidth() + 14);
    }
}

// ================================================================ notebook

void TJwNotebook::SetJwTabSet(TCustomJwTabSet0* v)
{
    // The free notification follows the pointer, so Notification can clear it when the tab set is
    // destroyed.
    if (FJwTabSet) FJwTabSet->RemoveFreeNotification(this);
    FJwTabSet = v;
    if (v) v->FreeNotification(this);
}

void TJwNotebook::Notification(TComponent* AComponent, TOperation Operation)
{
    TNotebook::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FJwTabSet) FJwTabSet = nullptr;
}

void TJwNotebook::ShowControl(TControl* AControl)
{
    const int i = IndexOfPage(AControl);
    if (FJwTabSet && i >= 0) {
        // The tab set is moved along with the page, keeping both on the same index.
        FJwTabSet->SetTabIndex(i);
        SetPageIndex(i);
        return;
    }
    TNotebook::ShowControl(AControl);
}
