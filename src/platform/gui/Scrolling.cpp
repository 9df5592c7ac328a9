// Scroll bars are QScrollBar children of the control's widget, laid over its right and bottom
// edges; the control leaves them out of its client area. They keep no value of their own: every
// click or drag becomes a WM_HSCROLL / WM_VSCROLL message and the thumb moves only when the
// control sets the position, as the operating system's bars do.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstring>
#include <tuple>
#include <unordered_map>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiInternal.h"
#include "platform/gui/Scrolling.h"

namespace {

// Indexed by the bar constants SB_HORZ and SB_VERT, so the order matters. Layout finds the
// children by these object names.
const char* const BarNames[2] = {"hvHorzScrollBar", "hvVertScrollBar"};
const char* const CornerName = "hvScrollBarCorner";
const char* const LayoutName = "hvScrollBarLayout";

QWidget* WidgetOf(const TWinControl* c)
{
    return c && c->Bridge() ? c->Bridge()->Widget : nullptr;
}

// The bars of the widgets that have any; every client-area query of every control looks here.
std::unordered_map<const QWidget*, std::array<QPointer<QScrollBar>, 2>>& BarsOf()
{
    // EnsureBar adds the entries and the widget's destroyed signal removes them. The guarded
    // pointers turn null by themselves if a bar is deleted first.
    static std::unordered_map<const QWidget*, std::array<QPointer<QScrollBar>, 2>> bars;
    return bars;
}

QScrollBar* FindBar(const TWinControl* c, int bar)
{
    QWidget* w = WidgetOf(c);
    if (!w || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
    auto it = BarsOf().find(w);
    // Looked up with find, so that asking about a widget without bars does not add an entry for
    // it.
    return it == BarsOf().end() ? nullptr : it->second[static_cast<size_t>(bar)].data();
}

// Asks whether the widget was hidden itself, not whether it is on screen. A bar in a window not
// yet shown thus already takes its room in the layout and the client area.
bool Shown(const QWidget* w) { return w && !w->isHidden(); }

int Thickness(int bar) { return GetSystemMetrics(bar == SB_HORZ ? SM_CYHSCROLL : SM_CXVSCROLL); }

void Layout(QWidget* w)
{
    auto* h = w->findChild<QScrollBar*>(BarNames[SB_HORZ], Qt::FindDirectChildrenOnly);
    auto* v = w->findChild<QScrollBar*>(BarNames[SB_VERT], Qt::FindDirectChildrenOnly);
    auto* corner = w->findChild<QWidget*>(CornerName, Qt::FindDirectChildrenOnly);
    // A hidden bar takes no room. With both bars 17 thick in a widget of 200 x 100, the vertical
    // one gets 17 x 83 at (183, 0), the horizontal one 183 x 17 at (0, 83), and the corner the 17
    // x 17 left over.
    const int cx = Shown(v) ? Thickness(SB_VERT) : 0;
    const int cy = Shown(h) ? Thickness(SB_HORZ) : 0;
    const int W = w->width(), H = w->height();
    if (v) v->setGeometry(W - cx, 0, cx, std::max(H - cy, 0));
    if (h) h->setGeometry(0, H - cy, std::max(W - cx, 0), cy);
    if (corner) {
        corner->setGeometry(W - cx, H - cy, cx, cy);
        corner->setVisible(cx > 0 && cy > 0);
        if (cx > 0 && cy > 0) corner->raise();
    }
}

// A bar that keeps its last picture while nothing on it is hovered or pressed: a window scrolled
// a row moves the value, yet over a long range the thumb keeps its place, and the style's
// gradients cost more than the row the window paints.
class TCachedBar : public QScrollBar {
public:
    TCachedBar(Qt::Orientation o, QWidget* parent) : QScrollBar(o, parent) {}

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // Under the mouse the look changes with the part touched, so the bar is painted directly.
        // The stored picture is dropped and made anew at the next idle paint.
        if (underMouse() || isSliderDown()) {
            FPicture = QImage();
            QScrollBar::paintEvent(e);
            return;
        }
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        opt.subControls = QStyle::SC_All;
        opt.activeSubControls = QStyle::SC_None;
        // The key holds what the picture is drawn from. It takes the thumb's rectangle instead of
        // the value, so a small step over a long range still matches; the two end flags are kept
        // apart because a style may draw the arrows differently there.
        const TKey key{size(),
                       style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this),
                       static_cast<int>(opt.state),
                       opt.sliderPosition == opt.minimum,
                       opt.sliderPosition == opt.maximum,
                       palette().cacheKey(),
                       style(),
                       devicePixelRatioF()};
        if (FPicture.isNull() || key != FKey) {
            FKey = key;
            // The picture is made in device pixels: 100 x 20 at a ratio of 1.5 becomes 150 x 30.
            // Setting the ratio on it lets the style go on drawing in the widget's own
            // coordinates.
            FPicture = QImage(size() * key.Ratio, QImage::Format_ARGB32_Premultiplied);
            FPicture.setDevicePixelRatio(key.Ratio);
            FPicture.fill(Qt::transparent);
            QPainter p(&FPicture);
            style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, this);
        }
        QPainter(this).drawImage(0, 0, FPicture);
    }

