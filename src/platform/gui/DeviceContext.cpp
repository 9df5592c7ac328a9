#include "platform/gui/DeviceContext.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/gui/DeviceContextInternal.h"

struct TGdiObject {
    enum TKind { Pen, Brush, Font };
    explicit TGdiObject(TKind kind) : Kind(kind) {}
    TKind Kind;
    std::unique_ptr<TPen> PenObj;
    std::unique_ptr<TBrush> BrushObj;
    std::unique_ptr<TFont> FontObj;
    // Stock objects and the canvases' own ones are never deleted by handle.
    bool Fixed = false;
    // Canvases (and their saved states) that hold it selected.
    int Refs = 0;
};

namespace {

int DcClampInt(double v)
{
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(std::floor(v + 0.5), double(INT_MIN + 1), double(INT_MAX)));
}

double DcScaleX(const TDcMapping& m) { return double(m.ViewportExt.cx) / m.WindowExt.cx; }
double DcScaleY(const TDcMapping& m) { return double(m.ViewportExt.cy) / m.WindowExt.cy; }

// Millimetres per pixel of the canvas's device, the same on both axes when it has none.
void DcPixelSize(TCanvas& c, double& mx, double& my)
{
    const int dx = GetDeviceCaps(c, LOGPIXELSX), dy = GetDeviceCaps(c, LOGPIXELSY);
    mx = dx > 0 ? 25.4 / dx : 1;
    my = dy > 0 ? 25.4 / dy : 1;
}

// One logical unit as long on both axes: the axis that would be longer gets a smaller
// viewport extent, never 0.
void DcFixIsotropic(TCanvas& c, TDcMapping& m)
{
    double px = 1, py = 1;
    DcPixelSize(c, px, py);
    const double xdim = std::fabs(double(m.ViewportExt.cx) * px / m.WindowExt.cx);
    const double ydim = std::fabs(double(m.ViewportExt.cy) * py / m.WindowExt.cy);
    if (xdim > ydim) {
        const int minimum = m.ViewportExt.cx >= 0 ? 1 : -1;
        m.ViewportExt.cx = DcClampInt(m.ViewportExt.cx * ydim / xdim);
        if (m.ViewportExt.cx == 0) m.ViewportExt.cx = minimum;
    } else if (ydim > 0) {
        const int minimum = m.ViewportExt.cy >= 0 ? 1 : -1;
        m.ViewportExt.cy = DcClampInt(m.ViewportExt.cy * xdim / ydim);
        if (m.ViewportExt.cy == 0) m.ViewportExt.cy = minimum;
    }
}

TPoint DcToDevice(TCanvas& c, const TDcMapping& m, TPoint p)
{
    const TPoint wo = c.GetWindowOrg(), vo = c.GetViewportOrg();
    return {DcClampInt((double(p.X) - wo.X) * DcScaleX(m) + vo.X), DcClampInt((double(p.Y) - wo.Y) * DcScaleY(m) + vo.Y)};
}

TPoint DcToLogical(TCanvas& c, const TDcMapping& m, TPoint p)
{
    const TPoint wo = c.GetWindowOrg(), vo = c.GetViewportOrg();
    return {DcClampInt((double(p.X) - vo.X) / DcScaleX(m) + wo.X), DcClampInt((double(p.Y) - vo.Y) / DcScaleY(m) + wo.Y)};
}

