// The heat source on the drawing and in a calculation run: where its pipes join it, its hit
// test, its connection checks, older files and mirroring kept over saving, and its symbols.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalog16/DztFixtures.h"
#include "common/TestUtil.h"
#include "drawing16/DXFCanvas.h"
#include "drawing16/DxfRead16.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/ErrorItem16.h"
#include "foundation/HvFileStream.h"
#include "foundation/ObjStream16.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "model/ZCObject.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Streams.h"

namespace {

std::unique_ptr<TZCObject> HsMake(uint8_t kind, int32_t x = 100, int32_t y = 200)
{
    auto source = std::make_unique<TZCObject>(x, y);
    source->ObjectSubtype = kind;
    source->SetDefaultSize();
    return source;
}

// The message ids the checks posted since the last call.
std::vector<uint16_t> HsMessages(TKvTestErrors& errors)
{
    std::vector<uint16_t> ids;
    for (const auto& item : errors.Items()) ids.push_back(item->MessageId);
    return ids;
}

} // namespace

TEST(HeatSourceBehaviour, WherePipesJoin)
{
    // Origin (100, 200), each kind at its default size.
    struct Case {
        uint8_t Kind;
        bool Mirrored;
        uint8_t PipeKind;
        int32_t InX;
        int32_t X, Y;
        uint8_t Code;
    };
    const Case cases[] = {
        {hsFloorBoiler, false, 58, 0, 140, 110, 1},     {hsFloorBoiler, false, 59, 0, 140, 170, 2},
        {hsWallBoiler, false, 58, 0, 140, 200, 1},      {hsWallBoiler, false, 59, 0, 120, 200, 2},
        {hsWallBoiler, true, 58, 0, 120, 200, 2},       {hsWallBoiler, true, 59, 0, 140, 200, 1},
        {hsExchanger, false, 58, 114, 100, 100, 1},     {hsExchanger, false, 58, 115, 130, 100, 1},
        {hsExchanger, false, 59, 116, 130, 180, 2},     {hsExchanger, false, 59, 90, 100, 180, 2},
        {hsPlateExchanger, false, 58, 0, 130, 130, 1},  {hsPlateExchanger, false, 59, 0, 130, 180, 2},
        {hsSupplyPoint, false, 58, 0, 120, 205, 1},     {hsSupplyPoint, false, 59, 0, 105, 205, 2},
        {hsSupplyPoint, false, 72, 0, 105, 205, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Kind) + " pipe " + std::to_string(c.PipeKind) + " at " + std::to_string(c.InX));
        auto source = HsMake(c.Kind);
        source->Mirrored = c.Mirrored;
        int32_t x = c.InX, y = 0;
        EXPECT_EQ(source->GetAnchorPosition(x, y, c.PipeKind), c.Code);
        EXPECT_EQ(x, c.X);
        EXPECT_EQ(y, c.Y);
    }
    auto unknown = HsMake(5);
    int32_t x = 0, y = 0;
    EXPECT_EQ(unknown->GetAnchorPosition(x, y, 58), 255);
}

TEST(HeatSourceBehaviour, SecondSupplyPipeStaysFree)
{
    auto source = HsMake(hsFloorBoiler);
    v16::TConnector node(140, 110);
    source->StartNode = &node;
    source->SupplyPosition = 1;
    int32_t x = 0, y = 0;
    EXPECT_EQ(source->GetAnchorPosition(x, y, 58), 255);
    EXPECT_FALSE(source->GetAnchorPoint(x, y, 58));
    EXPECT_EQ(source->GetAnchorPosition(x, y, 59), 2);
    source->StartNode = nullptr;
    // An empty node forgets its position.
    EXPECT_EQ(source->GetAnchorPosition(x, y, 59), 2);
    EXPECT_EQ(source->SupplyPosition, 255);
}

