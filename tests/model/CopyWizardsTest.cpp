// The copy wizards of the project document on a riser picture shown in a drawing window: a
// storey copied up between ceilings (risers cut, snapped or taken over), a flat copied left or
// right (pipes cut at the flat's edge and joined, numbers moved on, remote connections joined to
// the same manifold), copies refused at the edge of the drawing space, and undo of the paste.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/TestUtil.h"
#include "drawing16/DrawUndo.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/EmptyValues.h"
#include "foundation/Symbols.h"
#include "model/ArmAkces.h"
#include "model/Dane.h"
#include "model/GrHvobj.h"
#include "model/HvVectPicture.h"
#include "model/Pom.h"
#include "model/Przew.h"
#include "model/PrzewCon.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Messages.h"
#include "RiserFixture.h"

namespace {

class CopyWizards : public RiserDocument {
protected:
    void SetUp() override
    {
        RiserDocument::SetUp();
        ASSERT_EQ(doc->CurrentPicture, picture);
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 620, 470);
        wnd = new TDrawWnd16(form.get());
        wnd->SetParent(form.get());
        wnd->SetBounds(0, 0, 600, 450);
        picture->CreateUndo();
        wnd->SetPicture(picture);
        form->Show();
        wnd->ZoomRect(-1000, 0, 7000, 2000);
        wnd->SetFocus();
        ASSERT_TRUE(WaitFor([this] { return ActiveDrawWnd16 == wnd; }, 2000));
    }
    void TearDown() override
    {
        form.reset();
        RiserDocument::TearDown();
    }
    TPrzewodZ* Supply(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        auto* p = AddTo<TPrzewodZ>(hvlayer::SupplyPipes, x1, y1, x2, y2);
        EXPECT_TRUE(p->ConnectWithOthers());
        return p;
    }
    void Ceiling(int32_t y1, int32_t y2) { AddTo<TStropObject>(hvlayer::Ceilings, -2000, y1, 8000, y2); }
    TPomObject* Room(const std::string& symbol, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        auto* rect = AddTo<TPomObject>(hvlayer::Rooms, x1, y1, x2, y2);
        auto* room = new TPom;
        room->Symbol = symbol;
        picture->RoomList->AtInsert(picture->RoomList->GetCount(), room);
        room->AddRoomObject(rect);
        return rect;
    }
    void Select(std::initializer_list<TGraphObject16*> objects)
    {
        picture->ClearSelection();
        for (TGraphObject16* o : objects) wnd->AddToSelection(o, false);
    }
    std::vector<v16::TLineObject*> On(const char* layer) const
    {
        std::vector<v16::TLineObject*> out;
        TLayer16* l = picture->TypedLayer(layer);
        for (int32_t i = 0; i < l->Count(); ++i) out.push_back(dynamic_cast<v16::TLineObject*>(l->At(i)));
        return out;
    }
    // The object of the layer from (x, y), nil when none.
    template <class T = v16::TLineObject>
    T* At(const char* layer, int32_t x, int32_t y) const
    {
        for (v16::TLineObject* o : On(layer))
            if (o && o->X == x && o->Y == y) return dynamic_cast<T*>(o);
        return nullptr;
    }
    void Shot(const std::string& name)
    {
        TBitmap shot(form->ClientWidth(), form->ClientHeight());
        form->PaintTo(shot);
        shot.SaveToFile(ScreenshotPath(name));
    }
    // The Y extents of the vertical supply pipes at x, top to bottom.
    std::vector<std::pair<int32_t, int32_t>> Risers(int32_t x) const
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (v16::TLineObject* o : On(hvlayer::SupplyPipes))
            if (o->X == x && o->DX == 0) out.emplace_back(std::min(o->Y, o->Y + o->DY), std::max(o->Y, o->Y + o->DY));
        std::sort(out.begin(), out.end());
        return out;
    }
    static int32_t Sym(const char* text)
    {
        int32_t v = 0;
        SymbolToInt(text, v);
        return v;
    }

    std::unique_ptr<TForm> form;
    TDrawWnd16* wnd = nullptr;
};

