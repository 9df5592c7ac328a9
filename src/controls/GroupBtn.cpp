#include "controls/GroupBtn.h"

#include <algorithm>

#include "controls/dxBarForm.h"
#include "foundation/Formatting.h"
#include "foundation/MsgBox.h"
#include "foundation/NumUtils.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"

TGroupItemText SplitGroupItem(const std::string& Text)
{
    TGroupItemText r;
    const size_t bar = Text.find('|');
    r.Caption = bar == std::string::npos ? Text : Text.substr(0, bar);
    if (r.Caption.rfind("%-", 0) == 0) {
        r.Enabled = false;
        r.Caption.erase(0, 2);
    }
    r.Hint = bar == std::string::npos ? Text : Trim(Text.substr(bar + 1));
    return r;
}

void ArrangeGroupItems(TWinControl* Group, const std::vector<TControl*>& Items, int Columns)
{
    if (Items.empty()) return;
    TCanvas probe;
    probe.Font->Assign(*Group->Font);
    const int th = probe.GetTextMetrics().Height;
    const int count = static_cast<int>(Items.size());
    const int rows = (count + Columns - 1) / Columns;
    const int colWidth = (Group->GetWidth() - 10) / Columns;
    const int freeHeight = Group->GetHeight() - th - 5;
    const int rowHeight = freeHeight / rows;
    const int top = (freeHeight % rows) / 2 + th + 1;
    for (int i = 0; i < count; ++i) {
        TControl* c = Items[static_cast<size_t>(i)];
        c->SetBounds(colWidth * (i / rows) + 8, rowHeight * (i % rows) + top, colWidth, rowHeight);
        c->SetVisible(true);
    }
}

namespace {
// Items take the group's enabled state, but a "%-" item stays disabled.
template <class TButtons>
void EnableGroupItems(const TButtons& Buttons, const TStrings& Items, bool Enabled)
{
    for (size_t i = 0; i < Buttons.size() && static_cast<int>(i) < Items.Count(); ++i)
        Buttons[i]->SetEnabled(Enabled && SplitGroupItem(Items.Get(static_cast<int>(i))).Enabled);
}
} // namespace

// ================================================================ check-box group

TGroupCheckBox::TGroupCheckBox(TCustomJwCheckBoxGroup* Group) : TJwCustomExtCheckBox(Group), FGroup(Group)
{
    SetVisible(false);
    SetAutoSize(false);
    SetEnabled(Group->GetEnabled());
    SetParent(Group);
}

TGroupCheckBox::~TGroupCheckBox()
{
    if (FGroup) FGroup->ItemGone(this);
}

void TGroupCheckBox::Click()
{
    if (!FGroup->CanModify()) return;
    TJwCustomExtCheckBox::Click();
    FGroup->ItemClicked(this);
}

void TGroupCheckBox::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (Key == VK_F1) {
        ShowHintAsHelp(this, Key);
        Key = 0;
        return;
    }
    TJwCustomExtCheckBox::KeyDown(Key, Shift);
    FGroup->ItemKeyDown(Key, Shift);
}

void TGroupCheckBox::KeyPress(char32_t& Key)
{
    TJwCustomExtCheckBox::KeyPress(Key);
    FGroup->ItemKeyPress(Key);
    if ((Key == 8 || Key == U' ') && !FGroup->CanModify()) Key = 0;
}

TCustomJwCheckBoxGroup::TCustomJwCheckBoxGroup(TComponent* AOwner)
    : TCustomGroupBox(AOwner), FItems(std::make_unique<TStringList>())
{
    ControlStyle |= csDoubleClicks;
    FItems->OnChange = [this](TObject*) {
        if (!HasState(csReading)) UpdateButtons();
    };
}

TCustomJwCheckBoxGroup::~TCustomJwCheckBoxGroup()
{
    Destroying();
    FItems->OnChange = nullptr;
    while (!FButtons.empty()) delete FButtons.back();
}

void TCustomJwCheckBoxGroup::ItemGone(TGroupCheckBox* Item)
{
    FButtons.erase(std::remove(FButtons.begin(), FButtons.end(), Item), FButtons.end());
}

