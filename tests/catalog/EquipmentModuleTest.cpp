// The data-module base of the multi-size equipment catalogs: the sizes table of the shown item,
// its rows' connection fields with the inherited connection as their default, and the item's
// type fields that make the table show its rows again.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "catalogs/CatLowLossHeaders.h"
#include "catalogs/CatPumpModules.h"
#include "catalogs/DMCatDnConnData.h"
#include "catalogs/DMCatPipes.h"
#include "common/TestUtil.h"
#include "datafw/JwDB.h"
#include "foundation/FileVerInfo.h"
#include "platform/rtl/Files.h"
#include "tables/TabRecord.h"

namespace {

// A module of one of the bases over a catalog file in its own folder.
template <class TBase>
class TEqModule : public TBase {
public:
    TEqModule(const char* Name, const char* File, const std::string& Folder, TFileVerInfo* Signatures)
        : TBase(nullptr), FSignatures(Signatures)
    {
        this->SetName(Name);
        this->FileName = File;
        this->DataFolder = IncludeTrailingPathDelimiter(Folder) + "data";
        this->SharedDataFolder = IncludeTrailingPathDelimiter(Folder) + "shared";
        ForceDirectories(this->DataFolder);
        this->DataModuleCreate();
    }
    TFileVerInfo* GetFileVerInfo() override { return FSignatures; }

private:
    TFileVerInfo* FSignatures;
};
using TEqSizesModule = TEqModule<TDM_CatDnConnDataMultiSizeCommon>;
using TEqSidesModule = TEqModule<TDM_CatDnConnDataCommon>;

// Counts the times the table tells its windows to show its lines again.
struct EqTableWatch : TTabDataView {
    int Changes = 0;
    void TabDataChanged() override { ++Changes; }
};

class EquipmentModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitCatLowLossHeadersUnit();
        Folder = TempPath("equipment-module");
        ForceDirectories(Folder);
        M = std::make_unique<TEqSizesModule>("DM_CatEquipmentSizesTest", "Sprzegla hydrauliczne.sph", Folder,
                                             LowLossHeadersFileVerInfo());
        Header.SetSymbol("LLH");
        Header.SetBoilerSideConnType(105);
        Header.InsertItemSize(0)->Size = "H1";
        Header.InsertItemSize(1)->Size = "H2";
        Header.GetItemSize(1)->SetD_ConnType(csBoilerSide, 100);
        M->TD_ItemSizes->AttachView(&Watch);
    }
    void TearDown() override
    {
        M->TD_ItemSizes->DetachView(&Watch);
        // The item goes before the module.
        M->R_ItemSize->LinkObjectQuiet(nullptr);
        M->R_CatItem->LinkObjectQuiet(nullptr);
    }

    TDM_CatPipes Pipes;  // the connection types
    std::string Folder;
    std::unique_ptr<TEqSizesModule> M;
    TCatLowLossHeaderItem Header;
    EqTableWatch Watch;
};

TEST_F(EquipmentModule, NoItemNoRows)
{
    TDBTabData& table = *M->TD_ItemSizes;
    EXPECT_TRUE(table.ReadOnly);
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_FALSE(table.DoInsRow(0)) << "no item, no new row";
    EXPECT_FALSE(table.DoDelRow(0));
    EXPECT_EQ(M->GetCurrentItemSize(), nullptr);

    M->R_CatItem->LinkObject(&Header);
    EXPECT_EQ(M->GetCurrentItem(), &Header);
    EXPECT_EQ(table.GetCount(), 2);
    EXPECT_TRUE(table.DoInsRow(1));
    ASSERT_EQ(Header.GetItemSizesCount(), 3);
    EXPECT_TRUE(Header.GetItemSize(1)->IsEmpty());
    EXPECT_EQ(Header.GetItemSize(1)->GetItem(), &Header);
    EXPECT_EQ(dynamic_cast<TLowLossHeaderItemSize*>(Header.GetItemSize(1)) != nullptr, true) << "the item's row class";
    EXPECT_TRUE(table.DoDelRow(0));
    EXPECT_EQ(Header.GetItemSize(0)->Size, "");
    EXPECT_FALSE(table.DoDelRow(5));
    EXPECT_EQ(table.GetCount(), 2);
}

