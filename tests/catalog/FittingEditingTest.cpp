// Editing a fitting in its item form: the records the DN and preset tables show by kind, the row
// edits the tables allow, the calculated and zeta fields, the kind of a new fitting, and the
// fitting form's pages and check boxes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalog/CatExtraItems.h"
#include "catalog/CatItemBlocks.h"
#include "catalog/CatItemForm.h"
#include "datafw/CatItems.h"
#include "datafw/CustomCat.h"
#include "catalogs/CatDzt.h"
#include "catalogs/CatDztHv.h"
#include "catalogs/CatManifolds.h"
#include "catalogs/DztKinds.h"
#include "catalogs/DztOrifices.h"
#include "catalogs/DztSeries.h"
#include "catalogs/FCatDztItem.h"
#include "catalogs/FCatDztManifold2Item.h"
#include "catalogs/FCatDztSeriesItem.h"
#include "catalog/CatSeriesItems.h"
#include "common/TestUtil.h"
#include "CatWindowChoice.h"
#include "datafw/JwDBEdit.h"
#include "DrawnBlocks.h"
#include "datafw/JwTabsExt.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBGroups.h"
#include "datafw/LookUpCombo.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/Settings.h"
#include "datafw/PictureWnd.h"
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

struct FittingForm {
    TDM_CatDzt Module;
    TForm Host{nullptr};
    TCustomCatItemForm0* Form = nullptr;
    FittingForm()
    {
        Host.SetBounds(0, 0, 700, 560);
        // The catalog window shows the item beside its list.
        Module.Cat()->ViewEx = true;
    }
    // As a catalog window does: the form for the item, then the selection.
    TCustomCatItemForm0* Open(TCatItem* Item, TCatDisplayMode Mode)
    {
        if (Item && !Item->GetCat()) Module.Cat()->AddItem(Item, false);
        Module.Cat()->DisplayMode = Mode;
        Module.Cat()->OnGetFormEx(&Host, Mode, Item, Form);
        if (Form) {
            Form->SetParent(&Host);
            Form->SetBounds(0, 0, 700, 560);
        }
        Module.Cat()->OnItemSelChange(Module.Cat(), Item, false);
        return Form;
    }
    std::vector<std::string> GroupNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < Module.R_DnItemGroup->MemberCount(); ++i) names.push_back(Module.R_DnItemGroup->GetRecord(i)->GetName());
        return names;
    }
};

template <class T>
T* FittingWithRows(const std::string& Symbol, int Rows)
{
    auto* f = new T;
    f->SetProdSymbol(Symbol);
    for (int i = 0; i < Rows; ++i) f->InsertRow(i);
    return f;
}

void ClickBox(TWinControl* Box)
{
    const TPoint at{8, Box->GetHeight() / 2};
    SendMouseEvent(Box, WM_MOUSEMOVE, at);
    SendMouseEvent(Box, WM_LBUTTONDOWN, at, ssLeft);
    SendMouseEvent(Box, WM_LBUTTONUP, at);
}

}  // namespace

TEST(FittingEditing, DnTableRecordsFollowTheKind)
{
    using Names = std::vector<std::string>;
    struct Case {
        const char* Kind;
        std::function<TCatItem*()> Make;
        Names Group;
        const char* Presets;
    };
    const Names q = {"R_DnItemQ", "R_DnItem"};
    auto with = [&q](Names Head, bool WithQ = true) {
        Head.insert(Head.begin(), "R_DnItem0");
        if (WithQ) Head.insert(Head.end(), q.begin(), q.end());
        else Head.push_back("R_DnItem");
        return Head;
    };
    const std::vector<Case> cases = {
        {"orifice", [] { return new TCatDztOrificeItem; }, {"R_DnOrificeItem"}, "R_Presets"},
        {"flow meter", [] { return new TCatDztFMItem; }, {"R_DnItem0", "R_DnFMItem", "R_DnItem"}, "R_Presets"},
        {"circulation valve", [] { return new TCatDztTVCyrKvItem; }, with({"R_DnRKvItem", "R_DnTVCyrItem"}), "R_Presets"},
        {"fixed Kv", [] { return new TCatDztKvItem; }, with({"R_DnKvItem"}), "R_Presets"},
        {"mixing valve", [] { return new TCatDztTVMixCWUKvItem; }, with({"R_DnKvItem"}), "R_Presets"},
        {"manifold", [] { return new TCatDztManifoldItem; }, with({"R_DnKvItem", "R_DnManifoldItem"}), "R_Presets"},
        {"compensator", [] { return new TCatDztCompensatorItem; }, with({"R_DnKvItem", "R_DnCompensatorItem"}), "R_Presets"},
        {"presettable", [] { return new TCatDztRKvItem; }, with({"R_DnRKvItem"}), "R_Presets"},
        {"Kv of flow", [] { return new TCatDztKvFQItem; }, with({"R_DnKvFQItem"}), "R_Presets"},
        {"pressure regulator", [] { return new TCatDztPRegItem; }, with({"R_DnKvItem", "R_DnItemPreg"}, false), "R_Presets"},
        {"controller", [] { return new TCatDZTdPContrItem; }, with({"R_DnSDPItem"}), "R_PresetsdP"},
        {"controller with valve", [] { return new TCatDztdPContrRKvItem; }, with({"R_DnSDPItem"}), "R_PresetsdP"},
        {"flow limiter", [] { return new TCatDztRQItem; }, with({}), "R_PresetsRQ"},
        {"temperature flow limiter", [] { return new TCatDztRQTItem; }, with({}), "R_PresetsRQT"},
        {"one-pipe valve", [] { return new TCatDzt1PipeKvItem; }, with({}), "R_Presets1Pipe"},
        {"series", [] { return new TCatDztSeriesItem; }, with({}), "R_Presets"},
    };
    for (const Case& c : cases) {
        FittingForm f;
        TCatItem* item = c.Make();
        item->SetProdSymbol("X");
        f.Open(item, cdmEditItems);
        EXPECT_EQ(f.GroupNames(), c.Group) << c.Kind;
        EXPECT_EQ(f.Module.PresetRecord()->GetName(), c.Presets) << c.Kind;
    }
}

TEST(FittingEditing, OptionFieldsFollowTheRegulation)
{
    struct Case {
        uint32_t Options;
        std::vector<const char*> Shown, Hidden;
    };
    const std::vector<Case> cases = {
        {coRegKv, {"PF_coSmoothKvReg", "PF_coRegXp", "PF_coCheckQrange"}, {"PF_coSmoothQReg", "PF_coAddXp"}},
        {coRegQ, {"PF_coSmoothQReg"}, {"PF_coCheckQrange", "PF_coSmoothKvReg", "PF_coXpFQ"}},
        {coFlowmeter, {}, {"PF_coCheckQrange"}},
        {coRegdP, {"PF_coSmoothdPReg", "PF_coAddXp", "PF_coXpFKv", "PF_coXpFQ", "PF_coXpUnitProcdP"}, {"PF_coRegXp"}},
    };
    for (const Case& c : cases) {
        FittingForm f;
        auto* item = FittingWithRows<TCatDztKvItem>("V", 1);
        item->SetOptions(c.Options);
        f.Open(item, cdmEditItems);
        for (const char* name : c.Shown) EXPECT_TRUE(f.Module.R_CatItem->FieldByName(name)->GetVisible()) << name;
        for (const char* name : c.Hidden) EXPECT_FALSE(f.Module.R_CatItem->FieldByName(name)->GetVisible()) << name;
    }
}

