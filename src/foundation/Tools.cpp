#include "foundation/Tools.h"

#include "foundation/CalcExpress.h"
#include "foundation/Settings.h"
#include "foundation/TextToValue.h"

namespace {
// Only the first initialisation and the last finalisation act.
int InitCount = 0;
}  // namespace

void InitTools()
{
    if (InitCount++ > 0) return;
    GlobalCalcExpress = new TJwCalcExpress(nullptr);
    CheckResult = new TCheckResult();
    OpenSettingsStores();
}

void DoneTools()
{
    if (InitCount == 0 || --InitCount > 0) return;
    CloseSettingsStores();
    delete CheckResult;
    CheckResult = nullptr;
    delete GlobalCalcExpress;
    GlobalCalcExpress = nullptr;
}
