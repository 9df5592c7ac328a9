/*
 * Describes a radiator by linear formulas in the element count Nel: a size row holds the count,
 * and length, height, depth, volume and mass are worked out from the item's coefficients on
 * request. The item is streamed in a current and an older form, and the reads of each constructor
 * must keep the order of the matching store method. Size rows point back to their radiator to find
 * their own texts, so loading, copying and inserting set that link. KvDnSet and ConnVariants are
 * bit masks derived from the Kv and connection rows, and Pack brings them up to date.
 * TCatRadiatorItem0 supplies answers for an item that has no sizes to offer.
 */
#include "catalogs/CatRadiators.h"

#include <algorithm>
#include <cmath>

#include "datafw/CatCollection.h"
#include "catalog/CatSeriesItems.h"
#include "datafw/CustomCat.h"
#include "catalogs/DMCatRadiators.h"
#include "catalogs/DztRows.h"
#include "foundation/FileRoutines.h"
#include "foundation/FileVerInfo.h"
#include "foundation/Formatting.h"
#include "foundation/ObjCollection.h"
#include "foundation/ObjStream.h"
#include "foundation/UndoBase.h"
#include "graph/VectPicture.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

const int32_t RadDnSizes[RadDnCount] = {10, 15, 20, 25, 32, 40, 50, 65, 80, 100, 125, 150, 200, 250, 300, 350, 400, 450, 500};

// A variable, not a constant: PadConnRows reads it at each call, so a larger value gives more
// connection rows to items built or loaded from then on.
int32_t RadConnTypeEntries = 15;

namespace {

constexpr int32_t kRadMsgMetre = 3096;
constexpr int32_t kRadMsgElements = 3103;
// Bytes of one size row of the older record, and the least a current size row takes.
constexpr uint16_t kRadSizeRowBytes16 = 10;
constexpr int64_t kRadSizeRowMinBytes = 19;
constexpr int64_t kRadPairBytes = 16;
constexpr int32_t kRadKvPairs16 = 7;

// Counts the starts of the unit not yet balanced by a shut-down; the signatures live while it is
// above zero.
int gCatRadiatorsUnitInits = 0;
std::unique_ptr<TFileVerInfo> gRadSignature;
std::unique_ptr<TFileVerInfo> gRadOlderSignature;

// Does not return, so the row getters can go straight on to the access after their range test.
[[noreturn]] void RadIndexError(int32_t i) { throw EListError(FmtLoadStr(SListIndexError, {i})); }

// A factor of the older record: hundredths in a byte, 255 for none.
double RadFactorFromByte(uint8_t b) { return b == 255 ? EmptyReal : b / 100.0; }
uint8_t RadFactorToByte(double v)
{
    // Infinite values and NaN are written as none, since they have no hundredths to round.
    if (v == EmptyReal || !std::isfinite(v)) return 255;
    // The upper limit is 254 because 255 is taken for none: 0.85 becomes 85 and reads back as
    // 0.85, while 3.1 is cut to 254 and reads back as 2.54.
    return static_cast<uint8_t>(std::clamp(std::nearbyint(v * 100), 0.0, 254.0));
}

bool RadAllSet(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return v != EmptyReal; });
}

// Leading blanks of a formatted number become zeros.
std::string RadZeroPadded(std::string s)
{
    for (char& c : s) {
        // Stops at the first other character, so blanks further on stay: two blanks and 12 become
        // 0012.
        if (c != ' ') break;
        c = '0';
    }
    return s;
}

}  // namespace

// --- TRadNItem

void TRadNItem::SetSymbol(const std::string& Value) { FSymbol = Trim(Value); }

void TRadNItem::SetD_CatSymbol(const std::string& Value) { FD_CatSymbol = Trim(Value); }

// An unset correction counts as 1, so the result can be used as a factor without a test.
double TRadNItem::EffectiveQcor() const { return Qcor == EmptyReal ? 1.0 : Qcor; }

std::string TRadNItem::GetCatSymbol()
{
    if (!RadiatorItem) return FD_CatSymbol;
    // A row does not know its index and finds it by comparing addresses in its radiator. Without a
    // radiator, or when it is not among the rows, its own stored text is the answer.
    for (int32_t i = 0; i < RadiatorItem->GetSizeCount(); ++i)
        if (&RadiatorItem->GetSizeRow(i) == this) return RadiatorItem->GetCatSymbol(i);
    return FD_CatSymbol;
}

std::string TRadNItem::GetSize()
{
    // Unlike the catalog symbol there is no stored text to fall back on, so a row without a
    // radiator gives an empty one.
    if (!RadiatorItem) return {};
    for (int32_t i = 0; i < RadiatorItem->GetSizeCount(); ++i)
        if (&RadiatorItem->GetSizeRow(i) == this) return RadiatorItem->GetSizeText(i);
    return {};
}

