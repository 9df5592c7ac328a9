// The catalog modules of low-loss headers, heat buffers, hot-water tanks and pump modules: their
// catalogs, types and new items, the size value of a row through the sizes record, the size
// pull-down, the tank's coil Kv shown as the default of the entered one, the not-updated colours,
// the item check, the catalog file read back through the module, the pump-module pumps table,
// and the modules the program makes at start.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "foundation/ErrorsWriter.h"
#include "datafw/CatItems.h"
#include "catalog/CatProducers.h"
#include "catalog/DMCatProducers.h"
#include "datafw/CustomCat.h"
#include "catalogs/CatHotWaterTanks.h"
#include "catalogs/CatCubicSplines.h"
#include "catalogs/CatLowLossHeaders.h"
#include "catalogs/CatPumpModules.h"
#include "catalogs/CatPumps.h"
#include "catalogs/DMCatFlatStations.h"
#include "catalogs/DMCatHotWaterTanks.h"
#include "catalogs/DMCatLowLossHeaders.h"
#include "catalogs/DMCatPipes.h"
#include "catalogs/DMCatPumpModules.h"
#include "catalogs/DMCatPumps.h"
#include "catalogs/DMDatXYPoints.h"
#include "catalogs/FCatMultiSizeItems.h"
#include "catalogs/FCatPumpModuleItem.h"
#include "catalogs/FSelectDnAl.h"
#include "datafw/Edit.h"
#include "datafw/JwTabsExt.h"
#include "datafw/CatLookUp.h"
#include "common/PumpTestItems.h"
#include "common/TestUtil.h"
#include "controls/EditTestUtil.h"
#include "datafw/JwDBEdit.h"
#include "datafw/LookUpList.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpCombo.h"
#include "datafw/LookUpGroup.h"
#include "foundation/FileVerInfo.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "tables/Tab.h"
#include "tables/TabRecord.h"

namespace {

class EquipmentCatalogModules : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitCatLowLossHeadersUnit();
        InitCatHotWaterTanksUnit();
        Folder = TempPath("equipment-catalog-modules-" +
                          std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        ForceDirectories(Folder);
    }
    // The module reads and writes in the test's folder.
    template <class T>
    std::unique_ptr<T> Module()
    {
        auto m = std::make_unique<T>(nullptr);
        m->DataFolder = IncludeTrailingPathDelimiter(Folder) + "data";
        m->SharedDataFolder = IncludeTrailingPathDelimiter(Folder) + "shared";
        ForceDirectories(m->DataFolder);
        return m;
    }

    TDM_CatPipes Pipes;  // the connection types
    std::string Folder;
};

