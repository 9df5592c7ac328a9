#pragma once
// A scroll bar as a control of its own: a thumb over a range, moved by the user with the arrows,
// the trough or the thumb, or by the program through its position.
#include <cstdint>
#include <functional>

#include "platform/gui/Controls.h"

enum TScrollBarKind { sbHorizontal, sbVertical };

class TScrollBar : public TWinControl {
public:
    explicit TScrollBar(TComponent* AOwner);
    void Dispatch(TMessage& Message) override;

    TScrollBarKind GetKind() const { return FKind; }
    // Exchanges the width and the height (unless loading).
    void SetKind(TScrollBarKind Value);
    int GetMin() const { return FMin; }
    int GetMax() const { return FMax; }
    int GetPosition() const { return FPosition; }
    void SetMin(int Value) { SetParams(FPosition, Value, FMax); }
    void SetMax(int Value) { SetParams(FPosition, FMin, Value); }
    void SetPosition(int Value) { SetParams(Value, FMin, FMax); }
    // A maximum below the minimum raises EInvalidOperation "<class> property out of range"; the
    // position is kept inside the range and a changed position runs Change.
    void SetParams(int APosition, int AMin, int AMax);
    int GetSmallChange() const { return FSmallChange; }
    void SetSmallChange(int Value);
    int GetLargeChange() const { return FLargeChange; }
    void SetLargeChange(int Value);
    std::function<void(TObject* Sender)> OnChange;

    // What the window shows (the control's own values without one).
    int WindowPosition() const;
    int WindowSingleStep() const;
    int WindowPageStep() const;

protected:
    std::unique_ptr<TWidgetBridge> CreateBridge() override;
    void CreateWnd() override;
    // A change of the position, whoever made it: OnChange.
    virtual void Change();

private:
    void SyncWindow();
    TScrollBarKind FKind = sbHorizontal;
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    int FSmallChange = 1;
    int FLargeChange = 1;
};
