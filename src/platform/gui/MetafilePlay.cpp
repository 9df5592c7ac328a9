// Playback of enhanced metafile records onto a canvas. Each record's fields are checked against
// its size; a record too short for what it claims draws nothing.
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/gui/DeviceContext.h"
#include "platform/gui/Metafile.h"
#include "platform/rtl/Utf8.h"

namespace {

// Points a record may hold before it is taken as damaged.
constexpr uint32_t PlayMaxPoints = 1u << 22;

TPenStyle PlayPenStyle(int32_t style)
{
    switch (style & 0xF) {
    case 1: return psDash;
    case 2: return psDot;
    case 3: return psDashDot;
    case 4: return psDashDotDot;
    case 5: return psClear;
    case 6: return psInsideFrame;
    default: return psSolid;
    }
}

TBrushStyle PlayBrushStyle(int32_t style, int32_t hatch)
{
    if (style == 1) return bsClear;
    if (style != 2) return bsSolid;
    static const TBrushStyle hatches[] = {bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross};
    return hatch >= 0 && hatch < 6 ? hatches[hatch] : bsSolid;
}

} // namespace

struct TEnhMetaPlayer::TState {
    TRect Dest;
    double FrameW = 1, FrameH = 1;
    int MapMode = MM_TEXT;
    double WoX = 0, WoY = 0, WeX = 1, WeY = 1, VoX = 0, VoY = 0, VeX = 1, VeY = 1;
    // A pen, brush or font a record made, by its handle.
    struct TObject {
        enum { Pen, Brush, Font } Kind = Pen;
        int32_t Style = 0;
        int32_t Width = 0;
        TColor Colour = clBlack;
        int32_t Hatch = 0;
        int32_t Height = 0;
        int32_t Weight = 0;
        bool Italic = false;
        int32_t Escapement = 0;
        std::string Face;
    };
    std::map<uint32_t, TObject> Objects;
    int32_t TextAlign = 0;
    struct TSaved {
        int Dc;
        int MapMode;
        double WoX, WoY, WeX, WeY, VoX, VoY, VeX, VeY;
        int32_t TextAlign;
        TColor TextColor;
    };
    std::vector<TSaved> Saved;
};

TEnhMetaPlayer::TEnhMetaPlayer(TCanvas& dc, const TMetafile& metafile, const TRect& rect)
    : Dc(dc), FState(std::make_unique<TState>())
{
    FState->Dest = rect;
    FState->FrameW = std::max(1, metafile.GetWidth());
    FState->FrameH = std::max(1, metafile.GetHeight());
    FState->VeX = FState->FrameW;
    FState->VeY = FState->FrameH;
    FState->WeX = FState->FrameW;
    FState->WeY = FState->FrameH;
}

TEnhMetaPlayer::~TEnhMetaPlayer() = default;

TPoint TEnhMetaPlayer::ToCanvas(int32_t x, int32_t y) const
{
    const TState& s = *FState;
    double dx = x, dy = y;
    if (s.MapMode != MM_TEXT) {
        dx = (x - s.WoX) * s.VeX / s.WeX + s.VoX;
        dy = (y - s.WoY) * s.VeY / s.WeY + s.VoY;
    }
    const double cx = s.Dest.Left + dx * (s.Dest.Right - s.Dest.Left) / s.FrameW;
    const double cy = s.Dest.Top + dy * (s.Dest.Bottom - s.Dest.Top) / s.FrameH;
    auto clampInt = [](double v) { return static_cast<int>(std::clamp(std::nearbyint(v), -1e9, 1e9)); };
    return {clampInt(cx), clampInt(cy)};
}

double TEnhMetaPlayer::UnitsPerCanvasX() const
{
    const TState& s = *FState;
    const double scale = (s.MapMode != MM_TEXT ? s.VeX / s.WeX : 1.0) * (s.Dest.Right - s.Dest.Left) / s.FrameW;
    return scale != 0 ? 1 / std::fabs(scale) : 0;
}

