#pragma once
// The 16/32 server data module, as far as the older engine uses it: the spreadsheet export of
// an older table through the adapter that reads its lines, and the drawings held for the CAD
// images of picture objects (the results subsystem completes it).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "drawing16/Vip16.h"

class TCustomTabData;
class TTabData16;
class TTabData16Interface;
class TObjectStream16;
class TVectPicturesPlotData16;

// The drawing of a CAD image. Until the newer engine reads CAD drawings it is the bytes of its
// block, kept as read and written back unchanged, with the image's properties and rendering.
struct TPictureObject3216 {
    std::vector<uint8_t> Block;
    v16::TVIPImageProperties16 Properties;
    std::unique_ptr<TMetafile> Metafile;
    ~TPictureObject3216();
};

class TDM_Hv16_32Server {
public:
    TDM_Hv16_32Server();
    ~TDM_Hv16_32Server();
    TDM_Hv16_32Server(const TDM_Hv16_32Server&) = delete;
    TDM_Hv16_32Server& operator=(const TDM_Hv16_32Server&) = delete;

    // Exports the table's lines, with the header lines when Showheader is set: the adapter is
    // linked to the older table for the export and unlinked afterwards.
    void ExportTab16(bool Showheader, TTabData16* Data);
    TTabData16Interface* TD_Tab16Excel() const { return FTab16Excel.get(); }

    // The plot data the preview of the current picture shows.
    TVectPicturesPlotData16& currentPicturePlotData() { return *FCurrentPicturePlotData; }

    // The picture objects of the older engine's CAD images; the list owns them.
    bool HasPictureObject(const TPictureObject3216* object) const;
    // Removes and frees the object when it is in the list.
    void Remove(TPictureObject3216* object);
    // The image's placement, fill switch and properties go to its picture object, which is
    // edited; its rendering, made old-format, and its properties come back. False when the
    // object is not in the list or has no rendering.
    bool EditPicture16(v16::TVIPImage16& image);
    // A picture object from the `length` bytes of its block, added to the list and linked to the
    // image, whose properties it takes. A block the stream cannot hold raises the stream error.
    bool ReadBlock(TObjectStream16& s, int32_t length, v16::TVIPImage16& image);
    // The image's picture object's block, when it is in the list, with the image's properties.
    bool WriteBlock(TObjectStream16& s, v16::TVIPImage16& image);
    // A copy of the object added to the list; false for none.
    bool Duplicate(const TPictureObject3216* object, TPictureObject3216*& copy);

private:
    std::unique_ptr<TTabData16Interface> FTab16Excel;
    std::vector<std::unique_ptr<TPictureObject3216>> FPictureObjects;
    std::unique_ptr<TVectPicturesPlotData16> FCurrentPicturePlotData;
};

TDM_Hv16_32Server& DM_Hv16_32Server();
// The routine that carries the export of the adapter out until the spreadsheet export exists
// (nil: nothing).
void SetExportTab16Handler(std::function<void(bool Showheader, TCustomTabData* Data)> Handler);
