#pragma once
// The main window's data tables: eight table data sources that list the drawn objects of the
// open project (rooms, fittings, radiators, pipes, other receivers, texts, floor heating, mixing
// systems) and write typed or pasted cells back into the objects, redrawing what changed. They
// own no rows: row n is object n of the document's list, read at every event.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/Forms.h"

class TGraphObject16;
class TTabData16;

class TMainDataTables : public TComponent {
public:
    explicit TMainDataTables(TComponent* AOwner);
    ~TMainDataTables() override;

    TTabData16* TabData_Pomieszczenia = nullptr;
    TTabData16* TabData_Armatura = nullptr;
    TTabData16* TabData_Grzejniki = nullptr;
    TTabData16* TabData_Przewody = nullptr;
    TTabData16* TabData_InneOdb = nullptr;
    TTabData16* TabData_Teksty = nullptr;
    TTabData16* TabData_GrzejnikiPodl = nullptr;
    TTabData16* TabData_Zmiesz = nullptr;

    // Objects erased and drawn again after cell changes since the start (bulk changes redraw
    // at their end instead, counted in PictureRepaints).
    int32_t ObjectRedraws = 0;
    int32_t PictureRepaints = 0;

    // The cell checks: ok comes in true and goes out false when the cell is refused (the object
    // then stays as it was).
    void TabData_PomieszczeniaCheckCell(int32_t row, int32_t col, const std::string& text, bool& ok);
    void TabData_GrzejnikiCheckCell(int32_t row, int32_t col, const std::string& text, bool& ok);
    void TabData_TekstyCheckCell(int32_t row, int32_t col, const std::string& text, bool& ok);
    void TabData_ZmieszCheckCell(int32_t row, int32_t col, const std::string& text, bool& ok);
    void TabData_PrzewodyCheckCell(int32_t row, int32_t col, const std::string& text, bool& ok);
    void TabData_GrzejnikiPodlCheckCell(int32_t row, int32_t col, const std::string& text, bool& ok);
    void TabData_ArmaturaCheckCell(int32_t row, int32_t col, const std::string& text, bool& ok);
    void TabData_InneOdbCheckCell(int32_t row, int32_t col, const std::string& text, bool& ok);

    // Erases the object and draws it again in its drawing state, and its counterpart in the
    // other drawing likewise; nothing while the table is taking a bulk change.
    void RedrawObject(TTabData16* data, TGraphObject16* obj);

private:
    // The object at the row of the table's list; nil beyond the list or without a project.
    TGraphObject16* RowObject(int list, int32_t row) const;
    void BindSource(TTabData16* data, int list, const char* header, const int* hints, int hintCount);
    void BulkChangeEnded(TTabData16* data, int list);
    void RoomRedraw(int32_t row);
    // The cells' pull-down lists and F1 dialogs.
    void BindListsAndHelp();
};

// The main window's data tables while it exists.
extern TMainDataTables* MainDataTables;

// The letter of the alignment column of the texts table: left 0, centre 16, right 32; any
// other first character (and a blank cell) means left. Case counts.
uint8_t TextAlignmentOf(const std::string& text);
// Whether a fitting of kind oldKind may take a catalog item of kind newKind in its place
// (outside a mixing system).
bool FittingKindReplaceable(int oldKind, int newKind);
// The pipes table's line: supply or return, type, riser, section, insulation, dn, length, room,
// branch and bend.
class TPrzewod;
void PipeTableLine(TPrzewod& pipe, std::string& line);
// A cell as a real: point or comma, blanks ignored, an empty text the empty real; false when
// the text is no number.
bool MainTableReal(const std::string& text, double& value);
// The tool palette list (1 to 45) whose catalog pull-down serves the symbol cell of a fitting of
// that kind, or of a fitting of a mixing system of that variant (-1 when it has none); 0 for none.
int FittingPaletteList(int kind, int mixingVariant);
// The rooms' temperature and description cells (columns 1 and 4): the editor's button and the
// lists they pull down, the usual temperatures and the usual room names.
void BindRoomCellLists(TTabData16& data);
// The item kinds the fittings catalog window offers for the symbol cell of a fitting of that kind,
// or of a fitting of a mixing system of that variant (-1 when it has none): empty for every kind,
// nothing when the window does not open.
std::optional<std::vector<int>> FittingCatalogKinds(int kind, int mixingVariant);
// The tool palette list of the radiators of that kind (the list of the radiator tool that places
// them); 0 for none.
int RadiatorPaletteList(int kind);
