/*
 * Keeps a heated floor as two layer lists around a pipe coil, and turns it into plain values from
 * which CalcUFRadiator computes the heat output. Layers work through their owner, so loading,
 * copying and setting the catalog each end in or include AdoptLayers. The item's type word is
 * shared state: it is switched to the heat flow direction while one side's layers are read and
 * then put back. Current records are read and written through the catalog module's item record,
 * while pipes and materials come from their own catalog modules.
 */
#include "catalogs/CatUFRadiators.h"

#include "datafw/CatLookUp.h"
#include "catalogs/CatBCMat.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/DMCatBCMat.h"
#include "catalogs/DMCatPipes.h"
#include "catalogs/DMCatUFRadiators.h"
#include "datafw/JwDB.h"
#include "catalogs/DatBCMatLayer.h"
#include "foundation/ObjCollection.h"
#include "foundation/ObjStream.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int32_t HeatUpwards = 8;    // a ceiling giving heat upwards
constexpr int32_t HeatDownwards = 7;  // heat downwards

TDatBCMatLayer* LayerAt(const TObjectCollection& Layers, int32_t i)
{
    // Null for an entry of another type; callers skip it.
    return dynamic_cast<TDatBCMatLayer*>(Layers.At(i));
}

// The item record that writes and reads the item's values.
TJwDBRecord& ItemRecord()
{
    if (!DM_CatUFRadiators) throw EObjectStream("The underfloor radiator catalog is not open.");
    return *DM_CatUFRadiators->R_CatItem;
}

}  // namespace

TCatUFRadiatorItem::TCatUFRadiatorItem()
    : FTop(std::make_unique<TObjectCollection>()), FBottom(std::make_unique<TObjectCollection>())
{
    SetTyp(ItemType);
}

// The comma expression reads and drops a leading integer before the base class sees the stream.
// The other reads without a target likewise only keep the position right, so none may be removed
// or moved.
TCatUFRadiatorItem::TCatUFRadiatorItem(TObjectStream& S, TLoad16 t) : TCustomBC0((S.ReadInteger(), S), t)
{
    SetLocation(S.ReadSmallIntEx());
    SetHumCond(S.ReadShortInt());
    S.ReadReal48();
    S.ReadReal48();
    Bmin = S.ReadReal48();
    Bmax = S.ReadReal48();
    Bstep = S.ReadReal48();
    DnMin = S.ReadSmallIntEx();
    DnMax = S.ReadSmallIntEx();
    Lmax = S.ReadReal48();
    SetPipeSymbol(S.ReadShortStr());
    FTop = std::make_unique<TObjectCollection>(S, t);
    S.ReadWord();
    FBottom = std::make_unique<TObjectCollection>(S, t);
    S.ReadWord();
    S.ReadShortStr();
    // The order of the pointers is the order of the texts in the record.
    for (std::string* text : {&ForBmin, &ForBmax, &ForBstep, &ForDnMin, &ForDnMax}) *text = S.ReadShortStr();
    S.ReadShortStr();
    ForLmax = S.ReadShortStr();
    SetTyp(ItemType);
    // Possible only now that both lists exist.
    AdoptLayers();
}

TCatUFRadiatorItem::TCatUFRadiatorItem(TObjectStream& S) : TCustomBC0(S)
{
    // The values stand before the two lists, in the order Store writes them; changing one side
    // means changing the other.
    ItemRecord().LoadValuesFor(S, this, false, false, false);
    FTop = std::make_unique<TObjectCollection>(S);
    FBottom = std::make_unique<TObjectCollection>(S);
    SetTyp(ItemType);
    AdoptLayers();
}

TCatUFRadiatorItem::~TCatUFRadiatorItem() = default;

void TCatUFRadiatorItem::Store(TObjectStream& S)
{
    TCustomBC0::Store(S);
    ItemRecord().StoreValuesFor(S, this);
    FTop->Store(S);
    FBottom->Store(S);
}

