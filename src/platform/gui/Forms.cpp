#include "platform/gui/Forms.h"
#include "platform/gui/MainThread.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFontDatabase>
#include <QImage>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <climits>

#include "platform/gui/Dialogs.h"
#include "platform/gui/FormBridge.h"
#include "platform/gui/GuiInternal.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Popups.h"
#include "platform/rtl/Exceptions.h"

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

// ================================================================ form window

namespace {

Qt::WindowFlags DesktopWindowFlags(const TCustomForm& f)
{
    Qt::WindowFlags fl = Qt::Window;
    switch (f.GetBorderStyle()) {
    case bsNone: fl |= Qt::FramelessWindowHint; break;
    case bsDialog: fl = Qt::Dialog; break;
    case bsToolWindow: case bsSizeToolWin: fl = Qt::Tool; break;
    default: break;
    }
    if (f.GetBorderStyle() != bsNone) {
        fl |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        const TBorderIcons bi = f.GetBorderIcons();
        if (bi & biSystemMenu) fl |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if ((bi & biMinimize) && f.GetBorderStyle() != bsDialog) fl |= Qt::WindowMinimizeButtonHint;
        if ((bi & biMaximize) && f.GetBorderStyle() != bsDialog) fl |= Qt::WindowMaximizeButtonHint;
        if (bi & biHelp) fl |= Qt::WindowContextHelpButtonHint;
    }
    if (f.GetFormStyle() == fsStayOnTop) fl |= Qt::WindowStaysOnTopHint;
    return fl;
}

} // namespace

void OwnByMainWindow(QWidget* window)
{
    TCustomForm* main = Application ? Application->MainForm : nullptr;
    if (!window || !main || !main->GetVisible() || !main->Bridge() || !main->Bridge()->Widget) return;
    QWidget* owner = main->Bridge()->Widget->window();
    if (owner == window || !owner->windowHandle()) return;
    // The desktop keeps a window above the one it belongs to only when it is of a dependent kind.
    if (window->windowType() == Qt::Window)
        window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    window->winId();
    if (QWindow* handle = window->windowHandle()) handle->setTransientParent(owner->windowHandle());
}

QWidget* TFormBridge::MakeWidget(QWidget* parent)
{
    QWidget* w = TWidgetBridge::MakeWidget(parent);
    if (!parent) {
        TCustomForm* frame = Form->MDIFrame();
        if (!frame || !Embed(w, frame)) w->setWindowFlags(DesktopWindowFlags(*Form));
        if (Form->GetFormStyle() == fsMDIForm) MakeArea(w);
    }
    w->setWindowTitle(ToQString(Form->GetCaption()));
    return w;
}

void TFormBridge::SyncText()
{
    if (!Widget) return;
    Widget->setWindowTitle(ToQString(Form->GetCaption()));
    NameSubWindow();
}

void TFormBridge::SyncVisible()
{
    if (!Widget) return;
    if (Sub) {
        SyncSubWindow();
        return;
    }
    if (!Form->GetVisible()) {
        Widget->hide();
        return;
    }
    if (Widget->isWindow() && !Form->GetParent()) OwnByMainWindow(Widget);
    switch (Form->GetWindowState()) {
    case wsMaximized:
        // The form takes the work area at once, not when the desktop gets round to it, so that
        // what is placed in it meanwhile sees the room it will have.
        if (Widget->isWindow() && !Widget->isMaximized() && Screen) {
            const TRect area = Screen->MonitorFromWindow(Form)->WorkareaRect;
            Syncing = true;
            Form->SetBounds(area.Left, area.Top, area.Width(), area.Height());
            Syncing = false;
        }
        Widget->showMaximized();
        break;
    case wsMinimized: Widget->showMinimized(); break;
    default: Widget->show(); break;
    }
}

bool TFormBridge::NativeEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Close: {
        if (Closing) return false;
        SendMessage(Form, WM_CLOSE, 0, 0);
        // The form decides: a hidden (or freed) form lets the window go.
        e->ignore();
        return true;
    }
    case QEvent::WindowActivate:
        // Qt tells every widget of the window; only the window's own form is activated.
        if (Widget && Widget->isWindow()) Form->Perform(CM_ACTIVATE);
        return false;
    case QEvent::WindowDeactivate:
        if (Widget && Widget->isWindow()) Form->Perform(CM_DEACTIVATE);
        return false;
    case QEvent::Resize:
        if (Widget && Widget->isWindow() && !Syncing) {
            const QSize s = Widget->size();
            if (s.width() != Form->ClientWidth() || s.height() != Form->ClientHeight()) {
                Syncing = true;
                Form->SetClientSize(s.width(), s.height());
                Syncing = false;
            }
        }
        return false;
    case QEvent::Move:
        // The desktop places and moves windows itself: the form's bounds follow, so that what
        // is placed by them (pop-ups, hints, centred dialogs) lands where it belongs.
        if (Widget && Widget->isWindow() && !Syncing) {
            const QPoint client = Widget->geometry().topLeft();
            const TRect m = Form->FrameMargins();
            if (client.x() - m.Left != Form->GetLeft() || client.y() - m.Top != Form->GetTop()) {
                Syncing = true;
                Form->SetBounds(client.x() - m.Left, client.y() - m.Top, Form->GetWidth(), Form->GetHeight());
                Syncing = false;
            }
        }
        return false;
    default:
        return false;
    }
}

