/*
 * Keeps data objects in step with a global change counter: an object is out of date while its
 * stamp is below the counter. Changing or clearing an object drops the stamp to 0, and Update
 * raises it before recalculating.
 */
#include "foundation/DatObjects.h"

#include "foundation/MessageTexts.h"

uint32_t CatalogChangeCounter = 0;

// ---------------------------------------------------------------- TDatOrResObject

void TDatOrResObject::Changed()
{
    TLinesItem::Changed();
    Flags = 0;
    MarkOutdated(true);
}

void TDatOrResObject::Clear()
{
    TLinesItem::Clear();
    MarkOutdated(true);
}

void TDatOrResObject::UpdateIfNeeded()
{
    if (NeedsUpdate()) Calculate();
}

std::string TDatOrResObject::GetSectionViewText(int32_t Index)
{
    return LoadMessage(2522) + ": " + GetValueText(Index);
}

uint64_t TDatOrResObject::LockRecursion()
{
    if (IsRecursionLocked()) throw Exception("Allready RecursiveCallLocked");
    const uint64_t before = Flags;
    Flags |= uint64_t{1} << kRecursionLockBit;
    return before;
}

// ---------------------------------------------------------------- TDatObject

bool TDatObject::IsEmpty() const
{
    return TDatOrResObject::IsEmpty() && GetMoveScaleIdStr().empty() && GetMoveScaleOptions() == 0;
}

void TDatObject::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TDatObject;
    TDatOrResObject::GetCopy(Target);
    // The copy starts out of date, whatever the state of its source.
    static_cast<TDatObject&>(*Target).Stamp = 0;
}

void TDatObject::Update()
{
    MarkOutdated(false);
    if (!((Flags >> 17) & 1)) NotifyRootChanged();
    Reset149();
}

void TDatObject::MarkOutdated(bool Outdated)
{
    // The stamp never moves back here: with counter 5, stamp 3 becomes 5, while a pinned
    // 0xFFFFFFFE stays.
    if (Outdated)
        Stamp = 0;
    else
        Stamp = CatalogChangeCounter > Stamp ? CatalogChangeCounter : Stamp;
}
