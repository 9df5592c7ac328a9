// Records of fields: the values of all fields at once: clearing, copying, checking, the value
// streams, the XML form and the settings-store form.
#include "datafw/JwDB.h"
#include "foundation/ObjStream.h"
#include "foundation/ObjXmlStream.h"
#include "foundation/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/xml/XmlDocument.h"

namespace {
// Runs Work with Object linked, and links the previous object again afterwards, also when Work
// raises.
template <class F>
auto JwRecordWithLinked(TCustomJwDBRecord& R, TObject* Object, F Work)
{
    // Saves the whole child tree as well. The object is then linked by SetLinkedObject, without
    // link events, while PopLinkedObject links the old one back through LinkObject, which fires
    // OnFLinkObject if the object differs.
    R.PushLinkedObject();
    try {
        R.SetLinkedObject(Object);
        // A void result cannot be kept in a variable, hence the two branches. In the other one the
        // result is taken before the pop, since Work needs Object linked while it computes it.
        if constexpr (std::is_void_v<decltype(Work())>) {
            Work();
            R.PopLinkedObject();
        } else {
            auto result = Work();
            R.PopLinkedObject();
            return result;
        }
    } catch (...) {
        R.PopLinkedObject();
        throw;
    }
}

// The records update lock for the length of a scope.
class TJwRecordsLock {
public:
    TJwRecordsLock() { LockRecordsUpdate(); }
    ~TJwRecordsLock() { UnlockRecordsUpdate(); }
    // A copy would unlock a second time for a single lock.
    TJwRecordsLock(const TJwRecordsLock&) = delete;
    TJwRecordsLock& operator=(const TJwRecordsLock&) = delete;
};

// Tells which kinds LoadValuesFromXML hands over as formula text instead of a plain string when it
// has found the field by name.
bool JwKindTakesFormula(uint8_t Kind) { return (Kind >= 2 && Kind <= 5) || Kind == fkFloat || Kind == fkCalculated || Kind == fkLookUp; }
}  // namespace

void TCustomJwDBRecord::NotifyValuesChanged(bool Update, bool FireEvents)
{
    // With both flags each field runs its Change and then refreshes its own controls before the
    // next field's turn. The lock is asked for each field, because the field's UpdateControls is
    // called directly here, past the test in the record's UpdateControls.
    if (Update && FireEvents) {
        for (int i = 0; i < GetFieldCount(); ++i)
            if (TCustomJwField* f = GetField(i)) {
                f->Change();
                if (!IsRecordsUpdateLocked()) f->UpdateControls(false, false, false);
            }
    } else if (Update) {
        UpdateControls(-1, false);
    } else if (FireEvents) {
        for (int i = 0; i < GetFieldCount(); ++i)
            if (TCustomJwField* f = GetField(i)) f->Change();
    }
}

void TCustomJwDBRecord::ClearValues(bool Update, bool FireEvents)
{
    {
        // The inner block ends the lock before NotifyValuesChanged runs; with the lock still held,
        // its control refresh would be dropped.
        TJwRecordsLock lock;
        for (int i = 0; i < GetFieldCount(); ++i) {
            TCustomJwField* f = GetField(i);
            if (!f) continue;
            f->LoadingValue = true;
            // Resets the flag for this field at the end of each round, also when Clear raises.
            const TScopeExit finally([&] { f->LoadingValue = false; });
            f->Clear();
        }
    }
    NotifyValuesChanged(Update, FireEvents);
}

void TCustomJwDBRecord::ClearValuesFor(TObject* Object, bool Update, bool FireEvents)
{
    // The notification runs inside too, so Change handlers see Object as the linked object.
    JwRecordWithLinked(*this, Object, [&] { ClearValues(Update, FireEvents); });
}

bool TCustomJwDBRecord::AreValuesEmpty(bool IncludeBooleans, bool IncludeHidden)
{
    for (int i = 0; i < GetFieldCount(); ++i) {
        TCustomJwField* f = GetField(i);
        // Fields marked DontCheckIsEmpty never count, and booleans and hidden fields count only on
        // request. A value equal to its default passes as empty, and a record in which no field
        // counts is empty.
        if (!f || f->DontCheckIsEmpty) continue;
        if (f->GetKind() == fkBoolean && !IncludeBooleans) continue;
        if (!f->GetVisible() && !IncludeHidden) continue;
        if (!f->IsEmptyOrDefault()) return false;
    }
    return true;
}

