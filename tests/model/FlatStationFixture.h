#pragma once
// A riser document with an empty flat-station catalog and the project's flat-station settings at
// their defaults, put back after each test.
#include "RiserFixture.h"
#include "model/EquipmentData.h"
#include "catalogs/DMCatFlatStations.h"
#include "common/TestFlatStations.h"

#include <memory>

class FlatStationDocument : public RiserDocument {
protected:
    void SetUp() override
    {
        RiserDocument::SetUp();
        EquipmentData().FlatStations.ResetProject();
        ClearStations();
    }
    void TearDown() override
    {
        Stations.reset();
        EquipmentData().FlatStations.ResetProject();
        RiserDocument::TearDown();
    }
    // A new empty catalog in place of the test's.
    void ClearStations()
    {
        Stations.reset();
        Stations = std::make_unique<TTestFlatStations>();
    }
    std::unique_ptr<TTestFlatStations> Stations;
};
