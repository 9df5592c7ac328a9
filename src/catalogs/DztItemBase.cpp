/*
 * Gives catalog fittings and valves their shared handling of sizes, connection codes and pressure
 * loss. A size travels as an index, and sets of sizes are bit masks over such indexes; SizeFamily
 * decides from the connection type and the owning pipe which table an index belongs to. Size,
 * text, Kv and zeta questions all pass through that choice, so an index means nothing without its
 * connection number. The loss questions run from GetdPRealised through GetdPMostClosed to
 * GetdPFullOpen, which works from the Kv at the given flow.
 */
#include "catalogs/DztItemBase.h"

#include <cmath>

#include "datafw/CustomCat.h"
#include "catalogs/CatDzt.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/Connections.h"
#include "catalogs/DztKinds.h"
#include "foundation/FileRoutines.h"
#include "foundation/Formatting.h"
#include "foundation/NumUtils.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int32_t kMsgWrongDn = 1853;
// 2e5 x 3600^2 x (pi/4)^2 / 1000: zeta of water (1000 kg/m3) from Kv, and its square root.
constexpr double kZetaKvFactor = 1598875913;
constexpr double kKvZetaFactor = 39985.94644;
// Stands for "no loss" in both directions: zeta 0 becomes this Kv, and a Kv this large becomes
// zeta 0.
constexpr double kKvNoLoss = 1000000;

// Inner diameters (m) by size index: D1 for DNs and threads, D3 for outside diameters.
constexpr double kInnerD1[StandardDnCount] = {0.0125, 0.016,  0.0216, 0.0272, 0.0359, 0.0418, 0.053,
                                              0.0688, 0.0808, 0.1053, 0.1307, 0.1583, 0.2065, 0.2588,
                                              0.3079, 0.3396, 0.3888, 0.437,  0.486};
// The position is the size index, so the entries must keep the order of the copper pipe sizes.
constexpr double kInnerD3[CopperPipeOdCount] = {0.006, 0.008, 0.01,   0.013, 0.016, 0.02,  0.025, 0.032, 0.039,
                                                0.05,  0.06,  0.0721, 0.0849, 0.103, 0.127, 0.153, 0.213, 0.261};

// Threads share the DN diameters. An index outside the table gives EmptyReal, which the Kv and
// zeta conversions pass on as "not known".
double DztBaseInnerD(TSizeFamily Family, int32_t Index)
{
    if (Family == sfCopper) return Index >= 0 && Index < CopperPipeOdCount ? kInnerD3[Index] : EmptyReal;
    return Index >= 0 && Index < StandardDnCount ? kInnerD1[Index] : EmptyReal;
}

// The default is no answer for sfPipe: that count comes from the pipe itself, and callers deal
// with it first.
int32_t DztBaseFamilyTableCount(TSizeFamily Family)
{
    switch (Family) {
    case sfThread: return MetricThreadCount;
    case sfCopper: return CopperPipeOdCount;
    default: return StandardDnCount;
    }
}

}  // namespace

double ZetaFromKvAtDiameter(double D, double Kv)
{
    // A Kv of 0 would divide by zero, so it counts as unknown.
    if (IsEmptyReal(D) || IsEmptyReal(Kv) || Kv == 0) return EmptyReal;
    if (Kv >= kKvNoLoss) return 0;
    // For example, D = 0.02 and Kv = 4: 1598875913 × 1.6e-7 / 16 gives a zeta of about 15.99.
    return kZetaKvFactor * std::pow(D, 4) / (Kv * Kv);
}

double KvFromZetaAtDiameter(double D, double Zeta)
{
    // A negative zeta has no Kv.
    if (IsEmptyReal(D) || IsEmptyReal(Zeta) || Zeta < 0) return EmptyReal;
    if (Zeta == 0) return kKvNoLoss;
    // The inverse of the formula above: D = 0.02 and zeta 15.99 give back a Kv of about 4.
    return kKvZetaFactor * D * D / std::sqrt(Zeta);
}

TCatDztOrFittItem0::TCatDztOrFittItem0(TObjectStream& S) : TCatItem(S)
{
    // The extended type has a meaning for this one kind only; whatever was loaded for another is
    // dropped.
    if (FTypExt != dztThermostaticRegQ) FTypExt = EmptyInt;
}

