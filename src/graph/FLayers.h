#pragma once
// The layers window: the layers of a picture in a table over the drawing module's layer record,
// with samples of the current layer's pen, brush and font. For CAD drawings placed as pictures
// (mode 6): name, colour index, pen width, visibility and plotting of the drawing's layers; OK
// keeps the edits, the close button drops them. For a picture's own layers (modes 0 to 5):
// editing, adding, removing, moving and choosing as the mode allows (5 read-only, 4 no adding
// or removing, below 2 and 3 choose). "Стандартные" puts the standard settings back.
#include <memory>
#include <vector>

#include "controls/dxBarForm.h"
#include "datafw/JwDB.h"

class TButton;
class TCustomLookUp;
class TCustomLayer;
class TDBTabData;
class TLabel;
class TLayer;
class TShape;
class TTab;
class TVectPicture;

class TF_Layers : public TdxBar_Form {
public:
    using TLayerList = std::vector<std::unique_ptr<TCustomLayer>>;
    // Edits Edited in place; Standard gives the drawing's own settings.
    TF_Layers(TComponent* AOwner, uint8_t Mode, TLayerList& Edited, const TLayerList* Standard);
    // The picture's own layers, the cursor on Chosen.
    TF_Layers(TComponent* AOwner, uint8_t Mode, TVectPicture& Picture, TLayer* Chosen);
    ~TF_Layers() override;

    TTab* Tab1;
    TDBTabData* TD_Layers;
    TShape* S_SampleRect;
    TShape* S_SampleLine;
    TLabel* L_Sample;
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

    // The row of the table cursor.
    int32_t CurrentRow() const;
    // The layers the table shows, in row order.
    std::vector<TCustomLayer*> Rows() const;

protected:
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;

private:
    TLayerList* FEdited = nullptr;
    const TLayerList* FStandard = nullptr;
    TVectPicture* FPicture = nullptr;
    std::vector<TCustomLayer*> FPreviousLayers;
    // The name column's own cell style, put back when the window goes (mode 6 fixes the names).
    TCustomJwField* FNameField = nullptr;
    TJwFieldGettabCellStyleEvent FNameCellStyle;
    // Mode 6: the pen colour column lists the drawing's 256 indexed colours; the field's own
    // look-up comes back when the window goes.
    TCustomJwField* FPenColorField = nullptr;
    TCustomLookUp* FPenColorLookUp = nullptr;
    void Build();
    TLayer* RowLayer() const;
    bool CanInsert() const;
    // The module's layer list follows the rows; the table shows them again.
    void RowsChanged();
    void RowEnter();
    void InsertRow(int32_t Row, bool& IsOk);
    void DeleteRow(int32_t Row, bool& IsOk);
    void MoveClick(int Delta);
    void SelectClick();
    void StandardLayersClick();
};

// The window over a working copy of the settings; true on OK.
bool EditDrawingLayers(TF_Layers::TLayerList& Edited, const TF_Layers::TLayerList& Standard);
