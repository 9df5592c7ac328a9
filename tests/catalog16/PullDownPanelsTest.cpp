// The older pull-down panels: catalog items, variables and value lists as flat buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PipeFixtures.h"
#include "catalog16/DaneKat.h"
#include "common/TestUtil.h"
#include "model/PullDownSBtnRes.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/StringList.h"
#include "tables/Edit16.h"
#include "tables/FPullKat.h"
#include "tables/FPullList.h"
#include "tables/Katalog.h"
#include "tables/VarKat.h"
#include "foundation/TestSeam.h"

namespace {

class PullPanelItem : public TSOPKatItem {
public:
    PullPanelItem(uint16_t kind, const std::string& symbol, const std::string& description)
    {
        TypeCode = kind;
        FSymbol = symbol;
        FDescription = description;
    }
    uint16_t GetRegistrationCode() const override { return 0; }
    std::string GetTypeName() const override { return "Kind" + std::to_string(TypeCode); }
};

std::string PullPanelSymbol(int i)
{
    char s[8];
    std::snprintf(s, sizeof s, "S%02d", i);
    return s;
}

// The panel's buttons in the order they were made.
std::vector<TMouseDownSBtn16*> PullPanelButtons(TWinControl* panel)
{
    std::vector<TMouseDownSBtn16*> buttons;
    for (int i = 0; i < panel->ComponentCount(); ++i)
        if (auto* b = dynamic_cast<TMouseDownSBtn16*>(panel->Components(i))) buttons.push_back(b);
    return buttons;
}

// A press and release on the button, as the mouse gives them to the panel.
void PullPanelPress(TWinControl* panel, TControl* button)
{
    const TPoint p{button->GetLeft() + button->GetWidth() / 2, button->GetTop() + button->GetHeight() / 2};
    MouseInput(panel, WM_LBUTTONDOWN, p, ssLeft);
    MouseInput(panel, WM_LBUTTONUP, p, 0);
}

void PullPanelSettle()
{
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
}

struct PullPanelTest : ::testing::Test {
    void SetUp() override
    {
        Host = std::make_unique<TForm>(nullptr);
        Host->SetBounds(100, 100, 300, 200);
        Anchor = new TPullDownSBtn16(Host.get());
        Anchor->SetBounds(10, 10, 24, 24);
        Anchor->SetParent(Host.get());
        Host->Show();
    }
    void TearDown() override
    {
        FreePullDownKat();
        PullPanelSettle();
        Host.reset();
    }
    void Fill(int count)
    {
        for (int i = 0; i < count; ++i) Catalog.Insert(new PullPanelItem(uint16_t(10 + i % 3), PullPanelSymbol(i), "item " + std::to_string(i)));
        for (int i = 0; i < count; ++i) List.Insert(Catalog.Item(i));
    }
    TFPullDownKat* Open()
    {
        ShowPullDownKatalog(Anchor, &List, nullptr, [this](TObject*, const char* s) { Chosen.push_back(s); });
        return CurrentPullDownKat();
    }

