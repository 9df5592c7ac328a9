#include "drawing16/BasgrobjText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "drawing16/Basgrobj.h"
#include "drawing16/BasgrobjGroup.h"
#include "drawing16/DXFCanvas.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/MsgBox16.h"
#include "foundation/ObjStream16.h"
#include "foundation/Utils16.h"
#include "platform/gui/DeviceContext.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace v16 {

namespace {
bool TextIsBlank(const std::string& text) { return Trim(text).empty(); }

std::string TextHundredths(int32_t value) { return FloatToStrF(double(value) / 100, ffFixed, 15, 2); }
} // namespace

TTextObject0::TTextObject0(int32_t AX, int32_t AY) : TRectangleObject(AX, AY, AddCoord16(AX, 10), AddCoord16(AY, 10))
{
    ObjectKind = okText16;
}

void TTextObject0::UpdateOffset()
{
    if (TextFlags & tfCentred16) Offset = -RoundInt(DX / 2.0);
    else if (TextFlags & tfRightAligned16) Offset = -DX;
    else Offset = 0;
}

int32_t TTextObject0::BoxX() const { return IsVertical() ? X : AddCoord16(X, Offset); }
int32_t TTextObject0::BoxY() const { return IsVertical() ? SubCoord16(Y, Offset) : Y; }

void TTextObject0::TurningPoint(int32_t& AX, int32_t& AY) const
{
    if (IsVertical()) {
        AX = AddCoord16(X, RoundInt(DX / 2.0));
        AY = SubCoord16(SubCoord16(AddCoord16(Y, DY), RoundInt(DX / 4.0)), Offset);
    } else {
        AX = AddCoord16(AddCoord16(AddCoord16(X, DX), RoundInt(DY / 4.0)), Offset);
        AY = AddCoord16(Y, RoundInt(DY / 2.0));
    }
}

std::vector<TTextObject0::TTextLine16> TTextObject0::Layout(TCanvas& target, int32_t& H, int32_t& q, int32_t& inner)
{
    const int32_t n = std::max(GetTextLineCount(), 0);
    H = TextHeight16(target, "Śj");
    q = RoundInt(H * 0.25);
    std::vector<TTextLine16> lines(static_cast<size_t>(n));
    int32_t width = 0, extra = 0;
    for (int32_t i = 0; i < n; ++i) {
        TTextLine16& line = lines[static_cast<size_t>(i)];
        GetTextLine(i, line.Text);
        if (n == 1 && TextIsBlank(line.Text)) line.Text = "???";
        if (line.Text.rfind("%B", 0) == 0) {
            line.Boxed = true;
            line.Text.erase(0, 2);
            line.Width = AddCoord16(TextWidth16(target, line.Text), 2 * q);
            extra = AddCoord16(extra, q);
        } else {
            line.Width = TextWidth16(target, line.Text);
        }
        width = std::max(width, line.Width);
    }
    inner = width;
    DX = width;
    DY = AddCoord16(static_cast<int32_t>(std::clamp<int64_t>(int64_t(n) * H, 0, DrawLimit)), extra);
    if (Framed) {
        DX = AddCoord16(DX, 2 * q);
        DY = AddCoord16(DY, 2 * q);
    }
    UpdateOffset();
    if (IsVertical()) {
        const int32_t w = DX;
        DX = DY;
        DY = SubCoord16(0, w);
    }
    UpdateLong();
    return lines;
}

