// The seam between the control model and Qt: every windowed control owns one widget whose
// events become the control's messages.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>
#include <utility>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QWheelEvent>
#include <QWidget>

#include "platform/gui/DragDrop.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiInternal.h"

namespace {

// Delivers a message made from a Qt event; answers whether the default handling let the native
// widget have the event too.
bool DeliverFromEvent(TWidgetBridge* B, TWinControl* c, TMessage& m)
{
    const TBridgeDelivery delivery(B, m);
    DeliverMessage(c, m);
    return delivery.NativeAllowed();
}

// The right Alt key comes as AltGr, or as Alt with the right key's scan code (108 under X11).
void NoteAltKeyEvent(const QKeyEvent& ke, bool Down)
{
    if (ke.key() == Qt::Key_AltGr)
        NoteAltKey(true, Down);
    else if (ke.key() == Qt::Key_Alt)
        NoteAltKey(ke.nativeScanCode() == 108, Down);
}

uint16_t QtKeyToVK(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<uint16_t>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<uint16_t>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<uint16_t>(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_AltGr: return VK_RMENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Slash: return VK_DIVIDE;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    default: return 0;
    }
}

TShiftState ShiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons)
{
    TShiftState s = 0;
    if (mods & Qt::ShiftModifier) s |= ssShift;
    if (mods & Qt::ControlModifier) s |= ssCtrl;
    if (mods & Qt::AltModifier) s |= ssAlt;
    if (buttons & Qt::LeftButton) s |= ssLeft;
    if (buttons & Qt::RightButton) s |= ssRight;
    if (buttons & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

uint32_t MouseMessage(QEvent::Type t, Qt::MouseButton b)
{
    const int base = b == Qt::RightButton ? 3 : b == Qt::MiddleButton ? 6 : 0;
    switch (t) {
    case QEvent::MouseButtonPress: return WM_LBUTTONDOWN + base;
    case QEvent::MouseButtonRelease: return WM_LBUTTONUP + base;
    case QEvent::MouseButtonDblClick: return WM_LBUTTONDBLCLK + base;
    default: return WM_MOUSEMOVE;
    }
}

// Adds a wheel turn to what is left over and answers the whole notches taken from it; a turn
// the other way starts counting anew.
int TakeNotches(int& rest, int delta)
{
    if (delta == 0) return 0;
    if ((rest > 0) != (delta > 0)) rest = 0;
    rest += delta;
    const int notches = rest / WHEEL_DELTA;
    rest -= notches * WHEEL_DELTA;
    return notches;
}

TWinControl* ControlOfWidget(QWidget* w);

// The window that took the last button press, and the button. Qt sends a double click to the
// widget under the mouse, which may be another window than the one the first click went to
// (a cell editor the first click opened there); as on the desktop, a double click counts only
// in the window that took the first click, elsewhere it is a plain press.
QPointer<QWidget> LastPressWindow;
Qt::MouseButton LastPressButton = Qt::NoButton;

QEvent::Type PressOrDoubleClick(QEvent::Type t, QWidget* window, Qt::MouseButton b)
{
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick) return t;
    const bool sameWindow = LastPressWindow == window && LastPressButton == b;
    LastPressWindow = window;
    LastPressButton = b;
    return t == QEvent::MouseButtonDblClick && !sameWindow ? QEvent::MouseButtonPress : t;
}

// Forwards the events of a bridge's widgets into its control.
class TForwarder : public QObject {
public:
    explicit TForwarder(TWidgetBridge* b) : B(b) {}
    TWidgetBridge* Bridge() const { return B; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (B->Detached) return false;
        try {
            if (B->NativeEvent(e)) return true;
            return Forward(static_cast<QWidget*>(o), e);
        } catch (const std::exception& ex) {
            if (Application) Application->HandleException(B->Control, ex);
            return true;
        }
    }

private:
    bool Forward(QWidget* w, QEvent* e)
    {
        TWinControl* c = B->Control;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            const QPoint p = w->mapTo(B->Widget, me->position().toPoint());
            const uint32_t msg = MouseMessage(PressOrDoubleClick(e->type(), B->Widget, me->button()), me->button());
            return !MouseInputInternal(c, msg, {p.x(), p.y()}, ShiftOf(me->modifiers(), me->buttons()), B);
        }
        case QEvent::Wheel: {
            auto* we = static_cast<QWheelEvent*>(e);
            // A turn to the right counts positive on the desktop's horizontal wheel, to the left in Qt.
            const int vertical = TakeNotches(B->WheelRestY, we->angleDelta().y());
            const int horizontal = TakeNotches(B->WheelRestX, -we->angleDelta().x());
            const TShiftState s = ShiftOf(we->modifiers(), we->buttons());
            intptr_t keys = 0;
            if (s & ssShift) keys |= MK_SHIFT;
            if (s & ssCtrl) keys |= MK_CONTROL;
            const QPoint g = we->globalPosition().toPoint();
            // One message a notch, as a notched wheel sends them; part of a notch sends nothing.
            bool native = vertical || horizontal;
            for (const auto& [msg, notches] : {std::pair{WM_MOUSEWHEEL, vertical}, std::pair{WM_MOUSEHWHEEL, horizontal}}) {
                for (int i = 0; i < std::abs(notches) && !B->Detached; ++i) {
                    const int delta = notches > 0 ? WHEEL_DELTA : -WHEEL_DELTA;
                    TMessage m{msg, MakeLParam(static_cast<int>(keys), delta), MakeLParam(g.x(), g.y()), 0};
                    native = DeliverFromEvent(B, c, m) && native;
                }
            }
            return !native;
        }
        case QEvent::KeyPress: {
            auto* ke = static_cast<QKeyEvent*>(e);
            NoteAltKeyEvent(*ke, true);
            const uint16_t vk = QtKeyToVK(ke->key());
            const TShiftState s = ShiftOf(ke->modifiers(), Qt::NoButton);
            bool native = true;
            TMessage down;
            if (vk) native = KeyboardKeyDownInternal(c, vk, s, &down, B);
            const QString text = ke->text();
            const bool keyDelivered = !vk || down.Msg == WM_KEYDOWN || down.Msg == WM_SYSKEYDOWN;
            if (keyDelivered && !text.isEmpty() && !(s & ssCtrl)) {
                for (char32_t ch : text.toUcs4()) {
                    if (B->Detached) break;
                    if (OfferDialogChar(c, ch)) {
                        native = false;
                        continue;
                    }
                    TMessage m{WM_CHAR, static_cast<intptr_t>(ch), 0, 0};
                    native = DeliverFromEvent(B, c, m) && native;
                }
            }
            return !native;
        }
        case QEvent::KeyRelease: {
            auto* ke = static_cast<QKeyEvent*>(e);
            NoteAltKeyEvent(*ke, false);
            const uint16_t vk = QtKeyToVK(ke->key());
            if (!vk) return false;
            TMessage m{WM_KEYUP, vk, 0, 0};
            return !DeliverFromEvent(B, c, m);
        }
        case QEvent::FocusIn:
            SendMessage(c, WM_SETFOCUS, 0, 0);
            return false;
        case QEvent::FocusOut:
            // As the system does: WParam names the window that gains the focus (0 for none).
            SendMessage(c, WM_KILLFOCUS, reinterpret_cast<intptr_t>(ControlOfWidget(QApplication::focusWidget())), 0);
            return false;
        case QEvent::Enter:
            if (Application) Application->MouseMovedOver(c);
            return false;
        case QEvent::Leave:
            if (Application && Application->MouseControl() &&
                (Application->MouseControl() == c || Application->MouseControl()->GetParent() == c))
                Application->MouseMovedOver(nullptr);
            return false;
        case QEvent::ContextMenu:
        case QEvent::ToolTip:
        case QEvent::WhatsThis:
            return true;
        default:
            return false;
        }
    }

    TWidgetBridge* B;
};

