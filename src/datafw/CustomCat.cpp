#include "foundation/Services.h"
#include "datafw/CustomCat.h"

#include <utility>

#include "foundation/MsgBox.h"
#include "foundation/TestSeam.h"

namespace {

const char* const NoCatalogDialog = "The SelectCatDlg is not connected.";

// A test's dialogs in place of the catalog's.
auto& DialogHandler() { return TestSeam().CatDialog; }

// Without the catalog framework's dialog the user is told that none is connected.
std::string RunDialog(TCustomCat* cat, TControl* control, const std::string& text)
{
    if (DialogHandler()) return DialogHandler()(cat, control, text);
    ShowError(NoCatalogDialog);
    return {};
}

} // namespace

void TCatalogServices::PullDownTree(TCustomCat*, TWinControl*, const std::string&, const std::string&,
                                    const TSetTextEvent&)
{
    ShowError(NoCatalogDialog);
}

std::string TCatalogServices::ShowVarCatForm(TVarCat*, int, const std::string&)
{
    ShowError(NoCatalogDialog);
    return {};
}

void TCatalogServices::ShowItemInfo(TComponent*, TCatItem*) { ShowError(NoCatalogDialog); }

TCatItem* TCatalogServices::FindProducer(const std::string&) { return nullptr; }

bool TCatalogServices::ShowProducer(TComponent*, const std::string&) { return false; }

TCatalogServices* SetCatalogServices(TCatalogServices* Services) { return ServiceSlot<TCatalogServices>().Set(Services); }
TCatalogServices& CatalogServices() { return ServiceSlot<TCatalogServices>().Get(); }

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
    CatalogServices().PullDownTree(DialogTarget(), Control, Text, Caption, OnSetText);
}

bool ShowVarCatDialog(TVarCat* Cat, TControl* Control, int Mode, std::string& Result, const std::string& Prompt,
                      const TSetTextEvent& OnSetText)
{
    if (DialogHandler() || !Cat) {
        Result = RunDialog(Cat, Control, Prompt);
    } else {
        Result = CatalogServices().ShowVarCatForm(Cat, Mode, Prompt);
    }
    if (Result.empty()) return false;
    if (OnSetText) OnSetText(Control, Result, std::string());
    return true;
}

