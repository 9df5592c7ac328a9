#include "controls/DTCommon.h"

#include <algorithm>

#include "controls/DToolBar.h"
#include "controls/DTDlist.h"
#include "controls/DTWinSep.h"

bool NewLook = true;
bool Win31Look = false;
std::string DockStoreName;

bool SystemNewStyleControls() { return true; }

std::string DockStoreNameFor(const std::string& ProgramFileName)
{
    std::string name = ProgramFileName;
    if (const size_t slash = name.find_last_of("/\\"); slash != std::string::npos) name.erase(0, slash + 1);
    const size_t at = name.find("EXE");
    if (at == std::string::npos) return name + ".INI";
    return name.substr(0, at) + "INI";
}

// ---- options

TFloatOptions::TFloatOptions(TBaseDToolBar* Bar) : FBar(Bar), FFont(std::make_unique<TFont>())
{
    FFont->SetName("Arial");
    FFont->SetStyle(fsBold);
    FFont->SetSize(std::min(GetSystemMetrics(SM_CYCAPTION) / 2, 8));
    FFont->OnChange = [this](TObject*) {
        if (FSettingFont) return;
        FParentFont = false;
        FBar->Invalidate();
    };
}

TFloatOptions::~TFloatOptions() { FFont->OnChange = nullptr; }

void TFloatOptions::SetCaption(const std::string& Value)
{
    if (FCaption == Value) return;
    FCaption = Value;
    FBar->Invalidate();
}

void TFloatOptions::SetCloseBox(bool Value)
{
    if (FCloseBox == Value) return;
    FCloseBox = Value;
    FBar->Invalidate();
}

void TFloatOptions::SetParentFont(bool Value)
{
    FParentFont = Value;
    if (!Value) return;
    if (auto* owner = dynamic_cast<TControl*>(FBar->Owner())) {
        FSettingFont = true;
        FFont->Assign(*owner->Font);
        FSettingFont = false;
    }
    if (FCaptionType == ctDefault) SetCaptionType(ctSmall);
}

void TFloatOptions::SetCaptionType(TCaptionType Value)
{
    if (FCaptionType == Value) return;
    FCaptionType = Value;
    FBar->RecomputeCaption(1);
}

TOptions::TOptions(TBaseDToolBar* Bar) : FFloatOptions(std::make_unique<TFloatOptions>(Bar)) {}

TOptions::~TOptions() = default;

void TOptions::SetSaveFile(const std::string& Value)
{
    FSaveFile = Value;
    DockStoreName = Value;
}

// ---- the base bar

TBaseDToolBar::TBaseDToolBar(TComponent* AOwner) : TFloatablePanel(AOwner), FOptions(std::make_unique<TOptions>(this))
{
    NewLook = SystemNewStyleControls();
    SetLooks();
}

TBaseDToolBar::~TBaseDToolBar() = default;

void TBaseDToolBar::SetLooks()
{
    const bool sys = SystemNewStyleControls();
    NewLook = FStyle == tsNew || (FStyle == tsAutoDetect && sys);
    Win31Look = FStyle == tsWin31 || (FStyle == tsAutoDetect && !sys);
}

void TBaseDToolBar::HeightRule()
{
    if (HasState(csReading)) return;
    SetHeight(FControlHeight + 2 * FTBSpace + (HasSingleBorder(this) ? 2 : 0));
}

void TBaseDToolBar::SetControlHeight(int Value)
{
    if (FControlHeight == Value) return;
    FControlHeight = Value;
    HeightRule();
}

void TBaseDToolBar::SetTBSpace(int Value)
{
    if (FTBSpace == Value) return;
    FTBSpace = Value;
    HeightRule();
}

void TBaseDToolBar::SetColorDockArea(TColor Value)
{
    if (FColorDockArea == Value) return;
    FColorDockArea = Value;
    SetParentColor(false);
    Perform(DT_DOCKAREA);
    Perform(DT_REPAINTLISTS);
}

void TBaseDToolBar::SetControlPlaceMent(int Value)
{
    if (FControlPlaceMent == Value) return;
    FControlPlaceMent = Value;
    Realign();
}

void TBaseDToolBar::SetLRSpace(int Value)
{
    if (FLRSpace == Value) return;
    FLRSpace = Value;
    Realign();
}

void TBaseDToolBar::SetCtl3DLines(bool Value)
{
    if (FCtl3DLines == Value) return;
    FCtl3DLines = Value;
    Perform(DT_DOCKAREA);
}

void TBaseDToolBar::SetCtl3DLineType(TCtl3DLineType Value)
{
    if (FCtl3DLineType == Value) return;
    FCtl3DLineType = Value;
    Perform(DT_DOCKAREA);
}

void TBaseDToolBar::SetStyle(TToolbarStyle Value)
{
    if (FStyle == Value) return;
    FStyle = Value;
    SetLooks();
    if (HasState(csReading)) return;
    Perform(DT_RECREATE);
    if (!HasState(csDesigning)) Perform(DT_RESTYLE);
}

void TBaseDToolBar::SetBorderStyle(TFormBorderStyle Value)
{
    if (FBorderStyle == Value) return;
    FBorderStyle = Value;
    Invalidate();
}

void TBaseDToolBar::ApplySaveFile() { DockStoreName = FOptions->GetSaveFile(); }

void TBaseDToolBar::RecomputeCaption(intptr_t Repaint) { Perform(DT_CAPTION, 0, Repaint); }

// ---- looks

bool HasSingleBorder(const TControl* Control)
{
    if (Win31Look) return true;
    auto* bar = dynamic_cast<const TBaseDToolBar*>(Control);
    if (bar) return bar->GetStyle() == tsCustom && bar->GetBorderStyle() == bsSingle;
    auto* sep = dynamic_cast<const TWinSeparator*>(Control);
    return sep && sep->Style == tsCustom && sep->BorderStyle == bsSingle;
}

int BorderThickness(const TControl* Control)
{
    if (NewLook) return 2;
    if (dynamic_cast<const TMDocklist*>(Control) || dynamic_cast<const TWinSeparator*>(Control) ||
        HasSingleBorder(Control))
        return 1;
    return 0;
}

bool IsBorderlessCustomBar(const TControl* Control)
{
    auto* bar = dynamic_cast<const TBaseDToolBar*>(Control);
    return bar && !NewLook && bar->GetStyle() == tsCustom && bar->GetBorderStyle() == bsNone;
}
