/*
 * Keeps a pump as a tree of owned objects, pump, characteristics, speeds and curves, in which
 * storing, copying, packing and the test for emptiness pass from each level to the next. The links
 * from child to owner are not stored, so loading and copying end by setting them again; a speed
 * needs its link to look at its neighbours. Generated limit parabolas sit among the ordinary
 * curves of a speed but are not written and go when the speed is packed. The file signature exists
 * from the first InitCatPumpsUnit until the DoneCatPumpsUnit that balances it.
 */
#include "catalogs/CatPumps.h"

#include <algorithm>

#include "catalogs/DMCatPumps.h"
#include "foundation/FileVerInfo.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A speed keeps at most this many curves from a file.
constexpr size_t PumpStoredCurvesMax = 4;
// The least record sizes, against counts that a damaged file inflates.
constexpr int64_t PumpCurveRecordBytes = 20;
constexpr int64_t PumpSpeedRecordBytes = 6;
constexpr int64_t PumpCharacteristicRecordBytes = 8;

// Calls of InitCatPumpsUnit not yet balanced by DoneCatPumpsUnit; the signature is made on the
// step from 0 to 1 and freed on the step back to 0.
int gCatPumpsUnitInits = 0;
std::unique_ptr<TFileVerInfo> gCatPumpsSignature;

// An index outside the list, negative ones included, gives null instead of an error. The list
// keeps ownership of what is returned.
template <class T>
T* PumpListAt(const std::vector<std::unique_ptr<T>>& List, int32_t Index)
{
    return Index >= 0 && static_cast<size_t>(Index) < List.size() ? List[static_cast<size_t>(Index)].get() : nullptr;
}

template <class T>
T* PumpListInsert(std::vector<std::unique_ptr<T>>& List, int32_t Index, std::unique_ptr<T> Item)
{
    // A negative index inserts at the front and one past the end appends: in a list of three, -2
    // becomes 0 and 9 becomes 3.
    const size_t at = std::clamp<int64_t>(Index, 0, static_cast<int64_t>(List.size()));
    // Taken before the move, which leaves Item null.
    T* raw = Item.get();
    List.insert(List.begin() + static_cast<ptrdiff_t>(at), std::move(Item));
    return raw;
}

template <class T>
void PumpListDelete(std::vector<std::unique_ptr<T>>& List, int32_t Index)
{
    // Erasing destroys the object, so pointers to it from earlier calls must no longer be used. An
    // index outside the list changes nothing.
    if (Index >= 0 && static_cast<size_t>(Index) < List.size()) List.erase(List.begin() + Index);
}

// Frees the empty entries (but Keep) and packs the others.
template <class T>
void PumpListPack(std::vector<std::unique_ptr<T>>& List, const T* Keep)
{
    // Keep is only spared from removal. It is still packed below like the others, which for a
    // speed drops its generated curves.
    std::erase_if(List, [Keep](const std::unique_ptr<T>& item) { return item.get() != Keep && item->IsEmpty(); });
    for (auto& item : List) item->Pack();
}

// The generated parabola of a speed through (Qe, He) and the origin.
std::unique_ptr<TPumpCharacteristicCubicSpline> PumpLimitParabola(double Qe, double He)
{
    // A curve that begins at zero flow would put all points at q = 0. The raised value is just
    // large enough for SystemCurveHead not to answer 0.
    if (Qe < 1e-5) Qe = 0.0001;
    auto curve = std::make_unique<TPumpCharacteristicCubicSpline>();
    curve->Init(6);
    for (int32_t i = 0; i < 5; ++i) {
        // Five points from the origin on: Qe = 10 and He = 5 give q = 0, 2, 4, 6, 8 with heads 0,
        // 0.2, 0.8, 1.8, 3.2.
        const double q = Qe * i / 5;
        curve->AddPoint(q, SystemCurveHead(q, Qe, He));
    }
    // The end point uses Qe itself, so rounding in the division cannot move it off the pump's own
    // point.
    curve->AddPoint(Qe, SystemCurveHead(Qe, Qe, He));
    curve->Compute(SplineNaturalEnd, SplineNaturalEnd);
    curve->Generated = true;
    return curve;
}

}  // namespace

// The head grows with the square of the flow: through Qd = 2 and Hd = 4, a flow of 3 needs 4 * 9 /
// 4 = 9. The lower limit on Qd keeps the divisor away from zero.
double SystemCurveHead(double Q, double Qd, double Hd)
{
    if (Qd < 1e-4) return 0;
    return Hd * Q * Q / (Qd * Qd);
}

