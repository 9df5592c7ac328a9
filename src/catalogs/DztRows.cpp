/*
 * Reads, writes, copies and tests the rows of fitting catalog items, from the plain base row up to
 * the DN row that owns presets. In the current record form a class handles its base's part first
 * and its own fields after it, so the read order in a constructor has to match the write order in
 * Store. Older records take another path: ReadOlder and Store16 move a reduced set of fields as
 * 6-byte reals and fixed-width text. There a preset symbol travels as a number, packed by
 * TextToPresetNumber and unpacked by PresetNumberToText.
 */
#include "catalogs/DztRows.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "datafw/CatItems.h"
#include "catalogs/CatDzt.h"
#include "catalogs/DztKinds.h"
#include "foundation/Formatting.h"
#include "foundation/ObjCollection.h"
#include "foundation/TextToValue.h"
#include "foundation/UndoBase.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Smallest stored preset record: two empty strings, the flags and six reals.
constexpr int64_t kDztPresetMinBytes = 2 + 2 + 2 + 6 * 8;
// Three 6-byte reals, 3 * 6 = 18: the symbol as a number, Kv and the largest pressure loss.
constexpr int32_t kDztOlderPresetBytes = 18;
// The width includes the closing zero, so 20 bytes of text fit here and 14 in the short form.
constexpr int32_t kDztOlderSymbolBytes = 21;
constexpr int32_t kDztOlderShortSymbolBytes = 15;

// A whole text read as a finite real with a point as the decimal separator.
bool DztRowPlainNumber(const std::string& Text, double& Value)
{
    const char* first = Text.data();
    const char* last = first + Text.size();
    // std::from_chars accepts no leading plus sign, so it is stepped over here.
    if (first != last && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, Value);
    // The end test refuses text with a tail such as "2.5A", and isfinite refuses "inf" and "nan",
    // which from_chars does read. Value may already have changed when the answer is false, so the
    // caller has to set it again.
    return ec == std::errc() && end == last && first != last && std::isfinite(Value);
}

}  // namespace

// The capacity a stored count may ask for: no more records than the bytes left can hold.
int32_t DztRowBoundedCount(TObjectStream& S, int64_t Count, int64_t RecordBytes)
{
    // A negative count gives 0. With 100 bytes left and 18-byte records, at most 100 / 18 = 5
    // records are granted. RecordBytes must not be 0.
    const int64_t left = std::max<int64_t>(S.GetSize() - S.GetPosition(), 0);
    return static_cast<int32_t>(std::clamp<int64_t>(Count, 0, left / RecordBytes));
}

// A zero-terminated text in a field of fixed width; bytes after the zero mean nothing.
std::string DztRowReadFixedText(TObjectStream& S, int32_t Bytes)
{
    std::string raw(static_cast<size_t>(Bytes), '\0');
    S.Read(raw.data(), Bytes);
    // Without a zero in the field, find gives npos and the minimum keeps the full width.
    raw.resize(std::min(raw.find('\0'), raw.size()));
    return CodePageToUtf8(raw, S.GetCodePage());
}

// The text is converted before it is cut, because the width counts bytes of the stream's code page
// and not of UTF-8. Longer text loses its end, shorter text is filled with zeros, and the last
// byte is a zero in both cases.
void DztRowWriteFixedText(TObjectStream& S, const std::string& Text, int32_t Bytes)
{
    std::string raw = Utf8ToAnsi(Text, S.GetCodePage());
    raw.resize(static_cast<size_t>(Bytes - 1), '\0');
    raw.push_back('\0');
    S.Write(raw.data(), Bytes);
}

// ---------------------------------------------------------------------------------------------
// Preset symbols

void TextToPresetNumber(const std::string& Text, double& Number)
{
    const std::string text = Trim(Text);
    // The number test comes first so that "25" is stored as 25 and not as packed characters.
    if (DztRowPlainNumber(text, Number)) return;
    if (text.empty()) {
        Number = EmptyReal;
        return;
    }
    const std::string bytes = Utf8ToAnsi(text);
    double v = 0;
    // Running from the last character to the first leaves the first one in the lowest two digits.
    // "AB" gives 66 - 32 = 34, then 34 * 100 + 33 = 3433, stored as -3433.
    for (auto it = bytes.rbegin(); it != bytes.rend(); ++it) {
        // A code below 32 wraps to a large unsigned value, so the limit turns it into 99, just
        // like a code above 131.
        const uint16_t c = static_cast<uint16_t>(static_cast<uint8_t>(*it) - 32);
        v = v * 100 + std::min<uint16_t>(c, 99);
    }
    Number = -v;
}

