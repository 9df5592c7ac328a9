/*
 * Holds floor-heating constructions, checks them, prints them and computes the heat their pipes
 * give off. Two record forms share one base: the project form carries formulas and editable
 * layers, while the results form is read back with its own layer class and yields report lines. In
 * the project form formulas fill the numeric values, the check reports what is still empty or does
 * not match the pipe catalogue, and only then do the flux and insulation routines have complete
 * data. Those routines work on the base class and read the same two layer lists, so the order of
 * layers matters. The pipe is a borrowed catalogue entry that must be looked up by symbol before
 * any flux can be computed.
 */
#include "catalog16/DKGrzPodl.h"

#include <cmath>
#include <numbers>

#include "foundation/FGlyphs.h"
#include "foundation/Errors16.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "catalog16/FGrzKons.h"
#include "catalog16/KatMat.h"
#include "tables/VarKat.h"
#include "catalog16/Warstwa.h"
#include "foundation/EmptyValues.h"
#include "foundation/Lines16.h"
#include "foundation/StreamValues16.h"
#include "foundation/TypedItems16.h"
#include "foundation/Utils16.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Marks a nominal size that is not set; it is the lowest int16 value, far outside the 8 to 65 that
// a formula may give.
constexpr int16_t GrzPodlEmptyDn = -32768;
constexpr uint8_t GrzPodlDirectionUp = 8, GrzPodlDirectionDown = 7;
// Levels of the error entries: 200 for the construction's own fields, 46 and 47 for its layers
// above and below the pipes.
constexpr uint8_t GrzPodlFieldLevel = 200, GrzPodlAboveLevel = 46, GrzPodlBelowLevel = 47;
// The heat flux iteration stops here even when it has not settled.
constexpr int GrzPodlMaxRounds = 100;

// The cast is unchecked, so the list must hold TWarstwa items. TWDKGrzPodl loads TWWarstwa instead
// and casts to that in its own methods.
TWarstwa* GrzPodlLayer(TLinesColl16& layers, int32_t i) { return static_cast<TWarstwa*>(layers.At(i)); }

double GrzPodlSum(TLinesColl16& layers, uint8_t direction, double maxConductivity)
{
    double sum = 0;
    for (int32_t i = 0; i < layers.GetCount(); ++i) {
        auto* layer = dynamic_cast<TWarstwa*>(static_cast<TObject*>(layers.At(i)));
        if (!layer) continue;
        const double r = layer->GetResistanceAt(direction, MatConditionNormal, 0, 0);
        // An unknown resistance is left out of the sum, because adding the EmptyReal marker would
        // spoil the total.
        if (r == EmptyReal) continue;
        if (maxConductivity > 0) {
            // A layer of unknown thickness still insulates with its resistance.
            const double d = layer->GetThickness();
            if (d != EmptyReal && r > 0 && d / r >= maxConductivity) continue;
        }
        sum += r;
    }
    return sum;
}

// The conductivity of the layer the pipes lie in: the last layer above with a material and a
// thickness.
double GrzPodlPipeLayerLambda(TLinesColl16& above)
{
    // The list is walked from its end, where the layer nearest the pipes stands. The first layer
    // with both a material and a thickness decides, even if its conductivity then proves unusable.
    // Without a TMatLam the value is derived: 0.065 m with resistance 0.05 gives 1.3.
    for (int32_t i = above.GetCount() - 1; i >= 0; --i) {
        TWarstwa* layer = GrzPodlLayer(above, i);
        if (!layer->HasMaterial()) continue;
        const double d = layer->GetThickness();
        if (d == EmptyReal) continue;
        if (auto* lam = dynamic_cast<TMatLam*>(layer->Material)) return lam->LamNormal;
        const double r = layer->GetResistanceAt(GrzPodlDirectionUp, MatConditionNormal, 0, 0);
        return r == EmptyReal || r <= 0 ? EmptyReal : d / r;
    }
    return EmptyReal;
}

// Works through the logarithm, so the base must be greater than zero; callers test the temperature
// difference first.
double GrzPodlPower(double base, double exponent) { return std::exp(exponent * std::log(base)); }

