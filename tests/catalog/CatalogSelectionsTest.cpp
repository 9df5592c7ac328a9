// What the fittings and radiator modules offer other windows to choose from: the kinds of
// radiators and the radiators of each kind, the fields their dialogs search, the options of the
// radiator window kept in the settings, and chosen lists that never outlive the catalog read.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "datafw/CatDlg.h"
#include "datafw/CatLookUp.h"
#include "datafw/CustomCat.h"
#include "catalogs/CatDzt.h"
#include "catalogs/CatRadiators.h"
#include "catalogs/DMCatRadiators.h"
#include "common/TestUtil.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpGroup.h"
#include "foundation/Settings.h"
#include "platform/rtl/Files.h"

namespace {

std::vector<std::string> Captions(TCustomLookUp* LookUp)
{
    std::vector<std::string> captions;
    for (int i = 0; LookUp && i < LookUp->Count(); ++i)
        if (TCustomLookUpItem* item = LookUp->GetItem(i)) captions.push_back(item->Caption);
    return captions;
}

std::string EmptyFolder(const std::string& Name)
{
    const std::string folder = IncludeTrailingPathDelimiter(TempPath(Name));
    ForceDirectories(folder);
    return folder;
}

bool InGroup(TLookUpGroup* Group, TCustomLookUp* LookUp)
{
    for (int i = 0; i < Group->Count(); ++i)
        if (Group->GetLookUp(i) == LookUp) return true;
    return false;
}

}  // namespace

TEST(CatalogSelections, RadiatorKindsAndTheirLookUps)
{
    TDM_CatRadiators module;
    struct Kind {
        const char* SubLookUp;
        std::set<int32_t> Types;
        std::vector<const char*> LookUps;
    };
    const Kind kinds[] = {
        {"SLUp_Plytowe", {2}, {"CatLUp_Plytowe"}},
        {"SLUp_PlytoweVK", {3, 19}, {"CatLUp_PlytoweVK"}},
        {"SLUp_Konwektorowe", {4}, {"CatLUp_Konwektorowe"}},
        {"SLUp_KonwektoroweVK", {5, 20}, {"CatLUp_KonwektoroweVK"}},
        {"SLUp_Czlonowe", {1, 23, 24}, {"CatLUp_Czlonowe"}},
        {"SLUp_Lazienkowe", {6, 21}, {"CatLUp_Lazienkowe"}},
        {"SLUp_RuryH", {11, 12, 13, 14}, {"CatLUp_RuryH"}},
        {"SLUp_RuryOzebrH", {7, 8, 9, 10}, {"CatLUp_RuryOzebrH"}},
        {"SLUp_Scienne", {22}, {"CatLUp_Scienne"}},
        {"SLUp_All", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 19, 20, 21, 22, 23, 24},
         {"LUp_All", "CatLUp_All1", "CatLUp_All2"}},
    };
    int lookUps = 0;
    for (const Kind& k : kinds) {
        TSubLookUp* types = module.SubLookUp(k.SubLookUp);
        ASSERT_NE(types, nullptr) << k.SubLookUp;
        std::set<int32_t> offered;
        for (int32_t id = 0; id <= 255; ++id)
            if (types->HasId(id)) offered.insert(id);
        EXPECT_EQ(offered, k.Types) << k.SubLookUp;
        EXPECT_EQ(types->Count(), static_cast<int>(k.Types.size())) << k.SubLookUp << ": every type is a radiator type";
        for (const char* name : k.LookUps) {
            TCatLookUp* radiators = module.CatLookUp(name);
            ASSERT_NE(radiators, nullptr) << name;
            EXPECT_EQ(radiators->GetCat(), module.IndCat()) << name;
            EXPECT_EQ(radiators->GetSubLookUp(), types) << name;
            EXPECT_TRUE(InGroup(module.LUpG_AllSelections, radiators)) << name;
            ++lookUps;
        }
    }
    EXPECT_EQ(module.LUpG_AllSelections->Count(), lookUps);
    EXPECT_EQ(module.SubLookUp("SLUp_Pionowe"), nullptr);
    EXPECT_EQ(module.CatLookUp("CatLUp_All3"), nullptr);
}

TEST(CatalogSelections, DialogsSearchTheirModulesFields)
{
    TDM_CatRadiators radiators;
    TDM_CatDzt fittings;
    const std::vector<std::string> common = {"Символ",      "Описание",   "Производитель", "Numer Katalogowy",
                                             "Inne języki", "Doc - Opis", "Doc - Plik"};
    std::vector<std::string> radiatorFields = common;
    radiatorFields.insert(radiatorFields.end(), {"Symbol wbudowanego zaworu", "Widoczny symbol", "Widoczny symbol 16"});
    std::vector<std::string> fittingFields = common;
    fittingFields.insert(fittingFields.end(), {"Widoczny symbol", "Widoczny symbol 16"});
    EXPECT_EQ(Captions(radiators.SLUp_CatSearchFields), radiatorFields);
    EXPECT_EQ(Captions(fittings.SLUp_CatSearchFields), fittingFields);

    for (TCatDlg* dlg : {radiators.CatDlg, radiators.IndCatDlg}) {
        EXPECT_EQ(dlg->GetSearchFieldsLookUp(), radiators.SLUp_CatSearchFields) << dlg->GetName();
        EXPECT_EQ(dlg->GetListCaption(), "Символы отопительных приборов") << dlg->GetName();
    }
    for (TCatDlg* dlg : {fittings.CatDlg, fittings.IndCatDlg, fittings.CatDlgDKEd, fittings.IndCatDlgDKEd})
        EXPECT_EQ(dlg->GetSearchFieldsLookUp(), fittings.SLUp_CatSearchFields) << dlg->GetName();
    // The two further dialogs serve no catalog until one is given them.
    EXPECT_EQ(fittings.CatDlgDKEd->GetCatalog(), nullptr);
    EXPECT_EQ(fittings.IndCatDlgDKEd->GetCatalog(), nullptr);
}

