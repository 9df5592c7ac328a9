#include "app/StartProgram.h"

#include "app/Edition.h"
#include "app/FAbout.h"
#include "app/Fmain.h"
#include "app/SearchDialogs.h"
#include "app/Units.h"
#include "catalog/FCatBrowser.h"
#include "catalog/FCatManager.h"
#include "catalog/FCatTreePopUp.h"
#include "datafw/JwDBGroups.h"
#include "foundation/FileRoutines.h"
#include "platform/gui/Forms.h"

TF_MainForm* StartProgram()
{
    ApplySilentSwitch(CommandLineArguments());
    InitProgramUnits();
    InstallSearchDialogs();
    if (!InitEdition(true)) {
        DoneProgramUnits();
        return nullptr;
    }
    SplashWindow = new TFAboutBox(nullptr);
    SplashWindow->ShowAsSplash();
    Application->Title = "Talden H.V.";
    ResolveEditionIds();
    // The manager window and the rename dialog chain onto the tree windows.
    RegisterCatWindows();
    RegisterCatManagerWindow();
    RegisterRenameCatItemDialog();
    // All data modules exist: their groups find their members by name, named groups first.
    ResolveDeferredGroups();
    ResolveDeferredRecordGroups();
    auto* mainForm = new TF_MainForm(Application);
    Application->MainForm = mainForm;
    mainForm->Show();
    return mainForm;
}

void FinishProgram(TF_MainForm* mainForm)
{
    if (Application && Application->MainForm == mainForm) Application->MainForm = nullptr;
    delete mainForm;
    DoneProgramUnits();
}
