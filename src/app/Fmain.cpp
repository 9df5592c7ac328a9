#include "app/Fmain.h"
#include "catalogs/Edition.h"
#include "app/Fmainadd.h"

#include <algorithm>
#include <functional>

#include "drawing16/Config.h"
#include "app/DMCatMessages.h"
#include "app/DMAction.h"
#include "app/DataCommands.h"
#include "app/DrawToolBar.h"
#include "app/Fdlabel.h"
#include "app/ParamCommands.h"
#include "foundation/FAbout.h"
#include "foundation/FGlyphs.h"
#include "app/FResTran.h"
#include "app/FToolBars.h"
#include "app/FileKindDialogs.h"
#include "app/MainCommands.h"
#include "app/MainPopups.h"
#include "app/MainDataTables.h"
#include "app/MainResultTables.h"
#include "app/ProgramToolBar.h"
#include "app/UpdateCommands.h"
#include "catalog16/DaneKat.h"
#include "controls/CommandMessages.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "model/Wizards.h"
#include "foundation/FileRoutines.h"
#include "foundation/HvFileStream.h"
#include "foundation/Internet.h"
#include "foundation/MsgBox.h"
#include "foundation/SharedUtils.h"
#include "foundation/Tools.h"
#include "graph/DMGraph.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "platform/gui/Bars.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Messages.h"
#include "platform/gui/HelpViewer.h"
#include "platform/gui/Shell.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "model/ResultWindows.h"

TF_MainForm* F_MainForm = nullptr;
uint16_t AutosaveMinutes = 0;

namespace {

constexpr uint32_t msgProgramTitle = 50000;
constexpr uint32_t msgModifiedQuestion = 50569;
// The close question: its low 16 bits select the text.
constexpr uint32_t msgCloseQuestion = 68233;
constexpr uint32_t msgEditLayers = 56154;
constexpr uint32_t msgUntitledName = 56082;
constexpr int HelpFinderCommand = 11;
constexpr int MainFormHelpContext = 2003;
// Posted by the first paint: the start-up runs once the paint is over.
constexpr uint32_t StartUpMsg = WM_USER + 0x7F0;
// No help is installed, %S the help file looked for.
constexpr uint32_t MainMsgNoHelp = 50684;

struct TMenuEntry {
    const char* name;
    const char* caption;
    TShortCut shortCut;
    int helpContext;
    bool beginGroup;
    // A submenu's items.
    std::vector<TMenuEntry> items{};
};

void SetDerivedFileNames(const std::string& projectFileName)
{
    DxfFileName = ChangeFileExt(projectFileName, ".DXF");
    EmfFileName = ChangeFileExt(projectFileName, ".EMF");
    PrnFileName = ChangeFileExt(projectFileName, ".PRN");
    PltFileName = ChangeFileExt(projectFileName, ".PLT");
}

}  // namespace

static std::string MainProgramFolder()
{
    return IncludeTrailingPathDelimiter(ProgramFolder.empty() ? ExecutableFolder() : ProgramFolder);
}

// The catalog data folder of the block catalogs.
static std::string BlockCatalogsFolder() { return MainProgramFolder() + "Dane katalogowe Hv" + PathDelim; }

// The user's own start-up project, else the program's.
std::string StartUpProjectFile() { return UserOrDefaultFile(UserFolders().LocalData + "hvini.grd", MainProgramFolder() + "hvini.grd"); }

static std::string HelpFileName() { return MainProgramFolder() + ChangeFileExt(ExtractFileName(ExecutablePath()), ".chm"); }

std::string HelpPagesFolder()
{
    std::string found;
    RealPathName(HelpFileName(), found);
    return found;
}

// The Window menu lists the open children after its own commands.
class TWindowMenuButton : public TdxBarButton {
public:
    TWindowMenuButton(TF_MainForm* form, TdxBarManager* manager) : TdxBarButton(form, manager), FForm(form) {}
    size_t FixedCount = 0;
    void DropDown(TdxBarControl* Control, TdxBarItemLink* Link) override
    {
        TdxBarItemLinks& links = *DropDownMenu->ItemLinks();
        while (static_cast<size_t>(links.Count()) > FixedCount) links.Free(links.Items(links.Count() - 1));
        FListed.clear();
        // In the order they were opened; the active one is checked.
        std::vector<TCustomForm*> children = FForm->Children();
        std::sort(children.begin(), children.end(), [](const TCustomForm* a, const TCustomForm* b) {
            return a->Serial() < b->Serial();
        });
        const TCustomForm* active = FForm->ActiveChild();
        int n = 0;
        for (TCustomForm* child : children) {
            auto item = std::make_unique<TdxBarButton>(nullptr, GetBarManager());
            item->Caption = "&" + std::to_string(++n) + " " + child->GetCaption();
            if (child == active) {
                item->SetButtonStyle(bsChecked);
                item->SetDown(true);
            }
            // The window chosen from the list comes back from an icon and to the front.
            item->OnClick = [this, child](TObject*) {
                for (TCustomForm* c : FForm->Children())
                    if (c == child) {
                        if (c->GetWindowState() == wsMinimized) c->SetWindowState(wsNormal);
                        c->BringToFront();
                    }
            };
            TdxBarItemLink* link = links.Add();
            link->SetItem(item.get());
            link->SetBeginGroup(n == 1);
            FListed.push_back(std::move(item));
        }
        TdxBarButton::DropDown(Control, Link);
    }

private:
    TF_MainForm* FForm;
    std::vector<std::unique_ptr<TdxBarButton>> FListed;
};

