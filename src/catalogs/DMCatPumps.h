#pragma once
// The pump catalog data module: the catalog of pumps ("Pompy.pum") with its pictures and
// blocks, found by symbol by the pump modules, the flat stations and the pump references.
#include <string>

#include "catalog/DMCatCustomWithPic.h"

class TCatPumpItem;

class TDM_CatPumps : public TDM_CatCustomWithBloAndPic {
public:
    // Settings of the catalog and its companions; becomes DM_CatPumps while it lives.
    explicit TDM_CatPumps(TComponent* AOwner);
    ~TDM_CatPumps() override;
    TFileVerInfo* GetFileVerInfo() override;
    int32_t GetClipboardFormatCode() override { return 10070; }
};

// The program-wide module; nil while none exists.
extern TDM_CatPumps* DM_CatPumps;

// The pump of that symbol in the pump catalog; none without the module or such a pump.
TCatPumpItem* FindCatPump(const std::string& Symbol);
