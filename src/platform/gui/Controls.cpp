#include "platform/gui/Controls.h"

#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QMetaObject>
#include <QWidget>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiInternal.h"
#include "platform/gui/Menus.h"
#include "platform/gui/MouseState.h"
#include "platform/gui/Popups.h"
#include "platform/gui/Scrolling.h"

// ================================================================ process-wide state

namespace {

std::unordered_map<uint64_t, TControl*>& LiveControls()
{
    static std::unordered_map<uint64_t, TControl*> m;
    return m;
}
uint64_t NextSerial = 1;
TControl* CaptureControl = nullptr;
TShiftState CurrentShift = 0;
TShiftState HeldMouseButtons = 0;
std::function<bool(TMessage&)> WndProcHook;
std::map<int, int>& MetricOverrides()
{
    static std::map<int, int> m;
    return m;
}
TPoint LastCursorPos;
bool CursorPosSet = false;

bool IsMouseMessage(uint32_t m) { return m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK; }

TShiftState KeysToShift(intptr_t keys)
{
    TShiftState s = 0;
    if (keys & MK_SHIFT) s |= ssShift;
    if (keys & MK_CONTROL) s |= ssCtrl;
    if (keys & MK_LBUTTON) s |= ssLeft;
    if (keys & MK_RBUTTON) s |= ssRight;
    if (keys & MK_MBUTTON) s |= ssMiddle;
    if (CurrentShift & ssAlt) s |= ssAlt;
    return s;
}

intptr_t ShiftToKeys(TShiftState s)
{
    intptr_t k = 0;
    if (s & ssShift) k |= MK_SHIFT;
    if (s & ssCtrl) k |= MK_CONTROL;
    if (s & ssLeft) k |= MK_LBUTTON;
    if (s & ssRight) k |= MK_RBUTTON;
    if (s & ssMiddle) k |= MK_MBUTTON;
    return k;
}

TShiftState KeyDataToShift(intptr_t keyData)
{
    TShiftState s = CurrentShift & (ssShift | ssCtrl);
    if (keyData & 0x20000000) s |= ssAlt;
    return s;
}

} // namespace

namespace {

// The messages being delivered now, outermost first: the control's serial (the control may be
// freed meanwhile) and the message.
struct TDelivery {
    uint64_t Serial;
    const TMessage* Message;
};
std::vector<TDelivery> Deliveries;
// Forms whose release waits for the messages under way to them.
std::vector<uint64_t> DeferredReleases;

bool Within(const TControl* c, const TControl* outer)
{
    for (; c; c = c->GetParent())
        if (c == outer) return true;
    return false;
}

// Posts the waiting releases of the forms that no message is under way to any more.
void ReleaseWaitingForms()
{
    for (size_t i = 0; i < DeferredReleases.size();) {
        TControl* form = FindControlBySerial(DeferredReleases[i]);
        if (form && MessageInProgress(form, nullptr)) {
            ++i;
            continue;
        }
        DeferredReleases.erase(DeferredReleases.begin() + static_cast<std::ptrdiff_t>(i));
        if (form) PostMessage(form, CM_RELEASE, 0, 0);
    }
}

} // namespace

bool MessageInProgress(const TControl* control, const TMessage* besides)
{
    for (const TDelivery& d : Deliveries) {
        if (d.Message == besides) continue;
        if (Within(FindControlBySerial(d.Serial), control)) return true;
    }
    return false;
}

void DeferRelease(TControl* form)
{
    if (std::find(DeferredReleases.begin(), DeferredReleases.end(), form->Serial()) == DeferredReleases.end())
        DeferredReleases.push_back(form->Serial());
}

// Delivers a message as the operating system sends it: through the hook, then the window
// procedure.
void DeliverMessage(TControl* c, TMessage& m)
{
    if (WndProcHook) {
        auto hook = std::move(WndProcHook);
        WndProcHook = nullptr;
        if (hook(m)) return;
    }
    Deliveries.push_back({c->Serial(), &m});
    struct TPop {
        ~TPop()
        {
            Deliveries.pop_back();
            if (!DeferredReleases.empty()) ReleaseWaitingForms();
        }
    } pop;
    c->WndProc(m);
}

// ================================================================ helpers

void TSizeConstraints::SetConstraint(int index, int value)
{
    value = std::max(value, 0);
    int* slot = index == 0 ? &FMinWidth : index == 1 ? &FMinHeight : index == 2 ? &FMaxWidth : &FMaxHeight;
    if (*slot == value) return;
    *slot = value;
    if (OnChange) OnChange(this);
}

std::string GetShortHint(const std::string& hint)
{
    const size_t p = hint.find('|');
    return p == std::string::npos ? hint : hint.substr(0, p);
}

std::string GetLongHint(const std::string& hint)
{
    const size_t p = hint.find('|');
    return p == std::string::npos ? hint : hint.substr(p + 1);
}

TControl* FindControlBySerial(uint64_t Serial)
{
    auto it = LiveControls().find(Serial);
    return it == LiveControls().end() ? nullptr : it->second;
}

TCustomForm* GetParentForm(const TControl* Control)
{
    const TControl* c = Control;
    while (c && c->GetParent()) c = c->GetParent();
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

// ================================================================ TControl

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FFont(std::make_unique<TFont>()), Font(FFont.get()),
      FConstraints(std::make_unique<TSizeConstraints>())
{
    FSerial = NextSerial++;
    LiveControls()[FSerial] = this;
    FComponentState |= csLoading;
    Font->SetPixelsPerInch(Screen ? Screen->PixelsPerInch : 96);
    Font->OnChange = [this](TObject*) { FontChanged(); };
    FConstraints->OnChange = [this](TObject*) { SetBounds(FLeft, FTop, FWidth, FHeight); };
}

TControl::~TControl()
{
    Destroying();
    if (CaptureControl == this) SetCaptureControl(nullptr);
    if (Application) Application->ControlDestroyed(this);
    if (FParent) FParent->RemoveControl(this);
    Font->OnChange = nullptr;
    LiveControls().erase(FSerial);
}

intptr_t TControl::Perform(uint32_t Msg, intptr_t WParam, intptr_t LParam)
{
    TMessage m{Msg, WParam, LParam, 0};
    WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& Message) { Dispatch(Message); }

void TControl::DefaultHandler(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETTEXT: Message.Result = static_cast<intptr_t>(FText.size()); break;
    default: break;
    }
}

