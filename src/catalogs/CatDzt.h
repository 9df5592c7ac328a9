#pragma once
// The fittings catalog data module: the selection switches that fitting rows and items read,
// the type ids their rules name, and the information about a fitting symbol for the drawings.
// The least the fitting items ask of it; the module's own issue adds catalogs, look-ups and forms.
#include <cstdint>
#include <string>

class TCustomCat;
class TCatItem;
class TFileVerInfo;

// Fitting type ids of the type look-up that the item rules name.
enum : int32_t {
    dztElbow90 = 21,
    dztCompensatorM = 26,
    dztOrifice = 105,
    dztSetKv = 106,
    dztElbowCu = 118,
    dztSetdP = 121,
    dztSetZeta = 122,
    dztThermostaticRegQ = 10009,
};

// The values of the record of selection switches and limits.
struct TDztCalcParams {
    bool PF_NoSelNeedOrder = true;
    bool PF_NoSelRemoved = true;
    bool PF_NoSelNotRecommend = true;
    double PF_XpTvcyrMax = 5.0;  // K
};

class TDM_CatDzt {
public:
    // Becomes DM_CatDzt while it lives.
    TDM_CatDzt();
    ~TDM_CatDzt();
    TDM_CatDzt(const TDM_CatDzt&) = delete;
    TDM_CatDzt& operator=(const TDM_CatDzt&) = delete;

    TDztCalcParams R_CalcParams;
    // The fittings catalog the links by symbol resolve in; not owned, nil until one is open.
    TCustomCat* Fittings = nullptr;

    // The hint of a type of the type look-up; the three pseudo fittings' hints, empty for others.
    static std::string TypeHint(int32_t Type);
    // Shows the catalog information of the fitting with the symbol, or message 1734 with the
    // trimmed symbol when the catalog has no item of it.
    static void ShowItemInfo(const std::string& symbol);
};

// The program-wide module; nil while none exists.
extern TDM_CatDzt* DM_CatDzt;
// The fitting of the symbol in the module's fittings catalog (its index catalog too); nil
// without a module, a catalog or such an item.
TCatItem* FindDztBySymbol(const std::string& Symbol);
// Registers the fitting kinds and makes the signature record of the fittings catalog file, once;
// each Init is matched by a Done.
void InitCatDztUnit();
void DoneCatDztUnit();
// The signatures of the fittings catalog file, the older holder's tried next; nil before Init.
TFileVerInfo* DztFileVerInfo();
// The module's switches, or their defaults without a module.
const TDztCalcParams& DztCalcParams();
