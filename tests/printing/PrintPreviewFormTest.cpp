// The print preview form: page keys, the page box with its printed numbers, the buttons that
// follow the page, and where the sheet lies in the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/DMPopupMenus.h"
#include "app/DMAction.h"
#include "app/FormSteps.h"
#include "controls/PrintDialogs.h"
#include "common/TestUtil.h"
#include "datafw/JwcxTreeList.h"
#include "datafw/ViewFormat.h"
#include "foundation/Settings.h"
#include "foundation/Tools.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Printers.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/IniFiles.h"
#include "platform/gui/Notebooks.h"
#include "datafw/JwDB.h"
#include "platform/rtl/SysUtils.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/Buttons.h"
#include "printing/DMPrinting.h"
#include "printing/FPrintFormat.h"
#include "printing/PrintTestData.h"
#include "printing/PrintForms.h"
#include "printing/PrintPrev.h"
#include "tables/FVisibilityFormat.h"
#include "tables/TabViewFormat.h"

namespace {

// The members are built in the order they are declared, so Layout exists before Doc takes it, and
// they go in the reverse order: the form is destroyed while its document is still there. Keep
// Layout, Doc, Form in that order.
struct PreviewFixture {
    explicit PreviewFixture(int32_t startPage = 1) : Doc(3, Layout), Form(nullptr, "")
    {
        // The first page number is set before the form is given the document and shown, so the
        // first texts in the page box and the count label already carry it.
        Layout.StartPageNo = startPage;
        Form.SetPrintData(&Doc);
        Form.Show();
        Pause(10);
    }
    ~PreviewFixture() { Form.Hide(); }
    // Keys go straight to the preview control, not to the form or the page box. Tests that type a
    // number send Return to ED_Page themselves.
    void Key(uint16_t key, TShiftState shift = 0) { KeyboardKeyDown(Form.PrintPrev, key, shift); }
    void Type(const std::string& text) { TypeOver(Form.ED_Page, text); }
    TPageLayOut Layout;
    TNumberedPages Doc;
    TF_PrintPrev Form;
};

}  // namespace

// Page numbers come in two countings here: GetPage counts from 0, the page box from 1. With three
// pages the last index is 2 and the box then shows 3.
TEST(PrintPreviewFormTest, PageKeysTurnThePagesAndTheButtonsFollow)
{
    PreviewFixture f;
    // The rest of the test counts on exactly three pages, so a different count ends it here
    // instead of failing at each step.
    ASSERT_EQ(f.Form.PrintPrev->PageCount(), 3);
    EXPECT_EQ(f.Form.ED_Page->GetText(), "1");
    EXPECT_EQ(f.Form.L_Count->GetCaption(), "/ 3");
    EXPECT_FALSE(f.Form.Btn_First->GetEnabled());
    EXPECT_TRUE(f.Form.Btn_Last->GetEnabled());
    // Page is the index counted from 0 that should be shown after the key. The box text is worked
    // out from it by adding one.
    struct Step {
        uint16_t Key;
        TShiftState Shift;
        int32_t Page;
    };
    // Each step starts from the page the one before left. From 0: End gives 2, Page Down stays at
    // 2 because there is nothing after it, Ctrl+Page Up jumps to 0, Ctrl+Page Down to 2, Page Up
    // steps back to 1, Home returns to 0. Changing the order changes the pages expected.
    const Step steps[] = {
        {VK_END, 0, 2}, {VK_NEXT, 0, 2}, {VK_PRIOR, ssCtrl, 0}, {VK_NEXT, ssCtrl, 2}, {VK_PRIOR, 0, 1}, {VK_HOME, 0, 0},
    };
    for (const Step& s : steps) {
        f.Key(s.Key, s.Shift);
        EXPECT_EQ(f.Form.PrintPrev->GetPage(), s.Page) << s.Key << "/" << s.Shift;
        EXPECT_EQ(f.Form.ED_Page->GetText(), std::to_string(s.Page + 1));
        // The backward button depends on there being a page before, the forward one on a page
        // after. At index 1 both are enabled, at 0 and at 2 just one of them.
        EXPECT_EQ(f.Form.Btn_Prior->GetEnabled(), s.Page > 0);
        EXPECT_EQ(f.Form.Btn_Next->GetEnabled(), s.Page < 2);
    }
    // The loop ends on page 0, so the last-page button has a way to go, and the step back from 2
    // must then land on 1.
    f.Form.Btn_Last->Click();
    EXPECT_EQ(f.Form.PrintPrev->GetPage(), 2);
    f.Form.Btn_Prior->Click();
    EXPECT_EQ(f.Form.PrintPrev->GetPage(), 1);
}

// Typing alone does not turn the page: the number is taken on Return. It is the place in the
// document counted from 1, so a typed 2 shows index 1, and numbers outside 1 to 3 end on the
// nearest page.
TEST(PrintPreviewFormTest, ThePageBoxTakesDigitsOnlyAndKeepsThePageWithinTheDocument)
{
    PreviewFixture f;
    // The box accepts 99 as text because it consists of digits. The limit is applied when Return
    // is pressed, which gives index 2, not 98.
    f.Type("99");
    EXPECT_EQ(f.Form.ED_Page->GetText(), "99");
    KeyboardKeyDown(f.Form.ED_Page, VK_RETURN, 0);
    EXPECT_EQ(f.Form.PrintPrev->GetPage(), 2) << "a number past the end shows the last page";
    f.Type("2x-");
    EXPECT_EQ(f.Form.ED_Page->GetText(), "2") << "what is not a digit is dropped";
    KeyboardKeyDown(f.Form.ED_Page, VK_RETURN, 0);
    EXPECT_EQ(f.Form.PrintPrev->GetPage(), 1);
    // Zero would be index -1 when counted from 1; the first page is shown instead.
    f.Type("0");
    KeyboardKeyDown(f.Form.ED_Page, VK_RETURN, 0);
    EXPECT_EQ(f.Form.PrintPrev->GetPage(), 0);
    f.Type("");
    KeyboardKeyDown(f.Form.ED_Page, VK_RETURN, 0);
    EXPECT_EQ(f.Form.PrintPrev->GetPage(), 0) << "an empty box keeps the page";
}

// With StartPageNo 10 the three pages print as 10, 11 and 12, so the last printed number is 10 + 3
// - 1 = 12. The box and the label show the place first and the printed number in brackets.
TEST(PrintPreviewFormTest, PagesNumberedFromTenShowTheirPrintedNumbersBesideTheirPlaces)
{
    PreviewFixture f(10);
    EXPECT_EQ(f.Form.ED_Page->GetText(), "1 (10)");
    EXPECT_EQ(f.Form.L_Count->GetCaption(), "/ 3 (12)");
    f.Key(VK_END);
    EXPECT_EQ(f.Form.ED_Page->GetText(), "3 (12)");
    // A number typed into the box is a place, not a printed number, so on focus the bracketed part
    // goes and "3 (12)" becomes "3".
    f.Form.ED_Page->SetFocus();
    EXPECT_EQ(f.Form.ED_Page->GetText(), "3") << "entering the box shows the plain number";
}

