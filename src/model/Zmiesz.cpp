#include "model/Zmiesz.h"

#include <algorithm>
#include <cstdlib>

#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/HvFileStream.h"
#include "foundation/StreamValues16.h"
#include "foundation/MsgBox16.h"
#include "model/Przew.h"
#include "platform/rtl/FormatFloat.h"
#include "foundation/ScopeExit.h"

namespace {
// Only 3.80 files (version index 0) hold the vessel length.
constexpr uint8_t ZmieszVesselLengthVersion = 0;

// The fitting while it is attached to the system or lies on a layer of its picture, else nil:
// a fitting that went is not written (only addresses are compared, nothing is read through a
// reference that may have gone).
TGraphObject16* ZmieszLiveOrNull(const TGraphObject16& system, TGraphObject16* fitting)
{
    if (!fitting) return nullptr;
    const auto& attached = system.Attached;
    if (std::find(attached.begin(), attached.end(), fitting) != attached.end()) return fitting;
    bool onLayer = false;
    if (TVectPicture16* picture = system.GetPicture())
        picture->ForEachLayer([&](TLayer16& layer) { onLayer = onLayer || layer.IndexOf(fitting) >= 0; });
    return onLayer ? fitting : nullptr;
}

// Texts: the variants' names follow the first one.
constexpr int32_t ZmieszVariantText = 54103, ZmieszLabelText = 56235, ZmieszMixingText = 56236;

std::string ZmieszWhole(double v) { return v == EmptyReal ? std::string() : FormatFloat("0", v); }

std::string ZmieszHundredths(int32_t v) { return FormatFloat("0.00", v / 100.0); }

// Right-aligned in the width; an empty value gives blanks.
std::string ZmieszFixed(double v, int width, int decimals)
{
    std::string s = v == EmptyReal ? std::string() : FormatFloat(decimals ? "0.0" : "0", v);
    if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), ' ');
    return s;
}

int32_t ZmieszIdOf(const TGraphObject16& system, TGraphObject16* fitting)
{
    TGraphObject16* f = ZmieszLiveOrNull(system, fitting);
    return f ? f->Id : -1;
}
} // namespace

TZmieszObject0::TZmieszObject0() = default;

TZmieszObject0::TZmieszObject0(int32_t AX, int32_t AY) { SetGeometry(AX, AY, 75, 75); }

TZmieszObject0::~TZmieszObject0()
{
    for (v16::TConnector* c : Connectors)
        if (c) c->DetachObject(this);
}

void TZmieszObject0::Load(TObjectStream16& s)
{
    TRectangleObject::Load(s);
    SupplyOffset = ReadValue16<int32_t>(s);
    ReturnOffset = ReadValue16<int32_t>(s);
    VesselLength = ProjectFileTable16.VersionIndex == ZmieszVesselLengthVersion ? ReadValue16<int32_t>(s) : 0;
    // The vessel is drawn inside the object's width: a length the width cannot give (a damaged
    // record) is taken from the width, as resizing sets it.
    if (std::llabs(int64_t{VesselLength}) > std::llabs(int64_t{DX}) + 35) UpdateVesselLength();
    Rotated = ReadValue16<uint8_t>(s);
    for (int32_t& id : ConnectorIds) id = ReadValue16<int32_t>(s);
    Connectors.fill(nullptr);
    IsResult = false;
}

void TZmieszObject0::Store(TObjectStream16& s)
{
    for (size_t i = 0; i < Connectors.size(); ++i) ConnectorIds[i] = Connectors[i] ? Connectors[i]->Id : -1;
    TRectangleObject::Store(s);
    WriteValue16<int32_t>(s, SupplyOffset);
    WriteValue16<int32_t>(s, ReturnOffset);
    WriteValue16<int32_t>(s, VesselLength);
    WriteValue16<uint8_t>(s, Rotated);
    for (int32_t id : ConnectorIds) WriteValue16<int32_t>(s, id);
}

