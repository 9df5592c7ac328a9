#include "catalog/DMCatProducers.h"

#include "catalog/CatItems.h"
#include "catalog/CustomCat.h"
#include "foundation/MsgBox.h"
#include "platform/rtl/SysUtils.h"

namespace {
constexpr int ProducersMsgNoInfo = 1934;
}

TDM_CatProducers* DM_CatProducers = nullptr;

bool TDM_CatProducers::FindProducer(const std::string& Symbol, TCatItem*& Item)
{
    Item = Cat ? Cat->FindBySymbol(Symbol, true) : nullptr;
    return Item != nullptr;
}

bool TDM_CatProducers::ShowProducer(TComponent* Form, const std::string& Name)
{
    TCatItem* item = nullptr;
    if (!FindProducer(Name, item)) {
        ShowErrorFmtById(ProducersMsgNoInfo, {Trim(Name)});
        return false;
    }
    item->ShowInfo(Form);
    return true;
}
