/*
 * Runs the behaviour shared by the catalog forms and the layout of the block catalog form. A
 * selection made in the list goes through ListClick, which turns the entry into Current, puts its
 * picture in the preview window and has the derived form fill its details. Deleting, importing,
 * moving and editing work directly on the dialog's catalog and set its Modified flag. Since list
 * entries stand for catalog positions, the list is refilled after the catalog's content or order
 * changes. A picked block leaves through Result and the global GraphClipBoard16, after which
 * Current is empty.
 */
#include "model/Fgrapkat.h"

#include <algorithm>
#include <cmath>

#include "tables/Kat0.h"
#include "tables/Pulldbtn16.h"
#include "drawing16/FZoomPullDown.h"
#include "drawing16/DrawWnd.h"
#include "model/GrKatDlg16.h"
#include "foundation/Settings.h"
#include "drawing16/GraphClipBoard16.h"
#include "drawing16/GraphCon.h"
#include "model/PictureKatItems.h"
#include "drawing16/VectPicture16.h"
#include "foundation/MsgBox16.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/DeviceContext.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"

namespace {

constexpr int GrKatMsgDeleteQuestion = 52008;
constexpr int GrKatScrollBarHeight = 17;

// The owner frees the button, while the parent only shows it. A result other than mrNone closes a
// modal form after the click handler has run, so Pick has filled Result by then; mrNone leaves the
// form open.
TButton* GrKatButton(TWinControl* parent, TComponent* owner, int left, const char* caption, int result)
{
    auto* b = new TButton(owner);
    b->SetParent(parent);
    b->SetBounds(left, 8, 85, 25);
    b->SetCaption(caption);
    b->ModalResult = result;
    return b;
}

TMenuItem* GrKatMenuItem(TPopupMenu* menu, const char* caption, const char* hint, TNotifyEvent onClick)
{
    auto* item = new TMenuItem(menu);
    item->Caption = caption;
    item->Hint = hint;
    item->OnClick = std::move(onClick);
    menu->Items->Add(item);
    return item;
}

}  // namespace

// ---------------------------------------------------------------- common part

