#include "model/ZCObject.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/Errors16.h"
#include "controls/GDICtrls16.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/EmptyValues.h"
#include "foundation/HvFileStream.h"
#include "foundation/StreamValues16.h"
#include "foundation/Utils16.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"
#include "drawing16/DXFCanvas.h"
#include "foundation/CachedCast.h"

namespace {
// Files older than 3.00 (version index above this) knew other sizes.
constexpr uint8_t HeatSourceOldSizesAbove = 6;

struct THeatSourceSize {
    int32_t DX, DY;
};
constexpr THeatSourceSize HeatSourceSizes[] = {{80, -120}, {60, -90}, {30, -120}, {60, -90}, {25, 0}};
// How far from the symbol the connections of each kind lie.
constexpr int32_t HeatSourceConnectionOffsets[] = {30, 20, 20, 20, 5};
constexpr uint16_t HeatSourceKindNames = 54131;
// A supply point is hit this near to one of its reference points.
constexpr int32_t HeatSourcePointCatch = 5;

int32_t HeatSourceHalf(int32_t value) { return static_cast<int32_t>(Round(value / 2.0)); }

// The colour of a connection mark: the pipes' layer colour in the normal state, grey when
// printing in black and white; the current pen colour otherwise.
TColor HeatSourceMarkColor(const TZCObject& source, const char* layerName, TColor current)
{
    if (source.DrawState != dsNormal16) return current;
    auto* picture = CachedCast<THvVectPicture>(source.GetPicture());
    TLayer16* layer = picture ? picture->TypedLayer(layerName) : nullptr;
    if (!layer) return current;
    return MonochromeMark16 ? PaletteColorToGray16(layer->GetPenColor()) : layer->GetPenColor();
}

void HeatSourceMark(TCanvas& dc, TColor color, int32_t x, int32_t y, int32_t r)
{
    dc.Pen->SetColor(color);
    dc.Brush->SetColor(color);
    DrawRoundMarker16(dc, x, y, r);
}
} // namespace

TZCObject::TZCObject() { ObjectKind = okHeatSource; }

TZCObject::TZCObject(int32_t AX, int32_t AY) : TZCGrzObject(AX, AY, AX, AY)
{
    ObjectKind = okHeatSource;
    ObjectSubtype = hsFloorBoiler;
}

void TZCObject::SetDefaultSize()
{
    if (ObjectSubtype > hsSupplyPoint) return;
    const THeatSourceSize& size = HeatSourceSizes[ObjectSubtype];
    SetGeometry(X, Y, size.DX, size.DY);
}

void TZCObject::Load(TObjectStream16& s)
{
    TZCGrzObject::Load(s);
    SymbolText = s.ReadStr();
    // The stored flag is kept: a mirrored wall boiler reads back with its connections where
    // they were drawn.
    Mirrored = ReadValue16<uint8_t>(s) != 0 ? 1 : 0;
    ValueA = ReadReal48Value16(s);
    ValueB = ReadReal48Value16(s);
    SupplyTemperature = ReadValue16<int16_t>(s);
    TemperatureDifference = ReadValue16<int16_t>(s);
    ObjectKind = okHeatSource;
    if (ProjectFileTable16.VersionIndex > HeatSourceOldSizesAbove) {
        SetDefaultSize();
        if (ObjectSubtype == hsSupplyPoint) SetGeometry(X, SubCoord16(Y, 30), DX, DY);
    }
}

void TZCObject::Store(TObjectStream16& s)
{
    TZCGrzObject::Store(s);
    s.WriteStr(SymbolText);
    WriteValue16<uint8_t>(s, Mirrored);
    WriteReal48Value16(s, ValueA);
    WriteReal48Value16(s, ValueB);
    WriteValue16<int16_t>(s, SupplyTemperature);
    WriteValue16<int16_t>(s, TemperatureDifference);
}

void TZCObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TZCObject(X, Y);
    TZCGrzObject::CopyTo(layers, refLayer, copy);
    auto* target = CachedCast<TZCObject>(copy);
    if (!target) return;
    target->SymbolText = SymbolText;
    target->ValueA = ValueA;
    target->ValueB = ValueB;
    target->SupplyTemperature = SupplyTemperature;
    target->TemperatureDifference = TemperatureDifference;
}

