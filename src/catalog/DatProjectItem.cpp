/*
 * Keeps project items in two forms: data items, which may be linked to a catalog item, and result
 * items, which hold values read from a stream. Most data getters ask GetCatItem first and fall
 * back to the item's own or inherited value when there is no link. StoreVersioned writes the
 * resolved values in the order in which the result classes' ReadFields take them back, so the two
 * must change together. Registration at the end publishes the accessors of both forms by name.
 */
#include "catalog/DatProjectItem.h"

#include "datafw/CatItems.h"
#include "datafw/CustomCat.h"
#include "datafw/LookUp.h"
#include "foundation/Formatting.h"
#include "foundation/LiveObjects.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

namespace {

// String table numbers of the labels that GetObjectHint loads.
enum : int { ProjectItemLayerStr = 2234, ProjectItemSymbolStr = 2930, ProjectItemDescriptionStr = 2931, ProjectItemProducerStr = 2932 };

} // namespace

TDatCustomProjectItem::TDatCustomProjectItem(TObjectStream& S) : TDatObject(S)
{
    StoredSymbolLine = S.ReadStr();
    // Only the first tab splits the line: "A\tB\tC" gives the display symbol "B\tC".
    const size_t tab = StoredSymbolLine.find('\t');
    FDisplaySymbol = tab == std::string::npos ? StoredSymbolLine : StoredSymbolLine.substr(tab + 1);
}

void TDatCustomProjectItem::Store(TObjectStream& S)
{
    TDatObject::Store(S);
    TCatItem* item = GetCatItem();
    const std::string symbol = item ? item->GetProdSymbol() : std::string();
    // With catalog symbol "K1" and display symbol "Kitchen" the line is "K1\tKitchen", which the
    // stream constructor splits again. An empty display symbol is written empty even when the item
    // is linked, so no catalog symbol is saved with it.
    if (item && !FDisplaySymbol.empty() && FDisplaySymbol != symbol)
        S.WriteStr(symbol + "\t" + FDisplaySymbol);
    else
        S.WriteStr(FDisplaySymbol);
}

// Writes the resolved display symbol, not FDisplaySymbol, so the record can be shown without the
// catalog link. TResCustomProjectItem reads the price written here into ItemPrice.
void TDatCustomProjectItem::StoreVersioned(TObjectStream& S)
{
    TDatObject::StoreVersioned(S);
    S.WriteStr(GetR_DisplaySymbol());
    S.WriteDouble(R_Price);
}

// A symbol of spaces only counts as empty, and a price does not make the item non-empty.
bool TDatCustomProjectItem::IsEmpty() const { return TDatObject::IsEmpty() && Trim(FDisplaySymbol).empty(); }

void TDatCustomProjectItem::GetCopy(TStreamableObject*& Target) const
{
    TDatObject::GetCopy(Target);
    // The cast needs Target to be an object of this class or a descendant by now; this method
    // creates none itself.
    auto& t = static_cast<TDatCustomProjectItem&>(*Target);
    t.FDisplaySymbol = FDisplaySymbol;
    t.R_Price = R_Price;
}

void TDatCustomProjectItem::SetD_DisplaySymbol(const std::string& Value)
{
    // Trimming comes before the comparison, so " K1 " over "K1" changes nothing and keeps the
    // link.
    const std::string v = Trim(Value);
    if (v == FDisplaySymbol) return;
    FDisplaySymbol = v;
    // The order matters: the new symbol is already stored and the old link gone when
    // RefreshCatItem looks for a match, and Changed comes last, when the item is consistent again.
    SetCatItem(nullptr);
    RefreshCatItem();
    Changed();
}

TCustomCat* TDatCustomProjectItem::GetCatalog()
{
    TCatItem* item = GetCatItem();
    return item ? item->GetCat() : nullptr;
}

std::string TDatCustomProjectItem::GetDescription()
{
    TCatItem* item = GetCatItem();
    return item ? item->GetDescription() : GetD_Description();
}

