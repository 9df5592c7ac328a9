#include "graph/DxfReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>

#include "platform/rtl/Format.h"
#include "platform/rtl/StrTables.h"

namespace dxfr {

constexpr double Pi = 3.14159265358979323846;
// Inserts within inserts, and references within references, deeper than this are refused.
constexpr int MaxNesting = 24;
// What one drawing may grow into once its blocks are placed.
constexpr size_t MaxPoints = 8'000'000;
constexpr size_t MaxPrimitives = 2'000'000;
// Segments of a full circle.
constexpr int CircleSegments = 72;

[[noreturn]] void Fail(uint32_t id, const TFormatArgs& args = {}) { throw EDxfError(FmtLoadStr(id, args)); }

// The reasons a drawing is refused, in the string tables.
enum : uint32_t {
    DxfMsgBinary = 50860,          // binary DXF
    DxfMsgDwg = 50861,             // a DWG drawing
    DxfMsgCodeNotNumber = 50862,   // %d the byte
    DxfMsgNoNumber = 50863,        // %d the group, %s its value
    DxfMsgNoWholeNumber = 50864,   // %d the group, %s its value
    DxfMsgNoFirstRecord = 50865,
    DxfMsgTooLarge = 50866,
    DxfMsgTooManyInserts = 50867,
    DxfMsgSelfInsert = 50868,      // %s the block
    DxfMsgBlocksTooDeep = 50869,
    DxfMsgTooManyXRefs = 50870,
    DxfMsgHatchPaths = 50871,
    DxfMsgHatchLacksGroup = 50872,  // %d the group
    DxfMsgHatchCount = 50873,
    DxfMsgHatchArc = 50874,
    DxfMsgHatchEdge = 50875,
    DxfMsgArcAngles = 50876,
    DxfMsgEllipse = 50877,
    DxfMsgInsertRepeats = 50878,
    DxfMsgXRefsTooDeep = 50879,
    DxfMsgNoRecords = 50880,
    DxfMsgExtents = 50881,
};

struct TPair {
    int32_t Code;
    std::string_view Value;
    // Where the pair's code line begins and where its value line ends (after its line break).
    size_t Begin, End;
};

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool ParseInt(std::string_view s, int64_t& v)
{
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseReal(std::string_view s, double& v)
{
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(v);
}

// The pairs of the file up to its EOF record. A file that ends before that record is cut short:
// Cut is set, and its last record, which may have lost its end, is left out.
std::vector<TPair> Tokenize(const std::vector<uint8_t>& bytes, bool& cut)
{
    static const char binary[] = "AutoCAD Binary DXF";
    if (bytes.size() >= sizeof binary - 1 && std::memcmp(bytes.data(), binary, sizeof binary - 1) == 0)
        Fail(DxfMsgBinary);
    if (IsDwgBytes(bytes)) Fail(DxfMsgDwg);
    const char* data = reinterpret_cast<const char*>(bytes.data());
    const size_t size = bytes.size();
    std::vector<TPair> pairs;
    size_t at = 0;
    // Skips a byte-order mark.
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) at = 3;
    auto nextLine = [&](std::string_view& line) {
        if (at >= size) return false;
        const void* nl = std::memchr(data + at, '\n', size - at);
        const size_t end = nl ? static_cast<size_t>(static_cast<const char*>(nl) - data) : size;
        line = std::string_view(data + at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        at = nl ? end + 1 : size;
        return true;
    };
    std::string_view codeLine, valueLine;
    cut = true;
    while (true) {
        const size_t begin = at;
        if (!nextLine(codeLine)) break;
        if (Trim(codeLine).empty() && at >= size) break;
        int64_t code = 0;
        if (!ParseInt(codeLine, code) || code < -5 || code > 1071) Fail(DxfMsgCodeNotNumber, {static_cast<int64_t>(begin)});
        if (!nextLine(valueLine)) break;
        pairs.push_back({static_cast<int32_t>(code), valueLine, begin, at});
        if (code == 0 && Trim(valueLine) == "EOF") {
            cut = false;
            break;
        }
    }
    if (cut) {
        while (!pairs.empty() && pairs.back().Code != 0) pairs.pop_back();
        if (!pairs.empty()) pairs.pop_back();
    }
    return pairs;
}

std::string Upper(std::string_view s)
{
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

// One record: a pair of code 0 and the pairs up to the next one.
struct TRecord {
    std::string_view Type;
    const TPair* First;
    const TPair* Last;  // one past the end
    const TPair* Find(int32_t code) const
    {
        for (const TPair* p = First + 1; p < Last; ++p)
            if (p->Code == code) return p;
        return nullptr;
    }
    std::string Str(int32_t code, std::string def = {}) const
    {
        const TPair* p = Find(code);
        return p ? std::string(Trim(p->Value)) : def;
    }
    double Real(int32_t code, double def = 0) const
    {
        const TPair* p = Find(code);
        if (!p) return def;
        double v;
        if (!ParseReal(p->Value, v)) Fail(DxfMsgNoNumber, {code, std::string(p->Value)});
        return v;
    }
    int64_t Int(int32_t code, int64_t def = 0) const
    {
        const TPair* p = Find(code);
        if (!p) return def;
        int64_t v;
        if (!ParseInt(p->Value, v)) Fail(DxfMsgNoWholeNumber, {code, std::string(p->Value)});
        return v;
    }
};

double PairReal(const TPair& p)
{
    double v;
    if (!ParseReal(p.Value, v)) Fail(DxfMsgNoNumber, {p.Code, std::string(p.Value)});
    return v;
}

int64_t PairInt(const TPair& p)
{
    int64_t v;
    if (!ParseInt(p.Value, v)) Fail(DxfMsgNoWholeNumber, {p.Code, std::string(p.Value)});
    return v;
}

std::vector<TRecord> Records(const std::vector<TPair>& pairs)
{
    std::vector<TRecord> recs;
    const TPair* end = pairs.data() + pairs.size();
    for (const TPair* p = pairs.data(); p < end; ++p) {
        if (p->Code != 0) {
            if (recs.empty()) Fail(DxfMsgNoFirstRecord);
            continue;
        }
        if (!recs.empty()) recs.back().Last = p;
        recs.push_back({Trim(p->Value), p, end});
    }
    return recs;
}

// An affine map: x' = A x + B y + C, y' = D x + E y + F.
struct TMap {
    double A = 1, B = 0, C = 0, D = 0, E = 1, F = 0;
    TDxfPoint operator()(TDxfPoint p) const { return {A * p.X + B * p.Y + C, D * p.X + E * p.Y + F}; }
    TMap Then(const TMap& o) const
    {
        // o after this.
        return {o.A * A + o.B * D, o.A * B + o.B * E, o.A * C + o.B * F + o.C,
                o.D * A + o.E * D, o.D * B + o.E * E, o.D * C + o.E * F + o.F};
    }
    double Angle() const { return std::atan2(D, A); }
    double YScale() const { return std::hypot(B, E); }
    bool Mirrors() const { return A * E - B * D < 0; }
};

TMap Placement(double x, double y, double sx, double sy, double degrees, double bx, double by)
{
    const double r = degrees * Pi / 180, c = std::cos(r), s = std::sin(r);
    TMap m;
    m.A = c * sx;
    m.B = -s * sy;
    m.D = s * sx;
    m.E = c * sy;
    m.C = x - (m.A * bx + m.B * by);
    m.F = y - (m.D * bx + m.E * by);
    return m;
}

void ArcPoints(std::vector<TDxfPoint>& out, double cx, double cy, double rx, double ry, double rot, double a0, double a1)
{
    // a1 > a0, counter-clockwise.
    const double span = a1 - a0;
    const int n = std::clamp(static_cast<int>(std::ceil(std::fabs(span) / (2 * Pi) * CircleSegments)), 2, CircleSegments);
    const double c = std::cos(rot), s = std::sin(rot);
    for (int i = 0; i <= n; ++i) {
        const double t = a0 + span * i / n;
        const double x = rx * std::cos(t), y = ry * std::sin(t);
        out.push_back({cx + x * c - y * s, cy + x * s + y * c});
    }
}

// The arc of a polyline segment with that bulge from p to q, q excluded.
void BulgePoints(std::vector<TDxfPoint>& out, TDxfPoint p, TDxfPoint q, double bulge)
{
    if (bulge == 0 || !std::isfinite(bulge) || std::fabs(bulge) > 1e6) {
        out.push_back(p);
        return;
    }
    const double theta = 4 * std::atan(bulge);
    const double dx = q.X - p.X, dy = q.Y - p.Y, chord = std::hypot(dx, dy);
    if (chord == 0) {
        out.push_back(p);
        return;
    }
    const double r = chord / (2 * std::sin(theta / 2));
    const double mx = (p.X + q.X) / 2, my = (p.Y + q.Y) / 2;
    const double h = r * std::cos(theta / 2);
    const double cx = mx - h * dy / chord, cy = my + h * dx / chord;
    const double a0 = std::atan2(p.Y - cy, p.X - cx);
    const int n = std::clamp(static_cast<int>(std::ceil(std::fabs(theta) / (2 * Pi) * CircleSegments)), 2, CircleSegments);
    const double rad = std::hypot(p.X - cx, p.Y - cy);
    for (int i = 0; i < n; ++i) {
        const double t = a0 + theta * i / n;
        out.push_back({cx + rad * std::cos(t), cy + rad * std::sin(t)});
    }
}

// A B-spline (weights optional) evaluated at evenly spaced parameters by de Boor's rule.
bool SplinePoints(std::vector<TDxfPoint>& out, int degree, const std::vector<double>& knots,
                  const std::vector<TDxfPoint>& ctrl, const std::vector<double>& weights)
{
    const size_t n = ctrl.size();
    if (degree < 1 || degree > 11 || n < static_cast<size_t>(degree) + 1 || knots.size() != n + degree + 1) return false;
    for (size_t i = 1; i < knots.size(); ++i)
        if (knots[i] < knots[i - 1]) return false;
    const bool rational = weights.size() == n;
    const double t0 = knots[degree], t1 = knots[n];
    if (!(t1 > t0)) return false;
    const int steps = static_cast<int>(std::min<size_t>(std::max<size_t>(n * 8, 16), 4096));
    std::vector<double> wx(degree + 1), wy(degree + 1), ww(degree + 1);
    for (int s = 0; s <= steps; ++s) {
        const double t = s == steps ? t1 : t0 + (t1 - t0) * s / steps;
        size_t k = static_cast<size_t>(degree);
        while (k + 1 < n && knots[k + 1] <= t) ++k;
        for (int j = 0; j <= degree; ++j) {
            const size_t i = k - degree + j;
            const double w = rational ? weights[i] : 1.0;
            wx[j] = ctrl[i].X * w;
            wy[j] = ctrl[i].Y * w;
            ww[j] = w;
        }
        for (int r = 1; r <= degree; ++r)
            for (int j = degree; j >= r; --j) {
                const size_t i = k - degree + j;
                const double den = knots[i + degree - r + 1] - knots[i];
                const double a = den == 0 ? 0 : (t - knots[i]) / den;
                wx[j] = (1 - a) * wx[j - 1] + a * wx[j];
                wy[j] = (1 - a) * wy[j - 1] + a * wy[j];
                ww[j] = (1 - a) * ww[j - 1] + a * ww[j];
            }
        if (ww[degree] == 0 || !std::isfinite(ww[degree])) return false;
        out.push_back({wx[degree] / ww[degree], wy[degree] / ww[degree]});
    }
    return true;
}

std::string MTextPlain(std::string_view s)
{
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '{' || c == '}') continue;
        if (c != '\\' || i + 1 >= s.size()) {
            r += c;
            continue;
        }
        const char k = s[++i];
        if (k == 'P') r += '\n';
        else if (k == '~') r += ' ';
        else if (k == '\\' || k == '{' || k == '}') r += k;
        else if (std::strchr("ACFHQTWfpcS", k)) {
            while (i + 1 < s.size() && s[i + 1] != ';') ++i;
            ++i;
        }
    }
    return r;
}

struct TEntity {
    const TRecord* Rec;
    // The vertices of a POLYLINE.
    std::vector<const TRecord*> Vertices;
};

struct TBlock {
    std::string Name;
    double BaseX = 0, BaseY = 0;
    std::vector<TEntity> Entities;
    bool XRef = false;
    std::string Path;
    // An external reference once read: its primitives in its own space.
    bool Loaded = false;
    std::vector<TDxfPrimitive> Flat;
};

// What one reading may spend, shared with the readers of its external references.
struct TBudget {
    size_t Points = 0;
    size_t Primitives = 0;
    size_t Inserts = 0;
    size_t XRefs = 0;
};
constexpr size_t MaxInserts = 500'000;
constexpr size_t MaxXRefReads = 64;

class TReader {
public:
    TReader(const TDxfXRefReader& xrefs, int depth, TBudget& budget) : FXRefs(xrefs), FDepth(depth), FBudget(budget) {}
    TDxfDrawing Read(const std::vector<uint8_t>& bytes);

private:
    const TDxfXRefReader& FXRefs;
    int FDepth;
    TBudget& FBudget;
    TDxfDrawing FOut;
    std::vector<TPair> FPairs;
    std::vector<TRecord> FRecs;
    std::map<std::string, TBlock> FBlocks;
    std::vector<std::string> FStack;

