#include "catalog16/DKGrz.h"

#include <array>
#include <bit>
#include <cmath>

#include "foundation/FGlyphs.h"
#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "catalog16/DaneKat.h"
#include "catalog16/DztFamilies.h"
#include "catalog16/FormulaMemo.h"
#include "catalog16/FGrzDialogs.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileRoutines.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox16.h"
#include "foundation/ObjStream.h"
#include "foundation/StreamValues16.h"
#include "foundation/Utils16.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

double RadiatorMinCooling = 5.0;
double RadiatorMaxCooling = 20.0;

namespace {

constexpr int GrzMsgTypeText = 53514;
constexpr int GrzTypeCount = 25;
constexpr int GrzMsgHeatSourceKind = 54131;
constexpr int GrzMsgReceiverKind = 54136;
constexpr int GrzKindCount = 5;
constexpr int GrzMsgSeriesSize = 54178;
constexpr int GrzMsgNoResistance = 59017;
constexpr int GrzAbstractError = 210;
constexpr int GrzRowBytes = 10;
constexpr int16_t GrzLastRow = -32768;
constexpr uint8_t GrzNoVariant = 255;
constexpr uint8_t GrzFactorNone = 255;
constexpr uint8_t GrzNoValveSize = 254;
constexpr size_t GrzSeriesProducerLength = 11;
constexpr char GrzListMark = '\x01';
// The flow search stops here when it does not settle.
constexpr int GrzFlowRounds = 100;
constexpr double GrzFlowTolerance = 0.005;

const char* const GrzTypeGlyphs[GrzTypeCount] = {
    "gl_Grz",
    "gl_GrzCzlonowy",
    "gl_GrzPlytowy",
    "gl_GrzPlytowyVK",
    "gl_GrzKonwektorowy",
    "gl_GrzKonwektorowyVK",
    "gl_GrzKLazienkowy",
    "gl_GrzRuraOzebr1",
    "gl_GrzRuraOzebr2",
    "gl_GrzRuraOzebr3",
    "gl_GrzRuraOzebr4",
    "gl_GrzRuraGlad1",
    "gl_GrzRuraGlad2",
    "gl_GrzRuraGlad3",
    "gl_GrzRuraGlad4",
    "gl_Grz",
    "gl_Grz",
    "gl_Grz",
    "gl_Grz",
    "gl_GrzPlytowyVKDol",
    "gl_GrzKonwektorowyVKDol",
    "gl_GrzKLazienkowyVKDol",
    "gl_Sciana",
    "gl_GrzCzlonowyVk",
    "gl_GrzCzlonowyVkDol",
};

[[noreturn]] void GrzAbstract() { RunErrorCode(GrzAbstractError); }

bool GrzSettled(double next, double previous)
{
    // A NaN settles too: the search cannot get anywhere from there.
    return !(std::fabs(next - previous) / next >= GrzFlowTolerance);
}

}  // namespace

// --- unit operations

std::string RadiatorTypeText(int type)
{
    return type >= 0 && type < GrzTypeCount ? LoadResStr16(GrzMsgTypeText + type) : std::string();
}

std::string RadiatorTypeGlyphName(int type) { return type >= 0 && type < GrzTypeCount ? GrzTypeGlyphs[type] : "gl_Grz"; }

const TBitmap* RadiatorTypeGlyph(int type) { return GlyphsResGlyph(RadiatorTypeGlyphName(type)); }

std::string HeatSourceKindText(int kind)
{
    return kind >= 0 && kind < GrzKindCount ? LoadResStr16(GrzMsgHeatSourceKind + kind) : std::string();
}

std::string ReceiverKindText(int kind)
{
    return kind >= 0 && kind < GrzKindCount ? LoadResStr16(GrzMsgReceiverKind + kind) : std::string();
}

