#include "drawing16/PictureExport16.h"

#include <cctype>
#include <cmath>
#include <memory>

#include "foundation/MsgTitles.h"
#include "drawing16/GraphCon.h"
#include "drawing16/GrobjPicture.h"
#include "drawing16/VectPicture16.h"
#include "foundation/FileRoutines.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox16.h"
#include "foundation/Utils16.h"
#include "platform/gui/Metafile.h"
#include "platform/rtl/Files.h"

void MakePictureMetafile16(TVectPicture16& picture, TMetafile& metafile, bool onlySelected, bool enhanced)
{
    TDrawRect16 bounds;
    picture.GetBounds(onlySelected, bounds);
    const int32_t offsetX = PaintOffsetX, offsetY = PaintOffsetY;
    PaintOffsetX = SubCoord16(0, bounds.Left);
    PaintOffsetY = SubCoord16(0, bounds.Top);
    metafile.Clear();
    metafile.SetEnhanced(enhanced);
    metafile.SetWidth(SubCoord16(bounds.Right, bounds.Left) + 1);
    metafile.SetHeight(SubCoord16(bounds.Bottom, bounds.Top) + 1);
    metafile.Inch = ScreenLogPixels();
    try {
        TMetafileCanvas canvas(metafile, nullptr, GetProgramTitle(), std::string());
        v16::MetafileExporting16 = true;
        canvas.Brush->SetColor(clWhite);
        picture.PaintForExport(canvas, canvas, onlySelected);
        v16::MetafileExporting16 = false;
    } catch (...) {
        v16::MetafileExporting16 = false;
        PaintOffsetX = offsetX;
        PaintOffsetY = offsetY;
        throw;
    }
    PaintOffsetX = offsetX;
    PaintOffsetY = offsetY;
}

bool ExportToMetafile16(TVectPicture16& picture, std::string& fileName, bool makeBackup)
{
    std::string ext = ExtractFileExt(fileName);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext.empty()) fileName += ".emf";
    const bool enhanced = ext != ".wmf";
    std::vector<uint8_t> bytes;
    try {
        TMetafile metafile;
        MakePictureMetafile16(picture, metafile, false, enhanced);
        bytes = metafile.SaveToBytes();
    } catch (const Exception& e) {
        ShowErrorFmtId(2710, {e.Message});
        return false;
    }
    return WriteFileOrReport(
        fileName, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
        [&](bool readOnly, const std::string& message) {
            if (readOnly)
                ShowErrorFmtId(MsgCannotWrite, {fileName});
            else
                ShowErrorFmtId(2710, {message});
        },
        makeBackup ? BackupOptions(fileName) : TReplaceOptions{});
}

void CopyAsMetafile16(TVectPicture16& picture, bool onlySelected)
{
    try {
        TMetafile metafile;
        MakePictureMetafile16(picture, metafile, onlySelected, true);
        PutMetafileOnClipboard(metafile);
    } catch (const Exception&) {
    }
}
