#pragma once
// The calculation form of an underfloor construction: the room's calculation for the
// construction it is handed, with the print button.
#include "catalog/CatItemForm.h"

class TCatUFRadiatorItem;
class TDM_CatUFRadiators;
class TP_UFRadCalc;

class TF_UFRadCalc : public TCustomCatItemForm0 {
public:
    TF_UFRadCalc(TComponent* AOwner, TDM_CatUFRadiators* Module);

    // Another construction: the module's item record and results follow it, and the rules of
    // its location set the room below.
    void SetItem(TCatUFRadiatorItem* Item);
    TCatUFRadiatorItem* GetItem() const { return FItem; }

    TP_UFRadCalc* CalcPage = nullptr;

protected:
    void Activate() override;

private:
    TDM_CatUFRadiators* FModule;
    TCatUFRadiatorItem* FItem = nullptr;
};
