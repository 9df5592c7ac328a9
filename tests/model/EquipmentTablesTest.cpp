// The cells of the project's equipment tables: pump and size checks against the objects'
// catalog items, and the cells that take no input.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogs/CatLowLossHeaders.h"
#include "catalogs/CatPumpModules.h"
#include "catalogs/DMCatFlatStations.h"
#include "model/EquipmentData.h"
#include "catalogs/EquipmentItems.h"
#include "catalogs/DMCatLowLossHeaders.h"
#include "catalogs/DMCatPumpModules.h"
#include "catalogs/DMCatPumps.h"
#include "datafw/CustomCat.h"
#include "platform/rtl/Files.h"
#include "common/PumpTestItems.h"
#include "common/TestFlatStations.h"
#include "common/TestUtil.h"
#include "controls/EditTestUtil.h"
#include "datafw/LookUpList.h"
#include "datafw/JwDB.h"
#include "foundation/MsgBox.h"
#include "foundation/TextToValue.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/SysUtils.h"
#include "tables/Tab.h"
#include "tables/TabRecord.h"
#include "model/ArmAkces.h"
#include "model/FlatStation.h"
#include "model/HotWaterTank.h"
#include "model/ShellServices.h"
#include "model/Zmiesz.h"
#include "model/HvVectPicture.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/Layer16.h"
#include "platform/gui/Clipbrd.h"
#include "platform/rtl/TypInfo.h"
#include "tables/TabClipboard.h"

namespace {

// Stands for the data drawings window while it is in place: keeps the objects marked.
struct TMarks : TShellServices {
    explicit TMarks(std::vector<TGraphObject16*>& Marked) : Marked(Marked) {}
    ~TMarks() override { SetShellServices(Replaced); }
    void MarkCurrentObject(TGraphObject16* object) override { Marked.push_back(object); }
    std::vector<TGraphObject16*>& Marked;
    TShellServices* Replaced = SetShellServices(this);
};

// Items in the catalogs for the length of a test.
class EquipmentTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& pumped = Stations.Add("FS-P", TCatFlatStationItem::H2OPumpHvPumpHWCir);
        pumped.AddHeatingPump("Hv-1");
        pumped.AddHwCirPump("CIR-1");
        Stations.Add("FS-H", TCatFlatStationItem::HvH2O);
        auto& header = Headers.Add(std::make_unique<TCatLowLossHeaderItem>());
        header.SetSymbol("LLH");
        auto* headerSize = static_cast<TLowLossHeaderItemSize*>(header.InsertItemSize(0));
        headerSize->Size = "H2";
        headerSize->CatSymbol = "LLH-2";
        auto& buffer = Buffers.Add(std::make_unique<TCatHeatBufferItem>());
        buffer.SetSymbol("HB");
        auto* bufferSize = static_cast<THeatBufferItemSize*>(buffer.InsertItemSize(0));
        bufferSize->Size = "B1";
        bufferSize->CatSymbol = "HB-1";
        auto& module = PumpModules.Add(std::make_unique<TCatPumpModuleItem>());
        module.SetSymbol("PM");
        TModulePumpSymbol* pump = module.InsertPump(0);
        pump->SetSymbol("P-LOW");
        pump->ModulePumpCatSymbol = "PM-L";
        Pumps.Add(MakeTestPump("P-LOW", {{"I", TestPumpParabola(4, -0.1, 6)}}));
    }
    TTestFlatStations Stations;
    TTestCatalogModule<TDM_CatLowLossHeaders, TCatLowLossHeaderItem> Headers;
    TTestCatalogModule<TDM_CatHeatBuffers, TCatHeatBufferItem> Buffers;
    TTestCatalogModule<TDM_CatPumpModules, TCatPumpModuleItem> PumpModules;
    TTestPumpCatalog Pumps;
};

