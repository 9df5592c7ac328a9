// The result print: which tables the group print takes, the print preview with its notice, the
// format page and its table buttons; the plot data of the data and result drawings.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawing16/Config.h"
#include "controls/DMPopupMenus.h"
#include "app/Fmainadd.h"
#include "calc/CalcCommand.h"
#include "calc/CalcRun.h"
#include "common/CheckedGeneralData.h"
#include "common/EmptyDrawingCalc.h"
#include "common/PdfProbe.h"
#include "common/TestUtil.h"
#include "controls/GroupBtn16.h"
#include "calc/ErrList16.h"
#include "foundation/Errors16.h"
#include "datafw/JwTabsClassic.h"
#include "datafw/ViewFormat.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/Layer16.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/ShellServices.h"
#include "model/HvVectPicture.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Printers.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrTables.h"
#include "platform/gui/Bars.h"
#include "results/FPlotPrevcurrent16.h"
#include "printing/PrintData.h"
#include "printing/PlotTestData.h"
#include "printing/PrintPrev.h"
#include "printing/VectPlotData16.h"
#include "results/DMHv16_32Server.h"
#include "results/FPrintFormatHv.h"
#include "results/FPlotPrevHv.h"
#include "results/FPrintPrevHv.h"
#include "model/Wyniki.h"
#include "tables/Tab16.h"
#include "tables/Tab16Interface.h"

namespace fs = std::filesystem;

namespace {

// An older result table of Count lines.
struct TPrnResultTable {
    TPrnResultTable(const std::string& title, int32_t count)
    {
        Data.SetHeaderLines({"Nr ¦" + title + std::string(24 - std::min<size_t>(24, title.size()), ' ') + "¦Value "});
        Data.LoadFromStrings();
        Data.OnGetCount = [count](TObject*, int32_t& c) { c = count; };
        Data.OnGetLine = [title](TObject*, int32_t row, std::string& line) {
            line = std::to_string(row + 1) + "¦" + title + " " + std::to_string(row + 1) + "¦" + std::to_string(row * 10);
        };
    }
    TTabData16 Data{nullptr};
};

// A project calculated and its results loaded, with the print sets of the parameters and the
// printer flag kept for the test.
class ResultPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSavedForms = SetShellServices(nullptr);
        FSavedLayout = Config().Layout;
        FSavedNoPrinter = NoPrinter;
        NoPrinter = false;
        FSavedDocument = ProjectDocument;
        const std::string dir = TempPath("result-print");
        fs::remove_all(dir);
        fs::create_directories(dir);
        Doc.SetFileName(dir + "/house.grd");
        SetCheckedGeneralData(Doc);
        ASSERT_TRUE(Doc.SaveProject());
        TEmptyDrawingCalcReporter reporter;
        ASSERT_NE(CalculateProject(Doc, reporter), roNotStarted);
        ProjectDocument = &Doc;
        ASSERT_TRUE(LoadResults());
    }
    void TearDown() override
    {
        TDM_Hv16_32Server& s = DM_Hv16_32Server();
        delete s.PrintPreview();
        s.PicturesPlotData->Clear();
        s.PicturesPlotRes->Clear();
        s.GroupPrintData->ClearMembers();
        for (TTabData16Interface* td : {s.TD_WOgol, s.TD_WGrz}) td->SetTabData16(nullptr);
        PrintFormatTableFormats().fill(nullptr);
        TPrintData::FormatDialogRunner() = nullptr;
        FreeResults();
        ProjectDocument = FSavedDocument;
        NoPrinter = FSavedNoPrinter;
        Config().Layout = FSavedLayout;
        SetShellServices(FSavedForms);
    }
    static void ChoosePrint(uint32_t tables, uint32_t materials)
    {
        Config().Layout.PrintTables = tables;
        Config().Layout.PrintFurtherTables = materials;
    }
    static std::vector<std::string> MemberNames()
    {
        std::vector<std::string> names;
        for (TPrintData* m : DM_Hv16_32Server().GroupPrintData->Members()) names.push_back(m->GetName());
        return names;
    }
    // The results go, and their file with them.
    void DropResults()
    {
        FreeResults();
        fs::remove(ChangeFileExt(Doc.FileName(), ".grr"));
    }

    TDane Doc;

