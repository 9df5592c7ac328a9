// The picture controls: the zoom factor of a fitted or zoomed picture and where it is drawn, the
// picture named by a block symbol, and the catalog picture control's look-up.
#include <gtest/gtest.h>

#include <optional>

#include <climits>
#include <memory>

#include "common/ItemReferences.h"
#include "datafw/CustomCat.h"
#include "common/TestUtil.h"
#include "catalog/CatPictureWnd.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "datafw/JwHint.h"
#include "datafw/PictureWnd.h"
#include "graph/VectPicture.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"

namespace {

class TNamedBlock : public TCatBlockItem {
public:
    TNamedBlock(std::string symbol, TVectPicture* picture) : TCatBlockItem(0), Symbol(std::move(symbol)) { Picture = picture; }
    std::string Symbol;
    std::string GetProdSymbol() override { return Symbol; }
};

// An item drawn by another item's block, as product items are drawn by their pictures.
class TItemDrawnByBlock : public TCatItem {
public:
    explicit TItemDrawnByBlock(TCatItem* Block) : FBlock(Block) {}
    TCatItem* GetBlockItem() override { return FBlock; }

private:
    TCatItem* FBlock;
};

struct PictureWndTest : ::testing::Test {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TVectPicture Picture{nullptr};
    TCat Cat{nullptr};
    void SetUp() override
    {
        Form->SetBounds(0, 0, 300, 200);
        Form->SetColor(clWhite);
        Picture.EnsureDefaultLayer();
        // 40 by 20 units.
        Picture.GetDefaultLayer()->Add(new TRectangleObject(0, 0, 40, 20));
        Cat.AddItem(new TNamedBlock("Valve.A", &Picture), false);
        Cat.AddItem(new TNamedBlock("Valve.Empty", nullptr), false);
        References.emplace(Cat);
    }
    void TearDown() override { References.reset(); }
    // In place of the drawing data module's, given back after the test.
    std::optional<TCatalogReferences<TCat>> References;
    template <class T> T* Control()
    {
        auto* c = new T(Form.get());
        c->SetParent(Form.get());
        c->SetBounds(10, 10, 100, 100);
        return c;
    }
    std::unique_ptr<TBitmap> Shot()
    {
        Form->Show();
        Application->ProcessMessages();
        auto shot = std::make_unique<TBitmap>();
        Form->PaintTo(*shot);
        return shot;
    }
};

TEST(PictureWndFactor, FixedZoomOrFittedWithItsMargin)
{
    const struct {
        int32_t w, h, scale, margin;
        double factor;
    } cases[] = {
        {40, 20, 200, 10, 0.5},       // a fixed zoom, whatever the extent
        {4000, 20, 200, 10, 0.5},
        {5, 5, 0, 10, 0.1 * 1.1},     // 20 times smaller than the control: the lower bound first
        {990, 495, 0, 10, 11.0},      // fitted by the wider side
        {99, 990, 0, 0, 10.0},        // by the taller side, no margin
    };
    for (const auto& c : cases)
        EXPECT_NEAR(PictureWndFactor(c.w, c.h, 99, 99, c.scale, c.margin), c.factor, 1e-9) << c.w << "x" << c.h << " " << c.scale;
}

TEST_F(PictureWndTest, WithoutPictureOnlyTheFrameAndTheBackground)
{
    auto* wnd = Control<TPictureWnd>();
    const auto shot = Shot();
    const TRect area = Rect(10, 10, 110, 110);
    EXPECT_EQ(CountColor(*shot, area, ColorToRGB(clBlack)), 4 * 99);
    EXPECT_EQ(CountColor(*shot, area, ColorToRGB(clBtnFace)), 98 * 98);
    EXPECT_EQ(wnd->PictureRect(), TRect{});
}

TEST_F(PictureWndTest, ZoomAndScaleValues)
{
    auto* wnd = Control<TPictureWnd>();
    wnd->SetPicture(&Picture);
    // At 200 % a unit takes two pixels: 80 by 40, centred on the control.
    wnd->SetScale(200);
    EXPECT_EQ(wnd->PictureRect(), Rect(10, 30, 90, 70));
    wnd->SetScale(-100);
    EXPECT_EQ(wnd->GetScale(), 100);
    EXPECT_EQ(wnd->PictureRect(), Rect(30, 40, 70, 60));
    wnd->SetScale(INT_MIN);
    EXPECT_EQ(wnd->GetScale(), 0);
    // Fitted: 40 units on 99 pixels with 10 per cent margin, 90 pixels wide.
    const TRect fitted = wnd->PictureRect();
    EXPECT_EQ(fitted.Width(), 90);
    EXPECT_EQ(fitted.Height(), 45);
    EXPECT_NEAR(fitted.Left + fitted.Width() / 2.0, 49.5, 1);
    const auto shot = Shot();
    shot->SaveToFile(ScreenshotPath("picture-control-fitted.png"));
    // The rectangle's outline lies on the fitted rectangle's edges, nothing beyond them.
    TRect outside = Rect(12, 12, 108, 108);
    EXPECT_GT(CountColor(*shot, Rect(10 + fitted.Left, 10 + fitted.Top, 10 + fitted.Right, 10 + fitted.Bottom), ColorToRGB(clBtnFace)),
              0);
    EXPECT_LT(CountColor(*shot, outside, ColorToRGB(clBtnFace)), 96 * 96);
}

TEST_F(PictureWndTest, PictureSymbolNamesABlockOfTheDrawingCatalog)
{
    auto* wnd = Control<TPictureWnd>();
    wnd->SetPictureSymbol("Valve.A");
    EXPECT_EQ(wnd->GetPicture(), &Picture);
    // The same text again changes nothing.
    wnd->SetPicture(nullptr);
    wnd->SetPictureSymbol("Valve.A");
    EXPECT_EQ(wnd->GetPicture(), nullptr);
    wnd->SetPictureSymbol("Valve.B");
    EXPECT_EQ(wnd->GetPicture(), nullptr);
    wnd->SetPictureSymbol("Valve.A");
    EXPECT_EQ(wnd->GetPicture(), &Picture);
    wnd->SetPictureSymbol("Valve.Empty");
    EXPECT_EQ(wnd->GetPicture(), nullptr);

    // A reference without a factor counts 1; a factor that is no number counts 1.
    TCustomVectPicture* found = nullptr;
    double factor = 0;
    const struct {
        const char* text;
        bool found;
        double factor;
    } refs[] = {{"¤Valve.A¤", true, 1}, {"Text ¤Valve.A%S2.5¤", true, 2.5}, {"¤Valve.A%Sx¤", true, 1}, {"¤Valve.Empty¤", false, 1},
                {"¤Valve.Z¤", false, 1}};
    for (const auto& r : refs) {
        EXPECT_EQ(FindTextDrawing(r.text, found, factor), r.found) << r.text;
        EXPECT_EQ(found, r.found ? &Picture : nullptr) << r.text;
        EXPECT_DOUBLE_EQ(factor, r.factor) << r.text;
    }
}

TEST_F(PictureWndTest, CatalogPictureControlLooksTheSymbolUp)
{
    auto* wnd = Control<TCatPictureWnd>();
    const struct {
        bool cat;
        const char* symbol;
        bool shown;
    } cases[] = {{false, "Valve.A", false}, {true, "Valve.A", true}, {true, "  ", false}, {true, " Valve.A ", true},
                 {true, "Valve.Empty", false}, {true, "Valve.B", false}};
    for (const auto& c : cases) {
        wnd->SetCat(c.cat ? &Cat : nullptr);
        wnd->SetSymbol(c.symbol);
        EXPECT_EQ(wnd->GetPicture(), c.shown ? &Picture : nullptr) << c.cat << " '" << c.symbol << "'";
    }
}

TEST_F(PictureWndTest, ListsDrawTheBlockPictureOfWhateverTheyAreGiven)
{
    // The lists know items and pictures only through their lower bases; each must still find
    // the block's picture.
    TCatItem* block = Cat.FindBySymbol("Valve.A", false);
    TCatItem* empty = Cat.FindBySymbol("Valve.Empty", false);
    TItemDrawnByBlock product(block), productOfEmpty(empty), withoutBlock(nullptr);
    const struct {
        TObject* shown;
        bool ink;
        const char* what;
    } cases[] = {{block, true, "a block item"},
                 {&product, true, "an item drawn by a block"},
                 {&Picture, true, "a bare picture"},
                 {&productOfEmpty, true, "a block without picture: its diagonal"},
                 {&withoutBlock, false, "an item without block"},
                 {nullptr, false, "nothing"}};
    const TRect column = Rect(0, 0, 40, 40);
    for (const auto& c : cases) {
        TBitmap b(120, 40);
        b.GetCanvas()->Brush->SetColor(clWhite);
        b.GetCanvas()->FillRect(Rect(0, 0, 120, 40));
        DrawCatItemPicture(*b.GetCanvas(), 2, Rect(0, 0, 120, 40), c.shown, std::string(), 0, 0, 40, 0);
        EXPECT_EQ(CountColor(b, column, ColorToRGB(clWhite)) < 40 * 40, c.ink) << c.what;
    }
}

}  // namespace
