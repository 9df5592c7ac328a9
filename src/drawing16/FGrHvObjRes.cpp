/*
 * Builds two pop-up menus from tables of items and turns each click into an action on the drawing
 * or table in use. The constructor fills both menus through one helper, which binds every row that
 * has a handler to a method of the form. Most handlers pass a command code to SendCommand, so the
 * focused control decides what the command means; the F1 handler sends a key press instead, and
 * two zoom and pan handlers set the current tool directly. InitFgrresUnit must run before the
 * global form pointer is used, and DoneFgrresUnit ends its life.
 */
#include "drawing16/FGrHvObjRes.h"

#include <initializer_list>

#include "controls/CommandMessages.h"
#include "drawing16/DrawWnd.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"

// Null before InitFgrresUnit and again after DoneFgrresUnit, so code that may run outside that
// span has to test it.
TFGrHvObjRes* FGrHvObjRes = nullptr;

namespace {

// One item of the resource menus: name, caption, hint, help context, shortcut and handler.
struct TGrResItem {
    const char* Name;
    // Null makes the row a separator; such rows also have a null handler and help context 0.
    const char* Caption;
    const char* Hint;
    int HelpContext;
    const char* ShortCut;
    // A pointer to a member, so the table needs no form instance; GrResFill supplies the instance
    // when it binds the click.
    void (TFGrHvObjRes::*Handler)(TObject*);
    // Rows that leave this out are visible; it is set for rows that exist just to provide a
    // further shortcut.
    bool Hidden = false;
};

// Appends the rows in table order, so the order in the braces is the order on screen. Each item is
// constructed with the form as owner, while the menu only receives it through Add.
void GrResFill(TFGrHvObjRes* form, TPopupMenu* menu, std::initializer_list<TGrResItem> items)
{
    for (const TGrResItem& d : items) {
        auto* item = new TMenuItem(form);
        item->SetName(d.Name);
        // A caption of a single dash is what the menu draws as a dividing line.
        item->Caption = d.Caption ? d.Caption : "-";
        if (d.Hint) item->Hint = d.Hint;
        item->HelpContext = d.HelpContext;
        if (d.ShortCut) item->ShortCut = TextToShortCut(d.ShortCut);
        if (d.Hidden) {
            item->Visible = false;
            // An invisible item normally ignores its shortcut; this flag keeps it working. The
            // "Cut" row, for example, never appears but still answers Shift+Del.
            item->ShortCutWhenHidden = true;
        }
        // The handler is copied into the lambda because d refers to a temporary list that is gone
        // once the constructor moves on. The form is held as a plain pointer, so the items must
        // not outlive it.
        if (d.Handler) item->OnClick = [form, h = d.Handler](TObject* sender) { (form->*h)(sender); };
        menu->Items->Add(item);
    }
}

TPopupMenu* GrResMenu(TComponent* owner, const char* name)
{
    auto* m = new TPopupMenu(owner);
    m->SetName(name);
    return m;
}

} // namespace

TFGrHvObjRes::TFGrHvObjRes(TComponent* AOwner) : TNoHelpForm(AOwner)
{
    SetName("FGrHvObjRes");
    SetCaption("Ресурсы для графических объектов программы");
    using F = TFGrHvObjRes;

    PopUpMenu_GraphDatTab = GrResMenu(this, "PopUpMenu_GraphDatTab");
    // The hidden rows at the end reuse handlers of visible rows: Ctrl+X and Shift+Del both reach
    // OpUpDEditCutClick. A change to one of these handlers therefore affects both shortcuts.
    GrResFill(this, PopUpMenu_GraphDatTab,
              {
                  {"MenuItem8", "F1 &Справка", "Вызов справочной информации.", 1199, nullptr, &F::F1Pomoc1Click},
                  {"MenuItem31", nullptr, nullptr, 0, nullptr, nullptr},
                  {"MenuItem32", "Отменить", "Отмена последнего действия.", 1200, "Alt+BkSp", &F::OpUpDEditUndoClick},
                  {"MenuItem33", nullptr, nullptr, 0, nullptr, nullptr},
                  {"MenuItem34", "В&ырезать", "Перемещение данных с выделенного фрагмента в буфер обмена.", 1201,
                   "Ctrl+X", &F::OpUpDEditCutClick},
                  {"MenuItem35", "&Копировать", "Копирование данных с выделенного фрагмента в буфер обмена.", 1202,
                   "Ctrl+C", &F::OpUpDEditCopyClick},
                  {"MenuItem36", "&Вставить", "Вставка данных из буфера обмена  в текущую позицию курсора.", 1203,
                   "Ctrl+V", &F::OpUpDEditPasteClick},
                  {"MenuItem37", "&Удалить", "Удаление выделенного фрагмента.", 1204, "Del", &F::OpUpDEditDelClick},
                  {"MenuItem38", nullptr, nullptr, 0, nullptr, nullptr},
                  {"MenuItem39", "&Найти ...", "Поиск текста в таблице.", 1207, "Ctrl+F", &F::OpUpDEditFindClick},
                  {"MenuItem40", "&Заменить ...", "Поиск и замена текста в таблице.", 1208, "Ctrl+H",
                   &F::OpUpDEditReplaceClick},
                  {"MenuItem41", "Найти &далее", "Поиск следующего образца текста.", 1209, "Ctrl+N",
                   &F::OpUpDEditFindNextClick},
                  {"MenuItem42", "Cut", nullptr, 0, "Shift+Del", &F::OpUpDEditCutClick, true},
                  {"MenuItem43", "Copy", nullptr, 0, "Ctrl+Ins", &F::OpUpDEditCopyClick, true},
                  {"MenuItem44", "Paste", nullptr, 0, "Shift+Ins", &F::OpUpDEditPasteClick, true},
                  {"Search", "Search", nullptr, 0, "Ctrl+S", &F::OpUpDEditFindClick, true},
                  {"Replace", "Replace", nullptr, 0, "Ctrl+Z", &F::OpUpDEditReplaceClick, true},
              });

    PopupMenu_Zoom = GrResMenu(this, "PopupMenu_Zoom");
    // Ctrl+Z occurs in both menus with different meanings, replace in the table menu and whole
    // drawing here, so the two sets of rows can't simply be merged into one menu.
    GrResFill(this, PopupMenu_Zoom,
              {
                  {"ZoomInL", "Zoom +", "Увеличить масштаб текущего рисунка.", 1210, "F7", &F::ZoomInLClick},
                  {"ZoomOutL", "Zoom -", "Уменьшить масштаб текущего рисунка.", 1211, "F8", &F::ZoomOutLClick},
                  {"ZoomExtL", "Zoom - весь рисунок",
                   "Устанавливается масштаб текущего рисунка так, чтобы все его фрагменты были  полностью видны в окне.",
                   1212, "Ctrl+Z", &F::ZoomExtLClick},
                  {"ZoomAllL", "Zoom - вся область рисования",
                   "Устанавливается масштаб текущего рисунка так,  чтобы в окне была видна вся область, доступная для "
                   "рисования.",
                   1213, "Ctrl+A", &F::ZoomAllLClick},
                  {"ZoomWindowL", "Zoom - фрагмент рисунка", "Выбор фрагмента рисунка для увеличения его изображения",
                   1214, "Ctrl+W", &F::ZoomWindowLClick},
                  {"ZoomDynamic", "Zoom плавно", "Плавное изменение масштаба рисунка.", 0, "Ctrl+E",
                   &F::ZoomDynamicClick},
                  {"ZoomPrev", "Предыдущий масштаб", "Востановление предыдущего масштаба рисунка", 0, "F6",
                   &F::ZoomPrevClick},
                  {"Pan", "Перемещение рисунка", "Перемещение всего рисунка.", 0, "Ctrl+1", &F::PanClick},
                  {"Repaint", "Подчистить рисунок", "Подчистка рисунка.", 0, "F5", &F::RepaintClick},
              });
}

