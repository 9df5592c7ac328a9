#pragma once
// A row of standard buttons on a form (the message boxes' OK, Close, Yes, No ...): made from the
// standard-buttons look-up, sized to their captions and placed against an edge of the parent.
#include <vector>

#include "platform/gui/Controls.h"

class TButton;
class TCustomForm;

// The width of a standard button: glyph + 24 + caption, rounded up to tens, at least 70.
int StandardButtonWidth(int GlyphWidth, int CaptionWidth);

class TSystemButtonsCreator {
public:
    // The buttons belong to the form (Owner) and stand on the parent.
    TSystemButtonsCreator(TCustomForm* Owner, TWinControl* Parent);
    TSystemButtonsCreator(const TSystemButtonsCreator&) = delete;
    TSystemButtonsCreator& operator=(const TSystemButtonsCreator&) = delete;

    int Margin = 8;
    int Spacing = 6;
    // Stacked from top to bottom instead of left to right.
    bool Vertical = false;
    // Every button takes the largest width and height.
    bool SameSize = false;

    // A button for a look-up id; nullptr when the look-up has none.
    TButton* AddButton(int Id, bool Arrange, const TNotifyEvent& OnClick);
    // The buttons of a set kind (the low four bits of a message-box flags word) in its order.
    void AddButtonSet(int Kind, bool Arrange, const TNotifyEvent& OnClick);
    void AddButtons(const std::vector<int>& Ids, bool Arrange, const TNotifyEvent& OnClick);
    int Count() const { return static_cast<int>(FButtons.size()); }
    // 1 near edge, 2 centred, 3 far edge; other values count as 1. A change arranges.
    int HorzAlignment() const { return FHorzAlign; }
    void SetHorzAlignment(int Value);
    int VertAlignment() const { return FVertAlign; }
    void SetVertAlignment(int Value);
    void GetTotalSize(int& Width, int& Height);
    void Arrange();
    const std::vector<TButton*>& Buttons() const { return FButtons; }
    TCustomForm* Owner() const { return FOwner; }
    TWinControl* Parent() const { return FParent; }

private:
    TCustomForm* FOwner;
    TWinControl* FParent;
    std::vector<TButton*> FButtons; // owned by the form
    int FHorzAlign = 3;
    int FVertAlign = 3;
};
