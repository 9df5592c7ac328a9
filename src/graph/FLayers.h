#pragma once
// The layers window. For CAD drawings placed as pictures (mode 6): the drawing's layers with
// their colour index, pen width, visibility and plotting, edited one row at a time;
// "Стандартные" puts the drawing's own settings back; OK keeps the edits, the close button
// drops them. For a picture's own layers (modes 0 to 5): editing, adding, removing, moving
// and choosing as the mode allows (5 read-only, 4 no adding or removing, below 2 and 3 choose).
#include <memory>
#include <vector>

#include "controls/dxBarForm.h"

class TButton;
class TCheckBox;
class TComboBox;
class TCustomLayer;
class TLayer;
class TVectPicture;
class TEdit;
class TLabel;
class TListBox;
class TShape;

class TF_Layers : public TdxBar_Form {
public:
    using TLayerList = std::vector<std::unique_ptr<TCustomLayer>>;
    // Edits Edited in place; Standard gives the drawing's own settings.
    TF_Layers(TComponent* AOwner, uint8_t Mode, TLayerList& Edited, const TLayerList* Standard);
    // The picture's own layers, the cursor on Chosen.
    TF_Layers(TComponent* AOwner, uint8_t Mode, TVectPicture& Picture, TLayer* Chosen);
    ~TF_Layers() override;

    TListBox* Tab1;
    TShape* S_SampleLine;
    TLabel* L_Color;
    TComboBox* CB_Color;
    TLabel* L_Width;
    TEdit* ED_Width;
    TCheckBox* CB_Visible;
    TCheckBox* CB_Printable;
    TButton* Btn_StandardLayers;
    TButton* Btn_Add;
    TButton* Btn_Remove;
    TButton* SBtn_Up;
    TButton* SBtn_Down;
    TButton* Btn_Select;
    TButton* Btn_Close;
    TButton* Btn_Ok;
    TButton* Btn_Cancel;
    TButton* Btn_Help;

    uint8_t Mode;
    // The layer chosen (Btn_Select, or OK in the picture modes).
    TLayer* ChosenLayer = nullptr;

    void AddClick();
    void RemoveClick();
    void MoveClick(int Delta);
    void SelectClick();

    // The row text of a layer.
    static std::string RowText(const TCustomLayer& Layer);

private:
    TLayerList* FEdited = nullptr;
    const TLayerList* FStandard = nullptr;
    TVectPicture* FPicture = nullptr;
    std::vector<TCustomLayer*> FPreviousLayers;
    bool FFilling = false;
    void Build();
    std::vector<TCustomLayer*> Rows() const;
    TLayer* RowLayer() const;
    bool CanInsert() const;
    void Fill();
    void RowEnter();
    void EditorsChanged();
    void StandardLayersClick();
};

// The window over a working copy of the settings; true on OK.
bool EditDrawingLayers(TF_Layers::TLayerList& Edited, const TF_Layers::TLayerList& Standard);
