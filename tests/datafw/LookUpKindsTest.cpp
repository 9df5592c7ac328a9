// The ready-made look-ups: numbers, strings, colours, drawing colours, brushes, pens, fonts,
// printers and papers, their searches and the glyphs they paint.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "controls/EditTestUtil.h"
#include "datafw/LookUpKinds.h"
#include "datafw/LookUpList.h"
#include "datafw/ViewFormat.h"
#include "foundation/DwgColors.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Printers.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

std::vector<int32_t> LookUpKindsIds(const TCustomLookUp& L)
{
    std::vector<int32_t> ids;
    for (int i = 0; i < L.Count(); ++i) ids.push_back(L.GetItem(i)->GetId());
    return ids;
}

std::vector<std::string> LookUpKindsCaptions(const TCustomLookUp& L)
{
    std::vector<std::string> out;
    for (int i = 0; i < L.Count(); ++i) out.push_back(L.GetItem(i)->Caption);
    return out;
}

class TLookUpKindsFakePrinters : public TPrinterSystem {
public:
    TLookUpKindsFakePrinters(std::vector<std::string> Names, bool Fail) : FNames(std::move(Names)), FFail(Fail) {}
    std::vector<std::string> PrinterNames() override
    {
        if (FFail) throw std::runtime_error("spooler down");
        return FNames;
    }
    std::vector<TPrinterPaper> Papers(int Index) override
    {
        if (Index == 1) return {{"Letter", 1}, {"A4", 9}};
        return {{"A4", 9}};
    }
    std::vector<TPrinterPaper> Bins(int) override { return {{"Upper tray", 1}, {"Manual", 4}}; }

private:
    std::vector<std::string> FNames;
    bool FFail;
};

struct TLookUpKindsPrinterTest : testing::Test {
    void TearDown() override
    {
        SetPrinterSystem(nullptr);
        NoPrinter = false;
    }
};

TEST(LookUpKinds, NumberCountsIdsAndTexts)
{
    struct Case {
        double Min, Max, Inc;
        std::vector<int32_t> Ids;
        std::vector<std::string> Captions;
    };
    const std::vector<Case> cases = {
        {1, 5, 1, {1, 2, 3, 4, 5}, {"1", "2", "3", "4", "5"}},
        {0.5, 4.5, 1, {0, 1, 2, 3, 4}, {}},
        {5, 1, -1, {0, 1, 2, 3, 4}, {"5", "4", "3", "2", "1"}},
        {0, 2000, 1, {}, {}},
        {0, 1, 0.25, {0, 1, 2, 3, 4}, {}},
    };
    for (const Case& c : cases) {
        TNumLookUp L;
        L.SetMinValue(c.Min);
        L.SetMaxValue(c.Max);
        L.SetIncrement(c.Inc);
        EXPECT_EQ(LookUpKindsIds(L), c.Ids) << c.Min << ".." << c.Max << " by " << c.Inc;
        if (!c.Captions.empty()) {
            EXPECT_EQ(LookUpKindsCaptions(L), c.Captions) << c.Min << ".." << c.Max;
        }
    }
    TNumLookUp zero;
    zero.SetIncrement(0);
    EXPECT_DOUBLE_EQ(zero.GetIncrement(), 1e-9);
    EXPECT_EQ(zero.Count(), 0) << "ten billion values are too many";
    zero.SetIncrement(-1e-12);
    EXPECT_DOUBLE_EQ(zero.GetIncrement(), -1e-9);
    zero.SetDisplayLength(-3);
    EXPECT_EQ(zero.GetDisplayLength(), 0);
}

TEST(LookUpKinds, NumberAndStringMasks)
{
    TNumLookUp num;
    num.SetMinValue(0.5);
    num.SetMaxValue(1.5);
    num.SetIncrement(0.5);
    num.SetNumFp(1);
    num.SetDisplayLength(5);
    num.SetCaptionMask("%S mm");
    num.SetHintMask("Width %S");
    const TCustomLookUpItem* item = num.GetItem(2);
    EXPECT_EQ(item->GetIdStr(), "1.5");
    EXPECT_EQ(item->Caption, "  1.5 mm");
    EXPECT_EQ(item->GetHint(), "Width   1.5 mm");
    EXPECT_EQ(num.IndexOfIdStr("1.0"), 1);

    TStringsLookUp str;
    str.SetItemsStr({" Steel ", "Copper"});
    str.SetCaptionMask("[%S]");
    EXPECT_EQ(str.GetItem(0)->Caption, "[ Steel ]");
    EXPECT_EQ(str.GetItem(0)->GetIdStr(), "Steel");
    EXPECT_EQ(str.GetItem(1)->GetId(), 1);
    EXPECT_EQ(str.GetItem(1)->GetHint(), "[Copper]") << "without a hint mask the caption serves";
    str.Clear();
    EXPECT_EQ(str.Count(), 0);
}

