/*
 * Lays out, draws, turns, stores and edits texts of one or more lines anchored at a point. Layout
 * is the centre of it: it measures the lines on a context and rewrites Indent, DX and DY, and the
 * box, the grip point, hits and bounds are then derived from those fields. They therefore hold the
 * state of the last layout, and a box needed for painting has to be fetched after it. TextFlags
 * carries direction and alignment bits together, so code that changes one group must mind the
 * other. TTextObject adds the lines themselves, joined by '|' in the stored form, with an optional
 * id packed in front.
 */
#include "graph/TextObjects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

#include "controls/TextEditor.h"
#include "foundation/EmptyValues.h"
#include "foundation/NumUtils.h"
#include "foundation/ObjStream.h"
#include "foundation/TextToValue.h"
#include "datafw/JwDB.h"
#include "graph/DMGraph.h"
#include "tables/TabData.h"
#include "graph/EngineDrawing.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "foundation/PlaneGeometry.h"
#include "graph/PointObjects.h"
#include "graph/Selector.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "platform/gui/DeviceContext.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SysUtils.h"
#include "foundation/DXFDWGCanvas.h"

namespace {

// The tallest letters of the texts' alphabets: the height of a line.
constexpr const char* TextLineHeightSample = "\xC5\xBCj";

bool TextTooSmallToRead(TCanvas& DC, double Scale, uint8_t Mode)
{
    // A moving text counts as unreadable, so only its box is drawn during a drag.
    if (Mode == dmMoving) return true;
    const double s = std::fabs(Scale);
    const double h = DC.TextHeight("W");
    const int32_t least = GlobalDrawConfig ? GlobalDrawConfig->GetMinScreenTextHeigh_cm() : 3;
    // A height of 12 at scale 5 is 2.4 on screen and falls below a minimum of 3. A zero scale
    // counts as readable and is kept out of the division.
    return s != 0 && h / s < least;
}

// Keeps the background mode of a paint.
struct TTextTransparent {
    TCanvas& DC;
    int Saved;
    // SetBkMode returns the mode it replaces, which the destructor sets again.
    explicit TTextTransparent(TCanvas& dc) : DC(dc), Saved(SetBkMode(dc, TRANSPARENT)) {}
    ~TTextTransparent() { SetBkMode(DC, Saved); }
    // A copy would restore the mode a second time, possibly in the middle of a paint.
    TTextTransparent(const TTextTransparent&) = delete;
    TTextTransparent& operator=(const TTextTransparent&) = delete;
};

}  // namespace

TCanvas& TextMeasureDC()
{
    if (EngineTextDC) return *EngineTextDC;
    // Used while no shared context is set. It is made on first use and kept, so the reference
    // returned stays valid after the call.
    static TBitmap own(1, 1);
    return *own.GetCanvas();
}

// --- TTextObject0 ---

TTextObject0::TTextObject0(int32_t AX, int32_t AY) : TRectangleObject(AX, AY, FarEnd(AX, 10), FarEnd(AY, 10))
{
    TextFlags = tfHorizontal;
    ObjClass = 19;
}

int32_t TTextObject0::GetAlign() const
{
    if (TextFlags & tfAlignLeft) return 1;
    if (TextFlags & tfAlignCentre) return 2;
    return 3;
}

void TTextObject0::SetAlign(int32_t Value)
{
    if (Value < 1 || Value > 3) return;
    TPlaceRepaint repaint(*this);
    // Values 1, 2 and 3 become the bits 16, 32 and 64, and the direction bits stay.
    TextFlags = static_cast<uint8_t>((TextFlags & ~tfAlignBits) | (1 << (Value + 3)));
    repaint.Finish(false, true);
}

void TTextObject0::SetFramed(bool Value)
{
    if (Value == Framed) return;
    Framed = Value;
    DeriveKind();
}

