// Look-up sources: the searches over captions, hints, id texts and ids with their edge cases,
// searches by halves in sorted look-ups, updates, text parts, and measuring and drawing items.
#include <gtest/gtest.h>

#include <memory>

#include "common/TestUtil.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/StringList.h"

namespace {

class LookUpSources : public testing::Test {
protected:
    void SetUp() override { Look = std::make_unique<TLookUp>(nullptr); }
    std::unique_ptr<TLookUp> Look;
};

// A look-up that counts how often its items were taken again.
class TCountingSourcesLookUp : public TLookUp {
public:
    using TLookUp::TLookUp;
    int Updates = 0;
    void UpdateItems() override
    {
        ++Updates;
        TLookUp::UpdateItems();
    }
};

// Pixels of text: neither the white ground nor the red glyph.
int SourcesInkPixels(const TBitmap& B, const TRect& R)
{
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x) {
            const TColor p = B.GetPixel(x, y);
            if (p != clWhite && p != clRed) ++n;
        }
    return n;
}

TEST_F(LookUpSources, SearchesAndTheirEdgeCases)
{
    Look->Add("Alpha", "first one", 1, "a");
    Look->Add("Steel|long text", {}, 2, "st");
    Look->Add("!BBold!b", "!Bbold hint!b", 3, "!Bbo!b");
    Look->Add("S", {}, 4, "S");

    struct Case {
        const char* What;
        int Found, Expected;
    } cases[] = {
        {"whole caption, other case", Look->IndexOfCaption("alpha"), 0},
        {"whole caption before one character", Look->IndexOfCaption("s"), 3},
        {"caption without mark-up", Look->IndexOfCaption("bold"), 2},
        {"no caption", Look->IndexOfCaption("zinc"), -1},
        {"hint ignoring case", Look->IndexOfHint("FIRST ONE"), 0},
        {"hint without mark-up", Look->IndexOfHint("bold hint"), 2},
        {"an item without hint answers its caption", Look->IndexOfHint("steel|long text"), 1},
        {"no hint", Look->IndexOfHint("none"), EmptyInt},
        {"id text exactly", Look->IndexOfIdStr("st"), 1},
        {"id text case differs", Look->IndexOfIdStr("ST"), -1},
        {"id text without mark-up", Look->IndexOfIdStr("bo"), 2},
        {"id text ignoring case", Look->IndexOfIdStrNoCase("ST"), 1},
        {"id", Look->IndexOfId(3), 2},
        {"absent id", Look->IndexOfId(99), -1},
        {"id as text", Look->IndexOfIdText("2"), 1},
        {"no number", Look->IndexOfIdText("two"), -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Found, c.Expected) << c.What;

    // One character picks the short part of a caption when no whole caption matches.
    TLookUp two(nullptr);
    two.Add("Alpha");
    two.Add("Steel|long text");
    EXPECT_EQ(two.IndexOfCaption("s"), 1);
    EXPECT_EQ(two.IndexOfCaption("l"), -1) << "the long part does not count";
    TLookUp none(nullptr);
    EXPECT_EQ(none.IndexOfHint("x"), EmptyInt);
}

TEST_F(LookUpSources, HintsEqualToTheCaptionAreNotStored)
{
    TCustomLookUpItem& item = Look->Add("Pipe", "Pipe");
    EXPECT_EQ(item.GetStoredHint(), "");
    EXPECT_EQ(item.GetHint(), "Pipe");
    item.SetHint("Steel pipe");
    EXPECT_EQ(item.GetStoredHint(), "Steel pipe");
    item.SetCaption("Steel pipe");
    EXPECT_EQ(item.GetStoredHint(), "") << "the hint now equals the caption";
    EXPECT_EQ(item.GetHint(), "Steel pipe");
}

TEST_F(LookUpSources, SortedLookUpsSearchByHalves)
{
    for (const char* c : {"delta", "alpha", "charlie", "bravo"}) Look->Add(c, std::string("h-") + c, c[0], c);
    Look->SetRuntimeSortMethod(lsSortByCaption);
    EXPECT_EQ(Look->GetItem(0)->Caption, "alpha");
    EXPECT_EQ(Look->GetItem(3)->Caption, "delta");
    EXPECT_EQ(Look->IndexOfCaption("charlie"), 2);
    EXPECT_EQ(Look->IndexOfCaption("Charlie"), -1) << "the sort order compares case";
    EXPECT_EQ(Look->IndexOfCaption("d"), 3) << "the one-character rule follows the search";
    Look->Add("able");
    EXPECT_EQ(Look->GetItem(0)->Caption, "able") << "a new item goes to its sorted place";

    Look->SetRuntimeSortMethod(lsSortById);
    EXPECT_EQ(Look->GetItem(0)->Caption, "able") << "the empty id sorts first";
    EXPECT_EQ(Look->IndexOfId('c'), 3);
    EXPECT_EQ(Look->IndexOfId(1), -1);
    Look->SetRuntimeSortMethod(lsSortByHint);
    EXPECT_EQ(Look->IndexOfHint("h-bravo"), Look->IndexOfCaption("bravo"));
    EXPECT_EQ(Look->IndexOfHint("nothing"), -1) << "a search by halves answers -1";
    Look->SetRuntimeSortMethod(lsSortByIdStr);
    EXPECT_EQ(Look->IndexOfIdStr("delta"), 4);
}

TEST_F(LookUpSources, UpdatesAndChanges)
{
    TCountingSourcesLookUp look(nullptr);
    look.EndUpdate();
    EXPECT_FALSE(look.IsUpdating());
    look.BeginUpdate();
    EXPECT_TRUE(look.IsUpdating()) << "EndUpdate below 0 kept the count at 0";
    look.UpdateItems();
    const int before = look.Updates;
    look.EndUpdate();
    EXPECT_FALSE(look.IsUpdating());
    EXPECT_EQ(look.Updates, before + 1) << "reaching 0 runs Changed";

    TCustomLookUpItem& item = look.Add("x");
    item.SetVisible(false);
    look.Changed();
    EXPECT_TRUE(look.HasHiddenItems());

    TStringList strings;
    strings.Add("one");
    strings.Add("two");
    look.AddStrings(strings, true);
    EXPECT_EQ(look.GetItem(2)->GetIdStr(), "two");
    TLookUp copy(nullptr);
    copy.AddItemsOf(look);
    EXPECT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.FirstCaption(), "x");
    EXPECT_EQ(copy.FirstIdStr(), "one");
    EXPECT_EQ(copy.FirstId(), EmptyInt);
    copy.DeleteItem(-1);
    copy.DeleteItem(0);
    EXPECT_EQ(copy.Count(), 2);
}

