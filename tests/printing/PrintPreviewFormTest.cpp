// The print preview form: page keys, the page box with its printed numbers, the buttons that
// follow the page, and where the sheet lies in the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DMPopupMenus.h"
#include "app/FormSteps.h"
#include "app/PrintDialogs.h"
#include "common/TestUtil.h"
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
#include "printing/DMPrinting.h"
#include "printing/PrintTestData.h"
#include "printing/PrintForms.h"
#include "printing/PrintPrev.h"

namespace {

struct PreviewFixture {
    explicit PreviewFixture(int32_t startPage = 1) : Doc(3, Layout), Form(nullptr, "")
    {
        Layout.StartPageNo = startPage;
        Form.SetPrintData(&Doc);
        Form.Show();
        Pause(10);
    }
    ~PreviewFixture() { Form.Hide(); }
    void Key(uint16_t key, TShiftState shift = 0) { KeyboardKeyDown(Form.PrintPrev, key, shift); }
    void Type(const std::string& text) { TypeOver(Form.ED_Page, text); }
    TPageLayOut Layout;
    TNumberedPages Doc;
    TF_PrintPrev Form;
};

}  // namespace

TEST(PrintPreviewFormTest, PageKeysTurnThePagesAndTheButtonsFollow)
{
    PreviewFixture f;
    ASSERT_EQ(f.Form.PrintPrev->PageCount(), 3);
    EXPECT_EQ(f.Form.ED_Page->GetText(), "1");
    EXPECT_EQ(f.Form.L_Count->GetCaption(), "/ 3");
    EXPECT_FALSE(f.Form.Btn_First->GetEnabled());
    EXPECT_TRUE(f.Form.Btn_Last->GetEnabled());
    struct Step {
        uint16_t Key;
        TShiftState Shift;
        int32_t Page;
    };
    const Step steps[] = {
        {VK_END, 0, 2}, {VK_NEXT, 0, 2}, {VK_PRIOR, ssCtrl, 0}, {VK_NEXT, ssCtrl, 2}, {VK_PRIOR, 0, 1}, {VK_HOME, 0, 0},
    };
    for (const Step& s : steps) {
        f.Key(s.Key, s.Shift);
        EXPECT_EQ(f.Form.PrintPrev->GetPage(), s.Page) << s.Key << "/" << s.Shift;
        EXPECT_EQ(f.Form.ED_Page->GetText(), std::to_string(s.Page + 1));
        EXPECT_EQ(f.Form.Btn_Prior->GetEnabled(), s.Page > 0);
        EXPECT_EQ(f.Form.Btn_Next->GetEnabled(), s.Page < 2);
    }
    f.Form.Btn_Last->Click();
    EXPECT_EQ(f.Form.PrintPrev->GetPage(), 2);
    f.Form.Btn_Prior->Click();
    EXPECT_EQ(f.Form.PrintPrev->GetPage(), 1);
}

TEST(PrintPreviewFormTest, ThePageBoxTakesDigitsOnlyAndKeepsThePageWithinTheDocument)
{
    PreviewFixture f;
    f.Type("99");
    EXPECT_EQ(f.Form.ED_Page->GetText(), "99");
    KeyboardKeyDown(f.Form.ED_Page, VK_RETURN, 0);
    EXPECT_EQ(f.Form.PrintPrev->GetPage(), 2) << "a number past the end shows the last page";
    f.Type("2x-");
    EXPECT_EQ(f.Form.ED_Page->GetText(), "2") << "what is not a digit is dropped";
    KeyboardKeyDown(f.Form.ED_Page, VK_RETURN, 0);
    EXPECT_EQ(f.Form.PrintPrev->GetPage(), 1);
    f.Type("0");
    KeyboardKeyDown(f.Form.ED_Page, VK_RETURN, 0);
    EXPECT_EQ(f.Form.PrintPrev->GetPage(), 0);
    f.Type("");
    KeyboardKeyDown(f.Form.ED_Page, VK_RETURN, 0);
    EXPECT_EQ(f.Form.PrintPrev->GetPage(), 0) << "an empty box keeps the page";
}