// The objects a table lists for the length of a scope.
class TListedObjects {
public:
    TListedObjects(TObjectRefList& AList, std::vector<TGraphObject16*> Objects) : List(AList), Saved(AList.Objects)
    {
        List.Objects = std::move(Objects);
    }
    ~TListedObjects() { List.Objects = Saved; }
    TListedObjects(const TListedObjects&) = delete;
    TListedObjects& operator=(const TListedObjects&) = delete;

private:
    TObjectRefList& List;
    std::vector<TGraphObject16*> Saved;
};

TEST_F(EquipmentTables, PumpAndSizeChecks)
{
    TFlatStation pumped(0, 0), plain(0, 0), unknown(0, 0);
    pumped.SetSymbol("FS-P");
    plain.SetSymbol("FS-H");
    unknown.SetSymbol("NONE");
    TLowLossHeaderObject header(0, 0);
    header.SetSymbol("LLH");
    THeatBufferObject buffer(0, 0);
    buffer.SetSymbol("HB");
    TPumpModuleObject module(0, 0);
    module.SetSymbol("PM");
    const TEquipmentData& data = EquipmentData();
    const auto station = [&](TFlatStation* s, bool circulation) {
        return [&data, s, circulation](const std::string& text) {
            return data.FlatStations.CheckPumpText(s, text, circulation, false);
        };
    };
    struct TCase {
        const char* Name;
        std::function<uint8_t(const std::string&)> Check;
        const char* Text;
        const char* Message;  // nullptr: passes; the parameters stand out in bold
    };
    const TCase cases[] = {
        {"listed heating pump, other case", station(&pumped, false), "hv-1", nullptr},
        {"automatic choice", station(&pumped, false), "ПОДОБРАТЬ", nullptr},
        {"empty text", station(&plain, false), "  ", nullptr},
        {"no station", station(nullptr, false), "X", nullptr},
        {"station without an item takes any pump", station(&unknown, true), "X", nullptr},
        {"heating pump not listed", station(&pumped, false), "CIR-1",
         "Квартирная станция !BFS-P!b не работает с насосом !BCIR-1!b."},
        {"circulation pump listed", station(&pumped, true), "CIR-1", nullptr},
        {"station without pumps", station(&plain, true), "CIR-1",
         "Квартирная станция !BFS-H!b не работает с насосом !BCIR-1!b."},
        {"module pump listed", [&](const std::string& t) { return data.PumpModules.CheckPumpText(&module, t, false); },
         "P-LOW", nullptr},
        {"module pump not listed",
         [&](const std::string& t) { return data.PumpModules.CheckPumpText(&module, t, false); }, "P-X",
         "Насосная группа !BPM!b не работает с насосом !BP-X!b."},
        {"empty module pump", [&](const std::string& t) { return data.PumpModules.CheckPumpText(&module, t, false); },
         "", nullptr},
        {"header size", [&](const std::string& t) { return data.LowLossHeaders.CheckSizeText(&header, t, false); }, "h2",
         nullptr},
        {"header size unknown",
         [&](const std::string& t) { return data.LowLossHeaders.CheckSizeText(&header, t, false); }, "H9",
         "Указан неправильный размер !BH9!b гидравлической стрелки !BLLH!b."},
        {"buffer size unknown", [&](const std::string& t) { return data.HeatBuffers.CheckSizeText(&buffer, t, false); },
         "B7", "Указан неправильный размер !BB7!b буферного накопителя тепла !BHB!b."},
        {"empty buffer size", [&](const std::string& t) { return data.HeatBuffers.CheckSizeText(&buffer, t, false); },
         "", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        CheckResult->Reset();
        const uint8_t result = c.Check(c.Text);
        if (!c.Message) {
            EXPECT_EQ(result, 0);
            continue;
        }
        EXPECT_EQ(result, ckMessage);
        EXPECT_EQ(CheckResult->GetText(), c.Message);
    }

    // Shown when asked.
    const size_t logStart = SilentLogText().size();
    EXPECT_EQ(data.FlatStations.CheckPumpText(&plain, "P", false, true), ckMessage);
    EXPECT_NE(SilentLogText().find("Квартирная станция FS-H не работает с насосом P.", logStart), std::string::npos);
}

TEST_F(EquipmentTables, CellsWithoutInput)
{
    TFlatStation pumped(0, 0), plain(0, 0), unknown(0, 0);
    pumped.SetSymbol("FS-P");
    plain.SetSymbol("FS-H");
    unknown.SetSymbol("NONE");
    struct TCase {
        TFlatStation* Station;
        bool Circulation;
        int32_t Style;
    };
    const TCase cases[] = {
        {&pumped, false, 3}, {&pumped, true, 3}, {&plain, false, 45}, {&plain, true, 45},
        {&unknown, false, 45}, {&unknown, true, 45},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TDM_DatFlatStation::PumpCellStyle(*c.Station, c.Circulation, 3), c.Style)
            << c.Station->Symbol << " " << c.Circulation;

    TPumpModuleObject module(0, 0);
    module.ObjectSubtype = 12;  // a module that does not mix
    EXPECT_EQ(TDM_DatPumpModule::TMixedCellStyle(module, 3), DatCellDisabledStyle);
    module.ObjectSubtype = 9;
    EXPECT_EQ(TDM_DatPumpModule::TMixedCellStyle(module, 3), 3);
}

// The stations' table of the data window: a row per listed station; the pump cells check, pull
// down and grey out through the station's item; the draw-off shows the item's maximum until one
// is entered.
TEST_F(EquipmentTables, FlatStationTableServesTheListedStations)
{
    TFlatStation pumped(0, 0), unknown(0, 0);
    pumped.SetSymbol("FS-P");
    unknown.SetSymbol("NONE");
    Stations.Add("FS-Q", TCatFlatStationItem::H2O).QHWmax_ls = 0.2;
    TFlatStation limited(0, 0);
    limited.SetSymbol("FS-Q");
    TObjectRefList& list = EquipmentData().FlatStations.Stations;
    const std::vector<TGraphObject16*> saved = list.Objects;
    list.Objects = {&pumped, &unknown, &limited};
    {
        TDatFlatStationTable table;
        ASSERT_EQ(table.TD_DatItems->GetCount(), 3);
        ASSERT_TRUE(table.TD_DatItems->SelectRow(0));
        EXPECT_EQ(table.R_DatItem->GetLinkedObject(), &pumped);
        EXPECT_EQ(table.PF_Symbol->GetText(), "FS-P");
        // A pump the item lists passes; another gives 1153.
        EXPECT_EQ(table.PF_SymbolPumpHv->CheckText("HV-1", false, false), 0);
        EXPECT_NE(table.PF_SymbolPumpHv->CheckText("CIR-1", false, false), 0);
        table.PF_SymbolPumpHv->SetAsString(" Hv-1 ");
        EXPECT_EQ(pumped.D_SymbolPumpHv, "Hv-1");
        EXPECT_FALSE(table.PF_SymbolPumpHWcir->GetVisible());
        EXPECT_FALSE(table.PF_QvlsCyr->GetVisible());
        EXPECT_FALSE(table.PF_RdPcyr->GetVisible());
        EXPECT_TRUE(table.PF_RdPcyr->GetReadOnly());
        EXPECT_EQ(table.PF_RdPcyr->GetAsFloat(), EmptyReal) << "a station that publishes no dPCyr";

        // The second station has no item: its cells are greyed and its pump list says why.
        ASSERT_TRUE(table.TD_DatItems->SelectRow(1));
        char style = 0;
        table.PF_SymbolPumpHv->OnGetTabCellStyle(table.PF_SymbolPumpHv, style);
        EXPECT_EQ(style, DatCellDisabledStyle);
        style = 0;
        table.PF_Tmix->OnGetTabCellStyle(table.PF_Tmix, style);
        EXPECT_EQ(style, DatCellDisabledStyle);
        const std::vector<std::string> boxes =
            AnswerMessageBoxes(mbrOk, [&] { table.PF_SymbolPumpHv->PullDownAt(nullptr, "", nullptr, 0, 0, 100, 20); });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("Не указан символ квартирной станции."), std::string::npos);

        ASSERT_TRUE(table.TD_DatItems->SelectRow(2));
        EXPECT_EQ(table.PF_QHW->GetDisplayText().find("12.0"), table.PF_QHW->GetDisplayText().find_first_not_of(' '))
            << table.PF_QHW->GetDisplayText();
        table.PF_QHW->SetAsFloat(8);
        EXPECT_EQ(limited.D_QHW_lmin, 8);
        EXPECT_EQ(limited.QHW_lmin(), 8);
    }
    list.Objects = saved;
}

