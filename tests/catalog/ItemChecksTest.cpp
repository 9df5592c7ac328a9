// What the catalogs ask of the units above them: the start-up puts the catalog units' services
// and the errors module's item checks in place, and without the errors module a check still
// collects its entries and sets the item's level.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "calc/DMErrors.h"
#include "catalog/ItemChecks.h"
#include "datafw/CustomCat.h"
#include "foundation/EmptyValues.h"
#include "foundation/ErrorsWriter.h"
#include "foundation/LinesItem.h"

namespace {

class TLevelItem : public TLinesItem {
public:
    void SetErrorLevel(int32_t Value) override { Level = Value; }
    int32_t Level = -5;
};

void PostEntry(int32_t Kind) { GetErrorsWriter()->AddCodeText((Kind << 16) | 2923, "x"); }

}  // namespace

TEST(CatalogInstalls, TheStartUpPutsTheCatalogServicesAndTheItemChecksInPlace)
{
    TCatalogServices* services = SetCatalogServices(nullptr);
    EXPECT_NE(services, nullptr) << "the catalog units' windows and producers module";
    SetCatalogServices(services);

    // The item forms' checks go to the errors module's item list.
    TLevelItem item;
    ItemChecks().CheckItem(&item, true, [] { PostEntry(5); });
    EXPECT_EQ(DM_Errors().ItemErrData.Count(), 1);
    EXPECT_EQ(DM_Errors().ItemErrData.GetItem(), &item);
    EXPECT_EQ(ItemChecks().ErrorCount(), 1);
    EXPECT_EQ(item.Level, 5);
    ItemChecks().CheckItem(nullptr, true, [] {});
    EXPECT_EQ(DM_Errors().ItemErrData.Count(), 0);
}

TEST(CatalogInstalls, WithoutTheErrorsModuleACheckCollectsItsOwnEntries)
{
    TItemChecks* installed = SetItemChecks(nullptr);
    ASSERT_NE(installed, nullptr);
    DM_Errors().ItemErrData.Clear();
    TLevelItem item;
    ItemChecks().CheckItem(&item, true, [] {
        PostEntry(3);
        PostEntry(6);
    });
    EXPECT_EQ(ItemChecks().ErrorCount(), 2);
    EXPECT_EQ(item.Level, 6) << "the highest kind less one";
    EXPECT_EQ(DM_Errors().ItemErrData.Count(), 0) << "nothing reaches the errors module";

    // The calculation check adds to the data check's entries; a failing check keeps what it found.
    EXPECT_THROW(ItemChecks().CheckItem(&item, false,
                                        [] {
                                            PostEntry(4);
                                            throw std::runtime_error("check");
                                        }),
                 std::runtime_error);
    EXPECT_EQ(ItemChecks().ErrorCount(), 3);

    ItemChecks().CheckItem(&item, true, [] {});
    EXPECT_EQ(ItemChecks().ErrorCount(), 0);
    EXPECT_EQ(item.Level, EmptyInt) << "nothing posted leaves the level empty";
    // No window opens and nothing fails.
    ItemChecks().RefreshErrorLevel();
    ItemChecks().ShowErrorListPullDown(nullptr);
    ItemChecks().CloseDiagnosisWindow();
    SetItemChecks(installed);
}
