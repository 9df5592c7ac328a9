#include "tables/Pulldbtn16.h"

#include <algorithm>

#include "datafw/Pulldbtn.h"
#include "foundation/ScopeExit.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Popups.h"
#include "platform/rtl/Utf8.h"
#include "tables/Edit16.h"
#include "tables/Tab16.h"
#include "tables/TabEdit16.h"

int32_t PullDownDelay16 = 200;

// ================================================================ TPullDownSBtn16

TPullDownSBtn16::TPullDownSBtn16(TComponent* AOwner) : TSpeedButton(AOwner) { SetMargin(0); }

TPullDownSBtn16::~TPullDownSBtn16() = default;

void TPullDownSBtn16::Notification(TComponent* AComponent, TOperation Operation)
{
    TSpeedButton::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FocusControl) FocusControl = nullptr;
    if (AComponent == FTimer) FTimer = nullptr;
}

void TPullDownSBtn16::StopTimer()
{
    if (FTimer) FTimer->SetEnabled(false);
}

void TPullDownSBtn16::PullDown()
{
    StopTimer();
    if (!OnPullDown) return;
    SetCaptureControl(nullptr);
    const TPoint o = ClientToScreen({0, 0});
    OnPullDown(this, o.X, o.Y, GetWidth(), GetHeight());
}

void TPullDownSBtn16::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button != mbLeft) {
        TSpeedButton::MouseDown(Button, Shift, X, Y);
        return;
    }
    if (FocusControl && FocusControl->GetTabStop() && FocusControl->CanFocus() && !FocusControl->Focused())
        FocusControl->SetFocus();
    StopTimer();
    auto clickNow = [&] {
        TSpeedButton::MouseDown(Button, Shift, X, Y);
        FInside = true;
        const TScopeExit finally([&] { FInside = false; });
        Perform(WM_LBUTTONUP, 0, MakeLParam(1, 1));
    };
    if (QuickPullDown) {
        if (!GetDown()) clickNow();
        PullDown();
        return;
    }
    if (!FTimer) {
        FTimer = new TTimer(this);
        FTimer->SetEnabled(false);
        FTimer->OnTimer = [this](TObject*) { PullDown(); };
    }
    FTimer->SetInterval(PullDownDelay16);
    FTimer->SetEnabled(true);
    if (!GetDown()) clickNow();
}

void TPullDownSBtn16::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && !FInside) StopTimer();
    TSpeedButton::MouseUp(Button, Shift, X, Y);
}

void TPullDownSBtn16::DblClick()
{
    TSpeedButton::DblClick();
    PullDown();
}

void TPullDownSBtn16::Paint()
{
    TSpeedButton::Paint();
    auto* edit = dynamic_cast<TJwEdit16*>(GetParent());
    PaintPullDownMark(*Canvas(), GetWidth(), GetHeight(), edit != nullptr, GetEnabled(),
                      edit ? edit->GetEnabled() : true, true);
}

// ================================================================ TMouseDownSBtn16

void TMouseDownSBtn16::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && !GetDown()) {
        SetDown(true);
        Invalidate();
    }
    TSpeedButton::MouseDown(Button, Shift, X, Y);
}

void TMouseDownSBtn16::MouseMove(TShiftState Shift, int X, int Y)
{
    if (!GetDown()) SetDown(true);
    TSpeedButton::MouseMove(Shift, X, Y);
}

void TMouseDownSBtn16::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && GetDown()) {
        SetDown(false);
        Invalidate();
    }
    TSpeedButton::MouseUp(Button, Shift, X, Y);
}

// ================================================================ TPullDownForm16

namespace {

// The control a panel drops from: a table window's panel drops from the cell being edited.
TControl* DropAnchor(TControl* button)
{
    if (auto* table = dynamic_cast<TTab16*>(button); table && table->GetEditor()) return table->GetEditor();
    return button;
}

} // namespace

TPullDownForm16::TPullDownForm16(TComponent* AOwner, TControl* Button) : TForm(AOwner), FButton(Button)
{
    SetBorderStyle(bsNone);
    MakeNoActivatePopup(this);
    if (FButton) {
        FButton->FreeNotification(this);
        TControl* at = DropAnchor(FButton);
        const TPoint p = at->ClientToScreen({0, at->GetHeight()});
        SetBounds(p.X, p.Y, GetWidth(), GetHeight());
    }
}

