/*
 * Builds the gluing window in code and ties its controls to two shared data modules: the gluer
 * module, which has the sheets, the drawing and the current command, and the picture manager,
 * which has the values a command works with. A click on an action button runs its step on the
 * gluer module and then UpdateActions, which reads the state back and decides what is enabled and
 * shown. Steps that change the sheets also pass through RefreshList. Typed values travel the other
 * way, from the edit box through ValueChanged into the picture manager, and CloseQuery decides
 * whether the window may close.
 */
#include "graph/FGraphPicturesGluer.h"

#include "datafw/CustomCat.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox.h"
#include "graph/DrawWnd.h"
#include "graph/GluerData.h"
#include "graph/GluerSheets.h"
#include "graph/PicManData.h"
#include "graph/VectPicture.h"
#include "graph/PictureObject.h"
#include "platform/gui/Metafile.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TF_GraphPicturesGluer::TF_GraphPicturesGluer(TComponent* AOwner) : TForm(AOwner)
{
    // The handlers below keep this pointer, so the module has to live at least as long as the
    // window.
    TDM_GraphPicturesGluer* dm = DM_GraphPicturesGluer();
    SetName("F_GraphPicturesGluer");
    SetCaption("Склейка рисунков");
    SetBounds(0, 0, 1000, 640);
    auto* left = new TPanel(this);
    left->SetParent(this);
    left->SetAlign(alLeft);
    left->SetWidth(220);
    LB_Items = new TListBox(this);
    LB_Items->SetName("LB_Items");
    LB_Items->SetParent(left);
    LB_Items->SetMultiSelect(true);
    LB_Items->SetBounds(4, 4, 212, 300);
    // DrawWnd is created near the end of the constructor; the handler reads the member at click
    // time, so the later assignment is the one it sees.
    LB_Items->OnClick = [this, dm](TObject*) {
        dm->ShowSheet(LB_Items->GetItemIndex(), DrawWnd);
        UpdateActions();
    };
    LB_Items->OnDblClick = [this](TObject*) { ListDblClick(); };
    L_Counter = new TLabel(this);
    L_Counter->SetParent(left);
    L_Counter->SetBounds(4, 308, 200, 16);
    int32_t y = 330;
    AddAction("act_Open", "Открыть из файла", left, 4, y, 212, [this, dm] {
        dm->OpenFiles();
        RefreshList();
    });
    // Each button moves y on by 28 before using it, 26 for the button and 2 for the gap: the
    // column runs 330, 358, 386 and so on to 498 for the last button.
    AddAction("act_FromClipboard", "Из буфера обмена", left, 4, y += 28, 212, [this, dm] {
        dm->AddFromClipboard();
        RefreshList();
    });
    AddAction("act_Save", "Сохранить в файл", left, 4, y += 28, 212, [this] {
        // A sheet can be without a picture, in which case the save does nothing.
        if (TCatPictureForGlueBlockItem* item = SelectedItem())
            if (item->GluePicture()) item->GluePicture()->SaveViaDialog();
    });
    AddAction("act_Delete", "Удалить", left, 4, y += 28, 212, [this, dm] {
        // Goes from the last row to the first, so freeing a sheet does not shift the rows still to
        // be visited. With rows 1 and 3 selected, 3 goes first and 1 still names the same sheet.
        // Selected sheets that may not be deleted are passed over without a message.
        for (int32_t i = LB_Items->Items->Count() - 1; i >= 0; --i)
            if (LB_Items->GetSelected(i))
                if (TCatPictureForGlueBlockItem* item = dm->Sheet(i); item && item->CanDelete())
                    dm->CatPictures->FreeItem(item);
        RefreshList();
    });
    AddAction("act_SelectAll", "Выделить все", left, 4, y += 28, 212, [this] {
        for (int32_t i = 0; i < LB_Items->Items->Count(); ++i) LB_Items->SetSelected(i, true);
        UpdateActions();
    });
    AddAction("act_Glue", "Доклеить", left, 4, y += 28, 212, [this, dm] {
        dm->PlaceSheet(SelectedItem());
        RefreshList();
    });
    AddAction("act_UnGlue", "Отклеить", left, 4, y += 28, 212, [this, dm] {
        dm->UnGlue(SelectedItem());
        RefreshList();
    });
    auto* legend = new TLabel(this);
    legend->SetParent(left);
    legend->SetCaption("Состояние рисунка");
    legend->SetBounds(4, y += 34, 200, 16);
    const std::pair<const char*, TColor> states[] = {
        {"Несклеенный", clRed}, {"Во время склеивания", clBlue}, {"Склеенный", clSilver}};
    for (const auto& [caption, colour] : states) {
        auto* l = new TLabel(this);
        l->SetParent(left);
        l->SetCaption(caption);
        l->Font->SetColor(colour);
        l->SetBounds(12, y += 18, 200, 16);
    }

    auto* bar = new TPanel(this);
    bar->SetParent(this);
    bar->SetAlign(alTop);
    bar->SetHeight(34);
    int32_t x = 2;
    // Adds one button to the bar and steps x by 62, so the buttons stand at 2, 64, 126 and so on.
    // The inner handler copies Code and Immediate because this helper's parameters are gone by the
    // time of a click. Immediate commands run at once; the others are only started and are carried
    // on through the module.
    const auto command = [&](const char* Name, const char* Caption, uint8_t Code, bool Immediate) {
        AddAction(Name, Caption, bar, x, 4, 60, [this, dm, Code, Immediate] {
            if (Immediate) dm->RunImmediate(Code);
            else dm->StartCommand(Code);
            UpdateActions();
        });
        x += 62;
    };
    AddAction("act_CancelCommand", "Отмена команды", bar, x, 4, 60, [this, dm] {
        dm->CancelCommand();
        UpdateActions();
    });
    x += 62;
    // The names must match those UpdateActions looks up, and the codes go to the module unchanged.
    // The order on the bar is free: it does not follow the codes.
    command("act_DrawGlueCommand1", "Линия склеивания 1", 11, false);
    command("act_DrawGlueCommand2", "Линия склеивания 2", 12, false);
    command("act_DrawAlignHCommand", "Выровнять по горизонтали", 3, false);
    command("act_DrawAlignVCommand", "Выровнять по вертикали", 4, false);
    command("act_DrawScaleHCommand", "Горизонтальное масштабирование", 1, false);
    command("act_DrawScaleVCommand", "Вертикальное масштабирование", 2, false);
    command("act_DrawCropCommand", "Обрезать", 5, false);
    command("act_FlipCommand", "Отобразить вертикально", 6, true);
    command("act_MirrorCommand", "Отобразить горизонтально", 7, true);
    command("act_RotateCommand", "Повернуть", 8, false);
    command("act_LeftCommand", "Повернуть влево", 9, true);
    command("act_RightCommand", "Повернуть вправо", 10, true);

    auto* bottom = new TPanel(this);
    bottom->SetParent(this);
    bottom->SetAlign(alBottom);
    bottom->SetHeight(76);
    P_Command = new TPanel(this);
    P_Command->SetName("P_Command");
    P_Command->SetParent(bottom);
    P_Command->SetBounds(4, 4, 600, 34);
    CL_Command = new TLabel(this);
    CL_Command->SetParent(P_Command);
    CL_Command->SetBounds(6, 9, 170, 16);
    ED_Command = new TEdit(this);
    ED_Command->SetName("ED_Command");
    ED_Command->SetParent(P_Command);
    ED_Command->SetBounds(180, 5, 70, 24);
    ED_Command->OnChange = [this](TObject*) { ValueChanged(); };
    UL_Command = new TLabel(this);
    UL_Command->SetParent(P_Command);
    UL_Command->SetBounds(254, 9, 24, 16);
    CB_Command = new TCheckBox(this);
    CB_Command->SetParent(P_Command);
    CB_Command->SetBounds(282, 7, 220, 20);
    // The tick is written straight to the picture manager, from where UpdateActions reads it back.
    CB_Command->OnClick = [this](TObject*) { DM_GraphPictureManager()->ScaleProp = CB_Command->GetChecked(); };
    AddAction("act_ExecuteCommand", "Выполнить", P_Command, 506, 4, 90, [this, dm] {
        dm->ExecuteCommand();
        UpdateActions();
    });
    Btn_Ok = new TButton(this);
    Btn_Ok->SetName("Btn_Ok");
    Btn_Ok->SetParent(bottom);
    Btn_Ok->SetCaption("Закончить");
    Btn_Ok->SetBounds(760, 44, 110, 25);
    Btn_Ok->ModalResult = mrOk;
    // This button closes the window through its ModalResult and has no step to run, so it bypasses
    // AddAction. It is entered by hand because UpdateActions looks up "act_Ok".
    Actions["act_Ok"] = Btn_Ok;
    Btn_Cancel = new TButton(this);
    Btn_Cancel->SetName("Btn_Cancel");
    Btn_Cancel->SetParent(bottom);
    Btn_Cancel->SetCaption("&Отмена");
    Btn_Cancel->SetBounds(876, 44, 110, 25);
    Btn_Cancel->ModalResult = mrCancel;

    DrawWnd = new TDrawWnd(this);
    DrawWnd->SetParent(this);
    DrawWnd->SetAlign(alClient);
    DrawWnd->SetDrawConfig(dm->DrawWndConfig);
    DrawWnd->SetPicture(dm->VectPicture);
    // From here the module refers to this window's list box and calls back into the window; the
    // destructor must undo both.
    dm->SetListBox(LB_Items);
    dm->OnListChange = [this](TObject*) { UpdateActions(); };
    OnCloseQuery = [this](TObject*, bool& CanClose) { CloseQuery(CanClose); };
    // Has to stay last: it ends in UpdateActions, which looks up the buttons by name and touches
    // the counter and the command panel, so all of them must exist.
    RefreshList();
}

