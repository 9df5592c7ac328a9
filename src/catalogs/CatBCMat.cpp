/*
 * Implements the building materials of the catalog: their stream records, copying, text search and
 * resistances. Materials described by conductivity divide the thickness by it, materials described
 * by resistance return stored values, and air layers read a table by heat-flow direction. Stream
 * constructors and Store form pairs whose field order must agree, with the base class's part
 * first. In copying, the concrete class creates a missing target and the bases fill in their
 * share. Init registers the classes and creates the file signatures, which Done releases.
 */
#include "catalogs/CatBCMat.h"

#include <span>

#include "catalogs/CatItemModels.h"
#include "catalogs/DatBCMatLayer.h"
#include "foundation/FileRoutines.h"
#include "foundation/FileVerInfo.h"
#include "foundation/ObjStream.h"
#include "foundation/Utils16.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

// EmptyReal is a marker that is assigned, not calculated, so an exact comparison is enough.
bool IsSet(double v) { return v != EmptyReal; }

// Air-layer tables: thicknesses (m) and resistances (m²·K/W) by heat-flow direction.
enum TFlowDir { fdUp, fdHorizontal, fdDown, fdNone };

// The result also serves as the index into R and N of an air table. fdNone has no column there and
// must be turned away before indexing.
TFlowDir FlowDirection(int32_t ConstructionType)
{
    switch (ConstructionType) {
    case 4: case 8: case 10: case 11: case 12: return fdUp;
    case 5: case 6: case 7: case 9: case 16: return fdDown;
    case 13: case 14: case 15: return fdHorizontal;
    default: return fdNone;
    }
}

// The three directions share the thicknesses in D, and N tells how many leading entries of D a
// column covers. In set A the upward column has 5 entries and so ends at 0.015 m with 0.16, while
// the downward one has 9 and runs to 0.3 m with 0.23.
struct TAirTable {
    std::span<const double> D;
    std::span<const double> R[3];  // up, horizontal, down
    int N[3];
};

constexpr double kDA[] = {0, 0.005, 0.007, 0.01, 0.015, 0.025, 0.05, 0.1, 0.3};
constexpr double kRAUp[] = {0, 0.11, 0.13, 0.15, 0.16};
constexpr double kRAHor[] = {0, 0.11, 0.13, 0.15, 0.17, 0.18};
constexpr double kRADown[] = {0, 0.11, 0.13, 0.15, 0.17, 0.19, 0.21, 0.22, 0.23};
constexpr double kDB[] = {0, 0.005, 0.01, 0.02, 0.03, 0.04, 0.05, 0.07, 0.1, 0.15, 0.2};
constexpr double kRBUp[] = {0, 0.10, 0.13, 0.14, 0.14, 0.15};
constexpr double kRBHor[] = {0, 0.11, 0.14, 0.17, 0.17};
constexpr double kRBDown[] = {0, 0.11, 0.15, 0.18, 0.20, 0.21, 0.22, 0.22, 0.23, 0.23, 0.24};

// The counts repeat the lengths of the arrays, in the order up, horizontal, down; lengthening a
// column means raising its count as well.
const TAirTable kSetA{kDA, {kRAUp, kRAHor, kRADown}, {5, 6, 9}};
const TAirTable kSetB{kDB, {kRBUp, kRBHor, kRBDown}, {6, 5, 11}};

std::unique_ptr<TFileVerInfo> gLamSignature;
std::unique_ptr<TFileVerInfo> gRSignature;

}  // namespace

double AirLayerResistance(int32_t ConstructionType, int32_t, double D, double)
{
    // A missing thickness or construction type, or a type without a direction, gives the empty
    // value. The humidity condition and the last parameter have no influence.
    if (!IsSet(D) || ConstructionType == EmptyInt) return EmptyReal;
    const TFlowDir dir = FlowDirection(ConstructionType);
    if (dir == fdNone) return EmptyReal;
    // The norm picks the set. For a gap of 0.02 m in set B the table holds 0.14 up, 0.17
    // horizontal and 0.18 down, so type 4 gets 0.14 and type 5 gets 0.18.
    const TAirTable& t = BCMatUNorm() == 1 ? kSetA : kSetB;
    return TableInterpolate16(t.D, t.R[dir], t.N[dir], D);
}

// --- TCustomBC0

TCustomBC0::TCustomBC0(TObjectStream& S) : TSDPPicCatItem(S)
{
    // The byte travels as a signed number: 255 is written as -1, and the cast turns it back into
    // 255.
    FHumCond = static_cast<uint8_t>(S.ReadShortInt());
    FCatSymbol = S.ReadStr();
}

