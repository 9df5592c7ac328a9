// The starter building materials in both generations: homogeneous materials by λ
// (Materialy_Lambda.mla, MatLam.MLA) and layers by their resistance (Materialy_R.mr, MatR.MR).
// The three air layers are the program's own: both readers add them.
#include <memory>
#include <string>

#include "StarterCatalogs.h"
#include "StarterTables.h"
#include "StarterWriters.h"
#include "datafw/CustomCat.h"
#include "catalog16/KatMat.h"
#include "catalogs/CatBCMat.h"
#include "foundation/EmptyValues.h"

namespace {

constexpr uint8_t MatLamItemType = 9;
constexpr uint8_t MatRItemType = 10;
// The data source of values of the table of EN ISO 10456 (the table EN 12524 had before it).
constexpr int32_t SourceEn12524 = 1;

int32_t DataSource(const TStarterTable& Table, int Row)
{
    return Table.Text(Row, "source") == "EN ISO 10456" ? SourceEn12524 : EmptyInt;
}

void SetOlderMaterial(TMatItem& Item, const TStarterTable& Table, int Row)
{
    Item.SetSymbol(Table.Text(Row, "symbol"));
    Item.SetDescription(Table.Text(Row, "description"));
    Item.SetProducer(StarterProducer);
    Item.Predefined = 1;
}

void WriteLambdaMaterials(const TStarterCatalogs& Out)
{
    const TStarterTable table(Out, "materials.csv");
    TCat current(nullptr);
    TKatMatLam older(0, MatLamItemType, nullptr);
    for (int row = 0; row < table.RowCount(); ++row) {
        const double lambda = table.Real(row, "lambda");
        const double humid = table.Real(row, "lambda_humid", EmptyReal);
        auto* m = new TCatBCMatLamItem;
        SetStarterItem(*m, table.Text(row, "symbol"), table.Text(row, "description"));
        m->SetTyp(table.Integer(row, "type"));
        m->SetDataSource(DataSource(table, row));
        m->Ro = table.Real(row, "density");
        m->CW = table.Real(row, "c");
        m->LamSW = lambda;
        m->D_LamW = humid;
        m->DeltaSW = table.Real(row, "delta");
        m->D_DeltaW = table.Real(row, "delta_humid");
        current.AddItem(m, true);

        auto o = std::make_unique<TMatLam>();
        SetOlderMaterial(*o, table, row);
        o->LamNormal = lambda;
        // The older material answers the humid value as stored.
        o->LamHumid = humid == EmptyReal ? lambda : humid;
        o->Density = m->Ro;
        older.Insert(o.release());
    }
    WriteStarterCat(current, Out, "Materialy_Lambda.mla", BCMatLamFileVerInfo());
    WriteStarterKatalog(older, Out, "MatLam.MLA", "DKMATLAM3.50");
}

void WriteResistanceLayers(const TStarterCatalogs& Out)
{
    const TStarterTable table(Out, "material_layers.csv");
    TCat current(nullptr);
    TKaTMatR older(0, MatRItemType, nullptr);
    for (int row = 0; row < table.RowCount(); ++row) {
        auto* m = new TCatBCMatRItem;
        SetStarterItem(*m, table.Text(row, "symbol"), table.Text(row, "description"));
        m->SetTyp(table.Integer(row, "type"));
        m->RSW = table.Real(row, "r");
        m->D = table.Real(row, "thickness");
        current.AddItem(m, true);

        auto o = std::make_unique<TMatR>();
        SetOlderMaterial(*o, table, row);
        o->RNormal = o->RHumid = m->RSW;
        o->Thickness = m->D;
        older.Insert(o.release());
    }
    WriteStarterCat(current, Out, "Materialy_R.mr", BCMatRFileVerInfo());
    WriteStarterKatalog(older, Out, "MatR.MR", "DKMATR3.50  ");
}

}  // namespace

void WriteStarterMaterials(const TStarterCatalogs& Out)
{
    WriteLambdaMaterials(Out);
    WriteResistanceLayers(Out);
}
