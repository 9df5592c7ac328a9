#pragma once
// The window of the selected objects' property tables: one table window and a tab per table
// (texts, graphics, reference points). While it lives it brings its tabs to the front for the
// drawing data module; the module's previous handler comes back when it goes.
#include <cstdint>
#include <functional>

#include "platform/gui/Forms.h"

class TDM_Graph;
class TTab;
class TJwTabSetExt;

class TF_GraphTables : public TForm {
public:
    explicit TF_GraphTables(TComponent* AOwner);
    ~TF_GraphTables() override;
    TTab* T_Data = nullptr;
    TJwTabSetExt* TabSet = nullptr;
    // Shows the table of the tab at the position (its data string is the table kind).
    void TabSetChange(int32_t Position);
    // Selects the first tab whose data string is the kind.
    void ShowTable(TDM_Graph* Sender, int32_t Kind);

private:
    std::function<void(TDM_Graph*, int32_t)> FPreviousShowTable;
};
