#pragma once
// The control model: TControl with bounds, alignment, constraints, visibility, fonts, colours,
// hints and the message path (Perform -> WndProc -> Dispatch -> handlers); TWinControl with child
// controls, focus, keys and a window of its own created when first needed; TCustomControl that
// paints on its canvas; TGraphicControl painted by its parent.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Graphics.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/Classes.h"

class TWinControl;
class TCustomForm;
class TPopupMenu;
class TWidgetBridge;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
using TAnchors = uint8_t;
constexpr TAnchors akLeft = 1, akTop = 2, akRight = 4, akBottom = 8;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
using TShiftState = uint16_t;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };
// Border of a form (controls use bsNone and bsSingle).
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;

using TCursor = int16_t;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
                  crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11, crDrag = -12,
                  crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16, crSQLWait = -17, crNo = -18,
                  crAppStart = -19, crHelp = -20, crHandPoint = -21, crSizeAll = -22, crSize = -22;

// Control style flags.
using TControlStyle = uint32_t;
constexpr TControlStyle csAcceptsControls = 1u << 0, csCaptureMouse = 1u << 1, csDesignInteractive = 1u << 2,
                        csClickEvents = 1u << 3, csFramed = 1u << 4, csSetCaption = 1u << 5, csOpaque = 1u << 6,
                        csDoubleClicks = 1u << 7, csFixedWidth = 1u << 8, csFixedHeight = 1u << 9,
                        csNoDesignVisible = 1u << 10, csReplicatable = 1u << 11, csNoStdEvents = 1u << 12,
                        csDisplayDragImage = 1u << 13, csReflector = 1u << 14, csActionClient = 1u << 15,
                        csMenuEvents = 1u << 16;
// Control state flags.
using TControlState = uint32_t;
constexpr TControlState csLButtonDown = 1u << 0, csClicked = 1u << 1, csPalette = 1u << 2,
                        csReadingState = 1u << 3, csAlignmentNeeded = 1u << 4, csFocusing = 1u << 5,
                        csCreating = 1u << 6, csPaintCopy = 1u << 7, csCustomPaint = 1u << 8,
                        csDestroyingHandle = 1u << 9, csDocking = 1u << 10;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;
using TMouseWheelEvent = std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;

// Size limits of a control; 0 means no limit.
class TSizeConstraints : public TObject {
public:
    int GetMinWidth() const { return FMinWidth; }
    int GetMinHeight() const { return FMinHeight; }
    int GetMaxWidth() const { return FMaxWidth; }
    int GetMaxHeight() const { return FMaxHeight; }
    void SetMinWidth(int v) { SetConstraint(0, v); }
    void SetMinHeight(int v) { SetConstraint(1, v); }
    void SetMaxWidth(int v) { SetConstraint(2, v); }
    void SetMaxHeight(int v) { SetConstraint(3, v); }
    // Index 0 MinWidth, 1 MinHeight, 2 MaxWidth, 3 MaxHeight.
    void SetConstraint(int index, int value);
    TNotifyEvent OnChange;

private:
    int FMinWidth = 0, FMinHeight = 0, FMaxWidth = 0, FMaxHeight = 0;
};

