#pragma once
// A drawing of the older engine written as a DXF release 12 file: the layers as styles and
// layers (and a switched-off fill layer each), the line types and blocks of the templates, an
// external-reference block per CAD picture, then what every object writes.
#include <string>

class TStream;

class TVectPicture16;

// Writes the file's text into the stream. False, with message 52034 and nothing written, when
// two layers would get the same DXF name. The templates "ltypes.dxf" and "Bloks.dxf" are read
// from the folder (ending with a delimiter); one that cannot be read raises EFOpenError.
bool WritePictureDXF(TVectPicture16& picture, TStream& output, const std::string& templateFolder);

// The export command's writer: refuses a target that is not a ".dxf" file (83041), writes a
// temporary file beside the target and puts it in the target's place in one rename, keeping the
// old target as a backup copy when asked. The CAD pictures the drawing shows are saved beside
// the target under their own names; one that cannot be saved is named afterwards (2953). A
// failure leaves the old target as it was and no temporary file (2953 or the error's text).
// Answers whether the target was written.
bool ExportPictureToDXF(const std::string& target, TVectPicture16& picture, bool makeBackup);

// The folder of the templates: the program's own folder.
std::string DXFTemplateFolder();
