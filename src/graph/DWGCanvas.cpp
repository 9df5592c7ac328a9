#include "graph/DWGCanvas.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "drawing16/DXFCanvas.h"
#include "foundation/FileRoutines.h"
#include "foundation/MsgBox.h"
#include "graph/EngineDrawing.h"
#include "graph/Layer.h"
#include "graph/PictureObject.h"
#include "graph/VIPImage.h"
#include "graph/VectPicture.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Utf8.h"

namespace {

constexpr uint32_t msgDuplicateLayerNames = 2172;
constexpr uint32_t msgDwgNotWritten = 2292;
constexpr double DwgPi = 3.14159265358979323846;
// The slant of italic texts: 12 degrees.
constexpr double ItalicSlant = 12;

const std::map<char32_t, char>& DwgLatin()
{
    static const std::map<char32_t, char> table = [] {
        const std::u32string from = U"АаБбВвГгДдЕеЁёЖжЗзИиЙйКкЛлМмНнОоПпРрСсТтУуФфХхЦцЧчШшЩщЪъЫыЬьЭэЮюЯя";
        const std::string to = "AaBBWwGgDdEeEeZZZZIiIiKkLlMmNnOoPpRrSsTtUuFfXxCcUuSsCcBbYyBbEeJjJj";
        std::map<char32_t, char> m;
        for (size_t i = 0; i < from.size(); ++i) m[from[i]] = to[i];
        return m;
    }();
    return table;
}

std::string DwgReal(double V) { return DXFReal(V); }

struct TLineType {
    const char* Name;
    std::vector<double> Pattern;
    const char* Description;
};

const std::vector<TLineType>& DwgLineTypes()
{
    static const std::vector<TLineType> types = {
        {"CONTINUOUS", {}, "Solid line"},
        {"DASHDOT", {12.7, -6.35, 0.254, -6.35}, "Dash dot __ . __ . __ . __ . __ . __ . __ . __ . __ . __"},
        {"DASHED", {12.7, -6.35}, "Dashed __ __ __ __ __ __ __ __ __ __ __ __ __ __ __ __ _"},
        {"DASHED2", {6.35, -3.175}, "Dashed (.5x) _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _"},
        {"DIVIDE", {12.7, -6.35, 0.254, -6.35, 0.254, -6.35}, "Divide ____ . . ____ . . ____ . . ____ . . ____ . . ____"},
        {"W2QCW", {}, "Zimna woda _____________________________________________"},
        {"W2QHW", {25.4, -6.35, 0.254, -6.35}, "Ciepіa woda ____ . ____ . ____ . ____ . ____ . ____ . __"},
        // Release 12 has no shapes in line types: the circulation line is drawn as its dashes.
        {"W2QCYR", {25.4, -12.7, -12.7}, "Cyrkulacja  _______  ~  _________  ~  _________  ~  ____"},
        {"CHSW", {}, "Zasilanie h.v. _________________________________________"},
        {"CHRW", {25.4, -12.7}, "Powrot h.v ____  ____  ____  ____  ____  ____  ____  ___"},
        {"CH1PW", {6.35, -3.175}, "Jednorurowe h.v. _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _"},
    };
    return types;
}

bool ItalicStyle(int32_t Style) { return Style == 1 || Style == 3 || Style == 5 || Style == 7; }

std::string Num(int64_t V) { return std::to_string(V); }

}  // namespace

std::string NormalizeDXFDWGName(const std::string& Name)
{
    std::string trimmed = Name;
    trimmed.erase(0, trimmed.find_first_not_of(" \t"));
    trimmed.erase(trimmed.find_last_not_of(" \t") + 1);
    std::string out;
    for (size_t pos = 0; pos < trimmed.size();) {
        const char32_t c = Utf8Next(trimmed, pos);
        if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U'_') {
            out += static_cast<char>(c);
        } else {
            auto it = DwgLatin().find(c);
            out += it != DwgLatin().end() ? it->second : '_';
        }
    }
    if (out.size() > 128) out.resize(128);
    for (char& ch : out)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return out;
}

std::string TransliterateDXFDWG(const std::string& Text)
{
    std::string out;
    for (size_t pos = 0; pos < Text.size();) {
        const size_t at = pos;
        const char32_t c = Utf8Next(Text, pos);
        auto it = DwgLatin().find(c);
        if (it != DwgLatin().end()) out += it->second;
        else out.append(Text, at, pos - at);
    }
    return out;
}