// The headers' and buffers' tables: a row per listed object, the size cell checked against the
// object's item, entered trimmed, and pulled down from the item's sizes; the headers' flow ratio
// with its default.
TEST_F(EquipmentTables, SizedEquipmentTablesServeTheListedObjects)
{
    TCatLowLossHeaderItem* item = FindCatLowLossHeader("LLH");
    ASSERT_NE(item, nullptr);
    auto* second = static_cast<TLowLossHeaderItemSize*>(item->InsertItemSize(1));
    second->Size = "H5";
    second->Vmax = 5;
    TLowLossHeaderObject header(0, 0), unknown(0, 0);
    header.SetSymbol("LLH");
    unknown.SetSymbol("NONE");
    THeatBufferObject buffer(0, 0);
    buffer.SetSymbol("HB");
    TEquipmentData& data = EquipmentData();
    const std::vector<TGraphObject16*> savedHeaders = data.LowLossHeaders.Objects;
    const std::vector<TGraphObject16*> savedBuffers = data.HeatBuffers.Objects;
    data.LowLossHeaders.Objects = {&header, &unknown};
    data.HeatBuffers.Objects = {&buffer};

    TEditForm f;
    auto* edit = f.Add<TEdit>(8, 150);
    f.Show();
    edit->SetFocus();
    std::string chosen;
    const TSetTextEvent take = [&chosen](TObject*, const std::string& text, const std::string&) { chosen = text; };
    {
        TDatSizedEquipmentTable table(false);
        ASSERT_EQ(table.TD_DatItems->GetCount(), 2);
        ASSERT_TRUE(table.TD_DatItems->SelectRow(0));
        EXPECT_EQ(table.PF_Symbol->GetText(), "LLH");
        EXPECT_EQ(table.PF_Size->GetDisplayText(), "Подобрать") << "no size entered: the program picks it";
        EXPECT_EQ(table.PF_Size->CheckText("h5", false, false), 0);
        EXPECT_NE(table.PF_Size->CheckText("H9", false, false), 0);
        EXPECT_EQ(CheckResult->GetText(), "Указан неправильный размер !BH9!b гидравлической стрелки !BLLH!b.");
        table.PF_Size->SetAsString(" H5 ");
        EXPECT_EQ(header.D_Size, "H5");
        ASSERT_NE(table.PF_DefPrimLowLossHeaderMInc, nullptr);
        EXPECT_DOUBLE_EQ(table.PF_DefPrimLowLossHeaderMInc->GetAsFloat(), 1.2) << "the default ratio";
        table.PF_DefPrimLowLossHeaderMInc->SetAsFloat(1.5);
        EXPECT_DOUBLE_EQ(header.GetPrimLowLossHeaderMInc(), 1.5);

        // The pull-down lists the item's sizes; a choice enters one.
        table.PF_Size->PullDownAt(edit, "H5", take, 8, 30, 150, 21);
        TCustomLookUpList* open = CurrentLookUpList();
        ASSERT_NE(open, nullptr);
        ASSERT_EQ(open->GetItemCount(), 2);
        open->SelectItem(0);
        EXPECT_EQ(chosen, "H2");
        if (TCustomLookUpList* still = CurrentLookUpList()) still->CloseList();

        // Moving the table's cursor to a row marks that row's header on the drawing.
        std::vector<TGraphObject16*> marked;
        std::optional<TMarks> marks(std::in_place, marked);
        auto* tab = new TTab(f.Form.get());
        tab->SetParent(f.Form.get());
        tab->SetBounds(0, 40, 340, 110);
        tab->SetTabData(table.TD_DatItems);
        tab->SetFocus();
        KeyboardKeyDown(tab, VK_DOWN, 0);
        marks.reset();
        ASSERT_FALSE(marked.empty());
        EXPECT_EQ(marked.back(), &unknown);
        delete tab;

        // A header the catalog lacks takes any size; its pull-down says what is missing.
        ASSERT_TRUE(table.TD_DatItems->SelectRow(1));
        EXPECT_EQ(table.PF_Size->CheckText("ANY", false, false), 0);
        const size_t logStart = SilentLogText().size();
        table.PF_Size->PullDownAt(edit, "", take, 8, 30, 150, 21);
        EXPECT_EQ(CurrentLookUpList(), nullptr);
        const std::string log = SilentLogText().substr(logStart);
        EXPECT_NE(log.find("Указан неверный символ гидравлической стрелки."), std::string::npos) << log;
    }
    {
        TDatSizedEquipmentTable table(true);
        EXPECT_EQ(table.PF_DefPrimLowLossHeaderMInc, nullptr);
        EXPECT_EQ(table.R_DatItem->FindField("PF_DefPrimLowLossHeaderMInc"), nullptr);
        ASSERT_EQ(table.TD_DatItems->GetCount(), 1);
        ASSERT_TRUE(table.TD_DatItems->SelectRow(0));
        EXPECT_NE(table.PF_Size->CheckText("B7", false, false), 0);
        EXPECT_EQ(CheckResult->GetText(), "Указан неправильный размер !BB7!b буферного накопителя тепла !BHB!b.");
        chosen.clear();
        table.PF_Size->PullDownAt(edit, "", take, 8, 30, 150, 21);
        TCustomLookUpList* open = CurrentLookUpList();
        ASSERT_NE(open, nullptr);
        open->SelectItem(0);
        EXPECT_EQ(chosen, "B1");
        if (TCustomLookUpList* still = CurrentLookUpList()) still->CloseList();
    }
    data.LowLossHeaders.Objects = savedHeaders;
    data.HeatBuffers.Objects = savedBuffers;
    Application->ProcessMessages();
}

