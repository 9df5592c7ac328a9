/*
 * Answers for the physical values of one construction layer by asking its catalog material at the
 * moment of each question. The value getters mostly go through Resolve, which searches the catalog
 * again by symbol, renews the link and may overwrite the layer's type and thickness, so reading a
 * value can change the layer. GetMaterial is the cheaper way in: it trusts an existing link and
 * searches only without one. The link runs both ways: the layer registers with the material
 * through LinkMaterial and hears of its end or change in CatItemNotify. Rcor and Rpcor are plain
 * inputs to the corrected values and are not computed here.
 */
#include "catalogs/DatBCMatLayer.h"

#include "datafw/CustomCat.h"
#include "catalogs/CatBCMat.h"
#include "catalogs/CatItemModels.h"
#include "catalogs/DMCatBCMat.h"
#include "foundation/NumUtils.h"
#include "foundation/ObjCollection.h"
#include "platform/rtl/Format.h"

namespace {

bool IsSet(double v) { return v != EmptyReal; }

// δ at and below which μ counts as unbounded: 720 / 9999999.9.
constexpr double kMinDelta = 7.200000720000072e-5;
// 720 / 7.20000072e-5 is about 9999999, so the capped μ joins the computed one without a jump.
constexpr double kMiUnbounded = 9999999;
// Rp (m²·h·Pa/g) per metre of diffusion-equivalent air thickness: 10^6 / 720.
constexpr double kRpPerSd = 1388.888888888888889;

// Rounds to four decimals, so a text made here can be coarser than the number it came from.
std::string ThicknessText(double D) { return FloatToStrF(D, ffFixed, 15, 4); }

}  // namespace

TDatBCMatLayer::TDatBCMatLayer() = default;

TDatBCMatLayer::TDatBCMatLayer(TObjectStream& S) : TDatProjectItem(S)
{
    // Same order as in Store. The evaluated thickness is not in the stream: FD_D stays empty until
    // the formula is evaluated or a material with a fixed thickness is resolved.
    Id = S.ReadInteger();
    D_ForD = S.ReadStr();
    FDisplaySymbol =
        SymbolTextToDisplay(StoredSymbolLine, DM_CatBCMatLam ? DM_CatBCMatLam->Cat : nullptr);
}

TDatBCMatLayer::TDatBCMatLayer(TObjectStream& S, TLoad16 t) : TDatProjectItem(S, t)
{
    // State 0 is a definite answer; only 255 makes GetState ask the construction.
    FState = 0;
    // Zero, not empty: GetLambdacor then gives 1000000 and GetSdcor gives 0.
    Rcor = 0;
    Rpcor = 0;
    Id = S.ReadInteger();
    FD_D = S.ReadReal48();
    FDisplaySymbol = S.ReadStr();
    D_ForD = S.ReadShortStr();
    // Without a text, GetD would prefer the thickness of a model to the number just read, and
    // IsEmpty could take the layer for a blank one.
    if (D_ForD.empty() && IsSet(FD_D)) D_ForD = ThicknessText(FD_D);
    FRemarks = S.ReadShortStr();
}

// Leaves the material's user list, so that the material does not notify a layer that is gone.
TDatBCMatLayer::~TDatBCMatLayer() { LinkMaterial(nullptr); }

void TDatBCMatLayer::Store(TObjectStream& S)
{
    // Comes before the writes also because resolving can replace D_ForD with the text of a fixed
    // thickness.
    if (TCatBCMatItem0* m = GetMaterial()) m->Flags |= uint64_t{1} << 9;
    TDatProjectItem::Store(S);
    S.WriteInteger(Id);
    S.WriteStr(D_ForD);
}

void TDatBCMatLayer::StoreVersioned(TObjectStream& S)
{
    TDatProjectItem::StoreVersioned(S);
    if (TCatBCMatItem0* m = GetMaterial()) m->Flags |= uint64_t{1} << 9;
    S.WriteInteger(Id);
    // The braced list is evaluated from left to right and its order is the record's layout.
    // Unknown values are written as EmptyReal.
    for (double v : {GetD(), GetLambda(), GetDelta(), GetRo(), GetR(), Rcor, GetRp(), Rpcor, GetCW()})
        S.WriteDouble(v);
}

bool TDatBCMatLayer::IsEmpty() const { return TDatProjectItem::IsEmpty() && D_ForD.empty(); }

