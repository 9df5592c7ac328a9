// The pipe types window, opened from the general data and driven by real input events.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "catalog16/DaneKat.h"
#include "catalog16/PipeFixtures.h"
#include "common/TestUtil.h"
#include "model/DOgol.h"
#include "model/FSelTypRur.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/StdCtrls.h"
#include "tables/Tab16.h"

namespace {

// Runs the call and acts on the pipe types window once it is shown.
std::optional<std::string> PipeTypeWindowAnswer(const std::function<std::optional<std::string>()>& call,
                                                const std::function<void(TFSelTypRur&)>& act)
{
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) {
        if (auto* form = dynamic_cast<TFSelTypRur*>(Screen->ActiveForm())) {
            timer.SetEnabled(false);
            act(*form);
        }
    };
    return call();
}

void PipeTypeWindowClick(TButton* button)
{
    const TPoint p{button->GetWidth() / 2, button->GetHeight() / 2};
    SendMouseEvent(button, WM_LBUTTONDOWN, p, ssLeft);
    SendMouseEvent(button, WM_LBUTTONUP, p);
}

// A double click on the row, beside its cells (a click on a cell opens its editor).
void PipeTypeWindowDoubleClick(TFSelTypRur& form)
{
    const TRect cell = form.Items->CellRect({1, form.Items->GetCursor().Row});
    const TPoint p{cell.Right + 3, (cell.Top + cell.Bottom) / 2};
    for (uint32_t msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        SendMouseEvent(form.Items, msg, p, msg == WM_LBUTTONUP ? 0 : ssLeft);
    Application->ProcessMessages();
}

// General data whose fixed types come from a holder with a copper and a steel series.
class PipeTypeWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FHolder.DefaultCopperPipe = MakePipeSeries("CU-EN1057", 3, {{15, 0.015, 0.013, 0.5}});
        FHolder.DefaultSteelPipe = MakePipeSeries("ST", 1, {{15, 0.0213, 0.0161, 0.5}});
        FSaved = DaneKat;
        DaneKat = &FHolder;
        FOgol.UpdateFixedPipeTypes();
        FOgol.PipeTypes[0].Symbol = "PEX";
        FOgol.PipeTypes[3].Symbol = "Медь";
        FOgol.PipeTypes[15].Symbol = "ABCDEFGH";
    }
    void TearDown() override { DaneKat = FSaved; }

    TDaneKat FHolder{""};
    TDaneKat* FSaved = nullptr;
    TDOgol FOgol;
};

TEST_F(PipeTypeWindowTest, ListsTheEighteenTypesWithTheirSymbolsAndHints)
{
    int count = 0;
    std::string lines[TDOgol::PipeTypeCount], hints[3];
    const auto choice = PipeTypeWindowAnswer([&] { return FOgol.SelectPipeType(nullptr, "A"); },
                                             [&](TFSelTypRur& form) {
                                                 form.TabData1GetCount(nullptr, count);
                                                 for (int row = 0; row < TDOgol::PipeTypeCount; ++row)
                                                     form.TabData1GetLine(nullptr, row, lines[row]);
                                                 for (int col = 0; col < 3; ++col)
                                                     form.TabData1GetHint(nullptr, 0, col, hints[col]);
                                                 TBitmap shot(form.ClientWidth(), form.ClientHeight());
                                                 form.PaintTo(shot);
                                                 shot.SaveToFile(ScreenshotPath("model-pipe-types.png"));
                                                 EXPECT_EQ(form.GetCaption(), "Типы труб");
                                                 PipeTypeWindowClick(form.Btn_Cancel);
                                             });
    EXPECT_EQ(choice, std::nullopt);
    EXPECT_EQ(count, 18);
    EXPECT_EQ(lines[0], " A ¦ PEX      ");
    EXPECT_EQ(lines[1], " B ¦          ");
    // Padding counts letters, not bytes.
    EXPECT_EQ(lines[3], " D ¦ Медь     ");
    EXPECT_EQ(lines[15], " P ¦ ABCDEFGH ");
    // The fixed types show the holder's series, cut to eight characters.
    EXPECT_EQ(lines[16], " Q ¦ CU-EN105 ");
    EXPECT_EQ(lines[17], " R ¦ ST       ");
    EXPECT_EQ(hints[0], "Тип труб");
    EXPECT_EQ(hints[1], "Символ каталожный труб'");
    EXPECT_EQ(hints[2], "");
}

TEST_F(PipeTypeWindowTest, OpensOnTheCurrentTypeAndAnswersTheChosenLetter)
{
    enum TAction { Choose, DoubleClick, Cancel };
    struct {
        const char* Current;
        int StartRow;
        int Downs;
        TAction Action;
        std::optional<std::string> Answer;
    } cases[] = {
        {"C", 2, 0, Choose, "C"},
        {"D", 3, 1, Choose, "E"},
        {"A", 0, 17, DoubleClick, "R"},
        // Only "A" to "D" move the cursor; other letters open on the first row.
        {"E", 0, 0, Choose, "A"},
        {"Q", 0, 2, DoubleClick, "C"},
        {"", 0, 0, Choose, "A"},
        {"BC", 0, 0, Choose, "A"},
        {"B", 1, 3, Cancel, std::nullopt},
    };
    for (const auto& c : cases) {
        int startRow = -1;
        bool closedByDoubleClick = false;
        const auto answer = PipeTypeWindowAnswer([&] { return FOgol.SelectPipeType(nullptr, c.Current); },
                                                 [&](TFSelTypRur& form) {
                                                     startRow = form.Items->GetCursor().Row;
                                                     for (int i = 0; i < c.Downs; ++i) SendKeyEvent(form.Items, VK_DOWN);
                                                     if (c.Action == DoubleClick) {
                                                         PipeTypeWindowDoubleClick(form);
                                                         closedByDoubleClick = form.GetModalResult() == mrOk;
                                                         if (!closedByDoubleClick) PipeTypeWindowClick(form.Btn_Cancel);
                                                     } else {
                                                         PipeTypeWindowClick(c.Action == Choose ? form.Btn_Wybor : form.Btn_Cancel);
                                                     }
                                                 });
        EXPECT_EQ(startRow, c.StartRow) << c.Current;
        EXPECT_EQ(answer, c.Answer) << c.Current;
        EXPECT_EQ(closedByDoubleClick, c.Action == DoubleClick) << c.Current;
    }
    EXPECT_FALSE(FOgol.Modified) << "choosing a type does not change the general data";
}

}  // namespace
