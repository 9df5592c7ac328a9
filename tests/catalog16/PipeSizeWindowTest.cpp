// The window that picks a size of a pipe series, driven by real input events.
#include <gtest/gtest.h>

#include <functional>

#include "catalog16/DaneKat.h"
#include "catalog16/FRurSelDn.h"
#include "common/TestUtil.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "tables/Tab16.h"
#include "PipeFixtures.h"

namespace {

// Runs the call and acts on the size window once it is shown.
std::optional<std::string> PipeWindowAnswer(const std::function<std::optional<std::string>()>& call,
                                            const std::function<void(TFRurSelDn&)>& act)
{
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) {
        if (auto* form = dynamic_cast<TFRurSelDn*>(Screen->ActiveForm())) {
            timer.SetEnabled(false);
            act(*form);
        }
    };
    return call();
}

void PipeWindowClick(TButton* button)
{
    const TPoint p{button->GetWidth() / 2, button->GetHeight() / 2};
    SendMouseEvent(button, WM_LBUTTONDOWN, p, ssLeft);
    SendMouseEvent(button, WM_LBUTTONUP, p);
}

}  // namespace

TEST(PipeSizeWindow, ListsTheSizesAndAnswersTheChoice)
{
    auto copper = MakePipeSeries("CU", 3, {{15, 0.015, 0.013, 0.5}, {18, 0.018, 0.016, 0.6}, {22, 0.022, 0.02, 0.8}});
    int startRow = -1;
    std::string line0, line2, hint;
    const auto choice = PipeWindowAnswer([&] { return ChoosePipeDn(copper.get(), nullptr, 1, true); },
                                         [&](TFRurSelDn& form) {
                                             startRow = form.Items->GetCursor().Row;
                                             form.TabData1GetLine(nullptr, 0, line0);
                                             form.TabData1GetLine(nullptr, 2, line2);
                                             form.TabData1GetHint(nullptr, 1, 2, hint);
                                             TBitmap shot(form.ClientWidth(), form.ClientHeight());
                                             form.PaintTo(shot);
                                             shot.SaveToFile(ScreenshotPath("catalog16-pipe-diameters.png"));
                                             SendKeyEvent(form.Items, VK_UP);
                                             SendKeyEvent(form.Items, VK_UP);
                                             PipeWindowClick(form.Btn_Wybor);
                                         });
    // The current row follows the program's row at the top.
    EXPECT_EQ(startRow, 2);
    EXPECT_EQ(line0, "0¦Выбор|диаметра");
    EXPECT_EQ(line2, "18¦0.0180¦0.0160");
    EXPECT_EQ(hint, "диаметр внутренний");
    EXPECT_EQ(choice, std::optional<std::string>("0"));

    const auto plain = PipeWindowAnswer([&] { return ChoosePipeDn(copper.get(), nullptr, 0, false); },
                                        [&](TFRurSelDn& form) {
                                            SendKeyEvent(form.Items, VK_DOWN);
                                            SendKeyEvent(form.Items, VK_DOWN);
                                            PipeWindowClick(form.Btn_Wybor);
                                        });
    EXPECT_EQ(plain, std::optional<std::string>("22"));

    const auto cancelled = PipeWindowAnswer([&] { return ChoosePipeDn(copper.get(), nullptr, 255, true); },
                                            [&](TFRurSelDn& form) { PipeWindowClick(form.Btn_Cancel); });
    EXPECT_EQ(cancelled, std::nullopt);
}

TEST(PipeSizeWindow, HolderOpensItOnTheRowOfTheTextOrReportsTheSeries)
{
    TDaneKat holder("");
    holder.DefaultCopperPipe = MakePipeSeries("CU", 3, {{15, 0.015, 0.013, 0.5}, {18, 0.018, 0.016, 0.6}});
    struct {
        const char* Text;
        int Row;
    } cases[] = {{" 18 ", 1}, {"abc", 0}, {"0", 0}, {"17", 0}};
    for (const auto& c : cases) {
        int row = -1;
        const auto choice = PipeWindowAnswer([&] { return holder.PickPipeSize(nullptr, "CU", false, c.Text); },
                                             [&](TFRurSelDn& form) {
                                                 row = form.Items->GetCursor().Row;
                                                 PipeWindowClick(form.Btn_Wybor);
                                             });
        EXPECT_EQ(row, c.Row) << c.Text;
        EXPECT_EQ(choice, std::optional<std::string>(c.Row == 1 ? "18" : "15")) << c.Text;
    }
    size_t logStart = SilentLogText().size();
    EXPECT_EQ(holder.PickPipeSize(nullptr, "XX", false, "15"), std::nullopt);
    EXPECT_NE(SilentLogText().substr(logStart).find("В каталог труб не входят трубы с символом 'XX'"), std::string::npos);
    logStart = SilentLogText().size();
    EXPECT_EQ(holder.PickPipeSize(nullptr, "  ", false, "15"), std::nullopt);
    EXPECT_NE(SilentLogText().substr(logStart).find("Еще не задан каталожный символ труб"), std::string::npos);
}

TEST(PipeSizeWindow, DoubleClickBesideTheCellEditorChoosesTheSize)
{
    auto copper = MakePipeSeries("CU", 3, {{15, 0.015, 0.013, 0.5}, {18, 0.018, 0.016, 0.6}, {22, 0.022, 0.02, 0.8}});
    // Rows: the program's choice, then 15, 18 and 22. The first click opens the cell editor on
    // the clicked cell: a second click on it is the editor's own press (no help box), one beside
    // it is the list's double click.
    struct {
        bool OnTheCell;
        bool Closes;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases) {
        bool helpShown = false, closed = false;
        const auto choice = PipeWindowAnswer([&] { return ChoosePipeDn(copper.get(), nullptr, 0, true); },
                                             [&](TFRurSelDn& form) {
                                                 const TRect cell = form.Items->CellRect({2, 3});
                                                 const int y = (cell.Top + cell.Bottom) / 2;
                                                 const TPoint p{c.OnTheCell ? (cell.Left + cell.Right) / 2 : cell.Right + 3, y};
                                                 EXPECT_LT(p.X, form.Items->ClientWidth());
                                                 const size_t logStart = SilentLogText().size();
                                                 for (uint32_t msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
                                                     SendMouseEvent(form.Items, msg, p, msg == WM_LBUTTONUP ? 0 : ssLeft);
                                                 Application->ProcessMessages();
                                                 helpShown = SilentLogText().size() != logStart;
                                                 closed = form.GetModalResult() == mrOk;
                                                 if (!closed) PipeWindowClick(form.Btn_Wybor);
                                             });
        EXPECT_EQ(choice, std::optional<std::string>("22")) << c.OnTheCell;
        EXPECT_EQ(closed, c.Closes) << c.OnTheCell;
        EXPECT_FALSE(helpShown) << c.OnTheCell;
    }
}
