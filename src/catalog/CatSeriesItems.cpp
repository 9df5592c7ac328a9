#include "catalog/CatSeriesItems.h"

#include "datafw/CatCollection.h"
#include "datafw/CustomCat.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjCollection.h"
#include "foundation/ObjStream.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {
constexpr int32_t CatSeriesReplacementTyp = 255;
constexpr uint64_t CatSeriesStateRead = 1;
constexpr uint64_t CatSeriesStateMember = 2;

bool CatSeriesIsReplacement(TCatItem* Item) { return Item && Item->GetTyp() == CatSeriesReplacementTyp; }
}  // namespace

void TSeriesItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TSeriesItem;
    TSymbolAnd_CatItem::GetCopy(Target);
    static_cast<TSeriesItem&>(*Target).Series = Series;
}

void TSeriesItem::SetSymbol(const std::string& Value)
{
    TSymbolAnd_CatItem::SetSymbol(Trim(Value));
    FCatItem = nullptr;
    TCustomCat* cat = Series ? Series->GetCat() : nullptr;
    if (!cat) return;
    try {
        FCatItem = cat->FindBySymbol(FSymbol, true);
    } catch (const Exception&) {
        FCatItem = nullptr;
    }
}

std::string TSeriesItem::GetLineText(int32_t, int32_t)
{
    std::string symbol = Utf8Left(Trim(FSymbol), 6);
    symbol.append(6 - Utf8Length(symbol), ' ');
    return "%P" + symbol + " ";
}

TCatSeriesItem::TCatSeriesItem() : FMembers(std::make_unique<TObjectCollection>(2)) {}

TCatSeriesItem::TCatSeriesItem(TObjectStream& S) : TSDPPicBloCatItem(S), FMembers(std::make_unique<TObjectCollection>(2))
{
    std::unique_ptr<TStreamableObject> members = S.Get();
    auto* collection = dynamic_cast<TObjectCollection*>(members.get());
    if (!collection) throw EReadError(LoadStr(SDataDamaged));
    members.release();
    FMembers.reset(collection);
    for (int32_t i = FMembers->Count() - 1; i >= 0; --i) {
        auto* member = dynamic_cast<TSeriesItem*>(FMembers->At(i));
        if (member) member->Series = this;
        else FMembers->AtFree(i);
    }
}

TCatSeriesItem::TCatSeriesItem(TObjectStream& S, TLoad16 t)
    : TSDPPicBloCatItem(S, t), FMembers(std::make_unique<TObjectCollection>(2))
{
}

TCatSeriesItem::TCatSeriesItem(TObjectStream& S, TLoadVersioned t)
    : TSDPPicBloCatItem(S, t), FMembers(std::make_unique<TObjectCollection>(2))
{
}

TCatSeriesItem::~TCatSeriesItem() = default;

void TCatSeriesItem::Store(TObjectStream& S)
{
    TSDPPicBloCatItem::Store(S);
    S.Put(*FMembers);
}

void TCatSeriesItem::Store16(TObjectStream&)
{
    ShowErrorFmt("Element o symbolu %S z katalogu %S nie może byж zapisany w wersji 16 bitowej.",
                 {GetProdSymbol(), GetCat() ? GetCat()->Caption : std::string()});
}

void TCatSeriesItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatSeriesItem;
    TSDPPicBloCatItem::GetCopy(Target);
    auto& t = static_cast<TCatSeriesItem&>(*Target);
    t.FMembers = std::make_unique<TObjectCollection>(2);
    for (int32_t i = 0; i < FMembers->Count(); ++i) {
        TStreamableObject* copy = nullptr;
        GetMember(i)->GetCopy(copy);
        static_cast<TSeriesItem*>(copy)->Series = &t;
        t.FMembers->Insert(copy);
    }
}

int32_t TCatSeriesItem::GetSubItemCount() { return FMembers->Count(); }

TCatItem* TCatSeriesItem::GetSubItem(int32_t Index)
{
    TSeriesItem* member = GetMember(Index);
    return member ? member->GetCatItem() : nullptr;
}

TSeriesItem* TCatSeriesItem::GetMember(int32_t Index) const
{
    return Index >= 0 && Index < FMembers->Count() ? static_cast<TSeriesItem*>(FMembers->At(Index)) : nullptr;
}

void TCatSeriesItem::InsertMember(int32_t Index, TSeriesItem* Member)
{
    Member->Series = this;
    if (Index >= 0 && Index < FMembers->Count()) FMembers->AtInsert(Index, Member);
    else FMembers->Insert(Member);
}

void TCatSeriesItem::DeleteMember(int32_t Index)
{
    if (Index >= 0 && Index < FMembers->Count()) FMembers->AtFree(Index);
}

void TCatSeriesItem::Pack()
{
    FMembers->Pack();
    SetTyp(EmptyInt);
    SetCat(GetCat());
    AfterAddToCat(GetCat());
}

TCatItem* ResolveSeriesMember(TCustomCat* own, TCustomCat* Cat, const std::string& Symbol)
{
    TCatItem* found = own->FindBySymbol(Symbol, true);
    if (!found && Cat && Cat != own) found = Cat->FindBySymbol(Symbol, true);
    const auto resolve = [&](TCatItem* entry) {
        TCatItem* r = own->ResolveReplacement(entry, true);
        if (!r && Cat && Cat != own) r = Cat->ResolveReplacement(entry, true);
        return r;
    };
    auto* ind = dynamic_cast<TIndCatItem*>(found);
    if (!ind) return CatSeriesIsReplacement(found) ? nullptr : found;
    if (!dynamic_cast<TCat*>(own)) return CatSeriesIsReplacement(ind) ? resolve(ind) : ind;
    // An index item of a published catalog: its full item joins the series' catalog.
    std::unique_ptr<TCatItem> full = ind->ReadFullItem();
    if (CatSeriesIsReplacement(full.get())) {
        TCatItem* target = resolve(full.get());
        full.reset();
        auto* targetInd = dynamic_cast<TIndCatItem*>(target);
        if (!targetInd) return CatSeriesIsReplacement(target) ? nullptr : target;
        full = targetInd->ReadFullItem();
    }
    if (!full || dynamic_cast<TIndCatItem*>(full.get()) || CatSeriesIsReplacement(full.get())) return nullptr;
    TCatItem* item = full.get();
    own->AddItem(full.release(), false);
    item->SetCat(own);
    item->AfterAddToCat(own);
    return item;
}

void TCatSeriesItem::SetCat(TCustomCat* Cat)
{
    if (!GetCat()) TSDPPicBloCatItem::SetCat(Cat);
    if (!GetCat()) return;
    for (int32_t i = 0; i < FMembers->Count(); ++i) {
        TSeriesItem* member = GetMember(i);
        TCatItem* item = ResolveSeriesMember(GetCat(), Cat, member->GetProdSymbol());
        member->Series = this;
        member->SetCatItem(item);
        if (!item || (item->Flags & CatSeriesStateRead)) continue;
        if (GetTyp() == EmptyInt) SetTyp(item->GetTyp());
        SetProducer(item->GetProducer());
        if (!dynamic_cast<TIndCatItem*>(item) && !CatSeriesIsReplacement(item))
            item->Flags |= Flags & CatSeriesStateMember;
    }
    for (int32_t i = FMembers->Count() - 1; i >= 0; --i)
        if (!GetMember(i)->GetCatItem()) FMembers->AtFree(i);
}
