#pragma once
// The picture object: a metafile, bitmap or raster image shown in a rectangle of a drawing,
// kept in its proportions, drawn in a colour mode, stored with the object.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graph/LineObjects.h"
#include "graph/RIPImage.h"
#include "platform/gui/Metafile.h"

class TSharedBufferWithNameTimeDate;

// A metafile that knows the file it came from.
class TNewMetaFile : public TMetafile {
public:
    std::string FileName;
    void LoadFromFile(const std::string& Name) override;
    std::unique_ptr<TGraphic> Clone() const override;
};

// A bitmap that knows the file it came from.
class TNewBitmap : public TBitmap {
public:
    std::string FileName;
    void LoadFromFile(const std::string& Name) override;
    std::unique_ptr<TGraphic> Clone() const override;
};

// Combined colour mode of the engine's current mode and an object's own (1 to 9 each).
int32_t CombineColorModes(int32_t Current, int32_t Own);
// The three-letter code of a picture format (0 "No " to 10 "DWG").
std::string PicFormatText(int32_t Format);

class TPictureObject;
// The picture properties form (bound by it): true after OK.
extern bool (*EditPictureProperties)(TPictureObject* Object);

class TPictureObject : public TRectangleObject {
public:
    TPictureObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    explicit TPictureObject(TObjectStream& S);
    TPictureObject(TObjectStream& S, TLoadVersioned) : TPictureObject(S) {}
    ~TPictureObject() override;
    static int32_t GetRegistrationCode() { return 717; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;

    TGraphic* GetGraphic() const { return FGraphic.get(); }
    bool IsEmpty() const override { return !FGraphic; }
    bool IsRasterImage() const;
    // 0 none, 1 EMF, 2 WMF, 3 BMP, 4 ICO, 5 TIF, 6 JPG, 7 GIF, 8 PNG, 9 DXF, 10 DWG.
    int32_t GetPicFormat() const;
    std::string GetPicFormatStr() const { return PicFormatText(GetPicFormat()); }
    std::string GetPicFormatName() const;
    int32_t GetGraphicSize() const;
    // 5 for a bitmap or raster image, the unit byte of a CAD drawing, else 0.
    uint8_t GetUnits() const;
    // A copy of the graphic (nil: none, 10 x 10); the frame takes its size.
    void SetGraphic(const TGraphic* Graphic);
    std::string GetFileName() const;
    // A name differing only in letter case is ignored.
    void SetFileName(const std::string& Value);

    bool FileReference = false;
    bool NaturalSize = false;
    bool FreeProportions = false;
    bool ShowFrame = false;
    double AspectRatio = 1.0;
    double DateTime = 0;
    uint8_t LoadUnits = 255;

    int32_t GetColorModeF() const { return FColorMode; }
    int32_t GetColorMode() const;
    void SetColorMode(int32_t Value);
    int32_t GetRipPaintModeF() const { return FRipPaintMode; }
    int32_t GetRipPaintMode() const;
    void SetRipPaintMode(int32_t Value);
    int32_t GetMonoColorF() const { return FMonoColor; }
    int32_t GetMonoColor() const;
    void SetMonoColor(int32_t Value);

    std::string HintText();
    void Draw(TCanvas& DC, double Scale) override;
    // A CAD drawing is referred to by its file; other graphics are not exported.
    void ExportToCanvas(TDXFDWGCanvas& Canvas) override;
    void CreateSelectors() override;
    void MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DX, int32_t DY) override;
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;

    void FitToAspect();
    void KeepInLimits();
    void ClampPictureToLimits();
    bool MoveXBy(double V);
    bool MoveYBy(double V);
    // Turns the frame by the angle (degrees) about (PX, PY); the frame becomes the bounding box
    // of the turned one (the raster itself is not turned here).
    bool RotateAbout(double PX, double PY, bool RotateRaster, double& ShiftY, double& ShiftX, double Angle);
    bool ScaleWidthAbout(double A, double& Shift, double Factor);
    bool ScaleHeightAbout(double A, double& Shift, double Factor);

    // ---- files, the system clipboard and raster conversion
    // The graphic replaced by a raster image of the given one.
    bool SetRasterFrom(const TGraphic& Graphic);
    bool LoadFile(const std::string& Name, bool VectorFlag, bool NaturalSizeFlag)
    {
        return LoadVectorFile(Name, NaturalSizeFlag, VectorFlag);
    }
    // Reads a DXF or DWG file; any other extension, or a file that cannot be read, is reported
    // (198862) and answered false with an empty graphic.
    bool LoadVectorFile(const std::string& Name, bool NaturalSizeFlag, bool VectorFlag);
    // Asks for a file (starting from the name, the last picture folder or the program's data
    // folder) and loads it; false when cancelled.
    bool HasPropertiesEditor() const override { return EditPictureProperties != nullptr; }
    bool EditProperties() override;
    bool LoadViaDialog(const std::string& Name, bool OpenProperties);
    bool ReloadFile(bool OpenProperties);
    // Reads the picture's file again (keeping its units); a missing file is asked about (68461)
    // and Yes lets the user pick another one.
    virtual void UpdateFromFile();
    bool SaveViaDialog();
    void SaveGraphicToFile(const std::string& Name, bool Flag);
    // A picture from the system clipboard: mode 0 any, 1 and 2 a metafile, 3 a bitmap.
    bool PasteFromClipboard(int32_t Mode);
    // Turns a raster image's pixels; false for any other graphic.
    bool RotateRaster(double Angle);
    // Replaces a graphic of at least ByteLimit bytes by a JPG raster whose longer side has
    // LongestSide pixels; metafiles and DXF/DWG only when forced. The frame stays.
    void RasterizeIfLarger(int32_t ByteLimit, int32_t LongestSide, bool Force);
    // Re-encodes the graphic as TIF (5) or JPG (6); false for other codes or nothing to do.
    bool ConvertToRasterFormat(int32_t Code);

protected:
    // The re-read of UpdateFromFile from the file of that name, asking with the message when the
    // file is missing.
    void UpdateFromNamedFile(const std::string& Name, uint32_t MissingMessage);

private:
    void TakeRaster(std::unique_ptr<TRIPImage> Image);
    std::unique_ptr<TGraphic> FGraphic;
    int32_t FColorMode = 0, FRipPaintMode = 0;
    int32_t FMonoColor = static_cast<int32_t>(0x80000001u);
    void ReadGraphic(TObjectStream& S, int32_t Format);
    void DrawGraphic(TCanvas& DC, double Scale);
    void DrawFrame(TCanvas& DC);
};

// Whether a format-3 record is read as a raster image when its shape alone cannot tell
// (the drawing module's option; off: a bitmap).
extern bool RIPConvertBMPICOtoTIF;
// A metafile played into the rectangle in the engine's colour mode; unfilled polygons hollow.
// With a clip rectangle (canvas units), points, lines and polygons wholly outside it are skipped.
void DrawMetafileInRect(const TMetafile& Metafile, TCanvas& DC, const TRect& Rect, bool Filled,
                        const TRect* Cull = nullptr);
// Rotated bounds of a w x h rectangle turned about its centre by the angle in degrees.
void RotatedBoundsSize(double W, double H, double Angle, int32_t& NW, int32_t& NH);
// The last picture file used in this run.
extern std::string LastPictureFile;