bool TRadNItem::IsEmpty() const
{
    // The negated comparison lets zero, negative values and NaN count as no correction. Pack
    // removes the rows for which this holds.
    return Trim(FSymbol).empty() && Trim(FD_CatSymbol).empty() && Nel == EmptyInt &&
           !(Qcor > 1e-15) && DztInSeriesIndex == 255 && Flags == 0;
}

void TRadNItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TRadNItem;
    auto& t = RadCopyTarget<TRadNItem>(Target);
    t.FSymbol = FSymbol;
    t.FD_CatSymbol = FD_CatSymbol;
    t.Nel = Nel;
    t.Qcor = Qcor;
    t.DztInSeriesIndex = DztInSeriesIndex;
    t.Flags = Flags;
    // The copy still points to the radiator of the source. TCatRadiatorItem::GetCopy corrects this
    // with LinkSizeRows once all rows are copied.
    t.RadiatorItem = RadiatorItem;
}

// --- TCatRadiatorItem0

void TCatRadiatorItem0::GetCopy(TStreamableObject*& Target) const
{
    // This class makes no object of its own for the copy, so the caller or a derived class must
    // have supplied one.
    if (!Target) throw EObjectStream("Class mismatch.");
    TSDPPicBloCatItem::GetCopy(Target);
    auto& t = RadCopyTarget<TCatRadiatorItem0>(Target);
    t.RadFlags = RadFlags;
    t.FRadBlockForDiagram = FRadBlockForDiagram;
    t.FRadBlockForPlan = FRadBlockForPlan;
}

TCatItem* TCatRadiatorItem0::GetBlockItem()
{
    // The block named by the picture symbol goes first; the base class is asked when the catalog
    // module is absent or has no such block.
    if (DM_CatRadiators)
        if (TCatBlockItem* block = DM_CatRadiators->GetPictureBlock(GetPictureSymbol())) return block;
    return TSDPPicBloCatItem::GetBlockItem();
}

void TCatRadiatorItem0::SetBlockForDiagramSymbol(const std::string& Value)
{
    std::string v = Trim(Value);
    if (v != FRadBlockForDiagram) FRadBlockForDiagram = std::move(v);
}

void TCatRadiatorItem0::SetBlockForPlanSymbol(const std::string& Value)
{
    std::string v = Trim(Value);
    if (v != FRadBlockForPlan) FRadBlockForPlan = std::move(v);
}

double TCatRadiatorItem0::GetReducedLength(int32_t i)
{
    const double l = GetLength(i);
    if (l == EmptyReal) return EmptyReal;
    // A length of 1.0 gives 0.9, and anything up to 0.1 gives 0, never a negative length.
    return std::max(l - 0.1, 0.0);
}

TCatRadiatorItem0* TCatRadiatorItem0::SelectSize(int32_t& i, double& Q, double, double, double, double, double,
                                                 double, double, uint8_t& status)
{
    // No size is offered here whatever the demand, yet the outputs are set so that the caller
    // reads defined values.
    i = 0;
    Q = 0;
    status = rssTooSmall;
    return nullptr;
}

void TCatRadiatorItem0::GetRequiredFlow(int32_t, double& Q, double, double, double, double, uint8_t& status,
                                        double& w)
{
    Q = 0;
    w = EmptyReal;
    status = rssTooSmall;
}

bool TCatRadiatorItem0::FindSize(double, int32_t& i)
{
    // The index is overwritten on failure too, so a value from an earlier search does not survive.
    i = EmptyInt;
    return false;
}

void TCatRadiatorItem0::GetVolumeAndMass(int32_t, double, double& V, double& M, double& third)
{
    V = EmptyReal;
    M = EmptyReal;
    third = EmptyReal;
}

// The shortfall may be neither more than 3 % nor more than 20. For 500 required the first limit
// decides and 485 is enough; for 1000 the second does, so 970 fails and 980 passes.
bool TCatRadiatorItem0::OutputCovers(double Q, double Qreq) { return Q >= 0.97 * Qreq && Q - Qreq >= -20; }

// --- TCatRadiatorItem

TCatRadiatorItem::TCatRadiatorItem() { PadConnRows(); }

