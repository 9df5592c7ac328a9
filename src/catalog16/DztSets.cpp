/*
 * Reads and writes ready-made sets of fittings and keeps the sizes chosen for a placed set. The
 * catalogue classes move fixed-width rows of texts, numbers and size bits between stream and
 * memory, so Load and Store of a class must agree on field order and widths. CreateData of the
 * sized sets makes a placement object, whose MapSize picks a size for one end at a time; its
 * diameter code, size text and saved state are built from those picks. In the two- and three-size
 * sets the inlet has to be picked first, because the sizes on offer at the other ends depend on
 * it.
 */
#include "catalog16/DztSets.h"

#include <cmath>

#include "catalog16/DKRur0.h"
#include "catalog16/DaneKat.h"
#include "foundation/EmptyValues.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox16.h"
#include "foundation/ObjStream.h"
#include "foundation/StreamValues16.h"
#include "foundation/Utils16.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int SetsMsgManifoldXp = 56042;
constexpr int SetsTextBytes = 15;
// The row sizes add up from their parts. 21 is a 15-byte text and a 6-byte Real48; an entry of 23
// has a 2-byte size in front of these, one of 25 has two. 258 is 5 + 11 * 23 and 280 is 5 + 11 *
// 25, the 5 being a count byte and a 4-byte mask.
constexpr int SetsOneSizeRow = 21;
constexpr int SetsTwoSizeRow = 258;
constexpr int SetsThreeSizeRow = 280;
constexpr int SetsTwoSizeEntry = 23;
constexpr int SetsThreeSizeEntry = 25;
constexpr int SetsOutletTextAt = 8;
constexpr int SetsThirdSizePasses = 20;
constexpr uint32_t SetsNoSizeFlag = 0x800000;
constexpr uint32_t SetsKitFlag = 0x1000000;
constexpr char SetsZeroMaskWarning[] = "Bі№d w danych katalogowych. Zerowa maska њrednic w %S";

[[noreturn]] void SetsIndexError(const char* table)
{
    throw EListError(FormatMessage16(MsgIndexOutOfRange, {std::string(table)}));
}

// A text of at most 14 characters in 15 bytes: the length byte, then the characters.
std::string SetsText(const uint8_t* at, TObjectStream16& s)
{
    if (at[0] >= SetsTextBytes) s.RaiseCorrupt();
    return AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(at + 1), at[0]));
}

void SetsPutText(uint8_t* at, const std::string& text)
{
    // The cut comes after the conversion, so it counts ANSI bytes and not UTF-8 ones. Bytes behind
    // the text are left alone, so callers must supply a zeroed field to keep remains out of the
    // stream.
    const std::string ansi = Utf8ToAnsi(text).substr(0, SetsTextBytes - 1);
    at[0] = static_cast<uint8_t>(ansi.size());
    std::copy(ansi.begin(), ansi.end(), at + 1);
}

int16_t SetsInt16(const uint8_t* at) { return static_cast<int16_t>(at[0] | (at[1] << 8)); }

void SetsPutInt16(uint8_t* at, int16_t v)
{
    const auto u = static_cast<uint16_t>(v);
    at[0] = static_cast<uint8_t>(u & 0xFF);
    at[1] = static_cast<uint8_t>(u >> 8);
}

// A table of fixed-size rows, refused when its rows are not of the size the set expects.
TDynArray16 SetsReadTable(TObjectStream16& s, int rowSize)
{
    TDynArray16 table;
    table.Read(s);
    if (table.Count() > 0 && table.ElementSize != rowSize) s.RaiseCorrupt();
    return table;
}

TDynArray16 SetsNewTable(size_t rows, uint16_t capacity, int rowSize)
{
    TDynArray16 table;
    table.RowCount = static_cast<uint16_t>(rows);
    // The capacity read from the stream is written back, but raised when the rows outgrow it: 12
    // rows with a capacity of 10 give 12.
    table.Capacity = std::max<uint16_t>(capacity, table.RowCount);
    table.ElementSize = static_cast<uint16_t>(rowSize);
    table.Data.assign(rows * static_cast<size_t>(rowSize), 0);
    return table;
}

}  // namespace