TF_MainForm::TF_MainForm(TComponent* AOwner, std::vector<std::string> args) : TForm(AOwner), FArgs(std::move(args))
{
    F_MainForm = this;
    SetName("F_MainForm");
    SetFormStyle(fsMDIForm);
    HelpContext = MainFormHelpContext;
    SetBounds(0, 0, 1000, 700);

    BarManager = new TdxBarManager(this);
    DataTables = new TMainDataTables(this);
    ResultTables = new TMainResultTables(this);
    BuildMenu();
    const TMainPopups popups = CreateMainPopups(this, BarManager);
    PM_EDIT = popups.PM_EDIT;
    PM_Tab = popups.PM_Tab;
    P_ToolB_Program = new TPanel(this);
    P_ToolB_Program->SetName("P_ToolB_Program");
    P_ToolB_Program->SetParent(this);
    P_ToolB_Program->SetCaption("");
    P_ToolB_Program->SetHeight(30);
    P_ToolB_Program->SetAlign(alTop);
    CBx_Layers = new TComboBox(this);
    CBx_Layers->SetName("CBx_Layers");
    CBx_Layers->SetParent(P_ToolB_Program);
    CBx_Layers->SetBounds(4, 4, 200, 22);
    DrawBar = new TDrawToolBar(this, CBx_Layers);
    BindToolBarCommands();
    ProgramBar = new TProgramToolBar(*this, P_ToolB_Program);

    P_SatausBarAll = new TPanel(this);
    P_SatausBarAll->SetName("P_SatausBarAll");
    P_SatausBarAll->SetParent(this);
    P_SatausBarAll->SetCaption("");
    P_SatausBarAll->SetHeight(22);
    P_SatausBarAll->SetAlign(alBottom);
    P_StatusBarText = new TPanel(this);
    P_StatusBarText->SetName("P_StatusBarText");
    P_StatusBarText->SetParent(P_SatausBarAll);
    P_StatusBarText->SetCaption("");
    P_StatusBarText->SetAlignment(taLeftJustify);
    P_StatusBarText->SetAlign(alClient);

    Timer1 = new TTimer(this);
    Timer1->SetEnabled(false);
    Timer1->SetInterval(60000);
    Timer1->OnTimer = [this](TObject*) { Timer1Timer(); };

    // What the project commands need before the first paint.
    FirstPaintPending = true;
    SkipCloseQuery = true;
    AutosaveMinutes = 0;
    // The older windows' position line shows in the status bar's text panel.
    if (PosLine16) PosLine16->Display = P_StatusBarText;
    Application->OnHint = [this](TObject*) { ShowStatusHint(); };
    SetDefaultProjectNames();
    UpdateCaption();
    if (!DaneKat) {
        OlderCatalogs = new TDaneKat(CatalogDataFolder());
        DaneKat = OlderCatalogs;
        DaneKat->OpenFiles();
        DaneKat->KeepDefaultPipes();
    }
    if (!Vizards) {
        BlockWizards = new TVizards();
        BlockWizards->LoadAll(BlockCatalogsFolder(), UserFolders().LocalCatalog);
        Vizards = BlockWizards;
    }
    LoadStartUpParams(MainProgramFolder());
    ApplyConfig();
    Application->OnHelp = [this](uint16_t c, intptr_t d, bool& call) { return ShowHelp(c, d, call); };
    // An exception that reaches the message loop is dropped.
    Application->OnException = [](TObject*, const std::exception&) {};
    OnCloseQuery = [this](TObject*, bool& canClose) { FormCloseQuery(canClose); };
    delete SplashWindow;
    SplashWindow = nullptr;
}

TF_MainForm::~TF_MainForm()
{
    ReleaseMainPopups({PM_EDIT, PM_Tab});
    Application->OnHelp = nullptr;
    Application->OnHint = nullptr;
    Application->OnException = nullptr;
    if (PosLine16 && PosLine16->Display == P_StatusBarText) PosLine16->Display = nullptr;
    CloseAllChildren();
    delete DrawBar;
    DrawBar = nullptr;
    delete ProgramBar;
    ProgramBar = nullptr;
    if (BlockWizards) {
        BlockWizards->SaveAll();
        delete BlockWizards;
        BlockWizards = nullptr;
    }
    // The loaded results' pipes and fittings point into the catalogs too: they go first.
    FreeResults();
    delete ProjectDocument;
    // After the project, whose radiators and fittings point into its caches; clears DaneKat
    // when it is the program's holder.
    delete OlderCatalogs;
    OlderCatalogs = nullptr;
    if (Application->MainForm == this) Application->MainForm = nullptr;
    if (F_MainForm == this) F_MainForm = nullptr;
}

