// The catalog dialogs: which dialog and window a catalog call opens, what the window is told, how
// the simple and extended windows swap, the in-dialog flag, and the manager dialog's selection.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CatTestItems.h"
#include "datafw/CatDlg.h"
#include "datafw/CatManagerDlg.h"
#include "datafw/CustomCat.h"
#include "common/TestUtil.h"
#include "foundation/FileVerInfo.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StringList.h"

namespace {

// What a test window answers: its modal result and the symbol it leaves.
struct TCatDlgTestAnswer {
    TModalResult Result = mrOk;
    std::string Symbol;
    // Runs inside the window's modal loop (nested calls, failures).
    std::function<void()> During;
};

// One window opened by a dialog, as the window saw it when it was shown.
struct TCatDlgTestOpening {
    TCatWindowKind Kind;
    TCustomCat* Cat;
    std::string Symbol;
    std::string Caption;
    bool InDialog;
    TCatDisplayMode Mode;
    size_t LogSize;
};

class TCatDlgTestWindow;

// Registers windows that close at once with scripted answers and records every opening.
class TCatDlgTestWindows {
public:
    TCatDlgTestWindows()
    {
        SetCatWindowFactory([this](TCatWindowKind Kind, TComponent*, TComponent* AOwner) {
            return NewWindow(Kind, AOwner);
        });
    }
    ~TCatDlgTestWindows() { SetCatWindowFactory(nullptr); }
    TCatDlgTestWindows(const TCatDlgTestWindows&) = delete;
    TCatDlgTestWindows& operator=(const TCatDlgTestWindows&) = delete;

    std::vector<TCatDlgTestAnswer> Answers;
    std::vector<TCatDlgTestOpening> Opened;
    // Set up the named controls a real window has.
    bool WithControls = false;
    TCatDlgTestWindow* Last = nullptr;
    std::vector<TCatDlgTestWindow*> Modeless;

private:
    TCustomCatDlgForm* NewWindow(TCatWindowKind Kind, TComponent* AOwner);
};

class TCatDlgTestWindow : public TCustomCatDlgForm {
public:
    TCatDlgTestWindow(TComponent* AOwner, TCatDlgTestWindows& Windows, TCatWindowKind Kind)
        : TCustomCatDlgForm(AOwner), FWindows(Windows), FKind(Kind)
    {
    }
    int ShowModal() override
    {
        Note();
        TCatDlgTestAnswer a;
        if (!FWindows.Answers.empty()) {
            a = FWindows.Answers.front();
            FWindows.Answers.erase(FWindows.Answers.begin());
        }
        if (a.During) a.During();
        SymbolText = a.Symbol;
        return a.Result;
    }
    void Note()
    {
        FWindows.Opened.push_back(
            {FKind, Cat, SymbolText, GetCaption(), Cat->InDialog, Cat->DisplayMode, SilentLogText().size()});
    }
    bool Visible(const char* Name) const { return dynamic_cast<TControl*>(FindComponent(Name))->GetVisible(); }

private:
    TCatDlgTestWindows& FWindows;
    TCatWindowKind FKind;
};

TCustomCatDlgForm* TCatDlgTestWindows::NewWindow(TCatWindowKind Kind, TComponent* AOwner)
{
    auto* w = new TCatDlgTestWindow(AOwner, *this, Kind);
    if (WithControls) {
        for (const char* name : {"Btn_DKman", "Btn_Info", "ED_Producer", "L_Prod", "CB_SelTyp", "Btn_Select"}) {
            auto* b = new TButton(w);
            b->SetName(name);
        }
        auto* cancel = new TBitBtn(w);
        cancel->SetName("Btn_Cancel");
        auto* label = new TLabel(w);
        label->SetName("SymboleItems");
    }
    Last = w;
    return w;
}

TCatTestItem* CatDlgItem(TCustomCat& Cat, const std::string& Symbol)
{
    auto* item = new TCatTestItem;
    item->SetSymbol(Symbol);
    Cat.AddItem(item, false);
    return item;
}

class CatDialogs : public testing::Test {
protected:
    void SetUp() override
    {
        Cat.Caption = "Pumps";
        Dlg.SetCaption("Choose a pump");
        Cat.SetSelectCatDlg(&Dlg);
        Cat.SetViewCatDlg(&Dlg);
        Cat.SetEditCatDlg(&Dlg);
        CatDlgItem(Cat, "A");
        CatDlgItem(Cat, "B");
    }
    std::string LogSince(size_t Size) const { return SilentLogText().substr(Size); }

