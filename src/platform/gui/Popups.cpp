#include "platform/gui/Popups.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <set>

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
