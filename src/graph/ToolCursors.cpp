/*
 * Fills the engine's cursor slots from named cursor images or from glyph bitmaps, and runs the
 * picture file dialogs with their filter strings. Selecting a tool cursor maps its id to a name,
 * loads it into crDrawTool and remembers the id, so that selecting it again costs nothing.
 * Building a cursor from a glyph overwrites the same slot and therefore clears the remembered id.
 * The dialogs share no state with the cursors; each assembles its filter from message texts and
 * hands it to a common execute routine.
 */
#include "graph/ToolCursors.h"

#include <algorithm>
#include <cctype>

#include "drawing16/GraphCon.h"
#include "foundation/DrawRoutines.h"
#include "foundation/MessageTexts.h"
#include "foundation/GlobalDrawConfig.h"
#include "platform/gui/Cursors.h"
#include "platform/gui/FileDialogs.h"

int32_t ToolCursorLoads = 0;

namespace {

// Id whose selection was handled last; 0 after a glyph cursor took the slot. Id 0 has no cursor
// name, so it can stand for none.
int16_t LastSelectedToolCursor = 0;

// Without a configuration object the plain cursors are used.
bool ToolCursorThreaded() { return GlobalDrawConfig && GlobalDrawConfig->GetThreadCursor(); }

void LoadCursorInto(int slot, const std::string& name)
{
    // Counts the attempt before the outcome is known; when no image comes back, the slot keeps its
    // cursor.
    ++ToolCursorLoads;
    if (auto cursor = LoadCursorImage16(name)) SetCursorSlot(slot, std::move(cursor));
}

} // namespace

void LoadToolCursors()
{
    // The setting is read once per call, so a change to it reaches these slots only when this runs
    // again.
    const bool threaded = ToolCursorThreaded();
    LoadCursorInto(crDrawMove, threaded ? "IDC_MOVE2" : "IDC_MOVE");
    LoadCursorInto(crDrawMovePlus, threaded ? "IDC_MOVEPLUS2" : "IDC_MOVEPLUS");
    LoadCursorInto(crDrawSelector, threaded ? "IDC_SELECTOR2" : "IDC_SELECTOR");
    LoadCursorInto(crDrawSelect, "IDC_SELECT");
    LoadCursorInto(crDrawCrop, "IDC_CROP");
    LoadCursorInto(crDrawZoomWindow, "IDC_ZoomWindow");
}

std::string ToolCursorName(int16_t Id)
{
    const bool threaded = ToolCursorThreaded();
    switch (Id) {
    case 8: return threaded ? "IDC_Paste2" : "IDC_Paste";
    case 9: return "IDC_Pan";
    case 10: return "IDC_ZoomWindow";
    case 11: return "IDC_ZoomDynamic";
    case 12: return threaded ? "IDC_WinPic2" : "IDC_WinPic";
    case 13: return "IDC_Synchro1";
    case 14: return "IDC_Synchro2";
    default: return {};
    }
}

int16_t SelectToolCursor(int16_t Id)
{
    if (Id == LastSelectedToolCursor) return Id;
    const std::string name = ToolCursorName(Id);
    if (!name.empty()) LoadCursorInto(crDrawTool, name);
    // Ids without a name are remembered too, though the slot keeps its cursor: selecting 9, then
    // 20, then 9 loads IDC_Pan twice.
    LastSelectedToolCursor = Id;
    return Id;
}

void SetToolCursor(const TBitmap& Glyph, uint32_t Masks, uint8_t Option)
{
    SetCursorSlot(crDrawTool, BuildCursor(7, 7, Glyph, Masks, Option != 0));
    SetCursorSlot(crDrawTool2, BuildCursor(7, 7, Glyph, Masks, Option != 0));
    // Without this reset, selecting 9, setting a glyph and selecting 9 again would return early
    // and leave the glyph's cursor showing.
    LastSelectedToolCursor = 0;
}