    TCatDlgTestWindows Windows;
    TCatDlg Dlg{nullptr};
    TCat Cat{nullptr};
};

TEST(CatDialogsMissing, EachOperationNamesTheDialogItLacks)
{
    TCatDlgTestWindows windows;
    TCat cat(nullptr);
    struct Case {
        const char* Operation;
        std::function<void(std::string&)> Run;
        const char* Message;  // nullptr: none
    };
    const std::vector<Case> cases = {
        {"select", [&](std::string& r) { cat.SelectItem("A", nullptr, r); }, "The SelectCatDlg is not connected."},
        {"select of types", [&](std::string& r) { cat.SelectItemOfTypes("A", nullptr, r); },
         "The SelectCatDlg is not connected."},
        {"view", [&](std::string& r) { cat.ViewItem("A", nullptr, r); }, "The ViewCatDlg is not connected."},
        {"edit at", [&](std::string& r) { cat.EditItemAt("A", true, r, nullptr, nullptr, nullptr, 0); },
         "The EditCatDlg is not connected."},
        {"edit", [&](std::string& r) { cat.EditItem("A", nullptr, r); }, nullptr},
    };
    for (const Case& c : cases) {
        const size_t before = SilentLogText().size();
        std::string result = "stale";
        c.Run(result);
        EXPECT_EQ(result, "") << c.Operation;
        const std::string said = SilentLogText().substr(before);
        if (c.Message)
            EXPECT_NE(said.find(c.Message), std::string::npos) << c.Operation << ": " << said;
        else
            EXPECT_EQ(said, "") << c.Operation;
    }
    EXPECT_TRUE(windows.Opened.empty());
    // The plain entry of the fields gives nothing either.
    EXPECT_EQ(cat.SelectItem("A"), "");
}

TEST_F(CatDialogs, TheSimpleWindowAnswersTheChosenSymbolOnlyWhenConfirmed)
{
    struct Case {
        const char* Name;
        TModalResult Result;
        std::string Left;
        std::string Expected;
    };
    const std::vector<Case> cases = {
        {"OK", mrOk, "B", "B"},
        {"cancel", mrCancel, "B", " a "},
        {"OK without a symbol", mrOk, "", " a "},
    };
    for (const Case& c : cases) {
        Windows.Answers = {{c.Result, c.Left, {}}};
        Windows.Opened.clear();
        std::string result;
        Cat.SelectItem(" a ", nullptr, result);
        EXPECT_EQ(result, c.Expected) << c.Name;
        ASSERT_EQ(Windows.Opened.size(), 1u) << c.Name;
        EXPECT_EQ(Windows.Opened[0].Kind, cwkSimple) << c.Name;
        EXPECT_EQ(Windows.Opened[0].Symbol, "a") << "the window gets the trimmed symbol";
        EXPECT_EQ(Windows.Opened[0].Caption, "Choose a pump");
        EXPECT_TRUE(Windows.Opened[0].InDialog);
        EXPECT_EQ(Windows.Opened[0].Mode, cdmSelectItem);
        EXPECT_FALSE(Cat.InDialog) << c.Name << ": the flag is put back";
        EXPECT_EQ(Dlg.GetOwnWindow(), nullptr);
    }
    // The field's entry: empty when nothing new was chosen.
    Windows.Answers = {{mrCancel, "", {}}};
    EXPECT_EQ(Cat.SelectItem("A"), "");
    Windows.Answers = {{mrOk, "B", {}}};
    EXPECT_EQ(Cat.SelectItem("A"), "B");
}

TEST_F(CatDialogs, TheSwitchResultOpensTheOtherWindowAndIsRememberedPerMode)
{
    struct Case {
        const char* Name;
        std::function<void(std::string&)> Run;
        bool TCustomCat::* Flag;
    };
    const std::vector<Case> cases = {
        {"select", [&](std::string& r) { Cat.SelectItem("A", nullptr, r); }, &TCustomCat::SelectEx},
        {"view", [&](std::string& r) { Cat.ViewItem("A", nullptr, r); }, &TCustomCat::ViewEx},
    };
    for (const Case& c : cases) {
        Cat.SelectEx = Cat.ViewEx = false;
        // The simple window asks for the extended one on item B; that one confirms C.
        Windows.Answers = {{mrCatSwitchWindow, "B", {}}, {mrOk, "C", {}}};
        Windows.Opened.clear();
        std::string result;
        c.Run(result);
        EXPECT_EQ(result, "C") << c.Name;
        ASSERT_EQ(Windows.Opened.size(), 2u) << c.Name;
        EXPECT_EQ(Windows.Opened[0].Kind, cwkSimple);
        EXPECT_EQ(Windows.Opened[1].Kind, cwkExtended);
        EXPECT_EQ(Windows.Opened[1].Symbol, "B") << c.Name << ": the extended window opens on the item";
        EXPECT_TRUE(Cat.*c.Flag) << c.Name;

        // The next call opens the extended window first; switching back clears the flag.
        Windows.Answers = {{mrCatSwitchWindow, "B", {}}, {mrCancel, "", {}}};
        Windows.Opened.clear();
        c.Run(result);
        EXPECT_EQ(result, "B") << c.Name;
        ASSERT_EQ(Windows.Opened.size(), 2u) << c.Name;
        EXPECT_EQ(Windows.Opened[0].Kind, cwkExtended);
        EXPECT_EQ(Windows.Opened[1].Kind, cwkSimple);
        EXPECT_FALSE(Cat.*c.Flag) << c.Name;
    }
    EXPECT_EQ(Cat.DisplayMode, cdmSelectItem) << "the catalog's mode is put back";
}

TEST_F(CatDialogs, TheViewDialogCanForbidTheExtendedWindow)
{
    Cat.SelectEx = Cat.ViewEx = true;
    Dlg.SetOptions(Dlg.GetOptions() | CatOption(voNoViewEx));
    EXPECT_FALSE(Cat.GetSelectEx());
    EXPECT_FALSE(Cat.GetViewEx());
    Windows.Answers = {{mrCancel, "", {}}};
    std::string result;
    Cat.SelectItem("A", nullptr, result);
    ASSERT_EQ(Windows.Opened.size(), 1u);
    EXPECT_EQ(Windows.Opened[0].Kind, cwkSimple);

    // A catalog linked later takes the effective values.
    TCat linked(nullptr);
    linked.SelectEx = linked.ViewEx = true;
    Cat.SetLinkedCat(&linked);
    EXPECT_FALSE(linked.SelectEx);
    EXPECT_FALSE(linked.ViewEx);
}

TEST_F(CatDialogs, EditingOpensTheExtendedWindowUnlessACatalogWindowRuns)
{
    Windows.Answers = {{mrOk, "B", {}}};
    std::string result;
    Cat.EditItem("A", nullptr, result);
    EXPECT_EQ(result, "B");
    ASSERT_EQ(Windows.Opened.size(), 1u);
    EXPECT_EQ(Windows.Opened[0].Kind, cwkExtended);
    EXPECT_EQ(Windows.Opened[0].Mode, cdmEditandSelectItems);
    EXPECT_TRUE(Cat.ViewEx) << "editing makes the extended window the view's choice";

    // A request made while a window runs gets the simple window.
    std::string nested;
    Windows.Opened.clear();
    Windows.Answers = {{mrOk, "A", [&] { Cat.EditItem("A", nullptr, nested); }}, {mrOk, "B", {}}};
    Cat.SelectEx = false;
    Cat.SelectItem("A", nullptr, result);
    ASSERT_EQ(Windows.Opened.size(), 2u);
    EXPECT_EQ(Windows.Opened[1].Kind, cwkSimple);
    EXPECT_EQ(Windows.Opened[1].Mode, cdmEditandSelectItems);
    EXPECT_EQ(nested, "B");
    EXPECT_FALSE(Cat.InDialog);
    EXPECT_EQ(Cat.DisplayMode, cdmSelectItem);
}

TEST_F(CatDialogs, AFailingWindowStillRestoresTheFlagsAndTheMode)
{
    Cat.DisplayMode = cdmViewItems;
    Windows.Answers = {{mrOk, "", [] { throw std::runtime_error("window failed"); }}};
    std::string result;
    EXPECT_THROW(Cat.SelectItem("A", nullptr, result), std::runtime_error);
    EXPECT_FALSE(Cat.InDialog);
    EXPECT_EQ(Dlg.GetOwnWindow(), nullptr);
    EXPECT_EQ(Cat.DisplayMode, cdmViewItems);
}

TEST_F(CatDialogs, AModelessEditWindowKeepsTheFlagUntilItGoes)
{
    std::string result;
    Cat.EditItemAt("A", false, result, nullptr, nullptr, nullptr, 7);
    EXPECT_EQ(result, "A") << "the call returns at once";
    TCatDlgTestWindow* w = Windows.Last;
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->NoModalLoop);
    EXPECT_EQ(w->GetFormStyle(), fsStayOnTop);
    EXPECT_EQ(w->ExtraValue, 7);
    EXPECT_TRUE(w->WithoutControl);
    EXPECT_TRUE(Cat.InDialog);
    EXPECT_EQ(Dlg.GetWindow(), w);
    delete w;
    EXPECT_FALSE(Cat.InDialog);
    EXPECT_EQ(Dlg.GetWindow(), nullptr);
}

