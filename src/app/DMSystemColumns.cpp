// The system module's columns record of the catalog tree lists.
#include "app/DMSystem.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBString.h"

namespace {

// Describes one column as plain data: which property of the item it shows, and how wide it is in a
// table and in a tree.
struct TSysCatColumn {
    const char* Name;
    const char* Caption;
    const char* Property;
    const char* Hint;
    int MaxLength; // 0: the field's own
    int Table;
    int Tree;
};

const TSysCatColumn kSysCatColumns[] = {
    {"PF_Symbol", "Символ", "DisplaySymbol",
     "В этом поле следует указать !LTerm_CatSymbol¤symbol katalogowy!l элемента каталога. Каждый элемент каталога "
     "должен иметь уникальный символ.",
     20, 20, 15},
    {"PF_Description", "Описание", "Description", "", 0, 50, 20},
};

} // namespace

// Turns the rows into fields in table order, symbol before description. The record owns the fields
// and the caller owns the record.
std::unique_ptr<TJwDBRecord> MakeCatTreeListColumns()
{
    auto record = std::make_unique<TJwDBRecord>(nullptr);
    record->SetName("R_CatTreeListColumns");
    for (const TSysCatColumn& c : kSysCatColumns) {
        auto* f = new TPropertyStringField(record.get());
        f->SetName(c.Name);
        f->SetCaption(c.Caption);
        f->SetRecord(record.get());
        f->ValueProperty = c.Property;
        // An empty hint is left out, as is a length of 0 on the next line, so the description
        // field keeps its own maximum length while the symbol is limited to 20 characters.
        if (*c.Hint) f->SetHint(c.Hint);
        if (c.MaxLength) f->SetMaxLength(c.MaxLength);
        f->SetTabDisplayLength(c.Table);
        f->SetTreeDisplayLength(c.Tree);
    }
    return record;
}