void TF_MainForm::BuildMenu()
{
    const auto shortCut = [](uint16_t key, TShiftState shift) { return ::ShortCut(key, shift); };
    const struct {
        const char* name;
        const char* caption;
        int helpContext;
        std::vector<TMenuEntry> items;
        // A menu without items is a command of its own (with this shortcut).
        TShortCut shortCut = scNone;
    } menus[] = {
        {"File_Menu", "&Файл", 100,
         {{"File_New", "&Создать данные", scNone, 101, false},
          {"File_Open", "&Открыть данные ...", shortCut('O', ssCtrl), 102, false},
          {"File_Save", "Со&хранить данные", shortCut('S', ssCtrl), 103, false},
          {"File_SaveAs", "Сохранить данные &как ...", scNone, 104, false},
          {"File_SaveDXF", "Сохранить в файле DXF DWG", scNone, 106, true},
          {"File_SaveWMF", "Сохранить в файле WMF", scNone, 105, false},
          {"File_Print", "&Печать таблицы ...", scNone, 107, true},
          {"File_PrintPreviev", "Пр&едварит. просмотр таблиц", scNone, 108, false},
          {"File_PrintFormat", "&Формат печати ...", scNone, 109, false},
          {"File_PlotPicture", "Печать рисунка ...", scNone, 110, true},
          {"File_PlotPreview", "Предварит. просмотр рисунка", scNone, 111, false},
          {"File_PlotFormat", "Формат печати рисунка ...", scNone, 112, false},
          {"File_Exit", "&Выход", shortCut(VK_F4, ssAlt), 113, true}}},
        {"Edit_Menu", "&Правка", 200,
         {{"Edit_Undo", "&Отменить", shortCut(VK_BACK, ssAlt), 201, false},
          {"Edit_Cut", "В&ырезать", shortCut('X', ssCtrl), 202, true},
          {"Edit_Copy", "&Копировать", shortCut('C', ssCtrl), 203, false},
          {"Edit_Paste", "&Вставить", shortCut('V', ssCtrl), 204, false},
          {"Edit_Delete", "&Удалить", shortCut(VK_DELETE, 0), 205, false},
          {"Edit_Group", "С&группировать", shortCut('G', ssCtrl), 211, true},
          {"Edit_UnGroup", "&Разгруппировать", shortCut('U', ssCtrl), 212, false},
          {"Edit_ChangeLayer", "Перенести на &другой слой ...", shortCut('I', ssCtrl), 206, true},
          {"Edit_MakeBlock", "Создать &блок", shortCut('B', ssCtrl), 207, false},
          {"Edit_NextFlor", "Следующий &этаж", scNone, 208, true},
          {"Edit_NextLeft", "Размножить в&лево", scNone, 209, false},
          {"Edit_NextRight", "Размножить в&право", scNone, 210, false},
          {"Edit_MirrorL", "Отобразить влево", scNone, 213, true},
          {"Edit_MirrorR", "Отобразить вправо", scNone, 214, false}}},
        {"View", "&Вид", 300,
         {{"ViewToolBars", "Панели инструментов ...", scNone, 301, false},
          {"RotateViews", "Поворот в окне", scNone, 309, false},
          {"PicProp", "Свойства рисунка ...", scNone, 302, false},
          {"ViewZoomIn", "Zoom +", shortCut(VK_F7, 0), 303, true},
          {"ViewZoomOut", "Zoom -", shortCut(VK_F8, 0), 304, false},
          {"ViewZoomRange", "Zoom - весь рисунок", shortCut('Z', ssCtrl), 305, false},
          {"ViewZoomAll", "Zoom - вся область рисования", shortCut('A', ssCtrl), 306, false},
          {"ViewZoomWindow", "Zoom - фрагмент рисунка", shortCut('W', ssCtrl), 307, false},
          {"ViewZoomDynamic", "Zoom плавно", shortCut('E', ssCtrl), 310, false},
          {"ViewZoomPrev", "Предыдущий масштаб", shortCut(VK_F6, 0), 311, false},
          {"ViewPan", "Перемещение рисунка", shortCut('1', ssCtrl), 312, false},
          {"ViewRepaint", "Подчистить рисунок", shortCut(VK_F5, 0), 308, true},
          {"ViewMagnifier", "Лупа", shortCut('Q', ssCtrl), 0, false}}},
        {"Dat", "&Данные", 400,
         {{"DatOglne", "&Общие ...", shortCut('Y', ssCtrl), 401, false},
          {"DatPom", "&Помещения", shortCut('P', ssCtrl), 402, false},
          {"DatRozw", "Рисунки", shortCut('D', ssCtrl), 403, false},
          {"DataMaterialy", "&Материалы строительные ...", shortCut('M', ssCtrl), 406, true},
          {"DataGrzPodlKat", "&Конструкция подпол. отоп. приборов ...", shortCut('K', ssCtrl), 407, false},
          {"DataKat", "Каталоги", scNone, 0, false,
           {{"DataKatRur", "Каталог труб", scNone, 0, false},
            {"DataKatArm", "Каталог арматуры", scNone, 0, false},
            {"DataKatGrz", "Каталог отопительных приборов", scNone, 0, false},
            {"DataKatProd", "Каталог производителей", scNone, 0, false},
            {"M_CatPump", "Каталог насосов ", scNone, 0, true},
            {"M_CatPumpModule", "Каталог насосных групп", scNone, 0, false},
            {"M_CatFlatStation", "Каталог квартирных станций", scNone, 0, false},
            {"M_CatHeatBuffer", "Каталог буферных накопителей тепла", scNone, 0, false},
            {"M_CatLowLossHeader", "Каталог гидравлических стрелок", scNone, 0, false}}},
          {"DatWarstwy", "Формат слоев рисунка ...", scNone, 404, true},
          {"DatFormEtyk", "Формат этикеток элементов ...", scNone, 405, false},
          {"DataEditPictures", "Правка &списка рисунков", scNone, 408, true}}},
        {"Calc", "&Расчеты", 500, {}, shortCut(VK_F9, 0)},
        {"Res", "&Итоги", 600,
         {{"ResOglne", "Общие", scNone, 601, false},
          {"ResPom", "Помещения", scNone, 602, false},
          {"ResPrz", "Трубопроводы", scNone, 603, false},
          {"ResGrz", "Отопительные приборы", scNone, 604, false},
          {"ResDKGrzPodl", "&Конструкция подпол. отоп. приборов", scNone, 614, false},
          {"ResGrzPodl", "&Подпольные отопительные приборы", scNone, 615, false},
          {"ResInneOdb", "Другие потребители", scNone, 607, false},
          {"Pompy1", "Н&асосы", scNone, 616, false},
          {"ResObj", "Циркуляционные кольца", scNone, 0, false},
          {"ResNast", "Настройки", scNone, 606, false},
          {"M_ResFlatStation", "Квартирные станции", scNone, 620, true},
          {"M_ResHeatBuffer", "Буферные накопители тепла", scNone, 622, false},
          {"M_ResLowLossHeader", "Гидравлические стрелки", scNone, 621, false},
          {"M_ResPumpModule", "Насосные группы", scNone, 623, false},
          {"M_ResEquipment", "Другое оборудование", scNone, 624, false},
          {"ResRozw", "&Рисунки", shortCut('R', ssCtrl), 608, true},
          {"ResErrorsList", "Ошибки", scNone, 609, false},
          {"ResMat", "Материалы ...", scNone, 650, true,
           {{"ResMarRury", "Трубы", scNone, 651, false},
            {"ResnMatGrz", "Отопительные приборы", scNone, 652, false},
            {"ResMatArm", "Арматура", scNone, 653, false},
            {"M_AddEquipment", "Другое оборудование", scNone, 654, false}}},
          {"M_ResToData", "Перенос итогов в данные ...", scNone, 617, true},
          {"ResSort", "Сортировка таблиц ...", scNone, 610, true},
          {"ResFormat", "Форматирование таблиц ...", scNone, 611, false},
          {"ResWarstwy", "Формат слоев рисунка ...", scNone, 612, true},
          {"ResFormEtyk", "Формат этикеток элементов ...", scNone, 613, false}}},
        {"Param", "П&араметры", 700,
         {{"ParamParam", "Параметры ...", scNone, 701, false},
          {"ParamOpen", "Открыть параметры ...", scNone, 702, false},
          {"ParmSave", "Сохранить параметры", scNone, 703, false},
          {"ParamSaveAs", "Сохранить параметры как ...", scNone, 704, false}}},
        {"Window", "&Окно", 900,
         {{"WindowTile", "Мозаика", scNone, 901, false},
          {"WindowCascade", "Каскад", scNone, 902, false},
          {"WindowArrangeIcons", "Упорядочить ярлыки", scNone, 903, false},
          {"WindowCloseAll", "Закрыть все ", scNone, 904, false}}},
        {"Help", "&Справка", 1000,
         {{"HelpIndex", "Содержание", scNone, 1001, false},
          {"HelpHelp", "Вызов справки", scNone, 1002, false},
          {"M_Messages", "e-Info", scNone, 0, true},
          {"M_AutoUpdate", "Обновление", scNone, 0, false},
          {"HelpAbout", "О программе ...", scNone, 1003, true}}},
    };
    FMainMenuBar = BarManager->AddBar("MainMenu");
    const std::function<void(TdxBarPopupMenu*, const std::vector<TMenuEntry>&, const std::string&)> fill =
        [&](TdxBarPopupMenu* menu, const std::vector<TMenuEntry>& items, const std::string& top) {
            for (const TMenuEntry& e : items) {
                auto* item = new TdxBarButton(this, BarManager);
                item->SetName(e.name);
                item->Caption = e.caption;
                item->ShortCut = e.shortCut;
                // Commands whose windows are not part of the program yet stay disabled.
                item->Enabled = false;
                TdxBarItemLink* link = menu->ItemLinks()->Add();
                link->SetItem(item);
                link->SetBeginGroup(e.beginGroup);
                FMenuItems[e.name] = item;
                FMenuHelp[e.name] = e.helpContext;
                FMenuTop[e.name] = top;
                if (e.items.empty()) {
                    if (const TBitmap* glyph = GlyphsResGlyph(e.name)) item->GetGlyph()->Assign(*glyph);
                    continue;
                }
                auto* sub = new TdxBarPopupMenu(this, BarManager);
                FMenus.push_back(sub);
                item->Enabled = true;
                item->SetButtonStyle(bsDropDown);
                item->DropDownMenu = sub;
                fill(sub, e.items, top);
            }
        };
    for (const auto& m : menus) {
        TdxBarButton* top = std::string(m.name) == "Window" ? new TWindowMenuButton(this, BarManager)
                                                            : new TdxBarButton(this, BarManager);
        top->SetName(m.name);
        top->Caption = m.caption;
        FMenuItems[m.name] = top;
        FMenuHelp[m.name] = m.helpContext;
        TdxBarItemLink* topLink = FMainMenuBar->ItemLinks()->Add();
        topLink->SetItem(top);
        if (m.items.empty()) {
            // A command of its own (the calculation) shows its icon beside its caption.
            if (const TBitmap* glyph = GlyphsResGlyph(m.name)) {
                top->GetGlyph()->Assign(*glyph);
                topLink->SetUserPaintStyle(bpsCaptionGlyph);
            }
            top->ShortCut = m.shortCut;
            top->Enabled = false;
            continue;
        }
        auto* menu = new TdxBarPopupMenu(this, BarManager);
        menu->OnPopup = [this](TObject*) { RefreshEditMenu(); };
        FMenus.push_back(menu);
        top->SetButtonStyle(bsDropDown);
        top->DropDownMenu = menu;
        fill(menu, m.items, m.name);
        if (auto* w = dynamic_cast<TWindowMenuButton*>(top)) w->FixedCount = m.items.size();
    }
    const auto bind = [this](const char* name, std::function<void()> command) {
        TdxBarButton* item = FMenuItems.at(name);
        item->Enabled = true;
        item->OnClick = [command = std::move(command)](TObject*) { command(); };
    };
    bind("File_New", [this] { NewProject(); });
    bind("File_Open", [this] { OpenProjectDialog(); });
    bind("File_Save", [this] { SaveProject(); });
    bind("File_SaveAs", [this] { SaveProjectAs(); });
    bind("File_Exit", [this] { Close(); });
    BindDrawingCommands(*this);
    bind("File_SaveWMF", [] { SaveDrawingAsMetafile(); });
    bind("ResWarstwy", [] { EditResultLayers(); });
    bind("ResFormEtyk", [] { ResultLabelFormat(); });
    bind("M_ResToData", [this] { TransferResultsToData(this); });
    bind("DataEditPictures", [] { EditProjectPictureList(); });
    bind("File_Print", [] { PrintResultTables(); });
    bind("File_PrintPreviev", [] { ShowResultTablesPreview(); });
    bind("File_PrintFormat", [] { ResultPrintFormat(); });
    bind("File_PlotPicture", [] { PlotDrawingPictures(); });
    bind("File_PlotPreview", [] { ShowDrawingPlotPreview(); });
    bind("File_PlotFormat", [] { DrawingPlotFormat(); });
    // The result tables the main window's sources serve.
    for (const auto& [name, kind] : std::initializer_list<std::pair<const char*, TResultWindow>>{
             {"ResOglne", TResultWindow::General}, {"ResPom", TResultWindow::Rooms},
             {"ResPrz", TResultWindow::Pipes}, {"ResGrz", TResultWindow::Radiators},
             {"ResDKGrzPodl", TResultWindow::FloorConstructions}, {"ResGrzPodl", TResultWindow::FloorHeating},
             {"ResInneOdb", TResultWindow::OtherReceivers}, {"Pompy1", TResultWindow::Pumps},
             {"ResObj", TResultWindow::Circuits}, {"ResNast", TResultWindow::Presets},
             {"ResMarRury", TResultWindow::PipeMaterials}, {"ResnMatGrz", TResultWindow::RadiatorMaterials},
             {"ResMatArm", TResultWindow::FittingMaterials}, {"M_AddEquipment", TResultWindow::AddedMaterials},
             {"M_ResFlatStation", TResultWindow::FlatStations}, {"M_ResHeatBuffer", TResultWindow::HeatBuffers},
             {"M_ResLowLossHeader", TResultWindow::LowLossHeaders}, {"M_ResPumpModule", TResultWindow::PumpModules},
             {"M_ResEquipment", TResultWindow::Equipment}})
        if (ResultTables->SourceOf(kind))
            bind(name, [this, kind = kind] { ResultTables->OpenTable(kind); });
    // The edit and view commands go to the focused control (4045 is undo for the windows that
    // take these commands).
    for (const auto& [name, command] : std::initializer_list<std::pair<const char*, uint16_t>>{
             {"Edit_Undo", cmUndo16}, {"Edit_Cut", cmCut16}, {"Edit_Copy", cmCopy16}, {"Edit_Paste", cmPaste16},
             {"Edit_Delete", cmDelete16}, {"Edit_Group", cmGroup16}, {"Edit_UnGroup", cmUngroup16},
             {"Edit_MirrorL", cmMirrorLeft16}, {"Edit_MirrorR", cmMirrorRight16}, {"ViewZoomIn", cmZoomIn16},
             {"ViewZoomOut", cmZoomOut16}, {"ViewZoomRange", cmZoomAll16}, {"ViewZoomAll", cmZoomSheet16},
             {"ViewZoomWindow", cmZoomWindow16}, {"ResSort", CMD_SORT}, {"ResFormat", CMD_FORMAT}})
        bind(name, [this, command = command] { SendCommandToFocus(command); });
    bind("ViewToolBars", [this] {
        ShowToolBarsDialog(this, P_ToolB_Program, DrawBar ? DrawBar->P_ToolB_Picture : nullptr);
    });
    bind("WindowTile", [] { TileChildWindows(); });
    bind("WindowCascade", [] { CascadeChildWindows(); });
    bind("WindowArrangeIcons", [] { ArrangeChildIcons(); });
    bind("DatOglne", [this] { DatOglneCommand(*this); });
    bind("DatPom", [this] { DatPomCommand(*this); });
    bind("DataGrzPodlKat", [this] { DataGrzPodlKatCommand(*this); });
    bind("DataMaterialy", [this] { DataMaterialyCommand(*this); });
    for (auto& [name, command] : CatalogViewCommands()) bind(name, std::move(command));
    bind("DatFormEtyk", [this] { DatFormEtykCommand(*this); });
    bind("ParamParam", [this] { ParamParamCommand(*this); });
    bind("ParamOpen", [this] { ParamOpenCommand(*this); });
    bind("ParmSave", [] { ParmSaveCommand(); });
    bind("ParamSaveAs", [] { ParamSaveAsCommand(); });
    bind("WindowCloseAll", [this] { CloseAllChildren(); });
    bind("HelpAbout", [this] { ShowAboutBox(this); });
    bind("HelpIndex", [] {
        bool call = true;
        F_MainForm->ShowHelp(0, 0, call);
    });
    // The data menu waits for the first paint, and so does the catalogs menu inside it.
    FMenuItems.at("Dat")->Enabled = false;
    for (TdxBarItemLink* link : FMenuItems.at("DataKat")->Links()) link->SetVisible(false);
    FMainMenuBar->CreateControl(this)->SetAlign(alTop);
}