TEST_F(CatDialogs, TheWindowShowsTheControlsOfTheOptionsAndTheMode)
{
    Windows.WithControls = true;
    Dlg.SetOptions(CatOption(voInfoItemBtn) | CatOption(voSeltyp));
    Dlg.SetListCaption("Symbols");
    struct Seen {
        bool Info, Producer, Types, Select, Manager;
        TBitBtnKind Cancel;
        std::string Label;
    } seen{};
    auto look = [&] {
        TCatDlgTestWindow* w = Windows.Last;
        seen = {w->Visible("Btn_Info"),
                w->Visible("ED_Producer"),
                w->Visible("CB_SelTyp"),
                w->Visible("Btn_Select"),
                w->Visible("Btn_DKman"),
                dynamic_cast<TBitBtn*>(w->FindComponent("Btn_Cancel"))->GetKind(),
                dynamic_cast<TControl*>(w->FindComponent("SymboleItems"))->GetCaption()};
    };
    std::string result;
    Windows.Answers = {{mrCancel, "", look}};
    Cat.SelectItem("A", nullptr, result);
    EXPECT_TRUE(seen.Info);
    EXPECT_FALSE(seen.Producer);
    EXPECT_TRUE(seen.Types);
    EXPECT_TRUE(seen.Select);
    EXPECT_FALSE(seen.Manager);
    EXPECT_EQ(seen.Cancel, bkCancel);
    EXPECT_EQ(seen.Label, "Symbols");

    Windows.Answers = {{mrCancel, "", look}};
    Cat.ViewItem("A", nullptr, result);
    EXPECT_FALSE(seen.Select) << "nothing to choose while viewing";
    EXPECT_EQ(seen.Cancel, bkClose);
}

