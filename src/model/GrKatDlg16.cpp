/*
 * Runs the modal block catalog dialog over a catalog the caller keeps, and passes opening and
 * saving on to handlers. Execute chooses one of two forms by SystemCat, carries option bits into
 * its controls and returns the picked symbol. The block catalogs share one instance, made with its
 * handlers on first use and dropped by FreeGraphKatalogDlg1. Its fields persist between calls, so
 * a caller must set the catalog, title and form choice it needs before Execute.
 */
#include "model/GrKatDlg16.h"

#include "catalog16/KatalogDlg16.h"
#include "model/Fgrapkat.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "tables/Kat0.h"

namespace {
std::unique_ptr<TGraphKatalogDlg16> GrKatDialogInstance;
}

void TGraphKatalogDlg16::Set(TGraphKatOption o, bool on)
{
    // Each option owns one bit: voSmallPict is number 3, so clearing it in 0xFF leaves 0xF7.
    if (on)
        Options |= GraphKatBit(o);
    else
        Options &= static_cast<TGraphKatOptions>(~GraphKatBit(o));
}

bool TGraphKatalogDlg16::DoFileOpen(std::unique_ptr<TKat0>& katalog)
{
    if (OnFileOpen) OnFileOpen(this, katalog);
    // The answer depends on the pointer alone: a catalog already held by the caller counts even
    // when no handler is set.
    return katalog != nullptr;
}

void TGraphKatalogDlg16::DoFileSave(TKat0& katalog)
{
    if (OnFileSave) OnFileSave(this, katalog);
}

std::optional<std::string> TGraphKatalogDlg16::Execute(std::optional<std::string> initial)
{
    if (!Katalog) return std::nullopt;
    // Noted before the dialog takes over, so that the focus can go back to it afterwards.
    TCustomForm* active = Screen ? Screen->ActiveForm() : nullptr;
    std::unique_ptr<TGraphKatFormBase> form;
    if (SystemCat) {
        auto sys = std::make_unique<TFSysGraphKatalogDLg>(nullptr, *this);
        sys->CB_AutoScale->SetChecked(Has(TGraphKatOption::voAutoScale));
        form = std::move(sys);
    } else {
        auto plain = std::make_unique<TFGraphKatalogDLg>(nullptr, *this);
        if (plain->Btn_Del) plain->Btn_Del->SetVisible(Has(TGraphKatOption::voDeleteBtn));
        plain->Btn_FileOpen->SetVisible(Has(TGraphKatOption::voOpenBtn));
        plain->Btn_FileSave->SetVisible(Has(TGraphKatOption::voSaveBtn));
        plain->Sbtn_SmallPict->SetDown(Has(TGraphKatOption::voSmallPict));
        plain->Sbtn_Preview->SetDown(Has(TGraphKatOption::voPreview));
        plain->CB_AutoScale->SetChecked(Has(TGraphKatOption::voAutoScale));
        plain->LayoutList();
        form = std::move(plain);
    }
    form->Result = initial;
    form->SetCaption(Title);
    form->HelpContext = HelpContext;
    const bool ok = form->ShowModal() == mrOk;
    // Result lives in the form, so it is copied out before reset destroys it. Closing without OK
    // gives none, even when an initial symbol was passed.
    std::optional<std::string> answer = ok ? form->Result : std::nullopt;
    form.reset();
    if (active && active->CanFocus()) active->SetFocus();
    return answer;
}

TGraphKatalogDlg16& GraphKatalogDlg1()
{
    if (!GrKatDialogInstance) {
        GrKatDialogInstance = std::make_unique<TGraphKatalogDlg16>(nullptr);
        // The block catalogs open with large pictures.
        GrKatDialogInstance->Set(TGraphKatOption::voSmallPict, false);
        GrKatDialogInstance->OnFileOpen = [](TObject*, std::unique_ptr<TKat0>& katalog) {
            OpenBlockCatalog(nullptr, katalog);
        };
        GrKatDialogInstance->OnFileSave = [](TObject*, TKat0& katalog) { SaveBlockCatalog(nullptr, katalog); };
    }
    return *GrKatDialogInstance;
}

void FreeGraphKatalogDlg1() { GrKatDialogInstance.reset(); }
