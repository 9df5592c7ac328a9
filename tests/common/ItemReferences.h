#pragma once
// Hint references resolved in a test's own catalog while an object of this lives; the services
// replaced come back after it.
#include <string>

#include "datafw/JwHint.h"

template <class TCatalog>
class TCatalogReferences : public TItemReferenceServices {
public:
    explicit TCatalogReferences(TCatalog& Catalog) : FCatalog(Catalog) {}
    ~TCatalogReferences() override { SetItemReferenceServices(FReplaced); }
    TCatItem* FindReferencedItem(const std::string& Name) override { return FCatalog.FindBySymbol(Name, false); }

private:
    TCatalog& FCatalog;
    TItemReferenceServices* FReplaced = SetItemReferenceServices(this);
};
