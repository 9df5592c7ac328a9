// The main window's data tables: cells typed into a table window go through the table's cell
// check into the drawn objects of the open project, or are refused with their message.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/FDogol.h"
#include "app/Services.h"
#include "foundation/FGlyphs.h"
#include "app/Fgrzpodl.h"
#include "app/FormSteps.h"
#include "app/MainDataTables.h"
#include "app/PanelClicks.h"
#include "model/PullDownPickers.h"
#include "model/PullDownSBtnRes.h"
#include "catalog16/DKGrz.h"
#include "catalog16/DKGrzPodl.h"
#include "catalog16/CatalogFolders.h"
#include "catalog16/DaneKat.h"
#include "catalog16/FDKMenItems.h"
#include "catalog16/FResource.h"
#include "tables/Katalog.h"
#include "tables/FPullKat.h"
#include "tables/FPullList.h"
#include "catalog16/FKatalog16.h"
#include "catalog16/KatLists16.h"
#include "catalog16/Dzt0.h"
#include "catalog16/PipeFixtures.h"
#include "common/TestUtil.h"
#include "drawing16/BasgrobjText.h"
#include "drawing16/Layer16.h"
#include "foundation/EmptyValues.h"
#include "foundation/Tools.h"
#include "model/ArmAkces.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/FSelTypRur.h"
#include "model/GrzPodl.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/OdbInny.h"
#include "model/Pom.h"
#include "model/Przew.h"
#include "model/Zmiesz.h"
#include "platform/gui/Clipbrd.h"
#include "platform/rtl/Files.h"
#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/Buttons.h"
#include "tables/Tab16.h"
#include "tables/TabEdit16.h"

namespace {

class MainDataTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = std::make_unique<TDane>();
        picture = doc->CurrentPicture;
        ASSERT_NE(picture, nullptr);
        tables = new TMainDataTables(&owner);
        tab = new TTab16(&owner);
    }
    void TearDown() override
    {
        tab->SetTabData(nullptr);
        DaneKat = savedCatalog;
    }

    TGraphObject16* Add(const char* layer, TGraphObject16* obj)
    {
        picture->TypedLayer(layer)->AddObject(obj);
        return obj;
    }
    TPom* AddRoom(const std::string& symbol, int16_t t, int32_t loss, int32_t gains, const std::string& desc)
    {
        auto* room = new TPom;
        room->Symbol = symbol;
        room->DesignTemperature = t;
        room->HeatLoss = loss;
        room->HeatGains = gains;
        room->Description = desc;
        picture->RoomList->Insert(room);
        return room;
    }
    TPomObject* AddZone(TPom* room, int32_t x)
    {
        auto* zone = new TPomObject(x, 0, x + 100, 100);
        Add(hvlayer::Rooms, zone);
        room->AddRoomObject(zone);
        return zone;
    }
    // Types the cell as the table window passes it on; answers whether it was accepted, and the
    // error boxes shown meanwhile.
    bool Type(TTabData16* data, int32_t row, int32_t col, const std::string& text, std::string* shown = nullptr)
    {
        tab->SetTabData(data);
        const size_t start = SilentLogText().size();
        const bool ok = tab->PutCellText(row, col, Utf8Decode(text));
        if (shown) *shown = SilentLogText().substr(start);
        return ok;
    }
    size_t ListCount(TDaneList list) const { return doc->Lists[list].Objects.size(); }

    TComponent owner{nullptr};
    std::unique_ptr<TDane> doc;
    THvVectPicture* picture = nullptr;
    TMainDataTables* tables = nullptr;
    TTab16* tab = nullptr;
    TDaneKat* savedCatalog = DaneKat;
};

// A case of one cell: what is typed, whether it is accepted, a part of the message shown (empty:
// none), and what the object holds afterwards.
struct TCellCase {
    int32_t Col;
    std::string Text;
    bool Accepted;
    std::string Message;
    double Stored;
};

void ExpectMessage(const std::string& shown, const std::string& part, const std::string& trace)
{
    if (part.empty())
        EXPECT_EQ(shown, "") << trace;
    else
        EXPECT_NE(shown.find(part), std::string::npos) << trace << ": " << shown;
}

TEST_F(MainDataTablesTest, RoomCellsStoreTheirValuesOrAreRefused)
{
    TPom* room = AddRoom("1", 20, 500, 10, "old");
    AddZone(room, 0);
    ASSERT_EQ(ListCount(dlRooms), 1u);
    const TCellCase cases[] = {
        {1, "56", false, "-60 .. 55", 20},
        {1, "-61", false, "-60 .. 55", 20},
        {1, "abc", false, "", 20},
        {1, "-60", true, "", -60},
        {1, "55", true, "", 55},
        {1, "20,4", true, "", 20},
        {1, "", true, "", EmptySmallInt},
        {2, "999999", true, "", 999999},
        {2, "1000000", false, "0 .. 999999 Вт", 999999},
        {2, "12,5", true, "", 12},
        {2, "", true, "", EmptyInt},
        {3, "1000000", false, "Теплопоступления", 10},
        {3, "-1", false, "Теплопоступления", 10},
        {3, "250", true, "", 250},
    };
    for (const TCellCase& c : cases) {
        const std::string trace = "column " + std::to_string(c.Col) + " '" + c.Text + "'";
        std::string shown;
        EXPECT_EQ(Type(tables->TabData_Pomieszczenia, 0, c.Col, c.Text, &shown), c.Accepted) << trace;
        ExpectMessage(shown, c.Message, trace);
        const double stored = c.Col == 1 ? room->DesignTemperature : c.Col == 2 ? room->HeatLoss : room->HeatGains;
        EXPECT_EQ(stored, c.Stored) << trace;
    }
    EXPECT_TRUE(Type(tables->TabData_Pomieszczenia, 0, 4, "Кухня"));
    EXPECT_EQ(room->Description, "Кухня");
}

TEST_F(MainDataTablesTest, RoomSymbolMovesTheZoneMakesARoomOrDropsTheEmptiedOne)
{
    TPom* one = AddRoom("1", 20, 500, 10, "first");
    TPom* two = AddRoom("2", 16, 300, 0, "second");
    TPomObject* a = AddZone(one, 0);
    TPomObject* b = AddZone(one, 200);
    TPomObject* c = AddZone(two, 400);
    ASSERT_EQ(picture->RoomList->GetCount(), 2);

    // A known symbol: the zone joins that room; the emptied room leaves the list.
    EXPECT_TRUE(Type(tables->TabData_Pomieszczenia, 2, 0, "1"));
    EXPECT_EQ(c->Room, one);
    EXPECT_EQ(picture->RoomList->GetCount(), 1);
    EXPECT_EQ(picture->FindRoom("2"), nullptr);

    // A new symbol (lower case typed): a new room with the old room's values; the old room keeps
    // its other zones.
    EXPECT_TRUE(Type(tables->TabData_Pomieszczenia, 0, 0, " p7 "));
    TPom* made = picture->FindRoom("P7");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(a->Room, made);
    EXPECT_EQ(made->DesignTemperature, 20);
    EXPECT_EQ(made->HeatLoss, 500);
    EXPECT_EQ(made->HeatGains, 10);
    EXPECT_EQ(made->Description, "first");
    EXPECT_EQ(b->Room, one);
    EXPECT_EQ(picture->RoomList->GetCount(), 2);
}

