/*
 * Keeps one set of view settings and carries changes to the drawing windows listed in Windows. The
 * setters that refresh compare first, store the value and then reach the windows through
 * WindowsChanged, while a new scale goes out through the windows' own SetScale. Loops that call
 * into windows run over a copy of the list, so a window may join or leave while it reacts. The
 * free functions need no configuration object: they bind the settings to property names, measure a
 * segment's direction, convert lengths and pick a free layer name.
 */
#include "graph/DrawWndConfig.h"

#include <cmath>
#include <numbers>

#include "foundation/EmptyValues.h"
#include "foundation/MessageTexts.h"
#include "graph/DrawWnd.h"
#include "graph/Layer.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/TypInfo.h"

TDrawWndConfig::TDrawWndConfig(TComponent* AOwner) : TComponent(AOwner) { SetDefaults(); }

TDrawWndConfig::~TDrawWndConfig()
{
    std::vector<TDrawWnd*> windows;
    // The member list is emptied first, so a window that takes itself off it while detaching
    // cannot disturb this loop.
    windows.swap(Windows);
    for (TDrawWnd* w : windows) {
        // The window repaints with its built-in values.
        w->SetDrawConfig(nullptr);
    }
}

void TDrawWndConfig::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // For a component of another class the cast gives null, which matches no window in the list.
    std::erase(Windows, static_cast<TDrawWnd*>(dynamic_cast<TDrawWnd*>(AComponent)));
}

void TDrawWndConfig::WindowsChanged()
{
    const std::vector<TDrawWnd*> windows = Windows;
    for (TDrawWnd* w : windows) w->DrawParamsChanged();
}

void TDrawWndConfig::SetDefaults()
{
    // The fields are written directly, not through the setters, so the windows get one refresh for
    // the whole set. In the constructor the list is still empty and the refresh reaches nobody.
    FScale = 100;
    FGrid = 10;
    FSnap = 5;
    FShowGrid = SnapOn = FHRulerVisible = FVRulerVisible = ShowCords = FSynchroPrevPicture = true;
    WindowsChanged();
}

int32_t TDrawWndConfig::GetScale() const
{
    if (Windows.empty()) return FScale;
    // A window's scale is the reciprocal of the percentage: 0.5 reads as 200, 2 as 50.
    return static_cast<int32_t>(Round(100 / Windows.front()->Scale));
}

void TDrawWndConfig::SetScale(int32_t Value)
{
    // The lower limit also keeps the division below away from zero.
    if (Value < 1) Value = 1;
    if (Value == FScale) return;
    FScale = Value;
    const std::vector<TDrawWnd*> windows = Windows;
    for (TDrawWnd* w : windows) w->SetScale(100.0 / Value);
}

void TDrawWndConfig::SetGrid(int32_t Value)
{
    if (Value == FGrid) return;
    FGrid = Value;
    WindowsChanged();
}

void TDrawWndConfig::SetSnap(int32_t Value)
{
    if (Value == FSnap) return;
    FSnap = Value;
    WindowsChanged();
}

bool TDrawWndConfig::SetSwitch(bool& Field, bool Value)
{
    if (Field == Value) return false;
    Field = Value;
    WindowsChanged();
    return true;
}

void TDrawWndConfig::SetShowGrid(bool Value) { SetSwitch(FShowGrid, Value); }
void TDrawWndConfig::SetHRulerVisible(bool Value) { SetSwitch(FHRulerVisible, Value); }
void TDrawWndConfig::SetVRulerVisible(bool Value) { SetSwitch(FVRulerVisible, Value); }
void TDrawWndConfig::SetGrayPrevPicture(bool Value) { SetSwitch(FGrayPrevPicture, Value); }
void TDrawWndConfig::SetSynchroPrevPicture(bool Value) { SetSwitch(FSynchroPrevPicture, Value); }

