/*
 * Gives fittings their diagram and plan blocks, their stored data and their answers about sizes,
 * connections and sides. Current records are read and written field by field in one fixed order,
 * while older ones pass through type, option and connection conversions on the way in and out.
 * Once an item joins a catalog, its first SR symbol is resolved to an item and a pipe series
 * overwrites its media bits. The DN set, a mask of size indexes 0 to 30, then drives the searches
 * for the nearest and the regulating size.
 */
#include "catalogs/DztItems.h"

#include <algorithm>
#include <cmath>

#include "datafw/CatCollection.h"
#include "datafw/CustomCat.h"
#include "catalogs/CatDzt.h"
#include "catalogs/CatManifolds.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/Connections.h"
#include "foundation/ObjCollection.h"
#include "graph/VectPicture.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr uint32_t kDztAllMedia = coH2OCW | coH2OHW | coH2OCyr | coGlicolEtyl | coGlicolProp;
// These are positions in option word 1 as older records use it. Bits 6 and 26 coincide with
// coDNDown and coDNUp, 13 with coRegQ, 21 with coCheckQrange and 31 with coFlowmeter.
constexpr uint32_t kDztBit6 = 1u << 6, kDztBit13 = 1u << 13, kDztBit21 = 1u << 21, kDztBit26 = 1u << 26,
                   kDztBit27 = 1u << 27, kDztBit28 = 1u << 28, kDztBit31 = 1u << 31;

bool DztTypeIn(int32_t Type, std::initializer_list<std::pair<int32_t, int32_t>> Ranges)
{
    // Both ends of a range belong to it, so a single type is written as a pair of equal numbers,
    // such as {86, 86}.
    for (const auto& [lo, hi] : Ranges)
        if (Type >= lo && Type <= hi) return true;
    return false;
}

// Option word 1 as the older records hold it.
uint32_t DztOlderOptions(uint32_t Options, int32_t Type)
{
    // Bit 6 goes out only when both directions are set, and bit 26 is then cleared: bits 6 and 26
    // together become bit 6 alone. The older-record constructor turns that back into both. With
    // just bit 26 set, the word keeps bit 26.
    uint32_t o = Options & ~kDztBit6;
    if ((Options & kDztBit6) && (Options & kDztBit26)) o = (o | kDztBit6) & ~kDztBit26;
    // Bit 31 is cleared here and set again below from the type alone, so the item's own bit 31
    // does not influence the older record.
    o &= ~(kDztBit27 | kDztBit28 | kDztBit31);
    if (Type != 7 && Type != 8) o &= ~kDztBit21;
    if (Type == 7 || Type == 8 || Type == 11) o |= kDztBit13;
    if (DztTypeIn(Type, {{65, 71}, {86, 86}})) o |= kDztBit31;
    return o;
}

}  // namespace

namespace {

// The manifold types, whose diagram blocks are composed.
bool DztIsManifoldType(int32_t Type) { return (Type >= 31 && Type <= 33) || (Type >= 181 && Type <= 183) || (Type >= 185 && Type <= 188); }

}  // namespace

// The block named by the picture symbol wins; without the data module or a matching block the base
// class decides.
TCatItem* TCatDztItem0::GetBlockItem()
{
    if (DM_CatDzt)
        if (TCatBlockItem* block = DM_CatDzt->GetPictureBlock(GetPictureSymbol())) return block;
    return TCatDztOrFittItem0::GetBlockItem();
}

TCatItem* TCatDztItem0::GetDiagramBlockItem(const std::string& Suffix) { return GetDiagramBlock(false, false, Suffix, 0); }

TCatItem* TCatDztItem0::GetPlanBlockItem(const std::string& Suffix) { return GetPlanBlock(false, false, Suffix, 0); }

