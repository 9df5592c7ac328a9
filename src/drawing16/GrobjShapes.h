/*
 * Declares shapes that plug into the drawing's object hierarchy by overriding its virtual methods
 * for streaming, painting, export, picking and editing. The ellipse builds on a point, the arc on
 * a filled rectangle and the triangle on a line, so position and part of the extents live in the
 * base classes. Filled ellipse and filled arc derive from their outline forms and call up to them
 * when copying. Each class has its own registration code, and RegisterGrobjShapes makes them all
 * known to the object streams.
 */
#pragma once
// Ellipses, quarter arcs and filled triangles.
#include <cstdint>
#include <string>

#include "drawing16/BasgrobjShapes.h"
#include "platform/gui/Types.h"

namespace v16 {

// The version index of the file being read or written (0, the newest, outside files).
uint8_t StreamFileVersion16();

// The object tolerance of the drawing window's last hit test; curved shapes answer the
// largest distance for points well away from their box.
extern int32_t PickTolerance;

// The inherited (X, Y) is the centre, not a corner. Rx and Ry are semi-axes, so the bounding box
// is twice as wide and high; Load, MoveHandle and EndChange all leave them at 1 or more.
class TEllipseObject : public TPointObject {
public:
    static constexpr uint16_t ClassCode = 703;
    TEllipseObject() { ObjectKind = okEllipse16; }
    // Takes only the horizontal semi-axis; Ry stays 0 until it is assigned or EndChange raises it
    // to 1.
    TEllipseObject(int32_t AX, int32_t ARx, int32_t AY) : TPointObject(AX, AY), Rx(ARx) { ObjectKind = okEllipse16; }

    int32_t Rx = 0;
    int32_t Ry = 0;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    bool IsInsideRect(const TDrawRect16& rect) override;
    void GetDescription(std::string& text) override;
    void MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    int32_t DistanceTo(int32_t AX, int32_t AY) override;
    bool IntersectsRect(const TDrawRect16& rect) override;
    void AddBounds(TUpdateRegion16& region) override;
    void Select() override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    void EndChange() override;

protected:
    // The part of the description that outline and filled ellipse share; each puts its own title
    // before it.
    std::string EllipseFields() const;
};

class TFillEllipseObject : public TEllipseObject {
public:
    // This hides the constant of the base class but does not alter what the inherited
    // GetRegistrationCode returns, so each class must override that method too.
    static constexpr uint16_t ClassCode = 711;
    TFillEllipseObject() { ObjectKind = okFillEllipse16; }
    TFillEllipseObject(int32_t AX, int32_t ARx, int32_t AY) : TEllipseObject(AX, ARx, AY) { ObjectKind = okFillEllipse16; }

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    void GetDescription(std::string& text) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
};

// A quarter of an ellipse. (X, Y) is the centre and the inherited DX and DY are signed semi-axes,
// whose signs tell on which side of the centre the quarter lies. The two-point constructor
// therefore takes the centre first and then the opposite corner of the quarter's box.
class TArcObject : public TFillRectangleObject {
public:
    static constexpr uint16_t ClassCode = 719;
    TArcObject() { ObjectKind = okArc16; }
    TArcObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TFillRectangleObject(X1, Y1, X2, Y2) { ObjectKind = okArc16; }

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    TSelector16* GetActiveSelector() override;
    void GetDescription(std::string& text) override;
    void MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    int32_t DistanceTo(int32_t AX, int32_t AY) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    void EndChange() override;

    // Start and end of the curve as drawn: counter-clockwise on screen.
    void ArcEnds(TPoint& start, TPoint& end) const;
};

// Sets no object kind of its own: both the constructors and the inherited Load leave okArc16. Code
// that must tell it from a plain arc needs the registration code or the dynamic type.
class TFillArcObject : public TArcObject {
public:
    static constexpr uint16_t ClassCode = 720;
    TFillArcObject() = default;
    TFillArcObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TArcObject(X1, Y1, X2, Y2) {}

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    void GetDescription(std::string& text) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
};

// Spelled as the class has always been named.
class TFillTraingleObject : public TLineObject {
public:
    static constexpr uint16_t ClassCode = 721;
    TFillTraingleObject() { ObjectKind = okFillTriangle16; }
    // The first two vertices both start at (AX, AY), while the third keeps its default offset of
    // 10 on each axis, until the shape is given its real size.
    TFillTraingleObject(int32_t AX, int32_t AY) : TLineObject(AX, AY, AX, AY) { ObjectKind = okFillTriangle16; }

    // The third vertex from (X, Y).
    int32_t DX3 = 10;
    // Like DX3, measured from the first vertex, so moving (X, Y) carries the whole triangle along.
    int32_t DY3 = 10;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    bool IsInsideRect(const TDrawRect16& rect) override;
    void MirrorX(int32_t axis) override;
    void GetDescription(std::string& text) override;
    void MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    int32_t DistanceTo(int32_t AX, int32_t AY) override;
    bool IntersectsRect(const TDrawRect16& rect) override;
    void AddBounds(TUpdateRegion16& region) override;
    void Select() override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    void EndChange() override;
};

// A new streamed shape has to be added to this function; call it before reading drawings that hold
// these shapes.
void RegisterGrobjShapes();

} // namespace v16