std::vector<TTextObject0::TPlacedLine16> TTextObject0::PlaceLines(TCanvas& target, int32_t& H)
{
    int32_t q = 0, inner = 0;
    const std::vector<TTextLine16> lines = Layout(target, H, q, inner);
    const int32_t m = Framed ? q : 0;
    const bool vertical = IsVertical();
    std::vector<TPlacedLine16> placed;
    placed.reserve(lines.size());
    int32_t across = m;
    for (const TTextLine16& line : lines) {
        int32_t a = 0;
        if (TextFlags & tfCentred16) a = RoundInt((inner - line.Width) / 2.0);
        else if (TextFlags & tfRightAligned16) a = inner - line.Width;
        const int32_t along = AddCoord16(AddCoord16(m, Offset), a);
        const int32_t height = line.Boxed ? AddCoord16(H, q) : H;
        const int32_t textAlong = line.Boxed ? AddCoord16(along, q) : along;
        const int32_t textAcross = line.Boxed ? AddCoord16(across, q / 2) : across;
        TPlacedLine16& p = placed.emplace_back();
        p.Text = line.Text;
        p.Boxed = line.Boxed;
        p.TextWidth = line.Boxed ? SubCoord16(line.Width, 2 * q) : line.Width;
        if (vertical) {
            p.BoxX1 = AddCoord16(X, across);
            p.BoxY1 = SubCoord16(Y, AddCoord16(along, line.Width));
            p.BoxX2 = AddCoord16(X, AddCoord16(across, height));
            p.BoxY2 = SubCoord16(Y, along);
            p.TextX = AddCoord16(X, textAcross);
            p.TextY = SubCoord16(Y, textAlong);
        } else {
            p.BoxX1 = AddCoord16(X, along);
            p.BoxY1 = AddCoord16(Y, across);
            p.BoxX2 = AddCoord16(X, AddCoord16(along, line.Width));
            p.BoxY2 = AddCoord16(Y, AddCoord16(across, height));
            p.TextX = AddCoord16(X, textAlong);
            p.TextY = AddCoord16(Y, textAcross);
        }
        across = AddCoord16(across, height);
    }
    return placed;
}

void TTextObject0::Draw(TCanvas& dc, TCanvas* target, double scale)
{
    if (DrawState == dsDragged16 || std::fabs(scale) > 19) {
        DrawRectOutline16(dc, BoxX(), BoxY(), DX, DY);
        return;
    }
    int32_t H = 0;
    const std::vector<TPlacedLine16> lines = PlaceLines(target ? *target : dc, H);
    SetBkMode(dc, TRANSPARENT);
    for (const TPlacedLine16& line : lines) {
        if (line.Boxed) {
            dc.Brush->SetStyle(bsClear);
            dc.RoundRect(line.BoxX1, line.BoxY1, line.BoxX2, line.BoxY2, H, H);
        }
        if (IsVertical()) TextOutRotated16(dc, GraphFont16(), line.TextX, line.TextY, 90, line.Text);
        else TextOut16(dc, line.TextX, line.TextY, line.Text);
    }
    if (Framed) DrawRectOutline16(dc, BoxX(), BoxY(), DX, DY);
    if (DrawState != dsSelected16) return;
    TVectPicture16* p = GetPicture();
    TSelector16* handle = p ? p->CurrentHandle() : nullptr;
    if (!handle || handle->Target != this) return;
    int32_t tx = 0, ty = 0;
    TurningPoint(tx, ty);
    if (handle->X == tx && handle->Y == ty) return;
    handle->Erase();
    handle->X = tx;
    handle->Y = ty;
    handle->DrawState = dsNormal16;
    handle->Redraw();
}

void TTextObject0::ExportDXF(TDXFCanvas& canvas, TCanvas* target)
{
    const std::string layer = Layer ? Layer->GetNameStr() : std::string();
    if (target) {
        int32_t H = 0;
        const bool vertical = IsVertical();
        for (const TPlacedLine16& line : PlaceLines(*target, H)) {
            if (line.Boxed) canvas.RoundRect(layer, line.BoxX1, line.BoxY1, line.BoxX2, line.BoxY2, H);
            // The file's texts are centred on their point.
            if (vertical)
                DxfLayerText16(canvas, *this, 90, line.Text, line.TextX + H / 2.0, line.TextY - line.TextWidth / 2.0);
            else
                DxfLayerText16(canvas, *this, 0, line.Text, line.TextX + line.TextWidth / 2.0, line.TextY + H / 2.0);
        }
    }
    if (Framed) canvas.RectangleRel(layer, BoxX(), BoxY(), DX, DY);
}

void TTextObject0::Select()
{
    OnSelect();
    if (Group || !Layer) return;
    TVectPicture16* p = GetPicture();
    if (!p) return;
    int32_t tx = 0, ty = 0;
    TurningPoint(tx, ty);
    TSelector16* handle = p->PlaceSelector(1, this, tx, ty, 1);
    handle->ObjectSubtype = 1;
}

