#include "drawing16/Config.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "drawing16/DrawWnd.h"
#include "drawing16/GraphCon.h"
#include "foundation/HvFileStream.h"
#include "foundation/Services.h"
#include "foundation/MsgBox16.h"
#include "foundation/StreamValues16.h"
#include "foundation/Tools.h"
#include "foundation/Utils16.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"
#include "foundation/TestSeam.h"

namespace {

constexpr int ConfigMsgReading = 50582;
constexpr int ConfigMsgWriting = 50583;
constexpr int ConfigFontNameLength = 31;

}  // namespace


namespace {

TLayoutRecordServices& InstalledLayoutRecords()
{
    if (!ServiceSlot<TLayoutRecordServices>().Installed()) throw EInvalidOperation("The print layouts' records are not installed");
    return ServiceSlot<TLayoutRecordServices>().Get();
}

}  // namespace

void TLayoutRecordServices::ReadPage(TObjectStream16&, TConfigPageLayout&) {}
void TLayoutRecordServices::WritePage(TObjectStream16&, const TConfigPageLayout&) {}
void TLayoutRecordServices::ReadPicture(TObjectStream16&, TConfigPictureLayout&) {}
void TLayoutRecordServices::WritePicture(TObjectStream16&, const TConfigPictureLayout&) {}
TLayoutRecordServices* SetLayoutRecordServices(TLayoutRecordServices* Services) { return ServiceSlot<TLayoutRecordServices>().Set(Services); }
TLayoutRecordServices& LayoutRecordServices() { return ServiceSlot<TLayoutRecordServices>().Get(); }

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
    TLayoutRecordServices& records = InstalledLayoutRecords();
    Layout = TConfigLayout();
    TConfigLayout& l = Layout;
    l.RoomStep100 = ReadValue16<uint8_t>(s);
    l.RoomStep1000 = ReadValue16<uint8_t>(s);
    l.PipeStep100 = ReadValue16<uint8_t>(s);
    l.PipeStep1000 = ReadValue16<uint8_t>(s);
    ConfigReadFont(s, l.PrintFont);
    records.ReadPage(s, l.PageLayout);
    records.ReadPicture(s, l.PictureLayout);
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
    TLayoutRecordServices& records = InstalledLayoutRecords();
    const TConfigLayout& l = Layout;
    for (uint8_t b : {l.RoomStep100, l.RoomStep1000, l.PipeStep100, l.PipeStep1000}) WriteValue16<uint8_t>(s, b);
    ConfigWriteFont(s, l.PrintFont);
    records.WritePage(s, l.PageLayout);
    records.WritePicture(s, l.PictureLayout);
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

TConfig::TConfig()
{
    TableFont.Name = LoadResStr16(51048);
}

void TConfig::SetConnectionHelp(bool on)
{
    FConnectionHelp = on;
    ConnectionCatchDistance = on ? 6 : 0;
}

void TConfig::SetDefaults()
{
    *this = TConfig();
    SetConnectionHelp(true);
}

void TConfig::ApplyTableFont() const
{
    if (!::TableFont) return;
    ::TableFont->SetName(TableFont.Name);
    ::TableFont->SetSize(TableFont.Size);
    ::TableFont->SetStyle(TableFont.Style);
}

bool TConfig::ReadFile(const std::string& fileName, bool report)
{
    TConfig read;
    bool orthogonal = false;
    try {
        TObjectStream16 s;
        ReadSignedFile16(ConfigMsgReading, ParamsFileTable16, fileName, s);
        ConfigReadFont(s, read.TableFont);
        for (bool* b : {&read.SaveDataOnExit, &read.SaveParamsOnExit, &read.SaveLayoutOnExit, &read.BackupData,
                        &read.AutoSave, &read.SaveBeforeCalculation})
            *b = ReadValue16<uint8_t>(s) != 0;
        read.AutoSaveInterval = ReadValue16<uint8_t>(s);
        for (bool* b : {&read.ShowToolBar, &read.ShowStatusLine, &read.ShowStatusHints, &read.ShowHints})
            *b = ReadValue16<uint8_t>(s) != 0;
        read.HighlightColor = ReadValue16<int32_t>(s);
        read.SelHighlightColor = ReadValue16<int32_t>(s);
        read.SelectionColor = ReadValue16<int32_t>(s);
        // The selection mode and the connection help start switched on whatever was stored.
        ReadValue16<uint8_t>(s);
        ReadValue16<uint8_t>(s);
        orthogonal = ReadValue16<uint8_t>(s) != 0;
        read.ReadLayout(s);
    } catch (const Exception& e) {
        // The file stays: it may be another program's file chosen by mistake, and the next start
        // falls back to the defaults all the same.
        SetDefaults();
        OrthoMode = false;
        ApplyTableFont();
        if (report) ShowErrorCaption(ConfigMsgReading, FileMessage(fileName, e.Message));
        return false;
    }
    *this = read;
    SelectInWindow = true;
    SetConnectionHelp(true);
    OrthoMode = orthogonal;
    ApplyTableFont();
    return true;
}

bool TConfig::WriteFile(const std::string& fileName)
{
    return ReplaceFile16(fileName, ConfigMsgWriting, [this](const std::string& temp) {
        SetFileVersionIndex16(ParamsFileTable16, 0);
        THvFileStream s(ConfigMsgWriting, fmCreate, ParamsFileTable16, temp);
        ConfigWriteFont(s, TableFont);
        for (bool b : {SaveDataOnExit, SaveParamsOnExit, SaveLayoutOnExit, BackupData, AutoSave, SaveBeforeCalculation})
            WriteValue16<uint8_t>(s, b ? 1 : 0);
        WriteValue16<uint8_t>(s, AutoSaveInterval);
        for (bool b : {ShowToolBar, ShowStatusLine, ShowStatusHints, ShowHints}) WriteValue16<uint8_t>(s, b ? 1 : 0);
        for (TColor c : {HighlightColor, SelHighlightColor, SelectionColor}) WriteValue16<int32_t>(s, c);
        for (bool b : {SelectInWindow, FConnectionHelp, OrthoMode}) WriteValue16<uint8_t>(s, b ? 1 : 0);
        if (TestSeam().ConfigStorePanes) TestSeam().ConfigStorePanes(Layout);
        WriteLayout(s);
    });
}

TConfig& Config()
{
    static TConfig config;
    return config;
}
