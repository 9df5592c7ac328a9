#pragma once
// A spreadsheet workbook in the binary format of the older spreadsheet files (".xls": the
// workbook stream of records in a compound file): sheets with text, number and blank cells,
// fonts, number formats, cell formats with alignment, wrap, borders and palette fills, merged
// cells, column widths, row heights, page breaks, rich-text cells (runs of fonts) and the page
// set-up of each sheet (header, footer, margins, paper, orientation, first page number).
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

// The most rows and columns a sheet holds.
constexpr int32_t XlsMaxRows = 65536;
constexpr int32_t XlsMaxCols = 256;

// A sheet name the format takes: at most 31 characters, none of : \ / ? * [ ], not empty, and
// unlike every name in Taken without regard to case; a name that is taken gets "B", "C" ...
// "Z", then "2", "3" ... at its end (cut so that the suffix stays).
std::string XlsSheetName(const std::string& Wanted, const std::vector<std::string>& Taken);

struct TXlsFont {
    std::string Name = "Arial";
    int32_t HeightTwips = 200;
    bool Bold = false;
    bool Italic = false;
    uint16_t ColorIndex = 0x7FFF;  // automatic
    bool StrikeOut = false;
    bool Underline = false;
    // 0 normal, 1 superscript, 2 subscript.
    uint8_t Escapement = 0;
    bool operator<(const TXlsFont& o) const
    {
        return std::tie(Name, HeightTwips, Bold, Italic, ColorIndex, StrikeOut, Underline, Escapement) <
               std::tie(o.Name, o.HeightTwips, o.Bold, o.Italic, o.ColorIndex, o.StrikeOut, o.Underline,
                        o.Escapement);
    }
};

// The standard palette of the format: the colour (0x00BBGGRR) of an index 8..63, and the
// index whose colour lies nearest (the least sum of the red, green and blue differences; the
// lower index on a tie).
uint32_t XlsPaletteColor(int32_t Index);
uint8_t XlsPaletteIndex(uint32_t Color);

// Horizontal alignment: 0 general, 1 left, 2 centre, 3 right; vertical: 0 top, 1 centre,
// 2 bottom. Borders: 0 none, 1 thin, 2 medium, 5 thick, in the palette colour BorderColor (64
// automatic). Fill: a palette index 8..63, 64 automatic (no fill).
struct TXlsCellFormat {
    uint16_t Font = 0;
    uint16_t NumberFormat = 0;
    uint8_t Align = 0;
    uint8_t VAlign = 2;
    bool Wrap = false;
    uint8_t BorderLeft = 0, BorderRight = 0, BorderTop = 0, BorderBottom = 0;
    uint8_t BorderColor = 8;
    uint8_t Fill = 64;
    bool operator<(const TXlsCellFormat& o) const
    {
        return std::tie(Font, NumberFormat, Align, VAlign, Wrap, BorderLeft, BorderRight, BorderTop, BorderBottom,
                        BorderColor, Fill) < std::tie(o.Font, o.NumberFormat, o.Align, o.VAlign, o.Wrap, o.BorderLeft,
                                                      o.BorderRight, o.BorderTop, o.BorderBottom, o.BorderColor, o.Fill);
    }
};

// A picture kept once in the workbook: a device-independent bitmap (a bitmap file's bytes after
// its 14-byte file header) or an old metafile (without a placeable header); its size in pixels.
struct TXlsPicture {
    bool Metafile = false;
    std::string Data;
    int32_t Width = 0, Height = 0;
    std::string Name;
};

// Where a picture lies on a sheet: from cell (Row1, Col1) to cell (Row2, Col2), each corner
// moved into its cell by a fraction (0..1) of the cell's width and height. Picture is what
// TXlsWorkbook::AddPicture answered.
struct TXlsAnchor {
    int32_t Row1 = 0, Col1 = 0, Row2 = 0, Col2 = 0;
    double Left = 0, Top = 0, Right = 1, Bottom = 1;
    uint16_t Picture = 1;
};

// From the character First (counted in UTF-16 units) on, the text takes the font Font (what
// TXlsWorkbook::AddFont answered).
struct TXlsRun {
    uint16_t First = 0;
    uint16_t Font = 0;
};

