#include "app/DMAction.h"

#include <functional>

#include "catalog/CatListBoxes.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"

namespace {

struct TEditKatLBActionDef {
    TDMAction* TDM_Actions::*Field;
    const char* Name;
    const char* Caption;
    uint16_t Key;
    int32_t HelpContext;
    // What the action does to the list, and whether it may.
    std::function<void(TEditCatListBox&)> Run;
    std::function<bool(TEditCatListBox&)> Can;
};

bool EditKatLBAlways(TEditCatListBox&) { return true; }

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

TDM_Actions::TDM_Actions() : TComponent(nullptr)
{
    SetName("DM_Actions");
    ActionList = new TActionList(this);
    ActionList->SetName("ActionList");
    for (const TEditKatLBActionDef& d : kEditKatLBActions) {
        auto* a = new TDMAction(this);
        a->SetName(d.Name);
        a->Caption = d.Caption;
        a->ShortCut = d.Key ? ShortCut(d.Key, 0) : scNone;
        a->HelpContext = d.HelpContext;
        a->SetActionList(ActionList);
        a->OnExecute = [&d](TObject*) {
            if (TEditCatListBox* list = FocusedEditCatListBox()) d.Run(*list);
        };
        a->OnUpdate = [a, &d](TObject*) {
            TEditCatListBox* list = FocusedEditCatListBox();
            a->Enabled = list && d.Can(*list);
        };
        this->*d.Field = a;
    }
}

TEditCatListBox* FocusedEditCatListBox()
{
    TCustomForm* form = Screen ? Screen->ActiveForm() : nullptr;
    return form ? dynamic_cast<TEditCatListBox*>(form->GetActiveControl()) : nullptr;
}

TDM_Actions* DM_Actions()
{
    if (!TheActionModule) TheActionModule = std::make_unique<TDM_Actions>();
    return TheActionModule.get();
}
