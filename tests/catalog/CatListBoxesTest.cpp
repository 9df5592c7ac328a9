// The catalog lists: filtering by producer and type, row colours by item state, the editor
// list's commit of its working copy, reordering by dragging, and import and export of items.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CatTestItems.h"
#include "app/DMAction.h"
#include "datafw/CatCollection.h"
#include "catalog/CatListBoxes.h"
#include "datafw/CustomCat.h"
#include "common/TestUtil.h"
#include "foundation/FileVerInfo.h"
#include "foundation/IntSets.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/DragDrop.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/StrTables.h"

namespace {

struct TCatListTestRow {
    const char* Symbol;
    const char* Producer;
    int32_t Type;
    uint32_t Flags;
};

TCatTestItem* CatListTestItem(const TCatListTestRow& Row)
{
    auto* item = new TCatTestItem;
    item->SetProdSymbol(Row.Symbol);
    item->SetProducer(Row.Producer);
    item->SetDescription(std::string("About ") + Row.Symbol);
    item->SetTyp(Row.Type);
    item->SetFlags(Row.Flags);
    return item;
}

std::vector<std::string> CatListTestRows(const TCustomCatListBox& List)
{
    std::vector<std::string> rows;
    for (int i = 0; i < List.Items->Count(); ++i) rows.push_back(List.Items->Get(i));
    return rows;
}

std::vector<std::string> CatListTestCatSymbols(TCustomCat& Cat)
{
    std::vector<std::string> symbols;
    for (int32_t i = 0; i < Cat.GetCount(); ++i) symbols.push_back(Cat.GetItem(i)->GetProdSymbol());
    return symbols;
}

class CatListBoxes : public testing::Test {
protected:
    void SetUp() override
    {
        Form.SetBounds(0, 0, 400, 400);
        Cat.SetSortMode(0);
    }
    void Fill(std::initializer_list<TCatListTestRow> Rows)
    {
        for (const TCatListTestRow& r : Rows) Cat.AddItem(CatListTestItem(r), true);
    }
    template <class T>
    T* MakeList()
    {
        auto* list = new T(&Form);
        list->SetParent(&Form);
        list->SetBounds(10, 10, 200, 300);
        return list;
    }
    TForm Form{nullptr};
    TCat Cat{nullptr};
};

TEST_F(CatListBoxes, ProducerAndTypeFiltersPassTheItemsTheyShould)
{
    Fill({{"A", "X", 1, cifVisible},
          {"B", "", 2, cifVisible},
          {"C", "Другие", 1, cifVisible},
          {"D", "Y", 2, cifVisible},
          {"E", "X", 1, 0}});
    auto* list = MakeList<TCatListBox>();
    list->SetCat(&Cat);
    ASSERT_EQ(CatListTestRows(*list), (std::vector<std::string>{"A", "B", "C", "D"})) << "hidden items never show";

    struct TCase {
        const char* Producer;
        std::vector<int32_t> Types;
        std::vector<std::string> Rows;
    };
    const TCase cases[] = {
        {"Все", {}, {"A", "B", "C", "D"}},
        // Only the exact text counts, not the items of unlisted producers.
        {"Другие", {}, {"C"}},
        // One producer also shows the items that name none.
        {"X", {}, {"A", "B"}},
        {"Y", {}, {"B", "D"}},
        {"Acme\tX", {}, {"A", "B"}},
        {"Все", {2}, {"B", "D"}},
        {"X", {1}, {"A"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Producer);
        TIntSet types;
        for (int32_t t : c.Types) types.Include(t);
        list->SetTypesFilter(&types);
        list->SetProducerFilter(c.Producer);
        EXPECT_EQ(CatListTestRows(*list), c.Rows);
    }
    TIntSet none;
    list->SetProducerFilter("Все");
    list->SetTypesFilter(&none);
    EXPECT_EQ(CatListTestRows(*list).size(), 4u) << "an empty type set shows every type";
}

TEST_F(CatListBoxes, TheComboBoxesFillFromTheCatalogAndFilterTheList)
{
    Fill({{"A", "X", 1, cifVisible}, {"B", "", 2, cifVisible}, {"C", "Y", 2, cifVisible}, {"R", "Z", 255, cifVisible}});
    auto* list = MakeList<TCatListBox>();
    auto* prod = MakeList<TProdComboBox>();
    auto* types = MakeList<TTypesComboBox>();
    auto* allProd = MakeList<TSpeedButton>();
    prod->SetCatListBox(list);
    prod->SetAllItemsControl(allProd);
    types->SetCatListBox(list);
    types->SetProdComboBox(prod);
    list->SetCat(&Cat);

    ASSERT_EQ(prod->Items->Count(), 4);
    EXPECT_EQ(prod->Items->Get(0), LoadStr(1938));
    EXPECT_EQ(prod->Items->Get(1), LoadStr(1939));
    EXPECT_EQ(prod->Items->Get(2), "X");
    EXPECT_EQ(prod->Items->Get(3), "Y");
    EXPECT_FALSE(allProd->GetEnabled()) << "the all-items control is off while every producer is shown";
    // The replacement entry of type 255 never reaches the type box.
    EXPECT_EQ(types->Items->Count(), 3);

    prod->ItemChosen(3);
    EXPECT_EQ(CatListTestRows(*list), (std::vector<std::string>{"B", "C"}));
    EXPECT_TRUE(allProd->GetEnabled());
    allProd->Click();
    EXPECT_EQ(prod->GetItemIndex(), 0);
    EXPECT_EQ(CatListTestRows(*list).size(), 3u);
}

TEST_F(CatListBoxes, RowsArePaintedInTheColourOfTheirItemsState)
{
    Fill({{"Plain", "", 1, cifVisible},
          {"Ordered", "", 1, cifVisible | cifNeedOrder},
          {"Removed", "", 1, cifVisible | cifRemoved},
          {"Recommended", "", 1, cifVisible | cifRecommended},
          {"", "", 1, cifVisible}});
    auto* list = MakeList<TCatListBox>();
    list->SetCat(&Cat);
    Form.Show();
    ASSERT_EQ(list->GetItemIndex(), 0) << "the first row is selected";
    TBitmap shot;
    list->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("cat_list_box_states.png"));
    struct TCase {
        int Row;
        int32_t Color;
    };
    // The colours as the class library writes them (blue in the high byte).
    for (const TCase& c : {TCase{1, 16765695}, TCase{2, 11777023}, TCase{3, 10218645}, TCase{4, 12582911}}) {
        SCOPED_TRACE(c.Row);
        const TRect r = list->ItemRect(c.Row);
        EXPECT_GT(CountColor(shot, r, c.Color), r.Width() * r.Height() / 3);
    }
}

TEST_F(CatListBoxes, TheEditListCommitsItsWorkingCopyWhenTheSelectionMoves)
{
    struct TCase {
        const char* NewSymbol;
        int Answer;
        const char* Message;
        std::vector<std::string> Rows;
        int RowAfter;
    };
    const TCase cases[] = {
        // A new symbol keeps the stored item and adds the copy as a new one in its place.
        {"A2", mbrYes, nullptr, {"A2", "A", "B", "C"}, 1},
        // An empty symbol is refused and the row stays selected.
        {"", mbrOk, "Не задан каталожный символ", {"", "B", "C"}, 0},
        // A symbol that exists asks; No keeps the existing item as it was.
        {"B", mbrNo, "уже находится элемент с символом 'B'", {"A", "B", "C"}, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.NewSymbol);
        TCat cat(nullptr);
        cat.SetSortMode(0);
        for (const char* s : {"A", "B", "C"}) cat.AddItem(CatListTestItem({s, "", 1, cifVisible}), true);
        cat.GetItem(1)->SetDescription("kept");
        cat.DisplayMode = cdmEditItems;
        TCatItem* shown = nullptr;
        cat.OnItemSelChange = [&](TObject*, TCatItem* Item, bool Take) {
            if (Item) {
                shown = Item;
            } else if (Take && shown) {
                shown->SetProdSymbol(c.NewSymbol);
                shown->SetDescription("edited");
            }
        };
        auto* list = MakeList<TEditCatListBox>();
        list->SetCat(&cat);
        Form.Show();
        ASSERT_TRUE(list->GetSelectedItem()) << "the selected item has a working copy";
        const std::string log = SilentLogText();
        const std::vector<std::string> asked = AnswerMessageBoxes(c.Answer, [&] {
            list->SetFocus();
            SendKeyEvent(list, VK_DOWN);
        });
        const std::string said = SilentLogText().substr(log.size()) + (asked.empty() ? "" : asked[0]);
        if (c.Message)
            EXPECT_NE(said.find(c.Message), std::string::npos) << said;
        else
            EXPECT_TRUE(said.empty()) << said;
        EXPECT_EQ(CatListTestRows(*list), c.Rows);
        EXPECT_EQ(list->GetItemIndex(), c.RowAfter);
        EXPECT_EQ(cat.FindItem("B", false)->GetD_Description(), "kept");
        delete list;
    }
}

TEST_F(CatListBoxes, DraggingSelectedRowsBelowTheLastAppendsThemInOrder)
{
    Fill({{"A", "", 1, cifVisible}, {"B", "", 1, cifVisible}, {"C", "", 1, cifVisible}, {"D", "", 1, cifVisible}});
    Cat.DisplayMode = cdmEditItems;
    auto* list = MakeList<TEditCatListBox>();
    list->SetMultiSelect(true);
    list->SetCat(&Cat);
    Form.Show();
    list->DeselectAll();
    list->SetSelected(0, true);
    list->SetSelected(2, true);
    const TRect last = list->ItemRect(3);
    const TPoint below{last.Left + 5, last.Bottom + 20};

    // Rows dragged from another control are refused.
    auto* other = new TPanel(&Form);
    other->SetParent(&Form);
    auto* otherLink = new TDragDropLink(other);
    otherLink->BeginDrag(true);
    EXPECT_FALSE(SendDragEvent(list, dekEnter, below));
    EXPECT_FALSE(SendDragEvent(list, dekDrop, below));
    EXPECT_EQ(CatListTestRows(*list), (std::vector<std::string>{"A", "B", "C", "D"}));

    // A press on a selected row drags the whole selection.
    const TRect third = list->ItemRect(2);
    SendMouseEvent(list, WM_LBUTTONDOWN, {third.Left + 5, third.Top + 4}, ssLeft);
    SendMouseEvent(list, WM_MOUSEMOVE, {third.Left + 5, third.Top + 14}, ssLeft);
    ASSERT_TRUE(list->DragLink()->Dragging());
    EXPECT_TRUE(SendDragEvent(list, dekEnter, below));
    EXPECT_TRUE(SendDragEvent(list, dekDrop, below));
    SendMouseEvent(list, WM_LBUTTONUP, below);
    EXPECT_EQ(CatListTestRows(*list), (std::vector<std::string>{"B", "D", "A", "C"}));
    EXPECT_EQ(CatListTestCatSymbols(Cat), (std::vector<std::string>{"B", "D", "A", "C"}));
    EXPECT_TRUE(list->GetSelected(2) && list->GetSelected(3));
    EXPECT_EQ(list->GetItemIndex(), 2);
}

TEST_F(CatListBoxes, ImportAsksForEachExistingSymbolAndExportWritesTheSelectedRows)
{
    RegisterCatTestItems();
    const std::string file = TempPath("cat_list_import.cat");
    {
        TCat source(nullptr);
        source.SetSortMode(0);
        source.AddItem(CatListTestItem({"B", "NewB", 1, cifVisible}), true);
        source.AddItem(CatListTestItem({"C", "NewC", 1, cifVisible}), true);
        ASSERT_TRUE(source.SaveToFile(file, StandardSignatures.get()));
    }
    struct TCase {
        std::vector<int> Answers;
        std::vector<std::string> Producers;
    };
    const TCase cases[] = {
        {{mbrClose}, {"OldB", "OldC"}},
        {{mbrYes, mbrNo}, {"NewB", "OldC"}},
        {{mbrNo, mbrYes}, {"OldB", "NewC"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Answers.size());
        TCat cat(nullptr);
        cat.SetSortMode(0);
        cat.DisplayMode = cdmEditItems;
        cat.AddItem(CatListTestItem({"B", "OldB", 1, cifVisible}), true);
        cat.AddItem(CatListTestItem({"C", "OldC", 1, cifVisible}), true);
        auto* list = MakeList<TEditCatListBox>();
        list->SetCat(&cat);
        const std::vector<std::string> asked =
            AnswerMessageBoxesInTurn(c.Answers, [&] { list->ImportFromFile(-1, file); });
        EXPECT_EQ(asked.size(), c.Answers.size());
        std::vector<std::string> producers;
        for (int i = 0; i < list->Items->Count(); ++i) producers.push_back(list->RowItem(i)->GetProducer());
        EXPECT_EQ(producers, c.Producers);
        EXPECT_EQ(cat.GetCount(), 2);
        delete list;
    }

    Fill({{"A", "", 1, cifVisible}, {"B", "", 1, cifVisible}, {"C", "", 1, cifVisible}});
    auto* list = MakeList<TEditCatListBox>();
    list->SetMultiSelect(true);
    list->SetCat(&Cat);
    list->DeselectAll();
    list->SetSelected(0, true);
    list->SetSelected(2, true);
    const std::string out = TempPath("cat_list_export.cat");
    list->ExportToFile(out);
    TCat back(nullptr);
    back.SetSortMode(0);
    ASSERT_TRUE(back.LoadFromFile(out, StandardSignatures.get(), 0, false));
    EXPECT_EQ(CatListTestCatSymbols(back), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(Cat.GetItem(0)->GetCat(), &Cat) << "exported items stay with their catalog";
    EXPECT_EQ(Cat.GetCount(), 3);
}

TEST_F(CatListBoxes, ExactFindIgnoresLetterCaseOnly)
{
    auto* list = MakeList<TCatListBox>();
    for (const char* s : {"kv-10", "КВ10", "Kv10", "kv10"}) list->Items->Add(s);
    struct TCase {
        int Start;
        const char* Text;
        int Found;
    };
    for (const TCase& c : {TCase{-1, "KV10", 2}, TCase{2, "KV10", 3}, TCase{3, "kV10", 2}, TCase{-1, "кв10", 1},
                           TCase{-1, "KV-1", -1}}) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(list->FindStringExact(c.Start, c.Text), c.Found);
    }
}

TEST_F(CatListBoxes, TheListEditActionsCarryTheirKeysAndActOnTheFocusedEditList)
{
    struct TCase {
        TDMAction* Action;
        const char* Caption;
        TShortCut Key;
        int32_t Help;
    };
    TDM_Actions* m = DM_Actions();
    const TCase cases[] = {
        {m->act_EditKatLBOk, "OK", scNone, 9030},
        {m->act_EditKatLBCancel, "&Закрыть", scNone, 9000},
        {m->act_EditKatLBDelete, "&Удалить", ShortCut(VK_DELETE, 0), 9010},
        {m->act_EditKatLBInsert, "&Добавить", ShortCut(VK_INSERT, 0), 9020},
        {m->act_EditKatLBSelectAll, "Выделить все", scNone, 9060},
        {m->act_EditKatLBOpen, "&Открыть из файла", scNone, 9040},
        {m->act_EditKatLBSave, "&Сохранить в файле", scNone, 9050},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Caption);
        EXPECT_EQ(c.Action->Caption, c.Caption);
        EXPECT_EQ(c.Action->ShortCut, c.Key);
        EXPECT_EQ(c.Action->HelpContext, c.Help);
        EXPECT_EQ(c.Action->GetActionList(), m->ActionList);
    }

    Fill({{"A", "", 1, cifVisible}, {"B", "", 1, cifVisible}, {"C", "", 1, cifVisible}});
    Cat.DisplayMode = cdmEditItems;
    auto* list = MakeList<TEditCatListBox>();
    list->SetMultiSelect(true);
    list->SetCat(&Cat);
    m->act_EditKatLBSelectAll->Update();
    EXPECT_FALSE(m->act_EditKatLBSelectAll->Enabled) << "no edit list has the focus";
    Form.Show();
    list->SetFocus();
    ASSERT_EQ(FocusedEditCatListBox(), list);
    m->act_EditKatLBSelectAll->Update();
    ASSERT_TRUE(m->act_EditKatLBSelectAll->Enabled);
    m->act_EditKatLBSelectAll->Execute();
    EXPECT_TRUE(list->GetSelected(0) && list->GetSelected(1) && list->GetSelected(2));
}

} // namespace
