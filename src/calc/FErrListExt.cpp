#include "calc/FErrListExt.h"

#include <algorithm>

#include "calc/DMErrors.h"
#include "calc/DiagLists.h"
#include "calc/ErrList.h"
#include "foundation/Settings.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Bars.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Notebooks.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StringList.h"

namespace {
constexpr int ErrListExtBarHeight = 25;
constexpr int ErrListExtMargin = 4;
constexpr int ErrListExtHelpWidth = 75;
constexpr int ErrListExtHelpHeight = 25;
constexpr uint8_t ErrListExtStore = 1;
constexpr uint8_t LevelBit(uint8_t level) { return static_cast<uint8_t>(1u << level); }
} // namespace

// ================================================================ TF_ErrListItemsVisibility

TF_ErrListItemsVisibility::TF_ErrListItemsVisibility(TComponent* AOwner) : TCustomPanel(AOwner)
{
    SetName("F_ErrListItemsVisibility");
    SetBevelOuter(bvNone);
    SetHeight(ErrListExtBarHeight);
    ActionList = new TActionList(this);
    BarManager = new TdxBarManager(this);
    Bar = BarManager->AddBar("ErrItemsVisibility");
    const auto make = [this](const char* name, const char* caption, TdxBarButtonStyle style, bool beginGroup) {
        auto* action = new TAction(this);
        action->SetName(name);
        action->Caption = caption;
        action->Hint = caption;
        action->SetActionList(ActionList);
        auto* button = new TdxBarButton(this, BarManager);
        button->SetName(std::string("bbtn_") + (name + 4));
        button->Caption = caption;
        button->Hint = caption;
        button->SetButtonStyle(style);
        button->OnClick = [action](TObject*) { action->Execute(); };
        TdxBarItemLink* link = Bar->ItemLinks()->Add();
        link->SetItem(button);
        link->SetBeginGroup(beginGroup);
        return action;
    };
    act_msglHelp = make("act_msglHelp", "Информация", bsChecked, false);
    act_msglWarning = make("act_msglWarning", "Предупреждение", bsChecked, false);
    act_msglSeriousWarning = make("act_msglSeriousWarning", "Серьезное предупреждение", bsChecked, false);
    act_msglFatalError = make("act_msglFatalError", "Ошибка", bsChecked, false);
    act_ShowAll = make("act_ShowAll", "Все", bsDefault, true);
    act_ShowOnlyFatalErrors = make("act_ShowOnlyFatalErrors", "Отабразить только серьезные ошибки", bsDefault, false);
    act_Errors = make("act_Errors", "Серьезные ошибки", bsDefault, false);
    act_ShowError = make("act_ShowError", "Показать ошибку", bsDefault, true);

    act_msglHelp->OnExecute = [this](TObject*) { ToggleLevel(msglHelp); };
    act_msglWarning->OnExecute = [this](TObject*) { ToggleLevel(msglWarning); };
    act_msglSeriousWarning->OnExecute = [this](TObject*) { ToggleLevel(msglSeriousWarning); };
    act_msglFatalError->OnExecute = [this](TObject*) { ToggleLevel(msglFatalError); };
    act_ShowAll->OnExecute = [this](TObject*) { SetLevels(AllMsgLevels); };
    act_ShowOnlyFatalErrors->OnExecute = [this](TObject*) { SetLevels(LevelBit(msglFatalError)); };
    act_ShowError->OnExecute = [this](TObject*) {
        if (FData) FData->ShowError();
    };
    // A static indicator: it does nothing.
    act_Errors->OnExecute = [](TObject*) {};
    Bar->CreateControl(this);
    UpdateActions();
}

TF_ErrListItemsVisibility::~TF_ErrListItemsVisibility() { SetErrListData(nullptr); }

TdxBarButton* TF_ErrListItemsVisibility::ButtonOf(const TAction* Action) const
{
    const std::string name = "bbtn_" + Action->GetName().substr(4);
    for (int i = 0; i < BarManager->ItemCount(); ++i)
        if (BarManager->Items(i)->GetName() == name) return dynamic_cast<TdxBarButton*>(BarManager->Items(i));
    return nullptr;
}

