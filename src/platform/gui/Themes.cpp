#include "platform/gui/Themes.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/gui/GuiInternal.h"

bool ThemeServicesEnabled() { return true; }

void DrawThemedCheckBox(TCanvas& Canvas, const TRect& Rect, int State)
{
    if (IsRectEmpty(Rect)) return;
    EnsureQtApplication();
    QImage img(Rect.Width(), Rect.Height(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QStyleOptionButton opt;
    opt.rect = QRect(0, 0, Rect.Width(), Rect.Height());
    const bool checked = State >= 5;
    const bool disabled = State == 4 || State == 8;
    const bool hot = State == 2 || State == 6;
    opt.state = (checked ? QStyle::State_On : QStyle::State_Off) | (disabled ? QStyle::State_None : QStyle::State_Enabled);
    if (hot) opt.state |= QStyle::State_MouseOver;
    {
        QPainter p(&img);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p, nullptr);
    }
    CanvasDrawImage(Canvas, Rect.Left, Rect.Top, img);
}