void TCustomBC0::Store(TObjectStream& S)
{
    TSDPPicCatItem::Store(S);
    S.WriteShortInt(static_cast<int8_t>(FHumCond));
    S.WriteStr(FCatSymbol);
}

void TCustomBC0::StoreVersioned(TObjectStream& S)
{
    // This layout differs from Store: the symbol comes before the humidity condition and a version
    // number closes the record, so the stream constructor above cannot read it.
    TSDPPicCatItem::StoreVersioned(S);
    S.WriteStr(FCatSymbol);
    S.WriteShortInt(static_cast<int8_t>(FHumCond));
    // The construction's record version.
    S.WriteShortInt(1);
}

bool TCustomBC0::IsEmpty() const
{
    // The cast only serves to call GetTyp on a const object; nothing is changed.
    auto& self = const_cast<TCustomBC0&>(*this);
    return TSDPPicCatItem::IsEmpty() && self.GetTyp() == EmptyInt && FCatSymbol.empty() && FHumCond == 0;
}

void TCustomBC0::GetCopy(TStreamableObject*& Target) const
{
    // This level creates no target of its own, and the cast below relies on Target being a
    // TCustomBC0 or a class derived from it.
    TSDPPicCatItem::GetCopy(Target);
    auto& t = static_cast<TCustomBC0&>(*Target);
    t.FHumCond = FHumCond;
    t.FCatSymbol = FCatSymbol;
}

bool TCustomBC0::MatchesText(const std::string& Text, uint32_t Options, uint64_t Data)
{
    if (TSDPPicCatItem::MatchesText(Text, Options, Data)) return true;
    // Bit value 8 in Data brings the catalog symbol into the search; the low three bits of Options
    // go to TextMatches as its mode.
    return (Data & 8) && TextMatches(Text, FCatSymbol, static_cast<int>(Options & 7));
}

void TCustomBC0::SetHumCond(int32_t Value) { FHumCond = IntToByte(Value); }

void TCustomBC0::SetCatSymbol(const std::string& Value) { FCatSymbol = Trim(Value); }

void TCustomBC0::SetErrorLevel(int32_t Value) { FErrorLevel = IntToByte(Value); }

// --- TCatBCMatItem0

TCatBCMatItem0::TCatBCMatItem0() = default;

TCatBCMatItem0::TCatBCMatItem0(TObjectStream& S) : TSDPPicCatItem(S)
{
    FDataSource = static_cast<uint8_t>(S.ReadShortInt());
    // The flag byte exists only in streams with ExtFlag. The order of the test matters: without
    // ExtFlag nothing may be read, or the following fields would shift.
    if (S.ExtFlag && S.ReadBoolean()) FModel = std::make_unique<TCatMatItemModel>(S);
}

TCatBCMatItem0::TCatBCMatItem0(TObjectStream& S, TLoad16 t) : TSDPPicCatItem(S, t) {}

TCatBCMatItem0::~TCatBCMatItem0() = default;

void TCatBCMatItem0::Store(TObjectStream& S)
{
    TSDPPicCatItem::Store(S);
    S.WriteShortInt(static_cast<int8_t>(FDataSource));
    // Mirrors the constructor: without ExtFlag neither the flag byte nor the model is written, so
    // a model is lost in such a stream.
    if (!S.ExtFlag) return;
    S.WriteByte(FModel ? 1 : 0);
    if (FModel) FModel->Store(S);
}

void TCatBCMatItem0::GetCopy(TStreamableObject*& Target) const
{
    TSDPPicCatItem::GetCopy(Target);
    auto& t = static_cast<TCatBCMatItem0&>(*Target);
    t.FDataSource = FDataSource;
    // The model is cloned, not shared, since each item owns its own. Without a model the target's
    // is dropped, so a reused target keeps no stale data.
    if (FModel) {
        TStreamableObject* copy = nullptr;
        FModel->GetCopy(copy);
        t.FModel.reset(static_cast<TCatMatItemModel*>(copy));
    } else {
        t.FModel.reset();
    }
}

// Here 255 stands for a data source that is not set.
bool TCatBCMatItem0::IsEmpty() const { return TSDPPicCatItem::IsEmpty() && FDataSource == 255; }

TObject* TCatBCMatItem0::GetDatModel() const { return FModel.get(); }

void TCatBCMatItem0::CreateDatModel()
{
    // An existing model is kept, so repeated calls lose no data.
    if (!FModel) FModel = std::make_unique<TCatMatItemModel>();
}

