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

// Horizontal alignment: 0 general, 1 left, 2 centre, 3 right. Borders: 0 none, 1 thin. Fill:
// a palette index 8..63, 64 automatic (no fill).
struct TXlsCellFormat {
    uint16_t Font = 0;
    uint16_t NumberFormat = 0;
    uint8_t Align = 0;
    bool Wrap = false;
    uint8_t BorderLeft = 0, BorderRight = 0, BorderTop = 0, BorderBottom = 0;
    uint8_t Fill = 64;
    bool operator<(const TXlsCellFormat& o) const
    {
        return std::tie(Font, NumberFormat, Align, Wrap, BorderLeft, BorderRight, BorderTop, BorderBottom, Fill) <
               std::tie(o.Font, o.NumberFormat, o.Align, o.Wrap, o.BorderLeft, o.BorderRight, o.BorderTop,
                        o.BorderBottom, o.Fill);
    }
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
};

// The compound file holding one stream of that name.
std::string CompoundFileOfStream(const std::string& StreamName, const std::string& Stream);