TEST(FittingEditing, DnRowsStayWithinTheSizeFamily)
{
    struct Case {
        const char* What;
        int32_t Conn1Type;
        int Rows;
        TCatDisplayMode Mode;
        bool Accepted;
    };
    const std::vector<Case> cases = {
        {"DN family, 18 rows", EmptyInt, 18, cdmEditItems, true},
        {"DN family, 19 rows", EmptyInt, 19, cdmEditItems, false},
        {"threads, 9 rows", 200, 9, cdmEditItems, true},
        {"threads, 10 rows", 200, 10, cdmEditItems, false},
        {"outside diameters, 25 rows", 220, 25, cdmEditItems, true},
        {"viewing", EmptyInt, 2, cdmViewItems, false},
    };
    for (const Case& c : cases) {
        FittingForm f;
        auto* item = FittingWithRows<TCatDztKvItem>("V", c.Rows);
        if (c.Conn1Type != EmptyInt) item->SetConn1Type(c.Conn1Type);
        f.Open(item, c.Mode);
        EXPECT_EQ(f.Module.TD_DnItems->DoInsRow(c.Rows), c.Accepted) << c.What;
        EXPECT_EQ(item->GetDnCount(), c.Rows + (c.Accepted ? 1 : 0)) << c.What;
        if (c.Accepted) { EXPECT_NE(dynamic_cast<TDztKvDNItem*>(item->GetRow(c.Rows)), nullptr) << c.What; }
        // A DN table's rows are its sizes: none is deleted.
        EXPECT_FALSE(f.Module.TD_DnItems->DoDelRow(0)) << c.What;
    }
    // A one-pipe valve's new row carries presets; a series has no DN rows to add.
    FittingForm f;
    auto* onePipe = FittingWithRows<TCatDzt1PipeKvItem>("J", 0);
    f.Open(onePipe, cdmEditItems);
    EXPECT_TRUE(f.Module.TD_DnItems->DoInsRow(0));
    EXPECT_NE(dynamic_cast<T1PipePresetDztDNItem*>(onePipe->GetRow(0)), nullptr);
    FittingForm s;
    auto* series = new TCatDztSeriesItem;
    series->SetProdSymbol("S");
    s.Open(series, cdmEditItems);
    EXPECT_FALSE(s.Module.TD_DnItems->DoInsRow(0));
    EXPECT_FALSE(s.Module.TD_AddFittItems->DoInsRow(0));
    EXPECT_EQ(s.Module.TD_AddFittItems->GetCount(), 0);
}

TEST(FittingEditing, OrificeBoresAreAddedOneAtATimeAndDeletedOnlyWhileEditing)
{
    FittingForm f;
    auto* orifice = new TCatDztOrificeItem;
    orifice->SetProdSymbol("K");
    f.Open(orifice, cdmEditItems);
    const int before = orifice->GetDnCount();
    EXPECT_TRUE(f.Module.TD_DnItems->DoInsRow(before));
    ASSERT_EQ(orifice->GetDnCount(), before + 1);
    EXPECT_TRUE(orifice->GetOrificeRow(before)->IsEmpty());
    f.Module.Cat()->DisplayMode = cdmViewItems;
    EXPECT_FALSE(f.Module.TD_DnItems->DoDelRow(before));
    EXPECT_EQ(orifice->GetDnCount(), before + 1);
    f.Module.Cat()->DisplayMode = cdmEditItems;
    EXPECT_TRUE(f.Module.TD_DnItems->DoDelRow(before));
    EXPECT_EQ(orifice->GetDnCount(), before);

    // Bore losses are stored in Pa and shown in kPa.
    auto* bore = new TOrificeItem;
    bore->D_dPmin = 12000;
    orifice->PutOrificeRow(0, bore);
    f.Module.R_DnOrificeItem->LinkObject(bore);
    EXPECT_EQ(Trim(f.Module.R_DnOrificeItem->FieldByName("PF_OrificedPmin")->GetDisplayText()), "12.0");
}

TEST(FittingEditing, ZetaAndKvFieldsOfTheRows)
{
    FittingForm f;
    auto* valve = FittingWithRows<TCatDztKvItem>("V", 4);
    valve->GetKvRow(3)->Kv = 2.5;
    valve->Pack();
    f.Open(valve, cdmEditItems);
    f.Module.R_DnItemGroup->LinkObject(valve->GetRow(3));
    TCustomJwField* zeta = f.Module.R_DnKvItem->FieldByName("PF_DnDzeta");
    const double shown = zeta->GetAsFloat();
    EXPECT_FALSE(IsEmptyReal(shown));
    EXPECT_GT(shown, 0);
    zeta->SetAsFloat(shown);
    EXPECT_NEAR(valve->GetKvRow(3)->Kv, 2.5, 1e-9) << "a zeta typed back leaves the Kv";
    zeta->SetAsFloat(shown * 4);
    EXPECT_NEAR(valve->GetKvRow(3)->Kv, 1.25, 1e-6) << "four times the zeta halves the Kv";

    // The Kv of a flow-dependent row at its flow limits.
    FittingForm g;
    auto* fq = FittingWithRows<TCatDztKvFQItem>("F", 1);
    TDztKvFQDNItem* row = fq->GetKvFQRow(0);
    row->A[0] = 2;
    row->A[1] = 0.5;
    row->D_Qmin = 4;
    g.Open(fq, cdmViewItems);
    g.Module.R_DnKvFQItem->LinkObject(row);
    EXPECT_NEAR(g.Module.R_DnKvFQItem->FieldByName("PF_KvMin")->GetAsFloat(), 4, 1e-12);
    EXPECT_TRUE(IsEmptyReal(g.Module.R_DnKvFQItem->FieldByName("PF_KvMax")->GetAsFloat())) << "no Qmax";
    row->A[0] = EmptyReal;
    EXPECT_TRUE(IsEmptyReal(g.Module.R_DnKvFQItem->FieldByName("PF_KvMin")->GetAsFloat())) << "no A0";
}