TGraphKatFormBase::TGraphKatFormBase(TComponent* owner, TGraphKatalogDlg16& dialog) : TForm(owner), Dialog(dialog)
{
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    SetClientSize(800, 460);
    OnActivate = [this](TObject* s) { FormActivate(s); };

    Panel1 = new TPanel(this);
    Panel1->SetParent(this);
    Panel1->SetAlign(alBottom);
    Panel1->SetHeight(41);
    Panel2 = new TPanel(this);
    Panel2->SetParent(this);
    Panel2->SetAlign(alRight);
    Panel2->SetWidth(380);

    LB_HvPicturesItems = new TListBox(this);
    LB_HvPicturesItems->SetParent(this);
    LB_HvPicturesItems->SetAlign(alClient);
    // Owner drawing makes the entries pictures; the strings in the list serve only to give it the
    // right number of entries.
    LB_HvPicturesItems->SetStyle(lbOwnerDrawFixed);
    LB_HvPicturesItems->OnDrawItem = [this](TWinControl*, int index, TRect rect, TOwnerDrawState) {
        DrawEntry(index, rect);
    };
    LB_HvPicturesItems->OnClick = [this](TObject*) { ListClick(); };
    LB_HvPicturesItems->OnDblClick = [this](TObject*) {
        // Pick comes before the modal result, so that Result and the clipboard are ready when the
        // modal loop ends.
        Pick();
        SetModalResult(mrOk);
    };
    LB_HvPicturesItems->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
        // With true, ItemAtPos gives -1 below the last entry, so a press on empty space starts no
        // move.
        if (button == mbLeft) PressedIndex = LB_HvPicturesItems->ItemAtPos({x, y}, true);
    };
    LB_HvPicturesItems->OnMouseUp = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
        if (button != mbLeft || PressedIndex < 0) return;
        // With false, ItemAtPos gives Count() below the last entry, which DropOn takes as a move
        // to the end.
        const int target = LB_HvPicturesItems->ItemAtPos({x, y}, false);
        // Released on the entry it was pressed on, this is a plain click and the order stays as it
        // is.
        if (target == PressedIndex) {
            PressedIndex = -1;
            return;
        }
        DropOn(target);
    };
    LB_HvPicturesItems->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) { ListKeyDown(key); };

    DrawWnd = new TDrawWnd16(this);
    DrawWnd->SetParent(Panel2);
    DrawWnd->SetAlign(alClient);
    DrawWnd->Hint = "|Просмотр блока.";
    DrawWnd->OnScaleChange = [this](TObject*, double, double, int32_t, int32_t) { ScaleChanged(); };
    DrawWnd->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
        if (key == VK_ESCAPE) ResetTool();
    };

    PullDownSBtnZoom = new TPullDownSBtn16(this);
    PullDownSBtnZoom->SetParent(Panel1);
    PullDownSBtnZoom->SetBounds(8, 8, 60, 25);
    PullDownSBtnZoom->SetCaption("100 %");
    PullDownSBtnZoom->Hint = "|Выбор масштаба просматриваемого блока.";
    PullDownSBtnZoom->OnPullDown = [this](TObject*, int, int, int, int) { ShowZoomPullDown(PullDownSBtnZoom, DrawWnd); };
    CB_AutoScale = new TCheckBox(this);
    CB_AutoScale->SetParent(Panel1);
    CB_AutoScale->SetBounds(74, 12, 100, 17);
    CB_AutoScale->SetCaption("Автомасштаб");
    CB_AutoScale->Hint = "Выделите, если хотите, чтобы программа автоматически масштабировала просмотр блока.";
    CB_AutoScale->OnClick = [this](TObject*) {
        Dialog.Set(TGraphKatOption::voAutoScale, CB_AutoScale->GetChecked());
        // Turning the option on rescales the picture already shown; turning it off leaves the
        // present scale.
        if (CB_AutoScale->GetChecked() && DrawWnd->GetPicture()) DrawWnd->ZoomAll();
    };

    Btn_Wybor = GrKatButton(Panel1, this, 180, "&Выбрать", mrOk);
    Btn_Wybor->OnClick = [this](TObject*) { Pick(); };
    Btn_Cancel = GrKatButton(Panel1, this, 270, "&Закрыть", mrCancel);
    // Cancel makes the Escape key press this button when no other control has handled the key.
    Btn_Cancel->Cancel = true;
    Btn_Help = GrKatButton(Panel1, this, 360, "&Справка", mrNone);
    Btn_Del = GrKatButton(Panel1, this, 450, "&Удалить", mrNone);
    Btn_Del->Hint = "|Удаление указанного блока";
    Btn_Del->OnClick = [this](TObject*) { DeleteSelected(); };

    PopupMenu1 = new TPopupMenu(this);
    GrKatMenuItem(PopupMenu1, "&Удалить", "Удаление указанного помещения.", [this](TObject*) { DeleteSelected(); });
    GrKatMenuItem(PopupMenu1, "Добавить &из файла ...", "Добавление блоков, записанных в другом файле.",
                  [this](TObject*) { AddFromFile(); });
    GrKatMenuItem(PopupMenu1, "Со&хранить в файле ...", "Сохранение блоков в файле.", [this](TObject*) { SaveToFile(); });
    GrKatMenuItem(PopupMenu1, "Удалить", "", [this](TObject*) { DeleteSelected(); });
    LB_HvPicturesItems->SetPopupMenu(PopupMenu1);
}

TGraphKatFormBase::~TGraphKatFormBase()
{
    // The size has to be read while the window still exists, so it is saved before anything is
    // taken apart.
    SaveFormSize(this, 1);
    // The controls outlive this part of the form while it is taken down: they call nothing here.
    OnActivate = nullptr;
    OnShow = nullptr;
    OnResize = nullptr;
    DrawWnd->OnScaleChange = nullptr;
    DrawWnd->OnKeyDown = nullptr;
    LB_HvPicturesItems->OnDrawItem = nullptr;
    LB_HvPicturesItems->OnClick = nullptr;
    LB_HvPicturesItems->OnDblClick = nullptr;
    LB_HvPicturesItems->OnMouseDown = nullptr;
    LB_HvPicturesItems->OnMouseUp = nullptr;
    LB_HvPicturesItems->OnKeyDown = nullptr;
    CB_AutoScale->OnClick = nullptr;
    // The picture belongs to a catalog item and not to the form, so the preview window has to let
    // go of it before the window is destroyed.
    DetachPreview();
    ResetTool();
}

