// Radiators in their item forms: the records and tables the forms show, and the radiator and
// series forms as the catalog's events make them, with edits by real key presses and clicks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalog/CatItemForm.h"
#include "catalog/CatSeriesItems.h"
#include "datafw/CustomCat.h"
#include "catalogs/CatRadiators.h"
#include "catalogs/DMCatRadiators.h"
#include "catalogs/FCatRadiatorItem.h"
#include "common/TestUtil.h"
#include "CatWindowChoice.h"
#include "DrawnBlocks.h"
#include "catalog/CatItemBlocks.h"
#include "datafw/PictureWnd.h"
#include "datafw/JwTabsExt.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBEdit.h"
#include "foundation/EmptyValues.h"
#include "foundation/Settings.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Notebooks.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tables/Tab.h"
#include "tables/TabRecord.h"

namespace {

TCatRadiatorItem* RadFormRadiator(const std::string& Symbol, std::initializer_list<int> Sizes)
{
    auto* r = new TCatRadiatorItem;
    r->SetProdSymbol(Symbol);
    r->SetDescription("Radiator " + Symbol);
    r->C1 = 6, r->C2 = 1, r->MC = 0.3, r->A0 = 0, r->A1 = 0, r->F0 = 0, r->Fel = 0.1;
    r->L0 = 0.02, r->Lel = 0.05, r->H = 0.6, r->H0 = 0.05, r->Hel = 0;
    for (const int n : Sizes) {
        auto row = std::make_unique<TRadNItem>();
        row->Nel = n;
        r->InsertSizeRow(r->GetSizeCount(), std::move(row));
    }
    return r;
}

// A catalog of two radiators and a series of both, shown as a catalog window shows them.
struct RadiatorForms {
    RadiatorForms()
    {
        InitCatRadiatorsUnit();
        Module = std::make_unique<TDM_CatRadiators>();
        Host = std::make_unique<TForm>(nullptr);
        Host->SetBounds(0, 0, 660, 560);
        TCat* cat = Module->Cat();
        cat->ViewEx = true;
        Small = RadFormRadiator("R1", {4, 10, 12});
        Small->SetProducer("PR");
        Large = RadFormRadiator("R2", {6});
        Large->SetRemoved(true);
        cat->AddItem(Small, false);
        cat->AddItem(Large, false);
        Series = new TCatRadiatorsSeriesItem;
        Series->SetProdSymbol("S1");
        cat->AddItem(Series, false);
        for (TCatRadiatorItem* member : {Small, Large}) {
            auto* entry = new TSeriesItem;
            entry->SetSymbol(member->GetProdSymbol());
            entry->SetCatItem(member);
            Series->InsertMember(Series->GetSubItemCount(), entry);
        }
    }
    ~RadiatorForms()
    {
        // The window's options a test changed are kept in the settings: the next test starts
        // from the defaults again.
        for (const char* name : {"PF_Tz", "PF_Tp", "PF_Ti", "PF_N", "PF_EditNelInTab"})
            SettingsWriteString("", "CatCalcData\\DM_CatRadiators\\R_CatRadOptions\\" + std::string(name), "F", 1);
        Host.reset();
        Module.reset();
        DoneCatRadiatorsUnit();
    }
    TCustomCatItemForm0* Open(TCatItem* Item, TCatDisplayMode Mode)
    {
        Module->Cat()->DisplayMode = Mode;
        Module->Cat()->OnGetFormEx(Host.get(), Mode, Item, Form);
        if (Form) {
            Form->SetParent(Host.get());
            Form->SetBounds(0, 0, 660, 560);
        }
        Module->Cat()->OnItemSelChange(Module->Cat(), Item, false);
        return Form;
    }
    std::unique_ptr<TDM_CatRadiators> Module;
    std::unique_ptr<TForm> Host;
    TCustomCatItemForm0* Form = nullptr;
    TCatRadiatorItem* Small = nullptr;
    TCatRadiatorItem* Large = nullptr;
    TCatRadiatorsSeriesItem* Series = nullptr;
};

void ClickBox(TWinControl* Box)
{
    const TPoint at{8, Box->GetHeight() / 2};
    SendMouseEvent(Box, WM_MOUSEMOVE, at);
    SendMouseEvent(Box, WM_LBUTTONDOWN, at, ssLeft);
    SendMouseEvent(Box, WM_LBUTTONUP, at);
}

// Replaces the edit's text by typed digits and leaves it with Tab.
void TypeNumber(TWinControl* Edit, const std::string& Digits)
{
    Edit->SetFocus();
    SendKeyEvent(Edit, VK_HOME);
    SendKeyEvent(Edit, VK_END, ssShift);
    for (const char c : Digits) SendKeyEvent(Edit, static_cast<uint16_t>(c));
}

}  // namespace

