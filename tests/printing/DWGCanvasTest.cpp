// The export of drawing-engine pictures as DXF drawings: names, colours, line types and units as
// the export gives them, refusals, the file replaced in one step, and whole pictures read back by
// our reader and by another program's DXF library.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datafw/CustomCat.h"
#include "common/TestUtil.h"
#include "graph/Blocks.h"
#include "graph/DWGCanvas.h"
#include "graph/DxfReader.h"
#include "graph/EngineDrawing.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "graph/PictureObject.h"
#include "graph/PointObjects.h"
#include "graph/VIPImage.h"
#include "graph/VectPicture.h"
#include "platform/rtl/Streams.h"
#include "foundation/TestSeam.h"

namespace {

namespace fs = std::filesystem;

TDxfDrawing ReadBack(const std::string& Name)
{
    const std::string t = ReadAll(Name);
    return ReadDxf(std::vector<uint8_t>(t.begin(), t.end()));
}

TLayer* NewLayer(TVectPicture& P, const std::string& Name)
{
    auto* l = new TLayer();
    l->SetName(Name);
    P.AddLayer(l);
    return l;
}

// A catalog holding one block item of the symbol, drawn by the object given on its layer.
struct TBlockCatalog {
    TCat Cat{nullptr};
    TCatBlockItem* Item = nullptr;
    TBlockCatalog(const std::string& Symbol, const std::string& LayerName, TGraphObject* Drawing)
    {
        auto item = std::make_unique<TCatBlockItem>(uint8_t{0});
        item->SetProdSymbol(Symbol);
        item->Flags |= TCatBlockItem::bfHasMirrorV | TCatBlockItem::bfHasMirrorH;
        NewLayer(*item->Picture, LayerName)->Add(Drawing);
        item->ExtractPoints();
        Item = item.get();
        Cat.SetSortMode(0);
        Cat.AddItem(item.release(), false);
        Cat.AttachItems();
    }
};

bool HaveEzdxf() { return std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") == 0; }

TEST(DWGCanvas, NamesColoursLineTypesAndUnits)
{
    struct NameCase {
        const char* In;
        const char* Out;
    };
    for (const NameCase& c : {NameCase{"Трубы подачи", "TRUBY_PODAUI"}, NameCase{"  Pipes-2 ", "PIPES_2"},
                              NameCase{"Ёлка Жук", "ELKA_ZUK"}}) {
        EXPECT_EQ(NormalizeDXFDWGName(c.In), c.Out) << c.In;
    }
    EXPECT_EQ(NormalizeDXFDWGName(std::string(200, 'a')).size(), 128u);
    // "б" gives "B" as "Б" does; signs other than letters stay.
    EXPECT_EQ(TransliterateDXFDWG("Труба DN20, №5"), "TruBa DN20, №5");

    EXPECT_EQ(DXFDWGColorIndex(0x00FF00), 3);
    EXPECT_EQ(DXFDWGColorIndex(-1), 256);
    EXPECT_EQ(DXFDWGColorIndex(0x000000), 7);
    EXPECT_EQ(DXFDWGColorIndex(0xC0C0C0), 9);
    EXPECT_EQ(DXFDWGColorIndex(0x123456), NearestColorIndex(0x123456)) << "an unlisted colour takes the engine's table";

    EXPECT_EQ(DXFDWGLinetypeName(-1), "BYLAYER");
    EXPECT_EQ(DXFDWGLinetypeName(8), "W2QCYR");
    EXPECT_EQ(DXFDWGLinetypeName(5), "CONTINUOUS");
    const double factors[] = {10.0, 1.0, 0.01, 1 / 2.54, 1 / 30.4};
    for (int u = 0; u < 5; ++u) EXPECT_DOUBLE_EQ(DXFDWGUnitFactor(u), factors[u]) << u;
}

TEST(DWGCanvas, PictureWrittenWithItsLayersEntitiesAndUnits)
{
    TVectPicture p;
    TLayer* pipes = NewLayer(p, "Трубы подачи");
    pipes->SetPenColor(0x00FF00);
    pipes->Add(new TLineObject(0, 0, 304, 0));
    pipes->Add(new TPointObject(10, 20));
    TLayer* walls = NewLayer(p, "Walls");
    walls->Add(new TRectangleObject(0, 0, 100, 50));
    NewLayer(p, "Empty");
    const std::string target = TempPath("export_feet.dxf");
    fs::remove(target);
    ASSERT_TRUE(ExportPictureDXFDWG(p, 4, target, false));
    const TDxfDrawing d = ReadBack(target);
    EXPECT_EQ(d.Version, "AC1009");
    ASSERT_NE(d.FindLayer("VXL_TRUBY_PODAUI"), nullptr);
    ASSERT_NE(d.FindLayer("VXL_F_TRUBY_PODAUI"), nullptr);
    EXPECT_EQ(d.FindLayer("VXL_TRUBY_PODAUI")->Color, 3);
    EXPECT_NE(d.FindLayer("VXL_WALLS"), nullptr);
    EXPECT_EQ(d.FindLayer("VXL_EMPTY"), nullptr) << "layers without objects are not written";
    // The line 304 cm long is 10 feet of 30.4 cm; y runs upward.
    bool line = false;
    for (const TDxfPrimitive& q : d.Primitives)
        if (q.Layer == "VXL_TRUBY_PODAUI" && q.Kind == TDxfPrimitive::pkPolyline && q.Points.size() == 2) {
            line = true;
            EXPECT_NEAR(q.Points[1].X - q.Points[0].X, 10, 1e-9);
        }
    EXPECT_TRUE(line);
    for (const std::string& name : std::vector<std::string>{"W2QCYR", "DASHDOT", "CH1PW"})
        EXPECT_NE(std::find(d.LineTypes.begin(), d.LineTypes.end(), name), d.LineTypes.end()) << name;

    if (HaveEzdxf()) {
        const std::string out = TempPath("export_feet.txt");
        const std::string cmd =
            "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
            "print(sorted(e.dxftype() for e in d.modelspace())); print(sorted(l.dxf.name for l in d.layers))\" " +
            target + " > " + out + " 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadAll(out);
        const std::string text = ReadAll(out);
        EXPECT_NE(text.find("'LINE'"), std::string::npos) << text;
        EXPECT_NE(text.find("'POINT'"), std::string::npos) << text;
        EXPECT_NE(text.find("'POLYLINE'"), std::string::npos) << text;
        EXPECT_NE(text.find("'VXL_F_TRUBY_PODAUI'"), std::string::npos) << text;
    }
}

TEST(DWGCanvas, RefusalsLeaveTheTargetAsItWas)
{
    TVectPicture p;
    NewLayer(p, "Pipes")->Add(new TPointObject(1, 1));
    NewLayer(p, "PIPES")->Add(new TPointObject(2, 2));
    const std::string target = TempPath("refused.dxf");
    std::ofstream(target) << "old";
    size_t log = SilentLogText().size();
    EXPECT_FALSE(ExportPictureDXFDWG(p, 1, target, false));
    EXPECT_NE(SilentLogText().find("'Pipes' или слоя 'PIPES'", log), std::string::npos);
    EXPECT_EQ(ReadAll(target), "old");

    TVectPicture q;
    NewLayer(q, "Walls")->Add(new TPointObject(1, 1));
    log = SilentLogText().size();
    EXPECT_FALSE(ExportPictureDXFDWG(q, 1, TempPath("plan.dwg"), false));
    EXPECT_NE(SilentLogText().find("DWG", log), std::string::npos);
    EXPECT_FALSE(fs::exists(TempPath("plan.dwg")));

    // A target that is a folder is not replaced and no temporary file stays.
    const std::string dir = TempPath("export_blocked");
    fs::remove_all(dir);
    fs::create_directories(dir + "/plan.dxf/inside");
    EXPECT_FALSE(ExportPictureDXFDWG(q, 1, dir + "/plan.dxf", false));
    EXPECT_TRUE(fs::is_directory(dir + "/plan.dxf/inside"));
    for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "plan.dxf");

    // With a backup the old target is kept beside the new one.
    std::ofstream(TempPath("kept.dxf")) << "older";
    ASSERT_TRUE(ExportPictureDXFDWG(q, 1, TempPath("kept.dxf"), true));
    EXPECT_EQ(ReadAll(TempPath("kept.~dxf")), "older");
    EXPECT_NO_THROW(ReadBack(TempPath("kept.dxf")));
}

TEST(DWGCanvas, TextsTakeTheLayersSlantAndPlacedDrawingsAreReferred)
{
    TDWGCanvas c;
    c.UnitFactor = 1;
    c.SetCurrentLayer("Opisy");
    c.LayerAttributes.FontStyle = 1;
    c.TextEntity(10, 20, 5, "Зал");
    c.LayerAttributes.FontStyle = 0;
    c.TextEntity(10, 40, 5, "Hall");
    TVectPicture p;
    NewLayer(p, "Opisy")->Add(new TPointObject(0, 0));
    TMemoryStream out;
    c.WriteDrawing(out, p);
    std::string text(static_cast<size_t>(out.GetSize()), '\0');
    out.SetPosition(0);
    out.ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
    const size_t first = text.find("Zal");
    ASSERT_NE(first, std::string::npos);
    const size_t slant = text.find("\r\n51\r\n", first);
    ASSERT_NE(slant, std::string::npos);
    EXPECT_EQ(std::stod(text.substr(slant + 6, 24)), 12.0);
    const size_t second = text.find("Hall");
    EXPECT_EQ(std::stod(text.substr(text.find("\r\n51\r\n", second) + 6, 24)), 0.0);
    // The baseline lies a height below the top: y 25 upward-negated.
    const TDxfDrawing d = ReadDxf(std::vector<uint8_t>(text.begin(), text.end()));
    bool found = false;
    for (const TDxfPrimitive& q : d.Primitives)
        if (q.Kind == TDxfPrimitive::pkText && q.Text == "Zal") {
            found = true;
            EXPECT_DOUBLE_EQ(q.Points[0].Y, -25);
            EXPECT_EQ(q.Layer, "VXL_OPISY");
        }
    EXPECT_TRUE(found);

    // A CAD drawing on the picture: an external reference, its file saved beside the export,
    // never over its own source.
    TestSeam().VIPAskUnits = [](uint8_t& U, double, double) {
        U = 0;
        return true;
    };
    const std::string srcDir = TempPath("attach_src"), outDir = TempPath("attach_out");
    fs::remove_all(srcDir);
    fs::remove_all(outDir);
    fs::create_directories(srcDir);
    fs::create_directories(outDir);
    fs::copy_file(BuiltTestDataPath("dxf/plan_r12.dxf"), srcDir + "/under.dxf");
    TVIPImage image;
    image.LoadFromFile(srcDir + "/under.dxf");
    TestSeam().VIPAskUnits = nullptr;
    TVectPicture withPicture;
    auto* obj = new TPictureObject(100, 100, 1100, 600);
    obj->SetGraphic(&image);
    obj->DX = 1000;
    obj->DY = 500;
    NewLayer(withPicture, "Podkład")->Add(obj);
    ASSERT_TRUE(ExportPictureDXFDWG(withPicture, 1, outDir + "/plan.dxf", false));
    EXPECT_EQ(ReadAll(outDir + "/under.dxf"), ReadAll(srcDir + "/under.dxf"));
    const TDxfDrawing placed = ReadBack(outDir + "/plan.dxf");
    ASSERT_EQ(placed.XRefs.size(), 1u);
    EXPECT_EQ(placed.XRefs[0], "under.dxf");
    // Exported into the source's own folder, the source is not rewritten.
    const auto before = fs::last_write_time(srcDir + "/under.dxf");
    ASSERT_TRUE(ExportPictureDXFDWG(withPicture, 1, srcDir + "/plan.dxf", false));
    EXPECT_EQ(fs::last_write_time(srcDir + "/under.dxf"), before);
}

TEST(DWGCanvas, BlocksDefinedWithTheirDrawingsUnderUniqueNames)
{
    // Two catalogs each with a block of the symbol ZV-1: a 40 x 20 rectangle and a 30 cm line.
    TBlockCatalog first("ZV-1", "Zawory", new TRectangleObject(0, 0, 40, 20));
    TBlockCatalog second("ZV-1", "Linie", new TLineObject(0, 0, 30, 0));
    TVectPicture p;
    p.Catalog = &first.Cat;
    TLayer* valves = NewLayer(p, "Armatura");
    auto place = [&](int32_t X, int32_t Y, TCustomCat* Other) {
        auto* b = new TBlockObject(X, false, Y);
        valves->Add(b);
        b->SetBlockSymbol("ZV-1");
        if (Other) b->SetBlockCatalog(Other);
        return b;
    };
    place(100, 100, nullptr);
    // Drawn mirrored through the item's variant, written as an insert of the item's own block.
    TBlockObject* mirrored = place(300, 100, nullptr);
    mirrored->SetMirrored(true);
    ASSERT_NE(mirrored->GetCatBlockItem(), first.Item);
    place(500, 100, &second.Cat);

    const std::string target = TempPath("export_blocks.dxf");
    fs::remove(target);
    ASSERT_TRUE(ExportPictureDXFDWG(p, 0, target, false));
    EXPECT_EQ(first.Item->DXFDWGName, "ZV_1");
    EXPECT_EQ(second.Item->DXFDWGName, "ZV_11");
    const TDxfDrawing d = ReadBack(target);
    for (const char* name : {"ZV_1", "ZV_11"})
        EXPECT_NE(std::find(d.BlockNames.begin(), d.BlockNames.end(), name), d.BlockNames.end()) << name;
    EXPECT_EQ(d.BlockNames.size(), 2u) << "the mirrored block inserts its source's block";
    // The layers of the blocks' pictures are written with the picture's own.
    EXPECT_NE(d.FindLayer("VXL_ZAWORY"), nullptr);
    EXPECT_NE(d.FindLayer("VXL_F_LINIE"), nullptr);
    // Inserted, the blocks' drawings land where the blocks stand, in millimetres, y upward.
    std::vector<std::pair<double, double>> rectangles, lines;
    for (const TDxfPrimitive& q : d.Primitives) {
        if (q.Kind == TDxfPrimitive::pkPolyline && q.Points.size() == 2 && q.Layer == "VXL_LINIE")
            lines.push_back({std::min(q.Points[0].X, q.Points[1].X), std::max(q.Points[0].X, q.Points[1].X)});
        if (q.Layer == "VXL_ZAWORY" && q.Points.size() >= 4) {
            double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
            for (const TDxfPoint& pt : q.Points)
                x0 = std::min(x0, pt.X), x1 = std::max(x1, pt.X), y0 = std::min(y0, pt.Y), y1 = std::max(y1, pt.Y);
            EXPECT_NEAR(x1 - x0, 400, 1e-6);
            EXPECT_NEAR(y1 - y0, 200, 1e-6);
            EXPECT_NEAR(y1, -1000, 1e-6);
            rectangles.push_back({x0, x1});
        }
    }
    ASSERT_EQ(rectangles.size(), 2u);
    std::sort(rectangles.begin(), rectangles.end());
    EXPECT_NEAR(rectangles[0].first, 1000, 1e-6);
    EXPECT_NEAR(rectangles[1].second, 3000, 1e-6) << "mirrored to the left of its point";
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].first, 5000, 1e-6);
    EXPECT_NEAR(lines[0].second, 5300, 1e-6);

    if (HaveEzdxf()) {
        const std::string out = TempPath("export_blocks.txt");
        const std::string cmd =
            "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
            "print(sorted((b.name, e.dxftype(), e.dxf.layer) for b in d.blocks if not b.name.startswith('*') "
            "for e in b)); "
            "print(sorted((e.dxf.name, e.dxf.xscale) for e in d.modelspace().query('INSERT')))\" " +
            target + " > " + out + " 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadAll(out);
        const std::string text = ReadAll(out);
        EXPECT_NE(text.find("('ZV_1', 'POLYLINE', 'VXL_ZAWORY')"), std::string::npos) << text;
        EXPECT_NE(text.find("('ZV_11', 'LINE', 'VXL_LINIE')"), std::string::npos) << text;
        EXPECT_NE(text.find("('ZV_1', -10.0)"), std::string::npos) << text;
        EXPECT_NE(text.find("('ZV_1', 10.0)"), std::string::npos) << text;
        EXPECT_NE(text.find("('ZV_11', 10.0)"), std::string::npos) << text;
    }
}

}  // namespace