TRect DcRectToDevice(TCanvas& c, const TDcMapping& m, const TRect& r)
{
    const TPoint a = DcToDevice(c, m, {r.Left, r.Top}), b = DcToDevice(c, m, {r.Right, r.Bottom});
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

// Runs the canvas's operations in device units: origins at 0, the pen's width and the
// font's height turned into pixels, the text background as the mode asks.
class TDcDeviceUnits {
public:
    explicit TDcDeviceUnits(TCanvas& c) : C(c), S(DcStateOf(c))
    {
        S.DeviceUnits = true;
        WindowOrg = c.GetWindowOrg();
        ViewportOrg = c.GetViewportOrg();
        c.SetWindowOrg({0, 0});
        c.SetViewportOrg({0, 0});
        if (S.Map.Mode != MM_TEXT) {
            PenWidth = c.Pen->GetWidth();
            if (PenWidth > 0) c.Pen->SetWidth(std::max(1, DcClampInt(PenWidth * std::fabs(DcScaleX(S.Map)))));
            FontHeight = c.Font->GetHeight();
            const int h = DcClampInt(std::abs(FontHeight) * std::fabs(DcScaleY(S.Map)));
            c.Font->SetHeight(FontHeight < 0 ? -std::max(h, 1) : std::max(h, 1));
            Mapped = true;
        }
    }
    ~TDcDeviceUnits()
    {
        C.SetWindowOrg(WindowOrg);
        C.SetViewportOrg(ViewportOrg);
        if (Mapped) {
            C.Pen->SetWidth(PenWidth);
            C.Font->SetHeight(FontHeight);
        }
        S.DeviceUnits = false;
    }
    TDcDeviceUnits(const TDcDeviceUnits&) = delete;
    TDcDeviceUnits& operator=(const TDcDeviceUnits&) = delete;

private:
    TCanvas& C;
    TDcState& S;
    TPoint WindowOrg, ViewportOrg;
    int PenWidth = 0, FontHeight = 0;
    bool Mapped = false;
};

void DcApply(TCanvas& c, const TGdiObject& o)
{
    switch (o.Kind) {
    case TGdiObject::Pen: c.Pen->Assign(*o.PenObj); break;
    case TGdiObject::Brush: c.Brush->Assign(*o.BrushObj); break;
    case TGdiObject::Font: c.Font->Assign(*o.FontObj); break;
    }
}

std::unique_ptr<TGdiObject> DcSnapshot(TCanvas& c, TGdiObject::TKind kind)
{
    auto o = std::make_unique<TGdiObject>(kind);
    o->Fixed = true;
    switch (kind) {
    case TGdiObject::Pen: o->PenObj = std::make_unique<TPen>(); o->PenObj->Assign(*c.Pen); break;
    case TGdiObject::Brush: o->BrushObj = std::make_unique<TBrush>(); o->BrushObj->Assign(*c.Brush); break;
    case TGdiObject::Font: o->FontObj = std::make_unique<TFont>(); o->FontObj->Assign(*c.Font); break;
    }
    return o;
}

void DcRelease(HGDIOBJ o)
{
    if (o) --o->Refs;
}

} // namespace

TDcState::TDcState() = default;

TDcState::~TDcState()
{
    for (HGDIOBJ o : Selected) DcRelease(o);
    for (const TSaved& s : Saved)
        for (HGDIOBJ o : s.Selected) DcRelease(o);
}

// ---------------------------------------------------------------- mapping

int SetMapMode(TCanvas& dc, int mode)
{
    TDcState& s = DcStateOf(dc);
    const int old = s.Map.Mode;
    if (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) return 0;
    if (mode == MM_TEXT) {
        s.Map = {};
    } else if (mode == MM_ISOTROPIC) {
        // Tenths of a millimetre, Y upward.
        const int w = std::max(GetDeviceCaps(dc, HORZRES), 1), h = std::max(GetDeviceCaps(dc, VERTRES), 1);
        double px = 1, py = 1;
        DcPixelSize(dc, px, py);
        s.Map = {mode, {std::max(DcClampInt(w * px * 10), 1), std::max(DcClampInt(h * py * 10), 1)}, {w, -h}};
    } else {
        s.Map.Mode = mode;
    }
    return old;
}

int GetMapMode(TCanvas& dc) { return DcStateOf(dc).Map.Mode; }

namespace {
bool DcSetExtent(TCanvas& dc, TSize TDcMapping::*extent, int cx, int cy, TSize* old)
{
    TDcState& s = DcStateOf(dc);
    if (old) *old = s.Map.*extent;
    if (s.Map.Mode == MM_TEXT) return true;
    if (cx == 0 || cy == 0) return false;
    s.Map.*extent = {cx, cy};
    if (s.Map.Mode == MM_ISOTROPIC) DcFixIsotropic(dc, s.Map);
    return true;
}
} // namespace