TEST(RadiatorForms, TablesEditOnlyWhileEditingAndWithinTheirRows)
{
    struct Case {
        const char* Name;
        TCatDisplayMode Mode;
        bool Allowed;
    };
    // The catalog window edits in the mode that also chooses.
    for (const Case& c : {Case{"viewing", cdmViewItems, false}, Case{"editing", cdmEditItems, true},
                          Case{"editing and choosing", cdmEditandSelectItems, true}}) {
        SCOPED_TRACE(c.Name);
        RadiatorForms f;
        f.Open(f.Small, c.Mode);
        TDM_CatRadiators& m = *f.Module;
        EXPECT_EQ(m.R_CatItem->FieldByName("PF_C1")->GetReadOnly(), !c.Allowed);
        // Sizes: a row is inserted and linked, or nothing happens.
        EXPECT_EQ(m.TD_RadNItems->DoInsRow(1), c.Allowed);
        EXPECT_EQ(f.Small->GetSizeCount(), c.Allowed ? 4 : 3);
        if (c.Allowed) {
            EXPECT_EQ(m.CurrentSizeRow(), &f.Small->GetSizeRow(1));
        }
        EXPECT_EQ(m.TD_RadNItems->DoDelRow(1), c.Allowed);
        EXPECT_EQ(f.Small->GetSizeCount(), 3);
        // Hydraulic rows: one per DN of the table at most.
        for (int i = 0; i < RadDnCount; ++i) EXPECT_EQ(m.TD_RadKvDnItems->DoInsRow(i), c.Allowed);
        EXPECT_EQ(f.Small->GetKvDnCount(), c.Allowed ? RadDnCount : 0);
        EXPECT_FALSE(m.TD_RadKvDnItems->DoInsRow(0)) << "a 20th row";
        EXPECT_EQ(m.TD_RadKvDnItems->GetCount(), c.Allowed ? RadDnCount : 0);
        EXPECT_EQ(m.TD_RadKvDnItems->DoDelRow(0), c.Allowed);
        // The connection variants: all held, the first 15 shown, none added or taken away.
        EXPECT_EQ(m.TD_RadConnItems->GetCount(), 15);
        EXPECT_FALSE(m.TD_RadConnItems->DoInsRow(0));
        EXPECT_FALSE(m.TD_RadConnItems->DoDelRow(0));
        EXPECT_EQ(f.Small->GetConnCount(), RadConnRowCount);
        // Series members the same way; a radiator shown has none.
        EXPECT_FALSE(m.TD_Series->DoInsRow(0)) << "a radiator is shown";
        f.Open(f.Series, c.Mode);
        EXPECT_EQ(m.TD_Series->DoInsRow(2), c.Allowed);
        EXPECT_EQ(f.Series->GetSubItemCount(), c.Allowed ? 3 : 2);
        EXPECT_EQ(m.TD_Series->DoDelRow(2), c.Allowed);
        EXPECT_EQ(f.Series->GetSubItemCount(), 2);
        EXPECT_FALSE(m.TD_RadNItems->DoInsRow(0)) << "a series has no sizes";
    }
}

