#include "catalogs/CatPipeItem.h"

#include <cmath>

#include "catalog/CustomCat.h"
#include "foundation/Formatting.h"
#include "foundation/NumUtils.h"
#include "foundation/ObjCollection.h"
#include "catalogs/DztItemBase.h"

bool TPipeDnItem::IsEmpty() const { return Dnom == EmptyInt && IsEmptyReal(Dout) && IsEmptyReal(Dins); }

TCatPipeItem::TCatPipeItem() : FDnItems(std::make_unique<TObjectCollection>(2)), FFittings(std::make_unique<TCat>(nullptr))
{
    FFittings->OwnerItem = this;
}

TCatPipeItem::~TCatPipeItem()
{
    // The fittings go first: they may still ask for their series.
    FFittings.reset();
}

bool TCatPipeItem::ShowsWall()
{
    const int32_t t = GetTyp();
    return t == 2 || t == 3;
}

int32_t TCatPipeItem::DnCount() const { return FDnItems->Count(); }

TPipeDnItem* TCatPipeItem::DnItem(int32_t Index) const { return static_cast<TPipeDnItem*>(FDnItems->At(Index)); }

void TCatPipeItem::InsertDn(int32_t Index, TPipeDnItem* Row)
{
    Row->Owner = this;
    if (Index < 0 || Index >= DnCount())
        FDnItems->Add(Row);
    else
        FDnItems->AtInsert(Index, Row);
}

bool TCatPipeItem::HasDn(int32_t Dn) const
{
    for (int32_t i = 0; i < DnCount(); ++i)
        if (DnItem(i)->Dnom == Dn) return true;
    return false;
}

uint8_t TCatPipeItem::DnIndexOf(int32_t Dn) const
{
    if (Dn == 0 || Dn == EmptyInt) return EmptyByte;
    const int32_t n = std::min(DnCount(), 255);
    for (int32_t i = 0; i < n; ++i)
        if (DnItem(i)->Dnom == Dn) return static_cast<uint8_t>(i);
    return EmptyByte;
}

int32_t TCatPipeItem::DnOfIndex(int32_t Index) const { return IsDnIndex(Index) ? DnItem(Index)->Dnom : EmptyInt; }

void TCatPipeItem::DnText(int32_t Index, bool WithWall, std::string& Text)
{
    Text.clear();
    if (!IsDnIndex(Index)) return;
    const TPipeDnItem& row = *DnItem(Index);
    if (!WithWall || !ShowsWall()) {
        Text = IntToShortText(row.Dnom);
        return;
    }
    if (row.Dnom == EmptyInt) return;
    Text = IntToShortText(row.Dnom);
    if (IsEmptyReal(row.Dins)) return;
    const double outer = PipeFlag(ppG_DN_DW) ? row.Dnom / 1000.0 : row.Dout;
    if (IsEmptyReal(outer)) return;
    const double wall = RoundToStep((outer - row.Dins) / 2 * 1000, 0.1);
    Text += "x" + RealToShortText(1, wall);
}

double TCatPipeItem::ZetaFromKv(int32_t Index, double Kv) const
{
    return IsDnIndex(Index) ? ZetaFromKvAtDiameter(DnItem(Index)->Dins, Kv) : EmptyReal;
}

double TCatPipeItem::KvFromZeta(int32_t Index, double Zeta) const
{
    return IsDnIndex(Index) ? KvFromZetaAtDiameter(DnItem(Index)->Dins, Zeta) : EmptyReal;
}

TCatItem* TCatPipeItem::FindFitting(const std::string& Symbol) { return FFittings->FindBySymbol(Symbol, false); }
