// Groups of the older engine: their rectangle, who may join, the stream record and reading it
// back, empty groups dropped when the picture is stored, a led group's selection and handle
// moves; and an object's own pop-up menu in the drawing window.
#include "DrawWndFixture16.h"
#include "TestObjects16.h"
#include "drawing16/BasgrobjGroup.h"
#include "drawing16/BasgrobjShapes.h"
#include "foundation/MsgBox16.h"
#include "foundation/ObjStream16.h"
#include "platform/gui/Menus.h"

namespace {

// Counts its selections and offers a pop-up menu when it has one.
class GroupProbe16 : public TTestBox16 {
public:
    using TTestBox16::TTestBox16;
    int Selects = 0;
    TPopupMenu* Menu = nullptr;
    void Select() override
    {
        ++Selects;
        TTestBox16::Select();
    }
    TPopupMenu* GetPopupMenu() override { return Menu; }
};

} // namespace

class Group16 : public DrawWnd16Fixture {
protected:
    void SetUp() override
    {
        DrawWnd16Fixture::SetUp();
        RegisterTestObjects16();
    }
    TTestBox16* Box(int32_t x, int32_t y, int32_t dx, int32_t dy)
    {
        auto* b = new TTestBox16(x, y, dx, dy);
        Layer->AddObject(b);
        return b;
    }
};

TEST_F(Group16, RectangleGrowsWithMembersAndOnlyFreeObjectsJoin)
{
    TTestBox16* a = Box(0, 0, 10, 10);
    TTestBox16* b = Box(100, 50, 20, 10);
    // The rectangle spans all members: it begins at a's corner (0, 0) and ends at b's far corner,
    // 100 + 20 = 120 and 50 + 10 = 60.
    v16::TGroupObject group({a, b});
    EXPECT_EQ(group.X, 0);
    EXPECT_EQ(group.Y, 0);
    EXPECT_EQ(group.Width, 120);
    EXPECT_EQ(group.Height, 60);
    EXPECT_EQ(a->Group, &group);
    // This box covers (200, -20) to (210, 5), so the top moves up to -20, the width becomes 210
    // and the height 60 + 20 = 80.
    group.AddObject(Box(200, -20, 10, 25));
    EXPECT_EQ(group.X, 0);
    EXPECT_EQ(group.Y, -20);
    EXPECT_EQ(group.Width, 210);
    EXPECT_EQ(group.Height, 80);

    TTestBox16* roomLabel = Box(5, 5, 1, 1);
    // Kind 64 is turned away, and so is the box below that already belongs to another group.
    // AddObject leaves both as they were, and neither the member count nor the rectangle changes.
    roomLabel->ObjectKind = 64;
    group.AddObject(roomLabel);
    v16::TGroupObject other({Box(300, 300, 5, 5)});
    group.AddObject(other.Attached.front());
    EXPECT_EQ(group.Attached.size(), 3u);
    EXPECT_EQ(roomLabel->Group, nullptr);
    EXPECT_EQ(other.Attached.front()->Group, &other);
    EXPECT_EQ(group.Width, 210);

    // Without a member that may join the rectangle stays open.
    v16::TGroupObject none({roomLabel});
    EXPECT_TRUE(none.Attached.empty());
    EXPECT_EQ(none.Width, 0);
    EXPECT_EQ(none.ObjectKind, okGroup16);

    std::string text;
    group.GetDescription(text);
    EXPECT_EQ(text, LoadResStr16(52049));
    // Moving the group moves its members.
    group.MoveBy(5, -5);
    EXPECT_EQ(group.X, 5);
    EXPECT_EQ(b->X, 105);
    EXPECT_EQ(b->Y, 45);
    // These groups are locals and die before the fixture's boxes do, so the ties are cut by hand
    // on both sides first. The loop walks a copy of the list.
    for (TGraphObject16* m : std::vector<TGraphObject16*>(group.Attached)) m->Group = nullptr;
    group.Attached.clear();
    other.Attached.front()->Group = nullptr;
    other.Attached.clear();
}

