// The mixing system on the drawing: its symbol on screen and in DXF, the pipes it joins and
// leaves behind, and the fittings it adopts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "drawing16/BasgrobjLabels.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/DxfRead16.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "model/ArmAkces.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "model/Zmiesz.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"

namespace {

using MixFig = TZmieszFigure;

// A new set at (100, 200) as the drawing tool makes it, dx wide.
std::unique_ptr<TZmieszObject> MixDrawMake(uint8_t variant, int32_t dx = 75)
{
    auto m = std::make_unique<TZmieszObject>(100, 200);
    m->SetStyle(variant);
    m->SetupFittings(false, dx);
    m->DX = dx;
    m->UpdateVesselLength();
    return m;
}

std::vector<MixFig> MixDrawOn(const std::vector<MixFig>& all, const std::string& layer)
{
    std::vector<MixFig> out;
    for (const MixFig& f : all)
        if (f.Layer == layer) out.push_back(f);
    return out;
}

bool MixDrawSame(const MixFig& f, MixFig::TKind kind, std::vector<int32_t> v) { return f.Kind == kind && f.V == v; }

TEST(MixingDrawing, ReturnSideDashedSupplySolid)
{
    auto m = MixDrawMake(1);
    const TZmieszPoint p1 = m->SymbolPoint(1), p2 = m->SymbolPoint(2), p3 = m->SymbolPoint(3), p4 = m->SymbolPoint(4),
                       p6 = m->SymbolPoint(6), p10 = m->SymbolPoint(10);
    const auto figures = m->SymbolFigures(false, false);
    const auto ret = MixDrawOn(figures, hvlayer::ReturnPipes);
    ASSERT_EQ(ret.size(), 3u);
    EXPECT_TRUE(MixDrawSame(ret[0], MixFig::Dashed, {p10.X, p10.Y, p3.X, p3.Y}));
    EXPECT_TRUE(MixDrawSame(ret[1], MixFig::Dashed, {p10.X, p10.Y, p4.X, p4.Y}));
    EXPECT_TRUE(MixDrawSame(ret[2], MixFig::Dashed, {p10.X, p10.Y, p6.X, p6.Y}));
    const auto sup = MixDrawOn(figures, hvlayer::SupplyPipes);
    ASSERT_EQ(sup.size(), 1u);
    EXPECT_TRUE(MixDrawSame(sup[0], MixFig::Polyline, {p1.X, p1.Y, p2.X, p2.Y}));
    // While dragged: plain polylines.
    const auto dragged = MixDrawOn(m->SymbolFigures(false, true), hvlayer::ReturnPipes);
    ASSERT_EQ(dragged.size(), 2u);
    EXPECT_TRUE(MixDrawSame(dragged[0], MixFig::Polyline, {p3.X, p3.Y, p4.X, p4.Y}));
    EXPECT_TRUE(MixDrawSame(dragged[1], MixFig::Polyline, {p6.X, p6.Y, p10.X, p10.Y}));
    // A pump module does not mix: no line up to the supply.
    auto module = MixDrawMake(7);
    EXPECT_EQ(MixDrawOn(module->SymbolFigures(false, false), hvlayer::ReturnPipes).size(), 2u);
}

TEST(MixingDrawing, FourWayValveV)
{
    for (int32_t dx : {75, -75}) {
        SCOPED_TRACE("DX " + std::to_string(dx));
        auto m = MixDrawMake(2, dx);
        ASSERT_EQ(m->DY, 40);
        const TZmieszPoint p10 = m->SymbolPoint(10), p11 = m->SymbolPoint(11);
        EXPECT_EQ(p10.Y - p11.Y, 15);
        const auto ret = MixDrawOn(m->SymbolFigures(false, false), hvlayer::ReturnPipes);
        ASSERT_EQ(ret.size(), 4u);
        // The feet lie 15 units to either side of P10; a negative DX swaps them.
        const int32_t first = dx > 0 ? p10.X - 15 : p10.X + 15;
        EXPECT_EQ(ret[0].V[2], first);
        EXPECT_EQ(ret[0].V[3], p10.Y);
        EXPECT_EQ(ret[2].V[2], dx > 0 ? p10.X + 15 : p10.X - 15);
        for (const MixFig& f : ret) EXPECT_EQ(f.Kind, MixFig::Dashed);
    }
}

TEST(MixingDrawing, HeaderVessel)
{
    auto m = MixDrawMake(5, 45);
    ASSERT_EQ(m->VesselLength, 35);
    ASSERT_EQ(m->HalfVesselLength(), 18);
    const auto vessel = MixDrawOn(m->SymbolFigures(false, false), hvlayer::HeatSources);
    ASSERT_EQ(vessel.size(), 4u);
    EXPECT_EQ(vessel[0].Kind, MixFig::Pie);
    EXPECT_EQ(vessel[1].Kind, MixFig::Pie);
    EXPECT_EQ(vessel[2].Kind, MixFig::Rect);
    // The vessel starts 5 units beyond X on the side of DX and is VL wide (centre X + H + 5).
    EXPECT_EQ(vessel[2].V[0], 100 + 5 + 18 - 18);
    EXPECT_EQ(vessel[2].V[2], 100 + 5 + 18 + 18);
    // Rounded ends above the supply line and below the return line.
    const TZmieszPoint p6 = m->SymbolPoint(6), p10 = m->SymbolPoint(10);
    EXPECT_EQ(vessel[0].V[1], p6.Y - 15);
    EXPECT_EQ(vessel[1].V[3], p10.Y + 15);
    EXPECT_EQ(vessel[3].Kind, MixFig::Line);
    // The same vessel on the other side of X.
    auto left = MixDrawMake(5, -45);
    const auto leftVessel = MixDrawOn(left->SymbolFigures(false, false), hvlayer::HeatSources);
    EXPECT_EQ(leftVessel[2].V[2], 100 - 5);
}

TEST(MixingDrawing, DxfEntitiesPerVariant)
{
    struct Case {
        uint8_t Variant;
        size_t Lines, Polylines;
    } cases[] = {
        // Three return lines, the supply polyline.
        {1, 3, 1},
        // Bypass and the V's on both sides.
        {10, 9, 0},
        // Return and supply stubs and far lines, the vessel's line; four quarter arcs, the
        // closed arrow; the rectangle's four lines.
        {5, 4 + 1 + 4, 4 + 1},
        // Buffers: the vessel without its line but with four arcs more.
        {14, 4 + 4, 4 + 1 + 4},
        // The angular header: its stubs, the dashed drop, the vessel rectangle.
        {15, 5 + 4, 0},
        {16, 2, 2},
        {200, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("variant " + std::to_string(c.Variant));
        auto m = MixDrawMake(c.Variant);
        const auto entities = DxfEntities16(*m, nullptr);
        EXPECT_EQ(DxfOfKind16(entities, "LINE").size(), c.Lines);
        EXPECT_EQ(DxfOfKind16(entities, "POLYLINE").size(), c.Polylines);
    }
    // The closed arrow has its first corner again; each quarter arc 19 vertices.
    auto m = MixDrawMake(5);
    EXPECT_EQ(DxfOfKind16(DxfEntities16(*m, nullptr), "VERTEX").size(), 4u + 4 * 19);
}

TEST(MixingDrawing, QuarterArcPicksItsQuarter)
{
    struct Case {
        double X3, Y3, X4, Y4;
        double FirstX, FirstY, LastX, LastY;
    } cases[] = {
        // Box (0, 0)-(20, 10): centre (10, 5), radii 10 and 5.
        {0, 3, 20, 3, 0, 5, 10, 0},    // left of centre, y4 above: the sides agree, 0 to 90 degrees
        {20, 3, 0, 3, 10, 0, 20, 5},   // right, above: they disagree, 90 to 0
        {20, 3, 0, 8, 20, 5, 10, 10},  // right, below: 0 to 90
        {10, 8, 0, 3, 10, 10, 0, 5},   // x3 on the centre: the side of x4 and of y3, 90 to 0
    };
    for (const Case& c : cases) {
        TMemoryStream out;
        TDXFCanvas dxf(out);
        dxf.QuarterArc("0", 0, 0, 20, 10, c.X3, c.Y3, c.X4, c.Y4);
        const auto entities = DxfEntitiesOf16(DxfSplit16(out));
        std::vector<std::pair<double, double>> points;
        for (const auto& e : entities)
            if (e.Kind == "VERTEX") points.emplace_back(e.Real(10), -e.Real(20));
        ASSERT_EQ(points.size(), 19u);
        // The ends of the quarter: on the horizontal and the vertical axis.
        EXPECT_NEAR(points.front().first, c.FirstX, 1e-9) << c.X3 << "," << c.Y4;
        EXPECT_NEAR(points.front().second, c.FirstY, 1e-9);
        EXPECT_NEAR(points.back().first, c.LastX, 1e-9);
        EXPECT_NEAR(points.back().second, c.LastY, 1e-9);
    }
}

TEST(MixingDrawing, AllVariantsDraw)
{
    TBitmap b(1400, 700);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 1400, 700});
    for (int v = 0; v < 17; ++v) {
        for (int row = 0; row < 3; ++row) {
            const int32_t x = 40 + v * 80, y = 40 + row * 220;
            auto m = std::make_unique<TZmieszObject>(x, y);
            m->SetStyle(static_cast<uint8_t>(v));
            m->SetupFittings(false, EmptyInt);
            if (row == 1) m->MoveHandle(5, m->SymbolPoint(11).X, y + 400, 0, 0);
            if (row == 2) {
                m->X = x + 60;
                m->DX = -std::abs(m->DX);
                m->UpdateVesselLength();
            }
            GraphPen16().SetColor(clBlack);
            GraphPen16().SetWidth(1);
            GraphBrush16().SetColor(clSilver);
            SelectPen16(dc);
            SelectBrush16(dc);
            m->Draw(dc, nullptr, 1.0);
        }
    }
    b.SaveToFile(ScreenshotPath("model-mixing-systems.png"));
    EXPECT_LT(CountColor(b, {0, 0, 1400, 700}, clWhite), 1400 * 700);
}