TEST(RadiatorForms, RowFieldsShowTheirPlaceAndComputedValues)
{
    RadiatorForms f;
    f.Open(f.Small, cdmEditItems);
    TDM_CatRadiators& m = *f.Module;
    ASSERT_TRUE(m.TD_RadKvDnItems->DoInsRow(0));
    ASSERT_TRUE(m.TD_RadKvDnItems->DoInsRow(1));
    // The DN of a hydraulic row is its place in the table.
    for (const auto& [row, dn] : {std::pair{0, " 10"}, std::pair{1, " 15"}}) {
        m.R_RadKvDnItem->LinkObjectQuiet(&f.Small->GetKvDnRow(row));
        EXPECT_EQ(m.R_RadKvDnItem->FieldByName("PF_Dn")->GetAsString(), dn);
    }
    m.R_RadKvDnItem->FieldByName("PF_Bo")->SetAsFloat(1.5);
    m.R_RadKvDnItem->FieldByName("PF_B1")->SetAsFloat(0.5);
    EXPECT_EQ(f.Small->GetKvDnRow(1).b0, 1.5);
    // A connection row answers its variant with the picture of it as hint.
    m.R_RadConnItem->LinkObjectQuiet(&f.Small->GetConnRow(8));
    EXPECT_EQ(m.R_RadConnItem->FieldByName("PF_ConVariant")->GetAsInteger(), 8);
    EXPECT_EQ(m.R_RadConnItem->FieldByName("PF_ConVariant")->GetHint().rfind("¤RADPIC.IJ¤", 0), 0u);
    EXPECT_TRUE(m.R_RadConnItem->FieldByName("PF_ConVariant")->GetReadOnly());
    // A size of 10 elements: length, height and output at the window's temperatures.
    m.R_RadNItem->LinkObjectQuiet(&f.Small->GetSizeRow(1));
    EXPECT_NEAR(m.R_RadNItem->FieldByName("PF_Lall")->GetAsFloat(), 0.52, 1e-9);
    EXPECT_NEAR(m.R_RadNItem->FieldByName("PF_Hall")->GetAsFloat(), 0.6, 1e-9);
    EXPECT_NEAR(m.R_RadNItem->FieldByName("PF_NQo")->GetAsFloat(), 965.246, 1e-3);
    EXPECT_NEAR(m.R_CatItem->FieldByName("PF_Qo")->GetAsFloat(), 965.246, 1e-3);
    EXPECT_EQ(m.R_RadNItem->FieldByName("PF_Gall")->GetAsFloat(), EmptyReal) << "no depth given";
    // The options reach the outputs: a supply only 0.4 K above the return gives none.
    m.R_CatRadOptions->FieldByName("PF_Tz")->SetAsFloat(65.4);
    EXPECT_EQ(m.CatRadOptions.PF_Tz, 65.4);
    EXPECT_EQ(m.R_RadNItem->FieldByName("PF_NQo")->GetAsFloat(), EmptyReal);
    EXPECT_EQ(m.R_CatItem->FieldByName("PF_Qo")->GetAsFloat(), EmptyReal);
    // Sizes are shown by elements or by length as the radiator prefers, outside editing.
    f.Small->SetRadFlag(TCatRadiatorItem0::rfPrefL, true);
    f.Open(f.Large, cdmViewItems);
    f.Open(f.Small, cdmViewItems);
    EXPECT_FALSE(m.R_RadNItem->FieldByName("PF_Nel")->GetVisible());
    EXPECT_TRUE(m.R_RadNItem->FieldByName("PF_Lall")->GetVisible());
    EXPECT_FALSE(m.R_RadNItem->FieldByName("PF_NSymbol")->GetVisible());
}

