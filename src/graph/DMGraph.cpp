#include "graph/DMGraph.h"

#include <map>
#include <memory>

#include "catalog/CatItems.h"
#include "graph/GraphObject.h"
#include "graph/VectPicture.h"
#include "datafw/LookUp.h"
#include "platform/rtl/StrTables.h"
#include "tables/TabData.h"
#include "platform/rtl/SysUtils.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBInteger.h"
#include "datafw/JwDBString.h"
#include "graph/GlobalDrawConfig.h"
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
    CreateGlobalDrawConfigRecord();
    LUp_PictureType = std::make_unique<TCustomLookUp>();
    LUp_PictureType->SetName("LUp_PictureType");
    LUp_PictureType->Add(std::make_unique<TCustomLookUpItem>(LoadStr(950101), 0, LoadStr(950102)));
    LUp_PictureType->Add(std::make_unique<TCustomLookUpItem>(LoadStr(950103), 1, LoadStr(950104)));
    TD_GraphItems = new TTabData(this);
    TD_GraphItems->SetName("TD_GraphItems");
    TD_GraphItems->OnGetCount = [this](TObject*, int32_t& Count) { Count = static_cast<int32_t>(ListedGraphItems.size()); };
    TD_TxtItems = new TTabData(this);
    TD_TxtItems->SetName("TD_TxtItems");
    TD_TxtItems->OnGetCount = [this](TObject*, int32_t& Count) { Count = static_cast<int32_t>(ListedTextItems.size()); };
    LoadSettings();
}

void TDM_Graph::ClearListedItems()
{
    ListedGraphItems.clear();
    ListedTextItems.clear();
    TD_GraphItems->DataChanged();
    TD_TxtItems->DataChanged();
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
    static_cast<TPropertyIntegerField*>(R_GlobalDrawConfig->FieldByName("PF_DefMonoColor"))
        ->SetFormulaProperty("ForDefMonoColor");
}

void TDM_Graph::LoadSettings()
{
    if (!GlobalDrawConfig) return;
    R_GlobalDrawConfig->LoadFromRegistryFor(GlobalDrawConfig, "", 1);
    GlobalDrawConfig->MinConnScale = 2;
    ConnectionSupportChanged();
}

void TDM_Graph::SaveSettings()
{
    if (GlobalDrawConfig) R_GlobalDrawConfig->SaveToRegistryFor(GlobalDrawConfig, "", 1);
}

void TDM_Graph::ConnectionSupportChanged()
{
    if (GlobalDrawConfig) GlobalDrawConfig->SetConnSupport(GlobalDrawConfig->GetConnSupport());
}

TDM_Graph::~TDM_Graph()
{
    SaveSettings();
    R_Block->LinkObjectQuiet(nullptr);
    R_GlobalDrawConfig->LinkObjectQuiet(nullptr);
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
    static const std::unique_ptr<TCatBlockItem> noBlock = [] {
        auto block = std::make_unique<TCatBlockItem>();
        block->SetProdSymbol("NOBLOCK");
        block->SetPredefinied(true);
        return block;
    }();
    return AnsiSameText(Name, "NOBLOCK") ? noBlock.get() : nullptr;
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

void DrawBlockItemCell(TControl*, TCanvas& Canvas, TCatItem* Item, bool, uint32_t State, const TRect& Rect)
{
    const bool selected = (State & odSelected) != 0;
    Canvas.Brush->SetColor(selected ? clHighlight : clWindow);
    Canvas.FillRect(Rect);
    if (!selected) {
        Canvas.Pen->SetColor(clBtnShadow);
        Canvas.MoveTo(Rect.Left, Rect.Bottom - 1);
        Canvas.LineTo(Rect.Right, Rect.Bottom - 1);
    }
    if (!Item) return;
    Canvas.Font->SetColor(selected ? clHighlightText : clWindowText);
    const int line = Canvas.TextHeight("Wy");
    const TRect caption{Rect.Left, Rect.Top, Rect.Right, Rect.Top + line};
    Canvas.TextRect(caption, caption.Left + 2, caption.Top, Item->GetCaption());
}

TLayer* TDM_Graph::ShowLayersDialog(TVectPicture*, const std::string&, int32_t) { return nullptr; }