void TControl::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case WM_LBUTTONDOWN: DoMouseDownMessage(m, mbLeft, false); break;
    case WM_RBUTTONDOWN: DoMouseDownMessage(m, mbRight, false); break;
    case WM_MBUTTONDOWN: DoMouseDownMessage(m, mbMiddle, false); break;
    case WM_LBUTTONDBLCLK: DoMouseDownMessage(m, mbLeft, true); break;
    case WM_RBUTTONDBLCLK: DoMouseDownMessage(m, mbRight, true); break;
    case WM_MBUTTONDBLCLK: DoMouseDownMessage(m, mbMiddle, true); break;
    case WM_LBUTTONUP: DoMouseUpMessage(m, mbLeft); break;
    case WM_RBUTTONUP: DoMouseUpMessage(m, mbRight); break;
    case WM_MBUTTONUP: DoMouseUpMessage(m, mbMiddle); break;
    case WM_MOUSEMOVE: {
        const TPoint p = MessagePos(m);
        MouseMove(KeysToShift(m.WParam), p.X, p.Y);
        DefaultHandler(m);
        break;
    }
    case WM_MOUSEWHEEL:
    case CM_MOUSEWHEEL: {
        const int delta = static_cast<int16_t>(HiWord(m.WParam));
        const TPoint pos = MessagePos(m);
        if (DoMouseWheel(KeysToShift(LoWord(m.WParam)), delta, pos)) m.Result = 1;
        else DefaultHandler(m);
        break;
    }
    case WM_CONTEXTMENU: {
        if (m.Result != 0) break;
        TPopupMenu* menu = FPopupMenu;
        if (menu && menu->AutoPopup) {
            TPoint p = MessagePos(m);
            if (p.X == -1 && p.Y == -1) p = ClientToScreen({0, 0});
            menu->PopupComponent = this;
            menu->Popup(p.X, p.Y);
            m.Result = 1;
        } else {
            DefaultHandler(m);
        }
        break;
    }
    case WM_CANCELMODE:
    case CM_CANCELMODE:
        if (GetCaptureControl() == this) SetCaptureControl(nullptr);
        break;
    case CM_MOUSEENTER:
        if (m.LParam == 0 && OnMouseEnter) OnMouseEnter(this);
        if (FParent) FParent->Perform(CM_MOUSEENTER, 0, m.LParam ? m.LParam : reinterpret_cast<intptr_t>(this));
        break;
    case CM_MOUSELEAVE:
        if (m.LParam == 0 && OnMouseLeave) OnMouseLeave(this);
        if (FParent) FParent->Perform(CM_MOUSELEAVE, 0, m.LParam ? m.LParam : reinterpret_cast<intptr_t>(this));
        break;
    case CM_HINTSHOW: break; // 0: the hint may show
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
        Invalidate();
        break;
    case CM_TEXTCHANGED:
        TextChanged();
        Invalidate();
        break;
    case CM_PARENTFONTCHANGED:
        if (FParentFont && FParent) {
            FSettingParentFont = true;
            Font->Assign(*FParent->Font);
            FSettingParentFont = false;
        }
        break;
    case CM_PARENTCOLORCHANGED:
        if (FParentColor && FParent && FColor != FParent->FColor) {
            FColor = FParent->FColor;
            Perform(CM_COLORCHANGED);
        }
        break;
    case CM_PARENTSHOWHINTCHANGED:
        if (FParentShowHint && FParent && FShowHint != FParent->FShowHint) {
            FShowHint = FParent->FShowHint;
            Perform(CM_SHOWHINTCHANGED);
        }
        break;
    default:
        DefaultHandler(m);
        break;
    }
}

void TControl::DoMouseDownMessage(TMessage& m, TMouseButton b, bool dbl)
{
    const TPoint p = MessagePos(m);
    TShiftState shift = KeysToShift(m.WParam);
    if (dbl && !(ControlStyle & csDoubleClicks)) dbl = false;
    if (ControlStyle & csCaptureMouse) SetMouseCapture(true);
    if (b == mbLeft && (ControlStyle & csClickEvents)) ControlState |= csClicked;
    if (dbl) {
        shift |= ssDouble;
        if (b == mbLeft) DblClick();
    }
    MouseDown(b, shift, p.X, p.Y);
    DefaultHandler(m);
}

void TControl::DoMouseUpMessage(TMessage& m, TMouseButton b)
{
    const TPoint p = MessagePos(m);
    if ((ControlStyle & csCaptureMouse) && GetMouseCapture()) SetMouseCapture(false);
    if (b == mbLeft && (ControlState & csClicked)) {
        ControlState &= ~csClicked;
        if (PtInRect(GetClientRect(), p)) Click();
    }
    MouseUp(b, KeysToShift(m.WParam), p.X, p.Y);
    DefaultHandler(m);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    return handled;
}

void TControl::Click()
{
    if (OnClick) OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick) OnDblClick(this);
}

void TControl::Resize()
{
    if (OnResize) OnResize(this);
}

void TControl::Changed() { Perform(CM_CHANGED, 0, reinterpret_cast<intptr_t>(this)); }

void TControl::RequestAlign()
{
    if (FParent) FParent->Realign();
}

void TControl::ApplyConstraints(int& w, int& h)
{
    int minW = FConstraints->GetMinWidth(), minH = FConstraints->GetMinHeight();
    int maxW = FConstraints->GetMaxWidth(), maxH = FConstraints->GetMaxHeight();
    ConstrainedResize(minW, minH, maxW, maxH);
    if (maxW > 0 && w > maxW) w = maxW;
    if (minW > 0 && w < minW) w = minW;
    if (maxH > 0 && h > maxH) h = maxH;
    if (minH > 0 && h < minH) h = minH;
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    ApplyConstraints(AWidth, AHeight);
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    const bool resized = AWidth != FWidth || AHeight != FHeight;
    if (FParent && !dynamic_cast<TWinControl*>(this)) FParent->InvalidateRect(BoundsRect());
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    if (FParent) {
        FAnchorRight = FParent->ClientWidth() - (FLeft + FWidth);
        FAnchorBottom = FParent->ClientHeight() - (FTop + FHeight);
        if (!dynamic_cast<TWinControl*>(this)) FParent->InvalidateRect(BoundsRect());
    }
    BoundsChanged();
    if (resized) Resize();
    if (FAlign != alNone) RequestAlign();
}

TRect TControl::GetClientRect() const { return Rect(0, 0, FWidth, FHeight); }

void TControl::SetClientSize(int w, int h)
{
    const TRect cr = GetClientRect();
    SetBounds(FLeft, FTop, FWidth - cr.Width() + w, FHeight - cr.Height() + h);
}

