#pragma once
// The older pull-down list panel: a column block of flat buttons, one per line of a text list
// (the sizes of a pipe series and other short value lists), opened under an edit or a button.
#include <memory>
#include <string>
#include <vector>

#include "tables/Pulldbtn16.h"

class TStringList;

// How many columns and rows n buttons take: the fewest columns that keep a column at 12
// buttons or fewer, and the rows that many columns need.
struct TPullDownGrid {
    int Columns = 1;
    int Rows = 0;
};
TPullDownGrid PullDownGridFor(int n);

// The buttons of the older pull-down panels: flat, pressed while the mouse is down on them.
constexpr int PullDownButtonHeight = 25;
constexpr int PullDownRowStep = 24;

class TFPullDownlist : public TPullDownForm16 {
public:
    // The lines are a caption alone or a caption, a "|" and its hint; fill them before Show.
    TFPullDownlist(TComponent* AOwner, TControl* Anchor);
    ~TFPullDownlist() override;

    TStringList& Lines() { return *FLines; }
    void SpeedButtonClick(TObject* Sender);

protected:
    void DoShow() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;

private:
    void BuildButtons();
    void ClosePanel();
    std::unique_ptr<TStringList> FLines;
    bool FBuilt = false;
};

// A button of a panel: flat, in the panel's one group, its tag the line or item it stands for.
TMouseDownSBtn16* MakePullDownButton(TPullDownForm16& panel, intptr_t tag);
// Places the buttons column after column, rows to a column, each width wide and columnStep
// apart from x = left; answers the lowest bottom.
int PlacePullDownButtons(TPullDownForm16& panel, const std::vector<TMouseDownSBtn16*>& buttons, int rows, int left,
                         int columnStep, int width);

// Puts a panel away: it stops taking the mouse, hides, and frees itself once the click that
// chose has been handled (the panel may not be freed inside its own click).
void ClosePullDownPanel(TPullDownForm16& panel);
// The width of a caption in the panel's font.
int PullDownTextWidth(const TPullDownForm16& panel, const std::string& text);
