#include "catalog/DocItemsPane.h"

#include "platform/gui/ExtCtrls.h"

TF_DocItems::TF_DocItems(TComponent* AOwner) : TdxBar_Form(AOwner)
{
    SetName("F_DocItems");
    SetCaption("Dokumentacja urządzenia");
    SetBorderStyle(bsNone);
    P_Bottom = new TPanel(this);
    P_Bottom->SetName("P_Bottom");
    P_Bottom->SetParent(this);
    P_Bottom->SetBevelOuter(bvNone);
    P_Bottom->SetAlign(alClient);
}

void TF_DocItems::SetDocItems(TObjectCollection* Items) { FDocItems = Items; }
