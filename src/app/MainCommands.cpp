#include "app/MainCommands.h"

#include "app/FileKindDialogs.h"
#include "app/Fmainadd.h"
#include "calc/CalcCommand.h"
#include "drawing16/DrawWnd.h"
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
