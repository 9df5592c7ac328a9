#pragma once
// The window of the pictures gluer: the list of sheets, the working drawing with its command
// bar and the value of the current command.
#include <cstdint>
#include <map>
#include <string>

#include "platform/gui/Forms.h"

class TButton;
class TCatPictureForGlueBlockItem;
class TCheckBox;
class TDrawWnd;
class TEdit;
class TLabel;
class TListBox;
class TPanel;

class TF_GraphPicturesGluer : public TForm {
public:
    explicit TF_GraphPicturesGluer(TComponent* AOwner);
    ~TF_GraphPicturesGluer() override;

    TListBox* LB_Items;
    TLabel* L_Counter;
    TDrawWnd* DrawWnd;
    TPanel* P_Command;
    TLabel* CL_Command;
    TEdit* ED_Command;
    TLabel* UL_Command;
    TCheckBox* CB_Command;
    TButton* Btn_Ok;
    TButton* Btn_Cancel;
    // The actions by name ("act_Open", "act_Glue" ...), as buttons.
    std::map<std::string, TButton*> Actions;

    // The sheet of the list's current line; nil when none.
    TCatPictureForGlueBlockItem* SelectedItem() const;
    void RefreshList();
    // Enables the actions and shows the command panel as the gluer's state asks.
    void UpdateActions();

private:
    TButton* AddAction(const std::string& Name, const std::string& Caption, TWinControl* Parent, int32_t Left,
                       int32_t Top, int32_t Width, const std::function<void()>& Run);
    void ListDblClick();
    void ValueChanged();
    void CloseQuery(bool& CanClose);
};
