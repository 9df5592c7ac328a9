#include "printing/DMPrinting.h"

#include "datafw/LookUp.h"
#include "foundation/Tools.h"
#include "platform/gui/Printers.h"

TDM_Printing* DM_Printing = nullptr;

TDM_Printing::TDM_Printing() : LUp_DefPaperSize(new TLookUp(nullptr))
{
    LUp_DefPaperSize->SetName("LUp_DefPaperSize");
    LUp_DefPaperSize->Add("A5", {}, 11);
    LUp_DefPaperSize->Add("A4", {}, 9);
    LUp_DefPaperSize->Add("A3", {}, 8);
}

TDM_Printing::~TDM_Printing() { delete LUp_DefPaperSize; }

void TDM_Printing::ResetPrintFont()
{
    if (PrintFont) AssignDefaultFont(*PrintFont);
}

void CreatePrintingDataModule()
{
    if (!DM_Printing) DM_Printing = new TDM_Printing();
}

void FreePrintingDataModule()
{
    delete DM_Printing;
    DM_Printing = nullptr;
}

void SelectPrinterIndex(int Index)
{
    if (Index == -1 || Index == CurrentPrinterIndex()) return;
    SetCurrentPrinterIndex(Index);
}
