// The size rows of the network: every pipe chooses its row for its design flow, the receivers
// size their connections, and before a second selection pipes take over a neighbour's row where
// it carries the same flow.
#include <vector>

#include "calc/CalcRun.h"
#include "calc/CalcWalks.h"
#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "calc/PressureWalks.h"
#include "drawing16/Layer16.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/Odbior.h"
#include "model/Pipe1.h"
#include "model/Przew.h"
#include "model/PrzewCalc.h"
#include "foundation/CachedCast.h"

namespace {

// The receivers of the run that size their own connections: radiators and other receivers of the
// layers, then the one-pipe installations hanging in the supply tree (loops, in the tree's order).
template <class F>
void SelForEachReceiver(TDane& document, const std::vector<TOdbiornik*>& loops, F&& routine)
{
    for (int p = 0; p < document.PictureCount(); ++p)
        for (const char* name : {hvlayer::Radiators, hvlayer::OtherReceivers})
            if (TLayer16* layer = document.Picture(p)->TypedLayer(name))
                for (int32_t i = 0; i < layer->Count(); ++i)
                    if (auto* receiver = CachedCast<TOdbiornik>(layer->At(i))) routine(*receiver);
    for (TOdbiornik* loop : loops) routine(*loop);
}

bool SelCompatible(const TDzialka& a, const TDzialka& b)
{
    return DaneKat && DaneKat->PipeTypesCompatible(a.SeriesIndex, b.SeriesIndex);
}

// The source's row clamped to the series of the taking pipe.
void SelTakeRow(TDzialka& pipe, const TDzialka& source)
{
    TDKRur* series = DaneKat ? DaneKat->SlotSeries(pipe.SeriesIndex) : nullptr;
    pipe.DiameterIndex = series ? series->ClampSizeIndex(source.DiameterIndex) : source.DiameterIndex;
}

// The parent whose row P may take: P its only child, of the same kind, P no equipment connection.
TDzialka* SelParentSource(TDzialka& pipe)
{
    TDzialka* parent = pipe.Parent;
    if (!parent || parent->ChildCount() != 1 || parent->ObjectKind != pipe.ObjectKind) return nullptr;
    if (pipe.IsEquipmentConnection() || !SelCompatible(pipe, *parent)) return nullptr;
    return parent;
}

void SelTakeOver(TDzialka& pipe)
{
    if (!PressureIsPipe(pipe)) return;
    if (pipe.DiameterIndex == PipeNoRow)
        if (TDzialka* parent = SelParentSource(pipe)) SelTakeRow(pipe, *parent);
    for (TDzialka* child : pipe.Children) SelTakeOver(*child);
    if (pipe.DiameterIndex != PipeNoRow || pipe.ChildCount() != 1) return;
    TDzialka* child = pipe.GetChild(0);
    if (child->ObjectKind == pipe.ObjectKind && !child->IsEquipmentConnection() && SelCompatible(pipe, *child))
        SelTakeRow(pipe, *child);
}

void SelTakeFromPartnerOrParent(TDzialka& pipe)
{
    if (!PressureIsPipe(pipe) || pipe.DiameterIndex != PipeNoRow) return;
    if (pipe.Partner) {
        if (SelCompatible(pipe, *pipe.Partner)) SelTakeRow(pipe, *pipe.Partner);
    } else if (TDzialka* parent = SelParentSource(pipe)) {
        SelTakeRow(pipe, *parent);
    }
}

} // namespace

bool TCalcObject::SelectDiameters()
{
    CalcDensity = HeatCarrierDensity(CalcMeanTemperature);
    // The selection changes rows only, never the trees: the loops are found once for both asks.
    std::vector<TOdbiornik*> loops;
    ForEachSectionOfTree(MainSupply, false, [&loops](TDzialka& s) {
        if (auto* loop = CachedCast<TOnePipeOdb>(&s)) loops.push_back(loop);
    });
    SelForEachReceiver(Document, loops, [](TOdbiornik& r) { r.MarkNoDiameter(); });
    {
        // A pipe's choice changes its row and flow, never a pipe's fittings or size mask: each
        // pipe's sizes, asked for itself and again for its counterpart, are worked out once.
        const TAdmissibleSizesKept sizesKept;
        ForEachSectionOfTree(MainSupply, true, [](TDzialka& s) {
            if (PressureIsPipe(s)) s.SelectDiameter();
        });
        ForEachSectionOfTree(MainReturn, true, [](TDzialka& s) {
            if (PressureIsPipe(s) && s.DiameterIndex == PipeNoRow) s.SelectDiameter();
        });
    }
    SelForEachReceiver(Document, loops, [](TOdbiornik& r) { r.SelectDiameter(); });
    return !Errors16().HasErrors;
}

bool TCalcObject::ReselectDiameters()
{
    for (int p = 0; p < Document.PictureCount(); ++p)
        for (const char* name : {hvlayer::SupplyPipes, hvlayer::ReturnPipes, hvlayer::OnePipePipes})
            if (TLayer16* layer = Document.Picture(p)->TypedLayer(name))
                for (int32_t i = 0; i < layer->Count(); ++i) {
                    auto* pipe = CachedCast<TPrzewod>(layer->At(i));
                    if (pipe && (pipe->Dn == 0 || pipe->Dn == static_cast<int16_t>(0x8000)) &&
                        !(pipe->StateFlags & sfFixedDiameter))
                        pipe->DiameterIndex = PipeNoRow;
                }
    for (TDzialka* root : {MainSupply, MainReturn})
        if (root) SelTakeOver(*root);
    for (TDzialka* root : {MainSupply, MainReturn})
        ForEachSectionOfTree(root, false, SelTakeFromPartnerOrParent);
    return SelectDiameters();
}
