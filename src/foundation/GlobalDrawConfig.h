#pragma once
// The engine-wide drawing settings of the vector engine and the colours derived from its grey
// levels. One instance exists from the engine's start-up to its shutdown.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/Graphics.h"

class TCommandGraphObject;
class TCustomComboBox;
class TDrawWnd;
class TGraphObject;
class TVectPicture;

// The colour mode every object is painted in unless it asks for another: 2 grey by luminance,
// 3 standard colours to fixed greys, 4 black and white, 5 GrayedColor, 6 the picture shade,
// 7 DrawMonoColor with white fills, 8 DrawMonoColor everywhere, 9 the inactive look, 10 to 12
// lightened; any other value keeps the colours.
extern int32_t DrawModeOverride;
// Fills of the current metafile picture are drawn (otherwise its shapes are hollow).
extern bool DrawPictureFills;
extern TColor DrawMonoColor;

class TGlobalDrawConfig : public TObject {
public:
    TGlobalDrawConfig();
    ~TGlobalDrawConfig() override;
    TGlobalDrawConfig(const TGlobalDrawConfig&) = delete;
    TGlobalDrawConfig& operator=(const TGlobalDrawConfig&) = delete;

    void SetDefaults();

    int32_t DefRipPaintMode;
    int32_t DefColorMode;
    uint8_t SelMode;
    int32_t NewObjectTyp;
    bool CropSelMode;
    int32_t MinScreenTextHeigh;
    int32_t GetMinScreenTextHeigh_cm() const { return MinScreenTextHeigh; }
    void SetMinScreenTextHeigh_cm(int32_t Value) { MinScreenTextHeigh = Value; }
    int32_t MinConnScale;
    int32_t MinSimpleScale;
    int32_t GetConSize() const { return FConSize; }
    // 1 and less become 2.
    void SetConSize(int32_t Value) { FConSize = Value <= 1 ? 2 : Value; }
    int32_t SelectorSize;
    int32_t MinLabelLen;
    int32_t LabelMargin;
    int32_t DimOver;
    int32_t DimLineDist;
    int32_t DimTextDist;
    int32_t DrawDelay;
    int32_t PanTimerInterval;
    int32_t IgnoreDistance;
    int32_t MaxUndoLimit;
    int32_t StartInvalidateNo;
    TColor SelectorColor;
    TColor ConnectorPenColor;
    TColor ConnectorBrushColor;
    TColor FoundObjectColor;
    TColor FoundSelObjectColor;
    TColor SelectedObjectColor;
    TColor GroupFrameColor;
    TColor MovingObjectColor;
    int32_t MovingObjectLineWidth;
    bool GLShowFoundObject;
    // g, g, g with g = LightGrayLevel x 253 / 100.
    TColor GetLightGrayColor() const { return FLightGrayColor; }
    TColor ThreadCursorColor;
    TColor FrameColor;
    TColor BCaxisColor;
    TColor GridColor;
    TColor GetDefMonoColor() const { return FDefMonoColor; }
    // The empty integer stands for the default grey.
    void SetDefMonoColor(TColor Value);
    std::string ForDefMonoColor;
    bool GetThreadCursor() const { return FThreadCursor; }
    void SetThreadCursor(bool Value);
    bool DrawInsertingObject;
    // The stored levels (percent, 255 unset) and the levels in force.
    uint8_t GetD_LightGrayLevel() const { return FD_LightGrayLevel; }
    void SetD_LightGrayLevel(uint8_t Value);
    uint8_t GetLightGrayLevel() const { return FD_LightGrayLevel == 255 ? 80 : FD_LightGrayLevel; }
    uint8_t GetD_InactiveLevel() const { return FD_InactiveLevel; }
    void SetD_InactiveLevel(uint8_t Value);
    uint8_t GetInactiveLevel() const { return FD_InactiveLevel == 255 ? 60 : FD_InactiveLevel; }
    int32_t MovingObjectPenStyle;
    bool SelInWindow;
    bool GetConnSupport() const { return FConnSupport; }
    // Also sets the snap step: the automatic connection distance when on, 0 when off.
    void SetConnSupport(bool Value);
    bool Orto;
    bool MouseWheelScroll;
    int32_t MaxSelectDist;
    int32_t MaxGluDist;
    int32_t DefaultAutoConnectDist;
    // Drawing windows the host lists for data and for results pictures (not owned).
    std::vector<TObject*> DataDrawWindows;
    std::vector<TObject*> ResDrawWindows;
    double SelectorScale;
    double AutoConnectEndDistCor;
    // The object being drawn with the mouse (not owned; the tool state sets it).
    TGraphObject* ConstructionObject = nullptr;
    // The tool bar's layer box and the picture it serves (neither owned).
    TCustomComboBox* LayerBox = nullptr;
    TVectPicture* LayerBoxPicture = nullptr;