TEST_F(Group16, RecordReadsBackAndEmptyGroupsAreNotStored)
{
    TTestBox16* a = Box(10, 10, 20, 20);
    TTestBox16* b = Box(100, 40, 20, 20);
    // The rubber band encloses both boxes and selects them; the command then puts one group on the
    // groups layer.
    Drag(5, 5, 130, 70);
    Cmd(cmGroup16);
    ASSERT_EQ(Picture->GroupsLayer->Count(), 1);
    auto* group = static_cast<v16::TGroupObject*>(Picture->GroupsLayer->At(0));

    // Code 704, the base record, then width, height and the member count.
    TObjectStream16 record;
    record.Put(*group);
    // Two bytes of code, 17 of base record, then 4 + 4 + 2 for width, height and count.
    EXPECT_EQ(record.GetSize(), int64_t{2 + 17 + 10});
    // The last ten bytes are found from the end, so this part does not depend on how the base
    // record is laid out.
    record.SetPosition(record.GetSize() - 10);
    int32_t width = 0, height = 0;
    int16_t count = 0;
    record.ReadBuffer(&width, 4);
    record.ReadBuffer(&height, 4);
    record.ReadBuffer(&count, 2);
    // From 10 to 100 + 20 = 120 is 110 wide, and from 10 to 40 + 20 = 60 is 50 high.
    EXPECT_EQ(width, 110);
    EXPECT_EQ(height, 50);
    EXPECT_EQ(count, 2);
    record.SetPosition(0);
    uint16_t code = 0;
    record.ReadBuffer(&code, 2);
    EXPECT_EQ(code, 704);

    // A second group, then ungrouped: only the first is written.
    Box(200, 200, 10, 10);
    Box(230, 200, 10, 10);
    Drag(190, 190, 260, 230);
    Cmd(cmGroup16);
    Cmd(cmUngroup16);
    // Ungrouping leaves the emptied group on its layer, so there are still two; Store is what
    // drops it.
    EXPECT_EQ(Picture->GroupsLayer->Count(), 2);
    TObjectStream16 s;
    Picture->Store(s);
    EXPECT_EQ(Picture->GroupsLayer->Count(), 1);
    s.SetPosition(0);
    auto back = TVectPicture16::Load(nullptr, s);
    ASSERT_EQ(back->GroupsLayer->Count(), 1);
    auto* read = dynamic_cast<v16::TGroupObject*>(back->GroupsLayer->At(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Width, 110);
    EXPECT_EQ(read->Height, 50);
    EXPECT_EQ(read->X, 10);
    TLayer16& layer = *back->GetLayer(0);
    ASSERT_EQ(layer.Count(), 4);
    // Loading makes new objects, so the members are compared with the first two entries of the
    // loaded layer and not with a and b.
    EXPECT_EQ(read->Attached, (std::vector<TGraphObject16*>{layer.At(0), layer.At(1)}));
    EXPECT_EQ(layer.At(2)->Group, nullptr);
    EXPECT_EQ(a->Group, group);
    EXPECT_EQ(b->Group, group);
}

TEST_F(Group16, LedGroupSelectsItsFirstMemberAndPassesHandleMovesOn)
{
    auto* first = new GroupProbe16(10, 10, 20, 20);
    auto* second = new GroupProbe16(50, 10, 20, 20);
    Layer->AddObject(first);
    Layer->AddObject(second);
    // Built from a point and not from a list of members; this constructor gives subtype 1, the led
    // group. Its members are added afterwards.
    auto* led = new v16::TGroupObject(10, 10);
    EXPECT_EQ(led->ObjectSubtype, 1);
    led->AddObject(first);
    led->AddObject(second);
    Picture->GroupsLayer->AddObject(led);
    EXPECT_EQ(led->Width, 60);

    // The click lands on second, yet the whole group is selected. Only first gets a Select call of
    // its own; second is merely listed.
    Click(51, 11);
    EXPECT_EQ(Picture->Selection, (std::vector<TGraphObject16*>{led, first, second}));
    EXPECT_EQ(first->Selects, 1);
    EXPECT_EQ(second->Selects, 0);
    // The handle move by (5, 3) reaches both members: first widens from 20 to 25 and second grows
    // from 20 to 23 in height. The group's right edge is then 50 + 25 = 75, which makes it 65
    // wide.
    led->MoveHandle(2, 0, 0, 5, 3);
    EXPECT_EQ(first->DX, 25);
    EXPECT_EQ(second->DY, 23);
    EXPECT_EQ(led->Width, 65);

    // A plain group ignores handle moves and selects no member on its own.
    Picture->ClearSelection();
    TTestBox16* c = Box(100, 100, 10, 10);
    auto* d = new GroupProbe16(130, 100, 10, 10);
    Layer->AddObject(d);
    Drag(95, 95, 150, 120);
    Cmd(cmGroup16);
    TGraphObject16* plain = c->Group;
    ASSERT_NE(plain, nullptr);
    plain->MoveHandle(2, 0, 0, 5, 5);
    EXPECT_EQ(c->DX, 10);
    EXPECT_EQ(d->Selects, 0);
}

TEST_F(Group16, RightClickShowsTheObjectsOwnMenuInPlaceOfTheWindows)
{
    TPopupMenu own(nullptr);
    TPopupMenu objects(nullptr);
    Wnd->SetPopupMenu(&own);
    auto* probe = new GroupProbe16(100, 100, 20, 20);
    probe->Menu = &objects;
    Layer->AddObject(probe);
    Box(200, 100, 20, 20);
    std::vector<TPopupMenu*> shown;
    // Takes the place of showing a menu: it records which one was asked for and answers null, so
    // the test does not wait for a choice.
    SetPopupMenuHandler([&](TPopupMenu* menu, TPoint) {
        shown.push_back(menu);
        return nullptr;
    });
    auto rightClick = [&](int x, int y) {
        MouseInput(Wnd, WM_RBUTTONDOWN, {x, y}, ssRight);
        MouseInput(Wnd, WM_RBUTTONUP, {x, y}, 0);
    };
    // One click on the object with a menu, one on a box without, one on empty space; the last two
    // fall back to the window's menu.
    rightClick(101, 101);
    rightClick(201, 101);
    rightClick(300, 250);
    SetPopupMenuHandler(nullptr);
    EXPECT_EQ(shown, (std::vector<TPopupMenu*>{&objects, &own, &own}));
    EXPECT_EQ(Wnd->GetPopupMenu(), &own);
    // The menu is a local and the window outlives it, so the window has to let go of it.
    Wnd->SetPopupMenu(nullptr);
}

TEST_F(Group16, DeletingAGroupTakesItsMembersAndUndoGroupsThemAgain)
{
    TTestBox16* a = Box(10, 10, 20, 20);
    TTestBox16* b = Box(100, 40, 20, 20);
    Drag(5, 5, 130, 70);
    Cmd(cmGroup16);
    // Kept to show that undo brings back the same group object and not a copy.
    TGraphObject16* group = a->Group;
    ASSERT_NE(group, nullptr);
    Cmd(cmDelete16);
    EXPECT_EQ(Layer->Count(), 0);
    EXPECT_EQ(Picture->GroupsLayer->Count(), 0);
    Cmd(cmUndo16);
    ASSERT_EQ(Layer->Count(), 2);
    ASSERT_EQ(Picture->GroupsLayer->Count(), 1);
    EXPECT_EQ(Picture->GroupsLayer->At(0), group);
    EXPECT_EQ(group->Attached, (std::vector<TGraphObject16*>{a, b}));
    EXPECT_EQ(b->Group, group);
    EXPECT_EQ(Picture->Selection, (std::vector<TGraphObject16*>{group, a, b}));

    // Without an undo list the members are freed with their group.
    Picture->Undo = nullptr;
    // Frees the group and its members for good, so group, a and b are stale pointers from here on.
    // The fixture's undo list is put back right after.
    Cmd(cmDelete16);
    Picture->Undo = Undo.get();
    EXPECT_EQ(Layer->Count(), 0);
    EXPECT_EQ(Picture->GroupsLayer->Count(), 0);
}

TEST_F(Group16, HitTestsTakeTheGroupRectangle)
{
    // Members (0, 0)-(10, 10) and (100, 50)-(120, 60): the rectangle is (0, 0)-(120, 60).
    v16::TGroupObject group({Box(0, 0, 10, 10), Box(100, 50, 20, 10)});
    // Rect is left, top, right, bottom. Inside asks whether the group lies wholly within Rect, so
    // a row with Inside true has Intersects true as well.
    struct Case {
        TDrawRect16 Rect;
        bool Intersects;
        bool Inside;
    };
    const Case cases[] = {
        {{0, 0, 120, 60}, true, true},        // the closed rectangle holds both corners
        {{1, 0, 120, 60}, true, false},       // one corner outside
        {{-10, -10, 200, 200}, true, true},   // around it
        {{50, 20, 60, 30}, true, false},      // between the members, inside the rectangle
        {{120, 60, 130, 70}, true, false},    // touching the far corner
        {{121, 0, 130, 10}, false, false},    // beside it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Rect.Left << "," << c.Rect.Top << "," << c.Rect.Right << ","
                                        << c.Rect.Bottom);
        EXPECT_EQ(group.IntersectsRect(c.Rect), c.Intersects);
        EXPECT_EQ(group.IsInsideRect(c.Rect), c.Inside);
    }
    // Emptied by an ungroup, the group is no longer hit.
    for (TGraphObject16* m : group.Attached) m->Group = nullptr;
    // The loop above cleared only the members' side; the list itself is emptied afterwards, so it
    // could be walked directly.
    group.Attached.clear();
    EXPECT_FALSE(group.IntersectsRect({-10, -10, 200, 200}));
    EXPECT_FALSE(group.IsInsideRect({-10, -10, 200, 200}));
}

