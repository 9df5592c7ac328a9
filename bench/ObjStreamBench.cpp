// Writing and reading registered objects through a memory object stream.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/Units.h"
#include "foundation/ObjStream.h"

namespace {

constexpr int kObjects = 1'000'000;
constexpr int kValuesPerObject = 4;

class TBenchItem : public TStreamableObject {
public:
    static int32_t GetRegistrationCode() { return 0x7F01; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }

    TBenchItem(int32_t id, double value, std::string symbol, uint16_t flags)
        : Id(id), Value(value), Symbol(std::move(symbol)), Flags(flags)
    {
    }
    explicit TBenchItem(TObjectStream& s) : TStreamableObject(s)
    {
        Id = s.ReadInteger();
        Value = s.ReadDouble();
        Symbol = s.ReadStr();
        Flags = s.ReadWord();
    }
    void Store(TObjectStream& s) override
    {
        TStreamableObject::Store(s);
        s.WriteInteger(Id);
        s.WriteDouble(Value);
        s.WriteStr(Symbol);
        s.WriteWord(Flags);
    }

    int32_t Id;
    double Value;
    std::string Symbol;
    uint16_t Flags;
};

// Symbols in Latin letters, or (russian) in Cyrillic ones, which the stream converts to and from
// code page 1251.
std::vector<std::unique_ptr<TBenchItem>> MakeItems(bool russian = false)
{
    std::vector<std::unique_ptr<TBenchItem>> items;
    items.reserve(kObjects);
    for (int i = 0; i < kObjects; ++i)
        items.push_back(std::make_unique<TBenchItem>(i, i * 0.25, (russian ? "ТРУБА-" : "PIPE-") + std::to_string(i % 1000),
                                                     static_cast<uint16_t>(i)));
    return items;
}

void SetRates(benchmark::State& state)
{
    const double objects = static_cast<double>(state.iterations()) * kObjects;
    state.counters["values/s"] = benchmark::Counter(objects * kValuesPerObject, benchmark::Counter::kIsRate);
    state.counters["objects/s"] = benchmark::Counter(objects, benchmark::Counter::kIsRate);
}

void BM_WriteObjects(benchmark::State& state)
{
    const auto items = MakeItems(state.range(0) != 0);
    for (auto _ : state) {
        TObjectStream s;
        for (const auto& item : items) s.Put(*item);
        benchmark::DoNotOptimize(s.GetSize());
    }
    SetRates(state);
}

void BM_ReadObjects(benchmark::State& state)
{
    TObjectStream s;
    for (const auto& item : MakeItems(state.range(0) != 0)) s.Put(*item);
    std::vector<std::unique_ptr<TStreamableObject>> read;
    read.reserve(kObjects);
    for (auto _ : state) {
        state.PauseTiming();
        read.clear();
        s.SetPosition(0);
        state.ResumeTiming();
        for (int i = 0; i < kObjects; ++i) read.push_back(s.Get());
        benchmark::DoNotOptimize(read.back().get());
    }
    SetRates(state);
}

// The same into a stream that already holds the memory (no growth, no page faults).
void BM_RewriteObjects(benchmark::State& state)
{
    const auto items = MakeItems();
    TObjectStream s;
    for (const auto& item : items) s.Put(*item);
    for (auto _ : state) {
        s.SetPosition(0);
        for (const auto& item : items) s.Put(*item);
        benchmark::DoNotOptimize(s.GetSize());
    }
    SetRates(state);
}

BENCHMARK(BM_WriteObjects)->ArgName("russian")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RewriteObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjects)->ArgName("russian")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    InitProgramUnits();
    RegisterStreamClass<TBenchItem>();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DoneProgramUnits();
    return 0;
}