uint16_t ConnectionMaskOfType(int type)
{
    switch (type) {
    case 3:
    case 5:
    case 19:
    case 20: return 0x00C0;
    case 6: return 0x7E3F;
    case 7:
    case 11: return 0x0030;
    case 9:
    case 13: return 0x000A;
    case 15: return 0x6000;
    case 16:
    case 18: return 0x1794;
    case 17: return 0x1800;
    case 21: return 0x0300;
    default: return 0x003F;
    }
}

void RegisterRadiatorClasses()
{
    RegisterStreamClass16(StreamClass16<TCDKGrz>());
    RegisterStreamClass16(StreamClass16<TGrzTsz>());
}

// --- TDKGrz0

void TDKGrz0::Load(TObjectStream16& s) { TKatItem::Load(s); }

void TDKGrz0::StoreResults(TObjectStream16& s) { s.WriteStr(GetSymbol()); }

std::string TDKGrz0::GetTypeName() const { return RadiatorTypeText(TypeCode); }

std::string TDKGrz0::GlyphName() const { return RadiatorTypeGlyphName(TypeCode); }

const TBitmap* TDKGrz0::GetBitmap() const { return GlyphsResGlyph(GlyphName()); }

double TDKGrz0::GetHeight() const { GrzAbstract(); }
double TDKGrz0::GetSecondDimension() const { GrzAbstract(); }
double TDKGrz0::GetSizeLength(int) const { GrzAbstract(); }
int TDKGrz0::GetSizeCount(int) const { GrzAbstract(); }
uint8_t TDKGrz0::GetSizeKind() const { GrzAbstract(); }
TDKGrz0* TDKGrz0::ChooseSize(int&, double&, double, double, double, double, double, double, uint8_t&) { GrzAbstract(); }
void TDKGrz0::FlowForOutput(int, double&, double, double, double, double, uint8_t&, double&) { GrzAbstract(); }
bool TDKGrz0::IsConnectionAllowed(int) const { GrzAbstract(); }
bool TDKGrz0::IsSizeValue(double) const { GrzAbstract(); }
bool TDKGrz0::FindSizeRow(int&, double) const { GrzAbstract(); }
uint16_t TDKGrz0::GetConnectionMask() const { GrzAbstract(); }
uint32_t TDKGrz0::GetValveSizes() const { GrzAbstract(); }
double TDKGrz0::GetRadiatorKv(int, int, int) const { GrzAbstract(); }
double TDKGrz0::GetHeatOutput(int, int, double, double, double, double) const { GrzAbstract(); }
void TDKGrz0::GetQuantities(int, double, double&, double&, double&) const { GrzAbstract(); }
double TDKGrz0::GetConnectionFactor(int) const { GrzAbstract(); }
std::optional<std::string> TDKGrz0::PickSize(TComponent*, bool) { GrzAbstract(); }
TDKDzt0* TDKGrz0::GetResistanceFitting() const { GrzAbstract(); }
std::string TDKGrz0::GetResistanceSymbol() const { GrzAbstract(); }

int TDKGrz0::NearestValveSize(int size, uint32_t mask)
{
    for (int k = std::min(size, 31); k >= 0; --k)
        if (mask & (1u << k)) return k;
    for (int k = std::max(size + 1, 0); k <= 30; ++k)
        if (mask & (1u << k)) return k;
    return NoSize;
}

std::optional<std::string> TDKGrz::PickSize(TComponent* owner, bool withAutomaticRow)
{
    return RunRadiatorSizeDialog(owner, this, withAutomaticRow);
}

// --- TDKGrz: record

