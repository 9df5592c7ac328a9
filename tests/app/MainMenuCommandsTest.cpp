// Menu commands of the main window: the result-to-data transfer (results first, the options
// dialog, the question only after OK, the chosen groups taken into the data), the result commands
// without results and the shortcuts of the calculation and the data drawings.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawing16/Config.h"
#include "app/FormSteps.h"
#include "app/Fdlabel.h"
#include "app/FResTran.h"
#include "app/FToolBars.h"
#include "app/DrawToolBar.h"
#include "app/Fmain.h"
#include "app/Fmainadd.h"
#include "calc/CalcCommand.h"
#include "calc/CalcRun.h"
#include "common/CheckedGeneralData.h"
#include "common/EmptyDrawingCalc.h"
#include "common/TestUtil.h"
#include "drawing16/Layer16.h"
#include "drawing16/LayerDlgs16.h"
#include "foundation/MsgBox.h"
#include "model/Dane.h"
#include "model/ShellServices.h"
#include "model/GrzPodl.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "platform/gui/Bars.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Files.h"
#include "datafw/ViewFormat.h"
#include "printing/PrintData.h"
#include "printing/VectPlotData16.h"
#include "results/DMHv16_32Server.h"
#include "results/FPlotPrevHv.h"
#include "results/FPrintPrevHv.h"
#include "model/WGrzPodl.h"
#include "model/WGrzejnik.h"
#include "model/Wyniki.h"
#include "foundation/TestSeam.h"

namespace {

// The main window on a saved project of an empty drawing; calculated when asked.
struct TTransferWindow {
    TCustomForm* savedMain = Application->MainForm;
    TConfig savedConfig = Config();
    TShellServices* savedForms = nullptr;
    TEmptyDrawingCalcReporter calcReporter;
    std::unique_ptr<TF_MainForm> form;
    std::string project;
    TTransferWindow(const std::string& name, bool calculate)
    {
        FreeResults();
        project = TempPath(name);
        DeleteFile(ResultsFileNameOf(project));
        {
            TDane d;
            d.SetFileName(project);
            SetCheckedGeneralData(d);
            EXPECT_TRUE(d.SaveProject());
        }
        savedForms = SetShellServices(nullptr);
        // The main window's calculation command runs the empty drawing's calculation.
        TestSeam().CalcReporter = &calcReporter;
        form = std::make_unique<TF_MainForm>(Application, std::vector<std::string>{project});
        Application->MainForm = form.get();
        form->Show();
        EXPECT_TRUE(WaitFor([&] { return form->StartUpRuns == 1; }, 5000));
        if (calculate) {
            EXPECT_NE(CalculateProject(*ProjectDocument, calcReporter), roNotStarted);
            EXPECT_TRUE(LoadResults());
        }
    }
    ~TTransferWindow()
    {
        FreeResults();
        if (ProjectDocument) ProjectDocument->ClearModified();
        form.reset();
        SetShellServices(savedForms);
        TestSeam().CalcReporter = nullptr;
        Application->MainForm = savedMain;
        Config() = savedConfig;
    }
};

using TTransferStep = std::function<void(TF_ResTran&)>;

void TransferClick(TWinControl* control)
{
    const TPoint p{control->GetWidth() / 2, control->GetHeight() / 2};
    SendMouseEvent(control, WM_LBUTTONDOWN, p, ssLeft);
    SendMouseEvent(control, WM_LBUTTONUP, p);
}

// The texts of the system boxes a menu item's command shows (outside the silent mode), answered
// in turn with the codes (the last code for any further box).
std::vector<std::string> MenuRun(TF_MainForm& form, const char* item, const std::vector<int>& codes)
{
    const bool silent = SilentMode;
    SilentMode = false;
    std::vector<std::string> asked;
    SetSystemMessageBoxHandler([&](const std::string& text, const std::string&, uint32_t) {
        asked.push_back(text);
        return codes.empty() ? 0 : codes[std::min(asked.size(), codes.size()) - 1];
    });
    form.MenuItem(item)->Click();
    SetSystemMessageBoxHandler(nullptr);
    SilentMode = silent;
    return asked;
}

// Runs the menu command with the dialog answered by the steps and the boxes by the codes; the
// texts of the boxes asked. dialogShown tells whether the dialog came.
std::vector<std::string> TransferRun(TF_MainForm& form, const std::vector<TTransferStep>& steps,
                                     const std::vector<int>& codes, bool& dialogShown)
{
    dialogShown = false;
    size_t next = 0;
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) {
        auto* dialog = dynamic_cast<TF_ResTran*>(Screen->ActiveForm());
        if (!dialog) return;
        dialogShown = true;
        if (next < steps.size()) steps[next++](*dialog);
        else dialog->SetModalResult(mrCancel);
    };
    return MenuRun(form, "M_ResToData", codes);
}

}  // namespace

TEST(ResultTransfer, WithoutResultsNoDialog)
{
    TTransferWindow w("transfer-none.grd", false);
    bool shown = true;
    const auto boxes = TransferRun(*w.form, {}, {IDOK}, shown);
    EXPECT_FALSE(shown);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(ResultsFileNameOf(w.project)), std::string::npos);
}

