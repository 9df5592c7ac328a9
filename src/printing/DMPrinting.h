#pragma once
// The printing data module: so far the default paper sizes and the printer selection that the
// paper look-ups use.
class TLookUp;

class TDM_Printing {
public:
    TDM_Printing();
    ~TDM_Printing();
    TDM_Printing(const TDM_Printing&) = delete;
    TDM_Printing& operator=(const TDM_Printing&) = delete;

    // The program-wide print font becomes a copy of the program's default font; works without
    // an instance.
    static void ResetPrintFont();

    // The paper sizes offered before a printer is chosen (ids are the driver paper numbers).
    TLookUp* LUp_DefPaperSize;
};

extern TDM_Printing* DM_Printing;
void CreatePrintingDataModule();
void FreePrintingDataModule();

// Makes the printer with Index the current one unless Index is -1 or already current.
void SelectPrinterIndex(int Index);
