// The column and sort dialogs of the result tables as a table format's edit request opens them,
// and the orders of the sorted result tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "catalog16/DKGrzPodl.h"
#include "common/TestUtil.h"
#include "foundation/Formatting.h"
#include "controls/GroupBtn.h"
#include "controls/GroupBtn16.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"
#include "results/ResultCompare.h"
#include "model/ResultFormats.h"
#include "model/WPom.h"
#include "tables/Tab16.h"

namespace {

// The shown dialog of type T, nil when none is up.
template <class T>
T* ShownDialog()
{
    // The cast also accepts classes derived from T, so a TFWPomFormat is found when TFWResFormat
    // is asked for. Forms that exist but are hidden are passed over.
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto* f = dynamic_cast<T*>(Screen->Forms(i)); f && f->GetVisible()) return f;
    return nullptr;
}

// Runs the edit request; each step gets the dialog once it is up and runs in the dialog's message
// loop, one a tick, so a button pressed in one step has been handled before the next.
template <class T>
bool RunEdit(TResultTable Table, uint8_t Kind, TTabFormat16& Format, TTabFormat16* Twin,
             const std::vector<std::function<void(T&)>>& Steps)
{
    // The counter and the steps are captured by reference; this holds because the edit request
    // below returns only after its dialog has closed.
    size_t next = 0;
    TTimer timer(nullptr);
    timer.SetInterval(5);
    timer.OnTimer = [&](TObject*) {
        T* dlg = ShownDialog<T>();
        // A tick before the dialog is up uses no step, so the first step cannot be lost while the
        // form is being made.
        if (!dlg) return;
        // The counter moves on before the step runs, so a tick that came during a step would not
        // repeat it. Once the steps are used up, a dialog still open is cancelled, so that a test
        // fails instead of waiting forever.
        if (next < Steps.size()) Steps[next++](*dlg);
        else dlg->SetModalResult(mrCancel);
    };
    return EditResultTableFormat(nullptr, Table, Kind, Format, Twin);
}

// Counts the places where the text starts, overlapping ones included: "aa" is found twice in
// "aaa".
size_t MessageCount(const std::string& log, const std::string& text)
{
    size_t n = 0;
    for (size_t p = log.find(text); p != std::string::npos; p = log.find(text, p + 1)) ++n;
    return n;
}

// A fragment of the refusal message, enough to find it in the log without tying the test to its
// full wording.
const std::string kNoColumn = "хотя бы один столбец";

// With no column ticked, both Cancel and Ok must leave the dialog open. The three steps rely on
// this: had either button closed it, the later steps would not run and nothing would be written.
TEST(ResultFormatDialogs, NoColumnIsRefusedWhicheverButtonClosesIt)
{
    TTabFormat16 format(nullptr), twin(nullptr);
    format.SetColMask(0x3);
    format.SetFirstLineOnly(true);
    // The log may already hold the message from earlier, so the check is on the increase, not on
    // the total.
    const size_t before = MessageCount(SilentLogText(), kNoColumn);
    bool stayedOpen = true;
    std::string caption;
    const bool written = RunEdit<TFWResFormat>(
        TResultTable::Rooms, 2, format, &twin,
        {[&](TFWResFormat& d) {
             // The caption is copied out while the dialog is up, to be compared after the request
             // has returned.
             caption = d.GetCaption();
             EXPECT_EQ(d.CheckBoxGroup->ItemCount(), 7);
             EXPECT_EQ(d.CheckBoxGroup->GetValue(), 0x3u);
             EXPECT_FALSE(d.ExtraBox->GetChecked()) << "the box is the opposite of first-line-only";
             EXPECT_TRUE(d.CheckBoxGroup->GetEnabled());
             d.ExtraBox->SetChecked(true);
             EXPECT_FALSE(d.CheckBoxGroup->GetEnabled()) << "rows of heaters shown: the columns are fixed";
             // The box is cleared again before the columns are emptied, so that the refusal is
             // tested with the group enabled.
             d.ExtraBox->SetChecked(false);
             d.CheckBoxGroup->SetValue(0);
             d.Btn_Cancel->Click();
         },
         [&](TFWResFormat& d) {
             stayedOpen = stayedOpen && d.GetVisible();
             d.Btn_Ok->Click();
         },
         [&](TFWResFormat& d) {
             stayedOpen = stayedOpen && d.GetVisible();
             // 0x41 has bits 0 and 6 set: the first and the last of the seven columns.
             d.CheckBoxGroup->SetValue(0x41);
             d.ExtraBox->SetChecked(true);
             d.Btn_Ok->Click();
         }});
    EXPECT_EQ(caption, "Формат таблицы с помещениями");
    EXPECT_EQ(MessageCount(SilentLogText(), kNoColumn), before + 2) << "Cancel and Ok both refused";
    EXPECT_TRUE(stayedOpen);
    ASSERT_TRUE(written);
    // The second format was never given values of its own, so finding the mask there shows that
    // the dialog's result is written to both tables.
    for (TTabFormat16* f : {&format, &twin}) {
        EXPECT_EQ(f->GetColMask(), 0x41);
        EXPECT_FALSE(f->GetFirstLineOnly()) << "the box ticked: every line is shown";
    }
}