TEST(ResultTransfer, QuestionOnlyAfterOkAndTheChosenGroups)
{
    TTransferWindow w("transfer-groups.grd", true);
    ASSERT_NE(Wyniki, nullptr);
    THvVectPicture* data = ProjectDocument->CurrentPicture;
    ASSERT_NE(data, nullptr);
    if (!Wyniki->Picture) {
        Wyniki->Pictures.push_back(std::make_unique<THvVectPicture>(nullptr));
        Wyniki->Picture = Wyniki->Pictures.back().get();
    }
    const auto add = [](THvVectPicture* picture, const char* layer, int32_t number, TGraphObject16* object) {
        object->ObjectNumber = number;
        EXPECT_TRUE(picture->TypedLayer(layer)->AddObject(object));
    };
    auto* radiator = new TGrzejnik();
    add(data, hvlayer::Radiators, 5, radiator);
    auto* radiatorResult = new TWGrzejnik();
    radiatorResult->CatalogSymbol = "C22-600";
    radiatorResult->SizeValue = 12;
    add(Wyniki->Picture, hvlayer::Radiators, 5, radiatorResult);
    auto* heater = new TGrzPodl();
    add(data, hvlayer::FloorHeating, 4, heater);
    auto* heaterResult = new TWGrzPodl();
    heaterResult->Spacing = 0.15;
    add(Wyniki->Picture, hvlayer::FloorHeating, 4, heaterResult);

    const TTransferStep ok = [](TF_ResTran& d) { TransferClick(d.Btn_Ok); };
    const TTransferStep cancel = [](TF_ResTran& d) { TransferClick(d.Btn_Cancel); };
    const TTransferStep noFloorHeating = [](TF_ResTran& d) { TransferClick(d.CB_GrzPodl); };
    const TTransferStep shoot = [](TF_ResTran& d) {
        TBitmap shot;
        d.PaintTo(shot);
        shot.SaveToFile(ScreenshotPath("result-to-data.png"));
    };
    struct TCase {
        const char* what;
        std::vector<TTransferStep> steps;
        int answer;
        size_t questions;
        bool radiatorTaken;
        bool heaterTaken;
    };
    const TCase cases[] = {
        {"cancelled", {cancel}, IDYES, 0, false, false},
        {"no to the question", {ok}, IDNO, 1, false, false},
        {"floor heating left out", {noFloorHeating, ok}, IDYES, 1, true, false},
        {"every group", {shoot, ok}, IDYES, 1, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        radiator->Symbol = "C";
        heater->GivenSpacing = EmptyReal;
        ProjectDocument->ClearModified();
        bool shown = false;
        const auto boxes = TransferRun(*w.form, c.steps, {c.answer}, shown);
        EXPECT_TRUE(shown);
        ASSERT_EQ(boxes.size(), c.questions);
        if (c.questions) { EXPECT_NE(boxes[0].find("Это действие нельзя будет отменить"), std::string::npos); }
        EXPECT_EQ(radiator->Symbol, c.radiatorTaken ? "C22-600" : "C");
        EXPECT_EQ(heater->GivenSpacing, c.heaterTaken ? 0.15 : EmptyReal);
        EXPECT_EQ(ProjectDocument->IsModified(), c.radiatorTaken || c.heaterTaken);
    }
}

TEST(ResultCommands, WithoutResultsEachReportsTheMissingFile)
{
    TTransferWindow w("menu-none.grd", false);
    for (const char* item : {"File_Print", "File_PrintPreviev", "ResFormEtyk", "ResRozw", "ResWarstwy", "ResOglne"}) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(w.form->MenuItem(item)->Enabled);
        const auto boxes = MenuRun(*w.form, item, {IDOK});
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(ResultsFileNameOf(w.project)), std::string::npos);
        EXPECT_TRUE(w.form->Timer1->GetEnabled());
    }
}

// The plot preview edits the layers and labels of the data and the results drawings through the
// main window's commands: without results the results' formats say so, as their menu items do.
TEST(ResultCommands, ThePlotDataOfTheDrawingsEditLayersAndLabelsByTheMenuCommands)
{
    TTransferWindow w("menu-plot-formats.grd", false);
    TDM_Hv16_32Server& server = DM_Hv16_32Server();
    for (TCustomPicturePlotData* data : {server.PicturesPlotData, server.PicturesPlotRes}) {
        EXPECT_TRUE(data->OnEditLayers);
        EXPECT_TRUE(data->OnEditLabels);
    }
    const auto boxesOf = [](const std::function<void()>& run) {
        const bool silent = SilentMode;
        SilentMode = false;
        std::vector<std::string> asked;
        SetSystemMessageBoxHandler([&](const std::string& text, const std::string&, uint32_t) {
            asked.push_back(text);
            return IDOK;
        });
        run();
        SetSystemMessageBoxHandler(nullptr);
        SilentMode = silent;
        return asked;
    };
    for (const auto& run : {std::function<void()>([&] { server.PicturesPlotRes->EditLayers({}, 0); }),
                            std::function<void()>([&] { server.PicturesPlotRes->EditLabels(); })}) {
        const auto boxes = boxesOf(run);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(ResultsFileNameOf(w.project)), std::string::npos);
    }
    int layerDialogs = 0, labelDialogs = 0;
    RunFormSteps<TFLayerManagerDlg>({}, [&](TFLayerManagerDlg& f) {
        ++layerDialogs;
        f.SetModalResult(mrCancel);
    }, [&] { server.PicturesPlotData->EditLayers({}, 0); });
    RunFormSteps<TF_DLabel>({}, [&](TF_DLabel& f) {
        ++labelDialogs;
        f.SetModalResult(mrCancel);
    }, [&] { server.PicturesPlotData->EditLabels(); });
    EXPECT_EQ(layerDialogs, 1) << "the data drawing's layers";
    EXPECT_EQ(labelDialogs, 1) << "the data drawings' label format";
}