private:
    TShellServices* FSavedForms = nullptr;
    TConfigLayout FSavedLayout;
    bool FSavedNoPrinter = false;
    TDane* FSavedDocument = nullptr;
};

const std::vector<std::string>& ResultSourceNames()
{
    static const std::vector<std::string> names{
        "LPD_WOgol",          "LPD_WPom",          "LPD_WPrz",             "LPD_WGrz",
        "LPD_WDKGrzPodl",     "LPD_WGrzPodl",      "LPD_WInneOdb",         "LPD_ResFlatStation",
        "LPD_ResHeatBuffer",  "LPD_ResLowLossHeader", "LPD_ResPumpModule", "LPD_ResEquipment",
        "LPD_WPompy",         "LPD_WObieg",        "LPD_WNast",            "LPD_ErrList"};
    return names;
}

const std::vector<std::string>& MaterialSourceNames()
{
    static const std::vector<std::string> names{"LPD_WMRur", "LPD_WMGrz", "LPD_WMArm", "LPD_AddEquipment"};
    return names;
}

TComponent* FindDeep(TComponent* root, const std::string& name)
{
    if (root->GetName() == name) return root;
    for (int i = 0; i < root->ComponentCount(); ++i)
        if (TComponent* c = FindDeep(root->Components(i), name)) return c;
    return nullptr;
}

TEST_F(ResultPrintTest, TheGroupPrintTakesTheChosenTablesInTheirOrder)
{
    TDM_Hv16_32Server& s = DM_Hv16_32Server();
    for (int bit = 0; bit < 16; ++bit) {
        ChoosePrint(1u << bit, 0);
        s.BuildGroupPrint();
        EXPECT_EQ(MemberNames(), std::vector<std::string>{ResultSourceNames()[static_cast<size_t>(bit)]})
            << "result bit " << bit;
    }
    for (int bit = 0; bit < 4; ++bit) {
        ChoosePrint(0, 1u << bit);
        s.BuildGroupPrint();
        EXPECT_EQ(MemberNames(), std::vector<std::string>{MaterialSourceNames()[static_cast<size_t>(bit)]})
            << "materials bit " << bit;
    }
    ChoosePrint(0xFFFF, 0xF);
    s.BuildGroupPrint();
    std::vector<std::string> all = ResultSourceNames();
    all.insert(all.end(), MaterialSourceNames().begin(), MaterialSourceNames().end());
    EXPECT_EQ(MemberNames(), all);

    // Every box cleared: nothing to print.
    ChoosePrint(0, 0);
    s.BuildGroupPrint();
    EXPECT_TRUE(MemberNames().empty());
    EXPECT_FALSE(s.GroupPrintData->HasData());
    EXPECT_EQ(s.GroupPrintData->PageCount, 0);
}