// Fetched from the dialog on each call, so no reference to a replaced catalog is kept. The dialog
// must have a catalog before the list is filled or drawn.
TKat0& TGraphKatFormBase::Katalog() const { return *Dialog.Katalog; }

// Gives null for an entry outside the catalog and also for an item of another class, so callers
// have to test the result.
TVectPictureKatItem* TGraphKatFormBase::ItemOfEntry(int entry) const
{
    const int32_t index = CatalogIndexOfEntry(entry);
    if (index < 0 || index >= Katalog().GetCount()) return nullptr;
    return dynamic_cast<TVectPictureKatItem*>(Katalog().Item(index));
}

// Clearing the list drops the selection too; callers that want an entry selected set it again
// afterwards and then call ListClick.
void TGraphKatFormBase::FillList()
{
    LB_HvPicturesItems->Items->Clear();
    for (int32_t i = 0; i < Katalog().GetCount(); ++i) LB_HvPicturesItems->Items->Add(std::to_string(i));
}

void TGraphKatFormBase::DrawEntry(int index, const TRect& rect)
{
    TCanvas* canvas = LB_HvPicturesItems->GetCanvas();
    if (!canvas) return;
    canvas->FillRect(rect);
    DrawPictureInRect16(ItemOfEntry(index), *canvas, rect);
    // Drawing the picture may leave its own mapping on the list's canvas. Going back to pixels and
    // a zero origin keeps the next entry's rectangle valid.
    SetMapMode(*canvas, MM_TEXT);
    SetViewportOrgEx(*canvas, 0, 0);
}

// Takes the current picture out of the preview window but leaves Current set. Code that goes on to
// free the item must call this first and clear Current itself, or the window and the form would
// hold dangling pointers.
void TGraphKatFormBase::DetachPreview()
{
    if (!Current || !Current->Picture) return;
    TVectPicture16& picture = *Current->Picture;
    picture.SetUpdating(true);
    // The window is emptied only if it still shows this very picture.
    if (DrawWnd->GetPicture() == &picture) DrawWnd->SetPicture(nullptr);
    picture.SetUpdating(false);
}

void TGraphKatFormBase::ShowInPreview(TVectPictureKatItem* item)
{
    // Showing the same item again does nothing, which keeps the user's zoom. Code that needs a
    // fresh display has to clear Current first.
    if (item == Current) return;
    // Must run before Current changes, because it finds the old picture through Current.
    DetachPreview();
    Current = item;
    if (Current && Current->Picture) {
        TVectPicture16& picture = *Current->Picture;
        // The limits are set before the window receives the picture and before ZoomAll works out a
        // scale.
        picture.SetXLimit(DrawLimit);
        picture.SetYLimit(DrawLimit);
        picture.SetUpdating(true);
        DrawWnd->SetPicture(&picture);
        picture.SetViewOnly(true);
        picture.SetUpdating(false);
        if (CB_AutoScale->GetChecked())
            DrawWnd->ZoomAll();
        else
            DrawWnd->Invalidate();
    }
}

void TGraphKatFormBase::ListClick()
{
    const int index = LB_HvPicturesItems->GetItemIndex();
    TVectPictureKatItem* item = nullptr;
    // In a multi-select list the item index is the focused entry, which may be unselected, for
    // example after a Ctrl+click that removed it. Then no item is current and the details are
    // emptied.
    if (LB_HvPicturesItems->Count() > 0 && index >= 0 && LB_HvPicturesItems->GetSelected(index))
        item = ItemOfEntry(index);
    ShowInPreview(item);
    // Setting the edit text fires its change event; the flag stops that event from writing back to
    // the item and marking the catalog as modified.
    Filling = true;
    ShowDetails();
    Filling = false;
}

