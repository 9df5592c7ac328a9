// Tab sets: every tab keeps its number however it is moved, hidden, inserted or deleted; the
// looks on each side with hot colours and repeating arrows; notebooks that follow their tab sets;
// tab layouts in the user store; the tab control with "caption|hint" tab strings.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "datafw/JwTabsClassic.h"
#include "datafw/JwTabsExt.h"
#include "datafw/JwTabsPages.h"
#include "foundation/FileRoutines.h"
#include "foundation/MsgBox.h"
#include "foundation/Settings.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Scrolling.h"
#include "platform/gui/Edits.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/CodePages.h"

namespace {

// Messages go to a log instead of boxes; questions get their first answer (Yes).
struct TSilentMessages {
    TSilentMessages()
    {
        Saved = {SilentMode, SilentLogEnabled, MessagesEnabled, SilentLogFileName};
        Log = TempPath("tabs.log");
        std::ofstream(Log, std::ios::trunc).close();
        SilentMode = SilentLogEnabled = MessagesEnabled = true;
        SilentLogFileName = Log;
    }
    ~TSilentMessages()
    {
        SilentMode = Saved.Mode;
        SilentLogEnabled = Saved.Enabled;
        MessagesEnabled = Saved.Messages;
        SilentLogFileName = Saved.File;
    }
    std::string Text() const
    {
        std::ifstream f(Log, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return AnsiToUtf8(ss.str());
    }
    struct { bool Mode, Enabled, Messages; std::string File; } Saved;
    std::string Log;
};

std::vector<int> Numbers(TCustomJwTabSet0* t)
{
    std::vector<int> v;
    for (int p = 0; p < t->GetTabs()->GetCount(); ++p) v.push_back(t->GetTabs()->GetTabAt(p)->OryginalIndex);
    return v;
}

std::vector<std::string> Captions(TCustomJwTabSet0* t)
{
    std::vector<std::string> v;
    for (int p = 0; p < t->GetTabs()->GetCount(); ++p) v.push_back(t->GetTabCaption(p));
    return v;
}

void PaintNow(TWinControl* c)
{
    TBitmap b;
    c->PaintTo(b);
}

// The horizontal span of the tab with that number at row y, as the hit test sees it.
std::pair<int, int> TabSpan(TCustomJwTabSet0* t, int number, int y)
{
    int lo = -1, hi = -1;
    for (int x = 0; x < t->GetWidth(); ++x)
        if (t->TabAtPoint(x, y) == number) {
            if (lo < 0) lo = x;
            hi = x;
        }
    return {lo, hi};
}

struct TTabsTest : testing::Test {
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 500, 300);
        Form->Show();
    }
    template <class T>
    T* Add(TRect r, const std::vector<std::string>& tabs)
    {
        auto* c = new T(Form.get());
        c->SetParent(Form.get());
        c->SetBoundsRect(r);
        c->Font->SetName("DejaVu Sans");
        c->Font->SetHeight(-11);
        for (const std::string& s : tabs) c->GetTabs()->Add(s);
        c->HandleNeeded();
        return c;
    }
    std::unique_ptr<TForm> Form;
};

const std::vector<std::string> Five = {"Радиаторы|Каталог радиаторов", "Трубы", "Арматура|Клапаны", "Насосы",
                                       "Изоляция"};