bool SetToolCursorFromBitmap(const TBitmap& Bitmap, uint32_t Masks, int Option)
{
    if (Bitmap.GetWidth() <= 0 || Bitmap.GetHeight() <= 0) return false;
    SetToolCursor(Bitmap, Masks, static_cast<uint8_t>(Option));
    SetCursorSlot(crDrawToolPicture, BuildCursor(7, 7, Bitmap, Masks, Option != 0));
    return true;
}

bool SetToolCursorFromAction(const TCustomAction& Action, uint32_t Masks, int Option)
{
    const TBitmap* image = ActionGlyph(&Action);
    return image && SetToolCursorFromBitmap(*image, Masks, Option);
}

// ---------------------------------------------------------------- file dialogs

std::string PictureOpenFilter()
{
    // Each entry starts with the blank that parts it from the caption put before it and ends with
    // the bar the next entry needs; the last has no bar because nothing follows it.
    static const char* const kinds[] = {" BMP (*.bmp)|*.bmp|",   " DXF (*.dxf)|*.dxf|", " DWG (*.dwg)|*.dwg|",
                                        " EMF (*.emf)|*.emf|",   " GIF (*.gif)|*.gif|", " ICO (*.ico)|*.ico|",
                                        " JPG (*.jpg)|*.jpg|",   " JPEG (*.jpeg)|*.jpeg|", " PNG (*.png)|*.png|",
                                        " TIF (*.tif)|*.tif|",   " TIFF (*.tiff)|*.tiff|", " WMF (*.wmf)|*.wmf"};
    std::string f = LoadMessage(2854) + " (*.*)|*.bmp;*.dxf;*.dwg;*.emf;*.gif;*.ico;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.wmf|";
    const std::string pictures = LoadMessage(2859);
    for (const char* k : kinds) f += pictures + k;
    return f;
}

std::string PictureSaveFilter(const std::string& Ext)
{
    std::string lower = Ext, upper = Ext;
    // The parameter is unsigned char because std::tolower and std::toupper are undefined for
    // negative values, which a plain char above 127 may have.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    // An Ext of "Png" gives the caption followed by " PNG (*.png)|*.png".
    return LoadMessage(2859) + " " + upper + " (*." + lower + ")|*." + lower;
}

bool SelectPictureOpenFile(std::string& FileName)
{
    TOpenPictureDialog dialog(nullptr);
    return ExecuteFileDialog(FileName, dialog, 60100, 0, PictureOpenFilter(), "*", LoadMessage(2855));
}

bool SelectPictureOpenFiles(std::string& FileName, TStrings& Files)
{
    TOpenPictureDialog dialog(nullptr);
    return ExecuteMultiFileDialog(FileName, Files, dialog, OpenOptionBit(ofAllowMultiSelect), PictureOpenFilter(), "*",
                                  LoadMessage(2856), 60100);
}

bool SelectDXFDWGSaveFile(std::string& FileName)
{
    TSaveDialog dialog(nullptr);
    const std::string filter = LoadMessage(2854) + " (*.*)|*.*|" + LoadMessage(2872) + " (*.dxf)|*.dxf|" +
                               LoadMessage(2873) + " (*.dwg)|*.dwg";
    // DWG files are not written: DXF is proposed.
    return ExecuteFileDialog(FileName, dialog, 60120, 0, filter, "dxf", LoadMessage(2871));
}

bool SelectMetafileSaveFile(std::string& FileName)
{
    TSaveDialog dialog(nullptr);
    // The first entry is captioned *.* but its pattern lists just the two metafile types.
    const std::string filter = LoadMessage(2854) + " (*.*)|*.emf;*.wmf|" + LoadMessage(2880) + " (*.emf)|*.emf|" +
                               LoadMessage(2879) + " (*.wmf)|*.wmf";
    return ExecuteFileDialog(FileName, dialog, 60130, 0, filter, "emf", LoadMessage(2877));
}

bool SelectPictureSaveFile(std::string& FileName, const std::string& Ext)
{
    TSaveDialog dialog(nullptr);
    std::string lower = Ext;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // The lower-cased extension goes where the other save dialogs pass "dxf" and "emf".
    return ExecuteFileDialog(FileName, dialog, 60110, 0, PictureSaveFilter(Ext), lower, LoadMessage(2858));
}
