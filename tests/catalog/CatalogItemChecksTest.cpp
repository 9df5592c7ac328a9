// The data check a product catalog runs on an item before storing it: each failing field of the
// module's item record is posted under the module's error code, naming the item's number, by
// which the catalog windows find it; an item with faults is refused when its edit window is
// closed with OK.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calc/DMErrors.h"
#include "foundation/ErrorsWriter.h"
#include "catalog/CatItemContainers.h"
#include "catalog/CatItemForm.h"
#include "datafw/CatItems.h"
#include "datafw/CustomCat.h"
#include "catalog/DMCustomDatCat.h"
#include "catalogs/CatBCMat.h"
#include "catalogs/CatCubicSplines.h"
#include "catalogs/CatHotWaterTanks.h"
#include "catalogs/DMCatBCMat.h"
#include "catalogs/DMCatFlatStations.h"
#include "catalogs/DMCatHotWaterTanks.h"
#include "catalogs/FlatStationItem.h"
#include "catalog/DMDatStandards.h"
#include "datafw/JwDB.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StrTables.h"
#include "catalogs/CatPumps.h"
#include "catalogs/CatLowLossHeaders.h"
#include "catalogs/DMCatLowLossHeaders.h"
#include "catalogs/DMCatPumps.h"
#include "catalogs/DMDatXYPoints.h"
#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"

namespace {

struct TCheckedModule {
    const char* Name;
    std::function<std::unique_ptr<TDM_CustomDatCat>()> Make;
    std::function<TCatItem*()> NewItem;
    int32_t Code;
    // The heading each entry carries for a blank symbol; empty: the field's caption as text.
    std::string Heading;
    // What is still reported once the item has its symbol.
    std::vector<std::string> FaultsWithSymbol;
};

std::string EntryText(const TErrorItem& Entry)
{
    return Entry.TextCount() > 0 ? Entry.GetTextParam(0) : std::string();
}

}  // namespace

TEST(CatalogItemChecks, FaultsArePostedUnderTheModulesCodeWithTheItemsNumber)
{
    InitCatPumpsUnit();
    const TDM_DatXYPumpSplinePoints points(nullptr);
    const TCheckedModule modules[] = {
        {"pumps", [] { return std::make_unique<TDM_CatPumps>(nullptr); }, [] { return new TCatPumpItem; }, 606,
         "Насосы '!B!b', поле '!BСимвол!b':", {}},
        {"curves", [] { return std::make_unique<TDM_CatCubicSplines>(nullptr); },
         [] { return new TCatCubicSplineItem; }, 221, "", {}},
        // A header names the connections on both sides.
        {"headers", [] { return std::make_unique<TDM_CatLowLossHeaders>(nullptr); },
         [] { return new TCatLowLossHeaderItem; }, 221, "",
         {"Соединение от источника тепла!_", "Соединение от системы!_"}},
    };
    TErrData& found = DM_Errors().ItemErrData;
    for (const TCheckedModule& m : modules) {
        std::unique_ptr<TDM_CustomDatCat> module = m.Make();
        TCatItem* first = m.NewItem();
        first->SetSymbol("FIRST");
        module->Cat->AddItem(first, false);
        TCatItem* blank = m.NewItem();
        module->Cat->AddItem(blank, false);

        EXPECT_FALSE(module->CheckItemBeforeStore(blank)) << m.Name;
        ASSERT_GT(found.Count(), 0) << m.Name;
        bool symbolReported = false;
        for (int i = 0; i < found.Count(); ++i) {
            const TErrorItem& e = found.Items(i);
            EXPECT_EQ(e.Code, m.Code) << m.Name;
            EXPECT_EQ(e.ObjectRef, blank->GetIdentity()) << m.Name << ": the entry names the item's number";
            EXPECT_EQ(module->Cat->FindByNumber(e.ObjectRef), blank) << m.Name << ": the catalog finds it by that";
            const std::string text = EntryText(e);
            if (m.Heading.empty())
                symbolReported = symbolReported || text.rfind("Символ", 0) == 0;
            else
                symbolReported = symbolReported || text == m.Heading;
        }
        EXPECT_TRUE(symbolReported) << m.Name << ": " << EntryText(found.Items(0));
        EXPECT_EQ(found.GetWriter().OverrideObjectRef, -1) << m.Name << ": the object is set back";

        // With its symbol the item is refused only for what else it lacks; a predefined item
        // passes without a symbol.
        blank->SetSymbol("SECOND");
        EXPECT_EQ(module->CheckItemBeforeStore(blank), m.FaultsWithSymbol.empty()) << m.Name;
        std::vector<std::string> left;
        for (int i = 0; i < found.Count(); ++i) left.push_back(EntryText(found.Items(i)));
        EXPECT_EQ(left, m.FaultsWithSymbol) << m.Name;
        blank->SetSymbol("");
        blank->SetPredefinied(true);
        EXPECT_TRUE(module->CheckItemBeforeStore(blank)) << m.Name;
        found.Clear();
    }
    DoneCatPumpsUnit();
}

