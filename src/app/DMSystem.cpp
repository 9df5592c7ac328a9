/*
 * Fills the program's shared look-ups with their fixed entries, builds the default columns of the
 * catalog tree lists and creates the shared actions. The system module lives between its create
 * and free calls and is reached through DM_System, whereas the action module appears on the first
 * call of DM_Actions. The catalog list actions hold no list of their own: both running and
 * enabling them start from the edit list that has the focus at that moment.
 */
#include "app/DMSystem.h"

#include <functional>
#include <utility>

#include "app/DMAction.h"
#include "catalog/CatListBoxes.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpGroup.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Messages.h"

TDM_System* DM_System = nullptr;

namespace {
std::unique_ptr<TDM_System> TheSystemModule;
}

// DM_System is still null while this constructor runs, so nothing called from here may rely on it.
TDM_System::TDM_System()
    : LUp_Units(std::make_unique<TCustomLookUp>()),
      LUp_StandartBtn(std::make_unique<TCustomLookUp>()),
      LUp_CheckExtGreen(std::make_unique<TCustomLookUp>()),
      LUp_Countries(std::make_unique<TCustomLookUp>()),
      LUp_CatSearchFields(std::make_unique<TCustomLookUp>()),
      LUp_ErrMsgLevels(std::make_unique<TCustomLookUp>()),
      SLUp_DefErrMsgLevels(std::make_unique<TSubLookUp>()),
      DefaultItemPicture(std::make_unique<TBitmap>()),
      R_CatTreeListColumns(MakeCatTreeListColumns())
{
    LUp_Units->SetName("LUp_Units");
    LUp_Units->Add(std::make_unique<TCustomLookUpItem>("szt.", 35));
    LUp_CatSearchFields->SetName("LUp_CatSearchFields");
    for (const auto& [caption, id] : {std::pair<const char*, int32_t>{"Символ", 0}, {"Описание", 1},
                                      {"Дополнительное описание", 2}, {"Производитель", 3}})
        LUp_CatSearchFields->Add(std::make_unique<TCustomLookUpItem>(caption, id));

    LUp_ErrMsgLevels->SetName("LUp_ErrMsgLevels");
    // The entry for no errors uses EmptyInt as its id, because 0 is already the id of a real
    // level.
    LUp_ErrMsgLevels->Add(std::make_unique<TCustomLookUpItem>("Brak błędów", EmptyInt));
    for (const auto& [caption, id] :
         {std::pair<const char*, int32_t>{"Другие", 0}, {"Program", 1}, {"Program Pomoc", 2}, {"Program ostrzeżenie", 3},
          {"Program Błąd", 4}, {"Pomoc", 5}, {"Ostrzeżenie", 6}, {"Błąd", 7}, {"Fatalny błąd", 8}})
        LUp_ErrMsgLevels->Add(std::make_unique<TCustomLookUpItem>(caption, id));
    SLUp_DefErrMsgLevels->SetName("SLUp_DefErrMsgLevels");
    // The sub-look-up borrows the full list and picks ids 5 to 8 from it, so LUp_ErrMsgLevels has
    // to outlive its use there.
    SLUp_DefErrMsgLevels->SetLookUp(LUp_ErrMsgLevels.get());
    for (int32_t id = 5; id <= 8; ++id) SLUp_DefErrMsgLevels->AddId(id);

    LUp_StandartBtn->SetName("LUp_StandartBtn");
    struct {
        int Id;
        const char* Caption;
        const char* Hint;
    } buttons[] = {
        {1, "OK", ""}, {2, "&Закрыть", "&Закрыть"}, {3, "П&рервать", ""}, {4, "&Повторить", ""},
        {5, "&Игнорировать", ""}, {6, "&Да", ""}, {7, "&Нет", ""}, {8, "&Закрыть", ""},
        {9, "Справк&а", "Справк&а"}, {10, "Пр&опустить", ""}, {11, "Пропустить все", ""},
        {12, "Игнорировать все", ""}, {13, "Нет - для всех", ""}, {14, "Да - для всех", ""}};
    // The id is the answer code of the button, so the captions may be changed but the numbers may
    // not.
    for (const auto& b : buttons) LUp_StandartBtn->Add(std::make_unique<TCustomLookUpItem>(b.Caption, b.Id, b.Hint));

    LUp_Countries->SetName("LUp_Countries");
    for (const auto& [id, caption] : std::initializer_list<std::pair<int32_t, const char*>>{
             {1, "Польша"}, {2, "Германия"}, {3, "Россия"}, {4, "Чехия"}, {5, "Италия"}, {6, "Дания"}})
        LUp_Countries->Add(std::make_unique<TCustomLookUpItem>(caption, id));

    LUp_CheckExtGreen->SetName("LUp_CheckExtGreen");
    struct {
        int32_t Id;
        const char* Caption;
        const char* Hint;
        const char* IdStr;
        bool Visible;
    } states[] = {{EmptyInt, "По умолчанию", "Значение по умолчанию", "", true},
                  {1, "Да", "", "Д", true},
                  {0, "Нет", "", "Н", true},
                  {2, "Да", "Да - По умолчанию", "Д", false},
                  {-2, "Нет", "Нет - По умолчанию", "Н", false}};
    // Add returns the new item, which lets Visible be set in the same statement. Ids 2 and -2
    // share the captions of 1 and 0 but stay hidden: they stand for a yes or no that came from the
    // default, and their hints say so.
    for (const auto& st : states)
        LUp_CheckExtGreen->Add(std::make_unique<TCustomLookUpItem>(st.Caption, st.Id, st.Hint, st.IdStr)).Visible =
            st.Visible;
}

