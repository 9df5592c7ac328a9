#include "platform/gui/TrackBar.h"

#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

#include "platform/gui/GuiInternal.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace {

// More ticks than this are not drawn automatically.
constexpr int64_t TrackMaxAutoTicks = 10000;

class TTrackBarBridge : public TWidgetBridge {
public:
    explicit TTrackBarBridge(TTrackBar* b) : TWidgetBridge(b), Bar(b) { OwnPainted = false; }
    QWidget* MakeWidget(QWidget* parent) override
    {
        auto* w = new QSlider(parent);
        // The user's moves go to the control as scroll notifications.
        QObject::connect(w, &QSlider::valueChanged, [this] {
            SendMessage(Bar, Bar->GetOrientation() == trVertical ? WM_VSCROLL : WM_HSCROLL, 0, 0);
        });
        return w;
    }
    QSlider* Slider() const { return static_cast<QSlider*>(Widget); }
    intptr_t DialogCode() const override { return DLGC_WANTARROWS; }
    TTrackBar* Bar;
};

} // namespace

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner)
{
    ControlStyle &= ~csDoubleClicks;
    FWidth = 150;
    FHeight = 45;
    SetTabStop(true);
}

std::unique_ptr<TWidgetBridge> TTrackBar::CreateBridge() { return std::make_unique<TTrackBarBridge>(this); }

uint32_t TTrackBar::WindowStyle() const
{
    uint32_t style = FOrientation == trVertical ? TBS_VERT : 0;
    if (FTickStyle == tsNone) {
        style |= TBS_NOTICKS;
    } else if (FTickStyle == tsAuto) {
        const int64_t span = int64_t(FMax) - FMin;
        const int64_t ticks = FFrequency == 0 ? span : span / FFrequency;
        if (ticks <= TrackMaxAutoTicks) style |= TBS_AUTOTICKS;
    }
    if (FTickMarks == tmTopLeft) style |= TBS_TOP;
    else if (FTickMarks == tmBoth) style |= TBS_BOTH;
    style |= TBS_FIXEDLENGTH;
    if (!FSliderVisible) style |= TBS_NOTHUMB;
    if (FShowSelRange) style |= TBS_ENABLESELRANGE;
    if (FPositionToolTip != ptNone) style |= TBS_TOOLTIPS;
    return style;
}

void TTrackBar::CreateWnd() { SyncWindow(); }

// A new window takes every setting; later changes go to it one by one.
void TTrackBar::SyncWindow()
{
    auto* b = static_cast<TTrackBarBridge*>(Bridge());
    if (!b || !b->Slider()) return;
    QSlider* s = b->Slider();
    const QSignalBlocker block(s);
    const uint32_t style = WindowStyle();
    s->setOrientation(style & TBS_VERT ? Qt::Vertical : Qt::Horizontal);
    s->setSingleStep(FLineSize);
    s->setPageStep(FPageSize);
    s->setRange(FMin, FMax);
    s->setValue(FPosition);
    if (style & (TBS_AUTOTICKS | TBS_NOTICKS)) {
        s->setTickPosition(style & TBS_NOTICKS ? QSlider::NoTicks
                           : style & TBS_BOTH  ? QSlider::TicksBothSides
                           : style & TBS_TOP   ? QSlider::TicksAbove
                                               : QSlider::TicksBelow);
        s->setTickInterval(FFrequency);
    } else {
        // Manual ticks, or more than the window draws by itself: none drawn.
        s->setTickPosition(QSlider::NoTicks);
    }
}

int TTrackBar::WindowMin() const
{
    auto* b = static_cast<TTrackBarBridge*>(Bridge());
    return b && b->Slider() ? b->Slider()->minimum() : FMin;
}

int TTrackBar::WindowMax() const
{
    auto* b = static_cast<TTrackBarBridge*>(Bridge());
    return b && b->Slider() ? b->Slider()->maximum() : FMax;
}

int TTrackBar::WindowPosition() const
{
    auto* b = static_cast<TTrackBarBridge*>(Bridge());
    return b && b->Slider() ? b->Slider()->value() : FPosition;
}