std::string TZCObject::KindName() const
{
    return ObjectSubtype <= hsSupplyPoint ? LoadStr(HeatSourceKindNames + ObjectSubtype) : std::string();
}

uint8_t TZCObject::GetAnchorPosition(int32_t& AX, int32_t& AY, int16_t kind)
{
    if (!StartNode) SupplyPosition = 255;
    if (!EndNode) ReturnPosition = 255;
    if ((kind == okSupplyPipe && StartNode) || (kind == okReturnPipe && EndNode)) return 255;
    if (ObjectSubtype > hsSupplyPoint) return 255;
    const bool supply = kind == okSupplyPipe;
    const int32_t k = HeatSourceConnectionOffsets[ObjectSubtype];
    const int32_t right = AddCoord16(X, DX);
    switch (ObjectSubtype) {
    case hsFloorBoiler:
    case hsPlateExchanger:
        AX = AddCoord16(X, HeatSourceHalf(DX));
        AY = supply ? AddCoord16(AddCoord16(Y, DY), k) : SubCoord16(Y, k);
        return supply ? 1 : 2;
    case hsWallBoiler:
        AY = Y;
        if (!Mirrored) {
            AX = supply ? SubCoord16(right, 20) : AddCoord16(X, 20);
            return supply ? 1 : 2;
        }
        if (kind == okReturnPipe) {
            AX = SubCoord16(right, 20);
            return 1;
        }
        AX = AddCoord16(X, 20);
        return 2;
    case hsExchanger: {
        // A pipe end halfway between the edges goes to the right one.
        const int64_t toLeft = std::llabs(int64_t(AX) - X), toRight = std::llabs(int64_t(AX) - right);
        AX = toLeft < toRight ? X : right;
        AY = supply ? AddCoord16(AddCoord16(Y, DY), 20) : SubCoord16(Y, 20);
        return supply ? 1 : 2;
    }
    default:
        if (supply) {
            AX = SubCoord16(right, 5);
            AY = AddCoord16(AddCoord16(Y, DY), 5);
            return 1;
        }
        AX = AddCoord16(X, 5);
        AY = AddCoord16(Y, 5);
        return 2;
    }
}

