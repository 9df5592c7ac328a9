#pragma once
// Grips: the handles shown at the points of the single selected object (and the owner-less marks
// of a running command). Dragging one moves its owner's point.
#include <cstdint>

#include "graph/GraphObject.h"

// The point index of grips that mark a command's base point and its two reference lines, and of
// text and label grips.
constexpr int32_t GripTextPoint = 2147483640;
constexpr int32_t GripRefLineY = 2147483641;
constexpr int32_t GripRefLineX = 2147483642;
constexpr int32_t GripBasePoint = 2147483643;

class TSelector : public TGraphObject {
public:
    TSelector(TGraphObject* AOwner, int32_t AX, int32_t AY, int32_t APointIndex, int32_t AKind, double AAngle);
    // With a second point (the reference-line grips).
    TSelector(TGraphObject* AOwner, int32_t AX, int32_t AY, int32_t APointIndex, int32_t AKind, double AAngle,
              const TPoint& Second);
    ~TSelector() override;

    TGraphObject* GetGripOwner() const { return FGripOwner; }
    int32_t PointIndex = 0;
    double Angle;
    double Direction = 0;
    int32_t SecondDX = 0, SecondDY = 0;
    // Half the painted size, as the last paint computed it.
    int32_t HalfSize = 0;
    // The half size at a paint factor (with its quarter): the configuration's grip size scaled
    // by the factor and the zoom, a multiple of 4, a little smaller at small factors.
    static void ComputeSize(double Factor, int32_t& Half, int32_t& Quarter);

    double GetRotation() const override;
    void SetRotation(double A) override { Angle = A; }
    void Draw(TCanvas& DC, double Scale) override;
    // Moves the owner's point (kinds 11 and 12 only along the owner's own x or y), then the grip.
    void MoveAll(int32_t NewX, int32_t NewY, int32_t DX, int32_t DY) override;
    void Detach() override;
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
    int32_t DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels) override;
    bool IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels) override;
    void AddBounds(TUpdateRegion& Region) override;

private:
    TGraphObject* FGripOwner;
};