// Short and long parts of a hint text: the parts before and after the first "|".
std::string GetShortHint(const std::string& hint);
std::string GetLongHint(const std::string& hint);

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    // ---- messages
    // Sends a message straight to the control's window procedure and answers its result.
    intptr_t Perform(uint32_t Msg, intptr_t WParam = 0, intptr_t LParam = 0);
    virtual void WndProc(TMessage& Message);
    // The message handlers of the class (what message methods are in the class library);
    // descendants override it and call the inherited one for what they do not handle.
    virtual void Dispatch(TMessage& Message);
    // What happens to a message no handler took.
    virtual void DefaultHandler(TMessage& Message);

    // ---- bounds
    int GetLeft() const { return FLeft; }
    int GetTop() const { return FTop; }
    int GetWidth() const { return FWidth; }
    int GetHeight() const { return FHeight; }
    void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
    void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
    void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
    virtual TRect GetClientRect() const;
    int ClientWidth() const { return GetClientRect().Width(); }
    int ClientHeight() const { return GetClientRect().Height(); }
    virtual void SetClientSize(int w, int h);
    void SetClientWidth(int w) { SetClientSize(w, ClientHeight()); }
    void SetClientHeight(int h) { SetClientSize(ClientWidth(), h); }
    // Screen coordinates of the client area's top-left.
    virtual TPoint ClientOrigin() const;
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;

    TAlign GetAlign() const { return FAlign; }
    void SetAlign(TAlign v);
    TAnchors GetAnchors() const { return FAnchors; }
    void SetAnchors(TAnchors v);
    TSizeConstraints* GetConstraints() const { return FConstraints.get(); }

    // ---- state
    bool GetVisible() const { return FVisible; }
    virtual void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible with every parent visible (a form: shown).
    virtual bool Showing() const;
    bool GetEnabled() const { return FEnabled; }
    virtual void SetEnabled(bool v);
    TWinControl* GetParent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);
    bool HasParent() const { return FParent != nullptr; }

    std::string GetText() const { return FText; }
    void SetText(const std::string& v);
    std::string GetCaption() const { return FText; }
    void SetCaption(const std::string& v) { SetText(v); }

    std::string Hint;
    bool GetShowHint() const { return FShowHint; }
    void SetShowHint(bool v);
    bool GetParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool v);
    int HelpContext = 0;

    TPopupMenu* GetPopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* v);

private:
    std::unique_ptr<TFont> FFont;

public:
    TFont* const Font;
    void SetFont(const TFont& f) { Font->Assign(f); }
    bool GetParentFont() const { return FParentFont; }
    void SetParentFont(bool v);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor v);
    bool GetParentColor() const { return FParentColor; }
    void SetParentColor(bool v);
    TCursor GetCursor() const { return FCursor; }
    void SetCursor(TCursor v);

    TControlStyle ControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
    TControlState ControlState = 0;

    // ---- painting
    virtual void Invalidate();
    virtual void Update();
    void Repaint();
    void Refresh() { Repaint(); }
    // A form moves to the front of its frame or the desktop (see TCustomForm).
    virtual void BringToFront();
    void SendToBack();

    // ---- mouse
    bool GetMouseCapture() const;
    void SetMouseCapture(bool v);

    // ---- events
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TMouseWheelEvent OnMouseWheel;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnResize;

    // Fires the click behaviour (as a mouse click inside the control does).
    virtual void Click();
    virtual void DblClick();
    // A number that stays with the control and is never reused (posted messages find it by it).
    uint64_t Serial() const { return FSerial; }
    // Forms and controls are built in code, so the load step a form reader ends with runs here:
    // a control is loading (csLoading) from its construction until its top-most loading parent's
    // window is made, that form is shown or painted, or it is put on a parent that has loaded.
    // Then Loaded runs once for each loading control of that tree, parents before children.
    void EnsureLoaded();

protected:
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
    virtual void Resize();
    virtual void Changed();
    virtual void VisibleChanging() {}
    // Asks the parent to realign its controls.
    virtual void RequestAlign();
    virtual void ConstrainedResize(int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight) {}
    // Keeps a new size within the constraints.
    void ApplyConstraints(int& w, int& h);
    virtual void FontChanged();
    virtual void TextChanged() {}
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;
    // The control's window changed position or size: the platform moves the window.
    virtual void BoundsChanged() {}

    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    std::string FText;
    TWinControl* FParent = nullptr;
    bool FVisible = true;
    bool FEnabled = true;
    bool FParentFont = true;
    bool FParentColor = true;
    TColor FColor = clWindow;

private:
    friend class TWinControl;
    void DoMouseDownMessage(TMessage& m, TMouseButton b, bool dbl);
    void DoMouseUpMessage(TMessage& m, TMouseButton b);

    TAlign FAlign = alNone;
    TAnchors FAnchors = akLeft | akTop;
    std::unique_ptr<TSizeConstraints> FConstraints;
    bool FShowHint = false;
    bool FParentShowHint = true;
    bool FSettingParentFont = false;
    TCursor FCursor = crDefault;
    TPopupMenu* FPopupMenu = nullptr;
    uint64_t FSerial = 0;
    // Anchors: distances kept from the parent's right and bottom edges.
    int FAnchorRight = 0, FAnchorBottom = 0;
};