// A null Target receives a new object that the caller then owns; a given one is filled in place
// and must be of this class, else EObjectStream is thrown before it is changed. Speeds,
// characteristics and pumps copy by the same pattern.
void TPumpCharacteristicCubicSpline::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TPumpCharacteristicCubicSpline;
    auto* t = dynamic_cast<TPumpCharacteristicCubicSpline*>(Target);
    if (!t) throw EObjectStream("Class mismatch.");
    CopyEngineTo(*t);
    // Without the mark a copied parabola would be stored as if it were a catalog curve.
    t->Generated = Generated;
}

// --- speeds

TPumpSpeedCharacteristic::TPumpSpeedCharacteristic(TPumpCharacteristic* AOwner) { Owner = AOwner; }

TPumpSpeedCharacteristic::TPumpSpeedCharacteristic(TObjectStream& S) : TDatOrResObject(S)
{
    SetSymbol(S.ReadStr());
    const int32_t k = ReadCurveRecordCount(S, PumpCurveRecordBytes);
    for (int32_t i = 0; i < k; ++i) Curves.push_back(std::make_unique<TPumpCharacteristicCubicSpline>(S));
    // The surplus is cut only after all curves were read, because the stream must stand at the end
    // of this record for the next one to load.
    if (Curves.size() > PumpStoredCurvesMax) Curves.resize(PumpStoredCurvesMax);
}

TPumpSpeedCharacteristic::~TPumpSpeedCharacteristic() = default;

void TPumpSpeedCharacteristic::Store(TObjectStream& S)
{
    S.WriteStr(FSymbol);
    // The count must equal the number of curves written below, so both leave out the generated
    // ones; a difference would shift everything read after it.
    const auto stored = std::count_if(Curves.begin(), Curves.end(), [](const auto& c) { return !c->Generated; });
    S.WriteInteger(static_cast<int32_t>(stored));
    for (auto& curve : Curves)
        if (!curve->Generated) curve->Store(S);
}

void TPumpSpeedCharacteristic::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TPumpSpeedCharacteristic;
    auto* t = dynamic_cast<TPumpSpeedCharacteristic*>(Target);
    if (!t) throw EObjectStream("Class mismatch.");
    // The owner is not copied. A characteristic that copies its speeds links them to itself
    // afterwards.
    t->FSymbol = FSymbol;
    t->Curves.clear();
    for (const auto& curve : Curves) {
        TStreamableObject* copy = nullptr;
        curve->GetCopy(copy);
        t->Curves.emplace_back(static_cast<TPumpCharacteristicCubicSpline*>(copy));
    }
}

bool TPumpSpeedCharacteristic::IsEmpty() const
{
    if (!TDatOrResObject::IsEmpty() || !Trim(FSymbol).empty()) return false;
    // Curves without points, such as EnsureCurves appends, do not make a speed count as filled.
    return std::none_of(Curves.begin(), Curves.end(), [](const auto& c) { return c->HoldsPoints(); });
}

void TPumpSpeedCharacteristic::Pack()
{
    TDatOrResObject::Pack();
    for (auto& curve : Curves) curve->Pack();
    RemoveGeneratedCurves();
}

void TPumpSpeedCharacteristic::SetSymbol(const std::string& Value) { FSymbol = Trim(Value); }

TPumpCharacteristic* TPumpSpeedCharacteristic::GetCharacteristic() const
{
    // Null when the speed has no owner, or one that is not a characteristic.
    return dynamic_cast<TPumpCharacteristic*>(Owner);
}

TPumpCharacteristicCubicSpline* TPumpSpeedCharacteristic::MainCurve() const
{
    return Curves.empty() ? nullptr : Curves.front().get();
}

bool TPumpSpeedCharacteristic::HasCurve() const
{
    const TPumpCharacteristicCubicSpline* main = MainCurve();
    return main && main->HoldsPoints();
}

double TPumpSpeedCharacteristic::MinFlow() const
{
    const TPumpCharacteristicCubicSpline* main = MainCurve();
    return main ? main->MinX : EmptyReal;
}

double TPumpSpeedCharacteristic::MaxFlow() const
{
    const TPumpCharacteristicCubicSpline* main = MainCurve();
    return main ? main->MaxX : EmptyReal;
}

TPumpCharacteristicCubicSpline* TPumpSpeedCharacteristic::GetCurve(int32_t Index) const
{
    return PumpListAt(Curves, Index);
}

void TPumpSpeedCharacteristic::EnsureCurves(int32_t n)
{
    while (CurveCount() < n) Curves.push_back(std::make_unique<TPumpCharacteristicCubicSpline>());
}

bool TPumpSpeedCharacteristic::IsMultiSpeed() const
{
    const TPumpCharacteristic* owner = GetCharacteristic();
    if (!owner) return false;
    return std::count_if(owner->Speeds.begin(), owner->Speeds.end(), [](const auto& s) { return s->HasCurve(); }) > 1;
}

