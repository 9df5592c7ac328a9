#pragma once
// A picture of the drawing engine written as a DXF drawing (release 12) through the DXF writer:
// two layers per drawing layer ("VXL_" for outlines, lines and texts, "VXL_F_" for fills), a
// text style per layer, the standard and pipe line types, the drawing in the chosen units with
// y upward. What release 12 lacks is drawn with what it has (ellipses as polylines, fills as
// solids); line weights are not written. DWG files are not written.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DXFDWGCanvas.h"

class TCatBlockItem;
class TDXFCanvas;
class TLayer;
class TMemoryStream;
class TVectPicture;

class TDWGCanvas : public TDXFDWGCanvas {
public:
    TDWGCanvas();
    ~TDWGCanvas() override;

    // Output units per drawing unit (centimetre).
    double UnitFactor = 1.0;
    // The drawing layer whose entities follow.
    std::string LayerName;
    // The folder the drawing is written to, as given.
    std::string OutputFolder;
    // Names of the blocks inserted, each once.
    std::vector<std::string> InsertedBlocks;
    // CAD drawings placed on the picture: the file name each is referred to by.
    std::vector<std::string> AttachedFiles;
    // The block catalog items the picture uses, each defined once as a block of its DXF name.
    std::vector<TCatBlockItem*> ExportBlocks;

    // Collects the items the picture's blocks use and gives each its block name: its normalized
    // product symbol, followed by 1, 2, ... when an earlier item has that name already.
    void Prepare(const TVectPicture& Picture);
    // Writes the definition of every collected item: its picture's layers, in drawing units
    // (inserts scale them to the output's).
    void WriteBlocks();
    // The drawing layers the export writes: the picture's layers holding objects, then those of
    // the collected items' pictures, each name once.
    std::vector<TLayer*> ExportLayers(const TVectPicture& Picture) const;

    void SetCurrentLayer(const std::string& Name) override;
    void PointEntity(double X, double Y) override;
    void LineByVector(double X, double Y, double DX, double DY) override;
    void PolylineEntity(const TDXFDWGPoint* Points, int32_t LastIndex) override;
    void SolidEntity(const TDXFDWGPoint (&Corners)[4]) override;
    void RectangleEntity(double X, double Y, double Width, double Height, bool Filled) override;
    void CircleEntity(double CX, double CY, double Radius) override;
    void EllipseEntity(double X, double Y, double Width, double Height, bool Filled) override;
    void ArcEntity(double Left, double Top, double Right, double Bottom, double SX, double SY, double EX, double EY,
                   bool Pie) override;
    void BlockInsert(const std::string& Name, int32_t Flags, double X, double Y, double Scale, double Angle) override;
    void TextAligned(int32_t HAlign, int32_t VAlign, double X, double Y, double Width, double Height, double Angle,
                     const std::string& Text) override;
    void TextEntity(double X, double Y, double Height, const std::string& Text) override;
    void LineEntity(double X1, double Y1, double X2, double Y2) override;
    double TextWidth(const std::string& Text, double Height) override;
    void AttachPicture(const std::string& FileName, double X, double Y, double Width, double Height,
                       const double (&Extents)[4]) override;

    // The whole file: header, tables, blocks and the entities written so far.
    void WriteDrawing(TMemoryStream& Output, const TVectPicture& Picture);

private:
    std::unique_ptr<TMemoryStream> FBody, FBlockBody;
    std::unique_ptr<TDXFCanvas> FOut, FBlockOut;
    // Names of the blocks written with their contents.
    std::vector<std::string> FDefinedBlocks;
    bool FInBlock = false;
    std::string FOutline, FFill;
    double FMinX = 0, FMinY = 0, FMaxX = 0, FMaxY = 0;
    bool FAny = false;
    void Begin(const char* Kind, bool Fill);
    void Vertex(int Code, double X, double Y);
    void Polyline(const std::vector<TDXFDWGPoint>& Points, bool Closed, bool Fill);
    void Fan(const std::vector<TDXFDWGPoint>& Points);
    void Solid(const TDXFDWGPoint& A, const TDXFDWGPoint& B, const TDXFDWGPoint& C, const TDXFDWGPoint& D);
};

// A layer or block name as the export writes it: letters, digits and "_" kept, Cyrillic letters
// turned into Latin ones, anything else "_"; at most 128 characters, upper case.
std::string NormalizeDXFDWGName(const std::string& Name);
// Texts: only the Cyrillic letters turned into Latin ones.
std::string TransliterateDXFDWG(const std::string& Text);
// The colour index of a colour: 256 for -1 (as the layer), the table of plain colours, else the
// engine's nearest index.
int32_t DXFDWGColorIndex(int32_t Color);
// The line type of a pen style; "BYLAYER" for -1.
std::string DXFDWGLinetypeName(int32_t PenStyle);
// Output units per centimetre: 0 mm, 1 cm, 2 m, 3 inches, 4 feet (of 30.4 cm); 1 otherwise.
double DXFDWGUnitFactor(int32_t Units);
// The picture written to the target in the units: refused for a ".dwg" target (2292) and for
// two layers of one name (2172); written to a temporary file that replaces the target in one
// step (the old one kept as a backup copy when asked); CAD drawings placed on the picture saved
// beside it, never over their own source. False when nothing was replaced.
bool ExportPictureDXFDWG(TVectPicture& Picture, int32_t Units, const std::string& Target, bool MakeBackup);
