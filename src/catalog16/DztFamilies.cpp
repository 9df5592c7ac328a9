#include "catalog16/DztFamilies.h"

#include <cmath>

#include "foundation/EmptyValues.h"
#include "foundation/StreamValues16.h"
#include "platform/rtl/CodePages.h"

namespace {

constexpr int DztFamNameLength = 20;
constexpr uint32_t DztFamOrificeSizes = 0x0FFFFFFF;

// The reference array before the size items: its count tells how many follow.
int DztFamReadReferences(TObjectStream16& s)
{
    TDynArray16 refs;
    refs.Read(s);
    return refs.Count();
}

void DztFamWriteReferences(TObjectStream16& s, size_t count)
{
    TDynArray16 refs;
    refs.RowCount = refs.Capacity = static_cast<uint16_t>(count);
    refs.ElementSize = 4;
    refs.Data.assign(count * 4, 0);
    refs.Write(s);
}

template <class T>
void DztFamReadItems(TObjectStream16& s, std::vector<T>& items, const T& blank)
{
    items.clear();
    const int count = DztFamReadReferences(s);
    for (int i = 0; i < count; ++i) {
        T item = blank;
        item.Read(s);
        items.push_back(std::move(item));
    }
}

template <class T>
void DztFamWriteItems(TObjectStream16& s, const std::vector<T>& items)
{
    DztFamWriteReferences(s, items.size());
    for (const T& item : items) item.Write(s);
}

}  // namespace

// --- rows and names

void TDynArray16::Read(TObjectStream16& s)
{
    RowCount = ReadValue16<uint16_t>(s);
    Capacity = ReadValue16<uint16_t>(s);
    ElementSize = ReadValue16<uint16_t>(s);
    const int64_t bytes = static_cast<int64_t>(RowCount) * ElementSize;
    if (bytes > s.Remaining()) s.RaiseCorrupt();
    Data.assign(static_cast<size_t>(bytes), 0);
    if (bytes > 0) s.ReadBuffer(Data.data(), static_cast<int32_t>(bytes));
}

void TDynArray16::Write(TObjectStream16& s) const
{
    WriteValue16<uint16_t>(s, RowCount);
    WriteValue16<uint16_t>(s, Capacity);
    WriteValue16<uint16_t>(s, ElementSize);
    if (!Data.empty()) s.WriteBuffer(Data.data(), static_cast<int32_t>(Data.size()));
}

void TDynArray16::SetReal(int r, int c, double v)
{
    const size_t at = static_cast<size_t>(r) * ElementSize + static_cast<size_t>(c) * 6;
    if (at + 6 > Data.size()) return;
    DoubleToReal48(std::clamp(v, -1.7e38, 1.7e38), Data.data() + at);
}

std::string ReadName21(TObjectStream16& s)
{
    uint8_t raw[DztFamNameLength + 1];
    s.ReadBuffer(raw, sizeof raw);
    if (raw[0] > DztFamNameLength) s.RaiseCorrupt();
    return AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(raw + 1), raw[0]));
}

void WriteName21(TObjectStream16& s, const std::string& name)
{
    std::string ansi = Utf8ToAnsi(name).substr(0, DztFamNameLength);
    uint8_t raw[DztFamNameLength + 1] = {};
    raw[0] = static_cast<uint8_t>(ansi.size());
    std::copy(ansi.begin(), ansi.end(), raw + 1);
    s.WriteBuffer(raw, sizeof raw);
}

void TRDztDNItem::Read(TObjectStream16& s)
{
    Dn = ReadReal48Value16(s);
    DnName = ReadName21(s);
    Table.Read(s);
}

void TRDztDNItem::Write(TObjectStream16& s) const
{
    WriteReal48Value16(s, Dn);
    WriteName21(s, DnName);
    Table.Write(s);
}

void ReadRDztDNItems(TObjectStream16& s, std::vector<TRDztDNItem>& items) { DztFamReadItems(s, items, TRDztDNItem()); }

void WriteRDztDNItems(TObjectStream16& s, const std::vector<TRDztDNItem>& items) { DztFamWriteItems(s, items); }

// --- flow-regulator sizes

void TRGDNItem::Read(TObjectStream16& s)
{
    Table.Read(s);
    if (Table.Count() > 0 && Table.ElementSize < Reals * 6) s.RaiseCorrupt();
    Scale = ReadReal48Value16(s);
    Multiplier = -32768;
    ScaleNegative = 0;
    if (Scale != EmptyReal) {
        const double rounded = std::nearbyint(Scale);
        if (!(std::fabs(rounded) <= 32767)) s.RaiseCorrupt();
        Multiplier = static_cast<int16_t>(Scale > 0 ? rounded : -rounded);
        ScaleNegative = Scale > 0 ? 0 : 1;
        Scale = EmptyReal;
    }
    if (Reals == 3) ExpandCompact(s);
    ConvertRows();
    DnName = ReadName21(s);
}