// A block named by the item is tried first, with the suffix appended. If there is none, the block
// of the type is used, and there the suffix no longer counts while TypeOffset does. Manifolds are
// looked up by the plain type, other fittings by the extended type.
TCatItem* TCatDztItem0::GetDiagramBlock(bool MirrorH, bool MirrorV, const std::string& Suffix, int32_t TypeOffset)
{
    if (!DM_CatDzt) return nullptr;
    const bool manifold = DztIsManifoldType(GetTyp());
    TCatBlockItem* block = nullptr;
    if (!FBlockForDiagram.empty())
        block = manifold ? DM_CatDzt->GetManifoldBlock(0, FBlockForDiagram + Suffix, false, MirrorH, MirrorV, 0, false, GetTyp())
                         : DM_CatDzt->FindDiagramBlock(FBlockForDiagram + Suffix, MirrorH, false, MirrorV);
    if (block) return block;
    return manifold ? DM_CatDzt->GetManifoldBlock(0, {}, false, MirrorH, MirrorV, 0, false, TypeOffset + GetTyp())
                    : DM_CatDzt->GetTypeDiagramBlock(TypeOffset + GetTypExt(), MirrorH, MirrorV);
}

// Follows the same order as the diagram lookup, own named block before type block, but manifolds
// get no separate treatment.
TCatItem* TCatDztItem0::GetPlanBlock(bool MirrorH, bool MirrorV, const std::string& Suffix, int32_t TypeOffset)
{
    if (!DM_CatDzt) return nullptr;
    TCatBlockItem* block = FBlockForPlan.empty() ? nullptr : DM_CatDzt->FindPlanBlock(FBlockForPlan + Suffix, MirrorH, false, MirrorV);
    return block ? block : DM_CatDzt->GetTypePlanBlock(TypeOffset + GetTypExt(), MirrorH, MirrorV);
}

// Applied to types read from older records. Codes not listed pass unchanged, so a new type needs a
// case here only if its older code differs.
int32_t ConvertOldFittingType(int32_t Type)
{
    switch (Type) {
    case 14: return 117;
    case 78: return 118;
    case 184: return 26;
    default: return Type;
    }
}

// Several types share one older code, so the way back is not exact: 110, 114 and 116 are all
// written as 1 and read back as 1, and 119 goes out as 14 and returns as 117.
int32_t ToOldFittingType(int32_t Type)
{
    switch (Type) {
    case 85: return 42;
    case 86: return 69;
    case 87: return 119;
    case 110: case 114: case 116: return 1;
    case 111: return 2;
    case 112: return 3;
    case 115: return 5;
    case 117: case 119: return 14;
    case 118: return 78;
    case 170: return 13;
    default: return Type;
    }
}

// "abc" and "abc," both become "abc.", and an empty text stays empty. Control characters turn into
// spaces only after the period is settled, so "abc" with a final line feed ends as "abc .".
std::string EndWithPeriod(const std::string& Text)
{
    std::string text = Text;
    if (!text.empty()) {
        const char last = text.back();
        if (last == ',' || last == ':')
            text.back() = '.';
        else if (last != '.')
            text += '.';
    }
    // The cast to unsigned matters where char is signed: without it, letters with codes above 127
    // would compare as negative and be blanked.
    for (char& ch : text)
        if (static_cast<unsigned char>(ch) < 32) ch = ' ';
    return text;
}

// ---------------------------------------------------------------------------------------------
// TCatDztItem0

void TCatDztItem0::GetCopy(TStreamableObject*& Target) const
{
    // A descendant creates its own object before calling up, so a new one is made only when none
    // was passed. The cast below relies on Target being at least this class.
    if (!Target) Target = new TCatDztItem0;
    TCatDztOrFittItem0::GetCopy(Target);
    auto& t = static_cast<TCatDztItem0&>(*Target);
    t.FBlockForDiagram = FBlockForDiagram;
    t.FBlockForPlan = FBlockForPlan;
}

// A value of blanks alone becomes empty, which sends the block lookup straight to the type's
// block.
void TCatDztItem0::SetBlockForDiagramSymbol(const std::string& Value) { FBlockForDiagram = Trim(Value); }

void TCatDztItem0::SetBlockForPlanSymbol(const std::string& Value) { FBlockForPlan = Trim(Value); }

// ---------------------------------------------------------------------------------------------
// TCatDztSetKvItem

