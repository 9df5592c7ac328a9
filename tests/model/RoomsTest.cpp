// Rooms on the installation picture: the lines of room labels and tables, rooms made on demand,
// copy and paste through the clipboard, renumbering, what destroying a rectangle does to its
// room, links read back from a file, labels inside and outside their rectangle, what selecting
// a rectangle or its label reports, and the labels' DXF output.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/Units.h"
#include "common/TestUtil.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/CopyHook16.h"
#include "drawing16/GraphClipBoard16.h"
#include "drawing16/Layer16.h"
#include "foundation/EmptyValues.h"
#include "model/HvVectPicture.h"
#include "model/Pom.h"
#include "model/Przew.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Streams.h"
#include "drawing16/DXFCanvas.h"
#include "RiserFixture.h"

class Rooms : public RiserDocument {
protected:
    TPomObject* Rect(int32_t x, int32_t y, int32_t dx, int32_t dy)
    {
        return AddTo<TPomObject>(hvlayer::Rooms, x, y, x + dx, y + dy);
    }
    TPom* Room(const std::string& symbol, TPomObject* rect = nullptr)
    {
        auto* room = new TPom;
        room->Symbol = symbol;
        picture->RoomList->AtInsert(picture->RoomList->GetCount(), room);
        if (rect) room->AddRoomObject(rect);
        return room;
    }
    // Room 101, a kitchen at 20 degC losing 1500 W with 100 W of gains.
    TPom* Kitchen(TPomObject* rect)
    {
        TPom* room = Room("101", rect);
        room->Description = "Kuchnia";
        room->DesignTemperature = 20;
        room->HeatLoss = 1500;
        room->HeatGains = 100;
        return room;
    }
    int32_t RoomCount() const { return picture->RoomList->GetCount(); }
};