// A left click in the middle of the rectangle, as the mouse gives it.
void ClickAt(TWinControl* Control, const TRect& R)
{
    const TPoint at{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
    SendMouseEvent(Control, WM_MOUSEMOVE, at);
    SendMouseEvent(Control, WM_LBUTTONDOWN, at, ssLeft);
    SendMouseEvent(Control, WM_LBUTTONUP, at);
}

// Three size rows named and valued as given, in that order.
template <class TRow>
void AddSizeRows(TCatMultiSize2ConnItemCommon& Item, double TRow::*Value,
                 std::initializer_list<std::pair<const char*, double>> Rows)
{
    for (const auto& [size, value] : Rows) {
        auto* row = dynamic_cast<TRow*>(Item.InsertItemSize(Item.GetItemSizesCount()));
        row->Size = size;
        row->*Value = value;
    }
}

template <class TItem>
bool NewItemIs(TDM_CustomDatCat& M)
{
    TCatItem* item = nullptr;
    M.CatGetNewItem(nullptr, item);
    std::unique_ptr<TCatItem> owned(item);
    return dynamic_cast<TItem*>(item) != nullptr;
}

TEST_F(EquipmentCatalogModules, EachCatalogHasItsFileTypesAndNewItems)
{
    auto header = Module<TDM_CatLowLossHeaders>();
    auto buffer = Module<TDM_CatHeatBuffers>();
    auto tank = Module<TDM_CatHotWaterTanks>();
    struct TCase {
        TDM_CustomDatCat* M;
        const char* Name;
        const char* Caption;
        const char* File;
        const char* Ext;
        int32_t Clipboard;
        TFileVerInfo* Signatures;
        bool NewItemOk;
    } cases[] = {
        {header.get(), "DM_CatLowLossHeaders", "Каталог гидравлических стрелок", "Sprzegla hydrauliczne.sph", "sph",
         10076, LowLossHeadersFileVerInfo(), NewItemIs<TCatLowLossHeaderItem>(*header)},
        {buffer.get(), "DM_CatHeatBuffers", "Каталог буферных накопителей тепла", "Bufory cieplne.hbuf", "hbuf", 10075,
         HeatBuffersFileVerInfo(), NewItemIs<TCatHeatBufferItem>(*buffer)},
        {tank.get(), "DM_CatHotWaterTanks", "Каталог водонагревателей", "Zasobniki CWU.hwt", "hwt", 10071,
         HotWaterTanksFileVerInfo(), NewItemIs<TCatHotWaterTankItem>(*tank)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.M->GetName(), c.Name);
        EXPECT_EQ(c.M->Cat->Caption, c.Caption);
        EXPECT_EQ(c.M->IndCat->Caption, c.Caption);
        EXPECT_EQ(c.M->FileName, c.File);
        EXPECT_EQ(c.M->Cat->DefaultExt, c.Ext);
        EXPECT_EQ(c.M->GetClipboardFormatCode(), c.Clipboard);
        EXPECT_TRUE(c.M->Cat->HasClipboardFormat());
        EXPECT_EQ(c.M->GetFileVerInfo(), c.Signatures);
        EXPECT_TRUE(c.NewItemOk) << "new items are of the catalog's class";
    }
    EXPECT_EQ(header->CatPictures->Caption, "Katalog sprzęgieł hydraulicznych - Obrazki");
    EXPECT_EQ(header->CatBlocks->Caption, "Katalog sprzęgieł hydraulicznych - Bloki");
    EXPECT_EQ(buffer->CatBlocks->Caption, "Bloki") << "the buffers keep the common captions";
    EXPECT_EQ(tank->CatPictures->Caption, "Katalog zasobników ciepła - Obrazki");
    EXPECT_EQ(header->Cat->Filter, "Wszystkie pliki (*.*)|*.*|Sprzęgla hydrauliczne (*.sph)|*.sph");

    // Only the types without a pump are offered for an item.
    EXPECT_EQ(header->LUp_Types->Count(), 6);
    EXPECT_EQ(buffer->LUp_Types->Count(), 4);
    EXPECT_EQ(header->PF_Typ->GetLookUp(), header->SLUp_Types);
    EXPECT_EQ(header->SLUp_Types->Count(), 3);
    EXPECT_EQ(buffer->SLUp_Types->Count(), 2);
    EXPECT_TRUE(header->SLUp_Pump->HasId(16386));
    EXPECT_FALSE(header->SLUp_Pump->HasId(2));
    EXPECT_TRUE(buffer->SLUp_Standard->HasId(1));
    EXPECT_FALSE(buffer->SLUp_Standard->HasId(16384));
    EXPECT_EQ(LookUpCaptionOfId(16385, buffer->LUp_Types), "Горизонтальный буферный накопитель с насосом");
}

TEST_F(EquipmentCatalogModules, TheSizeFieldReadsAndWritesTheRowsSizeValue)
{
    auto header = Module<TDM_CatLowLossHeaders>();
    auto buffer = Module<TDM_CatHeatBuffers>();
    TCatLowLossHeaderItem h;
    TCatHeatBufferItem b;
    h.InsertItemSize(0);
    b.InsertItemSize(0);
    header->LinkObject(&h);
    header->R_ItemSize->LinkObjectQuiet(h.GetItemSize(0));
    buffer->LinkObject(&b);
    buffer->R_ItemSize->LinkObjectQuiet(b.GetItemSize(0));
    EXPECT_EQ(header->PF_ItemSizeValue->GetName(), "PF_ItemVmax");
    EXPECT_EQ(buffer->PF_ItemSizeValue->GetName(), "PF_ItemV");
    header->PF_ItemSizeValue->SetAsFloat(12.5);
    buffer->PF_ItemSizeValue->SetAsFloat(0.75);
    EXPECT_DOUBLE_EQ(h.GetHeaderSize(0)->Vmax, 12.5);
    EXPECT_EQ(h.GetHeaderSize(0)->V, EmptyReal) << "the header's second value is not the size value";
    EXPECT_DOUBLE_EQ(b.GetBufferSize(0)->V, 0.75);
    EXPECT_DOUBLE_EQ(buffer->PF_ItemSizeValue->GetAsFloat(), 0.75);
    EXPECT_EQ(buffer->PF_ItemSizeValue->GetUnits(), "м!+3");
    header->R_ItemSize->LinkObjectQuiet(nullptr);
    buffer->R_ItemSize->LinkObjectQuiet(nullptr);
    header->LinkObject(nullptr);
    buffer->LinkObject(nullptr);
}

TEST_F(EquipmentCatalogModules, TheSizePullDownListsEveryRowWithItsValue)
{
    auto buffer = Module<TDM_CatHeatBuffers>();
    TCatHeatBufferItem b;
    const std::pair<const char*, double> rows[] = {{" B200 ", 0.2}, {"B500", 0.5}, {"B1000", EmptyReal}};
    for (const auto& [size, v] : rows) {
        auto* row = dynamic_cast<THeatBufferItemSize*>(b.InsertItemSize(b.GetItemSizesCount()));
        row->Size = size;
        row->V = v;
    }
    TObject other;
    buffer->R_ItemSize->LinkObjectQuiet(&other);
    buffer->FillSizeSelection(&b);
    EXPECT_EQ(buffer->R_ItemSize->GetLinkedObject(), &other) << "the record's object comes back";
    EXPECT_EQ(buffer->LUp_SizeSelection->Caption, "Wielkości bufora cieplnego");
    ASSERT_EQ(buffer->LUp_SizeSelection->Count(), 3);
    EXPECT_EQ(buffer->LUp_SizeSelection->GetItem(0)->Caption, "B200  V!==0.200м!+3");
    EXPECT_EQ(buffer->LUp_SizeSelection->GetItem(0)->GetIdStr(), "B200");
    EXPECT_EQ(buffer->LUp_SizeSelection->GetItem(1)->GetIdStr(), "B500");
    EXPECT_EQ(buffer->LUp_SizeSelection->GetItem(2)->Caption, "B1000  V!==м!+3");

    TCatHeatBufferItem none;
    buffer->FillSizeSelection(&none);
    EXPECT_EQ(buffer->LUp_SizeSelection->Count(), 0) << "the look-up is emptied first";
    buffer->R_ItemSize->LinkObjectQuiet(nullptr);
}

TEST_F(EquipmentCatalogModules, TheTanksCoilKvIsTheDefaultOfTheEnteredOne)
{
    auto tank = Module<TDM_CatHotWaterTanks>();
    TCatHotWaterTankItem t;
    auto* row = dynamic_cast<THotWaterTankItemSize*>(t.InsertItemSize(0));
    tank->LinkObject(&t);
    tank->R_ItemSize->LinkObjectQuiet(row);
    auto* kv = dynamic_cast<TCustomFloatField*>(tank->SizeField("D_Kvcoil"));
    ASSERT_NE(kv, nullptr);
    tank->SizeField("Vncoil")->SetAsFloat(2);
    tank->SizeField("dPncoil")->SetAsFloat(25);
    EXPECT_DOUBLE_EQ(row->Vncoil, 2);
    EXPECT_DOUBLE_EQ(row->dPncoil, 25);
    EXPECT_EQ(row->D_Kvcoil, EmptyReal);
    EXPECT_DOUBLE_EQ(kv->GetDefaultValue(), 4) << "2 / sqrt(25 kPa in bar)";
    kv->SetAsFloat(3);
    EXPECT_DOUBLE_EQ(row->D_Kvcoil, 3);
    EXPECT_DOUBLE_EQ(kv->GetDefaultValue(), 3) << "the entered Kv wins";
    // The upper coil the same way.
    row->VncoilAdd = 1;
    row->dPncoilAdd = 100;
    EXPECT_DOUBLE_EQ(dynamic_cast<TCustomFloatField*>(tank->SizeField("D_KvcoilAdd"))->GetDefaultValue(), 1);
    for (const char* p : {"V", "F", "FAdd", "Vcoil", "VcoilAdd", "NL", "NLAdd", "Vlh", "VlhAdd"}) {
        SCOPED_TRACE(p);
        ASSERT_NE(tank->SizeField(p), nullptr);
    }
    tank->SizeField("Vlh")->SetAsFloat(800);
    EXPECT_DOUBLE_EQ(row->Vlh, 800);
    tank->R_ItemSize->LinkObjectQuiet(nullptr);
    tank->LinkObject(nullptr);
}

TEST_F(EquipmentCatalogModules, AnItemOfANotUpdatedProducerShowsTheMarkInRed)
{
    TDM_CatProducers producers;
    TGlobalOverride<TDM_CatProducers> current(DM_CatProducers, &producers);
    auto* old = new TCatProdItem;
    old->SetSymbol("OLD");
    old->SetNotUpdated(true);
    producers.Cat->AddItem(old, true);
    auto tank = Module<TDM_CatHotWaterTanks>();
    TCatHotWaterTankItem a;
    TCatHotWaterTankItem b;
    a.SetProducer("old");
    b.SetProducer("NEW");
    tank->CatItemSelChange(tank->Cat, &a, false);
    EXPECT_TRUE(tank->PF_NotUpdated->GetVisible());
    EXPECT_EQ(tank->PF_NotUpdated->GetOwnBackGroundColor(), clRed);
    EXPECT_EQ(tank->PF_Producer->GetOwnBackGroundColor(), clRed);
    tank->CatItemSelChange(tank->Cat, &b, false);
    EXPECT_FALSE(tank->PF_NotUpdated->GetVisible());
    EXPECT_EQ(tank->PF_NotUpdated->GetOwnBackGroundColor(), clBtnFace);
    EXPECT_EQ(tank->PF_Producer->GetOwnBackGroundColor(), clWindow);
    tank->LinkObject(nullptr);
}

TEST_F(EquipmentCatalogModules, TheItemCheckLeavesTheWritersObjectAsItWas)
{
    auto tank = Module<TDM_CatHotWaterTanks>();
    auto header = Module<TDM_CatLowLossHeaders>();
    auto* t = new TCatHotWaterTankItem;
    t->SetSymbol("T1");
    tank->Cat->AddItem(t, true);
    // A tank names the connections on both sides; without them the check fails, and either
    // way the writer's object comes back.
    EXPECT_FALSE(tank->CheckCatItem(t));
    if (TCustomErrorsWriter* w = GetErrorsWriter()) { EXPECT_EQ(w->OverrideObjectRef, -1); }
    t->SetBoilerSideConnType(105);
    t->SetInstallationSideConnType(105);
    EXPECT_TRUE(tank->CheckCatItem(t));
    EXPECT_TRUE(header->CheckCatItem(nullptr));
    if (TCustomErrorsWriter* w = GetErrorsWriter()) { EXPECT_EQ(w->OverrideObjectRef, -1); }
    EXPECT_EQ(tank->R_CatItem->GetLinkedObject(), nullptr) << "the record's object comes back";
}

TEST_F(EquipmentCatalogModules, AHeaderWithThreeSizesIsReadBackInOrderThroughTheModule)
{
    auto header = Module<TDM_CatLowLossHeaders>();
    {
        TCat file(nullptr);
        auto* h = new TCatLowLossHeaderItem;
        h->SetSymbol("LLH-3");
        h->SetBoilerSideConnType(105);
        const std::pair<const char*, double> rows[] = {{"S10", 10}, {"S2", 2}, {"S5", 5}};
        for (const auto& [size, vmax] : rows) {
            auto* r = dynamic_cast<TLowLossHeaderItemSize*>(h->InsertItemSize(h->GetItemSizesCount()));
            r->Size = size;
            r->Vmax = vmax;
        }
        file.AddItem(h, true);
        ASSERT_TRUE(file.SaveToFile(IncludeTrailingPathDelimiter(header->DataFolder) + header->FileName,
                                    header->GetFileVerInfo()));
    }
    header->LoadFullCatalog(0, false, false, false);
    TCatItem* found = nullptr;
    ASSERT_TRUE(header->FindCatItem("llh-3", found));
    auto* h = dynamic_cast<TCatLowLossHeaderItem*>(found);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->GetItemSizesCount(), 3);
    EXPECT_EQ(h->GetHeaderSize(0)->Size, "S10");
    EXPECT_EQ(h->GetHeaderSize(1)->Size, "S2");
    EXPECT_DOUBLE_EQ(h->GetHeaderSize(2)->Vmax, 5);
    EXPECT_EQ(h->GetItemSize(1)->GetItem(), h);
    EXPECT_EQ(h->GetBoilerSideConnType(), 105);
    EXPECT_EQ(h->SelectSize("", 4.9), h->GetHeaderSize(0)) << "the first row that reaches the value, in file order";
}