// The control whose window is the widget or holds it.
TWinControl* ControlOfWidget(QWidget* w)
{
    for (; w; w = w->parentWidget())
        for (QObject* o : w->children())
            if (auto* f = dynamic_cast<TForwarder*>(o); f && !f->Bridge()->Detached) return f->Bridge()->Control;
    return nullptr;
}

// The widget of an own control: shows the control's back buffer, repainting it through
// WM_PAINT when the control was invalidated.
class TOwnWidget : public QWidget {
public:
    TOwnWidget(TWidgetBridge* b, QWidget* parent) : QWidget(parent), B(b)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (B->Detached) return;
        try {
            B->PaintDirty();
        } catch (const std::exception& ex) {
            if (Application) Application->HandleException(B->Control, ex);
        }
        TPaintBuffer& buf = B->Control->BackBuffer();
        buf.EndPaint();
        QPainter p(this);
        p.drawImage(0, 0, *buf.Image);
    }

private:
    TWidgetBridge* B;
};

// Deletes a detached bridge with its widget.
class TBridgeHolder : public QObject {
public:
    TBridgeHolder(TWidgetBridge* b, QObject* widget) : QObject(widget), B(b) {}
    ~TBridgeHolder() override { delete B; }

private:
    TWidgetBridge* B;
};

} // namespace