// How a sheet prints. Header and footer are texts with the spreadsheet's codes ("&P": the page
// number; a plain "&" is written "&&"); margins in centimetres; the paper as the printer's paper
// code (9: A4).
struct TXlsPageSetup {
    std::string Header, Footer;
    double MarginLeft = 2, MarginRight = 2, MarginTop = 2, MarginBottom = 2;
    uint16_t PaperSize = 9;
    bool Portrait = true;
    uint16_t StartPage = 1;
};

class TXlsSheet {
public:
    explicit TXlsSheet(std::string name) : Name(std::move(name)) {}
    std::string Name;
    // Rows and columns count from 0; Format is what TXlsWorkbook::AddCellFormat answered.
    void SetText(int32_t Row, int32_t Col, const std::string& Text, uint16_t Format);
    void SetNumber(int32_t Row, int32_t Col, double Value, uint16_t Format);
    void SetBlank(int32_t Row, int32_t Col, uint16_t Format);
    // A text whose parts take the runs' fonts (before the first run, the cell format's font).
    void SetRichText(int32_t Row, int32_t Col, const std::string& Text, const std::vector<TXlsRun>& Runs,
                     uint16_t Format);
    void Merge(int32_t Row1, int32_t Col1, int32_t Row2, int32_t Col2);
    // Width in 1/256 of the default character's width.
    void SetColumnWidth(int32_t Col, uint16_t Width);
    void SetRowHeight(int32_t Row, uint16_t Twips);
    // A page break above the row.
    void AddPageBreak(int32_t Row);
    // Rows First..Last printed at the top of every page (the print titles); First -1: none.
    void SetPrintTitleRows(int32_t First, int32_t Last);
    // Without one the sheet prints as the spreadsheet program's defaults say.
    void SetPageSetup(const TXlsPageSetup& Setup);
    void AddPicture(const TXlsAnchor& Anchor);

private:
    friend class TXlsWorkbook;
    struct TCell {
        uint8_t Kind;  // 0 blank, 1 number, 2 text, 3 rich text
        uint16_t Format;
        double Number;
        std::string Text;
        std::vector<TXlsRun> Runs;
    };
    std::map<std::pair<int32_t, int32_t>, TCell> FCells;
    std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> FMerges;
    std::map<int32_t, uint16_t> FWidths;
    std::map<int32_t, uint16_t> FHeights;
    std::vector<int32_t> FBreaks;
    int32_t FTitleFirst = -1, FTitleLast = -1;
    bool FHasPageSetup = false;
    TXlsPageSetup FPageSetup;
    std::vector<TXlsAnchor> FPictures;
    void Check(int32_t Row, int32_t Col) const;
};

class TXlsWorkbook {
public:
    TXlsWorkbook();
    // Fonts, number formats and cell formats are kept once each; the answers are the indexes
    // the cells refer to.
    uint16_t AddFont(const TXlsFont& Font);
    uint16_t AddNumberFormat(const std::string& Code);
    uint16_t AddCellFormat(const TXlsCellFormat& Format);
    // A sheet named as XlsSheetName makes the wanted name valid among the sheets so far.
    TXlsSheet& AddSheet(const std::string& WantedName);
    // The picture's number (from 1) for the anchors that show it; each is stored once however
    // often it is shown.
    uint16_t AddPicture(const TXlsPicture& Picture);
    const std::vector<TXlsPicture>& Pictures() const { return FPictures; }
    std::vector<TXlsSheet>& Sheets() { return FSheets; }

    // The workbook stream's bytes.
    std::string WorkbookStream() const;
    // The whole file: the workbook stream in a compound file.
    std::string FileBytes() const;
    // Written to a temporary file beside the target, then renamed over it in one step; raises
    // EWriteError (the target as it was, no temporary file left) when that fails.
    void SaveToFile(const std::string& FileName) const;

private:
    std::vector<TXlsFont> FFonts;
    std::vector<std::string> FFormats;  // from index 164 on
    std::vector<TXlsCellFormat> FCellFormats;
    std::vector<TXlsSheet> FSheets;
    std::vector<TXlsPicture> FPictures;
    std::string DrawingGroup() const;
};

// The compound file holding one stream of that name.
std::string CompoundFileOfStream(const std::string& StreamName, const std::string& Stream);