// Catalog equipment as the drawing's tools place it: headers (variants 5, 12, 15), buffers (13, 14),
// each also mirrored, and a pump module with its frame.
TEST(MixingDrawing, EquipmentDraws)
{
    TBitmap b(760, 420);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 760, 420});
    const auto draw = [&dc](TZmieszObject& m) {
        GraphPen16().SetColor(clBlack);
        GraphPen16().SetWidth(1);
        GraphBrush16().SetColor(clSilver);
        SelectPen16(dc);
        SelectBrush16(dc);
        m.Draw(dc, nullptr, 1.0);
    };
    const struct {
        bool Buffer;
        uint8_t Variant;
        int32_t Width;
    } sized[] = {{false, 5, 45}, {false, 12, 70}, {false, 15, 40}, {true, 13, 70}, {true, 14, 45}};
    int32_t x = 30;
    for (const auto& e : sized) {
        for (const bool mirrored : {false, true}) {
            std::unique_ptr<TSymbolSizeZmieszObject> m;
            if (e.Buffer)
                m = std::make_unique<THeatBufferObject>(x, mirrored ? 240 : 40);
            else
                m = std::make_unique<TLowLossHeaderObject>(x, mirrored ? 240 : 40);
            m->SetStyle(e.Variant);
            m->DX = mirrored ? -e.Width : e.Width;
            if (mirrored) m->X += e.Width + 10;
            m->DY = 70;
            m->SetupFittings(false, EmptyInt);
            draw(*m);
        }
        x += 110;
    }
    TPumpModuleObject module(600, 60);
    module.SetStyle(1);
    module.SetupFittings(false, 35);
    draw(module);
    b.SaveToFile(ScreenshotPath("model-mixing-equipment.png"));
    // The module's frame: its first side in black.
    const auto frame = module.SymbolFigures(false, false).front().V;
    EXPECT_EQ(b.GetPixel((frame[0] + frame[2]) / 2, frame[1]), clBlack);
    for (int32_t column = 0; column < 6; ++column)
        EXPECT_LT(CountColor(b, {20 + column * 110, 20, 130 + column * 110, 400}, clWhite), 110 * 380) << column;
}

