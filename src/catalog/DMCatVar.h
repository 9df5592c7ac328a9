#pragma once
// The variables data module: binds the items of a variables catalog to a record of fields (the
// symbol, the value typed as a formula, the description) and to the table data that shows one
// row per variable.
#include <cstdint>

#include "platform/rtl/Classes.h"

class TCatVarItem;
class TDBTabData;
class TEventFloatField;
class TEventStringField;
class TJwDBRecord;
class TVarCat;

class TDM_CatVar : public TComponent {
public:
    explicit TDM_CatVar(TComponent* AOwner);

    TJwDBRecord* R_CatItem = nullptr;
    TEventStringField* PF_DisplaySymbol = nullptr;
    TEventFloatField* PF_Value = nullptr;
    TEventStringField* PF_Description = nullptr;
    TDBTabData* TD_Var = nullptr;
    TJwDBRecord* R_CalcParams = nullptr;

    TVarCat* GetCat() const { return FCat; }
    // The module shows the catalog: the symbol caption and width, the value's decimals and
    // limits follow it; the table's changed flag is cleared.
    void SetCat(TVarCat* Cat);
    // The variable of a table row, nullptr beyond the rows.
    TCatVarItem* RowItem(int32_t Row) const;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TVarCat* FCat = nullptr;
};

// The program's variables data module (made on first use, freed with the catalog units).
TDM_CatVar* DM_CatVar();
void FreeDMCatVar();