double TEnhMetaPlayer::UnitsPerCanvasY() const
{
    const TState& s = *FState;
    const double scale = (s.MapMode != MM_TEXT ? s.VeY / s.WeY : 1.0) * (s.Dest.Bottom - s.Dest.Top) / s.FrameH;
    return scale != 0 ? 1 / std::fabs(scale) : 0;
}

void TEnhMetaPlayer::Play(const TEnhMetaRecord& r)
{
    TState& s = *FState;
    auto scaled = [&](int32_t v) {
        const double k = UnitsPerCanvasX();
        return k > 0 ? static_cast<int>(std::nearbyint(std::min(std::fabs(v) / k, 1e6))) : 0;
    };
    // Points of 16 or 32 bits from `at`, `count` of them, when the record holds them.
    auto points = [&](size_t at, uint32_t count, bool small, std::vector<TPoint>& out) {
        const size_t each = small ? 4 : 8;
        if (count > PlayMaxPoints || !r.Has(at, size_t(count) * each)) return false;
        out.clear();
        for (uint32_t i = 0; i < count; ++i) {
            const size_t p = at + i * each;
            out.push_back(small ? ToCanvas(r.I16(p), r.I16(p + 2)) : ToCanvas(r.I32(p), r.I32(p + 4)));
        }
        return true;
    };
    auto box = [&](TPoint& a, TPoint& b) {
        if (!r.Has(8, 16)) return false;
        a = ToCanvas(r.I32(8), r.I32(12));
        b = ToCanvas(r.I32(16), r.I32(20));
        return true;
    };
    std::vector<TPoint> pts;
    TPoint a, b;
    switch (r.Type()) {
    case EMR_SETMAPMODE:
        if (r.Has(8, 4)) s.MapMode = r.I32(8);
        break;
    case EMR_SETWINDOWEXTEX:
        if (r.Has(8, 8) && r.I32(8) != 0 && r.I32(12) != 0) s.WeX = r.I32(8), s.WeY = r.I32(12);
        break;
    case EMR_SETWINDOWORGEX:
        if (r.Has(8, 8)) s.WoX = r.I32(8), s.WoY = r.I32(12);
        break;
    case EMR_SETVIEWPORTEXTEX:
        if (r.Has(8, 8) && r.I32(8) != 0 && r.I32(12) != 0) s.VeX = r.I32(8), s.VeY = r.I32(12);
        break;
    case EMR_SETVIEWPORTORGEX:
        if (r.Has(8, 8)) s.VoX = r.I32(8), s.VoY = r.I32(12);
        break;
    case EMR_SETBKMODE:
        if (r.Has(8, 4)) SetBkMode(Dc, r.I32(8) == TRANSPARENT ? TRANSPARENT : OPAQUE);
        break;
    case EMR_SETROP2:
        if (r.Has(8, 4) && r.I32(8) >= R2_BLACK && r.I32(8) <= R2_WHITE) SetROP2(Dc, r.I32(8));
        break;
    case EMR_SETTEXTALIGN:
        if (r.Has(8, 4)) s.TextAlign = r.I32(8);
        break;
    case EMR_SETTEXTCOLOR:
        if (r.Has(8, 4)) TextColor = static_cast<TColor>(r.U32(8) & 0xFFFFFF);
        break;
    case EMR_SAVEDC:
        s.Saved.push_back({SaveDC(Dc), s.MapMode, s.WoX, s.WoY, s.WeX, s.WeY, s.VoX, s.VoY, s.VeX, s.VeY, s.TextAlign,
                           TextColor});
        break;
    case EMR_RESTOREDC: {
        if (!r.Has(8, 4) || s.Saved.empty()) break;
        const int32_t rel = r.I32(8);
        const size_t n = s.Saved.size();
        const size_t keep = rel < 0 ? (size_t(-int64_t(rel)) <= n ? n - size_t(-int64_t(rel)) : n) : n;
        if (keep >= n) break;
        const TState::TSaved saved = s.Saved[keep];
        s.Saved.resize(keep);
        RestoreDC(Dc, saved.Dc);
        s.MapMode = saved.MapMode;
        s.WoX = saved.WoX, s.WoY = saved.WoY, s.WeX = saved.WeX, s.WeY = saved.WeY;
        s.VoX = saved.VoX, s.VoY = saved.VoY, s.VeX = saved.VeX, s.VeY = saved.VeY;
        s.TextAlign = saved.TextAlign;
        TextColor = saved.TextColor;
        break;
    }
    case EMR_CREATEPEN:
        if (r.Has(8, 20)) {
            TState::TObject o;
            o.Kind = TState::TObject::Pen;
            o.Style = r.I32(12);
            o.Width = r.I32(16);
            o.Colour = static_cast<TColor>(r.U32(24) & 0xFFFFFF);
            s.Objects[r.U32(8)] = o;
        }
        break;
    case EMR_CREATEBRUSHINDIRECT:
        if (r.Has(8, 16)) {
            TState::TObject o;
            o.Kind = TState::TObject::Brush;
            o.Style = r.I32(12);
            o.Colour = static_cast<TColor>(r.U32(16) & 0xFFFFFF);
            o.Hatch = r.I32(20);
            s.Objects[r.U32(8)] = o;
        }
        break;
    case EMR_EXTCREATEFONTINDIRECTW:
        if (r.Has(8, 96)) {
            TState::TObject o;
            o.Kind = TState::TObject::Font;
            o.Height = r.I32(12);
            o.Escapement = r.I32(20);
            o.Weight = r.I32(28);
            o.Italic = r.Bytes[32] != 0;
            std::u16string face;
            for (size_t i = 0; i < 32 && r.I16(40 + 2 * i) != 0; ++i) face += static_cast<char16_t>(r.I16(40 + 2 * i));
            o.Face = Utf16ToUtf8(face);
            s.Objects[r.U32(8)] = o;
        }
        break;
    case EMR_DELETEOBJECT:
        if (r.Has(8, 4)) s.Objects.erase(r.U32(8));
        break;
    case EMR_SELECTOBJECT: {
        if (!r.Has(8, 4)) break;
        const uint32_t h = r.U32(8);
        if (h & 0x80000000u) {
            const uint32_t stock = h & 0x7FFFFFFFu;
            static const TColor greys[] = {clWhite, 0xC0C0C0, 0x808080, 0x404040, clBlack};
            if (stock <= 4) Dc.Brush->SetColor(greys[stock]), Dc.Brush->SetStyle(bsSolid);
            else if (stock == 5) Dc.Brush->SetStyle(bsClear);
            else if (stock == 6 || stock == 7) Dc.Pen->SetStyle(psSolid), Dc.Pen->SetColor(stock == 6 ? clWhite : clBlack);
            else if (stock == 8) Dc.Pen->SetStyle(psClear);
            break;
        }
        auto it = s.Objects.find(h);
        if (it == s.Objects.end()) break;
        const TState::TObject& o = it->second;
        if (o.Kind == TState::TObject::Pen) {
            Dc.Pen->SetStyle(PlayPenStyle(o.Style));
            Dc.Pen->SetColor(o.Colour);
            Dc.Pen->SetWidth(std::max(1, scaled(o.Width)));
        } else if (o.Kind == TState::TObject::Brush) {
            // The colour first: setting it makes a clear brush solid.
            Dc.Brush->SetColor(o.Colour);
            Dc.Brush->SetStyle(PlayBrushStyle(o.Style, o.Hatch));
        } else {
            if (!o.Face.empty()) Dc.Font->SetName(o.Face);
            Dc.Font->SetHeight(-std::max(1, scaled(o.Height)));
            Dc.Font->SetStyle(static_cast<TFontStyles>((o.Weight >= 600 ? fsBold : 0) | (o.Italic ? fsItalic : 0)));
            Dc.Font->SetOrientation(o.Escapement);
        }
        break;
    }
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYLINETO16:
    case EMR_POLYLINETO: {
        const bool small = r.Type() == EMR_POLYGON16 || r.Type() == EMR_POLYLINE16 || r.Type() == EMR_POLYLINETO16;
        if (!points(28, r.U32(24), small, pts) || pts.empty()) break;
        if (r.Type() == EMR_POLYGON16 || r.Type() == EMR_POLYGON) {
            Dc.Polygon(pts);
        } else if (r.Type() == EMR_POLYLINETO16 || r.Type() == EMR_POLYLINETO) {
            pts.insert(pts.begin(), Dc.GetPenPos());
            Dc.Polyline(pts);
            Dc.MoveTo(pts.back().X, pts.back().Y);
        } else {
            Dc.Polyline(pts);
        }
        break;
    }
    case EMR_POLYBEZIER16:
    case EMR_POLYBEZIER:
        if (points(28, r.U32(24), r.Type() == EMR_POLYBEZIER16, pts) && pts.size() >= 4 && pts.size() % 3 == 1)
            Dc.PolyBezier(pts);
        break;
    case EMR_POLYPOLYGON16:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYLINE: {
        const bool small = r.Type() == EMR_POLYPOLYGON16 || r.Type() == EMR_POLYPOLYLINE16;
        const uint32_t polys = r.U32(24), total = r.U32(28);
        if (polys > PlayMaxPoints || !r.Has(32, size_t(polys) * 4)) break;
        if (!points(32 + size_t(polys) * 4, total, small, pts)) break;
        size_t at = 0;
        for (uint32_t i = 0; i < polys; ++i) {
            const uint32_t n = r.U32(32 + 4 * size_t(i));
            if (n > pts.size() - at) break;
            const std::vector<TPoint> one(pts.begin() + static_cast<ptrdiff_t>(at),
                                          pts.begin() + static_cast<ptrdiff_t>(at + n));
            if (r.Type() == EMR_POLYPOLYGON16 || r.Type() == EMR_POLYPOLYGON) Dc.Polygon(one);
            else Dc.Polyline(one);
            at += n;
        }
        break;
    }
    case EMR_MOVETOEX:
        if (r.Has(8, 8)) {
            const TPoint p = ToCanvas(r.I32(8), r.I32(12));
            MoveToEx(Dc, p.X, p.Y);
        }
        break;
    case EMR_LINETO:
        if (r.Has(8, 8)) {
            const TPoint p = ToCanvas(r.I32(8), r.I32(12));
            Dc.LineTo(p.X, p.Y);
        }
        break;
    case EMR_SETPIXELV:
        if (r.Has(8, 12)) {
            const TPoint p = ToCanvas(r.I32(8), r.I32(12));
            SetPixelV(Dc, p.X, p.Y, static_cast<TColor>(r.U32(16) & 0xFFFFFF));
        }
        break;
    case EMR_RECTANGLE:
        if (box(a, b)) Dc.Rectangle(a.X, a.Y, b.X, b.Y);
        break;
    case EMR_ELLIPSE:
        if (box(a, b)) Dc.Ellipse(a.X, a.Y, b.X, b.Y);
        break;
    case EMR_ROUNDRECT:
        if (box(a, b) && r.Has(24, 8)) Dc.RoundRect(a.X, a.Y, b.X, b.Y, scaled(r.I32(24)), scaled(r.I32(28)));
        break;
    case EMR_ARC:
    case EMR_PIE:
    case EMR_CHORD:
        if (box(a, b) && r.Has(24, 16)) {
            const TPoint p = ToCanvas(r.I32(24), r.I32(28)), q = ToCanvas(r.I32(32), r.I32(36));
            // A mirrored mapping turns counter-clockwise into clockwise: swap the ends back.
            const bool mirrored = ((b.X < a.X) != (b.Y < a.Y));
            const TPoint from = mirrored ? q : p, to = mirrored ? p : q;
            if (r.Type() == EMR_ARC) Dc.Arc(a.X, a.Y, b.X, b.Y, from.X, from.Y, to.X, to.Y);
            else if (r.Type() == EMR_PIE) Dc.Pie(a.X, a.Y, b.X, b.Y, from.X, from.Y, to.X, to.Y);
            else Dc.Chord(a.X, a.Y, b.X, b.Y, from.X, from.Y, to.X, to.Y);
        }
        break;
    case EMR_EXTTEXTOUTW: {
        if (!r.Has(36, 40)) break;
        const uint32_t chars = r.U32(44), offset = r.U32(48);
        if (chars > PlayMaxPoints || !r.Has(offset, size_t(chars) * 2)) break;
        std::u16string text;
        for (uint32_t i = 0; i < chars; ++i) text += static_cast<char16_t>(r.I16(offset + 2 * i));
        const std::string utf8 = Utf16ToUtf8(text);
        const TPoint p = ToCanvas(r.I32(36), r.I32(40));
        Dc.Font->SetColor(TextColor);
        int x = p.X, y = p.Y;
        const int w = Dc.TextWidth(utf8);
        if ((s.TextAlign & 6) == 6) x -= w / 2;
        else if (s.TextAlign & 2) x -= w;
        if ((s.TextAlign & 24) == 24) y -= Dc.GetTextMetrics().Ascent;
        else if (s.TextAlign & 8) y -= Dc.TextHeight(utf8);
        const int bk = GetBkMode(Dc);
        const TBrushStyle brush = Dc.Brush->GetStyle();
        if (bk == TRANSPARENT) Dc.Brush->SetStyle(bsClear);
        Dc.TextOut(x, y, utf8);
        Dc.Brush->SetStyle(brush);
        break;
    }
    case EMR_STRETCHDIBITS: {
        if (!r.Has(8, 72)) break;
        const uint32_t offBmi = r.U32(48), cbBmi = r.U32(52), offBits = r.U32(56), cbBits = r.U32(60);
        if (!r.Has(offBmi, cbBmi) || !r.Has(offBits, cbBits) || cbBmi < 40) break;
        // A bitmap file made of the record's header and bits, read by the bitmap's own checked reader.
        std::vector<uint8_t> file{'B', 'M'};
        const uint32_t total = 14 + cbBmi + cbBits, bitsAt = 14 + cbBmi;
        for (uint32_t v : {total, 0u, bitsAt})
            for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(v >> (8 * i)));
        file.erase(file.begin() + 6, file.begin() + 8);
        file.insert(file.end(), r.Bytes.begin() + offBmi, r.Bytes.begin() + offBmi + cbBmi);
        file.insert(file.end(), r.Bytes.begin() + offBits, r.Bytes.begin() + offBits + cbBits);
        TBitmap bmp;
        if (!LoadBitmapFromBytes(bmp, file)) break;
        const TPoint p = ToCanvas(r.I32(24), r.I32(28));
        const TPoint q = ToCanvas(r.I32(24) + r.I32(72), r.I32(28) + r.I32(76));
        Dc.StretchDraw({p.X, p.Y, q.X, q.Y}, bmp);
        break;
    }
    default: break;
    }
}

void EnumEnhMetaFile(TCanvas& dc, const TMetafile& metafile, const TRect& rect, const TEnhMetaRecordProc& proc)
{
    if (metafile.GetEmpty()) return;
    const int saved = SaveDC(dc);
    {
        TEnhMetaPlayer player(dc, metafile, rect);
        for (const TEnhMetaRecord& r : metafile.Records()) {
            TEnhMetaRecord copy = r;
            if (proc) proc(player, copy);
            else player.Play(copy);
        }
    }
    RestoreDC(dc, saved);
}

void PlayEnhMetaFile(TCanvas& dc, const TMetafile& metafile, const TRect& rect)
{
    EnumEnhMetaFile(dc, metafile, rect, nullptr);
}
