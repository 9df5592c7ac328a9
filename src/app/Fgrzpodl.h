#pragma once
// The floor-heating constructions form "Данные - Конструкция подпольных отопительных приборов":
// the project's constructions to add, edit, delete, take from another project file, or pick.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/gui/Forms.h"

class TButton;
class TDane;
class TDKGrzPodl;
class TErrorItem16;
class TKatItem;
class TKatalog;
class TListBox;
class TMenuItem;
class TPopupMenu;

class TF_GrzPodl : public TForm {
public:
    enum TMode : uint8_t { fmSelect = 0, fmEdit = 1 };

    TF_GrzPodl(TComponent* owner, TDane& document, TMode mode);

    // Select mode: the symbol picked after OK (empty when nothing was chosen); both modes: the
    // construction to show first.
    std::string SelectedSymbol;
    // The construction to open, named by its number (nil for none).
    TErrorItem16* ErrorItem = nullptr;

    TListBox* LB_Grzejniki;
    TButton* Btn_Add;
    TButton* Btn_Del;
    TButton* Btn_Edit;
    TButton* Btn_Open;
    TButton* Btn_Select;
    TButton* Btn_Cancel;
    TButton* Btn_OK;
    TButton* Btn_Help;
    TPopupMenu* PopupMenu1;
    TMenuItem* Dodaj1;
    TMenuItem* Usun;
    TMenuItem* Edytuj1;
    TMenuItem* FormFile;
    TMenuItem* Usun2;

    void Refill();
    void UpdateButtons();
    // The construction of a list line; nil outside the list.
    TDKGrzPodl* LineConstruction(int line) const;
    void Btn_AddClick();
    void Btn_DelClick();
    void Btn_EditClick();
    void Btn_OpenClick();
    void Btn_SelectClick();

private:
    void FormActivate();
    int LineOf(const TKatItem* item) const;
    TKatalog& Catalog() const;
    TDane& FDocument;
    TMode FMode;
    bool FActivated = false;
};

// The form modally on the project's constructions; the symbol chosen after OK in select mode.
std::optional<std::string> RunFloorConstructionsForm(TComponent* owner, TDane& document, bool selectMode,
                                                     TErrorItem16* error, const std::string& symbol);
