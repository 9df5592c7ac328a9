#pragma once
// The main window's drawing tool bar: the mode and view buttons, and the eleven pages of element
// and drawing tools under their tab set. A tool writes the drawing engine's tool state, cursor
// and target kinds and records its catalog item and variant in the project's tool-bar
// selections; the data drawings window's object factory then places the element at the click.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "drawing16/GraphObject16.h"

class TAction;
class TActionList;
class TBitmap;
class TComboBox;
class TComponent;
class TForm;
class TJwTabSetExt;
class TLookUpAction;
class TNotebook;
class TObject;
class TPanel;
class TPullDownSBtn16;
class TSpeedButton;
class TWinControl;

// The group index of the tools (at most one is down) and the tag of the commands that act once.
constexpr int DrawToolGroup = 99;
constexpr int DrawCommandTag = 99;
constexpr int DrawToolPageCount = 11;

// How a tool button's click sets the tool.
enum class TDrawToolFamily {
    Plain,          // state, cursor and targets of its row
    Pipe,           // pipe type from the tag, pipe buttons kept in step
    ShapedFitting,  // the keyword of its tag as fitting symbol
    Radiator,       // radiator from the button's list
    OtherReceiver,  // other-receiver kind from the tag
    FloorHeating,   // floor heating of the construction chosen
    Fitting,        // fitting from the button's list, then the valve-set rule
    Manifold,       // manifold from the button's list
    PipeManifold,   // the pipe manifold
    ManifoldGroup,  // manifold group from the button's list, cursor from the glyph
    HeatSource,     // heat-source kind from the tag
    Mixing,         // mixing-system kind from the tag
    Accessory,      // accessory kind from the tag
    Equipment,      // equipment chosen through a look-up action
    Picture,        // a picture prepared by the picture picker
    Link,           // linking the diagram to the plans
    Command,        // a wizard or multiplication command (tag 99)
};

// Valve-set rules of some fitting buttons.
enum class TValveSetRule { None, ValveSet, ValveSetOnePipe, ValveSetWithValve, ValveSetWithValveOnePipe, Orifice, OrificeOnePipe };

// The targets "53 55-58 60" as a set of kinds; empty text: none.
TKindSet16 DrawToolKinds(const char* text);

struct TDrawToolDef {
    int Page;              // 1 to 11; 0: the mode bar
    const char* Name;
    int Tag;
    TDrawToolFamily Family;
    int32_t State;
    int16_t Cursor;        // -1: by the rule of the family
    const char* Targets;   // nullptr: by the rule of the family
    int List;              // palette list of the pull-down (0 none)
    int PipeKind;          // pipe-type pull-down (-1 none)
    const char* Glyph;
    const char* Hint;
    TValveSetRule Rule;
};

// Every button of the pages, in page order.
const std::vector<TDrawToolDef>& DrawToolDefs();

class TDrawToolBar {
public:
    // Builds the tool bar on the main window (hidden until the data drawings are shown).
    explicit TDrawToolBar(TForm* owner, TComboBox* layersBox);

    TPanel* P_ToolB_Picture = nullptr;
    TPanel* P_DrawBar1 = nullptr;
    TPanel* P_DrawBar2 = nullptr;
    TNotebook* NB_DrawButtons = nullptr;
    TJwTabSetExt* JwTabSetExt1 = nullptr;
    TSpeedButton* SBtn_PicEdit = nullptr;
    TSpeedButton* SBtn_TabEdit = nullptr;
    TSpeedButton* SBtn_Select = nullptr;
    TPullDownSBtn16* PullDBtn_ScaleR = nullptr;
    TSpeedButton* SBtn_Repaint = nullptr;
    TSpeedButton* Btn_Pan = nullptr;
    TSpeedButton* SB_ZoomPrev = nullptr;
    TSpeedButton* SB_ZoomDynamic = nullptr;
    TActionList* ActionList1 = nullptr;

    // A button of the bar by its name (nullptr for a name it does not hold).
    TSpeedButton* Button(const std::string& name) const;
    TLookUpAction* Action(const std::string& name) const;
    const TDrawToolDef* DefOf(const TSpeedButton* button) const;
    std::vector<TSpeedButton*> Buttons() const;

    // ---- commands
    // Frees the pending picture and releases every other tool; shows the data drawings unless
    // the button is the select tool or open is off.
    void SelectToolButton(TSpeedButton* button, bool open);
    void SelectTool();
    void PicEditClick();
    void TabEditClick();
    void PanClick();
    void ZoomPrevClick();
    void ZoomDynamicClick();
    void RepaintClick();
    // The click of a tool or command button of the pages.
    void ToolClick(TSpeedButton* button);
    // The pull-down of a tool button of the pages.
    void ToolPullDown(TSpeedButton* button);
    // Tools and commands on or off together.
    void EnableDrawTools(bool on);
    // The buttons as the drawing windows open now want them.
    void RefreshToolButtons();
    // Copies the source's tag to the other pipe buttons and its pipe-type hint part to theirs.
    void SyncPipeTypeButtons(TSpeedButton* source);
    // The page of the tab's own index.
    void ShowPageOfTab(int oryginalIndex);
    // The equipment actions take the catalog look-ups of the equipment catalog modules that live
    // now; an action keeps its look-up while that module lives.
    void BindEquipmentLookUps();
    // The look-up action of an equipment button (nullptr for another button).
    TLookUpAction* ActionOfButton(const TSpeedButton* button) const;

private:
    void BuildModeBar();
    void BuildPages();
    void BuildActions();
    void EquipmentTool(TLookUpAction* action);
    void CommandClick(TSpeedButton* button);
    TForm* FOwner;
    TComboBox* FLayersBox;
    std::map<std::string, TSpeedButton*> FButtons;
    std::map<const TSpeedButton*, const TDrawToolDef*> FDefs;
    std::map<std::string, TLookUpAction*> FActions;
    bool FPanEnabled = true;
};

// Copies the selection of the data drawing one storey up (0), to the left (1) or to the right
// (2); only while the data drawings window is the active child. True when it ran.
bool MultiplyDrawing(int direction);
// A new block of the installation picture's selection.
void MakeBlockOfSelection();
