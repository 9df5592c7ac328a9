/*
 * Binds the pipe types of a project to catalog series and answers their settings by falling back
 * from the most specific source to the most general. SetDisplaySymbol comes first: it finds the
 * series and builds the rows, and the getters depend on its result. A row keeps its overrides and
 * an index but no copy of the series' limits or diameters, so a change in the catalog shows at the
 * next question. Row getters try their own override, then the series row or the owning type, which
 * in turn falls back on the series or the project's settings.
 */
#include "catalogs/DatPipeTypes.h"

#include <algorithm>

#include "datafw/CatLookUp.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/DMCatPipes.h"
#include "foundation/Formatting.h"
#include "foundation/ObjCollection.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr double kPipeTypeWmaxCHLimit = 1.5;
// Above 0, so GetEnabled is true for such a size as well; telling it from an allowed one takes
// GetEnabledExt.
constexpr int32_t kPipeTypeSkipped = 254;
constexpr int32_t kPipeTypeAllowed = 2;

// The text decides, not the value: a typed 0 is a real override, and a number without text is
// ignored.
double PipeTypeOr(const TPipeOverride& Override, double Otherwise) { return Override.IsSet() ? Override.Value : Otherwise; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TDatPipeType

TDatPipeType::TDatPipeType(int32_t AIndex) : Index(AIndex), FRows(std::make_unique<TObjectCollection>(2)) {}

TDatPipeType::~TDatPipeType() = default;

// Index 2 gives C; the letters end at index 25.
std::string TDatPipeType::TypStr() const { return std::string(1, static_cast<char>('A' + Index)); }

void TDatPipeType::SetDisplaySymbol(const std::string& Symbol)
{
    // Setting the same symbol again keeps the rows with their overrides, and does not repeat a
    // search that found nothing.
    if (Symbol == FDisplaySymbol) return;
    FDisplaySymbol = Symbol;
    // The overrides stored in the rows go with them; none is carried over to the new series.
    FRows->FreeAll();
    FSeries = nullptr;
    // When the search fails the symbol stays stored, but the type has no rows.
    if (!DM_CatPipes || !DM_CatPipes->FindPipe(Symbol, FSeries)) return;
    // The program's pipe-symbol fields offer the series of the first 16 types.
    if (Index < 16) {
        TCatLookUp& all = *DM_CatPipes->LUp_All;
        const std::string shown = FSeries->GetDisplaySymbol();
        bool listed = false;
        // Compared without regard to case, so types that share a series add it to the list once.
        for (int i = 0; i < all.ChosenCount() && !listed; ++i) listed = AnsiSameText(all.ChosenText(i), shown);
        if (!listed) all.AddChosenSymbol(shown);
    }
    // FSeries must be set by now, because each new row reads its DN through the type.
    for (int32_t i = 0; i < FSeries->DnCount(); ++i) FRows->Add(new TDatPipeTypeDnItem(this, i));
}

int32_t TDatPipeType::DnCount() const { return FRows->Count(); }

TDatPipeTypeDnItem* TDatPipeType::DnItem(int32_t Index) const
{
    return static_cast<TDatPipeTypeDnItem*>(FRows->At(Index));
}

int32_t TDatPipeType::GetDefState() const
{
    // 255 means not set. A type without a symbol is unused and gets no default; one whose symbol
    // matches no series still takes the project's.
    if (D_DefState != 255) return D_DefState;
    if (FDisplaySymbol.empty() || !DM_CatPipes) return EmptyInt;
    return DM_CatPipes->R_ProjectData.PF_DefState;
}

double TDatPipeType::GetWminCHCor() const
{
    if (D_WminCHCor.IsSet()) return D_WminCHCor.Value;
    if (FDisplaySymbol.empty() || !DM_CatPipes) return EmptyReal;
    return DM_CatPipes->R_CalcParams.PF_DefWminCHCor;
}

double TDatPipeType::GetWmaxCHCor() const
{
    if (D_WmaxCHCor.IsSet()) return D_WmaxCHCor.Value;
    if (FDisplaySymbol.empty() || !DM_CatPipes) return EmptyReal;
    // The copper default needs a series that was found; a symbol without one takes the general
    // correction.
    const bool copper = FSeries && FSeries->GetTyp() == ptCopper;
    return copper ? DM_CatPipes->R_CalcParams.PF_DefWmaxCHCorCU : DM_CatPipes->R_CalcParams.PF_DefWmaxCHCor;
}

double TDatPipeType::GetRMaxCH() const
{
    if (D_RmaxCH.IsSet()) return D_RmaxCH.Value;
    if (FDisplaySymbol.empty() || !DM_CatPipes) return EmptyReal;
    return DM_CatPipes->R_ProjectData.PF_RMaxCH;
}

// Falls back on the series and not on the project, so without a series there is no value.
double TDatPipeType::GetK() const { return PipeTypeOr(D_K, FSeries ? FSeries->k : EmptyReal); }

// A bound type defaults to 0, an unbound one to empty, which keeps "nothing added" apart from "not
// known".
double TDatPipeType::GetGK() const { return PipeTypeOr(D_GK, FSeries ? 0.0 : EmptyReal); }

std::string TDatPipeType::GetInsulationDisplaySymbol() const
{
    if (!D_InsulationDisplaySymbol.empty()) return D_InsulationDisplaySymbol;
    if (FDisplaySymbol.empty() || !DM_CatPipes) return {};
    return Trim(DM_CatPipes->R_ProjectData.PF_InsulationDisplaySymbol);
}

// ---------------------------------------------------------------------------------------------
// TDatPipeTypeDnItem

TDatPipeTypeDnItem::TDatPipeTypeDnItem(TDatPipeType* AOwner, int32_t ARow) : Owner(AOwner), Row(ARow)
{
    // Remembers the DN at the time the row is made, while GetDnom asks the series each time.
    if (const TPipeDnItem* row = SeriesRow()) DnomStore = row->Dnom;
}

TPipeDnItem* TDatPipeTypeDnItem::SeriesRow() const
{
    const TCatPipeItem* series = Owner ? Owner->Series() : nullptr;
    // The index is checked on each call, since the series may have fewer rows than when this one
    // was made. The getters then answer empty.
    return series && series->IsDnIndex(Row) ? series->DnItem(Row) : nullptr;
}

int32_t TDatPipeTypeDnItem::GetDnom() const
{
    const TPipeDnItem* row = SeriesRow();
    return row ? row->Dnom : EmptyInt;
}

double TDatPipeTypeDnItem::GetDout() const
{
    const TPipeDnItem* row = SeriesRow();
    return row ? row->Dout : EmptyReal;
}

double TDatPipeTypeDnItem::GetDins() const
{
    const TPipeDnItem* row = SeriesRow();
    return row ? row->Dins : EmptyReal;
}

int32_t TDatPipeTypeDnItem::GetEnabledExt() const
{
    // -128 stands for not set. Other values are read as unsigned, so a stored -2 comes back as
    // 254.
    if (D_EnabledExt != static_cast<int8_t>(-128)) return static_cast<uint8_t>(D_EnabledExt);
    TPipeDnItem* row = SeriesRow();
    if (row && DM_CatPipes) {
        const TPipeCalcParams& p = DM_CatPipes->R_CalcParams;
        // A mark on the series row counts only when the matching calculation setting is on; one
        // such pair is enough.
        if ((row->GetRemoved() && p.PF_NoSelRemoved) || (row->GetNeedOrder() && p.PF_NoSelNeedOrder) ||
            (row->GetNotRecommend() && p.PF_NoSelNotRecommend))
            return kPipeTypeSkipped;
    }
    return kPipeTypeAllowed;
}

namespace {

// The override when set, else the series row's value; empty without a row.
template <class Read>
double PipeTypeRowValue(const TDatPipeTypeDnItem& Item, const TPipeOverride& Override, Read R)
{
    // An override holds even when its series row no longer exists.
    if (Override.IsSet()) return Override.Value;
    const TPipeDnItem* row = Item.SeriesRow();
    return row ? static_cast<double>(R(*row)) : EmptyReal;
}

// Turns the integer empty mark into the real one; a plain conversion would pass it off as a limit.
double PipeTypeIntValue(int32_t V) { return V == EmptyInt ? EmptyReal : V; }

}  // namespace

double TDatPipeTypeDnItem::GetWminH2O() const
{
    return PipeTypeRowValue(*this, D_WminH2O, [](const TPipeDnItem& r) { return r.GetWminH2O(); });
}

double TDatPipeTypeDnItem::GetWmaxH2O() const
{
    return PipeTypeRowValue(*this, D_WmaxH2O, [](const TPipeDnItem& r) { return r.GetWmaxH2O(); });
}

double TDatPipeTypeDnItem::GetWminCyr() const
{
    return PipeTypeRowValue(*this, D_WminCyr, [](const TPipeDnItem& r) { return r.GetWminCyr(); });
}

double TDatPipeTypeDnItem::GetWmaxCyr() const
{
    return PipeTypeRowValue(*this, D_WmaxCyr, [](const TPipeDnItem& r) { return r.GetWmaxCyr(); });
}

double TDatPipeTypeDnItem::GetRmaxH2O() const
{
    return PipeTypeRowValue(*this, D_RmaxH2O, [](const TPipeDnItem& r) { return PipeTypeIntValue(r.GetRmaxH2O()); });
}

double TDatPipeTypeDnItem::GetRmaxCyr() const
{
    return PipeTypeRowValue(*this, D_RmaxCyr, [](const TPipeDnItem& r) { return PipeTypeIntValue(r.GetRmaxCyr()); });
}

double TDatPipeTypeDnItem::GetWminCH() const
{
    // A typed limit is final, and the type's correction is not applied to it.
    if (D_WminCH.IsSet()) return D_WminCH.Value;
    const TPipeDnItem* row = SeriesRow();
    const double cor = Owner->GetWminCHCor();
    if (!row || IsEmptyReal(row->GetWminCH()) || IsEmptyReal(cor)) return EmptyReal;
    // For example, a limit of 0.3 with a correction of 0.5 gives 0.15.
    return row->GetWminCH() * cor;
}

double TDatPipeTypeDnItem::GetWmaxCH() const
{
    if (D_WmaxCH.IsSet()) return D_WmaxCH.Value;
    const TPipeDnItem* row = SeriesRow();
    const double cor = Owner->GetWmaxCHCor();
    if (!row || IsEmptyReal(row->GetWmaxCH()) || IsEmptyReal(cor)) return EmptyReal;
    // For example, 1.0 with a correction of 1.8 gives 1.8, held at 1.5. A typed override returns
    // earlier and is not held.
    return std::min(row->GetWmaxCH() * cor, kPipeTypeWmaxCHLimit);
}

double TDatPipeTypeDnItem::GetRMaxCH() const { return PipeTypeOr(D_RmaxCH, Owner->GetRMaxCH()); }

// Row, then type; with a series bound the chain ends at 0.
double TDatPipeTypeDnItem::GetGK() const { return PipeTypeOr(D_GK, Owner->GetGK()); }

// Row, then type, then the series' own k.
double TDatPipeTypeDnItem::GetK() const { return PipeTypeOr(D_K, Owner->GetK()); }

double TDatPipeTypeDnItem::GetLOPMax() const
{
    const TPipeDnItem* row = SeriesRow();
    return row ? row->GetLOPMax() : EmptyReal;
}

std::string TDatPipeTypeDnItem::GetInsulationDisplaySymbol() const
{
    return D_InsulationDisplaySymbol.empty() ? Owner->GetInsulationDisplaySymbol() : D_InsulationDisplaySymbol;
}
