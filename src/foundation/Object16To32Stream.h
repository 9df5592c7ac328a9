#pragma once
// The newer object stream over an open older one, so that the newer record routines read and
// write in the older files (the least the results subsystem completes).
#include "foundation/ObjStream.h"

class TObjectStream16;

// Shares the older stream and its position: what it reads or writes moves that stream on.
// Freeing it leaves the older stream open.
class TObject16To32Stream : public TObjectStream {
public:
    explicit TObject16To32Stream(TObjectStream16& source);
};
