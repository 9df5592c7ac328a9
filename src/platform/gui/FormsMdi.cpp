// The MDI frame: the application's main form of style fsMDIForm holds its fsMDIChild forms in
// an MDI area below its bars. The forms keep the model (which child is in front, the bounds a
// child comes back to from an icon); the toolkit's sub-windows draw the frames, captions and
// buttons and report what the user does with them.
#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QEvent>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/gui/FormBridge.h"
#include "platform/gui/Messages.h"

namespace {

// While the program itself shows, hides and arranges the children, the toolkit's own
// activations are not the user's choice: the frame's model holds.
int MDIChanging = 0;

class TMDIChange {
public:
    TMDIChange() { ++MDIChanging; }
    ~TMDIChange() { --MDIChanging; }
    TMDIChange(const TMDIChange&) = delete;
    TMDIChange& operator=(const TMDIChange&) = delete;
};

struct TMDIMetrics {
    TRect Margins;
    int IconHeight = 0;
};

// Measured once on a sub-window of the style in use.
const TMDIMetrics& MDIMetrics()
{
    static const TMDIMetrics metrics = [] {
        EnsureQtApplication();
        QMdiArea area;
        QMdiSubWindow* sub = area.addSubWindow(new QWidget);
        const QMargins m = sub->contentsMargins();
        TMDIMetrics r;
        r.Margins = Rect(m.left(), m.top(), m.right(), m.bottom());
        r.IconHeight = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
        return r;
    }();
    return metrics;
}

Qt::WindowFlags SubWindowFlags(const TCustomForm& f)
{
    Qt::WindowFlags fl = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    const TBorderIcons bi = f.GetBorderIcons();
    if (bi & biSystemMenu) fl |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (bi & biMinimize) fl |= Qt::WindowMinimizeButtonHint;
    if (bi & biMaximize) fl |= Qt::WindowMaximizeButtonHint;
    return fl;
}

TFormBridge* FormBridgeOf(const TCustomForm* f) { return f ? dynamic_cast<TFormBridge*>(f->Bridge()) : nullptr; }

// Reports the moves, sizes and states the user gives a child's sub-window.
class TSubWindowWatcher : public QObject {
public:
    TSubWindowWatcher(TFormBridge* bridge, QObject* parent) : QObject(parent), B(bridge) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        const bool state = e->type() == QEvent::WindowStateChange;
        if (!state && e->type() != QEvent::Move && e->type() != QEvent::Resize) return false;
        try {
            B->SubWindowChanged(state);
        } catch (const std::exception& ex) {
            if (Application) Application->HandleException(B->Control, ex);
        }
        return false;
    }

private:
    TFormBridge* B;
};

// The toolkit's area activates a child of its own choice when its window becomes active: the
// frame's choice is put back once the window is, and the toolkit's is not the user's.
class TAreaWatcher : public QObject {
public:
    TAreaWatcher(TFormBridge* bridge, QObject* parent) : QObject(parent), B(bridge) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::WindowActivate) return false;
        ++MDIChanging;
        QTimer::singleShot(0, this, [this] {
            --MDIChanging;
            if (!B->Detached) B->ShowActiveChild();
        });
        return false;
    }

private:
    TFormBridge* B;
};

// Rows of windows: Count windows in Lines lines, the last lines taking one more each when they
// do not share out evenly.
int WindowsInLine(int Count, int Lines, int Line)
{
    const int extra = Count % Lines;
    return Count / Lines + (Line >= Lines - extra ? 1 : 0);
}

} // namespace

TRect MDIChildMargins() { return MDIMetrics().Margins; }

int MDIIconHeight() { return MDIMetrics().IconHeight; }

// ================================================================ the bridge's MDI part