bool SetWindowExtEx(TCanvas& dc, int cx, int cy, TSize* old) { return DcSetExtent(dc, &TDcMapping::WindowExt, cx, cy, old); }
bool SetViewportExtEx(TCanvas& dc, int cx, int cy, TSize* old)
{
    return DcSetExtent(dc, &TDcMapping::ViewportExt, cx, cy, old);
}

TSize GetWindowExt(TCanvas& dc) { return DcStateOf(dc).Map.WindowExt; }
TSize GetViewportExt(TCanvas& dc) { return DcStateOf(dc).Map.ViewportExt; }

bool SetWindowOrgEx(TCanvas& dc, int x, int y, TPoint* old)
{
    if (old) *old = dc.GetWindowOrg();
    dc.SetWindowOrg({x, y});
    return true;
}

bool SetViewportOrgEx(TCanvas& dc, int x, int y, TPoint* old)
{
    if (old) *old = dc.GetViewportOrg();
    dc.SetViewportOrg({x, y});
    return true;
}

TPoint LPtoDP(TCanvas& dc, TPoint p) { return DcToDevice(dc, DcStateOf(dc).Map, p); }
TPoint DPtoLP(TCanvas& dc, TPoint p) { return DcToLogical(dc, DcStateOf(dc).Map, p); }

// ---------------------------------------------------------------- modes

int SetROP2(TCanvas& dc, int rop)
{
    const int old = GetROP2(dc);
    if (rop < R2_BLACK || rop > R2_WHITE) return 0;
    static constexpr TPenMode modes[] = {pmBlack, pmNotMerge, pmMaskNotPen, pmNotCopy, pmMaskPenNot, pmNot,
                                         pmXor, pmNotMask, pmMask, pmNotXor, pmNop, pmMergeNotPen,
                                         pmCopy, pmMergePenNot, pmMerge, pmWhite};
    dc.Pen->SetMode(modes[rop - 1]);
    return old;
}

int GetROP2(TCanvas& dc)
{
    static constexpr int rops[] = {R2_BLACK, R2_WHITE, R2_NOP, R2_NOT, R2_COPYPEN, R2_NOTCOPYPEN,
                                   R2_MERGEPENNOT, R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,
                                   R2_NOTMERGEPEN, R2_MASKPEN, R2_NOTMASKPEN, R2_XORPEN, R2_NOTXORPEN};
    return rops[dc.Pen->GetMode()];
}

int SetBkMode(TCanvas& dc, int mode)
{
    TDcState& s = DcStateOf(dc);
    const int old = s.BkMode;
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    s.BkMode = mode;
    return old;
}

int GetBkMode(TCanvas& dc) { return DcStateOf(dc).BkMode; }

bool SetPixelV(TCanvas& dc, int x, int y, TColor color)
{
    dc.SetPixel(x, y, color);
    return dc.HasSurface();
}

bool MoveToEx(TCanvas& dc, int x, int y, TPoint* old)
{
    if (old) *old = dc.GetPenPos();
    dc.MoveTo(x, y);
    return true;
}

TRect GetClipBox(TCanvas& dc) { return dc.GetClipRect(); }
TSize GetTextExtentPoint32(TCanvas& dc, std::string_view text) { return dc.TextExtent(text); }

// ---------------------------------------------------------------- saved states

int SaveDC(TCanvas& dc)
{
    dc.SaveState();
    return static_cast<int>(DcStateOf(dc).Saved.size());
}

bool RestoreDC(TCanvas& dc, int saved)
{
    TDcState& s = DcStateOf(dc);
    const int depth = static_cast<int>(s.Saved.size());
    const int level = saved < 0 ? depth + saved + 1 : saved;
    if (level < 1 || level > depth) return false;
    dc.RestoreState(s.Saved[level - 1].Id);
    return true;
}

void DcSaveState(TCanvas& c, int id)
{
    TDcState& s = DcStateOf(c);
    TDcState::TSaved saved{id, s.Map, s.BkMode, {s.Selected[0], s.Selected[1], s.Selected[2]}};
    for (HGDIOBJ o : saved.Selected)
        if (o) ++o->Refs;
    s.Saved.push_back(saved);
}

