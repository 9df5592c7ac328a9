#include "catalogs/EquipmentData.h"

#include <algorithm>

#include "foundation/EmptyValues.h"
#include "foundation/StreamValues16.h"

int32_t ForcedFlatStationSystem = EmptyInt;

bool TObjectRefList::Contains(TGraphObject16* obj) const
{
    return std::find(Objects.begin(), Objects.end(), obj) != Objects.end();
}

void TObjectRefList::Add(TGraphObject16* obj)
{
    if (!Contains(obj)) Objects.push_back(obj);
}

bool TObjectRefList::Remove(TGraphObject16* obj)
{
    const auto it = std::find(Objects.begin(), Objects.end(), obj);
    if (it == Objects.end()) return false;
    Objects.erase(it);
    return true;
}

void TDM_DatFlatStation::ResetProject()
{
    Stations.Objects.clear();
    Settings = TFlatStationSettings();
    if (ForcedFlatStationSystem != EmptyInt) Settings.System = ForcedFlatStationSystem;
}

int32_t TDM_DatFlatStation::SystemKind() const
{
    return ForcedFlatStationSystem != EmptyInt ? ForcedFlatStationSystem : Settings.System;
}

bool TDM_DatFlatStation::IsLeftSupplySystem() const
{
    const int32_t system = SystemKind();
    return system == 11 || system == 17;
}

void TDM_DatFlatStation::LoadSettings(TObjectStream16& s)
{
    TFlatStationSettings v;
    v.ColdWater = ReadValue16<double>(s);
    v.HotWater = ReadValue16<double>(s);
    v.LowestSupply = ReadValue16<double>(s);
    for (int32_t& c : v.Connections) c = ReadValue16<int32_t>(s);
    v.System = ReadValue16<int32_t>(s);
    v.SimultaneityVariant = ReadValue16<int32_t>(s);
    v.HWPriority = ReadValue16<int32_t>(s);
    v.DefaultInsulation = ReadValue16<int32_t>(s);
    Settings = v;
    if (ForcedFlatStationSystem != EmptyInt) Settings.System = ForcedFlatStationSystem;
}

void TDM_DatFlatStation::StoreSettings(TObjectStream16& s) const
{
    const TFlatStationSettings& v = Settings;
    for (double d : {v.ColdWater, v.HotWater, v.LowestSupply}) WriteValue16<double>(s, d);
    for (int32_t c : v.Connections) WriteValue16<int32_t>(s, c);
    for (int32_t i : {v.System, v.SimultaneityVariant, v.HWPriority, v.DefaultInsulation}) WriteValue16<int32_t>(s, i);
}

TEquipmentData& EquipmentData()
{
    static TEquipmentData data;
    return data;
}
