#include "app/DMAction.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/Actions.h"
#include "controls/DMPopupMenus.h"
#include "catalog/CatListBoxes.h"
#include "foundation/DMGlyphs.h"
#include "foundation/DrawRoutines.h"
#include "graph/DMGraph.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Scrolling.h"
#include "platform/gui/SvgGlyphs.h"
#include "platform/rtl/SysUtils.h"
#include "results/FPlotPrevcurrent16.h"

namespace {

// The main window when it is the frame of the child windows.
TCustomForm* ChildFrame()
{
    TCustomForm* main = Application ? Application->MainForm : nullptr;
    return main && main->GetFormStyle() == fsMDIForm ? main : nullptr;
}

}  // namespace

std::vector<TCustomForm*> ChildWindows()
{
    std::vector<TCustomForm*> list;
    if (TCustomForm* frame = ChildFrame()) {
        for (int i = 0; i < frame->MDIChildCount(); ++i) list.push_back(frame->MDIChildren(i));
        return list;
    }
    // Without a frame the children are windows of their own.
    for (int i = 0; Screen && i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->GetFormStyle() == fsMDIChild) list.push_back(Screen->Forms(i));
    return list;
}

void TileChildWindows(bool SideBySide)
{
    if (TCustomForm* frame = ChildFrame()) {
        frame->TileMode = SideBySide ? tbVertical : tbHorizontal;
        frame->Tile();
    }
}

void CascadeChildWindows()
{
    if (TCustomForm* frame = ChildFrame()) frame->Cascade();
}

void ArrangeChildIcons()
{
    if (TCustomForm* frame = ChildFrame()) frame->ArrangeIcons();
}

namespace {

// The active child window: the frame's, else the active form when it is a child, else the
// front one.
TCustomForm* ActiveChildWindow()
{
    if (TCustomForm* frame = ChildFrame()) return frame->ActiveMDIChild();
    TCustomForm* active = Screen ? Screen->ActiveForm() : nullptr;
    if (active && active->GetFormStyle() == fsMDIChild) return active;
    const auto children = ChildWindows();
    return children.empty() ? nullptr : children.front();
}

void SendToFocused(uint32_t Msg, intptr_t WParam)
{
    if (TWinControl* focused = FocusedControl()) focused->Perform(Msg, WParam, 0);
}

}  // namespace

void CloseAllChildWindows()
{
    size_t stayed = 0;
    for (auto children = ChildWindows(); stayed < children.size(); children = ChildWindows()) {
        const size_t before = children.size();
        try {
            children[stayed]->Close();
        } catch (...) {
        }
        Application->ProcessMessages();
        if (ChildWindows().size() == before) ++stayed;
    }
}

const std::vector<std::pair<const char*, const char*>>& SharedActionIcons()
{
    static const std::vector<std::pair<const char*, const char*>> icons = {
        {"act_EditExUndo", "Edit_Undo"}, {"act_EditExRedo", "act_Redo"}, {"act_EditExCut", "Edit_Cut"},
        {"act_EditExCopy", "Edit_Copy"}, {"act_EditExPaste", "Edit_Paste"}, {"act_EditExDelete", "Edit_Delete"},
        {"act_EditExInsRow", "act_InsRow"}, {"act_EditExDelRow", "act_DelRow"}, {"act_EditExSearch", "act_Find"},
        {"act_EditExReplace", "act_Replace"}, {"act_EditExSearchNext", "act_FindNext"},
        {"act_EditExSelectAll", "act_SelectAll"}, {"act_ViewEditFormat", "ResFormat"}, {"act_ViewSort", "ResSort"},
        {"act_ViewZoomIn", "ViewZoomIn"}, {"act_ViewZoomOut", "ViewZoomOut"}, {"act_ViewZoomExt", "ViewZoomRange"},
        {"act_ViewZoomAll", "ViewZoomAll"}, {"act_ViewZoomWindow", "ViewZoomWindow"}, {"act_ViewZoomPrev", "SB_ZoomPrev"},
        {"act_ViewZoomDynamic", "SB_ZoomDynamic"}, {"act_ViewRepaint", "SBtn_Repaint"}, {"act_ViewPan", "Btn_Pan"},
        {"act_ViewEditLayers", "SBtn_LayEdit"}, {"act_ViewEditLabels", "DatFormEtyk"}, {"act_FilePlot", "File_PlotPicture"},
        {"act_FilePlotPrev", "File_PlotPreview"}, {"act_FilePlotFormat", "File_PlotFormat"},
        {"act_FileSaveDXF", "File_SaveDXF"}, {"act_FileSaveEMF", "File_SaveWMF"}, {"act_PrintTab", "File_Print"}};
    return icons;
}

