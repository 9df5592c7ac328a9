/*
 * Implements the water source items of the catalog and the series that group them. A plain source
 * carries its property bits and catalog number; a series owns a collection of entries, each naming
 * a member by its symbol. SetCat turns those names into items and gathers type and property bits
 * from them, so a series needs its catalog before these are complete. Diagram and plan drawings
 * share one lookup, which tries the item's own block symbol first and then the block attached to
 * its type. Each constructor that reads a stream must take the fields in the order Store writes
 * them.
 */
#include "catalogs/CatWaterSources.h"

#include "foundation/ErrorsWriter.h"
#include "catalog/CatSeriesItems.h"
#include "datafw/CustomCat.h"
#include "catalogs/DMCatWaterSources.h"
#include "graph/DMGraph.h"
#include "graph/VectPicture.h"
#include "foundation/FileRoutines.h"
#include "foundation/ObjCollection.h"

namespace {

constexpr int32_t kWaterSourMsgUnknownEntry = 67552;
// A source already taken into account by a series is passed over.
constexpr uint64_t kWaterSourStateRead = 1;
// Passed on in SetCat: a source receives this bit only when the series has it itself.
constexpr uint64_t kWaterSourStateMember = 2;

}  // namespace

// ---------------------------------------------------------------------------------------------
// TCatWaterSourItem0

void TCatWaterSourItem0::GetCopy(TStreamableObject*& Target) const
{
    // This level creates no object. The derived GetCopy methods make the target first and then
    // call down to here.
    if (!Target) throw EObjectStream("Class mismatch.");
    TSDPPicBloCatItem::GetCopy(Target);
    static_cast<TCatWaterSourItem0&>(*Target).Properties = Properties;
}

// The three tests overlap on the combined types: type 4 has cold and hot water, type 5 hot water
// and circulation, type 6 all three. Type 0 and wsReplacer answer false in each.
bool TCatWaterSourItem0::HasCW()
{
    const int32_t t = GetTyp();
    return t == wsColdWater || t == wsColdAndHotWater || t == wsAll;
}

bool TCatWaterSourItem0::HasHW()
{
    const int32_t t = GetTyp();
    return t == wsHotWater || t == wsColdAndHotWater || t == wsHotWaterAndCirculation || t == wsAll;
}

bool TCatWaterSourItem0::HasCyr()
{
    const int32_t t = GetTyp();
    return t == wsCirculation || t == wsHotWaterAndCirculation || t == wsAll;
}

namespace {

enum class TSourceView { Diagram, Plan };

TCatBlockItem* SourceBlock(const std::string& Symbol, TSourceView View, bool MirrorH, bool MirrorV,
                           const std::string& Suffix, int32_t TypeId)
{
    if (!DM_CatWaterSources) return nullptr;
    // An empty symbol skips the search, so the suffix alone is never looked up; symbol "A" with
    // suffix "-1" searches for "A-1".
    TCatBlockItem* block = Symbol.empty() ? nullptr : DM_CatWaterSources->FindBlock(Symbol + Suffix);
    if (!block) {
        // The fallback goes by type only and ignores the suffix.
        TDiagramPlanAnCrossBlocks* blocks = DM_CatWaterSources->TypeBlocks(TypeId);
        block = !blocks ? nullptr : View == TSourceView::Plan ? blocks->PlanBlock : blocks->DiagramBlock;
    }
    return block ? block->GetMirrorVariant(MirrorH, MirrorV) : nullptr;
}

}  // namespace

TCatItem* TCatWaterSourItem0::GetBlockItem()
{
    return DM_CatWaterSources ? DM_CatWaterSources->FindBlock(GetPictureSymbol()) : nullptr;
}

TCatItem* TCatWaterSourItem0::GetDiagramBlockItem(const std::string& Suffix)
{
    return GetDiagramBlock(false, false, Suffix, 0);
}

TCatItem* TCatWaterSourItem0::GetPlanBlockItem(const std::string& Suffix) { return GetPlanBlock(false, false, Suffix, 0); }

TCatBlockItem* TCatWaterSourItem0::GetDiagramBlock(bool MirrorH, bool MirrorV, const std::string& Suffix,
                                                   int32_t TypeOffset)
{
    // The offset selects another group of type rows: offset 10 with type 4 asks for row 14.
    return SourceBlock(GetBlockForDiagramSymbol(), TSourceView::Diagram, MirrorH, MirrorV, Suffix, TypeOffset + GetTyp());
}

TCatBlockItem* TCatWaterSourItem0::GetPlanBlock(bool MirrorH, bool MirrorV, const std::string& Suffix,
                                                int32_t TypeOffset)
{
    return SourceBlock(GetBlockForPlanSymbol(), TSourceView::Plan, MirrorH, MirrorV, Suffix, TypeOffset + GetTyp());
}

// ---------------------------------------------------------------------------------------------
// TCatWaterSourItem

TCatWaterSourItem::TCatWaterSourItem(TObjectStream& S) : TCatWaterSourItem0(S)
{
    // Same order as in Store: the base part, then the property word, then the catalog number. A
    // change to one side needs the same change in the other.
    Properties = S.ReadWord();
    FCatSymbol = S.ReadStr();
}

