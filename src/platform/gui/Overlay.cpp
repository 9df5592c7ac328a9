#include "platform/gui/Overlay.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiInternal.h"

namespace {

std::vector<TScreenOutline>& Outlines()
{
    static std::vector<TScreenOutline> v;
    return v;
}

class TOverlayWidget : public QWidget {
public:
    TOverlayWidget()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                               Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        for (const auto& o : Outlines()) {
            const QRect r(o.Rect.Left - x(), o.Rect.Top - y(), o.Rect.Width(), o.Rect.Height());
            // A checkered frame reads on light and dark backgrounds alike.
            QBrush b(Qt::black, Qt::Dense4Pattern);
            const int w = std::max(o.Width, 1);
            p.fillRect(QRect(r.left(), r.top(), r.width(), w), b);
            p.fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), b);
            p.fillRect(QRect(r.left(), r.top(), w, r.height()), b);
            p.fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), b);
        }
    }
};

// Lives as long as the Qt application (to the end of the process).
TOverlayWidget*& Overlay()
{
    static TOverlayWidget* w = nullptr;
    return w;
}

void Refresh()
{
    if (Outlines().empty()) {
        if (Overlay()) Overlay()->hide();
        return;
    }
    EnsureQtApplication();
    if (!Overlay()) Overlay() = new TOverlayWidget();
    TRect all = Outlines().front().Rect;
    for (const auto& o : Outlines()) all = UnionRect(all, o.Rect);
    Overlay()->setGeometry(all.Left, all.Top, std::max(all.Width(), 1), std::max(all.Height(), 1));
    Overlay()->show();
    Overlay()->update();
}

} // namespace

void ScreenXorRect(const TRect& rect, int width)
{
    auto& v = Outlines();
    auto it = std::find_if(v.begin(), v.end(), [&](const TScreenOutline& o) { return o.Rect == rect && o.Width == width; });
    if (it != v.end()) v.erase(it);
    else v.push_back({rect, width});
    Refresh();
}

void ClearScreenOutlines()
{
    Outlines().clear();
    Refresh();
}

const std::vector<TScreenOutline>& ScreenOutlines() { return Outlines(); }