// The layers of a construction are all of one class: the project's or the results' form.
template <class TLayer>
void GrzPodlReadLayers(TLinesColl16& layers, TObjectStream16& s)
{
    // Existing layers are freed first so that loading into a used construction does not leave them
    // behind. Later code casts the items to TLayer without a test, which is why the list goes
    // through RequireItemsOf16 before use.
    layers.FreeAll();
    layers.Load(s);
    RequireItemsOf16<TLayer>(layers, s);
}

std::string GrzPodlDn(int16_t dn) { return SmallIntToStrWidth(dn, 3); }

}  // namespace

// --- TDKGrzPodl0

TDKGrzPodl0::TDKGrzPodl0()
    : ExtraValue1(EmptyReal), ExtraValue2(EmptyReal), BMin(EmptyReal), BMax(EmptyReal), BStep(EmptyReal),
      DnMin(GrzPodlEmptyDn), DnMax(GrzPodlEmptyDn), LMax(EmptyReal),
      LayersAbove(std::make_unique<TLinesColl16>(10, nullptr)), LayersBelow(std::make_unique<TLinesColl16>(5, nullptr))
{
}

// Defined here because deleting the layer lists needs the full TLinesColl16, which the header only
// forward-declares.
TDKGrzPodl0::~TDKGrzPodl0() = default;

// Sets Pipe to null when there is no catalogue or no match, so a stale pointer never survives a
// call. Call it again after PipeSymbol changes; FloorHeatFlux gives only empty results while Pipe
// is null.
bool TDKGrzPodl0::ResolvePipe()
{
    Pipe = DaneKat ? DaneKat->FindPipe(PipeSymbol) : nullptr;
    return Pipe != nullptr;
}

bool TDKGrzPodl0::UsesMaterial(const std::string& Symbol)
{
    for (int32_t i = 0; i < LayersBelow->GetCount(); ++i)
        if (GrzPodlLayer(*LayersBelow, i)->GetSymbol() == Symbol) return true;
    return false;
}

// The order and widths must mirror StoreFields exactly, since nothing in the stream names the
// fields. Number comes before the part read by the base class.
void TDKGrzPodl0::LoadFields(TObjectStream16& s)
{
    Number = ReadValue16<int32_t>(s);
    TSOPKatItem::Load(s);
    Location = ReadValue16<int16_t>(s);
    ExtraFlag = ReadValue16<uint8_t>(s);
    for (double* v : {&ExtraValue1, &ExtraValue2, &BMin, &BMax, &BStep}) *v = ReadReal48Value16(s);
    DnMin = ReadValue16<int16_t>(s);
    DnMax = ReadValue16<int16_t>(s);
    LMax = ReadReal48Value16(s);
    PipeSymbol = s.ReadShortStr();
    SetSymbol(FSymbol);
}

void TDKGrzPodl0::StoreFields(TObjectStream16& s)
{
    WriteValue16<int32_t>(s, Number);
    TSOPKatItem::Store(s);
    WriteValue16<int16_t>(s, Location);
    WriteValue16<uint8_t>(s, ExtraFlag);
    for (double v : {ExtraValue1, ExtraValue2, BMin, BMax, BStep}) WriteReal48Value16(s, v);
    WriteValue16<int16_t>(s, DnMin);
    WriteValue16<int16_t>(s, DnMax);
    WriteReal48Value16(s, LMax);
    s.WriteShortStr(PipeSymbol);
}

// --- TDKGrzPodl

void TDKGrzPodl::Load(TObjectStream16& s)
{
    LoadFields(s);
    GrzPodlReadLayers<TWarstwa>(*LayersAbove, s);
    GrzPodlReadLayers<TWarstwa>(*LayersBelow, s);
    // This list and the one in Store must keep the same order, or formulas would end up in each
    // other's fields.
    for (std::string* f : {&ExtraFormula1, &BMinFormula, &BMaxFormula, &BStepFormula, &DnMinFormula, &DnMaxFormula,
                           &ExtraFormula2, &LMaxFormula})
        *f = s.ReadShortStr();
}

void TDKGrzPodl::Store(TObjectStream16& s)
{
    // The counter goes back to 1 for the second list, so each side is numbered on its own.
    int32_t counter = 1;
    LayersAbove->Renumber(counter);
    counter = 1;
    LayersBelow->Renumber(counter);
    StoreFields(s);
    if (ResultsFileMode16) return;
    LayersAbove->Store(s);
    LayersBelow->Store(s);
    for (const std::string* f : {&ExtraFormula1, &BMinFormula, &BMaxFormula, &BStepFormula, &DnMinFormula,
                                 &DnMaxFormula, &ExtraFormula2, &LMaxFormula})
        s.WriteShortStr(*f);
}