TCatRadiatorItem::TCatRadiatorItem(TObjectStream& S) : TCatRadiatorItem0(S)
{
    RadFlags = S.ReadLongWord();
    // The first group repeats values the full group below holds; it is read over.
    for (int k = 0; k < 5; ++k) S.ReadDouble();
    // The order is that of the long group in Store, with H before H0 but L0 before Lel. A change
    // here has to be made there as well.
    for (double* v : {&C1, &C2, &MC, &A0, &A1, &H, &H0, &Hel, &G0, &Gel, &L0, &Lel, &F0, &Fel, &V0, &Vel, &M0, &Mel})
        *v = S.ReadDouble();
    ConnVariants = S.ReadLongWord();
    KvDnSet = S.ReadLongWord();
    FDztSymbol = S.ReadStr();
    CatSymbolTemplate = S.ReadStr();
    int32_t count = DztRowBoundedCount(S, S.ReadInteger(), kRadPairBytes);
    for (int32_t k = 0; k < count; ++k) {
        auto row = std::make_unique<TRadKvDnItem>();
        row->b0 = S.ReadDouble();
        row->b1 = S.ReadDouble();
        FKvDn.push_back(std::move(row));
    }
    count = DztRowBoundedCount(S, S.ReadInteger(), kRadPairBytes);
    for (int32_t k = 0; k < count; ++k) {
        auto row = std::make_unique<TRadConnItem>();
        row->Beta3 = S.ReadDouble();
        row->KvCor = S.ReadDouble();
        FConn.push_back(std::move(row));
    }
    while (GetConnCount() < RadConnTypeEntries) FConn.push_back(std::make_unique<TRadConnItem>());
    count = DztRowBoundedCount(S, S.ReadInteger(), kRadSizeRowMinBytes);
    for (int32_t k = 0; k < count; ++k) {
        auto row = std::make_unique<TRadNItem>();
        row->SetSymbol(S.ReadStr());
        row->SetD_CatSymbol(S.ReadStr());
        row->Nel = S.ReadInteger();
        row->Qcor = S.ReadDouble();
        row->DztInSeriesIndex = S.ReadByte();
        row->Flags = S.ReadWord();
        FSizes.push_back(std::move(row));
    }
    // Brings short lists from a file up to the full number, so that a variant can be used as an
    // index into the rows.
    PadConnRows();
    LinkSizeRows();
}

TCatRadiatorItem::TCatRadiatorItem(TObjectStream& S, TLoad16 t) : TCatRadiatorItem0(S, t)
{
    S.ReadStr();  // the older holder's catalog text and size symbols
    // The older form knows this one flag only; rfKvPerItem is recovered further down from the sign
    // of b0.
    RadFlags = S.ReadByte() == 1 ? static_cast<uint32_t>(rfPrefL) : 0u;
    C1 = S.ReadReal48();
    C2 = S.ReadReal48();
    // A stored 1.3 becomes 0.3 below, while 0.3 stays as it is; GetNC adds the 1 again.
    MC = S.ReadReal48();
    // The older form may hold n instead of m.
    if (MC > 1) MC -= 1;
    for (double* v : {&A0, &A1, &H, &H0, &Hel, &G0, &Gel, &L0, &Lel, &F0, &Fel}) *v = S.ReadReal48();
    // The volume coefficients are a thousand times larger in the older form: 2.5 there is 0.0025
    // here. Store16 scales them back.
    V0 = ScaleValue(0.001, S.ReadReal48());
    Vel = ScaleValue(0.001, S.ReadReal48());
    M0 = S.ReadReal48();
    Mel = S.ReadReal48();
    ConnVariants = S.ReadWord();
    KvDnSet = S.ReadLongWord();
    // The rows must exist before the two byte tables are put into them by index.
    PadConnRows();
    uint8_t bytes[RadConnRows16];
    S.Read(bytes, RadConnRows16);
    for (int32_t k = 0; k < RadConnRows16; ++k) FConn[static_cast<size_t>(k)]->Beta3 = RadFactorFromByte(bytes[k]);
    S.Read(bytes, RadConnRows16);
    for (int32_t k = 0; k < RadConnRows16; ++k) FConn[static_cast<size_t>(k)]->KvCor = RadFactorFromByte(bytes[k]);
    for (int32_t k = 0; k < kRadKvPairs16; ++k) {
        auto row = std::make_unique<TRadKvDnItem>();
        const double b0 = S.ReadReal48();
        const double b1 = S.ReadReal48();
        // The last of the seven pairs is read only to move the stream on; its values are not taken
        // over.
        if (k < kRadKvPairs16 - 1) {
            row->b0 = b0;
            row->b1 = b1;
            // A negative b0 marks a characteristic given for one element.
            if (b0 != EmptyReal && b0 < 0) {
                // A single negative b0 sets the flag for the whole item, and Store16 then negates
                // each b0 that is set.
                row->b0 = -b0;
                RadFlags |= rfKvPerItem;
            }
        }
        FKvDn.push_back(std::move(row));
    }
    FDztSymbol = S.ReadStr();
    const int32_t count = DztRowBoundedCount(S, ReadBlockHeader(S), kRadSizeRowBytes16);
    for (int32_t k = 0; k < count; ++k) {
        auto row = std::make_unique<TRadNItem>();
        const auto nel = static_cast<int16_t>(S.ReadWord());
        // The 16-bit mark for none is turned into the 32-bit one, which the later tests on Nel
        // compare with.
        row->Nel = nel == EmptySmallInt ? EmptyInt : nel;
        row->DztInSeriesIndex = S.ReadByte();
        // A filler byte; Store16 writes 0 in its place.
        S.ReadByte();
        row->Qcor = S.ReadReal48();
        FSizes.push_back(std::move(row));
    }
    // The range is recognised by the position of its three rows, so it is expanded before Pack may
    // remove any. Pack also replaces the two masks read above by ones derived from the rows.
    // Linking comes last, to reach the rows the expansion added.
    ExpandSizeRange16();
    Pack();
    LinkSizeRows();
}

