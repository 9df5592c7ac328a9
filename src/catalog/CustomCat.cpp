#include "catalog/CustomCat.h"

#include "catalog/DMCatVar.h"
#include "catalog/FCatTreePopUp.h"
#include "catalog/FCatVar.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "tables/TabRecord.h"

namespace {

TCatDialogHandler& DialogHandler()
{
    static TCatDialogHandler h;
    return h;
}

// Without the catalog framework's dialog the user is told that none is connected.
std::string RunDialog(TCustomCat* cat, TControl* control, const std::string& text)
{
    if (DialogHandler()) return DialogHandler()(cat, control, text);
    ShowError("The SelectCatDlg is not connected.");
    return {};
}

} // namespace

void SetCatDialogHandler(TCatDialogHandler Handler) { DialogHandler() = std::move(Handler); }

std::string TCustomCat::SelectItem(const std::string& Text, const TIntSet* ItemTypes)
{
    if (DialogHandler()) return DialogHandler()(this, nullptr, Text);
    std::string result;
    SelectItem(Text, ItemTypes, result);
    return result == Text ? std::string() : result;
}

std::string TCustomCat::EditItem(const std::string& Symbol)
{
    if (DialogHandler()) return DialogHandler()(this, nullptr, Symbol);
    std::string result;
    EditItem(Symbol, nullptr, result);
    return result == Symbol ? std::string() : result;
}

void TCustomCat::PullDownTree(TWinControl* Control, const std::string& Text, const std::string& Caption,
                              TCustomLookUp*, const TSetTextEvent& OnSetText)
{
    if (DialogHandler() || !Control) {
        const std::string chosen = RunDialog(this, Control, Text);
        if (!chosen.empty() && OnSetText) OnSetText(Control, chosen, std::string());
        return;
    }
    // A small recently-used catalog opens the full index catalog.
    TCustomCat* cat = DialogTarget();
    const std::string key = (cat->Owner() ? cat->Owner()->GetName() + "_" : std::string()) + cat->GetName();
    auto* popUp = new TF_TreeCatPopUp(Control, key, nullptr, cat,
                                      [Control, OnSetText](TObject*, const std::string& Picked, intptr_t) {
                                          if (OnSetText) OnSetText(Control, Picked, std::string());
                                      });
    if (!Caption.empty()) popUp->SetCaption(Caption);
    popUp->SetLocateText(Text);
    popUp->SetHotTrack(true);
    popUp->Show();
}

bool ShowVarCatDialog(TVarCat* Cat, TControl* Control, int Mode, std::string& Result, const std::string& Prompt,
                      const TSetTextEvent& OnSetText)
{
    if (DialogHandler() || !Cat) {
        Result = RunDialog(Cat, Control, Prompt);
    } else {
        TF_CatVar form(nullptr, 0, Mode, Prompt, Cat);
        form.SetCaption(Cat->Caption);
        const bool ok = form.ShowModal() == mrOk;
        Result = ok ? form.ChosenText : std::string();
        // What was typed into the table counts wherever the variables are used.
        if (DM_CatVar()->TD_Var->Modified) form.Btn_ApplyClick();
    }
    if (Result.empty()) return false;
    if (OnSetText) OnSetText(Control, Result, std::string());
    return true;
}