// A value outside its field's range, or a value the field requires left out, refuses the item:
// the field at fault gets one entry under the module's code, its text the module's heading (with
// the item's symbol and the field's caption where the heading names them).
TEST(CatalogItemChecks, AFieldOutOfItsRangeIsPostedUnderTheModulesHeading)
{
    struct TFault {
        const char* Name;
        std::function<std::unique_ptr<TDM_CustomDatCat>()> Make;
        std::function<TCatItem*()> NewItem;
        // The field at fault and the value it shows when sound and when not.
        const char* Field;
        std::function<void(TCatItem*, bool Sound)> Set;
        int32_t Code;
        uint32_t Heading;
    };
    const TDM_DatStandards standards(nullptr);
    const TFault faults[] = {
        {"flat station: Kv of the hot-water path above 10",
         [] { return std::make_unique<TDM_CatFlatStations>(nullptr); }, [] { return new TCatFlatStationItem; },
         "PF_KvH2O", [](TCatItem* i, bool Sound) { static_cast<TCatFlatStationItem*>(i)->KvH2O = Sound ? 10 : 10.5; },
         307, 1812},
        {"flat station: Kv of the heating circuit below 0.1",
         [] { return std::make_unique<TDM_CatFlatStations>(nullptr); }, [] { return new TCatFlatStationItem; },
         "PF_KvHv", [](TCatItem* i, bool Sound) { static_cast<TCatFlatStationItem*>(i)->KvHv = Sound ? 0.1 : 0.09; },
         307, 1812},
        {"tank: no boiler-side connection", [] { return std::make_unique<TDM_CatHotWaterTanks>(nullptr); },
         [] { return new TCatHotWaterTankItem; }, "PF_BoilerSideConnType",
         [](TCatItem* i, bool Sound) {
             auto* t = static_cast<TCatHotWaterTankItem*>(i);
             t->SetBoilerSideConnType(Sound ? 105 : EmptyInt);
             t->SetInstallationSideConnType(105);
         },
         221, 1820},
        {"homogeneous material: λ above 400", [] { return std::make_unique<TDM_CatBCMatLam>(nullptr); },
         [] { return new TCatBCMatLamItem; }, "PF_LamSW",
         [](TCatItem* i, bool Sound) { static_cast<TCatBCMatLamItem*>(i)->LamSW = Sound ? 400 : 400.5; }, 145, 1605},
        {"non-homogeneous layer: R below 0.001", [] { return std::make_unique<TDM_CatBCMatR>(nullptr); },
         [] { return new TCatBCMatRItem; }, "PF_RSW",
         [](TCatItem* i, bool Sound) { static_cast<TCatBCMatRItem*>(i)->RSW = Sound ? 0.001 : 0.0009; }, 150, 1606},
    };
    TErrData& found = DM_Errors().ItemErrData;
    for (const TFault& f : faults) {
        std::unique_ptr<TDM_CustomDatCat> module = f.Make();
        TCatItem* item = f.NewItem();
        item->SetSymbol("ITEM-1");
        module->Cat->AddItem(item, false);
        TCustomJwField* field = module->R_CatItem->FindField(f.Field);
        ASSERT_NE(field, nullptr) << f.Name;
        const auto entriesFor = [&] {
            std::vector<const TErrorItem*> entries;
            for (int i = 0; i < found.Count(); ++i)
                if (found.Items(i).GetFieldKey() == field->GetErrorId()) entries.push_back(&found.Items(i));
            return entries;
        };
        f.Set(item, true);
        module->CheckItemBeforeStore(item);
        EXPECT_TRUE(entriesFor().empty()) << f.Name << ": the limit itself passes";
        const int soundCount = found.Count();

        f.Set(item, false);
        EXPECT_FALSE(module->CheckItemBeforeStore(item)) << f.Name;
        // (A humid value shown from the normal one fails with it.)
        EXPECT_GT(found.Count(), soundCount) << f.Name;
        const std::vector<const TErrorItem*> entries = entriesFor();
        ASSERT_EQ(entries.size(), 1u) << f.Name;
        EXPECT_EQ(entries[0]->Code, f.Code) << f.Name;
        EXPECT_EQ(entries[0]->ObjectRef, item->GetIdentity()) << f.Name;
        EXPECT_EQ(EntryText(*entries[0]), Format(LoadStr(f.Heading), {item->GetDisplaySymbol(), field->GetCaption()}))
            << f.Name;
        EXPECT_EQ(module->R_CatItem->GetCheckHeadingText(), "") << f.Name << ": the heading is the check's only";
        found.Clear();
    }
}

// Closing an item's edit window with OK stores nothing while the item fails its check; the
// item's error list then shows why.
TEST(CatalogItemChecks, OkInTheEditWindowIsRefusedForAnItemWithFaults)
{
    TDM_CatLowLossHeaders module(nullptr);
    module.Cat->DisplayMode = cdmEditItems;
    auto* source = new TCatLowLossHeaderItem;
    source->SetSymbol("H-OLD");
    module.Cat->AddItem(source, false);
    TCatLowLossHeaderItem edited;
    edited.SetSymbol("H-NEW");
    struct Case {
        int32_t Connection;  // the connection type of both sides
        bool Closes;
    };
    // No connection type, then the inner thread of the pipes' list.
    for (const Case& c : {Case{EmptyInt, false}, Case{105, true}}) {
        edited.SetBoilerSideConnType(c.Connection);
        edited.SetInstallationSideConnType(c.Connection);
        TF_CatItemEditContainer window(nullptr, module.Cat);
        window.EditedItem = &edited;
        window.SourceItem = source;
        window.SetModalResult(mrOk);
        EXPECT_EQ(window.CloseQuery(), c.Closes) << c.Connection;
        EXPECT_EQ(DM_Errors().ItemErrData.Count(), c.Closes ? 0 : 2) << c.Connection;
    }
    DM_Errors().ItemErrData.Clear();
}
