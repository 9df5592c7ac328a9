#include "catalog16/DKMenItemsDlg16.h"

#include <memory>

#include "catalog/CatDlg.h"
#include "catalog16/FDKMenItems.h"
#include "catalog16/Kat0.h"
#include "catalog16/KatLists16.h"
#include "catalog16/Katalog.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/Edits.h"
#include "platform/gui/StdCtrls.h"

TKat0* TDKMenItemsDlg16::GetKatalog(TComponent* aOwner, bool& Fresh)
{
    Fresh = false;
    if (OnGetKatalog) {
        TKat0* given = nullptr;
        OnGetKatalog(aOwner, given);
        if (given) {
            FKatalog = given;
            Fresh = true;
        }
    }
    return FKatalog;
}

void TDKMenItemsDlg16::SetItemsFromKatalog(const TPullDownKatalog& List)
{
    Items.clear();
    for (int32_t i = 0; i < List.GetCount(); ++i) Items.push_back(List.Item(i));
}

bool TDKMenItemsDlg16::Execute()
{
    const TCatDlgActiveFormKeeper active;
    const std::unique_ptr<TFDKMenItems> form = std::make_unique<TFDKMenItems>(Owner(), this);
    bool fresh = false;
    TKat0* katalog = GetKatalog(Owner(), fresh);
    form->SetCaption(Title);
    form->L_Source->SetCaption(SourTitle);
    form->L_Dest->SetCaption(DesTitle);
    form->HelpContext = HelpContext;
    const auto has = [this](TKatOptions Bit) { return (Options & Bit) != 0; };
    form->Btn_Open->SetVisible(has(DKMenOpenBtn));
    form->Btn_Info->SetVisible(has(KatOptionBit(voInfoItemBtn)));
    form->ED_Producent->SetVisible(has(KatOptionBit(voProd)));
    form->L_Producent->SetVisible(has(KatOptionBit(voProd)));
    form->Btn_ProdInfo->SetVisible(has(KatOptionBit(voInfoProdBtn)));
    form->CB_Producers->SetVisible(has(KatOptionBit(voSelProd)));
    form->L_Producers->SetVisible(has(KatOptionBit(voSelProd)));
    form->CB_Typ->SetVisible(has(KatOptionBit(voSeltyp)));
    form->L_Typ->SetVisible(has(KatOptionBit(voSeltyp)));
    return katalog && form->ShowModal() == mrOk;
}
