#pragma once
// A picture of the older engine leaves as a metafile: a file in the enhanced or the old format,
// or an enhanced metafile on the clipboard. Only printable layers are painted, shifted so that
// the picture's bounds start at the metafile's origin.
#include <string>

class TVectPicture16;
class TMetafile;

// The picture (or its selection) as a metafile of its bounds.
void MakePictureMetafile16(TVectPicture16& picture, TMetafile& metafile, bool onlySelected, bool enhanced);
// The extension chooses the format (".wmf" in any case the old one); a name without one gets
// ".emf". A read-only target is reported and left alone; a failure is reported and leaves the
// target as it was. Answers whether the file was written.
bool ExportToMetafile16(TVectPicture16& picture, std::string& fileName, bool makeBackup);
// Failures leave the clipboard as it was.
void CopyAsMetafile16(TVectPicture16& picture, bool onlySelected);
