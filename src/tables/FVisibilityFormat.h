#pragma once
// The embedded editor of a view-format tree: one row per item of the format, one check column
// per output place. A change of a place with several rows selected sets every selected row.
#include <cstdint>
#include <functional>

#include "controls/dxBarForm.h"

class TAction;
class TActionList;
class TCustomItemViewFormat;
class TdxBar;
class TdxBarButton;
class TdxBarManager;
class TdxBarPopupMenu;
class TJwcxTreeList;
class TJwTreeListData;
class TPanel;
class TcxTreeListColumn;
class TcxTreeListNode;

using TVisibilityItemEvent = std::function<void(TObject* Sender, TCustomItemViewFormat* Item)>;

class TF_VisibilityFormat : public TdxBar_Form {
public:
    explicit TF_VisibilityFormat(TComponent* AOwner);
    ~TF_VisibilityFormat() override;

    TdxBarManager* BarManager;
    TdxBar* Bar;
    TPanel* dxBarDockControl1;
    TPanel* Panel1;
    TPanel* Panel2;
    TJwcxTreeList* PWcx_TreeList;
    TJwTreeListData* TLD_Format;
    // The columns of the places; nullptr while a place's column is hidden.
    TcxTreeListColumn* C_Description = nullptr;
    TcxTreeListColumn* C_IVAll = nullptr;
    TcxTreeListColumn* C_IVScreen = nullptr;
    TcxTreeListColumn* C_IVPrinter = nullptr;
    TcxTreeListColumn* C_IVFile = nullptr;
    TcxTreeListColumn* C_IVExcel = nullptr;
    TcxTreeListColumn* C_IVNo = nullptr;
    TcxTreeListColumn* C_IVAdd = nullptr;
    TdxBarButton* M_EditSelectFormat;
    TdxBarButton* M_AddStyle;
    TdxBarButton* M_applyFormat;  // the embedding dialog may free it
    TdxBarButton* M_MultiLine;
    TdxBarButton* M_FullCollapse;
    TdxBarButton* M_FullExpand;
    TdxBarButton* M_FullExpandNode;
    TdxBarButton* M_FullCollapseNode;
    TdxBarPopupMenu* PopupMenu;
    TActionList* ActionList;
    TAction* act_FullExpand;
    TAction* act_FullCollapse;
    TAction* act_FullExpandNode;
    TAction* act_FullCollapseNode;
    TAction* act_MultiLine;
    TAction* act_EditSelectFormat;
    TAction* act_AddStyle;
    TAction* act_applyFormat;

    TNotifyEvent ApplyHandler;
    TCustomItemViewFormat* ViewFormat = nullptr;  // the edited format; not owned

    void SetSelectHandler(TNotifyEvent Handler) { FSelectHandler = std::move(Handler); }
    void SetItemHandler(TVisibilityItemEvent Handler) { FItemHandler = std::move(Handler); }
    // Fills the tree with the links of the edited format's items.
    void LoadLinks();
    // Passes the nearest item at or above Node that begins a new data type to the item handler.
    void ReportItem(TcxTreeListNode* Node);
    // Internal: the tree's report of a changed cell value.
    void PWcx_TreeListEditValueChanged(TcxTreeListColumn* AColumn);
    // Internal: the description column takes the width the place columns leave.
    void FitDescriptionColumn();

private:
    void FormCreate();
    void FormDestroy();
    void BindColumns();
    void EditSelectFormat();
    void Relayout();

    TNotifyEvent FSelectHandler;
    TVisibilityItemEvent FItemHandler;
    bool FReportLocked = false;
};

// Prepares the visibility records for a format whose actual mode set is Modes (bit per place:
// 0 all, 1 none, 2 screen, 3 printer, 4 file, 5 spreadsheet).
void SetVisibilityPlaceColumns(uint8_t Modes, bool LimitOne);
