#include "graph/DMGraph.h"
#include "graph/RipProgram.h"

#include "graph/FLayers.h"

#include <algorithm>
#include "foundation/DrawRoutines.h"

#include <map>
#include <memory>

#include "catalog/BlockItemHost.h"
#include "datafw/CatItems.h"
#include "datafw/JwHint.h"
#include "graph/BlockObjects.h"
#include "graph/FCatBlockItem.h"
#include "graph/GraphObject.h"
#include "graph/VectPicture.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpGroup.h"
#include "platform/gui/ActnList.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "tables/TabData.h"
#include "platform/rtl/SysUtils.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBInteger.h"
#include "datafw/JwDBString.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/DrawToolState.h"
#include "graph/PictureObject.h"
#include "graph/Layer.h"
#include "graph/JwColor.h"
#include "foundation/FileVerInfo.h"
#include "foundation/Settings.h"
#include "datafw/LookUpKinds.h"
#include "graph/DrawWndConfig.h"
#include "platform/gui/ColorDialog.h"
#include "catalog16/DaneKat.h"
#include "foundation/EmptyValues.h"
#include "platform/rtl/SysUtils.h"
#include "foundation/LiveObjects.h"
#include "platform/rtl/Files.h"
#include "foundation/MsgBox.h"
#include "datafw/CustomCat.h"
#include "platform/gui/StdCtrls.h"

TDM_Graph* DM_Graph = nullptr;
int32_t SystemBlockRowHeight = 100;

TDM_Graph::TDM_Graph(TComponent* AOwner) : TComponent(AOwner)
{
    R_Block = new TJwDBRecord(this);
    R_Block->SetName("R_Block");
    auto* typ = new TPropertyLookUpField(R_Block);
    typ->SetName("PF_Typ");
    typ->SetCaption("Тип");
    typ->SetRecord(R_Block);
    typ->ValueProperty = "Typ";
    PF_Typ = typ;
    auto* symbol = new TPropertyStringField(R_Block);
    symbol->SetName("PF_Symbol");
    symbol->SetCaption("Символ");
    symbol->SetRecord(R_Block);
    symbol->ValueProperty = "D_DisplaySymbol";
    symbol->DefaultValueProperty = "DisplaySymbol";
    PF_Symbol = symbol;
    CreateBlockFields();
    ColorDialog = new TColorDialog(this);
    CreateGlobalDrawConfigRecord();
    CreateDrawWndConfigRecord();
    // The form's values; LoadSettings puts the module's defaults over them.
    DRConf = new TDrawWndConfig(this);
    DRConf->SetName("DRConf");
    DRConf->SetScale(100);
    DRConf->SetGrid_cm(100000);
    DRConf->SetSnap_cm(50000);
    DRConf->SetGrayPrevPicture(false);
    CreateClassesLookUp();
    CreateSystemBlocks();
    CreateSystemColors();
    CreateRIPVIPConfigRecord();
    CreateColorLookUps();
    CreateLayerRecord();
    CreateDrawActions();
    CreateRipProgramCatalog();
    LUp_PictureType = std::make_unique<TCustomLookUp>();
    LUp_PictureType->SetName("LUp_PictureType");
    LUp_PictureType->Add(std::make_unique<TCustomLookUpItem>(LoadStr(950101), 0, LoadStr(950102)));
    LUp_PictureType->Add(std::make_unique<TCustomLookUpItem>(LoadStr(950103), 1, LoadStr(950104)));
    CreatePlotLookUps();
    CreateSelectionTables();
    LoadSettings();
    LoadSystemBlocks(CatalogFileIn(CatalogDataFolder(), "System.sbl"));
    LoadSystemColors(CatalogFileIn(CatalogDataFolder(), "SystemKolory.col"));
    FetchPointKindBlocks();
    ResetSelection();
}

TFileVerInfo* SystemBlocksFileSignatures = nullptr;
TFileVerInfo* SystemColorsFileSignatures = nullptr;
TFileVerInfo* RipProgramFileSignatures = nullptr;

void InitDrawingDataUnit()
{
    if (!SystemBlocksFileSignatures)
        SystemBlocksFileSignatures =
            new TFileVerInfo(true, "SYSBLOCK4.00", "SYSBLOCK1.50", "SYSBLOCK1.10", "SYSBLOCK1.00");
    if (!SystemColorsFileSignatures) SystemColorsFileSignatures = new TFileVerInfo(true, "SYCOLOR4.00 ");
    if (!RipProgramFileSignatures) RipProgramFileSignatures = new TFileVerInfo(true, "W2QRIPPR1.00");
    CreateJwColorRecord();
}

void DoneDrawingDataUnit()
{
    delete SystemBlocksFileSignatures;
    SystemBlocksFileSignatures = nullptr;
    delete SystemColorsFileSignatures;
    SystemColorsFileSignatures = nullptr;
    delete RipProgramFileSignatures;
    RipProgramFileSignatures = nullptr;
    FreeJwColorRecord();
}

void TDM_Graph::CreateSystemColors()
{
    CatSystemColors = new TCat(this);
    CatSystemColors->SetName("CatSystemColors");
    CatSystemColors->Caption = "Katalog kolorów";
    CatSystemColors->OnGetNewItem = [](TObject*, TCatItem*& Item) { Item = new TJwColor; };
    R_JwColor = JwColorRecord();
}