// Hands the current block over: its symbol goes to Result and its picture to a new clipboard that
// replaces the former one. With no current item Result is emptied and the clipboard stays as it
// was.
void TGraphKatFormBase::Pick()
{
    if (!Current) {
        Result.reset();
        return;
    }
    Result = Current->GetSymbol();
    GraphClipBoard16 = std::make_unique<v16::TGraphClipBoard>();
    GraphClipBoard16->CopyPicture(*Current->Picture);
    // The insertion offsets move only the left edge and the MaxY edge of the clipboard's bounds;
    // the block's own picture is not changed here.
    GraphClipBoard16->Bounds.MinX = AddCoord16(GraphClipBoard16->Bounds.MinX, Current->InsertDX);
    GraphClipBoard16->Bounds.MaxY = AddCoord16(GraphClipBoard16->Bounds.MaxY, Current->InsertDY);
    // Current is cleared only after detaching, since DetachPreview needs it to find the picture.
    DetachPreview();
    Current = nullptr;
}

std::vector<int32_t> TGraphKatFormBase::SelectedCatalogIndexes() const
{
    std::vector<int32_t> indexes;
    for (int i = 0; i < LB_HvPicturesItems->Count(); ++i)
        if (LB_HvPicturesItems->GetSelected(i)) indexes.push_back(CatalogIndexOfEntry(i));
    return indexes;
}

void TGraphKatFormBase::DeleteSelected()
{
    // A current item is required even though the deletion covers all selected entries, not just
    // the current one.
    if (!Current) return;
    if (AskYesNoId(GrKatMsgDeleteQuestion) != mrYes) return;
    // The preview lets go of the picture before the item that owns it can be freed.
    DetachPreview();
    const int former = LB_HvPicturesItems->GetItemIndex();
    // The items are gathered as pointers first, because each deletion shifts the catalog positions
    // behind it. Deleting positions 1 and 2 one after the other by index would remove the former 1
    // and 3.
    std::vector<TKatItem*> doomed;
    for (int32_t index : SelectedCatalogIndexes())
        if (index >= 0 && index < Katalog().GetCount()) doomed.push_back(Katalog().Item(index));
    for (TKatItem* item : doomed) {
        // The item is taken out of the catalog before it is freed, so the catalog never holds a
        // dead pointer.
        Katalog().Delete(item);
        delete item;
    }
    // Cleared before ListClick, which would otherwise reach the freed item through DetachPreview.
    Current = nullptr;
    FillList();
    Katalog().Modified = true;
    const int count = LB_HvPicturesItems->Count();
    if (count > 0) {
        // Keeps the selection near the deleted place: with former 4 and four entries left, entry 3
        // is selected; a former index of -1 gives entry 0.
        const int select = std::min(std::max(former, 0), count - 1);
        LB_HvPicturesItems->SetItemIndex(select);
        LB_HvPicturesItems->SetSelected(select, true);
    }
    ListClick();
    if (LB_HvPicturesItems->CanFocus()) LB_HvPicturesItems->SetFocus();
}

void TGraphKatFormBase::AddFromFile()
{
    std::unique_ptr<TKat0> read;
    if (!Dialog.DoFileOpen(read)) return;
    // Each item leaves the read catalog before entering this one, so it has a single owner when
    // the read catalog is destroyed at the end. Always taking position 0 keeps the file's order of
    // insertion.
    while (read->GetCount() > 0) {
        TObject* item = read->At(0);
        read->AtDelete(0);
        Katalog().Insert(item);
    }
    Katalog().Modified = true;
    FillList();
}

void TGraphKatFormBase::SaveToFile()
{
    // A temporary catalog that only borrows the selected items for writing; they still belong to
    // the main catalog.
    TKat0 chosen(10, 0, nullptr);
    for (int32_t index : SelectedCatalogIndexes())
        if (index >= 0 && index < Katalog().GetCount()) chosen.Insert(Katalog().Item(index));
    Dialog.DoFileSave(chosen);
    // Empties the temporary catalog before its destructor runs, so that the borrowed items stay
    // alive in the main one.
    chosen.DeleteAll();
}

