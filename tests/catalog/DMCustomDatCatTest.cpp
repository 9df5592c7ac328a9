// The catalog module skeleton: dialog settings, loading the index and then the whole catalog,
// writing the user's own items apart, flags, releasing, the stream hooks, and the item form and
// selection handlers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CatTestItems.h"
#include "common/TestUtil.h"
#include "catalog/CatItemForm.h"
#include "catalog/DMCustomDatCat.h"
#include "datafw/JwDB.h"
#include "datafw/LookUpGroup.h"
#include "foundation/FileVerInfo.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjStream.h"
#include "foundation/Settings.h"
#include "platform/rtl/Files.h"

namespace {

// The least product module: its own signature, file name and folders, and a plain item form.
class TDatCatTestModule : public TDM_CustomDatCat {
public:
    TDatCatTestModule(const std::string& Name, const std::string& Folder) : TDM_CustomDatCat(nullptr)
    {
        SetName(Name);
        Cat->Caption = "Pompy";
        FileName = "Pompy.pum";
        DataFolder = IncludeTrailingPathDelimiter(Folder) + "data";
        SharedDataFolder = IncludeTrailingPathDelimiter(Folder) + "shared";
        ForceDirectories(DataFolder);
        DataModuleCreate();
    }
    TFileVerInfo* GetFileVerInfo() override { return &Signatures; }
    TFileVerInfo Signatures{true, "HVCATTEST1.0"};
    int FormsMade = 0;
    int Checks = 0;
    bool CheckControls() override
    {
        ++Checks;
        return TDM_CustomDatCat::CheckControls();
    }

protected:
    TCustomCatItemForm0* CreateItemForm(TCatItem*, TComponent* Owner, TCustomCatItemForm0* Old,
                                        TCatDisplayMode) override
    {
        delete Old;
        ++FormsMade;
        return new TCustomCatItemForm0(Owner);
    }
};

TCatTestItem* DatCatItem(TCustomCat& Cat, const std::string& Symbol, bool Predefined = false)
{
    auto* item = new TCatTestItem;
    item->SetSymbol(Symbol);
    item->SetPredefinied(Predefined);
    Cat.AddItem(item, true);
    return item;
}

std::vector<std::string> DatCatSymbols(TCustomCat& Cat)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < Cat.GetCount(); ++i) out.push_back(Cat.GetItem(i)->GetSymbol());
    return out;
}

// A catalog file of those symbols in that order.
void DatCatWriteFile(const std::string& Path, TFileVerInfo& Signatures, const std::vector<std::string>& Symbols)
{
    TCat cat(nullptr);
    cat.SetSortMode(0);
    for (const std::string& s : Symbols) DatCatItem(cat, s);
    ASSERT_TRUE(cat.SaveToFile(Path, &Signatures));
}

class DatCatModule : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterCatTestItems();
        Folder = TempPath("dmcat-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        ForceDirectories(Folder);
        M = std::make_unique<TDatCatTestModule>("DM_CatTest", Folder);
    }
    std::string CatFile() const { return IncludeTrailingPathDelimiter(M->DataFolder) + "Pompy.pum"; }
    std::string Folder;
    std::unique_ptr<TDatCatTestModule> M;
};

