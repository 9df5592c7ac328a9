// Writing and reading registered objects through a memory object stream.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "app/Units.h"
#include "foundation/ObjStream.h"
#include "platform/rtl/CodePages.h"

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

// --- Cyrillic records: the object stream beside a plain memcpy reader and writer ---
//
// A record of a catalog item: number, value, symbol, name and flags. The stream converts the
// texts between UTF-8 and code page 1251; the plain reader and writer move the same bytes with
// memcpy and keep the texts as they lie in the buffer.

constexpr int kRecords = 100'000;

struct TRecord {
    int32_t Id = 0;
    double Value = 0;
    std::string Symbol;
    std::string Name;
    uint16_t Flags = 0;
};

// Symbols of 7 to 9 Cyrillic characters; names (arg 1) of 24 to 40 characters, else empty.
std::vector<TRecord> MakeRecords(bool names)
{
    static const char* const kNames[] = {"Радиатор стальной панельный", "Труба медная в изоляции",
                                         "Клапан термостатический угловой", "Фитинг латунный",
                                         "Насос циркуляционный с мокрым ротором"};
    std::vector<TRecord> records(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        TRecord& r = records[static_cast<size_t>(i)];
        r.Id = i;
        r.Value = i * 0.25;
        r.Symbol = "ТРУБА-" + std::to_string(i % 1000);
        if (names) r.Name = std::string(kNames[i % 5]) + " " + std::to_string(i % 100);
        r.Flags = static_cast<uint16_t>(i);
    }
    return records;
}

void WriteRecord(TObjectStream& s, const TRecord& r)
{
    s.WriteInteger(r.Id);
    s.WriteDouble(r.Value);
    s.WriteStr(r.Symbol);
    s.WriteStr(r.Name);
    s.WriteWord(r.Flags);
}

void ReadRecord(TObjectStream& s, TRecord& r)
{
    r.Id = s.ReadInteger();
    r.Value = s.ReadDouble();
    r.Symbol = s.ReadStr();
    r.Name = s.ReadStr();
    r.Flags = s.ReadWord();
}

// The plain reader and writer over the same layout.
class TPlainBuffer {
public:
    explicit TPlainBuffer(std::vector<uint8_t> bytes) : FBytes(std::move(bytes)) {}
    void Rewind() { FPos = 0; }
    size_t Size() const { return FPos; }

    template <class V>
    V Read()
    {
        V v;
        std::memcpy(&v, FBytes.data() + FPos, sizeof v);
        FPos += sizeof v;
        return v;
    }
    std::string ReadStr()
    {
        const auto n = Read<uint16_t>();
        std::string s(reinterpret_cast<const char*>(FBytes.data() + FPos), n);
        FPos += n;
        return s;
    }
    template <class V>
    void Write(V v)
    {
        std::memcpy(FBytes.data() + FPos, &v, sizeof v);
        FPos += sizeof v;
    }
    void WriteStr(const std::string& bytes)
    {
        Write(static_cast<uint16_t>(bytes.size()));
        std::memcpy(FBytes.data() + FPos, bytes.data(), bytes.size());
        FPos += bytes.size();
    }

private:
    std::vector<uint8_t> FBytes;
    size_t FPos = 0;
};

std::vector<uint8_t> StreamBytes(TObjectStream& s)
{
    return static_cast<TMemoryStream&>(s.GetStream()).Bytes();
}

void SetRecordRates(benchmark::State& state, size_t bytes)
{
    const double records = static_cast<double>(state.iterations()) * kRecords;
    state.counters["records/s"] = benchmark::Counter(records, benchmark::Counter::kIsRate);
    state.counters["ns/record"] =
        benchmark::Counter(records, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_CyrillicWrite_Stream(benchmark::State& state)
{
    const auto records = MakeRecords(state.range(0) != 0);
    TObjectStream s;
    for (const auto& r : records) WriteRecord(s, r);
    for (auto _ : state) {
        s.SetPosition(0);
        for (const auto& r : records) WriteRecord(s, r);
        benchmark::DoNotOptimize(s.GetPosition());
    }
    SetRecordRates(state, static_cast<size_t>(s.GetSize()));
}

void BM_CyrillicWrite_Memcpy(benchmark::State& state)
{
    auto records = MakeRecords(state.range(0) != 0);
    TObjectStream s;
    for (const auto& r : records) WriteRecord(s, r);
    TPlainBuffer plain(StreamBytes(s));
    for (auto& r : records) {  // the writer is given the bytes it stores
        r.Symbol = Utf8ToCodePage(r.Symbol, TCodePage::Cp1251);
        r.Name = Utf8ToCodePage(r.Name, TCodePage::Cp1251);
    }
    for (auto _ : state) {
        plain.Rewind();
        for (const auto& r : records) {
            plain.Write(r.Id);
            plain.Write(r.Value);
            plain.WriteStr(r.Symbol);
            plain.WriteStr(r.Name);
            plain.Write(r.Flags);
        }
        benchmark::DoNotOptimize(plain.Size());
        benchmark::ClobberMemory();
    }
    SetRecordRates(state, plain.Size());
}

void BM_CyrillicRead_Stream(benchmark::State& state)
{
    TObjectStream s;
    for (const auto& r : MakeRecords(state.range(0) != 0)) WriteRecord(s, r);
    std::vector<TRecord> read(kRecords);
    for (auto _ : state) {
        s.SetPosition(0);
        for (auto& r : read) ReadRecord(s, r);
        benchmark::DoNotOptimize(read.data());
        benchmark::ClobberMemory();
    }
    SetRecordRates(state, static_cast<size_t>(s.GetSize()));
}

void BM_CyrillicRead_Memcpy(benchmark::State& state)
{
    TObjectStream s;
    for (const auto& r : MakeRecords(state.range(0) != 0)) WriteRecord(s, r);
    TPlainBuffer plain(StreamBytes(s));
    std::vector<TRecord> read(kRecords);
    for (auto _ : state) {
        plain.Rewind();
        for (auto& r : read) {
            r.Id = plain.Read<int32_t>();
            r.Value = plain.Read<double>();
            r.Symbol = plain.ReadStr();
            r.Name = plain.ReadStr();
            r.Flags = plain.Read<uint16_t>();
        }
        benchmark::DoNotOptimize(read.data());
        benchmark::ClobberMemory();
    }
    SetRecordRates(state, plain.Size());
}

BENCHMARK(BM_CyrillicWrite_Stream)->ArgName("names")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CyrillicWrite_Memcpy)->ArgName("names")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CyrillicRead_Stream)->ArgName("names")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CyrillicRead_Memcpy)->ArgName("names")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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