TEST_F(EquipmentModule, RowConnectionsShowTheirOwnOrTheInheritedOne)
{
    M->R_CatItem->LinkObject(&Header);
    TDBTabData& table = *M->TD_ItemSizes;
    ASSERT_TRUE(table.SelectRow(0));
    EXPECT_EQ(M->GetCurrentItemSize(), Header.GetItemSize(0));
    TCustomJwField* boiler = M->PF_ItemBoilerSideConnText;
    EXPECT_EQ(boiler->GetAsString(), "РВ ") << "inherited from the item";
    EXPECT_TRUE(boiler->IsDefault());
    EXPECT_NE(boiler->GetTabCaption(), "");
    boiler->SetAsString("25");
    EXPECT_EQ(Header.GetItemSize(0)->GetCode(csBoilerSide), 105 << 16 | 25);
    EXPECT_EQ(boiler->GetAsString(), "РВ 25");
    EXPECT_FALSE(boiler->IsDefault());

    // The item's type changes through its field: the table shows its rows again; the row with
    // its own type keeps it.
    const int before = Watch.Changes;
    M->PF_BoilerSideConnType->SetAsInteger(220);
    EXPECT_EQ(Header.GetBoilerSideConnType(), 220);
    EXPECT_GT(Watch.Changes, before);
    ASSERT_TRUE(table.SelectRow(1));
    EXPECT_EQ(boiler->GetAsString(), "РН ");
    EXPECT_EQ(Header.GetItemSize(1)->GetEffConnType(csBoilerSide), 100);
    ASSERT_TRUE(table.SelectRow(0));
    EXPECT_EQ(boiler->GetAsString(), "РВ 25") << "its own code keeps its type";

    // The row fields edit the row.
    M->PF_ItemKvBoiler->SetAsFloat(2.5);
    M->PF_ItemCatSymbol->SetAsString("LLH-25");
    M->PF_ItemSize->SetAsString("H25");
    EXPECT_EQ(Header.GetItemSize(0)->KvBoiler, 2.5);
    EXPECT_EQ(Header.GetItemSize(0)->CatSymbol, "LLH-25");
    EXPECT_EQ(Header.FindSize("h25"), Header.GetItemSize(0));
}

TEST_F(EquipmentModule, ChangingEveryFieldShowsTheRowsAgain)
{
    M->R_CatItem->LinkObject(&Header);
    const int before = Watch.Changes;
    M->DoChangeAll(nullptr);
    EXPECT_GT(Watch.Changes, before);
}

TEST(EquipmentSidesModule, ABareSizeTakesTheSidesTypeInTheCheckAndTheValue)
{
    InitCatPumpModulesUnit();
    TDM_CatPipes pipes;
    const std::string folder = TempPath("equipment-sides-module");
    ForceDirectories(folder);
    TEqSidesModule m("DM_CatEquipmentSidesTest", "Moduly pompowe.mpo", folder, PumpModulesFileVerInfo());
    TCatPumpModuleItem module;
    module.SetBoilerSideConnText("РВ");
    m.R_CatItem->LinkObject(&module);
    EXPECT_EQ(m.GetCurrentItem(), &module);
    TCustomJwField* boiler = m.PF_BoilerSideConnText;
    EXPECT_EQ(boiler->GetAsString(), "РВ ");
    struct Case {
        const char* Text;
        bool Accepted;
    } cases[] = {{"25", true}, {"рн 15", true}, {"", true}, {"17", false}, {"XX 15", false}};
    for (const Case& c : cases) EXPECT_EQ(boiler->CheckText(c.Text, false, false) == 0, c.Accepted) << c.Text;
    boiler->SetAsString("25");
    EXPECT_EQ(module.GetConnCode(csBoilerSide), 105 << 16 | 25) << "the accepted text keeps its type";
    EXPECT_EQ(boiler->GetAsString(), "РВ 25");
    EXPECT_NE(m.PF_InstallationSideConnText->GetTabCaption(), "");
    EXPECT_EQ(m.PF_InstallationSideConnText->GetAsString(), "");
    m.PF_CatSymbol->SetAsString("pm-25 ");
    EXPECT_EQ(module.GetCatSymbol(), "PM-25");
    m.R_CatItem->LinkObject(nullptr);
    EXPECT_EQ(boiler->GetAsString(), "");
    EXPECT_EQ(boiler->CheckText("17", false, false), 0) << "nothing to check without an item";
}

}  // namespace