TEST_F(DatCatModule, MissingSettingsGiveTheDefaultsAndSavedOnesReadBack)
{
    // A name of its own: the settings it writes stay out of the other tests.
    M = std::make_unique<TDatCatTestModule>("DM_CatSettingsTest", Folder);
    for (TCustomCat* c : {static_cast<TCustomCat*>(M->Cat), static_cast<TCustomCat*>(M->IndCat)}) {
        EXPECT_TRUE(c->SelectEx);
        EXPECT_TRUE(c->ViewEx);
    }
    EXPECT_EQ(M->CatInitialDir, UserCatalogDataFolder());
    EXPECT_EQ(M->IndCatInitialDir, UserCatalogDataFolder());
    EXPECT_EQ(UserCatalogDataFolder().rfind(IncludeTrailingPathDelimiter(UserDataFolder()), 0), 0u);
    EXPECT_NE(UserCatalogDataFolder(), SharedCatalogDataFolder());
    EXPECT_EQ(M->R_CatTreeList->Caption, "Pompy");
    EXPECT_TRUE(M->PF_Predefinied->GetReadOnly());

    M->Cat->SelectEx = false;
    M->IndCat->ViewEx = false;
    M->IndCatInitialDir = "/elsewhere/";
    M->SaveSettings();
    EXPECT_FALSE(SettingsReadBool("Cat\\DM_CatSettingsTest", "SelectEx", 1, true));
    TDatCatTestModule again("DM_CatSettingsTest", Folder);
    EXPECT_FALSE(again.Cat->SelectEx);
    EXPECT_TRUE(again.Cat->ViewEx);
    EXPECT_TRUE(again.IndCat->SelectEx);
    EXPECT_FALSE(again.IndCat->ViewEx);
    EXPECT_EQ(again.CatInitialDir, UserCatalogDataFolder());
    EXPECT_EQ(again.IndCatInitialDir, "/elsewhere/");
}

TEST_F(DatCatModule, LoadCatalogsOpensOnlyTheIndexAndEditingLoadsTheWholeCatalogUnsorted)
{
    DatCatWriteFile(CatFile(), M->Signatures, {"C", "A", "B"});
    M->LoadCatalogs(1, false, true, true);
    EXPECT_EQ(M->IndCat->GetCount(), 3);
    EXPECT_TRUE(M->Cat->NeedsLoading());
    EXPECT_EQ(M->Cat->GetCount(), 0);

    std::string result;
    M->EditItemBySymbol("A", result);
    EXPECT_FALSE(M->Cat->NeedsLoading());
    EXPECT_EQ(M->Cat->GetSortMode(), 0);
    EXPECT_EQ(DatCatSymbols(*M->Cat), (std::vector<std::string>{"C", "A", "B"}));
    for (int32_t i = 0; i < M->Cat->GetCount(); ++i) EXPECT_EQ(M->Cat->GetItem(i)->GetCat(), M->Cat);
    TCatItem* found = nullptr;
    EXPECT_TRUE(M->FindCatItem("b", found));
    EXPECT_EQ(found, M->Cat->GetItem(2));
}

TEST_F(DatCatModule, SavingWritesTheLoadedCatalogBackAndAMissingFileGivesAnEmptyIndexAnd2705)
{
    const size_t before = SilentLogText().size();
    M->LoadCatalogs(1, false, true, true);
    EXPECT_EQ(M->IndCat->GetCount(), 0);
    EXPECT_NE(SilentLogText().substr(before).find("Pompy.pum"), std::string::npos) << SilentLogText().substr(before);

    M->SaveCatalog(0);
    EXPECT_FALSE(FileExists(CatFile())) << "a catalog never loaded is not written over its file";

    DatCatWriteFile(CatFile(), M->Signatures, {"A"});
    M->LoadFullCatalog(1, false, true, true);
    DatCatItem(*M->Cat, "Z");
    M->SaveCatalog(0);
    TCat back(nullptr);
    ASSERT_TRUE(back.LoadFromFile(CatFile(), &M->Signatures, 1, false));
    EXPECT_EQ(DatCatSymbols(back), (std::vector<std::string>{"A", "Z"}));
}

TEST_F(DatCatModule, SaveUserItemsWritesOnlyTheUsersItemsAndKeepsTheCatalog)
{
    struct TCase {
        std::vector<std::pair<std::string, bool>> Items;  // symbol, predefined
        std::vector<std::string> Written;
    };
    const std::vector<TCase> cases = {
        {{{"P1", true}, {"U1", false}, {"U2", false}}, {"U1", "U2"}},
        {{{"P1", true}, {"P2", true}}, {}},
    };
    for (const TCase& c : cases) {
        M->CloseCatalogs();
        M->Cat->SetSortMode(1);
        for (const auto& [symbol, predefined] : c.Items) DatCatItem(*M->Cat, symbol, predefined);
        M->SaveUserItems();
        TCat written(nullptr);
        ASSERT_TRUE(written.LoadFromFile(IncludeTrailingPathDelimiter(M->SharedDataFolder) + "Pompy.pum",
                                         &M->Signatures, 1, false));
        EXPECT_EQ(DatCatSymbols(written), c.Written);
        ASSERT_EQ(M->Cat->GetCount(), static_cast<int32_t>(c.Items.size()));
        for (int32_t i = 0; i < M->Cat->GetCount(); ++i) EXPECT_EQ(M->Cat->GetItem(i)->GetCat(), M->Cat);
    }
}

