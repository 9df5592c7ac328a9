#pragma once
// The DXF/DWG export canvas to which tables and graph objects write their entities, in drawing
// units (Y downward). The writer of the export implements it; the recording canvas keeps the
// entities for whoever reads them back.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/System.h"

// The attributes of entities: -1 (an empty font name) leaves an object's attribute to its layer.
struct TDXFDWGAttributes {
    int32_t PenColor = -1, PenWidth = -1, PenStyle = -1;
    int32_t BrushColor = -1, BrushStyle = -1;
    int32_t FontColor = -1, FontStyle = -1, FontSize = -1;
    std::string FontName;
};

struct TDXFDWGPoint {
    double X, Y;
};

class TDXFDWGCanvas : public TObject {
public:
    // What the following entities take where the object gives -1, and what the object gives.
    TDXFDWGAttributes LayerAttributes;
    TDXFDWGAttributes ObjectAttributes;
    // The layer the following entities go on; announced to the output.
    virtual void SetCurrentLayer(const std::string& Name) = 0;
    virtual void PointEntity(double X, double Y) = 0;
    // From (X, Y) to (X + DX, Y + DY).
    virtual void LineByVector(double X, double Y, double DX, double DY) = 0;
    virtual void PolylineEntity(const TDXFDWGPoint* Points, int32_t LastIndex) = 0;
    virtual void SolidEntity(const TDXFDWGPoint (&Corners)[4]) = 0;
    virtual void RectangleEntity(double X, double Y, double Width, double Height, bool Filled) = 0;
    virtual void CircleEntity(double CX, double CY, double Radius) = 0;
    virtual void EllipseEntity(double X, double Y, double Width, double Height, bool Filled) = 0;
    // Counter-clockwise from the start ray to the end ray; a pie is filled and outlined.
    virtual void ArcEntity(double Left, double Top, double Right, double Bottom, double SX, double SY, double EX,
                           double EY, bool Pie) = 0;
    virtual void BlockInsert(const std::string& Name, int32_t Flags, double X, double Y, double Scale,
                             double Angle) = 0;
    // Horizontal alignment 1, 2 or 3, vertical 3; the angle in radians.
    virtual void TextAligned(int32_t HAlign, int32_t VAlign, double X, double Y, double Width, double Height,
                             double Angle, const std::string& Text) = 0;
    // A text whose left edge is X and whose baseline lies Height below Y.
    virtual void TextEntity(double X, double Y, double Height, const std::string& Text) = 0;
    virtual void LineEntity(double X1, double Y1, double X2, double Y2) = 0;
    // The width a text of that height takes.
    virtual double TextWidth(const std::string& Text, double Height) = 0;
    // A CAD drawing of its own extents (least x, least y, greatest x, greatest y) placed in the
    // rectangle at (X, Y) of that size, referred to by its file name.
    virtual void AttachPicture(const std::string& FileName, double X, double Y, double Width, double Height,
                               const double (&Extents)[4])
    {
    }
};

class TRecordingDXFDWGCanvas : public TDXFDWGCanvas {
public:
    struct TTextEntity {
        double X, Y, Height;
        std::string Text;
    };
    struct TLineEntity {
        double X1, Y1, X2, Y2;
    };
    std::vector<TTextEntity> Texts;
    std::vector<TLineEntity> Lines;
    // Every other entity: its kind ("point", "line", "polyline", "solid", "rectangle",
    // "filled rectangle", "circle", "ellipse", "filled ellipse", "arc", "pie", "insert", "text",
    // "layer"), its numbers in the order given, its text and the layer it went on.
    struct TEntity {
        std::string Kind;
        std::vector<double> Values;
        std::string Text;
        std::string Layer;
        TDXFDWGAttributes Attributes;
    };
    std::vector<TEntity> Entities;
    std::string CurrentLayer;
    // Every character takes this share of the height.
    double CharWidthFactor = 0.6;

    void TextEntity(double X, double Y, double Height, const std::string& Text) override;
    void LineEntity(double X1, double Y1, double X2, double Y2) override;
    double TextWidth(const std::string& Text, double Height) override;
    void SetCurrentLayer(const std::string& Name) override;
    void PointEntity(double X, double Y) override;
    void LineByVector(double X, double Y, double DX, double DY) override;
    void PolylineEntity(const TDXFDWGPoint* Points, int32_t LastIndex) override;
    void SolidEntity(const TDXFDWGPoint (&Corners)[4]) override;
    void RectangleEntity(double X, double Y, double Width, double Height, bool Filled) override;
    void CircleEntity(double CX, double CY, double Radius) override;
    void EllipseEntity(double X, double Y, double Width, double Height, bool Filled) override;
    void ArcEntity(double Left, double Top, double Right, double Bottom, double SX, double SY, double EX, double EY,
                   bool Pie) override;
    void BlockInsert(const std::string& Name, int32_t Flags, double X, double Y, double Scale, double Angle) override;
    void TextAligned(int32_t HAlign, int32_t VAlign, double X, double Y, double Width, double Height, double Angle,
                     const std::string& Text) override;

private:
    void Record(std::string Kind, std::vector<double> Values, std::string Text = {});
};