void TRGDNItem::ExpandCompact(TObjectStream16& s)
{
    if (Table.Count() < 2 || !(C(0, 1) < 0)) return;
    const double q0 = std::fabs(C(0, 1));
    const double q1 = std::fabs(C(1, 1));
    const double dq = C(1, 2);
    const double c10 = C(0, 0);
    const double c11 = C(1, 0);
    const double c30 = C(0, 2);
    // Rows from q0 (above 0: row 0's flow is negative) to q1 in steps of dq.
    if (!(dq > 0)) s.RaiseCorrupt();
    const double steps = std::nearbyint((q1 - q0) / dq);
    if (!(steps >= 1 && steps < 65535)) s.RaiseCorrupt();
    const int n = static_cast<int>(steps) + 1;
    TDynArray16 expanded;
    expanded.RowCount = expanded.Capacity = static_cast<uint16_t>(n);
    expanded.ElementSize = 18;
    expanded.Data.assign(static_cast<size_t>(n) * 18, 0);
    for (int k = 0; k < n; ++k) {
        const double c2 = q0 + k * (q1 - q0) / (n - 1);
        expanded.SetReal(k, 0, c10 + k * (c11 - c10) / (n - 1));
        expanded.SetReal(k, 1, c2);
        expanded.SetReal(k, 2, c2 * c30 / q0);
    }
    Table = std::move(expanded);
}

void TRGDNItem::ConvertRows()
{
    const int rows = Table.Count();
    TDynArray16 out;
    out.RowCount = out.Capacity = static_cast<uint16_t>(rows);
    out.ElementSize = static_cast<uint16_t>(Reals * 6 + 1);
    out.Data.assign(static_cast<size_t>(rows) * out.ElementSize, 0);
    if (rows == 0) {
        Table = std::move(out);
        return;
    }
    const bool scaled = Multiplier >= 1;
    const double m = scaled ? Multiplier : 1;
    const double largest = Table.Real(rows - 1, 1) * m;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < Reals; ++c) {
            double v = Table.Real(r, c);
            if (scaled && (c == 1 || c == 2)) v *= m;
            out.SetReal(r, c, v);
        }
        const double c1 = Table.Real(r, 0);
        const double c2 = out.Real(r, 1);
        uint8_t unit = 0;
        if (c1 > 0) {
            const double given = c1 * m;
            const double k = given / c2;
            if (std::fabs(given - c2 / largest * 100) < 0.5)
                unit = 5;
            else if (std::fabs(1 - k) < 0.01)
                unit = 2;
            else if (std::fabs(1000 - k) < 1)
                unit = 1;
            else if (std::fabs(1000.0 / 60 - k) < 0.1)
                unit = 4;
            else if (std::fabs(1000.0 / 3600 - k) < 0.01)
                unit = 3;
            if (unit >= 1 && unit <= 4) out.SetReal(r, 0, given);
        }
        out.Data[static_cast<size_t>(r) * out.ElementSize + static_cast<size_t>(Reals) * 6] = unit;
    }
    Table = std::move(out);
}

void TRGDNItem::Write(TObjectStream16& s) const
{
    Table.Write(s);
    WriteReal48Value16(s, EmptyReal);
    WriteName21(s, DnName);
}

uint8_t TRGDNItem::Unit(int row) const
{
    const size_t at = static_cast<size_t>(row) * Table.ElementSize + static_cast<size_t>(Reals) * 6;
    return Table.ElementSize > Reals * 6 && at < Table.Data.size() ? Table.Data[at] : 0;
}

// --- the family bases

void TDKKryza0::Load(TObjectStream16& s)
{
    TDKDzt::Load(s);
    Rows.Read(s);
    SizeMask = DztFamOrificeSizes;
}

void TDKKryza0::Store(TObjectStream16& s)
{
    TDKDzt::Store(s);
    Rows.Write(s);
}

void TDKKvDzt0::Load(TObjectStream16& s)
{
    TDKDzt::Load(s);
    Rows.Read(s);
}

void TDKKvDzt0::Store(TObjectStream16& s)
{
    TDKDzt::Store(s);
    Rows.Write(s);
}

void TDKCompensatorDzt0::Load(TObjectStream16& s)
{
    TDKDzt::Load(s);
    Rows.Read(s);
}

void TDKCompensatorDzt0::Store(TObjectStream16& s)
{
    TDKDzt::Store(s);
    Rows.Write(s);
}

void TDKRKvDzt0::Load(TObjectStream16& s)
{
    TDKDzt::Load(s);
    CalcMode = ReadValue16<uint8_t>(s);
    ReadRDztDNItems(s, DnItems);
}

void TDKRKvDzt0::Store(TObjectStream16& s)
{
    TDKDzt::Store(s);
    WriteValue16<uint8_t>(s, CalcMode);
    WriteRDztDNItems(s, DnItems);
}

template <int Reals>
void TDKFlowRegulator0<Reals>::Load(TObjectStream16& s)
{
    TDKDzt::Load(s);
    CalcMode = ReadValue16<uint8_t>(s);
    DztFamReadItems(s, DnItems, TRGDNItem(Reals));
}

template <int Reals>
void TDKFlowRegulator0<Reals>::Store(TObjectStream16& s)
{
    TDKDzt::Store(s);
    WriteValue16<uint8_t>(s, CalcMode);
    DztFamWriteItems(s, DnItems);
}

template class TDKFlowRegulator0<3>;
template class TDKFlowRegulator0<7>;

std::string FittingSetGlyphName(TDztTsz0& set)
{
    TDKDzt0* first = set.Member(0);
    return first ? FittingKindGlyphName(first->FullTypeCode()) : FittingKindGlyphName(set.FullTypeCode());
}
