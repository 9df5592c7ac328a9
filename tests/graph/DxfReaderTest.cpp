// The text DXF reader: drawings made by another program read with their release, layers,
// entities and extents; the shapes flattened; blocks placed; and the inputs it must refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "graph/DxfReader.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& Text) { return std::vector<uint8_t>(Text.begin(), Text.end()); }

std::vector<uint8_t> Fixture(const std::string& Name)
{
    const std::string t = ReadAll(BuiltTestDataPath("dxf/" + Name));
    return Bytes(t);
}

// A drawing of just the entities given (pairs as "code\nvalue\n" lines), with optional blocks.
std::string Drawing(const std::string& Entities, const std::string& Blocks = {})
{
    return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n"
           "0\nSECTION\n2\nBLOCKS\n" + Blocks + "0\nENDSEC\n"
           "0\nSECTION\n2\nENTITIES\n" + Entities + "0\nENDSEC\n0\nEOF\n";
}

TEST(DxfReader, DrawingsOfBothReleasesReadWithLayersEntitiesAndExtents)
{
    struct Case {
        const char* File;
        const char* Version;
        int32_t Entities;
        double YMin;
    };
    for (const Case& c : {Case{"plan_r12.dxf", "AC1009", 9, 0.0}, Case{"plan_2000.dxf", "AC1015", 13, -500.0}}) {
        SCOPED_TRACE(c.File);
        const TDxfDrawing d = ReadDxf(Fixture(c.File));
        EXPECT_EQ(d.Version, c.Version);
        EXPECT_EQ(d.EntityCount, c.Entities);
        ASSERT_NE(d.FindLayer("Walls"), nullptr);
        EXPECT_EQ(d.FindLayer("Walls")->Color, 1);
        EXPECT_EQ(d.FindLayer("Pipes")->Color, 5);
        EXPECT_TRUE(d.FindLayer("Pipes")->On);
        ASSERT_NE(d.FindLayer("Hidden"), nullptr);
        EXPECT_FALSE(d.FindLayer("Hidden")->On) << "a negative colour switches the layer off";
        EXPECT_EQ(d.FindLayer("Hidden")->Color, 3);
        EXPECT_DOUBLE_EQ(d.XMin, 0);
        EXPECT_DOUBLE_EQ(d.XMax, 10000);
        EXPECT_NEAR(d.YMin, c.YMin, 1e-6);
        EXPECT_DOUBLE_EQ(d.YMax, 5000);
        // The nested block: OUTER places INNER twice, each a line and a circle, on OUTER's layer.
        int onPipes = 0;
        for (const TDxfPrimitive& p : d.Primitives) onPipes += p.Layer == "Pipes";
        EXPECT_GE(onPipes, 4 + 2);
        bool text = false;
        for (const TDxfPrimitive& p : d.Primitives)
            if (p.Kind == TDxfPrimitive::pkText && p.Text == "Plan") {
                text = true;
                EXPECT_DOUBLE_EQ(p.Height, 250);
                EXPECT_DOUBLE_EQ(p.Points[0].X, 500);
            }
        EXPECT_TRUE(text);
    }
}

TEST(DxfReader, ShapesFlattenAndBlocksArePlaced)
{
    // A circle of radius 10 about (100, 0); a polyline with a half-circle bulge; a block with
    // its base point at (5, 0) placed at (200, 0) twice as large and turned by 90 degrees.
    const TDxfDrawing d = ReadDxf(Bytes(Drawing(
        "0\nCIRCLE\n8\n0\n10\n100\n20\n0\n40\n10\n"
        "0\nLWPOLYLINE\n8\n0\n90\n2\n70\n0\n10\n0\n20\n0\n42\n1\n10\n20\n20\n0\n"
        "0\nINSERT\n8\nL1\n2\nB\n10\n200\n20\n0\n41\n2\n42\n2\n50\n90\n",
        "0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n5\n20\n0\n0\nLINE\n8\n0\n62\n0\n10\n5\n20\n0\n11\n15\n21\n0\n0\nENDBLK\n")));
    ASSERT_EQ(d.Primitives.size(), 3u);
    for (const TDxfPoint& p : d.Primitives[0].Points) EXPECT_NEAR(std::hypot(p.X - 100, p.Y), 10, 1e-9);
    EXPECT_TRUE(d.Primitives[0].Closed);
    // The bulge 1 from (0, 0) to (20, 0) runs counter-clockwise, below the chord.
    double lowest = 0;
    for (const TDxfPoint& p : d.Primitives[1].Points) lowest = std::min(lowest, p.Y);
    EXPECT_NEAR(lowest, -10, 0.1);
    const TDxfPrimitive& line = d.Primitives[2];
    EXPECT_EQ(line.Layer, "L1") << "layer 0 in a block takes the insert's layer";
    EXPECT_EQ(line.Color, 256) << "by block takes the insert's colour (by layer)";
    ASSERT_EQ(line.Points.size(), 2u);
    EXPECT_NEAR(line.Points[0].X, 200, 1e-9);
    EXPECT_NEAR(line.Points[0].Y, 0, 1e-9);
    EXPECT_NEAR(line.Points[1].X, 200, 1e-9);
    EXPECT_NEAR(line.Points[1].Y, 20, 1e-9);
}