// The pump modules' table: the mixing temperature greyed for a module that does not mix, the
// pump checked against the module's item, the pump pressure.
TEST_F(EquipmentTables, PumpModuleTableServesTheListedModules)
{
    TPumpModuleObject module(0, 0);
    module.SetSymbol("PM");
    module.ObjectSubtype = 12;  // does not mix
    TEquipmentData& data = EquipmentData();
    const std::vector<TGraphObject16*> saved = data.PumpModules.Objects;
    data.PumpModules.Objects = {&module};

    {
        TDatPumpModuleTable table;
        ASSERT_EQ(table.TD_DatItems->GetCount(), 1);
        ASSERT_TRUE(table.TD_DatItems->SelectRow(0));
        EXPECT_EQ(table.PF_Symbol->GetText(), "PM");
        char style = 3;
        table.PF_TMixed->OnGetTabCellStyle(table.PF_TMixed, style);
        EXPECT_EQ(style, DatCellDisabledStyle);
        module.ObjectSubtype = 9;  // mixes
        style = 3;
        table.PF_TMixed->OnGetTabCellStyle(table.PF_TMixed, style);
        EXPECT_EQ(style, 3);
        table.PF_TMixed->SetAsFloat(55);
        EXPECT_DOUBLE_EQ(module.TZmieszDane, 55);

        EXPECT_EQ(table.PF_SymbolPump->CheckText("p-low", false, false), 0);
        EXPECT_NE(table.PF_SymbolPump->CheckText("P-X", false, false), 0);
        EXPECT_EQ(CheckResult->GetText(), "Насосная группа !BPM!b не работает с насосом !BP-X!b.");
        table.PF_SymbolPump->SetAsString(" P-LOW ");
        EXPECT_EQ(module.D_SymbolPump, "P-LOW");
        table.PF_dPpump->SetAsFloat(25000);
        EXPECT_DOUBLE_EQ(module.D_dPpump, 25000);

    }
    data.PumpModules.Objects = saved;
    Application->ProcessMessages();
}