TEST_F(TTabsTest, NumbersStayWithTheirTabsThroughMovesHidingInsertsAndDeletes)
{
    TSilentMessages messages;
    auto* t = Add<TJwTabSetExt>(Bounds(0, 0, 480, 24), Five);
    std::vector<int> changes;
    std::vector<int> before;
    t->OnChange = [&](TObject*, int n) { changes.push_back(n); };
    t->OnBeforeChange = [&](TObject*, int n, bool&) { before.push_back(n); };
    EXPECT_EQ(t->GetTabIndex(), -1);
    EXPECT_EQ(Numbers(t), (std::vector<int>{0, 1, 2, 3, 4}));

    t->MoveTab(0, 3);
    EXPECT_EQ(Captions(t), (std::vector<std::string>{"Трубы", "Арматура", "Насосы", "Радиаторы", "Изоляция"}));
    EXPECT_EQ(Numbers(t), (std::vector<int>{1, 2, 3, 0, 4}));
    EXPECT_EQ(t->GetTabIndex(), 0) << "the moved tab is selected and reported by its number";
    EXPECT_EQ(changes.back(), 0);
    EXPECT_EQ(t->GetTabHint(3), "Каталог радиаторов");
    EXPECT_EQ(t->GetTabHint(0), "Трубы") << "a tab without a hint part shows its caption";

    // Selecting a hidden tab takes the next selectable one after it; the last one, the one before.
    t->GetTabs()->HideTab(t->OryginalToPosition(2));
    EXPECT_EQ(Numbers(t), (std::vector<int>{1, 2, 3, 0, 4}));
    t->SetTabIndex(2);
    EXPECT_EQ(t->GetTabIndex(), 3);
    t->GetTabs()->GetTabObject(4)->SetVisible(false);
    t->SetTabIndex(4);
    EXPECT_EQ(t->GetTabIndex(), 0);

    // A new tab gets the smallest free number; its events see its position until it has one.
    t->GetTabs()->Delete(t->OryginalToPosition(1));
    EXPECT_EQ(Numbers(t), (std::vector<int>{2, 3, 0, 4}));
    before.clear();
    ASSERT_TRUE(t->InsertTab(1));
    EXPECT_EQ(Numbers(t), (std::vector<int>{2, 1, 3, 0, 4}));
    EXPECT_EQ(t->GetTabCaption(1), "Новая закладка");
    EXPECT_EQ(before, std::vector<int>{1});
    EXPECT_EQ(t->GetTabIndex(), 1);
    EXPECT_FALSE(t->GetTabs()->GetTabAt(1)->Predefinied);

    // A user's tab is deleted after the confirmation; a predefined one refuses.
    int clicks = 0;
    t->OnClick = [&](TObject*) { ++clicks; };
    EXPECT_TRUE(t->DeleteTab(1));
    EXPECT_EQ(Numbers(t), (std::vector<int>{2, 3, 0, 4}));
    EXPECT_EQ(clicks, 2) << "the selection and the deletion each raise OnClick";
    EXPECT_NE(messages.Text().find("Хотите удалить закладку 'Новая закладка'"), std::string::npos);
    EXPECT_FALSE(t->DeleteTab(0));
    EXPECT_EQ(Numbers(t), (std::vector<int>{2, 3, 0, 4}));
    EXPECT_NE(messages.Text().find("Преопределенная закладка 'Арматура' не может быть удалена."), std::string::npos);

    // Deleting the last tab selects the new last one.
    t->GetTabs()->GetTabObject(4)->SetVisible(true);
    t->SetTabIndex(4);
    t->GetTabs()->Delete(3);
    EXPECT_EQ(t->GetTabIndex(), 0);
}

TEST_F(TTabsTest, NewTabsTakeTheSmallestFreeNumberAndFormFilesKeepDisabledTabs)
{
    auto* t = Add<TJwTabSetExt>(Bounds(0, 0, 480, 24), {"a", "b", "c", "d"});
    t->GetTabs()->Delete(1);
    EXPECT_EQ(Numbers(t), (std::vector<int>{0, 2, 3}));
    t->GetTabs()->Add("e");
    EXPECT_EQ(Numbers(t).back(), 1);

    TStringList strings;
    strings.Add("x|hint x");
    strings.Add("y");
    t->GetTabs()->ReadStrings(strings);
    EXPECT_EQ(t->GetTabs()->GetTabAt(1)->GetImageIndex(), 1) << "reading the strings gives each tab its position";
    std::vector<TTabObjectRecord> records(2);
    records[0].Text = "Bar|SYM1";
    records[0].ImageIndex = 5;
    records[1].Text = "Other\u00A4N";
    records[1].Predefinied = false;
    t->GetTabs()->ReadObjects(records);
    TTabItem* second = t->GetTabs()->GetTabAt(1);
    EXPECT_FALSE(second->GetEnabled());
    EXPECT_EQ(second->ToolBarName, "Other");
    EXPECT_EQ(t->GetTabs()->GetTabAt(0)->Symbol, "SYM1");
    EXPECT_EQ(t->GetTabs()->GetTabAt(0)->GetImageIndex(), 5);
    EXPECT_EQ(t->FindTabBySymbol("sym1"), t->GetTabs()->GetTabAt(0));
    const auto written = t->GetTabs()->WriteObjects();
    EXPECT_EQ(written[0].Text, "Bar|SYM1");
    EXPECT_EQ(written[1].Text, "Other\u00A4N");
    EXPECT_FALSE(written[1].Predefinied);
}

