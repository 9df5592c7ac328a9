#pragma once
// The module of other equipment as the results report to it: the added materials that result
// objects bring. Only the items are recorded so far; the table of other equipment builds on them.
#include <string>
#include <vector>

#include "foundation/EmptyValues.h"

class TDM_ResAddMatItems {
public:
    struct TItem {
        std::string Symbol;
        std::string Description;
        double Price = EmptyReal;
        std::string CatNumber;
        std::string Size;
        std::string Producer;
        bool operator==(const TItem&) const = default;
    };
    // An item without a symbol is no material and is left out.
    void AddItem(const std::string& symbol, const std::string& description, double price,
                 const std::string& catNumber, const std::string& size, const std::string& producer);

    std::vector<TItem> Items;
};

// The program's module of other equipment; none until the shell makes one.
extern TDM_ResAddMatItems* DM_ResAddMatItems;