// The printed error list is the project's errors file as the error list shows it, read when the
// print is built: a run without errors prints that it found none, a file that is not there that
// it was not found, and a damaged one that it is damaged, naming it.
TEST_F(ResultPrintTest, TheErrorListPrintsWhatTheErrorsFileHolds)
{
    TDM_Hv16_32Server& s = DM_Hv16_32Server();
    const std::string errors = ChangeFileExt(Doc.FileName(), ".gre");
    const std::string whole = ReadAll(errors);
    ASSERT_EQ(whole, "G_HV-ERR3.80") << "the run found nothing";
    // A run's warning: the same file with one record.
    SetErrorsMode(ErrorsCalculationMode);
    Errors16().OpenFile(errors);
    Errors16().AddMessage(60117);
    Errors16().CloseFile();
    SetErrorsMode(0);
    const std::string warned = ReadAll(errors);
    ASSERT_EQ(warned.size(), 12u + 245u);
    struct {
        const char* Label;
        std::function<void()> Make;
        std::vector<std::string> Printed;
        const char* NotPrinted;
    } cases[] = {
        {"no errors", [&] { WriteFileAtomic(errors, whole); },
         {"Список ошибок", "1) Во время расчетов не обнаружено ни одной ошибки."}, "Не найден"},
        {"one warning", [&] { WriteFileAtomic(errors, warned); }, {"1) На главных участках"}, "Во время расчетов"},
        {"no file", [&] { fs::remove(errors); }, {"1) Не найден файл со списком ошибок."}, "Во время расчетов"},
        {"cut short", [&] { WriteFileAtomic(errors, warned.substr(0, 100)); }, {"1) Файл со списком ошибок", "поврежден"},
         "Во время расчетов"},
        {"random bytes", [&] { WriteFileAtomic(errors, std::string(300, '\x5a')); },
         {"1) Файл со списком ошибок", "поврежден"}, "Не найден"},
    };
    ChoosePrint(1u << 15, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        c.Make();
        s.BuildGroupPrint();
        ASSERT_EQ(MemberNames(), std::vector<std::string>{"LPD_ErrList"});
        const std::string pdf = TempPath("result-print/errors.pdf");
        ASSERT_TRUE(s.GroupPrintData->PrintTo(pdf));
        // The lines of the page as one text: a long entry breaks over lines.
        std::string text;
        for (char ch : PdfText(pdf)) text += ch == '\n' ? ' ' : ch;
        for (const std::string& want : c.Printed) EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
        EXPECT_EQ(text.find(c.NotPrinted), std::string::npos) << text;
    }
    // The damaged file is named: its folder and name are on the page.
    EXPECT_NE(s.ErrListData16->EntryText(0).find(errors), std::string::npos) << s.ErrListData16->EntryText(0);
}