void TDKGrzPodl::StoreResults(TObjectStream16& s)
{
    // Writes the parts in the order TWDKGrzPodl::Load reads them; the formulas are left out
    // because that class has none.
    StoreFields(s);
    LayersAbove->StoreResults(s);
    LayersBelow->StoreResults(s);
}

std::string TDKGrzPodl::GetTypeName() const { return LoadStr(56130); }

const TBitmap* TDKGrzPodl::GetBitmap() const { return GlyphsResGlyph("GL_GrzPodl"); }

bool TDKGrzPodl::EvaluateFormulas(TVarKat* Vars)
{
    // Thicknesses are evaluated even without variables. After that a null Vars leaves all other
    // values as they are and counts as success.
    for (TLinesColl16* layers : {LayersAbove.get(), LayersBelow.get()})
        for (int32_t i = 0; i < layers->GetCount(); ++i) GrzPodlLayer(*layers, i)->EvalThickness(Vars);
    if (!Vars) return true;
    // A blank formula keeps the value entered directly and succeeds. The range is tested again on
    // the result, which also turns a NaN into an empty value. For BMin, a result of 0.6 lies
    // outside 0.05 to 0.5 and leaves BMin empty.
    const auto real = [&](const std::string& formula, double min, double max, double& value) {
        if (Trim(formula).empty()) return true;
        double v = EmptyReal;
        const bool ok = Vars->EvaluateReal(formula, min, max, v) && v >= min && v <= max;
        value = ok ? v : EmptyReal;
        return ok;
    };
    const auto dn = [&](const std::string& formula, int16_t& value) {
        if (Trim(formula).empty()) return;
        int16_t v = GrzPodlEmptyDn;
        value = Vars->EvaluateInt16(formula, v, 8, 65) && v >= 8 && v <= 65 ? v : GrzPodlEmptyDn;
    };
    real(BMinFormula, 0.05, 0.5, BMin);
    real(BMaxFormula, 0.05, 0.5, BMax);
    real(BStepFormula, 0.001, 0.2, BStep);
    dn(DnMinFormula, DnMin);
    dn(DnMaxFormula, DnMax);
    return real(LMaxFormula, 10, 999, LMax);
}

// Makes a deep copy with its own layers. Pipe is not carried over, so the copy needs ResolvePipe
// before a flux calculation. Target is replaced only at the end, once the copy is complete.
void TDKGrzPodl::CopyTo(std::unique_ptr<TDKGrzPodl>& Target) const
{
    auto c = std::make_unique<TDKGrzPodl>();
    c->SetSymbol(FSymbol);
    c->FDescription = FDescription;
    c->FProducer = FProducer;
    c->Number = Number;
    c->Location = Location;
    c->ExtraFlag = ExtraFlag;
    c->ExtraValue1 = ExtraValue1;
    c->ExtraValue2 = ExtraValue2;
    c->BMin = BMin;
    c->BMax = BMax;
    c->BStep = BStep;
    c->DnMin = DnMin;
    c->DnMax = DnMax;
    c->LMax = LMax;
    c->PipeSymbol = PipeSymbol;
    const std::pair<TLinesColl16*, TLinesColl16*> sides[] = {{LayersAbove.get(), c->LayersAbove.get()},
                                                              {LayersBelow.get(), c->LayersBelow.get()}};
    for (const auto& [from, to] : sides)
        for (int32_t i = 0; i < from->GetCount(); ++i) {
            std::unique_ptr<TWarstwa> layer;
            GrzPodlLayer(*from, i)->CopyTo(layer);
            // Ownership passes from the smart pointer to the list here.
            to->AtInsert(to->GetCount(), layer.release());
        }
    c->ExtraFormula1 = ExtraFormula1;
    c->BMinFormula = BMinFormula;
    c->BMaxFormula = BMaxFormula;
    c->BStepFormula = BStepFormula;
    c->DnMinFormula = DnMinFormula;
    c->DnMaxFormula = DnMaxFormula;
    c->ExtraFormula2 = ExtraFormula2;
    c->LMaxFormula = LMaxFormula;
    Target = std::move(c);
}

