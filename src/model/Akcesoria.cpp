// The accessories on pipes: their symbols on screen and in DXF drawings, handles, label and
// description, and the check of where a pump stands.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>
#include <vector>

#include "drawing16/Basgrobj.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/DXFCanvas.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/Errors16.h"
#include "foundation/MsgBox16.h"
#include "foundation/Utils16.h"
#include "model/ArmAkces.h"
#include "model/HvVectPicture.h"
#include "model/WPompa.h"

TGraphObject16* MainPumpPipe = nullptr;

namespace {

constexpr int AkcesMsgKindName = 54119, AkcesMsgHeadUnit = 51023, AkcesMsgFlowUnit = 51022;
constexpr uint16_t AkcesMsgPumpPlace = 60116;
constexpr uint8_t AkcesPump = 0, AkcesTwinPump = 1, AkcesThermometer = 3, AkcesLastKind = 11;

// Owners in which an accessory belongs to a mixing system or its equipment.
bool AkcesInMixingSystem(const TGraphObject16* owner)
{
    if (!owner) return false;
    const uint8_t k = owner->ObjectKind;
    return k == okMixing || k == okLowLossHeader || k == okHeatBuffer || k == okPumpModule;
}

struct TAkcesExtents {
    int16_t Half;
    int32_t Up, Down;
};

constexpr TAkcesExtents AkcesExtents[AkcesLastKind + 1] = {
    {11, 11, 11}, {22, 22, 22}, {8, 36, 0}, {24, 24, 3}, {12, 33, 0}, {15, 60, 0},
    {15, 0, 60},  {12, 32, 0},  {35, 11, 11}, {35, 24, 3}, {10, 10, 10}, {10, 10, 10}};

std::string AkcesFixed(double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", value);
    return buf;
}

using TAkcesPts = std::vector<std::pair<int32_t, int32_t>>;

std::string AkcesBlockName(uint8_t kind, bool reversed)
{
    switch (kind) {
    case 0: return reversed ? "PompaL" : "PompaR";
    case 1: return reversed ? "PompaBlizL" : "PompaBlizR";
    case 2: return "Odpow";
    case 3: return "Termom";
    case 4: return "Manom";
    case 5: return "NWDol";
    case 6: return "NWGora";
    case 7: return "ZawBezp";
    default: return {};
    }
}

} // namespace

std::string TAkcesObject::Description() const
{
    return D_Description.empty() ? LoadResStr16(AkcesMsgKindName + ObjectSubtype) : D_Description;
}

void TAkcesObject::GetDescription(std::string& text)
{
    const int32_t px = Layer ? Layer->ToPictureX(X) : X, py = Layer ? Layer->ToPictureY(Y) : Y;
    text = LoadResStr16(AkcesMsgKindName + ObjectSubtype) + "  X=" + AkcesFixed(px / 100.0) + "  Y=" + AkcesFixed(py / 100.0);
}

void TAkcesObject::GetLabelText(std::string& text)
{
    std::string base = Symbol;
    if (!Size.empty()) base = base.empty() ? Size : base + " " + Size;
    if (!PumpResult) {
        text = base.empty() ? LoadResStr16(AkcesMsgKindName + ObjectSubtype) : base;
        return;
    }
    text = "H=" + FloatToStrWidth(0, 2, PumpResult->Head) + LoadResStr16(AkcesMsgHeadUnit) +
           "  V=" + FloatToStrWidth(0, 2, PumpResult->VolumeFlow) + LoadResStr16(AkcesMsgFlowUnit);
    if (!base.empty()) text = base + " " + text;
}

void TAkcesObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TAkcesObject(X, Y);
    TOnPrzewObject::CopyTo(layers, refLayer, copy);
    if (auto* target = dynamic_cast<TAkcesObject*>(copy)) {
        target->Reversed = Reversed;
        target->Symbol = Symbol;
        target->Size = Size;
        target->D_Description = D_Description;
        target->CatSymbol = CatSymbol;
        target->Producer = Producer;
    }
}

// ---------------------------------------------------------------- selection and handles

