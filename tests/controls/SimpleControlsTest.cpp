// The program's simple controls: the marked-up label, light list selection, F1 help, combo box
// rules, speed button events, the hint rule and the chart's paint event.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/TestUtil.h"
#include "controls/JwChart.h"
#include "controls/JwControls.h"
#include "controls/dxBarForm.h"
#include "foundation/MsgBox.h"
#include "foundation/Tools.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/CodePages.h"

namespace {

template <class T>
T* Make(TWinControl* parent, TRect r)
{
    auto* c = new T(parent);
    c->SetBoundsRect(r);
    c->SetParent(parent);
    return c;
}

std::string ReadLog()
{
    std::ifstream f(SilentLogFileName, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return AnsiToUtf8(ss.str());
}

class TCountingLabel : public TJwLabel {
public:
    using TJwLabel::TJwLabel;
    int Invalidations = 0;
    void Invalidate() override
    {
        ++Invalidations;
        TJwLabel::Invalidate();
    }
};

} // namespace

TEST(JwLabel, LineSpacingIsKeptWithinItsLimits)
{
    TCountingLabel l(nullptr);
    struct { double in, out; } cases[] = {{0, 1.0}, {-2, 1.0}, {0.05, 0.1}, {0.1, 0.1}, {1.5, 1.5}};
    for (const auto& k : cases) {
        l.SetLineSpaceing(k.in);
        EXPECT_DOUBLE_EQ(l.GetLineSpaceing(), k.out) << k.in;
    }
    const int before = l.Invalidations;
    l.SetLineSpaceing(1.5);
    EXPECT_EQ(l.Invalidations, before) << "the value already held does not repaint";
}

TEST(JwLabel, AutoSizeMeasuresMarkUpRaisedTextAndTheDisabledEmboss)
{
    TForm form(nullptr);
    TCanvas probe;
    probe.Font->Assign(*form.Font);
    const int rowH = probe.TextHeight("Wy");

    auto* empty = Make<TJwLabel>(&form, Rect(0, 0, 40, 20));
    empty->SetCaption("");
    TBitmap shot;
    form.PaintTo(shot);
    EXPECT_EQ(empty->BoundsRect(), Rect(0, 0, 40, 20)) << "an empty label keeps its size";
    EXPECT_EQ(empty->TextOffset, 0);

    auto* amp = Make<TJwLabel>(&form, Rect(0, 30, 10, 40));
    amp->SetCaption("&");
    EXPECT_GT(amp->GetWidth(), 0);

    auto* bold = Make<TJwLabel>(&form, Rect(0, 50, 10, 60));
    bold->SetCaption("!BBold!b text");
    probe.Font->SetStyle(fsBold);
    const int boldW = probe.TextWidth("Bold");
    probe.Font->SetStyle(0);
    EXPECT_EQ(bold->GetWidth(), boldW + probe.TextWidth(" text"));
    EXPECT_EQ(bold->GetHeight(), rowH);
    bold->SetEnabled(false);
    bold->SetCaption("!BBold!b text ");
    bold->SetCaption("!BBold!b text");
    EXPECT_EQ(bold->GetWidth(), boldW + probe.TextWidth(" text") + 1);
    EXPECT_EQ(bold->GetHeight(), rowH + 1);

    auto* raised = Make<TJwLabel>(&form, Rect(0, 70, 10, 80));
    raised->SetCaption("m!+2");
    EXPECT_GT(raised->TextOffset, 0);
    EXPECT_EQ(raised->GetHeight(), rowH + raised->TextOffset);
}

TEST(JwLabel, RaisedFirstLineIsDrawnLowerInsideTheLabel)
{
    TForm form(nullptr);
    form.SetColor(clWhite);
    form.SetClientSize(100, 60);
    auto* raised = Make<TJwLabel>(&form, Rect(10, 10, 20, 20));
    raised->SetTransparent(true);
    raised->Font->SetColor(clBlack);
    raised->SetCaption("!+x!=");
    TBitmap shot;
    form.PaintTo(shot);
    EXPECT_EQ(CountColor(shot, Rect(0, 0, 100, 10), clBlack), 0) << "nothing sticks out above the label";
    EXPECT_GT(CountColor(shot, raised->BoundsRect(), clBlack), 0);
}

TEST(JwLabel, DottedLeaderRunsFromAfterTheTextToTheRightEdge)
{
    TForm form(nullptr);
    form.SetColor(clWhite);
    form.SetClientSize(200, 30);
    auto* l = Make<TJwLabel>(&form, Rect(0, 0, 10, 10));
    l->SetTransparent(true);
    l->SetCaption("Name");
    const int textW = l->GetWidth(), textH = l->GetHeight();
    l->SetAutoSize(false);
    l->SetBounds(0, 0, 200, textH);
    l->SetAddDotsStyle(adsDots);
    TBitmap shot;
    form.PaintTo(shot);
    const int y = static_cast<int>(std::nearbyint(textH / 2.0));
    const int x1 = textW + static_cast<int>(std::nearbyint(textH / 3.0));
    EXPECT_EQ(CountColor(shot, Rect(0, y, textW, y + 1), clSilver), 0);
    EXPECT_GT(CountColor(shot, Rect(x1, y, 200, y + 1), clSilver), 50);
    EXPECT_LT(CountColor(shot, Rect(x1, y, 200, y + 1), clSilver), 200 - x1) << "a dotted line";
    EXPECT_EQ(CountColor(shot, Rect(0, 0, 200, y), clSilver) + CountColor(shot, Rect(0, y + 1, 200, textH), clSilver), 0);

    l->SetAutoSize(true);
    form.PaintTo(shot);
    EXPECT_EQ(CountColor(shot, Rect(0, 0, 200, 30), clSilver), 0) << "no leader with automatic size";
}

TEST(JwListBox, SelectedItemsUseTheLightOrTheStandardHighlight)
{
    EXPECT_EQ(GetItemBackgroundColor(false, false), clBtnFace);
    EXPECT_EQ(GetItemBackgroundColor(false, true), clWindow);
    EXPECT_EQ(GetItemBackgroundColor(true, false), clHighlight);
    const TColor light = GetItemBackgroundColor(true, true);
    EXPECT_EQ(light, RGB(201, 255, 255));
    EXPECT_EQ(GetItemTextColor(true, false), clHighlightText);
    EXPECT_EQ(GetItemTextColor(true, true), clWindowText);

    struct { TJwItemStyle style; TColor back; } cases[] = {
        {isFlat, light}, {isDefault, LightSelectionStyle ? light : ColorToRGB(clHighlight)}, {isStand, ColorToRGB(clHighlight)}};
    for (const auto& k : cases) {
        TForm form(nullptr);
        form.SetClientSize(120, 60);
        auto* l = Make<TJwListBox>(&form, Rect(0, 0, 120, 60));
        l->SetStyle(lbOwnerDrawFixed);
        l->SetItemHeight(18);
        l->SetStyleEx(k.style);
        l->Items->Add("first");
        l->Items->Add("!Bsecond");
        l->SetItemIndex(1);
        TBitmap shot;
        form.PaintTo(shot);
        const TRect r = l->ItemRect(1);
        EXPECT_GT(CountColor(shot, Rect(r.Left + l->GetLeft(), r.Top, r.Right, r.Bottom), k.back), 50) << k.style;
    }
}

TEST(JwListBox, F1ShowsTheHintAsHelpWhateverTheShiftKeys)
{
    const bool saved = SilentLogEnabled;
    SilentLogEnabled = true;
    std::filesystem::remove(SilentLogFileName);
    TForm form(nullptr);
    form.Show();
    auto* l = Make<TJwListBox>(&form, Rect(0, 0, 100, 50));
    l->Hint = "List|Pick one line";
    l->SetFocus();
    uint16_t seen = 1;
    form.KeyPreview = false;
    l->OnKeyDown = [&](TObject*, uint16_t& k, TShiftState) { seen = k; };
    KeyboardKeyDown(l, VK_F1, ssShift);
    EXPECT_NE(ReadLog().find("Pick one line"), std::string::npos);
    EXPECT_EQ(seen, 1) << "the key went no further";
    SilentLogEnabled = saved;
}

TEST(JwListBox, CheckItemSelectedReportsError2616)
{
    const bool saved = SilentLogEnabled;
    SilentLogEnabled = true;
    std::filesystem::remove(SilentLogFileName);
    TForm form(nullptr);
    auto* l = Make<TJwListBox>(&form, Rect(0, 0, 100, 50));
    l->Items->Add("a");
    EXPECT_FALSE(l->CheckItemSelected(false));
    EXPECT_EQ(ReadLog(), "");
    EXPECT_FALSE(l->CheckItemSelected(true));
    EXPECT_NE(ReadLog().find("Поле не может остаться незаполненным."), std::string::npos);
    l->SetItemIndex(0);
    EXPECT_TRUE(l->CheckItemSelected(true));
    SilentLogEnabled = saved;
}

TEST(JwComboBox, ReadOnlyDisablesAndLoadingFixesTheDropDownCount)
{
    TForm form(nullptr);
    auto* c = Make<TJwComboBox>(&form, Rect(0, 0, 100, 21));
    EXPECT_TRUE(c->CanDropDown());
    c->SetReadOnly(true);
    EXPECT_FALSE(c->GetEnabled());
    EXPECT_FALSE(c->CanDropDown());
    c->SetReadOnly(false);
    EXPECT_FALSE(c->GetEnabled()) << "clearing read-only does not enable the box again";
    EXPECT_TRUE(c->HintHelpOnF1);
    EXPECT_EQ(c->GetBorderStyle(), bsSingle);

    TJwComboBox loaded(nullptr);
    loaded.BeginLoad();
    loaded.DropDownCount = 0;
    loaded.EndLoad();
    EXPECT_EQ(loaded.DropDownCount, 8);
}

TEST(JwControls, HintsFollowTheProgramWideSetting)
{
    TJwPanel panel(nullptr);
    TJwLabel label(nullptr);
    TJwSpeedButton button(nullptr);
    for (bool on : {true, false}) {
        GlobalShowHints = on;
        for (TControl* c : std::initializer_list<TControl*>{&panel, &label, &button})
            EXPECT_EQ(c->Perform(CM_HINTSHOW), on ? 0 : 1) << c->ClassName();
    }
    GlobalShowHints = true;
}

TEST(JwSpeedButton, ToldOfShowingHidingClicksAndFreeing)
{
    TForm form(nullptr);
    std::vector<TControlEventType> events;
    auto* b = Make<TJwSpeedButton>(&form, Rect(0, 0, 23, 22));
    b->OnControlEvent = [&](TControl*, TControlEventType e) { events.push_back(e); };
    b->SetVisible(false);
    b->SetVisible(true);
    b->Click();
    delete b;
    EXPECT_EQ(events, (std::vector<TControlEventType>{cet_Hide, cet_Show, cet_Click, cet_Free}));
}

TEST(JwPanel, CaptionWithMarkUpIsCentred)
{
    TForm form(nullptr);
    form.SetClientSize(160, 40);
    auto* p = Make<TJwPanel>(&form, Rect(0, 0, 160, 40));
    p->SetCaption("!C255\u00A4Red!c part");
    TBitmap shot;
    form.PaintTo(shot);
    EXPECT_GT(CountColor(shot, Rect(0, 0, 160, 40), clRed), 0);
    EXPECT_EQ(CountColor(shot, Rect(0, 0, 40, 40), clRed), 0);

    auto* g = Make<TJwGroupBox>(&form, Rect(0, 0, 160, 40));
    g->SetCaption("");
    form.PaintTo(shot);
    EXPECT_EQ(CountColor(shot, Rect(2, 2, 158, 38), clRed), 0) << "a group box without caption shows its frame alone";
}

TEST(JwChart, PaintEventDrawsOnTopOfTheFinishedChart)
{
    TJwChart chart(nullptr);
    chart.SetBounds(0, 0, 360, 220);
    chart.Title = {"Pump curve"};
    chart.BottomAxis.Title = "Flow, m3/h";
    chart.LeftAxis.Title = "Head, kPa";
    TLineSeries curve(nullptr);
    curve.Title = "Pump";
    curve.SeriesColor = clBlue;
    curve.LineWidth = 2;
    for (int i = 0; i <= 10; ++i) curve.AddXY(i, 60 - 0.5 * i * i);
    curve.SetParentChart(&chart);
    TPointSeries point(nullptr);
    point.Title = "Working point";
    point.SeriesColor = clRed;
    point.AddXY(6, 42);
    point.SetParentChart(&chart);
    int calls = 0;
    TRect seen;
    chart.OnPaint = [&](TObject*, TCanvas& c, TRect r) {
        ++calls;
        seen = r;
        // A mark at the working point, over everything the chart drew.
        const int x = chart.BottomAxis.CalcPosValue(6), y = chart.LeftAxis.CalcPosValue(42);
        c.Pen->SetColor(clFuchsia);
        c.MoveTo(x, chart.ChartRect().Bottom);
        c.LineTo(x, y);
    };
    TBitmap shot;
    chart.PaintTo(shot);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, chart.GetClientRect());
    const int x = chart.BottomAxis.CalcPosValue(6);
    EXPECT_EQ(shot.GetPixel(x, chart.ChartRect().Bottom - 3), clFuchsia);
    shot.SaveToFile(ScreenshotPath("chart.png"));
}

TEST(JwLabel, ScreenshotOfAMarkedUpLabel)
{
    TForm form(nullptr);
    form.SetColor(clBtnFace);
    form.SetClientSize(320, 70);
    auto* l = Make<TJwLabel>(&form, Rect(8, 8, 300, 60));
    l->Font->SetSize(10);
    l->SetCaption("!BBold!b, !Iitalic!i, !Uunderlined!u, !C255\u00A4red!c,\r\nH!-2!=O and m!+3!=, !G65535\u00A4marked!g !!");
    TBitmap shot;
    form.PaintTo(shot);
    EXPECT_GT(CountColor(shot, l->BoundsRect(), clRed), 0);
    EXPECT_GT(CountColor(shot, l->BoundsRect(), clYellow), 0);
    shot.SaveToFile(ScreenshotPath("marked-label.png"));
}