TEST(DxfReader, DamagedAndHostileFilesAreRefused)
{
    const std::string selfInsert = "0\nBLOCK\n2\nA\n10\n0\n20\n0\n0\nINSERT\n2\nB\n10\n0\n20\n0\n0\nENDBLK\n"
                                   "0\nBLOCK\n2\nB\n10\n0\n20\n0\n0\nINSERT\n2\nA\n10\n0\n20\n0\n0\nENDBLK\n";
    std::string deep;
    for (int i = 0; i < 40; ++i)
        deep += "0\nBLOCK\n2\nN" + std::to_string(i) + "\n10\n0\n20\n0\n0\nINSERT\n2\nN" + std::to_string(i + 1) +
                "\n10\n1\n20\n0\n0\nENDBLK\n";
    // Ten inserts of a block of ten inserts ... grow past any size the program draws.
    std::string wide = "0\nBLOCK\n2\nW0\n10\n0\n20\n0\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDBLK\n";
    for (int i = 1; i < 9; ++i) {
        wide += "0\nBLOCK\n2\nW" + std::to_string(i) + "\n10\n0\n20\n0\n";
        for (int j = 0; j < 10; ++j) wide += "0\nINSERT\n2\nW" + std::to_string(i - 1) + "\n10\n" + std::to_string(j) + "\n20\n0\n";
        wide += "0\nENDBLK\n";
    }
    struct Case {
        const char* What;
        std::string Text;
    };
    const Case cases[] = {
        {"binary DXF", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "rest"},
        {"a DWG drawing", "AC1015\0\0\0\0"},
        {"a group code that is no number", "0\nSECTION\nX\nHEADER\n"},
        {"a group without its value", "0\nSECTION\n2"},
        {"a number with trailing text", Drawing("0\nLINE\n10\n1.5x\n20\n0\n11\n1\n21\n1\n")},
        {"an infinite number", Drawing("0\nLINE\n10\n1e999\n20\n0\n11\n1\n21\n1\n")},
        {"blocks inserting each other", Drawing("0\nINSERT\n2\nA\n10\n0\n20\n0\n", selfInsert)},
        {"blocks nested too deeply", Drawing("0\nINSERT\n2\nN0\n10\n0\n20\n0\n", deep)},
        {"blocks growing past the bounds", Drawing("0\nINSERT\n2\nW8\n10\n0\n20\n0\n", wide)},
        {"a hatch naming more paths than it holds", Drawing("0\nHATCH\n70\n1\n91\n999999\n92\n2\n")},
        {"an insert repeated a million times", Drawing("0\nINSERT\n2\nX\n10\n0\n20\n0\n70\n1000\n71\n1000\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_THROW(ReadDxf(Bytes(c.Text)), EDxfError);
    }
}

TEST(DxfReader, ExternalReferencesComeThroughTheReader)
{
    std::vector<std::string> asked;
    const TDxfDrawing d = ReadDxf(Fixture("with_xref.dxf"), [&](const std::string& Path, std::vector<uint8_t>& Out) {
        asked.push_back(Path);
        Out = Fixture("part.dxf");
        return true;
    });
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "part.dxf");
    // The referenced circle of radius 40 placed at (100, 100).
    EXPECT_DOUBLE_EQ(d.XMax, 140);
    EXPECT_DOUBLE_EQ(d.YMax, 140);
    // A reference that answers with the drawing itself is cut off, not followed for ever.
    EXPECT_THROW(ReadDxf(Fixture("with_xref.dxf"),
                         [&](const std::string&, std::vector<uint8_t>& Out) {
                             Out = Fixture("with_xref.dxf");
                             return true;
                         }),
                 EDxfError);
}

TEST(DxfReader, LayerTableRewrittenAndEverythingElseKept)
{
    const std::vector<uint8_t> original = Fixture("plan_2000.dxf");
    TDxfDrawing d = ReadDxf(original);
    std::vector<TDxfLayer> layers = {*d.FindLayer("Walls"), *d.FindLayer("Hidden")};
    layers[0].Color = 3;
    layers[0].Plot = false;
    layers[0].LineWeight = 50;
    layers[1].On = true;
    const std::vector<uint8_t> rewritten = RewriteDxfLayers(original, layers);
    const TDxfDrawing e = ReadDxf(rewritten);
    EXPECT_EQ(e.FindLayer("Walls")->Color, 3);
    EXPECT_FALSE(e.FindLayer("Walls")->Plot);
    EXPECT_EQ(e.FindLayer("Walls")->LineWeight, 50);
    EXPECT_TRUE(e.FindLayer("Hidden")->On);
    EXPECT_EQ(e.FindLayer("Pipes")->Color, 5);
    EXPECT_EQ(e.Primitives.size(), d.Primitives.size());
    EXPECT_EQ(e.Version, "AC1015");
    // Release 12 knows no line weights or plot flags: only the colour changes.
    const std::vector<uint8_t> r12 = Fixture("plan_r12.dxf");
    TDxfLayer walls = *ReadDxf(r12).FindLayer("Walls");
    walls.On = false;
    const std::vector<uint8_t> r12out = RewriteDxfLayers(r12, {walls});
    const std::string text(r12out.begin(), r12out.end());
    EXPECT_EQ(text.find("\n370\n"), std::string::npos);
    EXPECT_FALSE(ReadDxf(r12out).FindLayer("Walls")->On);
    EXPECT_EQ(r12out.size(), r12.size() + 1) << "only the sign of one colour is added";
}

}  // namespace
