// The sample flat of five radiators, opened from its file and calculated by the program's run the
// way the main window's command runs it: the outcome held against a hand calculation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "../../fuzz/ResultsHarness.h"
#include "FlatBlocks.h"
#include "FlatSample.h"
#include "app/DrawingsFrame.h"
#include "app/FRRozwin.h"
#include "app/Fmainadd.h"
#include "app/MainResultTables.h"
#include "calc/CalcCommand.h"
#include "calc/CalcRun.h"
#include "calc/Obieg.h"
#include "calc/FCalcDlg.h"
#include "drawing16/Config.h"
#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "catalog16/CatalogFolders.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "catalog16/Dzt0.h"
#include "catalog16/DztInfo.h"
#include "common/PdfProbe.h"
#include "common/TestUtil.h"
#include "drawing16/BasgrobjLabels.h"
#include "drawing16/Layer16.h"
#include "foundation/EmptyValues.h"
#include "foundation/ErrorItem16.h"
#include "foundation/Symbols.h"
#include "foundation/Symbols16.h"
#include "platform/rtl/SysUtils.h"
#include "model/DOgol.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "model/ResultWindows.h"
#include "tables/Tab16.h"
#include "model/ArmAkces.h"
#include "model/Dane.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "printing/PrintData.h"
#include "results/DMHv16_32Server.h"
#include "model/WArm.h"
#include "model/WNast.h"
#include "model/WOgol.h"
#include "model/WPompa.h"
#include "model/WGrzejnik.h"
#include "model/Wyniki.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/VectPicture16.h"
#include "foundation/Utils16.h"
#include "controls/oxSplits.h"

namespace fs = std::filesystem;

