#pragma once
// What the look-up controls give the pop-up forms: the two drop shadows along a pop-up's right
// and bottom edges, and the pop-up list of a look-up.
#include "controls/EditTypes.h"
#include "platform/gui/Forms.h"


// A thin grey window beside a control (the right or the bottom side) that follows it.
class TShadowWindow : public TCustomForm {
public:
    TShadowWindow(TComponent* AOwner, bool Right);
    // Attaches the shadow to the control (nullptr detaches it).
    void SetControl(TControl* Control);
    TControl* GetControl() const { return FControl; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TControl* FControl = nullptr;
    bool FRight;
};

class TCustomLookUp;

// Opens the pop-up list of a look-up's items under the control; a chosen item goes back through
// OnSetText in the form ReturnStr asks. Returns at once.
void OpenLookUpList(TWinControl* Owner, TCustomLookUp* LookUp, TReturnStr ReturnStr, const std::string& Text,
                    const TSetTextEvent& OnSetText);

// The same list without owner, placed under the rectangle of the screen; freed when closed.
void OpenLookUpListAt(const TRect& Place, TCustomLookUp* LookUp, TReturnStr ReturnStr, const std::string& Text,
                      const TSetTextEvent& OnSetText);
// Whether the control is a look-up's pop-up list (which draws glyphs and pictures itself).
bool IsLookUpListControl(const TControl* Control);

extern TShadowWindow* ShadowRight;
extern TShadowWindow* ShadowBottom;
void InitLookUpCtrlsUnit();
void DoneLookUpCtrlsUnit();
