#pragma once
// The 16/32 server data module: what joins the older tables and drawings to the print, plot and
// export services. It holds the print sources of the result tables and bills of materials and
// the group print of the chosen ones, the plot data of the data, result and current drawings,
// the spreadsheet export of an older table, and the drawings held for the CAD images of picture
// objects.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "drawing16/Vip16.h"

class TComponent;
class TDKGrzPodl;
class TCustomTabData;
class TErrListData16;
class TErrListData16Interface;
class TF_PlotPrevHv;
class TF_PrintPrevHv;
class TGroupPrintData;
class TLinesPrintData;
class TPageLayOut;
class TPrintData;
class TIntSet;
class TTabData16;
class TTabData16Interface;
class TCustomForm;
class TObjectStream16;
class TVIPImage;
class TWinControl;
class TVectPicturesPlotData16;
struct TConfigPictureLayout;

// The drawing of a CAD image. Until the newer engine reads CAD drawings it is the bytes of its
// block, kept as read and written back unchanged, with the image's properties and rendering,
// and what the block tells of itself when it reads as a picture object.
struct TPictureObject3216 {
    std::vector<uint8_t> Block;
    v16::TVIPImageProperties16 Properties;
    std::unique_ptr<TMetafile> Metafile;
    ~TPictureObject3216();

    // Read from the block (Parsed false when the block is not a picture object).
    bool Parsed = false;
    int32_t FrameWidth = 0, FrameHeight = 0;
    double DateTime = 0;
    bool HasImage = false;
    int32_t ImageWidth = 0, ImageHeight = 0;
    double AspectRatio = 1;
    // The drawing file kept inside the image, with the name it was read from.
    std::vector<uint8_t> DrawingFile;
    std::string DrawingName;
    std::vector<std::string> LayerNames;
};

// Reads the block as a picture object into the object's fields: every length and count is
// checked against the bytes left; false (and Parsed false) when it does not read.
bool ParsePictureObject3216(TPictureObject3216& Object);
// The block of a picture object holding the drawing (as its newer-engine image writes itself),
// placed at (X, Y) with the frame's size and fill switch of the properties.
std::vector<uint8_t> PictureObjectBlock3216(const TVIPImage& Drawing, const v16::TVIPImageProperties16& Properties,
                                            int32_t X, int32_t Y, double DateTime);

// The image's properties for a drawing read from the file (placed at its own size).
v16::TVIPImageProperties16 DrawingProperties3216(const TVIPImage& Drawing, const std::string& FileName, bool Filled);
// The object holds the drawing: its block, its rendering (old format) and the properties.
void TakeDrawing3216(TPictureObject3216& Object, const TVIPImage& Drawing, const v16::TVIPImageProperties16& Properties,
                     double DateTime);