TEST(LookUpKinds, ColourPositionsOfIds)
{
    struct Case {
        bool Default, ByLayer, RGB, PenBrush;
        int32_t Id;
        int Index;
    };
    const std::vector<Case> cases = {
        {false, true, false, false, 0x0000FF, 6},  {false, true, false, false, -1, 0},
        {true, true, false, false, EmptyInt, 0},   {true, true, false, false, -1, 1},
        {true, true, false, false, 0x000000, 2},   {true, false, false, false, 0xC0C0C0, 16},
        {false, false, true, true, -2, 17},        {false, false, false, true, -2, 16},
        {false, false, true, false, 0x123456, 16}, {false, false, true, true, 0x123456, 16},
        {false, false, false, false, 0x123456, 15},
    };
    for (const Case& c : cases) {
        TColorLookUp L;
        L.SetAddDefault(c.Default);
        L.SetAddByLayer(c.ByLayer);
        L.RGBColors = c.RGB;
        L.SetAddByPenBrush(c.PenBrush);
        EXPECT_EQ(L.IndexOfId(c.Id), c.Index) << std::hex << c.Id << " default " << c.Default << " layer " << c.ByLayer
                                               << " rgb " << c.RGB << " pen " << c.PenBrush;
    }
    TColorLookUp L;
    L.SetAddDefault(true);
    L.SetAddByLayer(true);
    for (int i = 0; i < L.Count(); ++i) EXPECT_EQ(L.IndexOfId(L.GetItem(i)->GetId()), i) << "entry " << i;
    EXPECT_EQ(L.GetItem(0)->Caption, "По умолчанию");
    EXPECT_EQ(L.GetItem(1)->Caption, "Как слой");
    EXPECT_EQ(L.GetItem(7)->Caption, "Красный");
    EXPECT_EQ(L.GetItem(7)->GetHint(), "ЦветКрасный");
    EXPECT_EQ(L.IndexOfCaption("Красный"), 7);
    EXPECT_EQ(L.IndexOfCaption("255"), 7) << "a number is searched as a colour";
}

TEST(LookUpKinds, CustomColourIsANumberOutsideAListAndNamedInside)
{
    TEditForm f;
    auto* owner = f.Add<TEdit>(8, 200);
    f.Show();
    auto* L = new TColorLookUp(f.Form.get());
    L->RGBColors = true;
    ASSERT_EQ(L->IndexOfId(0x123456), 16);
    EXPECT_EQ(L->GetItem(16)->Caption, "1193046");
    EXPECT_EQ(L->GetItem(16)->GetId(), 0x123456);
    ASSERT_NE(L->GetItem(16)->GetGlyph(), nullptr);
    EXPECT_EQ(L->GetItem(16)->GetGlyph()->GetPixel(8, 8), 0x123456);

    auto* list = new TLookUpList(owner);
    list->SetLookUp(L);
    list->Popup();
    EXPECT_EQ(list->GetItemCaption(16, false), "Нестандартный");
    EXPECT_EQ(list->GetItemGlyph(16), nullptr);
    EXPECT_EQ(list->GetItemCaption(5, false), "Красный");
    EXPECT_FALSE(L->IsReadByList());
    list->SetHotIndex(5);
    TBitmap shot;
    list->GetPopupWindow()->PaintTo(shot);
    EXPECT_GT(CountColor(shot, Rect(0, 0, shot.GetWidth(), shot.GetHeight()), 0x0000FF), 50) << "the red swatch";
    shot.SaveToFile(ScreenshotPath("colour_lookup_popup.png"));
    list->CloseList();
    Application->ProcessMessages();
}