// The pump cell of a pump module's row pulls down the pumps its catalog item lists that the pump
// catalog holds; a click on one enters it.
TEST_F(EquipmentTables, PumpCellPullsDownTheModulesPumpsThePumpCatalogHolds)
{
    const std::string folder = TempPath("pump-module-pull-down");
    TDM_CatPumps pumps(nullptr);
    pumps.DataFolder = IncludeTrailingPathDelimiter(folder) + "pumps";
    pumps.SharedDataFolder = IncludeTrailingPathDelimiter(folder) + "pumps-shared";
    ForceDirectories(pumps.DataFolder);
    {
        TCat file(nullptr);
        for (const char* symbol : {"P-LOW", "P-HIGH", "P-ELSE"}) file.AddItem(MakeTestPump(symbol, {}).release(), true);
        ASSERT_TRUE(file.SaveToFile(IncludeTrailingPathDelimiter(pumps.DataFolder) + pumps.FileName,
                                    pumps.GetFileVerInfo()));
    }
    pumps.LoadCatalogs(1, false, true, true);
    ASSERT_EQ(DM_CatPumps, &pumps);
    // The item lists a pump the catalog lacks besides two it holds.
    auto* item = static_cast<TCatPumpModuleItem*>(PumpModules.Module.Cat->FindBySymbol("PM", false));
    ASSERT_NE(item, nullptr);
    item->InsertPump(1)->SetSymbol("P-NONE");
    item->InsertPump(2)->SetSymbol("P-HIGH");

    TPumpModuleObject module(0, 0);
    module.SetSymbol("PM");
    const TListedObjects listed(EquipmentData().PumpModules, {&module});
    TEditForm f;
    auto* edit = f.Add<TEdit>(8, 150);
    f.Show();
    edit->SetFocus();
    std::string chosen;
    const TSetTextEvent take = [&chosen](TObject*, const std::string& text, const std::string&) { chosen = text; };
    {
        TDatPumpModuleTable table;
        ASSERT_TRUE(table.TD_DatItems->SelectRow(0));
        table.PF_SymbolPump->PullDownAt(edit, "", take, 8, 30, 150, 21);
        TCustomLookUpList* open = CurrentLookUpList();
        ASSERT_NE(open, nullptr) << "the list opens under the edit";
        ASSERT_EQ(open->GetItemCount(), 2) << "no pump the catalog lacks";
        // Listed by symbol: P-HIGH, P-LOW.
        open->SelectItem(0);
        EXPECT_EQ(chosen, "P-HIGH");
        if (TCustomLookUpList* still = CurrentLookUpList()) still->CloseList();
    }
    Application->ProcessMessages();
}