TEST(HeatSourceBehaviour, SupplyPointHitNearItsPoints)
{
    auto point = HsMake(hsSupplyPoint, 0, 0);
    // Reference points (5, 5), (20, 5), (5, 15) and (20, 15).
    struct Case {
        int32_t X, Y, Distance;
    };
    const Case cases[] = {{5, 10, 0}, {25, 15, 0}, {20, 0, 0}, {5, 21, 6}, {12, 30, 17}, {-1, 5, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y));
        EXPECT_EQ(point->DistanceTo(c.X, c.Y), c.Distance);
    }
    EXPECT_TRUE(point->IntersectsRect({10, 18, 12, 22}));
    EXPECT_FALSE(point->IntersectsRect({10, 22, 12, 30}));
    // Boilers are hit over their rectangle.
    auto boiler = HsMake(hsFloorBoiler, 0, 0);
    EXPECT_EQ(boiler->DistanceTo(40, -60), 0);
    EXPECT_EQ(boiler->DistanceTo(90, -60), 10);
}

TEST(HeatSourceBehaviour, ConnectionChecks)
{
    TKvTestErrors errors;
    THvVectPicture picture(nullptr);
    auto* source = new TZCObject(0, 300);
    source->SetDefaultSize();
    source->ObjectNumber = 3;
    picture.TypedLayer(hvlayer::HeatSources)->AddObject(source);

    source->CheckHeatSource();
    EXPECT_EQ(HsMessages(errors), std::vector<uint16_t>{59112});

    auto* returnNode = new v16::TConnector(40, 330);
    picture.AddToConnectorsLayer(returnNode);
    returnNode->AttachObject(source);
    source->EndNode = returnNode;
    source->CheckHeatSource();
    EXPECT_EQ(HsMessages(errors), std::vector<uint16_t>{59113});
    EXPECT_EQ(source->HeightDifference(), 0);

    auto* supplyNode = new v16::TConnector(40, 210);
    picture.AddToConnectorsLayer(supplyNode);
    supplyNode->AttachObject(source);
    source->StartNode = supplyNode;
    source->CheckHeatSource();
    EXPECT_TRUE(HsMessages(errors).empty());
    EXPECT_DOUBLE_EQ(source->HeightDifference(), 1.2);

    source->EndNode = nullptr;
    returnNode->DetachObject(source);
    source->CheckHeatSource();
    EXPECT_EQ(HsMessages(errors), std::vector<uint16_t>{59114});

    // A second heat source whose corner lies inside the first.
    auto* other = new TZCObject(70, 250);
    other->ObjectSubtype = hsWallBoiler;
    other->SetDefaultSize();
    picture.TypedLayer(hvlayer::HeatSources)->AddObject(other);
    other->CheckHeatSource();
    const std::vector<uint16_t> overlap = HsMessages(errors);
    ASSERT_FALSE(overlap.empty());
    EXPECT_EQ(overlap.front(), 59117);
}

TEST(HeatSourceBehaviour, MirroredFlagKeptOverSaving)
{
    auto boiler = HsMake(hsWallBoiler);
    boiler->MirrorX(100);
    EXPECT_EQ(boiler->Mirrored, 1);
    boiler->SymbolText = "WB-24";
    auto read = ReloadedByCode(*boiler);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Mirrored, 1);
    EXPECT_EQ(read->SymbolText, "WB-24");
    // Its supply stays on the left after reading.
    int32_t x = 0, y = 0, rx = 0, ry = 0;
    boiler->GetAnchorPosition(x, y, 58);
    read->GetAnchorPosition(rx, ry, 58);
    EXPECT_EQ(rx, x);
    EXPECT_EQ(rx, read->X + 20);
    boiler->MirrorX(100);
    EXPECT_EQ(boiler->Mirrored, 0);
    EXPECT_EQ(boiler->X, 100);
}

TEST(HeatSourceBehaviour, OlderProjectsTakeTheDefaultSize)
{
    struct Case {
        uint8_t Kind;
        int32_t DX, DY, Y;
    };
    const Case cases[] = {{hsFloorBoiler, 80, -120, 200}, {hsExchanger, 30, -120, 200}, {hsSupplyPoint, 25, 0, 170}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        auto source = HsMake(c.Kind);
        source->SetGeometry(100, 200, 40, -40);
        TObjectStream16 s;
        s.Put(*source);
        s.SetPosition(0);
        // 2.10
        SetFileVersionIndex16(ProjectFileTable16, 7);
        std::unique_ptr<TStreamableObject16> read = s.Get();
        SetFileVersionIndex16(ProjectFileTable16, 0);
        auto* typed = dynamic_cast<TZCObject*>(read.get());
        ASSERT_NE(typed, nullptr);
        EXPECT_EQ(typed->DX, c.DX);
        EXPECT_EQ(typed->DY, c.DY);
        EXPECT_EQ(typed->Y, c.Y);
    }
    // The newest files keep what was drawn.
    auto source = HsMake(hsFloorBoiler);
    source->SetGeometry(100, 200, 40, -40);
    auto read = ReloadedByCode(*source);
    EXPECT_EQ(read->DX, 40);
    EXPECT_EQ(read->DY, -40);
}

