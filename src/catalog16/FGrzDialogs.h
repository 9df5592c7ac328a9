#pragma once
// The radiator windows of the radiator table: the placement and cover factors picked from
// pictured situations, and one size of a radiator's size table.
#include <optional>
#include <string>
#include <vector>

#include "controls/Basic16.h"

class TButton;
class TDKGrz0;
class TImage;
class TLabel;
class TPanel;
class TRadioButton;
class TTabData16;
class TTabGrid16;

// The factor of the checked radio button of a dialog's panel; none when none is checked.
class TFGrzFactorDialog : public TNoHelpForm {
public:
    using TNoHelpForm::TNoHelpForm;
    // The caption of the first checked radio button of Panel1 with a Tag above 0.
    std::optional<std::string> CheckedFactor() const;

    TPanel* Panel1 = nullptr;
    TButton* Btn_Wybor = nullptr;
    TButton* Btn_Cancel = nullptr;
    TButton* Btn_Help = nullptr;

protected:
    void MakeButtons(int left, int top);
    TRadioButton* MakeRadio(int tag, const std::string& caption, int left, int top);
    void Choose(TObject*) { SetModalResult(mrOk); }
};

class TFGrzUsytuowanie : public TFGrzFactorDialog {
public:
    explicit TFGrzUsytuowanie(TComponent* owner);
    TRadioButton* RB_1;
    TRadioButton* RB_2;
    TRadioButton* RB_3;
    std::vector<TLabel*> Labels;
};

class TFGrzOsloniecie : public TFGrzFactorDialog {
public:
    explicit TFGrzOsloniecie(TComponent* owner);
    // RB_1 .. RB_22 by their number.
    TRadioButton* RB(int number) const { return FRadios.at(static_cast<size_t>(number - 1)); }
    std::vector<TImage*> Images;

private:
    std::vector<TRadioButton*> FRadios;
};

class TFGrzSelNL : public TNoHelpForm {
public:
    TFGrzSelNL(TComponent* owner, TDKGrz0* radiator, bool withAutomaticRow);

    TTabGrid16* Items;
    TTabData16* TabData1;
    TButton* Btn_Wybor;
    TButton* Btn_Cancel;
    TButton* Btn_Help;
    TDKGrz0* Radiator;
    uint8_t AutomaticRow;

    void TabData1GetCount(TObject* Sender, int32_t& count);
    void TabData1GetLine(TObject* Sender, int32_t row, std::string& line);
    void TabData1GetHint(TObject* Sender, int32_t row, int32_t col, std::string& hint);
};

std::optional<std::string> RunPlacementDialog(TComponent* owner);
std::optional<std::string> RunCoverDialog(TComponent* owner);
// The size window for a radiator: "0" for the automatic row, the length or the element count.
std::optional<std::string> RunRadiatorSizeDialog(TComponent* owner, TDKGrz0* radiator, bool withAutomaticRow);
