#pragma once
// The dialog that edits one floor-heating construction on a working copy: symbol, description,
// loop pipe, DN range, longest loop, spacings, location and the layers above and below the pipes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "controls/Basic16.h"

class TButton;
class TComboBox;
class TControl;
class TDKGrzPodl;
class TEdit;
class TErrorItem16;
class TJwEdit16;
class TLinesColl16;
class TNumEdit16;
class TTab16;
class TTabData16;
class TVarKat;

// What the dialog asks of the layers above the catalogs, installed by the shell at start-up: the
// DN list of a pipe under an edit, the project's global variables and whether the project holds
// a construction of a symbol (the model's), the preliminary calculation (the results' server's).
// Without them the pull-down and the calculation do nothing, formulas see no variables and no
// symbol is taken.
class TFloorConstructionServices {
public:
    virtual ~TFloorConstructionServices() = default;
    virtual void ShowDiameterList(TControl* Control, bool WithChoice,
                                  const std::function<void(TObject*, const char*)>& OnSelect,
                                  const std::string& PipeSymbol);
    virtual TVarKat* ProjectVariables();
    virtual bool ProjectHasConstruction(const std::string& Symbol);
};
TFloorConstructionServices* SetFloorConstructionServices(TFloorConstructionServices* Services);
TFloorConstructionServices& FloorConstructionServices();

class TFloorPreCalcServices {
public:
    virtual ~TFloorPreCalcServices() = default;
    virtual void PreCalc(TDKGrzPodl& Data);
};
TFloorPreCalcServices* SetFloorPreCalcServices(TFloorPreCalcServices* Services);
TFloorPreCalcServices& FloorPreCalcServices();

class TF_GrzKons : public TNoHelpForm {
public:
    TF_GrzKons(TComponent* owner, TErrorItem16* error);
    ~TF_GrzKons() override;

    void ToDialog(const TDKGrzPodl& construction);
    void FromDialog(TDKGrzPodl& construction);
    // The checks before the dialog may close; the first failure shows its message and focuses
    // its control.
    bool CheckData();
    // True when any field or layer table was changed since ToDialog.
    bool Changed() const;

    TEdit* Ed_Symbol;
    TEdit* ED_Opis;
    TTab16* Tab_WarstwyG;
    TTabData16* TD_WarstwyG;
    TTab16* Tab_WarstwyD;
    TTabData16* TD_WarstwyD;
    TJwEdit16* ED_SymbolRur;
    TNumEdit16* ED_DnMin;
    TNumEdit16* ED_DnMax;
    TNumEdit16* ED_LMax;
    TNumEdit16* ED_Bmin;
    TNumEdit16* ED_Bmax;
    TNumEdit16* ED_BSkok;
    TComboBox* CB_Lokalizacja;
    TButton* Btn_OK;
    TButton* Btn_Cancel;
    TButton* Btn_Help;
    TButton* BitBtn1;

protected:
    void Activate() override;
    bool CloseQuery() override;

private:
    void MakeLayerTable(TTab16*& tab, TTabData16*& data, TLinesColl16* (TF_GrzKons::*layers)(), int top, int height,
                        const std::string& caption);
    TLinesColl16* LayersAbove();
    TLinesColl16* LayersBelow();
    void CheckLayerCell(TTabData16* data, TLinesColl16* layers, int32_t row, int32_t col, const std::string& text,
                        bool& ok);
    void EditKeyDown(TObject* sender, uint16_t& key);
    // The pipe catalog's choice for the pipe symbol edit.
    void ChoosePipe();
    void LocateError();
    // The checked dialog, written into the working copy, goes to the preliminary calculation of
    // the underfloor construction.
    void PreliminaryCalculation();
    bool Refuse(TWinControl* control, int messageId, const std::string& pipe = {});
    std::string FieldsSnapshot() const;

    std::unique_ptr<TDKGrzPodl> FWork;
    std::unique_ptr<TLinesColl16> FAbove;
    std::unique_ptr<TLinesColl16> FBelow;
    std::string FOpenedSymbol;
    std::string FFilledFields;
    TErrorItem16* FError;
    bool FFilling = false;
    bool FCancelPressed = false;
};

// Runs the dialog for the construction and writes it back on OK; changed becomes set when it
// was already or when the dialog changed anything. Answers the modal result.
int EditFloorConstruction(TDKGrzPodl& construction, TComponent* owner, bool& changed, TErrorItem16* error);