bool TF_MainForm::MenuItemReachable(const std::string& name) const
{
    // An item of a disabled menu cannot be reached, not even by its shortcut.
    const auto top = FMenuTop.find(name);
    if (top == FMenuTop.end()) return true;
    const TdxBarButton* menu = MenuItem(top->second);
    return !menu || menu->Enabled;
}

TdxBarButton* TF_MainForm::MenuItem(const std::string& name) const
{
    const auto it = FMenuItems.find(name);
    return it == FMenuItems.end() ? nullptr : it->second;
}

int TF_MainForm::MenuHelpContext(const std::string& name) const
{
    const auto it = FMenuHelp.find(name);
    return it == FMenuHelp.end() ? 0 : it->second;
}

bool TF_MainForm::IsShortCut(uint16_t Key, TShiftState Shift)
{
    const TShortCut sc = ::ShortCut(Key, Shift);
    for (const auto& [name, item] : FMenuItems)
        if (item->ShortCut == sc && item->Enabled && item->OnClick && MenuItemReachable(name)) {
            item->Click();
            return true;
        }
    return TForm::IsShortCut(Key, Shift);
}

// ---------------------------------------------------------------------------------------------
// Children

std::vector<TCustomForm*> TF_MainForm::Children() const { return ChildWindows(); }

