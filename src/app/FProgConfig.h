#pragma once
// The dialog of the program's working parameters "Параметры работы программы": saving, what the
// main window shows, the table font and the numbering of new floors.
#include <string>

#include "platform/gui/Forms.h"

class TButton;
class TCheckBox;
class TConfig;
class TEdit;
class TFontLB;
class TFontSizeEd;
class TFontSizeLB;
class TFontStyleLB;
class TMemo;
class TNotebook;
class TNumEdit16;
class TRadioButton;
class TTabControl;

class TFProgConfig : public TForm {
public:
    enum TPageNo : int { pgSaving, pgView, pgFonts, pgNumbering };

    explicit TFProgConfig(TComponent* owner);

    void LoadFrom(const TConfig& config);
    void StoreTo(TConfig& config) const;
    void ShowPage(int index);
    // The interval field follows its switch, the status-line hints follow the status line.
    void UpdateEnabled();
    // Leaving the interval field checks its range (not when the focus goes to the cancel button);
    // OK checks it again and brings the field back.
    bool CheckAutoSaveTime(bool focus);

    TTabControl* Tabs;
    TNotebook* Pages;
    TCheckBox* CB_DataAutoSave;
    TCheckBox* CB_ConfigAutoSave;
    TCheckBox* CB_LayOutAutoSave;
    TCheckBox* CB_BackUpData;
    TCheckBox* CB_DataAutoSaveAfter;
    TNumEdit16* ED_AutoSaveTime;
    TCheckBox* Cb_SaveDataBeforeCalc;
    TCheckBox* CB_ShowSpeedBar;
    TCheckBox* CB_ShowStatusLine;
    TCheckBox* CB_ShowStatusLineHint;
    TCheckBox* CB_ShowHint;
    TCheckBox* CB_ExtCat;
    TEdit* Ed_FontName;
    TFontLB* LB_FontName;
    TEdit* Ed_FontStyle;
    TFontStyleLB* LB_FontStyle;
    TFontSizeEd* Ed_FontSize;
    TFontSizeLB* LB_FontSize;
    TMemo* Mem_Sample;
    TRadioButton* RB_IncPomNo100;
    TRadioButton* RB_IncPomNo1000;
    TRadioButton* RB_IncPrzNo100;
    TRadioButton* RB_IncPrzNo1000;
    TButton* Btn_Ok;
    TButton* Btn_Cancel;

    // OK is refused while the font size is invalid (the fonts page is shown first).
    bool CloseQuery() override;

private:
    std::string FLoadedFontName, FShownFontName;
};

// Runs the dialog on the parameters; true (and the values taken over) when the user confirmed.
bool EditProgConfig(TConfig& config, TComponent* owner);