TEST(FittingEditing, PresetsOfTheEnteredRow)
{
    FittingForm f;
    auto* valve = FittingWithRows<TCatDztRKvItem>("R", 2);
    auto* dn = dynamic_cast<TDztDNPresetItem0*>(valve->GetRow(1));
    ASSERT_NE(dn, nullptr);
    f.Open(valve, cdmEditItems);
    EXPECT_EQ(f.Module.TD_Presets->GetCount(), 0) << "no row entered yet";
    EXPECT_FALSE(f.Module.TD_Presets->DoInsRow(0));
    f.Module.TD_DnItems->OnCellEnter(f.Module.TD_DnItems, 1, 0);
    EXPECT_EQ(f.Module.CurrentPresetRow(), dn);
    EXPECT_TRUE(f.Module.TD_Presets->DoInsRow(0));
    ASSERT_EQ(dn->GetPresetCount(), 1);
    EXPECT_NE(dynamic_cast<TKvPresetItem*>(dn->GetPresetRow(0)), nullptr);
    EXPECT_EQ(f.Module.TD_Presets->GetCount(), 1);
    // A preset's loss range shows in kPa; a preset of another row has no zeta.
    TKvPresetItem* preset = dn->GetPreset(0);
    preset->D_dPmax = 12000;
    preset->Kv = 1;
    f.Module.R_Presets->LinkObject(preset);
    EXPECT_EQ(Trim(f.Module.R_Presets->FieldByName("PF_PresetdPmax")->GetDisplayText()), "12.0");
    TKvPresetItem stray;
    stray.Kv = 1;
    f.Module.R_Presets->LinkObject(&stray);
    EXPECT_TRUE(IsEmptyReal(f.Module.R_Presets->FieldByName("PF_PresetDzeta")->GetAsFloat()));
    f.Module.R_Presets->LinkObject(nullptr);
    // Viewing edits nothing.
    f.Module.Cat()->DisplayMode = cdmViewItems;
    EXPECT_FALSE(f.Module.TD_Presets->DoDelRow(0));
    EXPECT_EQ(dn->GetPresetCount(), 1);
}

TEST(FittingEditing, RowColoursFollowTheirState)
{
    FittingForm f;
    auto* valve = FittingWithRows<TCatDztKvItem>("V", 4);
    valve->GetRow(0)->SetRemoved(true);
    valve->GetRow(0)->SetNeedOrder(true);
    valve->GetRow(1)->SetNotRecommend(true);
    valve->GetRow(1)->SetNeedOrder(true);
    valve->GetRow(2)->SetNeedOrder(true);
    f.Open(valve, cdmViewItems);
    const TColor none = clNone;
    const std::vector<TColor> want = {static_cast<TColor>(CatalogColors[ccRemoved]), static_cast<TColor>(CatalogColors[ccNotRecommended]),
                                      static_cast<TColor>(CatalogColors[ccOnOrder]), none};
    for (int i = 0; i < 4; ++i) {
        f.Module.R_DnItem->LinkObject(valve->GetRow(i));
        EXPECT_EQ(f.Module.R_DnItem->GetBackGroundColor(), want[static_cast<size_t>(i)]) << i;
    }
}

TEST(FittingEditing, NewFittingKinds)
{
    struct Case {
        int32_t Id;
        int32_t Code;
    };
    const std::vector<Case> cases = {
        {0, TCatDztKvItem::GetRegistrationCode()},     {1, TCatDztKvFQItem::GetRegistrationCode()},
        {7, TCatDztOrificeItem::GetRegistrationCode()}, {2, TCatDztRKvItem().RegistrationCode()},
        {3, TCatDztFMItem().RegistrationCode()},        {4, TCatDztTVCyrKvItem().RegistrationCode()},
        {5, TCatDztTVMixCWUKvItem().RegistrationCode()}, {6, TCatDztPRegItem().RegistrationCode()},
        {8, TCatDztSeriesItem().RegistrationCode()},    {9, TCatReplaceItem().RegistrationCode()},
        {10, TCatDZTdPContrItem().RegistrationCode()},  {12, TCatDztRQItem().RegistrationCode()},
        {13, TCatDzt1PipeKvItem().RegistrationCode()},  {16, TCatDztRQTItem().RegistrationCode()},
        {17, TCatDztCompensatorItem().RegistrationCode()}, {18, TCatDztManifold2Item().RegistrationCode()},
        {19, TCatDztManifoldItem().RegistrationCode()},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TCatItem> item(TDM_CatDzt::NewItemOfKind(c.Id));
        ASSERT_NE(item, nullptr) << c.Id;
        EXPECT_EQ(item->RegistrationCode(), c.Code) << c.Id;
    }
    for (int32_t id : {11, 14, 15, 20, -1}) EXPECT_EQ(TDM_CatDzt::NewItemOfKind(id), nullptr) << id;
}

// The dialog shown when a fitting is added: the chosen entry's kind joins the sending catalog;
// Cancel and the hidden entries make nothing.
TEST(FittingEditing, NewFittingDialog)
{
    TDM_CatDzt module;
    struct Case {
        int32_t Id;
        TModalResult Result;
        bool Made;
    };
    for (const Case& c : {Case{7, mrOk, true}, Case{13, mrOk, true}, Case{7, mrCancel, false}, Case{14, mrOk, false}}) {
        TTimer timer(nullptr);
        timer.SetInterval(10);
        bool seen = false;
        timer.OnTimer = [&](TObject*) {
            auto* dialog = dynamic_cast<TF_NewDztCatItem*>(Screen->ActiveForm());
            if (seen || !dialog) return;
            seen = true;
            EXPECT_EQ(dialog->GetCaption(), "Nowa armatura");
            TLookUpListBox0* list = dialog->LB_Kinds;
            for (int i = 0; i < list->GetItemCount(); ++i)
                if (list->GetItemId(i) == c.Id) list->SetItemIndex(i);
            if (c.Result == mrOk) {
                // A double click on the list closes the dialog with OK.
                list->OnDblClick(list);
            } else {
                dialog->SetModalResult(c.Result);
            }
        };
        timer.SetEnabled(true);
        TCatItem* made = nullptr;
        module.Cat()->OnGetNewItem(module.Cat(), made);
        timer.SetEnabled(false);
        EXPECT_TRUE(seen) << c.Id;
        EXPECT_EQ(made != nullptr, c.Made) << c.Id;
        if (made) {
            EXPECT_EQ(made->GetCat(), module.Cat());
            EXPECT_EQ(made->RegistrationCode(), std::unique_ptr<TCatItem>(TDM_CatDzt::NewItemOfKind(c.Id))->RegistrationCode());
            delete made;
        }
    }
    // The dialog as it opens, with the entry chosen last.
    TF_NewDztCatItem dialog(nullptr);
    dialog.Show();
    TBitmap shot;
    dialog.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("new_fitting_dialog.png"));
}