// Defined here because deleting the unique_ptr members needs the complete look-up types, which the
// header only declares.
TDM_System::~TDM_System() = default;

// Calling this again keeps the existing module, so pointers to its look-ups stay valid.
void CreateSystemDataModule()
{
    if (!TheSystemModule) TheSystemModule = std::make_unique<TDM_System>();
    DM_System = TheSystemModule.get();
}

void FreeSystemDataModule()
{
    // The reference goes first, so that code running during the destruction finds null and not a
    // half-destroyed module.
    DM_System = nullptr;
    TheSystemModule.reset();
}

// The system module's columns record of the catalog tree lists.

namespace {

// One column of the catalog tree lists: the field's name and caption, the item property it reads,
// and its display widths in tables (Table) and in trees (Tree).
struct TSysCatColumn {
    const char* Name;
    const char* Caption;
    const char* Property;
    const char* Hint;
    int MaxLength; // 0: the field's own
    int Table;
    int Tree;
};

const TSysCatColumn kSysCatColumns[] = {
    {"PF_Symbol", "Символ", "DisplaySymbol",
     "В этом поле следует указать !LTerm_CatSymbol¤symbol katalogowy!l элемента каталога. Каждый элемент каталога "
     "должен иметь уникальный символ.",
     20, 20, 15},
    {"PF_Description", "Описание", "Description", "", 0, 50, 20},
};

} // namespace

// Makes a record with one field per table row and hands it to the caller. The fields are created
// with the record as their owner, so they are not deleted separately.
std::unique_ptr<TJwDBRecord> MakeCatTreeListColumns()
{
    auto record = std::make_unique<TJwDBRecord>(nullptr);
    record->SetName("R_CatTreeListColumns");
    for (const TSysCatColumn& c : kSysCatColumns) {
        auto* f = new TPropertyStringField(record.get());
        f->SetName(c.Name);
        f->SetCaption(c.Caption);
        f->SetRecord(record.get());
        f->ValueProperty = c.Property;
        // An empty hint or a zero length means the setter is not called and the field keeps its
        // own value. The description column uses both cases, the symbol column neither.
        if (*c.Hint) f->SetHint(c.Hint);
        if (c.MaxLength) f->SetMaxLength(c.MaxLength);
        f->SetTabDisplayLength(c.Table);
        f->SetTreeDisplayLength(c.Tree);
    }
    return record;
}