TEST(LookUpKinds, SwatchAndLineGlyphsByPixels)
{
    TColorLookUp square;
    const TBitmap* g = square.GetItem(5)->GetGlyph(); // red
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetWidth(), 16);
    EXPECT_EQ(g->GetPixel(0, 0), clBlack) << "black edge";
    EXPECT_EQ(g->GetPixel(8, 8), 0x0000FF);
    EXPECT_EQ(square.GetItem(5)->GetIdStr(), "");

    TColorLookUp bar;
    bar.SetGlyphShape(lgs_Line);
    g = bar.GetItem(5)->GetGlyph();
    EXPECT_EQ(g->GetPixel(8, 2), clFuchsia) << "above the bar";
    EXPECT_EQ(g->GetPixel(8, 5), clBlack);
    EXPECT_EQ(g->GetPixel(8, 8), 0x0000FF);
    g = bar.GetItem(4)->GetGlyph(); // fuchsia itself shows on white
    EXPECT_EQ(g->GetPixel(8, 2), clWhite);

    TColorLookUp asLine;
    asLine.SetAddByPenBrush(true);
    g = asLine.GetItem(16)->GetGlyph();
    EXPECT_EQ(asLine.GetItem(16)->GetId(), -2);
    EXPECT_EQ(g->GetPixel(5, 5), clBlack);
    EXPECT_EQ(g->GetPixel(10, 3), clFuchsia);

    TDWGColorLookUp dwg;
    dwg.SetAddByLayer(true);
    EXPECT_EQ(dwg.Count(), 257);
    g = dwg.GetItem(1 + 130)->GetGlyph();
    EXPECT_EQ(g->GetHeight(), 11);
    EXPECT_EQ(g->GetPixel(8, 5), DwgColorTable()[130]);
    EXPECT_EQ(dwg.GetItem(1 + 130)->Caption, "130");
    EXPECT_EQ(dwg.GetItem(1 + 130)->GetHint(), "Цвет130");
}

TEST(LookUpKinds, DrawingColourPositions)
{
    struct Case {
        bool Default, ByLayer;
        int32_t Id;
        int Index;
    };
    for (const Case& c : std::vector<Case>{{false, true, 7, 8},
                                           {false, true, -1, 0},
                                           {false, false, -1, -1},
                                           {true, true, 255, 257},
                                           {true, false, -1, 0},
                                           {false, false, 256, -1},
                                           {false, false, EmptyInt, -1}}) {
        TDWGColorLookUp L;
        L.SetAddDefault(c.Default);
        L.SetAddByLayer(c.ByLayer);
        EXPECT_EQ(L.IndexOfId(c.Id), c.Index) << c.Id << " default " << c.Default << " layer " << c.ByLayer;
    }
    EXPECT_EQ(DwgColorTable()[1], 0x0000FF);
    EXPECT_EQ(DwgColorTable()[5], 0xFF0000);
}

TEST(LookUpKinds, BrushPenWidthAndPenStyleItems)
{
    TBrushStyleLookUp brush;
    brush.SetAddByLayer(true);
    ASSERT_EQ(brush.Count(), 9);
    EXPECT_EQ(brush.GetItem(0)->GetId(), -1);
    EXPECT_EQ(brush.GetItem(2)->GetId(), 1);
    EXPECT_EQ(brush.GetItem(2)->Caption, "Нет заливки ");
    const TBitmap* g = brush.GetItem(1)->GetGlyph(); // solid
    EXPECT_EQ(CountColor(*g, Rect(1, 1, 15, 15), clBlack), 14 * 14);
    g = brush.GetItem(2)->GetGlyph(); // clear
    EXPECT_EQ(CountColor(*g, Rect(1, 1, 15, 15), clFuchsia), 14 * 14);
    g = brush.GetItem(3)->GetGlyph(); // horizontal hatching
    const int hatch = CountColor(*g, Rect(1, 1, 15, 15), clBlack);
    EXPECT_GT(hatch, 0);
    EXPECT_LT(hatch, 14 * 14 / 2);

    TPenWidthLookUp width;
    EXPECT_EQ(width.Count(), 17);
    EXPECT_EQ(width.GetDrawStyle(), ldsLookUpDraw);
    EXPECT_EQ(width.GetItem(16)->Caption, "16");
    EXPECT_EQ(width.GetItem(16)->GetId(), 16);
    EXPECT_LT(CountColor(*width.GetItem(3)->GetGlyph(), Rect(0, 0, 16, 16), clFuchsia), 16 * 16) << "the number is written";

    TPenStyleLookUp style;
    style.SetAddByLayer(true);
    EXPECT_EQ(style.Count(), 6);
    EXPECT_EQ(LookUpKindsIds(style), (std::vector<int32_t>{-1, 0, 1, 2, 3, 4}));
}