TEST(MixingDrawing, PipesJoinMoveAndFittings)
{
    THvVectPicture picture(nullptr);
    picture.NameStr = "MX 1";
    auto* m = new TZmieszObject(100, 200);
    m->SetStyle(1);
    picture.TypedLayer(hvlayer::MixingSystems)->AddObject(m);
    // A supply pipe ending 2 units off connector 1, a return pipe starting near connector 4.
    auto* supply = new TPrzewodZ(40, 212, 98, 212);
    auto* ret = new TPrzewodP(177, 276, 250, 276);
    picture.TypedLayer(hvlayer::SupplyPipes)->AddObject(supply);
    picture.TypedLayer(hvlayer::ReturnPipes)->AddObject(ret);
    // A valve of a kind the set may adopt at point 6, one it may not, and a pump at point 7.
    auto* valve = new TArmObject(138, 210);
    valve->SetStyle(57);
    auto* stranger = new TArmObject(138, 275);
    stranger->SetStyle(72);
    auto* pump = new TAkcesObject(160, 210);
    picture.TypedLayer(hvlayer::Fittings)->AddObject(valve);
    picture.TypedLayer(hvlayer::Fittings)->AddObject(stranger);
    picture.TypedLayer(hvlayer::Equipment)->AddObject(pump);

    // With the connection help off nothing joins.
    const int32_t savedCatch = ConnectionCatchDistance;
    ConnectionCatchDistance = 0;
    m->ConnectWithOthers();
    EXPECT_EQ(m->Connectors[0], nullptr);
    EXPECT_EQ(supply->EndNode, nullptr);
    ConnectionCatchDistance = savedCatch;

    m->ConnectWithOthers();
    ASSERT_NE(m->Connectors[0], nullptr);
    EXPECT_EQ(supply->EndNode, m->Connectors[0]);
    EXPECT_EQ(supply->X + supply->DX, 100);
    EXPECT_EQ(supply->Y + supply->DY, 210);
    ASSERT_NE(m->Connectors[3], nullptr);
    EXPECT_EQ(ret->StartNode, m->Connectors[3]);
    // A label hangs at point 10, not at a connector.
    int32_t lx = 0, ly = 0;
    EXPECT_TRUE(m->GetLabelPoint(lx, ly, 10));
    EXPECT_EQ(lx, m->SymbolPoint(10).X);
    EXPECT_EQ(ly, m->SymbolPoint(10).Y);
    EXPECT_EQ(ret->X, 175);
    EXPECT_EQ(m->Valve, valve);
    EXPECT_EQ(valve->Owner, m);
    EXPECT_EQ(stranger->Owner, nullptr);
    EXPECT_EQ(m->Accessory, pump);
    EXPECT_EQ(m->FirstSection(), supply);

    // A move leaves the pipes where they were.
    m->BeginChange();
    EXPECT_EQ(m->Connectors[0], nullptr);
    EXPECT_EQ(supply->EndNode, nullptr);
    EXPECT_EQ(ret->StartNode, nullptr);
    m->MoveBy(300, 0);
    m->EndChange();
    EXPECT_EQ(m->Connectors[0], nullptr);
    EXPECT_EQ(supply->X + supply->DX, 100);
    EXPECT_EQ(ret->X, 175);
}

