// The track bar bound to a numeric field.
#include "datafw/JwDBTrackBar.h"

#include <algorithm>
#include <limits>

#include "datafw/JwDBNumeric.h"
#include "foundation/ScopeExit.h"
#include "platform/rtl/RtlMath.h"

namespace {
bool TrackAnyField(const TCustomJwField*) { return true; }

// To the nearest integer, halves to even; a field without limits gives the ends of int.
int TrackToInt(double Value)
{
    return RoundInt(std::clamp(Value, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}
} // namespace

TJwDBTrackBar::TJwDBTrackBar(TComponent* AOwner)
    : TTrackBar(AOwner), TJwDBChoiceBinding(this, TrackAnyField, std::string())
{
    SetVisible(false);
}

TJwDBTrackBar::~TJwDBTrackBar() = default;

void TJwDBTrackBar::SetJwField(TJwField0* Value)
{
    Rebind(Value);
    UpdateValue();
}

void TJwDBTrackBar::UpdateFromField(bool State)
{
    if (State) UpdateState();
    else UpdateValue();
}

void TJwDBTrackBar::UpdateState()
{
    if (FPosting) return;
    TCustomJwField* f = GetField();
    if (!f) return;
    HelpContext = f->HelpContext;
    // The window takes the range when it is next created; positions are clamped to it now.
    StoreRange(TrackToInt(f->GetMinValue()), TrackToInt(f->GetMaxValue()));
    ApplyVisibility(f);
}

void TJwDBTrackBar::UpdateValue()
{
    if (FPosting) return;
    TCustomJwField* f = GetField();
    if (!f) {
        if (!HasState(csDesigning)) SetVisible(false);
        return;
    }
    UpdateState();
    if (f->IsEmpty()) return;
    const Variant v = f->GetAsVariant();
    double value = v.IsNull() ? 0 : v.AsDouble();
    if (auto* real = dynamic_cast<TCustomFloatField*>(f)) value *= real->GetDisplayScale();
    FRefreshing = true;
    const TScopeExit finally([&] { FRefreshing = false; });
    SetPosition(TrackToInt(value));
}

void TJwDBTrackBar::PostValue()
{
    TCustomJwField* f = GetField();
    if (!f || FPosting) return;
    Post([this](TCustomJwField* Field) {
        if (auto* real = dynamic_cast<TCustomFloatField*>(Field))
            Field->SetAsVariant(Variant(GetPosition() / real->GetDisplayScale()));
        else
            Field->SetAsVariant(Variant(static_cast<int32_t>(GetPosition())));
    });
    if (f->IsDefault()) UpdateValue();
}

void TJwDBTrackBar::DoChange()
{
    TTrackBar::DoChange();
    // Showing the field's value is no edit of it.
    if (SetFieldDataOnChange && !FRefreshing) PostValue();
}

void TJwDBTrackBar::DoEnter()
{
    TTrackBar::DoEnter();
    if (TCustomJwField* f = GetField()) f->DoControlEnter(this);
}

void TJwDBTrackBar::DoExit()
{
    if (HasState(csDestroying)) return;
    if (SetFieldDataOnExit && GetField()) PostValue();
    TTrackBar::DoExit();
    if (TCustomJwField* f = GetField()) f->DoControlExit(this);
}
