/*
 * Loads, stores and copies catalog items for flow limiters, pressure loss controllers and one-pipe
 * radiator valves, and answers flow and loss queries from their rows. An item holds rows, one per
 * size, and a row holds its presets. Two stream forms exist: the stream constructors pair with
 * Store and use doubles, while the 16-bit form uses six-byte reals, fixed-width texts and counted
 * blocks. Fields carry no tags, so a reader must take them in exactly the order its writer puts
 * them. The 16-bit item constructors read the common part, then the rows, and only then call
 * ExpandConnTypes16 and AttachSubItems.
 */
#include "catalogs/CatDztHv.h"

#include <algorithm>
#include <cmath>

#include "catalogs/CatDzt.h"
#include "foundation/Formatting.h"
#include "foundation/ObjCollection.h"
#include "foundation/UndoBase.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The byte sizes follow from the fields the 16-bit writers put out, at six bytes a real: a preset
// of three reals takes 18, with four temperatures 42, a one-pipe preset of five reals 30. A
// controller row is twelve reals and a 21-byte symbol, 72 + 21 = 93. Adding a field to a writer
// means changing its size here too.
constexpr int32_t kHvSymbolBytes = 21;
constexpr int32_t kHvShortSymbolBytes = 15;
constexpr int32_t kHvRQPresetBytes = 18;
constexpr int32_t kHvRQTPresetBytes = 42;
constexpr int32_t kHvSettingBytes = 54;
constexpr int32_t kHvCommonSettingBytes = 18;
constexpr int32_t kHvContrDnBytes = 93;
constexpr int32_t kHvOnePipePresetBytes = 30;
constexpr int32_t kHvMaxRangePresets = 1000;
constexpr int32_t kHvContrLayoutMarker = 10000;
constexpr double kHvRegQValveLoss = 60000;
constexpr double kHvRegQLoss = 400000;
constexpr double kHvKvminShare = 0.02;
constexpr int32_t kHvReal48 = 6;

// A block header with its record size: count, the count again, the size.
int32_t HvReadBlockHeader(TObjectStream& S, uint16_t& RecordSize)
{
    // The count is signed, so a stored word above 32767 comes out negative. The repeated count is
    // read only to move past it.
    const auto count = static_cast<int16_t>(S.ReadWord());
    S.ReadWord();
    RecordSize = S.ReadWord();
    return count;
}

double HvPresetNumber(const std::string& Symbol)
{
    // Starting from EmptyReal means that text which yields no number is passed on as an empty
    // value.
    double number = EmptyReal;
    TextToPresetNumber(Symbol, number);
    return number;
}

std::string HvPresetSymbol(double Number) { return Trim(PresetNumberToText(6, Number)); }

// A stored real as a whole count within the 32-bit range.
int32_t HvRoundedCount(double Value)
{
    // Clamping comes before the cast because converting a double outside the int32 range is
    // undefined. The lower bound is one above the smallest int32, so the result can also be
    // negated without overflow.
    return static_cast<int32_t>(std::clamp(std::round(Value), -2147483647.0, 2147483647.0));
}

bool HvSet(double V) { return !IsEmptyReal(V); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TRQPresetItem, TRQTPresetItem

TRQPresetItem::TRQPresetItem(TObjectStream& S) : TDztDNOrPresetItem0(S) { Kv = S.ReadDouble(); }

void TRQPresetItem::Store(TObjectStream& S)
{
    // The base part goes first because the stream constructor lets the base class read before it
    // takes Kv.
    TDztDNOrPresetItem0::Store(S);
    S.WriteDouble(Kv);
}

void TRQPresetItem::GetCopy(TStreamableObject*& Target) const
{
    // An object is created only when the caller passes none. A derived GetCopy creates its own
    // class first and then calls this one, which fills in its share of the existing object. A
    // Target that is passed in must therefore be of this class or one derived from it, as the cast
    // below is unchecked.
    if (!Target) Target = new TRQPresetItem;
    TDztDNOrPresetItem0::GetCopy(Target);
    static_cast<TRQPresetItem&>(*Target).Kv = Kv;
}

bool TRQPresetItem::IsEmpty() const { return TDztDNOrPresetItem0::IsEmpty() && !HvSet(Kv); }

// A preset without a Kv may be stored and shown as data, but it can't be selected.
bool TRQPresetItem::IsSelectable() { return HvSet(Kv) && TDztDNOrPresetItem0::IsSelectable(); }

TRQTPresetItem::TRQTPresetItem(TObjectStream& S) : TRQPresetItem(S)
{
    // The four temperatures follow Kv in the stream. TRQDnItem::Store relies on this when it pads
    // a plain preset with four empty reals.
    Tmin = S.ReadDouble();
    TNastmin = S.ReadDouble();
    Tmax = S.ReadDouble();
    TNastmax = S.ReadDouble();
}

void TRQTPresetItem::Store(TObjectStream& S)
{
    TRQPresetItem::Store(S);
    S.WriteDouble(Tmin);
    S.WriteDouble(TNastmin);
    S.WriteDouble(Tmax);
    S.WriteDouble(TNastmax);
}

void TRQTPresetItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TRQTPresetItem;
    TRQPresetItem::GetCopy(Target);
    auto& t = static_cast<TRQTPresetItem&>(*Target);
    t.Tmin = Tmin;
    t.TNastmin = TNastmin;
    t.Tmax = Tmax;
    t.TNastmax = TNastmax;
}

bool TRQTPresetItem::IsEmpty() const
{
    return TRQPresetItem::IsEmpty() && !HvSet(Tmin) && !HvSet(TNastmin) && !HvSet(Tmax) && !HvSet(TNastmax);
}

// ---------------------------------------------------------------------------------------------
// TRQDnItem

TRQDnItem::TRQDnItem(TObjectStream& S, TDztPresetMaker Make) : TDztDNPresetItem0(S, TDztDNPartOnly{})
{
    // The insert fields lie between the row's own part and its presets, so the base constructor is
    // told to read only the former and LoadPresets is called here afterwards. Make decides the
    // preset class and so how many bytes each preset takes.
    NInserts = S.ReadInteger();
    NeedAllInserts = S.ReadByte() != 0;
    LoadPresets(S, Make);
    FinishReading();
}

void TRQDnItem::FinishReading()
{
    // Expansion must come first. The row's flow limits are taken from the presets when the row
    // states none, and before expansion the first preset may hold the negative flow that marks a
    // range.
    ExpandPresetRange();
    D_Qmin = GetQmin();
    D_Qmax = GetQmax();
}