// The sign selects the decoding: zero and above is a number, below zero is packed text. So -3433
// splits into 33 + 32 = 65 and 34 + 32 = 66, which is "AB" again.
std::string PresetNumberToText(int32_t Width, double Number)
{
    const std::string blanks = SpaceString(6);
    std::string text;
    if (IsEmptyReal(Number) || !std::isfinite(Number)) {
        text = blanks;
    } else if (Number >= 0) {
        text = RealToTextFit(4, Number);
        // Trailing zeros are cut only after a decimal separator was found; otherwise "100" would
        // shrink to "1". "2.50" becomes "2.5" and "3.00" becomes "3".
        if (text.find('.') != std::string::npos || text.find(',') != std::string::npos) {
            size_t keep = std::min<size_t>(text.size(), 4);
            while (keep > 0 && text[keep - 1] == '0') --keep;
            if (keep > 0 && (text[keep - 1] == '.' || text[keep - 1] == ',')) --keep;
            text = text.substr(0, keep) + text.substr(std::min<size_t>(text.size(), 4));
        }
    } else {
        const double whole = std::nearbyint(-Number);
        // Beyond the 64-bit range no whole number exists to unpack.
        if (!(whole < 9.2e18)) {
            text = blanks;
        } else {
            auto v = static_cast<int64_t>(whole);
            std::string bytes;
            while (v > 0) {
                // The lowest two digits hold the first character, so appending restores the
                // reading order without a reversal.
                bytes.push_back(static_cast<char>(v % 100 + 32));
                v /= 100;
            }
            text = AnsiToUtf8(bytes);
            if (text.size() < 6) text += SpaceString(static_cast<int>(6 - text.size()));
        }
    }
    // Width 0 neither pads nor cuts.
    return Width > 0 ? PadRightText(text, Width, true) : text;
}

// ---------------------------------------------------------------------------------------------
// TDztDNOrPresetOrTcyrItem0

TDztDNOrPresetOrTcyrItem0::TDztDNOrPresetOrTcyrItem0(TObjectStream& S) : TLinesItem(S)
{
    FSymbol = S.ReadStr();
    FCatSymbol = S.ReadStr();
    // Bits outside the three known flags are dropped; left in, they would make IsEmpty see a blank
    // row as filled.
    FFlags = S.ReadWord() & rfStoredMask;
    FItemPrice = S.ReadDouble();
}

void TDztDNOrPresetOrTcyrItem0::Store(TObjectStream& S)
{
    TLinesItem::Store(S);
    S.WriteStr(FSymbol);
    S.WriteStr(FCatSymbol);
    S.WriteWord(FFlags);
    S.WriteDouble(FItemPrice);
}

// A derived class creates the target of its own type before calling down, so the allocation here
// serves only a direct copy of this class. A target passed in must be of this class or derived
// from it, because the cast is not checked.
void TDztDNOrPresetOrTcyrItem0::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TDztDNOrPresetOrTcyrItem0;
    TLinesItem::GetCopy(Target);
    auto& t = static_cast<TDztDNOrPresetOrTcyrItem0&>(*Target);
    t.FSymbol = FSymbol;
    t.FCatSymbol = FCatSymbol;
    t.FItemPrice = FItemPrice;
    t.FFlags = FFlags;
}

// Symbols of blanks count as empty, but a single flag is enough to make the row count as filled.
bool TDztDNOrPresetOrTcyrItem0::IsEmpty() const
{
    return Trim(FSymbol).empty() && Trim(FCatSymbol).empty() && IsEmptyReal(FItemPrice) && FFlags == 0;
}

void TDztDNOrPresetOrTcyrItem0::ResetRow()
{
    FSymbol.clear();
    FCatSymbol.clear();
    FItemPrice = EmptyReal;
    FFlags = 0;
}

// A flag excludes the row only when the matching calculation parameter is also on, so the answer
// can change with the parameters while the row stays the same.
bool TDztDNOrPresetOrTcyrItem0::IsSelectable()
{
    const TDztCalcParams& params = DztCalcParams();
    if (GetNeedOrder() && params.PF_NoSelNeedOrder) return false;
    if (GetRemoved() && params.PF_NoSelRemoved) return false;
    if (GetNotRecommend() && params.PF_NoSelNotRecommend) return false;
    return true;
}