int TTrackBar::WindowTickInterval() const
{
    auto* b = static_cast<TTrackBarBridge*>(Bridge());
    if (b && b->Slider()) return b->Slider()->tickPosition() == QSlider::NoTicks ? 0 : b->Slider()->tickInterval();
    return WindowStyle() & TBS_AUTOTICKS ? FFrequency : 0;
}

void TTrackBar::SetParams(int APosition, int AMin, int AMax)
{
    if (AMax < AMin) throw EInvalidOperation(Format("%s property out of range", {ClassName()}));
    APosition = std::clamp(APosition, AMin, AMax);
    const bool wide = int64_t(AMax) - AMin > TrackMaxAutoTicks;
    if (wide != (int64_t(FMax) - FMin > TrackMaxAutoTicks)) {
        FMin = AMin;
        FMax = AMax;
        if (HandleAllocated()) RecreateWnd();
    }
    auto* b = static_cast<TTrackBarBridge*>(Bridge());
    QSlider* s = b ? b->Slider() : nullptr;
    if (FMin != AMin || FMax != AMax) {
        FMin = AMin;
        FMax = AMax;
        if (s) {
            const QSignalBlocker block(s);
            s->setRange(FMin, FMax);
        }
    }
    if (FPosition != APosition) {
        FPosition = APosition;
        if (s) {
            const QSignalBlocker block(s);
            s->setValue(FPosition);
        }
        DoChange();
    }
}

void TTrackBar::StoreRange(int AMin, int AMax)
{
    FMin = AMin;
    FMax = AMax;
}

void TTrackBar::DoChange()
{
    if (OnChange) OnChange(this);
}

void TTrackBar::Dispatch(TMessage& m)
{
    if (m.Msg == WM_HSCROLL || m.Msg == WM_VSCROLL) {
        TWinControl::Dispatch(m);
        const int pos = WindowPosition();
        if (pos != FPosition) {
            FPosition = pos;
            DoChange();
        }
        m.Result = 0;
        return;
    }
    TWinControl::Dispatch(m);
}

void TTrackBar::SetFrequency(int Value)
{
    if (Value == FFrequency) return;
    FFrequency = Value;
    SyncWindow();
}

void TTrackBar::SetLineSize(int Value)
{
    if (Value == FLineSize) return;
    FLineSize = Value;
    SyncWindow();
}

void TTrackBar::SetPageSize(int Value)
{
    if (Value == FPageSize) return;
    FPageSize = Value;
    SyncWindow();
}

void TTrackBar::SetThumbLength(int Value) { FThumbLength = Value; }

void TTrackBar::SetTickMarks(TTickMark Value)
{
    if (Value == FTickMarks) return;
    FTickMarks = Value;
    if (HandleAllocated()) RecreateWnd();
}

void TTrackBar::SetTickStyle(TTickStyle Value)
{
    if (Value == FTickStyle) return;
    FTickStyle = Value;
    if (HandleAllocated()) RecreateWnd();
}

void TTrackBar::SetOrientation(TTrackBarOrientation Value)
{
    if (Value == FOrientation) return;
    FOrientation = Value;
    if (!HasState(csLoading)) SetBounds(GetLeft(), GetTop(), GetHeight(), GetWidth());
    if (HandleAllocated()) RecreateWnd();
}

void TTrackBar::SetSliderVisible(bool Value)
{
    if (Value == FSliderVisible) return;
    FSliderVisible = Value;
    if (HandleAllocated()) RecreateWnd();
}

void TTrackBar::SetSelStart(int Value) { FSelStart = Value; }
void TTrackBar::SetSelEnd(int Value) { FSelEnd = Value; }

void TTrackBar::SetShowSelRange(bool Value)
{
    if (Value == FShowSelRange) return;
    FShowSelRange = Value;
    if (HandleAllocated()) RecreateWnd();
}

void TTrackBar::SetPositionToolTip(TPositionToolTip Value)
{
    if (Value == FPositionToolTip) return;
    FPositionToolTip = Value;
    if (HandleAllocated() && !HasState(csDesigning)) RecreateWnd();
}