bool TCustomJwDBRecord::AreValuesEmptyFor(TObject* Object, bool IncludeBooleans, bool IncludeHidden)
{
    return JwRecordWithLinked(*this, Object, [&] { return AreValuesEmpty(IncludeBooleans, IncludeHidden); });
}

void TCustomJwDBRecord::CopyValues(TObject* Source, TObject* Target, bool IncludeReadOnly)
{
    PushLinkedObject();
    try {
        for (int i = 0; i < GetFieldCount(); ++i) {
            // Source and target take turns for each field, since a field reads and writes only the
            // linked object. SetLinkedObject keeps this free of link events; the final pop may
            // fire one.
            SetLinkedObject(Source);
            TCustomJwField* f = GetField(i);
            if (!f || !f->IsPropertyField() || (f->GetReadOnly() && !IncludeReadOnly)) continue;
            f->LoadingValue = true;
            const TScopeExit finally([&] { f->LoadingValue = false; });
            // Reset first so that, after the read below, the flag tells about this value only. If
            // the read marks it as a default, the target is cleared instead of getting the default
            // as a value of its own. The flag is kept in fromDefault before the target is linked.
            f->ValueIsDefault = false;
            const Variant v = f->GetAsVariant();
            const bool fromDefault = f->ValueIsDefault;
            SetLinkedObject(Target);
            if (fromDefault)
                f->Clear();
            else
                f->SetAsVariant(v);
        }
    } catch (...) {
        PopLinkedObject();
        throw;
    }
    PopLinkedObject();
}

bool TCustomJwDBRecord::CheckValues(int Level, uint32_t Options, bool IncludeReadOnly, bool SkipHidden, int32_t Extra)
{
    bool result = true;
    for (int i = 0; i < GetFieldCount(); ++i) {
        TCustomJwField* f = GetField(i);
        if (!f || (f->GetReadOnly() && !IncludeReadOnly) || (SkipHidden && !f->GetVisible())) continue;
        // Every field is checked, also after a failure.
        result = f->CheckValue(Level, Options, Extra) && result;
    }
    return result;
}

bool TCustomJwDBRecord::CheckObject(TObject* Object, bool FireEventsFirst, int Level, uint32_t Options,
                                    bool IncludeReadOnly, bool SkipHidden, int32_t Extra)
{
    return JwRecordWithLinked(*this, Object, [&] {
        // Runs the Change of all fields before the first check, so that values which handlers
        // derive from other fields are in place when CheckValues reads them.
        if (FireEventsFirst)
            for (int i = 0; i < GetFieldCount(); ++i)
                if (TCustomJwField* f = GetField(i)) f->Change();
        return CheckValues(Level, Options, IncludeReadOnly, SkipHidden, Extra);
    });
}

bool TCustomJwDBRecord::CheckObject(TObject* Object, int32_t Code, bool IncludeReadOnly, bool VisibleOnly,
                                    const std::string& HeadingText, uint32_t HeadingMsg)
{
    const std::string saved = FCheckHeadingText;
    // The heading is kept in a member for the length of the check. The earlier text is put back on
    // both ways out, so a check started within another one does not disturb the outer heading.
    FCheckHeadingText = HeadingText;
    try {
        // The bool as second argument selects the other overload. Code arrives there as Level,
        // HeadingMsg as Options and VisibleOnly as SkipHidden, and no Change events are fired.
        const bool result = CheckObject(Object, false, Code, HeadingMsg, IncludeReadOnly, VisibleOnly, 0);
        FCheckHeadingText = saved;
        return result;
    } catch (...) {
        FCheckHeadingText = saved;
        throw;
    }
}

// ---- value streams

TCustomJwField* TCustomJwDBRecord::LoadTarget(int Index, uint32_t Id)
{
    // Streams written by the same layout find their field at the same place.
    if (Index < GetFieldCount())
        if (TCustomJwField* f = GetField(Index); f && f->GetFieldId() == Id) return f;
    // The position was only a shortcut; a field that has moved, or a layout with fields added, is
    // still found by its id.
    return FieldById(Id);
}

void TCustomJwDBRecord::StoreEntries(TObjectStream& S, bool ByName, bool ForRes)
{
    // Used for counting and for writing alike, so the count at the head of the stream matches the
    // entries that follow. It also turns down a null field.
    const auto stored = [ForRes](TCustomJwField* f) {
        return f && (ForRes ? f->GetStoreForResEnabled() : f->GetStoreEnabled());
    };
    int32_t n = 0;
    for (int i = 0; i < GetFieldCount(); ++i)
        if (stored(GetField(i))) ++n;
    // The stream holds the count, then for each entry a name or an id and the value. LoadEntries
    // reads in this same order, so both must be changed together.
    S.WriteInteger(n);
    for (int i = 0; i < GetFieldCount(); ++i) {
        TCustomJwField* f = GetField(i);
        if (!stored(f)) continue;
        if (ByName)
            S.WriteStr(f->GetName());
        else
            S.WriteLongWord(f->GetFieldId());
        if (ForRes)
            f->StoreValueForRes(S);
        else
            f->StoreValue(S);
    }
}

