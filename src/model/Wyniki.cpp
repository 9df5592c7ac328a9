#include "model/Wyniki.h"

#include <cstdint>
#include <vector>

#include "calc/Obieg.h"
#include "catalog16/DaneKat.h"
#include "catalog16/DaneKat0.h"
#include "catalog16/Dzt0.h"
#include "catalog16/KatMat.h"
#include "tables/Katalog.h"
#include "controls/ApplProgress.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileRoutines.h"
#include "foundation/FileVersionScope16.h"
#include "foundation/HvFileStream.h"
#include "foundation/MessageIds.h"
#include "foundation/ObjStream16.h"
#include "foundation/StreamValues16.h"
#include "foundation/TextToValue.h"
#include "foundation/TypedItems16.h"
#include "foundation/Utils16.h"
#include "model/Dane.h"
#include "model/ArmAkces.h"
#include "model/HvVectPicture.h"
#include "model/PrzewRzut.h"
#include "model/WFlatStation.h"
#include "model/Zmiesz.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "foundation/Errors16.h"
#include "model/DMResAddMatItems.h"
#include "model/DMResEquipment.h"
#include "model/ResultWindows.h"
#include "model/WArm.h"
#include "model/WPompa.h"
#include "model/WNast.h"
#include "model/WOgol.h"

namespace {

// The catalog ids of the layered materials and of the materials.
constexpr uint8_t WynikiLayeredMaterials = 9;
constexpr uint8_t WynikiMaterials = 10;
// The least bytes of a picture record: its room list's header, an empty name, the limits, two
// empty layers, the layer count and the origin.
constexpr int64_t WynikiLeastPicture = 6 + 1 + 8 + 2 * 58 + 2 + 8;

// While the results are read: objects read their stored results, material symbols are found
// in the catalogs of the results, and the progress range is the whole again afterwards.
class TWynikiReading {
public:
    TWynikiReading(const TKatalog* const& layered, const TKatalog* const& materials)
    {
        ResultsFileMode16 = true;
        SetErrorsMode(2);
        if ((FData = MaterialsData())) {
            FSaved = FData->OnFindMaterial;
            // The copies the results carry first; the program's own materials are not stored
            // with them.
            FData->OnFindMaterial = [this, &layered, &materials](const std::string& symbol, TMatItem*& material) {
                material = nullptr;
                for (const TKatalog* c : {layered, materials}) {
                    if (!c || material) continue;
                    material = dynamic_cast<TMatItem*>(const_cast<TKatalog*>(c)->FindBySymbol(symbol));
                }
                if (!material) material = FData->FindMaterial(symbol);
            };
        }
    }
    ~TWynikiReading()
    {
        ResultsFileMode16 = false;
        SetErrorsMode(0);
        if (FData) FData->OnFindMaterial = FSaved;
        ProgressMin = 0;
        ProgressMax = 100;
    }
    TWynikiReading(const TWynikiReading&) = delete;
    TWynikiReading& operator=(const TWynikiReading&) = delete;

    TWaitCursor Wait;

private:
    TDaneKat0* FData = nullptr;
    std::function<void(const std::string&, TMatItem*&)> FSaved;
};

void WynikiProgress(int percent)
{
    if (GaugePanel16) GaugePanel16->SetProgress(percent);
}

}  // namespace

TWyniki* Wyniki = nullptr;

TWyniki::TWyniki() = default;

TWyniki::~TWyniki()
{
    Reset();
    if (Wyniki == this) Wyniki = nullptr;
}

void TWyniki::Reset()
{
    // The lines point into the pictures: they go first.
    Presets.clear();
    Pumps.clear();
    PipeLines.clear();
    FittingLines.clear();
    SupplyRoot = ReturnRoot = MainPumpSection = nullptr;
    MixingPumpCount = 0;
    FMarked.clear();
    PendingFittings.clear();
    Picture = nullptr;
    Pictures.clear();
    Circuits.reset();
    FloorHeatingCat.reset();
    LayerMatCat.reset();
    MatCat.reset();
    General.reset();
    Materials = TMaterialy();
    Loaded = false;
    // The modules list objects of these pictures.
    if (Wyniki == this) ClearResultModules();
}