void TF_ErrListItemsVisibility::SetErrListData(TErrListData* Data)
{
    if (FData) FData->OnRebuilt = nullptr;
    FData = Data;
    if (FData) {
        FData->OnRebuilt = [this] { UpdateActions(); };
        FData->SetHasViewFormat(true);
    }
    UpdateActions();
}

void TF_ErrListItemsVisibility::ToggleLevel(uint8_t Level)
{
    if (!FData) return;
    SetLevels(FData->ViewFormat()->ErrorLevelsVisiblity ^ LevelBit(Level));
}

void TF_ErrListItemsVisibility::SetLevels(uint8_t Levels)
{
    if (FData) FData->SetLevelsVisible(Levels);
}

void TF_ErrListItemsVisibility::UpdateActions()
{
    const uint8_t shown = FData && FData->ViewFormat() ? FData->ViewFormat()->ErrorLevelsVisiblity : AllMsgLevels;
    const bool fatalPresent = FData && (FData->LevelsPresent & LevelBit(msglFatalError)) != 0;
    const std::pair<TAction*, uint8_t> levels[] = {{act_msglHelp, msglHelp},
                                                   {act_msglWarning, msglWarning},
                                                   {act_msglSeriousWarning, msglSeriousWarning},
                                                   {act_msglFatalError, msglFatalError}};
    for (const auto& [action, level] : levels) {
        action->Checked = (shown & LevelBit(level)) != 0;
        action->Enabled = FData != nullptr;
    }
    act_ShowAll->Enabled = FData != nullptr;
    act_ShowOnlyFatalErrors->Enabled = fatalPresent;
    act_Errors->Visible = fatalPresent;
    act_ShowError->Enabled = FData && FData->GetCanShowError();
    for (int i = 0; i < ActionList->ActionCount(); ++i) {
        auto* action = static_cast<TAction*>(ActionList->Actions(i));
        TdxBarButton* button = ButtonOf(action);
        if (!button) continue;
        button->Enabled = action->Enabled;
        if (button->GetButtonStyle() == bsChecked) button->SetDown(action->Checked);
        for (TdxBarItemLink* link : button->Links()) link->SetVisible(action->Visible);
        button->Update();
    }
    Bar->RebuildControl();
    if (OnLayoutChanged) OnLayoutChanged();
}

int TF_ErrListItemsVisibility::BarHeight() const
{
    Bar->RebuildControl();
    return Bar->GetControl() ? Bar->GetControl()->GetHeight() : ErrListExtBarHeight;
}

// ================================================================ TF_ErrListExt

TF_ErrListExt::TF_ErrListExt(TComponent* AOwner, TDM_Errors* Module) : TForm(AOwner), FModule(Module)
{
    SetName("F_ErrListExt");
    SetCaption("Диагностика");
    SetFormStyle(fsStayOnTop);
    SetBounds(0, 0, 450, 320);
    JwTabControl = new TTabControl(this);
    JwTabControl->SetName("JwTabControl");
    JwTabControl->SetParent(this);
    JwTabControl->GetTabs()->Add("Текущие данные");
    JwTabControl->GetTabs()->Add("Диагностика");
    JwTabControl->OnChange = [this](TObject*) { SelectTab(JwTabControl->GetTabIndex()); };
    P_ErrItemsVisibility = new TPanel(this);
    P_ErrItemsVisibility->SetName("P_ErrItemsVisibility");
    P_ErrItemsVisibility->SetBevelOuter(bvNone);
    P_ErrItemsVisibility->SetParent(this);
    ItemsVisibility = new TF_ErrListItemsVisibility(this);
    ItemsVisibility->SetParent(P_ErrItemsVisibility);
    ItemsVisibility->SetAlign(alClient);
    ItemsVisibility->OnLayoutChanged = [this] { ArrangeControls(); };
    ErrListCurrentData = new TErrList(this);
    ErrListCurrentData->SetName("ErrListCurrentData");
    ErrListCurrentData->SetParent(this);
    ErrListCurrentData->SetErrListData(FModule->ItemErrListData.get());
    ErrListGlobal = new TErrList(this);
    ErrListGlobal->SetName("ErrListGlobal");
    ErrListGlobal->SetParent(this);
    ErrListGlobal->SetVisible(false);
    Btn_Help = new TButton(this);
    Btn_Help->SetName("Btn_Help");
    Btn_Help->SetCaption("Справк&а");
    Btn_Help->SetParent(this);
    Btn_Help->OnClick = [this](TObject*) {
        if (Application) Application->HelpContext(HelpContext);
    };
    RestoreFormSize(this, ErrListExtStore);
    // The global list has no data yet: the current item's list shows and the tabs stay hidden.
    SelectTab(0);
    JwTabControl->SetVisible(false);
    ArrangeControls();
}