TCatDztSetKvItem::TCatDztSetKvItem(int32_t Type, TCatPipeItem* Pipe) : FOwnerPipe(Pipe) { SetTyp(Type); }

std::string TCatDztSetKvItem::GetProdSymbol()
{
    switch (GetTyp()) {
    case dztSetKv: return "KV=?";
    case dztSetdP: return "dP=?";
    case dztSetZeta: return "Dzt=?";
    default: return {};
    }
}

std::string TCatDztSetKvItem::GetD_Description() { return TDM_CatDzt::TypeHint(GetTyp()); }

// The options are a constant, not a stored field: both sides are served and the DN may go either
// way.
uint32_t TCatDztSetKvItem::GetOptions() const { return coCHSupply | coCHReturn | coDNDown | coGlobal | coDNUp; }

uint32_t TCatDztSetKvItem::GetOptions2() const { return kDztAllMedia; }

// ---------------------------------------------------------------------------------------------
// TCatDztItemCommon

TCatDztItemCommon::TCatDztItemCommon(TObjectStream& S) : TCatDztItem0(S)
{
    ReadSymbolLine(S);
    ReadDescriptions(S, FDescription, FAddDescription);
    FProducer = S.ReadStr();
    // An elbow of a copper system reads as the copper elbow.
    if (GetTyp() == dztElbow90 && FSymbol.size() >= 3 && FSymbol.compare(FSymbol.size() - 3, 3, " CU") == 0) SetTyp(dztElbowCu);
}

void TCatDztItemCommon::Store(TObjectStream& S)
{
    // The order of writes must match the order of reads in the stream constructor, since the
    // fields carry no tags here.
    TCatDztItem0::Store(S);
    WriteSymbolLine(S);
    WriteDescriptions(S);
    WriteProducer(S);
}

void TCatDztItemCommon::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatDztItemCommon;
    TCatDztItem0::GetCopy(Target);
    auto& t = static_cast<TCatDztItemCommon&>(*Target);
    t.FOptions = FOptions;
    t.FOptions2 = FOptions2;
}

void TCatDztItemCommon::SetProdSymbol(const std::string& Value)
{
    FSymbol = AnsiUpperCase(Trim(Value));
    // Called after the assignment, so that whatever reacts to the change finds the new symbol.
    CatSymbolChanged();
}

void TCatDztItemCommon::SetDescription(const std::string& Value)
{
    const std::string text = CleanDescription(Value);
    if (text != FDescription) FDescription = text;
    // The period is put on after cleaning, so a non-empty description ends with one however it was
    // typed.
    FDescription = EndWithPeriod(FDescription);
}

void TCatDztItemCommon::SetD_AddDescription(const std::string& Value)
{
    const std::string text = Trim(Value);
    if (text != FAddDescription) FAddDescription = text;
}

void TCatDztItemCommon::SetProducer(const std::string& Value) { FProducer = AnsiUpperCase(Trim(Value)); }

int32_t TCatDztItemCommon::GetLinkCount() const
{
    // An item need not have a link collection; a missing one counts as zero links, which also
    // makes GetLink return nil for any index.
    const TObjectCollection* links = GetSubItems();
    return links ? links->Count() : 0;
}

TSymbolAndDztCatItem* TCatDztItemCommon::GetLink(int32_t Index) const
{
    if (Index < 0 || Index >= GetLinkCount()) return nullptr;
    return static_cast<TSymbolAndDztCatItem*>(GetSubItems()->At(Index));
}

TSymbolAndDztCatItem* TCatDztItemCommon::InsertLink(int32_t Index)
{
    // Checked before the allocation, so nil tells the caller that the item cannot hold links. The
    // returned link belongs to the collection.
    if (!GetSubItems()) return nullptr;
    auto* link = new TSymbolAndDztCatItem;
    InsertLink(Index, link);
    return link;
}

// Takes over the link in every case: without a collection it is deleted, so the caller must not
// use it afterwards. An index outside the present range appends instead of failing.
void TCatDztItemCommon::InsertLink(int32_t Index, TSymbolAndDztCatItem* Link)
{
    TObjectCollection* links = GetSubItems();
    if (!links) {
        delete Link;
        return;
    }
    if (Index >= 0 && Index < links->Count())
        links->AtInsert(Index, Link);
    else
        links->Add(Link);
}

