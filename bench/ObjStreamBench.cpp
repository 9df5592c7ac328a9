// Writing and reading registered objects through a memory object stream.
// The stream beside the plain reader and writer, passes in turn (CyrillicInTurn), or medians of
// interleaved runs:
//   QT_QPA_PLATFORM=offscreen bench_objstream --benchmark_filter=Cyrillic --benchmark_repetitions=15
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "InTurnBench.h"
#include "app/Units.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjStream.h"
#include "platform/rtl/CodePages.h"

namespace {

// Each iteration handles all the objects. The second number must match the fields that TBenchItem
// stores, since the values/s counter is worked out from it.
constexpr int kObjects = 1'000'000;
constexpr int kValuesPerObject = 4;

// A small object with one field of each kind the stream is timed on. Writing goes through Store,
// reading through the constructor that takes a stream, and the class has to be registered under
// its code before Get can build one; main does that.
class TBenchItem : public TStreamableObject {
public:
    static int32_t GetRegistrationCode() { return 0x7F01; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }

    TBenchItem(int32_t id, double value, std::string symbol, uint16_t flags)
        : Id(id), Value(value), Symbol(std::move(symbol)), Flags(flags)
    {
    }
    // Reads in exactly the order Store writes, the base part first. The stream holds plain values
    // here, so a changed order would give wrong fields.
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
    // Room for all the pointers at once, so that the vector does not move them while it fills.
    // Item 1234 has the value 308.5 and the symbol number 234; Flags keeps the low 16 bits, so
    // item 70,000 has 4464.
    items.reserve(kObjects);
    for (int i = 0; i < kObjects; ++i)
        items.push_back(std::make_unique<TBenchItem>(i, i * 0.25, (russian ? "ТРУБА-" : "PIPE-") + std::to_string(i % 1000),
                                                     static_cast<uint16_t>(i)));
    return items;
}

// Called after the timed loop, when the iteration count is final. Three iterations make 3 million
// objects and 12 million values, which the library divides by the time.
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
        // A new stream in each iteration, so the growth of its memory and its release are part of
        // the time. BM_RewriteObjects measures the same without them.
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
        // Destroying the objects of the last iteration and going back to the start are kept out of
        // the time. clear() keeps the reserved room, so push_back does not reallocate either.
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
    // The first filling sizes the stream. Each timed pass then goes back to position 0 and writes
    // the same number of bytes over the old ones.
    for (const auto& item : items) s.Put(*item);
    for (auto _ : state) {
        s.SetPosition(0);
        for (const auto& item : items) s.Put(*item);
        benchmark::DoNotOptimize(s.GetSize());
    }
    SetRates(state);
}

// The argument reaches the function as state.range(0): 0 gives Latin symbols, 1 Cyrillic ones. The
// rewrite run takes none and stays with Latin.
BENCHMARK(BM_WriteObjects)->ArgName("russian")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RewriteObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjects)->ArgName("russian")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// --- Cyrillic records: the object stream beside a plain memcpy reader and writer ---
//
// A record of a catalog item: number, value, symbol, name and flags. Both sides give the same
// result: the reader a UTF-8 std::string per text, the writer the same code-page 1251 bytes
// (checked before timing). The plain side moves values with memcpy and converts texts the
// straightforward way, through a table of each byte's UTF-8 sequence and a flat table from
// code point to byte.

constexpr int kRecords = 100'000;

struct TRecord {
    int32_t Id = 0;
    double Value = 0;
    std::string Symbol;
    std::string Name;
    uint16_t Flags = 0;

    // Compares all five fields, and is what the checks before timing use. Exact equality suits
    // Value: multiples of 0.25 of this size have no rounding, and their bytes are only copied.
    bool operator==(const TRecord&) const = default;
};

// Symbols of 7 to 9 Cyrillic characters; names (arg 1) of 24 to 40 characters, else empty.
std::vector<TRecord> MakeRecords(bool names)
{
    static const char* const kNames[] = {"Радиатор стальной панельный", "Труба медная в изоляции",
                                         "Клапан термостатический угловой", "Фитинг латунный",
                                         "Насос циркуляционный с мокрым ротором"};
    std::vector<TRecord> records(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        // Record 1234 gets the value 308.5, symbol number 234, the fifth name with 34 after it,
        // and the flags 1234. Past 65,535 the flags start again from 0.
        TRecord& r = records[static_cast<size_t>(i)];
        r.Id = i;
        r.Value = i * 0.25;
        r.Symbol = "ТРУБА-" + std::to_string(i % 1000);
        // Without names the field stays empty but is still written, as a length of zero, so the
        // layout is the same for both arguments.
        if (names) r.Name = std::string(kNames[i % 5]) + " " + std::to_string(i % 100);
        r.Flags = static_cast<uint16_t>(i);
    }
    return records;
}

