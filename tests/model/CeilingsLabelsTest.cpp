// Ceilings and object labels: a ceiling's level, thickness and anchor for either sign of its
// extents, its faces on screen and in DXF; the lines, layer and description of labels linked to
// installation objects and rooms; and their picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/TestUtil.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/ObjStream16.h"
#include "model/ArmAkces.h"
#include "model/GrHvobj.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/Pom.h"
#include "model/Przew.h"
#include "platform/gui/Graphics.h"
#include "drawing16/DXFCanvas.h"
#include "DxfText.h"
#include "RiserFixture.h"

namespace {

class CeilingsLabels : public RiserDocument {
protected:
    TStropObject* Ceiling(int32_t x, int32_t y, int32_t dx, int32_t dy)
    {
        return AddTo<TStropObject>(hvlayer::Ceilings, x, y, x + dx, y + dy);
    }
    TObjectLabel* Label(int32_t x, int32_t y)
    {
        auto* l = new TObjectLabel(x, y);
        EXPECT_TRUE(picture->TypedLayer("Etykiety")->AddObject(l));
        return l;
    }
};

TEST_F(CeilingsLabels, CeilingLevelThicknessAndAnchorForBothSigns)
{
    struct TCase {
        const char* Name;
        int32_t DX, DY;
        int32_t Top;
        const char* Description;
    };
    // The slab lies at (1000, 500); its upper face is the edge with the smaller Y, and picture
    // levels count upward.
    const TCase cases[] = {
        {"positive extents", 400, 25, 500, "Перекрытие между этажами  Отметка=-5.00  Dпер.=0.25  Lпер.=4.00"},
        {"negative thickness", 400, -25, 475, "Перекрытие между этажами  Отметка=-4.75  Dпер.=0.25  Lпер.=4.00"},
        {"negative length", -400, 25, 500, "Перекрытие между этажами  Отметка=-5.00  Dпер.=0.25  Lпер.=4.00"},
        {"both negative", -400, -25, 475, "Перекрытие между этажами  Отметка=-4.75  Dпер.=0.25  Lпер.=4.00"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        TStropObject* slab = Ceiling(1000, 500, c.DX, c.DY);
        std::string text;
        slab->GetDescription(text);
        EXPECT_EQ(text, c.Description);
        const int32_t left = std::min(1000, 1000 + c.DX), right = std::max(1000, 1000 + c.DX);
        struct TAnchor {
            int32_t X, ExpectedX;
        };
        for (const TAnchor& a : {TAnchor{200, left}, TAnchor{5000, right}, TAnchor{left + 30, left + 30}}) {
            int32_t x = a.X, y = 9000;
            EXPECT_FALSE(slab->GetAnchorPoint(x, y, okSupplyPipe)) << "a ceiling joins nothing";
            EXPECT_EQ(x, a.ExpectedX);
            EXPECT_EQ(y, c.Top);
        }
    }
}

TEST_F(CeilingsLabels, CeilingDrawsAndWritesItsFacesOnly)
{
    TStropObject* slab = Ceiling(20, 30, 100, 20);
    TBitmap b(160, 80);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 160, 80});
    slab->PrepareDrawTools(dc);
    slab->Draw(dc, &dc, 1.0);
    EXPECT_GT(CountColor(b, {30, 29, 110, 32}, clWhite), 0);
    EXPECT_LT(CountColor(b, {30, 29, 110, 32}, clWhite), 80 * 3) << "the upper face";
    EXPECT_LT(CountColor(b, {30, 49, 110, 52}, clWhite), 80 * 3) << "the lower face";
    EXPECT_EQ(CountColor(b, {15, 35, 25, 45}, clWhite), 100) << "no side";

    TMemoryStream out;
    TDXFCanvas canvas(out);
    slab->ExportDXF(canvas, nullptr);
    EXPECT_EQ(DxfCount(DxfTextOf(out), "\r\nLINE\r\n"), 2u);
}

// The slab's line-symbol byte, kept through the project stream, draws its faces dashed: the gaps of
// the dashes (15 on, 10 off from the slab's left end) stay blank, on both faces.
TEST_F(CeilingsLabels, CeilingWithItsLineSymbolByteDrawsDashedFaces)
{
    for (const uint8_t symbol : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(symbol));
        TStropObject* slab = Ceiling(20, 30, 100, 20);
        slab->ObjectSubtype = symbol;
        TObjectStream16 s;
        s.Put(*slab);
        s.SetPosition(0);
        auto read = s.Get();
        auto* stored = dynamic_cast<TStropObject*>(read.get());
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->ObjectSubtype, symbol);
        stored->Layer = slab->Layer;

        TBitmap b(160, 80);
        TCanvas& dc = *b.GetCanvas();
        dc.Brush->SetColor(clWhite);
        dc.FillRect({0, 0, 160, 80});
        stored->PrepareDrawTools(dc);
        stored->Draw(dc, &dc, 1.0);
        stored->Layer = nullptr;
        for (const int y : {30, 50}) {
            const int gap = CountColor(b, {37, y - 1, 44, y + 2}, clWhite);
            const int dash = CountColor(b, {22, y - 1, 33, y + 2}, clWhite);
            EXPECT_LT(dash, 11 * 3) << "a dash at " << y;
            if (symbol) EXPECT_EQ(gap, 7 * 3) << "a gap at " << y;
            else EXPECT_LT(gap, 7 * 3) << "a plain face at " << y;
        }
    }
}