void TCatBCMatItem0::FreeDatModel() { FModel.reset(); }

std::string TCatBCMatItem0::GetDescription()
{
    // The model's texts count only while the item has no description of its own. Text2 leads:
    // "Brick" there and "red" in Text1 give "Brick red", and an empty Text1 adds no trailing
    // blank.
    if (GetD_Description().empty() && FModel) {
        if (const TCatMatGBXMLData* data = FModel->GetMatData())
            return data->Text1.empty() ? data->Text2 : data->Text2 + " " + data->Text1;
    }
    return TSDPPicCatItem::GetDescription();
}

std::string TCatBCMatItem0::GetDisplaySymbol()
{
    std::string s = TSDPPicCatItem::GetDisplaySymbol();
    return s.empty() ? GetModelSymbol() : s;
}

std::string_view TCatBCMatItem0::DisplaySymbolView(std::string& Scratch)
{
    // The view points into Scratch, so it holds only as long as the caller keeps that string alive
    // and unchanged.
    Scratch = GetDisplaySymbol();
    return Scratch;
}

void TCatBCMatItem0::SetDataSource(int32_t Value) { FDataSource = IntToByte(Value); }

// --- TCatBCMatItem

TCatBCMatItem::TCatBCMatItem() { SetTyp(EmptyInt); }

TCatBCMatItem::TCatBCMatItem(TObjectStream& S) : TCatBCMatItem0(S)
{
    FCatSymbol = S.ReadStr();
    FRoughness = static_cast<uint8_t>(S.ReadShortInt());
    // The list order is the record order and must match the one in Store. The values carry no
    // tags, so a swap would go unnoticed and mix up properties.
    for (double* v : {&AbsS, &AbsT, &Trans, &TransS, &Ref, &RefFactor, &ShadingFactor, &Ro, &CW, &D})
        *v = S.ReadDouble();
}

TCatBCMatItem::TCatBCMatItem(TObjectStream& S, TLoad16 t) : TCatBCMatItem0(S, t) {}

void TCatBCMatItem::Store(TObjectStream& S)
{
    TCatBCMatItem0::Store(S);
    S.WriteStr(FCatSymbol);
    S.WriteShortInt(static_cast<int8_t>(FRoughness));
    for (double v : {AbsS, AbsT, Trans, TransS, Ref, RefFactor, ShadingFactor, Ro, CW, D}) S.WriteDouble(v);
}

void TCatBCMatItem::GetCopy(TStreamableObject*& Target) const
{
    TCatBCMatItem0::GetCopy(Target);
    auto& t = static_cast<TCatBCMatItem&>(*Target);
    // TakeDataFrom brings the type and the physical values; the catalog symbol and the error level
    // belong to a full copy and are added here.
    t.TakeDataFrom(*this);
    t.SetTyp(const_cast<TCatBCMatItem*>(this)->GetTyp());
    t.FCatSymbol = FCatSymbol;
    t.FErrorLevel = FErrorLevel;
}

// Takes over physical data without identity: the target keeps its symbols, description and model.
// Derived classes extend this with their own values.
void TCatBCMatItem::TakeDataFrom(const TCatBCMatItem& Source)
{
    SetTyp(const_cast<TCatBCMatItem&>(Source).GetTyp());
    FRoughness = Source.FRoughness;
    AbsS = Source.AbsS;
    AbsT = Source.AbsT;
    Trans = Source.Trans;
    TransS = Source.TransS;
    Ref = Source.Ref;
    RefFactor = Source.RefFactor;
    ShadingFactor = Source.ShadingFactor;
    Ro = Source.Ro;
    CW = Source.CW;
    D = Source.D;
}

bool TCatBCMatItem::IsEmpty() const
{
    // The unset roughness is 255, not 0, so an item with roughness 0 counts as filled.
    if (!TCatBCMatItem0::IsEmpty() || !FCatSymbol.empty() || FRoughness != 255) return false;
    for (double v : {AbsS, AbsT, Trans, TransS, Ref, RefFactor, ShadingFactor, Ro, CW, D})
        if (IsSet(v)) return false;
    return true;
}

bool TCatBCMatItem::MatchesText(const std::string& Text, uint32_t Options, uint64_t Data)
{
    if (TCatBCMatItem0::MatchesText(Text, Options, Data)) return true;
    return (Data & 8) && TextMatches(Text, FCatSymbol, static_cast<int>(Options & 7));
}