// The fixture is first moved to index 1, so the dialog's first offer is "2" and differs from what
// a freshly opened document would give.
TEST(PrintPreviewFormTest, TheGoToPageDialogOffersTheShownPageAndShowsTheOneTyped)
{
    PreviewFixture f;
    f.Key(VK_NEXT);
    struct Case {
        const char* Typed;  // nullptr: Cancel
        int32_t Page;
    };
    // Above the last page the last one shows; Cancel keeps the page.
    const Case cases[] = {{"3", 2}, {"1", 0}, {"99", 2}, {nullptr, 2}};
    // Carries the page from one case to the next, since each dialog must offer the page the
    // previous one left. The offers run 2, 3, 1, 3 and the pages shown after them 2, 0, 2, 2.
    int32_t shown = f.Form.PrintPrev->GetPage();
    for (const Case& c : cases) {
        // Declared inside the loop, so it starts empty for each case. If the dialog does not open,
        // the comparison with the offered number fails instead of passing on an old value.
        std::string offered;
        RunFormSteps<TF_GoToPage>(
            {[&](TF_GoToPage& d) {
                // The offer is read before anything is typed, because TypeOver replaces the text.
                offered = d.ED_pageNo->GetText();
                if (c.Typed) {
                    TypeOver(d.ED_pageNo, c.Typed);
                    ClickControl(d.Btn_OK);
                } else {
                    ClickControl(d.Btn_Cancel);
                }
            }},
            [](TF_GoToPage& d) { d.Close(); }, [&] { f.Form.PrintPrev->GoToPageDialog(); });
        EXPECT_EQ(offered, std::to_string(shown + 1)) << (c.Typed ? c.Typed : "Cancel");
        EXPECT_EQ(f.Form.PrintPrev->GetPage(), c.Page) << (c.Typed ? c.Typed : "Cancel");
        EXPECT_EQ(f.Form.ED_Page->GetText(), std::to_string(c.Page + 1)) << "the form follows";
        shown = c.Page;
    }
}

// The sheet keeps the proportions of the paper and is limited by whichever side of the window is
// tighter. The first window is limited by its height, the second by its width.
TEST(PrintPreviewFormTest, TheSheetFillsTheWindowLessItsBorderAndIsCentred)
{
    PreviewFixture f;
    // The alignment is taken off first; otherwise the parent would lay the control out itself and
    // the sizes set below would not hold.
    f.Form.PrintPrev->SetAlign(alNone);
    f.Form.PrintPrev->SetBounds(0, 40, 614, 414);
    const TRect r = f.Form.PrintPrev->SheetRect();
    // A border of 7 on each side leaves 414 - 14 = 400 for the height. The default paper is an
    // upright A4, 210 by 297, so the width is 400 * 210 / 297, about 283. The checks allow 1 for
    // rounding.
    EXPECT_EQ(r.Height(), 400);
    EXPECT_NEAR(r.Width(), 283, 1);
    EXPECT_NEAR(r.Left, (614 - r.Width()) / 2, 1);
    EXPECT_EQ(r.Top, 7);
    TBitmap shot;
    f.Form.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("print-preview-form.png"));
    f.Form.PrintPrev->SetBounds(0, 40, 300, 1000);
    const TRect tall = f.Form.PrintPrev->SheetRect();
    // Now the width decides: 300 - 14 = 286. The height follows as about 404, far less than the
    // 986 available, so the sheet stands about 298 from the top instead of at the border.
    EXPECT_EQ(tall.Width(), 286) << "a narrow window gives the sheet its width";
    EXPECT_NEAR(tall.Top, (1000 - tall.Height()) / 2, 1);
}

TEST(PrintPreviewFormTest, ATablesPreviewShowsItsLines)
{
    TPrintTable table(200);
    table.Source.TabTitle = "Grzejniki";
    NoPrinter = false;
    // Starts at 0, so the check below also fails if the preview never opens. The count is copied
    // out in the step, while the form still exists.
    int32_t pages = 0;
    RunFormSteps<TF_PrintPrev>(
        {[&](TF_PrintPrev& f) {
            pages = f.PrintPrev->PageCount();
            f.Close();
        }},
        [](TF_PrintPrev& f) { f.Close(); }, [&] { table.Source.PrintPreview(0, ""); });
    EXPECT_GT(pages, 1) << "the table's 200 lines on their pages";
}

// Print data may belong to one preview or one group at a time, and InUse marks it as taken. Here
// doc is held by a preview and member by a group; a second preview must refuse both.
TEST(PrintPreviewFormTest, DataShownInOnePreviewOrAGroupIsNotTakenByAnother)
{
    TPageLayOut layout;
    TNumberedPages doc(2, layout);
    TNumberedPages member(1, layout);
    TGroupPrintData group(nullptr);
    group.SetPageLayOut(&layout);
    group.AddPrintData(&member);
    {
        // Both previews live in this inner block, so that their destruction can be checked while
        // doc still exists. They must not outlive the data they show.
        TPrintPrev first(nullptr);
        first.SetPrintData(&doc);
        EXPECT_TRUE(doc.InUse);
        first.SetPrintData(&doc);  // shown again in the same preview
        TPrintPrev second(nullptr);
        for (TPrintData* taken : {static_cast<TPrintData*>(&doc), static_cast<TPrintData*>(&member)}) {
            try {
                second.SetPrintData(taken);
                // Reached only if no exception came. Without it a preview that accepts data
                // already taken would pass the loop unnoticed.
                ADD_FAILURE() << "taken twice";
            } catch (const EPrinter& e) {
                // The refusal names the data. Both documents carry the same name here, so one text
                // serves for both passes.
                EXPECT_EQ(std::string(e.what()), "PD_Numbered уже подключен в другом месте.");
            }
            // A refused preview must stay without data and not keep a pointer to pages that belong
            // to someone else.
            EXPECT_EQ(second.GetPrintData(), nullptr);
        }
        // Giving nullptr releases the data at once, without destroying the preview. After that the
        // second preview, refused before, may take the same document.
        first.SetPrintData(nullptr);
        EXPECT_FALSE(doc.InUse) << "a preview lets go of its data";
        second.SetPrintData(&doc);
        EXPECT_EQ(second.PageCount(), 2);
    }
    EXPECT_FALSE(doc.InUse) << "and lets go when it goes";
}

namespace {

// Both printers offer the same papers and trays whatever index is asked for. Changing the printer
// therefore leaves the list positions meaningful: position 0 is A4 with code 9, position 2 is A5
// with code 11, and the second tray has code 2.
class PaperPrinters : public TPrinterSystem {
public:
    std::vector<std::string> PrinterNames() override { return {"Office", "Lab"}; }
    std::vector<TPrinterPaper> Papers(int) override { return {{"A4", 9}, {"A3", 8}, {"A5", 11}}; }
    std::vector<TPrinterPaper> Bins(int) override { return {{"Upper", 1}, {"Lower", 2}}; }
};

}  // namespace

