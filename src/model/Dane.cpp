#include "model/Dane.h"

#include <algorithm>
#include <initializer_list>

#include "catalog16/DaneKat.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GraphObject16.h"
#include "drawing16/Layer16.h"
#include "foundation/CachedCast.h"
#include "foundation/HvFileStream.h"
#include "foundation/MsgBox16.h"
#include "model/DOgol.h"
#include "model/Dzialka.h"
#include "model/HvVectPicture.h"
#include "model/PullDownSBtnRes.h"
#include "platform/rtl/Files.h"
#include "tables/Katalog.h"
#include "tables/VarKat.h"

TDane* ProjectDocument = nullptr;
TDataTablesView* DataTablesWindow = nullptr;
std::string DxfFileName, EmfFileName, PrnFileName, PltFileName;

namespace {

constexpr int DaneDefaultFloorPlans = 14;
constexpr int32_t DaneListedKinds[] = {11, 12, 13, 51, 52, 53, 55, 56, 57, 58, 59, 60, 61, 63, 68, 72};
constexpr uint16_t DaneUnlistedPipeFlag = 0x400;

// Where objects of a kind are listed: a document list or an equipment list, the tab of its
// table and its remembered-row byte (-1 none).
struct TDaneRoute {
    TObjectRefList* List = nullptr;
    int Tab = -1;
    int Remembered = -1;
};

TDaneRoute DaneRouteOf(TDane& doc, uint8_t kind)
{
    TEquipmentData& eq = EquipmentData();
    switch (kind) {
    case 11: case 12: case 13: return {&doc.Lists[dlTexts], 12, -1};
    case 51: return {&eq.Equipment, 11, 8};
    case 52: case 53: case 55: case 56: case 57: return {&doc.Lists[dlFittings], 0, 12};
    case 58: case 59: case 72: case 75: case 76: return {&doc.Lists[dlPipes], 6, 0};
    case 60: return {&doc.Lists[dlRadiators], 1, 2};
    case 61: return {&doc.Lists[dlOtherReceivers], 4, 4};
    case 63: return {&doc.Lists[dlRooms], 5, 11};
    case 68: return {&doc.Lists[dlFloorHeating], 2, 3};
    case 69: return {&doc.Lists[dlMixingSystems], 10, 1};
    case 73: return {&eq.FlatStations.Stations, 3, 5};
    case 74: return {&eq.HotWaterTanks, 14, 10};
    case 79: return {&eq.LowLossHeaders, 7, 6};
    case 80: return {&eq.HeatBuffers, 8, 7};
    case 81: return {&eq.PumpModules, 9, 9};
    default: return {};
    }
}

// Fittings drawn as parts of the pipe run, and pipes inside a cabinet, have no table row.
bool DaneIsUnlisted(const TGraphObject16& obj, const TDaneRoute& route, const TDane& doc)
{
    if (route.List == &doc.Lists[dlFittings]) {
        const uint8_t s = obj.ObjectSubtype;
        return (s >= 21 && s <= 30) || (s >= 33 && s <= 39) || s == 54 || s == 55 || s == 105;
    }
    if (route.List == &doc.Lists[dlPipes])
        return (obj.Flags & DaneUnlistedPipeFlag) || (obj.Group && (obj.Group->Flags & DaneUnlistedPipeFlag));
    return false;
}

int DaneIndexOf(const TObjectRefList& list, TGraphObject16* obj)
{
    const auto it = std::find(list.Objects.begin(), list.Objects.end(), obj);
    return it == list.Objects.end() ? -1 : static_cast<int>(it - list.Objects.begin());
}

void DaneForEachObject(TVectPicture16& picture, const std::function<void(TGraphObject16*)>& action)
{
    picture.ForEachLayer([&](TLayer16& layer) {
        for (int32_t i = 0; i < layer.Count(); ++i) action(layer.At(i));
    });
}

}  // namespace

