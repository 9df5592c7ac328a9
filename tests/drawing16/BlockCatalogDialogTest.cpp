// The block catalog dialogs, driven by real input events.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tables/Katalog.h"
#include "common/TestUtil.h"
#include "datafw/LookUpCombo.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/FZoomPullDown.h"
#include "model/Fgrapkat.h"
#include "model/GrKatDlg16.h"
#include "drawing16/GraphClipBoard16.h"
#include "drawing16/Layer16.h"
#include "model/PictureKatItems.h"
#include "drawing16/VectPicture16.h"
#include "foundation/IntSets.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/StdCtrls.h"

namespace {

using TKatStep = std::function<void(TGraphKatFormBase&)>;

std::unique_ptr<THvSysVectPictureKatItem> KatDlgItem(const std::string& symbol, uint8_t type, int32_t width)
{
    auto item = std::make_unique<THvSysVectPictureKatItem>();
    item->SetSymbol(symbol);
    item->SetDescription("Block " + symbol);
    item->PictureType = type;
    item->SetSizesText("R2;R4");
    auto layer = std::make_unique<TLayer16>(nullptr);
    layer->NameStr = "L";
    layer->AddObject(new v16::TRectangleObject(0, 0, width, 50));
    item->Picture->AddLayer(std::move(layer));
    return item;
}

void KatDlgClickEntry(TListBox* list, int entry, uint32_t msg = WM_LBUTTONDOWN)
{
    const TRect r = list->ItemRect(entry);
    const TPoint p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    SendMouseEvent(list, msg, p, ssLeft);
    SendMouseEvent(list, WM_LBUTTONUP, p);
}

void KatDlgShot(TGraphKatFormBase& f, const std::string& name)
{
    TBitmap shot(f.ClientWidth(), f.ClientHeight());
    f.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath(name));
}

std::vector<std::string> KatDlgSymbols(TKat0& catalog)
{
    std::vector<std::string> symbols;
    for (int32_t i = 0; i < catalog.GetCount(); ++i) symbols.push_back(catalog.Item(i)->GetSymbol());
    return symbols;
}

class BlockCatalogDialog : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* s : {"A", "B", "C", "D"}) catalog.Insert(KatDlgItem(s, 0, 100).release());
        dialog.Katalog = &catalog;
        savedEnabled = MessagesEnabled;
        MessagesEnabled = true;
        savedSilent = SilentMode;
        SilentMode = false;
    }
    void TearDown() override
    {
        MessagesEnabled = savedEnabled;
        SilentMode = savedSilent;
    }
    // Runs the dialog, one step per timer tick while its form is the active window; questions
    // get Yes.
    std::optional<std::string> Run(const std::vector<TKatStep>& steps)
    {
        size_t next = 0;
        SetSystemMessageBoxHandler([this](const std::string& text, const std::string&, uint32_t) {
            boxes.push_back(text);
            return IDYES;
        });
        TTimer timer(nullptr);
        timer.SetInterval(30);
        timer.OnTimer = [&](TObject*) {
            auto* form = dynamic_cast<TGraphKatFormBase*>(Screen->ActiveForm());
            if (!form || next >= steps.size()) return;
            steps[next++](*form);
        };
        const std::optional<std::string> result = dialog.Execute();
        SetSystemMessageBoxHandler(nullptr);
        EXPECT_EQ(next, steps.size()) << "the dialog closed before its last step";
        return result;
    }
    TKatalog catalog{10, 0, nullptr};
    TGraphKatalogDlg16 dialog{nullptr};
    std::vector<std::string> boxes;
    bool savedEnabled = true;
    bool savedSilent = false;
};