// The format button of the preview: OK takes orientation and paper and lays the pages out anew;
// Cancel takes nothing and puts back the printer, paper and tray a page of the dialog changed.
TEST(PrintPreviewFormTest, TheFormatDialogAppliesOnOkAndRestoresOnCancel)
{
    SetPrinterSystem(std::make_unique<PaperPrinters>());
    NoPrinter = false;
    TPrintTable table(200);
    // These values are the state that Cancel must bring back: first printer, A4, upper tray. They
    // differ from everything chosen in the dialog below.
    table.Layout.PrinterIndex = 0;
    table.Layout.PaperSize = 9;
    table.Layout.PaperSource = 1;
    TF_PrintPrev form(nullptr, "");
    form.SetPrintData(&table.Print);
    form.Show();
    Pause(10);
    const int32_t portraitPages = form.PrintPrev->PageCount();
    // More than one page is needed so that the last page differs from the first. Otherwise the
    // later check that the shown page stays would also hold after a jump back to the start.
    ASSERT_GT(portraitPages, 1);
    form.Btn_Last->Click();
    // The index stays valid after the change of format, because the new layout has more pages.
    // That is why the preview can keep it.
    const int32_t lastPortrait = form.PrintPrev->GetPage();

    // Answer is what the dialog returns; the four numbers are the layout expected afterwards, and
    // MorePages tells whether the preview should have been laid out again.
    struct Case {
        const char* Name;
        int Answer;
        int32_t Orientation, PaperSize, PaperSource, PrinterIndex;
        bool MorePages;
    };
    // The cancelled run must come first. The dialog of the second run expects A4 and the first
    // printer to be chosen, which holds only if Cancel has put them back.
    const Case cases[] = {
        {"cancel", mrCancel, 1, 9, 1, 0, false},
        {"ok", mrOk, 2, 11, 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        bool shown = false;
        // The runner takes the place of the modal loop: it is handed the finished dialog, works
        // its controls and returns the modal result. The choices made in it are the same for both
        // answers, so the differences afterwards come from the answer alone.
        TPrintData::FormatDialogRunner() = [&](TWinControl* dialog) {
            shown = true;
            auto* landscape = dynamic_cast<TRadioButton*>(dialog->FindComponent("RB_Landscape"));
            auto* papers = dynamic_cast<TComboBox*>(dialog->FindComponent("CB_PaperSize"));
            // EXPECT is used here, because the ASSERT macros return without a value and cannot
            // stand in a lambda that returns an int. The check for null after these two lines does
            // the stopping.
            EXPECT_NE(landscape, nullptr);
            EXPECT_NE(papers, nullptr);
            if (!landscape || !papers) return c.Answer;
            EXPECT_EQ(papers->Items->Count(), 3) << "the printer's papers";
            EXPECT_EQ(papers->GetItemIndex(), 0) << "A4 chosen";
            ClickControl(landscape);
            EXPECT_TRUE(landscape->GetChecked());
            // No layout field is written here. The box holds position 2 until OK, when its paper
            // code 11 goes into the layout.
            papers->SetItemIndex(2);  // A5
            if (c.Answer == mrOk) {
                TBitmap shot;
                dialog->PaintTo(shot);
                shot.SaveToFile(ScreenshotPath("print-format-dialog.png"));
            }
            // Another printer and its lower tray through the page set-up's look-ups.
            auto* printers = dynamic_cast<TComboBox*>(dialog->FindComponent("CB_Printer"));
            auto* sources = dynamic_cast<TComboBox*>(dialog->FindComponent("CB_PaperSource"));
            EXPECT_EQ(printers->GetItemIndex(), 0);
            printers->SetItemIndex(1);
            // The test calls the handler itself after setting the index, so that the printer
            // look-up runs as it would on a user's choice.
            printers->OnChange(printers);
            // The printer becomes current while the dialog is still open, before any answer. This
            // is why Cancel has something to undo.
            EXPECT_EQ(CurrentPrinterIndex(), 1) << "the chosen printer is made current";
            EXPECT_EQ(papers->GetItemIndex(), 2) << "the paper chosen stays";
            sources->SetItemIndex(1);
            return c.Answer;
        };
        // The data's own format entry: the modal dialog; its OK lays the preview out anew.
        if (table.Print.PrintFormat()) form.PrintPrev->ApplyFormat();
        // Shows that the runner was really called. Without this the cancelled case would pass even
        // if no dialog came up.
        EXPECT_TRUE(shown);
        EXPECT_EQ(table.Layout.Orientation, c.Orientation);
        EXPECT_EQ(table.Layout.PaperSize, c.PaperSize);
        EXPECT_EQ(table.Layout.PaperSource, c.PaperSource);
        EXPECT_EQ(table.Layout.PrinterIndex, c.PrinterIndex);
        if (!c.MorePages) {
            EXPECT_EQ(form.PrintPrev->PageCount(), portraitPages) << "nothing laid out anew";
        } else {
            EXPECT_GT(form.PrintPrev->PageCount(), portraitPages) << "fewer lines on a landscape A5 page";
            EXPECT_EQ(form.PrintPrev->GetPage(), lastPortrait) << "the page shown stays";
            EXPECT_EQ(form.L_Count->GetCaption(), "/ " + std::to_string(form.PrintPrev->PageCount()));
            // The flag must be down again once the pages are laid out.
            EXPECT_FALSE(ApplyingFormat);
        }
    }
    // The runner is kept outside the test and refers to local variables such as the case and the
    // table. It has to be emptied before they go, or a later format dialog would call into dead
    // objects.
    TPrintData::FormatDialogRunner() = nullptr;
    form.Hide();
    SetPrinterSystem(nullptr);
}

// The format dialog's page set-up and font pages: the margins, the first page number, the
// footer switch and the font go into the layout on OK; a margin out of its range keeps the
// dialog open with its message; Cancel takes nothing; the font sample follows the choice.
TEST(PrintPreviewFormTest, TheFormatDialogsMarginsOutputAndFontPagesEditTheLayout)
{
    SetPrinterSystem(std::make_unique<PaperPrinters>());
    NoPrinter = false;
    // Each answer gets its own table and form, so the two runs do not depend on each other. The
    // same entries are made in both, and only OK may carry them into the layout.
    for (const int answer : {mrCancel, mrOk}) {
        SCOPED_TRACE(answer);
        TPrintTable table(20);
        table.Layout.Font->SetName("Arial");
        table.Layout.Font->SetSize(10);
        TF_PrintPrev form(nullptr, "");
        form.SetPrintData(&table.Print);
        form.Show();
        Pause(10);
        // The settings writers take the value first, then section, name and store. A stored 0 asks
        // for the format tab, which this table cannot fill as it has no view format; the dialog
        // must then open on tab 1.
        SettingsWriteInteger(0, "F_PrintFormat", "TabIndex", ssUserVersion);
        TPrintData::FormatDialogRunner() = [&](TWinControl* dialog) {
            auto* d = static_cast<TForm*>(dialog);
            d->Show();
            Pause(5);
            auto find = [&](const char* name) { return dynamic_cast<TWinControl*>(d->FindComponent(name)); };
            auto* pages = dynamic_cast<TTabControl*>(find("TC_Pages"));
            EXPECT_EQ(pages->GetTabIndex(), 1) << "without a format of the caller the page set-up opens";
            pages->SetTabIndex(0);
            // Setting the index alone leaves tab 0 chosen. The handler is what turns an empty
            // format tab back to the page set-up.
            pages->OnChange(pages);
            EXPECT_EQ(pages->GetTabIndex(), 1) << "the empty format tab is not taken";
            auto* left = dynamic_cast<TCustomEdit*>(find("ED_MargL"));
            // The text is trimmed because the edit may pad its number. The margins are in
            // centimetres and 2 is the default.
            EXPECT_EQ(Trim(left->GetText()), "2.00");
            // A value that cannot hold is typed in both runs. On Cancel it must simply be dropped,
            // so the margin is still 2 afterwards; on OK it must stop the closing.
            TypeOver(left, "150");
            TypeOver(dynamic_cast<TCustomEdit*>(find("ED_StartPageNo")), "5");
            // The footer is on by default, so one click switches it off. After OK PrintFooter is
            // false, after Cancel still true.
            ClickControl(find("CB_PrintFooter"));
            pages->SetTabIndex(2);
            pages->OnChange(pages);
            TypeOver(dynamic_cast<TCustomEdit*>(find("ED_FontSize")), "14");
            auto* style = dynamic_cast<TComboBox*>(find("CB_FontStyle"));
            // Position 3 of the style list is bold and italic together, as the check on the
            // layout's font shows.
            style->SetItemIndex(3);
            style->OnChange(style);
            EXPECT_EQ(dynamic_cast<TControl*>(find("M_Sample"))->Font->GetSize(), 14) << "the sample follows";
            // The answer is set before the closing query is asked, so the query runs under OK when
            // it checks the margin.
            d->SetModalResult(answer);
            if (answer == mrOk) {
                // The length of the log before the query. What stands after it is the text added
                // by the refusal, so messages from earlier steps cannot satisfy the check.
                const size_t log = SilentLogText().size();
                EXPECT_FALSE(d->CloseQuery()) << "a left margin of 150 cm";
                EXPECT_NE(SilentLogText().substr(log), "") << "named in a message";
                TypeOver(left, "1.5");
                // With 1.5 typed over the bad value the same query passes, and 1.5 is what reaches
                // the layout. The refusal has therefore not spoilt the dialog for a second try.
                EXPECT_TRUE(d->CloseQuery());
            }
            // The dialog was shown by this runner with Show, so the runner also hides it before it
            // returns.
            d->Hide();
            return answer;
        };
        table.Print.PrintFormat();
        TPrintData::FormatDialogRunner() = nullptr;
        const bool ok = answer == mrOk;
        EXPECT_DOUBLE_EQ(table.Layout.MargL, ok ? 1.5 : 2);
        EXPECT_EQ(table.Layout.StartPageNo, ok ? 5 : 1);
        EXPECT_EQ(table.Layout.PrintFooter, !ok);
        EXPECT_EQ(table.Layout.Font->GetSize(), ok ? 14 : 10);
        EXPECT_EQ(table.Layout.Font->GetStyle(), ok ? TFontStyles(fsBold | fsItalic) : TFontStyles(0));
        EXPECT_EQ(DM_Printing->R_PLO_Print->GetLinkedObject(), DM_Printing->PLO_Print.get())
            << "the printing module's record goes back to its own layout";
        EXPECT_DOUBLE_EQ(DM_Printing->PLO_Print->MargL, 2) << "and that layout was not touched";
        form.Hide();
    }
    SetPrinterSystem(nullptr);
}

// What the format dialog chose for the preview's own layout comes back in the next preview under
// the same settings name, and only there.
TEST(PrintPreviewFormTest, ThePreviewKeepsItsLayoutUnderItsSettingsName)
{
    SetPrinterSystem(std::make_unique<PaperPrinters>());
    NoPrinter = false;
    TPrintTable table(50);
    {
        // The first preview lives in its own block and is closed and destroyed at its end. What
        // the later previews find can then come only from the settings.
        TF_PrintPrev form(nullptr, "KeepTest");
        // No data is set from outside here: the form's own print data is pointed at the table, so
        // the dialog edits the form's own page layout, the one kept under the settings name.
        form.GetPrintData().TabSource = &table.Source;
        form.GetDefPageLayOut().PrinterIndex = 1;
        form.Show();
        Pause(10);
        TPrintData::FormatDialogRunner() = [](TWinControl* dialog) {
            ClickControl(dynamic_cast<TWinControl*>(dialog->FindComponent("RB_Landscape")));
            dynamic_cast<TComboBox*>(dialog->FindComponent("CB_PaperSize"))->SetItemIndex(2);
            return static_cast<int>(mrOk);
        };
        form.GetPrintData().PrintFormat();
        TPrintData::FormatDialogRunner() = nullptr;
        form.Btn_Close->Click();
        Pause(10);
    }
    // A size of 0 kept by an older run is read as 10.
    SettingsWriteInteger(0, "KeepTestFont", "Size", ssUserVersion);
    // Prefix is the settings name given to the form. A PrinterIndex of -1 stands for the default
    // printer, and a FontSize of -1 for a size that is not compared.
    struct Case {
        const char* Prefix;
        int32_t Orientation, PaperSize, PrinterIndex, FontSize;
    };
    // The first name brings back landscape, A5 and the second printer. The other name was never
    // used, so it must give upright A4 on the default printer.
    const Case cases[] = {{"KeepTest", 2, 11, 1, 10}, {"OtherTest", 1, 9, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Prefix);
        TF_PrintPrev again(nullptr, c.Prefix);
        // The form is not shown: the kept layout is already there once it has been constructed.
        TPageLayOut& layout = again.GetDefPageLayOut();
        EXPECT_EQ(layout.Orientation, c.Orientation);
        EXPECT_EQ(layout.PaperSize, c.PaperSize);
        EXPECT_EQ(layout.PrinterIndex, c.PrinterIndex);
        if (c.FontSize > 0) {
            EXPECT_EQ(layout.Font->GetSize(), c.FontSize);
        }
    }
    // A printer kept by name that is no longer installed leaves the default one.
    SettingsWriteString("Gone", "KeepTestPageLayOut", "Printer", ssUserVersion);
    // The printer is kept by its name, not its index. "Gone" is neither Office nor Lab, so the
    // look-up gives -1 and not a wrong printer.
    EXPECT_EQ(TF_PrintPrev(nullptr, "KeepTest").GetDefPageLayOut().PrinterIndex, -1);
    SetPrinterSystem(nullptr);
}

TEST(PrintPreviewFormTest, TheRightClickMenuTurnsThePagesThroughTheSharedActions)
{
    // The order of declaration matters: the menus, then the global that points to them, then the
    // fixture whose preview takes its menu from the global. They go in the reverse order, so the
    // preview never outlives its menu.
    TDM_dxBarPopUpMenus menus;
    // The shell fills the preview menus with its actions at start-up.
    FillPreviewPopUpMenus(menus);
    TGlobalOverride<TDM_dxBarPopUpMenus> shared(DM_dxBarPopUpMenus, &menus);
    PreviewFixture f;
    // Makes sure the preview uses the menu filled above. Otherwise the item names looked up below
    // would belong to another menu.
    ASSERT_EQ(f.Form.PrintPrev->GetPopupMenu(), menus.PMC_PrnPrev);
    f.Form.PrintPrev->SetFocus();
    Pause(10);
    std::vector<std::string> shown;
    std::string choose;
    // The handler stands in for the menu on the screen: it notes the captions, marks disabled
    // items with "(off)" and returns the item to be chosen, or nullptr for none. The list is
    // cleared each time, so it describes the last menu opened.
    SetPopupMenuHandler([&](TPopupMenu* menu, TPoint) {
        shown.clear();
        TMenuItem* chosen = nullptr;
        for (int i = 0; i < menu->Items->Count(); ++i) {
            TMenuItem* item = menu->Items->Items(i);
            shown.push_back(item->Caption + (item->IsLine() || item->Enabled ? "" : " (off)"));
            // Items are found by their component name. The captions carry accelerator marks and
            // are in more than one language, so they serve for the comparison of texts alone.
            if (item->GetName() == choose) chosen = item;
        }
        return chosen;
    });
    // An empty name opens the menu to read its items. A name given here is passed to the handler
    // through choose, which must be set before the mouse events because the handler may run during
    // them.
    const auto rightClick = [&](const std::string& item) {
        choose = item;
        SendMouseEvent(f.Form.PrintPrev, WM_RBUTTONDOWN, {20, 20}, ssRight);
        SendMouseEvent(f.Form.PrintPrev, WM_RBUTTONUP, {20, 20}, 0);
        Pause(10);
    };
    rightClick({});
    // On the first page there is nothing before, so the previous and first items are off while
    // next and last are on. The separator appears as "-" without a mark.
    EXPECT_EQ(shown, (std::vector<std::string>{"Предыду&щая страница (off)", "С&ледующая страница",
                                               "П&ервая страница (off)", "П&оследняя страница", "Pokaż stronę ...",
                                               "-", "&Печать ...", "&Формат печати ..."}));
    // Each choice turns the page; the items then follow the page shown.
    struct Step {
        const char* Item;
        int32_t Page;
    };
    // The pages run 1, 2, 1, 0, 2, each counted from where the previous choice left off. The
    // closing jump to the last page is needed for the checks after the loop, where next and last
    // must be off.
    for (const Step& s : {Step{"MPrnPrev_NextPage", 1}, Step{"MPrnPrev_LastPage", 2}, Step{"MPrnPrev_Prevpage", 1},
                          Step{"MPrnPrev_FirstPage", 0}, Step{"MPrnPrev_LastPage", 2}}) {
        rightClick(s.Item);
        EXPECT_EQ(f.Form.PrintPrev->GetPage(), s.Page) << s.Item;
        EXPECT_EQ(f.Form.ED_Page->GetText(), std::to_string(s.Page + 1)) << "the form's page box follows";
    }
    rightClick({});
    // The count is asserted before single entries are read, because an index past the end of the
    // vector would be undefined.
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown[0], "Предыду&щая страница");
    EXPECT_EQ(shown[1], "С&ледующая страница (off)") << "the last page has no next one";
    EXPECT_EQ(shown[3], "П&оследняя страница (off)");

    // Going to a page asks for its number.
    RunFormSteps<TF_GoToPage>({[](TF_GoToPage& d) {
                                  TypeOver(d.ED_pageNo, "2");
                                  ClickControl(d.Btn_OK);
                              }},
                              [](TF_GoToPage& d) { d.Close(); }, [&] { rightClick("MPrnPrev_GoToPage"); });
    // The typed 2 is index 1. The preview stood on index 2 before, so the change shows that the
    // dialog was used.
    EXPECT_EQ(f.Form.PrintPrev->GetPage(), 1);
    // The handler refers to local variables of this test, so it is taken away before they go.
    SetPopupMenuHandler(nullptr);
}

