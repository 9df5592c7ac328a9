// The bill of materials: entries merged by their keys, the lines Finish builds (headers,
// subtotals, grand totals), the quantities of pipes and radiators, and the fittings that items
// bring along through their sub-items and link texts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "catalog16/DKGrz.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "catalog16/Dzt0.h"
#include "tables/Katalog.h"
#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "foundation/Utils16.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Utf8.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "drawing16/Materialy.h"
#include "model/ResultWindows.h"
#include "tables/Tab16.h"

namespace {

// A fitting with the bill's values of its own and up to two parts.
class TBillFitting : public TDKDzt {
public:
    explicit TBillFitting(const std::string& symbol, double price = EmptyReal) : Price(price) { Symbol = symbol; }
    uint16_t GetRegistrationCode() const override { return 0; }
    // The number is made from the size code, so a line showing CN-1 tells that size code 1 reached
    // the item.
    std::string MaterialCatNumber(int size) const override { return "CN-" + std::to_string(size); }
    double MaterialPrice(int) const override { return Price; }
    double MaterialWaterVolume(int) const override { return Volume; }
    // Shows up as the second figure of 15/16 in the lines of a fitting that has flag 0x100.
    double MaterialParameter() const override { return 16; }
    // Parts are asked for by numbers from 1; any number other than 1 or 2 answers null.
    TDKDzt0* PartItem(int, int k) override { return k >= 1 && k <= 2 ? Parts[k - 1] : nullptr; }

    double Price;
    double Volume = EmptyReal;
    // Plain pointers without ownership; whoever sets them must keep the parts alive.
    TDKDzt0* Parts[2] = {nullptr, nullptr};
};

// The texts between the column bars.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t from = 0;
    // The bar takes more than one byte in UTF-8, so the search goes on after its full size. The
    // text after the last bar is added below the loop: "a¦b" gives two fields, and a line without
    // bars gives one.
    for (size_t bar; (bar = line.find("¦", from)) != std::string::npos; from = bar + std::string("¦").size())
        fields.push_back(line.substr(from, bar - from));
    fields.push_back(line.substr(from));
    return fields;
}

std::vector<std::string> LinesOf(TMColl& coll)
{
    std::vector<std::string> lines;
    for (int32_t i = 0; i < coll.GetLineCount(); ++i) {
        std::string text;
        coll.GetLineText(i, 0, text);
        lines.push_back(text);
    }
    return lines;
}

class BillOfMaterials : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int folders = 0;
        // The counter gives each fixture in a run its own folder, bill-1, bill-2 and so on, so no
        // test opens the catalog files another one left.
        const std::string folder = IncludeTrailingPathDelimiter(TempPath("bill-" + std::to_string(++folders)));
        ForceDirectories(folder);
        holder = std::make_unique<TDaneKat>(folder);
        holder->OpenFiles();
        // The bill's code works with the global catalog, so the test's catalog takes its place and
        // the former one is put back in TearDown.
        saved = DaneKat;
        DaneKat = holder.get();
    }
    void TearDown() override
    {
        // The global is restored before the holder is destroyed, so it never points to a deleted
        // catalog.
        DaneKat = saved;
        holder.reset();
    }
    // A steel series in the slot: one row of size code 2, DN 15, d 16 mm, D 20 mm.
    TDKRur& Series(int slot, const std::string& symbol, double perMetre = 3.5)
    {
        // The vector holds pointers, so the reference returned stays valid when further series are
        // added and the vector grows.
        auto& series = *seriesKept.emplace_back(std::make_unique<TDKRur>());
        series.SetSymbol(symbol);
        series.TypeCode = 1;
        series.Density = 7850;
        TPipeRow row;
        row.Code = 2;
        row.Dn = 15;
        row.OuterDiameter = 0.020;
        row.InnerDiameter = 0.016;
        row.PerMetre = perMetre;
        row.Text = "CN-15";
        series.Rows = {row};
        holder->SetSlotSeries(slot, &series);
        return series;
    }
    TCDKGrz& Radiator(const std::string& symbol, uint8_t sizeKind = 0)
    {
        // Quantities are a base plus a share for each element. Size row 0 has 10 elements: volume
        // 1 + 0.5 x 10 = 6 and mass 2 + 1 x 10 = 12. Size row 1 has 20 elements: 11 and 22.
        auto& item = *radiators.emplace_back(std::make_unique<TCDKGrz>());
        item.Symbol = symbol;
        item.Producer = "PRD";
        // With 0 the size column shows the number of elements, with 1 the length in metres.
        item.SizeKind = sizeKind;
        item.LengthBase = 0.1;
        item.LengthPerElement = 0.05;
        item.CapacityBase = 1;
        item.CapacityPerElement = 0.5;
        item.AmountBase = 2;
        item.AmountPerElement = 1;
        item.Rows = {TGrzSizeRow{10}, TGrzSizeRow{20}};
        return item;
    }
    TBillFitting& Fitting(const std::string& symbol, double price = EmptyReal)
    {
        return *fittings.emplace_back(std::make_unique<TBillFitting>(symbol, price));
    }

    std::unique_ptr<TDaneKat> holder;
    TDaneKat* saved = nullptr;
    std::vector<std::unique_ptr<TDKRur>> seriesKept;
    std::vector<std::unique_ptr<TCDKGrz>> radiators;
    std::vector<std::unique_ptr<TBillFitting>> fittings;
    // Declared last and therefore destroyed first, while the series, radiators and fittings its
    // entries refer to still exist.
    TMaterialy bill;
};