TDane* DocumentOf(const TGraphObject16& object)
{
    const TVectPicture16* on = object.GetPicture();
    if (!on)
        if (const auto* pipe = CachedCast<const TDzialka>(&object); pipe && pipe->InternalOf)
            on = pipe->InternalOf->GetPicture();
    const auto* picture = CachedCast<const THvVectPicture>(on);
    return picture ? picture->Document : nullptr;
}

TDOgol* GeneralDataOf(const TGraphObject16& object)
{
    TDane* document = DocumentOf(object);
    return document ? document->General.get() : nullptr;
}

bool CoolingRunOf(const TGraphObject16& object)
{
    const TDane* document = DocumentOf(object);
    return document && document->CoolingMode;
}

std::string ProjectFolder()
{
    if (!ProjectDocument || ProjectDocument->Untitled || ProjectDocument->FileName().empty()) return {};
    const std::string folder = ExtractFilePath(ExpandFileName(ProjectDocument->FileName()));
    return DirectoryExists(folder) ? folder : std::string();
}

std::string OpenProjectFileName() { return ProjectDocument ? ProjectDocument->FileName() : DefaultProjectFileName(); }

std::string DefaultProjectFileName() { return LoadResStr16(56082) + ".grd"; }

std::string ResultsFileNameOf(const std::string& projectFileName) { return ChangeFileExt(projectFileName, ".grr"); }

std::string ErrorsFileNameOf(const std::string& projectFileName) { return ChangeFileExt(projectFileName, ".gre"); }

void SetDefaultProjectNames()
{
    const std::string base = LoadResStr16(56082);
    DxfFileName = base + ".DXF";
    EmfFileName = base + ".EMF";
    PrnFileName = base + ".PRN";
    PltFileName = base + ".PLT";
}

TDane::TDane()
{
    Initialise();
}

TDane::~TDane()
{
    if (ProjectDocument == this) ProjectDocument = nullptr;
    FreePictures();
    ClearEquipmentData();
}

void TDane::Initialise()
{
    ProjectDocument = this;
    ClearEquipmentData();
    FloorConstructions = std::make_unique<TKatalog>(10, 0, nullptr);
    CreateDefaultVariableCatalogs();
    CurrentPicture = nullptr;
    if (DaneKat) DaneKat->ResetCaches();
    TableUpdates = true;
    Untitled = true;
    FFileName = DefaultProjectFileName();
    SetDefaultProjectNames();
    General = std::make_unique<TDOgol>();
    CreateDefaultPictures();
    for (TObjectRefList& list : Lists) list.Objects.clear();
    Palettes = std::make_unique<TPullDownSBtnRes>();
    ToolBar = std::make_unique<TToolBarSelections>();
    LabelMasks = {15, 7, 7, 7, 65535, 65535, 15, 15, 7, 7, 65535, 65535};
    ClearModified();
    CoolingMode = false;
    LastInsertedKind = 255;
    SetFileVersionIndex16(ProjectFileTable16, 0);
    EquipmentData().FlatStations.Clear();
}

void TDane::CreateDefaultVariableCatalogs()
{
    struct TVarDefault {
        int NameId;
        double Lower, Upper;
        uint8_t Decimals;
    };
    const TVarDefault defaults[] = {{56150, -60.0, 40.0, 1}, {56151, 0.001, 1000.0, 3}, {56152, 0.001, 1000.0, 3}};
    std::unique_ptr<TVarKat>* targets[] = {&TemperatureVars, &SizeVars, &GlobalVars};
    for (size_t i = 0; i < std::size(defaults); ++i) {
        auto cat = std::make_unique<TVarKat>(LoadResStr16(defaults[i].NameId));
        cat->SymbolWidth = 8;
        cat->LowerLimit = defaults[i].Lower;
        cat->UpperLimit = defaults[i].Upper;
        cat->Decimals = defaults[i].Decimals;
        *targets[i] = std::move(cat);
    }
}