TEST(MixingDrawing, Handles)
{
    struct Case {
        uint8_t Variant;
        bool Rotated;
        int32_t Points[4]; // the points of handles 1 to 4; 0 for none
    } cases[] = {
        {1, false, {1, 4, 3, 2}},
        {1, true, {2, 3, 1, 4}},
        {15, false, {1, 0, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("variant " + std::to_string(c.Variant) + (c.Rotated ? " rotated" : ""));
        THvVectPicture picture(nullptr);
        picture.NameStr = "MX 2";
        auto* m = new TZmieszObject(100, 200);
        m->SetStyle(c.Variant);
        m->Rotated = c.Rotated ? 1 : 0;
        picture.TypedLayer(hvlayer::MixingSystems)->AddObject(m);
        m->Select();
        for (int h = 1; h <= 4; ++h) {
            TSelector16* s = picture.Handles[h - 1];
            if (!c.Points[h - 1]) continue;
            ASSERT_NE(s, nullptr) << "handle " << h;
            EXPECT_EQ(s->Target, m);
            EXPECT_EQ(s->X, m->SymbolPoint(c.Points[h - 1]).X) << "handle " << h;
            EXPECT_EQ(s->Y, m->SymbolPoint(c.Points[h - 1]).Y) << "handle " << h;
        }
        ASSERT_NE(picture.Handles[4], nullptr);
        EXPECT_EQ(picture.Handles[4]->X, m->SymbolPoint(12).X);
        EXPECT_EQ(picture.Handles[4]->Y, m->SymbolPoint(12).Y);
        // The turning handle is drawn apart from the corners.
        EXPECT_EQ(picture.Handles[4]->ObjectSubtype, 1);
        EXPECT_EQ(picture.Handles[0]->ObjectSubtype, 0);
        picture.ClearSelectors();
    }
}

// A picture shown in a drawing window, with a mixing system of variant 1 whose valve and pump
// were adopted and whose supply and return pipes are joined.
class MixingOnWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        picture.NameStr = "MX 3";
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 420, 320);
        wnd = new TDrawWnd16(form.get());
        wnd->SetParent(form.get());
        wnd->SetBounds(0, 0, 400, 300);
        wnd->SetPicture(&picture);
        form->Show();
        picture.OnObjectSelChange = [this](TObject*, TGraphObject16* obj, bool selected) {
            Events.push_back({obj, selected});
        };
        m = new TZmieszObject(100, 200);
        m->SetStyle(1);
        picture.TypedLayer(hvlayer::MixingSystems)->AddObject(m);
        supply = new TPrzewodZ(40, 212, 98, 212);
        ret = new TPrzewodP(177, 276, 250, 276);
        picture.TypedLayer(hvlayer::SupplyPipes)->AddObject(supply);
        picture.TypedLayer(hvlayer::ReturnPipes)->AddObject(ret);
        valve = new TArmObject(138, 210);
        valve->SetStyle(57);
        pump = new TAkcesObject(160, 210);
        picture.TypedLayer(hvlayer::Fittings)->AddObject(valve);
        picture.TypedLayer(hvlayer::Equipment)->AddObject(pump);
        m->ConnectWithOthers();
        ASSERT_EQ(m->Valve, valve);
        ASSERT_EQ(m->Accessory, pump);
        ASSERT_NE(m->Connectors[0], nullptr);
        Events.clear();
    }
    void TearDown() override
    {
        picture.OnObjectSelChange = nullptr;
        picture.ClearSelection();
        form.reset();
    }
    bool IsSelected(TGraphObject16* obj) const
    {
        return std::find(picture.Selection.begin(), picture.Selection.end(), obj) != picture.Selection.end();
    }

    THvVectPicture picture{nullptr};
    std::unique_ptr<TForm> form;
    TDrawWnd16* wnd = nullptr;
    TZmieszObject* m = nullptr;
    TPrzewod* supply = nullptr;
    TPrzewod* ret = nullptr;
    TArmObject* valve = nullptr;
    TAkcesObject* pump = nullptr;
    std::vector<std::pair<TGraphObject16*, bool>> Events;
};

