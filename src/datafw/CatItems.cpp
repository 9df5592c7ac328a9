/*
 * Implements the common base of catalog items: its stream header, type codes and flags, lookups
 * through the catalog, tree navigation and the list of users that are told of changes. The derived
 * kinds hold the texts; the code here reaches them through virtual getters and setters and offers
 * the shared line formats for symbols, descriptions and producers. Reading splits a stored type
 * word into type and extended type, and storing joins them again, so both directions must agree on
 * field order and on the marker for no type. The same code also serves plain symbols that may be
 * linked to an item, and a global stamp that moves when symbols change.
 */
#include "datafw/CatItems.h"

#include <algorithm>
#include <functional>

#include "datafw/DMSystem.h"
#include "datafw/CatCollection.h"
#include "datafw/CustomCat.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/TreeList.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

// Indexed by the cc constants. The entries stay clNoColor until InitCatalogColors has run, so
// GetBackgroundColor gives no colour before that.
int32_t CatalogColors[7] = {clNoColor, clNoColor, clNoColor, clNoColor, clNoColor, clNoColor, clNoColor};

namespace {

// Red goes in the lowest byte: Rgb(198, 226, 255) gives 0xFFE2C6.
constexpr int32_t Rgb(int r, int g, int b) { return r | g << 8 | b << 16; }

// Marks a missing type both in FTyp and in the stored word, which is why usable types end at
// 65534.
constexpr uint16_t kNoType = 0xFFFF;
// Stands between description and additional description in one stored string; ReadDescriptions
// splits at the first one.
constexpr char kDescriptionSeparator = '\x01';
constexpr uint32_t CatMsgNoProducerInfo = 1934;

}  // namespace

void InitCatalogColors()
{
    // Lists paint them as solid backgrounds: the display's own colour, not a dither.
    CatalogColors[ccOnOrder] = GetNearestColor(Rgb(255, 210, 255));
    CatalogColors[ccRemoved] = GetNearestColor(Rgb(255, 179, 179));
    CatalogColors[ccNotRecommended] = GetNearestColor(Rgb(226, 226, 226));
    CatalogColors[ccEmptyEntry] = GetNearestColor(Rgb(255, 255, 191));
    CatalogColors[ccHidden] = GetNearestColor(Rgb(200, 200, 200));
    CatalogColors[ccReplacement] = GetNearestColor(Rgb(198, 226, 255));
    CatalogColors[ccRecommended] = GetNearestColor(Rgb(149, 236, 155));
}

// --- TCatItem: life and stream forms

TCatItem::TCatItem() : FTypExt(EmptyInt) {}

TCatItem::TCatItem(TObjectStream& S) : TDatObjectWithCatItemsReferences(S), FTypExt(EmptyInt)
{
    // Taken after the base has read its part and before ReadHeader moves the stream on. The step
    // back is 4 bytes here and 2 in the 16-bit form; the versioned form notes no position.
    FRecordPos = static_cast<int32_t>(S.GetPosition() - 4);
    ReadHeader(S, false);
}

TCatItem::TCatItem(TObjectStream& S, TLoad16 t) : TDatObjectWithCatItemsReferences(S, t), FTypExt(EmptyInt)
{
    FRecordPos = static_cast<int32_t>(S.GetPosition() - 2);
    ReadHeader(S, true);
}

TCatItem::TCatItem(TObjectStream& S, TLoadVersioned t) : TDatObjectWithCatItemsReferences(S, t), FTypExt(EmptyInt)
{
    ReadHeader(S, false);
}

void TCatItem::ReadHeader(TObjectStream& S, bool Form16)
{
    const uint16_t stored = S.ReadWord();
    if (Form16) {
        // The 16-bit header is the type word alone, so the item starts out visible with no other
        // flag. DecodeProducerMarks may change flags later, from the producer text.
        FFlags = cifVisible;
    } else {
        FFlags = S.ReadLongWord();
        LastUpdateDate = S.ReadDouble();
    }
    SplitStoredType(stored);
}

