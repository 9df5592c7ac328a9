#include "catalogs/CatManifolds.h"

#include <algorithm>

#include "catalogs/CatDzt.h"
#include "foundation/Formatting.h"
#include "foundation/ObjCollection.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int32_t kManifoldsMinOutlets = 2;
constexpr int32_t kManifoldsMaxOutlets = 64;
constexpr double kManifoldsDefaultDist = 0.3;  // m
// Smallest stored link: a string of no characters.
constexpr int64_t kManifoldsLinkMinBytes = 2;

TDztDNItem0* ManifoldsMakeRow(TObjectStream* S)
{
    return S ? new TDztManifoldDNItem(*S) : new TDztManifoldDNItem;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TSymbolAndDztCatItem

void TSymbolAndDztCatItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TSymbolAndDztCatItem;
    TSymbolAnd_CatItem::GetCopy(Target);
}

TCatItem* TSymbolAndDztCatItem::ResolveCatItem()
{
    if (!FCatItem) FCatItem = FindDztBySymbol(FSymbol);
    return FCatItem;
}

TCatDztItem0* TSymbolAndDztCatItem::GetFitting() { return dynamic_cast<TCatDztItem0*>(ResolveCatItem()); }

// ---------------------------------------------------------------------------------------------
// TDztManifoldDNItem

TDztManifoldDNItem::TDztManifoldDNItem(TObjectStream& S) : TDztKvDNItem(S)
{
    D_Nmin = S.ReadInteger();
    D_Nmax = S.ReadInteger();
}

void TDztManifoldDNItem::Store(TObjectStream& S)
{
    TDztKvDNItem::Store(S);
    S.WriteInteger(D_Nmin);
    S.WriteInteger(D_Nmax);
}

void TDztManifoldDNItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TDztManifoldDNItem;
    TDztKvDNItem::GetCopy(Target);
    auto& t = static_cast<TDztManifoldDNItem&>(*Target);
    t.D_Nmin = D_Nmin;
    t.D_Nmax = D_Nmax;
}

bool TDztManifoldDNItem::IsEmpty() const { return TDztKvDNItem::IsEmpty() && D_Nmin == EmptyInt && D_Nmax == EmptyInt; }

int32_t TDztManifoldDNItem::Nmin() const
{
    if (D_Nmin != EmptyInt) return D_Nmin;
    return IsEmpty() ? EmptyInt : kManifoldsMinOutlets;
}

int32_t TDztManifoldDNItem::Nmax() const
{
    if (D_Nmax != EmptyInt) return D_Nmax;
    return IsEmpty() ? EmptyInt : kManifoldsMaxOutlets;
}

// ---------------------------------------------------------------------------------------------
// TCatDztManifoldItem

TCatDztManifoldItem::TCatDztManifoldItem() : FLinks(std::make_unique<TObjectCollection>(2)) {}

TCatDztManifoldItem::TCatDztManifoldItem(TObjectStream& S) : TCatDztKvItem(S, &ManifoldsMakeRow)
{
    const int32_t count = S.ReadInteger();
    FLinks = std::make_unique<TObjectCollection>(DztRowBoundedCount(S, count, kManifoldsLinkMinBytes));
    for (int32_t i = 0; i < count; ++i) FLinks->Add(new TSymbolAndDztCatItem(S));
}

TCatDztManifoldItem::TCatDztManifoldItem(TObjectStream& S, TLoad16 t)
    : TCatDztKvItem(S, t), FLinks(std::make_unique<TObjectCollection>(2))
{
}

TCatDztManifoldItem::~TCatDztManifoldItem() = default;

void TCatDztManifoldItem::Store(TObjectStream& S)
{
    TCatDztDnItemsItem::Store(S);
    S.WriteInteger(GetLinkCount());
    for (int32_t i = 0; i < GetLinkCount(); ++i) GetLink(i)->Store(S);
}

void TCatDztManifoldItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatDztManifoldItem;
    TCatDztKvItem::GetCopy(Target);
    auto& t = static_cast<TCatDztManifoldItem&>(*Target);
    t.FLinks->FreeAll();
    for (int32_t i = 0; i < GetLinkCount(); ++i) {
        TStreamableObject* copy = nullptr;
        GetLink(i)->GetCopy(copy);
        t.FLinks->Add(copy);
    }
}