void TCustomJwCheckBoxGroup::SetItems(const TStrings& Value) { FItems->Assign(const_cast<TStrings*>(&Value)); }

void TCustomJwCheckBoxGroup::SetColumns(int Value)
{
    Value = std::clamp(Value, 1, 16);
    if (Value == FColumns) return;
    FColumns = Value;
    ArrangeButtons();
}

void TCustomJwCheckBoxGroup::SetValue(uint64_t Value)
{
    if (Value == FValue) return;
    FValue = Value;
    UpdateButtons();
}

void TCustomJwCheckBoxGroup::ItemClicked(TGroupCheckBox* Item)
{
    const auto it = std::find(FButtons.begin(), FButtons.end(), Item);
    if (it == FButtons.end()) return;
    ItemIndex = static_cast<int>(it - FButtons.begin());
    if (Item->GetChecked()) SetBit64(FValue, ItemIndex);
    else ClearBit64(FValue, ItemIndex);
    Click();
}

void TCustomJwCheckBoxGroup::UpdateButtons()
{
    const int n = FItems->Count();
    while (static_cast<int>(FButtons.size()) < n) FButtons.push_back(new TGroupCheckBox(this));
    while (static_cast<int>(FButtons.size()) > n) delete FButtons.back();
    for (int i = 0; i < n; ++i) {
        TGroupCheckBox* b = FButtons[static_cast<size_t>(i)];
        const TGroupItemText t = SplitGroupItem(FItems->Get(i));
        b->SetCaption(t.Caption);
        b->SetEnabled(t.Enabled && GetEnabled());
        b->Hint = t.Hint;
        b->SetChecked(i < 64 && (FValue >> i) & 1u);
    }
    ArrangeButtons();
}

void TCustomJwCheckBoxGroup::ArrangeButtons()
{
    if (HasState(csReading)) return;
    ArrangeGroupItems(this, std::vector<TControl*>(FButtons.begin(), FButtons.end()), FColumns);
}

void TCustomJwCheckBoxGroup::Loaded()
{
    TCustomGroupBox::Loaded();
    UpdateButtons();
}

void TCustomJwCheckBoxGroup::Resize()
{
    TCustomGroupBox::Resize();
    ArrangeButtons();
}

void TCustomJwCheckBoxGroup::Dispatch(TMessage& m)
{
    TCustomGroupBox::Dispatch(m);
    switch (m.Msg) {
    case CM_FONTCHANGED: ArrangeButtons(); break;
    case CM_ENABLEDCHANGED:
        EnableGroupItems(FButtons, *FItems, GetEnabled());
        break;
    default: break;
    }
}

// ================================================================ radio group

TGroupButton::TGroupButton(TCustomJwRadioGroup* Group) : TRadioButton(Group), FGroup(Group)
{
    SetVisible(false);
    SetEnabled(Group->GetEnabled());
    SetParentShowHint(false);
    OnClick = [this](TObject*) { FGroup->ItemClicked(this); };
    SetParent(Group);
}

TGroupButton::~TGroupButton()
{
    if (FGroup) FGroup->ItemGone(this);
}

void TGroupButton::Dispatch(TMessage& m)
{
    if (m.Msg == CN_COMMAND) {
        // The group may refuse changes; a click that arrives inside one is dropped.
        if (!FGroup->CanModify() || FInClick) {
            SetChecked(GetChecked());
            return;
        }
        FInClick = true;
        try {
            TRadioButton::Dispatch(m);
        } catch (const std::exception& e) {
            FInClick = false;
            if (Application) Application->HandleException(this, e);
            return;
        }
        FInClick = false;
        return;
    }
    TRadioButton::Dispatch(m);
}

void TGroupButton::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (Key == VK_F1) {
        ShowHintAsHelp(this, Key);
        Key = 0;
        return;
    }
    TRadioButton::KeyDown(Key, Shift);
    FGroup->ItemKeyDown(Key, Shift);
}

void TGroupButton::KeyPress(char32_t& Key)
{
    TRadioButton::KeyPress(Key);
    FGroup->ItemKeyPress(Key);
    if ((Key == 8 || Key == U' ') && !FGroup->CanModify()) Key = 0;
}

