// The manifold on an installation picture: geometry by kind, resizing by its handles, the roles
// pipes give it, its connection points, remote connections at its outlets, the letters of its
// valves, the node it stands for in a calculation run, its placement check and its picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "catalog16/DztFixtures.h"
#include "common/TestUtil.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/BasgrobjLabels.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/ObjStream16.h"
#include "model/ArmAkces.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "model/PrzewCon.h"
#include "platform/gui/DeviceContext.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/Streams.h"
#include "drawing16/DXFCanvas.h"
#include "DxfText.h"
#include "RiserFixture.h"

namespace {

class Manifolds : public RiserDocument {
protected:
    TRozdzielaczObject* AddManifold(uint8_t kind, int32_t x, int32_t y)
    {
        auto* m = new TRozdzielaczObject(kind, x, y);
        EXPECT_TRUE(picture->TypedLayer(hvlayer::Fittings)->AddObject(m));
        return m;
    }
    // A pipe drawn from far below up to (x, y), joined as the drawing tool joins it.
    template <class T>
    T* PipeTo(const char* layer, int32_t x, int32_t y)
    {
        T* p = AddTo<T>(layer, x, y + 100, x, y);
        p->ConnectWithOthers();
        return p;
    }
    std::vector<TGraphObject16*> LabelsOf(TRozdzielaczObject& m)
    {
        std::vector<TGraphObject16*> labels;
        for (TGraphObject16* a : m.Attached)
            if (a->ObjectKind == okLabel16) labels.push_back(a);
        std::sort(labels.begin(), labels.end(), [](auto* a, auto* b) { return a->X < b->X; });
        return labels;
    }
};

TEST_F(Manifolds, NewManifoldsTakeTheirKindsGeometry)
{
    struct TCase {
        uint8_t Kind;
        int32_t Length, Pitch, Up, Down, Count;
    };
    const TCase cases[] = {{31, 50, 15, 5, 20, 3}, {32, 50, 15, 5, 20, 3}, {33, 60, 20, 10, 10, 3},
                           {181, 95, 25, 15, 10, 4}, {182, 95, 25, 15, 15, 4}, {188, 95, 25, 15, 15, 4},
                           {7, 60, 20, 10, 10, 3}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Kind));
        TRozdzielaczObject m(c.Kind, 100, 100);
        EXPECT_EQ(m.ObjectKind, okManifold);
        EXPECT_EQ(m.Length(), c.Length);
        EXPECT_EQ(m.OutletPitch, c.Pitch);
        EXPECT_EQ(m.ExtentUp, c.Up);
        EXPECT_EQ(m.ExtentDown, c.Down);
        EXPECT_EQ(m.OutletCount, c.Count);
    }
    // A single manifold offers its ends and its bottom outlets to pipes; remote connections
    // only the outlets, at X + 10, 25 and 40 for kind 31.
    TRozdzielaczObject m(31, 100, 100);
    struct TPoint2 {
        int32_t X, Y;
        int16_t Kind;
        int32_t AX, AY;
    };
    for (const TPoint2& p : {TPoint2{103, 101, okSupplyPipe, 100, 100}, TPoint2{124, 130, okSupplyPipe, 125, 120},
                             TPoint2{103, 101, okRemoteConnection, 110, 120}, TPoint2{146, 99, okReturnPipe, 150, 100},
                             TPoint2{139, 130, okRemoteConnection, 140, 120}}) {
        int32_t x = p.X, y = p.Y;
        EXPECT_NE(m.GetAnchorPosition(x, y, p.Kind), 255);
        EXPECT_EQ(x, p.AX) << p.X << "," << p.Y;
        EXPECT_EQ(y, p.AY) << p.X << "," << p.Y;
    }
    // A tube manifold takes a point above it on its top edge.
    TRozdzielaczObject tube(33, 100, 100);
    int32_t x = 131, y = 80;
    tube.GetAnchorPosition(x, y, 0);
    EXPECT_EQ(x, 130);
    EXPECT_EQ(y, 90);
}

