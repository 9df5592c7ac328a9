// The tree list with its data source: columns from a record's fields, nodes from line items by
// their levels, the masks and the key in the stores, the per-cell editors, keyboard movement
// between cells, the painted look and the item model.
#include <gtest/gtest.h>

#include <cmath>

#include "JwcxTreeListTestUtil.h"
#include "common/TestUtil.h"
#include "foundation/ObjStream.h"
#include "foundation/Settings.h"
#include "controls/dxBarForm.h"
#include "platform/gui/InputEvents.h"
#include "platform/rtl/StringList.h"

namespace {
struct TreeListTest : testing::Test, TreeListFixture {};

TEST_F(TreeListTest, FreshDataSourceDefaults)
{
    TJwTreeListData fresh(nullptr);
    EXPECT_EQ(fresh.ColMask, 0x7FFFFFFFFFFFFFFF);
    EXPECT_EQ(fresh.RowMask, 0x7FFFFFFF);
    EXPECT_EQ(fresh.CompareKey, 0);
    EXPECT_TRUE(fresh.StoreColumnsVisibility);
    EXPECT_FALSE(fresh.StoreColumnsWidth);
    EXPECT_EQ(fresh.Items()->Count(), 0);
    EXPECT_EQ(fresh.GetMaxDisplayLevel(), 2147483647);
}

TEST_F(TreeListTest, ColumnsComeFromTheFieldsWithUnitsAndMask)
{
    Count->SetUnits("m");
    Name->SetUnits("[[pcs]]");
    ASSERT_EQ(Name->GetUnits(), "[pcs]") << "units given with two pairs of brackets keep one";
    Pick->SetColumnVisible(false);
    Data->SetJwDBColumnsRecord(nullptr);
    Data->SetShowUnits(true);
    Show();
    Data->SetJwDBColumnsRecord(Record);
    ASSERT_EQ(Tree->ColumnCount(), 4);
    EXPECT_EQ(Tree->Columns(0)->GetName(), "Col_Name");
    EXPECT_EQ(Tree->Columns(0)->Caption.Text, "Name [pcs]");
    EXPECT_EQ(Tree->Columns(1)->Caption.Text, "Count!_ [" + Count->GetUnits() + "!_]");
    EXPECT_EQ(Tree->Columns(1)->Caption.AlignHorz, taRightJustify);
    // The mask holds the visible, column-visible fields; the field without a column is hidden.
    EXPECT_EQ(Data->ColMask, 0b0111);
    EXPECT_FALSE(Tree->Columns(3)->GetVisible());

    // Setting the same record again changes nothing; a mask hides columns.
    Data->SetColMask(0b0101);
    Data->SetJwDBColumnsRecord(Record);
    EXPECT_EQ(Data->ColMask, 0b0101);
    EXPECT_TRUE(Tree->Columns(0)->GetVisible());
    EXPECT_FALSE(Tree->Columns(1)->GetVisible());
    EXPECT_TRUE(Tree->Columns(2)->GetVisible());

    // A record that goes takes its columns record reference with it.
    delete Record;
    Record = nullptr;
    EXPECT_EQ(Data->GetJwDBColumnsRecord(), nullptr);
    EXPECT_EQ(Data->ColMask, 0x7FFFFFFFFFFFFFFF);
}

TEST_F(TreeListTest, NodesFollowTheLevelsTheItemsClaim)
{
    struct {
        std::vector<uint16_t> Levels;
        std::string Shape;
        std::vector<uint16_t> RealLevels;
    } cases[] = {
        {{0, 2, 1, 0}, "a(b,c),d", {0, 1, 1, 0}},
        {{3, 3, 0}, "a,b,c", {0, 0, 0}},
        {{0, 1, 2, 1, 3, 0}, "a(b(c),d(e)),f", {0, 1, 2, 1, 2, 0}},
    };
    for (const auto& k : cases) {
        // The nodes go before the items they show.
        Tree->Clear();
        Data->Items()->FreeAll();
        std::vector<TreeTestItem*> items;
        for (size_t i = 0; i < k.Levels.size(); ++i)
            items.push_back(AddItem(std::string(1, static_cast<char>('a' + i)), k.Levels[i]));
        Show();
        EXPECT_EQ(Shape(), k.Shape);
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->Level, k.RealLevels[i]) << k.Shape << " item " << i;
            EXPECT_EQ(items[i]->Node, NodeOf(items[i]));
        }
    }
    // Refilling drops the items' links to the old nodes first.
    TreeTestItem* first = static_cast<TreeTestItem*>(Tree->TopNode()->Data);
    Data->RemoveItem(first);
    Tree->RefillNodes();
    EXPECT_EQ(first->Node, nullptr);
    delete first;
}

