// The block item form over a block with a picture: the scale dialog, the sample previews, the
// point buttons, the layer box and the splitter kept in the settings.
#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/FormSteps.h"
#include "catalog/CatListBoxes.h"
#include "graph/FCatBlockItem.h"
#include "common/TestUtil.h"
#include "datafw/NumEdit.h"
#include "controls/oxSplits.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBEdit.h"
#include "datafw/LookUpCombo.h"
#include "datafw/LookUpList.h"
#include "foundation/Settings.h"
#include "graph/BlockObjects.h"
#include "graph/DMGraph.h"
#include "graph/DrawWnd.h"
#include "graph/DrawToolState.h"
#include "graph/FBlockScale.h"
#include "graph/FDrawWndForms.h"
#include "graph/FSelectionTables.h"
#include "graph/FLayers.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "graph/VectPicture.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Bars.h"
#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/StdCtrls.h"

namespace {

// A block whose picture holds a line, a second layer and its points.
struct TFormTestBlock {
    std::unique_ptr<TCatBlockItem> Item = std::make_unique<TCatBlockItem>(uint8_t(0));
    TFormTestBlock()
    {
        TVectPicture* p = Item->Picture;
        p->EnsureDefaultLayer();
        TLayer* base = p->FindLayer("0");
        base->Add(new TLineObject(-40, -20, 60, 30));
        auto* walls = new TLayer();
        walls->SetName("Walls");
        p->AddLayer(walls);
        walls->Add(new TLineObject(10, 10, 10, 70));
        Item->InsertionPoints.push_back(new TRelativeInsertionPointObject(20, 0));
        Item->ConnectionPoints.push_back(new TRelativeConnectionPointObject(-40, -20));
        p->ZeroX = 12;
        p->ZeroY = -8;
    }
};

// Every point of every object of the picture's layers, then the origin.
std::vector<TPoint> BlockFormPoints(const TVectPicture& p)
{
    std::vector<TPoint> out;
    for (TLayer* l : p.Layers())
        for (int32_t i = 0; i < l->Count(); ++i) {
            TGraphObject* o = l->Object(i);
            out.push_back({o->X, o->Y});
            for (int32_t k = 0; k < o->GetPointCount(); ++k) out.push_back(o->GetPoint(k));
        }
    out.push_back({p.ZeroX, p.ZeroY});
    return out;
}

struct BlockItemFormTest : ::testing::Test {
    TFormTestBlock Block;
    std::unique_ptr<TF_CatBlockItem> Form;
    uint8_t SavedMode = GlobalDrawConfig->SelMode;

