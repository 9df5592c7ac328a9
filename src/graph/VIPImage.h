#pragma once
// A CAD drawing (text DXF) placed as a picture: the file's own bytes kept in memory with those of
// its external references, the drawing units and the scale in centimetres they give, the layers
// of the drawing and the user's settings of them, a rendering cached as a metafile and replayed
// with culling and recolouring, and saving back to a file through a temporary one.
// DWG drawings are not read; a stored DWG picture keeps its bytes and is drawn as a frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drawing16/Vip16.h"
#include "graph/DxfReader.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Metafile.h"
#include "platform/rtl/Exceptions.h"

class TCustomLayer;
class TObjectStream;
class TSharedBufferWithNameTimeDate;

// The units a CAD drawing of that width and height (its own units) was drawn in, asked in the
// units window; false when cancelled.
bool AskDrawingUnits(uint8_t& Units, double Width, double Height);

// Writes a drawing's file, with a backup of the old one when asked; a failure is shown (a
// read-only target with its own message) and answers false.
bool WriteDrawingFile(const std::string& Target, std::string_view Bytes, bool MakeBackup);

class TVIPImage : public TGraphic {
public:
    TVIPImage();
    ~TVIPImage() override;

    // Picture format code: 9 DXF, 10 DWG.
    uint8_t Format = 0;
    // The drawing's release ($ACADVER number: 1009 for release 12, 1015 for 2000 ...); -1 none.
    int32_t Version = -1;
    double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
    // Centimetres per logical unit.
    double Scale = 1.0;
    int32_t LogicalWidth = 0, LogicalHeight = 0;
    // 0 mm, 1 cm, 2 m, 3 inches, 4 feet; 255 asked at the next size computation.
    uint8_t Units = 255;
    bool ShowWaitWindow = false;
    // The drawing's own layers and the user's settings of them (empty: the drawing's own).
    std::vector<std::unique_ptr<TCustomLayer>> Layers;
    std::vector<std::unique_ptr<TCustomLayer>> EditedLayers;
    std::vector<std::unique_ptr<TSharedBufferWithNameTimeDate>> DependentFiles;

    void Clear();
    // Raises Exception (2255) for a file that does not read, EInvalidGraphic (2256) for one that
    // holds no drawing, ECancelOperation when the units question is cancelled.
    void LoadFromFile(const std::string& Name) override;
    // In the drawing's own release; false (2953 shown) when the target could not be replaced.
    void SaveToFile(const std::string& Name) const override;
    bool SaveAs(const std::string& Target, int32_t AVersion, bool MakeBackup) const;
    void Draw(TCanvas& Canvas, const TRect& Rect) const override;
    void DrawInRect(TCanvas& DC, int32_t X, int32_t Y, int32_t W, int32_t H) const;
    bool GetEmpty() const override;
    int GetWidth() const override { return FWidth; }
    int GetHeight() const override { return FHeight; }
    void SetWidth(int v) override { FWidth = v; }
    void SetHeight(int v) override { FHeight = v; }
    std::unique_ptr<TGraphic> Clone() const override;
    void Assign(const TVIPImage& Source);

    std::string GetFileName() const;
    void SetFileName(const std::string& Value);
    std::string GetPicFormatStr() const;
    void SetPicFormatStr(const std::string& Value);
    int32_t GetDataSize() const;
    const std::vector<uint8_t>& Bytes() const;
    // A DWG image kept from a stored picture: drawn as a frame, never saved to a file.
    bool IsDwg() const;

    void SetUnits(uint8_t Value);
    // The size from the extents and units (asking them when 255); false when nothing is
    // loaded or the question was cancelled. Renders the drawing when asked to.
    bool CalcSize(bool Render);
    void RenderMetafile();
    const TMetafile* CachedMetafile() const { return FMetafile.get(); }
    // The layers window over a copy of the user's settings; true when confirmed.
    bool EditLayers();
    // The user's settings made the drawing's (rendered again); unchanged ones dropped.
    void ApplyLayers();
    void DropUnchangedLayers();

    void Load(TObjectStream& S);
    void Store(TObjectStream& S) const;

    // The layer made from one of the drawing's.
    static std::unique_ptr<TCustomLayer> CreateLayer(const TDxfLayer& L);

private:
    int32_t FWidth = 10, FHeight = 10;
    std::unique_ptr<TSharedBufferWithNameTimeDate> FData;
    std::unique_ptr<TMetafile> FMetafile;
    TDxfDrawing ReadDrawing() const;
    std::vector<TDxfLayer> EffectiveLayers() const;
};

// The release number of a $ACADVER text ("AC1015" gives 1015); -1 for none.
int32_t DxfVersionNumber(const std::string& Text);
