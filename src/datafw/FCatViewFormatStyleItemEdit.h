#pragma once
// The style operations of the view formats: choosing and applying a saved style, saving the
// current settings as a new style, and the dialog in which a new style gets its symbol and
// description. Each operation loads its style catalog, works on it, saves it and unloads it.
#include <string>

#include "controls/dxBarForm.h"

class TButton;
class TCat;
class TCatViewFormatStyleItem;
class TCustomCat;
class TEdit;
class TLabel;
class TMemo;

class TDM_CatStyles {
public:
    TDM_CatStyles();
    ~TDM_CatStyles();
    TDM_CatStyles(const TDM_CatStyles&) = delete;
    TDM_CatStyles& operator=(const TDM_CatStyles&) = delete;

    TCat* CatViewFormatStyle;
    // The style file of the operation under way (a name in the formats folders).
    std::string FileName;
    // Set when the catalog could not be read: it is then never written back.
    bool LoadFailed = false;
};

extern TDM_CatStyles* DM_CatStyles;

// The formats folder of the per-user (Common false) or the common data folder.
std::string FormatsFolder(bool Common);
// The Names of the component and its owners, outermost first, joined with "_".
void ComponentPath(const TComponent* Component, std::string& Text);
// Empties the style catalog and loads the file of the format's owner; false when that failed.
bool PrepareStyleCatalog(TObject* Format);
void LoadStyleCatalog();
void SaveStyleCatalog();
bool ChooseFormatStyle(const std::string& Text, std::string& Symbol);
bool LoadFormatStyle(TObject* Format, const std::string& Symbol);
// Lets the user choose a saved style for the format and applies it; answers whether it did.
bool ApplyFormatStyle(TObject* Format, const std::string& Text);
// Saves the format's settings as a new style named in the edit dialog.
void SaveFormatStyle(TObject* Format, bool Flag);

class TF_CatViewFormatStyleItemEdit : public TdxBar_Form {
public:
    TF_CatViewFormatStyleItemEdit(TComponent* AOwner, TCustomCat* Cat, TCatViewFormatStyleItem* Item);

    TLabel* L_Symbol;
    TLabel* L_Description;
    TEdit* ED_Symbol;
    TMemo* MB_Description;
    TButton* BitBtn1;
    TButton* BitBtn2;
    TButton* BitBtn3;

private:
    void FormCloseQuery(bool& CanClose);
    TCustomCat* FCat;
    TCatViewFormatStyleItem* FItem;
};

void InitStyleOperations();
void DoneStyleOperations();