TEST_F(DatCatModule, StripItemFlagsKeepsOnlyTheFlag2048)
{
    const std::vector<std::pair<uint32_t, uint32_t>> cases = {
        {0, 0}, {2048, 2048}, {0xFFFFFFFFu, 2048}, {0x8 | 2048, 2048}, {0x8, 0}, {0x1000, 0}};
    for (size_t i = 0; i < cases.size(); ++i) DatCatItem(*M->Cat, "S" + std::to_string(i))->SetFlags(cases[i].first);
    M->StripItemFlags();
    for (size_t i = 0; i < cases.size(); ++i) {
        TCatItem* found = nullptr;
        ASSERT_TRUE(M->FindCatItem("S" + std::to_string(i), found));
        EXPECT_EQ(found->GetFlags(), cases[i].second) << std::hex << cases[i].first;
    }
}

TEST_F(DatCatModule, ReleaseItemsUnlinksTheRecordAndFreesTheItems)
{
    TCatItem* item = DatCatItem(*M->Cat, "A");
    M->LinkObject(item);
    EXPECT_EQ(M->GetCurrentCatItem(), item);
    M->ReleaseItems(true);
    EXPECT_EQ(M->R_CatItem->GetLinkedObject(), nullptr);
    EXPECT_EQ(M->Cat->GetCount(), 0);
}

TEST_F(DatCatModule, StreamHooksStoreSelectionsAndAMissingTagPutsTheStreamBack)
{
    TObjectStream s;
    M->StoreToStream(s);
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    s.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    std::vector<uint8_t> tag;
    for (char c : std::string("LOOKUP_4.00")) tag.insert(tag.end(), {static_cast<uint8_t>(c), 0});
    const auto at = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
    ASSERT_NE(at, bytes.end()) << "the selections block follows the calculation parameters";

    TDatCatTestModule reader("DM_CatTestReader", Folder);
    s.SetPosition(0);
    reader.LoadFromStream(s);
    EXPECT_EQ(s.GetPosition(), s.GetSize());

    // The same stream with the selections block spoilt: the reader stops where the block began.
    TObjectStream values;
    M->R_CalcParams->StoreValues(values);
    const int64_t blockStart = 4 + values.GetSize();
    EXPECT_EQ(blockStart, at - bytes.begin());
    std::vector<uint8_t> spoilt(bytes.begin(), bytes.begin() + blockStart);
    for (int i = 0; i < 24; ++i) spoilt.push_back('x');
    TObjectStream bad;
    bad.Write(spoilt.data(), static_cast<int32_t>(spoilt.size()));
    bad.SetPosition(0);
    reader.LoadFromStream(bad);
    EXPECT_EQ(bad.GetPosition(), blockStart);
}

TEST_F(DatCatModule, TheFormHandlerKeepsAFittingFormAndSetsModeTagAndReadOnly)
{
    TComponent host(nullptr);
    TCatItem* user = DatCatItem(*M->Cat, "U");
    TCatItem* predefined = DatCatItem(*M->Cat, "P", true);
    struct TCase {
        TCatItem* Item;
        TCatDisplayMode Mode;
        bool ReadOnly;
    };
    const std::vector<TCase> cases = {
        {user, cdmEditItems, false},          {user, cdmEditandSelectItems, false}, {user, cdmViewItems, true},
        {user, cdmSelectItem, true},          {predefined, cdmEditItems, true},
    };
    TCustomCatItemForm0* form = nullptr;
    for (const TCase& c : cases) {
        M->CatGetFormEx(&host, c.Mode, c.Item, form);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->GetDisplayMode(), c.Mode);
        EXPECT_EQ(form->Tag, c.Item->RegistrationCode());
        EXPECT_EQ(M->PF_Description->GetReadOnly(), c.ReadOnly) << c.Item->GetSymbol() << " " << int(c.Mode);
        EXPECT_EQ(M->R_CatItem->GetLinkedObject(), nullptr);
    }
    EXPECT_EQ(M->FormsMade, 1) << "a form of the item's kind is kept";
    form->Tag = 0;
    M->CatGetFormEx(&host, cdmViewItems, user, form);
    EXPECT_EQ(M->FormsMade, 2) << "a form of another kind is replaced";
    M->CatGetFormEx(&host, cdmViewItems, nullptr, form);
    EXPECT_EQ(form, nullptr);
}