private:
    struct TKey {
        QSize Size;
        QRect Thumb;
        int State = 0;
        bool AtMin = false, AtMax = false;
        qint64 Palette = 0;
        const QStyle* Style = nullptr;
        qreal Ratio = 1;
        bool operator!=(const TKey& o) const
        {
            return std::tie(Size, Thumb, State, AtMin, AtMax, Palette, Style, Ratio) !=
                   std::tie(o.Size, o.Thumb, o.State, o.AtMin, o.AtMax, o.Palette, o.Style, o.Ratio);
        }
    };
    TKey FKey;
    QImage FPicture;
};

// Moves the pixels of kept, shifted back by (dx, dy), onto kept, row by row in place (the back
// buffers are 32-bit images).
void MovePixels(QImage& image, QRect kept, int dx, int dy)
{
    // Cut to the image and to the shifted image, so both target and source rows exist. With 100
    // rows and dy = 10, rows 10 to 99 are filled from rows 0 to 89. A shift beyond the image
    // leaves nothing to move.
    kept &= image.rect() & image.rect().translated(dx, dy);
    if (kept.isEmpty()) return;
    const int bytes = image.depth() / 8;
    const qsizetype line = image.bytesPerLine();
    uchar* bits = image.bits();
    const size_t width = static_cast<size_t>(kept.width() * bytes);
    const auto move = [&](int y) {
        // With dy = 0 source and target overlap within one row, which memmove allows and memcpy
        // does not.
        std::memmove(bits + y * line + kept.left() * bytes, bits + (y - dy) * line + (kept.left() - dx) * bytes, width);
    };
    // Rows moving down are taken from the bottom, so that none is overwritten before it moves.
    if (dy > 0)
        for (int y = kept.bottom(); y >= kept.top(); --y) move(y);
    else
        for (int y = kept.top(); y <= kept.bottom(); ++y) move(y);
}

// Keeps the bars at the edges when the widget changes size.
class TBarLayout : public QObject {
public:
    // As a child of the widget it is deleted with it, and its name lets EnsureBar see that the
    // widget is already set up.
    explicit TBarLayout(QWidget* w) : QObject(w) { setObjectName(LayoutName); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Resize) Layout(static_cast<QWidget*>(o));
        // The event is only watched; the widget still handles it.
        return false;
    }
};

void Send(TWinControl* c, int bar, int code, int32_t pos)
{
    // The callers include handlers of Qt signals, and an exception must not travel through Qt's
    // event handling. It goes to the application's handler, or is dropped when there is no
    // application object.
    try {
        SendMessage(c, bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, MakeScrollWParam(code, pos), 0);
    } catch (const std::exception& e) {
        if (Application) Application->HandleException(c, e);
    }
}

