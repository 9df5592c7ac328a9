/*
 * Keeps the popup menus and glyph buttons that are shared through one form, F_LibRes. The menu
 * items are mostly not tied to a control: a click sends a command or a key press to whatever has
 * the focus at that moment, so one menu can serve many controls. The two OnPopup handlers set the
 * enabled states from the control the menu was opened on. InitFlibresUnit has to run before the
 * form is used, and DoneFlibresUnit frees it.
 */
#include "tables/Flibres.h"

#include "tables/VarKat.h"
#include "controls/CommandMessages.h"
#include "tables/Edit16.h"
#include "platform/gui/SvgGlyphs.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Clipbrd.h"
#include "tables/TabEdit16.h"

// Null before InitFlibresUnit and again after DoneFlibresUnit.
TF_LibRes* F_LibRes = nullptr;

namespace {

enum TItemKind { ikCommand, ikHelp, ikEnter };

// Describes one menu item for AddItem. Command matters only for ikCommand, and an empty Name or
// ShortCut is simply not set.
struct TItemDef {
    const char* Name;
    const char* Caption;
    const char* ShortCut;
    TItemKind Kind;
    uint32_t Command;
    int HelpContext;
    bool Hidden;
};

// Sends a key press of F1 or Enter to the focused window, as the keyboard would.
void SendKeyToFocused(uint16_t key)
{
    // Without a Screen or an active control the key press is dropped.
    TWinControl* c = Screen ? Screen->ActiveControl() : nullptr;
    if (c) SendMessage(c, WM_KEYDOWN, key, 0);
}

// Creates the item, appends it to the menu and returns it, so that the constructor can keep those
// whose state changes later. The owner frees the item.
TMenuItem* AddItem(TComponent* owner, TPopupMenu* menu, const TItemDef& d)
{
    auto* item = new TMenuItem(owner);
    // Most separators come without a name. They are left unnamed, because names must be unique
    // within one owner.
    if (d.Name && *d.Name) item->SetName(d.Name);
    item->Caption = d.Caption;
    if (d.ShortCut && *d.ShortCut) item->ShortCut = TextToShortCut(d.ShortCut);
    item->HelpContext = d.HelpContext;
    // A hidden item exists for its shortcut alone. An item holds one shortcut, so a second key for
    // the same command, such as Shift+Del beside Ctrl+X, needs an item of its own.
    if (d.Hidden) {
        item->Visible = false;
        item->ShortCutWhenHidden = true;
    }
    switch (d.Kind) {
    case ikHelp: item->OnClick = [](TObject*) { SendKeyToFocused(VK_F1); }; break;
    case ikEnter: item->OnClick = [](TObject*) { SendKeyToFocused(VK_RETURN); }; break;
    default: {
        // The command is copied because the definition is a temporary of the caller and is gone by
        // the time the item is clicked.
        const uint32_t cmd = d.Command;
        item->OnClick = [cmd](TObject*) { SendCommandToFocused(cmd); };
        break;
    }
    }
    menu->Items->Add(item);
    return item;
}

TMenuItem* AddLine(TComponent* owner, TPopupMenu* menu, const char* name = "")
{
    // A caption of "-" makes the item a separator line. It is given a name only when it has to be
    // told apart.
    return AddItem(owner, menu, {name, "-", "", ikCommand, 0, 0, false});
}

TPopupMenu* NewMenu(TComponent* owner, const char* name)
{
    auto* m = new TPopupMenu(owner);
    m->SetName(name);
    return m;
}

} // namespace

