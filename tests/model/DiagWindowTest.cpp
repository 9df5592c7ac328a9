// The diagnostics window: the current item's entries in its list, the tick boxes, help buttons
// and hints under the mouse, opening an entry, and the level tool bar that filters the rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/DMErrors.h"
#include "calc/DiagLists.h"
#include "calc/ErrList.h"
#include "calc/FErrListExt.h"
#include "common/TestUtil.h"
#include "controls/ApplProgress.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Bars.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Notebooks.h"
#include "platform/rtl/StrTables.h"

namespace {
constexpr int32_t DiagWinWarning = (5 << 16) | 2923;  // kind 6: warning
constexpr int32_t DiagWinError = (3 << 16) | 2923;    // kind 4: error
constexpr int32_t DiagWinInfo = (1 << 16) | 2923;     // kind 1: information
constexpr int DiagWinHelpTopic = 77;

// Texts given to message 2923 ("%S") come out bold.
// The checks of the current item post four entries: a warning, an error with a help topic
// and an information under it, and a second warning.
struct DiagWindowFixture {
    DiagWindowFixture()
    {
        DM_Errors().ItemErrData.CheckItem(nullptr, true, [] {
            TCustomErrorsWriter* w = GetErrorsWriter();
            w->AddCodeText(DiagWinWarning, "Первое предупреждение");
            w->AddCodeText(DiagWinError, "Ошибка с темой справки")->HelpContext = DiagWinHelpTopic;
            w->IndentTag = 1;
            w->AddCodeText(DiagWinInfo, "Подробность ошибки");
            w->IndentTag = 0;
            w->AddCodeText(DiagWinWarning, "Второе предупреждение");
        });
        DM_Errors().ShowDiagnosisWindow(nullptr, nullptr);
        W = DM_Errors().DiagnosisWindow();
        W->SetBounds(0, 0, 620, 360);
        List = W->ErrListCurrentData;
        Data = DM_Errors().ItemErrListData.get();
        Bar = W->ItemsVisibility;
    }
    ~DiagWindowFixture()
    {
        DM_Errors().FreeDiagnosisWindow();
        DM_Errors().ItemErrData.Clear();
        Data->SetHasViewFormat(false);
        Data->OnShowError = nullptr;
        Data->OnRowEnter = nullptr;
    }
    DiagWindowFixture(const DiagWindowFixture&) = delete;
    DiagWindowFixture& operator=(const DiagWindowFixture&) = delete;