void TDM_Graph::CreateRIPVIPConfigRecord()
{
    LUp_DXFDWGAttchedStoreMode = std::make_unique<TCustomLookUp>();
    LUp_DXFDWGAttchedStoreMode->SetName("LUp_DXFDWGAttchedStoreMode");
    for (int32_t id = 0; id < 3; ++id)
        LUp_DXFDWGAttchedStoreMode->Add(std::make_unique<TCustomLookUpItem>(LoadStr(103201 + id), id));
    R_RIPVIPConfig = new TJwDBRecord(this);
    R_RIPVIPConfig->SetName("R_RIPVIPConfig");
    auto add = [this](TCustomJwField* f, const char* Name, const char* Caption) {
        f->SetName(Name);
        f->SetCaption(Caption);
        f->SetRecord(R_RIPVIPConfig);
    };
    const struct {
        const char* Name;
        const char* Caption;
        bool Value;
    } flags[] = {
        {"PF_DXFDWGTurnOffNotPrintLayersOnStore", "Выключить слои, которые не будут выводится на печать", true},
        {"PF_DXFDWGTurnOffFillLayersOnStore", "Выключить слои с заливкой объектов.", true},
        {"PF_DXFDWGUseTextAlignment", "Używaj funkcje równania tekstu", false},
    };
    for (const auto& d : flags) {
        auto* f = new TDataBooleanField(R_RIPVIPConfig);
        add(f, d.Name, d.Caption);
        f->SetAsBoolean(d.Value);
    }
    auto* storeMode = new TDataIntegerField(R_RIPVIPConfig);
    add(storeMode, "PF_DXFDWGAttachedFilesStoreMode", "Сохранить вставленные рисунки DXF и DWG.");
    storeMode->SetLookUp(LUp_DXFDWGAttchedStoreMode.get());
    storeMode->SetAsInteger(0);
    auto* convert = new TDataBooleanField(R_RIPVIPConfig);
    add(convert, "PF_RIPConvertBMPICOtoTIF", "Конвертировать файлы BMP и ICO в формат TIF");
    convert->SetAsBoolean(true);
    auto* warning = new TDataIntegerField(R_RIPVIPConfig);
    add(warning, "PF_RipWarningSize", "Рекомендуемый максимальный размер рисунка");
    warning->SetMinValue(1);
    warning->SetMaxValue(500);
    warning->SetUnits("MB");
    warning->SetAsInteger(20);
}

void TDM_Graph::CreateRipProgramCatalog()
{
    Cat_RipProg = new TCat(this);
    Cat_RipProg->SetName("Cat_RipProg");
    Cat_RipProg->Caption = "Programy korekcji rysunków";
    Cat_RipProg->DefaultExt = "pkr";
    Cat_RipProg->Filter = "Wszystkie pliki (*.*)|*.*|Programy korekcji (*.pkr)|*.pkr";
    Cat_RipProg->OpenTitle = "Otwórz program korekcji";
    Cat_RipProg->StoreTitle = "Zachowaj program korekcji";
    Cat_RipProg->AllowDuplicates = false;
    Cat_RipProg->AllowEmptySymbols = false;
    Cat_RipProg->OnGetNewItem = [](TObject*, TCatItem*& Item) { Item = new TRipProgram; };
}

void TDM_Graph::CreateSystemBlocks()
{
    Cat_SystemBlocks = new TCat(this);
    Cat_SystemBlocks->SetName("Cat_SystemBlocks");
    Cat_SystemBlocks->Caption = "Bloki Systemowe";
    Cat_SystemBlocks->DefaultExt = "sbl";
    Cat_SystemBlocks->Filter = "Wszystkie pliki (*.*)|*.*|Bloki systemowe (*.sbl)|*.sbl";
    Cat_SystemBlocks->FilterIndex = 2;
    Cat_SystemBlocks->Id = 101;
    Cat_SystemBlocks->AllowEmptySymbols = true;
    Cat_SystemBlocks->AllowDuplicates = false;
    Cat_SystemBlocks->System = true;
    Cat_SystemBlocks->OnGetNewItem = [](TObject*, TCatItem*& Item) { Item = new TCatBlockItem(uint8_t{0}); };
}

void TDM_Graph::LoadSystemBlocks(const std::string& FileName)
{
    // Entries of another kind make the file a foreign one: nothing of it is kept.
    bool sound = Cat_SystemBlocks->LoadFromFile(FileName, SystemBlocksFileSignatures, 0, false);
    for (int32_t i = 0; sound && i < Cat_SystemBlocks->GetCount(); ++i)
        sound = dynamic_cast<TCatBlockItem*>(Cat_SystemBlocks->GetItem(i));
    if (!sound) Cat_SystemBlocks->FreeItems();
    // Blocks on drawings never free a system block when they let go of it.
    for (int32_t i = 0; i < Cat_SystemBlocks->GetCount(); ++i) Cat_SystemBlocks->GetItem(i)->SetPredefinied(true);
    try {
        Cat_SystemBlocks->AttachItems();
    } catch (const Exception&) {
        // A block whose figures cannot be taken in (they overflow) makes the file a damaged one.
        Cat_SystemBlocks->FreeItems();
    }
    // The references must never outlive the items they were taken from.
    FetchPointKindBlocks();
}

void TDM_Graph::LoadSystemColors(const std::string& FileName)
{
    LoadColorsCatalog(*CatSystemColors, FileName, SystemColorsFileSignatures);
}