void TZCObject::Draw(TCanvas& dc, TCanvas*, double scale)
{
    if (Layer) {
        if (DrawState == dsNormal16) dc.Pen->SetColor(Layer->GetPenColor());
        if (DrawState != dsDragged16) dc.Pen->SetWidth(Layer->GetPenWidth());
    }
    const TColor body = dc.Pen->GetColor();
    const TColor brush = dc.Brush->GetColor();
    const TColor supply = HeatSourceMarkColor(*this, hvlayer::SupplyPipes, body);
    const TColor ret = HeatSourceMarkColor(*this, hvlayer::ReturnPipes, body);
    const int32_t right = AddCoord16(X, DX), bottom = AddCoord16(Y, DY);
    const int32_t c = AddCoord16(X, HeatSourceHalf(DX));
    switch (ObjectSubtype) {
    case hsFloorBoiler:
    case hsPlateExchanger: {
        const int32_t k = ObjectSubtype == hsFloorBoiler ? 30 : 20;
        DrawRectPolyline16(dc, X, Y, DX, DY);
        HeatSourceMark(dc, ret, c, SubCoord16(Y, k), 2);
        HeatSourceMark(dc, supply, c, AddCoord16(bottom, k), 2);
        break;
    }
    case hsWallBoiler: {
        DrawRectPolyline16(dc, X, Y, DX, DY);
        DrawLine16(dc, X, SubCoord16(Y, 25), right, SubCoord16(Y, 25));
        const int32_t left20 = AddCoord16(X, 20), right20 = SubCoord16(right, 20);
        HeatSourceMark(dc, ret, Mirrored ? right20 : left20, Y, 2);
        HeatSourceMark(dc, supply, Mirrored ? left20 : right20, Y, 2);
        break;
    }
    case hsExchanger: {
        DrawRectPolyline16(dc, AddCoord16(X, 5), Y, SubCoord16(DX, 10), DY);
        const int32_t top20 = SubCoord16(Y, 20), below20 = AddCoord16(bottom, 20);
        dc.Pen->SetColor(ret);
        DrawLine16(dc, X, top20, AddCoord16(X, 5), top20);
        DrawLine16(dc, SubCoord16(right, 5), top20, right, top20);
        DrawLine16(dc, X, SubCoord16(Y, 15), X, SubCoord16(Y, 25));
        DrawLine16(dc, right, SubCoord16(Y, 15), right, SubCoord16(Y, 25));
        dc.Pen->SetColor(supply);
        DrawLine16(dc, AddCoord16(X, 5), below20, X, below20);
        DrawLine16(dc, SubCoord16(right, 5), below20, right, below20);
        DrawLine16(dc, X, AddCoord16(bottom, 15), X, AddCoord16(bottom, 25));
        DrawLine16(dc, right, AddCoord16(bottom, 15), right, AddCoord16(bottom, 25));
        break;
    }
    case hsSupplyPoint: {
        const int32_t rx = AddCoord16(X, 5), ry = AddCoord16(Y, 5);
        if (IsPointInDrawRange(dc, rx, ry, scale)) {
            HeatSourceMark(dc, ret, rx, ry, 3);
            dc.Polygon({{rx, AddCoord16(Y, 20)}, {X, AddCoord16(Y, 10)}, {AddCoord16(X, 10), AddCoord16(Y, 10)}});
        }
        const int32_t sx = SubCoord16(right, 5), sy = AddCoord16(bottom, 5);
        if (IsPointInDrawRange(dc, sx, sy, scale)) {
            HeatSourceMark(dc, supply, sx, sy, 3);
            dc.Polygon({{sx, AddCoord16(bottom, 10)},
                        {SubCoord16(right, 10), AddCoord16(bottom, 20)},
                        {right, AddCoord16(bottom, 20)}});
        }
        break;
    }
    default: break;
    }
    dc.Pen->SetColor(body);
    dc.Brush->SetColor(brush);
}

std::string HeatSourceBlockName(uint8_t kind)
{
    static const char* const names[] = {"KociolStojacy", "KociolWiszacy", "Wymiennik", "WymiennikPlyt"};
    return kind < std::size(names) ? names[kind] : std::string();
}

void RegisterHeatSourceBlocks()
{
    for (uint8_t kind = hsFloorBoiler; kind < hsSupplyPoint; ++kind) {
        RegisterDXFBlock(HeatSourceBlockName(kind), [kind](TDXFCanvas& canvas) {
            TZCObject symbol(0, 0);
            symbol.ObjectSubtype = kind;
            symbol.SetDefaultSize();
            symbol.ExportSymbolDXF(canvas, "0");
        });
    }
}

void TZCObject::ExportDXF(TDXFCanvas& canvas, TCanvas*)
{
    const std::string block = HeatSourceBlockName(ObjectSubtype);
    if (!block.empty()) canvas.InsertBlock(Layer ? Layer->GetNameStr() : std::string(), block, X, Y);
}

void TZCObject::ExportSymbolDXF(TDXFCanvas& canvas, const std::string& layer) const
{
    const double x = X, y = Y, dx = DX, dy = DY, right = x + dx, bottom = y + dy, c = x + HeatSourceHalf(DX);
    auto mark = [&](double mx, double my, double r) {
        canvas.FillCircle(layer, mx, my, r);
        canvas.Circle(layer, mx, my, r);
    };
    switch (ObjectSubtype) {
    case hsFloorBoiler:
    case hsPlateExchanger: {
        const double k = ObjectSubtype == hsFloorBoiler ? 30 : 20;
        canvas.RectangleRel(layer, x, y, dx, dy);
        mark(c, y - k, 2);
        mark(c, bottom + k, 2);
        break;
    }
    case hsWallBoiler:
        canvas.RectangleRel(layer, x, y, dx, dy);
        canvas.Line(layer, x, y - 25, right, y - 25);
        mark(Mirrored ? right - 20 : x + 20, y, 2);
        mark(Mirrored ? x + 20 : right - 20, y, 2);
        break;
    case hsExchanger:
        canvas.RectangleRel(layer, x + 5, y, dx - 10, dy);
        for (const double side : {y - 20, bottom + 20}) {
            canvas.Line(layer, x, side, x + 5, side);
            canvas.Line(layer, right - 5, side, right, side);
            canvas.Line(layer, x, side - 5, x, side + 5);
            canvas.Line(layer, right, side - 5, right, side + 5);
        }
        break;
    default: break;
    }
}

