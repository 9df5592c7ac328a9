// The program's entry point.
#include "app/Edition.h"
#include "app/FAbout.h"
#include "app/Fmain.h"
#include "app/SearchDialogs.h"
#include "app/Units.h"
#include "catalog/FCatBrowser.h"
#include "catalog/FCatManager.h"
#include "catalog/FCatTreePopUp.h"
#include "datafw/JwDBGroups.h"
#include "platform/gui/Forms.h"

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    // A silent run logs what start-up reports (catalogs that do not load ...) instead of waiting
    // for a click on a message box.
    ApplySilentSwitch(CommandLineArguments());
    InitProgramUnits();
    InstallSearchDialogs();
    if (!InitEdition(true)) {
        DoneProgramUnits();
        return 1;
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
    Application->Run();
    delete mainForm;
    DoneProgramUnits();
    return 0;
}
