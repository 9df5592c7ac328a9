#pragma once
// Forms, the hint window, the screen with its monitors, and the application with its message
// loop and hints.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Controls.h"

using TBorderIcons = uint8_t;
constexpr TBorderIcons biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8;
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TPosition {
    poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter, poMainFormCenter,
    poOwnerFormCenter
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TTileMode { tbHorizontal, tbVertical };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TFormState = uint8_t;
constexpr TFormState fsCreating = 1, fsVisible = 2, fsShowing = 4, fsModal = 8, fsActivated = 16;

using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                       mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;

    void Dispatch(TMessage& Message) override;
    void SetVisible(bool v) override;
    bool Showing() const override;

    // Shows the form and runs the message loop until ModalResult is set; answers it.
    virtual int ShowModal();
    void Close();
    virtual bool CloseQuery();
    // Frees the form once the messages now waiting have been handled.
    void Release();
    TModalResult GetModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult v) { FModalResult = v; }
    TFormState FormState() const { return FFormState; }
    bool GetActive() const { return FActive; }

    TWinControl* GetActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* v);
    // The control that has the focus inside the form; sends CM_EXIT and CM_ENTER on a change.
    bool SetFocusedControl(TWinControl* Control);
    void FocusControl(TWinControl* Control);
    void DefocusControl(TWinControl* Control, bool Removing);
    void SetFocus() override;

    TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle v);
    TBorderIcons GetBorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons v);
    TFormStyle GetFormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle v);
    TPosition GetPosition() const { return FPosition; }
    void SetPosition(TPosition v) { FPosition = v; }
    TWindowState GetWindowState() const { return FWindowState; }
    void SetWindowState(TWindowState v);
    int GetPixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int v) { FPixelsPerInch = v; }
    bool KeyPreview = false;
    // A pop-up that is shown without becoming the active form (see platform/gui/Popups.h).
    bool ShowWithoutActivation = false;

    // Frame sizes of the window, from its border style (an MDI child: of the frame's children).
    int FrameWidth() const;
    int CaptionHeight() const;
    TRect GetClientRect() const override;
    TPoint ClientOrigin() const override;
    void SetClientSize(int w, int h) override;

    // The form's client area as the screen shows it, one bitmap pixel a screen pixel.
    void GetFormImage(TBitmap& Bitmap);

    // Places the form as Position asks (centred on the screen, on the main form ...).
    void ApplyPosition();
    // True when a menu of the form or of the focused control's chain takes the key.
    virtual bool IsShortCut(uint16_t Key, TShiftState Shift);

    // ---- MDI. The application's main form of style fsMDIForm is the frame: its fsMDIChild
    // forms live in the part of its client area that its aligned bars leave free (the MDI
    // client), with Left and Top counted from there. Without such a frame a child is a window
    // of its own.
    // The frame of this child, or nullptr.
    TCustomForm* MDIFrame() const;
    // The frame's child in front (the active one, also while minimised); nullptr when none.
    TCustomForm* ActiveMDIChild() const;
    int MDIChildCount() const;
    // The frame's children, front to back.
    TCustomForm* MDIChildren(int Index) const;
    // The MDI client in the frame's client coordinates.
    TRect MDIClientRect() const;
    // Arranges the children that are not minimised side by side (tbVertical) or one above
    // another (tbHorizontal), in a grid when there are many; room stays for the icons.
    void Tile();
    TTileMode TileMode = tbHorizontal;
    // Stacks the children that are not minimised, each a caption lower and further right,
    // the active one in front.
    void Cascade();
    // Lines the minimised children up along the bottom of the MDI client.
    void ArrangeIcons();
    // Activates the child behind the active one, which goes to the back; Previous brings the
    // back one to the front.
    void Next();
    void Previous();
    // An MDI child comes to the front of its frame and is activated; other forms rise above
    // the desktop's windows.
    void BringToFront() override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

protected:
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& Action);
    virtual void Activate();
    virtual void Deactivate();
    void TextChanged() override;
    std::unique_ptr<TWidgetBridge> CreateBridge() override;
    // A frame keeps the rest of the client area for its children.
    void AlignControls(TControl* AControl, TRect& Rect) override;
    // A frame's children move into its new window.
    void CreateWnd() override;