void TDM_Actions::AddActionIcons()
{
    auto* images = new TImageList(this, ScreenGlyphSize(16), ScreenGlyphSize(16));
    images->SetName("ActionImages");
    for (const auto& [name, icon] : SharedActionIcons())
        if (TCustomAction* a = FindAction(name)) {
            a->ImageIndex = images->Count();
            AddIconImages(*images, {icon});
        }
    ActionList->SetImages(images);
}

void TDM_Actions::AddSharedActions()
{
    const auto add = [this](TCustomAction* a, const char* name, const char* category, const char* caption,
                            TShortCut shortCut, int32_t helpContext) {
        a->SetName(name);
        a->Category = category;
        a->Caption = caption;
        a->ShortCut = shortCut;
        a->HelpContext = helpContext;
        a->SetActionList(ActionList);
        return a;
    };
    const auto ctrl = [](uint16_t key) { return ShortCut(key, ssCtrl); };
    const auto key = [](uint16_t k) { return ShortCut(k, 0); };

    act_EditExUndo = add(new TEditExUndo(this), "act_EditExUndo", "Edit", "Отменить", ctrl('Z'), 1410);
    act_EditExRedo = add(new TEditExRedo(this), "act_EditExRedo", "Edit", "Вернуть", ShortCut('Z', ssCtrl | ssShift), 1411);
    act_EditExCut = add(new TEditExCut(this), "act_EditExCut", "Edit", "Вырезать", ctrl('X'), 1420);
    act_EditExCopy = add(new TEditExCopy(this), "act_EditExCopy", "Edit", "Копировать", ctrl('C'), 1430);
    act_EditExPaste = add(new TEditExPaste(this), "act_EditExPaste", "Edit", "Вставить", ctrl('V'), 1440);
    act_EditExDelete = add(new TEditExDelete(this), "act_EditExDelete", "Edit", "Удалить", key(VK_DELETE), 1450);
    act_EditExInsRow = add(new TEditExInsRow(this), "act_EditExInsRow", "Edit", "Вставить строку", key(VK_INSERT), 1460);
    act_EditExDelRow = add(new TEditExDelRow(this), "act_EditExDelRow", "Edit", "Удалить строку", ctrl(VK_BACK), 1470);
    act_EditExSearch = add(new TEditExSearch(this), "act_EditExSearch", "Edit", "Найти ...", ctrl('F'), 1480);
    act_EditExReplace = add(new TEditExReplace(this), "act_EditExReplace", "Edit", "Заменить ...", ctrl('H'), 1490);
    act_EditExSearchNext = add(new TEditExSearchNext(this), "act_EditExSearchNext", "Edit", "Найти далее", key(VK_F3), 1500);
    act_EditExSelectAll = add(new TEditExSelectAll(this), "act_EditExSelectAll", "Edit", "Выделить все", ctrl('A'), 0);
    act_EditPullDown = add(new TEditPullDown(this), "act_EditPullDown", "Edit", "Rozwiń listę", ctrl(VK_DOWN), 0);
    act_EditAddPhrase = add(new TEditAddPhrase(this), "act_EditAddPhrase", "Edit", "Dodaj frazę", ctrl('D'), 0);
    act_EditAddPhraseToReplace = add(new TEditAddPhraseToReplace(this), "act_EditAddPhraseToReplace", "Edit",
                                     "Dodaj frazę do zamiany...", ctrl('R'), 0);
    act_EditTranslatePhrase =
        add(new TEditTranslatePhrase(this), "act_EditTranslatePhrase", "Edit", "Tłumacz frazę...", ctrl('L'), 0);
    act_EditCatPhrase = add(new TEditCatPhrase(this), "act_EditCatPhrase", "Edit", "Katalog fraz...", ctrl('K'), 0);
    act_EditSearchTextInPhrases = add(new TEditSearchTextInPhrases(this), "act_EditSearchTextInPhrases", "Edit",
                                      "Szukaj we frazach...", ShortCut('F', ssCtrl | ssAlt), 0);
    act_EditGoogleSearch = add(new TEditGoogleSearch(this), "act_EditGoogleSearch", "Edit", "Szukaj w Google...",
                               ShortCut('F', ssCtrl | ssAlt), 0);
    act_EditDeletePhrase = add(new TEditDeletePhrase(this), "act_EditDeletePhrase", "Edit", "", scNone, 0);

    act_EditSkypePhone =
        add(new TEditSkypePhone(this), "act_EditSkypePhone", "Zadzwoń przez Skype", "act_EditSkypePhone", scNone, 0);
    act_ViewEditFormat =
        add(new TEditExFormat(this), "act_ViewEditFormat", "View", "Форматировать таблицу ...", scNone, 1860);
    act_ViewSort = add(new TEditExSort(this), "act_ViewSort", "View", "Сортировать таблицу ...", scNone, 1870);
    // Drawing: the focused drawing window, else the active one.
    act_ViewZoomIn = add(new TDrawZoomIn(this), "act_ViewZoomIn", "View", "Zoom +", key(VK_F7), 1750);
    act_ViewZoomOut = add(new TDrawZoomOut(this), "act_ViewZoomOut", "View", "Zoom -", key(VK_F8), 1760);
    act_ViewZoomExt = add(new TDrawZoomExt(this), "act_ViewZoomExt", "View", "Zoom - весь рисунок", ctrl('R'), 1770);
    act_ViewZoomAll =
        add(new TDrawZoomAll(this), "act_ViewZoomAll", "View", "Zoom - вся область рисования", ctrl('P'), 1780);
    act_ViewZoomWindow =
        add(new TDrawZoomWindow(this), "act_ViewZoomWindow", "View", "Zoom - фрагмент рисунка", ctrl('W'), 1790);
    act_ViewZoomPrev = add(new TDrawZoomPrev(this), "act_ViewZoomPrev", "View", "Предыдущий масштаб", key(VK_F6), 1800);
    act_ViewZoomDynamic = add(new TDrawZoomDynamic(this), "act_ViewZoomDynamic", "View", "Zoom плавно", ctrl('E'), 1810);
    act_ViewRepaint = add(new TDrawRepaint(this), "act_ViewRepaint", "View", "Подчистить рисунок", key(VK_F5), 1830);
    act_ViewPan = add(new TDrawPan(this), "act_ViewPan", "View", "Перемещение рисунка", scNone, 1820);
    act_ViewDrawProperties =
        add(new TDrawEditProperties(this), "act_ViewDrawProperties", "View", "Свойства рисования ...", scNone, 1730);
    for (const int32_t value : ZoomValues) {
        auto* a = new TDrawZoomValue(this);
        a->ZoomValue = value;
        const std::string name = "act_ViewZoom" + IntToStr(value);
        add(a, name.c_str(), "View", ZoomValueCaption(value).c_str(), scNone, 1950);
    }
    act_ViewEditLayers =
        add(new TDrawEditLayers(this), "act_ViewEditLayers", "View", "Формат слоев рисунка ...", scNone, 1850);
    act_ViewEditLabels =
        add(new TDrawEditLabels(this), "act_ViewEditLabels", "View", "Формат этикеток элементов ..", scNone, 1840);
    act_FilePlot = add(new TDrawPlot(this), "act_FilePlot", "File", "Печать рисунка ...", scNone, 1211);
    act_FilePlotPrev =
        add(new TDrawPlotPrev(this), "act_FilePlotPrev", "File", "Предварительный просмотр рисунка", scNone, 1220);
    act_FilePlotFormat = add(new TDrawPlotFormat(this), "act_FilePlotFormat", "File", "Формат печати", scNone, 1230);
    // The picture commands, captioned as the drawing module's actions of the same names.
    act_FileCopyEMFToClipboard = add(new TDrawCopyEMFToClipboard(this), "act_FileCopyEMFToClipboard", "Draw",
                                     "Копировать в буфер обмена Windows", scNone, 1170);
    act_FileSaveDXF =
        add(new TDrawDXFDWGSave(this), "act_FileSaveDXF", "Draw", "Сохранить в файле &DXF или DWG", scNone, 1150);
    act_FileSaveEMF =
        add(new TDrawEMFWMFSave(this), "act_FileSaveEMF", "Draw", "Сохранить в файле &EMF или WMF", scNone, 1160);
    act_PrintTab = add(new TTabPrint(this), "act_PrintTab", "File", "Печать таблицы", scNone, 1182);
    act_ExcelExport = add(new TExcelExportAction(this), "act_ExcelExport", "File", "Экспортировать в Excel", scNone, 0);
    act_PrintPrevPageUp = add(new TPrintPrevPageUp(this), "act_PrintPrevPageUp", "PrintPrev", "Предыду&щая страница",
                              key(VK_PRIOR), 1191);
    act_PrintPrevPageDown = add(new TPrintPrevPageDown(this), "act_PrintPrevPageDown", "PrintPrev",
                                "С&ледующая страница", key(VK_NEXT), 1192);
    act_PrintPrevFirstPage = add(new TPrintPrevFirstPage(this), "act_PrintPrevFirstPage", "PrintPrev",
                                 "П&ервая страница", key(VK_HOME), 1193);
    act_PrintPrevLastPage = add(new TPrintPrevLastPage(this), "act_PrintPrevLastPage", "PrintPrev",
                                "П&оследняя страница", key(VK_END), 1194);
    act_PrintPrevGoToPage =
        add(new TPrintPrevGoToPage(this), "act_PrintPrevGoToPage", "PrintPrev", "Pokaż stronę ...", scNone, 1195);
    act_PrintPrevPrint = add(new TPrintPrevPrint(this), "act_PrintPrevPrint", "PrintPrev", "&Печать ...", scNone, 1196);
    act_PrintPrevPrint->Enabled = false;
    act_PrintPrevFormat =
        add(new TPrintPrevFormat(this), "act_PrintPrevFormat", "PrintPrev", "&Формат печати ...", scNone, 1197);
    act_PlotPrevShowPagination = add(new TPlotPrevShowPagination(this), "act_PlotPrevShowPagination", "PlotPrev",
                                     "Показать разбивку на страницы", scNone, 1224);
    act_PlotPrevShowPageNumbers = add(new TPlotPrevShowPageNumbers(this), "act_PlotPrevShowPageNumbers", "PlotPrev",
                                      "Показать номер страницы", scNone, 1222);
    act_DrawChangeLayer = add(new TDrawChangeLayer(this), "act_DrawChangeLayer", "Draw", "Перенести на &другой слой ...", scNone, 1590);
    act_DrawGroup = add(new TDrawGroup(this), "act_DrawGroup", "Draw", "С&группировать", scNone, 1600);
    act_DrawUnGroup = add(new TDrawUnGroup(this), "act_DrawUnGroup", "Draw", "&Разгруппировать", scNone, 1610);
    act_DrawMirrorL = add(new TDrawMirrorL(this), "act_DrawMirrorL", "Draw", "Отобразить влево", scNone, 1620);
    act_DrawMirrorR = add(new TDrawMirrorR(this), "act_DrawMirrorR", "Draw", "Отобразить вправо", scNone, 1630);
    act_DrawMirrorT = add(new TDrawMirrorT(this), "act_DrawMirrorT", "Draw", "Отобразить вверх", scNone, 1640);
    act_DrawMirrorB = add(new TDrawMirrorB(this), "act_DrawMirrorB", "Draw", "Отобразить вниз", scNone, 1650);

    const auto handler = [this, &add](TDMAction*& field, const char* name, const char* category, const char* caption,
                                      TShortCut shortCut, int32_t helpContext, std::function<void()> execute) {
        field = new TDMAction(this);
        add(field, name, category, caption, shortCut, helpContext);
        field->OnExecute = [execute = std::move(execute)](TObject*) { execute(); };
    };
    handler(act_ViewScrollLeft, "act_ViewScrollLeft", "View", "Влево", key(VK_LEFT), 0,
            [] { SendToFocused(WM_HSCROLL, SB_LINELEFT); });
    handler(act_ViewScrollRight, "act_ViewScrollRight", "View", "Вправо", key(VK_RIGHT), 0,
            [] { SendToFocused(WM_HSCROLL, SB_LINERIGHT); });
    handler(act_ViewScrollUp, "act_ViewScrollUp", "View", "Вверх", key(VK_UP), 0,
            [] { SendToFocused(WM_VSCROLL, SB_LINEUP); });
    handler(act_ViewScrollDown, "act_ViewScrollDown", "View", "Вниз", key(VK_DOWN), 0,
            [] { SendToFocused(WM_VSCROLL, SB_LINEDOWN); });
    handler(act_HelpOnHelp, "act_HelpOnHelp", "Help", "Справк&а", key(VK_F1), 3510, [] {
        if (TWinControl* focused = FocusedControl()) SendKeyEvent(focused, VK_F1);
    });

    // The window actions work on the main window's children.
    const auto childUpdate = [](TDMAction* a, std::function<bool(TCustomForm*)> enabled) {
        a->OnUpdate = [a, enabled = std::move(enabled)](TObject*) {
            TCustomForm* child = ActiveChildWindow();
            a->Enabled = child && enabled(child);
        };
    };
    handler(act_WindowTile, "act_WindowTile", "Window", "Мозаика", scNone, 3210, [] { TileChildWindows(); });
    childUpdate(act_WindowTile, [](TCustomForm*) { return true; });
    handler(act_Windowrestore, "act_Windowrestore", "Window", "В&осстановить", scNone, 3260, [] {
        if (TCustomForm* c = ActiveChildWindow()) c->SetWindowState(wsNormal);
    });
    childUpdate(act_Windowrestore, [](TCustomForm* c) { return c->GetWindowState() != wsNormal; });
    handler(act_WindowMinimize, "act_WindowMinimize", "Window", "Св&ернуть окно", scNone, 3270, [] {
        if (TCustomForm* c = ActiveChildWindow()) c->SetWindowState(wsMinimized);
    });
    childUpdate(act_WindowMinimize, [](TCustomForm* c) { return c->GetWindowState() != wsMinimized; });
    handler(act_WindowMaximize, "act_WindowMaximize", "Window", "Р&азвернуть", scNone, 3280, [] {
        if (TCustomForm* c = ActiveChildWindow()) c->SetWindowState(wsMaximized);
    });
    childUpdate(act_WindowMaximize, [](TCustomForm* c) { return c->GetWindowState() != wsMaximized; });
    handler(act_WindowCloseAll, "act_WindowCloseAll", "Window", "Закрыть &все ", scNone, 3310, [] { CloseAllChildWindows(); });
    childUpdate(act_WindowCloseAll, [](TCustomForm*) { return true; });
    // The standard window actions.
    handler(act_WindowCascade, "act_WindowCascade", "Window", "&Cascade", scNone, 3220, [] { CascadeChildWindows(); });
    childUpdate(act_WindowCascade, [](TCustomForm*) { return true; });
    handler(act_WindowTileHorizontal, "act_WindowTileHorizontal", "Window", "Tile &Horizontally", scNone, 3230,
            [] { TileChildWindows(); });
    childUpdate(act_WindowTileHorizontal, [](TCustomForm*) { return true; });
    handler(act_WindowTileVertical, "act_WindowTileVertical", "Window", "&Tile Vertically", scNone, 3240,
            [] { TileChildWindows(true); });
    childUpdate(act_WindowTileVertical, [](TCustomForm*) { return true; });
    handler(act_WindowArrangeIcons, "act_WindowArrangeIcons", "Window", "&Arrange", scNone, 3250,
            [] { ArrangeChildIcons(); });
    childUpdate(act_WindowArrangeIcons, [](TCustomForm*) { return true; });
    handler(act_WindowClose, "act_WindowClose", "Window", "C&lose", scNone, 3290, [] {
        if (TCustomForm* c = ActiveChildWindow()) c->Close();
    });
    childUpdate(act_WindowClose, [](TCustomForm*) { return true; });
    handler(act_WindowMinimizeAll, "act_WindowMinimizeAll", "Window", "&Minimize All", scNone, 3300, [] {
        for (TCustomForm* c : ChildWindows()) c->SetWindowState(wsMinimized);
    });
    childUpdate(act_WindowMinimizeAll, [](TCustomForm*) { return true; });
    // Help: the help pages' contents.
    handler(act_HelpIndex, "act_HelpIndex", "Help", "&Содержание", scNone, 3520, [] { Application->HelpContext(0); });
    handler(act_HelpContents, "act_HelpContents", "Help", "Справк&а", scNone, 0, [] { Application->HelpContext(0); });
}