TEST_F(Rooms, LabelLinesPerFlagSet)
{
    TPomObject* rect = Rect(0, 0, 100, 80);
    TPom* room = Kitchen(rect);
    struct TCase {
        bool HasRoom;
        bool Results;
        int32_t Flags;
        const char* Line1;
        const char* Line2;
        const char* Line3;
    };
    const TCase cases[] = {
        {true, false, 0x1F, "101", "Kuchnia", "+20°C 1500/100 Вт"},
        {true, false, 0x0C, "", "", "+20°C 1500 Вт"},
        {true, false, 0x11, "101", "", "/100 Вт"},
        {true, false, 0x04, "", "", "+20°C"},
        {true, false, 0, "", "", ""},
        {true, true, 0x01, "101", "", ""},
        {false, false, 0x1F, " ", "", "°C / Вт"},
        {false, false, 0x0C, "", "", "°C  Вт"},
        {false, false, 0, "", "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Flags << (c.HasRoom ? " room" : " none") << (c.Results ? " results" : ""));
        doc->LabelMasks[0] = c.Results ? 0 : c.Flags;
        doc->LabelMasks[6] = c.Results ? c.Flags : 0;
        rect->ShowsResults = c.Results ? 1 : 0;
        rect->Room = c.HasRoom ? room : nullptr;
        std::string l1, l2, l3;
        rect->GetLabelLines(l1, l2, l3);
        EXPECT_EQ(l1, c.Line1);
        EXPECT_EQ(l2, c.Line2);
        EXPECT_EQ(l3, c.Line3);
    }
    rect->Room = room;
    rect->ShowsResults = 0;

    // A blank symbol shows as one blank; a negative temperature has no plus.
    room->Symbol = "";
    room->DesignTemperature = -5;
    doc->LabelMasks[0] = 0x05;
    std::string l1, l2, l3;
    rect->GetLabelLines(l1, l2, l3);
    EXPECT_EQ(l1, " ");
    EXPECT_EQ(l3, "-5°C");
}

TEST_F(Rooms, TextLinesTableLineAndDescription)
{
    TPomObject* rect = Rect(100, 200, 300, 150);
    TPom* room = Kitchen(rect);
    std::string text;
    EXPECT_EQ(rect->GetTextLineCount(), 3);
    const char* lines[] = {"%B101", "Kuchnia", "20°C 1500/100 Вт"};
    for (int32_t i = 0; i < 3; ++i) {
        rect->GetTextLine(i, text);
        EXPECT_EQ(text, lines[i]) << i;
    }
    room->Description = "  ";
    EXPECT_EQ(rect->GetTextLineCount(), 2);
    rect->GetTextLine(1, text);
    EXPECT_EQ(text, "20°C 1500/100 Вт") << "without a description the values come second";
    room->Description = "Kuchnia";

    rect->GetTableLine(text);
    EXPECT_EQ(text, "     101¦   20¦  1500¦   100¦%PKuchnia" + std::string(35, ' '));
    rect->GetDescription(text);
    EXPECT_EQ(text.rfind("Помещение: 101 Kuchnia  X=", 0), 0u) << text;
    EXPECT_NE(text.find("  dX=3.00  dY=1.50"), std::string::npos) << text;

    // Without a room: empty texts but the label's placeholders.
    room->RemoveRoomObject(rect);
    rect->GetTableLine(text);
    EXPECT_EQ(text, "");
    rect->GetDescription(text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(rect->GetTextLineCount(), 2);
    rect->GetTextLine(0, text);
    EXPECT_EQ(text, "%B");
    rect->GetTextLine(1, text);
    EXPECT_EQ(text, "°C/ Вт");
}

TEST_F(Rooms, RoomsAndLabelsOnDemand)
{
    TPomObject* rect = Rect(0, 0, 100, 80);
    EXPECT_EQ(RoomCount(), 0);
    rect->OnSelect();
    ASSERT_NE(rect->Room, nullptr);
    EXPECT_EQ(RoomCount(), 1);
    EXPECT_EQ(rect->Room->Rectangles, std::vector<TGraphObject16*>{rect});

    TPomObject* second = Rect(200, 0, 3, 3);
    second->EndChange();
    ASSERT_NE(second->Room, nullptr);
    EXPECT_NE(second->Room, rect->Room);
    EXPECT_EQ(second->DX, 5) << "a tiny rectangle grows to 5 x 5";
    EXPECT_EQ(second->DY, 5);
    ASSERT_NE(second->Label, nullptr);
    EXPECT_EQ(second->Label->Owner, second);
    EXPECT_EQ(second->Label->ObjectKind, okRoomLabel);
    EXPECT_EQ(picture->TypedLayer(hvlayer::RoomLabels)->IndexOf(second->Label), 0);

    TPomObject* narrow = Rect(300, 0, 3, 40);
    narrow->EndChange();
    EXPECT_EQ(narrow->DX, 3) << "only small in both directions grows";
    EXPECT_EQ(narrow->Label->X, 302);
    EXPECT_EQ(narrow->Label->Y, 30);
    narrow->EndChange();
    EXPECT_EQ(picture->TypedLayer(hvlayer::RoomLabels)->Count(), 2) << "one label each";
}

TEST_F(Rooms, DestructionRules)
{
    struct TCase {
        const char* What;
        bool Imported;
        bool Second;
        bool RoomStays;
    };
    const TCase cases[] = {
        {"last rectangle of a room made on demand", false, false, false},
        {"last rectangle of an imported room", true, false, true},
        {"one of two rectangles", false, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Fresh();
        TPomObject* rect = Rect(0, 0, 100, 80);
        rect->EndChange();
        TPom* room = rect->Room;
        room->Symbol = "7";
        room->Imported = c.Imported ? 1 : 0;
        if (c.Second) room->AddRoomObject(Rect(200, 0, 50, 50));
        picture->FreeGraphObject(rect);
        EXPECT_EQ(picture->FindRoom("7") != nullptr, c.RoomStays);
        EXPECT_EQ(picture->TypedLayer(hvlayer::RoomLabels)->Count(), 0) << "the label goes with its rectangle";
        if (c.RoomStays) {
            EXPECT_EQ(room->Rectangles.size(), c.Second ? 1u : 0u);
        }
    }
}

TEST_F(Rooms, CopyAndPasteThroughTheClipboard)
{
    if (!GraphClipBoard16) GraphClipBoard16 = std::make_unique<v16::TGraphClipBoard>();
    TPomObject* rect = Rect(0, 0, 100, 80);
    rect->EndChange();
    Kitchen(nullptr);
    TPom* kitchen = picture->FindRoom("101");
    rect->Room->RemoveRoomObject(rect);
    kitchen->AddRoomObject(rect);
    picture->Selection = {rect};
    GraphClipBoard16->CopySelection(*picture);
    TLayer16* rooms = picture->TypedLayer(hvlayer::Rooms);

    // A room of that symbol is joined; its data stay as they are.
    kitchen->HeatLoss = 900;
    const int32_t before = RoomCount();
    GraphClipBoard16->PasteInto(*picture);
    ASSERT_EQ(rooms->Count(), 2);
    auto* pasted = static_cast<TPomObject*>(rooms->At(1));
    EXPECT_EQ(pasted->Room, kitchen);
    EXPECT_EQ(kitchen->HeatLoss, 900);
    EXPECT_EQ(RoomCount(), before);
    ASSERT_NE(pasted->Label, nullptr) << "the copy makes its own label where the copied one stood";
    auto* pastedLabel = dynamic_cast<v16::TLineObject*>(pasted->Label);
    auto* label = dynamic_cast<v16::TLineObject*>(rect->Label);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(pastedLabel->X + pastedLabel->DX - pasted->X, label->X + label->DX - rect->X);
    EXPECT_EQ(pastedLabel->Y + pastedLabel->DY - pasted->Y, label->Y + label->DY - rect->Y);

    // Without one, the copied room comes along.
    kitchen->Symbol = "102";
    GraphClipBoard16->PasteInto(*picture);
    ASSERT_EQ(rooms->Count(), 3);
    TPom* brought = static_cast<TPomObject*>(rooms->At(2))->Room;
    ASSERT_NE(brought, nullptr);
    EXPECT_NE(brought, kitchen);
    EXPECT_EQ(brought->Symbol, "101");
    EXPECT_EQ(brought->HeatLoss, 1500);
    EXPECT_EQ(brought->Description, "Kuchnia");
    EXPECT_EQ(picture->FindRoom("101"), brought);
    GraphClipBoard16.reset();

    // A plain copy shares the room, and destroying it leaves the room to the others.
    TGraphObject16* copy = nullptr;
    rect->CopyTo(nullptr, nullptr, copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(kitchen->Rectangles.size(), 3u);
    delete copy;
    EXPECT_EQ(picture->FindRoom("102"), kitchen);
    EXPECT_EQ(kitchen->Rectangles.size(), 2u);
}

// A command that copies the selection with a copy hook installed (the storey copy) gets the
// rectangle's copy once, after the copy has its own room and no label.
TEST_F(Rooms, CopyHookSeesTheFinishedCopy)
{
    if (!GraphClipBoard16) GraphClipBoard16 = std::make_unique<v16::TGraphClipBoard>();
    TPomObject* rect = Rect(0, 0, 100, 80);
    rect->EndChange();
    Kitchen(nullptr);
    rect->Room->RemoveRoomObject(rect);
    picture->FindRoom("101")->AddRoomObject(rect);
    struct TSeen {
        TGraphObject16* Source;
        TGraphObject16* Copy;
        std::string Symbol;
        bool Labelled;
    };
    std::vector<TSeen> seen;
    ModelServices().CopyInProgress = [&seen](TGraphObject16& source, TGraphObject16& copy) {
        auto* r = dynamic_cast<TPomObject*>(&copy);
        seen.push_back({&source, &copy, r && r->Room ? r->Room->Symbol : std::string(), r && r->Label});
    };
    TGraphObject16* copy = GraphClipBoard16->AddObject(rect);
    ModelServices().CopyInProgress = nullptr;
    GraphClipBoard16.reset();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Source, rect);
    EXPECT_EQ(seen[0].Copy, copy);
    EXPECT_EQ(seen[0].Symbol, "101");
    EXPECT_FALSE(seen[0].Labelled);
}

TEST_F(Rooms, Renumbering)
{
    TPomObject* rect = Rect(0, 0, 100, 80);
    TPomObject* other = Rect(200, 0, 100, 80);
    TPom* room = Room("12", rect);
    room->AddRoomObject(other);
    const bool saved = SmallRoomNumberingSteps;
    SmallRoomNumberingSteps = true;
    rect->RoundSize();
    EXPECT_EQ(room->Symbol, "112");
    SmallRoomNumberingSteps = false;
    rect->RoundSize();
    EXPECT_EQ(room->Symbol, "1112");
    SmallRoomNumberingSteps = saved;
    other->GrowBy(7, 5);
    EXPECT_EQ(room->Symbol, "1117") << "the kind is not looked at";
    other->ShrinkBy(1, 17);
    EXPECT_EQ(room->Symbol, "1100");
    room->Symbol = "";
    rect->GrowBy(1, 5);
    EXPECT_EQ(room->Symbol, "");
    TPomObject* lonely = Rect(400, 0, 10, 10);
    EXPECT_NO_THROW(lonely->RoundSize());
    EXPECT_EQ(lonely->Room, nullptr);
}

TEST_F(Rooms, ResolveLinksFindsRoomsByPlace)
{
    // Ids run on from the first room's; an id outside the list leaves the rectangle alone.
    Room("A")->Id = 10;
    TPom* second = Room("B");
    second->Id = 11;
    struct TCase {
        int32_t RoomId;
        TPom* Expected;
    };
    const TCase cases[] = {{11, second}, {10, static_cast<TPom*>(picture->RoomList->At(0))}, {12, nullptr},
                           {9, nullptr}, {-1, nullptr}, {INT32_MIN, nullptr}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.RoomId);
        TPomObject* rect = Rect(0, 0, 50, 50);
        rect->RoomId = c.RoomId;
        rect->ResolveLinks();
        EXPECT_EQ(rect->Room, c.Expected);
        rect->EndChange();
        EXPECT_NE(rect->Room, nullptr) << "a rectangle without room gets one when it changes";
    }
}

TEST_F(Rooms, LabelsInsideAndOutside)
{
    TPomObject* rect = Rect(0, 0, 100, 80);
    rect->EndChange();
    auto* label = static_cast<TPomLabelObject*>(rect->Label);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->X, 50);
    EXPECT_EQ(label->Y, 30);

    // Dragged out: an outside label whose leader starts on the outline.
    label->SetGeometry(140, 30, 10, 5);
    EXPECT_TRUE(label->ConnectWithOthers());
    EXPECT_EQ(label->Outside, 1);
    EXPECT_EQ(label->X, 100);
    EXPECT_EQ(label->Y, 30);
    EXPECT_EQ(label->X + label->DX, 150) << "the text stays where it was dropped";
    EXPECT_EQ(label->Y + label->DY, 35);

    // Back inside: no leader to move.
    label->SetGeometry(40, 30, 10, 0);
    label->ConnectWithOthers();
    EXPECT_EQ(label->Outside, 0);
    EXPECT_EQ(label->X, 40);

    // A label without rectangle does nothing.
    TPomLabelObject orphan(0, 0, 500, 500);
    EXPECT_TRUE(orphan.ConnectWithOthers());
    EXPECT_EQ(orphan.Outside, 0);
}

TEST_F(Rooms, ScreenshotOfInsideAndOutsideLabels)
{
    doc->LabelMasks[0] = 0x1F;
    TPomObject* inside = Rect(20, 20, 140, 120);
    TPomObject* outside = Rect(200, 20, 100, 120);
    for (TPomObject* r : {inside, outside}) {
        r->EndChange();
        r->Room->Symbol = "101";
        r->Room->Description = "Kuchnia";
        r->Room->DesignTemperature = 20;
        r->Room->HeatLoss = 1500;
        r->Room->HeatGains = 100;
    }
    auto* moved = static_cast<TPomLabelObject*>(outside->Label);
    moved->SetGeometry(300, 100, 20, 50);
    moved->ConnectWithOthers();
    ASSERT_EQ(moved->Outside, 1);

    TBitmap b(420, 220);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 420, 220});
    const TDrawRect16 all{-64000, -64000, 64000, 64000};
    picture->Paint(dc, all, 1.0);
    b.SaveToFile(ScreenshotPath("model-room-labels.png"));
    auto* label = static_cast<TPomLabelObject*>(inside->Label);
    EXPECT_GT(label->Length, 0) << "drawing sets the text box";
    EXPECT_GT(label->Thickness, 0);
    // Text inside the first rectangle, and beside the moved label's text point.
    EXPECT_LT(CountColor(b, {40, 45, 140, 110}, clWhite), 100 * 65);
    EXPECT_LT(CountColor(b, {270, 140, 380, 215}, clWhite), 110 * 75);
    // The inside label is hit on its text box, the outside one on its leader.
    EXPECT_EQ(label->DistanceTo(label->X + label->DX, label->Y + label->DY + 2), 0);
    EXPECT_EQ(moved->DistanceTo(310, 125), 0);
}