bool TDztDNOrPresetOrTcyrItem0::FitsXpTvcyrMax()
{
    double value = EmptyReal;
    // A symbol that is not a number cannot be compared with the limit and is let through.
    if (!TextToRealEx(FSymbol, false, value)) return true;
    return value <= DztCalcParams().PF_XpTvcyrMax + 1e-5;
}

void TDztDNOrPresetOrTcyrItem0::SetSymbol(const std::string& Value)
{
    std::string text = Trim(Value);
    // The comma is replaced because DztRowPlainNumber knows only the point: "2,5" would otherwise
    // be packed as characters, giving -211218 instead of 2.5. Text such as "A,B" does not read as
    // a number and keeps its comma.
    if (text.find(',') != std::string::npos) {
        std::string replaced = text;
        std::replace(replaced.begin(), replaced.end(), ',', '.');
        double number = EmptyReal;
        if (TextToRealEx(replaced, false, number)) text = replaced;
    }
    FSymbol = text;
}

void TDztDNOrPresetOrTcyrItem0::SetCatSymbol(const std::string& Value) { FCatSymbol = Trim(Value); }

// ---------------------------------------------------------------------------------------------
// TDztDNOrPresetItem0

TDztDNOrPresetItem0::TDztDNOrPresetItem0(TObjectStream& S) : TDztDNOrPresetOrTcyrItem0(S)
{
    D_dPmin = S.ReadDouble();
    D_dPmax = S.ReadDouble();
    D_Qmin = S.ReadDouble();
    D_Qmax = S.ReadDouble();
}

void TDztDNOrPresetItem0::Store(TObjectStream& S)
{
    TDztDNOrPresetOrTcyrItem0::Store(S);
    S.WriteDouble(D_dPmin);
    S.WriteDouble(D_dPmax);
    S.WriteDouble(D_Qmin);
    S.WriteDouble(D_Qmax);
}

void TDztDNOrPresetItem0::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TDztDNOrPresetItem0;
    TDztDNOrPresetOrTcyrItem0::GetCopy(Target);
    auto& t = static_cast<TDztDNOrPresetItem0&>(*Target);
    t.D_dPmin = D_dPmin;
    t.D_dPmax = D_dPmax;
    t.D_Qmin = D_Qmin;
    t.D_Qmax = D_Qmax;
}

bool TDztDNOrPresetItem0::IsEmpty() const
{
    return TDztDNOrPresetOrTcyrItem0::IsEmpty() && IsEmptyReal(D_dPmin) && IsEmptyReal(D_dPmax) &&
           IsEmptyReal(D_Qmin) && IsEmptyReal(D_Qmax);
}

// A symbol that is not a number comes back as its packed negative value and a blank one as the
// empty real, so a caller that compares sizes has to expect both.
double TDztDNOrPresetItem0::GetNumSymbol() const
{
    double number = EmptyReal;
    TextToPresetNumber(FSymbol, number);
    return number;
}

// ---------------------------------------------------------------------------------------------
// TKvPresetItem

TKvPresetItem::TKvPresetItem(TObjectStream& S) : TDztDNOrPresetItem0(S) { Kv = S.ReadDouble(); }

void TKvPresetItem::Store(TObjectStream& S)
{
    TDztDNOrPresetItem0::Store(S);
    S.WriteDouble(Kv);
}

void TKvPresetItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TKvPresetItem;
    TDztDNOrPresetItem0::GetCopy(Target);
    static_cast<TKvPresetItem&>(*Target).Kv = Kv;
}

bool TKvPresetItem::IsEmpty() const { return TDztDNOrPresetItem0::IsEmpty() && IsEmptyReal(Kv); }

// ---------------------------------------------------------------------------------------------
// TDztDNItem0

TDztDNItem0::TDztDNItem0(TObjectStream& S) : TDztDNOrPresetItem0(S)
{
    ConnCode1 = S.ReadInteger();
    ConnCode2 = S.ReadInteger();
    Pmin = S.ReadDouble();
    Pmax = S.ReadDouble();
    Weight = S.ReadDouble();
    Capacity = S.ReadDouble();
}

