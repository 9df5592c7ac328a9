// The equipment result modules list the reader's objects and report them as material instances.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "catalogs/CatConnItems.h"
#include "common/TestUtil.h"
#include "controls/GroupBtn.h"
#include "controls/GroupBtn16.h"
#include "catalogs/EquipmentItems.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "model/ArmAkces.h"
#include "model/HotWaterTank.h"
#include "model/WFlatStation.h"
#include "model/Zmiesz.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/Variants.h"
#include "model/DMResAddMatItems.h"
#include "model/DMResEquipment.h"
#include "tables/Tab16.h"
#include "tables/TabRecord.h"

namespace {

const TMatAddItem* EquipmentMaterial(const TDM_ResAddMatItems& m, const std::string& symbol)
{
    for (const auto& item : m.Items)
        if (item->Symbol == symbol) return item.get();
    return nullptr;
}

TEST(EquipmentResults, EmptyModulesReportNothingAndRowsOutsideAreEmpty)
{
    TDM_ResFlatStation stations;
    TDM_ResAddMatItems materials;
    stations.ReportMaterials(materials);
    EXPECT_EQ(stations.Count(), 0);
    EXPECT_TRUE(materials.Items.empty()) << "no flat stations, no material";
    EXPECT_EQ(stations.Item(0), nullptr);

    TDM_ResEquipment equipment;
    TAkcesObject a, b;
    equipment.Add(&b);
    equipment.Add(&a);
    EXPECT_EQ(equipment.Item(0), &b) << "reading order is kept";
    EXPECT_EQ(equipment.Item(1), &a);
    for (int32_t n : {-1, 2}) EXPECT_EQ(equipment.Item(n), nullptr) << n;
    equipment.Clear();
    EXPECT_EQ(equipment.Count(), 0);
}

TEST(EquipmentResults, EachKindReportsItsInstance)
{
    TWLowLossHeaderObject header;
    header.Symbol = "HDR-1";
    header.D_Size = "DN50";
    header.CatSymbol = "H-50";
    TWHeatBufferObject buffer;
    buffer.Symbol = "BUF-1";
    buffer.CatSymbol = "B-1";
    TWPumpModuleObject pumpModule;
    pumpModule.Symbol = "PM-1";
    pumpModule.CatSymbol = "P-1";
    TSDPPicBloCatSymbolCatItem pumpItem;
    pumpItem.SetItemPrice(120.5);
    pumpModule.CatItem = &pumpItem;
    TAkcesObject accessory;
    accessory.Symbol = "ACC-1";
    accessory.Size = "1/2";
    accessory.CatSymbol = "A-1";
    accessory.Producer = "Maker";
    TWHotWaterTank tank;

    TDM_ResLowLossHeader headers;
    headers.Add(&header);
    TDM_ResHeatBuffer buffers;
    buffers.Add(&buffer);
    TDM_ResPumpModule modules;
    modules.Add(&pumpModule);
    modules.Add(&pumpModule);
    TDM_ResEquipment equipment;
    equipment.Add(&accessory);
    TDM_ResHotWaterTank tanks;
    tanks.Add(&tank);

    TDM_ResAddMatItems materials;
    headers.ReportMaterials(materials);
    buffers.ReportMaterials(materials);
    modules.ReportMaterials(materials);
    equipment.ReportMaterials(materials);
    tanks.ReportMaterials(materials);
    EXPECT_EQ(tanks.Count(), 1) << "a tank is listed in its table";
    ASSERT_EQ(materials.Items.size(), 4u) << "but never reaches the materials";

    const struct {
        const char* symbol;
        const char* size;
        const char* number;
        int32_t count;
        double price;
        const char* producer;
    } cases[] = {
        {"HDR-1", "DN50", "H-50", 1, EmptyReal, ""},
        // A buffer without a typed size reports the text that leaves it to the program.
        {"BUF-1", PickSizeText, "B-1", 1, EmptyReal, ""},
        {"PM-1", "", "P-1", 2, 241, ""},
        {"ACC-1", "1/2", "A-1", 1, EmptyReal, "Maker"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        const TMatAddItem* item = EquipmentMaterial(materials, c.symbol);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Producer, c.producer);
        EXPECT_EQ(item->CountPro, c.count);
        if (IsEmptyReal(c.price))
            EXPECT_TRUE(IsEmptyReal(item->PricePro));
        else
            EXPECT_DOUBLE_EQ(item->PricePro, c.price) << "the pump module reports its price";
        ASSERT_EQ(item->Rows.size(), 1u);
        EXPECT_EQ(item->Rows[0]->Size, c.size);
        EXPECT_EQ(item->Rows[0]->CatSymbol, c.number);
        EXPECT_EQ(item->Rows[0]->CountPro, c.count);
    }
}

TEST(EquipmentResults, SizedResultsBindTheirColumnsByName)
{
    TWLowLossHeaderObject header;
    header.Symbol = "HDR-1";
    header.G1 = 0.25;
    header.G2 = 0.5;
    header.Gmax = 1.5;
    header.dPBoilerSide = 1200;
    TWHeatBufferObject buffer;
    buffer.D_Size = "500";
    buffer.Vmin = 0.3;
    buffer.V = 0.5;
    buffer.PowerReserve = 2000;
    buffer.dPInstallationSide = 800;

    const struct {
        const TObject* object;
        const char* name;
        const char* text;
    } texts[] = {{&header, "Symbol", "HDR-1"}, {&header, "D_Size", ""}, {&header, "Size", PickSizeText},
                 {&buffer, "D_Size", "500"}, {&buffer, "Size", "500"}};
    for (const auto& c : texts) EXPECT_EQ(VarToStr(GetPropValue(c.object, c.name)), c.text) << c.name;
    const struct {
        const TObject* object;
        const char* name;
        double value;
    } values[] = {{&header, "G1", 0.25}, {&header, "G2", 0.5},     {&header, "Gmax", 1.5},
                  {&header, "dPBoilerSide", 1200}, {&buffer, "Vmin", 0.3}, {&buffer, "V", 0.5},
                  {&buffer, "PowerReserve", 2000}, {&buffer, "dPInstallationSide", 800}};
    for (const auto& c : values) EXPECT_DOUBLE_EQ(GetPropValue(c.object, c.name).AsDouble(), c.value) << c.name;
    EXPECT_FALSE(IsPublishedProp(&header, "Vmin")) << "a header has no buffer column";
}

// Runs the module's format edit of that kind; each step gets the shown dialog of type T, one a
// tick, so a button pressed in one step has been handled before the next.
template <class T>
bool RunEquipmentEdit(TResEquipmentTables& tables, uint8_t kind, const std::vector<std::function<void(T&)>>& steps)
{
    size_t next = 0;
    TTimer timer(nullptr);
    timer.SetInterval(5);
    timer.OnTimer = [&](TObject*) {
        for (int i = 0; i < Screen->FormCount(); ++i) {
            auto* dlg = dynamic_cast<T*>(Screen->Forms(i));
            if (!dlg || !dlg->GetVisible()) continue;
            if (next < steps.size()) steps[next++](*dlg);
            else dlg->SetModalResult(mrCancel);
            return;
        }
    };
    return tables.EditFormat(nullptr, kind);
}

std::string Line16(TTabData16& data, int32_t row)
{
    std::string line;
    data.OnGetLine(&data, row, line);
    return line;
}

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
}