private:
    friend class TApplication;
    friend class TFormBridge;
    void CloseModal();
    void SetActive(bool v);
    // Gives the focus to the active control, else to the first one that takes it.
    void FocusActiveControl();
    // The frame around the client area: left, top (with the caption), right and bottom.
    TRect FrameMargins() const;
    // Frame: its children (not those being freed), front to back.
    std::vector<TCustomForm*> MDIChildList(bool VisibleOnly) const;
    // Frame: makes the child the active one, in front, with the focus.
    void ActivateMDIChild(TCustomForm* Child);
    // Frame: the active child hid or went; the next one takes over, else the frame.
    void MDIChildLeft();
    // Frame: where a child of Position poDefault goes, and its size; Index counts the children.
    TRect DefaultMDIChildBounds(int Index) const;

    TModalResult FModalResult = mrNone;
    TFormState FFormState = 0;
    TWinControl* FActiveControl = nullptr;
    TWinControl* FFocusedControl = nullptr;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
    TFormStyle FFormStyle = fsNormal;
    TPosition FPosition = poDesigned;
    TWindowState FWindowState = wsNormal;
    int FPixelsPerInch = 96;
    bool FActive = false;
    // Frame: the MDI client; child: its place in the frame's stack (higher is nearer the front).
    TRect FMDIClientRect;
    bool FMDIClientAligned = false;
    int64_t FMDIOrder = 0;
};

class TForm : public TCustomForm {
public:
    using TCustomForm::TCustomForm;
};

// One entry of a window's system menu.
struct TSystemMenuItem {
    std::string Text; // caption, a tab and the shortcut
    uint32_t Command = 0;
    bool Separator = false;
    bool Checked = false;
    bool Enabled = true;
};
// The desktop's system menu of a window, for its border style, icons and state.
std::vector<TSystemMenuItem> GetSystemMenu(const TCustomForm* Form);

// The form of a control, raising EInvalidOperation when it has none.
TCustomForm* ValidParentForm(TControl* Control);

// ---------------------------------------------------------------- hint window
class THintWindow : public TCustomControl {
public:
    explicit THintWindow(TComponent* AOwner);
    // The size of the window for the hint text (0, 0, width, height).
    virtual TRect CalcHintRect(int MaxWidth, const std::string& AHint, void* AData);
    // Shows the hint in the rectangle (screen coordinates).
    virtual void ActivateHint(TRect Rect, const std::string& AHint);
    virtual void ActivateHintData(TRect Rect, const std::string& AHint, void* AData);
    void ReleaseHandle();
    // The hint is on the screen.
    bool IsActive() const { return FActive; }

protected:
    void Paint() override;
    // The window's one-pixel border goes round whatever Paint draws.
    void PaintWindow(TCanvas& Canvas) override;
    std::unique_ptr<TWidgetBridge> CreateBridge() override;

private:
    bool FActive = false;
};

using THintWindowClass = THintWindow* (*)(TComponent* owner);
THintWindow* CreateStandardHintWindow(TComponent* owner);

// ---------------------------------------------------------------- screen and monitors
class TMonitor : public TObject {
public:
    int MonitorNum = 0;
    TRect BoundsRect;
    TRect WorkareaRect;
    bool Primary = false;
    int Left() const { return BoundsRect.Left; }
    int Top() const { return BoundsRect.Top; }
    int Width() const { return BoundsRect.Width(); }
    int Height() const { return BoundsRect.Height(); }
};

class TScreen : public TComponent {
public:
    explicit TScreen(TComponent* AOwner);
    ~TScreen() override;

    // Size of the primary monitor.
    int Width() const;
    int Height() const;
    TRect DesktopRect() const;
    TRect WorkAreaRect() const;
    int MonitorCount() const;
    TMonitor* Monitors(int index) const;
    // The monitor that holds the point, or the nearest one.
    TMonitor* MonitorFromPoint(TPoint p) const;
    TMonitor* MonitorFromRect(const TRect& r) const;
    TMonitor* MonitorFromWindow(const TControl* window) const;
    // Replaces the monitors the system reports (for tests); an empty list restores them.
    void SetMonitorsForTest(const std::vector<TRect>& bounds);

    int PixelsPerInch = 96;
    TCursor GetCursor() const { return FCursor; }
    // A cursor for the whole application (crDefault lets each control show its own).
    void SetCursor(TCursor v);

    TCustomForm* ActiveForm() const { return FActiveForm; }
    TWinControl* ActiveControl() const;
    int FormCount() const { return static_cast<int>(FForms.size()); }
    TCustomForm* Forms(int index) const { return FForms.at(static_cast<size_t>(index)); }
    // Names of the font families the program can draw with.
    const std::vector<std::string>& Fonts() const;