    void SetUp() override
    {
        Form = std::make_unique<TF_CatBlockItem>(nullptr);
        Form->OnItemSelChange(nullptr, Block.Item.get(), false);
        Form->Show();
        Application->ProcessMessages();
    }
    void TearDown() override
    {
        Form.reset();
        GlobalDrawConfig->SetSelMode(SavedMode);
    }
};

TEST_F(BlockItemFormTest, ScaleDialogScalesEveryCoordinateAndTheOrigin)
{
    const struct {
        const char* Line;
        double Factor;
    } cases[] = {{"Powiększ 2 razy", 2}, {"Zmniejsz 10 razy", 0.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        const std::vector<TPoint> before = BlockFormPoints(*Block.Item->Picture);
        RunFormSteps<TF_SelecBlockScale>(
            {[&](TF_SelecBlockScale& f) {
                const int line = f.LB_Items->Items->IndexOf(c.Line);
                ASSERT_GE(line, 0);
                f.LB_Items->SetItemIndex(line);
                ClickControl(f.Btn_Ok);
            }},
            [](TF_SelecBlockScale& f) { ClickControl(f.Btn_Cancel); }, [&] { Form->Sbtn_ScaleClick(); });
        const std::vector<TPoint> after = BlockFormPoints(*Block.Item->Picture);
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(after[i].X, static_cast<int32_t>(std::lround(before[i].X * c.Factor))) << i;
            EXPECT_EQ(after[i].Y, static_cast<int32_t>(std::lround(before[i].Y * c.Factor))) << i;
        }
    }
    // The line chosen last comes back first; Cancel changes nothing.
    const std::vector<TPoint> before = BlockFormPoints(*Block.Item->Picture);
    int startLine = -1;
    RunFormSteps<TF_SelecBlockScale>({[&](TF_SelecBlockScale& f) {
                                         startLine = f.LB_Items->GetItemIndex();
                                         ClickControl(f.Btn_Cancel);
                                     }},
                                     [](TF_SelecBlockScale& f) { ClickControl(f.Btn_Cancel); },
                                     [&] { Form->Sbtn_ScaleClick(); });
    EXPECT_EQ(startLine, 0);
    EXPECT_EQ(BlockFormPoints(*Block.Item->Picture), before);
}

// Types over the whole text of the edit, the first key replacing the selection.
void TypeReplacing(TCustomEdit* edit, const std::string& text)
{
    edit->SetFocus();
    edit->SelectAll();
    for (char c : text) KeyboardChar(edit, static_cast<char32_t>(c));
}

TEST_F(BlockItemFormTest, RowHeightEditGoesBackTo30AndRefusesOver300)
{
    TypeReplacing(Form->NumEdit1, "120");
    EXPECT_EQ(Form->LUpL_SamplePicture->GetItemHeight(), 120);
    // Cleared, the edit shows 30 again and the rows follow.
    Form->NumEdit1->SelectAll();
    KeyboardKeyDown(Form->NumEdit1, VK_DELETE, 0);
    EXPECT_EQ(Form->NumEdit1->GetValue(), 30);
    EXPECT_EQ(Form->LUpL_SamplePicture->GetItemHeight(), 30);
    TypeReplacing(Form->NumEdit1, "301");
    EXPECT_FALSE(Form->NumEdit1->CheckValue(false));
    EXPECT_EQ(Form->LUpL_SamplePicture->GetItemHeight(), 30);
    TypeReplacing(Form->NumEdit1, "300");
    EXPECT_TRUE(Form->NumEdit1->CheckValue(false));
    EXPECT_EQ(Form->LUpL_SamplePicture->GetItemHeight(), 300);
}

TEST_F(BlockItemFormTest, SamplePreviewHidesSimpleInsertionPointsAndKeepsTheObjects)
{
    TVectPicture* p = Block.Item->Picture;
    TLayer* base = p->FindLayer("0");
    // The form put the points back; the simple insertion point is among them.
    std::vector<TGraphObject*> points, others;
    for (int32_t i = 0; i < base->Count(); ++i)
        (dynamic_cast<TRelativeSimpleInsertionPointObject*>(base->Object(i)) ? points : others).push_back(base->Object(i));
    ASSERT_FALSE(points.empty());
    ASSERT_FALSE(others.empty());
    // Move a point to the front so that drawing has to change the order.
    base->Remove(points.front());
    TGraphObject* first = base->Object(0);
    base->Remove(first);
    base->Add(points.front());
    base->Add(first);

    const TRect r{0, 0, 200, 200};
    TBitmap withPoints, plain;
    for (TBitmap* b : {&withPoints, &plain}) {
        b->SetWidth(200);
        b->SetHeight(200);
        b->GetCanvas()->Brush->SetColor(clWhite);
        b->GetCanvas()->FillRect(r);
    }
    DrawBlockSample(p, *withPoints.GetCanvas(), r);
    // The same picture without the points, drawn plainly.
    std::vector<TGraphObject*> taken;
    for (int32_t i = base->Count() - 1; i >= 0; --i)
        if (dynamic_cast<TRelativeSimpleInsertionPointObject*>(base->Object(i))) {
            taken.push_back(base->Object(i));
            base->Remove(base->Object(i));
        }
    p->DrawInRect(*plain.GetCanvas(), r, 0);
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) base->Add(*it);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(withPoints.GetPixel(x, y), plain.GetPixel(x, y)) << x << "," << y;

    // Every object is still there; the points went to the end in their order.
    DrawBlockSample(p, *withPoints.GetCanvas(), r);
    std::vector<TGraphObject*> nowOthers, nowPoints;
    for (int32_t i = 0; i < base->Count(); ++i)
        (dynamic_cast<TRelativeSimpleInsertionPointObject*>(base->Object(i)) ? nowPoints : nowOthers)
            .push_back(base->Object(i));
    EXPECT_EQ(static_cast<size_t>(base->Count()), points.size() + others.size());
    EXPECT_EQ(nowPoints.size(), points.size());
    EXPECT_EQ(base->Object(base->Count() - 1), nowPoints.back());
}