TEST(EquipmentResultTables, RowsShowTheObjectsThroughTheirProperties)
{
    TWLowLossHeaderObject first, second;
    first.Symbol = "HDR-1";
    first.D_Size = "DN50";
    first.G1 = 0.25;
    second.Symbol = "HDR-2";
    TDM_ResLowLossHeader headers;
    headers.Add(&first);
    headers.Add(&second);
    TResEquipmentTables& t = headers.Tables();

    EXPECT_EQ(t.TD_ResItems->GetCount(), 2);
    EXPECT_EQ(t.TD_ResItems16->GetCount(), 2);
    EXPECT_EQ(t.TD_ResItems->GetRowObject(1), &second);
    const std::string header = t.TD_ResItems16->GetHeaderLine(0);
    for (const char* caption : {"Символ", "Размер", "Gит", "Gсис", "Gмакс", "dPит", "dPсис"})
        EXPECT_NE(header.find(caption), std::string::npos) << caption;
    std::string line;
    t.TD_ResItems->GetLine(0, line);
    EXPECT_EQ(Line16(*t.TD_ResItems16, 0), line) << "the older table shows the same text";
    EXPECT_NE(line.find("HDR-1"), std::string::npos);
    EXPECT_NE(line.find("DN50"), std::string::npos) << "the typed size";
    EXPECT_NE(line.find("0.250"), std::string::npos) << "G1 with three decimals";
    t.TD_ResItems->GetLine(1, line);
    EXPECT_NE(line.find(PickSizeText), std::string::npos) << "no typed size: the default property";
    for (int32_t row : {-1, 2}) EXPECT_EQ(Line16(*t.TD_ResItems16, row), "") << row;

    // Hidden columns of the flat stations stay out until chosen.
    TDM_ResFlatStation stations;
    const std::string stationHeader = stations.Tables().TD_ResItems16->GetHeaderLine(0);
    EXPECT_NE(stationHeader.find("Насос H.V."), std::string::npos);
    for (const char* hidden : {"Цир. насос гв.", "Hэцир", "Qцир"})
        EXPECT_EQ(stationHeader.find(hidden), std::string::npos) << hidden;

    headers.Clear();
    EXPECT_EQ(t.TD_ResItems16->GetCount(), 0);
}