TCatRadiatorItem::~TCatRadiatorItem() = default;

void TCatRadiatorItem::Store(TObjectStream& S)
{
    TCatRadiatorItem0::Store(S);
    S.WriteLongWord(RadFlags);
    // The loader skips five doubles at this place, so the short group has to stay although its
    // values follow again.
    for (double v : {C1, C2, MC, A0, A1}) S.WriteDouble(v);
    for (double v : {C1, C2, MC, A0, A1, H, H0, Hel, G0, Gel, L0, Lel, F0, Fel, V0, Vel, M0, Mel}) S.WriteDouble(v);
    S.WriteLongWord(ConnVariants);
    S.WriteLongWord(KvDnSet);
    S.WriteStr(FDztSymbol);
    S.WriteStr(CatSymbolTemplate);
    S.WriteInteger(GetKvDnCount());
    for (const auto& row : FKvDn) {
        S.WriteDouble(row->b0);
        S.WriteDouble(row->b1);
    }
    S.WriteInteger(GetConnCount());
    for (const auto& row : FConn) {
        S.WriteDouble(row->Beta3);
        S.WriteDouble(row->KvCor);
    }
    S.WriteInteger(GetSizeCount());
    for (const auto& row : FSizes) {
        S.WriteStr(row->GetSymbol());
        S.WriteStr(row->GetD_CatSymbol());
        S.WriteInteger(row->Nel);
        S.WriteDouble(row->Qcor);
        S.WriteByte(row->DztInSeriesIndex);
        S.WriteWord(row->Flags);
    }
}

void TCatRadiatorItem::Store16(TObjectStream& S)
{
    TCatRadiatorItem0::Store16(S);
    // The older loader reads a text here: the size symbols go there, as the older holder keeps them.
    S.WriteStr(StoreSeriesSymbol16());
    S.WriteByte(RadFlag(rfPrefL) ? 1 : 0);
    for (double v : {C1, C2, MC, A0, A1, H, H0, Hel, G0, Gel, L0, Lel, F0, Fel}) S.WriteReal48(v);
    S.WriteReal48(ScaleValue(1000, V0));
    S.WriteReal48(ScaleValue(1000, Vel));
    S.WriteReal48(M0);
    S.WriteReal48(Mel);
    // Only the first 16 variants fit into the word; higher bits are dropped.
    S.WriteWord(static_cast<uint16_t>(ConnVariants & 0xFFFF));
    S.WriteLongWord(KvDnSet);
    uint8_t bytes[RadConnRows16];
    // The table has a fixed length, so variants without a row are filled with the mark for none.
    for (int32_t k = 0; k < RadConnRows16; ++k)
        bytes[k] = k < GetConnCount() ? RadFactorToByte(FConn[static_cast<size_t>(k)]->Beta3) : 255;
    S.Write(bytes, RadConnRows16);
    for (int32_t k = 0; k < RadConnRows16; ++k)
        bytes[k] = k < GetConnCount() ? RadFactorToByte(FConn[static_cast<size_t>(k)]->KvCor) : 255;
    S.Write(bytes, RadConnRows16);
    for (int32_t k = 0; k < kRadKvPairs16; ++k) {
        double b0 = EmptyReal;
        double b1 = EmptyReal;
        if (k < GetKvDnCount()) {
            b0 = FKvDn[static_cast<size_t>(k)]->b0;
            b1 = FKvDn[static_cast<size_t>(k)]->b1;
            // The sign carries the flag rfKvPerItem, for which the older form has no field. An
            // unset b0 is left alone so that it still reads as none.
            if (RadFlag(rfKvPerItem) && b0 != EmptyReal) b0 = -b0;
        }
        S.WriteReal48(b0);
        S.WriteReal48(b1);
    }
    S.WriteStr(FDztSymbol);
    WriteBlockHeader(S, GetSizeCount(), kRadSizeRowBytes16);
    for (const auto& row : FSizes) {
        // A count that is unset or does not fit 16 bits is written as none. The lower comparison
        // is strict because EmptySmallInt itself is the mark.
        const bool fits = row->Nel != EmptyInt && row->Nel > EmptySmallInt && row->Nel <= INT16_MAX;
        S.WriteWord(static_cast<uint16_t>(fits ? row->Nel : EmptySmallInt));
        S.WriteByte(row->DztInSeriesIndex);
        S.WriteByte(0);
        S.WriteReal48(row->Qcor);
    }
}

void TCatRadiatorItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatRadiatorItem;
    auto& t = RadCopyTarget<TCatRadiatorItem>(Target);
    TCatRadiatorItem0::GetCopy(Target);
    t.C1 = C1, t.C2 = C2, t.MC = MC, t.A0 = A0, t.A1 = A1, t.H = H, t.H0 = H0, t.Hel = Hel, t.G0 = G0;
    t.Gel = Gel, t.L0 = L0, t.Lel = Lel, t.F0 = F0, t.Fel = Fel, t.V0 = V0, t.Vel = Vel, t.M0 = M0, t.Mel = Mel;
    t.ConnVariants = ConnVariants;
    t.KvDnSet = KvDnSet;
    t.FDztSymbol = FDztSymbol;
    t.CatSymbolTemplate = CatSymbolTemplate;
    // The lists are emptied first, so a target that already held rows ends with those of the
    // source only.
    t.FKvDn.clear();
    for (const auto& row : FKvDn) t.FKvDn.push_back(std::make_unique<TRadKvDnItem>(*row));
    t.FConn.clear();
    for (const auto& row : FConn) t.FConn.push_back(std::make_unique<TRadConnItem>(*row));
    t.FSizes.clear();
    for (const auto& row : FSizes) {
        TStreamableObject* copy = nullptr;
        row->GetCopy(copy);
        t.FSizes.emplace_back(static_cast<TRadNItem*>(copy));
    }
    // Until this call the copied rows would look up their size and symbol in the source radiator.
    t.LinkSizeRows();
}

void TCatRadiatorItem::Pack()
{
    // Kv rows are cut only at the end, because the index of a row is also its bit in KvDnSet and a
    // gap must stay. Connection rows are not removed, as their index is the variant. Size rows
    // carry no such meaning and may go from anywhere.
    TCatRadiatorItem0::Pack();
    while (!FKvDn.empty() && FKvDn.back()->IsEmpty()) FKvDn.pop_back();
    std::erase_if(FSizes, [](const std::unique_ptr<TRadNItem>& row) { return row->IsEmpty(); });
    UpdateSets();
}

void TCatRadiatorItem::UpdateSets()
{
    KvDnSet = 0;
    // The mask has 32 bits, so later rows are not represented. A pair counts only when both values
    // are set: complete pairs at 0 and 2 give 5.
    for (int32_t k = 0; k < GetKvDnCount() && k < 32; ++k) {
        const TRadKvDnItem& row = *FKvDn[static_cast<size_t>(k)];
        if (row.b0 != EmptyReal && row.b1 != EmptyReal) KvDnSet |= 1u << k;
    }
    // Beta3 alone decides whether a variant exists; a row with only KvCor does not set its bit.
    ConnVariants = 0;
    for (int32_t k = 0; k < GetConnCount() && k < 32; ++k)
        if (FConn[static_cast<size_t>(k)]->Beta3 != EmptyReal) ConnVariants |= 1u << k;
}

void TCatRadiatorItem::PadConnRows()
{
    // Only appends, so rows already filled keep their values and their index.
    while (GetConnCount() < std::max(RadConnRowCount, RadConnTypeEntries))
        FConn.push_back(std::make_unique<TRadConnItem>());
}

void TCatRadiatorItem::LinkSizeRows()
{
    for (const auto& row : FSizes) row->RadiatorItem = this;
}

void TCatRadiatorItem::ExpandSizeRange16()
{
    if (FSizes.size() <= 2) return;
    const int32_t first = FSizes[0]->Nel;
    const int32_t marker = FSizes[1]->Nel;
    const int32_t last = FSizes[2]->Nel;
    // A range is written as first count, negated step, last count. Any other content, a
    // non-negative second count above all, is a plain list and is left as it is.
    if (first == EmptyInt || last == EmptyInt || marker == EmptyInt || marker >= 0) return;
    const int32_t step = -marker;
    // The rows 4, -2, 10 give 6 / 2 + 1 = 4 sizes: 4, 6, 8 and 10. A span that is no multiple of
    // the step is rounded: 4, -4, 9 gives two sizes, 4 and 8.
    const double number = std::nearbyint(static_cast<double>(last - first) / step) + 1;
    // The sizes stay within the 16-bit values the older form holds; another range stays as read.
    if (!(number >= 1) || first + (number - 1) * step > INT16_MAX) return;
    // The first row keeps all its values. The step row, the last row and any behind them are
    // replaced by new rows that carry only a count.
    FSizes.resize(1);
    for (int32_t k = 1; k < static_cast<int32_t>(number); ++k) {
        auto row = std::make_unique<TRadNItem>();
        row->Nel = first + k * step;
        FSizes.push_back(std::move(row));
    }
}

// The item stores the exponent less one. SetNC takes the 1 off again, and an unset value stays
// unset both ways.
double TCatRadiatorItem::GetNC() const { return MC == EmptyReal ? EmptyReal : MC + 1; }

