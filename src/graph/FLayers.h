#pragma once
// The layers window in its mode for CAD drawings placed as pictures (mode 6): the drawing's
// layers with their colour index, pen width, visibility and plotting, edited one row at a time;
// "Стандартные" puts the drawing's own settings back; OK keeps the edits, the close button
// drops them. Adding, removing and moving layers belong to the other modes.
#include <memory>
#include <vector>

#include "controls/dxBarForm.h"

class TButton;
class TCheckBox;
class TComboBox;
class TCustomLayer;
class TEdit;
class TLabel;
class TListBox;
class TShape;

class TF_Layers : public TdxBar_Form {
public:
    using TLayerList = std::vector<std::unique_ptr<TCustomLayer>>;
    // Edits Edited in place; Standard gives the drawing's own settings.
    TF_Layers(TComponent* AOwner, uint8_t Mode, TLayerList& Edited, const TLayerList* Standard);

    TListBox* Tab1;
    TShape* S_SampleLine;
    TLabel* L_Color;
    TComboBox* CB_Color;
    TLabel* L_Width;
    TEdit* ED_Width;
    TCheckBox* CB_Visible;
    TCheckBox* CB_Printable;
    TButton* Btn_StandardLayers;
    TButton* Btn_Ok;
    TButton* Btn_Cancel;
    TButton* Btn_Help;

    uint8_t Mode;

    // The row text of a layer.
    static std::string RowText(const TCustomLayer& Layer);

private:
    TLayerList& FEdited;
    const TLayerList* FStandard;
    bool FFilling = false;
    void Fill();
    void RowEnter();
    void EditorsChanged();
    void StandardLayersClick();
};

// The window over a working copy of the settings; true on OK.
bool EditDrawingLayers(TF_Layers::TLayerList& Edited, const TF_Layers::TLayerList& Standard);
