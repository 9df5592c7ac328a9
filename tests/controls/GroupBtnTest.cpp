// Check boxes, shapes, and the check-box and radio groups built from "caption|hint" texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "controls/GroupBtn.h"
#include "controls/GroupBtn16.h"
#include "controls/JwCheckBox.h"
#include "controls/JwShape.h"
#include "platform/gui/Forms.h"

namespace {

struct TGroupTest : testing::Test {
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 400, 300);
    }
    template <class T>
    T* Add(TRect r)
    {
        auto* c = new T(Form.get());
        c->SetParent(Form.get());
        c->SetBoundsRect(r);
        return c;
    }
    std::unique_ptr<TForm> Form;
};

const std::vector<std::string> Roofs = {"Стена|Наружная стена", "%-Roof|Roof insulation", "Пол", "Окно|  Окно  ",
                                        "Дверь"};

void FillItems(TStrings& items)
{
    for (const std::string& s : Roofs) items.Add(s);
}

TEST_F(TGroupTest, ItemTextsGiveCaptionHintAndDisabledItems)
{
    auto* checks = Add<TJwCheckBoxGroup>(Rect(0, 0, 200, 120));
    auto* radios = Add<TJwRadioGroup>(Rect(0, 120, 200, 240));
    auto* older = Add<TCheckBoxGroup16>(Rect(200, 0, 400, 120));
    FillItems(*checks->GetItems());
    FillItems(*radios->GetItems());
    FillItems(*older->GetItems());
    struct TExpect {
        const char* Caption;
        const char* Hint;
        bool Enabled;
    };
    const TExpect expected[] = {
        {"Стена", "Наружная стена", true}, {"Roof", "Roof insulation", false}, {"Пол", "Пол", true},
        {"Окно", "Окно", true},            {"Дверь", "Дверь", true},
    };
    ASSERT_EQ(checks->ItemCount(), 5);
    ASSERT_EQ(radios->ItemCount(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(checks->Item(i)->GetCaption(), expected[i].Caption);
        EXPECT_EQ(checks->Item(i)->Hint, expected[i].Hint);
        EXPECT_EQ(checks->Item(i)->GetEnabled(), expected[i].Enabled);
        EXPECT_EQ(radios->Item(i)->GetCaption(), expected[i].Caption);
        EXPECT_EQ(radios->Item(i)->Hint, expected[i].Hint);
        EXPECT_EQ(radios->Item(i)->GetEnabled(), expected[i].Enabled);
    }
    // Disabling the group and enabling it again leaves the "%-" item disabled.
    for (TWinControl* group : {static_cast<TWinControl*>(checks), static_cast<TWinControl*>(radios)}) {
        group->SetEnabled(false);
        group->SetEnabled(true);
    }
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(checks->Item(i)->GetEnabled(), expected[i].Enabled);
        EXPECT_EQ(radios->Item(i)->GetEnabled(), expected[i].Enabled);
    }
    // The older group knows no "%-" and keeps the hint as it is.
    EXPECT_EQ(older->Item(1)->GetCaption(), "%-Roof");
    EXPECT_TRUE(older->Item(1)->GetEnabled());
    EXPECT_EQ(older->Item(3)->Hint, "  Окно  ");
    EXPECT_EQ(older->Item(2)->Hint, "");

    // Fewer texts free the items from the end.
    checks->GetItems()->Delete(4);
    EXPECT_EQ(checks->ItemCount(), 4);
    EXPECT_EQ(checks->Item(3)->GetCaption(), "Окно");
}

TEST_F(TGroupTest, ItemsFillColumnsTopToBottom)
{
    auto* g = Add<TJwRadioGroup>(Rect(10, 10, 210, 130));
    FillItems(*g->GetItems());
    g->SetColumns(2);
    TCanvas probe;
    probe.Font->Assign(*g->Font);
    const int th = probe.GetTextMetrics().Height;
    const int colWidth = (200 - 10) / 2;
    const int freeHeight = 120 - th - 5;
    const int rowHeight = freeHeight / 3;
    const int top = (freeHeight % 3) / 2 + th + 1;
    EXPECT_EQ(g->Item(3)->BoundsRect(), Bounds(colWidth + 8, top, colWidth, rowHeight));
    EXPECT_EQ(g->Item(2)->BoundsRect(), Bounds(8, 2 * rowHeight + top, colWidth, rowHeight));
    g->SetColumns(40);
    EXPECT_EQ(g->GetColumns(), 16);
    g->SetColumns(0);
    EXPECT_EQ(g->GetColumns(), 1);
}

TEST_F(TGroupTest, CheckBoxGroupKeepsItsSetOfCheckedItems)
{
    auto* g = Add<TJwCheckBoxGroup>(Rect(0, 0, 200, 120));
    FillItems(*g->GetItems());
    Form->Show();
    int clicks = 0;
    g->OnClick = [&](TObject*) { ++clicks; };
    g->SetValue(0b10101);
    EXPECT_TRUE(g->Item(0)->GetChecked());
    EXPECT_FALSE(g->Item(1)->GetChecked());
    EXPECT_TRUE(g->Item(4)->GetChecked());
    EXPECT_EQ(clicks, 0);
    g->Item(3)->Click();
    EXPECT_EQ(g->GetValue(), 0b11101u);
    EXPECT_EQ(g->ItemIndex, 3);
    g->Item(0)->Click();
    EXPECT_EQ(g->GetValue(), 0b11100u);
    EXPECT_EQ(clicks, 2);
    TBitmap picture;
    g->PaintTo(picture);
    picture.SaveToFile(ScreenshotPath("checkbox_group.png"));

    auto* older = Add<TCheckBoxGroup16>(Rect(200, 0, 400, 120));
    FillItems(*older->GetItems());
    EXPECT_TRUE(older->IsNoneChecked());
    older->SetValue(0b10);
    EXPECT_TRUE(older->Item(1)->GetChecked());
    EXPECT_FALSE(older->IsNoneChecked());
    older->Item(4)->SetChecked(true);
    EXPECT_EQ(older->GetValue(), 0b10010u);
    EXPECT_EQ(older->ItemIndex, 4);
}

