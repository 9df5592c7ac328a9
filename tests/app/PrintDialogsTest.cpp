#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/FormSteps.h"
#include "controls/PrintDialogs.h"
#include "common/TestUtil.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Printers.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Utf8.h"

namespace {

void SaveShot(TCustomForm& form, const std::string& name)
{
    TBitmap shot;
    form.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath(name));
}

struct PrintDialogsTest : ::testing::Test {
    void SetUp() override { logStart = SilentLogText().size(); }
    std::string Log() const { return SilentLogText().substr(logStart); }
    size_t logStart = 0;
};

TEST_F(PrintDialogsTest, PagesNumberedFromTenShowTheirPrintedNumbersOutsideTheEdits)
{
    TF_Print d(nullptr);
    d.FirstPageNo = 10;
    d.FirstPage->SetText("3");
    d.LastPage->SetText("5");
    d.Print->SetItemIndex(2);
    int result = -1;
    RunFormSteps<TF_Print>(
        {[](TF_Print& f) {
             EXPECT_EQ(f.FirstPage->GetText(), "3  (12)");
             EXPECT_EQ(f.LastPage->GetText(), "5  (14)");
             EXPECT_EQ(f.LastPage->GetMaxLength(), 0) << "the note is not cut";
             EXPECT_EQ(f.Print->GetItemIndex(), 0) << "showing selects all pages of the range";
             EXPECT_TRUE(f.PrintAll->GetChecked());
             EXPECT_FALSE(f.L_From->GetEnabled());
             SaveShot(f, "print-dialog.png");
             // The offscreen windows take no focus from a click: the edit is entered first.
             f.FirstPage->SetFocus();
             EXPECT_FALSE(f.PrintPages->GetChecked()) << "entering alone selects nothing";
             ClickControl(f.FirstPage);
         },
         [](TF_Print& f) {
             EXPECT_EQ(f.FirstPage->GetText(), "3") << "entering leaves the page alone";
             EXPECT_EQ(f.FirstPage->GetMaxLength(), 4);
             EXPECT_TRUE(f.PrintPages->GetChecked()) << "a click in a page edit selects the pages";
             EXPECT_TRUE(f.L_From->GetEnabled());
             EXPECT_TRUE(f.L_To->GetEnabled());
             TypeOver(f.LastPage, "7");
         },
         [](TF_Print& f) {
             EXPECT_EQ(f.FirstPage->GetText(), "3  (12)") << "leaving adds the note again";
             EXPECT_EQ(f.LastPage->GetText(), "7");
             ClickControl(f.PrintAll);
         },
         [](TF_Print& f) {
             EXPECT_FALSE(f.L_From->GetEnabled());
             ClickControl(f.Btn_OK);
         }},
        [](TF_Print& f) { ClickControl(f.Btn_Cancel); }, [&] { result = d.ShowModal(); });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(TF_Print::PageOf(d.FirstPage), 3) << "OK leaves the plain numbers";
    EXPECT_EQ(d.FirstPage->GetText(), "3");
    EXPECT_EQ(TF_Print::PageOf(d.LastPage), 7);
}

TEST_F(PrintDialogsTest, OkChecksTheRangeAndTheCopiesAndStaysOpenWithTheirMessage)
{
    struct {
        bool pages;
        const char* first;
        const char* last;
        const char* copies;
        const char* message; // empty: the dialog closes
    } cases[] = {
        {true, "5", "3", "1",
         "Ошибочный диапазон печатаемых страниц. Номер последней печатаемой страницы 3 не может быть меньше номера "
         "первой печатаемой страницы 5."},
        {false, "1", "1", "101", "Количество копий 101 не соответствует диапазону 1 .. 100."},
        {false, "1", "1", "0", "Количество копий 0 не соответствует диапазону 1 .. 100."},
        {true, "0", "3", "1", "Номер страницы 0 не соответствует диапазону 1 .. 9999."},
        {true, "2", "4", "101", "Количество копий 101"},
        {true, "2", "4", "2", ""},
        {false, "5", "3", "100", ""},
    };
    for (const auto& k : cases) {
        const size_t before = SilentLogText().size();
        TF_Print d(nullptr);
        d.FirstPageNo = 10;
        int result = -1;
        bool stayed = false;
        TWinControl* focused = nullptr;
        std::string firstShown;
        RunFormSteps<TF_Print>(
            {[&](TF_Print& f) {
                 TypeOver(f.FirstPage, k.first);
                 TypeOver(f.LastPage, k.last);
                 TypeOver(f.Copies, k.copies);
                 if (!k.pages) ClickControl(f.PrintAll);
                 ClickControl(f.Btn_OK);
             },
             [&](TF_Print& f) {
                 stayed = true;
                 focused = f.GetActiveControl();
                 firstShown = f.FirstPage->GetText();
                 ClickControl(f.Btn_Cancel);
             }},
            [](TF_Print& f) { f.Close(); }, [&] { result = d.ShowModal(); });
        const std::string logged = SilentLogText().substr(before);
        if (*k.message) {
            EXPECT_TRUE(stayed) << k.message;
            EXPECT_EQ(result, mrCancel) << k.message;
            EXPECT_NE(logged.find(k.message), std::string::npos) << logged;
            EXPECT_EQ(firstShown, std::string(k.first) + "  (" + std::to_string(std::stoi(k.first) + 9) + ")")
                << "the notes come back when the dialog stays";
        } else {
            EXPECT_FALSE(stayed) << k.first << ".." << k.last;
            EXPECT_EQ(result, mrOk);
            EXPECT_EQ(logged, "");
        }
        if (std::string(k.first) == "5" && k.pages) {
            EXPECT_EQ(focused, d.LastPage) << "the focus goes to the last page";
        }
    }
}