void DcRestoreState(TCanvas& c, int id)
{
    TDcState& s = DcStateOf(c);
    auto it = std::find_if(s.Saved.begin(), s.Saved.end(), [id](const TDcState::TSaved& v) { return v.Id == id; });
    if (it == s.Saved.end()) return;
    s.Map = it->Map;
    s.BkMode = it->BkMode;
    for (int k = 0; k < 3; ++k) {
        DcRelease(s.Selected[k]);
        s.Selected[k] = it->Selected[k];
    }
    // The restored state's references pass to the canvas; the states above it go.
    for (auto later = it + 1; later != s.Saved.end(); ++later)
        for (HGDIOBJ o : later->Selected) DcRelease(o);
    s.Saved.erase(it, s.Saved.end());
}

// ---------------------------------------------------------------- objects

HPEN CreatePen(int style, int width, TColor color)
{
    auto* o = new TGdiObject(TGdiObject::Pen);
    o->PenObj = std::make_unique<TPen>();
    o->PenObj->SetColor(color);
    o->PenObj->SetWidth(width);
    TPenStyle ps = style >= PS_SOLID && style <= PS_INSIDEFRAME ? static_cast<TPenStyle>(style) : psSolid;
    if (width > 1 && ps != psClear && ps != psInsideFrame) ps = psSolid;
    o->PenObj->SetStyle(ps);
    return o;
}

HPEN CreatePenFrom(const TPen& pen)
{
    HPEN o = CreatePen(pen.GetStyle(), pen.GetWidth(), pen.GetColor());
    o->PenObj->SetMode(pen.GetMode());
    return o;
}

HBRUSH CreateSolidBrush(TColor color)
{
    auto* o = new TGdiObject(TGdiObject::Brush);
    o->BrushObj = std::make_unique<TBrush>();
    o->BrushObj->SetColor(color);
    return o;
}

HBRUSH CreateBrushFrom(const TBrush& brush)
{
    HBRUSH o = CreateSolidBrush(brush.GetColor());
    o->BrushObj->Assign(brush);
    return o;
}

HFONT CreateFontFrom(const TFont& font)
{
    auto* o = new TGdiObject(TGdiObject::Font);
    o->FontObj = std::make_unique<TFont>();
    o->FontObj->Assign(font);
    return o;
}

HGDIOBJ GetStockObject(int index)
{
    static const auto stock = [] {
        std::vector<std::unique_ptr<TGdiObject>> v(9);
        auto brush = [](TColor c, TBrushStyle st) {
            std::unique_ptr<TGdiObject> o(CreateSolidBrush(c));
            o->BrushObj->SetStyle(st);
            return o;
        };
        v[WHITE_BRUSH] = brush(clWhite, bsSolid);
        v[BLACK_BRUSH] = brush(clBlack, bsSolid);
        v[NULL_BRUSH] = brush(clWhite, bsClear);
        v[WHITE_PEN].reset(CreatePen(PS_SOLID, 0, clWhite));
        v[BLACK_PEN].reset(CreatePen(PS_SOLID, 0, clBlack));
        v[NULL_PEN].reset(CreatePen(PS_NULL, 0, clBlack));
        for (auto& o : v)
            if (o) o->Fixed = true;
        return v;
    }();
    if (index < 0 || index >= static_cast<int>(stock.size())) return nullptr;
    return stock[index].get();
}