TEST(FittingEditing, FittingFormPagesAndCheckBoxes)
{
    SettingsWriteInteger(3, "FCatDZT", "TabIndex", 1);
    FittingForm f;
    auto* valve = FittingWithRows<TCatDztRKvItem>("ZV 15", 3);
    valve->SetDescription("Zawór z nastawą");
    valve->SetOption(coCHSupplyOrReturn, true);
    auto* dn = dynamic_cast<TDztDNPresetItem0*>(valve->GetRow(1));
    auto* preset = new TKvPresetItem;
    preset->SetSymbol("1");
    preset->Kv = 0.4;
    dn->PutPreset(0, preset);
    auto* form = dynamic_cast<TF_CatDztItem*>(f.Open(valve, cdmEditItems));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetCaption(), "Информация об арматуре");
    EXPECT_EQ(form->Tag, valve->RegistrationCode());
    EXPECT_EQ(form->Notebook->GetPageIndex(), 2) << "a stored 3 opens the third page";
    EXPECT_TRUE(form->GB_AddFeatures->GetVisible()) << "edit mode shows the additional features";
    EXPECT_FALSE(form->GB_Features->GetVisible());
    EXPECT_FALSE(form->JwTabSet->GetTabs()->GetTabAt(2)->GetVisible());
    EXPECT_FALSE(form->JwTabSet->GetTabs()->GetTabAt(3)->GetVisible());

    f.Host.Show();
    form->JwTabSet->SetTabIndex(0);
    form->JwTabSetChange(0);
    EXPECT_EQ(SettingsReadInteger("FCatDZT", "TabIndex", 1, -1), 0);
    form->Show();
    // The additional fittings lie on the general page, clear of its other controls.
    EXPECT_TRUE(form->T_AddFittItems->Showing()) << "the general page holds the additional fittings";
    const TWinControl* page = form->Notebook->Pages(0);
    const TControl* table = form->T_AddFittItems->GetParent();
    const TRect area{table->GetLeft(), table->GetTop(), table->GetLeft() + table->GetWidth(), table->GetTop() + table->GetHeight()};
    EXPECT_GE(area.Top, 0);
    EXPECT_LE(area.Bottom, page->ClientHeight()) << "the table ends above the tab set";
    EXPECT_GE(area.Height(), 100) << "rows below the header";
    for (int i = 0; i < page->ControlCount(); ++i) {
        const TControl* c = page->Controls(i);
        if (c == table || !c->GetVisible()) continue;
        const bool apart = c->GetLeft() + c->GetWidth() <= area.Left || c->GetLeft() >= area.Right ||
                           c->GetTop() + c->GetHeight() <= area.Top || c->GetTop() >= area.Bottom;
        EXPECT_TRUE(apart) << c->GetName() << " overlaps the additional fittings";
    }
    ClickBox(form->CB_Water);
    EXPECT_TRUE(form->CB_Water->GetChecked()) << "water stays ticked";
    // Supply (or return) and supply-and-return exclude each other.
    ClickBox(form->CB_CHSupply);
    EXPECT_TRUE(valve->HasOption(coCHSupply));
    EXPECT_FALSE(valve->HasOption(coCHSupplyOrReturn));
    EXPECT_FALSE(form->CB_CHSupplyorReturn->GetChecked());
    ClickBox(form->CB_CHSupplyorReturn);
    EXPECT_TRUE(valve->HasOption(coCHSupplyOrReturn));
    EXPECT_FALSE(valve->HasOption(coCHSupply));
    EXPECT_FALSE(form->CB_CHSupply->GetChecked());
    // The withdrawn box takes the withdrawn colour while ticked.
    ClickBox(form->CB_Removed);
    EXPECT_TRUE(valve->GetRemoved());
    EXPECT_EQ(form->CB_Removed->GetColor(), static_cast<TColor>(CatalogColors[ccRemoved]));
    ClickBox(form->CB_Removed);
    EXPECT_EQ(form->CB_Removed->GetColor(), clBtnFace);
    TBitmap general;
    form->PaintTo(general);
    general.SaveToFile(ScreenshotPath("fitting_form_general.png"));

    // The DN page: entering a row with presets opens the preset table.
    form->JwTabSet->SetTabIndex(1);
    form->JwTabSetChange(1);
    EXPECT_FALSE(form->P_Presets->GetVisible());
    f.Module.TD_DnItems->OnCellEnter(f.Module.TD_DnItems, 1, 0);
    EXPECT_TRUE(form->P_Presets->GetVisible());
    EXPECT_EQ(f.Module.TD_Presets->GetCount(), dn->GetPresetCount());
    TBitmap hydraulic;
    form->PaintTo(hydraulic);
    hydraulic.SaveToFile(ScreenshotPath("fitting_form_dn_table.png"));
    f.Host.Hide();

    // Viewing hides the additional features.
    form->SetDisplayMode(cdmViewItems);
    EXPECT_FALSE(form->GB_AddFeatures->GetVisible());
}

namespace {

// Two fittings in the module's catalog and a series of both, as the catalog holds them.
struct SeriesForm : FittingForm {
    TCatDztKvItem* Small = FittingWithRows<TCatDztKvItem>("SM 15", 2);
    TCatDztKvItem* Large = FittingWithRows<TCatDztKvItem>("LG 40", 2);
    TCatDztSeriesItem* Series = new TCatDztSeriesItem;
    SeriesForm()
    {
        Small->SetDescription("Mały zawór");
        Small->SetProducer("PRODA");
        Large->SetDescription("Duży zawór");
        Large->SetRemoved(true);
        Module.Cat()->AddItem(Small, false);
        Module.Cat()->AddItem(Large, false);
        Series->SetProdSymbol("SER");
        Series->SetDescription("Typoszereg zaworów");
        for (const char* symbol : {"SM 15", "LG 40"}) {
            auto* entry = new TSeriesItem;
            entry->SetSymbol(symbol);
            Series->InsertMember(Series->GetSubItemCount(), entry);
        }
        Module.Cat()->AddItem(Series, false);
        Series->SetCat(Module.Cat());
    }
};

}  // namespace

TEST(FittingEditing, SeriesFormShowsTheMembersAndReplacesTheFittingForm)
{
    SettingsWriteInteger(0, "FCatDZT", "TabIndex", 1);
    SeriesForm f;
    ASSERT_EQ(f.Series->GetSubItemCount(), 2);
    // A fitting, then the series, then the fitting again: each kind brings its own form.
    ASSERT_NE(dynamic_cast<TF_CatDztItem*>(f.Open(f.Small, cdmViewItems)), nullptr);
    auto* form = dynamic_cast<TF_CatDztSeriesItem*>(f.Open(f.Series, cdmViewItems));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetCaption(), "Информация о типоряде арматуры");
    EXPECT_EQ(form->Tag, f.Series->RegistrationCode());
    EXPECT_FALSE(form->JwTabSet->GetVisible());
    EXPECT_EQ(form->JwTabSet->GetHeight(), 0);
    EXPECT_FALSE(form->ED_Producer->GetVisible()) << "a series has no producer of its own";
    EXPECT_EQ(form->ED_Symbol->GetText(), "SER");

    // The table lists the members; the first one's fitting shows beneath it.
    EXPECT_EQ(f.Module.TD_Series->GetCount(), 2);
    EXPECT_EQ(form->ED_SeriesSymbol->GetText(), "SM 15");
    EXPECT_EQ(form->ED_SeriesDescription->GetText(), f.Small->GetDescription());
    EXPECT_TRUE(form->SB_SeriesProducerInfo->GetEnabled());
    EXPECT_FALSE(form->CB_SeriesRemoved->GetChecked());
    f.Host.Show();
    form->Show();
    form->T_Series->SetFocus();
    KeyboardKeyDown(form->T_Series, VK_DOWN, 0);
    EXPECT_EQ(f.Module.R_SeriesCatItem->GetLinkedObject(), f.Large);
    EXPECT_EQ(form->ED_SeriesSymbol->GetText(), "LG 40");
    EXPECT_FALSE(form->SB_SeriesProducerInfo->GetEnabled()) << "no producer, no information";
    EXPECT_TRUE(form->CB_SeriesRemoved->GetChecked());
    EXPECT_EQ(form->CB_SeriesRemoved->GetColor(), static_cast<TColor>(CatalogColors[ccRemoved]));
    EXPECT_TRUE(f.Module.R_SeriesCatItem->FieldByName("PF_SeriesSymbol")->GetReadOnly());
    // The series' own state box takes the on-order colour while ticked.
    ClickBox(form->CB_NeedOrder);
    EXPECT_EQ(form->CB_NeedOrder->GetChecked(), f.Series->GetNeedOrder());
    TBitmap shot;
    form->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("fitting_series_form.png"));
    f.Host.Hide();

    // The form of the other kind goes: a fitting form made again does not clash with the first.
    EXPECT_EQ(f.Host.FindComponent("F_CatDztItem"), nullptr);
    ASSERT_NE(dynamic_cast<TF_CatDztItem*>(f.Open(f.Small, cdmViewItems)), nullptr);
    EXPECT_EQ(f.Host.FindComponent("F_CatDztItem"), f.Form);
    EXPECT_EQ(f.Host.FindComponent("F_CatDztSeriesItem"), nullptr);
    EXPECT_EQ(f.Module.TD_Series->GetCount(), 0) << "no members for a fitting";
    EXPECT_EQ(f.Module.R_SeriesCatItem->GetLinkedObject(), nullptr);
}