TEST_F(LookUpSources, TextPartsOfIdTexts)
{
    const TCustomLookUpItem& item = Look->Add("Pipe", {}, 1, "a|b|c");
    const std::string separator = FormatSettings.DecimalSeparator;
    FormatSettings.DecimalSeparator = ".";
    const TCustomLookUpItem& number = Look->Add("Size", {}, 2, "x|2.5");
    EXPECT_EQ(GetLookUpItemTextPart(&item, 0), "a");
    EXPECT_EQ(GetLookUpItemTextPart(&item, 1), "b");
    EXPECT_EQ(GetLookUpItemTextPart(&item, 2), "c");
    EXPECT_EQ(GetLookUpItemTextPart(&item, 3), "");
    EXPECT_EQ(GetLookUpItemTextPartReal(&number, 1), 2.5);
    EXPECT_EQ(GetLookUpItemTextPartReal(&number, 0), EmptyReal);
    FormatSettings.DecimalSeparator = separator;
    EXPECT_EQ(Look->IndexOfTextPart("b", 1), 0);
    Look->CutIdStrsAtBar();
    EXPECT_EQ(item.GetIdStr(), "a");
}

TEST_F(LookUpSources, MeasuredAndDrawnItems)
{
    TBitmap glyph(10, 10);
    glyph.GetCanvas()->Brush->SetColor(clRed);
    glyph.GetCanvas()->FillRect(Rect(0, 0, 10, 10));
    // The bottom-left pixel gives the transparent colour.
    glyph.SetPixel(0, 9, clWhite);
    TCustomLookUpItem& item = Look->Add("Pipe");
    item.SetGlyph(&glyph);

    TBitmap canvas(80, 20);
    TCanvas& c = *canvas.GetCanvas();
    int textWidth = 0, height = 0, pictureWidth = 0;
    Look->MeasureItem(nullptr, c, dsCaptionGlyph, 0, textWidth, height, pictureWidth);
    EXPECT_GT(textWidth, 10);
    EXPECT_EQ(pictureWidth, 10);
    EXPECT_GE(height, 10);
    Look->PictureWidth = 25;
    pictureWidth = 0;
    Look->MeasureItem(nullptr, c, dsCaptionGlyph, 0, textWidth, height, pictureWidth);
    EXPECT_EQ(pictureWidth, 25) << "the look-up's own width wins";
    Look->PictureWidth = 0;
    int untouched = 7;
    Look->MeasureItem(nullptr, c, dsCaption, 5, untouched, height, pictureWidth);
    EXPECT_EQ(untouched, 7) << "an index outside the items measures nothing";
    EXPECT_EQ(Look->GetDisplayStyle(), dsCaptionGlyph) << "the style is restored";

    auto draw = [&](TDisplayStyle style) {
        c.Brush->SetColor(clWhite);
        c.FillRect(Rect(0, 0, 80, 20));
        c.Font->SetColor(clBlack);
        Look->DrawItem(nullptr, c, style, 0, 2, Rect(0, 0, 80, 20), 0, 0, 0);
    };
    const TRect all = Rect(0, 0, 80, 20);
    draw(dsGlyph);
    EXPECT_EQ(CountColor(canvas, all, clRed), 99);
    EXPECT_EQ(SourcesInkPixels(canvas, all), 0) << "no caption";
    draw(dsCaption);
    EXPECT_EQ(CountColor(canvas, all, clRed), 0);
    EXPECT_GT(SourcesInkPixels(canvas, all), 10);
    draw(dsCaptionGlyph);
    EXPECT_EQ(CountColor(canvas, all, clRed), 99);
    EXPECT_GT(SourcesInkPixels(canvas, Rect(14, 0, 80, 20)), 10) << "the caption beside the glyph";

    int drawn = 0;
    Look->OnDrawItem = [&](TControl*, TCanvas&, TDisplayStyle, int, int, const TRect&, int, TOwnerDrawState, int) { ++drawn; };
    draw(dsCaption);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(SourcesInkPixels(canvas, all), 0) << "the handler alone draws";
}

TEST(LookUpLinks, ANextLookUpIsForgottenWhenItIsFreed)
{
    TLookUp first(nullptr);
    auto next = std::make_unique<TLookUp>(nullptr);
    auto other = std::make_unique<TLookUp>(nullptr);
    first.SetNextLookUp(other.get());
    first.SetNextLookUp(next.get());
    other.reset();
    EXPECT_EQ(first.GetNextLookUp(), next.get()) << "a former next look-up no longer counts";
    next.reset();
    EXPECT_EQ(first.GetNextLookUp(), nullptr);
}

} // namespace
