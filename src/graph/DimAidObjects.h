#pragma once
// Construction aids other objects snap to: a plain line and a rectangle with a regular grid.
#include <cstdint>
#include <set>

#include "graph/LineObjects.h"

class TDimAidLine : public TLineObject {
public:
    TDimAidLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TLineObject(X1, Y1, X2, Y2) { ObjClass = 59; }
    explicit TDimAidLine(TObjectStream& S) : TLineObject(S) { ObjClass = 59; }
    TDimAidLine(TObjectStream& S, TLoadVersioned) : TDimAidLine(S) {}
    static int32_t GetRegistrationCode() { return 741; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
    std::set<uint8_t> GetConnectionClasses() const { return {59}; }
};

class TDimAidGrid : public TRectangleObject {
public:
    TDimAidGrid(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TRectangleObject(X1, Y1, X2, Y2) { ObjClass = 59; }
    explicit TDimAidGrid(TObjectStream& S);
    TDimAidGrid(TObjectStream& S, TLoadVersioned) : TDimAidGrid(S) {}
    static int32_t GetRegistrationCode() { return 739; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    std::set<uint8_t> GetConnectionClasses() const { return {59}; }

    // Hundredths of the shown unit.
    int32_t GridDeltaX = DimAidSpacing, GridDeltaY = DimAidSpacing;
    double GetGridDeltaXm() const { return GridDeltaX / 100.0; }
    double GetGridDeltaYm() const { return GridDeltaY / 100.0; }
    void SetGridDeltaXm(double Value);
    void SetGridDeltaYm(double Value);

    // Grid positions along one side (relative): 0, s, 2s ... inside the extent, then the extent.
    static std::vector<int32_t> GridPositions(int32_t Extent, int32_t Spacing);
    // The nearest grid node to the point (absolute): its distance and relative position.
    int32_t NearestGridPoint(int32_t PX, int32_t PY, int32_t& NodeX, int32_t& NodeY) const;
    // Where a point (absolute) connects: a node within Tolerance, else a grid line within
    // SnapDistance; false when none. X, Y become the absolute point.
    bool SnapToGrid(int32_t& PX, int32_t& PY, int32_t Tolerance, int32_t SnapDistance) const;

    void Draw(TCanvas& DC, double Scale) override;
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
    int32_t DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels) override;
    // A node within the active window's pick tolerance, else a grid line within its snap
    // distance: Point becomes it and the shared connection point holds its offset; nil when none.
    TGraphObject* FindAttachPoint(TGraphObject* Object, TPoint& Point, double& Angle) override;
};
