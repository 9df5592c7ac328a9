#include "catalog/ItemChecks.h"

#include <utility>

#include "foundation/ErrorsWriter.h"
#include "foundation/LinesItem.h"

struct TItemChecks::TOwnEntries {
    TErrorsListWriter Writer;
};

namespace {

std::unique_ptr<TItemChecks>& InstalledChecks()
{
    static std::unique_ptr<TItemChecks> checks;
    return checks;
}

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

TItemChecks& ItemChecks()
{
    static TItemChecks builtIn;
    return InstalledChecks() ? *InstalledChecks() : builtIn;
}

std::unique_ptr<TItemChecks> SetItemChecks(std::unique_ptr<TItemChecks> Checks)
{
    std::swap(InstalledChecks(), Checks);
    return Checks;
}