void RegisterDztSetClasses()
{
    RegisterStreamClass16(StreamClass16<TDztPolacz>());
    RegisterStreamClass16(StreamClass16<TDztZesMat>());
    RegisterStreamClass16(StreamClass16<TDztZesMat1DN>());
    RegisterStreamClass16(StreamClass16<TDztZesMat2DN>());
    RegisterStreamClass16(StreamClass16<TDztZesMat3DN>());
    RegisterStreamClass16(StreamClass16<TDztZesMatRozdz>());
    RegisterStreamClass16(StreamClass16<TDztZest>());
}

// --- connection

void TDztPolacz::Load(TObjectStream16& s)
{
    TDKDzt0::Load(s);
    Symbol = ReadKatSymbol16(s);
    Description = s.ReadStr();
    for (std::string& element : ElementSymbols) element = s.ReadStr();
}

void TDztPolacz::Store(TObjectStream16& s)
{
    TDKDzt0::Store(s);
    s.WriteStr(Symbol);
    s.WriteStr(Description);
    // A name that found no element is written back as it was read, so linking against an
    // incomplete catalogue does not lose it.
    for (size_t i = 0; i < ElementSymbols.size(); ++i) s.WriteStr(Elements[i] ? Elements[i]->GetSymbol() : ElementSymbols[i]);
}

void TDztPolacz::AttachToCatalog(TKat0* catalog)
{
    TDKDzt0::AttachToCatalog(catalog);
    for (size_t i = 0; i < ElementSymbols.size(); ++i) {
        const std::string symbol = Trim(ElementSymbols[i]);
        TDKDzt0* found = nullptr;
        // The companions of the pipe series come first, and DaneKat is asked only when they give
        // nothing. A blank or unknown name leaves null in Elements.
        if (!symbol.empty() && PipeSeries && DztHolder.FindCompanion) found = DztHolder.FindCompanion(PipeSeries, symbol);
        if (!symbol.empty() && !found && DaneKat) found = DaneKat->FindKvData(symbol);
        Elements[i] = found;
    }
}

// --- sets with elements

void TDztSetBase::LoadElements(TObjectStream16& s)
{
    for (std::string& element : ElementSymbols) element = s.ReadStr();
}

void TDztSetBase::StoreElements(TObjectStream16& s)
{
    for (const std::string& element : ElementSymbols) s.WriteStr(element);
}

TDKDzt0* TDztSetBase::PartItem(int slot, int k)
{
    // k counts from 1, so 1 and 2 stand for ElementSymbols 0 and 1. Null is a normal answer: for
    // another k, without a catalogue or when no element is found.
    if (k < 1 || k > 2 || !DaneKat) return nullptr;
    TDKDzt0* element = DaneKat->FindFittingForSlot(slot, ElementSymbols[static_cast<size_t>(k - 1)]);
    return element ? element->CreateData(false) : nullptr;
}

void TDztZesMat::Load(TObjectStream16& s)
{
    TDKDzt::Load(s);
    Value = ReadReal48Value16(s);
    uint8_t raw[SetsTextBytes];
    s.ReadBuffer(raw, SetsTextBytes);
    SizeCaption = SetsText(raw, s);
    LoadElements(s);
    FittingFlags |= SetsNoSizeFlag;
}

void TDztZesMat::Store(TObjectStream16& s)
{
    TDKDzt::Store(s);
    WriteReal48Value16(s, Value);
    uint8_t raw[SetsTextBytes] = {};
    SetsPutText(raw, SizeCaption);
    s.WriteBuffer(raw, SetsTextBytes);
    StoreElements(s);
}

// --- one-size set

void TDztZesMat1DN::Load(TObjectStream16& s)
{
    TDKDzt::Load(s);
    const TDynArray16 table = SetsReadTable(s, SetsOneSizeRow);
    RowCapacity = table.Capacity;
    Rows.clear();
    for (int r = 0; r < table.Count(); ++r) {
        const uint8_t* at = table.Data.data() + static_cast<size_t>(r) * SetsOneSizeRow;
        Rows.push_back({SetsText(at, s), Real48ToDouble(at + SetsTextBytes)});
    }
    LoadElements(s);
}