void TDKGrzPodl::Check(TVarKat* Vars)
{
    int32_t counter = 1;
    LayersAbove->Renumber(counter);
    counter = 1;
    LayersBelow->Renumber(counter);
    // Must run before the tests below, which look at the evaluated values; a failed formula shows
    // up there as an empty field.
    EvaluateFormulas(Vars);
    TErrors& errors = Errors16();
    const std::string symbol = GetSymbol();
    const auto field = [&](uint8_t code, uint16_t msg) {
        errors.AddErrorName(GrzPodlFieldLevel, Number, code, 0, msg, symbol);
    };

    if (Trim(PipeSymbol).empty()) {
        field(203, 60023);
    } else if (!ResolvePipe()) {
        errors.AddErrorTwoNames(GrzPodlFieldLevel, Number, 203, 0, 60024, symbol, PipeSymbol);
    } else {
        // Takes over the symbol as the catalogue writes it, so the size checks and later output
        // use that form.
        PipeSymbol = Pipe->GetSymbol();
        // Sizes are checked only once the pipe is known, so a missing pipe hides missing sizes
        // until it is corrected. Codes 205 and 206 tell the minimum from the maximum and also
        // select the message.
        const std::pair<int16_t, uint8_t> dns[] = {{DnMin, 205}, {DnMax, 206}};
        for (const auto& [dn, code] : dns) {
            if (dn == GrzPodlEmptyDn) field(code, code == 205 ? 60029 : 60030);
            else if (DaneKat->CheckPipeDn(PipeSymbol, dn) != PipeCheckOk)
                errors.AddErrorTwoNames(GrzPodlFieldLevel, Number, code, 0, 60025, symbol, PipeSymbol);
        }
    }
    if (Location == FloorNoLocation) field(204, 60026);
    if (LMax == EmptyReal) field(207, 60031);
    if (BMin == EmptyReal) field(208, 60032);
    if (BMax == EmptyReal) field(209, 60033);
    if (BStep == EmptyReal) field(210, 60034);

    const std::pair<TLinesColl16*, uint8_t> sides[] = {{LayersAbove.get(), GrzPodlAboveLevel},
                                                        {LayersBelow.get(), GrzPodlBelowLevel}};
    for (const auto& [layers, level] : sides) {
        bool anyLayer = false;
        for (int32_t i = 0; i < layers->GetCount(); ++i) {
            TWarstwa* layer = GrzPodlLayer(*layers, i);
            // Empty rows are neither checked nor counted, so a side made up only of empty rows is
            // reported as having no layers.
            if (layer->IsEmpty()) continue;
            anyLayer = true;
            // A layer gets at most one entry about its material, either no symbol or an unknown
            // one. A missing thickness is reported separately, so one layer can produce two
            // entries.
            if (Trim(layer->GetSymbol()).empty())
                errors.AddErrorName(level, Number, layer->Id, 0, 60037, symbol);
            else if (!layer->HasMaterial())
                errors.AddErrorTwoNames(level, Number, layer->Id, 0, 60038, symbol, layer->GetSymbol());
            if (layer->GetThickness() == EmptyReal) errors.AddErrorName(level, Number, layer->Id, 1, 60039, symbol);
        }
        if (!anyLayer)
            errors.AddErrorName(level, Number, 0, 0, level == GrzPodlAboveLevel ? 60040 : 60041, symbol);
    }
}

std::string TDKGrzPodl::ListLine() const { return StrPadRight(FSymbol, 16) + StrPadRight(FDescription, 40); }

// --- TWDKGrzPodl

void TWDKGrzPodl::Load(TObjectStream16& s)
{
    LoadFields(s);
    GrzPodlReadLayers<TWWarstwa>(*LayersAbove, s);
    GrzPodlReadLayers<TWWarstwa>(*LayersBelow, s);
    // The pipe pointer is not part of the stream, so it is looked up again from the symbol just
    // read.
    ResolvePipe();
}

void TWDKGrzPodl::Store(TObjectStream16& s)
{
    StoreFields(s);
    LayersAbove->Store(s);
    LayersBelow->Store(s);
}

// Overridden because the layers here are TWWarstwa, while the base method casts them to TWarstwa.
bool TWDKGrzPodl::UsesMaterial(const std::string& Symbol)
{
    for (int32_t i = 0; i < LayersBelow->GetCount(); ++i)
        if (static_cast<TWWarstwa*>(LayersBelow->At(i))->GetSymbol() == Symbol) return true;
    return false;
}