    void Add(TDxfPrimitive&& p)
    {
        FBudget.Points += p.Points.size() + 1;
        if (FBudget.Points > MaxPoints || ++FBudget.Primitives > MaxPrimitives) Fail(DxfMsgTooLarge);
        FOut.Primitives.push_back(std::move(p));
    }
    void Emit(const TEntity& e, const TMap& m, const std::string& insLayer, int32_t insColor, bool inBlock);
    void Insert(const std::string& name, const TMap& m, const std::string& layer, int32_t color);
    void Hatch(const TRecord& r, std::vector<std::vector<TDxfPoint>>& rings, bool& solid);
};

int32_t EntityColor(const TRecord& r)
{
    if (const TPair* tc = r.Find(420)) return 257 + static_cast<int32_t>(PairInt(*tc) & 0xFFFFFF);
    const int64_t c = r.Int(62, 256);
    if (c < 0) return -1;  // an entity switched off
    return static_cast<int32_t>(std::min<int64_t>(c, 256));
}

void TReader::Insert(const std::string& name, const TMap& m, const std::string& layer, int32_t color)
{
    auto it = FBlocks.find(Upper(name));
    if (it == FBlocks.end()) return;
    if (++FBudget.Inserts > MaxInserts) Fail(DxfMsgTooManyInserts);
    TBlock& b = it->second;
    if (std::find(FStack.begin(), FStack.end(), it->first) != FStack.end()) Fail(DxfMsgSelfInsert, {name});
    if (static_cast<int>(FStack.size()) >= MaxNesting) Fail(DxfMsgBlocksTooDeep);
    FStack.push_back(it->first);
    const TMap local = TMap{1, 0, -b.BaseX, 0, 1, -b.BaseY}.Then(m);
    if (b.XRef && !b.Loaded) {
        b.Loaded = true;
        std::vector<uint8_t> bytes;
        if (FXRefs && ++FBudget.XRefs > MaxXRefReads) Fail(DxfMsgTooManyXRefs);
        if (FXRefs && FDepth + 1 < MaxNesting && FXRefs(b.Path, bytes)) {
            TReader inner(FXRefs, FDepth + 1 + static_cast<int>(FStack.size()), FBudget);
            b.Flat = inner.Read(bytes).Primitives;
        }
    }
    for (const TDxfPrimitive& p : b.Flat) {
        TDxfPrimitive q = p;
        for (TDxfPoint& pt : q.Points) pt = local(pt);
        q.Height *= local.YScale();
        q.Angle += local.Angle();
        Add(std::move(q));
    }
    for (const TEntity& e : b.Entities) Emit(e, local, layer, color, true);
    FStack.pop_back();
}

void TReader::Hatch(const TRecord& r, std::vector<std::vector<TDxfPoint>>& rings, bool& solid)
{
    solid = r.Int(70, 0) == 1;
    const TPair* p = r.Find(91);
    if (!p) return;
    const int64_t paths = PairInt(*p);
    if (paths < 0 || paths > r.Last - p) Fail(DxfMsgHatchPaths);
    ++p;
    auto need = [&](int32_t code) -> const TPair& {
        while (p < r.Last && p->Code != code) {
            // The next path or the end of the boundaries ends the search.
            if (p->Code == 92 || p->Code == 75) Fail(DxfMsgHatchLacksGroup, {code});
            ++p;
        }
        if (p >= r.Last) Fail(DxfMsgHatchLacksGroup, {code});
        return *p++;
    };
    auto point = [&](int32_t cx) {
        const double x = PairReal(need(cx));
        const double y = PairReal(need(cx + 10));
        return TDxfPoint{x, y};
    };
    auto count = [&](int32_t code) {
        const int64_t n = PairInt(need(code));
        if (n < 0 || n > r.Last - p) Fail(DxfMsgHatchCount);
        return n;
    };
    for (int64_t k = 0; k < paths; ++k) {
        const int64_t flags = PairInt(need(92));
        std::vector<TDxfPoint> ring;
        if (flags & 2) {
            const bool bulges = PairInt(need(72)) != 0;
            need(73);
            const int64_t n = count(93);
            std::vector<TDxfPoint> v;
            std::vector<double> b;
            for (int64_t i = 0; i < n; ++i) {
                v.push_back(point(10));
                b.push_back(bulges && p < r.Last && p->Code == 42 ? PairReal(*p++) : 0.0);
            }
            for (size_t i = 0; i < v.size(); ++i) BulgePoints(ring, v[i], v[(i + 1) % v.size()], b[i]);
        } else {
            const int64_t edges = count(93);
            for (int64_t i = 0; i < edges; ++i) {
                const int64_t type = PairInt(need(72));
                if (type == 1) {
                    ring.push_back(point(10));
                    ring.push_back(point(11));
                } else if (type == 2 || type == 3) {
                    const TDxfPoint c = point(10);
                    double rx, ratio = 1, rot = 0;
                    if (type == 2) {
                        rx = PairReal(need(40));
                    } else {
                        const TDxfPoint a = point(11);
                        rx = std::hypot(a.X, a.Y);
                        rot = std::atan2(a.Y, a.X);
                        ratio = PairReal(need(40));
                    }
                    double a0 = PairReal(need(50)) * Pi / 180, a1 = PairReal(need(51)) * Pi / 180;
                    const bool ccw = PairInt(need(73)) != 0;
                    if (!ccw) {
                        a0 = -a0;
                        a1 = -a1;
                    }
                    if (ccw) {
                        while (a1 <= a0) a1 += 2 * Pi;
                    } else {
                        while (a1 >= a0) a1 -= 2 * Pi;
                    }
                    if (!std::isfinite(a0) || !std::isfinite(a1) || std::fabs(a1 - a0) > 4 * Pi) Fail(DxfMsgHatchArc);
                    ArcPoints(ring, c.X, c.Y, rx, rx * ratio, rot, a0, a1);
                } else if (type == 4) {
                    const int degree = static_cast<int>(PairInt(need(94)));
                    need(73);
                    need(74);
                    const int64_t nk = count(95), nc = count(96);
                    std::vector<double> knots;
                    for (int64_t j = 0; j < nk; ++j) knots.push_back(PairReal(need(40)));
                    std::vector<TDxfPoint> ctrl;
                    std::vector<double> w;
                    for (int64_t j = 0; j < nc; ++j) {
                        ctrl.push_back(point(10));
                        if (p < r.Last && p->Code == 42) w.push_back(PairReal(*p++));
                    }
                    if (!SplinePoints(ring, degree, knots, ctrl, w)) ring.insert(ring.end(), ctrl.begin(), ctrl.end());
                } else {
                    Fail(DxfMsgHatchEdge);
                }
            }
        }
        if (ring.size() >= 2) rings.push_back(std::move(ring));
    }
}

void TReader::Emit(const TEntity& e, const TMap& given, const std::string& insLayer, int32_t insColor, bool inBlock)
{
    const TRecord& r = *e.Rec;
    TDxfPrimitive p;
    p.Layer = r.Str(8, "0");
    if (inBlock && p.Layer == "0") p.Layer = insLayer;
    p.Color = EntityColor(r);
    if (p.Color < 0) return;
    if (p.Color == 0) p.Color = inBlock ? insColor : 7;
    TMap m = given;
    // Planar entities drawn from below: the object's own x runs the other way.
    if (r.Real(230, 1) < 0 && r.Type != "LINE" && r.Type != "POINT" && r.Type != "3DFACE")
        m = TMap{-1, 0, 0, 0, 1, 0}.Then(given);
    const std::string_view t = r.Type;
    auto finish = [&](TDxfPrimitive::TKind kind) {
        p.Kind = kind;
        for (TDxfPoint& pt : p.Points) pt = m(pt);
        Add(std::move(p));
    };
    if (t == "LINE") {
        p.Points = {{r.Real(10), r.Real(20)}, {r.Real(11), r.Real(21)}};
        finish(TDxfPrimitive::pkPolyline);
    } else if (t == "POINT") {
        p.Points = {{r.Real(10), r.Real(20)}};
        finish(TDxfPrimitive::pkPoint);
    } else if (t == "CIRCLE" || t == "ARC") {
        const double rad = std::fabs(r.Real(40));
        double a0 = 0, a1 = 2 * Pi;
        if (t == "ARC") {
            a0 = r.Real(50) * Pi / 180;
            a1 = r.Real(51) * Pi / 180;
            if (std::fabs(a0) > 1e6 || std::fabs(a1) > 1e6) Fail(DxfMsgArcAngles);
            while (a1 <= a0) a1 += 2 * Pi;
        }
        ArcPoints(p.Points, r.Real(10), r.Real(20), rad, rad, 0, a0, a1);
        p.Closed = t == "CIRCLE";
        finish(TDxfPrimitive::pkPolyline);
    } else if (t == "ELLIPSE") {
        const double ax = r.Real(11), ay = r.Real(21);
        double a0 = r.Real(41, 0), a1 = r.Real(42, 2 * Pi);
        if (std::fabs(a0) > 1e6 || std::fabs(a1) > 1e6) Fail(DxfMsgEllipse);
        while (a1 <= a0) a1 += 2 * Pi;
        const double rx = std::hypot(ax, ay);
        ArcPoints(p.Points, r.Real(10), r.Real(20), rx, rx * r.Real(40, 1), std::atan2(ay, ax), a0, a1);
        finish(TDxfPrimitive::pkPolyline);
    } else if (t == "LWPOLYLINE") {
        std::vector<TDxfPoint> v;
        std::vector<double> b;
        for (const TPair* q = r.First + 1; q < r.Last; ++q) {
            if (q->Code == 10) {
                v.push_back({PairReal(*q), 0});
                b.push_back(0);
            } else if (q->Code == 20 && !v.empty()) {
                v.back().Y = PairReal(*q);
            } else if (q->Code == 42 && !v.empty()) {
                b.back() = PairReal(*q);
            }
        }
        if (v.empty()) return;
        p.Closed = (r.Int(70, 0) & 1) != 0;
        for (size_t i = 0; i + 1 < v.size(); ++i) BulgePoints(p.Points, v[i], v[i + 1], b[i]);
        if (p.Closed && v.size() > 1) BulgePoints(p.Points, v.back(), v.front(), b.back());
        p.Points.push_back(p.Closed ? v.front() : v.back());
        finish(TDxfPrimitive::pkPolyline);
    } else if (t == "POLYLINE") {
        const int64_t flags = r.Int(70, 0);
        if (flags & (16 | 64)) return;  // meshes and polyface meshes are not drawn
        std::vector<TDxfPoint> v;
        std::vector<double> b;
        for (const TRecord* vr : e.Vertices) {
            if (vr->Int(70, 0) & 16) continue;  // a spline's frame point
            v.push_back({vr->Real(10), vr->Real(20)});
            b.push_back(vr->Real(42, 0));
        }
        if (v.empty()) return;
        p.Closed = (flags & 1) != 0;
        for (size_t i = 0; i + 1 < v.size(); ++i) BulgePoints(p.Points, v[i], v[i + 1], b[i]);
        if (p.Closed && v.size() > 1) BulgePoints(p.Points, v.back(), v.front(), b.back());
        p.Points.push_back(p.Closed ? v.front() : v.back());
        finish(TDxfPrimitive::pkPolyline);
    } else if (t == "SPLINE") {
        std::vector<double> knots, weights;
        std::vector<TDxfPoint> ctrl, fit;
        for (const TPair* q = r.First + 1; q < r.Last; ++q) {
            if (q->Code == 40) knots.push_back(PairReal(*q));
            else if (q->Code == 41) weights.push_back(PairReal(*q));
            else if (q->Code == 10) ctrl.push_back({PairReal(*q), 0});
            else if (q->Code == 20 && !ctrl.empty()) ctrl.back().Y = PairReal(*q);
            else if (q->Code == 11) fit.push_back({PairReal(*q), 0});
            else if (q->Code == 21 && !fit.empty()) fit.back().Y = PairReal(*q);
        }
        if (!SplinePoints(p.Points, static_cast<int>(r.Int(71, 3)), knots, ctrl, weights))
            p.Points = fit.empty() ? ctrl : fit;
        if (p.Points.empty()) return;
        finish(TDxfPrimitive::pkPolyline);
    } else if (t == "SOLID" || t == "TRACE") {
        TDxfPoint c[4] = {{r.Real(10), r.Real(20)}, {r.Real(11), r.Real(21)}, {r.Real(12), r.Real(22)}, {0, 0}};
        c[3] = r.Find(13) ? TDxfPoint{r.Real(13), r.Real(23)} : c[2];
        p.Points = {c[0], c[1], c[3], c[2]};
        finish(TDxfPrimitive::pkPolygon);
    } else if (t == "3DFACE") {
        p.Points = {{r.Real(10), r.Real(20)}, {r.Real(11), r.Real(21)}, {r.Real(12), r.Real(22)}, {r.Real(13), r.Real(23)}};
        p.Closed = true;
        finish(TDxfPrimitive::pkPolyline);
    } else if (t == "TEXT" || t == "ATTRIB" || t == "MTEXT") {
        if (t == "ATTRIB" && (r.Int(70, 0) & 1)) return;
        p.Height = std::fabs(r.Real(40, 1));
        double angle = r.Real(50, 0) * Pi / 180;
        if (t == "MTEXT") {
            std::string text;
            for (const TPair* q = r.First + 1; q < r.Last; ++q)
                if (q->Code == 3) text += q->Value;
            if (const TPair* q = r.Find(1)) text += q->Value;
            p.Text = MTextPlain(text);
            if (r.Find(11) && !r.Find(50)) angle = std::atan2(r.Real(21), r.Real(11));
            // The point is the top left corner: the first line's baseline lies one height lower.
            const double x = r.Real(10), y = r.Real(20);
            p.Points = {{x + std::sin(angle) * p.Height, y - std::cos(angle) * p.Height}};
        } else {
            p.Text = std::string(r.Str(1));
            p.Points = {{r.Real(10), r.Real(20)}};
        }
        if (p.Text.empty() || !std::isfinite(angle)) return;
        // Paragraphs of a multi-line text go one under another.
        std::vector<std::string> lines;
        for (size_t at = 0;;) {
            const size_t nl = p.Text.find('\n', at);
            lines.push_back(p.Text.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
            if (nl == std::string::npos) break;
            at = nl + 1;
        }
        const TDxfPoint first = p.Points[0];
        const double step = p.Height * 5 / 3;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].empty()) continue;
            TDxfPrimitive q;
            q.Kind = TDxfPrimitive::pkText;
            q.Layer = p.Layer;
            q.Color = p.Color;
            q.Text = lines[i];
            q.Points = {m({first.X + std::sin(angle) * step * i, first.Y - std::cos(angle) * step * i})};
            q.Height = p.Height * m.YScale();
            q.Angle = angle + m.Angle();
            Add(std::move(q));
        }
    } else if (t == "INSERT" || t == "DIMENSION") {
        const std::string name = r.Str(2);
        if (t == "DIMENSION") {
            Insert(name, m, p.Layer, p.Color);
            return;
        }
        const double sx = r.Real(41, 1), sy = r.Real(42, 1);
        const int64_t cols = std::max<int64_t>(r.Int(70, 1), 1), rows = std::max<int64_t>(r.Int(71, 1), 1);
        if (cols * rows > 10000) Fail(DxfMsgInsertRepeats);
        const double dc = r.Real(44, 0), dr = r.Real(45, 0), rot = r.Real(50, 0);
        const double c = std::cos(rot * Pi / 180), s = std::sin(rot * Pi / 180);
        for (int64_t i = 0; i < rows; ++i)
            for (int64_t j = 0; j < cols; ++j) {
                const double ox = j * dc, oy = i * dr;
                const TMap place = Placement(r.Real(10) + ox * c - oy * s, r.Real(20) + ox * s + oy * c, sx, sy, rot, 0, 0);
                Insert(name, place.Then(m), p.Layer, p.Color);
            }
    } else if (t == "HATCH") {
        std::vector<std::vector<TDxfPoint>> rings;
        bool solid = false;
        Hatch(r, rings, solid);
        for (auto& ring : rings) {
            TDxfPrimitive q;
            q.Layer = p.Layer;
            q.Color = p.Color;
            q.Points = std::move(ring);
            q.Closed = true;
            for (TDxfPoint& pt : q.Points) pt = m(pt);
            q.Kind = solid ? TDxfPrimitive::pkPolygon : TDxfPrimitive::pkPolyline;
            Add(std::move(q));
        }
    }
}

