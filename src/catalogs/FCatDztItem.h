#pragma once
// The item form of a fitting: its symbol, description and producer above the general page
// (type, material, limits, uses, placement, features and connections), the page of its DN table
// with the presets of the current row, and the page of its temperature settings; and the dialog
// that asks for the kind of a new fitting.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "catalog/CatItemPages.h"
#include "platform/gui/Forms.h"

class TButton;
class TCatItem;
class TCheckBox;
class TDM_CatDzt;
class TGroupBox;
class TJwDBCheckBox;
class TJwDBTextLabel;
class TJwDBLookUpComboBox;
class TLookUp;
class TLookUpListBox0;
class TPanel;
class TTab;

// The section and name of the page the fitting forms remember.
inline constexpr const char* kDztFormSection = "FCatDZT";
inline constexpr const char* kDztFormTabName = "TabIndex";

class TCustomJwField;
class TJwDBEdit;
class TJwDBRecord;
class TWinControl;
// A caption label and an edit of the record's field, side by side; the edit.
// A state box of the field (withdrawn, on order) that takes the state's colour while ticked.
TCatStateCheckBox* DztStateBox(TWinControl* Parent, const char* Name, TCatColor State, TCustomJwField* Field, int Left,
                               int Top, int Width);
// The state row of an item form: the boxes on order (NeedOrderColour while ticked) and withdrawn
// (RemovedColour) with the visible box and the not-updated label beneath; the not-updated button
// shows the not-updated field's hint. The fields are the record's Prefix + "NeedOrder", "Removed",
// "Visible", "NotUpdated"; the controls' names take NamePrefix after "CB_", "L_" or "SBtn_".
class TSpeedButton;
struct TItemStateRow {
    TJwDBCaptionLabel* L_NotUpdated;
    TSpeedButton* SBtn_NotUpdated;
    TCatStateCheckBox* CB_NeedOrder;
    TCatStateCheckBox* CB_Removed;
    TJwDBCheckBox* CB_Visible;
};
TItemStateRow NewItemStateRow(TWinControl* Parent, TJwDBRecord* Record, const std::string& Prefix,
                              const std::string& NamePrefix, int Left, int Top, TColor NeedOrderColour,
                              TColor RemovedColour);
TJwDBEdit* DztFormRow(TWinControl* Parent, TJwDBRecord* Record, const char* Field, int Left, int Top, int EditWidth = 70);
class TF_CatItemBlocks;
class TPictureWnd;
// The pictures page of the manifold and radiator forms: the blocks pane filling the page, bound to
// the record's picture, diagram-block and plan-block fields. Leaving any of its symbol edits
// writes all three edits to their fields and draws the record's item again (Redraw).
TF_CatItemBlocks* DztBlocksPage(TWinControl* Page, TJwDBRecord* Record, std::function<void()> Redraw);
// Draws the item's blocks and picture in the pane and the picture also in Picture (nil: none).
void DztShowBlocks(TF_CatItemBlocks* Blocks, TPictureWnd* Picture, TCatItem* Item);
// A framed window "Pic_Item" of an item's picture, hidden until it has one.
TPictureWnd* DztPictureWnd(TWinControl* Parent, int Left, int Top, int Width, int Height);
// Shows the picture of the item's picture block, or hides the window when it has none.
void DztShowPicture(TPictureWnd* Picture, TCatItem* Item);

class TF_CatDztItem : public TF_CustomCatItem {
public:
    TF_CatDztItem(TComponent* AOwner, TDM_CatDzt* Module);
    ~TF_CatDztItem() override;

    void SetDisplayMode(TCatDisplayMode Value) override;
    void JwTabSetChange(int OryginalNewTab) override;
    void ArrangeControls() override;
    // The preset panel follows whether the module holds a preset row of the shown fitting (the
    // module calls this when the shown item or its current preset row changes).
    void ItemChanged();

    TJwDBLookUpComboBox* CB_TypExt = nullptr;
    TGroupBox* G_PropEndur = nullptr;
    TGroupBox* GB_UsageRange = nullptr;
    TGroupBox* GB_Localization = nullptr;
    TGroupBox* GB_Features = nullptr;
    TGroupBox* GB_AddFeatures = nullptr;
    TCheckBox* CB_Water = nullptr;
    TJwDBCheckBox* CB_CHSupply = nullptr;
    TJwDBCheckBox* CB_CHReturn = nullptr;
    TJwDBCheckBox* CB_CHSupplyorReturn = nullptr;
    TJwDBCheckBox* CB_OnCUPipeConn = nullptr;
    TJwDBCheckBox* CB_NeedOrder = nullptr;
    TJwDBCheckBox* CB_Removed = nullptr;
    TPanel* P_AddFittItems = nullptr;
    TPanel* P_Dn = nullptr;
    TTab* T_DnItems = nullptr;
    // The table of additional fittings on the general page (read-only).
    TTab* T_AddFittItems = nullptr;
    TPanel* P_Presets = nullptr;
    TJwDBTextLabel* L_ActivePresetsDn = nullptr;
    TTab* T_Presets = nullptr;
    TTab* T_TPresetItems = nullptr;

protected:
    void FormCreate() override;
    // The page is stored on every tab change, not on closing.
    void FormDestroy() override {}

private:
    TDM_CatDzt* FModule;
    bool FPresetsShown = false;
};

// The dialog that asks for the kind of a new fitting; the list ids are those the module's
// NewItemOfKind reads.
class TF_NewDztCatItem : public TForm {
public:
    explicit TF_NewDztCatItem(TComponent* AOwner);
    ~TF_NewDztCatItem() override;

    TLookUp* LUp_Kinds() const { return FKinds.get(); }
    TLookUpListBox0* LB_Kinds = nullptr;
    TButton* Btn_OK = nullptr;
    TButton* Btn_Cancel = nullptr;
    TButton* Btn_Help = nullptr;
    // The id of the chosen entry; the empty integer without one.
    int32_t ChosenId() const;

    // Asks for the kind; false when the dialog ends other than with OK.
    static bool Execute(TComponent* Owner, int32_t& Id);

private:
    std::unique_ptr<TLookUp> FKinds;
};