TCustomJwRadioGroup::TCustomJwRadioGroup(TComponent* AOwner)
    : TCustomGroupBox(AOwner), FItems(std::make_unique<TStringList>())
{
    ControlStyle |= csDoubleClicks;
    FItems->OnChange = [this](TObject*) {
        if (HasState(csReading)) return;
        if (FItemIndex >= FItems->Count()) FItemIndex = FItems->Count() - 1;
        UpdateButtons();
    };
}

TCustomJwRadioGroup::~TCustomJwRadioGroup()
{
    Destroying();
    FItems->OnChange = nullptr;
    while (!FButtons.empty()) delete FButtons.back();
}

void TCustomJwRadioGroup::ItemGone(TGroupButton* Item)
{
    FButtons.erase(std::remove(FButtons.begin(), FButtons.end(), Item), FButtons.end());
}

void TCustomJwRadioGroup::SetItems(const TStrings& Value) { FItems->Assign(const_cast<TStrings*>(&Value)); }

void TCustomJwRadioGroup::SetColumns(int Value)
{
    Value = std::clamp(Value, 1, 16);
    if (Value == FColumns) return;
    FColumns = Value;
    ArrangeButtons();
    Invalidate();
}

void TCustomJwRadioGroup::SetItemIndex(int Value)
{
    if (HasState(csReading)) {
        FItemIndex = Value;
        return;
    }
    Value = std::clamp(Value, -1, FItems->Count() - 1);
    if (Value == FItemIndex) return;
    FUpdating = true;
    if (FItemIndex >= 0 && FItemIndex < ItemCount()) Item(FItemIndex)->SetChecked(false);
    FItemIndex = Value;
    if (FItemIndex >= 0 && FItemIndex < ItemCount()) Item(FItemIndex)->SetChecked(true);
    FUpdating = false;
}

void TCustomJwRadioGroup::ItemClicked(TGroupButton* Item)
{
    if (FUpdating) return;
    const auto it = std::find(FButtons.begin(), FButtons.end(), Item);
    if (it == FButtons.end()) return;
    FItemIndex = static_cast<int>(it - FButtons.begin());
    Changed();
    Click();
}

void TCustomJwRadioGroup::UpdateButtons()
{
    const int n = FItems->Count();
    while (static_cast<int>(FButtons.size()) < n) FButtons.push_back(new TGroupButton(this));
    while (static_cast<int>(FButtons.size()) > n) delete FButtons.back();
    FUpdating = true;
    for (int i = 0; i < n; ++i) {
        TGroupButton* b = FButtons[static_cast<size_t>(i)];
        const TGroupItemText t = SplitGroupItem(FItems->Get(i));
        b->SetCaption(t.Caption);
        b->Hint = t.Hint;
        b->SetEnabled(t.Enabled && GetEnabled());
        if (!t.Enabled) b->SetChecked(false);
    }
    if (FItemIndex >= 0 && FItemIndex < n && Item(FItemIndex)->GetEnabled()) Item(FItemIndex)->SetChecked(true);
    FUpdating = false;
    ArrangeButtons();
    Invalidate();
}

void TCustomJwRadioGroup::ArrangeButtons()
{
    if (HasState(csReading)) return;
    ArrangeGroupItems(this, std::vector<TControl*>(FButtons.begin(), FButtons.end()), FColumns);
}

void TCustomJwRadioGroup::Loaded()
{
    TCustomGroupBox::Loaded();
    UpdateButtons();
    ArrangeButtons();
}

void TCustomJwRadioGroup::Resize()
{
    TCustomGroupBox::Resize();
    ArrangeButtons();
}

void TCustomJwRadioGroup::Dispatch(TMessage& m)
{
    TCustomGroupBox::Dispatch(m);
    switch (m.Msg) {
    case CM_FONTCHANGED: ArrangeButtons(); break;
    case CM_ENABLEDCHANGED:
        EnableGroupItems(FButtons, *FItems, GetEnabled());
        break;
    default: break;
    }
}
