#include "model/ArmAkces.h"

#include <algorithm>
#include <climits>
#include <unordered_set>

#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/HvFileStream.h"
#include "foundation/StreamValues16.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Loaded objects keep this hit box until they are first drawn.
constexpr int32_t ArmLoadedExtent = 25;
constexpr uint8_t ArmMaxOutlets = 26;
// Only files of the newest version hold an accessory's texts.
constexpr uint8_t ArmTextsVersion = 0;

struct TManifoldKind {
    int32_t Pitch, Margin, Up, Down, Positions;
};

TManifoldKind ArmManifoldKind(uint8_t kind)
{
    switch (kind) {
    case 31:
    case 32: return {15, 10, 5, 20, 3};
    case 33: return {20, 10, 10, 10, 3};
    case 181: return {25, 10, 15, 10, 4};
    case 182:
    case 183:
    case 188: return {25, 10, 15, 15, 4};
    default: return {20, 10, 10, 10, 3};
    }
}

std::string ArmTrimmed(const std::string& v) { return Trim(v); }

}  // namespace

TGraphObject16* FindOwnerById(TGraphObject16& obj, int32_t id)
{
    TVectPicture16* picture = obj.GetPicture();
    if (id == -1 || !picture || obj.Owner) return nullptr;
    TGraphObject16* owner = picture->FindObjectById(id);
    if (!owner || owner == &obj) return nullptr;
    // An owner among the objects it carries would make the attach lists a cycle.
    std::vector<TGraphObject16*> pending(obj.Attached.begin(), obj.Attached.end());
    std::unordered_set<TGraphObject16*> seen;
    while (!pending.empty()) {
        TGraphObject16* o = pending.back();
        pending.pop_back();
        if (o == owner) return nullptr;
        if (!seen.insert(o).second) continue;
        pending.insert(pending.end(), o->Attached.begin(), o->Attached.end());
    }
    return owner;
}

void JoinOwnerDirectly(TGraphObject16& obj, TGraphObject16& owner)
{
    if (std::find(owner.Attached.begin(), owner.Attached.end(), &obj) == owner.Attached.end())
        owner.Attached.push_back(&obj);
    obj.Owner = &owner;
}

void LeaveNode(v16::TConnector* node, TGraphObject16* obj)
{
    if (node) node->Attached.erase(std::remove(node->Attached.begin(), node->Attached.end(), obj), node->Attached.end());
}

v16::TConnector* FindNodeById(const TGraphObject16& obj, int32_t id)
{
    TVectPicture16* picture = obj.GetPicture();
    if (id < 0 || !picture) return nullptr;
    auto* node = dynamic_cast<v16::TConnector*>(picture->FindConnector(id));
    return node && node->Id == id ? node : nullptr;
}

// ---------------------------------------------------------------- on-pipe base

void TOnPrzewObject::Load(TObjectStream16& s)
{
    TPointObject::Load(s);
    OwnerId = ReadValue16<int32_t>(s);
    Angle = ReadReal48Value16(s);
    Rotation = ReadReal48Value16(s);
    Reversed = ReadValue16<uint8_t>(s);
    ExtentUp = ExtentDown = HalfWidth = ArmLoadedExtent;
    LinkedObject = nullptr;
    InResults = 0;
}

void TOnPrzewObject::Store(TObjectStream16& s)
{
    OwnerId = Owner ? Owner->Id : -1;
    TPointObject::Store(s);
    WriteValue16<int32_t>(s, OwnerId);
    WriteReal48Value16(s, Angle);
    WriteReal48Value16(s, Rotation);
    WriteValue16<uint8_t>(s, Reversed);
}

void TOnPrzewObject::ResolveLinks()
{
    TVectPicture16* picture = GetPicture();
    if (OwnerId == -1 || !picture) return;
    InResults = picture->ResultsPicture ? 1 : 0;
    TGraphObject16* owner = FindOwnerById(*this, OwnerId);
    if (!owner) return;
    // Joins the owner's list directly: the owner's attach hooks belong to placing, not reading.
    JoinOwnerDirectly(*this, *owner);
}

void TOnPrzewObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TOnPrzewObject(X, Y);
    TPointObject::CopyTo(layers, refLayer, copy);
    if (auto* target = dynamic_cast<TOnPrzewObject*>(copy)) {
        target->Angle = Angle;
        target->Reversed = Reversed;
        target->Rotation = Rotation;
    }
}

// ---------------------------------------------------------------- fitting

TArmObject::TArmObject(int32_t AX, int32_t AY) : TArmObject0(AX, AY) { ObjectKind = okFitting; }

void TArmObject::Load(TObjectStream16& s)
{
    TOnPrzewObject::Load(s);
    ObjectNumber = ReadValue16<int32_t>(s);
    Symbol = s.ReadStr();
    Dn = ReadValue16<int16_t>(s);
    EntryValue1 = ReadReal48Value16(s);
    EntryValue2 = ReadReal48Value16(s);
    ObjectKind = okFitting;
    OwnedByReceiver = 0;
}

void TArmObject::Store(TObjectStream16& s)
{
    TOnPrzewObject::Store(s);
    WriteValue16<int32_t>(s, ObjectNumber);
    s.WriteStr(Symbol);
    WriteValue16<int16_t>(s, Dn);
    WriteReal48Value16(s, EntryValue1);
    WriteReal48Value16(s, EntryValue2);
}

void TArmObject::StoreResults(TObjectStream16& s)
{
    Store(s);
    s.WriteShortStr(RoomName);
    WriteReal48Value16(s, Kv);
    WriteReal48Value16(s, PressureLoss);
}

void TArmObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TArmObject(X, Y);
    TOnPrzewObject::CopyTo(layers, refLayer, copy);
    if (auto* target = dynamic_cast<TArmObject*>(copy)) {
        target->SetStyle(ObjectSubtype);
        target->Symbol = Symbol;
        target->Dn = Dn;
        target->EntryValue1 = EntryValue1;
        target->EntryValue2 = EntryValue2;
    }
}

// ---------------------------------------------------------------- manifold

TRozdzielaczObject::TRozdzielaczObject(uint8_t kind, int32_t AX, int32_t AY) : TArmObject(AX, AY)
{
    ObjectKind = okManifold;
    SetStyle(kind);
    SetGeometryByKind();
}

TRozdzielaczObject::~TRozdzielaczObject()
{
    // A node that stays must not list a manifold that went.
    for (v16::TConnector* outlet : Outlets) LeaveNode(outlet, this);
    if (TRozdzielaczGroupObject* group = GetGroup()) {
        if (group->SupplyManifold == this) group->SupplyManifold = nullptr;
        if (group->ReturnManifold == this) group->ReturnManifold = nullptr;
        group->UpdateBounds();
    }
}

TRozdzielaczGroupObject* TRozdzielaczObject::GetGroup() const { return dynamic_cast<TRozdzielaczGroupObject*>(Group); }

void TRozdzielaczObject::SetGeometryOfKind(bool newManifold)
{
    const TManifoldKind k = ArmManifoldKind(ObjectSubtype);
    OutletPitch = k.Pitch;
    EndMargin = k.Margin;
    ExtentUp = k.Up;
    ExtentDown = k.Down;
    if (ObjectSubtype == 33) {
        Dn = -32768;
        Symbol = "ROZDZIEL RUR";
    }
    if (!newManifold) return;
    HalfWidth = static_cast<int16_t>((k.Positions - 1) * k.Pitch + 2 * k.Margin);
    UpdateOutletCount();
}

void TRozdzielaczObject::SetGeometryByKind() { SetGeometryOfKind(true); }

void TRozdzielaczObject::UpdateOutletCount()
{
    const int64_t count = Round(double(HalfWidth - 2 * EndMargin) / OutletPitch) + 1;
    OutletCount = static_cast<uint8_t>(std::clamp<int64_t>(count, 0, ArmMaxOutlets));
}

