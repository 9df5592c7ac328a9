#pragma once
// The print format dialog, as far as the tables need it: its first page holds the embedded
// editor of the printed format, whose place columns follow the format's actual mode.
#include "controls/dxBarForm.h"

class TCustomItemViewFormat;
class TF_VisibilityFormat;
class TNotebook;

class TF_PrintFormat : public TdxBar_Form {
public:
    TF_PrintFormat(TComponent* AOwner, TCustomItemViewFormat* Format);

    TNotebook* Notebook;
    TF_VisibilityFormat* F_VisibilityFormat;
    // The item of a new data type that the editor last reported.
    TCustomItemViewFormat* CurrentItem() const { return FCurrentItem; }

private:
    TCustomItemViewFormat* FFormat;
    TCustomItemViewFormat* FCurrentItem = nullptr;
};
