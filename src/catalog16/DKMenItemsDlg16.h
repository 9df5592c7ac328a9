#pragma once
// The component that edits a short list of catalog items. The least the pull-down catalogs use:
// its form comes with the catalog items menu, until then Execute answers false.
#include <vector>

#include "platform/rtl/Classes.h"

class TIntSet;
class TKatItem;

class TDKMenItemsDlg16 : public TComponent {
public:
    explicit TDKMenItemsDlg16(TComponent* owner) : TComponent(owner) {}
    // True when the form closed with OK.
    bool Execute() { return false; }

    // The chosen items; not owned.
    std::vector<TKatItem*> Items;
    // The item types the type choice offers; not owned.
    TIntSet* TypeSet = nullptr;
};