TEST_F(EquipmentCatalogModules, PumpModuleFieldsAndPumpsTableEditTheCurrentModule)
{
    auto m = Module<TDM_CatPumpModules>();
    EXPECT_EQ(DM_CatPumpModules, m.get());
    EXPECT_EQ(m->FileName, "Moduly pompowe.mpo");
    EXPECT_EQ(m->GetClipboardFormatCode(), 10074);
    EXPECT_EQ(m->GetFileVerInfo()->Signatures[0], "TDQCDPMO1.61");
    EXPECT_TRUE(NewItemIs<TCatPumpModuleItem>(*m));
    TDBTabData& table = *m->TD_HvPumps;
    EXPECT_TRUE(table.ReadOnly);
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_FALSE(table.DoInsRow(0)) << "no module, no new pump";

    TCatPumpModuleItem item;
    item.SetSymbol("PM");
    m->R_CatItem->LinkObject(&item);
    ASSERT_TRUE(table.DoInsRow(0));
    ASSERT_TRUE(table.DoInsRow(1));
    const std::pair<const char*, const char*> typed[] = {{"P-1", "PM-1"}, {"P-2", "PM-2"}};
    for (int32_t row = 0; row < 2; ++row) {
        ASSERT_TRUE(table.SelectRow(row));
        m->PF_HvPumpSymbol->SetAsString(typed[row].first);
        m->PF_ModuleCatNo->SetAsString(typed[row].second);
    }
    ASSERT_TRUE(table.DoInsRow(0)) << "a new pump in front";
    ASSERT_EQ(item.GetPumpCount(), 3);
    EXPECT_TRUE(item.GetPump(0)->IsEmpty());
    EXPECT_EQ(item.GetPump(1)->GetDisplaySymbol(), "P-1");
    EXPECT_EQ(item.GetPump(2)->GetDisplaySymbol(), "P-2");
    EXPECT_EQ(item.GetPump(2)->ModulePumpCatSymbol, "PM-2");
    EXPECT_TRUE(table.DoDelRow(0));
    EXPECT_FALSE(table.DoDelRow(5));
    EXPECT_EQ(table.GetCount(), 2);

    // The extended type: the item's own type until one of the groups is chosen.
    item.SetTyp(7);
    EXPECT_EQ(m->PF_TypExt->GetAsInteger(), 7);
    m->PF_TypExt->SetAsInteger(10007);
    EXPECT_EQ(item.GetTypExt(), 10007);
    EXPECT_EQ(item.GetTyp(), 7);

    m->PF_MixingValveSymbol->SetAsString("MV-20");
    EXPECT_EQ(item.GetMixingValveSymbol(), "MV-20");
    EXPECT_EQ(m->PF_KvBoiler->GetAsString(), "") << "empty when new";
    m->R_HvPumps->LinkObjectQuiet(nullptr);
    m->R_CatItem->LinkObject(nullptr);
    EXPECT_EQ(table.GetCount(), 0);
}

