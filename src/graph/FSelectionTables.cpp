/*
 * Shows the property tables of the selected texts, graphics and reference points in one table
 * window, switched by tabs. Each tab carries its table kind as text; a tab change reads that kind,
 * puts the matching table data of the drawing module into the window and makes the matching
 * selection list current. The module asks for a table through a callback that this form takes over
 * in its constructor and gives back in its destructor.
 */
#include "graph/FSelectionTables.h"

#include "datafw/JwTabs.h"
#include "datafw/JwTabsExt.h"
#include "graph/DMGraph.h"
#include "platform/rtl/SysUtils.h"
#include "tables/Tab.h"
#include "tables/TabData.h"

TF_GraphTables::TF_GraphTables(TComponent* AOwner) : TForm(AOwner)
{
    SetName("F_GraphTables");
    SetBorderStyle(bsNone);
    TabSet = new TJwTabSetExt(this);
    TabSet->SetName("TabSet");
    TabSet->SetParent(this);
    TabSet->SetHeight(22);
    TabSet->SetAlign(alBottom);
    struct TTabDef {
        const char* Caption;
        const char* Kind;
        const char* Hint;
    };
    // The second value is the kind that TabSetChange parses and ShowTable compares. A new tab also
    // needs its case in the switch of TabSetChange.
    for (const TTabDef& t : {TTabDef{"Teksty", "1", "Tabela służąca do edycji tekstów."},
                            TTabDef{"Grafika", "2", "Tabela służąca do edycji elementów graficznych."},
                            TTabDef{"Punkty referencyjne", "3", "Punkty łączenia i wstawiania obiektów"}}) {
        TTabItem* item = TabSet->GetTabs()->AddTab(t.Caption);
        item->Symbol = t.Kind;
        item->SetHint(t.Hint);
    }
    T_Data = new TTab(this);
    T_Data->SetName("T_Data");
    T_Data->SetParent(this);
    T_Data->SetAlign(alClient);
    TabSet->OnChange = [this](TObject*, int Tab) { TabSetChange(Tab); };
    // A click on the tab already chosen shows its table again.
    TabSet->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
        if (Button != mbLeft) return;
        const int at = TabSet->TabAtPoint(X, Y);
        if (at >= 0 && at == TabSet->GetTabIndex()) TabSetChange(at);
    };
    if (DM_Graph) {
        FPreviousShowTable = DM_Graph->ShowTableCallback;
        DM_Graph->ShowTableCallback = [this](TDM_Graph* Sender, int32_t Kind) { ShowTable(Sender, Kind); };
    }
    // Done last, because the change of tab leads to TabSetChange, which needs the handler attached
    // and the table window made.
    TabSet->SetTabIndex(1);
}

TF_GraphTables::~TF_GraphTables()
{
    // The installed handler captures this form, so it must not outlive it.
    if (DM_Graph) DM_Graph->ShowTableCallback = FPreviousShowTable;
    // The table data belongs to the drawing module and lives on, so it is detached before the
    // table window goes.
    if (T_Data) T_Data->SetTabData(nullptr);
}

void TF_GraphTables::TabSetChange(int32_t Position)
{
    if (!DM_Graph) return;
    // An open cell editor belongs to the table shown so far and has to be closed before other data
    // takes its place.
    if (T_Data->GetTabData() && T_Data->HasEditor()) T_Data->EndEdit(false);
    TTabItem* tab = TabSet->GetTabByIndex(Position);
    if (!tab) return;
    int32_t kind = 0;
    if (!TryStrToInt(tab->Symbol, kind)) return;
    switch (kind) {
    case 1:
        T_Data->SetTabData(DM_Graph->TD_TxtItems);
        DM_Graph->CurrentSelectionList = &DM_Graph->TextSelection;
        break;
    case 2:
        T_Data->SetTabData(DM_Graph->TD_GraphItems);
        DM_Graph->CurrentSelectionList = &DM_Graph->GraphicSelection;
        break;
    case 3:
        T_Data->SetTabData(DM_Graph->TD_RefPoints);
        DM_Graph->CurrentSelectionList = &DM_Graph->RefPointSelection;
        break;
    default:
        return;
    }
    // The current table and the current list are changed together, so both refer to the same kind
    // of object. An unknown kind returns earlier and changes neither.
    DM_Graph->CurrentSelectionTable = T_Data->GetTabData();
    T_Data->GetTabData()->DataChanged();
}

void TF_GraphTables::ShowTable(TDM_Graph*, int32_t Kind)
{
    const std::string key = IntToStr(Kind);
    for (int i = 0; i < TabSet->GetTabs()->Count(); ++i) {
        TTabItem* tab = TabSet->GetTabByIndex(i);
        if (!tab || tab->Symbol != key) continue;
        TabSet->SetTabIndex(i);
        return;
    }
}