// Derived parts are already destroyed here, so virtual calls a user makes on the item during the
// notice end in TCatItem's own versions and find no derived texts.
TCatItem::~TCatItem()
{
    if (!FUsers) return;
    // A user that leaves while it hears the notice must not disturb the walk.
    const std::vector<TLinesItem*> users = *FUsers;
    for (TLinesItem* user : users) user->CatItemNotify(this, cinGoing);
    FUsers.reset();
}

// A code above 999 is kept whole as the extended type and its last three digits become the type:
// 1234 gives 1234 and 234. 999 or less, or the marker for no type, goes to FTyp alone and leaves
// the extended type empty.
void TCatItem::SplitStoredType(uint16_t Stored)
{
    if (Stored > 999 && Stored != kNoType) {
        FTypExt = Stored;
        FTyp = static_cast<uint16_t>(Stored % 1000);
    } else {
        FTypExt = EmptyInt;
        FTyp = Stored;
    }
}

// Joins what SplitStoredType separates: the extended type if set, otherwise the type. An empty or
// negative code is written as kNoType, and one too large for a word raises ERangeError instead of
// being cut.
uint16_t TCatItem::StoredType()
{
    const int32_t t = GetTypExt();
    if (t == EmptyInt || t < 0) return kNoType;
    if (t > 0xFFFF) throw ERangeError(LoadStr(SRangeError));
    return static_cast<uint16_t>(t);
}

void TCatItem::Store(TObjectStream& S)
{
    TDatObjectWithCatItemsReferences::Store(S);
    // Type, flags and date must stay in this order, since ReadHeader reads them so.
    S.WriteWord(StoredType());
    S.WriteLongWord(FFlags);
    S.WriteDouble(LastUpdateDate);
}

void TCatItem::Store16(TObjectStream& S)
{
    TDatObjectWithCatItemsReferences::Store16(S);
    S.WriteWord(StoredType());
}

void TCatItem::StoreVersioned(TObjectStream& S)
{
    TDatObjectWithCatItemsReferences::StoreVersioned(S);
    S.WriteWord(StoredType());
    S.WriteLongWord(FFlags);
    S.WriteDouble(LastUpdateDate);
}

// Texts go through virtual setters so that the target's own class stores them. The users list is
// not handed over; the copy starts without the original's users.
void TCatItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatItem;
    TDatObjectWithCatItemsReferences::GetCopy(Target);
    auto& t = static_cast<TCatItem&>(*Target);
    // The getters are not const, so constness is cast away to call them.
    auto& self = const_cast<TCatItem&>(*this);
    t.FCat = FCat;
    t.SetProdSymbol(self.GetProdSymbol());
    t.SetTreeLevel(self.GetTreeLevel());
    t.FTreeNode = FTreeNode;
    t.FSecondSymbol = FSecondSymbol;
    t.SetDescription(self.GetD_Description());
    t.SetD_AddDescription(self.GetD_AddDescription());
    t.SetProducer(self.GetProducer());
    t.LastUpdateDate = LastUpdateDate;
    // Type and extended type are copied as they stand; SetTypExt would derive the type anew from
    // the code.
    t.FTyp = FTyp;
    t.FFlags = FFlags;
    t.FTypExt = FTypExt;
}

bool TCatItem::IsEmpty() const
{
    auto& self = const_cast<TCatItem&>(*this);
    return TDatObjectWithCatItemsReferences::IsEmpty() && Trim(self.GetProdSymbol()).empty() &&
           Trim(self.GetDescription()).empty() && Trim(self.GetProducer()).empty();
}

// --- flags and types

void TCatItem::SetRemoved(bool On)
{
    // Removed and recommended exclude each other: setting one clears the other, while clearing one
    // leaves the other alone.
    SetFlag(cifRemoved, On);
    if (On) SetFlag(cifRecommended, false);
}

void TCatItem::SetRecommended(bool On)
{
    SetFlag(cifRecommended, On);
    if (On) SetFlag(cifRemoved, false);
}

