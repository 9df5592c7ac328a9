// The flat-station catalog module: the station's record with its lists, the catalog file read
// back through the module, the tables and fields over the current station, the exchanger test,
// and the item form with its A0 .. A6 calculator driven by clicks.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CatalogRecordBytes.h"
#include "datafw/CatDlg.h"
#include "datafw/CatLookUp.h"
#include "datafw/CustomCat.h"
#include "catalogs/CatPumps.h"
#include "catalogs/DMCatPumps.h"
#include "catalogs/DMCatFlatStations.h"
#include "catalogs/FCatFlatStationItem.h"
#include "catalogs/FFlatStationA0_A6Calculator.h"
#include "common/PumpTestItems.h"
#include "common/TestUtil.h"
#include "controls/EditTestUtil.h"
#include "datafw/LookUpList.h"
#include "datafw/NumEdit.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBGroups.h"
#include "foundation/FileVerInfo.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "tables/Tab.h"
#include "tables/TabRecord.h"

namespace {

// A station with a bit of everything: Kv data, two valves, one characteristic, one pump of each
// list.
std::unique_ptr<TCatFlatStationItem> FsmStation(const char* symbol)
{
    auto item = std::make_unique<TCatFlatStationItem>();
    item->SetSymbol(symbol);
    item->SetTyp(TCatFlatStationItem::H2OPumpHvPumpHWCir);
    item->A0KvH2O = 1;
    item->A3KvHv = 0.25;
    item->KvH2O = 0.5;
    item->QHWmax_ls = 0.2;
    item->SetZoneHvValveSymbol("ZV");
    item->SetBallValveSymbol("BV");
    THeatExchangerCharItem& c = *item->InsertHeatExchangerCharItem(0);
    c.TCW = 10;
    c.THW = 50;
    c.TS = 60;
    c.A[0] = 600;
    item->AddHeatingPump("P1");
    item->AddHwCirPump("C1");
    return item;
}

std::vector<uint8_t> FsmBytes(TStreamableObject& o)
{
    TObjectStream s;
    o.Store(s);
    return EqStreamBytes(s);
}

void FsmFill(TObjectStream& s, const std::vector<uint8_t>& bytes)
{
    s.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    s.SetPosition(0);
}

class FlatStationModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        Folder = TempPath("flat-station-module-" +
                          std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        ForceDirectories(Folder);
        Module = std::make_unique<TDM_CatFlatStations>(nullptr);
        Module->DataFolder = IncludeTrailingPathDelimiter(Folder) + "data";
        Module->SharedDataFolder = IncludeTrailingPathDelimiter(Folder) + "shared";
        ForceDirectories(Module->DataFolder);
    }
    void TearDown() override { Module.reset(); }
    std::string Folder;
    std::unique_ptr<TDM_CatFlatStations> Module;
};

