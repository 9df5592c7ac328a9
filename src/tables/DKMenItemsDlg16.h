#pragma once
// The component that edits a short list of catalog items (the items a tool button's pull-down
// offers): its form shows the catalog's items on the left and the chosen ones on the right.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"

class TIntSet;
class TKat0;
class TKatItem;
class TPullDownKatalog;

// The owner answers the catalog to offer, or leaves it nil.
using TGetKatalogEvent = std::function<void(TComponent* aOwner, TKat0*& aKatalog)>;

class TDKMenItemsDlg16 : public TComponent {
public:
    explicit TDKMenItemsDlg16(TComponent* owner) : TComponent(owner) {}

    int HelpContext = 0;
    std::string Title;
    std::string SourTitle;
    std::string DesTitle;
    TGetKatalogEvent OnGetKatalog;
    // The controls shown: bit 0 the "Открыть" button, the others as TKatOption (KatalogDlg16.h) says.
    uint8_t Options = 0x3F;
    // The most items that may be chosen; 0: no limit.
    int32_t SelNoLimit = 0;

    // Runs the form; true when it closed with OK. Without a catalog the form is not shown. The
    // form is the older catalogs' (TDKMenItemsFormDlg16 in catalog16/FDKMenItems.h); a dialog
    // without one chooses nothing.
    virtual bool Execute();
    // Asks OnGetKatalog; a catalog it gives becomes the current one (Fresh set). The current one.
    TKat0* GetKatalog(TComponent* aOwner, bool& Fresh);
    TKat0* GetCurrentKatalog() const { return FKatalog; }
    // The chosen items become the list's items.
    void SetItemsFromKatalog(const TPullDownKatalog& List);

    // The chosen items; not owned.
    std::vector<TKatItem*> Items;
    // The item types the type choice offers; not owned.
    TIntSet* TypeSet = nullptr;
    // Runs with the form before it is shown modally (for automation and tests).
    std::function<void(TComponent* Form)> OnFormShowing;

private:
    TKat0* FKatalog = nullptr;
};
