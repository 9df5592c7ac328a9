#pragma once
// The picture manager's shared data: the values of the picture commands (lengths to scale to,
// the angle to turn by) and the rendering of the glued sheets into one raster picture at a
// chosen resolution and colour depth.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/Graphics.h"
#include "platform/rtl/Classes.h"

class TDrawWndConfig;
class TPictureObject;
class TVectPicture;
class TControl;

class TDM_GraphPictureManager : public TComponent {
public:
    explicit TDM_GraphPictureManager(TComponent* AOwner);
    ~TDM_GraphPictureManager() override;

    // ---- the command values: metres 0.5 to 320, degrees -360 to 360; empty at start
    static constexpr double MinDim = 0.5, MaxDim = 320, MinAngle = -360, MaxAngle = 360;
    double HDim, VDim, Angle;
    bool ScaleProp = true;
    // Whether a value is set and within its range; shows the field's complaint when asked.
    static bool DimValid(double Value, bool Report);
    static bool AngleValid(double Value, bool Report);
    void ResetCommandPar();
    // The caption, units and check box of the command's value for a value panel; Edit answers
    // which value the edit shows (0 none, 1 HDim, 2 VDim, 3 Angle).
    struct TCommandBinding {
        std::string Caption, Units, CheckCaption;
        int32_t Value = 0;
        bool Check = false;
    };
    static TCommandBinding BindCommandFields(uint8_t Code);
    // The turn (degrees) that makes a segment of extent (DX, DY) level (Horizontal) or upright.
    static double AlignAngle(bool Horizontal, double DX, double DY);

    // ---- the glue result's settings (kept in settings store 1 between runs)
    int32_t OriginalScale = 50, DestinationScale = 50;
    int32_t OriginalQuality = 0, DestinationQuality = 2;
    int32_t YRes = 150;
    int32_t PixelType = 0;
    int32_t ThresholdLevel = 200;
    double ImageSize = 0;
    bool PictureUpdateEnabled = true;
    void LoadPictureSettings();
    void SavePictureSettings() const;

    // ---- working state of the result
    bool Busy = false;
    // The sheets' finest source: drawing units per image pixel (0 when not known). When known,
    // the cap is the dots per inch the sources give at the destination scale, so a result never
    // takes more pixels than its sources hold.
    double SourceUnitsPerPixel = 0;
    int32_t SourceResolutionCap = 0;
    TRect GluedExtent{0, 0, 1, 1};
    TSize PixelSize{0, 0};
    TVectPicture* PreviewVectPicture = nullptr;
    TDrawWndConfig* PreviewDrawWndConfig = nullptr;
    // The first object of the preview's layer; an empty picture is made when there is none.
    TPictureObject* ResultPicture();
    void ClearResult();

    void ComputeResolution();
    void ComputeSize();
    double EstimateMegabytes(int32_t Width, int32_t Height) const;
    // The glued sheets rendered into the result picture; false when cancelled or nothing rendered.
    bool RenderGlueResult();
    // The result dialog over the gluer's sheets; true when the user accepted.
    bool RunGlueResult(TPictureObject* Picture);
    // Progress of the rendering in per cent; answers false to cancel. Without it the program's
    // progress display shows it and nothing cancels.
    std::function<bool(int32_t Percent)> OnProgress;

    // The largest result in megabytes.
    static constexpr double SizeLimitMB = 150;
};

// The picture manager's data, made on first use and kept for the run.
TDM_GraphPictureManager* DM_GraphPictureManager();
void FreePictureManagerModule();
