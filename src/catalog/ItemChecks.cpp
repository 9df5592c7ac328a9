#include "foundation/Services.h"
#include "catalog/ItemChecks.h"

#include <utility>

#include "foundation/ErrorsWriter.h"
#include "foundation/LinesItem.h"

struct TItemChecks::TOwnEntries {
    TErrorsListWriter Writer;
};

namespace {

}  // namespace

TItemChecks::TItemChecks() = default;

TItemChecks::~TItemChecks() = default;

void TItemChecks::CheckItem(TLinesItem* Item, bool ClearFirst, const std::function<void()>& Check)
{
    if (!FOwn) FOwn = std::make_unique<TOwnEntries>();
    RunCheck(FOwn->Writer, ClearFirst, Check, [Item](int32_t Level) {
        if (Item) Item->SetErrorLevel(Level);
    });
}

int TItemChecks::ErrorCount() const { return FOwn ? FOwn->Writer.Count() : 0; }

TItemChecks* SetItemChecks(TItemChecks* Checks) { return ServiceSlot<TItemChecks>().Set(Checks); }
TItemChecks& ItemChecks() { return ServiceSlot<TItemChecks>().Get(); }
