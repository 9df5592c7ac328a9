// The DXF release 12 file of a drawing: names, colours, line types and reals as the file takes
// them, the file read back group by group, and the export's refusals and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/TestUtil.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/DXFCanvas.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/FileRoutines.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "results/DXFExport.h"

namespace {

using TGroups = std::vector<std::pair<int, std::string>>;

// The file as pairs of group code and value; fails the test on a line that is no group code
// or a line not ended by CR LF.
TGroups ParseDXF(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a line without CR LF at " << start;
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(lines.size() % 2, 0u) << "codes and values come in pairs";
    TGroups groups;
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        const std::string& code = lines[i];
        EXPECT_TRUE(!code.empty() && code.find_first_not_of("0123456789") == std::string::npos)
            << "group code line " << i << ": '" << code << "'";
        groups.emplace_back(std::stoi(code), lines[i + 1]);
    }
    return groups;
}

std::string ToText(TMemoryStream& s)
{
    std::string text(static_cast<size_t>(s.GetSize()), '\0');
    s.SetPosition(0);
    if (!text.empty()) s.ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
    return text;
}

std::string Lines(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* l : lines) text += std::string(l) + "\r\n";
    return text;
}

// Templates of a few lines in a folder of their own; the last line of each is not copied.
std::string TemplateFolder()
{
    const std::string folder = TempPath("dxf-templates/");
    ForceDirectories(folder);
    WriteFileAtomic(folder + "ltypes.dxf", "0\r\nTABLE\r\n2\r\nLTYPE\r\n70\r\n0\r\n0\r\nENDTAB\r\nnot copied\r\n");
    // No line break after the last line, which is left out all the same.
    WriteFileAtomic(folder + "Bloks.dxf", "0\nSECTION\n2\nBLOCKS\nnot copied either");
    return folder;
}

std::unique_ptr<TLayer16> MakeLayer(const std::string& name, TColor pen, TColor brush, TPenStyle style, bool printable)
{
    auto layer = std::make_unique<TLayer16>(nullptr);
    layer->NameStr = name;
    layer->SetPenColor(pen);
    layer->SetBrushColor(brush);
    layer->SetPenStyle(style);
    layer->Printable = printable;
    return layer;
}

}  // namespace

TEST(DXFNamesTest, NamesColoursLineTypesAndRealsTakeTheFileForm)
{
    const std::vector<std::pair<std::string, std::string>> names{
        {std::string(45, 'a'), std::string(39, 'A')},
        {"Piętro 1 - rury", "PIETRO_1___RURY"},
        {"Przewody powrót", "PRZEWODY_POWROT"},
        {"PRZEWODY POWROT", "PRZEWODY_POWROT"},
        {"Отопление", "OTOPLENIE"},
        {"Щит", "CIT"},
        {"Жёлтый Юг", "ZELTYI_JG"},
        {"a‰b", "A B"},
        {"x.y/z", "X_Y_Z"},
        {"Ωmega", "_MEGA"},
    };
    for (const auto& [name, dxf] : names) EXPECT_EQ(DXFName(name), dxf) << name;

    const std::vector<std::pair<uint32_t, int>> colours{
        {0x000000, 7},   {0xFF0000, 5},   {0xFFFF00, 4},   {0x00FF00, 3},   {0xFF00FF, 6},   {0x0000FF, 1},
        {0x00FFFF, 2},   {0xFFFFFF, 255}, {0x800000, 174}, {0x808000, 134}, {0x008000, 104}, {0x800080, 214},
        {0x000080, 12},  {0x008080, 54},  {0x808080, 8},   {0xC0C0C0, 253}, {0x000001, 7},   {0x123456, 7},
    };
    for (const auto& [colour, aci] : colours) EXPECT_EQ(ColorToACI(colour), aci) << std::hex << colour;

    const std::vector<std::tuple<int, std::string, std::string>> types{
        {0, "Ściany", "CONTINUOUS"}, {1, "Ściany", "DASHED"},  {2, "Ściany", "DASHED2"},
        {3, "Ściany", "DASHDOT"},    {4, "Ściany", "DIVIDE"},  {5, "Ściany", "CONTINUOUS"},
        {0, "Przewody powrót", "DASHED"}, {3, "Przewody powrót", "DASHED"},
    };
    for (const auto& [style, layer, type] : types) EXPECT_EQ(DXFLineType(style, layer), type) << style << layer;

    const std::vector<std::pair<double, std::string>> reals{
        {0.0, " 0.00000000000000E+0000"},
        {-0.0, "-0.00000000000000E+0000"},
        {1250, " 1.25000000000000E+0003"},
        {-37.5, "-3.75000000000000E+0001"},
        {0.25, " 2.50000000000000E-0001"},
    };
    for (const auto& [v, text] : reals) {
        EXPECT_EQ(DXFReal(v), text);
        EXPECT_EQ(DXFReal(v).size(), 23u);
    }
}

