#pragma once
// Ellipses, quarter arcs and filled triangles. For now they keep their records and otherwise
// behave as their bases: the ellipse as a point at its centre, the arc as a filled rectangle,
// the triangle as the line from its first to its second vertex.
#include <cstdint>

#include "drawing16/BasgrobjShapes.h"

namespace v16 {

enum : uint8_t { okEllipse16 = 6, okFillEllipse16 = 7, okArc16 = 8, okFillTriangle16 = 25 };

// The version index of the file being read or written (0, the newest, outside files).
uint8_t StreamFileVersion16();

class TEllipseObject : public TPointObject {
public:
    static constexpr uint16_t ClassCode = 703;
    TEllipseObject() { ObjectKind = okEllipse16; }
    TEllipseObject(int32_t AX, int32_t ARx, int32_t AY) : TPointObject(AX, AY), Rx(ARx) { ObjectKind = okEllipse16; }

    int32_t Rx = 0;
    int32_t Ry = 0;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
};

class TFillEllipseObject : public TEllipseObject {
public:
    static constexpr uint16_t ClassCode = 711;
    TFillEllipseObject() { ObjectKind = okFillEllipse16; }
    TFillEllipseObject(int32_t AX, int32_t ARx, int32_t AY) : TEllipseObject(AX, ARx, AY) { ObjectKind = okFillEllipse16; }

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
};

class TArcObject : public TFillRectangleObject {
public:
    static constexpr uint16_t ClassCode = 719;
    TArcObject() { ObjectKind = okArc16; }
    TArcObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TFillRectangleObject(X1, Y1, X2, Y2) { ObjectKind = okArc16; }

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
};

class TFillArcObject : public TArcObject {
public:
    static constexpr uint16_t ClassCode = 720;
    TFillArcObject() = default;
    TFillArcObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TArcObject(X1, Y1, X2, Y2) {}

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
};

// Spelled as the class has always been named.
class TFillTraingleObject : public TLineObject {
public:
    static constexpr uint16_t ClassCode = 721;
    TFillTraingleObject() { ObjectKind = okFillTriangle16; }
    TFillTraingleObject(int32_t AX, int32_t AY) : TLineObject(AX, AY, AX, AY) { ObjectKind = okFillTriangle16; }

    // The third vertex from (X, Y).
    int32_t DX3 = 10;
    int32_t DY3 = 10;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
};

void RegisterGrobjShapes();

} // namespace v16