HGDIOBJ SelectObject(TCanvas& dc, HGDIOBJ obj)
{
    if (!obj) return nullptr;
    TDcState& s = DcStateOf(dc);
    const int k = obj->Kind;
    if (!s.Selected[k]) {
        s.Original[k] = DcSnapshot(dc, obj->Kind);
        s.Selected[k] = s.Original[k].get();
        ++s.Selected[k]->Refs;
    } else if (s.Selected[k] == s.Original[k].get()) {
        // The canvas's own object is the live one: what was set on it since counts.
        TGdiObject& own = *s.Original[k];
        switch (own.Kind) {
        case TGdiObject::Pen: own.PenObj->Assign(*dc.Pen); break;
        case TGdiObject::Brush: own.BrushObj->Assign(*dc.Brush); break;
        case TGdiObject::Font: own.FontObj->Assign(*dc.Font); break;
        }
    }
    HGDIOBJ prev = s.Selected[k];
    DcApply(dc, *obj);
    ++obj->Refs;
    DcRelease(prev);
    s.Selected[k] = obj;
    return prev;
}

bool DeleteObject(HGDIOBJ obj)
{
    if (!obj) return false;
    if (obj->Fixed) return true;
    if (obj->Refs > 0) return false;
    delete obj;
    return true;
}

// ---------------------------------------------------------------- drawing in logical units

void DcLineTo(TCanvas& c, int x, int y)
{
    const TDcMapping& m = DcStateOf(c).Map;
    const TPoint from = DcToDevice(c, m, c.GetPenPos()), to = DcToDevice(c, m, {x, y});
    {
        TDcDeviceUnits units(c);
        c.SetPenPos(from);
        c.LineTo(to.X, to.Y);
    }
    c.SetPenPos({x, y});
}

void DcPolygon(TCanvas& c, const std::vector<TPoint>& pts)
{
    const TDcMapping& m = DcStateOf(c).Map;
    std::vector<TPoint> d;
    d.reserve(pts.size());
    for (const TPoint& p : pts) d.push_back(DcToDevice(c, m, p));
    TDcDeviceUnits units(c);
    c.Polygon(d);
}

void DcRectangle(TCanvas& c, int x1, int y1, int x2, int y2)
{
    const TRect d = DcRectToDevice(c, DcStateOf(c).Map, {x1, y1, x2, y2});
    TDcDeviceUnits units(c);
    c.Rectangle(d);
}

void DcRoundRect(TCanvas& c, int x1, int y1, int x2, int y2, int cx, int cy)
{
    const TDcMapping& m = DcStateOf(c).Map;
    const TRect d = DcRectToDevice(c, m, {x1, y1, x2, y2});
    const int dcx = DcClampInt(cx * std::fabs(DcScaleX(m))), dcy = DcClampInt(cy * std::fabs(DcScaleY(m)));
    TDcDeviceUnits units(c);
    c.RoundRect(d.Left, d.Top, d.Right, d.Bottom, dcx, dcy);
}

void DcEllipse(TCanvas& c, int x1, int y1, int x2, int y2)
{
    const TRect d = DcRectToDevice(c, DcStateOf(c).Map, {x1, y1, x2, y2});
    TDcDeviceUnits units(c);
    c.Ellipse(d);
}

void DcArc(TCanvas& c, int kind, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    const TDcMapping& m = DcStateOf(c).Map;
    const TRect d = DcRectToDevice(c, m, {x1, y1, x2, y2});
    const TPoint a = DcToDevice(c, m, {x3, y3}), b = DcToDevice(c, m, {x4, y4});
    TDcDeviceUnits units(c);
    if (kind == 0) c.Arc(d.Left, d.Top, d.Right, d.Bottom, a.X, a.Y, b.X, b.Y);
    else if (kind == 1) c.Pie(d.Left, d.Top, d.Right, d.Bottom, a.X, a.Y, b.X, b.Y);
    else c.Chord(d.Left, d.Top, d.Right, d.Bottom, a.X, a.Y, b.X, b.Y);
}

void DcFillRect(TCanvas& c, const TRect& r, bool frame)
{
    const TRect d = DcRectToDevice(c, DcStateOf(c).Map, r);
    TDcDeviceUnits units(c);
    if (frame) c.FrameRect(d);
    else c.FillRect(d);
}