TEST(ResultCommands, CalculationOnF9AndDrawingsOnCtrlD)
{
    TTransferWindow w("menu-keys.grd", false);
    // The drawings window the first paint opened goes; Ctrl+D brings it back.
    delete w.form->FindChild(1001);
    ASSERT_EQ(w.form->FindChild(1001), nullptr);
    EXPECT_TRUE(w.form->IsShortCut('D', ssCtrl));
    EXPECT_NE(w.form->FindChild(1001), nullptr);
    // The run's boxes answered as in the silent mode.
    EXPECT_TRUE(w.form->IsShortCut(VK_F9, 0));
    EXPECT_TRUE(FileExists(ResultsFileNameOf(w.project)));
    EXPECT_TRUE(LoadResults());
}

TEST(ResultCommands, PreviewsOpenOnceAndComeToTheFront)
{
    TTransferWindow w("menu-previews.grd", true);
    const bool savedNoPrinter = NoPrinter;
    NoPrinter = false;
    TDM_Hv16_32Server& server = DM_Hv16_32Server();
    for (const char* item : {"File_PrintPreviev", "File_PlotPreview"}) {
        SCOPED_TRACE(item);
        EXPECT_TRUE(MenuRun(*w.form, item, {IDOK}).empty());
        TCustomForm* first = std::string(item) == "File_PlotPreview" ? static_cast<TCustomForm*>(server.PlotPreview())
                                                                      : server.PrintPreview();
        ASSERT_NE(first, nullptr);
        first->SetWindowState(wsMinimized);
        EXPECT_TRUE(MenuRun(*w.form, item, {IDOK}).empty());
        TCustomForm* second = std::string(item) == "File_PlotPreview" ? static_cast<TCustomForm*>(server.PlotPreview())
                                                                       : server.PrintPreview();
        EXPECT_EQ(second, first);
        EXPECT_EQ(first->GetWindowState(), wsNormal);
    }
    delete server.PrintPreview();
    delete server.PlotPreview();
    server.PicturesPlotData->Clear();
    server.PicturesPlotRes->Clear();
    server.GroupPrintData->ClearMembers();
    NoPrinter = savedNoPrinter;
}

TEST(ToolBarsDialog, TicksFollowTheBarsAndOkShowsOrHidesThem)
{
    TTransferWindow w("toolbars.grd", false);
    TF_MainForm& form = *w.form;
    ASSERT_NE(form.DrawBar, nullptr);
    TControl* program = form.P_ToolB_Program;
    TControl* picture = form.DrawBar->P_ToolB_Picture;
    // Each run answers the dialog: the ticks are checked against the bars, then its clicks and
    // button. (The drawing bar is shown again whenever the data drawings become active, so the
    // program's bar is the one switched here.)
    auto run = [&](std::function<void(TFToolBars&)> Answer) {
        bool shown = false;
        const bool programShown = program->GetVisible(), pictureShown = picture->GetVisible();
        TTimer timer(nullptr);
        timer.SetInterval(10);
        timer.OnTimer = [&](TObject*) {
            auto* dialog = dynamic_cast<TFToolBars*>(Screen->ActiveForm());
            if (!dialog) return;
            timer.SetEnabled(false);
            shown = true;
            EXPECT_EQ(dialog->CB_Program->GetChecked(), programShown);
            EXPECT_EQ(dialog->CB_Picture->GetChecked(), pictureShown);
            Answer(*dialog);
        };
        form.MenuItem("ViewToolBars")->Click();
        return shown;
    };
    program->SetVisible(true);
    EXPECT_TRUE(run([&](TFToolBars& d) {
        TBitmap shot;
        d.PaintTo(shot);
        shot.SaveToFile(ScreenshotPath("toolbars_dialog.png"));
        TransferClick(d.CB_Program);
        TransferClick(d.Btn_Cancel);
    }));
    EXPECT_TRUE(program->GetVisible());
    EXPECT_TRUE(run([&](TFToolBars& d) {
        TransferClick(d.CB_Program);
        TransferClick(d.Btn_Ok);
    }));
    EXPECT_FALSE(program->GetVisible());
    EXPECT_TRUE(run([&](TFToolBars& d) {
        TransferClick(d.CB_Program);
        TransferClick(d.Btn_Ok);
    }));
    EXPECT_TRUE(program->GetVisible());
}