// The value takes four bits from bit 24 up, hence the limit of 15: 5 is stored as 0x05000000. The
// other flags keep their values.
void TCatItem::SetDataEnterSource(int32_t Value)
{
    if (Value < 0 || Value > 15) throw ERangeError(LoadStr(SRangeError));
    FFlags = (FFlags & ~cifDataEnterSource) | static_cast<uint32_t>(Value) << 24;
}

void TCatItem::SetState(int32_t Value)
{
    if (Value > 1 || Value < 0) throw ERangeError(LoadStr(SRangeError));
    SetExisting(Value == 1);
}

int32_t TCatItem::GetTyp() { return FTyp == kNoType ? EmptyInt : FTyp; }

// Out-of-range values become no type without an error. 65535 counts as out of range because it is
// the marker itself.
void TCatItem::SetTyp(int32_t Value) { FTyp = Value < 0 || Value > 65534 ? kNoType : static_cast<uint16_t>(Value); }

int32_t TCatItem::GetTypExt() { return FTypExt != EmptyInt ? FTypExt : GetTyp(); }

// Codes from 10000 up give a type reduced by 10000: 10014 sets type 14 and keeps 10014 as the
// extended type. With 117 both would be equal, so the extended type is emptied and GetTypExt falls
// back on the type. EmptyInt leaves the type alone.
void TCatItem::SetTypExt(int32_t Value)
{
    FTypExt = Value;
    if (Value == EmptyInt) return;
    SetTyp(Value < 10000 ? Value : Value - 10000);
    if (GetTyp() == FTypExt) FTypExt = EmptyInt;
}

// Here the type is the remainder by 1000, so 11014 gives 14. A code below 1000 changes the
// extended type and leaves the type as it was.
void TCatItem::SetD_TypExt(int32_t Value)
{
    if (Value == FTypExt) return;
    FTypExt = Value;
    if (Value != EmptyInt && Value >= 1000) SetTyp(Value % 1000);
}

std::string TCatItem::GetLastUpdateDateStr() const { return LastUpdateDate == 0 ? std::string() : DateToStr(LastUpdateDate); }

// Blank text and text that is not a date both clear the date to 0, which GetLastUpdateDateStr
// shows as an empty string.
void TCatItem::SetLastUpdateDateStr(const std::string& Text)
{
    TDateTime d = 0;
    LastUpdateDate = Trim(Text).empty() || !TryStrToDate(Text, d) ? 0 : d;
}

// --- symbols and texts

std::string TCatItem::GetD_DisplaySymbol() { return FSecondSymbol.empty() ? GetProdSymbol() : FSecondSymbol; }

// The view may point into the item or into Scratch, so use it before either changes.
std::string_view TCatItem::DisplaySymbolView(std::string& Scratch)
{
    return FSecondSymbol.empty() ? ProdSymbolView(Scratch) : std::string_view(FSecondSymbol);
}

void TCatItem::SetD_DisplaySymbol(const std::string& Value)
{
    const std::string v = Trim(Value);
    if (v == FSecondSymbol) return;
    // The second symbol hides the symbol on display, so it must go for the new text to show.
    FSecondSymbol.clear();
    SetProdSymbol(v);
    // Needed even though a setter may have told the users already. With symbol A1 and second
    // symbol B2, setting A1 leaves the symbol unchanged and TSCatItem's setter silent, yet the
    // display changes from B2 to A1.
    NotifyUsersChanged();
}

// Shows the producer entry's display symbol when the text is found among the producers, otherwise
// the item's own producer text.
std::string TCatItem::GetDisplayProducer()
{
    TCatItem* producer = GetProducerCatItem();
    return producer ? producer->GetDisplaySymbol() : GetProducer();
}

void TCatItem::SetDisplayProducer(const std::string& Value)
{
    // For a predefined item the call is silently ignored.
    if (!GetPredefinied()) SetProducer(Value);
}

TCatItem* TCatItem::GetProducerCatItem()
{
    const std::string producer = GetProducer();
    return Trim(producer).empty() ? nullptr : CatalogServices().FindProducer(producer);
}

