#include "foundation/Tools.h"

#include "foundation/CalcExpress.h"

namespace {
// Only the first initialisation and the last finalisation act.
int InitCount = 0;
}  // namespace

void InitTools()
{
    if (InitCount++ > 0) return;
    GlobalCalcExpress = new TJwCalcExpress(nullptr);
}

void DoneTools()
{
    if (InitCount == 0 || --InitCount > 0) return;
    delete GlobalCalcExpress;
    GlobalCalcExpress = nullptr;
}