TEST_F(EquipmentCatalogModules, PumpModuleKindsAndTheHiddenItemsOfLoading)
{
    auto m = Module<TDM_CatPumpModules>();
    EXPECT_EQ(m->LUp_TypesExt->Count(), 17);
    EXPECT_EQ(m->SLUp_TypesHv->Count(), 10) << "every kind but the two that mix by pump";
    EXPECT_FALSE(m->SLUp_TypesHv->HasId(3));
    EXPECT_FALSE(m->SLUp_TypesHv->HasId(4));
    EXPECT_TRUE(m->SUp_PumpModuleNoMix->HasId(10008));
    EXPECT_EQ(m->SLUp_PumpModuleMix3DTR->Count(), 1);

    std::string kind6, kind7;
    for (const TPumpModuleKind& k : PumpModuleKinds()) {
        if (k.Id == 6) kind6 = AnsiUpperCase(k.Caption);
        if (k.Id == 7) kind7 = AnsiUpperCase(k.Caption);
    }
    {
        TCat file(nullptr);
        auto* own = new TCatPumpModuleItem;
        own->SetSymbol(kind6);
        own->SetTyp(6);
        file.AddItem(own, true);
        ASSERT_TRUE(file.SaveToFile(IncludeTrailingPathDelimiter(m->DataFolder) + m->FileName, m->GetFileVerInfo()));
    }
    m->LoadCatalogs(1, false, true, true);
    EXPECT_EQ(m->IndCat->GetCount(), 10) << "the file's item and one for each of the nine other heating kinds";
    TCatPumpModuleItem* own = FindCatPumpModule(kind6);
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(own->GetPredefinied()) << "the file's item names kind 6: no second one";
    TCatPumpModuleItem* added = FindCatPumpModule(kind7);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->GetPredefinied());
    EXPECT_FALSE(added->GetVisible());
    EXPECT_EQ(added->GetTyp(), 7);
}

