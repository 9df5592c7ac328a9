#include "graph/MsgBoxExt.h"

#include <algorithm>

#include "datafw/SystemButtons.h"
#include "graph/CustomMessage.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"

TF_MessageBoxExt::TF_MessageBoxExt(const std::string& Text, const std::string& Caption, int Flags)
    : TdxBar_Form(nullptr)
{
    SetBorderStyle(bsDialog);
    SetBorderIcons(0);
    SetFormStyle(fsStayOnTop);
    SetPosition(poScreenCenter);
    KeyPreview = true;
    Font->SetName("MS Sans Serif");
    Font->SetSize(8);
    SetCaption(Caption);

    Panel = new TF_CustomMessage(this);
    Panel->SetParent(this);
    Panel->SetMessageText(Text);
    Panel->SetMessageType(Flags & 0xF0);

    FButtons = std::make_unique<TSystemButtonsCreator>(this, this);
    FButtons->AddButtonSet(Flags & 15, false, [this](TObject* s) { BtnClick(s); });
    FButtons->SetHorzAlignment(3);
    FButtons->SetVertAlignment(3);
    int bw = 0, bh = 0;
    FButtons->GetTotalSize(bw, bh);
    bw += 2 * FButtons->Margin;
    bh += 2 * FButtons->Margin;

    const int borderW = GetWidth() - ClientWidth(), borderH = GetHeight() - ClientHeight();
    int pw = 0, ph = 0;
    Panel->CalcSize(bw, Screen->Width() - borderW, Screen->Height() - borderH - bh, 6, pw, ph);
    ph += 8;
    // The box stays on the screen: a text taller than the room left scrolls in the panel, and
    // a word wider than the screen is cut at its edge.
    pw = std::min(pw, Screen->Width() - borderW);
    ph = std::min(ph, Screen->Height() - borderH - bh - 2);

    SetClientSize(std::max(pw, bw), ph + bh + 2);
    Panel->SetBounds(0, 0, ClientWidth(), ph);
    Panel->ArrangeControls();

    Shape = new TShape(this);
    Shape->Pen->SetColor(cl3DLight);
    Shape->Brush->SetColor(cl3DLight);
    Shape->SetBounds(1, ph, ClientWidth() - 2, 1);
    Shape->SetParent(this);

    FButtons->Arrange();
    Panel->SetAlign(alTop);
    Panel->Show();
}

TF_MessageBoxExt::~TF_MessageBoxExt() = default;

void TF_MessageBoxExt::BtnClick(TObject* Sender)
{
    Result = static_cast<int>(static_cast<TComponent*>(Sender)->Tag);
    Close();
}

void TF_MessageBoxExt::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (Key == VK_ESCAPE) {
        Result = 2;
        Key = 0;
        Close();
        return;
    }
    TdxBar_Form::KeyDown(Key, Shift);
}

int ShowMessageBoxWindow(const std::string& Text, const std::string& Caption, int Flags)
{
    TF_MessageBoxExt box(Text, Caption, Flags);
    box.ShowModal();
    return box.Result;
}
