#pragma once
// The symbol choice of an older catalog: its items with the kind and producer filters, the
// description and producer of the current one, and the buttons that choose or cancel.
#include <optional>
#include <string>

#include "platform/gui/Forms.h"

class TButton;
class TEdit;
class TIntSet;
class TKat0;
class TKatalogDlg16;
class TKatItemsLB16;
class TLabel;
class TMemo;
class TProducCB16;
class TTypyUrzCB16;

class TFKatalog16 : public TForm {
public:
    // The dialog's settings give the caption, the list's title, the help and the filters shown;
    // without them the window shows the list alone.
    TFKatalog16(TComponent* owner, TKat0& catalog, const TKatalogDlg16* settings);

    // Makes the item of the symbol current (the first line when there is none).
    void SelectSymbol(const std::string& symbol);
    // The symbol of the current line; empty when the list is empty.
    std::string SelectedSymbol() const;

    TLabel* L_Items;
    TKatItemsLB16* LB_Items;
    TLabel* L_Typ;
    TTypyUrzCB16* CB_Typ;
    TLabel* L_Producers;
    TProducCB16* CB_Producers;
    TMemo* Mem_Opis;
    TLabel* L_Producent;
    TEdit* ED_Producent;
    TButton* Btn_Select;
    TButton* Btn_Cancel;
    TButton* Btn_Help;
};

// Runs the window over the catalog on the current symbol, offering only the items of the kinds
// given (every kind without them); the chosen symbol, nothing when cancelled.
std::optional<std::string> ChooseKatalogSymbol(TComponent* owner, TKat0& catalog, const TKatalogDlg16* settings,
                                               const std::string& current, const TIntSet* kinds = nullptr);
