#pragma once
// The modal editor of texts too long or too multi-line for a cell or an edit box: loading and
// saving plain-text files, the edit commands and buttons that insert special characters.
// Texts go in and out in a one-line form in which "|" separates the lines.
#include <string>
#include <vector>

#include "controls/EditTypes.h"
#include "controls/dxBarForm.h"

class TButton;
class TControl;
class TMemo;
class TPanel;

class TF_TextEditor : public TdxBar_Form {
public:
    explicit TF_TextEditor(TComponent* AOwner);
    ~TF_TextEditor() override;

    TPanel* P_Bar;
    TMemo* M_Text;
    TButton* Btn_Open;
    TButton* Btn_SaveAs;
    TButton* Btn_Undo;
    TButton* Btn_Cut;
    TButton* Btn_Copy;
    TButton* Btn_Paste;
    TButton* Btn_Delete;
    std::vector<TButton*> InsertButtons;
    TButton* Btn_Close;
    TButton* Btn_OK;
    TButton* Btn_Cancel;
    TButton* Btn_Help;
    // Everything that changes the text.
    std::vector<TControl*> G_NotReadOnly;

    bool MultiLine = false;
    void SetReadOnly(bool ReadOnly);
    // The text split into the memo's lines at every "|".
    void SetEditedText(const std::string& Text);
    // The memo's whole text when the owner is a memo in multi-line mode; else its lines joined
    // by "|" in multi-line mode and by a blank in single-line mode.
    std::string EditedText() const;
    // Replaces the memo's lines with a text file, or writes them to one; false when the file
    // cannot be read or written.
    bool LoadFromFile(const std::string& FileName);
    bool SaveToFile(const std::string& FileName);

protected:
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;

private:
    void InsertText(const std::string& Text);
    void OpenFile();
    void SaveFileAs();
};

// Edits the text in the editor owned by Control; on OK hands the text to OnSetText, else to an
// edit control Control. True when closed with OK.
bool EditTextInEditor(TControl* Control, bool MultiLine, bool ReadOnly, const TSetTextEvent& OnSetText,
                      const std::string& Text, int CharSet, int MaxLength);
