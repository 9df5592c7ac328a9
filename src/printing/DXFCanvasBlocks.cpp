// Wide pieces and block insertions of the DXF writer, which the radiators and valve sets use.
#include "drawing16/Basgrobj.h"
#include "printing/DXFCanvas.h"

void TDXFCanvas::WidePolyline(const std::string& layer, double x1, double y1, double x2, double y2, double width)
{
    const std::string name = DXFName(GetLayerDisplayName(layer));
    WriteGroup(0, "POLYLINE");
    WriteGroup(8, name);
    WriteGroup(66, "1");
    WritePoint(10, 0, 0);
    WriteGroup(70, "0");
    WriteReal(40, width);
    WriteReal(41, width);
    for (const auto& [x, y] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
        WriteGroup(0, "VERTEX");
        WriteGroup(8, name);
        WritePoint(10, x, y);
    }
    WriteGroup(0, "SEQEND");
    WriteGroup(8, name);
}

void TDXFCanvas::InsertBlock(const std::string& layer, const std::string& block, double x, double y, double scale,
                             int angle)
{
    BeginEntity("INSERT", layer);
    WriteGroup(2, block);
    WritePoint(10, x, y);
    WriteReal(41, scale);
    WriteReal(42, scale);
    WriteReal(43, scale);
    WriteReal(50, angle);
}
