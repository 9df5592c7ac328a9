// The tab set bound to a field.
#include "datafw/JwDBTabSet.h"

#include "datafw/LookUp.h"
#include "foundation/ScopeExit.h"
#include "platform/gui/ImgList.h"

namespace {

// Any field may be bound; TabSetHoldsIndex decides later whether its value is shown or written.
bool TabSetAnyField(const TCustomJwField*) { return true; }

// Integer, word, byte and look-up fields hold a tab number.
bool TabSetHoldsIndex(const TCustomJwField* F)
{
    const uint8_t k = F->GetKind();
    return k == fkInteger || k == fkWord || k == fkByte || k == fkLookUp;
}

} // namespace

TJwDBTabSetExt::TJwDBTabSetExt(TComponent* AOwner)
    : TCustomJwTabSetExt(AOwner), TJwDBChoiceBinding(this, TabSetAnyField, std::string())
{
}

TJwDBTabSetExt::~TJwDBTabSetExt() = default;

void TJwDBTabSetExt::SetJwField(TJwField0* Value)
{
    if (!Rebind(Value)) return;
    // The tabs must exist first, because UpdateValue checks the field's value against their count.
    UpdateState();
    UpdateValue();
}

void TJwDBTabSetExt::UpdateFromField(bool State)
{
    if (State) UpdateState();
    else UpdateValue();
}

void TJwDBTabSetExt::SetTabsFromFieldLookUp(bool Value)
{
    if (Value == FTabsFromFieldLookUp) return;
    FTabsFromFieldLookUp = Value;
    // Switching off leaves the present tabs in place, since UpdateState returns before clearing
    // them.
    UpdateState();
}

void TJwDBTabSetExt::UpdateState()
{
    TCustomJwField* f = GetField();
    if (HasState(csDesigning)) SetVisible(true);
    else ApplyVisibility(f);
    if (!f || !FTabsFromFieldLookUp || !f->GetLookUp()) return;
    TCustomLookUp* look = f->GetLookUp();
    // Rebuilding the tabs is no choice of the user.
    FPosting = true;
    const TScopeExit finally([&] { FPosting = false; });
    Clear();
    // The images are set before the loop, which tests GetImages for each item. If the look-up's
    // list is not a TImageList, the cast gives null and glyphs are used.
    SetImages(dynamic_cast<TImageList*>(look->GetImages()));
    // Tabs are added in item order, so tab number i stands for look-up item i.
    for (int i = 0; i < look->Count(); ++i) {
        const TCustomLookUpItem* item = look->GetItem(i);
        GetTabs()->Add(item->Caption);
        TTabItem* tab = GetTabs()->GetTabAt(GetTabs()->GetCount() - 1);
        tab->SetLongHint(item->GetHint());
        if (item->GetImageIndex() >= 0 && GetImages()) tab->SetImageIndex(item->GetImageIndex());
        else tab->SetGlyph(item->GetGlyph());
        tab->SetEnabled(item->GetEnabled());
    }
}

void TJwDBTabSetExt::UpdateValue()
{
    TCustomJwField* f = GetField();
    if (f && TabSetHoldsIndex(f)) {
        const Variant v = f->GetAsVariant();
        const int value = v.IsNull() ? -1 : v.AsInteger();
        // A null value became -1 and fails this test, as does 5 with five tabs; the selected tab
        // then stays as it is.
        if (value > -1 && value < GetTabs()->GetCount()) {
            // Showing the value is no choice of the user: nothing is written.
            FPosting = true;
            const TScopeExit finally([&] { FPosting = false; });
            SetTabIndex(value);
        }
    }
}

void TJwDBTabSetExt::TabsChanged(int OryginalIndex)
{
    TCustomJwTabSetExt::TabsChanged(OryginalIndex);
    TCustomJwField* f = GetField();
    // Fields of other kinds are left unwritten.
    if (!f || !TabSetHoldsIndex(f)) return;
    Post([OryginalIndex](TCustomJwField* Field) {
        // Tab numbers start at zero, so choosing the third tab writes 2.
        if (OryginalIndex < 0) Field->Clear();
        else Field->SetAsVariant(Variant(static_cast<int32_t>(OryginalIndex)));
    });
}