// The list preview shows the block's picture in its row, as the sample drawing draws it.
TEST_F(BlockItemFormTest, ListPreviewDrawsTheBlock)
{
    TypeReplacing(Form->NumEdit1, "100");
    Application->ProcessMessages();
    TLookUpList* list = Form->LUpL_SamplePicture;
    TBitmap shot;
    list->PaintTo(shot);
    const TRect row = list->ItemRect(0);
    const TRect inner{row.Left + 2, row.Top + 2, row.Right - 2, row.Bottom - 2};
    TBitmap expected;
    expected.SetWidth(shot.GetWidth());
    expected.SetHeight(shot.GetHeight());
    expected.GetCanvas()->Brush->SetColor(clWindow);
    expected.GetCanvas()->FillRect(TRect{0, 0, shot.GetWidth(), shot.GetHeight()});
    DrawBlockSample(Block.Item->Picture, *expected.GetCanvas(), inner);
    int drawn = 0, matching = 0;
    for (int y = inner.Top; y < inner.Bottom; ++y)
        for (int x = inner.Left; x < inner.Right; ++x)
            if (expected.GetPixel(x, y) == clBlack) {
                ++drawn;
                matching += shot.GetPixel(x, y) == clBlack;
            }
    ASSERT_GT(drawn, 50);
    EXPECT_GT(matching, drawn * 9 / 10);
}

TEST_F(BlockItemFormTest, PointButtonsArmTheirTools)
{
    const uint8_t expected[6] = {35, 34, 36, 38, 37, 39};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        GlobalDrawConfig->SetSelMode(42);
        TdxBarButton* b = Form->PointButtons[static_cast<size_t>(i)];
        ASSERT_NE(b, nullptr);
        ASSERT_FALSE(b->Links().empty());
        TdxBarItemLink* link = b->Links().front();
        TdxBarControl* bar = Form->ToolBar->GetControl();
        ASSERT_NE(bar, nullptr);
        const TPoint at{(link->ItemRect.Left + link->ItemRect.Right) / 2, (link->ItemRect.Top + link->ItemRect.Bottom) / 2};
        SendMouseEvent(bar, WM_MOUSEMOVE, at);
        SendMouseEvent(bar, WM_LBUTTONDOWN, at, ssLeft);
        SendMouseEvent(bar, WM_LBUTTONUP, at);
        Application->ProcessMessages();
        EXPECT_EQ(GlobalDrawConfig->SelMode, expected[i]);
    }
}

// The tool bar binds the actions it finds by name, in the drawing module or in another source,
// and leaves out the ones nobody provides.
TEST(BlockItemFormToolBar, BindsTheActionsFound)
{
    TComponent module(nullptr);
    auto* group = new TAction(&module);
    group->SetName("act_ViewEditLayers");
    group->Caption = "Group";
    int runs = 0;
    group->OnExecute = [&](TObject*) { ++runs; };
    // Only the test's module provides the layers action (the application's action list, which
    // has one too, is set aside).
    struct TSources : TBlockFormServices {
        std::vector<TComponent*> Sources;
        std::vector<TComponent*> BlockFormActionSources() override { return Sources; }
    } sources;
    sources.Sources = {&module};
    TBlockFormServices* installed = SetBlockFormServices(&sources);
    TF_CatBlockItem form(nullptr);
    sources.Sources.clear();
    const std::vector<std::string>& bound = form.BoundActions;
    auto has = [&](const char* name) { return std::find(bound.begin(), bound.end(), name) != bound.end(); };
    EXPECT_TRUE(has("act_DrawLine"));         // the drawing module's own
    EXPECT_TRUE(has("act_ViewEditLayers"));   // the extra source's
    {
        TF_CatBlockItem without(nullptr);
        const auto& others = without.BoundActions;
        EXPECT_EQ(std::find(others.begin(), others.end(), "act_ViewEditLayers"), others.end());  // nobody's
    }
    SetBlockFormServices(installed);
    TdxBarItem* button = nullptr;
    for (TdxBar* bar : {form.ToolBar, form.ToolBar2}) {
        TdxBarItemLinks* links = bar->ItemLinks();
        for (int i = 0; i < links->Count(); ++i)
            if (links->Items(i)->GetItem()->Caption == "Group") button = links->Items(i)->GetItem();
    }
    ASSERT_NE(button, nullptr);
    button->Click();
    EXPECT_EQ(runs, 1);
}

