#pragma once
// The module of other equipment: every piece of equipment the results report that is neither a
// radiator, a pipe nor a fitting. Instances of one product symbol are gathered into one material
// item; those that also agree in producer, size and catalog number into one row with a count.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/EmptyValues.h"

// One row of a product.
class TMatAddSubItem {
public:
    // The price of the projected pieces: the item price times their count; empty when either is.
    double GetPricePro() const;

    std::string Size;
    std::string CatSymbol;
    double ItemPrice = EmptyReal;
    int32_t CountPro = EmptyInt;
};

// One product and its rows, in the order they were first reported.
class TMatAddItem {
public:
    std::string Symbol;
    std::string Description;
    std::string Producer;
    int32_t CountPro = EmptyInt;
    // The sum of the reported prices; empty prices are left out.
    double PricePro = EmptyReal;
    std::vector<std::unique_ptr<TMatAddSubItem>> Rows;
};

class TDM_ResAddMatItems {
public:
    // An instance without a symbol is no material and is left out.
    void AddItem(const std::string& symbol, const std::string& description, double price,
                 const std::string& catNumber, const std::string& size, const std::string& producer);
    // Frees every item and row (the results are dropped).
    void Clear() { Items.clear(); }

    // Ordered by product symbol in the user's collation.
    std::vector<std::unique_ptr<TMatAddItem>> Items;
};

// The program's module of other equipment; none until the shell makes one.
extern TDM_ResAddMatItems* DM_ResAddMatItems;