void TDztDNItem0::Store(TObjectStream& S)
{
    TDztDNOrPresetItem0::Store(S);
    S.WriteInteger(ConnCode1);
    S.WriteInteger(ConnCode2);
    S.WriteDouble(Pmin);
    S.WriteDouble(Pmax);
    S.WriteDouble(Weight);
    S.WriteDouble(Capacity);
}

void TDztDNItem0::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TDztDNItem0;
    TDztDNOrPresetItem0::GetCopy(Target);
    auto& t = static_cast<TDztDNItem0&>(*Target);
    t.ConnCode1 = ConnCode1;
    t.ConnCode2 = ConnCode2;
    t.Pmin = Pmin;
    t.Pmax = Pmax;
    t.Weight = Weight;
    t.Capacity = Capacity;
}

bool TDztDNItem0::IsEmpty() const
{
    return TDztDNOrPresetItem0::IsEmpty() && ConnCode1 == EmptyInt && ConnCode2 == EmptyInt && IsEmptyReal(Pmin) &&
           IsEmptyReal(Pmax) && IsEmptyReal(Weight) && IsEmptyReal(Capacity);
}

// The row does not know its own DN and asks the owner for its position. A null owner or one of
// another kind leaves dn at EmptyByte, and that test also keeps the null owner from being used
// below.
std::string TDztDNItem0::GetSize()
{
    auto* owner = dynamic_cast<TCatDztDnItemsItem*>(Owner);
    const uint8_t dn = owner ? owner->IndexOfRow(this) : EmptyByte;
    std::string text;
    if (dn != EmptyByte) owner->GetDnText(dn, text);
    return text;
}

// Capacity is held in cubic metres, so 0.05 is handed out as 50 litres.
double TDztDNItem0::GetCapacityL() const { return ScaleValue(1000, Capacity); }

void TDztDNItem0::SetCapacityL(double Litres) { Capacity = ScaleValue(0.001, Litres); }

// ---------------------------------------------------------------------------------------------
// TDztKvDNItem

TDztKvDNItem::TDztKvDNItem(TObjectStream& S) : TDztDNItem0(S) { Kv = S.ReadDouble(); }

void TDztKvDNItem::Store(TObjectStream& S)
{
    TDztDNItem0::Store(S);
    S.WriteDouble(Kv);
}

void TDztKvDNItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TDztKvDNItem;
    TDztDNItem0::GetCopy(Target);
    static_cast<TDztKvDNItem&>(*Target).Kv = Kv;
}

bool TDztKvDNItem::IsEmpty() const { return TDztDNItem0::IsEmpty() && IsEmptyReal(Kv); }

// A row with a price but no Kv is not empty, yet it has no data.
bool TDztKvDNItem::HasData() const { return !IsEmpty() && !IsEmptyReal(Kv); }

// ---------------------------------------------------------------------------------------------
// TDztKvFQDNItem

TDztKvFQDNItem::TDztKvFQDNItem(TObjectStream& S) : TDztDNItem0(S)
{
    // The coefficients are stored from the constant term A[0] up to the sixth power A[6].
    for (double& a : A) a = S.ReadDouble();
}

void TDztKvFQDNItem::Store(TObjectStream& S)
{
    TDztDNItem0::Store(S);
    for (const double a : A) S.WriteDouble(a);
}

void TDztKvFQDNItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TDztKvFQDNItem;
    TDztDNItem0::GetCopy(Target);
    std::copy(std::begin(A), std::end(A), static_cast<TDztKvFQDNItem&>(*Target).A);
}

bool TDztKvFQDNItem::IsEmpty() const
{
    return TDztDNItem0::IsEmpty() && std::all_of(std::begin(A), std::end(A), [](double a) { return IsEmptyReal(a); });
}

// The flow is limited first, so the polynomial is not evaluated beyond Qmax. With A[0] = 1, A[1] =
// 2, A[2] = 0.5 and Qmax = 4, a flow of 10 is taken as 4 and gives 1 + 8 + 8 = 17. If all
// coefficients are empty the answer is 0, not the empty real.
double TDztKvFQDNItem::KvAtFlow(double Q) const
{
    const double qmax = GetQmax();
    if (!IsEmptyReal(qmax) && qmax < Q) Q = qmax;
    double kv = IsEmptyReal(A[0]) ? 0 : A[0];
    for (int i = 1; i <= 6; ++i)
        if (!IsEmptyReal(A[i])) kv += A[i] * std::pow(Q, i);
    return kv;
}

