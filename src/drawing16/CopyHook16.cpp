#include "drawing16/CopyHook16.h"

TCopyHook16 CopyHook;

void RunCopyHook(TGraphObject16& source, TGraphObject16* copy)
{
    if (CopyHook && copy) CopyHook(source, *copy);
}