TEST(PrintPreviewFormTest, PagesNumberedFromTenShowTheirPrintedNumbersBesideTheirPlaces)
{
    PreviewFixture f(10);
    EXPECT_EQ(f.Form.ED_Page->GetText(), "1 (10)");
    EXPECT_EQ(f.Form.L_Count->GetCaption(), "/ 3 (12)");
    f.Key(VK_END);
    EXPECT_EQ(f.Form.ED_Page->GetText(), "3 (12)");
    f.Form.ED_Page->SetFocus();
    EXPECT_EQ(f.Form.ED_Page->GetText(), "3") << "entering the box shows the plain number";
}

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
    int32_t shown = f.Form.PrintPrev->GetPage();
    for (const Case& c : cases) {
        std::string offered;
        RunFormSteps<TF_GoToPage>(
            {[&](TF_GoToPage& d) {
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

TEST(PrintPreviewFormTest, TheSheetFillsTheWindowLessItsBorderAndIsCentred)
{
    PreviewFixture f;
    f.Form.PrintPrev->SetAlign(alNone);
    f.Form.PrintPrev->SetBounds(0, 40, 614, 414);
    const TRect r = f.Form.PrintPrev->SheetRect();
    EXPECT_EQ(r.Height(), 400);
    EXPECT_NEAR(r.Width(), 283, 1);
    EXPECT_NEAR(r.Left, (614 - r.Width()) / 2, 1);
    EXPECT_EQ(r.Top, 7);
    TBitmap shot;
    f.Form.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("print-preview-form.png"));
    f.Form.PrintPrev->SetBounds(0, 40, 300, 1000);
    const TRect tall = f.Form.PrintPrev->SheetRect();
    EXPECT_EQ(tall.Width(), 286) << "a narrow window gives the sheet its width";
    EXPECT_NEAR(tall.Top, (1000 - tall.Height()) / 2, 1);
}

TEST(PrintPreviewFormTest, ATablesPreviewShowsItsLines)
{
    TPrintTable table(200);
    table.Source.TabTitle = "Grzejniki";
    NoPrinter = false;
    int32_t pages = 0;
    RunFormSteps<TF_PrintPrev>(
        {[&](TF_PrintPrev& f) {
            pages = f.PrintPrev->PageCount();
            f.Close();
        }},
        [](TF_PrintPrev& f) { f.Close(); }, [&] { table.Source.PrintPreview(0, ""); });
    EXPECT_GT(pages, 1) << "the table's 200 lines on their pages";
}

TEST(PrintPreviewFormTest, DataShownInOnePreviewOrAGroupIsNotTakenByAnother)
{
    TPageLayOut layout;
    TNumberedPages doc(2, layout);
    TNumberedPages member(1, layout);
    TGroupPrintData group(nullptr);
    group.SetPageLayOut(&layout);
    group.AddPrintData(&member);
    {
        TPrintPrev first(nullptr);
        first.SetPrintData(&doc);
        EXPECT_TRUE(doc.InUse);
        first.SetPrintData(&doc);  // shown again in the same preview
        TPrintPrev second(nullptr);
        for (TPrintData* taken : {static_cast<TPrintData*>(&doc), static_cast<TPrintData*>(&member)}) {
            try {
                second.SetPrintData(taken);
                ADD_FAILURE() << "taken twice";
            } catch (const EPrinter& e) {
                EXPECT_EQ(std::string(e.what()), "PD_Numbered уже подключен в другом месте.");
            }
            EXPECT_EQ(second.GetPrintData(), nullptr);
        }
        first.SetPrintData(nullptr);
        EXPECT_FALSE(doc.InUse) << "a preview lets go of its data";
        second.SetPrintData(&doc);
        EXPECT_EQ(second.PageCount(), 2);
    }
    EXPECT_FALSE(doc.InUse) << "and lets go when it goes";
}

namespace {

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
    table.Layout.PrinterIndex = 0;
    table.Layout.PaperSize = 9;
    table.Layout.PaperSource = 1;
    TF_PrintPrev form(nullptr, "");
    form.SetPrintData(&table.Print);
    form.Show();
    Pause(10);
    const int32_t portraitPages = form.PrintPrev->PageCount();
    ASSERT_GT(portraitPages, 1);
    form.Btn_Last->Click();
    const int32_t lastPortrait = form.PrintPrev->GetPage();

    struct Case {
        const char* Name;
        int Answer;
        int32_t Orientation, PaperSize, PaperSource, PrinterIndex;
        bool MorePages;
    };
    const Case cases[] = {
        {"cancel", mrCancel, 1, 9, 1, 0, false},
        {"ok", mrOk, 2, 11, 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        bool shown = false;
        TPrintData::FormatDialogRunner() = [&](TWinControl* dialog) {
            shown = true;
            auto* landscape = dynamic_cast<TRadioButton*>(dialog->FindComponent("RB_Landscape"));
            auto* papers = dynamic_cast<TComboBox*>(dialog->FindComponent("CB_PaperSize"));
            EXPECT_NE(landscape, nullptr);
            EXPECT_NE(papers, nullptr);
            if (!landscape || !papers) return c.Answer;
            EXPECT_EQ(papers->Items->Count(), 3) << "the printer's papers";
            EXPECT_EQ(papers->GetItemIndex(), 0) << "A4 chosen";
            ClickControl(landscape);
            EXPECT_TRUE(landscape->GetChecked());
            papers->SetItemIndex(2);  // A5
            if (c.Answer == mrOk) {
                TBitmap shot;
                dialog->PaintTo(shot);
                shot.SaveToFile(ScreenshotPath("print-format-dialog.png"));
            }
            // What the printer look-up of a page does when another printer is chosen.
            table.Layout.PrinterIndex = 1;
            table.Layout.PaperSource = 2;
            return c.Answer;
        };
        form.Btn_Format->Click();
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
            EXPECT_FALSE(ApplyingFormat);
        }
    }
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
    for (const int answer : {mrCancel, mrOk}) {
        SCOPED_TRACE(answer);
        TPrintTable table(20);
        table.Layout.Font->SetName("Arial");
        table.Layout.Font->SetSize(10);
        TF_PrintPrev form(nullptr, "");
        form.SetPrintData(&table.Print);
        form.Show();
        Pause(10);
        TPrintData::FormatDialogRunner() = [&](TWinControl* dialog) {
            auto* d = static_cast<TForm*>(dialog);
            d->Show();
            Pause(5);
            auto find = [&](const char* name) { return dynamic_cast<TWinControl*>(d->FindComponent(name)); };
            auto* pages = dynamic_cast<TTabControl*>(find("TC_Pages"));
            EXPECT_EQ(pages->GetTabIndex(), 1) << "without a format of the caller the page set-up opens";
            pages->SetTabIndex(0);
            pages->OnChange(pages);
            EXPECT_EQ(pages->GetTabIndex(), 1) << "the empty format tab is not taken";
            auto* left = dynamic_cast<TCustomEdit*>(find("ED_MargL"));
            EXPECT_EQ(Trim(left->GetText()), "2.00");
            TypeOver(left, "150");
            TypeOver(dynamic_cast<TCustomEdit*>(find("ED_StartPageNo")), "5");
            ClickControl(find("CB_PrintFooter"));
            pages->SetTabIndex(2);
            pages->OnChange(pages);
            TypeOver(dynamic_cast<TCustomEdit*>(find("ED_FontSize")), "14");
            auto* style = dynamic_cast<TComboBox*>(find("CB_FontStyle"));
            style->SetItemIndex(3);
            style->OnChange(style);
            EXPECT_EQ(dynamic_cast<TControl*>(find("M_Sample"))->Font->GetSize(), 14) << "the sample follows";
            d->SetModalResult(answer);
            if (answer == mrOk) {
                const size_t log = SilentLogText().size();
                EXPECT_FALSE(d->CloseQuery()) << "a left margin of 150 cm";
                EXPECT_NE(SilentLogText().substr(log), "") << "named in a message";
                TypeOver(left, "1.5");
                EXPECT_TRUE(d->CloseQuery());
            }
            d->Hide();
            return answer;
        };
        form.Btn_Format->Click();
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
        TF_PrintPrev form(nullptr, "KeepTest");
        form.GetPrintData().TabSource = &table.Source;
        form.GetDefPageLayOut().PrinterIndex = 1;
        form.Show();
        Pause(10);
        TPrintData::FormatDialogRunner() = [](TWinControl* dialog) {
            ClickControl(dynamic_cast<TWinControl*>(dialog->FindComponent("RB_Landscape")));
            dynamic_cast<TComboBox*>(dialog->FindComponent("CB_PaperSize"))->SetItemIndex(2);
            return static_cast<int>(mrOk);
        };
        form.Btn_Format->Click();
        TPrintData::FormatDialogRunner() = nullptr;
        form.Btn_Close->Click();
        Pause(10);
    }
    // A size of 0 kept by an older run is read as 10.
    SettingsWriteInteger(0, "KeepTestFont", "Size", ssUserVersion);
    struct Case {
        const char* Prefix;
        int32_t Orientation, PaperSize, PrinterIndex, FontSize;
    };
    const Case cases[] = {{"KeepTest", 2, 11, 1, 10}, {"OtherTest", 1, 9, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Prefix);
        TF_PrintPrev again(nullptr, c.Prefix);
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
    EXPECT_EQ(TF_PrintPrev(nullptr, "KeepTest").GetDefPageLayOut().PrinterIndex, -1);
    SetPrinterSystem(nullptr);
}

TEST(PrintPreviewFormTest, TheRightClickMenuTurnsThePagesThroughTheSharedActions)
{
    TDM_dxBarPopUpMenus menus;
    TGlobalOverride<TDM_dxBarPopUpMenus> shared(DM_dxBarPopUpMenus, &menus);
    PreviewFixture f;
    ASSERT_EQ(f.Form.PrintPrev->GetPopupMenu(), menus.PMC_PrnPrev);
    f.Form.PrintPrev->SetFocus();
    Pause(10);
    std::vector<std::string> shown;
    std::string choose;
    SetPopupMenuHandler([&](TPopupMenu* menu, TPoint) {
        shown.clear();
        TMenuItem* chosen = nullptr;
        for (int i = 0; i < menu->Items->Count(); ++i) {
            TMenuItem* item = menu->Items->Items(i);
            shown.push_back(item->Caption + (item->IsLine() || item->Enabled ? "" : " (off)"));
            if (item->GetName() == choose) chosen = item;
        }
        return chosen;
    });
    const auto rightClick = [&](const std::string& item) {
        choose = item;
        SendMouseEvent(f.Form.PrintPrev, WM_RBUTTONDOWN, {20, 20}, ssRight);
        SendMouseEvent(f.Form.PrintPrev, WM_RBUTTONUP, {20, 20}, 0);
        Pause(10);
    };
    rightClick({});
    EXPECT_EQ(shown, (std::vector<std::string>{"Предыду&щая страница (off)", "С&ледующая страница",
                                               "П&ервая страница (off)", "П&оследняя страница", "Pokaż stronę ...",
                                               "-", "&Печать ...", "&Формат печати ..."}));
    // Each choice turns the page; the items then follow the page shown.
    struct Step {
        const char* Item;
        int32_t Page;
    };
    for (const Step& s : {Step{"MPrnPrev_NextPage", 1}, Step{"MPrnPrev_LastPage", 2}, Step{"MPrnPrev_Prevpage", 1},
                          Step{"MPrnPrev_FirstPage", 0}, Step{"MPrnPrev_LastPage", 2}}) {
        rightClick(s.Item);
        EXPECT_EQ(f.Form.PrintPrev->GetPage(), s.Page) << s.Item;
        EXPECT_EQ(f.Form.ED_Page->GetText(), std::to_string(s.Page + 1)) << "the form's page box follows";
    }
    rightClick({});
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
    EXPECT_EQ(f.Form.PrintPrev->GetPage(), 1);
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
        form.SetBounds(40, 30, 640, 480);
        form.Btn_Close->Click();
        Pause(5);
    }
    {
        TF_PrintPrev again(nullptr, "");
        EXPECT_EQ(again.BoundsRect(), (TRect{40, 30, 680, 510}));
    }
    SettingsWriteInteger(100000, "ControlSize\\F_PrintPrev", "Left", ssUserVersion);
    {
        TF_PrintPrev again(nullptr, "");
        EXPECT_LT(again.GetLeft(), 100000) << "kept on the screen";
        EXPECT_EQ(again.GetWidth(), 640);
    }
    SettingsStore(ssUserVersion)->EraseSection("ControlSize\\F_PrintPrev");
}