TEST_F(Group16, DetachLeavesMembersOnTheirLayersAndStatesReachEveryMember)
{
    TTestBox16* a = Box(10, 10, 20, 20);
    TTestBox16* b = Box(100, 40, 20, 20);
    Drag(5, 5, 130, 70);
    Cmd(cmGroup16);
    auto* group = static_cast<v16::TGroupObject*>(a->Group);
    ASSERT_NE(group, nullptr);

    // Changes reach the members; a member marked selected is erased and dragged too.
    group->BeginChange();
    EXPECT_TRUE(a->StateFlags & sfChanging16);
    EXPECT_TRUE(b->StateFlags & sfChanging16);
    group->EndChange();
    EXPECT_FALSE(group->StateFlags & sfChanging16);
    EXPECT_FALSE(b->StateFlags & sfChanging16);
    b->StateFlags |= sfSelected16;
    group->EraseAttached();
    EXPECT_EQ(a->DrawState, dsErased16);
    EXPECT_EQ(b->DrawState, dsErased16);
    group->DragAttached();
    EXPECT_EQ(b->DrawState, dsDragged16);
    // Brings both members back to the normal state, even b, which was flagged as selected.
    group->ShowAttached();
    EXPECT_EQ(a->DrawState, dsNormal16);
    EXPECT_EQ(b->DrawState, dsNormal16);

    Picture->ClearSelection();
    // Cuts the ties on both sides and takes the group off the groups layer, but does not free it;
    // the test does that in its last line.
    group->Detach();
    EXPECT_EQ(a->Group, nullptr);
    EXPECT_EQ(b->Group, nullptr);
    EXPECT_TRUE(group->Attached.empty());
    EXPECT_EQ(a->Layer, Layer);
    EXPECT_EQ(Layer->Count(), 2);
    EXPECT_EQ(Picture->GroupsLayer->Count(), 0);
    Picture->FreeGraphObject(group);
}
