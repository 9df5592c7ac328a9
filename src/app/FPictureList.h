#pragma once
// The list of the project's drawings: renaming, adding, removing and reordering them. Stored
// names begin with a kind letter ("R" for the first drawing, "K" for the others) that the list
// neither shows nor edits; the letters are written back when the window closes.
#include <functional>
#include <memory>
#include <vector>

#include "controls/dxBarForm.h"

class TButton;
class TEdit;
class TLabel;
class TListBox;
class THvVectPicture;

class TFPictureList : public TdxBar_Form {
public:
    using TPictures = std::vector<std::unique_ptr<THvVectPicture>>;
    // The list is the project's; NewPicture makes a drawing for it.
    TFPictureList(TComponent* AOwner, TPictures& Pictures, std::function<std::unique_ptr<THvVectPicture>()> NewPicture);

    TLabel* L_Pictures;
    TListBox* LB_Pictures;
    TLabel* L_Name;
    TEdit* ED_Name;
    TButton* BB_Add;
    TButton* BB_Remove;
    TButton* Btn_Up;
    TButton* Btn_Down;
    TButton* BB_Ok;
    TButton* BB_Help;

    // A name was edited, or a drawing added, removed or moved.
    bool NamesChanged = false;

private:
    TPictures& FPictures;
    std::function<std::unique_ptr<THvVectPicture>()> FNewPicture;
    bool FFilling = false;
    void Fill();
    void SetButtons();
    void ShowName();
    void Select(int Index);
    void ED_NameChange();
    void BB_AddClick();
    void BB_RemoveClick();
    void Move(int By);
    void FormClose();
};

// Shows the list modally over the project's drawings; true when something changed.
bool EditProjectPictures(TComponent* AOwner, TFPictureList::TPictures& Pictures,
                         std::function<std::unique_ptr<THvVectPicture>()> NewPicture);