void TCatBCMatItem::SetRoughness(int32_t Value) { FRoughness = IntToByte(Value); }

void TCatBCMatItem::SetCatSymbol(const std::string& Value) { FCatSymbol = Trim(Value); }

void TCatBCMatItem::SetErrorLevel(int32_t Value) { FErrorLevel = IntToByte(Value); }

// --- TCatBCMatLamItem

TCatBCMatLamItem::TCatBCMatLamItem(TObjectStream& S) : TCatBCMatItem(S)
{
    for (double* v : {&LamSW, &D_LamW, &DeltaSW, &D_DeltaW}) *v = S.ReadDouble();
    // An item that is not predefined becomes visible on reading, whatever the record said.
    if (!GetPredefinied()) SetVisible(true);
}

TCatBCMatLamItem::TCatBCMatLamItem(TObjectStream& S, TLoad16 t) : TCatBCMatItem(S, t)
{
    SetTyp(EmptyInt);
    SetPredefinied(S.ReadByte() != 0);
    LamSW = S.ReadReal48();
    D_LamW = S.ReadReal48();
    Ro = S.ReadReal48();
    // The fourth number and the closing word are read only to bring the stream to the end of the
    // record. DeltaSW and D_DeltaW have no place in it and keep their initial values.
    S.ReadReal48();
    S.ReadWord();
}

void TCatBCMatLamItem::Store(TObjectStream& S)
{
    TCatBCMatItem::Store(S);
    for (double v : {LamSW, D_LamW, DeltaSW, D_DeltaW}) S.WriteDouble(v);
}

void TCatBCMatLamItem::Store16(TObjectStream& S)
{
    TCatBCMatItem::Store16(S);
    // The byte sits where the older constructor reads the predefined flag, so items written this
    // way come back as predefined. Four numbers and a word must follow, as that constructor
    // expects.
    S.WriteByte(1);
    for (double v : {LamSW, GetLamW(), Ro, D}) S.WriteReal48(v);
    S.WriteWord(0);
}

void TCatBCMatLamItem::GetCopy(TStreamableObject*& Target) const
{
    // A target is created only if none was passed; one that is passed must already be of this
    // class because of the cast below.
    if (!Target) Target = new TCatBCMatLamItem;
    TCatBCMatItem::GetCopy(Target);
    static_cast<TCatBCMatLamItem&>(*Target).TakeDataFrom(*this);
}

void TCatBCMatLamItem::TakeDataFrom(const TCatBCMatItem& Source)
{
    TCatBCMatItem::TakeDataFrom(Source);
    // A source of another kind still gives its common values, but the cast yields null and the
    // conductivity and diffusion values here stay as they were.
    if (const auto* s = dynamic_cast<const TCatBCMatLamItem*>(&Source)) {
        LamSW = s->LamSW;
        D_LamW = s->D_LamW;
        DeltaSW = s->DeltaSW;
        D_DeltaW = s->D_DeltaW;
    }
}

bool TCatBCMatLamItem::IsEmpty() const
{
    return TCatBCMatItem::IsEmpty() && !IsSet(LamSW) && !IsSet(D_LamW) && !IsSet(DeltaSW) && !IsSet(D_DeltaW);
}

double TCatBCMatLamItem::GetLambda(int32_t HumCond) const
{
    // Conditions other than normal and humid give the empty value; there is no fallback to normal.
    if (HumCond == hcNormal) return LamSW;
    if (HumCond == hcHumid) return GetLamW();
    return EmptyReal;
}

double TCatBCMatLamItem::GetDelta(int32_t HumCond) const
{
    if (HumCond == hcNormal) return DeltaSW;
    if (HumCond == hcHumid) return GetDeltaW();
    return EmptyReal;
}

double TCatBCMatLamItem::GetR(int32_t, int32_t HumCond, double Thickness, TObjectCollection*, int32_t) const
{
    if (!IsSet(Thickness) || HumCond == EmptyInt) return EmptyReal;
    const double lambda = GetLambda(HumCond);
    // Thickness over conductivity: 0.25 m at 0.5 W/(m·K) gives 0.5 m²·K/W. An unset, zero or
    // negative conductivity gives the empty value instead of a division.
    return IsSet(lambda) && lambda > 0 ? Thickness / lambda : EmptyReal;
}