    std::unique_ptr<TForm> Host;
    TPullDownSBtn16* Anchor = nullptr;
    TKatalog Catalog{10, 0, nullptr};
    TPullDownKatalog List{nullptr, nullptr, nullptr};
    std::vector<std::string> Chosen;
};

TEST_F(PullPanelTest, ButtonsFillColumnsOfAtMostTwelve)
{
    struct Case {
        const char* Name;
        int Items;
        bool WithCatalog;
        int32_t Flags;
        int Columns;
        int FirstColumn;
        int Buttons;
        bool NoneFirst;
        bool EditLast;
    } cases[] = {
        {"13 items and none", 13, false, 0, 2, 7, 14, true, false},
        {"60 items: 46 shown beside none and edit", 60, true, 0, 4, 12, 48, true, true},
        {"no none button, edit by flag: the none slot still counts", 11, false, 3, 2, 7, 12, false, true},
        {"empty list", 0, false, 0, 1, 1, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Catalog.FreeAll();
        List.DeleteAll();
        Fill(c.Items);
        List.Catalog = c.WithCatalog ? &Catalog : nullptr;
        List.ShowAll = c.Flags;
        TFPullDownKat* panel = Open();
        ASSERT_NE(panel, nullptr);
        const auto buttons = PullPanelButtons(panel);
        ASSERT_EQ(int(buttons.size()), c.Buttons);
        std::map<int, int> perColumn;
        for (auto* b : buttons) ++perColumn[b->GetLeft()];
        EXPECT_EQ(int(perColumn.size()), c.Columns);
        EXPECT_EQ(perColumn.begin()->second, c.FirstColumn);
        const int w = buttons[0]->GetWidth();
        for (auto* b : buttons) {
            EXPECT_EQ(b->GetWidth(), w);
            EXPECT_EQ(b->GetHeight(), 25);
            EXPECT_EQ((b->GetTop() - 1) % 24, 0);
        }
        EXPECT_EQ(panel->ClientWidth(), (w - 1) * c.Columns + 3);
        int bottom = 0;
        for (auto* b : buttons) bottom = std::max(bottom, b->GetTop() + b->GetHeight());
        EXPECT_EQ(panel->ClientHeight(), bottom + 3);
        EXPECT_EQ(buttons.front()->Tag == -1, c.NoneFirst);
        EXPECT_EQ(buttons.back()->Tag == -1 && buttons.back()->GetCaption() == "Добавь, удали", c.EditLast);
        // Items in list order, captions their symbols.
        const int firstItem = c.NoneFirst ? 1 : 0;
        const int shown = c.Buttons - firstItem - (c.EditLast ? 1 : 0);
        for (int k = 0; k < shown; ++k) {
            EXPECT_EQ(buttons[size_t(firstItem + k)]->Tag, k);
            EXPECT_EQ(buttons[size_t(firstItem + k)]->GetCaption(), PullPanelSymbol(k));
        }
        if (c.Items == 13) {
            TBitmap shot(panel->GetWidth(), panel->GetHeight());
            panel->PaintTo(shot);
            shot.SaveToFile(ScreenshotPath("catalog16-pulldown-catalog.png"));
        }
    }
}

TEST_F(PullPanelTest, ChoosingAnItemOrNoneHandsOverOnceAndMarksTheAnchor)
{
    Fill(3);
    TFPullDownKat* panel = Open();
    auto buttons = PullPanelButtons(panel);
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(buttons[0]->Hint, "Без символа|Элемент без заданного символа.");
    EXPECT_EQ(buttons[2]->Hint, "Kind11 - S01|item 1");
    PullPanelPress(panel, buttons[2]);
    ASSERT_EQ(Chosen, std::vector<std::string>{"S01"});
    EXPECT_EQ(List.Selected, Catalog.Item(1));
    EXPECT_EQ(Anchor->Tag, 11) << "the anchor's tag is the item's kind";
    EXPECT_EQ(Anchor->Hint, "Kind11 - S01|item 1");
    // A second press on the panel that is being put away hands nothing over.
    PullPanelPress(panel, buttons[3]);
    EXPECT_EQ(Chosen.size(), 1u);
    PullPanelSettle();
    EXPECT_EQ(CurrentPullDownKat(), nullptr) << "the panel freed itself";

    panel = Open();
    PullPanelPress(panel, PullPanelButtons(panel)[0]);
    EXPECT_EQ(Chosen, (std::vector<std::string>{"S01", ""}));
    EXPECT_EQ(List.Selected, nullptr);
    PullPanelSettle();
}

TEST_F(PullPanelTest, AnyKeyClosesAndANewPanelFreesTheOldOne)
{
    Fill(2);
    TFPullDownKat* first = Open();
    bool firstGone = false;
    first->OnDestroy = [&](TObject*) { firstGone = true; };
    TFPullDownKat* second = Open();
    EXPECT_TRUE(firstGone);
    // (The new panel may well take the freed one's memory, so their addresses say nothing.)
    ASSERT_NE(second, nullptr);
    bool secondGone = false;
    second->OnDestroy = [&](TObject*) { secondGone = true; };
    KeyboardKeyDown(second, 'A', 0);
    PullPanelSettle();
    EXPECT_TRUE(secondGone);
    EXPECT_TRUE(Chosen.empty());
}

TEST_F(PullPanelTest, EditButtonRunsTheHookElseTheListsOwnEditing)
{
    Fill(2);
    List.Catalog = &Catalog;
    int hookCalls = 0;
    TControl* hookParent = nullptr;
    ShowPullDownKatalog(Anchor, &List,
                        [&](TObject* parent, const TSetSymbolEvent& onSelect) {
                            ++hookCalls;
                            hookParent = dynamic_cast<TControl*>(parent);
                            onSelect(nullptr, "NEW");
                        },
                        [this](TObject*, const char* s) { Chosen.push_back(s); });
    PullPanelPress(CurrentPullDownKat(), PullPanelButtons(CurrentPullDownKat()).back());
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(hookParent, Anchor);
    EXPECT_EQ(Chosen, std::vector<std::string>{"NEW"}) << "the hook gets the selection routine";
    PullPanelSettle();

    // Without a hook and without a dialog the list stays as it was.
    TFPullDownKat* panel = Open();
    PullPanelPress(panel, PullPanelButtons(panel).back());
    EXPECT_EQ(List.GetCount(), 2);
    PullPanelSettle();
}

struct PullVarsTest : ::testing::Test {
    void SetUp() override
    {
        Host = std::make_unique<TForm>(nullptr);
        Host->SetBounds(100, 100, 300, 200);
        Edit = new TJwEdit16(Host.get());
        Edit->SetBounds(10, 10, 150, 21);
        Edit->SetParent(Host.get());
        Edit->SetShowPullBtn(true);
        Edit->VarKat = &Vars;
        Host->Show();
    }
    void TearDown() override
    {
        TestSeam().VarKatForm = nullptr;
        FreePullDownKat();
        FreeSharedPullDownKatalog();
        PullPanelSettle();
        Host.reset();
    }
    // The edit's own pull-down button, pressed.
    void PressPullButton()
    {
        const TRect b = Edit->PullButtonRect();
        MouseInput(Edit, WM_LBUTTONDOWN, {b.Left + 3, 5}, ssLeft);
        MouseInput(Edit, WM_LBUTTONUP, {b.Left + 3, 5}, 0);
    }
    std::unique_ptr<TForm> Host;
    TJwEdit16* Edit = nullptr;
    TVarKat Vars;
};

TEST_F(PullVarsTest, FewVariablesOpenAPanelThatPutsTheChoiceIntoTheEdit)
{
    Vars.Decimals = 2;
    Vars.Add("L", 2.5);
    Vars.Add("   ", 1);
    Vars.Add("H", 12);
    for (int i = 0; i < Vars.GetCount(); ++i) Vars.Item(i)->Evaluate(&Vars);
    Edit->SetText("2*");
    Edit->SetFocus();
    Edit->SetSelStart(2);
    PressPullButton();
    TFPullDownKat* panel = CurrentPullDownKat();
    ASSERT_NE(panel, nullptr);
    const auto buttons = PullPanelButtons(panel);
    // No "none" button; the blank variable left out; the edit button last.
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->GetCaption(), "H = 12.00");
    EXPECT_EQ(buttons[1]->GetCaption(), "L = 2.50");
    EXPECT_EQ(buttons[2]->Tag, -1);
    const std::string hint = Edit->Hint;
    PullPanelPress(panel, buttons[1]);
    EXPECT_EQ(Edit->GetText(), "2*L");
    EXPECT_EQ(Edit->Hint, hint) << "a variable's hint is not taken over";
    PullPanelSettle();
}

TEST_F(PullVarsTest, EditButtonAndManyVariablesRunTheVariablesWindow)
{
    std::vector<int> windowRuns;
    TestSeam().VarKatForm = [&](TVarKat* cat, TControl*, int, const std::string&) {
        windowRuns.push_back(cat->GetCount());
        return TVarKatChoice{"T1", false};
    };
    Vars.Add("L", 1);
    Edit->SetText("");
    PressPullButton();
    ASSERT_NE(CurrentPullDownKat(), nullptr);
    PullPanelPress(CurrentPullDownKat(), PullPanelButtons(CurrentPullDownKat()).back());
    EXPECT_EQ(windowRuns, std::vector<int>{1});
    EXPECT_EQ(Edit->GetText(), "T1");
    PullPanelSettle();

    for (int i = 1; i < 48; ++i) Vars.Add("V" + std::to_string(i), i);
    Edit->SetText("");
    PressPullButton();
    EXPECT_EQ(CurrentPullDownKat(), nullptr) << "48 variables open no panel";
    EXPECT_EQ(windowRuns, (std::vector<int>{1, 48}));
    EXPECT_EQ(Edit->GetText(), "T1");
}

TEST_F(PullPanelTest, ValueListHandsOverTheTrimmedCaption)
{
    struct Case {
        const char* Name;
        int Line;
        const char* Passed;
        const char* AnchorHint;
        intptr_t AnchorTag;
    } cases[] = {
        {"bar and hint", 0, "0 ", "|Выбор|диаметра", 0},
        {"caption alone", 1, "15", "", 1},
        {"caption and hint", 2, "20", "|dn 20", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Anchor->Tag = 99;
        Anchor->Hint = "before";
        auto* list = new TFPullDownlist(Anchor, Anchor);
        for (const char* line : {"   0 |Выбор|диаметра", "  15", "  20|dn 20"}) list->Lines().Add(line);
        std::vector<std::string> passed;
        list->OnSetSymbol = [&](TObject*, const char* s) { passed.push_back(s); };
        list->Show();
        const auto buttons = PullPanelButtons(list);
        ASSERT_EQ(buttons.size(), 3u);
        EXPECT_EQ(buttons[0]->GetCaption(), "   0 ");
        EXPECT_EQ(buttons[0]->GetLeft(), 2);
        EXPECT_EQ(list->ClientWidth(), buttons[0]->GetWidth() + 3);
        PullPanelPress(list, buttons[size_t(c.Line)]);
        EXPECT_EQ(passed, std::vector<std::string>{c.Passed});
        EXPECT_EQ(Anchor->Hint, c.AnchorHint);
        EXPECT_EQ(Anchor->Tag, c.AnchorTag);
        PullPanelSettle();
    }
}

TEST_F(PullPanelTest, DiameterListOffersTheSeriesSizes)
{
    TDaneKat holder("");
    holder.DefaultCopperPipe = MakePipeSeries("CU", 3, {{15, 0.015, 0.013, 0.5}, {18, 0.018, 0.016, 0.6},
                                                         {22, 0.022, 0.02, 0.8}, {28, 0.028, 0.025, 1.0}});
    TDaneKat* saved = DaneKat;
    DaneKat = &holder;
    auto openList = [&](bool withChoice, const std::string& symbol) {
        TPullDownSBtnRes::ShowDiameterList(Anchor, withChoice, [this](TObject*, const char* s) { Chosen.push_back(s); },
                                           symbol);
        PullPanelSettle();
        for (int i = 0; i < Anchor->ComponentCount(); ++i)
            if (auto* l = dynamic_cast<TFPullDownlist*>(Anchor->Components(i))) return l;
        return static_cast<TFPullDownlist*>(nullptr);
    };

    TFPullDownlist* list = openList(true, "CU");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Lines().Count(), 5);
    EXPECT_EQ(list->Lines()[0], "   0 |Выбор|диаметра");
    EXPECT_EQ(list->Lines()[2], "  18|Задается диаметр dn   18 мм");
    TBitmap shot(list->GetWidth(), list->GetHeight());
    list->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("catalog16-pulldown-diameters.png"));
    PullPanelPress(list, PullPanelButtons(list)[0]);
    PullPanelSettle();
    list = openList(false, "CU");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Lines().Count(), 4);
    PullPanelPress(list, PullPanelButtons(list)[2]);
    EXPECT_EQ(Chosen, (std::vector<std::string>{"0 ", "22"}));
    PullPanelSettle();

    struct Bad {
        const char* Symbol;
        const char* Message;
    } bad[] = {{"  ", "Еще не задан каталожный символ труб"},
               {"XX", "В каталог труб не входят трубы с символом 'XX'"}};
    for (const Bad& b : bad) {
        const size_t logStart = SilentLogText().size();
        EXPECT_EQ(openList(true, b.Symbol), nullptr) << b.Symbol;
        EXPECT_NE(SilentLogText().substr(logStart).find(b.Message), std::string::npos) << b.Symbol;
    }
    // A new list frees the one still open.
    list = openList(true, "CU");
    bool gone = false;
    list->OnDestroy = [&](TObject*) { gone = true; };
    openList(false, "CU");
    EXPECT_TRUE(gone);
    DaneKat = saved;
}

}  // namespace