void TDane::EnsureOutdoorTemperature()
{
    if (TemperatureVars->Find("TE")) return;
    TVarItem* item = TemperatureVars->Add("TE", -20.0);
    if (!item) return;
    item->SetDescription(LoadResStr16(56153));
    item->ValueText = "-20";
    item->ReadOnly = 1;
    item->Invalid = 0;
}

void TDane::ClearEquipmentData()
{
    TEquipmentData& eq = EquipmentData();
    for (TObjectRefList* list : std::initializer_list<TObjectRefList*>{&eq.Equipment, &eq.LowLossHeaders, &eq.HeatBuffers,
                                                                        &eq.PumpModules, &eq.HotWaterTanks,
                                                                        &eq.FlatStations.Stations})
        list->Objects.clear();
}

// ---------------------------------------------------------------- modified state

bool TDane::IsModified() const
{
    if (Modified || General->Modified) return true;
    for (const auto& p : Pictures)
        if (p->Modified) return true;
    const TEquipmentData& eq = EquipmentData();
    for (const TObjectRefList* list : std::initializer_list<const TObjectRefList*>{
             &eq.Equipment, &eq.LowLossHeaders, &eq.HeatBuffers, &eq.PumpModules, &eq.FlatStations.Stations})
        if (list->Modified) return true;
    if (DataTablesWindow)
        for (int tab : {0, 1, 2, 4, 5, 6, 10, 12})
            if (DataTablesWindow->Modified(tab)) return true;
    return FloorConstructions->Modified || TemperatureVars->Modified || SizeVars->Modified || GlobalVars->Modified;
}

void TDane::ClearModified()
{
    Modified = false;
    if (General) General->Modified = false;
    for (const auto& p : Pictures) p->Modified = false;
    TEquipmentData& eq = EquipmentData();
    for (TObjectRefList* list : std::initializer_list<TObjectRefList*>{&eq.Equipment, &eq.LowLossHeaders, &eq.HeatBuffers,
                                                                        &eq.PumpModules, &eq.FlatStations.Stations})
        list->Modified = false;
    if (DataTablesWindow) DataTablesWindow->ClearModified();
    for (TKat0* cat : {static_cast<TKat0*>(FloorConstructions.get()), static_cast<TKat0*>(TemperatureVars.get()),
                       static_cast<TKat0*>(SizeVars.get()), static_cast<TKat0*>(GlobalVars.get())})
        if (cat) cat->Modified = false;
}

// ---------------------------------------------------------------- pictures

std::unique_ptr<THvVectPicture> TDane::NewPicture()
{
    auto picture = std::make_unique<THvVectPicture>(nullptr);
    picture->SetXLimit(128000);
    picture->SetYLimit(128000);
    BindPicture(*picture);
    return picture;
}

void TDane::BindPicture(THvVectPicture& picture)
{
    picture.Document = this;
    picture.OnObjectChanged = [this](TVectPicture16* p, TGraphObject16* obj, bool inserted) {
        PictureObjectChanged(p, obj, inserted);
    };
    // Labels find their owners and level marks their ceilings as they do in a block's picture.
    picture.OnGetObjectFor = [&picture](TObject*, TGraphObject16* obj, int32_t x, int32_t y, TGraphObject16*& found) {
        picture.FindObjectFor(obj, x, y, found);
    };
    picture.CreateUndo();
}

void TDane::FreePictures()
{
    CurrentPicture = nullptr;
    for (auto& p : Pictures) p->OnObjectChanged = nullptr;
    Pictures.clear();
    for (TObjectRefList& list : Lists) list.Objects.clear();
    ClearEquipmentData();
}

void TDane::FreePicture(THvVectPicture* picture)
{
    const auto it = std::find_if(Pictures.begin(), Pictures.end(), [&](const auto& p) { return p.get() == picture; });
    if (it == Pictures.end()) return;
    DaneForEachObject(*picture, [&](TGraphObject16* obj) { PictureObjectChanged(picture, obj, false); });
    picture->OnObjectChanged = nullptr;
    if (CurrentPicture == picture) CurrentPicture = nullptr;
    Pictures.erase(it);
    if (!CurrentPicture && !Pictures.empty()) CurrentPicture = Pictures.front().get();
}