    // Internal: forms register themselves.
    void AddForm(TCustomForm* f);
    void RemoveForm(TCustomForm* f);
    void SetActiveForm(TCustomForm* f);

private:
    void LoadMonitors() const;
    mutable std::vector<std::unique_ptr<TMonitor>> FMonitors;
    bool FMonitorsForTest = false;
    TCursor FCursor = crDefault;
    TCustomForm* FActiveForm = nullptr;
    std::vector<TCustomForm*> FForms;
    mutable std::vector<std::string> FFonts;
};

// ---------------------------------------------------------------- application
using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;
using THelpEvent = std::function<bool(uint16_t Command, intptr_t Data, bool& CallHelp)>;

class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    std::string Title;
    TCustomForm* MainForm = nullptr;
    bool GetTerminated() const { return FTerminated; }
    void Terminate() { FTerminated = true; }
    // Runs the message loop until Terminate.
    void Run();
    // Handles the messages waiting now and returns.
    void ProcessMessages();
    // Waits for a message and handles it (and those waiting with it).
    void HandleMessage();
    // An exception that reached the message loop: OnException when set, else ShowException
    // (an EAbort is silent).
    void HandleException(TObject* Sender, const std::exception& E);
    // Shows the exception's message through the handler of SetShowExceptionHandler, else in
    // the system's message box.
    void ShowException(const std::exception& E);
    TExceptionEvent OnException;

    // The hidden main window (owner of the program's windows) in screen coordinates.
    TRect GetWindowRect() const;
    void SetWindowPos(int x, int y);

    // ---- hints
    bool ShowHint = true;
    TColor HintColor = clInfoBk;
    int HintPause = 500;
    int HintShortPause = 50;
    int HintHidePause = 2500;
    THintWindowClass HintWindowClass = &CreateStandardHintWindow;
    // The hint of the control under the mouse (with its long part after "|"); a change runs
    // OnHint.
    const std::string& GetHint() const { return FHint; }
    void SetHint(const std::string& Value);
    TNotifyEvent OnHint;
    // Shows the hint of the control under the screen point (as the hint timer does).
    void ActivateHint(TPoint CursorPos);
    void CancelHint();
    void HideHint();
    // The hint window on the screen now, or nullptr.
    THintWindow* CurrentHintWindow() const { return FHintWindow.get(); }
    // The control whose hint shows now.
    TControl* HintControl() const { return FHintControl; }

    // ---- help
    THelpEvent OnHelp;
    bool HelpContext(int Context);

    // Internal: the mouse moved over a control (hint timing, enter and leave messages).
    void MouseMovedOver(TControl* Control);
    TControl* MouseControl() const { return FMouseControl; }
    void ControlDestroyed(TControl* Control);

private:
    bool FTerminated = false;
    std::string FHint;
    mutable bool FWindowSet = false;
    mutable TRect FWindowRect;
    std::unique_ptr<THintWindow> FHintWindow;
    THintWindowClass FHintWindowClassUsed = nullptr;
    TControl* FHintControl = nullptr;
    TControl* FMouseControl = nullptr;
    struct TTimers;
    std::unique_ptr<TTimers> FTimers;
};

// The program's own way of showing an exception's message (its message routine); nullptr
// gives it back to the system's message box.
using TShowExceptionHandler = std::function<void(const std::string& Message)>;
void SetShowExceptionHandler(TShowExceptionHandler Handler);

extern TApplication* Application;
extern TScreen* Screen;

// Creates and frees Application and Screen (the program's start-up and shut-down).
void InitPlatformGui();
// The window system plug-in to start Qt with, "" for Qt's own choice: the one named on the
// command line ("-platform name"); none while QT_QPA_PLATFORM names one; else X11 where an X
// display is there, as Wayland places pop-ups, hints and overlays where it likes and not
// where the program puts them.
std::string ChooseWindowSystem(const std::vector<std::string>& Args, const char* QpaPlatform, const char* Display);
void DonePlatformGui();

// Shows the wait cursor while it lives, and puts the previous cursor back.
class TWaitCursor {
public:
    TWaitCursor() : FSaved(Screen ? Screen->GetCursor() : crDefault)
    {
        if (Screen) Screen->SetCursor(crHourGlass);
    }
    ~TWaitCursor()
    {
        if (Screen) Screen->SetCursor(FSaved);
    }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    TCursor FSaved;
};
