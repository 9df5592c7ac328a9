#include "results/DMResAddMatItems.h"

#include "foundation/Utils16.h"

TDM_ResAddMatItems* DM_ResAddMatItems = nullptr;

void TDM_ResAddMatItems::AddItem(const std::string& symbol, const std::string& description, double price,
                                 const std::string& catNumber, const std::string& size, const std::string& producer)
{
    if (IsBlankStr(symbol)) return;
    Items.push_back({symbol, description, price, catNumber, size, producer});
}
