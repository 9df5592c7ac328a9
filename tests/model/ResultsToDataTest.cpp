// What the results chose, taken into the data object of the same number: radiator items and
// sizes, fitting items and presets, floor-heating layouts; objects without a result of their
// kind, and groups not chosen, stay as they were.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "catalog16/PresetValveFixture.h"
#include "drawing16/Layer16.h"
#include "model/ArmAkces.h"
#include "model/Dane.h"
#include "model/GrzPodl.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/WArm.h"
#include "model/WGrzPodl.h"
#include "model/WGrzejnik.h"
#include "model/Wyniki.h"
#include "results/ResultPipes.h"

namespace {

class ResultsToData : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = doc.Pictures.front().get();
        doc.CurrentPicture = data;
        results.Pictures.push_back(std::make_unique<THvVectPicture>(nullptr));
        results.Picture = results.Pictures.back().get();
        Wyniki = &results;
    }
    template <class T>
    T* Add(THvVectPicture* picture, const char* layer, int32_t number, T* object)
    {
        object->ObjectNumber = number;
        EXPECT_TRUE(picture->TypedLayer(layer)->AddObject(object));
        return object;
    }

    TDane doc;
    THvVectPicture* data = nullptr;
    TWyniki results;
};

TEST_F(ResultsToData, RadiatorsTakeTheChosenItemAndSize)
{
    struct Case {
        double ResultSize;  // what the data said when the calculation ran
        double Chosen;
        double Expected;
    } cases[] = {
        {0, 12, 12},          // left to the calculation: its choice
        {8, 12, 8},           // given by the designer: kept
        {0, EmptyReal, 5},    // nothing chosen: the data's own size stays
    };
    int32_t number = 0;
    for (const Case& c : cases) {
        ++number;
        auto* radiator = Add(data, hvlayer::Radiators, number, new TGrzejnik());
        radiator->Symbol = "C";
        radiator->Size = 5;
        auto* result = Add(results.Picture, hvlayer::Radiators, number, new TWGrzejnik());
        result->CatalogSymbol = "C22-600";
        result->Size = c.ResultSize;
        result->SizeValue = c.Chosen;
    }
    // A radiator whose number names a pipe of the results.
    auto* stranger = Add(data, hvlayer::Radiators, 9, new TGrzejnik());
    stranger->Symbol = "C";
    Add(results.Picture, hvlayer::SupplyPipes, 9, new TWPrzewodZ());

    doc.CopyResultsToData(true, false, true, true);
    EXPECT_EQ(dynamic_cast<TGrzejnik*>(data->TypedLayer(hvlayer::Radiators)->At(0))->Symbol, "C");
    doc.CopyResultsToData(false, true, false, false);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto* radiator = dynamic_cast<TGrzejnik*>(data->TypedLayer(hvlayer::Radiators)->At(i));
        EXPECT_EQ(radiator->Symbol, "C22-600");
        EXPECT_EQ(radiator->Size, cases[i].Expected);
    }
    EXPECT_EQ(stranger->Symbol, "C");
}

TEST_F(ResultsToData, FittingsTakeTheItemAndItsPreset)
{
    auto valve = PresetTestSizes(5, {{{1, 0.5}, {2, 1.0}}}, true);
    valve->Symbol = "RV-15";
    auto plain = PresetTestSizes(5, {{{1, 0.5}}}, true);
    plain->Symbol = "ZW-15";
    // The run's data of each: the preset valve was set, the other not.
    TDKRKvDztDat set(*valve), unset(*plain);
    set.Setting = 3.5;
    struct Case {
        uint8_t Subtype;
        TDKDzt0* Item;
        std::string Symbol;
        double Preset;
    } cases[] = {
        {5, &set, "RV-15", 3.5},     // a preset valve: item and setting
        {30, &set, "RV-15", 1.25},   // a valve set: the item only
        {181, &set, "RV-15", 1.25},  // a regulator: the item only
        {5, &unset, "ZW-15", 1.25},    // nothing set by the calculation: the given preset stays
        {5, nullptr, "OLD", 1.25},          // no item found: unchanged
    };
    int32_t number = 0;
    for (const Case& c : cases) {
        ++number;
        auto* fitting = Add(data, hvlayer::Fittings, number, new TArmObject(0, 0));
        fitting->SetStyle(c.Subtype);
        fitting->Symbol = "OLD";
        fitting->EntryValue1 = 1.25;
        auto* result = Add(results.Picture, hvlayer::Fittings, number, new TWArmObject());
        result->AssignedItem = c.Item;
    }
    doc.CopyResultsToData(false, false, true, false);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        SCOPED_TRACE(i);
        auto* fitting = dynamic_cast<TArmObject*>(data->TypedLayer(hvlayer::Fittings)->At(i));
        EXPECT_EQ(fitting->Symbol, cases[i].Symbol);
        EXPECT_EQ(fitting->EntryValue1, cases[i].Preset);
    }
}

TEST_F(ResultsToData, FloorHeatingTakesItsLayout)
{
    auto* heater = Add(data, hvlayer::FloorHeating, 4, new TGrzPodl());
    auto* result = Add(results.Picture, hvlayer::FloorHeating, 4, new TWGrzPodl());
    result->Spacing = 0.15;
    result->BorderSpacing = 0.1;
    result->Area = 20.5;
    result->BorderArea = 3.25;
    result->LoopDiameter = 16;
    doc.Modified = false;
    doc.CopyResultsToData(false, false, false, true);
    EXPECT_EQ(heater->GivenSpacing, 0.15);
    EXPECT_EQ(heater->GivenBorderSpacing, 0.1);
    EXPECT_EQ(heater->TotalArea, 20.5);
    EXPECT_EQ(heater->GivenBorderArea, 3.25);
    EXPECT_EQ(heater->LoopDiameter, 16);
    EXPECT_TRUE(doc.Modified);
}

TEST_F(ResultsToData, NothingWithoutResults)
{
    auto* heater = Add(data, hvlayer::FloorHeating, 4, new TGrzPodl());
    Wyniki = nullptr;
    doc.Modified = false;
    doc.CopyResultsToData(true, true, true, true);
    EXPECT_EQ(heater->GivenSpacing, EmptyReal);
    EXPECT_FALSE(doc.Modified);
}

}  // namespace