void TTextObject0::SetFilled(bool Value)
{
    if (Value == FFilled) return;
    TRectangleObject::SetFilled(Value);
    DeriveKind();
}

void TTextObject0::ComputeIndent(int32_t Width)
{
    // For a width of 80 the indent is 0 for left, -40 for centre and -80 for right: how far the
    // box starts before the anchor point.
    if (TextFlags & tfAlignCentre)
        Indent = -NearestInt(Width / 2.0L);
    else if (TextFlags & tfAlignRight)
        // Widened: a damaged record's width may be the least number, which has no 32-bit negation.
        Indent = static_cast<int32_t>(std::min<int64_t>(-int64_t{Width}, INT32_MAX));
    else
        Indent = 0;
}

// Measures the lines and, besides returning the result, updates Indent, DX and DY of the object.
// Any box taken before the call is out of date after it.
TTextObject0::TLayout TTextObject0::Layout(TCanvas& DC)
{
    TLayout l;
    const int32_t n = GetLineCount();
    l.F = DC.TextHeight(TextLineHeightSample);
    const int32_t q = NearestInt(l.F / 4.0L);
    int32_t extra = 0;
    std::vector<int32_t> widths;
    for (int32_t i = 0; i < n; ++i) {
        std::string s = GetLine(i);
        if (n == 1 && Trim(s).empty()) s = "???";
        int32_t w;
        if (s.size() >= 2 && s.compare(0, 2, "%B") == 0) {
            // A line with this prefix is measured without it but needs more room: with a line
            // height of 16, q is 4, so it adds 8 to its width and 4 to the height of the whole
            // text.
            w = CheckedIntAdd(DC.TextWidth(s.substr(2, 255)), 2 * q);
            extra = CheckedIntAdd(extra, q);
        } else
            w = DC.TextWidth(s);
        l.Width = std::max(l.Width, w);
        widths.push_back(DC.TextWidth(s));
        l.Lines.push_back(std::move(s));
    }
    int32_t dx = l.Width;
    int32_t dy = CheckedIntAdd(CheckedIntMul(n, l.F), extra);
    // The frame keeps a quarter of a line height free on each side: 80 by 48 with q = 4 becomes 88
    // by 56.
    if (Framed) {
        l.Margin = q;
        dx = CheckedIntAdd(dx, 2 * q);
        dy = CheckedIntAdd(dy, 2 * q);
    }
    // Taken from the framed width, so with right alignment the frame's edge, not the letters'
    // edge, meets the anchor.
    ComputeIndent(dx);
    // Vertical text reads upwards, towards smaller Y, so its length becomes a negative DY: 88 by
    // 56 is stored as DX = 56 and DY = -88.
    if (IsVertical()) {
        DX = dy;
        DY = -dx;
    } else {
        DX = dx;
        DY = dy;
    }
    RecalcLine();
    for (int32_t w : widths) {
        const int32_t rest = l.Width - w;
        // The place of a shorter line within the widest one: with 80 and 60 the rest is 20, giving
        // 10 when centred, 20 when right aligned and 0 otherwise.
        l.Offsets.push_back(TextFlags & tfAlignCentre ? NearestInt(rest / 2.0L) : TextFlags & tfAlignRight ? rest : 0);
    }
    return l;
}

TTextObject0::TBox TTextObject0::ShiftedBox() const
{
    // The indent runs along the reading direction, which is upwards here, so its sign turns: an
    // indent of -40 puts the corner 40 further down.
    if (IsVertical()) return {X, FarEnd(Y, -static_cast<int64_t>(Indent)), DX, DY};
    return {FarEnd(X, Indent), Y, DX, DY};
}