TCustomForm* TF_MainForm::FindChild(int tag) const
{
    for (TCustomForm* c : Children())
        if (c->Tag == tag) return c;
    return nullptr;
}

bool TF_MainForm::BringChildToFront(int tag)
{
    TCustomForm* c = FindChild(tag);
    if (!c) return false;
    // A window that is an icon comes back: the command that asks for it shows it.
    if (c->GetWindowState() == wsMinimized) c->SetWindowState(wsNormal);
    c->BringToFront();
    return true;
}

TCustomForm* TF_MainForm::ActiveChild() const
{
    if (GetFormStyle() == fsMDIForm && Application && Application->MainForm == this) return ActiveMDIChild();
    TCustomForm* active = Screen ? Screen->ActiveForm() : nullptr;
    if (active && active->GetFormStyle() == fsMDIChild && active->GetVisible()) return active;
    for (TCustomForm* c : Children())
        if (c->GetVisible()) return c;
    return nullptr;
}

bool TF_MainForm::ChildVisible(int tag) const
{
    const TCustomForm* c = FindChild(tag);
    return c && c->GetVisible();
}

bool TF_MainForm::IsResultWindow(const TCustomForm* form)
{
    if (!form) return false;
    const intptr_t t = form->Tag;
    return t == 1002 || (t >= 1005 && t <= 1017) || (t >= 1019 && t <= 1022);
}

