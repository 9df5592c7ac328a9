#pragma once
// The dialogs that choose the columns (and the first-line-only switch) and the sort key of the
// result tables, and the answer to a table format's edit request.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/Forms.h"

class TButton;
class TCheckBox;
class TCheckBoxGroup16;
class TJwRadioGroup;
class TTabFormat16;

// A column dialog: the columns group (bit i is item i) and, for some tables, one check box
// above it. Closing with no column ticked is refused, whichever button closed it.
class TFWResFormat : public TForm {
public:
    struct TLayout {
        const char* Name;
        const char* Caption;
        int32_t HelpContext;
        std::vector<std::string> Columns;
        // Empty when the dialog has no check box of its own.
        const char* ExtraName;
        const char* ExtraCaption;
        // The columns group is disabled while the check box is ticked.
        bool ExtraDisablesColumns;
    };
    TFWResFormat(TComponent* AOwner, const TLayout& Layout);

    // Nil in the circulation-ring dialog, which offers no columns.
    TCheckBoxGroup16* CheckBoxGroup = nullptr;
    TCheckBox* ExtraBox = nullptr;
    TButton* Btn_Ok = nullptr;
    TButton* Btn_Cancel = nullptr;
    TButton* Btn_Help = nullptr;

protected:
    void Activate() override;

private:
    void UpdateColumnsEnabled();
    void FormCloseQuery(bool& CanClose);
    bool FExtraDisablesColumns = false;
};

class TFWPomFormat : public TFWResFormat {
public:
    explicit TFWPomFormat(TComponent* AOwner);
    TCheckBox* CB_ShowGrzLines;
};
class TFWGrzFormat : public TFWResFormat {
public:
    explicit TFWGrzFormat(TComponent* AOwner);
};
class TFWGrzPodlFormat : public TFWResFormat {
public:
    explicit TFWGrzPodlFormat(TComponent* AOwner);
};
class TFWOdbFormat : public TFWResFormat {
public:
    explicit TFWOdbFormat(TComponent* AOwner);
};
class TFWPrzFormat : public TFWResFormat {
public:
    explicit TFWPrzFormat(TComponent* AOwner);
    TCheckBox* CB_ShowArmLines;
};
class TFWNasFormat : public TFWResFormat {
public:
    explicit TFWNasFormat(TComponent* AOwner);
};
class TFWArmFormat : public TFWResFormat {
public:
    explicit TFWArmFormat(TComponent* AOwner);
};
class TFWPompyFormat : public TFWResFormat {
public:
    explicit TFWPompyFormat(TComponent* AOwner);
};
class TFWObiFormat : public TFWResFormat {
public:
    explicit TFWObiFormat(TComponent* AOwner);
    TCheckBox* CB_ShowFullObi;
};

// A sort dialog: the item index of its radio group is the sort key.
class TFWResSort : public TForm {
public:
    TFWResSort(TComponent* AOwner, const std::string& Caption, const std::vector<std::string>& Keys);

    TJwRadioGroup* RadioGroup = nullptr;
    TButton* Btn_Ok = nullptr;
    TButton* Btn_Cancel = nullptr;
    TButton* Btn_Help = nullptr;
};

// The result tables whose formats the dialogs edit.
enum class TResultTable : uint8_t {
    Rooms, Radiators, FloorHeating, FloorConstructions, OtherReceivers, Pipes, Presets, Fittings, Pumps, Circuits
};

// The column names of a result table, in bit order (what its column dialog and, where it has one,
// its sort dialog list); the constructions table's two sort keys; empty for the circuit table.
const std::vector<std::string>& ResultTableColumns(TResultTable Table);

// The two header lines of a result table (captions and units), one column a column of the dialogs'
// list, each as wide as the table's lines make it, so that hiding a column cuts the header where
// it cuts the lines. A single blank line for the constructions and circuit tables.
std::vector<std::string> ResultTableHeader(TResultTable Table);

// Answers a table format's edit request: kind 2 opens the table's column dialog, kind 4 its sort
// dialog; on "Ok" the choice goes to the format and to its twin (the same table in the drawing
// window; nil when none). Answers whether anything was written.
bool EditResultTableFormat(TComponent* Owner, TResultTable Table, uint8_t Kind, TTabFormat16& Format,
                           TTabFormat16* Twin);