TEST_F(BlockCatalogDialog, BrowsingChangesNothingAndPickingPutsTheBlockOnTheClipboard)
{
    const std::string longText(300, 'x');
    catalog.Item(1)->SetDescription(longText);
    static_cast<TVectPictureKatItem*>(catalog.Item(2))->InsertDX = 30;
    const auto result = Run({[](TGraphKatFormBase& f) {
                                 KatDlgShot(f, "drawing16-block-catalog.png");
                                 auto& plain = dynamic_cast<TFGraphKatalogDLg&>(f);
                                 EXPECT_EQ(plain.ED_Opis->GetText(), "Block A");
                                 KatDlgClickEntry(f.LB_HvPicturesItems, 1);
                             },
                             [](TGraphKatFormBase& f) {
                                 EXPECT_EQ(f.Current->GetSymbol(), "B");
                                 KatDlgClickEntry(f.LB_HvPicturesItems, 2);
                             },
                             [](TGraphKatFormBase& f) {
                                 EXPECT_EQ(f.Current->GetSymbol(), "C");
                                 SendKeyEvent(f.Btn_Wybor, VK_SPACE);
                             }});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, "C");
    EXPECT_FALSE(catalog.Modified) << "showing items wrote nothing back";
    EXPECT_EQ(catalog.Item(1)->GetDescription(), longText);
    ASSERT_TRUE(GraphClipBoard16);
    EXPECT_FALSE(GraphClipBoard16->IsEmpty());
    EXPECT_EQ(GraphClipBoard16->Bounds.MinX, 30) << "the insertion offset moves the paste point";
}

TEST_F(BlockCatalogDialog, AUsersEditOfTheDescriptionWritesBack)
{
    const auto result = Run({[](TGraphKatFormBase& f) {
                                 auto& plain = dynamic_cast<TFGraphKatalogDLg&>(f);
                                 plain.ED_Opis->SetFocus();
                                 SendKeyEvent(plain.ED_Opis, 'Z', ssShift);
                             },
                             [](TGraphKatFormBase& f) { SendKeyEvent(f.Btn_Cancel, VK_SPACE); }});
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(catalog.Modified);
    EXPECT_NE(catalog.Item(0)->GetDescription().find('Z'), std::string::npos) << catalog.Item(0)->GetDescription();
}

TEST_F(BlockCatalogDialog, DeletingTheLastEntrySelectsTheNewLastAndDraggingReorders)
{
    Run({[](TGraphKatFormBase& f) { KatDlgClickEntry(f.LB_HvPicturesItems, 3); },
         [](TGraphKatFormBase& f) { SendKeyEvent(f.Btn_Del, VK_SPACE); },
         [](TGraphKatFormBase& f) {
             EXPECT_EQ(f.LB_HvPicturesItems->GetItemIndex(), 2);
             ASSERT_NE(f.Current, nullptr);
             EXPECT_EQ(f.Current->GetSymbol(), "C");
             // A on C: A moves to C's place.
             f.PressedIndex = -1;
             const TRect from = f.LB_HvPicturesItems->ItemRect(0), to = f.LB_HvPicturesItems->ItemRect(2);
             SendMouseEvent(f.LB_HvPicturesItems, WM_LBUTTONDOWN, {from.Left + 5, from.Top + 5}, ssLeft);
             SendMouseEvent(f.LB_HvPicturesItems, WM_MOUSEMOVE, {to.Left + 5, to.Top + 5}, ssLeft);
             SendMouseEvent(f.LB_HvPicturesItems, WM_LBUTTONUP, {to.Left + 5, to.Top + 5});
         },
         [](TGraphKatFormBase& f) { SendKeyEvent(f.Btn_Cancel, VK_SPACE); }});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("удалить"), std::string::npos) << boxes[0];
    EXPECT_EQ(KatDlgSymbols(catalog), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_TRUE(catalog.Modified);
}