void TRQDnItem::Store(TObjectStream& S)
{
    TDztDNItem0::Store(S);
    S.WriteInteger(NInserts);
    S.WriteByte(NeedAllInserts ? 1 : 0);
    // A range expands into plain presets; in a row read with temperature presets each one
    // carries empty temperatures so that the row reads back.
    S.WriteInteger(GetPresetCount());
    for (int32_t i = 0; i < GetPresetCount(); ++i) {
        // The cast on the next lines tells the preset classes apart: ExpandPresetRange creates
        // plain TRQPresetItem objects even in a row that was read with temperatures, so both kinds
        // can reach this loop.
        TRQPresetItem& preset = *GetRQPreset(i);
        preset.Store(S);
        if (HasTemperaturePresets() && !dynamic_cast<TRQTPresetItem*>(&preset))
            for (int k = 0; k < 4; ++k) S.WriteDouble(EmptyReal);
    }
}

void TRQDnItem::Store16(TObjectStream& S)
{
    // The first preset settles the layout for the whole block, because the header holds a single
    // record size. Later presets of the other class are fitted to it: missing temperatures are
    // written as empty reals.
    const bool withTemperatures = GetPresetCount() > 0 && dynamic_cast<TRQTPresetItem*>(GetPresetRow(0));
    WriteBlockHeader(S, GetPresetCount(), withTemperatures ? kHvRQTPresetBytes : kHvRQPresetBytes);
    for (int32_t i = 0; i < GetPresetCount(); ++i) {
        TRQPresetItem& preset = *GetRQPreset(i);
        S.WriteReal48(HvPresetNumber(preset.GetSymbol()));
        S.WriteReal48(preset.D_Qmax);
        S.WriteReal48(preset.Kv);
        if (!withTemperatures) continue;
        auto* t = dynamic_cast<TRQTPresetItem*>(&preset);
        S.WriteReal48(t ? t->Tmin : EmptyReal);
        S.WriteReal48(t ? t->TNastmin : EmptyReal);
        S.WriteReal48(t ? t->Tmax : EmptyReal);
        S.WriteReal48(t ? t->TNastmax : EmptyReal);
    }
    // The price field doubles as the insert count. With more than one insert the count takes the
    // place of the price, and its sign tells whether all inserts are needed: 3 inserts that are
    // all needed are written as -3, otherwise as 3.
    double price = FItemPrice;
    if (NInserts != EmptyInt && NInserts > 1) price = NeedAllInserts ? -NInserts : NInserts;
    S.WriteReal48(price);
    DztRowWriteFixedText(S, MakeShortSymbol(FCatSymbol), kHvSymbolBytes);
}

void TRQDnItem::Load16(TObjectStream& S)
{
    // The object may already hold data, so the row and its insert fields are cleared before
    // anything is read.
    ResetDnRow();
    NInserts = EmptyInt;
    NeedAllInserts = false;
    uint16_t size = 0;
    const int32_t stored = HvReadBlockHeader(S, size);
    // Nothing but the record size tells the two layouts apart: 42 bytes means the temperatures are
    // present, 18 means they are not.
    const bool withTemperatures = size >= kHvRQTPresetBytes;
    const int32_t count =
        DztRowBoundedCount(S, stored, withTemperatures ? kHvRQTPresetBytes : kHvRQPresetBytes);
    for (int32_t i = 0; i < count; ++i) {
        // GetPresetClass supplies the preset class that suits this row. The unique_ptr owns the
        // preset until it is handed to FPresets, so an exception from a read in between doesn't
        // leak it.
        std::unique_ptr<TDztDNOrPresetItem0> made(GetPresetClass()(nullptr));
        auto& preset = static_cast<TRQPresetItem&>(*made);
        preset.SetSymbol(HvPresetSymbol(S.ReadReal48()));
        preset.D_Qmax = S.ReadReal48();
        preset.Kv = S.ReadReal48();
        if (withTemperatures) {
            double t[4];
            // The temperatures are read even when the created preset has no place for them;
            // otherwise the next preset would start 24 bytes too early.
            for (double& v : t) v = S.ReadReal48();
            if (auto* tp = dynamic_cast<TRQTPresetItem*>(&preset)) {
                tp->Tmin = t[0];
                tp->TNastmin = t[1];
                tp->Tmax = t[2];
                tp->TNastmax = t[3];
            }
        }
        FPresets->Add(made.release());
    }
    FItemPrice = S.ReadReal48();
    // Decoding uses the price just read, and FinishReading runs last because it needs the complete
    // list of presets.
    DecodeInsertCount16();
    FCatSymbol = DztRowReadFixedText(S, kHvSymbolBytes);
    FinishReading();
}

// Undoes the coding done in Store16. A price field of -3 gives NInserts 3 with NeedAllInserts
// true, and 3 gives the same count with false. The price is then emptied, since the number was a
// count and must not be taken for money. An empty field leaves the count empty as well.
void TRQDnItem::DecodeInsertCount16()
{
    if (!HvSet(FItemPrice)) {
        NInserts = EmptyInt;
        return;
    }
    if (FItemPrice > 0) {
        NInserts = HvRoundedCount(FItemPrice);
        NeedAllInserts = false;
    } else {
        NInserts = HvRoundedCount(-FItemPrice);
        NeedAllInserts = true;
    }
    FItemPrice = EmptyReal;
}

void TRQDnItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TRQDnItem;
    TDztDNPresetItem0::GetCopy(Target);
    auto& t = static_cast<TRQDnItem&>(*Target);
    t.NInserts = NInserts;
    t.NeedAllInserts = NeedAllInserts;
}

bool TRQDnItem::IsEmpty() const
{
    return TDztDNPresetItem0::IsEmpty() && NInserts == EmptyInt && !NeedAllInserts;
}

// The cast is unchecked, so a preset put into this row must be a TRQPresetItem or derive from it.
TRQPresetItem* TRQDnItem::GetRQPreset(int32_t Index) const { return static_cast<TRQPresetItem*>(GetPresetRow(Index)); }

// A limit stated on the row wins. Otherwise the presets are searched from the end for the first
// one with a flow, which gives the largest flow only while presets are kept in rising order. With
// flows 100, 200 and an empty third, the result is 200.
double TRQDnItem::GetQmax() const
{
    if (HvSet(D_Qmax)) return D_Qmax;
    for (int32_t i = GetPresetCount() - 1; i >= 0; --i)
        if (HvSet(GetPresetRow(i)->GetQmax())) return GetPresetRow(i)->GetQmax();
    return EmptyReal;
}