TEST_F(CopyWizards, CeilingSpacingAtAPoint)
{
    Ceiling(990, 1010);   // mid level 1000
    Ceiling(1290, 1310);  // 1300
    Ceiling(1610, 1590);  // drawn upwards: 1600
    AddTo<TStropObject>(hvlayer::Ceilings, 3000, 500, 3000, 700);  // no width: never counts
    struct TCase {
        const char* Name;
        int32_t X, Y;
        int32_t Result, Lower, Upper;
    };
    const TCase cases[] = {
        {"between two", 100, 1150, 300, 1300, 1000},
        {"between the lower two", 100, 1450, 300, 1600, 1300},
        {"on a mid level counts for neither", 100, 1300, 600, 1600, 1000},
        {"below every ceiling", 100, 1700, EmptyInt, EmptyInt, 1600},
        {"above every ceiling", 100, 900, EmptyInt, 1000, EmptyInt},
        {"on the ceilings' edge", 8000, 1150, 300, 1300, 1000},
        {"beside the ceilings", 8001, 1150, EmptyInt, EmptyInt, EmptyInt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        int32_t lower = 0, upper = 0;
        EXPECT_EQ(doc->LevelSpacingAt(c.X, c.Y, lower, upper), c.Result);
        EXPECT_EQ(lower, c.Lower);
        EXPECT_EQ(upper, c.Upper);
    }
}

TEST_F(CopyWizards, RoomWidthAtAPointStrictlyInside)
{
    Room("1", 5000, 1000, 2000, 1300);  // drawn leftwards
    Room("2", 5000, 1000, 6000, 1300);
    struct TCase {
        int32_t X, Y, Result, Right, Left;
    };
    const TCase cases[] = {
        {3000, 1100, 3000, 5000, 2000},
        {5500, 1100, 1000, 6000, 5000},
        {5000, 1100, EmptyInt, EmptyInt, EmptyInt},  // on the border of both
        {3000, 1000, EmptyInt, EmptyInt, EmptyInt},
    };
    for (const TCase& c : cases) {
        int32_t right = 0, left = 0;
        EXPECT_EQ(doc->RoomWidthAt(c.X, c.Y, right, left), c.Result) << c.X << "," << c.Y;
        EXPECT_EQ(right, c.Right);
        EXPECT_EQ(left, c.Left);
    }
}

// A riser from 900 down to 1400 through the storey between the ceilings at 1000 and 1300, its
// ends leading to pipes that stay unselected.
class StoreyCopy : public CopyWizards {
protected:
    void Build(bool nodeAtTop)
    {
        Ceiling(690, 710);
        Ceiling(990, 1010);
        Ceiling(1290, 1310);
        if (nodeAtTop) Supply(1000, 900, 1500, 900);
        Supply(1000, 1400, 1500, 1400);
        riser = Supply(1000, 900, 1000, 1400);
        riser->Designation = {1, Sym("12")};
        riser->TypeLetter = 'B';
        riser->Dn = 20;
        ASSERT_EQ(riser->StartNode != nullptr, nodeAtTop);
        ASSERT_NE(riser->EndNode, nullptr);
        room = Room("101", 600, 1000, 1400, 1300);
        radiator = Supply(700, 1200, 900, 1200);
        Select({riser, room, radiator});
    }
    TPrzewodZ* riser = nullptr;
    TPomObject* room = nullptr;
    TPrzewodZ* radiator = nullptr;
};

TEST_F(StoreyCopy, RiserIsCutAtTheStoreyAndTheCopySnapsToTheSourceNode)
{
    Build(true);
    wnd->ZoomRect(20000, 20000, 20800, 20600);
    doc->CopyStoreyUp();
    // The source keeps its part below the upper level; the copy runs from 600 down onto it,
    // joined on its way by the pipe that waited at 900.
    EXPECT_EQ(riser->Y, 1000);
    EXPECT_EQ(riser->DY, 400);
    using TPieces = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(Risers(1000), (TPieces{{600, 900}, {900, 1000}, {1000, 1400}}));
    auto* copy = At<TPrzewod>(hvlayer::SupplyPipes, 1000, 600);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->StateFlags & 0x400u, 0u) << "the cut mark is taken off";
    // The copy's number moved to the next storey; the source's stays.
    EXPECT_NE(copy->Designation.Number, Sym("12"));
    EXPECT_EQ(riser->Designation.Number, Sym("12"));
    // The room and the pipe inside it went 300 up, the room keeping its height.
    auto* roomCopy = At<TPomObject>(hvlayer::Rooms, 600, 700);
    ASSERT_NE(roomCopy, nullptr);
    EXPECT_EQ(roomCopy->DY, 300);
    ASSERT_NE(roomCopy->Room, nullptr);
    EXPECT_NE(roomCopy->Room->Symbol, "101");
    EXPECT_NE(At(hvlayer::SupplyPipes, 700, 900), nullptr);
    EXPECT_EQ(room->Y, 1000);
    EXPECT_EQ(room->DY, 300);
    // The copies are the new selection and the window shows them.
    EXPECT_EQ(std::count(picture->Selection.begin(), picture->Selection.end(), copy), 1);
    EXPECT_TRUE(picture->Modified);
    // The window scrolled to the copy of the fragment's box (the room's).
    const TDrawRect16 v = wnd->GetVisibleRect();
    EXPECT_LE(v.Left, 600);
    EXPECT_GE(v.Right, 1400);
    EXPECT_LE(v.Top, 700);
    EXPECT_GE(v.Bottom, 1000);
    Shot("model-copy-storey-up.png");
}

