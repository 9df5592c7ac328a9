#include "model/InstallationUnits.h"

#include "model/ArmAkces.h"
#include "model/Armakce2.h"
#include "model/GrHvobj.h"
#include "model/Pom.h"

void RegisterInstallationClasses()
{
    RegisterGrHvobjClasses();
    RegisterArmAkcesClasses();
    RegisterArmakce2Classes();
    RegisterPomClasses();
}
