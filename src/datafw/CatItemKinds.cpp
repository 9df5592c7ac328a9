/*
 * Carries catalog items through streams, copies and edits, adding symbol, description, producer,
 * picture and block texts step by step. A reading constructor runs its base first and then takes
 * its own texts, so the store methods must write the base part first and the texts in the same
 * order. In a copy, the outermost GetCopy creates the target; symbol, descriptions and producer
 * reach it through the virtual setters that TCatItem::GetCopy calls, while picture and block
 * symbols are assigned here. A changed symbol moves the shared symbol stamp and is announced to
 * the item's users.
 */
#include "datafw/CatItemKinds.h"

#include "datafw/CustomCat.h"
#include "foundation/Symbols.h"
#include "platform/rtl/SysUtils.h"

// --- TSCatItem

TSCatItem::TSCatItem(TObjectStream& S) : TCatItem(S) { ReadSymbolLine(S); }

// The older records are written with the symbol line too: read back, the tab must not stay in
// the symbol (a series written and read again would no longer be found by its symbol).
TSCatItem::TSCatItem(TObjectStream& S, TLoad16 t) : TCatItem(S, t) { ReadSymbolLine(S); }

// The base part is complete when the body runs, so the virtual SetProdSymbol called by
// ReadSymbolLine already reaches this class and fills FSymbol.
TSCatItem::TSCatItem(TObjectStream& S, TLoadVersioned t) : TCatItem(S, t) { ReadSymbolLine(S); }

void TSCatItem::Store(TObjectStream& S)
{
    TCatItem::Store(S);
    WriteSymbolLine(S);
}

void TSCatItem::Store16(TObjectStream& S)
{
    TCatItem::Store16(S);
    WriteSymbolLine(S);
}

// This form holds one symbol text, the display symbol, with no tab added; ReadSymbolLine then
// takes a text without a tab as the symbol.
void TSCatItem::StoreVersioned(TObjectStream& S)
{
    TCatItem::StoreVersioned(S);
    WriteDisplaySymbolLine(S);
}

void TSCatItem::GetCopy(TStreamableObject*& Target) const
{
    // A target made by a derived kind arrives here non-null and is kept, so the copy has the
    // outermost kind's type.
    if (!Target) Target = new TSCatItem;
    TCatItem::GetCopy(Target);
}

// A predefined item counts as filled even without a symbol. The derived kinds build on this test
// and add their own texts.
bool TSCatItem::IsEmpty() const { return !Flag(cifPredefinied) && Trim(FSymbol).empty(); }

std::string TSCatItem::GetProdSymbol() { return FSymbol.empty() ? GetSecondSymbol() : FSymbol; }

// The view points into FSymbol or into Scratch, so it holds until the symbol changes or Scratch is
// changed or destroyed.
std::string_view TSCatItem::ProdSymbolView(std::string& Scratch)
{
    if (!FSymbol.empty()) return FSymbol;
    Scratch = GetSecondSymbol();
    return Scratch;
}

void TSCatItem::SetProdSymbol(const std::string& Value)
{
    std::string v = Trim(Value);
    if (v == FSymbol) return;
    FSymbol = std::move(v);
    // The new symbol and the new stamp are both in place before the users hear of the change, so a
    // user that reads either one during the notice gets the current value.
    CatSymbolChanged();
    NotifyUsersChanged();
}

// --- TSDCatItem

TSDCatItem::TSDCatItem(TObjectStream& S) : TSCatItem(S) { ReadDescriptions(S, FDescription, FAddDescription); }

// Likewise the description pair: its separator must not end up inside the description.
TSDCatItem::TSDCatItem(TObjectStream& S, TLoad16 t) : TSCatItem(S, t) { ReadDescriptions(S, FDescription, FAddDescription); }

TSDCatItem::TSDCatItem(TObjectStream& S, TLoadVersioned t) : TSCatItem(S, t)
{
    ReadDescriptions(S, FDescription, FAddDescription);
}

void TSDCatItem::Store(TObjectStream& S)
{
    TSCatItem::Store(S);
    WriteDescriptions(S);
}

void TSDCatItem::Store16(TObjectStream& S)
{
    TSCatItem::Store16(S);
    WriteDescriptions(S);
}

// The additional description is not part of this form. Without a separator in the text,
// ReadDescriptions leaves it empty.
void TSDCatItem::StoreVersioned(TObjectStream& S)
{
    TSCatItem::StoreVersioned(S);
    S.WriteStr(FDescription);
}

void TSDCatItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TSDCatItem;
    TSCatItem::GetCopy(Target);
}

// An additional description alone does not make the item count as filled.
bool TSDCatItem::IsEmpty() const { return TSCatItem::IsEmpty() && FDescription.empty(); }

void TSDCatItem::SetDescription(const std::string& Value)
{
    std::string v = CleanDescription(Value);
    if (v != FDescription) FDescription = std::move(v);
}

// Unlike the description, this text may run over several lines: it is trimmed at its ends but not
// cut at the first line break.
void TSDCatItem::SetD_AddDescription(const std::string& Value)
{
    std::string v = Trim(Value);
    if (v != FAddDescription) FAddDescription = std::move(v);
}

std::string TSDCatItem::GetNextSymbol()
{
    // Without a catalog the length is not limited.
    TCustomCat* cat = GetCat();
    // A catalog with a length of 12 passes 12; one that leaves the length at 0 passes 32768.
    const int32_t maxLength = !cat ? EmptyInt : cat->MaxSymbolLength != 0 ? cat->MaxSymbolLength : 32768;
    std::string next;
    return NextDesignation(GetDisplaySymbol(), maxLength, next, 0) ? next : std::string();
}

