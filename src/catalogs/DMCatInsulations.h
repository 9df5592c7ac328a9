#pragma once
// The catalog module of pipe insulation: the items with the material of their three layers and
// the conductivities those give at 5 °C and 55 °C, and the table of the current item's sizes
// with their outer diameter and total thickness.
#include <cstdint>

#include "catalog/DMCatCustomWithPic.h"

class TCatInsulItem;
class TDBTabData;
class TFileVerInfo;
class TInsulDnItem;
class TJwDBRecord;
class TLookUp;

class TDM_CatInsulations : public TDM_CatCustomWithPic {
public:
    explicit TDM_CatInsulations(TComponent* AOwner);
    ~TDM_CatInsulations() override;
    TFileVerInfo* GetFileVerInfo() override;

    // The item linked to R_CatItem; none without one.
    TCatInsulItem* GetCurrentItem() const;

    TLookUp* LUp_Types = nullptr;
    // A size row of the current item, and the table of them.
    TJwDBRecord* R_InsulSize = nullptr;
    TDBTabData* TD_InsulSizes = nullptr;
    // Kept with the module's calculation data.
    TCustomJwField* PF_NoSelNeedOrder = nullptr;
    TCustomJwField* PF_NoSelRemoved = nullptr;

private:
    void CreateItemFields();
    void CreateSizeRecord();
    void CreateSizesTable();
};

// The program's insulation module while one lives.
extern TDM_CatInsulations* DM_CatInsulations;