TEST_F(FlatStationModule, StationRecordKeepsItsOrderAndRefusesListsPastTheEnd)
{
    std::unique_ptr<TCatFlatStationItem> item = FsmStation("FS-1");
    TObjectStream base;
    item->TCatDnConnDataItemCommon::Store(base);
    EqRecord tail;
    for (double d : {1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.25, 0.5, EmptyReal, EmptyReal, 0.2}) tail.Put(d);
    for (const char* valve : {"ZV", "", "", "", "", "BV"}) tail.Str(valve);
    tail.Put<int32_t>(1);
    for (double d : {10.0, 50.0, 60.0, 600.0, EmptyReal, EmptyReal, EmptyReal, EmptyReal, EmptyReal, EmptyReal})
        tail.Put(d);
    tail.Put<int32_t>(1);
    tail.Str("P1");
    tail.Put<int32_t>(1);
    tail.Str("C1");
    std::vector<uint8_t> want = EqStreamBytes(base);
    // After the twelve reals, the six links ("ZV", four empty, "BV") and the characteristics' count.
    const size_t listsAt = want.size() + 12 * 8 + 6 * 2 + 4 + 4;
    want.insert(want.end(), tail.Bytes.begin(), tail.Bytes.end());
    ASSERT_EQ(FsmBytes(*item), want);

    TObjectStream s;
    FsmFill(s, want);
    TCatFlatStationItem back(s);
    EXPECT_EQ(s.GetPosition(), s.GetSize()) << "read to the end";
    EXPECT_EQ(FsmBytes(back), want);
    EXPECT_EQ(back.ZoneHvValveSymbol(), "ZV");
    ASSERT_EQ(back.HeatExchangerCharItemCount(), 1);
    EXPECT_EQ(back.HeatExchangerCharItem(0)->A[0], 600);
    EXPECT_EQ(back.HeatingPump(0)->GetProdSymbol(), "P1");
    EXPECT_EQ(back.HwCirPump(0)->GetProdSymbol(), "C1");

    // The copy owns its lists and links.
    TStreamableObject* copy = nullptr;
    item->GetCopy(copy);
    std::unique_ptr<TCatFlatStationItem> twin(static_cast<TCatFlatStationItem*>(copy));
    item->HeatExchangerCharItem(0)->A[0] = 1;
    item->HeatingPump(0)->SetSymbol("OTHER");
    item->SetZoneHvValveSymbol("OTHER");
    EXPECT_EQ(FsmBytes(*twin), want);

    // Counts the bytes left cannot hold fail the read: the characteristic's (80 bytes each) and a
    // pump list's.
    struct TCase {
        const char* Name;
        size_t At;
        int32_t Count;
    } cases[] = {
        {"characteristics", listsAt - 4, 2},
        {"characteristics, huge", listsAt - 4, 0x7FFFFFFF},
        {"negative", listsAt - 4, -1},
        {"heating pumps", listsAt + 80, 100},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<uint8_t> bad = want;
        std::memcpy(bad.data() + c.At, &c.Count, 4);
        TObjectStream cut;
        FsmFill(cut, bad);
        EXPECT_THROW({ TCatFlatStationItem station(cut); }, EReadError);
    }
    std::vector<uint8_t> shortRecord(want.begin(), want.end() - 3);
    TObjectStream cut;
    FsmFill(cut, shortRecord);
    EXPECT_ANY_THROW({ TCatFlatStationItem station(cut); }) << "a record cut short";
}

TEST_F(FlatStationModule, CatalogFileIsReadBackThroughTheModule)
{
    EXPECT_EQ(DM_CatFlatStations, Module.get());
    EXPECT_EQ(Module->FileName, "Wezly mieszkaniowe.fst");
    EXPECT_EQ(Module->Cat->Caption, "Каталог квартирных станций");
    EXPECT_EQ(Module->Cat->Id, 43);
    EXPECT_EQ(Module->GetClipboardFormatCode(), 10072);
    EXPECT_EQ(Module->GetFileVerInfo()->Signatures[0], "TDQCDFST1.61");
    EXPECT_EQ(Module->GetFileVerInfo()->Signatures[1], "TDQCDFST1.60");
    TCatItem* made = nullptr;
    Module->CatGetNewItem(nullptr, made);
    std::unique_ptr<TCatItem> owned(made);
    EXPECT_NE(dynamic_cast<TCatFlatStationItem*>(made), nullptr);
    for (TDBTabData* t : {Module->TD_HeatExchangerCharItems, Module->TD_HvPumps, Module->TD_HWCirPumps})
        EXPECT_TRUE(t->ReadOnly);
    EXPECT_TRUE(Module->CatDlg->GetOptions() & CatOption(voNoViewEx));

    {
        TCat file(nullptr);
        file.AddItem(FsmStation("FS-1").release(), true);
        auto mix = std::make_unique<TCatFlatStationItem>();
        mix->SetSymbol("FS-MIX");
        mix->SetTyp(TCatFlatStationItem::HvMIXH2O);
        file.AddItem(mix.release(), true);
        auto hw = std::make_unique<TCatFlatStationItem>();
        hw->SetSymbol("FS-HW");
        hw->SetTyp(TCatFlatStationItem::H2O);
        file.AddItem(hw.release(), true);
        ASSERT_TRUE(file.SaveToFile(IncludeTrailingPathDelimiter(Module->DataFolder) + Module->FileName,
                                    Module->GetFileVerInfo()));
    }
    Module->LoadCatalogs(1, false, true, true);
    TCatFlatStationItem* station = FindCatFlatStation("fs-1");
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(FsmBytes(*station), FsmBytes(*FsmStation("FS-1")));
    EXPECT_EQ(station->Type(), TCatFlatStationItem::H2OPumpHvPumpHWCir);
    EXPECT_TRUE(station->HasHeatingPump());

    // The tool bar's look-up offers the standard types only: heating and hot water, hot water.
    Module->CatLUp_Standard->RefillFromCat();
    std::vector<std::string> offered;
    for (int i = 0; i < Module->CatLUp_Standard->ChosenCount(); ++i)
        offered.push_back(Module->CatLUp_Standard->ChosenText(i));
    EXPECT_EQ(offered, (std::vector<std::string>{"FS-HW"}));
}