double TCatBCMatLamItem::GetRp(int32_t, int32_t HumCond, double Thickness, TObjectCollection*, int32_t) const
{
    if (!IsSet(Thickness) || HumCond == EmptyInt) return EmptyReal;
    const double delta = GetDelta(HumCond);
    // The factor 1e6 belongs to the scale in which delta is kept: 0.1 m at a delta of 20 gives 0.1
    // / 20 * 1e6 = 5000.
    return IsSet(delta) && delta > 0 ? Thickness / delta * 1e6 : EmptyReal;
}

// --- TCatBCMatRItem

TCatBCMatRItem::TCatBCMatRItem(TObjectStream& S) : TCatBCMatItem(S)
{
    for (double* v : {&RSW, &D_RW, &RPSW, &D_RPW}) *v = S.ReadDouble();
}

TCatBCMatRItem::TCatBCMatRItem(TObjectStream& S, TLoad16 t) : TCatBCMatItem(S, t)
{
    SetTyp(EmptyInt);
    SetPredefinied(S.ReadByte() != 0);
    RSW = S.ReadReal48();
    D_RW = S.ReadReal48();
    D = S.ReadReal48();
    // The closing word is not used, but it has to be consumed for the stream to stand at the end
    // of the record.
    S.ReadWord();
}

void TCatBCMatRItem::Store(TObjectStream& S)
{
    TCatBCMatItem::Store(S);
    for (double v : {RSW, D_RW, RPSW, D_RPW}) S.WriteDouble(v);
}

void TCatBCMatRItem::Store16(TObjectStream& S)
{
    TCatBCMatItem::Store16(S);
    S.WriteByte(1);
    // Three numbers here, not four as for the conductivity materials; the older constructor of
    // this class reads exactly as many.
    for (double v : {RSW, GetRW(), D}) S.WriteReal48(v);
    S.WriteWord(0);
}

void TCatBCMatRItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatBCMatRItem;
    TCatBCMatItem::GetCopy(Target);
    static_cast<TCatBCMatRItem&>(*Target).TakeDataFrom(*this);
}

void TCatBCMatRItem::TakeDataFrom(const TCatBCMatItem& Source)
{
    TCatBCMatItem::TakeDataFrom(Source);
    // Resistances are taken only from a source of this class; from other materials just the common
    // values arrive.
    if (const auto* s = dynamic_cast<const TCatBCMatRItem*>(&Source)) {
        RSW = s->RSW;
        D_RW = s->D_RW;
        RPSW = s->RPSW;
        D_RPW = s->D_RPW;
    }
}

bool TCatBCMatRItem::IsEmpty() const
{
    return TCatBCMatItem::IsEmpty() && !IsSet(RSW) && !IsSet(D_RW) && !IsSet(RPSW) && !IsSet(D_RPW);
}

double TCatBCMatRItem::GetDelta(int32_t HumCond) const
{
    // Turns the vapour resistance back into delta with the item's own thickness: D = 0.1 and a
    // resistance of 5000 give 0.1 / 5000 * 1e6 = 20. Without a thickness or a positive resistance
    // the result is empty.
    const double z = HumCond == hcHumid ? GetRPW() : RPSW;
    return IsSet(z) && z > 0 && IsSet(D) ? D / z * 1e6 : EmptyReal;
}

double TCatBCMatRItem::GetR(int32_t, int32_t HumCond, double, TObjectCollection*, int32_t) const
{
    // The resistance belongs to the product as a whole, so the thickness passed in is ignored.
    // Unlike the conductivity materials, a set condition other than humid counts as normal.
    if (HumCond == EmptyInt) return EmptyReal;
    return HumCond == hcHumid ? GetRW() : RSW;
}

double TCatBCMatRItem::GetRp(int32_t, int32_t HumCond, double, TObjectCollection*, int32_t) const
{
    if (HumCond == EmptyInt) return EmptyReal;
    return HumCond == hcHumid ? GetRPW() : RPSW;
}

// --- air layers

TCatBCMatWPItem::TCatBCMatWPItem() { MakeAirLayer(1596, 1597, 1598, mtAirLayer); }

// The type is set after the base has read its part, so it depends on the class and not on what the
// record held.
TCatBCMatWPItem::TCatBCMatWPItem(TObjectStream& S) : TCatBCMatItem0(S) { SetTyp(mtAirLayer); }

TCatBCMatWPItem::TCatBCMatWPItem(TObjectStream& S, TLoad16 t) : TCatBCMatItem0(S, t) { SetTyp(mtAirLayer); }