void TCatDztItemCommon::DeleteLink(int32_t Index)
{
    if (Index >= 0 && Index < GetLinkCount()) GetSubItems()->AtFree(Index);
}

bool TCatDztItemCommon::IsEmpty() const
{
    // An item with links is not empty even if its own fields are, so its links are not lost with
    // it.
    const TObjectCollection* links = GetSubItems();
    return TCatDztItem0::IsEmpty() && (!links || links->IsEmpty());
}

void TCatDztItemCommon::Pack()
{
    TCatDztItem0::Pack();
    if (TObjectCollection* links = GetSubItems()) links->Pack();
}

// ---------------------------------------------------------------------------------------------
// TCatDztItem

TCatDztItem::TCatDztItem(TObjectStream& S) : TCatDztItemCommon(S)
{
    FPictureSymbol = S.ReadStr();
    FBlockForDiagram = S.ReadStr();
    FBlockForPlan = S.ReadStr();
    FSRSymbol = S.ReadStr();
    FMatSetSymbol = S.ReadStr();
    FOptions = S.ReadLongWord();
    FOptions2 = static_cast<uint32_t>(S.ReadInteger());
    FDnSet = static_cast<TDnSet>(S.ReadInteger());
    FConnCount = S.ReadByte();
    // A count of 255 means no count is set, and no type bytes follow it in the record. Store
    // applies the same test; the two must agree or all later fields would shift.
    if (FConnCount != EmptyByte) {
        FConnTypes.resize(FConnCount);
        if (FConnCount > 0) S.Read(FConnTypes.data(), FConnCount);
    }
    StoredText = S.ReadStr();
    FMaterial = S.ReadStr();
    FTRmax = S.ReadInteger();
    FTmax = S.ReadInteger();
    FTRmin = S.ReadInteger();
    FTmin = S.ReadInteger();
    FPRmax = S.ReadDouble();
    FPmax = S.ReadDouble();
    // The split list is not part of the record, so it is rebuilt from the symbol text after each
    // load.
    BuildSRList();
}

TCatDztItem::TCatDztItem(TObjectStream& S, TLoad16 t) : TCatDztItemCommon(S, t)
{
    // Both type fields are converted before anything else in this constructor looks at the type.
    SetTyp(ConvertOldFittingType(GetTyp()));
    FTypExt = ConvertOldItemType(FTypExt);
    ReadSymbolLine(S);
    ReadDescriptions(S, FDescription, FAddDescription);
    FProducer = S.ReadStr();
    DecodeProducerMarks();
    OlderText = S.ReadStr();
    FSRSymbol = S.ReadStr();
    FMatSetSymbol = S.ReadStr();
    FOptions = S.ReadLongWord();
    FDnSet = static_cast<TDnSet>(S.ReadInteger());
    const uint8_t conn1 = S.ReadByte();
    const uint8_t conn2 = S.ReadByte();
    // The count follows the two connection codes, so both are read first and used only as far as
    // it allows. It is kept for writing the older record again.
    D_NConn16 = S.ReadByte();
    FOptions2 = S.ReadByte() == 1 ? uint32_t{coOnCUPipeConn} : 0u;
    OlderCompanionSymbol = S.ReadStr();
    // Creates two connections of empty type; one that the count leaves out stays empty.
    SetConnItemsCount(2);
    if (D_NConn16 >= 1) SetConnType(1, ByteToInt(ConnectionTypeFrom16(conn1)));
    if (D_NConn16 >= 2) SetConnType(2, ByteToInt(ConnectionTypeFrom16(conn2)));
    // The "#CU" prefix marks connection 1 as type 225 and is not part of the visible text. This
    // must follow the assignments above, because it replaces the type they gave.
    if (FDescription.compare(0, 3, "#CU") == 0) {
        FDescription.erase(0, 3);
        SetConnType(1, 225);
    }
    // The older bit 6 meant both directions.
    if (FOptions & coDNDown) FOptions |= coDNUp;
    BuildSRList();
}