void DcDrawImageRect(TCanvas& c, int x, int y, int w, int h, const std::function<void(int, int, int, int)>& draw)
{
    const TDcMapping& m = DcStateOf(c).Map;
    const TPoint a = DcToDevice(c, m, {x, y}), b = DcToDevice(c, m, {x + w, y + h});
    const auto side = [](int logical, int device) { return device == 0 && logical != 0 ? (logical < 0 ? -1 : 1) : device; };
    const int dw = side(w, b.X - a.X), dh = side(h, b.Y - a.Y);
    TDcDeviceUnits units(c);
    draw(a.X, a.Y, dw, dh);
}

void DcSetPixel(TCanvas& c, int x, int y, TColor color)
{
    const TPoint d = DcToDevice(c, DcStateOf(c).Map, {x, y});
    TDcDeviceUnits units(c);
    c.SetPixel(d.X, d.Y, color);
}

TColor DcGetPixel(TCanvas& c, int x, int y)
{
    const TPoint d = DcToDevice(c, DcStateOf(c).Map, {x, y});
    TDcDeviceUnits units(c);
    return c.GetPixel(d.X, d.Y);
}

void DcExtTextOut(TCanvas& c, int x, int y, uint32_t options, const TRect* rect, std::string_view text)
{
    TDcState& s = DcStateOf(c);
    const TPoint d = DcToDevice(c, s.Map, {x, y});
    TRect dr;
    if (rect) dr = DcRectToDevice(c, s.Map, *rect);
    const bool transparent = s.BkMode == TRANSPARENT;
    TDcDeviceUnits units(c);
    const TBrushStyle style = c.Brush->GetStyle();
    if (transparent) c.Brush->SetStyle(bsClear);
    ExtTextOut(c, d.X, d.Y, options, rect ? &dr : nullptr, text);
    c.Brush->SetStyle(style);
}

TSize DcTextExtent(TCanvas& c, std::string_view text)
{
    const TDcMapping m = DcStateOf(c).Map;
    TSize d;
    {
        TDcDeviceUnits units(c);
        d = c.TextExtent(text);
    }
    return {DcClampInt(d.cx / std::fabs(DcScaleX(m))), DcClampInt(d.cy / std::fabs(DcScaleY(m)))};
}

TCanvas::TTextMetric DcTextMetrics(TCanvas& c)
{
    const TDcMapping m = DcStateOf(c).Map;
    TCanvas::TTextMetric t;
    {
        TDcDeviceUnits units(c);
        t = c.GetTextMetrics();
    }
    const double sx = std::fabs(DcScaleX(m)), sy = std::fabs(DcScaleY(m));
    return {DcClampInt(t.Height / sy), DcClampInt(t.Ascent / sy), DcClampInt(t.Descent / sy),
            DcClampInt(t.AveCharWidth / sx), DcClampInt(t.MaxCharWidth / sx), DcClampInt(t.ExternalLeading / sy)};
}

TRect DcGetClipRect(TCanvas& c)
{
    const TDcMapping m = DcStateOf(c).Map;
    const TPoint wo = c.GetWindowOrg(), vo = c.GetViewportOrg();
    TRect d;
    {
        TDcDeviceUnits units(c);
        d = c.GetClipRect();
    }
    auto back = [&](int v, int o, int w, double scale) { return DcClampInt((double(v) - o) / scale + w); };
    const int l = back(d.Left, vo.X, wo.X, DcScaleX(m)), r = back(d.Right, vo.X, wo.X, DcScaleX(m));
    const int t = back(d.Top, vo.Y, wo.Y, DcScaleY(m)), b = back(d.Bottom, vo.Y, wo.Y, DcScaleY(m));
    return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

void DcClipPolygon(TCanvas& c, const std::vector<TPoint>& points)
{
    const TDcMapping& m = DcStateOf(c).Map;
    std::vector<TPoint> d;
    d.reserve(points.size());
    for (const TPoint& p : points) d.push_back(DcToDevice(c, m, p));
    TDcDeviceUnits units(c);
    IntersectClipPolygon(c, d);
}

void DcClipRect(TCanvas& c, const TRect& r, bool exclude)
{
    const TRect d = DcRectToDevice(c, DcStateOf(c).Map, r);
    TDcDeviceUnits units(c);
    if (exclude) c.ExcludeClipRect(d);
    else c.IntersectClipRect(d);
}