void TWyniki::ClearResultModules()
{
    ClearResEquipment();
    if (DM_ResOtherReceivers) DM_ResOtherReceivers->Items.clear();
    if (DM_ResAddMatItems) DM_ResAddMatItems->Clear();
}

void TWyniki::DistributeEquipment()
{
    if (!Picture) return;
    auto visit = [this](const char* name, auto&& routine) {
        const TLayer16* layer = Picture->TypedLayer(name);
        if (!layer) return;
        for (int32_t i = 0; i < layer->Count(); ++i) routine(layer->At(i));
    };
    visit(hvlayer::Equipment, [](TGraphObject16* o) {
        if (auto* a = dynamic_cast<TAkcesObject*>(o)) DM_ResEquipment.Add(a);
    });
    visit(hvlayer::MixingSystems, [](TGraphObject16* o) {
        switch (o->ObjectKind) {
        case okLowLossHeader:
            if (auto* h = dynamic_cast<TWLowLossHeaderObject*>(o)) DM_ResLowLossHeader.Add(h);
            break;
        case okHeatBuffer:
            if (auto* b = dynamic_cast<TWHeatBufferObject*>(o)) DM_ResHeatBuffer.Add(b);
            break;
        case okPumpModule:
            if (auto* m = dynamic_cast<TWPumpModuleObject*>(o)) DM_ResPumpModule.Add(m);
            break;
        default: break;
        }
    });
    visit(hvlayer::OtherReceivers, [](TGraphObject16* o) {
        auto* station = o->ObjectKind == okFlatStation ? dynamic_cast<TWFlatStation*>(o) : nullptr;
        if (station)
            DM_ResFlatStation.Add(station);
        else if (DM_ResOtherReceivers)
            DM_ResOtherReceivers->Items.push_back(o);
    });
}

void TWyniki::ReadResults(const std::string& projectFileName)
{
    Reset();
    FileDamaged = false;
    // What the modules collected from earlier results goes; result objects find this manager
    // while they read.
    ClearResultModules();
    Wyniki = this;
    const TKatalog* layered = nullptr;
    const TKatalog* materials = nullptr;
    try {
        TWynikiReading reading(layered, materials);
        // The file's version holds while it is read; afterwards result objects read elsewhere
        // (a project, the clipboard) are of the newest form again.
        TFileVersionIndexScope16 resultsVersion(ResultsFileTable16, ResultsFileTable16.VersionIndex);
        // The file is read in one piece: its records are many small values.
        TObjectStream16 s;
        const std::string fileName = ResultsFileNameOf(projectFileName);
        ReadSignedFile16(MsgReadingResults, ResultsFileTable16, fileName, s);
        Version = ResultsFileTable16.VersionIndex;
        // The objects read themselves in the project form of the file's version.
        TFileVersionIndexScope16 projectVersion(ProjectFileTable16, Version);

        const int32_t materialsAt = ReadValue16<int32_t>(s);
        General = std::make_unique<TWOgol>();
        General->LoadResults(s);
        // Fitting lists of the results are looked up as the run that wrote them chose: with
        // the couplings in the list or without.
        if (DaneKat) DaneKat->ResultsFlag = General->StoredFullFittingsList;
        WynikiProgress(1);
        WynikiProgress(5);

        // The materials come after the constructions that use them: they are read first.
        const int64_t constructionsAt = s.GetPosition();
        if (materialsAt < constructionsAt || materialsAt > s.GetSize()) s.RaiseCorrupt();
        s.SetPosition(materialsAt);
        LayerMatCat = std::make_unique<TKatalog>(10, WynikiLayeredMaterials, nullptr);
        LayerMatCat->Load(s);
        MatCat = std::make_unique<TKatalog>(10, WynikiMaterials, nullptr);
        MatCat->Load(s);
        for (TKatalog* c : {LayerMatCat.get(), MatCat.get()}) RequireItemsOf16<TMatItem>(*c, s);
        layered = LayerMatCat.get();
        materials = MatCat.get();
        const int64_t afterMaterials = s.GetPosition();
        s.SetPosition(constructionsAt);
        FloorHeatingCat = std::make_unique<TKatalog>(10, 0, nullptr);
        FloorHeatingCat->Load(s);
        // The constructions end where the materials begin.
        if (s.GetPosition() != materialsAt) s.RaiseCorrupt();
        s.SetPosition(afterMaterials);

        Circuits = std::make_unique<TObiegi>();
        Circuits->Load(s);

        const int16_t count = ReadValue16<int16_t>(s);
        if (count < 0 || count > s.Remaining() / WynikiLeastPicture) s.RaiseCorrupt();
        Pictures.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            ProgressMin = 10 + RoundRealToInt(80.0 * i / count);
            ProgressMax = 10 + RoundRealToInt(80.0 * (i + 1) / count);
            WynikiProgress(ProgressMin);
            Pictures.push_back(THvVectPicture::Load(nullptr, s));
        }
        if (General->BufferReserve == EmptyReal) General->BufferReserve = 0;
        for (auto& p : Pictures) p->ResultsPicture = true;
        std::vector<TVectPicture16*> read;
        for (auto& p : Pictures) read.push_back(p.get());
        const TLinkedObjectsSource links(std::move(read));
        for (auto& p : Pictures) p->AfterLoad();
        Picture = Pictures.empty() ? nullptr : Pictures.front().get();
        DistributeEquipment();
        Cooling = General->SupplyTemperature < 19;
        Loaded = true;
    } catch (const std::exception&) {
        Reset();
        FileDamaged = FileExists(ResultsFileNameOf(projectFileName));
    }
}