void TDKGrz::Load(TObjectStream16& s)
{
    TDKGrz0::Load(s);
    Symbol = ReadKatSymbol16(s);
    Description = s.ReadStr();
    if (!Description.empty() && (Description[0] == '-' || Description[0] == '~')) Description[0] = ' ';
    Producer = s.ReadStr();
    const std::string stored = s.ReadStr();
    const size_t mark = stored.find(GrzListMark);
    CatalogText = stored.substr(0, mark);
    TextList.reset();
    if (mark != std::string::npos) {
        TextList.emplace();
        size_t start = mark + 1;
        for (size_t tab; (tab = stored.find('\t', start)) != std::string::npos; start = tab + 1)
            TextList->push_back(stored.substr(start, tab - start));
        if (start < stored.size()) TextList->push_back(stored.substr(start));
    }
    SizeKind = ReadValue16<uint8_t>(s);
    for (double* v : {&A0, &A1, &A2, &A3, &A4, &Height, &SecondDimension, &Unused[0], &Unused[1], &Unused[2],
                      &LengthBase, &LengthPerElement, &SizeBase, &SizePerElement, &CapacityBase, &CapacityPerElement,
                      &AmountBase, &AmountPerElement})
        *v = ReadReal48Value16(s);
    // The catalog gives the radiator exponent n; the formula works with n - 1.
    if (A2 > 1) A2 -= 1;
    ConnectionMask = ReadValue16<uint16_t>(s);
    ValveSizeMask = ReadValue16<uint32_t>(s);
    s.ReadBuffer(HeatFactors, ConnectionTypes);
    s.ReadBuffer(KvFactors, ConnectionTypes);
    for (auto& pair : KvPair)
        for (double& v : pair) v = ReadReal48Value16(s);
    ResistanceSymbol = s.ReadStr();

    TDynArray16 table;
    table.Read(s);
    if (table.Count() > 0 && table.ElementSize != GrzRowBytes) s.RaiseCorrupt();
    RowCapacity = table.Capacity;
    Rows.assign(static_cast<size_t>(table.Count()), TGrzSizeRow());
    for (size_t i = 0; i < Rows.size(); ++i) {
        const uint8_t* at = table.Data.data() + i * GrzRowBytes;
        TGrzSizeRow& row = Rows[i];
        row.Count = static_cast<int16_t>(at[0] | (at[1] << 8));
        row.Variant = at[2];
        row.Spare = at[3];
        row.OutputFactor = Real48ToDouble(at + 4);
    }
    FixSizeTable();
}

void TDKGrz::FixSizeTable()
{
    bool fromZero = false;
    for (const TGrzSizeRow& row : Rows) fromZero = fromZero || row.Variant == 0;
    if (fromZero)
        for (TGrzSizeRow& row : Rows)
            if (row.Variant != GrzNoVariant) ++row.Variant;

    if (Rows.size() < 3 || Rows[1].Count >= 0) return;
    const int start = Rows[0].Count;
    const int step = -Rows[1].Count;
    const int end = Rows[2].Count;
    const double rows = std::nearbyint(static_cast<double>(end - start) / step) + 1;
    // A range that gives no rows, or more than a table holds, stays as read.
    if (!(rows >= 1 && rows <= 32767)) return;
    const auto count = static_cast<int>(rows);
    if (start + static_cast<int64_t>(count - 1) * step > 32767) return;
    Rows.resize(static_cast<size_t>(count));
    for (int i = 1; i < count; ++i) Rows[static_cast<size_t>(i)] = {static_cast<int16_t>(start + i * step), GrzNoVariant, 0, EmptyReal};
    RowCapacity = static_cast<uint16_t>(count);
}