void TCatItem::ShowProducerInfo(TComponent* Form)
{
    // The producers module reports a producer it does not hold itself.
    if (!CatalogServices().ShowProducer(Form, GetDisplayProducer()))
        ShowErrorFmtById(CatMsgNoProducerInfo, {GetProducer()});
}

void TCatItem::ShowInfo(TComponent* Owner) { CatalogServices().ShowItemInfo(Owner, this); }

// The handler of the catalog supplies the collection; without a catalog or handler the result is
// null, so callers must allow for that.
TObjectCollection* TCatItem::GetDocItems()
{
    TObjectCollection* items = nullptr;
    if (TCustomCat* cat = GetCat(); cat && cat->OnGetDocItems) cat->OnGetDocItems(cat, this, items);
    return items;
}

// With symbol A1 and pipe symbol P the handle is A1P|P; without a pipe symbol it is A1.
std::string TCatItem::GetTranslationHandle()
{
    const std::string pipe = GetPipeSymbol();
    std::string s = GetProdSymbol() + pipe;
    if (!pipe.empty()) s += "|" + pipe;
    return s;
}

std::string TCatItem::GetCaption()
{
    std::string d = GetDescription();
    return d.empty() ? GetDisplaySymbol() : d;
}

std::string TCatItem::GetUniqueSymbol() { return GetProdSymbol() + "#" + GetProducer(); }

void TCatItem::GetCatNumber(int32_t Index, std::string& Text)
{
    // Text stays untouched for an index outside 0 to 2.
    if (Index >= 0 && Index <= 2) Text = "NUM KAT " + std::to_string(Index);
}

// The first state that applies wins: a hidden item that is also removed gets the hidden colour.
int32_t TCatItem::GetBackgroundColor()
{
    if (!GetVisible()) return CatalogColors[ccHidden];
    if (GetRemoved()) return CatalogColors[ccRemoved];
    if (GetNeedOrder()) return CatalogColors[ccOnOrder];
    if (GetRecommended()) return CatalogColors[ccRecommended];
    return clNoColor;
}

TCatItem* TCatItem::GetBlockItem()
{
    if (!FCat || !FCat->PicturesCat) return nullptr;
    const std::string symbol = GetPictureSymbol();
    if (symbol.empty()) return nullptr;
    TCatItem* found = FCat->PicturesCat->FindItem(symbol, false);
    // An entry is accepted when it answers with itself as its block; one that merely refers on to
    // another entry gives null.
    return found && found->GetBlockItem() == found ? found : nullptr;
}

namespace {

TCatItem* CatItemNamedBlock(TCustomCat* Cat, const std::string& Symbol, const std::string& Suffix)
{
    // An empty symbol is refused before the suffix is added, otherwise the suffix alone would be
    // looked up. Symbol B7 with suffix _L searches for B7_L.
    if (!Cat || !Cat->BlocksCat || Symbol.empty()) return nullptr;
    TCatItem* found = Cat->BlocksCat->FindBySymbol(Symbol + Suffix, false);
    return found && found->GetBlockItem() == found ? found : nullptr;
}

}  // namespace

TCatItem* TCatItem::GetDiagramBlockItem(const std::string& Suffix)
{
    return CatItemNamedBlock(FCat, GetBlockForDiagramSymbol(), Suffix);
}

TCatItem* TCatItem::GetPlanBlockItem(const std::string& Suffix)
{
    return CatItemNamedBlock(FCat, GetBlockForPlanSymbol(), Suffix);
}

// The glyph of the item's type comes first, then the shared default, which DM_System keeps owning;
// the caller must not free it. Null is possible when neither exists.
TObject* TCatItem::GetBitmap()
{
    if (TBitmap* glyph = FCat ? FCat->GetItemTypeGlyph(GetTypeIndex()) : nullptr) return glyph;
    return DM_System ? DM_System->DefaultCatalogGlyph.get() : nullptr;
}

TObject* TCatItem::GetSecondBitmap() { return GetBlockItem(); }

// --- tree navigation

