#include "catalogs/DMCatPumps.h"

#include "catalog/CustomCat.h"
#include "catalogs/CatPumps.h"

TDM_CatPumps* DM_CatPumps = nullptr;

TDM_CatPumps::TDM_CatPumps(TComponent* AOwner) : TDM_CatCustomWithBloAndPic(AOwner)
{
    if (!PumpsFileVerInfo()) InitCatPumpsUnit();
    SetName("DM_CatPumps");
    FileName = "Pompy.pum";
    Cat->Caption = "Каталог насосов";
    Cat->DefaultExt = "pum";
    Cat->Filter = "Wszystkie pliki (*.*)|*.*|pum (*.pum)|*.pum";
    Cat->NewItemClass = [] { return static_cast<TCatItem*>(new TCatPumpItem); };
    DataModuleCreate();
    if (!DM_CatPumps) DM_CatPumps = this;
}

TDM_CatPumps::~TDM_CatPumps()
{
    if (DM_CatPumps == this) DM_CatPumps = nullptr;
}

TFileVerInfo* TDM_CatPumps::GetFileVerInfo() { return PumpsFileVerInfo(); }

TCatPumpItem* FindCatPump(const std::string& Symbol)
{
    TCatItem* item = nullptr;
    if (!DM_CatPumps || !DM_CatPumps->FindCatItem(Symbol, item)) return nullptr;
    return dynamic_cast<TCatPumpItem*>(item);
}