// Mirrors GetQmax from the other end. It asks each preset for its GetQmax, because a preset stands
// for one flow setting and the lowest setting is the lower limit of the row.
double TRQDnItem::GetQmin() const
{
    if (HvSet(D_Qmin)) return D_Qmin;
    for (int32_t i = 0; i < GetPresetCount(); ++i)
        if (HvSet(GetPresetRow(i)->GetQmax())) return GetPresetRow(i)->GetQmax();
    return EmptyReal;
}

// The row's own limit comes first, then that of the highest preset that has one. Failing both, a
// general limit is chosen by the type of the owning item: 60000 for dztThermostaticRegQ, 400000
// for the rest. A row with no presets or no owner gets no general limit.
double TRQDnItem::GetdPmax() const
{
    if (HvSet(D_dPmax)) return D_dPmax;
    for (int32_t i = GetPresetCount() - 1; i >= 0; --i)
        if (HvSet(GetPresetRow(i)->GetdPmax())) return GetPresetRow(i)->GetdPmax();
    if (GetPresetCount() == 0 || !Owner) return EmptyReal;
    return Owner->GetTypExt() == dztThermostaticRegQ ? kHvRegQValveLoss : kHvRegQLoss;
}

// Replaces a range given by its two end presets with one preset per step. A negative flow in the
// first marks the range, and the Kv of the second then holds the flow step. For flows -100 and
// 200, step 20 and symbols 1 and 6, steps is 5, so six presets result with flows 100, 120 to 200
// and symbols 1 to 6. The new first flow is positive, so a second call changes nothing.
void TRQDnItem::ExpandPresetRange()
{
    if (GetPresetCount() < 2) return;
    const TRQPresetItem& first = *GetRQPreset(0);
    const TRQPresetItem& last = *GetRQPreset(1);
    const double flow0 = first.GetQmax();
    if (!HvSet(flow0) || flow0 >= 0 || !HvSet(last.GetQmax())) return;
    const double q0 = std::fabs(flow0);
    const double q1 = std::fabs(last.GetQmax());
    const double step = last.Kv;
    const double k0 = first.Kv;
    // Data that defines no range keeps the presets as stored.
    if (!HvSet(step) || !(step > 0) || step > q1 - q0 || !HvSet(k0) || !(k0 > 0)) return;
    // The checks above ensure that the step is no larger than the span, so steps is at least 1 and
    // the divisions by n - 1 are sound. The limit is tested on the double, before the cast, and in
    // a negated form that also turns away a value that is not a number.
    const double steps = std::round((q1 - q0) / step);
    if (!(steps + 1 <= kHvMaxRangePresets)) return;
    const auto n = static_cast<int32_t>(steps) + 1;
    const double s0 = HvPresetNumber(first.GetSymbol());
    const double s1 = HvPresetNumber(last.GetSymbol());
    const double dq = (q1 - q0) / (n - 1);
    const double ds = (s1 - s0) / (n - 1);
    // The ratio of flow to Kv is kept constant, which means the same loss at every setting. With
    // flow 100 and Kv 0.5 the ratio is 200, so flow 200 gets Kv 1. It has to be computed before
    // FreePresets, as first and last refer to presets that the call removes.
    const double lossRoot = q0 / k0;
    FreePresets();
    for (int32_t i = 0; i < n; ++i) {
        auto* preset = new TRQPresetItem;
        preset->SetSymbol(PresetNumberToText(0, s0 + i * ds));
        preset->D_Qmax = q0 + i * dq;
        preset->Kv = preset->D_Qmax / lossRoot;
        FPresets->Add(preset);
    }
}

void TRQTDnItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TRQTDnItem;
    TRQDnItem::GetCopy(Target);
}

// ---------------------------------------------------------------------------------------------
// TCatDztRQItem

std::array<TDztRQPressureClass, 3>& DztRQPressureClasses()
{
    // The limiter series the shipped catalog holds: its generic limiter works up to 400 kPa.
    static std::array<TDztRQPressureClass, 3> classes{{{400, {"QLIM"}}, {600, {}}, {800, {}}}};
    // The table is handed out by reference and is shared, so a change made by a caller affects
    // every item whose loss limits are set afterwards.
    return classes;
}

TCatDztRQItem::TCatDztRQItem()
{
    // These options mark the item as one that regulates flow, not pressure loss. The stream
    // constructors and the controller classes set the same flags for their own kind.
    SetOption(coCheckQrange, true);
    SetOption(coRegQ, true);
    SetOption(coRegdP, false);
}

TCatDztRQItem::TCatDztRQItem(TObjectStream& S, TDztRowMaker Make) : TCatDztDnItemsItem(S, Make)
{
    SetOption(coCheckQrange, true);
    SetOption(coRegQ, true);
    SetOption(coRegdP, false);
    // Rows are attached after the base constructor has read them all, and the loss limit is set
    // last because it is written into each row.
    AttachSubItems();
    DoSetDpmaxfor16Bit();
}

TCatDztRQItem::TCatDztRQItem(TObjectStream& S, TLoad16 t, TDztRowMaker Make) : TCatDztDnItemsItem(S, t)
{
    SetOption(coSmoothKvReg, S.ReadByte() != 0);
    // The smallest row has no presets: a header of three words, the price field and the symbol, 6
    // + 6 + 21 = 33 bytes. The row summaries come before the rows and are skipped, their count
    // being all that is used.
    const int32_t count = DztRowBoundedCount(S, DztSkipRowSummaries(S), 3 * 2 + kHvReal48 + kHvSymbolBytes);
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<TDztDNItem0> row(Make(nullptr));
        // Make must supply rows derived from TRQDnItem, since the cast is unchecked. The row's
        // preset class in turn decides whether temperatures are kept.
        static_cast<TRQDnItem&>(*row).Load16(S);
        AddRow(row.release());
    }
    ExpandConnTypes16();
    AttachSubItems();
    DoSetDpmaxfor16Bit();
}

void TCatDztRQItem::Store16(TObjectStream& S)
{
    TCatDztDnItemsItem::Store16(S);
    S.WriteByte(HasOption(coSmoothKvReg) ? 1 : 0);
    // The summaries must stand between the option byte and the rows, where the 16-bit constructor
    // skips them to learn the row count.
    DztWriteRowSummaries(S, *this, GetDnCount(), ' ');
    for (int32_t i = 0; i < GetDnCount(); ++i) GetRow(i)->Store16(S);
}

void TCatDztRQItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatDztRQItem;
    TCatDztDnItemsItem::GetCopy(Target);
}

TRQDnItem* TCatDztRQItem::GetRQRow(int32_t Index) const { return static_cast<TRQDnItem*>(GetRow(Index)); }

// Sets the loss limit of every row from the pressure class that lists the product symbol, turning
// kPa into Pa: "QLIM" in the 400 class gives 400000. The first class that lists the symbol wins.
// With no match the limits are emptied, even if rows had one, and GetdPmax then falls back to the
// presets or the general limit.
void TCatDztRQItem::DoSetDpmaxfor16Bit()
{
    double loss = EmptyReal;
    const std::string symbol = GetProdSymbol();
    for (const TDztRQPressureClass& cls : DztRQPressureClasses())
        if (std::find(cls.Symbols.begin(), cls.Symbols.end(), symbol) != cls.Symbols.end()) {
            loss = cls.kPa * 1000;
            break;
        }
    for (int32_t i = 0; i < GetDnCount(); ++i) GetRow(i)->D_dPmax = loss;
}

void TCatDztRQTItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatDztRQTItem;
    TCatDztRQItem::GetCopy(Target);
}

// ---------------------------------------------------------------------------------------------
// TdPContrPresetItem

TdPContrPresetItem::TdPContrPresetItem(TObjectStream& S) : TDztDNItem0(S)
{
    dPst = S.ReadDouble();
    for (double& a : A) a = S.ReadDouble();
}

void TdPContrPresetItem::Store(TObjectStream& S)
{
    TDztDNItem0::Store(S);
    S.WriteDouble(dPst);
    for (const double a : A) S.WriteDouble(a);
}

void TdPContrPresetItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TdPContrPresetItem;
    TDztDNItem0::GetCopy(Target);
    auto& t = static_cast<TdPContrPresetItem&>(*Target);
    t.dPst = dPst;
    std::copy(std::begin(A), std::end(A), t.A);
}

bool TdPContrPresetItem::IsEmpty() const
{
    return TDztDNItem0::IsEmpty() && !HvSet(dPst) && std::none_of(std::begin(A), std::end(A), HvSet);
}

// The set pressure loss is what the user chooses by, so a setting without one can't be selected.
bool TdPContrPresetItem::IsSelectable() { return HvSet(dPst) && TDztDNItem0::IsSelectable(); }

// ---------------------------------------------------------------------------------------------
// TdPContrDnItem

TdPContrDnItem::TdPContrDnItem(TObjectStream& S) : TDztDNPresetItem0(S, TDztDNPartOnly{})
{
    // Kvmin is checked only after all three values are in, because the test needs Kvmax. With
    // Kvmax 5 and Kvmin 0.4 the share is 0.08, above 0.02, so Kvmin becomes 0.1.
    Kvmin = S.ReadDouble();
    KvOpt = S.ReadDouble();
    Kvmax = S.ReadDouble();
    for (double& a : A) a = S.ReadDouble();
    // A controller closes to no less than a fiftieth of its largest Kv.
    if (HvSet(Kvmin) && HvSet(Kvmax) && Kvmin / Kvmax > kHvKvminShare) Kvmin = kHvKvminShare * Kvmax;
    LoadPresets(S, &DztMakePreset<TdPContrPresetItem>);
}

void TdPContrDnItem::Store(TObjectStream& S)
{
    TDztDNItem0::Store(S);
    S.WriteDouble(Kvmin);
    S.WriteDouble(KvOpt);
    S.WriteDouble(Kvmax);
    for (const double a : A) S.WriteDouble(a);
    StorePresets(S);
}

// Writes the 93-byte size part shared by both controller formats. The order here is Kvmin, Kvmax,
// KvOpt, unlike the order in Store. The loss limit is scaled by 0.001, so 250000 is written as
// 250, and ReadDnPart16 scales it back.
void TdPContrDnItem::StoreDnPart16(TObjectStream& S)
{
    S.WriteReal48(Kvmin);
    S.WriteReal48(Kvmax);
    S.WriteReal48(KvOpt);
    S.WriteReal48(D_Qmin);
    S.WriteReal48(D_Qmax);
    S.WriteReal48(ScaleValue(0.001, D_dPmax));
    S.WriteReal48(FItemPrice);
    DztRowWriteFixedText(S, MakeShortSymbol(FCatSymbol), kHvSymbolBytes);
    for (int32_t i = 0; i < 5; ++i) S.WriteReal48(A[i]);
}

// Reads what StoreDnPart16 writes. SymbolBytes is the one difference between the row layouts: 21
// for the current one, 15 for the shorter.
void TdPContrDnItem::ReadDnPart16(TObjectStream& S, int32_t SymbolBytes)
{
    ResetDnRow();
    Kvmin = S.ReadReal48();
    Kvmax = S.ReadReal48();
    KvOpt = S.ReadReal48();
    D_Qmin = S.ReadReal48();
    D_Qmax = S.ReadReal48();
    D_dPmax = ScaleValue(1000, S.ReadReal48());
    FItemPrice = S.ReadReal48();
    FCatSymbol = DztRowReadFixedText(S, SymbolBytes);
    // The stream holds just five coefficients, so the whole array is emptied first and no value
    // from earlier use of the row is left behind.
    for (double& a : A) a = EmptyReal;
    for (int32_t i = 0; i < 5; ++i) A[i] = S.ReadReal48();
}

void TdPContrDnItem::Load16Row(TObjectStream& S) { ReadDnPart16(S, kHvSymbolBytes); }

void TdPContrDnItem::Load16Short(TObjectStream& S) { ReadDnPart16(S, kHvShortSymbolBytes); }

void TdPContrDnItem::Store16(TObjectStream& S)
{
    StoreDnPart16(S);
    // Here the settings are preceded by a bare word with their count, not by a block header, and
    // Load16 reads it as such.
    S.WriteWord(static_cast<uint16_t>(GetPresetCount()));
    for (int32_t i = 0; i < GetPresetCount(); ++i) {
        const TdPContrPresetItem& setting = *GetdPContrSetting(i);
        S.WriteReal48(HvPresetNumber(setting.GetSymbol()));
        S.WriteReal48(setting.dPst);
        S.WriteReal48(setting.D_Qmin);
        S.WriteReal48(setting.D_Qmax);
        for (const double a : setting.A) S.WriteReal48(a);
    }
}