TEST_F(CeilingsLabels, LabelTakesTheLinesAndLayerOfItsObject)
{
    TObjectLabel* label = Label(50, 50);
    EXPECT_EQ(label->GetTextLineCount(), 1);
    std::string line;
    label->GetTextLine(0, line);
    EXPECT_EQ(line, "Несвязанный ");
    std::string text;
    label->GetDescription(text);
    EXPECT_EQ(text.rfind("Несвязанное описание элемента оборудования.  X=0.50  Y=-0.50  Слой: ", 0), 0u) << text;

    auto* radiator = new TGrzejnik(200, 200);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::Radiators)->AddObject(radiator));
    auto* fitting = new TArmObject(400, 100);
    fitting->Symbol = "ZV20";
    ASSERT_TRUE(picture->TypedLayer(hvlayer::Fittings)->AddObject(fitting));
    auto* pipe = AddTo<TPrzewodZ>(hvlayer::SupplyPipes, 0, 300, 400, 300);
    auto* ceiling = Ceiling(0, 500, 100, 20);
    struct TCase {
        TGraphObject16* Linked;
        const char* Layer;
    };
    for (const TCase& c : {TCase{radiator, "Grzejniki rzuty"}, TCase{fitting, "Etykiety armatury"},
                           TCase{pipe, "Etykiety przewodów"}, TCase{ceiling, "Etykiety"}}) {
        label->SetLinkedObject(c.Linked);
        ASSERT_NE(label->Layer, nullptr);
        EXPECT_EQ(label->Layer, picture->TypedLayer(c.Layer)) << c.Layer;
        EXPECT_EQ(c.Linked->LinkedObject, label);
        EXPECT_EQ(label->GetTextLineCount(), c.Linked->GetTextLineCount());
    }
    label->SetLinkedObject(fitting);
    label->GetTextLine(0, line);
    EXPECT_EQ(line, "ZV20");
    EXPECT_EQ(ceiling->LinkedObject, nullptr) << "the former partner lets go";
    label->GetDescription(text);
    EXPECT_EQ(text.rfind("Описание элемента оборудования.;  X=", 0), 0u) << text;
    // Unlinked, the label stays where it is.
    label->SetLinkedObject(nullptr);
    EXPECT_EQ(label->Layer, picture->TypedLayer("Etykiety armatury"));
    EXPECT_EQ(fitting->LinkedObject, nullptr);

    // A stored link that names nothing reads back unlinked.
    label->LinkedObjectId = 4711;
    label->ResolveLinks();
    EXPECT_EQ(label->LinkedObject, nullptr);
    TKindSet16 kinds;
    label->GetLinkableKinds(kinds);
    EXPECT_TRUE(kinds.test(60));
    EXPECT_FALSE(kinds.test(65));
}

TEST_F(CeilingsLabels, RoomLabelOnPlansShowsTheRoomsNonEmptyLines)
{
    auto* rect = AddTo<TPomObject>(hvlayer::Rooms, 0, 0, 200, 100);
    auto* room = new TPom;
    room->Symbol = "101";
    room->DesignTemperature = 20;
    picture->RoomList->AtInsert(picture->RoomList->GetCount(), room);
    room->AddRoomObject(rect);
    auto* label = new TPomLabelObjectRzut(20, 20);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::RoomLabels)->AddObject(label));
    std::string line;
    EXPECT_EQ(label->GetTextLineCount(), 1);
    label->GetTextLine(0, line);
    EXPECT_EQ(line, "%BНесвязанные ");

    label->SetLinkedObject(rect);
    struct TCase {
        int32_t Flags;
        const char* Description;
        int32_t Count;
        const char* Lines[3];
    };
    const TCase cases[] = {
        {0x07, "", 2, {"%B101", "+20°C", "+20°C"}},
        {0x07, "Kuchnia", 3, {"%B101", "Kuchnia", "+20°C"}},
        {0x04, "", 1, {"%B+20°C", "+20°C", "+20°C"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Flags);
        doc->LabelMasks[0] = c.Flags;
        room->Description = c.Description;
        EXPECT_EQ(label->GetTextLineCount(), c.Count);
        for (int i = 0; i < 3; ++i) {
            label->GetTextLine(i, line);
            EXPECT_EQ(line, c.Lines[i]) << i;
        }
    }
    std::string text;
    label->GetDescription(text);
    EXPECT_EQ(text.rfind("Описание помещения.  X=", 0), 0u) << text;
}

TEST_F(CeilingsLabels, CeilingsAndLabelsPicture)
{
    TBitmap b(500, 260);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 500, 260});
    Ceiling(20, 40, 460, 15);
    Ceiling(20, 200, 460, -15);
    auto* fitting = new TArmObject(150, 120);
    fitting->SetStyle(5);
    fitting->Symbol = "ZK25";
    ASSERT_TRUE(picture->TypedLayer(hvlayer::Fittings)->AddObject(fitting));
    TObjectLabel* linked = Label(150, 100);
    linked->SetLinkedObject(fitting);
    Label(350, 120);
    picture->Paint(dc, {-64000, -64000, 64000, 64000}, 1.0);
    b.SaveToFile(ScreenshotPath("model-ceilings-labels.png"));
    EXPECT_LT(CountColor(b, {30, 39, 470, 42}, clWhite), 440 * 3);
    EXPECT_LT(CountColor(b, {300, 100, 420, 140}, clWhite), 120 * 40) << "the unlinked label's text";
}

} // namespace
