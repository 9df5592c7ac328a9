/*
 * Holds the insulation products of the catalog: an item with the material data of three layers and
 * an owned list of sizes. Items and sizes are read and written field by field in a fixed order,
 * the list following its count, and copying an item duplicates its sizes as well. Lengths are kept
 * in metres and turned into millimetres only for display and entry. The rest answers questions on
 * the data, such as thickness, conductivity and whether the product fits any pipe. Start-up and
 * shut-down are counted and look after the file signature.
 */
#include "catalogs/CatInsulations.h"

#include <algorithm>

#include "foundation/FileRoutines.h"
#include "foundation/FileVerInfo.h"
#include "foundation/Formatting.h"
#include "foundation/ObjCollection.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Smallest stored size: two empty strings, seven reals and the flags.
constexpr int64_t kInsulSizeMinBytes = 2 + 2 + 7 * 8 + 2;

int gCatInsulationsUnitInits = 0;
std::unique_ptr<TFileVerInfo> gCatInsulationsSignature;

std::string InsulMmText(double Metres) { return RealToShortText(3, Metres * 1000); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TInsulDnItem

TInsulDnItem::TInsulDnItem(TObjectStream& S) : TLinesItem(S)
{
    // The reads mirror Store exactly. The fields carry no tags, so a change on one side alone
    // shifts everything that follows in the stream.
    FSymbol = S.ReadStr();
    FCatSymbol = S.ReadStr();
    Dins = S.ReadDouble();
    G1 = S.ReadDouble();
    G2 = S.ReadDouble();
    G3 = S.ReadDouble();
    ItemPrice = S.ReadDouble();
    LRollMax = S.ReadDouble();
    LBarMax = S.ReadDouble();
    Flags = S.ReadWord();
}

void TInsulDnItem::Store(TObjectStream& S)
{
    TLinesItem::Store(S);
    S.WriteStr(FSymbol);
    S.WriteStr(FCatSymbol);
    // The braces fix the order of the seven reals, which has to stay that of the reading
    // constructor.
    for (const double v : {Dins, G1, G2, G3, ItemPrice, LRollMax, LBarMax}) S.WriteDouble(v);
    S.WriteWord(Flags);
}

void TInsulDnItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TInsulDnItem;
    TLinesItem::GetCopy(Target);
    auto& t = static_cast<TInsulDnItem&>(*Target);
    t.FSymbol = FSymbol;
    t.FCatSymbol = FCatSymbol;
    t.Dins = Dins;
    t.G1 = G1;
    t.G2 = G2;
    t.G3 = G3;
    t.ItemPrice = ItemPrice;
    t.LRollMax = LRollMax;
    t.LBarMax = LBarMax;
    t.Flags = Flags;
}

bool TInsulDnItem::IsEmpty() const
{
    for (const double v : {Dins, G1, G2, G3, ItemPrice, LRollMax, LBarMax})
        if (!IsEmptyReal(v)) return false;
    return FSymbol.empty() && FCatSymbol.empty() && Flags == 0;
}

void TInsulDnItem::SetSymbol(const std::string& Value) { FSymbol = Trim(Value); }

void TInsulDnItem::SetCatSymbol(const std::string& Value) { FCatSymbol = Trim(Value); }

// Unset layers are skipped rather than added, because the empty real is a marker and would spoil
// the sum.
double TInsulDnItem::TotalThickness() const
{
    double total = 0;
    for (const double g : {G1, G2, G3})
        if (!IsEmptyReal(g)) total += g;
    return total;
}

// The wall counts on both sides of the pipe: an inner diameter of 0.022 with layers of 0.02 and
// 0.01 gives 0.022 + 2 * 0.03 = 0.082 m.
double TInsulDnItem::OuterDiameter() const
{
    return IsEmptyReal(Dins) ? EmptyReal : Dins + 2 * TotalThickness();
}

double TInsulDnItem::GetDinsmm() const { return ScaleValue(1000, Dins); }

void TInsulDnItem::SetDinsmm(double Value) { Dins = ScaleValue(0.001, Value); }

std::string TInsulDnItem::GetSize()
{
    std::string text = InsulMmText(TotalThickness());
    // An inner diameter of zero is treated like an unset one, so only the thickness is shown. With
    // 0.022 m and 0.03 m in all, the two parts are 22 and 30, joined by "x".
    if (!IsEmptyReal(Dins) && Dins > 0) text = InsulMmText(Dins) + "x" + text;
    return text;
}

// ---------------------------------------------------------------------------------------------
// TCatInsulItem

TCatInsulItem::TCatInsulItem() : FSizes(std::make_unique<TObjectCollection>(2)) {}

TCatInsulItem::TCatInsulItem(TObjectStream& S) : TSDPPicCatItem(S)
{
    // Nine coefficients come layer by layer, A0 to A2 of the first layer before those of the
    // second.
    for (auto& layer : A)
        for (double& a : layer) a = S.ReadDouble();
    for (double& ro : Ro) ro = S.ReadDouble();
    for (std::string& m : FMaterial) m = S.ReadStr();
    TRmax = S.ReadInteger();
    Tmax = S.ReadInteger();
    TRmin = S.ReadInteger();
    Tmin = S.ReadInteger();
    InstFlags = S.ReadWord();
    const int32_t count = S.ReadInteger();
    const int64_t left = std::max<int64_t>(S.GetSize() - S.GetPosition(), 0);
    // The count comes from the file, so the number given to the collection is limited by what the
    // remaining bytes could hold at 62 bytes a size. With 620 bytes left, a count of 1000000 is
    // cut to 10 here, and a negative count becomes 0.
    FSizes = std::make_unique<TObjectCollection>(static_cast<int32_t>(std::clamp<int64_t>(count, 0, left / kInsulSizeMinBytes)));
    for (int32_t i = 0; i < count; ++i) FSizes->Add(new TInsulDnItem(S));
}