void TFormBridge::SyncGeometry()
{
    if (Syncing) return;
    Syncing = true;
    if (Sub) {
        // The toolkit places a minimised or maximised sub-window itself.
        if (!(Sub->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
            Sub->setGeometry(Form->GetLeft(), Form->GetTop(), std::max(Form->GetWidth(), 1),
                             std::max(Form->GetHeight(), 1));
    } else {
        TWidgetBridge::SyncGeometry();
    }
    Syncing = false;
}

void TFormBridge::MakeArea(QWidget* window)
{
    // The children are windows of the display of their own (named by their captions, where the
    // desktop's tools find them); the other controls need not become such windows with them.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    Area = new QMdiArea(window);
    Area->setFrameShape(QFrame::NoFrame);
    Area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Area->setBackground(QBrush(QColor::fromRgb(ToQRgb(clAppWorkSpace))));
    // The frame decides which child is maximised (see ActivateMDIChild).
    Area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    Area->installEventFilter(new TAreaWatcher(this, Area));
    // The frame paints beneath the area, as a window paints beneath its children on the desktop:
    // its own paints come as they come there (the program's start-up waits for the first one).
    Area->viewport()->setAutoFillBackground(false);
    Area->viewport()->setAttribute(Qt::WA_OpaquePaintEvent, false);
    QObject::connect(Area, &QMdiArea::subWindowActivated, Area, [this](QMdiSubWindow* s) {
        if (Detached || MDIChanging > 0 || !s || !Screen) return;
        for (int i = 0; i < Screen->FormCount(); ++i) {
            TCustomForm* child = Screen->Forms(i);
            if (TFormBridge* b = FormBridgeOf(child); b && b->Sub == s) {
                try {
                    Form->ActivateMDIChild(child);
                } catch (const std::exception& ex) {
                    if (Application) Application->HandleException(child, ex);
                }
                return;
            }
        }
    });
    PlaceArea();
    Area->lower();
    Area->show();
}

void TFormBridge::PlaceArea()
{
    if (!Area) return;
    const TRect r = Form->MDIClientRect();
    Area->setGeometry(r.Left, r.Top, std::max(r.Width(), 0), std::max(r.Height(), 0));
}

bool TFormBridge::Embed(QWidget* widget, TCustomForm* frame)
{
    frame->HandleNeeded();
    TFormBridge* fb = FormBridgeOf(frame);
    if (!fb || !fb->Area) return false;
    TMDIChange change;
    Sub = new QMdiSubWindow(nullptr, SubWindowFlags(*Form));
    Sub->setAttribute(Qt::WA_DeleteOnClose, false);
    // On X11 the desktop's tools find the children by name as windows of their own.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) Sub->setAttribute(Qt::WA_NativeWindow);
    Sub->setWidget(widget);
    // The program's icon where it has one; never the toolkit's own logo.
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull()) {
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        icon = QIcon(blank);
    }
    Sub->setWindowIcon(icon);
    // The window's menu in the program's words, through the form's system commands.
    auto* menu = new QMenu(Sub);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] {
        menu->clear();
        for (const TSystemMenuItem& item : GetSystemMenu(Form)) {
            if (item.Separator) {
                menu->addSeparator();
                continue;
            }
            // Moving and sizing are done with the mouse on the sub-window's frame.
            if (item.Command == SC_MOVE || item.Command == SC_SIZE) continue;
            QAction* a = menu->addAction(ToQString(item.Text.substr(0, item.Text.find('\t'))));
            a->setEnabled(item.Enabled);
            const uint32_t command = item.Command;
            QObject::connect(a, &QAction::triggered, menu, [this, command] {
                if (!Detached) SendMessage(Form, WM_SYSCOMMAND, command, 0);
            });
        }
    });
    Sub->setSystemMenu(menu);
    fb->Area->addSubWindow(Sub);
    Sub->hide();
    SubWatcher = new TSubWindowWatcher(this, Sub);
    Sub->installEventFilter(SubWatcher);
    return true;
}