    // Clicks the tool bar's button of the action.
    void ClickAction(TAction* action) const
    {
        TdxBarButton* button = Bar->ButtonOf(action);
        ASSERT_NE(button, nullptr);
        ASSERT_FALSE(button->Links().empty());
        const TRect r = button->Links().front()->ItemRect;
        ASSERT_FALSE(IsRectEmpty(r)) << action->GetName();
        const TPoint c{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
        SendMouseEvent(Bar->Bar->GetControl(), WM_LBUTTONDOWN, c, ssLeft);
        SendMouseEvent(Bar->Bar->GetControl(), WM_LBUTTONUP, c);
    }
    std::vector<std::string> RowTexts() const
    {
        std::vector<std::string> rows;
        for (int i = 0; i < Data->RowCount(); ++i) rows.push_back(Data->RowText(i));
        return rows;
    }
    TF_ErrListExt* W = nullptr;
    TErrList* List = nullptr;
    TErrListData* Data = nullptr;
    TF_ErrListItemsVisibility* Bar = nullptr;
};

TPoint DiagWinCentre(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

int DiagWinInkPixels(const TBitmap& shot, const TRect& r)
{
    return r.Width() * (r.Bottom - r.Top) - CountColor(shot, r, clWhite);
}
} // namespace

TEST(DiagWindowTest, TheWindowShowsTheCurrentItemsEntriesWithTheLevelBar)
{
    DiagWindowFixture f;
    EXPECT_EQ(f.W->GetCaption(), "Диагностика");
    EXPECT_EQ(f.W->GetFormStyle(), fsStayOnTop);
    EXPECT_TRUE(f.W->GetVisible());
    EXPECT_FALSE(f.W->JwTabControl->GetVisible()) << "the global list has no data when the window is made";
    EXPECT_EQ(f.W->VisibleList(), f.List);
    EXPECT_EQ(f.Bar->GetErrListData(), f.Data);
    EXPECT_TRUE(f.Data->GetHasViewFormat()) << "the level bar gives its list a view format";
    EXPECT_EQ(f.RowTexts(), (std::vector<std::string>{"1) !BПервое предупреждение!b", "2) !BОшибка с темой справки!b",
                                                      "3) !BПодробность ошибки!b", "4) !BВторое предупреждение!b"}));
    for (TAction* a : {f.Bar->act_msglHelp, f.Bar->act_msglWarning, f.Bar->act_msglSeriousWarning,
                       f.Bar->act_msglFatalError})
        EXPECT_TRUE(a->Checked) << a->GetName();
    EXPECT_TRUE(f.Bar->act_ShowOnlyFatalErrors->Enabled) << "errors are present";
    EXPECT_TRUE(f.Bar->act_Errors->Visible);
    EXPECT_TRUE(f.Bar->act_ShowError->Enabled);
    // The bar wraps on the window's width; its panel shows every row of it.
    const int barBottom = f.W->P_ErrItemsVisibility->GetHeight();
    for (TAction* a : {f.Bar->act_ShowOnlyFatalErrors, f.Bar->act_Errors, f.Bar->act_ShowError}) {
        const TRect r = f.Bar->ButtonOf(a)->Links().front()->ItemRect;
        EXPECT_FALSE(IsRectEmpty(r)) << a->GetName();
        EXPECT_LE(r.Bottom, barBottom) << a->GetName();
    }
    EXPECT_EQ(f.List->GetTop(), f.W->P_ErrItemsVisibility->GetTop() + barBottom) << "the list starts under the bar";
}

TEST(DiagWindowTest, TheLevelBarHidesLevelsAndRenumbers)
{
    DiagWindowFixture f;
    f.ClickAction(f.Bar->act_msglWarning);
    EXPECT_FALSE(f.Bar->act_msglWarning->Checked);
    EXPECT_FALSE(f.Bar->ButtonOf(f.Bar->act_msglWarning)->GetDown());
    EXPECT_EQ(f.RowTexts(), (std::vector<std::string>{"1) !BОшибка с темой справки!b", "2) !BПодробность ошибки!b"}));

    f.ClickAction(f.Bar->act_ShowAll);
    EXPECT_EQ(f.Data->RowCount(), 4);
    EXPECT_TRUE(f.Bar->act_msglWarning->Checked);

    f.ClickAction(f.Bar->act_ShowOnlyFatalErrors);
    EXPECT_EQ(f.RowTexts(), (std::vector<std::string>{"1) !BОшибка с темой справки!b"}));
    EXPECT_FALSE(f.Bar->act_msglHelp->Checked);
    EXPECT_TRUE(f.Bar->act_msglFatalError->Checked);

    // Hiding the last level shown leaves no rows: the window says that errors are hidden.
    f.ClickAction(f.Bar->act_msglFatalError);
    EXPECT_EQ(f.Data->RowCount(), 0);
    EXPECT_TRUE(f.Data->AllHidden());
    EXPECT_FALSE(f.Bar->act_ShowError->Enabled);
    TBitmap shot;
    shot.SetSize(f.List->ClientWidth(), f.List->ClientHeight());
    f.List->PaintTo(shot);
    EXPECT_GT(DiagWinInkPixels(shot, TRect{0, 0, f.List->ClientWidth(), 40}), 50) << "message 3066 is drawn";
}

TEST(DiagWindowTest, TickBoxesHelpButtonsAndHintsUnderTheMouse)
{
    DiagWindowFixture f;
    const std::string ownHint = "Список";
    f.List->Hint = ownHint;
    EXPECT_TRUE(IsRectEmpty(f.List->HelpBtnRect(0))) << "no help topic, no help button";
    EXPECT_TRUE(IsRectEmpty(f.List->HelpBtnRect(2)));
    const TRect box1 = f.List->CheckBoxRect(1), help1 = f.List->HelpBtnRect(1);
    ASSERT_FALSE(IsRectEmpty(box1));
    ASSERT_FALSE(IsRectEmpty(help1));
    EXPECT_LT(box1.Left, help1.Left) << "the tick box comes first";
    EXPECT_EQ(f.Data->Rows[2].TextLeft - f.Data->Rows[3].TextLeft, 12) << "an indent level is 12 pixels";

    struct {
        TPoint At;
        int Row;
        TErrList::TRowPart Part;
        std::string Hint;
    } const moves[] = {
        {DiagWinCentre(box1), 1, TErrList::rpCheckBox, LoadStr(2920)},
        {DiagWinCentre(help1), 1, TErrList::rpHelpBtn, LoadStr(2919)},
        {{f.Data->Rows[1].TextLeft + 20, box1.Top + 3}, 1, TErrList::rpText, ownHint},
    };
    for (const auto& m : moves) {
        SendMouseEvent(f.List, WM_MOUSEMOVE, m.At);
        EXPECT_EQ(f.List->HotRow(), m.Row);
        EXPECT_EQ(f.List->HotPart(), m.Part);
        EXPECT_EQ(f.List->Hint, m.Hint);
    }

    // Ticking the error ticks the information under it, not the warning after.
    SendMouseEvent(f.List, WM_LBUTTONDOWN, DiagWinCentre(box1), ssLeft);
    SendMouseEvent(f.List, WM_LBUTTONUP, DiagWinCentre(box1));
    EXPECT_EQ(f.Data->Selected, 1);
    const std::vector<bool> ticked = {false, true, true, false};
    for (int i = 0; i < 4; ++i) EXPECT_EQ((f.Data->Rows[i].Item->Flags & ErrFlagTicked) != 0, ticked[i]) << i;

    int topic = 0;
    Application->OnHelp = [&topic](uint16_t, intptr_t Data, bool& CallHelp) {
        topic = static_cast<int>(Data);
        CallHelp = false;
        return true;
    };
    SendMouseEvent(f.List, WM_LBUTTONDOWN, DiagWinCentre(help1), ssLeft);
    SendMouseEvent(f.List, WM_LBUTTONUP, DiagWinCentre(help1));
    Application->OnHelp = nullptr;
    EXPECT_EQ(topic, DiagWinHelpTopic);

    // The tick box takes the entry's colour: red for an error.
    TBitmap shot;
    shot.SetSize(f.List->ClientWidth(), f.List->ClientHeight());
    f.List->PaintTo(shot);
    EXPECT_GT(CountColor(shot, box1, clRed), 20);
}

TEST(DiagWindowTest, KeysMoveAndEnterOrADoubleClickOpensACopy)
{
    DiagWindowFixture f;
    std::vector<std::string> opened, entered;
    f.Data->OnShowError = [&](TObject* Sender, TErrorItem& Item) {
        EXPECT_EQ(Sender, f.List);
        std::string text;
        Item.GetText(text);
        opened.push_back(text);
    };
    f.Data->OnRowEnter = [&](TObject*, TErrorItem& Item) {
        std::string text;
        Item.GetText(text);
        entered.push_back(text);
    };
    f.List->SetFocus();
    SendKeyEvent(f.List, VK_UP);
    EXPECT_EQ(f.Data->Selected, 0) << "Up on the first row does nothing";
    SendKeyEvent(f.List, VK_END, ssCtrl);
    EXPECT_EQ(f.Data->Selected, 3);
    SendKeyEvent(f.List, VK_DOWN);
    EXPECT_EQ(f.Data->Selected, 3) << "Down on the last row does nothing";
    SendKeyEvent(f.List, VK_UP);
    EXPECT_EQ(f.Data->Selected, 2);
    EXPECT_EQ(ApplPosLine->Text(), "2") << "the position line shows the selected index";
    ASSERT_FALSE(entered.empty());
    EXPECT_EQ(entered.back(), "!BПодробность ошибки!b");
    SendKeyEvent(f.List, VK_RETURN);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.back(), "!BПодробность ошибки!b");
    ASSERT_NE(TErrList::LastOpenedEntry(), nullptr);
    EXPECT_NE(TErrList::LastOpenedEntry(), f.Data->Rows[2].Item) << "the event gets a copy";

