#include "app/SystemButtons.h"

#include <cmath>

#include "app/DMSystem.h"
#include "datafw/LookUp.h"
#include "foundation/MarkedText.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

TSystemButtonsCreator::TSystemButtonsCreator(TCustomForm* Form, TWinControl* Parent) : FForm(Form), FParent(Parent) {}

void TSystemButtonsCreator::AddStandardButtons(int Flags, bool Arrange, const TNotifyEvent& OnClick)
{
    for (int id : ButtonSetCodes(Flags & 15)) AddStandardButton(id, false, OnClick);
    if (Arrange) ArrangeButtons();
}

TButton* TSystemButtonsCreator::AddStandardButton(int Id, bool Arrange, const TNotifyEvent& OnClick)
{
    if (!DM_System) return nullptr;
    const TCustomLookUpItem* item = DM_System->LUp_StandartBtn->FindItemById(Id);
    if (!item) return nullptr;
    auto* b = new TButton(FForm);
    b->SetParent(FParent);
    b->SetCaption(item->Caption);
    b->Hint = item->GetHint();
    b->Tag = Id;
    b->OnClick = OnClick;
    TCanvas probe;
    probe.Font->Assign(*b->Font);
    // No glyphs are drawn on the buttons: the room of a button without one.
    const int room = 16 + MarkedTextWidth(probe, item->Caption);
    b->SetWidth(std::max(70, (room + 9) / 10 * 10));
    FButtons.push_back(b);
    if (Arrange) ArrangeButtons();
    return b;
}

void TSystemButtonsCreator::AddButtons(const std::vector<int>& Ids, const TNotifyEvent& OnClick, bool Arrange)
{
    for (int id : Ids) AddStandardButton(id, false, OnClick);
    if (Arrange) ArrangeButtons();
}

void TSystemButtonsCreator::SetHorzAlign(int Value)
{
    if (Value == FHorzAlign) return;
    FHorzAlign = Value;
    ArrangeButtons();
}

void TSystemButtonsCreator::SetVertAlign(int Value)
{
    if (Value == FVertAlign) return;
    FVertAlign = Value;
    ArrangeButtons();
}

void TSystemButtonsCreator::GetButtonsSize(int& Width, int& Height) const
{
    Width = Height = 0;
    if (FButtons.empty()) return;
    for (TButton* b : FButtons) {
        Width += b->GetWidth();
        Height = std::max(Height, b->GetHeight());
    }
    Width += (static_cast<int>(FButtons.size()) - 1) * Spacing;
}

void TSystemButtonsCreator::ArrangeButtons()
{
    int w = 0, h = 0;
    GetButtonsSize(w, h);
    auto start = [&](int align, int client, int block) {
        switch (align) {
        case 2: return static_cast<int>(std::nearbyint((client - block) / 2.0));
        case 3: return client - block - Margin;
        default: return Margin;
        }
    };
    int x = start(FHorzAlign, FParent->ClientWidth(), w);
    const int y = start(FVertAlign, FParent->ClientHeight(), h);
    for (TButton* b : FButtons) {
        b->SetBounds(x, y, b->GetWidth(), b->GetHeight());
        x += b->GetWidth() + Spacing;
    }
}