TPoint TTextObject0::GetTextGripPoint() const
{
    // The grip stands a quarter of the height past the end of the text, at half its height. A box
    // of 80 by 20 at (100, 100) without indent puts it at (185, 110); the vertical case is the
    // same figure turned upwards.
    if (!IsVertical())
        return {FarEnd(X, static_cast<int64_t>(DX) + NearestInt(DY / 4.0L) + Indent), FarEnd(Y, NearestInt(DY / 2.0L))};
    return {FarEnd(X, NearestInt(DX / 2.0L)), FarEnd(Y, static_cast<int64_t>(DY) - NearestInt(DX / 4.0L) - Indent)};
}

namespace {

// The four corners of a box given by its corner and size.
std::vector<TPoint> TextBoxCorners(const TTextObject0::TBox& b)
{
    const int32_t r = FarEnd(b.X, b.DX), d = FarEnd(b.Y, b.DY);
    return {{b.X, b.Y}, {r, b.Y}, {r, d}, {b.X, d}};
}

}  // namespace

void TTextObject0::Draw(TCanvas& DC, double Scale)
{
    const uint8_t mode = GetDrawMode();
    // Taken before Layout runs, so the small outline and the erasing both use the box the last
    // layout left.
    const TBox box = ShiftedBox();
    if (TextTooSmallToRead(DC, Scale, mode)) {
        // The base class draws from X and Y, so they stand on the shifted corner during the call
        // and are put back afterwards.
        const int32_t x = X, y = Y;
        X = box.X;
        Y = box.Y;
        TRectangleObject::Draw(DC, Scale);
        X = x;
        Y = y;
        return;
    }
    if (mode == dmErased) {
        DC.Polygon(TextBoxCorners(box));
        return;
    }
    const TLayout l = Layout(DC);
    TTextTransparent transparent(DC);
    // Fetched anew, because Layout has just changed Indent, DX and DY.
    const std::vector<TPoint> c = TextBoxCorners(ShiftedBox());
    if (Framed) {
        if (FFilled)
            DC.Polygon(c);
        else
            DC.Polyline({c[0], c[1], c[2], c[3], c[0]});
    }
    for (size_t i = 0; i < l.Lines.size(); ++i) {
        // The distance from the anchor in reading direction. For a centred, framed text 88 wide
        // with a margin of 4, a line of 60 gets 4 - 44 + 10 = -30 and so reaches from -30 to 30.
        const int64_t along = static_cast<int64_t>(l.Margin) + Indent + l.Offsets[i];
        const int32_t across = FarEnd(l.Margin, static_cast<int64_t>(i) * l.F);
        if (IsVertical())
            TextOutRotatedDC(DC, *DC.Font, FarEnd(X, across), FarEnd(Y, -along), std::numbers::pi / 2, l.Lines[i]);
        else
            DC.TextOut(FarEnd(X, along), FarEnd(Y, across), l.Lines[i]);
    }
    if (TVectPicture* p = GetPicture()) {
        TSelector* g = p->GetSelector(1);
        const TPoint at = GetTextGripPoint();
        // Layout may have changed the length of the text, so the grip at its end is brought along.
        // The owner is compared because slot 1 may hold a grip of another object.
        if (g && g->GetGripOwner() == this && (g->X != at.X || g->Y != at.Y)) {
            g->X = at.X;
            g->Y = at.Y;
        }
    }
}