    // The snap step in force: 1 (or less) while connection support is off or the right Alt
    // key is held.
    int32_t GetSnapStep() const;
    void SetSnapStep(int32_t Value) { FSnapStep = Value; }
    // The step as set, whatever the keys and the connection support say.
    int32_t SnapStepSetting() const { return FSnapStep; }

    // Called when the cross-hair switch changes, to reload the tool cursors.
    void (*OnThreadCursorChanged)() = nullptr;

    // ---- the state of the drawing tools (not stored)
    // The object whose construction step was finished last (SetCurrentObject replaces it).
    TGraphObject* CurrentObject = nullptr;
    // The object following the pointer before it is placed, and its counterpart in the partner
    // picture: owned unless they are the shared picture object.
    TGraphObject* InsertingObject = nullptr;
    TGraphObject* PartnerInsertingObject = nullptr;
    // The command object of the current tool; it sets and clears this reference itself.
    TCommandGraphObject* CurrentCommandObject = nullptr;
    // The object under the pointer at the last right-button press.
    TGraphObject* ContextObject = nullptr;
    TDrawWnd* ActiveWindow = nullptr;
    // The last active window of a kind-3 picture, and of each combination of (results picture
    // or not) and (kind 3 or not): [results][kind 3].
    TDrawWnd* LastKind3Window = nullptr;
    TDrawWnd* LastWindows[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
    TDrawWnd* CursorWindow = nullptr;
    TGraphObject* GlueTargetFound = nullptr;
    TGraphObject* GlueTargetAtCreation = nullptr;
    bool LeftAltDown = false;
    bool SnapSuspended = false;
    // Where the snap mark shows, less the offset of the place searched (empty when none).
    TPoint SnapMark{static_cast<int32_t>(0x80000001), static_cast<int32_t>(0x80000001)};
    TPoint SnappedPoint{static_cast<int32_t>(0x80000001), static_cast<int32_t>(0x80000001)};
    // Where the last label (or block) was placed.
    TPoint LastPlacePoint{static_cast<int32_t>(0x80000001), static_cast<int32_t>(0x80000001)};
    TPoint ZoomAnchor{static_cast<int32_t>(0x80000001), 0};
    double ZoomAnchorRelX = 0, ZoomAnchorRelY = 0;
    // Construction pending, polyline point pending, polyline point added, repainted on leave.
    bool ConstructionPending = false;
    bool PolyPointPending = false;
    bool PolyPointAdded = false;
    bool RepaintedOnLeave = false;
    uint8_t HostCommandCode = 0;
    TGraphObject* DivideLine = nullptr;

    TDrawWnd* FindDataWindow(TDrawWnd* Except) const;
    TDrawWnd* FindResWindow(TDrawWnd* Except) const;
    TVectPicture* GetActivePicture() const;
    void SetActiveWindow(TDrawWnd* Window);
    void SetConstructionObject(TGraphObject* Object) { ConstructionObject = Object; }
    void SetCurrentObject(TGraphObject* Object);
    void SetLayerBox(TCustomComboBox* Box);
    // Ends the command object and the construction (kept on the way into zoom and pan).
    void SetSelMode(uint8_t Mode);
    void FinishConstruction();
    // The object under construction is going: the tool forgets it and its flags.
    void ForgetToolObject();
    // Every reference of the tool state to an object that is going.
    void ForgetObject(TGraphObject* Object);
    // A window that is going leaves every place of the tool state.
    void ForgetWindow(TDrawWnd* Window);

private:
    int32_t FConSize;
    TColor FLightGrayColor;
    TColor FDefMonoColor;
    bool FThreadCursor;
    uint8_t FD_LightGrayLevel;
    uint8_t FD_InactiveLevel;
    bool FConnSupport;
    int32_t FSnapStep;
};

// Publishes the properties the drawing settings record binds to (start-up).
void RegisterGlobalDrawConfigProperties();

// The engine's configuration; nil before start-up and after shutdown.
extern TGlobalDrawConfig* GlobalDrawConfig;

// The colour's grey by luminance, lightened by the light-grey level.
TColor GrayedColor(TColor Color);
// The colour lightened by the inactive level (red and green up to 230, blue up to 250); a
// colour already that light stays.
TColor InactiveColor(TColor Color);
TColor PaleColor(TColor Color);
TColor PaleColor2(TColor Color);
TColor HalfPaleColor(TColor Color);
