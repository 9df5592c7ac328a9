#include "platform/gui/DragDrop.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

#include <cstdlib>
#include <unordered_map>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiInternal.h"

namespace {

// The drag data: this process's id and the drag's serial number, so that a drop of this format
// from another copy of the program, or from an earlier drag, is refused.
const char* const kControlDragFormat = "application/x-hv-control-drag";

std::unordered_map<const TWinControl*, TDragDropLink*>& DragLinkMap()
{
    static std::unordered_map<const TWinControl*, TDragDropLink*> links;
    return links;
}

struct TDragSession {
    TDragDropLink* Source = nullptr; // nil once the source's link is gone
    std::unique_ptr<TDragControlObject> Object;
    uint64_t Serial = 0;
    // The window that accepted last, and the client point there.
    TWinControl* Target = nullptr;
    TPoint TargetPos;
    // Set by the drop while the window system's drag runs.
    bool Finished = false;
    // Set while the target takes the drop: the drag is over for the source then.
    bool Dropping = false;
};

std::unique_ptr<TDragSession>& CurrentDragSession()
{
    static std::unique_ptr<TDragSession> session;
    return session;
}

uint64_t NextDragSerial()
{
    static uint64_t serial = 0;
    return ++serial;
}

QByteArray DragPayload(uint64_t serial)
{
    return QByteArray::number(static_cast<qint64>(QCoreApplication::applicationPid())) + ':' +
           QByteArray::number(static_cast<qulonglong>(serial));
}

// The drag under way that the data stands for; nil for data of another drag or program.
TDragSession* DragSessionOf(const QMimeData* data)
{
    TDragSession* s = CurrentDragSession().get();
    if (!s || !s->Source || !data || !data->hasFormat(kControlDragFormat)) return nullptr;
    return data->data(kControlDragFormat) == DragPayload(s->Serial) ? s : nullptr;
}

TObject* DragSourceObject(TDragSession& s)
{
    if (s.Object) return s.Object.get();
    return s.Source ? s.Source->Control() : nullptr;
}

// Set while the window system's drag runs.
bool GDragRunning = false;

bool HostsDrags()
{
    // Without a window system there is no drag to run: the drag stays open until a drop, a
    // release of the button or EndDrag ends it.
    const QString p = QGuiApplication::platformName();
    return p != QLatin1String("offscreen") && p != QLatin1String("minimal");
}

// Ends the drag: the source hears where it ended (Target nil: nowhere).
void FinishDrag(TWinControl* Target, TPoint Pos)
{
    std::unique_ptr<TDragSession> s = std::move(CurrentDragSession());
    if (!s || !s->Source) return;
    if (Target && !DragDropLinkOf(Target)) Target = nullptr;
    TDragDropLink* source = s->Source;
    if (source->OnEndDrag) source->OnEndDrag(source->Control(), Target, Pos.X, Pos.Y);
}

// Asks the target whether it takes what is dragged at the point.
bool AskDragOver(TDragDropLink* Link, TDragSession& s, TPoint Pos, TDragState State)
{
    bool accept = false;
    if (Link->OnDragOver) Link->OnDragOver(Link->Control(), DragSourceObject(s), Pos.X, Pos.Y, State, accept);
    return accept && State != dsDragLeave;
}

// Drops on the target when it still accepts; answers whether it took the drop.
bool DragDropOn(TDragDropLink* Link, TDragSession& s, TPoint Pos)
{
    if (!AskDragOver(Link, s, Pos, dsDragMove)) return false;
    s.Dropping = true;
    TObject* source = DragSourceObject(s);
    if (Link->OnDragDrop) Link->OnDragDrop(Link->Control(), source, Pos.X, Pos.Y);
    return true;
}

// The events of one control's windows (its widget and a scroll area's viewport).
class TDragDropFilter : public QObject {
public:
    explicit TDragDropFilter(TWinControl* Control) : FControl(Control) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        TDragDropLink* link = DragDropLinkOf(FControl);
        if (!link || !o->isWidgetType()) return false;
        try {
            return Handle(link, static_cast<QWidget*>(o), e);
        } catch (const std::exception& ex) {
            if (Application) Application->HandleException(FControl, ex);
            return true;
        }
    }

private:
    TPoint ClientPos(QWidget* w, QPointF p) const
    {
        const QPoint c = w->mapTo(FControl->Bridge()->Widget, p.toPoint());
        return {c.x(), c.y()};
    }