TF_LibRes::TF_LibRes(TComponent* AOwner) : TNoHelpForm(AOwner)
{
    SetName("F_LibRes");
    SetCaption("Ресурсы для библиотеки");

    // ---- edits
    PopUpMenu_Edit = NewMenu(this, "PopUpMenu_Edit");
    TPopupMenu* m = PopUpMenu_Edit;
    Edit_Help = AddItem(this, m, {"Edit_Help", "F1 &Справка", "", ikHelp, 0, 0, false});
    AddLine(this, m);
    Edit_Undo = AddItem(this, m, {"Edit_Undo", "Отменить", "Alt+BkSp", ikCommand, CMD_UNDO, 0, false});
    AddLine(this, m);
    Edit_Cut = AddItem(this, m, {"Edit_Cut", "В&ырезать", "Ctrl+X", ikCommand, CMD_CUT, 0, false});
    Edit_Cut->Hint = "Удаление выделенного фрагмента текста и перемещение его в буфер обмена.";
    Edit_Copy = AddItem(this, m, {"Edit_Copy", "&Копировать", "Ctrl+C", ikCommand, CMD_COPY, 0, false});
    Edit_Paste = AddItem(this, m, {"Edit_Paste", "&Вставить", "Ctrl+V", ikCommand, CMD_PASTE, 0, false});
    Edit_Del = AddItem(this, m, {"Edit_Del", "&Удалить", "Del", ikCommand, CMD_DELETE, 0, false});
    AddLine(this, m);
    Edit_SelectAll = AddItem(this, m, {"Edit_SelectAll", "Выд&елить все", "", ikCommand, CMD_SELECTALL, 0, false});
    // This line is kept so that it can be shown and hidden together with Edit_Var below it.
    Odstep2 = AddLine(this, m, "Odstep2");
    Edit_Var = AddItem(this, m, {"Edit_Var", "&Изменить", "", ikCommand, 0, 0, false});
    // Replaces the handler AddItem has set, which would have sent command 0. The edit is looked up
    // at the time of the click, since the menu is shared; an edit without variables does nothing.
    Edit_Var->OnClick = [this](TObject*) {
        auto* e = dynamic_cast<TJwEdit16*>(PopUpMenu_Edit->PopupComponent);
        if (!e || !e->VarKat) return;
        // The callback puts the text it is given into the same edit the menu was opened on.
        TVarKat::Edit(e->VarKat, e, 2, std::string(), [e](TObject* s, const std::string& t) { e->InsertText16(s, t); });
    };
    AddItem(this, m, {"MenuItem55", "Cut", "Shift+Del", ikCommand, CMD_CUT, 0, true});
    AddItem(this, m, {"MenuItem56", "Copy", "Ctrl+Ins", ikCommand, CMD_COPY, 0, true});
    AddItem(this, m, {"MenuItem57", "Paste", "Shift+Ins", ikCommand, CMD_PASTE, 0, true});
    m->OnPopup = [this](TObject* s) { PopUpMenu_EditPopup(s); };

    // ---- error list
    PopupMenu_ErrList = NewMenu(this, "PopupMenu_ErrList");
    AddItem(this, PopupMenu_ErrList, {"F1Pomoc1", "F1 - Справка", "", ikHelp, 0, 1199, false});
    // Choosing this item sends Enter to the focused control, so it does the same as pressing the
    // key there.
    AddItem(this, PopupMenu_ErrList, {"Wskabd1", "Показать ошибку", "Enter", ikEnter, 0, 1222, false});

    // ---- result tables of several columns
    m = PopUpMenu_WynMTab = NewMenu(this, "PopUpMenu_WynMTab");
    AddItem(this, m, {"MenuItem1", "F1 &Справка", "", ikHelp, 0, 1199, false});
    AddLine(this, m);
    AddItem(this, m, {"MenuItem5", "&Копировать", "Ctrl+C", ikCommand, CMD_COPY, 1202, false});
    AddItem(this, m, {"EksportujdoExcela2", "Экспортировать в Excel ...", "", ikCommand, CMD_EXPORT, 0, false});
    AddItem(this, m, {"MenuItem10", "&Найти ...", "Ctrl+F", ikCommand, CMD_FIND, 1207, false});
    AddItem(this, m, {"MenuItem11", "Найти &далее", "Ctrl+N", ikCommand, CMD_FINDNEXT, 1209, false});
    AddItem(this, m, {"MenuItem12", "Копировать", "Ctrl+Ins", ikCommand, CMD_COPY, 0, true});
    AddItem(this, m, {"Search2", "Поиск", "Ctrl+S", ikCommand, CMD_FINDNEXT, 0, true});

    // ---- result tables
    m = PopUpMenu_WynTab = NewMenu(this, "PopUpMenu_WynTab");
    AddItem(this, m, {"OpUpWHelp", "F1 &Справка", "", ikHelp, 0, 1199, false});
    AddLine(this, m);
    AddItem(this, m, {"OpUpWEditCopy", "&Копировать", "Ctrl+C", ikCommand, CMD_COPY, 1202, false});
    AddItem(this, m, {"EksportujdoExcela1", "Экспортировать в Excel ...", "", ikCommand, CMD_EXPORT, 0, false});
    AddItem(this, m, {"OpUpWEditFind", "&Найти ...", "Ctrl+F", ikCommand, CMD_FIND, 1207, false});
    AddItem(this, m, {"OpUpWEditFindNext", "Нати &далее", "Ctrl+N", ikCommand, CMD_FINDNEXT, 1209, false});
    AddItem(this, m, {"OpUpWEditCopy1", "Копировать", "Ctrl+Ins", ikCommand, CMD_COPY, 0, true});
    AddItem(this, m, {"OpUpWSortRes", "Сортировать таблицу ...", "", ikCommand, CMD_SORT, 1221, false});
    AddItem(this, m, {"OpUpWFormatTab", "Форматировать таблицу ...", "", ikCommand, CMD_FORMAT, 1220, false});
    AddItem(this, m, {"Search1", "Search", "Ctrl+S", ikCommand, CMD_FIND, 0, true});

    // ---- data tables
    m = PopUpMenu_DatTab = NewMenu(this, "PopUpMenu_DatTab");
    AddItem(this, m, {"MenuItem13", "F1 &Справка", "", ikHelp, 0, 1199, false});
    AddLine(this, m);
    Undo = AddItem(this, m, {"Undo", "Отменить", "Alt+BkSp", ikCommand, CMD_UNDO, 1200, false});
    AddLine(this, m);
    Cut = AddItem(this, m, {"Cut", "В&ырезать", "Ctrl+X", ikCommand, CMD_CUT, 1201, false});
    Copy = AddItem(this, m, {"Copy", "&Копировать", "Ctrl+C", ikCommand, CMD_COPY, 1202, false});
    Paste = AddItem(this, m, {"Paste", "&Вставить", "Ctrl+V", ikCommand, CMD_PASTE, 1203, false});
    Del = AddItem(this, m, {"Del", "&Удалить", "Del", ikCommand, CMD_DELETE, 1204, false});
    AddLine(this, m);
    AddItem(this, m, {"MenuItem22", "&Вставить строку", "Ins", ikCommand, CMD_INSERTROW, 1205, false});
    AddItem(this, m, {"MenuItem23", "У&далить строку", "Ctrl+BkSp", ikCommand, CMD_DELETEROW, 1206, false});
    AddLine(this, m);
    AddItem(this, m, {"MenuItem25", "&Найти ...", "Ctrl+F", ikCommand, CMD_FIND, 1207, false});
    AddItem(this, m, {"Replace", "&Заменить ...", "Ctrl+H", ikCommand, CMD_REPLACE, 1208, false});
    AddItem(this, m, {"MenuItem27", "Найти &далее", "Ctrl+N", ikCommand, CMD_FINDNEXT, 1209, false});
    AddLine(this, m);
    Vars = AddItem(this, m, {"Vars", "&Переменные", "", ikCommand, CMD_VARIABLES, 0, false});
    // Starts out disabled, and PopUpMenu_DatTabPopup leaves its state alone.
    Vars->Enabled = false;
    AddItem(this, m, {"MenuItem28", "Cut", "Shift+Del", ikCommand, CMD_CUT, 0, true});
    AddItem(this, m, {"MenuItem29", "Copy", "Ctrl+Ins", ikCommand, CMD_COPY, 0, true});
    AddItem(this, m, {"MenuItem30", "Paste", "Shift+Ins", ikCommand, CMD_PASTE, 0, true});
    AddItem(this, m, {"Search3", "Search", "Ctrl+S", ikCommand, CMD_FIND, 0, true});
    // Ctrl+Z undoes here as everywhere else; replacing keeps Ctrl+H.
    AddItem(this, m, {"Undo3", "Undo", "Ctrl+Z", ikCommand, CMD_UNDO, 0, true});
    m->OnPopup = [this](TObject* s) { PopUpMenu_DatTabPopup(s); };

    // ---- glyph holders
    gl_ListEdit = new TSpeedButton(this);
    gl_ListEdit->SetName("gl_ListEdit");
    gl_ListEdit->SetParent(this);
    // If the icon cannot be loaded the button stays without a glyph.
    if (TBitmap glyph; LoadIconGlyph("gl_ListEdit", ScreenGlyphSize(), clFuchsia, glyph)) gl_ListEdit->SetGlyph(glyph);
    SB_Wzorek = new TSpeedButton(this);
    SB_Wzorek->SetName("SB_Wzorek");
    SB_Wzorek->SetParent(this);
}

