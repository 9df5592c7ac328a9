#pragma once
// The program's working parameters: the table font, the saving switches, what the main window
// shows, the drawing editor's colours and switches, and the layout section that project files
// also carry. Kept in the parameters file "Hv.GRP" of the user's settings folder.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/gui/Graphics.h"

class TObjectStream16;

// A font as the parameters store it: name (31 characters at most), size in points, style bits.
struct TConfigFont {
    std::string Name;
    int16_t Size = 10;
    uint8_t Style = fsBold;
    bool operator==(const TConfigFont&) const = default;
};

// A font in 35 bytes: the name as a length byte and 31 characters, the size (16-bit) and the
// style byte. A size read as 0 or less becomes 10, others are kept within 4..72.
void ConfigReadFont(TObjectStream16& s, TConfigFont& f);
void ConfigWriteFont(TObjectStream16& s, const TConfigFont& f);

// The page layout of result prints.
struct TConfigPageLayout {
    double MargT = 2.0, MargB = 2.0, MargL = 2.0, MargR = 2.0, Gutter = 0;
    int32_t PenWidth = 0, PaperSize = 9, PaperSource = 1, Orientation = 1;
    // A single blank names the default printer.
    std::string PrinterName = " ";
    uint8_t PrintPageNumber = 1, PrintHeader = 1, PrintFooter = 1;
    int32_t StartPageNo = 1;
    bool operator==(const TConfigPageLayout&) const = default;
};

// The plot layout: a page layout and the plotting values.
struct TConfigPictureLayout {
    TConfigPageLayout Page;
    int32_t StandardScale = 100, Scale = 100;
    uint8_t PlotWindow = 0, ShowPageNumbers = 0, ShowPagenation = 0, ColorMode = 1;
    bool operator==(const TConfigPictureLayout&) const = default;
};

// The format of one result table.
struct TConfigTabFormat {
    uint8_t FirstLineOnly = 0;
    int32_t SortKey = 0;
    int32_t RowMask = 0x0FFFFFFF;
    int32_t ColumnMask = 0x0FFFFFFF;
    bool operator==(const TConfigTabFormat&) const = default;
};

// The view settings of a drawing pane.
struct TConfigPaneView {
    double Scale = 1.0;
    int16_t GridStep = 10;
    int16_t SnapStep = 5;
    uint8_t ShowGrid = 0, SnapOn = 1, HorzRuler = 1, VertRuler = 1;
    bool operator==(const TConfigPaneView&) const = default;
};

// What a project file carries of the parameters: numbering steps, print font, page and plot
// layouts, the print selections, the result table formats and the pane settings.
struct TConfigLayout {
    TConfigLayout();
    uint8_t RoomStep100 = 1, RoomStep1000 = 0, PipeStep100 = 1, PipeStep1000 = 0;
    TConfigFont PrintFont;
    TConfigPageLayout PageLayout;
    TConfigPictureLayout PictureLayout;
    uint32_t PrintTables = 0xFFFF, PrintFurtherTables = 0xFFFF;
    // Rooms, radiators, pipes, presets, circuits, fittings, other receivers, floor-heating
    // catalog data, floor-heating loops, pumps.
    std::array<TConfigTabFormat, 10> Formats;
    // Data drawing left and right, results drawing left and right.
    std::array<TConfigPaneView, 4> Panes;
    bool operator==(const TConfigLayout&) const = default;
};

// What the layout section asks of the printing module: how its page and plot layouts are stored,
// as the print layouts' records. Until the printing module's are installed the layout section
// can be neither read nor written (EInvalidOperation, with nothing read or written).
class TLayoutRecordServices {
public:
    virtual ~TLayoutRecordServices() = default;
    virtual void ReadPage(TObjectStream16& Stream, TConfigPageLayout& Layout);
    virtual void WritePage(TObjectStream16& Stream, const TConfigPageLayout& Layout);
    virtual void ReadPicture(TObjectStream16& Stream, TConfigPictureLayout& Layout);
    virtual void WritePicture(TObjectStream16& Stream, const TConfigPictureLayout& Layout);
};
TLayoutRecordServices* SetLayoutRecordServices(TLayoutRecordServices* Services);
TLayoutRecordServices& LayoutRecordServices();

class TConfig {
public:
    TConfig();
    // The font of the main window's tables and the result windows.
    TConfigFont TableFont;
    // Selected, highlighted (under the pointer) and selected-and-highlighted objects.
    TColor SelectionColor = clGreen;
    TColor HighlightColor = clLime;
    TColor SelHighlightColor = clAqua;
    // A rubber band selects what lies in it (else what it crosses).
    bool SelectInWindow = true;
    // Connection help: new and moved objects join what lies within the catch distance.
    bool GetConnectionHelp() const { return FConnectionHelp; }
    // Also gives the drawing engine its catch distance: 6 with the help on, 0 with it off.
    void SetConnectionHelp(bool on);
    // Every value back to its default, the engine's catch distance with them.
    void SetDefaults();

    // The layout section: defaults first, then the record; stream errors reach the caller, and
    // EInvalidOperation before anything changes while the layout records are not installed.
    void ReadLayout(TObjectStream16& s);
    void WriteLayout(TObjectStream16& s) const;

    // Saving when the program ends.
    bool SaveDataOnExit = true;
    bool SaveParamsOnExit = true;
    bool SaveLayoutOnExit = true;
    // Keep a back-up copy when data are saved.
    bool BackupData = true;
    // Save a named project every AutoSaveInterval minutes.
    bool AutoSave = true;
    uint8_t AutoSaveInterval = 15;
    // What the main window shows.
    bool ShowToolBar = true;
    bool ShowStatusLine = true;
    bool ShowStatusHints = true;
    bool ShowHints = true;
    // Save the project before each calculation.
    bool SaveBeforeCalculation = true;
    TConfigLayout Layout;

    // Reads the parameters file. Any failure (no file, another signature, a short file) leaves
    // every default in effect and keeps the file; with report the error is shown. True when read.
    bool ReadFile(const std::string& fileName, bool report);
    // Writes the parameters file through a temporary file that replaces it in one step; a
    // read-only or unwritable target is reported and kept as it was. True when written.
    bool WriteFile(const std::string& fileName);
    // Makes the table font the program-wide one.
    void ApplyTableFont() const;

private:
    bool FConnectionHelp = true;
};

// The parameters in effect.
TConfig& Config();
