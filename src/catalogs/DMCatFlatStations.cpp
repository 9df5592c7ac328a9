#include "catalogs/DMCatFlatStations.h"

#include <algorithm>

#include "foundation/EmptyValues.h"
#include "foundation/MsgBox.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TFindSimultaneityCurve FindSimultaneityCurve;

TDM_CatFlatStations::TDM_CatFlatStations()
{
    LUp_Types = {
        {0, "Квартирная станция H.V. и H!-2!=O", "HvH2O"},
        {1, "Квартирная станция H!-2!=O", "H2O"},
        {2, "Квартирная станция H!-2!=O с насосом первичного контура H.V.", "H2OPumpHv"},
        {3, "Квартирная станция H!-2!=O с насосом первичного контура H.V. и с насосом циркуляции гор. воды",
         "H2OPumpHvPumpHWCir"},
        {4, "Квартирная станция H.V. со смесительной установкой и H!-2!=O", "HvMIXH2O"},
    };
    TypeNames.clear();
    for (const TFlatStationLookUpRow& row : LUp_Types) TypeNames.push_back(row.Caption);
    LUp_Systems = {
        {0, "Другая система", "VOR|5|10|15|45|50|55|50|65|90"},
        {17, "Danfoss", "DAN|5|10|15|45|50|55|50|65|90"},
        {36, "Talden", "TDQ|5|10|15|45|50|55|50|65|90"},
        {3, "Oventrop", "OVE|10|10|10|45|55|55|50|60|85"},
        {11, "Herz", "HER|5|10|15|45|55|55|50|65|90"},
    };
    LUp_CalcSimultAptStVariants = {
        {EmptyInt, "По умолчанию", ""},
        {0, "Danfoss-REDAN", "DANFOSS_REDAN"},
        {1, "Датская норма DS439", "DS439"},
        {2, "Датский технологический институт", "DANISH_TI"},
        {3, "Дрезденский технический институт ", "TU_DRESDEN"},
        {4, "Шведская ассоциация централизованного теплоснабжения", "SWEDISH_DHA"},
    };
}

void TDM_CatFlatStations::DataModuleCreate(const TFindSimultaneityCurve& find)
{
    for (TFlatStationLookUpRow& row : LUp_CalcSimultAptStVariants) {
        row.Curve = nullptr;
        if (row.Code.empty() || !find) continue;
        row.Curve = find(row.Code);
        if (!row.Curve) ShowErrorFmt("Cubic Spline interpolation %S not found.", {row.Code});
    }
    std::erase_if(LUp_Systems, [](const TFlatStationLookUpRow& row) { return row.Id == 17; });
}

const TFlatStationLookUpRow* TDM_CatFlatStations::FindSystem(int32_t id) const
{
    for (const TFlatStationLookUpRow& row : LUp_Systems)
        if (row.Id == id) return &row;
    return nullptr;
}

const TSimultaneityCurve* TDM_CatFlatStations::VariantCurve(int32_t id) const
{
    for (const TFlatStationLookUpRow& row : LUp_CalcSimultAptStVariants)
        if (row.Id == id) return row.Curve;
    return nullptr;
}

bool TDM_CatFlatStations::SystemTemperatures(int32_t id, double (&t)[9]) const
{
    const TFlatStationLookUpRow* row = FindSystem(id);
    if (!row) return false;
    double values[9];
    size_t start = row->Code.find('|');
    for (double& v : values) {
        if (start == std::string::npos) return false;
        const size_t end = row->Code.find('|', start + 1);
        const std::string field = row->Code.substr(start + 1, end == std::string::npos ? end : end - start - 1);
        if (!TryStrToFloat(field, v, ".")) return false;
        start = end;
    }
    std::copy(std::begin(values), std::end(values), std::begin(t));
    return true;
}

std::string TDM_CatFlatStations::CoefficientEditText(double a)
{
    if (a == EmptyReal) return std::string();
    const std::string text = FloatToStrF(a, ffExponent, 7, 4);
    return text[0] == '-' ? text : " " + text;
}

bool TDM_CatFlatStations::IsHWPrioritySystem(int32_t id) const
{
    return std::find(SLUp_HWPrioritySystems.begin(), SLUp_HWPrioritySystems.end(), id) != SLUp_HWPrioritySystems.end();
}

bool TDM_CatFlatStations::IsLeftSupplySystem(int32_t id) const
{
    return std::find(SLUp_LeftSupplySystems.begin(), SLUp_LeftSupplySystems.end(), id) != SLUp_LeftSupplySystems.end();
}

TDM_CatFlatStations& DM_CatFlatStations()
{
    static TDM_CatFlatStations catalog = [] {
        TDM_CatFlatStations created;
        created.DataModuleCreate(FindSimultaneityCurve);
        return created;
    }();
    return catalog;
}