TEST(FittingEditing, SeriesMembersAreEditedOnlyWhileEditing)
{
    struct Case {
        const char* Name;
        TCatDisplayMode Mode;
        bool SeriesShown;
        bool Allowed;
    };
    const Case cases[] = {
        {"viewing", cdmViewItems, true, false},
        {"editing", cdmEditItems, true, true},
        {"a fitting shown", cdmEditItems, false, false},
    };
    for (const Case& c : cases) {
        SeriesForm f;
        f.Open(c.SeriesShown ? static_cast<TCatItem*>(f.Series) : f.Small, c.Mode);
        EXPECT_EQ(f.Module.TD_Series->DoInsRow(1), c.Allowed) << c.Name;
        EXPECT_EQ(f.Series->GetSubItemCount(), c.Allowed ? 3 : 2) << c.Name;
        EXPECT_EQ(f.Module.TD_Series->DoDelRow(0), c.Allowed) << c.Name;
        EXPECT_EQ(f.Series->GetSubItemCount(), 2) << c.Name;
        EXPECT_FALSE(f.Module.TD_Series->DoDelRow(5)) << c.Name << ": no such member";
    }

    // A symbol typed into a new member finds its fitting at once.
    SeriesForm f;
    f.Open(f.Series, cdmEditItems);
    ASSERT_TRUE(f.Module.TD_Series->DoInsRow(2));
    f.Module.R_Series->LinkObjectQuiet(f.Series->GetSeriesMember(2));
    f.Module.R_Series->FieldByName("PF_SeriesItemSymbol")->SetAsString("SM 15");
    EXPECT_EQ(f.Series->GetSeriesMember(2)->GetProdSymbol(), "SM 15");
    EXPECT_EQ(f.Series->GetMemberItem(2), f.Small);
    EXPECT_EQ(f.Module.R_SeriesCatItem->GetLinkedObject(), f.Small);
    // The series itself is no member of itself.
    f.Module.R_Series->FieldByName("PF_SeriesItemSymbol")->SetAsString("SER");
    EXPECT_EQ(f.Series->GetMemberItem(2), nullptr);
}

TEST(FittingEditing, SeriesFormKeepsItsPage)
{
    struct Case {
        int Stored;
        int Page;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 2}, Case{3, 0}}) {
        SettingsWriteInteger(c.Stored, "FCatDZT", "TabIndex", 1);
        SeriesForm f;
        auto* form = dynamic_cast<TF_CatDztSeriesItem*>(f.Open(f.Series, cdmViewItems));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Notebook->GetPageIndex(), c.Page) << c.Stored;
        EXPECT_EQ(form->DocItems != nullptr, c.Page == 2) << c.Stored;
    }
    SeriesForm f;
    auto* form = dynamic_cast<TF_CatDztSeriesItem*>(f.Open(f.Series, cdmViewItems));
    ASSERT_NE(form, nullptr);
    // The second tab is the documents: stored as 2.
    form->JwTabSetChange(1);
    EXPECT_EQ(form->Notebook->GetPageIndex(), 2);
    EXPECT_EQ(SettingsReadInteger("FCatDZT", "TabIndex", 1, -1), 2);
    EXPECT_NE(form->DocItems, nullptr);
    form->JwTabSetChange(0);
    EXPECT_EQ(SettingsReadInteger("FCatDZT", "TabIndex", 1, -1), 0);
}

TEST(FittingEditing, TemperatureRowsOfThermostaticValves)
{
    struct Case {
        const char* Name;
        std::function<TCatItem*()> Make;
        TCatDisplayMode Mode;
        int Rows;  // after the insert
        bool Circulation, Mixing;
    };
    const Case cases[] = {
        {"circulation, editing", [] { return new TCatDztTVCyrKvItem; }, cdmEditItems, 2, true, false},
        {"mixing, editing", [] { return new TCatDztTVMixCWUKvItem; }, cdmEditItems, 2, false, true},
        {"circulation, viewing", [] { return new TCatDztTVCyrKvItem; }, cdmViewItems, 1, true, false},
        {"fixed Kv, editing", [] { return new TCatDztKvItem; }, cdmEditItems, 0, false, false},
    };
    for (const Case& c : cases) {
        FittingForm f;
        TCatItem* item = c.Make();
        item->SetProdSymbol("TV");
        if (auto* cyr = dynamic_cast<TCatDztTVCyrKvItem*>(item)) cyr->InsertTcyrRow(0)->Tcyr = 55;
        if (auto* mix = dynamic_cast<TCatDztTVMixCWUKvItem*>(item)) mix->InsertTmixRow(0)->Tmix = 45;
        f.Open(item, c.Mode);
        TDBTabData& rows = *f.Module.TD_TPresetItems;
        EXPECT_EQ(rows.DoInsRow(0), c.Rows == 2) << c.Name;
        EXPECT_EQ(rows.GetCount(), c.Rows) << c.Name;
        if (c.Circulation || c.Mixing) {
            TJwDBRecord& r = *f.Module.R_TPresetItem;
            EXPECT_EQ(r.FieldByName("PF_TTcyr")->GetVisible(), c.Circulation) << c.Name;
            EXPECT_EQ(r.FieldByName("PF_Tmix")->GetVisible(), c.Mixing) << c.Name;
            for (const char* name : {"PF_TdisStart", "PF_Tdis", "PF_Xpo"})
                EXPECT_EQ(f.Module.R_CatItem->FieldByName(name)->GetVisible(), c.Circulation) << c.Name << " " << name;
            EXPECT_EQ(f.Module.R_CatItem->FieldByName("PF_dPcwhwmax")->GetVisible(), c.Mixing) << c.Name;
            // The row already there moved down by the insert.
            TObject* last = nullptr;
            rows.OnGetRecordLinkedObject(&rows, c.Rows - 1, last);
            r.LinkObjectQuiet(last);
            EXPECT_EQ(Trim(r.FieldByName(c.Circulation ? "PF_TTcyr" : "PF_Tmix")->GetDisplayText()),
                      c.Circulation ? "55.0" : "45.0")
                << c.Name;
        }
        EXPECT_FALSE(rows.DoDelRow(5)) << c.Name << ": no such row";
        EXPECT_EQ(rows.DoDelRow(0), c.Rows == 2) << c.Name;
    }

    // The mixing valve's pressure limit is kept in Pa and shown in MPa.
    FittingForm f;
    auto* mix = new TCatDztTVMixCWUKvItem;
    mix->SetProdSymbol("MIX");
    mix->dPcwhwmax = 200000;
    f.Open(mix, cdmEditItems);
    EXPECT_EQ(Trim(f.Module.R_CatItem->FieldByName("PF_dPcwhwmax")->GetDisplayText()), "0.200");
    f.Module.R_CatItem->FieldByName("PF_dPcwhwmax")->SetAsString("0.3");
    EXPECT_NEAR(mix->dPcwhwmax, 300000, 1e-6);
}

