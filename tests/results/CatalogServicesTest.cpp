// The catalog services the older code calls through the server: each reaches its catalog
// module, and a symbol without an item is reported by the module's message.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "catalog/DMCatProducers.h"
#include "catalogs/CatDzt.h"
#include "catalogs/DMCatPipes.h"
#include "catalogs/DMCatFlatStations.h"
#include "catalogs/DMCatHotWaterTanks.h"
#include "catalogs/DMCatLowLossHeaders.h"
#include "catalogs/DMCatPumpModules.h"
#include "catalogs/DMCatPumps.h"
#include "catalogs/DMCatRadiators.h"
#include "common/TestUtil.h"
#include "datafw/CatDlg.h"
#include "datafw/CustomCat.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/StrTables.h"
#include "results/DMHv16_32Server.h"

namespace {

// The catalog modules of fittings, radiators, pipes and producers. The modules become the
// program's while they live; the ones before come back afterwards.
struct TServedCatalogs {
    TGlobalOverride<TDM_CatRadiators> r{DM_CatRadiators, nullptr};
    TGlobalOverride<TDM_CatDzt> f{DM_CatDzt, nullptr};
    TGlobalOverride<TDM_CatPipes> p{DM_CatPipes, nullptr};
    TDM_CatRadiators radiators;
    TDM_CatDzt fittings;
    TDM_CatPipes pipes;
    TDM_CatProducers producers;
    TGlobalOverride<TDM_CatProducers> pr{DM_CatProducers, &producers};
};

}  // namespace

TEST(CatalogServicesTest, ACardOfASymbolWithoutAnItemIsReportedByItsCatalog)
{
    TServedCatalogs catalogs;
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

namespace {

// A catalog window that notes the catalog it was opened on, with the catalog's mode, and
// answers a symbol of its own.
struct TServedWindows {
    std::vector<std::pair<TCustomCat*, TCatDisplayMode>> Opened;
    TCatWindowFactory Saved = GetCatWindowFactory();
    TServedWindows()
    {
        SetCatWindowFactory([this](TCatWindowKind, TComponent*, TComponent* AOwner) -> TCustomCatDlgForm* {
            return new TWindow(AOwner, Opened);
        });
    }
    ~TServedWindows() { SetCatWindowFactory(Saved); }

    class TWindow : public TCustomCatDlgForm {
    public:
        TWindow(TComponent* AOwner, std::vector<std::pair<TCustomCat*, TCatDisplayMode>>& Opened)
            : TCustomCatDlgForm(AOwner), FOpened(Opened)
        {
        }
        int ShowModal() override
        {
            FOpened.emplace_back(Cat, Cat->DisplayMode);
            SymbolText = "CHOSEN";
            return mrOk;
        }

    private:
        std::vector<std::pair<TCustomCat*, TCatDisplayMode>>& FOpened;
    };
};

}  // namespace

// Each choose and view call of the older code opens the catalog window of its own module: ten
// catalogs, the radiators', fittings' and pipes' twice (choose and view); a choice runs in the
// select mode and answers the symbol chosen.
TEST(CatalogServicesTest, ChooseAndViewCallsOpenTheirModulesCatalogWindow)
{
    TServedCatalogs catalogs;
    TGlobalOverride<TDM_CatPumps> pu(DM_CatPumps, nullptr);
    TGlobalOverride<TDM_CatPumpModules> pm(DM_CatPumpModules, nullptr);
    TGlobalOverride<TDM_CatHeatBuffers> hb(DM_CatHeatBuffers, nullptr);
    TGlobalOverride<TDM_CatHotWaterTanks> hw(DM_CatHotWaterTanks, nullptr);
    TGlobalOverride<TDM_CatLowLossHeaders> ll(DM_CatLowLossHeaders, nullptr);
    TGlobalOverride<TDM_CatFlatStations> fs(DM_CatFlatStations, nullptr);
    TDM_CatPumps pumps(nullptr);
    TDM_CatPumpModules pumpModules(nullptr);
    TDM_CatHeatBuffers buffers(nullptr);
    TDM_CatHotWaterTanks tanks(nullptr);
    TDM_CatLowLossHeaders headers(nullptr);
    TDM_CatFlatStations stations(nullptr);
    TDM_Hv16_32Server& s = DM_Hv16_32Server();
    TServedWindows windows;

    struct Case {
        const char* Call;
        std::function<std::string()> Run;
        bool Choice;
    };
    const std::vector<Case> cases{
        {"SelectRadiator", [&] { return s.SelectRadiator("R1"); }, true},
        {"SelectFitting", [&] { return s.SelectFitting("F1", nullptr); }, true},
        {"SelectPipe", [&] { return s.SelectPipe("P1"); }, true},
        {"ViewRadiatorCatalog", [&] { return s.ViewRadiatorCatalog("R1"), std::string(); }, false},
        {"ViewFittingCatalog", [&] { return s.ViewFittingCatalog("F1"), std::string(); }, false},
        {"ViewPipeCatalog", [&] { return s.ViewPipeCatalog("P1"), std::string(); }, false},
        {"ViewProducerCatalog", [&] { return s.ViewProducerCatalog("M1", nullptr), std::string(); }, false},
        {"ViewPumps", [&] { return s.ViewPumps("X", nullptr), std::string(); }, false},
        {"ViewPumpModules", [&] { return s.ViewPumpModules("X", nullptr), std::string(); }, false},
        {"ViewHeatBuffers", [&] { return s.ViewHeatBuffers("X", nullptr), std::string(); }, false},
        {"ViewHotWaterTanks", [&] { return s.ViewHotWaterTanks("X", nullptr), std::string(); }, false},
        {"ViewLowLossHeaders", [&] { return s.ViewLowLossHeaders("X", nullptr), std::string(); }, false},
        {"ViewFlatStations", [&] { return s.ViewFlatStations("X", nullptr), std::string(); }, false},
    };
    std::vector<TCustomCat*> catalogsShown;
    for (const Case& c : cases) {
        windows.Opened.clear();
        const std::string chosen = c.Run();
        ASSERT_EQ(windows.Opened.size(), 1u) << c.Call;
        catalogsShown.push_back(windows.Opened[0].first);
        if (!c.Choice) continue;
        EXPECT_EQ(windows.Opened[0].second, cdmSelectItem) << c.Call;
        EXPECT_EQ(chosen, "CHOSEN") << c.Call;
    }
    // The choice and the view of one catalog open it twice; every other call its own.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(catalogsShown[i], catalogsShown[i + 3]) << cases[i].Call;
    std::sort(catalogsShown.begin(), catalogsShown.end());
    EXPECT_EQ(std::unique(catalogsShown.begin(), catalogsShown.end()) - catalogsShown.begin(), 10);
}