namespace {

// The level of the item's tree node when a tree shows it, else the item's own level.
int CatItemLevel(TCatItem& Item)
{
    auto* node = dynamic_cast<TcxTreeListNode*>(Item.GetTreeNode());
    return node ? node->Level() : Item.GetTreeLevel();
}

// The first item from the item on, in the tree's order when a tree shows it, else in its
// catalog's order, stepping backwards or forwards, whose level Accepts takes.
TLinesItem* CatItemWalk(TCatItem& Item, bool Backwards, const std::function<bool(int Level)>& Accepts)
{
    // Nodes whose data is no TLinesItem are stepped over. Once a tree shows the item, reaching its
    // end gives null and the catalog's order is not tried.
    if (auto* node = dynamic_cast<TcxTreeListNode*>(Item.GetTreeNode())) {
        for (TcxTreeListNode* n = Backwards ? node->GetPrev() : node->GetNext(); n;
             n = Backwards ? n->GetPrev() : n->GetNext())
            if (auto* item = dynamic_cast<TLinesItem*>(n->Data); item && Accepts(n->Level())) return item;
        return nullptr;
    }
    TCustomCat* cat = Item.GetCat();
    const int32_t at = cat ? cat->GetCollection()->IndexOf(&Item) : -1;
    // An item outside its catalog's collection has no neighbours.
    if (at < 0) return nullptr;
    const int32_t step = Backwards ? -1 : 1;
    for (int32_t i = at + step; i >= 0 && i < cat->GetCount(); i += step)
        if (TCatItem* item = cat->GetItem(i); Accepts(item->GetTreeLevel())) return item;
    return nullptr;
}

}  // namespace

TLinesItem* TCatItem::GetParentItem()
{
    const int level = CatItemLevel(*this);
    if (level <= 0) return nullptr;
    // The nearest preceding item of a lower level is the parent: in levels 0, 1, 2, 2 the last
    // item passes the other 2 and finds the 1.
    return CatItemWalk(*this, true, [level](int l) { return l < level; });
}

TLinesItem* TCatItem::GetPrevSibling()
{
    const int level = CatItemLevel(*this);
    return CatItemWalk(*this, true, [level](int l) { return l == level; });
}

TLinesItem* TCatItem::GetNextSibling()
{
    const int level = CatItemLevel(*this);
    return CatItemWalk(*this, false, [level](int l) { return l == level; });
}

TLinesItem* TCatItem::GetPrevItem()
{
    return CatItemWalk(*this, true, [](int) { return true; });
}

TLinesItem* TCatItem::GetNextItem()
{
    return CatItemWalk(*this, false, [](int) { return true; });
}

// --- users

bool TCatItem::HasUser(const TLinesItem* User) const
{
    return FUsers && std::binary_search(FUsers->begin(), FUsers->end(), User);
}

// The list is kept sorted by address without duplicates, which the binary searches depend on.
// Usage grows once per user, however often that user is added. Predefined items keep no users.
void TCatItem::AddUser(TLinesItem* User)
{
    if (GetPredefinied() || !User) return;
    if (!FUsers) FUsers = std::make_unique<std::vector<TLinesItem*>>();
    const auto at = std::lower_bound(FUsers->begin(), FUsers->end(), User);
    if (at != FUsers->end() && *at == User) return;
    FUsers->insert(at, User);
    IncUsage();
}

void TCatItem::RemoveUser(TLinesItem* User)
{
    if (!FUsers) return;
    const auto at = std::lower_bound(FUsers->begin(), FUsers->end(), User);
    // Usage drops only for a user that was really listed, so a repeated removal does no harm to
    // the count.
    if (at == FUsers->end() || *at != User) return;
    FUsers->erase(at);
    DecUsage();
}

void TCatItem::ReleaseAllUsers()
{
    if (!FUsers) return;
    // Usage can include uses that are not in the list, so just the listed ones are taken off: 5
    // uses with 3 users leave 2. The result does not fall below 0. The users get no notice.
    FUsageCount = std::max(0, FUsageCount - static_cast<int32_t>(FUsers->size()));
    FUsers->clear();
}