void TZmieszObject0::ResolveLinks()
{
    TVectPicture16* picture = GetPicture();
    for (size_t i = 0; i < Connectors.size(); ++i) {
        Connectors[i] = nullptr;
        if (ConnectorIds[i] < 0 || !picture) continue;
        auto* node = dynamic_cast<v16::TConnector*>(picture->FindConnector(ConnectorIds[i]));
        if (!node || node->Id != ConnectorIds[i]) continue;
        node->AttachObject(this);
        Connectors[i] = node;
    }
}

void TZmieszObject0::DetachObject(TGraphObject16* obj)
{
    TRectangleObject::DetachObject(obj);
    for (v16::TConnector*& c : Connectors)
        if (c == obj) c = nullptr;
}

void TZmieszObject0::OwnerRemoved(TGraphObject16* owner)
{
    auto it = std::find(Connectors.begin(), Connectors.end(), owner);
    if (owner && it != Connectors.end())
        *it = nullptr;
    else
        TRectangleObject::OwnerRemoved(owner);
}

TZmieszObject::TZmieszObject() { ObjectKind = Kind; }

TZmieszObject::TZmieszObject(int32_t AX, int32_t AY) : TZmieszObject0(AX, AY)
{
    ObjectKind = Kind;
    ObjectSubtype = 1;
}

TZmieszObject::~TZmieszObject()
{
    // Fittings on a layer go with their layer; the others only the system knows.
    for (TGraphObject16* f : {Valve, SecondValve, Accessory}) {
        if (!f || f->Layer) continue;
        if (f == Valve) Valve = nullptr;
        if (f == SecondValve) SecondValve = nullptr;
        if (f == Accessory) Accessory = nullptr;
        delete f;
    }
}

void TZmieszObject::Load(TObjectStream16& s)
{
    TZmieszObject0::Load(s);
    ValveId = ReadValue16<int32_t>(s);
    SecondValveId = ReadValue16<int32_t>(s);
    AccessoryId = ReadValue16<int32_t>(s);
    TZmiesz = ReadReal48Value16(s);
    dPpomp = ReadReal48Value16(s);
    G1 = ReadReal48Value16(s);
    G2 = ReadReal48Value16(s);
    TZmieszDane = ReadReal48Value16(s);
    D_dPpump = ReadReal48Value16(s);
    Valve = SecondValve = Accessory = nullptr;
    ObjectKind = Kind;
}

void TZmieszObject::Store(TObjectStream16& s)
{
    ValveId = ZmieszIdOf(*this, Valve);
    SecondValveId = ZmieszIdOf(*this, SecondValve);
    AccessoryId = ZmieszIdOf(*this, Accessory);
    TZmieszObject0::Store(s);
    WriteValue16<int32_t>(s, ValveId);
    WriteValue16<int32_t>(s, SecondValveId);
    WriteValue16<int32_t>(s, AccessoryId);
    WriteReal48Value16(s, TZmiesz);
    WriteReal48Value16(s, dPpomp);
    WriteReal48Value16(s, G1);
    WriteReal48Value16(s, G2);
    WriteReal48Value16(s, TZmieszDane);
    WriteReal48Value16(s, D_dPpump);
}

void TZmieszObject::StoreResults(TObjectStream16& s)
{
    TZmieszObject::Store(s);
    StoreMixingResults(s);
}

void TZmieszObject::StoreMixingResults(TObjectStream16& s)
{
    // Outside a run there is no pipe; an empty one keeps the record readable.
    if (SecondValvePipe)
        SecondValvePipe->StoreResults(s);
    else
        TPrzewodP().StoreResults(s);
    for (int32_t id : ResultRecordSectionIds()) WriteValue16<int32_t>(s, id);
}

std::array<int32_t, 4> TZmieszObject::ResultRecordSectionIds() const
{
    std::array<int32_t, 4> ids{-1, -1, -1, -1};
    if (IsResult) {
        for (size_t i = 0; i < ids.size(); ++i) ids[i] = ResultLinkId(*this, ResultSections[i], ResultSectionIds[i]);
        return ids;
    }
    const std::array<TGraphObject16*, 4> sections{FirstSection(), FourthSection(), ThirdSection(), SecondSection()};
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = sections[i] ? sections[i]->Id : -1;
    return ids;
}

