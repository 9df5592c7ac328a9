#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafw/SystemButtons.h"
#include "common/TestUtil.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"

namespace {

std::vector<std::string> Captions(const TSystemButtonsCreator& row)
{
    std::vector<std::string> out;
    for (TButton* b : row.Buttons()) out.push_back(b->GetCaption());
    return out;
}

TEST(SystemButtons, WidthIsGlyphPlus24PlusCaptionUpToTensAtLeast70)
{
    struct { int glyph, caption, width; } cases[] = {
        {0, 20, 70}, {0, 46, 70}, {0, 47, 80}, {0, 57, 90}, {16, 57, 100}, {0, 106, 130},
    };
    for (const auto& k : cases)
        EXPECT_EQ(StandardButtonWidth(k.glyph, k.caption), k.width) << k.glyph << " " << k.caption;

    TForm host(nullptr);
    host.SetClientSize(400, 100);
    TSystemButtonsCreator row(&host, &host);
    TButton* ok = row.AddButton(1, false, nullptr);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetCaption(), "OK");
    EXPECT_EQ(ok->GetWidth(), 70);
    EXPECT_EQ(ok->Tag, 1);
    EXPECT_EQ(row.AddButton(0, false, nullptr), nullptr) << "an id outside the look-up makes no button";
    EXPECT_EQ(row.AddButton(15, false, nullptr), nullptr);
    EXPECT_EQ(row.Count(), 1);
}

TEST(SystemButtons, SetKindsGiveTheirButtonsInOrder)
{
    struct { int kind; std::vector<std::string> captions; } cases[] = {
        {0, {"OK"}},
        {3, {"&Да", "&Нет", "&Закрыть"}},
        {5, {"&Повторить", "&Закрыть"}},
        {9, {"&Да", "Да - для всех", "&Нет", "Нет - для всех", "&Закрыть"}},
        {13, {}},
        {16 + 4, {"&Да", "&Нет"}},
    };
    for (const auto& k : cases) {
        TForm host(nullptr);
        TSystemButtonsCreator row(&host, &host);
        row.AddButtonSet(k.kind, true, nullptr);
        EXPECT_EQ(Captions(row), k.captions) << k.kind;
    }
}

TEST(SystemButtons, RowsAndColumnsAgainstTheEdgesOfTheParent)
{
    TForm host(nullptr);
    host.SetClientSize(400, 300);
    TSystemButtonsCreator row(&host, &host);
    row.AddButtons({6, 7, 5}, false, nullptr);
    ASSERT_EQ(row.Count(), 3);
    const int widths[] = {70, 70, 90};
    for (int i = 0; i < 3; ++i) row.Buttons()[i]->SetWidth(widths[i]);
    const int h = row.Buttons()[0]->GetHeight();

    int tw = 0, th = 0;
    row.GetTotalSize(tw, th);
    EXPECT_EQ(tw, 242);
    EXPECT_EQ(th, h);
    row.Arrange();
    EXPECT_EQ(row.Buttons()[0]->GetLeft(), 150);
    EXPECT_EQ(row.Buttons()[1]->GetLeft(), 226);
    EXPECT_EQ(row.Buttons()[2]->GetLeft(), 302);
    for (TButton* b : row.Buttons()) EXPECT_EQ(b->GetTop(), 300 - h - 8);

    // Centred: (400 - 242) / 2 = 79; the near edge is the margin.
    row.SetHorzAlignment(2);
    EXPECT_EQ(row.Buttons()[0]->GetLeft(), 79);
    row.SetVertAlignment(1);
    EXPECT_EQ(row.Buttons()[0]->GetTop(), 8);

    row.Vertical = true;
    row.SetHorzAlignment(3);
    row.GetTotalSize(tw, th);
    EXPECT_EQ(tw, 90);
    EXPECT_EQ(th, 3 * h + 12);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(row.Buttons()[i]->GetTop(), 8 + i * (h + 6)) << i;
        EXPECT_EQ(row.Buttons()[i]->GetLeft(), 400 - 90 - 8) << "each button starts at the column's left";
    }

    row.SameSize = true;
    row.Arrange();
    for (TButton* b : row.Buttons()) {
        EXPECT_EQ(b->GetWidth(), 90);
        EXPECT_EQ(b->GetHeight(), h);
    }

    TForm empty(nullptr);
    TSystemButtonsCreator none(&empty, &empty);
    none.GetTotalSize(tw, th);
    EXPECT_EQ(tw, 0);
    EXPECT_EQ(th, 0);
    none.Arrange();
}

TEST(SystemButtons, PictureOfARowAndAColumn)
{
    TForm host(nullptr);
    host.SetClientSize(720, 220);
    TSystemButtonsCreator row(&host, &host);
    row.AddButtonSet(12, true, nullptr);
    TSystemButtonsCreator column(&host, &host);
    column.Vertical = true;
    column.SameSize = true;
    column.AddButtonSet(3, false, nullptr);
    column.SetVertAlignment(1);
    column.SetHorzAlignment(1);
    column.Arrange();
    TBitmap shot;
    host.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("system-buttons.png"));
    EXPECT_GT(shot.GetWidth(), 0);
}

}  // namespace