TEST_F(BlockCatalogDialog, TheSymbolFormDeletesTheFilteredItemAndHidesTypesOutsideItsSet)
{
    catalog.FreeAll();
    catalog.Insert(KatDlgItem("T0", 0, 100).release());
    catalog.Insert(KatDlgItem("T1", 1, 100).release());
    catalog.Insert(KatDlgItem("T3", 3, 100).release());
    catalog.Insert(KatDlgItem("T4", 4, 100).release());
    TIntSet types;
    for (int32_t t : {1, 2, 3}) types.Include(t);
    dialog.TypeSet = &types;
    dialog.SystemCat = true;
    Run({[](TGraphKatFormBase& f) {
             KatDlgShot(f, "drawing16-system-symbols.png");
             auto& sys = dynamic_cast<TFSysGraphKatalogDLg&>(f);
             EXPECT_EQ(f.Btn_Del, nullptr);
             EXPECT_EQ(f.LB_HvPicturesItems->Count(), 2) << "types 0 and 4 are not in the set";
             std::vector<int32_t> offered;
             for (int i = 0; i < sys.CB_TypFilter->GetItemCount(); ++i) offered.push_back(sys.CB_TypFilter->GetItemId(i));
             EXPECT_EQ(offered, (std::vector<int32_t>{254, 1, 3}));
             EXPECT_EQ(sys.CB_TypFilter->GetItemIndex(), 0) << "the filter starts on every type";
             ASSERT_GE(sys.CB_Typ->GetItemIndex(), 0);
             EXPECT_EQ(sys.CB_Typ->GetItemId(sys.CB_Typ->GetItemIndex()), 1) << "the type of T1";
             EXPECT_EQ(sys.CB_Typ->GetItemCaption(sys.CB_Typ->GetItemIndex()), "Kvistra BV (DP)");
             for (int i = 0; i < sys.CB_TypFilter->Items->Count(); ++i)
                 EXPECT_NE(sys.CB_TypFilter->Items->Get(i), "Распределительная группа");
             EXPECT_EQ(sys.ED_Symbol->GetText(), "T1");
             EXPECT_EQ(sys.ED_Size->GetText(), "R2;R4");
             EXPECT_TRUE(sys.ED_Symbol->GetReadOnly());
             sys.CB_TypFilter->SetItemIndex(2);
             sys.CB_TypFilter->OnChange(sys.CB_TypFilter);
             ASSERT_EQ(f.LB_HvPicturesItems->Count(), 1);
             KatDlgClickEntry(f.LB_HvPicturesItems, 0);
         },
         [](TGraphKatFormBase& f) {
             ASSERT_NE(f.Current, nullptr);
             EXPECT_EQ(f.Current->GetSymbol(), "T3");
             f.PopupMenu1->Items->Items(0)->Click();
         },
         [](TGraphKatFormBase& f) {
             EXPECT_EQ(f.LB_HvPicturesItems->Count(), 0);
             SendKeyEvent(f.LB_HvPicturesItems, VK_ESCAPE);
         }});
    EXPECT_EQ(KatDlgSymbols(catalog), (std::vector<std::string>{"T0", "T1", "T4"}));
    EXPECT_FALSE(dialog.Has(TGraphKatOption::voSmallPict));
    EXPECT_TRUE(dialog.Has(TGraphKatOption::voPreview));
}

TEST_F(BlockCatalogDialog, AnEmptyCatalogPicksNothingAndNoCatalogShowsNothing)
{
    catalog.FreeAll();
    const auto result = Run({[](TGraphKatFormBase& f) {
        EXPECT_FALSE(f.Btn_Wybor->GetEnabled());
        EXPECT_FALSE(f.Btn_Del->GetEnabled());
        EXPECT_FALSE(dynamic_cast<TFGraphKatalogDLg&>(f).Btn_FileSave->GetEnabled());
        f.SetModalResult(mrOk);
    }});
    EXPECT_FALSE(result.has_value());
    dialog.Katalog = nullptr;
    EXPECT_FALSE(dialog.Execute().has_value());
}

TEST_F(BlockCatalogDialog, TheZoomButtonDropsTheZoomPullDownOfThePreview)
{
    const auto result = Run({[](TGraphKatFormBase& f) {
        f.PullDownSBtnZoom->PullDown();
        ASSERT_NE(ZoomPullDown, nullptr);
        EXPECT_EQ(ZoomPullDown->DrawWnd, f.DrawWnd);
        EXPECT_TRUE(ZoomPullDown->Showing());
        SendKeyEvent(ZoomPullDown, VK_ESCAPE);
        EXPECT_FALSE(ZoomPullDown->Showing());
        f.SetModalResult(mrCancel);
    }});
    EXPECT_FALSE(result.has_value());
    FreeZoomPullDown();
}