// A catalog read again frees the items read before: no chosen list keeps one.
TEST(CatalogSelections, ReadingACatalogAgainEmptiesTheChosenLists)
{
    const std::string folder = EmptyFolder("catalog-selections");
    {
        TDM_CatRadiators module;
        auto* radiator = new TCatRadiatorItem;
        radiator->SetSymbol("R-PANEL");
        radiator->SetTyp(2);
        module.IndCat()->AddItem(radiator, false);
        TCatLookUp* panels = module.CatLookUp("CatLUp_Plytowe");
        panels->AddChosenItem(radiator);
        ASSERT_EQ(panels->ChosenCount(), 1);
        module.LoadCatalogs(folder);
        EXPECT_EQ(panels->ChosenCount(), 0);
    }
    {
        TDM_CatDzt module;
        ASSERT_GT(module.LUpG_AllSelections->Count(), 1);
        TCatLookUp* all = module.CatLookUp("LUp_SelectPullDown");
        EXPECT_TRUE(InGroup(module.LUpG_AllSelections, all));
        auto* fitting = new TCatItem;
        fitting->SetSymbol("ZAWOR");
        module.IndCat()->AddItem(fitting, false);
        all->AddChosenItem(fitting);
        ASSERT_EQ(all->ChosenCount(), 1);
        module.LoadCatalog(folder);
        EXPECT_EQ(all->ChosenCount(), 0);
    }
}

// The radiator window's options come back as the user left them; a stored value out of its
// range or not a number leaves the default.
TEST(CatalogSelections, RadiatorWindowOptionsFromTheSettings)
{
    const std::string key = "CatCalcData\\DM_CatRadiators\\R_CatRadOptions\\";
    struct Stored {
        const char* Field;
        const char* Text;
    };
    const Stored stored[] = {{"PF_Tz", "80"},  {"PF_Tp", "200"},   {"PF_Ti", "18,5"},
                             {"PF_N", "abc"},  {"PF_EditNelInTab", "Ложь"}};
    for (const Stored& s : stored) SettingsWriteString(s.Text, key + s.Field, "F", 1);
    {
        TDM_CatRadiators module;
        const TCatRadOptions& o = module.CatRadOptions;
        EXPECT_DOUBLE_EQ(o.PF_Tz, 80);
        EXPECT_DOUBLE_EQ(o.PF_Tp, 65) << "200 °C is beyond the range";
        EXPECT_DOUBLE_EQ(o.PF_Ti, 18.5);
        EXPECT_DOUBLE_EQ(o.PF_N, 10) << "not a number";
        EXPECT_FALSE(o.PF_EditNelInTab);
    }
    for (const Stored& s : stored) SettingsWriteString("", key + s.Field, "F", 1);
    TDM_CatRadiators defaults;
    EXPECT_DOUBLE_EQ(defaults.CatRadOptions.PF_Tz, 75);
    EXPECT_TRUE(defaults.CatRadOptions.PF_EditNelInTab);
}

// Each search field the dialogs offer searches the item's field of its caption: its id is the
// bit of that field in the items' text search.
TEST(CatalogSelections, ASearchFieldSearchesTheFieldItNames)
{
    TDM_CatRadiators radiators;
    TCatRadiatorItem item;
    item.SetSymbol("SYM-1");
    item.SetDescription("PANEL");
    item.SetProducer("MAKER");
    struct Case {
        const char* Caption;
        const char* Text;
    };
    for (const Case& c : {Case{"Символ", "SYM-1"}, Case{"Описание", "PANEL"}, Case{"Производитель", "MAKER"}}) {
        TCustomLookUpItem* field = nullptr;
        for (int i = 0; i < radiators.SLUp_CatSearchFields->Count(); ++i)
            if (radiators.SLUp_CatSearchFields->GetItem(i)->Caption == c.Caption)
                field = radiators.SLUp_CatSearchFields->GetItem(i);
        ASSERT_NE(field, nullptr) << c.Caption;
        const uint64_t bit = uint64_t{1} << field->GetId();
        EXPECT_TRUE(item.MatchesText(c.Text, 0, bit)) << c.Caption;
        for (const Case& other : {Case{"", "SYM-1"}, Case{"", "PANEL"}, Case{"", "MAKER"}})
            if (std::string(other.Text) != c.Text) { EXPECT_FALSE(item.MatchesText(other.Text, 0, bit)) << c.Caption; }
    }
}
