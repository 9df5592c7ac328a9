#pragma once
// The DXF writer of the export, to which drawing objects write themselves. The export builds
// the writer; the engine only passes it on.
#include "platform/rtl/System.h"

class TDXFCanvas : public TObject {
};
