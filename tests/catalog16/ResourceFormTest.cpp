// The hidden resource form: the older catalog dialogs' settings and the pull-down list editors.
#include <gtest/gtest.h>

#include <memory>

#include "catalog16/DaneKat.h"
#include "catalog16/FResource.h"
#include "catalog16/KatalogDlg16.h"
#include "model/PullDownSBtnRes.h"
#include "tables/DKMenItemsDlg16.h"
#include "tables/Katalog.h"

TEST(ResourceForm, CatalogDialogsCarryTheirSettings)
{
    ASSERT_NE(FResource, nullptr) << "made at start-up";
    const struct {
        TKatalogDlg16* dlg;
        int help;
        const char* title;
        const char* listTitle;
        bool infoItem;
    } cases[] = {
        {FResource->KatalogDlg_Rury, 60502, "Каталог труб", "&Символы труб", false},
        {FResource->KatalogDlg_Armatura, 60504, "Каталог арматуры", "&Символы арматуры", false},
        {FResource->KatalogDlg_Grzejniki, 60505, "Каталог отопительных приборов", "&Символы отопительных приборов", false},
        {FResource->KatalogDlg_RuryArmatura, 60504, "Каталог арматуры", "&Символы арматуры", true},
        {FResource->KatalogDlg_ArmaturaVar, 60504, "Каталог вариантной арматуры", "&Символы арматуры", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.dlg->HelpContext, c.help) << c.title;
        EXPECT_EQ(c.dlg->Title, c.title);
        EXPECT_EQ(c.dlg->ListTitle, c.listTitle) << c.title;
        const TKatOptions base =
            KatOptionBit(koInfoProdBtn) | KatOptionBit(koProd) | KatOptionBit(koSelProd) | KatOptionBit(koSeltyp);
        EXPECT_EQ(c.dlg->Options, base | (c.infoItem ? KatOptionBit(koInfoItemBtn) : 0)) << c.title;
    }
    EXPECT_EQ(FResource->KatalogDlg_Prod->Options, 0);

    const struct {
        TDKMenItemsDlg16* dlg;
        int help;
        const char* title;
        const char* sour;
        const char* des;
    } menus[] = {
        {FResource->DKMenPullDown_Armatura, 60511, "Каталожные данные - арматура", "&Доступная арматура",
         "&Выбранная арматура"},
        {FResource->DKMenPullDown_Grzejniki, 60512, "Каталожные данные - отопительные приборы",
         "&Доступные отопит. приборы", "&Выбранные отопит. приборы"},
        {FResource->DKMenPullDown_RuryArmatura, 60512, "Каталожные данные - арматура, связанная с трубами",
         "&Доступная арматура", "&Выбранная арматура"},
    };
    for (const auto& m : menus) {
        EXPECT_EQ(m.dlg->HelpContext, m.help) << m.title;
        EXPECT_EQ(m.dlg->Title, m.title);
        EXPECT_EQ(m.dlg->SourTitle, m.sour) << m.title;
        EXPECT_EQ(m.dlg->DesTitle, m.des) << m.title;
        EXPECT_EQ(m.dlg->SelNoLimit, 46) << m.title;
        EXPECT_EQ(m.dlg->Options, KatOptionBit(koSelProd) | KatOptionBit(koSeltyp) | KatOptionBit(koInfoProdBtn) |
                                      KatOptionBit(koInfoItemBtn) | KatOptionBit(koProd))
            << m.title;
    }
}

TEST(ResourceForm, ListEditorsOfferTheFittingAndRadiatorIndexes)
{
    TDaneKat holder("");
    holder.OpenFiles();
    TDaneKat* saved = DaneKat;
    DaneKat = &holder;
    TKat0 given(10, 0, nullptr);
    TKat0* fittings = &given;
    TKat0* radiators = &given;
    TKat0* pipeFittings = &given;
    // Through the dialogs' own events (their current catalog is left alone: the holder goes).
    for (TDKMenItemsDlg16* d : {FResource->DKMenPullDown_Armatura, FResource->DKMenPullDown_Grzejniki,
                                FResource->DKMenPullDown_RuryArmatura})
        ASSERT_TRUE(d->OnGetKatalog) << d->GetName();
    FResource->DKMenPullDown_Armatura->OnGetKatalog(nullptr, fittings);
    FResource->DKMenPullDown_Grzejniki->OnGetKatalog(nullptr, radiators);
    FResource->DKMenPullDown_RuryArmatura->OnGetKatalog(nullptr, pipeFittings);
    DaneKat = saved;
    EXPECT_EQ(fittings, holder.FittingIndex.get());
    EXPECT_EQ(radiators, holder.RadiatorIndex.get());
    EXPECT_EQ(pipeFittings, &given) << "the pipes' fittings editor leaves the catalog";

    // The tool bar's lists are edited by those dialogs: radiators' lists 1 to 11, fittings' the rest.
    TPullDownSBtnRes palettes;
    EXPECT_EQ(palettes.List(1).Dialog, FResource->DKMenPullDown_Grzejniki);
    EXPECT_EQ(palettes.List(11).Dialog, FResource->DKMenPullDown_Grzejniki);
    EXPECT_EQ(palettes.List(12).Dialog, FResource->DKMenPullDown_Armatura);
    EXPECT_EQ(palettes.List(45).Dialog, FResource->DKMenPullDown_Armatura);
}