TEST_F(CatDialogs, ViewingAMissingSymbolSaysSoBeforeTheWindowOpens)
{
    const size_t before = SilentLogText().size();
    Windows.Answers = {{mrCancel, "", {}}};
    Cat.ViewItemBySymbol("Z9");
    ASSERT_EQ(Windows.Opened.size(), 1u);
    const std::string said = LogSince(before);
    EXPECT_NE(said.find("В каталоге 'Pumps' нет элемента с символом 'Z9'."), std::string::npos) << said;
    EXPECT_GT(Windows.Opened[0].LogSize, before) << "the message comes first";
    EXPECT_EQ(Windows.Opened[0].Mode, cdmViewItems);

    // A symbol the catalog holds opens the window without a word.
    const size_t again = SilentLogText().size();
    Windows.Answers = {{mrCancel, "", {}}};
    Cat.ViewItemBySymbol("B");
    EXPECT_EQ(LogSince(again), "");
    EXPECT_EQ(Windows.Opened.size(), 2u);
}

TEST_F(CatDialogs, TheNotifyVariantsTellOnlyANewChoice)
{
    std::vector<std::string> told;
    TObject form;
    auto callback = [&](TObject* Form, TObject* Sender, const std::string& Symbol, TObject*) {
        EXPECT_EQ(Form, &form);
        EXPECT_EQ(Sender, &Cat);
        told.push_back(Symbol);
    };
    std::string result;
    for (const std::string& left : {std::string("B"), std::string("A"), NothingChosen}) {
        Windows.Answers = {{mrOk, left, {}}};
        Cat.SelectItemNotify("A", nullptr, result, callback, &form);
        Windows.Answers = {{mrOk, left, {}}};
        Cat.SelectItemEx("A", nullptr, result, callback, &form);
        Windows.Answers = {{mrOk, left, {}}};
        Cat.EditItemNotify("A", nullptr, result, callback, &form);
    }
    EXPECT_EQ(told, (std::vector<std::string>{"B", "B", "B"}));
}