TEST_F(Manifolds, StoredLengthGivesTheOutletCountHalvesToEven)
{
    struct TCase {
        uint8_t Kind;
        int16_t Length;
        uint8_t Count;
    };
    // (49 - 20) / 15 = 1.93 rounds to 2; (70 - 20) / 20 = 2.5 rounds to the even 2; a stored
    // length never gives more than 26 positions.
    for (const TCase& c : {TCase{31, 49, 3}, TCase{33, 70, 3}, TCase{33, 90, 5}, TCase{31, 30000, 26}}) {
        SCOPED_TRACE(c.Length);
        TRozdzielaczObject m(c.Kind, 0, 0);
        m.HalfWidth = c.Length;
        TObjectStream16 s;
        s.Put(m);
        s.SetPosition(0);
        auto read = s.Get();
        auto* r = dynamic_cast<TRozdzielaczObject*>(read.get());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->Length(), c.Length);
        EXPECT_EQ(r->OutletCount, c.Count);
    }
}

TEST_F(Manifolds, HandlesResizeByWholePitchesWithinTheLimits)
{
    struct TCase {
        const char* Name;
        int16_t Handle;
        int32_t To;
        int32_t X, Length, Count;
    };
    // Kind 31 at X = 100: length 50, pitch 15, margin 10.
    const TCase cases[] = {
        {"right by 14", 2, 164, 100, 50, 3},
        {"right by 16", 2, 166, 100, 65, 4},
        {"left by 16", 1, 84, 85, 65, 4},
        {"left by 14", 1, 86, 100, 50, 3},
        {"shrunk past one position", 2, 100, 100, 20, 1},
        {"grown far right", 2, 2000, 100, 395, 26},
        {"grown far left is cut and stays", 1, -2000, 100, 395, 26},
        {"grown left by ten pitches", 1, -50, -50, 200, 13},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        TRozdzielaczObject* m = AddManifold(31, 100, 100);
        m->MoveHandle(c.Handle, c.To, 100, 0, 0);
        EXPECT_EQ(m->X, c.X);
        EXPECT_EQ(m->Length(), c.Length);
        EXPECT_EQ(m->OutletCount, c.Count);
    }
}

TEST_F(Manifolds, PipesGiveTheRoleTheOtherSideIsRefusedUntilTheLastOutletGoes)
{
    TRozdzielaczObject* m = AddManifold(31, 100, 100);
    auto* supply = PipeTo<TPrzewodZ>(hvlayer::SupplyPipes, 124, 122);
    ASSERT_NE(supply->EndNode, nullptr);
    EXPECT_EQ(supply->EndNode->X, 125);
    EXPECT_EQ(supply->EndNode->Y, 120);
    EXPECT_EQ(AddCoord16(supply->X, supply->DX), 125) << "the pipe end moves onto the outlet";
    EXPECT_EQ(m->GetRole(), 1);
    ASSERT_EQ(m->Outlets.size(), 1u);

    // Read back from a file, the stored outlet ids find the outlet; an id naming nothing is dropped.
    v16::TConnector* outlet = m->Outlets[0];
    m->Outlets.clear();
    m->OutletIds = {987654, outlet->Id};
    m->ResolveLinks();
    EXPECT_EQ(m->Outlets, std::vector<v16::TConnector*>{outlet});
    EXPECT_TRUE(m->OutletIds.empty());

    auto* ret = PipeTo<TPrzewodP>(hvlayer::ReturnPipes, 140, 121);
    EXPECT_EQ(ret->EndNode, nullptr) << "a supply manifold takes no return pipe";
    EXPECT_EQ(m->Outlets.size(), 1u);

    // The supply pipe goes with its node: the manifold is free for the other side.
    picture->FreeGraphObject(supply->EndNode);
    EXPECT_TRUE(m->Outlets.empty());
    EXPECT_EQ(m->GetRole(), 0);
    ret->ConnectWithOthers();
    ASSERT_NE(ret->EndNode, nullptr);
    EXPECT_EQ(m->GetRole(), 2);
}