class FlatSample : public testing::Test {
protected:
    void SetUp() override
    {
        // The catalogs as the main window opens them: the starter catalogs beside the program.
        SavedHolder = DaneKat;
        Holder = std::make_unique<TDaneKat>(CatalogDataFolder());
        DaneKat = Holder.get();
        Holder->OpenFiles();
        Holder->KeepDefaultPipes();
        SavedDocument = ProjectDocument;
    }
    void TearDown() override
    {
        FreeResults();
        Doc.reset();
        ProjectDocument = SavedDocument;
        DaneKat = SavedHolder;
        Holder.reset();
    }
    // Opens the project file as the program does.
    void Open(const std::string& file)
    {
        FreeResults();
        ProjectDocument = nullptr;
        Doc.reset();
        Doc = std::make_unique<TDane>(TDane::TLoadFromFile{}, file, false);
        ProjectDocument = Doc.get();
    }
    // A copy of a project of the test data, the sample unless told, in a folder of its own.
    static std::string SampleCopy(const std::string& name, const std::string& project = FlatSampleFile())
    {
        const std::string dir = TempPath(name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string file = dir + "/" + fs::path(project).filename().string();
        fs::copy_file(project, file);
        return file;
    }
    // Runs the calculation command on the open project: the entries of its errors file; how the
    // run ended goes to Outcome.
    std::vector<std::unique_ptr<TErrorItem16>> Calculate()
    {
        TFCalcDlg dialog(nullptr);
        Outcome = CalculateProject(*Doc, dialog, Config().SaveBeforeCalculation);
        EXPECT_NE(Outcome, roNotStarted);
        std::vector<std::unique_ptr<TErrorItem16>> entries;
        const std::string gre = ErrorsFileNameOf(Doc->FileName());
        for (int i = 0; i < ErrorsFileRecordCount(gre); ++i) entries.push_back(ReadErrorsFileRecord(gre, i));
        return entries;
    }
    // A new project of blocks of flats in a folder of its own, saved there.
    bool DrawBlocks(const std::string& name, int storeys, int blocks, bool lobbies = false,
                    const char* setValve = TFlatBlocks::kSetValve, bool manifolds = false)
    {
        const std::string dir = TempPath(name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        FreeResults();
        // As the program does: the old document goes before the new one resets the catalogs' caches.
        ProjectDocument = nullptr;
        Doc.reset();
        Doc = std::make_unique<TDane>();
        Doc->SetFileName(dir + "/blocks.grd");
        ProjectDocument = Doc.get();
        TFlatBlocks drawing(storeys, lobbies, manifolds);
        drawing.SetValve = setValve;
        drawing.Draw(*Doc, blocks);
        return Doc->SaveProject();
    }
    // The sections of a layer of the project's picture, in drawing order.
    template <class T>
    std::vector<T*> Sections(const char* layerName)
    {
        std::vector<T*> found;
        TLayer16* layer = Doc->Pictures.front()->TypedLayer(layerName);
        for (int32_t i = 0; layer && i < layer->Count(); ++i)
            if (auto* s = dynamic_cast<T*>(layer->At(i))) found.push_back(s);
        return found;
    }

    std::unique_ptr<TDane> Doc;
    TRunOutcome Outcome = roNotStarted;

private:
    std::unique_ptr<TDaneKat> Holder;
    TDaneKat* SavedHolder = nullptr;
    TDane* SavedDocument = nullptr;
};

// The sample is what the builder draws and the program saves; HV_WRITE_FLAT_SAMPLE=1 writes it
// anew into the test data first.
TEST_F(FlatSample, FileIsWhatTheBuilderSaves)
{
    const std::string file = TempPath("flat-built/five-radiators.grd");
    fs::create_directories(fs::path(file).parent_path());
    {
        TDane built;
        built.SetFileName(file);
        ProjectDocument = &built;
        BuildFlatSample(built);
        ASSERT_TRUE(built.SaveProject());
        ProjectDocument = nullptr;
    }
    if (const char* write = std::getenv("HV_WRITE_FLAT_SAMPLE"); write && std::string(write) == "1")
    {
        fs::create_directories(fs::path(FlatSampleFile()).parent_path());
        fs::copy_file(file, FlatSampleFile(), fs::copy_options::overwrite_existing);
    }
    const std::string sample = ReadAll(FlatSampleFile());
    ASSERT_FALSE(sample.empty()) << FlatSampleFile();
    EXPECT_TRUE(ReadAll(file) == sample) << "the sample is stale: run with HV_WRITE_FLAT_SAMPLE=1";
}

namespace {

// Hand calculation: the specific heat of water at the mean 70 °C of a 75/65 system (J/(kg K)).
constexpr double HandSpecificHeat = 4190;
// The copper sizes the starter series offers between the pipe type's least and greatest DN.
const int CopperDns[] = {12, 15, 18, 22, 28};
// The thermostatic valve's Kv without presetting (m3/h).
constexpr double OpenThermostaticKv = 0.8;

// The bytes of the results file with the minute of writing blanked: a run writes the date and time
// it finished, as year, month, day, weekday, hour and minute.
std::string WithoutRunTime(std::string bytes)
{
    int year, month, day;
    DecodeDate(Now(), year, month, day);
    std::string date;
    for (int v : {year, month, day}) {
        date += static_cast<char>(v & 0xFF);
        date += static_cast<char>((v >> 8) & 0xFF);
    }
    const size_t at = bytes.find(date);
    if (at == std::string::npos || bytes.find(date, at + 1) != std::string::npos) {
        ADD_FAILURE() << "no single date of writing in the results file";
        return bytes;
    }
    bytes.replace(at, 12, 12, '\0');
    return bytes;
}

}  // namespace

// The run finishes without errors; the radiators take the flows of their rooms' loads, the pipes
// the copper sizes, the thermostatic valves their presettings, and the pump the head of the index
// circuit on top of the boiler's own loss. Saved, reopened and calculated again, the project gives
// the same results file.
TEST_F(FlatSample, CalculatedAsDesigned)
{
    const std::string file = SampleCopy("flat-run");
    Open(file);
    const double boilerLoss = Doc->General->SourcePressureLoss;
    int warnings = 0;
    for (const auto& entry : Calculate()) {
        std::string text;
        entry->GetText(text);
        // Ids above 59000 are errors; the rest are warnings the error list shows in black.
        EXPECT_LE(entry->MessageId, 59000) << text;
        std::cout << "warning " << entry->MessageId << ": " << text << "\n";
        ++warnings;
    }
    RecordProperty("warnings", warnings);

    const auto radiators = Sections<TGrzejnik>(hvlayer::Radiators);
    const auto supply = Sections<TPrzewod>(hvlayer::SupplyPipes);
    const auto back = Sections<TPrzewod>(hvlayer::ReturnPipes);
    ASSERT_EQ(radiators.size(), FlatSampleRooms.size());
    // Each mains holds its riser to the boiler, then per radiator the stretch to its tee and its
    // connection.
    ASSERT_EQ(supply.size(), 1 + 2 * FlatSampleRooms.size());
    ASSERT_EQ(back.size(), supply.size());
    std::vector<double> rings;
    for (size_t j = 0; j < radiators.size(); ++j) {
        const TFlatSampleRoom& room = FlatSampleRooms[j];
        SCOPED_TRACE(std::string("room ") + room.Symbol);
        const TGrzejnik& r = *radiators[j];
        const double g = room.HeatLoss / (HandSpecificHeat * FlatSampleDifference);
        EXPECT_NEAR(r.Flow, g, 0.005 * g);
        std::cout << "radiator " << room.Symbol << ": Q " << room.HeatLoss << " W, hand G " << g * 3600 << " kg/h, run G "
                  << r.Flow * 3600 << " kg/h, output " << r.HeatOutput << " W, size row " << r.SizeRow << "\n";
        // The ring through the radiator: the mains up to its tee and back, its connections, itself.
        double ring = r.PressureLossValue + supply[0]->PressureLossValue + back[0]->PressureLossValue;
        for (size_t k = 0; k <= j; ++k)
            ring += supply[1 + 2 * k]->PressureLossValue + back[1 + 2 * k]->PressureLossValue;
        ring += supply[2 + 2 * j]->PressureLossValue + back[2 + 2 * j]->PressureLossValue;
        rings.push_back(ring);
        std::cout << "  ring loss " << ring << " Pa\n";
    }
    for (const auto* pipes : {&supply, &back})
        for (TPrzewod* pipe : *pipes) {
            SCOPED_TRACE(pipe->ObjectNumber);
            EXPECT_NE(std::find(std::begin(CopperDns), std::end(CopperDns), pipe->PipeDn()), std::end(CopperDns))
                << pipe->PipeDn();
            EXPECT_GT(pipe->PressureLossValue, 0);
        }
    // The thermostatic valves and lockshields sit on the radiators' connections. The index
    // circuit's valve stays fully open; the others are preset to throttle their surplus.
    double index = -1;
    for (size_t j = 0; j < radiators.size(); ++j)
        for (TPrzewod* pipe : {supply[2 + 2 * j], back[2 + 2 * j]}) {
            const char* symbol = pipe == supply[2 + 2 * j] ? FlatSampleThermostaticValve : FlatSampleLockshield;
            bool found = false;
            for (int k = 0; pipe->FittingList && k < pipe->FittingList->Count(); ++k) {
                TDKDzt0* item = (*pipe->FittingList)[k].Item;
                if (item->GetSymbol() != symbol) continue;
                found = true;
                if (pipe == supply[2 + 2 * j]) {
                    EXPECT_NE(item->SettingResult(), EmptyReal) << "radiator " << j + 1 << ": no presetting";
                    if (std::abs(item->Kv(pipe->FittingSizeFor(*item), pipe->VolumeFlow) - OpenThermostaticKv) < 1e-6) {
                        EXPECT_EQ(index, -1) << "one index circuit";
                        index = rings[j];
                    }
                    std::cout << "radiator " << j + 1 << ": " << symbol << " presetting " << item->SettingResult()
                              << ", Kv " << item->Kv(pipe->FittingSizeFor(*item), pipe->VolumeFlow) << "\n";
                }
            }
            EXPECT_TRUE(found) << symbol << " on the connection of radiator " << j + 1;
        }

    ASSERT_GT(index, 0) << "no valve left open";
    // The presets balance every ring to the index circuit.
    for (double ring : rings) EXPECT_NEAR(ring, index, 0.05 * index);

    // The pump of the results: the boiler's loss and the index circuit's.
    ASSERT_TRUE(LoadResults());
    ASSERT_NE(Wyniki, nullptr);
    ASSERT_EQ(Wyniki->Pumps.size(), 1u);
    // Each thermostatic valve and each lockshield makes a line of the presets table.
    ASSERT_EQ(Wyniki->Presets.size(), 2 * FlatSampleRooms.size());
    size_t thermostatic = 0;
    for (auto& preset : Wyniki->Presets) {
        SCOPED_TRACE(preset->GetLine());
        if (preset->GetLine().find(FlatSampleThermostaticValve) != std::string::npos) ++thermostatic;
        // Each line gives the valve's Kv at its setting, its loss and the room it stands in.
        EXPECT_GT(preset->Kv, 0);
        EXPECT_NE(preset->Kv, EmptyReal);
        EXPECT_GT(preset->DP, 0);
        EXPECT_NE(preset->DP, EmptyReal);
        EXPECT_FALSE(preset->RoomText.empty());
    }
    EXPECT_EQ(thermostatic, FlatSampleRooms.size());
    const TWPompa& pump = *Wyniki->Pumps.front();
    std::cout << "pump: dp " << pump.DP << " Pa, head " << pump.Head << " m, index ring " << index << " Pa\n";
    EXPECT_NEAR(pump.DP, boilerLoss + index, 0.5);
    EXPECT_NEAR(pump.Head, pump.DP / (pump.Ro * 9.81), 0.01);
    FreeResults();

    // Saved, reopened, calculated again: the same results but for the minute of writing.
    const std::string results = ReadAll(ResultsFileNameOf(file));
    ASSERT_FALSE(results.empty());
    ASSERT_TRUE(Doc->SaveProject());
    Open(file);
    for (const auto& entry : Calculate()) EXPECT_LE(entry->MessageId, 59000);
    EXPECT_TRUE(WithoutRunTime(ReadAll(ResultsFileNameOf(file))) == WithoutRunTime(results));
}

// The flat as a designer leaves it in the windows: sections without numbers, and the rooms form's
// blank lines (the rows that fill its page) in the room list. Calculated, saved, reopened and
// calculated again, it gives the same results file; the first run's section numbers are kept.
TEST_F(FlatSample, CalculatedAgainAfterReopeningAsDrawnInTheWindows)
{
    const struct {
        const char* Name;
        bool Unnumbered;
        int BlankRooms;
    } cases[] = {{"unnumbered", true, 0}, {"blank-rooms", false, 12}, {"both", true, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = SampleCopy(std::string("flat-reopened-") + c.Name);
        Open(file);
        THvVectPicture& picture = *Doc->Pictures.front();
        for (int i = 0; i < c.BlankRooms; ++i) picture.RoomList->AtInsert(picture.RoomList->GetCount(), new TPom());
        if (c.Unnumbered)
            for (const char* layer : {hvlayer::SupplyPipes, hvlayer::ReturnPipes, hvlayer::Radiators})
                for (TDzialka* s : Sections<TDzialka>(layer)) s->Designation = {};
        for (const auto& entry : Calculate()) EXPECT_LE(entry->MessageId, 59000);
        std::vector<int32_t> numbers;
        for (const char* layer : {hvlayer::SupplyPipes, hvlayer::ReturnPipes, hvlayer::Radiators})
            for (TDzialka* s : Sections<TDzialka>(layer)) numbers.push_back(s->Designation.Number);
        const std::string results = ReadAll(ResultsFileNameOf(file));
        ASSERT_FALSE(results.empty());
        ASSERT_TRUE(Doc->SaveProject());
        Open(file);
        for (const auto& entry : Calculate()) EXPECT_LE(entry->MessageId, 59000);
        std::vector<int32_t> again;
        for (const char* layer : {hvlayer::SupplyPipes, hvlayer::ReturnPipes, hvlayer::Radiators})
            for (TDzialka* s : Sections<TDzialka>(layer)) again.push_back(s->Designation.Number);
        EXPECT_EQ(again, numbers);
        EXPECT_TRUE(WithoutRunTime(ReadAll(ResultsFileNameOf(file))) == WithoutRunTime(results));
    }
}

namespace {

// The cells of a result line between its "¦" marks, trimmed.
std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    size_t from = 0;
    for (size_t at; (at = line.find("¦", from)) != std::string::npos; from = at + std::string("¦").size())
        cells.push_back(Trim(line.substr(from, at - from)));
    cells.push_back(Trim(line.substr(from)));
    return cells;
}

// Each pipe's line: circuit 1 and its section number (return sections shown without their sign),
// its heat load, flow and pressure drop; the mains' first section carries the flat's whole load.
void PipeLinesShowTheirRun(TTabData16& data)
{
    double total = 0;
    for (const TFlatSampleRoom& room : FlatSampleRooms) total += room.HeatLoss;
    int pipes = 0;
    for (int32_t i = 0; i < data.GetCount(); ++i) {
        const std::vector<std::string> c = Cells(data.GetLine(i));
        if (c.size() != 12 || (c[0].find("%R") == std::string::npos && c[0].find("%X") == std::string::npos)) continue;
        SCOPED_TRACE(data.GetLine(i));
        ++pipes;
        EXPECT_EQ(c[2], "1");
        int32_t number = 0;
        EXPECT_EQ(SymbolToInt16(c[3], number), 0);
        EXPECT_TRUE(number >= 1 && number <= 11) << c[3];
        const double q = std::stod(c[6]), g = std::stod(c[7]), dp = c[11].empty() ? -1 : std::stod(c[11]);
        EXPECT_GT(q, 0);
        EXPECT_NEAR(g, q / (HandSpecificHeat * FlatSampleDifference), 0.002 + 0.005 * g);
        EXPECT_GT(dp, 0);
        if (number == 1) { EXPECT_NEAR(q, total, 1); }
    }
    EXPECT_EQ(pipes, 22);
}

}  // namespace

// The result tables the main window opens over the run: circuits, radiators, pipes and the bill of
// materials hold the installation's lines (pictures in the screenshots folder).
TEST_F(FlatSample, ResultTablesShowTheRun)
{
    Open(SampleCopy("flat-tables"));
    for (const auto& entry : Calculate()) EXPECT_LE(entry->MessageId, 59000);
    TComponent owner{nullptr};
    auto* tables = new TMainResultTables(&owner);
    const std::pair<TResultWindow, const char*> shown[] = {
        {TResultWindow::Circuits, "circuits"},
        {TResultWindow::Radiators, "radiators"},
        {TResultWindow::Pipes, "pipes"},
        {TResultWindow::PipeMaterials, "pipe-materials"},
        {TResultWindow::RadiatorMaterials, "radiator-materials"},
        {TResultWindow::FittingMaterials, "fitting-materials"}};
    for (const auto& [kind, name] : shown) {
        SCOPED_TRACE(name);
        TFWResult* window = tables->OpenTable(kind);
        ASSERT_NE(window, nullptr);
        TTabData16* data = tables->SourceOf(kind);
        ASSERT_NE(data, nullptr);
        std::string text;
        for (int32_t i = 0; i < data->GetCount(); ++i) text += data->GetLine(i) + "\n";
        EXPECT_GT(data->GetCount(), 0);
        if (kind == TResultWindow::Radiators || kind == TResultWindow::RadiatorMaterials) {
            EXPECT_NE(text.find(FlatSampleRadiator), std::string::npos) << text;
        }
        if (kind == TResultWindow::Pipes) PipeLinesShowTheirRun(*data);
        if (kind == TResultWindow::FittingMaterials) {
            EXPECT_NE(text.find(FlatSampleThermostaticValve), std::string::npos) << text;
            EXPECT_NE(text.find(FlatSampleLockshield), std::string::npos) << text;
        }
        TBitmap shot(window->ClientWidth(), window->ClientHeight());
        window->PaintTo(shot);
        shot.SaveToFile(ScreenshotPath(std::string("flat-") + name + ".png"));
        window->Close();
        Application->ProcessMessages();
    }
}

// The print of the result tables (Файл > Печать таблицы) over the run: every chosen table on its
// pages, the tables this flat has no equipment for among them, written to a PDF that holds the
// tables' texts.
TEST_F(FlatSample, ResultTablesPrintToPdf)
{
    Open(SampleCopy("flat-print"));
    const auto entries = Calculate();
    for (const auto& entry : entries) EXPECT_LE(entry->MessageId, 59000);
    TComponent owner{nullptr};
    new TMainResultTables(&owner);
    TDM_Hv16_32Server& server = DM_Hv16_32Server();
    server.BuildGroupPrint();
    TGroupPrintData& group = *server.GroupPrintData;
    ASSERT_EQ(group.VisibleMembers().size(), 20u) << "every result table and every bill of materials";
    EXPECT_GE(group.PageCount, static_cast<int32_t>(group.VisibleMembers().size()));
    const std::string pdf = TempPath("flat-print/results.pdf");
    ASSERT_TRUE(group.PrintTo(pdf));
    EXPECT_EQ(PdfPages(pdf), group.PageCount);
    const std::string text = PdfText(pdf);
    for (const std::string& want : {std::string("Итоги - Трубопроводы"), std::string("Итоги - Отопительные приборы"),
                                    std::string("Итоги - Квартирные станции"), std::string("Материалы - Арматура"),
                                    std::string(FlatSampleRadiator), std::string(FlatSampleThermostaticValve)})
        EXPECT_NE(text.find(want), std::string::npos) << want;
    // The job is named after the project.
    EXPECT_NE(PdfInfo(pdf).find("five-radiators.grd - Итоги"), std::string::npos) << PdfInfo(pdf);
    // The error list is the run's, as its window shows it.
    const size_t errorList = text.find("Список ошибок");
    ASSERT_NE(errorList, std::string::npos);
    EXPECT_EQ(text.find("Не найден файл со списком ошибок"), std::string::npos);
    if (entries.empty())
        EXPECT_NE(text.find("1) Во время расчетов не обнаружено ни одной ошибки.", errorList), std::string::npos)
            << text.substr(errorList, 300);
    else
        EXPECT_NE(text.find("1) ", errorList), std::string::npos) << text.substr(errorList, 300);

    // Every column reaches the paper: the general results' lines end in their values (the
    // flat's heat load), the radiators' table keeps its last columns and each radiator's flow.
    auto section = [&text](const std::string& title) {
        const size_t at = text.find(title);
        if (at == std::string::npos) return std::string();
        const size_t end = text.find("Итоги - ", at + title.size());
        return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    };
    const std::string general = section("Итоги - Общие");
    EXPECT_NE(general.find("5500"), std::string::npos) << general;
    const std::string radiators = section("Итоги - Отопительные приборы");
    for (const char* column : {"tп", "dt", "AG", "Beta"}) EXPECT_NE(radiators.find(column), std::string::npos) << column;
    std::vector<double> flows;
    const std::regex number(R"((\d+[.,]\d{5})(?!\d))");
    for (auto it = std::sregex_iterator(radiators.begin(), radiators.end(), number); it != std::sregex_iterator(); ++it) {
        std::string v = (*it)[1];
        std::replace(v.begin(), v.end(), ',', '.');
        flows.push_back(std::stod(v));
    }
    for (const TFlatSampleRoom& room : FlatSampleRooms) {
        const double want = room.HeatLoss / (4190.0 * FlatSampleDifference);
        EXPECT_TRUE(std::any_of(flows.begin(), flows.end(), [want](double g) { return std::fabs(g - want) < 0.005 * want; }))
            << "room " << room.Symbol << ": G " << want << " kg/s not printed\n" << radiators;
    }
}

// The results drawings window over a run of the sample opens on the drawing: each pane shows
// the whole picture, filling most of its width or height. The radiators say what the run chose:
// their labels and the texts of their symbols carry the catalog symbol, the length and the output.
TEST_F(FlatSample, ResultDrawingsOpenOnTheDrawingAndShowTheRunsFigures)
{
    Open(SampleCopy("flat-drawings"));
    // The designer labels the first supply section.
    TPrzewodZ* first = nullptr;
    for (TPrzewodZ* pipe : Sections<TPrzewodZ>(hvlayer::SupplyPipes))
        if (pipe->Designation.Number == 1) first = pipe;
    ASSERT_NE(first, nullptr);
    auto* label = new v16::TLabelObject(first->X, first->Y, first->X + 40, first->Y - 40);
    ASSERT_TRUE(first->GetLabelLayer()->AddObject(label));
    first->AttachObject(label);
    for (const auto& entry : Calculate()) EXPECT_LE(entry->MessageId, 59000);
    ASSERT_TRUE(LoadResults());
    ASSERT_NE(Wyniki, nullptr);
    TComponent owner{nullptr};
    new TMainResultTables(&owner);

    TLayer16& layer = *Wyniki->Picture->TypedLayer(hvlayer::Radiators);
    int radiators = 0;
    for (int32_t i = 0; i < layer.Count(); ++i) {
        auto* r = dynamic_cast<TWGrzejnik*>(layer.At(i));
        if (!r) continue;
        ++radiators;
        SCOPED_TRACE(r->GetRoomSymbol());
        ASSERT_GT(r->HeatOutput, 0);
        ASSERT_GT(r->SizeValue, 0);
        const std::string watts = std::to_string(static_cast<int>(std::nearbyint(r->HeatOutput))) + " Вт";
        std::string line1, line2, size;
        r->LabelTexts(line1, line2);
        EXPECT_EQ(line1, FlatSampleRadiator);
        EXPECT_NE(line2.find(watts), std::string::npos) << line2;
        EXPECT_NE(line2.find(FloatToStrWidth(4, 1, r->SizeValue) + " м"), std::string::npos) << line2;
        r->GetTextLine(1, size);
        EXPECT_EQ(Trim(size), FloatToStrAuto(std::nearbyint(r->SizeValue * 100) / 100) + " м") << size;
    }
    EXPECT_EQ(radiators, static_cast<int>(FlatSampleRooms.size()));
    // The pipe's label shows its section, size and heat load, and its flow once the label format
    // asks for it.
    Doc->LabelMasks[PipeResultLabelMask] |= 16;
    v16::TLabelObject* shownLabel = nullptr;
    TLayer16& labels = *Wyniki->Picture->TypedLayer("Etykiety przewodów");
    for (int32_t i = 0; i < labels.Count(); ++i)
        if (auto* l = dynamic_cast<v16::TLabelObject*>(labels.At(i))) shownLabel = l;
    ASSERT_NE(shownLabel, nullptr);
    auto* pipe = dynamic_cast<TPrzewod*>(shownLabel->Owner);
    ASSERT_NE(pipe, nullptr);
    std::string pipeText;
    shownLabel->GetLabelText(pipeText);
    EXPECT_NE(pipeText.find("dn "), std::string::npos) << pipeText;
    EXPECT_NE(pipeText.find("Q " + FloatToStrWidth(0, 0, pipe->DesignHeat)), std::string::npos) << pipeText;
    EXPECT_NE(pipeText.find("G " + FloatToStrWidth(0, 3, pipe->Flow)), std::string::npos) << pipeText;
    EXPECT_NEAR(pipe->DesignHeat, 5500, 1) << pipeText;

    TF_WynikiRozw form(nullptr);
    form.SetBounds(0, 0, 1200, 800);
    form.Show();
    // The panes are fitted at the repaint that follows the window's sizing, which a loaded machine
    // can hold back.
    ASSERT_TRUE(WaitFor([&] { return !form.L.FitPending && !form.R.FitPending; }, 10000));
    Pause(100);
    TBitmap shot;
    form.GetFormImage(shot);
    shot.SaveToFile(ScreenshotPath("flat-result-drawings.png"));
    for (TDrawingPane* pane : {&form.L, &form.R}) {
        SCOPED_TRACE(pane == &form.L ? "left pane" : "right pane");
        ASSERT_TRUE(pane->Pane->GetVisible());
        TVectPicture16* picture = pane->DrawWnd->GetPicture();
        ASSERT_EQ(picture, Wyniki->Picture);
        TDrawRect16 bounds;
        picture->GetBounds(false, bounds);
        const TDrawRect16 shown = pane->DrawWnd->GetVisibleRect();
        // Within the rounding of the scale: a hundredth of the picture's width.
        const int32_t slack = (bounds.Right - bounds.Left) / 100;
        EXPECT_LE(shown.Left, bounds.Left + slack);
        EXPECT_LE(shown.Top, bounds.Top + slack);
        EXPECT_GE(shown.Right, bounds.Right - slack);
        EXPECT_GE(shown.Bottom, bounds.Bottom - slack);
        const double wide = double(bounds.Right - bounds.Left) / (shown.Right - shown.Left);
        const double high = double(bounds.Bottom - bounds.Top) / (shown.Bottom - shown.Top);
        EXPECT_GT(std::max(wide, high), 0.8) << "picture " << bounds.Left << ".." << bounds.Right << " x " << bounds.Top
                                             << ".." << bounds.Bottom << ", shown " << shown.Left << ".." << shown.Right
                                             << " x " << shown.Top << ".." << shown.Bottom;
    }
}

// The results fuzz target's seeds are results files of real runs over the sample: as designed, at
// 55/40 °C, and with a glycol carrier, diameter correction, flow analysis, raised radiator output
// and the full fittings list. HV_WRITE_FUZZ_SEEDS=1 writes them
// anew; every stored seed must read whole and pass the target's checks.
TEST_F(FlatSample, ResultsSeedsAreRunsOfTheSample)
{
    const std::string seeds = TestDataPath("../../fuzz/seeds/results");
    if (const char* write = std::getenv("HV_WRITE_FUZZ_SEEDS"); write && std::string(write) == "1") {
        const struct {
            const char* Name;
            void (*Change)(TDOgol&);
        } runs[] = {
            {"five-radiators-design.grr", [](TDOgol&) {}},
            {"five-radiators-55-40.grr",
             [](TDOgol& g) {
                 g.SupplyTemperature = 55;
                 g.TemperatureDifference = 15;
             }},
            {"five-radiators-glycol.grr",
             [](TDOgol& g) {
                 g.Carrier = 2;
                 g.Concentration = 30;
                 g.Params.CorrectDiameters = 1;
                 g.Params.AnalyseFlow = 1;
                 g.Params.FullFittingsList = 1;
                 g.Params.IncreaseRadiatorOutput = 1;
             }},
        };
        fs::create_directories(seeds);
        for (const auto& run : runs) {
            SCOPED_TRACE(run.Name);
            const std::string file = SampleCopy("flat-seeds");
            Open(file);
            run.Change(*Doc->General);
            for (const auto& entry : Calculate()) {
                std::string text;
                entry->GetText(text);
                std::cout << run.Name << ": " << entry->MessageId << " " << text << "\n";
            }
            const std::string results = ReadAll(ResultsFileNameOf(file));
            ASSERT_FALSE(results.empty());
            std::ofstream(seeds + "/" + run.Name, std::ios::binary | std::ios::trunc) << results;
        }
    }
    fuzzresults::Folder() = TempPath("flat-seeds-read");
    fs::create_directories(fuzzresults::Folder());
    int read = 0;
    for (const auto& e : fs::directory_iterator(seeds)) {
        SCOPED_TRACE(e.path().string());
        const std::string bytes = ReadAll(e.path().string());
        fs::copy_file(e.path(), fuzzresults::Folder() + "/in.grr", fs::copy_options::overwrite_existing);
        {
            TWyniki results;
            results.ReadResults(fuzzresults::Folder() + "/in.grd");
            EXPECT_TRUE(results.Loaded);
        }
        fuzzresults::RunInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++read;
    }
    EXPECT_GE(read, 3);
}

// Two blocks of six storeys, balanced as drawn: the balancing valves at the risers' feet and on the
// storeys take up what each has over the farthest circuit, the thermostatic valves and lockshields
// the rest, and the flows the analysis finds stay within a tenth of the design flows (no errors).
// What a run's presets take up is not offered again to the runs below it.
TEST_F(FlatSample, BlocksOfFlatsAreBalancedWithoutErrors)
{
    ASSERT_TRUE(DrawBlocks("flat-blocks", 6, 2));
    for (const auto& entry : Calculate()) {
        std::string text;
        entry->GetText(text);
        EXPECT_LE(entry->MessageId, 59000) << text;
    }
    // The balancing valves throttle: fully open is 4 turns.
    std::vector<double> settings;
    for (TPrzewod* pipe : Sections<TPrzewod>(hvlayer::ReturnPipes))
        for (int k = 0; pipe->FittingList && k < pipe->FittingList->Count(); ++k)
            if (TDKDzt0* item = (*pipe->FittingList)[k].Item; item->GetSymbol() == TFlatBlocks::kBalancingValve)
                settings.push_back(item->SettingResult());
    ASSERT_EQ(settings.size(), 2u * (1 + 6));
    EXPECT_LT(*std::min_element(settings.begin(), settings.end()), 4);
}

// A run depends on the drawing alone: calculated again without reopening, the same document posts
// the same messages and writes the same results file (what one run leaves in the general data and
// the network objects must not reach the next). A block of three storeys: its runs are preset; the
// same with manifold flats, whose outlets lengthen their circuits' first sections in each run.
TEST_F(FlatSample, ASecondRunOfTheSameDocumentIsTheFirstAgain)
{
    const auto messages = [this] {
        std::vector<std::string> texts;
        for (const auto& entry : Calculate()) {
            std::string text;
            entry->GetText(text);
            texts.push_back(std::to_string(entry->MessageId) + " " + std::to_string(entry->ObjectNo) + " " + text);
        }
        return texts;
    };
    for (const bool manifolds : {false, true}) {
        SCOPED_TRACE(manifolds ? "manifold flats" : "branch flats");
        ASSERT_TRUE(DrawBlocks("flat-twice", 3, 1, false, TFlatBlocks::kSetValve, manifolds));
        const std::vector<std::string> first = messages();
        const std::string results = WithoutRunTime(ReadAll(ResultsFileNameOf(Doc->FileName())));
        ASSERT_FALSE(results.empty());
        for (int run = 2; run <= 3; ++run) {
            SCOPED_TRACE(run);
            EXPECT_EQ(messages(), first);
            const std::string again = WithoutRunTime(ReadAll(ResultsFileNameOf(Doc->FileName())));
            EXPECT_TRUE(again == results)
                << "first difference at byte "
                << std::mismatch(again.begin(), again.end(), results.begin(), results.end()).first - again.begin();
        }
    }
}

// A shut-off valve of DN15 to DN50 on the boiler's supply main: where the main carries one block it
// is sized within the valve's sizes; where the blocks below it need a larger main, or the designer
// gives it one, the run names the valve and the main's DN and ends with its messages instead of
// asking the valve for a size it lacks.
TEST_F(FlatSample, AValveSmallerThanItsMainIsReported)
{
    struct TCase {
        int Blocks;
        int16_t Dn;  // the main's DN as given; 0: chosen by the run
        bool Reported;
    };
    for (const TCase& c : {TCase{1, 0, false}, TCase{10, 0, true}, TCase{1, 80, true}}) {
        SCOPED_TRACE(std::to_string(c.Blocks) + " blocks, DN " + std::to_string(c.Dn));
        ASSERT_TRUE(DrawBlocks("flat-valve-size", 3, c.Blocks));
        TPrzewod& main = *Sections<TPrzewod>(hvlayer::SupplyPipes).front();
        main.Dn = c.Dn;
        TFlatDrawing(*Doc->Pictures.front()).Valve(main, 5, "BALL");
        ASSERT_TRUE(Doc->SaveProject());
        std::vector<std::string> sized, errors;
        for (const auto& entry : Calculate()) {
            std::string text;
            entry->GetText(text);
            (entry->MessageId == 59169 ? sized : errors).push_back(text);
            EXPECT_TRUE(entry->MessageId <= 59000 || entry->MessageId == 59169) << text;
        }
        EXPECT_EQ(fs::exists(ResultsFileNameOf(Doc->FileName())), !c.Reported);
        if (!c.Reported) {
            EXPECT_TRUE(sized.empty()) << sized.front();
            continue;
        }
        const int dn = DaneKat->SlotSeries(main.SeriesIndex)->GetRowDn(main.DiameterIndex);
        EXPECT_GT(dn, 50);
        const std::string expected = "BALL, находящаяся на участке П/1/1, не дает возможность для использования "
                                     "трубы с номинальным диаметром " + std::to_string(dn) + " мм.";
        EXPECT_EQ(std::count_if(sized.begin(), sized.end(),
                                [&](const std::string& t) { return t.find(expected) != std::string::npos; }),
                  1);
    }
}

// A dirt separator of the starter catalog on the boiler's supply main: the run finds it in the
// catalog, sizes it with the main and ends without errors.
TEST_F(FlatSample, ADirtSeparatorOfTheStarterCatalogIsCalculatedOnTheMain)
{
    ASSERT_TRUE(DrawBlocks("flat-dirt-separator", 3, 1));
    TPrzewod& main = *Sections<TPrzewod>(hvlayer::SupplyPipes).front();
    TFlatDrawing(*Doc->Pictures.front()).Valve(main, 20, "DMUL");
    ASSERT_TRUE(Doc->SaveProject());
    for (const auto& entry : Calculate()) {
        std::string text;
        entry->GetText(text);
        EXPECT_LE(entry->MessageId, 59000) << text;
    }
    EXPECT_NE(ReadAll(ResultsFileNameOf(Doc->FileName())).find("DMUL"), std::string::npos);
}

// Blocks drawn as a designer draws them, without section numbers: the run numbers them, from the
// heat source on, each return pipe with its supply partner's number negated, so that every
// message names its section. A number the designer gave stays, and the new ones follow it.
TEST_F(FlatSample, SectionsLeftWithoutNumbersAreNumberedByTheRun)
{
    for (const int32_t given : {EmptyInt, 7}) {
        SCOPED_TRACE(given);
        ASSERT_TRUE(DrawBlocks("flat-unnumbered", 2, 2));
        std::vector<TDzialka*> sections;
        for (const char* layer : {hvlayer::SupplyPipes, hvlayer::ReturnPipes, hvlayer::Radiators})
            for (TDzialka* s : Sections<TDzialka>(layer)) {
                s->Designation = {};
                sections.push_back(s);
            }
        TPrzewod& main = *Sections<TPrzewod>(hvlayer::SupplyPipes).front();
        main.Designation.Number = given;
        // A valve the main is too large for: its message names the main.
        main.Dn = 80;
        TFlatDrawing(*Doc->Pictures.front()).Valve(main, 5, "BALL");
        ASSERT_TRUE(Doc->SaveProject());
        std::vector<std::string> texts;
        for (const auto& entry : Calculate()) {
            std::string text;
            entry->GetText(text);
            EXPECT_EQ(text.find("/?"), std::string::npos) << text;
            texts.push_back(text);
        }
        const std::string first = given == EmptyInt ? "1" : "7";
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                                [&](const std::string& t) {
                                    return t.find("BALL, находящаяся на участке П/1/" + first + ",") != std::string::npos;
                                }),
                  1);
        EXPECT_EQ(main.Designation.Number, given == EmptyInt ? 1 : 7);
        for (TDzialka* s : sections) {
            SCOPED_TRACE(s->ObjectNumber);
            EXPECT_EQ(s->Designation.Prefix, 1);
            const int32_t n = s->Designation.Number;
            ASSERT_NE(n, EmptyInt);
            EXPECT_EQ(n < 0, s->ObjectKind == okReturnPipe);
            // Spelled in decimal digits, never below the designer's number.
            EXPECT_GE(SymbolToDecimal(std::abs(n)), given == EmptyInt ? 1 : 7);
            if (s->Partner && !s->PartnerMismatch && s->ObjectKind == okReturnPipe) {
                EXPECT_EQ(n, -s->Partner->Designation.Number);
            }
        }
        const std::vector<TPrzewod*> returns = Sections<TPrzewod>(hvlayer::ReturnPipes);
        EXPECT_TRUE(std::any_of(returns.begin(), returns.end(),
                                [&](const TPrzewod* p) { return p->Designation.Number == -main.Designation.Number; }))
            << "the main return pairs with the main";
        EXPECT_TRUE(Doc->IsModified()) << "the numbers are the project's to save";
    }
}