TEST(ResultFormatDialogs, ExtraBoxesAndWhatTheyWrite)
{
    // The pipe table with its fitting lines: the columns group is disabled and the mask stays.
    TTabFormat16 pipes(nullptr);
    pipes.SetColMask(0x7FF);
    // Since the box is the opposite of this setting, false here opens the dialog with the box
    // ticked and the columns disabled.
    pipes.SetFirstLineOnly(false);
    ASSERT_TRUE(RunEdit<TFWResFormat>(TResultTable::Pipes, 2, pipes, nullptr,
                                      {[](TFWResFormat& d) {
                                          EXPECT_TRUE(d.ExtraBox->GetChecked());
                                          EXPECT_FALSE(d.CheckBoxGroup->GetEnabled());
                                          d.Btn_Ok->Click();
                                      }}));
    EXPECT_EQ(pipes.GetColMask(), 0x7FF);
    EXPECT_FALSE(pipes.GetFirstLineOnly());

    // The circulation-ring dialog has no columns; its box is first-line-only as it stands.
    TTabFormat16 rings(nullptr), ringsTwin(nullptr);
    rings.SetColMask(0x5);
    // The second format takes the first-line setting here just as it takes the mask in a dialog
    // with columns.
    ASSERT_TRUE(RunEdit<TFWObiFormat>(TResultTable::Circuits, 2, rings, &ringsTwin,
                                      {[](TFWObiFormat& d) {
                                          EXPECT_EQ(d.CheckBoxGroup, nullptr);
                                          EXPECT_FALSE(d.CB_ShowFullObi->GetChecked());
                                          // Ticking this box gives first-line-only true, where
                                          // ticking ExtraBox in the column dialogs gives false.
                                          d.CB_ShowFullObi->SetChecked(true);
                                          d.Btn_Ok->Click();
                                      }}));
    EXPECT_TRUE(rings.GetFirstLineOnly());
    EXPECT_TRUE(ringsTwin.GetFirstLineOnly());
    EXPECT_EQ(rings.GetColMask(), 0x5) << "no columns to write";

    // Cancel writes nothing.
    TTabFormat16 presets(nullptr);
    presets.SetColMask(0x3);
    // Cancel is accepted here because a column is still ticked; the request returns false and the
    // mask stays 0x3, although the dialog held 0x1 when it closed.
    EXPECT_FALSE(RunEdit<TFWResFormat>(TResultTable::Presets, 2, presets, nullptr,
                                       {[](TFWResFormat& d) {
                                           d.CheckBoxGroup->SetValue(0x1);
                                           d.Btn_Cancel->Click();
                                       }}));
    EXPECT_EQ(presets.GetColMask(), 0x3);
}