// The preview opens where and as large as the last one was closed; a place kept for a larger
// screen is pulled back onto this one.
TEST(PrintPreviewFormTest, ThePreviewOpensWhereTheLastOneWasClosed)
{
    {
        TF_PrintPrev form(nullptr, "");
        form.Show();
        Pause(5);
        // The bounds are given as left, top, width and height, while BoundsRect gives the edges:
        // 40 + 640 = 680 on the right and 30 + 480 = 510 at the bottom.
        form.SetBounds(40, 30, 640, 480);
        form.Btn_Close->Click();
        Pause(5);
    }
    {
        // The form is not shown, so the kept place must be in force once it has been constructed.
        TF_PrintPrev again(nullptr, "");
        EXPECT_EQ(again.BoundsRect(), (TRect{40, 30, 680, 510}));
    }
    SettingsWriteInteger(100000, "ControlSize\\F_PrintPrev", "Left", ssUserVersion);
    {
        TF_PrintPrev again(nullptr, "");
        EXPECT_LT(again.GetLeft(), 100000) << "kept on the screen";
        // Only the left edge was overwritten. The kept width still applies, so pulling the form
        // back moves it without making it smaller.
        EXPECT_EQ(again.GetWidth(), 640);
    }
    // The section is erased so that previews of later tests do not open at the place stored here.
    SettingsStore(ssUserVersion)->EraseSection("ControlSize\\F_PrintPrev");
}