// The columns of flat stations and hot-water tanks read the objects' published values: the
// station's own ones (heat, draw-off, circulation) beside those a result station replaces.
TEST(EquipmentResultTables, StationAndTankColumnsReadTheirValues)
{
    TWFlatStation station;
    station.Symbol = "FS-1";
    station.QHW = 24500;
    station.D_QHW_lmin = 12.5;
    station.QvlsCyr = 0.35;
    station.Tmix = 55;
    TDM_ResFlatStation stations;
    stations.Add(&station);
    TResEquipmentTables& t = stations.Tables();
    const std::string line = Line16(*t.TD_ResItems16, 0);
    for (const char* shown : {"FS-1", "24500", "12.5"}) EXPECT_NE(line.find(shown), std::string::npos) << shown << ": " << line;
    // Every column chosen: the circulation flow shows too.
    t.TD_ResItems->SetColMask(0x0FFFFFFF);
    std::string every;
    t.TD_ResItems->GetLine(0, every);
    EXPECT_NE(every.find("0.35"), std::string::npos) << every;

    // A result station answers its module's mixing temperature (none here) and the chosen pump
    // as written; a data station its own temperature and the automatic choice.
    TFlatStation data;
    struct TCase {
        TFlatStation* Station;
        const char* Name;
        std::string Text;
    } cases[] = {{&station, "SymbolPumpHv", ""}, {&data, "SymbolPumpHv", "Подобрать"}, {&station, "D_SymbolPumpHWcir", ""}};
    for (const TCase& c : cases) EXPECT_EQ(GetPropValue(c.Station, c.Name).AsString(), c.Text) << c.Name;
    EXPECT_DOUBLE_EQ(GetPropValue(&station, "QHW_lmin").AsDouble(), 12.5);
    EXPECT_EQ(GetPropValue(&station, "Tmix").AsDouble(), EmptyReal);
    data.Tmix = 60;
    EXPECT_DOUBLE_EQ(GetPropValue(&data, "Tmix").AsDouble(), 60);

    TWHotWaterTank tank;
    tank.Symbol = "ZAS-1";
    TDM_ResHotWaterTank tanks;
    tanks.Add(&tank);
    EXPECT_NE(Line16(*tanks.Tables().TD_ResItems16, 0).find("ZAS-1"), std::string::npos);
}

TEST(EquipmentResultTables, FlatStationsFollowTheSortKeyOthersKeepReadingOrder)
{
    TWFlatStation c, a, b;
    c.Symbol = "C";
    c.Cooling = 5;
    a.Symbol = "A";
    a.Cooling = 20;
    b.Symbol = "B";
    b.Cooling = 10;
    TDM_ResFlatStation stations;
    for (TWFlatStation* s : {&c, &a, &b}) stations.Add(s);
    EXPECT_EQ(stations.Items, (std::vector<TWFlatStation*>{&a, &b, &c})) << "by symbol (key 0)";

    TAkcesObject x, y;
    x.Symbol = "X";
    y.Symbol = "A";
    TDM_ResEquipment equipment;
    equipment.Add(&x);
    equipment.Add(&y);
    EXPECT_EQ(equipment.Items, (std::vector<TAkcesObject*>{&x, &y})) << "reading order";

    TResEquipmentTables& t = stations.Tables();
    int offered = 0;
    std::string caption;
    ASSERT_TRUE(RunEquipmentEdit<TF_WResEquipmentSort>(t, 4, {[&](TF_WResEquipmentSort& d) {
                                                           caption = d.GetCaption();
                                                           offered = d.RadioGroup->GetItems()->Count();
                                                           EXPECT_EQ(d.RadioGroup->GetItemIndex(), 0);
                                                           d.RadioGroup->SetItemIndex(2);
                                                           d.Btn_Ok->Click();
                                                       }}));
    EXPECT_EQ(caption, "Сортировка - Квартирные станции");
    EXPECT_EQ(offered, 8);
    EXPECT_EQ(t.TF_ResItems16->GetSortKey(), 2);
    EXPECT_EQ(t.TD_ResItems->CompareKey, 2);
    EXPECT_EQ(stations.Items, (std::vector<TWFlatStation*>{&c, &b, &a})) << "re-sorted by dT";
    TWFlatStation d;
    d.Symbol = "D";
    d.Cooling = 7;
    stations.Add(&d);
    EXPECT_EQ(stations.Items, (std::vector<TWFlatStation*>{&c, &d, &b, &a})) << "a later one takes its place";
}