// Blocks whose entrance halls are heated by floor-heating loops behind a three-way mixing set of
// the starter catalog: the run designs the loops at the set's temperature, the hall's load shared
// between them, and posts no error (the valve on each set's return takes up what the storeys
// above leave the hall).
TEST_F(FlatSample, HallsOnFloorHeatingBehindAMixingSet)
{
    constexpr int blocks = 2;
    ASSERT_TRUE(DrawBlocks("flat-halls", 3, blocks, true));
    for (const auto& entry : Calculate()) {
        std::string text;
        entry->GetText(text);
        EXPECT_LE(entry->MessageId, 59000) << text;
    }
    EXPECT_TRUE(fs::exists(ResultsFileNameOf(Doc->FileName())));
    EXPECT_NE(Outcome, roStopped);
    const auto loops = Sections<TGrzPodl>(hvlayer::FloorHeating);
    ASSERT_EQ(loops.size(), static_cast<size_t>(blocks * TFlatBlocks::kLoops));
    for (TGrzPodl* loop : loops) {
        // The set's water, a little cooler for the circuit's heat loss on the way.
        EXPECT_NEAR(loop->InletTemperature(), TFlatBlocks::kMixedSupply - 0.5, 0.5);
        EXPECT_GT(loop->Flow, 0);
        EXPECT_GT(loop->Area, 0);
        // The hall's loss less what the pipes passing through it give, shared by its loops.
        EXPECT_GT(loop->HeatOutput, 0.5 * TFlatBlocks::kHallLoss / TFlatBlocks::kLoops);
        EXPECT_LT(loop->HeatOutput, 1.1 * TFlatBlocks::kHallLoss / TFlatBlocks::kLoops);
    }
}

