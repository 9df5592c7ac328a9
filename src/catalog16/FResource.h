#pragma once
// The hidden resource form: the settings of the older catalog dialogs of pipes, fittings and
// radiators, and the dialogs that edit the tool bar's pull-down lists of fittings and radiators.
#include "controls/Basic16.h"

class TDKMenItemsDlg16;
class TKat0;
class TKatalogDlg16;

class TFResource : public TNoHelpForm {
public:
    explicit TFResource(TComponent* owner);

    TKatalogDlg16* KatalogDlg_Rury;
    TKatalogDlg16* KatalogDlg_Armatura;
    TKatalogDlg16* KatalogDlg_Grzejniki;
    TKatalogDlg16* KatalogDlg_RuryArmatura;
    TKatalogDlg16* KatalogDlg_ArmaturaVar;
    TKatalogDlg16* KatalogDlg_Prod;
    TDKMenItemsDlg16* DKMenPullDown_Armatura;
    TDKMenItemsDlg16* DKMenPullDown_Grzejniki;
    TDKMenItemsDlg16* DKMenPullDown_RuryArmatura;

    // The catalogs the pull-down list editors offer: the holder's fitting index, its radiator
    // index; the pipes' fittings editor leaves the catalog it was given.
    void DKMenPullDown_ArmaturaGetKatalog(TComponent* aOwner, TKat0*& aKatalog);
    void DKMenPullDown_GrzejnikiGetKatalog(TComponent* aOwner, TKat0*& aKatalog);
    void DKMenPullDown_RuryArmaturaGetKatalog(TComponent* aOwner, TKat0*& aKatalog);
};

// The one instance, alive between CreateResourceForm and FreeResourceForm.
extern TFResource* FResource;
void CreateResourceForm();
void FreeResourceForm();