TEST_F(CatDialogs, TheCurrentDialogFollowsTheModeAndDialogsForgetEachOther)
{
    TCatDlg select(nullptr), view(nullptr);
    TCat cat(nullptr);
    cat.SetViewCatDlg(&view);
    cat.DisplayMode = cdmSelectItem;
    EXPECT_EQ(cat.GetCurrentDialog(), &view) << "no select dialog: the view dialog";
    cat.SetSelectCatDlg(&select);
    EXPECT_EQ(cat.GetCurrentDialog(), &select);
    cat.DisplayMode = cdmEditItems;
    EXPECT_EQ(cat.GetCurrentDialog(), &select) << "no edit dialog: the select dialog";
    cat.DisplayMode = cdmViewItems;
    EXPECT_EQ(cat.GetCurrentDialog(), &view);

    {
        TCatDlg gone(nullptr);
        cat.SetEditCatDlg(&gone);
        gone.SetCatalog(&cat);
    }
    EXPECT_EQ(cat.GetEditCatDlg(), nullptr);
    {
        TCat gone(nullptr);
        select.SetCatalog(&gone);
    }
    EXPECT_EQ(select.GetCatalog(), nullptr);
}

TEST_F(CatDialogs, AWindowOfTheLinkOwnerServesTheLinkedCatalogsDialog)
{
    TCat linked(nullptr);
    TCatDlg linkedDlg(nullptr);
    linkedDlg.SetCatalog(&linked);
    Cat.SetLinkedCat(&linked);
    TCustomCatDlgForm* seen = nullptr;
    Windows.Answers = {{mrCancel, "", [&] { seen = linkedDlg.GetWindow(); }}};
    std::string result;
    Cat.SelectItem("A", nullptr, result);
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(seen, Windows.Last);
    EXPECT_EQ(linkedDlg.GetWindow(), nullptr);
}

