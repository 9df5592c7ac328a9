#pragma once
// The search panel of the catalog browser: the search text with its history, the item fields to
// search and the search options. It shows the search state of a catalog dialog, writes it back
// when a search runs or the panel closes, and keeps the options in the settings per dialog.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/Forms.h"

class TButton;
class TCatDlg;
class TCheckBox;
class TCheckListBox;
class TComboBox;
class TGroupBox;
class TLabel;
class TPanel;
class TSpeedButton;

// The most search texts a dialog remembers.
constexpr int kCatSearchHistorySize = 10;

class TF_CatSearch : public TForm {
public:
    explicit TF_CatSearch(TComponent* AOwner);
    ~TF_CatSearch() override;

    TCatDlg* GetSearchDlg() const { return SearchDlg; }
    void SetSearchDlg(TCatDlg* Dlg);
    std::string GetSearchText() const;
    void SetSearchText(const std::string& Text);
    // Puts the text into the history and the ticks and options into the dialog.
    void StoreSearchOptions();
    void UpdateSearchButton();

    TLabel* Label1 = nullptr;
    TComboBox* CB_OldStringS = nullptr;
    TSpeedButton* SB_Close = nullptr;
    TButton* Btn_Search = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TCheckBox* CB_CaseSensitive = nullptr;
    TCheckBox* CB_WholeWordsOnly = nullptr;
    TCheckBox* CB_IgnoreSpaces = nullptr;
    TLabel* Label2 = nullptr;
    TCheckListBox* LB_Items = nullptr;
    TCheckBox* CB_SearchEx = nullptr;
    TPanel* Bevel1 = nullptr;
    TPanel* Bevel2 = nullptr;
    // The search field id of each entry of LB_Items.
    std::vector<int32_t> FieldIds;

protected:
    void Resize() override;
    void DoClose(TCloseAction& Action) override;

private:
    std::string SettingsKey() const;
    TCatDlg* SearchDlg = nullptr;
};
