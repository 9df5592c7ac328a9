// The catalog module's dialog components and catalog settings, the error part of the check
// cycle, the item table, the controls' data, the symbol check, viewing and the passes over all
// items.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CatTestItems.h"
#include "calc/DMErrors.h"
#include "calc/DiagLists.h"
#include "datafw/CatCollection.h"
#include "datafw/CatDlg.h"
#include "datafw/CatManagerDlg.h"
#include "catalog/CatProducers.h"
#include "catalog/DMCatProducers.h"
#include "catalog/DMCustomDatCat.h"
#include "common/TestUtil.h"
#include "controls/EditTestUtil.h"
#include "controls/JwClipboard.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBEdit.h"
#include "foundation/EmptyValues.h"
#include "foundation/ErrorsWriter.h"
#include "foundation/FileVerInfo.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Bars.h"
#include "platform/rtl/Files.h"
#include "tables/TabRecord.h"

namespace {

// An item that remembers its error level and can fail its root and owner tests.
class TDatCycleItem : public TCatTestItem {
public:
    int32_t Level = -1;
    bool RootOk = true;
    int Changes = 0;
    // The values the root state was asked with.
    std::vector<int32_t> RootStateAsked;
    void SetErrorLevel(int32_t Value) override { Level = Value; }
    bool IsRootOk() override { return RootOk; }
    bool GetRootState(bool& Flag, TIntPair&, int32_t Extra) override
    {
        RootStateAsked.push_back(Extra);
        Flag = true;
        return true;
    }
    void Changed() override { ++Changes; }
};

// A product module whose data and calculation checks post scripted entries.
class TDatCycleModule : public TDM_CustomDatCat {
public:
    TDatCycleModule(const std::string& Name, const std::string& Folder, int32_t ClipboardCode = 0)
        : TDM_CustomDatCat(nullptr), FCode(ClipboardCode)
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
    int32_t GetClipboardFormatCode() override { return FCode; }
    TFileVerInfo Signatures{true, "HVCATTEST1.0"};
    // Kinds of the entries each check posts; a negative kind raises instead.
    std::vector<int> DataLevels;
    std::vector<int> CalcLevels;

protected:
    void CheckItemData(TCatItem*) override { Post(DataLevels); }
    void CheckItemCalc(TCatItem*) override { Post(CalcLevels); }

private:
    static void Post(const std::vector<int>& Levels)
    {
        for (int kind : Levels) {
            if (kind < 0) throw std::runtime_error("check failed");
            GetErrorsWriter()->AddFieldEntry(-1, "x", static_cast<uint8_t>(kind), {});
        }
    }
    int32_t FCode;
};

TDatCycleItem* DatCycleItem(TCustomCat& Cat, const std::string& Symbol)
{
    auto* item = new TDatCycleItem;
    item->SetSymbol(Symbol);
    Cat.AddItem(item, true);
    return item;
}

class DatCatCycle : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterCatTestItems();
        Folder = TempPath("dmcycle-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        ForceDirectories(Folder);
        M = std::make_unique<TDatCycleModule>("DM_CatCycleTest", Folder);
        GetErrorsWriter()->Clear();
    }
    void TearDown() override
    {
        GetErrorsWriter()->Clear();
        DM_Errors().ItemErrData.Clear();
    }
    std::string Folder;
    std::unique_ptr<TDatCycleModule> M;
};

// Throws from the window factory: the view fails inside the dialog.
class TDatCycleFailingWindows {
public:
    TDatCycleFailingWindows()
    {
        SetCatWindowFactory([](TCatWindowKind, TComponent*, TComponent*) -> TCustomCatDlgForm* {
            throw Exception("no window");
        });
    }
    ~TDatCycleFailingWindows() { SetCatWindowFactory(nullptr); }
    TDatCycleFailingWindows(const TDatCycleFailingWindows&) = delete;
    TDatCycleFailingWindows& operator=(const TDatCycleFailingWindows&) = delete;
};