TPoint TControl::ClientOrigin() const
{
    if (!FParent) return {FLeft, FTop};
    const TPoint p = FParent->ClientOrigin();
    return {p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint p) const
{
    const TPoint o = ClientOrigin();
    return {p.X + o.X, p.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint p) const
{
    const TPoint o = ClientOrigin();
    return {p.X - o.X, p.Y - o.Y};
}

void TControl::SetAlign(TAlign v)
{
    if (v == FAlign) return;
    FAlign = v;
    RequestAlign();
}

void TControl::SetAnchors(TAnchors v) { FAnchors = v; }

void TControl::SetVisible(bool v)
{
    if (v == FVisible) return;
    VisibleChanging();
    FVisible = v;
    Perform(CM_VISIBLECHANGED, v ? 1 : 0);
    if (FParent) FParent->InvalidateRect(BoundsRect());
    RequestAlign();
}

bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::SetEnabled(bool v)
{
    if (v == FEnabled) return;
    FEnabled = v;
    Perform(CM_ENABLEDCHANGED);
}

void TControl::SetParent(TWinControl* AParent)
{
    if (AParent == FParent) return;
    if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
    if (FParent) FParent->RemoveControl(this);
    if (AParent) {
        AParent->InsertControl(this);
        if (FParentFont) Perform(CM_PARENTFONTCHANGED);
        if (FParentColor) Perform(CM_PARENTCOLORCHANGED);
        if (FParentShowHint) Perform(CM_PARENTSHOWHINTCHANGED);
        // A control put on a parent that has loaded loads now, with what it took from it.
        if (!AParent->HasState(csLoading)) EnsureLoaded();
    }
}

void TControl::SetText(const std::string& v)
{
    if (v == FText) return;
    FText = v;
    Perform(CM_TEXTCHANGED);
}

void TControl::SetShowHint(bool v)
{
    FParentShowHint = false;
    if (v == FShowHint) return;
    FShowHint = v;
    Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool v)
{
    if (v == FParentShowHint) return;
    FParentShowHint = v;
    if (v) Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetPopupMenu(TPopupMenu* v)
{
    if (v == FPopupMenu) return;
    if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = v;
    if (v) v->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TControl::EnsureLoaded()
{
    if (!HasState(csLoading)) return;
    TControl* root = this;
    while (root->FParent && root->FParent->HasState(csLoading)) root = root->FParent;
    // Parents before their children, then what each control owns; a Loaded that frees a
    // control of the tree is survived by looking each one up again.
    std::vector<uint64_t> order;
    std::vector<const TControl*> seen;
    std::function<void(TControl*)> collect = [&](TControl* c) {
        if (std::find(seen.begin(), seen.end(), c) != seen.end()) return;
        seen.push_back(c);
        order.push_back(c->FSerial);
        if (auto* w = dynamic_cast<TWinControl*>(c))
            for (TControl* child : w->FControls) collect(child);
        for (int i = 0; i < c->ComponentCount(); ++i)
            if (auto* owned = dynamic_cast<TControl*>(c->Components(i))) collect(owned);
    };
    collect(root);
    for (uint64_t serial : order) {
        TControl* c = FindControlBySerial(serial);
        if (c && c->HasState(csLoading)) c->Loaded();
    }
}

void TControl::Loaded()
{
    TComponent::Loaded();
    if (FParentFont) Perform(CM_PARENTFONTCHANGED);
    if (FParentColor) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetParentFont(bool v)
{
    if (v == FParentFont) return;
    FParentFont = v;
    if (v) Perform(CM_PARENTFONTCHANGED);
}

void TControl::FontChanged()
{
    if (!FSettingParentFont) FParentFont = false;
    Perform(CM_FONTCHANGED);
}

void TControl::SetColor(TColor v)
{
    FParentColor = false;
    if (v == FColor) return;
    FColor = v;
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool v)
{
    if (v == FParentColor) return;
    FParentColor = v;
    if (v) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetCursor(TCursor v)
{
    // A numbered cursor may hold another picture now: the window takes it again.
    if (v == FCursor && v <= 0) return;
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->Bridge()) {
        ApplyWidgetCursor(w->Bridge()->Widget, v);
        w->Bridge()->ChildCursor = crDefault;
    }
    if (v == FCursor) return;
    FCursor = v;
    Perform(CM_CURSORCHANGED);
}

void TControl::Invalidate()
{
    // A control without a window is painted by its parent: only its own rectangle.
    if (FParent && FVisible) FParent->InvalidateRect(BoundsRect());
}

void TControl::Update()
{
    if (FParent) FParent->Update();
}

void TControl::Repaint()
{
    Invalidate();
    Update();
}

void TControl::BringToFront()
{
    if (!FParent) return;
    auto& v = FParent->FControls;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    v.push_back(this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->Bridge() && w->Bridge()->Widget) w->Bridge()->Widget->raise();
    Invalidate();
}

void TControl::SendToBack()
{
    if (!FParent) return;
    auto& v = FParent->FControls;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    v.insert(v.begin(), this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->Bridge() && w->Bridge()->Widget) w->Bridge()->Widget->lower();
    Invalidate();
}

bool TControl::GetMouseCapture() const { return CaptureControl == this; }

void TControl::SetMouseCapture(bool v)
{
    if (v) SetCaptureControl(this);
    else if (CaptureControl == this) SetCaptureControl(nullptr);
}

// ================================================================ TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl()
{
    Destroying();
    // A pop-up's input route must not outlive it: the toolkit events the rest of the destruction
    // raises would otherwise be routed through a half-destroyed control.
    ClearPopupInputRoute(this);
    if (TCustomForm* f = GetParentForm(this); f && f != static_cast<TControl*>(this)) f->DefocusControl(this, true);
    // Children go first: their windows live inside this one.
    while (!FControls.empty()) {
        TControl* c = FControls.back();
        RemoveControl(c);
        delete c;
    }
    DestroyHandle();
}

void TWinControl::InsertControl(TControl* c)
{
    if (std::find(FControls.begin(), FControls.end(), c) != FControls.end()) return;
    FControls.push_back(c);
    c->FParent = this;
    c->FAnchorRight = ClientWidth() - (c->FLeft + c->FWidth);
    c->FAnchorBottom = ClientHeight() - (c->FTop + c->FHeight);
    if (auto* w = dynamic_cast<TWinControl*>(c)) {
        FTabList.push_back(w);
        if (FBridge) w->HandleNeeded();
    }
    Perform(CM_CONTROLCHANGE, reinterpret_cast<intptr_t>(c), 1);
    if (c->GetAlign() != alNone) Realign();
    Invalidate();
}

void TWinControl::RemoveControl(TControl* c)
{
    auto it = std::find(FControls.begin(), FControls.end(), c);
    if (it == FControls.end()) return;
    if (TCustomForm* f = GetParentForm(this); f && dynamic_cast<TWinControl*>(c))
        f->DefocusControl(static_cast<TWinControl*>(c), true);
    Perform(CM_CONTROLCHANGE, reinterpret_cast<intptr_t>(c), 0);
    FControls.erase(std::find(FControls.begin(), FControls.end(), c));
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), c), FTabList.end());
    c->FParent = nullptr;
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
    if (c->GetAlign() != alNone) Realign();
    Invalidate();
}

bool TWinControl::ContainsControl(const TControl* Control) const
{
    for (const TControl* c = Control; c; c = c->GetParent())
        if (c == this) return true;
    return false;
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) const
{
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        if (!AllowWinControls && dynamic_cast<TWinControl*>(c)) continue;
        if (!c->GetVisible() || (!c->GetEnabled() && !AllowDisabled)) continue;
        if (PtInRect(c->BoundsRect(), Pos)) return c;
    }
    return nullptr;
}

void TWinControl::Broadcast(TMessage& Message)
{
    for (size_t i = 0; i < FControls.size(); ++i) {
        FControls[i]->WndProc(Message);
        if (Message.Result != 0) return;
    }
}

void TWinControl::NotifyControls(uint32_t Msg)
{
    TMessage m{Msg, 0, 0, 0};
    const TControlList copy = FControls;
    for (TControl* c : copy) {
        m.Result = 0;
        c->WndProc(m);
    }
}

void TWinControl::EnableAlign()
{
    if (FAlignLevel > 0 && --FAlignLevel == 0) Realign();
}

void TWinControl::Realign()
{
    if (FAlignLevel > 0 || FAligning) return;
    AlignAll();
}

void TWinControl::AlignAll()
{
    FAligning = true;
    TRect r = GetClientRect();
    AdjustClientRect(r);
    AlignControls(nullptr, r);
    FAligning = false;
}

void TWinControl::AlignControls(TControl*, TRect& r)
{
    auto pick = [&](TAlign a) {
        std::vector<TControl*> v;
        for (TControl* c : FControls)
            if (c->GetAlign() == a && c->GetVisible()) v.push_back(c);
        std::stable_sort(v.begin(), v.end(), [a](TControl* x, TControl* y) {
            switch (a) {
            case alTop: return x->GetTop() < y->GetTop();
            case alBottom: return x->GetTop() + x->GetHeight() > y->GetTop() + y->GetHeight();
            case alLeft: return x->GetLeft() < y->GetLeft();
            case alRight: return x->GetLeft() + x->GetWidth() > y->GetLeft() + y->GetWidth();
            default: return false;
            }
        });
        return v;
    };
    for (TControl* c : pick(alTop)) {
        c->SetBounds(r.Left, r.Top, r.Width(), c->GetHeight());
        r.Top += c->GetHeight();
    }
    for (TControl* c : pick(alBottom)) {
        c->SetBounds(r.Left, r.Bottom - c->GetHeight(), r.Width(), c->GetHeight());
        r.Bottom -= c->GetHeight();
    }
    for (TControl* c : pick(alLeft)) {
        c->SetBounds(r.Left, r.Top, c->GetWidth(), r.Height());
        r.Left += c->GetWidth();
    }
    for (TControl* c : pick(alRight)) {
        c->SetBounds(r.Right - c->GetWidth(), r.Top, c->GetWidth(), r.Height());
        r.Right -= c->GetWidth();
    }
    for (TControl* c : pick(alClient)) c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TWinControl::AnchorChildren(int oldW, int oldH)
{
    const int cw = ClientWidth(), ch = ClientHeight();
    if (oldW < 0) return;
    for (TControl* c : FControls) {
        if (c->GetAlign() != alNone) continue;
        const TAnchors a = c->GetAnchors();
        int l = c->FLeft, t = c->FTop, w = c->FWidth, h = c->FHeight;
        const int keepR = c->FAnchorRight, keepB = c->FAnchorBottom;
        if (a & akRight) {
            if (a & akLeft) w = cw - keepR - l;
            else l = cw - keepR - w;
        }
        if (a & akBottom) {
            if (a & akTop) h = ch - keepB - t;
            else t = ch - keepB - h;
        }
        if ((a & (akRight | akBottom)) != 0) c->SetBounds(l, t, w, h);
        c->FAnchorRight = keepR;
        c->FAnchorBottom = keepB;
    }
    (void)oldH;
}

void TWinControl::BoundsChanged()
{
    if (FBridge) FBridge->SyncGeometry();
    const int cw = ClientWidth(), ch = ClientHeight();
    if (cw != FLastAlignW || ch != FLastAlignH) {
        AnchorChildren(FLastAlignW, FLastAlignH);
        FLastAlignW = cw;
        FLastAlignH = ch;
        Realign();
        if (FBridge) FBridge->Invalidate();
    }
}

void TWinControl::Resize() { TControl::Resize(); }

void TWinControl::SetParent(TWinControl* AParent)
{
    if (AParent == FParent) return;
    const bool hadHandle = FBridge != nullptr;
    TControl::SetParent(AParent);
    if (hadHandle && !FParent) DestroyHandle();
}

TRect TWinControl::GetClientRect() const { return ExcludeScrollBars(this, TControl::GetClientRect()); }

TPoint TWinControl::ClientOrigin() const { return TControl::ClientOrigin(); }

bool TWinControl::Showing() const { return TControl::Showing(); }

void TWinControl::SetVisible(bool v)
{
    TControl::SetVisible(v);
    if (FBridge) FBridge->SyncVisible();
}

void TWinControl::SetEnabled(bool v)
{
    TControl::SetEnabled(v);
    if (FBridge) FBridge->SyncEnabled();
}

namespace {

// A windowless child has no window to show its cursor: the window under it shows it while the
// mouse is over the child, and its own again once the mouse leaves the child.
void ShowChildCursor(TWinControl& w, TPoint p)
{
    TWidgetBridge* b = w.Bridge();
    if (!b || !b->Widget) return;
    // A child that holds the mouse keeps its cursor wherever the mouse goes.
    TControl* child = GetCaptureControl();
    if (!child || child->GetParent() != &w) child = w.ControlAtPos(p, false);
    const TCursor want = child && !dynamic_cast<TWinControl*>(child) ? child->GetCursor() : crDefault;
    if (want == b->ChildCursor) return;
    ApplyWidgetCursor(b->Widget, want != crDefault ? want : w.GetCursor());
    b->ChildCursor = want;
}

} // namespace

void TWinControl::WndProc(TMessage& m)
{
    // After the child's own handling, which may change its cursor.
    const bool toChild = IsMouseMessage(m.Msg) && IsControlMouseMsg(m);
    if (m.Msg == WM_MOUSEMOVE) ShowChildCursor(*this, MessagePos(m));
    if (toChild) return;
    TControl::WndProc(m);
}

bool TWinControl::IsControlMouseMsg(TMessage& m)
{
    TControl* cap = GetCaptureControl();
    TControl* target = nullptr;
    const TPoint p = MessagePos(m);
    if (cap && cap != this && cap->GetParent() == this && !dynamic_cast<TWinControl*>(cap)) target = cap;
    else if (!cap) target = ControlAtPos(p, false);
    if (!target) return false;
    m.Result = target->Perform(m.Msg, m.WParam, MakeLParam(p.X - target->GetLeft(), p.Y - target->GetTop()));
    return true;
}

void TWinControl::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case WM_PAINT:
        PaintBackBuffer();
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (!DoKeyDown(m)) DefaultHandler(m);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (!DoKeyUp(m)) DefaultHandler(m);
        break;
    case WM_CHAR:
    case WM_SYSCHAR:
        if (!DoKeyPress(m)) DefaultHandler(m);
        break;
    case WM_SETFOCUS:
        if (TCustomForm* f = GetParentForm(this)) f->SetFocusedControl(this);
        DefaultHandler(m);
        break;
    case CM_ENTER: DoEnter(); break;
    case CM_EXIT: DoExit(); break;
    case CM_RECREATEWND: {
        // The new window takes the focus the old one had.
        const bool wasFocused = Focused();
        RecreateWnd();
        if (wasFocused && CanFocus()) SetFocus();
        break;
    }
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
    case CM_FOCUSCHANGED:
        Broadcast(m);
        break;
    case CM_CHILDKEY:
        if (FParent) m.Result = FParent->Perform(m.Msg, m.WParam, m.LParam);
        break;
    case CM_FONTCHANGED:
        TControl::Dispatch(m);
        NotifyControls(CM_PARENTFONTCHANGED);
        if (FBridge) FBridge->SyncFont();
        break;
    case CM_COLORCHANGED:
        TControl::Dispatch(m);
        NotifyControls(CM_PARENTCOLORCHANGED);
        if (FBridge) FBridge->SyncColor();
        break;
    case CM_SHOWHINTCHANGED:
        NotifyControls(CM_PARENTSHOWHINTCHANGED);
        break;
    case CM_TEXTCHANGED:
        TControl::Dispatch(m);
        if (FBridge) FBridge->SyncText();
        break;
    case CM_ENABLEDCHANGED:
        if (!GetEnabled()) {
            if (TCustomForm* f = GetParentForm(this); f && f != static_cast<TControl*>(this) && ContainsControl(f->GetActiveControl()))
                f->DefocusControl(this, false);
        }
        TControl::Dispatch(m);
        break;
    case WM_CONTEXTMENU: {
        if (m.Result == 0) {
            const TPoint sp = MessagePos(m);
            if (!(sp.X == -1 && sp.Y == -1)) {
                if (TControl* c = ControlAtPos(ScreenToClient(sp), false)) m.Result = c->Perform(WM_CONTEXTMENU, 0, m.LParam);
            }
        }
        if (m.Result == 0) TControl::Dispatch(m);
        break;
    }
    default:
        TControl::Dispatch(m);
        break;
    }
}