void TTextObject0::DrawTransformed(TCanvas& DC, int32_t OX, int32_t OY, double Angle, double S, double C, double Scale)
{
    const auto map = [&](double px, double py) {
        // The point is turned about the origin of the coordinates and then shifted by (OX, OY):
        // with S = 1 and C = 0, (10, 0) lands on (OX, OY + 10).
        return TPoint{RoundRealToInt(px * C - py * S + OX), RoundRealToInt(py * C + px * S + OY)};
    };
    const TBox box0 = ShiftedBox();
    auto outline = [&](const TBox& b, bool fill) {
        std::vector<TPoint> c = TextBoxCorners(b);
        for (TPoint& p : c) p = map(p.X, p.Y);
        if (fill)
            DC.Polygon(c);
        else
            DC.Polyline({c[0], c[1], c[2], c[3], c[0]});
    };
    if (TextTooSmallToRead(DC, Scale, GetDrawMode())) {
        outline(box0, FFilled);
        return;
    }
    const TLayout l = Layout(DC);
    TTextTransparent transparent(DC);
    if (Framed) outline(ShiftedBox(), FFilled);
    for (size_t i = 0; i < l.Lines.size(); ++i) {
        const double along = static_cast<double>(l.Margin) + Indent + l.Offsets[i];
        const double across = l.Margin + static_cast<double>(i) * l.F;
        if (IsVertical()) {
            const TPoint p = map(X + across, Y - along);
            // The angle is subtracted because text angles run against map's direction: pi / 2
            // makes the letters run towards smaller Y, while a positive S turns a point on the X
            // axis towards larger Y.
            TextOutRotatedDC(DC, *DC.Font, p.X, p.Y, std::numbers::pi / 2 - Angle, l.Lines[i]);
        } else {
            const TPoint p = map(X + along, Y + across);
            TextOutRotatedDC(DC, *DC.Font, p.X, p.Y, -Angle, l.Lines[i]);
        }
    }
}

void TTextObject0::ExportToCanvas(TDXFDWGCanvas& Canvas)
{
    TCanvas& dc = TextMeasureDC();
    // As in a paint, this rewrites Indent, DX and DY, here with the sizes of the measuring
    // context.
    const TLayout l = Layout(dc);
    if (Framed) {
        const TBox b = ShiftedBox();
        // Within this block l is the left edge and hides the layout of the same name.
        const double l = b.X, t = b.Y, r = l + b.DX, d = t + b.DY;
        const TDXFDWGPoint p[5] = {{l, t}, {r, t}, {r, d}, {l, d}, {l, t}};
        if (FFilled) Canvas.SolidEntity({p[0], p[1], p[2], p[3]});
        Canvas.PolylineEntity(p, 4);
    }
    for (size_t i = 0; i < l.Lines.size(); ++i) {
        const double along = static_cast<double>(l.Margin) + Indent + l.Offsets[i];
        const double across = l.Margin + static_cast<double>(i) * l.F;
        const double w = dc.TextWidth(l.Lines[i]), h = dc.TextHeight(l.Lines[i]);
        if (IsVertical())
            Canvas.TextAligned(GetAlign(), 3, X + across, Y - along, w, h, std::numbers::pi / 2, l.Lines[i]);
        else
            Canvas.TextAligned(GetAlign(), 3, X + along, Y + across, w, h, 0, l.Lines[i]);
    }
}

void TTextObject0::Rotate(int32_t OX, int32_t OY, double S, double C)
{
    TRectangleObject::Rotate(OX, OY, S, C);
    // Each row gives a direction bit and the bit it becomes after a quarter turn. One table runs
    // 1, 4, 2, 8 and back to 1, the other the reverse way.
    static constexpr uint8_t minus[4][2] = {{1, 4}, {2, 8}, {4, 2}, {8, 1}};
    static constexpr uint8_t plus[4][2] = {{1, 8}, {2, 4}, {4, 1}, {8, 2}};
    // The tolerance allows for a computed sine. At other angles the direction bits stay as they
    // are.
    const uint8_t(*turns)[2] = std::fabs(S + 1) < 0.001 ? minus : std::fabs(S - 1) < 0.001 ? plus : nullptr;
    if (!turns) return;
    for (int i = 0; i < 4; ++i)
        if (TextFlags & turns[i][0]) {
            TextFlags = static_cast<uint8_t>((TextFlags & ~turns[i][0]) | turns[i][1]);
            // Going on could turn the text twice: 1 has just become 4, and the row for 4 comes
            // later in the same table.
            return;
        }
}

void TTextObject0::Scale(double FX, double FY)
{
    TRectangleObject::Scale(FX, FY);
    // The indent is derived from the width, so it is scaled along with the box instead of waiting
    // for the next Layout.
    Indent = RoundRealToInt(FX * Indent);
}

