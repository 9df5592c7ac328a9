/*
 * Registers the stream classes of the Dzt catalog items and owns the two signatures by which the
 * catalog's files are recognised. A counter pairs start-up with shut-down calls: the first
 * start-up does the work and the last shut-down frees the signatures. Callers borrow the newer
 * signature through a plain pointer, which is null outside that span.
 */
#include <memory>

#include "catalogs/CatDzt.h"
#include "catalogs/CatDztHv.h"
#include "catalogs/CatManifolds.h"
#include "catalogs/DztOrifices.h"
#include "catalogs/DztSeries.h"
#include "foundation/FileVerInfo.h"

namespace {

int gCatDztUnitInits = 0;
std::unique_ptr<TFileVerInfo> gCatDztUnitSignature;
std::unique_ptr<TFileVerInfo> gCatDztUnitOlderSignature;

}  // namespace

void InitCatDztUnit()
{
    if (gCatDztUnitInits++ > 0) return;
    RegisterStreamClass<TCatDztManifold2Item>();
    RegisterStreamClass<TCatDztSeriesItem>();
    RegisterStreamClass<TCatDztKvItem>();
    RegisterStreamClass<TCatDztKvFQItem>();
    RegisterStreamClass<TCatDztRKvItem>();
    RegisterStreamClass<TCatDztFMItem>();
    RegisterStreamClass<TCatDztCompensatorItem>();
    RegisterStreamClass<TCatDztTVCyrKvItem>();
    RegisterStreamClass<TCatDztTVMixCWUKvItem>();
    RegisterStreamClass<TCatDztPRegItem>();
    RegisterStreamClass<TCatDztManifoldItem>();
    RegisterStreamClass<TCatDztOrificeItem>();
    RegisterStreamClass<TCatDztRQItem>();
    RegisterStreamClass<TCatDZTdPContrItem>();
    RegisterStreamClass<TCatDztdPContrRKvItem>();
    RegisterStreamClass<TCatDztRQTItem>();
    RegisterStreamClass<TCatDzt1PipeKvItem>();
    gCatDztUnitSignature = std::make_unique<TFileVerInfo>(true, "TDQCDDZT1.61", "TDQCDDZT1.60");
    // A file of the older holder is tried next and read as an index of older records.
    gCatDztUnitOlderSignature = std::make_unique<TFileVerInfo>(false, "TDQKDZTG3.00");
    // The link only borrows the older signature, which stays owned by this unit and is freed
    // together with the newer one.
    gCatDztUnitSignature->OlderSet = gCatDztUnitOlderSignature.get();
}

void DoneCatDztUnit()
{
    // A shut-down without a start-up is ignored, so the count cannot drop below zero.
    if (gCatDztUnitInits == 0 || --gCatDztUnitInits > 0) return;
    gCatDztUnitSignature.reset();
    gCatDztUnitOlderSignature.reset();
}

TFileVerInfo* DztFileVerInfo() { return gCatDztUnitSignature.get(); }