void TZCObject::MirrorX(int32_t axis)
{
    // Boilers and exchangers keep the sign of their extents, so that their connections stay on
    // the symbol; a supply point's points come out mirrored with the extent turned round.
    if (ObjectSubtype != hsSupplyPoint) {
        TZCGrzObject::MirrorX(axis);
        return;
    }
    MirrorConnectionMarks(axis);
}

void TZCObject::GetDescription(std::string& text)
{
    text = KindName() + PositionText();
}

bool TZCObject::ConnectWithOthers()
{
    auto* picture = CachedCast<THvVectPicture>(GetPicture());
    if (!picture) return true;
    for (bool supply : {true, false}) {
        if (supply ? StartNode : EndNode) continue;
        TLayer16* layer = picture->TypedLayer(supply ? hvlayer::SupplyPipes : hvlayer::ReturnPipes);
        if (!layer) continue;
        TPrzewod* best = nullptr;
        int32_t bestDistance = ConnectionCatchDistance;
        for (int32_t i = 0; i < layer->Count(); ++i) {
            auto* pipe = CachedCast<TPrzewod>(layer->At(i));
            if (!pipe) continue;
            for (bool atStart : {true, false}) {
                if (atStart ? pipe->StartNode : pipe->EndNode) continue;
                const int32_t d = atStart ? DistanceTo(pipe->X, pipe->Y)
                                          : DistanceTo(AddCoord16(pipe->X, pipe->DX), AddCoord16(pipe->Y, pipe->DY));
                if (d >= bestDistance) continue;
                best = pipe;
                bestDistance = d;
            }
        }
        if (best) JoinPipe(*best);
    }
    return true;
}

void TZCObject::JoinPipe(TPrzewod& pipe)
{
    for (bool atStart : {true, false}) {
        v16::TConnector*& end = atStart ? pipe.StartNode : pipe.EndNode;
        if (end) continue;
        int32_t x = atStart ? pipe.X : AddCoord16(pipe.X, pipe.DX);
        int32_t y = atStart ? pipe.Y : AddCoord16(pipe.Y, pipe.DY);
        if (DistanceTo(x, y) >= ConnectionCatchDistance) continue;
        const uint8_t code = GetAnchorPosition(x, y, pipe.ObjectKind);
        if (code == 255) continue;
        end = new v16::TConnector(x, y);
        if (TVectPicture16* picture = GetPicture()) picture->AddToConnectorsLayer(end);
        end->AttachObject(&pipe);
        end->AttachObject(this);
        if (pipe.ObjectKind == okSupplyPipe) {
            StartNode = end;
            SupplyPosition = code;
        } else {
            EndNode = end;
            ReturnPosition = code;
        }
        ConnectionsChanged();
    }
}

void TZCObject::MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t ADX, int32_t ADY)
{
    if (kind != 1 && kind != 2) return;
    TLineObject::MoveHandle(kind, AX, AY, ADX, ADY);
    DragSidePipe((kind == 2) != (Mirrored != 0), AX, AY, ADX, ADY);
}

int32_t TZCObject::DistanceTo(int32_t AX, int32_t AY)
{
    if (ObjectSubtype != hsSupplyPoint) return TZCGrzObject::DistanceTo(AX, AY);
    const int32_t left = AddCoord16(X, 5), right = SubCoord16(AddCoord16(X, DX), 5);
    const int32_t bottom = AddCoord16(Y, DY);
    const int32_t least = std::min({PointDistance16(AX, AY, left, AddCoord16(Y, 5)),
                                    PointDistance16(AX, AY, right, AddCoord16(bottom, 5)),
                                    PointDistance16(AX, AY, left, AddCoord16(bottom, 15)),
                                    PointDistance16(AX, AY, right, AddCoord16(bottom, 15))});
    return least <= HeatSourcePointCatch ? 0 : least;
}

