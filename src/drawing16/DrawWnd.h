#pragma once
// The drawing window of the older engine: the view of one picture at a scale through the
// isotropic mapping, with zooming, scrolling and panning, and the editing gestures and
// commands that select, drag, create and delete objects.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

#include "drawing16/GraphObject16.h"
#include "platform/gui/Controls.h"

class TVectPicture16;
class TLayer16;
namespace draw16 {
class TUndoMove;
class TUndoMovePoint;
class TUndoPaste;
class TUndoDelete;
} // namespace draw16

enum TSelType16 { stInWindow16, stCrossingWindow16 };

using TGetNewGraphObjectEvent16 = std::function<void(TObject* Sender, int32_t SelMode, int32_t X, int32_t Y,
                                                     TLayer16*& Layer, TGraphObject16*& GraphObject)>;
using TScaleEvent16 = std::function<void(TObject* Sender, double XScale, double YScale, int32_t NewXPos,
                                         int32_t NewYPos)>;
using TPosEvent16 = std::function<void(TObject* Sender, int32_t NewPos)>;
using TZeroPosChangeEvent16 = std::function<void(TObject* Sender, int32_t NewXPos, int32_t NewYPos)>;

// Commands the main window sends to the focused drawing window.
enum : uint32_t {
    cmCopy16 = 4040, cmCut16 = 4041, cmPaste16 = 4042, cmDelete16 = 4043, cmUndo16 = 4045, cmGroup16 = 4061,
    cmUngroup16 = 4062, cmMirrorLeft16 = 4065, cmMirrorRight16 = 4066, cmZoomIn16 = 4083, cmZoomOut16 = 4084,
    cmZoomAll16 = 4085, cmZoomSheet16 = 4086, cmZoomWindow16 = 4087, cmZoomPrevious16 = 4088, cmRepaint16 = 4089,
    cmPan16 = 4090
};

// The drawing tool shared by all windows, and the tool a temporary tool saved.
extern int32_t SelMode;
extern int16_t SelCursor;
extern TKindSet16 SelKinds;
extern int32_t PrevSelMode;
extern int16_t PrevSelCursor;
extern TKindSet16 PrevSelKinds;
extern bool OrthoMode;
// On while the active handle is dragged with Shift held.
extern bool HandleShiftHeld16;
// Turning handles snap while Shift is held on them or the program acts as with Shift.
inline bool HandleSnap16() { return HandleShiftHeld16 || OrthoMode; }
// Set by a host while it locates an element: showing an object zooms in on it.
extern bool LocateZoom;
extern TDrawWnd16* ActiveDrawWnd16;
// Every drawing window of the engine takes the cursor of the tool chosen now.
void UpdateDrawWndCursors16();
// Zoom steps in per cent, ascending.
extern const std::array<double, 17> ZoomTable16;
// The selection holds at most this many objects.
constexpr int32_t MaxSelection16 = 16380;
// A press starts a drag only after this pause.
constexpr std::chrono::milliseconds DragDelay16{200};

class TDrawWnd16 : public TCustomControl {
public:
    explicit TDrawWnd16(TComponent* AOwner);
    ~TDrawWnd16() override;

    TVectPicture16* GetPicture() const { return FPicture; }
    // How far from a point an object is still hit, in drawing units at the window's scale.
    int32_t HitTolerance() const;
    void SetPicture(TVectPicture16* picture);

    int16_t Snap = 1;
    bool SnapOn = true;
    bool GetShowGrid() const { return FShowGrid; }
    void SetShowGrid(bool v);
    int16_t GetGrid() const { return FGrid; }
    void SetGrid(int16_t v);
    TSelType16 SelType = stCrossingWindow16;
    bool Editable = true;

    // Drawing units per pixel: as asked, and as the device mapping realised them.
    double Scale = 1.0;
    double XScale = 1.0;
    double YScale = 1.0;
    double PrevScale = 1.0;
    // Scroll position, ranges, pages and line steps in pixels of the window space.
    int32_t XPos = 0;
    int32_t YPos = 0;
    int32_t XRange = 1;
    int32_t YRange = 1;
    int32_t XPage = 0;
    int32_t YPage = 0;
    int32_t XLine = 1;
    int32_t YLine = 1;
    int32_t LastX = 0, LastY = 0, AnchorX = 0, AnchorY = 0;
    TDrawRect16 PaintRect;

    TScaleEvent16 OnScaleChange;
    TPosEvent16 OnHPosChange;
    TPosEvent16 OnVPosChange;
    // The picture's origin in window coordinates, whenever the picture hands it over.
    TZeroPosChangeEvent16 OnZeroPosChange;
    TGetNewGraphObjectEvent16 OnGetNewGraphObject;