TEST(RadiatorForms, RadiatorFormShowsOnlyItsPagesAndWritesTemperaturesAtOnce)
{
    SettingsWriteInteger(1, "F_CatRadiatorItem", "TabIndex", 1);
    RadiatorForms f;
    auto* form = dynamic_cast<TF_CatRadiatorItem*>(f.Open(f.Small, cdmViewItems));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetCaption(), "Информация о отопительных приборах");
    EXPECT_EQ(form->Tag, 302);
    EXPECT_EQ(form->Notebook->GetPageIndex(), 1) << "the stored page";
    EXPECT_FALSE(form->GB_Thermal->GetVisible());
    EXPECT_FALSE(form->GB_Construction->GetVisible());
    EXPECT_FALSE(form->SB_DztInfo->GetVisible());
    const auto tabShown = [form](int Tab) { return form->JwTabSet->GetTabByIndex(Tab)->GetVisible(); };
    EXPECT_TRUE(tabShown(0));
    EXPECT_TRUE(tabShown(1));
    EXPECT_FALSE(tabShown(2)) << "pictures";
    EXPECT_FALSE(tabShown(3)) << "documentation";
    EXPECT_EQ(form->ED_Symbol->GetText(), "R1");
    EXPECT_TRUE(form->SB_ProducerInfo->GetEnabled());
    EXPECT_EQ(f.Module->TD_RadNItems->GetCount(), 3);

    // The supply typed: the field and the outputs of the sizes follow before the edit is left.
    f.Host->Show();
    form->Show();
    TCustomJwField* output = f.Module->R_RadNItem->FieldByName("PF_NQo");
    f.Module->R_RadNItem->LinkObjectQuiet(&f.Small->GetSizeRow(1));
    const double before = output->GetAsFloat();
    TypeNumber(form->ED_Tz, "90");
    EXPECT_EQ(f.Module->CatRadOptions.PF_Tz, 90);
    // (The table's painting links its rows in turn.)
    f.Module->R_RadNItem->LinkObjectQuiet(&f.Small->GetSizeRow(1));
    EXPECT_NE(output->GetAsFloat(), before);
    EXPECT_EQ(output->GetAsFloat(), f.Module->OptionsSizeOutput(*f.Small, 1));
    TBitmap sizes;
    form->PaintTo(sizes);
    sizes.SaveToFile(ScreenshotPath("radiator_form_sizes.png"));

    f.Host->Hide();

    // The state boxes while editing (a window of its own): on order fuchsia, withdrawn red.
    f.Open(f.Series, cdmEditItems);
    form = dynamic_cast<TF_CatRadiatorItem*>(f.Open(f.Small, cdmEditItems));
    ASSERT_NE(form, nullptr);
    f.Host->Show();
    form->Show();
    form->JwTabSet->SetTabIndex(0);
    EXPECT_EQ(f.Small->GetKvDnCount(), 0) << "showing the tables adds no rows";
    EXPECT_EQ(f.Small->GetSizeCount(), 3);
    EXPECT_FALSE(form->State.CB_NeedOrder->GetChecked());
    ClickBox(form->State.CB_NeedOrder);
    EXPECT_TRUE(f.Small->GetNeedOrder());
    EXPECT_EQ(form->State.CB_NeedOrder->GetColor(), clFuchsia);
    ClickBox(form->State.CB_NeedOrder);
    EXPECT_EQ(form->State.CB_NeedOrder->GetColor(), clBtnFace);
    ClickBox(form->State.CB_Removed);
    EXPECT_TRUE(f.Small->GetRemoved());
    EXPECT_EQ(form->State.CB_Removed->GetColor(), clRed);
    TBitmap general;
    form->PaintTo(general);
    general.SaveToFile(ScreenshotPath("radiator_form_general.png"));
    f.Host->Hide();
}