void TCatRadiatorItem::SetNC(double Value) { MC = Value == EmptyReal ? EmptyReal : Value - 1; }

void TCatRadiatorItem::SetDztSymbol(const std::string& Value) { FDztSymbol = Trim(Value); }

TRadNItem& TCatRadiatorItem::GetSizeRow(int32_t i) const
{
    // An index out of range throws EListError here, while ClampedRow moves it to the nearest row.
    if (i < 0 || i >= GetSizeCount()) RadIndexError(i);
    return *FSizes[static_cast<size_t>(i)];
}

void TCatRadiatorItem::InsertSizeRow(int32_t i, std::unique_ptr<TRadNItem> Row)
{
    // The item takes the row over. An index outside the list, a negative one too, appends it.
    Row->RadiatorItem = this;
    if (i >= 0 && i < GetSizeCount())
        FSizes.insert(FSizes.begin() + i, std::move(Row));
    else
        FSizes.push_back(std::move(Row));
}

void TCatRadiatorItem::DeleteSizeRow(int32_t i)
{
    // Called for its range check alone: a wrong index throws before the erase could act on an
    // invalid position.
    GetSizeRow(i);
    FSizes.erase(FSizes.begin() + i);
}

TRadKvDnItem& TCatRadiatorItem::GetKvDnRow(int32_t i) const
{
    if (i < 0 || i >= GetKvDnCount()) RadIndexError(i);
    return *FKvDn[static_cast<size_t>(i)];
}

// Rows behind the new one move up by one index, and KvDnSet follows only at the next UpdateSets,
// which Pack calls.
void TCatRadiatorItem::InsertKvDnRow(int32_t i, std::unique_ptr<TRadKvDnItem> Row)
{
    if (i >= 0 && i < GetKvDnCount())
        FKvDn.insert(FKvDn.begin() + i, std::move(Row));
    else
        FKvDn.push_back(std::move(Row));
}

void TCatRadiatorItem::DeleteKvDnRow(int32_t i)
{
    GetKvDnRow(i);
    FKvDn.erase(FKvDn.begin() + i);
}

TRadConnItem& TCatRadiatorItem::GetConnRow(int32_t Variant) const
{
    if (Variant < 0 || Variant >= GetConnCount()) RadIndexError(Variant);
    return *FConn[static_cast<size_t>(Variant)];
}

const TRadNItem& TCatRadiatorItem::ClampedRow(int32_t i) const
{
    // With five rows, 9 becomes 4 and -1 becomes 0. The inner maximum keeps the clamp limits in
    // order when there are no rows; index 0 then throws in GetSizeRow.
    return GetSizeRow(std::clamp(i, 0, std::max(GetSizeCount() - 1, 0)));
}

int32_t TCatRadiatorItem::GetNel(int32_t i) const { return ClampedRow(i).Nel; }

double TCatRadiatorItem::GetLength(int32_t i)
{
    const int32_t n = GetNel(i);
    // With L0 = 0.02, Lel = 0.06 and ten elements the length is 0.62. One unset value makes the
    // whole result unset, so the mark for none never enters the sum.
    return RadAllSet({L0, Lel}) && n != EmptyInt ? L0 + n * Lel : EmptyReal;
}

double TCatRadiatorItem::GetHeight(int32_t i)
{
    const int32_t n = GetNel(i);
    return RadAllSet({H, Hel}) && n != EmptyInt ? H + n * Hel : EmptyReal;
}

double TCatRadiatorItem::GetDepth(int32_t i)
{
    const int32_t n = GetNel(i);
    return RadAllSet({G0, Gel}) && n != EmptyInt ? G0 + n * Gel : EmptyReal;
}

double TCatRadiatorItem::GetConnSpacing(int32_t i)
{
    const int32_t n = GetNel(i);
    // Grows by the same Hel as the height and differs from it only in the base value, so the two
    // keep a constant distance over all sizes.
    return RadAllSet({H0, Hel}) && n != EmptyInt ? H0 + n * Hel : EmptyReal;
}

// The minimum is read from the first row and the maximum from the last, without a search, so the
// rows must run from the smallest size to the largest. The test for no rows avoids the error
// GetNel would throw.
double TCatRadiatorItem::GetMinLength() { return FSizes.empty() ? EmptyReal : GetLength(0); }
double TCatRadiatorItem::GetMinHeight() { return FSizes.empty() ? EmptyReal : GetHeight(0); }
double TCatRadiatorItem::GetMinDepth() { return FSizes.empty() ? EmptyReal : GetDepth(0); }
double TCatRadiatorItem::GetMaxLength() { return FSizes.empty() ? EmptyReal : GetLength(GetSizeCount() - 1); }
double TCatRadiatorItem::GetMaxHeight() { return FSizes.empty() ? EmptyReal : GetHeight(GetSizeCount() - 1); }
double TCatRadiatorItem::GetMaxDepth() { return FSizes.empty() ? EmptyReal : GetDepth(GetSizeCount() - 1); }