void TDztZesMat1DN::Store(TObjectStream16& s)
{
    TDKDzt::Store(s);
    TDynArray16 table = SetsNewTable(Rows.size(), RowCapacity, SetsOneSizeRow);
    for (size_t r = 0; r < Rows.size(); ++r) {
        uint8_t* at = table.Data.data() + r * SetsOneSizeRow;
        SetsPutText(at, Rows[r].Text);
        // Real48 reaches only about 1.7e38, far less than a double, so larger values are limited
        // before the conversion.
        DoubleToReal48(std::clamp(Rows[r].Value, -1.7e38, 1.7e38), at + SetsTextBytes);
    }
    table.Write(s);
    StoreElements(s);
}

const TDztZesMat1DN::TRow& TDztZesMat1DN::Row(int i) const
{
    if (i < 0 || i >= RowCount()) SetsIndexError("TDynArray");
    return Rows[static_cast<size_t>(i)];
}

// The second size is ignored, as this set has only one. The range test protects the shift.
bool TDztZesMat1DN::AcceptsSizes(int i, int) const { return i >= 0 && i < 32 && (SizeMask & (1u << i)); }

TDKDzt0* TDztZesMat1DN::CreateData(bool) { return new TDztZesMat1DNDat(*this); }

// --- two- and three-size sets

void TDztZesMat2DN::LoadPlainRecord(TObjectStream16& s)
{
    // These reads are the record's layout: a field moved or changed in width shifts everything
    // after it, the rows included.
    TDKDzt0::Load(s);
    Symbol = ReadKatSymbol16(s);
    Description = s.ReadStr();
    Producer = s.ReadStr();
    Text4 = s.ReadStr();
    FLinkText = s.ReadStr();
    FSecondLinkText = s.ReadStr();
    FittingFlags = ReadValue16<uint32_t>(s);
    SizeMask = ReadValue16<uint32_t>(s);
    InletConnection = ReadValue16<uint8_t>(s);
    OutletConnection = ReadValue16<uint8_t>(s);
    HeadCode = ReadValue16<uint8_t>(s);
    Options = ReadValue16<uint8_t>(s);
    CompanionSymbol = s.ReadStr();
}

// A row is a count byte, a four-byte mask with the low byte first, then the entries. With two
// sizes, entry 1 starts at 5 + 23 = 28: its size is at 28, its text at 30 and its value at 45.
void TDztZesMat2DN::LoadRows(TObjectStream16& s, bool threeSizes)
{
    const int rowSize = threeSizes ? SetsThreeSizeRow : SetsTwoSizeRow;
    const int entrySize = threeSizes ? SetsThreeSizeEntry : SetsTwoSizeEntry;
    const TDynArray16 table = SetsReadTable(s, rowSize);
    RowCapacity = table.Capacity;
    SizeRows.clear();
    for (int r = 0; r < table.Count(); ++r) {
        const uint8_t* row = table.Data.data() + static_cast<size_t>(r) * rowSize;
        // A larger count would make the loop below read beyond the row.
        if (row[0] > MaxEntries) s.RaiseCorrupt();
        TSizeRow sizes;
        // The top byte is widened before its shift, because 0x80 or more shifted by 24 does not
        // fit a signed int.
        sizes.Mask = static_cast<uint32_t>(row[1] | (row[2] << 8) | (row[3] << 16)) | (static_cast<uint32_t>(row[4]) << 24);
        for (int e = 0; e < row[0]; ++e) {
            const uint8_t* at = row + 5 + e * entrySize;
            TEntry entry;
            entry.Second = SetsInt16(at);
            at += 2;
            if (threeSizes) {
                entry.Third = SetsInt16(at);
                at += 2;
            }
            entry.Text = SetsText(at, s);
            entry.Value = Real48ToDouble(at + SetsTextBytes);
            sizes.Entries.push_back(entry);
        }
        SizeRows.push_back(std::move(sizes));
    }
}