TEST(DXFExportTest, AnEmptyPictureGivesTheWholeFileByteForByte)
{
    TVectPicture16 picture(nullptr);
    TMemoryStream out;
    ASSERT_TRUE(WritePictureDXF(picture, out, TemplateFolder()));
    const std::string expected =
        Lines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009", "9", "$DWGCODEPAGE", "3", "ANSI_1251",
               "9", "$EXTMIN", "10", "0", "20", "-1", "9", "$EXTMAX", "10", "1", "20", "0", "9", "$ANGDIR", "70", "0",
               "9", "$LTSCALE", "40", "50", "0", "ENDSEC", "0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "STYLE",
               "70", "0", "0", "ENDTAB",
               // the line-type template but its last line
               "0", "TABLE", "2", "LTYPE", "70", "0", "0", "ENDTAB",
               "0", "TABLE", "2", "LAYER", "70", "0", "0", "ENDTAB", "0", "ENDSEC",
               // the blocks template but its last line
               "0", "SECTION", "2", "BLOCKS",
               "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES", "0", "ENDSEC", "0", "EOF"});
    EXPECT_EQ(ToText(out), expected);
}

TEST(DXFExportTest, LayersBecomeStylesLayersAndFillLayersAndTheirObjectsEntities)
{
    TVectPicture16 picture(nullptr);
    auto walls = MakeLayer("Ściany", clBlue, clYellow, psDash, true);
    walls->AddObject(new v16::TLineObject(10, 20, 110, 20));
    walls->AddObject(new v16::TFillRectangleObject(0, 0, 50, 40));
    picture.AddLayer(std::move(walls));
    picture.AddLayer(MakeLayer("Przewody powrót", clRed, clWhite, psSolid, true));
    auto hidden = MakeLayer("Notatki", TColor(0x123456), clBlack, psDot, false);
    hidden->AddObject(new v16::TPointObject(5, 7));
    picture.AddLayer(std::move(hidden));

    TMemoryStream out;
    ASSERT_TRUE(WritePictureDXF(picture, out, TemplateFolder()));
    const TGroups g = ParseDXF(ToText(out));
    ASSERT_GE(g.size(), 4u);
    EXPECT_EQ(g.back(), (std::pair<int, std::string>{0, "EOF"}));

    // The table entries and entities in order.
    auto tableCount = [&](const std::string& table) {
        for (size_t i = 0; i + 2 < g.size(); ++i)
            if (g[i] == std::pair<int, std::string>{0, "TABLE"} && g[i + 1].second == table) return g[i + 2].second;
        return std::string("missing");
    };
    EXPECT_EQ(tableCount("STYLE"), "3");
    EXPECT_EQ(tableCount("LAYER"), "6");
    std::vector<std::string> styles;
    std::vector<std::vector<std::string>> layers;  // name, colour, line type
    std::map<std::string, int> entities;
    std::map<std::string, std::string> entityLayers;
    bool inEntities = false;
    for (size_t i = 0; i < g.size(); ++i) {
        if (g[i] == std::pair<int, std::string>{2, "ENTITIES"}) inEntities = true;
        if (g[i].first != 0) continue;
        const std::string& kind = g[i].second;
        auto value = [&](int code) {
            for (size_t j = i + 1; j < g.size() && g[j].first != 0; ++j)
                if (g[j].first == code) return g[j].second;
            return std::string("?");
        };
        if (kind == "STYLE") styles.push_back(value(2));
        if (kind == "LAYER") layers.push_back({value(2), value(62), value(6)});
        if (inEntities && kind != "ENDSEC" && kind != "EOF") {
            ++entities[kind];
            entityLayers[kind] = value(8);
        }
    }
    EXPECT_EQ(styles, (std::vector<std::string>{"SCIANY", DXFName(GetLayerDisplayName("Przewody powrót")), "NOTATKI"}));
    const std::vector<std::vector<std::string>> expectedLayers{
        {"SCIANY", "5", "DASHED"},
        {DXFName(GetLayerDisplayName("Przewody powrót")), "1", "DASHED"},
        {"NOTATKI", "-7", "DASHED2"},
        {"ZZZ_SCIANY", "-2", "CONTINUOUS"},
        {"ZZZ_" + DXFName(GetLayerDisplayName("Przewody powrót")), "-255", "CONTINUOUS"},
        {"ZZZ_NOTATKI", "-7", "CONTINUOUS"},
    };
    EXPECT_EQ(layers, expectedLayers);
    EXPECT_EQ(entities["POINT"], 1) << "a layer that does not print is written all the same";
    EXPECT_EQ(entityLayers["POINT"], "NOTATKI");
    EXPECT_EQ(entities["SOLID"], 1) << "the filled rectangle as one four-cornered solid";
    EXPECT_EQ(entityLayers["SOLID"], "ZZZ_SCIANY");
    EXPECT_EQ(entities["LINE"], 5) << "one line and the rectangle's four edges";
    EXPECT_EQ(entityLayers["LINE"], "SCIANY");
}