// There is no own value to fall back on here, unlike GetProducerDisplaySymbol; an unlinked item
// answers with an empty string.
std::string TDatCustomProjectItem::GetProducerSymbol()
{
    TCatItem* item = GetCatItem();
    return item ? item->GetProducer() : std::string();
}

std::string TDatCustomProjectItem::GetProducerDisplaySymbol()
{
    TCatItem* item = GetCatItem();
    return item ? item->GetDisplayProducer() : GetD_ProducerDisplaySymbol();
}

int32_t TDatCustomProjectItem::GetTyp()
{
    TCatItem* item = GetCatItem();
    return item ? item->GetTyp() : EmptyInt;
}

bool TDatCustomProjectItem::GetFVisible()
{
    TCatItem* item = GetCatItem();
    return item ? item->GetFVisible() : TDatObject::GetFVisible();
}

TObject* TDatCustomProjectItem::GetDisplayBitmap()
{
    TCatItem* item = GetCatItem();
    return item ? item->GetDisplayBitmap() : TDatObject::GetDisplayBitmap();
}

TObject* TDatCustomProjectItem::GetSecondBitmap()
{
    TCatItem* item = GetCatItem();
    return item ? item->GetSecondBitmap() : TDatObject::GetSecondBitmap();
}

bool TDatCustomProjectItem::HasItemInfo()
{
    TCatItem* item = GetCatItem();
    return item && item->HasItemInfo();
}

bool TDatCustomProjectItem::HasProducer()
{
    TCatItem* item = GetCatItem();
    return item && item->HasProducer();
}

// Calls the given getter on the display catalog item and returns true with its result in Answer;
// on false Answer is untouched and the caller uses the inherited value. GetR_DisplaySymbol and
// GetSortSymbol share the one flag, so either of them called during the other also gets the
// inherited value, which stops endless recursion.
bool TDatCustomProjectItem::AskDisplayCatItem(std::string (TCatItem::*Ask)(), std::string& Answer)
{
    TCatItem* item = FAnswering ? nullptr : GetDisplayCatItem();
    if (!item) return false;
    // The destructor clears the flag on return and also when the getter throws; otherwise the item
    // would stay on its plain answers for good.
    struct TAnswering {
        bool& Flag;
        ~TAnswering() { Flag = false; }
    } answering{FAnswering};
    FAnswering = true;
    Answer = (item->*Ask)();
    return true;
}

std::string TDatCustomProjectItem::GetR_DisplaySymbol()
{
    std::string symbol;
    return AskDisplayCatItem(&TCatItem::GetDisplaySymbol, symbol) ? symbol : TDatObject::GetR_DisplaySymbol();
}

std::string TDatCustomProjectItem::GetSortSymbol()
{
    std::string symbol;
    return AskDisplayCatItem(&TCatItem::GetProdSymbol, symbol) ? symbol : TDatObject::GetSortSymbol();
}

void TDatCustomProjectItem::NotifyRootChanged()
{
    TDatObject::NotifyRootChanged();
    R_Price = EmptyReal;
}

void TDatCustomProjectItem::Clear()
{
    TDatObject::Clear();
    // The field is emptied directly, so this step neither drops the catalog link nor calls
    // Changed, as SetD_DisplaySymbol would.
    FDisplaySymbol.clear();
}