void TTextObject0::MirrorX(int32_t A)
{
    TLineObject::MirrorX(A);
    // The letters themselves are not mirrored. An upright text has its point shifted by DX, a
    // horizontal one changes sides by swapping left and right alignment, and a centred horizontal
    // one needs neither.
    if (TextFlags & (tfVertical | tfDirection8))
        X = CheckedIntAdd(X, DX);
    else if (!(TextFlags & tfAlignCentre))
        SetAlignBits(TextFlags & tfAlignRight ? tfAlignLeft : tfAlignRight);
}

void TTextObject0::MirrorY(int32_t A)
{
    TLineObject::MirrorY(A);
    Y = CheckedIntAdd(Y, DY);
}

void TTextObject0::CreateSelectors()
{
    TVectPicture* p = GetPicture();
    if (!p) return;
    const TPoint at = GetTextGripPoint();
    // Slot 1 is the one in which Draw looks for this grip to keep it at the end of the text.
    p->SetSelector(1, new TSelector(this, at.X, at.Y, TextGripIndex, 1, EmptyReal));
}

void TTextObject0::MoveSelector(int32_t, int32_t NX, int32_t NY, double, int32_t, int32_t)
{
    // Only the direction from the anchor counts, not the distance: from (100, 100), a drag to
    // (110, 160) gives 10 against 60 and makes the text vertical. Equal distances give horizontal.
    // The 64-bit differences cannot overflow for far-apart points.
    const int64_t rx = std::llabs(static_cast<int64_t>(NX) - X), ry = std::llabs(static_cast<int64_t>(NY) - Y);
    // Saved first, because TextFlags is overwritten as a whole below.
    const uint8_t align = TextFlags & (tfAlignCentre | tfAlignRight);
    // The text turns about its point: the place it leaves and the place it takes are painted.
    TPlaceRepaint repaint(*this);
    if (rx < ry) {
        // The box is turned only if the direction really changes: 80 by 20 becomes DX = 20 and DY
        // = -80, and the other branch undoes exactly that.
        if (TextFlags & tfHorizontal) {
            const int32_t dx = DX;
            DX = DY;
            DY = CheckedIntSub(0, dx);
        }
        TextFlags = tfVertical;
    } else {
        if (IsVertical()) {
            const int32_t dx = DX;
            DX = CheckedIntSub(0, DY);
            DY = dx;
        }
        TextFlags = tfHorizontal;
    }
    TextFlags |= align;
    RecalcLine();
    repaint.Finish(true, false);
}

TGraphObject* TTextObject0::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target)
{
    if (!TRectangleObject::CopyTo(Layers, Picture, Target)) return nullptr;
    if (auto* t = dynamic_cast<TTextObject0*>(Target)) {
        t->Framed = Framed;
        t->DX = DX;
        t->DY = DY;
        t->Indent = Indent;
        t->TextFlags = TextFlags;
        // DX and DY were written directly, so the values derived from them have to be renewed.
        t->RecalcLine();
    }
    return Target;
}

std::unique_ptr<TGraphObject> TTextObject0::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TTextObject0>(AX, AY);
}

int32_t TTextObject0::DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels)
{
    const int32_t own = TRectangleObject::DistanceTo(PX, PY, Option, WithLabels);
    const TBox b = ShiftedBox();
    // The base class measures from the unshifted point. Adding the shifted box lets a centred or
    // right-aligned text be picked where it is drawn.
    return MinIntNotEmpty(own, PointRectDistance(PX, PY, b.X, b.Y, FarEnd(b.X, b.DX), FarEnd(b.Y, b.DY)));
}