void TDKGrz::Store(TObjectStream16& s)
{
    TDKGrz0::Store(s);
    s.WriteStr(Symbol);
    s.WriteStr(Description);
    s.WriteStr(Producer);
    // The list goes back after character 1, as Load splits it; a last entry that is empty needs
    // its TAB to come back.
    std::string stored = CatalogText;
    if (TextList) {
        stored += GrzListMark;
        for (size_t i = 0; i < TextList->size(); ++i) stored += (i ? "\t" : "") + (*TextList)[i];
        if (!TextList->empty() && TextList->back().empty()) stored += '\t';
    }
    s.WriteStr(stored);
    WriteValue16<uint8_t>(s, SizeKind);
    for (double v : {A0, A1, A2, A3, A4, Height, SecondDimension, Unused[0], Unused[1], Unused[2], LengthBase,
                     LengthPerElement, SizeBase, SizePerElement, CapacityBase, CapacityPerElement, AmountBase,
                     AmountPerElement})
        WriteReal48Value16(s, v);
    WriteValue16<uint16_t>(s, ConnectionMask);
    WriteValue16<uint32_t>(s, ValveSizeMask);
    s.WriteBuffer(HeatFactors, ConnectionTypes);
    s.WriteBuffer(KvFactors, ConnectionTypes);
    for (const auto& pair : KvPair)
        for (double v : pair) WriteReal48Value16(s, v);
    s.WriteStr(ResistanceSymbol);

    TDynArray16 table;
    table.RowCount = static_cast<uint16_t>(Rows.size());
    table.Capacity = std::max<uint16_t>(RowCapacity, table.RowCount);
    table.ElementSize = GrzRowBytes;
    table.Data.assign(Rows.size() * GrzRowBytes, 0);
    for (size_t i = 0; i < Rows.size(); ++i) {
        uint8_t* at = table.Data.data() + i * GrzRowBytes;
        const auto count = static_cast<uint16_t>(Rows[i].Count);
        at[0] = static_cast<uint8_t>(count & 0xFF);
        at[1] = static_cast<uint8_t>(count >> 8);
        at[2] = Rows[i].Variant;
        at[3] = Rows[i].Spare;
        DoubleToReal48(std::clamp(Rows[i].OutputFactor, -1.7e38, 1.7e38), at + 4);
    }
    table.Write(s);
}

void TDKGrz::AttachToCatalog(TKat0*)
{
    if (FLinked) return;
    FLinked = true;
    ResistanceFitting = nullptr;
    const std::string symbol = Trim(ResistanceSymbol);
    if (symbol.empty()) return;
    if (DaneKat) {
        TKatItem* found = DaneKat->FindRadiatorFitting(symbol);
        ResistanceFitting = dynamic_cast<TDKDzt0*>(found);
        // An entry of the fittings index: its full item.
        if (!ResistanceFitting && found) ResistanceFitting = DaneKat->FindFitting(symbol);
    }
    if (!ResistanceFitting) Errors16().AddMessageName(GrzMsgNoResistance, Symbol);
}

// --- TDKGrz: sizes

const TGrzSizeRow& TDKGrz::RowAt(int row) const
{
    if (row == GrzLastRow) row = static_cast<int>(Rows.size()) - 1;
    if (row < 0 || row >= static_cast<int>(Rows.size()))
        throw EListError(FormatMessage16(MsgIndexOutOfRange, {std::string("TDynArray")}));
    return Rows[static_cast<size_t>(row)];
}

void TDKGrz::GetListText(int index, std::string& text) const
{
    text.clear();
    if (TextList && index >= 0 && index < static_cast<int>(TextList->size())) text = (*TextList)[static_cast<size_t>(index)];
}

double TDKGrz::GetSizeLength(int row) const { return LengthBase + LengthPerElement * RowAt(row).Count; }

bool TDKGrz::IsConnectionAllowed(int connection) const { return connection >= 0 && connection < 16 && BitIsSet(ConnectionMask, connection); }

bool TDKGrz::IsSizeValue(double value) const
{
    for (int i = 0; i < static_cast<int>(Rows.size()); ++i) {
        if (SizeKind == 0 && std::fabs(Rows[static_cast<size_t>(i)].Count - value) < 0.01) return true;
        if (SizeKind == 1 && std::fabs(GetSizeLength(i) - value) < 0.01) return true;
    }
    return false;
}

bool TDKGrz::FindSizeRow(int& row, double value) const
{
    if (Rows.empty()) return false;
    for (int i = 0; i < static_cast<int>(Rows.size()); ++i) {
        const bool match = SizeKind == 0 ? Rows[static_cast<size_t>(i)].Count == value
                                         : SizeKind == 1 && std::fabs(GetSizeLength(i) - value) < 0.01;
        if (match) {
            row = i;
            return true;
        }
    }
    row = static_cast<int>(Rows.size()) - 1;
    return false;
}