TEST_F(Rooms, SelectionOfTheRectangleAndOfItsLabelIsReported)
{
    std::vector<std::pair<TGraphObject16*, bool>> events;
    picture->OnObjectSelChange = [&events](TObject*, TGraphObject16* o, bool selected) {
        events.emplace_back(o, selected);
    };
    TPomObject* rect = Rect(0, 0, 100, 80);
    using TEvents = std::vector<std::pair<TGraphObject16*, bool>>;

    // A rectangle selected without room gets one.
    rect->Select();
    EXPECT_NE(rect->Room, nullptr);
    rect->Unselect();
    EXPECT_EQ(events, (TEvents{{rect, true}, {rect, false}}));

    rect->EndChange();
    auto* label = static_cast<TPomLabelObject*>(rect->Label);
    ASSERT_NE(label, nullptr);
    struct TCase {
        const char* Name;
        int16_t RectState, LabelState;
        bool SelectLabel;
        TEvents Expected;
    };
    const TCase cases[] = {
        {"label selected tells for the rectangle", dsNormal16, dsNormal16, true, {{rect, true}}},
        {"label of a selected rectangle tells nothing", dsSelected16, dsNormal16, true, {}},
        {"label unselected tells for the rectangle", dsNormal16, dsNormal16, false, {{rect, false}}},
        {"label unselected beside a selected rectangle tells nothing", dsSelected16, dsNormal16, false, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        events.clear();
        rect->DrawState = c.RectState;
        label->DrawState = c.LabelState;
        if (c.SelectLabel)
            label->Select();
        else
            label->Unselect();
        EXPECT_EQ(events, c.Expected);
    }
    // The rectangle losing its selection while its label keeps one tells nothing.
    events.clear();
    rect->DrawState = dsNormal16;
    label->DrawState = dsSelected16;
    rect->Unselect();
    EXPECT_TRUE(events.empty());
    picture->OnObjectSelChange = nullptr;
}

TEST_F(Rooms, LabelHandlesOnlyOutside)
{
    TPomObject* rect = Rect(0, 0, 100, 80);
    rect->EndChange();
    auto* label = static_cast<TPomLabelObject*>(rect->Label);
    label->Select();
    EXPECT_EQ(picture->Handles[0], nullptr) << "an inside label has no handle";
    label->SetGeometry(140, 30, 10, 5);
    label->ConnectWithOthers();
    ASSERT_EQ(label->Outside, 1);
    label->Select();
    ASSERT_NE(picture->Handles[0], nullptr);
    EXPECT_EQ(picture->Handles[0]->X, label->X);
    EXPECT_EQ(picture->Handles[0]->Y, label->Y);
    EXPECT_EQ(picture->Handles[1], nullptr);
    picture->ClearSelectors();
}

TEST_F(Rooms, LabelsWriteTheirFrameAndLinesToDxf)
{
    doc->LabelMasks[0] = 0x1F;
    TPomObject* rect = Rect(0, 0, 300, 200);
    rect->EndChange();
    Kitchen(rect);
    std::string lines[3];
    rect->GetLabelLines(lines[0], lines[1], lines[2]);
    ASSERT_FALSE(lines[0].empty());
    auto* label = static_cast<TPomLabelObject*>(rect->Label);
    TBitmap measure(10, 10);
    const auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    const auto exported = [&](TCanvas* target) {
        TMemoryStream out;
        TDXFCanvas dxf(out);
        label->ExportDXF(dxf, target);
        std::string text(static_cast<size_t>(out.GetSize()), '\0');
        out.SetPosition(0);
        out.ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
        return text;
    };
    size_t texts = 0;
    for (const std::string& line : lines) texts += line.empty() ? 0 : 1;
    for (const uint8_t outside : {0, 1}) {
        SCOPED_TRACE(int(outside));
        if (outside) {
            label->SetGeometry(140, 30, 250, 40);
            label->ConnectWithOthers();
            ASSERT_EQ(label->Outside, 1);
        }
        const std::string text = exported(measure.GetCanvas());
        EXPECT_EQ(count(text, "\r\nTEXT\r\n"), texts);
        // Each text takes its style from the label's layer, named as the layer is.
        const std::string layerGroup = "\r\n8\r\n" + DXFName(GetLayerDisplayName(label->Layer->GetNameStr())) + "\r\n";
        const std::string styleGroup = "\r\n7\r\n" + DXFName(GetLayerDisplayName(label->Layer->GetNameStr())) + "\r\n";
        EXPECT_EQ(count(text, styleGroup), texts);
        EXPECT_GE(count(text, layerGroup), texts);
        // The frame's four sides and four corners, and the leader of an outside label.
        EXPECT_EQ(count(text, "\r\nLINE\r\n"), outside ? 5u : 4u);
        EXPECT_EQ(count(text, "\r\nARC\r\n"), 4u);
        EXPECT_NE(text.find("101"), std::string::npos);
        EXPECT_GT(label->Length, 0);
    }
    // Nothing to measure in: no frame.
    EXPECT_EQ(count(exported(nullptr), "\r\nTEXT\r\n"), 0u);
}
