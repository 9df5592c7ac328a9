#include "printing/Config.h"

#include <cstdio>

#include "drawing16/DrawWnd.h"
#include "drawing16/GraphCon.h"
#include "foundation/HvFileStream.h"
#include "foundation/MsgBox16.h"
#include "foundation/StreamValues16.h"
#include "foundation/Tools.h"
#include "foundation/Utils16.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/RtlConsts.h"

namespace {

constexpr int ConfigMsgReading = 50582;
constexpr int ConfigMsgWriting = 50583;

}  // namespace

std::function<void(TConfigLayout&)> ConfigStorePanes;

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
    if (CheckFileReadOnly(fileName)) return false;
    std::string temp;
    try {
        temp = GetTempFileNameFor(fileName);
        SetFileVersionIndex16(ParamsFileTable16, 0);
        THvFileStream s(ConfigMsgWriting, fmCreate, ParamsFileTable16, temp);
        ConfigWriteFont(s, TableFont);
        for (bool b : {SaveDataOnExit, SaveParamsOnExit, SaveLayoutOnExit, BackupData, AutoSave, SaveBeforeCalculation})
            WriteValue16<uint8_t>(s, b ? 1 : 0);
        WriteValue16<uint8_t>(s, AutoSaveInterval);
        for (bool b : {ShowToolBar, ShowStatusLine, ShowStatusHints, ShowHints}) WriteValue16<uint8_t>(s, b ? 1 : 0);
        for (TColor c : {HighlightColor, SelHighlightColor, SelectionColor}) WriteValue16<int32_t>(s, c);
        for (bool b : {SelectInWindow, FConnectionHelp, OrthoMode}) WriteValue16<uint8_t>(s, b ? 1 : 0);
        if (ConfigStorePanes) ConfigStorePanes(Layout);
        WriteLayout(s);
    } catch (const Exception& e) {
        // The old parameters file stays as it was.
        if (!temp.empty()) std::remove(temp.c_str());
        ShowErrorCaption(ConfigMsgWriting, e.Message);
        return false;
    }
    return ReplaceFile16(temp, fileName);
}

TConfig& Config()
{
    static TConfig config;
    return config;
}