TEST(LookUpKinds, PenStylesDrawTheirDashes)
{
    TPenStyleLookUp style;
    std::vector<int> inked;
    for (int p = 0; p < 5; ++p) {
        TBitmap b(100, 16);
        TCanvas& c = *b.GetCanvas();
        c.Brush->SetColor(clWhite);
        c.Font->SetColor(clBlack);
        style.DrawItem(nullptr, c, dsCaption, p, 2, Rect(0, 0, 100, 16), 0, 0, 0);
        inked.push_back(CountColor(b, Rect(0, 8, 100, 9), clBlack));
        EXPECT_EQ(CountColor(b, Rect(0, 0, 5, 16), clBlack), 0) << "the line starts 5 pixels in";
    }
    EXPECT_EQ(inked[0], 90) << "solid from left + 5 to right - 5";
    for (int p = 1; p < 5; ++p) {
        EXPECT_GT(inked[static_cast<size_t>(p)], 10) << "style " << p;
        EXPECT_LT(inked[static_cast<size_t>(p)], 80) << "style " << p << " has gaps";
    }
    EXPECT_NE(inked[1], inked[2]) << "dash and dot differ";
}

TEST(LookUpKinds, FontStylesAndSizes)
{
    TFontSizeLookUp sizes;
    sizes.SetMaxFontSize(20);
    sizes.BeginLoad();
    sizes.EndLoad();
    EXPECT_EQ(LookUpKindsIds(sizes), (std::vector<int32_t>{8, 9, 10, 11, 12, 14, 16, 18, 20}));
    sizes.SetMaxFontSize(-4);
    EXPECT_EQ(sizes.GetMaxFontSize(), 0);
    EXPECT_EQ(sizes.Count(), 9) << "the limit is stored without rebuilding";
    sizes.SetAddByLayer(true);
    EXPECT_EQ(sizes.Count(), 17);
    EXPECT_EQ(sizes.GetItem(0)->Caption, "Как слой");
    EXPECT_EQ(sizes.GetItem(16)->GetId(), 72);

    TFontStyleLookUp styles;
    styles.BeginLoad();
    styles.EndLoad();
    ASSERT_EQ(styles.Count(), 8);
    EXPECT_EQ(styles.GetItem(3)->Caption, "Полужирный курсив");
    EXPECT_EQ(styles.GetItem(7)->Caption, "Полужирный курсив");
    EXPECT_EQ(styles.GetItem(5)->GetImageIndex(), 268);
    EXPECT_NE(styles.GetItem(5)->GetGlyph(), nullptr);

    TFontLookUp fonts;
    fonts.SetFontOptions(fdTrueTypeOnly);
    const std::vector<std::string> names = LookUpKindsCaptions(fonts);
    for (size_t i = 1; i < names.size(); ++i) EXPECT_LE(AnsiCompareText(names[i - 1], names[i]), 0);
    for (int i = 0; i < fonts.Count(); ++i) EXPECT_EQ(fonts.GetItem(i)->GetImageIndex(), 107);
}

