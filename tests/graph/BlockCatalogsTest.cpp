// The block catalogs module: registration, its look-ups and the blocks chosen for each product
// type in the three views.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "datafw/CatLookUp.h"
#include "datafw/CustomCat.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "graph/DMBlocks.h"
#include "graph/DMGraph.h"
#include "graph/DrawWnd.h"
#include "graph/DrawWndConfig.h"
#include "graph/FCatBlockItem.h"
#include "foundation/Settings.h"
#include "platform/rtl/IniFiles.h"
#include "graph/VectPicture.h"
#include "common/TestUtil.h"
#include "platform/gui/Controls.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"

namespace {

TCatBlockItem* AddBlock(TCat& Cat, const std::string& Symbol, int32_t Flags)
{
    auto* b = new TCatBlockItem(uint8_t{0});
    b->SetProdSymbol(Symbol);
    b->Flags = Flags;
    Cat.AddItem(b, false);
    return b;
}

// A catalog of blocks whose item types are the given names.
struct TTypedCat {
    TCustomLookUp Types;
    TCat Cat{nullptr};
    explicit TTypedCat(std::initializer_list<const char*> Names)
    {
        Cat.SetSortMode(0);
        Cat.System = false;
        for (const char* n : Names) Types.Add(n, {}, EmptyInt, std::string(n) + "|opis");
        Cat.ItemsTypeLookUp = &Types;
    }
    TDiagramPlanAnCrossBlocks* Set(int I) { return dynamic_cast<TDiagramPlanAnCrossBlocks*>(Types.GetItemObject(I)); }
};

}  // namespace