void TCatUFRadiatorItem::RefreshDerivedData()
{
    // The item's own formulas come first, then the layers. Without the catalog module only the
    // layers are recomputed.
    if (DM_CatUFRadiators) DM_CatUFRadiators->R_CatItem->RecalculateFor(this);
    for (TObjectCollection* list : {FTop.get(), FBottom.get()})
        for (int32_t i = 0; i < list->Count(); ++i)
            if (TDatBCMatLayer* layer = LayerAt(*list, i)) layer->Recompute();
}

void TCatUFRadiatorItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatUFRadiatorItem;
    TCustomBC0::GetCopy(Target);
    // The cast is unchecked, so a target passed in must already be a TCatUFRadiatorItem.
    auto& t = static_cast<TCatUFRadiatorItem&>(*Target);
    t.FPipeSymbol = FPipeSymbol;
    t.FLocation = FLocation;
    t.Bmin = Bmin, t.ForBmin = ForBmin, t.Bmax = Bmax, t.ForBmax = ForBmax;
    t.Bstep = Bstep, t.ForBstep = ForBstep, t.Lmax = Lmax, t.ForLmax = ForLmax;
    t.DnMin = DnMin, t.ForDnMin = ForDnMin, t.DnMax = DnMax, t.ForDnMax = ForDnMax;
    t.CalcMethod = CalcMethod;
    t.ENRadiatorType = ENRadiatorType;
    t.ENL = ENL, t.ForENL = ForENL, t.ENSWL = ENSWL, t.ForENSWL = ForENSWL;
    t.ENLambdaWL = ENLambdaWL, t.ForENLambdaWL = ForENLambdaWL;
    // Each pair joins a source list with the pointer that is to own its copy; reset frees the list
    // the target had before.
    for (auto [from, to] : {std::pair{FTop.get(), &t.FTop}, std::pair{FBottom.get(), &t.FBottom}}) {
        TStreamableObject* copy = nullptr;
        from->GetCopy(copy);
        to->reset(static_cast<TObjectCollection*>(copy));
    }
    // The copied layers must refer to the target and its lists, not to this item.
    t.AdoptLayers();
}

void TCatUFRadiatorItem::Pack()
{
    TCustomBC0::Pack();
    FTop->Pack();
    FBottom->Pack();
}

void TCatUFRadiatorItem::SetCat(TCustomCat* Cat)
{
    TCustomBC0::SetCat(Cat);
    // Done before the loop below asks the layers for their materials.
    AdoptLayers();
    // The materials of the layers join the materials in use.
    if (!DM_CatBCMat || !DM_CatBCMat->LUp_UsedMat) return;
    for (TObjectCollection* list : {FTop.get(), FBottom.get()})
        for (int32_t i = 0; i < list->Count(); ++i)
            if (TDatBCMatLayer* layer = LayerAt(*list, i))
                if (TCatBCMatItem0* material = layer->GetMaterial()) DM_CatBCMat->LUp_UsedMat->AddChosenItem(material);
}

// Sets both back references of each layer. It must run again whenever a list is replaced, since
// Collection points at the list object itself.
void TCatUFRadiatorItem::AdoptLayers()
{
    for (TObjectCollection* list : {FTop.get(), FBottom.get()})
        for (int32_t i = 0; i < list->Count(); ++i)
            if (TDatBCMatLayer* layer = LayerAt(*list, i)) {
                layer->SetOwner(this);
                layer->Collection = list;
            }
}

void TCatUFRadiatorItem::SetPipeSymbol(const std::string& Value) { FPipeSymbol = Trim(Value); }

TCatPipeItem* TCatUFRadiatorItem::PipeItem()
{
    TCatPipeItem* pipe = nullptr;
    // A missing symbol, a closed pipe catalog and a failed search all give the same null.
    if (FPipeSymbol.empty() || !DM_CatPipes || !DM_CatPipes->FindPipeEx(FPipeSymbol, pipe)) return nullptr;
    return pipe;
}

int32_t TCatUFRadiatorItem::GetLocation() const { return ByteToInt(FLocation); }

void TCatUFRadiatorItem::SetLocation(int32_t Value) { FLocation = IntToByte(Value); }