TEST_F(MainDataTablesTest, RadiatorCells)
{
    auto* radiator = static_cast<TGrzejnik*>(Add(hvlayer::Radiators, new TGrzejnik(100, 100)));
    ASSERT_EQ(ListCount(dlRadiators), 1u);
    const TCellCase cases[] = {
        {2, "0,5", false, "1 .. 100", 100}, {2, "100", true, "", 100},    {2, "50", true, "", 50},
        {3, "1,2", false, "", 1.0},          {3, "1,05", true, "", 1.05}, {4, "1,4", true, "", 1.4},
        {4, "1,5", false, "", 1.4},          {5, "100", false, "", 0},   {5, "99,99", true, "", 99.99},
        {6, "0,01", false, "", EmptyReal},   {6, "0,5", true, "", 0.5},  {6, "x", false, "", 0.5},
    };
    for (const TCellCase& c : cases) {
        const std::string trace = "column " + std::to_string(c.Col) + " '" + c.Text + "'";
        std::string shown;
        EXPECT_EQ(Type(tables->TabData_Grzejniki, 0, c.Col, c.Text, &shown), c.Accepted) << trace;
        if (!c.Message.empty()) ExpectMessage(shown, c.Message, trace);
        if (c.Accepted || c.Text == "x") { EXPECT_EQ(shown, "") << trace; }
        if (!c.Accepted && c.Text != "x") { EXPECT_NE(shown, "") << trace; }
        const double stored = c.Col == 2   ? radiator->SharePercent
                               : c.Col == 3 ? radiator->PlacementCoef
                               : c.Col == 4 ? radiator->ShieldingCoef
                               : c.Col == 5 ? radiator->MaxLength
                                            : radiator->Beta;
        EXPECT_DOUBLE_EQ(stored, c.Stored) << trace;
    }
    // Beta goes in without a redraw; the share redraws the radiator.
    const int32_t redraws = tables->ObjectRedraws;
    EXPECT_TRUE(Type(tables->TabData_Grzejniki, 0, 6, "0,6"));
    EXPECT_EQ(tables->ObjectRedraws, redraws);
    EXPECT_TRUE(Type(tables->TabData_Grzejniki, 0, 2, "70"));
    EXPECT_EQ(tables->ObjectRedraws, redraws + 1);

    // A symbol the catalog lacks clears the item and is refused; the room is stored upper-cased.
    std::string shown;
    EXPECT_FALSE(Type(tables->TabData_Grzejniki, 0, 0, "NOSUCH", &shown));
    EXPECT_NE(shown.find("NOSUCH"), std::string::npos) << shown;
    EXPECT_EQ(radiator->CatItem, nullptr);
    EXPECT_EQ(radiator->Symbol, "");
    EXPECT_TRUE(Type(tables->TabData_Grzejniki, 0, 7, " k12 "));
    EXPECT_EQ(radiator->RoomSymbol, "K12");
}

class TTableRadiator : public TDKGrz {
public:
    uint16_t GetRegistrationCode() const override { return 0; }
};

// The size cell asks the catalog whether the radiator of the symbol comes in that size.
TEST_F(MainDataTablesTest, RadiatorSizeCellAsksTheCatalog)
{
    TDaneKat holder("");
    DaneKat = &holder;
    auto* sections = new TTableRadiator();
    sections->SetSymbol("T500");
    sections->SizeKind = 0;
    sections->Rows = {TGrzSizeRow{8}, TGrzSizeRow{10}};
    holder.RadiatorCache->Insert(sections);
    auto* radiator = static_cast<TGrzejnik*>(Add(hvlayer::Radiators, new TGrzejnik(100, 100)));
    struct TSizeCase {
        std::string Symbol;
        std::string Text;
        bool Accepted;
        std::vector<std::string> Messages;
        double Stored;
    };
    const std::string wrongSize = "Неправильно задана величина отопительного прибора.";
    const TSizeCase cases[] = {
        {"T500", "10", true, {}, 10},
        {"T500", "9", false, {wrongSize}, 10},
        {"T500", "0", true, {}, 0},
        {"", "8", false, {"Еще не задан каталожный символ отопительного прибора", wrongSize}, 0},
        {"T600", "8", false, {"не входит отопительный прибор с символом 'T600'", wrongSize}, 0},
    };
    for (const TSizeCase& c : cases) {
        radiator->Symbol = c.Symbol;
        const std::string trace = c.Symbol + " '" + c.Text + "'";
        std::string shown;
        EXPECT_EQ(Type(tables->TabData_Grzejniki, 0, 1, c.Text, &shown), c.Accepted) << trace;
        size_t at = 0;
        for (const std::string& m : c.Messages) {
            at = shown.find(m, at);
            EXPECT_NE(at, std::string::npos) << trace << ": " << shown;
        }
        if (c.Messages.empty()) { EXPECT_EQ(shown, "") << trace; }
        EXPECT_DOUBLE_EQ(radiator->Size, c.Stored) << trace;
    }
}

TEST_F(MainDataTablesTest, PipeCells)
{
    auto* supply = new TPrzewod(0, 0, 100, 0);
    supply->ObjectKind = okSupplyPipe;
    Add(hvlayer::SupplyPipes, supply);
    auto* ret = new TPrzewod(0, 50, 100, 50);
    ret->ObjectKind = okReturnPipe;
    Add(hvlayer::ReturnPipes, ret);
    ASSERT_EQ(ListCount(dlPipes), 2u);
    const size_t retRow = doc->Lists[dlPipes].Objects[0] == ret ? 0 : 1;
    const size_t supRow = 1 - retRow;
    (void)supply;

    struct TPipeCase {
        int32_t Col;
        std::string Text;
        bool Accepted;
        std::string Message;
    };
    const TPipeCase cases[] = {
        {0, "X", false, ""},
        {1, "a", false, "'a'"},
        {1, "Q", false, "'Q'"},
        {1, "P", true, ""},
        {2, "ABCD", false, "3 знака"},
        {2, "A1", true, ""},
        {3, "1Z", true, ""},
        {3, "1/", false, "цифры и буквы"},
        {4, "101", false, "-50 .. 100"},
        {4, "-50", true, ""},
        {6, "1000", false, "Длина участка"},
        {6, "12,5", true, ""},
        {8, "TRO", true, ""},
        {8, "XX", false, "'XX'"},
        {9, "ОТВ", true, ""},
        {9, "X", false, "'X'"},
    };
    for (const TPipeCase& c : cases) {
        const std::string trace = "column " + std::to_string(c.Col) + " '" + c.Text + "'";
        std::string shown;
        EXPECT_EQ(Type(tables->TabData_Przewody, static_cast<int32_t>(retRow), c.Col, c.Text, &shown), c.Accepted)
            << trace;
        ExpectMessage(shown, c.Message, trace);
    }
    EXPECT_EQ(ret->TypeLetter, 'P');
    EXPECT_EQ(ret->Designation.Prefix, 10 * 36 + 1);
    EXPECT_EQ(ret->Designation.Number, -(36 + 35)) << "a return pipe's section is negative";
    EXPECT_EQ(ret->InsulationSoundness, -50);
    EXPECT_DOUBLE_EQ(ret->CalculatedLength, 12.5);
    EXPECT_EQ(ret->BranchCode, 1);
    EXPECT_EQ(ret->BendCode, 1);
    EXPECT_TRUE(Type(tables->TabData_Przewody, static_cast<int32_t>(supRow), 3, "1z"));
    EXPECT_EQ(supply->Designation.Number, 36 + 35);
}