int32_t TPumpSpeedCharacteristic::DMaxSpeed() const
{
    TPumpCharacteristic* owner = GetCharacteristic();
    if (!owner) return 0;
    // Although the method is const, this changes the characteristic: its other empty speeds are
    // destroyed and those left are packed, so pointers to generated curves go stale. Passing this
    // speed as Keep stops it from being freed inside its own method.
    owner->PackSpeeds(this);
    if (!IsMultiSpeed()) return 0;
    // Searched for after the packing, which may have moved it to a lower index.
    const auto self = std::find_if(owner->Speeds.begin(), owner->Speeds.end(),
                                   [this](const auto& s) { return s.get() == this; });
    if (self == owner->Speeds.end()) return 0;
    // Of three speeds with curves the first gives 2, the second 1 and the last 0.
    return static_cast<int32_t>(
        std::count_if(self + 1, owner->Speeds.end(), [](const auto& s) { return s->HasCurve(); }));
}

void TPumpSpeedCharacteristic::AddLimitParabolas()
{
    // Parabolas of an earlier call hold points too, so unless they go first the count below could
    // not be one.
    RemoveGeneratedCurves();
    const auto holding = std::count_if(Curves.begin(), Curves.end(), [](const auto& c) { return c->HoldsPoints(); });
    if (holding != 1) return;
    TPumpCharacteristicCubicSpline* main = MainCurve();
    // The single filled curve must also be the first one; when it stands behind an empty first
    // curve nothing is added.
    if (!main || !main->HoldsPoints()) return;
    const double qLast = main->MaxX, hLast = main->Evaluate(qLast);
    const double qFirst = main->MinX, hFirst = main->Evaluate(qFirst);
    // The parabola of the largest flow comes before that of the smallest. Behind a lone main curve
    // they take the indexes 1 and 2.
    Curves.push_back(PumpLimitParabola(qLast, hLast));
    Curves.push_back(PumpLimitParabola(qFirst, hFirst));
}

void TPumpSpeedCharacteristic::RemoveGeneratedCurves()
{
    std::erase_if(Curves, [](const auto& c) { return c->Generated; });
}

// --- characteristics

TPumpCharacteristic::TPumpCharacteristic(TCatPumpItem* AOwner) { Owner = AOwner; }

TPumpCharacteristic::TPumpCharacteristic(TObjectStream& S) : TDatOrResObject(S)
{
    Typ = S.ReadInteger();
    const int32_t s = ReadCurveRecordCount(S, PumpSpeedRecordBytes);
    for (int32_t i = 0; i < s; ++i) Speeds.push_back(std::make_unique<TPumpSpeedCharacteristic>(S));
    // The stream constructor of a speed sets no owner. Without this step IsMultiSpeed would answer
    // false and DMaxSpeed 0 for loaded speeds.
    LinkSpeeds();
}

TPumpCharacteristic::~TPumpCharacteristic() = default;

void TPumpCharacteristic::Store(TObjectStream& S)
{
    S.WriteInteger(Typ);
    S.WriteInteger(SpeedCount());
    for (auto& speed : Speeds) speed->Store(S);
}

void TPumpCharacteristic::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TPumpCharacteristic;
    auto* t = dynamic_cast<TPumpCharacteristic*>(Target);
    if (!t) throw EObjectStream("Class mismatch.");
    t->Typ = Typ;
    t->Speeds.clear();
    for (const auto& speed : Speeds) {
        TStreamableObject* copy = nullptr;
        speed->GetCopy(copy);
        t->Speeds.emplace_back(static_cast<TPumpSpeedCharacteristic*>(copy));
    }
    t->LinkSpeeds();
}

bool TPumpCharacteristic::IsEmpty() const
{
    // A set Typ alone is enough to keep a characteristic without speeds from being packed away.
    if (!TDatOrResObject::IsEmpty() || Typ != EmptyInt) return false;
    return std::all_of(Speeds.begin(), Speeds.end(), [](const auto& s) { return s->IsEmpty(); });
}

void TPumpCharacteristic::Pack()
{
    TDatOrResObject::Pack();
    PackSpeeds();
}

void TPumpCharacteristic::PackSpeeds(const TPumpSpeedCharacteristic* Keep) { PumpListPack(Speeds, Keep); }

TCatPumpItem* TPumpCharacteristic::GetPump() const { return dynamic_cast<TCatPumpItem*>(Owner); }

TPumpSpeedCharacteristic* TPumpCharacteristic::GetSpeed(int32_t Index) const { return PumpListAt(Speeds, Index); }