void TAkcesObject::Select()
{
    TVectPicture16* picture = GetPicture();
    if (!InResults && AkcesInMixingSystem(Owner)) {
        if (TDrawWnd16* window = picture ? picture->FirstWindow() : nullptr) window->SelectObject(Owner, false);
        return;
    }
    OnSelect();
    if (Group || !picture) return;
    const uint8_t k = ObjectSubtype;
    if (k != AkcesPump && k != AkcesTwinPump && k != AkcesThermometer) return;
    if (k == AkcesThermometer)
        LocalToDrawing(0, -24, HandleX, HandleY);
    else
        LocalToDrawing(Reversed ? -10 : 10, 0, HandleX, HandleY);
    HandleMirrorX = 2 * X - HandleX;
    HandleMirrorY = 2 * Y - HandleY;
    KeptReversed = Reversed;
    KeptRotation = Rotation;
    picture->PlaceSelector(1, this, HandleX, HandleY, 1);
}

void TAkcesObject::MoveHandle(int16_t, int32_t AX, int32_t AY, int32_t, int32_t)
{
    const bool across = PointDistance16(AX, AY, HandleMirrorX, HandleMirrorY) < PointDistance16(AX, AY, HandleX, HandleY);
    if (ObjectSubtype == AkcesThermometer)
        Rotation = across ? (KeptRotation == 0 ? std::numbers::pi : 0.0) : KeptRotation;
    else if (ObjectSubtype == AkcesPump || ObjectSubtype == AkcesTwinPump)
        Reversed = across ? !KeptReversed : KeptReversed;
}

void TAkcesObject::OnSelect()
{
    TOnPrzewObject::OnSelect();
    // On a results drawing the results window shows the page of pumps or of other equipment.
    if (InResults) {
        // Only single pumps have lines in the pumps table.
        const int32_t tab = ObjectSubtype == AkcesPump ? PumpsResultTab : EquipmentResultTab;
        TellResultObjectSelected(tab, *this);
        return;
    }
    TVectPicture16* picture = GetPicture();
    if (picture && !(Owner && Owner->ObjectKind == okPumpModule)) picture->DoObjectSelChange(this, true);
}

void TAkcesObject::DoUnselect()
{
    TOnPrzewObject::DoUnselect();
    if (TVectPicture16* picture = GetPicture()) picture->DoObjectSelChange(this, false);
}

void TAkcesObject::AttachedSelected(TGraphObject16* obj)
{
    if (dynamic_cast<v16::TLabelObject*>(obj) && DrawState != dsSelected16) OnSelect();
}

void TAkcesObject::AttachedUnselected(TGraphObject16* obj)
{
    if (TVectPicture16* picture = GetPicture()) picture->DoObjectSelChange(this, false);
}

// ---------------------------------------------------------------- check

void TAkcesObject::CheckPumpPlacement()
{
    if (ObjectSubtype != AkcesPump) return;
    if ((Owner && Owner == MainPumpPipe) || AkcesInMixingSystem(Owner)) return;
    Errors16().AddError(0, ObjectNumber, 0, 0, AkcesMsgPumpPlace);
}

// ---------------------------------------------------------------- drawing

