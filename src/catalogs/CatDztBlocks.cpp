// The drawing blocks of fittings: blocks by symbol and by type, and manifold blocks composed
// from a template with end and outlet blocks.
#include <algorithm>

#include "datafw/CatCollection.h"
#include "datafw/CustomCat.h"
#include "catalogs/CatDzt.h"
#include "datafw/LookUp.h"
#include "graph/DMGraph.h"
#include "graph/VectPicture.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Finds the drawing block of a fitting for a view and composes manifold blocks on request.
// Searches by symbol end in FindBlock, which goes through the loaded blocks before the index,
// while blocks by type come from the object attached to the entry in FTypes. GetManifoldBlock
// looks for a block under the composed symbol; failing that, it picks a template, copies it, has
// BuildManifoldBlock draw the parts into the copy and adds the copy to FCatBlocks. Mirroring is
// applied last, to the block handed out.
constexpr int32_t ViewPlan = 1;
constexpr int32_t ViewCross = 3;
// The narrowest outlet and end of a manifold.
constexpr int32_t MinOutletWidth = 10;
constexpr int32_t MinEndWidth = 5;

// Block must not be null, because the second test reads its symbol.
bool IsNoBlock(TCatBlockItem* Block) { return Block == FindSystemBlock("NOBLOCK") || AnsiSameText(Block->GetProdSymbol(), "NOBLOCK"); }

}  // namespace

// The first match in collection order wins. A negative View switches the view test off; a blank
// symbol finds nothing.
TCatBlockItem* TDM_CatDzt::FindBlock(const std::string& Symbol, bool ExactCase, int32_t View)
{
    if (Trim(Symbol).empty()) return nullptr;
    const auto fits = [&](TCatItem* Item) {
        const std::string symbol = Item->GetProdSymbol();
        return ExactCase ? symbol == Symbol : AnsiSameText(symbol, Symbol);
    };
    const auto usable = [&](TCatBlockItem* Block) { return Block && (View < 0 || Block->UsableInView(View)); };
    for (int32_t i = 0; i < FCatBlocks->GetCount(); ++i) {
        auto* block = dynamic_cast<TCatBlockItem*>(FCatBlocks->GetItem(i));
        if (block && fits(block) && usable(block)) return block;
    }
    // An index entry is read in full into the catalog once it matches.
    for (int32_t i = 0; i < FIndCatBlocks->GetCount(); ++i) {
        TCatItem* entry = FIndCatBlocks->GetItem(i);
        if (!fits(entry)) continue;
        // The cast gives null for an entry that is not a block; usable rejects null, so the search
        // goes on.
        auto* block = dynamic_cast<TCatBlockItem*>(FCatBlocks->TakeOver(entry));
        if (usable(block)) return block;
    }
    return nullptr;
}

// Null both for an unknown type and for one whose attached object is not a set of blocks.
TDiagramPlanAnCrossBlocks* TDM_CatDzt::TypeBlocks(int32_t Type) const
{
    const int index = FTypes->IndexOfId(Type);
    return index >= 0 ? dynamic_cast<TDiagramPlanAnCrossBlocks*>(FTypes->GetItem(index)->GetObject()) : nullptr;
}

TCatBlockItem* TDM_CatDzt::TypeBlock(int32_t Type, int32_t View) const
{
    TDiagramPlanAnCrossBlocks* blocks = TypeBlocks(Type);
    if (!blocks) return nullptr;
    // Any view but plan (1) and cross (3), such as 0, takes the diagram block.
    return View == ViewPlan ? blocks->PlanBlock : View == ViewCross ? blocks->CrossBlock : blocks->DiagramBlock;
}

TCatBlockItem* TDM_CatDzt::GetTypeDiagramBlock(int32_t Type, bool MirrorH, bool MirrorV)
{
    TCatBlockItem* block = TypeBlock(Type, 0);
    return block ? block->GetMirrorVariant(MirrorH, MirrorV) : nullptr;
}

TCatBlockItem* TDM_CatDzt::GetTypePlanBlock(int32_t Type, bool MirrorH, bool MirrorV)
{
    TCatBlockItem* block = TypeBlock(Type, ViewPlan);
    return block ? block->GetMirrorVariant(MirrorH, MirrorV) : nullptr;
}

TCatBlockItem* TDM_CatDzt::FindDiagramBlock(const std::string& Symbol, bool MirrorH, bool UseDefault, bool MirrorV)
{
    if (TCatBlockItem* block = FindBlock(Symbol, false, 0)) return block->GetMirrorVariant(MirrorH, MirrorV);
    // The substitute is returned as it is, without mirroring.
    return UseDefault ? FindSystemBlock("NOBLOCK") : nullptr;
}

TCatBlockItem* TDM_CatDzt::FindPlanBlock(const std::string& Symbol, bool MirrorH, bool UseDefault, bool MirrorV)
{
    if (TCatBlockItem* block = FindBlock(Symbol, false, ViewPlan)) return block->GetMirrorVariant(MirrorH, MirrorV);
    return UseDefault ? FindSystemBlock("NOBLOCK") : nullptr;
}

TCatBlockItem* TDM_CatDzt::FindBlockForView(const std::string& Symbol, int32_t View)
{
    return FindBlock(Symbol, true, View);
}