// The pressure a mixing set's primary run has over the set is warned about when the presettable
// fittings of that run cannot take it up: with no valve on the run each hall's set is told the
// whole pressure; a valve of enough reach takes it up (its preset steps leave a little, which is
// not told).
TEST_F(FlatSample, APressureBeforeAMixingSetItsRunCannotTakeIsWarned)
{
    struct TCase {
        int Blocks;
        const char* Valve;
    };
    for (const TCase& c : {TCase{1, nullptr}, TCase{1, TFlatBlocks::kSetValve}, TCase{3, nullptr}}) {
        SCOPED_TRACE(std::to_string(c.Blocks) + " blocks, " + (c.Valve ? c.Valve : "no valve"));
        ASSERT_TRUE(DrawBlocks("flat-set-excess", 3, c.Blocks, true, c.Valve));
        std::vector<double> excess;
        for (const auto& entry : Calculate()) {
            std::string text;
            entry->GetText(text);
            if (entry->MessageId == 60066) {
                excess.push_back(entry->Value1);
                EXPECT_NE(text.find("dPизб"), std::string::npos) << text;
            } else {
                EXPECT_LE(entry->MessageId, 59000) << text;
            }
        }
        if (c.Valve) {
            EXPECT_TRUE(excess.empty());
            continue;
        }
        ASSERT_EQ(excess.size(), static_cast<size_t>(c.Blocks));
        // The storeys' circuits above the hall need some kPa more than the set does, less than the
        // pump gives.
        for (double dp : excess) {
            EXPECT_GT(dp, 500);
            EXPECT_LT(dp, 20000);
        }
    }
}