// The kinds with a caption; their texts are numbered from 103100 by kind.
void TDM_Graph::CreateClassesLookUp()
{
    static constexpr uint8_t kinds[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                        21, 22, 23, 24, 26, 27, 28, 29, 30, 31, 34, 35, 36, 37, 38, 39, 54, 55, 56};
    LUp_Classes = std::make_unique<TCustomLookUp>();
    LUp_Classes->SetName("LUp_Classes");
    for (uint8_t kind : kinds) {
        const std::string caption = LoadStr(103100 + kind);
        // Only the line and the mark carry a hint, the caption again.
        const bool hinted = kind == 2 || kind == 29;
        LUp_Classes->Add(std::make_unique<TCustomLookUpItem>(caption, kind, hinted ? caption : std::string()));
    }
}

std::string TDM_Graph::GetKindCaption(uint8_t Kind) const
{
    const TCustomLookUpItem* item = LUp_Classes->FindItemById(Kind);
    return item ? item->Caption : std::string();
}

std::string TDM_Graph::GetKindHint(uint8_t Kind) const
{
    const TCustomLookUpItem* item = LUp_Classes->FindItemById(Kind);
    return item ? item->GetHint() : std::string();
}

// The engine's names of object kinds come from the one module there is; empty without it.
std::string GetKindCaption(int32_t Kind)
{
    return DM_Graph && Kind >= 0 && Kind <= 255 ? DM_Graph->GetKindCaption(static_cast<uint8_t>(Kind)) : std::string();
}

std::string GetKindHint(int32_t Kind)
{
    return DM_Graph && Kind >= 0 && Kind <= 255 ? DM_Graph->GetKindHint(static_cast<uint8_t>(Kind)) : std::string();
}

const char* const TDM_Graph::PointKindSymbols[TDM_Graph::PointKindCount] = {
    "HALIGN",       "VALIGN",       "SCALE",          "SCALEEND",       "GLUE1",         "GLUE2",
    "GLUEEND",      "INSERTIONPOINT", "CONNECTIONPOINT", "RELATIVEINSERTIONPOINT", "MIRRORHPOINT", "MIRRORVPOINT",
    "ROTATEPOINT",  "ALIGNPOINT",   "HMOVEONLYPOINT", "VMOVEONLYPOINT", "STANDARDPOINT", "NOBLOCK"};

void TDM_Graph::FetchPointKindBlocks()
{
    for (int i = 0; i < PointKindCount; ++i) PointKindBlocks[i] = FindSystemBlock(PointKindSymbols[i]);
    // The engine draws its relative points with them.
    static constexpr int slots[rpsCount] = {8, 7, 9, 10, 11, 12, 16, 13, 14, 15, 17};
    for (int i = 0; i < rpsCount; ++i) RelativePointSymbols[i] = PointKindBlocks[slots[i]];
}

TCatBlockItem* TDM_Graph::GetSelectorPointBlock(int32_t SelectorType) const
{
    switch (SelectorType) {
    case 0: return PointKindBlocks[16];
    case 1: return PointKindBlocks[13];
    case 11: return PointKindBlocks[14];
    case 12: return PointKindBlocks[15];
    default: return GetDefaultBlockItem();
    }
}