// The five extra lines are heading, location, pipe, limits and closing line. With 3 layers above
// and 2 below there are 10: 0 heading, 1 location, 2 to 4 above, 5 pipe, 6 limits, 7 and 8 below,
// 9 closing. GetLineKind and GetText rely on the same layout and must change together with this.
int32_t TWDKGrzPodl::GetLineCount() { return LayersAbove->GetCount() + 5 + LayersBelow->GetCount(); }

int32_t TWDKGrzPodl::GetLineKind(int32_t line)
{
    const int32_t above = LayersAbove->GetCount();
    if (line == 0) return 3;
    if (line == above + 2) return 2;
    if (line == GetLineCount() - 1) return -1;
    return 1;
}

void TWDKGrzPodl::GetText(int32_t line, int32_t, std::string& text)
{
    const int32_t above = LayersAbove->GetCount();
    const auto layerLine = [](TLinesColl16& layers, int32_t i, uint8_t direction) {
        auto* layer = static_cast<TWWarstwa*>(layers.At(i));
        TLayerLineContext context;
        context.Direction = direction;
        return layer->GetLine(context);
    };
    // The heading and pipe lines start with a two-character mark such as %H, which is included in
    // the 83. The location line is given no such mark and is padded to 81.
    int width = 83;
    if (line == 0) {
        text = "%H" + StrPadRight(FSymbol, 10) + " " + StrPadRight(FDescription, 40);
    } else if (line == 1) {
        text = LoadStr(56133) + FloorLocationName(Location);
        width = 81;
    } else if (line <= above + 1) {
        text = layerLine(*LayersAbove, line - 2, GrzPodlDirectionUp);
    } else if (line == above + 2) {
        text = "%B" + LoadStr(56134) + StrPadRight(PipeSymbol, 10) + LoadStr(56135) + GrzPodlDn(DnMin) +
               LoadStr(56136) + GrzPodlDn(DnMax) + LoadStr(56095);
    } else if (line == above + 3) {
        text = LoadStr(56137) + FloatToStrWidth(3, 0, LMax) + LoadStr(56139) + FloatToStrWidth(5, 3, BMin) +
               LoadStr(56140) + FloatToStrWidth(5, 3, BMax) + LoadStr(56141) + FloatToStrWidth(5, 3, BStep) +
               LoadStr(51024);
    } else if (line < GetLineCount() - 1) {
        text = layerLine(*LayersBelow, line - above - 4, GrzPodlDirectionDown);
    } else {
        text = "%N";
        return;
    }
    text = StrPadRight(text, width);
}

std::unique_ptr<TKatItem> TKatGrzPodl::NewItem() { return std::make_unique<TDKGrzPodl>(); }

// --- heat flux

double FloorAlphaUp(double Surface, double Above)
{
    // An unknown surface temperature, or one not above the room's, gives the fixed starting value,
    // which also keeps the logarithm in GrzPodlPower away from zero and negatives. A surface 5
    // degrees warmer gives 8.92 * 5^0.1, about 10.48.
    if (Surface == EmptyReal || Surface - Above <= 0) return 11.63;
    return 8.92 * GrzPodlPower(Surface - Above, 0.1);
}

double FloorAlphaDown(int16_t Location, double Surface, double Below)
{
    // Only a floor between storeys depends on temperature; the other locations use constants. For
    // a surface of 22 over air at 20 the terms are 1.465 + 0.05 + 1.1 + 4.05, about 6.66. The
    // power term is dropped when the difference is not positive, as its logarithm would not exist.
    switch (Location) {
    case FloorBetweenStoreys: {
        if (Surface == EmptyReal) return 8.32;
        const double d = Surface - Below;
        return 1.163 * (d > 0 ? GrzPodlPower(d, 0.333) : 0) + 0.025 * d + 0.055 * Below + 4.05;
    }
    case FloorAboveOpenPassage: return 25;
    case FloorOnGround: return 4;
    default: return EmptyReal;
    }
}

double FloorResistanceAbove(TDKGrzPodl0& Construction)
{
    return GrzPodlSum(*Construction.LayersAbove, GrzPodlDirectionUp, 0);
}