namespace {

// Runs the test with the object's point on the shifted box's corner, and puts it back.
template <class F>
auto TextAtShiftedBox(TTextObject0& o, F&& Test)
{
    const TTextObject0::TBox b = o.ShiftedBox();
    const int32_t x = o.X, y = o.Y;
    o.X = b.X;
    o.Y = b.Y;
    // The destructor runs after the result of Test has been formed, and also if Test throws, so
    // the object never stays on the borrowed point.
    struct TBack {
        TTextObject0& O;
        int32_t X, Y;
        ~TBack()
        {
            O.X = X;
            O.Y = Y;
        }
    } back{o, x, y};
    return Test();
}

}  // namespace

bool TTextObject0::IsInsideRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    return TextAtShiftedBox(*this, [&] { return TRectangleObject::IsInsideRect(X1, Y1, X2, Y2); });
}

bool TTextObject0::IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels)
{
    return TextAtShiftedBox(*this, [&] { return TRectangleObject::IntersectsRect(X1, Y1, X2, Y2, WithLabels); });
}

void TTextObject0::AddBounds(TUpdateRegion& Region)
{
    TextAtShiftedBox(*this, [&] {
        TRectangleObject::AddBounds(Region);
        return 0;
    });
}

// --- TTextObject ---

TTextObject::TTextObject(int32_t AX, int32_t AY) : TTextObject0(AX, AY)
{
    AssignText("???");
    TextFlags = tfDirection1;
    ObjClass = 19;
}

// Packs the id in front of the text between two \x01 marks: id "A1" and text "pipe" give \x01, A1,
// \x01, pipe. Without an id the text is stored bare. SplitIdAndText is the reverse.
std::string JoinIdAndText(const std::string& IdStr, const std::string& Text)
{
    // A text that itself starts with the mark goes behind an empty id, or it would read as one.
    if (IdStr.empty() && (Text.empty() || Text[0] != '\x01')) return Text;
    return "\x01" + IdStr + "\x01" + Text;
}

void SplitIdAndText(std::string Stored, std::string& IdStr, std::string& Text)
{
    IdStr.clear();
    if (!Stored.empty() && Stored[0] == '\x01') {
        const size_t second = Stored.find('\x01', 1);
        if (second == std::string::npos) {
            // A first mark without a second does not enclose an id, so it becomes a space and the
            // whole string is kept as text.
            Stored[0] = ' ';
        } else {
            // For the id "A1" the second mark is at index 3, so two characters are taken and the
            // first four are removed.
            IdStr = AnsiUpperCase(Stored.substr(1, second - 1));
            Stored.erase(0, second + 1);
        }
    }
    Text = std::move(Stored);
}

void TTextObject::ReadText(std::string S)
{
    std::string text;
    SplitIdAndText(std::move(S), FIdStr, text);
    AssignText(text);
}

TTextObject::TTextObject(TObjectStream& S) : TTextObject0(S)
{
    // Read in the order in which Store writes after the base record: text, frame, flags, fill.
    ReadText(S.ReadStr());
    Framed = S.ReadByte() != 0;
    TextFlags = static_cast<uint8_t>(S.ReadShortInt());
    // The fill is written once more after the flags, and that value counts.
    FFilled = S.ReadByte() != 0;
    DeriveKind();
    // The indent is not part of the record. It is worked out from the loaded DX and replaced at
    // the next Layout.
    ComputeIndent(DX);
}

TTextObject::TTextObject(TObjectStream& S, TLoad16 t) : TTextObject0(S, t)
{
    ReadText(S.ReadShortStr());
    Framed = S.ReadByte() != 0;
    uint8_t f = static_cast<uint8_t>(S.ReadShortInt());
    // In this record 16 means centred and 32 right aligned, whereas SetAlign uses 16 for left and
    // 32 for centre. The old bit is cleared before the new one is set, and the else keeps a
    // freshly converted centre bit from being taken for the old right one.
    if (f & 16)
        f = static_cast<uint8_t>((f & ~16) | tfAlignCentre);
    else if (f & 32)
        f = static_cast<uint8_t>((f & ~32) | tfAlignRight);
    else
        f |= tfAlignLeft;
    TextFlags = f;
    // This record carries no fill value after the flags, so the text starts unfilled.
    FFilled = false;
    DeriveKind();
    ComputeIndent(DX);
}