void TDztZesMat2DN::StoreRows(TObjectStream16& s, bool threeSizes)
{
    const int rowSize = threeSizes ? SetsThreeSizeRow : SetsTwoSizeRow;
    const int entrySize = threeSizes ? SetsThreeSizeEntry : SetsTwoSizeEntry;
    TDynArray16 table = SetsNewTable(SizeRows.size(), RowCapacity, rowSize);
    for (size_t r = 0; r < SizeRows.size(); ++r) {
        uint8_t* row = table.Data.data() + r * static_cast<size_t>(rowSize);
        // Entries beyond MaxEntries do not fit the row and are dropped; unused places stay zero
        // from SetsNewTable.
        const size_t count = std::min<size_t>(SizeRows[r].Entries.size(), MaxEntries);
        row[0] = static_cast<uint8_t>(count);
        for (int b = 0; b < 4; ++b) row[1 + b] = static_cast<uint8_t>(SizeRows[r].Mask >> (8 * b));
        for (size_t e = 0; e < count; ++e) {
            const TEntry& entry = SizeRows[r].Entries[e];
            uint8_t* at = row + 5 + e * static_cast<size_t>(entrySize);
            SetsPutInt16(at, entry.Second);
            at += 2;
            if (threeSizes) {
                SetsPutInt16(at, entry.Third);
                at += 2;
            }
            SetsPutText(at, entry.Text);
            DoubleToReal48(std::clamp(entry.Value, -1.7e38, 1.7e38), at + SetsTextBytes);
        }
    }
    table.Write(s);
}

// Only reports: the set is still loaded or stored in full.
void TDztZesMat2DN::WarnOnZeroMask() const
{
    if (SizeMask == 0) ShowErrorFmt16(SetsZeroMaskWarning, {Symbol});
}

void TDztZesMat2DN::Load(TObjectStream16& s)
{
    LoadPlainRecord(s);
    LoadRows(s, false);
    LoadElements(s);
    WarnOnZeroMask();
}

void TDztZesMat2DN::Store(TObjectStream16& s)
{
    TDKDzt::Store(s);
    StoreRows(s, false);
    StoreElements(s);
    WarnOnZeroMask();
}

const TDztZesMat2DN::TSizeRow& TDztZesMat2DN::SizeRow(int i) const
{
    if (i < 0 || i >= static_cast<int>(SizeRows.size())) SetsIndexError("TDynArray");
    return SizeRows[static_cast<size_t>(i)];
}

// A negative third matches any entry with the right second size. The first match wins, and SizeRow
// throws when i is not a row.
const TDztZesMat2DN::TEntry* TDztZesMat2DN::FindEntry(int i, int second, int third) const
{
    for (const TEntry& entry : SizeRow(i).Entries)
        if (entry.Second == second && (third < 0 || entry.Third == third)) return &entry;
    return nullptr;
}

// The order of the tests matters: the base rejects a negative i and the count test a missing row,
// so SizeRow inside FindEntry does not throw here.
bool TDztZesMat2DN::AcceptsSizes(int i, int j) const
{
    return TDztZesMat1DN::AcceptsSizes(i, j) && i < static_cast<int>(SizeRows.size()) && FindEntry(i, j);
}

std::string TDztZesMat2DN::SizeText(int i) const
{
    const TSizeRow& row = SizeRow(i);
    return row.Entries.empty() ? std::string() : row.Entries.front().Text;
}

TDKDzt0* TDztZesMat2DN::CreateData(bool) { return new TDztZesMat2DNDat(*this); }

void TDztZesMat3DN::Load(TObjectStream16& s)
{
    LoadPlainRecord(s);
    LoadRows(s, true);
    LoadElements(s);
    ThirdConnection = ReadValue16<uint8_t>(s);
    WarnOnZeroMask();
}

void TDztZesMat3DN::Store(TObjectStream16& s)
{
    TDKDzt::Store(s);
    StoreRows(s, true);
    StoreElements(s);
    WriteValue16<uint8_t>(s, ThirdConnection);
    WarnOnZeroMask();
}

// Collects the third sizes offered together with inlet i and second size j. Entries (3, 1), (3, 2)
// and (4, 5) with j = 3 set bits 1 and 2, which gives 6. Third sizes outside 0 to 31 have no bit
// and are left out.
uint32_t TDztZesMat3DN::ThirdSizeMask(int i, int j) const
{
    uint32_t mask = 0;
    for (const TEntry& entry : SizeRow(i).Entries)
        if (entry.Second == j && entry.Third >= 0 && entry.Third < 32) mask |= 1u << entry.Third;
    return mask;
}

TDKDzt0* TDztZesMat3DN::CreateData(bool) { return new TDztZesMat3DNDat(*this); }

// --- manifold set

