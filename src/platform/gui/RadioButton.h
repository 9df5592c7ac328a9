#pragma once
// A radio button: checking it unchecks the radio buttons beside it on the same parent.
#include "platform/gui/StdCtrls.h"

class TRadioButton : public TWinControl {
public:
    explicit TRadioButton(TComponent* AOwner);
    void Dispatch(TMessage& Message) override;

    bool GetChecked() const { return FChecked; }
    // Checking fires OnClick and unchecks the other radio buttons of the parent.
    void SetChecked(bool v);
    TAlignment Alignment = taRightJustify;

protected:
    std::unique_ptr<TWidgetBridge> CreateBridge() override;
    void CreateWnd() override;

private:
    void SyncState();
    bool FChecked = false;
};
