#pragma once
// The linear dimension: a horizontal or vertical measurement between two points with two
// extension lines, a dimension line with oblique ticks and the measured length as text.
#include <cstdint>
#include <string>

#include "graph/LineObjects.h"

// Dimension kinds (the object kind follows): horizontal, vertical, and the older kind without
// geometry.
enum : uint8_t { dkHorizontal = 30, dkVertical = 31, dkOlder = 32 };

class TDimObject : public TLineObject {
public:
    TDimObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint8_t AKind);
    explicit TDimObject(TObjectStream& S);
    // The older record names the kinds 20, 21 and 22.
    TDimObject(TObjectStream& S, TLoad16 t);
    TDimObject(TObjectStream& S, TLoadVersioned) : TDimObject(S) {}
    static int32_t GetRegistrationCode() { return 716; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;

    // The dimension line's distance from the first point (along y horizontal, x vertical).
    int32_t DimDistance = 20;
    uint8_t DimKind = dkHorizontal;
    // 1 to 4: above, below, turned above, turned below (horizontal); turned left, turned right,
    // left, right (vertical).
    uint8_t TextPosition = 1;
    // The value text's size as last measured.
    int32_t TextWidth = 20, TextHeight = 3;

    bool IsHorizontal() const { return DimKind == dkHorizontal; }
    bool IsVertical() const { return DimKind == dkVertical; }
    bool HasGeometry() const { return IsHorizontal() || IsVertical(); }
    // The measured length in units of 100 with two decimals; "????" for the older kind.
    std::string GetObjectText() const;
    virtual std::string HintText();

    void GetFirstExtensionLine(TPoint& A, TPoint& B) const;
    void GetSecondExtensionLine(TPoint& A, TPoint& B) const;
    void GetDimensionLine(TPoint& A, TPoint& B) const;
    TRect GetTextRect() const;
    // Whether the value text is written turned upward in the current position.
    bool TextTurned() const;

    void Draw(TCanvas& DC, double Scale) override;
    void ExportToCanvas(TDXFDWGCanvas& Canvas) override;
    void CreateSelectors() override;
    void MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DX, int32_t DY) override;
    void Scale(double FX, double FY) override;
    void MirrorX(int32_t A) override;
    void MirrorY(int32_t A) override;
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
    int32_t DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels) override;
    bool IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels) override;
    void AddBounds(TUpdateRegion& Region) override;
    // Nothing attaches to a dimension.
    TGraphObject* FindAttachPoint(TGraphObject* Object, TPoint& Point, double& Angle) override;

private:
    void ReadFields(TObjectStream& S);
    // Measures the value text on the context.
    void MeasureText(TCanvas& DC);
    void SwapTextSide();
};