TEST_F(ResultPrintTest, WithoutResultsThePreviewShowsItsNotice)
{
    TDM_Hv16_32Server& s = DM_Hv16_32Server();
    ChoosePrint(0xFFFF, 0xF);
    DropResults();
    s.ShowPrintPreview();
    ASSERT_NE(s.PrintPreview(), nullptr);
    EXPECT_TRUE(MemberNames().empty());
    EXPECT_EQ(s.PrintPreview()->PrintPrev->PageCount(), 0);
    EXPECT_TRUE(s.PrintPreview()->P_Msg->GetVisible());
    TBitmap shot;
    s.PrintPreview()->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("result_print_preview_empty.png"));

    // Closing frees the window and the server forgets it.
    s.PrintPreview()->Close();
    Application->ProcessMessages();
    EXPECT_EQ(s.PrintPreview(), nullptr);

    // Without a printer driver no preview opens.
    NoPrinter = true;
    const auto boxes = AnswerMessageBoxes(mrOk, [&] { s.ShowPrintPreview(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(LoadStr(2944).substr(0, 20)), std::string::npos);
    EXPECT_EQ(s.PrintPreview(), nullptr);
}

TEST_F(ResultPrintTest, ThePreviewShowsTheGeneralResultsAndTheRadiators)
{
    TDM_Hv16_32Server& s = DM_Hv16_32Server();
    TPrnResultTable general("General", 12), radiators("Radiator", 140);
    TDM_dxBarPopUpMenus menus;
    TGlobalOverride<TDM_dxBarPopUpMenus> shared(DM_dxBarPopUpMenus, &menus);
    s.TD_WOgol->SetTabData16(&general.Data);
    s.TD_WGrz->SetTabData16(&radiators.Data);
    ChoosePrint((1u << 0) | (1u << 3), 0);
    s.ShowPrintPreview();
    ASSERT_NE(s.PrintPreview(), nullptr);
    TPrintPrev& prev = *s.PrintPreview()->PrintPrev;
    EXPECT_EQ(prev.GetPopupMenu(), menus.PMC_PrnPrev);
    EXPECT_FALSE(s.PrintPreview()->P_Msg->GetVisible());
    EXPECT_EQ(prev.PageCount(), s.GroupPrintData->PageCount);
    EXPECT_GE(prev.PageCount(), 3) << "one page of general results and the radiators over more";
    EXPECT_EQ(s.LPD_WGrz->FirstPageIndex, s.LPD_WOgol->PageCount);

    // The keys move through the pages.
    s.PrintPreview()->SetBounds(0, 0, 700, 900);
    uint16_t key = VK_END;
    prev.Perform(WM_KEYDOWN, key, 0);
    EXPECT_EQ(prev.GetPage(), prev.PageCount() - 1);
    prev.Perform(WM_KEYDOWN, VK_PRIOR, 0);
    EXPECT_EQ(prev.GetPage(), prev.PageCount() - 2);
    prev.Perform(WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(prev.GetPage(), 0);
    TBitmap shot;
    s.PrintPreview()->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("result_print_preview.png"));
    prev.PreviewPage(1)->SaveToFile(ScreenshotPath("result_print_page_radiators.png"));

    // The print goes to the file of the job, every page of the preview on A4, with its texts.
    const std::string pdf = TempPath("results.pdf");
    ASSERT_TRUE(s.GroupPrintData->PrintTo(pdf));
    EXPECT_EQ(PdfPages(pdf), prev.PageCount());
    EXPECT_NE(PdfInfo(pdf).find("(A4)"), std::string::npos) << PdfInfo(pdf);
    const std::string text = PdfText(pdf);
    for (const std::string& line : std::vector<std::string>{"General 12", "Radiator 1 ", "Radiator 140",
                                                            "Страница " + std::to_string(prev.PageCount())})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(PdfImageCount(pdf), 0) << "the pages are drawings, not pictures";
    // The window goes before the shared menus it shows.
    delete s.PrintPreview();
    EXPECT_EQ(s.PrintPreview(), nullptr);
}

TEST_F(ResultPrintTest, TheFormatPageButtonsAskTheirTablesForFormatAndSort)
{
    struct Hit {
        TTabFormat16* Format;
        uint8_t Kind;
        bool operator==(const Hit&) const = default;
    };
    std::vector<Hit> hits;
    TComponent owner(nullptr);
    std::array<TTabFormat16*, PrintFormatTableCount> formats{};
    for (auto& f : formats) {
        f = new TTabFormat16(&owner);
        f->OnEditFormat = [&hits](TObject*, TTabFormat16* format, uint8_t kind) { hits.push_back({format, kind}); };
    }
    PrintFormatTableFormats() = formats;

    struct Case {
        const char* Format;
        const char* Sort;
        TPrintFormatTable Table;
    };
    const std::vector<Case> cases{
        {"BitBtn2", "BitBtn3", TPrintFormatTable::Rooms},
        {"Btn_FormatZestPrzeg", "BitBtn1", TPrintFormatTable::Pipes},
        {"BitBtn4", "BitBtn5", TPrintFormatTable::Radiators},
        {"BitBtn6", "BitBtn7", TPrintFormatTable::OtherReceivers},
        {"BitBtn8", "BitBtn9", TPrintFormatTable::Circuits},
        {"BitBtn10", "BitBtn11", TPrintFormatTable::Presets},
        {"BitBtn12", "BitBtn13", TPrintFormatTable::FloorConstructions},
        {"BitBtn14", "BitBtn15", TPrintFormatTable::FloorHeating},
        {"BitBtn16", "BitBtn17", TPrintFormatTable::Pumps},
        {"BitBtn18", "BitBtn19", TPrintFormatTable::FlatStations},
        {"BitBtn20", "BitBtn21", TPrintFormatTable::HeatBuffers},
        {"BitBtn22", "BitBtn23", TPrintFormatTable::LowLossHeaders},
        {"BitBtn24", "BitBtn25", TPrintFormatTable::PumpModules},
        {"BitBtn26", "BitBtn27", TPrintFormatTable::OtherEquipment},
    };
    TForm host(nullptr);
    host.SetClientSize(560, 480);
    TCustomForm* page = DM_Hv16_32Server().CreatePrintFormatPage(&host);
    for (const Case& k : cases) {
        TTabFormat16* format = formats[static_cast<size_t>(k.Table)];
        for (auto [name, kind] : {std::pair{k.Format, uint8_t{2}}, std::pair{k.Sort, uint8_t{4}}}) {
            hits.clear();
            auto* button = dynamic_cast<TBitBtn*>(page->FindComponent(name));
            ASSERT_NE(button, nullptr) << name;
            SendMouseEvent(button, WM_LBUTTONDOWN, {5, 5}, ssLeft);
            SendMouseEvent(button, WM_LBUTTONUP, {5, 5});
            EXPECT_EQ(hits, (std::vector<Hit>{{format, kind}})) << name;
        }
    }
    host.SetVisible(true);
    TBitmap shot;
    host.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("result_print_format_page.png"));
}

