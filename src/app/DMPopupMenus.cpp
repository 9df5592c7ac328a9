#include "app/DMPopupMenus.h"

TDM_dxBarPopUpMenus* DM_dxBarPopUpMenus = nullptr;
