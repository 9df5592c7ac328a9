#pragma once
// The window that lets the user pick one size of a pipe series, optionally with a first row
// that leaves the choice to the program.
#include <optional>
#include <string>

#include "platform/gui/Forms.h"

class TButton;
class TDKRur0;
class TTab16;
class TTabData16;

class TFRurSelDn : public TForm {
public:
    TFRurSelDn(TComponent* owner, TDKRur0* pipe, bool offerProgramSelection);

    TTab16* Items;
    TTabData16* TabData1;
    TButton* Btn_Wybor;
    TButton* Btn_Cancel;
    TButton* Btn_Help;
    TDKRur0* Pipe;
    uint8_t OfferSelection;

    void TabData1GetCount(TObject* Sender, int32_t& count);
    void TabData1GetLine(TObject* Sender, int32_t row, std::string& line);
    void TabData1GetHint(TObject* Sender, int32_t row, int32_t col, std::string& hint);
    void ItemsDblClick(TObject* Sender);
};

// A button of the column beside a choice list: 78 × 25 at left, top, closing the window with
// modalResult.
TButton* NewChoiceButton(TForm* form, int left, int top, const std::string& caption, int modalResult);

// Runs the window on the row (255: none); the chosen DN as text, "0" for the program's choice,
// nothing when cancelled.
std::optional<std::string> ChoosePipeDn(TDKRur0* pipe, TComponent* owner, int currentRow, bool offerProgramSelection);