// A fitting-layer object that notes whether drawing ran while the system looked at it.
class MixDrawingProbe : public TArmObject {
public:
    MixDrawingProbe() : TArmObject(900, 900) { SetStyle(57); }
    int32_t DistanceTo(int32_t AX, int32_t AY) override
    {
        Seen.push_back(DrawingSuspended);
        return TArmObject::DistanceTo(AX, AY);
    }
    std::vector<bool> Seen;
};

TEST_F(MixingOnWindow, FittingsFollowTheSelection)
{
    wnd->SelectObject(m, false);
    EXPECT_TRUE(IsSelected(m));
    EXPECT_TRUE(IsSelected(valve));
    EXPECT_TRUE(IsSelected(pump));
    EXPECT_EQ(valve->DrawState, dsSelected16);
    // Only the system has handles.
    for (TSelector16* h : picture.Handles)
        if (h) { EXPECT_EQ(h->Target, m); }
    ASSERT_FALSE(Events.empty());
    EXPECT_EQ(Events.back(), std::make_pair(static_cast<TGraphObject16*>(m), true));

    Events.clear();
    wnd->DeselectObject(m);
    EXPECT_FALSE(IsSelected(valve));
    EXPECT_FALSE(IsSelected(pump));
    EXPECT_EQ(valve->DrawState, dsNormal16);
    ASSERT_FALSE(Events.empty());
    EXPECT_EQ(Events.back(), std::make_pair(static_cast<TGraphObject16*>(m), false));
}