void TF_MainForm::CloseAllChildren()
{
    for (auto children = Children(); !children.empty(); children = Children()) delete children.front();
}

intptr_t TF_MainForm::SendCommandToFocus(uint16_t command) { return SendCommandToFocused(command); }

// ---------------------------------------------------------------------------------------------
// Caption, status, help

void TF_MainForm::UpdateCaption() { SetCaption(LoadStr(msgProgramTitle) + " - " + ExtractFileName(OpenProjectFileName())); }

void TF_MainForm::RefreshButtons()
{
    if (DrawBar) DrawBar->RefreshToolButtons();
    if (ProgramBar) ProgramBar->Refresh();
    P_SatausBarAll->Invalidate();
}

void TF_MainForm::BindToolBarCommands()
{
    const auto bind = [this](const char* name, std::function<void()> command) {
        if (TdxBarButton* item = MenuItem(name)) {
            item->Enabled = true;
            item->OnClick = [command = std::move(command)](TObject*) { command(); };
        }
    };
    bind("Edit_NextFlor", [] { MultiplyDrawing(0); });
    bind("Edit_NextLeft", [] { MultiplyDrawing(1); });
    bind("Edit_NextRight", [] { MultiplyDrawing(2); });
    bind("Edit_MakeBlock", [] { MakeBlockOfSelection(); });
    bind("ViewZoomDynamic", [this] { DrawBar->ZoomDynamicClick(); });
    bind("ViewZoomPrev", [this] { DrawBar->ZoomPrevClick(); });
    bind("ViewPan", [this] { DrawBar->PanClick(); });
    bind("ViewRepaint", [this] { DrawBar->RepaintClick(); });
    // The loupe of the drawing module's action: a second click closes it.
    bind("ViewMagnifier", [this] {
        if (TCustomAction* a = DM_Graph ? DM_Graph->FindAction("act_ViewMagnifier") : nullptr) a->Execute();
        RefreshMagnifierItem();
    });
    RefreshMagnifierItem();
}

void TF_MainForm::RefreshMagnifierItem()
{
    TdxBarButton* item = MenuItem("ViewMagnifier");
    TCustomAction* a = DM_Graph ? DM_Graph->FindAction("act_ViewMagnifier") : nullptr;
    if (!item) return;
    item->Enabled = a != nullptr;
    if (!a) return;
    a->Update();
    item->Enabled = a->Enabled;
    item->SetButtonStyle(bsChecked);
    item->SetDown(a->Checked);
}

