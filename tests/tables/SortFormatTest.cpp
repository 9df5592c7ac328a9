// The sort and column dialog: the columns it offers, its layout in one or two columns, the
// first-line-only group, refusing a table without columns, and the value it hands back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "controls/GroupBtn.h"
#include "datafw/JwDB.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StringList.h"
#include "tables/FSortFormat.h"

namespace {

std::unique_ptr<TStringList> SortFormatTitles(const std::vector<std::string>& Texts)
{
    auto list = std::make_unique<TStringList>();
    for (const std::string& t : Texts) list->Add(t);
    return list;
}

// Runs the dialog modally; the steps run inside its message loop, one a tick, so that a button
// pressed in one step has been handled (the close asked) before the next.
int SortFormatRun(TF_SortFormat& Form, const std::vector<std::function<void()>>& Steps)
{
    size_t next = 0;
    TTimer timer(nullptr);
    timer.SetInterval(5);
    timer.OnTimer = [&](TObject*) {
        if (next < Steps.size()) Steps[next++]();
        else timer.SetEnabled(false);
    };
    return Form.ShowModal();
}

TEST(SortFormat, ColumnModeRefusesATableWithoutColumns)
{
    const auto titles = SortFormatTitles({"Symbol", "Length", "Cost"});
    TF_SortFormat form(nullptr, 0, false, 0x5, *titles);
    ASSERT_EQ(form.CheckBoxGroup->ItemCount(), 3);
    EXPECT_TRUE(form.CheckBoxGroup->Item(0)->GetChecked());
    EXPECT_FALSE(form.CheckBoxGroup->Item(1)->GetChecked());
    const size_t before = SilentLogText().size();
    bool refused = false;
    const int result = SortFormatRun(form, {[&] {
                                                form.CheckBoxGroup->SetValue(0);
                                                form.Btn_OK->Click();
                                            },
                                            [&] {
                                                refused = SilentLogText().find("по крайней мере, один столбец", before) !=
                                                          std::string::npos;
                                                EXPECT_TRUE(form.GetVisible()) << "the dialog stays open";
                                                form.CheckBoxGroup->SetValue(0x2);
                                                form.Btn_OK->Click();
                                            }});
    EXPECT_TRUE(refused) << "message 2694";
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(form.GetValue(), 0x2);

    TF_SortFormat cancelled(nullptr, 0, false, 0x5, *titles);
    EXPECT_EQ(SortFormatRun(cancelled, {[&] {
                  cancelled.CheckBoxGroup->SetValue(0);
                  cancelled.Btn_Cancel->Click();
              }}),
              mrCancel);
    EXPECT_EQ(cancelled.GetValue(), 0x5) << "Cancel keeps the value";
}

TEST(SortFormat, CodeTitlesMakeTheFirstLineOnlyGroup)
{
    const auto titles =
        SortFormatTitles({"Symbol", "%GFirst line|Shows only the first line", "Length", "%-Only first|Hint of box", "Cost"});
    TF_SortFormat form(nullptr, 0, true, 0x4, *titles);
    ASSERT_EQ(form.CheckBoxGroup->ItemCount(), 3) << "code titles are no columns";
    EXPECT_TRUE(form.GB_FirstLineOnly->GetVisible());
    EXPECT_EQ(form.GB_FirstLineOnly->GetText(), "First line");
    EXPECT_EQ(form.GB_FirstLineOnly->Hint, "Shows only the first line");
    EXPECT_EQ(form.CB_FirstLineOnly->GetText(), "Only first");
    EXPECT_EQ(form.CB_FirstLineOnly->Hint, "Hint of box");
    EXPECT_TRUE(form.CB_FirstLineOnly->GetChecked());
    EXPECT_TRUE(form.CheckBoxGroup->Item(2)->GetChecked()) << "bit 2 is the third plain title";
    const int result = SortFormatRun(form, {[&] {
        EXPECT_FALSE(form.CheckBoxGroup->GetEnabled()) << "the columns are off while the first line only is on";
        EXPECT_GT(form.CheckBoxGroup->GetTop(), form.GB_FirstLineOnly->GetTop() + form.GB_FirstLineOnly->GetHeight());
        form.CB_FirstLineOnly->SetChecked(false);
        EXPECT_TRUE(form.CheckBoxGroup->GetEnabled());
        TBitmap shot;
        form.PaintTo(shot);
        shot.SaveToFile(ScreenshotPath("sort_format_columns.png"));
        form.Btn_OK->Click();
    }});
    EXPECT_EQ(result, mrOk);
    EXPECT_FALSE(form.GetFirstLineOnly());
    EXPECT_EQ(form.GetValue(), 0x4);
}

TEST(SortFormat, ManyTitlesTakeTwoColumns)
{
    std::vector<std::string> many;
    for (int i = 0; i < 30; ++i) many.push_back("Column " + std::to_string(i));
    const auto titles = SortFormatTitles(many);
    TF_SortFormat wide(nullptr, 0, false, 1, *titles);
    SortFormatRun(wide, {[&] { wide.Btn_Cancel->Click(); }});
    EXPECT_EQ(wide.CheckBoxGroup->GetColumns(), 2);
    EXPECT_LE(wide.GetHeight(), Screen->Height());

    const auto few = SortFormatTitles({"Symbol", "Length"});
    TF_SortFormat narrow(nullptr, 0, false, 1, *few);
    SortFormatRun(narrow, {[&] { narrow.Btn_Cancel->Click(); }});
    EXPECT_EQ(narrow.CheckBoxGroup->GetColumns(), 1);
}

TEST(SortFormat, SortModeGivesTheChosenKeyThroughTheRecordViews)
{
    const auto titles = SortFormatTitles({"Symbol", "Length", "Cost"});
    int64_t value = 1;
    TTimer timer(nullptr);
    timer.SetInterval(5);
    timer.OnTimer = [&](TObject*) {
        auto* form = dynamic_cast<TF_SortFormat*>(Screen->ActiveForm());
        if (!form) return;
        timer.SetEnabled(false);
        EXPECT_EQ(form->GetText(), "Pipes - Сортировка");
        EXPECT_TRUE(form->RadioGroup->GetVisible());
        EXPECT_EQ(form->RadioGroup->GetItemIndex(), 1);
        form->RadioGroup->SetItemIndex(2);
        form->Btn_OK->Click();
    };
    EXPECT_TRUE(SortFormatForms().ChooseSortFormat(nullptr, *titles, 1, "Pipes - Сортировка", value));
    EXPECT_EQ(value, 2);
}

} // namespace