void TCatDztOrFittItem0::GetCopy(TStreamableObject*& Target) const
{
    // Makes an object of this base class, so a derived item has to supply its own target before
    // calling here.
    if (!Target) Target = new TCatDztOrFittItem0;
    TCatItem::GetCopy(Target);
    static_cast<TCatDztOrFittItem0&>(*Target).FPictureSymbol = FPictureSymbol;
}

void TCatDztOrFittItem0::Pack()
{
    TCatItem::Pack();
    // An item is global exactly when no pipe series owns it; the option is brought into line on
    // each packing.
    SetOption(coGlobal, !GetOwnerPipe());
    if (dynamic_cast<const TCatDztRKvItem*>(this)) SetOption(coRegKv, true);
    // Drops connections without a type from the end only. With types set, empty, empty the count
    // falls from 3 to 1; with set, empty, set it stays 3, as the numbers of later connections must
    // not shift. An unset count is left unset.
    uint8_t count = GetConnItemsCount();
    if (count == EmptyByte) return;
    while (count > 0 && GetConnType(count) == EmptyInt) --count;
    SetConnItemsCount(count);
}

void TCatDztOrFittItem0::SetPictureSymbol(const std::string& Value)
{
    const std::string text = Trim(Value);
    if (text != FPictureSymbol) FPictureSymbol = text;
}

TCatPipeItem* TCatDztOrFittItem0::GetOwnerPipe() const
{
    const TCustomCat* cat = GetCat();
    // The pipe is reached through the catalog that holds the item. No catalog, or one not owned by
    // a pipe, gives nil and the item counts as independent.
    return cat ? dynamic_cast<TCatPipeItem*>(cat->OwnerItem) : nullptr;
}

std::string TCatDztOrFittItem0::GetPipeSymbol()
{
    TCatPipeItem* pipe = GetOwnerPipe();
    return pipe ? pipe->GetProdSymbol() : TCatItem::GetPipeSymbol();
}

std::string TCatDztOrFittItem0::GetSearchSymbol()
{
    TCatPipeItem* pipe = GetOwnerPipe();
    const std::string own = TCatItem::GetSearchSymbol();
    // Puts the pipe first, as in "PIPE > ELBOW", so equal symbols under different pipes stay
    // apart.
    return pipe ? pipe->GetSearchSymbol() + " > " + own : own;
}

bool TCatDztOrFittItem0::IsSelectable()
{
    const TDztCalcParams& params = DztCalcParams();
    if (GetNeedOrder() && params.PF_NoSelNeedOrder) return false;
    if (GetRemoved() && params.PF_NoSelRemoved) return false;
    return true;
}

bool TCatDztOrFittItem0::GetAddToMat()
{
    const int32_t type = GetTyp();
    // Types 33 to 39 and dztSetKv stay out of the material list whatever their options say.
    return !HasOption(coDontPutToMatSet) && !(type >= 33 && type <= 39) && type != dztSetKv;
}

TDnSet TCatDztOrFittItem0::GetConnectableDnSet()
{
    // Tested first, so it wins over coDNUp when both are set.
    if (HasOption(coDNUpAndDown)) return AllDnIndexes;
    TDnSet set = GetDnSet();
    if (!HasOption(coDNUp)) return set;
    // Adds the indexes below the lowest one offered and stops there: {3, 4} becomes {0, 1, 2, 3,
    // 4}, while gaps higher up remain. An empty set is filled with all standard DNs.
    for (int32_t i = 0; i < StandardDnCount && !DnSetHas(set, i); ++i) set |= 1u << i;
    return set;
}

TDnSet TCatDztOrFittItem0::GetConn2SizeSet(uint8_t Conn1Size, uint8_t)
{
    // The second connection has the size of the first. The limit also keeps the shift within the
    // 32 bits of the set.
    return Conn1Size < 31 ? 1u << Conn1Size : 0;
}

int32_t TCatDztOrFittItem0::FamilySize(TSizeFamily Family, int32_t Index) const
{
    switch (Family) {
    case sfPipe: {
        const TCatPipeItem* pipe = GetOwnerPipe();
        return pipe ? pipe->DnOfIndex(Index) : EmptyInt;
    }
    case sfThread: return MetricThreadSize(Index);
    case sfCopper: return CopperPipeOd(Index);
    default: return StandardDn(Index);
    }
}

int32_t TCatDztOrFittItem0::GetDnSize(uint8_t Dn)
{
    // A size outside the item's set is empty even though the table has an entry for it.
    return DnSetHas(GetDnSet(), Dn) ? FamilySize(SizeFamily(1), Dn) : EmptyInt;
}