TEST(EquipmentResultTables, FormatDialogRefusesNoColumnAndWritesBothMasks)
{
    TDM_ResFlatStation stations;
    TResEquipmentTables& t = stations.Tables();
    const int32_t before = t.TF_ResItems16->GetColMask();
    EXPECT_EQ(before & 0xFF, 0xFF) << "the dialog's columns are shown at first";
    const size_t refusals = Occurrences(SilentLogText(), "хотя бы один столбец");
    bool stayedOpen = false;
    std::vector<std::string> items;
    std::string caption;
    ASSERT_TRUE(RunEquipmentEdit<TF_WResEquipmentFormat>(
        t, 2,
        {[&](TF_WResEquipmentFormat& d) {
             caption = d.GetCaption();
             EXPECT_EQ(d.HelpContext, 60453);
             EXPECT_EQ(d.CheckBoxGroup->GetValue() & 0xFFu, 0xFFu) << "set from the column mask";
             for (int i = 0; i < d.CheckBoxGroup->ItemCount(); ++i) items.push_back(d.CheckBoxGroup->GetItems()->Get(i));
             d.CheckBoxGroup->SetValue(0);
             d.Btn_Ok->Click();
         },
         [&](TF_WResEquipmentFormat& d) {
             stayedOpen = d.GetVisible();
             d.CheckBoxGroup->SetValue(0x5);
             d.Btn_Ok->Click();
         }}));
    EXPECT_EQ(caption, "Формат таблицы с итогами расчетов Квартирные станции");
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[0], "Символ.\t");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(Occurrences(SilentLogText(), "хотя бы один столбец"), refusals + 1);
    const int32_t mask = (before & ~0xFF) | 0x5;
    EXPECT_EQ(t.TF_ResItems16->GetColMask(), mask);
    EXPECT_EQ(t.TD_ResItems->ColMask, mask);
    const std::string header = t.TD_ResItems16->GetHeaderLine(0);
    EXPECT_NE(header.find("dT"), std::string::npos);
    EXPECT_EQ(header.find("Gгв"), std::string::npos) << "the older table's header follows the columns";

    // The other dialogs: captions and items; pump items end without a tab, the tanks have none.
    const struct {
        TResEquipmentKind kind;
        const char* caption;
        size_t items;
        bool tabs;
    } dialogs[] = {
        {TResEquipmentKind::LowLossHeaders, "Формат таблицы с итогами расчетов гидравлических стрелок", 7, true},
        {TResEquipmentKind::HeatBuffers, "Формат таблицы с итогами расчетов буферных накопителей тепла", 8, true},
        {TResEquipmentKind::PumpModules, "Формат таблицы с итогами расчетов Насосные группы", 9, false},
        {TResEquipmentKind::Equipment, "Формат таблицы с итогами расчетов Другое оборудование", 5, true},
        {TResEquipmentKind::HotWaterTanks, "Формат таблицы с итогами расчетов водонагревателей", 0, true},
    };
    for (const auto& c : dialogs) {
        TF_WResEquipmentFormat dlg(nullptr, c.kind);
        EXPECT_EQ(dlg.GetCaption(), c.caption);
        const std::vector<std::string>& names = ResEquipmentDialogItems(c.kind);
        EXPECT_EQ(names.size(), c.items) << c.caption;
        for (const std::string& n : names) EXPECT_EQ(n.back() == '\t', c.tabs) << n;
    }
}

}  // namespace