int32_t ResultLinkId(const TGraphObject16& owner, TGraphObject16* linked, int32_t readId)
{
    if (!owner.GetPicture()) return readId;
    TGraphObject16* live = ZmieszLiveOrNull(owner, linked);
    return live ? live->Id : -1;
}

void TZmieszObject::CopyMixingTo(TZmieszObject& copy) const
{
    // The variant as it stands: the equipment's own SetStyle reads small values as orientation codes.
    copy.TZmieszObject::SetStyle(ObjectSubtype);
    copy.SupplyOffset = SupplyOffset;
    copy.ReturnOffset = ReturnOffset;
    copy.VesselLength = VesselLength;
    copy.Rotated = Rotated;
    copy.D_dPpump = D_dPpump;
    copy.TZmieszDane = TZmieszDane;
}

void TZmieszObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TZmieszObject(X, Y);
    TRectangleObject::CopyTo(layers, refLayer, copy);
    if (auto* target = dynamic_cast<TZmieszObject*>(copy)) CopyMixingTo(*target);
}

void TZmieszObject::ResolveLinks()
{
    TZmieszObject0::ResolveLinks();
    TVectPicture16* picture = GetPicture();
    // A damaged file may name the mixing object itself as one of its fittings: no fitting then.
    auto find = [this, picture](int32_t id) -> TGraphObject16* {
        TGraphObject16* found = id < 0 || !picture ? nullptr : picture->FindObjectById(id);
        return found == this ? nullptr : found;
    };
    Valve = find(ValveId);
    SecondValve = find(SecondValveId);
    Accessory = find(AccessoryId);
    AssignDefaultValveKinds(false);
}

void TZmieszObject::GetDescription(std::string& text)
{
    // The texts after the seventeenth variant's belong to other objects.
    text = ObjectSubtype <= 16 ? LoadResStr16(ZmieszVariantText + ObjectSubtype) : std::string();
    if (IsMixing()) text += LoadResStr16(ZmieszMixingText) + ZmieszWhole(TZmiesz);
    const int32_t px = Layer ? Layer->ToPictureX(X) : X;
    const int32_t py = Layer ? Layer->ToPictureY(Y) : Y;
    text += "  X=" + ZmieszHundredths(px) + "  Y=" + ZmieszHundredths(py) + "  dX=" + ZmieszHundredths(DX) +
            "  dY=" + ZmieszHundredths(DY);
}

void TZmieszObject::GetLabelText(std::string& text) { text = LoadResStr16(ZmieszLabelText) + ZmieszWhole(TZmiesz); }

void TZmieszObject::GetDataTableLine(std::string& text) const
{
    text = IsMixing() ? std::string() : std::string("%-");
    text += ZmieszFixed(TZmieszDane, 6, 1) + " ¦%G" + ZmieszFixed(D_dPpump, 6, 0) + " ";
}

void TZmieszObject::DetachObject(TGraphObject16* obj)
{
    TZmieszObject0::DetachObject(obj);
    if (obj == Valve) Valve = nullptr;
    if (obj == SecondValve) SecondValve = nullptr;
    if (obj == Accessory) Accessory = nullptr;
}

void TSymbolZmieszObject::Load(TObjectStream16& s)
{
    TZmieszObject::Load(s);
    Symbol = s.ReadStr();
    CatItem = nullptr;
}

void TSymbolZmieszObject::Store(TObjectStream16& s)
{
    TZmieszObject::Store(s);
    s.WriteStr(Symbol);
}

void TSymbolSizeZmieszObject::Load(TObjectStream16& s)
{
    TSymbolZmieszObject::Load(s);
    D_Size = s.ReadStr();
}

void TSymbolSizeZmieszObject::Store(TObjectStream16& s)
{
    TSymbolZmieszObject::Store(s);
    s.WriteStr(D_Size);
}

TLowLossHeaderObject::TLowLossHeaderObject() { ObjectKind = Kind; }

