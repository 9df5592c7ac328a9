#pragma once
// The variables window: the table of a variables catalog in which the user defines the variables
// and, opened from an input field, picks one of them for that field.
#include <cstdint>
#include <functional>
#include <string>

#include "controls/dxBarForm.h"

class TButton;
class TLabel;
class TPanel;
class TTab;
class TVarCat;

class TF_CatVar : public TdxBar_Form {
public:
    // Mode 2: definition only (no choosing).
    TF_CatVar(TComponent* AOwner, int32_t AHelpContext, int Mode, const std::string& HelpText, TVarCat* Cat);
    ~TF_CatVar() override;

    TPanel* Panel_Help = nullptr;
    TLabel* L_Help = nullptr;
    TPanel* P_Tab = nullptr;
    TTab* Tab_Var = nullptr;
    TButton* Btn_Apply = nullptr;
    TButton* Btn_Select = nullptr;
    TButton* Btn_Cancel = nullptr;
    TButton* Btn_Help = nullptr;

    TVarCat* Cat = nullptr;
    // The symbol of the variable chosen (empty until the window closes with a choice).
    std::string ChosenText;
    // The window was closed with the Enter key.
    bool ClosedByEnter = false;

    // Re-reads every field bound to the catalog and refreshes their records.
    void Btn_ApplyClick();
    bool CloseQuery() override;

protected:
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void Resize() override;

private:
    void LayoutHelp();
    void PackCat();
    std::string FHelpText;
    int FMode = 0;
};