TWidgetBridge::TWidgetBridge(TWinControl* control) : Control(control) {}

TWidgetBridge::~TWidgetBridge()
{
    // A detached widget is the one being deleted (it deletes this bridge).
    if (!Widget || Detached) return;
    Detach();
    delete Widget;
}

void TWidgetBridge::Detach()
{
    Detached = true;
    Detaching();
    // No event or signal of the dying widget reaches the control any more.
    if (Forwarder) {
        Widget->removeEventFilter(Forwarder);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(Widget)) area->viewport()->removeEventFilter(Forwarder);
        if (auto* combo = qobject_cast<QComboBox*>(Widget); combo && combo->lineEdit())
            combo->lineEdit()->removeEventFilter(Forwarder);
    }
    Widget->blockSignals(true);
}

void DisposeBridge(std::unique_ptr<TWidgetBridge> bridge)
{
    if (!bridge || !bridge->Widget || EventDepth() == 0) return;
    TWidgetBridge* b = bridge.release();
    QWidget* w = b->Widget;
    b->Detach();
    w->hide();
    w->setParent(nullptr);
    new TBridgeHolder(b, w);
    // A deletion asked for inside a modal loop runs in that loop: a widget whose own event is
    // still being delivered further out waits for that delivery (TBridgeDelivery).
    if (b->Delivering > 0) b->DisposeWhenDelivered = true;
    else w->deleteLater();
}

TBridgeDelivery::TBridgeDelivery(TWidgetBridge* bridge, TMessage& message)
    : FBridge(bridge), FOuter(bridge ? bridge->Pending : nullptr)
{
    if (!FBridge) return;
    ++FBridge->Delivering;
    FBridge->Pending = &message;
    FBridge->NativeAllowed = false;
}

TBridgeDelivery::~TBridgeDelivery()
{
    if (!FBridge) return;
    FBridge->Pending = FOuter;
    if (--FBridge->Delivering == 0 && FBridge->DisposeWhenDelivered) {
        FBridge->DisposeWhenDelivered = false;
        FBridge->Widget->deleteLater();
    }
}

int WheelScrollLines()
{
    EnsureQtApplication();
    return QApplication::wheelScrollLines();
}

QWidget* TWidgetBridge::MakeWidget(QWidget* parent) { return new TOwnWidget(this, parent); }

void TWidgetBridge::Create(QWidget* parent)
{
    Widget = MakeWidget(parent);
    Widget->setMouseTracking(true);
    // A mouse message belongs to the window under the mouse alone: one the native widget leaves
    // unhandled must not reach the parent's control as a second message (a press there would take
    // the capture from this control). Wheel turns go on to the parent through the messages.
    Widget->setAttribute(Qt::WA_NoMousePropagation);
    auto* fwd = new TForwarder(this);
    fwd->setParent(Widget);
    Forwarder = fwd;
    Widget->installEventFilter(fwd);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(Widget)) {
        area->viewport()->setMouseTracking(true);
        area->viewport()->installEventFilter(fwd);
    }
    if (auto* combo = qobject_cast<QComboBox*>(Widget); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(fwd);
    AttachDragDropLink(Control);
}