int32_t TCatDztOrFittItem0::GetConn1Size(uint8_t Index)
{
    return DnSetHas(GetConn1SizeSet(EmptyByte, EmptyByte), Index) ? FamilySize(SizeFamily(1), Index) : EmptyInt;
}

int32_t TCatDztOrFittItem0::GetConn2Size(uint8_t Index)
{
    return DnSetHas(GetConn1SizeSet(EmptyByte, EmptyByte), Index) ? FamilySize(SizeFamily(2), Index) : EmptyInt;
}

int32_t TCatDztOrFittItem0::GetConn3Size(uint8_t Index)
{
    return Index == EmptyByte ? EmptyInt : FamilySize(SizeFamily(3), Index);
}

int32_t TCatDztOrFittItem0::GetConn4Size(uint8_t Index) { return Index == EmptyByte ? EmptyInt : GetConn3Size(Index); }

int32_t TCatDztOrFittItem0::GetConnCode(int32_t N, uint8_t Dn)
{
    const int32_t type = GetConnType(N);
    if (type == EmptyInt) return EmptyInt;
    int32_t size = N == 1 ? GetConn1Size(Dn) : GetConn2Size(Dn);
    // A connection with a type but no usable size still gets a code, with NoConnSize in the size
    // half.
    if (size == EmptyInt || size < 0 || size > NoConnSize) size = NoConnSize;
    // Type in the upper 16 bits, size in the lower: type 200 with size 20 gives 200 × 65536 + 20 =
    // 13107220.
    return static_cast<int32_t>((static_cast<uint32_t>(type) << 16) | static_cast<uint32_t>(size));
}

TSizeFamily TCatDztOrFittItem0::SizeFamily(int32_t N) const
{
    const int32_t type = GetConnType(N);
    // sfPipe is returned only when there is an owning pipe, which is why callers use
    // GetOwnerPipe() without a test in that case. A thread or copper end keeps its own table even
    // on a pipe's fitting.
    if (GetOwnerPipe() && (type == EmptyInt || IsPipeConnectionType(type))) return sfPipe;
    switch (type) {
    case 200: case 205: return sfThread;
    case 220: case 225: return sfCopper;
    default: return sfDn;
    }
}

int32_t TCatDztOrFittItem0::SizeFamilyCount() const
{
    const TSizeFamily family = SizeFamily(1);
    if (family == sfPipe) return GetOwnerPipe()->DnCount();
    return DztBaseFamilyTableCount(family);
}

void TCatDztOrFittItem0::GetPipeDnText(uint8_t PipeDn, bool Flag, std::string& Text)
{
    switch (SizeFamily(1)) {
    case sfPipe: GetOwnerPipe()->DnText(PipeDn, Flag, Text); break;
    case sfThread: MetricThreadText(PipeDn, Flag, Text); break;
    case sfCopper: CopperPipeOdText(PipeDn, Flag, Text); break;
    default: StandardDnText(PipeDn, 0, Text); break;
    }
}

void TCatDztOrFittItem0::SizeText(uint8_t Size, int32_t N, std::string& Text, bool Flag)
{
    switch (SizeFamily(N)) {
    case sfPipe: GetOwnerPipe()->DnText(Size, Flag, Text); break;
    case sfThread:
        MetricThreadText(Size, false, Text);
        // The prefix is added here, and not to an empty size, which would otherwise read as a lone
        // "M".
        if (Flag && Size != EmptyByte) Text = "M" + Text;
        break;
    case sfCopper: CopperPipeOdText(Size, Flag, Text); break;
    default: StandardDnText(Size, 0, Text); break;
    }
}

double TCatDztOrFittItem0::ZetaFromKv(uint8_t Dn, double Kv) const
{
    const TSizeFamily family = SizeFamily(1);
    // A pipe series converts with its own DN rows; the fixed diameter tables serve only items
    // without a pipe size.
    if (family == sfPipe) return GetOwnerPipe()->ZetaFromKv(Dn, Kv);
    return ZetaFromKvAtDiameter(DztBaseInnerD(family, Dn), Kv);
}

double TCatDztOrFittItem0::KvFromZeta(uint8_t Dn, double Zeta) const
{
    const TSizeFamily family = SizeFamily(1);
    if (family == sfPipe) return GetOwnerPipe()->KvFromZeta(Dn, Zeta);
    return KvFromZetaAtDiameter(DztBaseInnerD(family, Dn), Zeta);
}