TEST_F(Manifolds, DoubleManifoldsOfferInterleavedOutlets)
{
    auto* group = new TRozdzielaczGroupObject(100, 100, true);
    ASSERT_TRUE(picture->GroupsLayer->AddObject(group));
    group->SetGroupStyle(181);
    TRozdzielaczObject* s = group->GetSupplyManifold();
    TRozdzielaczObject* r = group->GetReturnManifold();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Y, 130);
    struct TCase {
        TRozdzielaczObject* M;
        int32_t X, Y, AX, AY;
    };
    // Kind 181: supply outlets at X + 10 + 2k x 25 on its top edge, return outlets between them
    // on the same edge though the return bar lies 30 below.
    for (const TCase& c : {TCase{s, 112, 80, 110, 85}, TCase{r, 133, 80, 135, 85}, TCase{r, 183, 86, 185, 85}}) {
        int32_t x = c.X, y = c.Y;
        EXPECT_NE(c.M->GetAnchorPosition(x, y, okSupplyPipe), 255);
        EXPECT_EQ(x, c.AX);
        EXPECT_EQ(y, c.AY);
    }
    // Kind 182 puts both bars at one Y; the supply inlet and the return lie below.
    group->SetGroupStyle(182);
    EXPECT_EQ(r->Y, 100);
    for (const TCase& c : {TCase{s, 158, 120, 160, 115}, TCase{r, 133, 120, 135, 115}, TCase{s, 108, 80, 110, 85}}) {
        int32_t x = c.X, y = c.Y;
        EXPECT_NE(c.M->GetAnchorPosition(x, y, okSupplyPipe), 255);
        EXPECT_EQ(x, c.AX);
        EXPECT_EQ(y, c.AY);
    }
}

TEST_F(Manifolds, RemoteConnectionsFillPositionsAndGrowTheManifold)
{
    TLayer16* connections = picture->TypedLayer(hvlayer::RemoteConnections);
    TRozdzielaczObject* m = AddManifold(31, 100, 100);
    m->Flags |= 1;
    const auto connect = [&](int32_t x) {
        auto* c = new TPrzewCONObject(x, 300, x + 200, 400);
        EXPECT_TRUE(connections->AddObject(c));
        return std::pair{c, m->ConnectRemote(c)};
    };
    for (const int32_t x : {110, 125, 140}) {
        auto [c, ok] = connect(x);
        EXPECT_TRUE(ok);
        ASSERT_NE(c->StartNode, nullptr);
        EXPECT_EQ(c->StartNode->X, x);
        EXPECT_EQ(c->X, x);
        EXPECT_EQ(c->Y, 120);
    }
    // All taken: one more position on the right.
    auto [fourth, ok] = connect(150);
    EXPECT_TRUE(ok);
    EXPECT_EQ(m->Length(), 65);
    EXPECT_EQ(m->OutletCount, 4);
    EXPECT_EQ(fourth->StartNode->X, 155);

    // At 26 positions a further connection stays loose with message 55041.
    m->MoveHandle(2, 5000, 100, 0, 0);
    ASSERT_EQ(m->OutletCount, 26);
    for (int i = 4; i < 26; ++i) EXPECT_TRUE(connect(110 + 15 * i).second);
    const size_t before = SilentLogText().size();
    auto [loose, refused] = connect(600);
    EXPECT_FALSE(refused);
    EXPECT_EQ(loose->StartNode, nullptr);
    EXPECT_EQ(loose->EndNode, nullptr);
    EXPECT_EQ(m->OutletCount, 26);
    EXPECT_NE(SilentLogText().substr(before).find("слишком много"), std::string::npos);
}

TEST_F(Manifolds, ValveManifoldLabelsEveryOutletWithItsLetter)
{
    TRozdzielaczObject* m = AddManifold(32, 100, 100);
    m->Symbol = "RV3";
    m->SetDn(20);
    auto* labels = picture->TypedLayer("Etykiety armatury");
    ASSERT_NE(labels, nullptr);
    // A label put near the valve row snaps to the nearest valve and becomes the template.
    auto* first = new v16::TLabelObject(112, 108, 130, 150);
    ASSERT_TRUE(labels->AddObject(first));
    m->AttachObject(first);
    EXPECT_EQ(first->X, 110);
    EXPECT_EQ(first->Y, 110);
    m->MoveHandle(2, 166, 100, 0, 0);
    const std::vector<TGraphObject16*> all = LabelsOf(*m);
    ASSERT_EQ(all.size(), 4u);
    const char* letters[] = {"'a'", "'b'", "'c'", "'d'"};
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->X, 110 + 15 * int32_t(i));
        EXPECT_EQ(all[i]->Layer, labels);
        std::string upper, lower;
        m->GetLabelTexts(all[i], upper, lower);
        EXPECT_EQ(upper, letters[i]);
        EXPECT_EQ(lower, "dn 20");
    }
    // The bar's label shows the symbol and sits in the middle.
    auto* bar = new v16::TLabelObject(120, 95, 140, 60);
    ASSERT_TRUE(labels->AddObject(bar));
    m->AttachObject(bar);
    EXPECT_EQ(bar->X, 100 + 32);
    EXPECT_EQ(bar->Y, 100);
    std::string upper, lower;
    m->GetLabelTexts(bar, upper, lower);
    EXPECT_EQ(upper, "RV3");
    // Shrinking drops the labels of the positions that went.
    m->MoveHandle(2, 100, 100, 0, 0);
    EXPECT_EQ(LabelsOf(*m).size(), 2u) << "the first valve's label and the bar's";
}