// ---------------------------------------------------------------------------------------------
// TDztDNPresetItem0

TDztDNPresetItem0::TDztDNPresetItem0() : FPresets(std::make_unique<TObjectCollection>(2)) {}

TDztDNPresetItem0::TDztDNPresetItem0(TObjectStream& S, TDztPresetMaker Make) : TDztDNItem0(S)
{
    LoadPresets(S, Make);
}

// The collection starts empty here; a kind using this constructor calls LoadPresets after reading
// its own fields, and must write those fields between the DN part and StorePresets to keep the
// same order.
TDztDNPresetItem0::TDztDNPresetItem0(TObjectStream& S, TDztDNPartOnly)
    : TDztDNItem0(S), FPresets(std::make_unique<TObjectCollection>(2))
{
}

// FPresets has to be created here, before a derived constructor calls Load16, because ResetDnRow
// empties that collection.
TDztDNPresetItem0::TDztDNPresetItem0(TObjectStream& S, TLoad16 t)
    : TDztDNItem0(S, t), FPresets(std::make_unique<TObjectCollection>(2))
{
}

void TDztDNPresetItem0::LoadPresets(TObjectStream& S, TDztPresetMaker Make)
{
    const int32_t count = S.ReadInteger();
    // The bound limits only the capacity reserved in advance, so that a large stored count does
    // not claim memory the record cannot fill. The loop below still runs to the stored count.
    FPresets = std::make_unique<TObjectCollection>(DztRowBoundedCount(S, count, kDztPresetMinBytes));
    for (int32_t i = 0; i < count; ++i) FPresets->Add(Make(&S));
}

// The presets are written without a class mark, so the loader must be given the Make function of
// the same preset class.
void TDztDNPresetItem0::StorePresets(TObjectStream& S)
{
    S.WriteInteger(GetPresetCount());
    for (int32_t i = 0; i < GetPresetCount(); ++i) GetPresetRow(i)->Store(S);
}

void TDztDNPresetItem0::ResetDnRow()
{
    ResetRow();
    D_dPmin = D_dPmax = D_Qmin = D_Qmax = EmptyReal;
    ConnCode1 = ConnCode2 = EmptyInt;
    Pmin = Pmax = Weight = Capacity = EmptyReal;
    FPresets->FreeAll();
}

// Defined here because the header only declares TObjectCollection, and the unique_ptr needs the
// full type to destroy it.
TDztDNPresetItem0::~TDztDNPresetItem0() = default;

void TDztDNPresetItem0::Store(TObjectStream& S)
{
    TDztDNItem0::Store(S);
    StorePresets(S);
}

// The presets are copied one by one and belong to the target. The target must be another row,
// since its presets are freed before the copying starts.
void TDztDNPresetItem0::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TDztDNPresetItem0;
    TDztDNItem0::GetCopy(Target);
    auto& t = static_cast<TDztDNPresetItem0&>(*Target);
    t.FPresets->FreeAll();
    for (int32_t i = 0; i < GetPresetCount(); ++i) {
        // A null pointer lets the preset create a copy of its own class, whatever kind the row
        // holds.
        TStreamableObject* copy = nullptr;
        GetPresetRow(i)->GetCopy(copy);
        t.FPresets->Add(copy);
    }
}

// Blank presets still count here until Pack has dropped them.
bool TDztDNPresetItem0::IsEmpty() const { return TDztDNItem0::IsEmpty() && GetPresetCount() == 0; }

void TDztDNPresetItem0::Pack() { FPresets->Pack(); }

int32_t TDztDNPresetItem0::GetPresetCount() const { return FPresets->Count(); }

TKvPresetItem* TDztDNPresetItem0::GetPreset(int32_t Index) const
{
    return static_cast<TKvPresetItem*>(FPresets->At(Index));
}

TDztDNOrPresetItem0* TDztDNPresetItem0::GetPresetRow(int32_t Index) const
{
    return static_cast<TDztDNOrPresetItem0*>(FPresets->At(Index));
}

void TDztDNPresetItem0::PutPreset(int32_t Index, TDztDNOrPresetItem0* Preset)
{
    if (Index >= 0 && Index < GetPresetCount())
        FPresets->AtInsert(Index, Preset);
    else
        FPresets->Add(Preset);
}