int32_t DXFDWGColorIndex(int32_t Color)
{
    if (Color == -1) return 256;
    struct TEntry {
        uint8_t R, G, B;
        int32_t Index;
    };
    static const TEntry table[] = {{0, 0, 0, 7},       {0, 0, 255, 5},     {0, 255, 255, 4},   {0, 255, 0, 3},
                                   {255, 0, 255, 6},   {255, 0, 0, 1},     {255, 255, 0, 2},   {255, 255, 255, 255},
                                   {0, 0, 128, 164},   {0, 128, 128, 134}, {0, 128, 0, 94},    {128, 0, 128, 214},
                                   {128, 0, 0, 244},   {128, 128, 0, 54},  {128, 128, 128, 8}, {192, 192, 192, 9}};
    const uint32_t c = static_cast<uint32_t>(Color);
    if ((c & 0xFF000000u) == 0)
        for (const TEntry& e : table)
            if ((c & 0xFF) == e.R && (c >> 8 & 0xFF) == e.G && (c >> 16 & 0xFF) == e.B) return e.Index;
    return NearestColorIndex(static_cast<TColor>(Color));
}

std::string DXFDWGLinetypeName(int32_t PenStyle)
{
    switch (PenStyle) {
    case -1: return "BYLAYER";
    case 1: return "DASHED";
    case 2: return "DASHED2";
    case 3: return "DIVIDE";
    case 4: return "DASHDOT";
    case 6: return "W2QCW";
    case 7: return "W2QHW";
    case 8: return "W2QCYR";
    case 9: return "CHSW";
    case 10: return "CHRW";
    case 11: return "CH1PW";
    default: return "CONTINUOUS";
    }
}

double DXFDWGUnitFactor(int32_t Units)
{
    switch (Units) {
    case 0: return 10.0;
    case 2: return 0.01;
    case 3: return 0.3937007874015748;
    case 4: return 0.03289473684210526;
    default: return 1.0;
    }
}

TDWGCanvas::TDWGCanvas()
    : FBody(std::make_unique<TMemoryStream>()), FBlockBody(std::make_unique<TMemoryStream>()),
      FOut(std::make_unique<TDXFCanvas>(*FBody)), FBlockOut(std::make_unique<TDXFCanvas>(*FBlockBody))
{
}

TDWGCanvas::~TDWGCanvas() = default;

void TDWGCanvas::SetCurrentLayer(const std::string& Name)
{
    LayerName = Name;
    FOutline = DXFName("VXL_" + NormalizeDXFDWGName(Name));
    FFill = DXFName("VXL_F_" + NormalizeDXFDWGName(Name));
}

void TDWGCanvas::Vertex(int Code, double X, double Y)
{
    const double x = X * UnitFactor, y = -Y * UnitFactor;
    // A block's own coordinates do not count for the drawing's extents.
    if (!FInBlock) {
        if (!FAny) {
            FMinX = FMaxX = x;
            FMinY = FMaxY = y;
            FAny = true;
        }
        FMinX = std::min(FMinX, x), FMaxX = std::max(FMaxX, x), FMinY = std::min(FMinY, y), FMaxY = std::max(FMaxY, y);
    }
    FOut->WriteGroups({{Code, DwgReal(x)}, {Code + 10, DwgReal(y)}, {Code + 20, "0.0"}});
}

void TDWGCanvas::Begin(const char* Kind, bool Fill)
{
    // The object's own pen (or brush for fills), else its layer's.
    const int32_t colour = Fill ? ObjectAttributes.BrushColor : ObjectAttributes.PenColor;
    const int32_t style = Fill ? -1 : ObjectAttributes.PenStyle;
    std::string layer = Fill ? FFill : FOutline;
    if (layer.empty()) layer = "0";
    FOut->WriteGroups({{0, Kind}, {8, layer}, {6, Fill ? "CONTINUOUS" : DXFDWGLinetypeName(style)},
                       {62, Num(std::clamp(DXFDWGColorIndex(colour), 1, 256))}});
}