void TCatDztItem::Store(TObjectStream& S)
{
    TCatDztItemCommon::Store(S);
    S.WriteStr(FPictureSymbol);
    S.WriteStr(FBlockForDiagram);
    S.WriteStr(FBlockForPlan);
    S.WriteStr(FSRSymbol);
    S.WriteStr(FMatSetSymbol);
    S.WriteLongWord(FOptions);
    S.WriteInteger(static_cast<int32_t>(FOptions2));
    S.WriteInteger(static_cast<int32_t>(FDnSet));
    S.WriteByte(FConnCount);
    if (FConnCount != EmptyByte && FConnCount > 0) S.Write(FConnTypes.data(), FConnCount);
    S.WriteStr(StoredText);
    S.WriteStr(FMaterial);
    S.WriteInteger(FTRmax);
    S.WriteInteger(FTmax);
    S.WriteInteger(FTRmin);
    S.WriteInteger(FTmin);
    S.WriteDouble(FPRmax);
    S.WriteDouble(FPmax);
}

void TCatDztItem::Store16(TObjectStream& S)
{
    // The older type codes go out in place of the item's own, which come back afterwards.
    const int32_t typ = GetTyp();
    const int32_t typExt = FTypExt;
    const int32_t oldTyp = ToOldFittingType(typ);
    // The destructor puts both type fields back even if a write throws. The extended type is
    // assigned after SetTyp, so it has the last word.
    struct TRestore {
        TCatDztItem& Item;
        int32_t Typ, TypExt;
        ~TRestore()
        {
            Item.SetTyp(Typ);
            Item.FTypExt = TypExt;
        }
    } restore{*this, typ, typExt};
    SetTyp(oldTyp);
    // The thousands are kept and the rest is replaced by the older type: 3085 with type 85 gives 3
    // * 1000 + 42 = 3042.
    if (typExt != EmptyInt)
        FTypExt = static_cast<int32_t>(std::nearbyint(typExt / 1000.0)) * 1000 + oldTyp;
    TCatDztItemCommon::Store16(S);
    WriteSymbolLine(S);
    WriteDescriptions(S);
    WriteProducer(S);
    // The older readers expect a text here.
    S.WriteStr("");
    S.WriteStr(FSRSymbol);
    S.WriteStr(FMatSetSymbol);
    // The options are worked out from the item's own type, not from the older code that GetTyp
    // returns at this point.
    S.WriteLongWord(DztOlderOptions(FOptions, typ));
    S.WriteInteger(static_cast<int32_t>(FDnSet));
    for (int32_t n = 1; n <= 2; ++n) {
        uint8_t code = ConnectionTypeTo16(IntToByte(GetConnType(n)));
        // Code 3 becomes 6 as soon as one DN in the set has a connection size index above its own,
        // for example DN index 4 with size index 5.
        if (code == 3)
            for (int32_t i = 0; i < GetDnCount(); ++i) {
                const uint8_t size = n == 1 ? GetConn1SizeIndex(i) : GetConn2SizeIndex(i);
                if (DnSetHas(FDnSet, i) && size != EmptyByte && size > i) {
                    code = 6;
                    break;
                }
            }
        S.WriteByte(code);
    }
    S.WriteByte(static_cast<uint8_t>(NConn16()));
    S.WriteByte(HasOption2(coOnCUPipeConn) ? 1 : 0);
    S.WriteStr(OlderCompanionSymbol);
}

void TCatDztItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatDztItem;
    TCatDztItemCommon::GetCopy(Target);
    auto& t = static_cast<TCatDztItem&>(*Target);
    t.FSRSymbol = FSRSymbol;
    t.FMatSetSymbol = FMatSetSymbol;
    t.FMaterial = FMaterial;
    t.FTRmax = FTRmax;
    t.FTmax = FTmax;
    t.FTRmin = FTRmin;
    t.FTmin = FTmin;
    t.FPRmax = FPRmax;
    t.FPmax = FPmax;
    t.FDnSet = FDnSet;
    // The count comes first so that the copy's type array has its length before the types are
    // filled in.
    t.SetConnItemsCount(FConnCount);
    for (int32_t n = 1; n <= static_cast<int32_t>(FConnTypes.size()); ++n) t.SetConnType(n, GetConnType(n));
    t.D_NConn16 = D_NConn16;
    t.StoredText = StoredText;
    t.OlderCompanionSymbol = OlderCompanionSymbol;
}