TEST_F(FlatStationModule, TablesAndFieldsEditTheCurrentStation)
{
    TDBTabData* const tables[] = {Module->TD_HeatExchangerCharItems, Module->TD_HvPumps, Module->TD_HWCirPumps};
    for (TDBTabData* t : tables) {
        EXPECT_EQ(t->GetCount(), 0);
        EXPECT_FALSE(t->DoInsRow(0)) << "no station, no new row";
    }
    std::unique_ptr<TCatFlatStationItem> item = FsmStation("FS-1");
    Module->R_CatItem->LinkObject(item.get());
    ASSERT_EQ(Module->CurrentStation(), item.get());
    EXPECT_EQ(Module->TD_HeatExchangerCharItems->GetCount(), 1);

    // A new characteristic in front; typed temperatures and coefficients reach it.
    ASSERT_TRUE(Module->TD_HeatExchangerCharItems->DoInsRow(0));
    ASSERT_TRUE(Module->TD_HeatExchangerCharItems->SelectRow(0));
    Module->PF_TCW->SetAsString("10");
    Module->PF_THW->SetAsString("50");
    Module->PF_TS->SetAsString("70");
    Module->PF_A[0]->SetAsFloat(800);
    Module->PF_A[1]->SetAsFloat(62.2076192);
    ASSERT_EQ(item->HeatExchangerCharItemCount(), 2);
    const THeatExchangerCharItem& added = *item->HeatExchangerCharItem(0);
    EXPECT_EQ(added.TS, 70);
    EXPECT_EQ(added.A[0], 800);
    // Edited in the exponent form (the numeric fields trim their edit text).
    EXPECT_EQ(Module->PF_A[1]->GetText(), "6.220762E+0001");
    Module->PF_A[3]->SetAsFloat(-0.169510474);
    EXPECT_EQ(Module->PF_A[3]->GetText(), "-1.695105E-0001");
    EXPECT_EQ(Module->PF_A[2]->GetText(), "") << "no value, no text";
    EXPECT_EQ(Module->PF_A[1]->GetDisplayText().find("62.20761920"), 0u) << Module->PF_A[1]->GetDisplayText();
    item->Pack();
    EXPECT_EQ(item->HeatExchangerCharItem(0)->TS, 60) << "packing sorts by supply temperature";

    // The pump tables: inserted in front, deleted by row, the records let go.
    for (auto [table, field] : {std::pair{Module->TD_HvPumps, Module->PF_HvPumpSymbol},
                                std::pair{Module->TD_HWCirPumps, Module->PF_HWCirPumpSymbol}}) {
        ASSERT_TRUE(table->DoInsRow(0));
        ASSERT_TRUE(table->SelectRow(0));
        field->SetAsString("NEW");
        EXPECT_EQ(table->GetCount(), 2);
        EXPECT_TRUE(table->DoDelRow(1));
        EXPECT_FALSE(table->DoDelRow(5));
        EXPECT_EQ(table->GetCount(), 1);
    }
    EXPECT_EQ(item->HeatingPump(0)->GetProdSymbol(), "NEW");
    EXPECT_EQ(item->HwCirPump(0)->GetProdSymbol(), "NEW");

    // The draw-off limit is shown in l/min, kept in l/s.
    Module->PF_QHWmax->SetAsFloat(15);
    EXPECT_DOUBLE_EQ(item->QHWmax_ls, 0.25);
    Module->PF_ValveSymbol[2]->SetAsString("MV");
    EXPECT_EQ(item->MixModuleHvValveSymbol(), "MV");

    // The mixing unit's valves show for type 4 only.
    Module->PF_Typ->SetAsInteger(TCatFlatStationItem::HvMIXH2O);
    EXPECT_TRUE(Module->FG_MixModuleHvVisible->GetVisible());
    Module->PF_Typ->SetAsInteger(TCatFlatStationItem::HvH2O);
    EXPECT_FALSE(Module->FG_MixModuleHvVisible->GetVisible());

    Module->R_HvPumps->LinkObjectQuiet(nullptr);
    Module->R_HWCirPumps->LinkObjectQuiet(nullptr);
    Module->R_HeatExchangerCharItem->LinkObjectQuiet(nullptr);
    Module->R_CatItem->LinkObject(nullptr);
    for (TDBTabData* t : tables) EXPECT_EQ(t->GetCount(), 0);
}

