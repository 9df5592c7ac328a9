#include <algorithm>
#include <cstring>

#include "foundation/MsgBox16.h"
#include "foundation/StreamValues16.h"
#include "platform/rtl/CodePages.h"
#include "printing/Config.h"
#include "printing/PicturePlotData.h"
#include "printing/PrintData.h"

namespace {

constexpr int ConfigFontNameLength = 31;

}  // namespace

void ConfigReadFont(TObjectStream16& s, TConfigFont& f)
{
    uint8_t name[ConfigFontNameLength + 1] = {};
    s.ReadBuffer(name, sizeof name);
    std::string_view stored(reinterpret_cast<const char*>(name + 1), std::min<int>(name[0], ConfigFontNameLength));
    // A length beyond the name reaches the zeros that fill the field.
    stored = stored.substr(0, stored.find('\0'));
    f.Name = AnsiToUtf8(stored);
    f.Size = ReadValue16<int16_t>(s);
    f.Style = ReadValue16<uint8_t>(s);
    if (f.Size <= 0) f.Size = 10;
    f.Size = std::clamp<int16_t>(f.Size, 4, 72);
}

void ConfigWriteFont(TObjectStream16& s, const TConfigFont& f)
{
    std::string ansi = Utf8ToAnsi(f.Name).substr(0, ConfigFontNameLength);
    uint8_t name[ConfigFontNameLength + 1] = {};
    name[0] = static_cast<uint8_t>(ansi.size());
    std::memcpy(name + 1, ansi.data(), ansi.size());
    s.WriteBuffer(name, sizeof name);
    WriteValue16<int16_t>(s, f.Size);
    WriteValue16<uint8_t>(s, f.Style);
}

namespace {

// The table print layout through the stored page layout of the print tables: the printer's
// name is kept as the record held it, so an unchanged layout is written back byte for byte.
void ConfigReadTablePage(TObjectStream16& s, TConfigPageLayout& p)
{
    TPageLayOut16Interface layout;
    layout.Load16(s, true);
    LayoutToConfigPage(layout, p);
    p.PrinterName = layout.StoredPrinterName;
}

void ConfigWriteTablePage(TObjectStream16& s, const TConfigPageLayout& p)
{
    TPageLayOut16Interface layout;
    ConfigPageToLayout(p, layout);
    layout.PrinterIndex = InstalledPrinterIndex(p.PrinterName);
    layout.StoredPrinterName = p.PrinterName;
    layout.Store16(s);
}

// The plot layout through the stored picture layout, the printer's name kept as the record held it.
void ConfigReadPictureLayout(TObjectStream16& s, TConfigPictureLayout& p)
{
    TPictureLayOut16Interface layout;
    layout.Load16(s, true);
    LayoutToConfigPage(layout, p.Page);
    p.Page.PrinterName = layout.StoredPrinterName;
    p.StandardScale = layout.StandardScale;
    p.Scale = layout.Scale;
    p.PlotWindow = layout.PlotWindow ? 1 : 0;
    p.ShowPageNumbers = layout.ShowPageNumbers ? 1 : 0;
    p.ShowPagenation = layout.ShowPagenation ? 1 : 0;
    p.ColorMode = layout.GetColorMode();
}

void ConfigWritePictureLayout(TObjectStream16& s, const TConfigPictureLayout& p)
{
    TPictureLayOut16Interface layout;
    ConfigPageToLayout(p.Page, layout);
    layout.PrinterIndex = InstalledPrinterIndex(p.Page.PrinterName);
    layout.StoredPrinterName = p.Page.PrinterName;
    layout.StandardScale = p.StandardScale;
    layout.Scale = p.Scale;
    layout.PlotWindow = p.PlotWindow != 0;
    layout.ShowPageNumbers = p.ShowPageNumbers != 0;
    layout.ShowPagenation = p.ShowPagenation != 0;
    layout.SetColorMode(p.ColorMode);
    layout.Store16(s);
}

}  // namespace

void ConfigPageToLayout(const TConfigPageLayout& p, TPageLayOut& l)
{
    l.MargT = p.MargT;
    l.MargB = p.MargB;
    l.MargL = p.MargL;
    l.MargR = p.MargR;
    l.Gutter = p.Gutter;
    l.PenWidth = p.PenWidth;
    l.PaperSize = p.PaperSize;
    l.PaperSource = p.PaperSource;
    l.Orientation = p.Orientation;
    l.PrintPageNumber = p.PrintPageNumber != 0;
    l.PrintHeader = p.PrintHeader != 0;
    l.PrintFooter = p.PrintFooter != 0;
    l.StartPageNo = p.StartPageNo;
}

