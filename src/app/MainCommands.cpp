#include "app/MainCommands.h"

#include "app/FileKindDialogs.h"
#include "app/Fmainadd.h"
#include "calc/CalcCommand.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/Layer16.h"
#include "drawing16/LayerDlgs16.h"
#include "drawing16/VectPicture16.h"
#include "drawing16/PictureExport16.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "platform/rtl/Files.h"
#include "results/Wyniki.h"

void SaveDrawingAsMetafile()
{
    TVectPicture16* picture = ActiveDrawWnd16 ? ActiveDrawWnd16->GetPicture() : nullptr;
    // A project without a results file has no results picture to offer: no reading error.
    if (!picture && FileExists(ResultsFileNameOf(ProjectFileName)) && LoadResults() && Wyniki) picture = Wyniki->Picture;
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