uint32_t TDKGrz::GetValveSizes() const { return ResistanceFitting ? ResistanceFitting->GetSizeMask() : ValveSizeMask; }

void TDKGrz::GetQuantities(int row, double count, double& capacity, double& amount, double& third) const
{
    const int n = RowAt(row).Count;
    capacity = count * (CapacityBase + CapacityPerElement * n);
    amount = count * (AmountBase + AmountPerElement * n);
    if (capacity < 0) capacity = EmptyReal;
    if (amount < 0) amount = EmptyReal;
    third = EmptyReal;
}

double TDKGrz::GetConnectionFactor(int connection) const
{
    if (connection < 0 || connection >= ConnectionTypes) return 1.0;
    const uint8_t factor = HeatFactors[connection];
    return factor == GrzFactorNone ? 1.0 : factor / 100.0;
}

// --- TDKGrz: heat output, size and flow

double TDKGrz::GetHeatOutput(int, int row, double supply, double room, double massFlow, double factor) const
{
    if (supply <= room) return 0;
    const TGrzSizeRow& size = RowAt(row);
    const double c = CalcSpecificHeat;
    const double x = SizeBase + SizePerElement * size.Count;
    // A radiator asks again at the flow and temperatures of the pass before, and the sizes and flows
    // tried ask the powers of a row and of a temperature difference over and over: a run asks them
    // for few values.
    [[gnu::tls_model("initial-exec")]] thread_local TFormulaMemo<12, 4> outputs;
    [[gnu::tls_model("initial-exec")]] thread_local TFormulaMemo<2> powers;
    const auto kept = [](double base, double exponent) {
        return powers.Get({base, exponent}, [&] { return Power(base, exponent); });
    };
    return outputs.Get(OutputKey(size, supply, room, massFlow, factor), [&] {
        const double k = A0 * kept(x, A1);
        double beta = CheckedDiv(k, c * factor);
        if (size.OutputFactor != EmptyReal) beta *= size.OutputFactor;
        // A radiator's flow stays while its sizes are tried and its inlet moves: its powers are
        // kept with the others.
        const double e = A3 * kept(massFlow, A4);
        const double dt = supply - room;
        const double most = c * massFlow * dt;
        const double base = 1 + beta * A2 * kept(dt, A2) * kept(massFlow, e - 1);
        return CheckFloat(most * (1 - Power(base, CheckedDiv(-1, A2))));
    });
}

// A radiator asks again at the inputs of its last ask in most passes: its own last answer serves
// then, and the shared table keeps room for the outputs not yet kept (a large network's radiators
// outnumber its slots).
double TDKGrz::KeptHeatOutput(TKeptHeatOutput& kept, int connection, int row, double supply, double room,
                              double massFlow, double factor) const
{
    if (supply <= room) return 0;
    const TGrzSizeRow& size = RowAt(row);
    if (kept.Used && SameOutputKey(kept, size, supply, room, massFlow, factor)) return kept.Value;
    kept.Value = GetHeatOutput(connection, row, supply, room, massFlow, factor);
    kept.Key = OutputKey(size, supply, room, massFlow, factor);
    kept.Used = true;
    return kept.Value;
}

std::array<double, 12> TDKGrz::OutputKey(const TGrzSizeRow& size, double supply, double room, double massFlow,
                                         double factor) const
{
    return {massFlow, supply, room, SizeBase + SizePerElement * size.Count, factor, size.OutputFactor,
            CalcSpecificHeat, A0, A1, A2, A3, A4};
}

double TDKGrz::RoundedOutput(int row, double supply, double room, double massFlow, double factor) const
{
    return std::nearbyint(GetHeatOutput(0, row, supply, room, massFlow, factor));
}