namespace {

// A click on a tool-bar button of the preview, at its place on the bar.
void ClickToolButton(TControl* button)
{
    Pause(5);
    // A control's left and top are given in its parent's coordinates, which is what a mouse
    // message sent to the parent needs. A button at left 100 and 24 wide is clicked at 112.
    const TPoint p{button->GetLeft() + button->GetWidth() / 2, button->GetTop() + button->GetHeight() / 2};
    SendMouseEvent(button->GetParent(), WM_LBUTTONDOWN, p, ssLeft);
    SendMouseEvent(button->GetParent(), WM_LBUTTONUP, p);
}

// The panel's form must exist, so the panel has to have been opened before. The result is nullptr
// if no component has the name or if it is not a windowed control; callers check it before use.
TWinControl* FormatControl(TF_PrintPrev& form, const char* name)
{
    return dynamic_cast<TWinControl*>(form.F_PrintFormat->FindComponent(name));
}

}  // namespace

// The format button opens the format panel beside the pages: Apply lays the pages out under the
// new format at once; Close applies, unless a value does not hold (then the panel stays open);
// the panel's width and state come back in the next preview.
TEST(PrintPreviewFormTest, TheFormatPanelAppliesToThePagesShownBesideIt)
{
    SetPrinterSystem(std::make_unique<PaperPrinters>());
    NoPrinter = false;
    // Erasing the section gives a preview with the panel closed and its width at the default. Tab
    // 1 is then asked for so that the panel opens on the page set-up, whose controls are used
    // here.
    SettingsStore(ssUserVersion)->EraseSection("F_PrintPrev");
    SettingsWriteInteger(1, "F_PrintFormat", "TabIndex", ssUserVersion);
    TPrintTable table(200);
    table.Layout.PrinterIndex = 0;
    {
        TF_PrintPrev form(nullptr, "");
        form.SetBounds(0, 0, 1000, 640);
        form.SetPrintData(&table.Print);
        form.Show();
        Pause(10);
        EXPECT_FALSE(form.FormatPanelOpen());
        EXPECT_FALSE(form.P_Format->GetVisible());
        const int32_t portraitPages = form.PrintPrev->PageCount();
        ClickToolButton(form.Btn_Format);
        ASSERT_TRUE(form.FormatPanelOpen());
        ASSERT_NE(form.F_PrintFormat, nullptr);
        EXPECT_TRUE(form.Btn_Format->GetDown());
        EXPECT_TRUE(form.P_Format->GetVisible());
        EXPECT_EQ(form.P_Format->GetWidth(), 600);
        // The panel takes 600 and the splitter 4, so the pages start at 604.
        EXPECT_EQ(form.PrintPrev->GetLeft(), 604) << "the pages beside the panel and its splitter";
        EXPECT_EQ(form.F_PrintFormat->GetBorderStyle(), bsNone);
        // OK and Cancel belong to the modal dialog; the panel applies and closes.
        EXPECT_FALSE(form.F_PrintFormat->Btn_OK->GetVisible());
        EXPECT_FALSE(form.F_PrintFormat->Btn_Cancel->GetVisible());
        EXPECT_TRUE(form.F_PrintFormat->Btn_Apply->GetVisible());
        EXPECT_TRUE(form.F_PrintFormat->Btn_Close->GetVisible());
        {
            TBitmap shot;
            form.PaintTo(shot);
            shot.SaveToFile(ScreenshotPath("print-preview-format-panel.png"));
        }

        // The click changes the panel alone. The layout and the pages keep their state until
        // Apply, so the page count must not move here.
        ClickControl(form.F_PrintFormat->RB_Landscape);
        EXPECT_EQ(form.PrintPrev->PageCount(), portraitPages) << "nothing applied before Apply";
        ClickControl(form.F_PrintFormat->Btn_Apply);
        EXPECT_EQ(table.Layout.Orientation, 2);
        EXPECT_GT(form.PrintPrev->PageCount(), portraitPages) << "fewer lines on a landscape page";
        EXPECT_EQ(form.L_Count->GetCaption(), "/ " + std::to_string(form.PrintPrev->PageCount()));
        EXPECT_FALSE(ApplyingFormat);

        // A margin out of range keeps the panel open with its message; a good one closes it.
        auto* left = dynamic_cast<TCustomEdit*>(FormatControl(form, "ED_MargL"));
        ASSERT_NE(left, nullptr);
        TypeOver(left, "150");
        // The log length is taken just before the click, so that only text added by this refusal
        // counts as the message.
        const size_t log = SilentLogText().size();
        ClickControl(form.F_PrintFormat->Btn_Close);
        EXPECT_NE(SilentLogText().substr(log), "") << "the margin is named";
        EXPECT_TRUE(form.FormatPanelOpen());
        EXPECT_TRUE(form.Btn_Format->GetDown());
        TypeOver(left, "3");
        // Taken after Apply, so it is the landscape count. The wider left margin need not cost any
        // lines, and the check after closing therefore asks just that the count has not fallen.
        const int32_t before = form.PrintPrev->PageCount();
        ClickControl(form.F_PrintFormat->Btn_Close);
        EXPECT_FALSE(form.FormatPanelOpen());
        EXPECT_FALSE(form.Btn_Format->GetDown());
        EXPECT_FALSE(form.P_Format->GetVisible());
        // The splitter keeps its width of 4 at the left edge while the panel is hidden.
        EXPECT_EQ(form.PrintPrev->GetLeft(), 4) << "the pages take the panel's place";
        EXPECT_DOUBLE_EQ(table.Layout.MargL, 3) << "closing applies";
        EXPECT_GE(form.PrintPrev->PageCount(), before);

        // The button opens the same form again and closes it as its Close does.
        TF_PrintFormat* made = form.F_PrintFormat;
        ClickToolButton(form.Btn_Format);
        EXPECT_TRUE(form.FormatPanelOpen());
        // The panel's form is made once and used again. A pointer to it stays good while the panel
        // is closed and reopened.
        EXPECT_EQ(form.F_PrintFormat, made);
        // A narrower form narrows the panel; the pages keep their least width.
        form.SetBounds(0, 0, 500, 640);
        Pause(5);
        // The pages have a least width of 200 and the splitter takes 4, so the panel gets the
        // client width less 204.
        EXPECT_EQ(form.PrintPrev->GetWidth(), 200);
        EXPECT_EQ(form.P_Format->GetWidth(), form.ClientWidth() - 204);
        // The form is widened again before it is closed, and the width stored is 600, not the
        // squeezed one.
        form.SetBounds(0, 0, 1000, 640);
        Pause(5);
        // The preview is closed with its panel open, which is the state the next preview must
        // find.
        form.Btn_Close->Click();
        Pause(5);
    }
    // The default passed to each read is the opposite of what is expected, so a value that was
    // never stored fails the check. The same is done with 0 for the width and with true after the
    // second preview.
    EXPECT_TRUE(SettingsReadBool("F_PrintPrev", "SpliterOpened", ssUserVersion, false));
    EXPECT_EQ(SettingsReadInteger("F_PrintPrev", "SpliterPositionBeforeClose", ssUserVersion, 0), 600);
    {
        // Left open: the next preview opens with its panel.
        TF_PrintPrev again(nullptr, "");
        again.SetBounds(0, 0, 1000, 640);
        again.SetPrintData(&table.Print);
        again.Show();
        Pause(10);
        EXPECT_TRUE(again.FormatPanelOpen());
        EXPECT_EQ(again.P_Format->GetWidth(), 600);
        // Closing the panel first makes the second preview store the closed state over the open
        // one.
        ClickToolButton(again.Btn_Format);
        EXPECT_FALSE(again.FormatPanelOpen());
        again.Btn_Close->Click();
        Pause(5);
    }
    EXPECT_FALSE(SettingsReadBool("F_PrintPrev", "SpliterOpened", ssUserVersion, true));
    SettingsStore(ssUserVersion)->EraseSection("F_PrintPrev");
    SetPrinterSystem(nullptr);
}