TDxfDrawing TReader::Read(const std::vector<uint8_t>& bytes)
{
    if (FDepth >= MaxNesting) Fail(DxfMsgXRefsTooDeep);
    FPairs = Tokenize(bytes, FOut.CutShort);
    FRecs = Records(FPairs);
    std::string section, table;
    TBlock* block = nullptr;
    std::vector<TEntity> model;
    TEntity* polyline = nullptr;
    for (size_t i = 0; i < FRecs.size(); ++i) {
        const TRecord& r = FRecs[i];
        const std::string_view t = r.Type;
        if (t == "SECTION") {
            section = r.Str(2);
            for (const TPair* q = r.First; q + 1 < r.Last; ++q)
                if (q->Code == 9 && Trim(q->Value) == "$ACADVER") FOut.Version = std::string(Trim(q[1].Value));
            continue;
        }
        if (t == "ENDSEC") {
            section.clear();
            block = nullptr;
            polyline = nullptr;
            continue;
        }
        if (t == "EOF") break;
        if (section == "TABLES") {
            if (t == "TABLE") table = r.Str(2);
            else if (t == "ENDTAB") table.clear();
            else if (t == "LAYER" && table == "LAYER") {
                TDxfLayer l;
                l.Name = r.Str(2);
                const int64_t c = r.Int(62, 7);
                l.Color = static_cast<int32_t>(std::clamp<int64_t>(std::abs(c), 0, 256));
                l.On = c >= 0;
                l.Frozen = (r.Int(70, 0) & 1) != 0;
                l.Plot = r.Int(290, 1) != 0;
                l.LineWeight = static_cast<int32_t>(std::clamp<int64_t>(r.Int(370, -3), -3, 211));
                l.LineType = r.Str(6, "CONTINUOUS");
                FOut.Layers.push_back(std::move(l));
            } else if (t == "LTYPE" && table == "LTYPE") {
                FOut.LineTypes.push_back(r.Str(2));
            } else if (t == "STYLE" && table == "STYLE") {
                FOut.Styles.push_back(r.Str(2));
            }
        } else if (section == "BLOCKS") {
            if (t == "BLOCK") {
                const std::string name = r.Str(2);
                TBlock& b = FBlocks[Upper(name)];
                b = TBlock{};
                b.Name = name;
                b.BaseX = r.Real(10, 0);
                b.BaseY = r.Real(20, 0);
                b.XRef = (r.Int(70, 0) & 4) != 0;
                b.Path = r.Str(1);
                if (b.XRef && !b.Path.empty()) FOut.XRefs.push_back(b.Path);
                FOut.BlockNames.push_back(name);
                block = &b;
                polyline = nullptr;
            } else if (t == "ENDBLK") {
                block = nullptr;
                polyline = nullptr;
            } else if (block) {
                if (t == "VERTEX" && polyline) {
                    polyline->Vertices.push_back(&r);
                } else if (t == "SEQEND") {
                    polyline = nullptr;
                } else {
                    block->Entities.push_back({&r, {}});
                    polyline = t == "POLYLINE" ? &block->Entities.back() : nullptr;
                }
            }
        } else if (section == "ENTITIES") {
            if (t == "VERTEX" && polyline) {
                polyline->Vertices.push_back(&r);
            } else if (t == "SEQEND") {
                polyline = nullptr;
            } else {
                model.push_back({&r, {}});
                polyline = t == "POLYLINE" ? &model.back() : nullptr;
                ++FOut.EntityCount;
            }
        }
    }
    if (FRecs.empty()) Fail(DxfMsgNoRecords);
    for (const TEntity& e : model)
        if (e.Rec->Int(67, 0) == 0) Emit(e, TMap{}, "0", 7, false);
    for (const TDxfPrimitive& p : FOut.Primitives) {
        auto extend = [&](TDxfPoint q) {
            if (FOut.Empty) {
                FOut.XMin = FOut.XMax = q.X;
                FOut.YMin = FOut.YMax = q.Y;
                FOut.Empty = false;
            }
            FOut.XMin = std::min(FOut.XMin, q.X);
            FOut.XMax = std::max(FOut.XMax, q.X);
            FOut.YMin = std::min(FOut.YMin, q.Y);
            FOut.YMax = std::max(FOut.YMax, q.Y);
        };
        for (const TDxfPoint& q : p.Points) extend(q);
        if (p.Kind == TDxfPrimitive::pkText && !p.Points.empty()) {
            const double w = p.Height * 0.6 * static_cast<double>(p.Text.size());
            const TDxfPoint o = p.Points[0];
            extend({o.X + std::cos(p.Angle) * w - std::sin(p.Angle) * p.Height,
                    o.Y + std::sin(p.Angle) * w + std::cos(p.Angle) * p.Height});
        }
    }
    if (!std::isfinite(FOut.XMax - FOut.XMin) || !std::isfinite(FOut.YMax - FOut.YMin)) Fail(DxfMsgExtents);
    return std::move(FOut);
}