void TCatWaterSourItem::Store(TObjectStream& S)
{
    TCatWaterSourItem0::Store(S);
    S.WriteWord(Properties);
    S.WriteStr(FCatSymbol);
}

bool TCatWaterSourItem::MatchesText(const std::string& Text, uint32_t Options, uint64_t Data)
{
    if (TCatWaterSourItem0::MatchesText(Text, Options, Data)) return true;
    // Bit 8 of Data switches this extra match on; the low three bits of Options are passed on as
    // the match mode.
    return (Data & 8) && TextMatches(Text, FCatSymbol, static_cast<int>(Options & 7));
}

void TCatWaterSourItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatWaterSourItem;
    TCatWaterSourItem0::GetCopy(Target);
    // The base copy already covers Properties, so only the catalog number is left.
    static_cast<TCatWaterSourItem&>(*Target).FCatSymbol = FCatSymbol;
}

// ---------------------------------------------------------------------------------------------
// TCatWaterSourSeriesItem

TCatWaterSourSeriesItem::TCatWaterSourSeriesItem() : FEntries(std::make_unique<TObjectCollection>(2)) {}

// The loop below runs from the end because AtFree shifts the later entries down; going forwards
// would skip the one after each removal. GetEntry relies on this filter for its unchecked cast.
TCatWaterSourSeriesItem::TCatWaterSourSeriesItem(TObjectStream& S)
    : TCatWaterSourItem0(S), FEntries(std::make_unique<TObjectCollection>(S))
{
    // Only series entries are members: another record of a damaged file is dropped.
    for (int32_t i = FEntries->Count() - 1; i >= 0; --i)
        if (!dynamic_cast<TSeriesItem*>(FEntries->At(i))) FEntries->AtFree(i);
}

// Defined here, where TObjectCollection is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
TCatWaterSourSeriesItem::~TCatWaterSourSeriesItem() = default;

void TCatWaterSourSeriesItem::Store(TObjectStream& S)
{
    // Properties is not written for a series; SetCat collects the bits again from the sources.
    TCatWaterSourItem0::Store(S);
    FEntries->Store(S);
}

void TCatWaterSourSeriesItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatWaterSourSeriesItem;
    TCatWaterSourItem0::GetCopy(Target);
    auto& t = static_cast<TCatWaterSourSeriesItem&>(*Target);
    // A target that already has entries would otherwise end up with both sets.
    t.FEntries->FreeAll();
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        // Reset to null for each entry, so that none is copied onto the object made for the one
        // before.
        TStreamableObject* copy = nullptr;
        GetEntry(i)->GetCopy(copy);
        t.FEntries->Add(copy);
    }
}

int32_t TCatWaterSourSeriesItem::GetEntryCount() const { return FEntries->Count(); }

TSeriesItem* TCatWaterSourSeriesItem::GetEntry(int32_t Index) const
{
    return static_cast<TSeriesItem*>(FEntries->At(Index));
}

void TCatWaterSourSeriesItem::InsertEntry(int32_t Index, TSeriesItem* Entry)
{
    // A negative index appends as well: with three entries, 1 inserts before the second, while 3
    // and -1 add at the end.
    if (Index < 0 || Index >= FEntries->Count())
        FEntries->Add(Entry);
    else
        FEntries->AtInsert(Index, Entry);
}

void TCatWaterSourSeriesItem::DeleteEntry(int32_t Index)
{
    if (Index >= 0 && Index < FEntries->Count()) FEntries->AtFree(Index);
}

void TCatWaterSourSeriesItem::SetCat(TCustomCat* Cat)
{
    // A catalog that is already set stays; Cat is still handed to the member search below.
    if (!GetCat()) TCatWaterSourItem0::SetCat(Cat);
    if (!GetCat()) return;
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        TSeriesItem* entry = GetEntry(i);
        TCatItem* found = ResolveSeriesMember(GetCat(), Cat, entry->GetProdSymbol());
        auto* source = dynamic_cast<TCatWaterSourItem0*>(found);
        // The result is null when nothing was found or the item is not a water source, which
        // replaces an earlier link. Only the first case is reported.
        entry->SetCatItem(source);
        if (!found) {
            if (TCustomErrorsWriter* writer = GetErrorsWriter())
                writer->AddCodeTwoTexts(kWaterSourMsgUnknownEntry, GetProdSymbol(), entry->GetProdSymbol());
            continue;
        }
        if (!source || (source->Flags & kWaterSourStateRead)) continue;
        // The first usable source sets the type, and later ones leave it alone. Property bits add
        // up instead: 1 and 4 give 5.
        if (GetTyp() == 0) SetTyp(source->GetTyp());
        Properties |= source->Properties;
        source->Flags |= Flags & kWaterSourStateMember;
    }
}

void TCatWaterSourSeriesItem::Pack()
{
    TCatWaterSourItem0::Pack();
    FEntries->Pack();
    // Runs after the entries are packed, so that it resolves the packed list.
    SetCat(GetCat());
    AfterAddToCat(GetCat());
}

void InitCatWaterSourcesUnit()
{
    // The common base has no registration code of its own, so only the two concrete classes are
    // registered.
    RegisterStreamClass<TCatWaterSourItem>();
    RegisterStreamClass<TCatWaterSourSeriesItem>();
}