void LayoutToConfigPage(const TPageLayOut& l, TConfigPageLayout& p)
{
    p.MargT = l.MargT;
    p.MargB = l.MargB;
    p.MargL = l.MargL;
    p.MargR = l.MargR;
    p.Gutter = l.Gutter;
    p.PenWidth = l.PenWidth;
    p.PaperSize = l.PaperSize;
    p.PaperSource = l.PaperSource;
    p.Orientation = l.Orientation;
    p.PrintPageNumber = l.PrintPageNumber ? 1 : 0;
    p.PrintHeader = l.PrintHeader ? 1 : 0;
    p.PrintFooter = l.PrintFooter ? 1 : 0;
    p.StartPageNo = l.StartPageNo;
}

TConfigLayout::TConfigLayout()
{
    PrintFont.Name = LoadResStr16(51048);
    // Floor-heating loops, pumps, presets and fittings sort by key 1, pipes by 2.
    for (int i : {8, 9, 3, 5}) Formats[static_cast<size_t>(i)].SortKey = 1;
    Formats[2].SortKey = 2;
    for (int i : {1, 3, 5, 6, 8, 9}) Formats[static_cast<size_t>(i)].FirstLineOnly = 1;
}

void TConfig::ReadLayout(TObjectStream16& s)
{
    Layout = TConfigLayout();
    TConfigLayout& l = Layout;
    l.RoomStep100 = ReadValue16<uint8_t>(s);
    l.RoomStep1000 = ReadValue16<uint8_t>(s);
    l.PipeStep100 = ReadValue16<uint8_t>(s);
    l.PipeStep1000 = ReadValue16<uint8_t>(s);
    ConfigReadFont(s, l.PrintFont);
    ConfigReadTablePage(s, l.PageLayout);
    ConfigReadPictureLayout(s, l.PictureLayout);
    l.PrintTables = ReadValue16<uint32_t>(s);
    l.PrintFurtherTables = ReadValue16<uint32_t>(s);
    for (TConfigTabFormat& f : l.Formats) {
        f.FirstLineOnly = ReadValue16<uint8_t>(s);
        f.SortKey = ReadValue16<int32_t>(s);
        f.RowMask = ReadValue16<int32_t>(s);
        f.ColumnMask = ReadValue16<int32_t>(s);
        if (f.RowMask == 0) f.RowMask = -1;
        if (f.ColumnMask == 0) f.ColumnMask = -1;
    }
    for (TConfigPaneView& p : l.Panes) {
        p.Scale = ReadReal48Value16(s);
        p.GridStep = ReadValue16<int16_t>(s);
        p.SnapStep = ReadValue16<int16_t>(s);
        p.ShowGrid = ReadValue16<uint8_t>(s);
        p.SnapOn = ReadValue16<uint8_t>(s);
        p.HorzRuler = ReadValue16<uint8_t>(s);
        p.VertRuler = ReadValue16<uint8_t>(s);
    }
    // The data drawings always snap, by 5.
    for (size_t i : {0u, 1u}) {
        l.Panes[i].SnapStep = 5;
        l.Panes[i].SnapOn = 1;
    }
}

void TConfig::WriteLayout(TObjectStream16& s) const
{
    const TConfigLayout& l = Layout;
    for (uint8_t b : {l.RoomStep100, l.RoomStep1000, l.PipeStep100, l.PipeStep1000}) WriteValue16<uint8_t>(s, b);
    ConfigWriteFont(s, l.PrintFont);
    ConfigWriteTablePage(s, l.PageLayout);
    ConfigWritePictureLayout(s, l.PictureLayout);
    WriteValue16<uint32_t>(s, l.PrintTables);
    WriteValue16<uint32_t>(s, l.PrintFurtherTables);
    for (const TConfigTabFormat& f : l.Formats) {
        WriteValue16<uint8_t>(s, f.FirstLineOnly);
        WriteValue16<int32_t>(s, f.SortKey);
        WriteValue16<int32_t>(s, f.RowMask);
        WriteValue16<int32_t>(s, f.ColumnMask);
    }
    for (const TConfigPaneView& p : l.Panes) {
        WriteReal48Value16(s, p.Scale);
        WriteValue16<int16_t>(s, p.GridStep);
        WriteValue16<int16_t>(s, p.SnapStep);
        for (uint8_t b : {p.ShowGrid, p.SnapOn, p.HorzRuler, p.VertRuler}) WriteValue16<uint8_t>(s, b);
    }
}