namespace {
void SendHelp(TWinControl* c)
{
    THelpInfo info;
    info.iContextType = HELPINFO_WINDOW;
    info.hItemHandle = c;
    info.dwContextId = c->HelpContext;
    info.MousePos = GetCursorPos();
    TMessage m{WM_HELP, 0, reinterpret_cast<intptr_t>(&info), 0};
    DeliverMessage(c, m);
}
} // namespace

void TWinControl::DefaultHandler(TMessage& m)
{
    if (FBridge && FBridge->Pending == &m) FBridge->NativeAllowed = true;
    switch (m.Msg) {
    case WM_KEYDOWN:
        if (m.WParam == VK_F1) SendHelp(this);
        break;
    case WM_HELP:
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        if (FParent) m.Result = FParent->Perform(m.Msg, m.WParam, m.LParam);
        break;
    case WM_GETDLGCODE:
        m.Result = FBridge ? FBridge->DialogCode() : 0;
        break;
    default:
        TControl::DefaultHandler(m);
        break;
    }
}

bool TWinControl::DoKeyDown(TMessage& m)
{
    TCustomForm* form = GetParentForm(this);
    // A form that previews keys sees them first, through its own key handling.
    if (form && form != static_cast<TControl*>(this) && form->KeyPreview &&
        static_cast<TWinControl*>(form)->DoKeyDown(m))
        return true;
    uint16_t key = static_cast<uint16_t>(m.WParam);
    const TShiftState shift = KeyDataToShift(m.LParam);
    KeyDown(key, shift);
    m.WParam = key;
    return key == 0;
}