TEST_F(TGroupTest, RadioGroupChecksOneEnabledItem)
{
    auto* g = Add<TJwRadioGroup>(Rect(0, 0, 200, 140));
    g->SetCaption("Конструкция");
    FillItems(*g->GetItems());
    Form->Show();
    g->SetItemIndex(2);
    EXPECT_TRUE(g->Item(2)->GetChecked());
    g->SetItemIndex(9);
    EXPECT_EQ(g->GetItemIndex(), 4);
    EXPECT_FALSE(g->Item(2)->GetChecked());
    EXPECT_TRUE(g->Item(4)->GetChecked());
    int clicks = 0;
    g->OnClick = [&](TObject*) { ++clicks; };
    g->Item(0)->Perform(CN_COMMAND, 0, 0);
    EXPECT_EQ(g->GetItemIndex(), 0);
    EXPECT_FALSE(g->Item(4)->GetChecked());
    EXPECT_EQ(clicks, 1);
    // A disabled item is never shown checked, even as the group's index.
    g->SetItemIndex(1);
    g->GetItems()->Add("Крыша");
    EXPECT_FALSE(g->Item(1)->GetChecked());
    // Fewer texts pull the index in.
    g->SetItemIndex(5);
    g->GetItems()->Delete(5);
    EXPECT_EQ(g->GetItemIndex(), 4);

    g->SetItemIndex(3);
    TBitmap picture;
    g->PaintTo(picture);
    picture.SaveToFile(ScreenshotPath("radio_group.png"));
}

TEST_F(TGroupTest, ExtCheckBoxGroupsReadOnlyAndStyles)
{
    auto* a = Add<TJwExtCheckBox>(Rect(0, 0, 100, 17));
    auto* b = Add<TJwExtCheckBox>(Rect(0, 20, 100, 37));
    auto* c = Add<TJwExtCheckBox>(Rect(0, 40, 100, 57));
    Form->Show();
    for (auto* x : {a, b}) {
        x->GroupIndex = 1;
        x->AllowAllUp = false;
    }
    std::vector<std::string> events;
    b->OnClick = [&](TObject*) { events.push_back("b click"); };
    b->OnChange = [&](TObject*, bool checked) { events.push_back(checked ? "b on" : "b off"); };
    a->Click();
    EXPECT_TRUE(a->GetChecked());
    // Checked in a group without all-up, a click cannot uncheck it.
    a->Click();
    EXPECT_TRUE(a->GetChecked());
    // Checking the other box of the group unchecks it, without its events.
    b->Click();
    EXPECT_TRUE(b->GetChecked());
    EXPECT_FALSE(a->GetChecked());
    EXPECT_EQ(events, (std::vector<std::string>{"b click", "b on"}));

    // A read-only box fires its events and keeps its state.
    c->ReadOnly = true;
    int clicks = 0, changes = 0;
    c->OnClick = [&](TObject*) { ++clicks; };
    c->OnChange = [&](TObject*, bool) { ++changes; };
    c->Click();
    EXPECT_FALSE(c->GetChecked());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(changes, 1);

    // Styles stay within the groups of the strip (12 cells: 3 groups).
    ASSERT_EQ(CheckBoxStrip()->GetWidth(), 12 * CheckBoxStrip()->GetHeight());
    const std::pair<int, int> styles[] = {{0, 1}, {1, 1}, {3, 3}, {4, 3}, {-2, 1}};
    for (const auto& [set, got] : styles) {
        c->SetStyle(set);
        EXPECT_EQ(c->GetStyle(), got);
    }
}

TEST_F(TGroupTest, CircleShapeFitsTheSmallerSide)
{
    auto* s = Add<TJwShape>(Rect(0, 0, 100, 60));
    s->SetShape(stCircle);
    s->GetPen()->SetColor(clBlack);
    s->GetBrush()->SetColor(clWhite);
    Form->SetColor(clYellow);
    TBitmap picture;
    Form->PaintTo(picture);
    // The circle's box runs from (20, 0) to (80, 60).
    EXPECT_EQ(picture.GetPixel(50, 0), clBlack);
    EXPECT_EQ(picture.GetPixel(20, 30), clBlack);
    EXPECT_EQ(picture.GetPixel(79, 30), clBlack);
    EXPECT_EQ(picture.GetPixel(50, 30), clWhite);
    EXPECT_EQ(picture.GetPixel(10, 30), clYellow);
    EXPECT_EQ(picture.GetPixel(85, 30), clYellow);

    auto* cs = Add<TJwCheckShape>(Rect(0, 70, 50, 120));
    cs->SetChecked(true);
    EXPECT_EQ(cs->GetPen()->GetWidth(), 3);
    EXPECT_EQ(cs->GetBrush()->GetColor(), clHighlight);
    cs->Perform(CM_MOUSEENTER);
    EXPECT_EQ(cs->GetBrush()->GetColor(), clInfoBk);
    cs->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(cs->GetBrush()->GetColor(), clHighlight);
    cs->SetChecked(false);
    EXPECT_EQ(cs->GetPen()->GetWidth(), 1);
    EXPECT_EQ(cs->GetBrush()->GetColor(), clWhite);
}

} // namespace
