// Item windows: the modal view and edit of one item, the edit window's decision when OK is
// pressed, and the catalog's pop-up list under an edit.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CatTestItems.h"
#include "catalog/CatItemContainers.h"
#include "datafw/CatItems.h"
#include "common/TestUtil.h"
#include "datafw/LookUpList.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"

namespace {

// A catalog that gives a plain item form and records the items its windows announce.
struct TItemWindowsCat {
    TItemWindowsCat()
    {
        Cat.OnGetFormEx = [this](TComponent* Sender, TCatDisplayMode Mode, TCatItem*, TCustomCatItemForm0*& Form) {
            ++FormsAsked;
            ModeAsked = Mode;
            ViewExWhileAsked = Cat.ViewEx;
            if (Fail) throw Exception("no form");
            if (GiveForm) {
                Form = new TCustomCatItemForm0(Sender);
                Form->SetName("F_ItemWindowsTest");
                Form->SetBounds(0, 0, 200, 120);
            }
        };
        Cat.OnItemSelChange = [this](TObject*, TCatItem* Item, bool Take) {
            Announced.push_back(Item);
            Taken.push_back(Take);
            if (Item && OnShown) OnShown(GetFirstCatForm(&Cat));
        };
    }
    TCat Cat{nullptr};
    bool GiveForm = true;
    bool Fail = false;
    int FormsAsked = 0;
    TCatDisplayMode ModeAsked = cdmSelectItem;
    bool ViewExWhileAsked = false;
    std::vector<TCatItem*> Announced;
    std::vector<bool> Taken;
    std::function<void(TCustomCatItemForm0* Container)> OnShown;
};

}  // namespace

TEST(CatItemWindows, TheViewWindowShowsTheItemAndRestoresTheCatalog)
{
    RegisterCatTestItems();
    TItemWindowsCat w;
    TCatTestItem item;
    item.SetSymbol("A");
    bool closed = false;
    w.OnShown = [&](TCustomCatItemForm0* Container) {
        ASSERT_NE(dynamic_cast<TF_CatItemInfoContainer*>(Container), nullptr);
        Container->OnShow = [Container](TObject*) { PostMessage(Container, WM_CLOSE, 0, 0); };
        Container->OnClose = [&closed](TObject*, TCloseAction&) { closed = true; };
    };
    item.ShowInfo(nullptr);  // no catalog: nothing shown
    EXPECT_EQ(w.FormsAsked, 0);
    ShowCatItemInfo(nullptr, &item, &w.Cat);
    EXPECT_TRUE(closed);
    EXPECT_EQ(w.ModeAsked, cdmViewItems);
    EXPECT_TRUE(w.ViewExWhileAsked);
    EXPECT_FALSE(w.Cat.ViewEx);
    EXPECT_EQ(w.Announced, (std::vector<TCatItem*>{nullptr, &item, nullptr}));
    EXPECT_EQ(GetFirstCatForm(&w.Cat), nullptr) << "the window is freed";
}

TEST(CatItemWindows, FailuresAndMissingFormsStillRestoreTheCatalog)
{
    TItemWindowsCat w;
    TCatTestItem item;
    w.GiveForm = false;
    EXPECT_EQ(EditCatItemInForm(nullptr, &item, nullptr, &w.Cat), 0);
    EXPECT_EQ(w.ModeAsked, cdmEditItems);
    EXPECT_EQ(w.Announced, (std::vector<TCatItem*>{nullptr, nullptr}));
    EXPECT_EQ(w.Taken, (std::vector<bool>{false, true})) << "the edit takes the data at the end";
    ShowCatItemInfo(nullptr, &item, &w.Cat);
    EXPECT_EQ(GetFirstCatForm(&w.Cat), nullptr);

    w.Fail = true;
    w.Cat.ViewEx = false;
    EXPECT_THROW(ShowCatItemInfo(nullptr, &item, &w.Cat), Exception);
    EXPECT_FALSE(w.Cat.ViewEx);
    EXPECT_EQ(GetFirstCatForm(&w.Cat), nullptr);
    w.Cat.ViewEx = true;
    EXPECT_THROW(EditCatItemInForm(nullptr, &item, nullptr, &w.Cat), Exception);
    EXPECT_TRUE(w.Cat.ViewEx);
    EXPECT_EQ(GetFirstCatForm(&w.Cat), nullptr);
}