TEST_F(Manifolds, OutletsMergeIntoOneNodeForACalculationRun)
{
    TRozdzielaczObject* m = AddManifold(31, 100, 100);
    auto* below = PipeTo<TPrzewodZ>(hvlayer::SupplyPipes, 110, 121);
    auto* atEnd = AddTo<TPrzewodZ>(hvlayer::SupplyPipes, 10, 100, 99, 100);
    atEnd->ConnectWithOthers();
    ASSERT_EQ(m->Outlets.size(), 2u);
    below->ExtraLength = 1;
    atEnd->ExtraHeight = 5;

    m->ResetState();
    ASSERT_NE(m->TempNodes, nullptr);
    EXPECT_TRUE(m->TempNodes->empty());
    m->CreateConnector();
    ASSERT_NE(m->MergedNode, nullptr);
    EXPECT_EQ(m->MergedNode->Attached.size(), 2u);
    for (v16::TConnector* outlet : m->Outlets) EXPECT_TRUE(outlet->StateFlags & 0x20);
    // The bottom outlet lies 20 below the bar: 0.2 m of rise, added to the length.
    EXPECT_DOUBLE_EQ(below->ExtraHeight, -0.2);
    EXPECT_DOUBLE_EQ(below->ExtraLength, 1.2);
    EXPECT_DOUBLE_EQ(atEnd->ExtraHeight, 0);

    m->ResetStatePartly();
    EXPECT_EQ(m->MergedNode, nullptr);
    EXPECT_EQ(m->TempNodes, nullptr);
    EXPECT_EQ(below->EndNode->Attached.size(), 2u) << "the pipes keep their outlets";
}

TEST_F(Manifolds, PlacementCheckReportsTooFewPipesAndCrowdedOutlets)
{
    TKvTestErrors errors;
    const auto ids = [&] {
        std::vector<int> found;
        for (auto& item : errors.Items()) found.push_back(item->MessageId);
        return found;
    };
    TRozdzielaczObject* m = AddManifold(31, 100, 100);
    m->Flags |= 1;
    PipeTo<TPrzewodZ>(hvlayer::SupplyPipes, 110, 121);
    m->CheckPlacement(1);
    EXPECT_EQ(ids(), std::vector<int>{59130});

    // A second pipe lying loose at an outlet is taken by the check itself.
    AddTo<TPrzewodZ>(hvlayer::SupplyPipes, 125, 300, 125, 122);
    m->CheckPlacement(1);
    EXPECT_EQ(ids(), std::vector<int>{});
    EXPECT_EQ(m->Outlets.size(), 2u);

    // Pipes joining the pipe ends at both outlets crowd them: reported once.
    for (const int32_t x : {110, 125}) {
        auto* crowding = AddTo<TPrzewodZ>(hvlayer::SupplyPipes, x - 50, 200, x, 121);
        crowding->ConnectWithOthers();
        ASSERT_NE(crowding->EndNode, nullptr);
        EXPECT_EQ(crowding->EndNode->Y, 120);
    }
    m->CheckPlacement(1);
    EXPECT_EQ(ids(), std::vector<int>{59131});
}

TEST_F(Manifolds, KindsWithPipesPicture)
{
    TBitmap b(760, 300);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 760, 300});
    int32_t x = 20;
    for (const uint8_t kind : {31, 32, 33, 0}) {
        TRozdzielaczObject* m = AddManifold(kind, x, 60);
        for (int k = 0; k < m->OutletCount; ++k) PipeTo<TPrzewodZ>(hvlayer::SupplyPipes, x + m->EndMargin + k * m->OutletPitch, 60 + m->ExtentDown + 1);
        x += 120;
    }
    auto* group = new TRozdzielaczGroupObject(x, 60, true);
    ASSERT_TRUE(picture->GroupsLayer->AddObject(group));
    group->SetGroupStyle(182);
    // Drawing the group puts its manifolds on the fittings layer.
    group->Draw(dc, &dc, 1.0);
    group->GetSupplyManifold()->Flags |= 1;
    group->GetReturnManifold()->Flags |= 2;
    picture->Paint(dc, {-64000, -64000, 64000, 64000}, 1.0);
    b.SaveToFile(ScreenshotPath("model-manifolds.png"));
    // Every bar and its stubs leave ink where the manifold stands.
    for (int i = 0; i < 5; ++i) {
        const int32_t left = 20 + 120 * i;
        EXPECT_LT(CountColor(b, {left, 40, left + 60, 90}, clWhite), 60 * 50) << i;
    }

    // DXF: the bar as a solid, the valves of kind 32 as blocks.
    TMemoryStream out;
    TDXFCanvas canvas(out);
    TRozdzielaczObject valves(32, 0, 0);
    valves.ExportDXF(canvas, nullptr);
    const std::string text = DxfTextOf(out);
    EXPECT_EQ(DxfCount(text, "ZAWROZDZ"), 3u);
    EXPECT_NE(text.find("SOLID"), std::string::npos);
}

