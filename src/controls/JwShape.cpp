#include "controls/JwShape.h"

#include <algorithm>

#include "controls/dxBarForm.h"
#include "platform/rtl/RtlMath.h"

TJwShape::TJwShape(TComponent* AOwner)
    : TGraphicControl(AOwner), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>())
{
    ControlStyle |= csReplicatable;
    FWidth = 65;
    FHeight = 65;
    FPen->OnChange = [this](TObject*) { Invalidate(); };
    FBrush->OnChange = [this](TObject*) { Invalidate(); };
}

TJwShape::~TJwShape()
{
    FPen->OnChange = nullptr;
    FBrush->OnChange = nullptr;
}

void TJwShape::SetShape(TJwShapeType Value)
{
    if (Value == FShape) return;
    FShape = Value;
    Invalidate();
}

void TJwShape::Dispatch(TMessage& m)
{
    if (RefuseHintWhenOff(m)) return;
    TGraphicControl::Dispatch(m);
}

void TJwShape::Paint()
{
    TCanvas& c = *Canvas();
    c.Pen->Assign(*FPen);
    c.Brush->Assign(*FBrush);
    const int pw = FPen->GetWidth();
    int x = pw / 2, y = pw / 2;
    int b = GetWidth() - pw, h = GetHeight() - pw;
    if (pw != 0) {
        ++b;
        ++h;
    }
    const int m = std::min(b, h);
    if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
        x += (b - m) / 2;
        y += (h - m) / 2;
        b = h = m;
    }
    switch (FShape) {
    case stRectangle:
    case stSquare: c.Rectangle(x, y, x + b, y + h); break;
    case stRoundRect:
    case stRoundSquare: c.RoundRect(x, y, x + b, y + h, m / 4, m / 4); break;
    case stEllipse:
    case stCircle: c.Ellipse(x, y, x + b, y + h); break;
    case stLineLTRB:
        c.MoveTo(x, y);
        c.LineTo(x + b, y + h);
        break;
    case stLineLBRT:
        c.MoveTo(x, y + h);
        c.LineTo(x + b, y);
        break;
    case stLineH: {
        const int ly = static_cast<int>(Round(y + h / 2.0));
        c.MoveTo(x, ly);
        c.LineTo(x + b, ly);
        break;
    }
    case stLineV: {
        const int lx = static_cast<int>(Round(x + b / 2.0));
        c.MoveTo(lx, y + h);
        c.LineTo(lx, y);
        break;
    }
    }
}

TJwCheckShape::TJwCheckShape(TComponent* AOwner) : TJwShape(AOwner)
{
    FParentColor = false;
    FColor = clWhite;
    UpdateLook();
}

void TJwCheckShape::UpdateLook()
{
    GetPen()->SetWidth(FChecked ? 3 : 1);
    GetPen()->SetColor(FChecked ? clHighlight : clBtnShadow);
    GetBrush()->SetColor(FChecked ? FColorChecked : GetColor());
}

void TJwCheckShape::SetChecked(bool Value)
{
    FChecked = Value;
    UpdateLook();
}

void TJwCheckShape::SetColorChecked(TColor Value)
{
    FColorChecked = Value;
    UpdateLook();
}

void TJwCheckShape::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case CM_COLORCHANGED:
        UpdateLook();
        break;
    case CM_MOUSEENTER:
        if (m.LParam == 0) GetBrush()->SetColor(ColorMouseOver);
        break;
    case CM_MOUSELEAVE:
        if (m.LParam == 0) GetBrush()->SetColor(FChecked ? FColorChecked : GetColor());
        break;
    default: break;
    }
    TJwShape::Dispatch(m);
}