double TCatRadiatorItem::GetSizePrice(int32_t i) { return GetSizeRow(i).GetItemPrice(); }

double TCatRadiatorItem::GetConnBeta3(uint8_t Variant)
{
    const double beta = GetConnRow(Variant).Beta3;
    // A stored 255 stands for the neutral factor 1. An unset value is passed on as EmptyReal, and
    // the caller has to test for it.
    return beta == 255 ? 1.0 : beta;
}

std::string TCatRadiatorItem::GetSizeText(int32_t i) const
{
    if (RadFlag(rfPrefL))
        return RealToText(0, 3, const_cast<TCatRadiatorItem*>(this)->GetLength(i)) + " " + LoadStr(kRadMsgMetre);
    return IntToShortText(GetNel(i)) + " " + LoadStr(kRadMsgElements);
}

std::string TCatRadiatorItem::GetCatSymbol(int32_t i) const
{
    if (i < 0 || i >= GetSizeCount()) return {};
    const TRadNItem& row = GetSizeRow(i);
    // A symbol entered for the row wins over the template, which needs a set element count.
    if (!Trim(row.GetD_CatSymbol()).empty()) return row.GetD_CatSymbol();
    if (row.Nel == EmptyInt) return {};
    auto* self = const_cast<TCatRadiatorItem*>(this);
    std::string rest = CatSymbolTemplate;
    std::string out;
    // Finished text goes to out and is cut from rest, so inserted values are not scanned for
    // placeholders again. Each branch removes at least the percent sign, which ends the loop.
    for (size_t pos; (pos = rest.find('%')) != std::string::npos;) {
        out += rest.substr(0, pos);
        const std::string group = UpperCase(rest.substr(pos + 1, 6));
        // Matches only at the end of the template, where just two characters follow the percent
        // sign: %N3 with 12 elements gives 012.
        if (group.size() == 2 && group[0] == 'N') {
            const int width = std::max(group[1] - '0', 0);
            out += RadZeroPadded(RealToText(width, 0, row.Nel));
            rest.erase(0, pos + 3);
        } else if (group.size() == 6 && group[0] == '%') {
            out += '%';
            rest.erase(0, pos + 2);
        } else if (group.size() == 6 && (group[0] == 'L' || group[0] == 'H' || group[0] == 'G')) {
            // The group is a letter for length, height or depth, a width digit, a separator, a
            // digit for the decimals and a two-letter unit. For a length of 0.625, %L0,1CM gives
            // 62,5 and %L0#1CM gives 625.
            double value = group[0] == 'L' ? self->GetLength(i) : group[0] == 'H' ? self->GetHeight(i) : self->GetDepth(i);
            const int width = std::max(group[1] - '0', 0);
            // Read from the template itself, because group was turned to upper case.
            const char separator = rest[pos + 3];
            const int decimals = std::max(group[3] - '0', 0);
            const std::string unit = group.substr(4, 2);
            if (unit == "CM") value = ScaleValue(100, value);
            else if (unit == "MM") value = ScaleValue(1000, value);
            if (value != EmptyReal) {
                std::string text = RadZeroPadded(RealToText(width, decimals, value));
                const std::string own = DecimalSeparatorText();
                // The number comes with the separator of the current settings, which is exchanged
                // for the one in the template, or removed for #.
                if (const size_t at = text.find(own); decimals > 0 && !own.empty() && at != std::string::npos)
                    text.replace(at, own.size(), separator == '#' ? std::string() : std::string(1, separator));
                out += text;
            }
            // The percent sign and its six characters go even when the value is unset, so the
            // symbol then simply lacks that part.
            rest.erase(0, pos + 7);
        } else if (group.size() == 6) {
            rest.erase(0, pos + 7);
        } else {
            // Too little text for a group: only the percent sign is dropped and the rest stays as
            // plain text.
            rest.erase(0, pos + 1);
        }
    }
    return out + rest;
}

std::string TCatRadiatorItem::StoreSeriesSymbol16() const
{
    // Rows before the first symbol are left out, but blank ones after it keep their place as empty
    // fields. The symbols none, A, none, B give the mark, A, two tabs and B.
    auto first = std::find_if(FSizes.begin(), FSizes.end(),
                              [](const std::unique_ptr<TRadNItem>& row) { return !Trim(row->GetSymbol()).empty(); });
    if (first == FSizes.end()) return {};
    std::string text(1, '\1');
    for (auto it = first; it != FSizes.end(); ++it) text += (it == first ? "" : "\t") + (*it)->GetSymbol();
    return text;
}