TPumpSpeedCharacteristic* TPumpCharacteristic::InsertSpeed(int32_t Index)
{
    return PumpListInsert(Speeds, Index, std::make_unique<TPumpSpeedCharacteristic>(this));
}

void TPumpCharacteristic::EnsureSpeeds(int32_t n)
{
    while (SpeedCount() < n) InsertSpeed(SpeedCount());
}

void TPumpCharacteristic::DeleteSpeed(int32_t Index) { PumpListDelete(Speeds, Index); }

void TPumpCharacteristic::LinkSpeeds()
{
    for (auto& speed : Speeds) speed->SetOwner(this);
}

// --- the pump

TCatPumpItem::TCatPumpItem(TObjectStream& S) : TSDPPicBloCatSymbolCatItem(S)
{
    const int32_t c = ReadCurveRecordCount(S, PumpCharacteristicRecordBytes);
    for (int32_t i = 0; i < c; ++i) Characteristics.push_back(std::make_unique<TPumpCharacteristic>(S));
    LinkCharacteristics();
}

TCatPumpItem::~TCatPumpItem() = default;

void TCatPumpItem::Store(TObjectStream& S)
{
    TSDPPicBloCatSymbolCatItem::Store(S);
    S.WriteInteger(CharacteristicCount());
    for (auto& characteristic : Characteristics) characteristic->Store(S);
}

void TCatPumpItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatPumpItem;
    auto* t = dynamic_cast<TCatPumpItem*>(Target);
    if (!t) throw EObjectStream("Class mismatch.");
    // Target is set by now, so the base class fills the same object and creates none of its own.
    TSDPPicBloCatSymbolCatItem::GetCopy(Target);
    t->Characteristics.clear();
    for (const auto& characteristic : Characteristics) {
        TStreamableObject* copy = nullptr;
        characteristic->GetCopy(copy);
        t->Characteristics.emplace_back(static_cast<TPumpCharacteristic*>(copy));
    }
    t->LinkCharacteristics();
}

bool TCatPumpItem::IsEmpty() const
{
    return TSDPPicBloCatSymbolCatItem::IsEmpty() &&
           std::all_of(Characteristics.begin(), Characteristics.end(), [](const auto& c) { return c->IsEmpty(); });
}

void TCatPumpItem::Pack()
{
    TSDPPicBloCatSymbolCatItem::Pack();
    // The cast is needed because the template cannot deduce its type from a plain nullptr. Nothing
    // is kept here: each empty characteristic goes.
    PumpListPack(Characteristics, static_cast<const TPumpCharacteristic*>(nullptr));
}

TPumpCharacteristic* TCatPumpItem::GetCharacteristic(int32_t Index) const
{
    return PumpListAt(Characteristics, Index);
}

TPumpCharacteristic* TCatPumpItem::InsertCharacteristic(int32_t Index)
{
    return PumpListInsert(Characteristics, Index, std::make_unique<TPumpCharacteristic>(this));
}

void TCatPumpItem::EnsureCharacteristics(int32_t n)
{
    while (CharacteristicCount() < n) InsertCharacteristic(CharacteristicCount());
}

void TCatPumpItem::DeleteCharacteristic(int32_t Index) { PumpListDelete(Characteristics, Index); }

void TCatPumpItem::LinkCharacteristics()
{
    for (auto& characteristic : Characteristics) characteristic->SetOwner(this);
}

// --- reference by symbol

void TPumpSymbolAndCatItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TPumpSymbolAndCatItem;
    TSymbolAnd_CatItem::GetCopy(Target);
}

TCatPumpItem* TPumpSymbolAndCatItem::PumpItem()
{
    // A pump once found is remembered, while a search that gave null is repeated on the next call.
    if (!FCatItem) FCatItem = FindCatPump(GetDisplaySymbol());
    return dynamic_cast<TCatPumpItem*>(FCatItem);
}

// --- unit

void InitCatPumpsUnit()
{
    if (gCatPumpsUnitInits++ > 0) return;
    RegisterStreamClass<TCatPumpItem>();
    gCatPumpsSignature = std::make_unique<TFileVerInfo>(true, "TDQCDPUM1.61", "TDQCDPUM1.60");
}

void DoneCatPumpsUnit()
{
    // A surplus call is ignored, so the counter cannot fall below zero and upset a later start.
    if (gCatPumpsUnitInits == 0 || --gCatPumpsUnitInits > 0) return;
    gCatPumpsSignature.reset();
}

// The unit keeps ownership. Null before the first InitCatPumpsUnit and after the last
// DoneCatPumpsUnit.
TFileVerInfo* PumpsFileVerInfo() { return gCatPumpsSignature.get(); }
