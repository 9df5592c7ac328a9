#include "FlatSample.h"

#include <stdexcept>

#include "common/JoinedSections.h"
#include "common/TestUtil.h"
#include "drawing16/Layer16.h"
#include "model/ArmAkces.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/Pom.h"
#include "model/Przew.h"
#include "model/ZCObject.h"

std::string FlatSampleFile() { return TestDataPath("flat/five-radiators.grd"); }

namespace {

// Drawing units are centimetres; y grows downwards.
constexpr int32_t Pitch = 300;    // between the radiators' tees on the mains
constexpr int32_t MainsY = 200;   // the supply main; the return main runs 10 below it
constexpr int32_t RadiatorY = 250;

class TFlatDrawing {
public:
    explicit TFlatDrawing(THvVectPicture& picture) : Picture(picture), Joined(picture) {}

    template <class T>
    T* Add(const char* layer, T* obj)
    {
        if (!Picture.TypedLayer(layer)->AddObject(obj)) throw std::runtime_error(std::string("layer ") + layer);
        return obj;
    }
    TPrzewod* Pipe(bool supply, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        TPrzewod* pipe = supply ? static_cast<TPrzewod*>(Add(hvlayer::SupplyPipes, new TPrzewodZ(x1, y1, x2, y2)))
                                : Add(hvlayer::ReturnPipes, new TPrzewodP(x1, y1, x2, y2));
        Joined.Join(pipe, x1, y1, x2, y2);
        pipe->TypeLetter = 'A';
        // Circuit 1; the sections numbered in drawing order, return sections negative.
        int32_t& last = supply ? LastSupply : LastReturn;
        pipe->Designation = {1, supply ? ++last : -++last};
        return pipe;
    }
    // A valve of the catalog symbol in the middle of the pipe.
    void Valve(TPrzewod& pipe, uint8_t kind, const char* symbol)
    {
        auto* valve = Add(hvlayer::Fittings, new TArmObject(pipe.X + pipe.DX / 2, pipe.Y + pipe.DY / 2));
        valve->SetStyle(kind);
        valve->SetSymbol(symbol);
        pipe.AttachObject(valve);
    }

    THvVectPicture& Picture;
    TJoinedSections Joined;
    int32_t LastSupply = 0, LastReturn = 0;
};

// Kinds of the valves as drawn.
constexpr uint8_t ThermostaticValveKind = 14, ReturnValveKind = 16;

}  // namespace

void BuildFlatSample(TDane& document)
{
    TDOgol& g = *document.General;
    g.ProjectName = "Квартира с пятью радиаторами";
    g.Location = "Образец";
    g.Designer = "Проектировщик";
    g.Variant = 0;
    g.Zone = 20;
    g.SupplyTemperature = FlatSampleSupply;
    g.TemperatureDifference = FlatSampleDifference;
    // The wall boiler's own loss at its flow (Pa) and the installation's water volume (l).
    g.SourcePressureLoss = 5000;
    g.WaterVolume = 30;
    // The flows are worked again with the presets chosen, as the valves will be set.
    g.Params.AnalyseFlow = 1;
    TDOgol::TPipeType& copper = g.PipeTypes[0];
    copper.Symbol = FlatSamplePipeSeries;
    copper.MinDn = 12;
    copper.MaxDn = 28;
    copper.Roughness = 0;
    copper.Scale = 0;
    copper.MinVelocityFactor = 1;
    copper.MaxVelocityFactor = 1;

    TFlatDrawing d(*document.Pictures.front());
    auto* boiler = d.Add(hvlayer::HeatSources, new TZCObject(-50, 0));
    boiler->SetStyle(hsWallBoiler);
    boiler->SetDefaultSize();
    d.Joined.Join(boiler, 0, 0, 10, 0);

    TPrzewod* main = d.Pipe(true, 0, 0, 0, MainsY);
    d.Pipe(false, 10, MainsY + 10, 10, 0);
    auto* pump = d.Add(hvlayer::Equipment, new TAkcesObject(0, MainsY / 2));
    pump->SetStyle(0);
    main->AttachObject(pump);

    for (size_t j = 0; j < FlatSampleRooms.size(); ++j) {
        const TFlatSampleRoom& room = FlatSampleRooms[j];
        const int32_t x = static_cast<int32_t>(j + 1) * Pitch;
        d.Pipe(true, x - Pitch, MainsY, x, MainsY);
        d.Pipe(false, x + 10, MainsY + 10, x + 10 - Pitch, MainsY + 10);

        // The room zones tile the flat: each holds its radiator, the radiator's connection pipes
        // and the stretch of the mains on to the next tee (the first also the boiler).
        const int32_t left = j == 0 ? -250 : x - 100;
        auto* zone = d.Add(hvlayer::Rooms, new TPomObject(left, -100, x + Pitch - 100, RadiatorY + 200));
        zone->EnsureRoom();
        zone->Room->Symbol = room.Symbol;
        zone->Room->Description = room.Name;
        zone->Room->DesignTemperature = room.Temperature;
        zone->Room->HeatLoss = room.HeatLoss;

        // Supplied at the top left, returned at the bottom left.
        const int32_t rx = x + 40;
        auto* radiator = d.Add(hvlayer::Radiators, new TGrzejnik(rx, RadiatorY + 60));
        radiator->SetStyle(2);
        radiator->Symbol = FlatSampleRadiator;
        radiator->SupplyPosition = 3;
        radiator->ReturnPosition = 2;
        d.Joined.Join(radiator, rx, RadiatorY + 5, rx, RadiatorY + 55);
        d.Valve(*d.Pipe(true, x, MainsY, rx, RadiatorY + 5), ThermostaticValveKind, FlatSampleThermostaticValve);
        d.Valve(*d.Pipe(false, rx, RadiatorY + 55, x + 10, MainsY + 10), ReturnValveKind, FlatSampleLockshield);
    }
    document.NumberObjects();
}
