#include "datafw/LookUpCtrls.h"

#include <algorithm>
#include <cmath>

#include "datafw/LookUp.h"
#include "datafw/LookUpList.h"
#include "datafw/PullDownForm.h"
#include "platform/gui/Popups.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/RtlMath.h"

TShadowWindow* ShadowRight = nullptr;
TShadowWindow* ShadowBottom = nullptr;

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

void LookUpCtrlsOpen(TWinControl* Owner, const TRect& Place, TCustomLookUp* LookUp, TReturnStr ReturnStr,
                     const TSetTextEvent& OnSetText)
{
    if (TControl* cap = GetCaptureControl(); cap && cap != Owner) {
        cap->Perform(WM_CANCELMOUSEMODE, 0, 0);
        SetCaptureControl(nullptr);
    }
    auto* list = new TLookUpList(Owner);
    list->PlaceRect = Place;
    list->LookUpReturnStr = ReturnStr;
    list->SetDisplayStyle(LookUp->GetDisplayStyle());
    list->SetColumns(LookUp->Columns);
    list->SetLookUp(LookUp);
    // The choice reaches the owner as the sender, as its set-text handlers expect.
    list->OnSetText = [Owner, OnSetText](TObject*, const std::string& Text, const std::string& Prefix) {
        if (OnSetText) OnSetText(Owner, Text, Prefix);
    };
    list->Popup();
}

} // namespace

void OpenLookUpList(TWinControl* Owner, TCustomLookUp* LookUp, TReturnStr ReturnStr, const std::string& Text,
                    const TSetTextEvent& OnSetText)
{
    if (!Owner || !LookUp) return;
    LookUpCtrlsOpen(Owner, TRect{}, LookUp, ReturnStr, OnSetText);
}

void OpenLookUpListAt(const TRect& Place, TCustomLookUp* LookUp, TReturnStr ReturnStr, const std::string& Text,
                      const TSetTextEvent& OnSetText)
{
    if (!LookUp) return;
    LookUpCtrlsOpen(nullptr, Place, LookUp, ReturnStr, OnSetText);
}

bool IsLookUpListControl(const TControl* Control) { return dynamic_cast<const TCustomLookUpList*>(Control) != nullptr; }