TEST(FittingEditing, TemperaturePageOfTheFittingForm)
{
    SettingsWriteInteger(3, "FCatDZT", "TabIndex", 1);
    FittingForm f;
    auto* valve = new TCatDztTVCyrKvItem;
    valve->SetProdSymbol("TV CYR");
    for (int i = 0; i < 3; ++i) valve->InsertTcyrRow(i)->Tcyr = 50 + 5 * i;
    valve->Xpo = 5;
    valve->TdisStart = 60;
    valve->Tdis = 70;
    auto* form = dynamic_cast<TF_CatDztItem*>(f.Open(valve, cdmViewItems));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Notebook->GetPageIndex(), 2);
    EXPECT_EQ(form->T_TPresetItems->GetTabData(), static_cast<TCustomTabData*>(f.Module.TD_TPresetItems));
    EXPECT_EQ(f.Module.TD_TPresetItems->GetCount(), 3);
    f.Host.Show();
    TBitmap shot;
    form->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("fitting_form_temperatures.png"));
    f.Host.Hide();
}

TEST(FittingEditing, LinksToBuiltInFittings)
{
    struct Case {
        const char* Name;
        bool Manifold;
        TCatDisplayMode Mode;
        bool Inserted, Deleted;
    };
    // Links are added only while editing, but go in any mode.
    const Case cases[] = {
        {"manifold, editing", true, cdmEditItems, true, true},
        {"manifold, viewing", true, cdmViewItems, false, true},
        {"fixed Kv, editing", false, cdmEditItems, false, false},
    };
    for (const Case& c : cases) {
        FittingForm f;
        TCatDztItemCommon* item = c.Manifold ? static_cast<TCatDztItemCommon*>(new TCatDztManifoldItem) : new TCatDztKvItem;
        item->SetProdSymbol("M");
        if (c.Manifold) item->InsertLink(0)->SetSymbol("ZV 15");
        f.Open(item, c.Mode);
        TDBTabData& links = *f.Module.TD_AddDztCatItems;
        const int before = links.GetCount();
        EXPECT_EQ(before, c.Manifold ? 1 : 0) << c.Name;
        EXPECT_EQ(links.DoInsRow(0), c.Inserted) << c.Name;
        EXPECT_EQ(links.GetCount(), before + (c.Inserted ? 1 : 0)) << c.Name;
        EXPECT_EQ(links.DoDelRow(links.GetCount() - 1), c.Deleted) << c.Name;
        EXPECT_FALSE(links.DoDelRow(7)) << c.Name << ": no such link";
    }
}

TEST(FittingEditing, KvPresetsOfAControllersValve)
{
    struct Case {
        const char* Name;
        TCatDisplayMode Mode;
        bool Edited;
    };
    for (const Case& c : {Case{"editing", cdmEditItems, true}, Case{"viewing", cdmViewItems, false}}) {
        FittingForm f;
        auto* controller = FittingWithRows<TCatDztdPContrRKvItem>("DPV 15", 2);
        auto* row = dynamic_cast<TdPContrRKvDNItem*>(controller->GetRow(1));
        ASSERT_NE(row, nullptr);
        auto* preset = new TKvPresetItem;
        preset->Kv = 1.6;
        preset->D_Qmin = 0.2;
        row->InsertKvPreset(0, preset);
        f.Open(controller, c.Mode);
        TDBTabData& presets = *f.Module.TD_PresetsAdd;
        EXPECT_EQ(presets.GetCount(), 0) << c.Name << ": no row entered";
        // Entering the row shows its valve's presets.
        f.Module.TD_DnItems->OnCellEnter(f.Module.TD_DnItems, 1, 0);
        ASSERT_EQ(presets.GetCount(), 1) << c.Name;
        TObject* first = nullptr;
        presets.OnGetRecordLinkedObject(&presets, 0, first);
        f.Module.R_PresetsAdd->LinkObjectQuiet(first);
        EXPECT_EQ(Trim(f.Module.R_PresetsAdd->FieldByName("PF_PresetAddKv")->GetDisplayText()), "1.600") << c.Name;
        EXPECT_EQ(Trim(f.Module.R_PresetsAdd->FieldByName("PF_PresetAddQmin")->GetDisplayText()), "0.200") << c.Name;
        EXPECT_EQ(presets.DoInsRow(0), c.Edited) << c.Name;
        EXPECT_EQ(row->GetKvPresetCount(), c.Edited ? 2 : 1) << c.Name;
        EXPECT_EQ(presets.DoDelRow(0), c.Edited) << c.Name;
        EXPECT_FALSE(presets.DoDelRow(4)) << c.Name << ": no such preset";
    }
}

TEST(FittingEditing, ManifoldPairForm)
{
    SettingsWriteInteger(3, "FCatDZT", "TabIndex", 1);
    FittingForm f;
    auto* top = FittingWithRows<TCatDztManifoldItem>("ROZ G", 1);
    auto* bottom = FittingWithRows<TCatDztManifoldItem>("ROZ D", 1);
    f.Module.Cat()->AddItem(top, false);
    f.Module.Cat()->AddItem(bottom, false);
    auto* pair = new TCatDztManifold2Item;
    pair->SetProdSymbol("PARA");
    pair->SetProducer("PR");
    pair->SetTopManifoldSymbol("ROZ G");
    pair->SetBottomManifoldSymbol("ROZ D");
    auto* form = dynamic_cast<TF_CatDztManifold2Item*>(f.Open(pair, cdmEditItems));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Tag, pair->RegistrationCode());
    EXPECT_EQ(form->ED_TopManifoldSymbol->GetText(), "ROZ G");
    EXPECT_EQ(form->ED_BottomManifoldSymbol->GetText(), "ROZ D");
    EXPECT_TRUE(form->SB_ProducerInfo->GetEnabled());
    EXPECT_FALSE(form->JwTabSet->GetTabs()->GetTabAt(1)->GetVisible()) << "pictures";
    EXPECT_FALSE(form->JwTabSet->GetTabs()->GetTabAt(2)->GetVisible()) << "documentation";

    // The distance typed by keys reaches the pair once the edit is left.
    f.Host.Show();
    form->Show();
    form->ED_TopBoottomDist->SetFocus();
    SendKeyEvent(form->ED_TopBoottomDist, '2');
    SendKeyEvent(form->ED_TopBoottomDist, VK_TAB);
    EXPECT_NEAR(pair->TopBoottomDist(), 2, 1e-9);
    ClickBox(form->CB_Recommended);
    EXPECT_TRUE(pair->GetRecommended());
    EXPECT_EQ(form->CB_Recommended->GetColor(), static_cast<TColor>(CatalogColors[ccRecommended]));
    TBitmap shot;
    form->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("manifold_pair_form.png"));
    f.Host.Hide();

    // Its page is kept for itself; the fitting form's stored page follows the first tab.
    form->JwTabSetChange(0);
    EXPECT_EQ(SettingsReadInteger("FCatDZTSeries", "TabIndex", 1, -1), 0);
    EXPECT_EQ(SettingsReadInteger("FCatDZT", "TabIndex", 1, -1), 0) << "a stored 3 goes back to 0";

    // A fitting after the pair gets the fitting form.
    ASSERT_NE(dynamic_cast<TF_CatDztItem*>(f.Open(top, cdmViewItems)), nullptr);
    EXPECT_EQ(f.Host.FindComponent("F_CatDztManifold2Item"), nullptr);
    EXPECT_EQ(f.Module.R_Manifold2CatItem->GetLinkedObject(), nullptr);
}

