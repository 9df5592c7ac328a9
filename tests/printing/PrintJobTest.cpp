// The print job as the user runs it: the print dialog's range, copies, collation and page set,
// printing to a file, aborting, and the print command's printer test.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/FormSteps.h"
#include "controls/PrintDialogs.h"
#include "common/PdfProbe.h"
#include "common/TestUtil.h"
#include "printing/PrintTestData.h"
#include "datafw/ViewFormat.h"
#include "foundation/Tools.h"
#include "platform/gui/Edits.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/PdfView.h"
#include "platform/gui/Printers.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Utf8.h"
#include "printing/PrintData.h"

namespace {

class JobPrinters : public TPrinterSystem {
public:
    explicit JobPrinters(std::vector<std::string> names) : Names(std::move(names)) {}
    std::vector<std::string> PrinterNames() override { return Names; }
    std::vector<TPrinterPaper> Papers(int) override { return {{"A4", 9}}; }
    std::vector<TPrinterPaper> Bins(int) override { return {{"Upper", 1}}; }
    std::vector<std::string> Names;
};

struct PrintJobTest : ::testing::Test {
    void SetUp() override
    {
        SetPrinterSystem(std::make_unique<JobPrinters>(std::vector<std::string>{"Office", "Plotter", "Lab"}));
        TPrintData::PrintFileName().clear();
        SetFileDialogRunner([this](TOpenDialog& d) {
            Offered.push_back(d.FileName);
            if (Answer.empty()) return false;
            d.FileName = Answer;
            return true;
        });
        logStart = SilentLogText().size();
    }
    void TearDown() override
    {
        SetFileDialogRunner(nullptr);
        SetPrinterSystem(nullptr);
        NoPrinter = false;
    }
    std::string Log() const { return SilentLogText().substr(logStart); }

    // Runs the job with the dialog filled by fill and printing to the answered file; answers
    // how many dialog steps ran.
    int RunJob(TPrintData& data, const std::function<void(TF_Print&)>& fill)
    {
        int steps = 0;
        RunFormSteps<TF_Print>(
            {[&](TF_Print& f) {
                 fill(f);
                 if (!f.PrintToFile->GetChecked()) ClickControl(f.PrintToFile);
                 ClickControl(f.Btn_OK);
             }},
            [](TF_Print& f) { ClickControl(f.Btn_Cancel); }, [&] { data.Print(); }, &steps);
        return steps;
    }