// A mixing set whose pipes are larger than its mixing valve comes in (DN20 to DN32): the valve is
// asked at its own sizes, and where it has none for the pipe the run names the valve and the
// pipe's DN instead of asking it for a size it lacks.
TEST_F(FlatSample, AMixingValveSmallerThanItsPrimaryIsReported)
{
    struct TCase {
        int16_t Dn;  // of the set's primary pipes, given
        bool Reported;
    };
    for (const TCase& c : {TCase{32, false}, TCase{80, true}}) {
        SCOPED_TRACE("DN " + std::to_string(c.Dn));
        // Without the valve on the set's return, which comes in the flats' small sizes only (the
        // pressure left before the set is then told).
        ASSERT_TRUE(DrawBlocks("flat-mixing-valve-size", 3, 1, true, nullptr));
        // The pipes at the set's connectors: primary in at (mx, my), secondary out 20 to the right,
        // primary out 20 and secondary in 10 to the left.
        const int32_t mx = TFlatBlocks::kFirstRiser + 150, my = TFlatBlocks::kEdge + 180;
        int joined = 0;
        for (const char* layer : {hvlayer::SupplyPipes, hvlayer::ReturnPipes})
            for (TPrzewod* pipe : Sections<TPrzewod>(layer))
                for (const auto& [x, y] :
                     {std::pair{pipe->X, pipe->Y}, std::pair{pipe->X + pipe->DX, pipe->Y + pipe->DY}})
                    if (y == my && (x == mx || x == mx + 20 || x == mx - 20 || x == mx - 10)) {
                        pipe->TypeLetter = 'A';
                        pipe->Dn = c.Dn;
                        ++joined;
                    }
        ASSERT_EQ(joined, 4);
        ASSERT_TRUE(Doc->SaveProject());
        std::vector<std::string> sized;
        for (const auto& entry : Calculate()) {
            std::string text;
            entry->GetText(text);
            EXPECT_EQ(text.find("TDynArray"), std::string::npos) << text;
            if (entry->MessageId == 59169) sized.push_back(text);
            else EXPECT_TRUE(entry->MessageId <= 59000 || entry->MessageId == 60066) << text;
        }
        if (!c.Reported) {
            EXPECT_TRUE(sized.empty()) << sized.front();
            EXPECT_TRUE(fs::exists(ResultsFileNameOf(Doc->FileName())));
            continue;
        }
        ASSERT_FALSE(sized.empty());
        EXPECT_NE(sized.front().find(std::string(TFlatBlocks::kMixingValve) + ", находящаяся на участке"),
                  std::string::npos)
            << sized.front();
        EXPECT_NE(sized.front().find("номинальным диаметром 80 мм"), std::string::npos) << sized.front();
    }
}