// The catalog window asks the module for the item form of a pump module: its edits show the
// chosen module and its table the module's pumps.
TEST_F(EquipmentCatalogModules, PumpModuleItemFormShowsTheChosenModule)
{
    auto m = Module<TDM_CatPumpModules>();
    auto* item = new TCatPumpModuleItem;
    item->SetSymbol("PM-25");
    item->SetDescription("Grupa pompowa 25");
    item->SetMixingValveSymbol("MV-20");
    item->KvBoiler = 4;
    for (const char* symbol : {"P-1", "P-2"}) item->InsertPump(item->GetPumpCount())->SetSymbol(symbol);
    m->Cat->DisplayMode = cdmEditItems;
    m->Cat->AddItem(item, true);
    // The window asks for the form, then tells the module the item is chosen.
    TCustomCatItemForm0* made = nullptr;
    m->CatGetFormEx(nullptr, cdmEditItems, item, made);
    std::unique_ptr<TCustomCatItemForm0> owned(made);
    m->CatItemSelChange(m->Cat, item, false);
    ASSERT_EQ(m->CurrentModule(), item);
    auto* form = dynamic_cast<TF_CatPumpModuleItem*>(made);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Tag, 864);
    form->SetBounds(0, 0, 717, 440);
    EXPECT_EQ(form->ED_MixingValveSymbol->GetText(), "MV-20");
    EXPECT_EQ(form->Tab2->GetTabData(), m->TD_HvPumps);
    EXPECT_EQ(m->TD_HvPumps->GetCount(), 2);
    TBitmap shot;
    form->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("pump_module_item_form.png"));
    owned.reset();
    m->CatItemSelChange(m->Cat, nullptr, false);
}