    bool Handle(TDragDropLink* link, QWidget* w, QEvent* e)
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() != Qt::LeftButton) return false;
            FPressPos = me->globalPosition().toPoint();
            if (link->DragMode != dmAutomatic) return false;
            Pending(link, -1);
            // A press on a selected row of a multi-select list starts dragging the selection
            // and leaves the selection as it is.
            auto* view = qobject_cast<QAbstractItemView*>(FControl->Bridge()->Widget);
            if (!view || w != view->viewport() || (me->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
                return false;
            if (view->selectionMode() != QAbstractItemView::MultiSelection &&
                view->selectionMode() != QAbstractItemView::ExtendedSelection)
                return false;
            const QModelIndex at = view->indexAt(me->position().toPoint());
            return at.isValid() && view->selectionModel() && view->selectionModel()->isSelected(at);
        }
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            if (!FPending || !(me->buttons() & Qt::LeftButton)) {
                FPending = false;
                return false;
            }
            const QPoint d = me->globalPosition().toPoint() - FPressPos;
            if (std::abs(d.x()) <= FThreshold && std::abs(d.y()) <= FThreshold) return false;
            FPending = false;
            link->BeginDrag(true);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            FPending = false;
            TDragSession* s = CurrentDragSession().get();
            if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton || !s || s->Source != link) return false;
            link->EndDrag(true);
            return false;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* de = static_cast<QDragMoveEvent*>(e);
            TDragSession* s = DragSessionOf(de->mimeData());
            const TPoint pos = ClientPos(w, de->position());
            const bool accept =
                s && AskDragOver(link, *s, pos, e->type() == QEvent::DragEnter ? dsDragEnter : dsDragMove);
            if (s) {
                if (accept) {
                    s->Target = FControl;
                    s->TargetPos = pos;
                } else if (s->Target == FControl) {
                    s->Target = nullptr;
                }
            }
            // An entered window keeps getting the moves while it refuses, so that it may accept
            // further on.
            if (accept) {
                de->acceptProposedAction();
            } else if (e->type() == QEvent::DragEnter && s) {
                de->setDropAction(Qt::IgnoreAction);
                de->accept();
            } else {
                de->ignore();
            }
            return true;
        }
        case QEvent::DragLeave: {
            TDragSession* s = CurrentDragSession().get();
            if (s && s->Source) {
                AskDragOver(link, *s, s->TargetPos, dsDragLeave);
                if (s->Target == FControl) s->Target = nullptr;
            }
            return true;
        }
        case QEvent::Drop: {
            auto* de = static_cast<QDropEvent*>(e);
            TDragSession* s = DragSessionOf(de->mimeData());
            if (!s) {
                de->ignore();
                return true;
            }
            const TPoint pos = ClientPos(w, de->position());
            const bool taken = DragDropOn(link, *s, pos);
            if (taken)
                de->acceptProposedAction();
            else
                de->ignore();
            // The source hears of the end once the window system's drag returns; without one, now.
            if (CurrentDragSession().get() == s) {
                if (GDragRunning) {
                    s->Finished = true;
                    s->Target = taken ? FControl : nullptr;
                    s->TargetPos = pos;
                } else {
                    FinishDrag(taken ? FControl : nullptr, pos);
                }
            }
            return true;
        }
        default:
            return false;
        }
    }

public:
    void CancelPending() { FPending = false; }
    void Pending(TDragDropLink* link, int Threshold)
    {
        FPending = true;
        FThreshold = Threshold >= 0 ? Threshold
                     : link->DragThreshold >= 0 ? link->DragThreshold
                                                : GetSystemMetrics(SM_CXDRAG);
    }

private:
    TWinControl* FControl;
    bool FPending = false;
    int FThreshold = 4;
    QPoint FPressPos;
};

TDragDropFilter* DragFilterOf(QWidget* w)
{
    if (w)
        for (QObject* o : w->children())
            if (auto* f = dynamic_cast<TDragDropFilter*>(o)) return f;
    return nullptr;
}

QWidget* DragWidgetOf(TWinControl* c)
{
    c->HandleNeeded();
    return c->Bridge()->Widget;
}

} // namespace

TDragDropLink::TDragDropLink(TWinControl* AControl) : TComponent(AControl), FControl(AControl)
{
    DragLinkMap()[FControl] = this;
    Attach();
}

TDragDropLink::~TDragDropLink()
{
    if (TDragSession* s = CurrentDragSession().get()) {
        if (s->Source == this) s->Source = nullptr;
        if (s->Target == FControl) s->Target = nullptr;
    }
    DragLinkMap().erase(FControl);
    // A control on its way out takes its window, and the filter with it.
    if (FControl->ComponentState() & csDestroying) return;
    if (FControl->HandleAllocated() && FControl->Bridge()->Widget)
        if (TDragDropFilter* f = DragFilterOf(FControl->Bridge()->Widget)) {
            QWidget* w = FControl->Bridge()->Widget;
            w->removeEventFilter(f);
            if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) area->viewport()->removeEventFilter(f);
            // The link may go while its window handles an event (a drop that frees the control).
            f->setParent(nullptr);
            f->deleteLater();
        }
}