bool TWinControl::DoKeyUp(TMessage& m)
{
    TCustomForm* form = GetParentForm(this);
    if (form && form != static_cast<TControl*>(this) && form->KeyPreview &&
        static_cast<TWinControl*>(form)->DoKeyUp(m))
        return true;
    uint16_t key = static_cast<uint16_t>(m.WParam);
    const TShiftState shift = KeyDataToShift(m.LParam);
    KeyUp(key, shift);
    m.WParam = key;
    return key == 0;
}

bool TWinControl::DoKeyPress(TMessage& m)
{
    TCustomForm* form = GetParentForm(this);
    if (form && form != static_cast<TControl*>(this) && form->KeyPreview &&
        static_cast<TWinControl*>(form)->DoKeyPress(m))
        return true;
    char32_t ch = static_cast<char32_t>(m.WParam);
    KeyPress(ch);
    m.WParam = static_cast<intptr_t>(ch);
    return ch == 0;
}

void TWinControl::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(uint16_t& Key, TShiftState Shift)
{
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char32_t& Key)
{
    if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::DoEnter()
{
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit) OnExit(this);
}

bool TWinControl::CanFocus() const
{
    const TCustomForm* form = GetParentForm(this);
    if (!form) return false;
    for (const TControl* c = this; c; c = c->GetParent())
        if (!c->GetVisible() || !c->GetEnabled()) return false;
    return true;
}

bool TWinControl::Focused() const
{
    const TCustomForm* form = GetParentForm(this);
    return form && form->GetActiveControl() == this;
}