void TCatBCMatWPItem::MakeAirLayer(uint32_t SymbolId, uint32_t DisplayId, uint32_t DescriptionId, int32_t Type)
{
    // The default constructors of the derived air layers run the base constructor first and then
    // call this again, so their own texts and type replace the ones set before.
    SetPredefinied(true);
    SetProdSymbol(LoadStr(SymbolId));
    SetSecondSymbol(LoadStr(DisplayId));
    SetDescription(LoadStr(DescriptionId));
    SetTyp(Type);
}

void TCatBCMatWPItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatBCMatWPItem;
    TCatBCMatItem0::GetCopy(Target);
}

double TCatBCMatWPItem::GetR(int32_t ConstructionType, int32_t HumCond, double Thickness, TObjectCollection*,
                             int32_t) const
{
    // The 10.0 only fills the last parameter, which AirLayerResistance does not use.
    return AirLayerResistance(ConstructionType, HumCond, Thickness, 10.0);
}

double TCatBCMatWPItem::GetRp(int32_t, int32_t, double Thickness, TObjectCollection*, int32_t) const
{
    // The same scale as for the conductivity materials: dividing by kAirDelta / 1e6 equals
    // dividing by kAirDelta and multiplying by 1e6. Humidity plays no part.
    return IsSet(Thickness) ? Thickness / (kAirDelta / 1e6) : EmptyReal;
}

TCatBCMatWPSWItem::TCatBCMatWPSWItem() { MakeAirLayer(1599, 1600, 1601, mtAirLayerSlightlyVent); }

TCatBCMatWPSWItem::TCatBCMatWPSWItem(TObjectStream& S) : TCatBCMatWPItem(S) { SetTyp(mtAirLayerSlightlyVent); }

TCatBCMatWPSWItem::TCatBCMatWPSWItem(TObjectStream& S, TLoad16 t) : TCatBCMatWPItem(S, t)
{
    SetTyp(mtAirLayerSlightlyVent);
}

void TCatBCMatWPSWItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatBCMatWPSWItem;
    TCatBCMatWPItem::GetCopy(Target);
}

double TCatBCMatWPSWItem::GetR(int32_t ConstructionType, int32_t HumCond, double Thickness,
                               TObjectCollection* Collection, int32_t Index) const
{
    const double r = TCatBCMatWPItem::GetR(ConstructionType, HumCond, Thickness, Collection, Index);
    // Half the value of the plain air layer: 0.15 becomes 0.075. The marker is tested first, since
    // half of it would pass for a real number.
    return IsSet(r) ? r / 2 : EmptyReal;
}

TCatBCMatWPDWItem::TCatBCMatWPDWItem() { MakeAirLayer(1602, 1603, 1604, mtAirLayerWellVent); }

TCatBCMatWPDWItem::TCatBCMatWPDWItem(TObjectStream& S) : TCatBCMatWPItem(S) { SetTyp(mtAirLayerWellVent); }

TCatBCMatWPDWItem::TCatBCMatWPDWItem(TObjectStream& S, TLoad16 t) : TCatBCMatWPItem(S, t)
{
    SetTyp(mtAirLayerWellVent);
}

void TCatBCMatWPDWItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatBCMatWPDWItem;
    TCatBCMatWPItem::GetCopy(Target);
}

// --- unit

void InitCatBCMatUnit()
{
    RegisterStreamClass<TCatBCMatLamItem>();
    RegisterStreamClass<TCatBCMatRItem>();
    RegisterStreamClass<TCatBCMatWPItem>();
    RegisterStreamClass<TCatBCMatWPSWItem>();
    RegisterStreamClass<TCatBCMatWPDWItem>();
    RegisterStreamClass<TDatBCMatLayer>();
    RegisterBCMatProperties();
    // The tests let a repeated call keep the existing signatures, so pointers already given out
    // stay valid.
    if (!gLamSignature) gLamSignature = std::make_unique<TFileVerInfo>(true, "VORCDMLA1.61", "VORCDMLA1.60");
    // The trailing blank brings this signature to 12 characters, the length of the one above.
    if (!gRSignature) gRSignature = std::make_unique<TFileVerInfo>(true, "VORCDMR1.61 ", "VORCDMR1.60 ");
}

void DoneCatBCMatUnit()
{
    // Pointers obtained from the two getters below dangle after this and must not be used any
    // more.
    gLamSignature.reset();
    gRSignature.reset();
}

// Null before InitCatBCMatUnit and after DoneCatBCMatUnit. The object stays owned here, so callers
// must not delete it.
TFileVerInfo* BCMatLamFileVerInfo() { return gLamSignature.get(); }
TFileVerInfo* BCMatRFileVerInfo() { return gRSignature.get(); }
