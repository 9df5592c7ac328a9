#include "app/Fmainadd.h"

#include <memory>

#include "app/Fmain.h"
#include "app/MainResultTables.h"
#include "foundation/MessageIds.h"
#include "platform/gui/ExtCtrls.h"
#include "controls/ApplProgress.h"
#include "foundation/MsgBox16.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/Wyniki.h"

namespace {

constexpr int FmainaddMsgNoResults = 60176;
constexpr int FmainaddMsgResultsDamaged = 50810;

// The results manager the program shows; Wyniki points at it.
std::unique_ptr<TWyniki> FmainaddResults;
// The last read failed on a results file that is there.
bool FmainaddResultsDamaged = false;

}  // namespace

TAutosavePause::TAutosavePause()
{
    if (F_MainForm) F_MainForm->Timer1->SetEnabled(false);
}

TAutosavePause::~TAutosavePause()
{
    if (F_MainForm) F_MainForm->Timer1->SetEnabled(true);
}

bool LoadResults()
{
    if (FmainaddResults) {
        Wyniki = FmainaddResults.get();
        return true;
    }
    if (GaugePanel16) GaugePanel16->Start(LoadResStr16(MsgReadingResults));
    auto results = std::make_unique<TWyniki>();
    results->ReadResults(OpenProjectFileName());
    FmainaddResultsDamaged = results->FileDamaged;
    if (results->Loaded) {
        // The results pictures show the open project's results: what their objects read of their
        // project they read there.
        for (auto& picture : results->Pictures) picture->Document = ProjectDocument;
        const THvVectPicture* project = nullptr;
        if (ProjectDocument)
            project = ProjectDocument->CurrentPicture
                          ? ProjectDocument->CurrentPicture
                          : (ProjectDocument->PictureCount() > 0 ? ProjectDocument->Picture(0) : nullptr);
        results->Finish(project, [](int percent) {
            if (GaugePanel16) GaugePanel16->SetProgress(percent);
        });
        FmainaddResults = std::move(results);
        Wyniki = FmainaddResults.get();
        if (MainResultTables) MainResultTables->SortLoadedResults();
    }
    if (GaugePanel16) GaugePanel16->Stop();
    return FmainaddResults != nullptr;
}

void FreeResults()
{
    FmainaddResults.reset();
    Wyniki = nullptr;
}

void ReportNoResultsFile()
{
    ShowErrorFmtId(FmainaddResultsDamaged ? FmainaddMsgResultsDamaged : FmainaddMsgNoResults,
                   {ResultsFileNameOf(OpenProjectFileName())});
}