void TDztDNPresetItem0::DeletePreset(int32_t Index) { FPresets->AtFree(Index); }

void TDztDNPresetItem0::FreePresets() { FPresets->FreeAll(); }

int32_t TDztDNPresetItem0::IndexOfPreset(const TDztDNOrPresetItem0* Preset) const { return FPresets->IndexOf(Preset); }

// ---------------------------------------------------------------------------------------------
// TDztDNPresetItem

TDztDNPresetItem::TDztDNPresetItem(TObjectStream& S, TLoad16 t) : TDztDNPresetItem0(S, t) { Load16(S); }

// There are no further fields to copy; the override makes sure that a new target is of this class.
void TDztDNPresetItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TDztDNPresetItem;
    TDztDNPresetItem0::GetCopy(Target);
}

void TDztDNPresetItem::Load16(TObjectStream& S) { ReadOlder(S, kDztOlderSymbolBytes); }

void TDztDNPresetItem::Load16Short(TObjectStream& S) { ReadOlder(S, kDztOlderShortSymbolBytes); }

void TDztDNPresetItem::ReadOlder(TObjectStream& S, int32_t SymbolBytes)
{
    // The older record lacks flags, connections, weight and most limits, so old values in a reused
    // row would survive without this reset.
    ResetDnRow();
    FItemPrice = S.ReadReal48();
    FCatSymbol = DztRowReadFixedText(S, SymbolBytes);
    // Here the bounded count also drives the loop, so no more presets are read than the remaining
    // bytes can hold.
    const int32_t count = DztRowBoundedCount(S, ReadBlockHeader(S), kDztOlderPresetBytes);
    for (int32_t i = 0; i < count; ++i) {
        auto preset = std::make_unique<TKvPresetItem>();
        // The symbol is stored as a number and comes back padded to six characters; SetSymbol
        // trims the padding.
        preset->SetSymbol(PresetNumberToText(6, S.ReadReal48()));
        preset->Kv = S.ReadReal48();
        const double dPmaxKPa = S.ReadReal48();
        // Older records hold this limit in kPa and the row in Pa, so 50 becomes 50000. Store16
        // divides it back.
        preset->D_dPmax = ScaleValue(1000, dPmaxKPa);
        // The unique_ptr frees the preset if one of the reads throws; ownership passes to the
        // collection here.
        FPresets->Add(preset.release());
    }
}

// Writes in the order ReadOlder expects: price, catalog symbol, block header, then 18 bytes a
// preset. Fields that are not written here are lost in this form.
void TDztDNPresetItem::Store16(TObjectStream& S)
{
    S.WriteReal48(FItemPrice);
    DztRowWriteFixedText(S, MakeShortSymbol(FCatSymbol), kDztOlderSymbolBytes);
    WriteBlockHeader(S, GetPresetCount(), kDztOlderPresetBytes);
    for (int32_t i = 0; i < GetPresetCount(); ++i) {
        TKvPresetItem& preset = *GetPreset(i);
        double number = EmptyReal;
        TextToPresetNumber(preset.GetSymbol(), number);
        S.WriteReal48(number);
        S.WriteReal48(preset.Kv);
        S.WriteReal48(ScaleValue(0.001, preset.D_dPmax));
    }
}

// Nothing is compared: the first selectable preset is taken as the largest, so the presets have to
// be ordered from the largest Kv down. If none is selectable the first preset answers.
double TDztDNPresetItem::GetKvmax()
{
    if (GetPresetCount() == 0) return EmptyReal;
    for (int32_t i = 0; i < GetPresetCount(); ++i)
        if (GetPreset(i)->IsSelectable()) return GetPreset(i)->Kv;
    return GetPreset(0)->Kv;
}

double TDztDNPresetItem::GetKvmin()
{
    if (GetPresetCount() == 0) return EmptyReal;
    // The search starts at the end, where the smallest Kv is expected, and passes over presets
    // without a Kv. For 6.3, 4 and 2.5 with the last one not selectable the answer is 4.
    for (int32_t i = GetPresetCount() - 1; i >= 0; --i) {
        TKvPresetItem& preset = *GetPreset(i);
        if (preset.IsSelectable() && !IsEmptyReal(preset.Kv)) return preset.Kv;
    }
    return GetPreset(0)->Kv;
}
