#pragma once
// The printing data module: the program-wide page layout of printed tables and the record that
// edits it, with the paper look-ups of the chosen printer.
#include <memory>
#include <string>

class TCustomJwField;
class TCustomLookUp;
class TEventStringField;
class TJwDBRecord;
class TLookUp;
class TPageLayOut;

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

    std::unique_ptr<TPageLayOut> PLO_Print;
    // The papers and trays of the chosen printer; 1 portrait, 2 landscape.
    std::unique_ptr<TCustomLookUp> LUp_PaperSize;
    std::unique_ptr<TCustomLookUp> LUp_PaperSource;
    std::unique_ptr<TCustomLookUp> LUp_Orientation;
    // The installed printers (ids from 0 in the system's order) and the frame widths of tables.
    std::unique_ptr<TCustomLookUp> LUp_Printer;
    std::unique_ptr<TCustomLookUp> LUp_PenWidth;
    // Linked to PLO_Print; a format dialog links it to the layout it edits for a while.
    std::unique_ptr<TJwDBRecord> R_PLO_Print;
    TCustomJwField* Field(const char* Name) const;

    // Takes the chosen printer's papers and trays: the paper size is set again against them, a
    // tray the printer lacks becomes its first one, and a printer without trays hides the tray
    // field and uses tray 1.
    void PrinterChanged();
    // The page number fields follow the footer switch of the linked layout; a dialog that links
    // another layout calls it.
    void FooterChanged();
    // Lists the printers installed now; plotting asks for it before it takes a printer.
    void RefreshPrinters();

private:
    void MakeRecord();
};

// The captions of the page set-up fields: printer, the portrait and landscape switches, the
// margins' unit, and the margins (left, right, top, bottom, gutter) with their hints (may be none).
struct TPageSetUpFieldTexts {
    const char* Printer;
    const char* Portrait;
    const char* Landscape;
    const char* Units;
    const char* Margins[5];
    const char* MarginHints[5];
};
// The page set-up fields of a layout record: printer index, paper size and source (by item id of
// the look-ups given, which may be none), orientation with its portrait and landscape switches,
// and the margins (0 to 100, 2 decimals, step 0.1). They edit the TPageLayOut the record is
// linked to; nothing while it is linked to none.
void AddPageSetUpFields(TJwDBRecord& Record, const TPageSetUpFieldTexts& Texts, TCustomLookUp* PaperSizes,
                        TCustomLookUp* PaperSources, TCustomLookUp* Orientations);
// A field over a file name kept for the run of the program (FileName): reading and writing go to
// it, the pull-down asks for a file through Dialog starting from the field's text.
TEventStringField* AddOutputFileField(TJwDBRecord& Record, const char* Name, const char* Caption,
                                      std::string& (*FileName)(), bool (*Dialog)(std::string& Name));
// Takes the papers and trays of the linked layout's printer into the paper-size and paper-source
// fields' look-ups: the paper size is set again against them, a tray the printer lacks becomes
// its first one, and a printer without trays hides the tray field and uses tray 1. Nothing for a
// printer index below -1 or fields without look-ups.
void RefreshPaperLookUps(TJwDBRecord& Record);

extern TDM_Printing* DM_Printing;
void CreatePrintingDataModule();
class TDM_System;
// The printing part of the system module: the record of the spreadsheet export file name (the
// print font is reset with the module's fonts: TDM_Printing::ResetPrintFont).
void MakePrintingSystemPart(TDM_System& System);
void FreePrintingDataModule();