TCatInsulItem::~TCatInsulItem() = default;

void TCatInsulItem::Store(TObjectStream& S)
{
    TSDPPicCatItem::Store(S);
    for (auto& layer : A)
        for (const double a : layer) S.WriteDouble(a);
    for (const double ro : Ro) S.WriteDouble(ro);
    for (const std::string& m : FMaterial) S.WriteStr(m);
    S.WriteInteger(TRmax);
    S.WriteInteger(Tmax);
    S.WriteInteger(TRmin);
    S.WriteInteger(Tmin);
    S.WriteWord(InstFlags);
    // The count must precede the rows, as the reading constructor uses it to know how many to
    // take.
    S.WriteInteger(GetSizeCount());
    for (int32_t i = 0; i < GetSizeCount(); ++i) GetSizeRow(i)->Store(S);
}

void TCatInsulItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatInsulItem;
    TSDPPicCatItem::GetCopy(Target);
    auto& t = static_cast<TCatInsulItem&>(*Target);
    for (int l = 0; l < 3; ++l) {
        for (int k = 0; k < 3; ++k) t.A[l][k] = A[l][k];
        t.Ro[l] = Ro[l];
        t.FMaterial[l] = FMaterial[l];
    }
    t.TRmax = TRmax;
    t.Tmax = Tmax;
    t.TRmin = TRmin;
    t.Tmin = Tmin;
    t.InstFlags = InstFlags;
    // The target may already have sizes of its own; they are freed first so that the copies
    // replace them instead of being appended.
    t.FSizes->FreeAll();
    for (int32_t i = 0; i < GetSizeCount(); ++i) {
        // A null pointer makes the size create its own duplicate. Both items then own separate
        // rows, and deleting one in either leaves the other intact.
        TStreamableObject* copy = nullptr;
        GetSizeRow(i)->GetCopy(copy);
        t.FSizes->Add(copy);
    }
}

void TCatInsulItem::Pack()
{
    TSDPPicCatItem::Pack();
    FSizes->Pack();
}

bool TCatInsulItem::MatchesText(const std::string& Text, uint32_t Options, uint64_t Data)
{
    if (TSDPPicCatItem::MatchesText(Text, Options, Data)) return true;
    // Sizes are searched only on request and after the item's own texts have failed. The low three
    // bits of Options are passed on as the flags of the text comparison.
    if (!(Data & 8)) return false;
    const int flags = static_cast<int>(Options & 7);
    for (int32_t i = 0; i < GetSizeCount(); ++i)
        if (TextMatches(Text, GetSizeRow(i)->GetCatSymbol(), flags)) return true;
    return false;
}

int32_t TCatInsulItem::GetSizeCount() const { return FSizes->Count(); }

TInsulDnItem* TCatInsulItem::GetSizeRow(int32_t Index) const { return static_cast<TInsulDnItem*>(FSizes->At(Index)); }

void TCatInsulItem::InsertSize(int32_t Index, TInsulDnItem* Size)
{
    // A negative index also appends, as does one equal to the count.
    if (Index >= 0 && Index < GetSizeCount())
        FSizes->AtInsert(Index, Size);
    else
        FSizes->Add(Size);
}

void TCatInsulItem::DeleteSize(int32_t Index) { FSizes->AtFree(Index); }

bool TCatInsulItem::AnyDiAvaiable()
{
    // For types other than a mat the first size speaks for the whole list, and an item without
    // sizes answers false.
    if (GetTyp() == insMat) return true;
    return GetSizeCount() > 0 && IsEmptyReal(GetSizeRow(0)->Dins);
}

double TCatInsulItem::LayerLambda(int32_t Layer, double T) const
{
    // Layer counts from 1 while the array counts from 0, so Layer must be 1 to 3.
    const double* a = A[Layer - 1];
    if (IsEmptyReal(a[0])) return EmptyReal;
    const auto term = [](double x) { return IsEmptyReal(x) ? 0.0 : x; };
    // With A0 = 0.035, A1 = 0.0002, an empty A2 and T = 40 the result is 0.035 + 0.008 + 0 =
    // 0.043.
    return a[0] + term(a[1]) * T + term(a[2]) * T * T;
}

void TCatInsulItem::SetMaterial(int32_t Layer, const std::string& Value) { FMaterial[Layer - 1] = Trim(Value); }

// ---------------------------------------------------------------------------------------------

void InitCatInsulationsUnit()
{
    // Only the first start-up registers the class and makes the signature; later ones just raise
    // the count.
    if (gCatInsulationsUnitInits++ > 0) return;
    RegisterStreamClass<TCatInsulItem>();
    gCatInsulationsSignature = std::make_unique<TFileVerInfo>(true, "TDQCDINS1.61", "TDQCDINS1.60");
}

void DoneCatInsulationsUnit()
{
    // The signature goes with the last matching shut-down, after which InsulFileVerInfo returns
    // null.
    if (gCatInsulationsUnitInits == 0 || --gCatInsulationsUnitInits > 0) return;
    gCatInsulationsSignature.reset();
}

TFileVerInfo* InsulFileVerInfo() { return gCatInsulationsSignature.get(); }