void TDatBCMatLayer::GetCopy(TStreamableObject*& Target) const
{
    // A target passed in must already be a TDatBCMatLayer, since the cast below does not check it.
    if (!Target) Target = new TDatBCMatLayer;
    TDatProjectItem::GetCopy(Target);
    auto& t = static_cast<TDatBCMatLayer&>(*Target);
    t.FD_D = FD_D;
    t.D_ForD = D_ForD;
    if (FModel) {
        // The model is cloned, not shared, because each layer owns and frees its own.
        TStreamableObject* copy = nullptr;
        FModel->GetCopy(copy);
        t.FModel.reset(static_cast<TDatBCMatLayerModelData*>(copy));
    } else {
        // A reused target must not keep the model it had before.
        t.FModel.reset();
    }
}

TObject* TDatBCMatLayer::GetDatModel() const { return FModel.get(); }

void TDatBCMatLayer::CreateDatModel()
{
    if (!FModel) FModel = std::make_unique<TDatBCMatLayerModelData>();
}

void TDatBCMatLayer::FreeDatModel() { FModel.reset(); }

// --- the material

void TDatBCMatLayer::LinkMaterial(TCatBCMatItem0* Item)
{
    // Resolve links on every question; this keeps a repeated find from leaving and rejoining the
    // same material.
    if (Item == FMaterial) return;
    if (FMaterial) ReleaseCatItem(FMaterial);
    FMaterial = nullptr;
    if (!Item) return;
    AcquireCatItem(Item);
    // A material that keeps no users (a predefined one) would not tell the layer before it
    // goes: it is found anew on every question instead.
    if (Item->HasUser(this)) FMaterial = Item;
}

TCatBCMatItem0* TDatBCMatLayer::Resolve()
{
    TCatBCMatItem0* found = nullptr;
    if (DM_CatBCMat) {
        // The layer's own symbol comes first, then the model's product symbol, read as a catalog
        // symbol and last as a model symbol.
        found = DM_CatBCMat->FindBySymbol(FDisplaySymbol);
        if (!found && FModel) {
            const std::string model = FModel->GetProdSymbol();
            found = DM_CatBCMat->FindBySymbol(model);
            if (!found) found = DM_CatBCMat->FindByModelSymbol(model);
        }
    }
    // Also runs when nothing was found, so a link to a material that the symbols no longer name is
    // dropped.
    LinkMaterial(found);
    if (!found) return nullptr;
    SetTyp(found->GetTyp());
    // A fixed thickness replaces what was typed: with 0.1 typed and a material fixed at 0.05, both
    // the number and the formula text change to 0.05.
    if (found->HasFixedThickness()) {
        FD_D = found->GetLayerThickness(FD_D);
        D_ForD = ThicknessText(FD_D);
    }
    return found;
}

bool TDatBCMatLayer::ResolveMaterial() { return Resolve() != nullptr; }

TCatBCMatItem0* TDatBCMatLayer::GetMaterial() { return FMaterial ? FMaterial : Resolve(); }

TCatItem* TDatBCMatLayer::GetCatItem() { return GetMaterial(); }

// An item of another class, or nil, just unlinks. The symbol is not touched here, and the next
// Resolve goes by the symbols again.
void TDatBCMatLayer::SetCatItem(TObject* Item) { LinkMaterial(dynamic_cast<TCatBCMatItem0*>(Item)); }

void TDatBCMatLayer::CatItemNotify(TLinesItem* Item, int32_t Code)
{
    if (!FMaterial || Item != FMaterial) return;
    // A material that is going needs no release, so only the pointer is cleared. A changed one is
    // left properly, and the next question looks it up afresh.
    if (Code == cinGoing)
        FMaterial = nullptr;
    else if (Code == cinChanged)
        LinkMaterial(nullptr);
}

void TDatBCMatLayer::Recompute()
{
    TDatProjectItem::Recompute();
    if (DM_CatBCMat) DM_CatBCMat->RecalculateLayer(this);
}

// --- the construction

TCustomBC0* TDatBCMatLayer::GetConstruction() const { return dynamic_cast<TCustomBC0*>(Owner); }

int32_t TDatBCMatLayer::ConstructionType() const
{
    TCustomBC0* c = GetConstruction();
    return c ? c->GetTyp() : 15;
}

int32_t TDatBCMatLayer::HumCond() const
{
    TCustomBC0* c = GetConstruction();
    return c ? c->GetHumCond() : hcNormal;
}