TEST(DXFExportTest, RefusalsAndFailuresLeaveTheTargetAsItWas)
{
    const std::string before = "the old drawing\r\n";
    struct Case {
        const char* Name;
        std::string Target;
        std::function<void(TVectPicture16&)> Build;
        const char* Message;  // part of the message shown
    };
    const std::vector<Case> cases{
        {"names equal in DXF", TempPath("same.dxf"),
         [](TVectPicture16& p) {
             p.AddLayer(MakeLayer("Rury-A", clBlack, clWhite, psSolid, true));
             p.AddLayer(MakeLayer("rury a", clBlack, clWhite, psSolid, true));
         },
         "Измените название слоя 'Rury-A' или слоя 'rury a'."},
        {"a DWG target", TempPath("drawing.dwg"), [](TVectPicture16&) {}, "Чертежи DWG не записываются"},
        {"another extension", TempPath("drawing.txt"), [](TVectPicture16&) {}, "выберите файл DXF"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        WriteFileAtomic(k.Target, before);
        TVectPicture16 picture(nullptr);
        k.Build(picture);
        const size_t log = SilentLogText().size();
        EXPECT_FALSE(ExportPictureToDXF(k.Target, picture, false));
        EXPECT_NE(SilentLogText().substr(log).find(k.Message), std::string::npos) << SilentLogText().substr(log);
        EXPECT_EQ(ReadAll(k.Target), before);
        EXPECT_FALSE(FileExists(ChangeFileExt(k.Target, ".TMP")));
    }
}

TEST(DXFExportTest, TheExportReplacesTheTargetWithTheProgramsTemplates)
{
    const std::string target = TempPath("replaced.DXF");
    WriteFileAtomic(target, "old");
    TVectPicture16 picture(nullptr);
    auto layer = MakeLayer("Ściany", clBlack, clWhite, psSolid, true);
    layer->AddObject(new v16::TLineObject(0, 0, 10, 10));
    picture.AddLayer(std::move(layer));
    ASSERT_TRUE(ExportPictureToDXF(target, picture, true));
    const TGroups g = ParseDXF(ReadAll(target));
    ASSERT_FALSE(g.empty());
    EXPECT_EQ(g.back().second, "EOF");
    std::vector<std::string> lineTypes;
    for (size_t i = 0; i + 1 < g.size(); ++i)
        if (g[i] == std::pair<int, std::string>{0, "LTYPE"}) lineTypes.push_back(g[i + 1].second);
    EXPECT_EQ(lineTypes, (std::vector<std::string>{"CONTINUOUS", "DASHED", "DASHED2", "DASHDOT", "DIVIDE"}));
    EXPECT_EQ(ReadAll(BackupFileName(target)), "old") << "the backup keeps the old file";
    EXPECT_FALSE(FileExists(ChangeFileExt(target, ".TMP")));
}

namespace {

// An entity of the writer's output: its kind and its groups after the kind.
struct TDxfShapeEntity {
    std::string Kind;
    TGroups Groups;
    double Real(int code) const
    {
        for (const auto& [c, v] : Groups)
            if (c == code) return std::stod(v);
        ADD_FAILURE() << Kind << " has no group " << code;
        return 0;
    }
    std::string Text(int code) const
    {
        for (const auto& [c, v] : Groups)
            if (c == code) return v;
        return {};
    }
};

std::vector<TDxfShapeEntity> DxfShapeEntities(const std::function<void(TDXFCanvas&)>& write)
{
    TMemoryStream out;
    TDXFCanvas dxf(out);
    write(dxf);
    std::vector<TDxfShapeEntity> entities;
    for (const auto& [code, value] : ParseDXF(ToText(out))) {
        if (code == 0) entities.push_back({value, {}});
        else if (!entities.empty()) entities.back().Groups.emplace_back(code, value);
    }
    return entities;
}

}  // namespace

TEST(DXFShapesTest, ARoundRectTakesATooLargeRadiusDownToLessThanHalfASide)
{
    struct {
        const char* Label;
        double X1, Y1, X2, Y2, Radius, R;
    } cases[] = {
        {"radius 20 on 100 x 10", 0, 0, 100, 10, 20, 4},
        {"the corners the other way round", 100, 10, 0, 0, 20, 4},
        {"a radius that fits", 0, 0, 100, 50, 10, 10},
        {"too wide for a narrow box", 0, 0, 10, 100, 20, 4},
        {"exactly half the height", 0, 0, 100, 40, 20, 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        const auto e =
            DxfShapeEntities([&](TDXFCanvas& d) { d.RoundRect("Ściany", c.X1, c.Y1, c.X2, c.Y2, c.Radius); });
        ASSERT_EQ(e.size(), 8u);
        const double x1 = std::min(c.X1, c.X2), x2 = std::max(c.X1, c.X2);
        const double y1 = std::min(c.Y1, c.Y2), y2 = std::max(c.Y1, c.Y2), r = c.R;
        // Top, bottom, left and right edges, Y negated.
        const double lines[4][4] = {{x1 + r, y1, x2 - r, y1},
                                    {x1 + r, y2, x2 - r, y2},
                                    {x1, y1 + r, x1, y2 - r},
                                    {x2, y1 + r, x2, y2 - r}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(e[i].Kind, "LINE");
            EXPECT_EQ(e[i].Text(8), "SCIANY");
            EXPECT_DOUBLE_EQ(e[i].Real(10), lines[i][0]) << i;
            EXPECT_DOUBLE_EQ(e[i].Real(20), -lines[i][1]) << i;
            EXPECT_DOUBLE_EQ(e[i].Real(11), lines[i][2]) << i;
            EXPECT_DOUBLE_EQ(e[i].Real(21), -lines[i][3]) << i;
        }
        // The corners upper left, lower left, upper right and lower right as the file shows them.
        const double arcs[4][4] = {
            {x1 + r, y1 + r, 90, 180}, {x1 + r, y2 - r, 180, 270}, {x2 - r, y1 + r, 0, 90}, {x2 - r, y2 - r, 270, 360}};
        for (int i = 0; i < 4; ++i) {
            const TDxfShapeEntity& a = e[4 + i];
            EXPECT_EQ(a.Kind, "ARC");
            EXPECT_DOUBLE_EQ(a.Real(10), arcs[i][0]) << i;
            EXPECT_DOUBLE_EQ(a.Real(20), -arcs[i][1]) << i;
            EXPECT_DOUBLE_EQ(a.Real(40), r) << i;
            EXPECT_DOUBLE_EQ(a.Real(50), arcs[i][2]) << i;
            EXPECT_DOUBLE_EQ(a.Real(51), arcs[i][3]) << i;
        }
    }
}

TEST(DXFShapesTest, AnEllipseIsACircleOrACurveFitPolylineThroughItsQuarters)
{
    const auto circle = DxfShapeEntities([](TDXFCanvas& d) { d.Ellipse("Ściany", 10, 20, 50, 50); });
    ASSERT_EQ(circle.size(), 1u);
    EXPECT_EQ(circle[0].Kind, "CIRCLE");
    EXPECT_DOUBLE_EQ(circle[0].Real(40), 50);

    // Centre (10, 20), 100 along X, 50 along Y.
    const auto e = DxfShapeEntities([](TDXFCanvas& d) { d.Ellipse("Ściany", 10, 20, 100, 50); });
    ASSERT_EQ(e.size(), 78u);
    EXPECT_EQ(e.front().Kind, "POLYLINE");
    EXPECT_EQ(e.front().Text(70), "2") << "curve-fit, not closed by its flag";
    EXPECT_EQ(e.back().Kind, "SEQEND");
    std::vector<std::pair<double, double>> v;
    for (size_t i = 1; i + 1 < e.size(); ++i) {
        EXPECT_EQ(e[i].Kind, "VERTEX");
        v.emplace_back(e[i].Real(10), -e[i].Real(20));
    }
    ASSERT_EQ(v.size(), 76u);
    // The quarters meet in points written twice, and the last point is the first.
    for (auto [a, b] : {std::pair{0, 75}, {18, 19}, {37, 38}, {56, 57}}) EXPECT_EQ(v[a], v[b]) << a << " " << b;
    // The ends of the axes, in the drawing's orientation (Y down): lower right quarter first.
    EXPECT_EQ(v[0], (std::pair{110.0, 20.0}));
    EXPECT_EQ(v[18], (std::pair{10.0, 70.0}));
    EXPECT_EQ(v[37], (std::pair{-90.0, 20.0}));
    EXPECT_EQ(v[56], (std::pair{10.0, -30.0}));
    // Every point 5 degrees on, at the 48-bit real's precision.
    for (int q = 0; q < 4; ++q)
        for (int i = 0; i < 19; ++i) {
            const int degrees = q % 2 == 0 ? 5 * i : 90 - 5 * i;
            const double t = degrees * std::numbers::pi / 180;
            const double sx = q == 0 || q == 3 ? 1 : -1, sy = q < 2 ? 1 : -1;
            const auto [x, y] = v[static_cast<size_t>(19 * q + i)];
            EXPECT_NEAR(x, 10 + sx * 100 * std::cos(t), 1e-9) << q << " " << degrees;
            EXPECT_NEAR(y, 20 + sy * 50 * std::sin(t), 1e-9) << q << " " << degrees;
        }

    // The filled ellipse: a fan of 76 triangles from the centre on the fill layer, then the outline.
    const auto filled = DxfShapeEntities([](TDXFCanvas& d) { d.FillEllipse("Ściany", 10, 20, 100, 50); });
    ASSERT_EQ(filled.size(), 76u + 78u);
    for (size_t i = 0; i < 76; ++i) {
        EXPECT_EQ(filled[i].Kind, "SOLID");
        EXPECT_EQ(filled[i].Text(8), "ZZZ_SCIANY");
        EXPECT_DOUBLE_EQ(filled[i].Real(10), 10);
        EXPECT_DOUBLE_EQ(filled[i].Real(11), v[i].first);
        EXPECT_DOUBLE_EQ(filled[i].Real(12), i == 0 ? 110 : v[i - 1].first);
    }
    EXPECT_EQ(filled[76].Kind, "POLYLINE");
}
