#pragma once
// A riser document with an empty flat-station catalog and the project's flat-station settings at
// their defaults, put back after each test.
#include "RiserFixture.h"
#include "catalogs/EquipmentData.h"
#include "catalogs/DMCatFlatStations.h"

class FlatStationDocument : public RiserDocument {
protected:
    void SetUp() override
    {
        RiserDocument::SetUp();
        EquipmentData().FlatStations.ResetProject();
        DM_CatFlatStations().Clear();
    }
    void TearDown() override
    {
        DM_CatFlatStations().Clear();
        EquipmentData().FlatStations.ResetProject();
        RiserDocument::TearDown();
    }
};
