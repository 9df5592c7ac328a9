#pragma once
// The room's calculation with an underfloor construction, as both of its forms show it: the
// data of the room and of the border zone, the results, the border-zone sketch and the print
// button. Which of Qo, F and L the user gives is the edit on the window colour; the other two
// are calculated.
#include <vector>

#include "platform/gui/ExtCtrls.h"

class TButton;
class TCustomJwField;
class TDM_CatUFRadiators;
class TJwDBCheckBox;
class TJwDBEdit;
class TPaintBox;

// The colour of an edit whose value the calculation gives.
constexpr TColor UFCalculatedColor = static_cast<TColor>(0xFEFFD2);

class TP_UFRadCalc : public TPanel {
public:
    TP_UFRadCalc(TComponent* AOwner, TDM_CatUFRadiators* Module);
    ~TP_UFRadCalc() override;

    // Readies the calculation of the module's current construction: the room below in red
    // unless between storeys, a size the pipe lacks becomes its first, the calculation, and
    // the controls of both records. False (nothing done) when it cannot be calculated.
    bool Prepare();
    // The controls of the results and the data anew; the sketch follows the border zone.
    void RefreshControls();

    // The edit of the calculation field of that name (nil for another).
    TJwDBEdit* Edit(const char* FieldName) const;

    TJwDBCheckBox* CB_BorderZone = nullptr;
    TPaintBox* Img_BorderZone = nullptr;
    TButton* Btn_Print = nullptr;

private:
    struct TEntry {
        TJwDBEdit* Edit;
        TCustomJwField* Field;
    };
    TDM_CatUFRadiators* FModule;
    std::vector<TEntry> FEdits;
    // Qo, F and L of the main zone; Qob, Fb and Lb (Lcon counting with Lb) of the border zone.
    std::vector<TCustomJwField*> FMain;
    std::vector<TCustomJwField*> FBorder;
    std::vector<TCustomJwField*> FHooked;
    bool FCalculating = false;

    void AddRow(TWinControl* Parent, TCustomJwField* Field, int Left, int Top, int LabelWidth);
    void EnterField(TCustomJwField* Field);
    void CalcDataChange();
    void ColourGroup(const std::vector<TCustomJwField*>& Group, TCustomJwField* Typed);
    void PaintBorderZone();
};