int32_t TDatBCMatLayer::IndexInCollection() const { return Collection ? Collection->IndexOf(this) : -1; }

int32_t TDatBCMatLayer::GetState()
{
    if (FState != 255) return FState;
    TCustomBC0* c = GetConstruction();
    return c && c->GetExisting() ? 1 : 0;
}

std::string TDatBCMatLayer::GetCatSymbol()
{
    TCatBCMatItem0* m = GetMaterial();
    return m ? m->GetCatSymbol() : std::string();
}

std::string TDatBCMatLayer::GetDisplaySymbol()
{
    TCatBCMatItem0* m = GetMaterial();
    std::string s = m ? m->GetDisplaySymbol() : TDatProjectItem::GetDisplaySymbol();
    // The product symbol of the model is the last resort, after the material's symbol and the
    // stored one.
    return s.empty() && FModel ? FModel->GetProdSymbol() : s;
}

std::string_view TDatBCMatLayer::DisplaySymbolView(std::string& Scratch)
{
    // The view points into Scratch and holds only while the caller keeps that string unchanged.
    Scratch = GetDisplaySymbol();
    return Scratch;
}

// --- values

double TDatBCMatLayer::GetD_D()
{
    TCatBCMatItem0* m = Resolve();
    return m ? m->GetLayerThickness(FD_D) : FD_D;
}

double TDatBCMatLayer::GetD()
{
    if (D_ForD.empty() && FModel) return FModel->GetThickness();
    return GetD_D();
}

int32_t TDatBCMatLayer::GetDInt()
{
    const double d = GetD();
    // In units of 1/100000: 0.25 gives 25000.
    return IsSet(d) ? RealToIntChecked(d * 100000) : EmptyInt;
}

double TDatBCMatLayer::GetLambda()
{
    TCatBCMatItem0* m = Resolve();
    return m ? m->GetLambda(HumCond()) : EmptyReal;
}

double TDatBCMatLayer::GetDelta()
{
    TCatBCMatItem0* m = Resolve();
    return m ? m->GetDelta(HumCond()) : EmptyReal;
}

double TDatBCMatLayer::GetMi()
{
    if (!Resolve()) return EmptyReal;
    const double delta = GetDelta();
    // For example, δ = 36 gives 720 / 36 = 20.
    return delta > kMinDelta ? kAirDelta / delta : kMiUnbounded;
}

double TDatBCMatLayer::GetRo()
{
    TCatBCMatItem0* m = Resolve();
    return m ? m->GetRo() : EmptyReal;
}

double TDatBCMatLayer::GetCW()
{
    TCatBCMatItem0* m = Resolve();
    return m ? m->GetCW() : EmptyReal;
}

double TDatBCMatLayer::GetR()
{
    TCatBCMatItem0* m = Resolve();
    // Takes the thickness from GetD, so a model's thickness counts while the formula is empty. A
    // layer outside a collection passes index -1.
    return m ? m->GetR(ConstructionType(), HumCond(), GetD(), Collection, IndexInCollection()) : EmptyReal;
}

double TDatBCMatLayer::GetRp()
{
    TCatBCMatItem0* m = Resolve();
    return m ? m->GetRp(ConstructionType(), HumCond(), GetD(), Collection, IndexInCollection()) : EmptyReal;
}

double TDatBCMatLayer::GetSd()
{
    const double rp = GetRp();
    // For example, 2777.8 / 1388.9 gives 2 m of air.
    return IsSet(rp) ? rp / kRpPerSd : EmptyReal;
}

double TDatBCMatLayer::GetSdcor() const { return IsSet(Rpcor) ? Rpcor / kRpPerSd : EmptyReal; }

double TDatBCMatLayer::GetLambdacor()
{
    const double d = GetD();
    return IsSet(d) && IsSet(Rcor) && Rcor != 0 ? d / Rcor : 1000000;
}

double TDatBCMatLayer::GetLambdaEq()
{
    const double lambda = GetLambda();
    if (IsSet(lambda)) return lambda;
    const double d = GetD();
    const double r = GetR();
    // For example, 0.12 / 0.15 gives 0.8. A zero resistance gives no value, unlike in
    // GetLambdacor.
    return IsSet(d) && IsSet(r) && r != 0 ? d / r : EmptyReal;
}

std::string TDatBCMatLayer::GetModelDescription() const
{
    const TCatMatGBXMLData* data = FModel ? FModel->GetMatData() : nullptr;
    return data ? data->Text2 : std::string();
}
