#pragma once
// The small dialog that scales a block's picture by a fixed factor; the line chosen last is kept
// in the settings.
#include <cstdint>
#include <memory>

#include "controls/dxBarForm.h"

class TButton;
class TCustomLookUp;
class TListBox;

class TF_SelecBlockScale : public TdxBar_Form {
public:
    explicit TF_SelecBlockScale(TComponent* AOwner);
    ~TF_SelecBlockScale() override;

    // The factors: the id of each line is the new size in percent.
    std::unique_ptr<TCustomLookUp> LookUp1;
    TListBox* LB_Items;
    TButton* Btn_Ok;
    TButton* Btn_Cancel;
    TButton* Btn_Help;
    // The id of the chosen line; 0 when none is chosen.
    int32_t ChosenPercent() const;
};

// The dialog over the picture: on OK with a line chosen, every layer, the label and object
// layers and the origin are scaled by the chosen percent / 100. Answers whether it scaled.
class TVectPicture;
bool ScaleBlockPicture(TVectPicture* Picture);