int32_t TCatRadiatorItem::GetDefConn()
{
    // The order of RadConnPriority decides, not the bit number: with variants 0 and 7 both present
    // the result is 7, which stands earlier in that list. EmptyInt when no bit matches.
    const uint32_t variants = GetConnVariants();
    for (const int32_t id : RadConnPriority())
        if (id < 30 && (variants >> id & 1u) != 0) return id;
    return EmptyInt;
}

bool TCatRadiatorItem::HasSize(double x)
{
    for (int32_t k = 0; k < GetSizeCount(); ++k) {
        // The flag rfPrefL decides what x means: a length when it is set, otherwise a number of
        // elements.
        const double v = RadFlag(rfPrefL) ? GetLength(k) : FSizes[static_cast<size_t>(k)]->Nel;
        if (FSizes[static_cast<size_t>(k)]->Nel != EmptyInt && v != EmptyReal && std::fabs(v - x) < 0.01) return true;
    }
    return false;
}

bool TCatRadiatorItem::FindSize(double x, int32_t& i)
{
    for (int32_t k = 0; k < GetSizeCount(); ++k) {
        const int32_t n = FSizes[static_cast<size_t>(k)]->Nel;
        if (n == EmptyInt) continue;
        // Lengths are compared with a tolerance of 0.01, since they come from a sum of rounded
        // coefficients; element counts must be equal. The first matching row wins.
        const bool match = RadFlag(rfPrefL) ? RadAllSet({L0, Lel}) && std::fabs(L0 + n * Lel - x) < 0.01 : n == x;
        if (match) {
            i = k;
            return true;
        }
    }
    i = EmptyInt;
    return false;
}

bool TCatRadiatorItem::MatchesText(const std::string& Text, uint32_t Options, uint64_t Data)
{
    if (TCatRadiatorItem0::MatchesText(Text, Options, Data)) return true;
    // The low three bits of Options go to the text comparison, while bits of Data choose the
    // fields to search: 20 the FDztSymbol, 3 the catalog symbols of the sizes.
    const int flags = static_cast<int>(Options & 7);
    if ((Data >> 20 & 1) && TextMatches(Text, FDztSymbol, flags)) return true;
    if (Data >> 3 & 1)
        for (int32_t i = 0; i < GetSizeCount(); ++i)
            if (TextMatches(Text, GetCatSymbol(i), flags)) return true;
    return false;
}

void TCatRadiatorItem::GetVolumeAndMass(int32_t i, double k, double& V, double& M, double& third)
{
    const int32_t n = GetSizeRow(i).Nel;
    // The factor k scales the whole sum: V0 = 0.2, Vel = 0.5, ten elements and k = 2 give 10.4. An
    // index out of range throws here and is not clamped.
    V = n != EmptyInt && RadAllSet({V0, Vel}) ? k * (V0 + n * Vel) : EmptyReal;
    M = n != EmptyInt && RadAllSet({M0, Mel}) ? k * (M0 + n * Mel) : EmptyReal;
    // A negative result can only come from unusable coefficients and is reported as none.
    if (V < 0) V = EmptyReal;
    if (M < 0) M = EmptyReal;
    third = EmptyReal;
}

// --- unit

const std::vector<int32_t>& RadConnPriority()
{
    // IJ, JI, GH, HG, EF, FE, AB, CD, AD, CB, FH, HF, BD, DB, KH, LF, KF, LH, KL, LK, AC, CA, BA,
    // DC, BC, DA, FL, HK, FK, HL.
    static const std::vector<int32_t> ids = {8,  17, 7,  16, 6, 15, 0,  18, 1, 19, 9,  24, 5,  23, 11,
                                             26, 13, 28, 10, 25, 4, 22, 2, 20, 3, 21, 12, 27, 14, 29};
    return ids;
}

void InitCatRadiatorsUnit()
{
    // Later starts only raise the counter, so the classes are registered and the signatures made
    // once until the matching shut-down.
    if (gCatRadiatorsUnitInits++ > 0) return;
    RegisterStreamClass<TCatRadiatorsSeriesItem>();
    RegisterStreamClass<TCatRadiatorItem>();
    gRadSignature = std::make_unique<TFileVerInfo>(true, "TDQCDRAD1.61", "TDQCDRAD1.60");
    // A file of the older holder is tried next and read as an index of older records.
    gRadOlderSignature = std::make_unique<TFileVerInfo>(true, "TDQDKGRZ3.00");
    // Only a plain pointer is handed over; gRadOlderSignature stays the owner and has to live as
    // long as the link is used.
    gRadSignature->OlderSet = gRadOlderSignature.get();
}

void DoneCatRadiatorsUnit()
{
    if (gCatRadiatorsUnitInits == 0 || --gCatRadiatorsUnitInits > 0) return;
    // The signature that holds the link goes first, so it does not point to a freed object in
    // between.
    gRadSignature.reset();
    gRadOlderSignature.reset();
}

// Null outside the time between the first start and the last shut-down of the unit.
TFileVerInfo* RadiatorFileVerInfo() { return gRadSignature.get(); }
