// The blocks that installation symbols insert into a DXF drawing are defined with the symbols'
// own drawing; what a routine paints becomes DXF entities.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "drawing16/DxfRead16.h"
#include "drawing16/Layer16.h"
#include "model/ArmAkces.h"
#include "model/Armakce2.h"
#include "model/GrzPodl.h"
#include "model/OdbInny.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Streams.h"
#include "drawing16/DXFCanvas.h"
#include "results/DXFExport.h"
#include "RadiatorFixture.h"

namespace {

std::vector<TDxfEntity16> PaintedEntities(const std::function<void(TCanvas&)>& paint)
{
    TMemoryStream out;
    TDXFCanvas dxf(out);
    WritePaintedDXF(dxf, "0", paint);
    return DxfEntitiesOf16(DxfSplit16(out));
}

std::multiset<std::string> KindsOf(const std::vector<TDxfEntity16>& entities)
{
    std::multiset<std::string> kinds;
    for (const TDxfEntity16& e : entities)
        if (e.Kind != "VERTEX" && e.Kind != "SEQEND") kinds.insert(e.Kind + "@" + e.Text(8));
    return kinds;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class InstallationDxfBlocks : public RadiatorDocument {};

TEST(PaintedDxf, ShapesBecomeEntitiesFillsSolidsAndTextsAreLeftOut)
{
    struct Case {
        const char* What;
        std::function<void(TCanvas&)> Paint;
        std::multiset<std::string> Kinds;
    };
    const std::vector<Case> cases = {
        {"line", [](TCanvas& dc) { dc.MoveTo(-5, -5); dc.LineTo(10, 20); }, {"LINE@0"}},
        // The toolkit hands an open polyline over as its segments.
        {"open polyline", [](TCanvas& dc) { dc.Polyline({{0, 0}, {10, 0}, {10, 10}}); }, {"LINE@0", "LINE@0"}},
        {"outlined polygon", [](TCanvas& dc) { dc.Polygon({{0, 0}, {10, 0}, {10, 10}}); }, {"POLYLINE@0"}},
        {"polygon filled with the pen colour",
         [](TCanvas& dc) {
             dc.Brush->SetColor(clBlack);
             dc.Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
         },
         {"POLYLINE@0", "SOLID@ZZZ_0", "SOLID@ZZZ_0"}},
        {"white fill is paper",
         [](TCanvas& dc) {
             dc.Brush->SetColor(clWhite);
             dc.Polygon({{0, 0}, {10, 0}, {10, 10}});
         },
         {"POLYLINE@0"}},
        {"rectangle", [](TCanvas& dc) { dc.Rectangle(0, 0, 10, 5); }, {"LINE@0", "LINE@0", "LINE@0", "LINE@0"}},
        {"text", [](TCanvas& dc) { dc.TextOut(0, 0, "12 W"); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(KindsOf(PaintedEntities(c.Paint)), c.Kinds);
    }

    // Drawing units as painted, y turned upward, negative coordinates kept.
    const std::vector<TDxfEntity16> line = PaintedEntities([](TCanvas& dc) {
        dc.MoveTo(-5, -5);
        dc.LineTo(10, 20);
    });
    ASSERT_EQ(line.size(), 1u);
    EXPECT_DOUBLE_EQ(line[0].Real(10), -5);
    EXPECT_DOUBLE_EQ(line[0].Real(20), 5);
    EXPECT_DOUBLE_EQ(line[0].Real(11), 10);
    EXPECT_DOUBLE_EQ(line[0].Real(21), -20);
}

TEST_F(InstallationDxfBlocks, EveryInsertOfTheDrawingNamesADefinedSymbol)
{
    TLayer16& fittings = *picture->TypedLayer(hvlayer::Fittings);
    int32_t x = 100;
    const auto next = [&] { return x += 100; };
    const int kinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19, 20, 39, 53,
                         56, 57, 58, 59, 60, 61, 105, 106};
    for (const int kind : kinds)
        for (const uint8_t reversed : {0, 1}) {
            auto* a = new TArmObject(next(), 500);
            a->ObjectSubtype = static_cast<uint8_t>(kind);
            a->Reversed = reversed;
            ASSERT_TRUE(fittings.AddObject(a));
        }
    for (uint8_t kind = 0; kind <= 7; ++kind)
        for (const uint8_t reversed : {0, 1}) {
            auto* a = new TAkcesObject(next(), 800);
            a->ObjectSubtype = kind;
            a->Reversed = reversed;
            ASSERT_TRUE(fittings.AddObject(a));
        }
    for (const uint8_t style : {17, 18, 41, 42, 43})
        for (const uint8_t reversed : {0, 1}) {
            auto* v = new TZawZespObject(next(), 1100);
            v->ObjectSubtype = style;
            v->Reversed = reversed;
            ASSERT_TRUE(fittings.AddObject(v));
        }
    // VK radiators with the head on the right and on the left.
    for (const int32_t dy : {-30, -40}) {
        TGrzejnik* r = AddRadiator(next(), 1400, 3);
        r->SetGeometry(r->X, r->Y, 140, dy);
        r->SupplyPosition = 3;
        r->Mirrored = 1;
    }
    ASSERT_TRUE(picture->TypedLayer(hvlayer::FloorHeating)->AddObject(new TGrzPodl0(next(), 1700)));
    for (uint8_t kind = 1; kind <= 3; ++kind)
        for (const uint8_t mirrored : {0, 1}) {
            auto* o = new TOdbInny(next(), 2000);
            o->ObjectSubtype = kind;
            o->Mirrored = mirrored;
            o->SetDefaultGeometry();
            ASSERT_TRUE(picture->TypedLayer(hvlayer::OtherReceivers)->AddObject(o));
        }

    TMemoryStream out;
    ASSERT_TRUE(WritePictureDXF(*picture, out, std::string(HV_TEST_DATA_DIR) + "/../../resources/"));
    const std::vector<TDxfEntity16> all = DxfEntitiesOf16(DxfSplit16(out));

    // Each definition's entities, and the inserts of the drawing.
    std::map<std::string, std::vector<TDxfEntity16>> blocks;
    std::set<std::string> inserted;
    std::string section, block;
    for (const TDxfEntity16& e : all) {
        if (e.Kind == "SECTION") section = e.Text(2);
        else if (e.Kind == "BLOCK") blocks[block = e.Text(2)];
        else if (e.Kind == "ENDBLK") block.clear();
        else if (!block.empty()) blocks[block].push_back(e);
        else if (section == "ENTITIES" && e.Kind == "INSERT") inserted.insert(e.Text(2));
    }
    const std::set<std::string> expected = {
        "ZaworOdcinG", "ZaworOdcinKol", "ZaworOdcinSkG", "ZaworOdcinSkKol", "ZaworKulG", "ZaworKulKol", "RegdPG",
        "RegdPKol", "RegGG", "RegGKol", "LC", "ZaworZwrotnyGL", "ZaworZwrotnyGR", "ZaworZwrotnyKolL",
        "ZaworZwrotnyKolR", "ZaworTermost", "ZaworGrzZas", "ZaworGrzPow", "FiltrL", "FiltrR", "Odmulacz",
        "SygnalCis", "ZAWROZDZ", "Zaw3DG", "Zaw3DK", "Zaw4DG", "Zaw4DK", "Zaw2DG", "Zaw2DK", "Kryza", "SetKv",
        "PompaL", "PompaR", "PompaBlizL", "PompaBlizR", "Odpow", "Termom", "Manom", "NWDol", "NWGora", "ZawBezp",
        "ZAWORTERMOST", "ZAWORGRZZAS", "DYSTRGRZTERML", "DYSTRGRZTERMR", "DYSTRGRZTERMSL", "DYSTRGRZTERMSR",
        "ZAWORGRZVKL", "ZAWORGRZVKR", "ZAWTERMOSTVKL", "ZAWTERMOSTVKR", "GrzPodl2", "Nagrzewnica", "PodgrzCWUL",
        "PodgrzCWUR", "GrzPodl"};
    EXPECT_EQ(inserted, expected);
    for (const std::string& name : inserted) {
        SCOPED_TRACE(name);
        ASSERT_EQ(blocks.count(name), 1u);
        EXPECT_FALSE(blocks[name].empty()) << "an empty definition";
        // The symbol lies round its base point, on the layers the insert passes on.
        for (const TDxfEntity16& e : blocks[name]) {
            EXPECT_TRUE(e.Text(8) == "0" || e.Text(8) == "ZZZ_0") << e.Kind << " on " << e.Text(8);
            for (const int code : {10, 11, 20, 21})
                if (e.Has(code)) { EXPECT_LE(std::abs(e.Real(code)), 200) << e.Kind << " " << code; }
        }
        EXPECT_TRUE(blocks[name].front().Kind != "TEXT");
    }
    // The thermostatic head's marker is filled in the pen colour.
    const auto solids = [&](const std::string& name) {
        int n = 0;
        for (const TDxfEntity16& e : blocks[name]) n += e.Kind == "SOLID";
        return n;
    };
    EXPECT_GT(solids("ZAWORTERMOST"), 0);
    EXPECT_GT(solids("PompaR"), 0);

    const std::string file = TempPath("installation-blocks.dxf");
    {
        std::ofstream f(file, std::ios::binary);
        const std::vector<std::string> lines = DxfSplit16(out);
        for (const std::string& l : lines) f << l << "\r\n";
    }
    if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0) GTEST_SKIP() << "no ezdxf";
    // ezdxf reads the file; each inserted block holds entities; the heads' extents lie beside the
    // radiator's edge and round the valve set's pipe end as the screen draws them.
    const std::string report = TempPath("installation-blocks.txt");
    const std::string script =
        "import ezdxf,sys\n"
        "from ezdxf import bbox\n"
        "d=ezdxf.readfile(sys.argv[1])\n"
        "names=sorted({e.dxf.name for e in d.modelspace().query('INSERT')})\n"
        "print('empty', [n for n in names if len(d.blocks.get(n))==0])\n"
        "for n in ['ZAWTERMOSTVKL','ZAWTERMOSTVKR','ZAWORTERMOST']:\n"
        "  b=bbox.extents(d.blocks.get(n))\n"
        "  print(n, round(b.extmin.x), round(b.extmin.y), round(b.extmax.x), round(b.extmax.y))\n"
        "print('inserts', len(names))\n";
    std::ofstream(TempPath("installation-blocks.py")) << script;
    const std::string cmd = "/usr/bin/python3 " + TempPath("installation-blocks.py") + " " + file + " > " + report +
                            " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadText(report);
    const std::string text = ReadText(report);
    EXPECT_NE(text.find("empty []"), std::string::npos) << text;
    EXPECT_NE(text.find("inserts " + std::to_string(expected.size())), std::string::npos) << text;
    // Body from the edge outward to 6 (7 on the right), the cap to 8; 4 above and 5 below the axis.
    EXPECT_NE(text.find("ZAWTERMOSTVKL -8 -5 1 4"), std::string::npos) << text;
    EXPECT_NE(text.find("ZAWTERMOSTVKR 0 -5 8 4"), std::string::npos) << text;
    // The head reaches 15 above the pipe end, its marker 6 round it.
    EXPECT_NE(text.find("ZAWORTERMOST -6 -6 6 15"), std::string::npos) << text;
}

} // namespace