    std::string Answer;
    std::vector<std::string> Offered;
    size_t logStart = 0;
};

TEST_F(PrintJobTest, RangeCopiesCollationAndPageSetChooseTheSheets)
{
    struct Case {
        const char* Name;
        int32_t Pages;
        const char* First;  // nullptr: all pages
        const char* Last;
        const char* Copies;
        bool Collate;
        int PageSet;
        std::vector<int> Sheets;
    };
    const std::vector<Case> cases{
        {"all", 5, nullptr, nullptr, "1", true, 0, {1, 2, 3, 4, 5}},
        {"range past the end", 5, "3", "99", "1", true, 0, {3, 4, 5}},
        {"collated", 3, nullptr, nullptr, "2", true, 0, {1, 2, 3, 1, 2, 3}},
        {"not collated", 3, nullptr, nullptr, "2", false, 0, {1, 1, 2, 2, 3, 3}},
        {"set 1 leaves out even positions", 5, nullptr, nullptr, "1", true, 1, {1, 3, 5}},
        {"set 2 leaves out odd positions", 5, nullptr, nullptr, "1", true, 2, {2, 4}},
        {"set in a range, not collated", 5, "2", "4", "2", false, 2, {2, 2, 4, 4}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TPageLayOut layout;
        TNumberedPages doc(k.Pages, layout);
        Answer = TempPath(std::string("job-") + k.Name + ".prn");
        RunJob(doc, [&](TF_Print& f) {
            if (k.First) {
                ClickControl(f.PrintPages);
                TypeOver(f.FirstPage, k.First);
                TypeOver(f.LastPage, k.Last);
            }
            TypeOver(f.Copies, k.Copies);
            if (f.SortCopies->GetChecked() != k.Collate) ClickControl(f.SortCopies);
            f.Print->SetItemIndex(k.PageSet);
        });
        EXPECT_EQ(doc.Sheets, k.Sheets);
        EXPECT_EQ(PdfPageCount(Answer), static_cast<int>(k.Sheets.size()));
        EXPECT_FALSE(doc.Printing);
        EXPECT_FALSE(doc.InUse);
        EXPECT_TRUE(doc.Repaginate);
        EXPECT_EQ(ActivityMode, 0);
    }
    EXPECT_EQ(Log(), "") << "no message on the way";
}

TEST_F(PrintJobTest, AnAbortStopsBeforeTheNextSheetAndTheDocumentEndsWithThePagesPrinted)
{
    TPageLayOut layout;
    TNumberedPages doc(5, layout);
    uint8_t modeWhilePrinting = 0;
    bool printingFlag = false;
    doc.OnBody = [&](int32_t page) {
        modeWhilePrinting = ActivityMode;
        printingFlag = doc.Printing;
        if (page != 1) return;
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (auto* abort = dynamic_cast<TF_PrintAbort*>(Screen->Forms(i))) {
                EXPECT_TRUE(abort->GetVisible());
                EXPECT_EQ(abort->Page->GetCaption(), "На печать выводится 2 страница");
                ClickControl(abort->Btn_Abort);
            }
    };
    Answer = TempPath("aborted.prn");
    RunJob(doc, [](TF_Print&) {});
    EXPECT_EQ(doc.Sheets, (std::vector<int>{1, 2}));
    EXPECT_EQ(PdfPageCount(Answer), 2) << "no blank sheet after the abort";
    EXPECT_EQ(modeWhilePrinting, 3);
    EXPECT_TRUE(printingFlag);
    EXPECT_EQ(ActivityMode, 0);
}

TEST_F(PrintJobTest, ThePrintFileIsThePortForOneJobAndOfferedAgain)
{
    TPageLayOut layout;
    TNumberedPages doc(2, layout);
    Printer()->FileName = "";
    Answer = TempPath("out.prn");
    RunJob(doc, [](TF_Print&) {});
    EXPECT_EQ(PdfPageCount(Answer), 2);
    EXPECT_EQ(Printer()->FileName, "") << "the port comes back";
    ASSERT_EQ(Offered.size(), 1u);
    EXPECT_EQ(Offered[0], "") << "the first job of the run offers no name";

    Answer.clear();  // the user cancels the file dialog of the next job
    doc.Sheets.clear();
    RunJob(doc, [](TF_Print&) {});
    EXPECT_TRUE(doc.Sheets.empty());
    ASSERT_GE(Offered.size(), 2u);
    EXPECT_EQ(Offered[1], TempPath("out.prn"));
    EXPECT_EQ(Log(), "");
}

// The system's own printers: its PDF writer prints into a PDF file, which it asks for.
TEST_F(PrintJobTest, ThePdfWriterPrintsIntoThePdfFileItAsksFor)
{
    SetPrinterSystem(nullptr);
    std::string filter, extension;
    SetFileDialogRunner([&](TOpenDialog& d) {
        filter = d.Filter;
        extension = d.DefaultExt;
        d.FileName = Answer;
        return true;
    });
    TPageLayOut layout;
    layout.PrinterIndex = static_cast<int32_t>(PrinterSystem().PrinterNames().size()) - 1;
    TNumberedPages doc(2, layout);
    Answer = TempPath("written.pdf");
    RunJob(doc, [](TF_Print& f) {
        EXPECT_TRUE(f.PrintToFile->GetChecked());
        EXPECT_FALSE(f.PrintToFile->GetEnabled()) << "the PDF writer prints into files only";
    });
    EXPECT_EQ(PdfPageCount(Answer), 2);
    EXPECT_EQ(filter.substr(0, 17), "PDF (*.pdf)|*.pdf");
    EXPECT_EQ(extension, "pdf");
    SetCurrentPrinterIndex(-1);
}

// The print dialog's printer set-up starts on the layout's paper; what the user turned there is
// the layout's, and the job prints on it.
TEST_F(PrintJobTest, TheSetUpOfThePrintDialogTurnsThePaperOfTheJob)
{
    class TTurningPrinters : public JobPrinters {
    public:
        TTurningPrinters() : JobPrinters({"Office"}) {}
        bool SetupDialog(int, TPageSetup& Page) override
        {
            Offered = Page;
            Page.Orientation = poLandscape;
            return true;
        }
        TPageSetup Offered{0, 0, poLandscape};
    };
    auto system = std::make_unique<TTurningPrinters>();
    TTurningPrinters& printers = *system;
    SetPrinterSystem(std::move(system));
    TPageLayOut layout;
    TNumberedPages doc(1, layout);
    Answer = TempPath("turned.pdf");
    RunJob(doc, [](TF_Print& f) { ClickControl(f.Btn_Setup); });
    EXPECT_EQ(printers.Offered.WidthMm, 210);
    EXPECT_EQ(printers.Offered.HeightMm, 297);
    EXPECT_EQ(printers.Offered.Orientation, poPortrait);
    EXPECT_EQ(layout.Orientation, 2);
    const std::string info = PdfInfo(Answer);
    double width = 0, height = 0;
    const size_t at = info.find("Page size:");
    ASSERT_NE(at, std::string::npos) << info;
    std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &width, &height);
    EXPECT_NEAR(width, 842, 1) << info;
    EXPECT_NEAR(height, 595, 1) << info;
}

TEST_F(PrintJobTest, AFileThatCannotBeWrittenIsReportedBeforeAnyPage)
{
    TPageLayOut layout;
    TNumberedPages doc(3, layout);
    const std::string locked = TempPath("locked.prn");
    {
        std::unique_ptr<TFileStream> f(new TFileStream(locked, fmCreate));
    }
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    // A read-only file is told as such; a folder that is not there, as what it is.
    const std::string missing = TempPath("no-such-folder/out.prn");
    const std::pair<std::string, std::string> cases[] = {
        {locked, "Информация не может быть сохранена в файл '" + locked + "'"},
        {missing, "Не удается записать файл \"" + missing + "\". Файл или папка не найдены."},
    };
    for (const auto& [target, told] : cases) {
        SCOPED_TRACE(target);
        const size_t before = SilentLogText().size();
        Answer = target;
        RunJob(doc, [](TF_Print&) {});
        EXPECT_NE(SilentLogText().substr(before).find(told), std::string::npos) << SilentLogText().substr(before);
        EXPECT_TRUE(doc.Sheets.empty());
        EXPECT_FALSE(doc.InUse);
        EXPECT_EQ(Printer()->FileName, "");
    }
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

TEST_F(PrintJobTest, ThePrintCommandTestsThePrinterAndRunsTheJobOnlyWhenOnPrintLetsIt)
{
    TPageLayOut layout;
    TNumberedPages doc(1, layout);
    struct Case {
        std::vector<std::string> Printers;
        bool Handler;
        bool Default;
        bool Dialog;    // the job's dialog shows
        bool Refused;   // 2944
    };
    const std::vector<Case> cases{
        {{"Office"}, false, false, false, false},
        {{"Office"}, true, false, false, false},
        {{"Office"}, true, true, true, false},
        {{}, true, true, false, true},
    };
    for (const Case& k : cases) {
        SetPrinterSystem(std::make_unique<JobPrinters>(k.Printers));
        int calls = 0;
        doc.OnPrint = nullptr;
        if (k.Handler)
            doc.OnPrint = [&](TObject* sender, bool& useDefault) {
                ++calls;
                EXPECT_EQ(sender, &doc);
                EXPECT_FALSE(useDefault);
                useDefault = k.Default;
            };
        const size_t before = SilentLogText().size();
        int steps = 0;
        RunFormSteps<TF_Print>({}, [](TF_Print& f) { ClickControl(f.Btn_Cancel); }, [&] { doc.ExecutePrint(); }, &steps);
        EXPECT_EQ(steps == 1, k.Dialog);
        EXPECT_EQ(calls, k.Handler && !k.Refused ? 1 : 0);
        EXPECT_EQ(SilentLogText().substr(before).find("В операционной системе не установлен") != std::string::npos,
                  k.Refused);
    }
}

TEST_F(PrintJobTest, AJobWithoutLayoutRaises)
{
    TPageLayOut layout;
    TNumberedPages doc(1, layout);
    doc.SetPageLayOut(nullptr);
    try {
        doc.Print();
        FAIL() << "no error";
    } catch (const EPrinter& e) {
        EXPECT_STREQ(e.what(), "PD_Numbered не имеется информация о параметрах страницы.");
    }
}

// A job that leaves no page (nothing in the range, a document that lays out no page) writes no
// file: an earlier file of that name stays as it was, and no blank document is left behind.
TEST_F(PrintJobTest, AJobWithoutPagesLeavesTheFileAsItWas)
{
    TPageLayOut layout;
    TNumberedPages doc(3, layout);
    const std::string kept = TempPath("kept.pdf");
    WriteFileAtomic(kept, "earlier");
    Answer = kept;
    RunJob(doc, [](TF_Print& f) {
        ClickControl(f.PrintPages);
        TypeOver(f.FirstPage, "3");
        TypeOver(f.LastPage, "3");
        f.Print->SetItemIndex(2);  // even pages only: none in the range
    });
    EXPECT_TRUE(doc.Sheets.empty());
    EXPECT_EQ(ReadAll(kept), "earlier");
    const std::string none = TempPath("none.pdf");
    std::filesystem::remove(none);
    TNumberedPages empty(0, layout);
    Answer = none;
    RunJob(empty, [](TF_Print&) {});
    EXPECT_FALSE(std::filesystem::exists(none));
    EXPECT_FALSE(std::filesystem::exists(TempPath("none.TMP")));
    // A job that prints writes its file whole.
    Answer = kept;
    RunJob(doc, [](TF_Print&) {});
    EXPECT_EQ(PdfPageCount(kept), 3);
    EXPECT_FALSE(std::filesystem::exists(TempPath("kept.TMP")));
}

}  // namespace