// The sort key is the index of the chosen radio button, counted from 0, so 14 is the last but one
// of the 16 orders offered.
TEST(ResultFormatDialogs, SortDialogWritesTheKeyToBothTables)
{
    TTabFormat16 format(nullptr), twin(nullptr);
    format.SetSortKey(2);
    int offered = 0;
    ASSERT_TRUE(RunEdit<TFWResSort>(TResultTable::Radiators, 4, format, &twin,
                                    {[&](TFWResSort& d) {
                                        offered = d.RadioGroup->GetItems()->Count();
                                        EXPECT_EQ(d.RadioGroup->GetItemIndex(), 2);
                                        d.RadioGroup->SetItemIndex(14);
                                        d.Btn_Ok->Click();
                                    }}));
    EXPECT_EQ(offered, 16);
    EXPECT_EQ(format.GetSortKey(), 14);
    EXPECT_EQ(twin.GetSortKey(), 14);
}

TEST(ResultFormatDialogs, EveryColumnNameFitsItsBox)
{
    // The bitmap only lends its canvas for measuring text; nothing is drawn on it.
    TBitmap probe(1, 1);
    TCanvas& c = *probe.GetCanvas();
    auto fits = [&c](TControl& box, const std::string& text, const std::string& what) {
        TControl* group = box.GetParent();
        // Each box is measured in its own font, since a width taken in the canvas's default font
        // would say nothing about the dialog.
        c.Font->Assign(*box.Font);
        // The accelerator marks are not drawn as text, so they are removed before measuring; 16 is
        // added for the room a box needs beside its text.
        const int need = c.TextWidth(StripAccelerators(text)) + 16;
        EXPECT_GE(box.GetWidth(), need) << what << ": " << text;
        // A box's position is relative to its parent, so its right edge is compared with the
        // group's client width.
        EXPECT_LE(box.GetLeft() + box.GetWidth(), group->ClientWidth()) << what << ": " << text;
    };
    for (TResultTable t : {TResultTable::Pumps, TResultTable::FloorHeating, TResultTable::Rooms}) {
        TTabFormat16 format(nullptr);
        std::unique_ptr<TFWResFormat> dlg;
        if (t == TResultTable::Pumps) dlg = std::make_unique<TFWPompyFormat>(nullptr);
        else if (t == TResultTable::FloorHeating) dlg = std::make_unique<TFWGrzPodlFormat>(nullptr);
        else dlg = std::make_unique<TFWPomFormat>(nullptr);
        dlg->Show();
        // Box i belongs to column i of the table's list; at() throws if a dialog has more boxes
        // than the list has names.
        for (int i = 0; i < dlg->CheckBoxGroup->ItemCount(); ++i)
            fits(*dlg->CheckBoxGroup->Item(i), ResultTableColumns(t).at(static_cast<size_t>(i)), dlg->GetCaption());
        TFWResSort sort(nullptr, "Sort", ResultTableColumns(t));
        sort.Show();
        for (int i = 0; i < sort.RadioGroup->ItemCount(); ++i)
            fits(*sort.RadioGroup->Item(i), ResultTableColumns(t).at(static_cast<size_t>(i)), "sort");
    }
}

TEST(ResultFormatDialogs, Pictures)
{
    TFWPrzFormat format(nullptr);
    format.CheckBoxGroup->SetValue(0x5F);
    format.Show();
    // The bitmap starts at one by one pixel, so a size over 100 at the end shows that taking the
    // form's image has resized it.
    TBitmap a(1, 1);
    format.GetFormImage(a);
    a.SaveToFile(ScreenshotPath("result_pipe_format.png"));
    TFWResSort sort(nullptr, "Сортировка помещений", ResultTableColumns(TResultTable::Rooms));
    sort.RadioGroup->SetItemIndex(1);
    sort.Show();
    TBitmap b(1, 1);
    sort.GetFormImage(b);
    b.SaveToFile(ScreenshotPath("result_room_sort.png"));
    EXPECT_GT(a.GetWidth(), 100);
    EXPECT_GT(b.GetHeight(), 100);
}

// Builds the keys of a radiator row by position: 0 is the item number, 1 the room, 2 the type and
// 5 the value q. Positions 3 and 4 are the same in every row, so they cannot decide an order.
TResultSortKeys Radiator(uint16_t riser, int32_t section, const std::string& room, const std::string& type, double q)
{
    TResultSortKeys keys{TResultItemNumber{riser, section}, room, type, 1.0, 1.0, q};
    return keys;
}