// The module outlives the window, so its list box pointer and its callback are cleared before the
// controls go away.
TF_GraphPicturesGluer::~TF_GraphPicturesGluer()
{
    TDM_GraphPicturesGluer* dm = DM_GraphPicturesGluer();
    dm->SetListBox(nullptr);
    dm->OnListChange = nullptr;
}

// Makes a button, enters it in Actions under Name and has each click run Run followed by
// UpdateActions. Names must be unique, since a repeated one would replace the earlier map entry
// and leave that button out of the enabling.
TButton* TF_GraphPicturesGluer::AddAction(const std::string& Name, const std::string& Caption, TWinControl* Parent,
                                          int32_t Left, int32_t Top, int32_t Width, const std::function<void()>& Run)
{
    auto* b = new TButton(this);
    b->SetName(Name);
    b->SetParent(Parent);
    b->SetCaption(Caption);
    b->SetBounds(Left, Top, Width, 26);
    b->OnClick = [this, Run](TObject*) {
        Run();
        UpdateActions();
    };
    Actions[Name] = b;
    return b;
}

// The row number doubles as the sheet number, so the list must keep the module's order, as
// RefreshList fills it.
TCatPictureForGlueBlockItem* TF_GraphPicturesGluer::SelectedItem() const
{
    return DM_GraphPicturesGluer()->Sheet(LB_Items->GetItemIndex());
}