TEST(RadiatorForms, SeriesFormReplacesTheRadiatorFormAndShowsTheMemberEntered)
{
    RadiatorForms f;
    ASSERT_NE(dynamic_cast<TF_CatRadiatorItem*>(f.Open(f.Small, cdmViewItems)), nullptr);
    auto* form = dynamic_cast<TF_CatRadiatorsSeriesItem*>(f.Open(f.Series, cdmViewItems));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetCaption(), "Информация о типоряде отопительных приборов");
    EXPECT_EQ(form->Tag, 305);
    EXPECT_FALSE(form->JwTabSet->GetVisible());
    EXPECT_EQ(form->JwTabSet->GetHeight(), 0);
    EXPECT_FALSE(form->ED_Producer->GetVisible());
    EXPECT_EQ(f.Host->FindComponent("F_CatRadiatorItem"), nullptr) << "the radiator form went";
    EXPECT_EQ(form->ED_SeriesSymbol->GetText(), "R1");
    EXPECT_TRUE(form->SB_SeriesProducerInfo->GetEnabled());

    f.Host->Show();
    form->Show();
    form->T_Series->SetFocus();
    KeyboardKeyDown(form->T_Series, VK_DOWN, 0);
    EXPECT_EQ(f.Module->R_SeriesCatItem->GetLinkedObject(), f.Large);
    EXPECT_EQ(form->ED_SeriesSymbol->GetText(), "R2");
    EXPECT_FALSE(form->SB_SeriesProducerInfo->GetEnabled()) << "no producer";
    EXPECT_TRUE(form->CB_SeriesRemoved->GetChecked());
    EXPECT_EQ(form->CB_SeriesRemoved->GetColor(), clRed);
    TBitmap shot;
    form->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("radiator_series_form.png"));
    f.Host->Hide();

    // Back to a radiator: a radiator form again, made beside no hidden one of its name.
    ASSERT_NE(dynamic_cast<TF_CatRadiatorItem*>(f.Open(f.Large, cdmViewItems)), nullptr);
    EXPECT_EQ(f.Host->FindComponent("F_CatRadiatorsSeriesItem"), nullptr);
    EXPECT_EQ(f.Module->TD_Series->GetCount(), 0);
}

TEST(RadiatorForms, RadiatorAndSeriesFormsDrawTheirBlocksAndPicture)
{
    SettingsWriteInteger(0, "F_CatRadiatorItem", "TabIndex", 1);
    RadiatorForms f;
    TCatBlockItem* diagram = AddDrawnBlock(*f.Module->CatBlocks(), "GRZ_D", 2);
    TCatBlockItem* plan = AddDrawnBlock(*f.Module->CatBlocks(), "GRZ_P", 4);
    TCatBlockItem* picture = AddDrawnBlock(*f.Module->CatPictures(), "GRZ_PIC", 1);
    f.Small->SetBlockForDiagramSymbol("GRZ_D");
    f.Small->SetBlockForPlanSymbol("GRZ_P");
    f.Small->SetPictureSymbol("GRZ_PIC");
    f.Series->SetPictureSymbol("GRZ_PIC");

    struct Case {
        TCatRadiatorItem* Item;
        TVectPicture* Diagram;
        TVectPicture* Plan;
        TVectPicture* Picture;
    };
    auto* form = dynamic_cast<TF_CatRadiatorItem*>(f.Open(f.Small, cdmViewItems));
    ASSERT_NE(form, nullptr);
    for (const Case& c : {Case{f.Small, diagram->GetPicture(), plan->GetPicture(), picture->GetPicture()},
                          Case{f.Large, nullptr, nullptr, nullptr}}) {
        ASSERT_EQ(f.Open(c.Item, cdmViewItems), form) << c.Item->GetProdSymbol();
        EXPECT_EQ(form->Blocks->DWnd_Diagram->GetPicture(), c.Diagram) << c.Item->GetProdSymbol();
        EXPECT_EQ(form->Blocks->DWnd_Plan->GetPicture(), c.Plan) << c.Item->GetProdSymbol();
        EXPECT_EQ(form->Blocks->DWnd_Picture->GetPicture(), c.Picture) << c.Item->GetProdSymbol();
        EXPECT_EQ(form->Pic_Item->GetPicture(), c.Picture) << c.Item->GetProdSymbol();
        EXPECT_EQ(form->Pic_Item->GetVisible(), c.Picture != nullptr) << c.Item->GetProdSymbol();
    }
    ASSERT_EQ(f.Open(f.Small, cdmViewItems), form);
    f.Host->Show();
    form->Show();
    TBitmap general;
    form->PaintTo(general);
    general.SaveToFile(ScreenshotPath("radiator_form_picture.png"));
    // The pictures page has no tab of its own; shown here for its picture.
    form->JwTabSet->GetTabByIndex(2)->SetVisible(true);
    form->JwTabSet->SetTabIndex(2);
    ASSERT_TRUE(form->Blocks->DWnd_Diagram->Showing());
    TBitmap blocks;
    form->PaintTo(blocks);
    blocks.SaveToFile(ScreenshotPath("radiator_form_blocks.png"));
    f.Host->Hide();

    auto* series = dynamic_cast<TF_CatRadiatorsSeriesItem*>(f.Open(f.Series, cdmViewItems));
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->Pic_Item->GetPicture(), picture->GetPicture());
    EXPECT_TRUE(series->Pic_Item->GetVisible());
    f.Host->Show();
    series->Show();
    TBitmap shot;
    series->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("radiator_series_form_picture.png"));
    f.Host->Hide();
    SettingsWriteInteger(0, "F_CatRadiatorItem", "TabIndex", 1);
}

