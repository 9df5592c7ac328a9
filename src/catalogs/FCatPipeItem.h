#pragma once
// The item form of a pipe series: symbol, description and producer above the general page with
// the physical data, the limits, the uses and the table of DN rows; the documents on their own
// page. The pages of the heat characteristic and the connections are kept hidden.
#include "catalog/CatItemPages.h"

class TButton;
class TCheckBox;
class TDM_CatPipes;
class TJwDBCheckBox;
class TJwDBLookUpComboBox;
class TPanel;
class TTab;

class TF_CatPipeItem : public TF_CustomCatItem {
public:
    TF_CatPipeItem(TComponent* AOwner, TDM_CatPipes* Module);
    ~TF_CatPipeItem() override;

    void JwTabSetChange(int OryginalNewTab) override;
    void ArrangeControls() override;

    TPanel* P_Dn = nullptr;
    TTab* T_DnInfo = nullptr;
    TJwDBLookUpComboBox* CB_Typ = nullptr;
    TCheckBox* CB_Water = nullptr;
    // Withdrawn, on order and visible: a ticked box takes its state's colour.
    TJwDBCheckBox* CB_Removed = nullptr;
    TJwDBCheckBox* CB_NeedOrder = nullptr;
    TJwDBCheckBox* CB_Visible = nullptr;
    TButton* Btn_Fittings = nullptr;
    TButton* Btn_Couplings = nullptr;
    TButton* Btn_Connections = nullptr;

    // Opens the series' fittings for editing.
    void Btn_FittingsClick();

protected:
    void FormCreate() override;

private:
    TDM_CatPipes* FModule;
};