void TDane::CreateDefaultPictures()
{
    FreePictures();
    auto riser = NewPicture();
    riser->NameStr = "RR 1";
    Pictures.push_back(std::move(riser));
    for (int i = 1; i <= DaneDefaultFloorPlans; ++i) {
        auto plan = NewPicture();
        plan->NameStr = "KK " + std::to_string(i);
        Pictures.push_back(std::move(plan));
    }
    CurrentPicture = Pictures.front().get();
}

void TDane::CopyLayerSet(TVectPicture16* picture)
{
    for (auto& p : Pictures) {
        if (p.get() == picture) continue;
        picture->AddMissingLayers(*p);
        picture->CopyLayerSettings(*p);
        picture->DropLayersMissingIn(*p);
    }
}

// ---------------------------------------------------------------- picture hooks

TGraphObject16* TDane::FindAttachTarget(uint8_t kind, int32_t X, int32_t Y)
{
    if (!ActiveDrawWnd16) return nullptr;
    auto* picture = dynamic_cast<THvVectPicture*>(ActiveDrawWnd16->GetPicture());
    if (!picture) return nullptr;
    const int32_t tolerance = ActiveDrawWnd16->HitTolerance();
    switch (kind) {
    case 10: return picture->FindObjectAt(X, Y, tolerance);
    case 14: case 15: return picture->FindCeilingAt(X, Y, tolerance);
    case 51: case 52: case 55: case 56: case 57: return picture->FindPipeAt(X, Y, tolerance);
    case 58: return picture->FindSupplyConnectableAt(X, Y, tolerance);
    case 59: return picture->FindReturnConnectableAt(X, Y, tolerance);
    case 72: return picture->FindOnePipeConnectableAt(X, Y, tolerance);
    default: return nullptr;
    }
}

void TDane::BeginPictureChange() { TableUpdates = false; }

void TDane::EndPictureChange()
{
    if (!DataTablesWindow) return;
    TableUpdates = true;
    if (LastInsertedKind != 255) {
        const TDaneRoute route = DaneRouteOf(*this, LastInsertedKind);
        if (route.Tab >= 0) DataTablesWindow->SwitchToTab(route.Tab);
    }
}

bool TDane::TablesVisible() const { return DataTablesWindow && TableUpdates && DataTablesWindow->PanelVisible(); }

// The lists follow the pictures whether or not a data tables window shows them, so that they
// never keep an object that was freed meanwhile; only the views wait for the window.
void TDane::PictureObjectChanged(TVectPicture16* picture, TGraphObject16* obj, bool inserted)
{
    const uint8_t kind = obj->ObjectKind;
    if (inserted) {
        if (std::find(std::begin(DaneListedKinds), std::end(DaneListedKinds), kind) != std::end(DaneListedKinds))
            LastInsertedKind = kind;
    } else {
        LastInsertedKind = 255;
    }
    const TDaneRoute route = DaneRouteOf(*this, kind);
    if (!route.List) return;
    TObjectRefList& list = *route.List;
    if (inserted) {
        if (DaneIsUnlisted(*obj, route, *this)) return;
        const bool visible = TablesVisible();
        if (visible) DataTablesWindow->SwitchToTab(route.Tab);
        if (list.Contains(obj)) return;
        list.Add(obj);
        if (visible) DataTablesWindow->RowInserted(route.Tab, DaneIndexOf(list, obj), false);
        return;
    }
    if (DataTablesWindow && route.Remembered >= 0)
        RememberedRows[static_cast<size_t>(route.Remembered)] =
            static_cast<uint8_t>(std::clamp(DataTablesWindow->CurrentRow(route.Tab), 0, 255));
    const int index = DaneIndexOf(list, obj);
    if (index < 0) return;
    list.Remove(obj);
    if (TablesVisible() && DataTablesWindow->CurrentTab() == route.Tab) DataTablesWindow->RowRemoved(route.Tab, index);
}
