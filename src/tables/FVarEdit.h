#pragma once
// The variables form: edits a catalog of variables in an older table and picks one of them.
#include <cstdint>
#include <string>

#include "platform/gui/Forms.h"

class TButton;
class TLabel;
class TPanel;
class TTab16;
class TTabData16;
class TVarKat;
struct TVarKatChoice;

class TF_VarEdit : public TForm {
public:
    // In selection mode the form offers "Выбрать"; a blank help text hides the help panel.
    TF_VarEdit(TComponent* owner, TVarKat* cat, bool selectionMode, const std::string& helpText);
    ~TF_VarEdit() override;

    TVarKat* Cat;
    TPanel* Panel_Help;
    TLabel* Label_Help;
    TPanel* Panel_Buttons;
    TButton* Btn_Select;
    TButton* Btn_OK;
    TButton* Btn_Cancel;
    TTabData16* TabData1;
    TTab16* Tab;

    void TabData1GetCount(TObject* Sender, int32_t& count);
    void TabData1GetLine(TObject* Sender, int32_t row, std::string& line);
    void TabData1GetHint(TObject* Sender, int32_t row, int32_t col, std::string& hint);
    void TabData1InsRow(TObject* Sender, int32_t row, bool& ok);
    void TabData1CheckCell(TObject* Sender, int32_t row, int32_t col, const std::string& text, bool& ok);

    // What the form answers once closed with that result: the trimmed symbol of the current row
    // after OK (the empty variables are then freed), and whether variables changed (the catalog
    // is then marked modified).
    TVarKatChoice Result(int modalResult);

protected:
    void KeyDown(uint16_t& Key, TShiftState Shift) override;

private:
    std::string FInitial;
};

// Runs the form on the catalog; the form keeps its last size for the next call.
TVarKatChoice RunVarEditForm(TVarKat* cat, TComponent* owner, bool selectionMode, const std::string& helpText);