TLowLossHeaderObject::TLowLossHeaderObject(int32_t AX, int32_t AY) : TSymbolSizeZmieszObject(AX, AY)
{
    ObjectKind = Kind;
}

void TLowLossHeaderObject::Load(TObjectStream16& s)
{
    TSymbolSizeZmieszObject::Load(s);
    D_PrimLowLossHeaderMInc = dPpomp;
    dPpomp = EmptyReal;
    ObjectKind = Kind;
}

void TLowLossHeaderObject::Store(TObjectStream16& s)
{
    // The header has no pump pressure of its own: its place carries the flow ratio.
    const double pumpPressure = dPpomp;
    dPpomp = D_PrimLowLossHeaderMInc;
    const TScopeExit finally([&] { dPpomp = pumpPressure; });
    TSymbolSizeZmieszObject::Store(s);
}

void TLowLossHeaderObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TLowLossHeaderObject(X, Y);
    TZmieszObject::CopyTo(layers, refLayer, copy);
    if (auto* header = dynamic_cast<TLowLossHeaderObject*>(copy)) {
        header->Symbol = Symbol;
        header->D_Size = D_Size;
    }
}

THeatBufferObject::THeatBufferObject() { ObjectKind = Kind; }

THeatBufferObject::THeatBufferObject(int32_t AX, int32_t AY) : TSymbolSizeZmieszObject(AX, AY) { ObjectKind = Kind; }

void THeatBufferObject::Load(TObjectStream16& s)
{
    TSymbolSizeZmieszObject::Load(s);
    ObjectKind = Kind;
}

void THeatBufferObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new THeatBufferObject(X, Y);
    TZmieszObject::CopyTo(layers, refLayer, copy);
    if (auto* buffer = dynamic_cast<THeatBufferObject*>(copy)) {
        buffer->Symbol = Symbol;
        buffer->D_Size = D_Size;
    }
}

TPumpModuleObject::TPumpModuleObject() { ObjectKind = Kind; }

TPumpModuleObject::TPumpModuleObject(int32_t AX, int32_t AY) : TSymbolZmieszObject(AX, AY)
{
    ObjectKind = Kind;
    Rotated = 1;
}

void TPumpModuleObject::Load(TObjectStream16& s)
{
    TSymbolZmieszObject::Load(s);
    D_SymbolPump = s.ReadStr();
    ObjectKind = Kind;
}

void TPumpModuleObject::Store(TObjectStream16& s)
{
    TSymbolZmieszObject::Store(s);
    s.WriteStr(D_SymbolPump);
}

void TPumpModuleObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TPumpModuleObject(X, Y);
    TZmieszObject::CopyTo(layers, refLayer, copy);
    if (auto* module = dynamic_cast<TPumpModuleObject*>(copy)) {
        module->Symbol = Symbol;
        module->D_SymbolPump = D_SymbolPump;
    }
}

// ---------------------------------------------------------------- result variant

void TWZmieszObject::Load(TObjectStream16& s)
{
    TZmieszObject::Load(s);
    IsResult = true;
    auto pipe = std::make_unique<TPrzewodP>();
    pipe->InternalOf = this;
    pipe->LoadResults(s);
    SecondValvePipe = std::move(pipe);
    ResultSectionIds.fill(-1);
    if (ResultsFileTable16.VersionIndex == 0)
        for (int32_t& id : ResultSectionIds) id = ReadValue16<int32_t>(s);
}

void TWZmieszObject::Store(TObjectStream16& s)
{
    TZmieszObject::Store(s);
    StoreMixingResults(s);
}

void TWZmieszObject::ResolveLinks()
{
    TZmieszObject::ResolveLinks();
    TVectPicture16* picture = GetPicture();
    for (size_t i = 0; i < ResultSections.size(); ++i) {
        TGraphObject16* found = picture && ResultSectionIds[i] >= 0 ? picture->FindObjectById(ResultSectionIds[i]) : nullptr;
        ResultSections[i] = dynamic_cast<TDzialka*>(found) ? found : nullptr;
    }
}