void TCustomJwDBRecord::LoadEntries(TObjectStream& S, bool ByName)
{
    // Entries are read one by one: a count beyond the stream ends in the read error, nothing is
    // allocated for it.
    const int32_t n = S.ReadInteger();
    for (int32_t i = 0; i < n; ++i) {
        TCustomJwField* f = nullptr;
        if (ByName) {
            const std::string name = S.ReadStr();
            // Tries the same position first. Positions are those of stored entries: if field 0 is
            // not stored, entry 0 belongs to field 1, the names differ, and the look-up by name
            // takes over.
            if (i < GetFieldCount()) {
                f = GetField(i);
                if (f && !AnsiSameText(f->GetName(), name)) f = nullptr;
            }
            if (!f) f = FieldByName(name);
        } else {
            f = LoadTarget(i, S.ReadLongWord());
        }
        // The value has to be consumed even when the field is unknown or not meant for storing.
        // Without SkipValue the next name or id would be read from the middle of this value.
        if (f && f->GetStoreEnabled())
            f->LoadValue(S);
        else
            SkipValue(S);
    }
}

void TCustomJwDBRecord::StoreValues(TObjectStream& S) { StoreEntries(S, false, false); }

void TCustomJwDBRecord::LoadValues(TObjectStream& S, bool Update, bool FireEvents, bool Recalculate)
{
    LoadEntries(S, false);
    // Comes after all entries, because a formula may use a field stored later than its own, and
    // before the notification, so that handlers and controls get the recalculated results.
    if (Recalculate) RecalculateFormulas();
    NotifyValuesChanged(Update, FireEvents);
}

void TCustomJwDBRecord::LoadValuesFor(TObjectStream& S, TObject* Object, bool Update, bool FireEvents, bool Recalculate)
{
    JwRecordWithLinked(*this, Object, [&] { LoadValues(S, Update, FireEvents, Recalculate); });
}

void TCustomJwDBRecord::StoreValuesFor(TObjectStream& S, TObject* Object)
{
    JwRecordWithLinked(*this, Object, [&] { StoreValues(S); });
}

void TCustomJwDBRecord::StoreValuesByName(TObjectStream& S) { StoreEntries(S, true, false); }

// Loads the values only: unlike LoadValues it neither recalculates formulas nor notifies, so the
// caller has to do that where it is needed.
void TCustomJwDBRecord::LoadValuesByName(TObjectStream& S) { LoadEntries(S, true); }

void TCustomJwDBRecord::LoadValuesByNameFor(TObjectStream& S, TObject* Object)
{
    JwRecordWithLinked(*this, Object, [&] { LoadValuesByName(S); });
}

void TCustomJwDBRecord::StoreValuesByNameFor(TObjectStream& S, TObject* Object)
{
    JwRecordWithLinked(*this, Object, [&] { StoreValuesByName(S); });
}

// Same layout as StoreValues, but the fields are chosen by GetStoreForResEnabled and written by
// StoreValueForRes.
void TCustomJwDBRecord::StoreResValues(TObjectStream& S) { StoreEntries(S, false, true); }

void TCustomJwDBRecord::LoadValuesFromXML(TObjectXMLStream& S)
{
    // Each child element of the current node carries one value, with the field's name as element
    // name. Elements without a matching field, or whose field is not meant for storing, are passed
    // over.
    TXmlNode* item = S.Current;
    if (!item) return;
    for (int i = 0; i < item->ElementCount(); ++i) {
        TXmlNode* e = item->Elements(i);
        const std::string& name = e->Name();
        if (i < GetFieldCount())
            if (TCustomJwField* f = GetField(i); f && AnsiSameText(f->GetName(), name)) {
                if (f->GetStoreEnabled()) f->SetAsString(e->Value());
                continue;
            }
        TCustomJwField* f = FieldByName(name);
        if (!f || !f->GetStoreEnabled()) continue;
        if (JwKindTakesFormula(f->GetKind()))
            f->ApplyFormulaText(e->Value());
        else
            f->SetAsString(e->Value());
    }
    // Moves the stream on, so that the next load does not read the same element again. Change
    // events and control updates are left to the caller.
    S.Current = NextXmlElement(item);
}