void TDztZesMatRozdz::Load(TObjectStream16& s)
{
    TDKDzt::Load(s);
    Carried[0] = ReadValue16<int16_t>(s);
    Carried[1] = ReadValue16<int16_t>(s);
    SecondMask = ReadValue16<uint32_t>(s);
    TDynArray16 rows;
    rows.Read(s);
    // Rows may be wider than the fields decoded here, but need at least 8 + 15 = 23 bytes, or
    // reading the text would leave the row.
    if (rows.Count() > 0 && rows.ElementSize < SetsOutletTextAt + SetsTextBytes) s.RaiseCorrupt();
    OutletCapacity = rows.Capacity;
    OutletRowSize = rows.ElementSize;
    OutletRows.clear();
    for (int r = 0; r < rows.Count(); ++r) {
        const uint8_t* at = rows.Data.data() + static_cast<size_t>(r) * rows.ElementSize;
        TOutletRow row;
        row.Outlets = SetsInt16(at);
        row.Text = SetsText(at + SetsOutletTextAt, s);
        row.Bytes.assign(at, at + rows.ElementSize);
        OutletRows.push_back(std::move(row));
    }
    LoadElements(s);
}

void TDztZesMatRozdz::Store(TObjectStream16& s)
{
    TDKDzt::Store(s);
    WriteValue16<int16_t>(s, Carried[0]);
    WriteValue16<int16_t>(s, Carried[1]);
    WriteValue16<uint32_t>(s, SecondMask);
    const int rowSize = std::max<int>(OutletRowSize, SetsOutletTextAt + SetsTextBytes);
    TDynArray16 table = SetsNewTable(OutletRows.size(), OutletCapacity, rowSize);
    for (size_t r = 0; r < OutletRows.size(); ++r) {
        uint8_t* at = table.Data.data() + r * static_cast<size_t>(rowSize);
        // The raw bytes go in first, so that parts of the row that Load does not decode survive,
        // and the decoded fields are laid over them. The text field is zeroed in between, since
        // SetsPutText would leave the end of a longer old text behind.
        std::copy_n(OutletRows[r].Bytes.begin(), std::min<size_t>(OutletRows[r].Bytes.size(), rowSize), at);
        SetsPutInt16(at, OutletRows[r].Outlets);
        std::fill_n(at + SetsOutletTextAt, SetsTextBytes, 0);
        SetsPutText(at + SetsOutletTextAt, OutletRows[r].Text);
    }
    table.Write(s);
    StoreElements(s);
}

int TDztZesMatRozdz::OutletRowFor(int outlets) const
{
    // Takes the first row with enough outlets, which is the tightest fit when the counts rise.
    // With 2, 4 and 6, asking for 3 gives row 1 and asking for 9 gives the last, row 2. An empty
    // table also gives 0, an index that OutletRow refuses.
    for (size_t r = 0; r < OutletRows.size(); ++r)
        if (OutletRows[r].Outlets >= outlets) return static_cast<int>(r);
    return OutletRows.empty() ? 0 : static_cast<int>(OutletRows.size()) - 1;
}

const TDztZesMatRozdz::TOutletRow& TDztZesMatRozdz::OutletRow(int r) const
{
    if (r < 0 || r >= static_cast<int>(OutletRows.size())) SetsIndexError("TDynArray");
    return OutletRows[static_cast<size_t>(r)];
}

TDKDzt0* TDztZesMatRozdz::CreateData(bool) { return new TDztZesMatRozdzDat(*this); }

// --- kit

void TDztZest::Load(TObjectStream16& s)
{
    TDKDzt::Load(s);
    FittingFlags |= SetsKitFlag;
    State = ReadValue16<uint8_t>(s);
    Carried = ReadValue16<uint8_t>(s);
    for (double& kv : Kvs) kv = ReadReal48Value16(s);
    HelpTopic = ReadValue16<int32_t>(s);
    for (TDynArray16& table : Tables) table.Read(s);
}

void TDztZest::Store(TObjectStream16& s)
{
    TDKDzt::Store(s);
    WriteValue16<uint8_t>(s, State);
    WriteValue16<uint8_t>(s, Carried);
    for (double kv : Kvs) WriteReal48Value16(s, kv);
    WriteValue16<int32_t>(s, HelpTopic);
    for (const TDynArray16& table : Tables) table.Write(s);
}

// A size outside the table gets a very large Kv, which means almost no resistance, so PressureLoss
// still has a usable divisor.
double TDztZest::Kv(int size, double) { return size >= 0 && size < KvCount ? Kvs[size] : 1000000.0; }

double TDztZest::PressureLoss(int size, double flow) { return DztLossOfKv(flow, Kv(size, flow)); }