    // ---- view
    void SetScale(double value);
    void ClampScale(double& S) const;
    void ZoomRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
    void ZoomAll();
    void ZoomIn();
    void ZoomOut();
    void ZoomSheet();
    void ZoomPrevious();
    void ZoomAt(int32_t X, int32_t Y, double f);
    void StartPan();
    void ScrollTo(int32_t x, int32_t y);
    // A scroll request of one axis (SB_LINEUP ... SB_BOTTOM); thumb requests go to pos.
    void ScrollRequest(bool vertical, int code, int32_t pos);
    void ScrollToRegion(const TUpdateRegion16& region);
    void ShowObject(TGraphObject16* obj);
    void DeviceToPicture(int32_t& X, int32_t& Y) const;
    TDrawRect16 DeviceRectToPicture(const TRect& r) const;
    TDrawRect16 GetVisibleRect() const;
    void SnapToGrid(int32_t& X, int32_t& Y, TShiftState shift) const;
    // Sets the isotropic mapping on a canvas of the window and reads the scales back.
    void UpdateMapping();
    void UpdateScrollRange();
    // The picture's origin (picture coordinates) was set or handed over on joining it.
    void ZeroPosChanged(int32_t X, int32_t Y);
    void PrepareDC(TCanvas& dc);
    // Draws one object as it is now, outside of painting.
    void RedrawObject(TGraphObject16* obj);
    // A rectangle of the client area to paint again.
    void InvalidateDeviceRect(const TRect& r, bool erase);
    // Paints what is invalid now, unless painting is suspended.
    void RepaintNow();
    // Draws the dragged objects' outlines inverted: once shows them, again removes them.
    void DrawDragImages(TCanvas& dc);

    // ---- editing
    TGraphObject16* HotObject = nullptr;
    TSelector16* HotHandle = nullptr;
    TGraphObject16* ClickedObject = nullptr;
    bool LeftDown = false;
    bool Dragging = false;
    bool WasSelected = false;
    int32_t SelCount = 0;
    TGraphObject16* SelectObject(TGraphObject16* obj, bool toggle);
    TGraphObject16* AddToSelection(TGraphObject16* obj, bool toggle);
    void DeselectObject(TGraphObject16* obj);
    void SelectInRect(int32_t X1, int32_t Y1, bool toggle, int32_t X2, int32_t Y2, TShiftState shift = 0);
    void DeleteSelection();
    void GroupSelection();
    void UngroupSelection();
    void DragSelectionBy(int32_t X, int32_t Y, int32_t DX, int32_t DY);
    void MoveHandleBy(int32_t X, int32_t Y, int32_t DX, int32_t DY);
    void DrawRubberBand(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    // Runs one of the commands 4040 to 4090; true when the number is one of them.
    bool Command(uint32_t cmd);
    // The window's cursor for the tool state, the handle or object under the pointer and Ctrl:
    // the handle cursor, the move or select cursor, else the tool cursor of SelCursor.
    void UpdateCursor(TShiftState Shift);
    // The same with the modifier keys held now.
    void UpdateCursor();

    // Internal: the picture's own bookkeeping.
    void PictureChanged(TVectPicture16* picture) { FPicture = picture; }

protected:
    void Paint() override;
    void Resize() override;
    void WndProc(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    void DblClick() override;
    // Ctrl changes the cursor.
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyUp(uint16_t& Key, TShiftState Shift) override;

private:
    void DrawGrid(TCanvas& dc, const TDrawRect16& r);
    void DrawRubberRect(TCanvas& dc, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    void RestoreSavedTool();
    TSelector16* FindHandle(int32_t X, int32_t Y) const;
    void EndGesture(TShiftState Shift, int32_t X0, int32_t Y0);
    // The pop-up menu of the object under the last right press, shown in place of the window's.
    void ObjectContextMenu(TMessage& Message);
    void Mirror(bool right);

    TVectPicture16* FPicture = nullptr;
    bool FShowGrid = true;
    int16_t FGrid = 10;
    bool FPanByMiddle = false;
    bool FOrthoAtPress = false;
    draw16::TUndoMove* FPendingMove = nullptr;
    draw16::TUndoMovePoint* FPendingMovePoint = nullptr;
    draw16::TUndoDelete* FPendingDelete = nullptr;
    int32_t FStartX = 0, FStartY = 0;
    bool FRightPressed = false;
    int32_t FRightX = 0, FRightY = 0;
};