void TF_GraphPicturesGluer::RefreshList()
{
    TDM_GraphPicturesGluer* dm = DM_GraphPicturesGluer();
    const int32_t index = LB_Items->GetItemIndex();
    LB_Items->Items->Clear();
    for (int32_t i = 0; i < dm->SheetCount(); ++i) LB_Items->Items->Add(dm->Sheet(i)->GetProdSymbol());
    if (dm->SheetCount() > 0) LB_Items->SetItemIndex(std::clamp(index, 0, dm->SheetCount() - 1));
    UpdateActions();
}

void TF_GraphPicturesGluer::UpdateActions()
{
    TDM_GraphPicturesGluer* dm = DM_GraphPicturesGluer();
    TCatPictureForGlueBlockItem* item = SelectedItem();
    bool anySelected = false;
    for (int32_t i = 0; i < LB_Items->Items->Count(); ++i) anySelected = anySelected || LB_Items->GetSelected(i);
    // The current line counts as selected even when it is not highlighted.
    anySelected = anySelected || item;
    const bool pictures = dm->CanFinish();
    // A name missing from Actions makes at() throw, so an action removed from the constructor has
    // to be removed here as well.
    const auto enable = [&](const char* Name, bool On) { Actions.at(Name)->SetEnabled(On); };
    enable("act_Open", true);
    enable("act_FromClipboard", ClipboardHasBitmap());
    enable("act_Save", item != nullptr);
    // The button follows the current sheet alone; the delete handler checks the other selected
    // sheets one by one.
    enable("act_Delete", anySelected && item && item->CanDelete());
    enable("act_SelectAll", LB_Items->Items->Count() > 0);
    enable("act_Glue", item && item->GlueState() == 0);
    enable("act_UnGlue", dm->CanUnGlue(item));
    enable("act_DrawGlueCommand1", dm->CanDrawGlueLines());
    enable("act_DrawGlueCommand2", dm->CanDrawGlueLines());
    for (const char* n : {"act_DrawScaleHCommand", "act_DrawScaleVCommand", "act_DrawAlignHCommand",
                          "act_DrawAlignVCommand", "act_RotateCommand", "act_FlipCommand", "act_MirrorCommand",
                          "act_LeftCommand", "act_RightCommand"})
        enable(n, pictures);
    enable("act_DrawCropCommand", true);
    enable("act_ExecuteCommand", dm->CanExecute());
    enable("act_CancelCommand", true);
    enable("act_Ok", pictures);
    L_Counter->SetVisible(LB_Items->Items->Count() > 0);
    // Rows count from zero, so the first of five reads "1 : 5".
    L_Counter->SetCaption(IntToStr(LB_Items->GetItemIndex() + 1) + " : " + IntToStr(LB_Items->Items->Count()));
    // The value panel follows the command.
    const bool value = dm->CommandNeedsValue();
    P_Command->SetVisible(value);
    if (value) {
        TDM_GraphPictureManager* pm = DM_GraphPictureManager();
        const auto b = TDM_GraphPictureManager::BindCommandFields(dm->CurrentCommand);
        CL_Command->SetCaption(b.Caption);
        UL_Command->SetCaption(b.Units);
        ED_Command->SetVisible(b.Value != 0);
        UL_Command->SetVisible(b.Value != 0);
        CB_Command->SetVisible(b.Check);
        CB_Command->SetCaption(b.CheckCaption);
        CB_Command->SetChecked(pm->ScaleProp);
        // The binding's number picks the value: 1 is HDim, 2 is VDim, 3 is Angle. ValueChanged
        // uses the same numbers to store it, so the two must change together.
        const double v = b.Value == 1 ? pm->HDim : b.Value == 2 ? pm->VDim : b.Value == 3 ? pm->Angle : EmptyReal;
        // While the user types, the box is left alone; otherwise reformatting would replace
        // half-entered text. An empty value shows as blank text.
        if (b.Value != 0 && !ED_Command->Focused())
            ED_Command->SetCaption(v == EmptyReal ? std::string() : FloatToStrF(v, ffGeneral, 15, 2));
        // The execute button sits right of the rightmost visible control.
        int32_t right = CL_Command->GetLeft() + CL_Command->GetWidth();
        for (TControl* c : {static_cast<TControl*>(ED_Command), static_cast<TControl*>(UL_Command),
                            static_cast<TControl*>(CB_Command)})
            if (c->GetVisible()) right = std::max(right, c->GetLeft() + c->GetWidth());
        TButton* exec = Actions.at("act_ExecuteCommand");
        // With the bounds from the constructor and no check box, the unit label ends at 254 + 24 =
        // 278, so the button goes to 284 and the panel becomes 278 + 6 + 90 + 6 = 380 wide.
        exec->SetLeft(right + 6);
        P_Command->SetWidth(right + 6 + exec->GetWidth() + 6);
    }
}