// Blocks whose last flat on every storey is fed from a supply and a return manifold of the starter
// catalog, each radiator on a circuit of its own: the run posts no error, hands each manifold's flow
// to its circuits, takes the manifold's loss on each circuit, and presets the circuits' valves to
// balance the near rooms against the far ones.
TEST_F(FlatSample, ManifoldFlatsAreCalculatedClean)
{
    constexpr int blocks = 2, storeys = 3;
    ASSERT_TRUE(DrawBlocks("flat-manifolds", storeys, blocks, false, TFlatBlocks::kSetValve, true));
    for (const auto& entry : Calculate()) {
        std::string text;
        entry->GetText(text);
        EXPECT_LE(entry->MessageId, 59000) << text;
    }
    EXPECT_TRUE(fs::exists(ResultsFileNameOf(Doc->FileName())));
    const auto manifolds = Sections<TRozdzielaczObject>(hvlayer::Fittings);
    ASSERT_EQ(manifolds.size(), static_cast<size_t>(2 * blocks * storeys));
    const auto hasManifold = [](TPrzewod& pipe) {
        for (int k = 0; pipe.FittingList && k < pipe.FittingList->Count(); ++k)
            if ((*pipe.FittingList)[k].Item->GetSymbol() == TFlatBlocks::kManifold) return true;
        return false;
    };
    for (TRozdzielaczObject* manifold : manifolds) {
        SCOPED_TRACE(manifold->ObjectNumber);
        ASSERT_EQ(manifold->Outlets.size(), static_cast<size_t>(TFlatBlocks::kRooms + 1));
        // The main ends at the bar's left end; the circuits leave the outlets below it.
        TPrzewod* main = nullptr;
        std::vector<TPrzewod*> circuits;
        for (v16::TConnector* outlet : manifold->Outlets)
            for (TGraphObject16* o : outlet->Attached)
                if (auto* pipe = dynamic_cast<TPrzewod*>(o))
                    (outlet->Y == manifold->Y ? main : circuits.emplace_back()) = pipe;
        ASSERT_NE(main, nullptr);
        ASSERT_EQ(circuits.size(), static_cast<size_t>(TFlatBlocks::kRooms));
        EXPECT_FALSE(hasManifold(*main));
        double carried = 0;
        for (TPrzewod* circuit : circuits) {
            EXPECT_GT(circuit->Flow, 0);
            carried += circuit->Flow;
            EXPECT_TRUE(hasManifold(*circuit)) << "circuit " << circuit->ObjectNumber;
        }
        EXPECT_NEAR(carried, main->Flow, 1e-9 * main->Flow);
    }
    // The thermostatic valves of the circuits are preset, the near rooms' more closed than the far.
    std::vector<double> settings;
    for (TPrzewod* pipe : Sections<TPrzewod>(hvlayer::SupplyPipes)) {
        if (pipe->TypeLetter != 'D') continue;
        for (int k = 0; pipe->FittingList && k < pipe->FittingList->Count(); ++k)
            if (TDKDzt0* item = (*pipe->FittingList)[k].Item; item->GetSymbol() == FlatSampleThermostaticValve)
                settings.push_back(item->SettingResult());
    }
    ASSERT_EQ(settings.size(), static_cast<size_t>(blocks * storeys * TFlatBlocks::kRooms));
    for (double setting : settings) EXPECT_NE(setting, EmptyReal);
    EXPECT_LT(*std::min_element(settings.begin(), settings.end()), *std::max_element(settings.begin(), settings.end()));
    // The results read back through the manifolds: a line of the presets table for each
    // thermostatic valve, each lockshield and each balancing valve (at the risers' feet and on
    // the storeys).
    ASSERT_TRUE(LoadResults());
    ASSERT_NE(Wyniki, nullptr);
    EXPECT_EQ(Wyniki->Presets.size(), 2 * Sections<TGrzejnik>(hvlayer::Radiators).size() + blocks * (1 + storeys));
    // Each manifold finds its catalog item on its circuits and makes a line of the fittings table.
    ASSERT_FALSE(Wyniki->Pictures.empty());
    TLayer16& fittings = *Wyniki->Pictures.front()->TypedLayer(hvlayer::Fittings);
    size_t lines = 0;
    for (int32_t i = 0; i < fittings.Count(); ++i)
        if (auto* result = dynamic_cast<TWRozdzielaczObject*>(fittings.At(i))) {
            const std::string line = result->GetLine();
            EXPECT_NE(line.find(std::string(TFlatBlocks::kManifold) + " "), std::string::npos) << line;
            // Both stand in the flat's first room.
            EXPECT_NE(line.find("." + std::to_string(TFlatBlocks::kManifoldFlat) + "." + FlatSampleRooms[0].Symbol + "¦"),
                      std::string::npos)
                << line;
            EXPECT_NE(line.find("¦  " + std::to_string(TFlatBlocks::kManifoldDn) + " ¦"), std::string::npos) << line;
            ++lines;
        }
    EXPECT_EQ(lines, manifolds.size());
    FreeResults();
}