TEST_F(ResultPrintTest, ClosingTheFormatDialogStoresTheTickedSetsWhateverButtonClosedIt)
{
    TDM_Hv16_32Server& s = DM_Hv16_32Server();
    for (const int answer : {mrCancel, mrOk}) {
        ChoosePrint(0xFFFF, 0xF);
        Doc.Modified = false;
        TPrintData::FormatDialogRunner() = [answer](TWinControl* dialog) {
            auto* page = dynamic_cast<TF_PrintFormatHv*>(FindDeep(dialog, "F_PrintFormatHv"));
            EXPECT_NE(page, nullptr);
            if (!page) return answer;
            EXPECT_EQ(page->CBGr_Wyniki->GetValue(), 0xFFFFu) << "the page shows the parameters' sets";
            // The general results and the pipe materials are unticked.
            for (TWinControl* box : {static_cast<TWinControl*>(page->CBGr_Wyniki->Item(0)),
                                     static_cast<TWinControl*>(page->CBGr_Materialy->Item(0))}) {
                SendMouseEvent(box, WM_LBUTTONDOWN, {6, 6}, ssLeft);
                SendMouseEvent(box, WM_LBUTTONUP, {6, 6});
            }
            // The page set-up of the dialog: landscape.
            if (auto* landscape = dynamic_cast<TWinControl*>(dialog->FindComponent("RB_Landscape"))) {
                SendMouseEvent(landscape, WM_LBUTTONDOWN, {6, 6}, ssLeft);
                SendMouseEvent(landscape, WM_LBUTTONUP, {6, 6});
            } else {
                ADD_FAILURE() << "no orientation in the dialog";
            }
            return answer;
        };
        s.PrintFormat();
        EXPECT_EQ(Config().Layout.PrintTables, 0xFFFEu) << "answer " << answer;
        EXPECT_EQ(Config().Layout.PrintFurtherTables, 0xEu) << "answer " << answer;
        EXPECT_EQ(Doc.Modified, answer == mrOk) << "only OK changes the format";
        // OK keeps the orientation in the parameters, so the next group print has it too.
        EXPECT_EQ(Config().Layout.PageLayout.Orientation, answer == mrOk ? 2 : 1) << "answer " << answer;
        s.BuildGroupPrint();
        EXPECT_EQ(s.GroupPrintData->GetPageLayOut()->Orientation, answer == mrOk ? 2 : 1) << "answer " << answer;
    }
    Config().Layout.PageLayout = TConfigPageLayout();
}