// The mirrored pairs of connection variants: fifteen fixed rows, each reading and writing the
// factors of its two variants' connection rows.
TEST(RadiatorForms, MirroredVariantPairsEditBothConnectionRows)
{
    RadiatorForms f;
    f.Open(f.Small, cdmEditItems);
    TDM_CatRadiators& m = *f.Module;
    EXPECT_EQ(m.TD_RadConnItemsNew->GetCount(), 15);
    EXPECT_FALSE(m.TD_RadConnItemsNew->DoInsRow(0));
    const struct {
        int32_t Row, Left, Right;
    } pairs[] = {{0, 0, 18}, {6, 9, 24}, {12, 6, 7}, {14, 8, 17}};
    for (const auto& p : pairs) {
        TObject* pair = nullptr;
        m.TD_RadConnItemsNew->OnGetRecordLinkedObject(nullptr, p.Row, pair);
        m.R_RadConnItemNew->LinkObjectQuiet(pair);
        EXPECT_EQ(m.R_RadConnItemNew->FieldByName("PF_ConVariantLeft")->GetAsInteger(), p.Left) << p.Row;
        EXPECT_EQ(m.R_RadConnItemNew->FieldByName("PF_ConVariantRight")->GetAsInteger(), p.Right) << p.Row;
        // The hint starts with the variant's picture (the look-up's own text may follow).
        EXPECT_EQ(m.R_RadConnItemNew->FieldByName("PF_ConVariantRight")->GetHint().rfind(
                      TDM_CatRadiators::ConnVariantHint(p.Right), 0),
                  0u)
            << p.Row;
        m.R_RadConnItemNew->FieldByName("PF_Beta3Right")->SetAsFloat(1.25);
        m.R_RadConnItemNew->FieldByName("PF_KvCorLeft")->SetAsFloat(0.5);
        EXPECT_EQ(f.Small->GetConnRow(p.Right).Beta3, 1.25) << p.Row;
        EXPECT_EQ(f.Small->GetConnRow(p.Left).KvCor, 0.5) << p.Row;
        EXPECT_EQ(f.Small->GetConnRow(p.Left).Beta3, EmptyReal) << p.Row << ": the other side untouched";
        EXPECT_EQ(m.R_RadConnItemNew->FieldByName("PF_KvCorRight")->GetAsFloat(), EmptyReal) << p.Row;
    }
    // A series shows no connection rows: the pairs stay, their factors empty.
    f.Open(f.Series, cdmEditItems);
    EXPECT_EQ(m.TD_RadConnItemsNew->GetCount(), 15);
    EXPECT_EQ(m.R_RadConnItemNew->FieldByName("PF_Beta3Right")->GetAsFloat(), EmptyReal);
    m.R_RadConnItemNew->LinkObjectQuiet(nullptr);
}