double TCatDztOrFittItem0::ZetaAt(uint8_t Dn, double Q)
{
    return Dn == EmptyByte ? EmptyReal : ZetaFromKv(Dn, GetKvAt(Dn, Q));
}

double TCatDztOrFittItem0::GetdPFullOpen(uint8_t Dn, uint8_t, double Q)
{
    // A DN the item is not made in is replaced through NearestDnDown before the Kv is read.
    if (!DnSetHas(GetDnSet(), Dn)) Dn = NearestDnDown(Dn);
    const double kv = GetKvAt(Dn, Q);
    // Without a flow or a Kv there is no loss to tell.
    if (IsEmptyReal(Q) || IsEmptyReal(kv) || kv <= 0) return EmptyReal;
    const double ratio = Q / kv;
    // Kv is the flow at a loss of 100000 Pa, and loss grows with the square of flow: Q = 2 and Kv
    // = 4 give 100000 × 0.25 = 25000 Pa.
    return 100000 * ratio * ratio;
}

double TCatDztOrFittItem0::GetdPMostClosed(uint8_t Dn, uint8_t, double Q, uint8_t B, int32_t)
{
    // There is no setting to close at this level, so the most closed loss equals the fully open
    // one.
    return GetdPFullOpen(Dn, B, Q);
}

double TCatDztOrFittItem0::GetdPRealised(uint8_t Dn, uint8_t Mode, double, double Q, uint8_t B)
{
    // The unnamed third argument has no effect here: the loss comes out the same whatever is
    // passed.
    return GetdPMostClosed(Dn, Mode, Q, B, 0);
}

int32_t TCatDztOrFittItem0::GetSupplyReturnItem(TCatDztOrFittItem0*& Item, int32_t)
{
    Item = this;
    return 0;
}

bool TCatDztOrFittItem0::CheckSizeIn(TSizeFamily Family, TDnSet Set, bool Report, bool Show, double Size)
{
    // An infinite or undefined size cannot be converted to an integer, so the overflow mark takes
    // its place.
    const int32_t s = std::isfinite(Size) ? RealToIntChecked(Size) : OverflowInt;
    bool found = false;
    if (Family == sfPipe) {
        const TCatPipeItem* pipe = GetOwnerPipe();
        // The pipe turns the size into its own index, and only then can the set be asked.
        found = pipe && DnSetHas(Set, pipe->DnIndexOf(s));
    } else {
        const int32_t n = DztBaseFamilyTableCount(Family);
        // Both must hold: the table has this size, and the item offers its index.
        for (int32_t i = 0; i < n && !found; ++i) found = FamilySize(Family, i) == s && DnSetHas(Set, i);
    }
    // An earlier result is not overwritten, so the first message stays. Show matters only when a
    // message was placed here, and thus has no effect without Report.
    if (!found && Report && CheckResult && CheckResult->Kind() == ckNone) {
        CheckResult->SetMessage(CheckResult->ValueType, kMsgWrongDn, {RealToShortText(14, Size)});
        if (Show) ShowCheckResult();
    }
    return found;
}

bool TCatDztOrFittItem0::CheckConn1Size(bool Report, bool Show, double Size)
{
    return CheckSizeIn(SizeFamily(1), GetConn1SizeSet(EmptyByte, EmptyByte), Report, Show, Size);
}

bool TCatDztOrFittItem0::CheckConn2Size(uint8_t Conn1Size, bool Report, bool Show, double Size)
{
    // The allowed sizes depend on the first connection, so that one has to be chosen before this
    // check.
    return CheckSizeIn(SizeFamily(2), GetConn2SizeSet(Conn1Size, EmptyByte), Report, Show, Size);
}

// Takes Show before Report, the reverse of the other size checks; mixing them up compiles without
// complaint, as both are bool.
bool TCatDztOrFittItem0::CheckConn3Size(uint8_t A, uint8_t B, bool Show, bool Report, double Size)
{
    return CheckSizeIn(SizeFamily(3), GetConn3SizeSet(A, B), Report, Show, Size);
}

bool TCatDztOrFittItem0::CheckDnSize(bool Report, bool Show, double Size)
{
    // Tests the item's DN set, where CheckConn1Size tests the set of its first connection; both
    // read the size in the family of connection 1.
    return CheckSizeIn(SizeFamily(1), GetDnSet(), Report, Show, Size);
}