TDKGrz0* TDKGrz::ChooseSize(int& row, double& output, double supply, double room, double massFlow, double required,
                            double factor, double maxLength, uint8_t& status)
{
    status = GrzStatusOk;
    if (supply <= room) {
        status = GrzStatusNoTemperatureDifference;
        row = 0;
        output = 0.01;
        return this;
    }
    if (required <= 0) status = GrzStatusNoRequiredOutput;
    const int count = static_cast<int>(Rows.size());
    for (int i = 0; i < count; ++i) {
        output = RoundedOutput(i, supply, room, massFlow, factor);
        if (output >= 0.97 * required && output - required >= -20) {
            row = i;
            if (maxLength > 0 && GetSizeLength(i) > maxLength) status = GrzStatusTooLong;
            return this;
        }
    }
    status = GrzStatusTooSmall;
    if (count == 0) {
        output = 0;
        return this;
    }
    row = count - 1;
    return this;
}

void TDKGrz::FlowForOutput(int row, double& output, double supply, double room, double required, double factor,
                           uint8_t& status, double& massFlow)
{
    status = GrzStatusOk;
    if (required <= 0) {
        status = GrzStatusNoRequiredOutput;
        required = 100;
    }
    const double c = CalcSpecificHeat;
    const double leastCooling = RadiatorMinCooling;
    const double mostCooling = RadiatorMaxCooling;
    if (supply <= room) {
        status = GrzStatusNoTemperatureDifference;
        massFlow = CheckedDiv(required, c * leastCooling);
        output = 0.01;
        return;
    }
    const auto at = [&](double flow) { return GetHeatOutput(0, row, supply, room, flow, factor); };
    const double leastFlow = CheckedDiv(required, c * mostCooling);
    const double mostFlow = CheckedDiv(required, c * leastCooling);
    const double leastOutput = at(leastFlow);
    // Both ends of the range tell the water cooling to aim at when the output lies beyond them.
    const auto settle = [&](double q, double cooling) {
        for (int round = 0; round < GrzFlowRounds; ++round) {
            massFlow = CheckedDiv(q, c * cooling);
            const double next = at(massFlow);
            const bool settled = GrzSettled(next, q);
            q = next;
            if (settled) break;
        }
    };
    if (leastOutput >= required) {
        massFlow = leastFlow;
        settle(leastOutput, mostCooling);
    } else if (const double mostOutput = at(mostFlow); mostOutput <= required) {
        massFlow = mostFlow;
        settle(mostOutput, std::min(0.75 * (supply - room), leastCooling));
    } else {
        double low = leastFlow;
        double high = mostFlow;
        massFlow = (low + high) / 2;
        double q = at(massFlow);
        for (int round = 0; round < GrzFlowRounds; ++round) {
            if (q > required) {
                high = massFlow;
                massFlow = (low + massFlow) / 2;
            } else if (q < required) {
                low = massFlow;
                massFlow = (massFlow + high) / 2;
            }
            q = at(massFlow);
            if (!(std::fabs(required - q) / required >= GrzFlowTolerance)) break;
        }
    }
    output = at(massFlow);
}

double TDKGrz::GetRadiatorKv(int valveSize, int row, int connection) const
{
    const double length = GetSizeLength(row);
    int size = valveSize;
    if (size == GrzNoValveSize)
        size = NearestValveSize(0, ValveSizeMask);
    else if (size < 0 || size > 31 || !(ValveSizeMask & (1u << size)))
        size = NearestValveSize(size, ValveSizeMask);
    // Only sizes 0 to 6 have a pair; a larger size is as one without values.
    const bool paired = size >= 0 && size < KvPairs;
    const double c = paired ? KvPair[size][0] : EmptyReal;
    const double m = paired ? KvPair[size][1] : EmptyReal;
    double kv;
    if (static_cast<int32_t>(ValveSizeMask) > 0 && c > 0.01 && m != EmptyReal)
        kv = c * Power(length, m);
    else if (ResistanceFitting || (c == EmptyReal && m == EmptyReal))
        kv = 1000000.0;
    else
        kv = 5.0;
    if (connection >= 0 && connection < ConnectionTypes && KvFactors[connection] != GrzFactorNone)
        kv = kv * KvFactors[connection] / 100;
    return kv;
}

