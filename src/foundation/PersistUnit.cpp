/*
 * Start-up zeroes the catalog change counter, creates the integer-set search key and registers
 * four classes for streaming; shut-down frees the key alone.
 */
#include "foundation/PersistUnit.h"

#include "foundation/DatObjects.h"
#include "foundation/IntSets.h"
#include "foundation/SortedColl.h"
#include "foundation/TreeItems.h"

void InitPersistUnit()
{
    CatalogChangeCounter = 0;
    CreateIntSetSearchKey();
    RegisterStreamClass<TObjectCollection>();
    RegisterStreamClass<TCompareObjectSortedCollection>();
    RegisterStreamClass<TCompareEventSortedCollection>();
    RegisterStreamClass<TTreeItemObjectLink>();
}

void DonePersistUnit()
{
    FreeIntSetSearchKey();
}