// The equipment and accessories' table shows and takes each object's texts and marks nothing on
// the drawing; the hot-water tanks' table shows their symbols and marks the row's tank.
TEST_F(EquipmentTables, AccessoryAndTankTablesServeTheListedObjects)
{
    TAkcesObject accessory(0, 0);
    accessory.SetSymbol("A1");
    accessory.SetSize("25");
    THotWaterTank tank(0, 0);
    tank.SetSymbol("T1");
    const TListedObjects accessories(EquipmentData().Equipment, {&accessory});
    const TListedObjects tanks(EquipmentData().HotWaterTanks, {&tank});
    std::vector<TGraphObject16*> marked;
    std::optional<TMarks> marks(std::in_place, marked);
    {
        TDatAccessoryTable table;
        ASSERT_EQ(table.TD_DatItems->GetCount(), 1);
        ASSERT_TRUE(table.TD_DatItems->SelectRow(0));
        EXPECT_EQ(table.PF_Symbol->GetText(), "A1");
        EXPECT_EQ(table.PF_Size->GetText(), "25");
        const std::string kindName = accessory.Description();
        EXPECT_FALSE(kindName.empty());
        EXPECT_EQ(table.PF_Description->GetDisplayText(), kindName) << "the kind's name while none is typed";
        EXPECT_EQ(table.PF_Description->GetText(), "");
        const struct {
            TCustomJwField* Field;
            const std::string* Value;
        } typed[] = {{table.PF_Description, &accessory.D_Description},
                     {table.PF_CatNo, &accessory.CatSymbol},
                     {table.PF_Producent, &accessory.Producer},
                     {table.PF_Size, &accessory.Size}};
        for (const auto& t : typed) {
            t.Field->SetAsString(" X-1 ");
            EXPECT_EQ(*t.Value, "X-1") << t.Field->GetName();
        }
        EXPECT_EQ(table.PF_Description->GetDisplayText(), "X-1");
        EXPECT_FALSE(table.TD_DatItems->OnCellEnter) << "the table marks nothing";
    }
    {
        TDatHotWaterTankTable table;
        ASSERT_EQ(table.TD_DatItems->GetCount(), 1);
        ASSERT_TRUE(table.TD_DatItems->SelectRow(0));
        EXPECT_EQ(table.PF_Symbol->GetText(), "T1");
        table.PF_Symbol->SetAsString(" T2 ");
        EXPECT_EQ(tank.Symbol, "T2");
        ASSERT_TRUE(table.TD_DatItems->OnCellEnter);
        table.TD_DatItems->OnCellEnter(nullptr, 0, 0);
        EXPECT_EQ(marked, std::vector<TGraphObject16*>{&tank});
    }
    marks.reset();
}