// A set-up dialog whose user turns the paper it is offered, once confirming and once not.
class SetupCountingPrinters : public TPrinterSystem {
public:
    explicit SetupCountingPrinters(int* runs) : FRuns(runs) {}
    std::vector<std::string> PrinterNames() override { return {"Office"}; }
    std::vector<TPrinterPaper> Papers(int) override { return {{"A4", 9}}; }
    std::vector<TPrinterPaper> Bins(int) override { return {}; }
    bool SetupDialog(int, TPageSetup& Page) override
    {
        Offered.push_back(Page);
        Page.Orientation = Page.Orientation == poPortrait ? poLandscape : poPortrait;
        return ++*FRuns == 1;
    }
    std::vector<TPageSetup> Offered;

private:
    int* FRuns;
};

TEST_F(PrintDialogsTest, SettingsButtonRunsThePrinterSetUpOnThePaperAndKeepsTheDialog)
{
    int runs = 0;
    auto system = std::make_unique<SetupCountingPrinters>(&runs);
    SetupCountingPrinters& printers = *system;
    SetPrinterSystem(std::move(system));
    TF_Print d(nullptr);
    d.PageSetup = {297, 420, poPortrait};
    bool open = false;
    RunFormSteps<TF_Print>({[](TF_Print& f) { ClickControl(f.Btn_Setup); },
                            [](TF_Print& f) { ClickControl(f.Btn_Setup); }, [&](TF_Print&) { open = true; }},
                           [](TF_Print& f) { ClickControl(f.Btn_Cancel); }, [&] { d.ShowModal(); });
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(open);
    ASSERT_EQ(printers.Offered.size(), 2u);
    EXPECT_EQ(printers.Offered[0].WidthMm, 297) << "the set-up starts on the paper of the job";
    EXPECT_EQ(printers.Offered[1].Orientation, poLandscape) << "and on what the user chose there before";
    EXPECT_EQ(d.PageSetup.Orientation, poLandscape) << "a set-up left by cancel changes nothing";
    SetPrinterSystem(nullptr);
}

TEST_F(PrintDialogsTest, GoToPageClosesOnlyWithAPageInItsRange)
{
    struct { const char* text; bool closes; } cases[] = {
        {"7", true}, {"10000", true}, {"0", false}, {"10001", false}, {"abc", false}, {"", false},
    };
    for (const auto& k : cases) {
        const size_t before = SilentLogText().size();
        TF_GoToPage d(nullptr);
        int result = -1;
        bool stayed = false;
        RunFormSteps<TF_GoToPage>(
            {[&](TF_GoToPage& f) {
                 TypeOver(f.ED_pageNo, k.text);
                 ClickControl(f.Btn_OK);
             },
             [&](TF_GoToPage& f) {
                 stayed = true;
                 EXPECT_EQ(f.GetActiveControl(), f.ED_pageNo);
                 ClickControl(f.Btn_Cancel);
             }},
            [](TF_GoToPage& f) { f.Close(); }, [&] { result = d.ShowModal(); });
        EXPECT_EQ(stayed, !k.closes) << k.text;
        EXPECT_EQ(result, k.closes ? mrOk : mrCancel) << k.text;
        if (k.closes) EXPECT_EQ(d.PageNo(), std::stoi(k.text));
        else EXPECT_NE(SilentLogText().substr(before).find("Podany numer strony"), std::string::npos) << k.text;
    }
    TF_GoToPage d(nullptr);
    RunFormSteps<TF_GoToPage>({[](TF_GoToPage& f) { SaveShot(f, "go-to-page.png"); }},
                              [](TF_GoToPage& f) { ClickControl(f.Btn_Cancel); }, [&] { d.ShowModal(); });
}

TEST_F(PrintDialogsTest, AbortButtonSetsTheFlagAndCloses)
{
    TF_PrintAbort d(nullptr);
    d.PrinterName->SetCaption("Office");
    EXPECT_FALSE(d.Aborted);
    bool closed = false;
    RunFormSteps<TF_PrintAbort>({[](TF_PrintAbort& f) {
                                     SaveShot(f, "print-abort.png");
                                     ClickControl(f.Btn_Abort);
                                 }},
                                [&](TF_PrintAbort& f) { f.Close(); }, [&] {
                                    d.ShowModal();
                                    closed = !d.GetVisible();
                                });
    EXPECT_TRUE(d.Aborted);
    EXPECT_TRUE(closed);
}

}  // namespace