TF_ErrListExt::~TF_ErrListExt()
{
    if (ItemsVisibility) ItemsVisibility->OnLayoutChanged = nullptr;
    SaveFormSize(this, ErrListExtStore);
    if (FModule && FModule->FDiagnosisWindow == this) FModule->FDiagnosisWindow = nullptr;
    if (ItemsVisibility) ItemsVisibility->SetErrListData(nullptr);
    TSpeedButton* button = FButton;
    BindButton(nullptr);
    if (button) button->SetDown(false);
}

void TF_ErrListExt::BindButton(TSpeedButton* Button)
{
    if (FButton == Button) return;
    if (FButton) FButton->RemoveFreeNotification(this);
    FButton = Button;
    if (FButton) FButton->FreeNotification(this);
}

void TF_ErrListExt::ButtonReleased()
{
    BindButton(nullptr);
    FModule->ItemErrData.Clear();
}

void TF_ErrListExt::Notification(TComponent* AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FButton) FButton = nullptr;
}

TErrList* TF_ErrListExt::VisibleList() const
{
    return ErrListGlobal->GetVisible() ? ErrListGlobal : ErrListCurrentData;
}

void TF_ErrListExt::SelectTab(int Index)
{
    if (Index == 1 && !ErrListGlobal->GetErrListData()) {
        ErrListGlobal->SetErrListData(FModule->ErrListData.get());
        ErrListGlobal->OnExit = ErrListCurrentData->OnExit;
    }
    if (JwTabControl->GetTabIndex() != Index) JwTabControl->SetTabIndex(Index);
    ErrListGlobal->SetVisible(Index == 1);
    ErrListCurrentData->SetVisible(Index != 1);
    ItemsVisibility->SetErrListData(VisibleList()->GetErrListData());
    ArrangeControls();
}

void TF_ErrListExt::DoClose(TCloseAction& Action)
{
    TForm::DoClose(Action);
    Action = caFree;
}

void TF_ErrListExt::Resize()
{
    TForm::Resize();
    ArrangeControls();
}

void TF_ErrListExt::ArrangeControls()
{
    if (!Btn_Help || !ErrListGlobal || FArranging) return;
    FArranging = true;
    const int width = ClientWidth(), height = ClientHeight();
    int top = 0;
    if (JwTabControl->GetVisible()) {
        JwTabControl->SetBounds(0, 0, width, 24);
        top = 24;
    }
    // The level bar wraps on a narrow window: the panel takes the bar's height.
    P_ErrItemsVisibility->SetBounds(0, top, width, P_ErrItemsVisibility->GetHeight());
    P_ErrItemsVisibility->SetHeight(std::max(ItemsVisibility->BarHeight(), ErrListExtBarHeight));
    top += P_ErrItemsVisibility->GetHeight();
    const int bottom = height - ErrListExtHelpHeight - 2 * ErrListExtMargin;
    for (TErrList* list : {ErrListCurrentData, ErrListGlobal}) list->SetBounds(0, top, width, std::max(bottom - top, 0));
    Btn_Help->SetBounds(width - ErrListExtHelpWidth - ErrListExtMargin, height - ErrListExtHelpHeight - ErrListExtMargin,
                        ErrListExtHelpWidth, ErrListExtHelpHeight);
    FArranging = false;
}