void TWinControl::SetFocus()
{
    TCustomForm* form = GetParentForm(this);
    if (!form) throw EInvalidOperation("Control has no parent window");
    form->FocusControl(this);
}

int TWinControl::GetTabOrder() const
{
    if (!FParent) return -1;
    const auto& v = FParent->FTabList;
    auto it = std::find(v.begin(), v.end(), this);
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

void TWinControl::SetTabOrder(int v)
{
    if (!FParent) return;
    auto& list = FParent->FTabList;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    v = std::clamp(v, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + v, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const
{
    for (TWinControl* c : FTabList) {
        list.push_back(c);
        c->GetTabOrderList(list);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* Cur, bool GoForward, bool CheckTabStop, bool CheckParent) const
{
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    const int n = static_cast<int>(list.size());
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (list[i] == Cur) start = i;
    if (start < 0) start = GoForward ? n - 1 : 0;
    int i = start;
    for (int k = 0; k < n; ++k) {
        i = GoForward ? (i + 1) % n : (i - 1 + n) % n;
        TWinControl* c = list[i];
        if (c == Cur && k > 0) break;
        if ((!CheckTabStop || c->GetTabStop()) && (!CheckParent || c->GetParent() == this) && c->CanFocus())
            return c;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* Cur, bool GoForward, bool CheckTabStop)
{
    if (TWinControl* c = FindNextControl(Cur, GoForward, CheckTabStop, !CheckTabStop)) c->SetFocus();
}

// ---- window

void TWinControl::HandleNeeded()
{
    if (FBridge) return;
    if (FParent) FParent->HandleNeeded();
    else EnsureLoaded();
    if (FBridge) return; // the parent made this one with its children
    EnsureQtApplication();
    FBridge = CreateBridge();
    FBridge->Create(FParent && FParent->FBridge ? FParent->FBridge->Widget : nullptr);
    FBridge->SyncFont();
    FBridge->SyncColor();
    FBridge->SyncText();
    FBridge->SyncEnabled();
    FBridge->SyncGeometry();
    if (GetCursor() != crDefault) ApplyWidgetCursor(FBridge->Widget, GetCursor());
    CreateWnd();
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->HandleNeeded();
    FBridge->SyncVisible();
}

void TWinControl::DestroyHandle()
{
    if (!FBridge) return;
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
    if (CaptureControl == this) SetCaptureControl(nullptr);
    DestroyWnd();
    DisposeBridge(std::move(FBridge));
}

void TWinControl::RecreateWnd()
{
    if (!FBridge) return;
    DestroyHandle();
    HandleNeeded();
}

std::unique_ptr<TWidgetBridge> TWinControl::CreateBridge() { return std::make_unique<TWidgetBridge>(this); }

void TWinControl::Invalidate()
{
    if (FBridge) FBridge->Invalidate();
}

void TWinControl::InvalidateRect(const TRect& r)
{
    if (FBridge) FBridge->InvalidateRegion(TRegion(r));
}

void TWinControl::InvalidateRegion(const TRegion& r)
{
    if (FBridge) FBridge->InvalidateRegion(r);
}

const TRegion* TWinControl::PaintRegion() const
{
    return FBridge && !FBridge->Painting.IsEmpty() ? &FBridge->Painting : nullptr;
}

void TWinControl::Update()
{
    if (FBridge && FBridge->Widget) FBridge->Widget->repaint();
}

TPaintBuffer& TWinControl::BackBuffer()
{
    if (!FBackBuffer) FBackBuffer = std::make_unique<TPaintBuffer>();
    const TRect cr = GetClientRect();
    FBackBuffer->Resize(cr.Width(), cr.Height(), GetColor());
    return *FBackBuffer;
}

void TWinControl::PaintBackBuffer()
{
    TPaintBuffer& buf = BackBuffer();
    TCanvas canvas;
    CanvasSetSurface(canvas, &buf, {0, 0}, nullptr);
    if (const TRegion* region = PaintRegion()) CanvasLimitToRegion(canvas, *region);
    if (!(ControlStyle & csOpaque)) {
        canvas.Brush->SetColor(GetColor());
        canvas.FillRect(GetClientRect());
    }
    PaintWindow(canvas);
    PaintControls(canvas);
    buf.EndPaint();
}

void TWinControl::PaintWindow(TCanvas&) {}

void TWinControl::PaintControls(TCanvas&)
{
    TPaintBuffer& buf = BackBuffer();
    const TRect client = GetClientRect();
    const TRegion* region = PaintRegion();
    const TControlList copy = FControls;
    for (TControl* c : copy) {
        auto* g = dynamic_cast<TGraphicControl*>(c);
        if (!g || !g->GetVisible()) continue;
        TRect clip;
        if (!IntersectRect(clip, g->BoundsRect(), client)) continue;
        TRegion part(clip);
        if (region) part.Intersect(*region);
        if (part.IsEmpty()) continue;
        TCanvas& canvas = *g->GetCanvas();
        CanvasSetSurface(canvas, &buf, {g->GetLeft(), g->GetTop()}, &clip);
        if (region) CanvasLimitToRegion(canvas, *region);
        g->Perform(WM_PAINT);
        CanvasEndPaint(canvas);
        // Drawing outside of painting reaches the whole control again.
        if (region) CanvasSetSurface(canvas, &buf, {g->GetLeft(), g->GetTop()}, &clip);
    }
}

void TWinControl::PaintTo(TCanvas& canvas, int X, int Y)
{
    EnsureLoaded();
    // Own controls paint without a window; native ones are rendered by theirs.
    const bool own = FBridge ? FBridge->OwnPainted : CreateBridge()->OwnPainted;
    if (own) {
        Perform(WM_PAINT);
        QImage img = *BackBuffer().Image;
        CanvasDrawImage(canvas, X, Y, img);
        PaintScrollBars(this, canvas, X, Y);
    } else {
        HandleNeeded();
        CanvasDrawImage(canvas, X, Y, FBridge->Grab());
    }
    const TRect client = GetClientRect();
    for (TControl* c : FControls) {
        auto* w = dynamic_cast<TWinControl*>(c);
        if (!w || !w->GetVisible()) continue;
        const int saved = canvas.SaveState();
        canvas.IntersectClipRect(Rect(X + client.Left, Y + client.Top, X + client.Right, Y + client.Bottom));
        w->PaintTo(canvas, X + w->GetLeft(), Y + w->GetTop());
        canvas.RestoreState(saved);
    }
}

void TWinControl::PaintTo(TBitmap& Bitmap)
{
    const TRect cr = GetClientRect();
    Bitmap.SetSize(cr.Width(), cr.Height());
    PaintTo(*Bitmap.GetCanvas(), 0, 0);
    Bitmap.Buffer().EndPaint();
}

// ================================================================ TCustomControl and TGraphicControl

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TCanvas>())
{
    CanvasSetSurfaceProvider(*FCanvas, [this](TCanvas& c) {
        TPaintBuffer& buf = BackBuffer();
        if (CanvasTarget(c) != &buf) CanvasSetSurface(c, &buf, {0, 0}, nullptr);
        if (Bridge() && !Bridge()->InPaint) Bridge()->Blit();
    });
}

TCustomControl::~TCustomControl()
{
    CanvasEndPaint(*FCanvas);
    CanvasSetSurfaceProvider(*FCanvas, nullptr);
}

void TCustomControl::PaintWindow(TCanvas&)
{
    TPaintBuffer& buf = BackBuffer();
    CanvasSetSurface(*FCanvas, &buf, {0, 0}, nullptr);
    const TRegion* region = PaintRegion();
    if (region) CanvasLimitToRegion(*FCanvas, *region);
    const bool wasIn = Bridge() && Bridge()->InPaint;
    if (Bridge()) Bridge()->InPaint = true;
    // Drawing outside of painting reaches the whole client area again.
    auto done = [&] {
        if (Bridge()) Bridge()->InPaint = wasIn;
        CanvasEndPaint(*FCanvas);
        if (region) CanvasSetSurface(*FCanvas, &buf, {0, 0}, nullptr);
    };
    try {
        Paint();
    } catch (...) {
        done();
        throw;
    }
    done();
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(std::make_unique<TCanvas>())
{
    CanvasSetSurfaceProvider(*FCanvas, [this](TCanvas& c) {
        TWinControl* p = GetParent();
        if (!p) {
            if (CanvasTarget(c)) CanvasSetSurface(c, nullptr, {}, nullptr);
            return;
        }
        TPaintBuffer& buf = p->BackBuffer();
        const TPoint origin{GetLeft(), GetTop()};
        if (CanvasTarget(c) != &buf || CanvasBaseOrigin(c) != origin) {
            TRect clip;
            IntersectRect(clip, BoundsRect(), p->GetClientRect());
            CanvasSetSurface(c, &buf, origin, &clip);
        }
        if (p->Bridge() && !p->Bridge()->InPaint) p->Bridge()->Blit();
    });
}

TGraphicControl::~TGraphicControl()
{
    CanvasEndPaint(*FCanvas);
    CanvasSetSurfaceProvider(*FCanvas, nullptr);
}

void TGraphicControl::Dispatch(TMessage& m)
{
    if (m.Msg == WM_PAINT) {
        TWinControl* p = GetParent();
        const bool wasIn = p && p->Bridge() && p->Bridge()->InPaint;
        if (p && p->Bridge()) p->Bridge()->InPaint = true;
        Paint();
        if (p && p->Bridge()) p->Bridge()->InPaint = wasIn;
        return;
    }
    TControl::Dispatch(m);
}

// ================================================================ message delivery

intptr_t SendMessage(TControl* Control, uint32_t Msg, intptr_t WParam, intptr_t LParam)
{
    if (!Control) return 0;
    TMessage m{Msg, WParam, LParam, 0};
    DeliverMessage(Control, m);
    return m.Result;
}

void PostMessage(TControl* Control, uint32_t Msg, intptr_t WParam, intptr_t LParam)
{
    if (!Control) return;
    EnsureQtApplication();
    const uint64_t serial = Control->Serial();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [serial, Msg, WParam, LParam] {
            auto it = LiveControls().find(serial);
            if (it == LiveControls().end()) return;
            try {
                SendMessage(it->second, Msg, WParam, LParam);
            } catch (const std::exception& e) {
                if (Application) Application->HandleException(it->second, e);
            }
        },
        Qt::QueuedConnection);
}

void SetCallWndProcHook(std::function<bool(TMessage&)> hook) { WndProcHook = std::move(hook); }
bool CallWndProcHookInstalled() { return static_cast<bool>(WndProcHook); }

// ================================================================ input

TShiftState GetShiftState() { return CurrentShift; }

namespace {
bool LeftAltHeld = false, RightAltHeld = false;
}  // namespace

void NoteAltKey(bool Right, bool Down) { (Right ? RightAltHeld : LeftAltHeld) = Down; }

bool IsKeyHeld(uint16_t Key)
{
    switch (Key) {
    case VK_SHIFT: return (CurrentShift & ssShift) != 0;
    case VK_CONTROL: return (CurrentShift & ssCtrl) != 0;
    case VK_MENU: return (CurrentShift & ssAlt) != 0 || LeftAltHeld || RightAltHeld;
    case VK_LMENU: return LeftAltHeld;
    case VK_RMENU: return RightAltHeld;
    default: return false;
    }
}

TShiftState GetMouseButtonsHeld() { return HeldMouseButtons; }

TControl* GetCaptureControl() { return CaptureControl; }

void SetCaptureControl(TControl* Control)
{
    if (Control == CaptureControl) return;
    TControl* old = CaptureControl;
    CaptureControl = Control;
    auto windowOf = [](TControl* c) -> TWinControl* {
        if (!c) return nullptr;
        if (auto* w = dynamic_cast<TWinControl*>(c)) return w;
        return c->GetParent();
    };
    if (TWinControl* w = windowOf(old); w && w->Bridge() && w->Bridge()->Widget && w->Bridge()->Widget->isVisible())
        w->Bridge()->Widget->releaseMouse();
    if (old) old->Perform(WM_CAPTURECHANGED, 0, reinterpret_cast<intptr_t>(Control));
    if (TWinControl* w = windowOf(Control); w && w->Bridge() && w->Bridge()->Widget && w->Bridge()->Widget->isVisible())
        w->Bridge()->Widget->grabMouse();
}

TPoint GetCursorPos()
{
    if (CursorPosSet) return LastCursorPos;
    if (!QCoreApplication::instance()) return {};
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

void SetCursorPos(TPoint p)
{
    LastCursorPos = p;
    CursorPosSet = true;
    if (QCoreApplication::instance()) QCursor::setPos(p.X, p.Y);
}

TControl* FindDragTarget(TPoint ScreenPos, bool AllowDisabled)
{
    if (!Screen) return nullptr;
    const auto clientHolds = [&ScreenPos](const TCustomForm* f, const TRect& client) {
        const TPoint o = f->ClientOrigin();
        return PtInRect(Bounds(o.X + client.Left, o.Y + client.Top, client.Width(), client.Height()), ScreenPos);
    };
    // The top-most visible form under the point (the last shown first); an MDI frame's children
    // lie on its MDI client, the front one first.
    for (int i = Screen->FormCount() - 1; i >= 0; --i) {
        TCustomForm* f = Screen->Forms(i);
        if (!f->Showing() || f->MDIFrame() || !clientHolds(f, f->GetClientRect())) continue;
        TControl* c = f;
        if (clientHolds(f, f->MDIClientRect()))
            for (int k = 0; k < f->MDIChildCount(); ++k) {
                TCustomForm* child = f->MDIChildren(k);
                if (child->Showing() && child->GetWindowState() != wsMinimized && clientHolds(child, child->GetClientRect())) {
                    c = child;
                    break;
                }
            }
        while (auto* w = dynamic_cast<TWinControl*>(c)) {
            TControl* child = w->ControlAtPos(w->ScreenToClient(ScreenPos), AllowDisabled, true);
            if (!child) break;
            c = child;
        }
        return c;
    }
    return nullptr;
}

namespace {

bool ModalFormShowing()
{
    for (int i = 0; Screen && i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->GetVisible() && (Screen->Forms(i)->FormState() & fsModal)) return true;
    return false;
}

} // namespace

// A key press as the keyboard delivers it. Answers whether the native widget may handle it.
bool KeyboardKeyDownInternal(TWinControl* Target, uint16_t Key, TShiftState Shift, TMessage* record,
                             TWidgetBridge* bridge)
{
    CurrentShift = Shift;
    if (!Target) return false;
    TCustomForm* form = GetParentForm(Target);
    for (TControl* c = Target; c; c = c->GetParent())
        if (c->GetPopupMenu() && c->GetPopupMenu()->IsShortCut(Key, Shift)) return false;
    if (form && form->IsShortCut(Key, Shift)) return false;
    // As the application's own key check: the main form's menu serves the other windows too,
    // while no modal window is up.
    if (TCustomForm* main = Application ? Application->MainForm : nullptr;
        main && form != main && main->GetVisible() && !ModalFormShowing() && main->IsShortCut(Key, Shift))
        return false;
    if (Target->Perform(CM_CHILDKEY, Key, reinterpret_cast<intptr_t>(Target)) != 0) return false;
    const intptr_t keyData = (Shift & ssAlt) ? 0x20000000 : 0;
    uint32_t mask = 0;
    switch (Key) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN: case VK_EXECUTE: case VK_ESCAPE: case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    default: break;
    }
    if (mask && Target->Perform(CM_WANTSPECIALKEY, Key) == 0 && (Target->Perform(WM_GETDLGCODE) & mask) == 0 &&
        form && form->Perform(CM_DIALOGKEY, Key, keyData) != 0)
        return false;
    TMessage m{(Shift & ssAlt) ? uint32_t(WM_SYSKEYDOWN) : uint32_t(WM_KEYDOWN), Key, keyData, 0};
    bool native = false;
    {
        const TBridgeDelivery delivery(bridge, m);
        DeliverMessage(Target, m);
        native = delivery.NativeAllowed();
    }
    if (record) *record = m;
    return native;
}

void KeyboardKeyDown(TWinControl* Target, uint16_t Key, TShiftState Shift)
{
    // A whole key stroke: the modifiers are released again afterwards.
    const TShiftState saved = CurrentShift;
    KeyboardKeyDownInternal(Target, Key, Shift, nullptr, nullptr);
    CurrentShift = saved;
}

void KeyboardChar(TWinControl* Target, char32_t Ch)
{
    if (!Target) return;
    if (OfferDialogChar(Target, Ch)) return;
    SendMessage(Target, WM_CHAR, static_cast<intptr_t>(Ch), 0);
}

bool OfferDialogChar(TWinControl* Target, char32_t Ch)
{
    // A control that takes typed characters (an edit, a table) keeps them: a letter typed into it
    // never picks a tab or button with that accelerator.
    if ((Target->Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) != 0) return false;
    TCustomForm* form = GetParentForm(Target);
    return form && form->Perform(CM_DIALOGCHAR, Ch) != 0;
}

void MouseInput(TWinControl* Target, uint32_t Msg, TPoint ClientPos, TShiftState Shift)
{
    MouseInputInternal(Target, Msg, ClientPos, Shift, nullptr);
}

bool MouseInputInternal(TWinControl* Target, uint32_t Msg, TPoint ClientPos, TShiftState Shift, TWidgetBridge* bridge)
{
    if (!Target) return false;
    CurrentShift = Shift & (ssShift | ssAlt | ssCtrl);
    // Only presses and releases change what is held: moves may be synthetic.
    if (Msg != WM_MOUSEMOVE && Msg != WM_MOUSEWHEEL && Msg != WM_MOUSEHWHEEL)
        HeldMouseButtons = Shift & (ssLeft | ssRight | ssMiddle);
    const TPoint screen = Target->ClientToScreen(ClientPos);
    LastCursorPos = screen;
    CursorPosSet = true;
    TControl* cap = GetCaptureControl();
    if (cap && cap != Target && cap->GetParent() != Target) {
        TWinControl* w = dynamic_cast<TWinControl*>(cap);
        if (!w) w = cap->GetParent();
        if (w) {
            Target = w;
            ClientPos = w->ScreenToClient(screen);
        }
    }
    if (Msg == WM_MOUSEMOVE && Application) {
        TControl* over = Target->ControlAtPos(ClientPos, true);
        Application->MouseMovedOver(over ? over : Target);
    }
    TMessage m{Msg, ShiftToKeys(Shift), PointToLParam(ClientPos), 0};
    const bool direct = bridge && bridge->Control == Target;
    bool native = false;
    {
        const TBridgeDelivery delivery(direct ? bridge : nullptr, m);
        DeliverMessage(Target, m);
        native = delivery.NativeAllowed();
    }
    if (Msg == WM_RBUTTONUP) SendMessage(Target, WM_CONTEXTMENU, reinterpret_cast<intptr_t>(Target), PointToLParam(screen));
    return native;
}

// ================================================================ system metrics

int GetSystemMetrics(int index)
{
    auto it = MetricOverrides().find(index);
    if (it != MetricOverrides().end()) return it->second;
    switch (index) {
    case SM_CXSCREEN: return Screen ? Screen->Width() : 800;
    case SM_CYSCREEN: return Screen ? Screen->Height() : 600;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CXHSCROLL: case SM_CYVTHUMB: case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 19;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CYSMCAPTION: return 17;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    default: return 0;
    }
}

void SetSystemMetricForTest(int index, int value)
{
    if (value < 0) MetricOverrides().erase(index);
    else MetricOverrides()[index] = value;
}