void TdPContrDnItem::Load16(TObjectStream& S)
{
    Load16Row(S);
    const int32_t count = DztRowBoundedCount(S, S.ReadWord(), kHvSettingBytes);
    for (int32_t i = 0; i < count; ++i) {
        auto setting = std::make_unique<TdPContrPresetItem>();
        setting->SetStoredSymbol(HvPresetSymbol(S.ReadReal48()));
        setting->dPst = S.ReadReal48();
        setting->D_Qmin = S.ReadReal48();
        setting->D_Qmax = S.ReadReal48();
        for (double& a : setting->A) a = S.ReadReal48();
        FPresets->Add(setting.release());
    }
}

void TdPContrDnItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TdPContrDnItem;
    TDztDNPresetItem0::GetCopy(Target);
    auto& t = static_cast<TdPContrDnItem&>(*Target);
    t.Kvmin = Kvmin;
    t.KvOpt = KvOpt;
    t.Kvmax = Kvmax;
    std::copy(std::begin(A), std::end(A), t.A);
}

bool TdPContrDnItem::IsEmpty() const
{
    return TDztDNPresetItem0::IsEmpty() && !HvSet(Kvmin) && !HvSet(KvOpt) && !HvSet(Kvmax) &&
           std::none_of(std::begin(A), std::end(A), HvSet);
}

// A controller row counts as having data only when both ends of its Kv range are known, since the
// loss queries work from them.
bool TdPContrDnItem::HasData() const { return TDztDNPresetItem0::HasData() && HvSet(Kvmin) && HvSet(Kvmax); }

TdPContrPresetItem* TdPContrDnItem::GetdPContrSetting(int32_t Index) const
{
    return static_cast<TdPContrPresetItem*>(GetPresetRow(Index));
}

// Gives the Kv at which the controller is most closed. Kvmin applies as it stands if the item has
// coXpFKv, the row has a KvOpt, or the flow is unknown. Otherwise the Kv is limited to Q /
// sqrt(3), which keeps (Q / Kv) squared at 3 or more. With Kvmin 0.8, a flow of 1 gives 0.577,
// while a flow of 2 would give 1.155 and so stays at 0.8.
double TdPContrDnItem::GetControlKv(double Q) const
{
    if ((Owner && Owner->HasOption(coXpFKv)) || HvSet(KvOpt)) return Kvmin;
    if (!HvSet(Q) || !HvSet(Kvmin)) return Kvmin;
    return std::min(Q / std::sqrt(3.0), Kvmin);
}

// ---------------------------------------------------------------------------------------------
// TdPContrRKvDNItem

TdPContrRKvDNItem::TdPContrRKvDNItem() : FKvPresets(std::make_unique<TObjectCollection>(2)) {}

TdPContrRKvDNItem::TdPContrRKvDNItem(TObjectStream& S) : TdPContrDnItem(S)
{
    const int32_t count = S.ReadInteger();
    FKvPresets = std::make_unique<TObjectCollection>(DztRowBoundedCount(S, count, 2 + 2 + 2 + 6 * 8));
    for (int32_t i = 0; i < count; ++i) FKvPresets->Add(new TKvPresetItem(S));
}

TdPContrRKvDNItem::~TdPContrRKvDNItem() = default;

void TdPContrRKvDNItem::Store(TObjectStream& S)
{
    // The Kv presets are a second list beside the settings of the base row. They follow the
    // complete base part, count first.
    TdPContrDnItem::Store(S);
    S.WriteInteger(GetKvPresetCount());
    for (int32_t i = 0; i < GetKvPresetCount(); ++i) GetKvPreset(i)->Store(S);
}

void TdPContrRKvDNItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TdPContrRKvDNItem;
    TdPContrDnItem::GetCopy(Target);
    auto& t = static_cast<TdPContrRKvDNItem&>(*Target);
    // Target may be a row already in use, so its old presets are freed before the copies go in.
    // Each preset is copied, so the two rows share no objects.
    t.FKvPresets->FreeAll();
    for (int32_t i = 0; i < GetKvPresetCount(); ++i) {
        TStreamableObject* copy = nullptr;
        GetKvPreset(i)->GetCopy(copy);
        t.FKvPresets->Add(copy);
    }
}

bool TdPContrRKvDNItem::IsEmpty() const { return TdPContrDnItem::IsEmpty() && GetKvPresetCount() == 0; }

void TdPContrRKvDNItem::Pack()
{
    TdPContrDnItem::Pack();
    FKvPresets->Pack();
}

int32_t TdPContrRKvDNItem::GetKvPresetCount() const { return FKvPresets->Count(); }

TKvPresetItem* TdPContrRKvDNItem::GetKvPreset(int32_t Index) const
{
    return static_cast<TKvPresetItem*>(FKvPresets->At(Index));
}

void TdPContrRKvDNItem::InsertKvPreset(int32_t Index, TKvPresetItem* Preset)
{
    // An index outside the list, such as -1 or the current count, appends the preset. The list
    // keeps the pointer itself, so the caller must not delete it.
    if (Index >= 0 && Index < GetKvPresetCount())
        FKvPresets->AtInsert(Index, Preset);
    else
        FKvPresets->Add(Preset);
}

void TdPContrRKvDNItem::DeleteKvPreset(int32_t Index) { FKvPresets->AtFree(Index); }

// Replaces this row's Kv presets with copies of those in Row, which keeps its own. Row must hold
// TKvPresetItem presets, because GetKvPreset casts to that class unchecked.
void TdPContrRKvDNItem::CopyKvPresetsFrom(const TDztDNPresetItem0& Row)
{
    FKvPresets->FreeAll();
    for (int32_t i = 0; i < Row.GetPresetCount(); ++i) {
        TStreamableObject* copy = nullptr;
        Row.GetPresetRow(i)->GetCopy(copy);
        FKvPresets->Add(copy);
    }
}

// ---------------------------------------------------------------------------------------------
// TCustomCatDZTdPContrItem

TCustomCatDZTdPContrItem::TCustomCatDZTdPContrItem()
{
    SetOption(coRegQ, false);
    SetOption(coRegdP, true);
}

TCustomCatDZTdPContrItem::TCustomCatDZTdPContrItem(TObjectStream& S, TDztRowMaker Make)
    : TCatDztDnItemsItem(S, Make)
{
    FindFixedDropRows();
    SetOption(coRegQ, false);
    SetOption(coRegdP, true);
}