std::string GroupText(int32_t code, const std::string& value, const std::string& eol)
{
    std::string c = std::to_string(code);
    while (c.size() < 3) c.insert(c.begin(), ' ');
    return c + eol + value + eol;
}

}  // namespace dxfr

const TDxfLayer* TDxfDrawing::FindLayer(const std::string& Name) const
{
    for (const TDxfLayer& l : Layers)
        if (dxfr::Upper(l.Name) == dxfr::Upper(Name)) return &l;
    return nullptr;
}

bool IsDwgBytes(const std::vector<uint8_t>& Bytes)
{
    return Bytes.size() >= 3 && Bytes[0] == 'A' && Bytes[1] == 'C' && Bytes[2] == '1';
}

TDxfDrawing ReadDxf(const std::vector<uint8_t>& Bytes, const TDxfXRefReader& XRefs)
{
    dxfr::TBudget budget;
    dxfr::TReader reader(XRefs, 0, budget);
    return reader.Read(Bytes);
}

std::string DxfVersionOf(const std::vector<uint8_t>& Bytes)
{
    const std::string_view text(reinterpret_cast<const char*>(Bytes.data()), Bytes.size());
    const size_t at = text.find("$ACADVER");
    if (at == std::string_view::npos) return {};
    // The variable's line, then the group code 1 and the value on the next two lines.
    std::string_view lines[3];
    size_t from = at;
    for (std::string_view& line : lines) {
        const size_t end = std::min(text.find('\n', from), text.size());
        line = dxfr::Trim(text.substr(from, end - from));
        if (end >= text.size()) break;
        from = end + 1;
    }
    int64_t code = 0;
    if (lines[0] != "$ACADVER" || !dxfr::ParseInt(lines[1], code) || code != 1) return {};
    return std::string(lines[2]);
}

