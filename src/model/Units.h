#pragma once
// Start-up and close-down of the project and network model.
#include "catalog16/FGrzKons.h"
#include "drawing16/CopyHook16.h"

#include <functional>

void InitModelUnits();
void DoneModelUnits();

// The model's answers to the folders below it: the floor-heating construction form's DN list, the
// open project's variables and constructions, and finishing each copy of a selection that a copy
// wizard copies. The shell installs them at start-up.
class TModelServices : public TFloorConstructionServices, public TCopyServices {
public:
    void ShowDiameterList(TControl* Control, bool WithChoice, const std::function<void(TObject*, const char*)>& OnSelect,
                          const std::string& PipeSymbol) override;
    TVarKat* ProjectVariables() override;
    bool ProjectHasConstruction(const std::string& Symbol) override;
    void ObjectCopied(TGraphObject16& Source, TGraphObject16& Copy) override;

    // Set by a copy wizard while it copies a selection: finishes each copy from its source.
    std::function<void(TGraphObject16& Source, TGraphObject16& Copy)> CopyInProgress;
};
TModelServices& ModelServices();