void TRozdzielaczObject::Load(TObjectStream16& s)
{
    TArmObject::Load(s);
    SetGeometryByKind();
    HalfWidth = ReadValue16<int16_t>(s);
    UpdateOutletCount();
    const int16_t count = ReadValue16<int16_t>(s);
    if (count < 0 || count > s.Remaining() / 4) s.RaiseCorrupt();
    OutletIds.assign(static_cast<size_t>(count), -1);
    for (int32_t& id : OutletIds) id = ReadValue16<int32_t>(s);
    Outlets.clear();
    ObjectKind = okManifold;
}

void TRozdzielaczObject::Store(TObjectStream16& s)
{
    TArmObject::Store(s);
    WriteValue16<int16_t>(s, HalfWidth);
    const auto count = static_cast<int16_t>(std::min<size_t>(Outlets.size(), INT16_MAX));
    WriteValue16<int16_t>(s, count);
    for (int16_t i = 0; i < count; ++i) WriteValue16<int32_t>(s, Outlets[static_cast<size_t>(i)]->Id);
}

void TRozdzielaczObject::StoreResults(TObjectStream16& s)
{
    TArmObject::StoreResults(s);
    // No calculated network yet: no section follows the manifold.
    WriteValue16<int32_t>(s, -1);
}

void TRozdzielaczObject::ResolveLinks()
{
    TOnPrzewObject::ResolveLinks();
    for (int32_t id : OutletIds) {
        v16::TConnector* node = FindNodeById(*this, id);
        if (!node || std::find(Outlets.begin(), Outlets.end(), node) != Outlets.end()) continue;
        node->AttachObject(this);
        Outlets.push_back(node);
    }
    OutletIds.clear();
}

void TRozdzielaczObject::OwnerRemoved(TGraphObject16* owner)
{
    TArmObject::OwnerRemoved(owner);
    Outlets.erase(std::remove(Outlets.begin(), Outlets.end(), owner), Outlets.end());
}

void TRozdzielaczObject::Changed()
{
    TArmObject::Changed();
    if (TRozdzielaczGroupObject* group = GetGroup()) group->Changed();
}

void TRozdzielaczObject::MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY)
{
    if (kind != 1 && kind != 2) {
        TArmObject::MoveHandle(kind, AX, AY, DX, DY);
        return;
    }
    if (OutletPitch <= 0) return;
    const int64_t endX = kind == 1 ? int64_t(X) : int64_t(X) + HalfWidth;
    const int64_t change = (int64_t(AX) - endX) / OutletPitch * OutletPitch;
    if (change == 0) return;
    const int64_t minLength = 2 * int64_t(EndMargin);
    const int64_t maxLength = minLength + int64_t(ArmMaxOutlets - 1) * OutletPitch;
    const int64_t wanted = kind == 1 ? HalfWidth - change : HalfWidth + change;
    const int64_t length = std::clamp(wanted, minLength, maxLength);
    if (kind == 1 && length == wanted) X = AddCoord16(X, static_cast<int32_t>(change));
    HalfWidth = static_cast<int16_t>(length);
    UpdateOutletCount();
}

void TRozdzielaczObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TRozdzielaczObject(ObjectSubtype, X, Y);
    TArmObject::CopyTo(layers, refLayer, copy);
    if (auto* target = dynamic_cast<TRozdzielaczObject*>(copy)) {
        target->HalfWidth = HalfWidth;
        target->OutletCount = OutletCount;
        if (TRozdzielaczGroupObject* group = target->GetGroup()) group->Changed();
    }
}

// ---------------------------------------------------------------- manifold group

TRozdzielaczGroupObject::TRozdzielaczGroupObject(int32_t AX, int32_t AY, bool withMembers)
    : TBlockGroupObject(AX, AY)
{
    ObjectKind = okManifoldGroup;
    if (!withMembers) return;
    SupplyManifold = new TRozdzielaczObject(255, AX, AY);
    SupplyManifold->Flags |= 0x200;
    ReturnManifold = new TRozdzielaczObject(255, AX, AY + 30);
    UpdateBounds();
}

