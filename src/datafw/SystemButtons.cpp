/*
 * Creates buttons from look-up items and lays them out as one block in a row or column. The adding
 * methods collect the buttons in FButtons; Arrange measures the block through GetTotalSize and
 * then places it by the two alignments. Margin, Spacing, Vertical and SameSize are plain fields,
 * so a change to them shows only at the next Arrange.
 */
#include "datafw/SystemButtons.h"

#include <algorithm>
#include <cmath>

#include "datafw/DMSystem.h"
#include "datafw/LookUp.h"
#include "foundation/MarkedText.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

int StandardButtonWidth(int GlyphWidth, int CaptionWidth)
{
    // A caption of 46 without a glyph needs 70 and stays at 70; one of 47 needs 71 and gets 80.
    const int room = GlyphWidth + 24 + CaptionWidth;
    return std::max(70, (room + 9) / 10 * 10);
}

TSystemButtonsCreator::TSystemButtonsCreator(TCustomForm* Owner, TWinControl* Parent) : FOwner(Owner), FParent(Parent)
{
}

void TSystemButtonsCreator::AddButtonSet(int Kind, bool Arrange_, const TNotifyEvent& OnClick)
{
    // Ids without a look-up item are skipped silently, and the layout is done once after the last
    // button rather than for each.
    for (int id : ButtonSetCodes(Kind & 15)) AddButton(id, false, OnClick);
    if (Arrange_) Arrange();
}

TButton* TSystemButtonsCreator::AddButton(int Id, bool Arrange_, const TNotifyEvent& OnClick)
{
    if (!DM_System) return nullptr;
    const TCustomLookUpItem* item = DM_System->LUp_StandartBtn->FindItemById(Id);
    if (!item) return nullptr;
    auto* b = new TButton(FOwner);
    b->SetParent(FParent);
    b->SetCaption(item->Caption);
    b->Hint = item->GetHint();
    b->Tag = Id;
    b->OnClick = OnClick;
    TCanvas probe;
    // The caption is measured in the button's own font, since the width is derived from it.
    probe.Font->Assign(*b->Font);
    // The buttons carry no glyph image.
    b->SetBounds(0, 0, StandardButtonWidth(0, MarkedTextWidth(probe, item->Caption)), b->GetHeight());
    FButtons.push_back(b);
    if (Arrange_) Arrange();
    return b;
}

void TSystemButtonsCreator::AddButtons(const std::vector<int>& Ids, bool Arrange_, const TNotifyEvent& OnClick)
{
    for (int id : Ids) AddButton(id, false, OnClick);
    if (Arrange_) Arrange();
}

void TSystemButtonsCreator::SetHorzAlignment(int Value)
{
    if (Value == FHorzAlign) return;
    FHorzAlign = Value;
    Arrange();
}

void TSystemButtonsCreator::SetVertAlignment(int Value)
{
    if (Value == FVertAlign) return;
    FVertAlign = Value;
    Arrange();
}

// Not a pure query: with SameSize it resizes the buttons, and does so before summing. Widths 70
// and 90 with a spacing of 6 give a row of 166, or 186 with SameSize.
void TSystemButtonsCreator::GetTotalSize(int& Width, int& Height)
{
    Width = Height = 0;
    if (FButtons.empty()) return;
    int maxW = 0, maxH = 0;
    for (TButton* b : FButtons) {
        maxW = std::max(maxW, b->GetWidth());
        maxH = std::max(maxH, b->GetHeight());
    }
    if (SameSize)
        for (TButton* b : FButtons) b->SetBounds(b->GetLeft(), b->GetTop(), maxW, maxH);
    const int gaps = (Count() - 1) * Spacing;
    if (Vertical) {
        Width = maxW;
        for (TButton* b : FButtons) Height += b->GetHeight();
        Height += gaps;
    } else {
        for (TButton* b : FButtons) Width += b->GetWidth();
        Width += gaps;
        Height = maxH;
    }
}

void TSystemButtonsCreator::Arrange()
{
    if (FButtons.empty()) return;
    int w = 0, h = 0;
    GetTotalSize(w, h);
    auto start = [&](int align, int client, int block) {
        switch (align) {
        // Centring ignores Margin, and a half is rounded to the even number under the default
        // rounding mode: 52.5 gives 52.
        case 2: return static_cast<int>(std::nearbyint((client - block) / 2.0));
        // A block of 166 in a client width of 400 with a margin of 8 starts at 226 and ends at
        // 392.
        case 3: return client - block - Margin;
        default: return Margin;
        }
    };
    int x = start(FHorzAlign, FParent->ClientWidth(), w);
    int y = start(FVertAlign, FParent->ClientHeight(), h);
    for (TButton* b : FButtons) {
        b->SetBounds(x, y, b->GetWidth(), b->GetHeight());
        if (Vertical)
            y += b->GetHeight() + Spacing;
        else
            x += b->GetWidth() + Spacing;
    }
}