TEST_F(MainDataTablesTest, PipeDiameterGoesThroughTheGeneralDataSymbol)
{
    static int folders = 0;
    const std::string folder = IncludeTrailingPathDelimiter(TempPath("mdt-pipes-" + std::to_string(++folders)));
    ForceDirectories(folder);
    FileSignatureTable16 table;
    table.Signatures[0] = "TDQDKRUR3.00";
    auto pex = MakePipeSeries("PEX", 2, {{16, 0.016, 0.012, 1.0}, {20, 0.02, 0.016, 1.0}}, 0.000007);
    RegisterPipeTestFitting();
    for (const char* fitting : {"REDUKCJA", "ROZSZERZENIE"}) AddPipeTestFitting(*pex->FittingsCatalog, fitting);
    WriteCatalogFile(folder + "RURY.RUR", table, {PipeRecordOf(*pex)});
    auto catalog = std::make_unique<TDaneKat>(folder);
    catalog->OpenFiles();
    DaneKat = catalog.get();
    doc->General->PipeTypes[0].Symbol = "PEX";
    doc->General->PipeTypes[1].Symbol = "";

    auto* pipe = new TPrzewod(0, 0, 100, 0);
    pipe->ObjectKind = okSupplyPipe;
    Add(hvlayer::SupplyPipes, pipe);
    ASSERT_EQ(ListCount(dlPipes), 1u);
    struct TDnCase {
        char Type;
        std::string Text;
        bool Accepted;
        std::string Message;
        int16_t Stored;
    };
    const TDnCase cases[] = {
        {' ', "20", false, "не задан тип труб", static_cast<int16_t>(0x8000)},
        {' ', "0", true, "", 0},
        {'B', "20", false, "для типа труб B", 0},
        {'A', "25", false, "номинальный диаметр участка", 0},
        {'A', "20", true, "", 20},
        {'A', "", true, "", EmptySmallInt},
    };
    for (const TDnCase& c : cases) {
        const std::string trace = std::string("type '") + c.Type + "' dn '" + c.Text + "'";
        pipe->TypeLetter = c.Type;
        std::string shown;
        EXPECT_EQ(Type(tables->TabData_Przewody, 0, 5, c.Text, &shown), c.Accepted) << trace;
        ExpectMessage(shown, c.Message, trace);
        EXPECT_EQ(pipe->Dn, c.Stored) << trace;
    }
    DaneKat = savedCatalog;
}

TEST_F(MainDataTablesTest, TextAlignmentLetters)
{
    auto* text = new v16::TTextObject(10, 10);
    Add(hvlayer::Rooms, text);
    ASSERT_EQ(ListCount(dlTexts), 1u);
    const std::pair<std::string, uint8_t> cases[] = {{"R", 32}, {"r", 0}, {"П", 32}, {"Ц", 16}, {"S", 16},
                                                     {"L", 0},  {"", 0},  {"Z", 0},  {"s", 0}};
    for (const auto& [letter, bits] : cases) {
        EXPECT_TRUE(Type(tables->TabData_Teksty, 0, 1, letter)) << letter;
        EXPECT_EQ(text->TextFlags & (v16::tfCentred16 | v16::tfRightAligned16), bits) << "'" << letter << "'";
    }
    EXPECT_TRUE(Type(tables->TabData_Teksty, 0, 0, "Подвал"));
    EXPECT_EQ(text->Text, "Подвал");
}

TEST_F(MainDataTablesTest, MixingSystemCells)
{
    auto* mixing = static_cast<TZmieszObject*>(Add(hvlayer::MixingSystems, new TZmieszObject(100, 100)));
    ASSERT_EQ(ListCount(dlMixingSystems), 1u);
    const TCellCase cases[] = {
        {0, "24", false, "25 .. 150", EmptyReal}, {0, "25", true, "", 25},        {0, "150", true, "", 150},
        {0, "151", false, "25 .. 150", 150},      {0, "t", false, "", 150},       {1, "999", false, "1000 .. 900000", EmptyReal},
        {1, "1000", true, "", 1000},              {1, "900000", true, "", 900000}, {1, "900001", false, "1000 .. 900000", 900000},
    };
    for (const TCellCase& c : cases) {
        const std::string trace = "column " + std::to_string(c.Col) + " '" + c.Text + "'";
        std::string shown;
        EXPECT_EQ(Type(tables->TabData_Zmiesz, 0, c.Col, c.Text, &shown), c.Accepted) << trace;
        ExpectMessage(shown, c.Message, trace);
        EXPECT_EQ(c.Col == 0 ? mixing->TZmieszDane : mixing->D_dPpump, c.Stored) << trace;
    }
}

TEST_F(MainDataTablesTest, FittingKindReplacement)
{
    struct TKindCase {
        int Old, New;
        bool Replaceable;
    };
    const TKindCase cases[] = {
        {14, 1, true},    {56, 58, false}, {56, 57, true},   {57, 56, true},   {17, 18, true},  {18, 40, false},
        {33, 33, true},   {33, 40, false}, {40, 33, false},  {184, 1, false},  {1, 72, false},  {72, 72, false},
        {182, 188, true}, {181, 181, true}, {188, 181, false}, {65, 66, true}, {1, 65, false},  {31, 32, true},
    };
    for (const TKindCase& c : cases)
        EXPECT_EQ(FittingKindReplaceable(c.Old, c.New), c.Replaceable) << c.Old << " -> " << c.New;
}

TEST_F(MainDataTablesTest, FittingCells)
{
    auto* fitting = static_cast<TArmObject*>(Add(hvlayer::Fittings, new TArmObject(50, 0)));
    fitting->ObjectSubtype = 14;
    fitting->SetSymbol("OLD");
    ASSERT_EQ(ListCount(dlFittings), 1u);
    std::string shown;
    // No catalog knows the symbol: refused, the fitting unchanged.
    EXPECT_FALSE(Type(tables->TabData_Armatura, 0, 0, "NEW", &shown));
    EXPECT_NE(shown.find("NEW"), std::string::npos) << shown;
    EXPECT_EQ(fitting->GetCatSymbol(), "OLD");
    // A fitting of a given Kv keeps its kind.
    EXPECT_TRUE(Type(tables->TabData_Armatura, 0, 0, "KV=2,5"));
    EXPECT_EQ(fitting->GetCatSymbol(), "KV=2,5");
    EXPECT_EQ(fitting->ObjectSubtype, 14);
    EXPECT_FALSE(Type(tables->TabData_Armatura, 0, 2, "1"));
    EXPECT_FALSE(Type(tables->TabData_Armatura, 0, 1, "x"));
    // Kinds that take no size get the empty one without a message.
    fitting->ObjectSubtype = 45;
    fitting->SetDn(15);
    EXPECT_TRUE(Type(tables->TabData_Armatura, 0, 1, "20", &shown));
    EXPECT_EQ(shown, "");
    EXPECT_EQ(fitting->Dn, EmptySmallInt);
    fitting->ObjectSubtype = 14;
    EXPECT_TRUE(Type(tables->TabData_Armatura, 0, 1, "0"));
    EXPECT_EQ(fitting->Dn, 0);
}