TEST_F(ResultPrintTest, ThePlotDataHoldTheDrawingsThatHoldObjects)
{
    TDM_Hv16_32Server& s = DM_Hv16_32Server();
    ASSERT_GE(Doc.PictureCount(), 2);
    ASSERT_NE(Doc.CurrentPicture, nullptr);

    // A project whose pictures are all empty plots its current picture.
    s.RebuildPlotData();
    EXPECT_EQ(s.PicturesPlotData->Pictures(), std::vector<TVectPicture16*>{Doc.CurrentPicture});
    EXPECT_EQ(s.PicturesPlotRes->GetPictureCount(), 0) << "the result drawings are empty";

    // Pictures with objects, and a result picture with objects.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(Doc.Picture(i)->Layers.front()->AddObject(new v16::TRectangleObject(0, 0, 100, 50)));
    ASSERT_TRUE(Wyniki && !Wyniki->Pictures.empty());
    THvVectPicture* result = Wyniki->Pictures.front().get();
    ASSERT_TRUE(result->Layers.front()->AddObject(new v16::TRectangleObject(0, 0, 100, 50)));
    s.RebuildPlotData();
    EXPECT_EQ(s.PicturesPlotData->Pictures(), (std::vector<TVectPicture16*>{Doc.Picture(0), Doc.Picture(1)}));
    EXPECT_EQ(s.PicturesPlotRes->Pictures(), std::vector<TVectPicture16*>{result});

    // The current picture survives a rebuild while the list is as long.
    s.PicturesPlotData->SetPictureIndex(1);
    s.RebuildPlotData();
    EXPECT_EQ(s.PicturesPlotData->GetPictureIndex(), 1);
    Doc.Picture(1)->Layers.front()->FreeAll();
    s.RebuildPlotData();
    EXPECT_EQ(s.PicturesPlotData->GetPictureIndex(), 0) << "the list became shorter";

    // A picture of one plot data is refused by another.
    TVectPicturesPlotData16 other;
    try {
        other.AddPicture(Doc.Picture(0));
        FAIL() << "a picture took a second plot data";
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.Message, FmtLoadStr(2633, {Doc.Picture(0)->NameStr}));
    }

    // Without results there are no result pictures; the ones that went left the plot data.
    DropResults();
    EXPECT_EQ(s.PicturesPlotRes->GetPictureCount(), 0);
    s.RebuildPlotData();
    EXPECT_EQ(s.PicturesPlotRes->GetPictureCount(), 0);
    EXPECT_EQ(s.PicturesPlotData->GetPictureCount(), 1);
}

// A drawing with one rectangle, named as the project names its pictures.
std::unique_ptr<THvVectPicture> PlotPicture(const std::string& name, bool results = false)
{
    auto p = std::make_unique<THvVectPicture>(nullptr);
    p->NameStr = name;
    p->ResultsPicture = results;
    p->Layers.front()->AddObject(new v16::TRectangleObject(0, 0, 400, 300));
    return p;
}

std::vector<std::string> TabTexts(TJwTabSet& tabs)
{
    std::vector<std::string> texts;
    for (int i = 0; i < tabs.GetTabs()->Count(); ++i) texts.push_back(tabs.GetTabCaption(i));
    return texts;
}