    const TPoint text{f.Data->Rows[0].TextLeft + 10, f.List->RowTop(0) + 3};
    SendKeyEvent(f.List, VK_HOME, ssCtrl);
    SendMouseEvent(f.List, WM_LBUTTONDOWN, text, ssLeft);
    SendMouseEvent(f.List, WM_LBUTTONUP, text);
    SendMouseEvent(f.List, WM_LBUTTONDBLCLK, text, ssLeft);
    SendMouseEvent(f.List, WM_LBUTTONUP, text);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened.back(), "!BПервое предупреждение!b");
    EXPECT_EQ(ApplPosLine->Text(), "0");

    // "Показать ошибку" opens the selected row in the focused list.
    f.ClickAction(f.Bar->act_ShowError);
    EXPECT_EQ(opened.size(), 3u);
}

TEST(DiagWindowTest, TheFileTabAndItsPlaceholder)
{
    DiagWindowFixture f;
    DM_Errors().ErrFileData->SetFilename("");
    f.W->SelectTab(1);
    EXPECT_EQ(f.W->VisibleList(), f.W->ErrListGlobal);
    EXPECT_EQ(f.W->ErrListGlobal->GetErrListData(), DM_Errors().ErrListData.get());
    EXPECT_EQ(f.Bar->GetErrListData(), DM_Errors().ErrListData.get());
    ASSERT_EQ(DM_Errors().ErrListData->RowCount(), 1);
    EXPECT_EQ(DM_Errors().ErrListData->Rows[0].Item->Code, (1 << 16) | 2777);
    EXPECT_FALSE(f.Bar->act_ShowError->Enabled) << "a placeholder cannot be shown";
    EXPECT_FALSE(f.Bar->act_ShowOnlyFatalErrors->Enabled);
    EXPECT_FALSE(f.Bar->act_Errors->Visible);
    f.W->SelectTab(0);
    EXPECT_EQ(f.Bar->GetErrListData(), f.Data);
    f.W->ErrListGlobal->SetErrListData(nullptr);
    DM_Errors().ErrListData->SetHasViewFormat(false);
}