void TDWGCanvas::Polyline(const std::vector<TDXFDWGPoint>& Points, bool Closed, bool Fill)
{
    if (Points.size() < 2) return;
    Begin("POLYLINE", Fill);
    FOut->WriteGroups({{66, "1"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {70, Closed ? "1" : "0"}});
    const std::string layer = Fill ? FFill : (FOutline.empty() ? "0" : FOutline);
    for (const TDXFDWGPoint& p : Points) {
        FOut->WriteGroups({{0, "VERTEX"}, {8, layer}});
        Vertex(10, p.X, p.Y);
    }
    FOut->WriteGroups({{0, "SEQEND"}, {8, layer}});
}

void TDWGCanvas::Solid(const TDXFDWGPoint& A, const TDXFDWGPoint& B, const TDXFDWGPoint& C, const TDXFDWGPoint& D)
{
    Begin("SOLID", true);
    Vertex(10, A.X, A.Y);
    Vertex(11, B.X, B.Y);
    Vertex(12, C.X, C.Y);
    Vertex(13, D.X, D.Y);
}

// A convex outline filled as triangles from its first point.
void TDWGCanvas::Fan(const std::vector<TDXFDWGPoint>& Points)
{
    for (size_t i = 1; i + 1 < Points.size(); ++i) Solid(Points[0], Points[i], Points[i + 1], Points[i + 1]);
}

void TDWGCanvas::PointEntity(double X, double Y)
{
    Begin("POINT", false);
    Vertex(10, X, Y);
}

void TDWGCanvas::LineByVector(double X, double Y, double DX, double DY) { LineEntity(X, Y, X + DX, Y + DY); }

void TDWGCanvas::LineEntity(double X1, double Y1, double X2, double Y2)
{
    Begin("LINE", false);
    Vertex(10, X1, Y1);
    Vertex(11, X2, Y2);
}

void TDWGCanvas::PolylineEntity(const TDXFDWGPoint* Points, int32_t LastIndex)
{
    if (LastIndex < 1) return;
    Polyline(std::vector<TDXFDWGPoint>(Points, Points + LastIndex + 1), false, false);
}

void TDWGCanvas::SolidEntity(const TDXFDWGPoint (&Corners)[4]) { Solid(Corners[0], Corners[1], Corners[2], Corners[3]); }

void TDWGCanvas::RectangleEntity(double X, double Y, double Width, double Height, bool Filled)
{
    const std::vector<TDXFDWGPoint> p = {{X, Y}, {X + Width, Y}, {X + Width, Y + Height}, {X, Y + Height}, {X, Y}};
    if (Filled) Solid(p[2], p[1], p[3], p[0]);
    Polyline(p, false, false);
}

void TDWGCanvas::CircleEntity(double CX, double CY, double Radius)
{
    Begin("CIRCLE", false);
    Vertex(10, CX, CY);
    FOut->WriteGroups({{40, DwgReal(std::fabs(Radius) * UnitFactor)}});
}

void TDWGCanvas::EllipseEntity(double X, double Y, double Width, double Height, bool Filled)
{
    const double cx = X + Width / 2, cy = Y + Height / 2, rx = std::fabs(Width) / 2, ry = std::fabs(Height) / 2;
    if (rx == ry && !Filled) return CircleEntity(cx, cy, rx);
    // Release 12 has no ellipse: a closed polyline of short chords, a fan of solids for the fill.
    std::vector<TDXFDWGPoint> p;
    for (int i = 0; i <= 72; ++i) p.push_back({cx + rx * std::cos(i * DwgPi / 36), cy + ry * std::sin(i * DwgPi / 36)});
    if (Filled) Fan(p);
    if (rx == ry) return CircleEntity(cx, cy, rx);
    Polyline(p, false, false);
}

void TDWGCanvas::ArcEntity(double Left, double Top, double Right, double Bottom, double SX, double SY, double EX,
                           double EY, bool Pie)
{
    const double cx = (Left + Right) / 2, cy = (Top + Bottom) / 2;
    const double rx = std::fabs(Right - Left) / 2, ry = std::fabs(Bottom - Top) / 2;
    if (rx == 0 || ry == 0) return;
    // Directions with y upward, counter-clockwise from the start ray to the end ray.
    double a0 = std::atan2(-(SY - cy) / ry, (SX - cx) / rx), a1 = std::atan2(-(EY - cy) / ry, (EX - cx) / rx);
    if (a0 < 0) a0 += 2 * DwgPi;
    while (a1 <= a0) a1 += 2 * DwgPi;
    std::vector<TDXFDWGPoint> p;
    const int n = std::max(2, static_cast<int>(std::ceil((a1 - a0) / (DwgPi / 36))));
    for (int i = 0; i <= n; ++i) {
        const double t = a0 + (a1 - a0) * i / n;
        p.push_back({cx + rx * std::cos(t), cy - ry * std::sin(t)});
    }
    if (Pie) {
        std::vector<TDXFDWGPoint> fan = {{cx, cy}};
        fan.insert(fan.end(), p.begin(), p.end());
        Fan(fan);
        p.insert(p.begin(), {cx, cy});
        p.push_back({cx, cy});
    }
    if (rx == ry && !Pie) {
        Begin("ARC", false);
        Vertex(10, cx, cy);
        FOut->WriteGroups({{40, DwgReal(rx * UnitFactor)}, {50, DwgReal(a0 * 180 / DwgPi)},
                           {51, DwgReal(std::fmod(a1, 2 * DwgPi) * 180 / DwgPi)}});
        return;
    }
    Polyline(p, false, false);
}

void TDWGCanvas::BlockInsert(const std::string& Name, int32_t Flags, double X, double Y, double Scale, double Angle)
{
    const std::string name = DXFName(NormalizeDXFDWGName(Name));
    if (std::find(InsertedBlocks.begin(), InsertedBlocks.end(), name) == InsertedBlocks.end()) InsertedBlocks.push_back(name);
    Begin("INSERT", false);
    FOut->WriteGroups({{2, name}});
    Vertex(10, X, Y);
    // Flag 1 mirrors across the vertical axis, flag 2 across the horizontal one.
    const double s = Scale * UnitFactor;
    FOut->WriteGroups({{41, DwgReal(Flags & 1 ? -s : s)}, {42, DwgReal(Flags & 2 ? -s : s)}, {43, DwgReal(s)},
                       {50, DwgReal(Angle * 180 / DwgPi)}});
}

void TDWGCanvas::TextAligned(int32_t HAlign, int32_t VAlign, double X, double Y, double Width, double Height,
                             double Angle, const std::string& Text)
{
    const int32_t style = ObjectAttributes.FontStyle != -1 ? ObjectAttributes.FontStyle : LayerAttributes.FontStyle;
    Begin("TEXT", false);
    Vertex(10, X, Y);
    FOut->WriteGroups({{40, DwgReal(Height * UnitFactor)}, {1, TransliterateDXFDWG(Text)},
                       {50, DwgReal(Angle * 180 / DwgPi)}, {51, DwgReal(ItalicStyle(style) ? ItalicSlant : 0)},
                       {7, FOutline.empty() ? "STANDARD" : DXFName(NormalizeDXFDWGName(LayerName))}});
    if (HAlign > 0 && HAlign != 1) {
        FOut->WriteGroups({{72, Num(HAlign == 2 ? 1 : 2)}});
        Vertex(11, X, Y);
    }
    (void)VAlign;
    (void)Width;
}

void TDWGCanvas::TextEntity(double X, double Y, double Height, const std::string& Text)
{
    // The baseline lies one height below the top.
    TextAligned(1, 3, X, Y + Height, 0, Height, 0, Text);
}

double TDWGCanvas::TextWidth(const std::string& Text, double Height)
{
    return static_cast<double>(Utf8Decode(Text).size()) * Height * 0.6;
}

void TDWGCanvas::AttachPicture(const std::string& FileName, double X, double Y, double Width, double Height,
                               const double (&Extents)[4])
{
    const double w = Extents[2] - Extents[0], h = Extents[3] - Extents[1];
    if (!(w > 0 && h > 0)) return;
    const size_t slash = FileName.find_last_of("/\\");
    const std::string file = slash == std::string::npos ? FileName : FileName.substr(slash + 1);
    AttachedFiles.push_back(file);
    // The scale takes the drawing's units to the output's once; the corner is where the
    // drawing's least x and greatest y go.
    const double sx = (Width - 1) / w * UnitFactor, sy = (Height - 1) / h * UnitFactor;
    const std::string block = DXFName(NormalizeDXFDWGName(file));
    if (std::find(InsertedBlocks.begin(), InsertedBlocks.end(), "*XREF*" + block + "|" + file) == InsertedBlocks.end())
        InsertedBlocks.push_back("*XREF*" + block + "|" + file);
    FOut->WriteGroups({{0, "INSERT"}, {8, "0"}, {2, block}});
    const double x = X * UnitFactor - Extents[0] * sx, y = -Y * UnitFactor - Extents[3] * sy;
    FOut->WriteGroups({{10, DwgReal(x)}, {20, DwgReal(y)}, {30, "0.0"}, {41, DwgReal(sx)}, {42, DwgReal(sy)},
                       {43, "1.0"}});
}

void TDWGCanvas::Prepare(const TVectPicture& Picture)
{
    ExportBlocks.clear();
    CollectPictureBlockItems(&Picture, ExportBlocks);
    std::vector<std::string> names;
    for (TCatBlockItem* item : ExportBlocks) {
        std::string base = NormalizeDXFDWGName(item->GetProdSymbol());
        // A block needs a name: an item without a symbol is written as a block all the same.
        if (base.empty()) base = "BLOCK";
        std::string name = base;
        for (int j = 1; std::find(names.begin(), names.end(), name) != names.end(); ++j) name = base + std::to_string(j);
        names.push_back(name);
        item->DXFDWGName = name;
    }
}

std::vector<TLayer*> TDWGCanvas::ExportLayers(const TVectPicture& Picture) const
{
    std::vector<TLayer*> layers;
    std::vector<std::string> names;
    auto collect = [&](const TVectPicture* p) {
        if (!p) return;
        for (TLayer* l : p->Layers()) {
            const std::string name = NormalizeDXFDWGName(l->GetName());
            if (l->Count() == 0 || std::find(names.begin(), names.end(), name) != names.end()) continue;
            names.push_back(name);
            layers.push_back(l);
        }
    };
    collect(&Picture);
    for (const TCatBlockItem* item : ExportBlocks) collect(item->Picture);
    return layers;
}

void TDWGCanvas::WriteBlocks()
{
    struct TKeep {
        TDWGCanvas& C;
        double Factor = C.UnitFactor;
        std::string Layer = C.LayerName;
        TDXFDWGAttributes LayerAttributes = C.LayerAttributes;
        ~TKeep()
        {
            std::swap(C.FOut, C.FBlockOut);
            C.FInBlock = false;
            C.UnitFactor = Factor;
            C.LayerAttributes = LayerAttributes;
            C.SetCurrentLayer(Layer);
        }
    } keep{*this};
    std::swap(FOut, FBlockOut);
    FInBlock = true;
    UnitFactor = 1.0;
    for (TCatBlockItem* item : ExportBlocks) {
        const std::string name = DXFName(NormalizeDXFDWGName(item->GetDXFDWGName()));
        if (name.empty() || std::find(FDefinedBlocks.begin(), FDefinedBlocks.end(), name) != FDefinedBlocks.end())
            continue;
        FDefinedBlocks.push_back(name);
        FOut->WriteGroups({{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {3, name}});
        if (item->Picture)
            for (TLayer* l : item->Picture->Layers())
                if (l->Count() > 0) l->ExportToDXFDWG(*this);
        FOut->WriteGroups({{0, "ENDBLK"}, {8, "0"}});
    }
}

void TDWGCanvas::WriteDrawing(TMemoryStream& Output, const TVectPicture& Picture)
{
    TDXFCanvas out(Output);
    out.ExtMinX = static_cast<int32_t>(std::floor(FMinX));
    out.ExtMinY = static_cast<int32_t>(std::floor(FMinY));
    out.ExtMaxX = static_cast<int32_t>(std::ceil(FMaxX));
    out.ExtMaxY = static_cast<int32_t>(std::ceil(FMaxY));
    out.WriteHeader();
    out.WriteGroups({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LTYPE"}, {70, Num(DwgLineTypes().size())}});
    for (const TLineType& t : DwgLineTypes()) {
        double total = 0;
        for (double d : t.Pattern) total += std::fabs(d);
        out.WriteGroups({{0, "LTYPE"}, {2, t.Name}, {70, "0"}, {3, t.Description}, {72, "65"},
                         {73, Num(t.Pattern.size())}, {40, DwgReal(total)}});
        for (double d : t.Pattern) out.WriteGroups({{49, DwgReal(d)}});
    }
    out.WriteGroups({{0, "ENDTAB"}});
    const std::vector<TLayer*> layers = ExportLayers(Picture);
    out.BeginLayerTable(static_cast<int32_t>(1 + 2 * layers.size()));
    out.WriteLayer("0", 7, true, "CONTINUOUS");
    for (TLayer* l : layers) {
        const std::string name = NormalizeDXFDWGName(l->GetName());
        const int32_t pen = std::clamp(DXFDWGColorIndex(l->GetPenColor()), 1, 255);
        out.WriteLayer("VXL_" + name, static_cast<uint8_t>(pen), true, DXFDWGLinetypeName(l->GetPenStyle()) == "BYLAYER" ? "CONTINUOUS" : DXFDWGLinetypeName(l->GetPenStyle()));
        const int32_t brush = std::clamp(DXFDWGColorIndex(l->GetBrushColor()), 1, 255);
        out.WriteLayer("VXL_F_" + name, static_cast<uint8_t>(brush), true, "CONTINUOUS");
    }
    out.WriteGroups({{0, "ENDTAB"}});
    out.BeginStyleTable(static_cast<int32_t>(1 + layers.size()));
    out.WriteStyle("STANDARD", "", false, 0);
    for (TLayer* l : layers)
        out.WriteStyle(NormalizeDXFDWGName(l->GetName()), "", ItalicStyle(l->GetFontStyle()), std::max(l->GetFontSize(), 0));
    out.WriteGroups({{0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "BLOCKS"}});
    FBlockBody->SetPosition(0);
    if (FBlockBody->GetSize() > 0) Output.CopyFrom(*FBlockBody, FBlockBody->GetSize());
    for (const std::string& b : InsertedBlocks) {
        if (std::find(FDefinedBlocks.begin(), FDefinedBlocks.end(), b) != FDefinedBlocks.end()) continue;
        if (b.rfind("*XREF*", 0) == 0) {
            const size_t bar = b.find('|');
            const std::string name = b.substr(6, bar - 6), file = b.substr(bar + 1);
            out.WriteGroups({{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "4"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"},
                             {3, name}, {1, file}, {0, "ENDBLK"}, {8, "0"}});
            continue;
        }
        out.WriteGroups({{0, "BLOCK"}, {8, "0"}, {2, b}, {70, "0"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {3, b},
                         {0, "ENDBLK"}, {8, "0"}});
    }
    out.WriteGroups({{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
    FBody->SetPosition(0);
    if (FBody->GetSize() > 0) Output.CopyFrom(*FBody, FBody->GetSize());
    out.WriteEnd();
}

bool ExportPictureDXFDWG(TVectPicture& Picture, int32_t Units, const std::string& Target, bool MakeBackup)
{
    std::string ext = Target.size() >= 4 ? Target.substr(Target.size() - 4) : std::string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".dwg") {
        ShowErrorFmtById(msgDwgNotWritten, {Target});
        return false;
    }
    const std::vector<TLayer*>& layers = Picture.Layers();
    for (size_t i = 0; i < layers.size(); ++i)
        for (size_t j = i + 1; j < layers.size(); ++j)
            if (NormalizeDXFDWGName(layers[i]->GetName()) == NormalizeDXFDWGName(layers[j]->GetName())) {
                ShowErrorFmtById(msgDuplicateLayerNames, {layers[i]->GetName(), layers[j]->GetName()});
                return false;
            }
    TDWGCanvas canvas;
    canvas.UnitFactor = DXFDWGUnitFactor(Units);
    const size_t slash = Target.find_last_of('/');
    canvas.OutputFolder = slash == std::string::npos ? std::string() : Target.substr(0, slash + 1);
    canvas.Prepare(Picture);
    canvas.WriteBlocks();
    Picture.ExportToDWGCanvas(canvas);
    TMemoryStream file;
    canvas.WriteDrawing(file, Picture);
    std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
    file.SetPosition(0);
    if (!bytes.empty()) file.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    if (!WriteDrawingFile(Target, bytes, MakeBackup)) return false;
    // The CAD drawings the picture shows go beside it under their own names; a drawing whose
    // source lies there already is left alone.
    for (TLayer* l : layers)
        for (int32_t i = 0; i < l->Count(); ++i) {
            auto* o = dynamic_cast<TPictureObject*>(l->Object(i));
            auto* vip = o ? dynamic_cast<TVIPImage*>(o->GetGraphic()) : nullptr;
            if (!vip || vip->GetEmpty() || vip->IsDwg()) continue;
            const std::string name = vip->GetFileName();
            const size_t cut = name.find_last_of("/\\");
            const std::string beside = canvas.OutputFolder + (cut == std::string::npos ? name : name.substr(cut + 1));
            if (beside == name || (FileExists(name) && FileExists(beside) && std::filesystem::equivalent(name, beside)))
                continue;
            vip->SaveAs(beside, -1, MakeBackup);
        }
    return true;
}
