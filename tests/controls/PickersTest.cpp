// Colour, pen and font pickers: what a choice selects, what it sets on the sample, how linked
// pickers follow each other, and the errors of the size bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/EditTestUtil.h"
#include "controls/GDICtrls16.h"
#include "datafw/GDICtrls.h"
#include "platform/rtl/StrTables.h"

namespace {

struct TPickersTest : testing::Test, TEditForm {
    void SetUp() override
    {
        Shape = new TShape(Form.get());
        Shape->SetParent(Form.get());
        Memo = new TMemo(Form.get());
        Memo->SetParent(Form.get());
        Memo->SetBounds(200, 100, 150, 60);
        Show();
    }
    template <class T>
    T* AddAt(int left, int top)
    {
        auto* c = new T(Form.get());
        c->SetParent(Form.get());
        c->SetLeft(left);
        c->SetTop(top);
        return c;
    }
    TShape* Shape = nullptr;
    TMemo* Memo = nullptr;
};

std::vector<std::string> ItemsOf(const TStrings& s)
{
    std::vector<std::string> v;
    for (int i = 0; i < s.Count(); ++i) v.push_back(s.Get(i));
    return v;
}

TEST_F(TPickersTest, ColourComboSelectsThePaletteItemAndColoursTheSample)
{
    auto* c = AddAt<TColorComboBox16>(8, 40);
    c->SetSampleShape(Shape);
    ASSERT_EQ(c->Items->Count(), 16);
    EXPECT_EQ(c->Items->Get(5), LoadStr(50649));
    c->SetSelColor(clRed);
    EXPECT_EQ(c->GetItemIndex(), 5);
    EXPECT_EQ(Shape->Pen->GetColor(), clRed);
    // A colour outside the palette selects the first item but stays the choice.
    c->SetSelColor(0x123456);
    EXPECT_EQ(c->GetItemIndex(), 0);
    EXPECT_EQ(c->GetSelColor(), 0x123456);
    c->GDITool = GDI_Brush;
    c->ItemChosen(8);
    EXPECT_EQ(c->GetSelColor(), 0x800000);
    EXPECT_EQ(Shape->Brush->GetColor(), 0x800000);
    delete Shape;
    Shape = nullptr;
    c->SetSelColor(clBlue);
    EXPECT_EQ(c->GetSampleShape(), nullptr);
}

TEST_F(TPickersTest, PaletteGreyLevels)
{
    const std::pair<TColor, TColor> cases[] = {
        {0x0000FF, 0x000000}, {0xFFFF00, 0xC0C0C0}, {0x800080, 0x808080}, {0xFFFFFF, 0xFFFFFF},
        {0x808000, 0x808080}, {0x123456, 0x000000}, {0xC0C0C0, 0xC0C0C0}, {0xFF0000, 0x000000},
    };
    for (const auto& [colour, grey] : cases) {
        SCOPED_TRACE(colour);
        EXPECT_EQ(PaletteColorToGray16(colour), grey);
    }
}

TEST_F(TPickersTest, PenStyleAndWidthFollowEachOther)
{
    auto* style = AddAt<TPenStyleComboBox16>(8, 40);
    auto* width = AddAt<TPenWidthComboBox16>(8, 70);
    style->SetSampleShape(Shape);
    width->SetSampleShape(Shape);
    width->SetPenStyleComboBox(style);
    EXPECT_EQ(ItemsOf(*width->Items), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8"}));
    width->SetPenWidth(2);
    EXPECT_EQ(Shape->Pen->GetWidth(), 2);
    style->ItemChosen(1);
    EXPECT_EQ(style->GetPenStyle(), 1);
    EXPECT_EQ(Shape->Pen->GetStyle(), psDash);
    EXPECT_EQ(width->GetPenWidth(), 0);
    EXPECT_EQ(width->GetItemIndex(), 0);
    width->ItemChosen(3);
    EXPECT_EQ(style->GetPenStyle(), 0);
    EXPECT_EQ(Shape->Pen->GetStyle(), psSolid);
    EXPECT_EQ(Shape->Pen->GetWidth(), 3);
    style->SetPenStyle(9);
    EXPECT_EQ(style->GetItemIndex(), 0);
    delete style;
    EXPECT_EQ(width->GetPenStyleComboBox(), nullptr);
    width->SetPenWidth(5);
}

TEST_F(TPickersTest, FontSizeListEditAndSampleFollowEachOther)
{
    auto* list = AddAt<TFontSizeLB>(8, 40);
    auto* edit = AddAt<TFontSizeEd>(140, 40);
    list->SetSizeEdit(edit);
    list->SetSampleMemo(Memo);
    edit->SetSampleMemo(Memo);
    list->SetMinSize(10);
    list->SetMaxSize(20);
    EXPECT_EQ(ItemsOf(*list->Items), (std::vector<std::string>{"10", "11", "12", "14", "16", "18", "20"}));
    list->SetFontSize(13);
    EXPECT_EQ(list->GetItemIndex(), -1);
    EXPECT_EQ(list->GetFontSize(), 13);
    EXPECT_EQ(edit->GetText(), "13");
    EXPECT_EQ(Memo->Font->GetSize(), 13);

    // A size typed within the bounds counts at once.
    TypeInto(edit, "16");
    EXPECT_EQ(list->GetFontSize(), 16);
    EXPECT_EQ(list->Items->Get(list->GetItemIndex()), "16");
    EXPECT_EQ(Memo->Font->GetSize(), 16);
    list->SetItemIndex(6);
    list->Click();
    EXPECT_EQ(edit->GetText(), "20");
    EXPECT_EQ(Memo->Font->GetSize(), 20);

    struct TCase {
        const char* What;
        std::function<void()> Act;
        std::string Message;
    };
    const std::vector<TCase> cases = {
        {"max below min", [&] { list->SetMaxSize(6); }, FmtLoadStr(2790, {6, 10})},
        {"min above max", [&] { edit->SetMinSize(30); }, FmtLoadStr(2789, {30, 20})},
        {"size out of range", [&] { edit->SetFontSize(40); }, FmtLoadStr(2791, {40, 10, 20})},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TLogWatch log;
        c.Act();
        EXPECT_EQ(log.Count(c.Message), 1);
    }
    EXPECT_EQ(list->GetMaxSize(), 20);
    EXPECT_EQ(edit->GetMinSize(), 10);
    EXPECT_EQ(edit->GetFontSize(), 20);

    edit->SetText("");
    {
        TLogWatch log;
        EXPECT_FALSE(edit->CheckFontSize());
        EXPECT_EQ(log.Count(LoadStr(2792)), 1);
        EXPECT_TRUE(edit->Focused());
    }
    edit->SetText("11");
    EXPECT_TRUE(edit->CheckFontSize());
    EXPECT_EQ(list->GetFontSize(), 11);
}

TEST_F(TPickersTest, FontStyleAndNameLists)
{
    auto* styles = AddAt<TFontStyleLB>(8, 40);
    auto* styleEdit = AddAt<TEdit>(140, 40);
    styles->SetStyleEdit(styleEdit);
    styles->SetSampleMemo(Memo);
    Memo->Font->SetCharset(204);
    styles->SetFontStyle(fsBold | fsItalic);
    EXPECT_EQ(styles->GetItemIndex(), 3);
    EXPECT_EQ(styleEdit->GetText(), LoadStr(2784));
    EXPECT_EQ(Memo->Font->GetStyle(), fsBold | fsItalic);
    EXPECT_EQ(Memo->Font->GetCharset(), DEFAULT_CHARSET);
    styles->SetItemIndex(1);
    styles->Click();
    EXPECT_EQ(styles->GetFontStyle(), fsItalic);

    auto* names = AddAt<TFontLB>(8, 140);
    auto* nameEdit = AddAt<TEdit>(140, 140);
    names->SetNameEdit(nameEdit);
    names->SetSampleMemo(Memo);
    const std::vector<TFontFamilyInfo> installed = InstalledFontFamilies();
    ASSERT_FALSE(installed.empty());
    ASSERT_EQ(names->Items->Count(), static_cast<int>(installed.size()));
    names->SetFontName(installed.back().Name);
    EXPECT_EQ(names->GetFontName(), installed.back().Name);
    EXPECT_EQ(nameEdit->GetText(), installed.back().Name);
    EXPECT_EQ(Memo->Font->GetName(), installed.back().Name);
    // A name that is not installed gives way to the first one.
    names->SetFontName("No Such Font Family");
    EXPECT_EQ(names->GetItemIndex(), 0);
    EXPECT_EQ(names->GetFontName(), names->Items->Get(0));
    names->SetFontOptions(fdFixedPitchOnly);
    size_t fixed = 0;
    for (const TFontFamilyInfo& f : installed) fixed += f.FixedPitch;
    EXPECT_EQ(names->Items->Count(), static_cast<int>(fixed));
}

} // namespace