TEST_F(DatCatCycle, TheCatalogsAreWiredToTheirDialogsAndTheModulesSignature)
{
    EXPECT_EQ(M->Cat->GetSelectCatDlg(), M->CatDlg);
    EXPECT_EQ(M->Cat->GetViewCatDlg(), M->CatDlg);
    EXPECT_EQ(M->Cat->GetEditCatDlg(), M->CatDlg);
    EXPECT_EQ(M->Cat->GetCatManagerDlg(), M->CatManDlg);
    EXPECT_EQ(M->IndCat->GetSelectCatDlg(), M->IndCatDlg);
    EXPECT_EQ(M->IndCat->GetViewCatDlg(), M->IndCatDlg);
    EXPECT_EQ(M->IndCat->GetEditCatDlg(), nullptr);
    EXPECT_EQ(M->IndCat->GetCatManagerDlg(), M->IndCatManDlg);
    EXPECT_EQ(M->CatManDlg->SelNoLimit, 48);
    EXPECT_EQ(M->CatManDlg->DesCaption, "Выбранные элементы");
    EXPECT_EQ(M->Cat->GetFileVerInfo(), &M->Signatures);
    EXPECT_EQ(M->IndCat->GetFileVerInfo(), &M->Signatures);
    EXPECT_EQ(M->Cat->Filter, "Все файлы (*.*)|*.*|xxx (*.xxx)|*.xxx");
    EXPECT_EQ(M->IndCat->GetTabImageIndex(), 4);
    EXPECT_FALSE(M->Cat->HasClipboardFormat()) << "code 0 registers no format";

    for (TCatDlg* d : {M->CatDlg, M->IndCatDlg}) EXPECT_TRUE(HasCatOption(d->GetOptions(), voInfoItemBtn));
    M->DisableExtendedDialogs();
    for (TCatDlg* d : {M->CatDlg, M->IndCatDlg}) EXPECT_FALSE(HasCatOption(d->GetOptions(), voInfoItemBtn));
    for (TCatManagerDlg* d : {M->CatManDlg, M->IndCatManDlg})
        EXPECT_FALSE(HasCatOption(d->GetOptions(), voInfoItemBtn));
    EXPECT_TRUE(HasCatOption(M->CatDlg->GetOptions(), voProd));
    EXPECT_FALSE(M->Cat->SelectEx || M->Cat->ViewEx || M->IndCat->SelectEx || M->IndCat->ViewEx);

    // A code no product catalog takes: the registry keeps each code for the whole run.
    TDatCycleModule coded("DM_CatCycleCoded", Folder, 10099);
    EXPECT_EQ(coded.Cat->GetClipboardFormat(), 10099);
    EXPECT_EQ(GetClipboardFormatCaption(10099), "Pompy");
}

TEST_F(DatCatCycle, TheChecksOfTheEditedItemFeedTheErrorLevel)
{
    TDatCycleItem* item = DatCycleItem(*M->Cat, "A");
    M->Cat->ViewEx = true;
    M->Cat->DisplayMode = cdmEditItems;
    // Posted outside a check: it goes to the program's writer, not to the item's entries.
    TCustomErrorsWriter* global = GetErrorsWriter();
    global->AddFieldEntry(-1, "stale", 8, {});
    struct TCase {
        const char* Name;
        std::vector<int> Data, Calc;
        uint8_t Kind;
    };
    // The data check starts a fresh list; the calculation check adds to it.
    const std::vector<TCase> cases = {
        {"clean", {}, {}, 0},
        {"data", {6}, {}, 6},
        {"calculation", {}, {4}, 4},
        {"both", {3}, {8}, 8},
    };
    for (const TCase& c : cases) {
        M->DataLevels = c.Data;
        M->CalcLevels = c.Calc;
        M->CatItemSelChange(M->Cat, item, false);
        const int32_t level = c.Kind == 0 ? EmptyInt : c.Kind - 1;
        EXPECT_EQ(DM_Errors().ItemErrData.GetWriter().GetMaxKind(), c.Kind) << c.Name;
        EXPECT_EQ(item->Level, level) << c.Name;
        EXPECT_EQ(DM_Errors().PF_ErrorLevel.Value, level) << c.Name;
        EXPECT_EQ(DM_Errors().PF_ErrorLevel.Color, c.Kind ? ErrorLevelFieldColor(c.Kind) : clWindow) << c.Name;
        EXPECT_EQ(DM_Errors().PF_ErrorLevel.Visible, c.Kind != 0) << c.Name;
        EXPECT_EQ(DM_Errors().ItemErrData.GetItem(), item) << c.Name;
    }
    EXPECT_EQ(GetErrorsWriter(), global) << "the program's writer is back after the checks";
}