namespace {

// Messages stay off while a reference resolves, and come back however it ends.
struct TMessagesOff {
    bool Saved = MessagesEnabled;
    TMessagesOff() { MessagesEnabled = false; }
    ~TMessagesOff() { MessagesEnabled = Saved; }
};

// A live number: decimal digits only, not 0, within 32 bits.
bool ReadLiveNumber(const std::string& Text, uint32_t& Number)
{
    if (Text.empty() || Text.size() > 10) return false;
    uint64_t n = 0;
    for (char c : Text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    if (n == 0 || n > UINT32_MAX) return false;
    Number = static_cast<uint32_t>(n);
    return true;
}

}  // namespace

TCatBlockItem* TDM_Graph::ResolveBlockReference(const std::string& Text)
{
    const size_t dot = Text.find('.');
    if (dot == std::string::npos) return nullptr;
    const std::string rawPrefix = Text.substr(0, dot);
    const std::string prefix = AnsiUpperCase(rawPrefix);
    const std::string symbol = Text.substr(dot + 1);
    TMessagesOff quiet;
    try {
        if (prefix == "NOPIC") return nullptr;
        if (prefix == "SYSPIC") return FindSystemBlock(symbol);
        if (TCustomCat* cat = FindPictureCatalog(prefix))
            return dynamic_cast<TCatBlockItem*>(cat->FindBySymbol(symbol, false));
        if (rawPrefix.size() < 2 || rawPrefix[0] != '@' || rawPrefix[1] == '@') return nullptr;
        const bool product = rawPrefix[1] == 'P' || rawPrefix[1] == 'p';
        uint32_t number = 0;
        if (!ReadLiveNumber(rawPrefix.substr(product ? 2 : 1), number)) return nullptr;
        auto* cat = dynamic_cast<TCustomCat*>(FindLiveObject(number));
        if (!cat) return nullptr;
        TCatItem* item = cat->FindBySymbol(symbol, false);
        if (!item) item = cat->FindBySymbol(symbol, true);
        if (!item) return nullptr;
        if (!product)
            if (auto* block = dynamic_cast<TCatBlockItem*>(item)) return block;
        return dynamic_cast<TCatBlockItem*>(item->GetBlockItem());
    } catch (const Exception&) {
        return nullptr;
    }
}

TJwField0* TDM_Graph::ResolveFieldReference(const std::string& Text)
{
    std::string digits;
    for (char c : Text)
        if (c != '@') digits += c;
    uint32_t number = 0;
    if (!ReadLiveNumber(digits, number)) return nullptr;
    return dynamic_cast<TJwField0*>(FindLiveObject(number));
}

void TDM_Graph::SyncObject(TGraphObject* Object, bool)
{
    TVectPicture* picture = Object ? Object->GetPicture() : nullptr;
    if (!picture) return;
    picture->SetFoundObject(Object);
}

namespace {

// The settings fields: name, caption, bound property, kind (0 integer, 1 Boolean, 2 byte level
// with its default), limits.
struct TDrawConfigFieldDef {
    const char* Name;
    const char* Caption;
    const char* Property;
    int Kind;
    int32_t Min, Max;
};
constexpr int32_t NoLimit = 2147483647;
const TDrawConfigFieldDef DrawConfigFields[] = {
    {"PF_SelectorColor", "Цвет маркера", "SelectorColor", 0, 0, 16777215},
    {"PF_ConnectorPenColor", "Цвет соединителя", "ConnectorPenColor", 0, 0, 16777215},
    {"PF_ConnectorBrushColor", "Цвет фона соединителя", "ConnectorBrushColor", 0, 0, 16777215},
    {"PF_FoundObjectColor", "Цвет найденного объекта", "FoundObjectColor", 0, 0, 16777215},
    {"PF_FoundSelObjectColor", "Цвет найденного и выделенного объекта", "FoundSelObjectColor", 0, 0, 16777215},
    {"PF_SelectedObjectColor", "Цвет выделенного объекта", "SelectedObjectColor", 0, 0, 16777215},
    {"PF_GridColor", "Цвет точек сетки", "GridColor", 0, 0, 16777215},
    {"PF_ThreadCursorColor", "Цвет перекрестия", "ThreadCursorColor", 0, 0, 16777215},
    {"PF_GroupFrameColor", "Цвет рамки группы объектов", "GroupFrameColor", 0, 0, 16777215},
    {"PF_MovingObjectColor", "Цвет объектов во время их перемещения ", "MovingObjectColor", 0, 0, 16777215},
    {"PF_MovingObjectPenStyle", "Стиль линий во время перемещения ", "MovingObjectPenStyle", 0, 0, NoLimit},
    {"PF_MovingObjectLineWidth", "Толщина линий во время перемещения", "MovingObjectLineWidth", 0, 0, NoLimit},
    {"PF_DefMonoColor", "Цвет монохромного рисунка", "DefMonoColor", 0, 0, 16777215},
    {"PF_DefRipPaintMode", "Создание битовых карт", "DefRipPaintMode", 0, 0, NoLimit},
    {"PF_DefColorMode", "Представление цвета", "DefColorMode", 0, 0, NoLimit},
    {"PF_LightGrayLevel", "Оттенок серого предыдущего рисунка", "D_LightGrayLevel", 2, 0, 100},
    {"PF_InactiveLevel", "Оттенок серого неактивных слоев", "D_InactiveLevel", 2, 0, 100},
    {"PF_SelInWindow", "Выделять объекты в окне", "SelInWindow", 1, 0, 0},
    {"PF_ThreadCursor", "Курсор перекрестие", "ThreadCursor", 1, 0, 0},
    {"PF_DrawInsertingObject", "Отображать вставляемый объект", "DrawInsertingObject", 1, 0, 0},
    {"PF_MouseWheelScroll", "Прокрутка рисунка колесиком мыши ", "MouseWheelScroll", 1, 0, 0},
    {"PF_ConnSupport", "Помощь при соединении", "ConnSupport", 1, 0, 0},
    {"PF_Orto", "Рисование в режиме ОРТО", "Orto", 1, 0, 0},
    {"PF_MaxSelectDist", "Максимальное расстояние отыскивания объекта", "MaxSelectDist", 0, 1, 100},
    {"PF_MaxGluDist", "Максимальное расстояние склеивания", "MaxGluDist", 0, 1, 100},
    {"PF_DefaultAutoConnectDist", "Максимальное расстояние автосоединения", "DefaultAutoConnectDist", 0, 1, 100},
    {"PF_DrawDelay", "Задержка при рисовании", "DrawDelay", 0, 50, 1000},
    {"PF_PanTimerInterval", "Выключение режима перемещения", "PanTimerInterval", 0, 500, 100000},
    {"PF_IgnoreDistance", "Dystans ignorowania obiektu", "IgnoreDistance", 0, 100, 1000},
    {"PF_MaxUndoLimit", "Кол-во отмен", "MaxUndoLimit", 0, 1, 1000000},
    {"PF_StartInvalidateNo", "Limit wymuszenia odmalowania okna", "StartInvalidateNo", 0, 0, 10000},
    {"PF_MinScreenTextHeigh", "Высота упрощения текста ", "MinScreenTextHeigh_cm", 0, 0, 10},
    {"PF_MinConnScale", "Skala ukrywania łączników", "MinConnScale", 0, 0, 50},
    {"PF_MinSimpleScale", "Skala upraszczania rysunku", "MinSimpleScale", 0, 0, 50},
    {"PF_ConSize", "Размер соединителя", "ConSize", 0, 1, 10},
    {"PF_SelectorSize", "Размер маркера", "SelectorSize", 0, 1, 10},
    {"PF_MinLabelLen", "Минимальная длина этикетки", "MinLabelLen", 0, 1, 100},
    {"PF_LabelMargin", "Поле этикетки", "LabelMargin", 0, 0, 100},
    {"PF_DimOver", "Продление размерной линии", "DimOver", 0, 0, 100},
    {"PF_DimLineDist", "Расстояние размерной линии", "DimLineDist", 0, 0, 100},
    {"PF_DimTextDist", "Odległość wymiaru od linii", "DimTextDist", 0, 0, 100},
};

// The editor's own switches kept in the settings record: name, caption, value at start.
struct TDrawSwitchDef {
    const char* Name;
    const char* Caption;
    bool Start;
};
const TDrawSwitchDef DrawSwitchFields[] = {
    {"PF_SelCross", "Выделять разрезанные объекты", false},
    {"PF_DiagramPlanSynchro", "Synchronizacja rzutu z rozwinięciem", true},
    {"PF_SynchroPanDataSelect", "Umieszczaj w tabeli danych elementy zaznaczone na rzucie", true},
    {"PF_SynchroDiagrams", "Синхронизировать плоские схемы", true},
    {"PF_SynchroPlans", "Синхронизировать планы", true},
    {"PF_SynchroPictures", "Синхронизировать чертежи", false},
    {"PF_SynchroDataRes", "Синхронизировать данные с итогами", true},
    {"PF_GrayTypeEQPrevPicture", "Рисовать, если такой же по типу", true},
    {"PF_DrawBlocksInCatListBox", "Maluj minatury bloków", true},
    {"PF_ContinuePipesDraw", "Рисование трубопроводов как ломаных", true},
    {"PF_ContinueWallsDraw", "Рисование стен как ломаных", true},
    {"PF_ShowGraphObjectHint", "Отображать подсказки для объектов чертежа", true},
    {"PF_ZeroPenWidth", "Тонкие линии", false},
};

// The fields of a window group's settings: name, caption, bound property, Boolean or not,
// limits.
struct TDrawWndFieldDef {
    const char* Name;
    const char* Caption;
    const char* Property;
    bool Switch;
    int32_t Min, Max;
};
const TDrawWndFieldDef DrawWndFields[] = {
    {"PF_Scale", "Масштаб", "Scale", false, 1, 800},
    {"PF_Grid", "Размер сетки", "Grid_cm", false, 5, 1000},
    {"PF_Snap", "Шаг крсора ", "Snap_cm", false, 1, 1000},
    {"PF_ShowGrid", "Отобразить сетку", "ShowGrid", true, 0, 0},
    {"PF_HRulerVisible", "Отобразить горизонтальную линейку", "HRulerVisible", true, 0, 0},
    {"PF_VRulerVisible", "Отобразить вертикальную линейку", "VRulerVisible", true, 0, 0},
    {"PF_SnapOn", "Включить шаг", "SnapOn", true, 0, 0},
    {"PF_ShowCords", "Отображать координаты", "ShowCords", true, 0, 0},
    {"PF_GrayPrevPicture", "Отобразить предыдущий этаж", "GrayPrevPicture", true, 0, 0},
    {"PF_SynchroPrevPicture", "Синхронизировать с предыдущим", "SynchroPrevPicture", true, 0, 0},
};

}  // namespace

void TDM_Graph::CreateGlobalDrawConfigRecord()
{
    R_GlobalDrawConfig = new TJwDBRecord(this);
    R_GlobalDrawConfig->SetName("R_GlobalDrawConfig");
    for (const TDrawConfigFieldDef& d : DrawConfigFields) {
        TCustomJwField* field = nullptr;
        if (d.Kind == 1) {
            auto* f = new TPropertyBooleanField(R_GlobalDrawConfig);
            f->ValueProperty = d.Property;
            field = f;
        } else if (d.Kind == 2) {
            auto* f = new TPropertyByteField(R_GlobalDrawConfig);
            f->ValueProperty = d.Property;
            f->DefaultValueProperty = std::string(d.Property).substr(2);
            f->SetMinValue(static_cast<uint8_t>(d.Min));
            f->SetMaxValue(static_cast<uint8_t>(d.Max));
            field = f;
        } else {
            auto* f = new TPropertyIntegerField(R_GlobalDrawConfig);
            f->ValueProperty = d.Property;
            f->SetMinValue(d.Min);
            f->SetMaxValue(d.Max);
            field = f;
        }
        field->SetName(d.Name);
        field->SetCaption(d.Caption);
        field->SetRecord(R_GlobalDrawConfig);
    }
    for (const TDrawSwitchDef& d : DrawSwitchFields) {
        auto* f = new TDataBooleanField(R_GlobalDrawConfig);
        f->SetName(d.Name);
        f->SetCaption(d.Caption);
        f->SetRecord(R_GlobalDrawConfig);
        f->SetAsBoolean(d.Start);
    }
    // Selecting in the window and selecting what the frame cuts exclude each other.
    static_cast<TCustomBooleanField*>(R_GlobalDrawConfig->FieldByName("PF_SelInWindow"))->GroupIndex = 1;
    static_cast<TCustomBooleanField*>(R_GlobalDrawConfig->FieldByName("PF_SelCross"))->GroupIndex = 1;
    static_cast<TPropertyIntegerField*>(R_GlobalDrawConfig->FieldByName("PF_DefMonoColor"))
        ->SetFormulaProperty("ForDefMonoColor");
    TCustomJwField* penStyle = R_GlobalDrawConfig->FieldByName("PF_MovingObjectPenStyle");
    TCustomJwField* lineWidth = R_GlobalDrawConfig->FieldByName("PF_MovingObjectLineWidth");
    // A moving outline is either styled or wide, never both.
    penStyle->OnChange = [lineWidth](TCustomJwField* Sender) {
        if (Sender->GetAsInteger() > 0) lineWidth->SetAsInteger(0);
    };
    lineWidth->OnChange = [penStyle](TCustomJwField* Sender) {
        if (Sender->GetAsInteger() > 0) penStyle->SetAsInteger(0);
    };
    for (const char* name : {"PF_ConnSupport", "PF_DefaultAutoConnectDist"})
        R_GlobalDrawConfig->FieldByName(name)->OnChange = [this](TCustomJwField*) { ConnectionSupportChanged(); };
    // The pipe paint flags repaint the pictures when they change.
    struct TFlagDef {
        const char* Name;
        const char* Caption;
        bool TDM_Graph::*Flag;
    };
    const TFlagDef flags[] = {
        {"PF_PaintPipeFlowDir", "Pokazuj kierunek przepływu w przewodach.", &TDM_Graph::PaintPipeFlowDir},
        {"PF_PaintPipeInsul", "Pokazuj izolację na przewodach", &TDM_Graph::PaintPipeInsul},
        {"PF_PaintCritItems", "Pokazuj gałęzie i obiegi krytyczne", &TDM_Graph::PaintCritItems},
    };
    for (const TFlagDef& d : flags) {
        auto* f = new TEventBooleanField(R_GlobalDrawConfig);
        f->SetName(d.Name);
        f->SetCaption(d.Caption);
        f->SetRecord(R_GlobalDrawConfig);
        f->SetStoreEnabled(false);
        f->OnGetValue = [this, flag = d.Flag](TCustomJwField*, bool& Value) { Value = this->*flag; };
        f->OnSetValue = [this, flag = d.Flag](TCustomJwField*, bool Value) {
            if (this->*flag == Value) return;
            this->*flag = Value;
            RepaintPictureWindows();
        };
    }
}

void TDM_Graph::CreateDrawWndConfigRecord()
{
    R_DrawWndConfig = new TJwDBRecord(this);
    R_DrawWndConfig->SetName("R_DrawWndConfig");
    for (const TDrawWndFieldDef& d : DrawWndFields) {
        TCustomJwField* field = nullptr;
        if (d.Switch) {
            auto* f = new TPropertyBooleanField(R_DrawWndConfig);
            f->ValueProperty = d.Property;
            field = f;
        } else {
            auto* f = new TPropertyIntegerField(R_DrawWndConfig);
            f->ValueProperty = d.Property;
            f->SetMinValue(d.Min);
            f->SetMaxValue(d.Max);
            if (std::string(d.Name) == "PF_Scale") {
                f->SetUnits("%");
                f->Increment = 5;
            }
            field = f;
        }
        field->SetName(d.Name);
        field->SetCaption(d.Caption);
        field->SetRecord(R_DrawWndConfig);
    }
}

void TDM_Graph::RepaintPictureWindows()
{
    if (!GlobalDrawConfig) return;
    for (const auto* list : {&GlobalDrawConfig->DataDrawWindows, &GlobalDrawConfig->ResDrawWindows})
        for (TObject* window : *list)
            if (auto* control = dynamic_cast<TControl*>(window)) control->Invalidate();
}

void TDM_Graph::LoadSettings()
{
    if (!GlobalDrawConfig) return;
    R_GlobalDrawConfig->LoadFromRegistryFor(GlobalDrawConfig, "", 1);
    ColorDialog->ClearCustomColors();
    for (int i = 0; i < TColorDialog::MaxCustomColors; ++i) {
        const std::string text = SettingsReadString("DM_Graph", "CustomColor" + std::to_string(i), 1, "");
        // The dialog refuses what is no colour.
        if (!text.empty()) ColorDialog->AddCustomColor(text);
    }
    R_RIPVIPConfig->LoadFromRegistry("", 1);
    TCustomJwField* storeMode = R_RIPVIPConfig->FieldByName("PF_DXFDWGAttachedFilesStoreMode");
    if (storeMode->GetAsInteger() < 0) storeMode->SetAsInteger(0);
    DRConf->SetScale(1);
    DRConf->SetGrid(10);
    DRConf->SetSnap(5);
    DRConf->SetShowGrid(false);
    DRConf->SnapOn = true;
    DRConf->SetHRulerVisible(true);
    DRConf->SetVRulerVisible(true);
    R_DrawWndConfig->LoadFromRegistryFor(DRConf, "DRConf", 1);
    GlobalDrawConfig->MinConnScale = 2;
    ConnectionSupportChanged();
}

void TDM_Graph::SaveSettings()
{
    if (GlobalDrawConfig) R_GlobalDrawConfig->SaveToRegistryFor(GlobalDrawConfig, "", 1);
    R_RIPVIPConfig->SaveToRegistry("", 1);
    R_DrawWndConfig->SaveToRegistryFor(DRConf, "DRConf", 1);
    const auto& custom = ColorDialog->GetCustomColors();
    for (int i = 0; i < TColorDialog::MaxCustomColors; ++i)
        SettingsWriteString(i < static_cast<int>(custom.size()) ? custom[static_cast<size_t>(i)] : std::string(),
                            "DM_Graph", "CustomColor" + std::to_string(i), 1);
}

void TDM_Graph::ConnectionSupportChanged()
{
    if (GlobalDrawConfig) GlobalDrawConfig->SetConnSupport(GlobalDrawConfig->GetConnSupport());
}

TDM_Graph::~TDM_Graph()
{
    SaveSettings();
    ResetSelection();
    R_Block->LinkObjectQuiet(nullptr);
    R_GlobalDrawConfig->LinkObjectQuiet(nullptr);
    R_DrawWndConfig->LinkObjectQuiet(nullptr);
    if (R_JwColor) R_JwColor->LinkObjectQuiet(nullptr);
    R_Layer->LinkObjectQuiet(nullptr);
    for (TCatBlockItem*& symbol : RelativePointSymbols) symbol = nullptr;
    // The actions and the kind look-ups go before the kinds they list.
    delete ActionList;
    ActionList = nullptr;
    for (TSubLookUp** sub : {&SLUp_Traingle, &SLUp_Rectangle, &SLUp_PolyLine, &SLUp_PolyBezier, &SLUp_Arc, &SLUp_Arc2,
                             &SLUp_Elipse, &SLUp_Text, &SLUp_Trapezium, &SLUp_ColorMode, &SLUp_PlotColorMode,
                             &SLUp_PlotColorMode16}) {
        delete *sub;
        *sub = nullptr;
    }
    // The pending picture leaves the tool state before it goes.
    if (FPendingPicture) {
        if (GlobalDrawConfig) GlobalDrawConfig->ForgetObject(FPendingPicture.get());
        if (SharedPictureObject == FPendingPicture.get()) SharedPictureObject = nullptr;
        FPendingPicture.reset();
    }
    if (DM_Graph == this) DM_Graph = nullptr;
}

namespace {

std::map<std::string, TCustomCat*>& GraphPictureCatalogs()
{
    static std::map<std::string, TCustomCat*> catalogs;
    return catalogs;
}

}  // namespace

bool RegisterPictureCatalog(const std::string& Name, TCustomCat* Cat)
{
    if (!Cat) return false;
    return GraphPictureCatalogs().try_emplace(AnsiUpperCase(Name), Cat).second;
}

void UnregisterPictureCatalog(TCustomCat* Cat)
{
    auto& catalogs = GraphPictureCatalogs();
    for (auto at = catalogs.begin(); at != catalogs.end();) at = at->second == Cat ? catalogs.erase(at) : std::next(at);
}

TCustomCat* FindPictureCatalog(const std::string& Name)
{
    const auto& catalogs = GraphPictureCatalogs();
    const auto at = catalogs.find(AnsiUpperCase(Name));
    return at == catalogs.end() ? nullptr : at->second;
}

TCatBlockItem* FindSystemBlock(const std::string& Name)
{
    if (DM_Graph && DM_Graph->Cat_SystemBlocks)
        if (TCatItem* found = DM_Graph->Cat_SystemBlocks->FindBySymbol(Name, true)) {
            auto* block = dynamic_cast<TCatBlockItem*>(found);
            if (!block) throw EInvalidCast(LoadStr(SInvalidCast));
            return block;
        }
    static const std::unique_ptr<TCatBlockItem> noBlock = [] {
        auto block = std::make_unique<TCatBlockItem>();
        block->SetProdSymbol("NOBLOCK");
        block->SetPredefinied(true);
        return block;
    }();
    return AnsiSameText(Name, "NOBLOCK") ? noBlock.get() : nullptr;
}

void TDM_Graph::CreatePlotLookUps()
{
    LUp_PlotScale = std::make_unique<TCustomLookUp>();
    LUp_PlotScale->SetName("LUp_PlotScale");
    for (int32_t scale : {10, 20, 50, 100, 200, 500, 1000})
        LUp_PlotScale->Add(std::make_unique<TCustomLookUpItem>("1:" + IntToStr(scale), scale));
    LUp_PlotScale->Add(std::make_unique<TCustomLookUpItem>("Пользовательский масштаб", -1));
    LUp_PlotScale->Add(std::make_unique<TCustomLookUpItem>("Подогнать под формат листа", -2));
    LUp_ColorMode = std::make_unique<TCustomLookUp>();
    LUp_ColorMode->SetName("LUp_ColorMode");
    const std::pair<const char*, int32_t> modes[] = {
        {"По умолчанию", 0},          {"Цветной", 1},    {"С оттенками серого", 2}, {"С оттенками серого темнее", 3},
        {"Черно-белый", 4},           {"Монохромный", 7}, {"Монохромный все", 8}};
    for (auto [caption, id] : modes) LUp_ColorMode->Add(std::make_unique<TCustomLookUpItem>(caption, id));
    SLUp_ColorMode = NewSubLookUp("SLUp_ColorMode", LUp_ColorMode.get(), {1, 2, 3, 4, 7, 8});
    SLUp_PlotColorMode = NewSubLookUp("SLUp_PlotColorMode", LUp_ColorMode.get(), {1, 2, 3, 4});
    SLUp_PlotColorMode16 = NewSubLookUp("SLUp_PlotColorMode16", LUp_ColorMode.get(), {1, 2});
    // The engine's default colour mode is one of the picture modes, by id.
    TCustomJwField* defColorMode = R_GlobalDrawConfig->FieldByName("PF_DefColorMode");
    defColorMode->SetLookUp(SLUp_ColorMode);
    defColorMode->SetValueMode(vmItemId);
}

TSubLookUp* TDM_Graph::NewSubLookUp(const char* Name, TCustomLookUp* Base, std::initializer_list<int32_t> Ids)
{
    auto* s = new TSubLookUp(this);
    s->SetName(Name);
    s->SetLookUp(Base);
    for (int32_t id : Ids) s->AddId(id);
    return s;
}

void CreateGraphDataModule()
{
    if (!DM_Graph) DM_Graph = new TDM_Graph(nullptr);
}

void FreeGraphDataModule()
{
    // The destructor lets go of the global.
    delete DM_Graph;
}

void DrawBlockItemCell(TControl*, TCanvas& Canvas, TCatItem* Item, bool ShowPicture, uint32_t State, const TRect& Rect)
{
    const bool selected = (State & odSelected) != 0;
    Canvas.Brush->SetColor(selected ? clHighlight : clWindow);
    Canvas.FillRect(Rect);
    if (!selected) {
        Canvas.Pen->SetColor(clBtnFace);
        Canvas.MoveTo(Rect.Left, Rect.Bottom);
        Canvas.LineTo(Rect.Right, Rect.Bottom);
        Canvas.Pen->SetColor((State & 0x40) ? clBtnHighlight : clWindow);
    } else {
        Canvas.Pen->SetColor(clHighlight);
    }
    if (!Item) return;
    const TRect r{Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1};
    const auto* glyph = dynamic_cast<const TBitmap*>(Item->GetBitmap());
    int caption = Canvas.TextHeight("Wy");
    if (glyph && !glyph->GetEmpty()) caption = std::max(caption, glyph->GetHeight() + 2);
    if (ShowPicture) {
        const TRect picture{r.Left, r.Top + caption, r.Right, r.Bottom};
        if (picture.Bottom > picture.Top && picture.Right > picture.Left) {
            Canvas.Pen->SetColor(selected ? clHighlightText : clWindowText);
            DrawCatBlockPicture(dynamic_cast<TCatBlockItem*>(Item->GetBlockItem()), Canvas, picture, 10);
        }
    }
    Canvas.Font->SetColor(selected ? clHighlightText : clWindowText);
    Canvas.Brush->SetStyle(bsClear);
    const TRect text{r.Left, r.Top, r.Right, r.Top + caption};
    DrawGlyphAndCaption(Canvas, 2, text, 0, glyph ? glyph->GetWidth() : 0, 0, 2, Item->GetProdSymbol(), glyph);
    Canvas.Brush->SetStyle(bsSolid);
}

TLayer* TDM_Graph::ShowLayersDialog(TVectPicture* Picture, const std::string& LayerName, int32_t Mode)
{
    if (!Picture) return nullptr;
    TLayer* start = Mode == 0 ? Picture->GetCurLayer() : Picture->FindLayer(LayerName);
    // A system block's picture only chooses; a results picture neither adds nor removes.
    const int32_t mode = Picture->SystemPicture ? 3 : Picture->IsForResults() && Mode < 3 ? 4 : Mode;
    TLayer* answer = start;
    {
        TF_Layers form(nullptr, static_cast<uint8_t>(std::clamp(mode, 0, 255)), *Picture, start);
        if (form.ShowModal() == mrOk) answer = form.ChosenLayer;
    }
    Picture->FillLayerBox();
    Picture->RepaintWindows();
    if (answer && Mode == 0) Picture->SetCurLayer(answer);
    return answer;
}

// The module's answers go to it while it lives.
TJwDBRecord* TGraphServices::BlockRecord() { return DM_Graph ? DM_Graph->R_Block : nullptr; }

void TGraphServices::SetBlockTypeLookUp(TCustomLookUp* LookUp)
{
    if (!DM_Graph) return;
    DM_Graph->PF_Typ->SetLookUp(LookUp);
    DM_Graph->PF_Symbol->SetLookUp(LookUp);
}

TCustomCatItemForm0* TGraphServices::NewBlockItemForm(TComponent* Owner) { return new TF_CatBlockItem(Owner); }

void TGraphServices::DrawBlockItemCell(TControl* Control, TCanvas& Canvas, TCatItem* Item, bool ShowPicture,
                                       uint32_t State, const TRect& Rect)
{
    ::DrawBlockItemCell(Control, Canvas, Item, ShowPicture, State, Rect);
}

void TGraphServices::MeasureBlockRow(int32_t& Height) { Height = SystemBlockRowHeight; }

// Hints and picture windows name catalog items by block references.
TCatItem* TGraphServices::FindReferencedItem(const std::string& Name)
{
    return DM_Graph ? DM_Graph->ResolveBlockReference(Name) : nullptr;
}

TGraphServices& GraphServices()
{
    // Never freed: a catalog may ask for it while the program's last objects go.
    static TGraphServices& services = *new TGraphServices;
    return services;
}
