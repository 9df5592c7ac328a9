#pragma once
// The module of other equipment: every piece of equipment the results report that is neither a
// radiator, a pipe nor a fitting. Instances of one product symbol are gathered into one material
// item; those that also agree in producer, size and catalog number into one row with a count.
// Its table "Материалы - Другое оборудование" lists per product the symbol and producer, the
// description, one line per row, the total and an empty line.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/EmptyValues.h"
#include "model/Mat.h"

class TCat;
class TMatCat;
class TTabData16;

class TDM_ResAddMatItems {
public:
    TDM_ResAddMatItems();
    ~TDM_ResAddMatItems();
    TDM_ResAddMatItems(const TDM_ResAddMatItems&) = delete;
    TDM_ResAddMatItems& operator=(const TDM_ResAddMatItems&) = delete;

    // An instance without a symbol is no material and is left out.
    void AddItem(const std::string& symbol, const std::string& description, double price,
                 const std::string& catNumber, const std::string& size, const std::string& producer);
    // Frees every item and row and empties both catalogs (the results are dropped).
    void Clear();

    // One item per reported symbol, and the material catalog over it.
    std::unique_ptr<TCat> Cat;
    std::unique_ptr<TMatCat> Cat_Mat;

    // Ordered by product symbol in the user's collation.
    std::vector<std::unique_ptr<TMatAddItem>> Items;

    // ---- the table
    // What the table's format shows of each product.
    bool DescriptionVisible = true;
    bool TotalVisible = true;
    // The description's pieces at the table's wrapping width (at least one, maybe empty).
    static std::vector<std::string> DescriptionRows(const std::string& description);
    int32_t ItemLineCount(const TMatAddItem& item) const;
    // The lines of all products but the last empty one.
    int32_t LineCount() const;
    // A line outside the table is empty.
    std::string Line(int32_t row) const;
    // The line as the older table engine shows it: the symbol line highlighted, without rules.
    std::string Line16(int32_t row) const;
    // The captions and the units of the rows' columns (the price in the program's currency).
    std::vector<std::string> HeaderLines() const;
    // The older table window and the print server show the table through Data.
    void BindTable16(TTabData16& Data);

private:
    std::string ItemLine(const TMatAddItem& item, int32_t index) const;
};

// The program's module of other equipment; none until the shell makes one.
extern TDM_ResAddMatItems* DM_ResAddMatItems;
void CreateResAddMatItemsModule();
void FreeResAddMatItemsModule();