// --- TGrzTsz

void TGrzTsz::Load(TObjectStream16& s)
{
    TDKGrz0::Load(s);
    Symbol = ReadKatSymbol16(s);
    Description = s.ReadStr();
    if (!Description.empty() && (Description[0] == '-' || Description[0] == '~')) {
        (Description[0] == '-' ? Marker1 : Marker2) = true;
        Description[0] = ' ';
    }
    Producer = s.ReadStr();
    if (!Producer.empty() && (Producer[0] == '-' || Producer[0] == '~')) {
        (Producer[0] == '-' ? Marker1 : Marker2) = true;
        Producer = Utf8Left(Producer.substr(1), GrzSeriesProducerLength);
    }
    MemberSymbols = ReadSymbolTexts(s);
}

void TGrzTsz::Store(TObjectStream16& s)
{
    TDKGrz0::Store(s);
    s.WriteStr(Symbol);
    s.WriteStr(Description);
    s.WriteStr((Marker1 ? "-" : (Marker2 ? "~" : "")) + Producer);
    std::vector<std::string> symbols = MemberSymbols;
    for (TDKGrz0* member : Members) symbols.push_back(member->GetSymbol());
    WriteSymbolTexts(s, symbols);
}

void TGrzTsz::AttachToCatalog(TKat0*)
{
    if (FLinked) return;
    FLinked = true;
    for (const std::string& symbol : MemberSymbols) {
        auto* member = DaneKat ? dynamic_cast<TDKGrz0*>(DaneKat->FindRadiator(symbol)) : nullptr;
        // A series among the members would answer through itself again.
        if (!member || member->IsSeries()) continue;
        Members.push_back(member);
        member->SetSeries(this);
    }
    MemberSymbols.clear();
}

const TDKGrz0& TGrzTsz::First() const
{
    if (Members.empty()) throw EListError(FormatMessage16(MsgIndexOutOfRange, {std::string("TGrzTsz")}));
    return *Members.front();
}

std::string TGrzTsz::GetTypeName() const { return Members.empty() ? TDKGrz0::GetTypeName() : First().GetTypeName(); }

std::string TGrzTsz::GlyphName() const { return Members.empty() ? TDKGrz0::GlyphName() : First().GlyphName(); }

std::optional<std::string> TGrzTsz::PickSize(TComponent*, bool)
{
    ShowInfoId16(GrzMsgSeriesSize, {Symbol});
    return std::string("0");
}

TDKGrz0* TGrzTsz::ChooseSize(int& row, double& output, double supply, double room, double massFlow, double required,
                             double factor, double maxLength, uint8_t& status)
{
    TDKGrz0* best = nullptr;
    double bestDq = 0, bestDl = 0;
    int bestRow = 0;
    double bestOutput = 0;
    uint8_t bestStatus = GrzStatusTooSmall;
    for (TDKGrz0* member : Members) {
        int r = row;
        double q = output;
        uint8_t st = GrzStatusOk;
        member->ChooseSize(r, q, supply, room, massFlow, required, factor, maxLength, st);
        if (st == GrzStatusOk || st == GrzStatusNoRequiredOutput) {
            row = r;
            output = q;
            status = st;
            return member;
        }
        const double dq = q - required;
        const double dl = member->GetSizeLength(r) - maxLength;
        const bool better = !best || (dq < 0 && dq > bestDq) ||
                            (dq < 0 && std::fabs(dq) / required < 0.05 && dl < bestDl) ||
                            (dq >= 0 && dq < bestDq) || (dq >= 0 && bestDq < 0) || (dq > 0 && dl < bestDl);
        if (better) {
            best = member;
            bestDq = dq;
            bestDl = dl;
            bestRow = r;
            bestOutput = q;
            bestStatus = st;
        }
    }
    status = bestStatus;
    if (!best) return this;
    row = bestRow;
    output = bestOutput;
    return best;
}