// Builds the text from top to bottom and puts the picture reference in front last. With live
// number 12 and display symbol "K1" the prefix is "¤@P12.K1¤".
std::string TDatCustomProjectItem::GetObjectHint(const TProjectItemPlace* place)
{
    TCustomCat* catalog = GetCatalog();
    std::string text;
    // The type line needs a catalog with a type look-up and a row for this item's type; failing
    // any of these, the hint starts with the symbol.
    if (catalog && catalog->ItemsTypeLookUp)
        if (TCustomLookUpItem* type = catalog->ItemsTypeLookUp->FindItemById(GetTyp())) text = type->GetHint() + "\r\n";
    text += LoadStr(ProjectItemSymbolStr) + ": !B" + GetDisplaySymbol() + "!b";
    if (place) {
        text += "\r\n\r\nX=" + RealToText(0, 2, place->X) + "\r\nY=" + RealToText(0, 2, place->Y) +
                "\r\n" + LoadStr(ProjectItemLayerStr) + ":  !B" + place->Layer + "!b";
    }
    // Blank producers and descriptions are left out together with their labels.
    const std::string producer = GetProducerDisplaySymbol();
    if (!Trim(producer).empty()) text += "\r\n\r\n" + LoadStr(ProjectItemProducerStr) + ": !B" + producer + "!b";
    const std::string description = GetDescription();
    if (!Trim(description).empty()) text += "\r\n" + LoadStr(ProjectItemDescriptionStr) + ": \r\n" + description;
    // The hint window finds the catalog by its live number and shows the item's picture.
    if (catalog) text = "¤@P" + std::to_string(catalog->GetLiveId()) + "." + GetDisplaySymbol() + "¤" + text;
    return text;
}

// Registers this object as a user of the catalog item. ReleaseCatItem undoes it, so the two calls
// belong in pairs on the same item.
void TDatCustomProjectItem::AcquireCatItem(TCatItem* Item)
{
    if (Item) Item->AddUser(this);
}

void TDatCustomProjectItem::ReleaseCatItem(TCatItem* Item)
{
    if (Item) Item->RemoveUser(this);
}

// The base constructor has already taken the symbol line; type, state and remarks follow in the
// order Store writes them.
TDatProjectItem::TDatProjectItem(TObjectStream& S) : TDatCustomProjectItem(S)
{
    FTyp = S.ReadInteger();
    FState = S.ReadByte();
    FRemarks = S.ReadStr();
}

void TDatProjectItem::Store(TObjectStream& S)
{
    TDatCustomProjectItem::Store(S);
    S.WriteInteger(FTyp);
    S.WriteByte(FState);
    S.WriteStr(FRemarks);
}

void TDatProjectItem::StoreVersioned(TObjectStream& S)
{
    TDatCustomProjectItem::StoreVersioned(S);
    // GetTyp is used instead of FTyp so that an unset type is taken from the catalog item. An
    // unset state comes as EmptyInt and is written as 255.
    S.WriteInteger(GetTyp());
    S.WriteByte(IntToByte(GetState()));
    S.WriteStr(GetRemarks());
    S.WriteStr(GetR_CatSymbol());
}

// Type and state do not count: an item with only those set is still empty.
bool TDatProjectItem::IsEmpty() const { return TDatCustomProjectItem::IsEmpty() && Trim(FRemarks).empty(); }

void TDatProjectItem::GetCopy(TStreamableObject*& Target) const
{
    TDatCustomProjectItem::GetCopy(Target);
    auto& t = static_cast<TDatProjectItem&>(*Target);
    t.FTyp = FTyp;
    t.FState = FState;
    t.FRemarks = FRemarks;
    t.R_CatSymbol = R_CatSymbol;
}

void TDatProjectItem::SetTyp(int32_t Value)
{
    if (Value == FTyp) return;
    FTyp = Value;
    // Reached only for a real change, so setting the same type again causes no update.
    UpdateIfNeeded();
}

void TDatProjectItem::NotifyRootChanged()
{
    TDatCustomProjectItem::NotifyRootChanged();
    R_CatSymbol.clear();
}

void TDatProjectItem::Clear()
{
    TDatCustomProjectItem::Clear();
    FState = 255;
    FRemarks.clear();
    // With the type unset, the next GetTyp asks the catalog item again.
    FTyp = EmptyInt;
}

// Real states have 0 to 254 to use, since a stored 255 reads back as the empty integer.
void TDatProjectItem::SetD_State(int32_t Value) { FState = IntToByte(Value); }

int32_t TDatProjectItem::GetTyp()
{
    // The borrowed type lands in FTyp, so Store saves it as the item's own and linking another
    // catalog item does not by itself replace it. Without a link the type stays unset and is asked
    // for again next time.
    if (FTyp == EmptyInt)
        if (TCatItem* item = GetCatItem()) FTyp = item->GetTyp();
    return FTyp;
}

