// A catalog file of 20,000 items read by the full and the index catalog and written, beside a
// plain object-stream loop over the same records (no entry positions, no order, no temporary
// file); 100,000 keyed look-ups in the catalog beside a binary search of a sorted vector:
//     QT_QPA_PLATFORM=offscreen bench_catalog --benchmark_repetitions=9
//     --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/Units.h"
#include "datafw/CatCollection.h"
#include "datafw/CatItemKinds.h"
#include "datafw/CustomCat.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileVerInfo.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjStreamExt.h"
#include "platform/rtl/Files.h"

namespace {

constexpr int kItems = 20'000;

class TBenchCatItem : public TSDPCatItem {
public:
    using TSDPCatItem::TSDPCatItem;
    static int32_t GetRegistrationCode() { return 0x7F11; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
};

TFileVerInfo& BenchSignatures()
{
    static TFileVerInfo set(true, "HVCATBENCH01");
    return set;
}

const std::string& BenchFolder()
{
    static const std::string folder = [] {
        std::string f = TempFolder() + "/hv-catbench-" + std::to_string(::getpid());
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

std::string BenchFile() { return BenchFolder() + "/bench.cat"; }

// Radiator-like items: a Cyrillic symbol, a two-part description and a producer.
TCat& BenchCat()
{
    static TCat* cat = [] {
        auto* c = new TCat(nullptr);
        for (int i = 0; i < kItems; ++i) {
            auto* item = new TBenchCatItem;
            item->SetTyp(i % 50);
            item->SetSymbol("РАД-" + std::to_string(100000 + (i * 7919) % kItems));
            item->SetDescription("Радиатор стальной панельный " + std::to_string(i % 300));
            item->SetD_AddDescription("Тип 22, подключение нижнее");
            item->SetProducer("Производитель " + std::to_string(i % 40));
            c->AddItem(item, false);
        }
        c->SaveToFile(BenchFile(), &BenchSignatures());
        return c;
    }();
    return *cat;
}

void BM_CatalogRead(benchmark::State& state)
{
    BenchCat();
    for (auto _ : state) {
        TCat cat(nullptr);
        cat.LoadFromFile(BenchFile(), &BenchSignatures(), 1, false);
        if (cat.GetCount() != kItems) state.SkipWithError("items lost");
    }
}

void BM_IndexRead(benchmark::State& state)
{
    BenchCat();
    for (auto _ : state) {
        TIndCat cat(nullptr);
        cat.LoadFromFile(BenchFile(), &BenchSignatures(), 1, false);
        if (cat.GetCount() != kItems) state.SkipWithError("items lost");
    }
}

void BM_CatalogWrite(benchmark::State& state)
{
    TCat& cat = BenchCat();
    const std::string file = BenchFolder() + "/written.cat";
    for (auto _ : state)
        if (!cat.SaveToFile(file, &BenchSignatures())) state.SkipWithError("not saved");
}

// The plain side: the same records read one after another into a vector.
void BM_PlainRead(benchmark::State& state)
{
    BenchCat();
    for (auto _ : state) {
        uint8_t flag = 0;
        TObjectStreamExt s(0, BenchFile(), &BenchSignatures(), fmOpenRead, flag, EmptyInt);
        const int32_t count = s.ReadInteger();
        s.ReadInteger();
        s.ReadInteger();
        std::vector<std::unique_ptr<TStreamableObject>> items;
        items.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            s.ReadInteger();
            items.push_back(s.Get());
        }
        benchmark::DoNotOptimize(items.data());
    }
}

// The plain side: the same records written one after another straight into the file.
void BM_PlainWrite(benchmark::State& state)
{
    TCat& cat = BenchCat();
    const std::string file = BenchFolder() + "/plain.cat";
    for (auto _ : state) {
        uint8_t flag = 0;
        TObjectStreamExt s(0, file, &BenchSignatures(), fmCreate, flag, EmptyInt);
        s.WriteInteger(cat.GetCount());
        s.WriteInteger(cat.GetCount());
        s.WriteInteger(10);
        for (int32_t i = 0; i < cat.GetCount(); ++i) {
            s.WriteInteger(0);
            s.Put(*cat.GetItem(i));
        }
    }
}

// 100,000 look-ups by display symbol through the catalog's keyed search.
void BM_KeyedLookUp(benchmark::State& state)
{
    TCat& cat = BenchCat();
    for (auto _ : state)
        for (int i = 0; i < 100'000; ++i)
            if (!cat.FindByDisplaySymbol("РАД-" + std::to_string(100000 + (i * 31) % kItems), true))
                state.SkipWithError("not found");
}

// The plain side: the same look-ups as a binary search of a sorted vector of the symbols.
void BM_PlainLookUp(benchmark::State& state)
{
    TCat& cat = BenchCat();
    std::vector<std::string> symbols;
    for (int32_t i = 0; i < cat.GetCount(); ++i) symbols.push_back(cat.GetItem(i)->GetDisplaySymbol());
    const auto less = [](const std::string& a, const std::string& b) { return CompareCatSymbols(a, b) < 0; };
    std::sort(symbols.begin(), symbols.end(), less);
    for (auto _ : state)
        for (int i = 0; i < 100'000; ++i) {
            const std::string key = "РАД-" + std::to_string(100000 + (i * 31) % kItems);
            if (!std::binary_search(symbols.begin(), symbols.end(), key, less)) state.SkipWithError("not found");
        }
}

BENCHMARK(BM_CatalogRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyedLookUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLookUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The start-up's messages go to the log: a message box would wait for a click.
    SilentMode = true;
    InitProgramUnits();
    RegisterStreamClass<TBenchCatItem>();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(BenchFolder());
    DoneProgramUnits();
    return 0;
}
