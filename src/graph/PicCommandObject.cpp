#include "graph/PicCommandObject.h"

#include <cmath>
#include <numbers>

#include "foundation/NumUtils.h"
#include "foundation/TextToValue.h"
#include "graph/DMGraph.h"
#include "graph/EngineDrawing.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"

TPicManCommandObject::TPicManCommandObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint8_t ACode)
    : TCommandGraphObject(X1, Y1, X2, Y2, ACode, false)
{
}

std::vector<TPicManCommandObject::TMarker> TPicManCommandObject::Markers() const
{
    std::vector<TMarker> out;
    const auto add = [&](const char* Symbol, int32_t AX, int32_t AY, double Angle, bool Mirrored = false) {
        TCatBlockItem* b = FindSystemBlock(Symbol);
        if (b && Mirrored) b = b->GetMirrorVariant(false, true);
        if (b) out.push_back({b, AX, AY, Angle, Symbol});
    };
    const int32_t ex = FarEnd(X, DX), ey = FarEnd(Y, DY);
    const int32_t mx = X + RoundRealToInt(DX / 2.0), my = Y + RoundRealToInt(DY / 2.0);
    switch (CommandCode) {
    case 1:
    case 2: {
        const bool vertical = CommandCode == 2;
        const double turn = vertical ? std::numbers::pi / 2 : 0;
        // The end markers point outwards: swapped when the segment runs backwards.
        const bool swapped = vertical ? DY < 1 : DX < 1;
        add("SCALEEND", swapped ? ex : X, swapped ? ey : Y, turn);
        add("SCALEEND", swapped ? X : ex, swapped ? Y : ey, turn, true);
        if (GetLength() >= 1) add("SCALE", mx, my, vertical ? -std::numbers::pi / 2 : 0);
        return out;
    }
    case 3: add("HALIGN", mx, my, 0); break;
    case 4: add("VALIGN", mx, my, 0); break;
    case 11:
    case 13: add("GLUE1", mx, my, 0); break;
    case 12: add("GLUE2", mx, my, 0); break;
    default: break;
    }
    add("GLUEEND", X, Y, 0);
    add("GLUEEND", ex, ey, 0);
    return out;
}

void TPicManCommandObject::Draw(TCanvas& DC, double Scale)
{
    const bool glue = CommandCode >= 11 && CommandCode <= 13;
    if (glue && GetDrawMode() != dmErased) DC.Pen->SetColor(CommandCode == 12 ? clBlue : clRed);
    TCommandGraphObject::Draw(DC, Scale);
    if (GetDrawMode() == dmErased) return;
    for (const TMarker& m : Markers()) {
        if (m.Angle == 0) m.Block->Draw(DC, m.X, m.Y, false, GetDrawMode(), Scale);
        else m.Block->DrawTurned(DC, m.X, m.Y, false, GetDrawMode(), Scale, std::cos(m.Angle), std::sin(m.Angle), m.Angle);
    }
}

void TPicManCommandObject::AddBounds(TUpdateRegion& Region)
{
    TCommandGraphObject::AddBounds(Region);
    for (const TMarker& m : Markers()) {
        const TRect r = m.Block->PlacedExtent(m.X, m.Y, std::cos(m.Angle), std::sin(m.Angle), true);
        Region.AddRect(r.Left, r.Top, r.Right, r.Bottom, 0);
    }
}

int32_t TPicManCommandObject::DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels)
{
    int32_t d = TCommandGraphObject::DistanceTo(PX, PY, Option, WithLabels);
    for (const TMarker& m : Markers())
        d = MinIntNotEmpty(d, m.Block->DistanceTo(PX, PY, m.X, m.Y, std::cos(m.Angle), std::sin(m.Angle)));
    return d;
}

TGraphObject* TPicManCommandObject::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target)
{
    TGraphObject* t = TCommandGraphObject::CopyTo(Layers, Picture, Target);
    if (auto* c = dynamic_cast<TPicManCommandObject*>(t)) c->CommandCode = CommandCode;
    return t;
}

std::unique_ptr<TGraphObject> TPicManCommandObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TPicManCommandObject>(AX, AY, AX + DX, AY + DY, CommandCode);
}
