#include "catalog/CatSearchPanel.h"

#include <algorithm>

#include "catalog/CatFormParts.h"
#include "datafw/CatDlg.h"
#include "datafw/LookUp.h"
#include "foundation/Settings.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/CheckLst.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"

namespace {

// Search field ids the dialog's field set can hold.
constexpr int32_t kCatSearchFieldBits = 32;

bool CatSearchFieldChosen(uint32_t Fields, int32_t Id) { return Id >= 0 && Id < kCatSearchFieldBits && (Fields >> Id) & 1u; }

} // namespace

TF_CatSearch::TF_CatSearch(TComponent* AOwner) : TForm(AOwner)
{
    SetName("F_CatSearch");
    SetCaption("Szukaj");
    SetBounds(0, 0, 220, 260);
    Label1 = CatFormMake<TLabel>(this, "Label1", this);
    Label1->SetCaption("Znajdź:");
    CB_OldStringS = CatFormMake<TComboBox>(this, "CB_OldStringS", this);
    CB_OldStringS->Hint = "|Wprowadź szukany tekst.";
    CB_OldStringS->OnChange = [this](TObject*) { UpdateSearchButton(); };
    SB_Close = CatFormMake<TSpeedButton>(this, "SB_Close", this);
    SB_Close->Hint = "Zamknij szukanie";
    Btn_Search = CatFormMake<TButton>(this, "Btn_Search", this);
    Btn_Search->SetCaption("Szukaj");
    Btn_Search->SetEnabled(false);
    GroupBox1 = CatFormMake<TGroupBox>(this, "GroupBox1", this);
    GroupBox1->SetCaption("Uwzględniaj");
    CB_CaseSensitive = CatFormMake<TCheckBox>(this, "CB_CaseSensitive", GroupBox1);
    CB_CaseSensitive->SetCaption(" Wielkość liter");
    CB_CaseSensitive->Hint = "|Uwzględniaj przy szukaniu wielkość liter.";
    CB_WholeWordsOnly = CatFormMake<TCheckBox>(this, "CB_WholeWordsOnly", GroupBox1);
    CB_WholeWordsOnly->SetCaption(" Tylko całe słowa");
    CB_WholeWordsOnly->Hint = "|Uwzględniaj przy szukaniu tylko całe słowa.";
    CB_IgnoreSpaces = CatFormMake<TCheckBox>(this, "CB_IgnoreSpaces", this);
    CB_IgnoreSpaces->SetCaption("Ignoruj spacje");
    CB_IgnoreSpaces->Hint = "|Przy szukaniu tekstu ignoruj wszystkie spacje.";
    Bevel1 = CatFormMake<TPanel>(this, "Bevel1", this);
    Bevel1->SetCaption("");
    Bevel2 = CatFormMake<TPanel>(this, "Bevel2", this);
    Bevel2->SetCaption("");
    Label2 = CatFormMake<TLabel>(this, "Label2", this);
    Label2->SetCaption("Przeszukuj:");
    LB_Items = CatFormMake<TCheckListBox>(this, "LB_Items", this);
    for (const char* field : {"Symbol", "Opis", "Producent", "Numer katalogowy", "Inne języki"}) LB_Items->Add(field);
    CB_SearchEx = CatFormMake<TCheckBox>(this, "CB_SearchEx", this);
    CB_SearchEx->SetCaption("Rozszerz szukanie");
    CB_SearchEx->Hint = "|Przy szukaniu użyj dodatkowej procedury.";
    CB_SearchEx->OnClick = [this](TObject*) { UpdateSearchButton(); };
    Resize();
}

TF_CatSearch::~TF_CatSearch()
{
    Destroying();
    if (!SearchDlg) return;
    const std::string key = SettingsKey();
    SettingsWriteBool(CB_CaseSensitive->GetChecked(), key, "Search\\CaseSensitive", 1);
    SettingsWriteBool(CB_WholeWordsOnly->GetChecked(), key, "Search\\WholeWordsOnly", 1);
    SettingsWriteBool(CB_SearchEx->GetChecked(), key, "Search\\SearchEx", 1);
    for (int i = 0; i < LB_Items->Count(); ++i)
        SettingsWriteBool(LB_Items->GetChecked(i), key, "Search\\SerchChecked" + std::to_string(i), 1);
}

std::string TF_CatSearch::SettingsKey() const
{
    return (SearchDlg && SearchDlg->Owner() ? SearchDlg->Owner()->GetName() : std::string()) + "_" +
           (SearchDlg ? SearchDlg->GetName() : std::string());
}

std::string TF_CatSearch::GetSearchText() const { return CB_OldStringS->GetText(); }

void TF_CatSearch::SetSearchText(const std::string& Text)
{
    CB_OldStringS->SetText(Text);
    UpdateSearchButton();
}