bool TSDCatItem::TakeNextSymbol()
{
    const std::string next = GetNextSymbol();
    if (next.empty()) return false;
    // Going through the setter moves the symbol stamp and tells the users.
    SetProdSymbol(next);
    return true;
}

// --- TSDPCatItem

TSDPCatItem::TSDPCatItem(TObjectStream& S) : TSDCatItem(S), FProducer(S.ReadStr()) {}

TSDPCatItem::TSDPCatItem(TObjectStream& S, TLoad16 t) : TSDCatItem(S, t), FProducer(S.ReadStr())
{
    // The 16-bit record has no flag word; marks at the start of the producer text stand in for
    // some flags. FProducer must already be read, since the marks are taken from it and cut off.
    DecodeProducerMarks();
}

TSDPCatItem::TSDPCatItem(TObjectStream& S, TLoadVersioned t) : TSDCatItem(S, t), FProducer(S.ReadStr()) {}

void TSDPCatItem::Store(TObjectStream& S)
{
    TSDCatItem::Store(S);
    WriteProducer(S);
}

void TSDPCatItem::Store16(TObjectStream& S)
{
    TSDCatItem::Store16(S);
    WriteProducer(S);
}

void TSDPCatItem::StoreVersioned(TObjectStream& S)
{
    TSDCatItem::StoreVersioned(S);
    WriteProducer(S);
}

void TSDPCatItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TSDPCatItem;
    TSDCatItem::GetCopy(Target);
}

bool TSDPCatItem::IsEmpty() const { return TSDCatItem::IsEmpty() && FProducer.empty(); }

void TSDPCatItem::SetProducer(const std::string& Value) { FProducer = Trim(Value); }

// --- TSDPPicCatItem

TSDPPicCatItem::TSDPPicCatItem(TObjectStream& S) : TSDPCatItem(S), FPictureSymbol(S.ReadStr()) {}

TSDPPicCatItem::TSDPPicCatItem(TObjectStream& S, TLoadVersioned t) : TSDPCatItem(S, t), FPictureSymbol(S.ReadStr()) {}

void TSDPPicCatItem::Store(TObjectStream& S)
{
    TSDPCatItem::Store(S);
    S.WriteStr(FPictureSymbol);
}

void TSDPPicCatItem::StoreVersioned(TObjectStream& S)
{
    TSDPCatItem::StoreVersioned(S);
    S.WriteStr(FPictureSymbol);
}

void TSDPPicCatItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TSDPPicCatItem;
    TSDPCatItem::GetCopy(Target);
    // TCatItem::GetCopy does not pass the picture symbol on, so it is assigned here. The cast is
    // unchecked: a target handed in must be of this kind or derived from it.
    static_cast<TSDPPicCatItem&>(*Target).FPictureSymbol = FPictureSymbol;
}

bool TSDPPicCatItem::IsEmpty() const { return TSDPCatItem::IsEmpty() && FPictureSymbol.empty(); }

void TSDPPicCatItem::SetPictureSymbol(const std::string& Value)
{
    // The comparison uses the untrimmed text, which at worst stores the same value again. Users
    // are not told of a new picture symbol.
    if (Value != FPictureSymbol) FPictureSymbol = Trim(Value);
}

// --- TSDPBloCatItem

TSDPBloCatItem::TSDPBloCatItem(TObjectStream& S) : TSDPCatItem(S), FBlockForDiagram(S.ReadStr()), FBlockForPlan(S.ReadStr()) {}

// The constructor reads in the order the members are declared, diagram before plan. Changing the
// order in one place only would exchange the two symbols on reading.
void TSDPBloCatItem::Store(TObjectStream& S)
{
    TSDPCatItem::Store(S);
    S.WriteStr(FBlockForDiagram);
    S.WriteStr(FBlockForPlan);
}

void TSDPBloCatItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TSDPBloCatItem;
    TSDPCatItem::GetCopy(Target);
    auto& t = static_cast<TSDPBloCatItem&>(*Target);
    t.FBlockForDiagram = FBlockForDiagram;
    t.FBlockForPlan = FBlockForPlan;
}

bool TSDPBloCatItem::IsEmpty() const
{
    return TSDPCatItem::IsEmpty() && FBlockForDiagram.empty() && FBlockForPlan.empty();
}

void TSDPBloCatItem::SetBlockForDiagramSymbol(const std::string& Value)
{
    if (Value != FBlockForDiagram) FBlockForDiagram = Trim(Value);
}

void TSDPBloCatItem::SetBlockForPlanSymbol(const std::string& Value)
{
    if (Value != FBlockForPlan) FBlockForPlan = Trim(Value);
}

// --- TSDPPicBloCatItem

TSDPPicBloCatItem::TSDPPicBloCatItem(TObjectStream& S) : TSDPBloCatItem(S), FPictureSymbol(S.ReadStr()) {}

// Here the picture symbol follows the two block symbols, whereas in TSDPPicCatItem it comes
// straight after the producer, so the two kinds' records are not interchangeable.
void TSDPPicBloCatItem::Store(TObjectStream& S)
{
    TSDPBloCatItem::Store(S);
    S.WriteStr(FPictureSymbol);
}

void TSDPPicBloCatItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TSDPPicBloCatItem;
    TSDPBloCatItem::GetCopy(Target);
    static_cast<TSDPPicBloCatItem&>(*Target).FPictureSymbol = FPictureSymbol;
}

bool TSDPPicBloCatItem::IsEmpty() const { return TSDPBloCatItem::IsEmpty() && FPictureSymbol.empty(); }

void TSDPPicBloCatItem::SetPictureSymbol(const std::string& Value)
{
    if (Value != FPictureSymbol) FPictureSymbol = Trim(Value);
}