TEST_F(MainDataTablesTest, FloorHeatingCells)
{
    auto* floor = static_cast<TGrzPodl*>(Add(hvlayer::FloorHeating, new TGrzPodl(100, 100)));
    ASSERT_EQ(ListCount(dlFloorHeating), 1u);
    const TCellCase cases[] = {
        {1, "0,5", false, "1 .. 100", EmptyReal}, {1, "80", true, "", 80},
        {2, "60", false, "м2", EmptyReal},        {2, "20", true, "", 20},
        {3, "0,6", false, "0.05 .. 0.5", EmptyReal},         {3, "0,15", true, "", 0.15},
        {4, "0,4", false, "м2", EmptyReal},       {4, "5", true, "", 5},
        {5, "0,04", false, "0.05 .. 0.5", EmptyReal},        {5, "0,1", true, "", 0.1},
        {6, "2", false, "K", EmptyReal},          {6, "10", true, "", 10},
    };
    for (const TCellCase& c : cases) {
        const std::string trace = "column " + std::to_string(c.Col) + " '" + c.Text + "'";
        std::string shown;
        EXPECT_EQ(Type(tables->TabData_GrzejnikiPodl, 0, c.Col, c.Text, &shown), c.Accepted) << trace;
        ExpectMessage(shown, c.Message, trace);
        const double stored = c.Col == 1   ? floor->SharePercent
                               : c.Col == 2 ? floor->TotalArea
                               : c.Col == 3 ? floor->GivenSpacing
                               : c.Col == 4 ? floor->GivenBorderArea
                               : c.Col == 5 ? floor->GivenBorderSpacing
                                            : floor->DesignCooling;
        EXPECT_DOUBLE_EQ(stored, c.Stored) << trace;
    }
    // The area correction switch.
    std::string shown;
    EXPECT_TRUE(Type(tables->TabData_GrzejnikiPodl, 0, 10, "Н"));
    EXPECT_FALSE(floor->CorrectsArea());
    EXPECT_TRUE(Type(tables->TabData_GrzejnikiPodl, 0, 10, "Д"));
    EXPECT_TRUE(floor->CorrectsArea());
    EXPECT_FALSE(Type(tables->TabData_GrzejnikiPodl, 0, 10, "X", &shown));
    EXPECT_NE(shown, "");
    EXPECT_TRUE(floor->CorrectsArea());
    // An unknown construction is refused.
    EXPECT_FALSE(Type(tables->TabData_GrzejnikiPodl, 0, 0, "K9", &shown));
    EXPECT_NE(shown.find("K9"), std::string::npos) << shown;
    EXPECT_EQ(floor->ConstructionSymbol, "");
    // With a plan-view counterpart the area cells accept anything and change nothing.
    TGrzPodlRzut plan;
    floor->LinkedObject = &plan;
    EXPECT_TRUE(Type(tables->TabData_GrzejnikiPodl, 0, 2, "60", &shown));
    EXPECT_EQ(shown, "");
    EXPECT_DOUBLE_EQ(floor->TotalArea, 20);
    floor->LinkedObject = nullptr;
}

TEST_F(MainDataTablesTest, OtherReceiverCells)
{
    auto* receiver = static_cast<TOdbInny*>(Add(hvlayer::OtherReceivers, new TOdbInny(100, 100)));
    ASSERT_EQ(ListCount(dlOtherReceivers), 1u);
    const TCellCase cases[] = {
        {0, "999999", true, "", 999999},         {0, "1000000", false, "0 .. 999999 Вт", 999999},
        {0, "", true, "", EmptyInt},             {1, "0,0005", false, "кг/с", EmptyReal},
        {1, "0,25", true, "", 0.25},             {2, "100", false, "1 .. 99", EmptyByte},
        {2, "20", true, "", 20},                 {3, "1000000", false, "Па", EmptyInt},
        {3, "5000", true, "", 5000},             {4, "32767", true, "", 32767},
        {4, "40000", false, "0 .. 32767 л", 32767}, {4, "", true, "", EmptySmallInt},
    };
    for (const TCellCase& c : cases) {
        const std::string trace = "column " + std::to_string(c.Col) + " '" + c.Text + "'";
        std::string shown;
        EXPECT_EQ(Type(tables->TabData_InneOdb, 0, c.Col, c.Text, &shown), c.Accepted) << trace;
        ExpectMessage(shown, c.Message, trace);
        const double stored = c.Col == 0   ? receiver->HeatOutput
                               : c.Col == 1 ? receiver->DesignFlow
                               : c.Col == 2 ? receiver->DesignCooling
                               : c.Col == 3 ? receiver->Resistance
                                            : receiver->Capacity;
        EXPECT_DOUBLE_EQ(stored, c.Stored) << trace;
    }
    EXPECT_TRUE(Type(tables->TabData_InneOdb, 0, 7, "Бассейн"));
    EXPECT_EQ(receiver->Description, "Бассейн");
}

TEST_F(MainDataTablesTest, RowsComeOnlyWithTheDrawing)
{
    TPom* room = AddRoom("1", 20, 500, 10, "old");
    AddZone(room, 0);
    Add(hvlayer::Radiators, new TGrzejnik(100, 100));
    for (TTabData16* data : {tables->TabData_Pomieszczenia, tables->TabData_Grzejniki, tables->TabData_Przewody,
                             tables->TabData_Armatura, tables->TabData_InneOdb, tables->TabData_Teksty,
                             tables->TabData_GrzejnikiPodl, tables->TabData_Zmiesz}) {
        tab->SetTabData(data);
        const int32_t count = data->GetCount();
        EXPECT_FALSE(data->DoInsRow(0));
        EXPECT_FALSE(data->DoDelRow(0));
        EXPECT_EQ(data->GetCount(), count);
        // A row past the list changes nothing and answers nothing.
        EXPECT_TRUE(data->CheckCell(count + 5, 1, "1", "1"));
    }
    EXPECT_EQ(ListCount(dlRooms), 1u);
    EXPECT_EQ(ListCount(dlRadiators), 1u);
}

TEST_F(MainDataTablesTest, PastedBlockRedrawsOnceAtTheEnd)
{
    std::vector<TGrzejnik*> radiators;
    for (int i = 0; i < 4; ++i)
        radiators.push_back(static_cast<TGrzejnik*>(Add(hvlayer::Radiators, new TGrzejnik(100 + 200 * i, 100))));
    ASSERT_EQ(ListCount(dlRadiators), 4u);
    TForm form(nullptr);
    tab->SetParent(&form);
    tab->SetBounds(0, 0, 600, 300);
    tab->SetTabData(tables->TabData_Grzejniki);
    tab->SetPos({2, 0}, false);
    std::string block;
    for (int r = 0; r < 4; ++r) block += "60\t1,05\t1,2\t3\t0,3\r\n";
    Clipboard()->SetAsText(block);
    const int32_t redraws = tables->ObjectRedraws, repaints = tables->PictureRepaints;
    tab->PasteFromClipboard();
    for (TGrzejnik* r : radiators) {
        EXPECT_DOUBLE_EQ(r->SharePercent, 60);
        EXPECT_DOUBLE_EQ(r->Beta, 0.3);
    }
    EXPECT_EQ(tables->ObjectRedraws, redraws) << "no redraw per cell";
    EXPECT_EQ(tables->PictureRepaints, repaints + 1) << "one repaint at the end";
    tab->SetParent(nullptr);
}

TEST_F(MainDataTablesTest, HintsByColumn)
{
    std::string hint;
    tables->TabData_Pomieszczenia->OnGetHint(nullptr, 0, 1, hint);
    EXPECT_EQ(hint, "|Задайте расчетную температуру воздуха в помещении,[°C].");
    tables->TabData_Grzejniki->OnGetHint(nullptr, 0, 6, hint);
    EXPECT_NE(hint.find("Beta"), std::string::npos);
}

} // namespace