// The exchanger test of the current station: the measured case, and a supply temperature
// outside the characteristic giving empty results.
TEST_F(FlatStationModule, ExchangerTestFollowsTheTestTemperatures)
{
    std::unique_ptr<TCatFlatStationItem> item = FsmStation("FS-1");
    THeatExchangerCharItem& upper = *item->InsertHeatExchangerCharItem(1);
    upper.TCW = 10;
    upper.THW = 50;
    upper.TS = 70;
    upper.A[0] = 800;
    Module->R_CatItem->LinkObject(item.get());
    Module->PF_Test_VlmHW->SetAsFloat(10);
    Module->PF_Test_TCW->SetAsFloat(10);
    Module->PF_Test_THW->SetAsFloat(50);
    Module->PF_Test_TS->SetAsFloat(65);
    EXPECT_NEAR(Module->PF_Test_VlhHv->GetAsFloat(), 700, 1e-9);
    EXPECT_NEAR(Module->PF_Test_QHW->GetAsFloat(), 27716.21, 0.01);
    EXPECT_NEAR(Module->PF_Test_TR->GetAsFloat(), 30.5372, 1e-4);
    Module->PF_Test_TS->SetAsFloat(75);
    EXPECT_EQ(Module->PF_Test_VlhHv->GetAsFloat(), EmptyReal);
    EXPECT_EQ(Module->PF_Test_TR->GetAsFloat(), EmptyReal);
    Module->R_CatItem->LinkObject(nullptr);
    Module->PF_Test_TS->SetAsFloat(65);
    EXPECT_EQ(Module->PF_Test_VlhHv->GetAsFloat(), EmptyReal) << "no station, no answer";
}

// The catalog window asks the module for the station's form; its button opens the calculator,
// whose fit reaches the station and the form's characteristic table.
TEST_F(FlatStationModule, ItemFormFitsTheCharacteristicThroughTheCalculator)
{
    auto* item = FsmStation("FS-25").release();
    item->SetDescription("Stacja mieszkaniowa 25");
    Module->Cat->DisplayMode = cdmEditItems;
    Module->Cat->AddItem(item, true);
    TCustomCatItemForm0* made = nullptr;
    Module->CatGetFormEx(nullptr, cdmEditItems, item, made);
    std::unique_ptr<TCustomCatItemForm0> owned(made);
    Module->CatItemSelChange(Module->Cat, item, false);
    auto* form = dynamic_cast<TF_CatFlatStationItem*>(made);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Tag, 862);
    form->SetBounds(0, 0, 960, 720);
    EXPECT_EQ(form->ED_Valve[0]->GetText(), "ZV");
    EXPECT_EQ(form->Tab_HeatExchangerCharItems->GetTabData(), Module->TD_HeatExchangerCharItems);
    EXPECT_FALSE(form->BitBtn_TestSL->GetVisible());
    EXPECT_EQ(form->BitBtn_A0A6->GetCaption(), "Wyznacz A0 A1 itd.");

    TTimer timer(nullptr);
    timer.SetInterval(10);
    bool seen = false;
    timer.OnTimer = [&](TObject*) {
        auto* calculator = dynamic_cast<TF_FFlatStationA0_A6Calculator*>(Screen->ActiveForm());
        if (seen || !calculator) return;
        seen = true;
        calculator->Memo2->SetText("********************\n5/45/50\n********************\n"
                                   "50\t5\t13.95\t45\t89.72\t80.7\t3.64\n"
                                   "50\t5\t17.75\t45\t327.8\t263.54\t11.89\n"
                                   "50\t5\t18.95\t45\t464.86\t359.73\t16.23\n");
        calculator->PF_N->SetValue(1);
        const TPoint p{calculator->BitBtn2->GetWidth() / 2, calculator->BitBtn2->GetHeight() / 2};
        SendMouseEvent(calculator->BitBtn2, WM_LBUTTONDOWN, p, ssLeft);
        SendMouseEvent(calculator->BitBtn2, WM_LBUTTONUP, p);
        calculator->SetModalResult(mrOk);
    };
    timer.SetEnabled(true);
    const TPoint p{form->BitBtn_A0A6->GetWidth() / 2, form->BitBtn_A0A6->GetHeight() / 2};
    SendMouseEvent(form->BitBtn_A0A6, WM_LBUTTONDOWN, p, ssLeft);
    SendMouseEvent(form->BitBtn_A0A6, WM_LBUTTONUP, p);
    timer.SetEnabled(false);
    ASSERT_TRUE(seen) << "the calculator opened";
    ASSERT_EQ(item->HeatExchangerCharItemCount(), 1) << "the fit replaced the characteristic";
    const THeatExchangerCharItem& fitted = *item->HeatExchangerCharItem(0);
    EXPECT_EQ(fitted.TS, 50);
    EXPECT_NEAR(fitted.A[0], -7.41586, 1e-5);
    EXPECT_NEAR(fitted.A[1], 77.7343, 1e-4);
    EXPECT_EQ(Module->TD_HeatExchangerCharItems->GetCount(), 1);

    TBitmap shot;
    form->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("flat_station_item_form.png"));
    owned.reset();
    Module->CatItemSelChange(Module->Cat, nullptr, false);
}