namespace {
// A menu item's action, kept where the refresh finds it.
class TActionMenuItem : public TMenuItem {
public:
    TActionMenuItem(TComponent* Owner, TCustomAction* Action) : TMenuItem(Owner), Action(Action)
    {
        Caption = Action->Caption;
        Hint = Action->Hint;
        ShortCut = Action->ShortCut;
        HelpContext = Action->HelpContext;
        OnClick = [Action](TObject*) {
            Action->Update();
            Action->Execute();
        };
    }
    TCustomAction* const Action;
};

void RefreshItems(TMenuItem* Parent)
{
    for (int i = 0; i < Parent->Count(); ++i) {
        if (auto* item = dynamic_cast<TActionMenuItem*>(Parent->Items(i))) {
            item->Action->Update();
            item->Enabled = item->Action->Enabled;
            item->Checked = item->Action->Checked;
        }
        RefreshItems(Parent->Items(i));
    }
}
}  // namespace

TMenuItem* NewActionMenuItem(TComponent* Owner, const std::string& Name, TCustomAction* Action)
{
    auto* item = new TActionMenuItem(Owner, Action);
    item->SetName(Name);
    return item;
}

void RefreshActionItems(TPopupMenu* Menu)
{
    if (Menu) RefreshItems(Menu->Items);
}