TEST_F(StoreyCopy, ACopyTakesOverTheRiserWhoseTopJoinsNothing)
{
    Build(false);
    auto* fitting = new TArmObject(1000, 1200);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::Fittings)->AddObject(fitting));
    riser->AttachObject(fitting);
    const size_t listed = doc->Lists[dlPipes].Objects.size();
    const int32_t fittings = picture->TypedLayer(hvlayer::Fittings)->Count();

    doc->CopyStoreyUp();
    // The copy reaches the riser's old lower end, with the riser's data; the riser is gone.
    auto* copy = At<TPrzewod>(hvlayer::SupplyPipes, 1000, 600);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->DY, 800);
    EXPECT_EQ(copy->Designation.Prefix, 1);
    EXPECT_EQ(copy->Designation.Number, Sym("12"));
    EXPECT_EQ(copy->TypeLetter, 'B');
    EXPECT_EQ(copy->Dn, 20);
    EXPECT_EQ(copy->CalculatedLength, -1e17);
    for (v16::TLineObject* o : On(hvlayer::SupplyPipes)) EXPECT_FALSE(o->X == 1000 && o->Y == 1000) << "the riser left";
    // (The riser's memory may already hold a copy: the selection is checked by place.)
    for (TGraphObject16* o : picture->Selection)
        EXPECT_FALSE(dynamic_cast<TPrzewod*>(o) && o->X == 1000 && o->Y == 1000) << "the riser left the selection";
    // The document lists the copies of the riser and the pipe in the room, not the riser.
    EXPECT_EQ(doc->Lists[dlPipes].Objects.size(), listed + 1);
    // Its fitting came back in its place, unselected.
    ASSERT_EQ(picture->TypedLayer(hvlayer::Fittings)->Count(), fittings);
    TGraphObject16* back = picture->TypedLayer(hvlayer::Fittings)->At(0);
    EXPECT_EQ(back->X, 1000);
    EXPECT_EQ(back->Y, 1200);
    EXPECT_FALSE(back->IsSelected());

    // Undoing the paste takes the copies away and touches nothing freed.
    wnd->Perform(cmUndo16);
    EXPECT_EQ(At(hvlayer::SupplyPipes, 1000, 600), nullptr);
    EXPECT_EQ(At(hvlayer::Rooms, 600, 700), nullptr);
    EXPECT_EQ(picture->TypedLayer(hvlayer::Fittings)->Count(), fittings - 1);
}