// The window's options as the user leaves them are those the next window starts with.
TEST(RadiatorForms, WindowOptionsChangedAreKeptForTheNextModule)
{
    RadiatorForms f;
    TJwDBRecord& options = *f.Module->R_CatRadOptions;
    options.FieldByName("PF_Tz")->SetAsFloat(80.5);
    options.FieldByName("PF_N")->SetAsFloat(12);
    options.FieldByName("PF_EditNelInTab")->SetAsBoolean(false);
    const TDM_CatRadiators next;
    EXPECT_EQ(next.CatRadOptions.PF_Tz, 80.5);
    EXPECT_EQ(next.CatRadOptions.PF_Tp, 65);
    EXPECT_EQ(next.CatRadOptions.PF_N, 12);
    EXPECT_FALSE(next.CatRadOptions.PF_EditNelInTab);
}

// The working catalog's table: empty while the module has none; rows of any catalog given are
// shown and deleted, new radiators join only the module's own catalog.
TEST(RadiatorForms, WorkingCatalogTableInsertsOnlyIntoTheModulesCatalog)
{
    RadiatorForms f;
    TDM_CatRadiators& m = *f.Module;
    EXPECT_EQ(m.TD_CatItems->GetCount(), 0);
    EXPECT_FALSE(m.TD_CatItems->DoInsRow(0));

    m.WorkCat = m.Cat();
    ASSERT_EQ(m.TD_CatItems->GetCount(), 3);
    ASSERT_TRUE(m.TD_CatItems->DoInsRow(1));
    ASSERT_EQ(m.TD_CatItems->GetCount(), 4);
    EXPECT_NE(dynamic_cast<TCatRadiatorItem*>(m.Cat()->GetItem(1)), nullptr);
    EXPECT_EQ(m.Cat()->GetItem(2), f.Large);
    ASSERT_TRUE(m.TD_CatItems->DoDelRow(1));
    EXPECT_EQ(m.TD_CatItems->GetCount(), 3);
    EXPECT_EQ(m.Cat()->GetItem(1), f.Large);

    TCat other(nullptr);
    other.AddItem(RadFormRadiator("X", {4}), false);
    m.WorkCat = &other;
    EXPECT_EQ(m.TD_CatItems->GetCount(), 1);
    EXPECT_FALSE(m.TD_CatItems->DoInsRow(0)) << "not the module's catalog";
    EXPECT_TRUE(m.TD_CatItems->DoDelRow(0));
    EXPECT_EQ(other.GetCount(), 0);
    m.WorkCat = nullptr;
}

// Two catalog windows each show a radiator in a form of their own; freeing either form leaves
// the other following the items the module links.
TEST(RadiatorForms, FreeingOneOfTwoOpenFormsLeavesTheOtherFollowingTheItem)
{
    RadiatorForms f;
    TCatBlockItem* picture = AddDrawnBlock(*f.Module->CatPictures(), "GRZ_PIC", 1);
    f.Small->SetPictureSymbol("GRZ_PIC");
    TCat* cat = f.Module->Cat();
    for (const bool freeFirst : {true, false}) {
        SCOPED_TRACE(freeFirst ? "the first form freed" : "the second form freed");
        TForm first(nullptr), second(nullptr);
        TForm* hosts[2] = {&first, &second};
        TCustomCatItemForm0* forms[2] = {nullptr, nullptr};
        cat->DisplayMode = cdmViewItems;
        for (int i = 0; i < 2; ++i) {
            cat->OnGetFormEx(hosts[i], cdmViewItems, f.Large, forms[i]);
            ASSERT_NE(dynamic_cast<TF_CatRadiatorItem*>(forms[i]), nullptr);
        }
        cat->OnItemSelChange(cat, f.Large, false);
        delete forms[freeFirst ? 0 : 1];
        auto* kept = static_cast<TF_CatRadiatorItem*>(forms[freeFirst ? 1 : 0]);
        ASSERT_EQ(kept->Pic_Item->GetPicture(), nullptr);
        cat->OnItemSelChange(cat, f.Small, false);
        EXPECT_EQ(kept->Pic_Item->GetPicture(), picture->GetPicture());
        EXPECT_TRUE(kept->Pic_Item->GetVisible());
        delete kept;
        cat->OnItemSelChange(cat, f.Large, false);
    }
}

