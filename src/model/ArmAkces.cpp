/*
 * Saves, loads, copies and relinks the objects that sit on pipes. Each class handles its base's
 * part first and then its own fields, so a record grows from the front and every Load must read in
 * exactly the order its Store writes. Links to other objects travel as ids: Load keeps only the
 * owner's number, and ResolveLinks later turns it into a pointer through the picture, so it has to
 * run once the picture can find the owner. The free helpers at the top do that lookup and keep the
 * attach lists free of duplicates and cycles.
 */
#include "model/ArmAkces.h"

#include <algorithm>
#include <climits>
#include <typeinfo>
#include <unordered_set>

#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/LineRecord16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/HvFileStream.h"
#include "foundation/StreamValues16.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Loaded objects keep this hit box until they are first drawn.
constexpr int32_t ArmLoadedExtent = 25;
// Only files of the newest version hold an accessory's texts.
constexpr uint8_t ArmTextsVersion = 0;

std::string ArmTrimmed(const std::string& v) { return Trim(v); }

}  // namespace

TGraphObject16* FindOwnerById(TGraphObject16& obj, int32_t id)
{
    TVectPicture16* picture = obj.GetPicture();
    // An object that already has an owner gets null here, so resolving twice cannot attach it to a
    // second one.
    if (id == -1 || !picture || obj.Owner) return nullptr;
    TGraphObject16* owner = picture->FindObjectById(id);
    if (!owner || owner == &obj) return nullptr;
    // An owner among the objects it carries would make the attach lists a cycle.
    std::vector<TGraphObject16*> pending(obj.Attached.begin(), obj.Attached.end());
    // Remembers visited objects, so one reachable by two paths is expanded once and the walk ends
    // even if the lists already loop.
    std::unordered_set<TGraphObject16*> seen;
    while (!pending.empty()) {
        TGraphObject16* o = pending.back();
        pending.pop_back();
        // If obj carries A and A carries B, an id naming B is refused here: A is popped first, its
        // list adds B, and B then matches.
        if (o == owner) return nullptr;
        if (!seen.insert(o).second) continue;
        pending.insert(pending.end(), o->Attached.begin(), o->Attached.end());
    }
    return owner;
}

void JoinOwnerDirectly(TGraphObject16& obj, TGraphObject16& owner)
{
    // The search keeps a repeated join from listing obj twice. A previous owner's list is not
    // touched, so obj must not be in one; FindOwnerById ensures this by refusing objects that have
    // an owner.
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
    // The id is compared again, so a connector handed back under a different id counts as not
    // found.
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
    // The extents are not in the record, so they get a provisional value here.
    ExtentUp = ExtentDown = HalfWidth = ArmLoadedExtent;
    LinkedObject = nullptr;
    InResults = 0;
}

namespace {

// The point's fields (it adds none to the graph object's), then the owner's id (taken from the
// owner now, -1 for none), the angles and the reversed flag.
constexpr int32_t OnPipeRoom = GraphObjectRoom16 + 4 + 2 * 6 + 1;
template <int32_t Room>
[[gnu::always_inline]] inline void PutOnPipeFields(TRecordWriter16<Room>& w, TOnPrzewObject& obj)
{
    // Refreshes the field as well as the record: storing an object whose owner is not yet resolved
    // replaces its loaded id with -1.
    obj.OwnerId = obj.Owner ? obj.Owner->Id : -1;
    PutGraphObjectFields16(w, obj);
    w.template Value<int32_t>(obj.OwnerId);
    w.Real48(obj.Angle);
    w.Real48(obj.Rotation);
    w.template Value<uint8_t>(obj.Reversed);
}

}  // namespace

void TOnPrzewObject::Store(TObjectStream16& s)
{
    TRecordWriter16<OnPipeRoom> w(s);
    PutOnPipeFields(w, *this);
    w.Done();
}

void TOnPrzewObject::ResolveLinks()
{
    TVectPicture16* picture = GetPicture();
    if (OwnerId == -1 || !picture) return;
    // Set before the owner lookup, so an id that finds no owner still marks the object; one stored
    // with -1 keeps the 0 from Load.
    InResults = picture->ResultsPicture ? 1 : 0;
    TGraphObject16* owner = FindOwnerById(*this, OwnerId);
    if (!owner) return;
    // Joins the owner's list directly: the owner's attach hooks belong to placing, not reading.
    JoinOwnerDirectly(*this, *owner);
}

void TOnPrzewObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    // The most derived CopyTo creates the object and passes it down, so this runs only when no
    // subclass has made one. The owner is not copied here.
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
    // Assigned after the base has read its part, so the kind is a fitting whatever that left in
    // the field.
    ObjectKind = okFitting;
    OwnedByReceiver = 0;
}

namespace {

// Adds the element number (4), DN (2) and two six-byte reals (12), 18 in all, to the on-pipe room;
// the symbol's text is not in the sum. A new fixed-size field must be added here too.
constexpr int32_t ArmRoom = OnPipeRoom + 4 + 2 + 2 * 6;
constexpr int32_t ArmResultsRoom = 2 * 6;

template <int32_t Room>
[[gnu::always_inline]] inline void PutArmFields(TRecordWriter16<Room>& w, TArmObject& arm)
{
    PutOnPipeFields(w, arm);
    w.template Value<int32_t>(arm.ObjectNumber);
    w.Str(arm.Symbol);
    w.template Value<int16_t>(arm.Dn);
    w.Real48(arm.EntryValue1);
    w.Real48(arm.EntryValue2);
}

template <int32_t Room>
[[gnu::always_inline]] inline void PutArmResultFields(TRecordWriter16<Room>& w, TArmObject& arm)
{
    w.ShortStr(arm.RoomName);
    w.Real48(arm.Kv);
    w.Real48(arm.PressureLoss);
}

}  // namespace

void TArmObject::Store(TObjectStream16& s)
{
    TRecordWriter16<ArmRoom> w(s);
    PutArmFields(w, *this);
    w.Done();
}

void TArmObject::StoreResults(TObjectStream16& s)
{
    // A plain fitting writes its record and its results in one go; a kind with a record of its
    // own writes that first.
    if (typeid(*this) == typeid(TArmObject)) {
        TRecordWriter16<ArmRoom + ArmResultsRoom> w(s);
        PutArmFields(w, *this);
        PutArmResultFields(w, *this);
        w.Done();
        return;
    }
    // Virtual call: a derived kind writes its full record here, and the results follow it in the
    // same order as above.
    Store(s);
    TRecordWriter16<ArmResultsRoom> w(s);
    PutArmResultFields(w, *this);
    w.Done();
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

// ---------------------------------------------------------------- accessory

TAkcesObject::TAkcesObject(int32_t AX, int32_t AY) : TOnPrzewObject(AX, AY)
{
    ObjectKind = okAccessory;
    InResults = 0;
}

void TAkcesObject::Load(TObjectStream16& s)
{
    TOnPrzewObject::Load(s);
    ObjectKind = okAccessory;
    // Other versions have no texts at this point, so reading on would consume bytes belonging to
    // whatever follows; the five strings stay as they were.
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
    // Written without a version check, in the order Load reads them.
    for (const std::string* text : {&Symbol, &Size, &D_Description, &CatSymbol, &Producer}) s.WriteStr(*text);
}

// Trimming happens only in these setters; Load assigns the texts as they were read.
void TAkcesObject::SetSymbol(const std::string& v) { Symbol = ArmTrimmed(v); }
void TAkcesObject::SetSize(const std::string& v) { Size = ArmTrimmed(v); }
void TAkcesObject::SetDescription(const std::string& v) { D_Description = ArmTrimmed(v); }
void TAkcesObject::SetCatSymbol(const std::string& v) { CatSymbol = ArmTrimmed(v); }
void TAkcesObject::SetProducer(const std::string& v) { Producer = ArmTrimmed(v); }

void RegisterArmAkcesClasses()
{
    // The on-pipe base is not registered, only the concrete classes with a class code of their
    // own. A new stored class of this family needs its line here.
    RegisterStreamClass16(StreamClass16<TArmObject>());
    RegisterStreamClass16(StreamClass16<TRozdzielaczObject>());
    RegisterStreamClass16(StreamClass16<TRozdzielaczGroupObject>());
    RegisterStreamClass16(StreamClass16<TAkcesObject>());
}