// --- result side ---

void TResCustomProjectItem::ReadFields(TObjectStream& S)
{
    // Both stream constructors come here after the base part is read. The method is private to its
    // class, so a descendant's ReadFields reads only its own fields.
    DisplaySymbol = S.ReadStr();
    ItemPrice = S.ReadDouble();
}

void TResCustomProjectItem::Store(TObjectStream& S)
{
    TResObject::Store(S);
    S.WriteStr(DisplaySymbol);
    S.WriteDouble(ItemPrice);
}

void TResCustomProjectItem::GetCopy(TStreamableObject*& Target) const
{
    // A descendant passes in an object it has already made, so this class is created only when the
    // copy starts here.
    if (!Target) Target = new TResCustomProjectItem;
    TResObject::GetCopy(Target);
    auto& t = static_cast<TResCustomProjectItem&>(*Target);
    t.DisplaySymbol = DisplaySymbol;
    t.ItemPrice = ItemPrice;
}

// A price of 0 is content; only EmptyReal counts as no price.
bool TResCustomProjectItem::IsEmpty() const { return Trim(DisplaySymbol).empty() && ItemPrice == EmptyReal; }

TCustomCat* TResCustomProjectItem::GetCatalog()
{
    // A data object without a catalog still lets the result's own catalog item answer. The
    // producer and description getters below differ: once there is a data object its answer
    // stands, even when empty.
    if (TDatCustomProjectItem* data = GetDataObject())
        if (TCustomCat* catalog = data->GetCatalog()) return catalog;
    TCatItem* item = GetCatItem();
    return item ? item->GetCat() : nullptr;
}

std::string TResCustomProjectItem::GetProducerDisplaySymbol()
{
    if (TDatCustomProjectItem* data = GetDataObject()) return data->GetProducerDisplaySymbol();
    TCatItem* item = GetCatItem();
    return item ? item->GetDisplayProducer() : std::string();
}

std::string TResCustomProjectItem::GetDescription()
{
    if (TDatCustomProjectItem* data = GetDataObject()) return data->GetDescription();
    TCatItem* item = GetCatItem();
    return item ? item->GetDescription() : std::string();
}

void TResProjectItem::SetState(int32_t Value) { State = IntToByte(Value); }

void TResProjectItem::ReadFields(TObjectStream& S)
{
    // Must match the order in both Store below and TDatProjectItem::StoreVersioned.
    Typ = S.ReadInteger();
    State = S.ReadByte();
    Remarks = S.ReadStr();
    CatSymbol = S.ReadStr();
}

void TResProjectItem::Store(TObjectStream& S)
{
    TResCustomProjectItem::Store(S);
    S.WriteInteger(Typ);
    S.WriteByte(State);
    S.WriteStr(Remarks);
    S.WriteStr(CatSymbol);
}

void TResProjectItem::GetCopy(TStreamableObject*& Target) const
{
    // Made before the base call, which would otherwise create the smaller base class and make the
    // cast below invalid.
    if (!Target) Target = new TResProjectItem;
    TResCustomProjectItem::GetCopy(Target);
    auto& t = static_cast<TResProjectItem&>(*Target);
    t.Typ = Typ;
    t.State = State;
    t.Remarks = Remarks;
    t.CatSymbol = CatSymbol;
}

// Type, state and catalog symbol alone leave the result empty.
bool TResProjectItem::IsEmpty() const { return TResCustomProjectItem::IsEmpty() && Trim(Remarks).empty(); }

// --- published properties

namespace {

// A property of a project item read and written through its accessors (the setter takes W); a
// read-only one ignores writes.
template <class C, class V, class W = const V&>
TPropInfo ItemProp(const char* Name, V (C::*Get)(), void (C::*Set)(W) = nullptr)
{
    // The getters are not const, as some of them store what they find, while MakeProp hands over a
    // const object; hence the cast.
    return MakeProp<C>(
        Name, [Get](const C& c) { return (const_cast<C&>(c).*Get)(); },
        [Set](C& c, const V& v) {
            if (Set) (c.*Set)(v);
        });
}

} // namespace

