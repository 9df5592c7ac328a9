/*
 * Holds the settings for drawing, selecting and connecting, fills in their defaults and registers
 * many of them as named properties. Some fields are derived from others: the light grey colour
 * from its level, the snap step from connection support; the setters keep them in step. The free
 * colour functions take their levels from the shared GlobalDrawConfig pointer, so a change there
 * affects the next colour they compute.
 */
#include "foundation/GlobalDrawConfig.h"

#include <algorithm>
#include <cmath>

#include "foundation/EmptyValues.h"
#include "foundation/GrayColors16.h"
#include "foundation/NumUtils.h"
#include "foundation/SharedUtils.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/TypInfo.h"

// May be null: LightLevel and InactiveLevelNow then answer 80 and 60.
TGlobalDrawConfig* GlobalDrawConfig = nullptr;
int32_t DrawModeOverride = 1;
bool DrawPictureFills = true;
TColor DrawMonoColor = clBlack;

namespace {
// The grey a level (percent) stands for: level x 253 / 100, not 255.
uint8_t LevelGrey(uint8_t Level) { return static_cast<uint8_t>(std::nearbyint(Level * 253 / 100.0)); }
}  // namespace

TGlobalDrawConfig::TGlobalDrawConfig() { SetDefaults(); }

TGlobalDrawConfig::~TGlobalDrawConfig() = default;

// Writes the fields directly, so no setter runs and OnThreadCursorChanged is not called. Derived
// fields therefore have to be set here as well, and a new default must be carried into whatever
// depends on it.
void TGlobalDrawConfig::SetDefaults()
{
    DefRipPaintMode = 3;
    DefColorMode = 1;
    SelMode = 42;
    NewObjectTyp = 0;
    CropSelMode = false;
    MinScreenTextHeigh = 3;
    MinConnScale = 2;
    MinSimpleScale = 5;
    FConSize = 2;
    SelectorSize = 5;
    MinLabelLen = 20;
    LabelMargin = 20;
    DimOver = 5;
    DimLineDist = 20;
    DimTextDist = 20;
    DrawDelay = 150;
    PanTimerInterval = 2000;
    IgnoreDistance = 500;
    MaxUndoLimit = 1000;
    StartInvalidateNo = 100;
    SelectorColor = RGB(0, 0, 0);
    ConnectorPenColor = RGB(0, 0, 0);
    ConnectorBrushColor = RGB(255, 255, 255);
    FoundObjectColor = RGB(0, 255, 0);
    FoundSelObjectColor = RGB(0, 255, 255);
    SelectedObjectColor = RGB(0, 128, 0);
    GroupFrameColor = RGB(0, 0, 0);
    MovingObjectColor = RGB(255, 0, 255);
    MovingObjectLineWidth = 0;
    GLShowFoundObject = false;
    ThreadCursorColor = RGB(192, 192, 192);
    FrameColor = RGB(192, 192, 192);
    BCaxisColor = RGB(128, 128, 128);
    GridColor = RGB(128, 128, 128);
    FDefMonoColor = RGB(128, 128, 128);
    ForDefMonoColor.clear();
    FThreadCursor = true;
    DrawInsertingObject = true;
    // The empty level has to be in place before the grey is computed below, because
    // GetLightGrayLevel is asked for the level in force.
    FD_LightGrayLevel = 255;
    FD_InactiveLevel = 255;
    // The grey follows the level in force from the start, not only once a level is stored.
    const uint8_t g = LevelGrey(GetLightGrayLevel());
    FLightGrayColor = RGB(g, g, g);
    MovingObjectPenStyle = 0;
    SelInWindow = true;
    FConnSupport = true;
    Orto = false;
    MouseWheelScroll = false;
    MaxSelectDist = 5;
    MaxGluDist = 10;
    DefaultAutoConnectDist = 6;
    SelectorScale = 1.0;
    AutoConnectEndDistCor = 2.0;
    // Equals DefaultAutoConnectDist, the value SetConnSupport would store for the support switched
    // on above.
    FSnapStep = 6;
}

// The empty integer is no colour; it brings back the default mid grey.
void TGlobalDrawConfig::SetDefMonoColor(TColor Value) { FDefMonoColor = Value == EmptyInt ? RGB(128, 128, 128) : Value; }