void TCatDztItem::SetCat(TCustomCat* Cat)
{
    // The first catalog stays the owner; a later call with another one only repeats the search for
    // the SR item.
    if (!GetCat()) TCatDztItemCommon::SetCat(Cat);
    FSRItem = nullptr;
    const std::string first = Trim(FSRSymbol.substr(0, FSRSymbol.find(';')));
    // Only the part before the first semicolon is resolved, so "A;B" looks for "A". An empty part
    // or one starting with ">" leaves the item without a link.
    if (first.empty() || first[0] == '>') return;
    TCustomCat* own = GetCat();
    // The owning catalog has precedence; the one passed in is asked only when the symbol is not
    // found there.
    TCatItem* found = own ? own->FindBySymbol(first, false) : nullptr;
    if (!found && Cat && Cat != own) found = Cat->FindBySymbol(first, false);
    if (dynamic_cast<TIndCatItem*>(found)) {
        // A full catalog takes the entry over in full; any other keeps the entry itself.
        if (!dynamic_cast<TCat*>(own)) {
            FSRItem = found;
            return;
        }
        found = own->TakeOver(found);
    }
    FSRItem = dynamic_cast<TCatDztOrFittItem0*>(found);
}

void TCatDztItem::AfterAddToCat(TCustomCat* Cat)
{
    TCatDztItemCommon::AfterAddToCat(Cat);
    const TCatPipeItem* pipe = GetOwnerPipe();
    if (!pipe) return;
    // Each bit is set or cleared, so the pipe series overrides the media stored with the fitting.
    // The flag ppH2OHWInst governs both coH2OHW and coH2OCyr.
    SetOption2(coH2OCW, pipe->PipeFlag(ppH2OCWInst));
    SetOption2(coH2OHW, pipe->PipeFlag(ppH2OHWInst));
    SetOption2(coH2OCyr, pipe->PipeFlag(ppH2OHWInst));
    SetOption2(coGlicolEtyl, pipe->PipeFlag(ppGlicolEtyl));
    SetOption2(coGlicolProp, pipe->PipeFlag(ppGlicolPop));
}

void TCatDztItem::SetConnItemsCount(uint8_t Count)
{
    if (Count == FConnCount) return;
    FConnCount = Count;
    // Growing keeps the present types and fills the new places with 255, the empty type; shrinking
    // drops the last ones.
    if (Count == 0 || Count == EmptyByte)
        FConnTypes.clear();
    else
        FConnTypes.resize(Count, EmptyByte);
}

int32_t TCatDztItem::GetConnType(int32_t N) const
{
    // Connections are numbered from 1, and a number beyond the array gives the empty integer.
    if (N < 1 || N > static_cast<int32_t>(FConnTypes.size())) return EmptyInt;
    return ByteToInt(FConnTypes[static_cast<size_t>(N - 1)]);
}

void TCatDztItem::SetConnType(int32_t N, int32_t Type)
{
    if (N < 1 || N >= EmptyByte) return;
    // Setting connection 3 on a fitting with two enlarges the array to three. While the count is
    // 255 nothing is enlarged, and the type is ignored.
    if (FConnCount != EmptyByte && FConnCount < N) SetConnItemsCount(static_cast<uint8_t>(N));
    if (N <= static_cast<int32_t>(FConnTypes.size())) FConnTypes[static_cast<size_t>(N - 1)] = IntToByte(Type);
}

// Nil means there is no symbol text at all; a text of separators alone gives an empty list. The
// pointer refers to the item's own list, which changes with the symbol.
const std::vector<std::string>* TCatDztItem::GetSRSymbolList() const { return FSRSymbol.empty() ? nullptr : &FSRList; }