TEST_F(TreeListTest, CellsShowTheFieldsOfTheirItems)
{
    TreeTestItem* a = AddItem("Pipe");
    a->Count = 12;
    AddItem("Pump");
    Show();
    TreeTestItem outside("outside");
    Record->LinkObject(&outside);
    TcxTreeListNode* n = NodeOf(a);
    auto* col = static_cast<TJwcxTreeListColumn*>(ColumnOf(1));
    EXPECT_EQ(col->GetEditValue(n), "12");
    EXPECT_EQ(ColumnOf(0)->GetEditValue(n), "Pipe");
    EXPECT_EQ(Record->GetLinkedObject(), &outside) << "every link is taken back";
    Record->LinkObject(nullptr);

    // A node whose data is no line item, and an item without a record.
    TcxTreeListNode* bare = Tree->Add();
    EXPECT_EQ(ColumnOf(0)->GetEditValue(bare), "No data object.");
    Data->SetJwDBColumnsRecord(nullptr);
    auto* plain = new TJwcxTreeListColumn(Form.get());
    plain->SetTreeList(Tree);
    EXPECT_EQ(plain->GetEditValue(n), "Pipe");
}

TEST_F(TreeListTest, ItemModelPassesTheModelTester)
{
    for (int i = 0; i < 4; ++i) AddItem("n" + std::to_string(i), i % 2);
    Show();
    Tree->FullExpand();
    EXPECT_EQ(Tree->CheckItemModel(), "");
}

TEST_F(TreeListTest, SortKeyAndMasksGoToTheStoresAndStreams)
{
    Show();
    Data->SetCompareKey(7);
    Data->SetRowMask(0x15);
    Data->SetColMask(0b0011);
    Data->StoreColumnsWidth = true;
    Tree->Columns(0)->SetWidth(133);
    Tree->OptionsView.CellAutoHeight = true;
    Tree->SaveLayout("TreeTest", ssUserEdition);
    EXPECT_EQ(SettingsReadInteger("TreeTest", "CompareKey", ssUserEdition, 0), 7);
    EXPECT_EQ(SettingsReadInt64("TreeTest", "ColMask", ssUserEdition, 0), 0b0011);
    EXPECT_EQ(SettingsReadInteger("TreeTestCol_Name", "CWidth", ssUserEdition, 0), 133);

    Data->SetCompareKey(1);
    Data->SetRowMask(2);
    Data->SetColMask(0b1111);
    Tree->Columns(0)->SetWidth(90);
    Tree->OptionsView.CellAutoHeight = false;
    Tree->LoadLayout("TreeTest", ssUserEdition);
    EXPECT_EQ(Data->CompareKey, 7);
    EXPECT_EQ(Data->RowMask, 0x15);
    EXPECT_EQ(Data->ColMask, 0b0011);
    EXPECT_FALSE(Tree->Columns(2)->GetVisible()) << "the loaded mask reaches the columns";
    EXPECT_EQ(Tree->Columns(0)->GetWidth(), 133);
    EXPECT_TRUE(Tree->OptionsView.CellAutoHeight);

    // Without the column visibility in the stores only the key and the row mask go.
    Data->StoreColumnsVisibility = false;
    Data->SaveSettings("TreeTest2", ssUserEdition);
    EXPECT_EQ(SettingsReadInt64("TreeTest2", "ColMask", ssUserEdition, -5), -5);
    Data->SetColMask(0b0110);
    Data->LoadSettings("TreeTest", ssUserEdition);
    EXPECT_EQ(Data->ColMask, 0b0110);

    // In a stream: the key, the row mask, the column mask, read back without notifications.
    TObjectStream s;
    Data->StoreKey(s);
    EXPECT_EQ(s.GetSize(), 4 + 4 + 8);
    TJwTreeListData copy(nullptr);
    s.SetPosition(0);
    copy.LoadKey(s);
    EXPECT_EQ(copy.CompareKey, 7);
    EXPECT_EQ(copy.RowMask, 0x15);
    EXPECT_EQ(copy.ColMask, 0b0110);
}

