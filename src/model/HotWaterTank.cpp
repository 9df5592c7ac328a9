#include "model/HotWaterTank.h"

#include <cmath>

#include "catalogs/DMCatHotWaterTanks.h"
#include "controls/GDICtrls16.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/DXFCanvas.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/Utils16.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "platform/gui/DeviceContext.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/TypInfo.h"

namespace {

// Offsets of connectors 1 to 4 from the tank's left edge, and the pipe kind each takes.
constexpr int32_t TankConnectorOffsets[4] = {5, 15, 25, 35};
constexpr int16_t TankConnectorKinds[4] = {okSupplyPipe, okReturnPipe, okSupplyPipe, okReturnPipe};
// Drawings coarser than this leave the symbol text out.
constexpr double TankTextScale = 19;

const char* TankConnectorLayer(int i) { return TankConnectorKinds[i] == okSupplyPipe ? hvlayer::SupplyPipes : hvlayer::ReturnPipes; }

TLayer16* TankLayer(const THotWaterTank& tank, const char* name)
{
    auto* picture = dynamic_cast<THvVectPicture*>(tank.GetPicture());
    return picture ? picture->TypedLayer(name) : nullptr;
}

TColor TankGray(TColor c) { return MonochromeMark16 ? PaletteColorToGray16(c) : c; }

int32_t TankRound(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

} // namespace

THotWaterTank::THotWaterTank() { ObjectKind = Kind; }

THotWaterTank::THotWaterTank(int32_t AX, int32_t AY)
{
    SetGeometry(AX, AY, 70, -100);
    ObjectKind = Kind;
    SymbolWidth = 70;
}

void THotWaterTank::Load(TObjectStream16& s)
{
    TReciver4Connectors::Load(s);
    ObjectKind = Kind;
}

void THotWaterTank::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new THotWaterTank(X, Y);
    TReciver4Connectors::CopyTo(layers, refLayer, copy);
}

uint8_t THotWaterTank::GetAnchorPosition(int32_t& AX, int32_t& AY, int16_t kind)
{
    uint8_t answer = 255;
    if (ObjectSubtype != 0) return answer;
    int32_t best = 32000;
    const int32_t px = AX, py = AY;
    for (int i = 0; i < 4; ++i) {
        if (TankConnectorKinds[i] != kind) continue;
        const int32_t x = ConnectorX(i);
        const int32_t d = PointDistance16(px, py, x, Y);
        if (d >= best) continue;
        best = d;
        AX = x;
        AY = Y;
        answer = static_cast<uint8_t>(i + 1);
    }
    return answer;
}

bool THotWaterTank::GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t kind)
{
    return GetAnchorPosition(AX, AY, kind) != 255;
}

int32_t THotWaterTank::ConnectorX(int index) const
{
    return Mirrored ? X + TankConnectorOffsets[index] : X + DX - TankConnectorOffsets[index];
}

