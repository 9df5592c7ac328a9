#pragma once
// The rooms form "Данные - Помещения": the rooms of the project's installation picture in a
// table (symbol, design temperature, heat loss, heat gains, description), and the import of the
// rooms' heat loads from a heat-load results file.
#include <cstdint>
#include <string>

#include "platform/gui/Forms.h"

class TButton;
class TDane;
class TEdit;
class TErrorItem16;
class TGroupBox;
class TPom;
class TTab16;
class TTabData16;

class TFDPom : public TForm {
public:
    // The error entry (nil for none) names the room to show.
    TFDPom(TComponent* owner, TDane& document, TErrorItem16* error);

    TTab16* Tab;
    TTabData16* TabData_Pomieszczenia;
    TGroupBox* GroupBox1;
    TEdit* EDTqvFile;
    TButton* Btn_Open;
    TButton* Btn_Update;
    TButton* Btn_Ok;
    TButton* Btn_Help;

    TErrorItem16* ErrorItem = nullptr;

    // The room of a table row; nil outside the list.
    TPom* Room(int32_t row) const;
    void TabDataGetLine(int32_t row, std::string& line);
    // The cell as typed (not upper-cased).
    void TabDataCheckCell(int32_t row, int32_t col, const std::string& cell, bool& ok);
    // Imports the heat-load results file named in the general data.
    void ImportResults();

    // The size of the form when it was last closed in this run (0 before).
    static int RememberedWidth, RememberedHeight;

private:
    void FormActivate();
    void UpdateButtons();
    TDane& FDocument;
};

// Runs the form modally; true when the rooms were changed.
bool RunRoomsForm(TComponent* owner, TDane& document, TErrorItem16* error);