void TDztZest::ShowInfo()
{
    if (HelpTopic != EmptyInt && Application)
        Application->HelpContext(HelpTopic);
    else
        TDKDzt::ShowInfo();
}

// --- placement data

int TDztZesMat1DNDat::Take(int32_t& selection, int end, bool raw, int size, uint32_t mask) const
{
    // A raw size is already an index into the mask. Any other is first translated by the pipe
    // series, in a way that depends on the connection kind at this end; without a TDKRur0 it is
    // used unchanged.
    if (!raw)
        if (auto* pipe = dynamic_cast<TDKRur0*>(PipeSeries))
            size = Item.ConnectionKind(end) < 3 ? pipe->ClampSizeIndex(size) : pipe->GetSizeCode(size);
    // The selection only grows, so several requests in turn end at the largest: with 4 chosen, a
    // nearest size of 3 changes nothing and 6 replaces it. Only sizes 0 to 15 are searched, as the
    // mask is cut to 16 bits.
    const uint8_t nearest = NearestSetBit(static_cast<uint16_t>(mask & 0xFFFF), std::max(size, 0));
    // None offered near it: the selection stays.
    if (nearest != NoSize && (selection == NoSize || selection < nearest)) selection = nearest;
    return selection;
}

// NoSize asks for the current inlet size without changing it.
int TDztZesMat1DNDat::MapSize(int end, bool raw, int size)
{
    if (size == NoSize) return First;
    return Take(First, 0, raw, size, Set().SizeMask);
}

int32_t TDztZesMat1DNDat::DnCode(int) const { return Item.InletDn(First); }

TDKDzt0* TDztZesMat1DNDat::PartItem(int slot, int k)
{
    TDKDzt0* element = Item.PartItem(slot, k);
    // First is already an index, so it is handed on as raw and not translated a second time.
    if (element) element->MapSize(0, true, First);
    return element;
}

// Derived placements append their own values after this one, and loading relies on the same order.
void TDztZesMat1DNDat::StorePlacementState(TObjectStream16& s) { WriteValue16<int32_t>(s, First); }

void TDztZesMat1DNDat::LoadPlacementState(TObjectStream16& s) { First = ReadValue16<int32_t>(s); }

// The mask for the second size comes from the row of First, so the inlet has to be mapped before;
// SizeRow throws while First is not a valid row.
int TDztZesMat2DNDat::MapSize(int end, bool raw, int size)
{
    if (end == 0) return TDztZesMat1DNDat::MapSize(end, raw, size);
    return Take(Second, 1, raw, size, Set2().SizeRow(First).Mask);
}

// Packs both diameters into one number, leaving three decimal digits for the outlet: 50 and 32
// give 50032.
int32_t TDztZesMat2DNDat::DnCode(int) const { return Item.InletDn(First) * 1000 + Item.OutletDn(Second); }

// Asking for a name can fix the inlet: with none chosen, i is taken as a raw inlet size. The text
// then follows the chosen sizes and not i.
std::string TDztZesMat2DNDat::SizeName(int i)
{
    if (First == NoSize) MapSize(0, true, i);
    return SizeText(i);
}

std::string TDztZesMat2DNDat::SizeText(int) const
{
    const TDztZesMat2DN::TEntry* entry = Set2().FindEntry(First, Second);
    return entry ? entry->Text : std::string();
}

void TDztZesMat2DNDat::StorePlacementState(TObjectStream16& s)
{
    TDztZesMat1DNDat::StorePlacementState(s);
    WriteValue16<int32_t>(s, Second);
}

void TDztZesMat2DNDat::LoadPlacementState(TObjectStream16& s)
{
    TDztZesMat1DNDat::LoadPlacementState(s);
    Second = ReadValue16<int32_t>(s);
}

int TDztZesMat3DNDat::MapSize(int end, bool raw, int size)
{
    if (end < 2) return TDztZesMat2DNDat::MapSize(end, raw, size);
    return TakeThird(raw, size);
}

