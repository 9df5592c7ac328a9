// The catalog services the older code calls through the server: each reaches its catalog
// module, and a symbol without an item is reported by the module's message.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "catalog/DMCatProducers.h"
#include "catalogs/CatDzt.h"
#include "catalogs/DMCatPipes.h"
#include "catalogs/DMCatRadiators.h"
#include "common/TestUtil.h"
#include "platform/rtl/StrTables.h"
#include "results/DMHv16_32Server.h"

TEST(CatalogServicesTest, ACardOfASymbolWithoutAnItemIsReportedByItsCatalog)
{
    // The modules become the program's while they live; the ones before come back afterwards.
    TGlobalOverride<TDM_CatRadiators> r(DM_CatRadiators, nullptr);
    TGlobalOverride<TDM_CatDzt> f(DM_CatDzt, nullptr);
    TGlobalOverride<TDM_CatPipes> p(DM_CatPipes, nullptr);
    TDM_CatRadiators radiators;
    TDM_CatDzt fittings;
    TDM_CatPipes pipes;
    TDM_CatProducers producers;
    TGlobalOverride<TDM_CatProducers> pr(DM_CatProducers, &producers);
    TDM_Hv16_32Server& s = DM_Hv16_32Server();

    struct Case {
        const char* Catalog;
        std::function<bool(const std::string&)> Show;
        uint32_t Message;
    };
    const std::vector<Case> cases{
        {"radiators", [&](const std::string& x) { return s.ShowRadiatorCatalogItem(x); }, 1898},
        {"fittings", [&](const std::string& x) { return s.ShowFittingCatalogItem(x); }, 1734},
        {"pipes", [&](const std::string& x) { return s.ShowPipeCatalogItem(x); }, 67377},
        {"producers", [&](const std::string& x) { return s.ShowProducerCatalogItem(x); }, 1934},
    };
    for (const Case& k : cases) {
        bool shown = true;
        const auto boxes = AnswerMessageBoxes(1, [&] { shown = k.Show("  NONE  "); });
        EXPECT_FALSE(shown) << k.Catalog;
        ASSERT_EQ(boxes.size(), 1u) << k.Catalog;
        EXPECT_NE(boxes[0].find(FmtLoadStr(k.Message, {"NONE"})), std::string::npos) << k.Catalog << ": " << boxes[0];
    }

    // Without its module a call does nothing.
    TGlobalOverride<TDM_CatRadiators> none(DM_CatRadiators, nullptr);
    const auto boxes = AnswerMessageBoxes(1, [&] { EXPECT_FALSE(s.ShowRadiatorCatalogItem("R1")); });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(s.SelectRadiator("R1"), "");
}