// The single route for command codes from both menus; the result is returned, though the click
// handlers ignore it.
intptr_t TFGrHvObjRes::SendCommand(uint32_t Code) { return SendCommandToFocused(Code); }

void TFGrHvObjRes::OpUpDEditUndoClick(TObject*) { SendCommand(cmUndo16); }
void TFGrHvObjRes::OpUpDEditCutClick(TObject*) { SendCommand(cmCut16); }
void TFGrHvObjRes::OpUpDEditCopyClick(TObject*) { SendCommand(cmCopy16); }
void TFGrHvObjRes::OpUpDEditPasteClick(TObject*) { SendCommand(cmPaste16); }
void TFGrHvObjRes::OpUpDEditDelClick(TObject*) { SendCommand(cmDelete16); }
void TFGrHvObjRes::OpUpDEditFindClick(TObject*) { SendCommand(CMD_FIND); }
void TFGrHvObjRes::OpUpDEditFindNextClick(TObject*) { SendCommand(CMD_FINDNEXT); }
void TFGrHvObjRes::OpUpDEditReplaceClick(TObject*) { SendCommand(CMD_REPLACE); }

void TFGrHvObjRes::F1Pomoc1Click(TObject*)
{
    // Passes F1 on as a key press, so the focused control opens help just as it would from the
    // keyboard. Without a screen object or an active control the click does nothing.
    if (TWinControl* c = Screen ? Screen->ActiveControl() : nullptr) SendMessage(c, WM_KEYDOWN, VK_F1, 0);
}

void TFGrHvObjRes::ZoomInLClick(TObject*) { SendCommand(cmZoomIn16); }
void TFGrHvObjRes::ZoomOutLClick(TObject*) { SendCommand(cmZoomOut16); }
// The names cross here: the "Ext" item, which fits the whole drawing, sends cmZoomAll16, while the
// "All" item below sends cmZoomSheet16 for the whole drawing area.
void TFGrHvObjRes::ZoomExtLClick(TObject*) { SendCommand(cmZoomAll16); }
void TFGrHvObjRes::ZoomAllLClick(TObject*) { SendCommand(cmZoomSheet16); }
void TFGrHvObjRes::ZoomWindowLClick(TObject*) { SendCommand(cmZoomWindow16); }
void TFGrHvObjRes::ZoomPrevClick(TObject*) { SendCommand(cmZoomPrevious16); }
void TFGrHvObjRes::RepaintClick(TObject*) { SendCommand(cmRepaint16); }

// The tool is set directly, without saving the one in use.
void TFGrHvObjRes::ZoomDynamicClick(TObject*)
{
    // Mode and cursor belong together and are set as a pair; SelKinds keeps its value here, unlike
    // in PanClick.
    SelMode = 18;
    SelCursor = 11;
}

void TFGrHvObjRes::PanClick(TObject*)
{
    SelMode = 19;
    SelCursor = 9;
    // Panning also clears the set of kinds, so none stays selected from the tool used before.
    SelKinds.reset();
}

void InitFgrresUnit()
{
    // A repeated call keeps the existing form. It has no owner, so DoneFgrresUnit has to free it.
    if (!FGrHvObjRes) FGrHvObjRes = new TFGrHvObjRes(nullptr);
}

void DoneFgrresUnit()
{
    delete FGrHvObjRes;
    // Clearing the pointer makes a second call harmless, since deleting null does nothing, and
    // lets InitFgrresUnit build a new form.
    FGrHvObjRes = nullptr;
}