// The program keeps the manifold form's pictures tab and the block and picture symbols out of
// sight; the form's own handling of them is reached here by showing them.
namespace {
void ShowPicturesPage(FittingForm& f, TF_CatDztManifold2Item& Form)
{
    for (const char* name : {"PF_BlockForDiagramSymbol", "PF_BlockForPlanSymbol", "PF_PictureSymbol"}) {
        TCustomJwField* field = f.Module.R_CatItem->FieldByName(name);
        EXPECT_FALSE(field->GetVisible()) << name << " is kept out of sight";
        field->SetVisible(true);
    }
    Form.JwTabSet->GetTabByIndex(1)->SetVisible(true);
    Form.JwTabSet->SetTabIndex(1);
}
}  // namespace

TEST(FittingEditing, ManifoldPairFormDrawsItsBlocksAndPicture)
{
    SettingsWriteInteger(0, "FCatDZTSeries", "TabIndex", 1);
    FittingForm f;
    TCatBlockItem* diagram = AddDrawnBlock(*f.Module.CatBlocks(), "ROZD", 2);
    TCatBlockItem* other = AddDrawnBlock(*f.Module.CatBlocks(), "ROZD2", 6);
    TCatBlockItem* plan = AddDrawnBlock(*f.Module.CatBlocks(), "ROZP", 3);
    TCatBlockItem* picture = AddDrawnBlock(*f.Module.CatPictures(), "ROZPIC", 1);
    auto* pair = new TCatDztManifold2Item;
    pair->SetProdSymbol("PARA");
    pair->SetBlockForDiagramSymbol("ROZD");
    pair->SetBlockForPlanSymbol("ROZP");
    pair->SetPictureSymbol("ROZPIC");
    auto* form = dynamic_cast<TF_CatDztManifold2Item*>(f.Open(pair, cdmEditItems));
    ASSERT_NE(form, nullptr);
    TF_CatItemBlocks& blocks = *form->Blocks;
    EXPECT_EQ(blocks.DWnd_Diagram->GetPicture(), diagram->GetPicture());
    EXPECT_EQ(blocks.DWnd_Plan->GetPicture(), plan->GetPicture());
    EXPECT_EQ(blocks.DWnd_Picture->GetPicture(), picture->GetPicture());
    EXPECT_TRUE(blocks.P_Picture->GetVisible());
    EXPECT_EQ(form->Pic_Item->GetPicture(), picture->GetPicture()) << "the general page's picture";
    EXPECT_TRUE(form->Pic_Item->GetVisible());

    f.Host.Show();
    form->Show();
    TBitmap general;
    form->PaintTo(general);
    general.SaveToFile(ScreenshotPath("manifold_pair_form_picture.png"));
    ShowPicturesPage(f, *form);
    ASSERT_TRUE(blocks.ED_BlockForDiagramSymbol->Showing());
    TBitmap page;
    form->PaintTo(page);
    page.SaveToFile(ScreenshotPath("manifold_pair_form_blocks.png"));

    // A symbol typed by keys is drawn once its edit is left; a picture no catalog item has
    // empties the picture windows and hides them.
    const auto type = [](TWinControl* Edit, const std::string& Text) {
        Edit->SetFocus();
        SendKeyEvent(Edit, VK_HOME);
        SendKeyEvent(Edit, VK_END, ssShift);
        for (const char c : Text) SendKeyEvent(Edit, static_cast<uint16_t>(c));
        SendKeyEvent(Edit, VK_TAB);
    };
    type(blocks.ED_BlockForDiagramSymbol, "ROZD2");
    EXPECT_EQ(AnsiUpperCase(pair->GetBlockForDiagramSymbol()), "ROZD2");
    EXPECT_EQ(blocks.DWnd_Diagram->GetPicture(), other->GetPicture());
    EXPECT_EQ(blocks.DWnd_Plan->GetPicture(), plan->GetPicture());
    type(blocks.ED_PictureSymbol, "NONE");
    EXPECT_EQ(blocks.DWnd_Picture->GetPicture(), nullptr);
    EXPECT_FALSE(blocks.P_Picture->GetVisible());
    EXPECT_EQ(form->Pic_Item->GetPicture(), nullptr);
    EXPECT_FALSE(form->Pic_Item->GetVisible());
    f.Host.Hide();

    // Another item shows its own drawings: none here.
    auto* bare = new TCatDztManifold2Item;
    bare->SetProdSymbol("PARA2");
    ASSERT_EQ(f.Open(bare, cdmViewItems), form);
    EXPECT_EQ(blocks.DWnd_Diagram->GetPicture(), nullptr);
    EXPECT_EQ(blocks.DWnd_Plan->GetPicture(), nullptr);
}

TEST(FittingEditing, OlderConnectionCountAndDocumentFields)
{
    FittingForm f;
    auto* valve = FittingWithRows<TCatDztKvItem>("ZV", 1);
    f.Open(valve, cdmEditItems);
    TCustomJwField* count = f.Module.R_CatItem->FieldByName("PF_NConn16");
    EXPECT_FALSE(count->GetVisible());
    EXPECT_EQ(count->GetAsInteger(), EmptyInt) << "255: by the type";
    const std::pair<int32_t, int32_t> cases[] = {{3, 3}, {300, EmptyInt}, {EmptyInt, EmptyInt}};
    for (const auto& [typed, shown] : cases) {
        count->SetAsInteger(typed);
        EXPECT_EQ(count->GetAsInteger(), shown) << typed;
    }
    TCustomJwField* doc = f.Module.R_CatItem->FieldByName("PF_DocItem");
    EXPECT_EQ(doc->GetAsString(), "") << "no documents";
    EXPECT_TRUE(doc->GetReadOnly());
}

