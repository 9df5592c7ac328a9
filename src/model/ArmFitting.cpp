// The fitting on a pipe: its pipe search, label texts, table line, description and the checks
// of its placement before a calculation.
#include <algorithm>
#include <cstdio>

#include "foundation/Errors16.h"
#include "catalog16/Dzt0.h"
#include "catalogs/CatDzt.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/BasgrobjLabels.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/MsgBox16.h"
#include "foundation/CachedCast.h"
#include "model/ArmAkces.h"
#include "model/Dane.h"
#include "model/Dzialka.h"
#include "model/HvVectPicture.h"
#include "model/Pipe1.h"
#include "model/OdbInny.h"
#include "model/Pom.h"
#include "model/Przew.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int32_t ArmShowSymbol = 1, ArmShowDn = 2, ArmShowPreset = 4, ArmShowFlow = 8;
constexpr int ArmMsgWasher = 54098, ArmMsgDn = 56004, ArmMsgType = 56001;
constexpr uint16_t ArmMsgNoPipe = 59122, ArmMsgOverlap = 59123, ArmMsgWrongPlace = 59125, ArmMsgThreeWay = 60210,
                   ArmMsgShapedOverlap = 55029;
// Objects that a flat station builds inside itself.
constexpr uint32_t ArmInternalObject = 0x08000000;
// Flags bits of fittings that may stand off their pipe's line.
constexpr uint16_t ArmOffLineAllowed = 0x4008;
constexpr int32_t ArmThermostaticExtendedKind = 10009;
constexpr uint8_t ArmThermostaticKind = 14, ArmThreeWayKind = 71, ArmOrificeKind = 105;
// Columns of the fittings data table.
constexpr const char* ArmColumn = "\xC2\xA6";
constexpr size_t ArmSymbolWidth = 12;

bool ArmIsBypass(const TGraphObject16* o) { return o && (o->ObjectKind == okBypassV || o->ObjectKind == okBypassH); }

// With no ProjectDocument the mask is 7, which is symbol (1), diameter (2) and preset (4) without
// the flow (8).
int32_t ArmLabelFlags(bool results)
{
    return ProjectDocument ? ProjectDocument->LabelMasks[results ? ArmResultLabelMask : ArmDataLabelMask] : 7;
}

// A null item gives an empty text, so callers can append or test the result without a check of
// their own.
std::string ArmPresetText(TDKDzt0* item)
{
    std::string text;
    if (item) item->DescriptionLine3(text);
    return Trim(text);
}

std::string ArmFixed(double value, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

}  // namespace

void TArmObject::SetSymbol(const std::string& text)
{
    // The cached item belongs to the old symbol, so both cache fields are reset together. Writing
    // Symbol directly would leave GetCatalogItem returning the item of the former text.
    Symbol = text;
    CatalogItem = nullptr;
    CatalogLooked = false;
}

TDKDzt0* TArmObject::GetCatalogItem()
{
    // The mark is set before the search, so a failed search is remembered too and not repeated at
    // each draw. An empty symbol or an unset search function also leaves a remembered null, which
    // stays until the next SetSymbol.
    if (!CatalogLooked) {
        CatalogLooked = true;
        const std::string symbol = Trim(Symbol);
        CatalogItem = !symbol.empty() && DztHolder.FindFitting ? DztHolder.FindFitting(symbol) : nullptr;
    }
    return CatalogItem;
}

uint8_t TArmObject::DrawnKind()
{
    TDKDzt0* item = GetCatalogItem();
    return item && item->FullTypeCode() == ArmThermostaticExtendedKind ? ArmThermostaticKind : ObjectSubtype;
}

void TArmObject::Draw(TCanvas& dc, TCanvas* target, double scale)
{
    // A thermostatic catalog item draws as a thermostatic valve; the stored kind stays.
    const uint8_t stored = ObjectSubtype;
    // The base class reads ObjectSubtype itself, so the drawn kind has to stand in the field
    // during the call.
    ObjectSubtype = DrawnKind();
    TArmObject0::Draw(dc, target, scale);
    ObjectSubtype = stored;
}

void TArmObject::ExportDXF(TDXFCanvas& canvas, TCanvas* target)
{
    const uint8_t stored = ObjectSubtype;
    // DxfBlockName reads ObjectSubtype and not the kind handed to ExportSymbol, so the field must
    // hold the drawn kind for block and kind to agree.
    ObjectSubtype = DrawnKind();
    TArmObject0::ExportDXF(canvas, target);
    ObjectSubtype = stored;
}