using TControlList = std::vector<TControl*>;

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

    // ---- children
    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int index) const { return FControls.at(static_cast<size_t>(index)); }
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    bool ContainsControl(const TControl* Control) const;
    // The visible child under the point (client coordinates), last painted first.
    TControl* ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls = false) const;
    // Sends a message to every child until one answers it (non-zero result).
    void Broadcast(TMessage& Message);
    // Sends a message to every child.
    void NotifyControls(uint32_t Msg);
    void DisableAlign() { ++FAlignLevel; }
    void EnableAlign();
    void Realign();

    // ---- focus and tab order
    virtual bool CanFocus() const;
    bool Focused() const;
    virtual void SetFocus();
    bool GetTabStop() const { return FTabStop; }
    void SetTabStop(bool v) { FTabStop = v; }
    int GetTabOrder() const;
    void SetTabOrder(int v);
    // Children that take the Tab key, in tab order, depth first.
    void GetTabOrderList(std::vector<TWinControl*>& list) const;
    TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent) const;
    void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);

    // ---- window
    bool HandleAllocated() const { return FBridge != nullptr; }
    void HandleNeeded();
    void DestroyHandle();
    // Builds the window again (after a change of style).
    void RecreateWnd();
    TRect GetClientRect() const override;
    TPoint ClientOrigin() const override;
    void Invalidate() override;
    // Marks a part of the client area to be painted again; the next paint clips to what is marked.
    void InvalidateRect(const TRect& Rect);
    void InvalidateRegion(const TRegion& Region);
    void Update() override;
    bool Showing() const override;
    void SetVisible(bool v) override;
    void SetEnabled(bool v) override;
    void SetParent(TWinControl* AParent) override;

    // Renders the control and its children (as they look now) at (X, Y) of the canvas.
    void PaintTo(TCanvas& Canvas, int X, int Y);
    // Renders into the bitmap, sized to the control.
    void PaintTo(TBitmap& Bitmap);

    // ---- keys
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    // Internal: the window of the control, created by HandleNeeded.
    TWidgetBridge* Bridge() const { return FBridge.get(); }
    // Internal: the back buffer own painting draws into.
    TPaintBuffer& BackBuffer();
    // Internal: paints the control (and its graphic children) into the back buffer.
    void PaintBackBuffer();

protected:
    virtual void KeyDown(uint16_t& Key, TShiftState Shift);
    virtual void KeyUp(uint16_t& Key, TShiftState Shift);
    virtual void KeyPress(char32_t& Key);
    // Form key preview, then KeyDown; answers true when the key was taken (set to 0).
    bool DoKeyDown(TMessage& Message);
    bool DoKeyUp(TMessage& Message);
    bool DoKeyPress(TMessage& Message);
    virtual void DoEnter();
    virtual void DoExit();
    // The area child controls are aligned in.
    virtual void AdjustClientRect(TRect& Rect) const {}
    virtual void AlignControls(TControl* AControl, TRect& Rect);
    // Paints the background and what the control paints itself.
    virtual void PaintWindow(TCanvas& Canvas);
    void PaintControls(TCanvas& Canvas);
    // The part of the client area the paint under way paints (nullptr: all of it).
    const TRegion* PaintRegion() const;
    // Creates the window; native controls give their own kind.
    virtual std::unique_ptr<TWidgetBridge> CreateBridge();
    // Called after the window was made.
    virtual void CreateWnd() {}
    // Called before the window goes.
    virtual void DestroyWnd() {}
    void BoundsChanged() override;
    void Resize() override;

    TControlList FControls;

private:
    friend class TControl;
    friend class TWidgetBridge;
    void AlignAll();
    void AnchorChildren(int oldW, int oldH);
    bool IsControlMouseMsg(TMessage& m);

    std::unique_ptr<TWidgetBridge> FBridge;
    std::unique_ptr<TPaintBuffer> FBackBuffer;
    std::vector<TWinControl*> FTabList;
    bool FTabStop = false;
    int FAlignLevel = 0;
    bool FAligning = false;
    int FLastAlignW = -1, FLastAlignH = -1;
};

// A windowed control that paints itself on its canvas.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;
    TCanvas* GetCanvas() const { return FCanvas.get(); }

protected:
    virtual void Paint() {}
    void PaintWindow(TCanvas& Canvas) override;
    TCanvas* Canvas() const { return FCanvas.get(); }

private:
    std::unique_ptr<TCanvas> FCanvas;
};