TEST_F(MixingOnWindow, LabelSelectionCountsAsTheSystems)
{
    auto* label = new v16::TLabelObject(120, 190, 140, 180);
    picture.TypedLayer(hvlayer::MixingSystems)->AddObject(label);
    m->AttachObject(label);
    auto* line = new v16::TLineObject(0, 0, 10, 10);
    picture.TypedLayer(hvlayer::MixingSystems)->AddObject(line);
    m->AttachObject(line);

    m->AttachedSelected(line);
    m->AttachedUnselected(line);
    EXPECT_TRUE(Events.empty()) << "only labels speak for the system";
    m->AttachedSelected(label);
    m->AttachedUnselected(label);
    const std::vector<std::pair<TGraphObject16*, bool>> both{{m, true}, {m, false}};
    EXPECT_EQ(Events, both);
    // A selected system is reported once, by its own selection.
    Events.clear();
    m->DrawState = dsSelected16;
    m->AttachedSelected(label);
    EXPECT_TRUE(Events.empty());
    m->AttachedUnselected(label);
    EXPECT_EQ(Events.size(), 1u);
    m->DrawState = dsNormal16;
}

TEST_F(MixingOnWindow, DeletedSystemLetsGoOfPipesAndFittings)
{
    picture.CreateUndo();
    // The system waits to be joined again when the user deletes it.
    picture.AddToConnect(m);
    wnd->AddToSelection(m, false);
    wnd->Perform(cmDelete16);
    // Its fittings went with it; the pipes stay, free, and no connector is left behind.
    EXPECT_EQ(picture.TypedLayer(hvlayer::MixingSystems)->Count(), 0);
    EXPECT_EQ(picture.TypedLayer(hvlayer::Fittings)->Count(), 0);
    EXPECT_EQ(picture.TypedLayer(hvlayer::Equipment)->Count(), 0);
    EXPECT_EQ(supply->EndNode, nullptr);
    EXPECT_EQ(ret->StartNode, nullptr);
    EXPECT_EQ(picture.ConnectorsLayer->Count(), 0);
    EXPECT_EQ(std::count(picture.PendingConnections.begin(), picture.PendingConnections.end(),
                         static_cast<TGraphObject16*>(m)),
              0);
    // The deleted system, held for undoing, keeps no links to what it carried.
    EXPECT_TRUE(m->Attached.empty());
    EXPECT_EQ(m->Valve, nullptr);
    EXPECT_EQ(m->Accessory, nullptr);
    EXPECT_EQ(valve->Owner, nullptr);
    EXPECT_EQ(pump->Owner, nullptr);
    for (v16::TConnector* c : m->Connectors) EXPECT_EQ(c, nullptr);
}

TEST_F(MixingOnWindow, JoiningDrawsUnlessManyAreSelected)
{
    struct Case {
        int32_t Selected;
        bool DrawsWhileJoining;
    } cases[] = {{0, true}, {99, true}, {100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Selected);
        auto* probe = new MixDrawingProbe;
        picture.TypedLayer(hvlayer::Fittings)->AddObject(probe);
        m->Valve = nullptr;
        picture.SelectedCount = c.Selected;
        DrawingSuspended = true;
        m->ConnectWithOthers();
        EXPECT_TRUE(DrawingSuspended) << "the switch is put back";
        DrawingSuspended = false;
        ASSERT_FALSE(probe->Seen.empty());
        for (bool suspended : probe->Seen) EXPECT_EQ(suspended, !c.DrawsWhileJoining);
        picture.FreeGraphObject(probe);
        m->Valve = valve;
    }
    picture.SelectedCount = 0;
}

} // namespace