void TF_MainForm::RefillLayersBox()
{
    const std::string shown = CBx_Layers->GetText();
    CBx_Layers->Items->Clear();
    const TVectPicture16* picture = nullptr;
    if (ProjectDocument && ProjectDocument->PictureCount() > 0)
        picture = ProjectDocument->CurrentPicture ? ProjectDocument->CurrentPicture : ProjectDocument->Picture(0);
    std::vector<std::string> names;
    std::string defaultLayer;
    if (picture && picture->LayerCount() > 0) {
        defaultLayer = picture->GetLayer(0)->GetNameStr();
        for (int32_t i = 0; i < picture->LayerCount(); ++i)
            if (picture->GetLayer(i)->GetCanRemove()) names.push_back(picture->GetLayer(i)->GetNameStr());
        std::sort(names.begin(), names.end(),
                  [](const std::string& a, const std::string& b) { return AnsiCompareText(a, b) < 0; });
        names.insert(names.begin(), defaultLayer);
    }
    for (const auto& n : names) CBx_Layers->Items->Add(n);
    const auto it = std::find(names.begin(), names.end(), shown);
    CBx_Layers->SetItemIndex(it != names.end() ? static_cast<int>(it - names.begin()) : names.empty() ? -1 : 0);
    CBx_Layers->Items->Add(LoadStr(msgEditLayers));
}

void TF_MainForm::ShowStatusHint()
{
    std::string text;
    if (Config().ShowStatusHints) {
        const std::string& hint = Application->GetHint();
        const size_t bar = hint.find('|');
        text = bar == std::string::npos ? hint : hint.substr(bar + 1);
        std::replace(text.begin(), text.end(), '\n', ' ');
        std::replace(text.begin(), text.end(), '\r', ' ');
        text = ExpandLinkMarkup(text);
    }
    P_StatusBarText->SetCaption(text);
}

void TF_MainForm::ApplyConfig()
{
    P_SatausBarAll->SetVisible(Config().ShowStatusLine);
    P_ToolB_Program->SetVisible(Config().ShowToolBar);
    Application->ShowHint = Config().ShowHints;
    ApplyChildFonts();
    ShowStatusHint();
}

void TF_MainForm::ApplyChildFonts()
{
    if (!TableFont) return;
    for (TCustomForm* child : Children()) child->Font->Assign(*TableFont);
}

bool TF_MainForm::ShowHelp(uint16_t command, intptr_t data, bool& callHelp)
{
    if (command == HelpFinderCommand && data == 0) {
        const TCustomForm* active = Screen->ActiveForm() ? Screen->ActiveForm() : this;
        data = active->HelpContext;
    }
    callHelp = false;
    const std::string folder = HelpPagesFolder();
    // Without help installed the user is told so; a help file of its own goes to the desktop's
    // viewer, the program's pages to its help window.
    const bool pages = DirectoryExists(folder);
    if (!pages && !FileExists(folder)) {
        ShowErrorFmtById(MainMsgNoHelp, {HelpFileName()});
        return true;
    }
    if (!pages) {
        ShellOpenUrl(LocalFileUrl(folder));
        return true;
    }
    std::string page = IncludeTrailingPathDelimiter(folder) + std::to_string(data) + ".html";
    if (data == 0 || !FileExists(page)) page = IncludeTrailingPathDelimiter(folder) + "index.html";
    if (!ShowHelpPage(page)) ShowErrorFmtById(MainMsgNoHelp, {page});
    return true;
}

// ---------------------------------------------------------------------------------------------
// Life of the window

void TF_MainForm::PaintWindow(TCanvas& Canvas)
{
    TForm::PaintWindow(Canvas);
    if (FirstPaintPending) PostMessage(this, StartUpMsg, 0, 0);
}

void TF_MainForm::FirstPaint()
{
    if (!FirstPaintPending) return;
    FirstPaintPending = false;
    ++StartUpRuns;
    SetWindowState(wsMaximized);
    // A fresh empty project has nothing to save.
    (new TDane())->ClearModified();
    if (const std::vector<std::string> project = ProjectArguments(FArgs); !project.empty()) {
        std::string fileName;
        GetProjectFileFromCommandLine(fileName, project);
        OpenProject(fileName, true);
    } else {
        OpenProject(StartUpProjectFile(), false);
        // The start-up project is the template of a new, unnamed project.
        ProjectDocument->SetFileName(DefaultProjectFileName());
        SetDefaultProjectNames();
        ProjectDocument->Untitled = true;
        UpdateCaption();
    }
    SkipCloseQuery = false;
    UpdateCaption();
    if (TdxBarButton* catalogs = MenuItem("DataKat"); catalogs->Enabled)
        for (TdxBarItemLink* link : catalogs->Links()) link->SetVisible(true);
    MenuItem("Dat")->Enabled = true;
    MenuItem("Dat")->Update();
    if (ProgramBar) ProgramBar->Refresh();
    RefillLayersBox();
    OpenDataDrawings();
    Timer1->SetEnabled(true);
    // A setup the user accepted runs once the window is gone.
    CloseForUpdate(*this);
    if (DM_CatMessages) DM_CatMessages->StartMessagesCheck(IsAppDataCommandLine(false), SilentMode);
}

