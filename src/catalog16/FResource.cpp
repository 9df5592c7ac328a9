#include "catalog16/FResource.h"

#include "catalog16/DaneKat.h"
#include "catalog16/FDKMenItems.h"
#include "catalog16/KatalogDlg16.h"
#include "tables/DKMenItemsDlg16.h"
#include "tables/Katalog.h"

TFResource* FResource = nullptr;

namespace {

constexpr TKatOptions ResCatalogOptions =
    KatOptionBit(koInfoProdBtn) | KatOptionBit(koProd) | KatOptionBit(koSelProd) | KatOptionBit(koSeltyp);

TKatalogDlg16* ResCatalogDialog(TFResource* form, const char* name, int help, const char* title,
                                const char* listTitle, TKatOptions options)
{
    auto* dlg = new TKatalogDlg16(form);
    dlg->SetName(name);
    dlg->HelpContext = help;
    dlg->Title = title;
    dlg->ListTitle = listTitle;
    dlg->Options = options;
    return dlg;
}

TDKMenItemsDlg16* ResMenuDialog(TFResource* form, const char* name, int help, const char* title,
                                const char* sourTitle, const char* desTitle)
{
    auto* dlg = new TDKMenItemsFormDlg16(form);
    dlg->SetName(name);
    dlg->HelpContext = help;
    dlg->Title = title;
    dlg->SourTitle = sourTitle;
    dlg->DesTitle = desTitle;
    dlg->Options = ResCatalogOptions | KatOptionBit(koInfoItemBtn);
    dlg->SelNoLimit = 46;
    return dlg;
}

}  // namespace

TFResource::TFResource(TComponent* owner) : TNoHelpForm(owner)
{
    SetName("FResource");
    SetCaption("Формат ресурсов - не отображается");
    KatalogDlg_Rury = ResCatalogDialog(this, "KatalogDlg_Rury", 60502, "Каталог труб", "&Символы труб", ResCatalogOptions);
    KatalogDlg_Armatura = ResCatalogDialog(this, "KatalogDlg_Armatura", 60504, "Каталог арматуры",
                                           "&Символы арматуры", ResCatalogOptions);
    KatalogDlg_Grzejniki = ResCatalogDialog(this, "KatalogDlg_Grzejniki", 60505, "Каталог отопительных приборов",
                                            "&Символы отопительных приборов", ResCatalogOptions);
    KatalogDlg_RuryArmatura = ResCatalogDialog(this, "KatalogDlg_RuryArmatura", 60504, "Каталог арматуры",
                                               "&Символы арматуры", ResCatalogOptions | KatOptionBit(koInfoItemBtn));
    KatalogDlg_ArmaturaVar = ResCatalogDialog(this, "KatalogDlg_ArmaturaVar", 60504, "Каталог вариантной арматуры",
                                              "&Символы арматуры", ResCatalogOptions);
    KatalogDlg_Prod = ResCatalogDialog(this, "KatalogDlg_Prod", 60506, "Каталог производителей",
                                       "&Символы производителей", 0);
    DKMenPullDown_Armatura = ResMenuDialog(this, "DKMenPullDown_Armatura", 60511, "Каталожные данные - арматура",
                                           "&Доступная арматура", "&Выбранная арматура");
    DKMenPullDown_Armatura->OnGetKatalog = [this](TComponent* o, TKat0*& k) { DKMenPullDown_ArmaturaGetKatalog(o, k); };
    DKMenPullDown_Grzejniki = ResMenuDialog(this, "DKMenPullDown_Grzejniki", 60512,
                                            "Каталожные данные - отопительные приборы",
                                            "&Доступные отопит. приборы", "&Выбранные отопит. приборы");
    DKMenPullDown_Grzejniki->OnGetKatalog = [this](TComponent* o, TKat0*& k) { DKMenPullDown_GrzejnikiGetKatalog(o, k); };
    DKMenPullDown_RuryArmatura = ResMenuDialog(this, "DKMenPullDown_RuryArmatura", 60512,
                                               "Каталожные данные - арматура, связанная с трубами",
                                               "&Доступная арматура", "&Выбранная арматура");
    DKMenPullDown_RuryArmatura->OnGetKatalog = [this](TComponent* o, TKat0*& k) {
        DKMenPullDown_RuryArmaturaGetKatalog(o, k);
    };
}

void TFResource::DKMenPullDown_ArmaturaGetKatalog(TComponent*, TKat0*& aKatalog)
{
    if (DaneKat) aKatalog = DaneKat->FittingIndex.get();
}

void TFResource::DKMenPullDown_GrzejnikiGetKatalog(TComponent*, TKat0*& aKatalog)
{
    if (DaneKat) aKatalog = DaneKat->RadiatorIndex.get();
}

void TFResource::DKMenPullDown_RuryArmaturaGetKatalog(TComponent*, TKat0*&) {}

void CreateResourceForm()
{
    if (!FResource) FResource = new TFResource(nullptr);
}

void FreeResourceForm()
{
    delete FResource;
    FResource = nullptr;
}
