// The standards module: its start values, the choices it offers, the values it stores with a
// project and reads back, and the reset on release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/DMDatStandards.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBInteger.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/LookUpGroup.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"

namespace {

// The nine values as one comparable row.
struct TStandardsValues {
    int32_t QNorm, Humidity, UNorm, EoNorm;
    bool CorrectTg, CorrectRg;
    double RGmax;
    int32_t CerNorm, Climat;
    bool operator==(const TStandardsValues&) const = default;
};

TStandardsValues StandardsValuesOf(TDM_DatStandards& M)
{
    return {M.PF_QNorm->GetAsInteger(),      M.PF_HumidityAnalNorm->GetAsInteger(), M.PF_UNorm->GetAsInteger(),
            M.PF_EoNorm->GetAsInteger(),     M.PF_CorrectTg->GetAsBoolean(),        M.PF_CorrectRg->GetAsBoolean(),
            M.PF_CorrectedRGmax->GetOwnAsFloat(), M.PF_CerNorm->GetOwnAsInteger(), M.PF_ClimatMetodologyNorm->GetAsInteger()};
}

// The first Size bytes of the stream (all without a size); the position is kept.
std::vector<uint8_t> StandardsBytes(TObjectStream& S, int64_t Size = -1)
{
    const int64_t at = S.GetPosition();
    std::vector<uint8_t> out(static_cast<size_t>(Size < 0 ? S.GetSize() : Size));
    S.SetPosition(0);
    S.Read(out.data(), static_cast<int32_t>(out.size()));
    S.SetPosition(at);
    return out;
}

std::vector<std::string> StandardsCaptions(const TCustomLookUp& L)
{
    std::vector<std::string> out;
    for (int i = 0; i < L.Count(); ++i) out.push_back(L.GetItem(i)->Caption);
    return out;
}

} // namespace

TEST(DatStandards, StartsWithTheDesignedValuesAndOffersOnlyTheSubsets)
{
    TDM_DatStandards m(nullptr);
    EXPECT_EQ(m.R_Data->GetFieldCount(), 9);
    EXPECT_EQ(StandardsValuesOf(m), (TStandardsValues{EmptyInt, 0, 1, 1, true, true, -1e17, EmptyInt, EmptyInt}));
    EXPECT_EQ(StandardsCaptions(*m.SLUp_QNorm), (std::vector<std::string>{"PN-B-03406", "PN-EN 12831:2006"}));
    EXPECT_EQ(StandardsCaptions(*m.SLUp_UNorm), (std::vector<std::string>{"PN-EN ISO 6946"}));
    EXPECT_EQ(StandardsCaptions(*m.SLUp_EoNorm),
              (std::vector<std::string>{"PN-B-02025", "PN-EN ISO 13790 - miesięcznie"}));
    EXPECT_EQ(StandardsCaptions(*m.SLUp_ClimatMetodologyNorm),
              (std::vector<std::string>{"СНиП 23-01-99", "СП 131.13330.2012"}));
    EXPECT_EQ(m.PF_CorrectedRGmax->GetDisplayText(), "2.000") << "the default shows while the value is empty";
}

TEST(DatStandards, StoredValuesReadBackAndEmptyStaysEmpty)
{
    const std::vector<TStandardsValues> cases = {
        {0, 0, 1, 0, false, true, 3.25, 1, 2},
        {EmptyInt, EmptyInt, EmptyInt, EmptyInt, false, false, -1e17, EmptyInt, EmptyInt},
    };
    for (const TStandardsValues& v : cases) {
        TDM_DatStandards source(nullptr);
        source.PF_QNorm->SetAsInteger(v.QNorm);
        source.PF_HumidityAnalNorm->SetAsInteger(v.Humidity);
        source.PF_UNorm->SetAsInteger(v.UNorm);
        source.PF_EoNorm->SetAsInteger(v.EoNorm);
        source.PF_CorrectTg->SetAsBoolean(v.CorrectTg);
        source.PF_CorrectRg->SetAsBoolean(v.CorrectRg);
        source.PF_CorrectedRGmax->SetAsFloat(v.RGmax);
        source.PF_CerNorm->SetAsInteger(v.CerNorm);
        source.PF_ClimatMetodologyNorm->SetAsInteger(v.Climat);
        TObjectStream s;
        source.StoreToStream(s);
        s.WriteInteger(77);  // what the project writes next
        s.SetPosition(0);
        TDM_DatStandards target(nullptr);
        target.LoadFromStream(s);
        EXPECT_EQ(StandardsValuesOf(target), StandardsValuesOf(source)) << "QNorm " << v.QNorm;
        if (v.QNorm != EmptyInt) { EXPECT_EQ(StandardsValuesOf(target), v); }
        // Written again, the record gives the same bytes: empty values stay empty (the defaults
        // of the humidity and energy standards show through them).
        TObjectStream again;
        target.StoreToStream(again);
        EXPECT_EQ(StandardsBytes(again), StandardsBytes(s, again.GetSize()));
        EXPECT_EQ(s.ReadInteger(), 77) << "the module reads exactly what it wrote";
    }
}

TEST(DatStandards, ATruncatedRecordLeavesTheStreamWhereItWas)
{
    TDM_DatStandards source(nullptr);
    TObjectStream full;
    source.StoreToStream(full);
    std::vector<uint8_t> bytes(static_cast<size_t>(full.GetSize()));
    full.SetPosition(0);
    full.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    TObjectStream cut;
    cut.WriteInteger(5);
    cut.Write(bytes.data(), static_cast<int32_t>(bytes.size() / 2));
    cut.SetPosition(4);
    TDM_DatStandards target(nullptr);
    target.LoadFromStream(cut);
    EXPECT_EQ(cut.GetPosition(), 4);
}

TEST(DatStandards, ReleaseResetsOnlyTheHeatLoadStandard)
{
    TDM_DatStandards m(nullptr);
    m.PF_QNorm->SetAsInteger(0);
    EXPECT_EQ(m.QNormId, 0) << "the module keeps the id last chosen";
    m.PF_UNorm->SetAsInteger(EmptyInt);
    m.PF_CorrectTg->SetAsBoolean(false);
    m.ReleaseItems(true);
    EXPECT_EQ(m.PF_QNorm->GetAsInteger(), 1);
    EXPECT_EQ(m.PF_QNorm->GetDisplayText(), "PN-EN 12831:2006");
    EXPECT_EQ(m.QNormId, 1);
    EXPECT_EQ(m.PF_UNorm->GetAsInteger(), EmptyInt);
    EXPECT_FALSE(m.PF_CorrectTg->GetAsBoolean());
}