TCustomCatDZTdPContrItem::TCustomCatDZTdPContrItem(TObjectStream& S, TLoad16 t) : TCatDztDnItemsItem(S, t) {}

// Records whether a row states a fixed loss, which is shown by a set Kvmin together with a
// negative KvOpt. The answer is cached for GetdPFullOpen, so this has to run again when those
// values change. The loop ends at the first such row.
void TCustomCatDZTdPContrItem::FindFixedDropRows()
{
    HasFixedDropRows = false;
    for (int32_t i = 0; i < GetDnCount() && !HasFixedDropRows; ++i) {
        const TdPContrDnItem& row = *GetdPContrRow(i);
        HasFixedDropRows = HvSet(row.Kvmin) && HvSet(row.KvOpt) && row.KvOpt < 0;
    }
}

void TCustomCatDZTdPContrItem::GetCopy(TStreamableObject*& Target) const
{
    // This class has no object of its own to create, so a derived GetCopy must supply the target.
    if (!Target) throw EObjectStream("Class mismatch.");
    TCatDztDnItemsItem::GetCopy(Target);
    static_cast<TCustomCatDZTdPContrItem&>(*Target).HasFixedDropRows = HasFixedDropRows;
}

TdPContrDnItem* TCustomCatDZTdPContrItem::GetdPContrRow(int32_t Index) const
{
    return static_cast<TdPContrDnItem*>(GetRow(Index));
}

// Loss across the controller when fully open. A negative KvOpt is not a Kv but a fixed loss in
// thousands: -20 gives 20000 whatever the flow. A size beyond the last row has no answer and
// yields EmptyReal.
double TCustomCatDZTdPContrItem::GetdPFullOpen(uint8_t Dn, uint8_t, double Q)
{
    if (Dn >= GetDnCount()) return EmptyReal;
    const TdPContrDnItem& row = *GetdPContrRow(Dn);
    // A row stating a fixed loss loses it at any flow; any other row answers by its largest Kv.
    if (HasFixedDropRows && HvSet(row.KvOpt) && row.KvOpt < 0) return -row.KvOpt * 1000;
    return DztLossAtKv(Q, row.Kvmax);
}

double TCustomCatDZTdPContrItem::GetdPMostClosed(uint8_t Dn, uint8_t Mode, double Q, uint8_t, int32_t)
{
    uint8_t dn = Dn;
    // With coDNDown the given size is ignored and the offered sizes are tried from the smallest.
    // The first whose largest flow reaches Q is taken, or simply the first offered if flows aren't
    // checked. Since dn is set before the test, the largest offered size is used when none can
    // carry Q.
    if (HasOption(coDNDown)) {
        dn = 0;
        const TDnSet offered = GetDnSet();
        const bool checkFlow = HasOption(coCheckQrange);
        const int32_t sizes = std::min(SizeFamilyCount(), 31);
        for (int32_t i = 0; i < sizes; ++i) {
            if (!DnSetHas(offered, i)) continue;
            dn = static_cast<uint8_t>(i);
            if (!checkFlow || GetQmaxAt(dn) >= Q) break;
        }
    }
    if (dn >= GetDnCount()) return EmptyReal;
    const TdPContrDnItem& row = *GetdPContrRow(dn);
    // Mode 1 asks for the loss at the row's KvOpt. Without one, or in another mode, GetControlKv
    // supplies the most closed Kv.
    const double kv = Mode == 1 && HvSet(row.KvOpt) ? row.KvOpt : row.GetControlKv(Q);
    return DztLossAtKv(Q, kv);
}

// Keeps the required loss within what the controller can produce at this flow. If it can make 5000
// fully open and 40000 most closed, then 60000 becomes 40000, 20000 stays as it is and 1000
// becomes 5000.
double TCustomCatDZTdPContrItem::GetdPRealised(uint8_t Dn, uint8_t Mode, double Required, double Q, uint8_t B)
{
    const double closed = GetdPMostClosed(Dn, Mode, Q, B, 0);
    if (Required >= closed) return closed;
    return std::max(Required, GetdPFullOpen(Dn, B, Q));
}

// Writes the common part with "^" before the material set symbol, which tells a reader that the
// newer row layout follows. The base class writes the symbol from the item itself, so it is
// changed for the length of the call and put back on both the normal and the exception path.
void TCustomCatDZTdPContrItem::StoreMarked16(TObjectStream& S)
{
    const std::string symbol = GetMatSetSymbol();
    SetMatSetSymbol("^" + symbol);
    try {
        TCatDztDnItemsItem::Store16(S);
    } catch (...) {
        SetMatSetSymbol(symbol);
        throw;
    }
    SetMatSetSymbol(symbol);
}

// Counterpart of StoreMarked16: tells whether the symbol just read was marked and strips the mark,
// so "^AB" becomes "AB". It has to follow the reading of the common part.
bool TCustomCatDZTdPContrItem::TakeMarker16()
{
    const std::string symbol = GetMatSetSymbol();
    if (symbol.find('^') == std::string::npos) return false;
    SetMatSetSymbol(symbol.substr(1));
    return true;
}

// These settings are stored once for all rows and hold only symbol, set loss and largest flow. The
// caller owns the settings gathered here and frees them after copying them into the rows.
void TCustomCatDZTdPContrItem::ReadCommonSettings16(TObjectStream& S, TObjectCollection& Settings)
{
    const int32_t count = DztRowBoundedCount(S, ReadBlockHeader(S), kHvCommonSettingBytes);
    for (int32_t i = 0; i < count; ++i) {
        auto setting = std::make_unique<TdPContrPresetItem>();
        setting->SetStoredSymbol(HvPresetSymbol(S.ReadReal48()));
        setting->dPst = S.ReadReal48();
        setting->D_Qmax = S.ReadReal48();
        Settings.Add(setting.release());
    }
}

void TCustomCatDZTdPContrItem::WriteCommonSettings16(TObjectStream& S, const TDztDNPresetItem0* Row)
{
    // Without a row an empty block is still written, because the reader expects a header at this
    // place.
    const int32_t count = Row ? Row->GetPresetCount() : 0;
    WriteBlockHeader(S, count, kHvCommonSettingBytes);
    for (int32_t i = 0; i < count; ++i) {
        const auto& setting = static_cast<const TdPContrPresetItem&>(*Row->GetPresetRow(i));
        S.WriteReal48(HvPresetNumber(setting.GetSymbol()));
        S.WriteReal48(setting.dPst);
        S.WriteReal48(setting.D_Qmax);
    }
}