// Item numbers compare by riser, then by the section's magnitude, then by its sign with plus
// first: 1/5 comes before 1/-5, but 1/-4 before both.
TEST(ResultOrders, ItemNumbersAndTieBreakers)
{
    struct Case {
        const char* name;
        TResultItemNumber a, b;
        int expected;
    };
    const Case cases[] = {
        {"same riser, supply before return of one magnitude", {1, 5}, {1, -5}, -1},
        {"magnitude before sign", {1, -4}, {1, 5}, -1},
        {"riser before section", {1, 900}, {2, 1}, -1},
        // Risers compare unsigned: a line without riser (0xFFFF) comes after every riser.
        {"no riser last", {0xFFFF, 1}, {0x8000, 9}, 1},
        {"equal", {3, -7}, {3, -7}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareResultItemNumbers(c.a, c.b), c.expected) << c.name;
        // Swapping the arguments must turn the sign exactly; an order without this property would
        // make sorting undefined.
        EXPECT_EQ(CompareResultItemNumbers(c.b, c.a), -c.expected) << c.name << " (swapped)";
    }

    // Radiators of one item number: catalog symbol, then room symbol, whatever key ties.
    std::vector<TResultSortKeys> rads = {Radiator(1, 2, "B", "T22", 500), Radiator(1, 2, "A", "T22", 500),
                                         Radiator(1, 2, "A", "C11", 500), Radiator(1, -2, "A", "A11", 500)};
    // Key 5 ties for all four rows at 500 and key 0 for the first three, so both must end in the
    // same order. A11 goes last although its symbol is the smallest, because section -2 follows 2
    // before symbols are looked at.
    for (int32_t key : {0, 5}) {
        std::vector<TResultSortKeys> sorted = rads;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [key](const auto& x, const auto& y) { return CompareRadiators(key, x, y) < 0; });
        std::vector<std::string> order;
        for (const auto& r : sorted) order.push_back(std::get<std::string>(r[2]) + "/" + std::get<std::string>(r[1]));
        EXPECT_EQ(order, (std::vector<std::string>{"C11/A", "T22/A", "T22/B", "A11/A"})) << "key " << key;
    }
    // The first row is larger in item number, type and room, so only 100 against 200 can put it
    // first.
    EXPECT_LT(CompareRadiators(5, Radiator(9, 9, "Z", "Z", 100), Radiator(1, 1, "A", "A", 200)), 0)
        << "the key's value decides first";
}

// Text order puts "10" before "2", so a result below zero for a against b can only come from the
// chosen key, not from the symbols.
TEST(ResultOrders, RoomsAndConstructions)
{
    TWPom a, b;
    a.Symbol = "2";
    b.Symbol = "10";
    a.HeatLoss = b.HeatLoss = 1000;
    a.QHeaters = 900;
    b.QHeaters = 500;
    EXPECT_GT(CompareRooms(0, a, b), 0) << "symbols compare as texts";
    // The deficit is the heat loss less the heaters' output: 1000 - 900 = 100 for a and 1000 - 500
    // = 500 for b.
    EXPECT_LT(CompareRooms(4, a, b), 0) << "deficit 100 W before 500 W";
    // Key 5 puts the same two rooms the other way round from key 4.
    EXPECT_LT(CompareRooms(5, b, a), 0);
    EXPECT_GT(CompareRooms(2, a, b), 0) << "equal loads: by symbol";

    TDKGrzPodl x, y;
    x.SetSymbol("P2");
    x.SetDescription("Floor");
    y.SetSymbol("P1");
    y.SetDescription("Floor");
    EXPECT_GT(CompareFloorConstructions(0, x, y), 0);
    EXPECT_GT(CompareFloorConstructions(1, x, y), 0) << "equal descriptions: by symbol";
    y.SetDescription("Wall");
    // "Floor" comes before "Wall", and this outweighs the symbols, which would put P1 first.
    EXPECT_LT(CompareFloorConstructions(1, x, y), 0);
}

} // namespace