TEST_F(StoreyCopy, APipeWhoseEndsLeadToSelectedObjectsKeepsItsLength)
{
    Ceiling(990, 1010);
    Ceiling(1290, 1310);
    auto* top = Supply(1500, 900, 1000, 900);
    auto* bottom = Supply(1000, 1400, 1500, 1400);
    riser = Supply(1000, 900, 1000, 1400);
    Select({top, riser, bottom});
    doc->CopyStoreyUp();
    EXPECT_EQ(riser->Y, 900);
    EXPECT_EQ(riser->DY, 500);
    // The whole riser went 300 up (the source's upper pipe joins it at 900).
    using TPieces = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(Risers(1000), (TPieces{{600, 900}, {900, 1100}, {900, 1400}}));
    EXPECT_NE(At(hvlayer::SupplyPipes, 1500, 600), nullptr);
    EXPECT_NE(At(hvlayer::SupplyPipes, 1000, 1100), nullptr);
}

TEST_F(CopyWizards, RoomsTakeTheStoreyHeightAndTheirCopiesTheHeightAbove)
{
    struct TCase {
        const char* Name;
        int32_t Y, DY;              // the room, 250 high, its top 50 below the upper level
        int32_t SourceY, SourceDY;  // the room after the copy: the storey's 300
        int32_t CopyY, CopyDY;      // its copy: 300 up, then 200 taller (the storey above is 500)
    };
    const TCase cases[] = {
        {"drawn downwards", 1050, 250, 1000, 300, 550, 450},
        {"drawn upwards", 1300, -250, 1300, -300, 1000, -450},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        Ceiling(490, 510);
        Ceiling(990, 1010);
        Ceiling(1290, 1310);
        TPomObject* room = Room("5", 1000, c.Y, 1400, c.Y + c.DY);
        auto* label = AddTo<TPomLabelObject>(hvlayer::RoomLabels, 1200, 1100, 1210, 1110);
        room->AttachObject(label);
        room->Label = label;
        Select({room});
        doc->CopyStoreyUp();
        EXPECT_EQ(room->Y, c.SourceY);
        EXPECT_EQ(room->DY, c.SourceDY);
        EXPECT_EQ(label->Y, 1050) << "the label moves with the upper edge";
        auto* copy = At<TPomObject>(hvlayer::Rooms, 1000, c.CopyY);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->DY, c.CopyDY);
        TearDown();
    }
}

TEST_F(CopyWizards, WithoutCeilingsTheLastRoomOrTheFragmentGivesTheHeight)
{
    struct TCase {
        const char* Name;
        bool Rooms;
        int32_t Shift;
    };
    // The rooms are 250 and 400 high, selected in that order; the pipes' box is 200 high.
    const TCase cases[] = {{"rooms", true, 400}, {"no rooms", false, 200}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        auto* a = Supply(100, 1000, 300, 1000);
        auto* b = Supply(100, 1200, 300, 1200);
        picture->ClearSelection();
        if (c.Rooms) {
            wnd->AddToSelection(Room("1", 0, 950, 400, 1200), false);
            wnd->AddToSelection(Room("2", 500, 900, 900, 1300), false);
        }
        wnd->AddToSelection(a, false);
        wnd->AddToSelection(b, false);
        doc->CopyStoreyUp();
        EXPECT_NE(At(hvlayer::SupplyPipes, 100, 1000 - c.Shift), nullptr);
        EXPECT_NE(At(hvlayer::SupplyPipes, 100, 1200 - c.Shift), nullptr);
        TearDown();
    }
}

// A flat whose rooms span 2000 to 5000; its supply pipe leaves it to the right, to a riser.
class SectionCopy : public CopyWizards {
protected:
    void Build()
    {
        r1 = Room("101", 2000, 1000, 3500, 1300);
        r2 = Room("102", 3500, 1000, 5000, 1300);
        riserRight = Supply(6000, 1200, 6000, 1500);
        branch = Supply(2500, 1200, 6000, 1200);
        branch->Designation = {1, Sym("5")};
        ASSERT_NE(branch->EndNode, nullptr);
        // Pipes waiting left of the flat's copy: the nearest left end wins.
        nearer = Supply(2100, 1205, 2400, 1205);
        Supply(2450, 1500, 2900, 1500);  // not in line
        Select({r1, r2, branch});
    }
    TPomObject *r1 = nullptr, *r2 = nullptr;
    TPrzewodZ *riserRight = nullptr, *branch = nullptr, *nearer = nullptr;
};