// Turns a click or wheel step into a scroll message. Qt reports the action after moving the slider
// position but before taking it over as the value, so putting the position back cancels the move.
// If the control sets a position while handling the message, that is the one Qt then finds.
void BarAction(TWinControl* c, QScrollBar* b, int bar, int action)
{
    int code;
    int32_t pos = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove:
        // A drag reports through sliderMoved; this is the wheel over the bar.
        if (b->isSliderDown()) return;
        code = SB_THUMBPOSITION;
        // Read before the position is put back below, or the wheel's target would be lost.
        pos = b->sliderPosition();
        break;
    default: return;
    }
    // The thumb stays where it is unless the window moves it.
    b->setSliderPosition(b->value());
    Send(c, bar, code, pos);
    Send(c, bar, SB_ENDSCROLL, 0);
}

// Ends a drag. The drop position is read first, because the control may move the thumb while it
// handles the message. Putting the position back to the value at the end also matters to Qt, which
// after the release signal would treat a difference as one more move.
void BarReleased(TWinControl* c, QScrollBar* b, int bar)
{
    const int32_t pos = b->sliderPosition();
    Send(c, bar, SB_THUMBPOSITION, pos);
    Send(c, bar, SB_ENDSCROLL, 0);
    // Where the window put the thumb, not where it was dropped.
    b->setSliderPosition(b->value());
}

// A bar coming or going changes the client area though the widget keeps its size, so the control
// is told its new client size as if it had been resized.
void SizeChanged(TWinControl* c)
{
    Layout(WidgetOf(c));
    c->Invalidate();
    SendMessage(c, WM_SIZE, 0, MakeLParam(c->ClientWidth(), c->ClientHeight()));
}

// Returns the bar, making it hidden on first use. The first bar of a widget also brings the resize
// filter, the corner piece and the clean-up of the table entry.
QScrollBar* EnsureBar(TWinControl* c, int bar)
{
    QWidget* w = WidgetOf(c);
    if (!w || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
    if (QScrollBar* b = FindBar(c, bar)) return b;
    if (!w->findChild<QObject*>(LayoutName, Qt::FindDirectChildrenOnly)) {
        w->installEventFilter(new TBarLayout(w));
        // The pointer serves only as a key here. Were the entry kept, a later widget at the same
        // address would find it.
        QObject::connect(w, &QObject::destroyed, [w] { BarsOf().erase(w); });
        auto* corner = new QWidget(w);
        corner->setObjectName(CornerName);
        corner->setAutoFillBackground(true);
        QPalette pal = corner->palette();
        pal.setColor(QPalette::Window, QColor::fromRgb(ToQRgb(clBtnFace)));
        corner->setPalette(pal);
        corner->hide();
    }
    auto* b = new TCachedBar(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, w);
    b->setObjectName(BarNames[bar]);
    b->setFocusPolicy(Qt::NoFocus);
    // Without tracking, a drag leaves the value alone and reports through sliderMoved, so the
    // control decides where the thumb goes.
    b->setTracking(false);
    b->setRange(0, 0);
    b->setSingleStep(1);
    b->setPageStep(1);
    b->hide();
    BarsOf()[w][static_cast<size_t>(bar)] = b;
    // The bar is the context of these connections, so they end with it. The control is held as a
    // plain pointer and has to outlive the bar.
    QObject::connect(b, &QAbstractSlider::actionTriggered, b, [c, b, bar](int action) { BarAction(c, b, bar, action); });
    QObject::connect(b, &QAbstractSlider::sliderMoved, b, [c, bar](int pos) { Send(c, bar, SB_THUMBTRACK, pos); });
    QObject::connect(b, &QAbstractSlider::sliderReleased, b, [c, b, bar] { BarReleased(c, b, bar); });
    return b;
}

// -1 asks Qt for the real buttons; from 0 up it is a mask of the shift state flags ssLeft, ssRight
// and ssMiddle.
int TestButtons = -1;

} // namespace

void ShowScrollBar(TWinControl* control, int bar, bool show)
{
    if (bar == SB_BOTH) {
        ShowScrollBar(control, SB_HORZ, show);
        ShowScrollBar(control, SB_VERT, show);
        return;
    }
    // Hiding looks for an existing bar only, so none is made just to be hidden.
    QScrollBar* b = show ? EnsureBar(control, bar) : FindBar(control, bar);
    // Stopping when nothing changes also ends the recursion: a WM_SIZE handler may set the range
    // again, which comes back here with the bar already in the wanted state.
    if (!b || Shown(b) == show) return;
    // Visibility comes first, since the layout and the client size reported next depend on it.
    b->setVisible(show);
    SizeChanged(control);
}

