// Printing and spreadsheet export of a long table: paginating 100,000 lines of an older table
// beside a plain walk that fetches the same lines, exporting 70,000 lines to a workbook beside
// writing the same texts into unformatted cells, and printing 50 pages of a result table into a
// PDF file as vector pages beside pages of pixels at the printer's resolution (how pages were
// printed before): time and file size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/Units.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/PdfView.h"
#include "platform/gui/Printers.h"
#include "platform/rtl/Files.h"
#include "printing/ExcelExport.h"
#include "printing/PrintData.h"
#include "printing/XlsWorkbook.h"
#include "tables/Tab16.h"
#include "tables/Tab16Interface.h"

namespace {

std::string BenchLine(int32_t row)
{
    char text[96];
    std::snprintf(text, sizeof text, "%6d¦line %-6d¦%d,5  ¦%8.2f", row + 1, row + 1, row % 7, row * 0.37);
    return text;
}

struct BenchTable {
    explicit BenchTable(int32_t count) : Count(count)
    {
        Data.SetHeaderLines({"Nr    ¦Opis       ¦Moc  ¦Masa    ", "      ¦           ¦W    ¦kg      "});
        Data.LoadFromStrings();
        Data.OnGetCount = [this](TObject*, int32_t& c) { c = Count; };
        Data.OnGetLine = [](TObject*, int32_t row, std::string& line) { line = BenchLine(row); };
        Source.SetTabData16(&Data);
        Print.SetLinesData(&Source);
        Print.SetPageLayOut(&Layout);
    }
    int32_t Count;
    TTabData16 Data{nullptr};
    TTabData16Interface Source{nullptr};
    TPageLayOut Layout;
    TLinesPrintData Print{nullptr};
};

// Every line fetched and measured, as the pagination reads them.
void PlainLineWalk(benchmark::State& state)
{
    const auto count = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        size_t chars = 0;
        for (int32_t i = 0; i < count; ++i) chars += BenchLine(i).size();
        benchmark::DoNotOptimize(chars);
    }
}

void Paginate(benchmark::State& state)
{
    BenchTable table(static_cast<int32_t>(state.range(0)));
    int32_t pages = 0;
    for (auto _ : state) pages = table.Print.Recount();
    state.counters["pages"] = pages;
}

// The same texts into cells without fonts, borders, merges or page set-up.
void PlainWorkbook(benchmark::State& state)
{
    const auto count = static_cast<int32_t>(state.range(0));
    const std::string file = (std::filesystem::temp_directory_path() / "bench-plain.xls").string();
    for (auto _ : state) {
        TXlsWorkbook book;
        TXlsSheet* sheet = nullptr;
        for (int32_t i = 0; i < count; ++i) {
            if (i % 60000 == 0) sheet = &book.AddSheet("Plain");
            const int32_t row = i % 60000;
            sheet->SetNumber(row, 0, i + 1, 15);
            sheet->SetText(row, 1, "line " + std::to_string(i + 1), 15);
            sheet->SetNumber(row, 2, i % 7 + 0.5, 15);
            sheet->SetNumber(row, 3, i * 0.37, 15);
        }
        book.SaveToFile(file);
    }
    DeleteFile(file);
}

void ExportTable(benchmark::State& state)
{
    BenchTable table(static_cast<int32_t>(state.range(0)));
    const std::string file = (std::filesystem::temp_directory_path() / "bench-export.xls").string();
    for (auto _ : state) {
        TExcelExport exporter;
        exporter.PrintData = &table.Print;
        exporter.SheetName = "Table";
        if (!exporter.ExportToFile(file)) state.SkipWithError("the export failed");
    }
    DeleteFile(file);
}

constexpr int32_t kPdfPages = 50;

// A result table of kPdfPages pages.
struct PdfTable : BenchTable {
    PdfTable() : BenchTable(1)
    {
        Print.Recount();
        Count = kPdfPages * (Print.LinesPerPage - 2);
    }
};

void PdfCounters(benchmark::State& state, const std::string& file)
{
    state.counters["pages"] = PdfPageCount(file);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}

void PdfVectorPages(benchmark::State& state)
{
    PdfTable table;
    const std::string file = (std::filesystem::temp_directory_path() / "bench-vector.pdf").string();
    for (auto _ : state)
        if (!table.Print.PrintTo(file)) state.SkipWithError("nothing printed");
    PdfCounters(state, file);
    DeleteFile(file);
}

// Each page drawn into pixels at the printer's resolution, then the pictures printed.
void PdfRasterPages(benchmark::State& state)
{
    PdfTable table;
    const std::string file = (std::filesystem::temp_directory_path() / "bench-raster.pdf").string();
    for (auto _ : state) {
        const auto pages = table.Print.RenderPages(Printer()->GetResolution());
        TPrinter job;
        job.FileName = file;
        job.BeginDoc();
        for (size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) job.NewPage();
            job.GetCanvas()->Draw(0, 0, *pages[i]->ToBitmap());
        }
        job.EndDoc();
    }
    PdfCounters(state, file);
    DeleteFile(file);
}

}  // namespace

BENCHMARK(PdfVectorPages)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PdfRasterPages)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainLineWalk)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Paginate)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainWorkbook)->Arg(70000)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportTable)->Arg(70000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // No catalog files beside the benchmark: their boxes must not wait for an answer.
    SilentMode = true;
    MessagesEnabled = false;
    InitProgramUnits();
    benchmark::RunSpecifiedBenchmarks();
    DoneProgramUnits();
    benchmark::Shutdown();
    return 0;
}