void TCatItem::NotifyUsersChanged()
{
    if (!FUsers) return;
    // Walks a copy because a user may add or remove itself while it handles the notice.
    const std::vector<TLinesItem*> users = *FUsers;
    for (TLinesItem* user : users) user->CatItemNotify(this, cinChanged);
}

// --- field writers and readers

void TCatItem::WriteSymbolLine(TObjectStream& S)
{
    const std::string symbol = GetProdSymbol();
    const size_t tab = symbol.find('\t');
    // A tab is added when the symbol has none, so A1 is written as A1 and a tab, and
    // ReadSymbolLine finds a place to split.
    if (tab == std::string::npos)
        S.WriteStr(symbol + '\t');
    else
        S.WriteStr(symbol);  // the part before the tab, the tab, the rest
}

void TCatItem::WriteDisplaySymbolLine(TObjectStream& S) { S.WriteStr(GetDisplaySymbol()); }

void TCatItem::ReadSymbolLine(TObjectStream& S)
{
    const std::string line = S.ReadStr();
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) {
        SetProdSymbol(line);
        return;
    }
    SetProdSymbol(line.substr(0, tab));
    // Set after the symbol and without trimming; a line without a tab returns earlier and leaves
    // the second symbol as it was.
    FSecondSymbol = line.substr(tab + 1);
}

void TCatItem::WriteDescriptions(TObjectStream& S)
{
    const std::string add = GetD_AddDescription();
    // An additional description of a lone line break counts as none, and no separator is written
    // for it.
    if (!add.empty() && add != "\r\n")
        S.WriteStr(GetD_Description() + kDescriptionSeparator + add);
    else
        S.WriteStr(GetD_Description());
}

// Fills the caller's strings directly, past the setters, so constructors can pass their own
// members; nothing is trimmed here.
void TCatItem::ReadDescriptions(TObjectStream& S, std::string& Description, std::string& AddDescription)
{
    const std::string pair = S.ReadStr();
    const size_t at = pair.find(kDescriptionSeparator);
    if (at == std::string::npos) {
        Description = pair;
        AddDescription.clear();
        return;
    }
    Description = pair.substr(0, at);
    AddDescription = pair.substr(at + 1);
    // An additional description that merely repeats the description is dropped.
    if (AddDescription == Description) AddDescription.clear();
}

void TCatItem::WriteProducer(TObjectStream& S) { S.WriteStr(GetProducer()); }

// Cuts at the first CR LF pair, then trims: Pump, a line break and spare gives Pump. A lone line
// feed does not cut.
std::string TCatItem::CleanDescription(const std::string& Text)
{
    const size_t at = Text.find("\r\n");
    return Trim(at == std::string::npos ? Text : Text.substr(0, at));
}

// One leading character sets one flag and is then removed: ~X asks for an order and leaves
// producer X. Without a known mark, producer and flags stay as they are.
void TCatItem::DecodeProducerMarks()
{
    const std::string producer = GetProducer();
    if (producer.empty()) return;
    switch (producer[0]) {
    case '>': SetVisible(false); break;
    case '~': SetNeedOrder(true); break;
    case '-': SetRemoved(true); break;
    case '^': SetRecommended(true); break;
    default: return;
    }
    SetProducer(producer.substr(1));
}

// --- free routines

std::string SymbolTextToDisplay(const std::string& Text, TCustomCat* Cat)
{
    if (Text.empty() || Text == "\t") return {};
    const size_t tab = Text.find('\t');
    const std::string symbol = tab == std::string::npos ? Text : Text.substr(0, tab);
    // The catalog's current display symbol takes precedence over the text saved after the tab: for
    // A1, tab, B2, the result is B2 only if A1 is not found.
    if (TCatItem* item = Cat ? Cat->FindBySymbol(symbol, true) : nullptr) return item->GetDisplaySymbol();
    return tab == std::string::npos ? Text : Text.substr(tab + 1);
}

// The six listed codes move up by 103, so 10014 becomes 10117; other codes pass unchanged.
int32_t ConvertOldItemType(int32_t Code)
{
    switch (Code) {
    case 10014: case 11014: case 12014: case 13014: case 14014: case 15014: return Code + 103;
    default: return Code;
    }
}