void TWidgetBridge::SyncGeometry()
{
    if (!Widget) return;
    if (Widget->isWindow()) {
        const TPoint o = Control->ClientOrigin();
        Widget->setGeometry(o.X, o.Y, std::max(Control->ClientWidth(), 1), std::max(Control->ClientHeight(), 1));
    } else {
        Widget->setGeometry(Control->GetLeft(), Control->GetTop(), Control->GetWidth(), Control->GetHeight());
    }
}

void TWidgetBridge::SyncVisible()
{
    if (Widget) Widget->setVisible(Control->GetVisible());
}

void TWidgetBridge::SyncEnabled()
{
    if (Widget) Widget->setEnabled(Control->GetEnabled());
}

void TWidgetBridge::SyncFont()
{
    if (Widget && !OwnPainted) Widget->setFont(ToQFont(*Control->Font));
}

void TWidgetBridge::Invalidate()
{
    AllDirty = true;
    Dirty = TRegion();
    if (Widget) Widget->update();
}

void TWidgetBridge::InvalidateRegion(const TRegion& region)
{
    if (region.IsEmpty()) return;
    if (!AllDirty) Dirty.Unite(region);
    if (Widget) Widget->update(ToQRegion(region));
}

void TWidgetBridge::PaintDirty()
{
    const TRect client = Control->GetClientRect();
    TRegion region = AllDirty ? TRegion(client) : Dirty;
    region.Intersect(client);
    AllDirty = false;
    Dirty = TRegion();
    if (region.IsEmpty()) return;
    Painting = region;
    InPaint = true;
    try {
        SendMessage(Control, WM_PAINT, 0, 0);
    } catch (...) {
        InPaint = false;
        Painting = TRegion();
        throw;
    }
    InPaint = false;
    Painting = TRegion();
}

void TWidgetBridge::ScrollDirty(const TRect& rect, int dx, int dy)
{
    if (AllDirty) return;
    TRegion moved = Dirty;
    moved.Intersect(rect);
    moved.Offset(dx, dy);
    Dirty.Subtract(rect);
    TRegion uncovered(rect);
    TRect kept = rect;
    OffsetRect(kept, dx, dy);
    uncovered.Subtract(kept);
    moved.Unite(uncovered);
    moved.Intersect(rect);
    Dirty.Unite(moved);
}

void TWidgetBridge::Blit()
{
    if (Widget) Widget->update();
}

QImage TWidgetBridge::Grab()
{
    if (OwnPainted) {
        Control->PaintBackBuffer();
        return *Control->BackBuffer().Image;
    }
    QImage img(std::max(Widget->width(), 1), std::max(Widget->height(), 1), QImage::Format_RGB32);
    img.fill(ToQRgb(Control->GetColor()));
    Widget->ensurePolished();
    Widget->render(&img, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return img;
}

// ================================================================ right-button releases dropped

namespace {

class TRightUpSwallower : public QObject {
public:
    std::vector<TControl*> Controls;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::MouseButtonRelease) return false;
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::RightButton) return false;
        const QPoint g = me->globalPosition().toPoint();
        for (TControl* c : Controls) {
            const TPoint o = c->ClientToScreen({0, 0});
            if (g.x() >= o.X && g.y() >= o.Y && g.x() < o.X + c->GetWidth() && g.y() < o.Y + c->GetHeight()) return true;
        }
        return false;
    }
};

std::unique_ptr<TRightUpSwallower> RightUpSwallower;

} // namespace

void SetRightButtonUpSwallowed(TControl* Control, bool On)
{
    if (On == RightButtonUpSwallowed(Control)) return;
    if (On) {
        if (!RightUpSwallower) {
            RightUpSwallower = std::make_unique<TRightUpSwallower>();
            if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(RightUpSwallower.get());
        }
        RightUpSwallower->Controls.push_back(Control);
        return;
    }
    auto& list = RightUpSwallower->Controls;
    list.erase(std::find(list.begin(), list.end(), Control));
    if (list.empty()) {
        if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(RightUpSwallower.get());
        RightUpSwallower.reset();
    }
}

bool RightButtonUpSwallowed(const TControl* Control)
{
    if (!RightUpSwallower) return false;
    const auto& list = RightUpSwallower->Controls;
    return std::find(list.begin(), list.end(), Control) != list.end();
}
