#include "results/DXFExport.h"

#include <cmath>
#include <vector>

#include "drawing16/Basgrobj.h"
#include "drawing16/GrobjPicture.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/FileRoutines.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "drawing16/DXFCanvas.h"
#include "results/DMHv16_32Server.h"

namespace {

constexpr uint32_t DXFSameLayerNamesMsg = 52034;
constexpr uint32_t DXFOnlyMsg = 83041;

// The file name without its folder, its letters a to z upper-cased.
std::string PictureBlockName(const std::string& fileName)
{
    std::string name = ExtractFileName(fileName);
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

// The CAD pictures the drawing shows, hidden ones too, layer by layer.
std::vector<v16::TWinPictureObject*> CadPictures(TVectPicture16& picture)
{
    std::vector<v16::TWinPictureObject*> list;
    for (int32_t i = 0; i < picture.LayerCount(); ++i) {
        TLayer16* layer = picture.GetLayer(i);
        for (int32_t j = 0; j < layer->Count(); ++j)
            if (auto* p = dynamic_cast<v16::TWinPictureObject*>(layer->At(j)))
                if (p->Kind == v16::pkCad16) list.push_back(p);
    }
    return list;
}

}  // namespace

std::string DXFTemplateFolder() { return IncludeTrailingPathDelimiter(ExecutableFolder()); }

bool WritePictureDXF(TVectPicture16& picture, TStream& output, const std::string& templateFolder)
{
    const int32_t n = picture.LayerCount();
    std::vector<std::string> names;
    for (int32_t i = 0; i < n; ++i) names.push_back(GetLayerDisplayName(picture.GetLayer(i)->GetNameStr()));
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = i + 1; j < n; ++j)
            if (DXFName(names[static_cast<size_t>(i)]) == DXFName(names[static_cast<size_t>(j)])) {
                ShowErrorFmtById(DXFSameLayerNamesMsg, {names[static_cast<size_t>(i)], names[static_cast<size_t>(j)]});
                return false;
            }

    // The entities first: the blocks they insert are defined before them.
    TMemoryStream body;
    TDXFCanvas entities(body);
    {
        TBitmap measure;
        measure.SetSize(1, 1);
        for (int32_t i = 0; i < n; ++i) picture.GetLayer(i)->ExportLayerToDxf(entities, *measure.GetCanvas());
    }

    TDXFCanvas dxf(output);
    TDrawRect16 bounds{};
    picture.GetBounds(false, bounds);
    dxf.ExtMinX = bounds.Left;
    dxf.ExtMinY = -bounds.Bottom;
    dxf.ExtMaxX = bounds.Right;
    dxf.ExtMaxY = -bounds.Top;
    dxf.WriteHeader();
    dxf.WriteGroups({{0, "SECTION"}, {2, "TABLES"}});
    dxf.BeginStyleTable(n);
    for (int32_t i = 0; i < n; ++i) {
        const TLayer16& layer = *picture.GetLayer(i);
        dxf.WriteStyle(names[static_cast<size_t>(i)], "", layer.IsFontItalic(), layer.GetFont().GetSize());
    }
    dxf.WriteGroups({{0, "ENDTAB"}});
    dxf.CopyTemplate(templateFolder + "ltypes.dxf");
    dxf.BeginLayerTable(2 * n);
    for (int32_t i = 0; i < n; ++i) {
        const TLayer16& layer = *picture.GetLayer(i);
        dxf.WriteLayer(names[static_cast<size_t>(i)], ColorToACI(static_cast<uint32_t>(layer.GetPenColor())),
                       layer.Printable, DXFLineType(static_cast<int>(layer.GetPenStyle()), layer.GetNameStr()));
    }
    for (int32_t i = 0; i < n; ++i)
        dxf.WriteLayer("ZZZ_" + names[static_cast<size_t>(i)],
                       ColorToACI(static_cast<uint32_t>(picture.GetLayer(i)->GetBrushColor())), false, "CONTINUOUS");
    dxf.WriteGroups({{0, "ENDTAB"}, {0, "ENDSEC"}});
    dxf.CopyTemplate(templateFolder + "Bloks.dxf");
    for (v16::TWinPictureObject* p : CadPictures(picture)) {
        // The block is named in capitals; the path names the file as it is written beside the
        // export, so that the reference resolves where file names are case-sensitive.
        const std::string name = PictureBlockName(p->Image.FileName);
        dxf.WriteGroups({{0, "BLOCK"}, {2, name}, {70, "68"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {3, name},
                         {1, ExtractFileName(p->Image.FileName)}, {0, "ENDBLK"}});
    }
    // Blocks the program draws itself, for the inserts that name them.
    WriteDXFBlockDefinitions(output, entities);
    dxf.WriteGroups({{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
    body.SetPosition(0);
    if (body.GetSize() > 0) output.CopyFrom(body, body.GetSize());
    dxf.WriteEnd();
    return true;
}

bool ExportPictureToDXF(const std::string& target, TVectPicture16& picture, bool makeBackup)
{
    if (LowerCase(ExtractFileExt(target)) != ".dxf") {
        ShowErrorById(DXFOnlyMsg);
        return false;
    }
    TWaitCursor wait;
    // Nothing to write is no failure to tell; a written file that does not read back as a
    // drawing does not take the target's place.
    bool nothing = false, readable = true;
    const bool replaced = ReplaceFileOrReport(
        target,
        [&](const std::string& temp) {
            bool written = false;
            {
                TFileStream out(temp, fmCreate);
                written = WritePictureDXF(picture, out, DXFTemplateFolder());
            }
            nothing = !written;
            if (nothing) throw EAbort();
            readable = TDM_Hv16_32Server::ResaveDxf(temp);
            if (!readable) throw EAbort();
        },
        [&](bool readOnly, const std::string& message) {
            if (readOnly || !readable)
                ShowErrorFmtById(MsgCannotSave, {target});
            else if (!nothing)
                ShowError(message);
        },
        makeBackup ? BackupOptions(target) : TReplaceOptions{});
    if (!replaced) return false;
    const std::string folder = ExtractFilePath(target);
    std::vector<std::string> failed;
    for (v16::TWinPictureObject* p : CadPictures(picture)) {
        const std::string name = folder + ExtractFileName(p->Image.FileName);
        bool saved = false;
        try {
            saved = p->Image.SaveAs(name, -1, makeBackup) && FileExists(name);
        } catch (const std::exception&) {
            saved = false;
        }
        if (!saved) failed.push_back(name);
    }
    for (const std::string& name : failed) ShowErrorFmtById(MsgCannotSave, {name});
    return true;
}