TEST_F(SectionCopy, LeftCopyIsCutAtTheFlatsEdgeAndJoinsTheNearestPipe)
{
    Build();
    wnd->ZoomRect(20000, 20000, 20800, 20600);
    doc->CopySectionLeft();
    // Rooms one flat to the left, numbered down by the span of the room numbers.
    auto* c1 = At<TPomObject>(hvlayer::Rooms, -1000, 1000);
    auto* c2 = At<TPomObject>(hvlayer::Rooms, 500, 1000);
    ASSERT_NE(c1, nullptr);
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(c1->Room->Symbol, "99");
    EXPECT_EQ(c2->Room->Symbol, "100");
    // The pipe's copy was cut at 5000, then moved to end at 2000 and on to the nearest left end.
    auto* copy = At<TPrzewod>(hvlayer::SupplyPipes, -500, 1200);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->X + copy->DX, 2100);
    EXPECT_EQ(copy->Y + copy->DY, 1205);
    EXPECT_EQ(copy->Designation.Number, Sym("4")) << "section numbers step down by their span";
    EXPECT_EQ(copy->Designation.Prefix, 1);
    // The source pipe starts inside the flat: unchanged.
    EXPECT_EQ(branch->X, 2500);
    EXPECT_EQ(branch->DX, 3500);
    const TDrawRect16 v = wnd->GetVisibleRect();
    EXPECT_LE(v.Left, -1000);
    EXPECT_GE(v.Right, 2000);
    Shot("model-copy-section-left.png");
}

TEST_F(CopyWizards, RightCopyIsCutAtTheFlatsLeftEdgeAndJoinsTheNearestRightEnd)
{
    TPomObject* flat = Room("", 2000, 1000, 5000, 1300);
    Supply(1000, 1200, 1000, 1500);
    auto* branch = Supply(1000, 1200, 4500, 1200);
    ASSERT_NE(branch->StartNode, nullptr);
    Supply(4600, 1195, 4900, 1195);  // the right end nearest to the copy's left end
    Select({flat, branch});
    doc->CopySectionRight();
    // Cut at 2000, moved to start at 5000, then on to 4900.
    auto* copy = At<TPrzewod>(hvlayer::SupplyPipes, 4900, 1195);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->X + copy->DX, 7500);
    EXPECT_EQ(copy->Y + copy->DY, 1200);
    // The source keeps its part inside the flat and beyond.
    EXPECT_EQ(branch->X, 1000);
    EXPECT_EQ(branch->DX, 3500);
}