// Both forms come back as large as the user left them.
TEST_F(BlockCatalogDialog, BothFormsKeepTheSizeTheUserGaveThem)
{
    for (const bool system : {false, true}) {
        SCOPED_TRACE(system ? "symbols" : "blocks");
        dialog.SystemCat = system;
        const int width = system ? 717 : 703, height = system ? 511 : 497;
        Run({[&](TGraphKatFormBase& f) {
            f.SetBounds(f.GetLeft(), f.GetTop(), width, height);
            f.SetModalResult(mrCancel);
        }});
        int seenWidth = 0, seenHeight = 0;
        Run({[&](TGraphKatFormBase& f) {
            seenWidth = f.GetWidth();
            seenHeight = f.GetHeight();
            f.SetModalResult(mrCancel);
        }});
        EXPECT_EQ(seenWidth, width);
        EXPECT_EQ(seenHeight, height);
    }
}

// Without the preview the pictures flow down four rows and on into four columns across the list;
// beside the preview one column fills the list and the next is scrolled to.
TEST_F(BlockCatalogDialog, TheListLaysItsPicturesOutInColumns)
{
    for (const char* s : {"E", "F", "G", "H", "I", "J", "K", "L", "M"}) catalog.Insert(KatDlgItem(s, 0, 100).release());
    dialog.Set(TGraphKatOption::voPreview, false);
    dialog.Set(TGraphKatOption::voSmallPict, false);
    struct Seen {
        int Width, ListWidth;
        TRect First, Fifth;
    };
    std::vector<Seen> seen;
    const auto look = [&seen](TGraphKatFormBase& f) {
        TListBox* list = f.LB_HvPicturesItems;
        seen.push_back({list->ItemRect(0).Right - list->ItemRect(0).Left, list->ClientWidth(), list->ItemRect(0),
                        list->ItemRect(4)});
    };
    Run({look,
         [&](TGraphKatFormBase& f) {
             TSpeedButton* preview = dynamic_cast<TFGraphKatalogDLg&>(f).Sbtn_Preview;
             const TPoint at{preview->GetLeft() + 5, preview->GetTop() + 5};
             SendMouseEvent(f.Panel1, WM_LBUTTONDOWN, at, ssLeft);
             SendMouseEvent(f.Panel1, WM_LBUTTONUP, at);
             ASSERT_TRUE(preview->GetDown());
             look(f);
             f.SetModalResult(mrCancel);
         }});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0].Width, seen[0].ListWidth / 4, 1) << "four columns fill the list";
    EXPECT_EQ(seen[0].Fifth.Top, seen[0].First.Top) << "the fifth picture heads the second column";
    EXPECT_NEAR(seen[0].Fifth.Left, seen[0].First.Right, 1);
    EXPECT_NEAR(seen[1].Width, seen[1].ListWidth, 1) << "with the preview one column";
    EXPECT_EQ(seen[1].Fifth.Top, seen[1].First.Top) << "the fifth picture heads the next column, scrolled to";
    EXPECT_NEAR(seen[1].Fifth.Left, seen[1].First.Right, 1);
}

// The resource form's block catalog dialog, as the block wizards and catalog windows get it: every
// option but small pictures, and its file events bound to the block-file commands.
TEST(BlockCatalogResourceDialog, CarriesItsOptionsAndFileCommands)
{
    FreeGraphKatalogDlg1();
    TGraphKatalogDlg16& dialog = GraphKatalogDlg1();
    for (const TGraphKatOption o : {TGraphKatOption::voEditBtn, TGraphKatOption::voDeleteBtn, TGraphKatOption::voSeltyp,
                                    TGraphKatOption::voPreview, TGraphKatOption::voAutoScale, TGraphKatOption::voOpenBtn,
                                    TGraphKatOption::voSaveBtn})
        EXPECT_TRUE(dialog.Has(o)) << static_cast<int>(o);
    EXPECT_FALSE(dialog.Has(TGraphKatOption::voSmallPict));
    EXPECT_EQ(dialog.HelpContext, 0);
    EXPECT_TRUE(dialog.Title.empty());
    EXPECT_TRUE(dialog.OnFileOpen && dialog.OnFileSave);
    FreeGraphKatalogDlg1();
}

}  // namespace