TEST_F(TreeListTest, EditingACellUsesTheFieldsEditor)
{
    TreeTestItem* a = AddItem("Valve");
    a->Count = 7;
    Show();
    TreeTestItem outside("outside");
    Record->LinkObject(&outside);
    TcxTreeListNode* n = NodeOf(a);
    std::vector<std::string> edited;
    Tree->OnEdited = [&](TObject*, TcxTreeListNode*, TcxTreeListColumn*, const std::string& v) { edited.push_back(v); };

    // The check box of a Boolean field writes the field as it is toggled.
    Tree->SetFocusedCell(n, ColumnOf(2), 0);
    ASSERT_TRUE(Tree->ShowEditor());
    auto* check = dynamic_cast<TcxCustomCheckBox*>(Tree->InplaceEditor());
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->GetChecked());
    check->SendKey(VK_SPACE);
    EXPECT_TRUE(a->Flag);
    Tree->HideEditor(true);

    // A spin edit starts from the field's value, within the field's limits.
    Tree->SetFocusedCell(n, ColumnOf(1), 0);
    ASSERT_TRUE(Tree->ShowEditor());
    auto* spin = dynamic_cast<TcxCustomSpinEdit*>(Tree->InplaceEditor());
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->GetValue(), 7);
    auto* props = static_cast<TJwDBcxSpinEditProperties*>(spin->Properties);
    EXPECT_EQ(props->ValueType, evtInteger);
    EXPECT_EQ(props->Field, Count);
    EXPECT_EQ(props->AlignHorz, taRightJustify);
    spin->SendKey(VK_UP);
    Tree->HideEditor(true);
    ASSERT_EQ(edited.size(), 2u);
    EXPECT_EQ(edited.back(), "8");

    // The button pulls the field's list down; the chosen text goes to the look-up field, which
    // stores the id of the item of that caption.
    int pulled = 0, helped = 0;
    Pick->OnPullDown = [&](TObject* sender, const TSetTextEvent& setText, const std::string&, int, int, int, int) {
        ++pulled;
        setText(sender, "DN20", {});
    };
    Pick->OnHelp = [&](TObject* sender, const TSetTextEvent& setText, const std::string&) {
        ++helped;
        setText(sender, "DN25", {});
    };
    Tree->SetFocusedCell(n, ColumnOf(3), 0);
    ASSERT_TRUE(Tree->ShowEditor());
    auto* button = dynamic_cast<TJwDBcxButtonEdit*>(Tree->InplaceEditor());
    ASSERT_NE(button, nullptr);
    auto* bprops = static_cast<TJwDBcxEditProperties*>(button->Properties);
    ASSERT_EQ(bprops->Buttons.size(), 1u);
    EXPECT_EQ(bprops->Buttons[0].Kind, bkEllipsis);
    button->ClickButton(0);
    EXPECT_EQ(pulled, 1);
    EXPECT_EQ(button->GetText(), "DN20");
    EXPECT_EQ(a->Pick, 20);
    // F1 runs the field's help, not the pull-down.
    button->SendKey(VK_F1);
    EXPECT_EQ(helped, 1);
    EXPECT_EQ(pulled, 1);
    EXPECT_EQ(a->Pick, 25);
    // A pull-down that ends with nothing chosen leaves the text and the value.
    Pick->OnPullDown = [&](TObject* sender, const TSetTextEvent& setText, const std::string&, int, int, int, int) {
        setText(sender, NothingChosen, {});
    };
    button->ClickButton(0);
    EXPECT_EQ(button->GetText(), "DN25");
    EXPECT_EQ(a->Pick, 25);
    Tree->HideEditor(false);
    EXPECT_EQ(Record->GetLinkedObject(), &outside);
    Record->LinkObject(nullptr);
}

