#pragma once
// The messages catalog file "Messages.mes" and the stored messages options.
#include <string>

#include "app/MessageItems.h"
#include "datafw/CatItemKinds.h"

// The choices of the options' look-ups.
extern const int MessagesPerPageChoices[7];
extern const int ArchiveRangeChoices[7];

// An item of the messages catalog file: its symbol is the message id as decimal text, its own
// values follow the base record.
class TCatMessagesItem : public TSDPPicBloCatItem {
public:
    TCatMessagesItem() = default;
    explicit TCatMessagesItem(TObjectStream& S);
    static int32_t GetRegistrationCode() { return 1003; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;

    // Id is taken from the symbol when the item is read.
    TMessageItem Values;
};

void InitCatMessagesUnit();

// The messages catalog file "Messages.mes". Reading replaces the catalog: a missing file gives
// an empty catalog, a damaged one is reported (message 2705 when showMessages) and gives an
// empty catalog too, so that nothing half-read is shown or saved back. Saving writes through a
// temporary file; false when the file could not be written.
bool LoadMessagesCatalog(const std::string& fileName, TMessagesCatalog& catalog, bool showMessages);
bool SaveMessagesCatalog(const std::string& fileName, const TMessagesCatalog& catalog);
// The messages catalog in the catalog's browse window (its items by symbol, nothing changed).
void BrowseMessagesCatalog(const TMessagesCatalog& catalog);
