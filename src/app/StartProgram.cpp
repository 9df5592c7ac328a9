#include "app/StartProgram.h"

#include <iostream>

#include "app/AppDataCollector.h"
#include "app/DMCatMessages.h"
#include "catalogs/Edition.h"
#include "foundation/FAbout.h"
#include "app/Fmain.h"
#include "app/SearchDialogs.h"
#include "app/MultInst.h"
#include "app/Units.h"
#include "autoupdate/DMAutoUpdate.h"
#include "app/UpdateCommands.h"
#include "catalog16/FResource.h"
#include "datafw/JwHint.h"
#include "catalog/FCatBrowser.h"
#include "catalog/FCatManager.h"
#include "catalog/FCatTreePopUp.h"
#include "datafw/JwDBGroups.h"
#include "foundation/FileRoutines.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Forms.h"

TF_MainForm* StartProgram()
{
    ApplySilentSwitch(CommandLineArguments());
    InitUnitsOfProgram();
    InstallSearchDialogs();
    NoteStartUpStep("InitEdition");
    if (!InitEdition(true)) {
        DoneProgramUnits();
        return nullptr;
    }
    NoteStartUpStep("Splash");
    SplashWindow = new TFAboutBox(nullptr);
    SplashWindow->ShowAsSplash();
    Application->Title = "Talden H.V.";
    CreateEditionDataModules();
    NoteStartUpStep("ResolveEditionIds");
    ResolveEditionIds();
    // The update gate: a setup the user accepted runs now, in place of this program.
    NoteStartUpStep("TDM_AutoUpdate");
    DM_AutoUpdate = new TDM_AutoUpdate();
    bool setupStarted = false;
    try {
        setupStarted = DM_AutoUpdate->CheckAtStart(FirstInstance(), IsAppDataCommandLine(false), SilentMode);
    } catch (const std::exception& e) {
        ShowError(e.what());
        setupStarted = true;
    }
    if (setupStarted) {
        delete SplashWindow;
        SplashWindow = nullptr;
        delete DM_AutoUpdate;
        DM_AutoUpdate = nullptr;
        DoneProgramUnits();
        return nullptr;
    }
    // The messages module tests the connection as it is made; the main window's first paint
    // starts its download.
    CreateProgramDataModules([] {
        bool testing = false;
        for (const auto& arg : CommandLineArguments()) testing = testing || IsMessagesTestSwitch(arg);
        DM_CatMessages = new TDM_CatMessages(testing);
    });
    // The manager window and the rename dialog chain onto the tree windows.
    RegisterCatWindows();
    RegisterCatManagerWindow();
    RegisterRenameCatItemDialog();
    // All data modules exist: their groups find their members by name, named groups first.
    NoteStartUpStep("DeferredLinks");
    ResolveDeferredGroups();
    ResolveDeferredRecordGroups();
    NoteStartUpStep("TF_MainForm");
    auto* mainForm = new TF_MainForm(Application);
    Application->MainForm = mainForm;
    NoteStartUpStep("TFResource");
    CreateResourceForm();
    // Hints show the pictures and catalog items their texts name.
    Application->HintWindowClass = &CreateJwHintWindow;
    BindUpdateCommands(*mainForm);
    BindMessagesCommands(*mainForm);
    mainForm->Show();
    // Usage-data mode: the facts are sent or printed and the program ends.
    NoteStartUpStep("AppDataCollector");
    if (RunAppDataCollector(CommandLineArguments(), std::cout)) Application->Terminate();
    return mainForm;
}

void FinishProgram(TF_MainForm* mainForm)
{
    if (Application && Application->MainForm == mainForm) Application->MainForm = nullptr;
    delete mainForm;
    delete DM_CatMessages;
    DM_CatMessages = nullptr;
    StartAcceptedSetup();
    delete DM_AutoUpdate;
    DM_AutoUpdate = nullptr;
    DoneProgramUnits();
}
