#pragma once
// The dialog that chooses the columns a table shows (mode 0) or the column it is sorted by
// (mode 1) from a list of titles. A title "%" + code + text is no column: "%G" names the
// first-line-only group, any other code its check box.
#include <cstdint>
#include <string>

#include "controls/dxBarForm.h"
#include "datafw/JwDB.h"

class TButton;
class TCheckBox;
class TGroupBox;
class TJwCheckBoxGroup;
class TJwRadioGroup;
class TPanel;
class TStrings;

class TF_SortFormat : public TdxBar_Form {
public:
    TF_SortFormat(TComponent* AOwner, uint8_t Mode, bool FirstLineOnly, int64_t Value, const TStrings& Titles);

    TJwRadioGroup* RadioGroup;
    TPanel* P_Bottom;
    TPanel* P_Buttons;
    TButton* Btn_OK;
    TButton* Btn_Cancel;
    TButton* Btn_Help;
    TJwCheckBoxGroup* CheckBoxGroup;
    TGroupBox* GB_FirstLineOnly;
    TCheckBox* CB_FirstLineOnly;

    // The column mask in mode 0, the key in mode 1.
    int64_t GetValue() const { return FValue; }
    bool GetFirstLineOnly() const { return FFirstLineOnly; }

private:
    void FormCreate();
    void FormShow();
    void FormCloseQuery(bool& CanClose);
    void CB_FirstLineOnlyClick();
    void Layout(double Factor);

    uint8_t FMode;
    const TStrings& FTitles;
    int FCodeTitles = 0;
    int64_t FValue;
    bool FFirstLineOnly;
    bool FMayHaveNoColumn = false;
};

// The record views' sort and column commands open the dialog.
class TSortFormatForms : public TSortFormatServices {
public:
    bool ChooseSortFormat(TComponent* Data, const TStringList& Titles, uint8_t Mode, const std::string& Caption,
                          int64_t& Value) override;
};
// The tables' answer, which the shell installs.
TSortFormatForms& SortFormatForms();