// The module keeps the radiator's picture symbol out of sight, so its edit never shows; the field's
// help, which the bound edit's F1 and pull-down call, opens the radiator pictures with their rows
// drawn as blocks. The chosen picture goes to the radiator and cancelling keeps the symbol.
TEST(RadiatorForms, ThePictureIsChosenInThePictureCatalog)
{
    RadiatorForms f;
    AddDrawnBlock(*f.Module->CatPictures(), "GRZ_PIC", 1);
    AddDrawnBlock(*f.Module->CatPictures(), "GRZ_PIC2", 5);
    f.Small->SetPictureSymbol("GRZ_PIC");
    auto* form = dynamic_cast<TF_CatRadiatorItem*>(f.Open(f.Small, cdmEditItems));
    ASSERT_NE(form, nullptr);
    f.Host->Show();
    form->Show();
    TJwDBEdit* edit = form->Blocks->ED_PictureSymbol;
    EXPECT_FALSE(edit->GetVisible()) << "the picture symbol stays out of sight";
    TCustomJwField* field = f.Module->R_CatItem->FieldByName("PF_PictureSymbol");
    const auto helpOn = [](TCustomJwField* Field, TControl* Control) {
        return [Field, Control] {
            Field->PullDown(Control, Field->GetDisplayText(), [Field](TObject* Sender, const std::string& Text,
                                                                      const std::string& Prefix) {
                Field->SetTextFromPullDown(Sender, Text, Prefix);
            });
        };
    };
    for (const auto& [pick, stored] : {std::pair<std::string, std::string>{"GRZ_PIC2", "GRZ_PIC2"}, {"", "GRZ_PIC2"}}) {
        SCOPED_TRACE(pick.empty() ? "cancelled" : pick);
        const TCatWindowVisit visit =
            ChooseInCatWindow(helpOn(field, edit), pick, pick.empty() ? "" : "radiator_picture_choice.png");
        EXPECT_TRUE(visit.Opened);
        EXPECT_EQ(visit.Rows, (std::vector<std::string>{"GRZ_PIC", "GRZ_PIC2"}));
        EXPECT_EQ(AnsiUpperCase(f.Small->GetPictureSymbol()), stored);
    }
    // The series form shows the member entered without editing it: its picture field opens the
    // pictures as well, and the member keeps its picture.
    auto* series = dynamic_cast<TF_CatRadiatorsSeriesItem*>(f.Open(f.Series, cdmEditItems));
    ASSERT_NE(series, nullptr);
    series->Show();
    ASSERT_EQ(f.Module->R_SeriesCatItem->GetLinkedObject(), f.Small);
    const TCatWindowVisit visit =
        ChooseInCatWindow(helpOn(f.Module->R_SeriesCatItem->FieldByName("PF_SeriesPictureSymbol"), series), "GRZ_PIC");
    EXPECT_TRUE(visit.Opened);
    EXPECT_EQ(AnsiUpperCase(f.Small->GetPictureSymbol()), "GRZ_PIC2");
    f.Host->Hide();
}
