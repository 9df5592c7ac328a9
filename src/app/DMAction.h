#pragma once
// The program's one action list. Most actions act on the focused control (edit, combo box, table
// window, cell editor, catalog edit list); the scrolling, help and window actions have handlers
// of their own. Menu items and tool buttons of the windows take their captions, keys and
// enabling from these actions.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/ActionBarButton.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Bars.h"
#include "platform/gui/Menus.h"

class TCustomForm;
class TEditCatListBox;

// An action of the module with a handler of its own.
class TDMAction : public TAction {
public:
    using TAction::TAction;
};

class TDM_Actions : public TComponent {
public:
    TDM_Actions();
    TActionList* ActionList = nullptr;
    // Edit
    TCustomAction* act_EditExUndo = nullptr;
    TCustomAction* act_EditExRedo = nullptr;
    TCustomAction* act_EditExCut = nullptr;
    TCustomAction* act_EditExCopy = nullptr;
    TCustomAction* act_EditExPaste = nullptr;
    TCustomAction* act_EditExDelete = nullptr;
    TCustomAction* act_EditExInsRow = nullptr;
    TCustomAction* act_EditExDelRow = nullptr;
    TCustomAction* act_EditExSearch = nullptr;
    TCustomAction* act_EditExReplace = nullptr;
    TCustomAction* act_EditExSearchNext = nullptr;
    TCustomAction* act_EditExSelectAll = nullptr;
    TCustomAction* act_EditPullDown = nullptr;
    TCustomAction* act_EditAddPhrase = nullptr;
    TCustomAction* act_EditAddPhraseToReplace = nullptr;
    TCustomAction* act_EditTranslatePhrase = nullptr;
    TCustomAction* act_EditCatPhrase = nullptr;
    TCustomAction* act_EditSearchTextInPhrases = nullptr;
    TCustomAction* act_EditGoogleSearch = nullptr;
    TCustomAction* act_EditDeletePhrase = nullptr;
    TCustomAction* act_EditSkypePhone = nullptr;
    // EditKatLB
    TDMAction* act_EditKatLBOk = nullptr;
    TDMAction* act_EditKatLBCancel = nullptr;
    TDMAction* act_EditKatLBDelete = nullptr;
    TDMAction* act_EditKatLBInsert = nullptr;
    TDMAction* act_EditKatLBSelectAll = nullptr;
    TDMAction* act_EditKatLBOpen = nullptr;
    TDMAction* act_EditKatLBSave = nullptr;
    // View
    TCustomAction* act_ViewEditFormat = nullptr;
    TCustomAction* act_ViewSort = nullptr;
    TCustomAction* act_ViewZoomIn = nullptr;
    TCustomAction* act_ViewZoomOut = nullptr;
    TCustomAction* act_ViewZoomExt = nullptr;
    TCustomAction* act_ViewZoomAll = nullptr;
    TCustomAction* act_ViewZoomWindow = nullptr;
    TCustomAction* act_ViewZoomPrev = nullptr;
    TCustomAction* act_ViewZoomDynamic = nullptr;
    TCustomAction* act_ViewRepaint = nullptr;
    TCustomAction* act_ViewPan = nullptr;
    TCustomAction* act_ViewDrawProperties = nullptr;
    TDMAction* act_ViewScrollLeft = nullptr;
    TDMAction* act_ViewScrollRight = nullptr;
    TDMAction* act_ViewScrollUp = nullptr;
    TDMAction* act_ViewScrollDown = nullptr;
    TCustomAction* act_ViewEditLayers = nullptr;
    TCustomAction* act_ViewEditLabels = nullptr;
    // File: plotting of drawing windows and plot previews
    TCustomAction* act_FilePlot = nullptr;
    TCustomAction* act_FilePlotPrev = nullptr;
    TCustomAction* act_FilePlotFormat = nullptr;
    // File: table print and spreadsheet export
    TCustomAction* act_FileCopyEMFToClipboard = nullptr;
    TCustomAction* act_FileSaveDXF = nullptr;
    TCustomAction* act_FileSaveEMF = nullptr;
    TCustomAction* act_PrintTab = nullptr;
    TCustomAction* act_ExcelExport = nullptr;
    // PrintPrev
    TCustomAction* act_PrintPrevPageUp = nullptr;
    TCustomAction* act_PrintPrevPageDown = nullptr;
    TCustomAction* act_PrintPrevFirstPage = nullptr;
    TCustomAction* act_PrintPrevLastPage = nullptr;
    TCustomAction* act_PrintPrevGoToPage = nullptr;
    TCustomAction* act_PrintPrevPrint = nullptr;
    TCustomAction* act_PrintPrevFormat = nullptr;
    // PlotPrev
    TCustomAction* act_PlotPrevShowPagination = nullptr;
    TCustomAction* act_PlotPrevShowPageNumbers = nullptr;
    // Draw
    TCustomAction* act_DrawChangeLayer = nullptr;
    TCustomAction* act_DrawGroup = nullptr;
    TCustomAction* act_DrawUnGroup = nullptr;
    TCustomAction* act_DrawMirrorL = nullptr;
    TCustomAction* act_DrawMirrorR = nullptr;
    TCustomAction* act_DrawMirrorT = nullptr;
    TCustomAction* act_DrawMirrorB = nullptr;
    // Help
    TDMAction* act_HelpOnHelp = nullptr;
    TDMAction* act_HelpIndex = nullptr;
    TDMAction* act_HelpContents = nullptr;
    // Window
    TDMAction* act_WindowTile = nullptr;
    TDMAction* act_Windowrestore = nullptr;
    TDMAction* act_WindowMinimize = nullptr;
    TDMAction* act_WindowMaximize = nullptr;
    TDMAction* act_WindowCloseAll = nullptr;
    TDMAction* act_WindowCascade = nullptr;
    TDMAction* act_WindowTileHorizontal = nullptr;
    TDMAction* act_WindowTileVertical = nullptr;
    TDMAction* act_WindowArrangeIcons = nullptr;
    TDMAction* act_WindowClose = nullptr;
    TDMAction* act_WindowMinimizeAll = nullptr;