// Sets the layout that the plain side has to reproduce byte for byte: WritePlainRecords and
// ReadPlainRecords go through the fields in this same order.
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

// The plain side's tables for code page 1251.
struct TPlainTables {
    // For each code-page byte, its UTF-8 sequence and the sequence's length. Three bytes are
    // enough, as the characters of this code page lie below 0x10000. Entries past Len are left
    // unset and must not be used.
    char Seq[256][3];
    uint8_t Len[256];
    // The way back, from code point to byte. 0x500 entries take in Latin and the whole basic
    // Cyrillic block, which ends at 0x4FF.
    uint8_t Byte[0x500];

    TPlainTables()
    {
        for (unsigned b = 0; b < 256; ++b) {
            const char32_t c = ByteToCodePoint(static_cast<uint8_t>(b), TCodePage::Cp1251);
            if (c < 0x80) {
                Seq[b][0] = static_cast<char>(c);
                Len[b] = 1;
            } else if (c < 0x800) {
                // Two bytes for code points from 0x80 to 0x7FF: U+0422 gives 0xC0 | 0x10 = 0xD0
                // and 0x80 | 0x22 = 0xA2.
                Seq[b][0] = static_cast<char>(0xC0 | (c >> 6));
                Seq[b][1] = static_cast<char>(0x80 | (c & 0x3F));
                Len[b] = 2;
            } else {
                // Three bytes from 0x800 up: the numero sign, U+2116, becomes E2 84 96.
                Seq[b][0] = static_cast<char>(0xE0 | (c >> 12));
                Seq[b][1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                Seq[b][2] = static_cast<char>(0x80 | (c & 0x3F));
                Len[b] = 3;
            }
        }
        for (char32_t c = 0; c < 0x500; ++c) {
            const int b = CodePointToByte(c, TCodePage::Cp1251);
            // A negative result means that the code page has no such character; it is written as a
            // question mark.
            Byte[c] = static_cast<uint8_t>(b < 0 ? '?' : b);
        }
    }
};

const TPlainTables& PlainTables()
{
    // Built on the first call and then shared. The runs that compare results before timing make
    // that call there, so the building is not timed.
    static const TPlainTables tables;
    return tables;
}

// The plain reader and writer over the same layout.
class TPlainBuffer {
public:
    // Takes over a buffer that must already have the full size of the records: reads and writes
    // move FPos along it, and nothing here makes it grow.
    explicit TPlainBuffer(std::vector<uint8_t> bytes) : FBytes(std::move(bytes)) {}
    void Rewind() { FPos = 0; }
    // The bytes gone through since Rewind, not the size of the buffer. After a full pass over the
    // records the two are equal.
    size_t Size() const { return FPos; }
    const std::vector<uint8_t>& Bytes() const { return FBytes; }