TEST(CatItemWindows, OkClosesTheEditWindowOnlyWhenTheCatalogAccepts)
{
    RegisterCatTestItems();
    struct Case {
        const char* Label;
        const char* EditedSymbol;
        bool Predefined;
        int Result;
        int Asked;
    } cases[] = {
        {"no clash", "NEW", false, mrOk, 1},
        {"the symbol of a predefined item: refused", "FIXED", true, mrCancel, 2},
        {"the symbol of another item, replacing not confirmed", "FIXED", false, mrCancel, 2},
    };
    const bool savedEnabled = MessagesEnabled;
    MessagesEnabled = false;  // every confirmation answers no
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        TItemWindowsCat w;
        auto* fixed = new TCatTestItem;
        fixed->SetSymbol("FIXED");
        fixed->SetPredefinied(c.Predefined);
        w.Cat.AddItem(fixed, true);
        auto* source = new TCatTestItem;
        source->SetSymbol("OLD");
        w.Cat.AddItem(source, true);
        w.Cat.SetModified(false);
        TCatTestItem edited;
        edited.SetSymbol(c.EditedSymbol);
        int asked = 0;
        w.OnShown = [&](TCustomCatItemForm0* Container) {
            auto* edit = dynamic_cast<TF_CatItemEditContainer*>(Container);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->EditedItem, &edited);
            EXPECT_EQ(edit->SourceItem, source);
            edit->OnShow = [edit](TObject*) {
                edit->Btn_OK->Click();
                PostMessage(edit, WM_CLOSE, 0, 0);
            };
            edit->OnCloseQuery = [&asked](TObject*, bool&) { ++asked; };
        };
        EXPECT_EQ(EditCatItemInForm(nullptr, &edited, source, &w.Cat), c.Result);
        EXPECT_EQ(asked, c.Asked) << "a refused OK keeps the window open until it is closed otherwise";
        EXPECT_EQ(w.Cat.IsModified(), false);
    }
    MessagesEnabled = savedEnabled;
}

TEST(CatItemWindows, OkTakesTheFormsDataBeforeClosing)
{
    // The form's data is taken, checked with messages, on every OK. A change it reports marks
    // the catalog modified once the window closes; a failed check keeps the window open with the
    // input (nothing was taken) until it is closed otherwise.
    RegisterCatTestItems();
    struct Case {
        bool CheckPasses;
        int Result;
        int Asked;
        bool Modified;
    } cases[] = {{true, mrOk, 1, true}, {false, mrCancel, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.CheckPasses);
        TItemWindowsCat w;
        auto* source = new TCatTestItem;
        source->SetSymbol("OLD");
        w.Cat.AddItem(source, true);
        w.Cat.SetModified(false);
        TCatTestItem edited;
        edited.SetSymbol("NEW");
        std::vector<std::string> calls;
        w.Cat.OnGetDataFromControls = [&](TObject* Sender, TCatItem* Item, bool ShowErrMsg, TValidateMode Mode,
                                          bool& Modified, bool& Result) {
            EXPECT_EQ(Sender, &w.Cat);
            EXPECT_TRUE(Result) << "preset";
            calls.push_back(std::string(Item ? "item" : "nil") + (ShowErrMsg ? " messages" : "") +
                            (Mode == vm_Validate ? " validate" : " other"));
            Modified = c.CheckPasses;
            Result = c.CheckPasses;
        };
        int asked = 0;
        w.OnShown = [&](TCustomCatItemForm0* Container) {
            auto* edit = dynamic_cast<TF_CatItemEditContainer*>(Container);
            ASSERT_NE(edit, nullptr);
            edit->OnShow = [edit](TObject*) {
                edit->Btn_OK->Click();
                PostMessage(edit, WM_CLOSE, 0, 0);
            };
            edit->OnCloseQuery = [&asked](TObject*, bool&) { ++asked; };
        };
        EXPECT_EQ(EditCatItemInForm(nullptr, &edited, source, &w.Cat), c.Result);
        EXPECT_EQ(asked, c.Asked);
        EXPECT_EQ(calls, std::vector<std::string>{"nil messages validate"});
        EXPECT_EQ(w.Cat.IsModified(), c.Modified);
    }
}