TCustomAction* TDM_Actions::FindAction(const std::string& Name) const
{
    for (int i = 0; i < ActionList->ActionCount(); ++i)
        if (ActionList->Actions(i)->GetName() == Name) return ActionList->Actions(i);
    return nullptr;
}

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
    AddSharedActions();
    for (const TEditKatLBActionDef& d : kEditKatLBActions) {
        auto* a = new TDMAction(this);
        a->SetName(d.Name);
        a->Caption = d.Caption;
        a->ShortCut = d.Key ? ShortCut(d.Key, 0) : scNone;
        a->HelpContext = d.HelpContext;
        a->Category = "EditKatLB";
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
    AddActionIcons();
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

TPlotPrevSharedActions PlotPrevSharedActions()
{
    TDM_Actions* a = DM_Actions();
    return TPlotPrevSharedActions{.HelpOnHelp = a->act_HelpOnHelp,
                                  .ZoomIn = a->act_ViewZoomIn,
                                  .ZoomOut = a->act_ViewZoomOut,
                                  .ZoomAll = a->act_ViewZoomAll,
                                  .Repaint = a->act_ViewRepaint,
                                  .ShowPagination = a->act_PlotPrevShowPagination,
                                  .ShowPageNumbers = a->act_PlotPrevShowPageNumbers,
                                  .ScrollUp = a->act_ViewScrollUp,
                                  .ScrollDown = a->act_ViewScrollDown,
                                  .ScrollLeft = a->act_ViewScrollLeft,
                                  .ScrollRight = a->act_ViewScrollRight};
}

void FillPreviewPopUpMenus(TDM_dxBarPopUpMenus& Menus)
{
    TDM_Actions* a = DM_Actions();
    struct Item {
        const char* Name;
        TCustomAction* Action;  // nil: a separator
    };
    const auto fill = [](TPopupMenu* Menu, std::initializer_list<Item> Items) {
        for (const Item& i : Items) {
            TMenuItem* item = nullptr;
            if (i.Action) {
                item = NewActionMenuItem(nullptr, i.Name, i.Action);
            } else {
                item = new TMenuItem(nullptr);
                item->SetName(i.Name);
                item->Caption = "-";
            }
            Menu->Items->Add(item);
        }
        Menu->OnPopup = [Menu](TObject*) { RefreshActionItems(Menu); };
    };
    fill(Menus.PMC_PrnPrev, {{"MPrnPrev_Prevpage", a->act_PrintPrevPageUp},
                       {"MPrnPrev_NextPage", a->act_PrintPrevPageDown},
                       {"MPrnPrev_FirstPage", a->act_PrintPrevFirstPage},
                       {"MPrnPrev_LastPage", a->act_PrintPrevLastPage},
                       {"MPrnPrev_GoToPage", a->act_PrintPrevGoToPage},
                       {"N1", nullptr},
                       {"MPrnPrev_Print", a->act_PrintPrevPrint},
                       {"MPrnPrev_Format", a->act_PrintPrevFormat}});
    // Page division and numbers show the preview's own switches and toggle them.
    fill(Menus.PMC_PlotPrev, {{"ZoomIn", a->act_ViewZoomIn},
                        {"ZoomOut", a->act_ViewZoomOut},
                        {"ZoomAll", a->act_ViewZoomAll},
                        {"Repaint", a->act_ViewRepaint},
                        {"N2", nullptr},
                        {"MPlotPrev_ShowPagination", a->act_PlotPrevShowPagination},
                        {"MPlotPrev_ShowPageNumbers", a->act_PlotPrevShowPageNumbers},
                        {"MPlotPrev_PlotSep", nullptr},
                        {"MPlotPrev_Plot", a->act_FilePlot},
                        {"MPlotPrev_PlotFormat", a->act_FilePlotFormat},
                        {"MPlotPrev_SepFormat", nullptr},
                        {"MPlotPrev_LayersFormat", a->act_ViewEditLayers},
                        {"MPlotPrev_LabelsFormat", a->act_ViewEditLabels},
                        {"MPlotPrev_Left", a->act_ViewScrollLeft},
                        {"MPlotPrev_Right", a->act_ViewScrollRight},
                        {"MPlotPrev_Up", a->act_ViewScrollUp},
                        {"MPlotPrev_Down", a->act_ViewScrollDown}});
    for (int i = 0; i < Menus.PMC_PlotPrev->Items->Count(); ++i) {
        TMenuItem* item = Menus.PMC_PlotPrev->Items->Items(i);
        if (item->GetName() == "MPlotPrev_ShowPagination") item->HelpContext = 318;
        if (item->GetName() == "MPlotPrev_ShowPageNumbers") item->HelpContext = 319;
    }
}
