// The other heat receiver on the drawing: where pipes join it, its hit tests, handles, mirroring
// and texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RiserFixture.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/EmptyValues.h"
#include "foundation/Utils16.h"
#include "model/HvVectPicture.h"
#include "model/OdbInny.h"
#include "model/Przew.h"

namespace {

// A receiver of that subtype at (100, 200) as the drawing tool makes it.
std::unique_ptr<TOdbInny> OtherMake(uint8_t subtype)
{
    auto r = std::make_unique<TOdbInny>(100, 200);
    r->SetStyle(subtype);
    r->SetDefaultGeometry();
    return r;
}

class OtherReceiverDrawing : public RiserDocument {
protected:
    // A receiver of that subtype at (100, 200) on the other receivers' layer.
    TOdbInny* Place(uint8_t subtype)
    {
        TOdbInny* r = OtherMake(subtype).release();
        EXPECT_TRUE(picture->TypedLayer(hvlayer::OtherReceivers)->AddObject(r));
        return r;
    }
};

TEST(OtherReceiverDrawingPlain, WherePipesJoin)
{
    struct Case {
        const char* What;
        uint8_t Subtype;
        int16_t Kind;
        int32_t InX, InY;
        uint8_t Code;
        int32_t X, Y;
    } cases[] = {
        // Marks at (105, 205) and (125, 205).
        {"marks: the supply mark", 0, 58, 107, 207, 1, 105, 205},
        {"marks: a supply pipe takes the nearer return mark", 0, 58, 123, 205, 2, 125, 205},
        {"marks: halfway the supply mark stays", 0, 59, 115, 205, 1, 105, 205},
        // Air heater 70 x -100: points 5 above the top and below the bottom.
        {"air heater: top left", 1, 58, 90, 190, 1, 100, 195},
        {"air heater: bottom left", 1, 58, 95, 110, 2, 100, 105},
        {"air heater: top right", 1, 59, 168, 190, 2, 170, 195},
        {"air heater: bottom right", 1, 59, 175, 100, 2, 170, 105},
        // Water heater: 20 off the box.
        {"water heater: top left", 2, 58, 101, 181, 1, 100, 180},
        {"water heater: bottom right", 2, 59, 171, 121, 2, 170, 120},
        // Floor loop 200 x -20.
        {"floor loop: bottom left", 3, 59, 100, 186, 2, 100, 185},
        {"an unknown form takes nothing", 7, 58, 100, 200, 255, 100, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        auto r = OtherMake(c.Subtype);
        int32_t x = c.InX, y = c.InY;
        EXPECT_EQ(r->GetAnchorPosition(x, y, c.Kind), c.Code);
        EXPECT_EQ(x, c.X);
        EXPECT_EQ(y, c.Y);
        EXPECT_EQ(r->GetAnchorPoint(x, y, c.Kind), c.Code != 255);
    }
}

TEST(OtherReceiverDrawingPlain, TakenSideRefusesItsKind)
{
    auto r = OtherMake(1);
    v16::TConnector supply(100, 195);
    r->StartNode = &supply;
    r->SupplyPosition = 1;
    r->ReturnPosition = 2;
    int32_t x = 100, y = 195;
    EXPECT_EQ(r->GetAnchorPosition(x, y, 58), 255);
    EXPECT_EQ(r->ReturnPosition, 255) << "a missing return node forgets its position";
    EXPECT_EQ(r->SupplyPosition, 1);
    x = 170, y = 105;
    EXPECT_EQ(r->GetAnchorPosition(x, y, 59), 2);
    EXPECT_EQ(r->ReturnPosition, 2);
    r->StartNode = nullptr;
    r->EndNode = &supply;
    EXPECT_EQ(r->GetAnchorPosition(x, y, 59), 255);
    EXPECT_EQ(r->SupplyPosition, 255);
    r->EndNode = nullptr;
}

TEST(OtherReceiverDrawingPlain, HitTests)
{
    // Marks at (105, 205) and (125, 205); the heat text centred on (115, 190).
    auto marks = OtherMake(0);
    ASSERT_EQ(marks->TextX, 15);
    ASSERT_EQ(marks->TextY, 0);
    struct Case {
        int32_t X, Y;
        int32_t Connector, Distance;
    } cases[] = {
        {106, 206, 0, 0},    // on a mark
        {105, 215, 10, 10},  // below the supply mark
        {115, 195, 14, 0},   // inside the text, half a text height from its centre
        {115, 175, 32, 15},  // above the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y));
        EXPECT_EQ(marks->ConnectorDistance(c.X, c.Y), c.Connector);
        EXPECT_EQ(marks->DistanceTo(c.X, c.Y), c.Distance);
    }
    // The selection meets the text box or the marks' line, nothing else.
    marks->SymbolWidth = 40;
    EXPECT_TRUE(marks->IntersectsRect({110, 182, 120, 186}));
    EXPECT_TRUE(marks->IntersectsRect({90, 198, 140, 202}));
    EXPECT_FALSE(marks->IntersectsRect({100, 230, 140, 240}));
    EXPECT_FALSE(marks->IntersectsRect({140, 170, 150, 175}));

    // The other forms are hit on their symbol only.
    auto heater = OtherMake(1);
    EXPECT_EQ(heater->DistanceTo(130, 150), 0);
    EXPECT_EQ(heater->DistanceTo(130, 220), 20);
    EXPECT_EQ(heater->ConnectorDistance(130, 220), 20);
}

TEST(OtherReceiverDrawingPlain, Mirroring)
{
    auto marks = OtherMake(0);
    marks->MirrorX(200);
    // Each mark lands on its mirror image; the supply mark stays the start mark.
    EXPECT_EQ(marks->X + 5, 2 * 200 - 105);
    EXPECT_EQ(marks->X + marks->DX - 5, 2 * 200 - 125);
    EXPECT_EQ(marks->TextX, -15);
    EXPECT_EQ(marks->Mirrored, 0);
    marks->MirrorX(200);
    EXPECT_EQ(marks->X, 100);
    EXPECT_EQ(marks->DX, 30);

    auto heater = OtherMake(2);
    heater->MirrorX(200);
    EXPECT_EQ(heater->X, 230);
    EXPECT_EQ(heater->DX, 70);
    EXPECT_EQ(heater->Mirrored, 1);
}

TEST(OtherReceiverDrawingPlain, Texts)
{
    auto r = OtherMake(1);
    struct Case {
        const char* Symbol;
        const char* Size;
        const char* Description;
        const char* Label;
    } cases[] = {
        {"NW-2", "40 kW", "hall", "NW-2 40 kW"},
        {"NW-2", "", "hall", "NW-2"},
        {"", "40 kW", "hall", "40 kW"},
        {"", "", "hall", "hall"},
        {"", "", "   ", "Калорифер (нагреватель воздуха)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        r->SetDisplaySymbol(c.Symbol);
        r->SetSize(c.Size);
        r->SetDescription(c.Description);
        std::string text;
        r->GetLabelText(text);
        EXPECT_EQ(text, c.Label);
        r->GetTextLine(1, text);
        EXPECT_EQ(text, c.Description);
    }
    r->SetDisplaySymbol("  NW-2 ");
    r->SetSize(" 40 kW");
    r->SetDisplayProducer(" Maker ");
    r->SetCatSymbol("NW ");
    EXPECT_EQ(r->DisplaySymbol, "NW-2");
    EXPECT_EQ(r->Size, "40 kW");
    EXPECT_EQ(r->DisplayProducer, "Maker");
    EXPECT_EQ(r->CatSymbol, "NW");

    r->HeatOutput = 12500;
    r->DesignFlow = 0.25;
    r->Resistance = 3000;
    r->Capacity = 12;
    r->SetDescription("hall");
    std::string line;
    r->GetDataTableLine(line);
    EXPECT_EQ(line, " 12500¦ 0.2500¦    ¦  3000¦  12 ¦NW-2                ¦40 kW               ¦hall" +
                        std::string(36, ' '));
    r->HeatOutput = EmptyInt;
    r->DesignFlow = EmptyReal;
    r->DesignCooling = 15;
    r->Capacity = EmptySmallInt;
    r->GetDataTableLine(line);
    EXPECT_EQ(line.substr(0, 38), "      ¦       ¦ 15 ¦  3000¦     ¦");
}

TEST_F(OtherReceiverDrawing, DescriptionInPictureUnits)
{
    TOdbInny* r = Place(0);
    picture->OriginX = 50;
    std::string text;
    r->GetDescription(text);
    const std::string y = FloatToStrWidth(0, 2, r->Layer->ToPictureY(200) / 100.0);
    EXPECT_EQ(text, "Точка подключения потребителя  X=0.50  Y=" + y);
    picture->OriginX = 0;
}

TEST_F(OtherReceiverDrawing, PipesJoinTheMarksNotTheText)
{
    TOdbInny* r = Place(0);
    // A supply pipe ending at the heat text's centre is no pipe at a mark.
    auto* atText = AddTo<TPrzewodZ>(hvlayer::SupplyPipes, 40, 190, 115, 190);
    r->ConnectWithOthers();
    EXPECT_EQ(r->StartNode, nullptr);
    EXPECT_EQ(atText->EndNode, nullptr);

    auto* supply = AddTo<TPrzewodZ>(hvlayer::SupplyPipes, 40, 206, 104, 206);
    auto* ret = AddTo<TPrzewodP>(hvlayer::ReturnPipes, 126, 204, 180, 204);
    r->ConnectWithOthers();
    ASSERT_NE(r->StartNode, nullptr);
    EXPECT_EQ(supply->EndNode, r->StartNode);
    EXPECT_EQ(supply->X + supply->DX, 105);
    EXPECT_EQ(supply->Y + supply->DY, 205);
    ASSERT_NE(r->EndNode, nullptr);
    EXPECT_EQ(ret->StartNode, r->EndNode);
    EXPECT_EQ(ret->X, 125);
    EXPECT_EQ(atText->EndNode, nullptr);

    // A run lets go of a node that joins nothing else.
    r->StartNode->DetachObject(supply);
    ASSERT_EQ(supply->EndNode, nullptr);
    r->ResetState();
    EXPECT_EQ(r->StartNode, nullptr);
    EXPECT_NE(r->EndNode, nullptr);
}

TEST_F(OtherReceiverDrawing, HandlesMoveMarksWithTheirPipesAndTheText)
{
    TOdbInny* r = Place(0);
    auto* supply = AddTo<TPrzewodZ>(hvlayer::SupplyPipes, 40, 205, 105, 205);
    auto* ret = AddTo<TPrzewodP>(hvlayer::ReturnPipes, 125, 205, 180, 205);
    r->ConnectWithOthers();
    ASSERT_EQ(supply->EndNode, r->StartNode);
    ASSERT_EQ(ret->StartNode, r->EndNode);

    r->Select();
    const std::pair<int32_t, int32_t> handles[] = {{100, 210}, {130, 210}, {115, 180}};
    for (int h = 0; h < 3; ++h) {
        ASSERT_NE(picture->Handles[h], nullptr) << h + 1;
        EXPECT_EQ(picture->Handles[h]->Target, r);
        EXPECT_EQ(std::make_pair(picture->Handles[h]->X, picture->Handles[h]->Y), handles[h]) << h + 1;
    }
    picture->ClearSelectors();

    // Handle 3 moves the text alone.
    r->MoveHandle(3, 0, 0, 7, -4);
    EXPECT_EQ(r->X + r->TextX, 122);
    EXPECT_EQ(r->Y + r->TextY, 196);
    EXPECT_EQ(r->X, 100);
    // Handle 2 moves the return mark down by 20 with its pipe.
    r->MoveHandle(2, 130, 230, 0, 20);
    EXPECT_EQ(r->Y + r->DY, 220);
    EXPECT_EQ(ret->Y, 225);
    EXPECT_EQ(supply->Y, 205);
    // Handle 1 moves the supply mark left by 10; its pipe follows and the text stays.
    r->MoveHandle(1, 90, 210, -10, 0);
    EXPECT_EQ(r->X, 90);
    EXPECT_EQ(r->X + r->TextX, 122);
    EXPECT_EQ(r->Y + r->TextY, 196);
    EXPECT_EQ(supply->X + supply->DX, r->X + 5);
    EXPECT_EQ(ret->X, 125);
}

TEST_F(OtherReceiverDrawing, MirroredMarksDragTheOtherSidesPipe)
{
    TOdbInny* r = Place(0);
    // The supply comes in at the end mark: the receiver is mirrored.
    auto* supply = AddTo<TPrzewodZ>(hvlayer::SupplyPipes, 125, 205, 180, 205);
    auto* ret = AddTo<TPrzewodP>(hvlayer::ReturnPipes, 40, 205, 105, 205);
    r->ConnectWithOthers();
    ASSERT_NE(r->StartNode, nullptr);
    ASSERT_EQ(r->StartNode->X, 125);
    r->MoveHandle(1, 90, 210, -10, 0);
    EXPECT_EQ(r->Mirrored, 1);
    EXPECT_EQ(ret->X + ret->DX, 95);
    EXPECT_EQ(supply->X, 125);
}

TEST_F(OtherReceiverDrawing, OtherFormsHaveNoHandles)
{
    TOdbInny* r = Place(1);
    r->Select();
    for (TSelector16* h : picture->Handles) EXPECT_EQ(h, nullptr);
}

} // namespace