TEST_F(CopyWizards, RightCopyMovesCircuitsOrSectionsByTheirSpan)
{
    struct TCase {
        const char* Name;
        int16_t Circuit1, Circuit2;
        const char *Section1, *Section2;
        int16_t Circuit1After, Circuit2After;
        const char *Section1After, *Section2After;
    };
    const TCase cases[] = {
        {"two circuits", 1, 2, "1", "1", 3, 4, "1", "1"},
        {"one circuit", 1, 1, "1", "3", 1, 1, "4", "6"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        TPomObject* flat = Room("", 2000, 1000, 5000, 1300);
        auto* a = Supply(2500, 1100, 3000, 1100);
        auto* b = Supply(3500, 1200, 4000, 1200);
        a->Designation = {c.Circuit1, Sym(c.Section1)};
        b->Designation = {c.Circuit2, Sym(c.Section2)};
        // A pipe without number (its magnitude stored) counts in no range.
        auto* none = Supply(2500, 1250, 3000, 1250);
        none->Designation = {-1, 0x7FFFFFFF};
        Select({flat, a, b, none});
        doc->CopySectionRight();
        auto* cnone = At<TPrzewod>(hvlayer::SupplyPipes, 5500, 1250);
        ASSERT_NE(cnone, nullptr);
        EXPECT_EQ(cnone->Designation.Number, 0x7FFFFFFF);
        auto* ca = At<TPrzewod>(hvlayer::SupplyPipes, 5500, 1100);
        auto* cb = At<TPrzewod>(hvlayer::SupplyPipes, 6500, 1200);
        ASSERT_NE(ca, nullptr);
        ASSERT_NE(cb, nullptr);
        EXPECT_EQ(ca->Designation.Prefix, c.Circuit1After);
        EXPECT_EQ(cb->Designation.Prefix, c.Circuit2After);
        EXPECT_EQ(ca->Designation.Number, Sym(c.Section1After));
        EXPECT_EQ(cb->Designation.Number, Sym(c.Section2After));
        TearDown();
    }
}

TEST_F(CopyWizards, RemoteConnectionCopiesJoinTheSameManifold)
{
    auto* manifold = new TRozdzielaczObject(0, 200, 300);
    manifold->Flags |= 1;
    ASSERT_TRUE(picture->TypedLayer(hvlayer::Fittings)->AddObject(manifold));
    auto addConnection = [&](int32_t x2, int32_t y2) {
        auto* con = new TPrzewCONObject(200, 330, x2, y2);
        EXPECT_TRUE(picture->TypedLayer(hvlayer::RemoteConnections)->AddObject(con));
        con->PendingManifoldX = 200;
        con->PendingManifoldY = 300;
        EXPECT_TRUE(con->ConnectWithOthers());
        EXPECT_EQ(con->FindManifold(), manifold);
        return con;
    };
    // One selected connection feeding a pipe, one unselected at the open start of another pipe.
    TPomObject* flat = Room("", 1000, 800, 2000, 1200);
    auto* fed = Supply(1200, 900, 1400, 900);
    TPrzewCONObject* selected = addConnection(1200, 900);
    auto* inner = Supply(1500, 1000, 1800, 1000);
    TPrzewCONObject* unselected = addConnection(1500, 1000);
    ASSERT_NE(inner->StartNode, nullptr);
    const size_t outlets = manifold->Outlets.size();
    Select({flat, fed, selected, inner});

    doc->CopySectionRight();
    std::vector<TPrzewCONObject*> copies;
    for (v16::TLineObject* o : On(hvlayer::RemoteConnections))
        if (o != selected && o != unselected) copies.push_back(dynamic_cast<TPrzewCONObject*>(o));
    ASSERT_EQ(copies.size(), 2u);
    for (TPrzewCONObject* c : copies) EXPECT_EQ(c->FindManifold(), manifold);
    EXPECT_EQ(manifold->Outlets.size(), outlets + 2);
    EXPECT_NE(At(hvlayer::SupplyPipes, 2500, 1000), nullptr);
}

TEST_F(CopyWizards, ACopyLeavingTheDrawingSpaceIsRefused)
{
    struct TCase {
        const char* Name;
        int32_t X, Y;
        void (TDane::*Command)();
    };
    const TCase cases[] = {
        {"up", 0, -63800, &TDane::CopyStoreyUp},
        {"left", -63700, 0, &TDane::CopySectionLeft},
        {"right", 63700, 0, &TDane::CopySectionRight},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        // A box 300 by 300: a pipe and a room.
        auto* pipe = Supply(c.X, c.Y, c.X + 300, c.Y + 300);
        TPomObject* r = Room("7", c.X, c.Y, c.X + 300, c.Y + 300);
        Select({pipe, r});
        const std::string before = SilentLogText();
        (doc.get()->*c.Command)();
        EXPECT_NE(SilentLogText().substr(before.size()).find("Размножаемый фрагмент не может выходить за пределы рисунка."),
                  std::string::npos);
        EXPECT_EQ(picture->TypedLayer(hvlayer::SupplyPipes)->Count(), 1);
        EXPECT_EQ(picture->TypedLayer(hvlayer::Rooms)->Count(), 1);
        EXPECT_EQ(pipe->X, c.X);
        EXPECT_EQ(pipe->DY, 300);
        TearDown();
    }
}

TEST_F(CopyWizards, NothingHappensWithoutASelection)
{
    Supply(0, 0, 300, 0);
    const int32_t pipes = picture->TypedLayer(hvlayer::SupplyPipes)->Count();
    for (void (TDane::*command)() : {&TDane::CopyStoreyUp, &TDane::CopySectionLeft, &TDane::CopySectionRight})
        (doc.get()->*command)();
    EXPECT_EQ(picture->TypedLayer(hvlayer::SupplyPipes)->Count(), pipes);
    EXPECT_FALSE(picture->CanUndo());
}

} // namespace
