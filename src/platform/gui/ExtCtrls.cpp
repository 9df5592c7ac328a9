#include "platform/gui/ExtCtrls.h"

#include <QTimer>

#include <algorithm>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiInternal.h"

// ================================================================ TTimer

struct TTimer::TImpl {
    QTimer Timer;
};

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) { Update(); }

TTimer::~TTimer()
{
    Destroying();
    FImpl.reset();
}

void TTimer::SetEnabled(bool v)
{
    if (v == FEnabled) return;
    FEnabled = v;
    Update();
}

void TTimer::SetInterval(int v)
{
    if (v == FInterval) return;
    FInterval = std::max(v, 0);
    Update();
}

void TTimer::Update()
{
    if (!FEnabled || FInterval <= 0) {
        if (FImpl) FImpl->Timer.stop();
        return;
    }
    EnsureQtApplication();
    if (!FImpl) {
        FImpl = std::make_unique<TImpl>();
        // A timer never fires before its interval is up (a coarse one may, by up to a twentieth).
        FImpl->Timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&FImpl->Timer, &QTimer::timeout, [this] { Timer(); });
    }
    FImpl->Timer.start(FInterval);
}

void TTimer::Timer()
{
    if (!OnTimer) return;
    try {
        OnTimer(this);
    } catch (const std::exception& e) {
        if (Application) Application->HandleException(this, e);
    }
}

// ================================================================ panels

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner)
{
    ControlStyle |= csAcceptsControls | csOpaque;
    FColor = clBtnFace;
    FParentColor = false;
    FWidth = 185;
    FHeight = 41;
}

void TCustomPanel::SetBevelInner(TBevelCut v)
{
    if (v == FBevelInner) return;
    FBevelInner = v;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut v)
{
    if (v == FBevelOuter) return;
    FBevelOuter = v;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelWidth(int v)
{
    if (v == FBevelWidth || v < 1) return;
    FBevelWidth = v;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBorderWidth(int v)
{
    if (v == FBorderWidth || v < 0) return;
    FBorderWidth = v;
    Realign();
    Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment v)
{
    if (v == FAlignment) return;
    FAlignment = v;
    Invalidate();
}

void TCustomPanel::AdjustClientRect(TRect& r) const
{
    int size = FBorderWidth;
    if (FBevelOuter != bvNone) size += FBevelWidth;
    if (FBevelInner != bvNone) size += FBevelWidth;
    InflateRect(r, -size, -size);
}

void TCustomPanel::Paint()
{
    TCanvas& c = *Canvas();
    TRect r = GetClientRect();
    auto bevel = [&](TBevelCut cut) {
        const TColor top = cut == bvLowered ? clBtnShadow : clBtnHighlight;
        const TColor bottom = cut == bvLowered ? clBtnHighlight : clBtnShadow;
        Frame3D(c, r, top, bottom, FBevelWidth);
    };
    if (FBevelOuter != bvNone) bevel(FBevelOuter);
    Frame3D(c, r, GetColor(), GetColor(), FBorderWidth);
    if (FBevelInner != bvNone) bevel(FBevelInner);
    c.Brush->SetColor(GetColor());
    c.FillRect(r);
    c.Brush->SetStyle(bsClear);
    c.Font->Assign(*Font);
    const int h = c.TextHeight("W");
    r.Top = (r.Top + r.Bottom - h) / 2;
    r.Bottom = r.Top + h;
    const uint32_t align = FAlignment == taLeftJustify ? DT_LEFT : FAlignment == taRightJustify ? DT_RIGHT : DT_CENTER;
    DrawText(c, GetCaption(), -1, r, DT_EXPANDTABS | DT_VCENTER | align);
}

// ================================================================ TImage

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>())
{
    ControlStyle |= csReplicatable;
    FPicture->OnChange = [this](TObject*) { PictureChanged(); };
    FWidth = 105;
    FHeight = 105;
}

TImage::~TImage() { FPicture->OnChange = nullptr; }

void TImage::PictureChanged()
{
    if (TGraphic* g = FPicture->GetGraphic()) {
        g->SetTransparent(FTransparent);
        if (FAutoSize && g->GetWidth() > 0 && g->GetHeight() > 0) SetBounds(FLeft, FTop, g->GetWidth(), g->GetHeight());
    }
    Invalidate();
}

void TImage::SetAutoSize(bool v)
{
    FAutoSize = v;
    if (v) PictureChanged();
}

void TImage::SetStretch(bool v)
{
    FStretch = v;
    Invalidate();
}

void TImage::SetCenter(bool v)
{
    FCenter = v;
    Invalidate();
}

void TImage::SetProportional(bool v)
{
    FProportional = v;
    Invalidate();
}

void TImage::SetTransparent(bool v)
{
    FTransparent = v;
    PictureChanged();
}

TRect TImage::DestRect() const
{
    const int pw = FPicture->GetWidth(), ph = FPicture->GetHeight();
    const int cw = FWidth, ch = FHeight;
    int w = pw, h = ph;
    if (FStretch || (FProportional && (pw > cw || ph > ch))) {
        if (FProportional && pw > 0 && ph > 0) {
            if (static_cast<double>(cw) / pw < static_cast<double>(ch) / ph) {
                w = cw;
                h = ph * cw / pw;
            } else {
                h = ch;
                w = pw * ch / ph;
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    TRect r = Rect(0, 0, w, h);
    if (FCenter) OffsetRect(r, (cw - w) / 2, (ch - h) / 2);
    return r;
}

void TImage::Paint()
{
    TGraphic* g = FPicture->GetGraphic();
    if (!g || g->GetEmpty()) return;
    Canvas()->StretchDraw(DestRect(), *g);
}

// ================================================================ TShape

TShape::TShape(TComponent* AOwner)
    : TGraphicControl(AOwner), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()), Pen(FPen.get()),
      Brush(FBrush.get())
{
    ControlStyle |= csReplicatable;
    FWidth = 65;
    FHeight = 65;
    Pen->OnChange = [this](TObject*) { Invalidate(); };
    Brush->OnChange = [this](TObject*) { Invalidate(); };
}

TShape::~TShape()
{
    Pen->OnChange = nullptr;
    Brush->OnChange = nullptr;
}

void TShape::SetShape(TShapeType v)
{
    if (v == FShape) return;
    FShape = v;
    Invalidate();
}

void TShape::Paint()
{
    TCanvas& c = *Canvas();
    c.Pen->Assign(*Pen);
    c.Brush->Assign(*Brush);
    const int pw = std::max(Pen->GetWidth(), 1);
    int x = pw / 2, y = x;
    int w = FWidth - pw + 1, h = FHeight - pw + 1;
    if (Pen->GetWidth() == 0) {
        --w;
        --h;
    }
    const int s = std::min(w, h);
    if (FShape == TShapeType::stSquare || FShape == TShapeType::stRoundSquare || FShape == TShapeType::stCircle) {
        x += (w - s) / 2;
        y += (h - s) / 2;
        w = h = s;
    }
    switch (FShape) {
    case TShapeType::stRectangle: case TShapeType::stSquare: c.Rectangle(x, y, x + w, y + h); break;
    case TShapeType::stRoundRect: case TShapeType::stRoundSquare: c.RoundRect(x, y, x + w, y + h, s / 4, s / 4); break;
    default: c.Ellipse(x, y, x + w, y + h); break;
    }
}

// ================================================================ TPaintBox

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner)
{
    FWidth = 105;
    FHeight = 105;
}

void TPaintBox::Paint()
{
    if (OnPaint) OnPaint(this);
}