namespace {

TEST_F(MainDataTablesTest, TablesAsTheWindowShowsThem)
{
    TPom* room = AddRoom("P1", 20, 1500, 100, "Кухня");
    AddZone(room, 0);
    auto* radiator = static_cast<TGrzejnik*>(Add(hvlayer::Radiators, new TGrzejnik(100, 100)));
    radiator->RoomSymbol = "P1";
    auto* pipe = new TPrzewod(0, 0, 100, 0);
    pipe->ObjectKind = okSupplyPipe;
    pipe->TypeLetter = 'A';
    pipe->Designation = {1, 12};
    Add(hvlayer::SupplyPipes, pipe);
    auto* fitting = static_cast<TArmObject*>(Add(hvlayer::Fittings, new TArmObject(50, 0)));
    fitting->SetSymbol("KV=2,5");
    Add(hvlayer::OtherReceivers, new TOdbInny(300, 100));
    Add(hvlayer::Rooms, new v16::TTextObject(10, 10));
    Add(hvlayer::FloorHeating, new TGrzPodl(400, 100));
    Add(hvlayer::MixingSystems, new TZmieszObject(500, 100));

    // The rooms and fittings headers lose the columns these tables do not show.
    const std::string rooms = tables->TabData_Pomieszczenia->GetHeaderLine(0);
    EXPECT_EQ(rooms.find("Qn"), std::string::npos) << rooms;
    EXPECT_NE(rooms.find("Qдоп"), std::string::npos) << rooms;
    EXPECT_EQ(tables->TabData_Armatura->GetHeaderLine(0).find("Qr,ef"), std::string::npos);

    const std::pair<TTabData16*, const char*> shown[] = {
        {tables->TabData_Pomieszczenia, "rooms"},   {tables->TabData_Armatura, "fittings"},
        {tables->TabData_Grzejniki, "radiators"},   {tables->TabData_Przewody, "pipes"},
        {tables->TabData_InneOdb, "other-receivers"}, {tables->TabData_Teksty, "texts"},
        {tables->TabData_GrzejnikiPodl, "floor-heating"}, {tables->TabData_Zmiesz, "mixing-systems"},
    };
    TForm form(nullptr);
    form.SetBounds(0, 0, 900, 160);
    // As the drawing windows show them: in the program parameters' table font.
    form.Font->Assign(*TableFont);
    tab->SetParent(&form);
    tab->SetAlign(alClient);
    form.Show();
    for (const auto& [data, name] : shown) {
        tab->SetTabData(data);
        Application->ProcessMessages();
        EXPECT_EQ(data->GetCount(), 1) << name;
        EXPECT_FALSE(data->GetLine(0).empty()) << name;
        TBitmap shot(form.ClientWidth(), form.ClientHeight());
        form.PaintTo(shot);
        shot.SaveToFile(ScreenshotPath(std::string("app-data-table-") + name + ".png"));
    }
    EXPECT_NE(tables->TabData_Pomieszczenia->GetLine(0).find("P1"), std::string::npos);
    EXPECT_NE(tables->TabData_Przewody->GetLine(0).find("A"), std::string::npos);
    form.Hide();
    tab->SetParent(nullptr);
}

} // namespace

namespace {

TEST_F(MainDataTablesTest, PipeSizeListNeedsATypeWithACatalogPipe)
{
    auto* pipe = new TPrzewod(0, 0, 100, 0);
    pipe->ObjectKind = okSupplyPipe;
    Add(hvlayer::SupplyPipes, pipe);
    doc->General->PipeTypes[1].Symbol = "";
    tab->SetTabData(tables->TabData_Przewody);
    const std::pair<char, std::string> cases[] = {{' ', "не задан тип труб"}, {'B', "для типа труб B"}};
    for (const auto& [type, message] : cases) {
        pipe->TypeLetter = type;
        const size_t start = SilentLogText().size();
        tables->TabData_Przewody->CellPullDown(tab, 0, "", 20, 40, 0, 0, 5);
        const std::string shown = SilentLogText().substr(start);
        EXPECT_NE(shown.find(message), std::string::npos) << type << ": " << shown;
    }
}

} // namespace

namespace {

TEST_F(MainDataTablesTest, FittingSymbolPullDownsByKindAndMixingVariant)
{
    struct TRoute {
        int Kind, Variant, List;
    };
    const TRoute routes[] = {
        {14, -1, 12}, {1, -1, 16},  {6, -1, 16},  {17, -1, 13}, {40, -1, 13}, {56, -1, 33}, {59, -1, 34},
        {71, -1, 14}, {184, -1, 27}, {188, -1, 25}, {33, -1, 0},  {14, 0, 36},  {14, 9, 37},  {56, 10, 39},
        {56, 11, 38}, {72, 7, 35},  {72, 8, 35},  {14, 4, 0},
    };
    for (const TRoute& r : routes)
        EXPECT_EQ(FittingPaletteList(r.Kind, r.Variant), r.List) << "kind " << r.Kind << " variant " << r.Variant;

    // The cell's pull-down opens the palette list under the table.
    auto* fitting = static_cast<TArmObject*>(Add(hvlayer::Fittings, new TArmObject(50, 0)));
    fitting->ObjectSubtype = 14;
    ASSERT_NE(doc->Palettes, nullptr);
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 200);
    tab->SetParent(&form);
    tab->SetAlign(alClient);
    tab->SetTabData(tables->TabData_Armatura);
    form.Show();
    tables->TabData_Armatura->CellPullDown(tab, 0, "", 20, 80, 20, 0, 0);
    ASSERT_NE(CurrentPullDownKat(), nullptr);
    EXPECT_EQ(CurrentPullDownKat()->List, &doc->Palettes->List(12));
    FreePullDownKat();
    form.Hide();
    tab->SetParent(nullptr);
}

// F1 in a floor heater's construction cell opens the project's constructions form; the line
// chosen there goes into the cell, and Enter stores it through the cell's check.
TEST_F(MainDataTablesTest, HelpKeyOnTheConstructionPicksFromTheProjectsConstructions)
{
    InstallServices();
    for (const auto& [symbol, number] : {std::pair{"K1", 1}, std::pair{"K2", 2}}) {
        auto c = std::make_unique<TDKGrzPodl>();
        c->SetSymbol(symbol);
        c->Number = number;
        doc->FloorConstructions->Insert(c.release());
    }
    auto* floor = static_cast<TGrzPodl*>(Add(hvlayer::FloorHeating, new TGrzPodl(100, 100)));
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 200);
    tab->SetParent(&form);
    tab->SetAlign(alClient);
    tab->SetTabData(tables->TabData_GrzejnikiPodl);
    form.Show();
    const auto click = [](TWinControl* c) {
        const TPoint p{c->GetWidth() / 2, c->GetHeight() / 2};
        SendMouseEvent(c, WM_LBUTTONDOWN, p, ssLeft);
        SendMouseEvent(c, WM_LBUTTONUP, p);
    };
    const auto pressHelp = [&] {
        tab->MoveCursor({0, 0}, true);
        ASSERT_NE(tab->GetEditor(), nullptr);
        // The editor hands F1 to its table; the table may put a new editor in its place.
        SendKeyEvent(tab, VK_F1);
        Pause(100);
    };
    // Left with Cancel: the cell keeps what it had.
    RunFormSteps<TF_GrzPodl>({}, [](TF_GrzPodl& f) { f.SetModalResult(mrCancel); }, pressHelp);
    ASSERT_NE(tab->GetEditor(), nullptr);
    EXPECT_EQ(Trim(tab->GetEditor()->GetText()), "");
    // The second line chosen.
    RunFormSteps<TF_GrzPodl>({[&](TF_GrzPodl& f) {
                                 SendKeyEvent(f.LB_Grzejniki, VK_DOWN);
                                 click(f.Btn_Select);
                             }},
                             [](TF_GrzPodl& f) { f.SetModalResult(mrCancel); }, pressHelp);
    ASSERT_NE(tab->GetEditor(), nullptr);
    EXPECT_EQ(Trim(tab->GetEditor()->GetText()), "K2");
    SendKeyEvent(tab->GetEditor(), VK_RETURN);
    Pause(20);
    EXPECT_EQ(floor->ConstructionSymbol, "K2");
    form.Hide();
    tab->SetParent(nullptr);
}

} // namespace

