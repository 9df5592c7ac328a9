#pragma once
// The older materials catalog: a window with the homogeneous materials and the layers of
// inhomogeneous structure, and the two editors of a single material.
#include <cstdint>
#include <string>

#include "controls/Basic16.h"

class TButton;
class TEdit;
class TKat0;
class TKatItem;
class TListBox;
class TMatLam;
class TMatR;
class TMemo;
class TMenuItem;
class TNotebook;
class TNumEdit16;
class TPopupMenu;
class TTabControl;

class TFMaterialy : public TNoHelpForm {
public:
    // Mode 0 chooses a material, mode 1 maintains the catalogs.
    TFMaterialy(TComponent* owner, uint8_t mode);

    TButton* Btn_Add;
    TButton* Btn_Del;
    TButton* Btn_Edit;
    TButton* Btn_Cancel;
    TButton* Btn_Select;
    TButton* Btn_OK;
    TButton* Btn_Help;
    TTabControl* TabSet;
    TNotebook* Notebook;
    TListBox* LB_MatLam;
    TListBox* Lb_MatR;
    // The lists' menu: add, delete, edit, and a hidden second delete key.
    TPopupMenu* LBMenu;
    TMenuItem* Dodaj1;
    TMenuItem* Usu1;
    TMenuItem* Edytuj1;
    TMenuItem* Usun2;
    uint8_t Mode;
    std::string SelectedSymbol;

    // The first line of the list whose symbol part, trimmed, is the symbol; -1 for none.
    static int FindSymbolLine(const TListBox& list, const std::string& symbol);
    void UpdateState();
    void Btn_AddClick(TObject* Sender);
    void Btn_DelClick(TObject* Sender);
    void Btn_EditClick(TObject* Sender);
    void Btn_SelectClick(TObject* Sender);

protected:
    void Activate() override;
    void Resize() override;

private:
    TListBox* VisibleList() const;
    TKat0* VisibleCatalog() const;
    TKatItem* LineItem(int line) const;
    // Files the item under its symbol, replacing an item of the same symbol, and selects it.
    void FileItem(TKatItem* item);
    bool FActivated = false;
};

class TFmatLamEdit : public TNoHelpForm {
public:
    explicit TFmatLamEdit(TComponent* owner);
    TEdit* Ed_Symbol;
    TEdit* Ed_Producent;
    TMemo* Mem_Opis;
    TNumEdit16* Ed_LamSrWilg;
    TNumEdit16* Ed_LamWilg;
    TNumEdit16* Ed_Ro;
    TButton* Btn_OK;
    TButton* Btn_Cancel;
    std::string StartSymbol;

protected:
    void Activate() override;
    bool CloseQuery() override;
};

class TFmatREdit : public TNoHelpForm {
public:
    explicit TFmatREdit(TComponent* owner);
    TEdit* Ed_Symbol;
    TEdit* Ed_Producent;
    TMemo* Mem_Opis;
    TNumEdit16* Ed_RSrWilg;
    TNumEdit16* Ed_RWilg;
    TNumEdit16* Ed_D;
    TButton* Btn_OK;
    TButton* Btn_Cancel;
    std::string StartSymbol;

protected:
    void Activate() override;
    bool CloseQuery() override;
};

// The editors on a material; modified becomes set when it was or when a field changed.
int EditMaterial(TMatLam& material, TComponent* owner, bool& modified);
int EditMaterial(TMatR& material, TComponent* owner, bool& modified);
// The window over the data set's catalogs; in mode 0 the chosen symbol (empty for none) on OK.
int ShowMaterialsWindow(TComponent* owner, uint8_t mode, std::string& symbol);
