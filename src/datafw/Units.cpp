#include "datafw/Units.h"

#include "datafw/DMSystem.h"
#include "datafw/DMVisibilityFormat.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBViewFormats.h"
#include "datafw/JwHint.h"
#include "datafw/JwcxTreeList.h"
#include "datafw/JwdxBar.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpCtrls.h"
#include "datafw/Pulldbtn.h"
#include "foundation/LinesItem.h"

void InitDatafwUnits()
{
    InitJwHintUnit();
    InitJwdxBarUnit();
    InitJwcxTreeListUnit();
    InitJwDBUnit();
    InitViewFormatUnit();
    InitDMVisibilityFormat();
    InitJwDBViewFormats();
    InitLookUpCtrlsUnit();
}

void TDatafwServices::ResolveText(const std::string& Text, std::string& Result) { ResolveFieldHint(Text, Result); }

TDatafwServices& DatafwServices()
{
    static TDatafwServices& services = *new TDatafwServices;
    return services;
}

// An item's unit is a piece: the caption of unit 35 of the system module's units look-up.
std::string TDatafwServices::LinesItemUnitText()
{
    if (!DM_System || !DM_System->LUp_Units) return std::string();
    const TCustomLookUpItem* item = DM_System->LUp_Units->FindItemById(35);
    return item ? item->Caption : std::string();
}

void DoneDatafwUnits()
{
    // Hint tokens name the framework's fields: they resolve to themselves once it is closed.
    if (&TextServices() == &DatafwServices()) SetTextServices(nullptr);
    DoneLookUpCtrlsUnit();
    DoneDMVisibilityFormat();
    DoneJwDBUnit();
    DoneJwcxTreeListUnit();
    DoneJwdxBarUnit();
    DonePulldbtnUnit();
    DoneJwHintUnit();
}