void TDragDropLink::Attach()
{
    // A control without a window yet gets the link's filter when its window is made.
    if (!FControl->HandleAllocated() || !FControl->Bridge()->Widget) return;
    QWidget* w = FControl->Bridge()->Widget;
    if (DragFilterOf(w)) return;
    auto* f = new TDragDropFilter(FControl);
    f->setParent(w);
    w->installEventFilter(f);
    w->setAcceptDrops(true);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
        area->viewport()->installEventFilter(f);
        area->viewport()->setAcceptDrops(true);
    }
}

bool TDragDropLink::Dragging() const { return CurrentDragSession() && CurrentDragSession()->Source == this && !CurrentDragSession()->Dropping; }

void TDragDropLink::BeginDrag(bool Immediate, int Threshold)
{
    if (!Immediate) {
        if (TDragDropFilter* f = DragFilterOf(DragWidgetOf(FControl))) f->Pending(this, Threshold);
        return;
    }
    // A drag left open (dropped nowhere) ends before the next one starts.
    if (CurrentDragSession()) FinishDrag(nullptr, {0, 0});
    auto s = std::make_unique<TDragSession>();
    s->Source = this;
    s->Serial = NextDragSerial();
    if (OnStartDrag) OnStartDrag(FControl, s->Object);
    const uint64_t serial = s->Serial;
    CurrentDragSession() = std::move(s);
    if (!HostsDrags()) return;

    QWidget* w = DragWidgetOf(FControl);
    auto* drag = new QDrag(w);
    auto* data = new QMimeData;
    data->setData(kControlDragFormat, DragPayload(serial));
    drag->setMimeData(data);
    GDragRunning = true;
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    GDragRunning = false;
    TDragSession* now = CurrentDragSession().get();
    if (!now || now->Serial != serial) return;
    FinishDrag(now->Finished ? now->Target : nullptr, now->TargetPos);
}

void TDragDropLink::EndDrag(bool Drop)
{
    if (FControl->HandleAllocated())
        if (TDragDropFilter* f = DragFilterOf(FControl->Bridge()->Widget)) f->CancelPending();
    TDragSession* s = CurrentDragSession().get();
    if (!s || s->Source != this || s->Dropping) return;
    TDragDropLink* target = s->Target ? DragDropLinkOf(s->Target) : nullptr;
    const TPoint pos = s->TargetPos;
    if (Drop && target && DragDropOn(target, *s, pos)) {
        if (CurrentDragSession().get() == s) FinishDrag(target->Control(), pos);
        return;
    }
    if (CurrentDragSession().get() == s) FinishDrag(nullptr, pos);
}

TDragDropLink* DragDropLinkOf(const TWinControl* Control)
{
    const auto it = DragLinkMap().find(Control);
    return it == DragLinkMap().end() ? nullptr : it->second;
}

TDragDropLink* CurrentDragSource() { return CurrentDragSession() ? CurrentDragSession()->Source : nullptr; }

void AttachDragDropLink(TWinControl* Control)
{
    if (TDragDropLink* link = DragDropLinkOf(Control)) link->Attach();
}

namespace {

bool SendDragEventWith(TWinControl* Control, TDragEventKind Kind, TPoint ClientPos, const QByteArray& Payload)
{
    QWidget* w = DragWidgetOf(Control);
    const QPoint at(ClientPos.X, ClientPos.Y);
    QWidget* target = w->childAt(at);
    if (!target) target = w;
    const QPointF local = target->mapFrom(w, at);
    QMimeData data;
    data.setData(kControlDragFormat, Payload);
    const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
    switch (Kind) {
    case dekEnter: {
        QDragEnterEvent e(local.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
        return e.isAccepted() && e.dropAction() != Qt::IgnoreAction;
    }
    case dekMove: {
        QDragMoveEvent e(local.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
        return e.isAccepted();
    }
    case dekLeave: {
        QDragLeaveEvent e;
        QApplication::sendEvent(target, &e);
        return e.isAccepted();
    }
    case dekDrop: {
        QDropEvent e(local, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
        return e.isAccepted();
    }
    }
    return false;
}

} // namespace

bool SendDragEvent(TWinControl* Control, TDragEventKind Kind, TPoint ClientPos)
{
    const uint64_t serial = CurrentDragSession() ? CurrentDragSession()->Serial : 0;
    return SendDragEventWith(Control, Kind, ClientPos, DragPayload(serial));
}

bool SendForeignDragEvent(TWinControl* Control, TDragEventKind Kind, TPoint ClientPos)
{
    const uint64_t serial = CurrentDragSession() ? CurrentDragSession()->Serial : 0;
    return SendDragEventWith(Control, Kind, ClientPos, QByteArray::number(static_cast<qint64>(QCoreApplication::applicationPid()) + 1) +
                                                           ':' + QByteArray::number(static_cast<qulonglong>(serial)));
}