// The picture properties window over the drawing the object's block holds, placed as its
// properties say; on OK the object takes the edited drawing and its placement. False when the
// block holds no drawing, the window was cancelled, or another kind of picture was chosen.
bool EditPictureObject3216(TPictureObject3216& Object);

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

    // ---- catalog services of the older code: each goes to its catalog module (nothing
    // happens while the module is not there). Selects answer the chosen symbol, empty when none.
    std::string SelectRadiator(const std::string& Symbol);
    std::string SelectFitting(const std::string& Symbol, const TIntSet* Filter);
    std::string SelectPipe(const std::string& Symbol);
    void ViewRadiatorCatalog(const std::string& Symbol);
    void ViewFittingCatalog(const std::string& Symbol);
    void ViewPipeCatalog(const std::string& Symbol);
    void ViewProducerCatalog(const std::string& Symbol, const TIntSet* Data);
    // The item's card; a symbol without an item gives the module's message (1898, 1734, 67377,
    // 1934) and false.
    bool ShowRadiatorCatalogItem(const std::string& Symbol);
    bool ShowFittingCatalogItem(const std::string& Symbol);
    bool ShowPipeCatalogItem(const std::string& Symbol);
    bool ShowProducerCatalogItem(const std::string& Symbol);
    void ViewPumps(const std::string& Symbol, const TIntSet* Data);
    void ViewPumpModules(const std::string& Symbol, const TIntSet* Data);
    void ViewHeatBuffers(const std::string& Symbol, const TIntSet* Data);
    void ViewHotWaterTanks(const std::string& Symbol, const TIntSet* Data);
    void ViewLowLossHeaders(const std::string& Symbol, const TIntSet* Data);
    void ViewFlatStations(const std::string& Symbol, const TIntSet* Data);
    // The preliminary calculation of an older floor-heating construction: the construction and
    // the materials of its layers go through a memory stream into a current underfloor
    // construction; the materials the homogeneous-materials catalog lacks join it while the
    // calculation window is shown modally on the construction, and leave it afterwards. Nothing
    // happens while the underfloor or material catalogs are not there.
    void RunUFRadiatorPreCalc(TDKGrzPodl& Data);

    // ---- result prints
    // The older result tables the print sources read; the main window binds its tables to them.
    TTabData16Interface *TD_WOgol, *TD_WPom, *TD_WPrz, *TD_WGrz, *TD_WDKGrzPodl, *TD_WGrzPodl, *TD_WInneOdb,
        *TD_WPompy, *TD_WObieg, *TD_WNast, *TD_WMRur, *TD_WMGrz, *TD_WMArm;
    // The line print sources; the equipment ones are bound to their tables by their owners.
    TLinesPrintData *LPD_WOgol, *LPD_WPom, *LPD_WPrz, *LPD_WGrz, *LPD_WDKGrzPodl, *LPD_WGrzPodl, *LPD_WInneOdb,
        *LPD_WPompy, *LPD_WObieg, *LPD_WNast, *LPD_WMRur, *LPD_WMGrz, *LPD_WMArm, *LPD_AddEquipment,
        *LPD_ResFlatStation, *LPD_ResHeatBuffer, *LPD_ResLowLossHeader, *LPD_ResPumpModule, *LPD_ResEquipment,
        *LPD_HotWaterTank;
    // The error list of the result print: the project's errors file as the error list window
    // shows it (read again when a print is built), its adapter and its print source.
    TErrListData16* ErrListData16;
    TErrListData16Interface* ELD_ErrList;
    TLinesPrintData* LPD_ErrList;
    TPageLayOut* PageLayOut;
    TGroupPrintData* GroupPrintData;
    // The print source of a bit of the result-table print set (0..15) or the materials print
    // set (0..3).
    TPrintData* ResultPrintSource(int Bit) const;
    TPrintData* MaterialsPrintSource(int Bit) const;

    // Empties the group print; with results, adds the sources the parameters' print sets choose,
    // on the parameters' page layout; then recounts the pages.
    void BuildGroupPrint();
    // 2944 without a printer driver; else the group print in the print preview.
    void ShowPrintPreview();
    void RefreshPrintPreview();
    void PrintResults();
    void PrintFormat();
    TF_PrintPrevHv* PrintPreview() const { return FPrintPreview; }
    // Called by the preview when it goes.
    void PrintPreviewClosed(TF_PrintPrevHv* Window);

    // ---- plots
    TVectPicturesPlotData16 *PicturesPlotData, *PicturesPlotRes;
    // The project's pictures that hold objects (else its current one) and, with results, the
    // result pictures that hold objects; the current picture stays when it still exists.
    void RebuildPlotData();
    void RefreshPicturesPlot(bool RefreshPreview);
    void RepaintPlotPreview();
    // Before the results go: the result pictures leave the plot data.
    void ReleaseResultPictures();
    void ShowPlotPreview();
    void PlotPictures();
    TF_PlotPrevHv* PlotPreview() const { return FPlotPreview; }
    void PlotPreviewClosed(TF_PlotPrevHv* Window);
    // The format page of the group print, placed on the host; its check boxes show the
    // parameters' print sets.
    TCustomForm* CreatePrintFormatPage(TWinControl* Host);

    // The picture objects of the older engine's CAD images; the list owns them.
    bool HasPictureObject(const TPictureObject3216* object) const;
    // Removes and frees the object when it is in the list.
    void Remove(TPictureObject3216* object);
    // The image's placement, fill switch and properties go to its picture object, which is
    // edited; its rendering, made old-format, and its properties come back. False when the
    // object is not in the list or has no rendering.
    bool EditPicture16(v16::TVIPImage16& image);
    // Reads the CAD file (text DXF) into a new picture object, with the wait cursor; the drawing's
    // units are asked when the image has none. On success the image takes the rendering as an
    // old-format metafile and the drawing's properties (its size in drawing units of one
    // centimetre, file name, release, extents, centimetres per metafile unit, metafile extents,
    // units), and the object joins the list. A cancel answers false silently; a file that holds
    // no drawing is reported with 2254, any other failure with its own text; both answer false.
    bool LoadFile(const std::string& FileName, v16::TVIPImage16& Image);
    // A picture object from the `length` bytes of its block, added to the list and linked to the
    // image, whose properties it takes. A block the stream cannot hold raises the stream error.
    bool ReadBlock(TObjectStream16& s, int32_t length, v16::TVIPImage16& image);
    // The image's picture object's block, when it is in the list, with the image's properties.
    bool WriteBlock(TObjectStream16& s, v16::TVIPImage16& image);
    // A copy of the object added to the list; false for none.
    bool Duplicate(const TPictureObject3216* object, TPictureObject3216*& copy);
    // Writes the drawing the image's picture object keeps under the name, when the object is
    // held and keeps a drawing of the name's kind (DXF or DWG by extension); with Flag an
    // existing file is first copied to its backup name. False when nothing was written.
    bool SavePictureAs(const std::string& FileName, const v16::TVIPImage16& Image, int32_t Version, bool Flag);
    // Reads the DXF file as a drawing and writes it again in the release it has, through a
    // temporary file that replaces it in one step: true when it was written. A file that does not
    // read as a drawing, or cannot be replaced, stays as it is; a DWG target cannot be written
    // here and is refused with a message.
    static bool ResaveDxf(const std::string& FileName);

private:
    std::unique_ptr<TComponent> FComponents;
    TF_PrintPrevHv* FPrintPreview = nullptr;
    TF_PlotPrevHv* FPlotPreview = nullptr;
    // The plot layout as chosen goes into the parameters and to the result drawings.
    void KeepPlotLayout();
    std::unique_ptr<TTabData16Interface> FTab16Excel;
    std::vector<std::unique_ptr<TPictureObject3216>> FPictureObjects;
    std::unique_ptr<TVectPicturesPlotData16> FCurrentPicturePlotData;
    // The parameters' plot layout the plot data last took.
    std::unique_ptr<TConfigPictureLayout> FAppliedPictureLayout;
};

TDM_Hv16_32Server& DM_Hv16_32Server();
