#include "app/FileKindDialogs.h"

#include <map>
#include <memory>

#include "foundation/DrawRoutines.h"
#include "platform/gui/FileDialogs.h"
#include "platform/rtl/StrTables.h"

namespace {

struct TFileKind {
    bool save;
    uint32_t title;
    uint32_t filter;
    const char* defaultExt;
    int helpContext;
};

bool RunFileKindDialog(const TFileKind& kind, std::string& fileName)
{
    // One dialog per kind for the run, so that it keeps the names chosen before.
    static std::map<uint32_t, std::unique_ptr<TOpenDialog>> dialogs;
    auto& dialog = dialogs[kind.title];
    if (!dialog) dialog = kind.save ? std::make_unique<TSaveDialog>(nullptr) : std::make_unique<TOpenDialog>(nullptr);
    return ExecuteFileDialog(fileName, *dialog, kind.helpContext, OpenOptionBit(ofPathMustExist), LoadStr(kind.filter),
                             kind.defaultExt, LoadStr(kind.title));
}

}  // namespace

bool OpenDataFileDialog(std::string& f) { return RunFileKindDialog({false, 56157, 56158, "grd", 60001}, f); }
bool OpenPictureFileDialog(std::string& f)
{
    return RunFileKindDialog({false, 56159, 56161, "wmf;bmp;dwg;dxf", 60705}, f);
}
bool OpenParamsFileDialog(std::string& f) { return RunFileKindDialog({false, 56162, 56163, "grp", 60702}, f); }
bool OpenHeatLoadResultsDialog(std::string& f) { return RunFileKindDialog({false, 50007, 56164, "tqd", 60704}, f); }
bool SaveDataFileDialog(std::string& f) { return RunFileKindDialog({true, 56165, 56166, "grd", 60002}, f); }
bool OpenBlocksFileDialog(std::string& f) { return RunFileKindDialog({false, 56167, 56168, "blo", 60013}, f); }
bool SaveBlocksFileDialog(std::string& f) { return RunFileKindDialog({true, 56169, 56170, "blo", 60014}, f); }
// DWG is not written: DXF comes first and a name typed without extension becomes a DXF file.
bool SaveDwgFileDialog(std::string& f) { return RunFileKindDialog({true, 56171, 56173, "dxf", 60011}, f); }
bool SaveWmfFileDialog(std::string& f) { return RunFileKindDialog({true, 56174, 56175, "wmf", 60012}, f); }
// Its filter is the text of the open dialog's.
bool SaveParamsFileDialog(std::string& f) { return RunFileKindDialog({true, 56176, 56163, "grp", 60703}, f); }
