#include "catalog/DocItemsPane.h"

#include "datafw/CatItems.h"
#include "catalog/DocPdfViewer.h"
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
    if (!DocViewerEnabled) return;
    Viewer = new TF_DocPDFViewer(this);
    Viewer->SetParent(P_Bottom);
    Viewer->SetAlign(alClient);
    Viewer->Show();
}

void TF_DocItems::ShowDocItemsOf(TObject* Object)
{
    auto* item = dynamic_cast<TCatItem*>(Object);
    SetDocItems(item ? item->GetDocItems() : nullptr);
}

void TF_DocItems::SetDocItems(TObjectCollection* Items)
{
    FDocItems = Items;
    if (Viewer) Viewer->BuildTree(Items);
}

void TF_DocItems::Notification(TComponent* AComponent, TOperation Operation)
{
    TdxBar_Form::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == Viewer) Viewer = nullptr;
}

void TF_DocItems::DoShow()
{
    TdxBar_Form::DoShow();
    if (Viewer && !Viewer->NormalParent && GetParent()) {
        Viewer->NormalParent = GetParent();
        Viewer->UpdateFullScreenButtons();
    }
}

bool TF_DocItems::CloseQuery()
{
    if (Viewer && Viewer->IsFullScreen() && GetBorderStyle() == bsNone && !GetParent()) return false;
    return TdxBar_Form::CloseQuery();
}