TEST_F(TLookUpKindsPrinterTest, PrintersAndPapersFromTheSystemList)
{
    SetPrinterSystem(std::make_unique<TLookUpKindsFakePrinters>(std::vector<std::string>{"Office", "Plotter"}, false));
    TPrinterLookUp printers;
    printers.BeginLoad();
    printers.EndLoad();
    EXPECT_EQ(LookUpKindsCaptions(printers), (std::vector<std::string>{"Принтер по умолчанию", "Office", "Plotter"}));
    EXPECT_EQ(LookUpKindsIds(printers), (std::vector<int32_t>{-1, 0, 1}));
    EXPECT_EQ(printers.GetItem(2)->GetImageIndex(), 10);
    EXPECT_FALSE(NoPrinter);

    TPaperSizeLookUp papers;
    papers.SetPrinterIndex(1);
    EXPECT_EQ(CurrentPrinterIndex(), 1);
    EXPECT_EQ(LookUpKindsCaptions(papers), (std::vector<std::string>{"Letter", "A4"}));
    EXPECT_EQ(LookUpKindsIds(papers), (std::vector<int32_t>{1, 9}));
    EXPECT_EQ(papers.GetItem(0)->GetImageIndex(), 51);
    papers.SetPrinterIndex(7);
    EXPECT_EQ(CurrentPrinterIndex(), 1) << "an index that names no printer keeps the current one";
    EXPECT_EQ(papers.Count(), 2);
    papers.SetPrinterIndex(DefaultPaperPrinterIndex);
    EXPECT_EQ(LookUpKindsCaptions(papers), (std::vector<std::string>{"A5", "A4", "A3"}));
    EXPECT_EQ(LookUpKindsIds(papers), (std::vector<int32_t>{11, 9, 8}));
    EXPECT_EQ(papers.GetItem(1)->GetImageIndex(), 51);

    TPaperSourceLookUp bins;
    bins.SetPrinterIndex(0);
    EXPECT_EQ(LookUpKindsIds(bins), (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(bins.GetItem(1)->GetImageIndex(), 102);
}

TEST_F(TLookUpKindsPrinterTest, NoPrintersAndAFailingListing)
{
    SetPrinterSystem(std::make_unique<TLookUpKindsFakePrinters>(std::vector<std::string>{}, false));
    TPrinterLookUp printers;
    printers.LoadPrinters();
    EXPECT_EQ(LookUpKindsCaptions(printers), std::vector<std::string>{"Нет принтера"});
    EXPECT_EQ(printers.GetItem(0)->GetId(), -1);
    EXPECT_TRUE(NoPrinter);
    TPaperSizeLookUp papers;
    papers.SetPrinterIndex(0);
    EXPECT_EQ(papers.Count(), 0);
    TPaperSourceLookUp bins;
    bins.SetPrinterIndex(-1);
    EXPECT_EQ(bins.Count(), 0);

    SetPrinterSystem(std::make_unique<TLookUpKindsFakePrinters>(std::vector<std::string>{"Office"}, true));
    printers.LoadPrinters();
    EXPECT_EQ(printers.Count(), 0);
}

TEST(LookUpKinds, RasterFaceSizesCountWithoutTheirLeading)
{
    struct Case {
        std::vector<TRasterFontSize> Sizes;
        int PixelsPerInch;
        int MaxFontSize;
        std::vector<int> Points;
    };
    const Case cases[] = {
        // 13 pixels with 2 of leading make 11 pixels: 8 points at 96 per inch, not 10.
        {{{13, 2}, {16, 3}, {19, 3}}, 96, 0, {8, 10, 12}},
        {{{13, 2}}, 120, 0, {7}},
        // Smaller sizes after larger ones go before them; a size met twice is listed once.
        {{{27, 3}, {13, 2}, {16, 3}, {17, 4}}, 96, 0, {8, 10, 18}},
        // Halves round to even: 10 pixels at 96 per inch are 7.5 points.
        {{{12, 2}, {14, 2}}, 96, 0, {8, 9}},
        // The limit leaves out what is larger, wherever it comes in the list.
        {{{27, 3}, {13, 2}, {16, 3}}, 96, 10, {8, 10}},
        {{{40, 8}}, 96, 24, {24}},
        {{}, 96, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Points));
        EXPECT_EQ(RasterFacePointSizes(c.Sizes, c.PixelsPerInch, c.MaxFontSize), c.Points);
    }
}

TEST(LookUpKinds, ActionEntriesFollowTheirActions)
{
    TComponent owner(nullptr);
    auto* L = new TActionsLookUp(&owner);
    auto* action = new TAction(&owner);
    action->Caption = "Copy";
    action->Hint = "Copy|Copies the selection";
    int updates = 0;
    action->OnUpdate = [&](TObject*) {
        ++updates;
        action->Enabled = false;
    };
    auto* first = new TActionContainer(&owner);
    first->SetParentComponent(L);
    first->SetAction(action);
    auto* empty = new TActionContainer(&owner);
    empty->SetParentComponent(L);
    ASSERT_EQ(L->Count(), 2);
    const TCustomLookUpItem* item = L->GetItem(0);
    EXPECT_EQ(item->Caption, "Copy");
    EXPECT_EQ(item->GetHint(), "Copy|Copies the selection");
    EXPECT_FALSE(item->GetEnabled()) << "the update handler disabled it";
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(first->ShownEnabled);
    item = L->GetItem(1);
    EXPECT_FALSE(item->GetEnabled());
    EXPECT_EQ(item->Caption, "");
    delete action;
    EXPECT_EQ(first->GetAction(), nullptr) << "a freed action is dropped";
    delete empty;
    EXPECT_EQ(L->Count(), 1) << "a freed container leaves the list";
}

} // namespace