// Moves one catalog item and selects it at its new place. PressedIndex is cleared first, so every
// way out ends the drag.
void TGraphKatFormBase::DropOn(int target)
{
    const int pressed = PressedIndex;
    PressedIndex = -1;
    if (pressed < 0 || target == pressed || pressed >= LB_HvPicturesItems->Count()) return;
    const int32_t from = CatalogIndexOfEntry(pressed);
    // Both a negative target and one at or beyond Count() mean the end of the catalog.
    const bool pastEnd = target < 0 || target >= LB_HvPicturesItems->Count();
    int32_t to = pastEnd ? Katalog().GetCount() : CatalogIndexOfEntry(target);
    if (from < 0 || from >= Katalog().GetCount()) return;
    TObject* item = Katalog().At(from);
    Katalog().AtDelete(from);
    // Removal shortens the catalog by one, so the end position has to be cut back. With A B C D,
    // dropping A past the end gives position 4, cut to 3, and B C D A. Dropping A on entry 2
    // inserts at 2 and gives B C A D.
    to = std::min(to, Katalog().GetCount());
    Katalog().AtInsert(to, item);
    Katalog().Modified = true;
    FillList();
    const int entry = pastEnd ? LB_HvPicturesItems->Count() - 1 : target;
    if (entry >= 0 && entry < LB_HvPicturesItems->Count()) {
        LB_HvPicturesItems->SetItemIndex(entry);
        LB_HvPicturesItems->SetSelected(entry, true);
    }
    ListClick();
}

// Runs at each activation of the form, not just the first, so the list is rebuilt and the
// selection returns to the first entry.
void TGraphKatFormBase::FormActivate(TObject*)
{
    FillList();
    if (LB_HvPicturesItems->Count() > 0) {
        LB_HvPicturesItems->SetItemIndex(0);
        LB_HvPicturesItems->SetSelected(0, true);
    }
    // Focusing a hidden or disabled control raises an exception, hence the test.
    if (LB_HvPicturesItems->CanFocus()) LB_HvPicturesItems->SetFocus();
    ListClick();
}

// Handles Escape only. Result is emptied so that a cancelled dialog leaves no symbol behind; the
// description box uses this handler too.
void TGraphKatFormBase::ListKeyDown(uint16_t& key)
{
    if (key != VK_ESCAPE) return;
    Result.reset();
    SetModalResult(mrCancel);
}

// Puts the selection tool back to its starting state, with 255 as the only kind in the set. Escape
// in the preview and the form's destructor both use it.
void TGraphKatFormBase::ResetTool()
{
    SelMode = 1;
    SelCursor = 6;
    SelKinds.reset();
    SelKinds.set(255);
}

void TGraphKatFormBase::ScaleChanged()
{
    const double scale = DrawWnd->XScale;
    // The caption is the inverse of the scale in percent: a scale of 2 shows 50 and 0.5 shows 200.
    // The test above avoids dividing by zero before a scale is known.
    if (scale > 0) PullDownSBtnZoom->SetCaption(Format("%3.0f", {100.0 / scale}) + " %");
}

// ---------------------------------------------------------------- block catalog