void TCatDztManifoldItem::Pack()
{
    TCatDztKvItem::Pack();
    for (int32_t i = 0; i < GetLinkCount(); ++i)
        if (TCatDztItem0* fitting = GetLink(i)->GetFitting()) fitting->SetOption2(coBuildInManifold, true);
}

TDztRowMaker TCatDztManifoldItem::GetRowClass() const { return &ManifoldsMakeRow; }

TDztManifoldDNItem* TCatDztManifoldItem::GetManifoldRow(int32_t Index) const
{
    return static_cast<TDztManifoldDNItem*>(GetRow(Index));
}

// ---------------------------------------------------------------------------------------------
// TCatDztManifold2Item

TCatDztManifold2Item::TCatDztManifold2Item(TObjectStream& S) : TCatDztItemCommon(S)
{
    FPictureSymbol = S.ReadStr();
    FBlockForDiagram = S.ReadStr();
    FBlockForPlan = S.ReadStr();
    FOptions = S.ReadLongWord();
    FOptions2 = static_cast<uint32_t>(S.ReadInteger());
    FTopSymbol = S.ReadStr();
    FBottomSymbol = S.ReadStr();
    D_TopBoottomDist = S.ReadDouble();
}

void TCatDztManifold2Item::Store(TObjectStream& S)
{
    TCatDztItemCommon::Store(S);
    S.WriteStr(FPictureSymbol);
    S.WriteStr(FBlockForDiagram);
    S.WriteStr(FBlockForPlan);
    S.WriteLongWord(FOptions);
    S.WriteInteger(static_cast<int32_t>(FOptions2));
    S.WriteStr(FTopSymbol);
    S.WriteStr(FBottomSymbol);
    S.WriteDouble(D_TopBoottomDist);
}

void TCatDztManifold2Item::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatDztManifold2Item;
    TCatDztItemCommon::GetCopy(Target);
    auto& t = static_cast<TCatDztManifold2Item&>(*Target);
    t.FTopSymbol = FTopSymbol;
    t.FBottomSymbol = FBottomSymbol;
    t.D_TopBoottomDist = D_TopBoottomDist;
}

void TCatDztManifold2Item::SetTopManifoldSymbol(const std::string& Value)
{
    FTopSymbol = AnsiUpperCase(Trim(Value));
    FTop = nullptr;
}

void TCatDztManifold2Item::SetBottomManifoldSymbol(const std::string& Value)
{
    FBottomSymbol = AnsiUpperCase(Trim(Value));
    FBottom = nullptr;
}

TCatDztOrFittItem0* TCatDztManifold2Item::FindPart(const std::string& Symbol, TCatDztOrFittItem0*& Held)
{
    // Only the text before a tab names the item.
    if (!Held) Held = dynamic_cast<TCatDztOrFittItem0*>(FindDztBySymbol(Symbol.substr(0, Symbol.find('\t'))));
    return Held;
}

TCatDztOrFittItem0* TCatDztManifold2Item::GetTopManifold() { return FindPart(FTopSymbol, FTop); }

TCatDztOrFittItem0* TCatDztManifold2Item::GetBottomManifold() { return FindPart(FBottomSymbol, FBottom); }

std::string TCatDztManifold2Item::GetTopManifoldDisplaySymbol()
{
    TCatDztOrFittItem0* item = GetTopManifold();
    return item ? item->GetDisplaySymbol() : FTopSymbol;
}

std::string TCatDztManifold2Item::GetBottomManifoldDisplaySymbol()
{
    TCatDztOrFittItem0* item = GetBottomManifold();
    return item ? item->GetDisplaySymbol() : FBottomSymbol;
}

double TCatDztManifold2Item::TopBoottomDist() const
{
    return IsEmptyReal(D_TopBoottomDist) ? kManifoldsDefaultDist : D_TopBoottomDist;
}

TDnSet TCatDztManifold2Item::GetDnSet()
{
    if (TCatDztOrFittItem0* top = GetTopManifold()) return top->GetDnSet() & ~(TDnSet{1} << 31);
    if (TCatDztOrFittItem0* bottom = GetBottomManifold()) return bottom->GetDnSet() & ~(TDnSet{1} << 31);
    return AllDnIndexes;
}

int32_t TCatDztManifold2Item::GetDnSize(uint8_t Dn)
{
    if (TCatDztOrFittItem0* top = GetTopManifold()) return top->GetDnSize(Dn);
    if (TCatDztOrFittItem0* bottom = GetBottomManifold()) return bottom->GetDnSize(Dn);
    return 0;
}