TEST_F(BillOfMaterials, RadiatorsMergeIntoLinesWithSubtotalsAndAGrandTotalForTwoTypes)
{
    Series(0, "STAL");
    TCDKGrz& c22 = Radiator("C22");
    bill.AddRadiator(0, 0, "22/600", 0, 0, &c22);
    bill.AddRadiator(0, 0, "22/600", 0, 0, &c22);
    // Differs from the two before only in the size row, 20 elements instead of 10, which is enough
    // for an entry of its own.
    bill.AddRadiator(0, 0, "22/600", 0, 1, &c22);
    // Without a catalog item there is nothing to list, so the call adds no entry.
    bill.AddRadiator(0, 0, "none", 0, 0, nullptr);
    ASSERT_EQ(bill.Radiators->GetCount(), 2) << "two identical radiators are one entry";

    TMaterialy single;
    single.AddRadiator(0, 0, "22/600", 0, 0, &c22);
    single.AddRadiator(0, 0, "22/600", 0, 0, &c22);
    single.AddRadiator(0, 0, "22/600", 0, 1, &c22);
    single.Finish();
    const std::vector<std::string> lines = LinesOf(*single.Radiators);
    // Header, two entry lines, a subtotal of two lines; no grand total for one type.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].substr(0, 2), "%H");
    EXPECT_NE(lines[0].find("Символ: C22"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(" Произв-ль: PRD"), std::string::npos) << lines[0];
    // Two radiators of 10 elements: 2 x 6 = 12 litres and 2 x 12 = 24 kg. The element column shows
    // the 10 of one radiator, not the 20 of both.
    EXPECT_EQ(lines[1], "22/600        ¦     10¦    2¦  20¦ GDJ¦    12¦    24¦         ");
    EXPECT_EQ(Fields(lines[2])[1], "     20");
    // n/L: 10 x 2 + 20 x 1; V: 2 x (1 + 5) + (1 + 10); M: 2 x (2 + 10) + (2 + 20).
    EXPECT_EQ(lines[3], "Всего         ¦     40¦    3¦    ¦    ¦    23¦    46¦         ");
    // The second line of a subtotal is blank and sets the groups apart.
    EXPECT_EQ(lines[4], std::string(62, ' '));
    EXPECT_DOUBLE_EQ(single.Radiators->WaterVolume, 23);

    TCDKGrz& panel = Radiator("P11", 1);
    TMaterialy types;
    types.AddRadiator(0, 0, "22/600", 0, 0, &c22);
    types.AddRadiator(0, 0, "11/500", 3, 1, &panel);
    types.AddRadiator(0, 0, "11/500", 3, 1, &panel);
    types.Finish();
    const std::vector<std::string> two = LinesOf(*types.Radiators);
    // Each type takes four lines: header, entry and a subtotal of two. The grand total is the
    // ninth.
    ASSERT_EQ(two.size(), 9u);
    // Sizes by length: the length of the row (0.1 + 0.05 x 20) and the total in metres.
    EXPECT_EQ(Fields(two[5])[1], "   1.10");
    EXPECT_EQ(Fields(two[6])[1], "   2.20");
    // One type counts elements and the other metres, so the size column of the grand total stays
    // blank. Volume is 6 + 2 x 11 = 28, mass 12 + 2 x 22 = 56.
    EXPECT_EQ(two[8], "Всего         ¦       ¦    3¦    ¦    ¦    28¦    56¦         ");
    EXPECT_DOUBLE_EQ(types.Radiators->WaterVolume, 6 + 2 * 11);
}

TEST_F(BillOfMaterials, RadiatorSizeCodesPrintTheirDn)
{
    // The place in this list is the size code, so code 0 prints 10 and code 18 prints 500.
    const int dns[] = {10, 15, 20, 25, 32, 40, 50, 65, 80, 100, 125, 150, 200, 250, 300, 350, 400, 450, 500};
    for (int code = 0; code < 19; ++code) {
        SCOPED_TRACE(code);
        TMGrz entry;
        entry.Size = static_cast<uint8_t>(code);
        std::string line;
        entry.GetText(0, 0, line);
        EXPECT_EQ(std::stoi(Fields(line)[3]), dns[code]);
    }
    TMGrz beyond;
    // The first code after the table prints a blank column of the usual width, so the line keeps
    // its layout.
    beyond.Size = 19;
    std::string line;
    beyond.GetText(0, 0, line);
    EXPECT_EQ(Fields(line)[3], "    ");
}

TEST_F(BillOfMaterials, PipesSumTheirLengthsAndQuantities)
{
    Series(3, "STAL");
    // The two lengths of one series and size add up to 10 m in a single entry. The zero and
    // negative lengths that follow must not change that sum.
    bill.AddPipe(3, 0, 4);
    bill.AddPipe(3, 0, 6);
    bill.AddPipe(3, 0, 0);
    bill.AddPipe(3, 0, -2);
    bill.AddPipe(35, 0, 5);
    ASSERT_EQ(bill.Pipes->GetCount(), 1) << "one size from two sections; no length and series 35 left out";
    bill.Finish();
    const std::vector<std::string> lines = LinesOf(*bill.Pipes);
    // Header, the line, a subtotal of two lines and the grand total also for one series.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[0].find("Символ: STAL"), std::string::npos);
    const std::vector<std::string> fields = Fields(lines[1]);
    EXPECT_EQ(fields[1], "     CN-15      ");
    EXPECT_EQ(fields[2], "   10.0");
    // V = 0.016² π / 4 x 10 x 1000 = 2.01062 l; M = (0.020² - 0.016²) π / 4 x 10 x 7850 = 8.87814 kg.
    EXPECT_EQ(fields[3], "     2");
    EXPECT_EQ(fields[4], "     9");
    // 3.5 for each metre x 10 m.
    EXPECT_EQ(fields[5], "    35.00");
    EXPECT_NEAR(bill.Pipes->WaterVolume, 2.01062, 1e-5);
    // After Finish the collection holds the header at 0, the pipe at 1 and the subtotal at 2. The
    // cast relies on that order.
    auto& sum = *static_cast<TMRurySumLocal*>(bill.Pipes->At(2));
    EXPECT_NEAR(sum.M, 8.87814, 1e-5);
    // Counted in characters, because the bars take more bytes than columns.
    EXPECT_EQ(Utf8Length(lines[1]), 79u);
    EXPECT_EQ(Fields(lines[2])[2], "   10.0");
    EXPECT_EQ(lines[4], lines[2]) << "one series: the grand total reads as its subtotal";
    EXPECT_EQ(lines[3], std::string(79, ' '));
}

TEST_F(BillOfMaterials, NegativePipeQuantitiesShowBlanksAndStayOutOfTheSums)
{
    // The price for each metre is negative here and 3.5 in the other series, so the totals show
    // whether the -10 gets in.
    Series(0, "STAL", -1);
    Series(1, "CU");
    bill.AddPipe(0, 0, 10);
    bill.AddPipe(1, 0, 10);
    bill.Finish();
    const std::vector<std::string> lines = LinesOf(*bill.Pipes);
    ASSERT_EQ(lines.size(), 9u);
    // CU sorts first.
    EXPECT_EQ(Fields(lines[1])[5], "    35.00");
    EXPECT_EQ(Fields(lines[5])[5], std::string(9, ' ')) << "a negative price is empty";
    EXPECT_EQ(Fields(lines[8])[5], "    35.00") << "the grand total leaves it out";
    // Only the price is left out; the length of that pipe still counts, 10 + 10.
    EXPECT_EQ(Fields(lines[8])[2], "   20.0");
}

TEST_F(BillOfMaterials, FittingsBringTheirPartsAndLinkedFittings)
{
    Series(0, "STAL");
    TBillFitting& grand = Fitting("GRAND");
    TBillFitting& part = Fitting("PART");
    TBillFitting& valve = Fitting("VALVE");
    TBillFitting& child = Fitting("CHILD");
    // Two chains lead to GRAND: VALVE, PART, GRAND through parts, and TAIL, CHILD, GRAND behind
    // the link. Its count tells which chains were followed.
    valve.Parts[0] = &part;
    part.Parts[1] = &grand;
    auto* tail = new TBillFitting("TAIL");
    tail->Parts[0] = &child;
    child.Parts[0] = &grand;
    // TAIL is not kept by the fixture but put in the catalog's cache, where the link text can find
    // it by its symbol.
    ASSERT_TRUE(holder->FittingCache->Insert(tail));
    // The *2 doubles the count, so 3 valves ask for 6 linked fittings. MISSING is not in the
    // catalog, so the name after the bar is taken.
    valve.SetLinkText(">*2MISSING|TAIL");
    uint8_t row = 1;
    bill.AddFitting(0, row, &valve, 3, EmptyReal);

    struct Expect {
        const char* symbol;
        int32_t count;
    } expected[] = {{"CHILD", 6}, {"GRAND", 3}, {"PART", 3}, {"TAIL", 6}, {"VALVE", 3}};
    ASSERT_EQ(bill.Fittings->GetCount(), 5) << "parts recursively, the linked fitting's parts not";
    for (int i = 0; i < 5; ++i) {
        const auto& entry = *static_cast<TMDzt*>(bill.Fittings->At(i));
        SCOPED_TRACE(expected[i].symbol);
        EXPECT_EQ(entry.Item->GetSymbol(), expected[i].symbol);
        EXPECT_EQ(entry.Count, expected[i].count);
    }
    bill.AddFitting(0, row, &valve, 1, EmptyReal);
    // Its parts and the linked fitting are already listed as well, so no entry is inserted and
    // VALVE keeps its place.
    EXPECT_EQ(static_cast<TMDzt*>(bill.Fittings->At(4))->Count, 4) << "an equal entry adds its count";
}

TEST_F(BillOfMaterials, FittingsLeftOutOfTheBill)
{
    Series(0, "STAL");
    // Each of the three items has one reason of its own to be left out: a symbol starting with a
    // dash, flag bit 30, and type code 106.
    TBillFitting& dash = Fitting("-X");
    TBillFitting& hidden = Fitting("HIDDEN");
    hidden.FittingFlags = 1u << 30;
    TBillFitting& kind = Fitting("KIND");
    kind.TypeCode = 106;
    uint8_t row = 0;
    for (TBillFitting* item : {&dash, &hidden, &kind}) bill.AddFitting(0, row, item, 1, EmptyReal);
    bill.AddFitting(0, row, nullptr, 1, EmptyReal);
    EXPECT_EQ(bill.Fittings->GetCount(), 0);
    bill.Finish();
    EXPECT_EQ(bill.Fittings->GetLineCount(), 0);
    // Starts with some text, so the check below fails if the call leaves the string untouched.
    std::string text = "x";
    bill.Fittings->GetLineText(0, 0, text);
    EXPECT_EQ(text, "") << "a line outside the collection is empty";
}

TEST_F(BillOfMaterials, FittingLinesGroupBySeriesAndItem)
{
    Series(0, "STAL");
    Series(1, "CU");
    // A price of 0 prints as blanks in the elbow's line, like a price that is not known.
    TBillFitting& elbow = Fitting("KOLANO90", 0);
    // 101 characters do not fit into the 79 of a line, so the text breaks at its only space and
    // the elbow's header takes three lines with the symbol line.
    elbow.Description = std::string(70, 'a') + " " + std::string(30, 'b');
    TBillFitting& valve = Fitting("ZAWOR", 12.5);
    valve.Volume = 0.2;
    valve.FittingFlags = 0x100;
    uint8_t row = 1;
    bill.AddFitting(0, row, &elbow, 2, EmptyReal);
    row = 1;
    bill.AddFitting(1, row, &elbow, 1, EmptyReal);
    row = 1;
    // A catalog number given with the call is printed instead of the item's own CN-1.
    bill.AddFitting(1, row, &valve, 4, EmptyReal, "OWN-1");
    bill.Finish();
    const std::vector<std::string> lines = LinesOf(*bill.Fittings);
    // CU: series line, elbow header (3 lines), line, subtotal (2); valve header, line, subtotal (2);
    // STAL: series line, elbow header (3), line, subtotal (2); the grand total.
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[0], "%E" + PadStrCenter("Арматура на трубах символа CU", 79));
    EXPECT_NE(lines[1].find("Символ: ОТВОД90"), std::string::npos) << "built-in fitting names are translated";
    EXPECT_EQ(lines[2], "%B" + std::string(70, 'a') + " " + std::string(8, ' '));
    EXPECT_EQ(lines[3], std::string(30, 'b') + std::string(49, ' '));
    EXPECT_EQ(lines[4], PadStrCenter("15", 20) + "¦" + PadStrCenter("CN-1", 20) + "¦     1¦" + std::string(9, ' ') +
                            "¦" + std::string(20, ' '));
    EXPECT_EQ(lines[8], PadStrCenter("15/16", 20) + "¦" + PadStrCenter("OWN-1", 20) + "¦     4¦    12.50¦" +
                            std::string(20, ' '));
    EXPECT_EQ(lines[9], std::string(35, ' ') + "Всего ¦     4¦    50.00¦" + std::string(20, ' '));
    EXPECT_EQ(lines[11].substr(0, 2), "%E");
    EXPECT_NE(lines[11].find("символа STAL"), std::string::npos);
    // 2 + 1 + 4 = 7 pieces, but only the valves have a price: 4 x 12.5 = 50.
    EXPECT_EQ(lines[18], std::string(35, ' ') + "Всего ¦     7¦    50.00¦" + std::string(20, ' '));
    // 4 valves x 0.2; the elbows have no volume and add nothing.
    EXPECT_DOUBLE_EQ(bill.Fittings->WaterVolume, 0.8);
    // The header keeps itself and what follows together.
    EXPECT_EQ(bill.Fittings->GetMinPrnLines(1), 3 - 0 + 2);
    EXPECT_EQ(bill.Fittings->GetMinPrnLines(3), 3 - 2 + 2);
    EXPECT_EQ(bill.Fittings->GetMinPrnLines(0), 2);
    EXPECT_EQ(bill.Fittings->GetMinPrnLines(6), -1);
}