void TF_MainForm::Dispatch(TMessage& Message)
{
    if (Message.Msg == StartUpMsg) {
        FirstPaint();
        return;
    }
    if (Message.Msg == FreeObjectMsg) {
        delete reinterpret_cast<TObject*>(Message.WParam);
        RefreshButtons();
        return;
    }
    if (Message.Msg == ResultWindowActivatedMsg) {
        RefreshButtons();
        return;
    }
    TForm::Dispatch(Message);
}

bool TF_MainForm::AskToSaveChanges()
{
    while (ProjectDocument && ProjectDocument->IsModified()) {
        const int answer = ConfirmCancelFmtById(msgModifiedQuestion, {ExtractFileName(ProjectDocument->FileName())});
        if (answer == mbrNo) return true;
        // Anything but Yes and No (a closed box, a silent run) cancels.
        if (answer != mbrYes) return false;
        SaveProject();
    }
    return true;
}

void TF_MainForm::FormCloseQuery(bool& canClose)
{
    canClose = true;
    if (SkipCloseQuery) return;
    // An untitled project cannot be saved without asking for a name: it goes through the question
    // below when it has changes, and an untouched one (the start-up template) has nothing to save.
    if (Config().SaveDataOnExit && ProjectDocument && !ProjectDocument->Untitled) SaveProject();
    SaveParamsOnExit();
    while (ProjectDocument && ProjectDocument->IsModified()) {
        const int answer = ShowMessageById(LoadStr(50004), msgCloseQuestion, mbsYesNoClose | mbiQuestion,
                                           {ExtractFileName(ProjectDocument->FileName())});
        if (answer == mbrNo) break;
        if (answer != mbrYes) {
            canClose = false;
            return;
        }
        SaveProject();
        // A save dialog cancelled cancels the exit: the changes are nowhere else.
        if (ProjectDocument->Untitled) {
            canClose = false;
            return;
        }
    }
}

void TF_MainForm::Timer1Timer()
{
    if (!Config().AutoSave || !ProjectDocument || ProjectDocument->Untitled) return;
    ++AutosaveMinutes;
    if (AutosaveMinutes >= Config().AutoSaveInterval) SaveProject();
}

// ---------------------------------------------------------------------------------------------
// Project commands

void TF_MainForm::DropProjectWindows()
{
    CloseAllChildren();
    // The results belong to the files of the project that goes: the result commands read those of
    // the one that comes, or say it has none.
    FreeResults();
}

bool TF_MainForm::OpenProject(const std::string& fileName, bool report)
{
    if (!AskToSaveChanges()) return false;
    DropProjectWindows();
    SetDerivedFileNames(fileName);
    delete ProjectDocument;
    new TDane(TDane::TLoadFromFile{}, fileName, report);
    // The print server's result tables take the tables' column masks (also for a new project).
    if (ResultTables) ResultTables->SetResultColumnMasks();
    RefillLayersBox();
    ShowStatusHint();
    AutosaveMinutes = 0;
    UpdateCaption();
    return true;
}

void TF_MainForm::NewProject()
{
    if (!AskToSaveChanges()) return;
    DropProjectWindows();
    if (!OpenProject(StartUpProjectFile(), false)) return;
    ProjectDocument->SetFileName(DefaultProjectFileName());
    SetDefaultProjectNames();
    ProjectDocument->Untitled = true;
    UpdateCaption();
    RefillLayersBox();
    OpenDataDrawings();
}

void TF_MainForm::OpenProjectDialog()
{
    std::string name = OpenProjectFileName();
    if (!OpenDataFileDialog(name)) return;
    Repaint();
    if (!OpenProject(name, true)) return;
    OpenDataDrawings();
    // The opened project starts in the drawing mode with the pointer, shown so on the tool bar.
    if (DrawBar) {
        DrawBar->PicEditClick();
        DrawBar->SelectTool();
    }
}

void TF_MainForm::SaveProject()
{
    const bool running = Timer1->GetEnabled();
    Timer1->SetEnabled(false);
    if (ProjectDocument->Untitled) {
        ProjectDocument->SetFileName("*.GRD");
        SaveProjectAs();
        if (ProjectDocument->Untitled) ProjectDocument->SetFileName(LoadStr(msgUntitledName));
    } else if (ProjectDocument->SaveProject()) {
        ShowStatusHint();
        AutosaveMinutes = 0;
    } else if (ProjectDocument->SaveAsWanted) {
        SaveProjectAs();
    }
    Timer1->SetEnabled(running);
}

void TF_MainForm::SaveProjectAs()
{
    const bool running = Timer1->GetEnabled();
    Timer1->SetEnabled(false);
    std::string name = ProjectDocument->FileName();
    if (SaveDataFileDialog(name)) {
        Repaint();
        const std::string previous = ProjectDocument->FileName();
        const bool own = !ProjectDocument->Untitled && SameFile(previous, name);
        ProjectDocument->SetFileName(name);
        DropProjectWindows();
        SetDerivedFileNames(name);
        if (ProjectDocument->SaveProject()) {
            // Results and errors left under that name belong to another project: they go, but
            // only now that this project is written there.
            if (!own) {
                DeleteFile(ErrorsFileNameOf(name));
                DeleteFile(ResultsFileNameOf(name));
            }
            ShowStatusHint();
            AutosaveMinutes = 0;
        } else {
            // Nothing was written there: the window keeps the name its data have.
            ProjectDocument->SetFileName(previous);
            SetDerivedFileNames(previous);
        }
        UpdateCaption();
    }
    OpenDataDrawings();
    Timer1->SetEnabled(running);
}