TEST_F(DatCatCycle, AFailingCheckStillRestoresTheLinkTheCountAndTheDisplay)
{
    TDatCycleItem* item = DatCycleItem(*M->Cat, "A");
    M->Cat->DisplayMode = cdmEditItems;
    M->LinkObject(item);
    TCustomErrorsWriter* global = GetErrorsWriter();
    for (const auto& [data, calc] : std::vector<std::pair<std::vector<int>, std::vector<int>>>{{{4, -1}, {}},
                                                                                                {{}, {4, -1}}}) {
        M->DataLevels = data;
        M->CalcLevels = calc;
        DM_Errors().PF_ErrorLevel = {};
        EXPECT_THROW(M->CalcCurrentItem(), std::runtime_error);
        EXPECT_EQ(M->GetUpdateCount(), 0);
        EXPECT_EQ(M->R_CatItem->GetLinkedObject(), item);
        EXPECT_EQ(DM_Errors().PF_ErrorLevel.Value, 3) << "the level found before the failure is shown";
        EXPECT_EQ(item->Level, 3);
        EXPECT_EQ(GetErrorsWriter(), global) << "the program's writer is back";
        EXPECT_FALSE(ErrorCheckRunning());
    }
}

TEST_F(DatCatCycle, TheItemTableCountsInsertsAndDeletesTheCatalogsItems)
{
    DatCycleItem(*M->Cat, "A");
    TDatCycleItem* b = DatCycleItem(*M->Cat, "B");
    int32_t count = 0;
    M->TD_CatItems->OnGetCount(M->TD_CatItems, count);
    EXPECT_EQ(count, 2);
    TObject* row = nullptr;
    M->TD_CatItems->OnGetRecordLinkedObject(M->TD_CatItems, 1, row);
    EXPECT_EQ(row, b);

    bool ok = true;
    M->TD_CatItems->OnInsRow(M->TD_CatItems, 0, ok);
    EXPECT_FALSE(ok) << "a catalog without a class of new items makes none";
    M->Cat->NewItemClass = [] { return new TDatCycleItem; };
    M->TD_CatItems->OnInsRow(M->TD_CatItems, 1, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(M->Cat->GetCount(), 3);

    M->LinkObject(b);
    M->TD_CatItems->OnDelRow(M->TD_CatItems, M->Cat->GetCollection()->IndexOf(b), ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(M->Cat->GetCount(), 2);
    EXPECT_EQ(M->R_CatItem->GetLinkedObject(), nullptr) << "the record lets go of a deleted item";
    M->TD_CatItems->OnDelRow(M->TD_CatItems, 7, ok);
    EXPECT_FALSE(ok);
}

TEST_F(DatCatCycle, TheControlsDataReachTheItemAsTheValidateModeSays)
{
    TDatCycleItem* item = DatCycleItem(*M->Cat, "A");
    struct TCase {
        TValidateMode Mode;
        bool Result;
    };
    for (const TCase& c : {TCase{vm_NoValidate, true}, TCase{vm_Validate, true}, TCase{vm_OnlyValidate, true}}) {
        bool modified = false;
        EXPECT_EQ(M->Cat->GetDataFromControls(item, false, c.Mode, modified), c.Result) << int(c.Mode);
        EXPECT_EQ(M->R_CatItem->GetLinkedObject(), item);
        EXPECT_FALSE(modified) << "no control was edited";
    }

    // Taking the data when the selection moves keeps the catalog's own modified state.
    for (bool wasModified : {false, true}) {
        M->Cat->SetModified(wasModified);
        M->CatItemSelChange(M->Cat, item, true);
        EXPECT_EQ(M->Cat->IsModified(), wasModified);
        EXPECT_EQ(M->GetUpdateCount(), 0);
    }
}

TEST_F(DatCatCycle, ASymbolAnotherItemCarriesIsRefusedWith1951)
{
    DatCycleItem(*M->Cat, "A");
    TDatCycleItem* b = DatCycleItem(*M->Cat, "B");
    M->LinkObject(b);
    struct TCase {
        const char* Text;
        bool ReadOnly;
        bool Accepted;
    };
    const std::vector<TCase> cases = {{"C", false, true}, {"A", false, false}, {"B", false, true}, {"A", true, true}};
    for (const TCase& c : cases) {
        M->PF_Symbol->SetReadOnly(c.ReadOnly);
        uint8_t result = 0;
        bool useDefault = true;
        const size_t before = SilentLogText().size();
        M->PF_SymbolCheckText(M->PF_Symbol, true, true, c.Text, result, useDefault);
        EXPECT_EQ(result == 0, c.Accepted) << c.Text << c.ReadOnly;
        EXPECT_FALSE(useDefault);
        const std::string said = SilentLogText().substr(before);
        EXPECT_EQ(said.find("уже есть элемент с символом") != std::string::npos, !c.Accepted) << said;
    }
    M->PF_Symbol->SetReadOnly(false);
}

TEST_F(DatCatCycle, ViewingEndsWithNoItemSelectedAlsoWhenTheViewFails)
{
    TDatCycleItem* item = DatCycleItem(*M->Cat, "A");
    M->LinkObject(item);
    std::string result;
    {
        TDatCycleFailingWindows failing;
        EXPECT_THROW(M->ViewCatItem("A", nullptr, result), Exception);
    }
    EXPECT_EQ(M->R_CatItem->GetLinkedObject(), nullptr);
    M->LinkObject(item);
    M->ViewCatItem("A", nullptr, result);
    EXPECT_EQ(M->R_CatItem->GetLinkedObject(), nullptr);
    EXPECT_EQ(result, "A");
}

TEST_F(DatCatCycle, PassesOverAllItemsFollowTheMask)
{
    TDatCycleItem* a = DatCycleItem(*M->Cat, "A");
    TDatCycleItem* b = DatCycleItem(*M->Cat, "B");
    b->RootOk = false;
    b->Flags |= 0x10;
    struct TCase {
        uint64_t Mask;
        bool Passed;
    };
    for (const TCase& c : {TCase{0, false}, TCase{0x10, false}, TCase{0x20, true}})
        EXPECT_EQ(M->Cat->CheckItemsRoot(c.Mask), c.Passed) << c.Mask;
    EXPECT_TRUE(M->CheckItemsRoots(0)) << "the module's root pass always answers true";
    M->ChangeItems();
    EXPECT_EQ(a->Changes, 1);
    EXPECT_EQ(b->Changes, 1);
    EXPECT_TRUE(M->UpdateItems());
}

TEST_F(DatCatCycle, EditingAtAControlLoadsTheCatalogAndKeepsTheUsersItemsApart)
{
    {
        TCat file(nullptr);
        auto* item = new TDatCycleItem;
        item->SetSymbol("A");
        file.AddItem(item, true);
        ASSERT_TRUE(file.SaveToFile(IncludeTrailingPathDelimiter(M->DataFolder) + "Pompy.pum", &M->Signatures));
    }
    M->LoadCatalogs(1, false, true, true);
    ASSERT_TRUE(M->Cat->NeedsLoading());
    std::string result;
    M->EditCatItemAt("A", nullptr, result, 0);
    EXPECT_FALSE(M->Cat->NeedsLoading());
    EXPECT_EQ(result, "A") << "without a window the symbol stays";
    EXPECT_TRUE(FileExists(IncludeTrailingPathDelimiter(M->SharedDataFolder) + "Pompy.pum"));

    std::string told = "none";
    TObject data;
    TObject* toldData = nullptr;
    M->EditCatItem("A", [&](TObject* Data, const std::string& Symbol) { toldData = Data, told = Symbol; }, &data);
    EXPECT_EQ(told, "A");
    EXPECT_EQ(toldData, &data);
}

TEST_F(DatCatCycle, TheRootPassSettlesTheUnnamedItemsFirst)
{
    TDatCycleItem* named = DatCycleItem(*M->Cat, "A");
    TDatCycleItem* unnamed = DatCycleItem(*M->Cat, "");
    named->RootOk = false;
    EXPECT_TRUE(M->CheckItemsRoots(0));
    EXPECT_EQ(unnamed->RootStateAsked, std::vector<int32_t>{0});
    EXPECT_TRUE(named->RootStateAsked.empty()) << "a named item only has its root checked";
}

// A window that notes how it was opened and confirms the symbol it was given or one of its own.
class TDatCycleChooser : public TCustomCatDlgForm {
public:
    TDatCycleChooser(TComponent* AOwner, const std::function<void(TDatCycleChooser&)>& Seen)
        : TCustomCatDlgForm(AOwner), FSeen(Seen)
    {
    }
    int ShowModal() override
    {
        FSeen(*this);
        return mrOk;
    }

private:
    std::function<void(TDatCycleChooser&)> FSeen;
};

TEST_F(DatCatCycle, ABarButtonStaysDownWhileItsWindowIsOpen)
{
    TdxBarButton button(nullptr, nullptr);
    bool downMeanwhile = false, withoutControl = true;
    int32_t extra = -1;
    SetCatWindowFactory([&](TCatWindowKind, TComponent*, TComponent* AOwner) -> TCustomCatDlgForm* {
        return new TDatCycleChooser(AOwner, [&](TDatCycleChooser& W) {
            downMeanwhile = button.GetDown();
            withoutControl = W.WithoutControl;
            extra = W.ExtraValue;
            W.SymbolText = "A";
        });
    });
    DatCycleItem(*M->Cat, "A");
    TForm form(nullptr);
    M->EditCatItemFromButton(7, 0, &form, &button);
    SetCatWindowFactory(nullptr);
    EXPECT_TRUE(downMeanwhile);
    EXPECT_FALSE(button.GetDown()) << "the button comes up with the window";
    EXPECT_FALSE(withoutControl) << "the window opens at the form";
    EXPECT_EQ(extra, 7);
    EXPECT_TRUE(FileExists(IncludeTrailingPathDelimiter(M->SharedDataFolder) + "Pompy.pum"))
        << "the user's items are kept apart after the edit";
}

TEST_F(DatCatCycle, TheNotUpdatedMarkReadsTakAndATakenSymbolKeepsTheFocus)
{
    TDM_CatProducers producers;
    TGlobalOverride<TDM_CatProducers> current(DM_CatProducers, &producers);
    auto* old = new TCatProdItem;
    old->SetSymbol("OLD");
    old->SetNotUpdated(true);
    producers.Cat->AddItem(old, true);
    TDatCycleItem* a = DatCycleItem(*M->Cat, "A");
    TDatCycleItem* b = DatCycleItem(*M->Cat, "B");
    a->SetProducer("old");
    b->SetProducer("NEW");
    M->LinkObject(a);
    EXPECT_EQ(M->PF_NotUpdated->GetAsString(), "Tak") << "the item's producer no longer updates its data";
    M->UpdateControls();
    EXPECT_TRUE(M->PF_NotUpdated->GetVisible());
    EXPECT_EQ(M->PF_Producer->GetOwnBackGroundColor(), clRed);
    M->LinkObject(b);
    EXPECT_EQ(M->PF_NotUpdated->GetAsString(), "");
    M->UpdateControls();
    EXPECT_FALSE(M->PF_NotUpdated->GetVisible());

    M->Cat->DisplayMode = cdmEditItems;
    TEditForm host;
    auto* edit = host.Add<TJwDBEdit>(8, 150);
    edit->SetJwField(M->PF_Symbol);
    host.Show();
    {
        TLogWatch log;
        host.TypeInto(edit, "A");
        Application->ProcessMessages();
        EXPECT_TRUE(edit->Focused()) << "the taken symbol stays in its edit";
        EXPECT_NE(log.Text().find("уже есть элемент с символом"), std::string::npos) << log.Text();
        EXPECT_EQ(b->GetSymbol(), "B");
    }
    host.TypeInto(edit, "C");
    Application->ProcessMessages();
    EXPECT_FALSE(edit->Focused());
    EXPECT_EQ(b->GetSymbol(), "C");
    edit->SetJwField(nullptr);
    M->UnlinkItemRecord();
}

}  // namespace
