#pragma once
// Dialogs over the layers of a picture: the editor of one layer's name, tools and switches,
// and the manager that lists every layer of a picture for editing, adding, removing, moving
// and choosing.
#include <cstdint>
#include <memory>
#include <string>

#include "controls/Basic16.h"
#include "platform/gui/Grids.h"
#include "platform/rtl/Classes.h"

class TButton;
class TCheckBox;
class TColorComboBox16;
class TEdit;
class TFontLB;
class TFontSizeEd;
class TFontSizeLB;
class TFontStyleLB;
class TLayer16;
class TFLayerManagerDlg;
class TMemo;
class TNotebook;
class TPenStyleComboBox16;
class TPenWidthComboBox16;
class TShape;
class TTabControl;
class TVectPicture16;

class TFLayerEdit : public TNoHelpForm {
public:
    explicit TFLayerEdit(TComponent* AOwner);

    TEdit* Ed_Name;
    TTabControl* Tabs;
    TNotebook* Pages;
    TShape* Shape_Sample;
    TPenStyleComboBox16* CBx_PenStyle;
    TColorComboBox16* CBx_PenColor;
    TPenWidthComboBox16* Cbx_PenWidth;
    TColorComboBox16* CBx_BrushColor;
    TFontLB* LB_FontName;
    TEdit* Ed_FontName;
    TFontStyleLB* LB_FontStyle;
    TEdit* Ed_FontStyle;
    TFontSizeLB* LB_FontSize;
    TFontSizeEd* Ed_FontSize;
    TMemo* Mem_Sample;
    TCheckBox* ChB_Visible;
    TCheckBox* ChB_Printable;
    TCheckBox* ChB_Frozen;
    TButton* Btn_Ok;
    TButton* Btn_Cancel;
    TButton* Btn_Help;

    // An empty name or an invalid font size keeps the form open.
    bool CloseQuery() override;
    // Shows the page (0 lines and fill, 1 fonts, 2 switches).
    void ShowPage(int index);
};

class TLayerEditor16 : public TComponent {
public:
    explicit TLayerEditor16(TComponent* AOwner);
    TLayer16* Layer = nullptr;
    // Edits Layer in the form; true when the changes were taken over (OK).
    bool Execute();
    // The form, made on the first Execute and kept.
    TFLayerEdit* Form() const { return FForm; }

private:
    TFLayerEdit* FForm = nullptr;
};

// The manager's grid: row selection, the switches' check boxes, keys and the column hints.
class TLayerGrid16 : public TDrawGrid {
public:
    TLayerGrid16(TComponent* AOwner, TFLayerManagerDlg& form);

protected:
    void DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;

private:
    TFLayerManagerDlg& FForm;
};

using TLayerManagerOptions = uint8_t;
enum TLayerManagerOption : TLayerManagerOptions {
    lmsEdit = 1, lmsAdd = 2, lmsRemove = 4, lmsSelect = 8, lmsCancel = 16, lmsHelp = 32
};

class TFLayerManagerDlg : public TNoHelpForm {
public:
    // Mode 0 chooses a layer, 1 edits the layers of the picture.
    TFLayerManagerDlg(TComponent* AOwner, TVectPicture16* picture, int mode, TLayerManagerOptions options);

    TLayerGrid16* Grid;
    TButton* Btn_Edit;
    TButton* Btn_Add;
    TButton* Btn_Remove;
    TButton* Btn_Up;
    TButton* Btn_Down;
    TButton* Btn_Select;
    TButton* Btn_Ok;
    TButton* Btn_Cancel;
    TButton* Btn_Help;
    TLayerEditor16* Editor;

    int Mode;
    TLayer16* ChosenLayer = nullptr;
    TVectPicture16* Picture;
    bool JustDoubleClicked = false;

    // The layer of the cursor row, nil when there is none.
    TLayer16* CurrentLayer() const;
    void EditCurrent();
    void AddLayer();
    void RemoveCurrent();
    void MoveCurrent(int delta);
    void ChooseCurrent();
    // Sets the buttons for the cursor row.
    void RowChanged();
    // Rows for the layers, the cursor on ChosenLayer.
    void Activated();

private:
    // Edits the copy until its name is free or the user cancels; true on OK.
    bool EditCopy(TLayer16& copy, const TLayer16* original);
};

class TLayerManagerDlg16 : public TComponent {
public:
    explicit TLayerManagerDlg16(TComponent* AOwner);
    TLayerManagerOptions Options = lmsEdit | lmsAdd | lmsRemove | lmsSelect | lmsCancel | lmsHelp;
    // The picture whose layers are listed; nil disables the component.
    TVectPicture16* Picture = nullptr;

    void Execute(const std::string& name);
    // The chosen layer (OK), else nil.
    TLayer16* SelectLayer(const std::string& name);
    // The first layer named so (case-sensitive), or nil.
    TLayer16* FindLayer(const std::string& name) const;

private:
    int Run(int mode, const std::string& name, TLayer16*& chosen);
};

// Takes the layer and its objects out of the picture: every object leaves through the picture's
// removal path (selection, lists of the picture's owner, the undo step) before the layer goes,
// and the undo step is cleared. Nothing when the layer is not one of the picture's.
void RemoveLayerWithObjects(TVectPicture16& picture, TLayer16* layer);
