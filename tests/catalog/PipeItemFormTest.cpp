// The pipe item form as the catalog asks for it: its pages, the DN table over the series' rows
// with their colours and heat outputs, and the row limit of the table.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "datafw/CatDlg.h"
#include "catalog/CatExtraItems.h"
#include "catalog/CatItemForm.h"
#include "datafw/CatItems.h"
#include "datafw/CustomCat.h"
#include "catalog/FCat.h"
#include "catalog/FCatMatItem.h"
#include "catalogs/CatDzt.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/DMCatPipes.h"
#include "catalogs/FCatPipeItem.h"
#include "common/TestUtil.h"
#include "datafw/JwTabsExt.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBEdit.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tables/TabRecord.h"

namespace {

// Drives the pipe item form through the same two events a catalog window uses and checks what it
// shows against the series behind it. The fixture fills a steel series of three sizes, gives it to
// the module's catalog, and its Open sets the display mode, asks for the form and then announces
// the selection. That announcement makes the series the module's current pipe, so it has to come
// before a test reads the form or the table. The tests read and write through the module's records
// and the form's controls, then look at the series, or change the series and look at the records.
struct PipeForm {
    // Declared before Host and so destroyed after it: the window the form sits in goes while the
    // module still exists.
    TDM_CatPipes Module;
    TForm Host{nullptr};
    TCatPipeItem* Steel = new TCatPipeItem;
    // Filled by OnGetFormEx as an out argument and kept between calls, so a second Open hands the
    // earlier form back in.
    TCustomCatItemForm0* Form = nullptr;
    PipeForm()
    {
        Steel->SetProdSymbol("ST");
        Steel->SetDescription("Rury stalowe");
        Steel->SetTyp(ptSteel);
        Steel->Ro = 7850;
        Steel->C1H = 8;
        Steel->C2H = 0.8;
        Steel->MH = 0.25;
        Steel->C1V = 10;
        Steel->C2V = 0.8;
        Steel->MV = 0.3;
        // Diameters are in metres, outer then inner; the table and the fields show millimetres, so
        // 0.0269 in the next row reads as 26.9.
        Steel->InsertDn(0, new TPipeDnItem(15, 0.0213, 0.0173));
        Steel->InsertDn(1, new TPipeDnItem(20, 0.0269, 0.0216));
        Steel->InsertDn(2, new TPipeDnItem(25, 0.0337, 0.0273));
        // Row 0 is withdrawn, row 1 is on order and row 2 stays plain, which gives the colour test
        // one row of each state.
        Steel->DnItem(0)->SetRemoved(true);
        Steel->DnItem(1)->SetNeedOrder(true);
        Module.Cat()->AddItem(Steel, false);
        Host.SetBounds(0, 0, 640, 520);
    }
    // As a catalog window does: the form for the item, then the selection.
    TF_CatPipeItem* Open(TCatDisplayMode Mode)
    {
        Module.Cat()->DisplayMode = Mode;
        Module.Cat()->OnGetFormEx(&Host, Mode, Steel, Form);
        Form->SetParent(&Host);
        Form->SetBounds(0, 0, 640, 520);
        Module.Cat()->OnItemSelChange(Module.Cat(), Steel, false);
        // Yields null when the module supplied a form of another class, which is why callers
        // assert the result before using it.
        return dynamic_cast<TF_CatPipeItem*>(Form);
    }
};

}  // namespace

