#include "drawing16/CopyHook16.h"

#include "foundation/Services.h"

void TCopyServices::ObjectCopied(TGraphObject16&, TGraphObject16&) {}
TCopyServices* SetCopyServices(TCopyServices* Services) { return ServiceSlot<TCopyServices>().Set(Services); }
TCopyServices& CopyServices() { return ServiceSlot<TCopyServices>().Get(); }

void RunCopyHook(TGraphObject16& source, TGraphObject16* copy)
{
    if (copy) CopyServices().ObjectCopied(source, *copy);
}