bool TZCObject::IntersectsRect(const TDrawRect16& r)
{
    if (ObjectSubtype != hsSupplyPoint) return TZCGrzObject::IntersectsRect(r);
    const int32_t right = AddCoord16(X, DX), bottom = AddCoord16(Y, DY);
    return RectMeetsSelection(X, Y, right, bottom, r.Left, r.Top, r.Right, r.Bottom) ||
           RectMeetsSelection(X, AddCoord16(Y, 20), right, AddCoord16(bottom, 20), r.Left, r.Top, r.Right, r.Bottom);
}

void TZCObject::AddBounds(TUpdateRegion16& region)
{
    TZCGrzObject::AddBounds(region);
    if (ObjectSubtype != hsSupplyPoint) return;
    const int32_t right = AddCoord16(X, DX), bottom = AddCoord16(Y, DY);
    region.AddRect(X, AddCoord16(Y, 2), AddCoord16(X, 10), AddCoord16(Y, 20));
    region.AddRect(SubCoord16(right, 10), AddCoord16(bottom, 2), right, AddCoord16(bottom, 20));
}

void TZCObject::Select()
{
    TZCGrzObject::Select();
    if (ObjectSubtype != hsSupplyPoint || Group) return;
    PlaceMarkHandles();
    if (Owner) Owner->AttachedSelected(this);
}

double TZCObject::GetTemperature() const
{
    const TDOgol* general = GeneralDataOf(*this);
    return general ? general->SupplyTemperature : EmptyReal;
}

double TZCObject::OutletTemperature()
{
    const TDOgol* general = GeneralDataOf(*this);
    return general ? general->SupplyTemperature - general->TemperatureDifference : EmptyReal;
}

void TZCObject::CheckHeatSource()
{
    TErrors& errors = Errors16();
    std::vector<std::pair<int32_t, int32_t>> points;
    const int32_t right = AddCoord16(X, DX), bottom = AddCoord16(Y, DY);
    if (ObjectSubtype == hsSupplyPoint) {
        points = {{AddCoord16(X, 5), AddCoord16(Y, 5)}, {SubCoord16(right, 5), AddCoord16(bottom, 5)}};
    } else {
        const int32_t mx = AddCoord16(X, HeatSourceHalf(DX)), my = AddCoord16(Y, HeatSourceHalf(DY));
        points = {{X, Y},      {right, bottom}, {right, Y},  {X, bottom}, {mx, Y},
                  {mx, bottom}, {right, my},    {X, my},     {mx, my}};
    }
    if (auto* picture = CachedCast<THvVectPicture>(GetPicture())) {
        const std::pair<const char*, uint16_t> layers[] = {
            {hvlayer::HeatSources, 59117}, {hvlayer::Radiators, 59118}, {hvlayer::OtherReceivers, 59119}};
        bool found = false;
        for (const auto& [name, message] : layers) {
            TLayer16* layer = picture->TypedLayer(name);
            for (int32_t i = 0; layer && !found && i < layer->Count(); ++i) {
                auto* line = CachedCast<v16::TLineObject>(layer->At(i));
                if (!line || line == this) continue;
                for (const auto& [px, py] : points)
                    if (PointInRectOpen(px, py, line->X, line->Y, line->DX, line->DY)) found = true;
            }
            if (found) {
                errors.AddError(0, ElementNumber(), 0, 0, message);
                break;
            }
        }
    }
    if (StartNode && StartNode->AttachedCount() >= 3) errors.AddError(0, ElementNumber(), 0, 0, 59115);
    if (EndNode && EndNode->AttachedCount() >= 3) errors.AddError(0, ElementNumber(), 0, 0, 59116);
    if (!StartNode)
        errors.AddError(0, ElementNumber(), 0, 0, EndNode ? 59113 : 59112);
    else if (!EndNode)
        errors.AddError(0, ElementNumber(), 0, 0, 59114);
    FHeightDifference = StartNode && EndNode ? (int64_t(EndNode->Y) - StartNode->Y) / 100.0 : 0;
}
