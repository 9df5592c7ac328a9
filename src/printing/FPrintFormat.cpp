#include "printing/FPrintFormat.h"

#include "datafw/ViewFormat.h"
#include "platform/gui/Bars.h"
#include "platform/gui/Notebooks.h"
#include "tables/FVisibilityFormat.h"

TF_PrintFormat::TF_PrintFormat(TComponent* AOwner, TCustomItemViewFormat* Format)
    : TdxBar_Form(AOwner), FFormat(Format)
{
    SetName("F_PrintFormat");
    SetBounds(0, 0, 560, 420);
    Notebook = new TNotebook(this);
    Notebook->SetName("Notebook");
    Notebook->SetParent(this);
    Notebook->SetAlign(alClient);
    TPage* page = Notebook->AddPage("Format");

    SetVisibilityPlaceColumns(static_cast<uint8_t>(1u << (Format ? Format->GetActualMode() : 0)), false);
    F_VisibilityFormat = new TF_VisibilityFormat(this);
    F_VisibilityFormat->ViewFormat = Format;
    F_VisibilityFormat->SetParent(page);
    F_VisibilityFormat->SetSelectHandler([this](TObject*) { F_VisibilityFormat->LoadLinks(); });
    F_VisibilityFormat->SetItemHandler([this](TObject*, TCustomItemViewFormat* Item) { FCurrentItem = Item; });
    // The embedded editor applies nothing by itself: the dialog's own buttons do.
    delete F_VisibilityFormat->M_applyFormat;
    F_VisibilityFormat->M_applyFormat = nullptr;
    F_VisibilityFormat->Show();
    F_VisibilityFormat->LoadLinks();
}