void TAkcesObject::Draw(TCanvas& dc, TCanvas*, double scale)
{
    if (std::fabs(scale) > 19) return;
    const uint8_t k = ObjectSubtype;
    if (k <= AkcesLastKind) {
        HalfWidth = AkcesExtents[k].Half;
        ExtentUp = AkcesExtents[k].Up;
        ExtentDown = AkcesExtents[k].Down;
    }
    if (DrawState == dsNormal16 && IsLocked()) SelectLightPen16(dc);
    TPen& pen = *dc.Pen;
    const TColor brush = dc.Brush->GetColor();
    const bool dragged = DrawState == dsDragged16;
    const auto local = [this](const TAkcesPts& pts) {
        std::vector<TPoint> out;
        for (const auto& [x, y] : pts) {
            int32_t ax = 0, ay = 0;
            LocalToDrawing(x, y, ax, ay);
            out.push_back({ax, ay});
        }
        return out;
    };
    const auto at = [this](const TAkcesPts& pts) {
        std::vector<TPoint> out;
        for (const auto& [x, y] : pts) out.push_back({X + x, Y + y});
        return out;
    };
    const auto penFill = [&] {
        if (!dragged) dc.Brush->SetColor(pen.GetColor());
    };
    const auto layerFill = [&] {
        if (Layer && !dragged) dc.Brush->SetColor(Layer->GetBrushColor());
    };
    const auto line = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) { DrawLine16(dc, X + x1, Y + y1, X + x2, Y + y2); };
    const auto localLine = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        DrawPolyline16(dc, local({{x1, y1}, {x2, y2}}));
    };
    const int32_t flip = Reversed ? -1 : 1;
    switch (k) {
    case 0:
        layerFill();
        DrawRoundMarker16(dc, X, Y, 11);
        penFill();
        DrawPolygon16(dc, local({{9 * flip, 0}, {-4 * flip, 8}, {-4 * flip, -8}}));
        break;
    case 1: {
        layerFill();
        DrawPolygon16(dc, local({{-11, -11}, {11, -11}, {11, 11}, {-11, 11}}));
        for (const int32_t cy : {-11, 11}) {
            const auto c = local({{0, cy}});
            layerFill();
            DrawRoundMarker16(dc, c[0].X, c[0].Y, 11);
            penFill();
            DrawPolygon16(dc, local({{9 * flip, cy}, {-4 * flip, cy - 8}, {-4 * flip, cy + 8}}));
        }
        break;
    }
    case 2:
        line(0, 0, 0, -28);
        line(-4, -20, 4, -20);
        line(0, -12, 8, -12);
        line(8, -16, 8, -8);
        penFill();
        DrawRoundMarker16(dc, X, Y - 12, 4);
        DrawPolygon16(dc, at({{0, -36}, {-4, -28}, {4, -28}}));
        break;
    case 3:
        DrawPolyline16(dc, local({{-3, -6}, {-3, -24}, {3, -24}, {3, -6}, {-3, -6}}));
        localLine(0, 0, 0, -18);
        break;
    case 4:
        line(0, 0, 0, -8);
        DrawPolyline16(dc, at({{0, -8}, {-2, -10}, {-4, -8}, {-6, -10}}));
        layerFill();
        DrawRoundMarker16(dc, X - 6, Y - 26, 8);
        line(-12, -20, 0, -32);
        penFill();
        DrawPolygon16(dc, at({{0, -32}, {-2, -26}, {-6, -30}}));
        DrawRoundMarker16(dc, X - 6, Y - 14, 2);
        line(-6, -10, -6, -19);
        line(-6, -14, -10, -14);
        line(-10, -10, -10, -14);
        break;
    case 5:
        line(0, 0, 0, -19);
        DrawPolyline16(dc, at({{-15, -19}, {15, -19}, {15, -50}, {-15, -50}, {-15, -19}}));
        dc.Arc(X - 10, Y - 40, X + 10, Y - 20, X + 10, Y - 31, X - 10, Y - 31);
        line(-15, -31, -10, -31);
        line(10, -31, 15, -31);
        break;
    case 6:
        line(0, 0, 0, 19);
        DrawPolyline16(dc, at({{-15, 19}, {15, 19}, {15, 51}, {-15, 51}, {-15, 19}}));
        dc.Arc(X - 10, Y + 23, X + 10, Y + 43, X - 10, Y + 34, X + 10, Y + 34);
        line(-15, 34, -10, 34);
        line(10, 34, 15, 34);
        break;
    case 7:
        line(0, 0, 0, -8);
        line(-8, -16, -12, -16);
        DrawPolyline16(dc, at({{0, -16}, {0, -20}, {4, -24}, {-4, -28}, {4, -32}}));
        layerFill();
        DrawPolygon16(dc, at({{-4, -8}, {4, -8}, {0, -16}}));
        DrawPolygon16(dc, at({{-8, -12}, {-8, -20}, {0, -16}}));
        break;
    case 8:
    case 9: {
        penFill();
        DrawPolygon16(dc, at({{0, 2}, {35, 2}, {35, -3}, {0, -3}}));
        DrawRoundMarker16(dc, X + 28, Y - 1, 4);
        const bool upper = k == 9;
        for (const int32_t vx : {5, 20}) {
            if (upper) {
                line(vx, -3, vx, -16);
                line(vx - 4, -8, vx + 4, -8);
                DrawPolygon16(dc, at({{vx, -16}, {vx - 4, -24}, {vx + 4, -24}}));
            } else {
                line(vx, 2, vx, 16);
                DrawRoundMarker16(dc, X + vx, Y + 8, 3);
            }
        }
        if (upper) DrawRoundMarker16(dc, X + 28, Y - 9, 2);
        break;
    }
    case 10:
    case 11: {
        const int32_t width = pen.GetWidth();
        if (!dragged && Layer) pen.SetWidth(2 * Layer->GetPenWidth());
        if (k == 10) {
            localLine(-6, -6, 6, 6);
            localLine(-6, 6, 6, -6);
        } else {
            localLine(-6, -4, 6, -4);
            localLine(0, -4, 0, -10);
            localLine(-6, 4, 6, 4);
            localLine(0, 4, 0, 10);
        }
        pen.SetWidth(width);
        break;
    }
    default:
        dc.Ellipse(X - 11, Y - 11, X + 12, Y + 12);
        break;
    }
    dc.Brush->SetColor(brush);
}