TCatBlockItem* TDM_CatDzt::GetPictureBlock(const std::string& Symbol)
{
    if (Trim(Symbol).empty()) return nullptr;
    TCatItem* item = FCatPictures->FindBySymbol(Symbol, true);
    return dynamic_cast<TCatBlockItem*>(item ? item->GetBlockItem() : nullptr);
}

std::string TDM_CatDzt::ComposeBlockSymbol(int32_t View, const std::string& Base, int32_t Outlets, bool Older,
                                           int32_t Type) const
{
    // Base "ABC" with 4 outlets, plan view and Older gives "ABC_P_Hv16_4".
    std::string symbol = Base;
    if (symbol.empty()) {
        const int index = FTypes->IndexOfId(Type);
        symbol = index >= 0 ? FTypes->GetItem(index)->Caption : "ERROR";
    }
    symbol += View == ViewPlan ? "_P" : View == ViewCross ? "_C" : "_D";
    if (Older) symbol += "_Hv16";
    return symbol + "_" + std::to_string(Outlets);
}

void TDM_CatDzt::BuildManifoldBlock(int32_t View, TCatBlockItem& Block, int32_t Outlets, bool Older, int32_t Type)
{
    auto data = std::make_unique<TManifoldBlockAddData>();
    // The names of the parts derive from the template's symbol, so it is read before the composed
    // symbol replaces it below.
    const std::string symbol = Block.GetProdSymbol();
    data->LeftEnd = FindBlockForView(symbol + "_LEFT_END", View);
    data->Outlet = FindBlockForView(symbol + "_ITEM", View);
    data->RightEnd = FindBlockForView(symbol + "_RIGHT_END", View);
    data->OutletWidth = std::max(MinOutletWidth, Block.Width);
    data->LeftWidth = std::max(MinEndWidth, data->LeftEnd ? data->LeftEnd->Width : MinEndWidth);
    data->RightWidth = std::max(MinEndWidth, data->RightEnd ? data->RightEnd->Width : MinEndWidth);
    // Four outlets of 10 with ends of 5 make 50. A two-sided type then gets 30, or 35 if Older;
    // other types keep 50, or 45 if Older.
    int32_t total = Outlets * data->OutletWidth + data->LeftWidth + data->RightWidth;
    if (Type == dztManifold2SideSupply || Type == dztManifold2SideReturn)
        total -= Older ? 15 : 20;
    else if (Older)
        total -= 5;
    data->TotalWidth = total;

    Block.ScalePicture(static_cast<double>(total) / data->OutletWidth);
    if (data->LeftEnd) Block.InsertPicture(data->LeftEnd, 0);
    if (data->RightEnd) Block.InsertPicture(data->RightEnd, total);
    // With a left end of 5 and outlets of 10 the positions are 5, 15, 25 and so on.
    if (data->Outlet)
        for (int32_t i = 0; i < Outlets; ++i)
            Block.InsertPicture(data->Outlet, data->LeftWidth + static_cast<double>(i) * data->OutletWidth);
    // The move empties data, so it has to follow the last use of the widths and parts.
    Block.AddData = std::move(data);
    Block.SetProdSymbol(ComposeBlockSymbol(View, symbol, Outlets, Older, Type));
    Block.UpdateBlock();
}

TCatBlockItem* TDM_CatDzt::GetManifoldBlock(int32_t View, const std::string& Base, bool UseDefault, bool MirrorH,
                                            bool MirrorV, int32_t Outlets, bool Older, int32_t Type)
{
    // The symbol already carries the view suffix, hence -1 for the view.
    if (TCatBlockItem* held = FindBlock(ComposeBlockSymbol(View, Base, Outlets, Older, Type), false, -1))
        return held->GetMirrorVariant(MirrorH, MirrorV);
    // A block of the base text is the template itself; else the type's block, else "INNY".
    TCatBlockItem* templ = Base.empty() ? nullptr : FindBlockForView(Base, View);
    if (!templ && TypeBlocks(Type)) {
        // A cross view starts from the type's diagram block here, since only the plan view is
        // passed on.
        templ = TypeBlock(Type, View == ViewPlan ? ViewPlan : 0);
        if (!templ || IsNoBlock(templ)) templ = FindBlockForView("INNY", View);
    }
    if (!templ) return UseDefault ? FindSystemBlock("NOBLOCK") : nullptr;
    if (Older && View == 0)
        if (TCatBlockItem* older = FindBlockForView(templ->GetProdSymbol() + "_16", View)) templ = older;
    if (templ->LinkedItem) templ = templ->LinkedItem;
    // Work goes on in a copy, so the template keeps its own symbol and picture.
    std::unique_ptr<TCatBlockItem> copy = templ->CopyBlock();
    BuildManifoldBlock(View, *copy, Outlets, Older, Type);
    copy->SetPredefinied(false);
    TCatBlockItem* block = copy.get();
    FCatBlocks->AddItem(copy.release(), true);
    // If the collection did not keep the copy, it is deleted here, as release has already given up
    // its ownership.
    if (FCatBlocks->GetCollection()->IndexOf(block) < 0) {
        delete block;
        return UseDefault ? FindSystemBlock("NOBLOCK") : nullptr;
    }
    return block->GetMirrorVariant(MirrorH, MirrorV);
}