// The catalog window asks each multi-size module for its item form: it shows the chosen item's
// connection types and its size rows; the buffer's form has no page tabs.
TEST_F(EquipmentCatalogModules, MultiSizeItemFormsShowTheChosenItemsSizes)
{
    auto header = Module<TDM_CatLowLossHeaders>();
    auto buffer = Module<TDM_CatHeatBuffers>();
    auto tank = Module<TDM_CatHotWaterTanks>();
    auto* h = new TCatLowLossHeaderItem;
    h->SetSymbol("LLH-3");
    h->SetDescription("Sprzęgło trzech wielkości");
    AddSizeRows(*h, &TLowLossHeaderItemSize::Vmax, {{"S2", 2}, {"S5", 5}, {"S10", 10}});
    auto* b = new TCatHeatBufferItem;
    b->SetSymbol("BUF");
    AddSizeRows(*b, &THeatBufferItemSize::V, {{"B200", 0.2}, {"B500", 0.5}});
    auto* t = new TCatHotWaterTankItem;
    t->SetSymbol("ZAS");
    AddSizeRows(*t, &THotWaterTankItemSize::V, {{"Z150", 0.15}});
    struct TCase {
        TDM_CatDnConnDataMultiSizeCommon* M;
        TCatMultiSize2ConnItemCommon* Item;
        int32_t BoilerType;
        int32_t Tag;
        bool Tabs;
        const char* Png;
    } cases[] = {
        {header.get(), h, 105, 870, true, "low_loss_header_item_form.png"},
        {buffer.get(), b, 101, 869, false, "heat_buffer_item_form.png"},
        {tank.get(), t, 105, 861, true, "hot_water_tank_item_form.png"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Png);
        c.Item->SetBoilerSideConnType(c.BoilerType);
        c.M->Cat->DisplayMode = cdmEditItems;
        c.M->Cat->AddItem(c.Item, true);
        TCustomCatItemForm0* made = nullptr;
        c.M->CatGetFormEx(nullptr, cdmEditItems, c.Item, made);
        std::unique_ptr<TCustomCatItemForm0> owned(made);
        c.M->CatItemSelChange(c.M->Cat, c.Item, false);
        auto* form = dynamic_cast<TF_CatMultiSizeItemCommon*>(made);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Tag, c.Tag);
        EXPECT_EQ(form->JwTabSet->GetVisible(), c.Tabs);
        form->SetBounds(0, 0, 717, 440);
        form->Show();
        EXPECT_EQ(form->ED_Symbol->GetText(), c.Item->GetSymbol());
        EXPECT_EQ(form->CB_BoilerSideConnType->GetText(), LookUpCaptionOfId(c.BoilerType, DM_CatPipes->LUp_ConnTypes()));
        EXPECT_EQ(form->Tab1->GetTabData(), c.M->TD_ItemSizes);
        EXPECT_EQ(c.M->TD_ItemSizes->GetCount(), c.Item->GetItemSizesCount());
        TBitmap shot;
        form->PaintTo(shot);
        shot.SaveToFile(ScreenshotPath(c.Png));
        owned.reset();
        c.M->CatItemSelChange(c.M->Cat, nullptr, false);
    }
    // Another item's form is none of these modules' business.
    TCatPumpModuleItem other;
    TCustomCatItemForm0* none = nullptr;
    header->CatGetFormEx(nullptr, cdmEditItems, &other, none);
    EXPECT_EQ(none, nullptr);
}

