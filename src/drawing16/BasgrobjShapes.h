#pragma once
// The simplest drawing objects of the older engine: the point, the connector that joins pipe
// ends, the line and the rectangle with its filled form. Pipes are lines, rooms rectangles.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "drawing16/GraphObject16.h"

namespace v16 {

class TPointObject : public TGraphObject16 {
public:
    static constexpr uint16_t ClassCode = 700;
    TPointObject() { ObjectKind = okPoint; }
    TPointObject(int32_t AX, int32_t AY) : TGraphObject16(AX, AY) { ObjectKind = okPoint; }

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void SetText(const std::string&) override {}
    void GetDescription(std::string& text) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    void AddBounds(TUpdateRegion16& region) override;
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    void MirrorX(int32_t axis) override;
    int32_t DistanceTo(int32_t AX, int32_t AY) override;
    bool IntersectsRect(const TDrawRect16& rect) override;
    void Select() override;
    void MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    TSelector16* GetActiveSelector() override;
};

// Joins the ends of pipes: it lists them without becoming their owner.
class TConnector : public TPointObject {
public:
    static constexpr uint16_t ClassCode = 712;
    TConnector() { ObjectKind = okConnector16; }
    TConnector(int32_t AX, int32_t AY) : TPointObject(AX, AY) { ObjectKind = okConnector16; }

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    // Locked unless one of its objects is unlocked; a connector joining nothing is locked.
    bool IsLocked() const override;
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void AddBounds(TUpdateRegion16& region) override;
    bool IntersectsRect(const TDrawRect16& rect) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    void MarkErased() override { DrawState = dsErased16; }
    void EraseAttached() override {}
    void ShowAttached() override {}
    void BeginChange() override {}
    void EndChange() override {}
    void BeginDrag() override;
    void DragBy(int32_t AX, int32_t AY, int32_t DX, int32_t DY) override { MoveSelfBy(AX, AY, DX, DY); }
    void Erase() override;
    int32_t AttachObject(TGraphObject16* obj) override;
    void DetachObject(TGraphObject16* obj) override;
};

// True when no other object of the connector's layer lies within 4 units of it on both axes
// (objects on the same valve set do not count).
bool IsConnectorApart(TConnector* connector);
// The same answer for every object of the layer at once (by its place in the layer), found by a
// sweep along X instead of a walk over the whole layer for each.
std::vector<bool> ConnectorsApart(TLayer16& layer);

// A text of an object centred on (x, y) in DXF, on the object's layer with the size and
// italic flag of the layer's font.
void DxfLayerText16(TDXFCanvas& canvas, const TGraphObject16& obj, int angle, const std::string& text, double x,
                    double y);

class TLineObject : public TGraphObject16 {
public:
    static constexpr uint16_t ClassCode = 701;
    TLineObject() { ObjectKind = okLine; }
    TLineObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);

    int32_t DX = 0;
    int32_t DY = 0;
    // Drawn in pieces: an extent above 5000.
    bool Long = false;
    // The infinite line Slope * x + y + Intercept = 0; empty reals for a vertical line.
    double Slope = 0;
    double Intercept = 0;
    double Norm = 0;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void SetText(const std::string&) override {}
    void SetGeometry(int32_t AX, int32_t AY, int32_t ADX, int32_t ADY);
    void SetStartPoint(int32_t AX, int32_t AY);
    void SetEndPoint(int32_t AX, int32_t AY);
    void Recompute();
    void UpdateLong() { Long = std::abs(int64_t(DX)) > 5000 || std::abs(int64_t(DY)) > 5000; }

    void GetDescription(std::string& text) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    void AddBounds(TUpdateRegion16& region) override;
    void MirrorX(int32_t axis) override;
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    void Select() override;
    int32_t DistanceTo(int32_t AX, int32_t AY) override;
    bool IntersectsRect(const TDrawRect16& rect) override;
    bool IsInsideRect(const TDrawRect16& rect) override;
    void EndChange() override;
    void MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    bool GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t kind) override;
    TSelector16* GetActiveSelector() override;

protected:
    // The line's fields after the base copy.
    void CopyLineFields(TLineObject& copy) const;
    // The start or the end follows a handle, then the attached objects move back onto the line.
    void MoveEndHandle(int16_t kind, int32_t DX, int32_t DY);
    // Selectors 1 and 2 at the ends (nothing for a group member).
    void SelectEnds();
    // The text after the kind's name: positions, extents and the layer.
    std::string DescriptionFields(bool withLength) const;
};

class TRectangleObject : public TLineObject {
public:
    static constexpr uint16_t ClassCode = 702;
    TRectangleObject() { ObjectKind = okRectangle; }
    TRectangleObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TLineObject(X1, Y1, X2, Y2)
    {
        ObjectKind = okRectangle;
    }

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    void GetDescription(std::string& text) override;
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    void Select() override;
    void EndChange() override;
    void MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    int32_t DistanceTo(int32_t AX, int32_t AY) override;
    bool GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t kind) override;
    bool IntersectsRect(const TDrawRect16& rect) override;
    // Both extents below 2 make a 1 by 1 rectangle.
    void ApplyMinimumSize();
};

class TFillRectangleObject : public TRectangleObject {
public:
    static constexpr uint16_t ClassCode = 710;
    TFillRectangleObject() { ObjectKind = okFillRectangle; }
    TFillRectangleObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TRectangleObject(X1, Y1, X2, Y2)
    {
        ObjectKind = okFillRectangle;
    }

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    void GetDescription(std::string& text) override;
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
};

// Helpers of the shapes' descriptions and exports.
// 2 * axis - x, raising the overflow error outside 32 bits.
int32_t ShapesMirror(int32_t axis, int32_t x);
// A length in hundredths as the descriptions show it: two decimals.
std::string ShapesHundredths(double value);
// Two blanks, the layer's label and its display name.
std::string ShapesLayerPart(const TGraphObject16& obj);
// Coordinates relative to the picture's origin, Y upward.
int32_t ShapesPictureX(const TGraphObject16& obj, int32_t x);
int32_t ShapesPictureY(const TGraphObject16& obj, int32_t y);
// The layer's name the DXF export writes under.
const std::string& ShapesLayerName(const TGraphObject16& obj);

void RegisterBasgrobjShapes();

} // namespace v16