// A control without a window: its parent paints it and passes it its mouse messages.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    void Dispatch(TMessage& Message) override;
    TCanvas* GetCanvas() const { return FCanvas.get(); }

protected:
    virtual void Paint() {}
    TCanvas* Canvas() const { return FCanvas.get(); }

private:
    std::unique_ptr<TCanvas> FCanvas;
};

// The control with the serial number, or nullptr when it no longer exists.
TControl* FindControlBySerial(uint64_t Serial);

// The form a control stands on (nullptr when none).
TCustomForm* GetParentForm(const TControl* Control);

// ---- message delivery as the operating system does it
// Sends through the thread's message hook (see SetCallWndProcHook), then the window procedure.
intptr_t SendMessage(TControl* Control, uint32_t Msg, intptr_t WParam, intptr_t LParam);
// Queues the message; it is delivered by the message loop when the control still exists.
void PostMessage(TControl* Control, uint32_t Msg, intptr_t WParam, intptr_t LParam);
// A one-shot hook that sees the next message sent to a window procedure of the thread; answering
// true means the message was handled (it goes no further). The hook removes itself.
void SetCallWndProcHook(std::function<bool(TMessage&)> hook);
bool CallWndProcHookInstalled();
// While a control is registered, a right-button release whose screen point lies on it (left and
// top edges inside, right and bottom outside) is dropped before any control sees it, so no
// context menu follows. An application-wide filter is installed exactly while one is registered.
void SetRightButtonUpSwallowed(TControl* Control, bool On);
bool RightButtonUpSwallowed(const TControl* Control);

// ---- input as it comes from the keyboard and the mouse
// A key press as the keyboard delivers it to the focused control: menu shortcuts, dialog keys
// (Tab, Escape, Return, arrows) to the form, then the key messages; F1 left to the default
// handling becomes WM_HELP.
void KeyboardKeyDown(TWinControl* Target, uint16_t Key, TShiftState Shift);
void KeyboardChar(TWinControl* Target, char32_t Ch);
// Offers a typed character to the accelerators of Target's form unless Target takes characters
// itself; true when an accelerator took it.
bool OfferDialogChar(TWinControl* Target, char32_t Ch);
// A mouse action at a client point of a windowed control, routed to the graphic child under it;
// a right button release is followed by WM_CONTEXTMENU.
void MouseInput(TWinControl* Target, uint32_t Msg, TPoint ClientPos, TShiftState Shift);

// Modifier keys held now (as the last input event saw them).
TShiftState GetShiftState();
// Whether a key is held now: VK_SHIFT, VK_CONTROL, VK_MENU, and the left (VK_LMENU) and right
// (VK_RMENU) Alt keys told apart; false for other keys.
bool IsKeyHeld(uint16_t Key);
// Records an Alt key pressed or released (called by the keyboard input).
void NoteAltKey(bool Right, bool Down);
// The control that receives the mouse messages (capture), or nullptr.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);
// Cursor position in screen coordinates.
TPoint GetCursorPos();
void SetCursorPos(TPoint p);
// The control under a screen point (deepest), or nullptr.
TControl* FindDragTarget(TPoint ScreenPos, bool AllowDisabled);

// System metrics the Parts read (SM_CXFRAME ...); tests may change them.
enum : int {
    SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYCAPTION = 4, SM_CXBORDER = 5,
    SM_CYBORDER = 6, SM_CXDLGFRAME = 7, SM_CYDLGFRAME = 8, SM_CYVTHUMB = 9, SM_CXHTHUMB = 10, SM_CXICON = 11,
    SM_CYICON = 12, SM_CXCURSOR = 13, SM_CYCURSOR = 14, SM_CYMENU = 15, SM_CXFULLSCREEN = 16,
    SM_CYFULLSCREEN = 17, SM_CXFRAME = 32, SM_CYFRAME = 33, SM_CXDOUBLECLK = 36, SM_CYDOUBLECLK = 37,
    SM_CXEDGE = 45, SM_CYEDGE = 46, SM_CYSMCAPTION = 51, SM_CXDRAG = 68, SM_CYDRAG = 69
};
int GetSystemMetrics(int index);
// Lines one notch of the mouse wheel scrolls, as the desktop sets it (3 unless it says otherwise).
int WheelScrollLines();
// Overrides one metric (a negative value restores the default).
void SetSystemMetricForTest(int index, int value);