void TTextObject0::MoveHandle(int16_t, int32_t AX, int32_t AY, int32_t, int32_t)
{
    const uint8_t alignment = TextFlags & (tfCentred16 | tfRightAligned16);
    const bool vertical = std::llabs(int64_t(AX) - X) < std::llabs(int64_t(AY) - Y);
    if (vertical && !IsVertical()) {
        const int32_t w = DX;
        DX = DY;
        DY = SubCoord16(0, w);
    } else if (!vertical && IsVertical()) {
        const int32_t h = DY;
        DY = DX;
        DX = SubCoord16(0, h);
    }
    TextFlags = static_cast<uint8_t>((vertical ? tfVertical16 : tfHorizontal16) | alignment);
}

void TTextObject0::MirrorX(int32_t axis)
{
    TLineObject::MirrorX(axis);
    if (IsVertical()) {
        X = AddCoord16(X, DX);
    } else if (!(TextFlags & tfCentred16)) {
        const bool right = (TextFlags & tfRightAligned16) != 0;
        SetAlignment(right ? 0 : tfRightAligned16);
    }
}

template <class F>
auto TTextObject0::OnDrawnBox(F f)
{
    const int32_t ax = X, ay = Y;
    X = BoxX();
    Y = BoxY();
    struct Restore {
        TTextObject0& t;
        int32_t x, y;
        ~Restore() { t.X = x, t.Y = y; }
    } restore{*this, ax, ay};
    return f();
}

int32_t TTextObject0::DistanceTo(int32_t AX, int32_t AY)
{
    const int32_t bx = BoxX(), by = BoxY();
    return PointRectDistance16(AX, AY, bx, by, AddCoord16(bx, DX), AddCoord16(by, DY));
}

bool TTextObject0::IntersectsRect(const TDrawRect16& rect)
{
    return OnDrawnBox([&] { return TRectangleObject::IntersectsRect(rect); });
}

bool TTextObject0::IsInsideRect(const TDrawRect16& rect)
{
    return OnDrawnBox([&] { return TRectangleObject::IsInsideRect(rect); });
}

void TTextObject0::AddBounds(TUpdateRegion16& region)
{
    OnDrawnBox([&] { TRectangleObject::AddBounds(region); });
}

// ---------------------------------------------------------------- text object

void TTextObject::Load(TObjectStream16& s)
{
    TRectangleObject::Load(s);
    Offset = 0;
    SetText(s.ReadShortStr());
    s.ReadBuffer(&Framed, 1);
    s.ReadBuffer(&TextFlags, 1);
    ObjectKind = okText16;
    UpdateOffset();
}

void TTextObject::Store(TObjectStream16& s)
{
    TLineObject::Store(s);
    s.WriteShortStr(Text);
    s.WriteBuffer(&Framed, 1);
    s.WriteBuffer(&TextFlags, 1);
}

void TTextObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TTextObject(X, Y);
    TRectangleObject::CopyTo(layers, refLayer, copy);
    if (auto* text = dynamic_cast<TTextObject*>(copy)) {
        text->Framed = Framed;
        text->DX = DX;
        text->DY = DY;
        text->Offset = Offset;
        text->TextFlags = TextFlags;
        text->Text = Text;
    }
}

void TTextObject::GetDescription(std::string& text)
{
    const int32_t px = Layer ? Layer->ToPictureX(X) : X;
    const int32_t py = Layer ? Layer->ToPictureY(Y) : SubCoord16(0, Y);
    text = LoadResStr16(52075) + "  X=" + TextHundredths(px) + "  Y=" + TextHundredths(py) + "  " +
           LoadResStr16(51000) + ": " + (Layer ? Layer->GetCountryNameStr() : std::string());
}

void TTextObject::OnSelect()
{
    if (auto* group = dynamic_cast<TGroupObject*>(Group); group && group->HidesMemberTextSelection()) return;
    if (TVectPicture16* p = GetPicture()) p->DoObjectSelChange(this, true);
}

void TTextObject::DoUnselect()
{
    if (TVectPicture16* p = GetPicture()) p->DoObjectSelChange(this, false);
}

void TextTableLine16(TTextObject& text, std::string& line)
{
    line += StrPadRight(Utf8Left(text.Text, 40), 40) + "¦%P";
    if (text.TextFlags & tfCentred16) line += LoadResStr16(51006);
    else if (text.TextFlags & tfRightAligned16) line += LoadResStr16(51007);
    else line += LoadResStr16(51005);
}

void RegisterBasgrobjText() { RegisterStreamClass16(StreamClass16<TTextObject>()); }

} // namespace v16
