// The module of other equipment gathers reported instances into products and rows.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "datafw/CatCollection.h"
#include "datafw/CatItems.h"
#include "catalog/MatCat.h"
#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjCollection.h"
#include "foundation/ObjStream.h"
#include "foundation/Formatting.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Utf8.h"
#include "model/DMResAddMatItems.h"
#include "model/Mat.h"
#include "model/ResultWindows.h"
#include "tables/Tab16.h"

namespace {

TEST(AddedMaterials, InstancesGatherIntoProductsAndRows)
{
    // Four reports use a real symbol and two use a blank one. The first two agree in symbol,
    // number and size, so they meet in one row; the third has the same symbol but another size and
    // number, which keeps it in the same product and gives it a row of its own.
    TDM_ResAddMatItems module;
    module.AddItem("PUMP-B", "Pump", 100, "N-1", "DN25", "Maker");
    module.AddItem("PUMP-B", "Pump", 150, "N-1", "DN25", "Maker");
    module.AddItem("PUMP-B", "Pump", EmptyReal, "N-2", "DN32", "Maker");
    // Reported last but expected first, so the order of the products cannot come from the order of
    // the calls.
    module.AddItem("HEADER-A", "Header", EmptyReal, "H-1", "", "Other");
    // Spaces alone count as no symbol, just like the empty text on the next line.
    module.AddItem("   ", "Nothing", 10, "X", "Y", "Z");
    module.AddItem("", "Nothing", 10, "X", "Y", "Z");

    ASSERT_EQ(module.Items.size(), 2u) << "a blank symbol is ignored";
    const TMatAddItem& header = *module.Items[0];
    EXPECT_EQ(header.Symbol, "HEADER-A") << "products in symbol order";
    EXPECT_EQ(header.CountPro, 1);
    // With no price reported for any piece the product's price is empty and not 0, so an unknown
    // price can be told from a free item.
    EXPECT_TRUE(IsEmptyReal(header.PricePro));
    ASSERT_EQ(header.Rows.size(), 1u);
    EXPECT_TRUE(IsEmptyReal(header.Rows[0]->GetPricePro())) << "an empty price stays empty";

    const TMatAddItem& pump = *module.Items[1];
    EXPECT_EQ(pump.CountPro, 3);
    // 100 + 150 = 250. The third pump has no price, yet it still counts as a piece in the 3 above.
    EXPECT_DOUBLE_EQ(pump.PricePro, 250) << "empty prices are left out of the sum";
    ASSERT_EQ(pump.Rows.size(), 2u) << "two sizes of one symbol are two rows";
    struct Row {
        const char* size;
        const char* number;
        int32_t count;
    } rows[] = {{"DN25", "N-1", 2}, {"DN32", "N-2", 1}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(rows[i].size);
        EXPECT_EQ(pump.Rows[i]->Size, rows[i].size);
        EXPECT_EQ(pump.Rows[i]->CatSymbol, rows[i].number);
        EXPECT_EQ(pump.Rows[i]->CountPro, rows[i].count);
    }
    // The row takes 100 from its first piece and multiplies by 2 pieces, which gives 200, while
    // the product adds the reported prices to 250. The two figures differ whenever pieces of one
    // row were reported at different prices.
    EXPECT_DOUBLE_EQ(pump.Rows[0]->GetPricePro(), 200) << "the row's first price for every piece";

    // The references header and pump point into Items, so nothing may read them after this call.
    module.Clear();
    EXPECT_TRUE(module.Items.empty());
}

TEST(MaterialItems, StoredAndReadBackEqual)
{
    TMatAddItem item;
    item.Symbol = "PUMP-B";
    item.SecondSymbol = "SERIES-1";
    item.DisplaySourceSymbol = "SRC";
    // The totals are set by hand and do not follow from the rows: the first row alone would give
    // 100 x 2 = 200. Reading 250 back shows that the stored value is kept and not worked out
    // again.
    item.PricePro = 250;
    item.PriceExi = 0;
    item.CountPro = 3;
    item.CountExi = 0;
    for (const auto& [price, remarks, number, count] :
         std::vector<std::tuple<double, const char*, const char*, int32_t>>{{100, "в подвале", "N-1", 2},
                                                                            {0, "", "N-2", 1}}) {
        auto row = std::make_unique<TMatAddSubItem>();
        row->ItemPrice = price;
        row->Remarks = remarks;
        row->CatSymbol = number;
        row->CountPro = count;
        // Both rows get 4 of these pieces, so GetPrice has two different counts to add up.
        row->CountExi = 4;
        item.Rows.push_back(std::move(row));
    }
    TObjectStream s;
    item.Store(s);
    // Writing leaves the position at the end of the stream, so it has to go back to the start
    // before the constructor reads.
    s.SetPosition(0);
    TMatAddItem back(s);
    // Store and the reading constructor must agree on every field. A field written but not read
    // would leave the position short of the size, even if the values checked below happened to
    // match.
    EXPECT_EQ(s.GetPosition(), s.GetSize()) << "everything written is read";
    EXPECT_EQ(back.Symbol, "PUMP-B");
    EXPECT_EQ(back.SecondSymbol, "SERIES-1") << "kept after a bar in the symbol text";
    EXPECT_EQ(back.DisplaySourceSymbol, "SRC");
    EXPECT_DOUBLE_EQ(back.PricePro, 250);
    EXPECT_TRUE(IsEmptyReal(back.PriceExi)) << "a stored zero price reads back empty";
    EXPECT_EQ(back.CountPro, 3);
    EXPECT_EQ(back.CountExi, EmptyInt) << "a stored zero count reads back empty";
    ASSERT_EQ(back.Rows.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TMatSubItem& a = *item.Rows[i];
        const TMatSubItem& b = *back.Rows[i];
        EXPECT_EQ(b.Remarks, a.Remarks);
        EXPECT_EQ(b.CatSymbol, a.CatSymbol);
        EXPECT_EQ(b.CountPro, a.CountPro);
        EXPECT_EQ(b.CountExi, a.CountExi);
        // The rows read must belong to the new item; a row still tied to the item that was stored
        // would fail here.
        EXPECT_EQ(b.Parent, &back);
    }
    EXPECT_DOUBLE_EQ(back.Rows[0]->ItemPrice, 100);
    EXPECT_DOUBLE_EQ(back.Rows[0]->GetPrice(), 600) << "100 for each of the 2 + 4 pieces";
    EXPECT_TRUE(IsEmptyReal(back.Rows[1]->ItemPrice)) << "a zero item price reads back empty";
    // The row has 1 piece, but without an item price its total is empty too, not 0.
    EXPECT_TRUE(IsEmptyReal(back.Rows[1]->GetPricePro()));

    // A row count that the bytes left cannot hold is refused before any row is read.
    TObjectStream bad;
    // Storing the base class writes just the part that comes before the rows, so the integers
    // written next stand where the rows would begin.
    TCustomMatItem head;
    head.Symbol = "X";
    head.Store(bad);
    // The stream claims a million rows and holds one more integer after that number.
    bad.WriteInteger(1000000);
    bad.WriteInteger(0);
    bad.SetPosition(0);
    EXPECT_THROW(TMatAddItem{bad}, ECollectionError);
}

TEST(MaterialItems, ReportedInstanceStoredAndEmpty)
{
    TAnyInstItem inst("HDR-1", "Стрелка", "Maker", "DN50", "H-50", 12.5);
    TObjectStream s;
    inst.Store(s);
    s.SetPosition(0);
    TAnyInstItem back(s);
    EXPECT_EQ(back.DisplaySymbol, "HDR-1");
    EXPECT_EQ(back.Description, "Стрелка");
    EXPECT_EQ(back.DisplayProducer, "Maker");
    EXPECT_EQ(back.Size, "DN50");
    EXPECT_EQ(back.CatSymbol, "H-50");
    EXPECT_DOUBLE_EQ(back.ItemPrice, 12.5);
    EXPECT_FALSE(back.IsEmpty());
    // A symbol of spaces, empty texts and no price make an empty instance. In the next check a
    // price alone is enough to make it count.
    EXPECT_TRUE(TAnyInstItem("  ", "", "", "", "", EmptyReal).IsEmpty());
    EXPECT_FALSE(TAnyInstItem("", "", "", "", "", 1).IsEmpty());
}

TEST(AddedMaterialsTable, LinesOfEachProduct)
{
    TDM_ResAddMatItems module;
    // Symbol and sizes are given in small letters, while the lines expected below show them in
    // capitals.
    module.AddItem("pump-b", "Pump", 100, "N-1", "dn25", "Maker");
    module.AddItem("pump-b", "Pump", 150, "N-1", "dn25", "Maker");
    module.AddItem("pump-b", "Pump", EmptyReal, "N-2", "dn32", "Maker");
    const std::string longText = "Гидравлическая стрелка с изоляцией и креплением на стену, для систем с котлом до 70 кВт";
    module.AddItem("HDR", longText, EmptyReal, "H-1", "", "Other");

    const std::vector<std::string> pieces = TDM_ResAddMatItems::DescriptionRows(longText);
    ASSERT_EQ(pieces.size(), 2u) << "wrapped at 64 characters";
    // The limit is in characters. Cyrillic letters take two bytes in UTF-8, so the byte size of a
    // piece can go well beyond 64.
    for (const std::string& p : pieces) EXPECT_LE(Utf8Length(p), 64u) << p;

    // Symbol, description rows, one line per row, total, empty line.
    const TMatAddItem& header = *module.Items[0];
    const TMatAddItem& pump = *module.Items[1];
    EXPECT_EQ(module.ItemLineCount(header), 1 + 2 + 1 + 1 + 1);
    EXPECT_EQ(module.ItemLineCount(pump), 1 + 1 + 2 + 1 + 1);
    EXPECT_EQ(module.LineCount(), 6 + 6 - 1) << "the last empty line is left out";

    const std::vector<std::string> pumpLines = {
        "Символ:¦PUMP-B                ¦Производитель:¦Maker                           ",
        "Pump" + std::string(74, ' '),
        "DN25                ¦N-1                 ¦     2¦  200.00¦                    ",
        "DN32                ¦N-2                 ¦     1¦        ¦                    ",
        "Вместе              ¦                    ¦     3¦  250.00¦                    ",
    };
    for (size_t i = 0; i < pumpLines.size(); ++i) EXPECT_EQ(module.Line(6 + static_cast<int32_t>(i)), pumpLines[i]) << i;
    // The padding is worked out from the length in characters; taking the byte size would make the
    // Cyrillic line too short.
    EXPECT_EQ(module.Line(1), pieces[0] + std::string(78 - Utf8Length(pieces[0]), ' '));
    // 11 lines are numbered 0 to 10, so these are the nearest rows outside the table on either
    // side.
    for (int32_t row : {-1, 11}) EXPECT_EQ(module.Line(row), "") << row;
    EXPECT_EQ(module.Line16(6), "%HСимвол: PUMP-B                 Производитель: Maker                           ")
        << "the symbol line highlighted without rules";
    EXPECT_EQ(module.Line16(8), pumpLines[2]);

    // One reported item per symbol, and the product's material item made from it.
    EXPECT_EQ(module.Cat->GetCollection()->Count(), 2);
    EXPECT_EQ(module.Cat_Mat->GetCollection()->Count(), 2);
    ASSERT_NE(pump.CatItem, nullptr);
    EXPECT_EQ(pump.CatItem->GetD_Description(), "Pump");

    // With the description hidden: three lines plus one per row.
    module.DescriptionVisible = false;
    // Symbol line, total and empty line make three, and the two sizes add two. HDR now takes 3 + 1
    // = 4 lines, which moves the pump's symbol line from 6 to 4.
    EXPECT_EQ(module.ItemLineCount(pump), 3 + 2);
    EXPECT_EQ(module.Line(1), std::string(20, ' ') + "¦H-1                 ¦     1¦        ¦" + std::string(20, ' '))
        << "the row follows the symbol line";
    EXPECT_EQ(module.Line(4), pumpLines[0]);
    module.Clear();
    EXPECT_EQ(module.LineCount(), 0);
    EXPECT_EQ(module.Cat->GetCollection()->Count(), 0);
    EXPECT_EQ(module.Cat_Mat->GetCollection()->Count(), 0);
}

TEST(AddedMaterialsTable, Picture)
{
    TDM_ResAddMatItems module;
    module.AddItem("PUMP-B", "Насосная группа со смесителем", 1200, "N-1", "DN25", "Maker");
    module.AddItem("PUMP-B", "Насосная группа со смесителем", 1200, "N-1", "DN25", "Maker");
    module.AddItem("HDR-50", "Гидравлическая стрелка", EmptyReal, "H-50", "DN50", "Other");
    TTabData16 data(nullptr);
    module.BindTable16(data);
    // Once bound, the table takes its row count from the module.
    EXPECT_EQ(data.GetCount(), module.LineCount());
    TForm owner(nullptr);
    TFWResult* w = OpenResultWindow(TResultWindow::AddedMaterials, &owner, &data, false);
    EXPECT_EQ(w->GetCaption(), "Материалы - Другое оборудование");
    w->SetBounds(0, 0, 700, 300);
    TBitmap shot(1, 1);
    w->GetFormImage(shot);
    shot.SaveToFile(ScreenshotPath("result_added_materials_window.png"));
    // The picture is saved for looking at; the test itself only makes sure that the form was drawn
    // at a real width.
    EXPECT_GT(shot.GetWidth(), 100);
    // The table data is a local of this test, so the window is detached from it before it is
    // deleted.
    w->Tab_Ogol->SetTabData(nullptr);
    delete w;
}

}  // namespace