// Equipment whose symbol names no catalog item: the size and pump pull-downs of its table say
// which symbol is missing and open nothing.
TEST_F(EquipmentTables, ChoicesWithoutACatalogItemSayWhatIsMissing)
{
    TLowLossHeaderObject header(0, 0);
    header.SetSymbol("NONE");
    THeatBufferObject buffer(0, 0);
    buffer.SetSymbol("NONE");
    TPumpModuleObject module(0, 0);
    module.SetSymbol("NONE");
    TEquipmentData& data = EquipmentData();
    const std::vector<TGraphObject16*> savedHeaders = data.LowLossHeaders.Objects;
    const std::vector<TGraphObject16*> savedBuffers = data.HeatBuffers.Objects;
    const std::vector<TGraphObject16*> savedModules = data.PumpModules.Objects;
    data.LowLossHeaders.Objects = {&header};
    data.HeatBuffers.Objects = {&buffer};
    data.PumpModules.Objects = {&module};
    TEditForm f;
    auto* edit = f.Add<TEdit>(8, 150);
    f.Show();
    std::string chosen;
    const TSetTextEvent take = [&chosen](TObject*, const std::string& text, const std::string&) { chosen = text; };
    // The messages shown while the field pulls down.
    const auto pullDown = [&](TCustomJwField* field) {
        const size_t logStart = SilentLogText().size();
        field->PullDownAt(edit, "", take, 8, 30, 150, 21);
        return SilentLogText().substr(logStart);
    };
    {
        TDatSizedEquipmentTable table(false);
        ASSERT_TRUE(table.TD_DatItems->SelectRow(0));
        const std::string log = pullDown(table.PF_Size);
        EXPECT_NE(log.find("Указан неверный символ гидравлической стрелки."), std::string::npos) << log;
    }
    {
        TDatSizedEquipmentTable table(true);
        ASSERT_TRUE(table.TD_DatItems->SelectRow(0));
        const std::string log = pullDown(table.PF_Size);
        EXPECT_NE(log.find("Не указан символ буферного водонагревателя."), std::string::npos) << log;
    }
    {
        TDatPumpModuleTable table;
        ASSERT_TRUE(table.TD_DatItems->SelectRow(0));
        const std::string log = pullDown(table.PF_SymbolPump);
        EXPECT_NE(log.find("Не указан символ насосной группы."), std::string::npos) << log;
    }
    EXPECT_EQ(CurrentLookUpList(), nullptr);
    EXPECT_EQ(chosen, "");
    data.LowLossHeaders.Objects = savedHeaders;
    data.HeatBuffers.Objects = savedBuffers;
    data.PumpModules.Objects = savedModules;
    Application->ProcessMessages();
}