void TRozdzielaczGroupObject::Load(TObjectStream16& s)
{
    TBlockGroupObject::Load(s);
    ObjectKind = okManifoldGroup;
}

void TRozdzielaczGroupObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TRozdzielaczGroupObject(X, Y, false);
    TBlockGroupObject::CopyTo(layers, refLayer, copy);
    Changed();
}

void TRozdzielaczGroupObject::Changed()
{
    TBlockGroupObject::Changed();
    for (TGraphObject16* member : Attached) {
        auto* manifold = dynamic_cast<TRozdzielaczObject*>(member);
        if (!manifold) continue;
        if (!SupplyManifold && (manifold->Flags & 0x200))
            SupplyManifold = manifold;
        else if (!ReturnManifold && !(manifold->Flags & 0x200))
            ReturnManifold = manifold;
    }
    UpdateBounds();
}

void TRozdzielaczGroupObject::UpdateBounds()
{
    TUpdateRegion16 box;
    for (TRozdzielaczObject* m : {SupplyManifold, ReturnManifold}) {
        if (!m) continue;
        if (m->Group != this) {
            m->Group = this;
            if (std::find(Attached.begin(), Attached.end(), m) == Attached.end()) Attached.push_back(m);
        }
        box.AddRect(m->X, m->Y - m->ExtentUp, m->X + m->Length(), m->Y + m->ExtentDown);
    }
    if (box.IsEmpty()) return;
    X = box.MinX;
    Y = box.MinY;
    Width = box.MaxX - box.MinX;
    Height = box.MaxY - box.MinY;
}

TRozdzielaczObject* TRozdzielaczGroupObject::GetSupplyManifold()
{
    if (!SupplyManifold) Changed();
    return SupplyManifold;
}

TRozdzielaczObject* TRozdzielaczGroupObject::GetReturnManifold()
{
    if (!ReturnManifold) Changed();
    return ReturnManifold;
}

// ---------------------------------------------------------------- accessory

TAkcesObject::TAkcesObject(int32_t AX, int32_t AY) : TOnPrzewObject(AX, AY) { ObjectKind = okAccessory; }

void TAkcesObject::Load(TObjectStream16& s)
{
    TOnPrzewObject::Load(s);
    ObjectKind = okAccessory;
    if (ProjectFileTable16.VersionIndex != ArmTextsVersion) return;
    Symbol = s.ReadStr();
    Size = s.ReadStr();
    D_Description = s.ReadStr();
    CatSymbol = s.ReadStr();
    Producer = s.ReadStr();
}

void TAkcesObject::Store(TObjectStream16& s)
{
    TOnPrzewObject::Store(s);
    for (const std::string* text : {&Symbol, &Size, &D_Description, &CatSymbol, &Producer}) s.WriteStr(*text);
}

void TAkcesObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TAkcesObject(X, Y);
    TOnPrzewObject::CopyTo(layers, refLayer, copy);
    if (auto* target = dynamic_cast<TAkcesObject*>(copy)) {
        target->Reversed = Reversed;
        target->Symbol = Symbol;
        target->Size = Size;
        target->D_Description = D_Description;
        target->CatSymbol = CatSymbol;
        target->Producer = Producer;
    }
}

void TAkcesObject::SetSymbol(const std::string& v) { Symbol = ArmTrimmed(v); }
void TAkcesObject::SetSize(const std::string& v) { Size = ArmTrimmed(v); }
void TAkcesObject::SetDescription(const std::string& v) { D_Description = ArmTrimmed(v); }
void TAkcesObject::SetCatSymbol(const std::string& v) { CatSymbol = ArmTrimmed(v); }
void TAkcesObject::SetProducer(const std::string& v) { Producer = ArmTrimmed(v); }

void RegisterArmAkcesClasses()
{
    RegisterStreamClass16(StreamClass16<TArmObject>());
    RegisterStreamClass16(StreamClass16<TRozdzielaczObject>());
    RegisterStreamClass16(StreamClass16<TRozdzielaczGroupObject>());
    RegisterStreamClass16(StreamClass16<TAkcesObject>());
}
