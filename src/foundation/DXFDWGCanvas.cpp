/*
 * Keeps drawing calls in memory instead of writing them out. TextEntity and LineEntity fill lists
 * of their own, which carry no layer or attributes. The other overridden drawing calls, and layer
 * changes, go through Record into Entities in call order, each stamped with the layer and object
 * attributes in force at that moment, so both must be set before the call.
 */
#include "foundation/DXFDWGCanvas.h"

#include "platform/rtl/Utf8.h"

void TRecordingDXFDWGCanvas::TextEntity(double X, double Y, double Height, const std::string& Text)
{
    Texts.push_back({X, Y, Height, Text});
}

void TRecordingDXFDWGCanvas::LineEntity(double X1, double Y1, double X2, double Y2) { Lines.push_back({X1, Y1, X2, Y2}); }

double TRecordingDXFDWGCanvas::TextWidth(const std::string& Text, double Height)
{
    // Counts decoded characters, not bytes: "abc" at height 10 and factor 0.6 gives 3 * 10 * 0.6 =
    // 18.
    return static_cast<double>(Utf8Decode(Text).size()) * Height * CharWidthFactor;
}

void TRecordingDXFDWGCanvas::Record(std::string Kind, std::vector<double> Values, std::string Text)
{
    Entities.push_back({std::move(Kind), std::move(Values), std::move(Text), CurrentLayer, ObjectAttributes});
}

void TRecordingDXFDWGCanvas::SetCurrentLayer(const std::string& Name)
{
    // Set before recording, so that the "layer" entry already carries its own name as its layer.
    CurrentLayer = Name;
    Record("layer", {}, Name);
}

void TRecordingDXFDWGCanvas::PointEntity(double X, double Y) { Record("point", {X, Y}); }

// Keeps the offset as given, not the end point, and goes to Entities rather than Lines.
void TRecordingDXFDWGCanvas::LineByVector(double X, double Y, double DX, double DY) { Record("line", {X, Y, DX, DY}); }

void TRecordingDXFDWGCanvas::PolylineEntity(const TDXFDWGPoint* Points, int32_t LastIndex)
{
    std::vector<double> v;
    // LastIndex is inclusive: 2 stores three points as six numbers, and -1 stores a polyline
    // without points.
    for (int32_t i = 0; i <= LastIndex; ++i) {
        v.push_back(Points[i].X);
        v.push_back(Points[i].Y);
    }
    Record("polyline", std::move(v));
}

void TRecordingDXFDWGCanvas::SolidEntity(const TDXFDWGPoint (&Corners)[4])
{
    std::vector<double> v;
    for (const TDXFDWGPoint& p : Corners) {
        v.push_back(p.X);
        v.push_back(p.Y);
    }
    Record("solid", std::move(v));
}

void TRecordingDXFDWGCanvas::RectangleEntity(double X, double Y, double Width, double Height, bool Filled)
{
    Record(Filled ? "filled rectangle" : "rectangle", {X, Y, Width, Height});
}

void TRecordingDXFDWGCanvas::CircleEntity(double CX, double CY, double Radius) { Record("circle", {CX, CY, Radius}); }

void TRecordingDXFDWGCanvas::EllipseEntity(double X, double Y, double Width, double Height, bool Filled)
{
    Record(Filled ? "filled ellipse" : "ellipse", {X, Y, Width, Height});
}

void TRecordingDXFDWGCanvas::ArcEntity(double Left, double Top, double Right, double Bottom, double SX, double SY,
                                       double EX, double EY, bool Pie)
{
    Record(Pie ? "pie" : "arc", {Left, Top, Right, Bottom, SX, SY, EX, EY});
}

void TRecordingDXFDWGCanvas::BlockInsert(const std::string& Name, int32_t Flags, double X, double Y, double Scale,
                                         double Angle)
{
    // The flags become the first number and the block's name goes into the entity's text.
    Record("insert", {static_cast<double>(Flags), X, Y, Scale, Angle}, Name);
}

void TRecordingDXFDWGCanvas::TextAligned(int32_t HAlign, int32_t VAlign, double X, double Y, double Width,
                                         double Height, double Angle, const std::string& Text)
{
    // The alignments take the first two places, so X is at index 2 and the angle at 6.
    Record("text", {static_cast<double>(HAlign), static_cast<double>(VAlign), X, Y, Width, Height, Angle}, Text);
}
