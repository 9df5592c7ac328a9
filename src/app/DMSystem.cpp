#include "app/DMSystem.h"

#include "datafw/LookUp.h"

TDM_System* DM_System = nullptr;

namespace {
std::unique_ptr<TDM_System> TheSystemModule;
}

TDM_System::TDM_System() : LUp_Units(std::make_unique<TCustomLookUp>())
{
    LUp_Units->Name = "LUp_Units";
    LUp_Units->Add(std::make_unique<TCustomLookUpItem>("szt.", 35));
}

TDM_System::~TDM_System() = default;

void CreateSystemDataModule()
{
    if (!TheSystemModule) TheSystemModule = std::make_unique<TDM_System>();
    DM_System = TheSystemModule.get();
}

void FreeSystemDataModule()
{
    DM_System = nullptr;
    TheSystemModule.reset();
}
