#pragma once
// The diagnostics window: the current catalog item's entries and the diagnostics file's entries,
// each in an error list, with the tool bar that picks the error levels shown.
#include <cstdint>
#include <functional>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"

class TAction;
class TActionList;
class TButton;
class TDM_Errors;
class TdxBar;
class TdxBarButton;
class TdxBarManager;
class TErrList;
class TErrListData;
class TSpeedButton;
class TTabControl;

// The level tool bar: one switch per error level, all levels, only errors, and showing the
// selected entry of the list data it is bound to.
class TF_ErrListItemsVisibility : public TCustomPanel {
public:
    explicit TF_ErrListItemsVisibility(TComponent* AOwner);
    ~TF_ErrListItemsVisibility() override;

    TErrListData* GetErrListData() const { return FData; }
    // Follows the list data; gives it a view format.
    void SetErrListData(TErrListData* Data);
    // The actions' states from the list data, and the buttons' from the actions.
    void UpdateActions();

    TActionList* ActionList = nullptr;
    TAction* act_msglHelp = nullptr;
    TAction* act_msglWarning = nullptr;
    TAction* act_msglSeriousWarning = nullptr;
    TAction* act_msglFatalError = nullptr;
    TAction* act_ShowAll = nullptr;
    TAction* act_ShowError = nullptr;
    TAction* act_Errors = nullptr;
    TAction* act_ShowOnlyFatalErrors = nullptr;
    TdxBarManager* BarManager = nullptr;
    TdxBar* Bar = nullptr;
    // The bar's button of an action.
    TdxBarButton* ButtonOf(const TAction* Action) const;
    // The bar laid out anew on the panel's width: the height of its rows.
    int BarHeight() const;
    // The bar's rows may have changed.
    std::function<void()> OnLayoutChanged;

private:
    void ToggleLevel(uint8_t Level);
    void SetLevels(uint8_t Levels);
    TErrListData* FData = nullptr;
};

class TF_ErrListExt : public TForm {
public:
    TF_ErrListExt(TComponent* AOwner, TDM_Errors* Module);
    ~TF_ErrListExt() override;

    // Ties the window to the button that shows it (nil: none); the button is raised when the
    // window goes.
    void BindButton(TSpeedButton* Button);
    TSpeedButton* GetButton() const { return FButton; }
    // The button was released: the window lets it go and the current item's entries are cleared.
    void ButtonReleased();
    // Tab 0 the current item's list, tab 1 the diagnostics file's (bound, and the file opened,
    // on first use); the level tool bar follows the list shown.
    void SelectTab(int Index);
    // The list shown now.
    TErrList* VisibleList() const;

    TTabControl* JwTabControl = nullptr;
    TButton* Btn_Help = nullptr;
    TErrList* ErrListCurrentData = nullptr;
    TErrList* ErrListGlobal = nullptr;
    TPanel* P_ErrItemsVisibility = nullptr;
    TF_ErrListItemsVisibility* ItemsVisibility = nullptr;

protected:
    void DoClose(TCloseAction& Action) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Resize() override;

private:
    void ArrangeControls();
    TDM_Errors* FModule;
    TSpeedButton* FButton = nullptr;
    bool FArranging = false;
};