bool ScrollBarVisible(const TWinControl* control, int bar) { return Shown(FindBar(control, bar)); }

void SetScrollRange(TWinControl* control, int bar, int32_t minPos, int32_t maxPos)
{
    QScrollBar* b = EnsureBar(control, bar);
    if (!b) return;
    {
        // A smaller range can shift the value, and during a drag Qt would report that as a thumb
        // movement.
        const QSignalBlocker quiet(b);
        // A maximum below the minimum is taken as a range of a single position.
        b->setRange(minPos, std::max(minPos, maxPos));
    }
    // A range without room to scroll, such as 0 to 0, hides the bar, which still keeps its range
    // and position.
    ShowScrollBar(control, bar, maxPos > minPos);
}

void GetScrollRange(const TWinControl* control, int bar, int32_t& minPos, int32_t& maxPos)
{
    const QScrollBar* b = FindBar(control, bar);
    minPos = b ? b->minimum() : 0;
    maxPos = b ? b->maximum() : 0;
}

int32_t SetScrollPos(TWinControl* control, int bar, int32_t pos)
{
    QScrollBar* b = EnsureBar(control, bar);
    if (!b) return 0;
    const int32_t old = b->value();
    // A control answering SB_THUMBTRACK sets the position while the thumb is held. Unblocked, a
    // differing position would be reported as another thumb movement and call the control again.
    const QSignalBlocker quiet(b);
    // Qt cuts the position to the range, so the range must be set first: on a new bar with range 0
    // to 0, position 40 ends as 0.
    b->setValue(pos);
    return old;
}

int32_t GetScrollPos(const TWinControl* control, int bar)
{
    const QScrollBar* b = FindBar(control, bar);
    return b ? b->value() : 0;
}

TRect ExcludeScrollBars(const TWinControl* control, TRect rect)
{
    if (!control || !control->Bridge()) return rect;
    // The limit keeps the rectangle from turning inside out: 10 wide less a bar of 17 gives a
    // width of 0.
    if (ScrollBarVisible(control, SB_VERT)) rect.Right = std::max(rect.Left, rect.Right - Thickness(SB_VERT));
    if (ScrollBarVisible(control, SB_HORZ)) rect.Bottom = std::max(rect.Top, rect.Bottom - Thickness(SB_HORZ));
    return rect;
}

void PaintScrollBars(const TWinControl* control, TCanvas& canvas, int x, int y)
{
    QWidget* w = WidgetOf(control);
    if (!w) return;
    // Qt holds back resize events of widgets that are not shown, so the bars may not have been
    // placed for the present size yet.
    Layout(w);
    for (int bar : {SB_HORZ, SB_VERT}) {
        QScrollBar* b = FindBar(control, bar);
        if (!Shown(b) || b->width() <= 0 || b->height() <= 0) continue;
        QImage img(b->size(), QImage::Format_RGB32);
        // The bar's own picture may be transparent in places, and the button colour shows through
        // there.
        img.fill(ToQRgb(clBtnFace));
        b->render(&img);
        CanvasDrawImage(canvas, x + b->x(), y + b->y(), img);
    }
    if (auto* corner = w->findChild<QWidget*>(CornerName, Qt::FindDirectChildrenOnly); Shown(corner)) {
        QImage img(corner->size(), QImage::Format_RGB32);
        img.fill(ToQRgb(clBtnFace));
        CanvasDrawImage(canvas, x + corner->x(), y + corner->y(), img);
    }
}