// Up to 20 characters stay as they are, separators included. Longer symbols lose spaces, hyphens
// and slashes before the cut to 20, so different symbols can end up alike. Going byte by byte
// suits UTF-8, whose multi-byte characters contain no ASCII bytes.
std::string MakeShortSymbol(const std::string& Symbol)
{
    if (Utf8Length(Symbol) <= 20) return Symbol;
    std::string s;
    for (char c : Symbol)
        if (c != ' ' && c != '-' && c != '/' && c != '\\') s += c;
    return Utf8Left(s, 20);
}

uint8_t TypFromExtType(int32_t Code) { return Code == EmptyInt ? 255 : static_cast<uint8_t>(Code % 1000); }

// Without a tab, find returns npos and the whole text comes back.
std::string SymbolTextSymbol(const std::string& Text) { return Text.substr(0, Text.find('\t')); }

// --- TSymbol and TSymbolAnd_CatItem

TSymbol::TSymbol(TObjectStream& S) : TLinesItem(S)
{
    const std::string s = S.ReadStr();
    // A linked symbol is stored as a symbol line with a tab; the part from the tab on is dropped
    // here.
    FSymbol = s.substr(0, s.find('\t'));
}

TSymbol::TSymbol(TObjectStream& S, TLoad16 t) : TLinesItem(S, t), FSymbol(S.ReadStr()) {}

void TSymbol::Store(TObjectStream& S) { S.WriteStr(FSymbol); }

void TSymbol::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TSymbol;
    TLinesItem::GetCopy(Target);
    static_cast<TSymbol&>(*Target).FSymbol = FSymbol;
}

bool TSymbol::IsEmpty() const { return Trim(FSymbol).empty(); }

void TSymbol::SetSymbol(const std::string& Value) { FSymbol = Trim(Value); }

std::string TSymbolAnd_CatItem::GetDisplaySymbol()
{
    return FCatItem ? FCatItem->GetDisplaySymbol() : TSymbol::GetDisplaySymbol();
}

void TSymbolAnd_CatItem::SetSymbol(const std::string& Value)
{
    // A different text breaks the link to the catalog item, since GetDisplaySymbol would otherwise
    // go on showing the old item. The comparison is made before trimming, so added blanks break it
    // too.
    if (Value != FSymbol) FCatItem = nullptr;
    TSymbol::SetSymbol(Value);
}

// The link itself is not stored: a linked symbol writes its item's symbol line, and reading gives
// back the text.
void TSymbolAnd_CatItem::Store(TObjectStream& S)
{
    if (FCatItem)
        FCatItem->WriteSymbolLine(S);
    else
        TSymbol::Store(S);
}

void TSymbolAnd_CatItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TSymbolAnd_CatItem;
    TSymbol::GetCopy(Target);
    // Both copies point to the same catalog item, which is not duplicated.
    static_cast<TSymbolAnd_CatItem&>(*Target).FCatItem = FCatItem;
}

bool TCatItem::GetNotUpdated() { return CatProducerNotUpdated(GetProducer()); }

bool CatProducerNotUpdated(const std::string& Producer)
{
    // A producer entry that names a producer in turn answers by its own mark only, so that
    // entries naming each other cannot ask round in circles.
    static int asking = 0;
    if (asking > 0) return false;
    TCatItem* producer = CatalogServices().FindProducer(Producer);
    if (!producer) return false;
    // The destructor lowers the count on every way out, exceptions included; a count left raised
    // would make later questions answer false.
    struct TAsking {
        TAsking() { ++asking; }
        ~TAsking() { --asking; }
    } scope;
    return producer->GetNotUpdated();
}

namespace {
uint64_t gCatSymbolStamp = 0;
}  // namespace

uint64_t CatSymbolStamp() { return gCatSymbolStamp; }

// The stamp moves on with each call, so two equal readings of CatSymbolStamp mean no symbol change
// was reported between them.
void CatSymbolChanged() { ++gCatSymbolStamp; }
