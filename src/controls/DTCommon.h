#pragma once
// Dockable tool bars: the kinds, options and looks the bar, its dock lists and the program
// share. One set of looks holds for every bar of the program: the last bar styled decides.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/Bars.h"

enum TDockStatus : uint8_t { dsTop, dsLeft, dsBottom, dsRight, dsFloat };
enum TToolbarType : uint8_t { ttToolBar, ttDockWindow };
enum TToolbarStyle : uint8_t { tsAutoDetect, tsCustom, tsNew, tsWin31 };
enum TDrawFrameStyle : uint8_t { dfDots, dfLine };
enum TCtl3DLineType : uint8_t { lt3DLine, ltW95Look };
enum TCaptionType : uint8_t { ctNone, ctDefault, ctFont, ctSmall, ctStandard };
enum TDockOption : uint8_t { doAllowTop, doAllowBottom, doAllowLeft, doAllowRight, doAllowFloat, doAllowMove };
using TDockOptions = uint8_t;
constexpr TDockOptions DockOption(TDockOption o) { return static_cast<TDockOptions>(1u << o); }
constexpr TDockOptions AllDockOptions = 0x3F;

// Private messages of the bars and lists.
constexpr uint32_t DT_DOCKAREA = 46056, DT_REPAINTLISTS = 46057, DT_RECREATE = 46058, DT_RESTYLE = 46059,
                   DT_CAPTION = 46060, DT_LISTSTYLE = 46061;

class TBaseDToolBar;

// The look of a floating bar's window.
class TFloatOptions : public TObject {
public:
    explicit TFloatOptions(TBaseDToolBar* Bar);
    ~TFloatOptions() override;
    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& Value);
    bool GetCloseBox() const { return FCloseBox; }
    void SetCloseBox(bool Value);
    TFont* GetFont() const { return FFont.get(); }
    bool GetParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    TCaptionType GetCaptionType() const { return FCaptionType; }
    void SetCaptionType(TCaptionType Value);

private:
    TBaseDToolBar* FBar;
    std::string FCaption;
    bool FCloseBox = true;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    bool FSettingFont = false;
    TCaptionType FCaptionType = ctDefault;
};

class TOptions : public TObject {
public:
    explicit TOptions(TBaseDToolBar* Bar);
    ~TOptions() override;
    TDockOptions DockOptions = AllDockOptions;
    TFloatOptions* GetFloatOptions() const { return FFloatOptions.get(); }
    // The state is read at loading and written when the bar goes.
    bool SavePos = true;
    const std::string& GetSaveFile() const { return FSaveFile; }
    // Names the state store of every bar (empty: named after the program file).
    void SetSaveFile(const std::string& Value);

private:
    std::unique_ptr<TFloatOptions> FFloatOptions;
    std::string FSaveFile;
};

// The looks every bar, list and splitter follows.
extern bool NewLook;
extern bool Win31Look;
// The name of the bars' state store.
extern std::string DockStoreName;
// The desktop draws controls in the newer style (always so here).
bool SystemNewStyleControls();
// The store named after a program file: everything from the first upper-case "EXE" on becomes
// "INI" (PROGRAM.EXE gives PROGRAM.INI); a name without it, as program files are named on
// Linux, gets ".INI" appended.
std::string DockStoreNameFor(const std::string& ProgramFileName);

class TBaseDToolBar : public TFloatablePanel {
public:
    explicit TBaseDToolBar(TComponent* AOwner);
    ~TBaseDToolBar() override;

    bool Active = false;
    int GetControlHeight() const { return FControlHeight; }
    void SetControlHeight(int Value);
    TColor GetColorDockArea() const { return FColorDockArea; }
    void SetColorDockArea(TColor Value);
    int GetControlPlaceMent() const { return FControlPlaceMent; }
    void SetControlPlaceMent(int Value);
    bool GetCtl3DLines() const { return FCtl3DLines; }
    void SetCtl3DLines(bool Value);
    TCtl3DLineType GetCtl3DLineType() const { return FCtl3DLineType; }
    void SetCtl3DLineType(TCtl3DLineType Value);
    TDrawFrameStyle DrawFrameStyle = dfLine;
    int FloatIndex = -1;
    int GetLRSpace() const { return FLRSpace; }
    void SetLRSpace(int Value);
    TOptions* GetOptions() const { return FOptions.get(); }
    TToolbarStyle GetStyle() const { return FStyle; }
    void SetStyle(TToolbarStyle Value);
    int GetTBSpace() const { return FTBSpace; }
    void SetTBSpace(int Value);
    TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    // The form the bar docks on.
    TWinControl* GetDockSite() const { return FDockSite; }

    void SetActive(bool Value) { Active = Value; }
    // Copies the options' store name to every bar.
    void ApplySaveFile();
    // Asks the bar to compute its caption height again (non-zero: repaint too).
    void RecomputeCaption(intptr_t Repaint);
    // Sets both looks from the style.
    void SetLooks();

protected:
    void HeightRule();
    TWinControl* FDockSite = nullptr;

private:
    int FControlHeight = 25;
    TColor FColorDockArea = clBtnFace;
    int FControlPlaceMent = -1;
    bool FCtl3DLines = true;
    TCtl3DLineType FCtl3DLineType = lt3DLine;
    int FLRSpace = 6;
    std::unique_ptr<TOptions> FOptions;
    TToolbarStyle FStyle = tsAutoDetect;
    int FTBSpace = 4;
    TFormBorderStyle FBorderStyle = bsNone;
};

// Look rules shared by bars, lists and splitters.
bool HasSingleBorder(const TControl* Control);
int BorderThickness(const TControl* Control);
bool IsBorderlessCustomBar(const TControl* Control);