namespace {

// The figures of a result line: its value cells ("%C") without the cell code, trimmed.
std::vector<std::string> Figures(const std::string& line)
{
    std::vector<std::string> figures;
    for (const std::string& cell : Cells(line))
        if (cell.rfind("%C", 0) == 0) figures.push_back(Trim(cell.substr(2)));
    return figures;
}

// The general results table as the window shows it over the results read back.
std::vector<std::string> GeneralResultLines()
{
    TComponent owner{nullptr};
    auto* tables = new TMainResultTables(&owner);
    TFWResult* window = tables->OpenTable(TResultWindow::General);
    TTabData16* data = tables->SourceOf(TResultWindow::General);
    std::vector<std::string> lines;
    for (int32_t i = 0; data && i < data->GetCount(); ++i) lines.push_back(data->GetLine(i));
    if (window) window->Close();
    Application->ProcessMessages();
    return lines;
}

const char* const ManifoldDesign = "flat/manifold-three-rooms.grd";

}  // namespace

// The general results of a run, written to the results file, read back and shown: the flow Gо is
// the main supply section's, and every line the run has figures for shows them. Some of them may be
// 0 (the rooms and radiators past the limits, a buffer's reserve, dPgmin with every radiator at one
// height); the source's winter and summer outputs are those of designs with flat stations.
TEST_F(FlatSample, GeneralResultsShowTheRunsFigures)
{
    const struct {
        int Line;
        bool AboveZero;
    } filled[] = {{6, true},   {7, true},   {11, true},  {19, true},  {20, false}, {21, true},
                  {22, true},  {23, true},  {24, true},  {25, false}, {30, false}, {31, false},
                  {32, true},  {35, false}, {38, false}, {39, false}, {40, true}};
    for (const std::string& project : {FlatSampleFile(), TestDataPath(ManifoldDesign)}) {
        SCOPED_TRACE(project);
        Open(SampleCopy("flat-general", project));
        for (const auto& entry : Calculate()) EXPECT_LE(entry->MessageId, 59000);
        TPrzewod* main = nullptr;
        for (TPrzewod* pipe : Sections<TPrzewod>(hvlayer::SupplyPipes))
            if (!pipe->Parent) main = pipe;
        ASSERT_NE(main, nullptr);
        ASSERT_GT(main->Flow, 0);

        ASSERT_TRUE(LoadResults());
        EXPECT_NEAR(Wyniki->General->GetSummary(TDOgol::SummaryMainFlow), main->Flow, 0.01 * main->Flow);
        const std::vector<std::string> lines = GeneralResultLines();
        ASSERT_EQ(lines.size(), static_cast<size_t>(TWOgol::LineCount));
        for (const auto& f : filled) {
            SCOPED_TRACE(lines[static_cast<size_t>(f.Line)]);
            const std::vector<std::string> figures = Figures(lines[static_cast<size_t>(f.Line)]);
            ASSERT_FALSE(figures.empty());
            for (const std::string& figure : figures) {
                ASSERT_FALSE(figure.empty());
                EXPECT_GE(std::stod(figure), 0);
                if (f.AboveZero) { EXPECT_GT(std::stod(figure), 0); }
            }
        }
        // Shown with three decimals.
        EXPECT_NEAR(std::stod(Figures(lines[21]).front()), main->Flow, 0.0005);
        // dPgmin: the gravitational pressure between the highest and the lowest circuit (all
        // radiators stand at one height here).
        double lowest = 1e6, highest = -1e6;
        for (int32_t i = 0; i < Wyniki->Circuits->GetCount(); ++i) {
            lowest = std::min(lowest, Wyniki->Circuits->Circuit(i)->Height);
            highest = std::max(highest, Wyniki->Circuits->Circuit(i)->Height);
        }
        const TDOgol& general = *Doc->General;
        const double supply = general.SupplyTemperature;
        const double drg =
            (HeatCarrierDensity(supply - general.TemperatureDifference) - HeatCarrierDensity(supply)) * 9.81;
        EXPECT_NEAR(std::stod(Figures(lines[20]).front()), (highest - lowest) * drg, 0.5);
        FreeResults();
    }
}