TEST_F(BlockItemFormTest, LastLayerEntryOpensTheLayersDialogOnlyWhenDroppedDown)
{
    TComboBox* box = Form->dxCB_Layers;
    ASSERT_GE(box->Items->Count(), 3);  // "0", "Walls" and the edit entry
    const int last = box->Items->Count() - 1;
    TVectPicture* p = Block.Item->Picture;

    // Chosen by keyboard: no dialog; a layer of that name would be chosen, there is none.
    int shown = 0;
    TLayer* before = p->GetCurLayer();
    RunFormSteps<TF_Layers>({}, [&](TF_Layers& f) {
        ++shown;
        ClickControl(f.Btn_Close);
    }, [&] {
        box->SetItemIndex(last);
        Form->dxCB_LayersChange();
    });
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(p->GetCurLayer(), before);

    // Another entry by keyboard becomes the current layer.
    box->SetItemIndex(box->Items->IndexOf("Walls"));
    Form->dxCB_LayersChange();
    EXPECT_EQ(p->GetCurLayer(), p->FindLayer("Walls"));

    // Dropped down and picked: the layers dialog.
    RunFormSteps<TF_Layers>({}, [&](TF_Layers& f) {
        ++shown;
        ClickControl(f.Btn_Close);
    }, [&] {
        Form->dxCB_LayersDropDown();
        box->SetItemIndex(last);
        Form->dxCB_LayersChange();
    });
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(Form->GetLayersDroppedDown());
}

TEST_F(BlockItemFormTest, SymbolIsTakenUpperCasedUpTo64Characters)
{
    DM_Graph->R_Block->LinkObject(Block.Item.get());
    TypeOver(Form->ED_Symbol, "ab-1 " + std::string(70, 'q'));
    EXPECT_EQ(Form->ED_Symbol->GetText().size(), 64u);
    // Leaving the edit posts the text.
    Form->NumEdit2->SetFocus();
    Application->ProcessMessages();
    const std::string symbol = DM_Graph->PF_Symbol->GetAsString();
    DM_Graph->R_Block->LinkObject(nullptr);
    EXPECT_EQ(symbol, "AB-1 " + std::string(59, 'Q'));
}

TEST_F(BlockItemFormTest, SplitterIsKeptInTheSettings)
{
    Form->oxSplit->SetPercentX(55);
    Form->oxSplit->SetPercentY(62);
    Form.reset();
    Form = std::make_unique<TF_CatBlockItem>(nullptr);
    EXPECT_EQ(Form->oxSplit->GetPercentX(), 55);
    EXPECT_EQ(Form->oxSplit->GetPercentY(), 62);
    EXPECT_EQ(SettingsReadByte("ControlSize\\F_CatBlockItem", "PercentX", 1, 0), 55);
}

TEST_F(BlockItemFormTest, NoBlockShowsAnEmptyWindowAndHidesTheList)
{
    EXPECT_TRUE(Form->LB_Blocks->GetVisible());
    EXPECT_EQ(Form->DrawWnd->GetPicture(), Block.Item->Picture);
    Form->OnItemSelChange(nullptr, nullptr, false);
    EXPECT_FALSE(Form->LB_Blocks->GetVisible());
    EXPECT_FALSE(Form->CB_SelAvaiableBlocksTyp->GetVisible());
    EXPECT_EQ(Form->DrawWnd->GetPicture(), nullptr);
}

