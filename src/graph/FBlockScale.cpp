#include "graph/FBlockScale.h"

#include "datafw/LookUp.h"
#include "foundation/Settings.h"
#include "graph/VectPicture.h"
#include "platform/gui/StdCtrls.h"

TF_SelecBlockScale::TF_SelecBlockScale(TComponent* AOwner) : TdxBar_Form(AOwner)
{
    SetName("F_SelecBlockScale");
    SetCaption("Skalowanie bloku");
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    SetClientWidth(260);
    SetClientHeight(178);

    LookUp1 = std::make_unique<TCustomLookUp>();
    LookUp1->SetName("LookUp1");
    const struct {
        const char* Caption;
        int32_t Percent;
    } lines[] = {{"Zmniejsz 10 razy", 10}, {"Zmniejsz 5 razy", 20},   {"Zmniejsz 2 razy", 50},
                 {"Powiększ 2 razy", 200}, {"Powiększ 5 razy", 500}, {"Powiększ 10 razy", 1000}};
    LB_Items = new TListBox(this);
    LB_Items->SetName("LB_Items");
    LB_Items->SetParent(this);
    LB_Items->SetBounds(8, 8, 152, 162);
    for (const auto& l : lines) {
        LookUp1->Add(std::make_unique<TCustomLookUpItem>(l.Caption, l.Percent));
        LB_Items->Items->Add(l.Caption);
    }
    LB_Items->OnDblClick = [this](TObject*) { SetModalResult(mrOk); };

    auto button = [this](const char* Name, const char* Caption, int Top, int Result) {
        auto* b = new TButton(this);
        b->SetName(Name);
        b->SetParent(this);
        b->SetCaption(Caption);
        b->SetBounds(168, Top, 84, 25);
        b->ModalResult = Result;
        return b;
    };
    Btn_Ok = button("Btn_Ok", "OK", 8, mrOk);
    Btn_Ok->SetDefault(true);
    Btn_Cancel = button("Btn_Cancel", "Anuluj", 38, mrCancel);
    Btn_Cancel->Cancel = true;
    Btn_Help = button("Btn_Help", "Pomo&c", 68, mrNone);

    const uint8_t index = SettingsReadByte(GetName(), "Index", 1, 0);
    LB_Items->SetItemIndex(index < LB_Items->Items->Count() ? index : 0);
    RestoreFormPosition(this, 1);
}

TF_SelecBlockScale::~TF_SelecBlockScale()
{
    SaveFormPosition(this, 1);
    SettingsWriteInteger(LB_Items->GetItemIndex(), GetName(), "Index", 1);
}

int32_t TF_SelecBlockScale::ChosenPercent() const
{
    const int i = LB_Items->GetItemIndex();
    return i >= 0 && i < LookUp1->Count() ? LookUp1->GetItem(i)->GetId() : 0;
}

bool ScaleBlockPicture(TVectPicture* Picture)
{
    if (!Picture) return false;
    int32_t percent = 0;
    {
        TF_SelecBlockScale form(nullptr);
        if (form.ShowModal() != mrOk) return false;
        percent = form.ChosenPercent();
    }
    if (percent <= 0) return false;
    const double factor = percent / 100.0;
    Picture->ScaleAll(factor, factor);
    Picture->Modified = true;
    Picture->RepaintWindows();
    return true;
}