TEST(PipeItemForm, ShowsTheSeriesWithItsDnTable)
{
    PipeForm p;
    TF_CatPipeItem* form = p.Open(cdmViewItems);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetCaption(), "Информация о трубах");
    EXPECT_EQ(form->Tag, 301);
    EXPECT_EQ(p.Module.CurrentPipe(), p.Steel);
    EXPECT_TRUE(form->CB_Water->GetChecked());
    EXPECT_FALSE(form->CB_Water->GetEnabled());
    EXPECT_FALSE(form->Btn_Couplings->GetVisible());
    EXPECT_FALSE(form->Btn_Connections->GetVisible());
    // One expectation covers tabs 1 to 5, so the streamed index tells which of them was visible.
    for (int tab = 1; tab < 6; ++tab) EXPECT_FALSE(form->JwTabSet->GetTabs()->GetTabAt(tab)->GetVisible()) << tab;
    EXPECT_TRUE(form->JwTabSet->GetTabs()->GetTabAt(6)->GetVisible());
    EXPECT_EQ(p.Module.R_CatItem->FieldByName("PF_Symbol")->GetAsString(), "ST");
    EXPECT_EQ(p.Module.R_CatItem->FieldByName("PF_Typ")->GetDisplayText(), "Стальные");

    TDBTabData& table = *p.Module.TD_DnItems;
    ASSERT_EQ(table.GetCount(), 3);
    std::string line;
    table.GetLine(1, line);
    EXPECT_NE(line.find("20"), std::string::npos) << line;
    EXPECT_NE(line.find("26.9"), std::string::npos) << line;

    // Each row takes the colour of its state; the heat columns follow the module's temperatures.
    struct Row {
        int Index;
        int32_t Colour;
    };
    for (const Row& r : {Row{0, CatalogColors[ccRemoved]}, Row{1, CatalogColors[ccOnOrder]}, Row{2, clNoColor}}) {
        // One record serves the whole table: linking it to another row changes what its fields and
        // its colour report.
        p.Module.R_DnItem->LinkObject(p.Steel->DnItem(r.Index));
        // A row without a state is written as clNoColor in the list above but reported by the
        // record as clNone, so the two are matched up here.
        const TColor want = r.Colour == clNoColor ? clNone : static_cast<TColor>(r.Colour);
        EXPECT_EQ(p.Module.R_DnItem->GetBackGroundColor(), want) << r.Index;
    }
    p.Module.R_DnItem->LinkObject(p.Steel->DnItem(2));
    const double qh = p.Module.R_DnItem->FieldByName("PF_Qh")->GetAsFloat();
    // The field must agree with the series' own calculation for row 2 with 75 and 20 as
    // temperatures, so the module's starting values have to match these arguments.
    EXPECT_NEAR(qh, p.Steel->HeatOutput(2, 75, 20, 10, 1, 0, 0), 1e-9);
    EXPECT_GT(p.Module.R_DnItem->FieldByName("PF_Qv")->GetAsFloat(), qh);
    // Lowered from 75 without linking the row again: the field works out its value when read, so
    // the next reading already drops.
    p.Module.R_CalcData.PF_Tz = 55;
    EXPECT_LT(p.Module.R_DnItem->FieldByName("PF_Qh")->GetAsFloat(), qh);
    EXPECT_TRUE(p.Module.R_DnItem->FieldByName("PF_DnDoutmm")->GetReadOnly()) << "viewing edits nothing";
    // The wall is half the difference of the diameters: (33.7 - 27.3) / 2 = 3.2 mm.
    EXPECT_NEAR(p.Module.R_DnItem->FieldByName("PF_Gmm")->GetAsFloat(), (33.7 - 27.3) / 2, 1e-9);

    TBitmap shot;
    form->PaintTo(shot);
    // The picture is for looking at; no expectation depends on it.
    shot.SaveToFile(ScreenshotPath("pipe_item_form.png"));
}

TEST(PipeItemForm, RowsAreInsertedOnlyWhileEditingAndBelow254)
{
    PipeForm p;
    p.Open(cdmViewItems);
    TDBTabData& table = *p.Module.TD_DnItems;
    EXPECT_FALSE(p.Module.CanInsertDn());
    // The refusal shows twice, in the result and in the unchanged count of 3 below.
    EXPECT_FALSE(table.DoInsRow(0));
    EXPECT_EQ(p.Steel->DnCount(), 3);

    // The same series is opened again in edit mode, so the change in what is allowed comes from
    // the mode alone.
    p.Open(cdmEditItems);
    EXPECT_FALSE(p.Module.R_DnItem->FieldByName("PF_DnDoutmm")->GetReadOnly());
    // The weight stays read-only even while editing, unlike the outer diameter.
    EXPECT_TRUE(p.Module.R_DnItem->FieldByName("PF_DnWeight")->GetReadOnly());
    EXPECT_TRUE(table.DoInsRow(1));
    ASSERT_EQ(p.Steel->DnCount(), 4);
    // The new row lands at the index asked for and starts empty; the DN 20 row moves down to index
    // 2.
    EXPECT_TRUE(p.Steel->DnItem(1)->IsEmpty());
    while (p.Steel->DnCount() < 254) p.Steel->InsertDn(p.Steel->DnCount(), new TPipeDnItem(100, 0.1, 0.09));
    // The loop adds rows to the series directly, past the table and its check, taking the count
    // from 4 to 254.
    EXPECT_FALSE(p.Module.CanInsertDn());
    EXPECT_FALSE(table.DoInsRow(0)) << "a 255th row is refused";
    EXPECT_EQ(p.Steel->DnCount(), 254);
}

TEST(PipeItemForm, StateBoxesTakeTheColourOfTheirStateWhenTicked)
{
    PipeForm p;
    p.Steel->SetNeedOrder(true);
    // Both states are set before Open, so the form has to pick them up from the selection; this
    // one starts off so that a later click can tick it.
    p.Steel->SetVisible(false);
    TF_CatPipeItem* form = p.Open(cdmEditItems);
    ASSERT_NE(form, nullptr);
    struct Box {
        TJwDBCheckBox* Control;
        bool Ticked;
        TColor Colour;
    };
    const TColor onOrder = static_cast<TColor>(CatalogColors[ccOnOrder]);
    const TColor removed = static_cast<TColor>(CatalogColors[ccRemoved]);
    for (const Box& b : {Box{form->CB_Removed, false, clBtnFace}, Box{form->CB_NeedOrder, true, onOrder},
                         Box{form->CB_Visible, false, clBtnFace}}) {
        SCOPED_TRACE(b.Control->GetName());
        EXPECT_EQ(b.Control->GetChecked(), b.Ticked);
        EXPECT_EQ(b.Control->GetColor(), b.Colour);
    }
    // A click on a box marks the series and colours the box.
    p.Host.Show();
    // A click is a move, a press with the left button held and a release, at 8 pixels from the
    // left edge and half the box's height.
    const auto click = [](TJwDBCheckBox* Box) {
        const TPoint at{8, Box->GetHeight() / 2};
        SendMouseEvent(Box, WM_MOUSEMOVE, at);
        SendMouseEvent(Box, WM_LBUTTONDOWN, at, ssLeft);
        SendMouseEvent(Box, WM_LBUTTONUP, at);
    };
    click(form->CB_Removed);
    EXPECT_TRUE(p.Steel->GetRemoved());
    EXPECT_EQ(form->CB_Removed->GetColor(), removed);
    click(form->CB_Visible);
    EXPECT_TRUE(p.Steel->GetVisible());
    EXPECT_EQ(form->CB_Visible->GetColor(), removed) << "a visible series shows the withdrawn colour too";
    // This state was set at the start, so the click clears it and the box falls back to the plain
    // face colour.
    click(form->CB_NeedOrder);
    EXPECT_FALSE(p.Steel->GetNeedOrder());
    EXPECT_EQ(form->CB_NeedOrder->GetColor(), clBtnFace);
}