// A manifold's DN is that of its bar: its branches take the sizes their own flows need. Each pipe
// gets the first size of its pipe type, from the type's least DN up and among the sizes its
// fittings take, whose unit loss is within Rmax and whose velocity is within the size's limit
// (at most 1.5 m/s). In this design (type PE-X/Al/PE-X 14 to 32, Rmax 150 Pa/m) the branches of
// the 1800, 900 and 600 W radiators get the least size, 14, and the mains to the manifolds 20.
TEST_F(FlatSample, ManifoldBranchesAreSizedForTheirOwnFlows)
{
    Open(SampleCopy("flat-manifold-sizes", TestDataPath(ManifoldDesign)));
    for (const auto& entry : Calculate()) EXPECT_LE(entry->MessageId, 59000);
    const TDOgol& general = *Doc->General;
    ASSERT_EQ(general.Params.Rmax, 150);
    std::vector<TGrzejnik*> radiators = Sections<TGrzejnik>(hvlayer::Radiators);
    ASSERT_EQ(radiators.size(), 3u);
    std::sort(radiators.begin(), radiators.end(), [](TGrzejnik* a, TGrzejnik* b) { return a->Flow > b->Flow; });
    const struct {
        double Heat;  // W of the radiator's room
        int Dn;
    } branches[] = {{1800, 14}, {900, 14}, {600, 14}};
    constexpr int MainsDn = 20;
    const double t = general.SupplyTemperature - general.TemperatureDifference / 2.0;
    std::vector<int> branchSections(std::size(branches));
    int mains = 0;
    for (const char* layer : {hvlayer::SupplyPipes, hvlayer::ReturnPipes})
        for (TPrzewod* pipe : Sections<TPrzewod>(layer)) {
            SCOPED_TRACE(pipe->ObjectNumber);
            int expected = MainsDn;
            for (size_t k = 0; k < std::size(branches); ++k)
                if (std::abs(pipe->Flow - radiators[k]->Flow) < 1e-9) {
                    SCOPED_TRACE(branches[k].Heat);
                    EXPECT_NEAR(radiators[k]->Flow * HandSpecificHeat * general.TemperatureDifference, branches[k].Heat, 0.01 * branches[k].Heat);
                    expected = branches[k].Dn;
                    ++branchSections[k];
                }
            if (expected == MainsDn) ++mains;
            EXPECT_EQ(pipe->PipeDn(), expected);
            // The selection's rule on the series: the size passes both limits, no smaller one of
            // the type that the pipe's fittings take does.
            const TDKRur& series = *DaneKat->SlotSeries(pipe->SeriesIndex);
            const double volume = pipe->VolumeFlow / 3600;
            const double k = DaneKat->SlotRoughness(pipe->SeriesIndex) / 1000, s = DaneKat->SlotScale(pipe->SeriesIndex) / 1000;
            const auto passes = [&](int row) {
                const double vMax = std::min(series.RowMaxVelocity(row) * DaneKat->SlotMaxFactor(pipe->SeriesIndex), 1.5);
                return series.Velocity(row, volume, s) <= vMax &&
                       series.UnitPressureLoss(row, volume, t, k, s) <= general.Params.Rmax;
            };
            EXPECT_TRUE(passes(pipe->DiameterIndex));
            for (int row = DaneKat->SlotLowestRow(pipe->SeriesIndex); row < pipe->DiameterIndex; ++row)
                if (pipe->AdmissibleSizes() & (1u << row)) { EXPECT_FALSE(passes(row)) << "row " << row; }
        }
    for (int n : branchSections) EXPECT_GE(n, 2) << "a supply and a return section";
    EXPECT_GE(mains, 2);
}