TEST(BlockCatalogs, MadeAtStartAndSetUp)
{
    ASSERT_NE(DM_Blocks, nullptr);
    ASSERT_NE(DM_Graph, nullptr);
    ASSERT_EQ(DM_Blocks->LookUpSystem->Count(), 1);
    auto* item = dynamic_cast<TCatLookUpItem*>(DM_Blocks->LookUpSystem->GetItem(0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetCat(), DM_Graph->Cat_SystemBlocks);
    EXPECT_EQ(DM_Blocks->LookUpAppl->Count(), 10);
    EXPECT_EQ(DM_Graph->GetDefaultBlockItem(), FindSystemBlock("NOBLOCK"));
    EXPECT_NE(DM_Graph->GetDefaultBlockItem(), nullptr);
}

TEST(BlockCatalogs, RegistrationOrderAndLookUps)
{
    TCat a(nullptr), b(nullptr);
    TDM_Blocks m(nullptr);
    m.RegisterBlockCatalog(&a);
    m.RegisterBlockCatalog(&b);
    m.RegisterBlockCatalog(&a);
    ASSERT_EQ(m.LookUpSystem->Count(), 2);
    EXPECT_EQ(dynamic_cast<TCatLookUpItem*>(m.LookUpSystem->GetItem(0))->GetCat(), &a);
    EXPECT_EQ(dynamic_cast<TCatLookUpItem*>(m.LookUpSystem->GetItem(1))->GetCat(), &b);
    EXPECT_EQ(m.BlockCatalogsToSetUp.size(), 2u);
    ASSERT_EQ(m.LookUpAppl->Count(), 10);
    EXPECT_EQ(dynamic_cast<TCatLookUpItem*>(m.LookUpAppl->GetItem(9))->GetCat(), m.Cat_Blocks[9]);
    EXPECT_EQ(m.Cat_Blocks[0]->Caption, "Tradycyjne pionopiętra");
}

// The block editor's and the previews' window settings start as the module's own, take what
// the settings hold, and are what the block item form's window uses.
TEST(BlockCatalogs, WindowSettingsOfTheBlockEditorAndPreviewsAreReadFromTheSettings)
{
    const std::string editKey = "DRConf_BlockEdit\\R_DrawWndConfig\\PF_Grid";
    SettingsWriteInteger(25, editKey, "V", 1);
    {
        TDM_Blocks m(nullptr);
        ASSERT_NE(m.DRConf_BlockEdit, nullptr);
        ASSERT_NE(m.DRConf_BlockPreview, nullptr);
        EXPECT_EQ(m.DRConf_BlockEdit->GetGrid_cm(), 25) << "from the settings";
        EXPECT_EQ(m.DRConf_BlockEdit->GetScale(), 100);
        EXPECT_EQ(m.DRConf_BlockEdit->GetSnap_cm(), 5);
        EXPECT_TRUE(m.DRConf_BlockEdit->GetShowGrid());
        EXPECT_EQ(m.DRConf_BlockPreview->GetScale(), 80);
        EXPECT_FALSE(m.DRConf_BlockPreview->GetShowGrid());
        EXPECT_EQ(m.DRConf_BlockPreview->GetGrid_cm(), 10);
        m.DRConf_BlockEdit->SetGrid_cm(40);
    }
    EXPECT_EQ(SettingsReadInteger(editKey, "V", 1, 0), 25) << "never written back";
    ASSERT_NE(SettingsStore(1), nullptr);
    SettingsStore(1)->DeleteKey(editKey, "V");

    ASSERT_NE(DM_Blocks, nullptr);
    TF_CatBlockItem form(nullptr);
    EXPECT_EQ(form.DrawWnd->GetDrawConfig(), DM_Blocks->DRConf_BlockEdit);
}

TEST(BlockCatalogs, BlocksChosenForEachView)
{
    using B = TCatBlockItem;
    TTypedCat typed({"ZAW", "BRAK"});
    TCatBlockItem* diagram = AddBlock(typed.Cat, "ZAW_D", B::bfForDiagram);
    TCatBlockItem* planOnly = AddBlock(typed.Cat, "ZAW", B::bfForPlan);
    // Named for the plan but not usable there.
    AddBlock(typed.Cat, "ZAW_P", B::bfForDiagram);
    TCatBlockItem* otherCross = AddBlock(typed.Cat, "INNY_C", B::bfForDiagram);
    TDM_Blocks m(nullptr);
    m.RegisterBlockCatalog(&typed.Cat);
    m.BuildViewBlockSets(false);
    TDiagramPlanAnCrossBlocks* zaw = typed.Set(0);
    ASSERT_NE(zaw, nullptr);
    EXPECT_EQ(zaw->DiagramBlock, diagram);
    EXPECT_EQ(zaw->PlanBlock, planOnly);
    EXPECT_EQ(zaw->CrossBlock, otherCross);
    EXPECT_TRUE(diagram->GetPredefinied());
    EXPECT_TRUE(planOnly->GetPredefinied());
    // A type with nothing of its own: the catalog's fall-back for the cross-section, NOBLOCK
    // for the others.
    TDiagramPlanAnCrossBlocks* none = typed.Set(1);
    ASSERT_NE(none, nullptr);
    ASSERT_NE(DM_Graph, nullptr);
    EXPECT_EQ(none->DiagramBlock, DM_Graph->GetDefaultBlockItem());
    EXPECT_EQ(none->PlanBlock, DM_Graph->GetDefaultBlockItem());
    EXPECT_EQ(none->CrossBlock, otherCross);

    // Without any fall-back the cross-section block stays empty.
    TTypedCat bare({"X"});
    TTypedCat system({"X"});
    TDM_Blocks other(nullptr);
    other.RegisterBlockCatalog(&bare.Cat);
    other.BuildViewBlockSets(false);
    ASSERT_NE(bare.Set(0), nullptr);
    EXPECT_EQ(bare.Set(0)->DiagramBlock, DM_Graph->GetDefaultBlockItem());
    EXPECT_EQ(bare.Set(0)->PlanBlock, DM_Graph->GetDefaultBlockItem());
    EXPECT_EQ(bare.Set(0)->CrossBlock, nullptr);
    // Only the catalogs of the flag asked are built.
    system.Cat.System = true;
    other.RegisterBlockCatalog(&system.Cat);
    other.BuildViewBlockSets(false);
    EXPECT_EQ(system.Set(0), nullptr);
}

TEST(BlockCatalogs, SettingUpTwiceKeepsTheSets)
{
    TTypedCat typed({"ZAW"});
    AddBlock(typed.Cat, "ZAW_D", TCatBlockItem::bfForDiagram);
    TDM_Blocks m(nullptr);
    m.RegisterBlockCatalog(&typed.Cat);
    m.BuildViewBlockSets(false);
    TDiagramPlanAnCrossBlocks* first = typed.Set(0);
    const size_t sets = m.ViewBlockSets.size();
    m.AttachBlockCatalogItems(false);
    m.BuildViewBlockSets(false);
    EXPECT_EQ(typed.Set(0), first);
    EXPECT_EQ(m.ViewBlockSets.size(), sets);
    EXPECT_EQ(sets, 1u);
    EXPECT_EQ(first->DiagramBlock->GetProdSymbol(), "ZAW_D");
}

TEST(BlockCatalogs, BlockFileDialogs)
{
    std::vector<std::string> seen;
    std::string chosen;
    SetFileDialogRunner([&](TOpenDialog& d) {
        seen = {d.Filter, d.DefaultExt, d.Title, std::to_string(d.HelpContext)};
        if (chosen.empty()) return false;
        d.FileName = chosen;
        return true;
    });
    // Cancelled: false, the name kept.
    std::string name = "/tmp/stare.blo";
    EXPECT_FALSE(OpenBlockFileDialog(name));
    EXPECT_EQ(name, "/tmp/stare.blo");
    EXPECT_EQ(seen, (std::vector<std::string>{"Файлы с блоками (*.blo)|*.blo|Все файлы (*.*)|*.*", "blo",
                                               "Открыть блоки", "60150"}));
    chosen = "/tmp/nowe.blo";
    EXPECT_TRUE(SaveBlockFileDialog(name));
    EXPECT_EQ(name, "/tmp/nowe.blo");
    EXPECT_EQ(seen[2], "Сохранить блоки");
    EXPECT_EQ(seen[3], "60160");
    SetFileDialogRunner(nullptr);
}

TEST(BlockCells, PictureBelowTheCaption)
{
    // No picture: a diagonal below the caption.
    TCatBlockItem bare;
    bare.SetProdSymbol("PUSTY");
    TBitmap b(101, 101);
    DrawBlockItemCell(nullptr, *b.GetCanvas(), &bare, true, 0, Rect(0, 0, 101, 100));
    // The caption row holds the symbol and the default catalog glyph of an item without its own.
    int caption = b.GetCanvas()->TextHeight("Wy");
    if (const auto* glyph = dynamic_cast<const TBitmap*>(bare.GetBitmap()))
        caption = std::max(caption, glyph->GetHeight() + 2);
    int dark = 0;
    for (int d = -2; d <= 2; ++d)
        dark += b.GetPixel(50 + d, 50 + caption / 2) != clWhite || b.GetPixel(50, 50 + caption / 2 + d) != clWhite;
    EXPECT_GT(dark, 0);
    // The row's separator along its lower edge.
    EXPECT_NE(b.GetPixel(50, 100), clWhite);

    // The system blocks as the catalog lists show them.
    ASSERT_NE(DM_Graph, nullptr);
    TCat& sys = *DM_Graph->Cat_SystemBlocks;
    ASSERT_GT(sys.GetCount(), 0);
    const int cell = 90, columns = 6;
    TBitmap sheet(cell * columns, cell * ((sys.GetCount() + columns - 1) / columns));
    for (int32_t i = 0; i < sys.GetCount(); ++i) {
        const TRect r = Rect(i % columns * cell, i / columns * cell, i % columns * cell + cell, i / columns * cell + cell - 1);
        DrawBlockItemCell(nullptr, *sheet.GetCanvas(), sys.GetItem(i), true, i == 0 ? odSelected : 0, r);
    }
    sheet.SaveToFile(ScreenshotPath("system-blocks-in-list-cells.png"));
    // NOBLOCK's crossed box is drawn below its caption.
    int32_t at = -1;
    for (int32_t i = 0; i < sys.GetCount(); ++i)
        if (sys.GetItem(i) == FindSystemBlock("NOBLOCK")) at = i;
    ASSERT_GE(at, 0);
    const int x0 = at % columns * cell, y0 = at / columns * cell;
    int ink = 0;
    for (int y = y0 + caption + 2; y < y0 + cell - 2; ++y)
        for (int x = x0 + 2; x < x0 + cell - 2; ++x) ink += sheet.GetPixel(x, y) != clWhite;
    EXPECT_GT(ink, 40);
}

TEST(BlockCells, TallGlyphSetsTheCaption)
{
    // An item with a 40 pixel glyph: the caption is 42 high and the picture (here the diagonal
    // of an item without one) starts below it.
    struct TGlyphItem : TCatBlockItem {
        TBitmap Glyph{16, 40};
        TObject* GetBitmap() override { return &Glyph; }
    } item;
    item.SetProdSymbol("WYSOKI");
    TBitmap b(101, 101);
    DrawBlockItemCell(nullptr, *b.GetCanvas(), &item, true, 0, Rect(0, 0, 101, 100));
    // The diagonal runs from (1, 43) to (99, 98): at x = 50 it is near y = 70.
    int near = 0;
    for (int y = 68; y <= 73; ++y) near += b.GetPixel(50, y) != clWhite;
    EXPECT_GT(near, 0);
    // Where a caption of one text line would have let it pass, the cell stays white.
    for (int y = 54; y <= 60; ++y) EXPECT_EQ(b.GetPixel(50, y), clWhite) << y;
}
