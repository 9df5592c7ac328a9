// The program's entry point.
#include "app/Edition.h"
#include "app/Units.h"
#include "catalog/FCatBrowser.h"
#include "catalog/FCatManager.h"
#include "catalog/FCatTreePopUp.h"
#include "datafw/JwDBGroups.h"

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    InitProgramUnits();
    if (!InitEdition(true)) {
        DoneProgramUnits();
        return 1;
    }
    // The manager window and the rename dialog chain onto the tree windows.
    RegisterCatWindows();
    RegisterCatManagerWindow();
    RegisterRenameCatItemDialog();
    // All data modules exist: their groups find their members by name, named groups first.
    ResolveDeferredGroups();
    ResolveDeferredRecordGroups();
    // The application shell is not built yet: the program initialises its units and ends.
    DoneProgramUnits();
    return 0;
}