TEST_F(DatCatModule, SelectionLinksTheItemOnlyWhenTheCatalogShowsIt)
{
    TCatItem* item = DatCatItem(*M->Cat, "A");
    struct TCase {
        bool SelectEx, ViewEx;
        TCatDisplayMode Mode;
        bool Linked;
    };
    const std::vector<TCase> cases = {
        {false, false, cdmSelectItem, false}, {false, false, cdmViewItems, false}, {true, false, cdmSelectItem, true},
        {false, true, cdmSelectItem, true},   {false, false, cdmEditItems, true},
    };
    for (const TCase& c : cases) {
        M->Cat->SelectEx = c.SelectEx;
        M->Cat->ViewEx = c.ViewEx;
        M->Cat->DisplayMode = c.Mode;
        M->CatItemSelChange(M->Cat, item, false);
        EXPECT_EQ(M->R_CatItem->GetLinkedObject() == item, c.Linked) << c.SelectEx << c.ViewEx << int(c.Mode);
        EXPECT_EQ(M->GetUpdateCount(), 0);
    }
    M->CatItemSelChange(M->Cat, nullptr, false);
    EXPECT_EQ(M->R_CatItem->GetLinkedObject(), nullptr);
}

TEST_F(DatCatModule, TheCheckCycleRunsOnceASelectionSettlesAndOnlyWhileEditing)
{
    TCatItem* item = DatCatItem(*M->Cat, "A");
    M->Cat->ViewEx = true;
    struct TCase {
        TCatDisplayMode Mode;
        bool Updating;
        int Checks;
    };
    // Editing, a selection checks the item once: the change events of its fields wait for it.
    const std::vector<TCase> cases = {
        {cdmEditItems, false, 1}, {cdmEditandSelectItems, false, 1}, {cdmViewItems, false, 0},
        {cdmSelectItem, false, 0}, {cdmEditItems, true, 0},
    };
    for (const TCase& c : cases) {
        M->Cat->DisplayMode = c.Mode;
        M->Checks = 0;
        if (c.Updating) M->BeginUpdate(false);
        M->CatItemSelChange(M->Cat, item, false);
        if (c.Updating) M->EndUpdate(false);
        EXPECT_EQ(M->Checks, c.Checks) << int(c.Mode) << c.Updating;
        EXPECT_EQ(CatSelChangeCount(), 0);
        EXPECT_FALSE(M->IsUpdating());
    }

    M->Checks = 0;
    M->PF_Description->Change();
    EXPECT_EQ(M->Checks, 1) << "a field change checks the item being edited";
    M->BeginUpdate(false);
    M->CalcCurrentItem();
    M->EndUpdate(false);
    EXPECT_EQ(M->Checks, 1) << "nothing runs while updating";
    const uint8_t refresh = TableRefreshMode;
    M->CalcCurrentItemSafe();
    EXPECT_EQ(M->Checks, 2);
    EXPECT_EQ(TableRefreshMode, refresh);
    EXPECT_EQ(M->R_CatItem->GetLinkedObject(), item) << "the cycle gives back the linked item";
    M->UnlinkItemRecord();
    M->CalcCurrentItem();
    EXPECT_EQ(M->Checks, 2) << "nothing runs without a linked item";
    LowerCatSelChangeCount();
    EXPECT_EQ(CatSelChangeCount(), 0);
}

}  // namespace