double FloorInsulationBelow(TDKGrzPodl0& Construction)
{
    // The bound sits just above 0.2 so that a layer of exactly 0.2, such as 0.08 m with resistance
    // 0.4, still counts despite rounding in the division.
    return GrzPodlSum(*Construction.LayersBelow, GrzPodlDirectionDown, 0.2001);
}

// Solves the fluxes by iteration, because they depend on surface coefficients that depend on the
// fluxes in turn. Each round splits the pipe's circumference between the two directions, derives
// resistances and fluxes, then updates surface temperatures, coefficients and the mean temperature
// for the next round.
void FloorHeatFlux(TDKGrzPodl0& c, int SizeIndex, double Supply, double Drop, double Above, double Below,
                   double Spacing, TFloorHeatFlux& r)
{
    // Everything is emptied first, so each early return for unusable input leaves a fully empty
    // result.
    r = {EmptyReal, EmptyReal, EmptyReal, EmptyReal, EmptyReal, EmptyReal};
    const double B = Spacing;
    if (!c.Pipe || c.Location == FloorNoLocation || !c.Pipe->IsRowIndex(SizeIndex)) return;
    for (double v : {Supply, Drop, Above, Below, B})
        if (v == EmptyReal) return;
    if (B < 0.01) return;
    const double lambdaE = GrzPodlPipeLayerLambda(*c.LayersAbove);
    if (lambdaE == EmptyReal || lambdaE <= 0) return;
    // Turns each side's resistance into the thickness of pipe-layer material that would resist
    // equally: conductivity 1.2 and resistance 0.05 give 0.06 m.
    const double sU = lambdaE * GrzPodlSum(*c.LayersAbove, GrzPodlDirectionUp, 0);
    const double sD = lambdaE * GrzPodlSum(*c.LayersBelow, GrzPodlDirectionDown, 0);
    // Written as a negated comparison so that NaN is rejected too; both values are divisors in the
    // loop.
    if (!(sU > 0) || !(sD > 0)) return;

    const double da = c.Pipe->RowOuterDiameter(SizeIndex);
    const double di = c.Pipe->RowInnerDiameter(SizeIndex);
    // Distances from the pipe axis: straight to the surface, and slanting to the surface point
    // midway between two pipes, half a spacing to the side.
    const double hU = sU + da / 2, hD = sD + da / 2;
    const double rU = std::sqrt(hU * hU + B * B / 4), rD = std::sqrt(hD * hD + B * B / 4);
    double alphaU = FloorAlphaUp(EmptyReal, Above);
    double alphaD = FloorAlphaDown(c.Location, EmptyReal, Below);
    // These rough resistances use the starting coefficients and stay fixed. They serve only to set
    // the share of each direction, not the final fluxes.
    const double KU = (hU + rU) / (2 * lambdaE * B) + 1 / (B * alphaU);
    const double KD = (hD + rD) / (2 * lambdaE * B) + 1 / (B * alphaD);
    // The wall drop needs the pipe's conductivity; without one the wall counts for nothing.
    const double lambdaW = c.Pipe->Value2;
    // Temperature drop across the pipe wall per watt and metre of pipe. A diameter ratio of 16 to
    // 12 and conductivity 0.35 give about 0.131, so 12 W/m costs about 1.6 degrees.
    const double wallFactor =
        lambdaW > 0 && da > 0 && di > 0 ? std::log(da / di) / (2 * std::numbers::pi * lambdaW) : 0;
    const auto asinh = [](double x) { return std::log(x + std::sqrt(x * x + 1)); };

    double qU = 0, qD = 0;
    double surfaceUp = EmptyReal, surfaceDown = EmptyReal;
    double mean = Supply - 0.5 * Drop;
    for (int round = 0; round < GrzPodlMaxRounds; ++round) {
        const double prevU = qU, prevD = qD;
        const double dU = mean - Above, dD = mean - Below;
        // With less than half a degree of drive on either side the loop stops with the previous
        // round's fluxes and surfaces. In the first round that means zero fluxes and empty
        // surfaces; the coefficients stay empty in any case.
        if (dU < 0.5 || dD < 0.5) {
            r.QUp = qU;
            r.QDown = qD;
            r.SurfaceUp = surfaceUp;
            r.SurfaceDown = surfaceDown;
            return;
        }
        const double qU0 = dU / KU, qD0 = dD / KD;
        // The circumference is shared in proportion to the rough fluxes. At 3 to 1 and a diameter
        // of 0.016 m, 0.0377 m goes up and the remaining 0.0126 m down.
        const double PU = std::numbers::pi * da * qU0 / (qU0 + qD0);
        const double PD = std::numbers::pi * da - PU;
        // When the share equals the spacing, both logarithm and asinh are zero and the quotient is
        // NaN, which the finite test below catches.
        const double RU = std::log(B / PU) / (2 * lambdaE * asinh((B - PU) / (2 * sU)));
        const double RD = std::log(B / PD) / (2 * lambdaE * asinh((B - PD) / (2 * sD)));
        // The resistances apply per metre of pipe, so the first division gives W/m and the second,
        // by the spacing, W/m2. For 15 degrees, RU 0.8, coefficient 11.63 and spacing 0.15, that
        // is 10.92 W/m or about 72.8 W/m2.
        qU = dU / (RU + 1 / (alphaU * B)) / B;
        qD = dD / (RD + 1 / (alphaD * B)) / B;
        // A pipe too big for its spacing gives no usable flux.
        if (!std::isfinite(qU) || !std::isfinite(qD)) return;
        surfaceUp = Above + qU / alphaU;
        // On the ground there is no lower surface temperature to report, and FloorAlphaDown does
        // not need one there.
        surfaceDown = c.Location == FloorOnGround ? EmptyReal : Below + qD / alphaD;
        alphaU = FloorAlphaUp(surfaceUp, Above);
        alphaD = FloorAlphaDown(c.Location, surfaceDown, Below);
        mean = Supply - 0.5 * Drop - qU * B * wallFactor;
        // Both directions must change by less than 0.1 between rounds; settling in one alone is
        // not enough.
        if (std::fabs(qU - prevU) < 0.1 && std::fabs(qD - prevD) < 0.1) break;
    }
    // Lower bounds keep the reported fluxes above zero after a normal finish; the early exit for a
    // small temperature difference does not apply them.
    r.QUp = std::max(qU, 0.01);
    r.QDown = std::max(qD, 0.001);
    r.AlphaUp = alphaU;
    r.AlphaDown = alphaD;
    r.SurfaceUp = surfaceUp;
    r.SurfaceDown = surfaceDown;
}