void TF_CatSearch::SetSearchDlg(TCatDlg* Dlg)
{
    if (Dlg == SearchDlg) return;
    const bool first = SearchDlg == nullptr;
    LB_Items->Clear();
    FieldIds.clear();
    SearchDlg = Dlg;
    if (!Dlg) return;
    if (TCustomLookUp* fields = Dlg->GetSearchFieldsLookUp())
        for (int i = 0; i < fields->Count(); ++i) {
            TCustomLookUpItem* field = fields->GetItem(i);
            LB_Items->Add(field->Caption, CatSearchFieldChosen(Dlg->SearchFields, field->GetId()), field->GetEnabled());
            FieldIds.push_back(field->GetId());
        }
    CB_OldStringS->Items->Clear();
    for (const std::string& text : Dlg->SearchTexts) CB_OldStringS->Items->Add(text);
    CB_OldStringS->SetText(Dlg->SearchTexts.empty() ? std::string() : Dlg->SearchTexts.front());
    CB_CaseSensitive->SetChecked((Dlg->SearchFlags & 1) != 0);
    CB_WholeWordsOnly->SetChecked((Dlg->SearchFlags & 2) != 0);
    CB_IgnoreSpaces->SetChecked((Dlg->SearchFlags & 4) != 0);
    TCustomCat* cat = Dlg->GetCatalog();
    CB_SearchEx->SetVisible(cat && cat->SearchEx);
    if (first) {
        const std::string key = SettingsKey();
        CB_CaseSensitive->SetChecked(SettingsReadBool(key, "Search\\CaseSensitive", 1, CB_CaseSensitive->GetChecked()));
        CB_WholeWordsOnly->SetChecked(
            SettingsReadBool(key, "Search\\WholeWordsOnly", 1, CB_WholeWordsOnly->GetChecked()));
        for (int i = 0; i < LB_Items->Count(); ++i)
            LB_Items->SetChecked(
                i, SettingsReadBool(key, "Search\\SerchChecked" + std::to_string(i), 1, LB_Items->GetChecked(i)));
    }
    // The stored box does not decide: the dialog's flag and the catalog do.
    CB_SearchEx->SetChecked((Dlg->SearchFlags & 128) != 0 && cat && cat->SearchEx);
    UpdateSearchButton();
}

void TF_CatSearch::StoreSearchOptions()
{
    if (!SearchDlg) return;
    const std::string text = GetSearchText();
    std::vector<std::string>& history = SearchDlg->SearchTexts;
    if (!text.empty()) {
        if (static_cast<int>(history.size()) >= kCatSearchHistorySize) history.resize(kCatSearchHistorySize - 1);
        history.erase(std::remove(history.begin(), history.end(), text), history.end());
        history.insert(history.begin(), text);
        CB_OldStringS->Items->Clear();
        for (const std::string& t : history) CB_OldStringS->Items->Add(t);
        CB_OldStringS->SetText(text);
    }
    uint32_t fields = 0;
    for (int i = 0; i < LB_Items->Count() && i < static_cast<int>(FieldIds.size()); ++i)
        if (LB_Items->GetChecked(i) && FieldIds[static_cast<size_t>(i)] >= 0 &&
            FieldIds[static_cast<size_t>(i)] < kCatSearchFieldBits)
            fields |= 1u << FieldIds[static_cast<size_t>(i)];
    SearchDlg->SearchFields = fields;
    SearchDlg->SearchFlags = static_cast<uint8_t>((CB_CaseSensitive->GetChecked() ? 1 : 0) |
                                                  (CB_WholeWordsOnly->GetChecked() ? 2 : 0) |
                                                  (CB_IgnoreSpaces->GetChecked() ? 4 : 0) |
                                                  (CB_SearchEx->GetChecked() ? 128 : 0));
}

void TF_CatSearch::UpdateSearchButton()
{
    Btn_Search->SetEnabled(!GetSearchText().empty() || CB_SearchEx->GetChecked());
}

void TF_CatSearch::DoClose(TCloseAction& Action)
{
    TForm::DoClose(Action);
    Action = caFree;
}

void TF_CatSearch::Resize()
{
    TForm::Resize();
    if (!CB_SearchEx) return;
    const int w = ClientWidth(), h = ClientHeight();
    constexpr int margin = 4;
    Label1->SetBounds(margin, 4, 60, 14);
    const int textWidth = std::max(w - 2 * margin, 0);
    CB_OldStringS->SetBounds(margin, 20, textWidth, 21);
    SB_Close->SetBounds(margin + textWidth - 21, 44, 21, 21);
    Btn_Search->SetBounds(SB_Close->GetLeft() - 2 - 75, 44, 75, 21);
    GroupBox1->SetBounds(margin, 68, textWidth, 52);
    CB_CaseSensitive->SetBounds(8, 16, std::max(textWidth - 16, 0), 16);
    CB_WholeWordsOnly->SetBounds(8, 32, std::max(textWidth - 16, 0), 16);
    CB_IgnoreSpaces->SetBounds(margin + 4, 124, std::max(textWidth - 8, 0), 16);
    Label2->SetBounds(margin, 144, 80, 14);
    CB_SearchEx->SetBounds(margin + 4, std::max(h - 20, 0), std::max(textWidth - 8, 0), 16);
    const int bevelTop = 160;
    Bevel1->SetBounds(margin, bevelTop, std::max(textWidth - 1, 0), std::max(h - 7 - bevelTop - 20, 0));
    Bevel2->SetBounds(margin, bevelTop - 2, textWidth, 1);
    LB_Items->SetBounds(margin + 2, bevelTop + 2, std::max(Bevel1->GetWidth() - 4, 0),
                        std::max(Bevel1->GetHeight() - 4, 0));
}