TEST_F(BillOfMaterials, CountTotalsKeepThirtyTwoBits)
{
    Series(0, "STAL");
    TBillFitting& washer = Fitting("PODKLADKA");
    uint8_t row = 1;
    // 65535 is the largest 16-bit number, so one more piece would turn a 16-bit total into 0.
    bill.AddFitting(0, row, &washer, 65535, EmptyReal);
    bill.AddFitting(0, row, &washer, 1, EmptyReal);
    bill.Finish();
    const std::vector<std::string> lines = LinesOf(*bill.Fittings);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(Fields(lines[2])[2], " 65536");
    // The total's label runs over the first two columns without a bar, so the count is field 1
    // here and field 2 in the entry's line.
    EXPECT_EQ(Fields(lines[3])[1], " 65536");
}

// The three tables as their windows show them.
TEST_F(BillOfMaterials, Pictures)
{
    Series(0, "STAL");
    TCDKGrz& c22 = Radiator("C22");
    bill.AddRadiator(0, 0, "22/600", 0, 0, &c22);
    bill.AddRadiator(0, 0, "22/600", 0, 0, &c22);
    bill.AddRadiator(0, 0, "22/600", 0, 1, &c22);
    bill.AddPipe(0, 0, 12.5);
    TBillFitting& valve = Fitting("ZAWOR", 12.5);
    valve.Description = "Zawór termostatyczny prosty";
    uint8_t row = 1;
    bill.AddFitting(0, row, &valve, 4, EmptyReal);
    bill.Finish();
    const struct {
        TResultWindow kind;
        TMColl* coll;
        const char* const* header;
        const char* file;
    } shots[] = {
        {TResultWindow::PipeMaterials, bill.Pipes.get(), MRuryHeader, "result_pipe_materials_window.png"},
        {TResultWindow::RadiatorMaterials, bill.Radiators.get(), MGrzHeader, "result_radiator_materials_window.png"},
        {TResultWindow::FittingMaterials, bill.Fittings.get(), MDztHeader, "result_fitting_materials_window.png"},
    };
    TForm owner(nullptr);
    for (const auto& s : shots) {
        SCOPED_TRACE(s.file);
        TTabData16 data(nullptr);
        data.SetHeaderLines({s.header[0], s.header[1]});
        data.LoadFromStrings();
        // The callbacks copy this pointer, so they do not depend on the loop variable.
        TMColl* coll = s.coll;
        data.OnGetCount = [coll](TObject*, int32_t& n) { n = coll->GetLineCount(); };
        data.OnGetLine = [coll](TObject*, int32_t r, std::string& line) { coll->GetLineText(r, 0, line); };
        ASSERT_GT(data.GetCount(), 2);
        TFWResult* w = OpenResultWindow(s.kind, &owner, &data, false);
        w->SetBounds(0, 0, 760, 260);
        TBitmap shot(1, 1);
        w->GetFormImage(shot);
        shot.SaveToFile(ScreenshotPath(s.file));
        EXPECT_GT(shot.GetWidth(), 100);
        // The data lives only for this pass of the loop, so the window gives it up before it is
        // deleted.
        w->Tab_Ogol->SetTabData(nullptr);
        delete w;
    }
}

}  // namespace