void RegisterProjectItemProperties()
{
    using S = std::string;
    // The descendants first: a name found in a descendant's table answers before the base's.
    using P = TDatProjectItem;
    // D_State is built with MakeProp because its getter is const and does not fit the pointer type
    // ItemProp takes.
    RegisterPublishedProperties<P>({
        MakeProp<P>("D_State", [](const P& p) { return p.GetD_State(); }, [](P& p, int32_t v) { p.SetD_State(v); }),
        ItemProp<P, S>("Remarks", &P::GetRemarks),
    });
    using D = TDatCustomProjectItem;
    RegisterPublishedProperties<D>({
        ItemProp<D, S>("D_DisplaySymbol", &D::GetD_DisplaySymbol, &D::SetD_DisplaySymbol),
        ItemProp<D, S>("DisplaySymbol", &D::GetDisplaySymbol),
        ItemProp<D, S>("D_CatSymbol", &D::GetD_CatSymbol, &D::SetD_CatSymbol),
        ItemProp<D, S>("CatSymbol", &D::GetCatSymbol),
        ItemProp<D, S>("R_CatSymbol", &D::GetR_CatSymbol, &D::SetR_CatSymbol),
        ItemProp<D, S>("D_Size", &D::GetD_Size, &D::SetD_Size),
        ItemProp<D, S>("Size", &D::GetSize),
        ItemProp<D, S>("R_Size", &D::GetR_Size, &D::SetR_Size),
        ItemProp<D, S>("D_ProducerDisplaySymbol", &D::GetD_ProducerDisplaySymbol, &D::SetD_ProducerDisplaySymbol),
        ItemProp<D, S>("ProducerSymbol", &D::GetProducerSymbol),
        ItemProp<D, S>("ProducerDisplaySymbol", &D::GetProducerDisplaySymbol),
        ItemProp<D, S>("R_ProducerDisplaySymbol", &D::GetR_ProducerDisplaySymbol, &D::SetR_ProducerDisplaySymbol),
        ItemProp<D, S>("D_Description", &D::GetD_Description, &D::SetD_Description),
        ItemProp<D, S>("Description", &D::GetDescription),
        ItemProp<D, S>("R_Description", &D::GetR_Description, &D::SetR_Description),
        ItemProp<D, S>("R_DisplaySymbol", &D::GetR_DisplaySymbol),
        ItemProp<D, double, double>("R_ItemPrice", &D::GetR_ItemPrice),
        ItemProp<D, double, double>("R_Price", &D::GetR_Price),
    });
    using Q = TResProjectItem;
    // CatSymbol and Remarks are read straight from the fields, and their empty setters drop
    // writes. CatSymbol is also in the base table below, but a TResProjectItem is answered from
    // this one.
    RegisterPublishedProperties<Q>({
        ItemProp<Q, int32_t, int32_t>("State", &Q::GetState, &Q::SetState),
        MakeProp<Q>("CatSymbol", [](const Q& q) { return q.CatSymbol; }, [](Q&, const S&) {}),
        MakeProp<Q>("Remarks", [](const Q& q) { return q.Remarks; }, [](Q&, const S&) {}),
    });
    using R = TResCustomProjectItem;
    RegisterPublishedProperties<R>({
        ItemProp<R, S>("DisplaySymbol", &R::GetDisplaySymbol),
        ItemProp<R, double, double>("ItemPrice", &R::GetItemPrice, &R::SetItemPrice),
        ItemProp<R, S>("Description", &R::GetDescription),
        ItemProp<R, S>("ProducerDisplaySymbol", &R::GetProducerDisplaySymbol),
        ItemProp<R, S>("CatSymbol", &R::GetCatSymbol),
        ItemProp<R, S>("Size", &R::GetSize),
    });
}
