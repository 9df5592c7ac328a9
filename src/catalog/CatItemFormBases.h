#pragma once
// The chain of item forms of the product catalogs, plainest first: symbol and description with
// the status boxes and the error and help panels; the producer; a tab set with the
// documentation tab; the item's picture; the blocks tab. Product forms derive from one of them,
// build their own controls and then run FormCreate.
#include <string>
#include <utility>
#include <vector>

#include "catalog/CatItemForm.h"

class TCustomJwField;
class TDM_CustomDatCat;
class TF_CatItemBlocks;
class TF_DocItems;
class TJwDBCaptionLabel;
class TJwDBCheckBox;
class TJwDBDescriptionMemo;
class TJwDBEdit;
class TJwDBPictureWnd;
class TJwTabSetExt;
class TPanel;
class TShape;
class TSpeedButton;

class TF_CustomSDCatItem : public TCustomCatItemForm0 {
public:
    explicit TF_CustomSDCatItem(TComponent* AOwner, TCustomCat* Catalog = nullptr);

    TJwDBCaptionLabel* L_Symbol = nullptr;
    TJwDBCaptionLabel* L_Description = nullptr;
    TJwDBEdit* ED_Symbol = nullptr;
    TJwDBDescriptionMemo* MB_Description = nullptr;
    TJwDBCaptionLabel* L_NotUpdated = nullptr;
    TSpeedButton* SBtn_NotUpdated = nullptr;
    TJwDBCheckBox* CB_psVisible = nullptr;
    TJwDBCheckBox* CB_psPredefinied = nullptr;
    TJwDBCheckBox* CB_psNeedOrder = nullptr;
    TJwDBCheckBox* CB_psRemoved = nullptr;
    // Freed for good when the form is shown for a catalog that is not being edited.
    TPanel* P_Error = nullptr;
    TShape* S_Error = nullptr;
    TSpeedButton* JwSpeedButton5 = nullptr;
    TPanel* P_Help = nullptr;
    TSpeedButton* SB_Help = nullptr;
    TSpeedButton* Sbtn_ErrList = nullptr;

    virtual void ShowItem(TObject* Sender, TCatItem* Item, bool TakeData) {}
    virtual void ArrangeControls() {}
    // The object linked to the record of the symbol edit's field; nullptr without one.
    TObject* GetEditedObject();

    void P_ErrorClick();
    void S_ErrorMouseDown(TMouseButton Button);
    void SBtn_NotUpdatedClick();
    void SB_HelpClick();
    // Down: the errors module shows its diagnostics window for the button; up: it frees it.
    void Sbtn_ErrListClick();
    void CB_psNeedOrderClick();
    // Both paint the removed box: a visible item may be a removed one.
    void CB_psVisibleClick();
    void CB_psRemovedClick();

protected:
    // Run by the product form once its controls exist; each override runs the inherited one first.
    virtual void FormCreate();
    void Resize() override;
    void DoShow() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    bool FCreated = false;
};

class TF_CustomSDPCatItem : public TF_CustomSDCatItem {
public:
    explicit TF_CustomSDPCatItem(TComponent* AOwner, TCustomCat* Catalog = nullptr);

    TJwDBCaptionLabel* L_Producer = nullptr;
    TJwDBEdit* ED_Producer = nullptr;
    TSpeedButton* SB_ProducerInfo = nullptr;

    void SB_ProducerInfoClick();
    // Binds symbol, description and producer to the module's fields, and the visible,
    // predefined, need-order and removed boxes to its flags with these captions.
    void BindCatalogFields(TDM_CustomDatCat& Module, const char* VisibleCaption, const char* PredefiniedCaption,
                           const char* NeedOrderCaption, const char* RemovedCaption);
};

class TF_CustomSDPTabCatItem : public TF_CustomSDPCatItem {
public:
    explicit TF_CustomSDPTabCatItem(TComponent* AOwner, TCustomCat* Catalog = nullptr);
    ~TF_CustomSDPTabCatItem() override;

    TJwTabSetExt* JwTabSet = nullptr;

    // Created on the first selection of the documentation tab; owned by the form.
    TF_DocItems* GetDocItems() const { return FDocItems; }
    void JwTabSetChange(int OryginalNewTab);
    bool IsDocTabSelected();
    // The OryginalIndex of the tab with the name; -1 when none has it.
    int FindTabByName(const std::string& Name) const;
    // The name of the selected tab; empty when none.
    std::string SelectedTabName();
    void RefreshDocItems();
    void ArrangeControls() override;
    virtual void TabChanged();

protected:
    void FormCreate() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Replaces the tabs by "caption|hint" texts and their names.
    void SetTabs(const std::vector<std::pair<std::string, std::string>>& CaptionsAndNames);
    // Where the documents pane stands: the client area above the tab set, 4 pixels in.
    TRect DocPaneBounds();

private:
    std::vector<std::string> FTabNames;  // by OryginalIndex
    int FDocTab = -1;
    TF_DocItems* FDocItems = nullptr;
};

class TF_CustomSDPPicTabCatItem : public TF_CustomSDPTabCatItem {
public:
    explicit TF_CustomSDPPicTabCatItem(TComponent* AOwner, TCustomCat* Catalog = nullptr);

    TJwDBPictureWnd* Pic_CatItem = nullptr;
    TJwDBEdit* ED_PictureSymbol = nullptr;
};

class TDM_CatCustomWithBloAndPic;

class TF_CustomSDPPicBloTabCatItem : public TF_CustomSDPPicTabCatItem {
public:
    explicit TF_CustomSDPPicBloTabCatItem(TComponent* AOwner, TCustomCat* Catalog = nullptr);

    TF_CatItemBlocks* GetBlocksPane() const { return FBlocks; }
    bool IsBlocksTabSelected();
    void ShowItem(TObject* Sender, TCatItem* Item, bool TakeData) override;
    void ArrangeControls() override;
    // The record fields of the item's picture, diagram block and plan block.
    virtual void GetBlockFields(TCustomJwField*& PictureField, TCustomJwField*& DiagramBlockField,
                                TCustomJwField*& PlanBlockField) = 0;

protected:
    void FormCreate() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The equipment forms' pages (basic data, pictures, documentation) and their head and
    // picture bound to the module's fields.
    void BindEquipmentHead(TDM_CatCustomWithBloAndPic& Module);

private:
    TRect BlocksPaneBounds();
    TF_CatItemBlocks* FBlocks = nullptr;
};