// The riser's picture in a drawing window where client pixel (x, y) is picture point (x, y).
class ManifoldsOnWindow : public Manifolds {
protected:
    void SetUp() override
    {
        Manifolds::SetUp();
        savedMode = SelMode;
        SelMode = 1;
        SelKinds.set(255);
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 420, 320);
        wnd = new TDrawWnd16(form.get());
        wnd->SetParent(form.get());
        wnd->SetBounds(0, 0, 400, 300);
        wnd->SetPicture(picture);
        form->Show();
        wnd->ZoomRect(0, 0, 400, 300);
    }
    void TearDown() override
    {
        picture->ClearSelection();
        form.reset();
        SelMode = savedMode;
        Manifolds::TearDown();
    }
    // A drag with the left button through the window's own input path.
    void Drag(int x1, int y1, int x2, int y2)
    {
        MouseInput(wnd, WM_LBUTTONDOWN, {x1, y1}, ssLeft);
        // The drag starts once the picture's press timer has run out (it runs on the event loop).
        TVectPicture16* p = wnd->GetPicture();
        ASSERT_TRUE(WaitFor([p] { return !p || !p->TimerRunning(); }, 5000));
        MouseInput(wnd, WM_MOUSEMOVE, {(x1 + x2) / 2, (y1 + y2) / 2}, ssLeft);
        MouseInput(wnd, WM_MOUSEMOVE, {x2, y2}, ssLeft);
        MouseInput(wnd, WM_LBUTTONUP, {x2, y2}, 0);
    }

    int32_t savedMode = 1;
    std::unique_ptr<TForm> form;
    TDrawWnd16* wnd = nullptr;
};

// A remote connection at an outlet follows the manifold's drag with its start, stays joined at
// the outlet, and is the manifold's no longer once the drag ends: deleting the manifold then
// leaves the connection on its layer.
TEST_F(ManifoldsOnWindow, RemoteConnectionsFollowADragAndStayTheirOwn)
{
    TLayer16* connections = picture->TypedLayer(hvlayer::RemoteConnections);
    TRozdzielaczObject* m = AddManifold(31, 100, 100);
    m->Flags |= 1;
    auto* c = new TPrzewCONObject(110, 200, 260, 280);
    ASSERT_TRUE(connections->AddObject(c));
    ASSERT_TRUE(m->ConnectRemote(c));
    ASSERT_EQ(std::make_pair(c->X, c->Y), std::make_pair(110, 120));

    Drag(140, 105, 160, 135);
    EXPECT_EQ(std::make_pair(m->X, m->Y), std::make_pair(120, 130));
    EXPECT_EQ(std::make_pair(c->X, c->Y), std::make_pair(130, 150)) << "the start follows the outlet";
    EXPECT_EQ(std::make_pair(c->X + c->DX, c->Y + c->DY), std::make_pair(260, 280)) << "the far end stays";
    ASSERT_NE(c->StartNode, nullptr);
    EXPECT_EQ(std::make_pair(c->StartNode->X, c->StartNode->Y), std::make_pair(130, 150));
    EXPECT_EQ(c->FindManifold(), m);
    EXPECT_NE(c->Owner, m);
    EXPECT_EQ(std::count(m->Attached.begin(), m->Attached.end(), c), 0);

    picture->ClearSelection();
    picture->FreeGraphObject(m);
    EXPECT_EQ(connections->Count(), 1) << "the connection outlives the manifold";
    EXPECT_EQ(c->FindManifold(), nullptr);
}

} // namespace