// Sums one side's resistances with the type word set to the given direction, which the layers see
// through their owner.
double TCatUFRadiatorItem::LayerSum(TObjectCollection& Layers, int32_t Type)
{
    SetTyp(Type);
    double sum = 0;
    bool any = false;
    for (int32_t i = 0; i < Layers.Count(); ++i)
        if (TDatBCMatLayer* layer = LayerAt(Layers, i)) {
            const double r = layer->GetR();
            // Layers without a resistance are left out rather than spoiling the sum: 0.05, empty,
            // 0.10 gives 0.15. The flag keeps a true sum of 0 apart from no value at all.
            if (r == EmptyReal) continue;
            sum += r;
            any = true;
        }
    SetTyp(ItemType);
    return any ? sum : EmptyReal;
}

double TCatUFRadiatorItem::RTop() { return LayerSum(*FTop, HeatUpwards); }

double TCatUFRadiatorItem::RBottom() { return LayerSum(*FBottom, HeatDownwards); }

bool TCatUFRadiatorItem::IsCalculable()
{
    // Evaluated left to right, so the layers are summed only once a pipe and a location are there.
    return PipeItem() && GetLocation() != EmptyInt && RTop() != EmptyReal && RBottom() != EmptyReal;
}

// Takes a snapshot, so the calculation itself needs neither the catalogs nor the layer objects.
TUFConstructionValues TCatUFRadiatorItem::Values()
{
    TUFConstructionValues v;
    if (TCatPipeItem* pipe = PipeItem()) {
        v.PipeFound = true;
        v.LambdaP = pipe->Lambda;
        // Both lists are filled together, so one size index fits the outer and the inner diameter.
        for (int32_t i = 0; i < pipe->DnCount(); ++i) {
            v.Dout.push_back(pipe->DoutOf(i));
            v.Dins.push_back(pipe->DinsOf(i));
        }
    }
    auto side = [this](TObjectCollection& Layers, int32_t Type) {
        SetTyp(Type);
        std::vector<TUFLayerValues> out;
        for (int32_t i = 0; i < Layers.Count(); ++i) {
            TDatBCMatLayer* layer = LayerAt(Layers, i);
            // Skipped entries leave no gap, so positions in the result can differ from those in
            // the list.
            if (!layer) continue;
            TUFLayerValues l;
            TCatBCMatItem0* m = layer->GetMaterial();
            // The null test comes first, so a layer whose material was not found is told apart
            // from one of another kind.
            l.Kind = !m                                        ? TUFLayerValues::Unresolved
                     : dynamic_cast<TCatBCMatLamItem*>(m)      ? TUFLayerValues::LambdaMaterial
                     : dynamic_cast<TCatBCMatRItem*>(m)        ? TUFLayerValues::ResistanceMaterial
                                                               : TUFLayerValues::OtherMaterial;
            l.D = layer->GetD();
            // Has to be read before the type word is put back, because the resistance depends on
            // the direction.
            l.R = layer->GetR();
            l.Lambda = layer->GetLambda();
            l.Lambdacor = layer->GetLambdacor();
            out.push_back(l);
        }
        SetTyp(ItemType);
        return out;
    };
    // The sides must be read one after the other, as both use the same type word.
    v.Top = side(*FTop, HeatUpwards);
    v.Bottom = side(*FBottom, HeatDownwards);
    v.Location = GetLocation();
    v.CalcMethod = CalcMethod;
    v.ENRadiatorType = ENRadiatorType;
    v.ENL = ENL;
    v.ENSWL = ENSWL;
    v.ENLambdaWL = ENLambdaWL;
    return v;
}

void TCatUFRadiatorItem::Calc(uint8_t DnIndex, double& qTop, double Ts, double dT, double TiTop, double TiBottom,
                              double B, double& qBottom, double& alphaTop, double& alphaBottom, double& tFloor,
                              double& tCeiling)
{
    // Starts with empty outputs, and all six are copied out below, so a value that was not
    // computed replaces the caller's old one with empty.
    TUFHeatOutput out;
    CalcUFRadiator(Values(), DnIndex, out, Ts, dT, TiTop, TiBottom, B);
    qTop = out.qTop;
    qBottom = out.qBottom;
    alphaTop = out.alphaTop;
    alphaBottom = out.alphaBottom;
    tFloor = out.tFloor;
    tCeiling = out.tCeiling;
}