void TF_LibRes::PopUpMenu_EditPopup(TObject*)
{
    // Pasting depends on the clipboard alone, so it is set whatever control the menu was opened
    // on.
    Edit_Paste->Enabled = Clipboard()->HasFormat(CF_TEXT);
    // For a component of another type Cut, Undo and the variable items keep the state they had
    // last.
    if (auto* e = dynamic_cast<TJwEdit16*>(PopUpMenu_Edit->PopupComponent)) {
        Edit_Cut->Enabled = e->GetSelLength() > 0;
        const bool vars = e->VarKat != nullptr;
        // The item and its separator appear only for an edit that has a catalog of variables.
        Edit_Var->Visible = vars;
        Odstep2->Visible = vars;
        // The question is a window message, so it is asked only when the edit already has a
        // window.
        if (e->HandleAllocated()) Edit_Undo->Enabled = e->Perform(EM_CANUNDO) != 0;
    }
    // Copy and delete need a selection just as cutting does, so both follow the state of Edit_Cut
    // and have to be set after it.
    Edit_Copy->Enabled = Edit_Cut->Enabled;
    Edit_Del->Enabled = Edit_Cut->Enabled;
}

void TF_LibRes::PopUpMenu_DatTabPopup(TObject*)
{
    Paste->Enabled = Clipboard()->HasFormat(CF_TEXT);
    if (auto* e = dynamic_cast<TTabEdit16*>(PopUpMenu_DatTab->PopupComponent)) {
        int start = 0, end = 0;
        e->GetSelection(start, end);
        // Equal ends mean an empty selection: 4 and 4 disable cutting, 4 and 7 enable it.
        Cut->Enabled = start != end;
        Undo->Enabled = e->CanUndo();
    }
    // Set after Cut, whose state both take over.
    Copy->Enabled = Cut->Enabled;
    Del->Enabled = Cut->Enabled;
}

void InitFlibresUnit()
{
    // A second call keeps the existing form. It is created without an owner, so nothing frees it
    // before DoneFlibresUnit does.
    if (!F_LibRes) F_LibRes = new TF_LibRes(nullptr);
}

void DoneFlibresUnit()
{
    delete F_LibRes;
    // The reset keeps a second call harmless, as deleting null does nothing, and lets
    // InitFlibresUnit build the form again.
    F_LibRes = nullptr;
}