TEST(PlotPreviewTest, TheTabsFollowThePlotDataAndTheirPictures)
{
    TDM_Hv16_32Server& s = DM_Hv16_32Server();
    auto plan = PlotPicture("KK 1"), riser = PlotPicture("RR 1"), resultPlan = PlotPicture("KK 1", true);
    TDM_dxBarPopUpMenus menus;
    TGlobalOverride<TDM_dxBarPopUpMenus> shared(DM_dxBarPopUpMenus, &menus);
    TF_PlotPrevHv form(nullptr);
    EXPECT_EQ(form.PlotPrev->GetPopupMenu(), menus.PMC_PlotPrev);
    form.SetBounds(0, 0, 800, 600);

    // One plot data: no plot-data tabs; a tab per picture with its text and type image.
    TVectPicturesPlotData16 single;
    single.AddPicture(plan.get());
    single.AddPicture(riser.get());
    form.SetPlotData(&single);
    EXPECT_FALSE(form.TS_PlotData->GetVisible());
    EXPECT_TRUE(form.P_Tabs->GetVisible());
    EXPECT_EQ(TabTexts(*form.TS_Pictures), (std::vector<std::string>{"K 1", "R 1"}));
    EXPECT_EQ(form.TS_Pictures->GetTabByIndex(0)->GetImageIndex(), 1) << "a floor plan";
    EXPECT_EQ(form.TS_Pictures->GetTabByIndex(1)->GetImageIndex(), 0);
    EXPECT_TRUE(form.PlotPrev->GetVisible());
    EXPECT_FALSE(form.St_NoPictures->GetVisible());

    // One picture in one plot data: no tabs at all.
    TVectPicturesPlotData16 one;
    single.Clear();
    one.AddPicture(plan.get());
    form.SetPlotData(&one);
    EXPECT_FALSE(form.P_Tabs->GetVisible());
    one.Clear();

    // Data and results: a tab each; the results' tabs on the other colours.
    s.PicturesPlotData->AddPicture(plan.get());
    s.PicturesPlotData->AddPicture(riser.get());
    s.PicturesPlotRes->AddPicture(resultPlan.get());
    form.SetPlotData(s.PicturesPlotData);
    EXPECT_TRUE(form.TS_PlotData->GetVisible());
    EXPECT_EQ(TabTexts(*form.TS_PlotData), (std::vector<std::string>{"Данные", "Итоги"}));
    EXPECT_EQ(form.ShownPlotData(), s.PicturesPlotData);
    EXPECT_EQ(form.TS_PlotData->GetUnselectedColor(), PlotDataTabColor);
    EXPECT_EQ(form.TS_PlotData->GetBackgroundColor(), clBtnFace);
    form.SetVisible(true);
    TBitmap shot;
    form.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("result_plot_preview.png"));

    form.TS_PlotData->SetTabIndex(1);
    EXPECT_EQ(form.ShownPlotData(), s.PicturesPlotRes);
    EXPECT_EQ(form.TS_PlotData->GetUnselectedColor(), clBtnFace);
    EXPECT_EQ(form.TS_PlotData->GetBackgroundColor(), PlotDataTabColor);
    form.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("result_plot_preview_results.png"));

    // Choosing a picture makes it current; when it is gone a refresh shows the first.
    form.TS_PlotData->SetTabIndex(0);
    form.TS_Pictures->SetTabIndex(1);
    EXPECT_EQ(s.PicturesPlotData->GetPictureIndex(), 1);
    EXPECT_EQ(SelectedPlotPicture, riser.get());
    riser.reset();
    EXPECT_EQ(s.PicturesPlotData->GetPictureCount(), 1) << "a picture that goes leaves its plot data";
    form.RefreshPreview();
    EXPECT_EQ(form.TS_Pictures->GetTabIndex(), 0);
    EXPECT_EQ(s.PicturesPlotData->GetPictureIndex(), 0);

    // No pictures: the notice instead of the page.
    s.PicturesPlotData->Clear();
    form.RefreshPreview();
    EXPECT_FALSE(form.PlotPrev->GetVisible());
    EXPECT_TRUE(form.St_NoPictures->GetVisible());
    s.PicturesPlotRes->Clear();
    SelectedPlotPicture = nullptr;
}

TEST(PlotPreviewTest, TheCurrentDrawingsPreviewPlotsThroughTheServersPlotData)
{
    TF_PlotPrevcurrent16 form(nullptr);
    EXPECT_EQ(form.PlotData, &DM_Hv16_32Server().currentPicturePlotData());
    EXPECT_EQ(form.Tag, 110);
    // Without a printer driver the plot says so and prints nothing.
    const bool saved = NoPrinter;
    SetPrinterSystem(std::make_unique<PlotPrinters>(std::vector<std::string>{}));
    auto picture = PlotPicture("KK 1");
    form.PlotData->AddPicture(picture.get());
    form.SetVisible(true);
    const auto boxes = AnswerMessageBoxes(mrOk, [&] {
        EXPECT_TRUE(ClickBarItem(form.B_Plot));
    });
    SetPrinterSystem(nullptr);
    NoPrinter = saved;
    form.PlotData->Clear();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(LoadStr(2944).substr(0, 20)), std::string::npos);
}

}  // namespace
