#pragma once
// The window in which the catalog asks for a new symbol of an item.
#include <string>

#include "controls/dxBarForm.h"

class TBitBtn;
class TCatItem;
class TEdit;
class TLabel;

class TF_RenameCatItem : public TdxBar_Form {
public:
    explicit TF_RenameCatItem(TComponent* AOwner);

    TLabel* Label1 = nullptr;
    TEdit* ED_OldSymbol = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* ED_NewSymbol = nullptr;
    TBitBtn* Btn_Ok = nullptr;
    TBitBtn* Btn_Cancel = nullptr;

    // OK only while the new symbol has more than blanks; the symbol is kept in upper case.
    void ED_NewSymbolChange();

private:
    bool FChanging = false;
};

// Makes the catalogs ask for a new symbol in this window: the item's symbol is shown and the
// proposal offered; OK gives the symbol typed.
void RegisterRenameCatItemDialog();
