#include "controls/ActionBarButton.h"

#include "foundation/DrawRoutines.h"
#include "platform/gui/Graphics.h"

TActionBarButton::TActionBarButton(TComponent* Owner, TdxBarManager* Manager, TCustomAction* Action)
    : TdxBarButton(Owner, Manager), FAction(Action)
{
    Caption = Action->Caption;
    ShortCut = Action->ShortCut;
    Hint = Action->Hint;
    if (const TBitmap* glyph = ActionGlyph(Action)) GetGlyph()->Assign(*glyph);
    OnClick = [this](TObject*) {
        FAction->Update();
        FAction->Execute();
        Refresh();
    };
    Refresh();
}

void TActionBarButton::Refresh()
{
    FAction->Update();
    Enabled = FAction->Enabled;
    if (GetButtonStyle() == bsChecked) SetDown(FAction->Checked);
}

void RefreshActionButtons(TdxBarItemLinks* Links)
{
    for (int i = 0; Links && i < Links->Count(); ++i)
        if (auto* b = dynamic_cast<TActionBarButton*>(Links->Items(i)->GetItem())) b->Refresh();
}
