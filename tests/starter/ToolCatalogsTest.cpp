// Every element tool of the drawing tool bar that takes its type from a catalog finds the starter
// catalogs offering something: the catalog dialog of a fitting or radiator tool's list («Добавь,
// удали») and the pull-down of an equipment tool.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/DrawToolBar.h"
#include "app/FormSteps.h"
#include "catalog16/CatalogFolders.h"
#include "catalog16/DaneKat.h"
#include "catalog16/FDKMenItems.h"
#include "catalog16/KatLists16.h"
#include "datafw/CatLookUp.h"
#include "datafw/PullDownActions.h"
#include "model/PullDownSBtnRes.h"
#include "platform/gui/Forms.h"
#include "tables/Katalog.h"

namespace {

// The tools whose kinds the starter catalogs bring no items of yet, by button name: each is
// expected empty, so that it leaves this list when its items come.
const std::set<std::string> ToolsAwaitingStarterItems = {
    "PSBtn_GrzKonwektor", "PSBtn_GrzKonwektorVk", "PSBtn_GrzRuraOzebr", "PSBtn_GrzRuraGlad", "PSBtn_DztFiltr"};

// Some items offered where the tool is not awaiting them, none where it is.
void ExpectOffered(const TDrawToolDef& Def, int Offered)
{
    if (ToolsAwaitingStarterItems.count(Def.Name)) EXPECT_EQ(Offered, 0);
    else EXPECT_GT(Offered, 0);
}

}  // namespace

TEST(StarterCatalogs, EveryElementToolFindsItemsInTheStarterCatalogs)
{
    // The older catalogs over the program's catalog data folder, as the main window opens them.
    TDaneKat holder(CatalogDataFolder());
    holder.OpenFiles();
    TDaneKat* const saved = DaneKat;
    DaneKat = &holder;
    {
        // A new project's tool lists.
        TPullDownSBtnRes palettes;
        std::set<int> asked;
        for (const TDrawToolDef& def : DrawToolDefs()) {
            // The one-pipe page repeats tools of the fittings page, on the same lists.
            if (def.List <= 0 || !asked.insert(def.List).second) continue;
            SCOPED_TRACE(def.Hint);
            int offered = -1;
            RunFormSteps<TFDKMenItems>({[&](TFDKMenItems& f) { offered = f.LB_Source->Count(); }},
                                       [](TFDKMenItems& f) { f.SetModalResult(mrCancel); },
                                       [&] { palettes.List(def.List).EditItems(); });
            ExpectOffered(def, offered);
        }
    }
    DaneKat = saved;

    TForm owner(nullptr);
    TDrawToolBar bar(&owner, nullptr);
    for (const TDrawToolDef& def : DrawToolDefs()) {
        if (def.Family != TDrawToolFamily::Equipment) continue;
        SCOPED_TRACE(def.Hint);
        TLookUpAction* action = bar.ActionOfButton(bar.Button(def.Name));
        ASSERT_NE(action, nullptr);
        auto* lookUp = dynamic_cast<TCatLookUp*>(action->GetLookUp());
        ASSERT_NE(lookUp, nullptr);
        lookUp->RefillFromCat();
        ExpectOffered(def, lookUp->ChosenCount());
        lookUp->Clear();
    }
}