void THotWaterTank::Draw(TCanvas& dc, TCanvas*, double scale)
{
    const bool dragged = DrawState == dsDragged16;
    const bool normal = DrawState == dsNormal16;
    int32_t w = DX;
    const TColor savedPen = dc.Pen->GetColor();
    const int savedWidth = dc.Pen->GetWidth();
    const TColor savedBrush = dc.Brush->GetColor();
    // The tank's own pen and brush after each part drawn in another layer's colours.
    const auto restore = [&] {
        dc.Pen->SetColor(savedPen);
        dc.Pen->SetWidth(savedWidth);
        dc.Brush->SetColor(savedBrush);
    };
    if (ObjectSubtype == 0) {
        TLayer16* fittings = TankLayer(*this, hvlayer::Fittings);
        for (int i = 0; i < 4; ++i) {
            const int32_t x = ConnectorX(i);
            if (!dragged)
                if (TLayer16* pipes = TankLayer(*this, TankConnectorLayer(i))) {
                    dc.Pen->SetColor(pipes->GetPenColor());
                    dc.Pen->SetWidth(pipes->GetPenWidth());
                }
            DrawLine16(dc, x, Y - 10, x, Y);
            if (!dragged && fittings) {
                dc.Pen->SetWidth(fittings->GetPenWidth());
                if (normal) dc.Pen->SetColor(TankGray(fittings->GetPenColor()));
                dc.Brush->SetColor(dc.Pen->GetColor());
            }
            DrawRoundMarker16(dc, x, Y - 7, 2);
            dc.Polyline({{x + 2, Y - 7}, {x + 4, Y - 7}, {x + 4, Y - 3}});
            if (!dragged) restore();
        }
        dc.Rectangle(X, Y - 10, X + DX, Y + DY);
        if (!IsResult && !dragged) {
            int32_t b = Mirrored ? 0 : DX - 20;
            dc.Pen->SetWidth(2);
            const auto lightPen = [&](const char* name) {
                if (!normal) return;
                if (TLayer16* layer = TankLayer(*this, name))
                    dc.Pen->SetColor(AdjustColor16(layer->GetPenColor(), 150, 150, 150));
            };
            lightPen(hvlayer::SupplyPipes);
            DrawLine16(dc, X + b + 12, Y - 28, X + b + 12, Y - 14);
            lightPen(hvlayer::ReturnPipes);
            DrawLine16(dc, X + b + 8, Y - 28, X + b + 8, Y - 23);
            DrawLine16(dc, X + b + 8, Y - 19, X + b + 8, Y - 14);
            restore();
            b = Mirrored ? 20 : DX - 40;
            dc.Pen->SetWidth(0);
            if (normal) {
                dc.Pen->SetColor(TankGray(clSilver));
                if (TLayer16* radiators = TankLayer(*this, hvlayer::Radiators))
                    dc.Brush->SetColor(TankGray(AdjustColor16(radiators->GetBrushColor(), 150, 150, 150)));
            }
            dc.Rectangle(X + b + 1, Y - 28, X + b + 20, Y - 14);
            DrawLine16(dc, X + b + 4, Y - 21, X + b + 16, Y - 21);
            restore();
        }
    }
    if (!dragged && std::fabs(scale) < TankTextScale) {
        SetBkMode(dc, TRANSPARENT);
        TextHeight = TextHeight16(dc, "W");
        const int32_t width = dc.TextWidth(Symbol);
        dc.TextOut(X + TankRound((DX - width) / 2.0), Y + DY + TextHeight, Symbol);
        if (width > DX) w = width;
    }
    SymbolWidth = w;
    if (!dragged) dc.Brush->SetColor(savedBrush);
}

void THotWaterTank::ExportDXF(TDXFCanvas& canvas, TCanvas* target)
{
    const std::string layer = Layer ? Layer->GetNameStr() : std::string();
    if (ObjectSubtype == 0) {
        for (int i = 0; i < 4; ++i) {
            const int32_t x = ConnectorX(i);
            canvas.Line(TankConnectorLayer(i), x, Y - 10, x, Y);
            canvas.FillCircle(hvlayer::Fittings, x, Y - 7, 2);
            canvas.Circle(hvlayer::Fittings, x, Y - 7, 2);
            canvas.Line(hvlayer::Fittings, x + 2, Y - 7, x + 4, Y - 7);
            canvas.Line(hvlayer::Fittings, x + 4, Y - 7, x + 4, Y - 3);
        }
        canvas.FillRectangleRel(layer, X, Y - 10, DX, DY + 10);
        canvas.Rectangle(layer, X, Y - 10, X + DX, Y + DY);
    }
    if (target) TextHeight = TextHeight16(*target, "W");
    const double size = Layer ? Layer->GetFont().GetSize() : TextHeight;
    canvas.Text(layer, 0, Symbol, Layer && Layer->IsFontItalic(), size, X + DX / 2.0, Y + DY + TextHeight);
}

void THotWaterTank::GetDescription(std::string& text)
{
    text = (DM_CatHotWaterTanks ? DM_CatHotWaterTanks->TypeName(ObjectSubtype) : std::string()) + PositionText();
}

void THotWaterTank::SelectDiameter()
{
    if (Parent) DiameterIndex = Parent->DiameterIndex;
}

TWHotWaterTank::TWHotWaterTank()
{
    IsResult = true;
    Hidden = 1;
}

void RegisterHotWaterTankProperties()
{
    using T = THotWaterTank;
    RegisterPublishedProperties<T>({MakeProp<T>("Symbol", [](const T& t) { return t.Symbol; }, [](T&, const std::string&) {})});
}