    template <class V>
    V Read()
    {
        V v;
        // memcpy, because values follow texts of varying length and so may lie at an address that
        // does not suit their type.
        std::memcpy(&v, FBytes.data() + FPos, sizeof v);
        FPos += sizeof v;
        return v;
    }
    // The length in UTF-8 first, then one pass.
    std::string ReadStr()
    {
        // The length counts code-page bytes, not the UTF-8 bytes of the result.
        const auto n = Read<uint16_t>();
        const uint8_t* in = FBytes.data() + FPos;
        FPos += n;
        const TPlainTables& t = PlainTables();
        size_t length = 0;
        // Adding up the lengths first lets the string be allocated once at its final size: five
        // Cyrillic letters, a hyphen and a digit take 5 * 2 + 2 = 12 bytes.
        for (size_t i = 0; i < n; ++i) length += t.Len[in[i]];
        std::string s(length, '\0');
        char* o = s.data();
        for (size_t i = 0; i < n; ++i) {
            const uint8_t b = in[i];
            // Beyond ASCII each character has at least two bytes, which is why the code below
            // copies two without asking and tests just for the third.
            if (b < 0x80) {
                *o++ = static_cast<char>(b);
                continue;
            }
            *o++ = t.Seq[b][0];
            *o++ = t.Seq[b][1];
            if (t.Len[b] == 3) *o++ = t.Seq[b][2];
        }
        return s;
    }
    // The code-page bytes as they lie: less work than the stream does (no conversion).
    std::string ReadBytes()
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
    // Character by character: ASCII as it is, two-byte sequences through the flat table,
    // anything else through the library.
    void WriteStr(const std::string& utf8)
    {
        // The place of the length is kept free and filled in at the end, since the number of
        // code-page bytes is known only after the conversion: 12 bytes of UTF-8 may give 7.
        const size_t lengthPos = FPos;
        FPos += 2;
        const auto* p = reinterpret_cast<const uint8_t*>(utf8.data());
        const uint8_t* const end = p + utf8.size();
        uint8_t* const out = FBytes.data() + FPos;
        uint8_t* o = out;
        const TPlainTables& t = PlainTables();
        while (p < end) {
            const uint8_t b = *p;
            if (b < 0x80) {
                *o++ = b;
                ++p;
            } else if ((b & 0xE0) == 0xC0 && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
                // Puts the code point together again: D0 A2 gives 0x10 << 6 | 0x22 = 0x422. The
                // condition has made sure that the second byte exists and is a continuation byte.
                const char32_t c = (b & 0x1Fu) << 6 | (p[1] & 0x3Fu);
                *o++ = c < 0x500 ? t.Byte[c] : '?';
                p += 2;
            } else {
                // Converts all that is left of the text in one call, hence the break. The symbols
                // and names of these records, ASCII and two-byte Cyrillic, do not come this way.
                const std::string rest = Utf8ToAnsi(std::string_view(reinterpret_cast<const char*>(p),
                                                                     static_cast<size_t>(end - p)));
                std::memcpy(o, rest.data(), rest.size());
                o += rest.size();
                break;
            }
        }
        FPos += static_cast<size_t>(o - out);
        // The length field has 16 bits, so a text may have at most 65,535 code-page bytes.
        const auto n = static_cast<uint16_t>(o - out);
        std::memcpy(FBytes.data() + lengthPos, &n, 2);
    }
    // Code-page bytes given ready: less work than the stream does (no conversion).
    void WriteBytes(const std::string& bytes)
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
    // Returns a copy, so later writes to the stream do not change it. The cast holds for a
    // TObjectStream that works in memory, as those made here without arguments do.
    return static_cast<TMemoryStream&>(s.GetStream()).Bytes();
}

void SetRecordRates(benchmark::State& state, size_t bytes)
{
    const double records = static_cast<double>(state.iterations()) * kRecords;
    state.counters["records/s"] = benchmark::Counter(records, benchmark::Counter::kIsRate);
    // The inverted rate is the time per record: a million records in 0.05 s show as 20 million a
    // second and as 50 ns.
    state.counters["ns/record"] =
        benchmark::Counter(records, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_CyrillicWrite_Stream(benchmark::State& state)
{
    const auto records = MakeRecords(state.range(0) != 0);
    TObjectStream s;
    // One pass before timing brings the stream to its full size, so the loop measures writing over
    // existing memory, as the plain writer does.
    for (const auto& r : records) WriteRecord(s, r);
    for (auto _ : state) {
        s.SetPosition(0);
        for (const auto& r : records) WriteRecord(s, r);
        benchmark::DoNotOptimize(s.GetPosition());
        // Makes the compiler treat the written memory as used, so that it cannot drop the stores
        // of a pass.
        benchmark::ClobberMemory();
    }
    SetRecordRates(state, static_cast<size_t>(s.GetSize()));
}

// Records through the plain reader and writer, with the given routine for their texts.
template <void (TPlainBuffer::*WriteText)(const std::string&)>
void WritePlainRecords(TPlainBuffer& plain, const std::vector<TRecord>& records)
{
    // The text routine is a template argument, fixed at compile time, so the same loop serves both
    // WriteStr and WriteBytes without a choice at run time.
    plain.Rewind();
    for (const auto& r : records) {
        // The type of each field decides how many bytes are written: 4 for Id, 8 for Value and 2
        // for Flags. ReadPlainRecords names the same types.
        plain.Write(r.Id);
        plain.Write(r.Value);
        (plain.*WriteText)(r.Symbol);
        (plain.*WriteText)(r.Name);
        plain.Write(r.Flags);
    }
}

template <std::string (TPlainBuffer::*ReadText)()>
void ReadPlainRecords(TPlainBuffer& plain, std::vector<TRecord>& read)
{
    plain.Rewind();
    // The number of records comes from the vector, which must therefore be sized beforehand and
    // hold no more records than the buffer.
    for (auto& r : read) {
        r.Id = plain.Read<int32_t>();
        r.Value = plain.Read<double>();
        r.Symbol = (plain.*ReadText)();
        r.Name = (plain.*ReadText)();
        r.Flags = plain.Read<uint16_t>();
    }
}

void BM_CyrillicWrite_Memcpy(benchmark::State& state)
{
    const auto records = MakeRecords(state.range(0) != 0);
    TObjectStream s;
    for (const auto& r : records) WriteRecord(s, r);
    const std::vector<uint8_t> expected = StreamBytes(s);
    // A zeroed buffer of exactly the size the stream produced; the comparison below then proves
    // that the plain writer filled it with the same bytes.
    TPlainBuffer plain(std::vector<uint8_t>(expected.size()));
    WritePlainRecords<&TPlainBuffer::WriteStr>(plain, records);
    // An error reported before the loop keeps the loop from running, so no time is given for a
    // writer that does other work than the stream.
    if (plain.Bytes() != expected) state.SkipWithError("the plain writer's bytes differ from the stream's");
    for (auto _ : state) {
        WritePlainRecords<&TPlainBuffer::WriteStr>(plain, records);
        benchmark::DoNotOptimize(plain.Size());
        benchmark::ClobberMemory();
    }
    SetRecordRates(state, plain.Size());
}

void BM_CyrillicRead_Stream(benchmark::State& state)
{
    const auto records = MakeRecords(state.range(0) != 0);
    TObjectStream s;
    for (const auto& r : records) WriteRecord(s, r);
    std::vector<TRecord> read(kRecords);
    const auto readAll = [&] {
        s.SetPosition(0);
        for (auto& r : read) ReadRecord(s, r);
    };
    // The same routine that is timed is run once and its result checked. It also leaves the
    // records filled, so the first timed pass starts like the later ones.
    readAll();
    if (read != records) state.SkipWithError("the stream's texts differ from the records");
    for (auto _ : state) {
        readAll();
        benchmark::DoNotOptimize(read.data());
        benchmark::ClobberMemory();
    }
    SetRecordRates(state, static_cast<size_t>(s.GetSize()));
}

void BM_CyrillicRead_Memcpy(benchmark::State& state)
{
    const auto records = MakeRecords(state.range(0) != 0);
    TObjectStream s;
    for (const auto& r : records) WriteRecord(s, r);
    // The plain reader gets the bytes the stream wrote, so both readers work on the same input.
    TPlainBuffer plain(StreamBytes(s));
    std::vector<TRecord> read(kRecords);
    ReadPlainRecords<&TPlainBuffer::ReadStr>(plain, read);
    if (read != records) state.SkipWithError("the plain reader's texts differ from the records");
    for (auto _ : state) {
        ReadPlainRecords<&TPlainBuffer::ReadStr>(plain, read);
        benchmark::DoNotOptimize(read.data());
        benchmark::ClobberMemory();
    }
    SetRecordRates(state, plain.Size());
}

// The earlier yardsticks, which do less than the stream: the writer is given the code-page
// bytes, the reader keeps them (no UTF-8).
void BM_CyrillicWrite_RawBytes(benchmark::State& state)
{
    auto records = MakeRecords(state.range(0) != 0);
    TObjectStream s;
    for (const auto& r : records) WriteRecord(s, r);
    // Made before the texts are converted, while the records are still UTF-8 as WriteRecord
    // expects. Its content is overwritten; what counts is the size.
    TPlainBuffer plain(StreamBytes(s));
    for (auto& r : records) {
        // Converted ahead of the loop, so the timed part only copies bytes.
        r.Symbol = Utf8ToCodePage(r.Symbol, TCodePage::Cp1251);
        r.Name = Utf8ToCodePage(r.Name, TCodePage::Cp1251);
    }
    for (auto _ : state) {
        WritePlainRecords<&TPlainBuffer::WriteBytes>(plain, records);
        benchmark::DoNotOptimize(plain.Size());
        benchmark::ClobberMemory();
    }
    SetRecordRates(state, plain.Size());
}

void BM_CyrillicRead_RawBytes(benchmark::State& state)
{
    TObjectStream s;
    for (const auto& r : MakeRecords(state.range(0) != 0)) WriteRecord(s, r);
    TPlainBuffer plain(StreamBytes(s));
    std::vector<TRecord> read(kRecords);
    for (auto _ : state) {
        // The result is not compared with the records: these texts stay in the code page, while
        // the records hold UTF-8.
        ReadPlainRecords<&TPlainBuffer::ReadBytes>(plain, read);
        benchmark::DoNotOptimize(read.data());
        benchmark::ClobberMemory();
    }
    SetRecordRates(state, plain.Size());
}

// The stream beside the plain writer (Write) or reader (Read), passes over all records in turn.
// Counters: the median pass of each in microseconds of CPU and the stream's ratio to the plain.
void SetInTurnCounters(benchmark::State& state, const TInTurnTimes& t)
{
    // TimeInTurn gives milliseconds, hence the 1e3. First has to be the plain pass and Second the
    // stream: a ratio of 1.5 then means that the stream takes half as long again.
    state.counters["plain_cpu_us"] = t.First * 1e3;
    state.counters["stream_cpu_us"] = t.Second * 1e3;
    state.counters["ratio"] = t.Ratio;
    state.counters["wall_ratio"] = t.WallRatio;
}

void BM_CyrillicInTurn_Write(benchmark::State& state)
{
    const auto records = MakeRecords(state.range(0) != 0);
    TObjectStream s;
    for (const auto& r : records) WriteRecord(s, r);
    TPlainBuffer plain(std::vector<uint8_t>(StreamBytes(s).size()));
    WritePlainRecords<&TPlainBuffer::WriteStr>(plain, records);
    if (plain.Bytes() != StreamBytes(s)) state.SkipWithError("the plain writer's bytes differ from the stream's");
    const auto plainPass = [&] {
        WritePlainRecords<&TPlainBuffer::WriteStr>(plain, records);
        benchmark::DoNotOptimize(plain.Size());
        benchmark::ClobberMemory();
    };
    // Does the work of one iteration of BM_CyrillicWrite_Stream, over the stream already filled
    // above.
    const auto streamPass = [&] {
        s.SetPosition(0);
        for (const auto& r : records) WriteRecord(s, r);
        benchmark::DoNotOptimize(s.GetPosition());
        benchmark::ClobberMemory();
    };
    // Ten pairs to an iteration, so the library's own time for this benchmark covers 20 passes;
    // the counters give the median of a single pass.
    SetInTurnCounters(state, TimeInTurn(state, 10, plainPass, streamPass));
}

void BM_CyrillicInTurn_Read(benchmark::State& state)
{
    const auto records = MakeRecords(state.range(0) != 0);
    TObjectStream s;
    for (const auto& r : records) WriteRecord(s, r);
    TPlainBuffer plain(StreamBytes(s));
    // A result vector for each side, so that both can be checked and neither reuses the strings of
    // the other.
    std::vector<TRecord> byStream(kRecords), byPlain(kRecords);
    const auto plainPass = [&] {
        ReadPlainRecords<&TPlainBuffer::ReadStr>(plain, byPlain);
        benchmark::DoNotOptimize(byPlain.data());
        benchmark::ClobberMemory();
    };
    const auto streamPass = [&] {
        s.SetPosition(0);
        for (auto& r : byStream) ReadRecord(s, r);
        benchmark::DoNotOptimize(byStream.data());
        benchmark::ClobberMemory();
    };
    // Run once each before timing, to have results to compare and to fill both vectors.
    plainPass();
    streamPass();
    if (byPlain != records || byStream != records) state.SkipWithError("the texts read differ from the records");
    SetInTurnCounters(state, TimeInTurn(state, 10, plainPass, streamPass));
}

BENCHMARK(BM_CyrillicWrite_Stream)->ArgName("names")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CyrillicWrite_Memcpy)->ArgName("names")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CyrillicRead_Stream)->ArgName("names")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CyrillicRead_Memcpy)->ArgName("names")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CyrillicWrite_RawBytes)->ArgName("names")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CyrillicRead_RawBytes)->ArgName("names")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
// In milliseconds, unlike the runs above, as one iteration holds ten passes of each side.
BENCHMARK(BM_CyrillicInTurn_Write)->ArgName("names")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CyrillicInTurn_Read)->ArgName("names")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The start-up's messages go to the log: a message box would wait for a click.
    SilentMode = true;
    InitProgramUnits();
    // Must come before the benchmarks run: Get finds the class to build by its registered code.
    RegisterStreamClass<TBenchItem>();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DoneProgramUnits();
    return 0;
}