TEST(CatItemWindows, ConfirmingTheReplacementOfASiblingKeepsTheEditWindowOpen)
{
    // Yes to replacing another item of the same catalog leaves the choice to the user: the
    // window stays open with the input, and nothing of the catalog changes.
    RegisterCatTestItems();
    TItemWindowsCat w;
    auto* fixed = new TCatTestItem;
    fixed->SetSymbol("FIXED");
    w.Cat.AddItem(fixed, true);
    auto* source = new TCatTestItem;
    source->SetSymbol("OLD");
    w.Cat.AddItem(source, true);
    w.Cat.SetModified(false);
    TCatTestItem edited;
    edited.SetSymbol("FIXED");
    int asked = 0;
    bool openAfterOk = false;
    // Once the question is answered and the window is back, it is closed otherwise.
    TTimer closer(nullptr);
    closer.SetInterval(10);
    w.OnShown = [&](TCustomCatItemForm0* Container) {
        auto* edit = dynamic_cast<TF_CatItemEditContainer*>(Container);
        ASSERT_NE(edit, nullptr);
        edit->OnShow = [edit](TObject*) { edit->Btn_OK->Click(); };
        edit->OnCloseQuery = [&asked](TObject*, bool&) { ++asked; };
        closer.OnTimer = [&, edit](TObject*) {
            if (asked != 1 || Screen->ActiveForm() != edit || openAfterOk) return;
            openAfterOk = edit->GetVisible();
            PostMessage(edit, WM_CLOSE, 0, 0);
        };
    };
    int result = -1;
    const std::vector<std::string> boxes =
        AnswerMessageBoxes(mbrYes, [&] { result = EditCatItemInForm(nullptr, &edited, source, &w.Cat); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("FIXED"), std::string::npos) << boxes[0];
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(w.Cat.GetCount(), 2);
    EXPECT_EQ(w.Cat.FindByDisplaySymbol("FIXED", false), fixed);
    EXPECT_FALSE(w.Cat.IsModified());
}

TEST(CatItemWindows, SecondItemFormReplacesTheFirst)
{
    TCat cat(nullptr);
    TF_CatItemInfoContainer container(nullptr, &cat);
    auto* first = new TCustomCatItemForm0(&container);
    first->SetCaption("First");
    first->SetBounds(0, 0, 150, 100);
    container.SetItemForm(first);
    EXPECT_EQ(container.GetCaption(), "First");
    EXPECT_EQ(container.GetClientRect().Height(), 100 + container.P_Buttons->GetHeight());
    container.SetItemForm(first);
    EXPECT_EQ(container.GetItemForm(), first);
    TCustomCatItemForm0* second = new TCustomCatItemForm0(&container);
    container.SetItemForm(second);
    EXPECT_EQ(container.GetItemForm(), second);
    for (int i = 0; i < container.ComponentCount(); ++i) EXPECT_NE(container.Components(i), static_cast<TComponent*>(first));
}

TEST(CatItemWindows, PopUpListOpensUnderTheEditWithoutTakingTheFocus)
{
    RegisterCatTestItems();
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 200);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 120, 21);
    form.Show();
    edit->SetFocus();
    Application->ProcessMessages();
    TCat cat(nullptr);
    for (const char* s : {"A1", "B2"}) {
        auto* item = new TCatTestItem;
        item->SetSymbol(s);
        cat.AddItem(item, true);
    }
    PullDownCatList(edit, &cat, cdmSelectItem, "A1", "A1", nullptr);
    TLookUpList* list = nullptr;
    for (int i = 0; i < edit->ComponentCount(); ++i)
        if (auto* l = dynamic_cast<TLookUpList*>(edit->Components(i))) list = l;
    ASSERT_NE(list, nullptr) << "the list belongs to the edit";
    ASSERT_NE(list->GetPopupWindow(), nullptr);
    EXPECT_TRUE(list->GetPopupWindow()->GetVisible());
    EXPECT_GE(list->Count(), 3) << "the two items and the add-or-edit entry";
    EXPECT_TRUE(list->GetAddEditItem());
    EXPECT_TRUE(edit->Focused()) << "the edit keeps the focus";
    list->CloseList();
    Application->ProcessMessages();
}
