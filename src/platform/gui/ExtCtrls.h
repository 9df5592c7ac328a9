#pragma once
// Timers, panels, images, shapes and paint boxes.
#include <memory>

#include "platform/gui/Controls.h"

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool v);
    // Milliseconds between ticks; 0 stops the timer.
    int GetInterval() const { return FInterval; }
    void SetInterval(int v);
    TNotifyEvent OnTimer;

    // Internal: one tick.
    void Timer();

private:
    void Update();
    bool FEnabled = true;
    int FInterval = 1000;
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TCustomPanel : public TCustomControl {
public:
    explicit TCustomPanel(TComponent* AOwner);

    TBevelCut GetBevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut v);
    TBevelCut GetBevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut v);
    int GetBevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int v);
    int GetBorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int v);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment v);

protected:
    void Paint() override;
    void AdjustClientRect(TRect& Rect) const override;

private:
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    TAlignment FAlignment = taCenter;
};

class TPanel : public TCustomPanel {
public:
    using TCustomPanel::TCustomPanel;
};

class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;

    TPicture* GetPicture() const { return FPicture.get(); }
    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v);
    bool GetStretch() const { return FStretch; }
    void SetStretch(bool v);
    bool GetCenter() const { return FCenter; }
    void SetCenter(bool v);
    bool GetProportional() const { return FProportional; }
    void SetProportional(bool v);
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool v);
    // Where the picture is drawn, in client coordinates.
    TRect DestRect() const;

protected:
    void Paint() override;

private:
    void PictureChanged();
    std::unique_ptr<TPicture> FPicture;
    bool FAutoSize = false;
    bool FStretch = false;
    bool FCenter = false;
    bool FProportional = false;
    bool FTransparent = false;
};

// Scoped: the program's own shape control names a wider set of shapes the same way.
enum class TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TGraphicControl {
public:
    explicit TShape(TComponent* AOwner);
    ~TShape() override;

private:
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;

public:
    TPen* const Pen;
    TBrush* const Brush;
    TShapeType GetShape() const { return FShape; }
    void SetShape(TShapeType v);

protected:
    void Paint() override;

private:
    TShapeType FShape = TShapeType::stRectangle;
};

// A control that leaves its painting to OnPaint.
class TPaintBox : public TGraphicControl {
public:
    explicit TPaintBox(TComponent* AOwner);
    TCanvas* Canvas() const { return TGraphicControl::Canvas(); }
    TNotifyEvent OnPaint;

protected:
    void Paint() override;
};