void TCatDztItem::SetMaterial(const std::string& Value) { FMaterial = Trim(Value); }

void TCatDztItem::SetSRSymbol(const std::string& Value)
{
    if (Value == FSRSymbol) return;
    FSRSymbol = Value;
    BuildSRList();
}

void TCatDztItem::BuildSRList()
{
    FSRList.clear();
    size_t start = 0;
    while (start <= FSRSymbol.size()) {
        // The last part has no semicolon after it, so its end is the end of the text. Blank parts
        // are skipped: "A; ;B" gives A and B.
        const size_t end = std::min(FSRSymbol.find(';', start), FSRSymbol.size());
        std::string part = Trim(FSRSymbol.substr(start, end - start));
        if (!part.empty()) FSRList.push_back(std::move(part));
        start = end + 1;
    }
}

uint8_t TCatDztItem::NearestDnDown(uint8_t Dn)
{
    // With indexes 3 and 7 in the set, 5 gives 3, while 2 finds nothing below and gives 3 from the
    // upward search. A Dn above 30 starts at 30 and so gives the largest size.
    for (int32_t i = std::min<int32_t>(Dn, 30); i >= 0; --i)
        if (DnSetHas(FDnSet, i)) return static_cast<uint8_t>(i);
    if (Dn > 30) return EmptyByte;
    for (int32_t i = Dn + 1; i <= 30; ++i)
        if (DnSetHas(FDnSet, i)) return static_cast<uint8_t>(i);
    return EmptyByte;
}

uint8_t TCatDztItem::NearestDnUp(uint8_t Dn)
{
    if (Dn < 32)
        for (int32_t i = Dn; i <= 30; ++i)
            if (DnSetHas(FDnSet, i)) return static_cast<uint8_t>(i);
    // Reached when no size lies at or above Dn: with 3 and 7 in the set, 9 gives 7. An empty set
    // gives 255.
    for (int32_t i = std::min<int32_t>(Dn - 1, 30); i >= 0; --i)
        if (DnSetHas(FDnSet, i)) return static_cast<uint8_t>(i);
    return EmptyByte;
}

int32_t TCatDztItem::GetSupplyReturnItem(TCatDztOrFittItem0*& Item, int32_t Side)
{
    Item = this;
    const uint32_t sideBit = Side == 1 ? uint32_t{coCHSupply} : Side == 2 ? uint32_t{coCHReturn} : 0u;
    // The result is 0 when the side is served and the side's own number when it is not: a fitting
    // with only coCHSupply gives 2 for side 2. Any other side gives 0, and Item is this fitting in
    // every case.
    if (!(FOptions & sideBit) && !(FOptions & coCHSupplyOrReturn)) return Side == 1 || Side == 2 ? Side : 0;
    return 0;
}

uint8_t TCatDztItem::GetRegulatingDn(uint8_t Dn, uint8_t Mode)
{
    if (Mode == 1 || !(FOptions & coDNDown)) return Dn;
    const int32_t type = GetTyp();
    const bool regulating = DztTypeIn(type, {{1, 6}, {15, 18}, {40, 43}, {56, 61}, {68, 69}, {85, 87},
                                             {110, 117}, {140, 142}, {150, 155}});
    if (!regulating || !(HasOption(coRegKv) || DztTypeIn(type, {{56, 61}}))) return Dn;
    // For regulating types the smallest size in the set is the answer, whatever Dn was asked: with
    // 3 and 7 in the set, 7 gives 3. An empty set gives 255.
    for (int32_t i = 0; i < StandardDnCount; ++i)
        if (DnSetHas(FDnSet, i)) return static_cast<uint8_t>(i);
    return EmptyByte;
}

int32_t TCatDztItem::NConn16()
{
    // A count read from an older record takes precedence; otherwise the type decides between one
    // and two.
    if (D_NConn16 != EmptyByte) return D_NConn16;
    return DztTypeIn(GetTyp(), {{15, 18}, {40, 43}, {62, 70}, {87, 87}, {117, 117}}) ? 1 : 2;
}
