#pragma once
// The item form of a block catalog item: the item's fields, its picture in a drawing window with
// the drawing tools, the buttons that place the block's special points, the scale dialog, the
// layer box of the picture, previews of the picture and the list of the catalog's other blocks.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalog/CatItemForm.h"

class TCatBlockItem;
class TCatItem;
class TCatListBox;
class TCheckBox;
class TComboBox;
class TCustomAction;
class TCustomLookUp;
class TDrawWnd;
class TDrawWndConfig;
class TF_GraphDrawWnd;
class TF_GraphTables;
class TJwDBEdit;
class TJwTabSetExt;
class TLabel;
class TLookUpComboBox;
class TLookUpList;
class TNotebook;
class TNumEdit;
class TPanel;
class TSpeedButton;
class TTypesComboBox;
class TVectPicture;
class ToxScrollPane;
class ToxSplit;
class TdxBar;
class TdxBarButton;
class TdxBarManager;
class TdxBarPopupMenu;

// What the block item form asks of the shell: the components besides the drawing module whose
// actions its tool bars take (the shell's action module, once it is made); none until the shell's
// answer is installed.
class TBlockFormServices {
public:
    virtual ~TBlockFormServices() = default;
    virtual std::vector<TComponent*> BlockFormActionSources();
};
TBlockFormServices* SetBlockFormServices(TBlockFormServices* Services);
TBlockFormServices& BlockFormServices();

// The action of that name among the drawing data module's components and the shell's sources; nil
// when none has it.
TCustomAction* FindBlockToolAction(const std::string& Name);

// The block's picture drawn into the rectangle without its simple insertion points, which go back
// to the end of the base layer's list in their former order.
void DrawBlockSample(TVectPicture* Picture, TCanvas& Canvas, const TRect& Rect);

class TF_CatBlockItem : public TCustomCatItemForm0 {
public:
    explicit TF_CatBlockItem(TComponent* AOwner);
    ~TF_CatBlockItem() override;

    ToxSplit* oxSplit;
    ToxScrollPane* oxP_Properties;
    ToxScrollPane* oxP_DrawRight;
    ToxScrollPane* oxP_Tab;
    TPanel* oxPane3;
    TJwTabSetExt* JwTabSetExt;
    TNotebook* Notebook;
    TLabel* L_AvaiableBlocks;
    TTypesComboBox* CB_SelAvaiableBlocksTyp;
    TCatListBox* LB_Blocks;

    TJwDBEdit* ED_Symbol;
    TSpeedButton* Sbtn_Rename;
    TSpeedButton* Sbtn_Scale;
    TSpeedButton* Sbtn_Test;
    TSpeedButton* SpeedButton1;
    TCheckBox* PF_AutoScale;
    TCheckBox* CB_DKEDITDrawMode;
    TNumEdit* NumEdit1;
    TNumEdit* NumEdit2;
    std::unique_ptr<TCustomLookUp> LookUp1;
    TLookUpList* LUpL_SamplePicture;
    TLookUpComboBox* CB_SamplePicture;

    // The tool bar: the bound actions' buttons, the six point buttons and the layer box.
    TdxBarManager* dxBarManager;
    TdxBar* ToolBar;
    TdxBar* ToolBar2;
    TPanel* P_Tools;
    TComboBox* dxCB_Layers;
    TdxBarPopupMenu* PM_InsertPicture;
    // dxBarButton24, 23, 25, 26, 27, 28: simple insertion, connection, insertion, vertical and
    // horizontal mirror and rotation points.
    std::array<TdxBarButton*, 6> PointButtons{};
    // The names of the actions the tool bar found and bound.
    std::vector<std::string> BoundActions;

    // The drawing pane "DrawRight2" in oxPane3 and its window; the selection tables "DrawTabData2"
    // in oxP_Tab.
    TF_GraphDrawWnd* DrawRight2;
    TDrawWnd* DrawWnd;
    std::unique_ptr<TDrawWndConfig> DrawConfig;
    TF_GraphTables* DrawTabData2;

    TCatBlockItem* GetItem() const { return FItem; }
    // The catalog window shows another item (nil: none).
    void ShowItem(TCatItem* Item);
    void ShowItemPicture();
    // Arms the point tool of button Index (0 .. 5 as PointButtons).
    void PointButtonClick(int Index);
    void Sbtn_ScaleClick();
    void Sbtn_RenameClick();
    void JwTabSetExtChange(int NewTab);
    void dxCB_LayersDropDown();
    void dxCB_LayersChange();
    void NumEdit1Change();
    void NumEdit2Change();
    TVectPicture* LookUp1GetPicture() const;
    bool GetLayersDroppedDown() const { return FLayersDroppedDown; }

protected:
    void DoShow() override;

private:
    void BuildToolBar();
    void BuildDefaultPage(TWinControl* Page);
    void BuildGLPage(TWinControl* Page);
    void dxCB_LayersDrawItem(int Index, TRect Rect, uint32_t State);
    TCatBlockItem* FItem = nullptr;
    bool FLayersDroppedDown = false;
};