TEST(CatDialogsIndex, ASmallCatalogHandsTheCallToItsLargerIndexCatalog)
{
    RegisterCatTestItems();
    TCatDlgTestWindows windows;
    TFileVerInfo signatures{true, "HVCATTEST1.0"};
    const std::string file = TempPath("catdlg-index.cat");
    {
        TCat full(nullptr);
        for (int i = 0; i < 500; ++i) CatDlgItem(full, "P" + std::to_string(i));
        ASSERT_TRUE(full.SaveToFile(file, &signatures));
    }
    TIndCat index(nullptr);
    index.LoadFromFile(file, &signatures, 1, true);
    ASSERT_EQ(index.GetCount(), 500);
    TCat recent(nullptr), pictures(nullptr);
    for (int i = 0; i < 20; ++i) CatDlgItem(recent, "P" + std::to_string(i));
    recent.IndCat = &index;
    recent.PicturesCat = &pictures;
    TCatDlg recentDlg(nullptr), indexDlg(nullptr);
    recent.SetSelectCatDlg(&recentDlg);
    index.SetSelectCatDlg(&indexDlg);

    windows.Answers = {{mrOk, "P300", {}}};
    std::string result;
    recent.SelectItem("P1", nullptr, result);
    EXPECT_EQ(result, "P300");
    ASSERT_EQ(windows.Opened.size(), 1u);
    EXPECT_EQ(windows.Opened[0].Cat, &index);
    EXPECT_EQ(indexDlg.GetCatalog(), &index);
    EXPECT_EQ(index.PicturesCat, &pictures);
    DeleteFile(file);
}

TEST_F(CatDialogs, TheManagerHandsBackTheSelectionOnlyWhenConfirmed)
{
    TCatManagerDlg manager(nullptr);
    manager.SetCatalog(&Cat);
    Cat.SetCatManagerDlg(&manager);
    TStringList callers;
    callers.AddObject("A", Cat.GetItem(0));
    manager.SetSelection(&callers);
    std::vector<uint32_t> marksSeen;
    // The window moves B into the selection.
    auto work = [&] {
        for (int i = 0; i < Cat.GetCount(); ++i) marksSeen.push_back(Cat.GetItem(i)->Stamp);
        manager.GetSelected().AddObject("B", Cat.GetItem(1));
    };
    std::vector<std::string> told;
    manager.OnNotify = [&](TObject*, TObject* Sender, const std::string& Symbol, TObject*) {
        EXPECT_EQ(Sender, &manager);
        told.push_back(Symbol);
    };

    Windows.Answers = {{mrCancel, "B", work}};
    EXPECT_FALSE(manager.Execute());
    ASSERT_EQ(callers.Count(), 1) << "a cancelled window leaves the caller's list";
    EXPECT_EQ(callers.Get(0), "A");
    EXPECT_EQ(marksSeen, (std::vector<uint32_t>{static_cast<uint32_t>(-2), static_cast<uint32_t>(-2)}));
    for (int i = 0; i < Cat.GetCount(); ++i) EXPECT_EQ(Cat.GetItem(i)->Stamp, 0u) << "marks reset after cancel";
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(Windows.Opened.at(0).Kind, cwkManager);
    EXPECT_EQ(Windows.Opened.at(0).Caption, "Pumps");

    manager.SetSelection(&callers);
    Windows.Answers = {{mrOk, "B", work}};
    EXPECT_TRUE(manager.Execute());
    ASSERT_EQ(callers.Count(), 2);
    EXPECT_EQ(callers.Get(1), "B");
    EXPECT_EQ(callers.Objects(1), Cat.GetItem(1));
    EXPECT_EQ(told, (std::vector<std::string>{"B"}));
    EXPECT_EQ(manager.GetWindow(), nullptr);

    // Given another catalog, the dialog leaves the old one.
    TCat other(nullptr);
    manager.SetCatalog(&other);
    EXPECT_EQ(Cat.GetCatManagerDlg(), nullptr);
}

} // namespace