TEST(HeatSourceBehaviour, FiveKindsPlainAndMirrored)
{
    THvVectPicture picture(nullptr);
    TLayer16* layer = picture.TypedLayer(hvlayer::HeatSources);
    TBitmap b(800, 460);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 800, 460});
    std::vector<TZCObject*> sources;
    for (int row = 0; row < 2; ++row)
        for (uint8_t kind = 0; kind <= hsSupplyPoint; ++kind) {
            auto* source = new TZCObject(60 + 150 * kind, 170 + 230 * row);
            source->ObjectSubtype = kind;
            source->SetDefaultSize();
            layer->AddObject(source);
            if (row == 1) {
                // Mirrored in place about its own middle.
                const int32_t middle = source->X + source->DX / 2;
                source->MirrorX(middle);
            }
            sources.push_back(source);
        }
    for (TZCObject* source : sources) {
        source->PrepareDrawTools(dc);
        source->Draw(dc, nullptr, 1.0);
    }
    b.SaveToFile(ScreenshotPath("model-heat-sources.png"));

    // Boilers in the layer's colour; supply marks red, return marks blue.
    EXPECT_EQ(b.GetPixel(60, 110), clBlack);
    EXPECT_EQ(b.GetPixel(100, 140), clBlue);
    EXPECT_EQ(b.GetPixel(100, 80), clRed);
    // The wall boiler's supply mark sits on the right, mirrored on the left.
    EXPECT_EQ(b.GetPixel(210 + 40, 170), clRed);
    EXPECT_EQ(b.GetPixel(210 + 20, 170), clBlue);
    EXPECT_EQ(b.GetPixel(210 + 20, 400), clRed);
    EXPECT_EQ(b.GetPixel(210 + 40, 400), clBlue);
    // The supply point's two triangles; mirrored, the return one stands on the right.
    EXPECT_GT(CountColor(b, {660, 170, 690, 200}, clRed), 20);
    EXPECT_GT(CountColor(b, {660, 170, 690, 200}, clBlue), 20);
    EXPECT_GT(CountColor(b, {675, 400, 690, 425}, clBlue), 20);
    EXPECT_GT(CountColor(b, {655, 400, 675, 425}, clRed), 20);
}

TEST(HeatSourceBehaviour, SupplyPointMirroredTwiceComesBack)
{
    auto point = HsMake(hsSupplyPoint, 0, 0);
    point->MirrorX(100);
    // Its return point (5, 5) and supply point (20, 5) land at 195 and 180.
    int32_t x = 0, y = 0;
    EXPECT_EQ(point->GetAnchorPosition(x, y, 59), 2);
    EXPECT_EQ(x, 195);
    EXPECT_EQ(point->GetAnchorPosition(x, y, 58), 1);
    EXPECT_EQ(x, 180);
    EXPECT_EQ(point->Mirrored, 0);
    point->MirrorX(100);
    EXPECT_EQ(point->X, 0);
    EXPECT_EQ(point->DX, 25);
}