void RegisterDrawWndConfigProperties()
{
    using C = TDrawWndConfig;
    // Grid_cm, Snap_cm, SnapOn and ShowCords are stored without a refresh; the other entries go
    // through setters that notify the windows of a changed value.
    std::vector<TPropInfo> props = {
        MakeProp<C>("Scale", [](const C& c) { return c.GetScale(); }, [](C& c, int32_t v) { c.SetScale(v); }),
        MakeProp<C>("Grid_cm", [](const C& c) { return c.GetGrid_cm(); }, [](C& c, int32_t v) { c.SetGrid_cm(v); }),
        MakeProp<C>("Snap_cm", [](const C& c) { return c.GetSnap_cm(); }, [](C& c, int32_t v) { c.SetSnap_cm(v); }),
        MakeProp<C>("ShowGrid", [](const C& c) { return c.GetShowGrid(); }, [](C& c, bool v) { c.SetShowGrid(v); }),
        MakeProp<C>("HRulerVisible", [](const C& c) { return c.GetHRulerVisible(); },
                    [](C& c, bool v) { c.SetHRulerVisible(v); }),
        MakeProp<C>("VRulerVisible", [](const C& c) { return c.GetVRulerVisible(); },
                    [](C& c, bool v) { c.SetVRulerVisible(v); }),
        MemberProp("SnapOn", &C::SnapOn),
        MemberProp("ShowCords", &C::ShowCords),
        MakeProp<C>("GrayPrevPicture", [](const C& c) { return c.GetGrayPrevPicture(); },
                    [](C& c, bool v) { c.SetGrayPrevPicture(v); }),
        MakeProp<C>("SynchroPrevPicture", [](const C& c) { return c.GetSynchroPrevPicture(); },
                    [](C& c, bool v) { c.SetSynchroPrevPicture(v); }),
    };
    RegisterPublishedProperties<C>(std::move(props));
}

long double LineAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const int32_t dx = CheckedIntSub(x2, x1), dy = CheckedIntSub(y2, y1);
    const long double pi = std::numbers::pi_v<long double>;
    // Handled first because the quotient below divides by dx.
    if (dx == 0) return dy > 0 ? pi / 2 : 3 * pi / 2;
    // The acute angle to the x axis, then placed by quadrant: from (0,0) to (-1,1) it is pi/4 and
    // the result 3 pi/4; to (1,-1) the result is 7 pi/4.
    const long double g = std::atan(std::fabs(static_cast<long double>(dy)) / std::fabs(static_cast<long double>(dx)));
    if (dx > 0) return dy >= 0 ? g : 2 * pi - g;
    return dy > 0 ? pi - g : pi + g;
}

long double PictureUnitsToCm(uint8_t Unit, double Value)
{
    // Tested before the conversion, as scaling would turn the marker into an ordinary number.
    if (Value == EmptyReal) return Value;
    switch (Unit) {
    case 0: return static_cast<long double>(Value) / 10;
    case 2: return static_cast<long double>(Value) * 100;
    case 3: return static_cast<long double>(Value) * 2.54L;
    // The foot of stored pictures: 0.304 m.
    case 4: return static_cast<long double>(Value) * 30.4L;
    default: return Value;
    }
}

namespace {

std::string LatinUpper(std::string s)
{
    // Bytes outside a to z stay as they are, so other alphabets are compared with case.
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

} // namespace

std::string NewLayerName(const std::vector<TLayer*>& Layers)
{
    const std::string base = LoadMessage(2250);
    // Ends after at most one try more than there are layers. Gaps are filled: with 1 and 3 taken
    // the result ends in 2.
    for (int i = 1;; ++i) {
        const std::string name = base + std::to_string(i);
        const std::string key = LatinUpper(name);
        bool taken = false;
        for (const TLayer* l : Layers)
            if (l && LatinUpper(l->GetName()) == key) {
                taken = true;
                break;
            }
        if (!taken) return name;
    }
}