std::string TArmObject::DiameterText() const
{
    // A Dn of -32768 means that no diameter is set; the text then ends after the word and its
    // blank.
    return LoadResStr16(ArmMsgDn) + " " + (Dn == -32768 ? std::string() : std::to_string(Dn));
}

void TArmObject::GetTextLine(int32_t index, std::string& text)
{
    if (index == 0) {
        text = Symbol;
        return;
    }
    text = DiameterText();
    if (InResults && AssignedItem) text += " " + ArmPresetText(AssignedItem);
}

void TArmObject::GetDescription(std::string& text)
{
    text = FittingKindName(ObjectSubtype);
    if (!Trim(Symbol).empty()) text += " " + LoadResStr16(ArmMsgType) + " " + Symbol;
    // Positions are converted to picture coordinates when there is a layer and shown in
    // hundredths: 1234 becomes 12.34.
    const int32_t px = Layer ? Layer->ToPictureX(X) : X, py = Layer ? Layer->ToPictureY(Y) : Y;
    text += "  X=" + ArmFixed(px / 100.0, 2) + "  Y=" + ArmFixed(py / 100.0, 2);
}

void TArmObject::GetLabelTexts(TGraphObject16*, std::string& upper, std::string& lower)
{
    upper.clear();
    lower.clear();
    const int32_t flags = ArmLabelFlags(InResults != 0);
    // The diameter takes the upper line if that is still empty, so it moves up when the symbol is
    // switched off. It must therefore run after the symbol has been placed.
    const auto diameterInto = [&] {
        if (!(flags & ArmShowDn)) return;
        (upper.empty() ? upper : lower) = DiameterText();
    };
    if (!InResults) {
        if (flags & ArmShowSymbol) upper = Symbol == "KRYZA" ? LoadResStr16(ArmMsgWasher) : Symbol;
        diameterInto();
        return;
    }
    if (!AssignedItem) {
        upper = Symbol;
        return;
    }
    if (AssignedItem->GetTypeCode() == ArmOrificeKind) {
        upper = ArmPresetText(AssignedItem);
        return;
    }
    if (flags & ArmShowSymbol) upper = AssignedItem->GetSymbol();
    diameterInto();
    // Preset and flow go to the lower line even when the diameter has moved up; ArmLabelLayout
    // trims the leading blanks. With mask 7, symbol A, diameter 20 and preset 3, the upper line is
    // A and the lower one is the diameter text, two blanks and 3.
    if (flags & ArmShowPreset) {
        const std::string preset = ArmPresetText(AssignedItem);
        if (!preset.empty()) lower += "  " + preset;
    }
    if ((flags & ArmShowFlow) && Section) lower += "  G " + ArmFixed(Section->Flow, 3);
    // Kind 53 shows a single line: the lower text moves up and replaces what stood there.
    if (ObjectSubtype == 53) {
        upper = lower;
        lower.clear();
    }
}

bool TArmObject::ShowsInFittingsTable() const
{
    const uint8_t k = ObjectSubtype;
    return !((k >= 21 && k <= 30) || (k >= 33 && k <= 39) || k == 54 || k == 55 || k == ArmOrificeKind);
}

void TArmObject::FormatTableLine(std::string& line) const
{
    std::string symbol = Symbol;
    // Short symbols are padded to 12 bytes and diameters to 4 from the left, so the columns line
    // up; longer texts are not cut and push the rest to the right.
    if (symbol.size() < ArmSymbolWidth) symbol.append(ArmSymbolWidth - symbol.size(), ' ');
    std::string dn = Dn == -32768 ? std::string() : std::to_string(Dn);
    if (dn.size() < 4) dn.insert(0, 4 - dn.size(), ' ');
    if (IsLockedFlag())
        line = "%R" + symbol + ArmColumn + "%R" + dn + "  ";
    else
        line = symbol + ArmColumn + "%P" + dn + "  ";
}

void TArmObject::ShowInfo() { TDM_CatDzt::ShowItemInfo(Symbol); }

void TArmObject::FindRoomName()
{
    auto* picture = CachedCast<THvVectPicture>(GetPicture());
    TLayer16* rooms = picture ? TReceiverOverlapGrid::TypedLayerOf(*picture, hvlayer::Rooms) : nullptr;
    // Without a rooms layer, or with no room at the point, RoomName stays as it was.
    // CheckPlacement clears it first for that reason.
    if (!rooms) return;
    if (TPomObject* rect = TPomObject::FirstAt(*rooms, X, Y, false))
        RoomName = rect->Room ? rect->Room->Symbol : std::string();
}

