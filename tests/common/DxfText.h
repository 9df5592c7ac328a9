#pragma once
// The DXF text an object writes, for the export tests (CountOccurrences counts pieces of it).
#include <string>

#include "drawing16/DXFCanvas.h"
#include "drawing16/GraphObject16.h"
#include "foundation/FileRoutines.h"
#include "platform/rtl/Streams.h"

// What the object's ExportDXF writes, measured in `target` (nil: no text measuring).
inline std::string ObjectDxfText(TGraphObject16& obj, TCanvas* target = nullptr)
{
    TMemoryStream out;
    TDXFCanvas dxf(out);
    obj.ExportDXF(dxf, target);
    std::string text(static_cast<size_t>(out.GetSize()), '\0');
    out.SetPosition(0);
    if (!text.empty()) out.ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
    return text;
}
