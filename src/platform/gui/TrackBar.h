#pragma once
// A track bar: a thumb moved over a range, with ticks, a selection range and line and page
// steps. The control keeps every setting and hands them to its window when it is created.
#include <cstdint>
#include <functional>

#include "platform/gui/Controls.h"

enum TTickMark { tmBottomRight, tmTopLeft, tmBoth };
enum TTickStyle { tsNone, tsAuto, tsManual };
enum TTrackBarOrientation { trHorizontal, trVertical };
enum TPositionToolTip { ptNone, ptTop, ptLeft, ptBottom, ptRight };

// Window style bits of a track bar.
constexpr uint32_t TBS_AUTOTICKS = 1, TBS_VERT = 2, TBS_TOP = 4, TBS_BOTH = 8, TBS_NOTICKS = 16,
                   TBS_ENABLESELRANGE = 32, TBS_FIXEDLENGTH = 64, TBS_NOTHUMB = 128, TBS_TOOLTIPS = 256;

class TTrackBar : public TWinControl {
public:
    explicit TTrackBar(TComponent* AOwner);
    void Dispatch(TMessage& Message) override;

    int GetMin() const { return FMin; }
    int GetMax() const { return FMax; }
    int GetPosition() const { return FPosition; }
    void SetMin(int Value) { SetParams(FPosition, Value, FMax); }
    void SetMax(int Value) { SetParams(FPosition, FMin, Value); }
    void SetPosition(int Value) { SetParams(Value, FMin, FMax); }
    // A maximum below the minimum raises EInvalidOperation "<class> property out of range";
    // the position is clamped into the range and a changed position is reported (DoChange).
    void SetParams(int APosition, int AMin, int AMax);
    // Stores the range without telling an existing window: it shows the range when it is next
    // created, while every later position is clamped into it at once.
    void StoreRange(int AMin, int AMax);

    int GetFrequency() const { return FFrequency; }
    void SetFrequency(int Value);
    int GetLineSize() const { return FLineSize; }
    void SetLineSize(int Value);
    int GetPageSize() const { return FPageSize; }
    void SetPageSize(int Value);
    int GetThumbLength() const { return FThumbLength; }
    void SetThumbLength(int Value);
    TTickMark GetTickMarks() const { return FTickMarks; }
    void SetTickMarks(TTickMark Value);
    TTickStyle GetTickStyle() const { return FTickStyle; }
    void SetTickStyle(TTickStyle Value);
    TTrackBarOrientation GetOrientation() const { return FOrientation; }
    // Exchanges the width and the height (unless loading).
    void SetOrientation(TTrackBarOrientation Value);
    bool GetSliderVisible() const { return FSliderVisible; }
    void SetSliderVisible(bool Value);
    int GetSelStart() const { return FSelStart; }
    void SetSelStart(int Value);
    int GetSelEnd() const { return FSelEnd; }
    void SetSelEnd(int Value);
    bool GetShowSelRange() const { return FShowSelRange; }
    void SetShowSelRange(bool Value);
    TPositionToolTip GetPositionToolTip() const { return FPositionToolTip; }
    void SetPositionToolTip(TPositionToolTip Value);
    bool ParentDoubleBuffered = true;
    std::function<void(TObject* Sender)> OnChange;

    // The window style the settings give; automatic ticks only up to 10000 ticks.
    uint32_t WindowStyle() const;
    // What the window shows: its range and position (the stored ones without window).
    int WindowMin() const;
    int WindowMax() const;
    int WindowPosition() const;
    // Tick marks the window draws (0 without ticks).
    int WindowTickInterval() const;

protected:
    std::unique_ptr<TWidgetBridge> CreateBridge() override;
    void CreateWnd() override;
    // A change of the position: OnChange.
    virtual void DoChange();

private:
    void SyncWindow();
    int FMin = 0;
    int FMax = 10;
    int FPosition = 0;
    int FFrequency = 1;
    int FLineSize = 1;
    int FPageSize = 2;
    int FThumbLength = 20;
    TTickMark FTickMarks = tmBottomRight;
    TTickStyle FTickStyle = tsAuto;
    TTrackBarOrientation FOrientation = trHorizontal;
    bool FSliderVisible = true;
    int FSelStart = 0;
    int FSelEnd = 0;
    bool FShowSelRange = true;
    TPositionToolTip FPositionToolTip = ptNone;
};