void TGlobalDrawConfig::SetThreadCursor(bool Value)
{
    // The handler runs only on a real change, and after the field is stored, so it reads the new
    // value.
    if (Value == FThreadCursor) return;
    FThreadCursor = Value;
    if (OnThreadCursorChanged) OnThreadCursorChanged();
}

void TGlobalDrawConfig::SetD_LightGrayLevel(uint8_t Value)
{
    // 255 is the empty level (the default in force); other levels above 100 are 100.
    if (Value != 255) Value = std::min<uint8_t>(Value, 100);
    if (Value == FD_LightGrayLevel) return;
    FD_LightGrayLevel = Value;
    // Uses the level in force instead of Value: 255 would give 645, which does not fit a byte.
    // Level 80 gives 202.4, rounded to 202.
    const uint8_t g = LevelGrey(GetLightGrayLevel());
    FLightGrayColor = RGB(g, g, g);
}

void TGlobalDrawConfig::SetD_InactiveLevel(uint8_t Value)
{
    // Same limits as the light grey level, so 150 is stored as 100 and 255 stays empty; no colour
    // is cached for this level, so nothing else needs refreshing.
    FD_InactiveLevel = Value == 255 ? Value : std::min<uint8_t>(Value, 100);
}

void TGlobalDrawConfig::SetConnSupport(bool Value)
{
    FConnSupport = Value;
    // The distance is copied, so a later change of DefaultAutoConnectDist reaches the snap step
    // only when this setter runs again. Switching support off stores 0.
    FSnapStep = Value ? DefaultAutoConnectDist : 0;
}

int32_t TGlobalDrawConfig::GetSnapStep() const
{
    // The keyboard is asked at each call, so the answer can change while the right Alt key goes
    // down or up. With the key held or support off, the stored step goes through MinIntNotEmpty
    // with 1 instead of being returned as it is.
    if (FConnSupport && !IsKeyHeld(VK_RMENU)) return FSnapStep;
    return MinIntNotEmpty(1, FSnapStep);
}

namespace {
uint8_t LightLevel() { return GlobalDrawConfig ? GlobalDrawConfig->GetLightGrayLevel() : 80; }
uint8_t InactiveLevelNow() { return GlobalDrawConfig ? GlobalDrawConfig->GetInactiveLevel() : 60; }
}  // namespace

// The level is scaled as in LevelGrey but passed on unrounded, 202.4 for level 80.
TColor GrayedColor(TColor Color) { return LightenedGray16(Color, LightLevel() * 253 / 100.0); }

TColor InactiveColor(TColor Color)
{
    const int32_t c = ColorToRGB(Color);
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    // A colour this light is returned as it came; the caps below would darken it, turning white
    // into 230, 230, 250.
    if (r > 230 && g > 230 && b > 230) return Color;
    const int add = LevelGrey(InactiveLevelNow());
    // At level 60 add is 152, so RGB(100, 0, 0) becomes RGB(230, 152, 152). Blue has the higher
    // cap, which gives the lightest results a bluish tint.
    return RGB(std::min(230, r + add), std::min(230, g + add), std::min(250, b + add));
}

TColor PaleColor(TColor Color) { return AdjustColor(Color, 180, 180, 180); }
TColor PaleColor2(TColor Color) { return PaleColor(Color); }
TColor HalfPaleColor(TColor Color) { return AdjustColor(Color, 100, 100, 100); }