namespace {

// A cell's pull-down opened with a real click on its editor's button, the list's line or the
// picker's button chosen with a real click: the choice goes through the cell's check into the
// object.
class MainDataListsTest : public MainDataTablesTest {
protected:
    void SetUp() override
    {
        MainDataTablesTest::SetUp();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 900, 240);
        tab->SetParent(form.get());
        tab->SetAlign(alClient);
        form->Show();
    }
    void TearDown() override
    {
        TPullDownSBtnRes::CloseOpenPicker();
        Settle();
        form->Hide();
        tab->SetParent(nullptr);
        MainDataTablesTest::TearDown();
    }
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    }
    // Clicks the button of the editor on the cell.
    void PullDown(TTabData16* data, int32_t row, int32_t col)
    {
        tab->SetTabData(data);
        Settle();
        tab->MoveCursor({col, row}, true);
        TTabEdit16* editor = tab->GetEditor();
        ASSERT_NE(editor, nullptr);
        ClickEditorButton(editor);
        Settle();
    }
    // F1 on the cell with its editor open, as the editor hands the key to the table.
    void PressHelp(int32_t row, int32_t col)
    {
        tab->MoveCursor({col, row}, true);
        ASSERT_NE(tab->GetEditor(), nullptr);
        SendKeyEvent(tab, VK_F1);
        Pause(50);
    }
    // The visible panel the table holds now.
    template <class T>
    T* Open() const
    {
        return VisiblePanel<T>(tab);
    }
    // Clicks the panel's button of that tag (a list's line number or a picker's tag).
    static bool Choose(TPullDownForm16* panel, intptr_t tag)
    {
        const bool clicked = ClickPanelTag(panel, tag);
        Settle();
        return clicked;
    }

    std::unique_ptr<TForm> form;
};