// Plays a user's action on the bar, so the messages reach the control by the same signals as real
// input. A bar that was never made is ignored.
void ScrollBarInput(TWinControl* control, int bar, int code, int32_t pos)
{
    QScrollBar* b = FindBar(control, bar);
    if (!b) return;
    switch (code) {
    case SB_LINEUP: b->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case SB_LINEDOWN: b->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case SB_PAGEUP: b->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case SB_PAGEDOWN: b->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case SB_THUMBTRACK:
        b->setSliderDown(true);
        // Qt reports a thumb movement only when the position changes, so a drag to the present
        // position is sent by hand.
        if (b->sliderPosition() == pos) Send(control, bar, SB_THUMBTRACK, pos);
        else b->setSliderPosition(pos);
        break;
    case SB_THUMBPOSITION:
        // Qt reports a release only for a slider that is down. A drop without a drag before it is
        // therefore pressed first, without a signal.
        if (!b->isSliderDown()) {
            const QSignalBlocker quiet(b);
            b->setSliderDown(true);
        }
        {
            // Blocked so that the drop does not send a tracking message as well; the release that
            // follows reads this position and reports it.
            const QSignalBlocker quiet(b);
            b->setSliderPosition(pos);
        }
        b->setSliderDown(false);
        break;
    default: break;
    }
}

void ScrollWindow(TWinControl* control, int dx, int dy)
{
    if (control) ScrollWindow(control, dx, dy, control->GetClientRect());
}

void ScrollWindow(TWinControl* control, int dx, int dy, const TRect& rect)
{
    if (!control || !control->HandleAllocated() || (dx == 0 && dy == 0)) return;
    TRect area;
    // A rectangle outside the client area leaves nothing to scroll or repaint.
    if (!IntersectRect(area, rect, control->GetClientRect())) return;
    TWidgetBridge* bridge = control->Bridge();
    // A paint already due for everything draws it anew: there is nothing to move.
    if (!bridge->AllDirty) {
        TPaintBuffer& buf = control->BackBuffer();
        // The painting under way is ended first, because the move below writes to the image's
        // memory directly.
        buf.EndPaint();
        const QRect all(area.Left, area.Top, area.Width(), area.Height());
        // The part of the area still filled after the shift. In an area 50 high with dy = -10,
        // rows 0 to 39 take the pixels of rows 10 to 49, and rows 40 to 49 are uncovered.
        const QRect kept = all & all.translated(dx, dy);
        MovePixels(*buf.Image, kept, dx, dy);
        bridge->ScrollDirty(area, dx, dy);
    }
    // The entire area goes to the screen again, as the moved pixels have changed there too.
    if (bridge->Widget) bridge->Widget->update(area.Left, area.Top, area.Width(), area.Height());
}

void CopyClientPixels(TWinControl* control, TBitmap& bitmap)
{
    TPaintBuffer& src = control->BackBuffer();
    src.EndPaint();
    // Sized before its buffer is fetched, so that the drawing below covers the bitmap exactly.
    bitmap.SetSize(src.Width(), src.Height());
    TPaintBuffer& dst = bitmap.Buffer();
    dst.EndPaint();
    QPainter p(dst.Image);
    // Source mode replaces the target's pixels, alpha included, instead of blending over what the
    // bitmap held.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, *src.Image);
}

bool MouseButtonDown(TMouseButton button)
{
    // A button that is neither left nor right counts as the middle one, here and in the question
    // to Qt below.
    const int wanted = button == mbLeft ? ssLeft : button == mbRight ? ssRight : ssMiddle;
    // Set test buttons answer before Qt is asked, so no application object is needed for them.
    if (TestButtons >= 0) return (TestButtons & wanted) != 0;
    EnsureQtApplication();
    const Qt::MouseButton qb = button == mbLeft ? Qt::LeftButton : button == mbRight ? Qt::RightButton : Qt::MiddleButton;
    return (QGuiApplication::mouseButtons() & qb) != 0;
}

void SetMouseButtonsForTest(int buttons) { TestButtons = buttons < 0 ? -1 : buttons; }

// Handles what is already waiting and returns if there was anything. Otherwise it sleeps until an
// event arrives or the time is up, handling what woke it.
void HandleMessageWithin(int milliseconds)
{
    EnsureQtApplication();
    QAbstractEventDispatcher* d = QCoreApplication::eventDispatcher();
    if (!d || d->processEvents(QEventLoop::AllEvents)) return;
    // The timer's own event ends the wait; without it the dispatcher could sleep without limit. A
    // negative time counts as 0.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(std::max(milliseconds, 0));
    d->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