namespace {

// Two printers: the first with two trays, the second naming none.
class SourcePrinters : public TPrinterSystem {
public:
    std::vector<std::string> PrinterNames() override { return {"Office", "Plotter"}; }
    std::vector<TPrinterPaper> Papers(int Index) override
    {
        // A3 stands first on the plotter and second in the other list, so an item position means a
        // different paper depending on the printer. The paper chosen must be looked up in the list
        // of the printer chosen.
        if (Index == 1) return {{"A3", 8}, {"A1", 2}};
        return {{"A4", 9}, {"A3", 8}, {"A5", 11}};
    }
    std::vector<TPrinterPaper> Bins(int Index) override
    {
        // An empty list is the case under test: the source box is disabled and the layout gets
        // source 0.
        if (Index == 1) return {};
        return {{"Upper", 1}, {"Lower", 2}};
    }
};

}  // namespace

// The printer look-up refills the papers and sources of the chosen printer; a printer without
// sources gives source 0. The dialog opens on the tab it was left on, except an empty format tab.
TEST(PrintPreviewFormTest, TheFormatDialogsPrinterLookUpAndTabFollowTheChoices)
{
    SetPrinterSystem(std::make_unique<SourcePrinters>());
    NoPrinter = false;
    struct Case {
        const char* Name;
        int Printer, Paper;  // item indexes chosen
        int32_t PrinterIndex, PaperSize, PaperSource;
        bool SourcesEnabled;
    };
    // On the plotter, position 0 is A3 with code 8, and the source falls from 2 to 0. On the
    // office printer, position 2 is A5 with code 11, and source 2 is kept.
    const Case cases[] = {
        {"A3 from the plotter", 1, 0, 1, 8, 0, false},
        {"A5 from the office", 0, 2, 0, 11, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPrintTable table(10);
        table.Layout.PrinterIndex = 0;
        // The start is the lower tray, code 2. It makes the reset to 0 on the plotter visible, and
        // it shows that reselecting the first printer does not lose the tray.
        table.Layout.PaperSource = 2;
        TPrintData::FormatDialogRunner() = [&](TWinControl* dialog) {
            auto* d = static_cast<TF_PrintFormat*>(dialog);
            d->CB_Printer->SetItemIndex(c.Printer);
            d->CB_Printer->OnChange(d->CB_Printer);
            EXPECT_EQ(d->CB_PaperSize->Items->Count(), c.Printer == 1 ? 2 : 3) << "the printer's own papers";
            EXPECT_EQ(d->CB_PaperSource->GetEnabled(), c.SourcesEnabled);
            d->CB_PaperSize->SetItemIndex(c.Paper);
            return static_cast<int>(mrOk);
        };
        EXPECT_TRUE(table.Print.PrintFormat());
        EXPECT_EQ(table.Layout.PrinterIndex, c.PrinterIndex);
        EXPECT_EQ(table.Layout.PaperSize, c.PaperSize);
        EXPECT_EQ(table.Layout.PaperSource, c.PaperSource);
    }

    // The tab left open comes back; the format tab, empty here, gives the page set-up.
    struct TabCase {
        // Left is the tab the first dialog is closed on, Opened the tab the second one should
        // start with.
        int Left, Opened;
    };
    const TabCase tabs[] = {{2, 2}, {1, 1}, {0, 1}};
    for (const TabCase& t : tabs) {
        SCOPED_TRACE(t.Left);
        TPrintTable table(10);
        TPrintData::FormatDialogRunner() = [&](TWinControl* dialog) {
            auto* d = static_cast<TF_PrintFormat*>(dialog);
            // The tab is set without calling its handler, so even the empty format tab stays
            // chosen when this dialog closes. The return to tab 1 must then come from opening the
            // next one.
            d->TC_Pages->SetTabIndex(t.Left);
            return static_cast<int>(mrCancel);
        };
        table.Print.PrintFormat();
        // Starts at -1, which no case expects, so a second dialog that never comes up fails the
        // check. Both dialogs are cancelled: the tab is remembered whatever the answer.
        int opened = -1;
        TPrintData::FormatDialogRunner() = [&](TWinControl* dialog) {
            opened = static_cast<TF_PrintFormat*>(dialog)->TC_Pages->GetTabIndex();
            return static_cast<int>(mrCancel);
        };
        table.Print.PrintFormat();
        EXPECT_EQ(opened, t.Opened);
    }
    TPrintData::FormatDialogRunner() = nullptr;
    SetPrinterSystem(nullptr);
}

// The format editor's item of a group member shows that member's first page.
TEST(PrintPreviewFormTest, AMembersFormatShowsItsFirstPage)
{
    TPageLayOut layout;
    TNumberedPages first(3, layout), second(2, layout);
    first.SetName("PD_First");
    second.SetName("PD_Second");
    // The third format belongs to no member of the group. It checks that an unknown format leaves
    // the page alone.
    TCustomItemViewFormat firstFormat(nullptr, 0, 0, 0), secondFormat(nullptr, 1, 0, 0), other(nullptr, 2, 0, 0);
    first.ViewFormat = &firstFormat;
    second.ViewFormat = &secondFormat;
    TGroupPrintData group(nullptr);
    group.SetName("PD_Group");
    group.SetPageLayOut(&layout);
    group.AddPrintData(&first);
    group.AddPrintData(&second);
    group.UpdateVisibleMembers();
    TF_PrintPrev form(nullptr, "");
    form.SetPrintData(&group);
    form.Show();
    Pause(10);
    // Three pages of the first member and two of the second. The second member therefore begins at
    // index 3.
    ASSERT_EQ(form.PrintPrev->PageCount(), 5);
    struct Case {
        TCustomItemViewFormat* Format;
        int32_t Page;
    };
    // The second member's format moves to page 3. The unknown format and nullptr follow while 3 is
    // shown, so a fallback to the first page would be noticed; the first member's format then
    // leads back to 0.
    const Case cases[] = {{&secondFormat, 3}, {&other, 3}, {nullptr, 3}, {&firstFormat, 0}};
    for (const Case& c : cases) {
        form.PrintPrev->ShowMemberPage(c.Format);
        EXPECT_EQ(form.PrintPrev->GetPage(), c.Page);
    }
    EXPECT_EQ(form.ED_Page->GetText(), "1");
    form.Hide();
    form.SetPrintData(nullptr);
}

namespace {

// The row of the format editor that stands for Format (its first one when shown twice).
TcxTreeListNode* FormatRow(TJwcxTreeList* Tree, const TCustomItemViewFormat* Format)
{
    // Rows are walked from the top in tree order. A row whose Data is not a link to a format is
    // skipped, and nullptr comes back if no row stands for the format.
    for (TcxTreeListNode* n = Tree->TopNode(); n; n = n->GetNext())
        if (auto* link = dynamic_cast<TViewFormatObjectLink*>(n->Data); link && link->GetLinkedFormat() == Format)
            return n;
    return nullptr;
}

// Clicks the middle of the cell. The node must belong to the rows now in the tree: after a click
// that applies a change the rows are made anew, and nodes found earlier must be looked up again
// with FormatRow.
void ClickCell(TJwcxTreeList* Tree, TcxTreeListNode* Node, TcxTreeListColumn* Column)
{
    const TRect r = Tree->CellRect(Node, Column);
    const TPoint p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    SendMouseEvent(Tree, WM_LBUTTONDOWN, p, ssLeft);
    SendMouseEvent(Tree, WM_LBUTTONUP, p);
}

}  // namespace

// A table's print command shows the table in the print preview under its title, in the mode the
// command asks for.
TEST(PrintPreviewFormTest, ATablesPrintCommandPreviewsItUnderItsTitle)
{
    SetPrinterSystem(std::make_unique<PaperPrinters>());
    NoPrinter = false;
    TPrintTable table(10);
    table.Source.TabTitle = "Odcinki";
    std::string header;
    TCustomTabData* source = nullptr;
    // Starts with a value the command does not ask for, so the check on mode 1 cannot pass by
    // chance. All results are copied out while the preview is open, since the form is closed by
    // the time they are compared.
    int mode = -1;
    int steps = 0;
    RunFormSteps<TF_PrintPrev>({[&](TF_PrintPrev& f) {
                                   header = f.GetPrintData().GetHeader();
                                   source = f.GetPrintData().TabSource;
                                   mode = f.GetPrintData().Mode;
                               }},
                               [](TF_PrintPrev& f) { f.Close(); }, [&] { table.Source.PrintPreview(1, ""); }, &steps);
    EXPECT_EQ(steps, 2) << "the preview opened and was closed";
    EXPECT_EQ(header, "Odcinki");
    EXPECT_EQ(source, &table.Source);
    EXPECT_EQ(mode, 1);
}

// A table's own view format is edited on the format panel's first tab: its header switched off
// there leaves the header lines off the pages at once, so fewer pages carry the lines.
TEST(PrintPreviewFormTest, ATablesViewFormatIsEditedInTheFormatPanel)
{
    SetPrinterSystem(std::make_unique<PaperPrinters>());
    NoPrinter = false;
    SettingsStore(ssUserVersion)->EraseSection("F_PrintPrev");
    // Asks for the format tab. Unlike a table without a view format, this one can fill it, so the
    // dialog must not turn to tab 1.
    SettingsWriteInteger(0, "F_PrintFormat", "TabIndex", ssUserVersion);
    TPrintTable table(10);
    table.Layout.PrinterIndex = 0;
    table.Source.TabTitle = "Odcinki";
    EXPECT_EQ(table.Print.GetViewFormat(), nullptr) << "a table without a format offers none";
    table.Source.SetHasViewFormat(true);
    TTabViewFormat* format = table.Source.GetViewFormat();
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(table.Print.GetViewFormat(), format);
    // Three pages of lines under the header fit one page less without it.
    table.Print.Recount();
    const int32_t perPage = table.Print.LinesPerPage;
    ASSERT_GT(perPage, 6);
    // With 40 lines to a page this gives 118 lines. Three pages have 120 places, enough once the
    // header is off; a header taking more than two of them pushes the rest onto a fourth page. The
    // figure is read after Recount, with the view format already on.
    table.Count = 3 * perPage - 2;
    {
        TF_PrintPrev form(nullptr, "");
        form.SetBounds(0, 0, 1000, 640);
        form.SetPrintData(&table.Print);
        form.Show();
        Pause(10);
        EXPECT_EQ(form.PrintPrev->PageCount(), 4);
        ClickToolButton(form.Btn_Format);
        ASSERT_TRUE(form.FormatPanelOpen());
        TF_PrintFormat* panel = form.F_PrintFormat;
        ASSERT_NE(panel->F_VisibilityFormat, nullptr);
        EXPECT_EQ(panel->TC_Pages->GetTabIndex(), 0) << "the format tab opens when it has a format to show";
        EXPECT_EQ(panel->Notebook->GetPageIndex(), 0);
        EXPECT_EQ(panel->F_VisibilityFormat->ViewFormat, format);
        TJwcxTreeList* tree = panel->F_VisibilityFormat->PWcx_TreeList;
        // The rows are unfolded first so that the header's row can be found and its cell has a
        // place to click.
        tree->FullExpand();
        Pause(5);
        TcxTreeListNode* header = FormatRow(tree, format->HeaderItem);
        ASSERT_NE(header, nullptr);
        // The first click chooses the row, the second its check box; the editor applies at once.
        ClickCell(tree, header, panel->F_VisibilityFormat->C_IVScreen);
        ClickCell(tree, header, panel->F_VisibilityFormat->C_IVScreen);
        EXPECT_FALSE(format->HeaderItem->IsShownInActualMode());
        {
            TBitmap shot;
            form.PaintTo(shot);
            shot.SaveToFile(ScreenshotPath("print-preview-view-format.png"));
        }
        EXPECT_EQ(table.Print.GetLinesData()->GetHeaderLines(), 0);
        // The count falls from 4 to 3 without a press of Apply: unlike the page set-up, the format
        // editor lays the pages out at each change.
        EXPECT_EQ(form.PrintPrev->PageCount(), 3);
        EXPECT_EQ(form.L_Count->GetCaption(), "/ 3");
        ClickToolButton(form.Btn_Format);
        form.Btn_Close->Click();
        Pause(5);
    }
    SettingsStore(ssUserVersion)->EraseSection("F_PrintPrev");
    SetPrinterSystem(nullptr);
}

// A group's format lists the formats of its members under the group's header. The row of a
// member shows that member's first page; a member switched off there leaves the job at once.
// Members without a format print by their Visible switch.
TEST(PrintPreviewFormTest, AGroupsFormatListsItsMembersAndLeavesOutOneSwitchedOff)
{
    SetPrinterSystem(std::make_unique<PaperPrinters>());
    NoPrinter = false;
    SettingsStore(ssUserVersion)->EraseSection("F_PrintPrev");
    SettingsWriteInteger(0, "F_PrintFormat", "TabIndex", ssUserVersion);
    TPageLayOut layout;
    layout.PrinterIndex = 0;
    TPrintTable pipes(150), radiators(150);
    pipes.Print.SetName("LPD_Pipes");
    radiators.Print.SetName("LPD_Radiators");
    pipes.Source.TabTitle = "Rury";
    radiators.Source.TabTitle = "Grzejniki";
    pipes.Source.SetHasViewFormat(true);
    radiators.Source.SetHasViewFormat(true);
    TNumberedPages hidden(2, layout), shown(1, layout);
    hidden.SetName("PD_Hidden");
    shown.SetName("PD_Shown");
    hidden.Visible = false;
    TGroupPrintData group(nullptr);
    group.SetName("PD_Group");
    group.SetHeader("Wyniki obliczeń");
    group.SetPageLayOut(&layout);
    // The order of adding is the order of printing. A member that is not visible stands between
    // the two tables, so the checks also show that it is passed over without disturbing the order.
    for (TPrintData* member : std::vector<TPrintData*>{&pipes.Print, &hidden, &radiators.Print, &shown})
        group.AddPrintData(member);
    EXPECT_EQ(group.GetViewFormat(), nullptr) << "made with the first update";
    group.UpdateVisibleMembers();
    TCustomItemViewFormat* format = group.GetViewFormat();
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->GetCaption(), "Wyniki obliczeń");
    EXPECT_EQ(group.VisibleMembers(), (std::vector<TPrintData*>{&pipes.Print, &radiators.Print, &shown}));
    // Only the two tables have a view format. The plain page document is printed as a visible
    // member but has no row in the list.
    ASSERT_EQ(format->GetChildCount(), 2);
    EXPECT_EQ(format->GetChildFormat(0), pipes.Source.GetViewFormat());
    EXPECT_EQ(format->GetChildFormat(1), radiators.Source.GetViewFormat());
    {
        TF_PrintPrev form(nullptr, "");
        form.SetBounds(0, 0, 1000, 640);
        form.SetPrintData(&group);
        form.Show();
        Pause(10);
        // Taken after the form is shown, when the pages have been laid out. The last summand of
        // the total below is the single page of the visible plain document.
        const int32_t pipePages = pipes.Print.PageCount, radiatorPages = radiators.Print.PageCount;
        ASSERT_GT(pipePages, 1);
        EXPECT_EQ(form.PrintPrev->PageCount(), pipePages + radiatorPages + 1);
        ClickToolButton(form.Btn_Format);
        ASSERT_TRUE(form.FormatPanelOpen());
        TF_PrintFormat* panel = form.F_PrintFormat;
        ASSERT_NE(panel->F_VisibilityFormat, nullptr);
        EXPECT_EQ(panel->TC_Pages->GetTabIndex(), 0);
        TJwcxTreeList* tree = panel->F_VisibilityFormat->PWcx_TreeList;
        // The group itself has no row: its members head the list.
        EXPECT_EQ(FormatRow(tree, format), nullptr);
        TcxTreeListNode* pipesRow = FormatRow(tree, pipes.Source.GetViewFormat());
        TcxTreeListNode* radiatorsRow = FormatRow(tree, radiators.Source.GetViewFormat());
        ASSERT_NE(pipesRow, nullptr);
        ASSERT_NE(radiatorsRow, nullptr);
        EXPECT_EQ(tree->TopNode(), pipesRow);

        // The radiators come first, because the preview stands on page 0 already. Going there and
        // back proves a move in both directions, and it leaves the pipes' row chosen for the click
        // on its check box.
        ClickCell(tree, radiatorsRow, panel->F_VisibilityFormat->C_Description);
        // Pages count from 0 and the pipes fill indexes 0 to pipePages - 1, so the next member
        // begins at pipePages.
        EXPECT_EQ(form.PrintPrev->GetPage(), pipePages) << "the radiators' first page";
        ClickCell(tree, pipesRow, panel->F_VisibilityFormat->C_Description);
        EXPECT_EQ(form.PrintPrev->GetPage(), 0);
        {
            TBitmap shot;
            form.PaintTo(shot);
            shot.SaveToFile(ScreenshotPath("print-preview-group-format.png"));
        }

        // The pipes' row is the chosen one: a click on its check box switches it off, and the
        // editor applies at once (its rows are made anew).
        ClickCell(tree, pipesRow, panel->F_VisibilityFormat->C_IVScreen);
        EXPECT_EQ(group.VisibleMembers(), (std::vector<TPrintData*>{&radiators.Print, &shown}));
        EXPECT_EQ(form.PrintPrev->PageCount(), radiatorPages + 1);
        // With the pipes gone the radiators head the job, and their first page index moves from
        // pipePages to 0.
        EXPECT_EQ(radiators.Print.FirstPageIndex, 0);
        ClickToolButton(form.Btn_Format);
        form.Btn_Close->Click();
        Pause(5);
    }
    // A member that leaves takes its row along.
    group.RemovePrintData(&radiators.Print);
    // Right after the removal the list is empty, and the next update fills it again. The one child
    // is then the pipes' format: a member switched off stays listed, so it can be switched on
    // again.
    EXPECT_EQ(format->GetChildCount(), 0);
    group.UpdateVisibleMembers();
    EXPECT_EQ(format->GetChildCount(), 1);
    SettingsStore(ssUserVersion)->EraseSection("F_PrintPrev");
    SetPrinterSystem(nullptr);
}