// The size pull-down of a header or a buffer opens under the control; a click hands back the
// size's name.
TEST_F(EquipmentCatalogModules, TheSizePullDownOpensUnderTheControlAndHandsBackTheClickedSize)
{
    auto header = Module<TDM_CatLowLossHeaders>();
    auto buffer = Module<TDM_CatHeatBuffers>();
    TCatLowLossHeaderItem h;
    AddSizeRows(h, &TLowLossHeaderItemSize::Vmax, {{" S2 ", 2}, {"S5", 5}, {"S10", 10}});
    TCatHeatBufferItem b;
    AddSizeRows(b, &THeatBufferItemSize::V, {{"B200", 0.2}, {"B500", 0.5}});

    TEditForm f;
    auto* edit = f.Add<TEdit>(8, 150);
    f.Show();
    edit->SetFocus();
    std::string chosen;
    const TSetTextEvent take = [&chosen](TObject*, const std::string& text, const std::string&) { chosen = text; };
    h.ShowSizePullDown(edit, " S5", 8, 30, take);
    TCustomLookUpList* open = CurrentLookUpList();
    ASSERT_NE(open, nullptr) << "the list opens under the edit";
    ASSERT_EQ(open->GetItemCount(), 3);
    EXPECT_EQ(open->GetHotIndex(), 1) << "the field's size is the current entry";
    ClickAt(open, open->ItemRect(0));
    EXPECT_EQ(chosen, "S2") << "the trimmed size, not the caption with its value";
    if (TCustomLookUpList* still = CurrentLookUpList()) still->CloseList();

    // Enter takes the current entry; the field's size is found whatever its case.
    chosen.clear();
    h.ShowSizePullDown(edit, "s10 ", 8, 30, take);
    open = CurrentLookUpList();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->GetHotIndex(), 2);
    SendKeyEvent(edit, VK_RETURN);
    EXPECT_EQ(chosen, "S10");
    EXPECT_EQ(CurrentLookUpList(), nullptr);
    for (const char* text : {"", "S7"}) {
        h.ShowSizePullDown(edit, text, 8, 30, take);
        open = CurrentLookUpList();
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->GetHotIndex(), -1) << "no entry is current for '" << text << "'";
        open->CloseList();
    }

    b.ShowSizePullDown(edit, "", 8, 30, take);
    open = CurrentLookUpList();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(buffer->LUp_SizeSelection->Count(), 2) << "the buffer catalog's own look-up";
    EXPECT_EQ(header->LUp_SizeSelection->Count(), 3);
    ClickAt(open, open->ItemRect(1));
    EXPECT_EQ(chosen, "B500");
    if (TCustomLookUpList* still = CurrentLookUpList()) still->CloseList();

    // Without the catalog the header offers nothing: the buffer's look-up stays as it was.
    header.reset();
    h.ShowSizePullDown(edit, "", 8, 30, take);
    EXPECT_EQ(buffer->LUp_SizeSelection->Count(), 2);
    if (TCustomLookUpList* still = CurrentLookUpList()) still->CloseList();
    Application->ProcessMessages();
}

// A connection field's pull-down is the pipe catalog's connection picker with the field's
// text; the clicked size reaches the item.
TEST_F(EquipmentCatalogModules, AConnectionFieldPullsDownTheConnectionPicker)
{
    auto m = Module<TDM_CatPumpModules>();
    auto* item = new TCatPumpModuleItem;
    item->SetSymbol("PM-25");
    item->SetBoilerSideConnText("РВ 20");
    m->Cat->DisplayMode = cdmEditItems;
    m->Cat->AddItem(item, true);
    TCustomCatItemForm0* made = nullptr;
    m->CatGetFormEx(nullptr, cdmEditItems, item, made);
    std::unique_ptr<TCustomCatItemForm0> owned(made);
    m->CatItemSelChange(m->Cat, item, false);
    auto* form = dynamic_cast<TF_CatPumpModuleItem*>(made);
    ASSERT_NE(form, nullptr);
    form->SetBounds(0, 0, 717, 440);
    form->Show();
    TJwDBEdit* edit = form->ED_BoilerSideConnText;
    ASSERT_EQ(edit->GetText(), "РВ 20");
    edit->SetFocus();
    PullDownByKey(edit);
    TF_SelectDnAl* picker = nullptr;
    for (int i = 0; i < edit->ComponentCount() && !picker; ++i)
        picker = dynamic_cast<TF_SelectDnAl*>(edit->Components(i));
    ASSERT_NE(picker, nullptr) << "the picker belongs to the edit";
    const int type = picker->LB_ConnTypes->GetItemIndex();
    ASSERT_GE(type, 0);
    EXPECT_EQ(picker->SLUp_ConnTypes()->GetItem(type)->Caption, "РВ") << "the field's type is selected";
    ClickAt(picker->LUpL_Dn, picker->LUpL_Dn->ItemRect(2));  // "15 - 1/2"
    edit->PostToField();
    EXPECT_EQ(Trim(item->GetBoilerSideConnText()), "РВ 15");
    owned.reset();
    m->CatItemSelChange(m->Cat, nullptr, false);
    Application->ProcessMessages();
}

// The pump pull-down of a module offers the module's pumps that the pump catalog holds.
TEST_F(EquipmentCatalogModules, PumpModulePullDownListsTheModulesCatalogPumps)
{
    auto pumps = Module<TDM_CatPumps>();
    {
        TCat file(nullptr);
        for (const char* symbol : {"P-1", "P-2", "P-3"}) file.AddItem(MakeTestPump(symbol, {}).release(), true);
        ASSERT_TRUE(file.SaveToFile(IncludeTrailingPathDelimiter(pumps->DataFolder) + pumps->FileName,
                                    pumps->GetFileVerInfo()));
    }
    pumps->LoadCatalogs(1, false, true, true);
    TCatPumpModuleItem item;
    for (const char* symbol : {"P-2", "  ", "P-X", "p-1"}) item.InsertPump(item.GetPumpCount())->SetSymbol(symbol);

    TEditForm f;
    auto* edit = f.Add<TEdit>(8, 150);
    f.Show();
    edit->SetFocus();
    item.ShowPumpPullDown(edit, 8, 30, "", nullptr);
    TCatLookUp& list = *pumps->CatLUp_Pumps;
    ASSERT_EQ(list.ChosenCount(), 2) << "no blank symbol, no pump the catalog lacks";
    EXPECT_EQ(AnsiUpperCase(list.ChosenText(0)), "P-1");
    EXPECT_EQ(list.ChosenText(1), "P-2");
    TCustomLookUpList* open = CurrentLookUpList();
    ASSERT_NE(open, nullptr);
    open->CloseList();

    TCatPumpModuleItem other;
    other.InsertPump(0)->SetSymbol("P-3");
    other.ShowPumpPullDown(edit, 8, 30, "", nullptr);
    ASSERT_EQ(list.ChosenCount(), 1) << "the list is filled anew";
    // The catalog goes while its list is still open: the list lets go of the look-up.
    pumps.reset();
    if (TCustomLookUpList* l = CurrentLookUpList()) {
        EXPECT_EQ(l->GetItemCount(), 0);
        l->CloseList();
    }
    Application->ProcessMessages();
}