namespace {
// The layers an object number is looked for in, in their order.
template <class Visit>
void WynVisitNumbered(const THvVectPicture* picture, Visit visit)
{
    if (!picture) return;
    for (const char* name : {hvlayer::HeatSources, hvlayer::Radiators, hvlayer::FloorHeating, hvlayer::OtherReceivers,
                             hvlayer::OnePipeInstallations, hvlayer::SupplyPipes, hvlayer::ReturnPipes,
                             hvlayer::OnePipePipes, hvlayer::Rooms, hvlayer::Fittings}) {
        const TLayer16* layer = picture->TypedLayer(name);
        if (!layer) continue;
        for (int32_t i = 0; i < layer->Count(); ++i)
            if (!visit(layer->At(i))) return;
    }
}
}  // namespace

TGraphObject16* TWyniki::FindObjectById(int32_t number) const
{
    TGraphObject16* found = nullptr;
    WynVisitNumbered(Picture, [&](TGraphObject16* o) {
        if (o->ObjectNumber == number) found = o;
        return !found;
    });
    return found;
}

std::unordered_map<int32_t, TGraphObject16*> TWyniki::ObjectsById() const
{
    std::unordered_map<int32_t, TGraphObject16*> map;
    WynVisitNumbered(Picture, [&](TGraphObject16* o) {
        map.emplace(o->ObjectNumber, o);
        return true;
    });
    return map;
}

void TWyniki::RefreshPictures()
{
    for (auto& picture : Pictures) picture->RepaintWindows();
}

void TWyniki::AddPresetFromFitting(TArmObject& fitting)
{
    if (fitting.AssignedItem && fitting.AssignedItem->PresetIndicator() > 0)
        Presets.push_back(TWNastawa::CreateFromFitting(fitting));
}

void TWyniki::AddPresetFromPipeData(TDKDzt0& data, TDzialka& pipe, const std::string& name)
{
    if (data.PresetIndicator() > 0) Presets.push_back(TWNastawa::CreateFromPipeData(data, name, pipe));
}

void TWyniki::FinishPendingFittings()
{
    for (TWArmObject* fitting : PendingFittings) fitting->FinishOnMixingSystem();
    PendingFittings.clear();
}