void RegisterAccessoryDXFBlocks()
{
    for (uint8_t kind = 0; kind <= 7; ++kind)
        for (const uint8_t reversed : {0, 1})
            RegisterPaintedDXFBlock(AkcesBlockName(kind, reversed != 0), [kind, reversed](TCanvas& dc) {
                TAkcesObject symbol(0, 0);
                symbol.ObjectSubtype = kind;
                symbol.Reversed = reversed;
                symbol.Draw(dc, nullptr, 1);
            });
}

void TAkcesObject::ExportDXF(TDXFCanvas& canvas, TCanvas*)
{
    const uint8_t k = ObjectSubtype;
    const std::string& layer = v16::ShapesLayerName(*this);
    const auto localLine = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        int32_t ax = 0, ay = 0, bx = 0, by = 0;
        LocalToDrawing(x1, y1, ax, ay);
        LocalToDrawing(x2, y2, bx, by);
        canvas.Line(layer, ax, ay, bx, by);
    };
    if (k <= 7) {
        const bool turns = k == AkcesPump || k == AkcesTwinPump || k == AkcesThermometer;
        const int angle = turns ? static_cast<int>(std::nearbyint((Angle + Rotation) * 180 / std::numbers::pi)) : 0;
        canvas.InsertBlock(layer, AkcesBlockName(k, Reversed != 0), X, Y, 1, angle);
        return;
    }
    switch (k) {
    case 8:
    case 9: {
        canvas.FillRectangleRel(layer, X, Y - 3, 35, 5);
        canvas.RectangleRel(layer, X, Y - 3, 35, 5);
        canvas.FillCircle(layer, X + 28, Y - 1, 4);
        canvas.Circle(layer, X + 28, Y - 1, 4);
        for (const int32_t vx : {5, 20}) {
            if (k == 9) {
                canvas.Line(layer, X + vx, Y - 3, X + vx, Y - 16);
                canvas.Line(layer, X + vx - 4, Y - 8, X + vx + 4, Y - 8);
                canvas.OpenPolyline(layer, {{X + vx, Y - 16}, {X + vx - 4, Y - 24}, {X + vx + 4, Y - 24}, {X + vx, Y - 16}});
            } else {
                canvas.Line(layer, X + vx, Y + 2, X + vx, Y + 16);
                canvas.Circle(layer, X + vx, Y + 8, 3);
            }
        }
        if (k == 9) canvas.Circle(layer, X + 28, Y - 9, 2);
        break;
    }
    case 10:
        localLine(-10, -10, 10, 10);
        localLine(-10, 10, 10, -10);
        break;
    case 11:
        localLine(-10, -3, 10, -3);
        localLine(0, -3, 0, -10);
        localLine(-10, 3, 10, 3);
        localLine(0, 3, 0, 10);
        break;
    default: canvas.Circle(layer, X, Y, 11); break;
    }
}