// ================================================================ TCustomForm

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner)
{
    FVisible = false;
    FParentColor = false;
    FParentFont = false;
    FColor = clBtnFace;
    ControlStyle |= csAcceptsControls;
    FPixelsPerInch = Screen ? Screen->PixelsPerInch : 96;
    FWidth = 320;
    FHeight = 240;
    if (Screen) Screen->AddForm(this);
}

TCustomForm::~TCustomForm()
{
    if (OnDestroy) {
        try {
            OnDestroy(this);
        } catch (...) {
        }
    }
    Destroying();
    FActiveControl = nullptr;
    FFocusedControl = nullptr;
    // A child's window leaves the frame before the next child takes over.
    TCustomForm* frame = MDIFrame();
    if (frame) DestroyHandle();
    if (Screen) Screen->RemoveForm(this);
    if (Application && Application->MainForm == this) Application->MainForm = nullptr;
    if (frame && FActive) frame->MDIChildLeft();
}

std::unique_ptr<TWidgetBridge> TCustomForm::CreateBridge() { return std::make_unique<TFormBridge>(this); }

void TCustomForm::GetFormImage(TBitmap& Bitmap)
{
    HandleNeeded();
    Bitmap.SetSize(1, 1);
    TPaintBuffer& buf = Bitmap.Buffer();
    buf.EndPaint();
    QImage shown = Bridge()->Widget->grab().toImage().convertToFormat(buf.Image->format());
    shown.setDevicePixelRatio(1);
    *buf.Image = shown;
}

bool TCustomForm::Showing() const
{
    if (FParent) return TWinControl::Showing();
    return FVisible;
}

void TCustomForm::SetVisible(bool v)
{
    if (v == FVisible) return;
    TCustomForm* frame = FParent ? nullptr : MDIFrame();
    if (v) {
        FFormState |= fsShowing;
        if (!(FFormState & fsVisible)) ApplyPosition();
        FFormState |= fsVisible;
        HandleNeeded();
        TWinControl::SetVisible(true);
        FFormState &= ~fsShowing;
        DoShow();
        if (frame) {
            frame->ActivateMDIChild(this);
        } else if (!FParent && !ShowWithoutActivation) {
            if (Screen) Screen->SetActiveForm(this);
            SetActive(true);
            FocusActiveControl();
        }
    } else {
        const bool wasActive = FActive;
        DoHide();
        TWinControl::SetVisible(false);
        if (!FParent) {
            SetActive(false);
            if (Screen && Screen->ActiveForm() == this) Screen->SetActiveForm(nullptr);
        }
        if (frame && wasActive) frame->MDIChildLeft();
    }
}

void TCustomForm::FocusActiveControl()
{
    // A form shown without an active control gives the focus to its first one.
    if (!FActiveControl) {
        if (TWinControl* first = FindNextControl(nullptr, true, true, false)) SetFocusedControl(first);
    } else if (FActiveControl->Bridge() && FActiveControl->Bridge()->Widget) {
        FActiveControl->Bridge()->Widget->setFocus();
    }
}

void TCustomForm::DoShow()
{
    if (OnShow) OnShow(this);
}

void TCustomForm::DoHide()
{
    if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action)
{
    if (OnClose) OnClose(this, Action);
}