TEST(DiagWindowTest, ClosingTheWindowFreesItAndRaisesItsButton)
{
    TForm host(nullptr);
    auto* button = new TSpeedButton(&host);
    button->SetParent(&host);
    button->SetGroupIndex(1);
    button->SetAllowAllUp(true);
    button->SetDown(true);
    DM_Errors().ShowDiagnosisWindow(nullptr, button);
    TF_ErrListExt* w = DM_Errors().DiagnosisWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetButton(), button);
    DM_Errors().ShowDiagnosisWindow(nullptr, button);
    EXPECT_EQ(DM_Errors().DiagnosisWindow(), w) << "made once";
    w->Close();
    EXPECT_TRUE(WaitFor([] { return DM_Errors().DiagnosisWindow() == nullptr; }, 2000));
    EXPECT_FALSE(button->GetDown());

    // A button freed first leaves nothing behind in the window.
    auto* second = new TSpeedButton(&host);
    DM_Errors().ShowDiagnosisWindow(nullptr, second);
    delete second;
    EXPECT_EQ(DM_Errors().DiagnosisWindow()->GetButton(), nullptr);
    DM_Errors().FreeDiagnosisWindow();
    EXPECT_EQ(DM_Errors().DiagnosisWindow(), nullptr);
}

TEST(DiagWindowTest, WindowWithTwoLevelsHiddenPicture)
{
    DiagWindowFixture f;
    f.ClickAction(f.Bar->act_msglHelp);
    f.ClickAction(f.Bar->act_msglWarning);
    EXPECT_EQ(f.RowTexts(), (std::vector<std::string>{"1) !BОшибка с темой справки!b"}));
    TBitmap shot;
    shot.SetSize(f.W->ClientWidth(), f.W->ClientHeight());
    f.W->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("diagnostics-window.png"));
    EXPECT_GT(CountColor(shot, TRect{0, 0, f.W->ClientWidth(), f.W->ClientHeight()}, clRed), 20);
}
