#include "platform/gui/InputEvents.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <memory>

#include "platform/gui/GuiInternal.h"

namespace {

QWidget* WidgetOf(TWinControl* c)
{
    c->HandleNeeded();
    return c->Bridge()->Widget;
}

Qt::KeyboardModifiers ModifiersOf(TShiftState s)
{
    Qt::KeyboardModifiers m;
    if (s & ssShift) m |= Qt::ShiftModifier;
    if (s & ssCtrl) m |= Qt::ControlModifier;
    if (s & ssAlt) m |= Qt::AltModifier;
    return m;
}

int QtKeyOf(uint16_t vk)
{
    if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
    if (vk >= VK_F1 && vk <= VK_F12) return Qt::Key_F1 + (vk - VK_F1);
    switch (vk) {
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_TAB: return Qt::Key_Tab;
    case VK_SPACE: return Qt::Key_Space;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_BACK: return Qt::Key_Backspace;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: case VK_LMENU: return Qt::Key_Alt;
    case VK_RMENU: return Qt::Key_AltGr;
    default: return Qt::Key_unknown;
    }
}

} // namespace

void SendWheelEvent(TWinControl* Control, TPoint ClientPos, int AngleX, int AngleY, TShiftState Shift)
{
    QWidget* w = WidgetOf(Control);
    const QPointF local(ClientPos.X, ClientPos.Y);
    QWheelEvent e(local, w->mapToGlobal(local), QPoint(), QPoint(AngleX, AngleY), Qt::NoButton, ModifiersOf(Shift),
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

void SendKeyEvent(TWinControl* Control, uint16_t Key, TShiftState Shift)
{
    QWidget* w = WidgetOf(Control);
    const int key = QtKeyOf(Key);
    const QString text = Key == VK_SPACE ? QStringLiteral(" ")
                         : (Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z')
                             ? QString(QChar((Shift & ssShift) || Key <= '9' ? Key : Key + 32))
                             : QString();
    QKeyEvent press(QEvent::KeyPress, key, ModifiersOf(Shift), text);
    QApplication::sendEvent(w, &press);
    // The press may have re-created the window.
    QKeyEvent release(QEvent::KeyRelease, key, ModifiersOf(Shift), text);
    QApplication::sendEvent(WidgetOf(Control), &release);
}

void SendKeyTransition(TWinControl* Control, uint16_t Key, bool Down, TShiftState Shift)
{
    QKeyEvent e(Down ? QEvent::KeyPress : QEvent::KeyRelease, QtKeyOf(Key), ModifiersOf(Shift));
    QApplication::sendEvent(WidgetOf(Control), &e);
}

namespace {

// The toolkit's event for a mouse message at a client point, and the widget under the point.
std::unique_ptr<QMouseEvent> MouseEventOf(TWinControl* Control, uint32_t Msg, TPoint ClientPos, TShiftState Shift,
                                          QWidget*& Target)
{
    QWidget* w = WidgetOf(Control);
    const QPoint at(ClientPos.X, ClientPos.Y);
    Target = w->childAt(at);
    if (!Target) Target = w;
    const QPointF local = Target->mapFrom(w, at);
    Qt::MouseButtons held;
    if (Shift & ssLeft) held |= Qt::LeftButton;
    if (Shift & ssRight) held |= Qt::RightButton;
    if (Shift & ssMiddle) held |= Qt::MiddleButton;
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    switch (Msg) {
    case WM_LBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::LeftButton; break;
    case WM_LBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::LeftButton; break;
    case WM_LBUTTONDBLCLK: type = QEvent::MouseButtonDblClick; button = Qt::LeftButton; break;
    case WM_RBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::RightButton; break;
    case WM_RBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::RightButton; break;
    case WM_MBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::MiddleButton; break;
    case WM_MBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::MiddleButton; break;
    case WM_MBUTTONDBLCLK: type = QEvent::MouseButtonDblClick; button = Qt::MiddleButton; break;
    default: break;
    }
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) held |= button;
    if (type == QEvent::MouseButtonRelease) held &= ~Qt::MouseButtons(button);
    return std::make_unique<QMouseEvent>(type, local, Target->mapToGlobal(local), button, held, ModifiersOf(Shift));
}

// Swallows left presses, left releases and moves while it is installed.
class TLeftMouseInputEater : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseMove) return true;
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease) return false;
        return static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
    }
};

} // namespace

void SendMouseEvent(TWinControl* Control, uint32_t Msg, TPoint ClientPos, TShiftState Shift)
{
    QWidget* target = nullptr;
    const std::unique_ptr<QMouseEvent> e = MouseEventOf(Control, Msg, ClientPos, Shift, target);
    QApplication::sendEvent(target, e.get());
}

void PostMouseEvent(TWinControl* Control, uint32_t Msg, TPoint ClientPos, TShiftState Shift)
{
    QWidget* target = nullptr;
    QApplication::postEvent(target, MouseEventOf(Control, Msg, ClientPos, Shift, target).release());
}

void RemovePendingMouseInput()
{
    if (!QCoreApplication::instance()) return;
    TLeftMouseInputEater eater;
    QCoreApplication::instance()->installEventFilter(&eater);
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseButtonRelease})
        QCoreApplication::sendPostedEvents(nullptr, t);
    QCoreApplication::instance()->removeEventFilter(&eater);
}

void SendFocusEvent(TWinControl* Control, bool Gained)
{
    QFocusEvent e(Gained ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(WidgetOf(Control), &e);
}