TEST_F(TreeListTest, ArrowKeysMoveBetweenCellsAndSkipFieldsWithoutAColumn)
{
    AddItem("a");
    AddItem("b");
    Show();
    TcxTreeListNode* a = Tree->TopNode();
    TcxTreeListNode* b = a->GetNextSibling();
    Tree->SetFocusedCell(a, ColumnOf(0), 0);
    SendKeyEvent(Tree, VK_DOWN);
    EXPECT_EQ(Tree->GetFocusedNode(), b);
    SendKeyEvent(Tree, VK_DOWN);
    EXPECT_EQ(Tree->GetFocusedNode(), b) << "past the last row the cell stays";
    SendKeyEvent(Tree, VK_RIGHT);
    EXPECT_EQ(Tree->GetFocusedColumn(), ColumnOf(1));

    // Count loses its own column: Name's cell spans it, and the keys land on Name.
    Count->SetColumnVisible(false);
    Data->SetJwDBColumnsRecord(nullptr);
    Data->SetJwDBColumnsRecord(Record);
    Data->SetColMask(0b1111);
    Tree->SetFocusedCell(a, ColumnOf(0), 0);
    SendKeyEvent(Tree, VK_RIGHT);
    EXPECT_EQ(Tree->GetFocusedColumn(), ColumnOf(0));
    EXPECT_EQ(Tree->SpanWidth(Record, 0), ColumnOf(1)->GetWidth());
    EXPECT_EQ(Tree->SpanWidth(Record, 2), 0);
}

TEST_F(TreeListTest, PaintedTreeShowsFieldColoursRowHeightsAndMarkedHeaders)
{
    Count->SetUnits("m");
    Data->SetShowUnits(true);
    Count->SetBackGroundColor(clYellow);
    for (int i = 0; i < 6; ++i) {
        TreeTestItem* item = AddItem("Item " + std::to_string(i), i % 3);
        item->Count = i * 10;
        item->Flag = i % 2;
    }
    Tree->SetMinRowHeight(30);
    Show();
    Tree->FullExpand();
    Tree->ClearSelection();
    TcxTreeListNode* last = Tree->LastNode();
    EXPECT_GE(last->DisplayRect().Height(), 30);

    TBitmap shot;
    Tree->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("tree_list.png"));
    const TRect cell = Tree->CellRect(last, ColumnOf(1));
    EXPECT_GT(CountColor(shot, cell, clYellow), cell.Width() * cell.Height() / 2) << "the field's colour fills its cell";
    // A selected cell takes the selection colour over the field's.
    last->SetSelected(true);
    Tree->PaintTo(shot);
    EXPECT_EQ(CountColor(shot, cell, clYellow), 0);
}

TEST_F(TreeListTest, LookUpCellsShowTheGlyphOfTheValuesItem)
{
    TBitmap lime;
    FillGlyph(lime, 12, clLime);
    Sizes->GetItem(0)->Glyph = &lime;
    Pick->SetDisplayStyle(dsCaptionGlyph);
    AddItem("with")->Pick = 20;
    AddItem("other")->Pick = 25;
    Show();
    Tree->ClearSelection();
    const TRect withCell = Tree->CellRect(Tree->TopNode(), ColumnOf(3));
    const TRect otherCell = Tree->CellRect(Tree->TopNode()->GetNextSibling(), ColumnOf(3));
    // Drawn by the look-up itself, or by the tree list from the field's glyph.
    for (TLookUpDrawStyle drawStyle : {ldsLookUpDraw, ldsStandard}) {
        Sizes->SetDrawStyle(drawStyle);
        TBitmap shot;
        Tree->PaintTo(shot);
        EXPECT_GT(CountColor(shot, withCell, clLime), 50) << drawStyle;
        EXPECT_EQ(CountColor(shot, otherCell, clLime), 0) << drawStyle;
    }
}

