#pragma once
// The segment the user draws over a picture to give the picture manager or the gluer a command:
// a length to scale to, a line to make level or upright, a glue line. It shows what it will do
// with the marker blocks of the system blocks.
#include <cstdint>

#include "graph/CommandObjects.h"

class TCatBlockItem;

// The drawing window's modes while a command segment is drawn, and of plain selection.
inline constexpr uint8_t SegmentMode = 25, SelectMode = 42;

class TPicManCommandObject : public TCommandGraphObject {
public:
    // Codes: 1 scale horizontally, 2 vertically, 3 align horizontally, 4 vertically, 11 glue
    // line 1, 12 glue line 2, 13 a red glue line with the first glue marker.
    TPicManCommandObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint8_t ACode);
    void Draw(TCanvas& DC, double Scale) override;
    void AddBounds(TUpdateRegion& Region) override;
    int32_t DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels) override;
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;

    // One marker of the segment: the system block, where it sits and how it is turned.
    struct TMarker {
        TCatBlockItem* Block = nullptr;
        int32_t X = 0, Y = 0;
        double Angle = 0;
        const char* Symbol = "";
    };
    // The markers the segment draws, in drawing order; blocks missing from the system blocks
    // are left out.
    std::vector<TMarker> Markers() const;
};
