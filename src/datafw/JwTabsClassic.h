#pragma once
// The classic tab set: tabs hang from a line along the top edge with slanted or chamfered edges,
// and a pair of arrow buttons at the right end scrolls them when they do not fit.
#include <memory>

#include "datafw/JwTabs.h"

class TImageList;

// The arrow-button pair of the classic tab set.
class TTabArrows : public TCustomControl {
public:
    explicit TTabArrows(TComponent* AOwner);

    int GetMin() const { return FMin; }
    void SetMin(int v);
    int GetMax() const { return FMax; }
    void SetMax(int v);
    int GetPosition() const { return FPosition; }
    void SetPosition(int v);
    int Change = 1;
    // Chooses the look of the arrows (the tab set's style).
    uint8_t Look = 0;
    TNotifyEvent OnClick;
    bool Pressed() const { return FPressed; }

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    void DrawArrow(TCanvas& c, int x, bool right, bool disabled, bool down);
    int FMin = 0;
    int FMax = 0;
    int FPosition = 0;
    bool FPressed = false;
    bool FInside = false;
    bool FRightSide = false;
};

class TCustomJwTabSet : public TCustomJwTabSet0 {
public:
    explicit TCustomJwTabSet(TComponent* AOwner);
    ~TCustomJwTabSet() override;

    TTabArrows* Scroller() const { return FScroller; }
    void ScrollLeft() override;
    void ScrollRight() override;

protected:
    void CreateDrawObjects() override;
    void FreeDrawObjects() override;
    void CreateScrollControls() override;
    void RebuildLook() override;
    void MakeSelectedVisible() override;
    int EntryAtPoint(int X, int Y) override;
    TRect GetEntryRect(int Position) override;
    int DropTargetAt(int X, int Y) override;
    void DrawDropMarker(TCanvas& Canvas) override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    void DrawEdge(int Kind, int X);
    int ScrollerWidth() const;

    TTabArrows* FScroller = nullptr;
    std::unique_ptr<TBitmap> FOffscreen;
    std::unique_ptr<TImageList> FEdges;
};

class TJwTabSet : public TCustomJwTabSet {
public:
    using TCustomJwTabSet::TCustomJwTabSet;
};