TEST_F(TreeListTest, WrappedCellsCentreAShortTextWithItsGlyph)
{
    TBitmap lime;
    FillGlyph(lime, 24, clLime);
    Sizes->GetItem(0)->Glyph = &lime;
    Sizes->GetItem(1)->Glyph = &lime;
    Sizes->GetItem(1)->Caption = "DN25 with a caption long enough to wrap over several lines of the cell, however wide "
                                 "the column of the look-up field happens to be in this tree list";
    Pick->SetDisplayStyle(dsCaptionGlyph);
    AddItem("short")->Pick = 20;
    AddItem("long")->Pick = 25;
    Tree->SetMinRowHeight(41);
    Show();
    std::vector<TRect> drawn;
    Pick->OnDraw = [&](TCustomJwField*, TCanvas*, const TRect& r, uint16_t, bool& useDefault) {
        drawn.push_back(r);
        useDefault = true;
    };
    for (bool wrap : {false, true}) {
        Tree->OptionsView.CellAutoHeight = wrap;
        drawn.clear();
        TBitmap shot;
        Tree->PaintTo(shot);
        ASSERT_EQ(drawn.size(), 2u) << wrap;
        const TRect cell = Tree->CellRect(Tree->TopNode(), ColumnOf(3));
        if (wrap) {
            // The painted rectangle starts one above the cell; the glyph's band in its middle.
            const int above = static_cast<int>(std::nearbyint((cell.Height() + 1 - 24) / 2.0));
            EXPECT_EQ(drawn[0].Top, cell.Top - 1 + above) << "the short text sits with its glyph";
            EXPECT_EQ(drawn[0].Height(), 24);
            EXPECT_GT(drawn[1].Height(), 24) << "a text taller than the glyph keeps the whole cell";
        } else {
            EXPECT_EQ(drawn[0].Top, cell.Top - 1) << "without wrapping the cell is not narrowed";
        }
        EXPECT_GT(CountColor(shot, cell, clLime), 50) << wrap;
    }
}

TEST_F(TreeListTest, APaintedCellsFieldWorksOutItsTextBeforeItsGlyph)
{
    TBitmap lime;
    FillGlyph(lime, 12, clLime);
    // The glyph depends on what the field worked out for the text of the same item.
    TreeTestItem* textOf = nullptr;
    Pick->OnGetText = [&](TCustomJwField* f, std::string&, bool, bool& useDefault) {
        textOf = TreeTestItemOf(f);
        useDefault = true;
    };
    Pick->OnGetGlyph = [&](TCustomJwField* f, bool, TBitmap*& glyph, int64_t&, bool&) {
        glyph = textOf && textOf == TreeTestItemOf(f) ? &lime : nullptr;
    };
    Pick->SetDisplayStyle(dsGlyph);
    AddItem("first")->Pick = 20;
    AddItem("second")->Pick = 25;
    Show();
    Tree->ClearSelection();
    TBitmap shot;
    Tree->PaintTo(shot);
    for (TcxTreeListNode* n : {Tree->TopNode(), Tree->TopNode()->GetNextSibling()})
        EXPECT_GT(CountColor(shot, Tree->CellRect(n, ColumnOf(3)), clLime), 50);
}

TEST_F(TreeListTest, ExtraLineHeightFollowsTheMinimumRowHeight)
{
    const int wy = Tree->GetCanvas()->TextHeight("Wy");
    Tree->SetMinRowHeight(wy + 6);
    EXPECT_EQ(Tree->ExtraLineHeight(), wy);
    Tree->SetMinRowHeight(wy + 5);
    EXPECT_EQ(Tree->ExtraLineHeight(), 0);
    Tree->SetMaxDisplayLevel(-5);
    EXPECT_EQ(Tree->GetMaxDisplayLevel(), 2147483647);
}

