#include "platform/gui/Popups.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <set>

#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiInternal.h"

namespace {

// Serials of the forms made pop-ups; a serial is never reused, so a freed form is never met.
std::set<uint64_t>& Popups()
{
    static std::set<uint64_t> s;
    return s;
}

TCustomForm* PopupBySerial(uint64_t serial)
{
    if (!Screen) return nullptr;
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->Serial() == serial) return Screen->Forms(i);
    return nullptr;
}

bool Inside(const QWidget* w, const QObject* o)
{
    for (auto* p = qobject_cast<const QWidget*>(o); p; p = p->parentWidget())
        if (p == w) return true;
    return false;
}

// Watches the whole program for what takes the focus from a pop-up.
class TPopupWatcher : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::FocusIn && t != QEvent::ApplicationDeactivate)
            return false;
        if (t != QEvent::ApplicationDeactivate && !o->isWidgetType()) return false;
        const std::set<uint64_t> serials = Popups();
        for (uint64_t s : serials) {
            TCustomForm* f = PopupBySerial(s);
            if (!f) {
                Popups().erase(s);
                continue;
            }
            if (!f->GetVisible() || !f->Bridge() || !f->Bridge()->Widget) continue;
            if (t != QEvent::ApplicationDeactivate && Inside(f->Bridge()->Widget, o)) continue;
            try {
                SendMessage(f, WM_KILLFOCUS, 0, 0);
            } catch (const std::exception& ex) {
                if (Application) Application->HandleException(f, ex);
            }
        }
        return false;
    }
};

TPopupInputRoute& Route()
{
    static TPopupInputRoute r;
    return r;
}

QWidget* RouteWidget()
{
    TWinControl* p = Route().Popup;
    return p && p->Bridge() ? p->Bridge()->Widget : nullptr;
}

// Sends program-wide input to the current pop-up while a route is set.
class TPopupRouter : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        QWidget* popup = RouteWidget();
        if (!popup || !o->isWidgetType() || Inside(popup, o)) return false;
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride: {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Control || k->key() == Qt::Key_Shift) return false;
            if (e->type() == QEvent::ShortcutOverride) return true;
            QKeyEvent copy(k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat(), k->count());
            TWinControl* target = Route().KeyTarget;
            QWidget* to = target && target->Bridge() ? target->Bridge()->Widget : popup;
            try {
                QCoreApplication::sendEvent(to, &copy);
            } catch (...) {
                // A failing pop-up must not break the input of the program.
            }
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            const QPoint global = m->globalPosition().toPoint();
            if (popup->rect().contains(popup->mapFromGlobal(global))) {
                QWidget* target = popup->childAt(popup->mapFromGlobal(global));
                if (!target) target = popup;
                QMouseEvent copy(m->type(), QPointF(target->mapFromGlobal(global)), m->globalPosition(), m->button(),
                                 m->buttons(), m->modifiers());
                try {
                    QCoreApplication::sendEvent(target, &copy);
                } catch (...) {
                    Route() = TPopupInputRoute{};
                }
                return true;
            }
            if (e->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
                const auto close = Route().OnOutsideLeftPress;
                if (close) close();
                return false;
            }
            return true;
        }
        case QEvent::WindowDeactivate: {
            auto* w = static_cast<QWidget*>(o);
            if (w->isWindow() && w != popup->window()) {
                const auto close = Route().OnDeactivate;
                if (close) close();
            }
            return false;
        }
        default: return false;
        }
    }
};

void EnsureRouter()
{
    static TPopupRouter* router = nullptr;
    if (router) return;
    EnsureQtApplication();
    router = new TPopupRouter;
    router->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(router);
}

void EnsureWatcher()
{
    static TPopupWatcher* watcher = nullptr;
    if (watcher) return;
    EnsureQtApplication();
    watcher = new TPopupWatcher;
    watcher->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watcher);
}

void ApplyFlags(TCustomForm* f)
{
    if (!f->Bridge() || !f->Bridge()->Widget || f->GetParent()) return;
    QWidget* w = f->Bridge()->Widget;
    const bool vis = w->isVisible();
    w->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    if (vis) w->show();
}

} // namespace

void MakeNoActivatePopup(TCustomForm* Form)
{
    if (!Form) return;
    EnsureWatcher();
    Popups().insert(Form->Serial());
    Form->ShowWithoutActivation = true;
    Form->HandleNeeded();
    ApplyFlags(Form);
}

bool IsNoActivatePopup(const TCustomForm* Form) { return Form && Popups().count(Form->Serial()) != 0; }

void PlayPopupSound()
{
    // The desktops the program runs on play no sound when a menu pops up, and the pop-up asks
    // for no default sound.
}

void SetPopupInputRoute(const TPopupInputRoute& R)
{
    EnsureRouter();
    Route() = R;
}

void ClearPopupInputRoute(const TWinControl* Popup)
{
    if (Route().Popup == Popup) Route() = TPopupInputRoute{};
}
