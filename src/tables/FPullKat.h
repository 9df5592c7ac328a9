#pragma once
// The older pull-down catalog panel: flat buttons for the items of a pull-down list of catalog
// items (or the project's variables), a "none" button and a button that edits the list.
#include "tables/Pulldbtn16.h"

class TPullDownKatalog;
class TVarKat;
class TWinControl;

class TFPullDownKat : public TPullDownForm16 {
public:
    TFPullDownKat(TComponent* AOwner, TControl* Anchor);
    ~TFPullDownKat() override;

    // The list shown; not owned.
    TPullDownKatalog* List = nullptr;

    void SpeedButtonClick(TObject* Sender);
    void EditButtonClick(TObject* Sender);
    bool Closing() const { return FClosing; }

protected:
    void DoShow() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;

private:
    void BuildButtons();
    void ClosePanel();
    bool FBuilt = false;
    bool FClosing = false;
};

// The panel open now (one at a time), or nullptr.
TFPullDownKat* CurrentPullDownKat();

// Frees the panel open now and opens one for the list under the control. OnEdit (may be empty)
// edits the catalog behind the list; OnSelect gets the chosen symbol once.
void ShowPullDownKatalog(TControl* Owner, TPullDownKatalog* List, const TEditEvent& OnEdit,
                         const TSetSymbolEvent& OnSelect);

// The variables of the catalog as a panel under the edit, or the variables window when there
// are 48 or more of them; the chosen variable goes to OnSelect. Nothing without a catalog.
void ShowVariablesPullDown(TWinControl* Edit, TVarKat* Cat, const TSetSymbolEvent& OnSelect);

// Frees the open panel (at the end of the run).
void FreePullDownKat();
