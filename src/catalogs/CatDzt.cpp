#include "catalogs/CatDzt.h"

#include "catalog/CustomCat.h"
#include "catalog16/Dzt0.h"
#include "foundation/MsgBox16.h"
#include "platform/rtl/SysUtils.h"

TDM_CatDzt* DM_CatDzt = nullptr;

namespace {

constexpr int CatDztMsgNoInfo = 1734;

}  // namespace

TDM_CatDzt::TDM_CatDzt() { DM_CatDzt = this; }

TDM_CatDzt::~TDM_CatDzt()
{
    if (DM_CatDzt == this) DM_CatDzt = nullptr;
}

const TDztCalcParams& DztCalcParams()
{
    static const TDztCalcParams defaults;
    return DM_CatDzt ? DM_CatDzt->R_CalcParams : defaults;
}

TCatItem* FindDztBySymbol(const std::string& Symbol)
{
    if (!DM_CatDzt || !DM_CatDzt->Fittings) return nullptr;
    return DM_CatDzt->Fittings->FindBySymbol(Symbol, true);
}

std::string TDM_CatDzt::TypeHint(int32_t Type)
{
    switch (Type) {
    case dztSetKv: return "Арматура с предопределенным коэффициентом расхода Kv [м3/ч]";
    case dztSetdP: return "Арматура с предопределенным перепадом давления dP [Пa]";
    case dztSetZeta: return "Арматура с предопределенным коэффициентом Dzeta";
    default: return {};
    }
}

void TDM_CatDzt::ShowItemInfo(const std::string& symbol)
{
    const std::string trimmed = Trim(symbol);
    TDKDzt0* item = !trimmed.empty() && DztHolder.FindFitting ? DztHolder.FindFitting(trimmed) : nullptr;
    if (item)
        item->ShowInfo();
    else
        ShowErrorFmtId(CatDztMsgNoInfo, {trimmed});
}
