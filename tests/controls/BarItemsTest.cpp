// Items put into bars and bar pop-up menus at their places, with the marks that remember an
// item was added once; the buttons on a shown bar answering real mouse input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "datafw/JwdxBar.h"
#include "datafw/LookUp.h"
#include "datafw/PullDownForm.h"
#include "foundation/EmptyValues.h"
#include "foundation/Settings.h"
#include "foundation/Tools.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"

namespace {

struct TBarItemsTest : testing::Test {
    TForm Form{nullptr};
    TdxBarManager* Manager = nullptr;
    TdxBar* Bar = nullptr;
    TdxBarPopupMenu* Menu = nullptr;

    void SetUp() override
    {
        Form.SetName("F_Bars");
        Manager = new TdxBarManager(&Form);
        Manager->SetName("BarManager1");
        Bar = Manager->AddBar("Standard");
        Menu = new TdxBarPopupMenu(&Form, Manager);
    }

    TdxBarButton* Button(const std::string& name)
    {
        auto* b = new TdxBarButton(&Form, Manager);
        b->SetName(name);
        b->Caption = name;
        return b;
    }
    static std::string Names(TdxBarItemLinks* links)
    {
        std::string s;
        for (int i = 0; i < links->Count(); ++i) s += (i ? "," : "") + links->Items(i)->GetItem()->GetName();
        return s;
    }
    void Fill(TdxBarItemLinks* links, const std::vector<std::string>& names)
    {
        for (const auto& n : names) links->Add()->SetItem(Button(n));
    }
};

TEST_F(TBarItemsTest, InsertIntoBarFindsItsPlace)
{
    Fill(Bar->ItemLinks(), {"A", "B", "C"});
    TdxBarItem* a = Manager->Items(0);
    TdxBarItem* c = Manager->Items(2);
    struct {
        const char* What;
        TdxBarItem* Before;
        TdxBarItem* After;
        bool Append;
        const char* Expected;
    } cases[] = {
        {"append goes in front of the last link", nullptr, nullptr, true, "A,B,X,C"},
        {"before an item", a, nullptr, false, "X,A,B,C"},
        {"after an item", nullptr, a, false, "A,X,B,C"},
        {"after the last item stays the last place", nullptr, c, false, "A,B,X,C"},
        {"an absent before-item falls to the after-item", Button("Z"), a, false, "A,X,B,C"},
    };
    for (const auto& k : cases) {
        TdxBarButton* x = Button("X");
        EXPECT_TRUE(InsertItemIntoBar(Manager, "Standard", x, k.Before, k.After, false, k.Append)) << k.What;
        EXPECT_EQ(Names(Bar->ItemLinks()), k.Expected) << k.What;
        delete x;
        EXPECT_EQ(Names(Bar->ItemLinks()), "A,B,C") << "freeing the item frees its link: " << k.What;
    }
    TdxBarButton* y = Button("Y");
    EXPECT_FALSE(InsertItemIntoBar(Manager, "Standard", y, nullptr, nullptr, false, false)) << "no place given";
    EXPECT_FALSE(InsertItemIntoBar(Manager, "NoSuchBar", y, nullptr, nullptr, false, true));
    TdxBar* empty = Manager->AddBar("Empty");
    EXPECT_FALSE(InsertItemIntoBar(Manager, "Empty", y, nullptr, nullptr, false, true)) << "append into an empty bar";
    EXPECT_EQ(empty->ItemLinks()->Count(), 0);
}

TEST_F(TBarItemsTest, OnceAddedMarkKeepsARemovedItemOut)
{
    Fill(Bar->ItemLinks(), {"A", "B"});
    TdxBarButton* x = Button("Extra");
    EXPECT_FALSE(ItemAddedMark(Manager, x));
    ASSERT_TRUE(InsertItemIntoBar(Manager, "Standard", x, nullptr, nullptr, true, true));
    EXPECT_EQ(Names(Bar->ItemLinks()), "A,Extra,B");
    EXPECT_TRUE(SettingsReadBool("F_Bars\\BarManager1", "Extra", ssUserEdition, false)) << "mark in store 2";

    EXPECT_TRUE(InsertItemIntoBar(Manager, "Standard", x, nullptr, nullptr, true, true)) << "already there";
    EXPECT_EQ(Names(Bar->ItemLinks()), "A,Extra,B") << "not twice";

    RemoveItemFromBar(Manager, "Standard", x);
    EXPECT_EQ(Names(Bar->ItemLinks()), "A,B");
    EXPECT_TRUE(InsertItemIntoBar(Manager, "Standard", x, nullptr, nullptr, true, true));
    EXPECT_EQ(Names(Bar->ItemLinks()), "A,B") << "the user took it out: it stays out";
    EXPECT_TRUE(InsertItemIntoBar(Manager, "Standard", x, nullptr, nullptr, false, true));
    EXPECT_EQ(Names(Bar->ItemLinks()), "A,Extra,B") << "without the check it goes in";

    // Into a menu the mark is checked only when it is also written.
    TdxBarButton* m = Button("MenuExtra");
    SettingsWriteBool(true, "F_Bars\\BarManager1", "MenuExtra", ssUserEdition);
    EXPECT_TRUE(InsertItemIntoPopupMenu(Menu, m, nullptr, nullptr, true, true, true, false, true));
    EXPECT_EQ(Menu->ItemLinks()->Count(), 0);
    EXPECT_TRUE(InsertItemIntoPopupMenu(Menu, m, nullptr, nullptr, true, true, true, false, false));
    EXPECT_EQ(Names(Menu->ItemLinks()), "MenuExtra");
}

TEST_F(TBarItemsTest, PopupMenuPlacesAndCopies)
{
    TdxBarButton* x = Button("X");
    EXPECT_TRUE(InsertItemIntoPopupMenu(Menu, x, nullptr, nullptr, false, true, true, true, false))
        << "append into an empty menu";
    EXPECT_EQ(ItemLinkIndex(x, Menu->ItemLinks()), 0);
    EXPECT_TRUE(Menu->ItemLinks()->Items(0)->GetBeginGroup());
    EXPECT_FALSE(InsertItemIntoPopupMenu(Menu, Button("Y"), nullptr, nullptr, false, false, true, false, false));

    TdxBarPopupMenu source(nullptr, Manager);
    Fill(source.ItemLinks(), {"S1", "S2", "S3"});
    source.ItemLinks()->Items(1)->SetVisible(false);
    CopyPopupMenuLinks(&source, Menu, nullptr, x, false);
    EXPECT_EQ(Names(Menu->ItemLinks()), "X,S1,S2,S3") << "copies after an item keep their order";
    EXPECT_FALSE(Menu->ItemLinks()->Items(2)->GetVisible()) << "visibility is copied";

    TdxBarPopupMenu target(nullptr, Manager);
    Fill(target.ItemLinks(), {"T"});
    CopyPopupMenuLinks(&source, &target, Manager->Items(Manager->ItemCount() - 1), nullptr, true);
    EXPECT_EQ(Names(target.ItemLinks()), "S1,S2,S3,T");
    EXPECT_TRUE(target.ItemLinks()->Items(2)->GetBeginGroup()) << "group edge before the before-item";
    EXPECT_FALSE(target.ItemLinks()->Items(0)->GetBeginGroup());

    EXPECT_TRUE(RemoveItemFromPopupMenu(Menu, x));
    EXPECT_FALSE(RemoveItemFromPopupMenu(Menu, x));
    EXPECT_EQ(Names(Menu->ItemLinks()), "S1,S2,S3");
}

TEST_F(TBarItemsTest, LinksOfAnItemAndOfAGroupChangeTogether)
{
    Fill(Bar->ItemLinks(), {"A", "B", "C"});
    TdxBarItem* b = Manager->Items(1);
    Menu->ItemLinks()->Add()->SetItem(b);
    Bar->ItemLinks()->Items(1)->SetIndex(0);
    EXPECT_EQ(Names(Bar->ItemLinks()), "B,A,C") << "a link moved by its index";
    Bar->ItemLinks()->Items(0)->SetIndex(99);
    EXPECT_EQ(Names(Bar->ItemLinks()), "A,C,B") << "an index past the end is the last";

    TdxBarGroup group(&Form);
    group.Items = {b, Manager->Items(2)};
    SetBarGroupVisible(&group, false);
    EXPECT_FALSE(Bar->ItemLinks()->Items(2)->GetVisible());
    EXPECT_FALSE(Menu->ItemLinks()->Items(0)->GetVisible()) << "every link of the item";
    EXPECT_FALSE(Bar->ItemLinks()->Items(1)->GetVisible());
    EXPECT_TRUE(Bar->ItemLinks()->Items(0)->GetVisible());
    SetBarGroupPaintStyle(&group, bpsCaptionGlyph);
    EXPECT_EQ(Menu->ItemLinks()->Items(0)->GetUserPaintStyle(), bpsCaptionGlyph);
    EXPECT_EQ(Bar->ItemLinks()->Items(0)->GetUserPaintStyle(), bpsStandard);

    b->Tag = 77;
    EXPECT_EQ(FindBarItemByTag(Manager, 77), b);
    EXPECT_EQ(FindBarItemByTag(Manager, 78), nullptr);
    delete Manager->Items(2);
    EXPECT_EQ(group.Items.size(), 1u) << "a freed item leaves the group";
}

TEST_F(TBarItemsTest, LookupButtonsAreNamedAfterTheLookupAndId)
{
    TCustomLookUp lookUp(nullptr);
    lookUp.SetName("Units");
    lookUp.Add("&Metres", "length", 1, "Ctrl+M");
    lookUp.Add("None", "", EmptyInt);
    lookUp.Add("Kilograms", "mass", 3);
    Fill(Bar->ItemLinks(), {"First", "Last"});
    int clicks = 0;
    AddLookupButtonsToBar(&lookUp, Manager, "Standard", Manager->Items(0), false, [&](TObject*) { ++clicks; }, false,
                          false);
    EXPECT_EQ(Names(Bar->ItemLinks()), "First,Units_1,Units_,Units_3,Last") << "in order after the after-item";
    auto* metres = dynamic_cast<TdxBarButton*>(Form.FindComponent("Units_1"));
    ASSERT_NE(metres, nullptr);
    EXPECT_EQ(metres->Caption, "&Metres");
    EXPECT_EQ(metres->Tag, 1);
    EXPECT_EQ(metres->ShortCut, TextToShortCut("Ctrl+M"));
    metres->Click();
    EXPECT_EQ(clicks, 1);

    AddLookupButtonsToPopupMenu(&lookUp, Menu, nullptr, true, {}, true, true);
    EXPECT_EQ(Names(Menu->ItemLinks()), "Units_1,Units_3") << "empty ids skipped, existing buttons reused";
    EXPECT_EQ(Menu->ItemLinks()->Items(0)->GetItem(), metres);
    EXPECT_TRUE(ItemAddedMark(Manager, metres)) << "menu insertion writes the mark";
}

TEST_F(TBarItemsTest, ShownBarAnswersTheMouse)
{
    Form.SetClientSize(300, 80);
    Form.Show();
    Fill(Bar->ItemLinks(), {"Open", "Save"});
    auto* toggle = Button("Grid");
    toggle->SetButtonStyle(bsChecked);
    InsertItemIntoBar(Manager, "Standard", toggle, nullptr, nullptr, false, true);
    Bar->ItemLinks()->Items(1)->SetBeginGroup(true);
    int opened = 0;
    Manager->Items(0)->OnClick = [&](TObject*) { ++opened; };
    TdxBarControl* c = Bar->CreateControl(&Form);
    Application->ProcessMessages();
    const TRect open = Bar->ItemLinks()->Items(0)->ItemRect;
    const TRect grid = Bar->ItemLinks()->Items(1)->ItemRect;
    ASSERT_FALSE(IsRectEmpty(open));
    EXPECT_GE(grid.Left, open.Right + 6) << "a group begins after a gap";
    Manager->Items(0)->Hint = "Open a !bproject!n|Opens a project file";
    MouseInput(c, WM_MOUSEMOVE, {open.Left + 3, open.Top + 3}, 0);
    auto* hint = dynamic_cast<TJwdxBarHintWindow*>(Manager->HintWindow());
    ASSERT_NE(hint, nullptr) << "the program's bar hint window";
    EXPECT_TRUE(hint->IsActive());
    EXPECT_EQ(hint->RawHint(), "Open a !bproject!n") << "the short hint";
    MouseInput(c, WM_MOUSEMOVE, {grid.Left + 3, grid.Top + 3}, 0);
    EXPECT_FALSE(hint->IsActive()) << "an item without a hint hides it";
    MouseInput(c, WM_LBUTTONDOWN, {open.Left + 3, open.Top + 3}, ssLeft);
    MouseInput(c, WM_LBUTTONUP, {open.Left + 3, open.Top + 3}, 0);
    EXPECT_EQ(opened, 1);
    MouseInput(c, WM_LBUTTONDOWN, {open.Left + 3, open.Top + 3}, ssLeft);
    MouseInput(c, WM_LBUTTONUP, {grid.Left + 3, grid.Top + 3}, 0);
    EXPECT_EQ(opened, 1) << "released elsewhere: no click";
    MouseInput(c, WM_LBUTTONDOWN, {grid.Left + 3, grid.Top + 3}, ssLeft);
    MouseInput(c, WM_LBUTTONUP, {grid.Left + 3, grid.Top + 3}, 0);
    EXPECT_TRUE(toggle->GetDown());
    ReleaseBarButtons(Manager, "Standard");
    EXPECT_FALSE(toggle->GetDown());
}

TEST_F(TBarItemsTest, PullDownButtonHandsOverItsScreenRectangle)
{
    Form.SetClientSize(300, 80);
    Form.Show();
    auto* zoom = new TdxPullDownBarButton(&Form, Manager);
    zoom->Caption = "Zoom";
    Bar->ItemLinks()->Add()->SetItem(zoom);
    TdxBarControl* c = Bar->CreateControl(&Form);
    c->SetBounds(10, 20, c->GetWidth(), c->GetHeight());
    Application->ProcessMessages();
    std::vector<TRect> calls;
    zoom->OnPullDown = [&](TObject*, const TSetTextEvent&, const std::string&, int X, int Y, int W, int H) {
        calls.push_back(Bounds(X, Y, W, H));
    };
    const TRect r = Bar->ItemLinks()->Items(0)->ItemRect;
    const TPoint at{r.Left + 4, r.Top + 4};
    // The pull-down mark: a small black triangle in the bottom-right corner.
    const int a = static_cast<int>(std::nearbyint(r.Height() / 4.5));
    const TRect corner = Rect(r.Right - a, r.Bottom - a, r.Right, r.Bottom);
    TBitmap shot;
    c->PaintTo(shot);
    EXPECT_GE(CountColor(shot, corner, clBlack), a) << "the mark is drawn";
    zoom->SetDrawBlackTriangle(false);
    c->PaintTo(shot);
    EXPECT_EQ(CountColor(shot, corner, clBlack), 0);

    // Held: the delay passes while the button is down.
    MouseInput(c, WM_LBUTTONDOWN, at, ssLeft);
    EXPECT_TRUE(calls.empty()) << "not before the delay";
    EXPECT_TRUE(WaitFor([&] { return !calls.empty(); }, 3000));
    MouseInput(c, WM_LBUTTONUP, at, 0);
    ASSERT_EQ(calls.size(), 1u) << "the release does not pull down again";
    const TPoint o = c->ClientToScreen({r.Left, r.Top});
    EXPECT_EQ(calls[0], Bounds(o.X, o.Y, r.Width(), r.Height()));

    // A quick click pulls down through the click.
    MouseInput(c, WM_LBUTTONDOWN, at, ssLeft);
    MouseInput(c, WM_LBUTTONUP, at, 0);
    EXPECT_EQ(calls.size(), 2u);
    Pause(PullDownDelay + 100);
    EXPECT_EQ(calls.size(), 2u) << "the timer went with the release";

    zoom->QuickPullDown = true;
    MouseInput(c, WM_LBUTTONDOWN, at, ssLeft);
    EXPECT_TRUE(WaitFor([&] { return calls.size() == 3; }, 150)) << "at once with QuickPullDown";
    MouseInput(c, WM_LBUTTONUP, at, 0);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(TBarItemsTest, PullDownButtonTakesOverWhileAnotherIsDroppedDown)
{
    Form.SetClientSize(300, 80);
    Form.Show();
    std::vector<TdxPullDownBarButton*> buttons;
    for (const char* name : {"Draw", "Zoom", "Undo"}) {
        auto* b = new TdxPullDownBarButton(&Form, Manager);
        b->Caption = name;
        Bar->ItemLinks()->Add()->SetItem(b);
        buttons.push_back(b);
    }
    auto* plain = Button("Plain");
    Bar->ItemLinks()->Add()->SetItem(plain);
    TdxBarControl* c = Bar->CreateControl(&Form);
    Application->ProcessMessages();
    std::vector<std::string> pulled;
    TPullDownForm* open = nullptr;
    buttons[0]->OnPullDown = [&](TObject*, const TSetTextEvent&, const std::string& text, int, int, int, int) {
        pulled.push_back(text);
        open = new TPullDownForm(&Form);
        open->Show();
        open->Perform(CM_ACTIVATE);
    };
    buttons[1]->OnPullDown = [&](TObject*, const TSetTextEvent&, const std::string& text, int, int, int, int) {
        pulled.push_back(text);
    };
    const auto at = [&](int i) {
        const TRect r = Bar->ItemLinks()->Items(i)->ItemRect;
        return TPoint{r.Left + 4, r.Top + 4};
    };
    // Hovering with nothing dropped down activates nothing.
    MouseInput(c, WM_MOUSEMOVE, at(1), 0);
    EXPECT_EQ(buttons[1]->GetButtonStyle(), bsDefault);

    MouseInput(c, WM_LBUTTONDOWN, at(0), ssLeft);
    MouseInput(c, WM_LBUTTONUP, at(0), 0);
    ASSERT_EQ(pulled, std::vector<std::string>{"Draw"});
    ASSERT_EQ(CurrentPullDownForm, open);
    // While its form is open, the next pull-down button under the mouse takes over.
    MouseInput(c, WM_MOUSEMOVE, at(1), 0);
    EXPECT_EQ(buttons[1]->GetButtonStyle(), bsChecked);
    EXPECT_EQ(pulled.size(), 1u) << "a button with OnPullDown does not pull down on activation";
    MouseInput(c, WM_MOUSEMOVE, at(2), 0);
    EXPECT_EQ(buttons[2]->GetButtonStyle(), bsChecked) << "the taken-over button is the current one";
    MouseInput(c, WM_MOUSEMOVE, at(3), 0);
    EXPECT_EQ(plain->GetButtonStyle(), bsDefault) << "an ordinary button is not a pull-down";

    // Once the form is gone the bar is no longer dropped down.
    buttons[1]->SetButtonStyle(bsDefault);
    SendMessage(open, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(CurrentPullDownForm, nullptr);
    Application->ProcessMessages();
    MouseInput(c, WM_MOUSEMOVE, at(1), 0);
    EXPECT_EQ(buttons[1]->GetButtonStyle(), bsDefault);
    EXPECT_EQ(pulled.size(), 1u);
}

TEST_F(TBarItemsTest, ContainerShowsTheBarMenuAndAnswersItsShortcuts)
{
    Fill(Menu->ItemLinks(), {"Cut", "Copy"});
    auto* copy = Manager->Items(1);
    copy->ShortCut = TextToShortCut("Ctrl+C");
    int copies = 0;
    copy->OnClick = [&](TObject*) { ++copies; };
    TdxBarPopupMenuContainer container(&Form);
    container.SetdxBarPopupMenu(Menu);
    EXPECT_TRUE(container.IsShortCut('C', ssCtrl));
    EXPECT_EQ(copies, 1);
    EXPECT_FALSE(container.IsShortCut('C', ssShift));
    copy->Enabled = false;
    EXPECT_FALSE(container.IsShortCut('C', ssCtrl)) << "a disabled item does not answer";

    std::vector<std::string> shown;
    SetPopupMenuHandler([&](TPopupMenu* m, TPoint) {
        for (int i = 0; i < m->Items->Count(); ++i) shown.push_back(m->Items->Items(i)->Caption);
        return m->Items->Count() ? m->Items->Items(0) : nullptr;
    });
    int cuts = 0;
    Manager->Items(0)->OnClick = [&](TObject*) { ++cuts; };
    container.Popup(10, 10);
    SetPopupMenuHandler(nullptr);
    EXPECT_EQ(shown, (std::vector<std::string>{"Cut", "Copy"}));
    EXPECT_EQ(cuts, 1);
    container.ClearContainerMenu();
    EXPECT_EQ(Menu->ItemLinks()->Count(), 0);
    delete Menu;
    EXPECT_EQ(container.GetdxBarPopupMenu(), nullptr) << "a freed bar menu is forgotten";
}

TEST_F(TBarItemsTest, LookupComboShowsTheLookupOnTheBar)
{
    auto* lookUp = new TCustomLookUp(&Form);
    lookUp->Add("&Steel", "steel pipes", 7, "ST");
    lookUp->Add("Copper", "", EmptyInt, "CU").Enabled = false;
    auto* combo = new TJwdxBarLookupCombo(&Form, Manager);
    combo->SetLookUp(lookUp);
    ASSERT_EQ(combo->Items()->Count(), 2);
    EXPECT_EQ(combo->Items()->Get(0), "&Steel");
    EXPECT_EQ(combo->Items()->Objects(0), lookUp->GetItem(0));

    struct {
        TDisplayStyle Style;
        const char* Text0;
        const char* Text1;
        int PictureWidth;
    } cases[] = {
        {dsCaption, "Steel", "Copper", 0},   {dsCaptionGlyph, "Steel", "Copper", 16},
        {dsIdStr, "ST", "CU", 0},            {dsIdStrGlyph, "ST", "CU", 16},
        {dsId, "7", "", 0},                  {dsIdPicture, "7", "", 30},
        {dsPicture, "Steel", "Copper", 30},  {dsGlyph, "Steel", "Copper", 16},
    };
    for (const auto& c : cases) {
        combo->SetDisplayStyle(c.Style);
        EXPECT_EQ(combo->ItemText(0), c.Text0) << c.Style;
        EXPECT_EQ(combo->ItemText(1), c.Text1) << c.Style;
        EXPECT_EQ(combo->ItemText(2), "") << "outside the look-up";
        EXPECT_EQ(combo->GetPictureWidth(), c.PictureWidth) << c.Style;
    }
    combo->SetPictureWidth(40);
    EXPECT_EQ(combo->GetPictureWidth(), 40);

    // On a shown bar the combo is a combo box with the look-up's lines.
    Form.SetClientSize(300, 80);
    Form.Show();
    Bar->ItemLinks()->Add()->SetItem(combo);
    auto* bar = Bar->CreateControl(&Form);
    Application->ProcessMessages();
    ASSERT_EQ(bar->ControlCount(), 1);
    auto* box = dynamic_cast<TdxBarComboControl*>(bar->Controls(0));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Items->Count(), 2);
    EXPECT_EQ(box->BoundsRect(), Bar->ItemLinks()->Items(0)->ItemRect);
    int changes = 0;
    combo->OnChange = [&](TObject*) { ++changes; };
    box->ItemChosen(1);
    EXPECT_EQ(combo->GetItemIndex(), 1);
    EXPECT_EQ(combo->GetText(), "Copper");
    EXPECT_EQ(changes, 1);
    combo->DropDown(box);
    EXPECT_GE(combo->DropDownWidth, box->GetCanvas()->TextWidth("Copper") + 40 + 8);

    delete lookUp;
    EXPECT_EQ(combo->GetLookUp(), nullptr);
    EXPECT_EQ(combo->Items()->Count(), 0);
    EXPECT_EQ(box->Items->Count(), 0) << "the box follows its item";
    Bar->ItemLinks()->Items(0)->SetVisible(false);
    EXPECT_EQ(bar->ControlCount(), 0) << "a hidden link has no box";
}

TEST_F(TBarItemsTest, ANarrowWindowWrapsTheBarAndNarrowsAButtonWiderThanIt)
{
    Form.SetClientSize(120, 120);
    Form.Show();
    Fill(Bar->ItemLinks(), {"A", "Wide", "B"});
    Manager->Items(1)->Caption = "A caption far wider than the whole window";
    TdxBarControl* c = Bar->CreateControl(&Form);
    const TRect a = Bar->ItemLinks()->Items(0)->ItemRect;
    const TRect wide = Bar->ItemLinks()->Items(1)->ItemRect;
    const TRect b = Bar->ItemLinks()->Items(2)->ItemRect;
    EXPECT_GT(wide.Top, a.Top) << "the wide button goes to a row of its own";
    EXPECT_LE(wide.Right, 120) << "and is narrowed to the window";
    EXPECT_GT(b.Top, wide.Top);
    EXPECT_LE(c->GetWidth(), 120);
    EXPECT_GE(c->GetHeight(), b.Bottom) << "the bar is as high as its rows";
}

TEST_F(TBarItemsTest, DropDownButtonsOpenAsSubmenusOfAPopup)
{
    TdxBarButton* plain = Button("Plain");
    TdxBarButton* parent = Button("Parent");
    TdxBarPopupMenu sub(nullptr, Manager);
    parent->SetButtonStyle(bsDropDown);
    parent->DropDownMenu = &sub;
    TdxBarButton* child = Button("Child");
    int clicks = 0;
    child->OnClick = [&](TObject*) { ++clicks; };
    sub.ItemLinks()->Add()->SetItem(child);
    Menu->ItemLinks()->Add()->SetItem(plain);
    Menu->ItemLinks()->Add()->SetItem(parent);
    std::string shown;
    SetPopupMenuHandler([&](TPopupMenu* m, TPoint) -> TMenuItem* {
        TMenuItem* p = m->Items->Find("Parent");
        if (!p) return nullptr;
        shown = std::to_string(m->Items->Count()) + ":" + std::to_string(p->Count());
        return p->Count() == 1 ? p->Items(0) : nullptr;
    });
    Menu->Popup(0, 0);
    SetPopupMenuHandler(nullptr);
    EXPECT_EQ(shown, "2:1") << "the drop-down's items hang under it";
    EXPECT_EQ(clicks, 1) << "the submenu's item runs its command";
}

} // namespace