TEST_F(MainDataListsTest, PulledDownChoicesGoThroughTheCellIntoTheObject)
{
    TPom* room = AddRoom("P1", 20, 1500, 100, "");
    AddZone(room, 0);
    auto* pipe = new TPrzewod(0, 0, 100, 0);
    pipe->ObjectKind = okReturnPipe;
    pipe->TypeLetter = 'A';
    Add(hvlayer::ReturnPipes, pipe);
    auto* text = static_cast<v16::TTextObject*>(Add(hvlayer::Rooms, new v16::TTextObject(10, 10)));
    auto* floor = static_cast<TGrzPodl*>(Add(hvlayer::FloorHeating, new TGrzPodl(400, 100)));
    floor->SetStateBit(true);
    ASSERT_TRUE(floor->CorrectsArea());

    struct TCase {
        const char* What;
        TTabData16* Data;
        int32_t Col;
        bool List;  // a value list, else a picker of buttons
        intptr_t Tag;
        std::function<std::string()> Stored;
        std::string Expected;
    };
    const TCase cases[] = {
        {"room temperature", tables->TabData_Pomieszczenia, 1, true, 1,
         [&] { return std::to_string(room->DesignTemperature); }, "8"},
        {"room name", tables->TabData_Pomieszczenia, 4, true, 3, [&] { return room->Description; }, "Кухня"},
        {"pipe type", tables->TabData_Przewody, 1, false, 15, [&] { return std::string(1, pipe->TypeLetter); }, "P"},
        {"branch", tables->TabData_Przewody, 8, false, 4, [&] { return std::to_string(pipe->BranchCode); }, "4"},
        {"bend", tables->TabData_Przewody, 9, false, 1, [&] { return std::to_string(pipe->BendCode); }, "1"},
        {"alignment", tables->TabData_Teksty, 1, false, 2, [&] { return std::to_string(text->TextFlags & 0x30); }, "32"},
        {"area correction", tables->TabData_GrzejnikiPodl, 10, true, 1,
         [&] { return std::string(floor->CorrectsArea() ? "on" : "off"); }, "off"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        PullDown(c.Data, 0, c.Col);
        TPullDownForm16* panel = c.List ? static_cast<TPullDownForm16*>(Open<TFPullDownlist>())
                                        : static_cast<TPullDownForm16*>(Open<TFPullDownChoice>());
        ASSERT_NE(panel, nullptr);
        // The panel drops from the cell, not from the table's corner.
        const TTabEdit16* editor = tab->GetEditor();
        ASSERT_NE(editor, nullptr);
        const TPoint cell = editor->ClientToScreen({0, editor->GetHeight()});
        EXPECT_EQ(panel->GetTop(), cell.Y);
        EXPECT_GE(panel->GetLeft(), cell.X - panel->GetWidth());
        EXPECT_LE(panel->GetLeft(), cell.X + editor->GetWidth());
        ASSERT_TRUE(Choose(panel, c.Tag));
        EXPECT_EQ(c.Stored(), c.Expected);
        EXPECT_EQ(Open<TPullDownForm16>(), nullptr) << "the choice closes the panel";
    }
    // The return pipe's picker shows the return pipe's glyph on its first button.
    PullDown(tables->TabData_Przewody, 0, 1);
    auto* types = Open<TFPullDownRury>();
    ASSERT_NE(types, nullptr);
    const TBitmap* glyph = GlyphsResGlyph("gl_PrzewPow");
    ASSERT_NE(glyph, nullptr);
    ASSERT_NE(types->Buttons.front()->GetGlyph(), nullptr);
    EXPECT_EQ(types->Buttons.front()->GetGlyph()->GetWidth(), glyph->GetWidth());
}

// The text cell is edited in the font of the text's layer; the alignment cell in the table's.
TEST_F(MainDataListsTest, TheTextCellTakesTheTextsFont)
{
    auto* text = static_cast<v16::TTextObject*>(Add(hvlayer::Rooms, new v16::TTextObject(10, 10)));
    TFont font;
    font.SetName("DejaVu Serif");
    text->Layer->SetFont(font);
    ASSERT_NE(tab->Font->GetName(), "DejaVu Serif");
    tab->SetTabData(tables->TabData_Teksty);
    Settle();
    const std::pair<int32_t, std::string> cells[] = {{0, "DejaVu Serif"}, {1, tab->Font->GetName()}};
    for (const auto& [col, name] : cells) {
        tab->MoveCursor({col, 0}, true);
        ASSERT_NE(tab->GetEditor(), nullptr);
        EXPECT_EQ(tab->GetEditor()->Font->GetName(), name) << "column " << col;
    }
}

// The radiator's symbol cell pulls down the palette of the radiator tool of its kind; a fitting
// without a DN empties its DN cell; F1 on a pipe's type picks from the general data's pipe types
// and on the DN of an untyped pipe says that the type is missing.
TEST_F(MainDataListsTest, ListsAndDialogsByKind)
{
    const std::pair<int, int> kinds[] = {{1, 5},  {23, 5}, {2, 1},  {3, 2},  {19, 2}, {4, 3}, {5, 4},  {20, 4},
                                         {6, 6},  {21, 6}, {7, 8},  {10, 8}, {11, 7}, {14, 7}, {22, 9}, {0, 0},
                                         {15, 0}, {24, 0}};
    for (const auto& [kind, list] : kinds) EXPECT_EQ(RadiatorPaletteList(kind), list) << "kind " << kind;

    auto* radiator = static_cast<TGrzejnik*>(Add(hvlayer::Radiators, new TGrzejnik(100, 100)));
    radiator->ObjectSubtype = 2;
    ASSERT_NE(doc->Palettes, nullptr);
    PullDown(tables->TabData_Grzejniki, 0, 0);
    ASSERT_NE(CurrentPullDownKat(), nullptr);
    EXPECT_EQ(CurrentPullDownKat()->List, &doc->Palettes->List(1));
    FreePullDownKat();

    auto* fitting = static_cast<TArmObject*>(Add(hvlayer::Fittings, new TArmObject(50, 0)));
    fitting->ObjectSubtype = 45;
    fitting->SetSymbol("F45");
    fitting->SetDn(20);
    const size_t logStart = SilentLogText().size();
    PullDown(tables->TabData_Armatura, 0, 1);
    EXPECT_NE(SilentLogText().find("F45", logStart), std::string::npos) << SilentLogText().substr(logStart);
    ASSERT_NE(tab->GetEditor(), nullptr);
    EXPECT_EQ(tab->GetEditor()->GetText(), "");
    EXPECT_EQ(Open<TFPullDownlist>(), nullptr);

    auto* pipe = new TPrzewod(0, 0, 100, 0);
    pipe->ObjectKind = okSupplyPipe;
    Add(hvlayer::SupplyPipes, pipe);
    tab->SetTabData(tables->TabData_Przewody);
    Settle();
    const auto pressHelp = [&](int32_t col) {
        tab->MoveCursor({col, 0}, true);
        ASSERT_NE(tab->GetEditor(), nullptr);
        SendKeyEvent(tab, VK_F1);
        Pause(50);
    };
    const size_t dnLog = SilentLogText().size();
    pressHelp(5);
    EXPECT_NE(SilentLogText().find("не задан тип труб", dnLog), std::string::npos) << SilentLogText().substr(dnLog);
    RunFormSteps<TFSelTypRur>({[](TFSelTypRur& f) {
                                  f.Items->MoveCursor({0, 3}, true);
                                  const TPoint p{f.Btn_Wybor->GetWidth() / 2, f.Btn_Wybor->GetHeight() / 2};
                                  SendMouseEvent(f.Btn_Wybor, WM_LBUTTONDOWN, p, ssLeft);
                                  SendMouseEvent(f.Btn_Wybor, WM_LBUTTONUP, p);
                              }},
                              [](TFSelTypRur& f) { f.SetModalResult(mrCancel); }, [&] { pressHelp(1); });
    ASSERT_NE(tab->GetEditor(), nullptr);
    EXPECT_EQ(Trim(tab->GetEditor()->GetText()), "D");
    SendKeyEvent(tab->GetEditor(), VK_RETURN);
    Pause(20);
    EXPECT_EQ(pipe->TypeLetter, 'D');
}

// A panel radiator in a project made with the starter catalogs: the radiator lists of its palettes
// are edited by the resource form's dialog.
class RadiatorListsTest : public MainDataListsTest {
protected:
    void SetUp() override
    {
        MainDataListsTest::SetUp();
        starter.OpenFiles();
        DaneKat = &starter;
        madeResources = !FResource;
        if (madeResources) CreateResourceForm();
        doc->Palettes = std::make_unique<TPullDownSBtnRes>();
        radiator = static_cast<TGrzejnik*>(Add(hvlayer::Radiators, new TGrzejnik(100, 100)));
        radiator->ObjectSubtype = 2;
    }
    void TearDown() override
    {
        if (madeResources) FreeResourceForm();
        MainDataListsTest::TearDown();
    }
    static void Click(TWinControl* c)
    {
        const TPoint p{c->GetWidth() / 2, c->GetHeight() / 2};
        SendMouseEvent(c, WM_LBUTTONDOWN, p, ssLeft);
        SendMouseEvent(c, WM_LBUTTONUP, p);
    }
    // The type cell's list pulled down; «Добавь, удали» on it clicked as the window system gives
    // the click to the panel, the dialog it opens run through the steps (Cancel when they end).
    void EditTheCellsList(std::vector<std::function<void(TFDKMenItems&)>> steps)
    {
        PullDown(tables->TabData_Grzejniki, 0, 0);
        auto* panel = Open<TFPullDownKat>();
        ASSERT_NE(panel, nullptr);
        TSpeedButton* edit = nullptr;
        for (int i = 0; i < panel->ComponentCount(); ++i)
            if (auto* b = dynamic_cast<TSpeedButton*>(panel->Components(i)); b && b->GetCaption() == "Добавь, удали")
                edit = b;
        ASSERT_NE(edit, nullptr);
        RunFormSteps<TFDKMenItems>(std::move(steps), [](TFDKMenItems& f) { f.SetModalResult(mrCancel); }, [&] {
            const TPoint at{edit->GetLeft() + 4, edit->GetTop() + edit->GetHeight() / 2};
            SendMouseEvent(panel, WM_LBUTTONDOWN, at, ssLeft);
            SendMouseEvent(panel, WM_LBUTTONUP, at);
        });
        Settle();
    }

    TDaneKat starter{CatalogDataFolder()};
    bool madeResources = false;
    TGrzejnik* radiator = nullptr;
};

// The radiator type cell's list is the panel radiators' palette: «Добавь, удали» on it opens the
// catalog dialog, in which PL22-600 copied and OK add it to the list (the panel, freed under its
// own click before, took the program down here); the list then offers it and the cell takes it.
TEST_F(RadiatorListsTest, TheRadiatorTypeListTakesWhatTheCatalogDialogCopied)
{
    const std::string wanted = "PL22-600";
    for (int use = 1; use <= 2; ++use) {
        SCOPED_TRACE(use);
        bool copied = false;
        EditTheCellsList(
            {[&](TFDKMenItems& f) {
                 EXPECT_EQ(f.GetCaption(), "Каталожные данные - отопительные приборы");
                 const int line = f.LB_Source->Items->IndexOf(wanted);
                 ASSERT_GE(line, 0) << "the starter catalog offers " << wanted;
                 // PL22-600 alone chosen, as a click on its line leaves it.
                 f.LB_Source->SetItemIndex(line);
                 for (int i = 0; i < f.LB_Source->Count(); ++i) f.LB_Source->SetSelected(i, i == line);
                 if (f.LB_Source->OnClick) f.LB_Source->OnClick(f.LB_Source);
                 Click(f.Btn_Copy);
                 copied = f.LB_Dest->Items->IndexOf(wanted) >= 0;
             },
             [&](TFDKMenItems& f) { Click(f.Btn_OK); }});
        EXPECT_TRUE(copied);
        const TPullDownKatalog& list = doc->Palettes->List(1);
        ASSERT_EQ(list.GetCount(), 1) << "copied again, it is listed once";
        EXPECT_EQ(list.Item(0)->GetSymbol(), wanted);
    }

    PullDown(tables->TabData_Grzejniki, 0, 0);
    ASSERT_TRUE(Choose(Open<TFPullDownKat>(), 0));
    EXPECT_EQ(radiator->Symbol, wanted);
}

// The captions of the buttons a pull-down panel shows.
std::vector<std::string> PanelCaptions(const TPullDownForm16* panel)
{
    std::vector<std::string> captions;
    if (!panel) return captions;
    for (int i = 0; i < panel->ComponentCount(); ++i)
        if (auto* b = dynamic_cast<TSpeedButton*>(panel->Components(i))) captions.push_back(b->GetCaption());
    return captions;
}

bool Holds(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A radiator type chosen in the type cell, with F1 from the catalog window or typed, joins the
// project's list of the type's kind: the cell's list then offers it and the list's dialog shows
// it among the chosen ones. Choosing it again lists it once.
TEST_F(RadiatorListsTest, ARadiatorTypeChosenInTheCellJoinsTheProjectsList)
{
    // F1 in the cell, the symbol's line chosen in the catalog window, Enter.
    const auto chooseWithF1 = [&](const std::string& symbol) {
        tab->SetTabData(tables->TabData_Grzejniki);
        Settle();
        bool found = false;
        RunFormSteps<TFKatalog16>({[&](TFKatalog16& f) {
                                      for (int i = 0; i < f.LB_Items->Count() && !found; ++i) {
                                          f.LB_Items->SetItemIndex(i);
                                          found = f.SelectedSymbol() == symbol;
                                      }
                                      Click(f.Btn_Select);
                                  }},
                                  [](TFKatalog16& f) { f.SetModalResult(mrCancel); }, [&] { PressHelp(0, 0); });
        ASSERT_TRUE(found) << "the catalog window offers " << symbol;
        ASSERT_NE(tab->GetEditor(), nullptr);
        SendKeyEvent(tab->GetEditor(), VK_RETURN);
        Pause(20);
    };
    struct TCase {
        const char* Symbol;
        bool F1;  // else typed
        int List;
        uint8_t Kind;
    };
    const TCase cases[] = {
        {"PL22-600", true, 1, 2},
        {"PL10-300", true, 1, 2},
        {"CZ-580", true, 5, 1},
        {"PL22-600", false, 1, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Symbol) + (c.F1 ? " with F1" : " typed"));
        if (c.F1) chooseWithF1(c.Symbol);
        else ASSERT_TRUE(Type(tables->TabData_Grzejniki, 0, 0, c.Symbol));
        ASSERT_EQ(radiator->Symbol, c.Symbol);
        EXPECT_EQ(radiator->ObjectSubtype, c.Kind);

        const TPullDownKatalog& list = doc->Palettes->List(c.List);
        int listed = 0;
        for (int32_t i = 0; i < list.GetCount(); ++i) listed += list.Item(i)->GetSymbol() == c.Symbol;
        EXPECT_EQ(listed, 1);

        PullDown(tables->TabData_Grzejniki, 0, 0);
        auto* panel = Open<TFPullDownKat>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->List, &list);
        EXPECT_TRUE(Holds(PanelCaptions(panel), c.Symbol));
        bool chosenThere = false;
        EditTheCellsList({[&](TFDKMenItems& f) { chosenThere = f.LB_Dest->Items->IndexOf(c.Symbol) >= 0; }});
        EXPECT_TRUE(chosenThere) << "«Выбранные» of the list's dialog";
    }
    EXPECT_EQ(doc->Palettes->List(1).GetCount(), 2);
    EXPECT_EQ(doc->Palettes->List(5).GetCount(), 1);
}

