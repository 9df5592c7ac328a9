/*
 * Makes a Qt scroll bar usable as a control that holds its range, steps and position in its own
 * fields. Values set by the program go into the fields first, and SyncWindow then pushes them to
 * the widget with its signals blocked. The user's moves go the other way: the widget's signal
 * becomes a scroll message, and Dispatch reads the widget's value back into the field. Both ways
 * end in Change when the position differs. Without a widget the fields alone hold the values,
 * until CreateWnd pushes them.
 */
#include "platform/gui/ScrollBar.h"

#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "platform/gui/GuiInternal.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace {

class TScrollBarBridge : public TWidgetBridge {
public:
    explicit TScrollBarBridge(TScrollBar* b) : TWidgetBridge(b), Bar(b) { OwnPainted = false; }
    QWidget* MakeWidget(QWidget* parent) override
    {
        auto* w = new QScrollBar(parent);
        // The user's moves come to the control as scroll notifications.
        QObject::connect(w, &QScrollBar::valueChanged, [this] {
            // The message carries no position; Dispatch asks the widget for it.
            SendMessage(Bar, Bar->GetKind() == sbVertical ? WM_VSCROLL : WM_HSCROLL, 0, 0);
        });
        return w;
    }
    QScrollBar* Widget16() const { return static_cast<QScrollBar*>(Widget); }
    intptr_t DialogCode() const override { return DLGC_WANTARROWS; }
    TScrollBar* Bar;
};

QScrollBar* ScrollBarWidget(TWidgetBridge* bridge)
{
    auto* b = static_cast<TScrollBarBridge*>(bridge);
    return b ? b->Widget16() : nullptr;
}

} // namespace

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner)
{
    ControlStyle &= ~csDoubleClicks;
    FWidth = 121;
    FHeight = 16;
    SetTabStop(true);
}

std::unique_ptr<TWidgetBridge> TScrollBar::CreateBridge() { return std::make_unique<TScrollBarBridge>(this); }

void TScrollBar::CreateWnd() { SyncWindow(); }

void TScrollBar::SyncWindow()
{
    QScrollBar* s = ScrollBarWidget(Bridge());
    if (!s) return;
    // A new range can shift the widget's value before setValue runs. Unblocked, that passing value
    // would come back through Dispatch as a move by the user.
    const QSignalBlocker block(s);
    s->setOrientation(FKind == sbVertical ? Qt::Vertical : Qt::Horizontal);
    s->setRange(FMin, FMax);
    s->setSingleStep(FSmallChange);
    s->setPageStep(FLargeChange);
    s->setValue(FPosition);
}

void TScrollBar::SetKind(TScrollBarKind Value)
{
    if (Value == FKind) return;
    FKind = Value;
    if (!HasState(csLoading)) SetBounds(GetLeft(), GetTop(), GetHeight(), GetWidth());
    SyncWindow();
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax)
{
    if (AMax < AMin) throw EInvalidOperation(Format("%s property out of range", {ClassName()}));
    APosition = std::clamp(APosition, AMin, AMax);
    // Compared before the field is overwritten. Change runs last, so its handler finds fields and
    // window in agreement.
    const bool changed = APosition != FPosition;
    FMin = AMin;
    FMax = AMax;
    FPosition = APosition;
    SyncWindow();
    if (changed) Change();
}

void TScrollBar::SetSmallChange(int Value)
{
    FSmallChange = Value;
    SyncWindow();
}

void TScrollBar::SetLargeChange(int Value)
{
    FLargeChange = Value;
    SyncWindow();
}

int TScrollBar::WindowPosition() const
{
    const QScrollBar* s = ScrollBarWidget(Bridge());
    return s ? s->value() : FPosition;
}

int TScrollBar::WindowSingleStep() const
{
    const QScrollBar* s = ScrollBarWidget(Bridge());
    return s ? s->singleStep() : FSmallChange;
}

int TScrollBar::WindowPageStep() const
{
    const QScrollBar* s = ScrollBarWidget(Bridge());
    return s ? s->pageStep() : FLargeChange;
}

void TScrollBar::Change()
{
    if (OnChange) OnChange(this);
}

void TScrollBar::Dispatch(TMessage& m)
{
    if (m.Msg == WM_HSCROLL || m.Msg == WM_VSCROLL) {
        const int pos = WindowPosition();
        // A message that brings no new position does not run Change.
        if (pos != FPosition) {
            FPosition = pos;
            Change();
        }
        m.Result = 0;
        return;
    }
    TWinControl::Dispatch(m);
}