// Connects property names with the fields. MemberProp entries reach the field directly, while
// MakeProp entries go through the accessors, so limits, derived values and the cursor handler also
// work for values set by name. A field whose setter does more than store must be registered the
// second way.
void RegisterGlobalDrawConfigProperties()
{
    using C = TGlobalDrawConfig;
    // LightGrayLevel and InactiveLevel have setters that do nothing: they show the level in force,
    // and a value written to them is dropped. The D_ entries beside them store the level. Fields
    // such as SelMode, FrameColor and SelectorScale are not in the list and cannot be reached by
    // name through it.
    std::vector<TPropInfo> props = {
        MemberProp("DefRipPaintMode", &C::DefRipPaintMode),
        MemberProp("DefColorMode", &C::DefColorMode),
        MakeProp<C>("MinScreenTextHeigh_cm", [](const C& c) { return c.GetMinScreenTextHeigh_cm(); },
                    [](C& c, int32_t v) { c.SetMinScreenTextHeigh_cm(v); }),
        MemberProp("MinConnScale", &C::MinConnScale),
        MemberProp("MinSimpleScale", &C::MinSimpleScale),
        MakeProp<C>("ConSize", [](const C& c) { return c.GetConSize(); }, [](C& c, int32_t v) { c.SetConSize(v); }),
        MemberProp("SelectorSize", &C::SelectorSize),
        MemberProp("MinLabelLen", &C::MinLabelLen),
        MemberProp("LabelMargin", &C::LabelMargin),
        MemberProp("DimOver", &C::DimOver),
        MemberProp("DimLineDist", &C::DimLineDist),
        MemberProp("DimTextDist", &C::DimTextDist),
        MemberProp("DrawDelay", &C::DrawDelay),
        MemberProp("PanTimerInterval", &C::PanTimerInterval),
        MemberProp("IgnoreDistance", &C::IgnoreDistance),
        MemberProp("MaxUndoLimit", &C::MaxUndoLimit),
        MemberProp("StartInvalidateNo", &C::StartInvalidateNo),
        MemberProp("SelectorColor", &C::SelectorColor),
        MemberProp("ConnectorPenColor", &C::ConnectorPenColor),
        MemberProp("ConnectorBrushColor", &C::ConnectorBrushColor),
        MemberProp("FoundObjectColor", &C::FoundObjectColor),
        MemberProp("FoundSelObjectColor", &C::FoundSelObjectColor),
        MemberProp("SelectedObjectColor", &C::SelectedObjectColor),
        MemberProp("GroupFrameColor", &C::GroupFrameColor),
        MemberProp("MovingObjectColor", &C::MovingObjectColor),
        MemberProp("MovingObjectLineWidth", &C::MovingObjectLineWidth),
        MemberProp("ThreadCursorColor", &C::ThreadCursorColor),
        MemberProp("GridColor", &C::GridColor),
        MakeProp<C>("DefMonoColor", [](const C& c) { return c.GetDefMonoColor(); },
                    [](C& c, int32_t v) { c.SetDefMonoColor(v); }),
        MemberProp("ForDefMonoColor", &C::ForDefMonoColor),
        MakeProp<C>("ThreadCursor", [](const C& c) { return c.GetThreadCursor(); },
                    [](C& c, bool v) { c.SetThreadCursor(v); }),
        MemberProp("DrawInsertingObject", &C::DrawInsertingObject),
        MakeProp<C>("LightGrayLevel", [](const C& c) { return c.GetLightGrayLevel(); }, [](C&, uint8_t) {}),
        MakeProp<C>("D_LightGrayLevel", [](const C& c) { return c.GetD_LightGrayLevel(); },
                    [](C& c, uint8_t v) { c.SetD_LightGrayLevel(v); }),
        MakeProp<C>("InactiveLevel", [](const C& c) { return c.GetInactiveLevel(); }, [](C&, uint8_t) {}),
        MakeProp<C>("D_InactiveLevel", [](const C& c) { return c.GetD_InactiveLevel(); },
                    [](C& c, uint8_t v) { c.SetD_InactiveLevel(v); }),
        MemberProp("MovingObjectPenStyle", &C::MovingObjectPenStyle),
        MemberProp("SelInWindow", &C::SelInWindow),
        MakeProp<C>("ConnSupport", [](const C& c) { return c.GetConnSupport(); },
                    [](C& c, bool v) { c.SetConnSupport(v); }),
        MemberProp("Orto", &C::Orto),
        MemberProp("MouseWheelScroll", &C::MouseWheelScroll),
        MemberProp("MaxSelectDist", &C::MaxSelectDist),
        MemberProp("MaxGluDist", &C::MaxGluDist),
        MemberProp("DefaultAutoConnectDist", &C::DefaultAutoConnectDist),
    };
    RegisterPublishedProperties<C>(std::move(props));
}
