#include "datafw/LookUpCtrls.h"

#include <algorithm>
#include <cmath>

#include "controls/PullDownForm.h"
#include "datafw/LookUp.h"
#include "platform/gui/Popups.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/RtlMath.h"

TShadowWindow* ShadowRight = nullptr;
TShadowWindow* ShadowBottom = nullptr;

void PlacePopupForm(TCustomForm* Form)
{
    if (!Form) return;
    auto* owner = dynamic_cast<TControl*>(Form->Owner());
    if (!owner || owner->GetWidth() <= 0 || owner->GetHeight() <= 0) return;
    const int fw = Form->GetWidth(), fh = Form->GetHeight();
    const int ow = owner->GetWidth(), oh = owner->GetHeight();
    // The owner's window rectangle on the screen.
    TPoint origin = owner->ClientToScreen({0, 0});
    if (auto* w = dynamic_cast<TWinControl*>(owner); w && w->GetParent()) {
        origin = w->GetParent()->ClientToScreen({w->GetLeft(), w->GetTop()});
    }
    int x = fw < ow ? ow - fw : 0;
    int y = oh;
    x += origin.X;
    y += origin.Y;
    const TRect desk = Screen ? Screen->DesktopRect() : Rect(0, 0, 800, 600);
    if (y + fh > desk.Bottom) {
        y = y - fh - oh;
        if (y < 0) {
            y = 0;
            x += ow;
        }
    }
    const TPoint cursor = GetCursorPos();
    if (cursor.X < x) x = std::max(cursor.X - static_cast<int>(Round(fw / 2.0)), origin.X);
    if (x + fw > desk.Right) x = desk.Right - fw;
    Form->SetBounds(x, y, fw, fh);
}

TShadowWindow::TShadowWindow(TComponent* AOwner, bool Right) : TCustomForm(AOwner), FRight(Right)
{
    SetBorderStyle(bsNone);
    SetColor(clBtnShadow);
    SetBounds(0, 0, 4, 4);
}

void TShadowWindow::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomForm::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FControl) {
        FControl = nullptr;
        SetVisible(false);
    }
}

void TShadowWindow::SetControl(TControl* Control)
{
    SetVisible(false);
    if (FControl) FControl->RemoveFreeNotification(this);
    FControl = Control;
    if (!Control) return;
    Control->FreeNotification(this);
    if (Control->GetWidth() < 5 || Control->GetHeight() < 5) return;
    TPoint o;
    if (auto* f = dynamic_cast<TCustomForm*>(Control); f && !f->GetParent()) o = {f->GetLeft(), f->GetTop()};
    else o = Control->GetParent() ? Control->GetParent()->ClientToScreen({Control->GetLeft(), Control->GetTop()})
                                  : Control->ClientToScreen({0, 0});
    if (FRight) SetBounds(o.X + Control->GetWidth(), o.Y + 4, 4, Control->GetHeight());
    else SetBounds(o.X + 4, o.Y + Control->GetHeight(), Control->GetWidth() - 4, 4);
    MakeNoActivatePopup(this);
    SetVisible(true);
}

void InitLookUpCtrlsUnit()
{
    if (!ShadowRight) ShadowRight = new TShadowWindow(nullptr, true);
    if (!ShadowBottom) ShadowBottom = new TShadowWindow(nullptr, false);
}

void DoneLookUpCtrlsUnit()
{
    delete ShadowRight;
    ShadowRight = nullptr;
    delete ShadowBottom;
    ShadowBottom = nullptr;
}

namespace {

// The private message that ends another window's mouse mode before a list opens.
constexpr uint32_t WM_CANCELMOUSEMODE = 45060;

class TLookUpList : public TPullDownForm {
public:
    // Without an owner the list stands at the place rectangle.
    TLookUpList(TWinControl* owner, const TRect& place, TCustomLookUp* lookUp, TReturnStr returnStr,
                const std::string& text, TSetTextEvent onSetText)
        : TPullDownForm(owner), FOwnerControl(owner), FLookUp(lookUp), FReturnStr(returnStr),
          FOnSetText(std::move(onSetText))
    {
        FList = new TListBox(this);
        FList->SetParent(this);
        for (int i = 0; i < lookUp->Count(); ++i) FList->Items->Add(lookUp->GetItem(i)->Caption);
        const int rows = std::clamp(lookUp->Count(), 1, 8);
        const int width = owner ? owner->GetWidth() : place.Width();
        SetBounds(place.Left, place.Bottom, std::max(width, 80), rows * FList->GetItemHeight() + 6);
        FList->SetBounds(1, 1, GetWidth() - 2, GetHeight() - 2);
        FList->SetItemIndex(lookUp->IndexOfCaption(text));
        FList->OnClick = [this](TObject*) { Choose(FList->GetItemIndex()); };
        lookUp->FreeNotification(this);
        if (owner) PlacePopupForm(this);
    }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TPullDownForm::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == FLookUp) FLookUp = nullptr;
    }

private:
    void Choose(int index)
    {
        if (index < 0 || !FLookUp || index >= FLookUp->Count()) return;
        const std::string chosen = FLookUp->ReturnText(index, FReturnStr);
        const TSetTextEvent handler = FOnSetText;
        TControl* owner = FOwnerControl;
        Close();
        if (handler) handler(owner, chosen, std::string());
    }

    TWinControl* FOwnerControl;
    TCustomLookUp* FLookUp;
    TReturnStr FReturnStr;
    TSetTextEvent FOnSetText;
    TListBox* FList = nullptr;
};

} // namespace

void OpenLookUpList(TWinControl* Owner, TCustomLookUp* LookUp, TReturnStr ReturnStr, const std::string& Text,
                    const TSetTextEvent& OnSetText)
{
    if (!Owner || !LookUp) return;
    if (TControl* cap = GetCaptureControl(); cap && cap != Owner) {
        cap->Perform(WM_CANCELMOUSEMODE, 0, 0);
        SetCaptureControl(nullptr);
    }
    auto* list = new TLookUpList(Owner, TRect{}, LookUp, ReturnStr, Text, OnSetText);
    list->Show();
}

void OpenLookUpListAt(const TRect& Place, TCustomLookUp* LookUp, TReturnStr ReturnStr, const std::string& Text,
                      const TSetTextEvent& OnSetText)
{
    if (!LookUp) return;
    auto* list = new TLookUpList(nullptr, Place, LookUp, ReturnStr, Text, OnSetText);
    list->Show();
}

bool IsLookUpListControl(const TControl* Control) { return dynamic_cast<const TLookUpList*>(Control) != nullptr; }