    // The action of that name, nil when the list has none.
    TCustomAction* FindAction(const std::string& Name) const;

private:
    void AddSharedActions();
    // The list's images: the icon of each action that has one (SharedActionIcons).
    void AddActionIcons();
};

// The shared actions that show an icon, with the icon of each.
const std::vector<std::pair<const char*, const char*>>& SharedActionIcons();

// A menu item that shows an action and runs it; RefreshActionItems brings the items of a menu up
// to date before it shows.
TMenuItem* NewActionMenuItem(TComponent* Owner, const std::string& Name, TCustomAction* Action);
void RefreshActionItems(TPopupMenu* Menu);

// The main window's child windows, the front one first.
std::vector<TCustomForm*> ChildWindows();
// The main window tiles its children one under the other (side by side) in its client area.
void TileChildWindows(bool SideBySide = false);
// It cascades them, each a step lower and further right, the active one in front.
void CascadeChildWindows();
// It lines the minimised children up along the bottom of its client area.
void ArrangeChildIcons();
// Asks each child window of the main window once to close; children that refuse stay open, and
// an exception while one closes is swallowed.
void CloseAllChildWindows();
// The catalog edit list that has the focus of the active form, nil when none.
TEditCatListBox* FocusedEditCatListBox();
// The one instance (created on first use).
TDM_Actions* DM_Actions();
class TDM_dxBarPopUpMenus;
// The shared print preview and plot preview menus on the preview actions.
void FillPreviewPopUpMenus(TDM_dxBarPopUpMenus& Menus);
struct TPlotPrevSharedActions;
// The actions the older plot preview's bars show.
TPlotPrevSharedActions PlotPrevSharedActions();
