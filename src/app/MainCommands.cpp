#include "app/MainCommands.h"

#include <algorithm>

#include "app/FDRozwin.h"
#include "app/FileKindDialogs.h"
#include "app/Fmain.h"
#include "app/Fmainadd.h"
#include "foundation/Errors16.h"
#include "foundation/MsgBox.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/Layer16.h"
#include "drawing16/LayerDlgs16.h"
#include "drawing16/VectPicture16.h"
#include "drawing16/PictureExport16.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/rtl/Files.h"
#include "printing/VectPlotData16.h"
#include "results/DMHv16_32Server.h"
#include "results/FPlotPrevHv.h"
#include "results/FPrintPrevHv.h"
#include "results/Fwlabel.h"
#include "model/Wyniki.h"

void SaveDrawingAsMetafile()
{
    TVectPicture16* picture = ActiveDrawWnd16 ? ActiveDrawWnd16->GetPicture() : nullptr;
    // A project without a results file has no results picture to offer: no reading error.
    if (!picture && FileExists(ResultsFileNameOf(OpenProjectFileName())) && LoadResults() && Wyniki) picture = Wyniki->Picture;
    if (!picture && ProjectDocument && ProjectDocument->PictureCount() > 0) picture = ProjectDocument->Picture(0);
    if (!picture) return;
    std::string name = EmfFileName;
    if (!SaveWmfFileDialog(name)) return;
    EmfFileName = name;
    ExportToMetafile16(*picture, name, false);
}

void SpreadResultLayers(TVectPicture16& Source, const std::vector<TVectPicture16*>& OtherResults,
                        const std::vector<TVectPicture16*>& ProjectPictures)
{
    for (TVectPicture16* p : OtherResults) {
        Source.CopyLayerSettings(*p);
        p->RepaintWindows();
    }
    for (TVectPicture16* p : ProjectPictures) {
        Source.CopyLayerSettings(*p);
        p->RepaintWindows();
    }
    for (TVectPicture16* p : ProjectPictures) {
        p->TakeLayerOrderOf(Source);
        p->RepaintWindows();
    }
    Source.ClearSavedLayerNames();
}

void EditResultLayers()
{
    if (!LoadResults() || !Wyniki || !Wyniki->Picture) {
        ReportNoResultsFile();
        return;
    }
    TVectPicture16& picture = *Wyniki->Picture;
    picture.SetUpdating(true);
    TLayerManagerDlg16 dialog(nullptr);
    dialog.Options = lmsEdit | lmsSelect | lmsCancel | lmsHelp;
    dialog.Picture = &picture;
    picture.SaveLayerNames();
    try {
        dialog.Execute(picture.LayerCount() > 0 ? picture.GetLayer(0)->GetNameStr() : std::string());
    } catch (...) {
        picture.SetUpdating(false);
        picture.ClearSavedLayerNames();
        throw;
    }
    picture.SetUpdating(false);
    picture.RepaintWindows();
    std::vector<TVectPicture16*> others, project;
    for (const auto& p : Wyniki->Pictures)
        if (p.get() != &picture) others.push_back(p.get());
    for (int i = 0; ProjectDocument && i < ProjectDocument->PictureCount(); ++i) project.push_back(ProjectDocument->Picture(i));
    SpreadResultLayers(picture, others, project);
}

namespace {

// What a print or plot raised is shown: the message loop would drop it unseen.
template <class Run>
void RunShowingErrors(Run run)
{
    try {
        run();
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
}

}  // namespace

void PrintResultTables()
{
    if (!LoadResults()) {
        ReportNoResultsFile();
        return;
    }
    TAutosavePause pause;
    SetErrorsMode(3);
    RunShowingErrors([] { DM_Hv16_32Server().PrintResults(); });
    SetErrorsMode(0);
}

void ShowResultTablesPreview()
{
    if (!LoadResults()) {
        ReportNoResultsFile();
        return;
    }
    if (TF_PrintPrevHv* open = DM_Hv16_32Server().PrintPreview()) {
        if (open->GetWindowState() == wsMinimized) open->SetWindowState(wsNormal);
        open->BringToFront();
        return;
    }
    DM_Hv16_32Server().ShowPrintPreview();
}

void ResultPrintFormat() { DM_Hv16_32Server().PrintFormat(); }

void PlotDrawingPictures()
{
    TAutosavePause pause;
    RunShowingErrors([] { DM_Hv16_32Server().PlotPictures(); });
}

void ShowDrawingPlotPreview()
{
    if (TF_PlotPrevHv* open = DM_Hv16_32Server().PlotPreview()) {
        if (open->GetWindowState() == wsMinimized) open->SetWindowState(wsNormal);
        open->BringToFront();
        return;
    }
    DM_Hv16_32Server().ShowPlotPreview();
}

void DrawingPlotFormat()
{
    TDM_Hv16_32Server& server = DM_Hv16_32Server();
    server.RebuildPlotData();
    server.PicturesPlotData->PlotFormat();
}

void EditProjectPictureList()
{
    if (!ProjectDocument) return;
    ProjectDocument->EditPictureList(F_MainForm);
    if (F_DaneRozw && F_DaneRozw->GetVisible()) {
        // A pane whose picture left the list shows none until a tab is chosen.
        const std::vector<TVectPicture16*> pictures = F_DaneRozw->PictureList();
        for (TDrawingPane* pane : {&F_DaneRozw->L, &F_DaneRozw->R}) {
            TVectPicture16* shown = pane->DrawWnd->GetPicture();
            if (pane == &F_DaneRozw->R || std::find(pictures.begin(), pictures.end(), shown) == pictures.end())
                pane->DrawWnd->SetPicture(nullptr);
        }
        F_DaneRozw->RefreshPictureTabs();
    }
    DM_Hv16_32Server().RepaintPlotPreview();
}

void ResultLabelFormat()
{
    if (!LoadResults() || !Wyniki) {
        ReportNoResultsFile();
        return;
    }
    if (!ProjectDocument) return;
    TF_WLabel dialog(F_MainForm, *ProjectDocument, Wyniki->Picture);
    if (dialog.ShowModal() != mrOk) return;
    ProjectDocument->Modified = true;
    Wyniki->RefreshPictures();
    DM_Hv16_32Server().RepaintPlotPreview();
}