namespace {

// Describes one action of the catalog edit list. Field is a pointer to the member of TDM_Actions
// that receives the action, so a table row can fill a named member without a switch.
struct TEditKatLBActionDef {
    TDMAction* TDM_Actions::*Field;
    const char* Name;
    const char* Caption;
    uint16_t Key;
    int32_t HelpContext;
    // What the action does to the list, and whether it may.
    std::function<void(TEditCatListBox&)> Run;
    // Decides whether the action is enabled; it is asked only when an edit list has the focus.
    std::function<bool(TEditCatListBox&)> Can;
};

bool EditKatLBAlways(TEditCatListBox&) { return true; }

// The constructor below turns each row into an action. Key 0 means no shortcut, and the actions
// with a key use it without modifiers.
const TEditKatLBActionDef kEditKatLBActions[] = {
    {&TDM_Actions::act_EditKatLBOk, "act_EditKatLBOk", "OK", 0, 9030, [](TEditCatListBox& l) { l.CommitEdit(); },
     [](TEditCatListBox& l) { return l.GetSelectedItem() != nullptr; }},
    // The edit list keeps no backup to go back to: the windows give this command its work.
    {&TDM_Actions::act_EditKatLBCancel, "act_EditKatLBCancel", "&Закрыть", 0, 9000, [](TEditCatListBox&) {},
     [](TEditCatListBox&) { return false; }},
    {&TDM_Actions::act_EditKatLBDelete, "act_EditKatLBDelete", "&Удалить", VK_DELETE, 9010,
     [](TEditCatListBox& l) { l.DeleteSelected(); }, [](TEditCatListBox& l) { return l.CanDelete(); }},
    {&TDM_Actions::act_EditKatLBInsert, "act_EditKatLBInsert", "&Добавить", VK_INSERT, 9020,
     [](TEditCatListBox& l) { l.InsertNewItem(); }, [](TEditCatListBox& l) { return l.CanInsert(); }},
    {&TDM_Actions::act_EditKatLBSelectAll, "act_EditKatLBSelectAll", "Выделить все", 0, 9060,
     [](TEditCatListBox& l) { l.SelectAll(); }, EditKatLBAlways},
    {&TDM_Actions::act_EditKatLBOpen, "act_EditKatLBOpen", "&Открыть из файла", 0, 9040,
     [](TEditCatListBox& l) { l.ImportFromFile(l.GetItemIndex(), ""); }, [](TEditCatListBox& l) { return l.CanImport(); }},
    {&TDM_Actions::act_EditKatLBSave, "act_EditKatLBSave", "&Сохранить в файле", 0, 9050,
     [](TEditCatListBox& l) { l.ExportToFile(""); }, [](TEditCatListBox& l) { return l.CanExport(); }},
};

std::unique_ptr<TDM_Actions> TheActionModule;

} // namespace

// Creates the list first, since every action is entered in it, then the shared actions and then
// those of the catalog edit list. The action objects have this module as their owner.
TDM_Actions::TDM_Actions() : TComponent(nullptr)
{
    SetName("DM_Actions");
    ActionList = new TActionList(this);
    ActionList->SetName("ActionList");
    AddSharedActions();
    for (const TEditKatLBActionDef& d : kEditKatLBActions) {
        auto* a = new TDMAction(this);
        a->SetName(d.Name);
        a->Caption = d.Caption;
        a->ShortCut = d.Key ? ShortCut(d.Key, 0) : scNone;
        a->HelpContext = d.HelpContext;
        a->Category = "EditKatLB";
        a->SetActionList(ActionList);
        // The focused list is looked up again at execution, because the focus may have moved since
        // the last update; without a list nothing happens. Capturing d by reference is sound, as
        // the table has static storage.
        a->OnExecute = [&d](TObject*) {
            if (TEditCatListBox* list = FocusedEditCatListBox()) d.Run(*list);
        };
        a->OnUpdate = [a, &d](TObject*) {
            TEditCatListBox* list = FocusedEditCatListBox();
            // Without a focused edit list the action is switched off, and Can is never called with
            // a null list.
            a->Enabled = list && d.Can(*list);
        };
        this->*d.Field = a;
    }
}

// Answers null when there is no screen object, no active form, or when the active control is of
// another type.
TEditCatListBox* FocusedEditCatListBox()
{
    TCustomForm* form = Screen ? Screen->ActiveForm() : nullptr;
    return form ? dynamic_cast<TEditCatListBox*>(form->GetActiveControl()) : nullptr;
}

// The pointer is filled only after the constructor has finished, so code called by that
// constructor must not call DM_Actions: it would start building a second module.
TDM_Actions* DM_Actions()
{
    if (!TheActionModule) TheActionModule = std::make_unique<TDM_Actions>();
    return TheActionModule.get();
}