void TFormBridge::SyncSubWindow()
{
    TMDIChange change;
    if (!Form->GetVisible()) {
        Sub->hide();
    } else {
        // Showing the widget reports the state the sub-window has now, which the form is leaving.
        const TWindowState want = Form->GetWindowState();
        Widget->show();
        Form->FWindowState = want;
        const Qt::WindowStates was = Sub->windowState();
        switch (want) {
        case wsMaximized: Sub->showMaximized(); break;
        case wsMinimized: Sub->showMinimized(); break;
        default:
            if (was & Qt::WindowMinimized) {
                // An icon comes back to the bounds the form kept.
                Syncing = true;
                Sub->showNormal();
                Syncing = false;
                SyncGeometry();
            } else if (was & Qt::WindowMaximized) {
                // A maximised window to the toolkit's own, which the form then takes.
                Sub->showNormal();
            } else {
                Sub->show();
            }
            break;
        }
        NameSubWindow();
    }
    if (TFormBridge* fb = FormBridgeOf(Form->MDIFrame())) fb->ShowActiveChild();
}

void TFormBridge::NameSubWindow()
{
    if (Sub && Sub->windowHandle()) Sub->windowHandle()->setTitle(ToQString(Form->GetCaption()));
}

void TFormBridge::ShowActiveChild()
{
    if (!Area) return;
    TFormBridge* b = FormBridgeOf(Form->ActiveMDIChild());
    if (!b || !b->Sub || b->Sub->isHidden()) return;
    TMDIChange change;
    b->Sub->raise();
    Area->setActiveSubWindow(b->Sub);
}

void TFormBridge::SubWindowChanged(bool StateChanged)
{
    if (!Sub || Detached) return;
    if (StateChanged) {
        const Qt::WindowStates s = Sub->windowState();
        Form->FWindowState = (s & Qt::WindowMinimized) ? wsMinimized : (s & Qt::WindowMaximized) ? wsMaximized : wsNormal;
    }
    // An icon keeps the bounds the window comes back to.
    if (Syncing || Sub->isMinimized()) return;
    const QRect g = Sub->geometry();
    if (g.x() == Form->GetLeft() && g.y() == Form->GetTop() && g.width() == Form->GetWidth() &&
        g.height() == Form->GetHeight())
        return;
    Syncing = true;
    try {
        Form->SetBounds(g.x(), g.y(), g.width(), g.height());
    } catch (...) {
        Syncing = false;
        throw;
    }
    Syncing = false;
}

void TFormBridge::PlaceIcon(int X, int Y)
{
    if (!Sub || !Sub->isMinimized()) return;
    TMDIChange change;
    Sub->move(X, Y);
}

int TFormBridge::IconWidth() const
{
    if (!Sub) return 0;
    return Sub->isMinimized() ? Sub->width() : Sub->minimumSizeHint().width();
}

void TFormBridge::Detaching()
{
    if (Area) {
        QObject::disconnect(Area, nullptr, nullptr, nullptr);
        // The children's sub-windows live in the area: their windows go first.
        for (int i = 0; Screen && i < Screen->FormCount(); ++i)
            if (TFormBridge* b = FormBridgeOf(Screen->Forms(i)); b && b->Sub && b->Sub->mdiArea() == Area)
                Screen->Forms(i)->DestroyHandle();
    }
    if (!Sub) return;
    QMdiSubWindow* sub = std::exchange(Sub, nullptr);
    TMDIChange change;
    // Nothing of the widgets reaches the form any more (it may be going).
    if (Forwarder) Widget->removeEventFilter(Forwarder);
    sub->removeEventFilter(SubWatcher);
    if (QMenu* menu = sub->systemMenu()) {
        QObject::disconnect(menu, nullptr, nullptr, nullptr);
        menu->clear();
    }
    sub->hide();
    // The widget goes its own way (deleted with the bridge, or later by the event loop).
    Widget->setParent(nullptr);
    if (EventDepth() == 0) delete sub;
    else sub->deleteLater();
}

// ================================================================ the frame