std::vector<uint8_t> RewriteDxfLayers(const std::vector<uint8_t>& Bytes, const std::vector<TDxfLayer>& Layers)
{
    bool cut = false;
    const std::vector<dxfr::TPair> pairs = dxfr::Tokenize(Bytes, cut);
    const std::vector<dxfr::TRecord> recs = dxfr::Records(pairs);
    const std::string_view text(reinterpret_cast<const char*>(Bytes.data()), Bytes.size());
    const std::string eol = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    std::string version;
    for (const dxfr::TPair& p : pairs)
        if (p.Code == 9 && dxfr::Trim(p.Value) == "$ACADVER" && &p + 1 < pairs.data() + pairs.size()) version = std::string(dxfr::Trim((&p)[1].Value));
    // Line weights and plot flags exist from release 2000 on.
    const bool modern = version >= "AC1015";
    std::string out;
    size_t copied = 0;
    std::string section, table;
    for (const dxfr::TRecord& r : recs) {
        if (r.Type == "SECTION") section = r.Str(2);
        else if (r.Type == "TABLE") table = r.Str(2);
        if (section != "TABLES" || table != "LAYER" || r.Type != "LAYER") continue;
        const std::string name = r.Str(2);
        auto l = std::find_if(Layers.begin(), Layers.end(), [&](const TDxfLayer& x) { return dxfr::Upper(x.Name) == dxfr::Upper(name); });
        if (l == Layers.end()) continue;
        out.append(text.substr(copied, r.First->Begin - copied));
        const std::string color = std::to_string(l->On ? std::max(l->Color, 1) : -std::max(l->Color, 1));
        bool hadColor = false, hadWeight = false, hadPlot = false;
        for (const dxfr::TPair* q = r.First; q < r.Last; ++q) {
            if (q->Code == 62) {
                out += dxfr::GroupText(62, color, eol);
                hadColor = true;
            } else if (q->Code == 370 && modern) {
                out += dxfr::GroupText(370, std::to_string(l->LineWeight), eol);
                hadWeight = true;
            } else if (q->Code == 290 && modern) {
                out += dxfr::GroupText(290, l->Plot ? "1" : "0", eol);
                hadPlot = true;
            } else {
                out.append(text.substr(q->Begin, q->End - q->Begin));
                if (q->End == Bytes.size() && (text.empty() || text.back() != '\n')) out += eol;
            }
        }
        if (!hadColor) out += dxfr::GroupText(62, color, eol);
        if (modern && !hadPlot) out += dxfr::GroupText(290, l->Plot ? "1" : "0", eol);
        if (modern && !hadWeight) out += dxfr::GroupText(370, std::to_string(l->LineWeight), eol);
        copied = r.Last < pairs.data() + pairs.size() ? r.Last->Begin : Bytes.size();
    }
    out.append(text.substr(copied));
    return std::vector<uint8_t>(out.begin(), out.end());
}
