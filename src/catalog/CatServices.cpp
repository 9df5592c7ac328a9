#include "catalog/CatServices.h"

#include <memory>

#include "catalog/CatItemForm.h"
#include "datafw/CustomCat.h"
#include "catalog/DMCatProducers.h"
#include "catalog/DMCatVar.h"
#include "catalog/FCatTreePopUp.h"
#include "catalog/FCatVar.h"
#include "platform/gui/Forms.h"
#include "tables/TabRecord.h"

namespace {

class TCatalogUnitServices : public TCatalogServices {
public:
    void PullDownTree(TCustomCat* Cat, TWinControl* Control, const std::string& Text, const std::string& Caption,
                      const TSetTextEvent& OnSetText) override
    {
        // The pop-up keeps its state under the catalog's name and its owner's.
        const std::string key = (Cat->Owner() ? Cat->Owner()->GetName() + "_" : std::string()) + Cat->GetName();
        auto* popUp = new TF_TreeCatPopUp(Control, key, nullptr, Cat,
                                          [Control, OnSetText](TObject*, const std::string& Picked, intptr_t) {
                                              if (OnSetText) OnSetText(Control, Picked, std::string());
                                          });
        if (!Caption.empty()) popUp->SetCaption(Caption);
        popUp->SetLocateText(Text);
        popUp->SetHotTrack(true);
        popUp->Show();
    }

    std::string ShowVarCatForm(TVarCat* Cat, int Mode, const std::string& Prompt) override
    {
        TF_CatVar form(nullptr, 0, Mode, Prompt, Cat);
        form.SetCaption(Cat->Caption);
        const bool ok = form.ShowModal() == mrOk;
        std::string result = ok ? form.ChosenText : std::string();
        // What was typed into the table counts wherever the variables are used.
        if (DM_CatVar()->TD_Var->Modified) form.Btn_ApplyClick();
        return result;
    }

    void ShowItemInfo(TComponent* Owner, TCatItem* Item) override { ShowCatItemInfo(Owner, Item, nullptr); }

    TCatItem* FindProducer(const std::string& Producer) override
    {
        TCatItem* found = nullptr;
        if (!DM_CatProducers || !DM_CatProducers->FindProducer(Producer, found)) return nullptr;
        return found;
    }

    bool ShowProducer(TComponent* Form, const std::string& Producer) override
    {
        if (!DM_CatProducers) return false;
        DM_CatProducers->ShowProducer(Form, Producer);
        return true;
    }
};

}  // namespace

TCatalogServices& CatalogUnitServices()
{
    static TCatalogUnitServices& services = *new TCatalogUnitServices;
    return services;
}