TEST_F(TreeListTest, HintsFollowTheMouseAndAreRefusedWhileHintsAreOff)
{
    Name->SetHint("The name");
    Count->SetHint("How many");
    AddItem("Boiler")->Count = 3;
    Show();
    Tree->Hint = "tree";
    Tree->DefaultHint = "tree";
    TcxTreeListNode* n = Tree->TopNode();
    Tree->SetFocusedCell(n, ColumnOf(0), 0);
    const TRect nameCell = Tree->CellRect(n, ColumnOf(0));
    const TRect countCell = Tree->CellRect(n, ColumnOf(1));
    const bool old = GlobalShowHints;
    GlobalShowHints = false;
    SendMouseEvent(Tree, WM_MOUSEMOVE, {countCell.Left + 5, countCell.Top + 3});
    EXPECT_EQ(Tree->Hint, "3") << "outside the focused column: the value";
    SendMouseEvent(Tree, WM_MOUSEMOVE, {nameCell.Left + 5, nameCell.Top + 3});
    EXPECT_EQ(Tree->Hint, "The name\r\n\r\n!BBoiler!b") << "in the focused column: the field's hint with its value";
    SendMouseEvent(Tree, WM_MOUSEMOVE, {countCell.Left + 5, Tree->NodesArea().Top - 4});
    EXPECT_EQ(Tree->Hint, "How many") << "over a header: the column's hint";
    SendMouseEvent(Tree, WM_MOUSEMOVE, {countCell.Left + 5, Tree->NodesArea().Bottom - 2});
    EXPECT_EQ(Tree->Hint, "tree") << "elsewhere: the default hint";
    EXPECT_EQ(Tree->Perform(CM_HINTSHOW, 0, 0), 1);
    GlobalShowHints = old;
    EXPECT_EQ(Tree->Perform(CM_HINTSHOW, 0, 0), 0);
}

TEST_F(TreeListTest, SortAndColumnDialogsRunOnlyWhenEnabled)
{
    Show();
    // The tables' form, in place while the test runs: the captions it was opened with.
    struct TForm : TSortFormatServices {
        ~TForm() override { SetSortFormatServices(Replaced); }
        TSortFormatServices* Replaced = SetSortFormatServices(this);
        TComponent* Source = nullptr;
        std::vector<std::string> Asked;
        bool Ok = true;
        bool ChooseSortFormat(TComponent* source, const TStringList& titles, uint8_t mode, const std::string& caption,
                              int64_t& value) override
        {
            Asked.push_back(caption);
            EXPECT_EQ(source, Source);
            EXPECT_EQ(titles.Count(), 4) << "one line per field of the columns record";
            value = mode == 0 ? value & ~int64_t(2) : 3;
            return Ok;
        }
    } form;
    form.Source = Data;
    std::vector<std::string>& asked = form.Asked;
    Tree->EditColumns();
    Tree->EditSortKey();
    EXPECT_TRUE(asked.empty());
    Data->FormatEnabled = Data->SortEnabled = true;
    Tree->EditColumns();
    Tree->EditSortKey();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "\xD0\xA4\xD0\xBE\xD1\x80\xD0\xBC\xD0\xB0\xD1\x82\xD0\xB8\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xB8\xD0\xB5");
    EXPECT_EQ(asked[1], "\xD0\xA1\xD0\xBE\xD1\x80\xD1\x82\xD0\xB8\xD1\x80\xD0\xBE\xD0\xB2\xD0\xBA\xD0\xB0");
    EXPECT_FALSE(ColumnOf(1)->GetVisible());
    EXPECT_EQ(Data->CompareKey, 3);
    // Cancel keeps the key and the mask.
    form.Ok = false;
    Data->SetCompareKey(5);
    const int64_t mask = Data->ColMask;
    Tree->EditColumns();
    Tree->EditSortKey();
    EXPECT_EQ(Data->CompareKey, 5);
    EXPECT_EQ(Data->ColMask, mask);
}

} // namespace