TCustomForm* TCustomForm::MDIFrame() const
{
    if (FFormStyle != fsMDIChild || FParent || !Application) return nullptr;
    TCustomForm* main = Application->MainForm;
    return main && main != this && main->FFormStyle == fsMDIForm ? main : nullptr;
}

std::vector<TCustomForm*> TCustomForm::MDIChildList(bool VisibleOnly) const
{
    std::vector<TCustomForm*> list;
    if (FFormStyle != fsMDIForm || !Screen) return list;
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* f = Screen->Forms(i);
        if (f->MDIFrame() == this && !f->HasState(csDestroying) && (!VisibleOnly || f->FVisible)) list.push_back(f);
    }
    std::stable_sort(list.begin(), list.end(), [](const TCustomForm* a, const TCustomForm* b) {
        return a->FMDIOrder > b->FMDIOrder;
    });
    return list;
}

TCustomForm* TCustomForm::ActiveMDIChild() const
{
    const auto list = MDIChildList(true);
    return list.empty() ? nullptr : list.front();
}

int TCustomForm::MDIChildCount() const { return static_cast<int>(MDIChildList(false).size()); }

TCustomForm* TCustomForm::MDIChildren(int Index) const
{
    const auto list = MDIChildList(false);
    return Index >= 0 && static_cast<size_t>(Index) < list.size() ? list[static_cast<size_t>(Index)] : nullptr;
}

TRect TCustomForm::MDIClientRect() const { return FMDIClientAligned ? FMDIClientRect : GetClientRect(); }

void TCustomForm::AlignControls(TControl* AControl, TRect& Rect)
{
    TWinControl::AlignControls(AControl, Rect);
    FMDIClientRect = Rect;
    FMDIClientAligned = true;
    if (TFormBridge* b = FormBridgeOf(this)) b->PlaceArea();
}

void TCustomForm::CreateWnd()
{
    TWinControl::CreateWnd();
    for (TCustomForm* child : MDIChildList(true)) child->HandleNeeded();
}

void TCustomForm::ActivateMDIChild(TCustomForm* Child)
{
    if (!Child || Child->MDIFrame() != this || !Child->FVisible || Child->HasState(csDestroying)) return;
    const auto list = MDIChildList(false);
    // As on the desktop, the child that takes over from a maximised one is shown maximised.
    if (TCustomForm* before = ActiveMDIChild(); before && before != Child && before->FWindowState == wsMaximized) {
        Child->SetWindowState(wsMaximized);
        before->SetWindowState(wsNormal);
    }
    if (list.front() != Child) Child->FMDIOrder = list.front()->FMDIOrder + 1;
    for (TCustomForm* c : list)
        if (c != Child && c->FActive) c->Perform(CM_DEACTIVATE);
    if (Screen) Screen->SetActiveForm(Child);
    Child->SetActive(true);
    if (TFormBridge* b = FormBridgeOf(this)) b->ShowActiveChild();
    Child->FocusActiveControl();
}

void TCustomForm::MDIChildLeft()
{
    if (HasState(csDestroying)) return;
    if (TCustomForm* next = ActiveMDIChild()) {
        ActivateMDIChild(next);
    } else if (FVisible) {
        if (Screen) Screen->SetActiveForm(this);
        SetActive(true);
    }
}

void TCustomForm::BringToFront()
{
    if (TCustomForm* frame = MDIFrame()) {
        frame->ActivateMDIChild(this);
        return;
    }
    TWinControl::BringToFront();
    // A window of the desktop rises above the others.
    if (!FParent && FVisible && Bridge() && Bridge()->Widget) Bridge()->Widget->raise();
}