TEST_F(TTabsTest, DraggingMovesTabsAndDraggingOutDeletesThem)
{
    TSilentMessages messages;
    auto* t = Add<TJwTabSetExt>(Bounds(0, 0, 480, 24), {"Один", "Два", "Три", "Четыре", "Пять", "Шесть"});
    t->AllowCustomizing = true;
    t->SetTabIndex(0);
    PaintNow(t);
    const int y = 10;
    auto middle = [&](int n) {
        const auto s = TabSpan(t, n, y);
        return (s.first + s.second) / 2;
    };
    auto drag = [&](int fromNumber, TPoint to) {
        MouseInput(t, WM_LBUTTONDOWN, {middle(fromNumber), y}, ssLeft);
        MouseInput(t, WM_MOUSEMOVE, {middle(fromNumber) + 3, y}, ssLeft);
        MouseInput(t, WM_MOUSEMOVE, to, ssLeft);
        MouseInput(t, WM_LBUTTONUP, to, 0);
        PaintNow(t);
    };
    // Onto the tab just after it: no move.
    drag(2, {middle(3), y});
    EXPECT_EQ(Numbers(t), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Before the sixth tab: it lands at position 4.
    drag(2, {middle(5), y});
    EXPECT_EQ(Numbers(t), (std::vector<int>{0, 1, 3, 4, 2, 5}));
    EXPECT_EQ(t->GetTabIndex(), 2);
    // Out of the control: a predefined tab stays, with the message.
    drag(3, {middle(3), 200});
    EXPECT_EQ(Numbers(t), (std::vector<int>{0, 1, 3, 4, 2, 5}));
    EXPECT_NE(messages.Text().find("Преопределенная закладка 'Четыре'"), std::string::npos);
    EXPECT_EQ(t->GetCursor(), crDefault);
}

TEST_F(TTabsTest, ExtendedTabsOnEachSideShowHotColoursAndTakeClicksOnlyInTheirBand)
{
    for (TJwTabPosition side : {tpTop, tpBottom}) {
        auto* t = Add<TJwTabSetExt>(Bounds(0, 0, 400, 40), {"Первая", "Вторая", "Третья"});
        t->SetTabPosition(side);
        t->SetUnselectedColor(clSilver);
        t->HotUnselectedColor = clYellow;
        t->SetTabIndex(0);
        PaintNow(t);
        const int bandY = side == tpTop ? 40 - 10 : 10;
        const auto span1 = TabSpan(t, 1, bandY);
        const auto span2 = TabSpan(t, 2, bandY);
        ASSERT_GE(span1.first, 0) << side;
        // Not in the band: nothing is hit and a click selects nothing.
        const int outsideY = side == tpTop ? 3 : 36;
        EXPECT_EQ(t->TabAtPoint((span1.first + span1.second) / 2, outsideY), -1) << side;
        MouseInput(t, WM_LBUTTONDOWN, {(span1.first + span1.second) / 2, outsideY}, ssLeft);
        MouseInput(t, WM_LBUTTONUP, {(span1.first + span1.second) / 2, outsideY}, 0);
        EXPECT_EQ(t->GetTabIndex(), 0) << side;

        MouseInput(t, WM_MOUSEMOVE, {(span1.first + span1.second) / 2, bandY}, 0);
        EXPECT_EQ(t->HotTab(), 1) << side;
        EXPECT_EQ(t->Hint, "Вторая");
        TBitmap shot;
        t->PaintTo(shot);
        EXPECT_EQ(shot.GetPixel(span1.first + 3, bandY), clYellow) << "hot tab face, side " << side;
        EXPECT_EQ(shot.GetPixel(span2.first + 3, bandY), clSilver) << "plain tab face, side " << side;

        MouseInput(t, WM_LBUTTONDOWN, {(span2.first + span2.second) / 2, bandY}, ssLeft);
        MouseInput(t, WM_LBUTTONUP, {(span2.first + span2.second) / 2, bandY}, 0);
        EXPECT_EQ(t->GetTabIndex(), 2) << side;
        delete t;
    }
}

TEST_F(TTabsTest, HeldArrowRepeatsUntilNoTabIsLeftToTheRight)
{
    std::vector<std::string> many;
    for (int i = 1; i <= 8; ++i) many.push_back("Закладка " + std::to_string(i));
    auto* t = Add<TJwTabSetExt>(Bounds(0, 0, 200, 24), many);
    t->SetTabIndex(0);
    PaintNow(t);
    ASSERT_TRUE(t->ArrowsShown());
    const TPoint right{t->GetWidth() - 4, 10};
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    MouseInput(t, WM_LBUTTONDOWN, right, ssLeft);
    EXPECT_EQ(t->FirstIndex(), 1) << "the press scrolls at once";
    EXPECT_TRUE(t->Repeating());
    std::vector<double> steps;
    int last = t->FirstIndex();
    while (clock::now() - start < std::chrono::seconds(5) && t->LastIndex() < 7) {
        HandleMessageWithin(5);
        if (t->FirstIndex() != last) {
            last = t->FirstIndex();
            steps.push_back(std::chrono::duration<double, std::milli>(clock::now() - start).count());
        }
    }
    EXPECT_EQ(t->LastIndex(), 7) << "the last tab came into view";
    ASSERT_GE(steps.size(), 2u);
    EXPECT_GE(steps[0], 190.0) << "the first repeat waits 200 ms";
    // Timers only fire late, and a late first step measured late would shorten the gaps after it:
    // the pace is taken from the first repeat's due time, 200 ms after the press.
    EXPECT_GE((steps.back() - 200.0) / static_cast<double>(steps.size() - 1), 90.0) << "then one every 100 ms";
    MouseInput(t, WM_LBUTTONUP, right, 0);
    EXPECT_FALSE(t->Repeating());
    const int end = t->FirstIndex();
    HandleMessageWithin(250);
    EXPECT_EQ(t->FirstIndex(), end);
}

TEST_F(TTabsTest, ClassicTabSetPlacesItsScrollerAndScrollsWithIt)
{
    struct {
        TTabStyle Style;
        int Right;
        int Top;
    } cases[] = {{tsStandard, 2, 3}, {tsEnhanced, 0, 1}, {tsFlat, 0, 2}};
    for (const auto& k : cases) {
        auto* t = Add<TJwTabSet>(Bounds(0, 0, 160, 24), Five);
        t->SetStyle(k.Style);
        t->SetTabIndex(0);
        PaintNow(t);
        TTabArrows* s = t->Scroller();
        ASSERT_TRUE(s->GetVisible()) << k.Style;
        EXPECT_EQ(s->GetLeft() + s->GetWidth(), t->GetWidth() - k.Right) << k.Style;
        EXPECT_EQ(s->GetTop(), k.Top) << k.Style;
        EXPECT_EQ(s->GetWidth(), 23);
        // The left arrow cannot move at the start; the right half scrolls one tab.
        MouseInput(t, WM_LBUTTONDOWN, {s->GetLeft() + 3, s->GetTop() + 5}, ssLeft);
        MouseInput(t, WM_LBUTTONUP, {s->GetLeft() + 3, s->GetTop() + 5}, 0);
        EXPECT_EQ(t->FirstIndex(), 0) << k.Style;
        MouseInput(t, WM_LBUTTONDOWN, {s->GetLeft() + 18, s->GetTop() + 5}, ssLeft);
        MouseInput(t, WM_LBUTTONUP, {s->GetLeft() + 18, s->GetTop() + 5}, 0);
        EXPECT_EQ(t->FirstIndex(), 1) << k.Style;
        EXPECT_EQ(s->GetPosition(), 1);
        delete t;
    }
    auto* wide = Add<TJwTabSet>(Bounds(0, 0, 480, 24), {"a", "b", "c"});
    PaintNow(wide);
    EXPECT_FALSE(wide->Scroller()->GetVisible()) << "tabs that fit need no scroller";
}

TEST_F(TTabsTest, MarginFollowsTheStyle)
{
    auto* t = Add<TJwTabSetExt>(Bounds(0, 0, 200, 24), {});
    struct { TTabStyle Style; int Set; int Read; } cases[] = {
        {tsStandard, 2, 9}, {tsEnhanced, 2, 4}, {tsFlat, 0, 1}, {tsFlat, 7, 7}};
    for (const auto& k : cases) {
        t->SetStyle(k.Style);
        t->SetMargin(k.Set);
        EXPECT_EQ(t->GetMargin(), k.Read) << k.Style << " " << k.Set;
    }
    t->SetSelTabHeight(t->GetTabHeight());
    EXPECT_EQ(t->StoredSelTabHeight(), 0);
    EXPECT_EQ(t->GetSelTabHeight(), t->GetTabHeight());
}

TEST_F(TTabsTest, TypedLettersPickATabOnlyWhenTheFocusedControlTakesNoCharacters)
{
    auto* t = Add<TJwTabSetExt>(Bounds(0, 200, 480, 24), {"&One", "&Two", "Th&ree"});
    auto* edit = new TEdit(Form.get());
    edit->SetParent(Form.get());
    edit->SetBounds(10, 10, 200, 24);
    auto* button = new TButton(Form.get());
    button->SetParent(Form.get());
    button->SetBounds(10, 50, 100, 24);
    button->SetCaption("Button");
    t->SetTabIndex(0);
    ASSERT_EQ(t->GetTabIndex(), 0);

    // Keys as the keyboard sends them, and characters as the key helper types them.
    ASSERT_TRUE(ShowAndFocusControl(edit));
    SendKeyEvent(edit, 'T');
    KeyboardChar(edit, U'r');
    EXPECT_EQ(edit->GetText(), "tr") << "the edit keeps what is typed into it";
    EXPECT_EQ(t->GetTabIndex(), 0);

    ASSERT_TRUE(ShowAndFocusControl(button));
    SendKeyEvent(button, 'T');
    EXPECT_EQ(t->GetTabIndex(), 1);
    KeyboardChar(button, U'r');
    EXPECT_EQ(t->GetTabIndex(), 2);
    EXPECT_EQ(edit->GetText(), "tr");
}

TEST_F(TTabsTest, NotebookFollowsItsTabSetBothWays)
{
    auto* t = Add<TJwTabSetExt>(Bounds(0, 200, 480, 24), {"Общие", "Помещения", "Трубы"});
    auto* nb = new TJwNotebook(Form.get());
    nb->SetParent(Form.get());
    nb->SetBounds(0, 0, 480, 200);
    for (const char* p : {"p0", "p1", "p2"}) nb->AddPage(p);
    auto* edit = new TEdit(Form.get());
    edit->SetParent(nb->Pages(2));
    t->LinkedControl = nb;
    nb->SetJwTabSet(t);
    t->MoveTab(2, 0);
    EXPECT_EQ(nb->GetPageIndex(), 2) << "the moved tab numbered 2 shows page 2";

    PaintNow(t);
    const auto span = TabSpan(t, 1, 10);
    MouseInput(t, WM_LBUTTONDOWN, {(span.first + span.second) / 2, 10}, ssLeft);
    MouseInput(t, WM_LBUTTONUP, {(span.first + span.second) / 2, 10}, 0);
    EXPECT_EQ(t->GetTabIndex(), 1);
    EXPECT_EQ(nb->GetPageIndex(), 1);

    ASSERT_TRUE(ShowAndFocusControl(edit));
    EXPECT_EQ(t->GetTabIndex(), 2) << "focusing a control on page 2 selects the tab numbered 2";
    EXPECT_EQ(nb->GetPageIndex(), 2);

    // A handler that fails puts the previous tab and page back; ESetTabError picks the position.
    t->OnChange = [](TObject*, int) { throw Exception("no"); };
    t->SetTabIndex(1);
    EXPECT_EQ(t->GetTabIndex(), 2);
    EXPECT_EQ(nb->GetPageIndex(), 2);
    t->OnChange = [](TObject*, int) { throw ESetTabError(1); };
    t->SetTabIndex(0);
    EXPECT_EQ(t->SelectedPosition(), 1);
    delete t;
    EXPECT_EQ(nb->GetJwTabSet(), nullptr) << "the notebook forgets a freed tab set";
}

TEST_F(TTabsTest, LayoutsAreWrittenToTheUserStoreAndReadBack)
{
    TImageList images(nullptr, 16, 16);
    TBitmap strip(16 * 20, 16);
    images.AddMasked(strip, clFuchsia);
    ASSERT_EQ(images.Count(), 20);

    auto* t = Add<TJwTabSetExt>(Bounds(0, 0, 480, 24), {"Общие", "Помещения", "Трубы"});
    t->SetImages(&images);
    ASSERT_TRUE(t->InsertTab(3));
    t->GetTabs()->GetTabAt(3)->SetCaption("Мои трубы");
    t->GetTabs()->GetTabAt(3)->ToolBarName = "Pipes";
    t->GetTabs()->GetTabAt(0)->SetLayoutImageIndex(7);
    t->MoveTab(2, 0);
    EXPECT_EQ(Numbers(t), (std::vector<int>{2, 0, 1, 3}));
    TCustomJwTabSetExt::SaveLayout(t, "TestTabsForm", ssUserVersion);
    EXPECT_EQ(SettingsReadInteger("TestTabsForm\\Items\\4", "OryginalIndex", ssUserVersion, -1), 3);
    EXPECT_EQ(SettingsReadString("TestTabsForm\\Items\\4", "Caption", ssUserVersion, ""), "Мои трубы");

    // A fresh tab set as the form builds it: the stored order, the user's tab and its texts come back.
    auto* fresh = Add<TJwTabSetExt>(Bounds(0, 30, 480, 24), {"Общие", "Помещения", "Трубы"});
    fresh->SetImages(&images);
    fresh->SetTabIndex(1);
    TCustomJwTabSetExt::LoadLayout(fresh, "TestTabsForm", ssUserVersion);
    EXPECT_EQ(Numbers(fresh), (std::vector<int>{2, 0, 1, 3}));
    EXPECT_EQ(fresh->GetTabCaption(3), "Мои трубы");
    EXPECT_EQ(fresh->GetTabs()->GetTabAt(3)->ToolBarName, "Pipes");
    EXPECT_FALSE(fresh->GetTabs()->GetTabAt(3)->Predefinied);
    EXPECT_TRUE(fresh->GetTabs()->GetTabAt(0)->Predefinied);
    EXPECT_EQ(fresh->GetTabIndex(), 1) << "the selection comes back";
    EXPECT_EQ(fresh->GetTabs()->GetTabAt(1)->GetLayoutImageIndex(), 7) << "a valid image index is restored";

    // An image index the images do not hold, a refused insertion, and a count above a byte.
    TImageList few(nullptr, 16, 16);
    few.AddMasked(TBitmap(16 * 5, 16), clFuchsia);
    auto* other = Add<TJwTabSetExt>(Bounds(0, 60, 480, 24), {"Общие", "Помещения", "Трубы"});
    other->SetImages(&few);
    other->OnInsertTab = [](TObject*, int, bool& allow, std::string&) { allow = false; };
    TCustomJwTabSetExt::LoadLayout(other, "TestTabsForm", ssUserVersion);
    EXPECT_EQ(Numbers(other), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(other->GetTabs()->GetTabAt(1)->GetLayoutImageIndex(), -1);

    SettingsWriteInteger(300, "TestTabsForm", "Count", ssUserVersion);
    auto* big = Add<TJwTabSetExt>(Bounds(0, 90, 480, 24), {"Общие", "Помещения", "Трубы"});
    TCustomJwTabSetExt::LoadLayout(big, "TestTabsForm", ssUserVersion);
    EXPECT_EQ(Numbers(big), (std::vector<int>{0, 1, 2}));
}

TEST_F(TTabsTest, TabControlShowsCaptionPartsAndHintsOfItsTabs)
{
    auto* tc = new TJwTabControl(Form.get());
    tc->SetParent(Form.get());
    tc->SetBounds(0, 0, 300, 100);
    tc->BeginLoad();
    tc->GetTabs()->Add("Радиаторы|Каталог радиаторов");
    tc->GetTabs()->Add("|Только подсказка");
    tc->SetShowCaption(true);
    tc->EndLoad();
    EXPECT_EQ(tc->GetTabs()->Get(0), "Радиаторы");
    EXPECT_EQ(tc->GetTabs()->Get(1), "");
    EXPECT_EQ(tc->GetTabHint(1), "Только подсказка");
    tc->HandleNeeded();
    const TRect r = tc->TabRect(0);
    MouseInput(tc, WM_MOUSEMOVE, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}, 0);
    EXPECT_EQ(tc->HintTab(), 0);
    EXPECT_EQ(tc->Hint, "Каталог радиаторов");

    TImageList images(nullptr, 16, 16);
    for (TTabPosition side : {tpTop, tpLeft}) {
        auto* icons = new TJwTabControl(Form.get());
        icons->SetImages(&images);
        icons->SetTabPosition(side);
        icons->BeginLoad();
        icons->GetTabs()->Add("A|a");
        icons->EndLoad();
        EXPECT_EQ(icons->GetTabs()->Get(0), "");
        EXPECT_EQ(icons->GetTabWidth(), side == tpTop ? 24 : 30);
        delete icons;
    }
}

TEST(TabScreenshots, ClassicAndExtendedTabSets)
{
    TForm form(nullptr);
    form.SetClientSize(420, 150);
    form.SetColor(clBtnFace);
    form.Show();
    auto make = [&](TCustomJwTabSet0* t, int top, int height) {
        t->SetParent(&form);
        t->SetBounds(10, top, 400, height);
        t->Font->SetName("DejaVu Sans");
        t->Font->SetHeight(-11);
        for (const std::string& s : Five) t->GetTabs()->Add(s);
        for (const char* s : {"Насосные группы", "Буферы", "Бойлеры"}) t->GetTabs()->Add(s);
        t->SetTabIndex(1);
    };
    auto* classic = new TJwTabSet(&form);
    make(classic, 10, 24);
    auto* below = new TJwTabSetExt(&form);
    make(below, 50, 26);
    below->SetTabPosition(tpBottom);
    below->SetSelTabHeight(24);
    below->GetTabs()->GetTabObject(3)->SetEnabled(false);
    auto* above = new TJwTabSetExt(&form);
    make(above, 100, 30);
    above->SetTabPosition(tpTop);
    above->HotUnselectedColor = clInfoBk;
    Application->ProcessMessages();
    PaintNow(above);
    const auto span = TabSpan(above, 2, 20);
    MouseInput(above, WM_MOUSEMOVE, {(span.first + span.second) / 2, 20}, 0);
    // The classic scroller shows itself during the first paint and paints at the next one.
    PaintNow(classic);
    Application->ProcessMessages();
    TBitmap shot;
    form.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("tab-sets.png"));
    EXPECT_TRUE(classic->Scroller()->GetVisible());
    EXPECT_TRUE(below->ArrowsShown());
}

} // namespace
