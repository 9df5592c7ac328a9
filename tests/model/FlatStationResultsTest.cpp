// The flat station in a results file: its record, its links and its table line.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RiserFixture.h"
#include "model/EquipmentData.h"
#include "catalogs/DMCatFlatStations.h"
#include "common/TestFlatStations.h"
#include "foundation/ObjStream16.h"
#include "drawing16/Materialy.h"
#include "model/Przew.h"
#include "model/WFlatStation.h"
#include "model/Zmiesz.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypInfo.h"
#include "model/Wyniki.h"
#include "catalogs/CatPumps.h"

namespace {

std::vector<uint8_t> WFlatBytes(TObjectStream16& s)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

class FlatStationResults : public RiserDocument {
protected:
    void SetUp() override
    {
        RiserDocument::SetUp();
        EquipmentData().FlatStations.ResetProject();
    }
    // A result station of that type on the picture, with its ids set.
    TWFlatStation* ResultStation(uint8_t type)
    {
        auto* s = new TWFlatStation();
        s->SetGeometry(100, 300, 70, -100);
        s->ObjectSubtype = type;
        s->ObjectNumber = 7;
        EXPECT_TRUE(picture->TypedLayer(hvlayer::OtherReceivers)->AddObject(s));
        return s;
    }
    template <class T>
    T* WithId(T* obj, const char* layer, int32_t id)
    {
        EXPECT_TRUE(picture->TypedLayer(layer)->AddObject(obj));
        obj->Id = id;
        return obj;
    }
};

TEST_F(FlatStationResults, RecordWrittenByTheStationReadsBack)
{
    TFlatStation station(100, 300);
    station.Symbol = "FS-1";
    station.ObjectSubtype = 1;
    station.QHW = 33000;
    station.TR = 25;
    station.PressureLossValue = 21301.8;
    station.Flow = 0.163;
    station.DiameterIndex = 3;
    station.SeriesIndex = 2;
    station.D_SymbolPumpHv = "UPS 25-40";
    TObjectStream16 results;
    results.PutResults(station);
    const std::vector<uint8_t> bytes = WFlatBytes(results);

    results.SetPosition(0);
    std::unique_ptr<TStreamableObject16> read = results.Get();
    auto* back = dynamic_cast<TWFlatStation*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(results.Remaining(), 0);
    EXPECT_TRUE(back->IsResult);
    EXPECT_EQ(back->Symbol, "FS-1");
    EXPECT_EQ(back->D_SymbolPumpHv, "") << "no pump was chosen";
    EXPECT_DOUBLE_EQ(back->QHW, 33000);
    EXPECT_NEAR(back->Cooling, 65 - 25, 1e-9) << "TS - TR";
    EXPECT_NEAR(back->PressureLossValue, 21301.8, 1e-6);
    EXPECT_NEAR(back->Flow, 0.163, 1e-12);
    EXPECT_EQ(back->CircuitFlow, EmptyReal) << "no heating-circuit pipe";
    EXPECT_EQ(back->dPHv, EmptyReal);
    for (double v : back->KeptValues) EXPECT_EQ(v, EmptyReal);
    EXPECT_EQ(back->DiameterIndex, 3);
    EXPECT_EQ(back->SeriesIndex, 20);
    for (int32_t id : back->LinkIds) EXPECT_EQ(id, -1);

    // A record cut anywhere short of its end raises the stream's read error.
    for (size_t n = 2; n < bytes.size(); n += 7) {
        SCOPED_TRACE(n);
        TObjectStream16 s;
        s.WriteBuffer(bytes.data(), static_cast<int32_t>(n));
        s.SetPosition(0);
        EXPECT_THROW(s.Get(), EReadError);
    }
}

TEST_F(FlatStationResults, InternalEquipmentHidesBehindTheStation)
{
    struct TCase {
        const char* Name;
        uint8_t Type;
        bool Assigned;
    };
    for (const TCase& c : {TCase{"mixing module", 4, true}, TCase{"pump module", 2, true},
                           TCase{"a module on a station without one", 0, false}}) {
        SCOPED_TRACE(c.Name);
        Fresh();
        TWFlatStation* s = ResultStation(c.Type);
        auto* circuitSupply = WithId(new TPrzewodZ(200, 100, 300, 100), hvlayer::SupplyPipes, 11);
        auto* circuitReturn = WithId(new TPrzewodP(200, 120, 300, 120), hvlayer::ReturnPipes, 12);
        auto* zoneSupply = WithId(new TPrzewodZ(120, 100, 130, 100), hvlayer::SupplyPipes, 13);
        auto* zoneReturn = WithId(new TPrzewodP(120, 120, 130, 120), hvlayer::ReturnPipes, 14);
        auto* module = WithId(new TZmieszObject(150, 150), hvlayer::MixingSystems, 20);
        s->LinkIds = {11, 12, 13, 14, -1, -1, -1, -1, -1, 20};
        s->ResolveLinks();
        EXPECT_EQ(s->Links[TWFlatStation::CircuitSupplyLink], circuitSupply);
        EXPECT_EQ(s->Links[TWFlatStation::CircuitReturnLink], circuitReturn);
        EXPECT_EQ(s->Links[TWFlatStation::ZoneValveLink], nullptr) << "-1 finds nothing";
        for (TDzialka* pipe : {static_cast<TDzialka*>(zoneSupply), static_cast<TDzialka*>(zoneReturn)}) {
            EXPECT_TRUE(pipe->IsHidden());
            EXPECT_EQ(pipe->ObjectNumber, 7);
            EXPECT_EQ(pipe->HostObject, s) << "the station stands for its zone pipes";
        }
        EXPECT_FALSE(circuitSupply->IsHidden()) << "the circuit's own pipes stay on the drawing";
        EXPECT_EQ(circuitSupply->HostObject, nullptr);
        EXPECT_EQ(module->IsHidden(), c.Assigned);
        EXPECT_EQ(module->HostObject, c.Assigned ? s : nullptr);
        std::array<TDzialka*, 4> expected{};
        if (c.Type == 4) expected = {zoneSupply, zoneReturn, circuitSupply, circuitReturn};
        if (c.Type == 2) expected = {s->GetSupplySection(), zoneSupply, s->GetReturnSection(), zoneReturn};
        EXPECT_EQ(module->AssignedSections, expected);
    }
}

TEST_F(FlatStationResults, TableLineIsTheSameForEveryIndex)
{
    TWFlatStation* s = ResultStation(1);
    s->Symbol = "  FS-1 ";
    s->PressureLossValue = 21301.8;
    std::string first, other;
    s->GetResultTableLine(0, first);
    s->GetResultTableLine(5, other);
    EXPECT_EQ(first, other);
    EXPECT_EQ(first, std::string(21, ' ') + "¦ потребит.: FS-1" + std::string(50, ' ') + "¦   21302");
    s->PressureLossValue = EmptyReal;
    s->GetResultTableLine(0, first);
    EXPECT_EQ(first.substr(first.size() - 8), std::string(8, ' '));
    EXPECT_EQ(s->WaterVolume(), 0);
}

TEST_F(FlatStationResults, FittingsSitInTheStationAndNothingGoesToTheBill)
{
    TDzialka& s = *ResultStation(1);
    std::string text;
    s.GetFittingLocationText(text);
    EXPECT_EQ(text, "Вентиль в отопит.приборе ");
    TMaterialy materials;
    TWyniki results;
    s.AddToMaterials(materials, results);
    EXPECT_EQ(materials.Pipes->GetCount(), 0);
    EXPECT_EQ(materials.Fittings->GetCount(), 0);
    EXPECT_TRUE(results.Settings.empty());
}

TEST_F(FlatStationResults, ChosenPumpIsWrittenUntilTheNextRunResetsIt)
{
    TCatPumpItem pump;
    pump.SetSymbol("UPS 25-60");
    TFlatStation station(100, 300);
    station.ObjectSubtype = 4;
    station.Pump = &pump;
    const auto pumpRead = [&station] {
        TObjectStream16 results;
        results.PutResults(station);
        results.SetPosition(0);
        std::unique_ptr<TStreamableObject16> read = results.Get();
        auto* back = dynamic_cast<TWFlatStation*>(read.get());
        return back ? back->D_SymbolPumpHv : std::string("?");
    };
    EXPECT_EQ(pumpRead(), "UPS 25-60");
    // A station that lost its module gets no pump chosen in the next run: none is written.
    station.ResetState();
    EXPECT_EQ(station.Pump, nullptr);
    EXPECT_EQ(pumpRead(), "");
}

TEST_F(FlatStationResults, PropertiesPublishTheResultValues)
{
    TTestFlatStations stations;
    TCatFlatStationItem& item = stations.Add("FS-PROP", TCatFlatStationItem::HvH2O);
    item.SetDescription("Stacja mieszkaniowa");
    item.SetProducer("PRODUCENT");
    TWFlatStation* s = ResultStation(4);
    s->Symbol = "FS-PROP";
    s->Flow = 0.2;
    s->BaseFlow = 0.05;
    s->PressureLossValue = 12000;
    s->Cooling = 40;
    s->dPHv = 3500;
    EXPECT_EQ(GetPropValue(s, "CatSymbol").AsString(), "FS-PROP");
    EXPECT_EQ(GetPropValue(s, "Description").AsString(), "Stacja mieszkaniowa");
    EXPECT_EQ(GetPropValue(s, "Producer").AsString(), "PRODUCENT");
    EXPECT_DOUBLE_EQ(GetPropValue(s, "GH2O").AsDouble(), 0.2);
    EXPECT_DOUBLE_EQ(GetPropValue(s, "GHv").AsDouble(), 0.05);
    EXPECT_DOUBLE_EQ(GetPropValue(s, "dPH2O").AsDouble(), 12000);
    EXPECT_DOUBLE_EQ(GetPropValue(s, "dTHW").AsDouble(), 40);
    EXPECT_DOUBLE_EQ(GetPropValue(s, "dPHv").AsDouble(), 3500);
    EXPECT_EQ(GetPropValue(s, "SymbolPumpHv").AsString(), "") << "no pick text for a missing pump";
    EXPECT_EQ(GetPropValue(s, "Tmix").AsDouble(), EmptyReal) << "no module";
    auto* module = WithId(new TZmieszObject(150, 150), hvlayer::MixingSystems, 20);
    module->TZmiesz = 45;
    s->LinkIds[TWFlatStation::ModuleLink] = 20;
    s->ResolveLinks();
    EXPECT_DOUBLE_EQ(GetPropValue(s, "Tmix").AsDouble(), 45) << "the module's mixing temperature";
    s->Symbol = "UNKNOWN";
    EXPECT_EQ(GetPropValue(s, "Description").AsString(), "") << "an unknown item gives empty texts";
    EXPECT_EQ(GetPropValue(s, "Producer").AsString(), "");
}

} // namespace
