#pragma once
// A row of standard buttons on a form (the message boxes' OK, Close, Yes, No ...): made from the
// standard-buttons look-up, sized to their captions and placed against an edge of the parent.
#include <vector>

#include "platform/gui/Controls.h"

class TButton;
class TCustomForm;

class TSystemButtonsCreator {
public:
    // The buttons belong to the form and stand on the parent.
    TSystemButtonsCreator(TCustomForm* Form, TWinControl* Parent);
    TSystemButtonsCreator(const TSystemButtonsCreator&) = delete;
    TSystemButtonsCreator& operator=(const TSystemButtonsCreator&) = delete;

    int Margin = 8;
    int Spacing = 6;
    // Button set (the low four bits of a message-box flags word) in its order.
    void AddStandardButtons(int Flags, bool Arrange, const TNotifyEvent& OnClick);
    // A button for a look-up id; nullptr when the look-up has none.
    TButton* AddStandardButton(int Id, bool Arrange, const TNotifyEvent& OnClick);
    void AddButtons(const std::vector<int>& Ids, const TNotifyEvent& OnClick, bool Arrange);
    // 1 start, 2 centred, 3 end; other values count as 1.
    int GetHorzAlign() const { return FHorzAlign; }
    void SetHorzAlign(int Value);
    int GetVertAlign() const { return FVertAlign; }
    void SetVertAlign(int Value);
    void GetButtonsSize(int& Width, int& Height) const;
    void ArrangeButtons();
    const std::vector<TButton*>& Buttons() const { return FButtons; }

private:
    TCustomForm* FForm;
    TWinControl* FParent;
    std::vector<TButton*> FButtons; // owned by the form
    int FHorzAlign = 3;
    int FVertAlign = 3;
};
