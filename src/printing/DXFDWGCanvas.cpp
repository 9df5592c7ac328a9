#include "printing/DXFDWGCanvas.h"

#include "platform/rtl/Utf8.h"

void TRecordingDXFDWGCanvas::TextEntity(double X, double Y, double Height, const std::string& Text)
{
    Texts.push_back({X, Y, Height, Text});
}

void TRecordingDXFDWGCanvas::LineEntity(double X1, double Y1, double X2, double Y2) { Lines.push_back({X1, Y1, X2, Y2}); }

double TRecordingDXFDWGCanvas::TextWidth(const std::string& Text, double Height)
{
    return static_cast<double>(Utf8Decode(Text).size()) * Height * CharWidthFactor;
}