void TTextObject::Store(TObjectStream& S)
{
    TTextObject0::Store(S);
    const std::string text = GetText();
    S.WriteStr(JoinIdAndText(FIdStr, text));
    S.WriteByte(Framed ? 1 : 0);
    S.WriteShortInt(static_cast<int8_t>(TextFlags));
    S.WriteByte(FFilled ? 1 : 0);
}

// Upper case matches SplitIdAndText, so storing and loading does not change the letter case of an
// id.
void TTextObject::SetIdStr(const std::string& Value) { FIdStr = AnsiUpperCase(Trim(Value)); }

std::string TTextObject::GetText() const
{
    std::string s;
    for (size_t i = 0; i < Lines.size(); ++i) {
        if (i) s += '|';
        s += Lines[i];
    }
    return s;
}

void TTextObject::AssignText(const std::string& Value)
{
    Lines.clear();
    // An empty string gives no lines at all rather than one empty line. Otherwise empty parts are
    // kept: "a||b" gives three lines and "a|" gives two, so GetText returns the same string.
    if (Value.empty()) return;
    size_t start = 0;
    for (;;) {
        const size_t bar = Value.find('|', start);
        Lines.push_back(Value.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
}

void TTextObject::SetText(const std::string& Value)
{
    // Setting the same text again ends here, without a repaint.
    if (Value == GetText()) return;
    TPlaceRepaint repaint(*this);
    AssignText(Value);
    repaint.Finish(false, true);
}

std::string TTextObject::HintText() { return PointHintText(*this); }

bool EditObjectText(TGraphObject& Object, bool MultiLine, const std::string& Text,
                    const std::function<void(const std::string&)>& SetText)
{
    const TVectPicture* p = Object.GetPicture();
    const TLayer* layer = Object.GetLayer();
    const bool readOnly = (p && p->GetReadOnly()) || (layer && layer->GetFrozen());
    const TPenFontBrush* own = Object.GetPenFontBrush();
    // The object's own character set comes first unless it is -1, then the layer's, then 1. Values
    // outside 0 to 255 also fall back to 1.
    int32_t charSet = own && own->FontCharSet != -1 ? own->FontCharSet : layer ? layer->GetFontCharSet() : 1;
    if (charSet < 0 || charSet > 255) charSet = 1;
    const bool confirmed =
        EditTextInEditor(nullptr, MultiLine, readOnly,
                         [&](TObject*, const std::string& Edited, const std::string&) { SetText(Edited); }, Text,
                         charSet, 2048);
    // The texts table shows the edited text when the object is its current row.
    if (confirmed && DM_Graph && DM_Graph->R_TextItem && DM_Graph->R_TextItem->GetLinkedObject() == &Object)
        DM_Graph->TD_TxtItems->DataChanged();
    return confirmed;
}

bool TTextObject::Edit(TDrawWnd*)
{
    // The answer of EditText is dropped, so the caller gets false whether or not the edit was
    // confirmed.
    EditText();
    return false;
}

bool TTextObject::EditText()
{
    return EditObjectText(*this, true, GetText(), [this](const std::string& t) { SetText(t); });
}

TGraphObject* TTextObject::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target)
{
    if (!TTextObject0::CopyTo(Layers, Picture, Target)) return nullptr;
    if (auto* t = dynamic_cast<TTextObject*>(Target)) {
        // Through SetText, not AssignText, so a target that already shows another text is
        // repainted.
        t->SetText(GetText());
        t->FIdStr = FIdStr;
    }
    return Target;
}

std::unique_ptr<TGraphObject> TTextObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TTextObject>(AX, AY);
}