void TCustomJwDBRecord::LoadValuesFromXMLFor(TObjectXMLStream& S, TObject* Object)
{
    JwRecordWithLinked(*this, Object, [&] { LoadValuesFromXML(S); });
}

// ---- formulas, read-only state, variables

void TCustomJwDBRecord::RecalculateFormulas()
{
    for (int i = 0; i < GetFieldCount(); ++i)
        if (TCustomJwField* f = GetField(i)) f->RecalcFormula();
}

void TCustomJwDBRecord::RecalculateAllFormulas()
{
    for (int i = 0; i < GetFieldCount(); ++i)
        if (TCustomJwField* f = GetField(i)) f->Recalculate();
}

void TCustomJwDBRecord::RecalculateFor(TObject* Object)
{
    // The quiet pair keeps link events out on both ways: unlike JwRecordWithLinked, putting the
    // former object back does not fire OnFLinkObject.
    PushLinkedObjectQuiet();
    try {
        SetLinkedObject(Object);
        RecalculateFormulas();
    } catch (...) {
        PopLinkedObjectQuiet();
        throw;
    }
    PopLinkedObjectQuiet();
}

void TCustomJwDBRecord::SetFieldsReadOnly(bool ReadOnly, bool Refresh)
{
    bool changed = false;
    for (int i = 0; i < GetFieldCount(); ++i) {
        TCustomJwField* f = GetField(i);
        // Calculated fields keep their read-only state whatever is asked for, and they do not
        // count as a change.
        if (!f || f->GetKind() == fkCalculated) continue;
        if (f->GetReadOnly() != ReadOnly) changed = true;
        f->SetReadOnly(ReadOnly);
    }
    // One refresh for all fields, and none when no field's state differed.
    if (Refresh && changed) UpdateControls(-1, false);
}

void TCustomJwDBRecord::DoVarCatModify(TVarCat* VarCat)
{
    if (OnVarCatModify) OnVarCatModify(this, VarCat);
}

// ---- settings stores

std::string TCustomJwDBRecord::RegistryKey(const std::string& Path) const
{
    // Example: the path "Forms\Main" and a record named "Size" give "Forms\Main\Size". With a
    // blank path the record's name is the whole key.
    return Trim(Path).empty() ? GetName() : Path + "\\" + GetName();
}

void TCustomJwDBRecord::LoadFromRegistry(const std::string& Path, uint8_t Store)
{
    const std::string key = RegistryKey(Path);
    // Each field reads its own value under the common key, and Store is passed through unchanged.
    // As in SaveToRegistry, only fields enabled for storing take part. No notification follows
    // here.
    for (int i = 0; i < GetFieldCount(); ++i)
        if (TCustomJwField* f = GetField(i); f && f->GetStoreEnabled()) f->LoadFromSettings(key, Store);
}

void TCustomJwDBRecord::SaveToRegistry(const std::string& Path, uint8_t Store)
{
    const std::string key = RegistryKey(Path);
    for (int i = 0; i < GetFieldCount(); ++i)
        if (TCustomJwField* f = GetField(i); f && f->GetStoreEnabled()) f->SaveToSettings(key, Store);
}

void TCustomJwDBRecord::LoadFromRegistryFor(TObject* Object, const std::string& Path, uint8_t Store)
{
    JwRecordWithLinked(*this, Object, [&] { LoadFromRegistry(Path, Store); });
}

void TCustomJwDBRecord::SaveToRegistryFor(TObject* Object, const std::string& Path, uint8_t Store)
{
    JwRecordWithLinked(*this, Object, [&] { SaveToRegistry(Path, Store); });
}

void TCustomJwDBRecord::LoadFromRegistryForComponent(TComponent* Component, uint8_t Store)
{
    // The component serves twice: as the object to link and, by its name, as the path. Renaming it
    // therefore changes the key, and settings saved under the old name are no longer found.
    LoadFromRegistryFor(Component, Component ? Component->GetName() : std::string(), Store);
}

void TCustomJwDBRecord::SaveToRegistryForComponent(TComponent* Component, uint8_t Store)
{
    // Must build the path the same way as LoadFromRegistryForComponent, or saved settings would
    // not be read back. Without a component, null is linked and the key is the record's name
    // alone.
    SaveToRegistryFor(Component, Component ? Component->GetName() : std::string(), Store);
}