// ---------------------------------------------------------------- pipe search and selection

TGraphObject16* TArmObject::FindOwner()
{
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    if (!picture) return nullptr;
    TLayer16* onePipe = picture->TypedLayer(hvlayer::OnePipePipes);
    // The whole search runs with 3 units before it runs with 6, so nearness counts before the
    // order of layers. A return pipe 2 units away is found before a supply pipe 5 units away.
    for (const int32_t tolerance : {3, 6}) {
        if (ObjectSubtype == ArmThreeWayKind && onePipe) {
            // Only a bypass takes the three-way valve; the later one wins a tie.
            TGraphObject16* best = nullptr;
            int32_t bestDistance = tolerance;
            for (int32_t i = 0; i < onePipe->Count(); ++i) {
                TGraphObject16* o = onePipe->At(i);
                if (!ArmIsBypass(o)) continue;
                const int32_t d = o->DistanceTo(X, Y);
                if (d <= bestDistance) {
                    best = o;
                    bestDistance = d;
                }
            }
            // With no bypass in reach the general search below still runs, so the valve may end up
            // on another pipe; CheckPlacement then reports ArmMsgThreeWay.
            if (best) return best;
        }
        if (ObjectSubtype == ArmOrificeKind && onePipe) {
            // An orifice tries the one-pipe layer first. An okBypassZZ found here is passed over,
            // and the general search gets its turn with supply and return pipes ahead of that
            // layer.
            TGraphObject16* found = onePipe->FindGraphObject(X, Y, tolerance, this);
            if (found && found->ObjectKind != okBypassZZ) return found;
        }
        for (const char* name : {hvlayer::SupplyPipes, hvlayer::ReturnPipes, hvlayer::OnePipePipes}) {
            TLayer16* layer = picture->TypedLayer(name);
            if (!layer) continue;
            if (TGraphObject16* found = layer->FindGraphObject(X, Y, tolerance, this)) return found;
        }
        // Unlike the base class search, this one offers no manifold as owner.
        if (TGraphObject16* found = picture->NearestValveSet(X, Y, tolerance); found && found != this) return found;
    }
    return nullptr;
}

void TArmObject::OnSelect()
{
    TVectPicture16* picture = GetPicture();
    // A pump module's valves are selected with the module.
    if (picture && !(Owner && Owner->ObjectKind == okPumpModule)) picture->DoObjectSelChange(this, true);
    TOnPrzewObject::OnSelect();
}

void TArmObject::DoUnselect()
{
    if (TVectPicture16* picture = GetPicture()) picture->DoObjectSelChange(this, false);
    TOnPrzewObject::DoUnselect();
}

void TArmObject::AttachedSelected(TGraphObject16* obj)
{
    // Selecting a label selects its fitting too; the state test keeps an already selected fitting
    // from running OnSelect again.
    if (dynamic_cast<v16::TLabelObject*>(obj) && DrawState != dsSelected16) OnSelect();
}

void TArmObject::AttachedUnselected(TGraphObject16* obj)
{
    if (!dynamic_cast<v16::TLabelObject*>(obj)) return;
    // Only the picture is told here; the fitting's own DoUnselect is not run.
    if (TVectPicture16* picture = GetPicture()) picture->DoObjectSelChange(this, false);
}

int32_t TArmObject::DistanceTo(int32_t AX, int32_t AY)
{
    // These kinds are drawn much larger than the base class hit square, so their drawn box is
    // used. Kind 80 at (100, 50) answers for x 80 to 120 and y 40 to 50. The extents come from the
    // last DrawSymbol.
    if (ObjectSubtype >= 80 && ObjectSubtype <= 82)
        return PointRectDistance16(AX, AY, SubCoord16(X, HalfWidth), SubCoord16(Y, ExtentUp), AddCoord16(X, HalfWidth),
                                   AddCoord16(Y, ExtentDown));
    return TOnPrzewObject::DistanceTo(AX, AY);
}

void TArmObject::GetLinkableKinds(TKindSet16& kinds)
{
    kinds.reset();
    kinds.set(okObjectLabel);
    kinds.set(okPlanFitting);
}