TEST(HeatSourceBehaviour, NearPipeEndsJoinTheirSide)
{
    const int32_t saved = ConnectionCatchDistance;
    ConnectionCatchDistance = 10;
    THvVectPicture picture(nullptr);
    auto* source = new TZCObject(0, 200);
    source->ObjectSubtype = hsExchanger;
    source->SetDefaultSize();
    picture.TypedLayer(hvlayer::HeatSources)->AddObject(source);
    // Ends 4 units right of the exchanger and far away.
    auto* supply = new TPrzewodZ(34, 120, 34, -300);
    auto* far = new TPrzewodZ(500, 500, 600, 500);
    auto* ret = new TPrzewodP(300, 190, 32, 190);
    picture.TypedLayer(hvlayer::SupplyPipes)->AddObject(far);
    picture.TypedLayer(hvlayer::SupplyPipes)->AddObject(supply);
    picture.TypedLayer(hvlayer::ReturnPipes)->AddObject(ret);
    EXPECT_TRUE(source->ConnectWithOthers());
    ConnectionCatchDistance = saved;

    ASSERT_NE(source->StartNode, nullptr);
    EXPECT_EQ(source->StartNode, supply->StartNode);
    EXPECT_EQ(source->SupplyPosition, 1);
    // The right edge, 20 above the symbol.
    EXPECT_EQ(source->StartNode->X, 30);
    EXPECT_EQ(source->StartNode->Y, 100);
    ASSERT_NE(source->EndNode, nullptr);
    EXPECT_EQ(source->EndNode, ret->EndNode);
    EXPECT_EQ(source->ReturnPosition, 2);
    EXPECT_EQ(source->EndNode->Y, 180);
    EXPECT_EQ(far->StartNode, nullptr);
    EXPECT_EQ(source->GetSupplySection(), supply);
    EXPECT_EQ(source->GetReturnSection(), ret);
}

TEST(HeatSourceBehaviour, DxfFileDefinesEveryBlockItsSymbolsInsert)
{
    TLayer16 layer(nullptr);
    layer.NameStr = "Źródła ciepła";
    for (uint8_t kind = hsFloorBoiler; kind <= hsSupplyPoint; ++kind)
        layer.AddObject(HsMake(kind, 100 + 200 * kind, 300).release());
    TBitmap measure(10, 10);
    TMemoryStream out;
    WriteDXFDrawing(out, [&](TDXFCanvas& canvas) {
        layer.ExportLayerToDxf(canvas, *measure.GetCanvas());
        // A block nobody registered still gets a definition.
        canvas.InsertBlock("0", "UNKNOWN_BLOCK", 0, 0);
    });
    const std::vector<std::string> lines = DxfSplit16(out);
    const std::vector<TDxfEntity16> all = DxfEntitiesOf16(lines);
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all.front().Kind, "SECTION");
    EXPECT_EQ(all.front().Text(2), "HEADER");
    EXPECT_EQ(all.back().Kind, "EOF");

    // Walk the file: the blocks section's definitions with their entity counts, then the inserts.
    std::map<std::string, int> blocks;
    std::vector<TDxfEntity16> inserts;
    std::string section, block;
    bool blocksBeforeEntities = false;
    for (const TDxfEntity16& e : all) {
        if (e.Kind == "SECTION") {
            section = e.Text(2);
            if (section == "ENTITIES") blocksBeforeEntities = !blocks.empty();
        } else if (e.Kind == "BLOCK") {
            ASSERT_EQ(section, "BLOCKS");
            block = e.Text(2);
            EXPECT_EQ(e.Text(3), block);
            blocks[block] = 0;
        } else if (e.Kind == "ENDBLK") {
            block.clear();
        } else if (!block.empty()) {
            ++blocks[block];
        } else if (e.Kind == "INSERT") {
            EXPECT_EQ(section, "ENTITIES");
            inserts.push_back(e);
        }
    }
    EXPECT_TRUE(blocksBeforeEntities);
    // Four symbols (the supply point writes nothing) and the unknown block.
    ASSERT_EQ(inserts.size(), 5u);
    for (const TDxfEntity16& e : inserts) EXPECT_EQ(blocks.count(e.Text(2)), 1u) << e.Text(2);
    const char* names[] = {"KociolStojacy", "KociolWiszacy", "Wymiennik", "WymiennikPlyt"};
    for (int kind = 0; kind < 4; ++kind) {
        const TDxfEntity16& e = inserts[static_cast<size_t>(kind)];
        EXPECT_EQ(e.Text(2), names[kind]);
        EXPECT_DOUBLE_EQ(e.Real(10), 100 + 200 * kind);
        EXPECT_DOUBLE_EQ(e.Real(20), -300);
        EXPECT_DOUBLE_EQ(e.Real(41), 1);
        EXPECT_EQ(e.Text(8), "ISTOUNIKI_TEPLA");  // the layer's display name
        // Each symbol's block holds its outline and connection marks.
        EXPECT_GE(blocks[names[kind]], 4) << names[kind];
    }
    EXPECT_EQ(blocks["UNKNOWN_BLOCK"], 0);
    EXPECT_EQ(blocks.size(), 5u);
}