// A station of a kind that publishes the circulation's pressure loss, stored in 0.1 mm of water.
class TCirculatedStation : public TFlatStation {
public:
    using TFlatStation::TFlatStation;
    double dPCyr = EmptyReal;
};

// A drawing window that counts its paints.
class TCountingDrawWnd : public TDrawWnd16 {
public:
    using TDrawWnd16::TDrawWnd16;
    int Paints = 0;
    void Paint() override
    {
        ++Paints;
        TDrawWnd16::Paint();
    }
};

// The circulation's pressure loss reads the station's published value and shows it in metres.
TEST_F(EquipmentTables, CirculationPressureLossShowsThePublishedValueInMetres)
{
    RegisterPublishedProperties<TCirculatedStation>({MakeProp<TCirculatedStation>(
        "dPCyr", [](const TCirculatedStation& s) { return s.dPCyr; }, [](TCirculatedStation& s, double v) { s.dPCyr = v; })});
    TCirculatedStation station(0, 0);
    station.SetSymbol("FS-P");
    TListedObjects listed(EquipmentData().FlatStations.Stations, {&station});
    TDatFlatStationTable table;
    ASSERT_TRUE(table.TD_DatItems->SelectRow(0));
    EXPECT_EQ(table.PF_RdPcyr->GetAsFloat(), EmptyReal) << "nothing stored";
    station.dPCyr = 12346;
    EXPECT_NEAR(table.PF_RdPcyr->GetAsFloat(), 1.2346, 1e-12);
    EXPECT_EQ(table.PF_RdPcyr->GetDisplayText(), "1.235");
}

// Pasting several lines into the pump modules' table repaints the drawing of the first module;
// with no module listed nothing is repainted.
TEST_F(EquipmentTables, APasteIntoThePumpModuleTableRepaintsTheFirstModulesDrawing)
{
    THvVectPicture picture{nullptr};
    TForm form(nullptr);
    form.SetBounds(0, 0, 640, 420);
    auto* wnd = new TCountingDrawWnd(&form);
    wnd->SetParent(&form);
    wnd->SetBounds(0, 200, 400, 200);
    wnd->SetPicture(&picture);
    auto* first = new TPumpModuleObject(100, 100);
    first->SetSymbol("PM");
    picture.TypedLayer(hvlayer::MixingSystems)->AddObject(first);
    ASSERT_EQ(first->GetPicture(), &picture);
    TPumpModuleObject second(0, 0);
    second.SetSymbol("PM");
    TListedObjects listed(EquipmentData().PumpModules, {first, &second});
    TDatPumpModuleTable table;
    auto* tab = new TTab(&form);
    tab->SetParent(&form);
    tab->SetBounds(0, 0, 600, 190);
    tab->NoAppend = true;
    tab->SetTabData(table.TD_DatItems);
    form.Show();
    Application->ProcessMessages();
    ASSERT_EQ(tab->GetRowCount(), 2);

    const int dPColumn = table.R_DatItem->IndexOfViewField(table.PF_dPpump);
    tab->MoveCursor({dPColumn, 0}, false);
    Clipboard()->SetAsText("25000\r\n30000\r\n");
    wnd->Paints = 0;
    tab->Perform(TabWmPaste, 0, 0);
    Application->ProcessMessages();
    EXPECT_DOUBLE_EQ(first->D_dPpump, 25000);
    EXPECT_DOUBLE_EQ(second.D_dPpump, 30000);
    EXPECT_GT(wnd->Paints, 0) << "the first module's drawing repainted";

    EquipmentData().PumpModules.Objects.clear();
    wnd->Paints = 0;
    table.TD_DatItems->OnMultiLine(table.TD_DatItems, 0);
    Application->ProcessMessages();
    EXPECT_EQ(wnd->Paints, 0);
    delete tab;
}

} // namespace
