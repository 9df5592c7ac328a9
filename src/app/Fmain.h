#pragma once
// The main window: the frame of the program's windows, with the main menu, the program tool bar,
// the status bar and the autosave timer. Its other windows (drawings, result tables, error list,
// previews) are children known by their tags. The first paint finishes the program's start-up by
// opening the project.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/FileRoutines.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"

class TComboBox;
class TProgramToolBar;
class TDrawToolBar;
class TdxBar;
class TdxBarButton;
class TdxBarManager;
class TdxBarPopupMenu;
class TErrorItem16;
class TGraphObject16;
class TMainDataTables;
class TMainResultTables;
class TPanel;
class TDaneKat;
class TTimer;
class TVizards;

// The main window frees the object of this message (word parameter), then refreshes its buttons.
constexpr uint32_t FreeObjectMsg = 1125;

// Minutes counted by the autosave timer since the last save.
extern uint16_t AutosaveMinutes;

class TF_MainForm : public TForm {
public:
    // The project named by the arguments opens at the first paint (none: the start-up project).
    explicit TF_MainForm(TComponent* AOwner, std::vector<std::string> args = CommandLineArguments());
    ~TF_MainForm() override;

    // ---- children by tag
    bool BringChildToFront(int tag);
    TCustomForm* FindChild(int tag) const;
    bool ChildVisible(int tag) const;
    bool DataDrawingsOpen() const { return ChildVisible(1001); }
    bool ResultDrawingsOpen() const { return ChildVisible(1002); }
    // The windows that show the results file.
    static bool IsResultWindow(const TCustomForm* form);
    // The children in their order (the newest first).
    std::vector<TCustomForm*> Children() const;
    // The child in front (the active one), nil when none is shown.
    TCustomForm* ActiveChild() const;
    void CloseAllChildren();
    // The command goes to the control that has the keyboard focus; its answer.
    intptr_t SendCommandToFocus(uint16_t command);

    void UpdateCaption();
    void RefreshButtons();
    // The edit and table items as the window in front and its focus allow; runs as a menu opens.
    void RefreshEditMenu();
    void RefillLayersBox();
    void ShowStatusHint();
    void ApplyConfig();
    // Every child takes the program parameters' table font.
    void ApplyChildFonts();
    // The application's help handler: the page of the context in the help pages.
    bool ShowHelp(uint16_t command, intptr_t data, bool& callHelp);
    void Timer1Timer();

    // ---- the current object of the drawings (the tables and the error list point at it)
    // The object, and its counterpart in the other view, become the current objects of their
    // pictures and are brought into view in the data drawings window; nothing while that window
    // is not open.
    static void MarkCurrentObject(TGraphObject16* obj);
    // The same on the results drawings window, for the station that stands for the object.
    static void MarkCurrentResultObject(TGraphObject16* obj);
    static void ShowObjectInDataDrawings(TGraphObject16* obj);
    static void ShowObjectInResultDrawings(TGraphObject16* obj);
    // The object of an error entry marked on the results drawings (inResults, while results load)
    // or on the data drawings; only while a drawings window is open. True when it was found.
    static bool MarkErrorElement(const TErrorItem16& item, bool inResults);

    // ---- the project commands
    // Opens the file into a new project document; false when the user cancelled at the save
    // question. A file that cannot be read gives an empty untitled project (reported when
    // report is set).
    bool OpenProject(const std::string& fileName, bool report);
    void NewProject();
    void OpenProjectDialog();
    void SaveProject();
    void SaveProjectAs();

    bool FirstPaintPending = false;
    bool SkipCloseQuery = false;
    // How often the first paint ran its start-up (once in a run).
    int StartUpRuns = 0;

    TdxBarManager* BarManager = nullptr;
    // The right-click menus of edit boxes and tables that the shared containers show.
    TdxBarPopupMenu* PM_EDIT = nullptr;
    TdxBarPopupMenu* PM_Tab = nullptr;
    // The data tables of the drawings (their sources live as long as the window).
    TMainDataTables* DataTables = nullptr;
    TMainResultTables* ResultTables = nullptr;
    TPanel* P_ToolB_Program = nullptr;
    // The buttons of the program tool bar.
    TProgramToolBar* ProgramBar = nullptr;
    TComboBox* CBx_Layers = nullptr;
    // The drawing tool bar (mode and view buttons, the pages of element tools).
    TDrawToolBar* DrawBar = nullptr;
    TPanel* P_SatausBarAll = nullptr;
    TPanel* P_StatusBarText = nullptr;
    TTimer* Timer1 = nullptr;
    // The block catalogs and the storeys wizard, read from the catalog data folder at creation and
    // written back at the end (nil when another keeper was running already).
    TVizards* BlockWizards = nullptr;
    // The older catalog files the installation model reads (radiators, fittings, pipes), opened
    // at creation (nil when another holder was open already).
    TDaneKat* OlderCatalogs = nullptr;
    // The menu items by their names (File_New, File_Open ...).
    TdxBarButton* MenuItem(const std::string& name) const;
    // False for an item of a disabled top menu.
    bool MenuItemReachable(const std::string& name) const;
    // The loupe item follows the drawing module's loupe action (enabled, ticked while open).
    void RefreshMagnifierItem();
    // The help context of a menu item, 0 when it has none.
    int MenuHelpContext(const std::string& name) const;
    bool IsShortCut(uint16_t Key, TShiftState Shift) override;

protected:
    void PaintWindow(TCanvas& Canvas) override;
    void Dispatch(TMessage& Message) override;

private:
    void BuildMenu();
    // The menu items that share the drawing tool bar's commands.
    void BindToolBarCommands();
    void FirstPaint();
    void FormCloseQuery(bool& canClose);
    // The save question while the project is modified: false when the user cancels.
    bool AskToSaveChanges();
    // Drops the open windows and the results they showed before another project, or the project
    // under another name, comes.
    void DropProjectWindows();

    TdxBar* FMainMenuBar = nullptr;
    std::map<std::string, TdxBarButton*> FMenuItems;
    // The top menu each item stands in.
    std::map<std::string, std::string> FMenuTop;
    std::map<std::string, int> FMenuHelp;
    std::vector<TdxBarPopupMenu*> FMenus;
    std::vector<std::string> FArgs;
};

// The one main window, between its creation and its destruction.
extern TF_MainForm* F_MainForm;
// The start-up project "hvini.grd": the user's own, else the program folder's.
std::string StartUpProjectFile();
// The help: "<program name>.chm" (any case) in the program folder, either a folder of pages
// ("<context>.html" for each help context and "index.html" as the default topic) that the help
// window shows, or a help file that the desktop's viewer shows; the name looked for when neither
// is installed.
std::string HelpPagesFolder();