TEST(PipeItemForm, AMaterialItemOfTheCatalogShowsInTheMaterialForm)
{
    PipeForm p;
    auto* material = new TCustomMatCatItem;
    material->SetSymbol("M1");
    material->SetDescription("Materiał");
    p.Module.Cat()->AddItem(material, false);
    // Asked for directly instead of through Open, which passes the steel series in both of its
    // calls.
    TCustomCatItemForm0* form = nullptr;
    p.Module.Cat()->OnGetFormEx(&p.Host, cdmViewItems, material, form);
    auto* matForm = dynamic_cast<TF_CatMatItem*>(form);
    ASSERT_NE(matForm, nullptr);
    p.Module.Cat()->OnItemSelChange(p.Module.Cat(), material, false);
    // The selected item is no pipe, so the module must not go on reporting the steel series as
    // current.
    EXPECT_EQ(p.Module.CurrentPipe(), nullptr);
    EXPECT_EQ(matForm->ED_Symbol->GetText(), "M1");
    EXPECT_TRUE(p.Module.R_CatItem->FieldByName("PF_Symbol")->GetReadOnly()) << "viewing edits nothing";
    // The record lets go of the material before the fixture is torn down.
    p.Module.R_CatItem->LinkObjectQuiet(nullptr);
}


// A size names the standard DN it stands for (none: 255) and whether floor heating takes it by
// default; both are columns of the DN table and are written back in edit mode.
TEST(PipeItemForm, DnRowsShowTheirStandardDnAndTheFloorHeatingDefault)
{
    PipeForm p;
    // The index counts sizes without the empty entry: 1 stands for the look-up's entry 2, shown as
    // "15" below.
    p.Steel->DnItem(0)->DngInd = 1;
    p.Steel->DnItem(1)->SetRowFlag(pdDefUF, true);
    const TLookUp& dng = *p.Module.LUp_Dng();
    // One empty entry and 19 sizes, so the last size sits at position 19 but has the id 18.
    ASSERT_EQ(dng.Count(), 20);
    EXPECT_EQ(dng.GetItem(0)->GetId(), EmptyInt);
    EXPECT_EQ(dng.GetItem(0)->GetHint(), "Nie podana średnica.");
    EXPECT_EQ(dng.GetItem(1)->Caption, "10");
    EXPECT_EQ(dng.GetItem(19)->Caption, "500");
    EXPECT_EQ(dng.GetItem(19)->GetId(), 18);

    p.Open(cdmEditItems);
    TJwDBRecord& row = *p.Module.R_DnItem;
    TCustomJwField* standard = row.FieldByName("PF_DnDngInd");
    TCustomJwField* floor = row.FieldByName("PF_DnDefUF");
    EXPECT_TRUE(standard->GetVisible());
    EXPECT_TRUE(floor->GetVisible());
    struct Shown {
        int Row;
        std::string Standard;
        bool Floor;
    };
    for (const Shown& s : {Shown{0, "15", false}, Shown{1, "", true}, Shown{2, "", false}}) {
        row.LinkObject(p.Steel->DnItem(s.Row));
        // Trimmed, so padding around the shown text does not matter; rows 1 and 2 have no standard
        // DN and show nothing.
        EXPECT_EQ(Trim(standard->GetDisplayText()), s.Standard) << s.Row;
        EXPECT_EQ(floor->GetAsBoolean(), s.Floor) << s.Row;
    }
    row.LinkObject(p.Steel->DnItem(2));
    standard->SetAsInteger(3);
    floor->SetAsBoolean(true);
    EXPECT_EQ(p.Steel->DnItem(2)->DngInd, 3);
    EXPECT_TRUE(p.Steel->DnItem(2)->GetDefUF());
    // EmptyInt is the id of the look-up's first entry, so this writes what choosing that entry
    // would.
    standard->SetAsInteger(EmptyInt);
    EXPECT_EQ(p.Steel->DnItem(2)->DngInd, 255) << "no standard DN is stored as 255";
}
