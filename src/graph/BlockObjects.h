#pragma once
// Block objects (a point drawn, measured and gripped by its catalog block item) and the
// relative points that the author of a block places in its picture: the origin, insertion and
// connection points, the mirror and rotation grips and extra grips.
#include <cstdint>
#include <string>

#include "foundation/EmptyValues.h"
#include "graph/PointObjects.h"

class TCatBlockItem;

class TSimpleBlockObject : public TPointObject {
public:
    // OptionBit: the position is relative to the container.
    TSimpleBlockObject(int32_t AX, int32_t AY, bool OptionBit = false);
    explicit TSimpleBlockObject(TObjectStream& S) : TPointObject(S) {}

    // The block's catalog item; none in this class (drawn as a placeholder text).
    virtual TCatBlockItem* GetCatBlockItem() const { return nullptr; }
    virtual bool IsBlock() const { return true; }
    TGraphObject* GetBlockContainer() const { return FContainer ? FContainer : GetContainer(); }
    void SetContainer(TGraphObject* Value) override { FContainer = Value; }

    void SetTyp(int32_t Value) override;
    void Draw(TCanvas& DC, double Scale) override;
    void DrawTransformed(TCanvas& DC, int32_t OX, int32_t OY, double Angle, double S, double C, double Scale) override;
    void ExportToCanvas(TDXFDWGCanvas& Canvas) override;
    void CreateSelectors() override;
    int32_t DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels) override;
    bool IsInsideRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
    bool IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels) override;
    void AddBounds(TUpdateRegion& Region) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
    // The item's extent turned by the block's angle and placed at the insertion point
    // (left, top, right, bottom).
    TRect GetBlockBounds() const;
    bool HasConnectionPointFor(TGraphObject* Object) const;
    // The item's best connection point for the object near Point (moved onto it); the angle
    // out is the block's total angle.
    TGraphObject* FindAttachPoint(TGraphObject* Object, TPoint& Point, double& Angle) override;
    // The item's connection point nearest to P; the item's alignment points placed with the
    // block.
    TGraphObject* FindPointNear(TPoint P, TPoint& At) override;
    bool GetAlignPoints(TAlignPoints& Points, int32_t Group) override;
    int32_t GetAidSize() const override { return DimAidSpacing; }

private:
    TGraphObject* FContainer = nullptr;
};

class TRelativeSimpleInsertionPointObject : public TSimpleBlockObject {
public:
    TRelativeSimpleInsertionPointObject(int32_t AX, int32_t AY);
    explicit TRelativeSimpleInsertionPointObject(TObjectStream& S);
    static int32_t GetRegistrationCode() { return 722; }
    // The older stream has no code for relative points.
    static int32_t GetOldRegistrationCode() { return 0; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    std::string HintText() override { return PointHintText(*this); }
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
    TCatBlockItem* GetCatBlockItem() const override;
    void Draw(TCanvas& DC, double Scale) override;
    void ExportToCanvas(TDXFDWGCanvas&) override {}
    virtual bool CanChangeLayer() const { return false; }
    double Real = EmptyReal;

protected:
    // Fields after the point record, copied by CopyTo.
    virtual void CopyFieldsTo(TRelativeSimpleInsertionPointObject& Target) const { Target.Real = Real; }
};

class TRelativeMirrorHPointObject : public TRelativeSimpleInsertionPointObject {
public:
    TRelativeMirrorHPointObject(int32_t AX, int32_t AY);
    explicit TRelativeMirrorHPointObject(TObjectStream& S);
    static int32_t GetRegistrationCode() { return 728; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
};

class TRelativeMirrorVPointObject : public TRelativeSimpleInsertionPointObject {
public:
    TRelativeMirrorVPointObject(int32_t AX, int32_t AY);
    explicit TRelativeMirrorVPointObject(TObjectStream& S);
    static int32_t GetRegistrationCode() { return 729; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
};

class TRelativeRotatePointObject : public TRelativeSimpleInsertionPointObject {
public:
    TRelativeRotatePointObject(int32_t AX, int32_t AY);
    explicit TRelativeRotatePointObject(TObjectStream& S);
    static int32_t GetRegistrationCode() { return 730; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
};

class TRelativeSelectorPointObject : public TRelativeSimpleInsertionPointObject {
public:
    TRelativeSelectorPointObject(int32_t AX, int32_t AY);
    explicit TRelativeSelectorPointObject(TObjectStream& S);
    static int32_t GetRegistrationCode() { return 736; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
    int32_t Order = 0;

protected:
    void CopyFieldsTo(TRelativeSimpleInsertionPointObject& Target) const override;
};

class TRelativeInsertionPointObject : public TRelativeSimpleInsertionPointObject {
public:
    TRelativeInsertionPointObject(int32_t AX, int32_t AY);
    explicit TRelativeInsertionPointObject(TObjectStream& S);
    static int32_t GetRegistrationCode() { return 723; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;

    int32_t LayerId = -1;
    int32_t RelatedClass = -1;
    int32_t Order = EmptyOrder;
    int32_t PointId = EmptyOrder;
    int32_t D_ConnPointsGroup = EmptyOrder;
    int32_t ObjectType = EmptyOrder;
    int32_t Options = 3;
    double RotAngleRad = 0;
    int32_t GetConnPointsGroup() const { return D_ConnPointsGroup; }
    void SetConnPointsGroup(int32_t) {}
    // 1 to 4 by the first of the side bits 0x800, 0x1000, 0x2000, 0x4000; 0 when none.
    int32_t GetOptionsSide() const;
    // 255 for an empty RelatedClass, else its low byte (70 less from 130 on).
    int32_t GetRelatedKind() const;
    // Searches made for this point count areas as hit from their inside.
    bool HitsInsideAreas() const override;
    bool WantsWideAid() const override { return true; }
    // The picture's layer numbered LayerId (the index in the number order cached); nil when none.
    TLayer* FindTargetLayer(TVectPicture* Picture);

    static constexpr int32_t EmptyOrder = static_cast<int32_t>(0x80000001u);

protected:
    void CopyFieldsTo(TRelativeSimpleInsertionPointObject& Target) const override;

private:
    int32_t FLayerIndex = -1;
};

class TRelativeConnectionPointObject : public TRelativeInsertionPointObject {
public:
    TRelativeConnectionPointObject(int32_t AX, int32_t AY);
    explicit TRelativeConnectionPointObject(TObjectStream& S);
    static int32_t GetRegistrationCode() { return 724; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
};

// RelatedClass as the current record holds it: 60..129 and 130 on coded negative.
int32_t EncodeRelatedClass(int32_t Value);
int32_t DecodeRelatedClass(int32_t Stored);

// The symbol blocks of the relative points, filled from the system blocks when they are read
// (all nil without them): by kind 34..39, then selector types 0, 1, 11, 12 and any other.
enum { rpsConnection, rpsSimpleInsertion, rpsInsertion, rpsMirrorH, rpsMirrorV, rpsRotate,
       rpsSelector0, rpsSelector1, rpsSelector11, rpsSelector12, rpsSelectorOther, rpsCount };
extern TCatBlockItem* RelativePointSymbols[rpsCount];
// The symbol slot of a relative point of the kind (and selector type).
int32_t RelativePointSymbolSlot(int32_t Kind, int32_t Typ);

// The shared connection point answered when an object attaches at the given point itself.
extern TRelativeConnectionPointObject* ScratchConnectionPoint;
// The shared connection point holding an offset from an object's insertion point (nil before
// the point is made).
TGraphObject* RecordConnectionOffset(int32_t DX, int32_t DY);