// The program makes the pump curve points, the curve catalog, the pumps, the pump modules, the
// hot-water tanks, the heat buffers and the low-loss headers at start, each with its unit, and opens their catalogs
// (the test folder has none of their files). A module made later serves while it lives.
TEST(EquipmentCatalogStartUp, TheModulesServeFromStartAndAgainAfterALaterOne)
{
    ASSERT_NE(DM_DatXYPumpSplinePoints, nullptr);
    ASSERT_NE(DM_CatCubicSplines, nullptr);
    ASSERT_NE(DM_CatPumps, nullptr);
    ASSERT_NE(DM_CatPumpModules, nullptr);
    ASSERT_NE(DM_CatHotWaterTanks, nullptr);
    ASSERT_NE(DM_CatHeatBuffers, nullptr);
    ASSERT_NE(DM_CatLowLossHeaders, nullptr);
    EXPECT_NE(PumpsFileVerInfo(), nullptr);
    EXPECT_NE(PumpModulesFileVerInfo(), nullptr);
    EXPECT_NE(HotWaterTanksFileVerInfo(), nullptr);
    EXPECT_NE(HeatBuffersFileVerInfo(), nullptr);
    EXPECT_NE(LowLossHeadersFileVerInfo(), nullptr);
    EXPECT_NE(CubicSplinesFileVerInfo(), nullptr);
    // Opening the pump-module catalog gave every heating kind its hidden item.
    TCatPumpModuleItem* kind = FindCatPumpModule(AnsiUpperCase(PumpModuleKinds().front().Caption));
    ASSERT_NE(kind, nullptr);
    EXPECT_TRUE(kind->GetPredefinied());
    // Opening the curve catalog handed its curves to the flat stations.
    EXPECT_TRUE(FindSimultaneityCurve);

    struct Case {
        const char* Name;
        std::function<const void*()> Serving;
        std::function<std::shared_ptr<void>()> MakeLater;
    };
    const auto later = [](auto* made) { return std::shared_ptr<void>(made, [made](void*) { delete made; }); };
    const Case cases[] = {
        {"points", [] { return static_cast<const void*>(DM_DatXYPumpSplinePoints); },
         [&] { return later(new TDM_DatXYPumpSplinePoints(nullptr)); }},
        {"curves", [] { return static_cast<const void*>(DM_CatCubicSplines); },
         [&] { return later(new TDM_CatCubicSplines(nullptr)); }},
        {"pumps", [] { return static_cast<const void*>(DM_CatPumps); }, [&] { return later(new TDM_CatPumps(nullptr)); }},
        {"pump modules", [] { return static_cast<const void*>(DM_CatPumpModules); },
         [&] { return later(new TDM_CatPumpModules(nullptr)); }},
        {"tanks", [] { return static_cast<const void*>(DM_CatHotWaterTanks); },
         [&] { return later(new TDM_CatHotWaterTanks(nullptr)); }},
        {"buffers", [] { return static_cast<const void*>(DM_CatHeatBuffers); },
         [&] { return later(new TDM_CatHeatBuffers(nullptr)); }},
        {"headers", [] { return static_cast<const void*>(DM_CatLowLossHeaders); },
         [&] { return later(new TDM_CatLowLossHeaders(nullptr)); }},
    };
    for (const Case& c : cases) {
        const void* startUp = c.Serving();
        {
            std::shared_ptr<void> made = c.MakeLater();
            EXPECT_EQ(c.Serving(), made.get()) << c.Name;
        }
        EXPECT_EQ(c.Serving(), startUp) << c.Name << ": the start-up module serves again";
    }
    EXPECT_NE(PumpsFileVerInfo(), nullptr) << "the start-up modules still hold their units";
    EXPECT_NE(HeatBuffersFileVerInfo(), nullptr);
}

}  // namespace
