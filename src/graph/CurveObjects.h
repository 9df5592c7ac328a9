#pragma once
// The chain of cubic Bezier segments: anchor 0, then two control points and the end anchor of
// each segment (3k + 1 points), with the cached bounds of the curve.
#include <cstdint>
#include <vector>

#include "graph/PolyLineObjects.h"

class TPolyBezierObject : public TPolyLineObject {
public:
    TPolyBezierObject(int32_t AX, int32_t AY);
    explicit TPolyBezierObject(TObjectStream& S);
    TPolyBezierObject(TObjectStream& S, TLoadVersioned) : TPolyBezierObject(S) {}
    static int32_t GetRegistrationCode() { return 720; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void SetFilled(bool Value) override;

    // Relative to the insertion point.
    TRect Bounds{0, 0, 0, 0};
    void UpdateBounds();
    int32_t GetNodeCount() const;
    static bool IsAnchor(int32_t i) { return i % 3 == 0; }

    // Control, anchor, control with the anchor landing at Index (absolute point).
    void InsertPoint(int32_t Index, int32_t AX, int32_t AY) override;
    // A new segment to the anchor (absolute point), its controls at 0.3 of the chord.
    void AppendSegment(int32_t AX, int32_t AY);
    // The anchor at Index with its two controls; the last anchor with the segment before it.
    void DeletePoint(int32_t Index) override;
    // Controls of anchor A along the weighted mean direction of its two chords.
    void SmoothNode(int32_t A);

    bool CanDeletePointAt(int32_t PX, int32_t PY) override;
    bool InsertPointAt(int32_t PX, int32_t PY) override;
    bool DeletePointAt(int32_t PX, int32_t PY) override;

    void Draw(TCanvas& DC, double Scale) override;
    void DrawTransformed(TCanvas& DC, int32_t OX, int32_t OY, double Angle, double S, double C,
                         double Scale) override;
    void ExportToCanvas(TDXFDWGCanvas& Canvas) override;
    void Rotate(int32_t OX, int32_t OY, double S, double C) override;
    void Scale(double FX, double FY) override;
    void MirrorX(int32_t A) override;
    void MirrorY(int32_t A) override;
    void CreateSelectors() override;
    void MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DX, int32_t DY) override;
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
    int32_t DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels) override;
    bool IsInsideRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
    bool IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels) override;
    void AddBounds(TUpdateRegion& Region) override;

    // The curve sampled (absolute), each segment in Steps(chord) parts, and the last anchor.
    std::vector<TPoint> Samples(int32_t MaxSteps = 0) const;

private:
    // The curve through its points and its fill through its samples, both placed on the canvas.
    void DrawCurve(TCanvas& DC, const std::vector<TPoint>& Pts, const std::vector<TPoint>& Fill);
};