TFGraphKatalogDLg::TFGraphKatalogDLg(TComponent* owner, TGraphKatalogDlg16& dialog) : TGraphKatFormBase(owner, dialog)
{
    // Deleting and saving can then take several blocks at once, while the preview and details
    // follow the focused one.
    LB_HvPicturesItems->SetMultiSelect(true);
    Label1 = new TLabel(this);
    Label1->SetParent(Panel2);
    Label1->SetAlign(alTop);
    Label1->SetCaption("Описание:");
    ED_Opis = new TEdit(this);
    ED_Opis->SetParent(Panel2);
    ED_Opis->SetAlign(alBottom);
    ED_Opis->SetMaxLength(255);
    ED_Opis->Hint = "|Описание блока, указанного в вышеприведенном списке.";
    ED_Opis->OnChange = [this](TObject*) {
        // Only the user's edit writes back; showing an item does not.
        if (Filling || !Current) return;
        Current->SetDescription(ED_Opis->GetText());
        Katalog().Modified = true;
    };
    ED_Opis->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) { ListKeyDown(key); };

    Btn_FileOpen = GrKatButton(Panel1, this, 540, "Из &файла", mrNone);
    Btn_FileOpen->Hint = "|Добавление рисунков, записанных в файле.";
    Btn_FileOpen->OnClick = [this](TObject*) { AddFromFile(); };
    Btn_FileSave = GrKatButton(Panel1, this, 630, "Со&храни", mrNone);
    Btn_FileSave->Hint = "|Сохранение в файле рисунков, выделенных в списке.";
    Btn_FileSave->OnClick = [this](TObject*) { SaveToFile(); };

    const auto toggle = [this](int left, const char* hint, TGraphKatOption option) {
        auto* b = new TSpeedButton(this);
        b->SetParent(Panel1);
        b->SetBounds(left, 8, 25, 25);
        b->Hint = hint;
        // Adding 1 keeps the group above zero, as a speed button in group 0 does not stay down.
        // Being allowed to go all up lets a second click release it.
        b->SetGroupIndex(static_cast<int>(option) + 1);
        b->SetAllowAllUp(true);
        b->OnClick = [this, b, option](TObject*) {
            Dialog.Set(option, b->GetDown());
            LayoutList();
        };
        return b;
    };
    Sbtn_SmallPict = toggle(720, "Изменить масштаб|Изменение масштаба изображения списка с рисунками.",
                            TGraphKatOption::voSmallPict);
    Sbtn_Preview = toggle(748, "Просмотр рисунка|Просмотр рисунка, указанного в списке.", TGraphKatOption::voPreview);
    OnShow = [this](TObject* s) { FormShow(s); };
    OnResize = [this](TObject*) { LayoutList(); };
    // The window comes back where and as large as the user left it.
    SetName("FGraphKatalogDLg");
    RestoreFormSize(this, 1);
    // The row height derives from the list's height, so the layout is worked out again after the
    // size is restored.
    LayoutList();
}

TFGraphKatalogDLg::~TFGraphKatalogDLg()
{
    // These handlers use controls of this derived part, so they are dropped here, before the base
    // destructor runs and the controls are freed.
    OnResize = nullptr;
    OnShow = nullptr;
    ED_Opis->OnChange = nullptr;
    ED_Opis->OnKeyDown = nullptr;
}

// The row height is a quarter of the usable list height, or an eighth for small pictures. A list
// 417 high leaves 400 after the scroll bar, so rows are 100 or 50. Without the preview that shows
// 4 by 4 or 8 by 8 pictures. At least 1 is kept for a list lower than the scroll bar.
void TFGraphKatalogDLg::LayoutList()
{
    const bool preview = Sbtn_Preview->GetDown();
    const bool small = Sbtn_SmallPict->GetDown();
    Panel2->SetVisible(preview);
    const int height = LB_HvPicturesItems->GetHeight() - GrKatScrollBarHeight;
    LB_HvPicturesItems->SetItemHeight(std::max(1, static_cast<int>(height * (small ? 0.125 : 0.25))));
    if (preview) {
        LB_HvPicturesItems->SetAlign(alLeft);
        LB_HvPicturesItems->SetWidth(256);
        LB_HvPicturesItems->SetColumns(small ? 2 : 1);
    } else {
        LB_HvPicturesItems->SetAlign(alClient);
        LB_HvPicturesItems->SetColumns(small ? 8 : 4);
    }
}

void TFGraphKatalogDLg::FormShow(TObject*)
{
    // Closes the gap left by hidden buttons. The save button moves first, because the delete
    // button then takes whatever position it has reached.
    if (!Btn_FileOpen->GetVisible()) Btn_FileSave->SetLeft(Btn_FileOpen->GetLeft());
    if (!Btn_FileSave->GetVisible() && Btn_Del) Btn_Del->SetLeft(Btn_FileSave->GetLeft());
    Panel2->SetWidth(static_cast<int>(std::lround(Panel1->GetWidth() * 0.75)));
    LayoutList();
}

// Without a current item the text is emptied and the buttons that need an item are disabled. It
// runs under the Filling flag set by ListClick.
void TFGraphKatalogDLg::ShowDetails()
{
    const bool has = Current != nullptr;
    ED_Opis->SetText(has ? Current->GetDescription() : std::string());
    Btn_Wybor->SetEnabled(has);
    Btn_FileSave->SetEnabled(has);
    if (Btn_Del) Btn_Del->SetEnabled(has);
    ED_Opis->SetEnabled(has);
}