void TCustomForm::Activate()
{
    if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate()
{
    if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::SetActive(bool v)
{
    if (v == FActive) return;
    FActive = v;
    if (v) {
        FFormState |= fsActivated;
        Activate();
    } else {
        Deactivate();
    }
}

void TCustomForm::TextChanged() {}

bool TCustomForm::CloseQuery()
{
    bool can = true;
    if (OnCloseQuery) OnCloseQuery(this, can);
    return can;
}

void TCustomForm::Close()
{
    if (FFormState & fsModal) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = FFormStyle == fsMDIChild ? ((FBorderIcons & biMinimize) ? caMinimize : caNone) : caHide;
    DoClose(action);
    if (action == caNone) return;
    if (Application && Application->MainForm == this) {
        Application->Terminate();
        SetVisible(false);
    } else if (action == caHide) {
        SetVisible(false);
    } else if (action == caMinimize) {
        SetWindowState(wsMinimized);
    } else {
        Release();
    }
}

void TCustomForm::CloseModal()
{
    const TModalResult asked = FModalResult;
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        DoClose(action);
    }
    switch (action) {
    case caNone:
        // A choice made while the last one was being asked (a handler let the messages run)
        // stays to be asked in its turn.
        if (FModalResult == asked) FModalResult = mrNone;
        break;
    case caFree: Release(); break;
    default: break;
    }
}

int TCustomForm::ShowModal()
{
    if (FVisible || !GetEnabled() || (FFormState & fsModal) || FFormStyle == fsMDIChild)
        throw EInvalidOperation("Cannot make a visible window modal");
    SetCaptureControl(nullptr);
    TCustomForm* previous = Screen ? Screen->ActiveForm() : nullptr;
    const uint64_t previousSerial = previous ? previous->Serial() : 0;
    // A handler inside the loop may free the form: it is looked up again after every message
    // and, once gone, never touched.
    const uint64_t self = Serial();
    auto alive = [self] { return FindControlBySerial(self) != nullptr; };
    FFormState |= fsModal;
    FModalResult = mrNone;
    HandleNeeded();
    Bridge()->Widget->setWindowModality(Qt::ApplicationModal);
    auto finish = [&] {
        if (alive()) {
            // Hidden first: Qt forgets a modal window only while it still is modal.
            SetVisible(false);
            if (Bridge() && Bridge()->Widget) Bridge()->Widget->setWindowModality(Qt::NonModal);
            FFormState &= ~fsModal;
        }
        if (auto* p = dynamic_cast<TCustomForm*>(FindControlBySerial(previousSerial)); p && p->GetVisible() && Screen)
            Screen->SetActiveForm(p);
    };
    int result = mrCancel;
    try {
        SetVisible(true);
        while (alive()) {
            if (FModalResult != mrNone) {
                const TModalResult asked = FModalResult;
                CloseModal();
                if (!alive()) break;
                if (FModalResult == asked) {
                    result = FModalResult;
                    break;
                }
                if (FModalResult != mrNone) continue;
            }
            Application->HandleMessage();
            if (alive() && Application->GetTerminated()) FModalResult = mrCancel;
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return result;
}

void TCustomForm::Release() { PostMessage(this, CM_RELEASE, 0, 0); }

void TCustomForm::SetActiveControl(TWinControl* v)
{
    if (v == FActiveControl) return;
    if (v && (v == this || GetParentForm(v) != this || !v->CanFocus()))
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    SetFocusedControl(v);
}

bool TCustomForm::SetFocusedControl(TWinControl* c)
{
    if (c == this) c = nullptr;
    if (c == FActiveControl && c == FFocusedControl) return true;
    FFocusedControl = c;
    TWinControl* a = FActiveControl;
    while (a && a != this && !a->ContainsControl(c)) {
        FActiveControl = a;
        a->Perform(CM_EXIT);
        a = a->GetParent();
    }
    FActiveControl = a == this ? nullptr : a;
    while (c && FActiveControl != c) {
        TWinControl* step = c;
        while (step->GetParent() && step->GetParent() != FActiveControl && step->GetParent() != this)
            step = step->GetParent();
        if (FActiveControl && step->GetParent() != FActiveControl) break;
        FActiveControl = step;
        step->Perform(CM_ENTER);
        if (FFocusedControl != c) return false; // a handler moved the focus elsewhere
    }
    FActiveControl = c;
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<intptr_t>(c));
    if (c && c->Bridge() && c->Bridge()->Widget && c->Bridge()->Widget->isVisible() && !c->Bridge()->Widget->hasFocus())
        c->Bridge()->Widget->setFocus();
    return true;
}

void TCustomForm::FocusControl(TWinControl* Control) { SetActiveControl(Control); }

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing)
{
    if (!Control) return;
    if (Removing) {
        if (Control->ContainsControl(FFocusedControl)) FFocusedControl = nullptr;
        if (Control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
        return;
    }
    if (Control->ContainsControl(FActiveControl)) SetFocusedControl(nullptr);
}

void TCustomForm::SetFocus()
{
    if (!FVisible || !GetEnabled()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    if (TCustomForm* frame = MDIFrame()) {
        frame->ActivateMDIChild(this);
        if (frame->Bridge() && frame->Bridge()->Widget) frame->Bridge()->Widget->activateWindow();
        return;
    }
    if (Screen) Screen->SetActiveForm(this);
    SetActive(true);
    if (Bridge() && Bridge()->Widget) Bridge()->Widget->activateWindow();
}

namespace {

// The window's kind and buttons follow the form's styles.
void ReapplyWindowFlags(TCustomForm& f)
{
    auto* b = dynamic_cast<TFormBridge*>(f.Bridge());
    if (!b || f.GetParent()) return;
    if (b->Sub) {
        f.RecreateWnd();
        return;
    }
    const bool vis = b->Widget->isVisible();
    b->Widget->setWindowFlags(DesktopWindowFlags(f));
    if (vis) b->Widget->show();
}

} // namespace

void TCustomForm::SetBorderStyle(TFormBorderStyle v)
{
    if (v == FBorderStyle) return;
    const int cw = ClientWidth(), ch = ClientHeight();
    FBorderStyle = v;
    // The client area keeps its size, as the window's frame changes around it.
    SetClientSize(cw, ch);
    ReapplyWindowFlags(*this);
}

void TCustomForm::SetBorderIcons(TBorderIcons v)
{
    FBorderIcons = v;
    ReapplyWindowFlags(*this);
}

void TCustomForm::SetFormStyle(TFormStyle v)
{
    if (v == FFormStyle) return;
    const TFormStyle old = FFormStyle;
    FFormStyle = v;
    // A frame gets or loses its MDI area, a child moves into or out of its frame.
    const auto mdi = [](TFormStyle s) { return s == fsMDIForm || s == fsMDIChild; };
    if (Bridge() && !FParent && (mdi(old) || mdi(v))) RecreateWnd();
    else ReapplyWindowFlags(*this);
}

void TCustomForm::SetWindowState(TWindowState v)
{
    if (v == FWindowState) return;
    FWindowState = v;
    if (Bridge() && FVisible) Bridge()->SyncVisible();
}

int TCustomForm::FrameWidth() const { return FrameMargins().Left; }

int TCustomForm::CaptionHeight() const
{
    const TRect m = FrameMargins();
    return m.Top - m.Left;
}

TRect TCustomForm::FrameMargins() const
{
    if (MDIFrame()) return MDIChildMargins();
    int frame = 0, caption = 0;
    switch (FBorderStyle) {
    case bsNone: break;
    case bsSizeable: frame = GetSystemMetrics(SM_CXFRAME); caption = GetSystemMetrics(SM_CYCAPTION); break;
    case bsSizeToolWin: frame = GetSystemMetrics(SM_CXFRAME); caption = GetSystemMetrics(SM_CYSMCAPTION); break;
    case bsToolWindow: frame = GetSystemMetrics(SM_CXDLGFRAME); caption = GetSystemMetrics(SM_CYSMCAPTION); break;
    default: frame = GetSystemMetrics(SM_CXDLGFRAME); caption = GetSystemMetrics(SM_CYCAPTION); break;
    }
    return Rect(frame, frame + caption, frame, frame);
}

TRect TCustomForm::GetClientRect() const
{
    const TRect m = FrameMargins();
    return Rect(0, 0, std::max(FWidth - m.Left - m.Right, 0), std::max(FHeight - m.Top - m.Bottom, 0));
}

TPoint TCustomForm::ClientOrigin() const
{
    const TRect m = FrameMargins();
    TPoint o{FLeft + m.Left, FTop + m.Top};
    if (FParent) {
        const TPoint p = FParent->ClientOrigin();
        o.X += p.X;
        o.Y += p.Y;
    } else if (const TCustomForm* frame = MDIFrame()) {
        // A child counts from the frame's MDI client.
        const TPoint p = frame->ClientOrigin();
        const TRect c = frame->MDIClientRect();
        o.X += p.X + c.Left;
        o.Y += p.Y + c.Top;
    }
    return o;
}

void TCustomForm::SetClientSize(int w, int h)
{
    const TRect m = FrameMargins();
    SetBounds(FLeft, FTop, w + m.Left + m.Right, h + m.Top + m.Bottom);
}

void TCustomForm::ApplyPosition()
{
    if (FParent || !Screen) return;
    if (const TCustomForm* frame = MDIFrame()) {
        // A child is placed in its frame's MDI client: by default a caption lower and further
        // right than the one before, else as designed, else centred.
        const TRect client = frame->MDIClientRect();
        const auto others = frame->MDIChildList(true).size() - (FVisible ? 1 : 0);
        const TRect d = frame->DefaultMDIChildBounds(static_cast<int>(others));
        switch (FPosition) {
        case poDesigned: break;
        case poDefault: SetBounds(d.Left, d.Top, d.Width(), d.Height()); break;
        case poDefaultPosOnly: SetBounds(d.Left, d.Top, FWidth, FHeight); break;
        case poDefaultSizeOnly: SetBounds(FLeft, FTop, d.Width(), d.Height()); break;
        default: SetBounds((client.Width() - FWidth) / 2, (client.Height() - FHeight) / 2, FWidth, FHeight); break;
        }
        return;
    }
    TRect area;
    switch (FPosition) {
    case poScreenCenter: {
        const TRect app = Application ? Application->GetWindowRect() : TRect{};
        area = Screen->MonitorFromRect(app)->BoundsRect;
        break;
    }
    case poDesktopCenter: area = Screen->DesktopRect(); break;
    case poMainFormCenter:
        if (Application && Application->MainForm && Application->MainForm != this)
            area = Application->MainForm->BoundsRect();
        else
            area = Screen->Monitors(0)->BoundsRect;
        break;
    case poOwnerFormCenter:
        if (auto* f = dynamic_cast<TCustomForm*>(Owner())) area = f->BoundsRect();
        else area = Screen->Monitors(0)->BoundsRect;
        break;
    default: return;
    }
    SetBounds(area.Left + (area.Width() - FWidth) / 2, area.Top + (area.Height() - FHeight) / 2, FWidth, FHeight);
}

bool TCustomForm::IsShortCut(uint16_t, TShiftState) { return false; }

void TCustomForm::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case WM_CLOSE:
        Close();
        break;
    case CM_RELEASE:
        // A handler of the form that runs a modal loop (a dialog it opens) may see the release
        // come: the form lives until that handler has returned.
        if (MessageInProgress(this, &m)) {
            DeferRelease(this);
            return;
        }
        delete this;
        return;
    case CM_ACTIVATE:
        // A child is activated by its frame; a frame that is activated activates its child.
        if (FParent || MDIFrame()) break;
        if (TCustomForm* child = ActiveMDIChild()) {
            ActivateMDIChild(child);
            break;
        }
        if (Screen) Screen->SetActiveForm(this);
        SetActive(true);
        break;
    case CM_DEACTIVATE:
        SetActive(false);
        break;
    case CM_DIALOGKEY: {
        const TShiftState s = GetShiftState();
        if (!(s & ssAlt)) {
            if (m.WParam == VK_TAB && !(s & ssCtrl)) {
                SelectNext(FActiveControl, !(s & ssShift), true);
                m.Result = 1;
                return;
            }
            if (m.WParam == VK_LEFT || m.WParam == VK_RIGHT || m.WParam == VK_UP || m.WParam == VK_DOWN) {
                if (FActiveControl && FActiveControl->GetParent()) {
                    FActiveControl->GetParent()->SelectNext(FActiveControl, m.WParam == VK_RIGHT || m.WParam == VK_DOWN,
                                                             false);
                    m.Result = 1;
                }
                return;
            }
        }
        TWinControl::Dispatch(m);
        break;
    }
    case WM_SYSCOMMAND:
        switch (static_cast<uint32_t>(m.WParam) & 0xFFF0) {
        case SC_CLOSE: SendMessage(this, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: SetWindowState(wsMinimized); break;
        case SC_MAXIMIZE: SetWindowState(wsMaximized); break;
        case SC_RESTORE: SetWindowState(wsNormal); break;
        default: TWinControl::Dispatch(m); break;
        }
        break;
    case WM_HELP: {
        auto* info = reinterpret_cast<THelpInfo*>(m.LParam);
        if (info && info->iContextType == HELPINFO_WINDOW) {
            TControl* c = info->hItemHandle;
            while (c && c->HelpContext == 0) c = c->GetParent();
            if (c && Application) Application->HelpContext(c->HelpContext);
        }
        break;
    }
    default:
        TWinControl::Dispatch(m);
        break;
    }
}

std::vector<TSystemMenuItem> GetSystemMenu(const TCustomForm* f)
{
    std::vector<TSystemMenuItem> v;
    if (!f || f->GetBorderStyle() == bsNone || !(f->GetBorderIcons() & biSystemMenu)) return v;
    const bool sizeable = f->GetBorderStyle() == bsSizeable || f->GetBorderStyle() == bsSizeToolWin;
    const bool dialog = f->GetBorderStyle() == bsDialog || f->GetBorderStyle() == bsToolWindow ||
                        f->GetBorderStyle() == bsSizeToolWin;
    const TWindowState ws = f->GetWindowState();
    if (!dialog) v.push_back({"&Восстановить", SC_RESTORE, false, false, ws != wsNormal});
    v.push_back({"&Переместить", SC_MOVE, false, false, ws != wsMaximized});
    if (sizeable) v.push_back({"&Размер", SC_SIZE, false, false, ws == wsNormal});
    if (!dialog) {
        v.push_back({"&Свернуть", SC_MINIMIZE, false, false, ws != wsMinimized && (f->GetBorderIcons() & biMinimize)});
        v.push_back({"Р&азвернуть", SC_MAXIMIZE, false, false, ws != wsMaximized && (f->GetBorderIcons() & biMaximize)});
    }
    v.push_back({"", 0, true});
    v.push_back({"&Закрыть\tAlt+F4", SC_CLOSE});
    return v;
}

TCustomForm* ValidParentForm(TControl* Control)
{
    TCustomForm* f = GetParentForm(Control);
    if (!f) throw EInvalidOperation("Control has no parent form");
    return f;
}

// ================================================================ hint window

namespace {

class THintBridge : public TWidgetBridge {
public:
    using TWidgetBridge::TWidgetBridge;
    QWidget* MakeWidget(QWidget*) override
    {
        QWidget* w = TWidgetBridge::MakeWidget(nullptr);
        w->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        return w;
    }
    void SyncGeometry() override
    {
        if (Widget) Widget->setGeometry(Control->GetLeft(), Control->GetTop(), std::max(Control->GetWidth(), 1),
                                        std::max(Control->GetHeight(), 1));
    }
};

} // namespace

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner)
{
    FVisible = false;
    FParentColor = false;
    FParentFont = false;
    FColor = clInfoBk;
    Font->SetName("Tahoma");
    Font->SetSize(8);
    Font->SetColor(clInfoText);
}

std::unique_ptr<TWidgetBridge> THintWindow::CreateBridge() { return std::make_unique<THintBridge>(this); }

TRect THintWindow::CalcHintRect(int MaxWidth, const std::string& AHint, void*)
{
    TRect r = Rect(0, 0, MaxWidth, 0);
    Canvas()->Font->Assign(*Font);
    DrawText(*Canvas(), AHint, -1, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    r.Right += 6;
    r.Bottom += 2;
    return r;
}

void THintWindow::ActivateHint(TRect r, const std::string& AHint)
{
    SetCaption(AHint);
    if (Screen) {
        const TRect area = Screen->MonitorFromPoint(r.TopLeft())->BoundsRect;
        const int w = r.Width(), h = r.Height();
        if (r.Right > area.Right) r.Left = std::max(area.Left, area.Right - w);
        if (r.Bottom > area.Bottom) r.Top = std::max(area.Top, area.Bottom - h);
        if (r.Left < area.Left) r.Left = area.Left;
        if (r.Top < area.Top) r.Top = area.Top;
        r.Right = r.Left + w;
        r.Bottom = r.Top + h;
    }
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
    FActive = true;
    HandleNeeded();
    Invalidate();
    SetVisible(true);
}

void THintWindow::ActivateHintData(TRect Rect, const std::string& AHint, void*) { ActivateHint(Rect, AHint); }

void THintWindow::ReleaseHandle()
{
    FActive = false;
    SetVisible(false);
}

void THintWindow::PaintWindow(TCanvas& canvas)
{
    TCustomControl::PaintWindow(canvas);
    canvas.Brush->SetColor(clWindowFrame);
    canvas.FrameRect(GetClientRect());
}

void THintWindow::Paint()
{
    TCanvas& c = *Canvas();
    TRect r = GetClientRect();
    InflateRect(r, -2, -2);
    c.Font->Assign(*Font);
    c.Brush->SetStyle(bsClear);
    DrawText(c, GetCaption(), -1, r, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
}

THintWindow* CreateStandardHintWindow(TComponent* owner) { return new THintWindow(owner); }

// ================================================================ screen

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner)
{
    EnsureQtApplication();
    PixelsPerInch = ScreenLogPixels();
}
TScreen::~TScreen() = default;

void TScreen::LoadMonitors() const
{
    if (!FMonitors.empty()) return;
    EnsureQtApplication();
    const auto screens = QGuiApplication::screens();
    int n = 0;
    for (QScreen* s : screens) {
        auto m = std::make_unique<TMonitor>();
        const QRect g = s->geometry(), a = s->availableGeometry();
        m->MonitorNum = n++;
        m->BoundsRect = Bounds(g.x(), g.y(), g.width(), g.height());
        m->WorkareaRect = Bounds(a.x(), a.y(), a.width(), a.height());
        m->Primary = s == QGuiApplication::primaryScreen();
        FMonitors.push_back(std::move(m));
    }
    if (FMonitors.empty()) {
        auto m = std::make_unique<TMonitor>();
        m->BoundsRect = m->WorkareaRect = Rect(0, 0, 800, 600);
        m->Primary = true;
        FMonitors.push_back(std::move(m));
    }
}

void TScreen::SetMonitorsForTest(const std::vector<TRect>& bounds)
{
    FMonitors.clear();
    int n = 0;
    for (const TRect& b : bounds) {
        auto m = std::make_unique<TMonitor>();
        m->MonitorNum = n;
        m->BoundsRect = m->WorkareaRect = b;
        m->Primary = n == 0;
        ++n;
        FMonitors.push_back(std::move(m));
    }
}

int TScreen::MonitorCount() const
{
    LoadMonitors();
    return static_cast<int>(FMonitors.size());
}

TMonitor* TScreen::Monitors(int index) const
{
    LoadMonitors();
    return FMonitors.at(static_cast<size_t>(index)).get();
}

namespace {
TMonitor* PrimaryOf(const std::vector<std::unique_ptr<TMonitor>>& v)
{
    for (const auto& m : v)
        if (m->Primary) return m.get();
    return v.front().get();
}
} // namespace

int TScreen::Width() const
{
    LoadMonitors();
    return PrimaryOf(FMonitors)->Width();
}

int TScreen::Height() const
{
    LoadMonitors();
    return PrimaryOf(FMonitors)->Height();
}

TRect TScreen::DesktopRect() const
{
    LoadMonitors();
    TRect r = FMonitors.front()->BoundsRect;
    for (const auto& m : FMonitors) r = UnionRect(r, m->BoundsRect);
    return r;
}

TRect TScreen::WorkAreaRect() const
{
    LoadMonitors();
    return PrimaryOf(FMonitors)->WorkareaRect;
}

TMonitor* TScreen::MonitorFromPoint(TPoint p) const
{
    LoadMonitors();
    TMonitor* best = nullptr;
    long long bestD = LLONG_MAX;
    for (const auto& m : FMonitors) {
        const TRect& r = m->BoundsRect;
        if (PtInRect(r, p)) return m.get();
        const long long dx = p.X < r.Left ? r.Left - p.X : p.X >= r.Right ? p.X - r.Right + 1 : 0;
        const long long dy = p.Y < r.Top ? r.Top - p.Y : p.Y >= r.Bottom ? p.Y - r.Bottom + 1 : 0;
        const long long d = dx * dx + dy * dy;
        if (d < bestD) {
            bestD = d;
            best = m.get();
        }
    }
    return best;
}

TMonitor* TScreen::MonitorFromRect(const TRect& r) const
{
    LoadMonitors();
    TMonitor* best = nullptr;
    long long bestArea = 0;
    for (const auto& m : FMonitors) {
        TRect i;
        if (IntersectRect(i, r, m->BoundsRect)) {
            const long long a = static_cast<long long>(i.Width()) * i.Height();
            if (a > bestArea) {
                bestArea = a;
                best = m.get();
            }
        }
    }
    if (best) return best;
    return MonitorFromPoint({r.Left + r.Width() / 2, r.Top + r.Height() / 2});
}

TMonitor* TScreen::MonitorFromWindow(const TControl* window) const
{
    if (!window) return Monitors(0);
    const auto* form = dynamic_cast<const TCustomForm*>(window);
    const bool inside = window->GetParent() || (form && form->MDIFrame());
    const TPoint o = inside ? window->ClientOrigin() : TPoint{window->GetLeft(), window->GetTop()};
    return MonitorFromRect(Bounds(o.X, o.Y, window->GetWidth(), window->GetHeight()));
}

void TScreen::SetCursor(TCursor v)
{
    if (v == FCursor) return;
    FCursor = v;
    EnsureQtApplication();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    if (v == crDefault) return;
    QApplication::setOverrideCursor(QtCursorOf(v));
}

TWinControl* TScreen::ActiveControl() const { return FActiveForm ? FActiveForm->GetActiveControl() : nullptr; }

const std::vector<std::string>& TScreen::Fonts() const
{
    if (FFonts.empty()) {
        EnsureQtApplication();
        for (const QString& f : QFontDatabase::families()) FFonts.push_back(f.toStdString());
        for (const char* n : {"MS Sans Serif", "Tahoma", "Arial", "Courier New", "Times New Roman", "Symbol"})
            if (std::find(FFonts.begin(), FFonts.end(), n) == FFonts.end()) FFonts.push_back(n);
        std::sort(FFonts.begin(), FFonts.end());
    }
    return FFonts;
}

void TScreen::AddForm(TCustomForm* f) { FForms.push_back(f); }

void TScreen::RemoveForm(TCustomForm* f)
{
    FForms.erase(std::remove(FForms.begin(), FForms.end(), f), FForms.end());
    if (FActiveForm == f) FActiveForm = nullptr;
}

void TScreen::SetActiveForm(TCustomForm* f)
{
    // A pop-up that takes no focus (a pull-down panel) never becomes the active form: the form
    // beneath it stays active while it is open and after it has gone.
    if (f == FActiveForm || IsNoActivatePopup(f)) return;
    if (FActiveForm && FActiveForm->GetActive()) FActiveForm->Perform(CM_DEACTIVATE);
    FActiveForm = f;
    // The active form goes last: it is the top-most.
    if (f) {
        FForms.erase(std::remove(FForms.begin(), FForms.end(), f), FForms.end());
        FForms.push_back(f);
    }
}

// ================================================================ application

struct TApplication::TTimers {
    QTimer Show;
    QTimer Hide;
};

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication()
{
    FHintWindow.reset();
    FTimers.reset();
}

TRect TApplication::GetWindowRect() const
{
    if (!FWindowSet && Screen) {
        // A window of no size in the middle of the primary monitor.
        const TRect m = Screen->Monitors(0)->BoundsRect;
        FWindowRect = Bounds(m.Left + m.Width() / 2, m.Top + m.Height() / 2, 0, 0);
        FWindowSet = true;
    }
    return FWindowRect;
}

void TApplication::SetWindowPos(int x, int y)
{
    GetWindowRect();
    FWindowSet = true;
    FWindowRect = Bounds(x, y, FWindowRect.Width(), FWindowRect.Height());
}

void TApplication::Run()
{
    while (!FTerminated) HandleMessage();
}

void QueueMainThreadCall(std::function<void()> call)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}

void EnsureApplicationExists()
{
    EnsureQtApplication();
}

void ProcessPendingMessages()
{
    EnsureQtApplication();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::ProcessMessages()
{
    ProcessPendingMessages();
}

void TApplication::HandleMessage()
{
    EnsureQtApplication();
    QAbstractEventDispatcher* d = QCoreApplication::eventDispatcher();
    if (!d || d->processEvents(QEventLoop::AllEvents)) return;
    d->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

namespace {
TShowExceptionHandler& ShowExceptionHandler()
{
    static TShowExceptionHandler h;
    return h;
}
} // namespace

void SetShowExceptionHandler(TShowExceptionHandler Handler) { ShowExceptionHandler() = std::move(Handler); }

void TApplication::HandleException(TObject* Sender, const std::exception& E)
{
    if (dynamic_cast<const EAbort*>(&E)) return;
    if (OnException) OnException(Sender, E);
    else ShowException(E);
}

void TApplication::ShowException(const std::exception& E)
{
    if (const TShowExceptionHandler& h = ShowExceptionHandler()) h(E.what());
    else MessageBox(E.what(), Title, MB_OK | MB_ICONERROR);
}

bool TApplication::HelpContext(int Context)
{
    bool callHelp = true;
    if (OnHelp) return OnHelp(0, Context, callHelp);
    return false;
}

void TApplication::MouseMovedOver(TControl* c)
{
    if (c == FMouseControl) return;
    TControl* old = FMouseControl;
    FMouseControl = c;
    if (old) old->Perform(CM_MOUSELEAVE);
    if (c) c->Perform(CM_MOUSEENTER);
    SetHint(c ? c->Hint : std::string());
    if (FHintControl && FHintControl != c) HideHint();
    if (!c || !ShowHint) return;
    EnsureQtApplication();
    if (!FTimers) {
        FTimers = std::make_unique<TTimers>();
        FTimers->Show.setSingleShot(true);
        FTimers->Hide.setSingleShot(true);
        QObject::connect(&FTimers->Show, &QTimer::timeout, [this] { ActivateHint(GetCursorPos()); });
        QObject::connect(&FTimers->Hide, &QTimer::timeout, [this] { HideHint(); });
    }
    FTimers->Show.start(HintPause);
}

void TApplication::SetHint(const std::string& v)
{
    if (v == FHint) return;
    FHint = v;
    if (OnHint) OnHint(this);
}

void TApplication::ControlDestroyed(TControl* c)
{
    if (FMouseControl == c) FMouseControl = nullptr;
    if (FHintControl == c) {
        FHintControl = nullptr;
        if (FHintWindow) FHintWindow->ReleaseHandle();
    }
    if (FHintWindow && c == FHintWindow.get()) FHintWindow.release();
}

namespace {
std::string HintOf(TControl* c)
{
    for (; c; c = c->GetParent())
        if (!c->Hint.empty()) return c->Hint;
    return {};
}
} // namespace

void TApplication::ActivateHint(TPoint CursorPos)
{
    if (!ShowHint) return;
    TControl* c = FindDragTarget(CursorPos, true);
    if (!c || !c->GetShowHint()) {
        CancelHint();
        return;
    }
    THintInfo info;
    info.HintControl = c;
    info.HintWindowClass = HintWindowClass;
    info.HintPos = {CursorPos.X, CursorPos.Y + 20};
    info.HintMaxWidth = Screen ? Screen->Width() : 800;
    info.HintColor = HintColor;
    info.CursorRect = c->GetClientRect();
    info.CursorPos = c->ScreenToClient(CursorPos);
    info.HideTimeout = HintHidePause;
    info.HintStr = GetShortHint(HintOf(c));
    if (c->Perform(CM_HINTSHOW, 0, reinterpret_cast<intptr_t>(&info)) != 0 || info.HintStr.empty()) {
        CancelHint();
        return;
    }
    if (!FHintWindow || FHintWindowClassUsed != info.HintWindowClass) {
        FHintWindow.reset(info.HintWindowClass ? info.HintWindowClass(nullptr) : CreateStandardHintWindow(nullptr));
        FHintWindowClassUsed = info.HintWindowClass;
    }
    FHintWindow->SetColor(info.HintColor);
    TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
    OffsetRect(r, info.HintPos.X, info.HintPos.Y);
    FHintWindow->ActivateHintData(r, info.HintStr, info.HintData);
    FHintControl = c;
    if (FTimers && info.HideTimeout > 0) FTimers->Hide.start(info.HideTimeout);
}

void TApplication::CancelHint()
{
    if (FTimers) FTimers->Show.stop();
    HideHint();
}

void TApplication::HideHint()
{
    if (FHintWindow && FHintWindow->IsActive()) FHintWindow->ReleaseHandle();
    FHintControl = nullptr;
}

// ================================================================ start-up

void InitPlatformGui()
{
    if (!Screen) Screen = new TScreen(nullptr);
    if (!Application) Application = new TApplication(nullptr);
}

std::string ChooseWindowSystem(const std::vector<std::string>& Args, const char* QpaPlatform, const char* Display)
{
    for (size_t i = 0; i + 1 < Args.size(); ++i)
        if (Args[i] == "-platform" || Args[i] == "--platform") return Args[i + 1];
    if (QpaPlatform && *QpaPlatform) return {};
    if (Display && *Display) return "xcb";
    return {};
}

void DonePlatformGui()
{
    delete Application;
    Application = nullptr;
    delete Screen;
    Screen = nullptr;
}
