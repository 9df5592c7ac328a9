#include "catalogs/CatDzt.h"

#include "catalog16/Dzt0.h"
#include "foundation/MsgBox16.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int CatDztMsgNoInfo = 1734;

}  // namespace

void TDM_CatDzt::ShowItemInfo(const std::string& symbol)
{
    const std::string trimmed = Trim(symbol);
    TDKDzt0* item = !trimmed.empty() && DztHolder.FindFitting ? DztHolder.FindFitting(trimmed) : nullptr;
    if (item)
        item->ShowInfo();
    else
        ShowErrorFmtId(CatDztMsgNoInfo, {trimmed});
}