namespace {

// The place in a cascade over the room: window Index (from 0) a caption lower and further right
// than the one before, as many steps as fit in a third of the height, starting again at the
// corner after that; all windows of one size that leaves room for the steps.
TRect CascadePlace(const TRect& room, int Index)
{
    const int step = std::max(MDIChildMargins().Top, 1);
    const int steps = std::max(room.Height(), 0) / (3 * step);
    const int at = step * (std::max(Index, 0) % (steps + 1));
    return Bounds(room.Left + at, room.Top + at, std::max(room.Width() - steps * step, step),
                  std::max(room.Height() - steps * step, step));
}

// The children that are arranged (shown and not minimised), and the room they share: the MDI
// client counted from its corner, without the row of icons when there are icons.
std::vector<TCustomForm*> WindowsToArrange(const std::vector<TCustomForm*>& children, const TRect& client, TRect& room)
{
    std::vector<TCustomForm*> list;
    room = Rect(0, 0, client.Width(), client.Height());
    for (TCustomForm* c : children) {
        if (c->GetWindowState() != wsMinimized) list.push_back(c);
        else room.Bottom = std::max(0, client.Height() - MDIIconHeight());
    }
    return list;
}

} // namespace

TRect TCustomForm::DefaultMDIChildBounds(int Index) const
{
    return CascadePlace(Rect(0, 0, MDIClientRect().Width(), MDIClientRect().Height()), Index);
}

void TCustomForm::Tile()
{
    TRect r;
    const auto windows = WindowsToArrange(MDIChildList(true), MDIClientRect(), r);
    if (windows.empty()) return;
    const int n = static_cast<int>(windows.size());
    const int lines = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(n))));
    // tbHorizontal: the lines are columns of windows one above another; tbVertical: rows of
    // windows side by side.
    const bool columns = TileMode == tbHorizontal;
    const int across = columns ? r.Width() : r.Height();
    const int along = columns ? r.Height() : r.Width();
    // All windows of a line are of one size.
    const int thickness = across / lines;
    size_t k = 0;
    for (int line = 0; line < lines; ++line) {
        const int count = WindowsInLine(n, lines, line);
        const int length = along / count;
        for (int i = 0; i < count; ++i, ++k) {
            TCustomForm* w = windows[k];
            if (w->GetWindowState() == wsMaximized) w->SetWindowState(wsNormal);
            if (columns) w->SetBounds(r.Left + line * thickness, r.Top + i * length, thickness, length);
            else w->SetBounds(r.Left + i * length, r.Top + line * thickness, length, thickness);
        }
    }
}

void TCustomForm::Cascade()
{
    TRect room;
    const auto windows = WindowsToArrange(MDIChildList(true), MDIClientRect(), room);
    // From the back to the front, so that the active window ends in front, furthest down.
    int k = 0;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it, ++k) {
        TCustomForm* c = *it;
        if (c->GetWindowState() == wsMaximized) c->SetWindowState(wsNormal);
        const TRect at = CascadePlace(room, k);
        c->SetBounds(at.Left, at.Top, at.Width(), at.Height());
        if (TFormBridge* b = FormBridgeOf(c); b && b->Sub) {
            TMDIChange change;
            b->Sub->raise();
        }
    }
}

void TCustomForm::ArrangeIcons()
{
    const TRect r = MDIClientRect();
    const int h = MDIIconHeight();
    int x = 0, y = r.Height() - h;
    for (TCustomForm* c : MDIChildList(true)) {
        TFormBridge* b = FormBridgeOf(c);
        if (c->GetWindowState() != wsMinimized || !b) continue;
        const int w = b->IconWidth();
        if (x > 0 && x + w > r.Width()) {
            x = 0;
            y -= h;
        }
        b->PlaceIcon(x, y);
        x += w;
    }
}

void TCustomForm::Next()
{
    const auto list = MDIChildList(true);
    if (list.size() < 2) return;
    TCustomForm* active = list.front();
    active->FMDIOrder = list.back()->FMDIOrder - 1;
    if (TFormBridge* b = FormBridgeOf(active); b && b->Sub) {
        TMDIChange change;
        b->Sub->lower();
    }
    ActivateMDIChild(list[1]);
}

void TCustomForm::Previous()
{
    const auto list = MDIChildList(true);
    if (list.size() > 1) ActivateMDIChild(list.back());
}