int TDztZesMat3DNDat::TakeThird(bool raw, int size)
{
    if (!raw)
        if (auto* pipe = dynamic_cast<TDKRur0*>(PipeSeries))
            size = Item.ConnectionKind(2) < 3 ? pipe->ClampSizeIndex(size) : pipe->GetSizeCode(size);
    // The size was translated above, so raw is passed as true to keep Take from translating it
    // again.
    Take(Third, 2, true, size, ThirdSizeMask(First, Second));
    // A third size smaller than asked for: larger first and second sizes may offer it.
    for (int pass = 0; pass < SetsThirdSizePasses && Third < size; ++pass) {
        // Second grows first, then First unless it is ahead of Second. For a raw size of 4
        // starting from 2 and 2, with neighbouring sizes on offer, the pairs run 2/3, 3/3, 3/4,
        // 4/4, ending sooner once the third size is large enough. The pass limit ends the loop
        // when the masks offer nothing larger and the sizes stop moving.
        if (First >= size && Second >= size) break;
        if (Second < size) {
            TDztZesMat2DNDat::MapSize(1, raw, Second + 1);
            Take(Third, 2, true, size, ThirdSizeMask(First, Second));
        }
        if (Third < size && First < size && First <= Second) {
            TDztZesMat2DNDat::MapSize(0, raw, First + 1);
            Take(Third, 2, true, size, ThirdSizeMask(First, Second));
        }
    }
    return Third;
}

int32_t TDztZesMat3DNDat::DnCode(int) const
{
    // Without a third size the second one stands in for it. Inlet 50, branch 25 and outlet 32 give
    // 50025032, three digits for each of the lower parts.
    const int third = Third == NoSize ? Second : Third;
    return Item.InletDn(First) * 1000000 + Item.BranchDn(third) * 1000 + Item.OutletDn(Second);
}

std::string TDztZesMat3DNDat::SizeName(int i)
{
    if (First == NoSize) MapSize(0, true, i);
    return SizeText(i);
}

std::string TDztZesMat3DNDat::SizeText(int) const
{
    const TDztZesMat2DN::TEntry* entry = Set3().FindEntry(First, Second, Third);
    return entry ? entry->Text : std::string();
}

void TDztZesMat3DNDat::StorePlacementState(TObjectStream16& s)
{
    TDztZesMat2DNDat::StorePlacementState(s);
    WriteValue16<int32_t>(s, Third);
}

void TDztZesMat3DNDat::LoadPlacementState(TObjectStream16& s)
{
    TDztZesMat2DNDat::LoadPlacementState(s);
    Third = ReadValue16<int32_t>(s);
}

// FManifold refers to the same set as the base does, in the type that has the outlet table. The
// set must outlive this object.
TDztZesMatRozdzDat::TDztZesMatRozdzDat(TDztZesMatRozdz& set) : TDztZesMat2DNDat(set), FManifold(set) {}

// End 1 uses the SecondMask of the whole set, so unlike in the two-size set it does not depend on
// the inlet. For end 3 the size is a number of outlets and the answer is an outlet count, not a
// size index. Other ends get their size back unchanged.
int TDztZesMatRozdzDat::MapSize(int end, bool raw, int size)
{
    switch (end) {
    case 0: return size == NoSize ? First : Take(First, 0, raw, size, FManifold.SizeMask);
    case 1: return Take(Second, 1, raw, size, FManifold.SecondMask);
    case 3:
        Outlet = FManifold.OutletRowFor(size);
        return GetOutletCount();
    default: return size;
    }
}

int TDztZesMatRozdzDat::SelectedSizeAt(int end, int size) const
{
    return end >= 3 ? GetOutletCount() : TDztZesMat2DNDat::SelectedSizeAt(end, size);
}

// Inlet 50, outlet 32 and 6 outlets give 50032006.
int32_t TDztZesMatRozdzDat::DnCode(int) const
{
    return (Item.InletDn(First) * 1000 + Item.OutletDn(Second)) * 1000 + GetOutletCount();
}

void TDztZesMatRozdzDat::StorePlacementState(TObjectStream16& s)
{
    TDztZesMat2DNDat::StorePlacementState(s);
    // Outlet is the row index from OutletRowFor and not a number of outlets, so a saved placement
    // depends on the order of the set's rows.
    WriteValue16<int32_t>(s, Outlet);
}

void TDztZesMatRozdzDat::LoadPlacementState(TObjectStream16& s)
{
    TDztZesMat2DNDat::LoadPlacementState(s);
    Outlet = ReadValue16<int32_t>(s);
}

void TDztZesMatRozdzDat::DescriptionLine4(int, std::string& text) { text = LoadResStr16(SetsMsgManifoldXp); }
