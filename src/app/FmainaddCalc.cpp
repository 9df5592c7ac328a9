// The calculation command of the main window.
#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "app/DrawingsFrame.h"
#include "app/FDRozwin.h"
#include "app/FRRozwin.h"
#include "app/Fmain.h"
#include "app/Fmainadd.h"
#include "calc/CalcCommand.h"
#include "calc/FCalcDlg.h"
#include "drawing16/Config.h"
#include "foundation/TestSeam.h"
#include "foundation/MsgBox.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "platform/gui/ExtCtrls.h"

namespace {

constexpr uint32_t CalcMsgStoppedByErrors = 54182;
constexpr uint32_t CalcMsgFinishedWithErrors = 54181;

}  // namespace

void RunCalculation(TCalcReporter* reporter)
{
    if (!ProjectDocument || !F_MainForm) return;
    ResetToSelectTool();
    // A file that may not be written stops the command before anything changed.
    if (CalculationFilesRefused(ProjectDocument->FileName())) return;
    TCustomForm* active = nullptr;
    for (TCustomForm* c : F_MainForm->Children())
        if (c->GetVisible()) {
            active = c;
            break;
        }
    const TWindowState activeState = active ? active->GetWindowState() : wsNormal;
    TAutosavePause pause;
    // Named first, so that the results and errors files are those of the saved project.
    if (ProjectDocument->Untitled) F_MainForm->SaveProjectAs();
    for (TCustomForm* c : F_MainForm->Children()) c->SetWindowState(wsMinimized);
    // The result pictures go with the old results; no drawing keeps a current object.
    if (F_WynikiRozw) F_WynikiRozw->DetachPictures();
    for (int i = 0; i < ProjectDocument->PictureCount(); ++i) ProjectDocument->Picture(i)->SetCurrentObject(nullptr);
    // Result windows whose results are gone are closed, the others come back; also when the run
    // did not end, so that no window keeps showing results that were freed.
    const auto restoreWindows = [active, activeState] {
        const bool loaded = LoadResults();
        if (F_WynikiRozw && loaded) F_WynikiRozw->ReloadResultPictures();
        std::vector<TCustomForm*> closing;
        for (TCustomForm* c : F_MainForm->Children()) {
            if (TF_MainForm::IsResultWindow(c) && !loaded) closing.push_back(c);
            else c->SetWindowState(wsNormal);
        }
        for (TCustomForm* c : closing) delete c;
        if (active && std::find(closing.begin(), closing.end(), active) == closing.end())
            for (TCustomForm* c : F_MainForm->Children())
                if (c == active) c->SetWindowState(activeState);
    };
    TRunOutcome outcome = roNotStarted;
    try {
        // The results shown belong to the results file the run replaces.
        FreeResults();
        std::unique_ptr<TFCalcDlg> dialog;
        if (!reporter) reporter = TestSeam().CalcReporter;
        if (!reporter) {
            dialog = std::make_unique<TFCalcDlg>(F_MainForm);
            reporter = dialog.get();
        }
        // Only the save of this run may ask for another name.
        ProjectDocument->SaveAsWanted = false;
        outcome = CalculateProject(*ProjectDocument, *reporter, Config().SaveBeforeCalculation);
        dialog.reset();
        restoreWindows();
        if (outcome == roNotStarted) {
            // The run ended before it began, its message shown; a save refused because another
            // copy wrote the file goes on under another name, as the save command does.
            if (ProjectDocument->SaveAsWanted) F_MainForm->SaveProjectAs();
            return;
        }
    } catch (const std::exception& e) {
        restoreWindows();
        // The message loop would drop it unseen.
        ShowError(e.what());
        return;
    }
    const uint32_t question = outcome == roStopped              ? CalcMsgStoppedByErrors
                              : outcome == roFinishedWithErrors ? CalcMsgFinishedWithErrors
                                                                : 0;
    if (question && ConfirmById(question) == mbrYes) OpenErrorList();
}