// Gives Row its own copy of every setting in place of those it had, so that rows can later be
// edited or freed separately.
void TCustomCatDZTdPContrItem::CopySettingsTo(const TObjectCollection& Settings, TdPContrDnItem& Row)
{
    Row.FreePresets();
    for (int32_t i = 0; i < Settings.Count(); ++i) {
        TStreamableObject* copy = nullptr;
        static_cast<TStreamableObject*>(Settings.At(i))->GetCopy(copy);
        Row.PutPreset(Row.GetPresetCount(), static_cast<TdPContrPresetItem*>(copy));
    }
}

// ---------------------------------------------------------------------------------------------
// TCatDZTdPContrItem

TCatDZTdPContrItem::TCatDZTdPContrItem(TObjectStream& S, TLoad16 t) : TCustomCatDZTdPContrItem(S, t)
{
    // The result isn't needed, as the next word tells the layout. The call is made to strip the
    // mark from the symbol.
    TakeMarker16();
    // Store16 adds 10000 to the row count, so 12 rows give 10012, while a plain count from the
    // earlier layout lies below 10000. The word is signed, which leaves room for 22767 rows.
    const int32_t marker = static_cast<int16_t>(S.ReadWord());
    if (marker >= kHvContrLayoutMarker) {
        // Each row in full: its size part, its settings.
        const int32_t count = DztRowBoundedCount(S, marker - kHvContrLayoutMarker, kHvContrDnBytes + 2);
        for (int32_t i = 0; i < count; ++i) {
            auto row = std::make_unique<TdPContrDnItem>();
            row->Load16(S);
            AddRow(row.release());
        }
    } else {
        // The earlier layout: settings common to every row, then the rows' size parts.
        S.SetPosition(S.GetPosition() - 2);
        TObjectCollection common(2);
        ReadCommonSettings16(S, common);
        const int32_t count = DztRowBoundedCount(S, ReadBlockHeader(S), kHvContrDnBytes);
        for (int32_t i = 0; i < count; ++i) {
            auto row = std::make_unique<TdPContrDnItem>();
            row->Load16Row(S);
            // An empty row gets no settings, as they would make it look filled in.
            if (!row->IsEmpty()) CopySettingsTo(common, *row);
            AddRow(row.release());
        }
        // The rows hold copies, so the originals are freed here.
        common.FreeAll();
    }
    ExpandConnTypes16();
    AttachSubItems();
}

void TCatDZTdPContrItem::Store16(TObjectStream& S)
{
    StoreMarked16(S);
    S.WriteWord(static_cast<uint16_t>(GetDnCount() + kHvContrLayoutMarker));
    for (int32_t i = 0; i < GetDnCount(); ++i) GetRow(i)->Store16(S);
}

void TCatDZTdPContrItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatDZTdPContrItem;
    TCustomCatDZTdPContrItem::GetCopy(Target);
}

// ---------------------------------------------------------------------------------------------
// TCatDztdPContrRKvItem

TCatDztdPContrRKvItem::TCatDztdPContrRKvItem(TObjectStream& S, TLoad16 t) : TCustomCatDZTdPContrItem(S, t)
{
    // This format has no marker word of its own, so the mark on the symbol alone tells the width
    // of the symbol fields in both blocks that follow.
    const bool marked = TakeMarker16();
    TObjectCollection common(2);
    ReadCommonSettings16(S, common);
    // An unmarked row has a symbol six bytes shorter, 93 - 6 = 87 bytes.
    const int32_t rowBytes = marked ? kHvContrDnBytes : kHvContrDnBytes - (kHvSymbolBytes - kHvShortSymbolBytes);
    const int32_t count = DztRowBoundedCount(S, ReadBlockHeader(S), rowBytes);
    for (int32_t i = 0; i < count; ++i) {
        auto row = std::make_unique<TdPContrRKvDNItem>();
        if (marked)
            row->Load16Row(S);
        else
            row->Load16Short(S);
        if (HvSet(row->Kvmax)) CopySettingsTo(common, *row);
        AddRow(row.release());
    }
    common.FreeAll();
    // The second block holds a price, symbol and Kv presets for each row. The minimum size uses
    // the 15-byte symbol, 6 + 6 + 15 = 27, so it holds for both widths.
    const int32_t presetRows = DztRowBoundedCount(S, DztSkipRowSummaries(S), 3 * 2 + kHvReal48 + kHvShortSymbolBytes);
    for (int32_t k = 0; k < presetRows; ++k) {
        TDztDNPresetItem record;
        if (marked)
            record.Load16(S);
        else
            record.Load16Short(S);
        // The record is read before this test, so records beyond the last row are still consumed
        // and the stream stays in step.
        if (k >= GetDnCount()) continue;
        TdPContrRKvDNItem& row = *GetdPContrRKvRow(k);
        // Price and symbol stand in both blocks, and those of the second replace the ones read
        // with the size part.
        row.SetItemPrice(record.GetItemPrice());
        row.SetCatSymbol(record.GetCatSymbol());
        row.CopyKvPresetsFrom(record);
    }
    ExpandConnTypes16();
    AttachSubItems();
}

void TCatDztdPContrRKvItem::Store16(TObjectStream& S)
{
    StoreMarked16(S);
    // The format has room for one set of settings shared by all rows, so the first row that has
    // any provides it.
    const TDztDNPresetItem0* withSettings = nullptr;
    for (int32_t i = 0; i < GetDnCount() && !withSettings; ++i)
        if (GetdPContrRow(i)->GetPresetCount() > 0) withSettings = GetdPContrRow(i);
    WriteCommonSettings16(S, withSettings);
    WriteBlockHeader(S, GetDnCount(), kHvContrDnBytes);
    for (int32_t i = 0; i < GetDnCount(); ++i) GetdPContrRow(i)->StoreDnPart16(S);
    // Rows at the end without a Kvmax are left out of the second block. Those in the middle must
    // stay, because the reader matches record k to row k by position.
    int32_t count = GetDnCount();
    while (count > 0 && !HvSet(GetdPContrRow(count - 1)->Kvmax)) --count;
    DztWriteRowSummaries(S, *this, count, '\0');
    for (int32_t i = 0; i < count; ++i) {
        TdPContrRKvDNItem& row = *GetdPContrRKvRow(i);
        // A temporary row of the plain preset class writes the record in its own 16-bit layout. It
        // gets copies of the presets, so the originals stay with the catalog row.
        TDztDNPresetItem record;
        record.SetItemPrice(row.GetItemPrice());
        record.SetCatSymbol(row.GetCatSymbol());
        for (int32_t p = 0; p < row.GetKvPresetCount(); ++p) {
            TStreamableObject* copy = nullptr;
            row.GetKvPreset(p)->GetCopy(copy);
            record.PutPreset(record.GetPresetCount(), static_cast<TKvPresetItem*>(copy));
        }
        record.Store16(S);
    }
}

void TCatDztdPContrRKvItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatDztdPContrRKvItem;
    TCustomCatDZTdPContrItem::GetCopy(Target);
}

TdPContrRKvDNItem* TCatDztdPContrRKvItem::GetdPContrRKvRow(int32_t Index) const
{
    return static_cast<TdPContrRKvDNItem*>(GetRow(Index));
}

// ---------------------------------------------------------------------------------------------
// One-pipe radiator valves

T1PipePresetDztItem::T1PipePresetDztItem(TObjectStream& S) : TDztDNOrPresetItem0(S)
{
    Beta = S.ReadDouble();
    Kvb = S.ReadDouble();
    Kvr = S.ReadDouble();
}

void T1PipePresetDztItem::Store(TObjectStream& S)
{
    TDztDNOrPresetItem0::Store(S);
    S.WriteDouble(Beta);
    S.WriteDouble(Kvb);
    S.WriteDouble(Kvr);
}

void T1PipePresetDztItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new T1PipePresetDztItem;
    TDztDNOrPresetItem0::GetCopy(Target);
    auto& t = static_cast<T1PipePresetDztItem&>(*Target);
    t.Beta = Beta;
    t.Kvb = Kvb;
    t.Kvr = Kvr;
}

bool T1PipePresetDztItem::IsEmpty() const
{
    return TDztDNOrPresetItem0::IsEmpty() && !HvSet(Beta) && !HvSet(Kvb) && !HvSet(Kvr);
}

// Kvb is the value a one-pipe preset can't do without; Beta and Kvr may be empty.
bool T1PipePresetDztItem::IsSelectable() { return HvSet(Kvb) && TDztDNOrPresetItem0::IsSelectable(); }

// Price and symbol come before the presets here, the reverse of a TRQDnItem row. The loss limit of
// each preset is written in thousands, so 60000 becomes 60, and Load16 multiplies it back.
void T1PipePresetDztDNItem::Store16(TObjectStream& S)
{
    S.WriteReal48(FItemPrice);
    DztRowWriteFixedText(S, MakeShortSymbol(FCatSymbol), kHvSymbolBytes);
    WriteBlockHeader(S, GetPresetCount(), kHvOnePipePresetBytes);
    for (int32_t i = 0; i < GetPresetCount(); ++i) {
        const T1PipePresetDztItem& preset = *GetPresetItem(i);
        S.WriteReal48(HvPresetNumber(preset.GetSymbol()));
        S.WriteReal48(preset.Beta);
        S.WriteReal48(preset.Kvb);
        S.WriteReal48(preset.Kvr);
        S.WriteReal48(ScaleValue(0.001, preset.D_dPmax));
    }
}

void T1PipePresetDztDNItem::Load16(TObjectStream& S)
{
    // Clears earlier contents, so that the presets read below aren't added to old ones.
    ResetDnRow();
    FItemPrice = S.ReadReal48();
    FCatSymbol = DztRowReadFixedText(S, kHvSymbolBytes);
    const int32_t count = DztRowBoundedCount(S, ReadBlockHeader(S), kHvOnePipePresetBytes);
    for (int32_t i = 0; i < count; ++i) {
        auto preset = std::make_unique<T1PipePresetDztItem>();
        preset->SetStoredSymbol(HvPresetSymbol(S.ReadReal48()));
        preset->Beta = S.ReadReal48();
        preset->Kvb = S.ReadReal48();
        preset->Kvr = S.ReadReal48();
        preset->D_dPmax = ScaleValue(1000, S.ReadReal48());
        FPresets->Add(preset.release());
    }
}

void T1PipePresetDztDNItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new T1PipePresetDztDNItem;
    TDztDNPresetItem0::GetCopy(Target);
}

T1PipePresetDztItem* T1PipePresetDztDNItem::GetPresetItem(int32_t Index) const
{
    return static_cast<T1PipePresetDztItem*>(GetPresetRow(Index));
}

TCatDzt1PipeKvItem::TCatDzt1PipeKvItem() { SetOption(coRegKv, true); }

TCatDzt1PipeKvItem::TCatDzt1PipeKvItem(TObjectStream& S, TLoad16 t) : TCatDztDnItemsItem(S, t)
{
    // A zero byte leaves the option as the common part gave it.
    if (S.ReadByte() != 0) SetOption(coSmoothKvReg, true);
    // The smallest row is a price, a symbol and a block header without presets, 6 + 21 + 6 = 33
    // bytes.
    const int32_t count = DztRowBoundedCount(S, DztSkipRowSummaries(S), kHvReal48 + kHvSymbolBytes + 3 * 2);
    for (int32_t i = 0; i < count; ++i) {
        auto row = std::make_unique<T1PipePresetDztDNItem>();
        row->Load16(S);
        AddRow(row.release());
    }
    ExpandConnTypes16();
    AttachSubItems();
}

void TCatDzt1PipeKvItem::Store16(TObjectStream& S)
{
    TCatDztDnItemsItem::Store16(S);
    S.WriteByte(HasOption(coSmoothKvReg) ? 1 : 0);
    DztWriteRowSummaries(S, *this, GetDnCount(), ' ');
    for (int32_t i = 0; i < GetDnCount(); ++i) GetRow(i)->Store16(S);
}

void TCatDzt1PipeKvItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatDzt1PipeKvItem;
    TCatDztDnItemsItem::GetCopy(Target);
}

T1PipePresetDztDNItem* TCatDzt1PipeKvItem::GetOnePipeRow(int32_t Index) const
{
    return static_cast<T1PipePresetDztDNItem*>(GetRow(Index));
}

void TCatDzt1PipeKvItem::InsertOnePipeRow(int32_t Index, T1PipePresetDztDNItem* Row)
{
    // The owner is set before the row joins the list, so a row in FRows can reach the item's
    // options from the start. An index outside the list appends the row, and the list keeps the
    // pointer passed in.
    Row->Owner = this;
    if (Index >= 0 && Index < GetDnCount())
        FRows->AtInsert(Index, Row);
    else
        FRows->Add(Row);
}
