#pragma once
// Material items: one product (an item) and the rows it is ordered in (its sub-items), with
// counts and prices of the projected and of the existing pieces, and one reported instance of a
// product. An empty count or price is left out of a sum; a sum of nothing is empty.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/EmptyValues.h"
#include "foundation/LinesItem.h"

class TCatItem;
class TMatSubItem;

// One product.
class TCustomMatItem : public TLinesItem {
public:
    TCustomMatItem() = default;
    // The product symbol (with "|" and the second text when stored with one), the source
    // symbol, then the two prices; a stored zero price reads back empty.
    explicit TCustomMatItem(TObjectStream& S);
    void Store(TObjectStream& S) override;

    // The sum of both prices; empty operands are skipped.
    double GetPrice() const;

    // The product symbol and the second text used once to find the catalog item.
    std::string Symbol;
    std::string SecondSymbol;
    std::string DisplaySourceSymbol;
    // The material catalog's item of the product, once linked; not owned.
    TCatItem* CatItem = nullptr;
    double PricePro = EmptyReal;
    double PriceExi = EmptyReal;
    int32_t OccurrenceInProjectType = 1;
};

// A product with its rows, which it owns.
class TCustomMatItemWithSubitems : public TCustomMatItem {
public:
    TCustomMatItemWithSubitems() = default;
    // The product, then the rows: a 32-bit count, then each row's record. A count that the bytes
    // left cannot hold is refused before anything is read.
    TCustomMatItemWithSubitems(TObjectStream& S, std::unique_ptr<TMatSubItem> (*ReadRow)(TObjectStream&));
    void Store(TObjectStream& S) override;

    // Every row class of the program counts its pieces.
    std::vector<std::unique_ptr<TMatSubItem>> Rows;
};

class TMatItemWithSubitems : public TCustomMatItemWithSubitems {
public:
    TMatItemWithSubitems() = default;
    // ... then the two counts; a stored zero count reads back empty.
    TMatItemWithSubitems(TObjectStream& S, std::unique_ptr<TMatSubItem> (*ReadRow)(TObjectStream&));
    void Store(TObjectStream& S) override;
    int32_t GetCount() const;

    int32_t CountPro = EmptyInt;
    int32_t CountExi = EmptyInt;
};

// One row of a product.
class TCustomMatSubItem : public TLinesItem {
public:
    TCustomMatSubItem() = default;
    // The item price (a stored zero reads back empty), the remarks, the catalog number.
    explicit TCustomMatSubItem(TObjectStream& S);
    void Store(TObjectStream& S) override;

    double ItemPrice = EmptyReal;
    std::string Remarks;
    std::string CatSymbol;
    // Not stored: the table shows the size the instances were reported with.
    std::string Size;
    // The product the row belongs to; not owned.
    TCustomMatItem* Parent = nullptr;
};

class TMatSubItem : public TCustomMatSubItem {
public:
    TMatSubItem() = default;
    // ... then the two counts.
    explicit TMatSubItem(TObjectStream& S);
    void Store(TObjectStream& S) override;

    int32_t GetCount() const;
    // The item price times the count; empty when either is.
    double GetPricePro() const;
    double GetPriceExi() const;
    double GetPrice() const;

    int32_t CountPro = EmptyInt;
    int32_t CountExi = EmptyInt;
    int32_t OccurrenceInProjectType = 1;
};

// One reported instance of a product.
class TAnyInstItem : public TLinesItem {
public:
    TAnyInstItem() = default;
    TAnyInstItem(std::string symbol, std::string description, std::string producer, std::string size,
                 std::string catSymbol, double itemPrice);
    // The five texts in the order symbol, description, producer, size, catalog number, then the
    // price.
    explicit TAnyInstItem(TObjectStream& S);
    void Store(TObjectStream& S) override;
    // Every text blank and the price empty.
    bool IsEmpty() const override;

    std::string DisplaySymbol;
    std::string Description;
    std::string DisplayProducer;
    std::string Size;
    std::string CatSymbol;
    double ItemPrice = EmptyReal;
};

// The row and the product of the table of other equipment.
class TMatAddSubItem : public TMatSubItem {
public:
    TMatAddSubItem() = default;
    explicit TMatAddSubItem(TObjectStream& S) : TMatSubItem(S) {}
};

class TMatAddItem : public TMatItemWithSubitems {
public:
    TMatAddItem() = default;
    explicit TMatAddItem(TObjectStream& S);
    // Shown while the product has no catalog item of its own.
    std::string Description;
    std::string Producer;
};