void TF_GraphPicturesGluer::ValueChanged()
{
    TDM_GraphPictureManager* pm = DM_GraphPictureManager();
    const auto b = TDM_GraphPictureManager::BindCommandFields(DM_GraphPicturesGluer()->CurrentCommand);
    std::string text = ED_Command->GetCaption();
    // Both decimal signs are accepted: "12,5" becomes "12.5" before parsing. Text that is blank or
    // not a number stores EmptyReal, so no earlier number stays behind in the picture manager.
    for (char& c : text)
        if (c == ',') c = '.';
    double v = EmptyReal;
    if (!TryStrToFloat(text, v, ".")) v = EmptyReal;
    if (b.Value == 1) pm->HDim = v;
    else if (b.Value == 2) pm->VDim = v;
    else if (b.Value == 3) pm->Angle = v;
}

void TF_GraphPicturesGluer::ListDblClick()
{
    TCatPictureForGlueBlockItem* item = SelectedItem();
    // The double click does the work of act_Glue but has no button to be disabled, so it repeats
    // that button's condition.
    if (!item || item->GlueState() != 0) return;
    DM_GraphPicturesGluer()->PlaceSheet(item);
    RefreshList();
}

void TF_GraphPicturesGluer::CloseQuery(bool& CanClose)
{
    TDM_GraphPicturesGluer* dm = DM_GraphPicturesGluer();
    if (GetModalResult() == mrOk) {
        // A refusal keeps the window open. After a yes, a state that cannot be finished turns the
        // result into mrCancel, so the caller does not take it for a finished picture.
        if (ConfirmById(2273) != mbrYes) {
            CanClose = false;
            return;
        }
        if (!dm->CanFinish()) SetModalResult(mrCancel);
    } else if (dm->CanFinish() && ConfirmById(2274) != mbrYes) {
        CanClose = false;
    }
}