// ---------------------------------------------------------------- placement check

void TArmObject::CheckPlacement(int32_t index)
{
    if (StateFlags & ArmInternalObject) return;
    TErrors& errors = Errors16();
    const auto report = [&](uint16_t message) { errors.AddErrorName(0, ObjectNumber, 0, 0, message, Symbol); };
    RoomName.clear();
    const bool manifold = ObjectKind == okManifold;
    if (!Owner && !manifold) ConnectWithOthers();
    // The owner is tested again because ConnectWithOthers reports nothing about its success. A
    // fitting that has just found its pipe goes on to the checks below.
    if (!Owner && !manifold) {
        const bool manifoldKind = ObjectSubtype == 80 || ObjectSubtype == 82;
        if (manifoldKind && Group && !Group->Attached.empty())
            Group->Attached.front()->AttachObject(this);
        else
            report(ArmMsgNoPipe);
    } else if (Owner && ObjectSubtype == ArmThreeWayKind) {
        bool right = false;
        if (auto* bypass = dynamic_cast<TByPass1PipeV*>(Owner); bypass && ArmIsBypass(bypass)) {
            v16::TConnector* node = nullptr;
            // The valve must stand exactly on an end of the bypass, where OwnerAttached puts it,
            // and that node must also hold a supply pipe.
            if (bypass->StartNode && bypass->StartNode->X == X && bypass->StartNode->Y == Y)
                node = bypass->StartNode;
            else if (bypass->EndNode && bypass->EndNode->X == X && bypass->EndNode->Y == Y)
                node = bypass->EndNode;
            right = node && std::any_of(node->Attached.begin(), node->Attached.end(),
                                        [](const TGraphObject16* o) { return o->ObjectKind == okSupplyPipe; });
            // The bypass learns its valve even when the node test fails.
            bypass->OnePipeValve = this;
        }
        if (!right) report(ArmMsgThreeWay);
    }
    if (auto* pipe = CachedCast<TPrzewod>(Owner); pipe && ObjectKind == okFitting && !(Flags & ArmOffLineAllowed)) {
        if (PointSegmentDistance16(X, Y, pipe->X, pipe->Y, AddCoord16(pipe->X, pipe->DX), AddCoord16(pipe->Y, pipe->DY)) > 0) {
            // ConnectWithOthers does nothing while an owner is set, so the fitting is detached
            // before it looks for a pipe again.
            pipe->DetachObject(this);
            ConnectWithOthers();
            if (!Owner) report(ArmMsgNoPipe);
        }
    }
    auto* picture = CachedCast<THvVectPicture>(GetPicture());
    TLayer16* others =
        picture ? TReceiverOverlapGrid::TypedLayerOf(*picture, index >= 1 ? hvlayer::Fittings : hvlayer::ShapedFittings)
                : nullptr;
    // Another fitting nearer than 4 units lies within 4 units in x and y.
    if (others && TReceiverOverlapGrid::AnyFrom(*others, index >= 1 ? index : -index, int64_t(X) - 4, int64_t(Y) - 4,
                                                int64_t(X) + 4, int64_t(Y) + 4, [this](TGraphObject16& o) {
                                                    // The fitting itself can lie in the searched box and
                                                    // has to be left out. A distance of exactly 4 is
                                                    // accepted.
                                                    return &o != this && PointDistance16(X, Y, o.X, o.Y) < 4;
                                                })) {
        // An index below 1 selects the shaped fittings, with its size as the starting place: -3
        // starts at 3. Among the others, kinds 182, 183 and 188 may stand close to a neighbour
        // without a message.
        if (index < 1)
            errors.AddError(0, ObjectNumber, 0, 0, ArmMsgShapedOverlap);
        else if (ObjectSubtype != 182 && ObjectSubtype != 183 && ObjectSubtype != 188)
            report(ArmMsgOverlap);
    }
    // The room is looked up after the reconnecting above, since a new owner can move the fitting.
    FindRoomName();
    if (Owner) {
        // An okBypassZZ is not among the permitted owners, although GetPipe counts it as a pipe.
        switch (Owner->ObjectKind) {
        case okBottomValveSet: case okSupplyPipe: case okReturnPipe: case okRadiator: case okMixing: case okOnePipe:
        case okBypassV: case okBypassH: case okLowLossHeader: case okHeatBuffer: case okPumpModule: break;
        default: report(ArmMsgWrongPlace);
        }
    }
}