// The three-dimensional view's values live on the item for the run: the record writes them and
// the editing copy keeps them; the flags go to the item's flag word.
TEST(BlockItemRecord, FieldsWriteTheItem)
{
    TFormTestBlock block;
    TJwDBRecord* r = DM_Graph->R_Block;
    r->LinkObject(block.Item.get());
    r->FieldByName("PF_GLRotXAngle")->SetAsFloat(45);
    r->FieldByName("PF_GLPictureScale")->SetAsFloat(250);
    r->FieldByName("PF_HasMirrorV")->SetAsBoolean(true);
    r->FieldByName("PF_ForPlan")->SetAsBoolean(true);
    r->LinkObject(nullptr);
    EXPECT_EQ(block.Item->GLRotXAngle, 45);
    EXPECT_EQ(block.Item->GLPictureScale, 250);
    EXPECT_TRUE(block.Item->Flags & TCatBlockItem::bfHasMirrorV);
    EXPECT_TRUE(block.Item->GetForPlan());
    TCatBlockItem* copy = nullptr;
    block.Item->CopyItemInto(copy);
    std::unique_ptr<TCatBlockItem> owned(copy);
    EXPECT_EQ(copy->GLRotXAngle, 45);
    EXPECT_EQ(copy->GLPictureScale, 250);
}

TEST_F(BlockItemFormTest, Screenshots)
{
    Form->SetBounds(0, 0, 1000, 640);
    Application->ProcessMessages();
    Form->DrawWnd->RefreshView(0.02);
    TBitmap shot;
    Form->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("block-item-form.png"));
    RunFormSteps<TF_SelecBlockScale>({[&](TF_SelecBlockScale& f) {
                                         TBitmap dialog;
                                         f.PaintTo(dialog);
                                         dialog.SaveToFile(ScreenshotPath("block-scale-dialog.png"));
                                         ClickControl(f.Btn_Cancel);
                                     }},
                                     [](TF_SelecBlockScale& f) { ClickControl(f.Btn_Cancel); },
                                     [&] { Form->Sbtn_ScaleClick(); });
}

TEST_F(BlockItemFormTest, HostsTheDrawingPaneAndTheSelectionTablesBoundToItsPicture)
{
    // The pane sits in oxPane3 and its window is the form's; the tables sit in oxP_Tab.
    ASSERT_NE(Form->DrawRight2, nullptr);
    EXPECT_EQ(Form->DrawRight2->GetName(), "DrawRight2");
    EXPECT_EQ(Form->DrawRight2->GetParent(), Form->oxPane3);
    EXPECT_EQ(Form->DrawWnd, Form->DrawRight2->DrawWindow);
    EXPECT_TRUE(Form->DrawRight2->GetVisible());
    ASSERT_NE(Form->DrawTabData2, nullptr);
    EXPECT_EQ(Form->DrawTabData2->GetName(), "DrawTabData2");
    EXPECT_EQ(Form->DrawTabData2->GetParent(), Form->oxP_Tab);
    EXPECT_TRUE(Form->DrawTabData2->GetVisible());
    EXPECT_GT(Form->DrawWnd->ClientWidth(), 100);

    // A click on the base layer's line selects it: the graphics table lists it; a click on empty
    // ground empties the list again.
    ResetToSelectMode();
    TGraphObject* line = Block.Item->Picture->FindLayer("0")->Object(0);
    const auto click = [&](TPoint drawing) {
        const TPoint at = Form->DrawWnd->DrawingToClient(drawing);
        SendMouseEvent(Form->DrawWnd, WM_MOUSEMOVE, at);
        SendMouseEvent(Form->DrawWnd, WM_LBUTTONDOWN, at, ssLeft);
        SendMouseEvent(Form->DrawWnd, WM_LBUTTONUP, at);
        Application->ProcessMessages();
    };
    click({10, 5});
    ASSERT_TRUE(line->GetSelected());
    EXPECT_EQ(DM_Graph->GraphicSelection, std::vector<TGraphObject*>{line});
    Block.Item->Picture->ClearSelection(nullptr, false);
    Application->ProcessMessages();
    EXPECT_TRUE(DM_Graph->GraphicSelection.empty());

    // Another block shows in the same pane and is bound as well.
    TFormTestBlock other;
    Form->OnItemSelChange(nullptr, other.Item.get(), false);
    EXPECT_EQ(Form->DrawWnd->GetPicture(), other.Item->Picture);
    EXPECT_TRUE(static_cast<bool>(other.Item->Picture->OnObjectSelChange));
    Form->OnItemSelChange(nullptr, Block.Item.get(), false);
}

}  // namespace
