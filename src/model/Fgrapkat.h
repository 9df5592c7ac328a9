#pragma once
// The two forms of the block catalog dialog: the block catalog (a grid of block pictures with a
// preview) and the system symbol catalog (symbols with their pictures, a type filter and the
// read-only details of the current symbol). Both pick, delete, reorder, import and export.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/Forms.h"

class TButton;
class TCheckBox;
class TComboBox;
class TCustomEdit;
class TDrawWnd16;
class TEdit;
class TKat0;
class TLabel;
class TListBox;
class TLookUp;
class TLookUpComboBox;
class TSubLookUp;
class TMemo;
class TPanel;
class TPopupMenu;
class TPullDownSBtn16;
class TSpeedButton;
class TVectPictureKatItem;
class TGraphKatalogDlg16;

class TGraphKatFormBase : public TForm {
public:
    TGraphKatFormBase(TComponent* owner, TGraphKatalogDlg16& dialog);
    ~TGraphKatFormBase() override;

    TPanel* Panel1;
    TPanel* Panel2;
    TListBox* LB_HvPicturesItems;
    TDrawWnd16* DrawWnd;
    TPullDownSBtn16* PullDownSBtnZoom;
    TCheckBox* CB_AutoScale;
    TButton* Btn_Wybor;
    TButton* Btn_Cancel;
    TButton* Btn_Help;
    // Nil once the system form has removed it.
    TButton* Btn_Del = nullptr;
    TPopupMenu* PopupMenu1;

    TGraphKatalogDlg16& Dialog;
    TVectPictureKatItem* Current = nullptr;
    std::optional<std::string> Result;
    // The entry pressed by the left button, -1 none.
    int PressedIndex = -1;

    // The catalog item an entry stands for.
    virtual int32_t CatalogIndexOfEntry(int entry) const { return entry; }
    TVectPictureKatItem* ItemOfEntry(int entry) const;
    virtual void FillList();
    void ListClick();
    void Pick();
    void DeleteSelected();
    void AddFromFile();
    void SaveToFile();
    // A drop on the entry (or past the last one when it is Count()).
    void DropOn(int target);
    void FormActivate(TObject* Sender);
    void ListKeyDown(uint16_t& key);

protected:
    // Shows the current item's details; the write-backs do not run meanwhile.
    virtual void ShowDetails() = 0;
    void ShowInPreview(TVectPictureKatItem* item);
    void DetachPreview();
    void ResetTool();
    void ScaleChanged();
    virtual void DrawEntry(int index, const TRect& rect);
    TKat0& Katalog() const;
    std::vector<int32_t> SelectedCatalogIndexes() const;
    // While the details are filled from the current item.
    bool Filling = false;
};

class TFGraphKatalogDLg : public TGraphKatFormBase {
public:
    TFGraphKatalogDLg(TComponent* owner, TGraphKatalogDlg16& dialog);
    ~TFGraphKatalogDLg() override;

    TLabel* Label1;
    TEdit* ED_Opis;
    TButton* Btn_FileOpen;
    TButton* Btn_FileSave;
    TSpeedButton* Sbtn_SmallPict;
    TSpeedButton* Sbtn_Preview;

    // Preview visibility, entry height and columns from the two speed buttons.
    void LayoutList();
    void FormShow(TObject* Sender);

protected:
    void ShowDetails() override;
};

class TFSysGraphKatalogDLg : public TGraphKatFormBase {
public:
    TFSysGraphKatalogDLg(TComponent* owner, TGraphKatalogDlg16& dialog);
    ~TFSysGraphKatalogDLg() override;

    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* Label5;
    TEdit* ED_Symbol;
    TMemo* ED_Opis;
    TEdit* ED_Producent;
    TEdit* ED_CatSymbol;
    TEdit* ED_Size;
    TLookUpComboBox* CB_Typ;
    TLookUpComboBox* CB_TypFilter;
    // The block types; the types the type box offers, and those the filter box offers.
    std::unique_ptr<TLookUp> LUp_Types;
    std::unique_ptr<TSubLookUp> SLUp_Types;
    std::unique_ptr<TSubLookUp> SLupFilter;

    int32_t CatalogIndexOfEntry(int entry) const override;
    void FillList() override;

protected:
    void ShowDetails() override;
    void DrawEntry(int index, const TRect& rect) override;
};

// The block types: id, caption.
struct TBlockTypeEntry {
    int32_t Id;
    const char* Caption;
    const char* LongText;
};
const std::vector<TBlockTypeEntry>& BlockTypes();