void CheckFloorInsulation(TDKGrzPodl0& c)
{
    const double ra = FloorResistanceAbove(c);
    // The test is slightly looser than the limit shown to the user: 0.155 passes although the
    // message names 0.15. The limits below work likewise, so 0.74 passes between storeys where
    // 0.75 is named.
    if (ra > 0.16) Errors16().AddErrorNameValues(GrzPodlAboveLevel, c.Number, 0, 0, 60045, c.GetSymbol(), ra, 0.15);
    const double rb = FloorInsulationBelow(c);
    double limit = 0, reported = 0;
    if (c.Location == FloorBetweenStoreys) {
        limit = 0.73;
        reported = 0.75;
    } else if (c.Location == FloorAboveOpenPassage || c.Location == FloorOnGround) {
        limit = 1.95;
        reported = 2.0;
    } else {
        // Without a known location there is no requirement for the insulation below, though the
        // layers above have already been checked.
        return;
    }
    if (rb < limit)
        Errors16().AddErrorNameValues(GrzPodlBelowLevel, c.Number, 0, 0, 60046, c.GetSymbol(), rb, reported);
}

// An unset or unknown location gives an empty text, so the report line then shows just its label.
std::string FloorLocationName(int16_t Location)
{
    switch (Location) {
    case FloorBetweenStoreys: return LoadStr(54004);
    case FloorAboveOpenPassage: return LoadStr(54005);
    case FloorOnGround: return LoadStr(54006);
    default: return {};
    }
}

// Registers both record forms, whose class codes differ (819 and 10819), so a stream can tell a
// project construction from a results one.
void RegisterFloorHeatingClasses()
{
    RegisterStreamClass16(StreamClass16<TDKGrzPodl>());
    RegisterStreamClass16(StreamClass16<TWDKGrzPodl>());
}

int TDKGrzPodl::Edit(TComponent* owner, bool& changed, TErrorItem16* error)
{
    return EditFloorConstruction(*this, owner, changed, error);
}
