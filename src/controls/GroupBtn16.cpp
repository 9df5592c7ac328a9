#include "controls/GroupBtn16.h"

#include <algorithm>

#include "controls/GroupBtn.h"
#include "foundation/Utils16.h"
#include "platform/rtl/Utf8.h"

namespace v16 {

TGroupCheckBox::TGroupCheckBox(TCheckBoxGroup16* Group) : TCheckBox(Group), FGroup(Group)
{
    SetVisible(false);
    SetEnabled(Group->GetEnabled());
    OnClick = [this](TObject*) { FGroup->ItemClicked(this); };
    SetParent(Group);
}

TGroupCheckBox::~TGroupCheckBox()
{
    if (FGroup) FGroup->ItemGone(this);
}

void TGroupCheckBox::Dispatch(TMessage& m)
{
    if (m.Msg == CN_COMMAND && !FGroup->CanModify()) {
        SetState(GetState());
        return;
    }
    TCheckBox::Dispatch(m);
}

void TGroupCheckBox::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TCheckBox::KeyDown(Key, Shift);
    FGroup->ItemKeyDown(Key, Shift);
}

void TGroupCheckBox::KeyPress(char32_t& Key)
{
    TCheckBox::KeyPress(Key);
    FGroup->ItemKeyPress(Key);
    if ((Key == 8 || Key == U' ') && !FGroup->CanModify()) Key = 0;
}

} // namespace v16

TCheckBoxGroup16::TCheckBoxGroup16(TComponent* AOwner) : TCustomGroupBox(AOwner), FItems(std::make_unique<TStringList>())
{
    ControlStyle |= csDoubleClicks;
    FItems->OnChange = [this](TObject*) {
        if (!HasState(csReading)) UpdateButtons();
    };
}

TCheckBoxGroup16::~TCheckBoxGroup16()
{
    Destroying();
    FItems->OnChange = nullptr;
    while (!FButtons.empty()) delete FButtons.back();
}

void TCheckBoxGroup16::ItemGone(v16::TGroupCheckBox* Item)
{
    FButtons.erase(std::remove(FButtons.begin(), FButtons.end(), Item), FButtons.end());
}

void TCheckBoxGroup16::SetItems(const TStrings& Value) { FItems->Assign(const_cast<TStrings*>(&Value)); }

void TCheckBoxGroup16::SetColumns(int Value)
{
    Value = std::clamp(Value, 1, 16);
    if (Value == FColumns) return;
    FColumns = Value;
    ArrangeButtons();
}

void TCheckBoxGroup16::SetValue(uint32_t Value)
{
    if (Value == FValue) return;
    FValue = Value;
    UpdateButtons();
}

bool TCheckBoxGroup16::IsNoneChecked() const
{
    return std::none_of(FButtons.begin(), FButtons.end(), [](const v16::TGroupCheckBox* b) { return b->GetChecked(); });
}

void TCheckBoxGroup16::ItemClicked(v16::TGroupCheckBox* Item)
{
    if (FUpdating) return;
    const auto it = std::find(FButtons.begin(), FButtons.end(), Item);
    if (it == FButtons.end()) return;
    ItemIndex = static_cast<int>(it - FButtons.begin());
    if (Item->GetChecked()) SetBit32(FValue, ItemIndex);
    else ClearBit32(FValue, ItemIndex);
    Click();
}

void TCheckBoxGroup16::UpdateButtons()
{
    const int n = FItems->Count();
    while (static_cast<int>(FButtons.size()) < n) FButtons.push_back(new v16::TGroupCheckBox(this));
    while (static_cast<int>(FButtons.size()) > n) delete FButtons.back();
    FUpdating = true;
    for (int i = 0; i < n; ++i) {
        v16::TGroupCheckBox* b = FButtons[static_cast<size_t>(i)];
        const std::string text = FItems->Get(i);
        const size_t bar = text.find('|');
        if (bar == std::string::npos) {
            b->SetCaption(Utf8Left(text, 254));
            b->Hint.clear();
        } else {
            b->SetCaption(text.substr(0, bar));
            b->Hint = Utf8Left(text.substr(bar + 1), 255);
        }
        b->SetChecked(i < 32 && (FValue >> i) & 1u);
    }
    FUpdating = false;
    ArrangeButtons();
}

void TCheckBoxGroup16::ArrangeButtons()
{
    if (HasState(csReading)) return;
    ArrangeGroupItems(this, std::vector<TControl*>(FButtons.begin(), FButtons.end()), FColumns);
}

void TCheckBoxGroup16::Loaded()
{
    TCustomGroupBox::Loaded();
    UpdateButtons();
}

void TCheckBoxGroup16::Resize()
{
    TCustomGroupBox::Resize();
    ArrangeButtons();
}

void TCheckBoxGroup16::Dispatch(TMessage& m)
{
    TCustomGroupBox::Dispatch(m);
    switch (m.Msg) {
    case CM_FONTCHANGED: ArrangeButtons(); break;
    case CM_ENABLEDCHANGED:
        for (v16::TGroupCheckBox* b : FButtons) b->SetEnabled(GetEnabled());
        break;
    default: break;
    }
}
