#include "FlatSample.h"

#include "FlatDrawing.h"

#include "common/TestUtil.h"
#include "model/ArmAkces.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/ZCObject.h"

std::string FlatSampleFile() { return TestDataPath("flat/five-radiators.grd"); }

namespace {

// Drawing units are centimetres; y grows downwards.
constexpr int32_t Pitch = 300;    // between the radiators' tees on the mains
constexpr int32_t MainsY = 200;   // the supply main; the return main runs 10 below it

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
        d.Room(j == 0 ? -250 : x - 100, -100, x + Pitch - 100, MainsY + 250, room.Symbol, room.Temperature,
               room.HeatLoss, room.Name);
        d.Radiator(x, MainsY, FlatSampleRadiator, FlatSampleThermostaticValve, FlatSampleLockshield);
    }
    document.NumberObjects();
}