// Two catalog windows of the module each show a manifold pair in a form of their own; freeing
// either form leaves the other following the items the module links.
TEST(FittingEditing, FreeingOneOfTwoOpenFormsLeavesTheOtherFollowingTheItem)
{
    FittingForm f;
    TCatBlockItem* picture = AddDrawnBlock(*f.Module.CatPictures(), "ROZPIC", 1);
    auto* drawn = new TCatDztManifold2Item;
    drawn->SetProdSymbol("PARA");
    drawn->SetPictureSymbol("ROZPIC");
    auto* bare = new TCatDztManifold2Item;
    bare->SetProdSymbol("PARA2");
    for (TCatItem* item : {static_cast<TCatItem*>(drawn), static_cast<TCatItem*>(bare)}) f.Module.Cat()->AddItem(item, false);
    for (const bool freeFirst : {true, false}) {
        SCOPED_TRACE(freeFirst ? "the first form freed" : "the second form freed");
        TForm first(nullptr), second(nullptr);
        TForm* hosts[2] = {&first, &second};
        TCustomCatItemForm0* forms[2] = {nullptr, nullptr};
        for (int i = 0; i < 2; ++i) {
            f.Module.Cat()->DisplayMode = cdmViewItems;
            f.Module.Cat()->OnGetFormEx(hosts[i], cdmViewItems, bare, forms[i]);
            ASSERT_NE(dynamic_cast<TF_CatDztManifold2Item*>(forms[i]), nullptr);
        }
        f.Module.Cat()->OnItemSelChange(f.Module.Cat(), bare, false);
        delete forms[freeFirst ? 0 : 1];
        auto* kept = static_cast<TF_CatDztManifold2Item*>(forms[freeFirst ? 1 : 0]);
        ASSERT_EQ(kept->Pic_Item->GetPicture(), nullptr);
        f.Module.Cat()->OnItemSelChange(f.Module.Cat(), drawn, false);
        EXPECT_EQ(kept->Pic_Item->GetPicture(), picture->GetPicture());
        EXPECT_TRUE(kept->Pic_Item->GetVisible());
        delete kept;
        f.Module.Cat()->OnItemSelChange(f.Module.Cat(), bare, false);
    }
}

// F1 on a block symbol of the pictures page opens the module's block catalog, its rows drawn as
// blocks; the chosen block goes to the item and is drawn. The picture symbol offers no choice.
TEST(FittingEditing, BlockSymbolsAreChosenInTheBlockCatalog)
{
    SettingsWriteInteger(0, "FCatDZTSeries", "TabIndex", 1);
    FittingForm f;
    AddDrawnBlock(*f.Module.CatBlocks(), "ROZD", 2);
    TCatBlockItem* other = AddDrawnBlock(*f.Module.CatBlocks(), "ROZD2", 6);
    AddDrawnBlock(*f.Module.CatPictures(), "ROZPIC", 1);
    auto* pair = new TCatDztManifold2Item;
    pair->SetProdSymbol("PARA");
    pair->SetBlockForDiagramSymbol("ROZD");
    pair->SetPictureSymbol("ROZPIC");
    auto* form = dynamic_cast<TF_CatDztManifold2Item*>(f.Open(pair, cdmEditItems));
    ASSERT_NE(form, nullptr);
    f.Host.Show();
    form->Show();
    ShowPicturesPage(f, *form);
    TF_CatItemBlocks& blocks = *form->Blocks;
    ASSERT_TRUE(blocks.ED_BlockForDiagramSymbol->Showing());

    struct Case {
        const char* Name;
        TJwDBEdit* Edit;
        const char* Pick;  // nullptr: the window is cancelled
        bool Opens;
        const char* Diagram;
        const char* Plan;
        const char* Picture;
    };
    const Case cases[] = {
        {"diagram block chosen", blocks.ED_BlockForDiagramSymbol, "ROZD2", true, "ROZD2", "", "ROZPIC"},
        {"plan block chosen", blocks.ED_BlockForPlanSymbol, "ROZD", true, "ROZD2", "ROZD", "ROZPIC"},
        {"cancelled", blocks.ED_BlockForPlanSymbol, nullptr, true, "ROZD2", "ROZD", "ROZPIC"},
        {"picture: no choice", blocks.ED_PictureSymbol, "ROZPIC", false, "ROZD2", "ROZD", "ROZPIC"},
    };
    bool shot = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A window that should not open is cancelled rather than waited on.
        const TCatWindowVisit visit =
            ChooseWithF1(c.Edit, c.Opens && c.Pick ? c.Pick : "", shot ? "" : "fitting_block_choice.png");
        shot = shot || visit.Opened;
        EXPECT_EQ(visit.Opened, c.Opens);
        if (c.Opens) { EXPECT_EQ(visit.Rows, (std::vector<std::string>{"ROZD", "ROZD2"})); }
        SendKeyEvent(c.Edit, VK_TAB);
        EXPECT_EQ(AnsiUpperCase(pair->GetBlockForDiagramSymbol()), c.Diagram);
        EXPECT_EQ(AnsiUpperCase(pair->GetBlockForPlanSymbol()), c.Plan);
        EXPECT_EQ(AnsiUpperCase(pair->GetPictureSymbol()), c.Picture);
    }
    EXPECT_EQ(blocks.DWnd_Diagram->GetPicture(), other->GetPicture()) << "the chosen block is drawn";
    f.Host.Hide();
}

// What the module keeps out of sight from its creation: the keeper's symbols, row data the
// calculation does not read, state flags and prices; edit mode shows the preferred connection and
// the visibility again, and the other modes hide them.
TEST(FittingEditing, FieldsKeptOutOfSightFromTheModulesCreation)
{
    FittingForm f;
    const auto field = [&f](const char* Name) -> TCustomJwField* {
        for (int c = 0; c < f.Module.ComponentCount(); ++c)
            if (auto* record = dynamic_cast<TJwDBRecord*>(f.Module.Components(c)))
                for (int i = 0; i < record->GetFieldCount(); ++i)
                    if (record->GetField(i)->GetName() == Name) return record->GetField(i);
        return nullptr;
    };
    for (const char* name : {"PF_SRSymbol", "PF_MatSetSymbol", "PF_PictureSymbol", "PF_SeriesPictureSymbol",
                             "PF_BlockForDiagramSymbol", "PF_BlockForPlanSymbol", "PF_DnWeight", "PF_DnCapacityL",
                             "PF_DnPmin", "PF_DnPmax", "PF_PresetCatSymbol", "PF_NeedOrder", "PF_Removed",
                             "PF_DnRemoved", "PF_PresetNotRecommend", "PF_DnPrice", "PF_PresetPrice", "PF_SeriesVisible"}) {
        TCustomJwField* f0 = field(name);
        ASSERT_NE(f0, nullptr) << name;
        EXPECT_FALSE(f0->GetVisible()) << name;
    }
    EXPECT_TRUE(field("PF_DnKv")->GetVisible()) << "a row's Kv stays in its table";
    auto* valve = FittingWithRows<TCatDztRKvItem>("ZV", 1);
    f.Module.Cat()->AddItem(valve, false);
    for (const auto& [mode, shown] : {std::pair{cdmEditItems, true}, std::pair{cdmViewItems, false}}) {
        auto* form = dynamic_cast<TF_CatDztItem*>(f.Open(valve, mode));
        ASSERT_NE(form, nullptr);
        for (const char* name : {"PF_PrefConnSymbol", "PF_Visible"}) EXPECT_EQ(field(name)->GetVisible(), shown) << name << " " << mode;
        EXPECT_FALSE(field("PF_SRSymbol")->GetVisible()) << mode;
    }
}