// F1 in a zone's room cell lists the symbols of the picture's rooms, each with its description
// as hint; the one chosen takes the zone into its room, and the zone's own room, left without a
// zone, goes. Without a room that has a symbol F1 shows the cell's hint.
TEST_F(MainDataListsTest, HelpKeyInAZonesRoomCellListsTheProjectsRooms)
{
    tab->SetTabData(tables->TabData_Pomieszczenia);
    auto* unnamed = AddRoom("", 20, 0, 0, "");
    TPomObject* zone = AddZone(unnamed, 0);
    const auto pressHelp = [&] {
        tab->SetTabData(tables->TabData_Pomieszczenia);
        Settle();
        PressHelp(0, 0);
    };
    const size_t logStart = SilentLogText().size();
    pressHelp();
    EXPECT_EQ(Open<TFPullDownlist>(), nullptr);
    EXPECT_NE(SilentLogText().find("Задайте номер (символ) помещения", logStart), std::string::npos)
        << SilentLogText().substr(logStart);

    TPom* kitchen = AddRoom("101", 20, 1800, 0, "Кухня");
    AddRoom("102", 20, 900, 0, "");
    pressHelp();
    auto* list = Open<TFPullDownlist>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(PanelCaptions(list), (std::vector<std::string>{"101", "102"}));
    std::vector<std::string> hints;
    for (int i = 0; i < list->ComponentCount(); ++i)
        if (auto* b = dynamic_cast<TSpeedButton*>(list->Components(i))) hints.push_back(b->Hint);
    EXPECT_EQ(hints.front(), "|Кухня");
    ASSERT_TRUE(Choose(list, 0));
    EXPECT_EQ(zone->Room, kitchen);
    // The zone's former room had no other zone.
    ASSERT_EQ(picture->RoomList->GetCount(), 2);
    for (int32_t i = 0; i < 2; ++i) EXPECT_NE(static_cast<TPom*>(picture->RoomList->At(i))->Symbol, "");
    std::string line;
    zone->GetTableLine(line);
    EXPECT_EQ(Trim(line.substr(0, line.find("¦"))), "101");

    // On a cell that shows a room the list opens all the same; the kitchen keeps a zone of its own.
    AddZone(kitchen, 200);
    pressHelp();
    ASSERT_TRUE(Choose(Open<TFPullDownlist>(), 1));
    ASSERT_NE(zone->Room, nullptr);
    EXPECT_EQ(zone->Room->Symbol, "102");
    EXPECT_EQ(kitchen->Rectangles.size(), 1u);
}

class TListedFitting : public TDKDzt {
public:
    uint16_t GetRegistrationCode() const override { return 0; }
};

// F1 on a fitting's symbol opens the fittings catalog window offering only the kinds the
// fitting may take; the chosen symbol goes into the cell.
TEST_F(MainDataListsTest, FittingsCatalogWindowOffersTheKindsTheFittingMayTake)
{
    struct TKinds {
        int Kind, Variant;
        std::optional<std::vector<int>> Offered;
    };
    const TKinds table[] = {
        {17, -1, std::vector<int>{17, 18}}, {43, -1, std::vector<int>{43}}, {184, -1, std::vector<int>{184}},
        {57, -1, std::vector<int>{56, 57}}, {81, -1, std::vector<int>{80, 81}}, {188, -1, std::vector<int>{182, 188}},
        {14, -1, std::vector<int>{}},       {14, 9, std::vector<int>{56, 57, 74, 75}},
        {14, 11, std::vector<int>{56, 57}}, {72, 8, std::vector<int>{72, 73}}, {14, 4, std::nullopt},
    };
    for (const TKinds& k : table)
        EXPECT_EQ(FittingCatalogKinds(k.Kind, k.Variant), k.Offered) << "kind " << k.Kind << " variant " << k.Variant;

    TDaneKat holder("");
    DaneKat = &holder;
    for (const auto& [symbol, kind] : {std::pair{"ZW-56", 56}, std::pair{"TV-14", 14}, std::pair{"ZW-57", 57}}) {
        auto* item = new TListedFitting();
        item->SetSymbol(symbol);
        item->TypeCode = static_cast<uint8_t>(kind);
        holder.FittingIndex->Insert(item);
    }
    auto* fitting = static_cast<TArmObject*>(Add(hvlayer::Fittings, new TArmObject(50, 0)));
    fitting->ObjectSubtype = 56;
    tab->SetTabData(tables->TabData_Armatura);
    Settle();
    std::vector<std::string> offered;
    RunFormSteps<TFKatalog16>({[&](TFKatalog16& f) {
                                  for (int i = 0; i < f.LB_Items->Count(); ++i) {
                                      f.LB_Items->SetItemIndex(i);
                                      offered.push_back(f.SelectedSymbol());
                                  }
                                  const TPoint p{f.Btn_Select->GetWidth() / 2, f.Btn_Select->GetHeight() / 2};
                                  SendMouseEvent(f.Btn_Select, WM_LBUTTONDOWN, p, ssLeft);
                                  SendMouseEvent(f.Btn_Select, WM_LBUTTONUP, p);
                              }},
                              [](TFKatalog16& f) { f.SetModalResult(mrCancel); }, [&] { PressHelp(0, 0); });
    EXPECT_EQ(offered, (std::vector<std::string>{"ZW-56", "ZW-57"}));
    ASSERT_NE(tab->GetEditor(), nullptr);
    EXPECT_EQ(Trim(tab->GetEditor()->GetText()), "ZW-57");
}

} // namespace