// A station's pump lists pull down its pumps that the pump catalog holds, each list in its own
// look-up; the choice is handed back.
TEST_F(FlatStationModule, PumpListsOfferTheStationsPumpsThePumpCatalogHolds)
{
    auto pumps = std::make_unique<TDM_CatPumps>(nullptr);
    pumps->DataFolder = IncludeTrailingPathDelimiter(Folder) + "pumps";
    pumps->SharedDataFolder = IncludeTrailingPathDelimiter(Folder) + "pumps-shared";
    ForceDirectories(pumps->DataFolder);
    {
        TCat file(nullptr);
        for (const char* symbol : {"P-1", "P-2", "P-3"}) file.AddItem(MakeTestPump(symbol, {}).release(), true);
        ASSERT_TRUE(file.SaveToFile(IncludeTrailingPathDelimiter(pumps->DataFolder) + pumps->FileName,
                                    pumps->GetFileVerInfo()));
    }
    pumps->LoadCatalogs(1, false, true, true);
    TCatFlatStationItem item;
    for (const char* symbol : {"P-2", "  ", "P-X", "p-1"}) item.AddHeatingPump(symbol);
    item.AddHwCirPump("P-3");

    TEditForm f;
    auto* edit = f.Add<TEdit>(8, 150);
    f.Show();
    edit->SetFocus();
    std::string chosen;
    const TSetTextEvent take = [&chosen](TObject*, const std::string& text, const std::string&) { chosen = text; };
    item.ShowHeatingPumpList(edit, "", take);
    TCatLookUp& heating = *Module->LUp_HvPumps;
    EXPECT_EQ(heating.Caption, "Pompy H.V.");
    ASSERT_EQ(heating.ChosenCount(), 2) << "no blank symbol, no pump the catalog lacks";
    EXPECT_EQ(AnsiUpperCase(heating.ChosenText(0)), "P-1");
    EXPECT_EQ(heating.ChosenText(1), "P-2");
    TCustomLookUpList* open = CurrentLookUpList();
    ASSERT_NE(open, nullptr) << "the list opens under the edit";
    open->CloseList();

    item.ShowHwCirPumpList(edit, "", take);
    TCatLookUp& circulation = *Module->LUp_HWCirPumps;
    ASSERT_EQ(circulation.ChosenCount(), 1);
    EXPECT_EQ(heating.ChosenCount(), 2) << "each list keeps its own";
    open = CurrentLookUpList();
    ASSERT_NE(open, nullptr);
    open->SelectItem(0);
    EXPECT_EQ(chosen, "P-3");
    if (TCustomLookUpList* still = CurrentLookUpList()) still->CloseList();
    // The pump catalog goes: the lists let go of it.
    pumps.reset();
    EXPECT_EQ(heating.GetCat(), nullptr);
    Application->ProcessMessages();
}

} // namespace
