#include "results/DMResAddMatItems.h"

#include <algorithm>

#include "foundation/Formatting.h"
#include "foundation/Utils16.h"

TDM_ResAddMatItems* DM_ResAddMatItems = nullptr;

double TMatAddSubItem::GetPricePro() const
{
    if (IsEmptyReal(ItemPrice) || CountPro == EmptyInt) return EmptyReal;
    return ItemPrice * CountPro;
}

namespace {

int32_t Incremented(int32_t count) { return count == EmptyInt ? 1 : count + 1; }

}  // namespace

void TDM_ResAddMatItems::AddItem(const std::string& symbol, const std::string& description, double price,
                                 const std::string& catNumber, const std::string& size, const std::string& producer)
{
    if (IsBlankStr(symbol)) return;
    auto at = std::lower_bound(Items.begin(), Items.end(), symbol, [](const auto& item, const std::string& key) {
        return CompareStrLocale16(item->Symbol, key) < 0;
    });
    if (at == Items.end() || CompareStrLocale16((*at)->Symbol, symbol) != 0) {
        auto item = std::make_unique<TMatAddItem>();
        item->Symbol = symbol;
        item->Description = description;
        item->Producer = producer;
        at = Items.insert(at, std::move(item));
    }
    TMatAddItem& item = **at;
    item.CountPro = Incremented(item.CountPro);
    if (!IsEmptyReal(price)) item.PricePro = IsEmptyReal(item.PricePro) ? price : item.PricePro + price;
    // A row holds the instances that agree with its product in producer, size and catalog number.
    TMatAddSubItem* row = nullptr;
    for (const auto& r : item.Rows)
        if (CompareStrLocale16(item.Producer, producer) == 0 && CompareStrLocale16(r->Size, size) == 0 &&
            CompareStrLocale16(r->CatSymbol, catNumber) == 0) {
            row = r.get();
            break;
        }
    if (!row) {
        row = item.Rows.emplace_back(std::make_unique<TMatAddSubItem>()).get();
        row->Size = size;
        row->CatSymbol = catNumber;
        row->ItemPrice = price;
    }
    row->CountPro = Incremented(row->CountPro);
}