void TPullDownForm16::Notification(TComponent* AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FButton) FButton = nullptr;
}

void TPullDownForm16::Loaded()
{
    TForm::Loaded();
    SetFormStyle(fsStayOnTop);
}

void TPullDownForm16::SelectSymbol(TObject* Sender, const char* Symbol)
{
    if (!OnSetSymbol) return;
    std::string s;
    if (Symbol) {
        s = Symbol;
        const size_t bar = s.find('|');
        if (bar != std::string::npos) s = Utf8Left(s.substr(0, bar), 255);
    }
    // A form hands back at most one choice.
    const TSetSymbolEvent handler = std::move(OnSetSymbol);
    OnSetSymbol = nullptr;
    handler(Sender, s.c_str());
}

void TPullDownForm16::SelectSymbolText(TObject* Sender, const std::string& Text)
{
    const std::string t = Utf8Left(Text, 255);
    SelectSymbol(Sender, t.c_str());
}

void TPullDownForm16::DoShow()
{
    TForm::DoShow();
    // The press that opened the form goes on over it.
    SetMouseCapture(true);
    if (!FButton) return;
    TControl* at = DropAnchor(FButton);
    const int bw = at->GetWidth(), bh = at->GetHeight();
    const int fw = GetWidth(), fh = GetHeight();
    TPoint p = at->ClientToScreen({fw < bw ? bw - fw : 0, bh});
    const TRect desk = Screen ? Screen->DesktopRect() : Rect(0, 0, 800, 600);
    if (p.Y + fh > desk.Bottom) {
        p.Y = p.Y - fh - bh;
        if (p.Y < 0) {
            p.Y = 0;
            p.X += bw;
        }
    }
    p.X = std::max(std::min(p.X, desk.Right - fw), 0);
    SetBounds(p.X, p.Y, fw, fh);
}

void TPullDownForm16::PaintWindow(TCanvas& Canvas)
{
    TForm::PaintWindow(Canvas);
    Canvas.Brush->SetColor(clBtnFace);
    Canvas.Pen->SetColor(clBlack);
    Canvas.Brush->SetStyle(bsClear);
    Canvas.Rectangle(0, 0, ClientWidth(), ClientHeight());
}

void TPullDownForm16::DoClose(TCloseAction& Action)
{
    TForm::DoClose(Action);
    // Nothing else frees the form: it has left its owner when it lost the focus.
    Action = caFree;
}

void TPullDownForm16::FocusLost()
{
    SetMouseCapture(false);
    Close();
    if (Owner()) Owner()->RemoveComponent(this);
    DestroyHandle();
    if (auto* edit = dynamic_cast<TCustomEdit*>(FButton)) {
        const int start = edit->GetSelStart(), length = edit->GetSelLength();
        edit->SetEnabled(false);
        edit->SetEnabled(true);
        if (edit->CanFocus()) edit->SetFocus();
        edit->SetSelStart(start);
        edit->SetSelLength(length);
    }
}

void TPullDownForm16::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case WM_MOUSEMOVE: {
        if (m.WParam & MK_LBUTTON) {
            const TPoint p = MessagePos(m);
            auto* b = dynamic_cast<TMouseDownSBtn16*>(ControlAtPos(p, false));
            if (b && b->Owner() == this) b->Perform(WM_MOUSEMOVE, m.WParam, MakeLParam(p.X - b->GetLeft(), p.Y - b->GetTop()));
            else if (PtInRect(GetClientRect(), p)) FMouseWasOver = true;
        }
        TForm::Dispatch(m);
        return;
    }
    case WM_LBUTTONUP: {
        const TPoint p = MessagePos(m);
        auto* b = dynamic_cast<TMouseDownSBtn16*>(ControlAtPos(p, false));
        TForm::Dispatch(m);
        if (b && b->Owner() == this) b->Click();
        else if (FMouseWasOver) PostMessage(this, WM_KILLFOCUS, 0, 0);
        return;
    }
    case WM_KILLFOCUS:
        FocusLost();
        return;
    default:
        TForm::Dispatch(m);
        return;
    }
}
